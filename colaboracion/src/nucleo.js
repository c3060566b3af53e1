// The collaboration core: the functions of the global `Nucleo`. Every function checks its
// arguments before it changes anything, so a throw leaves every document as it was.
import * as Y from 'yjs'
import { comprobarActualizacion } from './actualizacion.js'
import { aBase64, deBase64 } from './base64.js'
import { piezas } from './diferencia.js'
import { Documento, ORIGEN_LOCAL, docDeGuion } from './documento.js'
import { edicionesValidas } from './ediciones.js'
import { idNuevo } from './ids.js'
import { confirmar, tomarBase } from './escritura.js'
import { estadisticas as calcularEstadisticas, informe as informeEstadisticas } from './estadisticas.js'
import { exportarDocx } from './exportarDocx.js'
import { exportarFdx } from './exportarFdx.js'
import { exportarFountain } from './exportarFountain.js'
import { exportarGuion } from './exportarGuion.js'
import { escribirHtml, leerHtml, validarTramos } from './html.js'
import { importarPaginas } from './importarPdf.js'
import { esObjeto, leerJson, listaDeObjetos } from './json.js'
import * as lecturaVoz from './lectura.js'
import { cuentasDeMigracion, turnarAlAbrir, turnarTrasFusionar } from './migracion.js'
import * as reparto from './personajes.js'
import * as comparacion from './comparacion.js'
import * as corvalis from './corvalis.js'
import * as informe from './informePersonajes.js'
import { textosPortada as textosDePortada } from './portada.js'
import { revision as operacionRevision } from './revision.js'
import { Trozos } from './trozos.js'

const documentos = new Map()
let ultimoHandle = 0

function documento(handle) {
  const abierto = typeof handle === 'number' ? documentos.get(handle) : undefined
  if (!abierto) throw new Error(`Documento no abierto: ${handle}`)
  return abierto
}

export { idNuevo }

// ---- checking arguments

// `actuales`: the ids of the document's lines in order. When the list keeps exactly those, its ids
// are known to be unique and the set that would check them (most of an edit's cost after the JSON
// reading) is skipped.
function elementosValidos(texto, actuales = []) {
  const elementos = leerJson(texto, 'La lista de elementos')
  if (!Array.isArray(elementos)) throw new Error('La lista de elementos no es una lista')
  let mismos = elementos.length === actuales.length
  for (let i = 0; i < elementos.length; i++) {
    const e = elementos[i]
    if (!esObjeto(e)) throw new Error('Un elemento no es un objeto')
    if (typeof e.id !== 'string') throw new Error('Un elemento no tiene "id"')
    if (typeof e.tipo !== 'string') throw new Error(`El elemento ${e.id} no tiene "tipo"`)
    if (mismos && e.id !== actuales[i]) mismos = false
  }
  if (!mismos) {
    const ids = new Set()
    for (const e of elementos) {
      if (ids.has(e.id)) throw new Error(`Id repetido: ${e.id}`)
      ids.add(e.id)
    }
  }
  return elementos
}

function idsDe(abierto) {
  return abierto.elementos().map((e) => e.id)
}

function catalogoValido(texto) {
  const items = listaDeObjetos(texto, 'El catálogo')
  const ids = new Set()
  for (const item of items) {
    if (typeof item.id !== 'string') throw new Error('Un elemento del catálogo no tiene "id"')
    if (ids.has(item.id)) throw new Error(`Id repetido en el catálogo: ${item.id}`)
    ids.add(item.id)
  }
  return items
}

// Seeds come from readers and from the service: a record without a usable id gets a new one.
function conIds(registros, completar) {
  const ids = new Set()
  return registros.map((r) => {
    const copia = { ...r }
    if (typeof copia.id !== 'string' || ids.has(copia.id)) copia.id = idNuevo()
    ids.add(copia.id)
    if (completar && typeof copia.tipo !== 'string') copia.tipo = 'action'
    return copia
  })
}

function actualizacionValida(texto, que) {
  const bytes = deBase64(texto, que)
  // Decoding happens when it is applied: to an empty document first for an open one
  // (`integrable`), or to the document being built, which is thrown away if it fails.
  try {
    comprobarActualizacion(bytes)
  } catch {
    throw new Error(`${que} no se puede leer`)
  }
  return bytes
}

