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
  const corvalis = (usuario, metodo = 'GET', subruta = '') =>
    api(usuario, metodo, `guiones/${codigo}/corvalis${subruta}`);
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
});
