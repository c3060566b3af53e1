// A list kept in pieces of a fixed size. A version that changes a few entries copies only their
// pieces and the short list of pieces, so a long script's reading after a keystroke copies a few
// hundred entries instead of every line, and an earlier version stays as it was for whoever holds
// it. Two versions share the pieces neither changed, so comparing them skips those whole.
const BITS = 8
const TROZO = 1 << BITS
const MASCARA = TROZO - 1

export class Trozos {
  constructor(trozos, largo, plana = null) {
    this.trozos = trozos
    this.length = largo
    // The entries as one array, made when asked for and kept.
    this.plana = plana
  }

  static de(lista) {
    const trozos = []
    for (let i = 0; i < lista.length; i += TROZO) trozos.push(lista.slice(i, i + TROZO))
    return new Trozos(trozos, lista.length, lista)
  }

  en(i) {
    return this.trozos[i >> BITS][i & MASCARA]
  }

  // A version with the entries of `cambios` ([índice, valor]) changed.
  con(cambios) {
    const trozos = this.trozos.slice()
    const copiados = new Set()
    for (const [i, valor] of cambios) {
      const t = i >> BITS
      if (!copiados.has(t)) {
        trozos[t] = trozos[t].slice()
        copiados.add(t)
      }
      trozos[t][i & MASCARA] = valor
    }
    return new Trozos(trozos, this.length)
  }

  plano() {
    if (this.plana === null) this.plana = [].concat(...this.trozos)
    return this.plana
  }

  // Where two versions of the same length first and last differ: [desde, hasta), or null.
  diferencia(otra) {
    if (otra.length !== this.length) return [0, Math.max(this.length, otra.length)]
    let desde = -1
    let hasta = -1
    for (let t = 0; t < this.trozos.length; t++) {
      const a = this.trozos[t]
      const b = otra.trozos[t]
      if (a === b) continue
      for (let k = 0; k < a.length; k++) {
        if (a[k] === b[k]) continue
        if (desde < 0) desde = (t << BITS) + k
        hasta = (t << BITS) + k + 1
      }
    }
    return desde < 0 ? null : [desde, hasta]
  }
}
