// The Fountain writer. Each element is written in the form our reader (LectorFountain) takes for
// that element, forcing it ("!", "@", ".", ">") where the plain form would read as another one.
import { tramosDeLinea } from './html.js'

const PREFIJO_ESCENA = /^(int|ext|est|i\.?\/e\.?|int\.?\/ext\.?|ext\.?\/int\.?)[.\t\n\f\r\p{Z}]/iu
// The prefixes every Fountain reader takes for a heading, followed by a space or a full stop; a
// heading that opens otherwise ("EXT/INT. BARN", a tab after "INT") is forced with ".".
const PREFIJO_ESCENA_COMUN = /^(int|ext|est|int\.?\/ext|ext\.\/int|i\.?\/e)[. ]/i
// Lines that other readers take for a transition without "TO:" at their end.
const TRANSICIONES_SIN_TO = /^(FADE OUT|FADE TO BLACK|CUT TO BLACK)\.$/u
const BLANCO = /^[\t\n\f\r\p{Z}]+|[\t\n\f\r\p{Z}]+$/gu

function recortar(texto) {
  return texto.replace(BLANCO, '')
}

function esMayusculas(texto) {
  const recortado = recortar(texto)
  return recortado !== '' && recortado.toUpperCase() === recortado && /\p{Alphabetic}/u.test(recortado)
}

// The character after a prefix is a boundary when it does not carry a combining mark.
function empiezaCon(texto, prefijo) {
  return texto.startsWith(prefijo) && !/^\p{M}/u.test(texto.slice(prefijo.length))
}

// The same rule as LectorFountain::necesitaForzarAccion.
export function necesitaForzarAccion(texto) {
  const inicio = texto.replace(/^[\t\n\f\r\p{Z}]+/u, '')
  if (inicio === '') return false
  if ('@>.!=~#'.includes(inicio[0]) && !/^\p{M}/u.test(inicio.slice(1))) return true
  if (inicio.startsWith('[[') || PREFIJO_ESCENA.test(inicio)) return true
  const recortado = recortar(inicio)
  if (!esMayusculas(recortado)) return false
  return recortado.endsWith('TO:') || recortado.endsWith(' A:') || TRANSICIONES_SIN_TO.test(recortado)
}

// The reader takes "\\", "\\*" and "\\_" for the literal characters.
function escaparMarcas(texto) {
  return texto.replace(/([\\*_])/g, '\\$1')
}

function estilos(formato) {
  const negrita = formato['font-weight'] === 'bold' || Number(formato['font-weight']) >= 600
  const cursiva = formato['font-style'] === 'italic'
  const subrayado = (formato['text-decoration'] ?? '').includes('underline')
  return { asteriscos: (negrita ? 2 : 0) + (cursiva ? 1 : 0), subrayado }
}

// Consecutive pieces that share `clave`, in order: [{clave, piezas}].
function agrupar(piezas, clave) {
  const grupos = []
  for (const pieza of piezas) {
    const ultimo = grupos[grupos.length - 1]
    if (ultimo !== undefined && ultimo.clave === pieza[clave]) ultimo.piezas.push(pieza)
    else grupos.push({ clave: pieza[clave], piezas: [pieza] })
  }
  return grupos
}

function esBlanco(c) {
  return /^[\t\n\f\r\p{Z}]$/u.test(c)
}

// Text between a pair of emphasis marks. The marks open and close at its first and last
// characters that are not blank, and the blanks around them stay outside: Fountain readers take a
// mark beside a blank for a literal asterisk or underscore (`**mundo **` prints its asterisks).
// Text of blanks alone gets no marks.
function entreMarcas(marca, texto) {
  let desde = 0
  while (desde < texto.length && esBlanco(texto[desde])) desde++
  let hasta = texto.length
  while (hasta > desde && esBlanco(texto[hasta - 1])) hasta--
  if (marca === '' || desde === hasta) return texto
  return `${texto.slice(0, desde)}${marca}${texto.slice(desde, hasta)}${marca}${texto.slice(hasta)}`
}

// Text in one asterisk style: `*…*`, `**…**` or `***…***` around it, none for plain text.
function conAsteriscos(asteriscos, texto) {
  return entreMarcas('*'.repeat(asteriscos), texto)
}

function escapadas(piezas) {
  return piezas.map((p) => escaparMarcas(p.texto)).join('')
}

