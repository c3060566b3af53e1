// One open script inside the core: a yjs document and everything the core keeps beside it.
//
// Layout of the shared document (a stored format: offline copies and the service keep states and
// updates for as long as a script lives, so change it only by adding):
// - "guion": one Y.Text holding the whole script's text. Each line begins with a marker, an
//   embedded Y.Map of the line's keys: "id", "tipo", "html" (present only for raw HTML that could
//   not be read into runs) and every other key of the element record with its JSON value, each its
//   own entry so concurrent changes of different keys of one line both survive. The line's text
//   runs from its marker to the next one; the formatting attributes of its characters are the
//   runs' styles. An Enter inserts a marker where the caret was, a join deletes one, a deleted
//   line deletes its marker and its text: nothing is ever copied from one line to another, so yjs
//   places every writer's characters where that writer put them, and an undo takes back exactly
//   the writer's own. Text before the first marker (typed into a first line another writer
//   deleted whole) reads as a line of its own, `SIN_MARCADOR`.
// - "catalogo" and "ordenCatalogo": the breakdown catalogue, a Y.Map from item id to a Y.Map of the
//   item's keys, and a Y.Array of the ids in order.
// - "renglones", "orden", "movidos" and "quitados": the layout of earlier versions (see
//   anterior/documento.js), and "migraciones", the steps that turned a document written in it
//   into this one (see migracion.js).
import * as Y from 'yjs'
import { aBase64 } from './base64.js'
import { diferenciaPalabras, diferenciaPorRangos, subsecuenciaCreciente } from './diferencia.js'
import { formatosIguales, leerHtml, quitarSaltosHtml } from './html.js'
import { Espejo } from './ediciones.js'
import { idNuevo } from './ids.js'
import { rebasarPropuesta } from './propuestas.js'
import { Trozos } from './trozos.js'
import { esObjeto, iguales } from './json.js'
import {
  SIN_MARCADOR,
  atributosDe,
  esMarcador,
  htmlDeFila,
  idDeFila,
  leerFilas,
  rangosDeTransaccion,
  rangosEnCurso,
  recorrerRango,
  textoDe,
} from './lecturaGuion.js'

export { SIN_MARCADOR }

// The record kept for rebuilding is folded into one state once it holds more than this many
// updates and those after its first entry hold more bytes than that entry. Folding costs about
// the document's size, so it comes once per document's worth of changes.
const LARGO_REGISTRO = 256

// How many runs of other writers' merged characters a document keeps for the host to ask about.
const MAX_INSERTADOS_AJENOS = 4096

// Transaction origins. Only the own ones (local, and the view's below) are tracked by the undo
// history, so a user undoes only their own changes, never a merged update nor the writing of an
// earlier layout.
export const ORIGEN_LOCAL = { origen: 'local' }
export const ORIGEN_REMOTO = { origen: 'remoto' }
// The text view's hand-back: an own change, undone as the local ones are. It is told by its
// transaction's origin because yjs runs the observers that note what changed only once the
// transaction has ended, past any flag set around it.
const ORIGEN_VISTA = { origen: 'vista' }
// What the core sets right after an undo, a redo or a merge: sent like an edit, never undone.
const ORIGEN_AJUSTE = { origen: 'ajuste' }

// How many of the writer's own steps can be undone.
const PASOS_DESHACER = 1000

// How far past a marker a step took away `huerfanoTras` looks for text another writer typed into
// its line, in items.
const ALCANCE_HUERFANO = 4096

// A writer's line markers are written under its number plus this, above every writer's own
// number: yjs orders what two writers insert at one place at once by their numbers, so a line
// another writer adds right after a line's end never takes the text typed at that end at the same
// moment, which stays in its line.
export const CLIENTE_DE_MARCAS = 0x100000000

// The yjs document of a script. The values of the record of steps ("migraciones", see
// migracion.js) keep their content when written over or deleted, in the document and in every
// state it writes, so that the value a step was taken from stays readable: a value written over
// it, or its deletion, never takes the step away. The notes of that record ("~" keys) and
// everything else go as yjs lets deleted content go.
export function docDeGuion() {
  return new Y.Doc({ gcFilter: recolectable })
}

// A root type read from an update before the core asks for it by kind is yjs's plain
// AbstractType, not yet a Y.Map: it is told by its name.
function recolectable(item) {
  const padre = item.parent
  if (!(padre instanceof Y.AbstractType) || padre._item !== null || padre.doc?.share.get('migraciones') !== padre) {
    return true
  }
  return typeof item.parentSub !== 'string' || item.parentSub.startsWith('~')
}

const CLAVES_DE_TEXTO = new Set(['id', 'texto', 'html'])
// The number of keys of a cached line record, kept under a symbol so that neither JSON nor key
// loops see it.
const CUANTAS_CLAVES = Symbol('cuantasClaves')

function plano(texto) {
  return texto === '' ? [] : [{ texto, formato: {} }]
}

function clavesOrdenadas(objeto) {
  return Array.from(objeto.keys()).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
}


export class Documento {
  constructor(doc) {
    this.historial = null
    // Each own step carries a mark, counted from 1 in the order the steps are made and kept
    // through undo and redo, so a tool can tell later whether the step it made was taken back.
    this.ultimaMarca = 0

    // Reads are cached between changes: the session reads the content after every change.
    // `filas`: per line {marcador (the marker's item, null for `SIN_MARCADOR`), tramos, largo,
    // atributos, claves, registro, json} (see `leerFilas`); `indice`: marker → its line's index;
    // `comienzos`: where each line begins in "guion", valid for the first `comienzosValidos`.
    // `cambiosTexto` and `mapasCambiados` gather what changed since the last reading (the ids of
    // the items each transaction inserted or deleted, the markers whose keys changed), so the
    // next one reads only those lines; `releerTodo` asks for a full reading instead.
    this.filas = Trozos.de([])
    this.indice = new Map()
    this.comienzos = []
    this.comienzosValidos = 0
    this.cambiosTexto = []
    this.mapasCambiados = []
    this.releerTodo = true
    this.conRepetidos = false
    this.lista = Trozos.de([])
    this.posiciones = new Map()
    this.jsonLineas = Trozos.de([])
    this.textoSucio = true
    this.catalogoSucio = true
    this.listaCatalogo = []
    this.jsonCatalogo = '[]'
    this.json = null
    // Each marker's keys as read, until they change.
    this.claves = new WeakMap()
    // The line records' JSON texts and the catalogue's of the content last handed to the host
    // whole or as changes: the host keeps that content, so the next reading sends only the lines
    // that differ from it.
    this.entregadas = null
    this.catalogoEntregado = null

    // Every update the document makes itself, not yet handed out. Besides the user's changes
    // this holds the formatting clean-ups that yjs runs in a transaction of its own after
    // merging remote text, and the writing of an earlier layout's lines: they change this
    // document only, so unless they are sent like any other edit the writers drift apart.
    this.propias = []
    // Every update counts, whatever its origin: the list last given to `editar` describes the
    // document only while this count stays where that call left it.
    this.cuentaCambios = 0
    // Every transaction that changes the script's text or its lines' keys, whatever its origin:
    // an edit names the version it was made on (see `version` in nucleo.js). The catalogue's
    // changes do not count: no edit of a view is made on them.
    this.version = 0
    this.dadas = null
    this.cuentaDadas = -1
    // Every update the document took or made, oldest first (folded into one state now and
    // then): what `aplicarRemota` rebuilds the document from when yjs fails half-way.
    this.registro = []
    this.bytesRegistro = 0
    this.reconstruyendo = false
    // The runs of characters other writers' merged updates put into the script since the host
    // last asked (`tomarInsertadosAjenos`), as [client, clock, length]: the host keeps them out
    // of a selection its writer made before they came. Nothing is noted before the host first
    // reads the content (the opening's own state is nobody's merge), and only the newest
    // `MAX_INSERTADOS_AJENOS` runs of merges nobody asked about are kept.
    this.insertadosAjenos = []
    // Whether this document's writer ever wrote a proposal into it (see `propuestasPropias`).
    this.propuestasEscritas = false
    // The waiting structs last looked at by `integrarPendientes` and the clocks they start at.
    this.pendientesVistos = null
    this.desdePendientes = null
    // Whether a line written by the edit under way had styles: then its styles are checked after.
    this.formatoEnJuego = false
    // What the other writers deleted since the document opened (a yjs DeleteSet), the markers
    // this writer's undos and redos took away with their records, and what the last undo or redo
    // did: its transaction, its stack item and where the caret goes.
    this.borradoAjeno = Y.createDeleteSet()
    // The markers this writer's edits, undos and redos took away, by "client:clock", in the order
    // they went (see `apartarHuerfano`): text reaches one only from a writer who had not seen the
    // step, and a writer can come back from any stretch offline, so each is looked after while the
    // document is open. A merge looks only at those whose lines a change fell into since the last
    // one (`quitadosPorMirar`).
    this.quitadosPorPaso = new Map()
    this.quitadosVistos = 0
    // Their clocks by writer, in order, to find those inside a run of deleted items at once.
    this.relojesQuitados = new Map()
    // Those whose lines a change fell into since the last merge, which the next one looks at.
    this.quitadosPorMirar = new Set()
    // Whether the next own edit goes on with the newest own step (see `seguirPaso` in nucleo.js),
    // and the step the view's last hand-back made or went on with.
    this.seguirPaso = false
    this.pasoDeVista = null
    // The markers anybody deleted, by "client:clock", with their records: once deleted, a marker's
    // content is collected and it can no longer be told from deleted text (see `huerfanoTras`).
    // Any step of `quitadosPorPaso` may need one deleted after it, so all are kept while the
    // document is open: one small record per deleted marker.
    this.marcadoresBorrados = new Map()
    this.ultimoPaso = null
    this.pasoMovido = null
    this.lugar = null
    this.conectar(doc)
  }

  conectar(doc) {
    this.doc = doc
    this.guion = doc.getText('guion')
    this.catalogo = doc.getMap('catalogo')
    this.ordenCatalogo = doc.getArray('ordenCatalogo')
    this.guion.observeDeep((eventos, tr) => {
      this.version++
      this.textoSucio = true
      this.json = null
      const rangos = rangosDeTransaccion(tr)
      this.olvidarClaves(rangos)
      if (!this.releerTodo) this.cambiosTexto.push(rangos)
      for (const e of eventos) {
        if (e.target instanceof Y.Map) {
          this.claves.delete(e.target)
          this.mapasCambiados.push(e.target)
        }
      }
    })
    const catalogoCambiado = () => {
      this.catalogoSucio = true
      this.json = null
    }
    this.catalogo.observeDeep(catalogoCambiado)
    this.ordenCatalogo.observe(catalogoCambiado)
    doc.on('afterTransaction', (tr) => {
      if (this.historial !== null && tr.origin === this.historial) this.ultimoPaso = tr
      if (tr.origin === ORIGEN_REMOTO && !this.reconstruyendo && this.entregadas !== null) this.anotarInsertadosAjenos(tr)
      // A merge looks for this writer's proposals only once it has written one.
      if (!this.propuestasEscritas && tr.origin !== ORIGEN_REMOTO) {
        for (const claves of tr.changed.values()) if (claves.has('propuesta')) this.propuestasEscritas = true
      }
      // Lines this writer deleted whole: text another writer typed into them meanwhile gets a
      // line of its own when it arrives (see `apartarHuerfano`).
      if (tr.deleteSet.clients.size > 0) {
        const quitados = this.marcadoresQuitados(tr)
        this.anotarBorrados(quitados)
        if (tr.origin === ORIGEN_LOCAL || tr.origin === ORIGEN_VISTA) this.recordarQuitados(quitados)
      }
      // The markers a transaction takes away are looked at once something else changes there.
      if (this.quitadosPorPaso.size > 0) this.anotarTocados(rangosDeTransaccion(tr), tr.deleteSet)
    })
    doc.on('update', (actualizacion, origen) => {
      this.cuentaCambios++
      if (this.registro.length > 0) this.bytesRegistro += actualizacion.length
      this.registro.push(actualizacion)
      if (origen !== ORIGEN_REMOTO && !this.reconstruyendo) this.propias.push(actualizacion)
    })
  }