// yjs integrates an update struct by struct and leaves the ones already integrated when a later
// one throws, which can leave a document that no longer encodes. So an update for an open
// document is integrated into an empty one first: one that fails there never reaches it.
function integrable(bytes, que) {
  const prueba = new Y.Doc()
  try {
    Y.applyUpdate(prueba, bytes)
  } catch {
    throw new Error(`${que} no se puede leer`)
  } finally {
    prueba.destroy()
  }
}

// The list given to `abrir` and `contenidoDesdeEstado`: update texts, or the service's records
// {"actualizacion", "rol", "autorId"}.
function listaDeActualizaciones(texto) {
  const lista = leerJson(texto, 'La lista de actualizaciones')
  if (!Array.isArray(lista)) throw new Error('La lista de actualizaciones no es una lista')
  return lista.map((entrada) => {
    if (typeof entrada === 'string') return actualizacionValida(entrada, 'Una actualización')
    if (esObjeto(entrada) && typeof entrada.actualizacion === 'string') {
      return actualizacionValida(entrada.actualizacion, 'Una actualización')
    }
    throw new Error('Una entrada de la lista de actualizaciones no es válida')
  })
}

function estadoValido(estado) {
  return estado === '' ? null : actualizacionValida(estado, 'El estado')
}

// ---- documents

// A document that fails while being built is thrown away whole, so nothing half-read is kept.
// Every part is merged before anything is read. A document written in the layout of earlier
// versions is read as they read it and its lines written into the present one (see
// migracion.js).
function crearDocumento(estado, actualizaciones) {
  const abierto = new Documento(docDeGuion())
  const partes = estado ? [estado, ...actualizaciones] : actualizaciones
  const fallo = (i) => {
    abierto.destruir()
    return new Error(`${estado && i === 0 ? 'El estado' : 'Una actualización'} no se puede leer`)
  }
  for (let i = 0; i < partes.length; i++) {
    try {
      abierto.integrar(partes[i])
      abierto.integrarPendientes()
    } catch {
      throw fallo(i)
    }
  }
  const rechazada = turnarAlAbrir(abierto, partes)
  if (rechazada !== null) throw fallo(rechazada)
  return abierto
}

// A new document that holds `elementos` (or one empty scene heading) and `catalogo`, written in
// one transaction by a writer of its own.
function documentoSembrado(elementos, catalogo) {
  const lineas = elementos.length > 0 ? elementos : [{ id: idNuevo(), tipo: 'scene_heading', texto: '' }]
  const semilla = crearDocumento(null, [])
  semilla.doc.transact(() => {
    semilla.escribirElementos(lineas)
    semilla.escribirCatalogo(catalogo)
  }, ORIGEN_LOCAL)
  return semilla
}

function sembrar(elementos, catalogo) {
  const semilla = documentoSembrado(elementos, catalogo)
  const estado = aBase64(Y.encodeStateAsUpdate(semilla.doc))
  semilla.destruir()
  return estado
}

export function semillaBase64(elementos, catalogo) {
  const lineas = listaDeObjetos(elementos, 'La lista de elementos')
  const items = listaDeObjetos(catalogo, 'El catálogo')
  return sembrar(conIds(lineas, true), conIds(items, false))
}

export function semillaDeRespuesta(respuesta) {
  let guion
  try {
    guion = JSON.parse(respuesta)
  } catch {
    return ''
  }
  if (!esObjeto(guion)) return ''
  const lineas = Array.isArray(guion.contenido) ? guion.contenido.filter(esObjeto) : []
  const items = Array.isArray(guion.catalogo) ? guion.catalogo.filter(esObjeto) : []
  return sembrar(conIds(lineas, true), conIds(items, false))
}

export function abrir(estado, lista) {
  const inicial = estadoValido(estado)
  const actualizaciones = listaDeActualizaciones(lista)
  return registrar(crearDocumento(inicial, actualizaciones))
}

// `abrir` of `semillaBase64(elementos, catalogo)` with no updates, in one call. The document
// that was seeded is the one opened: its content is built once, never written out as a state,
// carried across as Base64, walked and integrated again. Its writer is the seed's, and the seed
// is not pending: it is what the document starts from, as an opening state is.
export function abrirSemilla(elementos, catalogo) {
  const lineas = listaDeObjetos(elementos, 'La lista de elementos')
  const items = listaDeObjetos(catalogo, 'El catálogo')
  const abierto = documentoSembrado(conIds(lineas, true), conIds(items, false))
  abierto.propias = []
  return registrar(abierto)
}

