'use strict';
// The stand-in's consultant records: node --test pruebas-corvalis.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { iniciar, detener } = require('./servidor.js');
const { peticiones } = require('./ayudas-pruebas.js');

describe('el consultor del servicio de prueba', () => {
  let servidor;
  let base;
  let ana;
  let beto;
  let carla;
  let codigo;

  const { gancho, api } = peticiones(() => base);
  // A request of `usuario` below guiones/{c}/corvalis.
  const corvalis = (usuario, metodo = 'GET', subruta = '', json = undefined) =>
    api(usuario, metodo, `guiones/${codigo}/corvalis${subruta}`, json === undefined ? undefined : { json });
  const poner = (registro, usuario) => gancho('POST', 'corvalis', { codigo, usuario, registro });

  before(async () => {
    ({ servidor, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana' });
    beto = await gancho('POST', 'usuarios', { nombre: 'Beto' });
    carla = await gancho('POST', 'usuarios', { nombre: 'Carla' });
    ({ codigo } = await gancho('POST', 'guiones', { dueno: ana.id, roles: { [beto.id]: 'lector' } }));
  });

  test('cada usuario tiene su registro, vacío hasta que el gancho lo escribe', async () => {
    assert.deepEqual((await corvalis(ana)).cuerpo, { mensajes: [], memorias: [], consentido: false });
    await poner({ casiVacio: true, mensajes: [{ id: 1, rol: 'usuario', contenido: 'Hola' }] });
    await poner({ archivo: true }, beto.id);

    const deAna = (await corvalis(ana)).cuerpo;
    assert.equal(deAna.casiVacio, true);
    assert.deepEqual(deAna.mensajes, [{ id: 1, rol: 'usuario', contenido: 'Hola' }]);
    assert.equal('archivo' in deAna, false);

    const deBeto = await corvalis(beto);
    assert.equal(deBeto.estado, 200);
    assert.deepEqual(deBeto.cuerpo, { mensajes: [], memorias: [], archivo: true, consentido: false });
  });

  test('el gancho mezcla las claves de arriba y null quita la suya', async () => {
    await poner({ casiVacio: true, enCurso: { hechos: 1, total: 3 } });
    const registro = await poner({ enCurso: null, serie: { temporada: 2 } });
    assert.deepEqual(registro, { mensajes: [], memorias: [], casiVacio: true, serie: { temporada: 2 } });
    assert.deepEqual((await corvalis(ana)).cuerpo.serie, { temporada: 2 });
    assert.equal('enCurso' in (await corvalis(ana)).cuerpo, false);
    await gancho('POST', 'corvalis', { codigo: 'no-esta', registro: {} }, 404);
    await gancho('POST', 'corvalis', { codigo }, 422);
  });

  test('el consentimiento del asistente llega al registro', async () => {
    await poner({ consentido: 'quizá' });
    assert.equal((await corvalis(ana)).cuerpo.consentido, 'quizá');
    assert.equal((await api(ana, 'POST', `guiones/${codigo}/ia/consentimiento`)).estado, 204);
    assert.equal((await corvalis(ana)).cuerpo.consentido, true);
    // The script's consent, for everyone who reads about it.
    assert.equal((await corvalis(beto)).cuerpo.consentido, true);
  });

  test('notas-creadas marca el diagnóstico que nombra y ningún otro', async () => {
    await poner({ diagnostico: { id: 7, mio: true, resultado: { hallazgos: [] } } });
    assert.equal((await corvalis(ana, 'POST', '/diagnosticos/8/notas-creadas')).estado, 404);
    assert.equal((await corvalis(ana)).cuerpo.diagnostico.notasCreadas, undefined);
    assert.equal((await corvalis(ana, 'POST', '/diagnosticos/7/notas-creadas')).estado, 200);
    assert.deepEqual((await corvalis(ana)).cuerpo.diagnostico, {
      id: 7,
      mio: true,
      resultado: { hallazgos: [] },
      notasCreadas: true,
    });
    // A reader writes no notes into the script.
    await poner({ diagnostico: { id: 3 } }, beto.id);
    assert.equal((await corvalis(beto, 'POST', '/diagnosticos/3/notas-creadas')).estado, 403);
  });

  test('un voto reemplaza el anterior en cada hallazgo de ese id', async () => {
    await poner({
      diagnostico: {
        id: 7,
        resultado: {
          hallazgos: [
            { id: 'ritmo', voto: -1 },
            { id: 'tono' },
            { id: 'ritmo', escenas: [] },
            'suelto',
          ],
        },
      },
    });
    const votar = (cuerpo, id = 7) =>
      api(ana, 'POST', `guiones/${codigo}/corvalis/diagnosticos/${id}/votos`, { json: cuerpo });
    assert.equal((await votar({ hallazgo: 'ritmo', voto: 1 })).estado, 200);
    assert.deepEqual((await corvalis(ana)).cuerpo.diagnostico.resultado.hallazgos, [
      { id: 'ritmo', voto: 1 },
      { id: 'tono' },
      { id: 'ritmo', escenas: [], voto: 1 },
      'suelto',
    ]);
    assert.equal((await votar({ hallazgo: 'ritmo', voto: 0 })).estado, 200);
    const hallazgos = (await corvalis(ana)).cuerpo.diagnostico.resultado.hallazgos;
    assert.deepEqual(hallazgos.map((h) => h.voto), [0, undefined, 0, undefined]);

    assert.equal((await votar({ hallazgo: 'ritmo', voto: 1 }, 8)).estado, 404);
    assert.equal((await votar({ hallazgo: 'ritmo', voto: 2 })).estado, 422);
    assert.equal((await votar({ hallazgo: 'ritmo', voto: '1' })).estado, 422);
    assert.equal((await votar({ hallazgo: 4, voto: 1 })).estado, 422);
    // A reader votes on a diagnosis of his own record.
    await poner({ diagnostico: { id: 3, resultado: { hallazgos: [{ id: 'a' }] } } }, beto.id);
    assert.equal(
      (await api(beto, 'POST', `guiones/${codigo}/corvalis/diagnosticos/3/votos`, {
        json: { hallazgo: 'a', voto: -1 },
      })).estado,
      200,
    );
    assert.deepEqual((await corvalis(beto)).cuerpo.diagnostico.resultado.hallazgos, [{ id: 'a', voto: -1 }]);
  });

  test('una propuesta resuelta se añade a las del mensaje, también repetida', async () => {
    await poner({
      mensajes: [
        { id: 1, rol: 'usuario', contenido: 'Hola' },
        { id: 2, rol: 'corvalis', contenido: 'Propongo', datos: { resueltas: ['reparto'] } },
      ],
    });
    const resolver = (id, cuerpo) =>
      api(ana, 'POST', `guiones/${codigo}/corvalis/mensajes/${id}/propuesta-resuelta`, { json: cuerpo });
    assert.equal((await resolver(2, { clave: 'recuerdo' })).estado, 200);
    assert.equal((await resolver(2, { clave: 'recuerdo' })).estado, 200);
    assert.equal((await resolver(1, { clave: 'notas' })).estado, 200);
    const [usuario, respuesta] = (await corvalis(ana)).cuerpo.mensajes;
    assert.deepEqual(respuesta.datos, { resueltas: ['reparto', 'recuerdo', 'recuerdo'] });
    assert.deepEqual(usuario.datos, { resueltas: ['notas'] });

    assert.equal((await resolver(9, { clave: 'notas' })).estado, 404);
    assert.equal((await resolver(2, {})).estado, 422);
    // Each user resolves in his own record.
    const ajena = `guiones/${codigo}/corvalis/mensajes/2/propuesta-resuelta`;
    assert.equal((await api(beto, 'POST', ajena, { json: { clave: 'x' } })).estado, 404);
  });

  // As for every route of a script, a stranger is not told that the script exists.
  test('quien no tiene el guion no llega al consultor', async () => {
    await poner({ diagnostico: { id: 1 } }, carla.id);
    assert.equal((await corvalis(carla)).estado, 404);
    assert.equal((await corvalis(carla, 'POST', '/diagnosticos/1/notas-creadas')).estado, 404);
    assert.equal((await corvalis(null)).estado, 401);
  });
  test('un mensaje, una reescritura y un análisis piden consentimiento', async () => {
    for (const [subruta, cuerpo] of [
      ['/mensajes', { modo: 'chat', texto: 'Hola', nivel: 'estandar' }],
      ['/reescribir', { tipo: 'reescribir', nivel: 'estandar', renglones: [] }],
      ['/diagnosticar', { nivel: 'estandar', alcance: 'completo', estadisticas: {} }],
    ]) {
      const respuesta = await corvalis(ana, 'POST', subruta, cuerpo);
      assert.equal(respuesta.estado, 422, subruta);
      assert.equal(respuesta.cuerpo.consentimiento, true);
      assert.equal(typeof respuesta.cuerpo.message, 'string');
    }
    const registro = (await corvalis(ana)).cuerpo;
    assert.deepEqual(registro.mensajes, []);
    assert.equal('enCurso' in registro, false);
  });

  test('un mensaje queda con su respuesta pendiente', async () => {
    await poner({ consentido: true, mensajes: [{ id: 4, rol: 'corvalis', estado: 'listo', contenido: 'Antes.' }] });
    const enviado = { modo: 'diagnostico', texto: '¿Y esto?', nivel: 'estandar', seleccion: 'Marta.', escenaId: 'h1', estadisticas: {} };
    assert.equal((await corvalis(ana, 'POST', '/mensajes', enviado)).estado, 200);
    const [, pregunta, respuesta] = (await corvalis(ana)).cuerpo.mensajes;
    assert.equal(pregunta.id, 5);
    assert.equal(pregunta.rol, 'usuario');
    assert.equal(pregunta.contenido, '¿Y esto?');
    assert.equal(pregunta.modo, 'diagnostico');
    assert.deepEqual(pregunta.datos, { seleccion: 'Marta.' });
    assert.equal(typeof pregunta.fecha, 'string');
    assert.equal(respuesta.id, 6);
    assert.equal(respuesta.rol, 'corvalis');
    assert.equal(respuesta.estado, 'pendiente');
    assert.equal((await corvalis(ana, 'POST', '/mensajes', { modo: 'chat', texto: ' ' })).estado, 422);
  });

  test('una reescritura guarda su pedido y un análisis queda en curso', async () => {
    await poner({ consentido: true });
    const renglones = [{ id: 'a1', tipo: 'action', texto: 'Uno.' }, { id: 'a2', tipo: 'action', texto: 'Dos.' }];
    const cuerpo = { tipo: 'condensar', nivel: 'estandar', renglones, indicaciones: 'Más corto' };
    assert.equal((await corvalis(ana, 'POST', '/reescribir', cuerpo)).estado, 200);
    const [pregunta, respuesta] = (await corvalis(ana)).cuerpo.mensajes;
    assert.equal(pregunta.contenido, 'Más corto');
    assert.deepEqual(pregunta.datos, { pedido: { titulo: 'Condensar', pasaje: 'Uno.\nDos.' } });
    assert.equal(respuesta.estado, 'pendiente');

    assert.equal((await corvalis(ana, 'POST', '/diagnosticar', { alcance: 'todo' })).estado, 422);
    assert.equal((await corvalis(ana, 'POST', '/diagnosticar', { alcance: 'cambiadas' })).estado, 200);
    const { enCurso } = (await corvalis(ana)).cuerpo;
    assert.equal(enCurso.alcance, 'cambiadas');
    assert.equal(enCurso.hechos, 0);
    assert.equal(enCurso.fase, 'leyendo');
    assert.equal(enCurso.mio, true);
    assert.equal(enCurso.autor, 'Ana');
    assert.equal(typeof enCurso.creado, 'string');
  });

  test('las conversaciones: una actual, otra nueva, volver a una y borrarla', async () => {
    await poner({ mensajes: [{ id: 1, rol: 'usuario', contenido: 'Hola' }] });
    const lista = async () => (await corvalis(ana, 'GET', '/conversaciones')).cuerpo.conversaciones;
    const [primera] = await lista();
    assert.equal(primera.actual, true);
    assert.equal(typeof primera.fecha, 'string');

    const { id: nueva } = (await corvalis(ana, 'POST', '/conversaciones')).cuerpo;
    assert.deepEqual((await corvalis(ana)).cuerpo.mensajes, []);
    assert.deepEqual((await lista()).map((c) => [c.id, c.actual]), [[primera.id, false], [nueva, true]]);

    assert.equal((await corvalis(ana, 'POST', `/conversaciones/${primera.id}/abrir`)).estado, 200);
    assert.deepEqual((await corvalis(ana)).cuerpo.mensajes, [{ id: 1, rol: 'usuario', contenido: 'Hola' }]);
    assert.equal((await corvalis(ana, 'POST', '/conversaciones/99/abrir')).estado, 404);

    // Deleting the current one makes the last of the others current.
    assert.equal((await corvalis(ana, 'DELETE', `/conversaciones/${primera.id}`)).estado, 204);
    assert.deepEqual((await lista()).map((c) => [c.id, c.actual]), [[nueva, true]]);
    assert.deepEqual((await corvalis(ana)).cuerpo.mensajes, []);
    assert.equal((await corvalis(ana, 'DELETE', `/conversaciones/${primera.id}`)).estado, 404);
    // Each user has their own.
    assert.equal((await corvalis(beto, 'GET', '/conversaciones')).cuerpo.conversaciones.length, 1);
  });

  test('el gancho de conversaciones las deja como se dan', async () => {
    const dadas = [{ id: 1, titulo: 'Una', actual: true }, { id: 'x' }, { id: 2, mensajes: [{ id: 9 }] }];
    await gancho('POST', 'corvalis/conversaciones', { codigo, conversaciones: dadas });
    assert.deepEqual((await corvalis(ana, 'GET', '/conversaciones')).cuerpo.conversaciones, [
      { id: 1, titulo: 'Una', actual: true },
      { id: 'x' },
      { id: 2 },
    ]);
    await corvalis(ana, 'POST', '/conversaciones/2/abrir');
    assert.deepEqual((await corvalis(ana)).cuerpo.mensajes, [{ id: 9 }]);
    await gancho('POST', 'corvalis/conversaciones', { codigo, conversaciones: [3] }, 422);
  });

  test('el gancho de respuesta termina la última respuesta pendiente', async () => {
    await gancho('POST', 'corvalis/respuesta', { codigo, trozos: [], final: 'x' }, 422);
    await poner({ consentido: true });
    await corvalis(ana, 'POST', '/mensajes', { modo: 'chat', texto: 'Hola', nivel: 'estandar' });
    const { mensajeId } = await gancho('POST', 'corvalis/respuesta', { codigo, trozos: ['Ho', 'la'], final: 'Hola.' });
    const respuesta = (await corvalis(ana)).cuerpo.mensajes.find((m) => m.id === mensajeId);
    assert.equal(respuesta.estado, 'listo');
    assert.equal(respuesta.contenido, 'Hola.');
    await gancho('POST', 'corvalis/respuesta', { codigo, trozos: [3], final: 'x' }, 422);
  });

  test('la ficha: sólo quien escribe la cambia, y la respuesta trae la hoja entera', async () => {
    await poner({
      ficha: {
        campos: { formato: 'Formato', logline: 'Logline' },
        datos: { formato: 'Serie', duracion: '45' },
        origen: { formato: 'guion', duracion: 'quorix' },
      },
    });
    const guardar = (usuario, cuerpo) => corvalis(usuario, 'PATCH', '/ficha', cuerpo);
    const { estado, cuerpo } = await guardar(ana, { campo: 'duracion', valor: '50' });
    assert.equal(estado, 200);
    // The writer's value has no origin; every other field keeps its own.
    assert.deepEqual(cuerpo, { datos: { formato: 'Serie', duracion: '50' }, origen: { formato: 'guion' } });
    assert.deepEqual((await guardar(ana, { campo: 'logline', valor: 'Una isla.' })).cuerpo.datos, {
      formato: 'Serie',
      duracion: '50',
      logline: 'Una isla.',
    });
    const ficha = (await corvalis(ana)).cuerpo.ficha;
    assert.deepEqual(ficha.campos, { formato: 'Formato', logline: 'Logline' });
    assert.equal(ficha.datos.logline, 'Una isla.');

    // Readers may not; strangers do not see the script.
    assert.equal((await guardar(beto, { campo: 'logline', valor: 'x' })).estado, 403);
    assert.equal((await guardar(carla, { campo: 'logline', valor: 'x' })).estado, 404);
    assert.equal((await guardar(ana, { campo: 'logline', valor: 3 })).estado, 422);
    assert.equal((await guardar(ana, { valor: 'x' })).estado, 422);
    assert.equal((await corvalis(ana)).cuerpo.ficha.datos.logline, 'Una isla.');
  });

  test('la biblia: sólo con permiso en la serie; guardados y faltantes según la tabla', async () => {
    const guardar = (cuerpo, usuario = ana) => corvalis(usuario, 'POST', '/biblia', cuerpo);
    const episodios = {
      tipo: 'episodios',
      texto: '',
      momentos: [
        { titulo: 'Ep. 1', descripcion: 'Llegan.' },
        { titulo: 'Ep. 2', descripcion: 'Se quedan.' },
        { titulo: 'Ep. 3', descripcion: 'Se van.' },
      ],
    };
    assert.equal((await guardar(episodios)).estado, 403);
    await poner({ serie: { puedeEditarBiblia: false } });
    assert.equal((await guardar(episodios)).estado, 403);
    await poner({ serie: { puedeEditarBiblia: 'true' } });
    assert.equal((await guardar(episodios)).estado, 403);
    await poner({ serie: { puedeEditarBiblia: true, temporada: 'Temporada 2' } });

    assert.deepEqual((await guardar(episodios)).cuerpo, { guardados: ['Ep. 1', 'Ep. 2', 'Ep. 3'], faltan: [] });
    await gancho('POST', 'corvalis/biblia', { codigo, faltan: ['Ep. 3', 'Ep. 9'] });
    assert.deepEqual((await guardar(episodios)).cuerpo, { guardados: ['Ep. 1', 'Ep. 2'], faltan: ['Ep. 3'] });
    assert.deepEqual((await guardar({ tipo: 'arco', texto: 'Todo cae.', momentos: [] })).cuerpo, {
      guardados: ['Arco de la temporada'],
      faltan: [],
    });

    assert.equal((await guardar({ tipo: 'arco', texto: 3, momentos: [] })).estado, 422);
    assert.equal((await guardar({ tipo: 'arco', texto: '', momentos: ['Ep. 1'] })).estado, 422);
    // The right is the caller's record's: a reader without it is refused.
    assert.equal((await guardar(episodios, beto)).estado, 403);
    await gancho('POST', 'corvalis/biblia', { codigo, faltan: 'Ep. 3' }, 422);
    await gancho('POST', 'corvalis/biblia', { codigo: 'no-esta', faltan: [] }, 404);
  });

  test('el Brivane: una dirección del propio servicio, vinculado sólo el primero', async () => {
    const momentos = [{ titulo: 'Inicio', descripcion: 'Llegan.', escenas: [{ n: '1' }] }];
    const primero = await corvalis(ana, 'POST', '/brivane', { momentos, titulo: '' });
    assert.equal(primero.estado, 200);
    assert.equal(primero.cuerpo.vinculado, true);
    assert.ok(primero.cuerpo.url.startsWith(base), primero.cuerpo.url);
    const segundo = await corvalis(beto, 'POST', '/brivane', { momentos: [], titulo: 'Otra' });
    assert.equal(segundo.estado, 200);
    assert.equal(segundo.cuerpo.vinculado, false);
    assert.notEqual(segundo.cuerpo.url, primero.cuerpo.url);
    assert.equal((await corvalis(carla, 'POST', '/brivane', { momentos, titulo: '' })).estado, 404);
    assert.equal((await corvalis(ana, 'POST', '/brivane', { momentos: [1], titulo: '' })).estado, 422);
    assert.equal((await corvalis(ana, 'POST', '/brivane', { momentos })).estado, 422);
  });

  test('el proyecto de Quorix: creado la primera vez, con su título después', async () => {
    const pedir = (cuerpo, usuario = ana) => corvalis(usuario, 'POST', '/proyecto', cuerpo);
    const primero = await pedir({ titulo: 'Mar', logline: 'Una isla.', sinopsis: 'Llegan.' });
    assert.equal(primero.estado, 200);
    assert.equal(primero.cuerpo.creado, true);
    assert.equal(primero.cuerpo.titulo, 'Mar');
    assert.ok(primero.cuerpo.url.startsWith(base), primero.cuerpo.url);
    assert.deepEqual((await corvalis(ana)).cuerpo.proyectoQuorix, { titulo: 'Mar', puedeEditar: true });

    const segundo = await pedir({ titulo: 'Otro nombre', logline: 'Dos islas.', sinopsis: '' });
    assert.deepEqual(segundo.cuerpo, { titulo: 'Mar', url: primero.cuerpo.url, creado: false });

    assert.equal((await pedir({ titulo: 'Mar', logline: 'x', sinopsis: 'y' }, beto)).estado, 403);
    assert.equal((await pedir({ titulo: 'Mar', logline: 'x', sinopsis: 'y' }, carla)).estado, 404);
    assert.equal((await pedir({ titulo: 'Mar', logline: 'x' })).estado, 422);
  });

  test('las memorias son del usuario y cada guion lista las que le tocan', async () => {
    const guardar = (cuerpo, usuario = ana, deCodigo = codigo) =>
      api(usuario, 'POST', `guiones/${deCodigo}/corvalis/memorias`, { json: cuerpo });
    // Two scripts of one series and one outside it.
    await poner({ serie: { id: 4, puedeEditarBiblia: true } });
    const { codigo: hermano } = await gancho('POST', 'guiones', { dueno: ana.id });
    await gancho('POST', 'corvalis', { codigo: hermano, registro: { serie: { id: 4 } } });
    const { codigo: suelto } = await gancho('POST', 'guiones', { dueno: ana.id });
    await gancho('POST', 'corvalis', { codigo: suelto, registro: {} });

    const general = await guardar({ texto: 'Ana es zurda.', alcance: 'general' });
    assert.equal(general.estado, 200);
    const [zurda] = general.cuerpo.memorias;
    assert.deepEqual(zurda, { id: zurda.id, texto: 'Ana es zurda.', alcance: 'general' });
    await guardar({ texto: 'El faro no funciona.', alcance: 'serie' });
    const { memorias } = (await guardar({ texto: '  Sólo aquí  ', alcance: 'guion' })).cuerpo;
    assert.deepEqual(memorias.map((m) => [m.texto, m.alcance]), [
      ['Ana es zurda.', 'general'],
      ['El faro no funciona.', 'serie'],
      ['  Sólo aquí  ', 'guion'],
    ]);
    // Every record of the user follows at once.
    const textos = async (c) =>
      (await api(ana, 'GET', `guiones/${c}/corvalis`)).cuerpo.memorias.map((m) => m.texto);
    assert.deepEqual(await textos(codigo), ['Ana es zurda.', 'El faro no funciona.', '  Sólo aquí  ']);
    assert.deepEqual(await textos(hermano), ['Ana es zurda.', 'El faro no funciona.']);
    assert.deepEqual(await textos(suelto), ['Ana es zurda.']);
    // Outside a series there is no series to remember in.
    assert.equal((await guardar({ texto: 'x', alcance: 'serie' }, ana, suelto)).estado, 422);
    assert.equal((await guardar({ texto: '  ', alcance: 'general' })).estado, 422);
    assert.equal((await guardar({ texto: 'x', alcance: 'todo' })).estado, 422);

    // An id replaces that memory; an unknown one is refused.
    const cambiada = await guardar({ texto: 'Ana es diestra.', alcance: 'general', id: zurda.id });
    assert.equal(cambiada.cuerpo.memorias[0].texto, 'Ana es diestra.');
    assert.equal((await guardar({ texto: 'x', alcance: 'general', id: 999 })).estado, 404);

    // Deleting answers the list left; a memory of someone else's, or none, is unknown.
    const borrar = (id, usuario = ana) => api(usuario, 'DELETE', `guiones/${codigo}/corvalis/memorias/${id}`);
    const borrada = await borrar(zurda.id);
    assert.equal(borrada.estado, 200);
    assert.deepEqual(borrada.cuerpo.memorias.map((m) => m.texto), ['El faro no funciona.', '  Sólo aquí  ']);
    assert.deepEqual(await textos(suelto), []);
    assert.equal((await borrar(zurda.id)).estado, 404);
    assert.equal((await borrar(0)).estado, 404);
    const deAna = (await corvalis(ana)).cuerpo.memorias[0].id;
    assert.equal((await borrar(deAna, beto)).estado, 404);
    // A reader keeps memories of his own; a stranger does not see the script.
    assert.equal((await guardar({ texto: 'Beto lee.', alcance: 'guion' }, beto)).estado, 200);
    assert.equal((await guardar({ texto: 'x', alcance: 'guion' }, carla)).estado, 404);
  });

  test('el gancho de memorias guarda como lo haría el usuario desde ese guion', async () => {
    const { memorias } = await gancho('POST', 'corvalis/memorias', {
      codigo,
      memorias: [
        { texto: 'Una', alcance: 'general' },
        { texto: 'Otra', alcance: 'guion' },
      ],
    });
    assert.deepEqual(memorias.map((m) => m.texto), ['Una', 'Otra']);
    assert.deepEqual((await corvalis(ana)).cuerpo.memorias, memorias);
    await gancho('POST', 'corvalis/memorias', { codigo, usuario: beto.id, memorias: [{ texto: 'B', alcance: 'guion' }] });
    assert.deepEqual((await corvalis(beto)).cuerpo.memorias.map((m) => m.texto), ['B']);
    await gancho('POST', 'corvalis/memorias', { codigo, memorias: [{ texto: 'x', alcance: 'serie' }] }, 422);
    await gancho('POST', 'corvalis/memorias', { codigo, memorias: 'Una' }, 422);
  });
});
