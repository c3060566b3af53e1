'use strict';
// The REST side of the stand-in service: the frame every route shares (routing under
// "api/v1/", bearer tokens, JSON errors, the "trozos" join, the request log, injected faults and
// scripted replies) and the test hooks under "/prueba/". Routes register themselves with
// `servicio.ruta(...)`; everything lives in memory and `reiniciar` empties it.

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// An error answered to the client as `{"message": mensaje}` with the given status.
class ErrorServicio extends Error {
  constructor(estado, mensaje) {
    super(mensaje);
    this.estado = estado;
  }
}

const PREFIJO_API = '/api/v1/';
const PREFIJO_GANCHOS = '/prueba/';

function tokenAleatorio() {
  return crypto.randomBytes(20).toString('hex');
}

// A path pattern: "guiones/:c/colaboracion/estado" (":x" one segment, "*x" at the end the rest,
// "/" included), or a RegExp whose named groups are the parameters.
function compilarPatron(patron) {
  if (patron instanceof RegExp) {
    return (ruta) => {
      const m = patron.exec(ruta);
      return m ? { ...(m.groups || {}) } : null;
    };
  }
  const piezas = patron.split('/');
  return (ruta) => {
    const segmentos = ruta.split('/');
    const parametros = {};
    for (let i = 0; i < piezas.length; i++) {
      const pieza = piezas[i];
      if (pieza.startsWith('*')) {
        const resto = segmentos.slice(i).join('/');
        if (resto === '') return null;
        parametros[pieza.slice(1)] = resto;
        return parametros;
      }
      if (i >= segmentos.length) return null;
      if (pieza.startsWith(':')) {
        if (segmentos[i] === '') return null;
        parametros[pieza.slice(1)] = segmentos[i];
      } else if (pieza !== segmentos[i]) {
        return null;
      }
    }
    return segmentos.length === piezas.length ? parametros : null;
  };
}

// "ruta" of a fault or a scripted reply: exact, or a prefix when it ends with "*".
function coincideRuta(patron, ruta) {
  if (patron.endsWith('*')) return ruta.startsWith(patron.slice(0, -1));
  return patron === ruta;
}

function coincideMetodo(patron, metodo) {
  return !patron || patron.toUpperCase() === metodo;
}

function esUtf8(buffer) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(buffer);
    return true;
  } catch {
    return false;
  }
}

// The body of a log entry: text when it is UTF-8, Base64 otherwise.
function cuerpoRegistrado(buffer) {
  if (buffer.length === 0) return { cuerpo: '' };
  if (esUtf8(buffer)) return { cuerpo: buffer.toString('utf8') };
  return { cuerpoBase64: buffer.toString('base64') };
}

function decodificarRuta(cruda) {
  try {
    return cruda.split('/').map(decodeURIComponent).join('/');
  } catch {
    return null;
  }
}

function leerCuerpo(req) {
  return new Promise((resolver, rechazar) => {
    const partes = [];
    req.on('data', (parte) => partes.push(parte));
    req.on('end', () => resolver(Buffer.concat(partes)));
    req.on('error', rechazar);
  });
}

function esperar(ms) {
  return new Promise((resolver) => setTimeout(resolver, ms));
}

// Writes a reply: an object or array as JSON, a string or Buffer as it is, nothing for 204.
function responder(res, estado, cuerpo, cabeceras = {}) {
  if (res.writableEnded || res.destroyed) return;
  const nombres = Object.keys(cabeceras).map((n) => n.toLowerCase());
  let datos = null;
  let tipo = null;
  if (cuerpo === undefined || cuerpo === null) {
    datos = null;
  } else if (Buffer.isBuffer(cuerpo)) {
    datos = cuerpo;
    tipo = 'application/octet-stream';
  } else if (typeof cuerpo === 'string') {
    datos = Buffer.from(cuerpo, 'utf8');
    tipo = 'text/plain; charset=utf-8';
  } else {
    datos = Buffer.from(JSON.stringify(cuerpo), 'utf8');
    tipo = 'application/json; charset=utf-8';
  }
  const salida = { ...cabeceras };
  if (tipo && !nombres.includes('content-type')) salida['Content-Type'] = tipo;
  if (datos && estado !== 204) {
    salida['Content-Length'] = datos.length;
    res.writeHead(estado, salida);
    res.end(datos);
  } else {
    res.writeHead(estado, salida);
    res.end();
  }
}

function responderError(res, estado, mensaje) {
  responder(res, estado, { message: mensaje });
}

