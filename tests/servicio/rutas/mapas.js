'use strict';
// The map services the application talks to besides the API, stood in at the root: a
// Nominatim-compatible geocoder ("geo/search", "geo/reverse") and a tile server
// ("teselas/:z/:x/:archivo", one plain PNG for every tile). Neither needs a token, as the real
// ones do not.
//
// Hook: POST /prueba/mapas {"buscar"?, "inverso"?}: the JSON a search and a reverse lookup
// answer from then on (any JSON, so a test can answer something malformed); a key left out keeps
// its answer. Defaults: [] and {"error": "Unable to geocode"}.

// A 1 × 1 grey PNG.
const TESELA = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNoAAAAggCBd81ytgAAAABJRU5ErkJggg==',
  'base64',
);

function registrar(servicio) {
  servicio.alReiniciar((almacen) => {
    almacen.mapas = { buscar: [], inverso: { error: 'Unable to geocode' } };
  });

  const opciones = { raiz: true, sinToken: true };
  servicio.ruta('GET', 'geo/search', (ctx) => ({ estado: 200, cuerpo: ctx.almacen.mapas.buscar }), opciones);
  servicio.ruta('GET', 'geo/reverse', (ctx) => ({ estado: 200, cuerpo: ctx.almacen.mapas.inverso }), opciones);
  servicio.ruta(
    'GET',
    'teselas/:z/:x/:archivo',
    () => ({ estado: 200, cuerpo: TESELA, cabeceras: { 'Content-Type': 'image/png' } }),
    opciones,
  );

  servicio.gancho('POST', 'mapas', (ctx) => {
    const datos = ctx.objeto();
    for (const clave of ['buscar', 'inverso']) if (clave in datos) ctx.almacen.mapas[clave] = datos[clave];
    return { estado: 200, cuerpo: ctx.almacen.mapas };
  });
}

module.exports = { registrar };
