'use strict';
// Login routes of the stand-in service: the browser authorization page (PKCE, S256) with its
// single-use codes, the token exchange and the usage report.
// The hook POST /prueba/inicio chooses who the authorization page signs in, or makes it refuse.
//
// The page is one a person reads: it says whom it signs in and has the "Conectar" button that the
// application's caption names while it waits ("…toca Conectar"). Pressing it posts the same
// request back, and that answer sends the browser to "tavorline://auth?code=…&state=…".
//
// Nothing here prints a code, a verifier or a token.

const crypto = require('node:crypto');
const { ErrorServicio } = require('../servicio.js');
const { escaparHtml } = require('./web.js');

const REDIRECCION = 'tavorline://auth';

function base64url(bytes) {
  return Buffer.from(bytes).toString('base64url');
}

// Base64url without padding of the SHA-256 of the verifier's UTF-8 bytes.
function desafio(verificador) {
  return base64url(crypto.createHash('sha256').update(verificador, 'utf8').digest());
}

// The redirect to the application: "tavorline://auth?code=…&state=…" (the encoded values).
function devolucion(elementos) {
  const consulta = Object.entries(elementos)
    .map(([nombre, valor]) => `${nombre}=${encodeURIComponent(valor)}`)
    .join('&');
  return `${REDIRECCION}?${consulta}`;
}

// The authorization page for the request `campos` (its four fields go back hidden in the form)
// that signs in `usuario`. The form's address is relative: the page works below any base.
function paginaAutorizacion(campos, usuario) {
  const ocultos = ['redirect_uri', 'state', 'code_challenge', 'code_challenge_method']
    .map((nombre) => `<input type="hidden" name="${nombre}" value="${escaparHtml(campos.get(nombre))}">`)
    .join('\n');
  return `<!doctype html>
<html lang="es"><head><meta charset="utf-8"><title>Iniciar sesión | Servicio local de prueba</title></head>
<body><h1>Iniciar sesión en Tavorline Dravelin</h1>
<p>El servicio local de prueba iniciará la sesión de <strong>${escaparHtml(usuario.nombre)}</strong>
(${escaparHtml(usuario.correo)}).</p>
<form method="post" action="autorizar">
${ocultos}
<button type="submit">Conectar</button>
</form>
<p>Para entrar como otra persona, abre <code>/prueba/inicio?nombre=…</code> y vuelve a iniciar
sesión desde la aplicación.</p>
</body></html>
`;
}

