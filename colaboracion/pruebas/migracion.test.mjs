// The steps that turn a script written in the earlier layout, made by writers whose fflate writes
// other bytes: the real colaboracion.js, bundled as colaboracion/CMakeLists.txt bundles it, once
// as it is and once with fflate deflating at another level. Run by ctest
// (tst_colaboracion_migracion).
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { test } from 'node:test'
import { fileURLToPath } from 'node:url'
import { build } from 'esbuild'
import * as Y from 'yjs'

const raiz = fileURLToPath(new URL('..', import.meta.url))

// The core's bundle, with `fflate` replaced by `sustituto` (a module's source) when given.
async function nucleo(sustituto = null) {
  const complementos = []
  if (sustituto !== null) {
    complementos.push({
      name: 'otro-fflate',
      setup(build) {
        build.onResolve({ filter: /^fflate$/ }, (args) =>
          args.importer.includes('otro-fflate') ? undefined : { path: 'otro-fflate', namespace: 'otro-fflate' },
        )
        build.onLoad({ filter: /.*/, namespace: 'otro-fflate' }, () => ({ contents: sustituto, resolveDir: raiz }))
      },
    })
  }
  const salida = await build({
    entryPoints: [`${raiz}/src/nucleo.js`],
    bundle: true,
    format: 'iife',
    platform: 'browser',
    target: 'es2020',
    globalName: 'Nucleo',
    write: false,
    logLevel: 'warning',
    absWorkingDir: raiz,
    plugins: complementos,
  })
  return new Function(`${salida.outputFiles[0].text}\nreturn Nucleo`)()
}

const datos = JSON.parse(
  readFileSync(new URL('../../tests/datos/colaboracion/anterior/diez-lineas.json', import.meta.url), 'utf8'),
)

// The steps of the record in a state: id → its entry.
function pasosDe(estado) {
  const doc = new Y.Doc()
  Y.applyUpdate(doc, Buffer.from(estado, 'base64'))
  return new Map(Array.from(doc.getMap('migraciones').entries()).filter(([clave]) => !clave.startsWith('~')))
}

test('writers whose fflate writes other bytes make one step, under one id', async () => {
  const deAqui = await nucleo()
  const deOtro = await nucleo(`
    import * as fflate from '${raiz}/node_modules/fflate/esm/browser.js'
    export * from '${raiz}/node_modules/fflate/esm/browser.js'
    export function deflateSync(datos, opciones) {
      return fflate.deflateSync(datos, { ...opciones, level: 1 })
    }
  `)
  const a = deAqui.abrir(datos.estado, '[]')
  const b = deOtro.abrir(datos.estado, '[]')
  const pasosA = pasosDe(deAqui.estado(a))
  const pasosB = pasosDe(deOtro.estado(b))
  assert.equal(pasosA.size, 1)
  assert.deepEqual(Array.from(pasosB.keys()), Array.from(pasosA.keys()))
  const [id] = pasosA.keys()
  assert.notDeepEqual(pasosB.get(id).cambio, pasosA.get(id).cambio)

  deAqui.aplicar(a, deOtro.estado(b))
  deOtro.aplicar(b, deAqui.estado(a))
  for (const [propio, d] of [
    [deAqui, a],
    [deOtro, b],
  ]) {
    const pendiente = propio.propiasPendientes(d)
    if (pendiente !== '') (propio === deAqui ? deOtro.aplicar(b, pendiente) : deAqui.aplicar(a, pendiente))
  }
  const lineas = JSON.parse(deAqui.contenido(a)).elementos.map((e) => `${e.id}:${e.texto}`)
  assert.deepEqual(
    lineas,
    datos.lineas.map((l) => `${l.id}:${l.texto}`),
  )
  assert.equal(deOtro.contenido(b), deAqui.contenido(a))
  assert.deepEqual(Array.from(pasosDe(deAqui.estado(a)).keys()), [id])
})

// An update that notes in the record, as `escritor`, the entry `clave` → {base, objetivo: 1,
// cambio}, on top of `estado`.
function entradaFalsa(estado, escritor, clave, base, cambio) {
  const doc = new Y.Doc()
  Y.applyUpdate(doc, Buffer.from(estado, 'base64'))
  const antes = Y.encodeStateVector(doc)
  doc.clientID = escritor
  doc.getMap('migraciones').set(String(clave), { base, objetivo: 1, cambio })
  return Buffer.from(Y.encodeStateAsUpdate(doc, antes)).toString('base64')
}

// A change that deletes every line the step `id` wrote, made on a replica of it alone.
async function borrarTodoTras(id, cambio) {
  const { inflateSync, deflateSync } = await import('fflate')
  const replica = new Y.Doc()
  Y.applyUpdate(replica, inflateSync(cambio))
  const antes = Y.encodeStateVector(replica)
  replica.clientID = 4242
  const guion = replica.getText('guion')
  guion.delete(0, guion.length)
  assert.equal(Y.getState(replica.store, 4242), 0)
  return deflateSync(Y.encodeStateAsUpdate(replica, antes))
}

for (const [nombre, id] of [
  ['an earlier version\'s', 2 ** 44 + 1],
  ['today\'s', 2 ** 52 + 1],
]) {
  test(`an entry under ${nombre} ids that deletes every line but is not its id's hash changes nothing`, async () => {
    const Nucleo = await nucleo()
    const a = Nucleo.abrir(datos.estado, '[]')
    Nucleo.propiasPendientes(a)
    const b = Nucleo.abrir(Nucleo.estado(a), '[]')
    const lineas = JSON.parse(Nucleo.contenido(b)).elementos
    lineas[0].texto += 'ANA '
    Nucleo.aplicar(a, Nucleo.editar(b, JSON.stringify(lineas)))
    assert.equal(Nucleo.propiasPendientes(a), '')
    assert.equal(Nucleo.propiasPendientes(b), '')
    const antes = Nucleo.contenido(a)
    assert.equal(Nucleo.contenido(b), antes)
    const [[paso, entrada]] = pasosDe(Nucleo.estado(a))
    const falsa = entradaFalsa(
      Nucleo.estado(a),
      id < 2 ** 52 ? id : 9999,
      id,
      Number(paso),
      await borrarTodoTras(Number(paso), entrada.cambio),
    )
    for (const d of [a, b]) {
      Nucleo.aplicar(d, falsa)
      assert.equal(Nucleo.propiasPendientes(d), '')
      assert.equal(Nucleo.contenido(d), antes)
    }
  })
}
