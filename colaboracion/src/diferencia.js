// Character and word differences (Myers' O(ND) algorithm). Texts are compared by code point, so
// a surrogate pair is never cut in two: yjs would turn half a pair into U+FFFD.

// Past this many differences the middle is simply replaced: the result stays correct, only less
// fine-grained, and a pathological pair of texts cannot take quadratic memory.
const MAXIMO_D = 1000

// Differences between two arrays: a list of {tipo: 'igual' | 'borrado' | 'agregado', desde, hasta}
// where desde/hasta index `a` for 'igual' and 'borrado' and `b` for 'agregado'.
export function diferenciaListas(a, b, igual = (x, y) => x === y) {
  let inicio = 0
  while (inicio < a.length && inicio < b.length && igual(a[inicio], b[inicio])) inicio++
  let finA = a.length
  let finB = b.length
  while (finA > inicio && finB > inicio && igual(a[finA - 1], b[finB - 1])) {
    finA--
    finB--
  }
  const ops = []
  if (inicio > 0) ops.push({ tipo: 'igual', desde: 0, hasta: inicio })
  medio(a, b, inicio, finA, inicio, finB, igual, ops)
  if (finA < a.length) ops.push({ tipo: 'igual', desde: finA, hasta: a.length })
  return juntar(ops)
}

function medio(a, b, a0, a1, b0, b1, igual, ops) {
  const n = a1 - a0
  const m = b1 - b0
  if (n === 0 && m === 0) return
  if (n === 0 || m === 0 || !myers(a, b, a0, n, b0, m, igual, ops)) {
    if (n > 0) ops.push({ tipo: 'borrado', desde: a0, hasta: a1 })
    if (m > 0) ops.push({ tipo: 'agregado', desde: b0, hasta: b1 })
  }
}

function myers(a, b, a0, n, b0, m, igual, ops) {
  const max = Math.min(n + m, MAXIMO_D)
  const desplazamiento = max + 1
  const v = new Int32Array(2 * max + 3)
  const rastro = []
  for (let d = 0; d <= max; d++) {
    rastro.push(v.slice())
    for (let k = -d; k <= d; k += 2) {
      let x
      if (k === -d || (k !== d && v[desplazamiento + k - 1] < v[desplazamiento + k + 1])) {
        x = v[desplazamiento + k + 1]
      } else {
        x = v[desplazamiento + k - 1] + 1
      }
      let y = x - k
      while (x < n && y < m && igual(a[a0 + x], b[b0 + y])) {
        x++
        y++
      }
      v[desplazamiento + k] = x
      if (x >= n && y >= m) {
        retroceder(rastro, desplazamiento, n, m, a0, b0, ops)
        return true
      }
    }
  }
  return false
}

function retroceder(rastro, desplazamiento, n, m, a0, b0, ops) {
  const pasos = []
  let x = n
  let y = m
  for (let d = rastro.length - 1; d > 0; d--) {
    const v = rastro[d]
    const k = x - y
    const arriba = k === -d || (k !== d && v[desplazamiento + k - 1] < v[desplazamiento + k + 1])
    const kPrevio = arriba ? k + 1 : k - 1
    const xPrevio = v[desplazamiento + kPrevio]
    const yPrevio = xPrevio - kPrevio
    if (x > xPrevio + (arriba ? 0 : 1)) {
      const iguales = x - (xPrevio + (arriba ? 0 : 1))
      pasos.push({ tipo: 'igual', desde: a0 + x - iguales, hasta: a0 + x })
    }
    if (arriba) pasos.push({ tipo: 'agregado', desde: b0 + yPrevio, hasta: b0 + yPrevio + 1 })
    else pasos.push({ tipo: 'borrado', desde: a0 + xPrevio, hasta: a0 + xPrevio + 1 })
    x = xPrevio
    y = yPrevio
  }
  if (x > 0) pasos.push({ tipo: 'igual', desde: a0, hasta: a0 + x })
  for (let i = pasos.length - 1; i >= 0; i--) ops.push(pasos[i])
}

