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
import { subsecuenciaCreciente } from './diferencia.js'

function clave(id) {
  return id === null ? '' : `${id.client}:${id.clock}`
}

// The entries of the order, visible ones one by one and deleted ones a run at a time:
// {client, clock, largo, visible, id (the line), grupo (what it was inserted between), indice
// (its index in the array)}.
function entradas(orden) {
  const lista = []
  let indice = 0
  for (let item = orden._start; item !== null; item = item.right) {
    const { client, clock } = item.id
    if (item.deleted || !item.countable) {
      lista.push({ client, clock, largo: item.length, visible: false, id: null, grupo: null, indice })
      continue
    }
    const valores = item.content.getContent()
    const derecha = clave(item.rightOrigin)
    for (let k = 0; k < item.length; k++) {
      // Within one item an entry was inserted right after the one before it.
      const izquierda = k === 0 ? clave(item.origin) : `${client}:${clock + k - 1}`
      lista.push({ client, clock: clock + k, largo: 1, visible: true, id: valores[k], grupo: `${izquierda}|${derecha}`, indice })
      indice++
    }
  }
  return lista
}

// Where the entry holding `id` stands in `lista`, or -1.
function buscar(lista, id) {
  if (id === null) return -1
  return lista.findIndex((e) => e.client === id.client && id.clock >= e.clock && id.clock < e.clock + e.largo)
}

// The line of an entry that still shows, or null.
function lineaDe(lista, id) {
  const i = buscar(lista, id)
  return i >= 0 && lista[i].visible && typeof lista[i].id === 'string' ? lista[i].id : null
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

// The entries of `grupo` (places in `lista`, in the order's order) as they should stand: first the
// lines cut from the tail of the line before them, by where their text stood in it; then the lines
// that took nothing from either neighbour, as yjs placed them; then the lines cut from the head of
// the line after them, by where their text stood in it.
function enOrdenDelTexto(documento, lista, grupo) {
  const primera = lista[grupo[0]]
  const item = Y.getItem(documento.doc.store, Y.createID(primera.client, primera.clock))
  const k = primera.clock - item.id.clock
  const izquierda = k === 0 ? item.origin : Y.createID(item.id.client, item.id.clock + k - 1)
  const antes = lineaDe(lista, izquierda)
  const despues = lineaDe(lista, item.rightOrigin)
  const traido = textoTraido(documento, new Set(grupo.map((i) => lista[i].id)))
  const claves = grupo.map((i, n) => {
    let mejor = [1, 0, 0]
    for (const t of traido.get(lista[i].id) ?? []) {
      const lado = t.linea === antes ? 0 : t.linea === despues ? 2 : 1
      if (lado === 1) continue
      const candidata = [lado, t.desde, t.hasta]
      if (mejor[0] === 1 || menor(candidata, mejor)) mejor = candidata
    }
    return { i, n, clave: mejor }
  })
  claves.sort((x, y) => (menor(x.clave, y.clave) ? -1 : menor(y.clave, x.clave) ? 1 : x.n - y.n))
  return claves.map((c) => c.i)
}

function menor(a, b) {
  for (let k = 0; k < a.length; k++) if (a[k] !== b[k]) return a[k] < b[k]
  return false
}

// The groups of entries inserted at one place at once: two or more entries of different lines
// that still show, each as places in `lista`.
function gruposALaVez(lista) {
  const porGrupo = new Map()
  lista.forEach((e, i) => {
    if (!e.visible) return
    const grupo = porGrupo.get(e.grupo)
    if (grupo) grupo.push(i)
    else porGrupo.set(e.grupo, [i])
  })
  const grupos = []
  for (const grupo of porGrupo.values()) {
    if (grupo.length > 1 && new Set(grupo.map((i) => lista[i].id)).size > 1) grupos.push(grupo)
  }
  return grupos
}

// Puts the lines of every group in the text's order (see above), inside the caller's transaction.
// Each group's entries are moved with what follows each of them up to the next one (or, for the
// last, up to the entry that followed them all when inserted): the lines inserted after them.
export function ordenarPartidas(documento) {
  const orden = documento.orden
  const hechos = new Set()
  for (;;) {
    const lista = entradas(orden)
    let movido = false
    for (const grupo of gruposALaVez(lista)) {
      const clave = lista[grupo[0]].grupo
      if (hechos.has(clave)) continue
      hechos.add(clave)
      const deseado = enOrdenDelTexto(documento, lista, grupo)
      if (deseado.every((i, n) => i === grupo[n])) continue
      moverBloques(documento, lista, grupo, deseado)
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
function moverBloques(documento, lista, grupo, deseado) {
  const { orden, doc } = documento
  const primera = lista[grupo[0]]
  const item = Y.getItem(doc.store, Y.createID(primera.client, primera.clock))
  const fin = buscar(lista, item.rightOrigin)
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