function registrar(servicio) {
  servicio.alReiniciar((almacen) => {
    // code -> {desafio, estado, usuario}; a code leaves the map at its first exchange.
    almacen.codigosAcceso = new Map();
    almacen.inicio = { usuario: null, rechazar: false };
    almacen.problemas = []; // {usuario, tipo, cuerpo (base64)} of each report, in order
  });

  // The authorization request's fields, from the page's address or from its form: its state and
  // challenge. Anything but the application's redirect and S256 is refused.
  const solicitud = (campos) => {
    const redireccion = campos.get('redirect_uri');
    const estado = campos.get('state');
    const reto = campos.get('code_challenge');
    const metodo = campos.get('code_challenge_method');
    if (redireccion !== REDIRECCION || !estado || !reto || metodo !== 'S256')
      throw new ErrorServicio(400, 'Solicitud de autorización no válida.');
    return { estado, reto };
  };
  // Whom the page signs in: the one the hook chose, else the first person.
  const elegido = (almacen) => {
    const id = almacen.inicio.usuario ?? [...almacen.usuarios.keys()][0];
    const usuario = almacen.usuarios.get(id);
    if (!usuario) throw new ErrorServicio(400, 'No hay nadie con quien iniciar sesión.');
    return usuario;
  };
  const rechazo = (estado) => ({
    estado: 302,
    cabeceras: { Location: devolucion({ error: 'access_denied', state: estado }) },
  });

  // The page; refusing needs no page, so a refusal sends the browser back at once.
  servicio.ruta(
    'GET',
    'oauth/autorizar',
    (ctx) => {
      const { estado } = solicitud(ctx.consulta);
      if (ctx.almacen.inicio.rechazar) return rechazo(estado);
      return {
        estado: 200,
        cuerpo: paginaAutorizacion(ctx.consulta, elegido(ctx.almacen)),
        cabeceras: { 'Content-Type': 'text/html; charset=utf-8' },
      };
    },
    { raiz: true, sinToken: true },
  );

  // "Conectar": the page's form, as a browser posts it (application/x-www-form-urlencoded).
  servicio.ruta(
    'POST',
    'oauth/autorizar',
    (ctx) => {
      const { estado, reto } = solicitud(new URLSearchParams(ctx.cuerpo.toString('utf8')));
      const { almacen } = ctx;
      if (almacen.inicio.rechazar) return rechazo(estado);
      const usuario = elegido(almacen);
      const codigo = base64url(crypto.randomBytes(24));
      almacen.codigosAcceso.set(codigo, { desafio: reto, estado, usuario: usuario.id });
      return { estado: 302, cabeceras: { Location: devolucion({ code: codigo, state: estado }) } };
    },
    { raiz: true, sinToken: true },
  );

  servicio.ruta(
    'POST',
    'token',
    (ctx) => {
      const { code: codigo, code_verifier: verificador } = ctx.objeto();
      const { almacen } = ctx;
      const noValido = new ErrorServicio(400, 'Código de acceso no válido.');
      if (typeof codigo !== 'string' || typeof verificador !== 'string') throw noValido;
      const pendiente = almacen.codigosAcceso.get(codigo);
      // A code is spent by its first exchange, whether or not the verifier matches.
      almacen.codigosAcceso.delete(codigo);
      if (!pendiente || desafio(verificador) !== pendiente.desafio) throw noValido;
      const usuario = almacen.usuarios.get(pendiente.usuario);
      if (!usuario) throw noValido;
      const token = servicio.nuevoToken(usuario);
      return { estado: 200, cuerpo: { token, usuario: servicio.constructor.usuarioPublico(usuario) } };
    },
    { sinToken: true },
  );

  // Signing out ends the token the request carries; the reply has no body.
  servicio.ruta('POST', 'salir', (ctx) => {
    servicio.revocarToken(ctx.cabeceras.authorization.slice('Bearer '.length));
    return { estado: 204 };
  });

  // The token is optional: the request log keeps who sent the report.
  servicio.ruta('POST', 'app-mac/uso', () => ({ estado: 204 }), { sinToken: true });

  // A problem report goes signed in or not; a token that is sent must be valid. The body is kept
  // byte for byte, as the multipart form arrived.
  servicio.ruta(
    'POST',
    'problemas',
    (ctx) => {
      if (ctx.cabeceras.authorization !== undefined && !ctx.usuario)
        throw new ErrorServicio(401, 'No autenticado.');
      ctx.almacen.problemas.push({
        usuario: ctx.usuario ? ctx.usuario.id : null,
        tipo: ctx.cabeceras['content-type'] ?? '',
        cuerpo: ctx.cuerpo.toString('base64'),
      });
      return { estado: 201, cuerpo: { ok: true } };
    },
    { sinToken: true },
  );
  servicio.gancho('GET', 'problemas', (ctx) => ({ estado: 200, cuerpo: ctx.almacen.problemas }));

  servicio.gancho('POST', 'inicio', (ctx) => {
    const { usuario, rechazar } = ctx.objeto(true);
    ctx.almacen.inicio = { usuario: usuario ?? null, rechazar: rechazar === true };
    return { estado: 200, cuerpo: {} };
  });
  // The same choice made from a browser by a person trying a second account by hand:
  // GET /prueba/inicio?nombre=Beto. The answer is a line of text for that person to read.
  servicio.gancho('GET', 'inicio', (ctx) => {
    const nombre = ctx.consulta.get('nombre');
    const usuario = [...ctx.almacen.usuarios.values()].find((uno) => uno.nombre === nombre);
    if (!usuario) throw new ErrorServicio(404, `No hay nadie llamado ${nombre ?? ''}.`);
    ctx.almacen.inicio = { usuario: usuario.id, rechazar: false };
    return {
      estado: 200,
      cuerpo: `La próxima vez que la aplicación inicie sesión, entrará como ${usuario.nombre}.\n`,
    };
  });
}

module.exports = { registrar, desafio };