// Joins neighbouring pieces of one kind into one.
function juntar(ops) {
  const resultado = []
  for (const op of ops) {
    const ultima = resultado[resultado.length - 1]
    if (ultima && ultima.tipo === op.tipo && ultima.hasta === op.desde) ultima.hasta = op.hasta
    else resultado.push({ ...op })
  }
  return resultado
}

// A text as its code points, with the UTF-16 offset where each one starts (one more entry at the
// end, the text's length).
export function puntos(texto) {
  const codigos = []
  const posiciones = []
  for (let i = 0; i < texto.length; ) {
    const c = texto.codePointAt(i)
    codigos.push(c)
    posiciones.push(i)
    i += c > 0xffff ? 2 : 1
  }
  posiciones.push(texto.length)
  return { codigos, posiciones }
}

// The character-level difference of two texts, in UTF-16 offsets of each text.
export function diferenciaTextos(a, b) {
  const pa = puntos(a)
  const pb = puntos(b)
  return diferenciaListas(pa.codigos, pb.codigos).map((op) => {
    const p = op.tipo === 'agregado' ? pb.posiciones : pa.posiciones
    return { tipo: op.tipo, desde: p[op.desde], hasta: p[op.hasta] }
  })
}

// As "diferenciaCaracteres" answers it: the 'igual' and 'borrado' texts give a, the 'igual' and
// 'agregado' texts give b.
export function piezas(a, b) {
  return diferenciaTextos(a, b).map((op) => ({
    tipo: op.tipo,
    texto: (op.tipo === 'agregado' ? b : a).slice(op.desde, op.hasta),
  }))
}

function coste(ops) {
  let total = 0
  for (const op of ops) if (op.tipo !== 'igual') total += op.hasta - op.desde
  return total
}

function esBajo(texto, i) {
  const c = texto.charCodeAt(i)
  return c >= 0xdc00 && c <= 0xdfff
}

// The difference of two texts, placed where the user typed. When a text repeats, several
// differences are equally small ("Ana sale." to "Ana entra. Ana sale." inserts "Ana entra. " at 0
// or "entra. Ana " at 4), and which one is taken decides where another writer's concurrent edit
// lands. `zona` ([desde, hasta) in `b`, the stretch the user's typing covers) picks the one
// that keeps the text before and after that stretch as it was. Keeping a common prefix and suffix
// never makes a difference larger, so the result is as small as the plain one; the check below
// only guards that. Without a zone the plain difference stands.
export function diferenciaEn(a, b, zona) {
  const simple = diferenciaTextos(a, b)
  if (!zona) return simple
  const desde = Math.max(0, Math.min(zona[0], b.length))
  const hasta = Math.max(desde, Math.min(zona[1], b.length))
  let prefijo = 0
  const maxPrefijo = Math.min(desde, a.length)
  while (prefijo < maxPrefijo && a.charCodeAt(prefijo) === b.charCodeAt(prefijo)) prefijo++
  if (prefijo > 0 && prefijo < Math.min(a.length, b.length) && (esBajo(a, prefijo) || esBajo(b, prefijo)))
    prefijo--
  let sufijo = 0
  const maxSufijo = Math.min(b.length - hasta, a.length - prefijo)
  while (
    sufijo < maxSufijo &&
    a.charCodeAt(a.length - 1 - sufijo) === b.charCodeAt(b.length - 1 - sufijo)
  ) {
    sufijo++
  }
  if (sufijo > 0 && (esBajo(a, a.length - sufijo) || esBajo(b, b.length - sufijo))) sufijo--
  const medio = diferenciaTextos(a.slice(prefijo, a.length - sufijo), b.slice(prefijo, b.length - sufijo))
  const ops = []
  if (prefijo > 0) ops.push({ tipo: 'igual', desde: 0, hasta: prefijo })
  for (const op of medio) ops.push({ tipo: op.tipo, desde: op.desde + prefijo, hasta: op.hasta + prefijo })
  if (sufijo > 0) ops.push({ tipo: 'igual', desde: a.length - sufijo, hasta: a.length })
  return coste(ops) <= coste(simple) ? ops : simple
}

// Whether offset `i` of `texto` falls between the two halves of a surrogate pair.
function cortaPar(texto, i) {
  return i > 0 && i < texto.length && esBajo(texto, i) && !esBajo(texto, i - 1)
}

