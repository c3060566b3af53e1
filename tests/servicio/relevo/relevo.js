'use strict';
// The stand-in relay: Pusher Channels protocol 7 over web sockets (npm package `ws`), with
// public, private and presence channels, signatures checked with the application's secret,
// pings, publication through an HTTP hook, and switches for faults and modes.
//
// One HTTP server carries both: the web socket upgrade at "/app/<llave>", and the hooks under
// "/prueba/":
//   POST /prueba/relevo {switches}   modes and faults (see `ajustar`); answers the options
//   GET  /prueba/relevo              every socket seen since the last reset, with its query, its
//                                    channels and the frames it sent, in order
//   POST /prueba/publicar {"canal", "evento", "datos", "excluirSocket"?}
//   POST /prueba/reiniciar           drops every socket and forgets everything

const crypto = require('node:crypto');
const http = require('node:http');
const { WebSocketServer } = require('ws');

const PREFIJO_APP = '/app/';
const PREFIJO_GANCHOS = '/prueba/';

function opcionesIniciales() {
  return {
    datos: 'texto', // every "data" sent as a JSON text, like a real relay; "objeto": as objects
    presencia: 'usuario', // member events per user; "conexion": per socket
    activityTimeout: 120,
    exigirPong: false,
    eventosCliente: false,
    rechazarSuscripciones: false,
    rechazarConexiones: 0,
    retrasoMs: 0,
  };
}

function firmar(secreto, texto) {
  return crypto.createHmac('sha256', secreto).update(texto, 'utf8').digest('hex');
}

