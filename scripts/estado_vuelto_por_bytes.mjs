// Writes tests/datos/colaboracion/anterior/diez-lineas-vuelto.json: the ten-line script of
// diez-lineas.json as a core that gave its steps ids by the hash of their bytes turned it (2^44
// plus FNV-1a over the update written under a trial id), so the suites can check that today's core
// still reads such a document the same and builds on its steps.
//   scripts/nucleo_anterior.sh 800e7d67 /tmp/vuelto.js
//   node scripts/estado_vuelto_por_bytes.mjs /tmp/vuelto.js 800e7d67
import { readFileSync, writeFileSync } from 'node:fs'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'

const [paquete, revision] = process.argv.slice(2)
if (!paquete || !revision) {
  console.error('Uso: node scripts/estado_vuelto_por_bytes.mjs <núcleo.js> <revisión>')
  process.exit(2)
}
const Nucleo = new Function(`${readFileSync(paquete, 'utf8')}\nreturn Nucleo`)()
const carpeta = join(dirname(fileURLToPath(import.meta.url)), '..', 'tests', 'datos', 'colaboracion', 'anterior')
const { estado } = JSON.parse(readFileSync(join(carpeta, 'diez-lineas.json'), 'utf8'))
const d = Nucleo.abrir(estado, '[]')
Nucleo.propiasPendientes(d)
const destino = join(carpeta, 'diez-lineas-vuelto.json')
writeFileSync(destino, `${JSON.stringify({ nucleo: revision, estado: Nucleo.estado(d) }, null, 1)}\n`)
console.log(destino)