// The difference of two texts as the user made it: `rangos` are the stretches of `b` that the
// user's edits wrote ({desde, hasta, quitados}, in order and apart), each in the place of
// `quitados` characters of `a`, and the text between them is `a`'s own. Applied stretch by
// stretch, every stretch lands where it was typed even when the text repeats, and its characters
// stay together: the old ones it replaced go and the new ones come whole, so another writer's
// concurrent change of the old ones can neither eat into the typed text nor mix with it. Only
// when a stretch's whole old text lies inside its new text (a change of format over it, text
// typed beside it) or the other way round do those characters stay. Answers null when the
// stretches do not lead from `a` to `b` (the text between them differs, the lengths do not add
// up, a boundary would cut a surrogate pair).
export function diferenciaPorRangos(a, b, rangos) {
  if (rangos.length === 0) return null
  const ops = []
  const poner = (tipo, desde, hasta) => {
    if (hasta > desde) ops.push({ tipo, desde, hasta })
  }
  let pa = 0
  let pb = 0
  // The text before `finB` is the old text's own.
  const igualHasta = (finB) => {
    const largo = finB - pb
    if (largo < 0 || pa + largo > a.length || cortaPar(a, pa) || cortaPar(b, pb)) return false
    if (a.slice(pa, pa + largo) !== b.slice(pb, finB)) return false
    poner('igual', pa, pa + largo)
    pa += largo
    pb = finB
    return true
  }
  for (const r of rangos) {
    if (r.hasta > b.length || !igualHasta(r.desde)) return null
    const fin = pa + r.quitados
    if (fin > a.length || cortaPar(a, fin) || cortaPar(b, r.hasta)) return null
    const viejo = a.slice(pa, fin)
    const nuevo = b.slice(r.desde, r.hasta)
    let k
    if (viejo === nuevo) {
      poner('igual', pa, fin)
    } else if (viejo.length > 0 && (k = dentro(nuevo, viejo)) >= 0) {
      poner('agregado', r.desde, r.desde + k)
      poner('igual', pa, fin)
      poner('agregado', r.desde + k + viejo.length, r.hasta)
    } else if (nuevo.length > 0 && (k = dentro(viejo, nuevo)) >= 0) {
      poner('borrado', pa, pa + k)
      poner('igual', pa + k, pa + k + nuevo.length)
      poner('borrado', pa + k + nuevo.length, fin)
    } else {
      reemplazoEntero(a, pa, fin, r.desde, r.hasta, poner)
    }
    pa = fin
    pb = r.hasta
  }
  if (b.length - pb !== a.length - pa || !igualHasta(b.length)) return null
  return ops
}

// Where `parte` first lies inside `texto` without cutting a surrogate pair, or -1.
function dentro(texto, parte) {
  const k = texto.indexOf(parte)
  return k >= 0 && !cortaPar(texto, k) && !cortaPar(texto, k + parte.length) ? k : -1
}

// Indexes (into `valores`) of one longest strictly increasing subsequence.
export function subsecuenciaCreciente(valores) {
  const colas = []
  const previo = new Array(valores.length)
  for (let k = 0; k < valores.length; k++) {
    let bajo = 0
    let alto = colas.length
    while (bajo < alto) {
      const medio = (bajo + alto) >> 1
      if (valores[colas[medio]] < valores[k]) bajo = medio + 1
      else alto = medio
    }
    previo[k] = bajo > 0 ? colas[bajo - 1] : -1
    colas[bajo] = k
  }
  const resultado = []
  for (let k = colas.length > 0 ? colas[colas.length - 1] : -1; k >= 0; k = previo[k]) {
    resultado.push(k)
  }
  return resultado.reverse()
}

// Letters, marks and digits make words; a surrogate counts as a word character, so a pair is
// never cut. The apostrophes ' and ’ and the hyphen stay inside a word between two word characters.
const LETRA = /[\p{L}\p{M}\p{N}\uD800-\uDFFF]/u

function esLetra(texto, i) {
  return LETRA.test(texto[i])
}

function enPalabra(texto, i) {
  if (esLetra(texto, i)) return true
  const c = texto[i]
  return (c === "'" || c === '’' || c === '-') && i > 0 && i + 1 < texto.length && esLetra(texto, i - 1) && esLetra(texto, i + 1)
}

