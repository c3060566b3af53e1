// Text that moves from one line to another. A line's text is a Y.Text of its own, and yjs cannot
// move characters between two of them: Enter inside a line writes its tail into a new line and
// deletes it from the old one, and a join writes the joined line's text into the line above and
// deletes the joined line. Two writers who move the same characters at once (both press Enter in
// one line, or one splits a line that the other joins) each write a copy of them, and the merge
// keeps both copies: the words show twice.
//
// So each move is noted in the shared map "movidos" (a stored format, like the rest of the
// document: what it holds only grows): under a key of its own, {"linea": the line the copy went
// to, "origen": the characters moved, "copia": the characters written for them}, both as runs
// [client, clock, length] of yjs item ids, the n-th character of "copia" standing for the n-th of
// "origen". Once there are many single entries, a writer folds them into one batch under a key
// "lote:<client>:<clock>" (`escribirLote` tells its bytes) and deletes them: a document opening
// decodes one value where it decoded hundreds, and a deleted entry leaves only its bare id. The
// moves stay the same, folded or not, and every document reads both kinds; a core from before
// batches reads only single entries and misses the moves folded since. A document that merges a move finds the characters that more than one move copied
// and keeps one copy of each: the copy of the move that copied fewer characters (the later of
// two splits of one line keeps its tail, a split wins over a join), on a tie the move with the
// smaller key. The other copies are deleted, and with them whatever was moved on from them.
//
// The moves never change and the winner of each character is picked by a total order of the
// moves, so what a document deletes depends only on the moves it holds, never on when it merged
// them: a document that knows more moves deletes a superset, and deletions commute. Every writer
// therefore ends with the same text whatever order the updates came in, and the deletions travel
// as the document's own changes, so writers on older versions end with it too.
//
// A move deletes what it copies, so characters that a writer deleted while another writer's
// split or join copied them are deleted twice, by two changes that had not seen each other. yjs
// keeps no trace of who deleted what; but the document that merges the second of the two sees
// it delete characters that were deleted already, and unless both changes were moves of them
// (which the record settles as above), the copies made of them go as a losing copy goes
// (`RegistroMovidos.borradosALaVez`): what a writer deleted stays deleted. Every document merges
// both changes at some point and sees the same, and what it deletes travels.
//
// Because what is deleted only grows as moves come, a document reads the map whole once, when it
// opens, into a record in memory (`RegistroMovidos`) that finds moves by the characters they
// copied; from then on it reads each entry once, when it is written or merged, and looks only at
// the moves that copied the same characters or what the entry copied from. A merge costs what it
// brings, however long the script's history of splits and joins; the roads that follow a
// character through the copies made of it (what an undo puts back, what another writer typed into
// a line that left the script) look its copies up in the same record.
import * as Y from 'yjs'

// The visible characters of a line as its text and the id runs of its items; the list of one
// {id ("client:clock"), ch (UTF-16 unit)} per character is made only once a pairing needs it, so
// an edit that writes or removes many lines does not build one per character of each.
class Tira {
  constructor(tramos, texto, lista = null) {
    this.tramos = tramos
    this.texto = texto
    this.lista = lista
  }

  static deLista(lista) {
    return new Tira(null, null, lista)
  }

  vacia() {
    return this.lista !== null ? this.lista.length === 0 : this.texto.length === 0
  }

  caracteres() {
    if (this.lista === null) {
      const lista = []
      let k = 0
      for (const [client, clock, largo] of this.tramos) {
        for (let n = 0; n < largo; n++) lista.push({ id: `${client}:${clock + n}`, ch: this.texto[k++] })
      }
      this.lista = lista
    }
    return this.lista
  }

  // The text of what is still in the list.
  textoActual() {
    if (this.lista === null) return this.texto
    let texto = ''
    for (const c of this.lista) texto += c.ch
    return texto
  }
}

function leerTira(ytext) {
  const tramos = []
  let texto = ''
  for (let item = ytext._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    tramos.push([item.id.client, item.id.clock, item.length])
    texto += typeof item.content.str === 'string' ? item.content.str : '\uFFFC'.repeat(item.length)
  }
  return new Tira(tramos, texto)
}

