'use strict';
// The web app of the stand-in service, as far as the application's web host needs it: the
// signed entry ("sesion-web" and "oauth/entrar"), a session cookie, the script page that speaks
// the menu bridge ("pro/dravelin/:c"), and plain pages ("login", "logout", "pro").
//
// Hooks: GET /prueba/web/ejecutados lists what the pages' `TavorlineApp.ejecutar(id)` received;
// POST /prueba/web/ejecutados is what the pages call to record it.

const crypto = require('node:crypto');

function aleatorio() {
  return crypto.randomBytes(16).toString('hex');
}

// The menus every script page declares: File holds the two entries the application's bar
// already offers, and there are eight menus of the page's own beside File and Edit.
function menusFijos() {
  const propios = [];
  for (let i = 1; i <= 8; i++) {
    propios.push({
      id: `menuPropio${i}`,
      titulo: `Propio ${i}`,
      items: [{ id: `menuPropio${i}:accion()`, titulo: `Acción ${i}`, atajo: i === 1 ? 'cmd+alt+j' : null }],
    });
  }
  return [
    {
      id: 'menuArchivo',
      titulo: 'Archivo',
      items: [
        { id: 'menuArchivo:nuevoGuionEnPestana()', titulo: 'Nuevo guion en pestaña' },
        { separador: true },
        { id: 'menuArchivo:exportar()', titulo: 'Exportar…', atajo: 'cmd+shift+e' },
        { id: 'menuArchivo:historial()', titulo: 'Historial' },
        { separador: true },
        { id: 'menuArchivo:salir()', titulo: 'Salir' },
      ],
    },
    {
      id: 'menuEdicion',
      titulo: 'Edición',
      items: [
        { id: 'menuEdicion:deshacer()', titulo: 'Deshacer', atajo: 'cmd+z' },
        { id: 'menuEdicion:buscar()', titulo: 'Buscar', atajo: 'cmd+f', marcado: false },
      ],
    },
    ...propios,
  ];
}

