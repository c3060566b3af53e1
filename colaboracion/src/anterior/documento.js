// The layout of earlier versions of the core, kept only to read a document written in it: each line
// its own shared map ("renglones") in an order of ids ("orden"), with the records of text that
// splits and joins copied between lines ("movidos", see movimientos.js), of lines that left the
// script ("quitados", see quitados.js) and the order of lines split off one line at once (see
// partidas.js). `leerAnterior` builds such a document from a state and its updates, tidied as
// those versions tidied it when it opened, and answers its lines; the core then writes them into
// its own layout, and what an earlier version writes in these types later too (see
// ../migracion.js).
//
// Layout of the shared document in those versions:
// - "renglones": Y.Map from line id to a Y.Map of the line. In it "texto" is a Y.Text whose
//   formatting attributes are the runs' styles (so two writers typing in one line keep both),
//   "html" is present only for raw HTML that could not be read into runs, and every other key of
//   the element record ("tipo" included) is its own entry, so concurrent changes of different
//   keys of one line both survive. A line that leaves the script keeps its map, with its text
//   deleted (see quitados.js); documents written before that deleted it.
// - "orden": Y.Array of line ids in script order; it alone tells which lines the script holds. A
//   move is a delete and an insert, so a line moved by two writers at once appears twice: the
//   first place wins, and entries whose line is gone are skipped. Lines split off one line by
//   writers at once are put in the order of their text after the merge (see partidas.js).
// - "quitados": Y.Map from the id of a line that left the script to {"destino": the line its text
//   was joined into, or null; "anterior": the line before it when it left, or null}. Words typed
//   into it by a writer who had not seen it leave are moved on from it after each merge.
// - "catalogo" and "ordenCatalogo": the breakdown catalogue, laid out the same way without text.
// - "movidos": Y.Map of the text that splits and joins moved from one line to another, so that
//   a merge keeps one copy of what two writers moved at once: single entries, and batches
//   ("lote:…") that older single entries were folded into (see movimientos.js).
import * as Y from 'yjs'
import { borradosYClaves } from '../actualizacion.js'
import { escribirHtml, fusionar } from '../html.js'
import { RegistroMovidos, borrarCopias, claveDeLote, escribirLote, esLote, esMovimiento } from './movimientos.js'
import { ordenarPartidas } from './partidas.js'
import { Quitados, textoDeLinea } from './quitados.js'

// The single entries of the move record are folded into one batch once there are more than this
// many: a document opening copies the batch's bytes where it decoded that many values, and the
// entries deleted by the fold are left as bare ids.
const SUELTOS_MOVIDOS = 256

const ORIGEN_REMOTO = { origen: 'remoto' }
// The deletions a merge makes of text that two writers moved at once: the document's own, so they
// are sent, but no step of the user's history.
const ORIGEN_MOVIDOS = { origen: 'movidos' }

const CLAVES_DE_TEXTO = new Set(['id', 'texto', 'html'])
// The number of keys of a cached line record, kept under a symbol so that neither JSON nor key
// loops see it.
const CUANTAS_CLAVES = Symbol('cuantasClaves')

function textoDe(tramos) {
  let texto = ''
  for (const t of tramos) texto += t.texto
  return texto
}

function tramosDe(ytext) {
  return fusionar(ytext.toDelta().map((op) => ({ texto: op.insert, formato: op.attributes ?? {} })))
}

function clavesOrdenadas(objeto) {
  return Array.from(objeto.keys()).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
}

// Whether a transaction put entries into `tipo` that are still there, read from the structs the
// transaction added: the event's `changes` would walk every entry the type ever held, and the
// order keeps one for every line that ever left.
function insertoEn(transaccion, tipo) {
  const clientes = transaccion.doc.store.clients
  for (const [cliente, despues] of transaccion.afterState) {
    const antes = transaccion.beforeState.get(cliente) ?? 0
    if (despues <= antes) continue
    const structs = clientes.get(cliente)
    for (let i = Y.findIndexSS(structs, antes); i < structs.length; i++) {
      const struct = structs[i]
      if (struct instanceof Y.Item && struct.parent === tipo && !struct.deleted) return true
    }
  }
  return false
}

