'use strict';
// Earlier revisions of a script, revision mode and its base, the scripts made from a revision,
// and the per-script configuration. Revision data comes from the hook
// POST /prueba/guiones/{c}/revisiones.

const { ErrorServicio } = require('../servicio.js');
const { DERECHOS, sinPermiso } = require('../guiones-almacen.js');

const noExiste = () => new ErrorServicio(404, 'No existe.');
const invalido = (mensaje) => new ErrorServicio(422, mensaje);

// The per-script settings that belong to each user's own use of the script: kept apart for each
// user, so one member's value never reaches another.
const CLAVES_PERSONALES = [
  'autoguardado_activo',
  'formato_exportacion_reportes',
  'notas_visibles',
  'desglose_subrayado_activo',
  'ortografia_subrayado_activo',
];

function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor);
}

function revisionesDe(guion) {
  guion.revisiones ??= { lista: [], contenidos: {}, nuevaEnModo: false };
  return guion.revisiones;
}

// One operation of "base-revision" on the base: "poner" replaces or appends an entry by id,
// "quitar" removes the ids given.
function aplicarOperacion(base, operacion) {
  if (!esObjeto(operacion)) throw invalido('Operación no válida.');
  if (operacion.op === 'poner') {
    const { id, tipo, texto } = operacion;
    if (typeof id !== 'string' || typeof tipo !== 'string' || typeof texto !== 'string')
      throw invalido('Operación "poner" no válida.');
    const entrada = { id, tipo, texto };
    const indice = base.findIndex((e) => e.id === id);
    if (indice < 0) base.push(entrada);
    else base[indice] = entrada;
    return base;
  }
  if (operacion.op === 'quitar') {
    if (!Array.isArray(operacion.ids)) throw invalido('Operación "quitar" no válida.');
    return base.filter((e) => !operacion.ids.includes(e.id));
  }
  throw invalido('Operación no válida.');
}

// The script as it stands, as a revision base: one entry {id, tipo, texto} per line of the content
// the client last saved (it saves before it changes the mode), so the lines typed from then on
// differ from the base and carry their marks.
function fotoDelGuion(guion) {
  const contenido = Array.isArray(guion.contenido) ? guion.contenido : [];
  return contenido
    .filter((e) => esObjeto(e) && typeof e.id === 'string')
    .map((e) => ({
      id: e.id,
      tipo: typeof e.tipo === 'string' ? e.tipo : '',
      texto: typeof e.texto === 'string' ? e.texto : '',
    }));
}

