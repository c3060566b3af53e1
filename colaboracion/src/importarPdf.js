// Classifies the text runs of a screenplay PDF (LectorPdf's pages: points from the lower-left
// corner, y upwards) into element records, by each line's indent from the body's left margin and
// by its case: the usual layout puts action and headings at the margin, dialogue 1 in further in,
// parentheticals 1.5 in, character cues 2 in and transitions against the right margin.

export const AVISO_SIN_TEXTO =
  'El PDF no tiene texto seleccionable; si es un documento escaneado como imagen, no se puede leer.'
export const AVISO_SIN_ESCENAS =
  'No se encontraron encabezados de escena: revisa que el PDF sea un guion con el formato habitual.'
export const AVISO_DUDOSAS =
  'Algunas líneas no estaban en una posición reconocible y se importaron como acción.'

const PREFIJO_ESCENA = /^(int|ext|est|i\.?\/e\.?|int\.?\/ext\.?|ext\.?\/int\.?)[.\s]/i
const NUMERO_ESCENA = /^[A-Z]?\d+[A-Z]{0,2}\.?$/i
const CONTINUACION = /^\((MORE|SIGUE|M[AÁ]S|CONTIN[UÚ]A)\)$/i
const CONTINUADO = /\s*\((CONT'?D|CONT\.|CONTINUED|CONTINÚA|CONT)\)\s*$/i
const FIN_TRANSICION = /(TO:|\bA:|FADE OUT\.?|FUNDIDO A NEGRO\.?|CORTE A:?)$/

// A line whose middle is this close to the page's middle is centred.
const TOLERANCIA_CENTRADO = 20
// What ends a sentence: an action paragraph whose last line on a page ends otherwise goes on at the
// top of the next one.
const FIN_DE_FRASE = /[.!?…:;"'»”)\]]$/

// Indent bands in points (1 in = 72 pt).
const SANGRIA_DIALOGO = 36
const SANGRIA_ACOTACION = 90
const SANGRIA_PERSONAJE = 130
const SANGRIA_TRANSICION = 230
// Dual dialogue: the gap between the columns and where the right one starts at the earliest.
const HUECO_COLUMNAS = 36
const INICIO_COLUMNA_DERECHA = 180

function esMayusculas(texto) {
  return texto.toUpperCase() === texto && /\p{L}/u.test(texto)
}

function centrada(linea, pagina) {
  return Math.abs((linea.x + linea.fin) / 2 - pagina.ancho / 2) <= TOLERANCIA_CENTRADO
}

function numero(valor) {
  return typeof valor === 'number' && Number.isFinite(valor)
}

// The pages as lists of runs; throws when the JSON is not the pages list.
function leerPaginas(texto) {
  let paginas
  try {
    paginas = JSON.parse(texto)
  } catch {
    throw new Error('Las páginas del PDF no son JSON válido')
  }
  if (!Array.isArray(paginas)) throw new Error('Las páginas del PDF no son una lista')
  return paginas.map((p) => {
    const alto = p && numero(p.alto) ? p.alto : 792
    const ancho = p && numero(p.ancho) ? p.ancho : 612
    const items = p && Array.isArray(p.items) ? p.items : []
    const tramos = items.filter(
      (t) =>
        t &&
        typeof t.str === 'string' &&
        t.str.trim() !== '' &&
        [t.x, t.y, t.ancho, t.alto].every(numero),
    )
    return { alto, ancho, tramos }
  })
}

// Runs that sit on one line of the page, top to bottom; each line left to right.
function lineasDePagina(pagina) {
  const tramos = pagina.tramos.slice().sort((a, b) => b.y - a.y || a.x - b.x)
  const lineas = []
  for (const t of tramos) {
    const ultima = lineas[lineas.length - 1]
    if (ultima && Math.abs(ultima.y - t.y) < 0.4 * Math.max(ultima.alto, 1)) ultima.tramos.push(t)
    else lineas.push({ y: t.y, alto: t.alto, tramos: [t] })
  }
  for (const l of lineas) l.tramos.sort((a, b) => a.x - b.x)
  return lineas
}

// The body's left margin: the leftmost x where a scene heading starts or that many lines share
// (scene numbers in the margin are left out).
function margenIzquierdo(paginas) {
  const cuentas = new Map()
  const deEncabezados = []
  let total = 0
  for (const p of paginas) {
    for (const l of p.lineas) {
      const t = l.tramos.find((tr) => !NUMERO_ESCENA.test(tr.str.trim()))
      if (!t) continue
      const x = Math.round(t.x)
      cuentas.set(x, (cuentas.get(x) ?? 0) + 1)
      if (PREFIJO_ESCENA.test(t.str.trim())) deEncabezados.push(x)
      total++
    }
  }
  if (cuentas.size === 0) return 0
  const minimo = Math.max(2, Math.ceil(total * 0.05))
  const candidatos = [...cuentas.entries()].filter(([, n]) => n >= minimo).map(([x]) => x)
  candidatos.push(...deEncabezados)
  return Math.min(...(candidatos.length > 0 ? candidatos : cuentas.keys()))
}

// A run whose last word stands in the right-hand scene-number column, one space after the text
// before it (the extractor joins what a single space parts): the number as a run of its own. Where
// a word sits is told by the run's character width, the layout being monospaced.
function separarNumeroDerecho(t, bordeDerecho) {
  const texto = t.str.replace(/\s+$/, '')
  const espacio = texto.lastIndexOf(' ')
  if (espacio < 0 || texto.length === 0) return [t]
  const ultima = texto.slice(espacio + 1)
  const avance = t.ancho / texto.length
  const x = t.x + avance * (espacio + 1)
  if (!NUMERO_ESCENA.test(ultima) || x <= bordeDerecho - 4) return [t]
  const antes = texto.slice(0, espacio).replace(/\s+$/, '')
  return [
    { ...t, str: antes, ancho: avance * antes.length },
    { ...t, str: ultima, x, ancho: avance * ultima.length },
  ]
}

// A line of the body: its text, where it starts and the scene numbers beside it.
function leerLinea(linea, margen, pagina) {
  const cuerpo = []
  let numeroEscena = null
  const bordeDerecho = pagina.ancho - 72
  for (const t of linea.tramos.flatMap((tr) => separarNumeroDerecho(tr, bordeDerecho))) {
    const texto = t.str.trim()
    const enMargen = t.x < margen - 18 || t.x > bordeDerecho - 4
    if (enMargen && NUMERO_ESCENA.test(texto)) {
      numeroEscena = numeroEscena ?? texto.replace(/\.$/, '')
      continue
    }
    cuerpo.push(t)
  }
  if (cuerpo.length === 0) return null
  const ultimo = cuerpo[cuerpo.length - 1]
  return {
    texto: unir(cuerpo),
    x: cuerpo[0].x,
    fin: ultimo.x + ultimo.ancho,
    y: linea.y,
    alto: linea.alto,
    numeroEscena,
    columnas: columnas(cuerpo, margen),
  }
}

function unir(tramos) {
  return tramos
    .map((t) => t.str.trim())
    .join(' ')
    .replace(/\s+/g, ' ')
}

// The two columns of a dual-dialogue line: runs split by a wide gap, the second in the right
// half of the body.
function columnas(tramos, margen) {
  for (let i = 1; i < tramos.length; i++) {
    const hueco = tramos[i].x - (tramos[i - 1].x + tramos[i - 1].ancho)
    if (hueco > HUECO_COLUMNAS && tramos[i].x - margen >= INICIO_COLUMNA_DERECHA) {
      return [
        { texto: unir(tramos.slice(0, i)), x: tramos[0].x, fin: tramos[i - 1].x + tramos[i - 1].ancho },
        { texto: unir(tramos.slice(i)), x: tramos[i].x },
      ]
    }
  }
  return null
}

function clasificar(linea, margen, enDialogo) {
  const sangria = linea.x - margen
  const t = linea.texto
  if (sangria < SANGRIA_DIALOGO) {
    if (PREFIJO_ESCENA.test(t) || (linea.numeroEscena !== null && esMayusculas(t))) return 'scene_heading'
    if (esMayusculas(t) && FIN_TRANSICION.test(t)) return 'transition'
    return 'action'
  }
  if (sangria >= SANGRIA_TRANSICION) return esMayusculas(t) ? 'transition' : null
  if (sangria >= SANGRIA_PERSONAJE) return esMayusculas(t) ? 'character' : null
  if (!enDialogo) return null
  if (t.startsWith('(')) return 'parenthetical'
  return sangria >= SANGRIA_ACOTACION ? 'parenthetical-o-dialogo' : 'dialogue'
}

// The distance from one line to the next within a paragraph: the smallest gap between
// neighbouring lines that recurs (a cue and its speech are always one line apart). A wider gap is
// a blank line, which ends a paragraph.
function interlineado(paginas) {
  const cuentas = new Map()
  for (const p of paginas) {
    for (let i = 1; i < p.lineas.length; i++) {
      const salto = Math.round(p.lineas[i - 1].y - p.lineas[i].y)
      if (salto > 0) cuentas.set(salto, (cuentas.get(salto) ?? 0) + 1)
    }
  }
  const repetidos = [...cuentas.entries()].filter(([, n]) => n >= 2).map(([salto]) => salto)
  // A line is about as tall as its characters.
  const altos = paginas.flatMap((p) => p.lineas.map((l) => l.alto)).sort((a, b) => a - b)
  const alto = altos.length > 0 ? altos[Math.floor(altos.length / 2)] : 12
  if (repetidos.length === 0) return alto
  const menor = Math.min(...repetidos)
  // Far taller than a line of the font: every paragraph there is one line long, and the gap
  // that recurs is a line and the blank line after it.
  return menor > 1.5 * alto ? menor / 2 : menor
}

// The lowest line of the body on any page, and the right edge of the widest line at the left
// margin (where a wrapped action line ends at the most). The first page may be a title page,
// whose contact lines can sit lower than any line of the script: its foot counts only when it is
// the only page.
function medidas(paginas, margen) {
  let pie = Infinity
  let derecha = 0
  for (const [numero, p] of paginas.entries()) {
    for (const l of p.lineas) {
      if (l.y <= 36 || l.y >= p.alto - 54) continue
      if (numero > 0 || paginas.length === 1) pie = Math.min(pie, l.y)
      const linea = leerLinea(l, margen, p)
      if (linea !== null && linea.x - margen < SANGRIA_DIALOGO) derecha = Math.max(derecha, linea.fin)
    }
  }
  return { pie, derecha }
}

export function importarPaginas(texto, nuevoId) {
  const paginas = leerPaginas(texto)
  for (const p of paginas) p.lineas = lineasDePagina(p)
  if (!paginas.some((p) => p.lineas.length > 0)) return { contenido: [], avisos: [AVISO_SIN_TEXTO] }

  const margen = margenIzquierdo(paginas)
  const clasificador = new Clasificador(margen, interlineado(paginas), nuevoId, medidas(paginas, margen))
  paginas.forEach((pagina, numero) => clasificador.pagina(pagina, numero, paginas.length))
  return clasificador.resultado()
}

class Clasificador {
  constructor(margen, paso, nuevoId, medidas) {
    this.margen = margen
    this.paso = paso
    this.medidas = medidas
    this.nuevoId = nuevoId
    this.elementos = []
    this.dudosas = false
    this.enDialogo = false
    this.anterior = null // the element the last line went into, and where that line sat
    this.trasMas = false
    this.ultimoPersonaje = null
    this.saltoPendiente = false
    this.dual = null
  }

  pagina(pagina, numero, total) {
    const lineas = pagina.lineas
      .filter((l) => l.y > 36 && l.y < pagina.alto - 54)
      .map((l) => leerLinea(l, this.margen, pagina))
      .filter((l) => l !== null)
    if (numero === 0 && total > 1 && esPortada(lineas, this.margen, this.paso, pagina)) return
    this.cerrarDual()
    const anterior = this.anterior
    if (numero > 0 && anterior !== null && anterior.y > pagina.alto * 0.4 && !this.trasMas) {
      // The page before ended well above its foot: the writer broke the page there.
      this.saltoPendiente = true
    }
    if (anterior) {
      this.anterior = { ...anterior, y: Infinity, seguir: this.sigueEnEstaPagina(anterior, lineas[0], pagina) }
    }
    this.paginaActual = pagina
    lineas.forEach((linea, i) => this.linea(linea, lineas[i + 1] ?? null))
    this.cerrarDual()
  }

  // Whether an action paragraph cut by the foot of the page goes on at the top of this one. Only a
  // paragraph whose last line sat at the foot can, and only into a line of action at the margin.
  // The lowest foot in the document is often a page that ends on dialogue or "(MORE)", which runs
  // a line further down than a page that ends on action, so a line one pitch above it is at the
  // foot too. Then what this page opens with, and how the last line ran, decide:
  // - a lower-case word is the rest of the sentence, unless the paragraph so far is all in
  //   capitals (a sign, a title card), a line of its own;
  // - a wrapped line with room left for the first word here ended its paragraph; a paragraph
  //   broken by hand says nothing by the width of its lines;
  // - otherwise it goes on, even after a full stop, since pages break between sentences, but not
  //   into a paragraph in capitals of its own.
  sigueEnEstaPagina(anterior, primera, pagina) {
    if (anterior.elemento.tipo !== 'action' || anterior.fin === undefined || !primera) return false
    if (anterior.y >= pagina.alto * 0.2 || anterior.y - this.medidas.pie >= 1.5 * this.paso) return false
    if (primera.x - this.margen >= SANGRIA_DIALOGO || clasificar(primera, this.margen, false) !== 'action') return false
    if (/^\p{Ll}/u.test(primera.texto)) return !esMayusculas(anterior.elemento.texto)
    if (!anterior.aMano && this.cabia(anterior, primera.texto)) return false
    return !FIN_DE_FRASE.test(anterior.elemento.texto) || !esMayusculas(primera.texto)
  }

  // Whether the first word of `texto` would have fitted after the line `anterior` ended with,
  // within the widest line at the margin: a wrapping layout would have put it there.
  cabia(anterior, texto) {
    const palabra = texto.split(' ')[0]
    const avance = (anterior.fin - anterior.x) / Math.max(1, anterior.largo)
    return anterior.fin + avance * (1 + palabra.length) <= this.medidas.derecha + 0.5 * avance
  }

  // Whether the line right below a cue is its speech: one line pitch down, starting left of the
  // cue, in the dialogue or parenthetical band.
  sigueHabla(linea, siguiente) {
    if (siguiente === null || linea.y - siguiente.y >= 1.5 * this.paso) return false
    const sangria = siguiente.x - this.margen
    return siguiente.x < linea.x && sangria >= SANGRIA_DIALOGO && sangria < SANGRIA_PERSONAJE
  }

  linea(linea, siguiente = null) {
    if (this.seguirDual(linea) || this.empezarDual(linea)) return
    const sangria = linea.x - this.margen
    if (sangria >= SANGRIA_DIALOGO && CONTINUACION.test(linea.texto)) {
      this.trasMas = true
      return
    }
    let tipo = clasificar(linea, this.margen, this.enDialogo)
    const anterior = this.anterior
    const mismoPersonaje = linea.texto.replace(CONTINUADO, '') === this.ultimoPersonaje
    if (tipo === 'character' && this.trasMas && mismoPersonaje) {
      // The cue repeated at the top of a page after "(MORE)": the speech goes on.
      this.trasMas = false
      this.anterior = { ...anterior, seguir: true }
      return
    }
    this.trasMas = false
    const pagina = this.paginaActual
    if (tipo === 'character' && !this.sigueHabla(linea, siguiente)) {
      // A cue is followed by its speech; centred text in capitals ("THE END", a title card) is not.
      tipo = centrada(linea, pagina) ? 'act' : 'action'
    } else if (tipo === null && !this.enDialogo && centrada(linea, pagina)) {
      tipo = 'act'
    }
    if (tipo === 'parenthetical-o-dialogo') {
      const abierta = anterior?.elemento.tipo === 'parenthetical' && !anterior.elemento.texto.endsWith(')')
      tipo = abierta ? 'parenthetical' : 'dialogue'
    }
    if (tipo === null) {
      this.dudosas = true
      tipo = 'action'
    }
    const contigua = anterior !== null && (anterior.seguir || anterior.y - linea.y < 1.5 * this.paso)
    const restoDeEncabezado =
      tipo === 'action' &&
      anterior?.elemento.tipo === 'scene_heading' &&
      !anterior.seguir &&
      linea.x - this.margen < SANGRIA_DIALOGO &&
      esMayusculas(linea.texto)
    if (contigua && (restoDeEncabezado || (anterior.elemento.tipo === tipo && PARRAFOS.has(tipo)))) {
      // The second line of a long scene heading, or the next line of a paragraph.
      anterior.elemento.texto += ` ${linea.texto}`
      // An action line on the same page with room left for this line's first word: the writer
      // broke the paragraph's lines by hand.
      const aMano =
        anterior.aMano ||
        (anterior.elemento.tipo === 'action' &&
          !anterior.seguir &&
          anterior.fin !== undefined &&
          this.cabia(anterior, linea.texto))
      this.anterior = { elemento: anterior.elemento, ...posicion(linea), aMano }
      return
    }
    const elemento = this.agregar(tipo, linea.texto)
    if (tipo === 'scene_heading' && linea.numeroEscena !== null) elemento.numero_escena = linea.numeroEscena
    this.anterior = { elemento, ...posicion(linea) }
    if (tipo === 'character') {
      this.enDialogo = true
      this.ultimoPersonaje = linea.texto.replace(CONTINUADO, '')
    } else if (tipo !== 'dialogue' && tipo !== 'parenthetical') {
      this.enDialogo = false
    }
  }

  agregar(tipo, texto) {
    const elemento = { id: this.nuevoId(), tipo, texto }
    if (this.saltoPendiente) {
      elemento.saltoPaginaForzado = true
      this.saltoPendiente = false
    }
    this.elementos.push(elemento)
    return elemento
  }

  // Two cues side by side open a dual-dialogue block; the lines right below it belong to one
  // column or the other by where they start.
  empezarDual(linea) {
    const c = linea.columnas
    if (c === null || linea.x - this.margen < SANGRIA_DIALOGO) return false
    if (!esMayusculas(c[0].texto) || !esMayusculas(c[1].texto)) return false
    this.trasMas = false
    this.dual = {
      y: linea.y,
      // Cues sit inside their columns: a column's speech starts left of its cue.
      corte: (c[0].fin + c[1].x) / 2,
      izquierda: [{ tipo: 'character', texto: c[0].texto }],
      derecha: [{ tipo: 'character', texto: c[1].texto }],
    }
    return true
  }

  seguirDual(linea) {
    const dual = this.dual
    if (dual === null) return false
    if (dual.y - linea.y >= 1.5 * this.paso) {
      this.cerrarDual()
      return false
    }
    for (const parte of linea.columnas ?? [{ texto: linea.texto, x: linea.x }]) {
      const lado = parte.x >= dual.corte ? dual.derecha : dual.izquierda
      const ultimo = lado[lado.length - 1]
      const abierta = ultimo.tipo === 'parenthetical' && !ultimo.texto.endsWith(')')
      if (abierta || (ultimo.tipo === 'dialogue' && !parte.texto.startsWith('('))) {
        ultimo.texto += ` ${parte.texto}`
      } else {
        lado.push({ tipo: parte.texto.startsWith('(') ? 'parenthetical' : 'dialogue', texto: parte.texto })
      }
    }
    dual.y = linea.y
    return true
  }

  cerrarDual() {
    const dual = this.dual
    if (dual === null) return
    this.dual = null
    const grupo = `g${this.nuevoId().slice(1)}`
    let ultimo = null
    for (const [lado, lineas] of [['izquierda', dual.izquierda], ['derecha', dual.derecha]]) {
      for (const l of lineas) {
        ultimo = this.agregar(l.tipo, l.texto)
        ultimo.grupoDialogoDual = grupo
        ultimo.ladoDialogoDual = lado
      }
    }
    this.anterior = { elemento: ultimo, y: dual.y }
    this.enDialogo = false
  }

  resultado() {
    this.cerrarDual()
    const avisos = []
    if (this.elementos.length === 0) avisos.push(AVISO_SIN_TEXTO)
    else if (!this.elementos.some((e) => e.tipo === 'scene_heading')) avisos.push(AVISO_SIN_ESCENAS)
    if (this.dudosas) avisos.push(AVISO_DUDOSAS)
    return { contenido: this.elementos, avisos }
  }
}

// Where a line sat: how high, and how far across it ran.
function posicion(linea) {
  return { y: linea.y, x: linea.x, fin: linea.fin, largo: linea.texto.length }
}

const PARRAFOS = new Set(['action', 'dialogue', 'parenthetical', 'general'])

// The title page is decided from the whole first page: every line centred or near the foot (the
// contact and the draft date), and nothing in the shape of a script: no scene heading, no cue
// with its speech right below it, no transition. A long centred line (a title, a source) starts
// inside the dialogue band and must not make the page a script page.
function esPortada(lineas, margen, paso, pagina) {
  if (lineas.length === 0) return false
  const formaDeGuion = lineas.some((l, i) => {
    const sangria = l.x - margen
    if (sangria < SANGRIA_DIALOGO && PREFIJO_ESCENA.test(l.texto)) return true
    if (esMayusculas(l.texto) && FIN_TRANSICION.test(l.texto) && !centrada(l, pagina)) return true
    const siguiente = lineas[i + 1]
    if (!siguiente || sangria < SANGRIA_PERSONAJE || sangria >= SANGRIA_TRANSICION) return false
    const sangriaSiguiente = siguiente.x - margen
    return (
      esMayusculas(l.texto) &&
      l.y - siguiente.y < 1.5 * paso &&
      siguiente.x < l.x &&
      sangriaSiguiente >= SANGRIA_DIALOGO &&
      !esMayusculas(siguiente.texto)
    )
  })
  if (formaDeGuion) return false
  return lineas.every((l) => centrada(l, pagina) || l.y < pagina.alto * 0.3)
}
