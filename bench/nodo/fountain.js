// Times fountain-js reading a Fountain file the way an import would: the file's bytes decoded and
// parsed into tokens. Prints {"ms": median of the timed runs, "primera": the first run of the
// process, "tokens": how many} as JSON, so a
// script can set it beside our own reader's figure from the same run.
'use strict'
const fs = require('fs')
const { Fountain } = require('fountain-js')

const ruta = process.argv[2]
const segundos = Number(process.argv[3] ?? 1)

function leer() {
  return new Fountain().parse(fs.readFileSync(ruta, 'utf8'), true)
}

// The first reading of the process, as a user's one import meets it; then the engine compiles
// the parser's hot paths in the next runs.
const primeraDesde = process.hrtime.bigint()
leer()
const primera = Number(process.hrtime.bigint() - primeraDesde) / 1e6
for (let i = 0; i < 4; i++) leer()
const tiempos = []
let tokens = 0
const hasta = process.hrtime.bigint() + BigInt(Math.round(segundos * 1e9))
while (tiempos.length < 5 || process.hrtime.bigint() < hasta) {
  const inicio = process.hrtime.bigint()
  tokens = leer().tokens.length
  tiempos.push(Number(process.hrtime.bigint() - inicio) / 1e6)
}
tiempos.sort((a, b) => a - b)
process.stdout.write(JSON.stringify({ ms: tiempos[tiempos.length >> 1], primera, tokens, veces: tiempos.length }) + '\n')
