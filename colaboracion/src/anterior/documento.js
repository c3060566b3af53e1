// The layout of earlier versions of the core, kept only to read a document written in it: each line
// its own shared map ("renglones") in an order of ids ("orden"), with the records of text that
// splits and joins copied between lines ("movidos", see movimientos.js), of lines that left the
// script ("quitados", see quitados.js) and the order of lines split off one line at once (see
// partidas.js). `leerAnterior` builds such a document from a state and its updates, tidied as
// those versions tidied it when it opened, and answers its lines; the core then writes them into
// its own layout (see ../documento.js) and never reads these types again.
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
import { aBase64 } from '../base64.js'
import { diferenciaEn, diferenciaPorRangos, diferenciaTextos, subsecuenciaCreciente } from '../diferencia.js'
import { escribirHtml, formatosIguales, fusionar, leerHtml, quitarSaltosHtml } from '../html.js'
import { iguales } from '../json.js'
import { Movimiento, RegistroMovidos, borrarCopias, claveDeLote, escribirLote, esLote, esMovimiento } from './movimientos.js'
import { ordenarPartidas } from './partidas.js'
import { Quitados, textoDeLinea } from './quitados.js'

// The record kept for rebuilding is folded into one state once it holds more than this many
// updates and those after its first entry hold more bytes than that entry. Folding costs about
// the document's size, so it comes once per document's worth of changes: a long script merging
// one-line updates folds every few thousand of them, not every few hundred.
const LARGO_REGISTRO = 256

// The single entries of the move record are folded into one batch once there are more than this
// many: a document opening copies the batch's bytes where it decoded that many values, and the
// entries deleted by the fold are left as bare ids.
const SUELTOS_MOVIDOS = 256

// Transaction origins. Only the local one is tracked by the undo history, so a user undoes only
// their own changes, never a merged update.
export const ORIGEN_LOCAL = { origen: 'local' }
export const ORIGEN_REMOTO = { origen: 'remoto' }
// The deletions a merge makes of text that two writers moved at once: the document's own, so they
// are sent, but no step of the user's history.
const ORIGEN_MOVIDOS = { origen: 'movidos' }

const CLAVES_DE_TEXTO = new Set(['id', 'texto', 'html'])
// The number of keys of a cached line record, kept under a symbol so that neither JSON nor key
// loops see it.
const CUANTAS_CLAVES = Symbol('cuantasClaves')