// Compares without giving the time away; the two texts may differ in length.
function igualesSeguro(a, b) {
  const x = Buffer.from(String(a), 'utf8');
  const y = Buffer.from(String(b), 'utf8');
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

function tipoDeCanal(canal) {
  if (canal.startsWith('presence-')) return 'presencia';
  if (canal.startsWith('private-')) return 'privado';
  return 'publico';
}

function esperar(ms) {
  return new Promise((resolver) => setTimeout(resolver, ms));
}

function leerCuerpo(req) {
  return new Promise((resolver, rechazar) => {
    const partes = [];
    req.on('data', (parte) => partes.push(parte));
    req.on('end', () => resolver(Buffer.concat(partes).toString('utf8')));
    req.on('error', rechazar);
  });
}

function responder(res, estado, cuerpo) {
  const datos = Buffer.from(JSON.stringify(cuerpo), 'utf8');
  res.writeHead(estado, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': datos.length });
  res.end(datos);
}

class ErrorGancho extends Error {
  constructor(estado, mensaje) {
    super(mensaje);
    this.estado = estado;
  }
}

// One client socket.
class Conexion {
  constructor(relevo, ws, consulta) {
    this.relevo = relevo;
    this.ws = ws;
    this.id = `${crypto.randomInt(1, 2 ** 31)}.${crypto.randomInt(1, 2 ** 31)}`;
    this.consulta = consulta; // the raw query text
    this.parametros = [...new URLSearchParams(consulta)];
    this.desde = new Date().toISOString();
    this.canales = new Map(); // canal -> {user_id?, user_info?}
    this.enviados = []; // frames received from the client, in order
    this.abierta = true;
    this.cola = Promise.resolve();
    this.ultimaActividad = Date.now();
    this.pingEnviado = null;
    this.cierre = null;
  }

  // Frames leave in the order they were sent, each after the switch's delay.
  mandar(evento, datos, canal) {
    const marco = { event: evento };
    if (canal !== undefined) marco.channel = canal;
    if (datos !== undefined)
      marco.data = this.relevo.opciones.datos === 'objeto' ? datos : JSON.stringify(datos);
    const texto = JSON.stringify(marco);
    const retraso = this.relevo.opciones.retrasoMs;
    this.cola = this.cola.then(async () => {
      if (retraso > 0) await esperar(retraso);
      if (this.ws.readyState === this.ws.OPEN) this.ws.send(texto);
    });
    return this.cola;
  }

  error(codigo, mensaje) {
    return this.mandar('pusher:error', { code: codigo, message: mensaje });
  }

  async cerrar(codigo, razon = '') {
    await this.cola;
    this.ws.close(codigo, razon);
  }

  usuarios() {
    const ids = new Set();
    for (const { user_id: id } of this.canales.values()) if (id !== undefined) ids.add(id);
    for (const canal of this.canales.keys()) {
      if (canal.startsWith('private-App.Models.User.')) ids.add(canal.slice('private-App.Models.User.'.length));
    }
    return ids;
  }

  estado() {
    return {
      socket_id: this.id,
      consulta: this.consulta,
      parametros: this.parametros,
      desde: this.desde,
      abierta: this.abierta,
      // The close code the relay saw (1006: the connection ended without a close frame).
      cierre: this.cierre,
      canales: [...this.canales].map(([canal, { user_id: id }]) =>
        id === undefined ? { canal } : { canal, user_id: id },
      ),
      enviados: this.enviados,
    };
  }
}

class Relevo {
  constructor({ llave = 'llave-prueba', secreto = 'secreto-prueba' } = {}) {
    this.llave = llave;
    this.secreto = secreto;
    this.ws = new WebSocketServer({ noServer: true });
    this.servidor = http.createServer((req, res) => this.atenderGancho(req, res));
    this.servidor.on('upgrade', (req, socket, cabeza) => this.abrir(req, socket, cabeza));
    this.vigia = setInterval(() => this.vigilar(), 250);
    this.vigia.unref();
    this.reiniciar();
  }

  reiniciar() {
    for (const conexion of this.conexiones ?? []) {
      if (conexion.abierta) conexion.ws.terminate();
    }
    this.opciones = opcionesIniciales();
    this.conexiones = []; // every socket since the last reset, closed ones included
  }

  // Resolves with the port once it listens on loopback.
  escuchar(puerto = 0) {
    return new Promise((resolver, rechazar) => {
      this.servidor.once('error', rechazar);
      this.servidor.listen(puerto, '127.0.0.1', () => resolver(this.servidor.address().port));
    });
  }

  detener() {
    clearInterval(this.vigia);
    for (const conexion of this.conexiones) if (conexion.abierta) conexion.ws.terminate();
    return new Promise((resolver) => {
      this.servidor.close(() => resolver());
      this.servidor.closeAllConnections();
    });
  }

  abiertas() {
    return this.conexiones.filter((c) => c.abierta);
  }

  // --- sockets ---

  abrir(req, socket, cabeza) {
    const direccion = new URL(req.url, 'http://127.0.0.1');
    if (!direccion.pathname.startsWith(PREFIJO_APP)) {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n');
      return;
    }
    this.ws.handleUpgrade(req, socket, cabeza, (ws) => {
      const llave = decodeURIComponent(direccion.pathname.slice(PREFIJO_APP.length));
      this.conectar(ws, llave, direccion.search.replace(/^\?/, ''));
    });
  }

  conectar(ws, llave, consulta) {
    const conexion = new Conexion(this, ws, consulta);
    this.conexiones.push(conexion);
    ws.on('message', (datos, binario) => this.recibir(conexion, datos, binario));
    ws.on('close', (codigo) => {
      conexion.cierre = codigo;
      this.desconectar(conexion);
    });
    ws.on('error', () => {});

    const protocolo = new URLSearchParams(consulta).get('protocol');
    if (llave !== this.llave) {
      conexion.error(4001, 'Application does not exist');
      conexion.cerrar(4001);
      return;
    }
    if (protocolo === null) {
      conexion.error(4008, 'No protocol version supplied');
      conexion.cerrar(4008);
      return;
    }
    if (protocolo !== '7') {
      conexion.error(4007, 'Unsupported protocol version');
      conexion.cerrar(4007);
      return;
    }
    conexion.mandar('pusher:connection_established', {
      socket_id: conexion.id,
      activity_timeout: this.opciones.activityTimeout,
    });
    if (this.opciones.rechazarConexiones > 0) {
      this.opciones.rechazarConexiones--;
      conexion.cerrar(4200, 'Reconnect immediately');
    }
  }

  desconectar(conexion) {
    if (!conexion.abierta) return;
    conexion.abierta = false;
    for (const canal of [...conexion.canales.keys()]) this.salir(conexion, canal);
  }

  recibir(conexion, datos, binario) {
    conexion.ultimaActividad = Date.now();
    conexion.pingEnviado = null;
    let marco;
    try {
      marco = JSON.parse(binario ? Buffer.from(datos).toString('utf8') : datos.toString('utf8'));
    } catch {
      return;
    }
    if (marco === null || typeof marco !== 'object' || typeof marco.event !== 'string') return;
    let contenido = marco.data;
    if (typeof contenido === 'string') {
      try {
        contenido = JSON.parse(contenido);
      } catch {
        // Left as the text it is.
      }
    }
    const registro = { event: marco.event, data: contenido };
    if (marco.channel !== undefined) registro.channel = marco.channel;
    conexion.enviados.push(registro);

    const cuerpo = contenido !== null && typeof contenido === 'object' ? contenido : {};
    switch (marco.event) {
      case 'pusher:ping':
        conexion.mandar('pusher:pong', {});
        return;
      case 'pusher:subscribe':
        this.suscribir(conexion, cuerpo);
        return;
      case 'pusher:unsubscribe':
        if (typeof cuerpo.channel === 'string') this.salir(conexion, cuerpo.channel);
        return;
      default:
        if (marco.event.startsWith('client-')) this.eventoCliente(conexion, marco, contenido);
    }
  }

  suscribir(conexion, { channel: canal, auth, channel_data: datosCanal }) {
    if (typeof canal !== 'string' || canal === '') return;
    const tipo = tipoDeCanal(canal);
    let miembro = {};
    if (tipo !== 'publico') {
      const firmado = tipo === 'presencia' ? `${conexion.id}:${canal}:${datosCanal}` : `${conexion.id}:${canal}`;
      const esperada = `${this.llave}:${firmar(this.secreto, firmado)}`;
      const valida =
        !this.opciones.rechazarSuscripciones &&
        typeof auth === 'string' &&
        igualesSeguro(auth, esperada) &&
        (tipo !== 'presencia' || typeof datosCanal === 'string');
      if (!valida) {
        conexion.error(null, `Invalid signature: Expected HMAC SHA256 hex digest of ${firmado}, but got ${auth}`);
        return;
      }
      if (tipo === 'presencia') {
        miembro = this.leerMiembro(datosCanal);
        if (!miembro) {
          conexion.error(null, 'Invalid channel_data: user_id and user_info are required');
          return;
        }
      }
    }
    const nueva = !conexion.canales.has(canal);
    if (nueva) conexion.canales.set(canal, miembro);
    if (tipo !== 'presencia') {
      conexion.mandar('pusher_internal:subscription_succeeded', {}, canal);
      return;
    }
    conexion.mandar('pusher_internal:subscription_succeeded', { presence: this.presencia(canal) }, canal);
    if (nueva && this.avisaMiembro(canal, miembro.user_id, conexion)) {
      const datos = { user_id: miembro.user_id, user_info: miembro.user_info };
      for (const otra of this.enCanal(canal)) {
        if (otra !== conexion) otra.mandar('pusher_internal:member_added', datos, canal);
      }
    }
  }

  leerMiembro(datosCanal) {
    let datos;
    try {
      datos = JSON.parse(datosCanal);
    } catch {
      return null;
    }
    if (datos === null || typeof datos !== 'object') return null;
    const { user_id: id, user_info: info } = datos;
    if ((typeof id !== 'string' && typeof id !== 'number') || String(id) === '') return null;
    if (info === null || typeof info !== 'object' || Array.isArray(info)) return null;
    return { user_id: String(id), user_info: info };
  }

  salir(conexion, canal) {
    const miembro = conexion.canales.get(canal);
    if (!miembro) return;
    conexion.canales.delete(canal);
    if (tipoDeCanal(canal) !== 'presencia') return;
    if (!this.avisaMiembro(canal, miembro.user_id, conexion)) return;
    for (const otra of this.enCanal(canal)) {
      if (otra !== conexion) otra.mandar('pusher_internal:member_removed', { user_id: miembro.user_id }, canal);
    }
  }

  // Whether a socket of this user joining or leaving is news for the others: always per socket,
  // otherwise only for the user's first arrival and last departure.
  avisaMiembro(canal, id, conexion) {
    if (this.opciones.presencia === 'conexion') return true;
    return !this.enCanal(canal).some((otra) => otra !== conexion && otra.canales.get(canal).user_id === id);
  }

  enCanal(canal) {
    return this.abiertas().filter((c) => c.canales.has(canal));
  }

  presencia(canal) {
    const hash = {};
    for (const conexion of this.enCanal(canal)) {
      const { user_id: id, user_info: info } = conexion.canales.get(canal);
      hash[id] = info;
    }
    const ids = Object.keys(hash);
    return { ids, hash, count: ids.length };
  }

  eventoCliente(conexion, marco, contenido) {
    const canal = marco.channel;
    if (!this.opciones.eventosCliente || typeof canal !== 'string') return;
    if (tipoDeCanal(canal) === 'publico' || !conexion.canales.has(canal)) return;
    for (const otra of this.enCanal(canal)) {
      if (otra !== conexion) otra.mandar(marco.event, contenido, canal);
    }
  }

  publicar(canal, evento, datos, excluirSocket) {
    let entregados = 0;
    for (const conexion of this.enCanal(canal)) {
      if (conexion.id === excluirSocket) continue;
      conexion.mandar(evento, datos, canal);
      entregados++;
    }
    return entregados;
  }

  // Idle sockets get a ping; with "exigirPong", one that does not answer within 30 s is closed.
  vigilar() {
    const ahora = Date.now();
    for (const conexion of this.abiertas()) {
      if (conexion.pingEnviado !== null) {
        if (this.opciones.exigirPong && ahora - conexion.pingEnviado >= 30000)
          conexion.cerrar(4201, 'Pong reply not received');
        continue;
      }
      if (ahora - conexion.ultimaActividad >= this.opciones.activityTimeout * 1000) {
        conexion.pingEnviado = ahora;
        conexion.mandar('pusher:ping', {});
      }
    }
  }

  // --- switches and faults ---

  ajustar(cambios) {
    const o = this.opciones;
    const { cortar, cerrar, usuario } = cambios;
    if (cambios.datos === 'texto' || cambios.datos === 'objeto') o.datos = cambios.datos;
    if (cambios.presencia === 'usuario' || cambios.presencia === 'conexion') o.presencia = cambios.presencia;
    if (Number.isFinite(cambios.activityTimeout)) o.activityTimeout = cambios.activityTimeout;
    for (const clave of ['exigirPong', 'eventosCliente', 'rechazarSuscripciones']) {
      if (typeof cambios[clave] === 'boolean') o[clave] = cambios[clave];
    }
    if (Number.isInteger(cambios.rechazarConexiones)) o.rechazarConexiones = cambios.rechazarConexiones;
    if (Number.isInteger(cambios.retrasoMs)) o.retrasoMs = cambios.retrasoMs;

    const afectadas = this.abiertas().filter(
      (c) => usuario === undefined || c.usuarios().has(String(usuario)),
    );
    if (cortar === true) {
      // No close frame: the peer only learns that the connection is gone.
      for (const conexion of afectadas) conexion.ws.terminate();
    }
    if (Number.isInteger(cerrar)) {
      for (const conexion of afectadas) conexion.cerrar(cerrar);
    }
    return { ...o };
  }

  async atenderGancho(req, res) {
    try {
      const direccion = new URL(req.url, 'http://127.0.0.1');
      const texto = await leerCuerpo(req);
      if (!direccion.pathname.startsWith(PREFIJO_GANCHOS)) throw new ErrorGancho(404, 'No existe.');
      const ruta = direccion.pathname.slice(PREFIJO_GANCHOS.length);
      let cuerpo = {};
      if (texto !== '') {
        try {
          cuerpo = JSON.parse(texto);
        } catch {
          throw new ErrorGancho(400, 'Cuerpo JSON no válido.');
        }
      }
      responder(res, 200, this.gancho(req.method, ruta, cuerpo));
    } catch (error) {
      if (error instanceof ErrorGancho) {
        responder(res, error.estado, { message: error.message });
      } else {
        process.stderr.write(`relevo de prueba: ${error && error.stack}\n`);
        responder(res, 500, { message: 'Error interno del relevo de prueba.' });
      }
    }
  }

  gancho(metodo, ruta, cuerpo) {
    const clave = `${metodo} ${ruta}`;
    switch (clave) {
      case 'POST relevo':
        return this.ajustar(cuerpo);
      case 'GET relevo':
        return { opciones: { ...this.opciones }, sockets: this.conexiones.map((c) => c.estado()) };
      case 'POST publicar': {
        const { canal, evento, datos, excluirSocket } = cuerpo;
        if (typeof canal !== 'string' || typeof evento !== 'string')
          throw new ErrorGancho(422, 'Faltan canal o evento.');
        return { entregados: this.publicar(canal, evento, datos ?? {}, excluirSocket) };
      }
      case 'POST reiniciar':
        this.reiniciar();
        return {};
      default:
        throw new ErrorGancho(404, 'No existe.');
    }
  }
}

module.exports = { Relevo, firmar };
