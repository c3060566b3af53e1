// Lines split off one line by writers at once. Enter inside a line inserts the new line's id into
// "orden" right after the line (right before it when the new line takes the head), and yjs places
// ids inserted at one place at once by the writers' client numbers, which tell nothing of the
// text: the line split off before "tres" could follow the one split off before "seis", and
// every writer would read "uno dos" / "seis siete" / "tres cuatro".
//
// So after a merge that brings new entries, a document looks for entries inserted at one place at
// once (the same neighbours on both sides when each was inserted: no writer saw the other's) whose
// lines hold text moved out of the line beside them (their moves in "movidos"), and moves entries
// until those lines follow the place their text had in that line. Which order is right depends on
// the state alone, so writers who do it at once agree on it; each moves entries of its own
// choosing, and the order then holds some line twice, whose first place wins.
import * as Y from 'yjs'
import { subsecuenciaCreciente } from '../diferencia.js'

function clave(id) {
  return id === null ? '' : `${id.client}:${id.clock}`
}

// The line of the entry `id` of the order while it shows, or null.
function lineaEn(orden, id) {
  if (id === null || id.clock >= Y.getState(orden.doc.store, id.client)) return null
  const item = Y.getItem(orden.doc.store, id)
  if (!(item instanceof Y.Item) || item.parent !== orden || item.deleted) return null
  const linea = item.content.arr?.[id.clock - item.id.clock]
  return typeof linea === 'string' ? linea : null
}

// The groups of entries of the order inserted at one place at once, each
// {izquierda, derecha (the ids they were inserted between), miembros: [{id, linea}]}, when they
// still show and hold more than one line. Most entries are told apart by their item alone: an
// entry inside an item was inserted right after the one before it, and only one inserted right
// after an entry that yjs merged into one item with what followed it shares that place.
function gruposALaVez(orden) {
  const store = orden.doc.store
  const grupos = new Map()
  const vistos = new Set()
  const agregar = (izquierda, derecha, item, k) => {
    const linea = item.content.arr?.[k]
    if (typeof linea !== 'string') return
    // An entry inside an item may share its place with several inserted after the one before it.
    if (k > 0) {
      const propia = `${item.id.client}:${item.id.clock + k}`
      if (vistos.has(propia)) return
      vistos.add(propia)
    }
    const llave = `${clave(izquierda)}|${clave(derecha)}`
    let grupo = grupos.get(llave)
    if (!grupo) grupos.set(llave, (grupo = { izquierda, derecha, miembros: [] }))
    grupo.miembros.push({ id: Y.createID(item.id.client, item.id.clock + k), linea })
  }
  for (let item = orden._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    agregar(item.origin, item.rightOrigin, item, 0)
    const origen = item.origin
    if (origen === null || origen.clock >= Y.getState(store, origen.client)) continue
    const anterior = Y.getItem(store, origen)
    const k = origen.clock - anterior.id.clock + 1
    if (anterior instanceof Y.Item && anterior.parent === orden && !anterior.deleted && k < anterior.length) {
      agregar(origen, anterior.rightOrigin, anterior, k)
    }
  }
  return Array.from(grupos.values()).filter((g) => new Set(g.miembros.map((m) => m.linea)).size > 1)
}

// The entries of the order, visible ones one by one and deleted ones a run at a time:
// {client, clock, largo, visible, indice (its index in the array)}.
function entradas(orden) {
  const lista = []
  let indice = 0
  for (let item = orden._start; item !== null; item = item.right) {
    const { client, clock } = item.id
    if (item.deleted || !item.countable) {
      lista.push({ client, clock, largo: item.length, visible: false, indice })
      continue
    }
    for (let k = 0; k < item.length; k++) lista.push({ client, clock: clock + k, largo: 1, visible: true, indice: indice++ })
  }
  return lista
}

