'use strict';
// The location records of scripts (docs/servicio-locaciones.md): per script, records with
// ascending integer ids and the extras of the list reply, the requests of the location tools
// under guiones/{c}/locaciones, the photo upload, and the breakdown sync operations the service
// answers to keep the script's catalogue and scene headings in step with the records. Script
// routes go through `servicio.rutaGuion` (rutas/guiones.js); the public media of an upload come
// from `servicio.guardarMedio` (rutas/produccion.js).

const crypto = require('node:crypto');
const multiparte = require('../multiparte.js');
const {
  DERECHOS,
  noExiste,
  sinPermiso,
  invalido,
  esEntero,
  copiaProfunda,
} = require('../guiones-almacen.js');

const DIA = /^\d{4}-\d{2}-\d{2}$/;
// "horarioAccesoDesde": the window "acceso", its start.
const HORARIO = /^horario([A-Z][A-Za-z]*)(Desde|Hasta)$/;
const NUMERO = /^\d+$/;

function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor);
}

// A catalogue id as the application makes them: "e" and 8 characters from a-z0-9.
// A place given as two finite numbers within the globe's bounds.
function lugarValido(latitud, longitud) {
  return (
    Number.isFinite(latitud) &&
    Number.isFinite(longitud) &&
    Math.abs(latitud) <= 90 &&
    Math.abs(longitud) <= 180
  );
}

function catalogoIdNuevo() {
  const alfabeto = 'abcdefghijklmnopqrstuvwxyz0123456789';
  let id = 'e';
  for (const byte of crypto.randomBytes(8)) id += alfabeto[byte % alfabeto.length];
  return id;
}

function datosNuevos() {
  return {
    registros: [],
    siguienteId: 1,
    siguienteRango: 1,
    sinFicha: [],
    tiposSugeridos: [],
    biblioteca: [],
    // The list's own flag as the hook set it; a caller who may not write sees true anyway.
    soloLectura: false,
    // Operations a test queued for the next reply of requests 1 to 17.
    pendientes: [],
    // The offline read's form groups, and its edit flag when the hook set one (else the
    // caller's right to write, unless the list is read-only).
    grupos: [],
    puedeEditar: undefined,
    // Location id -> the message with which its next offline operation fails.
    fallosSinConexion: new Map(),
  };
}

// A value in the form two values are compared in: absent and null are the empty text, a text
// loses the blanks at its ends (spaces of every kind and tabs; line breaks stay), a number is
// written in its shortest form.
function normal(valor) {
  if (valor === undefined || valor === null) return '';
  if (typeof valor === 'string') return valor.replace(/^[\t\p{Zs}]+|[\t\p{Zs}]+$/gu, '');
  if (typeof valor === 'object') return JSON.stringify(valor);
  return String(valor);
}

function mismo(a, b) {
  return normal(a) === normal(b);
}

// The offline values of a record: its "valores", with its state under "estado".
function valoresDe(registro) {
  const valores = esObjeto(registro.valores) ? { ...registro.valores } : {};
  if ('estado' in registro) valores.estado = registro.estado;
  return valores;
}

function ponerValor(registro, clave, valor) {
  if (clave === 'estado') {
    registro.estado = valor;
    return;
  }
  registro.valores = { ...(esObjeto(registro.valores) ? registro.valores : {}), [clave]: valor };
}

// What the offline read carries of a record.
function registroSinConexion(registro) {
  const rangos = (Array.isArray(registro.disponibilidad) ? registro.disponibilidad : [])
    .map(({ id, desde, hasta }) => ({ id, desde, hasta }))
    .sort((a, b) => (a.desde < b.desde ? -1 : a.desde > b.desde ? 1 : 0));
  return {
    id: registro.id,
    nombre: registro.nombre ?? '',
    valores: valoresDe(registro),
    rangos,
    tieneBiblioteca: esEntero(registro.bibliotecaId),
  };
}

// What the list shows of a record; the whole record is fetched when it is opened.
function resumen(registro) {
  const fila = {};
  for (const clave of ['id', 'nombre', 'estado', 'catalogoId', 'soloLectura'])
    if (clave in registro) fila[clave] = registro[clave];
  return fila;
}

// Merges the body's keys into the group (an object, made when missing); null is stored.
function fundir(registro, clave, cambios) {
  registro[clave] = { ...(esObjeto(registro[clave]) ? registro[clave] : {}), ...cambios };
}