// Whether turning the mode on with this colour starts a set rather than going on with the
// script's own: no set yet, or another colour than the current one.
function empiezaSerie(registro, color) {
  const actual = registro.colorRevision;
  if (typeof actual !== 'string') return true;
  return color !== undefined && color !== actual;
}

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/revisiones.js necesita que rutas/guiones.js se cargue antes');
  const guiones = servicio.guiones;
  const rutaGuion = servicio.rutaGuion;
  const escribir = { derecho: 'escribir' };

  // A new script owned by the caller, with the source's details and the given content.
  const guionNuevo = (ctx, contenido) =>
    guiones.crear({
      dueno: ctx.usuario.id,
      registro: structuredClone(ctx.guion.registro),
      contenido: structuredClone(contenido ?? ctx.guion.contenido),
      catalogo: structuredClone(ctx.guion.catalogo),
    });
  const revisionConocida = (ctx) => {
    const datos = revisionesDe(ctx.guion);
    const id = ctx.parametros.r;
    const enLista = datos.lista.some((r) => r && r.id === id);
    if (!enLista && !(id in datos.contenidos)) throw noExiste();
    return datos.contenidos[id];
  };

  rutaGuion('GET', 'revisiones', (ctx) => ({
    estado: 200,
    cuerpo: { revisiones: revisionesDe(ctx.guion).lista },
  }));

  rutaGuion('GET', 'revisiones/:r/contenido', (ctx) => {
    const contenido = revisionesDe(ctx.guion).contenidos[ctx.parametros.r];
    if (contenido === undefined) throw noExiste();
    return { estado: 200, cuerpo: { contenido } };
  });

  rutaGuion(
    'PATCH',
    'modo-revision',
    (ctx) => {
      const { activo, color } = ctx.objeto();
      if (typeof activo !== 'boolean') throw invalido('"activo" no es un booleano.');
      if (color !== undefined && typeof color !== 'string') throw invalido('"color" no es un texto.');
      const registro = ctx.guion.registro;
      const nuevaSerie = activo && empiezaSerie(registro, color);
      if (activo && revisionesDe(ctx.guion).nuevaEnModo) {
        // The copy is where the set is worked: it starts in it, its base the script as it stands.
        const copia = guionNuevo(ctx);
        copia.registro.colorRevision = color ?? registro.colorRevision ?? null;
        copia.registro.revisionPausada = false;
        copia.registro.baseRevision = fotoDelGuion(ctx.guion);
        guiones.avisar(ctx, ctx.guion, 'revision-nueva', {
          url: `${servicio.base}pro/dravelin/${copia.codigo}`,
          autorNombre: ctx.usuario.nombre,
        });
        return { estado: 200, cuerpo: { nueva: copia.codigo } };
      }
      if (color !== undefined) registro.colorRevision = color;
      registro.revisionPausada = !activo;
      // A new set compares against the script as it stands; going on with a set keeps its base.
      if (nuevaSerie) registro.baseRevision = fotoDelGuion(ctx.guion);
      registro.baseRevision ??= fotoDelGuion(ctx.guion);
      return {
        estado: 200,
        cuerpo: {
          colorRevision: registro.colorRevision ?? null,
          revisionPausada: registro.revisionPausada,
          baseRevision: registro.baseRevision,
        },
      };
    },
    escribir,
  );

  rutaGuion(
    'POST',
    'base-revision',
    (ctx) => {
      const { operaciones } = ctx.objeto();
      if (!Array.isArray(operaciones)) throw invalido('"operaciones" no es una lista.');
      const registro = ctx.guion.registro;
      // All or nothing: a bad operation leaves the base as it was.
      const base = operaciones.reduce(aplicarOperacion, structuredClone(registro.baseRevision ?? []));
      registro.baseRevision = base;
      return { estado: 200, cuerpo: { baseRevision: base } };
    },
    escribir,
  );

  rutaGuion(
    'POST',
    'revisiones/:r/restaurar',
    (ctx) => ({ estado: 200, cuerpo: { id: guionNuevo(ctx, revisionConocida(ctx)).codigo } }),
    escribir,
  );
  rutaGuion('POST', 'revisiones/:r/copia', (ctx) => ({
    estado: 200,
    cuerpo: { id: guionNuevo(ctx, revisionConocida(ctx)).codigo },
  }));
  rutaGuion(
    'POST',
    'restaurar-bloqueada',
    (ctx) => ({ estado: 200, cuerpo: { id: guionNuevo(ctx).codigo } }),
    escribir,
  );

  // Each key of "cambios" replaces the stored value and null removes it; "base" is what the
  // client held before its change, which the stand-in does not merge against. A user who may
  // not write still changes the personal keys, and nothing else; the forensic mark is the
  // owner's alone. Personal keys are stored for the user who sends them, and the answer is the
  // shared settings with that user's own values over them.
  rutaGuion(
    'PATCH',
    'configuracion',
    (ctx) => {
      const { cambios, base } = ctx.objeto();
      if (!esObjeto(cambios)) throw invalido('"cambios" no es un objeto.');
      if (base !== undefined && !esObjeto(base)) throw invalido('"base" no es un objeto.');
      const claves = Object.keys(cambios);
      if (!DERECHOS.escribir(ctx.rol) && claves.some((clave) => !CLAVES_PERSONALES.includes(clave)))
        throw sinPermiso();
      if (claves.includes('marca_forense') && !DERECHOS.propietario(ctx.rol)) throw sinPermiso();
      const registro = ctx.guion.registro;
      const configuracion = esObjeto(registro.configuracion) ? registro.configuracion : {};
      const propias = guiones.personales(ctx.guion, ctx.usuario.id);
      for (const [clave, valor] of Object.entries(cambios)) {
        const destino = CLAVES_PERSONALES.includes(clave) ? propias : configuracion;
        if (valor === null) delete destino[clave];
        else destino[clave] = valor;
      }
      registro.configuracion = configuracion;
      guiones.avisar(ctx, ctx.guion, 'configuracion', {});
      return {
        estado: 200,
        cuerpo: { configuracion: guiones.configuracionDe(ctx.guion, ctx.usuario.id) },
      };
    },
  );

  // {"revisiones": [...], "contenidos"?: {id: contenido}, "nuevaEnModo"?: bool}
  servicio.gancho('POST', /^guiones\/(?<c>.+)\/revisiones$/, (ctx) => {
    const guion = ctx.almacen.guiones.get(ctx.parametros.c);
    if (!guion) throw noExiste();
    const { revisiones, contenidos = {}, nuevaEnModo = false } = ctx.objeto();
    if (!Array.isArray(revisiones) || !esObjeto(contenidos))
      throw invalido('Datos de revisiones no válidos.');
    guion.revisiones = { lista: revisiones, contenidos, nuevaEnModo: nuevaEnModo === true };
    return { estado: 200, cuerpo: {} };
  });
}

module.exports = { registrar };
