// The presence comparison of a few characters: their strips side by side, the scenes they share,
// and what stands out (long absences, who dominates each stretch, who meets whom).
import { esObjeto, leerJson } from './json.js'
import { personajes } from './personajes.js'

// One colour per strip, by its position among the strips.
export const COLORES = ['#ff9500', '#007aff', '#34c759', '#af52de', '#ff3b30', '#5ac8fa', '#a2845e', '#ff2d55']
export const MINIMO_AUSENCIA = 5
const TERCIOS = ['Primer tercio', 'Segundo tercio', 'Tercer tercio']

function nombresDe(texto) {
  const valor = leerJson(texto, 'La lista de nombres')
  if (!Array.isArray(valor)) throw new Error('La lista de nombres no es una lista')
  return valor.filter((n) => typeof n === 'string')
}

// The lane's acts: labelled points that span a stretch of the running time.
export function actosDe(texto) {
  const carril = texto === undefined || texto === null ? null : leerJson(texto, 'El carril')
  if (!esObjeto(carril) || !Array.isArray(carril.puntos)) return []
  return carril.puntos
    .filter((p) => esObjeto(p) && typeof p.etiqueta === 'string' && p.etiqueta !== '')
    .map((p) => {
      const desde = typeof p.desde === 'number' ? p.desde : 0
      const hasta = typeof p.hasta === 'number' ? p.hasta : desde
      return { tramo: p.etiqueta, desde, hasta }
    })
    .filter((p) => p.hasta > p.desde)
}

// The longest run of scenes without the character between its first and last scene.
function ausenciaMasLarga(segmentos) {
  const presentes = segmentos.map((s, i) => (s.aparece ? i : -1)).filter((i) => i >= 0)
  let mejor = null
  for (let k = 1; k < presentes.length; k++) {
    const largo = presentes[k] - presentes[k - 1] - 1
    if (largo > 0 && (mejor === null || largo > mejor.escenas)) {
      mejor = { escenas: largo, desde: presentes[k - 1] + 1, hasta: presentes[k] - 1 }
    }
  }
  return mejor
}

export function compararPersonajes(elementos, catalogo, textoFilas, textoNombres, modo, textoCarril, soloLosQueAparecen) {
  const todos = personajes(elementos, catalogo, textoFilas, soloLosQueAparecen)
  const filas = JSON.parse(textoFilas)
  const porNombre = new Map(todos.map((p) => [p.nombre, p]))
  const elegidos = []
  for (const nombre of nombresDe(textoNombres)) {
    const p = porNombre.get(nombre)
    if (p && !elegidos.includes(p)) elegidos.push(p)
  }

  const carriles = elegidos.map((p, i) => ({
    nombre: p.nombre,
    segmentos: p.presencia.segmentos,
    color: COLORES[i % COLORES.length],
  }))

  const necesarios = modo === 'todos' ? elegidos.length : 2
  // Every record carries a segment per row; without one the script has no rows to compare.
  const base = (elegidos[0] ?? todos[0])?.presencia.segmentos ?? []
  const juntos = base.map((s, i) => {
    const cuantos = elegidos.filter((p) => p.presencia.segmentos[i]?.aparece).length
    return { id: s.id, numero: s.numero, ancho: s.ancho, aparece: elegidos.length >= 2 && cuantos >= necesarios }
  })

  const ausencias = []
  elegidos.forEach((p, i) => {
    const larga = ausenciaMasLarga(p.presencia.segmentos)
    if (!larga || larga.escenas < MINIMO_AUSENCIA) return
    const segmentos = p.presencia.segmentos
    ausencias.push({
      nombre: p.nombre,
      escenas: larga.escenas,
      desde: segmentos[larga.desde].numero ?? '',
      hasta: segmentos[larga.hasta].numero ?? '',
      color: carriles[i].color,
      alerta: larga.escenas > segmentos.length / 4,
    })
  })

  // Each scene belongs to the stretch that holds its middle; its minutes are its eighths ÷ 8.
  const octavos = filas.map((f) => (typeof f.octavos === 'number' && Number.isFinite(f.octavos) ? Math.max(0, Math.trunc(f.octavos)) : 0))
  const medios = []
  let inicio = 0
  for (const s of base) {
    medios.push(inicio + s.ancho / 2)
    inicio += s.ancho
  }
  const actos = actosDe(textoCarril)
  const tramos =
    actos.length > 0
      ? actos
      : TERCIOS.map((tramo, i) => ({ tramo, desde: (i * 100) / 3, hasta: i === 2 ? Infinity : ((i + 1) * 100) / 3 }))
  const dominio = tramos.map(({ tramo, desde, hasta }) => {
    let mejor = null
    for (const p of elegidos) {
      let aparece = false
      let minutos = 0
      p.presencia.segmentos.forEach((s, i) => {
        if (s.aparece && medios[i] >= desde && medios[i] < hasta) {
          aparece = true
          minutos += (octavos[i] ?? 0) / 8
        }
      })
      if (aparece && (mejor === null || minutos > mejor.minutos)) mejor = { nombre: p.nombre, minutos }
    }
    return { tramo, nombre: mejor ? mejor.nombre : null, minutos: mejor ? mejor.minutos : 0 }
  })

  const encuentros = []
  const nunca = []
  for (let a = 0; a < elegidos.length; a++) {
    for (let b = a + 1; b < elegidos.length; b++) {
      const escenas = elegidos[a].presencia.segmentos.filter((s, i) => s.aparece && elegidos[b].presencia.segmentos[i]?.aparece).length
      const par = { a: elegidos[a].nombre, b: elegidos[b].nombre }
      if (escenas > 0) encuentros.push({ ...par, escenas })
      else nunca.push(par)
    }
  }
  encuentros.sort((x, y) => y.escenas - x.escenas)

  return { carriles, juntos, ausencias, dominio, encuentros, nunca, minimoAusencia: MINIMO_AUSENCIA }
}
