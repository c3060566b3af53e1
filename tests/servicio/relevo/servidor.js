'use strict';
// The stand-in relay as a program, on loopback only.
//
//   node servidor.js [--puerto N] [--llave K] [--secreto S]
//
// Port 0 (the default) lets the system pick a free port. Key and secret must be the stand-in
// service's, whose signatures the relay checks. When it listens it prints one line to stdout,
// {"puerto": N, "llave": K}, and nothing else ever. It exits on SIGTERM, SIGINT, or when its
// stdin closes, so a test that dies leaves no relay behind.

const { Relevo } = require('./relevo.js');

function leerArgumentos(argumentos) {
  const opciones = { puerto: 0, llave: 'llave-prueba', secreto: 'secreto-prueba' };
  for (let i = 0; i < argumentos.length; i += 2) {
    const valor = argumentos[i + 1];
    if (valor === undefined) throw new Error(`falta el valor de ${argumentos[i]}`);
    switch (argumentos[i]) {
      case '--puerto':
        opciones.puerto = Number(valor);
        break;
      case '--llave':
        opciones.llave = valor;
        break;
      case '--secreto':
        opciones.secreto = valor;
        break;
      default:
        throw new Error(`argumento desconocido: ${argumentos[i]}`);
    }
  }
  if (!Number.isInteger(opciones.puerto) || opciones.puerto < 0 || opciones.puerto > 65535)
    throw new Error('puerto no válido');
  return opciones;
}

async function principal() {
  const { puerto, llave, secreto } = leerArgumentos(process.argv.slice(2));
  const relevo = new Relevo({ llave, secreto });
  const asignado = await relevo.escuchar(puerto);
  let cerrando = false;
  const cerrar = () => {
    if (cerrando) return;
    cerrando = true;
    relevo.detener().then(() => process.exit(0));
  };
  process.on('SIGTERM', cerrar);
  process.on('SIGINT', cerrar);
  process.stdin.on('end', cerrar);
  process.stdin.on('close', cerrar);
  process.stdin.resume();
  process.stdout.write(JSON.stringify({ puerto: asignado, llave }) + '\n');
}

principal().catch((error) => {
  process.stderr.write(`relevo de prueba: ${error.message}\n`);
  process.exit(1);
});
