// The consultant's work on a script: its findings written as notes, the notes of changed scenes
// marked for review, a season's findings as notes, its proposed actions and the versions of a
// rewrite put in place.
//
// Every function reads and checks everything it needs before it changes anything, and makes its
// whole change in one transaction: one step of the writer's own history, one update ("" when
// nothing changed). `nuevoId` is the core's id generator, handed in by `nucleo.js`.
import * as acciones from './accionesCorvalis.js'
import {
  Escenas, NotasNuevas, comoTexto, conNotas, escribirEnSuSitio, escribirTramo, lineaNueva,
  notaNueva, notasDe, parrafos, propuestas, rechazo, rellenar, resultado, texto,
} from './corvalisComun.js'
import { escribirHtml, fusionar, tramosDeLinea } from './html.js'
import { esObjeto, leerJson } from './json.js'

// ---- notes of a diagnosis

function comoObjeto(textoJson, que) {
  const valor = leerJson(textoJson, que)
  if (!esObjeto(valor)) throw new Error(`${que} no es un objeto`)
  return valor
}

function hallazgosDe(valor, que) {
  if (valor === undefined) return []
  if (!Array.isArray(valor)) throw new Error(`${que} no son una lista`)
  return valor.filter(esObjeto)
}

function tipoYSeveridad(hallazgo) {
  return {
    tipo: texto(hallazgo.tipo) || 'escena',
    severidad: texto(hallazgo.severidad) || 'media',
  }
}

function esDeTemporada(corvalis) {
  return corvalis.temporadaId !== undefined
}

export function notasDiagnostico(abierto, textoDiagnostico, plantillaPregunta, nuevoId) {
  const diagnostico = comoObjeto(textoDiagnostico, 'El diagnóstico')
  if (!esObjeto(diagnostico.resultado)) throw new Error('El resultado del diagnóstico no es un objeto')
  const hallazgos = hallazgosDe(diagnostico.resultado.hallazgos, 'Los hallazgos')
  const plantilla = texto(plantillaPregunta)
  const diagnosticoId = Number.isInteger(diagnostico.id) ? diagnostico.id : null

  const elementos = abierto.elementos()
  // The findings this diagnosis already left as notes: the flow runs again when the service did
  // not hear that the notes were made.
  const hechos = new Set()
  for (const registro of elementos) {
    for (const nota of notasDe(registro)) {
      const cv = esObjeto(nota) ? nota.corvalis : null
      if (esObjeto(cv) && !esDeTemporada(cv) && cv.diagnosticoId === diagnosticoId) {
        hechos.add(texto(cv.hallazgoId))
      }
    }
  }

  const escenas = new Escenas(elementos)
  const nuevas = new NotasNuevas()
  for (const hallazgo of hallazgos) {
    const id = texto(hallazgo.id)
    if (id === '' || hechos.has(id)) continue
    const escena = escenas.primera(hallazgo.escenas)
    if (!escena) continue
    hechos.add(id)
    const pregunta = texto(hallazgo.pregunta)
    const contenido = parrafos(
      texto(hallazgo.titulo),
      texto(hallazgo.explicacion),
      pregunta === '' ? '' : rellenar(plantilla, ':pregunta', pregunta),
    )
    const corvalis = {
      diagnosticoId,
      hallazgoId: id,
      ...tipoYSeveridad(hallazgo),
      estado: 'vigente',
    }
    nuevas.agregar(escena, notaNueva(nuevoId, escena.registro, contenido, corvalis))
  }
  const actualizacion = escribirEnSuSitio(abierto, nuevas.en(elementos))
  return { actualizacion, notas: nuevas.cuantas }
}

export function notasPorRevisar(abierto, textoCambiadas) {
  const cambiadas = leerJson(textoCambiadas, 'La lista de escenas cambiadas')
  if (!Array.isArray(cambiadas) || !cambiadas.every((id) => typeof id === 'string')) {
    throw new Error('La lista de escenas cambiadas no es una lista de textos')
  }
  const ids = new Set(cambiadas)
  const cambios = new Map()
  let cuantas = 0
  abierto.elementos().forEach((registro, indice) => {
    if (registro.tipo !== 'scene_heading' || !ids.has(registro.id)) return
    let tocada = false
    const notas = notasDe(registro).map((nota) => {
      const cv = esObjeto(nota) ? nota.corvalis : null
      if (!esObjeto(cv) || (cv.estado !== undefined && cv.estado !== 'vigente')) return nota
      tocada = true
      cuantas++
      return { ...nota, corvalis: { ...cv, estado: 'porRevisar' } }
    })
    if (tocada) cambios.set(indice, conNotas(registro, notas))
  })
  return { actualizacion: escribirEnSuSitio(abierto, cambios), notas: cuantas }
}

