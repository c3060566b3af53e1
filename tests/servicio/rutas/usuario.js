'use strict';
// The user's own data: narrative structures, writing activity, preferences, the personal
// dictionary, and the words accepted in one script.

const { ErrorServicio } = require('../servicio.js');

const noExiste = () => new ErrorServicio(404, 'No existe.');
const invalido = (mensaje) => new ErrorServicio(422, mensaje);
const MAXIMO_ENTRADAS = 50;

function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor);
}

function esListaDeTextos(valor) {
  return Array.isArray(valor) && valor.every((p) => typeof p === 'string');
}

// Per-user values of one kind, created on first use.
function delUsuario(mapa, usuario, inicial) {
  if (!mapa.has(usuario.id)) mapa.set(usuario.id, inicial());
  return mapa.get(usuario.id);
}

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/usuario.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    // The templates as JSON text, so that their keys keep the order a test gives them.
    almacen.plantillas = '{}';
    almacen.estructuras = new Map(); // user id -> [{id, nombre, puntos, carriles?}]
    almacen.siguienteEstructura = 1;
    almacen.escrituraHoy = new Map(); // user id -> reply of escritura/hoy
    almacen.actividad = new Map(); // user id -> [{id, entradas}]
    almacen.preferencias = new Map(); // user id -> object
    almacen.diccionarios = new Map(); // user id -> [words]
  });

  registrarEstructuras(servicio);
  registrarEscritura(servicio);
  registrarPreferencias(servicio);
  registrarDiccionario(servicio);
}

function registrarEstructuras(servicio) {
  const biblioteca = (ctx) => delUsuario(ctx.almacen.estructuras, ctx.usuario, () => []);
  const leerEstructura = (ctx) => {
    const { nombre, puntos, carriles } = ctx.objeto();
    if (typeof nombre !== 'string' || !Array.isArray(puntos))
      throw invalido('Faltan "nombre" o "puntos".');
    if (carriles !== undefined && !Array.isArray(carriles))
      throw invalido('"carriles" no es una lista.');
    const estructura = { nombre, puntos };
    if (carriles !== undefined) estructura.carriles = carriles;
    return estructura;
  };

  servicio.ruta('GET', 'estructuras-narrativas', (ctx) => ({
    estado: 200,
    cuerpo: `{"plantillas":${ctx.almacen.plantillas},"biblioteca":${JSON.stringify(biblioteca(ctx))}}`,
    cabeceras: { 'Content-Type': 'application/json; charset=utf-8' },
  }));

  servicio.ruta('POST', 'estructuras-narrativas', (ctx) => {
    const estructura = { id: `e${ctx.almacen.siguienteEstructura++}`, ...leerEstructura(ctx) };
    biblioteca(ctx).push(estructura);
    return { estado: 200, cuerpo: { id: estructura.id, biblioteca: biblioteca(ctx) } };
  });

  servicio.ruta('PUT', 'estructuras-narrativas/:id', (ctx) => {
    const lista = biblioteca(ctx);
    const indice = lista.findIndex((e) => e.id === ctx.parametros.id);
    if (indice < 0) throw noExiste();
    lista[indice] = { id: ctx.parametros.id, ...leerEstructura(ctx) };
    return { estado: 200, cuerpo: { id: ctx.parametros.id, biblioteca: lista } };
  });

  servicio.ruta('DELETE', 'estructuras-narrativas/:id', (ctx) => {
    const lista = biblioteca(ctx);
    const indice = lista.findIndex((e) => e.id === ctx.parametros.id);
    if (indice < 0) throw noExiste();
    lista.splice(indice, 1);
    return { estado: 200, cuerpo: { biblioteca: lista } };
  });

  // {"plantillas": JSON text of an object}: served as written, keys in their order.
  servicio.gancho('POST', 'estructuras', (ctx) => {
    const { plantillas } = ctx.objeto();
    let valor;
    try {
      valor = JSON.parse(plantillas);
    } catch {
      throw invalido('"plantillas" no es un texto JSON.');
    }
    if (!esObjeto(valor)) throw invalido('"plantillas" no es un objeto.');
    ctx.almacen.plantillas = plantillas;
    return { estado: 200, cuerpo: {} };
  });
}