function registrar(abierto) {
  abierto.empezarHistorial()
  abierto.base = tomarBase(abierto.elementos())
  const handle = ++ultimoHandle
  documentos.set(handle, abierto)
  return handle
}

export function contenidoDesdeEstado(estado, lista) {
  const inicial = estadoValido(estado)
  const actualizaciones = listaDeActualizaciones(lista)
  const temporal = crearDocumento(inicial, actualizaciones)
  const contenido = temporal.contenido()
  temporal.destruir()
  return contenido
}

export function contenido(handle) {
  return documento(handle).entregarContenido()
}

// `contenido` as the changes since the content last handed out by `contenido`, `aplicar` or
// either `…Cambios` (see `Documento.entregarCambios`), for a host that keeps that content.
export function contenidoCambios(handle) {
  return documento(handle).entregarCambios()
}

// `zonas` (optional): a JSON object from line id to where in the line's new text the user typed
// (UTF-16 offsets): the stretches typed, each with the number of the line's characters it
// replaced. The line's change is then applied stretch by stretch; a line without one keeps the
// plain difference. `ediciones` (optional): the edits the text view made, as a JSON list (see
// ediciones.js): written as they were made, they take the place of comparing lines, which is
// left for a list without them or one they do not lead to. `version` (optional): the version of
// the document (`version`) the edits were made on; any other throws FUERA_DE_VERSION and changes
// nothing ("" or absent: the caller holds the document as it stands).
export function editar(handle, elementos, zonas, ediciones, version) {
  const abierto = documento(handle)
  comprobarVersion(abierto, version)
  const lineas = elementosValidos(elementos, idsDe(abierto))
  const porLinea = zonasValidas(zonas)
  const hechas = edicionesValidas(ediciones)
  const actualizacion = abierto.cambiarPropio(() => abierto.escribirVista(lineas, porLinea, hechas))
  abierto.recordarDadas(lineas)
  return actualizacion
}

export const FUERA_DE_VERSION = 'La edición se hizo sobre otra versión del guion'

// The version of the document: a number that every change of its text or of its lines' keys, of
// any origin, raises (the catalogue's changes leave it). An edit
// names the one it was made on, and the core takes no other: a view that made it on a text the
// document has left would place it by guesswork among what others wrote since.
export function version(handle) {
  return String(documento(handle).version)
}

function comprobarVersion(abierto, texto) {
  if (texto === undefined || texto === null || texto === '') return
  const numero = Number(texto)
  if (!Number.isSafeInteger(numero) || numero < 0) throw new Error('La versión no es válida')
  if (numero !== abierto.version) {
    throw new Error(`${FUERA_DE_VERSION}: la ${numero}, y el guion va en la ${abierto.version}`)
  }
}

// What a host that let a view fall behind does with its edits once it has logged the fault: only
// the text they typed goes in, as words of their own; nothing is removed and nothing another
// writer deleted comes back (see `Documento.escribirFueraDeVersion`). The document then differs
// from the lines given: the host reads it back.
export function editarFueraDeVersion(handle, elementos, ediciones) {
  const abierto = documento(handle)
  const lineas = elementosValidos(elementos, idsDe(abierto))
  const hechas = edicionesValidas(ediciones)
  return abierto.cambiarPropio(() => abierto.escribirFueraDeVersion(lineas, hechas))
}

export const SIN_LISTA_DADA = 'No hay lista de líneas vigente: envía la lista entera'

