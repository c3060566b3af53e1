// A walk over the bytes of a yjs update (format v1) before yjs decodes it. yjs trusts every
// length and count the update declares: a few bytes that declare a string of 2^50 bytes keep its
// decoder looping for minutes. Here each length must fit in the bytes that are left and each
// count must be at most the bytes that are left (every entry takes at least one), so the walk,
// and the decoding that follows it, take time in proportion to the update's size.
//
// The layout walked is yjs's own (UpdateEncoderV1): the structs grouped by client, then the
// delete set. This reads nothing into the document; yjs decodes it afterwards. Structs of no
// length, which yjs never writes, are refused too.

class Lector {
  constructor(bytes) {
    this.bytes = bytes
    this.pos = 0
  }

  quedan() {
    return this.bytes.length - this.pos
  }

  byte() {
    if (this.pos >= this.bytes.length) throw new Error('termina antes de tiempo')
    return this.bytes[this.pos++]
  }

  natural() {
    let numero = 0
    let factor = 1
    for (;;) {
      const b = this.byte()
      numero += (b & 0x7f) * factor
      // Larger numbers (client ids and clocks included) cannot be written back exactly.
      if (numero > Number.MAX_SAFE_INTEGER) throw new Error('número fuera de rango')
      if (b < 0x80) return numero
      factor *= 128
    }
  }

  entero() {
    // Signed: the same groups of 7 bits, so the same walk.
    this.natural()
  }

  // A count of entries that take at least `minimo` bytes each.
  cuenta(minimo = 1) {
    const n = this.natural()
    if (n * minimo > this.quedan()) throw new Error('declara más de lo que contiene')
    return n
  }

  saltar(largo) {
    if (largo > this.quedan()) throw new Error('declara más de lo que contiene')
    this.pos += largo
  }

  bloque() {
    this.saltar(this.natural())
  }

  // `bloque`, answering the bytes it skipped.
  trozo() {
    const largo = this.natural()
    const desde = this.pos
    this.saltar(largo)
    return this.bytes.subarray(desde, desde + largo)
  }

  // A length or count that yjs never writes as zero: a struct of no length breaks the binary
  // search over a client's structs once it is integrated.
  positivo() {
    const n = this.natural()
    if (n === 0) throw new Error('estructura vacía')
    return n
  }

}

const BIT6 = 0x20
const BIT7 = 0x40
const BIT8 = 0x80
const BITS5 = 0x1f

// Type references whose content carries a name (YXmlElement and YXmlHook).
const TIPOS_CON_NOMBRE = new Set([3, 5])
const TIPOS = 7

// lib0's "any" values, walked with a stack of open lists and objects instead of recursion, so
// deep nesting costs memory in proportion to the bytes and never the engine's stack.
function valores(lector, cuantos) {
  const pila = [{ quedan: cuantos, objeto: false }]
  while (pila.length > 0) {
    const marco = pila[pila.length - 1]
    if (marco.quedan === 0) {
      pila.pop()
      continue
    }
    marco.quedan--
    if (marco.objeto) lector.bloque()
    const tipo = lector.byte()
    switch (tipo) {
      case 127: // undefined
      case 126: // null
      case 121: // false
      case 120: // true
        break
      case 125:
        lector.entero()
        break
      case 124:
        lector.saltar(4)
        break
      case 123:
      case 122:
        lector.saltar(8)
        break
      case 119: // string
      case 116: // bytes
        lector.bloque()
        break
      case 118:
        pila.push({ quedan: lector.cuenta(2), objeto: true })
        break
      case 117:
        pila.push({ quedan: lector.cuenta(1), objeto: false })
        break
      default:
        throw new Error('valor desconocido')
    }
  }
}

