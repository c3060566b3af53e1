'use strict';
// The stand-in of the Tavorline service for the tests, on loopback only.
//
//   node servidor.js [--puerto N] [--llave K] [--secreto S] [--usuario NOMBRE]... [--relevo PUERTO]
//                    [--demo-ia]
//
// --usuario creates a person the authorization page signs in (the first one given, until the hook
// "inicio" chooses another), so that the application can be tried against this stand-in by hand;
// --relevo tells it where the stand-in relay (relevo/servidor.js, same key and secret) listens on
// loopback; --demo-ia makes the AI jobs and the consultant answer with a small demonstration,
// plainly labelled as such, where a test would script their answers (docs/servicio-ia.md).
//
// Port 0 (the default) lets the system pick a free port. When the server listens it prints one
// line to stdout, {"puerto": N, "base": "http://127.0.0.1:N/", "llave": K}, and nothing else
// ever: no token, code or body is printed. It exits on SIGTERM, SIGINT, or when its stdin
// closes, so a test that dies leaves no server behind.

const http = require('node:http');
const { Servicio } = require('./servicio.js');

function leerArgumentos(argumentos) {
  const opciones = {
    puerto: 0,
    llave: 'llave-prueba',
    secreto: 'secreto-prueba',
    usuarios: [],
    relevo: null,
    demoIa: false,
  };
  for (let i = 0; i < argumentos.length; i++) {
    const valor = argumentos[i + 1];
    switch (argumentos[i]) {
      case '--puerto':
        opciones.puerto = Number(valor);
        i++;
        break;
      case '--llave':
        opciones.llave = valor;
        i++;
        break;
      case '--secreto':
        opciones.secreto = valor;
        i++;
        break;
      case '--usuario':
        if (!valor) throw new Error('falta el nombre de --usuario');
        opciones.usuarios.push(valor);
        i++;
        break;
      case '--demo-ia':
        opciones.demoIa = true;
        break;
      case '--relevo':
        opciones.relevo = Number(valor);
        if (!Number.isInteger(opciones.relevo) || opciones.relevo <= 0 || opciones.relevo > 65535)
          throw new Error('puerto del relevo no válido');
        i++;
        break;
      default:
        throw new Error(`argumento desconocido: ${argumentos[i]}`);
    }
  }
  if (!Number.isInteger(opciones.puerto) || opciones.puerto < 0 || opciones.puerto > 65535)
    throw new Error('puerto no válido');
  return opciones;
}

// Starts a server; resolves with {servidor, servicio, puerto, base} once it listens.
function iniciar({ puerto = 0, llave, secreto, demoIa = false } = {}) {
  const servicio = new Servicio({ llave, secreto, demoIa });
  const servidor = http.createServer((req, res) => servicio.atender(req, res));
  // Large bodies go through the piece upload; the plain limit only guards against mistakes.
  servidor.maxHeaderSize = 64 * 1024;
  return new Promise((resolver, rechazar) => {
    servidor.once('error', rechazar);
    servidor.listen(puerto, '127.0.0.1', () => {
      const asignado = servidor.address().port;
      servicio.base = `http://127.0.0.1:${asignado}/`;
      resolver({ servidor, servicio, puerto: asignado, base: servicio.base });
    });
  });
}

function detener(servidor) {
  return new Promise((resolver) => {
    servidor.close(() => resolver());
    servidor.closeAllConnections();
  });
}

async function principal() {
  const opciones = leerArgumentos(process.argv.slice(2));
  const { servidor, servicio, puerto, base } = await iniciar(opciones);
  let cerrando = false;
  const cerrar = () => {
    if (cerrando) return;
    cerrando = true;
    detener(servidor).then(() => process.exit(0));
  };
  process.on('SIGTERM', cerrar);
  process.on('SIGINT', cerrar);
  process.stdin.on('end', cerrar);
  process.stdin.on('close', cerrar);
  process.stdin.resume();
  // Through the stand-in's own test hooks, as a test would set them up.
  const gancho = async (ruta, cuerpo) => {
    const respuesta = await fetch(new URL(`prueba/${ruta}`, base), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(cuerpo),
    });
    if (!respuesta.ok) throw new Error(`/prueba/${ruta}: ${respuesta.status}`);
  };
  for (const nombre of opciones.usuarios) await gancho('usuarios', { nombre });
  if (opciones.relevo) await gancho('tiempo-real', { puerto: opciones.relevo });
  process.stdout.write(JSON.stringify({ puerto, base, llave: servicio.llave }) + '\n');
}

if (require.main === module) {
  principal().catch((error) => {
    process.stderr.write(`servicio de prueba: ${error.message}\n`);
    process.exit(1);
  });
}

module.exports = { iniciar, detener };
