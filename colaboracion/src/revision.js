// The operations on a revision's base snapshot: lists of {"id", "tipo", "texto"}, one per line as
// it stood at the base. Offsets are UTF-16 code units of the current text. Entries without a
// string "id" stay where they are and are never matched.
import { diferenciaTextos } from './diferencia.js'
import { esObjeto } from './json.js'

const idDe = (entrada) => (esObjeto(entrada) && typeof entrada.id === 'string' ? entrada.id : null)
const textoDe = (entrada) => (esObjeto(entrada) && typeof entrada.texto === 'string' ? entrada.texto : '')

function lista(valor, que) {
  if (!Array.isArray(valor)) throw new Error(`${que} no es una lista`)
  return valor
}

function texto(valor, que) {
  if (typeof valor !== 'string') throw new Error(`${que} no es texto`)
  return valor
}

function desplazamiento(valor, que) {
  if (typeof valor !== 'number' || !Number.isFinite(valor)) throw new Error(`${que} no es un número`)
  return Math.trunc(valor)
}

// The differences between base and current whose place in the current text lies within a..b go
// into the base: an insertion that overlaps the range, a deletion that sits inside it.
export function limpiarLinea(base, actual, a, b) {
  const desde = Math.max(0, Math.min(a, actual.length))
  const hasta = Math.max(desde, Math.min(b, actual.length))
  let resultado = ''
  let posicion = 0
  for (const op of diferenciaTextos(base, actual)) {
    if (op.tipo === 'igual') {
      resultado += base.slice(op.desde, op.hasta)
      posicion += op.hasta - op.desde
    } else if (op.tipo === 'borrado') {
      const alFinal = posicion === hasta && hasta === actual.length
      const dentro = posicion >= desde && (posicion < hasta || alFinal)
      if (!dentro) resultado += base.slice(op.desde, op.hasta)
    } else {
      if (op.desde < hasta && op.hasta > desde) resultado += actual.slice(op.desde, op.hasta)
      posicion = op.hasta
    }
  }
  return resultado
}

// Where a line missing from the base goes: after the base entry of the nearest current line
// before it that the base holds, or first.
function insertar(base, entrada, actual) {
  const id = idDe(entrada)
  const enActual = actual.findIndex((e) => idDe(e) === id)
  const posiciones = new Map()
  base.forEach((e, i) => {
    const propio = idDe(e)
    if (propio !== null && !posiciones.has(propio)) posiciones.set(propio, i)
  })
  for (let i = enActual - 1; i >= 0; i--) {
    const previo = idDe(actual[i])
    if (previo !== null && posiciones.has(previo)) {
      const resultado = base.slice()
      resultado.splice(posiciones.get(previo) + 1, 0, entrada)
      return resultado
    }
  }
  return [entrada, ...base]
}

export function ponerEnBase(base, entrada, actual) {
  const id = idDe(entrada)
  const indice = id === null ? -1 : base.findIndex((e) => idDe(e) === id)
  if (indice >= 0) {
    const resultado = base.slice()
    resultado[indice] = entrada
    return resultado
  }
  return insertar(base, entrada, actual)
}

// Removes the entries of lines no longer current that lie just before the line's entry (after the
// previous current line's), or, with null, those after the last current line's entry.
export function quitarBorradosAntesDe(base, actual, id) {
  const actuales = new Set(actual.map(idDe).filter((i) => i !== null))
  let fin = base.length
  if (id !== null) {
    fin = base.findIndex((e) => idDe(e) === id)
    if (fin < 0) return base.slice()
  }
  const quitar = new Set()
  for (let i = fin - 1; i >= 0; i--) {
    const propio = idDe(base[i])
    if (propio === null) continue
    if (actuales.has(propio)) break
    quitar.add(i)
  }
  return base.filter((_, i) => !quitar.has(i))
}

