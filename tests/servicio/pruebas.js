'use strict';
// The stand-in's own tests: node --test pruebas.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const { iniciar, detener } = require('./servidor.js');
const { autorizar } = require('./ayudas-pruebas.js');

function arrancarProceso(argumentos = []) {
  const hijo = spawn(process.execPath, [path.join(__dirname, 'servidor.js'), ...argumentos], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const lineas = readline.createInterface({ input: hijo.stdout });
  const lista = new Promise((resolver, rechazar) => {
    lineas.once('line', (linea) => resolver(JSON.parse(linea)));
    hijo.once('exit', (codigo) => rechazar(new Error(`terminó con ${codigo} antes de estar listo`)));
  });
  const fin = new Promise((resolver) => hijo.once('exit', (codigo, senal) => resolver({ codigo, senal })));
  return { hijo, lista, fin };
}

describe('el programa', () => {
  test('anuncia su puerto en una línea y termina cuando se cierra su entrada', async () => {
    const { hijo, lista, fin } = arrancarProceso();
    const anuncio = await lista;
    assert.ok(Number.isInteger(anuncio.puerto) && anuncio.puerto > 0);
    assert.equal(anuncio.base, `http://127.0.0.1:${anuncio.puerto}/`);
    assert.equal(typeof anuncio.llave, 'string');
    const respuesta = await fetch(new URL('api/v1/yo', anuncio.base));
    assert.equal(respuesta.status, 401);
    hijo.stdin.end();
    assert.deepEqual(await fin, { codigo: 0, senal: null });
  });

  test('termina limpio con SIGTERM', async () => {
    const { hijo, lista, fin } = arrancarProceso(['--llave', 'k1']);
    assert.equal((await lista).llave, 'k1');
    hijo.kill('SIGTERM');
    assert.equal((await fin).codigo, 0);
  });

  // What trying the application by hand needs: someone for the authorization page to sign in,
  // and the relay the application is sent to.
  test('con --usuario y --relevo, la autorización inicia sesión y el relevo se anuncia', async () => {
    const { hijo, lista, fin } = arrancarProceso(['--usuario', 'Ana', '--relevo', '6001']);
    const { base } = await lista;
    const { estado, destino } = await autorizar(base, {
      redirect_uri: 'tavorline://auth',
      state: 'E1',
      code_challenge: 'reto',
      code_challenge_method: 'S256',
    });
    assert.equal(estado, 302);
    assert.match(destino, /^tavorline:\/\/auth\?code=[^&]+&state=E1$/);
    const usuarios = await fetch(new URL('prueba/usuarios', base), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{}',
    });
    const { token } = await usuarios.json();
    const tiempoReal = await fetch(new URL('api/v1/tiempo-real', base), {
      headers: { Authorization: `Bearer ${token}` },
    });
    assert.equal(tiempoReal.status, 200);
    assert.equal((await tiempoReal.json()).puerto, 6001);
    hijo.stdin.end();
    assert.equal((await fin).codigo, 0);
  });

  test('un --relevo que no es un puerto no arranca', async () => {
    const { lista, fin } = arrancarProceso(['--relevo', 'x']);
    await assert.rejects(lista);
    assert.notEqual((await fin).codigo, 0);
  });
});