class Servicio {
  constructor({ llave = 'llave-prueba', secreto = 'secreto-prueba', demoIa = false } = {}) {
    this.llave = llave;
    this.secreto = secreto;
    // The AI jobs and the consultant answer with a labelled demonstration when no test has
    // scripted them (servidor.js --demo-ia).
    this.demoIa = demoIa === true;
    this.base = null; // "http://127.0.0.1:N/", set once the server listens
    this.rutas = [];
    this.ganchos = [];
    this.reiniciadores = [];
    this.reiniciar();
    this.registrarMarco();
    // Each area's routes live in their own module under rutas/, exporting `registrar(servicio)`.
    const carpetaRutas = path.join(__dirname, 'rutas');
    if (fs.existsSync(carpetaRutas)) {
      for (const archivo of fs.readdirSync(carpetaRutas).sort()) {
        if (archivo.endsWith('.js')) require(path.join(carpetaRutas, archivo)).registrar(this);
      }
    }
  }

  // Empties the whole store. Extensions register what they keep with `alReiniciar`.
  reiniciar() {
    // Requests still held answer now, so none waits on a store that is gone.
    for (const retenido of this.almacen?.retenidos?.values() ?? []) retenido.soltar();
    this.almacen = {
      usuarios: new Map(), // id -> {id, nombre, correo, foto?, color, tokens: Set}
      tokens: new Map(), // token -> user id
      siguienteUsuario: 1,
      trozos: new Map(), // clave -> Map(indice -> {total, parte})
      peticiones: [],
      fallos: [],
      respuestas: [],
      retenidos: new Map(), // nombre -> {espera, soltar}: requests held until a test lets go
      opciones: { excluirEmisor: true, exigirActualizacion: false, rechazarTokens: false },
    };
    for (const reiniciar of this.reiniciadores) reiniciar(this.almacen);
  }

  alReiniciar(funcion) {
    this.reiniciadores.push(funcion);
    funcion(this.almacen);
  }

  // A route below "api/v1/" (or, with `{raiz: true}`, a path from the root such as
  // "oauth/autorizar"). `manejador(ctx)` returns {estado, cuerpo?, cabeceras?} or throws
  // ErrorServicio. Routes need a token unless `{sinToken: true}`.
  ruta(metodo, patron, manejador, { sinToken = false, raiz = false } = {}) {
    this.rutas.push({ metodo, coincide: compilarPatron(patron), manejador, sinToken, raiz });
  }

  // A test hook below "/prueba/"; `manejador(ctx)` as for routes, never authenticated.
  gancho(metodo, patron, manejador) {
    this.ganchos.push({ metodo, coincide: compilarPatron(patron), manejador });
  }

  crearUsuario({ id, nombre, correo, foto, color, token } = {}) {
    const almacen = this.almacen;
    const numero = id === undefined ? almacen.siguienteUsuario : Number(id);
    if (!Number.isInteger(numero) || almacen.usuarios.has(numero))
      throw new ErrorServicio(422, 'Usuario no válido.');
    almacen.siguienteUsuario = Math.max(almacen.siguienteUsuario, numero + 1);
    const usuario = {
      id: numero,
      nombre: nombre ?? `Usuario ${numero}`,
      correo: correo ?? `usuario${numero}@tavorline.test`,
      color: color ?? '#2563eb',
      tokens: new Set(),
    };
    if (foto !== undefined && foto !== null) usuario.foto = foto;
    almacen.usuarios.set(numero, usuario);
    return { usuario, token: this.nuevoToken(usuario, token) };
  }

  nuevoToken(usuario, token) {
    const nuevo = token ?? tokenAleatorio();
    usuario.tokens.add(nuevo);
    this.almacen.tokens.set(nuevo, usuario.id);
    return nuevo;
  }

  revocarToken(token) {
    const id = this.almacen.tokens.get(token);
    if (id === undefined) return;
    this.almacen.tokens.delete(token);
    this.almacen.usuarios.get(id)?.tokens.delete(token);
  }

  usuarioDeToken(cabecera) {
    if (typeof cabecera !== 'string' || !cabecera.startsWith('Bearer ')) return null;
    if (this.almacen.opciones.rechazarTokens) return null;
    const id = this.almacen.tokens.get(cabecera.slice('Bearer '.length));
    return id === undefined ? null : this.almacen.usuarios.get(id) ?? null;
  }

  // The public form of a user, as "yo" and the login reply carry it.
  static usuarioPublico(usuario) {
    const publico = { id: usuario.id, nombre: usuario.nombre, correo: usuario.correo };
    if (usuario.foto !== undefined) publico.foto = usuario.foto;
    return publico;
  }

