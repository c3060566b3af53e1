// New line and item ids: "e" and eight characters of [a-z0-9], from the host's random source.

const ALFABETO = 'abcdefghijklmnopqrstuvwxyz0123456789'
// One 32-bit draw gives five characters of the alphabet; draws at or above this bound would favour
// some of them and are drawn again.
const CINCO = ALFABETO.length ** 5
const LIMITE_SIN_SESGO = Math.floor(0x100000000 / CINCO) * CINCO

// Random draws are taken from the host in batches: each call crosses into native code, which
// costs far more than the draw itself (an import of a long PDF makes thousands of ids).
const sorteos = new Uint32Array(256)
let sorteosUsados = sorteos.length

function sorteo() {
  if (sorteosUsados === sorteos.length) {
    crypto.getRandomValues(sorteos)
    sorteosUsados = 0
  }
  return sorteos[sorteosUsados++]
}

export function idNuevo() {
  let id = 'e'
  while (id.length < 9) {
    const valor = sorteo()
    if (valor >= LIMITE_SIN_SESGO) continue
    let resto = valor % CINCO
    for (let i = 0; i < 5 && id.length < 9; i++) {
      id += ALFABETO[resto % ALFABETO.length]
      resto = Math.floor(resto / ALFABETO.length)
    }
  }
  return id
}