export class Documento {
  constructor(doc) {
    this.historial = null
    // Each own step carries a mark, counted from 1 in the order the steps are made and kept
    // through undo and redo, so a tool can tell later whether the step it made was taken back.
    this.ultimaMarca = 0

    // Reads are cached between changes: the session reads the content after every change.
    this.lineas = new Map()
    this.sucias = new Set()
    this.todoSucio = true
    this.ordenSucio = true
    this.catalogoSucio = true
    this.lista = []
    this.posiciones = new Map()
    this.jsonLineas = []
    this.listaCatalogo = []
    this.jsonCatalogo = '[]'
    this.json = null
    this.entregadas = null
    // The entries of the move record read since the document opened.
    this.movidosLeidos = 0
    this.conectar(doc)
  }

  conectar(doc) {
    this.doc = doc
    this.renglones = doc.getMap('renglones')
    this.orden = doc.getArray('orden')
    // The entries of the order as `orden.toArray()` gives them, kept between changes: every line
    // that ever left the script stays in the array as a deleted item, so reading it afresh walks
    // the script's whole history of lines. Null when a change written other than through
    // `ordenConCopia` (a merge, an undo) may have changed the order; `ordenEscritoEn` is the last
    // transaction that wrote through it.
    this.fisico = null
    this.ordenEscritoEn = null
    // The order as `enOrden` and `reordenar` take it, read from that copy and writing both: every
    // change of the order this document makes goes through it.
    this.ordenConCopia = {
      toArray: () => this.ordenFisico().slice(),
      delete: (desde, largo) => {
        const fisico = this.ordenFisico()
        this.orden.delete(desde, largo)
        fisico.splice(desde, largo)
        this.ordenEscritoEn = this.doc._transaction
      },
      insert: (lugar, ids) => {
        const fisico = this.ordenFisico()
        this.orden.insert(lugar, ids)
        fisico.splice(lugar, 0, ...ids)
        this.ordenEscritoEn = this.doc._transaction
      },
    }
    this.catalogo = doc.getMap('catalogo')
    this.ordenCatalogo = doc.getArray('ordenCatalogo')
    this.movidos = doc.getMap('movidos')
    // The record of moves as read so far (built when the document opens), and the keys of the
    // entries written since, own or merged: each merge reads only those.
    this.registroMovidos = null
    this.movidosNuevos = new Set()
    // The keys of the single entries, which `plegarMovidos` folds into a batch.
    this.movidosSueltos = new Set()
    this.quitados = doc.getMap('quitados')
    // Moves that arrived from elsewhere may have copied what another move copied too.
    this.movidosSinResolver = false
    // What each update merged since deleted that was deleted here already (see `integrar`).
    this.borradosPendientes = []
    this.movidos.observe((evento, transaccion) => {
      for (const clave of evento.keysChanged) this.movidosNuevos.add(clave)
      if (transaccion.origin === ORIGEN_REMOTO) this.movidosSinResolver = true
    })
    // Lines that another writer or an undo changed or took out of the script: one that left it may
    // show what was typed into it meanwhile (or what the undo put back into it).
    this.porRevisar = new Set()
    const revisar = (transaccion) =>
      transaccion.origin === ORIGEN_REMOTO || (transaccion.origin === this.historial && this.historial !== null)
    this.quitados.observe((evento, transaccion) => {
      if (revisar(transaccion)) for (const id of evento.keysChanged) this.porRevisar.add(id)
      this.ordenSucio = true
      this.json = null
    })
    this.renglones.observeDeep((eventos, transaccion) => {
      const remota = revisar(transaccion)
      for (const e of eventos) {
        if (e.target === this.renglones) {
          for (const id of e.keysChanged) {
            this.sucias.add(id)
            if (remota) this.porRevisar.add(id)
          }
        } else {
          this.sucias.add(e.path[0])
          if (remota) this.porRevisar.add(e.path[0])
        }
      }
      this.json = null
    })
    // Entries another writer inserted may stand at one place with entries inserted there at once
    // (see partidas.js).
    this.ordenLlegado = false
    this.orden.observe((evento, transaccion) => {
      this.ordenSucio = true
      this.json = null
      if (transaccion !== this.ordenEscritoEn) this.fisico = null
      if (transaccion.origin === ORIGEN_REMOTO && insertoEn(transaccion, this.orden)) this.ordenLlegado = true
      if (!revisar(transaccion)) return
      // The entries it deleted are found among what the change deleted: `evento.changes` would walk
      // every entry the order ever held.
      Y.iterateDeletedStructs(transaccion, transaccion.deleteSet, (item) => {
        if (!(item instanceof Y.Item) || item.parent !== this.orden) return
        for (const id of item.content.getContent()) if (typeof id === 'string') this.porRevisar.add(id)
      })
    })
    const catalogoCambiado = () => {
      this.catalogoSucio = true
      this.json = null
    }
    this.catalogo.observeDeep(catalogoCambiado)
    this.ordenCatalogo.observe(catalogoCambiado)
    doc.on('update', (actualizacion, origen) => {
      // Where lines split at once stand follows the text they took, which can come without any
      // entry of the order: the text another writer deletes moves where that text began.
      if (origen === ORIGEN_REMOTO) this.ordenLlegado = true
    })
  }