// ---- notes of a season

export function notasTemporada(
  abierto,
  textoTemporada,
  textoAgregar,
  archivar,
  prefijo,
  plantillaPregunta,
  nuevoId,
) {
  const temporada = comoObjeto(textoTemporada, 'La temporada')
  const hallazgos = hallazgosDe(temporada.hallazgos, 'Los hallazgos de la temporada')
  const agregar = leerJson(textoAgregar, 'La lista de hallazgos por agregar')
  const esClave = (c) => typeof c === 'string' || (typeof c === 'number' && Number.isFinite(c))
  if (!Array.isArray(agregar) || !agregar.every(esClave)) {
    throw new Error('La lista de hallazgos por agregar no es una lista de claves')
  }
  const temporadaId = Number.isInteger(temporada.id) && temporada.id > 0 ? temporada.id : 1
  const titulo = texto(prefijo)
  const plantilla = texto(plantillaPregunta)

  const elementos = abierto.elementos()
  const escenas = new Escenas(elementos)
  // The season's findings by key (the first of each), with the scene each one can go to.
  const porClave = new Map()
  for (const hallazgo of hallazgos) {
    const clave = comoTexto(hallazgo.id)
    if (clave === '' || porClave.has(clave)) continue
    porClave.set(clave, { hallazgo, escena: escenas.primera(hallazgo.escenas) })
  }

  // The notes of this season already in the script, and the state each one should have now.
  const yaNotas = new Set()
  const cambios = new Map()
  elementos.forEach((registro, indice) => {
    let tocada = false
    const notas = notasDe(registro).map((nota) => {
      const cv = esObjeto(nota) ? nota.corvalis : null
      if (!esObjeto(cv) || cv.temporadaId !== temporadaId || typeof cv.hallazgoId !== 'string') {
        return nota
      }
      const sigue = porClave.has(cv.hallazgoId)
      if (sigue) yaNotas.add(cv.hallazgoId)
      if (!archivar) return nota
      // A finding that left the season archives its note; one that came back brings it back.
      const archivada = cv.estado === 'archivada'
      if (sigue === !archivada) return nota
      tocada = true
      return { ...nota, corvalis: { ...cv, estado: sigue ? 'vigente' : 'archivada' } }
    })
    if (tocada) cambios.set(indice, conNotas(registro, notas))
  })

  const nuevas = new NotasNuevas()
  for (const clave of new Set(agregar.map(comoTexto))) {
    const encontrado = porClave.get(clave)
    if (!encontrado || !encontrado.escena || yaNotas.has(clave)) continue
    const { hallazgo, escena } = encontrado
    const pregunta = texto(hallazgo.pregunta)
    const contenido = parrafos(
      rellenar(titulo, ':titulo', texto(hallazgo.titulo)),
      texto(hallazgo.explicacion),
      pregunta === '' ? '' : rellenar(plantilla, ':pregunta', pregunta),
    )
    const corvalis = {
      diagnosticoId: null,
      hallazgoId: clave,
      ...tipoYSeveridad(hallazgo),
      estado: 'vigente',
      temporadaId,
    }
    nuevas.agregar(escena, notaNueva(nuevoId, escena.registro, contenido, corvalis))
    yaNotas.add(clave)
  }

  const actualizacion = escribirEnSuSitio(abierto, nuevas.en(elementos, cambios))
  const claves = Array.from(porClave.keys())
  return {
    cambia: actualizacion !== '',
    actualizacion,
    yaNotas: claves.filter((c) => yaNotas.has(c)),
    conEscena: claves.filter((c) => porClave.get(c).escena !== null),
  }
}

// ---- actions

// Actions done outside the document: the consultant changes the settings or the service.
const FUERA_DEL_DOCUMENTO = new Set(['estructura', 'estructura_nueva', 'titulo'])

const ACCIONES = {
  renombrar: acciones.renombrar,
  escena_nueva: acciones.escenaNueva,
  escenas: acciones.escenasNuevas,
  reescribir: acciones.reescribir,
  notas: acciones.notasEnEscenas,
  reparto: acciones.reparto,
  dialogos: acciones.dialogos,
}

// `configuracion`, the script's settings, is given for kinds that depend on them; none of the
// kinds here does.
export function accionCorvalis(abierto, textoAccion, textoConfiguracion, nuevoId) {
  const accion = leerJson(textoAccion, 'La acción')
  if (!esObjeto(accion)) return rechazo()
  const tipo = texto(accion.tipo)
  if (FUERA_DEL_DOCUMENTO.has(tipo)) return resultado(true, 'efecto')
  if (!Object.prototype.hasOwnProperty.call(ACCIONES, tipo)) return rechazo()
  return ACCIONES[tipo](abierto, accion, nuevoId)
}

