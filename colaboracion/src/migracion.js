// Documents written in the earlier layout (see anterior/documento.js), turned into the present one
// and kept turned alike for every writer, whatever parts of them each writer holds.
//
// What turns a document, and what brings into it later what the earlier layout gained since, is a
// step of the turn: a change of "guion" written not on the live document but on a replica that
// holds the steps before it alone, so that it depends only on them and on the lines it writes. A
// step is written under a client id of its own, a hash of the bytes it writes: two writers who
// make the same step write the same structs under the same id, which yjs merges as one, and two
// different steps never share an id. Each step notes itself in the root map "migraciones" (a
// stored format: change it only by adding), id → {base: the step it follows, 0 for the first;
// objetivo: the hash of the lines it leaves; cambio: its change of "guion", deflated}, so that any
// writer can build the replica again.
//
// Writers who turned the document from different parts, or brought in different changes at once,
// leave steps that fork. Every writer keeps the same path: from the first steps the one of the
// lowest id, then each time the following step of the lowest id. The text of every step off that
// path is deleted, by every writer alike. What such a step held that the path lacks comes back
// in two ways: what the earlier layout holds is brought in by the next step of the path (every
// writer who holds those parts writes that same step), and what a writer typed in a first step
// that was left off is moved by that writer, as an edit of its own, into the same line of the
// path's text.
import * as Y from 'yjs'
import { leerAnterior } from './anterior/documento.js'
import { diferenciaListas } from './diferencia.js'
import { CLIENTE_DE_MARCAS, Documento } from './documento.js'

// Not the user's change: no undo takes it back.
const ORIGEN_MIGRACION = { origen: 'migracion' }
const TIPOS_ANTERIORES = ['renglones', 'orden', 'movidos', 'quitados']
const REGISTRO = 'migraciones'
// The ids of steps are this plus a 32-bit hash: above every writer's number (below 2^32) and
// above the numbers their line markers take (below 2^33), and with their own markers' numbers
// still below 2^53.
const PRIMER_CLIENTE = 2 ** 44
// The id a step is written under on a copy of the replica to learn its hash. No step takes it.
const CLIENTE_DE_PRUEBA = 1

// fflate builds its tables as it loads: only when a step is written or read.
function fflate() {
  return require('fflate')
}

// FNV-1a over bytes, 32 bits.
function fnv(bytes) {
  let h = 0x811c9dc5
  for (let i = 0; i < bytes.length; i++) {
    h ^= bytes[i]
    h = Math.imul(h, 0x01000193) >>> 0
  }
  return h
}

// A 53-bit hash of a text: two lanes of FNV-1a over its UTF-16 units with different seeds.
function huellaDeTexto(texto) {
  let a = 0x811c9dc5
  let b = 0x6b43a9b5
  for (let i = 0; i < texto.length; i++) {
    const c = texto.charCodeAt(i)
    a = Math.imul(a ^ c, 0x01000193) >>> 0
    b = Math.imul(b ^ c, 0x5bd1e995) >>> 0
    b ^= b >>> 15
  }
  return (b & 0x1fffff) * 2 ** 32 + a
}

function objetivoDe(lineas) {
  return huellaDeTexto(JSON.stringify(lineas))
}

function esMarcador(item) {
  return item.content instanceof Y.ContentType && item.content.type instanceof Y.Map
}

function tieneAnterior(doc) {
  return TIPOS_ANTERIORES.some((nombre) => doc.share.has(nombre))
}

// ---- what each open document keeps

// Per document: whether the earlier layout or the record of steps changed since they were last
// looked at, the earlier layout's lines as last read and their hash (either may be known without
// the other, null until then), whether this writer changed the document, the characters and
// markers of steps it deleted (client → runs [clock, length]: a delete set does not say who
// deleted), and the steps whose text it has moved its own changes out of.
class Vuelta {
  constructor() {
    this.doc = null
    this.pendiente = true
    this.lineas = null
    this.objetivo = null
    this.escribio = false
    this.borradosPropios = new Map()
    this.movidas = new Set()
  }

