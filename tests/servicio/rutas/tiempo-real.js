'use strict';
// Real time on the stand-in service: where the relay is ("tiempo-real"), the channel signatures
// ("broadcasting/auth") and the publications the service makes through the relay.
//
// The relay is a program of its own (../relevo/). A test attaches it with POST
// /prueba/tiempo-real {"puerto", "host"?, "esquema"?}; until then "tiempo-real" answers 404, as a
// service without a relay would. Once attached, `servicio.publicar(canal, evento, datos,
// excluirSocket?)` hands every publication to the relay in order, and the relay's hooks can be
// reached through this service too: POST/GET /prueba/relevo and POST /prueba/publicar. The
// switch "firmas" ("rechazar" / "aceptar") of POST /prueba/relevo belongs to this service: it
// makes "broadcasting/auth" answer 403.
//
// The relay checks the signatures made here, so it must run with this service's key and secret.

const crypto = require('node:crypto');
const { ErrorServicio } = require('../servicio.js');

const PREFIJO_PRIVADO = 'private-App.Models.User.';
const PREFIJO_GUION = 'presence-guion.';

const rechazada = () => new ErrorServicio(403, 'No tienes permiso para esto.');

function firmar(secreto, texto) {
  return crypto.createHmac('sha256', secreto).update(texto, 'utf8').digest('hex');
}

// {"socket_id", "channel_name"} as JSON, or form-encoded as pusher-js sends them.
function leerSolicitud(ctx) {
  const texto = ctx.cuerpo.toString('utf8');
  let campos;
  if (texto.trimStart().startsWith('{')) {
    campos = ctx.objeto();
  } else {
    campos = Object.fromEntries(new URLSearchParams(texto));
  }
  const { socket_id: socket, channel_name: canal } = campos;
  if (typeof socket !== 'string' || socket === '' || typeof canal !== 'string' || canal === '')
    throw new ErrorServicio(422, 'Faltan socket_id o channel_name.');
  return { socket, canal };
}

// A decimal number without sign, leading zeros or anything else.
function numeroDe(texto) {
  return /^(0|[1-9]\d{0,15})$/.test(texto) ? Number(texto) : null;
}

function informacionDe(usuario) {
  const info = { id: usuario.id, nombre: usuario.nombre, color: usuario.color };
  if (usuario.foto !== undefined) info.foto = usuario.foto;
  return info;
}

class TiempoReal {
  constructor(servicio) {
    this.servicio = servicio;
    this.relevo = null; // {host, puerto, esquema}
    // Publications travel one after another so the relay sees them in the order they were made.
    this.cola = Promise.resolve();
  }

  direccionRelevo(ruta) {
    return `http://${this.relevo.host}:${this.relevo.puerto}/prueba/${ruta}`;
  }

  async llamarRelevo(metodo, ruta, cuerpo) {
    if (!this.relevo) throw new ErrorServicio(409, 'No hay relevo.');
    let respuesta;
    try {
      respuesta = await fetch(this.direccionRelevo(ruta), {
        method: metodo,
        headers: cuerpo === undefined ? {} : { 'content-type': 'application/json' },
        body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
      });
    } catch {
      throw new ErrorServicio(502, 'El relevo no responde.');
    }
    const texto = await respuesta.text();
    if (respuesta.status !== 200) throw new ErrorServicio(502, `El relevo respondió ${respuesta.status}.`);
    return texto === '' ? {} : JSON.parse(texto);
  }

  publicar(canal, evento, datos, excluirSocket) {
    if (!this.relevo) return Promise.resolve({ entregados: 0 });
    const cuerpo = { canal, evento, datos };
    if (typeof excluirSocket === 'string' && excluirSocket !== '') cuerpo.excluirSocket = excluirSocket;
    const envio = this.cola.then(() => this.llamarRelevo('POST', 'publicar', cuerpo));
    this.cola = envio.catch(() => {});
    return envio;
  }

