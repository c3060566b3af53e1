// The edits the text view made, as it hands them over: each one [id, desde, quitados, texto] or
// [id, desde, quitados, texto, nuevas], at the line `id` as the view's lines read just before it,
// from UTF-16 offset `desde` of its text, `quitados` characters removed (a line break counts as
// one, so removing past a line's end joins the next line to it), then `texto` inserted, where a
// "\n" is a line break and `nuevas` names the lines those breaks begin (the part before a break
// keeps the line's name; a U+2028 is a break inside the line). They are first played on the
// lines' texts, which checks them and says where each one falls in the shared text; only a log
// that leads to the lines the view handed over is written.
import { diferenciaPalabras } from './diferencia.js'
import { leerJson } from './json.js'

// `texto` read into a list of edits, or null when it is "" (the view does not know its edits).
export function edicionesValidas(texto) {
  if (texto === undefined || texto === null || texto === '') return null
  const lista = leerJson(texto, 'Las ediciones')
  if (!Array.isArray(lista)) throw new Error('Las ediciones no son una lista')
  return lista.map((e) => {
    if (!Array.isArray(e) || e.length < 4 || e.length > 5) throw new Error('Una edición no es válida')
    const [id, desde, quitados, insertado, nuevas] = e
    const cuenta = (n) => Number.isInteger(n) && n >= 0
    if (typeof id !== 'string' || !cuenta(desde) || !cuenta(quitados) || typeof insertado !== 'string') {
      throw new Error('Una edición no es válida')
    }
    if (nuevas !== undefined && (!Array.isArray(nuevas) || !nuevas.every((n) => typeof n === 'string'))) {
      throw new Error('Una edición no es válida')
    }
    return { id, desde, quitados, texto: insertado, nuevas: nuevas ?? [] }
  })
}

// Whether offset `i` of `texto` falls between the two halves of a surrogate pair.
function cortaPar(texto, i) {
  if (i <= 0 || i >= texto.length) return false
  const c = texto.charCodeAt(i)
  const previo = texto.charCodeAt(i - 1)
  return c >= 0xdc00 && c <= 0xdfff && previo >= 0xd800 && previo <= 0xdbff
}

// The lines' texts as the edits are played on them, with where each line begins in the shared
// text: a line takes one place for its marker (the text before the first marker has none) and one
// per UTF-16 unit of its text. While no line comes or goes, the document's own lines are read
// and only the changed texts kept apart, so a keystroke in a long script copies nothing.
export class Espejo {
  // `lista`, `filas` (Trozos), `posiciones`: the document's reading; `inicioConocido(i)`: where
  // its line `i` begins.
  constructor(lista, filas, posiciones, inicioConocido) {
    this.lista = lista
    this.filas = filas
    this.posiciones = posiciones
    this.inicioConocido = inicioConocido
    this.cambiados = new Map()
    this.tocadasAntes = new Set()
    // Once lines come or go: every line's name, text and whether it has a marker, and which lines
    // an edit wrote into.
    this.nombres = null
    this.textos = null
    this.marcas = null
    this.tocadas = null
    this.porNombre = null
    this.comienzos = []
    this.validos = 0
    this.primeraCambiada = Infinity
  }

  get cambioForma() {
    return this.textos !== null
  }

  largo() {
    return this.textos !== null ? this.textos.length : this.lista.length
  }

  texto(i) {
    if (this.textos !== null) return this.textos[i]
    return this.cambiados.get(i) ?? this.lista.en(i).texto
  }

  nombre(i) {
    return this.nombres !== null ? this.nombres[i] : this.lista.en(i).id
  }

  marca(i) {
    return this.marcas !== null ? this.marcas[i] : this.filas.en(i).marcador !== null
  }

  // The lines an edit wrote into, by their index after the edits.
  tocadasAlFinal() {
    if (this.tocadas === null) return Array.from(this.tocadasAntes)
    const indices = []
    this.tocadas.forEach((t, i) => {
      if (t) indices.push(i)
    })
    return indices
  }

  indice(nombre) {
    if (this.nombres === null) return this.posiciones.get(nombre)
    if (this.porNombre === null) {
      this.porNombre = new Map()
      this.nombres.forEach((n, i) => {
        if (!this.porNombre.has(n)) this.porNombre.set(n, i)
      })
    }
    return this.porNombre.get(nombre)
  }

  desplegar() {
    if (this.textos !== null) return
    const n = this.lista.length
    const textos = new Array(n)
    for (let i = 0; i < n; i++) textos[i] = this.texto(i)
    this.nombres = this.lista.plano().map((r) => r.id)
    this.marcas = this.filas.plano().map((f) => f.marcador !== null)
    this.tocadas = new Array(n).fill(false)
    for (const i of this.tocadasAntes) this.tocadas[i] = true
    this.textos = textos
  }

