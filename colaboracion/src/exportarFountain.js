// The Fountain writer. Each element is written in the form our reader (LectorFountain) takes for
// that element, forcing it ("!", "@", ".", ">") where the plain form would read as another one.
import { tramosDeLinea } from './html.js'

const PREFIJO_ESCENA = /^(int|ext|est|i\.?\/e\.?|int\.?\/ext\.?|ext\.?\/int\.?)[.\t\n\f\r\p{Z}]/iu
const BLANCO = /^[\t\n\f\r\p{Z}]+|[\t\n\f\r\p{Z}]+$/gu

function recortar(texto) {
  return texto.replace(BLANCO, '')
}

function esMayusculas(texto) {
  const recortado = recortar(texto)
  return recortado !== '' && recortado.toUpperCase() === recortado && /\p{Alphabetic}/u.test(recortado)
}

// The character after a prefix is a boundary when it does not carry a combining mark.
function empiezaCon(texto, prefijo) {
  return texto.startsWith(prefijo) && !/^\p{M}/u.test(texto.slice(prefijo.length))
}

// The same rule as LectorFountain::necesitaForzarAccion.
export function necesitaForzarAccion(texto) {
  const inicio = texto.replace(/^[\t\n\f\r\p{Z}]+/u, '')
  if (inicio === '') return false
  if ('@>.!=~#'.includes(inicio[0]) && !/^\p{M}/u.test(inicio.slice(1))) return true
  if (inicio.startsWith('[[') || PREFIJO_ESCENA.test(inicio)) return true
  const recortado = recortar(inicio)
  if (!esMayusculas(recortado)) return false
  return recortado.endsWith('TO:') || recortado.endsWith(' A:')
}

function escaparMarcas(texto) {
  return texto.replace(/\\(?=[*_])/g, '\\\\').replace(/([*_])/g, '\\$1')
}

// The text with its emphasis written as Fountain marks, when the line's HTML can be read.
function conEnfasis(e) {
  const texto = typeof e.texto === 'string' ? e.texto : ''
  const tramos = tramosDeLinea(e.html)
  if (tramos === null || tramos.map((t) => t.texto).join('') !== texto) return escaparMarcas(texto)
  return tramos
    .map((t) => {
      let marcado = escaparMarcas(t.texto)
      if (marcado.trim() === '') return marcado
      const f = t.formato
      const negrita = f['font-weight'] === 'bold' || Number(f['font-weight']) >= 600
      const cursiva = f['font-style'] === 'italic'
      const subrayado = (f['text-decoration'] ?? '').includes('underline')
      if (subrayado) marcado = `_${marcado}_`
      if (negrita && cursiva) marcado = `***${marcado}***`
      else if (negrita) marcado = `**${marcado}**`
      else if (cursiva) marcado = `*${marcado}*`
      return marcado
    })
    .join('')
}

// Hard line breaks inside a paragraph: the line ends in two spaces.
function lineas(texto) {
  return texto.split('\n').join('  \n')
}

function una(texto) {
  return texto.replace(/\s*\n\s*/g, ' ')
}

function portada(datos) {
  const valor = (v) => (typeof v === 'string' ? una(v) : '')
  const lineasPortada = [`Title: ${valor(datos.titulo)}`]
  if (valor(datos.autor) !== '') lineasPortada.push('Credit: Escrito por', `Author: ${valor(datos.autor)}`)
  if (valor(datos.numero_tratamiento) !== '') lineasPortada.push(`Draft: ${valor(datos.numero_tratamiento)}`)
  return lineasPortada.join('\n')
}

const DE_DIALOGO = new Set(['parenthetical', 'dialogue'])

export function exportarFountain(elementos, datos) {
  // Blocks are separated by one blank line; the lines of a dialogue block are not.
  const bloques = [portada(datos)]
  let bloque = null
  const cerrar = () => {
    if (bloque !== null) bloques.push(bloque.join('\n'))
    bloque = null
  }
  let derechaAbierta = null

  elementos.forEach((e, i) => {
    const texto = typeof e.texto === 'string' ? e.texto : ''
    const siguiente = elementos[i + 1]
    if (e.saltoPaginaForzado === true) {
      cerrar()
      bloques.push('===')
    }
    if (e.tipo === 'character') {
      cerrar()
      const nombre = una(texto)
      const sigueDialogo = siguiente !== undefined && DE_DIALOGO.has(siguiente.tipo)
      const forzar = !sigueDialogo || !esMayusculas(nombre) || nombre.startsWith('!') || nombre === ''
      let cue = forzar ? `@${nombre}` : nombre
      const grupo = e.grupoDialogoDual
      if (e.ladoDialogoDual === 'derecha' && grupo !== undefined && derechaAbierta !== grupo) {
        cue += ' ^'
        derechaAbierta = grupo
      }
      bloque = [cue]
      if (!sigueDialogo) cerrar()
      return
    }
    if (DE_DIALOGO.has(e.tipo) && bloque !== null) {
      bloque.push(e.tipo === 'parenthetical' ? una(texto) : lineas(conEnfasis(e)))
      return
    }
    cerrar()
    bloques.push(elementoSuelto(e, texto))
  })
  cerrar()
  return `${bloques.join('\n\n')}\n`
}

function elementoSuelto(e, texto) {
  switch (e.tipo) {
    case 'scene_heading': {
      const encabezado = una(texto)
      let linea = PREFIJO_ESCENA.test(encabezado) ? encabezado : `.${encabezado}`
      const numero = e.numero_escena
      if ((typeof numero === 'string' && numero !== '') || typeof numero === 'number') {
        linea += ` #${numero}#`
      }
      return linea
    }
    case 'transition': {
      const transicion = una(texto)
      const natural = esMayusculas(transicion) && (transicion.endsWith('TO:') || transicion.endsWith(' A:'))
      return natural ? transicion : `> ${transicion}`
    }
    case 'act':
      return `> ${una(conEnfasis(e))} <`
    case 'shot':
      return `!${una(texto).toUpperCase()}`
    default:
      return accion(e, texto)
  }
}

function accion(e, texto) {
  const primera = texto.split('\n')[0]
  // A first line in capitals followed by more lines would read as a character cue.
  const forzar =
    necesitaForzarAccion(texto) || (texto.includes('\n') && esMayusculas(primera)) || texto === ''
  const escrito = lineas(conEnfasis(e))
  return forzar ? `!${escrito}` : escrito
}