// The marks of one line's pieces, nested as a writer types them. Neighbouring pieces in the same
// asterisk style share one pair of asterisks and underline is written inside them
// (`*He hums _softly_ now.*`, `**_x_**`): two pairs of asterisks side by side would run into one
// run of marks no reader can split. An underlined stretch that holds whole asterisk styles and
// more is the outer one (`_She reads the *whole* letter_.`), as the reader nests them.
function marcarLinea(piezas) {
  const conTexto = piezas.filter((p) => p.texto !== '')
  const grupos = agrupar(conTexto, 'asteriscos')
  const subrayados = agrupar(conTexto, 'subrayado')
  // For each piece, the asterisk group and the underlined stretch it falls in, as [from, to).
  const tramoDe = (lista) => {
    const tramos = []
    for (const { piezas: delGrupo } of lista) {
      const tramo = [tramos.length, tramos.length + delGrupo.length]
      for (const _ of delGrupo) tramos.push(tramo)
    }
    return tramos
  }
  const deGrupo = tramoDe(grupos)
  const deSubrayado = tramoDe(subrayados)
  // An underlined stretch goes outside when every asterisk group it touches lies inside it and
  // it is more than one of them; decided once per stretch.
  const fuera = conTexto.map(() => false)
  for (let desde = 0; desde < conTexto.length; desde = deSubrayado[desde][1]) {
    const hasta = deSubrayado[desde][1]
    if (!conTexto[desde].subrayado) continue
    let dentro = true
    let iguales = true
    for (let k = desde; k < hasta && dentro; k++) {
      const [gDesde, gHasta] = deGrupo[k]
      if (conTexto[k].asteriscos === 0) iguales = false
      else if (gDesde < desde || gHasta > hasta) dentro = false
      else if (gDesde !== desde || gHasta !== hasta) iguales = false
    }
    fuera.fill(dentro && !iguales, desde, hasta)
  }
  const subrayadoFuera = (i) => fuera[i]

  let linea = ''
  for (let i = 0; i < conTexto.length; ) {
    if (subrayadoFuera(i)) {
      const hasta = deSubrayado[i][1]
      const dentro = agrupar(conTexto.slice(i, hasta), 'asteriscos')
        .map(({ clave, piezas: trozos }) => conAsteriscos(clave, escapadas(trozos)))
        .join('')
      linea += entreMarcas('_', dentro)
      i = hasta
      continue
    }
    // The asterisk group from here on; plain pieces one stretch at a time, so that an underlined
    // stretch written outside starts on its own.
    let hasta = deGrupo[i][1]
    if (conTexto[i].asteriscos === 0) {
      hasta = i + 1
      while (hasta < deGrupo[i][1] && !subrayadoFuera(hasta)) hasta++
    }
    const dentro = agrupar(conTexto.slice(i, hasta), 'subrayado')
      .map(({ clave: subrayado, piezas: trozos }) =>
        subrayado ? entreMarcas('_', escapadas(trozos)) : escapadas(trozos)
      )
      .join('')
    linea += conAsteriscos(conTexto[i].asteriscos, dentro)
    i = hasta
  }
  return linea
}

// The text with its emphasis written as Fountain marks, when the line's HTML can be read. Marks
// close at every line break: the reader reads each line of a paragraph on its own.
function conEnfasis(e) {
  const texto = typeof e.texto === 'string' ? e.texto : ''
  const tramos = tramosDeLinea(e.html)
  const unido = tramos === null ? null : tramos.map((t) => t.texto).join('')
  if (unido === null || (unido !== texto && unido.replace(/\n/g, ' ') !== texto)) {
    return escaparMarcas(texto)
  }
  const lineasDeTexto = [[]]
  for (const tramo of tramos) {
    tramo.texto.split('\n').forEach((trozo, i) => {
      if (i > 0) lineasDeTexto.push([])
      lineasDeTexto[lineasDeTexto.length - 1].push({ texto: trozo, ...estilos(tramo.formato) })
    })
  }
  return lineasDeTexto.map(marcarLinea).join('\n')
}

// Every line break inside a paragraph is one. Inside a speech an empty line is written as two
// spaces, Fountain's empty line of dialogue, so that the speech goes on.
function lineas(texto, enDialogo = false) {
  if (!enDialogo) return texto
  // Empty lines at either end of a speech would part it from its cue or from what follows.
  const partes = texto.split('\n')
  while (partes.length > 1 && partes[0].trim() === '') partes.shift()
  while (partes.length > 1 && partes[partes.length - 1].trim() === '') partes.pop()
  if (partes.length === 1) return partes[0]
  return partes.map((l) => (l.trim() === '' ? '  ' : l)).join('\n')
}

function una(texto) {
  return texto.replace(/\s*\n\s*/g, ' ')
}

// A parenthetical is written inside its parentheses, as a reader of the file recognises it,
// whether or not its stored text carries them.
function entreParentesis(texto) {
  const t = una(texto).trim()
  return `${t.startsWith('(') ? '' : '('}${t}${t.endsWith(')') ? '' : ')'}`
}

function portada(datos) {
  const valor = (v) => (typeof v === 'string' ? una(v) : '')
  const lineasPortada = [`Title: ${valor(datos.titulo)}`]
  if (valor(datos.autor) !== '') lineasPortada.push('Credit: Escrito por', `Author: ${valor(datos.autor)}`)
  if (valor(datos.numero_tratamiento) !== '') lineasPortada.push(`Draft: ${valor(datos.numero_tratamiento)}`)
  return lineasPortada.join('\n')
}