// Whether offset `i` of `texto` falls between two tokens: not inside a word, nor at one of the
// `cortes` (offsets where a line begins), which always part tokens.
function esFrontera(texto, i, cortes) {
  if (i <= 0 || i >= texto.length || cortes.has(i)) return true
  return !(enPalabra(texto, i - 1) && enPalabra(texto, i))
}

// `texto` [desde, hasta) cut into tokens: words and each other character alone, each with the
// spaces that follow it (so a space is told apart by the word it follows), never across a cut.
// Answers their start offsets, with `hasta` last.
function tokens(texto, desde, hasta, cortes) {
  const inicios = []
  for (let i = desde; i < hasta; ) {
    inicios.push(i)
    let j = i + 1
    if (enPalabra(texto, i)) {
      while (j < hasta && !cortes.has(j) && enPalabra(texto, j)) j++
    }
    while (j < hasta && !cortes.has(j) && texto[j] === ' ') j++
    i = j
  }
  inicios.push(hasta)
  return inicios
}

// The difference of two texts by words: the text both share at each end stays, and in between
// whole words are kept, deleted or inserted, so a word is never rewritten from letters of another
// (a moved word would turn into edits of the words it passed, and another writer's change of
// those would cut it in pieces). Where a replaced run's old text lies whole inside its new text
// (letters typed onto a word) or the other way round, those characters stay. `cortesA` and
// `cortesB` are offsets of each text where a line begins: a word never spans one. `escritos`
// ([desde, hasta) of `b`) is what the user typed: new text, never matched with old characters.
export function diferenciaPalabras(a, b, cortesA = new Set(), cortesB = new Set(), escritos = []) {
  let primerEscrito = b.length
  let ultimoEscrito = 0
  if (escritos.length > 0) {
    cortesB = new Set(cortesB)
    for (const [desde, hasta] of escritos) {
      primerEscrito = Math.min(primerEscrito, desde)
      ultimoEscrito = Math.max(ultimoEscrito, hasta)
      cortesB.add(desde)
      cortesB.add(hasta)
    }
  }
  const escrito = (i) => escritos.some(([desde, hasta]) => i >= desde && i < hasta)
  let prefijo = 0
  const tope = Math.min(a.length, b.length, primerEscrito)
  while (prefijo < tope && a.charCodeAt(prefijo) === b.charCodeAt(prefijo)) prefijo++
  while (prefijo > 0 && !(esFrontera(a, prefijo, cortesA) && esFrontera(b, prefijo, cortesB))) prefijo--
  let sufijo = 0
  const topeSufijo = Math.min(a.length - prefijo, b.length - Math.max(ultimoEscrito, prefijo))
  while (sufijo < topeSufijo && a.charCodeAt(a.length - 1 - sufijo) === b.charCodeAt(b.length - 1 - sufijo)) sufijo++
  while (
    sufijo > 0 &&
    !(esFrontera(a, a.length - sufijo, cortesA) && esFrontera(b, b.length - sufijo, cortesB))
  ) {
    sufijo--
  }
  const ops = []
  const poner = (tipo, desde, hasta) => {
    if (hasta <= desde) return
    const ultima = ops[ops.length - 1]
    if (ultima && ultima.tipo === tipo && ultima.hasta === desde) ultima.hasta = hasta
    else ops.push({ tipo, desde, hasta })
  }
  poner('igual', 0, prefijo)
  const ta = tokens(a, prefijo, a.length - sufijo, cortesA)
  const tb = tokens(b, prefijo, b.length - sufijo, cortesB)
  const palabra = (t, inicios, k) => t.slice(inicios[k], inicios[k + 1])
  const la = []
  const lb = []
  for (let k = 0; k + 1 < ta.length; k++) la.push(palabra(a, ta, k))
  // A typed token equals nothing old.
  for (let k = 0; k + 1 < tb.length; k++) lb.push(escrito(tb[k]) ? Symbol('escrito') : palabra(b, tb, k))
  const libre = (desde, hasta) => !escritos.some(([d, h]) => d < hasta && h > desde)
  // Past this many words the middle is replaced whole: a difference would cost their product.
  const medio = la.length + lb.length > 20000 ? [{ tipo: 'borrado', desde: 0, hasta: la.length }, { tipo: 'agregado', desde: 0, hasta: lb.length }].filter((op) => op.hasta > 0) : diferenciaListas(la, lb)
  // A deleted run and the inserted run beside it are one replacement.
  for (let k = 0; k < medio.length; k++) {
    const op = medio[k]
    const siguiente = medio[k + 1]
    if (op.tipo === 'igual') {
      poner('igual', ta[op.desde], ta[op.hasta])
    } else if (op.tipo === 'borrado' && siguiente?.tipo === 'agregado') {
      const [nd, nh] = [tb[siguiente.desde], tb[siguiente.hasta]]
      if (libre(nd, nh)) reemplazo(a, b, ta[op.desde], ta[op.hasta], nd, nh, poner)
      else reemplazoEntero(a, ta[op.desde], ta[op.hasta], nd, nh, poner)
      k++
    } else if (op.tipo === 'agregado' && siguiente?.tipo === 'borrado') {
      const [nd, nh] = [tb[op.desde], tb[op.hasta]]
      if (libre(nd, nh)) reemplazo(a, b, ta[siguiente.desde], ta[siguiente.hasta], nd, nh, poner)
      else reemplazoEntero(a, ta[siguiente.desde], ta[siguiente.hasta], nd, nh, poner)
      k++
    } else if (op.tipo === 'borrado') {
      poner('borrado', ta[op.desde], ta[op.hasta])
    } else {
      poner('agregado', tb[op.desde], tb[op.hasta])
    }
  }
  poner('igual', a.length - sufijo, a.length)
  return ops
}