  // Whether this writer deleted a given clock of `client`, asked many times over.
  borradosPropiosDe(client) {
    const rangos = (this.borradosPropios.get(client) ?? []).slice().sort((a, b) => a[0] - b[0])
    return (clock) => {
      let bajo = 0
      let alto = rangos.length - 1
      while (bajo <= alto) {
        const medio = (bajo + alto) >> 1
        const [desde, largo] = rangos[medio]
        if (clock < desde) alto = medio - 1
        else if (clock >= desde + largo) bajo = medio + 1
        else return true
      }
      return false
    }
  }

  olvidarAnterior() {
    this.lineas = null
    this.objetivo = null
  }
}

const vueltas = new WeakMap()

// The document's `Vuelta`, watching the changes of its current yjs document (rebuilt after a
// failed merge).
function vueltaDe(abierto) {
  let vuelta = vueltas.get(abierto)
  if (vuelta === undefined) {
    vuelta = new Vuelta()
    vueltas.set(abierto, vuelta)
  }
  if (vuelta.doc !== abierto.doc) {
    const doc = abierto.doc
    vuelta.doc = doc
    vuelta.pendiente = true
    vuelta.olvidarAnterior()
    doc.on('afterTransaction', (transaccion) => {
      if (transaccion.origin === ORIGEN_MIGRACION || vuelta.doc !== doc) return
      if (transaccion.local) {
        vuelta.escribio = true
        for (const [client, borrados] of transaccion.deleteSet.clients) {
          if (client < PRIMER_CLIENTE) continue
          if (!vuelta.borradosPropios.has(client)) vuelta.borradosPropios.set(client, [])
          for (const borrado of borrados) vuelta.borradosPropios.get(client).push([borrado.clock, borrado.len])
        }
      }
      for (const tipo of transaccion.changed.keys()) {
        let raiz = tipo
        while (raiz._item !== null) raiz = raiz._item.parent
        if (raiz === doc.share.get(REGISTRO)) vuelta.pendiente = true
        else if (TIPOS_ANTERIORES.some((nombre) => raiz === doc.share.get(nombre))) {
          vuelta.pendiente = true
          vuelta.olvidarAnterior()
        }
      }
    })
  }
  return vuelta
}

// The earlier layout's lines as the document holds them now, read as the earlier versions read
// a state, or null when it is refused.
function lineasAnteriores(abierto, vuelta) {
  if (vuelta.lineas === null) {
    vuelta.lineas = leerAnterior([Y.encodeStateAsUpdate(abierto.doc)]).lineas
    if (vuelta.lineas !== null) vuelta.objetivo = objetivoDe(vuelta.lineas)
  }
  return vuelta.lineas
}

// The hash of those lines. Reading them costs as much as opening the document again, so a writer
// who reads them notes their hash under the earlier layout's fingerprint (see `huellaAnterior`),
// and any writer who holds that same layout later takes the hash from the note.
function objetivoAnterior(abierto, vuelta) {
  if (vuelta.objetivo !== null) return vuelta.objetivo
  const doc = abierto.doc
  const nota = doc.share.has(REGISTRO) ? doc.getMap(REGISTRO).get(claveDeNota(huellaAnterior(doc))) : undefined
  if (typeof nota === 'number') {
    vuelta.objetivo = nota
    return nota
  }
  return lineasAnteriores(abierto, vuelta) === null ? null : vuelta.objetivo
}

function claveDeNota(huella) {
  return `~${huella}`
}

// Notes the hash of the earlier layout's lines (see `objetivoAnterior`), as this writer's own
// change.
function anotar(abierto, vuelta) {
  if (vuelta.objetivo === null) return
  const registro = abierto.doc.getMap(REGISTRO)
  const clave = claveDeNota(huellaAnterior(abierto.doc))
  if (registro.get(clave) !== vuelta.objetivo) {
    abierto.doc.transact(() => registro.set(clave, vuelta.objetivo), ORIGEN_MIGRACION)
  }
}

