'use strict';
// The assistant's scheduling routes of a script: its AI state, the consent record, the
// locations' coordinates and the scene estimates. Tests set what each script answers through the
// hook "agenda"; failures and 422 refusals come from the generic "fallos" hook.

const { ErrorServicio } = require('../servicio.js');

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/nexvia.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    // code -> {estado: object, coordenadas: object, estimaciones: object, consentido: bool}
    almacen.agendaIa = new Map();
  });

  const tablas = (almacen, codigo) => {
    if (!almacen.agendaIa.has(codigo))
      almacen.agendaIa.set(codigo, { estado: {}, coordenadas: {}, estimaciones: {}, consentido: false });
    return almacen.agendaIa.get(codigo);
  };
  const delGuion = (ctx) => tablas(ctx.almacen, ctx.guion.codigo);

  servicio.rutaGuion('GET', 'ia', (ctx) => {
    const t = delGuion(ctx);
    return { estado: 200, cuerpo: { ...t.estado, consentido: t.consentido } };
  });

  // Consent is the script's, so only someone who may write to it records it.
  servicio.rutaGuion(
    'POST',
    'ia/consentimiento',
    (ctx) => {
      delGuion(ctx).consentido = true;
      return { estado: 204 };
    },
    { derecho: 'escribir' },
  );

  servicio.rutaGuion('GET', 'agenda/coordenadas', (ctx) => ({
    estado: 200,
    cuerpo: { coordenadas: delGuion(ctx).coordenadas },
  }));

  // Answers the entries of the table for the scenes the body names, and only those.
  servicio.rutaGuion('POST', 'ia/agenda/escenas', (ctx) => {
    const { escenas } = ctx.objeto();
    if (!Array.isArray(escenas)) throw new ErrorServicio(422, 'Faltan las escenas.');
    const tabla = delGuion(ctx).estimaciones;
    const estimaciones = {};
    for (const escena of escenas) {
      if (escena && Object.prototype.hasOwnProperty.call(tabla, escena.id))
        estimaciones[escena.id] = tabla[escena.id];
    }
    return { estado: 200, cuerpo: { estimaciones } };
  });

  // {"codigo", "estado"?, "coordenadas"?, "estimaciones"?, "consentido"?}: what the script's
  // routes answer from now on; a table not given stays as it was.
  servicio.gancho('POST', 'agenda', (ctx) => {
    const datos = ctx.objeto();
    if (typeof datos.codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    const t = tablas(ctx.almacen, datos.codigo);
    for (const clave of ['estado', 'coordenadas', 'estimaciones']) {
      if (datos[clave] !== undefined) t[clave] = datos[clave];
    }
    if (typeof datos.consentido === 'boolean') t.consentido = datos.consentido;
    return { estado: 200, cuerpo: {} };
  });
}

module.exports = { registrar };
