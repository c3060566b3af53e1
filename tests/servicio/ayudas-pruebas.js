'use strict';
// What the stand-in's node suites share: requests to a running stand-in, multipart bodies as
// the client writes them, and a browser at the authorization page.

const assert = require('node:assert/strict');

const LIMITE = 'Tavorline-00000000-0000-0000-0000-000000000000';

// A multipart body: text fields (`campos`, pairs of name and value), then files
// ({campo, nombre, datos}).
function cuerpoMultiparte(campos, archivos, limite = LIMITE) {
  const partes = [];
  for (const [nombre, valor] of campos)
    partes.push(Buffer.from(`--${limite}\r\nContent-Disposition: form-data; name="${nombre}"\r\n\r\n${valor}\r\n`));
  for (const { campo, nombre, datos } of archivos) {
    partes.push(
      Buffer.from(
        `--${limite}\r\nContent-Disposition: form-data; name="${campo}"; filename="${nombre}"\r\n` +
          'Content-Type: application/octet-stream\r\n\r\n',
      ),
      datos,
      Buffer.from('\r\n'),
    );
  }
  partes.push(Buffer.from(`--${limite}--\r\n`));
  return Buffer.concat(partes);
}

// The requests of a suite to the stand-in whose address `base()` gives; it is read at each call,
// since a suite starts its server in `before`.
function peticiones(base) {
  // A test hook below prueba/, which must answer `esperado`; its JSON reply.
  const gancho = async (metodo, ruta, cuerpo, esperado = 200) => {
    const respuesta = await fetch(new URL(`prueba/${ruta}`, base()), {
      method: metodo,
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    assert.equal(respuesta.status, esperado, `gancho ${ruta}`);
    return respuesta.json();
  };
  // {estado, tipo, bytes, cuerpo} of one request of `usuario` (none: anonymous); `cuerpo` is
  // parsed when the reply is JSON.
  const pedir = async (usuario, metodo, ruta, { json, bytes, cabeceras = {} } = {}) => {
    const headers = { ...cabeceras };
    if (usuario) headers.authorization = `Bearer ${usuario.token}`;
    if (json !== undefined) headers['content-type'] = 'application/json';
    const respuesta = await fetch(new URL(ruta, base()), {
      method: metodo,
      headers,
      body: json !== undefined ? JSON.stringify(json) : bytes,
    });
    const recibidos = Buffer.from(await respuesta.arrayBuffer());
    const tipo = respuesta.headers.get('content-type') ?? '';
    return {
      estado: respuesta.status,
      tipo,
      bytes: recibidos,
      cuerpo: tipo.startsWith('application/json') ? JSON.parse(recibidos.toString('utf8')) : undefined,
    };
  };
  // The same below api/v1/.
  const api = (usuario, metodo, ruta, opciones) => pedir(usuario, metodo, `api/v1/${ruta}`, opciones);
  return { gancho, pedir, api };
}

// A browser at the stand-in's authorization page for the request `elementos` (its query fields):
// it loads the page and, when it is one (a refusal sends the browser back at once), presses its
// "Conectar" button, which posts the page's form. {estado, destino}: the status and the
// "Location" of the last answer.
async function autorizar(base, elementos) {
  const direccion = new URL('oauth/autorizar', base);
  for (const [nombre, valor] of Object.entries(elementos)) direccion.searchParams.set(nombre, valor);
  const pagina = await fetch(direccion, { redirect: 'manual' });
  if (pagina.status !== 200) return { estado: pagina.status, destino: pagina.headers.get('location') };
  const html = await pagina.text();
  const formulario = /<form method="post" action="([^"]*)">([\s\S]*?)<\/form>/.exec(html);
  assert.ok(formulario, 'la página de autorización no tiene formulario');
  assert.match(formulario[2], /<button type="submit">Conectar<\/button>/);
  const campos = new URLSearchParams();
  const ocultos = formulario[2].matchAll(/<input type="hidden" name="([^"]*)" value="([^"]*)">/g);
  for (const [, nombre, valor] of ocultos)
    campos.append(nombre, valor.replace(/&#(\d+);/g, (_, codigo) => String.fromCharCode(Number(codigo))));
  const respuesta = await fetch(new URL(formulario[1], direccion), {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: campos.toString(),
    redirect: 'manual',
  });
  return { estado: respuesta.status, destino: respuesta.headers.get('location') };
}

module.exports = { LIMITE, cuerpoMultiparte, peticiones, autorizar };