// Every visible character of a Y.Text: its ids in order ("client:clock").
export function caracteres(ytext) {
  return { ids: leerTira(ytext).caracteres().map((c) => c.id) }
}

// Run-length form of a list of ids: [[client, clock, length], ...].
export function tramosDeIds(ids) {
  const tramos = []
  for (const id of ids) {
    const [client, clock] = id.split(':').map(Number)
    const ultimo = tramos[tramos.length - 1]
    if (ultimo && ultimo[0] === client && ultimo[1] + ultimo[2] === clock) ultimo[2]++
    else tramos.push([client, clock, 1])
  }
  return tramos
}

function esNumero(n) {
  return Number.isSafeInteger(n) && n >= 0
}

// No line holds this many characters: an entry that claims more was not written by a move.
const LARGO_MAXIMO = 1 << 20

// The number of characters of a list of runs, or null when it is not one.
function largoDeTramos(tramos) {
  if (!Array.isArray(tramos)) return null
  let total = 0
  for (const tramo of tramos) {
    if (!Array.isArray(tramo) || tramo.length !== 3 || !tramo.every(esNumero)) return null
    total += tramo[2]
    if (total > LARGO_MAXIMO) return null
  }
  return total
}

function espacio(texto, i) {
  return /\s/.test(texto[i])
}

// Batches of the map: entries folded into one value, under keys of their own.
const PREFIJO_LOTE = 'lote:'

export function esLote(clave) {
  return clave.startsWith(PREFIJO_LOTE)
}

// The key of a new batch: the writer and the next clock of its own, which no other key holds.
export function claveDeLote(doc) {
  return `${PREFIJO_LOTE}${doc.clientID}:${Y.getState(doc.store, doc.clientID)}`
}

// The value of a batch holding the entries [key, value] (each a move that `leerMovimiento`
// reads): bytes, which yjs stores and decodes as they are, so a document opening copies them
// where it decoded each entry's value. The count of entries, then for each its key, its line
// and its runs of "origen" and of "copia", every string as its length and UTF-16 units and
// every number as an unsigned varint.
export function escribirLote(entradas) {
  const bytes = []
  const numero = (n) => {
    while (n >= 0x80) {
      bytes.push((n % 0x80) | 0x80)
      n = Math.floor(n / 0x80)
    }
    bytes.push(n)
  }
  const cadena = (texto) => {
    numero(texto.length)
    for (let i = 0; i < texto.length; i++) numero(texto.charCodeAt(i))
  }
  const tramos = (lista) => {
    numero(lista.length)
    for (const tramo of lista) for (const n of tramo) numero(n)
  }
  numero(entradas.length)
  for (const [clave, valor] of entradas) {
    cadena(clave)
    cadena(valor.linea)
    tramos(valor.origen)
    tramos(valor.copia)
  }
  return new Uint8Array(bytes)
}

// The entries [key, value] of a batch; none for a value written by something else.
function leerLote(valor) {
  if (!(valor instanceof Uint8Array)) return []
  let i = 0
  const numero = () => {
    let n = 0
    let peso = 1
    for (;;) {
      if (i >= valor.length || peso > Number.MAX_SAFE_INTEGER) throw new RangeError('lote')
      const b = valor[i++]
      n += (b & 0x7f) * peso
      if (b < 0x80) return n
      peso *= 0x80
    }
  }
  const cadena = () => {
    const largo = numero()
    if (largo > valor.length - i) throw new RangeError('lote')
    let texto = ''
    for (let k = 0; k < largo; k++) texto += String.fromCharCode(numero())
    return texto
  }
  const tramos = () => {
    const cuantos = numero()
    if (cuantos > valor.length - i) throw new RangeError('lote')
    const lista = []
    for (let k = 0; k < cuantos; k++) lista.push([numero(), numero(), numero()])
    return lista
  }
  const entradas = []
  try {
    const cuantas = numero()
    for (let k = 0; k < cuantas; k++) {
      const clave = cadena()
      const linea = cadena()
      const origen = tramos()
      const copia = tramos()
      if (!esLote(clave)) entradas.push([clave, { linea, origen, copia }])
    }
  } catch {
    return []
  }
  return entradas
}

