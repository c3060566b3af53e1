// Documents written in the earlier layout (see anterior/documento.js), turned into the present one
// and kept turned alike for every writer, whatever parts of them each writer holds and in
// whatever order they arrive.
//
// What turns a document, and what brings into it later what the earlier layout gained since, is a
// step of the turn: a change of "guion" written not on the live document but on a replica that
// holds the steps before it alone, so that it depends only on them and on the lines it writes. A
// step is written under a client id of its own, a hash of the structs it writes: two writers who
// make the same step write the same structs under the same id, which yjs merges as one, and two
// different steps never share an id. Each step is noted in the root map "migraciones" (a stored
// format: change it only by adding), id → {base: the step it follows, 0 for the first; objetivo:
// the hash of the lines it leaves; cambio: its change of "guion", deflated}, so that any writer
// can build the replica again.
//
// An entry is taken as a step only when its change replays alone on the replica of the steps
// before it, writes nothing but its own structs in "guion" and hashes to its id: anything else in
// the record (a forged entry, one whose base has not arrived yet) is neither read nor deleted.
//
// Writers who turned the document from different parts, or brought in different changes at once,
// leave steps that fork. Every writer keeps the same path: from the first steps the one of the
// lowest id, then each time the following step of the lowest id. The text of every step off that
// path is deleted, by every writer alike. What such a step held that the path lacks comes back
// in two ways: what the earlier layout holds is brought in by the next step of the path (every
// writer who holds those parts writes that same step), and what writers typed in a first step
// that was left off is copied into the same place of the path's text by every writer alike, under
// ids that follow from what is copied (see `mudarLoEscrito`), so that it comes over even when its
// writer has gone; the writer who typed it, when it learns of the other step, also does in the
// path's lines what else it did there (words deleted, new lines, lines joined). What a step left
// off deleted of the path's text (a writer who lacked parts of the earlier layout deletes the
// words a step before it brought in) comes back likewise, as copies every writer writes alike
// (see `restaurarBorrado`).
import * as Y from 'yjs'
import { leerAnterior } from './anterior/documento.js'
import { diferenciaListas } from './diferencia.js'
import { CLIENTE_DE_MARCAS, Documento } from './documento.js'