// `editar` of a list that differs from the one last given to `editar` only at some places:
// `cambios` is a JSON array of [index, element record] (the same number of lines). A long script
// then crosses the boundary and is compared one line at a time instead of whole. When the
// document changed since that list (a merge, an undo, another kind of edit) it throws
// SIN_LISTA_DADA and changes nothing: the caller then sends the whole list to `editar`.
// `version` as for `editar`.
export function editarCambios(handle, cambios, zonas, ediciones, version) {
  const abierto = documento(handle)
  comprobarVersion(abierto, version)
  const dadas = abierto.dadasVigentes()
  if (dadas === null) throw new Error(SIN_LISTA_DADA)
  const lista = leerJson(cambios, 'Los cambios de líneas')
  if (!Array.isArray(lista)) throw new Error('Los cambios de líneas no son una lista')
  const cambiadas = []
  const indices = []
  let mismosIds = true
  for (const cambio of lista) {
    if (!Array.isArray(cambio) || cambio.length !== 2) throw new Error('Un cambio de línea no es válido')
    const [indice, e] = cambio
    if (!Number.isInteger(indice) || indice < 0 || indice >= dadas.length) {
      throw new Error('Un cambio de línea no es válido')
    }
    if (!esObjeto(e)) throw new Error('Un elemento no es un objeto')
    if (typeof e.id !== 'string') throw new Error('Un elemento no tiene "id"')
    if (typeof e.tipo !== 'string') throw new Error(`El elemento ${e.id} no tiene "tipo"`)
    if (e.id !== dadas.en(indice).id) mismosIds = false
    cambiadas.push([indice, e])
    indices.push(indice)
  }
  // The list given before with these lines changed, sharing the rest with it.
  const lineas = dadas.con(cambiadas)
  if (!mismosIds) {
    const ids = new Set()
    for (const e of lineas.plano()) {
      if (ids.has(e.id)) throw new Error(`Id repetido: ${e.id}`)
      ids.add(e.id)
    }
  }
  const porLinea = zonasValidas(zonas)
  const hechas = edicionesValidas(ediciones)
  const actualizacion = abierto.cambiarPropio(() => abierto.escribirVista(lineas, porLinea, hechas, indices, mismosIds))
  abierto.recordarDadas(lineas)
  return actualizacion
}

// `editarCambios` of a list whose number of lines changed at one place (lines typed, joined,
// pasted or deleted there), naming the version as `editar` does: `tramo` is a JSON array
// [desde, hasta, [element records]], the lines [desde, hasta) of the list given last replaced by
// those records, the rest as they were. Only those lines are read and compared.
export function editarTramo(handle, tramo, zonas, ediciones, version) {
  const abierto = documento(handle)
  comprobarVersion(abierto, version)
  const dadas = abierto.dadasVigentes()
  if (dadas === null) throw new Error(SIN_LISTA_DADA)
  const valor = leerJson(tramo, 'El tramo de líneas')
  if (!Array.isArray(valor) || valor.length !== 3) throw new Error('El tramo de líneas no es válido')
  const [desde, hasta, nuevos] = valor
  if (!Number.isInteger(desde) || !Number.isInteger(hasta) || desde < 0 || hasta < desde || hasta > dadas.length || !Array.isArray(nuevos)) {
    throw new Error('El tramo de líneas no es válido')
  }
  // The lines outside the stretch are taken to be the document's as they stand, and their ids
  // are looked up by the document's places: a document that does not hold as many lines as the
  // list (the view's edits were written among another writer's) takes the whole list.
  abierto.refrescar()
  if (abierto.lista.length !== dadas.length) throw new Error(SIN_LISTA_DADA)
  const ids = new Set()
  for (const e of nuevos) {
    if (!esObjeto(e)) throw new Error('Un elemento no es un objeto')
    if (typeof e.id !== 'string') throw new Error('Un elemento no tiene "id"')
    if (typeof e.tipo !== 'string') throw new Error(`El elemento ${e.id} no tiene "tipo"`)
    const i = abierto.posiciones.get(e.id)
    if (i !== undefined && (i < desde || i >= hasta)) {
      if (dadas.en(i).id !== e.id) throw new Error(SIN_LISTA_DADA)
      throw new Error(`Id repetido: ${e.id}`)
    }
    if (ids.has(e.id)) throw new Error(`Id repetido: ${e.id}`)
    ids.add(e.id)
  }
  const plano = dadas.plano()
  const lineas = Trozos.de(plano.slice(0, desde).concat(nuevos, plano.slice(hasta)))
  const indices = []
  for (let i = desde; i < desde + nuevos.length; i++) indices.push(i)
  const porLinea = zonasValidas(zonas)
  const hechas = edicionesValidas(ediciones)
  const actualizacion = abierto.cambiarPropio(() => abierto.escribirVista(lineas, porLinea, hechas, indices, false))
  abierto.recordarDadas(lineas)
  return actualizacion
}

