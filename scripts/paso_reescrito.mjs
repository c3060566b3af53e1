// Writes tests/datos/colaboracion/anterior/diez-lineas-vuelto-reescrito.json: an update that
// rewrites the entry of the one step of diez-lineas-vuelto.json (a step named by the hash of its
// bytes, whose check writes its lines again) with a change that leaves the same lines by another
// road: the space between "l3a" and "l3b" deleted and written again, the new one under the clock
// the honest entry already holds. It is a valid step on its own (its lines are the honest step's);
// the update holds nothing but the entry, which takes the key in a document that holds the honest
// one.
//   node scripts/paso_reescrito.mjs
import { readFileSync, writeFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const raiz = join(dirname(fileURLToPath(import.meta.url)), '..')
const requerir = createRequire(join(raiz, 'colaboracion', 'package.json'))
const Y = requerir('yjs')
const fflate = requerir('fflate')
const carpeta = join(raiz, 'tests', 'datos', 'colaboracion', 'anterior')
const { estado } = JSON.parse(readFileSync(join(carpeta, 'diez-lineas-vuelto.json'), 'utf8'))

const vivo = new Y.Doc()
Y.applyUpdate(vivo, Buffer.from(estado, 'base64'))
const registro = vivo.getMap('migraciones')
const claves = Array.from(registro.keys()).filter((clave) => !clave.startsWith('~'))
if (claves.length !== 1) throw new Error(`se esperaba un paso, hay ${claves.length}`)
const id = Number(claves[0])
const honesta = registro.get(claves[0])
const cambio = fflate.inflateSync(honesta.cambio)

// The text's strings with one "|" for each marker (an embedded map, one place of the text).
const cadenas = (doc) =>
  doc.getText('guion').toDelta().map((parte) => (typeof parte.insert === 'string' ? parte.insert : '|')).join('')

// Where the space after "l3a" stands in "guion".
const dondeEnTexto = (doc) => {
  const i = cadenas(doc).indexOf('l3a ')
  if (i < 0) throw new Error('no está "l3a "')
  return i + 3
}

// The forged change: the honest one, then the space deleted and written again by the step's id.
const forjado = new Y.Doc()
Y.applyUpdate(forjado, cambio)
forjado.clientID = id
const antes = Y.getState(forjado.store, id)
if (antes !== Y.getState(vivo.store, id) - 1) throw new Error('la entrada honesta no sigue a su cambio')
forjado.transact(() => {
  const guion = forjado.getText('guion')
  const i = dondeEnTexto(forjado)
  guion.delete(i, 1)
  guion.insert(i, ' ')
})
const honesto = new Y.Doc()
Y.applyUpdate(honesto, cambio)
if (cadenas(forjado) !== cadenas(honesto)) throw new Error('el cambio forjado no deja el mismo texto')
const cambioForjado = Y.encodeStateAsUpdate(forjado)

// Written into a copy of the live document by the step's id: the entry alone, whose clock follows
// the forged change's; the forged change's own structs are all under clocks the live document
// holds already.
const copia = new Y.Doc()
Y.applyUpdate(copia, Y.encodeStateAsUpdate(vivo))
const vector = Y.encodeStateVector(copia)
copia.clientID = id
copia.transact(() => {
  // yjs takes the clock it writes at from its store: one more than the honest entry's.
  copia.getMap('migraciones').set(claves[0], {
    base: honesta.base,
    objetivo: honesta.objetivo,
    cambio: fflate.deflateSync(cambioForjado, { level: 9 }),
  })
})
if (Y.getState(copia.store, id) - 1 !== Y.getState(forjado.store, id)) {
  throw new Error('la entrada forjada no queda en el reloj que sigue al cambio forjado')
}
const actualizacion = Buffer.from(Y.encodeStateAsUpdate(copia, vector)).toString('base64')
const destino = join(carpeta, 'diez-lineas-vuelto-reescrito.json')
writeFileSync(destino, `${JSON.stringify({ paso: claves[0], actualizacion }, null, 1)}\n`)
console.log(destino)
