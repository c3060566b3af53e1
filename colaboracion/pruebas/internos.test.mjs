// What colaboracion/src relies on of yjs beyond its public calls (items built and integrated by
// hand, the text's position cache, the links an undo and a redo leave, the store's pending parts),
// checked on the yjs that the bundle is built with. A yjs that changes one of these fails here
// before it changes what the core writes. Run by ctest (tst_colaboracion_internos).
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { test } from 'node:test'
import * as Y from 'yjs'

const paquete = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'))
const instalado = (nombre) =>
  JSON.parse(readFileSync(new URL(`../node_modules/${nombre}/package.json`, import.meta.url), 'utf8')).version

function textoCon(cliente, ...trozos) {
  const doc = new Y.Doc()
  doc.clientID = cliente
  const texto = doc.getText('guion')
  for (const trozo of trozos) texto.insert(texto.length, trozo)
  return { doc, texto }
}

test('the versions installed are the ones package.json names', () => {
  assert.equal(instalado('yjs'), paquete.dependencies.yjs)
  assert.equal(instalado('fflate'), paquete.dependencies.fflate)
})

test('an item built by hand and integrated goes where its origins say, under its id', () => {
  const { doc, texto } = textoCon(5, 'ab')
  doc.transact((tr) => {
    const izquierda = texto._start
    assert.equal(izquierda.content.str, 'ab')
    const inicio = Y.getItemCleanStart(tr, Y.createID(5, 1))
    const item = new Y.Item(
      Y.createID(9, Y.getState(doc.store, 9)),
      izquierda,
      izquierda.lastId,
      inicio,
      inicio.id,
      texto,
      null,
      new Y.ContentString('X'),
    )
    item.integrate(tr, 0)
  })
  assert.equal(texto.toString(), 'aXb')
  const otro = new Y.Doc()
  Y.applyUpdate(otro, Y.encodeStateAsUpdate(doc))
  assert.equal(otro.getText('guion').toString(), 'aXb')
  assert.equal(Y.getState(otro.store, 9), 1)
})

test('getItemCleanStart and getItemCleanEnd split an item at a clock', () => {
  const { doc, texto } = textoCon(5, 'abcd')
  doc.transact((tr) => {
    const inicio = Y.getItemCleanStart(tr, Y.createID(5, 1))
    assert.equal(inicio.id.clock, 1)
    assert.equal(inicio.content.str, 'bcd')
    const fin = Y.getItemCleanEnd(tr, doc.store, Y.createID(5, 2))
    assert.equal(fin.content.str, 'bc')
    fin.delete(tr)
  })
  assert.equal(texto.toString(), 'ad')
})

test('the text keeps a position cache in _searchMarker that a cleared one rebuilds', () => {
  const { doc, texto } = textoCon(5)
  for (let i = 0; i < 200; i++) texto.insert(texto.length, `${i % 10}`)
  for (let i = 0; i < 20; i++) texto.insert(100 + i, 'y')
  assert.ok(Array.isArray(texto._searchMarker))
  assert.ok(texto._searchMarker.length > 0)
  // An item deleted by hand leaves the cache behind until it is cleared.
  doc.transact((tr) => {
    Y.getItemCleanStart(tr, Y.createID(5, 50)).delete(tr)
    Y.getItemCleanEnd(tr, doc.store, Y.createID(5, 50))
  })
  texto._searchMarker.length = 0
  texto.insert(150, 'Z')
  assert.equal(texto.toString().indexOf('Z'), 150)
})

test('an item that a redo brings back links to its copy through redone', () => {
  const { doc, texto } = textoCon(5)
  const historial = new Y.UndoManager(texto, { captureTimeout: 0 })
  texto.insert(0, 'hola')
  const original = texto._start
  historial.undo()
  assert.equal(texto.toString(), '')
  historial.redo()
  assert.equal(texto.toString(), 'hola')
  assert.notEqual(original.redone, null)
  const copia = Y.getItem(doc.store, original.redone)
  assert.equal(copia.deleted, false)
  assert.equal(copia.content.str, 'hola')
  assert.equal(original.deleted, true)
})

