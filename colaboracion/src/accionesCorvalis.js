// The actions the consultant proposes on a script, one function per kind. Each one checks the
// action and the script first and changes the document in one transaction, or not at all.
import { esObjeto } from './json.js'
import { nombreDeCue } from './personajes.js'
import {
  Escenas, NotasNuevas, conNotas, conTexto, escenaNoExiste, escribirEnSuSitio, escribirTramo,
  lineaNueva, notaNueva, notasDe, propuestas, rechazo, referenciaValida, resultado, texto,
} from './corvalisComun.js'

// A character's cues take the new name (their extensions stay), and so does their cast entry.
export function renombrar(abierto, accion) {
  const de = texto(accion.de)
  const a = texto(accion.a).trim()
  const anterior = nombreDeCue(de)
  const nuevo = nombreDeCue(a)
  if (anterior === '' || nuevo === '' || anterior === nuevo) return rechazo()

  const cambios = new Map()
  abierto.elementos().forEach((registro, indice) => {
    if (registro.tipo !== 'character' || nombreDeCue(registro.texto) !== anterior) return
    const extensiones = texto(registro.texto).match(/\([^)]*\)/g) ?? []
    cambios.set(indice, conTexto(registro, [nuevo, ...extensiones].join(' ')))
  })
  let enReparto = false
  const catalogo = abierto.catalogoActual().map((item) => {
    if (item.categoria !== 'Reparto' || nombreDeCue(item.nombre) !== anterior) return item
    enReparto = true
    return { ...item, nombre: a }
  })
  if (cambios.size === 0 && !enReparto) return resultado(false, 'yaNoAparece', { nombre: de })

  const actualizacion = escribirEnSuSitio(abierto, cambios, enReparto ? { catalogo } : {})
  return resultado(true, 'renombrado', { count: cambios.size, anterior: de, nuevo: a }, actualizacion)
}

// Where new scenes go: after the scene of "despues", else at the end. Answers {posicion}, or
// {negado} with the refusal when "despues" names no scene.
function lugarDeEscenas(accion, escenas) {
  if (!esObjeto(accion.despues)) return { posicion: escenas.elementos.length }
  if (!referenciaValida(accion.despues)) return { negado: rechazo() }
  const escena = escenas.buscar(accion.despues)
  if (!escena) return { negado: escenaNoExiste(accion.despues) }
  return { posicion: escenas.fin(escena) }
}

// A new scene from a proposal: its heading, then its lines; null when the lines are not a list of
// objects.
function escenaPropuesta(nuevoId, encabezado, elementos) {
  const lineas = propuestas(elementos)
  if (lineas === null) return null
  return [
    { id: nuevoId(), tipo: 'scene_heading', texto: texto(encabezado) },
    ...lineas.map((l) => lineaNueva(nuevoId, l)),
  ]
}

export function escenaNueva(abierto, accion, nuevoId) {
  const lugar = lugarDeEscenas(accion, new Escenas(abierto.elementos()))
  if (lugar.negado) return lugar.negado
  let encabezado = ''
  if (Object.prototype.hasOwnProperty.call(accion, 'encabezado')) encabezado = accion.encabezado
  else if (esObjeto(accion.escena)) encabezado = accion.escena.encabezado
  const lineas = escenaPropuesta(nuevoId, encabezado, accion.elementos)
  if (lineas === null) return rechazo()
  const actualizacion = escribirTramo(abierto, lugar.posicion, lugar.posicion, lineas)
  return resultado(true, 'escenaNueva', {}, actualizacion, lineas[0].id)
}

export function escenasNuevas(abierto, accion, nuevoId) {
  const propuestasDeEscenas = propuestas(accion.escenas)
  if (propuestasDeEscenas === null || propuestasDeEscenas.length === 0) return rechazo()
  const lugar = lugarDeEscenas(accion, new Escenas(abierto.elementos()))
  if (lugar.negado) return lugar.negado
  const lineas = []
  for (const propuesta of propuestasDeEscenas) {
    const escena = escenaPropuesta(nuevoId, propuesta.encabezado, propuesta.elementos)
    if (escena === null) return rechazo()
    lineas.push(...escena)
  }
  const actualizacion = escribirTramo(abierto, lugar.posicion, lugar.posicion, lineas)
  return resultado(true, 'escenasNuevas', { count: propuestasDeEscenas.length }, actualizacion, lineas[0].id)
}

// The scene's lines after its heading give way to the proposed ones. The heading stays as it is,
// with its number, breakdown and notes; notes of the lines that go are kept on it too.
export function reescribir(abierto, accion, nuevoId) {
  if (!referenciaValida(accion.escena)) return rechazo()
  const nuevas = propuestas(accion.elementos)
  if (nuevas === null) return rechazo()
  const elementos = abierto.elementos()
  const escenas = new Escenas(elementos)
  const escena = escenas.buscar(accion.escena)
  if (!escena) return escenaNoExiste(accion.escena)

  const desde = escena.indice + 1
  const hasta = escenas.fin(escena)
  const cambios = new Map()
  const notasQueSeVan = elementos.slice(desde, hasta).flatMap(notasDe)
  if (notasQueSeVan.length > 0) {
    cambios.set(escena.indice, conNotas(escena.registro, [...notasDe(escena.registro), ...notasQueSeVan]))
  }
  const lineas = nuevas.map((l) => lineaNueva(nuevoId, l))
  const actualizacion = escribirTramo(abierto, desde, hasta, lineas, cambios)
  return resultado(true, 'reescrita', { numero: escena.numero }, actualizacion, escena.registro.id)
}