function escaparHtml(texto) {
  return String(texto).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// The script page. `TavorlineApp.ejecutar(id)` records the id it receives; `alert` records its
// argument in `window.alertas`, so a test can tell whether anything else ran. The page's test
// hook `pruebaCambiarMenus(menus)` replaces the menus and announces them as the app would.
function paginaGuion(codigo) {
  const menus = JSON.stringify(menusFijos());
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>${escaparHtml(`Guion ${codigo} | Web`)}</title></head>
<body><h1>Guion ${escaparHtml(codigo)}</h1>
<script>
(function () {
  var menus = ${menus};
  window.alertas = [];
  window.alert = function (texto) { window.alertas.push(String(texto)); };
  function avisar() {
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tavorlineMenus)
      window.webkit.messageHandlers.tavorlineMenus.postMessage({});
  }
  window.TavorlineApp = {
    menus: function () { return menus; },
    ejecutar: function (id) {
      fetch('/prueba/web/ejecutados', { method: 'POST', body: JSON.stringify({ id: id }) });
      return true;
    }
  };
  window.pruebaCambiarMenus = function (nuevos) { menus = nuevos; avisar(); };
  window.addEventListener('load', avisar);
})();
</script></body></html>`;
}

function paginaSimple(titulo, cuerpo = '') {
  return `<!doctype html>
<html><head><meta charset="utf-8"><title>${escaparHtml(titulo)}</title></head>
<body><h1>${escaparHtml(titulo)}</h1>${cuerpo}</body></html>`;
}

function html(texto, cabeceras = {}) {
  return { estado: 200, cuerpo: texto, cabeceras: { 'Content-Type': 'text/html; charset=utf-8', ...cabeceras } };
}

function redirigir(destino, cabeceras = {}) {
  return { estado: 302, cabeceras: { Location: destino, ...cabeceras } };
}

// Only a path of this site may be a destination: never another host ("//x", "http://x").
function destinoSeguro(destino) {
  if (typeof destino !== 'string' || !destino.startsWith('/') || destino.startsWith('//')) return '/pro';
  return destino;
}

function registrar(servicio) {
  servicio.alReiniciar((almacen) => {
    almacen.web = {
      tickets: new Map(), // ticket -> {usuario, destino}; a ticket is spent at its first use
      sesiones: new Map(), // cookie value -> user id
      ejecutados: [],
      documento: null, // a PDF a test hands over, served at "pro/documento.pdf"
    };
  });

  // The cookie's name carries the port: two stand-ins on one host never share a session.
  const nombreCookie = () => `tavorline-sesion-${new URL(servicio.base).port}`;

  function usuarioDeCookie(ctx) {
    const cabecera = ctx.cabeceras.cookie ?? '';
    for (const parte of cabecera.split(';')) {
      const [nombre, ...valor] = parte.trim().split('=');
      if (nombre === nombreCookie()) return ctx.almacen.web.sesiones.get(valor.join('=')) ?? null;
    }
    return null;
  }

  servicio.ruta('POST', 'sesion-web', (ctx) => {
    // A reply a test scripted for this path wins, as it does on paths without a route.
    const guionada = servicio.buscarRespuesta('POST', 'sesion-web');
    if (guionada) return { estado: guionada.estado ?? 200, cuerpo: guionada.cuerpo, cabeceras: guionada.cabeceras ?? {} };
    const { destino } = ctx.objeto(true);
    const ticket = aleatorio();
    const elegido = destinoSeguro(destino ?? '/pro');
    ctx.almacen.web.tickets.set(ticket, { usuario: ctx.usuario.id, destino: elegido });
    const url = `${ctx.base}oauth/entrar?ticket=${ticket}&destino=${encodeURIComponent(elegido)}`;
    return { estado: 200, cuerpo: { url } };
  });

  servicio.ruta(
    'GET',
    'oauth/entrar',
    (ctx) => {
      const ticket = ctx.consulta.get('ticket') ?? '';
      const entrada = ctx.almacen.web.tickets.get(ticket);
      ctx.almacen.web.tickets.delete(ticket);
      if (!entrada) return redirigir('/login');
      const sesion = aleatorio();
      ctx.almacen.web.sesiones.set(sesion, entrada.usuario);
      return redirigir(entrada.destino, {
        'Set-Cookie': `${nombreCookie()}=${sesion}; Path=/; HttpOnly; SameSite=Lax`,
      });
    },
    { raiz: true, sinToken: true },
  );

  servicio.ruta(
    'GET',
    'pro/dravelin/:c',
    (ctx) => {
      if (usuarioDeCookie(ctx) === null) return redirigir('/login');
      return html(paginaGuion(ctx.parametros.c));
    },
    { raiz: true, sinToken: true },
  );

  servicio.ruta('GET', 'login', () => html(paginaSimple('Iniciar sesión | Web')), { raiz: true, sinToken: true });
  servicio.ruta(
    'GET',
    'logout',
    (ctx) => {
      const cabecera = ctx.cabeceras.cookie ?? '';
      for (const parte of cabecera.split(';')) {
        const [nombre, ...valor] = parte.trim().split('=');
        if (nombre === nombreCookie()) ctx.almacen.web.sesiones.delete(valor.join('='));
      }
      return html(paginaSimple('Sesión cerrada | Web'));
    },
    { raiz: true, sinToken: true },
  );
  servicio.ruta('GET', 'pro', () => html(paginaSimple('Tus guiones | Web')), { raiz: true, sinToken: true });

  // Files the web app hands out: an attachment (its name in the header written in capitals, as
  // some servers do) and a type no browser shows.
  servicio.ruta(
    'GET',
    'pro/descargas/:nombre',
    (ctx) => ({
      estado: 200,
      cuerpo: Buffer.from(`%PDF-1.4\n% ${ctx.parametros.nombre}\n`, 'utf8'),
      cabeceras: {
        'Content-Type': 'application/pdf',
        'Content-Disposition': `ATTACHMENT; filename=${ctx.parametros.nombre}`,
      },
    }),
    { raiz: true, sinToken: true },
  );
  servicio.ruta(
    'GET',
    'pro/binario',
    () => ({ estado: 200, cuerpo: Buffer.from([0, 1, 2, 3, 254, 255]), cabeceras: { 'Content-Type': 'application/octet-stream' } }),
    { raiz: true, sinToken: true },
  );

  servicio.ruta(
    'GET',
    'pro/documento.pdf',
    (ctx) => {
      if (!ctx.almacen.web.documento) return { estado: 404, cuerpo: { message: 'No existe.' } };
      return { estado: 200, cuerpo: ctx.almacen.web.documento, cabeceras: { 'Content-Type': 'application/pdf' } };
    },
    { raiz: true, sinToken: true },
  );
  servicio.gancho('POST', 'web/documento', (ctx) => {
    const { base64 } = ctx.objeto();
    ctx.almacen.web.documento = Buffer.from(String(base64), 'base64');
    return { estado: 200, cuerpo: {} };
  });

  servicio.gancho('POST', 'web/ejecutados', (ctx) => {
    const { id } = ctx.json({});
    ctx.almacen.web.ejecutados.push(id);
    return { estado: 200, cuerpo: {} };
  });
  servicio.gancho('GET', 'web/ejecutados', (ctx) => ({ estado: 200, cuerpo: ctx.almacen.web.ejecutados }));
}

module.exports = { registrar, menusFijos, escaparHtml };