  async atender(req, res) {
    try {
      await this.atenderSinCapturar(req, res);
    } catch (error) {
      if (error instanceof ErrorServicio) {
        responderError(res, error.estado, error.message);
      } else {
        process.stderr.write(`servicio de prueba: ${error && error.stack}\n`);
        responderError(res, 500, 'Error interno del servicio de prueba.');
      }
    }
  }

  async atenderSinCapturar(req, res) {
    const cuerpo = await leerCuerpo(req);
    const direccion = new URL(req.url, 'http://127.0.0.1');
    const metodo = req.method.toUpperCase();

    if (direccion.pathname.startsWith(PREFIJO_GANCHOS)) {
      const ruta = decodificarRuta(direccion.pathname.slice(PREFIJO_GANCHOS.length));
      return this.atenderGancho(metodo, ruta, direccion, cuerpo, req, res);
    }

    const esApi = direccion.pathname.startsWith(PREFIJO_API);
    const rutaCruda = esApi
      ? direccion.pathname.slice(PREFIJO_API.length)
      : direccion.pathname.slice(1);
    const ruta = decodificarRuta(rutaCruda);
    const entrada = {
      metodo,
      ruta: ruta ?? rutaCruda,
      rutaCruda,
      api: esApi,
      consulta: direccion.search.startsWith('?') ? direccion.search.slice(1) : '',
      cabeceras: { ...req.headers },
      ...cuerpoRegistrado(cuerpo),
    };
    // "enVuelo": the requests of the API unanswered when this one arrived, itself included.
    if (esApi) {
      this.enVuelo = (this.enVuelo ?? 0) + 1;
      entrada.enVuelo = this.enVuelo;
      res.once('close', () => this.enVuelo--);
    }
    // "estado": the status it was answered with, once the reply is written.
    res.once('finish', () => {
      entrada.estado = res.statusCode;
    });
    this.almacen.peticiones.push(entrada);

    // An injected fault comes before everything else, on the API and on the web app's pages.
    if (await this.aplicarFallo(metodo, entrada.ruta, req, res)) return;
    if (ruta === null) throw new ErrorServicio(400, 'Dirección no válida.');

    if (esApi && this.almacen.opciones.exigirActualizacion)
      throw new ErrorServicio(426, 'Hay que actualizar la aplicación.');

    const usuario = this.usuarioDeToken(req.headers.authorization);
    const encontrada = this.buscarRuta(metodo, ruta, esApi);
    const guionada = !encontrada && esApi ? this.buscarRespuesta(metodo, ruta) : null;
    if (!encontrada && !guionada) throw new ErrorServicio(404, 'No existe.');
    const necesitaToken = encontrada ? !encontrada.ruta.sinToken : true;
    if (necesitaToken && !usuario) throw new ErrorServicio(401, 'No autenticado.');

    let cuerpoFinal = cuerpo;
    const referencia = req.headers['x-cuerpo-en-trozos'];
    if (esApi && referencia !== undefined) {
      cuerpoFinal = this.unirTrozos(referencia);
      entrada.cuerpoUnido = cuerpoFinal.toString('utf8');
    }

    if (guionada)
      return responder(res, guionada.estado ?? 200, guionada.cuerpo, guionada.cabeceras ?? {});
    const ctx = this.contexto({ metodo, ruta, direccion, cuerpo: cuerpoFinal, req, usuario });
    ctx.parametros = encontrada.parametros;
    const respuesta = await encontrada.ruta.manejador(ctx);
    return responder(res, respuesta.estado, respuesta.cuerpo, respuesta.cabeceras);
  }

  contexto({ metodo, ruta, direccion, cuerpo, req, usuario }) {
    const servicio = this;
    return {
      servicio,
      almacen: this.almacen,
      metodo,
      ruta,
      parametros: {},
      consulta: direccion.searchParams,
      cabeceras: req.headers,
      cuerpo,
      usuario,
      base: this.base,
      // The body as JSON; `vacio` is what an empty body stands for (none: an empty body is
      // refused like any other text that is not JSON).
      json(vacio) {
        if (cuerpo.length === 0 && vacio !== undefined) return vacio;
        if (!esUtf8(cuerpo)) throw new ErrorServicio(400, 'Cuerpo JSON no válido.');
        try {
          return JSON.parse(cuerpo.toString('utf8'));
        } catch {
          throw new ErrorServicio(400, 'Cuerpo JSON no válido.');
        }
      },
      // The body as a JSON object ({} for an empty body when `vacioPermitido`).
      objeto(vacioPermitido = false) {
        const valor = this.json(vacioPermitido ? {} : undefined);
        if (valor === null || typeof valor !== 'object' || Array.isArray(valor))
          throw new ErrorServicio(400, 'Cuerpo JSON no válido.');
        return valor;
      },
    };
  }