// Line id → the line's typed stretches {desde, hasta, quitados}, in order and apart (touching
// at most); each given as [desde, hasta, quitados].
function zonasValidas(texto) {
  if (texto === undefined || texto === null || texto === '') return null
  const zonas = leerJson(texto, 'Las zonas editadas')
  if (!esObjeto(zonas)) throw new Error('Las zonas editadas no son un objeto')
  const porLinea = new Map()
  for (const [id, zona] of Object.entries(zonas)) {
    const rangos = rangosValidos(zona)
    if (rangos === null) throw new Error(`La zona editada de ${id} no es válida`)
    porLinea.set(id, rangos)
  }
  return porLinea
}

function esCuenta(n) {
  return Number.isInteger(n) && n >= 0
}

function rangosValidos(zona) {
  if (!Array.isArray(zona)) return null
  const rangos = []
  for (const r of zona) {
    if (!Array.isArray(r) || r.length !== 3 || !r.every(esCuenta)) return null
    const [desde, hasta, quitados] = r
    if (hasta < desde) return null
    if (rangos.length > 0 && desde < rangos[rangos.length - 1].hasta) return null
    rangos.push({ desde, hasta, quitados })
  }
  return rangos
}

// `editar` whose change joins the newest own step, so one `deshacer` takes back both.
// `ediciones` and `version` (optional) as for `editar`.
export function editarEnPaso(handle, elementos, ediciones, version) {
  const abierto = documento(handle)
  comprobarVersion(abierto, version)
  const lineas = elementosValidos(elementos, idsDe(abierto))
  const hechas = edicionesValidas(ediciones)
  const actualizacion = abierto.cambiarEnPaso(() => abierto.escribirVista(lineas, null, hechas))
  abierto.recordarDadas(lineas)
  return actualizacion
}

// The marks of the own steps: {"deshacer": [...], "rehacer": [...]}, oldest first.
// What other writers' merges put into the script since the last call, as JSON: for each line id
// its stretches [offset, length] in the line's text (see `Documento.tomarInsertadosAjenos`).
export function insertadosAjenos(handle) {
  return JSON.stringify(documento(handle).tomarInsertadosAjenos())
}

export function marcasHistorial(handle) {
  return JSON.stringify(documento(handle).marcas())
}

export function deshacer(handle) {
  return documento(handle).deshacer()
}

export function rehacer(handle) {
  return documento(handle).rehacer()
}

// Where the last `deshacer` or `rehacer` leaves the caret: {"id", "desde"} (a line and a UTF-16
// offset in its text), or null when it changed no text.
export function lugarHistorial(handle) {
  return JSON.stringify(documento(handle).lugar)
}

// The next `editar` or `editarCambios` goes on with the newest own step instead of making one of
// its own, when that step is still the newest thing the history did: what the view hands back
// when a merge makes it hand back in the middle of a burst of typing, so an undo takes the burst
// back whole.
export function seguirPaso(handle) {
  documento(handle).seguirPaso = true
  return ''
}

// The own history starts again from the document as it stands (an imported script is where its
// history begins, as an opened one is).
export function olvidarHistorial(handle) {
  documento(handle).olvidarHistorial()
  return ''
}

// `ediciones` (optional): the edits that lead from the document's lines to `elementos`, as for
// `editar`; without them, or when they do not lead there, lines are compared.
export function reemplazar(handle, elementos, catalogo, ediciones, version) {
  const abierto = documento(handle)
  comprobarVersion(abierto, version)
  const lineas = elementosValidos(elementos)
  const items = catalogo === '' ? null : catalogoValido(catalogo)
  const hechas = edicionesValidas(ediciones)
  return abierto.cambiar(ORIGEN_LOCAL, () => {
    if (hechas !== null) abierto.escribirVista(lineas, null, hechas)
    else abierto.escribirElementos(lineas)
    if (items !== null) abierto.escribirCatalogo(items)
  })
}

export function editarDesglose(handle, elementos, catalogo) {
  const abierto = documento(handle)
  const lineas = elementosValidos(elementos, idsDe(abierto))
  const items = catalogoValido(catalogo)
  return abierto.cambiar(ORIGEN_LOCAL, () => {
    abierto.escribirElementos(lineas)
    abierto.escribirCatalogo(items)
  })
}

function cambiosDeReparto(texto) {
  const cambios = listaDeObjetos(texto, 'La lista de cambios del reparto')
  for (const c of cambios) {
    if (typeof c.nombre !== 'string') throw new Error('Un cambio del reparto no tiene "nombre"')
    if (!esObjeto(c.claves)) throw new Error('Un cambio del reparto no tiene "claves"')
  }
  return cambios
}

