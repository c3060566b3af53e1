'use strict';
// The user's report row layouts, one per report type ("yo/disenos-reporte/<tipo>"). The service
// keeps whatever JSON object it is given and hands it back as it came.

const { ErrorServicio } = require('../servicio.js');

function registrar(servicio) {
  servicio.alReiniciar((almacen) => {
    almacen.disenosReporte = new Map(); // user id -> Map(tipo -> JSON text)
  });

  const delUsuario = (ctx) => {
    const mapa = ctx.almacen.disenosReporte;
    if (!mapa.has(ctx.usuario.id)) mapa.set(ctx.usuario.id, new Map());
    return mapa.get(ctx.usuario.id);
  };
  const json = (texto) => ({
    estado: 200,
    cuerpo: texto,
    cabeceras: { 'Content-Type': 'application/json; charset=utf-8' },
  });

  servicio.ruta('GET', 'yo/disenos-reporte/:tipo', (ctx) => {
    const guardado = delUsuario(ctx).get(ctx.parametros.tipo);
    if (guardado === undefined) throw new ErrorServicio(404, 'No hay diseño guardado.');
    return json(guardado);
  });

  servicio.ruta('PUT', 'yo/disenos-reporte/:tipo', (ctx) => {
    const texto = JSON.stringify(ctx.objeto());
    delUsuario(ctx).set(ctx.parametros.tipo, texto);
    return json(texto);
  });

  servicio.ruta('DELETE', 'yo/disenos-reporte/:tipo', (ctx) => {
    delUsuario(ctx).delete(ctx.parametros.tipo);
    return { estado: 204 };
  });

  // {"usuario", "tipo", "diseno": object}: a layout saved from another computer.
  servicio.gancho('POST', 'disenos-reporte', (ctx) => {
    const { usuario, tipo, diseno } = ctx.objeto();
    if (!ctx.almacen.usuarios.has(usuario) || typeof tipo !== 'string' || typeof diseno !== 'object')
      throw new ErrorServicio(422, 'Datos no válidos.');
    const mapa = ctx.almacen.disenosReporte;
    if (!mapa.has(usuario)) mapa.set(usuario, new Map());
    mapa.get(usuario).set(tipo, JSON.stringify(diseno));
    return { estado: 200, cuerpo: {} };
  });

  // The layouts a user holds: {tipo: object}.
  servicio.gancho('GET', 'disenos-reporte/:usuario', (ctx) => {
    const propios = ctx.almacen.disenosReporte.get(Number(ctx.parametros.usuario)) ?? new Map();
    const cuerpo = {};
    for (const [tipo, texto] of propios) cuerpo[tipo] = JSON.parse(texto);
    return { estado: 200, cuerpo };
  });
}

module.exports = { registrar };
