// A proposal of suggestion mode holds its line's whole proposed text. Text another writer puts
// into the line without having seen the proposal is not the proposer's to take out: the
// proposal is carried onto the line's new text, its own changes applied to what the line holds
// now.

import { diferenciaTextos } from './diferencia.js'

// The stretches in which `b` differs from `a`, in order: `a`'s [desde, hasta) becomes `texto`.
function cambiosEntre(a, b) {
  const cambios = []
  let enA = 0
  let actual = null
  for (const op of diferenciaTextos(a, b)) {
    if (op.tipo === 'igual') {
      actual = null
      enA = op.hasta
      continue
    }
    if (actual === null) {
      actual = { desde: enA, hasta: enA, texto: '' }
      cambios.push(actual)
    }
    if (op.tipo === 'borrado') {
      actual.hasta = op.hasta
      enA = op.hasta
    } else {
      actual.texto += b.slice(op.desde, op.hasta)
    }
  }
  return cambios
}

// `propuesto` (the proposal, made on `base`) carried onto `actual` (what the line holds now):
// both changes of `base` are kept where they touch different characters. Where they meet, the
// proposal's own change of those characters stands, with what the other writer put in there
// kept before it: nothing the proposer did not see is proposed for deletion.
export function rebasarPropuesta(base, propuesto, actual) {
  if (propuesto === base) return actual
  if (actual === base) return propuesto
  const mias = cambiosEntre(base, propuesto)
  const otras = cambiosEntre(base, actual)
  let salida = ''
  let hecho = 0
  let i = 0
  let j = 0
  const cruzan = (a, b) =>
    (a.desde < b.hasta && b.desde < a.hasta) ||
    (a.desde === a.hasta && b.desde < a.desde && a.desde < b.hasta) ||
    (b.desde === b.hasta && a.desde < b.desde && b.desde < a.hasta)
  while (i < mias.length || j < otras.length) {
    // The next stretch: the other's first where both start at one place, so that what he typed
    // there stays before what the proposal puts in.
    const deOtro = j < otras.length && (i >= mias.length || otras[j].desde <= mias[i].desde)
    const grupo = { desde: 0, hasta: 0, mias: [], otras: [] }
    const primero = deOtro ? otras[j++] : mias[i++]
    grupo.desde = primero.desde
    grupo.hasta = primero.hasta
    ;(deOtro ? grupo.otras : grupo.mias).push(primero)
    for (;;) {
      const dentro = (c) => cruzan(c, grupo)
      if (i < mias.length && dentro(mias[i])) {
        grupo.hasta = Math.max(grupo.hasta, mias[i].hasta)
        grupo.mias.push(mias[i++])
      } else if (j < otras.length && dentro(otras[j])) {
        grupo.hasta = Math.max(grupo.hasta, otras[j].hasta)
        grupo.otras.push(otras[j++])
      } else {
        break
      }
    }
    salida += base.slice(hecho, grupo.desde)
    if (grupo.mias.length === 0) {
      salida += aplicar(base, grupo.desde, grupo.hasta, grupo.otras)
    } else if (grupo.otras.length === 0) {
      salida += aplicar(base, grupo.desde, grupo.hasta, grupo.mias)
    } else {
      salida += grupo.otras.map((c) => c.texto).join('') + aplicar(base, grupo.desde, grupo.hasta, grupo.mias)
    }
    hecho = grupo.hasta
  }
  return salida + base.slice(hecho)
}

// `base`'s [desde, hasta) with `cambios` (in order, inside it) made.
function aplicar(base, desde, hasta, cambios) {
  let texto = ''
  let hecho = desde
  for (const c of cambios) {
    texto += base.slice(hecho, c.desde) + c.texto
    hecho = c.hasta
  }
  return texto + base.slice(hecho, hasta)
}
