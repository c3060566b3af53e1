'use strict';
// The stand-in's script routes: node --test pruebas-guiones.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const Y = require('yjs');
const { iniciar, detener } = require('./servidor.js');
const { peticiones } = require('./ayudas-pruebas.js');

// A yjs document whose text "t" the tests edit; states and updates travel as Base64.
function documento(texto = '') {
  const doc = new Y.Doc();
  if (texto) doc.getText('t').insert(0, texto);
  return doc;
}
const base64 = (bytes) => Buffer.from(bytes).toString('base64');
const estadoDe = (doc) => base64(Y.encodeStateAsUpdate(doc));
function actualizacion(doc, texto) {
  const antes = Y.encodeStateVector(doc);
  doc.getText('t').insert(doc.getText('t').length, texto);
  return base64(Y.encodeStateAsUpdate(doc, antes));
}
function textoDe(...estados) {
  const doc = new Y.Doc();
  for (const estado of estados) Y.applyUpdate(doc, Buffer.from(estado, 'base64'));
  return doc.getText('t').toString();
}

describe('guiones del servicio de prueba', () => {
  let servidor;
  let servicio;
  let base;
  let ana;
  let beto;

  const { gancho } = peticiones(() => base);
  // {estado, cuerpo} of one API request; the body parsed when it is JSON.
  const api = async (usuario, metodo, ruta, cuerpo, cabeceras = {}) => {
    const respuesta = await fetch(new URL(`api/v1/${ruta}`, base), {
      method: metodo,
      headers: {
        authorization: `Bearer ${usuario.token}`,
        ...(cuerpo === undefined ? {} : { 'content-type': 'application/json' }),
        ...cabeceras,
      },
      body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
    });
    const texto = await respuesta.text();
    return { estado: respuesta.status, cuerpo: texto ? JSON.parse(texto) : undefined };
  };
  const crearGuion = (datos) => gancho('POST', 'guiones', { dueno: ana.id, titulo: 'Uno', ...datos });

  before(async () => {
    ({ servidor, servicio, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana', correo: 'ana@t.test' });
    beto = await gancho('POST', 'usuarios', { nombre: 'Beto', correo: 'beto@t.test' });
  });

  test('un guion nuevo no tiene documento, y sembrarlo una segunda vez no lo cambia', async () => {
    const { cuerpo: nuevo } = await api(ana, 'POST', 'guiones');
    assert.match(nuevo.id, /^[a-z0-9]{12}$/);
    const registro = (await api(ana, 'GET', `guiones/${nuevo.id}`)).cuerpo;
    assert.equal(registro.titulo, 'Sin título');
    assert.equal(registro.rol, 'propietario');
    assert.equal(registro.tieneDocumento, false);
    assert.equal(registro.canal, 'presence-guion.1');
    assert.deepEqual(await api(ana, 'GET', `guiones/${nuevo.id}/colaboracion/estado`), {
      estado: 200,
      cuerpo: { actualizaciones: [] },
    });
    const enviar = await api(ana, 'POST', `guiones/${nuevo.id}/colaboracion/enviar`, {
      actualizacion: actualizacion(documento(), 'x'),
    });
    assert.equal(enviar.estado, 409);

    const semilla = estadoDe(documento('hola'));
    const primera = await api(ana, 'POST', `guiones/${nuevo.id}/colaboracion/inicializar`, { estado: semilla });
    assert.equal(primera.estado, 200);
    assert.equal(primera.cuerpo.estado, semilla);
    assert.match(primera.cuerpo.generacion, /^g[0-9a-f]{16}$/);
    assert.deepEqual(primera.cuerpo.actualizaciones, []);
    const segunda = await api(ana, 'POST', `guiones/${nuevo.id}/colaboracion/inicializar`, {
      estado: estadoDe(documento('otra')),
    });
    assert.deepEqual(segunda.cuerpo, primera.cuerpo);
    assert.equal((await api(ana, 'GET', `guiones/${nuevo.id}`)).cuerpo.tieneDocumento, true);
  });

  test('enviar numera en orden, devuelve lo que falta y rechaza otra generación con 410', async () => {
    const doc = documento('a');
    const { codigo } = await crearGuion({ roles: { [beto.id]: 'editor' }, documento: { estado: estadoDe(doc) } });
    const { generacion } = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/estado`)).cuerpo;
    const u1 = actualizacion(doc, 'b');
    const u2 = actualizacion(doc, 'c');
    const u3 = actualizacion(doc, 'd');

    const r1 = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: u1, generacion });
    assert.deepEqual(r1.cuerpo, { id: 1, faltantes: [], generacion });
    const r2 = await api(beto, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: u2 });
    assert.equal(r2.cuerpo.id, 2);
    assert.deepEqual(r2.cuerpo.faltantes, [{ id: 1, autorId: ana.id, rol: 'propietario', actualizacion: u1 }]);
    // Everything after "desde" but the new one.
    const r3 = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: u3, desde: 1 });
    assert.equal(r3.cuerpo.id, 3);
    assert.deepEqual(r3.cuerpo.faltantes.map((a) => a.id), [2]);
    assert.equal(r3.cuerpo.faltantes[0].rol, 'editor');

    const viejo = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, {
      actualizacion: u3,
      generacion: 'g0000000000000000',
    });
    assert.equal(viejo.estado, 410);
    assert.equal(typeof viejo.cuerpo.message, 'string');

    const pendientes = (await api(beto, 'GET', `guiones/${codigo}/colaboracion/pendientes?desde=1`)).cuerpo;
    assert.deepEqual(pendientes.actualizaciones.map((a) => a.id), [2, 3]);
    assert.equal(pendientes.rol, 'editor');
    assert.equal(pendientes.generacion, generacion);
    assert.equal('borradoHasta' in pendientes, false);
    const todas = (await api(beto, 'GET', `guiones/${codigo}/colaboracion/pendientes`)).cuerpo;
    assert.deepEqual(todas.actualizaciones.map((a) => a.id), [1, 2, 3]);
  });

  test('un lector no envía (403) y quien no está en el guion recibe 404 en todo', async () => {
    const carla = await gancho('POST', 'usuarios', { nombre: 'Carla' });
    const { codigo } = await crearGuion({
      roles: { [beto.id]: 'lector' },
      documento: { estado: estadoDe(documento('a')) },
    });
    const cuerpo = { actualizacion: actualizacion(documento(), 'x') };
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/colaboracion/enviar`, cuerpo)).estado, 403);
    assert.equal((await api(beto, 'GET', `guiones/${codigo}/colaboracion/pendientes`)).estado, 200);
    for (const [metodo, ruta, datos] of [
      ['GET', '', undefined],
      ['GET', '/colaboracion/estado', undefined],
      ['POST', '/colaboracion/enviar', cuerpo],
      ['GET', '/colaboradores', undefined],
      ['GET', '/compartido', undefined],
      ['POST', '/duplicar', { enLaSerie: false }],
    ]) {
      const respuesta = await api(carla, metodo, `guiones/${codigo}${ruta}`, datos);
      assert.equal(respuesta.estado, 404, `${metodo} ${ruta}`);
      assert.deepEqual(respuesta.cuerpo, { message: 'No existe.' });
    }
    // A role switched by the hook takes effect at once.
    await gancho('POST', `guiones/${codigo}/roles`, { usuario: beto.id, rol: 'editor' });
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/colaboracion/enviar`, cuerpo)).estado, 200);
    await gancho('POST', `guiones/${codigo}/roles`, { usuario: beto.id, rol: null });
    assert.equal((await api(beto, 'GET', `guiones/${codigo}`)).estado, 404);
  });

  test('guardar con la base atrasada da 409 con el último id; al día guarda el estado', async () => {
    const doc = documento('a');
    const { codigo } = await crearGuion({
      documento: { estado: estadoDe(doc), actualizaciones: [actualizacion(doc, 'b'), actualizacion(doc, 'c')] },
      configuracion: { marca_forense: true },
    });
    const cuerpo = (baseEnviada) => ({ base: baseEnviada, estado: estadoDe(doc), contenido: [], catalogo: [] });
    for (const atrasada of [null, 1]) {
      const respuesta = await api(ana, 'POST', `guiones/${codigo}/guardar`, cuerpo(atrasada));
      assert.equal(respuesta.estado, 409);
      assert.deepEqual(respuesta.cuerpo, { ultimoId: 2 });
    }
    const guardado = await api(ana, 'POST', `guiones/${codigo}/guardar`, cuerpo(2));
    assert.deepEqual(guardado, { estado: 200, cuerpo: { marcaForense: true } });
    const estado = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/estado`)).cuerpo;
    assert.equal(estado.estado, estadoDe(doc));
    assert.equal(estado.compactadoHasta, 2);
    assert.deepEqual(estado.actualizaciones, []);
    // The log and its numbering stay: the next update is 3.
    const r = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: actualizacion(doc, 'd') });
    assert.equal(r.cuerpo.id, 3);
    assert.equal((await gancho('GET', `guiones/${codigo}`)).ultimoGuardado.base, 2);
  });

  test('guardar sin documento responde 422 y un lector recibe 403', async () => {
    const { codigo } = await crearGuion({ roles: { [beto.id]: 'lector' } });
    const cuerpo = { base: null, estado: estadoDe(documento('a')) };
    const sinDocumento = await api(ana, 'POST', `guiones/${codigo}/guardar`, cuerpo);
    assert.deepEqual(sinDocumento, { estado: 422, cuerpo: { message: 'El guion no tiene documento compartido.' } });
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/guardar`, cuerpo)).estado, 403);
  });

  test('compactar pliega el registro y deja de servirlo; regenerar toma el siguiente id', async () => {
    const doc = documento('a');
    const semilla = estadoDe(doc);
    const u = [actualizacion(doc, 'b'), actualizacion(doc, 'c'), actualizacion(doc, 'd')];
    const { codigo } = await crearGuion({ documento: { estado: semilla, actualizaciones: u } });
    const { generacion } = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/estado`)).cuerpo;

    await gancho('POST', `guiones/${codigo}/compactar`, { hasta: 2 });
    const estado = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/estado`)).cuerpo;
    assert.equal(estado.compactadoHasta, 2);
    assert.deepEqual(estado.actualizaciones.map((a) => a.id), [3]);
    assert.equal(textoDe(estado.estado), 'abc');
    assert.equal(textoDe(estado.estado, estado.actualizaciones[0].actualizacion), 'abcd');
    const pendientes = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/pendientes?desde=0`)).cuerpo;
    assert.equal(pendientes.borradoHasta, 2);
    assert.deepEqual(pendientes.actualizaciones.map((a) => a.id), [3]);
    const enviado = (await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: actualizacion(doc, 'e'), desde: 1 })).cuerpo;
    assert.equal(enviado.borradoHasta, 2);

    await gancho('POST', `guiones/${codigo}/regenerar`, {});
    const nuevo = (await api(ana, 'GET', `guiones/${codigo}/colaboracion/estado`)).cuerpo;
    assert.notEqual(nuevo.generacion, generacion);
    assert.equal(nuevo.compactadoHasta, 5);
    assert.deepEqual(nuevo.actualizaciones, []);
    assert.equal(textoDe(nuevo.estado), 'abcde');
    const viejo = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: actualizacion(doc, 'f'), generacion });
    assert.equal(viejo.estado, 410);
    const guardar = await api(ana, 'POST', `guiones/${codigo}/guardar`, { base: 4, estado: estadoDe(doc) });
    assert.deepEqual(guardar.cuerpo, { ultimoId: 5 });
    const siguiente = await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, { actualizacion: actualizacion(doc, 'g'), generacion: nuevo.generacion });
    assert.equal(siguiente.cuerpo.id, 6);
  });

  test('un código con "/" llega a sus rutas', async () => {
    const { codigo } = await crearGuion({ codigo: 'serie/ep1', documento: { estado: estadoDe(documento('a')) } });
    assert.equal(codigo, 'serie/ep1');
    assert.equal((await api(ana, 'GET', 'guiones/serie/ep1')).cuerpo.titulo, 'Uno');
    assert.equal((await api(ana, 'GET', 'guiones/serie/ep1/colaboracion/estado')).estado, 200);
    assert.equal((await api(ana, 'GET', 'guiones/serie/ep1/colaboradores')).cuerpo.colaboradores.length, 1);
    assert.equal((await api(ana, 'GET', 'guiones/serie/ep2')).estado, 404);
  });

  test('la papelera guarda, lista, restaura y borra los guiones propios', async () => {
    const { codigo: uno } = await crearGuion({ titulo: 'Uno', roles: { [beto.id]: 'editor' } });
    const { codigo: dos } = await crearGuion({ titulo: 'Dos', imagen: 'http://x/i.jpg' });
    assert.equal((await api(beto, 'DELETE', `guiones/${uno}`)).estado, 403);
    assert.equal((await api(ana, 'DELETE', `guiones/${uno}`)).estado, 204);
    assert.equal((await api(ana, 'DELETE', `guiones/${dos}`)).estado, 204);
    assert.equal((await api(ana, 'GET', `guiones/${uno}`)).estado, 404);
    assert.deepEqual((await api(ana, 'GET', 'guiones')).cuerpo, { guiones: [] });
    const papelera = (await api(ana, 'GET', 'papelera')).cuerpo.guiones;
    assert.deepEqual(papelera.map((g) => [g.id, g.titulo, g.diasRestantes, g.imagen]), [
      [uno, 'Uno', 30, undefined],
      [dos, 'Dos', 30, 'http://x/i.jpg'],
    ]);
    assert.equal(typeof papelera[0].borrado, 'string');
    assert.deepEqual((await api(beto, 'GET', 'papelera')).cuerpo, { guiones: [] });

    assert.equal((await api(ana, 'POST', `guiones/${uno}/restaurar`)).estado, 204);
    assert.deepEqual((await api(ana, 'GET', 'guiones')).cuerpo.guiones.map((g) => g.id), [uno]);
    assert.equal((await api(ana, 'DELETE', `guiones/${dos}/definitivo`)).estado, 204);
    assert.equal((await api(ana, 'DELETE', `guiones/${uno}`)).estado, 204);
    assert.equal((await api(ana, 'DELETE', 'papelera')).estado, 204);
    assert.deepEqual((await api(ana, 'GET', 'papelera')).cuerpo, { guiones: [] });
    assert.equal((await gancho('GET', `guiones/${uno}`, undefined, 404)).message, 'No existe.');
  });

  test('duplicar hace una copia propia con el texto plegado del registro', async () => {
    const doc = documento('a');
    const semilla = estadoDe(doc);
    const { codigo } = await crearGuion({
      titulo: 'Original',
      roles: { [beto.id]: 'lector' },
      documento: { estado: semilla, actualizaciones: [actualizacion(doc, 'b')] },
    });
    const { estado, cuerpo } = await api(beto, 'POST', `guiones/${codigo}/duplicar`, { enLaSerie: false });
    assert.equal(estado, 200);
    const copia = (await api(beto, 'GET', `guiones/${cuerpo.id}`)).cuerpo;
    assert.equal(copia.titulo, 'Original');
    assert.equal(copia.rol, 'propietario');
    const estadoCopia = (await api(beto, 'GET', `guiones/${cuerpo.id}/colaboracion/estado`)).cuerpo;
    assert.equal(textoDe(estadoCopia.estado), 'ab');
    assert.deepEqual(estadoCopia.actualizaciones, []);
  });

  test('dejar un guion compartido quita el rol y avisa "acceso-retirado"', async () => {
    const { codigo, canal } = await crearGuion({
      roles: { [beto.id]: 'editor' },
      compartido: { titulo: 'Salir', mensaje: 'Ya no lo verás.' },
    });
    assert.deepEqual((await api(beto, 'GET', `guiones/${codigo}/compartido`)).cuerpo, {
      titulo: 'Salir',
      mensaje: 'Ya no lo verás.',
    });
    assert.equal((await api(ana, 'DELETE', `guiones/${codigo}/compartido`)).estado, 422);
    const salir = await api(beto, 'DELETE', `guiones/${codigo}/compartido`, undefined, { 'x-socket-id': '1.2' });
    assert.equal(salir.estado, 204);
    assert.equal((await api(beto, 'GET', `guiones/${codigo}`)).estado, 404);
    assert.deepEqual(servicio.almacen.publicaciones.at(-1), {
      canal,
      evento: 'guion.aviso',
      datos: { tipo: 'acceso-retirado', datos: { userId: beto.id } },
      excluirSocket: '1.2',
    });
  });

  test('notas del comentador y propuestas resueltas se registran según el rol', async () => {
    const { codigo } = await crearGuion({ roles: { [beto.id]: 'comentador' } });
    const notas = { notas: { r1: [{ texto: 'ojo' }] } };
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/notas-comentador`, notas)).estado, 204);
    const propuesta = { autor: beto.id, aceptada: true };
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/propuesta-resuelta`, propuesta)).estado, 403);
    assert.equal((await api(ana, 'POST', `guiones/${codigo}/propuesta-resuelta`, propuesta)).estado, 204);
    const guardado = await gancho('GET', `guiones/${codigo}`);
    assert.deepEqual(guardado.notasComentador, [{ autorId: beto.id, ...notas }]);
    assert.deepEqual(guardado.propuestasResueltas, [propuesta]);
  });

  test('colaboradores: invitar, cambiar roles, quitar, reenviar y transferir', async () => {
    const { codigo, canal } = await crearGuion({ roles: { [beto.id]: 'editor' } });
    const lista = (await api(beto, 'GET', `guiones/${codigo}/colaboradores`)).cuerpo;
    assert.deepEqual(lista.colaboradores, [
      { userId: ana.id, nombre: 'Ana', email: 'ana@t.test', rol: 'propietario', pendiente: false },
      { userId: beto.id, nombre: 'Beto', email: 'beto@t.test', rol: 'editor', pendiente: false },
    ]);
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/colaboradores`, { correo: 'x@t.test', rol: 'lector' })).estado, 403);

    const invitado = await api(ana, 'POST', `guiones/${codigo}/colaboradores`, { correo: 'x@t.test', rol: 'lector' });
    assert.equal(invitado.estado, 200);
    assert.equal(typeof invitado.cuerpo.aviso, 'string');
    const invitacion = invitado.cuerpo.colaboradores.at(-1);
    assert.deepEqual(invitacion, { invitacionId: invitacion.invitacionId, email: 'x@t.test', rol: 'lector', pendiente: true });
    for (const [correo, rol] of [['x@t.test', 'editor'], ['y@t.test', 'propietario'], ['no-es-correo', 'editor']]) {
      const malo = await api(ana, 'POST', `guiones/${codigo}/colaboradores`, { correo, rol });
      assert.equal(malo.estado, 422, correo);
    }

    const cambiada = await api(ana, 'PATCH', `guiones/${codigo}/invitaciones/${invitacion.invitacionId}`, { rol: 'comentador' });
    assert.equal(cambiada.cuerpo.colaboradores.at(-1).rol, 'comentador');
    const reenviada = await api(ana, 'POST', `guiones/${codigo}/invitaciones/${invitacion.invitacionId}/reenviar`);
    assert.equal(reenviada.estado, 200);
    assert.equal((await api(ana, 'PATCH', `guiones/${codigo}/invitaciones/0`, { rol: 'lector' })).estado, 404);
    const sinInvitacion = await api(ana, 'DELETE', `guiones/${codigo}/invitaciones/${invitacion.invitacionId}`);
    assert.equal(sinInvitacion.cuerpo.colaboradores.length, 2);

    const rol = await api(ana, 'PATCH', `guiones/${codigo}/colaboradores/${beto.id}`, { rol: 'lector' });
    assert.equal(rol.cuerpo.colaboradores[1].rol, 'lector');
    assert.deepEqual(servicio.almacen.publicaciones.at(-1).datos, { tipo: 'rol-cambiado', datos: { userId: beto.id } });
    assert.equal((await api(ana, 'PATCH', `guiones/${codigo}/colaboradores/${ana.id}`, { rol: 'lector' })).estado, 422);
    assert.equal((await api(ana, 'PATCH', `guiones/${codigo}/colaboradores/0`, { rol: 'lector' })).estado, 404);

    assert.equal((await api(ana, 'POST', `guiones/${codigo}/transferir`, { usuario: 999 })).estado, 422);
    assert.equal((await api(ana, 'POST', `guiones/${codigo}/transferir`, { usuario: beto.id })).estado, 204);
    const despues = (await api(beto, 'GET', `guiones/${codigo}`)).cuerpo;
    assert.equal(despues.rol, 'propietario');
    assert.deepEqual(despues.dueno, { id: beto.id, nombre: 'Beto' });
    assert.equal((await api(ana, 'GET', `guiones/${codigo}`)).cuerpo.rol, 'editor');

    const quitada = await api(beto, 'DELETE', `guiones/${codigo}/colaboradores/${ana.id}`);
    assert.deepEqual(quitada.cuerpo.colaboradores.map((c) => c.userId), [beto.id]);
    assert.deepEqual(servicio.almacen.publicaciones.at(-1), {
      canal,
      evento: 'guion.aviso',
      datos: { tipo: 'acceso-retirado', datos: { userId: ana.id } },
      excluirSocket: undefined,
    });
    assert.equal((await api(ana, 'GET', `guiones/${codigo}`)).estado, 404);
  });

  test('una actualización aceptada se publica en el canal del guion sin el emisor', async () => {
    const { codigo, canal } = await crearGuion({ documento: { estado: estadoDe(documento('a')) } });
    const cuerpo = { actualizacion: actualizacion(documento(), 'x') };
    await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, cuerpo, { 'x-socket-id': '9.9' });
    assert.deepEqual(servicio.almacen.publicaciones.at(-1), {
      canal,
      evento: 'guion.actualizacion',
      datos: { id: 1 },
      excluirSocket: '9.9',
    });
    await gancho('POST', 'opciones', { excluirEmisor: false });
    await api(ana, 'POST', `guiones/${codigo}/colaboracion/enviar`, cuerpo, { 'x-socket-id': '9.9' });
    assert.equal(servicio.almacen.publicaciones.at(-1).excluirSocket, undefined);
  });
});
