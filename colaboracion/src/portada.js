// The fixed texts of the default title page and of the shooting schedule's banners.
import { leerJson } from './json.js'

const FORMATOS = {
  cortometraje: 'Cortometraje',
  largometraje: 'Largometraje',
  serie: 'Serie',
  otro: 'Otro',
}

const TIPOS = {
  ficcion: 'Ficción',
  documental: 'Documental',
  hibrido: 'Híbrido',
  animacion: 'Animación',
  otro: 'Otro',
}

// "Largometraje · Ficción": the names of the format and project type codes; a code we do not know
// is shown as it is.
function formatoYTipo(formato, tipo) {
  const partes = []
  if (formato !== '') partes.push(FORMATOS[formato] ?? formato)
  if (tipo !== '') partes.push(TIPOS[tipo] ?? tipo)
  return partes.join(' · ')
}

export function textosPortada(configuracion, formato, tipo) {
  leerJson(configuracion, 'La configuración')
  if (typeof formato !== 'string') throw new Error('El formato no es texto')
  if (typeof tipo !== 'string') throw new Error('El tipo de proyecto no es texto')
  const textos = {
    escritoPor: 'Escrito por',
    version: 'Versión:',
    comida: 'COMIDA',
    diaRodaje: 'Día :numero',
  }
  const linea = formatoYTipo(formato, tipo)
  if (linea !== '') textos.formatoYTipo = linea
  return JSON.stringify(textos)
}