// a[desde, hasta) replaced by b[nDesde, nHasta): whole, unless one lies inside the other.
function reemplazo(a, b, desde, hasta, nDesde, nHasta, poner) {
  const viejo = a.slice(desde, hasta)
  const nuevo = b.slice(nDesde, nHasta)
  let k
  if ((k = dentro(nuevo, viejo)) >= 0) {
    poner('agregado', nDesde, nDesde + k)
    poner('igual', desde, hasta)
    poner('agregado', nDesde + k + viejo.length, nHasta)
  } else if ((k = dentro(viejo, nuevo)) >= 0) {
    poner('borrado', desde, desde + k)
    poner('igual', desde + k, desde + k + nuevo.length)
    poner('borrado', desde + k + nuevo.length, hasta)
  } else if ((k = letraCambiada(viejo, nuevo)) >= 0) {
    // A one-letter fix ("casa" to "cosa") keeps the letters around it, so a letter another writer
    // types beside them stays beside them. Anything more is a word replaced: letters it shares
    // with the old word by chance would tie it to a word another writer may delete meanwhile.
    poner('igual', desde, desde + k)
    reemplazoEntero(a, desde + k, hasta - (viejo.length - k - 1), nDesde + k, nHasta - (nuevo.length - k - 1), poner)
    poner('igual', hasta - (viejo.length - k - 1), hasta)
  } else {
    reemplazoEntero(a, desde, hasta, nDesde, nHasta, poner)
  }
}

// Where two words of three letters or more that differ in one letter only differ (one letter of
// the BMP for one), or -1.
function letraCambiada(viejo, nuevo) {
  if (viejo.length !== nuevo.length || viejo.length < 3 || !/^\S+$/u.test(viejo) || !/^\S+$/u.test(nuevo)) return -1
  let k = -1
  for (let i = 0; i < viejo.length; i++) {
    if (viejo.charCodeAt(i) === nuevo.charCodeAt(i)) continue
    if (k >= 0 || esBajo(viejo, i) || esBajo(nuevo, i) || cortaPar(viejo, i + 1) || cortaPar(nuevo, i + 1)) return -1
    k = i
  }
  return k
}

// a[desde, hasta) replaced whole by b[nDesde, nHasta): the old text goes, then the new one comes
// where it stood (yjs writes it after the deleted characters). An undo puts the old text back
// whole, next to its own characters.
function reemplazoEntero(a, desde, hasta, nDesde, nHasta, poner) {
  poner('borrado', desde, hasta)
  poner('agregado', nDesde, nHasta)
}