  // Where line `i` begins (its marker). Lines up to the first one an edit touched begin where
  // the document's reading says; from there on, by their lengths.
  comienzo(i) {
    const primera = this.primeraCambiada
    if (i <= primera) return this.inicioConocido(i)
    if (this.validos <= primera) {
      this.comienzos[primera] = this.inicioConocido(primera)
      this.validos = primera + 1
    }
    while (this.validos <= i) {
      const k = this.validos
      this.comienzos[k] = this.comienzos[k - 1] + (this.marca(k - 1) ? 1 : 0) + this.texto(k - 1).length
      this.validos++
    }
    return this.comienzos[i]
  }

  // Plays one edit. Answers where it falls in the shared text, {lugar, borrarDesde, quitados,
  // partes}, or null when it does not fit these lines.
  jugar(edicion) {
    const { id, desde, quitados, texto, nuevas } = edicion
    const i = this.indice(id)
    if (i === undefined) return null
    const largo = this.largo()
    const primero = this.texto(i)
    if (desde > primero.length || cortaPar(primero, desde)) return null
    let j = i
    let fin = desde + quitados
    while (fin > this.texto(j).length) {
      fin -= this.texto(j).length + 1
      j++
      if (j >= largo) return null
    }
    const ultimo = this.texto(j)
    if (cortaPar(ultimo, fin)) return null
    const lugar = this.comienzo(i) + (this.marca(i) ? 1 : 0) + desde
    // A break inside a line (a speech's soft break) comes as U+2028, as the view holds it; the
    // line's text holds it as "\n".
    const partes = texto.split('\n').map((p) => p.replaceAll('\u2028', '\n'))
    const nuevos = [primero.slice(0, desde) + partes[0]]
    for (let k = 1; k < partes.length; k++) nuevos.push(partes[k])
    nuevos[nuevos.length - 1] += ultimo.slice(fin)

    if (i < this.primeraCambiada) {
      this.primeraCambiada = i
      this.validos = 0
    } else {
      this.validos = Math.min(this.validos, i + 1)
    }
    const nombresNuevos = []
    for (let k = 1; k < partes.length; k++) nombresNuevos.push(nuevas[k - 1] ?? Symbol('nueva'))
    if (j === i && partes.length === 1 && this.textos === null) {
      this.cambiados.set(i, nuevos[0])
      this.tocadasAntes.add(i)
    } else {
      this.desplegar()
      const nombres = [this.nombres[i]]
      for (const nombre of nombresNuevos) nombres.push(nombre)
      const marcas = [this.marcas[i]]
      for (let k = 1; k < partes.length; k++) marcas.push(true)
      this.textos.splice(i, j - i + 1, ...nuevos)
      this.nombres.splice(i, j - i + 1, ...nombres)
      this.marcas.splice(i, j - i + 1, ...marcas)
      this.tocadas.splice(i, j - i + 1, ...new Array(nuevos.length).fill(true))
      this.porNombre = null
    }
    return { linea: i, desde, lugar, quitados, partes, nombresNuevos }
  }
}

// The edits that lead from the lines `base` ({id, texto}) to the texts `textos`, found by comparing
// the two texts by words with their lines joined (a word never spans a line's start): for a list
// handed over without its edits, played on the lines the view last held. New lines are named by
// symbols.
export function edicionesEntre(base, textos) {
  const ids = base.map((r) => r.id)
  const lineas = base.map((r) => r.texto)
  const a = lineas.join('\n')
  const b = textos.join('\n')
  const ediciones = []
  let lugar = 0
  const anotar = (quitados, texto) => {
    let i = 0
    let desde = lugar
    while (desde > lineas[i].length) {
      desde -= lineas[i].length + 1
      i++
    }
    const partes = texto.split('\n')
    const nuevas = partes.slice(1).map(() => Symbol('nueva'))
    ediciones.push({ id: ids[i], desde, quitados, texto, nuevas })
    let j = i
    let fin = desde + quitados
    while (fin > lineas[j].length) {
      fin -= lineas[j].length + 1
      j++
    }
    const nuevos = [lineas[i].slice(0, desde) + partes[0], ...partes.slice(1)]
    nuevos[nuevos.length - 1] += lineas[j].slice(fin)
    lineas.splice(i, j - i + 1, ...nuevos)
    ids.splice(i, j - i + 1, ids[i], ...nuevas)
    lugar += texto.length
  }
  const cortes = (lineasDe) => {
    const inicios = new Set()
    let lugar = 0
    for (const l of lineasDe) {
      inicios.add(lugar)
      lugar += l.length + 1
    }
    return inicios
  }
  const ops = diferenciaPalabras(a, b, cortes(lineas), cortes(textos))
  for (let k = 0; k < ops.length; k++) {
    const op = ops[k]
    if (op.tipo === 'igual') {
      lugar += op.hasta - op.desde
    } else if (op.tipo === 'borrado') {
      const siguiente = ops[k + 1]
      const texto = siguiente?.tipo === 'agregado' ? b.slice(siguiente.desde, siguiente.hasta) : ''
      if (texto !== '') k++
      anotar(op.hasta - op.desde, texto)
    } else {
      anotar(0, b.slice(op.desde, op.hasta))
    }
  }
  return ediciones
}