  // yjs keeps the structs of an update that wait for others, noting for each writer they wait on
  // a clock to pass before it tries them again. That clock can lie past what they need: a struct
  // that waits on another writer's struct found that writer's next one after a gap, and yjs
  // noted the gap's end. When the gap is filled by structs that are waiting themselves, nothing
  // passes the clock, and they stay out with everything they need there (a document reading
  // this state afresh shows them). So they are tried again whenever one of their writers' first
  // waiting struct follows what the document holds; the others cost nothing.
  integrarPendientes() {
    const store = this.doc.store
    while (store.pendingStructs !== null) {
      const pendientes = store.pendingStructs.update
      const { from } = Y.parseUpdateMetaV2(pendientes)
      const antes = new Map()
      for (const [client, clock] of from) {
        const estado = Y.getState(store, client)
        if (clock <= estado) antes.set(client, estado)
      }
      if (antes.size === 0) return
      store.pendingStructs = null
      Y.applyUpdateV2(this.doc, pendientes, ORIGEN_REMOTO)
      // Nothing went in: they wait for something that has not come.
      if (Array.from(antes).every(([client, estado]) => Y.getState(store, client) === estado)) return
    }
  }

  // Puts lines split off one line at once in the order of their text (see partidas.js), in a
  // change of the document's own that no undo takes back; the own history follows the entries it
  // moves.
  ordenarPartidas() {
    if (!this.ordenLlegado) return
    this.ordenLlegado = false
    this.doc.transact(() => ordenarPartidas(this), ORIGEN_MOVIDOS)
  }

  // Merges an update from elsewhere (walked already) and keeps, for the move record, what it
  // deleted that was deleted here before it came: two changes deleted those characters without
  // either seeing the other, and unless both were moves of them, a copy of them goes. Only while
  // yjs holds back nothing, before and after: an update whose structs wait for an earlier one
  // has its deletions applied and its move unknown, and one delivered again while it waits looks
  // new; either would pass a move's deletion for a writer's.
  integrar(bytes) {
    const enEspera = () => this.doc.store.pendingStructs !== null || this.doc.store.pendingDs !== null
    const esperaba = enEspera()
    let transaccion = null
    const ver = (tr) => {
      if (tr.origin === ORIGEN_REMOTO && transaccion === null) transaccion = tr
    }
    this.doc.on('afterTransaction', ver)
    try {
      Y.applyUpdate(this.doc, bytes, ORIGEN_REMOTO)
    } finally {
      this.doc.off('afterTransaction', ver)
    }
    if (transaccion === null || esperaba || enEspera()) return
    const { borrados, claves } = borradosYClaves(bytes, 'movidos')
    if (borrados.length === 0) return
    const { beforeState, deleteSet } = transaccion
    const antes = (id) => id.clock < (beforeState.get(id.client) ?? 0)
    const previas = new Set()
    for (const clave of claves) {
      const item = this.movidos._map.get(clave)
      if (item && antes(item.id)) previas.add(clave)
    }
    this.borradosPendientes.push({
      rangos: borrados,
      llevadas: claves,
      previas,
      antes: (client, clock) => {
        const id = Y.createID(client, clock)
        return antes(id) && !Y.isDeleted(deleteSet, id)
      },
    })
  }

  // Whether the entries of the move record that changed since it was last read keep it within its
  // bounds.
  movidosAdmisibles() {
    return (this.registroMovidos ?? new RegistroMovidos()).admite(this.movidos, this.movidosNuevos)
  }

