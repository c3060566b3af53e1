// Reads a Fountain file with the fountain-js parser and prints, as JSON, the script elements it
// found (scene headings, action, centred text, cues, parentheticals, dialogue, transitions), in
// order: {"tipo", "texto", "html"} per token, "html" being the token's text with its emphasis as
// fountain-js renders it.
'use strict'
const fs = require('fs')
const { Fountain, InlineLexer } = require('fountain-js')

const texto = fs.readFileSync(process.argv[2], 'utf8')
const resultado = new Fountain().parse(texto, true)
const tipos = new Set([
  'scene_heading',
  'action',
  'centered',
  'character',
  'dialogue',
  'parenthetical',
  'transition',
])
const tokens = resultado.tokens
  .filter((t) => tipos.has(t.type))
  .map((t) => ({
    tipo: t.type,
    texto: t.text ?? '',
    html: InlineLexer.reconstruct(t.text ?? ''),
    numero: t.scene_number ?? null,
    dual: t.dual ?? null,
  }))
process.stdout.write(JSON.stringify({ titulo: resultado.title ?? '', tokens }))