// Walks an item's content and answers its length in clock units (for a string, its bytes: never
// fewer than its UTF-16 units).
function contenido(lector, tipo) {
  switch (tipo) {
    case 1: // deleted: a length in clock units, no bytes
      return lector.positivo()
    case 2: {
      const n = lector.cuenta(1)
      if (n === 0) throw new Error('estructura vacía')
      for (let i = 0; i < n; i++) lector.bloque()
      return n
    }
    case 3: // binary
    case 5: // embed (JSON text)
      lector.bloque()
      return 1
    case 4: {
      // string
      const n = lector.positivo()
      lector.saltar(n)
      return n
    }
    case 6: // format: key and JSON text
      lector.bloque()
      lector.bloque()
      return 1
    case 7: {
      const referencia = lector.natural()
      if (referencia >= TIPOS) throw new Error('tipo desconocido')
      if (TIPOS_CON_NOMBRE.has(referencia)) lector.bloque()
      return 1
    }
    case 8: {
      const n = lector.cuenta(1)
      if (n === 0) throw new Error('estructura vacía')
      valores(lector, n)
      return n
    }
    case 9: // subdocument: guid and options
      lector.bloque()
      valores(lector, 1)
      return 1
    default:
      throw new Error('contenido desconocido')
  }
}

// Walks one struct and answers its length in clock units. `alNombrar(padre, clave)`, when given,
// is told the bytes of the root type's name and of the map key of a struct that names them (the
// first item set under a key of a root map does).
function estructura(lector, alNombrar = null) {
  const info = lector.byte()
  const tipo = info & BITS5
  if (tipo === 0 || tipo === 10) {
    // GC and skip: a length in clock units.
    return lector.positivo()
  }
  if (info & BIT8) {
    lector.natural()
    lector.natural()
  }
  if (info & BIT7) {
    lector.natural()
    lector.natural()
  }
  if ((info & (BIT7 | BIT8)) === 0) {
    let padre = null
    if (lector.natural() === 1) padre = lector.trozo()
    else {
      lector.natural()
      lector.natural()
    }
    if (info & BIT6) {
      const clave = lector.trozo()
      if (alNombrar !== null && padre !== null) alNombrar(padre, clave)
    }
  }
  return contenido(lector, tipo)
}

// Clocks past this cannot be written and read back exactly: a document holding one could no
// longer give its state.
function dentroDelReloj(reloj) {
  if (reloj > Number.MAX_SAFE_INTEGER) throw new Error('reloj fuera de rango')
}

// Throws when the bytes are not an update whose every declared length fits in it.
export function comprobarActualizacion(bytes) {
  const lector = new Lector(bytes)
  const clientes = lector.cuenta(3)
  for (let c = 0; c < clientes; c++) {
    const estructuras = lector.cuenta(1)
    lector.natural()
    let reloj = lector.natural()
    for (let i = 0; i < estructuras; i++) {
      reloj += estructura(lector)
      dentroDelReloj(reloj)
    }
  }
  const borrados = lector.cuenta(2)
  for (let c = 0; c < borrados; c++) {
    lector.natural()
    const rangos = lector.cuenta(2)
    for (let i = 0; i < rangos; i++) dentroDelReloj(lector.natural() + lector.natural())
  }
}

function iguales(bytes, texto) {
  if (bytes.length !== texto.length) return false
  for (let i = 0; i < bytes.length; i++) if (bytes[i] !== texto.charCodeAt(i)) return false
  return true
}

// What an update (already checked by `comprobarActualizacion`) deletes, as runs
// [client, clock, length], and the keys it sets in the root map `raiz` (an ASCII name), as they
// are written: its own doing, whether or not the document merging it holds them already.
export function borradosYClaves(bytes, raiz) {
  const lector = new Lector(bytes)
  const claves = new Set()
  const alNombrar = (padre, clave) => {
    if (iguales(padre, raiz)) claves.add(new TextDecoder().decode(clave))
  }
  const clientes = lector.natural()
  for (let c = 0; c < clientes; c++) {
    const estructuras = lector.natural()
    lector.natural()
    lector.natural()
    for (let i = 0; i < estructuras; i++) estructura(lector, alNombrar)
  }
  const borrados = []
  const cuantos = lector.natural()
  for (let c = 0; c < cuantos; c++) {
    const client = lector.natural()
    const rangos = lector.natural()
    for (let i = 0; i < rangos; i++) borrados.push([client, lector.natural(), lector.natural()])
  }
  return { borrados, claves }
}