  // Merges an update from elsewhere (walked already and integrated into an empty document).
  integrar(bytes) {
    Y.applyUpdate(this.doc, bytes, ORIGEN_REMOTO)
  }

  // Notes the characters of "guion" that the merged transaction `tr` put in: the structs between
  // its state vectors, which is what it added, whatever it deleted.
  anotarInsertadosAjenos(tr) {
    const store = this.doc.store
    for (const [client, despues] of tr.afterState) {
      const antes = tr.beforeState.get(client) ?? 0
      if (despues <= antes) continue
      const structs = store.clients.get(client)
      for (let k = Y.findIndexSS(structs, antes); k < structs.length; k++) {
        const s = structs[k]
        if (s.id.clock >= despues) break
        if (!(s instanceof Y.Item) || s.parent !== this.guion || !(s.content instanceof Y.ContentString)) continue
        const desde = Math.max(s.id.clock, antes)
        const hasta = Math.min(s.id.clock + s.length, despues)
        this.insertadosAjenos.push([client, desde, hasta - desde])
      }
    }
    if (this.insertadosAjenos.length > MAX_INSERTADOS_AJENOS)
      this.insertadosAjenos.splice(0, this.insertadosAjenos.length - MAX_INSERTADOS_AJENOS)
  }

  // What other writers' merges put into the script since the last call and is still there: for
  // each line id, its stretches as [offset in the line's text, length], in order. The list is
  // emptied.
  tomarInsertadosAjenos() {
    const runs = this.insertadosAjenos
    this.insertadosAjenos = []
    const porLinea = {}
    if (runs.length === 0) return porLinea
    this.refrescar()
    const store = this.doc.store
    for (const [client, clock, largo] of runs) {
      let c = clock
      while (c < clock + largo) {
        const item = Y.getItem(store, Y.createID(client, c))
        const fin = Math.min(item.id.clock + item.length, clock + largo)
        if (item instanceof Y.Item && !item.deleted && item.parent === this.guion) {
          const lugar = this.lugarEnLinea(item, c - item.id.clock)
          if (lugar !== null) (porLinea[lugar.id] ??= []).push([lugar.columna, fin - c])
        }
        c = fin
      }
    }
    for (const id of Object.keys(porLinea)) porLinea[id] = unirTramos(porLinea[id])
    return porLinea
  }

  // The line a live character of "guion" is in (`desde` characters into `item`), and its offset
  // in that line's text: the characters between it and the nearest live marker to its left.
  lugarEnLinea(item, desde) {
    let columna = desde
    let n = item.left
    while (n !== null && !(n.content instanceof Y.ContentType && !n.deleted)) {
      if (!n.deleted && n.countable) columna += n.length
      n = n.left
    }
    const i = n === null ? (this.filas.length > 0 && this.filas.en(0).marcador === null ? 0 : undefined) : this.indice.get(n)
    if (i === undefined) return null
    return { id: this.filas.en(i).registro.id, columna }
  }

  // Merges a remote update. yjs integrates it struct by struct and keeps what it integrated
  // when a later struct throws, which can leave a document that no longer encodes; then the
  // document is rebuilt from the updates it held before (its own history is lost with it) and
  // the call throws.
  aplicarRemota(bytes, que) {
    this.recortarRegistro()
    const registro = this.registro.length
    const propias = this.propias.length
    const propuestas = this.propuestasPropias()
    try {
      this.integrar(bytes)
      this.integrarPendientes()
    } catch {
      this.registro.length = registro
      this.propias.length = propias
      this.reconstruir()
      throw new Error(`${que} no se puede leer`)
    }
    this.despuesDeFusionar(bytes)
    this.rebasarPropuestas(propuestas)
  }

  // The lines whose proposal this writer wrote in this document, with the text each proposal
  // was made on: the line's text as it reads now.
  propuestasPropias() {
    const propuestas = []
    if (!this.propuestasEscritas || this.entregadas === null) return propuestas
    this.refrescar()
    const cliente = this.doc.clientID
    for (const f of this.filas.plano()) {
      const propuesta = f.registro.propuesta
      if (f.marcador === null || !esObjeto(propuesta) || typeof propuesta.texto !== 'string') continue
      const item = f.marcador.content.type._map.get('propuesta')
      if (item === undefined || item.id.client !== cliente) continue
      propuestas.push({ marcador: f.marcador, item, base: f.registro.texto, propuesta })
    }
    return propuestas
  }

  // After a merge: each of this writer's proposals whose line's text the merge changed, and that
  // the merge left as it was, carried onto the line's new text (see `rebasarPropuesta`), as a
  // change that is sent like an edit and never undone.
  rebasarPropuestas(propuestas) {
    if (propuestas.length === 0) return
    this.refrescar()
    const nuevas = []
    for (const { marcador, item, base, propuesta } of propuestas) {
      const mapa = marcador.content.type
      if (marcador.deleted || mapa._map.get('propuesta') !== item) continue
      const i = this.indice.get(marcador)
      if (i === undefined) continue
      const actual = this.filas.en(i).registro.texto
      if (actual === base) continue
      const texto = rebasarPropuesta(base, propuesta.texto, actual)
      if (texto !== propuesta.texto) nuevas.push({ mapa, valor: { ...propuesta, texto } })
    }
    if (nuevas.length === 0) return
    this.doc.transact(() => {
      for (const { mapa, valor } of nuevas) mapa.set('propuesta', valor)
    }, ORIGEN_AJUSTE)
  }

