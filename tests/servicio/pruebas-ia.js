'use strict';
// The stand-in's breakdown and revision jobs: node --test pruebas-ia.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { iniciar, detener } = require('./servidor.js');
const { peticiones } = require('./ayudas-pruebas.js');

describe('los trabajos de Nexvia del servicio de prueba', () => {
  let servidor;
  let servicio;
  let base;
  let ana;
  let beto;
  let carla;
  let codigo;

  const { gancho, api } = peticiones(() => base);
  const ia = (usuario, metodo, resto = '', json = undefined) =>
    api(usuario, metodo, `guiones/${codigo}/ia${resto}`, { json });
  // The poll's read (it moves the job on) and the full read with the results.
  const sondear = (usuario = ana) => ia(usuario, 'GET');
  const leer = (usuario = ana) => ia(usuario, 'GET', '?sugerencias=1');
  const guionar = (datos) => gancho('POST', 'ia', { codigo, ...datos });
  const avisosIa = () =>
    servicio.almacen.publicaciones.filter((p) => p.evento === 'guion.aviso' && p.datos.tipo === 'ia');

  before(async () => {
    ({ servidor, servicio, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana' });
    beto = await gancho('POST', 'usuarios', { nombre: 'Beto' });
    carla = await gancho('POST', 'usuarios', { nombre: 'Carla' });
    ({ codigo } = await gancho('POST', 'guiones', {
      dueno: ana.id,
      roles: { [beto.id]: 'editor', [carla.id]: 'lector' },
    }));
    await gancho('POST', 'agenda', { codigo, consentido: true });
  });

  test('sin consentimiento o con impedimento se rechaza el trabajo y no empieza', async () => {
    await gancho('POST', 'agenda', { codigo, consentido: false });
    const sin = await ia(ana, 'POST', '/desglose', { tipo: 'desglose' });
    assert.equal(sin.estado, 422);
    assert.equal(sin.cuerpo.consentimiento, true);
    assert.equal(typeof sin.cuerpo.message, 'string');

    await gancho('POST', 'agenda', { codigo, consentido: true, estado: { impedimento: 'Sin cupo.' } });
    const impedido = await ia(ana, 'POST', '/desglose', {});
    assert.deepEqual([impedido.estado, impedido.cuerpo], [422, { message: 'Sin cupo.' }]);
    assert.equal((await leer()).cuerpo.analizando, undefined);

    await gancho('POST', 'agenda', { codigo, estado: {} });
    assert.equal((await ia(carla, 'POST', '/desglose', {})).estado, 403);
    assert.equal((await ia(ana, 'POST', '/desglose', {})).estado, 200);
    const otro = await ia(beto, 'POST', '/desglose', {});
    assert.deepEqual([otro.estado, typeof otro.cuerpo.message], [422, 'string']);
  });

  test('cada lectura del sondeo avanza una parte y al final llegan los resultados y el aviso', async () => {
    const resultados = { sugerencias: [{ id: 's1' }], scriptDays: { e1: { dia: '1' } } };
    await guionar({ trabajo: { total: 2, fases: ['escenas', 'unificando', 'autorevision'], resultados } });
    assert.equal((await ia(beto, 'POST', '/desglose', { tipo: 'revision', utileria: true })).estado, 200);

    const vistas = [];
    for (let i = 0; i < 3; i++) {
      // The full read shows the job without moving it.
      const { cuerpo } = i === 0 ? await leer() : await sondear();
      vistas.push(cuerpo.analizando);
    }
    assert.deepEqual(vistas, [
      { tipo: 'revision', mio: false, autor: 'Beto', hechos: 0, total: 2, fase: 'escenas' },
      { tipo: 'revision', mio: false, autor: 'Beto', hechos: 1, total: 2, fase: 'unificando' },
      { tipo: 'revision', mio: false, autor: 'Beto', hechos: 2, total: 2, fase: 'autorevision' },
    ]);
    assert.equal((await sondear(beto)).cuerpo.analizando, undefined);
    const final = await leer(beto);
    assert.deepEqual(final.cuerpo.sugerencias, resultados.sugerencias);
    assert.deepEqual(final.cuerpo.scriptDays, resultados.scriptDays);
    assert.equal(avisosIa().length, 1);
    assert.deepEqual(avisosIa()[0].datos, { tipo: 'ia', datos: {} });
  });

  test('el gancho avanza como el sondeo, y el trabajo es de quien lo empezó', async () => {
    await guionar({ trabajo: { total: 1 } });
    await ia(ana, 'POST', '/desglose', {});
    assert.equal((await leer(ana)).cuerpo.analizando.mio, true);
    assert.equal((await leer(beto)).cuerpo.analizando.mio, false);
    assert.equal((await gancho('POST', 'ia/avanzar', { codigo })).trabajo.hechos, 1);
    assert.equal((await gancho('POST', 'ia/avanzar', { codigo })).trabajo, null);
    assert.equal((await leer()).cuerpo.analizando, undefined);
    assert.equal(avisosIa().length, 1);
  });

  test('un error y sus resultados llegan juntos, y el trabajo siguiente los borra', async () => {
    await guionar({ trabajo: { total: 0, error: 'Se cayó.', resultados: { sugerencias: [{ id: 's' }] } } });
    await ia(ana, 'POST', '/desglose', {});
    await sondear();
    const { cuerpo } = await leer();
    assert.equal(cuerpo.error, 'Se cayó.');
    assert.deepEqual(cuerpo.sugerencias, [{ id: 's' }]);

    await guionar({ trabajo: { total: 3 } });
    await ia(ana, 'POST', '/desglose', {});
    const nuevo = (await leer()).cuerpo;
    assert.equal(nuevo.error, undefined);
    assert.equal(nuevo.sugerencias, undefined);
    assert.equal(nuevo.analizando.total, 3);
  });

  test('detener muestra "deteniendo" una pasada y termina detenido y sin resultados', async () => {
    await guionar({ trabajo: { total: 5, resultados: { sugerencias: [{ id: 's' }] } } });
    await ia(ana, 'POST', '/desglose', {});
    await sondear();
    assert.equal((await ia(carla, 'DELETE', '/desglose')).estado, 403);
    assert.equal((await ia(ana, 'DELETE', '/desglose')).estado, 204);
    assert.equal((await leer()).cuerpo.analizando.deteniendo, true);
    const pasada = (await sondear()).cuerpo.analizando;
    assert.deepEqual([pasada.deteniendo, pasada.hechos], [true, 1]);
    const fin = (await sondear()).cuerpo;
    assert.equal(fin.analizando, undefined);
    assert.equal(fin.detenido, true);
    assert.equal(fin.sugerencias, undefined);
    assert.equal(avisosIa().length, 1);
    // Nothing runs any more: stopping again changes nothing.
    assert.equal((await ia(ana, 'DELETE', '/desglose')).estado, 204);
    assert.equal((await leer()).cuerpo.analizando, undefined);
  });

  test('la respuesta ligera deja fuera las listas de resultados y pide leerlas', async () => {
    await gancho('POST', 'agenda', {
      codigo,
      estado: { sugerencias: [{ id: 's' }], revision: { correcciones: [] }, scriptDays: {}, otra: 1 },
    });
    await guionar({ ligera: true });
    const ligera = (await sondear()).cuerpo;
    assert.deepEqual(ligera, { otra: 1, consentido: true, activa: true });
    const completa = (await leer()).cuerpo;
    assert.deepEqual(completa.sugerencias, [{ id: 's' }]);
    assert.equal(completa.activa, undefined);
    await guionar({ ligera: false });
    assert.deepEqual((await sondear()).cuerpo.sugerencias, [{ id: 's' }]);
  });

  test('las sugerencias aceptadas vuelven como eran, sin repetir las que están', async () => {
    const s1 = { id: 's1', texto: 'reloj', categoria: 'Props', detalle: 'dorado' };
    const s2 = { id: 's2', texto: 'mesa', categoria: 'Props' };
    await gancho('POST', 'agenda', { codigo, estado: { sugerencias: [s1, s2] } });
    assert.equal((await ia(ana, 'PATCH', '/desglose/sugerencias', { ids: ['s1'] })).estado, 200);
    assert.deepEqual((await leer()).cuerpo.sugerencias, [s2]);

    const antes = avisosIa().length;
    const devueltas = await ia(ana, 'POST', '/desglose/sugerencias/restaurar', { sugerencias: [s1, s2] });
    assert.equal(devueltas.estado, 200);
    assert.deepEqual((await leer()).cuerpo.sugerencias, [s2, s1]);
    assert.equal(avisosIa().length, antes + 1);

    assert.equal((await ia(carla, 'POST', '/desglose/sugerencias/restaurar', { sugerencias: [s1] })).estado, 403);
    assert.equal((await ia(ana, 'POST', '/desglose/sugerencias/restaurar', { sugerencias: ['s1'] })).estado, 422);
    assert.equal((await ia(ana, 'POST', '/desglose/sugerencias/restaurar', {})).estado, 422);
  });

  test('el gancho rechaza un trabajo sin total o sin código', async () => {
    await gancho('POST', 'ia', { codigo, trabajo: { total: 'tres' } }, 422);
    await gancho('POST', 'ia', { trabajo: { total: 1 } }, 422);
  });
  test('una traducción avanza con cada lectura y al terminar deja su copia y sus notas', async () => {
    const traducir = (usuario, metodo, resto = '', json = undefined) =>
      ia(usuario, metodo, `/traduccion${resto}`, json);
    await gancho('POST', 'traduccion', {
      codigo,
      trabajo: { total: 2, idioma: 'Inglés', notas: ['Un juego de palabras.'] },
    });
    assert.equal((await traducir(carla, 'POST', '', { destino: 'en', nivel: 'rapido' })).estado, 403);
    assert.equal((await traducir(ana, 'POST', '', { destino: 'en', nivel: 'rapido' })).estado, 200);
    const otra = await traducir(ana, 'POST', '', { destino: 'en', nivel: 'rapido' });
    assert.equal(otra.estado, 422);

    const hechos = [];
    let registro;
    do {
      registro = (await traducir(ana, 'GET')).cuerpo.traduccion;
      hechos.push(registro.hechos);
    } while (registro.enCurso);
    assert.deepEqual(hechos, [1, 2, 2]);
    assert.equal(registro.estado, 'lista');
    assert.equal(registro.titulo, 'Sin título (Inglés)');
    assert.ok(servicio.almacen.guiones.has(registro.guion));
    assert.equal(servicio.almacen.guiones.get(registro.guion).dueno, ana.id);

    const estado = (await leer()).cuerpo;
    assert.deepEqual(estado.notasTraduccion, {
      id: registro.id,
      idioma: 'Inglés',
      notas: ['Un juego de palabras.'],
    });
    assert.equal((await traducir(ana, 'POST', `/${registro.id}/notas-vistas`)).estado, 204);
    assert.equal((await traducir(ana, 'POST', `/${registro.id}/vista`)).estado, 204);
    const despues = (await leer()).cuerpo;
    assert.equal(despues.traduccion, undefined);
    assert.equal(despues.notasTraduccion, undefined);
  });

  test('sin consentimiento no se traduce; detenida queda por reponer sin poder abrirse', async () => {
    const traducir = (usuario, metodo, resto = '', json = undefined) =>
      ia(usuario, metodo, `/traduccion${resto}`, json);
    await gancho('POST', 'agenda', { codigo, consentido: false });
    const sin = await traducir(ana, 'POST', '', { destino: 'en', nivel: 'rapido' });
    assert.deepEqual([sin.estado, sin.cuerpo.consentimiento], [422, true]);
    await gancho('POST', 'agenda', { codigo, consentido: true });
    await gancho('POST', 'traduccion', { codigo, trabajo: { total: 5 } });
    assert.equal((await traducir(ana, 'POST', '', { destino: 'en', nivel: 'rapido' })).estado, 200);
    assert.equal((await traducir(ana, 'DELETE')).estado, 204);
    const registro = (await traducir(ana, 'GET')).cuerpo.traduccion;
    assert.deepEqual([registro.enCurso, registro.estado, registro.puedeAbrir], [false, 'por_reponer', false]);
    assert.equal((await traducir(ana, 'POST', `/${registro.id}/reponer`)).estado, 422);

    await gancho('POST', 'traduccion', {
      codigo,
      traduccion: { id: 8, enCurso: false, estado: 'por_reponer', puedeAbrir: true, idioma: 'Francés' },
    });
    const repuesta = await traducir(ana, 'POST', '/8/reponer');
    assert.equal(repuesta.estado, 200);
    assert.ok(servicio.almacen.guiones.has(repuesta.cuerpo.guion));
    assert.equal((await traducir(ana, 'GET')).cuerpo.traduccion, null);
  });
});

// Started with --demo-ia, the stand-in lets a person see each AI window work: a job no test has
// scripted ends with results drawn from the script, and the consultant answers by itself, all of
// it saying that it is a demonstration.
describe('la demostración de la IA del servicio de prueba', () => {
  let servidor;
  let servicio;
  let base;
  let ana;
  let codigo;

  const { gancho, api } = peticiones(() => base);
  const ia = (metodo, resto = '', json = undefined) =>
    api(ana, metodo, `guiones/${codigo}/ia${resto}`, { json });
  const contenido = [
    { id: 'e1', tipo: 'scene_heading', texto: 'INT. CASA - DÍA' },
    { id: 'e2', tipo: 'character', texto: 'ANA' },
    { id: 'e3', tipo: 'dialogue', texto: 'Hola.' },
    { id: 'e4', tipo: 'character', texto: 'BETO (V.O.)' },
    { id: 'e5', tipo: 'dialogue', texto: 'Adiós.' },
    { id: 'e6', tipo: 'character', texto: 'ANA' },
  ];
  // Reads the poll until the job has ended; the results are in the full read.
  const terminar = async () => {
    for (let pasada = 0; pasada < 10 && (await ia('GET')).cuerpo.analizando; pasada++);
    return (await ia('GET', '?sugerencias=1')).cuerpo;
  };
  // Waits for a condition the stand-in fulfils on its own time.
  const hasta = async (condicion) => {
    for (let intento = 0; intento < 500; intento++) {
      if (await condicion()) return true;
      await new Promise((resolver) => setImmediate(resolver));
      await new Promise((resolver) => setTimeout(resolver, 10));
    }
    return false;
  };

  before(async () => {
    ({ servidor, servicio, base } = await iniciar({ demoIa: true }));
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana' });
    ({ codigo } = await gancho('POST', 'guiones', { dueno: ana.id, contenido }));
    await gancho('POST', 'agenda', { codigo, consentido: true });
  });

  test('el desglose sugiere como reparto a quien habla, una vez cada uno', async () => {
    assert.equal((await ia('POST', '/desglose', { tipo: 'desglose' })).estado, 200);
    const { sugerencias } = await terminar();
    assert.deepEqual(
      sugerencias.map((s) => [s.elementoId, s.texto, s.categoria]),
      [
        ['e2', 'ANA', 'Reparto'],
        ['e4', 'BETO', 'Reparto'],
      ],
    );
    for (const sugerencia of sugerencias) assert.match(sugerencia.detalle, /^Demostración del servicio local/);
  });

  test('la revisión deja una observación de demostración en la primera escena', async () => {
    await ia('POST', '/desglose', { tipo: 'revision' });
    const { revision } = await terminar();
    assert.deepEqual(revision.correcciones, []);
    assert.equal(revision.hallazgos.length, 1);
    assert.equal(revision.hallazgos[0].elementoId, 'e1');
    assert.match(revision.hallazgos[0].nota, /^Demostración del servicio local/);
  });

  test('un trabajo que una prueba guionó no es una demostración', async () => {
    await gancho('POST', 'ia', { codigo, trabajo: { total: 0, resultados: { sugerencias: [] } } });
    await ia('POST', '/desglose', {});
    assert.deepEqual((await terminar()).sugerencias, []);
  });

  test('la traducción es una copia sin traducir que lo dice en su título', async () => {
    await ia('POST', '/traduccion', { destino: 'en', nivel: 'estandar' });
    let traduccion;
    for (let pasada = 0; pasada < 10; pasada++) {
      ({ traduccion } = (await ia('GET', '/traduccion')).cuerpo);
      if (!traduccion.enCurso) break;
    }
    assert.equal(traduccion.estado, 'lista');
    assert.match(traduccion.titulo, /\(en, demostración del servicio local, sin ia\)$/);
    assert.equal(traduccion.demostracion, undefined);
    assert.deepEqual(servicio.almacen.guiones.get(traduccion.guion).contenido, contenido);
  });

  // The consultant reloads the record while an analysis runs: each read is one step more, and
  // the read after the last finds the diagnosis, with its finding on the first scene.
  test('el análisis del consultor avanza con cada lectura y termina en un diagnóstico de demostración', async () => {
    const corvalis = (metodo, resto = '', json = undefined) =>
      api(ana, metodo, `guiones/${codigo}/corvalis${resto}`, { json });
    const pedido = await corvalis('POST', '/diagnosticar', { nivel: 'estandar', alcance: 'completo', estadisticas: {} });
    assert.equal(pedido.estado, 200);
    const hechos = [];
    let registro = (await corvalis('GET')).cuerpo;
    for (let lectura = 0; lectura < 10 && registro.enCurso; lectura++) {
      hechos.push(`${registro.enCurso.hechos} de ${registro.enCurso.total}`);
      registro = (await corvalis('GET')).cuerpo;
    }
    assert.deepEqual(hechos, ['1 de 3', '2 de 3', '3 de 3']);
    const { diagnostico } = registro;
    assert.equal(diagnostico.mio, true);
    assert.equal(diagnostico.alcance, 'completo');
    assert.match(diagnostico.resultado.resumen, /^Demostración del servicio local/);
    assert.deepEqual(
      diagnostico.resultado.hallazgos.map((h) => h.escenas),
      [[{ n: 1, id: 'e1' }]],
    );
    assert.match(diagnostico.resultado.hallazgos[0].explicacion, /^Demostración del servicio local/);
  });

  test('el consultor responde solo y dice que es una demostración', async () => {
    const corvalis = (metodo, resto = '', json = undefined) =>
      api(ana, metodo, `guiones/${codigo}/corvalis${resto}`, { json });
    const { cuerpo } = await corvalis('POST', '/mensajes', { modo: 'chat', texto: '¿Funciona?', nivel: 'estandar' });
    const respuesta = async () => (await corvalis('GET')).cuerpo.mensajes.find((m) => m.id === cuerpo.respuesta);
    assert.equal((await respuesta()).estado, 'pendiente');
    assert.ok(await hasta(async () => (await respuesta()).estado === 'listo'));
    const final = (await respuesta()).contenido;
    assert.match(final, /^Respuesta de demostración del servicio local/);
    assert.match(final, /«¿Funciona\?»/);
  });
});
