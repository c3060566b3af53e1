// The writing-activity count: words added and removed since a baseline, line by line.
import { diferenciaListas } from './diferencia.js'

// A word is a run of letters, marks and digits; an apostrophe or hyphen between two of them stays
// inside the word ("l'amour", "medio-día").
const PALABRA = /[\p{L}\p{M}\p{N}]+(?:['’-][\p{L}\p{M}\p{N}]+)*/gu

export function palabras(texto) {
  return texto.match(PALABRA) ?? []
}

// Baseline: line id -> {texto, palabras}, in document order.
export function tomarBase(elementos) {
  const base = new Map()
  for (const e of elementos) base.set(e.id, { texto: e.texto, palabras: null })
  return base
}

function palabrasDe(entrada) {
  if (entrada.palabras === null) entrada.palabras = palabras(entrada.texto)
  return entrada.palabras
}

export function confirmar(base, elementos) {
  let agregadas = 0
  let borradas = 0
  const ids = []
  const actuales = new Set()
  for (const e of elementos) {
    actuales.add(e.id)
    const antes = base.get(e.id)
    if (antes && antes.texto === e.texto) continue
    const ahora = palabras(e.texto)
    if (!antes) {
      agregadas += ahora.length
      if (ahora.length > 0) ids.push(e.id)
      continue
    }
    let cambio = false
    for (const op of diferenciaListas(palabrasDe(antes), ahora)) {
      if (op.tipo === 'agregado') agregadas += op.hasta - op.desde
      if (op.tipo === 'borrado') borradas += op.hasta - op.desde
      if (op.tipo !== 'igual') cambio = true
    }
    if (cambio) ids.push(e.id)
  }
  for (const [id, antes] of base) {
    if (actuales.has(id)) continue
    const perdidas = palabrasDe(antes).length
    borradas += perdidas
    if (perdidas > 0) ids.push(id)
  }
  return { agregadas, borradas, ids }
}