// Whether an entry of the map is a move, which a batch can hold.
export function esMovimiento(clave, valor) {
  return leerMovimiento(clave, valor) !== null
}

// A move of the map as it is read, or null for an entry written by something else.
function leerMovimiento(clave, valor) {
  if (valor === null || typeof valor !== 'object' || typeof valor.linea !== 'string') return null
  const largo = largoDeTramos(valor.origen)
  if (largo === null || largo === 0 || largoDeTramos(valor.copia) !== largo) return null
  // Where each run of the copy starts among the move's characters.
  const inicios = []
  let n = 0
  for (const tramo of valor.copia) {
    inicios.push(n)
    n += tramo[2]
  }
  return { clave, linea: valor.linea, origen: valor.origen, copia: valor.copia, inicios, largo }
}

// A move stands only for characters that its writer wrote: every character of its copy is the
// writer's own (a move copies text into characters it writes), so an entry cannot make a merge
// delete what someone else wrote. The writer of a single entry is the client of the map's item
// that holds it. An entry folded into a batch was a single entry under the same key, which names
// the first character of its copy: its writer is the client of that copy, which wrote the batch
// or an item under that key (the entry the batch folded, deleted but kept as a bare id). An entry
// whose item has not arrived yet waits for it (`ESPERA`).
const ESPERA = Symbol('espera')

// The move of an entry of the map (from the batch `lote`, or single when null), null for one that
// is no move or names characters its writer did not write, or `ESPERA`.
function leerEscrito(movidos, clave, valor, lote) {
  const m = leerMovimiento(clave, valor)
  if (m === null) return null
  const escritor = m.copia[0][0]
  for (const tramo of m.copia) if (tramo[0] !== escritor) return null
  if (lote === null) return movidos._map.get(clave)?.id.client === escritor ? m : null
  if (clave !== `${escritor}:${m.copia[0][1]}`) return null
  if (movidos._map.get(lote)?.id.client === escritor) return m
  for (let item = movidos._map.get(clave) ?? null; item !== null; item = item.left) {
    if (item.id.client === escritor) return m
  }
  return ESPERA
}

// What the record takes from other writers is bounded, so that an update of a few hundred
// kilobytes cannot name moves of tens of millions of characters, which every writer that merged
// it would hold and follow from then on. A long script holds some 300,000 characters; a move
// copies at most a line's text, and a batch folds the moves noted since the last fold (257 as a
// rule, each a line's tail or a joined line: tens of thousands of characters, a few hundred
// thousand after a long spell offline). No writer folds more than 2^21 characters into a batch (a
// few whole scripts moved in one fold) nor makes a record name more than 2^24 (the text of a long
// script moved fifty times over: years of splitting and joining its lines every day).
export const CARACTERES_POR_LOTE = 1 << 21
export const CARACTERES_DEL_REGISTRO = 1 << 24

// The id of the k-th character that the move `m` wrote.
function copiaDe(m, k) {
  let bajo = 0
  let alto = m.inicios.length - 1
  while (bajo < alto) {
    const medio = (bajo + alto + 1) >> 1
    if (m.inicios[medio] <= k) bajo = medio
    else alto = medio - 1
  }
  const [client, clock] = m.copia[bajo]
  return `${client}:${clock + k - m.inicios[bajo]}`
}

// Whether move `a` keeps a character that move `b` copied too.
function gana(a, b) {
  if (a.largo !== b.largo) return a.largo < b.largo
  return a.clave < b.clave
}

