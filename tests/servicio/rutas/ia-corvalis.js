'use strict';
// The AI consultant's routes of a script (docs/servicio-corvalis.md): one reply record per script
// and user, answered whole by GET guiones/{c}/corvalis, with the user's consent joined from the
// assistant's store (rutas/nexvia.js). Tests write the records through the hook "corvalis";
// failures and delays come from the generic "fallos" hook. Script routes go through
// `servicio.rutaGuion` (rutas/guiones.js).

const { ErrorServicio } = require('../servicio.js');
const { noExiste } = require('../guiones-almacen.js');

function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor);
}

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/ia-corvalis.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    // code -> Map(user id -> record)
    almacen.corvalis = new Map();
  });

  const registrosDe = (almacen, codigo) => {
    if (!almacen.corvalis.has(codigo)) almacen.corvalis.set(codigo, new Map());
    return almacen.corvalis.get(codigo);
  };
  // The record of a user, made empty the first time it is asked for.
  const registroDe = (almacen, codigo, usuario) => {
    const registros = registrosDe(almacen, codigo);
    if (!registros.has(usuario)) registros.set(usuario, { mensajes: [], memorias: [] });
    return registros.get(usuario);
  };
  // Consent belongs to the script and is recorded by the assistant's route; only its store is
  // read here.
  const consentidoEnAsistente = (almacen, codigo) => almacen.agendaIa?.get(codigo)?.consentido === true;

  // Readers too: everyone who may see the script talks with the consultant about it. A record
  // that a test gave its own "consentido" keeps it until the assistant records consent.
  servicio.rutaGuion('GET', 'corvalis', (ctx) => {
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const cuerpo = { ...registro };
    if (consentidoEnAsistente(ctx.almacen, ctx.guion.codigo)) cuerpo.consentido = true;
    else if (!('consentido' in registro)) cuerpo.consentido = false;
    return { estado: 200, cuerpo };
  });

  // The diagnosis' notes are in the script now: its record says so from the next load.
  servicio.rutaGuion(
    'POST',
    'corvalis/diagnosticos/:id/notas-creadas',
    (ctx) => {
      const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
      const diagnostico = registro.diagnostico;
      if (!esObjeto(diagnostico) || String(diagnostico.id) !== ctx.parametros.id) throw noExiste();
      diagnostico.notasCreadas = true;
      return { estado: 200, cuerpo: {} };
    },
    { derecho: 'escribir' },
  );

  // The writer's vote on a finding of the diagnosis: {"hallazgo": its id, "voto": 1, -1 or 0}.
  // It replaces the vote of every stored finding with that id. Readers vote on their own record.
  servicio.rutaGuion('POST', 'corvalis/diagnosticos/:id/votos', (ctx) => {
    const { hallazgo, voto } = ctx.objeto();
    if (typeof hallazgo !== 'string') throw new ErrorServicio(422, 'Falta el hallazgo.');
    if (![1, -1, 0].includes(voto)) throw new ErrorServicio(422, 'Voto no válido.');
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const diagnostico = registro.diagnostico;
    if (!esObjeto(diagnostico) || String(diagnostico.id) !== ctx.parametros.id) throw noExiste();
    const hallazgos = esObjeto(diagnostico.resultado) ? diagnostico.resultado.hallazgos : null;
    for (const uno of Array.isArray(hallazgos) ? hallazgos : []) {
      if (esObjeto(uno) && uno.id === hallazgo) uno.voto = voto;
    }
    return { estado: 200, cuerpo: {} };
  });

  // A proposal of a message was dealt with: {"clave"} is appended to the message's
  // "datos"."resueltas", as many times as it is sent.
  servicio.rutaGuion('POST', 'corvalis/mensajes/:id/propuesta-resuelta', (ctx) => {
    const { clave } = ctx.objeto();
    if (typeof clave !== 'string') throw new ErrorServicio(422, 'Falta la clave.');
    const registro = registroDe(ctx.almacen, ctx.guion.codigo, ctx.usuario.id);
    const mensajes = Array.isArray(registro.mensajes) ? registro.mensajes : [];
    const mensaje = mensajes.find((uno) => esObjeto(uno) && String(uno.id) === ctx.parametros.id);
    if (!mensaje) throw noExiste();
    if (!esObjeto(mensaje.datos)) mensaje.datos = {};
    if (!Array.isArray(mensaje.datos.resueltas)) mensaje.datos.resueltas = [];
    mensaje.datos.resueltas.push(clave);
    return { estado: 200, cuerpo: {} };
  });

  // {"codigo", "usuario"? (the script's owner when missing), "registro"}: merges the record's
  // top-level keys into what that user's GET answers; a null value removes its key. Answers the
  // record as it is now.
  servicio.gancho('POST', 'corvalis', (ctx) => {
    const { codigo, usuario, registro } = ctx.objeto();
    if (typeof codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    if (!esObjeto(registro)) throw new ErrorServicio(422, 'Falta el registro.');
    const guion = ctx.almacen.guiones.get(codigo);
    if (!guion) throw noExiste();
    const quien = usuario === undefined ? guion.dueno : usuario;
    if (!Number.isInteger(quien)) throw new ErrorServicio(422, 'Usuario no válido.');
    const actual = registroDe(ctx.almacen, codigo, quien);
    for (const [clave, valor] of Object.entries(registro)) {
      if (valor === null) delete actual[clave];
      else actual[clave] = valor;
    }
    return { estado: 200, cuerpo: actual };
  });
}

module.exports = { registrar };