// Notes by person, not findings: they carry no "corvalis" record.
export function notasEnEscenas(abierto, accion, nuevoId) {
  const entradas = propuestas(accion.notas)
  if (entradas === null || entradas.length === 0) return rechazo()
  const elementos = abierto.elementos()
  const escenas = new Escenas(elementos)
  const nuevas = new NotasNuevas()
  let primera = null
  for (const entrada of entradas) {
    const contenido = texto(entrada.texto).trim()
    const escena = escenas.buscar(entrada.escena)
    if (contenido === '' || !escena) continue
    nuevas.agregar(escena, notaNueva(nuevoId, escena.registro, contenido))
    primera ??= escena.registro.id
  }
  if (nuevas.cuantas === 0) return resultado(false, 'escenasNoExisten')
  const actualizacion = escribirEnSuSitio(abierto, nuevas.en(elementos))
  return resultado(true, 'notas', { count: nuevas.cuantas }, actualizacion, primera)
}

// Characters not yet in the cast join it; a description fills only an entry that has none.
export function reparto(abierto, accion, nuevoId) {
  const personajes = propuestas(accion.personajes)
  if (personajes === null || personajes.length === 0) return rechazo()
  const catalogo = abierto.catalogoActual().slice()
  let nuevos = 0
  let descritos = 0
  for (const personaje of personajes) {
    const nombre = texto(personaje.nombre).trim()
    const descripcion = texto(personaje.descripcion).trim()
    const clave = nombreDeCue(nombre)
    if (clave === '') continue
    const indice = catalogo.findIndex((i) => i.categoria === 'Reparto' && nombreDeCue(i.nombre) === clave)
    if (indice < 0) {
      const item = { id: nuevoId(), categoria: 'Reparto', nombre }
      if (descripcion !== '') item.descripcion = descripcion
      catalogo.push(item)
      nuevos++
      if (descripcion !== '') descritos++
    } else if (descripcion !== '' && texto(catalogo[indice].descripcion).trim() === '') {
      catalogo[indice] = { ...catalogo[indice], descripcion }
      descritos++
    }
  }
  if (nuevos === 0 && descritos === 0) return resultado(false, 'repartoYaEstaba')
  const actualizacion = escribirEnSuSitio(abierto, new Map(), { catalogo })
  return resultado(true, 'reparto', { nuevos, descritos }, actualizacion)
}

// The dialogue lines a character speaks, in order, each with the heading of its scene (-1 before
// the first). A parenthetical keeps the speech open; any other line ends it.
function parlamentos(elementos, nombre) {
  const lineas = []
  let escena = -1
  let habla = false
  elementos.forEach((registro, indice) => {
    if (registro.tipo === 'scene_heading') {
      escena = indice
      habla = false
    } else if (registro.tipo === 'character') {
      habla = nombreDeCue(registro.texto) === nombre
    } else if (registro.tipo === 'dialogue') {
      if (habla) lineas.push({ indice, escena })
    } else if (registro.tipo !== 'parenthetical') {
      habla = false
    }
  })
  return lineas
}

// Each change takes the first speech of the character (in its scene, when it names one) whose
// text is still the original.
export function dialogos(abierto, accion) {
  const nombre = nombreDeCue(texto(accion.de))
  const entradas = propuestas(accion.cambios)
  if (nombre === '' || entradas === null || entradas.length === 0) return rechazo()
  const elementos = abierto.elementos()
  const escenas = new Escenas(elementos)
  const suyos = parlamentos(elementos, nombre)
  const cambios = new Map()
  let primera = null
  for (const entrada of entradas) {
    const original = texto(entrada.original).trim()
    if (original === '' || typeof entrada.nuevo !== 'string') continue
    let escena = -1
    if (entrada.escena !== undefined && entrada.escena !== null) {
      const encontrada = escenas.buscar(entrada.escena)
      if (!encontrada) continue
      escena = encontrada.indice
    }
    const parlamento = suyos.find(
      (p) =>
        (escena < 0 || p.escena === escena) &&
        texto((cambios.get(p.indice) ?? elementos[p.indice]).texto).trim() === original,
    )
    if (!parlamento) continue
    cambios.set(parlamento.indice, conTexto(elementos[parlamento.indice], entrada.nuevo))
    primera ??= elementos[parlamento.indice].id
  }
  if (cambios.size === 0) return resultado(false, 'dialogosYaNo')
  const actualizacion = escribirEnSuSitio(abierto, cambios)
  return resultado(true, 'dialogos', { count: cambios.size }, actualizacion, primera)
}