// Where the entry holding `id` stands in `lista`, or -1.
function buscar(lista, id) {
  if (id === null) return -1
  return lista.findIndex((e) => e.client === id.client && id.clock >= e.clock && id.clock < e.clock + e.largo)
}

// The line whose text held the character `client:clock`, with the character's place among all
// of that text's characters, deleted ones too; null when the document holds no such character.
function lugarDeCaracter(documento, client, clock) {
  const store = documento.doc.store
  if (!Number.isSafeInteger(client) || !Number.isSafeInteger(clock) || clock >= Y.getState(store, client)) return null
  const item = Y.getItem(store, Y.createID(client, clock))
  const texto = item instanceof Y.Item ? item.parent : null
  const mapa = texto instanceof Y.Text ? texto._item?.parent : null
  if (!(mapa instanceof Y.Map) || mapa._item?.parent !== documento.renglones) return null
  let lugar = 0
  for (let i = texto._start; i !== null; i = i.right) {
    if (i === item) return { linea: mapa._item.parentSub, lugar: lugar + clock - i.id.clock }
    lugar += i.length
  }
  return null
}

// For each of `lineas`, the moves into it: line → [{linea: the line the text came from, desde,
// hasta: the places of its first and last character there}].
function textoTraido(documento, lineas) {
  const traido = new Map()
  const registro = documento.registroMovidos
  if (registro === null) return traido
  for (const m of registro.movimientos.values()) {
    if (!lineas.has(m.linea) || m.origen.length === 0) continue
    const [c1, k1] = m.origen[0]
    const [c2, k2, l2] = m.origen[m.origen.length - 1]
    const primero = lugarDeCaracter(documento, c1, k1)
    const ultimo = lugarDeCaracter(documento, c2, k2 + l2 - 1)
    if (primero === null || ultimo === null || primero.linea !== ultimo.linea) continue
    const lista = traido.get(m.linea) ?? []
    traido.set(m.linea, lista)
    lista.push({ linea: primero.linea, desde: primero.lugar, hasta: ultimo.lugar })
  }
  return traido
}

// Where each member of `grupo` should stand: first the lines cut from the tail of the line before
// them, by where their text stood in it; then the lines that took nothing from either neighbour,
// as yjs placed them; then the lines cut from the head of the line after them, by where their
// text stood in it. Each as [side, first, last]; null when no member took text from either.
function clavesDelTexto(documento, grupo) {
  const antes = lineaEn(documento.orden, grupo.izquierda)
  const despues = lineaEn(documento.orden, grupo.derecha)
  const traido = textoTraido(documento, new Set(grupo.miembros.map((m) => m.linea)))
  let alguna = false
  const claves = grupo.miembros.map((m) => {
    let mejor = [1, 0, 0]
    for (const t of traido.get(m.linea) ?? []) {
      const lado = t.linea === antes ? 0 : t.linea === despues ? 2 : 1
      if (lado === 1) continue
      const candidata = [lado, t.desde, t.hasta]
      if (mejor[0] === 1 || menor(candidata, mejor)) mejor = candidata
      alguna = true
    }
    return mejor
  })
  return alguna ? claves : null
}

function menor(a, b) {
  for (let k = 0; k < a.length; k++) if (a[k] !== b[k]) return a[k] < b[k]
  return false
}

// Puts the lines of every group in the text's order (see above), inside the caller's transaction.
// Each group's entries are moved with what follows each of them up to the next one (or, for the
// last, up to the entry that followed them all when inserted): the lines inserted after them.
export function ordenarPartidas(documento) {
  const orden = documento.orden
  const hechos = new Set()
  for (;;) {
    let movido = false
    for (const grupo of gruposALaVez(orden)) {
      const llave = `${clave(grupo.izquierda)}|${clave(grupo.derecha)}`
      if (hechos.has(llave)) continue
      hechos.add(llave)
      const claves = clavesDelTexto(documento, grupo)
      if (claves === null) continue
      const lista = entradas(orden)
      // The members as places in `lista`, in the array's order, with where each should stand.
      const miembros = grupo.miembros
        .map((m, n) => ({ i: buscar(lista, m.id), clave: claves[n] }))
        .sort((x, y) => x.i - y.i)
      const fisico = miembros.map((m) => m.i)
      const deseado = miembros
        .map((m, n) => ({ ...m, n }))
        .sort((x, y) => (menor(x.clave, y.clave) ? -1 : menor(y.clave, x.clave) ? 1 : x.n - y.n))
        .map((m) => m.i)
      if (deseado.every((i, n) => i === fisico[n])) continue
      moverBloques(documento, lista, fisico, deseado, grupo.derecha)
      movido = true
      break
    }
    if (!movido) return
  }
}