// The costs' flat hour keys become "horarios": {window: [start, end]}. A null end clears that
// end; a window with both ends cleared goes. Every other key is stored in "costos" as it came.
function cambiarCostos(registro, cambios) {
  const costos = esObjeto(registro.costos) ? registro.costos : {};
  for (const [clave, valor] of Object.entries(cambios)) {
    const hora = HORARIO.exec(clave);
    if (!hora) {
      costos[clave] = valor;
      continue;
    }
    if (valor !== null && typeof valor !== 'string') throw invalido(`"${clave}" no es una hora.`);
    const ventana = hora[1][0].toLowerCase() + hora[1].slice(1);
    const horarios = esObjeto(costos.horarios) ? costos.horarios : {};
    const anterior = Array.isArray(horarios[ventana]) ? horarios[ventana] : [];
    const par = [anterior[0] ?? null, anterior.at(-1) ?? null];
    par[hora[2] === 'Desde' ? 0 : 1] = valor;
    if (par[0] === null && par[1] === null) delete horarios[ventana];
    else horarios[ventana] = par;
    costos.horarios = horarios;
  }
  registro.costos = costos;
}

// A new availability range joins every range it overlaps into one with a new id, at the end;
// ranges that only touch stay apart.
function agregarRango(datos, registro, desde, hasta) {
  const rangos = Array.isArray(registro.disponibilidad) ? registro.disponibilidad : [];
  const solapados = rangos.filter((r) => r.desde <= hasta && r.hasta >= desde);
  const nuevo = { id: datos.siguienteRango++, desde, hasta };
  for (const rango of solapados) {
    if (rango.desde < nuevo.desde) nuevo.desde = rango.desde;
    if (rango.hasta > nuevo.hasta) nuevo.hasta = rango.hasta;
  }
  registro.disponibilidad = [...rangos.filter((r) => !solapados.includes(r)), nuevo];
}

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/locaciones.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    almacen.locaciones = new Map(); // code -> datosNuevos()
    // Every photo upload in order, {codigo, ...foto}, also those of a number without a record.
    almacen.fotosLocacion = [];
    almacen.siguienteFotoLocacion = 1;
  });

  const datosDe = (almacen, codigo) => {
    if (!almacen.locaciones.has(codigo)) almacen.locaciones.set(codigo, datosNuevos());
    return almacen.locaciones.get(codigo);
  };

  // Requests 1 to 17: GET for every role, anything else for writers only. The operations the
  // request makes, after those a test queued, travel in the reply's "sincronizacion"; a reply
  // without a body then becomes 200 with only that key. A failed request leaves the queue.
  const ruta = (metodo, sufijo, manejador) => {
    const derecho = metodo === 'GET' ? 'ver' : 'escribir';
    servicio.rutaGuion(
      metodo,
      sufijo === '' ? 'locaciones' : `locaciones/${sufijo}`,
      (ctx) => {
        const datos = datosDe(ctx.almacen, ctx.guion.codigo);
        const propias = [];
        const respuesta = manejador(ctx, datos, propias);
        const operaciones = [...datos.pendientes.splice(0), ...propias];
        if (operaciones.length === 0) return respuesta;
        return {
          estado: respuesta.estado === 204 ? 200 : respuesta.estado,
          cuerpo: { ...(respuesta.cuerpo ?? {}), sincronizacion: operaciones },
        };
      },
      { derecho },
    );
  };

  const registroDe = (ctx, datos) => {
    const texto = ctx.parametros.id;
    const registro = NUMERO.test(texto)
      ? datos.registros.find((r) => r.id === Number(texto))
      : undefined;
    if (!registro) throw noExiste();
    return registro;
  };
  // A record that the hook marked read-only refuses every change.
  const modificable = (ctx, datos) => {
    const registro = registroDe(ctx, datos);
    if (registro.soloLectura === true) throw sinPermiso();
    return registro;
  };
  const fotoDe = (ctx, registro) => {
    const fotos = Array.isArray(registro.fotos) ? registro.fotos : [];
    const indice = NUMERO.test(ctx.parametros.foto)
      ? fotos.findIndex((f) => f.id === Number(ctx.parametros.foto))
      : -1;
    if (indice < 0) throw noExiste();
    return { fotos, indice };
  };
  const nuevoRegistro = (datos, nombre, catalogoId) => {
    const registro = { id: datos.siguienteId++, nombre, estado: 'candidata', catalogoId };
    datos.registros.push(registro);
    return registro;
  };
  const completo = (registro) => ({ estado: 200, cuerpo: registro });

  // 1: the list.
  ruta('GET', '', (ctx, datos) => ({
    estado: 200,
    cuerpo: {
      locaciones: datos.registros.map(resumen),
      sinFicha: datos.sinFicha,
      tiposSugeridos: datos.tiposSugeridos,
      biblioteca: datos.biblioteca,
      soloLectura: datos.soloLectura === true || !DERECHOS.escribir(ctx.rol),
    },
  }));

  // The offline read and the batch of offline operations. Registered before the record routes,
  // whose ":id" would take "sin-conexion" for a record number.
  servicio.rutaGuion('GET', 'locaciones/sin-conexion', (ctx) => {
    const datos = datosDe(ctx.almacen, ctx.guion.codigo);
    const puedeEditar =
      typeof datos.puedeEditar === 'boolean'
        ? datos.puedeEditar
        : DERECHOS.escribir(ctx.rol) && datos.soloLectura !== true;
    return {
      estado: 200,
      cuerpo: {
        locaciones: datos.registros.map(registroSinConexion),
        grupos: datos.grupos,
        puedeEditar,
      },
    };
  });
  servicio.rutaGuion(
    'POST',
    'locaciones/sin-conexion',
    (ctx) => {
      const { operaciones } = ctx.objeto();
      if (!Array.isArray(operaciones)) throw invalido('Faltan "operaciones".');
      const datos = datosDe(ctx.almacen, ctx.guion.codigo);
      const resultados = operaciones.map((operacion) => aplicarSinConexion(datos, operacion));
      return { estado: 200, cuerpo: { resultados } };
    },
    { derecho: 'escribir' },
  );

  // One offline operation: a field operation applies when every field still holds its "base"
  // value on the service (or when it is forced), and otherwise answers each field that changed
  // meanwhile; a range operation adds its range.
  const aplicarSinConexion = (datos, operacion) => {
    const fallo = (mensaje) => ({ estado: 'error', mensaje });
    if (!esObjeto(operacion)) return fallo('Operación no válida.');
    const { locacion } = operacion;
    if (datos.fallosSinConexion.has(locacion)) {
      const mensaje = datos.fallosSinConexion.get(locacion);
      datos.fallosSinConexion.delete(locacion);
      return fallo(mensaje);
    }
    const registro = esEntero(locacion) ? datos.registros.find((r) => r.id === locacion) : undefined;
    if (!registro) return fallo('La locación ya no existe.');
    if (registro.soloLectura === true) return fallo('No puedes cambiar esta locación.');
    if (esObjeto(operacion.rango)) {
      const { desde, hasta } = operacion.rango;
      if (!DIA.test(desde ?? '') || !DIA.test(hasta ?? '') || desde > hasta)
        return fallo('Las fechas no son válidas.');
      agregarRango(datos, registro, desde, hasta);
      return { estado: 'ok' };
    }
    if (!esObjeto(operacion.valores)) return fallo('Operación no válida.');
    const actuales = valoresDe(registro);
    const base = esObjeto(operacion.base) ? operacion.base : {};
    if (operacion.forzar !== true) {
      const conflictos = [];
      for (const clave of Object.keys(operacion.valores)) {
        if (mismo(actuales[clave], base[clave])) continue;
        const entrada = { clave };
        if (clave in actuales) entrada.servidor = actuales[clave];
        conflictos.push(entrada);
      }
      if (conflictos.length > 0) return { estado: 'conflicto', conflictos };
    }
    for (const [clave, valor] of Object.entries(operacion.valores)) ponerValor(registro, clave, valor);
    return { estado: 'ok' };
  };

  // 2: one record, whole.
  ruta('GET', ':id', (ctx, datos) => completo(registroDe(ctx, datos)));

  // 3: a new record, with its new catalogue entry.
  ruta('POST', '', (ctx, datos, operaciones) => {
    const { nombre } = ctx.objeto();
    if (typeof nombre !== 'string' || nombre.trim() === '') throw invalido('Falta el nombre.');
    const registro = nuevoRegistro(datos, nombre, catalogoIdNuevo());
    operaciones.push({ accion: 'crear', catalogoId: registro.catalogoId, nombre });
    return { estado: 200, cuerpo: { locacion: registro } };
  });

  // 4: the record of a breakdown location that has none; its entry exists already.
  ruta('POST', 'completar', (ctx, datos) => {
    const { catalogoId } = ctx.objeto();
    if (typeof catalogoId !== 'string' || catalogoId === '') throw invalido('Falta "catalogoId".');
    if (datos.registros.some((r) => r.catalogoId === catalogoId))
      throw invalido('Esa locación ya tiene ficha.');
    const indice = datos.sinFicha.findIndex((e) => e.catalogoId === catalogoId);
    if (indice < 0) throw noExiste();
    const [entrada] = datos.sinFicha.splice(indice, 1);
    const nombre = typeof entrada.nombre === 'string' ? entrada.nombre : '';
    return { estado: 200, cuerpo: { locacion: nuevoRegistro(datos, nombre, catalogoId) } };
  });

  // 5: top-level keys, "contacto" merged key by key; a new name renames the catalogue entry.
  ruta('PATCH', ':id', (ctx, datos, operaciones) => {
    const cambios = ctx.objeto();
    const registro = modificable(ctx, datos);
    const antes = registro.nombre;
    for (const [clave, valor] of Object.entries(cambios)) {
      if (clave === 'id') continue;
      if (clave === 'contacto' && esObjeto(valor)) fundir(registro, clave, valor);
      else registro[clave] = valor;
    }
    const { nombre, catalogoId } = registro;
    if (typeof nombre === 'string' && nombre !== antes && typeof catalogoId === 'string')
      operaciones.push({ accion: 'renombrar', catalogoId, nombre });
    return { estado: 200, cuerpo: { locacion: registro } };
  });

  // 6 and 7: the services and scouting groups; the scouting path has a hyphen, its key none.
  ruta('PATCH', ':id/servicios', (ctx, datos) => {
    const cambios = ctx.objeto();
    const registro = modificable(ctx, datos);
    fundir(registro, 'servicios', cambios);
    return completo(registro);
  });
  ruta('PATCH', ':id/reporte-scouting', (ctx, datos) => {
    const cambios = ctx.objeto();
    const registro = modificable(ctx, datos);
    fundir(registro, 'reporteScouting', cambios);
    return completo(registro);
  });

  // 8: ties the record to a location of the user's library.
  ruta('POST', ':id/biblioteca', (ctx, datos) => {
    const { bibliotecaId } = ctx.objeto();
    if (!esEntero(bibliotecaId)) throw invalido('"bibliotecaId" no es un número entero.');
    const registro = modificable(ctx, datos);
    if (!datos.biblioteca.some((b) => b.id === bibliotecaId)) throw noExiste();
    registro.bibliotecaId = bibliotecaId;
    return { estado: 200, cuerpo: { locacion: registro } };
  });

  // 9: the record goes; its breakdown location is again one without a record.
  ruta('DELETE', ':id', (ctx, datos) => {
    const registro = modificable(ctx, datos);
    datos.registros = datos.registros.filter((r) => r !== registro);
    if (typeof registro.catalogoId === 'string')
      datos.sinFicha.push({ catalogoId: registro.catalogoId, nombre: registro.nombre ?? '' });
    return { estado: 204 };
  });

  // 10: costs and hours.
  ruta('PATCH', ':id/costos', (ctx, datos) => {
    const cambios = ctx.objeto();
    const registro = modificable(ctx, datos);
    cambiarCostos(registro, cambios);
    return completo(registro);
  });

  // 11 and 12: availability ranges; both answer the whole list.
  ruta('POST', ':id/disponibilidad', (ctx, datos) => {
    const { desde, hasta } = ctx.objeto();
    if (!DIA.test(desde ?? '') || !DIA.test(hasta ?? ''))
      throw invalido('Faltan "desde" o "hasta".');
    if (desde > hasta) throw invalido('"desde" va después de "hasta".');
    const registro = modificable(ctx, datos);
    agregarRango(datos, registro, desde, hasta);
    return { estado: 200, cuerpo: { disponibilidad: registro.disponibilidad } };
  });
  ruta('DELETE', ':id/disponibilidad/:rango', (ctx, datos) => {
    const registro = modificable(ctx, datos);
    const rangos = Array.isArray(registro.disponibilidad) ? registro.disponibilidad : [];
    const rango = NUMERO.test(ctx.parametros.rango)
      ? rangos.find((r) => r.id === Number(ctx.parametros.rango))
      : undefined;
    if (!rango) throw noExiste();
    registro.disponibilidad = rangos.filter((r) => r !== rango);
    return { estado: 200, cuerpo: { disponibilidad: registro.disponibilidad } };
  });

  // 13 to 17: photos. The main photo is the first; a null removes a photo's key.
  ruta('POST', ':id/fotos/:foto/principal', (ctx, datos) => {
    const registro = modificable(ctx, datos);
    const { fotos, indice } = fotoDe(ctx, registro);
    registro.fotos = [fotos[indice], ...fotos.filter((_, i) => i !== indice)];
    return completo(registro);
  });
  ruta('DELETE', ':id/fotos/:foto', (ctx, datos) => {
    const registro = modificable(ctx, datos);
    const { fotos, indice } = fotoDe(ctx, registro);
    for (const privada of [fotos[indice].ruta, fotos[indice].videoRuta]) {
      ctx.almacen.archivos.delete(privada);
      ctx.almacen.guionDeArchivo.delete(privada);
    }
    registro.fotos = fotos.filter((_, i) => i !== indice);
    return { estado: 204 };
  });
  ruta('PATCH', ':id/fotos/:foto', (ctx, datos) => {
    const cambios = ctx.objeto();
    const registro = modificable(ctx, datos);
    const { fotos, indice } = fotoDe(ctx, registro);
    const foto = fotos[indice];
    for (const [clave, valor] of Object.entries(cambios)) {
      if (clave === 'id') continue;
      if (valor === null) delete foto[clave];
      else foto[clave] = valor;
    }
    return completo(registro);
  });

  // The upload, outside the sync path. The photo joins its record's "fotos" at the end, with a
  // private "ruta" (and "videoRuta") that GET archivos/ serves to those who may see the script,
  // and public addresses "url" (and "video"). An upload to a number the script has no record of
  // is still answered, and listed nowhere.
  const privada = (ctx, ruta, datos) => {
    ctx.almacen.archivos.set(ruta, datos);
    ctx.almacen.guionDeArchivo.set(ruta, ctx.guion.codigo);
    return ruta;
  };
  servicio.rutaGuion(
    'POST',
    'locaciones/:id/fotos',
    (ctx) => {
      if (!NUMERO.test(ctx.parametros.id)) throw noExiste();
      const locacion = Number(ctx.parametros.id);
      const { registros } = datosDe(ctx.almacen, ctx.guion.codigo);
      const registro = registros.find((r) => r.id === locacion);
      if (registro?.soloLectura === true) throw sinPermiso();
      const lista = multiparte.leer(ctx.cabeceras, ctx.cuerpo);
      const imagen = multiparte.archivo(lista, 'foto').datos;
      const numero = ctx.almacen.siguienteFotoLocacion++;
      const foto = { id: numero, locacion };
      foto.ruta = privada(ctx, `locaciones/${numero}.jpg`, imagen);
      foto.url = servicio.guardarMedio(ctx, imagen).url;
      const video = lista.find((p) => p.nombre === 'video' && p.archivo !== undefined);
      if (video) {
        foto.videoRuta = privada(ctx, `locaciones/${numero}.mp4`, video.datos);
        foto.video = servicio.guardarMedio(ctx, video.datos, 'mp4').url;
      }
      const tomadaEn = multiparte.campo(lista, 'tomadaEn');
      if (tomadaEn !== undefined) foto.tomadaEn = tomadaEn;
      const exif = multiparte.campo(lista, 'exif');
      if (exif !== undefined) {
        try {
          foto.exif = JSON.parse(exif);
        } catch {
          throw invalido('"exif" no es JSON.');
        }
        // The camera's position is where the photo was taken until someone moves or clears it.
        const { latitud, longitud } = esObjeto(foto.exif) ? foto.exif : {};
        if (lugarValido(latitud, longitud)) Object.assign(foto, { latitud, longitud });
      }
      ctx.almacen.fotosLocacion.push({ codigo: ctx.guion.codigo, ...copiaProfunda(foto) });
      if (registro)
        registro.fotos = [...(Array.isArray(registro.fotos) ? registro.fotos : []), foto];
      return { estado: 200, cuerpo: { foto } };
    },
    { derecho: 'escribir' },
  );

  const guionDelGancho = (codigo) => {
    if (typeof codigo !== 'string' || !servicio.guiones.buscar(codigo)) throw noExiste();
    return datosDe(servicio.almacen, codigo);
  };

  // {"codigo", "locaciones"?: [record], "sinFicha"?, "tiposSugeridos"?, "biblioteca"?,
  // "soloLectura"?}: what is given replaces what the script had. A record keeps an "id" it is
  // given, whatever it is (a test may store one without an integer id); one without an "id"
  // takes the next number past every integer id. Answers the stored records.
  servicio.gancho('POST', 'locaciones', (ctx) => {
    const { codigo, locaciones, ...extras } = ctx.objeto();
    const datos = guionDelGancho(codigo);
    if (locaciones !== undefined) {
      if (!Array.isArray(locaciones) || !locaciones.every(esObjeto))
        throw invalido('"locaciones" no es una lista de registros.');
      datos.registros = copiaProfunda(locaciones);
      for (const registro of datos.registros)
        if (esEntero(registro.id)) datos.siguienteId = Math.max(datos.siguienteId, registro.id + 1);
      for (const registro of datos.registros)
        if (!('id' in registro)) registro.id = datos.siguienteId++;
    }
    for (const clave of ['sinFicha', 'tiposSugeridos', 'biblioteca']) {
      if (extras[clave] === undefined) continue;
      if (!Array.isArray(extras[clave])) throw invalido(`"${clave}" no es una lista.`);
      datos[clave] = copiaProfunda(extras[clave]);
    }
    if (extras.soloLectura !== undefined) datos.soloLectura = extras.soloLectura === true;
    return { estado: 200, cuerpo: { locaciones: datos.registros } };
  });

  // {"codigo", "grupos"?, "puedeEditar"?, "valores"?: {"<id>": {clave: valor}}}: the offline
  // read's groups and edit flag (null: the caller's right again), and field values merged into
  // the records key by key, as another user's edits would leave them. Answers the offline read's
  // records.
  servicio.gancho('POST', 'locaciones/sin-conexion', (ctx) => {
    const { codigo, grupos, puedeEditar, valores } = ctx.objeto();
    const datos = guionDelGancho(codigo);
    if (grupos !== undefined) {
      if (!Array.isArray(grupos)) throw invalido('"grupos" no es una lista.');
      datos.grupos = copiaProfunda(grupos);
    }
    if (puedeEditar !== undefined) datos.puedeEditar = puedeEditar === null ? undefined : puedeEditar === true;
    if (valores !== undefined) {
      if (!esObjeto(valores)) throw invalido('"valores" no es un objeto.');
      for (const [id, cambios] of Object.entries(valores)) {
        const registro = datos.registros.find((r) => esEntero(r.id) && String(r.id) === id);
        if (!registro || !esObjeto(cambios)) throw noExiste();
        for (const [clave, valor] of Object.entries(cambios)) ponerValor(registro, clave, copiaProfunda(valor));
      }
    }
    return { estado: 200, cuerpo: { locaciones: datos.registros.map(registroSinConexion) } };
  });

  // {"codigo", "locacion", "mensaje"}: the next offline operation of that location fails with
  // that message, whatever it is.
  servicio.gancho('POST', 'locaciones/sin-conexion/fallo', (ctx) => {
    const { codigo, locacion, mensaje } = ctx.objeto();
    const datos = guionDelGancho(codigo);
    if (!esEntero(locacion) || typeof mensaje !== 'string')
      throw invalido('Faltan "locacion" o "mensaje".');
    datos.fallosSinConexion.set(locacion, mensaje);
    return { estado: 200, cuerpo: {} };
  });

  // {"codigo", "operaciones": [object]}: added to the next reply of requests 1 to 17 of that
  // script, after any queued before.
  servicio.gancho('POST', 'locaciones/sincronizacion', (ctx) => {
    const { codigo, operaciones } = ctx.objeto();
    const datos = guionDelGancho(codigo);
    if (!Array.isArray(operaciones) || !operaciones.every(esObjeto))
      throw invalido('"operaciones" no es una lista de objetos.');
    datos.pendientes.push(...copiaProfunda(operaciones));
    return { estado: 200, cuerpo: { pendientes: datos.pendientes.length } };
  });
}

module.exports = { registrar };