// ---- rewrite versions

// The index where the passage stands in the script as `original` says (the same ids one after
// the other, with the same texts), or -1.
function dondeEsta(elementos, original) {
  const inicio = elementos.findIndex((r) => r.id === original[0].id)
  if (inicio < 0 || inicio + original.length > elementos.length) return -1
  for (let k = 0; k < original.length; k++) {
    const registro = elementos[inicio + k]
    if (registro.id !== original[k].id || texto(registro.texto) !== texto(original[k].texto)) return -1
  }
  return inicio
}

function esCuenta(n) {
  return Number.isInteger(n) && n >= 0
}

// The runs covering [desde, hasta) of their text, cut to it.
function cortar(tramos, desde, hasta) {
  const partes = []
  let inicio = 0
  for (const tramo of tramos) {
    const fin = inicio + tramo.texto.length
    const a = Math.max(inicio, desde)
    const b = Math.min(fin, hasta)
    if (a < b) partes.push({ texto: tramo.texto.slice(a - inicio, b - inicio), formato: tramo.formato })
    inicio = fin
  }
  return partes
}

// The line with [desde, hasta) of its text replaced. Its runs keep their styles; the new text
// takes the style of the character before it (of the first one at the start).
function conTrozo(registro, desde, hasta, nuevo) {
  const anterior = texto(registro.texto)
  const copia = { ...registro, texto: anterior.slice(0, desde) + nuevo + anterior.slice(hasta) }
  delete copia.html
  const tramos = tramosDeLinea(registro.html)
  if (tramos === null || tramos.map((t) => t.texto).join('') !== anterior) return copia
  const junto = cortar(tramos, Math.max(0, desde - 1), Math.max(1, desde))
  const partes = fusionar([
    ...cortar(tramos, 0, desde),
    { texto: nuevo, formato: junto.length > 0 ? junto[0].formato : {} },
    ...cortar(tramos, hasta, anterior.length),
  ])
  if (partes.some((t) => Object.keys(t.formato).length > 0)) copia.html = escribirHtml(partes, true)
  return copia
}

export function reemplazarConVersion(abierto, textoReescritura, indice, nuevoId) {
  const reescritura = leerJson(textoReescritura, 'La reescritura')
  if (!esObjeto(reescritura)) return rechazo()
  const versiones = Array.isArray(reescritura.versiones) ? reescritura.versiones : []
  if (!Number.isInteger(indice) || indice < 0 || indice >= versiones.length) {
    return resultado(false, 'versionYaNo')
  }
  const version = propuestas(versiones[indice])
  const original = propuestas(reescritura.original)
  if (version === null || version.length === 0 || original === null || original.length === 0) {
    return rechazo()
  }
  if (!original.every((l) => typeof l.id === 'string')) return rechazo()

  const elementos = abierto.elementos()
  const inicio = dondeEsta(elementos, original)
  if (inicio < 0) return resultado(false, 'pasajeCambio')
  const datos = { numero: indice + 1 }

  if (esObjeto(reescritura.parcial)) {
    const { desde, hasta } = reescritura.parcial
    const largo = texto(elementos[inicio].texto).length
    if (original.length !== 1 || !esCuenta(desde) || !esCuenta(hasta) || desde > hasta || hasta > largo) {
      return rechazo()
    }
    const nuevo = version.map((l) => texto(l.texto)).join(' ')
    const registro = conTrozo(elementos[inicio], desde, hasta, nuevo)
    // Only the replaced stretch changes: a writer typing elsewhere in the line keeps their text.
    const zonas = new Map([[registro.id, [{ desde, hasta: desde + nuevo.length, quitados: hasta - desde }]]])
    const actualizacion = escribirEnSuSitio(abierto, new Map([[inicio, registro]]), { zonas })
    return resultado(true, 'reemplazado', datos, actualizacion, registro.id)
  }

  const lineas = version.map((l) => lineaNueva(nuevoId, l))
  // The notes of the lines that go stay with the passage, on its first new line.
  const notas = elementos.slice(inicio, inicio + original.length).flatMap(notasDe)
  if (notas.length > 0) lineas[0].notas = notas
  const actualizacion = escribirTramo(abierto, inicio, inicio + original.length, lineas)
  return resultado(true, 'reemplazado', datos, actualizacion, lineas[0].id)
}
