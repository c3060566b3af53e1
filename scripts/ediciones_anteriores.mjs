// Writes tests/datos/colaboracion/anterior/diez-lineas-ediciones.json: chains of edits that
// writers of the core of an earlier revision made on the ten-line script of diez-lineas.json
// (each writer an offline copy of its own: every edit of a chain made with the ones before it
// merged), for the collaboration suites' random rounds of writers who turn the script from
// different earlier parts.
//   scripts/nucleo_anterior.sh 0f36e02d /tmp/anterior.js
//   node scripts/ediciones_anteriores.mjs /tmp/anterior.js
// Every update is that core's own output on diez-lineas.json's state; the edits are drawn from a
// fixed seed: a word typed at a line's start, before one of its words or at its end, a word
// deleted, a line split at a word (Enter) or joined to the one below it. Each update is written
// with the words it adds and deletes: the words of the script are all different, so what a
// writer should read follows from them.
import { readFileSync, writeFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const [paquete] = process.argv.slice(2)
if (!paquete) {
  console.error('Uso: node scripts/ediciones_anteriores.mjs <núcleo anterior.js>')
  process.exit(2)
}
const Nucleo = new Function(`${readFileSync(paquete, 'utf8')}\nreturn Nucleo`)()
const carpeta = join(dirname(fileURLToPath(import.meta.url)), '..', 'tests', 'datos', 'colaboracion', 'anterior')
const base = JSON.parse(readFileSync(join(carpeta, 'diez-lineas.json'), 'utf8'))

// A small PRNG with a fixed seed (mulberry32): the same choices on every run.
let semilla = 20261226
function azar(hasta) {
  semilla = (semilla + 0x6d2b79f5) | 0
  let t = semilla
  t = Math.imul(t ^ (t >>> 15), t | 1)
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
  return (((t ^ (t >>> 14)) >>> 0) % hasta)
}

const palabrasDe = (texto) => texto.split(' ').filter((p) => p !== '')
const textoDe = (palabras) => palabras.map((p) => `${p} `).join('')

const ESCRITORES = 8
const EDICIONES = 3
const cadenas = []
for (let e = 0; e < ESCRITORES; e++) {
  const letra = String.fromCharCode(0x41 + e)
  const ediciones = []
  for (let n = 0; n < EDICIONES; n++) {
    const d = Nucleo.abrir(base.estado, JSON.stringify(ediciones.map((x) => x.actualizacion)))
    if (Nucleo.propiasPendientes(d) !== '') throw new Error('la apertura escribió cambios propios')
    const lineas = JSON.parse(Nucleo.contenido(d)).elementos
    const i = azar(lineas.length)
    const palabras = palabrasDe(lineas[i].texto)
    let edicion = null
    for (let intento = 0; edicion === null; intento++) {
      const tipo = intento > 20 ? 0 : azar(6)
      const nueva = `o${letra}${n + 1}`
      if (tipo === 0 || tipo === 1 || tipo === 2) {
        // A word at the line's start, before one of its words, or at its end.
        const donde = tipo === 0 ? 0 : tipo === 2 ? palabras.length : 1 + azar(Math.max(1, palabras.length - 1))
        const otras = palabras.slice()
        otras.splice(Math.min(donde, otras.length), 0, nueva)
        lineas[i].texto = textoDe(otras)
        edicion = { tipo: ['inicio', 'medio', 'final'][tipo], agregadas: [nueva], borradas: [] }
      } else if (tipo === 3 && palabras.length > 1) {
        const k = azar(palabras.length)
        const otras = palabras.slice()
        const [borrada] = otras.splice(k, 1)
        lineas[i].texto = textoDe(otras)
        edicion = { tipo: 'borrado', agregadas: [], borradas: [borrada] }
      } else if (tipo === 4 && palabras.length > 1) {
        const k = 1 + azar(palabras.length - 1)
        lineas[i].texto = textoDe(palabras.slice(0, k))
        lineas.splice(i + 1, 0, { id: `n${letra}${n + 1}`, tipo: 'action', texto: textoDe(palabras.slice(k)) })
        edicion = { tipo: 'enter', agregadas: [], borradas: [] }
      } else if (tipo === 5 && i + 1 < lineas.length) {
        lineas[i].texto = textoDe(palabras.concat(palabrasDe(lineas[i + 1].texto)))
        lineas.splice(i + 1, 1)
        edicion = { tipo: 'union', agregadas: [], borradas: [] }
      }
    }
    const actualizacion = Nucleo.editar(d, JSON.stringify(lineas))
    Nucleo.cerrar(d)
    if (actualizacion === '') throw new Error(`la edición ${letra}${n + 1} no cambió nada`)
    ediciones.push({ actualizacion, ...edicion })
  }
  cadenas.push(ediciones)
}

const destino = join(carpeta, 'diez-lineas-ediciones.json')
writeFileSync(destino, `${JSON.stringify({ nucleo: base.nucleo, cadenas }, null, 1)}\n`)
console.log(destino)