// The record of moves as a document holds it in memory: every move of the map, found by the
// characters it copied, and the copies that are to go. The copies to delete are every copy of a
// character but the winner's, and every copy made from a copy deleted so; that set only grows as
// moves come, so a move that arrives needs only the moves that copied what it copied, or what it
// copied from, and the record answers what its arrival adds.
//
// No move of the shared map is ever dropped, even once its copies were moved on or deleted: a
// writer that went offline before a move may come back with its own move of the same
// characters, however late, and only the move (with those it leads to) tells which copy stays
// and which copies made from the losing one go with it. Held in this record, moves that nobody
// contests cost nothing to a merge. A single entry deleted because it was folded stays in the
// record through its batch, which comes in the same change.
export class RegistroMovidos {
  constructor() {
    // Key → move.
    this.movimientos = new Map()
    // Client → the runs of copied characters of that client, sorted by clock:
    // {inicio, fin, m, desde}, the characters [inicio, fin) being m's desde-th on.
    this.tramos = new Map()
    // Client → the longest of those runs, which bounds how far back a look-up walks.
    this.maximos = new Map()
    // The ids of the copies to delete.
    this.sobran = new Set()
    // The keys of the batches read, and of the entries read from them.
    this.lotes = new Set()
    this.plegadas = new Set()
    // Key → entries of batches that wait for the item written under that key: [value, batch].
    this.esperan = new Map()
    // The characters the moves read copied, counted against `CARACTERES_DEL_REGISTRO`.
    this.caracteres = 0
    // The moves the last reading took.
    this.leidas = 0
  }

  // Reads the whole map (when a document opens, or when it must be read again): the copies to
  // delete, by line. Batches are read with the single entries.
  leerTodo(movidos) {
    this.leidas = 0
    // Single entries first: a batch's copy of an entry the map still holds is not read.
    movidos.forEach((valor, clave) => {
      if (!esLote(clave)) this.tomar(movidos, clave, valor, false, null)
    })
    movidos.forEach((valor, clave) => {
      if (!esLote(clave)) return
      this.lotes.add(clave)
      for (const [suelta, entrada] of leerLote(valor)) this.tomar(movidos, suelta, entrada, false, clave)
    })
    for (const lista of this.tramos.values()) lista.sort((x, y) => x.inicio - y.inicio)
    const cambio = new Cambio(this)
    // Characters copied by more than one move are where runs overlap.
    for (const [client, lista] of this.tramos) {
      let fin = -1
      for (const tramo of lista) {
        for (let clock = tramo.inicio; clock < Math.min(fin, tramo.fin); clock++) cambio.disputado(client, clock)
        fin = Math.max(fin, tramo.fin)
      }
    }
    return cambio.cerrar()
  }

  // Whether the entries of `claves` that the record has not read keep it within its bounds
  // (`CARACTERES_POR_LOTE`, `CARACTERES_DEL_REGISTRO`). Reads nothing into it.
  admite(movidos, claves) {
    let total = this.caracteres
    const contadas = new Set()
    const contar = (clave, valor) => {
      if (this.movimientos.has(clave) || contadas.has(clave)) return
      const m = leerMovimiento(clave, valor)
      if (m === null) return
      contadas.add(clave)
      total += m.largo
    }
    for (const clave of claves) {
      const valor = movidos.get(clave)
      if (!esLote(clave)) contar(clave, valor)
      else if (!this.lotes.has(clave)) {
        let enLote = 0
        for (const [suelta, entrada] of leerLote(valor)) {
          enLote += leerMovimiento(suelta, entrada)?.largo ?? 0
          if (enLote > CARACTERES_POR_LOTE) return false
          contar(suelta, entrada)
        }
      }
      if (total > CARACTERES_DEL_REGISTRO) return false
    }
    return true
  }

