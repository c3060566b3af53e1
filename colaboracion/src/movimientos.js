// Text that moves from one line to another. A line's text is a Y.Text of its own, and yjs cannot
// move characters between two of them: Enter inside a line writes its tail into a new line and
// deletes it from the old one, and a join writes the joined line's text into the line above and
// deletes the joined line. Two writers who move the same characters at once (both press Enter in
// one line, or one splits a line that the other joins) each write a copy of them, and the merge
// keeps both copies: the words show twice.
//
// So each move is noted in the shared map "movidos" (a stored format, like the rest of the
// document: entries are only added): under a key of its own, {"linea": the line the copy went
// to, "origen": the characters moved, "copia": the characters written for them}, both as runs
// [client, clock, length] of yjs item ids, the n-th character of "copia" standing for the n-th of
// "origen". A document that merges a move finds the characters that more than one move copied
// and keeps one copy of each: the copy of the move that copied fewer characters (the later of
// two splits of one line keeps its tail, a split wins over a join), on a tie the move with the
// smaller key. The other copies are deleted, and with them whatever was moved on from them.
//
// The entries never change and the winner of each character is picked by a total order of the
// moves, so what a document deletes depends only on the moves it holds, never on when it merged
// them: a document that knows more moves deletes a superset, and deletions commute. Every writer
// therefore ends with the same text whatever order the updates came in, and the deletions travel
// as the document's own changes, so writers on older versions end with it too.
import * as Y from 'yjs'
import { diferenciaListas } from './diferencia.js'

// The visible characters of a Y.Text: their ids ("client:clock") and their UTF-16 units.
export function caracteres(ytext) {
  const ids = []
  let texto = ''
  for (let item = ytext._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue
    const { client, clock } = item.id
    const str = typeof item.content.str === 'string' ? item.content.str : '\uFFFC'.repeat(item.length)
    for (let k = 0; k < item.length; k++) ids.push(`${client}:${clock + k}`)
    texto += str
  }
  return { ids, texto }
}

