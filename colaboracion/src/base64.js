// Updates and states cross the boundary as standard Base64 text. The host gives us `btoa` and
// `atob` natively (JavaScriptCore has neither); `atob` answers "" for anything that is not
// strict Base64, so a non-empty text that decodes to nothing is refused here.

export function aBase64(bytes) {
  let binario = ''
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binario += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000))
  }
  return btoa(binario)
}

export function deBase64(texto, que) {
  if (typeof texto !== 'string') throw new Error(`${que} no es texto`)
  const binario = atob(texto)
  if (texto.length > 0 && binario.length === 0) throw new Error(`${que} no es Base64 válido`)
  const bytes = new Uint8Array(binario.length)
  for (let i = 0; i < binario.length; i++) bytes[i] = binario.charCodeAt(i)
  return bytes
}
