'use strict';
// The stand-in relay's own tests: node --test pruebas.js
//
// The official client `pusher-js` checks that the relay speaks the protocol, with the stand-in
// service (../servidor.js) signing its channels; a raw `ws` client checks what pusher-js cannot
// send.

const { test, describe, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const Pusher = require('pusher-js');
const WebSocket = require('ws');
const { Relevo } = require('./relevo.js');
const { iniciar, detener } = require('../servidor.js');

const LLAVE = 'llave-prueba';
const SECRETO = 'secreto-prueba';

function esperar(ms) {
  return new Promise((resolver) => setTimeout(resolver, ms));
}

// Resolves once `condicion()` holds; fails after `plazoMs`.
async function hastaQue(condicion, descripcion, plazoMs = 5000) {
  const fin = Date.now() + plazoMs;
  while (!(await condicion())) {
    if (Date.now() > fin) throw new Error(`no ocurrió: ${descripcion}`);
    await esperar(20);
  }
}

// The first event `nombre` that `emisor.bind` delivers.
function siguiente(emisor, nombre, plazoMs = 5000) {
  return new Promise((resolver, rechazar) => {
    const reloj = setTimeout(() => rechazar(new Error(`no llegó ${nombre}`)), plazoMs);
    const manejador = (datos) => {
      clearTimeout(reloj);
      emisor.unbind(nombre, manejador);
      resolver(datos);
    };
    emisor.bind(nombre, manejador);
  });
}

describe('el programa', () => {
  test('anuncia su puerto en una línea y termina cuando se cierra su entrada', async () => {
    const hijo = spawn(process.execPath, [path.join(__dirname, 'servidor.js'), '--llave', 'k1'], {
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    const fin = new Promise((resolver) => hijo.once('exit', (codigo, senal) => resolver({ codigo, senal })));
    const anuncio = await new Promise((resolver) =>
      readline.createInterface({ input: hijo.stdout }).once('line', (l) => resolver(JSON.parse(l))),
    );
    assert.ok(Number.isInteger(anuncio.puerto) && anuncio.puerto > 0);
    assert.equal(anuncio.llave, 'k1');
    const estado = await (await fetch(`http://127.0.0.1:${anuncio.puerto}/prueba/relevo`)).json();
    assert.deepEqual(estado.sockets, []);
    hijo.stdin.end();
    assert.deepEqual(await fin, { codigo: 0, senal: null });
  });
});

describe('el relevo con el servicio de prueba', () => {
  let servicio;
  let servidor;
  let base;
  let relevo;
  let puerto;
  const clientes = [];
  const sockets = [];

  const gancho = async (metodo, ruta, cuerpo) => {
    const respuesta = await fetch(new URL(`prueba/${ruta}`, base), {
      method: metodo,
      headers: { 'content-type': 'application/json' },
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    assert.equal(respuesta.status, 200, `gancho ${ruta}`);
    return respuesta.json();
  };
  const usuario = (datos) => gancho('POST', 'usuarios', datos);
  const estadoRelevo = () => gancho('GET', 'relevo');
  const socketDelRelevo = async (id) => (await estadoRelevo()).sockets.find((s) => s.socket_id === id);

  function cliente(token, opciones = {}) {
    const pusher = new Pusher(LLAVE, {
      cluster: 'local',
      wsHost: '127.0.0.1',
      wsPort: puerto,
      forceTLS: false,
      enabledTransports: ['ws'],
      disableStats: true,
      channelAuthorization: {
        endpoint: `${base}api/v1/broadcasting/auth`,
        transport: 'ajax',
        headers: { Authorization: `Bearer ${token}` },
      },
      ...opciones,
    });
    clientes.push(pusher);
    return pusher;
  }

  async function conectado(pusher) {
    if (pusher.connection.state !== 'connected') await siguiente(pusher.connection, 'connected');
    return pusher.connection.socket_id;
  }

  // A raw socket with every frame it receives, data read back from its JSON text.
  function socketCrudo(ruta) {
    const ws = new WebSocket(`ws://127.0.0.1:${puerto}${ruta}`);
    sockets.push(ws);
    const recibidos = [];
    ws.on('message', (datos) => {
      const marco = JSON.parse(datos.toString('utf8'));
      recibidos.push({ ...marco, data: typeof marco.data === 'string' ? JSON.parse(marco.data) : marco.data });
    });
    const cierre = new Promise((resolver) => ws.on('close', (codigo) => resolver(codigo)));
    const mandar = (event, data, channel) =>
      ws.send(JSON.stringify(channel === undefined ? { event, data } : { event, data, channel }));
    const evento = (nombre) => recibidos.find((m) => m.event === nombre);
    return { ws, recibidos, cierre, mandar, evento };
  }

  async function socketEstablecido() {
    const s = socketCrudo(`/app/${LLAVE}?protocol=7&client=prueba&version=1`);
    await hastaQue(() => s.evento('pusher:connection_established'), 'conexión establecida');
    s.id = s.evento('pusher:connection_established').data.socket_id;
    return s;
  }

  async function firma(token, socket, canal) {
    const respuesta = await fetch(`${base}api/v1/broadcasting/auth`, {
      method: 'POST',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ socket_id: socket, channel_name: canal }),
    });
    return { estado: respuesta.status, cuerpo: await respuesta.json() };
  }

  before(async () => {
    ({ servidor, servicio, base } = await iniciar());
    relevo = new Relevo({ llave: LLAVE, secreto: SECRETO });
    puerto = await relevo.escuchar();
  });

  after(async () => {
    await relevo.detener();
    await detener(servidor);
  });

  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    relevo.reiniciar();
    await gancho('POST', 'tiempo-real', { puerto });
  });

  afterEach(async () => {
    for (const pusher of clientes.splice(0)) pusher.disconnect();
    for (const ws of sockets.splice(0)) ws.terminate();
  });

  describe('el servicio', () => {
    test('dice dónde está el relevo y nada antes de conocerlo', async () => {
      const { token } = await usuario();
      const leer = () => fetch(`${base}api/v1/tiempo-real`, { headers: { authorization: `Bearer ${token}` } });
      const respuesta = await leer();
      assert.equal(respuesta.status, 200);
      assert.deepEqual(await respuesta.json(), { host: '127.0.0.1', puerto, esquema: 'http', llave: LLAVE });
      await gancho('DELETE', 'tiempo-real');
      assert.equal((await leer()).status, 404);
    });

    test('firma solo los canales que el usuario puede abrir', async () => {
      const duena = await usuario({ nombre: 'Ana', color: '#112233' });
      const ajeno = await usuario({ nombre: 'Beto' });
      const { canal } = await gancho('POST', 'guiones', { dueno: duena.id });
      const privadoAna = `private-App.Models.User.${duena.id}`;

      const presencia = await firma(duena.token, '1.2', canal);
      assert.equal(presencia.estado, 200);
      assert.deepEqual(JSON.parse(presencia.cuerpo.channel_data), {
        user_id: String(duena.id),
        user_info: { id: duena.id, nombre: 'Ana', color: '#112233' },
      });
      assert.match(presencia.cuerpo.auth, new RegExp(`^${LLAVE}:[0-9a-f]{64}$`));
      const privado = await firma(duena.token, '1.2', privadoAna);
      assert.equal(privado.estado, 200);
      assert.equal(privado.cuerpo.channel_data, undefined);

      for (const [token, nombre] of [
        [ajeno.token, canal],
        [ajeno.token, privadoAna],
        [duena.token, 'presence-guion.999'],
        [duena.token, `${privadoAna}0`],
        [duena.token, 'publico'],
      ]) {
        assert.equal((await firma(token, '1.2', nombre)).estado, 403, nombre);
      }

      await gancho('POST', 'relevo', { firmas: 'rechazar' });
      assert.equal((await firma(duena.token, '1.2', canal)).estado, 403);
    });
  });

  describe('con pusher-js', () => {
    test('se conecta con el identificador de socket que anunció el relevo', async () => {
      const pusher = cliente('sin-token');
      const id = await conectado(pusher);
      assert.match(id, /^\d+\.\d+$/);
      const socket = await socketDelRelevo(id);
      assert.ok(socket, 'el relevo conoce el socket');
      assert.equal(new URLSearchParams(socket.consulta).get('protocol'), '7');
      assert.equal(new URLSearchParams(socket.consulta).get('client'), 'js');
    });

    test('se suscribe a canales públicos, privados y de presencia', async () => {
      const ana = await usuario({ nombre: 'Ana', color: '#112233', foto: 'https://f/a.png' });
      const { canal } = await gancho('POST', 'guiones', { dueno: ana.id });
      const pusher = cliente(ana.token);
      await conectado(pusher);

      // Every listener is in place before any answer can arrive.
      const confirmaciones = ['avisos', `private-App.Models.User.${ana.id}`, canal].map((nombre) =>
        siguiente(pusher.subscribe(nombre), 'pusher:subscription_succeeded'),
      );
      const [, , miembros] = await Promise.all(confirmaciones);
      assert.equal(miembros.count, 1);
      assert.equal(miembros.me.id, String(ana.id));
      assert.deepEqual(miembros.me.info, { id: ana.id, nombre: 'Ana', color: '#112233', foto: 'https://f/a.png' });
    });

    test('ve llegar e irse a otro miembro del canal de presencia', async () => {
      const ana = await usuario({ nombre: 'Ana' });
      const beto = await usuario({ nombre: 'Beto' });
      const { canal } = await gancho('POST', 'guiones', { dueno: ana.id, roles: { [beto.id]: 'editor' } });
      const primero = cliente(ana.token);
      const presencia = primero.subscribe(canal);
      await siguiente(presencia, 'pusher:subscription_succeeded');

      const segundo = cliente(beto.token);
      const llegada = siguiente(presencia, 'pusher:member_added');
      const suya = segundo.subscribe(canal);
      const vistos = await siguiente(suya, 'pusher:subscription_succeeded');
      assert.equal(vistos.count, 2);
      const llegado = await llegada;
      assert.equal(llegado.id, String(beto.id));
      assert.equal(llegado.info.nombre, 'Beto');
      assert.equal(presencia.members.count, 2);

      const salida = siguiente(presencia, 'pusher:member_removed');
      segundo.disconnect();
      assert.equal((await salida).id, String(beto.id));
      assert.equal(presencia.members.count, 1);
    });

    test('recibe lo publicado por el servicio, salvo el socket excluido', async () => {
      const ana = await usuario();
      const { canal } = await gancho('POST', 'guiones', { dueno: ana.id });
      const uno = cliente(ana.token);
      const dos = cliente(ana.token);
      const canalUno = uno.subscribe(canal);
      const canalDos = dos.subscribe(canal);
      await Promise.all([
        siguiente(canalUno, 'pusher:subscription_succeeded'),
        siguiente(canalDos, 'pusher:subscription_succeeded'),
      ]);
      const otroCanal = uno.subscribe('otro');
      await siguiente(otroCanal, 'pusher:subscription_succeeded');

      const enDos = [];
      canalDos.bind('guion.aviso', (datos) => enDos.push(datos));
      const enOtro = [];
      otroCanal.bind('guion.aviso', (datos) => enOtro.push(datos));
      const llegada = siguiente(canalUno, 'guion.aviso');
      const datos = { tipo: 'configuracion', datos: { a: [1, 'ñ'] } };
      await gancho('POST', 'publicar', { canal, evento: 'guion.aviso', datos, excluirSocket: dos.connection.socket_id });
      assert.deepEqual(await llegada, datos);
      await esperar(200);
      assert.deepEqual(enDos, []);
      assert.deepEqual(enOtro, []);
    });

    test('sus pings reciben pong y la conexión sigue en pie', async () => {
      const pusher = cliente('sin-token', { activityTimeout: 300, pongTimeout: 1000 });
      const id = await conectado(pusher);
      await hastaQue(
        async () => (await socketDelRelevo(id)).enviados.filter((m) => m.event === 'pusher:ping').length >= 3,
        'tres pings',
      );
      assert.equal(pusher.connection.state, 'connected');
      assert.equal(pusher.connection.socket_id, id);
    });

    test('una firma rechazada deja el canal sin suscribir y la conexión en pie', async () => {
      const ana = await usuario();
      const pusher = cliente(ana.token);
      const id = await conectado(pusher);

      await gancho('POST', 'relevo', { rechazarSuscripciones: true });
      const privado = pusher.subscribe(`private-App.Models.User.${ana.id}`);
      const errores = [];
      pusher.connection.bind('error', (e) => errores.push(e));
      await hastaQue(() => errores.length > 0, 'un pusher:error');
      assert.equal(errores[0].data.code, null);
      assert.match(errores[0].data.message, /^Invalid signature/);
      await esperar(200);
      assert.equal(privado.subscribed, false);
      assert.equal(pusher.connection.state, 'connected');
      assert.equal(pusher.connection.socket_id, id);

      // The service refusing to sign is the other way a channel stays closed.
      await gancho('POST', 'relevo', { rechazarSuscripciones: false, firmas: 'rechazar' });
      const otro = pusher.subscribe('presence-guion.1');
      const fallo = await siguiente(otro, 'pusher:subscription_error');
      assert.equal(fallo.status, 403);
      assert.equal(pusher.connection.state, 'connected');
    });
  });

  describe('con un socket crudo', () => {
    const casos = [
      ['una llave desconocida', `/app/otra?protocol=7`, 4001, 'Application does not exist'],
      ['otra versión del protocolo', `/app/${LLAVE}?protocol=6`, 4007, 'Unsupported protocol version'],
      ['sin versión del protocolo', `/app/${LLAVE}`, 4008, 'No protocol version supplied'],
    ];
    for (const [caso, ruta, codigo, mensaje] of casos) {
      test(`cierra con ${codigo} ante ${caso}`, async () => {
        const s = socketCrudo(ruta);
        assert.equal(await s.cierre, codigo);
        assert.deepEqual(s.recibidos, [{ event: 'pusher:error', data: { code: codigo, message: mensaje } }]);
      });
    }

    test('anuncia el socket y contesta el ping con pong', async () => {
      await gancho('POST', 'relevo', { activityTimeout: 42 });
      const s = await socketEstablecido();
      assert.match(s.id, /^\d+\.\d+$/);
      assert.equal(s.evento('pusher:connection_established').data.activity_timeout, 42);
      s.mandar('pusher:ping', {});
      await hastaQue(() => s.evento('pusher:pong'), 'pong');
      assert.deepEqual(s.evento('pusher:pong').data, {});
    });

    test('manda ping al socket callado', async () => {
      await gancho('POST', 'relevo', { activityTimeout: 1 });
      const s = await socketEstablecido();
      await hastaQue(() => s.evento('pusher:ping'), 'ping del relevo', 3000);
    });

    test('manda los datos como objeto cuando se le pide', async () => {
      await gancho('POST', 'relevo', { datos: 'objeto' });
      const crudos = [];
      const ws = new WebSocket(`ws://127.0.0.1:${puerto}/app/${LLAVE}?protocol=7`);
      sockets.push(ws);
      ws.on('message', (d) => crudos.push(JSON.parse(d.toString('utf8'))));
      await hastaQue(() => crudos.length > 0, 'conexión establecida');
      assert.equal(typeof crudos[0].data, 'object');
      assert.match(crudos[0].data.socket_id, /^\d+\.\d+$/);
    });

    test('cierra enseguida las conexiones que se le pide rechazar', async () => {
      await gancho('POST', 'relevo', { rechazarConexiones: 1 });
      const s = socketCrudo(`/app/${LLAVE}?protocol=7`);
      assert.equal(await s.cierre, 4200);
      assert.ok(s.evento('pusher:connection_established'));
      const otro = await socketEstablecido();
      assert.equal(otro.ws.readyState, WebSocket.OPEN);
    });

    test('corta o cierra los sockets de un usuario', async () => {
      const ana = await usuario();
      const beto = await usuario();
      const { canal } = await gancho('POST', 'guiones', { dueno: ana.id, roles: { [beto.id]: 'editor' } });
      const deAna = await socketEstablecido();
      const deBeto = await socketEstablecido();
      for (const [s, token] of [
        [deAna, ana.token],
        [deBeto, beto.token],
      ]) {
        const { cuerpo } = await firma(token, s.id, canal);
        s.mandar('pusher:subscribe', { channel: canal, ...cuerpo });
        await hastaQue(() => s.evento('pusher_internal:subscription_succeeded'), 'suscrito');
      }
      await gancho('POST', 'relevo', { cortar: true, usuario: ana.id });
      assert.equal(await deAna.cierre, 1006);
      await hastaQue(() => deBeto.evento('pusher_internal:member_removed'), 'Ana se fue');
      assert.deepEqual(deBeto.evento('pusher_internal:member_removed').data, { user_id: String(ana.id) });
      await gancho('POST', 'relevo', { cerrar: 4200 });
      assert.equal(await deBeto.cierre, 4200);
    });

    test('en modo por conexión avisa de cada socket de un mismo usuario', async () => {
      const ana = await usuario({ nombre: 'Ana' });
      const beto = await usuario();
      const { canal } = await gancho('POST', 'guiones', { dueno: ana.id, roles: { [beto.id]: 'editor' } });
      const suscribir = async (s, token) => {
        const { cuerpo } = await firma(token, s.id, canal);
        s.mandar('pusher:subscribe', { channel: canal, ...cuerpo });
        await hastaQue(() => s.evento('pusher_internal:subscription_succeeded'), 'suscrito');
      };
      const mirador = await socketEstablecido();
      await suscribir(mirador, beto.token);
      const llegadas = () => mirador.recibidos.filter((m) => m.event === 'pusher_internal:member_added');
      const salidas = () => mirador.recibidos.filter((m) => m.event === 'pusher_internal:member_removed');

      // Per user (the default): one arrival for two sockets.
      const a1 = await socketEstablecido();
      const a2 = await socketEstablecido();
      await suscribir(a1, ana.token);
      await suscribir(a2, ana.token);
      const presencia = a2.evento('pusher_internal:subscription_succeeded').data.presence;
      assert.equal(presencia.count, 2);
      assert.deepEqual(presencia.ids.sort(), [String(ana.id), String(beto.id)].sort());
      assert.equal(presencia.hash[ana.id].nombre, 'Ana');
      await esperar(100);
      assert.equal(llegadas().length, 1);
      assert.equal(llegadas()[0].channel, canal);
      assert.deepEqual(llegadas()[0].data.user_info.id, ana.id);
      a1.ws.close();
      await esperar(150);
      assert.equal(salidas().length, 0);
      a2.ws.close();
      await hastaQue(() => salidas().length === 1, 'la última salida');

      // Per socket.
      await gancho('POST', 'relevo', { presencia: 'conexion' });
      const b1 = await socketEstablecido();
      const b2 = await socketEstablecido();
      await suscribir(b1, ana.token);
      await suscribir(b2, ana.token);
      await hastaQue(() => llegadas().length === 3, 'dos llegadas más');
      b1.ws.close();
      await hastaQue(() => salidas().length === 2, 'una salida por socket');
    });

    test('reenvía eventos de cliente solo cuando se le permite', async () => {
      const ana = await usuario();
      const privado = `private-App.Models.User.${ana.id}`;
      const uno = await socketEstablecido();
      const dos = await socketEstablecido();
      for (const s of [uno, dos]) {
        const { cuerpo } = await firma(ana.token, s.id, privado);
        s.mandar('pusher:subscribe', { channel: privado, auth: cuerpo.auth });
        await hastaQue(() => s.evento('pusher_internal:subscription_succeeded'), 'suscrito');
        assert.equal(s.evento('pusher_internal:subscription_succeeded').channel, privado);
      }
      uno.mandar('client-hola', { n: 1 }, privado);
      uno.mandar('guion.aviso', { tipo: 'x' }, privado);
      uno.mandar('corvalis', { tipo: 'texto' }, privado);
      await esperar(200);
      assert.equal(dos.recibidos.length, 2);

      await gancho('POST', 'relevo', { eventosCliente: true });
      uno.mandar('guion.aviso', { tipo: 'x' }, privado);
      uno.mandar('client-hola', { n: 2 }, privado);
      await hastaQue(() => dos.evento('client-hola'), 'el evento de cliente');
      assert.deepEqual(dos.evento('client-hola').data, { n: 2 });
      assert.equal(dos.evento('guion.aviso'), undefined);
      assert.equal(uno.evento('client-hola'), undefined);
    });

    test('guarda lo que manda cada socket, en orden, y lo olvida al reiniciar', async () => {
      const s = await socketEstablecido();
      s.mandar('pusher:ping', {});
      s.mandar('pusher:subscribe', { channel: 'publico' });
      await hastaQue(() => s.evento('pusher_internal:subscription_succeeded'), 'suscrito');
      const visto = await socketDelRelevo(s.id);
      assert.deepEqual(
        visto.enviados.map((m) => m.event),
        ['pusher:ping', 'pusher:subscribe'],
      );
      assert.deepEqual(visto.canales, [{ canal: 'publico' }]);
      assert.equal(visto.abierta, true);
      await gancho('POST', 'relevo/reiniciar');
      assert.equal(await s.cierre, 1006);
      assert.deepEqual((await estadoRelevo()).sockets, []);
    });

    test('retrasa cada marco el tiempo pedido', async () => {
      await gancho('POST', 'relevo', { retrasoMs: 300 });
      const inicio = Date.now();
      await socketEstablecido();
      assert.ok(Date.now() - inicio >= 290);
    });
  });
});