const DE_DIALOGO = new Set(['parenthetical', 'dialogue'])

export function exportarFountain(elementos, datos) {
  // Blocks are separated by one blank line; the lines of a dialogue block are not.
  const bloques = [portada(datos)]
  let bloque = null
  const cerrar = () => {
    if (bloque !== null) bloques.push(bloque.join('\n'))
    bloque = null
  }
  let derechaAbierta = null
  let anteriorEnBloque = null

  elementos.forEach((e, i) => {
    const texto = typeof e.texto === 'string' ? e.texto : ''
    const siguiente = elementos[i + 1]
    if (e.saltoPaginaForzado === true) {
      // Inside a speech a page-break line keeps the block going, and parts two speeches itself.
      if (DE_DIALOGO.has(e.tipo) && bloque !== null) {
        bloque.push('===')
        anteriorEnBloque = null
      } else {
        cerrar()
        bloques.push('===')
      }
    }
    if (e.tipo === 'character') {
      cerrar()
      // Written as it is shown and printed: in capitals.
      const nombre = una(texto).toUpperCase()
      const sigueDialogo = siguiente !== undefined && DE_DIALOGO.has(siguiente.tipo)
      const forzar =
        !sigueDialogo || !esMayusculas(nombre) || necesitaForzarAccion(nombre) || nombre === ''
      let cue = forzar ? `@${nombre}` : nombre
      const grupo = e.grupoDialogoDual
      if (e.ladoDialogoDual === 'derecha' && grupo !== undefined && derechaAbierta !== grupo) {
        cue += ' ^'
        derechaAbierta = grupo
      }
      bloque = [cue]
      anteriorEnBloque = null
      if (!sigueDialogo) cerrar()
      return
    }
    if (DE_DIALOGO.has(e.tipo) && bloque !== null) {
      if (e.tipo === 'parenthetical') {
        bloque.push(entreParentesis(texto))
      } else {
        // Two speeches in a row under one cue are parted by an empty line of dialogue.
        if (anteriorEnBloque === 'dialogue') bloque.push('  ')
        bloque.push(lineas(conEnfasis(e), true))
      }
      anteriorEnBloque = e.tipo
      return
    }
    cerrar()
    bloques.push(elementoSuelto(e, texto))
  })
  cerrar()
  return `${bloques.join('\n\n')}\n`
}

function elementoSuelto(e, texto) {
  switch (e.tipo) {
    case 'scene_heading': {
      // Written as it is shown and printed: in capitals.
      const encabezado = una(texto).toUpperCase()
      const natural = PREFIJO_ESCENA.test(encabezado) && PREFIJO_ESCENA_COMUN.test(encabezado)
      let linea = natural ? encabezado : `.${encabezado}`
      const numero = e.numero_escena
      if ((typeof numero === 'string' && numero !== '') || typeof numero === 'number') {
        linea += ` #${numero}#`
      }
      return linea
    }
    case 'transition': {
      // Without the blanks at its ends, which every reader trims: "CUT TO: " would be no
      // transition to a reader that looks for "TO:" at the line's end.
      const transicion = recortar(una(texto))
      // Only "TO:" is a transition to every Fountain reader; "CORTE A:" is one to ours alone.
      const natural = esMayusculas(transicion) && transicion.endsWith('TO:')
      return natural ? transicion : `> ${transicion}`
    }
    case 'act':
      // The blanks at its ends would move the line off centre in a reader that centres the text
      // between the marks as it stands; ours trims them.
      return `> ${recortar(una(conEnfasis(e)))} <`
    case 'shot': {
      const plano = una(texto)
      if (plano !== plano.toUpperCase()) return `!${escaparMarcas(plano.toUpperCase())}`
      return `!${una(conEnfasis(e))}`
    }
    default:
      return accion(e, texto)
  }
}

// Upper-case names may carry a lower-case extension in parentheses: EVE (cont'd).
function esNombreDePersonaje(texto) {
  if (esMayusculas(texto)) return true
  const recortado = recortar(texto)
  const parentesis = recortado.indexOf('(')
  return parentesis > 0 && recortado.endsWith(')') && esMayusculas(recortado.slice(0, parentesis))
}

function accion(e, texto) {
  const primera = texto.split('\n')[0]
  // A first line that reads as a cue followed by more lines would open a speech; the reader
  // takes a forced paragraph of several lines for action, never for a shot.
  const forzar =
    necesitaForzarAccion(texto) ||
    (texto.includes('\n') && esNombreDePersonaje(primera)) ||
    texto === ''
  const escrito = lineas(conEnfasis(e))
  return forzar ? `!${escrito}` : escrito
}
