// Reading the script's lines out of the shared text "guion": whole when a document opens, and
// after a change only where the change fell, so a keystroke in a long script costs its line and
// not a walk over every character and every deleted one the text ever held.
import * as Y from 'yjs'
import { escribirHtml, fusionar } from './html.js'

// The id under which text standing before the first marker reads.
export const SIN_MARCADOR = '~inicio'

// What a character of the text that is neither a character nor a marker reads as (an embed no
// version of the core writes): one unit per place it takes, so offsets in a line's text stay
// places in the shared text.
export const AJENO = '\uFFFC'

export function esMarcador(item) {
  return item.content instanceof Y.ContentType && item.content.type instanceof Y.Map
}

// The formatting attributes in force at a point of the walk, as a text two walks can compare.
function claveAtributos(atributos) {
  if (atributos.size === 0) return ''
  return JSON.stringify(Array.from(atributos).sort((x, y) => (x[0] < y[0] ? -1 : x[0] > y[0] ? 1 : 0)))
}

function atributosDe(clave) {
  return clave === '' ? new Map() : new Map(JSON.parse(clave))
}

// Walks the items from `desde` (a marker, or the text's first item) and reads lines: each one
// {marcador (null for text before the first marker), tramos, largo (places it takes, its marker
// included), atributos (those in force where it begins)}. Stops before the first marker other than
// `desde` for which `parar(marcador, atributos)` holds, and answers the lines and that marker
// (null at the text's end).
export function leerFilas(desde, claveInicial, parar) {
  const filas = []
  const atributos = atributosDe(claveInicial)
  let formato = Object.fromEntries(atributos)
  let fila = null
  let piezas = []
  const cerrar = () => {
    if (fila === null) return
    fila.tramos = fusionar(piezas)
    piezas = []
    filas.push(fila)
  }
  let item = desde
  for (; item !== null; item = item.right) {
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
      const clave = claveAtributos(atributos)
      if (item !== desde && parar(item, clave)) break
      cerrar()
      fila = { marcador: item, atributos: clave, largo: 1, tramos: null }
    } else {
      if (fila === null) fila = { marcador: null, atributos: claveAtributos(atributos), largo: 0, tramos: null }
      const texto = contenido instanceof Y.ContentString ? contenido.str : AJENO.repeat(item.length)
      piezas.push({ texto, formato })
      fila.largo += item.length
    }
  }
  cerrar()
  return { filas, parada: item }
}

export function textoDe(tramos) {
  let texto = ''
  for (const t of tramos) texto += t.texto
  return texto
}

// The id a line reads under: its marker's, or one made of the marker's own id when it has none.
export function idDeFila(fila, claves) {
  if (claves === null) return SIN_MARCADOR
  return claves.id ?? `~${fila.marcador.id.client}.${fila.marcador.id.clock}`
}

// The HTML a line's record carries: the raw HTML its marker keeps, or the runs when any is styled.
export function htmlDeFila(tramos, claves) {
  const html = claves?.html ?? null
  if (html !== null) return html
  if (tramos.some((t) => Object.keys(t.formato).length > 0 || t.texto.includes('\n'))) return escribirHtml(tramos, true)
  return null
}

// The items that changed in a transaction, as ranges of ids: what it inserted (its writers' clocks
// before and after) and what it deleted.
export function rangosDeTransaccion(tr) {
  const rangos = []
  tr.afterState.forEach((despues, client) => {
    const antes = tr.beforeState.get(client) ?? 0
    if (despues > antes) rangos.push([client, antes, despues - antes])
  })
  tr.deleteSet.clients.forEach((borrados, client) => {
    for (const b of borrados) rangos.push([client, b.clock, b.len])
  })
  return rangos
}

// As `rangosDeTransaccion` for a transaction under way: what it inserted and deleted so far.
export function rangosEnCurso(tr, store) {
  const rangos = []
  store.clients.forEach((structs, client) => {
    const antes = tr.beforeState.get(client) ?? 0
    const ultimo = structs[structs.length - 1]
    const ahora = ultimo.id.clock + ultimo.length
    if (ahora > antes) rangos.push([client, antes, ahora - antes])
  })
  tr.deleteSet.clients.forEach((borrados, client) => {
    for (const b of borrados) rangos.push([client, b.clock, b.len])
  })
  return rangos
}

// Calls `f` with every struct of the store that holds a clock of the range, without splitting any.
export function recorrerRango(store, client, clock, largo, f) {
  const structs = store.clients.get(client)
  if (structs === undefined || largo <= 0) return
  const ultimo = structs[structs.length - 1]
  if (clock >= ultimo.id.clock + ultimo.length) return
  for (let i = Y.findIndexSS(structs, clock); i < structs.length && structs[i].id.clock < clock + largo; i++) {
    f(structs[i])
  }
}

export { atributosDe }