function plano(texto) {
  return texto === '' ? [] : [{ texto, formato: {} }]
}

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
    // The line records' JSON texts and the catalogue's of the content last handed to the host
    // whole or as changes: the host keeps that content, so the next reading sends only the lines
    // that differ from it.
    this.entregadas = null
    this.catalogoEntregado = null
    // The first and last places whose text was replaced in place since that delivery (in the
    // very array delivered, so it no longer tells what the host holds there).
    this.primeraTocada = Infinity
    this.ultimaTocada = -1

    // Every update the document makes itself, not yet handed out. Besides the user's changes
    // this holds the formatting clean-ups that yjs runs in a transaction of its own after
    // merging remote text: they change this document only, so unless they are sent like any
    // other edit the writers end with different styles.
    this.propias = []
    // Every update counts, whatever its origin: the list last given to `editar` describes the
    // document only while this count stays where that call left it.
    this.cuentaCambios = 0
    this.dadas = null
    this.cuentaDadas = -1
    // Every update the document took or made, oldest first (folded into one state now and
    // then): what `aplicarRemota` rebuilds the document from when yjs fails half-way.
    this.registro = []
    // The bytes of the updates after the record's first entry.
    this.bytesRegistro = 0
    this.reconstruyendo = false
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
      this.cuentaCambios++
      if (this.registro.length > 0) this.bytesRegistro += actualizacion.length
      this.registro.push(actualizacion)
      if (origen !== ORIGEN_REMOTO && !this.reconstruyendo) this.propias.push(actualizacion)
      // Where lines split at once stand follows the text they took, which can come without any
      // entry of the order: the text another writer deletes moves where that text began.
      if (origen === ORIGEN_REMOTO) this.ordenLlegado = true
    })
  }

  // Merges a remote update. yjs integrates it struct by struct and keeps what it integrated
  // when a later struct throws, which can leave a document that no longer encodes; then the
  // document is rebuilt from the updates it held before (its own history is lost with it) and
  // the call throws.
  // An update that names more moved text than the record admits (see movimientos.js) is refused
  // the same way, before any of it is read.
  aplicarRemota(bytes, que) {
    this.recortarRegistro()
    const registro = this.registro.length
    const propias = this.propias.length
    let leida = true
    try {
      this.integrar(bytes)
      this.integrarPendientes()
      leida = this.movidosAdmisibles()
    } catch {
      leida = false
    }
    if (!leida) {
      this.registro.length = registro
      this.propias.length = propias
      this.reconstruir()
      throw new Error(`${que} no se puede leer`)
    }
    this.resolverMovidos()
    this.ordenarPartidas()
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

  recortarRegistro() {
    if (this.registro.length > LARGO_REGISTRO && this.bytesRegistro > this.registro[0].length) {
      this.registro = [Y.encodeStateAsUpdate(this.doc)]
      this.bytesRegistro = 0
    }
  }

  reconstruir() {
    const viejo = this.doc
    const actualizaciones = this.registro
    const conHistorial = this.historial !== null
    if (conHistorial) this.historial.destroy()
    const nuevo = new Y.Doc()
    // The same writer goes on: its next changes continue the clock it had.
    nuevo.clientID = viejo.clientID
    viejo.destroy()
    this.registro = []
    this.bytesRegistro = 0
    this.conectar(nuevo)
    this.reconstruyendo = true
    try {
      if (actualizaciones.length > 0) Y.applyUpdate(nuevo, Y.mergeUpdates(actualizaciones), ORIGEN_REMOTO)
    } finally {
      this.reconstruyendo = false
    }
    this.lineas = new Map()
    this.sucias.clear()
    this.todoSucio = true
    this.ordenSucio = true
    this.catalogoSucio = true
    this.json = null
    this.historial = null
    if (conHistorial) this.empezarHistorial()
  }

  // The entries of the order (see `fisico`); not to be changed.
  ordenFisico() {
    if (this.fisico === null) this.fisico = this.orden.toArray()
    return this.fisico
  }

  // The line records the caller gave to the last `editar`, which the document then held exactly;
  // the caller may send only what differs from them next time.
  recordarDadas(registros) {
    this.dadas = registros
    this.cuentaDadas = this.cuentaCambios
  }

  // Those records while nothing else changed the document since, otherwise null.
  dadasVigentes() {
    return this.dadas !== null && this.cuentaDadas === this.cuentaCambios ? this.dadas : null
  }

  // Starts the own history; what was applied before (the opening state and lists) is not in it.
  empezarHistorial() {
    // An undo never deletes a line's map nor its text: a line that it takes out of the script
    // (the one an Enter made) leaves it as any other does, keeping what another writer typed there.
    const renglones = this.renglones
    const historial = new Y.UndoManager(
      [this.renglones, this.orden, this.catalogo, this.ordenCatalogo],
      {
        trackedOrigins: new Set([ORIGEN_LOCAL]),
        captureTimeout: 0,
        deleteFilter: (item) =>
          item.parent !== renglones &&
          !(item.content instanceof Y.ContentType && item.parent?._item?.parent === renglones),
      },
    )
    // An undo or redo makes a new stack item for the other stack: it takes over the mark of the
    // item being moved, which yjs holds as `currStackItem` while it moves it.
    historial.on('stack-item-added', ({ stackItem }) => {
      const movido = historial.currStackItem
      stackItem.meta.set('marca', movido !== null ? movido.meta.get('marca') : ++this.ultimaMarca)
    })
    this.historial = historial
  }

  // The marks of the steps that can be undone and of those that can be redone, oldest first.
  marcas() {
    const de = (pila) => pila.map((item) => item.meta.get('marca'))
    if (this.historial === null) return { deshacer: [], rehacer: [] }
    return { deshacer: de(this.historial.undoStack), rehacer: de(this.historial.redoStack) }
  }

  // What the document holds now becomes where undo stops: nothing before it can be undone,
  // and nothing undone can be redone.
  olvidarHistorial() {
    if (this.historial) this.historial.clear()
  }

  destruir() {
    if (this.historial) this.historial.destroy()
    this.doc.destroy()
  }

  // Runs a change and answers its update as Base64, or "" when nothing changed. Own updates
  // made earlier and not yet handed out (clean-ups of a merge) travel in the same update, so
  // each one leaves the core exactly once.
  cambiar(origen, cambio) {
    this.recortarRegistro()
    this.doc.transact(cambio, origen)
    this.resolverMovidos()
    return this.tomarPropias()
  }

  // `cambiar` of an own change that belongs to the newest own step (what the host adds to a
  // tool's change, such as the numbers of the scenes it made): yjs folds a change into the last
  // stack item while it comes within `captureTimeout` of it, so for this one change that window
  // is endless. With no step to join, the change makes one of its own.
  cambiarEnPaso(cambio) {
    const historial = this.historial
    if (historial === null) return this.cambiar(ORIGEN_LOCAL, cambio)
    const espera = historial.captureTimeout
    historial.captureTimeout = Number.MAX_SAFE_INTEGER
    try {
      return this.cambiar(ORIGEN_LOCAL, cambio)
    } finally {
      historial.captureTimeout = espera
    }
  }

  tomarPropias() {
    const hechas = this.propias
    this.propias = []
    if (hechas.length === 0) return ''
    return aBase64(hechas.length === 1 ? hechas[0] : Y.mergeUpdates(hechas))
  }

  deshacer() {
    this.recorrerHistorial(this.historial.undoStack, () => this.historial.undo())
    return this.tomarPropias()
  }

  rehacer() {
    this.recorrerHistorial(this.historial.redoStack, () => this.historial.redo())
    return this.tomarPropias()
  }

  // An undo or redo puts back the characters a step deleted as new ones. Where the step had
  // moved them (Enter inside a line, a join), each new character is noted as a move of the copy
  // the step made, which the undo deletes; so a merge keeps one copy when another writer moved
  // the same text, and what was typed beside the copy finds its way. A line it takes out of the
  // script leaves it as in an edit, moving on what others typed into it since.
  recorrerHistorial(pila, hacer) {
    // The copies made so far are found through the record of moves, which must hold them all.
    this.resolverRegistro()
    this.refrescar()
    this.seguirCopias(pila)
    const antes = this.lista.map((r) => r.id)
    let item = null
    const sacado = ({ stackItem }) => {
      item = stackItem
    }
    this.historial.on('stack-item-popped', sacado)
    try {
      hacer()
    } finally {
      this.historial.off('stack-item-popped', sacado)
    }
    if (item === null) return
    this.refrescar()
    const quedan = new Set(this.lista.map((r) => r.id))
    const salen = antes.filter((id) => !quedan.has(id))
    const revisar = new Set([...this.porRevisar, ...salen])
    this.porRevisar = new Set()
    this.doc.transact((tr) => {
      const quitados = new Quitados(this)
      const destinos = this.anotarDevueltos(tr, item, quitados)
      this.anotarQuitados(salen, antes, quedan, destinos)
      quitados.resolver(revisar)
    }, ORIGEN_MOVIDOS)
    this.movidosSinResolver = true
    this.resolverMovidos()
  }

  // Text a step inserted that another writer then moved (an Enter inside its line, a join) lives
  // on in the move's copies, and copies of those. The steps on top of `pila` take those copies
  // as theirs, so an undo takes the text out wherever it went, instead of finding it deleted and
  // passing on to an older step. It stops at the first step that still has something to change.
  seguirCopias(pila) {
    const quitados = new Quitados(this)
    const store = this.doc.store
    for (let i = pila.length - 1; i >= 0; i--) {
      const paso = pila[i]
      const copias = Y.createDeleteSet()
      let vivo = paso.deletions.clients.size > 0
      paso.insertions.clients.forEach((rangos, client) => {
        for (const { clock, len } of rangos) {
          for (let k = 0; k < len; k++) {
            const vistos = new Set()
            let frontera = [`${client}:${clock + k}`]
            while (frontera.length > 0) {
              const siguiente = []
              for (const actual of frontera) {
                for (const [, copia] of quitados.copiasDe(actual)) {
                  if (vistos.has(copia)) continue
                  vistos.add(copia)
                  const [c, r] = copia.split(':').map(Number)
                  const runs = copias.clients.get(c) ?? []
                  runs.push({ clock: r, len: 1 })
                  copias.clients.set(c, runs)
                  siguiente.push(copia)
                }
              }
              frontera = siguiente
            }
          }
        }
      })
      if (copias.clients.size > 0) paso.insertions = Y.mergeDeleteSets([paso.insertions, copias])
      if (!vivo) {
        paso.insertions.clients.forEach((rangos, client) => {
          for (const { clock, len } of rangos) {
            for (let r = clock; r < clock + len && !vivo; ) {
              if (r >= Y.getState(store, client)) break
              const item = Y.getItem(store, Y.createID(client, r))
              if (!item.deleted) vivo = true
              r = item.id.clock + item.length
            }
          }
        })
      }
      if (vivo) return
    }
  }

  // Notes as moves the characters the undo or redo `item` put back (see `recorrerHistorial`), and
  // answers, for each line that held the copies, the line they came back to.
  anotarDevueltos(tr, item, quitados) {
    // Line → [copy id, character put back] pairs.
    const porLinea = new Map()
    const destinos = new Map()
    Y.iterateDeletedStructs(tr, item.deletions, (struct) => {
      if (!(struct instanceof Y.Item) || struct.redone === null || !(struct.parent instanceof Y.Text)) return
      const mapa = struct.parent._item?.parent
      const linea = mapa?._item?.parentSub
      if (typeof linea !== 'string' || mapa._item.parent !== this.renglones) return
      const { client, clock } = struct.id
      const pares = porLinea.get(linea) ?? []
      porLinea.set(linea, pares)
      for (let k = 0; k < struct.length; k++) {
        const original = `${client}:${clock + k}`
        const devuelto = `${struct.redone.client}:${struct.redone.clock + k}`
        const copias = quitados.copiasDe(original)
        let deLaCopia = false
        for (const [donde, copia] of copias) {
          const [c, r] = copia.split(':').map(Number)
          if (!Y.isDeleted(item.insertions, Y.createID(c, r))) continue
          pares.push([copia, devuelto])
          deLaCopia = true
          if (!destinos.has(donde)) destinos.set(donde, linea)
        }
        // Otherwise it comes back as a copy of the character it stands for: should another
        // writer's move have copied that character too (now or in an update still to come),
        // one copy stays.
        if (!deLaCopia) pares.push([original, devuelto])
      }
    })
    for (const [linea, pares] of porLinea) quitados.anotar(linea, pares)
    return destinos
  }

  // Notes the lines `salen` as gone from the script (see quitados.js); `antes` is the order they
  // left from and `quedan` the lines that stay.
  anotarQuitados(salen, antes, quedan, destinos) {
    if (salen.length === 0) return
    // The line each one followed: the nearest line before it that stays, found in one walk.
    const anteriores = new Map()
    let ultima = null
    for (const id of antes) {
      anteriores.set(id, ultima)
      if (quedan.has(id)) ultima = id
    }
    for (const id of salen) {
      this.quitados.set(id, { destino: destinos?.get(id) ?? null, anterior: anteriores.get(id) ?? null })
    }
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

  contenido() {
    this.refrescar()
    if (this.json === null) {
      // Joined from each line's own JSON, kept between changes: most reads follow a change of
      // one line.
      this.json = `{"elementos":[${this.jsonLineas.join(',')}],"catalogo":${this.jsonCatalogo}}`
    }
    return this.json
  }

  // `contenido()` for the host, which keeps it.
  entregarContenido() {
    const json = this.contenido()
    this.recordarEntrega()
    return json
  }

  recordarEntrega() {
    this.entregadas = this.jsonLineas
    this.catalogoEntregado = this.jsonCatalogo
    this.primeraTocada = Infinity
    this.ultimaTocada = -1
  }

  // What changed since the content last handed to the host, for the host to apply to the copy it
  // keeps. The first line is "desde hasta catalogo": the delivered records [desde, hasta) are
  // replaced by the records that follow, one per line (JSON texts never hold a raw line break),
  // and when "catalogo" is 1 the catalogue's JSON text comes last. With nothing delivered before,
  // "0 -1 1" replaces everything. A remote update of one line then crosses as that line alone,
  // instead of as the whole script that the engine would build, convert and collect each time.
  entregarCambios() {
    this.refrescar()
    const ahora = this.jsonLineas
    const antes = this.entregadas
    let partes
    if (antes === null) {
      partes = ['0 -1 1', ...ahora, this.jsonCatalogo]
    } else {
      // Lines replaced in place are changed whatever the delivered array now holds there.
      const comunes = Math.min(antes.length, ahora.length)
      let desde = 0
      while (desde < comunes && desde < this.primeraTocada && antes[desde] === ahora[desde]) desde++
      let detras = 0
      while (
        detras < comunes - desde &&
        antes.length - 1 - detras > this.ultimaTocada &&
        antes[antes.length - 1 - detras] === ahora[ahora.length - 1 - detras]
      ) {
        detras++
      }
      const catalogo = this.jsonCatalogo !== this.catalogoEntregado
      partes = [`${desde} ${antes.length - detras} ${catalogo ? 1 : 0}`]
      for (let i = desde; i < ahora.length - detras; i++) partes.push(ahora[i])
      if (catalogo) partes.push(this.jsonCatalogo)
    }
    this.recordarEntrega()
    return partes.join('\n')
  }

  // ---- writing (inside a transaction)

  // Turns the lines into exactly `registros` (already checked): deleted, inserted, reordered,
  // changed keys written and text changed by characters.
  // `zonas`, when given: line id → [desde, hasta), where in the line's new text the user typed.
  escribirElementos(registros, zonas = null) {
    this.refrescar()
    const actuales = this.lista.map((r) => r.id)
    const deseados = registros.map((r) => r.id)
    const mismoOrden = mismasListas(actuales, deseados)
    // Lines come and go when text moves between lines (Enter inside a line, a join).
    const movimiento = mismoOrden ? null : new Movimiento(this, actuales, registros)
    const salen = []
    if (!mismoOrden) {
      const nuevos = new Set(deseados)
      for (const id of actuales) {
        if (nuevos.has(id)) continue
        movimiento.antes(id)
        salen.push(id)
      }
    }
    for (const registro of registros) {
      const actual = this.linea(registro.id)
      // Most lines are unchanged: they are compared with the cached record before their map is
      // even looked up.
      if (actual && !lineaCambiada(registro, actual)) continue
      const mapa = this.renglones.get(registro.id)
      if (actual && mapa instanceof Y.Map) {
        let zona = zonas?.get(registro.id) ?? null
        if (movimiento) {
          movimiento.antes(registro.id)
          if (zona === null) zona = movimiento.zonaDePartida(registro.id, actual.texto, textoDelRegistro(registro))
        }
        this.actualizarLinea(mapa, registro, actual, zona)
      }
      else this.crearLinea(registro)
    }
    // A line that leaves keeps its map (see quitados.js): its text goes.
    for (const id of salen) {
      const texto = textoDeLinea(this.renglones.get(id))
      if (texto !== null && texto.length > 0) texto.delete(0, texto.length)
    }
    // An entry whose line has not arrived yet (its map comes in an update still on its way) is
    // no line this writer left out: it stays for the line to show once it comes.
    if (!mismoOrden) {
      reordenar(this.ordenConCopia, deseados, (id) => !(this.renglones.get(id) instanceof Y.Map))
    }
    if (movimiento) {
      movimiento.anotar()
      this.anotarQuitados(salen, actuales, new Set(deseados), movimiento.destinos)
    }
  }

  // As `escribirElementos` when only the records at `indices` can differ from what the document
  // holds and every id stays in its place: the rest of the lines are not even looked at.
  escribirEn(registros, indices, zonas = null) {
    this.refrescar()
    for (const i of indices) {
      const registro = registros[i]
      const actual = this.linea(registro.id)
      const mapa = this.renglones.get(registro.id)
      if (!actual || !(mapa instanceof Y.Map)) {
        this.escribirElementos(registros, zonas)
        return
      }
      if (lineaCambiada(registro, actual)) {
        this.actualizarLinea(mapa, registro, actual, zonas?.get(registro.id) ?? null)
      }
    }
  }

  // Replaces the lines at [desde, hasta) of the script order by `nuevas` (ids the document does
  // not hold), touching only those lines and their entries of the order: `escribirElementos`
  // would compare every line and rewrite the order from the whole list, which for a new scene in
  // a long script costs many times the change itself.
  reemplazarLineas(desde, hasta, nuevas) {
    this.refrescar()
    const quitadas = new Set(this.lista.slice(desde, hasta).map((r) => r.id))
    const fisico = this.ordenConCopia.toArray()
    // The new lines go right after the first entry of the line before them: entries between it
    // and the next line's first entry are moved duplicates or gone lines, which reading skips.
    let lugar = 0
    if (desde > 0) {
      const anterior = fisico.indexOf(this.lista[desde - 1].id)
      if (anterior < 0) {
        // A line the order does not hold (no edit leaves one): the whole list is written.
        const lineas = this.lista.slice()
        lineas.splice(desde, hasta - desde, ...nuevas)
        this.escribirElementos(lineas)
        return
      }
      lugar = anterior + 1
      for (let i = 0; i < anterior; i++) if (quitadas.has(fisico[i])) lugar--
    }
    for (let i = fisico.length - 1; i >= 0; i--) {
      if (!quitadas.has(fisico[i])) continue
      let inicio = i
      while (inicio > 0 && quitadas.has(fisico[inicio - 1])) inicio--
      this.ordenConCopia.delete(inicio, i - inicio + 1)
      i = inicio
    }
    for (const id of quitadas) {
      const texto = textoDeLinea(this.renglones.get(id))
      if (texto !== null && texto.length > 0) texto.delete(0, texto.length)
    }
    const antes = this.lista.map((r) => r.id)
    this.anotarQuitados(Array.from(quitadas), antes, new Set(antes.filter((id) => !quitadas.has(id))), null)
    for (const registro of nuevas) this.crearLinea(registro)
    if (nuevas.length > 0) this.ordenConCopia.insert(lugar, nuevas.map((r) => r.id))
  }

  crearLinea(registro) {
    const mapa = new Y.Map()
    this.renglones.set(registro.id, mapa)
    escribirClaves(mapa, registro, {}, CLAVES_DE_TEXTO)
    const { tramos, crudo } = decidirTexto(registro, null, null)
    if (crudo !== null) mapa.set('html', crudo)
    const texto = new Y.Text()
    mapa.set('texto', texto)
    insertarTramos(texto, 0, tramos, 0, textoDe(tramos).length)
  }

  actualizarLinea(mapa, registro, actual, zona = null) {
    escribirClaves(mapa, registro, actual, CLAVES_DE_TEXTO)
    const texto = textoDelRegistro(registro)
    const html = htmlDelRegistro(registro)
    if (texto === actual.texto && html === (actual.html ?? null)) return
    const crudoActual = typeof mapa.get('html') === 'string' ? mapa.get('html') : null
    const { tramos, crudo } = decidirTexto(registro, crudoActual, actual.texto)
    if (crudo !== crudoActual) {
      if (crudo === null) mapa.delete('html')
      else mapa.set('html', crudo)
    }
    let ytext = mapa.get('texto')
    if (!(ytext instanceof Y.Text)) {
      ytext = new Y.Text()
      mapa.set('texto', ytext)
    }
    escribirTramos(ytext, tramos, zona)
  }

  escribirCatalogo(items) {
    this.refrescar()
    const actuales = new Map(this.listaCatalogo.map((item) => [item.id, item]))
    const nuevos = new Set(items.map((item) => item.id))
    for (const id of Array.from(this.catalogo.keys())) {
      if (!nuevos.has(id)) this.catalogo.delete(id)
    }
    for (const item of items) {
      let mapa = this.catalogo.get(item.id)
      if (!(mapa instanceof Y.Map)) {
        mapa = new Y.Map()
        this.catalogo.set(item.id, mapa)
      }
      escribirClaves(mapa, item, actuales.get(item.id) ?? {}, new Set(['id']))
    }
    const ids = items.map((item) => item.id)
    if (!mismasListas(this.listaCatalogo.map((item) => item.id), ids)) {
      reordenar(this.ordenCatalogo, ids)
    }
  }
}

// ---- helpers

function textoDelRegistro(registro) {
  return typeof registro.texto === 'string' ? registro.texto : ''
}

function htmlDelRegistro(registro) {
  return typeof registro.html === 'string' && registro.html !== '' ? registro.html : null
}

// "texto" is authoritative: an "html" is taken only when its text is the record's text (or that
// text with its line breaks written as spaces), or when it is the line's unchanged raw HTML.
// HTML that cannot be read into runs is kept raw beside the plain text.
function decidirTexto(registro, crudoActual, textoActual) {
  const texto = textoDelRegistro(registro)
  const html = htmlDelRegistro(registro)
  if (html === null) return { tramos: plano(texto), crudo: null }
  if (html === crudoActual) {
    return { tramos: plano(texto), crudo: texto === textoActual ? html : null }
  }
  const leidos = leerHtml(quitarSaltosHtml(html))
  if (leidos === null) return { tramos: plano(texto), crudo: html }
  const unido = textoDe(leidos)
  if (unido === texto || unido.replace(/\n/g, ' ') === texto) return { tramos: leidos, crudo: null }
  return { tramos: plano(texto), crudo: null }
}

// Whether a record differs from the line's cached record in any way `actualizarLinea` would write.
function lineaCambiada(registro, actual) {
  if (textoDelRegistro(registro) !== actual.texto) return true
  if (htmlDelRegistro(registro) !== (actual.html ?? null)) return true
  let claves = 0
  for (const clave in registro) {
    claves++
    if (clave === 'id' || clave === 'texto' || clave === 'html') continue
    const valor = registro[clave]
    const antes = actual[clave]
    if (valor !== antes && (falta(actual, clave) || !iguales(valor, antes))) return true
  }
  // Every key of the record is in the cached one: the same count means the same keys.
  return claves !== actual[CUANTAS_CLAVES]
}

// A key the record lacks. JSON values are never undefined nor functions, so a look-up that finds
// either (an inherited "constructor", say) means the record does not hold the key.
function falta(registro, clave) {
  const valor = registro[clave]
  return valor === undefined || typeof valor === 'function'
}

// Writes the keys of `registro` that differ from `actual` and removes those it no longer has.
// This runs for every line on every edit, so it stays with plain loops.
function escribirClaves(mapa, registro, actual, excluidas) {
  for (const clave in registro) {
    if (excluidas.has(clave)) continue
    const valor = registro[clave]
    if (falta(actual, clave) || !iguales(valor, actual[clave])) mapa.set(clave, valor)
  }
  for (const clave in actual) {
    if (!excluidas.has(clave) && falta(registro, clave)) mapa.delete(clave)
  }
}

// Inserts the part [desde, hasta) of the text of `tramos` at `posicion`, each piece with exactly
// its run's style.
function insertarTramos(ytext, posicion, tramos, desde, hasta) {
  let inicio = 0
  for (const tramo of tramos) {
    const fin = inicio + tramo.texto.length
    const a = Math.max(inicio, desde)
    const b = Math.min(fin, hasta)
    if (a < b) {
      ytext.insert(posicion, tramo.texto.slice(a - inicio, b - inicio), { ...tramo.formato })
      posicion += b - a
    }
    inicio = fin
  }
}

// The line's change from `a` to `b`: stretch by stretch as the user typed it when `zona` (the
// typed stretches) describes it; otherwise the smallest difference, among equally small ones the
// one that keeps the text around the typed stretches as it was.
function diferenciaDeZona(a, b, zona) {
  if (!zona || zona.length === 0) return diferenciaTextos(a, b)
  return (
    diferenciaPorRangos(a, b, zona) ??
    diferenciaEn(a, b, [zona[0].desde, zona[zona.length - 1].hasta])
  )
}

// Makes the line's text and styles those of `deseados`: the text by the change the user typed (or
// by minimal character edits), then the styles only where they differ. `zona` is where the user
// typed, when known.
function escribirTramos(ytext, deseados, zona) {
  const actuales = tramosDe(ytext)
  const a = textoDe(actuales)
  const b = textoDe(deseados)
  if (a !== b) {
    let posicion = 0
    for (const op of diferenciaDeZona(a, b, zona)) {
      const largo = op.hasta - op.desde
      if (op.tipo === 'igual') posicion += largo
      else if (op.tipo === 'borrado') ytext.delete(posicion, largo)
      else {
        insertarTramos(ytext, posicion, deseados, op.desde, op.hasta)
        posicion += largo
      }
    }
  }
  darFormato(ytext, tramosDe(ytext), deseados)
}

function darFormato(ytext, actuales, deseados) {
  let i = 0
  let j = 0
  let restoI = actuales.length > 0 ? actuales[0].texto.length : 0
  let restoJ = deseados.length > 0 ? deseados[0].texto.length : 0
  let posicion = 0
  while (i < actuales.length && j < deseados.length) {
    const largo = Math.min(restoI, restoJ)
    const antes = actuales[i].formato
    const despues = deseados[j].formato
    if (!formatosIguales(antes, despues)) {
      const atributos = { ...despues }
      for (const clave of Object.keys(antes)) if (!(clave in atributos)) atributos[clave] = null
      ytext.format(posicion, largo, atributos)
    }
    posicion += largo
    restoI -= largo
    restoJ -= largo
    if (restoI === 0 && ++i < actuales.length) restoI = actuales[i].texto.length
    if (restoJ === 0 && ++j < deseados.length) restoJ = deseados[j].texto.length
  }
}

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


function mismasListas(a, b) {
  if (a.length !== b.length) return false
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false
  return true
}

// Rewrites a Y.Array of ids into `deseados` touching as few entries as possible: the longest run
// of ids already in the right relative order stays, every other entry is deleted and the missing
// ids are inserted where they belong. Entries of ids `deseados` leaves out but `conservar` holds
// stay where they are.
function reordenar(orden, deseados, conservar = null) {
  const indice = new Map(deseados.map((id, i) => [id, i]))
  const fisico = orden.toArray()
  const candidatos = []
  const vistos = new Set()
  const fijas = new Set()
  fisico.forEach((id, posicion) => {
    if (!indice.has(id)) {
      if (conservar !== null && conservar(id)) fijas.add(posicion)
      return
    }
    if (vistos.has(id)) return
    vistos.add(id)
    candidatos.push(posicion)
  })
  const quedan = new Set(
    subsecuenciaCreciente(candidatos.map((p) => indice.get(fisico[p]))).map((k) => candidatos[k]),
  )
  const sigue = (p) => quedan.has(p) || fijas.has(p)
  for (let fin = fisico.length - 1; fin >= 0; ) {
    if (sigue(fin)) {
      fin--
      continue
    }
    let inicio = fin
    while (inicio > 0 && !sigue(inicio - 1)) inicio--
    orden.delete(inicio, fin - inicio + 1)
    fin = inicio - 1
  }
  // Where each staying id's entry is once the others are gone.
  const lugarQueda = new Map()
  let restantes = 0
  fisico.forEach((id, p) => {
    if (quedan.has(p)) lugarQueda.set(id, restantes)
    if (sigue(p)) restantes++
  })
  let posicion = 0
  let insertados = 0
  let pendientes = []
  const volcar = () => {
    if (pendientes.length === 0) return
    orden.insert(posicion, pendientes)
    posicion += pendientes.length
    insertados += pendientes.length
    pendientes = []
  }
  for (const id of deseados) {
    if (lugarQueda.has(id)) {
      volcar()
      posicion = lugarQueda.get(id) + insertados + 1
    } else {
      pendientes.push(id)
    }
  }
  volcar()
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