// A position of `previo` carried into `base` through their differences: inside a stretch both
// share it moves with the text; inside a stretch only `previo` has, it goes where that stretch
// was removed, and at its end, after whatever `base` has in its place.
function mapear(operaciones) {
  return (posicion) => {
    let enBase = 0
    for (const op of operaciones) {
      if (op.tipo === 'agregado') {
        enBase += op.hasta - op.desde
        continue
      }
      if (op.tipo === 'igual') {
        if (posicion >= op.desde && posicion <= op.hasta) return enBase + (posicion - op.desde)
        enBase += op.hasta - op.desde
      } else if (posicion >= op.desde && posicion < op.hasta) {
        return enBase
      }
    }
    return enBase
  }
}

// Applies the edits from `previo` to `nuevo` to `base`, a text that may differ from `previo`.
function aplicarCambios(base, previo, nuevo) {
  if (base === previo) return nuevo
  const hacia = mapear(diferenciaTextos(previo, base))
  const cambios = []
  let enPrevio = 0
  let pendiente = null
  for (const op of diferenciaTextos(previo, nuevo)) {
    if (op.tipo === 'igual') {
      if (pendiente) cambios.push(pendiente)
      pendiente = null
      enPrevio = op.hasta
    } else if (op.tipo === 'borrado') {
      pendiente = pendiente ?? { desde: op.desde, hasta: op.desde, texto: '' }
      pendiente.hasta = op.hasta
      enPrevio = op.hasta
    } else {
      pendiente = pendiente ?? { desde: enPrevio, hasta: enPrevio, texto: '' }
      pendiente.texto += nuevo.slice(op.desde, op.hasta)
    }
  }
  if (pendiente) cambios.push(pendiente)
  let resultado = base
  for (let i = cambios.length - 1; i >= 0; i--) {
    const c = cambios[i]
    const desde = hacia(c.desde)
    const hasta = Math.max(desde, hacia(c.hasta))
    resultado = resultado.slice(0, desde) + c.texto + resultado.slice(hasta)
  }
  return resultado
}

export function absorber(base, previa, nueva) {
  const enPrevia = new Map()
  for (const e of previa) if (idDe(e) !== null) enPrevia.set(idDe(e), e)
  const enNueva = new Map()
  for (const e of nueva) if (idDe(e) !== null) enNueva.set(idDe(e), e)

  let resultado = base.filter((e) => {
    const id = idDe(e)
    return id === null || !enPrevia.has(id) || enNueva.has(id)
  })
  resultado = resultado.map((e) => {
    const id = idDe(e)
    if (id === null || !enPrevia.has(id)) return e
    const antes = enPrevia.get(id)
    const ahora = enNueva.get(id)
    const textoAntes = textoDe(antes)
    const textoAhora = textoDe(ahora)
    if (textoAntes === textoAhora && antes.tipo === ahora.tipo) return e
    const cambiada = { ...e, texto: aplicarCambios(textoDe(e), textoAntes, textoAhora) }
    if (antes.tipo !== ahora.tipo) cambiada.tipo = ahora.tipo
    return cambiada
  })
  for (const e of nueva) {
    const id = idDe(e)
    if (id === null || enPrevia.has(id)) continue
    resultado = ponerEnBase(resultado, { id, tipo: e.tipo, texto: textoDe(e) }, nueva)
  }
  return resultado
}

export function revision(operacion, argumentos) {
  if (!Array.isArray(argumentos)) throw new Error('Los argumentos no son una lista')
  const [p, q, r, s] = argumentos
  switch (operacion) {
    case 'limpiarLinea':
      return limpiarLinea(
        texto(p, 'El texto de la base'),
        texto(q, 'El texto actual'),
        desplazamiento(r, 'El inicio'),
        desplazamiento(s, 'El fin'),
      )
    case 'ponerEnBase':
      if (!esObjeto(q)) throw new Error('La entrada no es un objeto')
      return ponerEnBase(lista(p, 'La base'), q, lista(r, 'La foto actual'))
    case 'quitarBorradosAntesDe':
      if (r !== null && typeof r !== 'string') throw new Error('El id de la línea no es texto ni null')
      return quitarBorradosAntesDe(lista(p, 'La base'), lista(q, 'La foto actual'), r)
    case 'absorber':
      return absorber(lista(p, 'La base'), lista(q, 'La foto previa'), lista(r, 'La foto nueva'))
    default:
      throw new Error(`Operación de revisión desconocida: ${operacion}`)
  }
}