// A hash of the structs of the earlier layout's types: which runs of each writer's clocks they hold
// and which of those are deleted. Two documents that hold the same structs there read the same
// lines from them (an item's content never changes), however yjs split or merged their items.
function huellaAnterior(doc) {
  let texto = ''
  let corrida = null
  const cerrar = () => {
    if (corrida !== null) texto += `${corrida.client}.${corrida.desde}.${corrida.hasta}.${corrida.borrado ? 1 : 0};`
    corrida = null
  }
  const item = (it) => {
    const { client, clock } = it.id
    if (corrida !== null && corrida.client === client && corrida.hasta === clock && corrida.borrado === it.deleted) {
      corrida.hasta += it.length
    } else {
      cerrar()
      corrida = { client, desde: clock, hasta: clock + it.length, borrado: it.deleted }
    }
    if (!it.deleted && it.content instanceof Y.ContentType) pendientes.push(it.content.type)
  }
  const pendientes = []
  for (const nombre of TIPOS_ANTERIORES) {
    if (!doc.share.has(nombre)) continue
    texto += `${nombre}:`
    pendientes.push(doc.share.get(nombre))
    while (pendientes.length > 0) {
      const tipo = pendientes.pop()
      cerrar()
      texto += '{'
      for (const clave of Array.from(tipo._map.keys()).sort()) {
        cerrar()
        texto += `${JSON.stringify(clave)}=`
        for (let it = tipo._map.get(clave); it !== null; it = it.left) item(it)
      }
      cerrar()
      texto += '|'
      for (let it = tipo._start; it !== null; it = it.right) item(it)
      cerrar()
      texto += '}'
    }
  }
  return huellaDeTexto(texto)
}

// ---- the record of steps

// The steps the document holds: id → {base, objetivo, cambio, reloj (the clock of its entry, which
// it writes after its change of "guion")}. An entry counts only when it was written under its own
// id, as a step writes it.
function pasosDe(doc) {
  const pasos = new Map()
  if (!doc.share.has(REGISTRO)) return pasos
  const registro = doc.getMap(REGISTRO)
  registro.forEach((valor, clave) => {
    const id = Number(clave)
    const item = registro._map.get(clave)
    if (!Number.isSafeInteger(id) || id < PRIMER_CLIENTE || item.id.client !== id) return
    if (valor === null || typeof valor !== 'object') return
    const { base, objetivo, cambio } = valor
    if (!Number.isSafeInteger(base) || typeof objetivo !== 'number' || !(cambio instanceof Uint8Array)) return
    pasos.set(id, { base, objetivo, cambio, reloj: item.id.clock })
  })
  return pasos
}

// The path every writer keeps: the first step of the lowest id, then each time the step of the
// lowest id that follows the last one.
function caminoDe(pasos) {
  const siguientes = new Map()
  for (const [id, paso] of pasos) {
    const actual = siguientes.get(paso.base)
    if (actual === undefined || id < actual) siguientes.set(paso.base, id)
  }
  const camino = []
  const vistos = new Set([0])
  for (let id = siguientes.get(0); id !== undefined && !vistos.has(id); id = siguientes.get(id)) {
    vistos.add(id)
    camino.push(id)
  }
  return camino
}