  // Takes the entries of `claves` that changed in the map since the last reading: the copies to
  // delete that they add, by line; null when an entry already read changed, or went without
  // being folded into a batch (nothing this code writes does either), and the map must be read
  // whole again. `borrados`: what the changes merged since deleted of what was deleted here
  // already (see `borradosALaVez`).
  agregar(movidos, claves, borrados = []) {
    this.leidas = 0
    const nuevos = []
    // Batches first: an entry folded in the same change is gone from the map by now.
    for (const clave of claves) {
      if (!esLote(clave) || this.lotes.has(clave)) continue
      this.lotes.add(clave)
      for (const [suelta, entrada] of leerLote(movidos.get(clave))) {
        const m = this.tomar(movidos, suelta, entrada, true, clave)
        if (m !== null) nuevos.push(m)
      }
    }
    for (const clave of claves) {
      if (esLote(clave)) continue
      const valor = movidos.get(clave)
      // Entries of batches that waited for an item under this key.
      const esperan = this.esperan.get(clave)
      if (esperan) {
        this.esperan.delete(clave)
        for (const [entrada, lote] of esperan) {
          const m = this.tomar(movidos, clave, entrada, true, lote)
          if (m !== null) nuevos.push(m)
        }
      }
      if (this.movimientos.has(clave)) {
        if (valor === undefined && this.plegadas.has(clave)) continue
        return null
      }
      const m = this.tomar(movidos, clave, valor, true, null)
      if (m !== null) nuevos.push(m)
    }
    const cambio = new Cambio(this)
    for (const m of nuevos) {
      let k = 0
      for (const [client, clock, largo] of m.origen) {
        // Only the characters that another move copied too are looked at one by one.
        for (const otro of this.solapados(client, clock, clock + largo)) {
          if (otro.m === m) continue
          const desde = Math.max(clock, otro.inicio)
          const hasta = Math.min(clock + largo, otro.fin)
          for (let c = desde; c < hasta; c++) cambio.disputado(client, c)
        }
        if (this.sobran.size > 0) {
          for (let n = 0; n < largo; n++) if (this.sobran.has(`${client}:${clock + n}`)) cambio.sobra(m, k + n)
        }
        k += largo
      }
    }
    for (const b of borrados) this.borradosALaVez(cambio, b)
    return cambio.cerrar()
  }

  // A change merged here deleted characters that were deleted here already: two changes that had
  // not seen each other deleted them (a change deletes only what it shows). A move deletes what
  // it copies, in the change that notes it. When one of the two deletions was a writer's, not a
  // move's, what that writer deleted stays deleted: the characters go as copies that lose go,
  // with every copy made of them. The change's deletion is a move's when the change carries a
  // move that copied them (`llevadas`: the keys it sets in the map); the earlier one, when
  // another move copied them (read when the document holds every change whose deletions it
  // holds, so that the move of each deletion is known). A change that carries a move the map held
  // before it came (`previas`) tells nothing: it was merged twice, and its deletions are that
  // move's. `antes(client, clock)`: whether the character was deleted before the change came.
  borradosALaVez(cambio, { rangos, llevadas, previas, antes }) {
    const entre = (claves, m) => claves.has(m.clave) || (m.lote !== null && claves.has(m.lote))
    const vistos = new Set()
    for (const [client, clock, largo] of rangos) {
      for (const tramo of this.solapados(client, clock, clock + largo)) {
        // A state merged again carries every move it holds: none of its characters is looked at.
        if (entre(previas, tramo.m)) continue
        const hasta = Math.min(clock + largo, tramo.fin)
        for (let c = Math.max(clock, tramo.inicio); c < hasta; c++) {
          const id = `${client}:${c}`
          if (vistos.has(id) || this.sobran.has(id)) continue
          vistos.add(id)
          if (!antes(client, c)) continue
          let deLaCopia = false
          let previa = false
          let repetida = false
          for (const otro of this.solapados(client, c, c + 1)) {
            if (entre(previas, otro.m)) repetida = true
            else if (entre(llevadas, otro.m)) deLaCopia = true
            else previa = true
          }
          if (!repetida && deLaCopia !== previa) cambio.seFue(id)
        }
      }
    }
  }

  // Reads one entry into the record, single or from the batch `lote`: the move, or null when it
  // is no move, one already read (a move folded into two batches at once by two writers is one
  // move), one the map still holds single (when read from a batch), or one that waits.
  tomar(movidos, clave, valor, enOrden, lote) {
    if (lote !== null) {
      this.plegadas.add(clave)
      if (movidos.has(clave)) return null
    }
    if (this.movimientos.has(clave)) return null
    const m = leerEscrito(movidos, clave, valor, lote)
    if (m === ESPERA) {
      const esperan = this.esperan.get(clave)
      if (esperan) esperan.push([valor, lote])
      else this.esperan.set(clave, [[valor, lote]])
      return null
    }
    if (m === null) return null
    m.lote = lote
    this.leidas++
    this.caracteres += m.largo
    this.movimientos.set(clave, m)
    this.indexar(m, enOrden)
    return m
  }