  buscarRuta(metodo, ruta, esApi) {
    for (const candidata of this.rutas) {
      if (candidata.metodo !== metodo || candidata.raiz === esApi) continue;
      const parametros = candidata.coincide(ruta);
      if (parametros) return { ruta: candidata, parametros };
    }
    return null;
  }

  buscarRespuesta(metodo, ruta) {
    const lista = this.almacen.respuestas;
    const indice = lista.findIndex(
      (r) => coincideMetodo(r.metodo, metodo) && coincideRuta(r.ruta, ruta),
    );
    if (indice < 0) return null;
    const respuesta = lista[indice];
    if (respuesta.veces !== undefined && --respuesta.veces <= 0) lista.splice(indice, 1);
    return respuesta;
  }

  // True when a fault took the request over (a reply was written or the connection dropped).
  async aplicarFallo(metodo, ruta, req, res) {
    const lista = this.almacen.fallos;
    const indice = lista.findIndex(
      (f) => coincideMetodo(f.metodo, metodo) && coincideRuta(f.ruta, ruta),
    );
    if (indice < 0) return false;
    const fallo = lista[indice];
    // "saltar": let that many matching requests through first (to fail the second piece).
    if (fallo.saltar > 0) {
      fallo.saltar--;
      return false;
    }
    if (--fallo.veces <= 0) lista.splice(indice, 1);
    if (fallo.retrasoMs) await esperar(fallo.retrasoMs);
    // "retener": held until the test lets go of that name, then served as usual (or as the
    // fault says), so a test orders replies without depending on time.
    if (fallo.retener !== undefined) await this.retenido(String(fallo.retener)).espera;
    // "retenerRespuesta": served as usual at once, its reply held until the test lets go of that
    // name: the service stores requests in their order while the client hears of them in another.
    if (fallo.retenerRespuesta !== undefined) {
      const espera = this.retenido(String(fallo.retenerRespuesta)).espera;
      const terminar = res.end.bind(res);
      res.end = (...argumentos) => {
        espera.then(() => terminar(...argumentos));
        return res;
      };
      return false;
    }
    if (fallo.cortar) {
      req.socket.destroy();
      return true;
    }
    // "anunciados" and "enviados": a reply whose body is cut off short of its announced length.
    if (fallo.anunciados !== undefined) {
      res.writeHead(fallo.estado ?? 200, {
        'Content-Type': 'application/json; charset=utf-8',
        ...(fallo.cabeceras ?? {}),
        'Content-Length': fallo.anunciados,
      });
      res.write(Buffer.alloc(fallo.enviados ?? 0, 0x20), () => req.socket.destroy());
      return true;
    }
    if (fallo.estado === undefined) return false;
    responder(res, fallo.estado, fallo.cuerpo);
    return true;
  }

  retenido(nombre) {
    let retenido = this.almacen.retenidos.get(nombre);
    if (!retenido) {
      let soltar;
      const espera = new Promise((resolver) => {
        soltar = resolver;
      });
      retenido = { espera, soltar };
      this.almacen.retenidos.set(nombre, retenido);
    }
    return retenido;
  }

  // The body of a request sent in pieces: chunks 0 … n − 1 of the key, joined in order.
  unirTrozos(referencia) {
    const faltan = new ErrorServicio(400, 'Faltan trozos del cuerpo.');
    const m = /^([^/]+)\/(\d+)$/.exec(referencia);
    if (!m) throw faltan;
    const total = Number(m[2]);
    const trozos = this.almacen.trozos.get(m[1]);
    if (!trozos) throw faltan;
    const partes = [];
    for (let i = 0; i < total; i++) {
      const trozo = trozos.get(i);
      if (!trozo || trozo.total !== total) throw faltan;
      partes.push(Buffer.from(trozo.parte, 'utf8'));
    }
    return Buffer.concat(partes);
  }

  async atenderGancho(metodo, ruta, direccion, cuerpo, req, res) {
    if (ruta !== null) {
      for (const gancho of this.ganchos) {
        if (gancho.metodo !== metodo) continue;
        const parametros = gancho.coincide(ruta);
        if (!parametros) continue;
        const ctx = this.contexto({ metodo, ruta, direccion, cuerpo, req, usuario: null });
        ctx.parametros = parametros;
        const respuesta = await gancho.manejador(ctx);
        return responder(res, respuesta.estado, respuesta.cuerpo, respuesta.cabeceras);
      }
    }
    throw new ErrorServicio(404, 'No existe.');
  }

