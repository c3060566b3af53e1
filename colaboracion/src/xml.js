// Writing XML text by hand: the exporters build their documents as strings, escaping as they go.

// Characters XML 1.0 does not allow, unpaired surrogates included: they are left out, since no
// reader would take the file with them.
const PROHIBIDOS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g

export function limpiarXml(valor) {
  const texto = String(valor).replace(PROHIBIDOS, '')
  if (!/[\uD800-\uDFFF]/.test(texto)) return texto
  let limpio = ''
  for (let i = 0; i < texto.length; i++) {
    const c = texto.charCodeAt(i)
    if (c >= 0xd800 && c <= 0xdbff) {
      const siguiente = texto.charCodeAt(i + 1)
      if (siguiente >= 0xdc00 && siguiente <= 0xdfff) {
        limpio += texto[i] + texto[i + 1]
        i++
      }
    } else if (c < 0xdc00 || c > 0xdfff) {
      limpio += texto[i]
    }
  }
  return limpio
}

export function escaparTextoXml(texto) {
  return limpiarXml(texto)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/\r/g, '&#13;')
}

// Tabs and line breaks are written as references so that attribute-value normalisation keeps
// them.
export function escaparAtributoXml(texto) {
  return limpiarXml(texto)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/\t/g, '&#9;')
    .replace(/\n/g, '&#10;')
    .replace(/\r/g, '&#13;')
}

// An element: `atributos` is a list of [name, value] pairs (a value of undefined or null is left
// out); `contenido` is XML already written, or null for an empty element.
export function etiqueta(nombre, atributos, contenido = null) {
  const texto = `<${nombre}${atributosXml(atributos)}`
  if (contenido === null || contenido === '') return `${texto}/>`
  return `${texto}>${contenido}</${nombre}>`
}

export function atributosXml(atributos) {
  let texto = ''
  for (const [clave, valor] of atributos) {
    if (valor === undefined || valor === null) continue
    texto += ` ${clave}="${escaparAtributoXml(valor)}"`
  }
  return texto
}

export const DECLARACION_XML = '<?xml version="1.0" encoding="UTF-8"?>\n'
