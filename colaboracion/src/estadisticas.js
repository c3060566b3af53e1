// The script statistics: words by kind of line, scene figures by heading codes, sets, who speaks
// how much and with whom, and a few findings, from the document's lines and the editor's scene
// rows (the rows carry what only the layout knows: pages and lengths).
import { palabras } from './escritura.js'
import { listaDeObjetos } from './json.js'
import * as reparto from './personajes.js'

export const CODIGOS_INT_EXT = ['INT', 'EXT', 'OTRO']
export const CODIGOS_MOMENTO = ['DIA', 'TARDE', 'NOCHE', 'AMANECER', 'ANOCHECER', 'OTRO']

// Time-of-day words, accents folded, as the heading writes them in either language.
const MOMENTOS = new Map([
  ['DIA', 'DIA'],
  ['DAY', 'DIA'],
  ['TARDE', 'TARDE'],
  ['NOCHE', 'NOCHE'],
  ['NIGHT', 'NOCHE'],
  ['AMANECER', 'AMANECER'],
  ['DAWN', 'AMANECER'],
  ['ANOCHECER', 'ANOCHECER'],
  ['ATARDECER', 'TARDE'],
  ['DUSK', 'ANOCHECER'],
])

// Findings need a script with some body: below this many scenes every share is noise.
const ESCENAS_PARA_HALLAZGOS = 3
// A speaker who says this share of all dialogue words or more carries the script.
const PARTE_PROTAGONISTA = 0.4
// Half the scenes or more at night.
const PARTE_NOCHE = 0.5
// A scene of three pages (24 eighths) or more.
const OCTAVOS_ESCENA_LARGA = 24

function entero(valor) {
  return typeof valor === 'number' && Number.isFinite(valor) ? Math.max(0, Math.trunc(valor)) : 0
}

function texto(valor) {
  return typeof valor === 'string' ? valor : ''
}

function plegar(t) {
  return t.normalize('NFD').replace(/\p{M}/gu, '').trim().toUpperCase()
}

// "INT." and "EXT" give their code; a mixed prefix ("INT./EXT.", "I/E") and anything else is
// neither.
export function codigoIntExt(prefijo) {
  const p = plegar(texto(prefijo)).replace(/[.\s]+$/, '')
  if (p.includes('/')) return 'OTRO'
  if (p.startsWith('INT')) return 'INT'
  if (p.startsWith('EXT')) return 'EXT'
  return 'OTRO'
}

export function codigoMomento(tiempo) {
  return MOMENTOS.get(plegar(texto(tiempo)).replace(/\.+$/, '')) ?? 'OTRO'
}

function octavosTexto(n) {
  const p = Math.trunc(n / 8)
  const r = n % 8
  if (p === 0) return `${r}/8`
  if (r === 0) return `${p}`
  return `${p} ${r}/8`
}

function capitalizar(nombre) {
  return nombre
    .toLowerCase()
    .split(' ')
    .map((p) => (p === '' ? p : p[0].toUpperCase() + p.slice(1)))
    .join(' ')
}

// Each row owns the lines after its heading up to the next heading of any scene.
function lineasPorFila(elementos, filas) {
  const inicio = new Map()
  elementos.forEach((e, i) => {
    if (e.tipo === 'scene_heading' && !inicio.has(e.id)) inicio.set(e.id, i)
  })
  return filas.map((f) => {
    const desde = inicio.get(f.id)
    if (desde === undefined) return []
    const propias = []
    for (let i = desde + 1; i < elementos.length && elementos[i].tipo !== 'scene_heading'; i++) {
      propias.push(elementos[i])
    }
    return propias
  })
}

function contarPalabras(elementos) {
  let accion = 0
  let dialogo = 0
  let total = 0
  for (const e of elementos) {
    const n = palabras(texto(e.texto)).length
    total += n
    if (e.tipo === 'dialogue') dialogo += n
    else if (e.tipo === 'action' || e.tipo === 'general') accion += n
  }
  return { accion, dialogo, total }
}

function registroFila(f) {
  return {
    id: texto(f.id),
    numero: texto(f.numero),
    locacion: texto(f.locacion),
    intExt: codigoIntExt(f.prefijo),
    momento: codigoMomento(f.tiempo),
    octavos: entero(f.octavos),
    pagina: entero(f.pagina),
  }
}