function caracteresDe(mapa) {
  const texto = mapa instanceof Y.Map ? mapa.get('texto') : undefined
  return texto instanceof Y.Text ? caracteres(texto) : { ids: [], texto: '' }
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

// The ids of a list of runs, or null when it is not one.
function idsDeTramos(tramos) {
  if (!Array.isArray(tramos)) return null
  let total = 0
  for (const tramo of tramos) {
    if (!Array.isArray(tramo) || tramo.length !== 3 || !tramo.every(esNumero)) return null
    total += tramo[2]
    if (total > LARGO_MAXIMO) return null
  }
  const ids = []
  for (const [client, clock, largo] of tramos) {
    for (let k = 0; k < largo; k++) ids.push(`${client}:${clock + k}`)
  }
  return ids
}

// One edit of the line list that adds or removes lines. A new line may hold what its nearest kept
// neighbours lost (a split), and a kept line may hold what its nearest neighbour that is gone held
// (a join): the characters of those lines are read before the change (`antes`) and after it
// (`anotar`), so that characters deleted from one line and written into the other are told apart
// from typing. An edit that keeps no line (an import) reads nothing.
export class Movimiento {
  // `anteriores`: the ids of the lines in order before the edit; `registros`: the new lines.
  // `previo`, when the change is already made (an undo): line id → its characters before it.
  constructor(documento, anteriores, registros, previo = null) {
    this.documento = documento
    this.previo = previo
    // Each line that left the list and had text written elsewhere: the first line it went to.
    this.destinos = new Map()
    const nuevos = registros.map((r) => r.id)
    this.habia = new Set(anteriores)
    this.quedan = new Set(nuevos)
    // [from, to]: the line that lost characters and the one that may have been written them.
    this.pares = []
    // Kept lines that a split cut: true when what left them was their tail.
    this.partidas = new Map()
    nuevos.forEach((id, i) => {
      if (this.habia.has(id)) return
      for (const vecino of vecinos(nuevos, i, (otro) => this.habia.has(otro))) {
        this.pares.push([vecino, id])
        if (!this.partidas.has(vecino)) this.partidas.set(vecino, nuevos.indexOf(vecino) < i)
      }
    })
    const posicionNueva = new Map(nuevos.map((id, i) => [id, i]))
    anteriores.forEach((id, j) => {
      if (this.quedan.has(id)) return
      const antes = vecinoAntes(anteriores, j, (otro) => this.quedan.has(otro))
      const despues = vecinoDespues(anteriores, j, (otro) => this.quedan.has(otro))
      for (const vecino of [antes, despues]) if (vecino !== null) this.pares.push([id, vecino])
      // A line may be joined and cut again in one edit (Backspace, then Enter inside the joined
      // text): the first or the last new line written where it stood may hold its text.
      const desde = antes === null ? 0 : posicionNueva.get(antes) + 1
      const hasta = despues === null ? nuevos.length : posicionNueva.get(despues)
      const escritas = []
      for (let i = desde; i < hasta; i++) if (!this.habia.has(nuevos[i])) escritas.push(nuevos[i])
      for (const nueva of new Set([escritas[0], escritas[escritas.length - 1]])) {
        if (nueva !== undefined) this.pares.push([id, nueva])
      }
    })
    this.leer = new Set()
    for (const [de, a] of this.pares) {
      this.leer.add(de)
      if (this.habia.has(a)) this.leer.add(a)
    }
    this.previos = new Map()
  }

  // Called before the line `id` is changed or deleted.
  antes(id) {
    if (this.leer.has(id) && !this.previos.has(id)) {
      const mapa = this.documento.renglones.get(id)
      this.previos.set(id, this.previo ? this.previo(id, mapa) : caracteresDe(mapa))
    }
  }

  // The stretch of a line cut by a split whose typed stretches are not known (the text view
  // loses them when Enter leaves two paragraphs with one line id): what the line kept stays
  // its own characters, and everything between is replaced whole. The plainly smallest
  // difference would instead keep stray letters of the part that left, and another writer's
  // typing there would land inside the words typed in its place. Null for any other line.
  zonaDePartida(id, a, b) {
    const cola = this.partidas.get(id)
    if (cola === undefined) return null
    const comun = Math.min(a.length, b.length)
    // What is kept ends and starts between words: a space kept beside a word typed in the
    // cut's place would be the only space between that word and one another writer typed there.
    const prefijo = (tope) => {
      let n = 0
      while (n < tope && a.charCodeAt(n) === b.charCodeAt(n)) n++
      while (n > 0 && n < b.length && !(espacio(b, n - 1) && !espacio(b, n))) n--
      return n
    }
    const sufijo = (tope) => {
      let n = 0
      while (n < tope && a.charCodeAt(a.length - 1 - n) === b.charCodeAt(b.length - 1 - n)) n++
      while (n > 0 && n < b.length && !(espacio(b, b.length - n - 1) && !espacio(b, b.length - n))) n--
      return n
    }
    // The side the line kept is matched first, so a repeat across the cut cannot take from it.
    let inicio, fin
    if (cola) {
      inicio = prefijo(comun)
      fin = sufijo(comun - inicio)
    } else {
      fin = sufijo(comun)
      inicio = prefijo(comun - fin)
    }
    // Words typed before the part the line kept (or after it, when the line kept its tail) in the
    // same hand-back: that part is found whole further on, and only what was typed around it is
    // written, instead of the kept words being deleted and typed again where another writer's
    // move of them could not find them.
    const guardada = cola ? parteGuardada(a, b, true, inicio) : parteGuardada(a, b, false, fin)
    if (guardada !== null) {
      const [donde, largo] = guardada
      return cola
        ? [
            { desde: 0, hasta: donde, quitados: 0 },
            { desde: donde + largo, hasta: b.length, quitados: a.length - largo },
          ]
        : [
            { desde: 0, hasta: donde, quitados: a.length - largo },
            { desde: donde + largo, hasta: b.length, quitados: 0 },
          ]
    }
    return [{ desde: inicio, hasta: b.length - fin, quitados: a.length - inicio - fin }]
  }

  // Notes the moves of the edit, once every line is written (inside its transaction).
  anotar() {
    const { renglones } = this.documento
    const ahora = (id) => (this.quedan.has(id) ? caracteresDe(renglones.get(id)) : { ids: [], texto: '' })
    const borrados = new Map()
    const escritos = new Map()
    for (const [id, previo] of this.previos) {
      const despues = ahora(id)
      const siguen = new Set(despues.ids)
      const eran = new Set(previo.ids)
      borrados.set(id, soloLos(previo, (i) => !siguen.has(i)))
      escritos.set(id, soloLos(despues, (i) => !eran.has(i)))
    }
    for (const [de, a] of this.pares) {
      if (!this.habia.has(a) && !escritos.has(a)) escritos.set(a, soloLos(ahora(a), () => true))
      const origen = borrados.get(de)
      const copia = escritos.get(a)
      if (!origen || !copia || origen.length === 0 || copia.length === 0) continue
      if (this.emparejar(origen, copia, a) && !this.quedan.has(de) && !this.destinos.has(de)) {
        this.destinos.set(de, a)
      }
    }
  }

  // Pairs the words of `origen` with equal ones of `copia` (in order, as many as possible, case
  // apart: the text view capitalises the first letter of a line that Enter began), with the spaces
  // that follow or precede a paired word in both, and notes them as moved into the line `linea`;
  // paired characters leave both lists; answers whether any were. Whole words only, so a letter that merely recurs is never
  // taken for a moved one, and never a space alone: a word deleted beside a split is no move.
  emparejar(origen, copia, linea) {
    const a = palabras(origen)
    const b = palabras(copia)
    // The words are paired among themselves: spaces are all alike, so paired along with the words
    // they could outnumber them ("s3 s4 " against "W1 s3 " pairs two spaces and no word).
    const soloA = a.filter((p) => !p.espacio)
    const soloB = b.filter((p) => !p.espacio)
    const pareadas = []
    let j = 0
    for (const op of diferenciaListas(soloA, soloB, (x, y) => x.clave === y.clave)) {
      if (op.tipo === 'igual') {
        for (let i = op.desde; i < op.hasta; i++) pareadas.push([soloA[i].indice, soloB[j++].indice])
      } else if (op.tipo === 'agregado') {
        j += op.hasta - op.desde
      }
    }
    // One space goes with each paired word: the one after it where both have one, otherwise the
    // one before. A copy deleted with more than one space, or with the space after another word
    // typed beside it, would leave the words around it glued together.
    const espacios = new Map()
    const usados = new Set()
    const juntarEspacio = (i, k) => {
      if (i < 0 || i >= a.length || k < 0 || k >= b.length || !a[i].espacio || !b[k].espacio) return false
      if (a[i].clave !== b[k].clave || espacios.has(i) || usados.has(k)) return false
      espacios.set(i, k)
      usados.add(k)
      return true
    }
    const sinEspacio = pareadas.filter(([i, k]) => !juntarEspacio(i + 1, k + 1))
    for (const [i, k] of sinEspacio) juntarEspacio(i - 1, k - 1)
    const pares = []
    for (const [i, k] of [...pareadas, ...espacios]) {
      for (let n = 0; n < a[i].largo; n++) pares.push([a[i].desde + n, b[k].desde + n])
    }
    if (pares.length === 0) return false
    pares.sort((x, y) => x[0] - y[0])
    const idsOrigen = pares.map(([i]) => origen[i].id)
    const idsCopia = pares.map(([, k]) => copia[k].id)
    quitarUsados(origen, new Set(pares.map(([i]) => i)))
    quitarUsados(copia, new Set(pares.map(([, k]) => k)))
    this.documento.movidos.set(idsCopia[0], {
      linea,
      origen: tramosDeIds(idsOrigen),
      copia: tramosDeIds(idsCopia),
    })
    return true
  }
}

// A list of characters as runs of spaces and runs of the rest: {indice, desde, largo, espacio,
// clave}, the key lower-cased (with its length, which lower-casing may change).
function palabras(lista) {
  const resultado = []
  for (let i = 0; i < lista.length; ) {
    const espacio = /\s/.test(lista[i].ch)
    let fin = i + 1
    while (fin < lista.length && /\s/.test(lista[fin].ch) === espacio) fin++
    let texto = ''
    for (let k = i; k < fin; k++) texto += lista[k].ch
    resultado.push({
      indice: resultado.length,
      desde: i,
      largo: fin - i,
      espacio,
      clave: `${fin - i}:${texto.toLowerCase()}`,
    })
    i = fin
  }
  return resultado
}

function espacio(texto, i) {
  return /\s/.test(texto[i])
}

// The longest start of `a` (the end, when `cabeza` is false) made of whole words, longer than
// `minimo`, that `b` holds whole words apart somewhere past its start (before its end): [where
// in `b`, length], or null.
function parteGuardada(a, b, cabeza, minimo) {
  const aparte = (texto, desde, hasta) =>
    (desde === 0 || espacio(texto, desde - 1) || espacio(texto, desde)) &&
    (hasta === texto.length || espacio(texto, hasta - 1) || espacio(texto, hasta))
  for (let largo = Math.min(a.length, b.length); largo > minimo; largo--) {
    const desde = cabeza ? 0 : a.length - largo
    if (!aparte(a, desde, desde + largo) || /^\s*$/.test(a.slice(desde, desde + largo))) continue
    const parte = a.slice(desde, desde + largo)
    const donde = cabeza ? b.indexOf(parte, 1) : b.lastIndexOf(parte, b.length - largo - 1)
    if (donde >= 0 && aparte(b, donde, donde + largo)) return [donde, largo]
  }
  return null
}

function soloLos({ ids, texto }, condicion) {
  const lista = []
  for (let k = 0; k < ids.length; k++) if (condicion(ids[k])) lista.push({ id: ids[k], ch: texto[k] })
  return lista
}

function quitarUsados(lista, usados) {
  let escribir = 0
  for (let k = 0; k < lista.length; k++) if (!usados.has(k)) lista[escribir++] = lista[k]
  lista.length = escribir
}

// The nearest line on each side of `ids[i]` that `sirve` accepts, skipping those it does not.
function vecinos(ids, i, sirve) {
  return [vecinoAntes(ids, i, sirve), vecinoDespues(ids, i, sirve)].filter((id) => id !== null)
}

function vecinoAntes(ids, i, sirve) {
  for (let k = i - 1; k >= 0; k--) if (sirve(ids[k])) return ids[k]
  return null
}

function vecinoDespues(ids, i, sirve) {
  for (let k = i + 1; k < ids.length; k++) if (sirve(ids[k])) return ids[k]
  return null
}

// The moves of the map that can be read; an entry written by something else is left out.
export function movimientosDe(movidos) {
  const lista = []
  movidos.forEach((valor, clave) => {
    if (valor === null || typeof valor !== 'object' || typeof valor.linea !== 'string') return
    const origen = idsDeTramos(valor.origen)
    const copia = idsDeTramos(valor.copia)
    if (origen === null || copia === null || origen.length !== copia.length || origen.length === 0) return
    lista.push({ clave, linea: valor.linea, origen, copia })
  })
  return lista
}

// Whether move `a` keeps a character that move `b` copied too.
function gana(a, b) {
  if (a.origen.length !== b.origen.length) return a.origen.length < b.origen.length
  return a.clave < b.clave
}

// The copied characters to delete, by line: every copy of a character but the winner's, and
// every copy made from a character deleted so.
export function copiasSobrantes(movidos) {
  const lista = movimientosDe(movidos)
  const porOrigen = new Map()
  lista.forEach((m, n) => {
    m.origen.forEach((id, k) => {
      const quienes = porOrigen.get(id)
      if (quienes) quienes.push([n, k])
      else porOrigen.set(id, [[n, k]])
    })
  })
  const sobran = new Set()
  for (const quienes of porOrigen.values()) {
    if (quienes.length < 2) continue
    let mejor = quienes[0]
    for (const q of quienes) if (gana(lista[q[0]], lista[mejor[0]])) mejor = q
    for (const q of quienes) if (q !== mejor) sobran.add(lista[q[0]].copia[q[1]])
  }
  // A copy moved on from a deleted copy goes too. Moves are newer than what they copy, so the
  // chains are short; this repeats until nothing more is found.
  for (let cambio = sobran.size > 0; cambio; ) {
    cambio = false
    for (const m of lista) {
      m.origen.forEach((id, k) => {
        if (sobran.has(id) && !sobran.has(m.copia[k])) {
          sobran.add(m.copia[k])
          cambio = true
        }
      })
    }
  }
  const porLinea = new Map()
  for (const m of lista) {
    for (const id of m.copia) {
      if (!sobran.has(id)) continue
      const ids = porLinea.get(m.linea)
      if (ids) ids.add(id)
      else porLinea.set(m.linea, new Set([id]))
    }
  }
  return porLinea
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
