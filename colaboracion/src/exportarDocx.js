// The Word writer: a WordprocessingML package (a zip) in screenplay layout, one paragraph style
// per element type, US Letter with the usual margins, Courier New 12.
import { aBase64 } from './base64.js'
import { tramosDeLinea } from './html.js'
import { escaparAtributoXml, escaparTextoXml } from './xml.js'

// fflate builds its Huffman tables as it loads, which in a cold engine costs more than the rest
// of the core's start together; the bundler's `require` runs that only at the first Word export.
function fflate() {
  return require('fflate')
}

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
const CABECERA = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

// Indents in twentieths of a point from the left margin (1.5 in from the page's edge).
const ESTILOS = {
  scene_heading: {
    id: 'Escena',
    nombre: 'Encabezado de escena',
    antes: 240,
    mayusculas: true,
    siguiente: true,
  },
  action: { id: 'Accion', nombre: 'Acción', antes: 240 },
  general: { id: 'General', nombre: 'General', antes: 240 },
  character: {
    id: 'Personaje',
    nombre: 'Personaje',
    antes: 240,
    izquierda: 3168,
    mayusculas: true,
    siguiente: true,
  },
  parenthetical: { id: 'Parentesis', nombre: 'Acotación', izquierda: 2304, derecha: 2880, siguiente: true },
  dialogue: { id: 'Dialogo', nombre: 'Diálogo', izquierda: 1440, derecha: 2160 },
  transition: { id: 'Transicion', nombre: 'Transición', antes: 240, mayusculas: true, alineacion: 'right' },
  shot: { id: 'Plano', nombre: 'Plano', antes: 240, mayusculas: true, siguiente: true },
  act: { id: 'Acto', nombre: 'Acto', antes: 240, mayusculas: true, alineacion: 'center', negrita: true },
}

function estiloXml(e) {
  let ppr = '<w:pPr>'
  if (e.siguiente) ppr += '<w:keepNext/>'
  ppr += `<w:spacing w:before="${e.antes ?? 0}" w:after="0" w:line="240" w:lineRule="auto"/>`
  ppr += `<w:ind w:left="${e.izquierda ?? 0}" w:right="${e.derecha ?? 0}"/>`
  if (e.alineacion) ppr += `<w:jc w:val="${e.alineacion}"/>`
  ppr += '</w:pPr>'
  let rpr = '<w:rPr>'
  if (e.negrita) rpr += '<w:b/>'
  if (e.mayusculas) rpr += '<w:caps/>'
  rpr += '</w:rPr>'
  return (
    `<w:style w:type="paragraph" w:customStyle="1" w:styleId="${e.id}">` +
    `<w:name w:val="${escaparAtributoXml(e.nombre)}"/><w:basedOn w:val="Normal"/><w:qFormat/>` +
    `${ppr}${rpr}</w:style>`
  )
}

function estilos() {
  const normal =
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/>' +
    '<w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:style>'
  return (
    `${CABECERA}<w:styles xmlns:w="${W}"><w:docDefaults><w:rPrDefault><w:rPr>` +
    '<w:rFonts w:ascii="Courier New" w:hAnsi="Courier New" w:eastAsia="Courier New" w:cs="Courier New"/>' +
    '<w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="es-ES"/></w:rPr></w:rPrDefault>' +
    '<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>' +
    `</w:docDefaults>${normal}${Object.values(ESTILOS).map(estiloXml).join('')}</w:styles>`
  )
}

function run(texto, formato = {}) {
  let rpr = ''
  const peso = formato['font-weight']
  if (peso === 'bold' || Number(peso) >= 600) rpr += '<w:b/>'
  if (formato['font-style'] === 'italic') rpr += '<w:i/>'
  const decoracion = formato['text-decoration'] ?? ''
  if (decoracion.includes('underline')) rpr += '<w:u w:val="single"/>'
  if (decoracion.includes('line-through')) rpr += '<w:strike/>'
  const partes = texto.split('\n').map((t) => `<w:t xml:space="preserve">${escaparTextoXml(t)}</w:t>`)
  return `<w:r>${rpr ? `<w:rPr>${rpr}</w:rPr>` : ''}${partes.join('<w:br/>')}</w:r>`
}