export function editarReparto(handle, texto) {
  const abierto = documento(handle)
  const cambios = cambiosDeReparto(texto)
  return abierto.cambiar(ORIGEN_LOCAL, () => {
    const items = abierto.catalogoActual().map((item) => ({ ...item }))
    for (const cambio of cambios) {
      const nombre = cambio.nombre.toUpperCase()
      let item = items.find(
        (i) => i.categoria === 'Reparto' && typeof i.nombre === 'string' && i.nombre.toUpperCase() === nombre,
      )
      if (!item) {
        item = { id: idNuevo(), categoria: 'Reparto', nombre: cambio.nombre }
        items.push(item)
      }
      for (const [clave, valor] of Object.entries(cambio.claves)) {
        if (clave === 'id') continue
        if (valor === null) delete item[clave]
        else item[clave] = valor
      }
    }
    abierto.escribirCatalogo(items)
  })
}

export function aplicar(handle, actualizacion) {
  return fusionar(handle, actualizacion).entregarContenido()
}

// `aplicar` answering as `contenidoCambios`.
export function aplicarCambios(handle, actualizacion) {
  return fusionar(handle, actualizacion).entregarCambios()
}

function fusionar(handle, actualizacion) {
  const abierto = documento(handle)
  const bytes = actualizacionValida(actualizacion, 'La actualización')
  integrable(bytes, 'La actualización')
  // The writer's role and number are not looked at: rights are the service's to enforce, and
  // leaving out an update would make documents diverge.
  abierto.aplicarRemota(bytes, 'La actualización')
  turnarTrasFusionar(abierto)
  return abierto
}

// The updates the document made by itself and nobody has taken yet: the formatting clean-ups yjs
// runs after merging remote text (in `aplicar` and the lists of `abrir`). The caller sends it as
// it sends an edit; "" when there is none.
export function propiasPendientes(handle) {
  return documento(handle).tomarPropias()
}

// What the turn from the earlier layout cost the document so far, as JSON (see
// `cuentasDeMigracion`): for the tests that bound it.
export function cuentasMigracion(handle) {
  return JSON.stringify(cuentasDeMigracion(documento(handle)))
}

export function estado(handle) {
  return aBase64(Y.encodeStateAsUpdate(documento(handle).doc))
}

// `estado` as its bytes, for a host that makes the Base64 text itself.
export function estadoBinario(handle) {
  return Y.encodeStateAsUpdate(documento(handle).doc)
}

export function cerrar(handle) {
  const abierto = documentos.get(handle)
  if (abierto) {
    documentos.delete(handle)
    abierto.destruir()
  }
  return ''
}

export function cuerpoGuardar(handle, base) {
  const abierto = documento(handle)
  if (base !== null && !Number.isInteger(base)) throw new Error('La base no es un número entero')
  return JSON.stringify({
    base,
    estado: aBase64(Y.encodeStateAsUpdate(abierto.doc)),
    contenido: abierto.elementos(),
    catalogo: abierto.catalogoActual(),
  })
}

export function tramos(html) {
  if (typeof html !== 'string') throw new Error('El HTML no es texto')
  const leidos = leerHtml(html)
  return leidos === null ? 'null' : JSON.stringify(leidos)
}

export function html(texto) {
  return escribirHtml(validarTramos(leerJson(texto, 'Los tramos')), false)
}

export function escrituraAdoptar(handle) {
  const abierto = documento(handle)
  abierto.base = tomarBase(abierto.elementos())
  return ''
}

export function escrituraConfirmar(handle) {
  const abierto = documento(handle)
  const elementos = abierto.elementos()
  const cambio = confirmar(abierto.base, elementos)
  abierto.base = tomarBase(elementos)
  return JSON.stringify(cambio)
}

export function diferenciaCaracteres(a, b) {
  if (typeof a !== 'string' || typeof b !== 'string') throw new Error('Los textos no son texto')
  return JSON.stringify(piezas(a, b))
}

// ---- export, revisions, title page, PDF import

export function exportar(handle, formato, datos, completo) {
  const abierto = documento(handle)
  const registro = leerJson(datos, 'El registro de la exportación')
  if (!esObjeto(registro)) throw new Error('El registro de la exportación no es un objeto')
  const elementos = abierto.elementos()
  switch (formato) {
    case 'guion':
      return exportarGuion(elementos, abierto.catalogoActual(), registro, completo === true)
    case 'fdx':
      return exportarFdx(elementos, registro)
    case 'fountain':
      return exportarFountain(elementos, registro)
    case 'docx':
      return exportarDocx(elementos, registro)
    default:
      throw new Error(`Formato de exportación desconocido: ${formato}`)
  }
}