describe('el marco', () => {
  let servidor;
  let base;

  const api = (ruta, opciones = {}) => fetch(new URL(`api/v1/${ruta}`, base), opciones);
  const gancho = async (metodo, ruta, cuerpo) => {
    const respuesta = await fetch(new URL(`prueba/${ruta}`, base), {
      method: metodo,
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    assert.equal(respuesta.status, 200, `gancho ${ruta}`);
    return respuesta.json();
  };
  const conToken = (token, extra = {}) => ({ authorization: `Bearer ${token}`, ...extra });
  const trozo = (token, clave, indice, total, parte) =>
    api('trozos', {
      method: 'POST',
      headers: conToken(token, { 'content-type': 'application/json' }),
      body: JSON.stringify({ clave, indice, total, parte }),
    });

  before(async () => {
    ({ servidor, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(() => gancho('POST', 'reiniciar'));

  test('sin token o con uno desconocido responde 401 con un mensaje JSON', async () => {
    for (const cabeceras of [{}, conToken('desconocido'), { authorization: 'Basic x' }]) {
      const respuesta = await api('yo', { headers: cabeceras });
      assert.equal(respuesta.status, 401);
      assert.deepEqual(await respuesta.json(), { message: 'No autenticado.' });
    }
  });

  test('un token creado por el gancho identifica a su usuario', async () => {
    const { id, token } = await gancho('POST', 'usuarios', { nombre: 'Ana', correo: 'ana@t.test' });
    const respuesta = await api('yo', { headers: conToken(token) });
    assert.equal(respuesta.status, 200);
    assert.deepEqual(await respuesta.json(), { id, nombre: 'Ana', correo: 'ana@t.test' });
  });

  test('reiniciar olvida usuarios y tokens', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'reiniciar');
    assert.equal((await api('yo', { headers: conToken(token) })).status, 401);
  });

  test('los interruptores dan 401 a todo token y 426 a toda petición', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'opciones', { rechazarTokens: true });
    assert.equal((await api('yo', { headers: conToken(token) })).status, 401);
    await gancho('POST', 'opciones', { rechazarTokens: false, exigirActualizacion: true });
    const respuesta = await api('yo', { headers: conToken(token) });
    assert.equal(respuesta.status, 426);
    assert.equal(typeof (await respuesta.json()).message, 'string');
    await gancho('POST', 'opciones', { exigirActualizacion: false });
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
  });

  test('una ruta desconocida responde 404 y un cuerpo que no es JSON 400', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    const inexistente = await api('no/existe', { headers: conToken(token) });
    assert.equal(inexistente.status, 404);
    assert.deepEqual(await inexistente.json(), { message: 'No existe.' });
    const roto = await api('yo', { method: 'PATCH', headers: conToken(token), body: '{no' });
    assert.equal(roto.status, 400);
    assert.deepEqual(await roto.json(), { message: 'Cuerpo JSON no válido.' });
  });

  test('los trozos de una clave se unen en orden de índice', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'respuestas', { metodo: 'POST', ruta: 'eco', estado: 200, cuerpo: { ok: true } });
    const partes = ['{"texto":"á', 'é', ' í"}'];
    // Out of order on purpose: the index decides, not the arrival.
    for (const i of [2, 0, 1]) assert.equal((await trozo(token, 'K1', i, 3, partes[i])).status, 200);
    const final = await api('eco', {
      method: 'POST',
      headers: conToken(token, { 'content-type': 'application/json', 'x-cuerpo-en-trozos': 'K1/3' }),
    });
    assert.equal(final.status, 200);
    assert.deepEqual(await final.json(), { ok: true });
    const [registro] = await gancho('GET', 'peticiones?ruta=eco');
    assert.equal(registro.cuerpo, '');
    assert.equal(registro.cuerpoUnido, partes.join(''));
    assert.equal(registro.cabeceras['x-cuerpo-en-trozos'], 'K1/3');
  });

  test('un trozo que falta o un total distinto responde 400', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'respuestas', { metodo: 'POST', ruta: 'eco', estado: 200, cuerpo: {} });
    await trozo(token, 'K2', 0, 2, 'a');
    for (const referencia of ['K2/2', 'K2/1', 'OTRA/1', 'mal']) {
      const respuesta = await api('eco', {
        method: 'POST',
        headers: conToken(token, { 'x-cuerpo-en-trozos': referencia }),
      });
      assert.equal(respuesta.status, 400, referencia);
      assert.deepEqual(await respuesta.json(), { message: 'Faltan trozos del cuerpo.' });
    }
  });

  test('un fallo inyectado toma la petición antes que nada y se agota', async () => {
    await gancho('POST', 'fallos', { metodo: 'GET', ruta: 'yo', estado: 503, cuerpo: '<html>caído</html>' });
    const fallida = await api('yo');
    assert.equal(fallida.status, 503);
    assert.equal(await fallida.text(), '<html>caído</html>');
    assert.equal((await api('yo')).status, 401);
  });

  test('un fallo con prefijo y veces alcanza varias rutas', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'fallos', { ruta: 'y*', estado: 409, cuerpo: { message: 'ocupado' }, veces: 2 });
    for (let i = 0; i < 2; i++) {
      const respuesta = await api('yo', { headers: conToken(token) });
      assert.equal(respuesta.status, 409);
      assert.deepEqual(await respuesta.json(), { message: 'ocupado' });
    }
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
  });

  test('un fallo con saltar deja pasar las primeras peticiones que coinciden', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'fallos', { ruta: 'trozos', estado: 500, saltar: 1 });
    assert.equal((await trozo(token, 'K3', 0, 3, 'a')).status, 200);
    assert.equal((await trozo(token, 'K3', 1, 3, 'b')).status, 500);
    assert.equal((await trozo(token, 'K3', 2, 3, 'c')).status, 200);
  });

  test('un fallo puede cortar la conexión sin respuesta o solo retrasarla', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'fallos', { ruta: 'yo', cortar: true });
    await assert.rejects(api('yo', { headers: conToken(token) }));
    await gancho('POST', 'fallos', { ruta: 'yo', retrasoMs: 20 });
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
    await gancho('POST', 'fallos', { ruta: 'yo', estado: 500 });
    await gancho('DELETE', 'fallos');
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
  });

  test('un fallo con retener detiene la petición hasta que se la suelta', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'fallos', { ruta: 'yo', retener: 'a' });
    let respondida = false;
    const retenida = api('yo', { headers: conToken(token) }).then((respuesta) => {
      respondida = true;
      return respuesta;
    });
    // Once the held one has arrived, a later request overtakes it.
    while ((await gancho('GET', 'peticiones?ruta=yo')).length < 1) {
      await new Promise((listo) => setImmediate(listo));
    }
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
    assert.equal(respondida, false);
    await gancho('POST', 'soltar', { nombre: 'a' });
    assert.equal((await retenida).status, 200);
  });

  test('un fallo puede cortar el cuerpo antes de la longitud anunciada', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'fallos', { ruta: 'yo', anunciados: 1000, enviados: 400 });
    const respuesta = await api('yo', { headers: conToken(token) });
    assert.equal(respuesta.status, 200);
    assert.equal(respuesta.headers.get('content-length'), '1000');
    await assert.rejects(respuesta.arrayBuffer());
    assert.equal((await api('yo', { headers: conToken(token) })).status, 200);
  });

  test('el registro guarda método, ruta, consulta, cabeceras y cuerpo, y se filtra', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await api('yo?desde=3&a=b%20c', { headers: conToken(token) });
    await api('yo', { method: 'PATCH', headers: conToken(token), body: '{"idioma":"en"}' });
    await api('otra', { method: 'PUT', body: Buffer.from([0xff, 0x00]) });
    assert.equal((await gancho('GET', 'peticiones')).length, 3);
    const [lectura] = await gancho('GET', 'peticiones?ruta=yo&metodo=GET');
    assert.equal(lectura.consulta, 'desde=3&a=b%20c');
    assert.equal(lectura.cabeceras.authorization, `Bearer ${token}`);
    const [cambio] = await gancho('GET', 'peticiones?metodo=PATCH');
    assert.equal(cambio.cuerpo, '{"idioma":"en"}');
    const [binaria] = await gancho('GET', 'peticiones?ruta=otra');
    assert.equal(binaria.cuerpoBase64, Buffer.from([0xff, 0x00]).toString('base64'));
    await gancho('DELETE', 'peticiones');
    assert.deepEqual(await gancho('GET', 'peticiones'), []);
  });

  test('una respuesta guionizada exige token y se agota con veces', async () => {
    const { token } = await gancho('POST', 'usuarios', {});
    await gancho('POST', 'respuestas', { metodo: 'GET', ruta: 'ia/*', estado: 201, cuerpo: { a: 1 }, veces: 1 });
    assert.equal((await api('ia/x')).status, 401);
    await gancho('POST', 'respuestas', { metodo: 'GET', ruta: 'ia/*', estado: 201, cuerpo: { a: 1 }, veces: 1 });
    const respuesta = await api('ia/x', { headers: conToken(token) });
    assert.equal(respuesta.status, 201);
    assert.deepEqual(await respuesta.json(), { a: 1 });
    assert.equal((await api('ia/x', { headers: conToken(token) })).status, 404);
  });
});