// A document holding the steps `ids` alone, in order, or null when one cannot be read or does not
// hold what the live document holds of it.
function replica(ids, pasos, doc) {
  const copia = new Documento(new Y.Doc())
  try {
    for (const id of ids) Y.applyUpdate(copia.doc, fflate().inflateSync(pasos.get(id).cambio))
    const store = copia.doc.store
    const completa =
      store.pendingStructs === null &&
      store.pendingDs === null &&
      ids.every(
        (id) =>
          Y.getState(store, id) === pasos.get(id).reloj &&
          Y.getState(store, id + CLIENTE_DE_MARCAS) === Y.getState(doc.store, id + CLIENTE_DE_MARCAS),
      )
    if (completa) return copia
  } catch {
    // A step that cannot be read is left alone; only the path's own steps are ever built on.
  }
  copia.destruir()
  return null
}

// Writes `lineas` after the steps `anteriores` (the last one the new step's base), on a replica
// of them, under `cliente`; answers the update that holds the step and its entry of the record,
// or null when the replica cannot be built.
function escribirPaso(anteriores, pasos, doc, cliente, lineas, objetivo) {
  const copia = replica(anteriores, pasos, doc)
  if (copia === null) return null
  try {
    const antes = Y.encodeStateVector(copia.doc)
    copia.doc.clientID = cliente
    copia.doc.transact(() => copia.escribirElementos(lineas), ORIGEN_MIGRACION)
    const cambio = fflate().deflateSync(Y.encodeStateAsUpdate(copia.doc, antes), { level: 9 })
    const base = anteriores.length > 0 ? anteriores[anteriores.length - 1] : 0
    const registro = copia.doc.getMap(REGISTRO)
    copia.doc.transact(() => registro.set(String(cliente), { base, objetivo, cambio }), ORIGEN_MIGRACION)
    return Y.encodeStateAsUpdate(copia.doc, antes)
  } finally {
    copia.destruir()
  }
}

// Writes the step that turns the path `anteriores` into `lineas` and merges it into the live
// document: pending, so that it goes out with the writer's next update. Its id is the hash of
// what it writes, learnt by writing it once under a trial id.
function agregarPaso(abierto, anteriores, pasos, lineas) {
  const objetivo = objetivoDe(lineas)
  const prueba = escribirPaso(anteriores, pasos, abierto.doc, CLIENTE_DE_PRUEBA, lineas, objetivo)
  if (prueba === null) return
  const id = PRIMER_CLIENTE + fnv(prueba)
  const paso = escribirPaso(anteriores, pasos, abierto.doc, id, lineas, objetivo)
  Y.applyUpdate(abierto.doc, paso, ORIGEN_MIGRACION)
}

// ---- steps left off the path

// Whether step `id` still has characters or markers in "guion" that nobody deleted.
function tieneVivos(doc, guion, id) {
  for (const client of [id, id + CLIENTE_DE_MARCAS]) {
    for (const struct of doc.store.clients.get(client) ?? []) {
      if (struct instanceof Y.Item && !struct.deleted && struct.parent === guion) return true
    }
  }
  return false
}

// The runs [index, length] of "guion" taken by the items `borrar` picks, ready to be deleted from
// the last one back.
function rangosDe(guion, borrar) {
  const rangos = []
  let indice = 0
  for (let item = guion._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    if (borrar(item)) {
      const ultimo = rangos[rangos.length - 1]
      if (ultimo !== undefined && ultimo[0] + ultimo[1] === indice) ultimo[1] += item.length
      else rangos.push([indice, item.length])
    }
    indice += item.length
  }
  return rangos.reverse()
}

// Where each character and marker of a first step stands in the lines it wrote, read from a
// replica of it alone: per client, runs {reloj, largo, linea, desde (null for a marker)} by clock,
// and each line's text.
function mapaDelPaso(id, pasos, doc) {
  const copia = replica([id], pasos, doc)
  if (copia === null) return null
  try {
    const porCliente = new Map([
      [id, []],
      [id + CLIENTE_DE_MARCAS, []],
    ])
    const textos = new Map()
    let linea = null
    for (let item = copia.guion._start; item !== null; item = item.right) {
      if (item.deleted || !item.countable) continue
      const runs = porCliente.get(item.id.client)
      if (esMarcador(item)) {
        linea = item.content.type.get('id')
        textos.set(linea, '')
        runs?.push({ reloj: item.id.clock, largo: 1, linea, desde: null })
      } else if (linea !== null && item.content instanceof Y.ContentString) {
        runs?.push({ reloj: item.id.clock, largo: item.length, linea, desde: textos.get(linea).length })
        textos.set(linea, textos.get(linea) + item.content.str)
      }
    }
    for (const runs of porCliente.values()) runs.sort((a, b) => a.reloj - b.reloj)
    return { porCliente, textos }
  } finally {
    copia.destruir()
  }
}

