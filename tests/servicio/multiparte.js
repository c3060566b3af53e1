'use strict';
// Reading of multipart/form-data bodies, strictly: the client writes them byte for byte, so a
// body that strays from the layout is refused rather than guessed at.

const { ErrorServicio } = require('./servicio.js');

const CRLF = Buffer.from('\r\n');

function noValido() {
  return new ErrorServicio(400, 'Cuerpo multiparte no válido.');
}

// The boundary named by a "Content-Type" header, or null.
function limiteDe(tipo) {
  const m = /^multipart\/form-data;\s*boundary=(?:"([^"]+)"|([^;\s]+))\s*$/i.exec(tipo ?? '');
  return m ? m[1] ?? m[2] : null;
}

// {name, filename?} of a "Content-Disposition: form-data; name="…"; filename="…"" line.
function disposicion(linea) {
  const m = /^Content-Disposition: form-data; name="([^"]*)"(?:; filename="([^"]*)")?$/i.exec(linea);
  if (!m) throw noValido();
  return { nombre: m[1], archivo: m[2] };
}

// The parts of the body in order: {nombre, archivo?, tipo?, datos: Buffer}. Text fields have
// no `archivo`.
function leer(cabeceras, cuerpo) {
  const limite = limiteDe(cabeceras['content-type']);
  if (!limite) throw noValido();
  const separador = Buffer.from(`--${limite}`);
  const entrePartes = Buffer.concat([CRLF, separador]);
  if (cuerpo.indexOf(separador) !== 0) throw noValido();

  const partes = [];
  let posicion = separador.length;
  for (;;) {
    const marca = cuerpo.subarray(posicion, posicion + 2).toString('latin1');
    if (marca === '--') {
      // Exactly one line end after the closing boundary, and nothing more.
      if (!cuerpo.subarray(posicion + 2).equals(CRLF)) throw noValido();
      return partes;
    }
    if (marca !== '\r\n') throw noValido();
    const inicioCabeceras = posicion + 2;
    const finCabeceras = cuerpo.indexOf('\r\n\r\n', inicioCabeceras, 'latin1');
    if (finCabeceras < 0) throw noValido();
    const lineas = cuerpo.subarray(inicioCabeceras, finCabeceras).toString('utf8').split('\r\n');
    const parte = disposicion(lineas[0]);
    for (const linea of lineas.slice(1)) {
      const m = /^Content-Type: (.+)$/i.exec(linea);
      if (!m) throw noValido();
      parte.tipo = m[1];
    }
    const inicioDatos = finCabeceras + 4;
    const finDatos = cuerpo.indexOf(entrePartes, inicioDatos);
    if (finDatos < 0) throw noValido();
    parte.datos = Buffer.from(cuerpo.subarray(inicioDatos, finDatos));
    partes.push(parte);
    posicion = finDatos + entrePartes.length;
  }
}

// The first file part of that name; 422 "Falta el archivo." when there is none.
function archivo(partes, nombre) {
  const parte = partes.find((p) => p.nombre === nombre && p.archivo !== undefined);
  if (!parte) throw new ErrorServicio(422, 'Falta el archivo.');
  return parte;
}

function campo(partes, nombre) {
  const parte = partes.find((p) => p.nombre === nombre && p.archivo === undefined);
  return parte ? parte.datos.toString('utf8') : undefined;
}

module.exports = { leer, archivo, campo, limiteDe };