  indexar(m, enOrden) {
    let desde = 0
    for (const [client, clock, largo] of m.origen) {
      let lista = this.tramos.get(client)
      if (!lista) this.tramos.set(client, (lista = []))
      const tramo = { inicio: clock, fin: clock + largo, m, desde }
      if (enOrden) lista.splice(this.primeroDespues(lista, clock), 0, tramo)
      else lista.push(tramo)
      if (largo > (this.maximos.get(client) ?? 0)) this.maximos.set(client, largo)
      desde += largo
    }
  }

  // The place of the first run of `lista` that starts after `clock`.
  primeroDespues(lista, clock) {
    let bajo = 0
    let alto = lista.length
    while (bajo < alto) {
      const medio = (bajo + alto) >> 1
      if (lista[medio].inicio <= clock) bajo = medio + 1
      else alto = medio
    }
    return bajo
  }

  // The copies that the moves of the record made of the character `client:clock`: {clave (the
  // move's key), linea, copia (the copy's id)}.
  copiasDe(client, clock) {
    return this.solapados(client, clock, clock + 1).map((tramo) => ({
      clave: tramo.m.clave,
      linea: tramo.m.linea,
      copia: copiaDe(tramo.m, tramo.desde + clock - tramo.inicio),
    }))
  }

  // The runs of copied characters of `client` that hold any of [desde, hasta).
  solapados(client, desde, hasta) {
    const lista = this.tramos.get(client)
    if (!lista) return []
    const maximo = this.maximos.get(client)
    const encontrados = []
    for (let i = this.primeroDespues(lista, hasta - 1) - 1; i >= 0 && lista[i].inicio + maximo > desde; i--) {
      if (lista[i].fin > desde) encontrados.push(lista[i])
    }
    return encontrados
  }
}

// The copies one reading of the record adds to those that go.
class Cambio {
  constructor(registro) {
    this.registro = registro
    this.porLinea = new Map()
    this.porSeguir = []
  }

  // The character `client:clock` may have been copied by more than one move: all but the winner's
  // copy go.
  disputado(client, clock) {
    const quienes = []
    for (const tramo of this.registro.solapados(client, clock, clock + 1)) {
      quienes.push([tramo.m, tramo.desde + clock - tramo.inicio])
    }
    if (quienes.length < 2) return
    let mejor = quienes[0]
    for (const q of quienes) if (gana(q[0], mejor[0])) mejor = q
    for (const q of quienes) if (q !== mejor) this.sobra(q[0], q[1])
  }

  // The character `id`, deleted already, goes as a copy that loses: whatever was copied from it
  // goes too.
  seFue(id) {
    if (this.registro.sobran.has(id)) return
    this.registro.sobran.add(id)
    this.porSeguir.push(id)
  }

  // The k-th character that move `m` wrote goes.
  sobra(m, k) {
    const id = copiaDe(m, k)
    if (this.registro.sobran.has(id)) return
    this.registro.sobran.add(id)
    const ids = this.porLinea.get(m.linea)
    if (ids) ids.add(id)
    else this.porLinea.set(m.linea, new Set([id]))
    this.porSeguir.push(id)
  }

  // A copy moved on from a copy that goes goes too; answers the copies to delete, by line.
  cerrar() {
    while (this.porSeguir.length > 0) {
      const id = this.porSeguir.pop()
      const dos = id.indexOf(':')
      const client = Number(id.slice(0, dos))
      const clock = Number(id.slice(dos + 1))
      for (const tramo of this.registro.solapados(client, clock, clock + 1)) {
        this.sobra(tramo.m, tramo.desde + clock - tramo.inicio)
      }
    }
    return this.porLinea
  }
}

// Deletes from the line's text the characters named in `ids` that it still shows.
export function borrarCopias(ytext, ids) {
  const posiciones = []
  let indice = 0
  for (let item = ytext._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    const { client, clock } = item.id
    for (let k = 0; k < item.length; k++) if (ids.has(`${client}:${clock + k}`)) posiciones.push(indice + k)
    indice += item.length
  }
  // From the end, a run at a time, so the earlier positions stay where they are.
  for (let fin = posiciones.length - 1; fin >= 0; ) {
    let inicio = fin
    while (inicio > 0 && posiciones[inicio - 1] === posiciones[inicio] - 1) inicio--
    ytext.delete(posiciones[inicio], fin - inicio + 1)
    fin = inicio - 1
  }
}