// Rewrites the stretch of the order that the entries of `grupo` head into the blocks in the order
// of `deseado`. The document's own entries are the ones moved when the others already stand in
// that order: a writer that gets the move before the entry it moves (updates of one writer that
// arrive out of order) then holds neither until both are there, instead of losing a line of
// another writer's meanwhile; and the own undo history follows the move (see `seguirEnHistorial`).
// Otherwise the longest run of blocks already in that order stays in place.
function moverBloques(documento, lista, grupo, deseado, derecha) {
  const { orden, doc } = documento
  const fin = buscar(lista, derecha)
  const limite = fin >= 0 ? lista[fin].indice : orden.length
  const bloques = new Map()
  grupo.forEach((i, n) => {
    const desde = lista[i].indice
    const hasta = n + 1 < grupo.length ? lista[grupo[n + 1]].indice : Math.max(limite, desde + 1)
    bloques.set(i, { desde, hasta, ids: orden.slice(desde, hasta) })
  })
  const rango = new Map(deseado.map((i, n) => [i, n]))
  const ajenos = grupo.filter((i) => lista[i].client !== doc.clientID)
  const enOrden = ajenos.every((i, n) => n === 0 || rango.get(ajenos[n - 1]) < rango.get(i))
  const quedan =
    ajenos.length < grupo.length && enOrden
      ? new Set(ajenos)
      : new Set(subsecuenciaCreciente(grupo.map((i) => rango.get(i))).map((n) => grupo[n]))
  // The entries each moved block held that still show, in the array's order: what its copy copies.
  const originales = new Map()
  for (const i of grupo) {
    if (quedan.has(i)) continue
    const { desde, hasta } = bloques.get(i)
    originales.set(i, lista.filter((e) => e.visible && e.indice >= desde && e.indice < hasta))
  }
  for (let n = grupo.length - 1; n >= 0; n--) {
    const b = bloques.get(grupo[n])
    if (!quedan.has(grupo[n])) orden.delete(b.desde, b.hasta - b.desde)
  }
  let posicion = bloques.get(grupo[0]).desde
  for (const i of deseado) {
    const b = bloques.get(i)
    if (!quedan.has(i)) {
      const copia = Y.getState(doc.store, doc.clientID)
      orden.insert(posicion, b.ids)
      seguirEnHistorial(documento, originales.get(i), copia)
    }
    posicion += b.ids.length
  }
}

// An own step that inserted an entry the move deleted takes its copy too: undoing the Enter that
// made a line then takes the line out wherever it was moved.
function seguirEnHistorial(documento, originales, copia) {
  const historial = documento.historial
  if (historial === null) return
  const propio = documento.doc.clientID
  originales.forEach((e, k) => {
    if (e.client !== propio) return
    const id = Y.createID(e.client, e.clock)
    for (const paso of [...historial.undoStack, ...historial.redoStack]) {
      if (!Y.isDeleted(paso.insertions, id)) continue
      // A delete set holds runs {clock, len} by client.
      const mas = Y.createDeleteSet()
      mas.clients.set(propio, [{ clock: copia + k, len: 1 }])
      paso.insertions = Y.mergeDeleteSets([paso.insertions, mas])
    }
  })
}
