// The Final Draft writer: one Paragraph per line, with the line's styles as Text runs, scene
// numbers, forced page breaks and dual-dialogue blocks, and a title page built from the script's
// details.
import { tramosDeLinea } from './html.js'
import { atributosXml, etiqueta, escaparTextoXml } from './xml.js'

const TIPOS = {
  act: 'New Act',
  scene_heading: 'Scene Heading',
  action: 'Action',
  general: 'General',
  character: 'Character',
  parenthetical: 'Parenthetical',
  dialogue: 'Dialogue',
  transition: 'Transition',
  shot: 'Shot',
}

function estilo(formato) {
  const partes = []
  const peso = formato['font-weight']
  if (peso === 'bold' || Number(peso) >= 600) partes.push('Bold')
  if (formato['font-style'] === 'italic') partes.push('Italic')
  if ((formato['text-decoration'] ?? '').includes('underline')) partes.push('Underline')
  return partes.length > 0 ? partes.join('+') : null
}

function textos(e) {
  const texto = typeof e.texto === 'string' ? e.texto : ''
  const tramos = tramosDeLinea(e.html)
  if (tramos === null || tramos.map((t) => t.texto).join('') !== texto) {
    return etiqueta('Text', [], escaparTextoXml(texto))
  }
  return tramos
    .map((t) => etiqueta('Text', [['Style', estilo(t.formato)]], escaparTextoXml(t.texto)))
    .join('')
}

function parrafo(e, conSalto) {
  const numero = e.numero_escena
  const conNumero = typeof numero === 'string' || typeof numero === 'number'
  const atributos = [
    ['Type', TIPOS[e.tipo] ?? 'Action'],
    ['Number', e.tipo === 'scene_heading' && conNumero ? String(numero) : null],
    ['StartsNewPage', conSalto ? 'Yes' : null],
  ]
  return `<Paragraph${atributosXml(atributos)}>${textos(e)}</Paragraph>`
}

function portada(datos) {
  const linea = (texto, alineacion = 'Center') =>
    etiqueta(
      'Paragraph',
      [['Alignment', alineacion], ['Type', 'Action']],
      etiqueta('Text', [], escaparTextoXml(texto)),
    )
  const texto = (v) => (typeof v === 'string' ? v : '')
  const parrafos = []
  for (let i = 0; i < 12; i++) parrafos.push(linea(''))
  parrafos.push(linea(texto(datos.titulo).toUpperCase()), linea(''))
  parrafos.push(linea('Escrito por'), linea(texto(datos.autor)))
  if (texto(datos.numero_tratamiento) !== '') {
    parrafos.push(linea(''), linea(`Versión: ${texto(datos.numero_tratamiento)}`, 'Left'))
  }
  return `<TitlePage><Content>${parrafos.join('')}</Content></TitlePage>`
}

// Paragraph layout of each element, as Final Draft's own templates have it: left and right indents
// in inches from the page's left edge, blank points before, alignment and capitals.
const DISPOSICION = [
  ['Scene Heading', 1.5, 7.5, 24, 'Left', true],
  ['Action', 1.5, 7.5, 12, 'Left', false],
  ['Character', 3.5, 7.25, 12, 'Left', true],
  ['Parenthetical', 3.0, 5.5, 0, 'Left', false],
  ['Dialogue', 2.5, 6.0, 0, 'Left', false],
  ['Transition', 5.5, 7.1, 12, 'Right', true],
  ['Shot', 1.5, 7.5, 24, 'Left', true],
]

const AJUSTES = DISPOSICION.map(
  ([tipo, izquierda, derecha, antes, alineacion, mayusculas]) =>
    `<ElementSettings Type="${tipo}">` +
    `<FontSpec Font="Courier Final Draft" Size="12"${mayusculas ? ' Style="AllCaps"' : ''}/>` +
    `<ParagraphSpec Alignment="${alineacion}" FirstIndent="0.00" LeftIndent="${izquierda.toFixed(2)}" ` +
    `RightIndent="${derecha.toFixed(2)}" SpaceBefore="${antes}" Spacing="1"/></ElementSettings>`,
).join('')

export function exportarFdx(elementos, datos) {
  let contenido = ''
  for (let i = 0; i < elementos.length; ) {
    const e = elementos[i]
    const grupo = e.grupoDialogoDual
    if (grupo !== undefined && e.tipo === 'character') {
      // The whole run of lines of one dual-dialogue group goes inside one DualDialogue block.
      let fin = i
      while (fin < elementos.length && elementos[fin].grupoDialogoDual === grupo) fin++
      const bloque = elementos.slice(i, fin).map((d) => parrafo(d, false)).join('')
      const salto = e.saltoPaginaForzado === true ? ' StartsNewPage="Yes"' : ''
      contenido += `<Paragraph${salto}><DualDialogue>${bloque}</DualDialogue></Paragraph>`
      i = fin
      continue
    }
    contenido += parrafo(e, e.saltoPaginaForzado === true)
    i++
  }
  return (
    '<?xml version="1.0" encoding="UTF-8" standalone="no" ?>\n' +
    '<FinalDraft DocumentType="Script" Template="No" Version="5">' +
    `<Content>${contenido}</Content>${portada(datos)}${AJUSTES}</FinalDraft>\n`
  )
}
