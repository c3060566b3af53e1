// Writes tests/datos/colaboracion/anterior/diez-lineas.json: a script of ten lines ("l1a l1b l1c
// l1d " to "l10a … l10d ") as the core of an earlier revision stored it, in the layout of one
// shared map per line, and updates that revision's writers made from it. The collaboration
// suites open them with today's core, which turns them into its own layout.
//   scripts/nucleo_anterior.sh 0f36e02d /tmp/anterior.js
//   node scripts/estados_anteriores.mjs /tmp/anterior.js 0f36e02d
// Every state and update is that core's own output; only the words typed and deleted are chosen
// here. The ids of the writers are drawn at random, so each run writes other bytes.
import { readFileSync, writeFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const [paquete, revision] = process.argv.slice(2)
if (!paquete || !revision) {
  console.error('Uso: node scripts/estados_anteriores.mjs <núcleo anterior.js> <revisión>')
  process.exit(2)
}
// The bundle defines the global `Nucleo` and relies on `crypto`, `btoa`, `atob` and
// `TextDecoder`, which Node gives as globals.
const Nucleo = new Function(`${readFileSync(paquete, 'utf8')}\nreturn Nucleo`)()

const lineas = []
for (let n = 1; n <= 10; n++) {
  lineas.push({ id: `l${n}`, tipo: 'action', texto: `l${n}a l${n}b l${n}c l${n}d ` })
}
const estado = Nucleo.semillaBase64(JSON.stringify(lineas), '[]')

// The update a writer of that revision makes when it opens `estado` with `previas` merged and
// gives line `id` the text `texto`, with that line and text.
function edicion(previas, id, texto) {
  const d = Nucleo.abrir(estado, JSON.stringify(previas))
  if (Nucleo.propiasPendientes(d) !== '') throw new Error('la apertura escribió cambios propios')
  const actuales = JSON.parse(Nucleo.contenido(d)).elementos
  const linea = actuales.find((e) => e.id === id)
  linea.texto = texto
  const actualizacion = Nucleo.editar(d, JSON.stringify(actuales))
  Nucleo.cerrar(d)
  if (actualizacion === '') throw new Error(`editar ${id} no cambió nada`)
  return { actualizacion, linea: id, texto }
}

// Two edits of one offline copy: the second made with the first merged.
const pendiente1 = edicion([], 'l7', 'l7a l7b l7c PEND1 l7d ')
const actualizaciones = {
  'borrar-l4b': edicion([], 'l4', 'l4a l4c l4d '),
  'borrar-l5c': edicion([], 'l5', 'l5a l5b l5d '),
  'escribir-offb': edicion([], 'l2', 'l2a l2b OFFB l2c l2d '),
  'escribir-vieja': edicion([], 'l6', 'l6a VIEJA l6b l6c l6d '),
  'pendiente-1': pendiente1,
  'pendiente-2': edicion([pendiente1.actualizacion], 'l8', 'l8a PEND2 l8b l8c l8d '),
}

const destino = join(dirname(fileURLToPath(import.meta.url)), '..', 'tests', 'datos', 'colaboracion', 'anterior',
  'diez-lineas.json')
writeFileSync(destino, `${JSON.stringify({ nucleo: revision, lineas, estado, actualizaciones }, null, 1)}\n`)
console.log(destino)
