// The character report: who speaks or is cast in the script, where, how much, and what the
// cast entry says of them (profile texts, arc moments, relations), plus the profile-field setup
// every sheet of the script follows.
import { esObjeto, leerJson, listaDeObjetos } from './json.js'

const CAMPOS_BASE = ['quiere', 'necesita', 'herida', 'defecto', 'habla', 'bio']
const SECCIONES = ['arco', 'relaciones', 'voz']

// A cue carries extensions in parentheses ("(V.O.)", "(CONT'D)") that are not part of the name.
export function nombreDeCue(texto) {
  if (typeof texto !== 'string') return ''
  return texto.replace(/\([^)]*\)/g, ' ').replace(/\s+/g, ' ').trim().toUpperCase()
}

function palabras(texto) {
  return typeof texto === 'string' ? texto.split(/\s+/).filter((p) => p !== '').length : 0
}

function entero(valor) {
  return typeof valor === 'number' && Number.isFinite(valor) ? Math.max(0, Math.trunc(valor)) : 0
}

function esReparto(item) {
  return item.categoria === 'Reparto' && typeof item.nombre === 'string' && item.nombre.trim() !== ''
}

// The cast entry of each character: the first "Reparto" item whose upper-cased name is the
// character's name. Every report that reads a cast entry goes through this lookup.
export function entradasDeReparto(catalogo) {
  const reparto = catalogo.filter(esReparto)
  return (nombre) => reparto.find((i) => i.nombre.toUpperCase() === nombre)
}

// Walks the lines once: per cue name, its dialogue, the scenes it speaks in and where it first
// speaks; per scene heading, the cast entries its breakdown lists.
function recorrer(elementos) {
  const hablantes = new Map()
  const listados = new Map()
  const encabezados = new Map()
  let escena = null
  let actual = null
  elementos.forEach((e, indice) => {
    if (e.tipo === 'scene_heading') {
      escena = e.id
      actual = null
      encabezados.set(e.id, indice)
      const marcas = Array.isArray(e.elementosDesglose) ? e.elementosDesglose : []
      const ids = marcas.filter((m) => esObjeto(m) && typeof m.catalogoId === 'string').map((m) => m.catalogoId)
      listados.set(e.id, new Set(ids))
      return
    }
    if (e.tipo === 'character') {
      const nombre = nombreDeCue(e.texto)
      actual = null
      if (nombre === '') return
      if (!hablantes.has(nombre)) {
        hablantes.set(nombre, { primera: indice, palabras: 0, escenas: new Set(), voz: [] })
      }
      actual = hablantes.get(nombre)
      if (escena !== null) actual.escenas.add(escena)
      return
    }
    if (e.tipo === 'dialogue' && actual) {
      actual.palabras += palabras(e.texto)
      actual.voz.push({ escenaId: escena ?? '', texto: typeof e.texto === 'string' ? e.texto : '' })
      return
    }
    if (e.tipo !== 'parenthetical') actual = null
  })
  return { hablantes, listados, encabezados }
}

function clavesCon(item, prefijo) {
  return item ? Object.keys(item).filter((k) => k.startsWith(prefijo) && k.length > prefijo.length) : []
}

