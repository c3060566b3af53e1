// Lines that leave the script. A line's text is a Y.Text inside the line's map, and whatever yjs
// merges into a deleted type is deleted with it: were the map of a line that one writer joins up or
// deletes taken out of "renglones", the words another writer typed into it meanwhile would be lost.
// So a line that leaves keeps its map: its id leaves "orden" (which alone tells the lines of the
// script), its characters are deleted (those a join carries are written where it carries them and
// noted in "movidos"), and the shared map "quitados" notes under its id {"destino": the line its
// text went to, or null; "anterior": the line before it then, or null}.
//
// Whatever still shows in such a line was typed by a writer who had not seen it leave. After every
// merge each document moves it on, the same way: each stretch goes into the line that holds the
// copy of the nearest character before or after it that a move carried (the one before when both
// are as near), right beside that copy, so words typed into a joined line land at
// their place in the joined line. The copy is noted in "movidos" like any move, so when two
// writers both move one stretch, the merge keeps one copy. A stretch with no carried character
// about it (its line was deleted, not joined) brings its line back, after the line it followed.
//
// The maps and notes of lines that left are never taken away, however many there are: no writer
// can know that every other has seen a line leave (an offline copy comes back with whatever was
// typed before it did, however late), nor that no undo history still holds the join (undoing it
// writes the line's characters back into its text), and yjs deletes whatever is written into a
// deleted type. What they cost is kept out of the roads that do not need them: the document
// keeps the order's entries between changes, and copies are looked up by character.
import * as Y from 'yjs'
import { RegistroMovidos, caracteres, tramosDeIds } from './movimientos.js'

// The text of a line's map, or null.
export function textoDeLinea(mapa) {
  const texto = mapa instanceof Y.Map ? mapa.get('texto') : undefined
  return texto instanceof Y.Text ? texto : null
}

// Notes in "movidos" that the characters of `pares` ([original id, copy id]) were copied into the
// line `linea`; answers the entry written, [key, value], or null.
function anotarMovido(movidos, linea, pares) {
  if (pares.length === 0) return null
  const orden = (id) => id.split(':').map(Number)
  pares.sort((x, y) => {
    const [a, b] = [orden(x[1]), orden(y[1])]
    return a[0] - b[0] || a[1] - b[1]
  })
  const copia = pares.map((p) => p[1])
  const valor = { linea, origen: tramosDeIds(pares.map((p) => p[0])), copia: tramosDeIds(copia) }
  movidos.set(copia[0], valor)
  return [copia[0], valor]
}

// Every character of a Y.Text in order, deleted ones too: {id, visible}.
function todos(ytext) {
  const lista = []
  for (let item = ytext._start; item !== null; item = item.right) {
    if (!item.countable) continue
    const { client, clock } = item.id
    for (let k = 0; k < item.length; k++) lista.push({ id: `${client}:${clock + k}`, visible: !item.deleted })
  }
  return lista
}

// The visible stretches of `lista` (from `todos`): [desde, hasta) in it and the visible offset of
// the stretch's start.
function tramosVisibles(lista) {
  const tramos = []
  let visto = 0
  for (let i = 0; i < lista.length; ) {
    if (!lista[i].visible) {
      i++
      continue
    }
    let fin = i
    while (fin < lista.length && lista[fin].visible) fin++
    tramos.push({ desde: i, hasta: fin, indice: visto })
    visto += fin - i
    i = fin
  }
  return tramos
}

// One use lives inside one transaction of the document, whose record of moves (read up to the
// transaction's start) finds the copies of a character by its id; the moves this use notes itself
// reach that record only once the transaction ends, so it keeps them in a record of its own. A
// look-up thus costs the copies of that character, however long the script's history of moves.
export class Quitados {
  constructor(documento) {
    this.documento = documento
    this.anotados = new RegistroMovidos()
  }

  // `anotarMovido`, the move kept for the look-ups that follow. It is read as the document's
  // record reads every entry, its writer checked against the map's item just written.
  anotar(linea, pares) {
    const { movidos } = this.documento
    const entrada = anotarMovido(movidos, linea, pares)
    if (entrada !== null) this.anotados.tomar(movidos, entrada[0], entrada[1], true, null)
  }

  // The copies moves made of the character `id`: [line, copy id], moves taken by key.
  copiasDe(id) {
    const dos = id.indexOf(':')
    const client = Number(id.slice(0, dos))
    const clock = Number(id.slice(dos + 1))
    const copias = [
      ...this.documento.registroMovidos.copiasDe(client, clock),
      ...this.anotados.copiasDe(client, clock),
    ]
    copias.sort((x, y) => (x.clave < y.clave ? -1 : x.clave > y.clave ? 1 : 0))
    return copias.map((c) => [c.linea, c.copia])
  }

