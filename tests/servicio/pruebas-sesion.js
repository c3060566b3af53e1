'use strict';
// The stand-in's login routes: node --test pruebas-sesion.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { iniciar, detener } = require('./servidor.js');
const { desafio } = require('./rutas/sesion.js');
const { autorizar: autorizarEn } = require('./ayudas-pruebas.js');

// RFC 7636, appendix B.
const VERIFICADOR_RFC = 'dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk';
const DESAFIO_RFC = 'E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM';

describe('inicio de sesión del servicio de prueba', () => {
  let servidor;
  let base;
  let ana;

  const gancho = async (metodo, ruta, cuerpo) => {
    const respuesta = await fetch(new URL(`prueba/${ruta}`, base), {
      method: metodo,
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    assert.equal(respuesta.status, 200);
    return respuesta.json();
  };
  const api = async (metodo, ruta, cuerpo, token) => {
    const respuesta = await fetch(new URL(`api/v1/${ruta}`, base), {
      method: metodo,
      headers: token ? { Authorization: `Bearer ${token}` } : {},
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    const texto = await respuesta.text();
    return { estado: respuesta.status, cuerpo: texto ? JSON.parse(texto) : undefined };
  };
  const autorizar = (elementos) => autorizarEn(base, elementos);
  const pedirCodigo = async (verificador, estado = 'E1') => {
    const { estado: status, destino } = await autorizar({
      redirect_uri: 'tavorline://auth',
      state: estado,
      code_challenge: desafio(verificador),
      code_challenge_method: 'S256',
    });
    assert.equal(status, 302);
    const url = new URL(destino);
    assert.equal(url.protocol, 'tavorline:');
    assert.equal(url.host, 'auth');
    assert.equal(url.searchParams.get('state'), estado);
    return url.searchParams.get('code');
  };

  before(async () => {
    ({ servidor, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana', correo: 'ana@t.test' });
  });

  test('el desafío S256 es el del apéndice B de RFC 7636', () => {
    assert.equal(desafio(VERIFICADOR_RFC), DESAFIO_RFC);
  });

  test('el código se cambia una sola vez por un token del usuario que inició sesión', async () => {
    const codigo = await pedirCodigo(VERIFICADOR_RFC);
    const primero = await api('POST', 'token', { code: codigo, code_verifier: VERIFICADOR_RFC });
    assert.equal(primero.estado, 200);
    assert.deepEqual(primero.cuerpo.usuario, { id: ana.id, nombre: 'Ana', correo: 'ana@t.test' });
    assert.equal((await api('GET', 'yo', undefined, primero.cuerpo.token)).estado, 200);
    const otraVez = await api('POST', 'token', { code: codigo, code_verifier: VERIFICADOR_RFC });
    assert.deepEqual(otraVez, { estado: 400, cuerpo: { message: 'Código de acceso no válido.' } });
  });

  test('un verificador que no corresponde gasta el código', async () => {
    const codigo = await pedirCodigo(VERIFICADOR_RFC);
    const malo = await api('POST', 'token', { code: codigo, code_verifier: `${VERIFICADOR_RFC}x` });
    assert.equal(malo.estado, 400);
    const bueno = await api('POST', 'token', { code: codigo, code_verifier: VERIFICADOR_RFC });
    assert.equal(bueno.estado, 400);
  });

  // The application's caption while it waits says "toca Conectar": the page says whom it signs
  // in and has that button. Loading the page issues no code; pressing the button does.
  test('la página dice a quién inicia sesión y su botón Conectar devuelve a la aplicación', async () => {
    const direccion = new URL('oauth/autorizar', base);
    direccion.search = new URLSearchParams({
      redirect_uri: 'tavorline://auth',
      state: 'E<1>',
      code_challenge: DESAFIO_RFC,
      code_challenge_method: 'S256',
    }).toString();
    const pagina = await fetch(direccion, { redirect: 'manual' });
    assert.equal(pagina.status, 200);
    assert.match(pagina.headers.get('content-type'), /^text\/html/);
    const html = await pagina.text();
    assert.match(html, /<strong>Ana<\/strong>/);
    assert.match(html, /<button type="submit">Conectar<\/button>/);
    assert.match(html, /name="state" value="E&#60;1&#62;"/);

    const { estado, destino } = await autorizar({
      redirect_uri: 'tavorline://auth',
      state: 'E<1>',
      code_challenge: DESAFIO_RFC,
      code_challenge_method: 'S256',
    });
    assert.equal(estado, 302);
    const url = new URL(destino);
    assert.equal(url.searchParams.get('state'), 'E<1>');
    const { cuerpo } = await api('POST', 'token', {
      code: url.searchParams.get('code'),
      code_verifier: VERIFICADOR_RFC,
    });
    assert.equal(cuerpo.usuario.id, ana.id);
  });

  test('el formulario de la página exige lo mismo que su dirección', async () => {
    const enviar = (campos) =>
      fetch(new URL('oauth/autorizar', base), {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams(campos).toString(),
        redirect: 'manual',
      });
    const completos = {
      redirect_uri: 'tavorline://auth',
      state: 'E',
      code_challenge: DESAFIO_RFC,
      code_challenge_method: 'S256',
    };
    assert.equal((await enviar({ ...completos, code_challenge_method: 'plain' })).status, 400);
    assert.equal((await enviar({ ...completos, redirect_uri: 'https://otro.test/' })).status, 400);
    assert.equal((await enviar(completos)).status, 302);
  });

  test('la página de autorización exige S256 y la redirección de la app', async () => {
    const completos = {
      redirect_uri: 'tavorline://auth',
      state: 'E',
      code_challenge: DESAFIO_RFC,
      code_challenge_method: 'S256',
    };
    for (const cambio of [
      { code_challenge_method: 'plain' },
      { redirect_uri: 'https://otro.test/' },
      { state: '' },
      { code_challenge: '' },
    ]) {
      assert.equal((await autorizar({ ...completos, ...cambio })).estado, 400);
    }
  });

  test('en modo de rechazo devuelve access_denied con el mismo estado', async () => {
    await gancho('POST', 'inicio', { rechazar: true });
    const { estado, destino } = await autorizar({
      redirect_uri: 'tavorline://auth',
      state: 'E9',
      code_challenge: DESAFIO_RFC,
      code_challenge_method: 'S256',
    });
    assert.equal(estado, 302);
    assert.equal(destino, 'tavorline://auth?error=access_denied&state=E9');
  });

  test('inicia la sesión del usuario elegido con /prueba/inicio', async () => {
    const beto = await gancho('POST', 'usuarios', { nombre: 'Beto' });
    await gancho('POST', 'inicio', { usuario: beto.id });
    const codigo = await pedirCodigo(VERIFICADOR_RFC);
    const { cuerpo } = await api('POST', 'token', { code: codigo, code_verifier: VERIFICADOR_RFC });
    assert.equal(cuerpo.usuario.id, beto.id);
  });

  test('una persona elige desde el navegador quién inicia sesión, por su nombre', async () => {
    const beto = await gancho('POST', 'usuarios', { nombre: 'Beto' });
    const eleccion = await fetch(new URL('prueba/inicio?nombre=Beto', base));
    assert.equal(eleccion.status, 200);
    assert.match(await eleccion.text(), /entrará como Beto/);
    const codigo = await pedirCodigo(VERIFICADOR_RFC);
    const { cuerpo } = await api('POST', 'token', { code: codigo, code_verifier: VERIFICADOR_RFC });
    assert.equal(cuerpo.usuario.id, beto.id);
    assert.equal((await fetch(new URL('prueba/inicio?nombre=Nadie', base))).status, 404);
  });

  test('el informe de uso se acepta con y sin token', async () => {
    assert.equal((await api('POST', 'app-mac/uso', { identificador: 'x' })).estado, 204);
    assert.equal((await api('POST', 'app-mac/uso', { identificador: 'x' }, ana.token)).estado, 204);
  });

  test('un reporte de problema se guarda tal como llega, con o sin sesión', async () => {
    const cuerpo = Buffer.from([0x2d, 0x2d, 0x00, 0xff, 0x0d, 0x0a]);
    const enviar = (cabeceras) =>
      fetch(new URL('api/v1/problemas', base), {
        method: 'POST',
        headers: { 'Content-Type': 'multipart/form-data; boundary=B', ...cabeceras },
        body: cuerpo,
      });
    assert.equal((await enviar({})).status, 201);
    assert.equal((await enviar({ Authorization: `Bearer ${ana.token}` })).status, 201);
    assert.equal((await enviar({ Authorization: 'Bearer caducado' })).status, 401);
    const guardados = await gancho('GET', 'problemas');
    assert.equal(guardados.length, 2);
    assert.equal(guardados[0].usuario, null);
    assert.equal(guardados[1].usuario, ana.id);
    assert.equal(guardados[0].tipo, 'multipart/form-data; boundary=B');
    assert.deepEqual(Buffer.from(guardados[0].cuerpo, 'base64'), cuerpo);
  });
});