function ubicar(mapa, client, clock) {
  const runs = mapa.porCliente.get(client)
  if (runs === undefined) return null
  let bajo = 0
  let alto = runs.length - 1
  while (bajo <= alto) {
    const medio = (bajo + alto) >> 1
    const run = runs[medio]
    if (clock < run.reloj) alto = medio - 1
    else if (clock >= run.reloj + run.largo) bajo = medio + 1
    else return run
  }
  return null
}

// What this writer did in the lines of the first step `id`, which has been left off the path:
// per line of the step (by id), the line as it reads with this writer's changes alone (`propia`,
// pieces of text and of this writer's new lines, in the text's order) beside the step's own text
// (`texto`); the lines whose marker it deleted (joined to the one above); and `items`, its items
// to take out of those lines. Null when it changed nothing there.
function planDeMovida(abierto, vuelta, id, pasos) {
  const doc = abierto.doc
  const propios = new Set([doc.clientID, doc.clientID + CLIENTE_DE_MARCAS])
  const mapa = mapaDelPaso(id, pasos, doc)
  if (mapa === null) return null
  const borrados = new Map([id, id + CLIENTE_DE_MARCAS].map((c) => [c, vuelta.borradosPropiosDe(c)]))
  const plan = { orden: Array.from(mapa.textos.keys()), lineas: new Map(), unidas: new Set(), items: new Set() }
  const lineaDe = (linea) => {
    if (!plan.lineas.has(linea)) plan.lineas.set(linea, { texto: mapa.textos.get(linea), propia: [], cambiada: false })
    return plan.lineas.get(linea)
  }
  const agregar = (actual, pieza) => {
    const ultima = actual.propia[actual.propia.length - 1]
    if (pieza.texto !== undefined && ultima?.texto !== undefined) ultima.texto += pieza.texto
    else actual.propia.push(pieza)
  }
  let actual = null
  for (let item = abierto.guion._start; item !== null; item = item.right) {
    if (item.content instanceof Y.ContentFormat) continue
    const { client, clock } = item.id
    if (client === id || client === id + CLIENTE_DE_MARCAS) {
      const run = ubicar(mapa, client, clock)
      actual = run === null ? null : lineaDe(run.linea)
      if (run === null) continue
      if (run.desde === null) {
        if (item.deleted && borrados.get(client)(clock)) plan.unidas.add(run.linea)
        continue
      }
      const desde = run.desde + (clock - run.reloj)
      for (let k = 0; k < item.length; k++) {
        if (item.deleted && borrados.get(client)(clock + k)) actual.cambiada = true
        else agregar(actual, { texto: actual.texto[desde + k] })
      }
      continue
    }
    if (item.deleted || actual === null) continue
    if (esMarcador(item)) {
      if (!propios.has(client)) continue
      const claves = item.content.type.toJSON()
      delete claves.html
      agregar(actual, { marcador: claves })
    } else if (propios.has(client) && item.content instanceof Y.ContentString) {
      agregar(actual, { texto: item.content.str })
    } else {
      continue
    }
    actual.cambiada = true
    plan.items.add(item)
  }
  for (const [linea, cambios] of plan.lineas) if (!cambios.cambiada) plan.lineas.delete(linea)
  return plan.lineas.size > 0 || plan.unidas.size > 0 ? plan : null
}