function registrarEscritura(servicio) {
  servicio.ruta('GET', 'escritura/hoy', (ctx) => ({
    estado: 200,
    cuerpo: ctx.almacen.escrituraHoy.get(ctx.usuario.id) ?? { activa: false },
  }));

  // A batch id seen before is taken again without being stored twice: the client retries a
  // batch whose answer it never got.
  servicio.ruta('POST', 'escritura/actividad', (ctx) => {
    const { id, entradas } = ctx.objeto();
    if (typeof id !== 'string' || id === '') throw invalido('Falta el identificador del lote.');
    if (!Array.isArray(entradas) || entradas.length > MAXIMO_ENTRADAS || !entradas.every(esObjeto))
      throw invalido('Entradas de actividad no válidas.');
    const lotes = delUsuario(ctx.almacen.actividad, ctx.usuario, () => []);
    if (!lotes.some((l) => l.id === id)) lotes.push({ id, entradas });
    return { estado: 204 };
  });

  // {"usuario", "hoy": the reply of escritura/hoy}
  servicio.gancho('POST', 'escritura/hoy', (ctx) => {
    const { usuario, hoy } = ctx.objeto();
    if (!ctx.almacen.usuarios.has(usuario) || !esObjeto(hoy)) throw invalido('Datos no válidos.');
    ctx.almacen.escrituraHoy.set(usuario, hoy);
    return { estado: 200, cuerpo: {} };
  });

  // The batches a user sent: [{id, entradas}]
  servicio.gancho('GET', 'escritura/actividad/:usuario', (ctx) => ({
    estado: 200,
    cuerpo: ctx.almacen.actividad.get(Number(ctx.parametros.usuario)) ?? [],
  }));
}

function registrarPreferencias(servicio) {
  const preferencias = (ctx) => delUsuario(ctx.almacen.preferencias, ctx.usuario, () => ({}));

  servicio.ruta('GET', 'yo/preferencias', (ctx) => ({ estado: 200, cuerpo: preferencias(ctx) }));

  // Each top-level key replaces the stored one.
  servicio.ruta('PATCH', 'yo/preferencias', (ctx) => {
    Object.assign(preferencias(ctx), ctx.objeto());
    return { estado: 204 };
  });
}

function registrarDiccionario(servicio) {
  const palabras = (ctx) => delUsuario(ctx.almacen.diccionarios, ctx.usuario, () => []);
  const palabra = (ctx) => {
    const { palabra: texto } = ctx.objeto();
    if (typeof texto !== 'string' || texto === '') throw invalido('Falta la palabra.');
    return texto;
  };

  servicio.ruta('GET', 'yo/diccionario', (ctx) => ({
    estado: 200,
    cuerpo: { palabras: palabras(ctx) },
  }));

  servicio.ruta('POST', 'yo/diccionario', (ctx) => {
    palabras(ctx).push(palabra(ctx));
    return { estado: 200, cuerpo: { palabras: palabras(ctx) } };
  });

  servicio.ruta('DELETE', 'yo/diccionario', (ctx) => {
    const quitar = palabra(ctx);
    const restantes = palabras(ctx).filter((p) => p !== quitar);
    ctx.almacen.diccionarios.set(ctx.usuario.id, restantes);
    return { estado: 200, cuerpo: { palabras: restantes } };
  });

  // {"palabras": [...]} joins the script's accepted words; everyone on the script hears of it.
  servicio.rutaGuion(
    'POST',
    'ortografia/palabras',
    (ctx) => {
      const { palabras: nuevas } = ctx.objeto();
      if (!esListaDeTextos(nuevas)) throw invalido('"palabras" no es una lista de textos.');
      const guion = ctx.guion;
      guion.palabrasAceptadas ??= [];
      for (const nueva of nuevas) {
        if (!guion.palabrasAceptadas.includes(nueva)) guion.palabrasAceptadas.push(nueva);
      }
      servicio.guiones.avisar(ctx, guion, 'ortografia', { palabras: nuevas });
      return { estado: 200, cuerpo: { palabras: guion.palabrasAceptadas } };
    },
    { derecho: 'comentar' },
  );
}

module.exports = { registrar };