// Not the user's change: no undo takes it back.
const ORIGEN_MIGRACION = { origen: 'migracion' }
const TIPOS_ANTERIORES = ['renglones', 'orden', 'movidos', 'quitados']
const REGISTRO = 'migraciones'
// The ids of steps written by earlier versions: this plus a 32-bit FNV-1a hash of the update the
// step made under a trial id (see `huellaPorBytes`). Above every writer's number (below 2^32) and
// above the numbers their line markers take (below 2^33).
const PRIMER_CLIENTE = 2 ** 44
// The ids of steps written now: this plus a 51-bit hash of the step's structs (see
// `huellaDeEstructuras`), so that neither fflate's output nor yjs's encoding changes it; with
// their markers' numbers (plus 2^32) still below 2^53, and apart from the earlier ids.
const PRIMER_CLIENTE_POR_ESTRUCTURAS = 2 ** 52
const BITS_DE_HUELLA = 51
// The ids of the copies of what writers typed in a step left off (see `mudarLoEscrito`): this
// plus a 47-bit hash of the run copied and of where it goes. Above the earlier steps' ids and
// their markers' numbers, below today's steps' ids.
const PRIMER_CLIENTE_MUDADO = 2 ** 48
const BITS_DE_MUDADO = 47
// The ids of the copies that bring back what a step left off deleted (see `restaurarBorrado`):
// this plus a 47-bit hash of the character brought back. Apart from the copies of typed text,
// which are moved again when their text is left off: these go with their original's step.
const PRIMER_CLIENTE_RESTAURADO = 2 ** 49
// The id a step is written under on a copy of the replica to learn its hash. No step takes it.
const CLIENTE_DE_PRUEBA = 1
// The most a step's change may take inflated. A step writes the lines of a script, and 16 MiB is
// some thirty times the longest script written; an entry past it is no step (a deflate bomb
// would otherwise cost every writer who merges it its size in memory).
const LARGO_MAXIMO_DE_CAMBIO = 2 ** 24
// Inflated a piece at a time, so that no more than this times deflate's best ratio is ever held
// past the bound.
const TROZO_DEFLADO = 1024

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
// deleted), the steps whose text it has moved its own changes out of, and what it knows of the
// record of steps (see `Registro`).
class Vuelta {
  constructor() {
    this.doc = null
    this.pendiente = true
    this.lineas = null
    this.objetivo = null
    this.escribio = false
    this.borradosPropios = new Map()
    this.movidas = new Set()
    this.registro = new Registro()
    this.borradosFuera = null
    this.borradosDePasos = new Map()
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
    vuelta.registro.olvidarDocumento()
    doc.on('afterTransaction', (transaccion) => {
      if (vuelta.doc !== doc) return
      // The keys of the record this transaction wrote, whoever wrote them: the next look at the
      // record reads those alone.
      const registro = doc.share.get(REGISTRO)
      const claves = registro === undefined ? undefined : transaccion.changed.get(registro)
      if (claves !== undefined) vuelta.registro.anotarClaves(claves)
      if (transaccion.origin === ORIGEN_MIGRACION) return
      if (transaccion.local) {
        vuelta.escribio = true
        for (const [client, borrados] of transaccion.deleteSet.clients) {
          if (client < PRIMER_CLIENTE) continue
          if (!vuelta.borradosPropios.has(client)) vuelta.borradosPropios.set(client, [])
          for (const borrado of borrados) vuelta.borradosPropios.get(client).push([borrado.clock, borrado.len])
        }
      }
      // Another writer's copies (see `mudarLoEscrito`, `restaurarBorrado`) are looked at again on
      // this writer's path, which may have gone on since that writer wrote them.
      if (!transaccion.local && !vuelta.pendiente) {
        for (const [client, reloj] of transaccion.afterState) {
          if (!esCopia(client) || (transaccion.beforeState.get(client) ?? 0) === reloj) continue
          vuelta.pendiente = true
          break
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

// The rule that gave an id: 'bytes' (earlier versions, see `huellaPorBytes`), 'estructuras' (see
// `huellaDeEstructuras`), or null for an id no step takes.
function reglaDe(id) {
  if (id >= PRIMER_CLIENTE && id < PRIMER_CLIENTE + 2 ** 32) return 'bytes'
  const bits = 2 ** BITS_DE_HUELLA
  if (id >= PRIMER_CLIENTE_POR_ESTRUCTURAS && id < PRIMER_CLIENTE_POR_ESTRUCTURAS + bits) return 'estructuras'
  return null
}

// The values written under `clave` (the decimal `id`) that may be its step, each {base, objetivo,
// cambio, regla, reloj (the clock of the value's item), marca (its writer and clock, which name
// the value)}, in the order they are looked at: by writer, then clock. Values written over or
// deleted count as well (the record keeps their content, see `docDeGuion` in documento.js): writing
// over a step's value, or deleting it, never takes the step away, and everybody who holds the
// same items looks at the same values in the same order.
// - An earlier version wrote a step's entry under the step's own id, right after its change, and
//   a later value under that id follows a change that is not the step's (the clocks before it
//   are the step's change, already written): only the value of the lowest clock counts, or none
//   when its content is gone (a state an older core kept after the value was written over).
// - A step is noted now by the writer who writes it, under its own number: writers whose fflate
//   writes other bytes for the same change then never write two different structs under one id
//   and clock. Every value of such an id that is a step writes the same structs on the same base
//   (the id hashes both), so any of them builds the same replica.
function candidatosDe(registro, clave, id) {
  const regla = reglaDe(id)
  if (regla === null) return []
  const items = []
  for (let item = registro._map.get(clave) ?? null; item !== null; item = item.left) {
    if (regla === 'estructuras' || item.id.client === id) items.push(item)
  }
  items.sort((a, b) => a.id.client - b.id.client || a.id.clock - b.id.clock)
  const candidatos = []
  for (const item of regla === 'bytes' ? items.slice(0, 1) : items) {
    const candidato = valorDe(item, regla)
    if (candidato !== null) candidatos.push(candidato)
  }
  return candidatos
}

function valorDe(item, regla) {
  if (item.content instanceof Y.ContentDeleted) return null
  const valor = item.content.getContent()[item.length - 1]
  if (valor === null || typeof valor !== 'object') return null
  const { base, objetivo, cambio } = valor
  if (!Number.isSafeInteger(base) || typeof objetivo !== 'number' || !(cambio instanceof Uint8Array)) return null
  return { base, objetivo, cambio, regla, reloj: item.id.clock, marca: `${item.id.client}.${item.id.clock}` }
}

// Whether two values of one id are judged alike: what `esPaso` reads of them is the same.
function mismoValor(a, b) {
  if (a.base !== b.base || a.regla !== b.regla || a.cambio.length !== b.cambio.length) return false
  if (a.regla === 'bytes' && (a.reloj !== b.reloj || a.objetivo !== b.objetivo)) return false
  for (let i = 0; i < a.cambio.length; i++) if (a.cambio[i] !== b.cambio[i]) return false
  return true
}

// How many steps apart the replicas kept whole lie along a chain (see `Registro.tomar`): the
// replica of a step after one still kept is built again by replaying fewer steps than this.
const PASOS_ENTRE_INSTANTANEAS = 32
// How many replicas stay built between looks at the record: the newest step's, and a few that the
// checks of other entries and the steps left off ask for.
const REPLICAS_VIVAS = 4
// How many whole states of steps stay kept, the most recently used: each is a whole script, so a
// long chain must not keep one for every span of it. A replica of a step whose state went is
// built again from the nearest one kept before it, or from none.
const INSTANTANEAS_GUARDADAS = 4

// What a writer knows of the record of steps, kept while the document is open, so that a flood
// of entries or a long chain of steps costs it in proportion to what arrives and what is valid:
// each entry is read once, when a transaction writes its key (see `vueltaDe`), and judged once
// for the value it holds; and the replicas of the steps found are kept or can be rebuilt from a
// near one, so that a step's change is replayed once to check each step after it, not once per
// step after it. A step's replica follows from its id alone: the id is the hash of the structs it
// writes and of its base, so two values of one id that are both steps write the same.
class Registro {
  constructor() {
    // What was judged and built does not depend on the yjs document, only on the entries.
    // id → (marca → {entrada, valido}): the verdict on each value judged.
    this.juicios = new Map()
    // Built replicas in order of use ({id, copia}, 0 for none of the steps), and the whole states
    // of the `PASOS_ENTRE_INSTANTANEAS`-th steps of a chain last used, in order of use: id →
    // update.
    this.vivas = []
    this.instantaneas = new Map()
    // What the first steps left off read like alone (see `mapaDelPaso`, `lugaresDelPaso`).
    this.lecturas = new Map()
    // For the tests of these costs: the keys of the record read, and the steps' changes applied
    // on a replica, to check an entry or to build a replica again.
    // And the steps this writer found it could not write (see `agregarPaso`).
    this.cuentas = { entradasLeidas: 0, cambiosAplicados: 0, pasosSinEscribir: 0 }
    this.olvidarDocumento()
  }

  // What follows the yjs document: read again from its record whole when it was rebuilt.
  olvidarDocumento() {
    this.leido = false
    this.porLeer = new Set()
    // id → its values that may be its step, as `candidatosDe` reads them; id → the one taken as
    // its step, once one is; and each id's place in the record's order (a key keeps its place
    // when its value is deleted and written again, as yjs keeps it).
    this.candidatos = new Map()
    this.entradas = new Map()
    this.lugares = new Map()
    // base → the ids with a value that names it, and the steps among them.
    this.siguientes = new Map()
    this.pasosSiguientes = new Map()
    // The steps found: id → how many steps its chain holds, itself included.
    this.profundidades = new Map()
  }

  anotarClaves(claves) {
    for (const clave of claves) if (typeof clave === 'string') this.porLeer.add(clave)
  }

  // The steps the document holds, id → entry, in the order every writer looks at them: each
  // base's steps by their place in the record, after those of the step looked at after it. An
  // entry whose change replays alone on the replica of the steps before it, as `esPaso` checks,
  // is a step; each is looked at only once its base is a step (or 0). An entry whose base has not
  // arrived waits: it is neither read nor deleted.
  pasos(doc) {
    if (!doc.share.has(REGISTRO)) return new Map()
    const registro = doc.getMap(REGISTRO)
    const claves = this.leido ? this.porLeer : registro._map.keys()
    this.porLeer = new Set()
    this.leido = true
    const cambiadas = []
    for (const clave of claves) {
      const id = this.leerEntrada(registro, clave)
      if (id !== null) cambiadas.push(id)
    }
    for (const id of cambiadas) this.alcanzar(id)
    const pasos = new Map()
    const porMirar = [0]
    while (porMirar.length > 0) {
      const base = porMirar.pop()
      const ids = Array.from(this.pasosSiguientes.get(base) ?? [])
      ids.sort((a, b) => this.lugares.get(a) - this.lugares.get(b))
      for (const id of ids) {
        pasos.set(id, this.entradas.get(id))
        porMirar.push(id)
      }
    }
    return pasos
  }

  // Reads the key `clave` again; answers its id when what it holds may change the steps.
  leerEntrada(registro, clave) {
    this.cuentas.entradasLeidas++
    const id = Number(clave)
    if (!Number.isSafeInteger(id) || String(id) !== clave) return null
    if (!this.lugares.has(id)) this.lugares.set(id, this.lugares.size)
    const candidatos = candidatosDe(registro, clave, id)
    const antes = this.candidatos.get(id) ?? []
    if (candidatos.length === antes.length && candidatos.every((c, i) => c.marca === antes[i].marca)) return null
    // The step stays what it is while every value that came before the one it was taken from is
    // that same value (as when two writers note the same step): the first of those is taken.
    const elegida = this.entradas.get(id)
    if (elegida !== undefined) {
      const vistas = new Set(antes.map((c) => c.marca))
      const lugar = candidatos.findIndex((c) => c.marca === elegida.marca)
      const previas = candidatos.slice(0, lugar)
      if (lugar >= 0 && previas.every((c) => vistas.has(c.marca) || mismoValor(c, elegida))) {
        const igual = previas.find((c) => !vistas.has(c.marca))
        if (igual !== undefined) this.entradas.set(id, igual)
        this.anotarCandidatos(id, candidatos)
        return null
      }
    }
    this.quitar(id)
    if (candidatos.length === 0) return null
    this.anotarCandidatos(id, candidatos)
    return id
  }

  anotarCandidatos(id, candidatos) {
    this.candidatos.set(id, candidatos)
    for (const { base } of candidatos) {
      if (!this.siguientes.has(base)) this.siguientes.set(base, new Set())
      this.siguientes.get(base).add(id)
    }
  }

  // Takes the id `id` out, and with it the steps that follow it: they are steps again only once
  // it is one.
  quitar(id) {
    const antes = this.candidatos.get(id)
    if (antes === undefined) return
    this.candidatos.delete(id)
    for (const { base } of antes) this.siguientes.get(base)?.delete(id)
    const elegida = this.entradas.get(id)
    this.entradas.delete(id)
    if (elegida === undefined || !this.profundidades.has(id)) return
    this.pasosSiguientes.get(elegida.base)?.delete(id)
    const porQuitar = [id]
    while (porQuitar.length > 0) {
      const paso = porQuitar.pop()
      this.profundidades.delete(paso)
      porQuitar.push(...(this.pasosSiguientes.get(paso) ?? []))
      this.pasosSiguientes.delete(paso)
    }
  }

  // Looks at the id `id`, once the base of one of its values is a step, and then at each id that
  // follows a step found so. Of its values, the first in their order that is a step is taken.
  alcanzar(id) {
    const porMirar = [id]
    while (porMirar.length > 0) {
      const actual = porMirar.pop()
      if (this.profundidades.has(actual)) continue
      for (const candidato of this.candidatos.get(actual) ?? []) {
        const deLaBase = candidato.base === 0 ? 0 : this.profundidades.get(candidato.base)
        if (deLaBase === undefined || !this.veredicto(actual, candidato, deLaBase + 1)) continue
        this.entradas.set(actual, candidato)
        this.profundidades.set(actual, deLaBase + 1)
        if (!this.pasosSiguientes.has(candidato.base)) this.pasosSiguientes.set(candidato.base, new Set())
        this.pasosSiguientes.get(candidato.base).add(actual)
        porMirar.push(...(this.siguientes.get(actual) ?? []))
        break
      }
    }
  }

  // Whether the value `entrada` of `id` is a step, judged once per value: a value written again
  // alike (two writers noting the same step) keeps the verdict.
  veredicto(id, entrada, profundidad) {
    if (!this.juicios.has(id)) this.juicios.set(id, new Map())
    const juicios = this.juicios.get(id)
    if (juicios.has(entrada.marca)) return juicios.get(entrada.marca).valido
    for (const juicio of juicios.values()) {
      if (mismoValor(juicio.entrada, entrada)) {
        juicios.set(entrada.marca, juicio)
        return juicio.valido
      }
    }
    // A change that cannot be read is no step whatever its base holds: it is told before any
    // replica is built (a flood of them naming the steps of a long chain would otherwise build
    // one for each).
    const cambio = cambioLegible(entrada.cambio)
    const copia = cambio === null ? null : this.tomar(entrada.base)
    let valido = false
    if (copia !== null) {
      const resultado = esPaso(id, entrada, cambio, copia, this.cuentas)
      valido = resultado.valido
      if (valido) this.dejar(id, copia, profundidad)
      else if (!resultado.tocada) this.dejar(entrada.base, copia, profundidad - 1)
      else copia.destruir()
    }
    juicios.set(entrada.marca, { entrada, valido })
    return valido
  }

  // A replica holding the chain of steps up to `id` alone (none for 0), taken out of those built:
  // the caller gives it back (`dejar`) or destroys it. Built from the nearest step before it whose
  // replica is built or kept whole, replaying the steps after that one. Null when one cannot be
  // read.
  tomar(id) {
    const porRepetir = []
    let copia = null
    for (let paso = id; copia === null; ) {
      const i = this.vivas.findIndex((viva) => viva.id === paso)
      if (i >= 0) copia = this.vivas.splice(i, 1)[0].copia
      else if (this.instantaneas.has(paso)) copia = replicaDesde(this.usarEntera(paso))
      else if (paso === 0) copia = new Documento(docDeReplica())
      else {
        porRepetir.push(paso)
        paso = this.entradas.get(paso).base
      }
    }
    try {
      for (let k = porRepetir.length - 1; k >= 0; k--) {
        const paso = porRepetir[k]
        const cambio = inflar(this.entradas.get(paso).cambio)
        if (cambio === null) throw new RangeError('cambio')
        this.cuentas.cambiosAplicados++
        Y.applyUpdate(copia.doc, cambio)
        this.guardarEntera(paso, copia, this.profundidades.get(paso))
      }
      if (completa(copia)) return copia
    } catch {
      // A step that cannot be read is left alone; only the path's own steps are ever built on.
    }
    copia.destruir()
    return null
  }

  // Gives back the replica of the chain up to `id`, `profundidad` steps long: the one replica
  // kept of it (a step's replica follows from its id, so one built again is the same).
  dejar(id, copia, profundidad) {
    if (id === 0) {
      copia.destruir()
      return
    }
    const previa = this.vivas.findIndex((viva) => viva.id === id)
    if (previa >= 0) this.vivas.splice(previa, 1)[0].copia.destruir()
    this.guardarEntera(id, copia, profundidad)
    this.vivas.push({ id, copia })
    if (this.vivas.length > REPLICAS_VIVAS) this.vivas.shift().copia.destruir()
  }

  guardarEntera(id, copia, profundidad) {
    if (profundidad % PASOS_ENTRE_INSTANTANEAS !== 0) return
    if (this.instantaneas.has(id)) {
      this.usarEntera(id)
      return
    }
    this.instantaneas.set(id, Y.encodeStateAsUpdate(copia.doc))
    // A Map keeps the order of insertion: the first key is the one used longest ago.
    if (this.instantaneas.size > INSTANTANEAS_GUARDADAS) {
      this.instantaneas.delete(this.instantaneas.keys().next().value)
    }
  }

  // The whole state kept for the step `id`, now the one used last.
  usarEntera(id) {
    const estado = this.instantaneas.get(id)
    this.instantaneas.delete(id)
    this.instantaneas.set(id, estado)
    return estado
  }

  profundidadDe(id) {
    return id === 0 ? 0 : this.profundidades.get(id)
  }

  // A replica of the chain up to the step `id` (or of none) of the caller's own, or null.
  copiaEn(id) {
    const copia = this.tomar(id)
    if (copia === null) return null
    const clon = replicaDesde(Y.encodeStateAsUpdate(copia.doc))
    this.dejar(id, copia, this.profundidadDe(id))
    return clon
  }

  // What `leer` answers of the replica of the chain up to the step `id` (or of none), which it
  // only reads; null when the replica cannot be built.
  conReplica(id, leer) {
    const copia = this.tomar(id)
    if (copia === null) return null
    try {
      return leer(copia)
    } finally {
      this.dejar(id, copia, this.profundidadDe(id))
    }
  }

  // What `leer` answers of the replica of the first step `id` alone, read once.
  lecturaDelPaso(tipo, id, leer) {
    const clave = `${tipo}${id}`
    if (!this.lecturas.has(clave)) this.lecturas.set(clave, this.conReplica(id, leer))
    return this.lecturas.get(clave)
  }
}

// The yjs document of a replica. Its guid names it nowhere (it has no subdocuments), and drawing
// a random one costs more than checking a small entry: the check of each entry builds one.
function docDeReplica() {
  return new Y.Doc({ guid: 'replica' })
}

// A replica from a whole state: merged before the document reads it, so that merging it costs
// no update of its own.
function replicaDesde(estado) {
  const doc = docDeReplica()
  Y.applyUpdate(doc, estado)
  return new Documento(doc)
}

// Runs `cambiar` on the replica `copia` and answers what it deleted (a delete set): every
// transaction it runs counts, yjs's own tidy-ups of formatting after a merge included.
function contarBorrados(copia, cambiar) {
  const borrados = []
  const anotar = (transaccion) => borrados.push(transaccion.deleteSet)
  copia.doc.on('afterTransaction', anotar)
  try {
    cambiar()
  } finally {
    copia.doc.off('afterTransaction', anotar)
  }
  return Y.mergeDeleteSets(borrados)
}

// A step's change inflated within bounds, when it reads as an update; otherwise null.
function cambioLegible(deflado) {
  try {
    const cambio = inflar(deflado)
    if (cambio !== null) Y.parseUpdateMeta(cambio)
    return cambio
  } catch {
    return null
  }
}

// Whether the entry `id` is a step: its change (`cambio`, inflated) replays alone on `copia`,
// the replica of the steps before it, writes nothing in any other client's clocks nor outside
// "guion", and hashes to its id by the rule that gave it. An entry of the earlier versions' ids
// also follows its change at once. Answers too whether `copia` was touched: it holds the step
// when it is one.
function esPaso(id, entrada, cambio, copia, cuentas) {
  let tocada = false
  let previa = null
  try {
    const store = copia.doc.store
    const estados = new Map(Array.from(store.clients.keys(), (client) => [client, Y.getState(store, client)]))
    if (entrada.regla === 'bytes') previa = replicaDesde(Y.encodeStateAsUpdate(copia.doc))
    tocada = true
    cuentas.cambiosAplicados++
    const borrados = contarBorrados(copia, () => Y.applyUpdate(copia.doc, cambio))
    if (!completa(copia)) return { valido: false, tocada }
    for (const client of store.clients.keys()) {
      if (client === id || client === id + CLIENTE_DE_MARCAS) continue
      if (Y.getState(store, client) !== (estados.get(client) ?? 0)) return { valido: false, tocada }
    }
    const huella = huellaDeEstructuras(copia, id, borrados, entrada.base)
    if (huella === null) return { valido: false, tocada }
    if (entrada.regla === 'estructuras') return { valido: id === PRIMER_CLIENTE_POR_ESTRUCTURAS + huella, tocada }
    if (entrada.reloj !== Y.getState(store, id)) return { valido: false, tocada }
    const porBytes = huellaPorBytes(previa, entrada.base, copia.elementos(), entrada.objetivo)
    return { valido: id === PRIMER_CLIENTE + porBytes, tocada }
  } catch {
    return { valido: false, tocada }
  } finally {
    previa?.destruir()
  }
}

// A step's change inflated, or null past `LARGO_MAXIMO_DE_CAMBIO`, checked as it grows.
function inflar(deflado) {
  const partes = []
  let largo = 0
  const inflador = new (fflate().Inflate)((parte) => {
    largo += parte.length
    if (largo <= LARGO_MAXIMO_DE_CAMBIO) partes.push(parte)
  })
  for (let i = 0; i < deflado.length && largo <= LARGO_MAXIMO_DE_CAMBIO; i += TROZO_DEFLADO) {
    inflador.push(deflado.subarray(i, i + TROZO_DEFLADO), i + TROZO_DEFLADO >= deflado.length)
  }
  if (largo > LARGO_MAXIMO_DE_CAMBIO) return null
  const bytes = new Uint8Array(largo)
  let desde = 0
  for (const parte of partes) {
    bytes.set(parte, desde)
    desde += parte.length
  }
  return bytes
}

function completa(copia) {
  return copia.doc.store.pendingStructs === null && copia.doc.store.pendingDs === null
}

// A 51-bit hash of the step `id` that follows `base` and what it wrote on a replica (`borrados`:
// the delete set of what writing it deleted): its structs under its id and its markers' id, in clock order, each run of
// characters that yjs may split or merge written as one (origin, right origin, parent, key,
// whether deleted, content), the ids of its own clients written as P and M, and the runs of other
// clients' clocks it deleted. So two writers who write the same structs get the same hash however
// their yjs encodes or their fflate deflates them, and the hash learnt under a trial id is the one
// the step has under its own. Null when the step writes outside "guion" and its lines' markers.
function huellaDeEstructuras(copia, id, borrados, base) {
  const store = copia.doc.store
  const marcas = id + CLIENTE_DE_MARCAS
  const nombre = (client) => (client === id ? 'P' : client === marcas ? 'M' : String(client))
  const referencia = (ident) => (ident === null ? '-' : `${nombre(ident.client)}.${ident.clock}`)
  // Two steps on different bases may write the same structs (the same word brought in again after
  // the same character of a first step): their ids must still differ, or the one would be taken
  // for the other, on the other's base.
  const partes = [`b${base}`]
  for (const client of [id, marcas]) {
    let corrida = null
    const cerrar = () => {
      if (corrida !== null && corrida.borrados > 0) partes.push(`d${corrida.borrados}`)
      corrida = null
    }
    for (const struct of store.clients.get(client) ?? []) {
      const { clock } = struct.id
      if (!(struct instanceof Y.Item)) {
        cerrar()
        partes.push(`\nG${nombre(client)}.${clock}+${struct.length}`)
        continue
      }
      const padre = padreDe(struct, copia.guion, referencia)
      if (padre === null) return null
      const cabeza = `${referencia(struct.rightOrigin)} ${padre} ${JSON.stringify(struct.parentSub)} ${struct.deleted ? 1 : 0}`
      const unible = struct.deleted || struct.content instanceof Y.ContentString
      const sigue =
        corrida !== null &&
        unible &&
        corrida.cabeza === cabeza &&
        corrida.fin === clock &&
        struct.origin !== null &&
        struct.origin.client === client &&
        struct.origin.clock === clock - 1
      if (!sigue) {
        cerrar()
        partes.push(`\n${nombre(client)}.${clock} ${referencia(struct.origin)} ${cabeza} `)
        corrida = { cabeza, fin: clock, borrados: 0 }
        if (!unible) partes.push(contenidoDe(struct.content))
      }
      if (struct.deleted) corrida.borrados += struct.length
      else if (unible) partes.push(struct.content.str)
      corrida.fin = clock + struct.length
      if (!unible) cerrar()
    }
    cerrar()
  }
  for (const client of Array.from(borrados.clients.keys()).sort((a, b) => a - b)) {
    if (client === id || client === marcas) continue
    for (const { clock, len } of borrados.clients.get(client)) partes.push(`\nx${client}.${clock}+${len}`)
  }
  return huellaDeTexto(partes.join('')) % 2 ** BITS_DE_HUELLA
}

// Where an item of a step stands: "g" in "guion", or in the keys of a line's marker there.
function padreDe(item, guion, referencia) {
  const tipo = item.parent
  if (tipo === guion) return 'g'
  const marcador = tipo?._item ?? null
  if (marcador !== null && marcador.parent === guion && tipo instanceof Y.Map) return `k${referencia(marcador.id)}`
  return null
}

function contenidoDe(contenido) {
  if (contenido instanceof Y.ContentFormat) return `f${JSON.stringify([contenido.key, contenido.value])}`
  if (contenido instanceof Y.ContentType) return `t${contenido.getRef()}`
  if (contenido instanceof Y.ContentEmbed) return `e${JSON.stringify(contenido.embed)}`
  if (contenido instanceof Y.ContentAny) return `a${JSON.stringify(contenido.arr)}`
  if (contenido instanceof Y.ContentBinary) return `b${Array.from(contenido.content).join(',')}`
  return `x${contenido.getRef()}`
}

// The runs [clock, length] of `todos` (a client's deleted runs, by clock) outside `previos` (runs
// deleted earlier, each inside one of `todos`).
function restarRangos(todos, previos) {
  const resultado = []
  let j = 0
  for (const { clock, len } of todos) {
    let desde = clock
    const hasta = clock + len
    while (j < previos.length && previos[j].clock + previos[j].len <= desde) j++
    while (j < previos.length && previos[j].clock < hasta) {
      const fin = previos[j].clock + previos[j].len
      if (previos[j].clock > desde) resultado.push([desde, previos[j].clock - desde])
      desde = Math.max(desde, fin)
      if (fin > hasta) break
      j++
    }
    if (desde < hasta) resultado.push([desde, hasta - desde])
  }
  return resultado
}

// The 32-bit hash that earlier versions gave a step that writes `lineas` after the step `base`,
// written on `copia`, the replica of the steps up to it: FNV-1a over the update it made under the
// trial id, its entry of the record included.
function huellaPorBytes(copia, base, lineas, objetivo) {
  const antes = Y.encodeStateVector(copia.doc)
  copia.doc.clientID = CLIENTE_DE_PRUEBA
  copia.doc.transact(() => copia.escribirElementos(lineas), ORIGEN_MIGRACION)
  const cambio = fflate().deflateSync(Y.encodeStateAsUpdate(copia.doc, antes), { level: 9 })
  const registro = copia.doc.getMap(REGISTRO)
  copia.doc.transact(() => registro.set(String(CLIENTE_DE_PRUEBA), { base, objetivo, cambio }), ORIGEN_MIGRACION)
  return fnv(Y.encodeStateAsUpdate(copia.doc, antes))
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

// Writes `lineas` after the step `base` on a replica of the steps up to it, under `cliente`:
// answers the update of "guion" it makes and the hash of its structs, or null when the replica
// cannot be built.
function escribirCambio(registro, base, cliente, lineas) {
  const copia = registro.copiaEn(base)
  if (copia === null) return null
  try {
    const antes = Y.encodeStateVector(copia.doc)
    copia.doc.clientID = cliente
    const borrados = contarBorrados(copia, () =>
      copia.doc.transact(() => copia.escribirElementos(lineas), ORIGEN_MIGRACION),
    )
    const huella = huellaDeEstructuras(copia, cliente, borrados, base)
    return { cambio: Y.encodeStateAsUpdate(copia.doc, antes), huella }
  } finally {
    copia.destruir()
  }
}

// Writes the step that turns the path up to `base` into `lineas` and merges it into the live
// document with its entry of the record: pending, so that it goes out with the writer's next
// update. Its id is the hash of what it writes, learnt by writing it once under a trial id. A step
// this writer holds already is not written again; one it cannot write (the replica of the path
// cannot be built, or the step writes other structs under its id than under the trial one) is
// counted (`pasosSinEscribir`), never passed over unseen.
function agregarPaso(abierto, registro, base, pasos, lineas) {
  const prueba = escribirCambio(registro, base, CLIENTE_DE_PRUEBA, lineas)
  if (prueba === null || prueba.huella === null) {
    registro.cuentas.pasosSinEscribir++
    return
  }
  const id = PRIMER_CLIENTE_POR_ESTRUCTURAS + prueba.huella
  if (pasos.has(id)) return
  const paso = escribirCambio(registro, base, id, lineas)
  if (paso === null || paso.huella !== prueba.huella) {
    registro.cuentas.pasosSinEscribir++
    return
  }
  const entrada = { base, objetivo: objetivoDe(lineas), cambio: fflate().deflateSync(paso.cambio, { level: 9 }) }
  const doc = abierto.doc
  Y.applyUpdate(doc, paso.cambio, ORIGEN_MIGRACION)
  doc.transact(() => doc.getMap(REGISTRO).set(String(id), entrada), ORIGEN_MIGRACION)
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
// and each line's text. Read once while the document is open.
function mapaDelPaso(registro, id) {
  return registro.lecturaDelPaso('mapa', id, (copia) => {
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
  })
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
// to take out of those lines; `copias`, the clients of the copies every writer makes of its typing
// there (see `mudarLoEscrito`), which the line it goes into is read without. Null when it changed
// nothing there.
function planDeMovida(abierto, vuelta, id, copiaDe) {
  const doc = abierto.doc
  const propios = new Set([doc.clientID, doc.clientID + CLIENTE_DE_MARCAS])
  const mapa = mapaDelPaso(vuelta.registro, id)
  if (mapa === null) return null
  const borrados = new Map([id, id + CLIENTE_DE_MARCAS].map((c) => [c, vuelta.borradosPropiosDe(c)]))
  const plan = {
    orden: Array.from(mapa.textos.keys()),
    lineas: new Map(),
    unidas: new Set(),
    items: new Set(),
    copias: new Set(),
  }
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
      const copia = copiaDe(item)
      if (copia !== null) plan.copias.add(copia)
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
// the line before. Then the lines whose marker it deleted join the line above. The path's line is
// read without the copies of this writer's own typing (`textoSin(id, copias)`, null for a line it
// cannot find), which its words replace.
function lineasMovidas(lineas, planes, textoSin) {
  let resultado = lineas.map((registro) => ({ ...registro }))
  const tocadas = new Set()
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
      const leida = tocadas.has(resultado[i].id) ? null : textoSin(resultado[i].id, plan.copias)
      const anterior = leida ?? textoDe(resultado[i])
      const suya = enSuLinea ? palabras(anterior) : []
      const partes = [{ registro: resultado[i], texto: enSuLinea ? '' : anterior }]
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
      for (const nueva of nuevas) tocadas.add(nueva.id)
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

// ---- what writers typed in the text of first steps left off

// Whether `client` types text: a writer's own number, or the number of a copy made by
// `mudarLoEscrito` (copies are moved again when the text they went into is left off in turn).
function escribeTexto(client) {
  return client < CLIENTE_DE_MARCAS || esCopiaEscrita(client)
}

function esCopiaEscrita(client) {
  return client >= PRIMER_CLIENTE_MUDADO && client < PRIMER_CLIENTE_MUDADO + 2 ** BITS_DE_MUDADO
}

// Whether `client` writes copies, of typed text or of what a step left off deleted.
function esCopia(client) {
  if (esCopiaEscrita(client)) return true
  return client >= PRIMER_CLIENTE_RESTAURADO && client < PRIMER_CLIENTE_RESTAURADO + 2 ** BITS_DE_MUDADO
}

// Per line of a step alone (by id, in order): its text and the ids of its marker and of each of
// its characters, read from a replica of it, once while the document is open.
function lugaresDelPaso(registro, id) {
  return registro.lecturaDelPaso('lugares', id, (copia) => {
    const lineas = new Map()
    let actual = null
    for (let item = copia.guion._start; item !== null; item = item.right) {
      if (item.deleted || !item.countable) continue
      if (esMarcador(item)) {
        actual = { texto: '', ids: [item.id] }
        lineas.set(item.content.type.get('id'), actual)
      } else if (actual !== null && item.content instanceof Y.ContentString) {
        actual.texto += item.content.str
        for (let k = 0; k < item.length; k++) actual.ids.push(Y.createID(item.id.client, item.id.clock + k))
      }
    }
    return { orden: Array.from(lineas.keys()), lineas }
  })
}

// Where the place after the first `p` characters of `texto` falls in `otro`: inside the same word
// when `otro` keeps the word before it, else after the last word before it that `otro` keeps
// (by their longest common run of words), else at the start.
function llevarPosicion(texto, otro, p) {
  if (p === 0) return 0
  const de = palabras(texto)
  const a = palabras(otro)
  const inicios = (lista) => {
    const resultado = []
    let desde = 0
    for (const palabra of lista) {
      resultado.push(desde)
      desde += palabra.length
    }
    return resultado
  }
  const inicioDe = inicios(de)
  const inicioA = inicios(a)
  const par = new Array(de.length).fill(-1)
  let j = 0
  for (const op of diferenciaListas(de, a)) {
    if (op.tipo === 'igual') {
      for (let k = op.desde; k < op.hasta; k++) par[k] = j + (k - op.desde)
      j += op.hasta - op.desde
    } else if (op.tipo === 'agregado') {
      j = op.hasta
    }
  }
  let w = de.length - 1
  while (w > 0 && inicioDe[w] > p - 1) w--
  if (par[w] >= 0) return inicioA[par[w]] + (p - inicioDe[w])
  for (w--; w >= 0; w--) if (par[w] >= 0) return inicioA[par[w]] + a[par[w]].length
  return 0
}

// What writers typed in the text of the first steps `fuera` left off, moved into the same place
// of the kept text by every writer alike. A run of characters that a writer typed one after the
// other (each the origin of the next) is copied under a client number and clocks that follow from
// the run's own first id and from the two steps, with origins that follow from the run's (the
// copy of a copied character, or the kept first step's character at the place the step's own one
// maps to, see `llevarPosicion`): so two writers who copy the same run write the same structs,
// which yjs merges as one, and one who knows more of the run writes more of the same clocks.
// What is deleted is copied deleted. Answers `vivos()`, the originals that still read; `copiar`,
// which writes their copies (within a transaction); `mudado(item)`, whether an item is such an
// original, to be deleted with the step's text; and `copiaDe(item)`, the client of its copy.
function mudarLoEscrito(abierto, registro, fuera, camino, pasos) {
  const primeros = new Map()
  for (const id of fuera) {
    if (pasos.get(id).base !== 0) continue
    primeros.set(id, id)
    primeros.set(id + CLIENTE_DE_MARCAS, id)
  }
  const store = abierto.doc.store
  const guion = abierto.guion
  const kept = camino[0]
  // Per struct: the step left off whose text it was typed in, or 0.
  const pasoDeStruct = new Map()
  const pasoDe = (inicial) => {
    const recorridos = []
    let struct = inicial
    let paso = 0
    for (;;) {
      if (!(struct instanceof Y.Item)) break
      const conocido = pasoDeStruct.get(struct)
      if (conocido !== undefined) {
        paso = conocido
        break
      }
      const { client } = struct.id
      if (primeros.has(client)) {
        paso = primeros.get(client)
        break
      }
      if (!escribeTexto(client) || struct.parent !== guion || struct.origin === null) break
      recorridos.push(struct)
      struct = Y.getItem(store, struct.origin)
    }
    for (const visto of recorridos) pasoDeStruct.set(visto, paso)
    if (primeros.has(inicial.id.client)) return 0
    return paso
  }
  // Set when a run could not be copied: then nothing typed there is deleted.
  let fallo = false
  const mudado = (item) => primeros.size > 0 && !fallo && escribeTexto(item.id.client) && pasoDe(item) !== 0

  const vivos = function* () {
    if (primeros.size === 0) return
    for (let item = guion._start; item !== null; item = item.right) {
      if (!item.deleted && mudado(item)) yield item
    }
  }

  const mapas = new Map()
  const mapaDe = (id) => {
    if (!mapas.has(id)) mapas.set(id, id === kept ? lugaresDelPaso(registro, id) : mapaDelPaso(registro, id))
    return mapas.get(id)
  }
  // The ids of the kept first step's items between which the place after the step's item
  // `origen` falls: {izquierda, derecha (null at the end)}.
  const anclaDe = (paso, origen) => {
    const mapa = mapaDe(paso)
    const destino = mapaDe(kept)
    if (mapa === null || destino === null || destino.orden.length === 0) return null
    const run = ubicar(mapa, origen.client, origen.clock)
    if (run === null) return null
    let linea = run.linea
    let p = run.desde === null ? 0 : run.desde + (origen.clock - run.reloj) + 1
    let q
    if (destino.lineas.has(linea)) {
      q = llevarPosicion(mapa.textos.get(linea), destino.lineas.get(linea).texto, p)
    } else {
      const orden = Array.from(mapa.textos.keys())
      let k = orden.indexOf(linea) - 1
      while (k >= 0 && !destino.lineas.has(orden[k])) k--
      linea = k >= 0 ? orden[k] : destino.orden[0]
      q = k >= 0 ? destino.lineas.get(linea).texto.length : 0
    }
    const { ids } = destino.lineas.get(linea)
    const siguiente = destino.orden[destino.orden.indexOf(linea) + 1]
    let derecha = null
    if (q + 1 < ids.length) derecha = ids[q + 1]
    else if (siguiente !== undefined) derecha = destino.lineas.get(siguiente).ids[0]
    return { izquierda: ids[q], derecha }
  }

  // The run of `client` that holds `clock`: its first clock and the last one this writer holds.
  const corridaDe = (client, clock) => {
    const structs = store.clients.get(client)
    let i = Y.findIndexSS(structs, clock)
    while (i > 0) {
      const { origin, id } = structs[i]
      const sigue = structs[i - 1] instanceof Y.Item && origin !== null
      if (!sigue || origin.client !== client || origin.clock !== id.clock - 1) break
      i--
    }
    const desde = structs[i].id.clock
    let j = Y.findIndexSS(structs, clock)
    while (j + 1 < structs.length) {
      const { origin, id } = structs[j + 1]
      const sigue = structs[j + 1] instanceof Y.Item && origin !== null
      if (!sigue || origin.client !== client || origin.clock !== id.clock - 1) break
      j++
    }
    return { desde, hasta: structs[j].id.clock + structs[j].length, structs: structs.slice(i, j + 1) }
  }

  const clienteDeCopia = (clave, paso) =>
    PRIMER_CLIENTE_MUDADO + (huellaDeTexto(`${clave}.${paso}.${kept}`) % 2 ** BITS_DE_MUDADO)

  // Per run copied (by its first id): its copy's client and the kept ids its copy stands by.
  const copias = new Map()
  const copiar = (tr, client, clock) => {
    const corrida = corridaDe(client, clock)
    const clave = `${client}.${corrida.desde}`
    if (copias.has(clave)) return copias.get(clave)
    copias.set(clave, null)
    const primero = corrida.structs[0]
    const paso = pasoDe(primero)
    const cliente = clienteDeCopia(clave, paso)
    // Where the copy goes: after the copy of the character before it, or at the kept place of
    // the step's character before it.
    let origen
    let ancla
    if (primeros.has(primero.origin.client)) {
      ancla = anclaDe(paso, primero.origin)
      if (ancla === null) return null
      origen = ancla.izquierda
    } else {
      const antes = copiar(tr, primero.origin.client, primero.origin.clock)
      if (antes === null) return null
      ancla = antes.ancla
      origen = Y.createID(antes.cliente, primero.origin.clock - antes.desde)
    }
    let derecha = ancla.derecha
    const { rightOrigin } = primero
    if (rightOrigin !== null && escribeTexto(rightOrigin.client)) {
      const struct = Y.getItem(store, rightOrigin)
      if (struct instanceof Y.Item && pasoDe(struct) === paso) {
        const despues = copiar(tr, rightOrigin.client, rightOrigin.clock)
        if (despues !== null) derecha = Y.createID(despues.cliente, rightOrigin.clock - despues.desde)
      }
    }
    const copia = { cliente, ancla, desde: corrida.desde }
    copias.set(clave, copia)
    // The clocks of the copy someone wrote already are left as they are.
    const hecho = Y.getState(store, cliente)
    for (const struct of corrida.structs) {
      const reloj = struct.id.clock - corrida.desde
      const desde = Math.max(0, hecho - reloj)
      if (desde >= struct.length) continue
      const largo = struct.length - desde
      let contenido = new Y.ContentDeleted(largo)
      if (struct.deleted) {
        // Copied deleted: its characters are gone.
      } else if (struct.content instanceof Y.ContentString) {
        contenido = new Y.ContentString(struct.content.str.slice(desde))
      } else if (struct.content instanceof Y.ContentFormat) {
        contenido = new Y.ContentFormat(struct.content.key, struct.content.value)
      }
      const propio = reloj + desde
      const item = new Y.Item(
        Y.createID(cliente, propio),
        null,
        propio === 0 ? origen : Y.createID(cliente, propio - 1),
        null,
        derecha,
        guion,
        null,
        contenido,
      )
      if (item.getMissing(tr, store) !== null) return copia
      item.integrate(tr, 0)
    }
    return copia
  }

  return {
    vivos,
    mudado,
    copiaDe: (item) => {
      if (!mudado(item)) return null
      const corrida = corridaDe(item.id.client, item.id.clock)
      return clienteDeCopia(`${item.id.client}.${corrida.desde}`, pasoDe(corrida.structs[0]))
    },
    copiar: (items) => {
      if (items.length === 0) return
      const tr = abierto.doc._transaction
      for (const item of items) if (copiar(tr, item.id.client, item.id.clock) === null) fallo = true
      // Items written without the text's own calls leave its position cache behind.
      if (guion._searchMarker !== null) guion._searchMarker.length = 0
    },
  }
}

// ---- what steps left off deleted of the path's text

// The number of the copy that brings back the character (`client`, `clock`) of a step of the
// path (see `restaurarBorrado`): one per character, so that which characters of a run come back
// never changes what any copy is.
function clienteRestaurado(client, clock) {
  return PRIMER_CLIENTE_RESTAURADO + (huellaDeTexto(`v.${client}.${clock}`) % 2 ** BITS_DE_MUDADO)
}

// The runs [client, clock, length] that step `id` deleted itself: its change's delete set holds
// its base's deletions as well. Each writer reads a step once (its value is named by its writer
// and clock).
function borradosDelPaso(vuelta, id, pasos) {
  const clave = `${id}:${pasos.get(id).marca}`
  let runs = vuelta.borradosDePasos.get(clave)
  if (runs !== undefined) return runs
  runs = []
  const cambio = inflar(pasos.get(id).cambio)
  if (cambio !== null) {
    vuelta.registro.conReplica(pasos.get(id).base, (copia) => {
      const previos = Y.createDeleteSetFromStructStore(copia.doc.store)
      for (const [client, borrados] of Y.decodeUpdate(cambio).ds.clients) {
        for (const [desde, largo] of restarRangos(borrados, previos.clients.get(client) ?? [])) {
          runs.push([client, desde, largo])
        }
      }
    })
  }
  vuelta.borradosDePasos.set(clave, runs)
  return runs
}

// The characters of steps that the steps `fuera` deleted themselves, per character (a code
// point): its id, whether the path keeps it (it is a path step's and the replica of the path still
// reads it) and then its text and the id it was written after.
function borradosFuera(vuelta, camino, fuera, pasos) {
  const runs = fuera.map((id) => borradosDelPaso(vuelta, id, pasos))
  const leidos = vuelta.registro.conReplica(camino[camino.length - 1], (copia) => {
    const delCamino = new Set(camino)
    const vistos = new Set()
    const resultado = []
    for (const runsDelPaso of runs) {
      for (const [client, clock, len] of runsDelPaso) {
        if (reglaDe(client) === null) continue
        for (let c = clock; c < clock + len; c++) {
          if (vistos.has(`${client}.${c}`)) continue
          // A character of a step off the path goes with its step, and so does its copy.
          const caracter = delCamino.has(client)
            ? caracterDe(copia, client, c)
            : { id: Y.createID(client, c), guardado: false }
          if (caracter === null) continue
          for (let k = 0; k < (caracter.texto?.length ?? 1); k++) vistos.add(`${client}.${c + k}`)
          resultado.push(caracter)
        }
      }
    }
    return resultado
  })
  return leidos ?? []
}

// The character (`client`, `clock`) of "guion" as the replica `copia` of the path reads it (see
// `borradosFuera`), or null when it is none.
function caracterDe(copia, client, clock) {
  const struct = Y.getItem(copia.doc.store, Y.createID(client, clock))
  if (!(struct instanceof Y.Item) || struct.parent !== copia.guion) return null
  // Gone from the replica too: only its copy, if any, is to go.
  if (struct.deleted) return { id: Y.createID(client, clock), guardado: false }
  if (!(struct.content instanceof Y.ContentString)) return null
  const desde = clock - struct.id.clock
  const unidad = struct.content.str.charCodeAt(desde)
  // Half of a pair goes with its other half.
  if (unidad >= 0xdc00 && unidad < 0xe000 && desde > 0) return null
  const largo = unidad >= 0xd800 && unidad < 0xdc00 && desde + 1 < struct.length ? 2 : 1
  return {
    id: Y.createID(client, clock),
    texto: struct.content.str.slice(desde, desde + largo),
    origen: desde === 0 ? struct.origin : Y.createID(client, clock - 1),
    guardado: true,
  }
}

// Brings back, by every writer alike, the characters of the path's text that a step left off
// deleted and the path keeps: a step written by a writer who lacked parts of the earlier layout
// deletes words that an earlier step of the path brought in, and its deletions stay when it is
// left off (a delete set cannot be taken back). Each character comes back as a copy of one
// character, under a number that follows from its id (see `clienteRestaurado`), written right
// before it with the original's own left origin: every writer who brings it back writes the same
// struct. A copy whose original the path itself deleted since goes too; a copy once written is
// never written again, so a writer's later deletion of it stays.
function restaurarBorrado(abierto, vuelta, camino, fuera, pasos) {
  if (fuera.length === 0) return
  const clave = `${camino.join(',')}|${fuera.slice().sort((a, b) => a - b).join(',')}`
  if (vuelta.borradosFuera?.clave !== clave) {
    vuelta.borradosFuera = { clave, caracteres: borradosFuera(vuelta, camino, fuera, pasos) }
  }
  const store = abierto.doc.store
  const porEscribir = []
  const porBorrar = []
  for (const caracter of vuelta.borradosFuera.caracteres) {
    const cliente = clienteRestaurado(caracter.id.client, caracter.id.clock)
    const escrito = Y.getState(store, cliente) > 0
    if (caracter.guardado) {
      const original = Y.getItem(store, caracter.id)
      if (!escrito && original instanceof Y.Item && original.deleted) porEscribir.push([cliente, caracter])
    } else if (escrito && !Y.getItem(store, Y.createID(cliente, 0)).deleted) {
      porBorrar.push(cliente)
    }
  }
  if (porEscribir.length === 0 && porBorrar.length === 0) return
  const guion = abierto.guion
  abierto.doc.transact((tr) => {
    for (const [cliente, { id, texto, origen }] of porEscribir) {
      const item = new Y.Item(Y.createID(cliente, 0), null, origen, null, id, guion, null, new Y.ContentString(texto))
      if (item.getMissing(tr, store) === null) item.integrate(tr, 0)
    }
    for (const cliente of porBorrar) Y.getItem(store, Y.createID(cliente, 0)).delete(tr)
    // Items written without the text's own calls leave its position cache behind.
    if (guion._searchMarker !== null) guion._searchMarker.length = 0
  }, ORIGEN_MIGRACION)
}

// The text of the line `linea` as "guion" reads it, without the characters of the clients
// `excluidos`; null when no line has that id.
function textoSin(guion, linea, excluidos) {
  let texto = null
  for (let item = guion._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    if (esMarcador(item)) {
      if (texto !== null) break
      if (item.content.type.get('id') === linea) texto = ''
    } else if (texto !== null && item.content instanceof Y.ContentString && !excluidos.has(item.id.client)) {
      texto += item.content.str
    }
  }
  return texto
}

// ---- the turn

// Looks at the document once its parts or an update were merged: turns it when it was written in
// the earlier layout alone, deletes the text of the steps off the path, brings in what the
// earlier layout holds that the path lacks, copies what anyone typed out of the first steps left
// off, brings back what steps left off deleted of the path's text, and moves this writer's other
// changes out of the first steps left off. Answers the part refused when turning the document from `partes` (when given)
// fails, otherwise null.
function revisar(abierto, partes) {
  const vuelta = vueltaDe(abierto)
  vuelta.pendiente = false
  const doc = abierto.doc
  const registro = vuelta.registro
  const pasos = registro.pasos(doc)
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
    agregarPaso(abierto, registro, 0, pasos, lineas)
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

  // What anyone typed in the text of first steps left off is copied into the kept text, by every
  // writer alike; what this writer did there besides (the words it deleted, its new lines) is
  // read before that text goes.
  const mudanza = mudarLoEscrito(abierto, registro, fuera, camino, pasos)
  const planes = []
  if (vuelta.escribio) {
    for (const id of fuera) {
      if (pasos.get(id).base !== 0 || vuelta.movidas.has(id)) continue
      vuelta.movidas.add(id)
      const plan = planDeMovida(abierto, vuelta, id, mudanza.copiaDe)
      if (plan !== null) planes.push(plan)
    }
  }
  const deFuera = new Set()
  for (const id of fuera) {
    if (tieneVivos(doc, abierto.guion, id)) deFuera.add(id).add(id + CLIENTE_DE_MARCAS)
  }
  const propiosFuera = new Set(planes.flatMap((plan) => Array.from(plan.items)))
  const vivos = Array.from(mudanza.vivos())
  if (deFuera.size > 0 || propiosFuera.size > 0 || vivos.length > 0) {
    // The copies and the deletion of what they copy go out as one update: nobody ever holds the
    // one without the other.
    doc.transact(() => {
      mudanza.copiar(vivos)
      const rangos = rangosDe(
        abierto.guion,
        (item) => deFuera.has(item.id.client) || propiosFuera.has(item) || mudanza.mudado(item),
      )
      for (const [indice, largo] of rangos) abierto.guion.delete(indice, largo)
    }, ORIGEN_MIGRACION)
  }

  const objetivo = objetivoAnterior(abierto, vuelta)
  if (objetivo !== null && objetivo !== pasos.get(camino[camino.length - 1]).objetivo) {
    const lineas = lineasAnteriores(abierto, vuelta)
    if (lineas !== null) {
      agregarPaso(abierto, registro, camino[camino.length - 1], pasos, lineas)
      anotar(abierto, vuelta)
    }
  }

  // With the step just written, if any.
  const pasosAhora = registro.pasos(doc)
  const caminoAhora = caminoDe(pasosAhora)
  const delCamino = new Set(caminoAhora)
  const fueraAhora = Array.from(pasosAhora.keys()).filter((id) => !delCamino.has(id))
  restaurarBorrado(abierto, vuelta, caminoAhora, fueraAhora, pasosAhora)

  if (planes.length > 0) {
    const sinCopias = (linea, copias) => textoSin(abierto.guion, linea, copias)
    const movidas = lineasMovidas(abierto.elementos(), planes, sinCopias)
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

// What looking at the record of steps cost the document since it opened: the keys read, the
// steps' changes applied on replicas, the steps it could not write, the steps found, and the
// whole states of steps it holds now. The tests bound these costs with them.
export function cuentasDeMigracion(abierto) {
  const registro = vueltas.get(abierto)?.registro
  if (registro === undefined) {
    return { entradasLeidas: 0, cambiosAplicados: 0, pasosSinEscribir: 0, pasos: 0, instantaneas: 0 }
  }
  return { ...registro.cuentas, pasos: registro.profundidades.size, instantaneas: registro.instantaneas.size }
}
