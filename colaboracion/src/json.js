// Deep equality of JSON values, and the checks every function makes on its JSON arguments before
// it changes anything.

export function iguales(a, b) {
  if (a === b) return true
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false
  if (Array.isArray(a) !== Array.isArray(b)) return false
  if (Array.isArray(a)) {
    if (a.length !== b.length) return false
    for (let i = 0; i < a.length; i++) if (!iguales(a[i], b[i])) return false
    return true
  }
  const claves = Object.keys(a)
  if (claves.length !== Object.keys(b).length) return false
  for (const clave of claves) {
    if (!Object.prototype.hasOwnProperty.call(b, clave) || !iguales(a[clave], b[clave])) return false
  }
  return true
}

export function esObjeto(valor) {
  return valor !== null && typeof valor === 'object' && !Array.isArray(valor)
}

export function leerJson(texto, que) {
  if (typeof texto !== 'string') throw new Error(`${que} no es texto`)
  try {
    return JSON.parse(texto)
  } catch {
    throw new Error(`${que} no es JSON válido`)
  }
}

export function listaDeObjetos(texto, que) {
  const valor = leerJson(texto, que)
  if (!Array.isArray(valor) || !valor.every(esObjeto)) {
    throw new Error(`${que} no es una lista de objetos`)
  }
  return valor
}