  // yjs keeps the structs of an update that wait for others, noting for each writer they wait on
  // a clock to pass before it tries them again. That clock can lie past what they need: a struct
  // that waits on another writer's struct found that writer's next one after a gap, and yjs
  // noted the gap's end. When the gap is filled by structs that are waiting themselves, nothing
  // passes the clock, and they stay out with everything they need there (a document reading
  // this state afresh shows them). So they are tried again whenever one of their writers' first
  // waiting struct follows what the document holds. Where each writer's waiting structs start is
  // read once per set of waiting structs: a large update waiting for a missing one costs nothing
  // to the keystrokes merged meanwhile.
  integrarPendientes() {
    const store = this.doc.store
    while (store.pendingStructs !== null) {
      const pendientes = store.pendingStructs.update
      if (pendientes !== this.pendientesVistos) {
        this.pendientesVistos = pendientes
        this.desdePendientes = Y.parseUpdateMetaV2(pendientes).from
      }
      const antes = new Map()
      for (const [client, clock] of this.desdePendientes) {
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
    const nuevo = docDeGuion()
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
    this.claves = new WeakMap()
    this.textoSucio = true
    this.releerTodo = true
    this.catalogoSucio = true
    this.json = null
    this.pendientesVistos = null
    this.historial = null
    if (conHistorial) this.empezarHistorial()
  }

  // The line records the caller gave to the last `editar`, which the document then held exactly;
  // the caller may send only what differs from them next time.
  recordarDadas(registros) {
    this.dadas = registros instanceof Trozos ? registros : Trozos.de(registros)
    this.cuentaDadas = this.cuentaCambios
  }

  // Those records while nothing else changed the document since, otherwise null.
  dadasVigentes() {
    return this.dadas !== null && this.cuentaDadas === this.cuentaCambios ? this.dadas : null
  }

  // Starts the own history; what was applied before (the opening state and lists) is not in it.
  empezarHistorial() {
    const historial = new Y.UndoManager([this.guion, this.catalogo, this.ordenCatalogo], {
      trackedOrigins: new Set([ORIGEN_LOCAL, ORIGEN_VISTA]),
      captureTimeout: 0,
    })
    // An undo or redo makes a new stack item for the other stack: it takes over the mark of the
    // item being moved, which yjs holds as `currStackItem` while it moves it.
    historial.on('stack-item-added', ({ stackItem }) => {
      const movido = historial.currStackItem
      stackItem.meta.set('marca', movido !== null ? movido.meta.get('marca') : ++this.ultimaMarca)
      // What the other writers had deleted when the step was first made (see `huerfanoTras`).
      stackItem.meta.set('ajeno', movido !== null ? movido.meta.get('ajeno') : this.borradoAjeno)
    })
    historial.on('stack-item-popped', ({ stackItem }) => {
      this.pasoMovido = stackItem
    })
    historial.on('stack-item-added', () => {
      while (historial.undoStack.length > PASOS_DESHACER) this.soltarPaso(historial.undoStack.shift())
    })
    this.historial = historial
  }

  // A step that can no longer be undone: what it deleted is let go (yjs keeps it while a step may
  // bring it back) and collected, so a long session's state does not keep every line it ever
  // split and joined.
  soltarPaso(paso) {
    const store = this.doc.store
    paso.deletions.clients.forEach((borrados, client) => {
      for (const b of borrados) {
        recorrerRango(store, client, b.clock, b.len, (s) => {
          for (let it = s; it instanceof Y.Item && it.keep; it = it.parent?._item ?? null) it.keep = false
        })
      }
    })
    Y.tryGc(paso.deletions, store, this.doc.gcFilter)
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
    return this.tomarPropias()
  }

  // `cambiar` of an own change that belongs to the newest own step (what the host adds to a
  // tool's change, such as the numbers of the scenes it made): yjs folds a change into the last
  // stack item while it comes within `captureTimeout` of it, so for this one change that window
  // is endless. With no step to join, the change makes one of its own. It is handed back as the
  // view's lines are, so it goes as the view's own write.
  cambiarEnPaso(cambio) {
    const historial = this.historial
    if (historial === null) return this.cambiar(ORIGEN_VISTA, cambio)
    const espera = historial.captureTimeout
    historial.captureTimeout = Number.MAX_SAFE_INTEGER
    try {
      return this.cambiar(ORIGEN_VISTA, cambio)
    } finally {
      historial.captureTimeout = espera
    }
  }

  // `cambiar` of an edit the view hands back: a step of its own, or the newest step's when the
  // host asked for that (`seguirPaso`) and that step is the view's last hand-back, with nothing of
  // the history since (no other kind of edit, no undo or redo).
  cambiarPropio(cambio) {
    const historial = this.historial
    const seguir = this.seguirPaso && historial !== null && this.pasoDeVista !== null && historial.undoStack.at(-1) === this.pasoDeVista
    this.seguirPaso = false
    const actualizacion = seguir ? this.cambiarEnPaso(cambio) : this.cambiar(ORIGEN_VISTA, cambio)
    this.pasoDeVista = historial?.undoStack.at(-1) ?? null
    return actualizacion
  }

  tomarPropias() {
    const hechas = this.propias
    this.propias = []
    if (hechas.length === 0) return ''
    return aBase64(hechas.length === 1 ? hechas[0] : Y.mergeUpdates(hechas))
  }

  // An undo or redo takes back or brings again exactly the own step's characters and markers:
  // yjs puts deleted ones back where they stood, next to whatever the other writers typed since.
  deshacer() {
    return this.moverPaso(() => this.historial.undo())
  }

  rehacer() {
    return this.moverPaso(() => this.historial.redo())
  }

  // Moves a step between the stacks, then sets right what yjs alone would get wrong about the
  // other writers' work (in a change of the document's own, outside the history):
  // - yjs brings deleted text back as new characters, copies of the old ones. A word another
  //   writer deleted inside the text the step brings back stays deleted: its copy goes too.
  // - A line the step takes away whole (its marker and its own text) may hold text another writer
  //   typed into it meanwhile: that text stays a line of its own, never joined to the line above.
  // Markers the step brings back go under the writer's marker number, as those it writes.
  moverPaso(mover) {
    this.ultimoPaso = null
    this.pasoMovido = null
    this.lugar = null
    const propio = this.doc.clientID
    this.doc.clientID = propio + CLIENTE_DE_MARCAS
    try {
      mover()
    } finally {
      this.doc.clientID = propio
    }
    const tr = this.ultimoPaso
    if (tr === null) return this.tomarPropias()
    const paso = this.pasoMovido
    const quitados = this.marcadoresQuitados(tr, paso?.meta.get('ajeno'))
    for (const q of quitados) q.deshacer = true
    this.doc.transact((ajuste) => {
      if (paso !== null) this.borrarCopiasDeLoAjeno(ajuste, paso.deletions, this.borradoAjeno)
      for (const q of quitados) this.apartarHuerfano(q)
    }, ORIGEN_AJUSTE)
    this.recordarQuitados(quitados)
    this.lugar = this.lugarDelPaso(tr)
    return this.tomarPropias()
  }

  // This writer's numbers: its own and its marker number.
  numerosPropios() {
    return new Set([this.doc.clientID, this.doc.clientID + CLIENTE_DE_MARCAS])
  }

  anotarBorrados(quitados) {
    for (const q of quitados) this.marcadoresBorrados.set(`${q.marcador.id.client}:${q.marcador.id.clock}`, q.registro)
  }

  // The record of the marker somebody deleted that the deleted item `item` holds, or undefined.
  marcadorBorradoEn(item) {
    for (let k = 0; k < item.length; k++) {
      const registro = this.marcadoresBorrados.get(`${item.id.client}:${item.id.clock + k}`)
      if (registro !== undefined) return registro
    }
    return undefined
  }

  recordarQuitados(quitados) {
    for (const q of quitados) {
      const { client, clock } = q.marcador.id
      q.orden = this.quitadosVistos++
      this.quitadosPorPaso.set(`${client}:${clock}`, q)
      let relojes = this.relojesQuitados.get(client)
      if (relojes === undefined) this.relojesQuitados.set(client, (relojes = []))
      relojes.splice(primeroDesde(relojes, clock), 0, clock)
    }
  }

  // The markers of `quitadosPorPaso` that the deleted item `item` holds (a collected run of
  // deleted items may hold many).
  quitadosEn(item) {
    const quitados = []
    const relojes = this.relojesQuitados.get(item.id.client)
    if (relojes === undefined) return quitados
    const fin = item.id.clock + item.length
    for (let k = primeroDesde(relojes, item.id.clock); k < relojes.length && relojes[k] < fin; k++) {
      quitados.push(this.quitadosPorPaso.get(`${item.id.client}:${relojes[k]}`))
    }
    return quitados
  }

  // Notes for the next merge the markers of `quitadosPorPaso` whose lines the changes `rangos`
  // (ids of changed items) fell into: from each changed item back to the live marker that begins
  // its line (from right before it, for a live marker, which may cut a line in two), as far as
  // `huerfanoTras` looks. Those the step `paso` took away are left out, and so is a marker whose
  // look (see `huerfanoTras`) ends before the change: this writer's text stands between (or, for
  // an edit's, text that was there when the edit was made), so text another writer types at the
  // end of a line that follows many deleted ones costs their markers nothing.
  anotarTocados(rangos, paso = null) {
    // Items a walk passed before any live text, with how far it had come: a later walk that
    // reaches one from as far or farther has nothing to add.
    const limpios = new Map()
    const store = this.doc.store
    const propios = this.numerosPropios()
    for (const [client, clock, largo] of rangos) {
      recorrerRango(store, client, clock, largo, (s) => {
        if (!(s instanceof Y.Item) || s.parent !== this.guion) return
        let it = !s.deleted && esMarcador(s) ? s.left : s
        // The live text passed: each writer's lowest clock, whether any is this writer's, and the
        // piece nearest to where the walk is.
        let pasados = null
        let propio = false
        let primero = null
        for (let vistos = 0; it !== null && vistos <= ALCANCE_HUERFANO; it = it.left, vistos++) {
          const vivo = !it.deleted && it.countable && !(it.content instanceof Y.ContentFormat)
          if (vivo && esMarcador(it)) break
          if (pasados === null) {
            if (limpios.has(it) && limpios.get(it) <= vistos) break
            limpios.set(it, vistos)
          }
          if (vivo) {
            propio ||= propios.has(it.id.client)
            pasados ??= new Map()
            const menor = pasados.get(it.id.client)
            if (menor === undefined || it.id.clock < menor) pasados.set(it.id.client, it.id.clock)
            primero = it
            continue
          }
          if (!it.deleted || propio) continue
          for (const q of this.quitadosEn(it)) {
            if (q.paso === paso || (pasados !== null && this.terminaAntes(q, pasados, primero))) continue
            this.quitadosPorMirar.add(q)
          }
        }
      })
    }
  }

  // Whether the look past the taken-away marker of `quitado` ends at live text before a change,
  // the text passed on the way there being `pasados` (see `anotarTocados`) and `primero` the first
  // of it after the marker. An edit's ends at any text that was there when it was made; an undo's
  // or redo's at such text when it was not typed into the line taken away: the first text after
  // the marker was, only if it follows the deleted text (a live origin lies before the marker).
  terminaAntes(quitado, pasados, primero) {
    if (!quitado.deshacer) return hayAnterior(pasados, quitado.estado)
    if (primero.id.clock >= (quitado.estado.get(primero.id.client) ?? 0)) return false
    if (primero.origin === null) return true
    const antes = Y.getItem(this.doc.store, primero.origin)
    return !antes.deleted && antes.countable && !(antes.content instanceof Y.ContentFormat)
  }

  // The markers a transaction deleted, each with its keys, what the transaction deleted and every
  // writer's clock after it (call it before the transaction's deleted items are collected).
  // The markers the transaction `tr` deleted, each with its line's record, the step's deletions,
  // the clocks after it and what other writers had deleted when the step was made (`ajeno`).
  marcadoresQuitados(tr, ajeno = this.borradoAjeno) {
    const quitados = []
    tr.deleteSet.clients.forEach((borrados, client) => {
      for (const b of borrados) {
        recorrerRango(this.doc.store, client, b.clock, b.len, (s) => {
          if (!(s instanceof Y.Item) || s.parent !== this.guion || !esMarcador(s)) return
          quitados.push({ marcador: s, registro: registroDeMarcador(s), paso: tr.deleteSet, estado: tr.afterState, ajeno })
        })
      }
    })
    return quitados
  }

  // Where the caret goes after the step `tr`: the end of the text it brought, or else where it
  // took text away, as {id, desde} (line and UTF-16 offset in its text), or null.
  lugarDelPaso(tr) {
    this.refrescar()
    let mejor = null
    const mirar = (lugar, final) => {
      if (lugar === null) return
      const k = this.posiciones.get(lugar.id)
      const antes = mejor === null ? true : final ? k > mejor.k || (k === mejor.k && lugar.desde > mejor.desde) : false
      if (antes) mejor = { k, ...lugar }
    }
    tr.afterState.forEach((despues, client) => {
      const antes = tr.beforeState.get(client) ?? 0
      recorrerRango(this.doc.store, client, antes, despues - antes, (s) => {
        if (s instanceof Y.Item && s.parent === this.guion && !s.deleted && s.countable && !esMarcador(s)) {
          mirar(this.lugarDeItem(s, true), true)
        }
      })
    })
    if (mejor === null) {
      const borrados = []
      tr.deleteSet.clients.forEach((lista, client) => {
        for (const b of lista) {
          recorrerRango(this.doc.store, client, b.clock, b.len, (s) => {
            if (s instanceof Y.Item && s.parent === this.guion) borrados.push(this.lugarDeItem(s, false))
          })
        }
      })
      for (const lugar of borrados) {
        if (lugar === null) continue
        const k = this.posiciones.get(lugar.id)
        if (mejor === null || k < mejor.k || (k === mejor.k && lugar.desde < mejor.desde)) mejor = { k, ...lugar }
      }
    }
    return mejor === null ? null : { id: mejor.id, desde: mejor.desde }
  }

  // The line of the lines read that holds `item` and the offset in its text where the item
  // begins (or ends, with `alFinal`, when it is live).
  lugarDeItem(item, alFinal) {
    let desde = alFinal && !item.deleted ? item.length : 0
    for (let it = item.left; it !== null; it = it.left) {
      if (it.deleted || !it.countable || it.content instanceof Y.ContentFormat) continue
      if (esMarcador(it)) {
        const k = this.indice.get(it)
        return k === undefined ? null : { id: this.filas.en(k).registro.id, desde }
      }
      desde += it.length
    }
    const primera = this.filas.length > 0 ? this.filas.en(0) : undefined
    return primera !== undefined && primera.marcador === null ? { id: primera.registro.id, desde } : null
  }

  // The copies an undo or redo made of characters in `deletions` that another writer deleted
  // (`ajeno`) are deleted too, wherever the chain of copies has got to.
  borrarCopiasDeLoAjeno(tr, deletions, ajeno) {
    const store = this.doc.store
    deletions.clients.forEach((borrados, client) => {
      const suyos = ajeno.clients.get(client)
      if (suyos === undefined) return
      for (const b of borrados) {
        for (const a of suyos) {
          const desde = Math.max(b.clock, a.clock)
          const hasta = Math.min(b.clock + b.len, a.clock + a.len)
          if (desde < hasta) this.borrarCopias(tr, store, client, desde, hasta - desde)
        }
      }
    })
  }

  // Deletes the live copies of the characters [clock, clock + largo) of `client`.
  borrarCopias(tr, store, client, clock, largo) {
    let borrado = false
    const propios = store.clients.get(client)
    if (propios === undefined) return
    const ultimo = propios[propios.length - 1]
    largo = Math.min(largo, ultimo.id.clock + ultimo.length - clock)
    while (largo > 0) {
      let item = Y.getItem(store, Y.createID(client, clock))
      let c = client
      let k = clock
      // How far this run goes along the original and every copy after it.
      let tramo = Math.min(largo, item.id.clock + item.length - clock)
      while (item.redone !== null && item.parent === this.guion) {
        const diferencia = k - item.id.clock
        c = item.redone.client
        k = item.redone.clock + diferencia
        item = Y.getItem(store, Y.createID(c, k))
        tramo = Math.min(tramo, item.id.clock + item.length - k)
      }
      if ((c !== client || k !== clock) && !item.deleted && item.parent === this.guion) {
        const inicio = Y.getItemCleanStart(tr, Y.createID(c, k))
        Y.getItemCleanEnd(tr, store, Y.createID(c, k + tramo - 1))
        inicio.delete(tr)
        borrado = true
      }
      clock += tramo
      largo -= tramo
    }
    // Items deleted without the text's own calls leave its position cache behind.
    if (borrado && this.guion._searchMarker !== null) this.guion._searchMarker.length = 0
  }

  // Gives text another writer typed into a line whose marker a step of this writer took away
  // (`quitado`: the marker and its line's record) a line of its own, when nothing else of that
  // line is left. The new marker goes right before that text among the items, so past the
  // deleted marker: put at the text's offset, yjs would stop short of a style change left
  // standing before the deleted marker, the text would still read as the deleted line's, and
  // every merge after would give it one more line.
  apartarHuerfano(quitado) {
    if (!quitado.marcador.deleted) return
    const huerfano = this.huerfanoDe(quitado)
    if (huerfano === null) return
    const registro = { ...(huerfano.registro ?? quitado.registro), id: idNuevo() }
    this.insertarMarcador(huerfano.item.left, nuevoMarcador(registro, null))
  }

  huerfanoDe(quitado) {
    // The record of the line whose marker `item` is, when another writer deleted it and no step of
    // this writer did; else null.
    const cortada = (item) => {
      const registro = this.marcadorBorradoEn(item)
      if (registro === undefined || Y.isDeleted(quitado.paso, item.id)) return null
      // Deleted by another writer after the step was made, which did not see it go.
      if (!Y.isDeleted(this.borradoAjeno, item.id) || Y.isDeleted(quitado.ajeno, item.id)) return null
      return this.quitadosEn(item).length > 0 ? null : registro
    }
    return huerfanoTras(quitado, this.numerosPropios(), cortada)
  }

  // After a merge: the other writers' deletions are noted (and copies this writer's undo made of
  // what they deleted go), and text that reached a line one of this writer's steps took away gets
  // a line of its own.
  despuesDeFusionar(bytes) {
    let ds
    try {
      ds = Y.decodeUpdate(bytes).ds
    } catch {
      return
    }
    const conBorrados = ds.clients.size > 0
    if (conBorrados) this.borradoAjeno = Y.mergeDeleteSets([this.borradoAjeno, ds])
    let copias = false
    if (conBorrados) {
      ds.clients.forEach((borrados, client) => {
        for (const b of borrados) {
          recorrerRango(this.doc.store, client, b.clock, b.len, (s) => {
            if (s instanceof Y.Item && s.redone !== null) copias = true
          })
        }
      })
    }
    // What the update deleted that was deleted here already is in no transaction, yet it now
    // counts as gone by another writer's hand (see `huerfanoDe`).
    if (conBorrados && this.quitadosPorPaso.size > 0) {
      const rangos = []
      ds.clients.forEach((borrados, client) => {
        for (const b of borrados) rangos.push([client, b.clock, b.len])
      })
      this.anotarTocados(rangos)
    }
    const tocados = Array.from(this.quitadosPorMirar).sort((x, y) => x.orden - y.orden)
    this.quitadosPorMirar = new Set()
    const huerfanos = tocados.filter((q) => q.marcador.deleted && this.huerfanoDe(q) !== null)
    if (!copias && huerfanos.length === 0) return
    this.doc.transact((ajuste) => {
      if (copias) this.borrarCopiasDeLoAjeno(ajuste, ds, ds)
      for (const q of huerfanos) this.apartarHuerfano(q)
    }, ORIGEN_AJUSTE)
  }


  // ---- reading

  // The keys of a marker, as read until they change: {id, tipo, html, otras: [[clave, valor]]}.
  clavesDe(mapa) {
    let claves = this.claves.get(mapa)
    if (claves === undefined) {
      const id = mapa.get('id')
      const html = mapa.get('html')
      claves = {
        id: typeof id === 'string' ? id : null,
        tipo: mapa.get('tipo'),
        html: typeof html === 'string' ? html : null,
        otras: [],
      }
      for (const clave of clavesOrdenadas(mapa)) {
        if (!CLAVES_DE_TEXTO.has(clave) && clave !== 'tipo') {
          const valor = mapa.get(clave)
          claves.otras.push([clave, valor instanceof Y.AbstractType ? valor.toJSON() : valor])
        }
      }
      this.claves.set(mapa, claves)
    }
    return claves
  }

  // Reads every line from "guion" in one walk over its items. Two markers of one id (two writers
  // moved one line at once, or a peer's marker copying a line's id): one keeps the id (see
  // `duenoDelId`) and the others read under an id of their own, the same for every writer.
  leerGuion() {
    this.cambiosTexto = []
    this.mapasCambiados = []
    this.releerTodo = false
    const { filas } = leerFilas(this.guion._start, '', () => false)
    const duenos = this.duenosDeIds(filas)
    const vistos = new Set()
    this.conRepetidos = false
    for (const f of filas) {
      const previo = vistos.size
      this.registrar(f, vistos, duenos)
      vistos.add(f.registro.id)
      if (vistos.size === previo) this.conRepetidos = true
    }
    this.asentar(filas)
  }

  // Reads again only the lines the changes since the last reading touched: each changed item
  // leads to the line it stands in (the nearest live marker read before, to its left), and the
  // walk from there goes on until it meets a marker read before, in force where it was. Answers
  // false when that would cost more than reading everything, or when an id now reads twice (the
  // full reading tells those apart).
  releer() {
    const cambios = this.cambiosTexto
    const mapas = this.mapasCambiados
    this.cambiosTexto = []
    this.mapasCambiados = []
    const store = this.doc.store
    const indice = this.indice
    let mirados = 0
    const tope = Math.max(2000, this.filas.length)
    const memo = new Map()
    // The line read before that holds `item`: its marker, or null for the text's start.
    const anclaDe = (item) => {
      const pasados = []
      let ancla = null
      for (let it = item; it !== null; it = it.left) {
        const conocida = memo.get(it)
        if (conocida !== undefined) {
          ancla = conocida
          break
        }
        if (!it.deleted && indice.has(it)) {
          ancla = it
          break
        }
        pasados.push(it)
        if (++mirados > tope) return undefined
      }
      for (const p of pasados) memo.set(p, ancla)
      return ancla
    }
    const anclas = new Set()
    for (const rangos of cambios) {
      for (const [client, clock, largo] of rangos) {
        let fuera = false
        recorrerRango(store, client, clock, largo, (s) => {
          if (fuera || !(s instanceof Y.Item)) return
          let item = s
          if (s.parent !== this.guion) {
            // A key of a line's marker.
            const marcador = s.parent?._item ?? null
            if (marcador === null || marcador.parent !== this.guion) return
            this.claves.delete(s.parent)
            item = marcador
          }
          const ancla = anclaDe(item)
          if (ancla === undefined) fuera = true
          else anclas.add(ancla)
        })
        if (fuera || ++mirados > tope) return false
      }
    }
    for (const mapa of mapas) {
      const item = mapa._item
      if (item === null || item.parent !== this.guion) continue
      const ancla = anclaDe(item)
      if (ancla === undefined) return false
      anclas.add(ancla)
    }
    if (anclas.size === 0) return true

    const viejas = this.filas
    const parar = (marcador, clave) => {
      const k = indice.get(marcador)
      return k !== undefined && !anclas.has(marcador) && viejas.en(k).atributos === clave
    }
    const orden = Array.from(anclas, (a) => (a === null ? -1 : indice.get(a))).sort((x, y) => x - y)
    // Each stretch of old lines [desde, hasta) and the lines read in its place.
    const tramos = []
    let k = 0
    for (const i of orden) {
      const desde = Math.max(i, 0)
      if (desde < k) continue
      const inicio = i < 0 ? this.guion._start : viejas.en(i).marcador
      const { filas, parada } = leerFilas(inicio, i < 0 ? '' : viejas.en(i).atributos, parar)
      k = parada === null ? viejas.length : indice.get(parada)
      tramos.push({ desde, hasta: k, filas })
    }
    let mismaForma = true
    for (const t of tramos) {
      for (const f of t.filas) this.registrar(f, null)
      if (t.hasta - t.desde !== t.filas.length) mismaForma = false
      for (let j = 0; mismaForma && j < t.filas.length; j++) {
        const vieja = viejas.en(t.desde + j)
        if (vieja.marcador !== t.filas[j].marcador || vieja.registro.id !== t.filas[j].registro.id) mismaForma = false
      }
    }
    if (mismaForma) {
      const filas = []
      const lista = []
      const json = []
      for (const t of tramos) {
        t.filas.forEach((f, j) => {
          filas.push([t.desde + j, f])
          lista.push([t.desde + j, f.registro])
          json.push([t.desde + j, f.json])
        })
      }
      this.filas = viejas.con(filas)
      this.lista = this.lista.con(lista)
      this.jsonLineas = this.jsonLineas.con(json)
      this.comienzosValidos = Math.min(this.comienzosValidos, tramos[0].desde)
      return true
    }
    const filas = []
    let previo = 0
    for (const t of tramos) {
      for (let x = previo; x < t.desde; x++) filas.push(viejas.en(x))
      for (const f of t.filas) filas.push(f)
      previo = t.hasta
    }
    for (let x = previo; x < viejas.length; x++) filas.push(viejas.en(x))
    const ids = new Set()
    for (const f of filas) {
      if (ids.has(f.registro.id)) return false
      ids.add(f.registro.id)
    }
    this.asentar(filas)
    return true
  }

  // Forgets the keys read of every marker whose keys changed in `rangos` (ids of changed items).
  // yjs tells no observer of the keys of a marker written in the same transaction.
  olvidarClaves(rangos) {
    for (const [client, clock, largo] of rangos) {
      recorrerRango(this.doc.store, client, clock, largo, (s) => {
        const padre = s.parent
        if (padre instanceof Y.Map && padre._item !== null && padre._item.parent === this.guion) this.claves.delete(padre)
      })
    }
  }

  // For each id that several lines of `filas` carry, the line that keeps it (see `duenoDelId`).
  duenosDeIds(filas) {
    const porId = new Map()
    for (const f of filas) {
      const id = idDeFila(f, f.marcador === null ? null : this.clavesDe(f.marcador.content.type))
      const dueno = porId.get(id)
      if (dueno === undefined) porId.set(id, f)
      else if (dueno !== null) porId.set(id, null)
    }
    const duenos = new Map()
    for (const f of filas) {
      const id = idDeFila(f, f.marcador === null ? null : this.clavesDe(f.marcador.content.type))
      if (porId.get(id) !== null) continue
      const dueno = duenos.get(id)
      duenos.set(id, dueno === undefined ? f : duenoDelId(dueno, f))
    }
    return duenos
  }

  // Gives a line read its record and JSON text: those it had when it reads as it did.
  // `vistos`: the ids read before it in a full reading; `duenos`: the line that keeps each id
  // several lines carry. The others read apart.
  registrar(f, vistos, duenos = null) {
    const claves = f.marcador === null ? null : this.clavesDe(f.marcador.content.type)
    let id = idDeFila(f, claves)
    const ajeno = duenos !== null && duenos.has(id) && duenos.get(id) !== f
    if (vistos !== null && (ajeno || vistos.has(id))) {
      id = `${id}~${f.marcador.id.client}.${f.marcador.id.clock}`
      // A line may hold such an id as its own (handed back as read): the later one steps aside.
      while (vistos.has(id) || duenos?.has(id)) id += '~'
      this.conRepetidos = true
    }
    const texto = textoDe(f.tramos)
    const html = htmlDeFila(f.tramos, claves)
    const k = f.marcador === null ? (this.filas.length > 0 && this.filas.en(0).marcador === null ? 0 : undefined) : this.indice.get(f.marcador)
    const antes = k !== undefined ? this.filas.en(k) : undefined
    if (antes !== undefined && antes.claves === claves) {
      const registro = antes.registro
      if (registro.id === id && registro.texto === texto && (registro.html ?? null) === html) {
        f.claves = claves
        f.registro = registro
        f.json = antes.json
        return
      }
    }
    const tipo = claves?.tipo
    const registro = { id, tipo: typeof tipo === 'string' ? tipo : 'action', texto }
    if (html !== null) registro.html = html
    if (claves !== null) for (const [clave, valor] of claves.otras) registro[clave] = valor
    registro[CUANTAS_CLAVES] = Object.keys(registro).length
    f.claves = claves
    f.registro = registro
    f.json = JSON.stringify(registro)
  }

  // Takes `filas` (each with its record) as the lines the document reads.
  asentar(filas) {
    this.filas = Trozos.de(filas)
    this.lista = Trozos.de(filas.map((f) => f.registro))
    this.jsonLineas = Trozos.de(filas.map((f) => f.json))
    this.posiciones = new Map()
    this.indice = new Map()
    filas.forEach((f, i) => {
      this.posiciones.set(f.registro.id, i)
      if (f.marcador !== null) this.indice.set(f.marcador, i)
    })
    this.comienzos = new Array(filas.length)
    this.comienzosValidos = 0
  }

  // Where line `i` begins in "guion" (its marker, or its text for text before the first marker).
  comienzoDe(i) {
    while (this.comienzosValidos <= i) {
      const k = this.comienzosValidos
      this.comienzos[k] = k === 0 ? 0 : this.comienzos[k - 1] + this.filas.en(k - 1).largo
      this.comienzosValidos++
    }
    return this.comienzos[i]
  }

  // Where line `i`'s text begins in "guion".
  inicioDe(i) {
    return this.comienzoDe(i) + (this.filas.en(i).marcador !== null ? 1 : 0)
  }

  refrescar() {
    // Inside a transaction its changes so far are read as they stand: the observers that note
    // changes run only when it ends (and note them again, which costs a second reading of the
    // same lines, nothing more).
    const enCurso = this.doc._transaction
    if (enCurso !== null && !this.releerTodo) {
      const rangos = rangosEnCurso(enCurso, this.doc.store)
      this.olvidarClaves(rangos)
      if (rangos.length > 0) {
        this.cambiosTexto.push(rangos)
        this.textoSucio = true
        this.json = null
      }
    }
    if (this.textoSucio) {
      // While two lines share an id, which one reads under it depends on them all.
      if (this.releerTodo || this.conRepetidos || !this.releer()) this.leerGuion()
      this.textoSucio = false
    }
    if (this.catalogoSucio) {
      const items = new Map()
      this.catalogo.forEach((mapa, id) => {
        if (!(mapa instanceof Y.Map)) return
        const item = { id }
        for (const clave of clavesOrdenadas(mapa)) if (clave !== 'id') item[clave] = mapa.get(clave)
        items.set(id, item)
      })
      this.listaCatalogo = enOrden(this.ordenCatalogo, items)
      this.jsonCatalogo = JSON.stringify(this.listaCatalogo)
      this.catalogoSucio = false
    }
  }

  elementos() {
    this.refrescar()
    return this.lista.plano()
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
      this.json = `{"elementos":[${this.jsonLineas.plano().join(',')}],"catalogo":${this.jsonCatalogo}}`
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
  }

  // What changed since the content last handed to the host, for the host to apply to the copy it
  // keeps. The first line is "desde hasta catalogo": the delivered records [desde, hasta) are
  // replaced by the records that follow, one per line (JSON texts never hold a raw line break),
  // and when "catalogo" is 1 the catalogue's JSON text comes last. With nothing delivered before,
  // "0 -1 1" replaces everything. A remote update of one line then crosses as that line alone,
  // instead of as the whole script that the engine would build, convert and collect each time.
  entregarCambios() {
    this.refrescar()
    const ahora = { lineas: this.jsonLineas, catalogo: this.jsonCatalogo }
    const partes =
      this.entregadas === null
        ? ['0 -1 1', ...ahora.lineas.plano(), ahora.catalogo].join('\n')
        : cambiosEntre({ lineas: this.entregadas, catalogo: this.catalogoEntregado }, ahora)
    this.recordarEntrega()
    return partes
  }

  // ---- writing (inside a transaction)

  // Turns the lines into exactly `registros` (already checked). Lines are matched by id: the
  // longest run of lines that keep their order keep their markers, and the text between two kept
  // markers is written as one stretch (a region): the markers of lines that left it are deleted
  // and those of lines that came are inserted where their text begins, and the text changes by
  // what the user typed (`zonas`, line id → typed stretches) or else by words. So an Enter is one
  // marker inserted, a join one deleted, and no text moves. A line that moved elsewhere leaves
  // its place and comes whole at its new one.
  escribirElementos(registros, zonas = null) {
    this.refrescar()
    const filas = this.filas.plano()
    const candidatos = []
    const lugares = []
    for (let j = 0; j < registros.length; j++) {
      const i = this.posiciones.get(registros[j].id)
      if (i !== undefined && filas[i].marcador !== null) {
        candidatos.push(j)
        lugares.push(i)
      }
    }
    const guardadas = subsecuenciaCreciente(lugares).map((k) => ({ i: lugares[k], j: candidatos[k] }))
    // A line whose head went into a new line before it (the new line above holds what the kept
    // line's text began with): the marker stays where the text begins and takes the new line's
    // keys, and the kept line's marker is written where its text now begins. So the split is one
    // marker inserted, as an Enter, and no text moves.
    const enGuardadas = new Set(guardadas.map((g) => g.j))
    for (const g of guardadas) {
      const j = g.j - 1
      if (j < 0 || enGuardadas.has(j) || this.posiciones.has(registros[j].id)) continue
      const cabeza = textoDelRegistro(registros[j])
      const viejo = filas[g.i].registro.texto
      if (cabeza !== '' && viejo === cabeza + textoDelRegistro(registros[g.j])) {
        enGuardadas.delete(g.j)
        enGuardadas.add(j)
        g.j = j
      }
    }
    // Lines deleted whole right before a kept line (their text neither joined to the lines before
    // nor moved elsewhere): the first one's marker stays and takes the kept line's keys, and the
    // other markers, the kept line's own among them, go with the deleted text. What another writer typed into the deleted line
    // meanwhile then stays apart, at the start of the line that follows it, instead of joining the
    // end of the line above, which may be a heading.
    let deseados = null
    for (let r = 0; r < guardadas.length; r++) {
      const g = guardadas[r]
      const previa = r > 0 ? guardadas[r - 1] : null
      deseados ??= new Set(registros.map((registro) => registro.id))
      let antes = null
      let x = g.i - 1
      for (; x >= 0 && (previa === null || x > previa.i) && filas[x].marcador !== null; x--) {
        const borrada = filas[x].registro
        if (deseados.has(borrada.id)) break
        if (borrada.texto !== '') {
          if (antes === null) {
            antes = ''
            for (let j = previa !== null ? previa.j : 0; j < g.j; j++) antes += textoDelRegistro(registros[j])
          }
          if (antes.includes(borrada.texto)) break
        }
      }
      if (x + 1 < g.i) g.absorbe = x + 1
    }
    const escritas = new Map()
    const delta = new Delta()
    for (let r = 0; r <= guardadas.length; r++) {
      const desde = r > 0 ? guardadas[r - 1] : { i: -1, j: -1 }
      const siguiente = guardadas[r]
      const hasta =
        r < guardadas.length ? { i: siguiente.absorbe ?? siguiente.i, j: siguiente.j } : { i: filas.length, j: registros.length }
      this.escribirRegion(desde, hasta, registros, zonas, escritas, delta)
    }
    delta.escribir(this)
    this.darFormatos(escritas)
  }

  // As `escribirElementos` when only the records at `indices` can differ from what the document
  // holds and every id stays in its place: the rest of the lines are not even looked at.
  escribirEn(registros, indices, zonas = null) {
    this.refrescar()
    const orden = Array.from(new Set(indices)).sort((a, b) => b - a)
    for (const i of orden) {
      const fila = i < this.filas.length ? this.filas.en(i) : undefined
      if (fila === undefined || fila.marcador === null || fila.registro.id !== registros[i].id) {
        this.escribirElementos(registros, zonas)
        return
      }
    }
    const escritas = new Map()
    const delta = new Delta()
    for (const i of orden.reverse()) {
      this.escribirRegion({ i, j: i }, { i: i + 1, j: i + 1 }, registros, zonas, escritas, delta)
    }
    delta.escribir(this)
    this.darFormatos(escritas)
  }

  // Turns the lines into `registros` as the text view made them: by its edits when it gives them
  // (`ediciones`, null when it does not know them) and they lead there; else by comparing lines.
  // Every caller hands edits made on the document as it stands (the host checks the version they
  // name first), so nothing is guessed and nothing another writer wrote is taken for something the
  // view removed. `indices`: see `escribirEdiciones`.
  escribirVista(registros, zonas, ediciones, indices = null, mismosIds = false) {
    const lineas = registros instanceof Trozos ? registros : Trozos.de(registros)
    if (ediciones !== null && this.escribirEdiciones(lineas, ediciones, indices)) return
    if (indices !== null && mismosIds) this.escribirEn(lineas.plano(), indices, zonas)
    else this.escribirElementos(lineas.plano(), zonas)
  }

  // Lines a view made on a version of the document the document has left: a fault of the road
  // that brought them, which a release build logs and survives. Edits placed on a text that is
  // no longer there cannot be trusted to take out only what their writer saw, so none is made as
  // such: only the text the view typed goes in, each typed text as a word of its own after the
  // word the view showed before it, the view's new lines after the line they followed with what
  // was typed into them, and nothing of the document's removed; a line somebody deleted stays
  // deleted.
  escribirFueraDeVersion(registros, ediciones) {
    const lineas = registros instanceof Trozos ? registros : Trozos.de(registros)
    this.refrescar()
    const actuales = this.filas.plano().filter((f) => f.marcador !== null).map((f) => f.registro)
    const enDocumento = new Set(actuales.map((a) => a.id))
    // A line the document had and lost was deleted by somebody: the view showing it is no reason
    // to bring it back.
    const borradas = new Set()
    for (const registro of this.marcadoresBorrados.values()) if (!enDocumento.has(registro.id)) borradas.add(registro.id)
    const deLaVista = new Map(lineas.plano().map((r) => [r.id, r]))
    // What the edits typed into each line they name (the text before a break stays in that line,
    // what follows it goes to the line the break opened).
    let tecleados = null
    if (ediciones !== null) {
      tecleados = new Map()
      const teclear = (id, texto) => {
        if (texto !== '') (tecleados.get(id) ?? tecleados.set(id, []).get(id)).push(texto)
      }
      // Keys typed one after another make one text: where each edit left the caret in its line.
      const finDe = new Map()
      for (const e of ediciones) {
        const partes = e.texto.split('\n')
        const seguido = partes.length === 1 && e.quitados === 0 && finDe.get(e.id) === e.desde
        const suyos = tecleados.get(e.id)
        if (seguido && suyos !== undefined && partes[0] !== '') suyos[suyos.length - 1] += partes[0]
        else teclear(e.id, partes[0])
        finDe.set(e.id, partes.length === 1 ? e.desde + partes[0].length : undefined)
        for (let k = 1; k < partes.length && k - 1 < e.nuevas.length; k++) teclear(e.nuevas[k - 1], partes[k])
      }
    }
    // The view's own new lines go after the line before them, with what was typed into them
    // alone: the text a break carried into one is still in the line it came from.
    const tras = new Map()
    let previo = null
    for (const r of lineas.plano()) {
      if (enDocumento.has(r.id)) {
        previo = r.id
        continue
      }
      const suyos = (tecleados?.get(r.id) ?? []).map((t) => t.trim()).filter((t) => t !== '')
      // What was typed into a line somebody deleted gets a line of its own.
      if (borradas.has(r.id) && suyos.length === 0) continue
      const nueva = { ...r, id: borradas.has(r.id) ? idNuevo() : r.id, texto: suyos.join(' ') }
      delete nueva.html
      if (!tras.has(previo)) tras.set(previo, [])
      tras.get(previo).push(nueva)
    }
    const unidas = [...(tras.get(null) ?? [])]
    for (const actual of actuales) {
      const suya = deLaVista.get(actual.id)
      const suyos = tecleados === null ? null : tecleados.get(actual.id) ?? []
      unidas.push(suya === undefined ? actual : conLoAgregado(actual, suya, suyos))
      unidas.push(...(tras.get(actual.id) ?? []))
    }
    this.escribirElementos(unidas)
  }

  // Writes the view's edits into the shared text as they were made (see ediciones.js), then gives
  // every line the id, keys and formats of `registros`, in order. Answers false, having changed
  // nothing, when the edits do not lead from the lines the document holds to `registros` (the
  // view lost track of its lines): the caller then compares lines. `indices`: the only records
  // that may differ from the lines given last (the others are those, moved by the lines added or
  // taken before them), or null when any may.
  escribirEdiciones(registros, ediciones, indices = null) {
    this.refrescar()
    const espejo = new Espejo(this.lista, this.filas, this.posiciones, (i) => this.comienzoDe(i))
    const pasos = []
    for (const edicion of ediciones) {
      const paso = espejo.jugar(edicion)
      if (paso === null) return false
      pasos.push(paso)
    }
    const n = registros.length
    if (espejo.largo() !== n) return false
    for (let k = 0; k < n; k++) if (!espejo.marca(k)) return false
    const revisar = indices === null ? null : porRevisar(espejo, indices)
    const iguales = (k) => espejo.texto(k) === textoDelRegistro(registros.en(k))
    if (revisar === null) {
      for (let k = 0; k < n; k++) if (!iguales(k)) return false
    } else {
      for (const k of revisar) if (!iguales(k)) return false
    }

    for (const paso of pasos) this.escribirPaso(paso)
    this.refrescar()
    const escritas = new Map()
    if (revisar === null) for (let k = 0; k < n; k++) this.ponerClaves(k, registros.en(k), escritas)
    else for (const k of revisar) this.ponerClaves(k, registros.en(k), escritas)
    this.darFormatos(escritas)
    return true
  }

  // One edit of the view in the shared text: its characters removed, its text inserted with the
  // styles in force where it goes (the line's runs come after), a marker for each line break. The
  // lines read are those the edits before it left, so `linea` and `desde` name the place. New text
  // goes right after the character before it, never past deleted characters that follow (yjs's
  // own insert would go after them): so what is typed at a line's end stays beside that line's
  // text whatever lines were deleted after it, and the origin of text typed into a line always
  // lies in that line.
  escribirPaso(paso) {
    this.refrescar()
    const tr = this.doc._transaction
    const fila = this.filas.en(paso.linea)
    if (paso.quitados > 0) this.borrarTras(tr, this.puntoEn(tr, fila, paso.desde), paso.quitados)
    let izquierda = trasLoBorradoAhora(tr, this.puntoEn(tr, fila, paso.desde))
    paso.partes.forEach((parte, k) => {
      if (k > 0) izquierda = this.insertarItem(tr, izquierda, new Y.ContentType(new Y.Map()), true)
      if (parte !== '') izquierda = this.insertarItem(tr, izquierda, new Y.ContentString(parte), false)
    })
    // Items written without the text's own calls leave its position cache behind.
    if (this.guion._searchMarker !== null) this.guion._searchMarker.length = 0
  }

  // The item right before offset `desde` of line `fila`'s text: its last character before that
  // offset (split there when needed), or its marker at the offset 0.
  puntoEn(tr, fila, desde) {
    let izquierda = fila.marcador
    let resto = desde
    for (let it = izquierda.right; resto > 0 && it !== null; it = it.right) {
      if (it.deleted || !it.countable || it.content instanceof Y.ContentFormat) continue
      if (it.length > resto) {
        Y.getItemCleanStart(tr, Y.createID(it.id.client, it.id.clock + resto))
      }
      izquierda = it
      resto -= it.length
    }
    return izquierda
  }

  // Deletes the `cuantos` characters and markers that follow `izquierda`.
  borrarTras(tr, izquierda, cuantos) {
    let resto = cuantos
    for (let it = izquierda.right; resto > 0 && it !== null; it = it.right) {
      if (it.deleted || !it.countable || it.content instanceof Y.ContentFormat) continue
      if (it.length > resto) Y.getItemCleanStart(tr, Y.createID(it.id.client, it.id.clock + resto))
      resto -= it.length
      it.delete(tr)
    }
  }

  // Writes `contenido` right after `izquierda`; a marker under the writer's marker number (see
  // `CLIENTE_DE_MARCAS`). Answers the new item.
  insertarItem(tr, izquierda, contenido, esMarca) {
    const cliente = this.doc.clientID + (esMarca ? CLIENTE_DE_MARCAS : 0)
    const derecha = izquierda === null ? this.guion._start : izquierda.right
    const item = new Y.Item(
      Y.createID(cliente, Y.getState(this.doc.store, cliente)),
      izquierda,
      izquierda === null ? null : izquierda.lastId,
      derecha,
      derecha === null ? null : derecha.id,
      this.guion,
      null,
      contenido,
    )
    item.integrate(tr, 0)
    return item
  }

  // A marker inserted by this writer right after `izquierda` goes under its marker number (see
  // `CLIENTE_DE_MARCAS`), and so do the keys of `mapa` it is written with.
  insertarMarcador(izquierda, mapa) {
    const propio = this.doc.clientID
    this.doc.clientID = propio + CLIENTE_DE_MARCAS
    try {
      // Under the marker number already: `false` keeps it.
      this.insertarItem(this.doc._transaction, izquierda, new Y.ContentType(mapa), false)
    } finally {
      this.doc.clientID = propio
    }
    // Items written without the text's own calls leave its position cache behind.
    if (this.guion._searchMarker !== null) this.guion._searchMarker.length = 0
  }

  // Gives line `k` (read already, its text `registro`'s) the id, keys and raw HTML of `registro`,
  // and notes in `escritas` the runs it must end with.
  ponerClaves(k, registro, escritas) {
    const fila = this.filas.en(k)
    const actual = fila.registro
    if (registro.id === actual.id && !lineaCambiada(registro, actual)) return
    const mapa = fila.marcador.content.type
    if (registro.id !== actual.id) mapa.set('id', registro.id)
    escribirClaves(mapa, registro, actual, CLAVES_DE_TEXTO)
    const crudoActual = fila.claves?.html ?? null
    const { tramos, crudo } = decidirTexto(registro, crudoActual, actual.texto)
    if (crudo !== crudoActual) {
      if (crudo === null) mapa.delete('html')
      else mapa.set('html', crudo)
    }
    if (fila.tramos.some((t) => Object.keys(t.formato).length > 0)) this.formatoEnJuego = true
    escritas.set(registro.id, tramos)
  }

  // Replaces the lines at [desde, hasta) of the script by `nuevas` (ids the document does not
  // hold).
  reemplazarLineas(desde, hasta, nuevas) {
    const lineas = this.elementos().slice()
    lineas.splice(desde, hasta - desde, ...nuevas)
    this.escribirElementos(lineas)
  }

  // Writes the region from the kept line `desde` (its index `i` among the lines read, `j` among
  // `registros`; -1 for the region before the first kept line) to the next kept line `hasta`.
  // `escritas` gathers, by line id, the runs each line written must end with; the region's text
  // changes go into `delta`, which holds those of the regions before it.
  escribirRegion(desde, hasta, registros, zonas, escritas, delta) {
    const filas = this.filas.plano()
    const guardada = desde.i >= 0 ? filas[desde.i] : null
    const nuevo = desde.j >= 0 ? registros[desde.j] : null
    const salen = filas.slice(desde.i + 1, hasta.i)
    const entran = registros.slice(desde.j + 1, hasta.j)
    const conFormato = (tramos) => tramos.some((t) => Object.keys(t.formato).length > 0)
    if ((guardada !== null && conFormato(guardada.tramos)) || salen.some((f) => conFormato(f.tramos))) {
      this.formatoEnJuego = true
    }
    let tramosGuardada = null
    // The line deleted whole before it, whose marker the kept line takes (see `escribirElementos`).
    const absorbida = desde.absorbe !== undefined ? filas[desde.absorbe] : null
    if (absorbida !== null) {
      delta.ir(this.inicioDe(desde.absorbe))
      delta.borrar(this.inicioDe(desde.i) - this.inicioDe(desde.absorbe))
    }
    if (guardada !== null) {
      const actual = guardada.registro
      if (absorbida === null && salen.length === 0 && entran.length === 0 && !lineaCambiada(nuevo, actual)) return
      const conMarcador = absorbida ?? guardada
      const mapa = conMarcador.marcador.content.type
      if (nuevo.id !== conMarcador.registro.id) mapa.set('id', nuevo.id)
      escribirClaves(mapa, nuevo, conMarcador.registro, CLAVES_DE_TEXTO)
      const crudoActual = guardada.claves?.html ?? null
      const { tramos, crudo } = decidirTexto(nuevo, crudoActual, actual.texto)
      if (crudo !== (conMarcador.claves?.html ?? null)) {
        if (crudo === null) mapa.delete('html')
        else mapa.set('html', crudo)
      }
      tramosGuardada = tramos
      escritas.set(nuevo.id, tramos)
    }

    // The region's text before and after, without markers, and where markers stand in each.
    let a = guardada !== null ? guardada.registro.texto : ''
    const viejos = []
    for (const fila of salen) {
      if (fila.marcador !== null) viejos.push(a.length)
      a += fila.registro.texto
    }
    const largoGuardada = tramosGuardada !== null ? textoDe(tramosGuardada).length : 0
    const tramosNuevos = tramosGuardada !== null ? tramosGuardada.slice() : []
    let b = tramosGuardada !== null ? textoDe(tramosGuardada) : ''
    const nuevos = []
    for (const registro of entran) {
      const { tramos, crudo } = decidirTexto(registro, null, null)
      nuevos.push({ lugar: b.length, registro, crudo })
      for (const t of tramos) tramosNuevos.push(t)
      b += textoDe(tramos)
      escritas.set(registro.id, tramos)
    }
    if (a === b && viejos.length === 0 && nuevos.length === 0) return

    const inicio = guardada !== null ? this.inicioDe(desde.i) : 0
    // Where the user typed, in the region's new text: the kept line's stretches and those of the
    // lines that came (typed into after they were made).
    const escritos = []
    const anotar = (id, desde) => {
      for (const r of zonas?.get(id) ?? []) if (r.hasta > r.desde) escritos.push([desde + r.desde, desde + r.hasta])
    }
    if (nuevo !== null) anotar(nuevo.id, 0)
    for (const m of nuevos) anotar(m.registro.id, m.lugar)
    const ops = diferenciaDeRegion(a, b, viejos, nuevos, guardada, largoGuardada, zonas?.get(nuevo?.id) ?? null, escritos)
    delta.ir(inicio)
    escribirRegionEn(delta, ops, viejos, nuevos, tramosNuevos)
  }


  // Gives the lines written the styles of their runs where their characters differ from them, in
  // one walk over the text.
  darFormatos(escritas) {
    let conFormato = this.formatoEnJuego
    this.formatoEnJuego = false
    this.textoSucio = true
    if (escritas.size === 0) return
    for (const tramos of escritas.values()) if (tramos.some((t) => Object.keys(t.formato).length > 0)) conFormato = true
    if (!conFormato) return
    this.refrescar()
    const lineas = []
    for (const [id, deseados] of escritas) {
      const i = this.posiciones.get(id)
      if (i !== undefined && textoDe(this.filas.en(i).tramos) === textoDe(deseados)) lineas.push([i, deseados])
    }
    lineas.sort((x, y) => x[0] - y[0])
    const delta = new Delta()
    for (const [i, deseados] of lineas) darFormato(delta, this.inicioDe(i), this.filas.en(i).tramos, deseados)
    delta.aplicar(this.guion)
    this.textoSucio = true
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

// Past what the transaction under way deleted right after `izquierda`: text written in place of
// characters the same hand-back deleted goes where they stood, after them, as a replacement
// does, so what another writer typed before them at the same moment stays before it. Never past
// a line break it deleted: the text stays in the line the caret was in, so what others type into
// the lines that went meanwhile never splits it nor is split by it.
function trasLoBorradoAhora(tr, izquierda) {
  const borradoAhora = (it) => {
    const lista = tr.deleteSet.clients.get(it.id.client)
    return lista !== undefined && lista.some((b) => it.id.clock >= b.clock && it.id.clock < b.clock + b.len)
  }
  let it = izquierda.right
  while (it !== null && it.deleted && borradoAhora(it) && !esMarcador(it)) {
    izquierda = it
    it = it.right
  }
  return izquierda
}

// The keys a marker held when it was deleted (its entries keep their content until the
// transaction that deleted them ends).
// [desde, largo] stretches sorted, with those that touch or overlap made one.
function unirTramos(tramos) {
  tramos.sort((a, b) => a[0] - b[0])
  const unidos = []
  for (const [desde, largo] of tramos) {
    const ultimo = unidos[unidos.length - 1]
    if (ultimo !== undefined && desde <= ultimo[0] + ultimo[1]) ultimo[1] = Math.max(ultimo[1], desde + largo - ultimo[0])
    else unidos.push([desde, largo])
  }
  return unidos
}

function registroDeMarcador(marcador) {
  const registro = {}
  marcador.content.type._map.forEach((item, clave) => {
    if (clave === 'html' || !(item.content instanceof Y.ContentAny)) return
    const valores = item.content.getContent()
    registro[clave] = valores[valores.length - 1]
  })
  if (typeof registro.tipo !== 'string') registro.tipo = 'action'
  return registro
}

// The lines' JSON texts and the catalogue's that changed from `antes` to `ahora` (each
// `{lineas: Trozos, catalogo}`), in `Documento.entregarCambios`'s form: "desde hasta catalogo",
// then the records that replace [desde, hasta), then the catalogue's text when it changed.
export function cambiosEntre(antes, ahora) {
  const a = antes.lineas
  const b = ahora.lineas
  let desde = 0
  let detras = 0
  if (a.length === b.length) {
    // The same number of lines: only the pieces that differ are looked at.
    const cambio = a.diferencia(b)
    desde = cambio === null ? a.length : cambio[0]
    detras = cambio === null ? 0 : a.length - cambio[1]
  } else {
    const comunes = Math.min(a.length, b.length)
    while (desde < comunes && a.en(desde) === b.en(desde)) desde++
    while (detras < comunes - desde && a.en(a.length - 1 - detras) === b.en(b.length - 1 - detras)) detras++
  }
  const catalogo = ahora.catalogo !== antes.catalogo
  const partes = [`${desde} ${a.length - detras} ${catalogo ? 1 : 0}`]
  for (let i = desde; i < b.length - detras; i++) partes.push(b.en(i))
  if (catalogo) partes.push(ahora.catalogo)
  return partes.join('\n')
}

// The document's line `actual` with the texts the view typed into its line `suya` (`tecleados`;
// null when the view's edits are not known: then its words the document lacks), and the view's
// keys. Every character of `actual` stays, in its order; each typed text goes right after the
// word the view showed before it, found among the document's words (the line's start when none
// is left), as a word of its own. So a word others deleted meanwhile, which the view still showed,
// stays gone, and a typed word is never glued to another (see `escribirFueraDeVersion`).
function conLoAgregado(actual, suya, tecleados) {
  const viejo = textoDelRegistro(actual)
  const nuevo = textoDelRegistro(suya)
  const partes = []
  if (tecleados === null) {
    const suyas = new Set(viejo.split(' '))
    let desde = 0
    for (const palabra of nuevo.split(' ')) {
      if (palabra !== '' && !suyas.has(palabra)) partes.push({ desde, texto: palabra })
      desde += palabra.length + 1
    }
  } else {
    const usados = []
    for (const t of tecleados) {
      let desde = nuevo.indexOf(t)
      while (desde >= 0 && usados.some(([d, h]) => desde < h && desde + t.length > d)) desde = nuevo.indexOf(t, desde + 1)
      if (desde < 0) continue
      usados.push([desde, desde + t.length])
      partes.push({ desde, texto: t.trim() })
    }
  }
  partes.sort((x, y) => x.desde - y.desde)
  // The document's words with where each ends; the view's words before each typed text.
  const palabras = []
  for (const m of viejo.matchAll(/\S+/gu)) palabras.push({ palabra: m[0], fin: m.index + m[0].length })
  const puestas = []
  for (const parte of partes) {
    if (parte.texto === '') continue
    const antes = nuevo.slice(0, parte.desde).match(/\S+/gu) ?? []
    let fin = 0
    for (let k = antes.length - 1; k >= 0; k--) {
      const vez = antes.slice(0, k).filter((p) => p === antes[k]).length
      const suyas = palabras.filter((p) => p.palabra === antes[k])
      if (vez < suyas.length) {
        fin = suyas[vez].fin
        break
      }
    }
    puestas.push({ fin, texto: parte.texto })
  }
  // From the end, so the places found stay where they were; texts at one place keep their order.
  let texto = viejo
  const orden = puestas.map((p, k) => ({ ...p, k })).sort((x, y) => y.fin - x.fin || y.k - x.k)
  for (const { fin, texto: puesto } of orden) {
    const conEspacios = fin > 0 ? ` ${puesto}` : texto === '' ? puesto : `${puesto} `
    texto = texto.slice(0, fin) + conEspacios + texto.slice(fin)
  }
  if (texto === viejo) return actual
  const unida = { ...suya, texto }
  delete unida.html
  return unida
}

// Whether a writer's lowest clock of `menores` comes before its clock in `estado`: some of that
// text was there then.
function hayAnterior(menores, estado) {
  for (const [client, clock] of menores) if (clock < (estado.get(client) ?? 0)) return true
  return false
}

// The first index of the ascending numbers `lista` whose number is `n` or more.
function primeroDesde(lista, n) {
  let bajo = 0
  let alto = lista.length
  while (bajo < alto) {
    const medio = (bajo + alto) >> 1
    if (lista[medio] < n) bajo = medio + 1
    else alto = medio
  }
  return bajo
}

// The first live character another writer put into the line of `quitado.marcador` (a marker one
// of this writer's steps deleted) when nothing else of that line is left, the line having been
// taken away whole; otherwise null. Another writer's text is in the line when it was typed after
// the marker or after text typed there (its origin tells; the core writes typed text right after
// the character before it, so its origin lies in the line it was typed into), or when it reached
// the document after the step between two characters of the line (each text typed after the
// marker or what the step deleted). Anything else live there that was there when the step was
// made is the line's own text the step left (a join): the line stays joined. An edit saw all
// there was and left it where it goes; only an undo or redo (`quitado.deshacer`) takes away a
// line another writer had typed into.
// Also, when nothing is left of that line and the marker right after it went by another writer's
// hand (`ajeno`; not by one of this writer's own steps, `propiosQuitados`), the two writers each
// took away one of the two line breaks around that line (an Enter undone while the other deletes
// the empty line it made, from below): the text of the line after it would join the line above,
// which may be a heading. It keeps a line of its own, typed as the line it was. Only the writer
// whose break came first in the text sees this, so the line is given back once.
// `cortada(item)`: for a deleted item, the record of the marker in it that another writer took
// away and no step of this writer did, else null. Answers {item, registro}: the first character of
// the line to give back, and the record of the line it was (null: the line `quitado` names).
function huerfanoTras(quitado, propios, cortada) {
  const marcador = quitado.marcador
  const dentro = [marcador]
  const escritoTras = (id) =>
    id !== null && dentro.some((x) => x.id.client === id.client && id.clock >= x.id.clock && id.clock < x.id.clock + x.length)
  const deLaLinea = (id) => id !== null && (escritoTras(id) || Y.isDeleted(quitado.paso, id))
  let huerfano = null
  // The record of the marker after the line, gone by another writer's hand, when nothing live came
  // before it.
  let linea = null
  let vivoVisto = false
  let vistos = 0
  for (let it = marcador.right; it !== null && dentro.length < ALCANCE_HUERFANO && vistos < ALCANCE_HUERFANO; it = it.right, vistos++) {
    const vivo = !it.deleted && it.countable && !(it.content instanceof Y.ContentFormat)
    if (vivo && esMarcador(it)) break
    if (linea === null && !vivoVisto && it.deleted) linea = cortada(it)
    if (linea !== null) {
      if (vivo) return { item: it, registro: linea }
      continue
    }
    const tras = escritoTras(it.origin)
    if (tras) dentro.push(it)
    if (!vivo) continue
    vivoVisto = true
    if (propios.has(it.id.client)) return null
    const despues = it.id.clock >= (quitado.estado.get(it.id.client) ?? 0)
    // What was there when the step was made: an edit saw it and left it where it goes; an undo
    // or redo left it too, unless it was typed into the line the undo took away.
    if (!despues && !(quitado.deshacer && tras)) return null
    if (tras || (deLaLinea(it.origin) && deLaLinea(it.rightOrigin))) huerfano ??= it
  }
  return huerfano === null ? null : { item: huerfano, registro: null }
}

// Of two lines that carry one id (`a` before `b` in the text), the one that keeps it: the marker
// made first. A client numbers its items in the order it makes them, so of two markers of one
// client the lower clock came first. Of two clients, a marker placed against the other (its
// origin or right origin is that marker or an item its client made after it) was made by a writer
// who held that one already: a peer's marker that copies a line's id and is placed before the
// line names the line's marker as what it goes before. Otherwise (two writers moved one line at
// once, neither seeing the other) the earlier in the text keeps it. Everything here is in the
// state, so every writer, and the state opened afresh, picks the same line.
function duenoDelId(a, b) {
  const x = a.marcador
  const y = b.marcador
  if (x === null || y === null) return a
  if (x.id.client === y.id.client) return x.id.clock < y.id.clock ? a : b
  const tras = (id, m) => id !== null && id.client === m.id.client && id.clock >= m.id.clock
  if (tras(x.origin, y) || tras(x.rightOrigin, y)) return b
  return a
}

// Changes of the shared text gathered in the order of the text and applied in one walk over it:
// yjs finds a place given with styles by walking the text from its start, so places written one
// by one would cost the square of the lines an edit writes.
class Delta {
  constructor() {
    this.ops = []
    // The place of the text as it was that the changes have reached.
    this.lugar = 0
  }

  // Moves on, unchanged, to `lugar` of the text as it was.
  ir(lugar) {
    this.saltar(lugar - this.lugar)
  }

  saltar(largo) {
    if (largo <= 0) return
    this.lugar += largo
    const ultima = this.ops[this.ops.length - 1]
    if (ultima?.retain !== undefined && ultima.attributes === undefined) ultima.retain += largo
    else this.ops.push({ retain: largo })
  }

  borrar(largo) {
    if (largo <= 0) return
    this.lugar += largo
    const ultima = this.ops[this.ops.length - 1]
    if (ultima?.delete !== undefined) ultima.delete += largo
    else this.ops.push({ delete: largo })
  }

  insertar(contenido, atributos) {
    this.ops.push({ insert: contenido, attributes: { ...atributos } })
  }

  darFormato(largo, atributos) {
    this.lugar += largo
    this.ops.push({ retain: largo, attributes: atributos })
  }

  // Applies the styles gathered (retains with attributes, nothing else).
  aplicar(ytext) {
    if (this.ops.some((op) => op.retain === undefined || op.attributes !== undefined)) ytext.applyDelta(this.ops)
  }

  // Writes the text changes gathered into `documento`'s text in one walk: deletions, and insertions
  // right after the character before them (never past deleted characters that follow it, as yjs's
  // own insert would go), markers under the writer's marker number. Inserted text takes the styles
  // in force where it goes; the lines' runs are given after (`darFormatos`).
  escribir(documento) {
    if (!this.ops.some((op) => op.retain === undefined)) return
    const tr = documento.doc._transaction
    let izquierda = null
    const siguiente = () => (izquierda === null ? documento.guion._start : izquierda.right)
    // Moves past `largo` characters and markers, deleting them when `borrar`.
    const pasar = (largo, borrar) => {
      let resto = largo
      while (resto > 0) {
        const it = siguiente()
        if (it === null) throw new Error('El texto es más corto que sus cambios')
        if (!it.deleted && it.countable && !(it.content instanceof Y.ContentFormat)) {
          if (it.length > resto) Y.getItemCleanStart(tr, Y.createID(it.id.client, it.id.clock + resto))
          resto -= it.length
          if (borrar) it.delete(tr)
        }
        izquierda = it
      }
    }
    for (const op of this.ops) {
      if (op.retain !== undefined) pasar(op.retain, false)
      else if (op.delete !== undefined) pasar(op.delete, true)
      else if (op.insert instanceof Y.Map) izquierda = documento.insertarItem(tr, izquierda, new Y.ContentType(op.insert), true)
      else izquierda = documento.insertarItem(tr, izquierda, new Y.ContentString(op.insert), false)
    }
    if (documento.guion._searchMarker !== null) documento.guion._searchMarker.length = 0
  }
}

// Writes into `delta` (at the region's start) the text operations `ops` of a region, deleting
// the markers at `viejos` (offsets of the old text) and inserting those of `nuevos` (offsets of
// the new text) on the way.
function escribirRegionEn(delta, ops, viejos, nuevos, tramos) {
  let oi = 0
  let ni = 0
  let v = 0
  let n = 0
  const marcadores = () => {
    while (v < viejos.length && viejos[v] === oi) {
      delta.borrar(1)
      v++
    }
    while (n < nuevos.length && nuevos[n].lugar === ni) {
      delta.insertar(nuevoMarcador(nuevos[n].registro, nuevos[n].crudo), {})
      n++
    }
  }
  const proximoViejo = () => (v < viejos.length ? viejos[v] : Infinity)
  const proximoNuevo = () => (n < nuevos.length ? nuevos[n].lugar : Infinity)
  const piezas = new Piezas(tramos)
  for (const op of ops) {
    let largo = op.hasta - op.desde
    while (largo > 0) {
      marcadores()
      let paso
      if (op.tipo === 'igual') {
        paso = Math.min(largo, proximoViejo() - oi, proximoNuevo() - ni)
        delta.saltar(paso)
        oi += paso
        ni += paso
      } else if (op.tipo === 'borrado') {
        paso = Math.min(largo, proximoViejo() - oi)
        delta.borrar(paso)
        oi += paso
      } else {
        paso = Math.min(largo, proximoNuevo() - ni)
        piezas.insertar(delta, ni, ni + paso)
        ni += paso
      }
      largo -= paso
    }
  }
  marcadores()
}

// The runs of a text, read forward: each stretch of it is inserted with its runs' styles.
class Piezas {
  constructor(tramos) {
    this.tramos = tramos
    this.k = 0
    this.inicio = 0
  }

  insertar(delta, desde, hasta) {
    // Stretches come in order; should one start before the run reached, start again.
    if (desde < this.inicio) {
      this.k = 0
      this.inicio = 0
    }
    while (this.k < this.tramos.length && this.inicio + this.tramos[this.k].texto.length <= desde) {
      this.inicio += this.tramos[this.k].texto.length
      this.k++
    }
    for (let k = this.k, inicio = this.inicio; k < this.tramos.length && inicio < hasta; k++) {
      const tramo = this.tramos[k]
      const fin = inicio + tramo.texto.length
      const a = Math.max(inicio, desde)
      const b = Math.min(fin, hasta)
      if (a < b) delta.insertar(tramo.texto.slice(a - inicio, b - inicio), tramo.formato)
      inicio = fin
    }
  }
}

// A region's text operations from `a` to `b`. When the kept line's typed stretches lead from its
// old text to its new one and the rest of the region is the same text, they place the change;
// otherwise the change goes by words, never across the start of a line.
function diferenciaDeRegion(a, b, viejos, nuevos, guardada, largoGuardada, zona, escritos) {
  if (a === b) return a.length > 0 ? [{ tipo: 'igual', desde: 0, hasta: a.length }] : []
  if (a === '') return [{ tipo: 'agregado', desde: 0, hasta: b.length }]
  if (b === '') return [{ tipo: 'borrado', desde: 0, hasta: a.length }]
  if (zona !== null && zona.length > 0 && guardada !== null) {
    const largoViejo = guardada.registro.texto.length
    const ops = diferenciaPorRangos(a.slice(0, largoViejo), b.slice(0, largoGuardada), zona)
    const restoA = a.slice(largoViejo)
    const restoB = b.slice(largoGuardada)
    // The kept line's text goes by its stretches; the lines after it in the region by words,
    // unless what the stretches took out of the kept line went on into them (an Enter's tail),
    // or what they put into it came from the lines after it (a join).
    let palabrasResto = null
    const llevado = (op) =>
      (op.tipo === 'borrado' && restoB.includes(a.slice(op.desde, op.hasta))) ||
      (op.tipo === 'agregado' &&
        comparte(b, op.desde, op.hasta, cortesDe(nuevos), (palabrasResto ??= palabrasDe(restoA, 0, restoA.length, restantes(viejos, largoViejo)))))
    if (ops !== null && (restoA === restoB || !ops.some(llevado))) {
      const cortesA = new Set(viejos.map((v) => v - largoViejo))
      const cortesB = new Set(nuevos.map((m) => m.lugar - largoGuardada))
      const escritosResto = escritos
        .filter(([, hasta]) => hasta > largoGuardada)
        .map(([desde, hasta]) => [Math.max(0, desde - largoGuardada), hasta - largoGuardada])
      const resto = restoA === restoB
        ? [{ tipo: 'igual', desde: 0, hasta: restoA.length }]
        : diferenciaPalabras(restoA, restoB, cortesA, cortesB, escritosResto)
      for (const op of resto) {
        if (op.hasta <= op.desde) continue
        const desplazamiento = op.tipo === 'agregado' ? largoGuardada : largoViejo
        ops.push({ tipo: op.tipo, desde: op.desde + desplazamiento, hasta: op.hasta + desplazamiento })
      }
      return ops
    }
  }
  // Otherwise by words, where what the user typed is new text that takes no old character's
  // place: an Enter's tail stays the characters it was, and a space typed after a word in a line
  // made by Enter is not read as the one that followed a word deleted from the line above.
  // Where lines came or went, a stretch whose text the region held before is text a join or an
  // Enter carried (the view notes the text a join appends as written), not text typed anew.
  // A stretch that shares a word with what the region held (where lines came or went) mixes
  // carried text with typed text: it is left to the words to tell apart.
  const movidos = escritos.length > 0 && (viejos.length > 0 || nuevos.length > 0)
  const palabrasViejas = movidos ? palabrasDe(a, 0, a.length, viejos) : null
  const tecleados = movidos
    ? escritos.filter(([desde, hasta]) => !comparte(b, desde, hasta, cortesDe(nuevos), palabrasViejas))
    : escritos
  return diferenciaPalabras(a, b, new Set(viejos), new Set(nuevos.map((m) => m.lugar)), tecleados)
}

// The words of `texto` [desde, hasta), read line by line: `cortes` (ascending offsets where a line
// begins) part words, so the last word of a line and the first of the next are never read as one.
function palabrasDe(texto, desde, hasta, cortes) {
  const palabras = new Set()
  let inicio = desde
  for (const corte of [...cortes.filter((c) => c > desde && c < hasta), hasta]) {
    for (const p of texto.slice(inicio, corte).split(/\s+/)) if (p !== '') palabras.add(p)
    inicio = corte
  }
  return palabras
}

function comparte(texto, desde, hasta, cortes, palabras) {
  for (const p of palabrasDe(texto, desde, hasta, cortes)) if (palabras.has(p)) return true
  return false
}

function cortesDe(nuevos) {
  return nuevos.map((m) => m.lugar)
}

// The offsets of `viejos` past `largo`, counted from there.
function restantes(viejos, largo) {
  return viejos.filter((v) => v > largo).map((v) => v - largo)
}

// The marker of a new line: its keys but the text, and its raw HTML when it has one.
function nuevoMarcador(registro, crudo) {
  const entradas = []
  for (const clave of Object.keys(registro).sort()) {
    if (clave === 'texto' || clave === 'html') continue
    entradas.push([clave, registro[clave]])
  }
  if (crudo !== null) entradas.push(['html', crudo])
  return new Y.Map(entradas)
}

function textoDelRegistro(registro) {
  return typeof registro.texto === 'string' ? registro.texto : ''
}

function htmlDelRegistro(registro) {
  return typeof registro.html === 'string' && registro.html !== '' ? registro.html : null
}

// The blanks the script readers trim from a line's text (Blancos::esBlanco on the C++ side).
function esBlanco(c) {
  return /^[\t\n\v\f\r\0\u0085\u2028\u2029\p{Zs}]$/u.test(c)
}

function blancosAlInicio(texto) {
  let n = 0
  while (n < texto.length && esBlanco(texto[n])) n++
  return n
}

function blancosAlFinal(texto) {
  let n = 0
  while (n < texto.length && esBlanco(texto[texto.length - 1 - n])) n++
  return n
}

// The runs from `desde` to `hasta` of their joined text.
function tramosEntre(tramos, desde, hasta) {
  const resultado = []
  let inicio = 0
  for (const tramo of tramos) {
    const fin = inicio + tramo.texto.length
    const a = Math.max(inicio, desde)
    const b = Math.min(fin, hasta)
    if (a < b) {
      resultado.push({ texto: tramo.texto.slice(a - inicio, b - inicio), formato: tramo.formato })
    }
    inicio = fin
  }
  return resultado
}

// The runs placed on `texto` when it and their text (`unido`, or that with its line breaks
// written as spaces) differ only in how many blanks stand at their ends: a reader trims a line's
// text or keeps the blanks the writer typed, and keeps its HTML as written (a cue's end, the
// blanks a speech opens with, a line that ends in spaces its HTML lacks), and neither must cost
// the line its runs. The runs are cut where the text has fewer blanks, and the blanks only the
// text has are plain. Null when the texts differ in anything else.
function tramosAjustados(tramos, unido, texto) {
  const delTexto = { inicio: blancosAlInicio(texto), fin: blancosAlFinal(texto) }
  const delHtml = { inicio: blancosAlInicio(unido), fin: blancosAlFinal(unido) }
  if (delTexto.inicio === texto.length || delHtml.inicio === unido.length) return null
  const desde = Math.max(delHtml.inicio - delTexto.inicio, 0)
  const hasta = unido.length - Math.max(delHtml.fin - delTexto.fin, 0)
  const antes = texto.slice(0, Math.max(delTexto.inicio - delHtml.inicio, 0))
  const despues = texto.slice(texto.length - Math.max(delTexto.fin - delHtml.fin, 0))
  const resultado = [...plano(antes), ...tramosEntre(tramos, desde, hasta), ...plano(despues)]
  const unidos = textoDe(resultado)
  if (unidos !== texto && unidos.replace(/\n/g, ' ') !== texto) return null
  return resultado
}

// "texto" is authoritative: an "html" is taken only when its text is the record's text (or that
// text with its line breaks written as spaces, or either with more or fewer blanks at its ends,
// the runs then placed on the text), or when it is the line's unchanged raw HTML. HTML that
// cannot be read into runs is kept raw beside the plain text.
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
  return { tramos: tramosAjustados(leidos, unido, texto) ?? plano(texto), crudo: null }
}

// Whether a record differs from the line's cached record in any way writing it would change.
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

// Gives the characters from `posicion` on the styles of `deseados` where `actuales` differ.
function darFormato(delta, posicion, actuales, deseados) {
  delta.ir(posicion)
  let i = 0
  let j = 0
  let restoI = actuales.length > 0 ? actuales[0].texto.length : 0
  let restoJ = deseados.length > 0 ? deseados[0].texto.length : 0
  while (i < actuales.length && j < deseados.length) {
    const largo = Math.min(restoI, restoJ)
    const antes = actuales[i].formato
    const despues = deseados[j].formato
    if (largo > 0 && !formatosIguales(antes, despues)) {
      const atributos = { ...despues }
      for (const clave of Object.keys(antes)) if (!(clave in atributos)) atributos[clave] = null
      delta.darFormato(largo, atributos)
    } else {
      delta.saltar(largo)
    }
    restoI -= largo
    restoJ -= largo
    if (restoI === 0 && ++i < actuales.length) restoI = actuales[i].texto.length
    if (restoJ === 0 && ++j < deseados.length) restoJ = deseados[j].texto.length
  }
}

// The items in the order of `orden`: the first place of each id wins, ids without an item are
// skipped, and items the order lacks (which no edit leaves behind) follow by id.
function enOrden(orden, items) {
  const lista = []
  const vistos = new Set()
  for (const id of orden.toArray()) {
    if (vistos.has(id) || !items.has(id)) continue
    vistos.add(id)
    lista.push(items.get(id))
  }
  if (vistos.size < items.size) {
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
// ids are inserted where they belong.
function reordenar(orden, deseados) {
  const indice = new Map(deseados.map((id, i) => [id, i]))
  const fisico = orden.toArray()
  const candidatos = []
  const vistos = new Set()
  fisico.forEach((id, posicion) => {
    if (!indice.has(id) || vistos.has(id)) return
    vistos.add(id)
    candidatos.push(posicion)
  })
  const quedan = new Set(
    subsecuenciaCreciente(candidatos.map((p) => indice.get(fisico[p]))).map((k) => candidatos[k]),
  )
  for (let fin = fisico.length - 1; fin >= 0; ) {
    if (quedan.has(fin)) {
      fin--
      continue
    }
    let inicio = fin
    while (inicio > 0 && !quedan.has(inicio - 1)) inicio--
    orden.delete(inicio, fin - inicio + 1)
    fin = inicio - 1
  }
  // Where each staying id's entry is once the others are gone.
  const lugarQueda = new Map()
  let restantes = 0
  fisico.forEach((id, p) => {
    if (quedan.has(p)) lugarQueda.set(id, restantes++)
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

// The lines that can differ between the edits' result and records of which only those at
// `indices` differ from the lines given last. Without a change of the number of lines, those
// and the lines the edits wrote into; with one, every line from the first to the last of them
// and the one after: the lines before it are where they were in both, and those after it moved
// by the same count.
function porRevisar(espejo, indices) {
  const tocadas = espejo.tocadasAlFinal()
  if (!espejo.cambioForma) return new Set([...tocadas, ...indices])
  let primera = Infinity
  let ultima = -1
  for (const k of [...tocadas, ...indices]) {
    primera = Math.min(primera, k)
    ultima = Math.max(ultima, k)
  }
  // The line after those written into may take the marker of lines deleted before it.
  const revisar = new Set()
  for (let k = primera; k <= Math.min(ultima + 1, espejo.largo() - 1); k++) revisar.add(k)
  return revisar
}