function figurasEscenas(filas, lineas) {
  const registros = filas.map(registroFila)
  const porIntExt = Object.fromEntries(CODIGOS_INT_EXT.map((c) => [c, 0]))
  const porMomento = Object.fromEntries(CODIGOS_MOMENTO.map((c) => [c, 0]))
  let conDialogo = 0
  let totalOctavos = 0
  let masLarga = null
  let masCorta = null
  registros.forEach((r, i) => {
    porIntExt[r.intExt] += 1
    porMomento[r.momento] += 1
    totalOctavos += r.octavos
    if (lineas[i].some((e) => e.tipo === 'dialogue' && palabras(texto(e.texto)).length > 0)) conDialogo++
    if (masLarga === null || r.octavos > masLarga.octavos) masLarga = r
    if (masCorta === null || r.octavos < masCorta.octavos) masCorta = r
  })
  const escenas = {
    totalEscenas: registros.length,
    conDialogo,
    sinDialogo: registros.length - conDialogo,
    totalOctavos,
    promedioOctavos: registros.length > 0 ? totalOctavos / registros.length : 0,
    porIntExt,
    porMomento,
    filas: registros,
  }
  if (masLarga) escenas.masLarga = { ...masLarga }
  if (masCorta) escenas.masCorta = { ...masCorta }
  return escenas
}

function figurasSets(registros) {
  const cuenta = new Map()
  for (const r of registros) {
    if (r.locacion === '') continue
    cuenta.set(r.locacion, (cuenta.get(r.locacion) ?? 0) + 1)
  }
  // Map keeps first use; a stable sort keeps it among equal counts.
  const sets = [...cuenta].map(([nombre, apariciones]) => ({ nombre, apariciones }))
  sets.sort((a, b) => b.apariciones - a.apariciones)
  const top3 = sets.slice(0, 3).reduce((s, x) => s + x.apariciones, 0)
  return {
    sets,
    usadosUnaVez: sets.filter((s) => s.apariciones === 1).length,
    concentracionTop3: registros.length > 0 ? top3 / registros.length : 0,
  }
}

function hallazgos(personajes, palabrasDialogo, escenas) {
  const lista = []
  if (escenas.totalEscenas < ESCENAS_PARA_HALLAZGOS) return lista
  const masHabla = personajes.reduce((m, p) => (m === null || p.palabras > m.palabras ? p : m), null)
  if (masHabla && palabrasDialogo > 0 && masHabla.palabras / palabrasDialogo >= PARTE_PROTAGONISTA) {
    const parte = Math.round((masHabla.palabras / palabrasDialogo) * 100)
    lista.push(`${capitalizar(masHabla.nombre)} dice el ${parte} % del diálogo del guion.`)
  }
  const noche = escenas.porMomento.NOCHE
  if (noche / escenas.totalEscenas >= PARTE_NOCHE) {
    lista.push(`${noche} de ${escenas.totalEscenas} escenas ocurren de noche.`)
  }
  const larga = escenas.masLarga
  if (larga && larga.octavos >= OCTAVOS_ESCENA_LARGA) {
    const donde = larga.locacion === '' ? '' : ` (${capitalizar(larga.locacion)})`
    lista.push(`La escena ${larga.numero}${donde} dura ${octavosTexto(larga.octavos)} páginas.`)
  }
  return lista
}

export function estadisticas(elementos, catalogo, textoFilas) {
  const filas = listaDeObjetos(textoFilas, 'La lista de escenas')
  const lineas = lineasPorFila(elementos, filas)
  const palabrasTotales = contarPalabras(elementos)
  const escenas = figurasEscenas(filas, lineas)

  // Who is in which scene, and in which order, is the character report's; only the word rule
  // differs, so dialogue words here add up with the script's dialogue words.
  const entradaDe = reparto.entradasDeReparto(catalogo)
  const personajes = reparto.personajes(elementos, catalogo, textoFilas, false).map((r) => {
    const genero = entradaDe(r.nombre)?.genero
    const registro = {
      nombre: r.nombre,
      palabras: r.voz.reduce((s, l) => s + palabras(l.texto).length, 0),
      escenas: r.escenasIds.length,
    }
    if (typeof genero === 'string' && genero !== '') registro.genero = genero
    return { registro, ids: new Set(r.escenasIds) }
  })

  const porEscena = {}
  for (const r of escenas.filas) {
    porEscena[r.id] = personajes.filter((p) => p.ids.has(r.id)).map((p) => p.registro.nombre)
  }
  const coocurrencia = []
  for (let i = 0; i < personajes.length; i++) {
    for (let j = i + 1; j < personajes.length; j++) {
      let juntos = 0
      for (const id of personajes[i].ids) if (personajes[j].ids.has(id)) juntos++
      if (juntos > 0) coocurrencia.push([personajes[i].registro.nombre, personajes[j].registro.nombre, juntos])
    }
  }
  const registros = personajes.map((p) => p.registro)
  return {
    personajes: registros,
    palabrasAccion: palabrasTotales.accion,
    palabrasDialogo: palabrasTotales.dialogo,
    totalPalabras: palabrasTotales.total,
    escenas,
    hallazgos: hallazgos(registros, palabrasTotales.dialogo, escenas),
    coocurrencia,
    sets: figurasSets(escenas.filas),
    porEscena,
  }
}

