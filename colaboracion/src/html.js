// A line's runs as HTML and back. The host turns "<br>" into "\n" before `leerHtml` and writes
// U+E000 for "\n" before `escribirHtml`; inside the core (contenido, editar) line breaks are
// handled here with `saltos: true`.

const ORDEN_ESTILO = ['font-weight', 'font-style', 'text-decoration', 'color', 'background-color']

export function escaparTexto(texto) {
  return texto.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
}

function escaparAtributo(texto) {
  return escaparTexto(texto).replace(/"/g, '&quot;')
}

function clavesEnOrden(formato) {
  const conocidas = ORDEN_ESTILO.filter((k) => Object.prototype.hasOwnProperty.call(formato, k))
  const otras = Object.keys(formato)
    .filter((k) => !ORDEN_ESTILO.includes(k))
    .sort((x, y) => (x < y ? -1 : x > y ? 1 : 0))
  return conocidas.concat(otras)
}

// Runs to HTML. With `saltos`, "\n" is written "<br>" (the document's own HTML); without it the
// text is written as it is and the host deals with U+E000.
export function escribirHtml(tramos, saltos = false) {
  let html = ''
  for (const tramo of tramos) {
    if (tramo.texto === '') continue
    let texto = escaparTexto(tramo.texto)
    if (saltos) texto = texto.replace(/\n/g, '<br>')
    const claves = clavesEnOrden(tramo.formato)
    if (claves.length === 0) {
      html += texto
      continue
    }
    const estilo = claves.map((k) => `${k}: ${tramo.formato[k]}`).join('; ')
    html += `<span style="${escaparAtributo(estilo)}">${texto}</span>`
  }
  return html
}

// Drops empty runs and joins neighbours of equal style.
export function fusionar(tramos) {
  const resultado = []
  for (const tramo of tramos) {
    if (tramo.texto === '') continue
    const ultimo = resultado[resultado.length - 1]
    if (ultimo && formatosIguales(ultimo.formato, tramo.formato)) ultimo.texto += tramo.texto
    else resultado.push({ texto: tramo.texto, formato: { ...tramo.formato } })
  }
  return resultado
}

export function formatosIguales(a, b) {
  const ka = Object.keys(a)
  if (ka.length !== Object.keys(b).length) return false
  return ka.every((k) => Object.prototype.hasOwnProperty.call(b, k) && a[k] === b[k])
}

const ENTIDADES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00A0' }

// Decodes the entities we accept; null when one is not among them.
function decodificar(texto) {
  let malo = false
  const salida = texto.replace(/&([^;&\s]*);?/g, (todo, nombre) => {
    if (!todo.endsWith(';')) {
      malo = true
      return todo
    }
    if (Object.prototype.hasOwnProperty.call(ENTIDADES, nombre)) return ENTIDADES[nombre]
    let codigo = NaN
    if (/^#[0-9]+$/.test(nombre)) codigo = parseInt(nombre.slice(1), 10)
    else if (/^#[xX][0-9a-fA-F]+$/.test(nombre)) codigo = parseInt(nombre.slice(2), 16)
    if (!(codigo >= 0 && codigo <= 0x10ffff) || (codigo >= 0xd800 && codigo <= 0xdfff)) {
      malo = true
      return todo
    }
    return String.fromCodePoint(codigo)
  })
  return malo ? null : salida
}

const ESTILO_DE_ETIQUETA = {
  b: { 'font-weight': 'bold' },
  strong: { 'font-weight': 'bold' },
  i: { 'font-style': 'italic' },
  em: { 'font-style': 'italic' },
  u: { 'text-decoration': 'underline' },
  s: { 'text-decoration': 'line-through' },
  strike: { 'text-decoration': 'line-through' },
  del: { 'text-decoration': 'line-through' },
}

function leerEstilo(estilo) {
  const formato = {}
  for (const declaracion of estilo.split(';')) {
    const dos = declaracion.indexOf(':')
    if (dos < 0) continue
    const clave = declaracion.slice(0, dos).trim().toLowerCase()
    const valor = declaracion.slice(dos + 1).trim()
    if (clave !== '' && valor !== '') formato[clave] = valor
  }
  return formato
}

// An inner style over an outer one: the inner value wins, except that decorations add up.
function combinar(exterior, interior) {
  const resultado = { ...exterior }
  for (const [clave, valor] of Object.entries(interior)) {
    if (clave === 'text-decoration' && resultado[clave]) {
      const fichas = resultado[clave].split(/\s+/).filter((f) => f !== '')
      for (const f of valor.split(/\s+/)) if (f !== '' && !fichas.includes(f)) fichas.push(f)
      resultado[clave] = fichas.join(' ')
    } else {
      resultado[clave] = valor
    }
  }
  return resultado
}

// Reads the attributes of a tag; null when they are malformed.
function leerAtributos(texto) {
  const atributos = {}
  const patron = /\s*([a-zA-Z_:][-a-zA-Z0-9_:.]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/y
  let i = 0
  while (i < texto.length) {
    patron.lastIndex = i
    const m = patron.exec(texto)
    if (!m || m[0].length === 0) return /^\s*$/.test(texto.slice(i)) ? atributos : null
    const valor = m[2] ?? m[3] ?? m[4] ?? ''
    const decodificado = decodificar(valor)
    if (decodificado === null) return null
    atributos[m[1].toLowerCase()] = decodificado
    i = patron.lastIndex
  }
  return atributos
}

// HTML (line breaks already "\n") to merged runs; null when the HTML holds anything else than the
// text-level tags we know, or is malformed.
export function leerHtml(html) {
  const tramos = []
  const pila = [{ etiqueta: null, formato: {} }]
  const etiqueta = /<(\/?)([a-zA-Z][a-zA-Z0-9]*)([^<>]*)>/g
  let desde = 0
  let m
  const textoHasta = (hasta) => {
    const crudo = html.slice(desde, hasta)
    if (crudo.includes('<')) return false
    const texto = decodificar(crudo)
    if (texto === null) return false
    tramos.push({ texto, formato: pila[pila.length - 1].formato })
    return true
  }
  while ((m = etiqueta.exec(html)) !== null) {
    if (!textoHasta(m.index)) return null
    desde = etiqueta.lastIndex
    const cierre = m[1] === '/'
    const nombre = m[2].toLowerCase()
    if (nombre !== 'span' && !ESTILO_DE_ETIQUETA[nombre]) return null
    if (cierre) {
      if (m[3].trim() !== '' || pila.length === 1 || pila[pila.length - 1].etiqueta !== nombre) {
        return null
      }
      pila.pop()
      continue
    }
    if (m[3].trim().endsWith('/')) return null
    const atributos = leerAtributos(m[3])
    if (atributos === null) return null
    let propio = ESTILO_DE_ETIQUETA[nombre] ?? {}
    if (nombre === 'span' && typeof atributos.style === 'string') propio = leerEstilo(atributos.style)
    pila.push({ etiqueta: nombre, formato: combinar(pila[pila.length - 1].formato, propio) })
  }
  if (!textoHasta(html.length) || pila.length !== 1) return null
  return fusionar(tramos)
}

// Reads and checks a runs list given as JSON data.
export function validarTramos(valor) {
  if (!Array.isArray(valor)) throw new Error('Los tramos no son una lista')
  return valor.map((t) => {
    if (t === null || typeof t !== 'object' || Array.isArray(t)) {
      throw new Error('Un tramo no es un objeto')
    }
    if (typeof t.texto !== 'string') throw new Error('Un tramo no tiene "texto"')
    const f = t.formato
    if (f === null || typeof f !== 'object' || Array.isArray(f)) {
      throw new Error('Un tramo no tiene "formato"')
    }
    for (const v of Object.values(f)) {
      if (typeof v !== 'string') throw new Error('Un valor de "formato" no es texto')
    }
    return { texto: t.texto, formato: { ...f } }
  })
}

export function quitarSaltosHtml(html) {
  return html.replace(/<br\s*\/?>/gi, '\n')
}

// The runs of a line's "html" (line breaks as "<br>"), or null when it has none or cannot be read.
export function tramosDeLinea(html) {
  return typeof html === 'string' && html !== '' ? leerHtml(quitarSaltosHtml(html)) : null
}