export function personajes(elementos, catalogo, textoFilas, soloLosQueAparecen) {
  const filas = listaDeObjetos(textoFilas, 'La lista de escenas')
  const { hablantes, listados, encabezados } = recorrer(elementos)
  const reparto = catalogo.filter(esReparto)
  const entradaDe = entradasDeReparto(catalogo)

  const nombres = [...hablantes.keys()]
  for (const item of reparto) {
    const nombre = item.nombre.trim().toUpperCase()
    if (!nombres.includes(nombre)) nombres.push(nombre)
  }

  const octavos = filas.map((f) => entero(f.octavos))
  const totalOctavos = octavos.reduce((a, b) => a + b, 0)
  const anchoDe = (i) => (totalOctavos > 0 ? (octavos[i] / totalOctavos) * 100 : 100 / filas.length)
  const numeroDe = new Map(filas.map((f) => [f.id, typeof f.numero === 'string' ? f.numero : '']))

  const escenasDe = new Map()
  for (const nombre of nombres) {
    const escenas = new Set(hablantes.get(nombre)?.escenas ?? [])
    const entrada = entradaDe(nombre)
    if (entrada) for (const [id, ids] of listados) if (ids.has(entrada.id)) escenas.add(id)
    escenasDe.set(nombre, escenas)
  }
  const primeraDe = (nombre) => {
    const h = hablantes.get(nombre)
    if (h) return h.primera
    const indices = [...escenasDe.get(nombre)].map((id) => encabezados.get(id))
    return indices.length > 0 ? Math.min(...indices) : Infinity
  }
  const palabrasDe = (nombre) => hablantes.get(nombre)?.palabras ?? 0
  const totalPalabras = nombres.reduce((s, n) => s + palabrasDe(n), 0)
  const compartidas = (a, b) => [...escenasDe.get(a)].filter((id) => escenasDe.get(b)?.has(id)).length

  const orden = nombres
    .map((nombre, posicion) => ({ nombre, posicion }))
    .sort(
      (a, b) =>
        palabrasDe(b.nombre) - palabrasDe(a.nombre) ||
        primeraDe(a.nombre) - primeraDe(b.nombre) ||
        a.posicion - b.posicion,
    )
    .map((o) => o.nombre)

  const registros = []
  for (const nombre of orden) {
    const escenas = escenasDe.get(nombre)
    const filasPresentes = filas.filter((f) => escenas.has(f.id))
    if (soloLosQueAparecen && filasPresentes.length === 0) continue
    const entrada = entradaDe(nombre)
    const juntos = {}
    for (const otro of orden) {
      if (otro === nombre) continue
      const n = compartidas(nombre, otro)
      if (n > 0) juntos[otro] = n
    }
    const campos = {}
    for (const clave of clavesCon(entrada, 'ficha_')) {
      if (typeof entrada[clave] === 'string') campos[clave.slice(6)] = entrada[clave]
    }
    const arco = clavesCon(entrada, 'arco_')
      .filter((clave) => esObjeto(entrada[clave]))
      .map((clave) => {
        const valor = entrada[clave]
        const escena = typeof valor.escena === 'string' ? valor.escena : ''
        return {
          id: clave.slice(5),
          escena,
          numero: numeroDe.get(escena) ?? '',
          texto: typeof valor.texto === 'string' ? valor.texto : '',
          huerfano: !encabezados.has(escena),
        }
      })
      .map((momento, posicion) => ({ momento, posicion }))
      .sort((a, b) => {
        const ia = a.momento.huerfano ? Infinity : encabezados.get(a.momento.escena)
        const ib = b.momento.huerfano ? Infinity : encabezados.get(b.momento.escena)
        return ia === ib ? a.posicion - b.posicion : ia < ib ? -1 : 1
      })
      .map((o) => o.momento)
    const relaciones = clavesCon(entrada, 'rel_')
      .filter((clave) => esObjeto(entrada[clave]))
      .map((clave) => {
        const valor = entrada[clave]
        const con = typeof valor.con === 'string' ? valor.con : ''
        const otro = con.toUpperCase()
        return {
          id: clave.slice(4),
          con,
          texto: typeof valor.texto === 'string' ? valor.texto : '',
          juntos: escenasDe.has(otro) ? compartidas(nombre, otro) : 0,
        }
      })
    const presentes = filas.map((f, i) => ({ f, i })).filter(({ f }) => escenas.has(f.id))
    const octavosPropios = presentes.reduce((s, { i }) => s + octavos[i], 0)
    const registro = {
      nombre,
      actor: typeof entrada?.actor === 'string' ? entrada.actor : '',
      porcentaje: totalPalabras > 0 ? Math.round((palabrasDe(nombre) / totalPalabras) * 100) : 0,
      escenasIds: presentes.map(({ f }) => f.id),
      presencia: {
        segmentos: filas.map((f, i) => ({
          id: f.id,
          numero: numeroDe.get(f.id),
          ancho: anchoDe(i),
          aparece: escenas.has(f.id),
        })),
        minutos: Math.floor(octavosPropios / 8),
        escenas: presentes.length,
        total: filas.length,
      },
      campos,
      arco,
      relaciones,
      juntos,
      voz: (hablantes.get(nombre)?.voz ?? []).map((l) => ({ ...l, numero: numeroDe.get(l.escenaId) ?? '' })),
    }
    if (typeof entrada?.fotoUrl === 'string') registro.fotoUrl = entrada.fotoUrl
    if (presentes.length > 0) {
      registro.presencia.entra = numeroDe.get(presentes[0].f.id)
      registro.presencia.sale = numeroDe.get(presentes[presentes.length - 1].f.id)
    }
    registros.push(registro)
  }
  return registros
}

// The stored setup carries no "propio" and no base labels: a field is a base field by its id,
// and every other id is one a writer added.
export function configuracionPersonajes(texto) {
  const guardada = leerJson(texto, 'La configuración de personajes')
  const entradas = esObjeto(guardada) && Array.isArray(guardada.campos) ? guardada.campos : []
  const campos = []
  const vistos = new Set()
  for (const entrada of entradas) {
    if (!esObjeto(entrada) || typeof entrada.id !== 'string' || entrada.id === '') continue
    if (vistos.has(entrada.id)) continue
    vistos.add(entrada.id)
    const visible = typeof entrada.visible === 'boolean' ? entrada.visible : true
    if (CAMPOS_BASE.includes(entrada.id)) {
      campos.push({ id: entrada.id, tipo: 'largo', visible, propio: false })
    } else {
      campos.push({
        id: entrada.id,
        etiqueta: typeof entrada.etiqueta === 'string' ? entrada.etiqueta : entrada.id,
        tipo: entrada.tipo === 'largo' ? 'largo' : 'corto',
        visible,
        propio: true,
      })
    }
  }
  for (const id of CAMPOS_BASE) {
    if (!vistos.has(id)) campos.push({ id, tipo: 'largo', visible: true, propio: false })
  }
  const secciones = Object.fromEntries(SECCIONES.map((s) => [s, true]))
  if (esObjeto(guardada) && esObjeto(guardada.secciones)) {
    for (const [clave, valor] of Object.entries(guardada.secciones)) {
      if (typeof valor === 'boolean') secciones[clave] = valor
    }
  }
  return { campos, secciones }
}

export function aparicionesPersonaje(elementos, nombre) {
  const buscado = nombreDeCue(nombre)
  if (buscado === '') return 0
  return elementos.filter((e) => e.tipo === 'character' && nombreDeCue(e.texto) === buscado).length
}
