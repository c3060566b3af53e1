'use strict';
// The assistant's state of a script as far as its consent goes: the consent to send the script's
// text to the AI provider is kept per script and reported by GET ".../ia". The proposals
// themselves are the tests' scripted replies.

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/ia.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    almacen.consentidos = new Set(); // codes of the scripts whose text may be sent
  });

  servicio.rutaGuion('GET', 'ia', (ctx) => ({
    estado: 200,
    cuerpo: { consentido: ctx.almacen.consentidos.has(ctx.guion.codigo) },
  }));

  servicio.rutaGuion(
    'POST',
    'ia/consentimiento',
    (ctx) => {
      ctx.almacen.consentidos.add(ctx.guion.codigo);
      return { estado: 204 };
    },
    { derecho: 'escribir' },
  );
}

module.exports = { registrar };