export function revision(operacion, argumentos) {
  return JSON.stringify(operacionRevision(operacion, leerJson(argumentos, 'Los argumentos')))
}

export function textosPortada(configuracion, formato, tipo) {
  return textosDePortada(configuracion, formato, tipo)
}

// One pending result: a new classification replaces it.
let resultadoPdf = null

export function importarPdf(paginas) {
  try {
    resultadoPdf = importarPaginas(paginas, idNuevo)
  } catch (e) {
    resultadoPdf = { error: e instanceof Error ? e.message : String(e) }
  }
  return ''
}

export function resultadoImportarPdf() {
  return resultadoPdf === null ? '{}' : JSON.stringify(resultadoPdf)
}

export function personajes(handle, filas, soloLosQueAparecen) {
  const abierto = documento(handle)
  return JSON.stringify(
    reparto.personajes(abierto.elementos(), abierto.catalogoActual(), filas, soloLosQueAparecen === true),
  )
}

export function configuracionPersonajes(guardada) {
  return JSON.stringify(reparto.configuracionPersonajes(guardada))
}

export function compararPersonajes(handle, filas, nombres, modo, carril, soloLosQueAparecen) {
  const abierto = documento(handle)
  return JSON.stringify(
    comparacion.compararPersonajes(
      abierto.elementos(),
      abierto.catalogoActual(),
      filas,
      nombres,
      modo,
      carril,
      soloLosQueAparecen === true,
    ),
  )
}

export function personajesPdf(handle, filas, configuracion, nombres, incluir, carril, soloLosQueAparecen) {
  const abierto = documento(handle)
  return informe.personajesPdf(
    abierto.elementos(),
    abierto.catalogoActual(),
    filas,
    configuracion,
    nombres,
    incluir,
    carril,
    soloLosQueAparecen === true,
  )
}

export function estadisticas(handle, filas) {
  const abierto = documento(handle)
  return JSON.stringify(calcularEstadisticas(abierto.elementos(), abierto.catalogoActual(), filas))
}

export function estadisticasPdf(handle, filas, secciones, imagenes) {
  const abierto = documento(handle)
  const nombres = leerJson(secciones, 'Las secciones')
  if (!Array.isArray(nombres)) throw new Error('Las secciones no son una lista')
  const figuras = leerJson(imagenes, 'Las imágenes')
  if (!esObjeto(figuras)) throw new Error('Las imágenes no son un objeto')
  return informeEstadisticas(abierto.elementos(), abierto.catalogoActual(), filas, nombres, figuras)
}

export function aparicionesPersonaje(handle, nombre) {
  return String(reparto.aparicionesPersonaje(documento(handle).elementos(), nombre))
}

export function lectura(handle, opciones, desde, idioma) {
  return JSON.stringify(lecturaVoz.lectura(documento(handle).elementos(), opciones, desde, idioma))
}

export function vocesLectura(personajes, voces, idioma, previas, soloLocales) {
  return JSON.stringify(lecturaVoz.vocesLectura(personajes, voces, idioma, previas, soloLocales))
}

// ---- the consultant

export function notasDiagnostico(handle, diagnostico, pregunta) {
  return JSON.stringify(corvalis.notasDiagnostico(documento(handle), diagnostico, pregunta, idNuevo))
}

export function notasPorRevisar(handle, cambiadas) {
  return JSON.stringify(corvalis.notasPorRevisar(documento(handle), cambiadas))
}

export function notasTemporada(handle, temporada, agregar, archivar, prefijo, pregunta) {
  const abierto = documento(handle)
  return JSON.stringify(
    corvalis.notasTemporada(abierto, temporada, agregar, archivar === true, prefijo, pregunta, idNuevo),
  )
}

export function accionCorvalis(handle, accion, configuracion) {
  return JSON.stringify(corvalis.accionCorvalis(documento(handle), accion, configuracion, idNuevo))
}

export function reemplazarConVersion(handle, reescritura, indice) {
  return JSON.stringify(corvalis.reemplazarConVersion(documento(handle), reescritura, indice, idNuevo))
}