// A text's words, each with the spaces after it.
function palabras(texto) {
  return texto.match(/\S+\s*|\s+/g) ?? []
}

// For each word of `base`, whether `otra` keeps it, and what `otra` puts before each (and after
// the last), by their longest common run of words.
function cambiosDe(base, otra) {
  const guarda = new Array(base.length).fill(false)
  const antes = Array.from({ length: base.length + 1 }, () => [])
  let i = 0
  for (const op of diferenciaListas(base, otra)) {
    if (op.tipo === 'agregado') {
      antes[i].push(...otra.slice(op.desde, op.hasta))
      continue
    }
    if (op.tipo === 'igual') for (let k = op.desde; k < op.hasta; k++) guarda[k] = true
    i = op.hasta
  }
  return { guarda, antes }
}

// The words of `suya` (the path's line now) with the changes that lead from `base` (the step's
// line) to `propia` (it with this writer's changes): the words this writer deleted go, and what it
// put in comes where it put it, after what `suya` put in at the same place. A word is a piece
// `propia` holds besides text: a new line.
function fusionarPalabras(base, propia, suya) {
  const mias = cambiosDe(base, propia)
  const suyas = cambiosDe(base, suya)
  const resultado = []
  for (let i = 0; i <= base.length; i++) {
    resultado.push(...suyas.antes[i], ...mias.antes[i])
    if (i < base.length && mias.guarda[i] && suyas.guarda[i]) resultado.push(base[i])
  }
  return resultado
}

// The lines that this writer's plans leave when applied to `lineas`: each line of a step left off
// is matched by id to the path's line, and what this writer did in it is done in that line (see
// `fusionarPalabras`), its new lines coming after it; a line the path lacks takes it at the end of
// the line before. Then the lines whose marker it deleted join the line above.
function lineasMovidas(lineas, planes) {
  let resultado = lineas.map((registro) => ({ ...registro }))
  const textoDe = (registro) => (typeof registro.texto === 'string' ? registro.texto : '')
  for (const plan of planes) {
    for (const [id, cambios] of plan.lineas) {
      if (resultado.length === 0) break
      const lugar = (linea) => resultado.findIndex((r) => r.id === linea)
      let i = lugar(id)
      const enSuLinea = i >= 0
      for (let k = plan.orden.indexOf(id) - 1; k >= 0 && i < 0; k--) i = lugar(plan.orden[k])
      if (i < 0) i = 0
      const propia = cambios.propia.flatMap((pieza) => (pieza.texto !== undefined ? palabras(pieza.texto) : [pieza]))
      const suya = enSuLinea ? palabras(textoDe(resultado[i])) : []
      const partes = [{ registro: resultado[i], texto: enSuLinea ? '' : textoDe(resultado[i]) }]
      for (const palabra of fusionarPalabras(palabras(cambios.texto), propia, suya)) {
        if (typeof palabra === 'string') partes[partes.length - 1].texto += palabra
        else partes.push({ registro: palabra.marcador, texto: '' })
      }
      const nuevas = partes.map(({ registro, texto }) => {
        const tipo = typeof registro.tipo === 'string' ? registro.tipo : 'action'
        return { ...registro, tipo, texto }
      })
      if (nuevas[0].texto !== textoDe(resultado[i])) delete nuevas[0].html
      resultado.splice(i, 1, ...nuevas)
    }
    const juntas = []
    for (const registro of resultado) {
      const arriba = juntas[juntas.length - 1]
      if (plan.unidas.has(registro.id) && arriba !== undefined) {
        juntas[juntas.length - 1] = { ...arriba, texto: textoDe(arriba) + textoDe(registro) }
        delete juntas[juntas.length - 1].html
      } else {
        juntas.push(registro)
      }
    }
    resultado = juntas
  }
  return resultado
}

// ---- the turn

