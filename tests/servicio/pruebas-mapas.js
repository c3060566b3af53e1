'use strict';
// The stand-in's map services: node --test pruebas-mapas.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { iniciar, detener } = require('./servidor.js');
const { peticiones } = require('./ayudas-pruebas.js');

describe('los mapas del servicio de prueba', () => {
  let servidor;
  let base;
  const { gancho, pedir } = peticiones(() => base);

  before(async () => {
    ({ servidor, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(() => gancho('POST', 'reiniciar'));

  test('sin respuestas puestas, la búsqueda no halla nada y la inversa da error', async () => {
    const busqueda = await pedir(null, 'GET', 'geo/search?q=Casa&format=jsonv2');
    assert.equal(busqueda.estado, 200);
    assert.deepEqual(busqueda.cuerpo, []);
    const inversa = await pedir(null, 'GET', 'geo/reverse?lat=1&lon=2&format=jsonv2');
    assert.deepEqual(inversa.cuerpo, { error: 'Unable to geocode' });
  });

  test('el gancho pone cada respuesta por separado, sin token, y el registro guarda la consulta', async () => {
    const lugares = [{ lat: '40.4', lon: '-3.7', address: { road: 'Gran Vía' } }];
    await gancho('POST', 'mapas', { buscar: lugares });
    assert.deepEqual((await pedir(null, 'GET', 'geo/search?q=Gran%20V%C3%ADa')).cuerpo, lugares);
    assert.deepEqual((await pedir(null, 'GET', 'geo/reverse?lat=1&lon=2')).cuerpo, { error: 'Unable to geocode' });
    await gancho('POST', 'mapas', { inverso: 'no es un objeto' });
    assert.equal((await pedir(null, 'GET', 'geo/reverse?lat=1&lon=2')).bytes.toString(), 'no es un objeto');
    assert.deepEqual((await pedir(null, 'GET', 'geo/search?q=x')).cuerpo, lugares);

    const registro = await gancho('GET', 'peticiones?ruta=geo/');
    const busqueda = registro.find((p) => p.ruta === 'geo/search');
    assert.equal(busqueda.consulta, 'q=Gran%20V%C3%ADa');
    assert.equal(busqueda.api, false);
  });

  test('cada tesela es el mismo PNG', async () => {
    const una = await pedir(null, 'GET', 'teselas/3/4/2.png');
    const otra = await pedir(null, 'GET', 'teselas/15/16000/12000.png');
    assert.equal(una.estado, 200);
    assert.equal(una.tipo, 'image/png');
    assert.deepEqual(una.bytes.subarray(1, 4), Buffer.from('PNG'));
    assert.deepEqual(una.bytes, otra.bytes);
    assert.equal((await pedir(null, 'GET', 'teselas/3/4')).estado, 404);
  });

  test('el gancho rechaza un cuerpo que no es un objeto', async () => {
    await gancho('POST', 'mapas', [1, 2], 400);
  });
});
