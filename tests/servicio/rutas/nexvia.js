'use strict';
// The assistant's routes of a script: its AI state, the consent record, the breakdown and revision
// job, the locations' coordinates and the scene estimates. Tests set what each script answers
// through the hooks "agenda" (tables) and "ia" (the next job and the light reply); failures, slow
// and cut-off replies and 422 refusals come from the generic "fallos" hook.

const { ErrorServicio } = require('../servicio.js');

// How every result of the demonstration (servidor.js --demo-ia) begins.
const DEMOSTRACION = 'Demostración del servicio local, sin IA';

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/nexvia.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    // code -> {estado: object, coordenadas: object, estimaciones: object, consentido: bool,
    //          trabajo: the running job or null, guion: what the next job does, ligera: bool}
    almacen.agendaIa = new Map();
  });

  const tablas = (almacen, codigo) => {
    if (!almacen.agendaIa.has(codigo))
      almacen.agendaIa.set(codigo, {
        estado: {},
        coordenadas: {},
        estimaciones: {},
        consentido: false,
        trabajo: null,
        guion: {},
        ligera: false,
        traduccion: null,
        guionTraduccion: {},
        opcionesTraduccion: null,
        notas: null,
        siguienteTraduccion: 1,
      });
    return almacen.agendaIa.get(codigo);
  };
  const delGuion = (ctx) => tablas(ctx.almacen, ctx.guion.codigo);

  // The running job as the state shows it to `usuario` (none: nobody in particular).
  const analizando = (trabajo, usuario) => {
    const registro = {
      tipo: trabajo.tipo,
      mio: usuario !== null && usuario.id === trabajo.autorId,
      autor: trabajo.autor,
      hechos: trabajo.hechos,
      total: trabajo.total,
      fase: trabajo.fases[Math.min(trabajo.hechos, trabajo.fases.length - 1)] ?? 'analisis',
    };
    if (trabajo.deteniendo) registro.deteniendo = true;
    return registro;
  };

  // The job's end: its results (none when stopped) and error land in the state, and the script's
  // channel hears "ia".
  const terminar = (ctx, guion, t) => {
    const trabajo = t.trabajo;
    t.trabajo = null;
    if (trabajo.detenido) {
      t.estado.detenido = true;
    } else {
      Object.assign(t.estado, trabajo.resultados);
      if (typeof trabajo.error === 'string') t.estado.error = trabajo.error;
    }
    servicio.guiones.avisar(ctx, guion, 'ia', {});
  };

  // One step of the running job: a part more, the stop under way for one pass, or the end.
  const avanzar = (ctx, guion, t) => {
    const trabajo = t.trabajo;
    if (!trabajo) return;
    if (trabajo.deteniendo) {
      if (trabajo.pasesDeteniendo-- > 0) return;
      trabajo.detenido = true;
      terminar(ctx, guion, t);
    } else if (trabajo.hechos < trabajo.total) {
      trabajo.hechos++;
    } else {
      terminar(ctx, guion, t);
    }
  };

  const CLAVES_RESULTADOS = ['sugerencias', 'revision', 'scriptDays'];

  // With --demo-ia, a job no test has scripted is a demonstration: three parts, and results drawn
  // from the script as it was last saved (its lines' records), each saying that no AI made it.
  const lineasDe = (guion) =>
    (Array.isArray(guion.contenido) ? guion.contenido : []).filter(
      (linea) => linea && typeof linea.id === 'string' && typeof linea.texto === 'string',
    );
  const trabajoDemostracion = (guion, tipo) => {
    const lineas = lineasDe(guion);
    if (tipo === 'revision') {
      const escena = lineas.find((linea) => linea.tipo === 'scene_heading');
      const hallazgos = escena
        ? [
            {
              id: 'demo-hallazgo-1',
              elementoId: escena.id,
              nota: `${DEMOSTRACION}: así se ve una observación de la revisión sobre esta escena.`,
            },
          ]
        : [];
      return { total: 3, resultados: { revision: { correcciones: [], hallazgos } } };
    }
    // The first five people who speak, as cast: their names are on their own lines.
    const vistos = new Set();
    const sugerencias = [];
    for (const linea of lineas) {
      if (linea.tipo !== 'character' || sugerencias.length === 5) continue;
      const texto = linea.texto.replace(/\s*\([^)]*\)\s*$/, '').trim();
      if (texto === '' || vistos.has(texto.toLowerCase())) continue;
      vistos.add(texto.toLowerCase());
      sugerencias.push({
        id: `demo-${sugerencias.length + 1}`,
        elementoId: linea.id,
        texto,
        categoria: 'Reparto',
        detalle: `${DEMOSTRACION}: alguien que habla en el guion.`,
      });
    }
    return { total: 3, resultados: { sugerencias } };
  };
  const sinGuionDePrueba = (guion) => servicio.demoIa && Object.keys(guion).length === 0;

  // A read without "sugerencias=1" is the poll's: it moves the job on. The light reply leaves the
  // result lists out and says there is more to read.
  servicio.rutaGuion('GET', 'ia', (ctx) => {
    const t = delGuion(ctx);
    const completa = ctx.consulta.get('sugerencias') === '1';
    if (!completa) avanzar(ctx, ctx.guion, t);
    const cuerpo = { ...t.estado, consentido: t.consentido };
    if (t.trabajo) cuerpo.analizando = analizando(t.trabajo, ctx.usuario);
    if (t.traduccion) cuerpo.traduccion = registroTraduccion(t.traduccion);
    if (t.notas) cuerpo.notasTraduccion = t.notas;
    if (!completa && t.ligera) {
      for (const clave of CLAVES_RESULTADOS) delete cuerpo[clave];
      cuerpo.activa = true;
    }
    return { estado: 200, cuerpo };
  });

  // Starts the job that the hook "ia" scripted (by default one part and no results) with the
  // options as sent; the last job's results and outcome go.
  servicio.rutaGuion(
    'POST',
    'ia/desglose',
    (ctx) => {
      const t = delGuion(ctx);
      const opciones = ctx.objeto(true);
      if (!t.consentido)
        return {
          estado: 422,
          cuerpo: { message: 'Antes hace falta tu consentimiento.', consentimiento: true },
        };
      if (typeof t.estado.impedimento === 'string')
        throw new ErrorServicio(422, t.estado.impedimento);
      if (t.trabajo) throw new ErrorServicio(422, 'Ya hay un análisis en curso.');
      for (const clave of [...CLAVES_RESULTADOS, 'error', 'detenido']) delete t.estado[clave];
      const tipo = typeof opciones.tipo === 'string' ? opciones.tipo : 'desglose';
      const guion = sinGuionDePrueba(t.guion) ? trabajoDemostracion(ctx.guion, tipo) : t.guion;
      t.trabajo = {
        tipo,
        autorId: ctx.usuario.id,
        autor: ctx.usuario.nombre,
        hechos: 0,
        total: Number.isInteger(guion.total) ? guion.total : 1,
        fases: Array.isArray(guion.fases) ? guion.fases : [],
        resultados: guion.resultados ?? {},
        error: guion.error,
        opciones,
      };
      return { estado: 200, cuerpo: {} };
    },
    { derecho: 'escribir' },
  );

  // A stop shows as "deteniendo" for one more pass, then the job ends stopped, without results.
  servicio.rutaGuion(
    'DELETE',
    'ia/desglose',
    (ctx) => {
      const t = delGuion(ctx);
      if (t.trabajo && !t.trabajo.deteniendo) {
        t.trabajo.deteniendo = true;
        t.trabajo.pasesDeteniendo = 1;
      }
      return { estado: 204 };
    },
    { derecho: 'escribir' },
  );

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

  // The user's decisions on the results. Each changes the state as the client's own local change
  // does, so a full reading agrees with it, and the script's channel hears "ia".
  const idDe = (entrada) => (typeof entrada?.id === 'string' ? entrada.id : '');
  const idsDe = (ctx) => {
    const { ids } = ctx.objeto();
    if (!Array.isArray(ids) || ids.some((id) => typeof id !== 'string'))
      throw new ErrorServicio(422, 'Faltan los ids.');
    return ids;
  };
  const listaDe = (valor) =>
    Array.isArray(valor) && valor.every((e) => e && typeof e === 'object' && !Array.isArray(e))
      ? valor
      : [];
  const cambiarResultados = (metodo, sufijo, cambio) =>
    servicio.rutaGuion(
      metodo,
      sufijo,
      (ctx) => {
        const t = delGuion(ctx);
        cambio(ctx, t.estado);
        servicio.guiones.avisar(ctx, ctx.guion, 'ia', {});
        return { estado: 200, cuerpo: {} };
      },
      { derecho: 'escribir' },
    );
  const sugerencias = (estado) => (Array.isArray(estado.sugerencias) ? estado.sugerencias : []);
  const cambiarSugerencias = (estado, ids, campos) => {
    estado.sugerencias = sugerencias(estado).map((s) =>
      s && typeof s === 'object' && ids.includes(idDe(s)) ? { ...s, ...campos } : s,
    );
  };
  const quitarSugerencias = (estado, ids) => {
    estado.sugerencias = sugerencias(estado).filter(
      (s) => !(s && typeof s === 'object' && ids.includes(idDe(s))),
    );
  };
  const revisionDe = (estado) =>
    estado.revision && typeof estado.revision === 'object' && !Array.isArray(estado.revision)
      ? estado.revision
      : {};

  // With "categoria" the suggestions move to it; without, they leave as accepted.
  cambiarResultados('PATCH', 'ia/desglose/sugerencias', (ctx, estado) => {
    const ids = idsDe(ctx);
    const { categoria } = ctx.objeto();
    if (typeof categoria === 'string') cambiarSugerencias(estado, ids, { categoria });
    else quitarSugerencias(estado, ids);
  });
  cambiarResultados('POST', 'ia/desglose/sugerencias/rechazar', (ctx, estado) =>
    quitarSugerencias(estado, idsDe(ctx)),
  );
  cambiarResultados('POST', 'ia/desglose/sugerencias/renombrar', (ctx, estado) => {
    const ids = idsDe(ctx);
    const { nombre, categoria } = ctx.objeto();
    if (typeof nombre !== 'string' || typeof categoria !== 'string')
      throw new ErrorServicio(422, 'Faltan el nombre y la categoría.');
    cambiarSugerencias(estado, ids, { nombre, categoria });
  });
  // Accepted suggestions given back (the writer undid their acceptance): each record as the
  // client sends it, after those pending; one whose id is already there stays as it is.
  cambiarResultados('POST', 'ia/desglose/sugerencias/restaurar', (ctx, estado) => {
    const { sugerencias: devueltas } = ctx.objeto();
    const lista = listaDe(devueltas);
    if (!Array.isArray(devueltas) || lista.length !== devueltas.length)
      throw new ErrorServicio(422, 'Faltan las sugerencias.');
    const estan = new Set(sugerencias(estado).map(idDe));
    estado.sugerencias = [...sugerencias(estado), ...lista.filter((s) => !estan.has(idDe(s)))];
  });
  cambiarResultados('POST', 'ia/desglose/sugerencias/guardadas', (ctx, estado) => {
    estado.sugerencias = [];
  });
  // The id is one path segment, decoded.
  cambiarResultados('POST', 'ia/desglose/revision/:id', (ctx, estado) => {
    const { ignorar } = ctx.objeto();
    if (typeof ignorar !== 'boolean') throw new ErrorServicio(422, 'Falta "ignorar".');
    const revision = revisionDe(estado);
    for (const clave of ['correcciones', 'hallazgos'])
      revision[clave] = listaDe(revision[clave]).filter((e) => idDe(e) !== ctx.parametros.id);
    estado.revision = revision;
  });
  cambiarResultados('DELETE', 'ia/desglose/revision', (ctx, estado) => {
    const lista = ctx.consulta.get('lista');
    if (lista === null) throw new ErrorServicio(422, 'Falta la lista.');
    const revision = revisionDe(estado);
    revision[lista] = [];
    estado.revision = revision;
  });
  cambiarResultados('POST', 'ia/desglose/script-days/resueltos', (ctx, estado) => {
    delete estado.scriptDays;
  });

  // The translation job: the record the client reads, without the stand-in's own fields.
  const registroTraduccion = (trabajo) => {
    const { autorId, modo, notas, demostracion, ...registro } = trabajo;
    return { ...registro };
  };

  // The end of a translation, as its scripted mode says: "lista" makes the copy a new script of
  // whoever started the job, titled with the language; "por_reponer" and "error" make none.
  const terminarTraduccion = (ctx, t) => {
    const trabajo = t.traduccion;
    trabajo.enCurso = false;
    if (trabajo.modo === 'error') {
      trabajo.estado = 'error';
      if (typeof trabajo.mensaje === 'string') trabajo.error = trabajo.mensaje;
      delete trabajo.mensaje;
      return;
    }
    if (trabajo.modo === 'por_reponer') {
      trabajo.estado = 'por_reponer';
      trabajo.aviso = trabajo.aviso ?? 'Se tradujo sólo una parte del guion.';
      trabajo.puedeAbrir = trabajo.puedeAbrir === true;
      return;
    }
    const copia = crearCopia(ctx, trabajo);
    trabajo.estado = 'lista';
    trabajo.guion = copia.codigo;
    trabajo.titulo = copia.registro.titulo;
    if (Array.isArray(trabajo.notas))
      t.notas = { id: trabajo.id, idioma: trabajo.idioma, notas: trabajo.notas };
  };

  const crearCopia = (ctx, trabajo) => {
    const original = ctx.guion;
    // A demonstration copies the text untranslated, and its title says so.
    const idioma = trabajo.demostracion ? `${trabajo.idioma}, ${DEMOSTRACION.toLowerCase()}` : trabajo.idioma;
    return servicio.guiones.crear({
      dueno: trabajo.autorId ?? ctx.usuario.id,
      registro: { titulo: `${original.registro.titulo ?? 'Sin título'} (${idioma})` },
      contenido: JSON.parse(JSON.stringify(original.contenido ?? [])),
      catalogo: original.catalogo === undefined ? undefined : JSON.parse(JSON.stringify(original.catalogo)),
    });
  };

  const traduccionDe = (ctx) => {
    const t = delGuion(ctx);
    const id = Number(ctx.parametros.id);
    if (!t.traduccion || t.traduccion.id !== id) throw new ErrorServicio(404, 'No existe.');
    return t;
  };

  // The options the sheet offers: what the hook "traduccion" set, else two languages and two
  // levels.
  servicio.rutaGuion('GET', 'ia/traduccion/opciones', (ctx) => {
    const t = delGuion(ctx);
    const cuerpo = t.opcionesTraduccion ?? {
      idiomas: [
        { clave: 'es', nombre: 'Español' },
        { clave: 'en', nombre: 'Inglés' },
      ],
      niveles: [
        { clave: 'rapido', nombre: 'Rápido' },
        { clave: 'estandar', nombre: 'Estándar' },
      ],
      destino: 'en',
    };
    return { estado: 200, cuerpo };
  });

  // Each read moves the running job one part on, and ends it once every part is done.
  servicio.rutaGuion('GET', 'ia/traduccion', (ctx) => {
    const t = delGuion(ctx);
    const trabajo = t.traduccion;
    if (trabajo && trabajo.enCurso) {
      if (trabajo.hechos < trabajo.total) trabajo.hechos++;
      else terminarTraduccion(ctx, t);
    }
    return { estado: 200, cuerpo: { traduccion: t.traduccion ? registroTraduccion(t.traduccion) : null } };
  });

  servicio.rutaGuion(
    'POST',
    'ia/traduccion',
    (ctx) => {
      const t = delGuion(ctx);
      const { origen, destino, nivel } = ctx.objeto();
      if (!t.consentido)
        return {
          estado: 422,
          cuerpo: { message: 'Antes hace falta tu consentimiento.', consentimiento: true },
        };
      if (typeof destino !== 'string' || typeof nivel !== 'string')
        throw new ErrorServicio(422, 'Faltan el idioma y el nivel.');
      if (origen !== undefined && typeof origen !== 'string')
        throw new ErrorServicio(422, 'El idioma de origen no es válido.');
      if (t.traduccion && t.traduccion.enCurso)
        throw new ErrorServicio(422, 'Ya hay una traducción en curso.');
      const demostracion = sinGuionDePrueba(t.guionTraduccion);
      const guion = demostracion ? { total: 3 } : t.guionTraduccion;
      t.traduccion = {
        id: t.siguienteTraduccion++,
        enCurso: true,
        hechos: 0,
        total: Number.isInteger(guion.total) ? guion.total : 1,
        idioma: typeof guion.idioma === 'string' ? guion.idioma : destino,
        autorId: ctx.usuario.id,
        modo: guion.modo ?? 'lista',
        notas: guion.notas,
      };
      if (demostracion) t.traduccion.demostracion = true;
      if (typeof guion.error === 'string') t.traduccion.mensaje = guion.error;
      if (typeof guion.aviso === 'string') t.traduccion.aviso = guion.aviso;
      if (guion.puedeAbrir === true) t.traduccion.puedeAbrir = true;
      return { estado: 200, cuerpo: {} };
    },
    { derecho: 'escribir' },
  );

  // A stopped job ends at once, as "por_reponer" without a copy to open.
  servicio.rutaGuion(
    'DELETE',
    'ia/traduccion',
    (ctx) => {
      const t = delGuion(ctx);
      if (t.traduccion && t.traduccion.enCurso) {
        t.traduccion.enCurso = false;
        t.traduccion.estado = 'por_reponer';
        t.traduccion.aviso = 'La traducción se detuvo.';
        t.traduccion.puedeAbrir = false;
      }
      return { estado: 204 };
    },
    { derecho: 'escribir' },
  );

  // The banner was closed: the record goes.
  servicio.rutaGuion('POST', 'ia/traduccion/:id/vista', (ctx) => {
    const t = traduccionDe(ctx);
    t.traduccion = null;
    return { estado: 204 };
  });

  // A job that stopped before the end makes its copy now, when it can.
  servicio.rutaGuion(
    'POST',
    'ia/traduccion/:id/reponer',
    (ctx) => {
      const t = traduccionDe(ctx);
      const trabajo = t.traduccion;
      if (trabajo.estado !== 'por_reponer' || !trabajo.puedeAbrir)
        throw new ErrorServicio(422, 'Esta traducción no se puede abrir.');
      const copia = crearCopia(ctx, trabajo);
      t.traduccion = null;
      return { estado: 200, cuerpo: { guion: copia.codigo } };
    },
    { derecho: 'escribir' },
  );

  servicio.rutaGuion('POST', 'ia/traduccion/:id/notas-vistas', (ctx) => {
    const t = delGuion(ctx);
    if (!t.notas || t.notas.id !== Number(ctx.parametros.id)) throw new ErrorServicio(404, 'No existe.');
    t.notas = null;
    return { estado: 204 };
  });

  // {"codigo", "trabajo"?: {"total", "modo"? ("lista", "error", "por_reponer"), "idioma"?,
  //  "notas"?, "aviso"?, "puedeAbrir"?, "error"?}, "opciones"?, "traduccion"?, "notas"?}: what the
  // script's next translation does, the options it offers, and a record or notes set as they are.
  servicio.gancho('POST', 'traduccion', (ctx) => {
    const datos = ctx.objeto();
    if (typeof datos.codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    const t = tablas(ctx.almacen, datos.codigo);
    if (datos.trabajo !== undefined) t.guionTraduccion = datos.trabajo;
    if (datos.opciones !== undefined) t.opcionesTraduccion = datos.opciones;
    if (datos.traduccion !== undefined) t.traduccion = datos.traduccion;
    if (datos.notas !== undefined) t.notas = datos.notas;
    return { estado: 200, cuerpo: { traduccion: t.traduccion } };
  });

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

  // {"codigo", "trabajo"?: {"total", "fases"?, "resultados"?, "error"?}, "ligera"?}: what the
  // script's next jobs do, and whether the poll's reads are light. Answers the running job.
  servicio.gancho('POST', 'ia', (ctx) => {
    const datos = ctx.objeto();
    if (typeof datos.codigo !== 'string') throw new ErrorServicio(422, 'Falta el código.');
    const t = tablas(ctx.almacen, datos.codigo);
    if (datos.trabajo !== undefined) {
      const { total } = datos.trabajo;
      if (!Number.isInteger(total) || total < 0) throw new ErrorServicio(422, 'Falta el total.');
      t.guion = datos.trabajo;
    }
    if (typeof datos.ligera === 'boolean') t.ligera = datos.ligera;
    return { estado: 200, cuerpo: { trabajo: t.trabajo } };
  });

  // {"codigo"}: one step of the running job, as a read of the poll makes.
  servicio.gancho('POST', 'ia/avanzar', (ctx) => {
    const datos = ctx.objeto();
    const guion = ctx.almacen.guiones.get(datos.codigo);
    if (!guion) throw new ErrorServicio(404, 'No existe.');
    const t = tablas(ctx.almacen, datos.codigo);
    avanzar(ctx, guion, t);
    return { estado: 200, cuerpo: { trabajo: t.trabajo } };
  });
}

module.exports = { registrar, DEMOSTRACION };