// Looks at the document once its parts or an update were merged: turns it when it was written in
// the earlier layout alone, deletes the text of the steps off the path, brings in what the
// earlier layout holds that the path lacks, and moves this writer's typing out of the first
// steps left off. Answers the part refused when turning the document from `partes` (when given)
// fails, otherwise null.
function revisar(abierto, partes) {
  const vuelta = vueltaDe(abierto)
  vuelta.pendiente = false
  const doc = abierto.doc
  const pasos = pasosDe(doc)
  if (pasos.size === 0) {
    // Written in the earlier layout alone; or turned by a version that kept no record, which is
    // read as it is.
    if (abierto.guion._start !== null || !doc.share.has('renglones')) return null
    let lineas
    if (partes !== null) {
      const leidas = leerAnterior(partes)
      if (leidas.lineas === null) return leidas.rechazada
      lineas = leidas.lineas
    } else {
      lineas = lineasAnteriores(abierto, vuelta)
      if (lineas === null) return null
    }
    agregarPaso(abierto, [], pasos, lineas)
    // The lines as read from these parts are what the document now holds turned.
    vuelta.lineas = lineas
    vuelta.objetivo = objetivoDe(lineas)
    anotar(abierto, vuelta)
    return null
  }
  const camino = caminoDe(pasos)
  if (camino.length === 0) return null
  const enCamino = new Set(camino)
  const fuera = Array.from(pasos.keys()).filter((id) => !enCamino.has(id))

  // This writer's typing in first steps left off is read before their text goes.
  const planes = []
  if (vuelta.escribio) {
    for (const id of fuera) {
      if (pasos.get(id).base !== 0 || vuelta.movidas.has(id)) continue
      vuelta.movidas.add(id)
      const plan = planDeMovida(abierto, vuelta, id, pasos)
      if (plan !== null) planes.push(plan)
    }
  }
  const deFuera = new Set()
  for (const id of fuera) {
    if (tieneVivos(doc, abierto.guion, id)) deFuera.add(id).add(id + CLIENTE_DE_MARCAS)
  }
  const propiosFuera = new Set(planes.flatMap((plan) => Array.from(plan.items)))
  if (deFuera.size > 0 || propiosFuera.size > 0) {
    const rangos = rangosDe(abierto.guion, (item) => deFuera.has(item.id.client) || propiosFuera.has(item))
    doc.transact(() => {
      for (const [indice, largo] of rangos) abierto.guion.delete(indice, largo)
    }, ORIGEN_MIGRACION)
  }

  const objetivo = objetivoAnterior(abierto, vuelta)
  if (objetivo !== null && objetivo !== pasos.get(camino[camino.length - 1]).objetivo) {
    const lineas = lineasAnteriores(abierto, vuelta)
    if (lineas !== null) {
      agregarPaso(abierto, camino, pasos, lineas)
      anotar(abierto, vuelta)
    }
  }

  if (planes.length > 0) {
    const movidas = lineasMovidas(abierto.elementos(), planes)
    doc.transact(() => abierto.escribirElementos(movidas), ORIGEN_MIGRACION)
    // The own steps name characters that are gone, and an undo would bring some back among the
    // deleted step's: the history starts again from the moved text.
    abierto.olvidarHistorial()
  }
  return null
}

// Once every part of a document being opened is merged (see `crearDocumento`): answers the index
// of the part refused when the earlier layout's reader refuses it, otherwise null.
export function turnarAlAbrir(abierto, partes) {
  return tieneAnterior(abierto.doc) ? revisar(abierto, partes) : null
}

// After an update was merged into an open document. A document that never held the earlier
// layout is not watched.
export function turnarTrasFusionar(abierto) {
  const vuelta = vueltas.get(abierto)
  if (vuelta !== undefined && vuelta.doc === abierto.doc) {
    if (vuelta.pendiente) revisar(abierto, null)
  } else if (tieneAnterior(abierto.doc)) {
    revisar(abierto, null)
  }
}