test('a map embedded in a text is a ContentType item whose keys are items of its _map', () => {
  const { doc, texto } = textoCon(5, 'ab')
  const marcador = new Y.Map()
  marcador.set('id', 'l1')
  texto.insertEmbed(1, marcador)
  const item = texto._start.right
  assert.ok(item.content instanceof Y.ContentType)
  assert.equal(item.content.type, marcador)
  assert.equal(marcador._item, item)
  assert.equal(item.parent, texto)
  assert.equal(marcador._map.get('id').content.getContent()[0], 'l1')
  assert.equal(item.countable, true)
  assert.equal(doc._transaction, null)
  doc.transact(() => assert.notEqual(doc._transaction, null))
})

test('an update missing what it builds on waits in the store as pending', () => {
  const { doc } = textoCon(5, 'ab')
  const antes = Y.encodeStateVector(doc)
  doc.getText('guion').insert(1, 'X')
  const despues = Y.encodeStateAsUpdate(doc, antes)
  const otro = new Y.Doc()
  Y.applyUpdate(otro, despues)
  assert.notEqual(otro.store.pendingStructs, null)
  Y.applyUpdate(otro, Y.encodeStateAsUpdate(doc))
  assert.equal(otro.store.pendingStructs, null)
  assert.equal(otro.store.pendingDs, null)
  assert.equal(otro.getText('guion').toString(), 'aXb')
})

test('the delete set read from the store holds each client\'s deleted runs in clock order', () => {
  const { doc, texto } = textoCon(5, 'abcdef')
  texto.delete(1, 2)
  texto.delete(2, 1)
  const borrados = Y.createDeleteSetFromStructStore(doc.store)
  assert.deepEqual(
    borrados.clients.get(5).map(({ clock, len }) => [clock, len]),
    [
      [1, 2],
      [4, 1],
    ],
  )
})

// An item built from its origins alone, as a received update builds it: `getMissing` finds its
// neighbours and `integrate` orders it among the items already between them.
function escribirPorOrigenes(doc, texto, id, origen, derecha, contenido) {
  doc.transact((tr) => {
    const item = new Y.Item(id, null, origen, null, derecha, texto, null, contenido)
    assert.equal(item.getMissing(tr, doc.store), null)
    item.integrate(tr, 0)
  })
}

test('the same structs written by hand by two writers merge as one, a deleted one included', () => {
  const { doc, texto } = textoCon(5, 'ab')
  const otro = new Y.Doc()
  Y.applyUpdate(otro, Y.encodeStateAsUpdate(doc))
  // Something else typed between the origins on one side only.
  doc.clientID = 6
  texto.insert(1, 'Z')
  const antes = Y.encodeStateAsUpdate(doc)
  for (const [d, t] of [
    [doc, texto],
    [otro, otro.getText('guion')],
  ]) {
    escribirPorOrigenes(d, t, Y.createID(2 ** 48, 0), Y.createID(5, 0), Y.createID(5, 1), new Y.ContentString('XY'))
  }
  const copia = (clock) => Y.createID(2 ** 48, clock)
  const suyo = otro.getText('guion')
  escribirPorOrigenes(otro, suyo, copia(2), copia(1), Y.createID(5, 1), new Y.ContentDeleted(1))
  escribirPorOrigenes(otro, suyo, copia(3), copia(2), Y.createID(5, 1), new Y.ContentString('W'))
  Y.applyUpdate(otro, antes)
  Y.applyUpdate(doc, Y.encodeStateAsUpdate(otro))
  Y.applyUpdate(otro, Y.encodeStateAsUpdate(doc))
  assert.equal(texto.toString(), otro.getText('guion').toString())
  assert.equal(Y.getState(doc.store, 2 ** 48), 4)
  assert.match(texto.toString(), /^a.*XYW.*b$/)
  assert.equal(texto.toString().length, 6)
})

test('findIndexSS finds the struct that holds a clock', () => {
  const { doc } = textoCon(5, 'ab', 'cd')
  const structs = doc.store.clients.get(5)
  const i = Y.findIndexSS(structs, 3)
  assert.ok(structs[i].id.clock <= 3 && structs[i].id.clock + structs[i].length > 3)
})
