// Reading the script aloud: which lines are read, cut into which sentences and said by whom, and
// a voice for every speaker. The reader only speaks what this plan holds, so every rule about
// omitted scenes, cues and options lives here.
import { esObjeto } from './json.js'
import { nombreDeCue } from './personajes.js'

export const NARRADOR = '__narrador__'

const OPCIONES_POR_OMISION = {
  encabezados: true,
  accion: true,
  acotaciones: false,
  transiciones: false,
  nombres: false,
}

// Which option lets a line of each type be read; dialogue needs none.
const OPCION_DEL_TIPO = {
  scene_heading: 'encabezados',
  act: 'encabezados',
  action: 'accion',
  general: 'accion',
  parenthetical: 'acotaciones',
  transition: 'transiciones',
}

function leerOpciones(texto) {
  let valor = null
  try {
    valor = typeof texto === 'string' ? JSON.parse(texto) : null
  } catch {
    valor = null
  }
  const opciones = { ...OPCIONES_POR_OMISION }
  if (!esObjeto(valor)) return opciones
  for (const clave of Object.keys(OPCIONES_POR_OMISION)) {
    if (typeof valor[clave] === 'boolean') opciones[clave] = valor[clave]
  }
  return opciones
}

// A speech engine says a sentence best as one utterance: the text is cut after ".", "!", "?" or
// "…" where blanks follow; a line separator inside a paragraph reads as a space.
export function frases(texto) {
  if (typeof texto !== 'string') return []
  const plano = texto.replace(/\u2028/g, ' ')
  const cortes = []
  let inicio = 0
  for (let i = 0; i < plano.length; i++) {
    if ('.!?…'.includes(plano[i]) && i + 1 < plano.length && /\s/.test(plano[i + 1])) {
      cortes.push(plano.slice(inicio, i + 1))
      inicio = i + 1
    }
  }
  cortes.push(plano.slice(inicio))
  return cortes.map((f) => f.trim()).filter((f) => f !== '')
}

export function lectura(elementos, textoOpciones, desde) {
  const opciones = leerOpciones(textoOpciones)
  const inicio = Math.max(
    0,
    typeof desde === 'string' && desde !== '' ? elementos.findIndex((e) => e.id === desde) : 0,
  )
  const segmentos = []
  const personajes = []
  const conVoz = new Set()
  let escenaId = null
  let omitida = false
  let cue = ''

  const anadir = (indice, id, hablante, texto) => {
    if (indice < inicio) return
    const lista = frases(texto)
    if (lista.length === 0) return
    const segmento = { id: typeof id === 'string' ? id : '', hablante, frases: lista }
    if (escenaId !== null) segmento.escenaId = escenaId
    segmentos.push(segmento)
  }

  elementos.forEach((e, indice) => {
    if (e.tipo === 'scene_heading') {
      escenaId = typeof e.id === 'string' ? e.id : ''
      omitida = e.omitida === true
      cue = ''
    }
    if (omitida) return
    if (e.tipo === 'character') {
      cue = nombreDeCue(e.texto)
      if (opciones.nombres && cue !== '') anadir(indice, e.id, NARRADOR, cue)
      return
    }
    if (e.tipo === 'dialogue') {
      const hablante = cue !== '' ? cue : NARRADOR
      if (cue !== '' && frases(e.texto).length > 0 && !conVoz.has(cue)) {
        conVoz.add(cue)
        personajes.push({ nombre: cue })
      }
      anadir(indice, e.id, hablante, e.texto)
      return
    }
    const opcion = OPCION_DEL_TIPO[e.tipo]
    // A parenthetical sits inside a speech; any other line ends it.
    if (e.tipo !== 'parenthetical') cue = ''
    if (opcion && opciones[opcion]) anadir(indice, e.id, NARRADOR, e.texto)
  })
  return { segmentos, narrador: NARRADOR, personajes }
}

function leerJsonO(texto, porOmision) {
  try {
    return typeof texto === 'string' ? JSON.parse(texto) : porOmision
  } catch {
    return porOmision
  }
}

function codigoIdioma(valor) {
  return typeof valor === 'string' ? valor.toLowerCase().replace(/_/g, '-') : ''
}

// The pitch of the n-th round through the voices: the first keeps the voice as it is, later ones
// step away from it on either side (0.9, 1.1, 0.85, 1.15, …) so that two speakers sharing a
// voice still sound apart.
function tonoDeVuelta(vuelta) {
  if (vuelta <= 0) return 1
  const paso = Math.ceil(vuelta / 2)
  const distancia = 0.05 + 0.05 * paso
  const tono = vuelta % 2 === 1 ? 1 - distancia : 1 + distancia
  return Math.round(tono * 100) / 100
}

export function vocesLectura(textoPersonajes, textoVoces, idioma, textoPrevias, soloLocales) {
  const personajes = leerJsonO(textoPersonajes, [])
  const nombres = []
  for (const p of Array.isArray(personajes) ? personajes : []) {
    if (esObjeto(p) && typeof p.nombre === 'string' && !nombres.includes(p.nombre)) {
      nombres.push(p.nombre)
    }
  }
  const listaVoces = leerJsonO(textoVoces, [])
  const voces = (Array.isArray(listaVoces) ? listaVoces : []).filter(
    (v) =>
      esObjeto(v) && typeof v.name === 'string' && (soloLocales !== true || v.localService !== false),
  )
  const previas = leerJsonO(textoPrevias, {})
  const ofrecidas = new Set(voces.map((v) => v.name))
  const prefijo = codigoIdioma(idioma).slice(0, 2)
  const delIdioma = voces.filter((v) => prefijo !== '' && codigoIdioma(v.lang).startsWith(prefijo))
  const candidatas = delIdioma.length > 0 ? delIdioma : voces

  const guardada = (clave) => {
    const registro = esObjeto(previas) ? previas[clave] : undefined
    return esObjeto(registro) && typeof registro.voz === 'string' && ofrecidas.has(registro.voz)
      ? registro
      : null
  }

  const resultado = {}
  const narradora =
    candidatas.find((v) => v.default === true) ?? (candidatas.length > 0 ? candidatas[0] : null)
  resultado[NARRADOR] =
    guardada(NARRADOR) ??
    (narradora ? { voz: narradora.name, tono: 1, velocidad: 1 } : { tono: 1, velocidad: 1 })

  const vozNarrador = resultado[NARRADOR].voz
  const nombresOtras = []
  for (const v of candidatas) {
    if (v.name !== vozNarrador && !nombresOtras.includes(v.name)) nombresOtras.push(v.name)
  }
  // With a single voice every character shares the narrator's, starting one round away from it.
  const turno = nombresOtras.length > 0 ? nombresOtras : vozNarrador ? [vozNarrador] : []
  const desplazamiento = nombresOtras.length > 0 ? 0 : 1
  let repartidos = 0
  for (const nombre of nombres) {
    if (nombre === NARRADOR) continue
    const previa = guardada(nombre)
    if (previa) {
      resultado[nombre] = previa
      continue
    }
    if (turno.length === 0) {
      resultado[nombre] = { tono: 1, velocidad: 1 }
      continue
    }
    const vuelta = Math.floor(repartidos / turno.length) + desplazamiento
    resultado[nombre] = {
      voz: turno[repartidos % turno.length],
      tono: tonoDeVuelta(vuelta),
      velocidad: 1,
    }
    repartidos++
  }
  return resultado
}