  // Deletes the extra copies of text that several writers moved at once (see movimientos.js):
  // when the document opens, those of the whole record; after a merge or an own edit, those that
  // the entries written since add (an own move copies only what the document shows, which no
  // entry it holds copied, so it adds none: it is only read into the record). Then moves on what
  // was typed into lines that left the script (see quitados.js); the moves noted on the way may
  // copy what another move copied too, so the record is read once more.
  resolverMovidos() {
    for (let vuelta = 0; vuelta < 3; vuelta++) {
      this.resolverRegistro()
      if (this.porRevisar.size === 0) break
      const ids = this.porRevisar
      this.porRevisar = new Set()
      let movido = false
      this.doc.transact(() => {
        movido = new Quitados(this).resolver(ids)
      }, ORIGEN_MOVIDOS)
      if (!movido) break
    }
    this.resolverRegistro()
    if (this.movidosSueltos.size > SUELTOS_MOVIDOS) this.plegarMovidos()
  }

  resolverRegistro() {
    const borrados = this.borradosPendientes
    if (
      this.registroMovidos !== null &&
      !this.movidosSinResolver &&
      this.movidosNuevos.size === 0 &&
      borrados.length === 0
    ) {
      return
    }
    this.movidosSinResolver = false
    this.borradosPendientes = []
    let sobrantes = null
    if (this.registroMovidos !== null) {
      sobrantes = this.registroMovidos.agregar(this.movidos, this.movidosNuevos, borrados)
      if (sobrantes !== null) {
        for (const clave of this.movidosNuevos) {
          if (esLote(clave) || !this.movidos.has(clave)) this.movidosSueltos.delete(clave)
          else this.movidosSueltos.add(clave)
        }
      }
    }
    if (sobrantes === null) {
      this.registroMovidos = new RegistroMovidos()
      sobrantes = this.registroMovidos.leerTodo(this.movidos)
      this.movidosSueltos = new Set()
      for (const clave of this.movidos.keys()) if (!esLote(clave)) this.movidosSueltos.add(clave)
    }
    this.movidosLeidos += this.registroMovidos.leidas
    this.movidosNuevos.clear()
    if (sobrantes.size > 0) {
      this.doc.transact(() => {
        for (const [linea, ids] of sobrantes) {
          const texto = textoDeLinea(this.renglones.get(linea))
          if (texto !== null) borrarCopias(texto, ids)
        }
      }, ORIGEN_MOVIDOS)
    }
  }

  // Folds the single entries of the move record into one batch, in one change of the document's
  // own that no undo takes back. Entries never change, so any writer may fold any of them: two
  // writers folding at once delete the same keys and write the same moves twice, which the record
  // reads as one.
  plegarMovidos() {
    const entradas = []
    for (const clave of this.movidosSueltos) {
      const valor = this.movidos.get(clave)
      if (esMovimiento(clave, valor)) entradas.push([clave, valor])
    }
    this.movidosSueltos.clear()
    if (entradas.length === 0) return
    const clave = claveDeLote(this.doc)
    this.doc.transact(() => {
      for (const [suelta] of entradas) this.movidos.delete(suelta)
      this.movidos.set(clave, escribirLote(entradas))
    }, ORIGEN_MOVIDOS)
    // The record holds every move of the batch already: reading it only notes the fold.
    this.resolverRegistro()
  }

  // The entries of the order (see `fisico`); not to be changed.
  ordenFisico() {
    if (this.fisico === null) this.fisico = this.orden.toArray()
    return this.fisico
  }

  destruir() {
    if (this.historial) this.historial.destroy()
    this.doc.destroy()
  }

  // ---- reading

  leerLinea(id, mapa) {
    const texto = mapa.get('texto')
    const tramos = texto instanceof Y.Text ? tramosDe(texto) : []
    const registro = { id, tipo: mapa.get('tipo'), texto: textoDe(tramos) }
    const crudo = mapa.get('html')
    if (typeof crudo === 'string') registro.html = crudo
    else if (tramos.some((t) => Object.keys(t.formato).length > 0 || t.texto.includes('\n'))) {
      registro.html = escribirHtml(tramos, true)
    }
    for (const clave of clavesOrdenadas(mapa)) {
      if (!CLAVES_DE_TEXTO.has(clave) && clave !== 'tipo') registro[clave] = mapa.get(clave)
    }
    if (typeof registro.tipo !== 'string') registro.tipo = 'action'
    registro[CUANTAS_CLAVES] = Object.keys(registro).length
    return registro
  }

