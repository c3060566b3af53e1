'use strict';
// What the stand-in's node suites share: requests to a running stand-in and multipart bodies as
// the client writes them.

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

module.exports = { LIMITE, cuerpoMultiparte, peticiones };