  // The signature of one channel for the caller, or 403 when the caller may not join it.
  firma(usuario, socket, canal) {
    const { llave, secreto } = this.servicio;
    if (this.servicio.almacen.firmas === 'rechazar') throw rechazada();
    if (canal.startsWith(PREFIJO_PRIVADO)) {
      if (numeroDe(canal.slice(PREFIJO_PRIVADO.length)) !== usuario.id) throw rechazada();
      return { auth: `${llave}:${firmar(secreto, `${socket}:${canal}`)}` };
    }
    if (canal.startsWith(PREFIJO_GUION)) {
      const numero = numeroDe(canal.slice(PREFIJO_GUION.length));
      const guion = this.guionNumero(numero);
      if (!guion || guion.papelera || !guion.roles.has(usuario.id)) throw rechazada();
      const datos = JSON.stringify({ user_id: String(usuario.id), user_info: informacionDe(usuario) });
      return {
        auth: `${llave}:${firmar(secreto, `${socket}:${canal}:${datos}`)}`,
        channel_data: datos,
      };
    }
    throw rechazada();
  }

  guionNumero(numero) {
    if (numero === null || !this.servicio.almacen.guiones) return null;
    for (const guion of this.servicio.almacen.guiones.values()) {
      if (guion.numero === numero) return guion;
    }
    return null;
  }
}

function registrar(servicio) {
  const tiempoReal = new TiempoReal(servicio);
  servicio.tiempoReal = tiempoReal;
  // A relay that went away loses the publication, as a real one would.
  servicio.publicar = (canal, evento, datos, excluirSocket) => {
    tiempoReal.publicar(canal, evento, datos, excluirSocket).catch(() => {});
  };
  servicio.alReiniciar((almacen) => {
    almacen.firmas = 'aceptar';
  });

  servicio.ruta('GET', 'tiempo-real', () => {
    if (!tiempoReal.relevo) throw new ErrorServicio(404, 'No existe.');
    const { host, puerto, esquema } = tiempoReal.relevo;
    return { estado: 200, cuerpo: { host, puerto, esquema, llave: servicio.llave } };
  });

  servicio.ruta('POST', 'broadcasting/auth', (ctx) => {
    const { socket, canal } = leerSolicitud(ctx);
    return { estado: 200, cuerpo: tiempoReal.firma(ctx.usuario, socket, canal) };
  });

  // {"puerto", "host"?, "esquema"?}: where the relay listens. It survives /prueba/reiniciar.
  servicio.gancho('POST', 'tiempo-real', (ctx) => {
    const { puerto, host = '127.0.0.1', esquema = 'http' } = ctx.objeto();
    if (!Number.isInteger(puerto) || typeof host !== 'string' || typeof esquema !== 'string')
      throw new ErrorServicio(422, 'Relevo no válido.');
    tiempoReal.relevo = { host, puerto, esquema };
    return { estado: 200, cuerpo: { llave: servicio.llave } };
  });
  servicio.gancho('DELETE', 'tiempo-real', () => {
    tiempoReal.relevo = null;
    return { estado: 200, cuerpo: {} };
  });

  servicio.gancho('POST', 'relevo', async (ctx) => {
    const { firmas, ...resto } = ctx.objeto();
    if (firmas !== undefined) {
      if (firmas !== 'rechazar' && firmas !== 'aceptar')
        throw new ErrorServicio(422, '«firmas» es "rechazar" o "aceptar".');
      ctx.almacen.firmas = firmas;
    }
    const estado = Object.keys(resto).length > 0 ? await tiempoReal.llamarRelevo('POST', 'relevo', resto) : {};
    return { estado: 200, cuerpo: { ...estado, firmas: ctx.almacen.firmas } };
  });
  servicio.gancho('GET', 'relevo', async () => ({
    estado: 200,
    cuerpo: await tiempoReal.llamarRelevo('GET', 'relevo'),
  }));
  servicio.gancho('POST', 'relevo/reiniciar', async () => ({
    estado: 200,
    cuerpo: await tiempoReal.llamarRelevo('POST', 'reiniciar', {}),
  }));

  // {"canal", "evento", "datos", "excluirSocket"?}: answers once the relay has sent it.
  servicio.gancho('POST', 'publicar', async (ctx) => {
    const { canal, evento, datos, excluirSocket } = ctx.objeto();
    if (typeof canal !== 'string' || typeof evento !== 'string')
      throw new ErrorServicio(422, 'Faltan canal o evento.');
    if (!tiempoReal.relevo) throw new ErrorServicio(409, 'No hay relevo.');
    return { estado: 200, cuerpo: await tiempoReal.publicar(canal, evento, datos ?? {}, excluirSocket) };
  });
}

module.exports = { registrar };