  // The record of the line `id` as the document holds it (within `refrescar` or after it), or
  // undefined.
  linea(id) {
    let registro = this.lineas.get(id)
    if (registro === undefined) {
      const mapa = this.renglones.get(id)
      if (!(mapa instanceof Y.Map)) return undefined
      registro = this.leerLinea(id, mapa)
      this.lineas.set(id, registro)
    }
    return registro
  }

  refrescar() {
    if (this.todoSucio) {
      // Lines are read as the order or an edit asks for them (`linea`): those that left the
      // script, as many as its history of splits and joins, are seldom asked for.
      this.lineas = new Map()
      this.todoSucio = false
      this.sucias.clear()
      this.ordenSucio = true
    }
    if (this.sucias.size > 0) {
      for (const id of this.sucias) {
        const mapa = this.renglones.get(id)
        const tenia = this.lineas.has(id)
        if (!(mapa instanceof Y.Map)) {
          this.lineas.delete(id)
          if (tenia) this.ordenSucio = true
          continue
        }
        if (!tenia) {
          // A line not read before is read when asked for; it may be one that the order holds
          // and that has just arrived.
          this.ordenSucio = true
          continue
        }
        const registro = this.leerLinea(id, mapa)
        this.lineas.set(id, registro)
        // A line changed in place keeps its place: no need to walk the whole order again.
        const posicion = this.posiciones.get(id)
        if (posicion === undefined) this.ordenSucio = true
        else if (!this.ordenSucio) {
          this.lista[posicion] = registro
          this.jsonLineas[posicion] = JSON.stringify(registro)
          if (this.jsonLineas === this.entregadas) {
            this.primeraTocada = Math.min(this.primeraTocada, posicion)
            this.ultimaTocada = Math.max(this.ultimaTocada, posicion)
          }
        }
      }
      this.sucias.clear()
    }
    if (this.ordenSucio) {
      const lineas = { has: (id) => this.linea(id) !== undefined, get: (id) => this.linea(id) }
      this.lista = enOrden(this.ordenConCopia, lineas, false)
      this.posiciones = new Map(this.lista.map((r, i) => [r.id, i]))
      this.jsonLineas = this.lista.map((r) => JSON.stringify(r))
      this.ordenSucio = false
    }
    if (this.catalogoSucio) {
      const items = new Map()
      this.catalogo.forEach((mapa, id) => {
        if (!(mapa instanceof Y.Map)) return
        const item = { id }
        for (const clave of clavesOrdenadas(mapa)) if (clave !== 'id') item[clave] = mapa.get(clave)
        items.set(id, item)
      })
      this.listaCatalogo = enOrden(this.ordenCatalogo, items, true)
      this.jsonCatalogo = JSON.stringify(this.listaCatalogo)
      this.catalogoSucio = false
    }
  }

  elementos() {
    this.refrescar()
    return this.lista
  }

  catalogoActual() {
    this.refrescar()
    return this.listaCatalogo
  }

  // ---- writing (inside a transaction)

}

// ---- helpers

// The items in the order of `orden`: the first place of each id wins, ids without an item are
// skipped, and items the order lacks (which no edit leaves behind) follow by id when `sueltos`.
// Lines the order lacks have left the script (see quitados.js).
function enOrden(orden, items, sueltos) {
  const lista = []
  const vistos = new Set()
  for (const id of orden.toArray()) {
    if (vistos.has(id) || !items.has(id)) continue
    vistos.add(id)
    lista.push(items.get(id))
  }
  if (sueltos && vistos.size < items.size) {
    for (const id of Array.from(items.keys()).filter((id) => !vistos.has(id)).sort()) {
      lista.push(items.get(id))
    }
  }
  return lista
}


// The lines of a document of the earlier layout, built from `partes` (a state and updates, walked
// already) as those versions opened it: each merged in turn, the move record checked after each
// (a part that passes its bounds is refused as those versions refused it), then the copies of
// moved text and the lines split at once tidied. Answers {lineas}, the line records, or
// {lineas: null, rechazada: the index of the part refused}.
export function leerAnterior(partes) {
  const abierto = new Documento(new Y.Doc())
  try {
    for (const parte of partes) {
      abierto.integrar(parte)
      abierto.integrarPendientes()
      if (!abierto.movidosAdmisibles()) return { lineas: null, rechazada: partes.indexOf(parte) }
      abierto.resolverRegistro()
    }
    abierto.resolverMovidos()
    abierto.ordenarPartidas()
    return { lineas: abierto.elementos().map((registro) => ({ ...registro })) }
  } finally {
    abierto.destruir()
  }
}