  // The routes and hooks of the frame itself.
  registrarMarco() {
    this.ruta('POST', 'trozos', (ctx) => {
      const { clave, indice, total, parte } = ctx.objeto();
      const valido =
        typeof clave === 'string' &&
        clave !== '' &&
        Number.isInteger(indice) &&
        Number.isInteger(total) &&
        indice >= 0 &&
        indice < total &&
        typeof parte === 'string';
      if (!valido) throw new ErrorServicio(422, 'Trozo no válido.');
      if (!ctx.almacen.trozos.has(clave)) ctx.almacen.trozos.set(clave, new Map());
      ctx.almacen.trozos.get(clave).set(indice, { total, parte });
      return { estado: 200, cuerpo: {} };
    });

    this.ruta('GET', 'yo', (ctx) => ({ estado: 200, cuerpo: Servicio.usuarioPublico(ctx.usuario) }));
    this.ruta('PATCH', 'yo', (ctx) => {
      const { idioma } = ctx.objeto();
      if (idioma !== undefined) ctx.usuario.idioma = idioma;
      return { estado: 204 };
    });

    this.gancho('POST', 'reiniciar', () => {
      this.reiniciar();
      return { estado: 200, cuerpo: {} };
    });

    this.gancho('POST', 'usuarios', (ctx) => {
      const { usuario, token } = this.crearUsuario(ctx.objeto(true));
      return { estado: 200, cuerpo: { id: usuario.id, token } };
    });

    this.gancho('POST', 'tokens/revocar', (ctx) => {
      const { token } = ctx.objeto();
      this.revocarToken(token);
      return { estado: 200, cuerpo: {} };
    });

    this.gancho('POST', 'fallos', (ctx) => {
      const fallo = ctx.objeto();
      if (typeof fallo.ruta !== 'string') throw new ErrorServicio(422, 'Falta la ruta.');
      ctx.almacen.fallos.push({ ...fallo, veces: fallo.veces ?? 1 });
      return { estado: 200, cuerpo: {} };
    });
    // Lets the requests held under {"nombre"} go on (also those that come later).
    this.gancho('POST', 'soltar', (ctx) => {
      const { nombre } = ctx.objeto();
      if (typeof nombre !== 'string') throw new ErrorServicio(422, 'Falta el nombre.');
      this.retenido(nombre).soltar();
      return { estado: 200, cuerpo: {} };
    });
    this.gancho('DELETE', 'fallos', (ctx) => {
      ctx.almacen.fallos.length = 0;
      return { estado: 200, cuerpo: {} };
    });

    this.gancho('POST', 'respuestas', (ctx) => {
      const respuesta = ctx.objeto();
      if (typeof respuesta.ruta !== 'string') throw new ErrorServicio(422, 'Falta la ruta.');
      // A binary body (a PDF) travels as Base64 and is answered as its bytes.
      if (typeof respuesta.cuerpoBase64 === 'string') respuesta.cuerpo = Buffer.from(respuesta.cuerpoBase64, 'base64');
      ctx.almacen.respuestas.push(respuesta);
      return { estado: 200, cuerpo: {} };
    });
    this.gancho('DELETE', 'respuestas', (ctx) => {
      ctx.almacen.respuestas.length = 0;
      return { estado: 200, cuerpo: {} };
    });

    this.gancho('GET', 'peticiones', (ctx) => {
      const ruta = ctx.consulta.get('ruta') ?? '';
      const metodo = ctx.consulta.get('metodo') ?? '';
      const lista = ctx.almacen.peticiones.filter(
        (p) => p.ruta.startsWith(ruta) && coincideMetodo(metodo, p.metodo),
      );
      return { estado: 200, cuerpo: lista };
    });
    this.gancho('DELETE', 'peticiones', (ctx) => {
      ctx.almacen.peticiones.length = 0;
      return { estado: 200, cuerpo: {} };
    });

    this.gancho('POST', 'opciones', (ctx) => {
      const cambios = ctx.objeto();
      for (const clave of Object.keys(ctx.almacen.opciones)) {
        if (typeof cambios[clave] === 'boolean') ctx.almacen.opciones[clave] = cambios[clave];
      }
      return { estado: 200, cuerpo: { ...ctx.almacen.opciones } };
    });
  }
}

module.exports = { Servicio, ErrorServicio, responder };
