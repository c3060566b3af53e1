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
import { escribirHtml, formatosIguales, fusionar, leerHtml, quitarSaltosHtml } from './html.js'
import { iguales } from './json.js'

// The record kept for rebuilding is folded into one state once it holds more than this many
// updates and those after its first entry hold more bytes than that entry. Folding costs about
// the document's size, so it comes once per document's worth of changes.
const LARGO_REGISTRO = 256

// Transaction origins. Only the local one is tracked by the undo history, so a user undoes only
// their own changes, never a merged update nor the writing of an earlier layout.
export const ORIGEN_LOCAL = { origen: 'local' }
export const ORIGEN_REMOTO = { origen: 'remoto' }

// A writer's line markers are written under its number plus this, above every writer's own
// number: yjs orders what two writers insert at one place at once by their numbers, so a line
// another writer adds right after a line's end never takes the text typed at that end at the same
// moment, which stays in its line.
export const CLIENTE_DE_MARCAS = 0x100000000
const MARCAS_CON_SU_NUMERO = 16

// The id under which text standing before the first marker reads.
export const SIN_MARCADOR = '~inicio'

const CLAVES_DE_TEXTO = new Set(['id', 'texto', 'html'])
// The number of keys of a cached line record, kept under a symbol so that neither JSON nor key
// loops see it.
const CUANTAS_CLAVES = Symbol('cuantasClaves')
// What a character of the text that is neither a character nor a marker reads as (an embed no
// version of the core writes): one unit per place it takes, so offsets in a line's text stay
// places in the shared text.
const AJENO = '\uFFFC'

function plano(texto) {
  return texto === '' ? [] : [{ texto, formato: {} }]
}

function textoDe(tramos) {
  let texto = ''
  for (const t of tramos) texto += t.texto
  return texto
}

function clavesOrdenadas(objeto) {
  return Array.from(objeto.keys()).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
}

function esMarcador(item) {
  return item.content instanceof Y.ContentType && item.content.type instanceof Y.Map
}

export class Documento {
  constructor(doc) {
    this.historial = null
    // Each own step carries a mark, counted from 1 in the order the steps are made and kept
    // through undo and redo, so a tool can tell later whether the step it made was taken back.
    this.ultimaMarca = 0

    // Reads are cached between changes: the session reads the content after every change.
    // `filas`: per line {registro, marcador (the marker's item, null for `SIN_MARCADOR`),
    // inicio (where its text begins in "guion"), tramos}.
    this.filas = []
    this.lista = []
    this.posiciones = new Map()
    this.jsonLineas = []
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
    this.dadas = null
    this.cuentaDadas = -1
    // Every update the document took or made, oldest first (folded into one state now and
    // then): what `aplicarRemota` rebuilds the document from when yjs fails half-way.
    this.registro = []
    this.bytesRegistro = 0
    this.reconstruyendo = false
    // The waiting structs last looked at by `integrarPendientes` and the clocks they start at.
    this.pendientesVistos = null
    this.desdePendientes = null
    // Whether a line written by the edit under way had styles: then its styles are checked after.
    this.formatoEnJuego = false
    this.conectar(doc)
  }

  conectar(doc) {
    this.doc = doc
    this.guion = doc.getText('guion')
    this.catalogo = doc.getMap('catalogo')
    this.ordenCatalogo = doc.getArray('ordenCatalogo')
    this.guion.observeDeep((eventos) => {
      this.textoSucio = true
      this.json = null
      for (const e of eventos) if (e.target instanceof Y.Map) this.claves.delete(e.target)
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
    })
  }

  // Merges an update from elsewhere (walked already and integrated into an empty document).
  integrar(bytes) {
    Y.applyUpdate(this.doc, bytes, ORIGEN_REMOTO)
  }