// ---- the statistics report, as one HTML document the service turns into a PDF

const SECCIONES_INFORME = {
  resumen: { titulo: 'Resumen', imagenes: ['accionDialogo', 'intExt', 'momento'] },
  personajes: { titulo: 'Personajes', imagenes: ['dialogoPersonaje'] },
  escenas: { titulo: 'Escenas', imagenes: [] },
  interacciones: { titulo: 'Interacciones', imagenes: [] },
  hallazgos: { titulo: 'Hallazgos', imagenes: [] },
}

const NOMBRES_INT_EXT = { INT: 'Interior', EXT: 'Exterior', OTRO: 'Sin especificar' }
const NOMBRES_MOMENTO = {
  DIA: 'Día',
  TARDE: 'Tarde',
  NOCHE: 'Noche',
  AMANECER: 'Amanecer',
  ANOCHECER: 'Anochecer',
  OTRO: 'Sin especificar',
}

function esc(valor) {
  return String(valor).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;')
}

function tabla(cabeceras, filas) {
  const cabeza = cabeceras.map((c) => `<th>${esc(c)}</th>`).join('')
  const cuerpo = filas.map((f) => `<tr>${f.map((c) => `<td>${esc(c)}</td>`).join('')}</tr>`).join('')
  return `<table><thead><tr>${cabeza}</tr></thead><tbody>${cuerpo}</tbody></table>`
}

function seccionInforme(nombre, datos) {
  const { escenas, personajes, sets, coocurrencia, hallazgos: lista } = datos
  switch (nombre) {
    case 'resumen':
      return tabla(
        ['Cifra', 'Valor'],
        [
          ['Personajes', personajes.length],
          ['Palabras', datos.totalPalabras],
          ['Palabras de acción', datos.palabrasAccion],
          ['Palabras de diálogo', datos.palabrasDialogo],
          ['Escenas', escenas.totalEscenas],
          ['Extensión total', `${octavosTexto(escenas.totalOctavos)} págs.`],
        ],
      )
    case 'personajes':
      return tabla(
        ['Personaje', 'Palabras', 'Escenas'],
        personajes.map((p) => [capitalizar(p.nombre), p.palabras, p.escenas]),
      )
    case 'escenas':
      return (
        tabla(
          ['#', 'Set', 'Int/Ext', 'Momento', 'Pág.', 'Extensión'],
          escenas.filas.map((f) => [
            f.numero,
            capitalizar(f.locacion),
            NOMBRES_INT_EXT[f.intExt],
            NOMBRES_MOMENTO[f.momento],
            f.pagina,
            octavosTexto(f.octavos),
          ]),
        ) +
        tabla(
          ['Set', 'Escenas'],
          sets.sets.map((s) => [capitalizar(s.nombre), s.apariciones]),
        )
      )
    case 'interacciones':
      return coocurrencia.length === 0
        ? '<p>Ningún par de personajes comparte escena.</p>'
        : tabla(
            ['Personaje', 'Personaje', 'Escenas juntos'],
            coocurrencia.map(([a, b, n]) => [capitalizar(a), capitalizar(b), n]),
          )
    case 'hallazgos':
      return lista.length === 0
        ? '<p>Todavía no hay suficiente contenido para generar hallazgos.</p>'
        : `<ul>${lista.map((h) => `<li>${esc(h)}</li>`).join('')}</ul>`
    default:
      return ''
  }
}

// Each known section name in the given order (unknown names skipped), each with the pictures the
// host drew for it; a picture only when given as a PNG data URL.
export function informe(elementos, catalogo, textoFilas, secciones, imagenes) {
  const datos = estadisticas(elementos, catalogo, textoFilas)
  const partes = []
  for (const nombre of secciones) {
    if (typeof nombre !== 'string' || !Object.prototype.hasOwnProperty.call(SECCIONES_INFORME, nombre)) continue
    const { titulo, imagenes: propias } = SECCIONES_INFORME[nombre]
    const figuras = propias
      .map((clave) => imagenes[clave])
      .filter((url) => typeof url === 'string' && url.startsWith('data:image/png;base64,'))
      .map((url) => `<img src="${esc(url)}" alt="">`)
      .join('')
    partes.push(`<section id="${nombre}"><h2>${esc(titulo)}</h2>${figuras}${seccionInforme(nombre, datos)}</section>`)
  }
  return (
    '<!DOCTYPE html><html lang="es"><head><meta charset="utf-8"><title>Estadísticas de guion</title></head>' +
    `<body><h1>Estadísticas de guion</h1>${partes.join('')}</body></html>`
  )
}
