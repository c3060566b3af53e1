'use strict';
// The stand-in's location records: node --test pruebas-locaciones.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { iniciar, detener } = require('./servidor.js');
const { LIMITE, cuerpoMultiparte, peticiones } = require('./ayudas-pruebas.js');

describe('las locaciones del servicio de prueba', () => {
  let servidor;
  let base;
  let ana;
  let beto;
  let codigo;

  const { gancho, api } = peticiones(() => base);
  // A location request of Ana's (or of `usuario`) on the script, below guiones/{c}/locaciones.
  const locaciones = (metodo, subruta = '', json = undefined, usuario = ana) =>
    api(usuario, metodo, `guiones/${codigo}/locaciones${subruta === '' ? '' : '/' + subruta}`, { json });
  const poner = (datos) => gancho('POST', 'locaciones', { codigo, ...datos });
  const encolar = (operaciones) => gancho('POST', 'locaciones/sincronizacion', { codigo, operaciones });
  const subir = (id, campos, archivos, usuario = ana) =>
    api(usuario, 'POST', `guiones/${codigo}/locaciones/${id}/fotos`, {
      bytes: cuerpoMultiparte(campos, archivos),
      cabeceras: { 'content-type': `multipart/form-data; boundary=${LIMITE}` },
    });

  before(async () => {
    ({ servidor, base } = await iniciar());
  });
  after(() => detener(servidor));
  beforeEach(async () => {
    await gancho('POST', 'reiniciar');
    ana = await gancho('POST', 'usuarios', { nombre: 'Ana' });
    beto = await gancho('POST', 'usuarios', { nombre: 'Beto' });
    ({ codigo } = await gancho('POST', 'guiones', { dueno: ana.id, roles: { [beto.id]: 'lector' } }));
  });

  test('el gancho numera en orden lo que no trae id y la lista lleva sus extras', async () => {
    const { locaciones: guardadas } = await poner({
      locaciones: [{ nombre: 'Casa' }, { id: 7, nombre: 'Bodega', estado: 'visitada', notas: 'x' }, { nombre: 'Patio' }],
      sinFicha: [{ catalogoId: 'c-rio', nombre: 'Río' }],
      tiposSugeridos: ['Casa', 'Bodega'],
      biblioteca: [{ id: 3, nombre: 'Casa de campo' }],
    });
    assert.deepEqual(guardadas.map((r) => r.id), [8, 7, 9]);
    const { estado, cuerpo } = await locaciones('GET');
    assert.equal(estado, 200);
    assert.deepEqual(cuerpo, {
      locaciones: [
        { id: 8, nombre: 'Casa' },
        { id: 7, nombre: 'Bodega', estado: 'visitada' },
        { id: 9, nombre: 'Patio' },
      ],
      sinFicha: [{ catalogoId: 'c-rio', nombre: 'Río' }],
      tiposSugeridos: ['Casa', 'Bodega'],
      biblioteca: [{ id: 3, nombre: 'Casa de campo' }],
      soloLectura: false,
    });
    assert.equal((await locaciones('GET', '7')).cuerpo.notas, 'x');
    assert.equal((await locaciones('GET', '10')).estado, 404);
    assert.equal((await locaciones('GET', 'siete')).estado, 404);
  });

  test('quien solo lee recibe la lista de solo lectura y no cambia nada', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }], sinFicha: [{ catalogoId: 'c-rio', nombre: 'Río' }] });
    const lista = await locaciones('GET', '', undefined, beto);
    assert.equal(lista.cuerpo.soloLectura, true);
    assert.equal((await locaciones('GET', '1', undefined, beto)).estado, 200);
    const cambios = [
      ['POST', '', { nombre: 'Otra' }],
      ['POST', 'completar', { catalogoId: 'c-rio' }],
      ['PATCH', '1', { nombre: 'Otra' }],
      ['PATCH', '1/costos', { precio: 1 }],
      ['POST', '1/disponibilidad', { desde: '2025-03-01', hasta: '2025-03-02' }],
      ['DELETE', '1', undefined],
    ];
    for (const [metodo, subruta, json] of cambios)
      assert.equal((await locaciones(metodo, subruta, json, beto)).estado, 403, `${metodo} ${subruta}`);
    assert.equal((await subir(1, [], [{ campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from('f') }], beto)).estado, 403);
    assert.equal((await locaciones('GET', '1')).cuerpo.nombre, 'Casa');
    // The hook's flag makes the list read-only for a writer too.
    await poner({ soloLectura: true });
    assert.equal((await locaciones('GET')).cuerpo.soloLectura, true);
  });

  test('un registro de solo lectura se lee pero no se cambia', async () => {
    await poner({ locaciones: [{ nombre: 'Casa', soloLectura: true }] });
    assert.deepEqual((await locaciones('GET')).cuerpo.locaciones, [{ id: 1, nombre: 'Casa', soloLectura: true }]);
    assert.equal((await locaciones('PATCH', '1', { nombre: 'Otra' })).estado, 403);
    assert.equal((await locaciones('DELETE', '1')).estado, 403);
    assert.equal((await locaciones('GET', '1')).cuerpo.nombre, 'Casa');
  });

  test('crear responde la operación "crear" de su entrada nueva, y renombrar la de "renombrar"', async () => {
    await poner({ locaciones: [{ nombre: 'Casa', catalogoId: 'c-casa' }] });
    const creada = await locaciones('POST', '', { nombre: 'Bodega' });
    assert.equal(creada.estado, 200);
    const { locacion, sincronizacion } = creada.cuerpo;
    assert.equal(locacion.id, 2);
    assert.equal(locacion.nombre, 'Bodega');
    assert.match(locacion.catalogoId, /^e[a-z0-9]{8}$/);
    assert.deepEqual(sincronizacion, [{ accion: 'crear', catalogoId: locacion.catalogoId, nombre: 'Bodega' }]);
    assert.equal((await locaciones('POST', '', { nombre: '  ' })).estado, 422);

    const renombrada = await locaciones('PATCH', '1', { nombre: 'Casa grande' });
    assert.equal(renombrada.cuerpo.locacion.nombre, 'Casa grande');
    assert.deepEqual(renombrada.cuerpo.sincronizacion, [
      { accion: 'renombrar', catalogoId: 'c-casa', nombre: 'Casa grande' },
    ]);
    // The same name again renames nothing.
    assert.equal((await locaciones('PATCH', '1', { nombre: 'Casa grande' })).cuerpo.sincronizacion, undefined);
  });

  test('completar crea la ficha de una locación del desglose sin ficha, una sola vez', async () => {
    await poner({ sinFicha: [{ catalogoId: 'c-rio', nombre: 'Río' }] });
    const { estado, cuerpo } = await locaciones('POST', 'completar', { catalogoId: 'c-rio' });
    assert.equal(estado, 200);
    assert.deepEqual(cuerpo, { locacion: { id: 1, nombre: 'Río', estado: 'candidata', catalogoId: 'c-rio' } });
    assert.deepEqual((await locaciones('GET')).cuerpo.sinFicha, []);
    assert.equal((await locaciones('POST', 'completar', { catalogoId: 'c-rio' })).estado, 422);
    assert.equal((await locaciones('POST', 'completar', { catalogoId: 'c-otro' })).estado, 404);
    // Deleting the record leaves its breakdown location without one again.
    assert.equal((await locaciones('DELETE', '1')).estado, 204);
    assert.deepEqual((await locaciones('GET')).cuerpo.sinFicha, [{ catalogoId: 'c-rio', nombre: 'Río' }]);
  });

  test('los cambios funden sus claves: el contacto clave a clave, los grupos con null guardado', async () => {
    await poner({
      locaciones: [{ nombre: 'Casa', intExt: 'int', contacto: { nombre: 'Eva', telefono: '1' }, servicios: { agua: 'sí' } }],
    });
    const { cuerpo } = await locaciones('PATCH', '1', { contacto: { telefono: '2' }, intExt: null, id: 99 });
    assert.deepEqual(cuerpo.locacion.contacto, { nombre: 'Eva', telefono: '2' });
    assert.equal(cuerpo.locacion.intExt, null);
    assert.equal(cuerpo.locacion.id, 1);

    const servicios = await locaciones('PATCH', '1/servicios', { agua: null, hospital_lat: 19.4 });
    assert.deepEqual(servicios.cuerpo.servicios, { agua: null, hospital_lat: 19.4 });
    const scouting = await locaciones('PATCH', '1/reporte-scouting', { ruido: 'bajo' });
    assert.deepEqual(scouting.cuerpo.reporteScouting, { ruido: 'bajo' });
    assert.equal(scouting.cuerpo.id, 1);
  });

  test('las horas planas de los costos quedan anidadas en listas, y null las borra', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const pasos = [
      [{ horarioAccesoDesde: '07:30' }, { acceso: ['07:30', null] }],
      [{ horarioAccesoHasta: '09:00', precio: 1500 }, { acceso: ['07:30', '09:00'] }],
      [{ horarioRodajeHasta: '18:00' }, { acceso: ['07:30', '09:00'], rodaje: [null, '18:00'] }],
      [{ horarioAccesoDesde: null }, { acceso: [null, '09:00'], rodaje: [null, '18:00'] }],
      [{ horarioAccesoHasta: null }, { rodaje: [null, '18:00'] }],
    ];
    for (const [cambio, horarios] of pasos) {
      const { estado, cuerpo } = await locaciones('PATCH', '1/costos', cambio);
      assert.equal(estado, 200);
      assert.deepEqual(cuerpo.costos.horarios, horarios, JSON.stringify(cambio));
      assert.equal(cuerpo.costos.horarioAccesoDesde, undefined);
    }
    assert.equal((await locaciones('GET', '1')).cuerpo.costos.precio, 1500);
    assert.equal((await locaciones('PATCH', '1/costos', { horarioMontajeDesde: 7 })).estado, 422);
  });

  test('los rangos de disponibilidad reciben id, se unen al solaparse y cada respuesta es la lista entera', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const agregar = async (desde, hasta) =>
      (await locaciones('POST', '1/disponibilidad', { desde, hasta })).cuerpo.disponibilidad;
    assert.deepEqual(await agregar('2025-03-01', '2025-03-03'), [{ id: 1, desde: '2025-03-01', hasta: '2025-03-03' }]);
    // One that only touches stays apart.
    assert.deepEqual(await agregar('2025-03-04', '2025-03-04'), [
      { id: 1, desde: '2025-03-01', hasta: '2025-03-03' },
      { id: 2, desde: '2025-03-04', hasta: '2025-03-04' },
    ]);
    assert.deepEqual(await agregar('2025-03-10', '2025-03-12'), [
      { id: 1, desde: '2025-03-01', hasta: '2025-03-03' },
      { id: 2, desde: '2025-03-04', hasta: '2025-03-04' },
      { id: 3, desde: '2025-03-10', hasta: '2025-03-12' },
    ]);
    assert.deepEqual(await agregar('2025-03-02', '2025-03-04'), [
      { id: 3, desde: '2025-03-10', hasta: '2025-03-12' },
      { id: 4, desde: '2025-03-01', hasta: '2025-03-04' },
    ]);
    const quitada = await locaciones('DELETE', '1/disponibilidad/4');
    assert.deepEqual(quitada.cuerpo, { disponibilidad: [{ id: 3, desde: '2025-03-10', hasta: '2025-03-12' }] });
    assert.equal((await locaciones('DELETE', '1/disponibilidad/4')).estado, 404);
    assert.deepEqual((await locaciones('GET', '1')).cuerpo.disponibilidad, quitada.cuerpo.disponibilidad);
    assert.equal((await locaciones('POST', '1/disponibilidad', { desde: '2025-03-05', hasta: '2025-03-01' })).estado, 422);
    assert.equal((await locaciones('POST', '1/disponibilidad', { desde: '5 de marzo', hasta: '2025-03-06' })).estado, 422);
  });

  test('una foto subida queda en su registro, con rutas privadas que sirve archivos/', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const imagen = Buffer.from([0xff, 0xd8, 7]);
    const video = Buffer.from('mp4');
    const { estado, cuerpo } = await subir(
      1,
      [['tomadaEn', '2025-03-01T10:00'], ['exif', '{"Make":"X"}']],
      [
        { campo: 'foto', nombre: 'foto.jpg', datos: imagen },
        { campo: 'video', nombre: 'video.mp4', datos: video },
      ],
    );
    assert.equal(estado, 200);
    const registro = (await locaciones('GET', '1')).cuerpo;
    assert.deepEqual(registro.fotos, [cuerpo.foto]);
    const [foto] = registro.fotos;
    assert.equal(foto.tomadaEn, '2025-03-01T10:00');
    assert.deepEqual(foto.exif, { Make: 'X' });
    assert.deepEqual((await api(ana, 'GET', `archivos/${foto.ruta}`)).bytes, imagen);
    assert.deepEqual((await api(beto, 'GET', `archivos/${foto.videoRuta}`)).bytes, video);
    const carla = await gancho('POST', 'usuarios', { nombre: 'Carla' });
    assert.equal((await api(carla, 'GET', `archivos/${foto.ruta}`)).estado, 404);

    // An upload to a number without a record is answered but listed nowhere.
    const suelta = await subir(5, [], [{ campo: 'foto', nombre: 'foto.jpg', datos: imagen }]);
    assert.equal(suelta.estado, 200);
    assert.equal(suelta.cuerpo.foto.locacion, 5);
    assert.equal((await locaciones('GET', '1')).cuerpo.fotos.length, 1);
  });

  test('el lugar de una foto sale de la posición de su cámara', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const foto = [{ campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from([0xff, 0xd8]) }];
    const lugarDe = async (exif) => {
      const { cuerpo } = await subir(1, exif === undefined ? [] : [['exif', JSON.stringify(exif)]], foto);
      return [cuerpo.foto.latitud, cuerpo.foto.longitud];
    };
    assert.deepEqual(await lugarDe({ camara: 'Z9', latitud: 19.4326077, longitud: -99.133208 }), [
      19.4326077, -99.133208,
    ]);
    assert.deepEqual(await lugarDe({ camara: 'Z9' }), [undefined, undefined]);
    assert.deepEqual(await lugarDe({ latitud: 19.4 }), [undefined, undefined]);
    assert.deepEqual(await lugarDe({ latitud: '19.4', longitud: -99.1 }), [undefined, undefined]);
    assert.deepEqual(await lugarDe({ latitud: 95, longitud: -99.1 }), [undefined, undefined]);
    assert.deepEqual(await lugarDe(undefined), [undefined, undefined]);
    // Kept in the record, where the metadata sheet reads it.
    const registro = (await locaciones('GET', '1')).cuerpo;
    assert.equal(registro.fotos[0].latitud, 19.4326077);
  });

  test('"principal" pone la foto primero; los cambios de una foto la funden y null quita la clave', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const ids = [];
    for (const nombre of ['a', 'b', 'c']) {
      const { cuerpo } = await subir(1, [], [{ campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from(nombre) }]);
      ids.push(cuerpo.foto.id);
    }
    const orden = (registro) => registro.fotos.map((f) => f.id);
    const principal = await locaciones('POST', `1/fotos/${ids[2]}/principal`);
    assert.deepEqual(orden(principal.cuerpo), [ids[2], ids[0], ids[1]]);
    assert.deepEqual(orden((await locaciones('POST', `1/fotos/${ids[1]}/principal`)).cuerpo), [ids[1], ids[2], ids[0]]);
    assert.equal((await locaciones('POST', '1/fotos/999/principal')).estado, 404);

    const ruta = `1/fotos/${ids[0]}`;
    await locaciones('PATCH', ruta, { descripcion: 'Fachada', tomadaEn: '2025-03-01T10:00', latitud: 19.4, longitud: -99.1 });
    const cambiada = await locaciones('PATCH', ruta, { tomadaEn: null, latitud: null, longitud: null });
    const foto = cambiada.cuerpo.fotos.find((f) => f.id === ids[0]);
    assert.equal(foto.descripcion, 'Fachada');
    assert.ok(!('tomadaEn' in foto) && !('latitud' in foto) && !('longitud' in foto));

    const { ruta: privada } = foto;
    assert.equal((await locaciones('DELETE', ruta)).estado, 204);
    assert.deepEqual(orden((await locaciones('GET', '1')).cuerpo), [ids[1], ids[2]]);
    assert.equal((await api(ana, 'GET', `archivos/${privada}`)).estado, 404);
  });

  test('las operaciones encoladas van en la siguiente respuesta de una petición de locaciones y solo en ella', async () => {
    await poner({ locaciones: [{ nombre: 'Casa' }] });
    const fusion = { accion: 'fusionar', catalogoId: 'c-casa', duplicados: ['c-vieja'] };
    // The upload is no request of the sync path: it leaves the queue alone.
    await encolar([fusion]);
    const subida = await subir(1, [], [{ campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from('f') }]);
    assert.equal(subida.cuerpo.sincronizacion, undefined);
    // Nor does a failed request take it.
    assert.equal((await locaciones('GET', '99')).estado, 404);

    const primera = await locaciones('GET');
    assert.deepEqual(primera.cuerpo.sincronizacion, [fusion]);
    assert.equal(primera.cuerpo.locaciones.length, 1);
    assert.equal((await locaciones('GET')).cuerpo.sincronizacion, undefined);

    // A reply without a body carries them with status 200, and the request's own come after.
    const crear = { accion: 'crear', catalogoId: 'c-x', nombre: 'X' };
    await encolar([crear]);
    const borrada = await locaciones('DELETE', `1/fotos/${subida.cuerpo.foto.id}`);
    assert.deepEqual([borrada.estado, borrada.cuerpo], [200, { sincronizacion: [crear] }]);
    await encolar([fusion]);
    const creada = await locaciones('POST', '', { nombre: 'Bodega' });
    assert.deepEqual(creada.cuerpo.sincronizacion.map((o) => o.accion), ['fusionar', 'crear']);

    // Another script's requests do not see this script's queue.
    await encolar([fusion]);
    const { codigo: otro } = await gancho('POST', 'guiones', { dueno: ana.id });
    const ajena = await api(ana, 'GET', `guiones/${otro}/locaciones`);
    assert.equal(ajena.cuerpo.sincronizacion, undefined);
    assert.deepEqual((await locaciones('GET')).cuerpo.sincronizacion, [fusion]);
  });

  test('la lectura sin conexión lleva valores, rangos ordenados, biblioteca, grupos y permiso', async () => {
    await poner({
      locaciones: [
        { id: 5, nombre: 'Casa', estado: 'visitada', valores: { telefono: '555' }, bibliotecaId: 3 },
        { nombre: 'Patio' },
      ],
      biblioteca: [{ id: 3, nombre: 'Casa de campo' }],
    });
    await locaciones('POST', '5/disponibilidad', { desde: '2025-05-10', hasta: '2025-05-12' });
    await locaciones('POST', '5/disponibilidad', { desde: '2025-05-01', hasta: '2025-05-02' });
    const grupos = [{ clave: 'datos', titulo: 'Datos', campos: [{ clave: 'telefono', etiqueta: 'Teléfono' }] }];
    await gancho('POST', 'locaciones/sin-conexion', { codigo, grupos });

    const { estado, cuerpo } = await locaciones('GET', 'sin-conexion');
    assert.equal(estado, 200);
    assert.deepEqual(cuerpo, {
      locaciones: [
        {
          id: 5,
          nombre: 'Casa',
          valores: { telefono: '555', estado: 'visitada' },
          rangos: [
            { id: 2, desde: '2025-05-01', hasta: '2025-05-02' },
            { id: 1, desde: '2025-05-10', hasta: '2025-05-12' },
          ],
          tieneBiblioteca: true,
        },
        { id: 6, nombre: 'Patio', valores: {}, rangos: [], tieneBiblioteca: false },
      ],
      grupos,
      puedeEditar: true,
    });
    // A reader may not edit; the hook's flag wins over the caller's right until it is cleared.
    assert.equal((await locaciones('GET', 'sin-conexion', undefined, beto)).cuerpo.puedeEditar, false);
    await gancho('POST', 'locaciones/sin-conexion', { codigo, puedeEditar: false });
    assert.equal((await locaciones('GET', 'sin-conexion')).cuerpo.puedeEditar, false);
    await gancho('POST', 'locaciones/sin-conexion', { codigo, puedeEditar: null });
    assert.equal((await locaciones('GET', 'sin-conexion')).cuerpo.puedeEditar, true);
  });

  test('una operación de campos se aplica si la base sigue, y si no responde cada conflicto', async () => {
    await poner({ locaciones: [{ id: 5, nombre: 'Casa', estado: 'candidata', valores: { telefono: '555', notas: 'a' } }] });
    // Another user changes the phone meanwhile.
    await gancho('POST', 'locaciones/sin-conexion', { codigo, valores: { 5: { telefono: '777' } } });
    const { estado, cuerpo } = await locaciones('POST', 'sin-conexion', {
      operaciones: [
        // The base matches by its normal form: blanks at the ends and 5.0 against 5 do not count.
        { locacion: 5, base: { notas: ' a\t', estado: 'candidata' }, valores: { notas: 'b', estado: 'visitada' } },
        { locacion: 5, base: { telefono: '555', direccion: null }, valores: { telefono: '111', direccion: 'Calle 1' } },
        { locacion: 5, rango: { desde: '2025-05-01', hasta: '2025-05-03' } },
        { locacion: 99, base: {}, valores: { notas: 'x' } },
        { locacion: 5, rango: { desde: '2025-05-03', hasta: '2025-05-01' } },
      ],
    });
    assert.equal(estado, 200);
    assert.deepEqual(cuerpo.resultados, [
      { estado: 'ok' },
      // "direccion" was empty on both sides: no conflict.
      { estado: 'conflicto', conflictos: [{ clave: 'telefono', servidor: '777' }] },
      { estado: 'ok' },
      { estado: 'error', mensaje: 'La locación ya no existe.' },
      { estado: 'error', mensaje: 'Las fechas no son válidas.' },
    ]);
    const [leida] = (await locaciones('GET', 'sin-conexion')).cuerpo.locaciones;
    assert.deepEqual(leida.valores, { telefono: '777', notas: 'b', estado: 'visitada' });
    assert.deepEqual(leida.rangos, [{ id: 1, desde: '2025-05-01', hasta: '2025-05-03' }]);

    // Forced, the same values apply whatever the base says.
    const forzada = await locaciones('POST', 'sin-conexion', {
      operaciones: [{ locacion: 5, base: {}, valores: { telefono: '111', numero: 5.0 }, forzar: true }],
    });
    assert.deepEqual(forzada.cuerpo.resultados, [{ estado: 'ok' }]);
    const numerica = await locaciones('POST', 'sin-conexion', {
      operaciones: [{ locacion: 5, base: { numero: 5, telefono: '111 ' }, valores: { numero: 6 } }],
    });
    assert.deepEqual(numerica.cuerpo.resultados, [{ estado: 'ok' }]);
    assert.equal((await locaciones('GET', '5')).cuerpo.valores.numero, 6);
  });

  test('el gancho de fallo hace fallar la siguiente operación de esa locación, y solo esa', async () => {
    await poner({ locaciones: [{ id: 1, nombre: 'Casa' }, { id: 2, nombre: 'Patio' }] });
    await gancho('POST', 'locaciones/sin-conexion/fallo', { codigo, locacion: 2, mensaje: 'Bloqueada.' });
    const operaciones = [
      { locacion: 1, base: {}, valores: { notas: 'x' }, forzar: true },
      { locacion: 2, base: {}, valores: { notas: 'y' }, forzar: true },
      { locacion: 2, base: {}, valores: { notas: 'z' }, forzar: true },
    ];
    const { cuerpo } = await locaciones('POST', 'sin-conexion', { operaciones });
    assert.deepEqual(cuerpo.resultados, [{ estado: 'ok' }, { estado: 'error', mensaje: 'Bloqueada.' }, { estado: 'ok' }]);
    assert.equal((await locaciones('GET', '2')).cuerpo.valores.notas, 'z');
    // Only writers send offline operations.
    assert.equal((await locaciones('POST', 'sin-conexion', { operaciones }, beto)).estado, 403);
    assert.equal((await locaciones('POST', 'sin-conexion', {})).estado, 422);
  });

  test('los ganchos piden un guion que exista y listas de objetos', async () => {
    await gancho('POST', 'locaciones', { codigo: 'no-existe' }, 404);
    await gancho('POST', 'locaciones', { codigo, locaciones: [1] }, 422);
    await gancho('POST', 'locaciones/sincronizacion', { codigo, operaciones: {} }, 422);
  });
});
