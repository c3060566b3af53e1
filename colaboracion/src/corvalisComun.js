// What the consultant's functions share: reading the values of its records, finding the scenes
// they name, writing lines and notes in one transaction, and the result of an action.
import { ORIGEN_LOCAL } from './documento.js'
import { esObjeto } from './json.js'

const AUTOR = 'Corvalis'
const TIPOS = new Set([
  'scene_heading', 'action', 'character', 'parenthetical', 'dialogue', 'transition', 'shot',
  'general', 'act',
])

// ---- reading values

export function texto(valor) {
  return typeof valor === 'string' ? valor : ''
}

// A scalar as the consultant's records show it: a string unchanged, a number in its shortest
// decimal form (7 and "7" are the same text), anything else empty.
export function comoTexto(valor) {
  if (typeof valor === 'string') return valor
  if (typeof valor === 'number' && Number.isFinite(valor)) return String(valor)
  return ''
}

export function notasDe(registro) {
  return Array.isArray(registro.notas) ? registro.notas : []
}

// Fills every ":nombre" of a template; a value is never read as a replacement pattern.
export function rellenar(plantilla, marcador, valor) {
  return plantilla.split(marcador).join(valor)
}

// The paragraphs of a note's content, the empty ones left out, a blank line between them.
export function parrafos(...partes) {
  return partes.filter((p) => p !== '').join('\n\n')
}

// ---- scenes

// The scene headings of a script in order, with the number each one answers to: its
// "numero_escena" as text, or its ordinal when it has none.
export class Escenas {
  constructor(elementos) {
    this.elementos = elementos
    this.lista = []
    this.porId = new Map()
    this.porNumero = new Map()
    elementos.forEach((registro, indice) => {
      if (registro.tipo !== 'scene_heading') return
      const propio = comoTexto(registro.numero_escena).trim()
      const escena = {
        indice,
        registro,
        numero: propio !== '' ? propio : String(this.lista.length + 1),
      }
      this.lista.push(escena)
      this.porId.set(registro.id, escena)
      const clave = escena.numero.toUpperCase()
      if (!this.porNumero.has(clave)) this.porNumero.set(clave, escena)
    })
  }

  // The heading a reference {"n", "id"} names: the line with its "id", else the first heading
  // whose number is its "n" (letters in any case); null when there is none.
  buscar(referencia) {
    if (!referenciaValida(referencia)) return null
    if (typeof referencia.id === 'string') {
      const escena = this.porId.get(referencia.id)
      if (escena) return escena
    }
    const n = comoTexto(referencia.n).trim()
    return n === '' ? null : this.porNumero.get(n.toUpperCase()) ?? null
  }

  // The first scene of a list of references that still exists, or null.
  primera(referencias) {
    if (!Array.isArray(referencias)) return null
    for (const referencia of referencias) {
      const escena = this.buscar(referencia)
      if (escena) return escena
    }
    return null
  }

  // The place right after the scene's last line: where the next heading starts, or the end.
  fin(escena) {
    const siguiente = this.lista.find((e) => e.indice > escena.indice)
    return siguiente ? siguiente.indice : this.elementos.length
  }
}

export function referenciaValida(referencia) {
  if (!esObjeto(referencia)) return false
  return (typeof referencia.id === 'string' && referencia.id !== '') || comoTexto(referencia.n).trim() !== ''
}

// ---- writing

// Lines changed in place (by index), and the catalogue when given, written in one transaction.
// `zonas`: line id → where in its new text the change lies, as `editar` takes them.
export function escribirEnSuSitio(abierto, cambios, { zonas = null, catalogo = null } = {}) {
  if (cambios.size === 0 && catalogo === null) return ''
  const lineas = abierto.elementos().slice()
  const indices = []
  for (const [indice, registro] of cambios) {
    lineas[indice] = registro
    indices.push(indice)
  }
  return abierto.cambiar(ORIGEN_LOCAL, () => {
    if (indices.length > 0) abierto.escribirEn(lineas, indices, zonas)
    if (catalogo !== null) abierto.escribirCatalogo(catalogo)
  })
}

// The lines [desde, hasta) replaced by `nuevas` (new lines), and lines changed in place (by
// index), in one transaction.
export function escribirTramo(abierto, desde, hasta, nuevas, cambios = new Map()) {
  const lineas = abierto.elementos().slice()
  for (const [indice, registro] of cambios) lineas[indice] = registro
  return abierto.cambiar(ORIGEN_LOCAL, () => {
    if (cambios.size > 0) abierto.escribirEn(lineas, Array.from(cambios.keys()))
    abierto.reemplazarLineas(desde, hasta, nuevas)
  })
}

export function conNotas(registro, notas) {
  return { ...registro, notas }
}

// A line with another text: its formatting goes with the text it belonged to.
export function conTexto(registro, nuevo) {
  const copia = { ...registro, texto: nuevo }
  delete copia.html
  return copia
}

export function notaNueva(nuevoId, encabezado, contenido, corvalis = null) {
  const nota = {
    id: nuevoId(),
    texto: texto(encabezado.texto),
    contenido,
    autorNombre: AUTOR,
    fecha: new Date().toISOString(),
  }
  if (corvalis !== null) nota.corvalis = corvalis
  return nota
}

// Notes to append, by the index of their line.
export class NotasNuevas {
  constructor() {
    this.porLinea = new Map()
    this.cuantas = 0
  }

  agregar(escena, nota) {
    if (!this.porLinea.has(escena.indice)) this.porLinea.set(escena.indice, [])
    this.porLinea.get(escena.indice).push(nota)
    this.cuantas++
  }

  // The changed lines: each one's notes followed by the new ones.
  en(elementos, cambios = new Map()) {
    for (const [indice, notas] of this.porLinea) {
      const registro = cambios.get(indice) ?? elementos[indice]
      cambios.set(indice, conNotas(registro, [...notasDe(registro), ...notas]))
    }
    return cambios
  }
}

// A new line of a proposal: a fresh id, a known type (else action) and its text.
export function lineaNueva(nuevoId, propuesta) {
  return {
    id: nuevoId(),
    tipo: TIPOS.has(propuesta.tipo) ? propuesta.tipo : 'action',
    texto: texto(propuesta.texto),
  }
}

// A proposed list of lines, or null when it is not a list of objects.
export function propuestas(valor) {
  if (valor === undefined) return []
  if (!Array.isArray(valor) || !valor.every(esObjeto)) return null
  return valor
}

// ---- results of actions

export function resultado(ok, clave, datos = {}, actualizacion = '', escenaId = null) {
  const r = { ok }
  if (clave !== null) r.clave = clave
  r.datos = datos
  r.actualizacion = actualizacion
  if (escenaId !== null) r.escenaId = escenaId
  return r
}

// An action this core cannot carry out as given: no result kind, so never taken for one.
export function rechazo() {
  return resultado(false, null)
}

export function escenaNoExiste(referencia) {
  return resultado(false, 'escenaNoExiste', { numero: comoTexto(referencia.n) })
}