  // Merges a remote update. yjs integrates it struct by struct and keeps what it integrated
  // when a later struct throws, which can leave a document that no longer encodes; then the
  // document is rebuilt from the updates it held before (its own history is lost with it) and
  // the call throws.
  aplicarRemota(bytes, que) {
    this.recortarRegistro()
    const registro = this.registro.length
    const propias = this.propias.length
    try {
      this.integrar(bytes)
      this.integrarPendientes()
    } catch {
      this.registro.length = registro
      this.propias.length = propias
      this.reconstruir()
      throw new Error(`${que} no se puede leer`)
    }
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
    this.claves = new WeakMap()
    this.textoSucio = true
    this.catalogoSucio = true
    this.json = null
    this.pendientesVistos = null
    this.historial = null
    if (conHistorial) this.empezarHistorial()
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
    const historial = new Y.UndoManager([this.guion, this.catalogo, this.ordenCatalogo], {
      trackedOrigins: new Set([ORIGEN_LOCAL]),
      captureTimeout: 0,
    })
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

  // An undo or redo takes back or brings again exactly the own step's characters and markers:
  // yjs puts deleted ones back where they stood, next to whatever the other writers typed since.
  deshacer() {
    this.historial.undo()
    return this.tomarPropias()
  }

  rehacer() {
    this.historial.redo()
    return this.tomarPropias()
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

  // Reads the lines from "guion" in one walk over its items. A record, and its JSON text, is
  // reused when its line reads as it did.
  leerGuion() {
    const anteriores = new Map()
    for (let i = 0; i < this.filas.length; i++) anteriores.set(this.lista[i].id, i)
    const filas = []
    const vistos = new Set()
    const atributos = new Map()
    let formato = {}
    let fila = null
    let piezas = []
    let posicion = 0
    const cerrar = () => {
      if (fila === null) return
      fila.tramos = fusionar(piezas)
      piezas = []
      filas.push(fila)
    }
    for (let item = this.guion._start; item !== null; item = item.right) {
      if (item.deleted) continue
      const contenido = item.content
      if (contenido instanceof Y.ContentFormat) {
        if (contenido.value === null) atributos.delete(contenido.key)
        else atributos.set(contenido.key, contenido.value)
        formato = Object.fromEntries(atributos)
        continue
      }
      if (!item.countable) continue
      if (esMarcador(item)) {
        cerrar()
        fila = { marcador: item, inicio: posicion + 1, tramos: null }
      } else {
        if (fila === null) fila = { marcador: null, inicio: 0, tramos: null }
        const texto = contenido instanceof Y.ContentString ? contenido.str : AJENO.repeat(item.length)
        piezas.push({ texto, formato })
      }
      posicion += item.length
    }
    cerrar()

    const lista = []
    const jsonLineas = []
    for (const f of filas) {
      const claves = f.marcador === null ? null : this.clavesDe(f.marcador.content.type)
      let id = claves === null ? SIN_MARCADOR : (claves.id ?? `~${f.marcador.id.client}.${f.marcador.id.clock}`)
      // Two markers of one id (two writers moved one line at once, say): the later ones read
      // under an id of their own, the same for every writer.
      if (vistos.has(id)) id = `${id}~${f.marcador.id.client}.${f.marcador.id.clock}`
      vistos.add(id)
      const texto = textoDe(f.tramos)
      let html = claves?.html ?? null
      if (html === null && f.tramos.some((t) => Object.keys(t.formato).length > 0 || t.texto.includes('\n'))) {
        html = escribirHtml(f.tramos, true)
      }
      const previa = anteriores.get(id)
      if (previa !== undefined) {
        const antes = this.filas[previa]
        const registro = this.lista[previa]
        if (antes.claves === claves && registro.texto === texto && (registro.html ?? null) === html) {
          f.registro = registro
          f.claves = claves
          lista.push(registro)
          jsonLineas.push(this.jsonLineas[previa])
          continue
        }
      }
      const tipo = claves?.tipo
      const registro = { id, tipo: typeof tipo === 'string' ? tipo : 'action', texto }
      if (html !== null) registro.html = html
      if (claves !== null) for (const [clave, valor] of claves.otras) registro[clave] = valor
      registro[CUANTAS_CLAVES] = Object.keys(registro).length
      f.registro = registro
      f.claves = claves
      lista.push(registro)
      jsonLineas.push(JSON.stringify(registro))
    }
    this.filas = filas
    this.lista = lista
    this.jsonLineas = jsonLineas
    this.posiciones = new Map(lista.map((r, i) => [r.id, i]))
  }

  refrescar() {
    if (this.textoSucio) {
      this.leerGuion()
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
      const comunes = Math.min(antes.length, ahora.length)
      let desde = 0
      while (desde < comunes && antes[desde] === ahora[desde]) desde++
      let detras = 0
      while (detras < comunes - desde && antes[antes.length - 1 - detras] === ahora[ahora.length - 1 - detras]) {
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

  // Turns the lines into exactly `registros` (already checked). Lines are matched by id: the
  // longest run of lines that keep their order keep their markers, and the text between two kept
  // markers is written as one stretch (a region): the markers of lines that left it are deleted
  // and those of lines that came are inserted where their text begins, and the text changes by
  // what the user typed (`zonas`, line id → typed stretches) or else by words. So an Enter is one
  // marker inserted, a join one deleted, and no text moves. A line that moved elsewhere leaves
  // its place and comes whole at its new one.
  escribirElementos(registros, zonas = null) {
    this.refrescar()
    const filas = this.filas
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
    delta.aplicar(this.guion)
    this.darFormatos(escritas)
  }

  // As `escribirElementos` when only the records at `indices` can differ from what the document
  // holds and every id stays in its place: the rest of the lines are not even looked at.
  escribirEn(registros, indices, zonas = null) {
    this.refrescar()
    const orden = Array.from(new Set(indices)).sort((a, b) => b - a)
    for (const i of orden) {
      const fila = this.filas[i]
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
    delta.aplicar(this.guion)
    this.darFormatos(escritas)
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
    const filas = this.filas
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
      delta.ir(absorbida.inicio)
      delta.borrar(guardada.inicio - absorbida.inicio)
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

    const inicio = guardada !== null ? guardada.inicio : 0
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
      if (i !== undefined && textoDe(this.filas[i].tramos) === textoDe(deseados)) lineas.push([this.filas[i], deseados])
    }
    lineas.sort((x, y) => x[0].inicio - y[0].inicio)
    const delta = new Delta()
    for (const [fila, deseados] of lineas) darFormato(delta, fila.inicio, fila.tramos, deseados)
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

  // A few markers (an edit's Enters) are written under the writer's marker number (see
  // `CLIENTE_DE_MARCAS`), each in a walk of its own; many (an import) under its own number, in the
  // one walk.
  aplicar(ytext) {
    if (!this.ops.some((op) => op.retain === undefined || op.attributes !== undefined)) return
    const marcas = this.ops.filter((op) => op.insert instanceof Y.Map).length
    if (marcas === 0 || marcas > MARCAS_CON_SU_NUMERO) {
      ytext.applyDelta(this.ops)
      return
    }
    const doc = ytext.doc
    const propio = doc.clientID
    let tramo = []
    // Where the text as changed so far has reached.
    let lugar = 0
    const volcar = () => {
      if (tramo.some((op) => op.retain === undefined || op.attributes !== undefined)) ytext.applyDelta(tramo)
      tramo = []
    }
    for (const op of this.ops) {
      if (op.insert instanceof Y.Map) {
        volcar()
        doc.clientID = propio + CLIENTE_DE_MARCAS
        try {
          ytext.applyDelta(lugar > 0 ? [{ retain: lugar }, op] : [op])
        } finally {
          doc.clientID = propio
        }
        lugar += 1
        tramo = lugar > 0 ? [{ retain: lugar }] : []
        continue
      }
      tramo.push(op)
      if (op.retain !== undefined) lugar += op.retain
      else if (op.insert !== undefined) lugar += op.insert.length
    }
    volcar()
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
      (op.tipo === 'agregado' && comparte(b.slice(op.desde, op.hasta), (palabrasResto ??= palabrasDe(restoA))))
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
  const palabrasViejas = movidos ? palabrasDe(a) : null
  const tecleados = movidos
    ? escritos.filter(([desde, hasta]) => !comparte(b.slice(desde, hasta), palabrasViejas))
    : escritos
  return diferenciaPalabras(a, b, new Set(viejos), new Set(nuevos.map((m) => m.lugar)), tecleados)
}

function palabrasDe(texto) {
  return new Set(texto.split(/\s+/).filter((p) => p !== ''))
}

function comparte(texto, palabras) {
  return texto.split(/\s+/).some((p) => p !== '' && palabras.has(p))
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