function runs(e) {
  const texto = typeof e.texto === 'string' ? e.texto : ''
  const tramos = tramosDeLinea(e.html)
  if (tramos === null || tramos.map((t) => t.texto).join('') !== texto) return run(texto)
  return tramos.map((t) => run(t.texto, t.formato)).join('')
}

function parrafo(e) {
  const estilo = ESTILOS[e.tipo] ?? ESTILOS.action
  let ppr = `<w:pStyle w:val="${estilo.id}"/>`
  if (e.saltoPaginaForzado === true) ppr += '<w:pageBreakBefore/>'
  let numero = ''
  const n = e.numero_escena
  if (e.tipo === 'scene_heading' && ((typeof n === 'string' && n !== '') || typeof n === 'number')) {
    // The number hangs in the left margin, a tab away from the heading.
    ppr += '<w:ind w:left="0" w:hanging="720"/>'
    numero = `${run(String(n))}<w:r><w:tab/></w:r>`
  }
  return `<w:p><w:pPr>${ppr}</w:pPr>${numero}${runs(e)}</w:p>`
}

function portada(datos) {
  const texto = (v) => (typeof v === 'string' ? v : '')
  const centrado = (contenido, antes = 0) =>
    `<w:p><w:pPr><w:spacing w:before="${antes}"/><w:jc w:val="center"/></w:pPr>${contenido}</w:p>`
  let xml = centrado(run(texto(datos.titulo).toUpperCase(), { 'font-weight': 'bold' }), 3744)
  xml += centrado(run('Escrito por'), 480)
  xml += centrado(run(texto(datos.autor)), 240)
  if (texto(datos.numero_tratamiento) !== '') {
    const version = run(`Versión: ${texto(datos.numero_tratamiento)}`)
    xml += `<w:p><w:pPr><w:spacing w:before="5040"/></w:pPr>${version}</w:p>`
  }
  return `${xml}<w:p><w:r><w:br w:type="page"/></w:r></w:p>`
}

function documento(elementos, datos) {
  const seccion =
    '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>' +
    '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="2160" w:header="720" ' +
    'w:footer="720" w:gutter="0"/></w:sectPr>'
  return (
    `${CABECERA}<w:document xmlns:w="${W}" xmlns:r="${R}"><w:body>` +
    `${portada(datos)}${elementos.map(parrafo).join('')}${seccion}</w:body></w:document>`
  )
}

const PAQUETE = 'http://schemas.openxmlformats.org/package/2006'
const OFFICE = 'application/vnd.openxmlformats-officedocument.wordprocessingml'
const RELACION = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'

const TIPOS_CONTENIDO =
  `${CABECERA}<Types xmlns="${PAQUETE}/content-types">` +
  '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
  '<Default Extension="xml" ContentType="application/xml"/>' +
  `<Override PartName="/word/document.xml" ContentType="${OFFICE}.document.main+xml"/>` +
  `<Override PartName="/word/styles.xml" ContentType="${OFFICE}.styles+xml"/>` +
  '</Types>'

function relaciones(tipo, destino) {
  return (
    `${CABECERA}<Relationships xmlns="${PAQUETE}/relationships">` +
    `<Relationship Id="rId1" Type="${RELACION}/${tipo}" Target="${destino}"/></Relationships>`
  )
}

export function exportarDocx(elementos, datos) {
  const { strToU8, zipSync } = fflate()
  const archivos = {
    '[Content_Types].xml': strToU8(TIPOS_CONTENIDO),
    '_rels/.rels': strToU8(relaciones('officeDocument', 'word/document.xml')),
    'word/_rels/document.xml.rels': strToU8(relaciones('styles', 'styles.xml')),
    'word/document.xml': strToU8(documento(elementos, datos)),
    'word/styles.xml': strToU8(estilos()),
  }
  // A fixed date keeps the same script giving the same bytes.
  return aBase64(zipSync(archivos, { level: 6, mtime: new Date(2000, 0, 1) }))
}
