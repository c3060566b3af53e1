// The characters report: one HTML document the service turns into a PDF, a section per chosen
// character holding the parts the writer asked for. Every text that comes from the script is
// escaped, so a name or a line never reaches the renderer as markup.
import { actosDe } from './comparacion.js'
import { esObjeto, leerJson } from './json.js'
import { configuracionPersonajes, personajes } from './personajes.js'

const ETIQUETAS = {
  quiere: 'Lo que quiere',
  necesita: 'Lo que necesita',
  herida: 'Su herida',
  defecto: 'Su defecto',
  habla: 'Cómo habla',
  bio: 'Biografía',
}

export function escapar(texto) {
  return String(texto)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;')
}

function escenas(n) {
  return n === 1 ? '1 escena' : `${n} escenas`
}

// The presence strip as the sheet draws it: a cell per scene as wide as its share, tall where
// the character is present.
function franja(segmentos, actos) {
  const alto = 30
  const bandas = actos.map(
    (a, i) =>
      `<rect x="${a.desde}" y="0" width="${a.hasta - a.desde}" height="${alto}" fill="#000" fill-opacity="${i % 2 === 0 ? 0.025 : 0.06}"/>`,
  )
  let x = 0
  const barras = segmentos.map((s) => {
    const ancho = typeof s.ancho === 'number' ? s.ancho : 0
    const barra = s.aparece ? alto - 4 : 4
    const rect = `<rect x="${x.toFixed(3)}" y="${alto - 2 - barra}" width="${ancho.toFixed(3)}" height="${barra}" fill="${s.aparece ? '#f59e0b' : '#d4d4d4'}"/>`
    x += ancho
    return rect
  })
  return `<svg class="franja" viewBox="0 0 100 ${alto}" preserveAspectRatio="none" width="100%" height="${alto}">${bandas.join('')}${barras.join('')}</svg>`
}

function datos(p, actos) {
  const presencia = p.presencia
  const minutos = presencia.minutos <= 0 && presencia.escenas !== 0 ? '&lt; 1 min' : `${presencia.minutos} min`
  const entra = presencia.entra === undefined ? '—' : `Esc. ${escapar(presencia.entra)} · ${escapar(presencia.sale ?? presencia.entra)}`
  const celdas = [
    ['En pantalla', minutos],
    ['Del diálogo', `${p.porcentaje}%`],
    ['Escenas', `${presencia.escenas} de ${presencia.total}`],
    ['Entra · sale', entra],
  ]
  return (
    `<div class="presencia">${franja(presencia.segmentos, actos)}</div>` +
    `<table class="datos"><tr>${celdas.map(([t, v]) => `<td><small>${t}</small><br><b>${v}</b></td>`).join('')}</tr></table>`
  )
}

function quienEs(p, campos) {
  const filas = campos
    .filter((c) => c.visible)
    .map((c) => {
      const valor = p.campos[c.id]
      if (typeof valor !== 'string' || valor.trim() === '') return ''
      const etiqueta = c.propio ? c.etiqueta : (ETIQUETAS[c.id] ?? c.id)
      return `<h3>${escapar(etiqueta)}</h3><p>${escapar(valor)}</p>`
    })
    .join('')
  return filas === '' ? '' : `<h2>Quién es</h2>${filas}`
}

function arco(p) {
  if (p.arco.length === 0) return ''
  const momentos = p.arco
    .map((m) => `<li><b>${m.huerfano ? 'Escena borrada' : `Esc. ${escapar(m.numero)}`}</b> ${escapar(m.texto)}</li>`)
    .join('')
  return `<h2>Arco</h2><ul>${momentos}</ul>`
}

function relaciones(p) {
  if (p.relaciones.length === 0) return ''
  const filas = p.relaciones
    .map((r) => {
      const juntos = r.juntos >= 1 ? ` <small>${escenas(r.juntos)} juntos</small>` : ''
      return `<li><b>${escapar(r.con)}</b>: ${escapar(r.texto)}${juntos}</li>`
    })
    .join('')
  return `<h2>Relaciones</h2><ul>${filas}</ul>`
}

function voz(p) {
  if (p.voz.length === 0) return ''
  const lineas = p.voz.map((l) => `<li><b>Esc. ${escapar(l.numero)}</b> ${escapar(l.texto)}</li>`).join('')
  return `<h2>Su voz</h2><ul>${lineas}</ul>`
}

function foto(p) {
  if (typeof p.fotoUrl !== 'string' || !/^https:\/\//i.test(p.fotoUrl)) return ''
  return `<img class="foto" src="${escapar(p.fotoUrl)}" alt="">`
}

export function personajesPdf(elementos, catalogo, textoFilas, textoConfiguracion, textoNombres, textoIncluir, textoCarril, soloLosQueAparecen) {
  const todos = personajes(elementos, catalogo, textoFilas, soloLosQueAparecen)
  const nombres = leerJson(textoNombres, 'La lista de nombres')
  if (!Array.isArray(nombres)) throw new Error('La lista de nombres no es una lista')
  const incluirLeido = leerJson(textoIncluir, 'Las opciones del informe')
  const incluir = esObjeto(incluirLeido) ? incluirLeido : {}
  const { campos } = configuracionPersonajes(textoConfiguracion ?? 'null')
  const actos = actosDe(textoCarril)

  const porNombre = new Map(todos.map((p) => [p.nombre, p]))
  const secciones = []
  for (const nombre of nombres) {
    const p = typeof nombre === 'string' ? porNombre.get(nombre) : undefined
    if (!p) continue
    const partes = []
    if (incluir.foto === true) partes.push(foto(p))
    partes.push(`<h1>${escapar(p.nombre)}</h1>`)
    if (p.actor !== '') partes.push(`<p class="actor">${escapar(p.actor)}</p>`)
    if (incluir.datos === true) partes.push(datos(p, actos))
    if (incluir.quien === true) partes.push(quienEs(p, campos))
    if (incluir.arco === true) partes.push(arco(p))
    if (incluir.relaciones === true) partes.push(relaciones(p))
    if (incluir.voz === true) partes.push(voz(p))
    const salto = incluir.pagina === true && secciones.length > 0 ? ' style="page-break-before: always"' : ''
    secciones.push(`<section class="personaje"${salto}>${partes.join('')}</section>`)
  }
  return (
    '<!DOCTYPE html><html lang="es"><head><meta charset="utf-8"><title>Personajes</title>' +
    '<style>body{font-family:Helvetica,Arial,sans-serif;font-size:11pt}' +
    'h1{font-size:20pt;margin:0}h2{font-size:13pt;margin-top:14pt}h3{font-size:10pt;color:#555}' +
    '.foto{float:right;width:96px;height:96px;border-radius:48px;object-fit:cover}' +
    '.datos{width:100%}.datos td{width:25%}.franja{display:block}</style></head><body>' +
    secciones.join('') +
    '</body></html>'
  )
}