  // The line of the script that shows a copy of the character `id` (following copies of copies),
  // and the copy's visible offset there: {linea, indice} or null.
  copiaViva(id, enScript) {
    const vistos = new Set([id])
    let frontera = [id]
    while (frontera.length > 0) {
      const siguiente = []
      for (const actual of frontera) {
        for (const [linea, copia] of this.copiasDe(actual)) {
          if (vistos.has(copia)) continue
          vistos.add(copia)
          if (enScript.has(linea)) {
            const texto = textoDeLinea(this.documento.renglones.get(linea))
            const indice = texto === null ? -1 : caracteres(texto).ids.indexOf(copia)
            if (indice >= 0) return { linea, indice }
          }
          siguiente.push(copia)
        }
      }
      frontera = siguiente
    }
    return null
  }

  // Moves on what shows in the lines `ids` that left the script (see above), inside a
  // transaction; answers whether it moved anything.
  resolver(ids) {
    const { renglones } = this.documento
    let enScript = null
    let movido = false
    for (const id of Array.from(ids).sort()) {
      const texto = textoDeLinea(renglones.get(id))
      if (texto === null || texto.length === 0) continue
      if (enScript === null) enScript = new Set(this.documento.ordenFisico())
      // A line whose leaving has not arrived whole (an update held back until an earlier one
      // comes) waits for it.
      if (enScript.has(id) || !this.documento.quitados.has(id)) continue
      const lista = todos(texto)
      const tramos = tramosVisibles(lista)
      let restaurar = false
      // From the end, so the earlier offsets stay where they are.
      for (let t = tramos.length - 1; t >= 0; t--) {
        const tramo = tramos[t]
        // The nearer of the two carried characters: one that is not carried (a space that no
        // word took along) lies between the stretch and the other.
        let antes = null
        let despues = null
        for (let i = tramo.desde - 1; i >= 0 && antes === null; i--) {
          const viva = this.copiaViva(lista[i].id, enScript)
          if (viva) antes = { linea: viva.linea, indice: viva.indice + 1, lejos: tramo.desde - 1 - i }
        }
        for (let i = tramo.hasta; i < lista.length && despues === null; i++) {
          const viva = this.copiaViva(lista[i].id, enScript)
          if (viva) despues = { ...viva, lejos: i - tramo.hasta }
        }
        const destino = antes === null || (despues !== null && despues.lejos < antes.lejos) ? despues : antes
        if (destino === null) {
          restaurar = true
          continue
        }
        this.mover(texto, tramo.indice, tramo.hasta - tramo.desde, lista.slice(tramo.desde, tramo.hasta), destino)
        movido = true
      }
      if (restaurar) {
        this.restaurar(id, enScript)
        enScript.add(id)
      }
    }
    return movido
  }

  // Writes `largo` characters at `desde` of `texto` into the line `destino.linea` at
  // `destino.indice`, with their styles, notes the move and deletes them where they were.
  mover(texto, desde, largo, originales, destino) {
    const delta = texto.toDelta()
    const piezas = []
    let posicion = 0
    for (const op of delta) {
      const str = typeof op.insert === 'string' ? op.insert : '\uFFFC'
      const a = Math.max(posicion, desde)
      const b = Math.min(posicion + str.length, desde + largo)
      if (a < b) piezas.push({ texto: str.slice(a - posicion, b - posicion), formato: op.attributes ?? {} })
      posicion += str.length
    }
    const destinoTexto = textoDeLinea(this.documento.renglones.get(destino.linea))
    let donde = destino.indice
    for (const pieza of piezas) {
      destinoTexto.insert(donde, pieza.texto, { ...pieza.formato })
      donde += pieza.texto.length
    }
    const copia = caracteres(destinoTexto).ids.slice(destino.indice, destino.indice + largo)
    texto.delete(desde, largo)
    if (copia.length !== largo) return
    this.anotar(destino.linea, originales.map((c, k) => [c.id, copia[k]]))
  }

  // Puts a line that left the script back after the line it followed (or the nearest one before
  // that still shows), first when it was first, or last when none of those shows.
  restaurar(id, enScript) {
    const { ordenConCopia: orden, quitados } = this.documento
    const vistos = new Set([id])
    let anterior = quitados.get(id)?.anterior ?? null
    const primera = anterior === null
    while (typeof anterior === 'string' && !enScript.has(anterior) && !vistos.has(anterior)) {
      vistos.add(anterior)
      anterior = quitados.get(anterior)?.anterior ?? null
    }
    const fisico = orden.toArray()
    let lugar = primera ? 0 : fisico.length
    if (typeof anterior === 'string' && enScript.has(anterior)) lugar = fisico.indexOf(anterior) + 1
    orden.insert(lugar, [id])
  }
}
