'use strict';
// The stand-in's routes for files, production data, revisions, configuration and the user's own
// data: node --test pruebas-produccion.js

const { test, describe, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { iniciar, detener } = require('./servidor.js');
const multiparte = require('./multiparte.js');
const { leerGuion } = require('./guion-xml.js');
const { LIMITE, cuerpoMultiparte, peticiones } = require('./ayudas-pruebas.js');

describe('la lectura multiparte', () => {
  const cabeceras = { 'content-type': `multipart/form-data; boundary=${LIMITE}` };

  test('lee campos y archivos en orden, con sus bytes intactos', () => {
    const datos = Buffer.from([0, 255, 13, 10, 45, 45, 1]);
    const partes = multiparte.leer(
      cabeceras,
      cuerpoMultiparte([['tomadaEn', 'ayer']], [{ campo: 'foto', nombre: 'foto.jpg', datos }]),
    );
    assert.deepEqual(
      partes.map((p) => [p.nombre, p.archivo]),
      [
        ['tomadaEn', undefined],
        ['foto', 'foto.jpg'],
      ],
    );
    assert.equal(multiparte.campo(partes, 'tomadaEn'), 'ayer');
    assert.deepEqual(multiparte.archivo(partes, 'foto').datos, datos);
  });

  test('rechaza lo que se aparta del formato', () => {
    const bueno = cuerpoMultiparte([], [{ campo: 'foto', nombre: 'f', datos: Buffer.from('x') }]);
    const malos = [
      [cabeceras, Buffer.concat([bueno, Buffer.from('sobra')])],
      [cabeceras, bueno.subarray(0, bueno.length - 2)],
      [cabeceras, Buffer.from(`--${LIMITE}\r\nContent-Disposition: inline\r\n\r\nx\r\n--${LIMITE}--\r\n`)],
      [{ 'content-type': 'application/json' }, bueno],
      [{ 'content-type': 'multipart/form-data; boundary=Otro' }, bueno],
    ];
    for (const [cabecera, cuerpo] of malos)
      assert.throws(() => multiparte.leer(cabecera, cuerpo), { estado: 400 });
  });

  test('un archivo que falta es 422', () => {
    const partes = multiparte.leer(cabeceras, cuerpoMultiparte([['foto', 'no es archivo']], []));
    assert.throws(() => multiparte.archivo(partes, 'foto'), { estado: 422, message: 'Falta el archivo.' });
  });
});

describe('el lector de .guion', () => {
  const completo = fs.readFileSync(path.join(__dirname, '..', 'datos', 'guion', 'completo.guion'));

  test('lee detalles, ajustes de "datos", catálogo y líneas con ids nuevos', () => {
    const { metadatos, configuracion, catalogo, contenido } = leerGuion(completo);
    assert.deepEqual(metadatos, {
      titulo: 'La casa del río',
      autor: 'Ana Pérez',
      numeroTratamiento: 3,
      duracionMinutos: 95,
      formato: 'largometraje',
      tipoProyecto: 'ficcion',
    });
    assert.equal(configuracion.formato_exportacion_reportes, 'csv');
    assert.deepEqual(catalogo[0], { id: 'c1', categoria: 'reparto', nombre: 'MARÍA' });
    assert.equal(contenido[1].tipo, 'action');
    assert.equal(contenido[1].html, '  María <b>entra</b>.  ');
    assert.ok(contenido.every((linea) => /^e[0-9a-f]{8}$/.test(linea.id)));
    assert.notEqual(leerGuion(completo).contenido[0].id, contenido[0].id);
  });

  test('rechaza lo que no es un .guion sencillo', () => {
    const malos = [
      '<?xml version="1.0"?><!DOCTYPE Guion><Guion/>',
      '<Guion><!entity x "y"></Guion>',
      '<Guion>\u0000</Guion>',
      '<Otro/>',
      '<Guion><Contenido></Guion>',
      '<Guion/><Guion/>',
      '<Guion a="&desconocida;"/>',
    ];
    for (const malo of malos)
      assert.throws(() => leerGuion(Buffer.from(malo)), { message: 'El archivo no tiene una estructura .guion válida.' });
    assert.throws(() => leerGuion(Buffer.from([0x3c, 0x47, 0xff, 0x3e])), /estructura .guion/);
  });
});

describe('rutas de producción del servicio de prueba', () => {
  let servidor;
  let base;
  let ana;
  let beto;
  let codigo;

  const { gancho, pedir, api } = peticiones(() => base);
  const subir = (usuario, ruta, campos, archivos) =>
    api(usuario, 'POST', ruta, {
      bytes: cuerpoMultiparte(campos, archivos),
      cabeceras: { 'content-type': `multipart/form-data; boundary=${LIMITE}` },
    });
  const guardado = async () => gancho('GET', `guiones/${codigo}`);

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

  test('los detalles del guion se guardan tal cual, null incluido, y solo los cambia quien escribe', async () => {
    assert.equal((await api(ana, 'PATCH', `guiones/${codigo}`, { json: { titulo: 'Dos', formato: null } })).estado, 204);
    const registro = (await guardado()).registro;
    assert.equal(registro.titulo, 'Dos');
    assert.equal(registro.formato, null);
    assert.equal((await api(beto, 'PATCH', `guiones/${codigo}`, { json: { titulo: 'Tres' } })).estado, 403);
  });

  test('la foto de un elemento se lee como archivo privado y como medio público, y se quita', async () => {
    const datos = Buffer.from([0xff, 0xd8, 0, 1, 2]);
    const { estado, cuerpo } = await subir(ana, `guiones/${codigo}/elementos/foto`, [], [
      { campo: 'foto', nombre: 'foto.jpg', datos },
    ]);
    assert.equal(estado, 200);
    assert.match(cuerpo.ruta, /^fotos\/\d+\.jpg$/);
    assert.ok(cuerpo.url.startsWith(`${base}medios/`));

    assert.deepEqual((await api(ana, 'GET', `archivos/${cuerpo.ruta}`)).bytes, datos);
    assert.equal((await api(null, 'GET', `archivos/${cuerpo.ruta}`)).estado, 401);
    const medio = await pedir(null, 'GET', cuerpo.url);
    assert.equal(medio.estado, 200);
    assert.equal(medio.tipo, 'image/jpeg');
    assert.deepEqual(medio.bytes, datos);

    const quitar = (ruta) => api(ana, 'DELETE', `guiones/${codigo}/elementos/foto`, { json: { ruta } });
    assert.equal((await quitar(cuerpo.ruta)).estado, 204);
    assert.equal((await api(ana, 'GET', `archivos/${cuerpo.ruta}`)).estado, 404);
    assert.equal((await quitar(cuerpo.ruta)).estado, 404);
  });

  test('la foto de un elemento es de su guion: solo la ven sus usuarios y solo ese guion la quita', async () => {
    const { cuerpo } = await subir(ana, `guiones/${codigo}/elementos/foto`, [], [
      { campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from([0xff, 0xd8, 1]) },
    ]);
    const carla = await gancho('POST', 'usuarios', { nombre: 'Carla' });
    const { codigo: otro } = await gancho('POST', 'guiones', { dueno: carla.id });
    assert.equal((await api(carla, 'GET', `archivos/${cuerpo.ruta}`)).estado, 404);
    assert.equal((await api(beto, 'GET', `archivos/${cuerpo.ruta}`)).estado, 200);
    const quitar = (usuario, guion) =>
      api(usuario, 'DELETE', `guiones/${guion}/elementos/foto`, { json: { ruta: cuerpo.ruta } });
    assert.equal((await quitar(carla, otro)).estado, 404);
    assert.equal((await api(ana, 'GET', `archivos/${cuerpo.ruta}`)).estado, 200);
    assert.equal((await quitar(ana, codigo)).estado, 204);
    assert.equal((await api(ana, 'GET', `archivos/${cuerpo.ruta}`)).estado, 404);
  });

  test('una subida sin su archivo es 422 y la de un lector 403', async () => {
    const sinArchivo = await subir(ana, `guiones/${codigo}/imagen`, [['imagen', 'x']], []);
    assert.deepEqual([sinArchivo.estado, sinArchivo.cuerpo], [422, { message: 'Falta el archivo.' }]);
    const deLector = await subir(beto, `guiones/${codigo}/imagen`, [], [
      { campo: 'imagen', nombre: 'imagen.jpg', datos: Buffer.from('x') },
    ]);
    assert.equal(deLector.estado, 403);
  });

  test('la imagen del guion queda en su registro hasta que se quita', async () => {
    const { cuerpo } = await subir(ana, `guiones/${codigo}/imagen`, [], [
      { campo: 'imagen', nombre: 'imagen.jpg', datos: Buffer.from('img') },
    ]);
    assert.equal((await guardado()).registro.imagen, cuerpo.imagen);
    assert.equal((await api(ana, 'DELETE', `guiones/${codigo}/imagen`)).estado, 204);
    assert.equal((await guardado()).registro.imagen, undefined);
  });

  test('una foto de locación guarda su vídeo, su fecha y su EXIF', async () => {
    const { estado, cuerpo } = await subir(
      ana,
      `guiones/${codigo}/locaciones/42/fotos`,
      [
        ['tomadaEn', '2025-03-01T10:00:00Z'],
        ['exif', '{"Make":"X"}'],
      ],
      [
        { campo: 'foto', nombre: 'foto.jpg', datos: Buffer.from('f') },
        { campo: 'video', nombre: 'video.mp4', datos: Buffer.from('v') },
      ],
    );
    assert.equal(estado, 200);
    assert.equal(cuerpo.foto.locacion, 42);
    assert.equal(cuerpo.foto.tomadaEn, '2025-03-01T10:00:00Z');
    assert.deepEqual(cuerpo.foto.exif, { Make: 'X' });
    assert.equal((await pedir(null, 'GET', cuerpo.foto.video)).tipo, 'video/mp4');
  });

  test('los logos se suben y se listan por usuario', async () => {
    const { cuerpo } = await subir(ana, 'yo/logos', [], [
      { campo: 'logo', nombre: 'marca.png', datos: Buffer.from('png') },
    ]);
    assert.equal(cuerpo.logo.nombre, 'marca.png');
    assert.equal(cuerpo.nuevo, cuerpo.logo.ruta);
    assert.equal(cuerpo.logo.predeterminado, true);
    const segundo = await subir(ana, 'yo/logos', [], [
      { campo: 'logo', nombre: 'otra.png', datos: Buffer.from('otra') },
    ]);
    assert.deepEqual(
      segundo.cuerpo.logos.map((l) => [l.ruta, l.predeterminado]),
      [[cuerpo.nuevo, true], [segundo.cuerpo.nuevo, false]],
    );
    assert.equal((await api(ana, 'GET', 'yo/logos')).cuerpo.logos.length, 2);
    assert.deepEqual((await api(beto, 'GET', 'yo/logos')).cuerpo, { logos: [] });
  });

  test('el registro del guion trae el logo que dicen sus ajustes', async () => {
    const logoDe = async () => (await api(ana, 'GET', `guiones/${codigo}`)).cuerpo.logoReportes;
    const configurar = (cambios) =>
      api(ana, 'PATCH', `guiones/${codigo}/configuracion`, { json: { cambios, base: {} } });
    assert.equal(await logoDe(), undefined);
    const { cuerpo: primero } = await subir(ana, 'yo/logos', [], [
      { campo: 'logo', nombre: 'uno.png', datos: Buffer.from('uno') },
    ]);
    const { cuerpo: segundo } = await subir(ana, 'yo/logos', [], [
      { campo: 'logo', nombre: 'dos.png', datos: Buffer.from('dos') },
    ]);
    assert.deepEqual(await logoDe(), { url: primero.logo.url, posicion: 'izquierda' });
    await configurar({ logo_modo: 'guion', logo_override_path: segundo.nuevo, logo_posicion: 'derecha' });
    assert.deepEqual(await logoDe(), { url: segundo.logo.url, posicion: 'derecha' });
    await configurar({ logo_modo: 'ninguno' });
    assert.equal(await logoDe(), undefined);
    await configurar({ logo_modo: 'guion', logo_override_path: 'logos/no-existe.png' });
    assert.equal(await logoDe(), undefined);
  });

  test('la disponibilidad empieza vacía y toma la del gancho', async () => {
    assert.deepEqual((await api(beto, 'GET', `guiones/${codigo}/disponibilidad`)).cuerpo, {});
    await gancho('POST', `guiones/${codigo}/disponibilidad`, { disponibilidad: { reparto: [1] } });
    assert.deepEqual((await api(beto, 'GET', `guiones/${codigo}/disponibilidad`)).cuerpo, { reparto: [1] });
  });

  test('el clima responde lo que el gancho dio para el lugar y el día de la consulta', async () => {
    const consulta = (lat, lon, fecha) => `clima?lat=${lat}&lon=${lon}&fecha=${fecha}`;
    assert.equal((await api(null, 'GET', consulta('19.43', '-99.14', '2025-03-01'))).estado, 401);
    assert.deepEqual((await api(ana, 'GET', consulta('19.43', '-99.14', '2025-03-01'))).cuerpo, {});
    const dia = { temperaturaMax: 25.6, temperaturaMin: 14.4, icono: '☀️' };
    await gancho('POST', 'clima', { lat: '19.43', lon: '-99.14', fecha: '2025-03-01', respuesta: dia });
    await gancho('POST', 'clima', {
      lat: '19.0', lon: '-99.1', fecha: '2025-03-01', respuesta: '{"utcOffset": 7200.0}',
    });
    assert.deepEqual((await api(ana, 'GET', consulta('19.43', '-99.14', '2025-03-01'))).cuerpo, dia);
    assert.deepEqual((await api(ana, 'GET', consulta('19.43', '-99.14', '2025-03-02'))).cuerpo, {});
    assert.deepEqual((await api(ana, 'GET', consulta('19', '-99.1', '2025-03-01'))).cuerpo, {});
    const texto = await api(beto, 'GET', consulta('19.0', '-99.1', '2025-03-01'));
    assert.equal(texto.bytes.toString('utf8'), '{"utcOffset": 7200.0}');
    await gancho('POST', 'clima', { lat: 19.43, lon: '-99.14', fecha: '2025-03-01', respuesta: {} }, 422);
    await gancho('POST', 'clima', { lat: '19.43', lon: '-99.14', fecha: '2025-03-01' }, 422);
  });

  test('una respuesta de disponibilidad retenida lleva el documento de su llegada', async () => {
    const ruta = `guiones/${codigo}/disponibilidad`;
    await gancho('POST', ruta, { disponibilidad: { fichas: { a: 'vieja' } } });
    await gancho('POST', `${ruta}/retener`, {});
    const tardia = api(beto, 'GET', ruta);
    while ((await gancho('POST', `${ruta}/retenidas`, {})).retenidas < 1);
    await gancho('POST', ruta, { disponibilidad: { fichas: { a: 'nueva' } } });
    assert.deepEqual((await api(beto, 'GET', ruta)).cuerpo, { fichas: { a: 'nueva' } });
    assert.deepEqual(await gancho('POST', `${ruta}/soltar`, {}), { soltadas: 1 });
    assert.deepEqual((await tardia).cuerpo, { fichas: { a: 'vieja' } });
  });

  test('la configuración reemplaza claves, quita las nulas y avisa al canal', async () => {
    const cambiar = (usuario, cambios, socket) =>
      api(usuario, 'PATCH', `guiones/${codigo}/configuracion`, {
        json: { cambios, base: {} },
        cabeceras: socket ? { 'x-socket-id': socket } : {},
      });
    await cambiar(ana, { a: 1, b: 2 });
    const { estado, cuerpo } = await cambiar(ana, { b: null, c: { d: 3 } }, '1.2');
    assert.equal(estado, 200);
    assert.deepEqual(cuerpo, { configuracion: { a: 1, c: { d: 3 } } });
    const { publicaciones } = await guardado();
    assert.equal(publicaciones.length, 2);
    assert.deepEqual(publicaciones[1], {
      canal: publicaciones[1].canal,
      evento: 'guion.aviso',
      datos: { tipo: 'configuracion', datos: {} },
      excluirSocket: '1.2',
    });
    assert.equal((await cambiar(beto, { a: 2 })).estado, 403);
    assert.equal((await cambiar(beto, { mostrar_numero_pagina: false })).estado, 403);
    assert.equal((await cambiar(beto, { autoguardado_activo: false, a: 3 })).estado, 403);
    const personal = await cambiar(beto, { autoguardado_activo: false, notas_visibles: false });
    assert.equal(personal.estado, 200);
    assert.equal(personal.cuerpo.configuracion.autoguardado_activo, false);
    assert.equal(personal.cuerpo.configuracion.a, 1);
    const sinCambios = await api(ana, 'PATCH', `guiones/${codigo}/configuracion`, { json: { cambios: [] } });
    assert.equal(sinCambios.estado, 422);
  });

  test('las claves personales quedan aparte para cada usuario', async () => {
    const { codigo: compartido } = await gancho('POST', 'guiones', {
      dueno: ana.id,
      roles: { [beto.id]: 'lector' },
    });
    const cambiar = (usuario, cambios) =>
      api(usuario, 'PATCH', `guiones/${compartido}/configuracion`, { json: { cambios, base: {} } });
    const leer = async (usuario) =>
      (await api(usuario, 'GET', `guiones/${compartido}`)).cuerpo.configuracion;
    assert.equal((await cambiar(ana, { ortografia_subrayado_activo: true, a: 1 })).estado, 200);
    const lector = await cambiar(beto, { ortografia_subrayado_activo: false });
    assert.equal(lector.estado, 200);
    assert.equal(lector.cuerpo.configuracion.ortografia_subrayado_activo, false);
    assert.equal(lector.cuerpo.configuracion.a, 1);
    assert.equal((await leer(ana)).ortografia_subrayado_activo, true);
    assert.equal((await leer(beto)).ortografia_subrayado_activo, false);
    assert.equal((await cambiar(beto, { ortografia_idiomas: ['fr'] })).estado, 403);
    assert.equal((await leer(beto)).ortografia_idiomas, undefined);
  });

  test('la marca forense sólo la cambia el dueño', async () => {
    const { codigo: compartido } = await gancho('POST', 'guiones', {
      dueno: ana.id,
      roles: { [beto.id]: 'editor' },
    });
    const cambiar = (usuario, cambios) =>
      api(usuario, 'PATCH', `guiones/${compartido}/configuracion`, { json: { cambios } });
    assert.equal((await cambiar(beto, { marca_forense: true })).estado, 403);
    assert.equal((await cambiar(beto, { marca_agua_activa: true })).estado, 200);
    const delDueno = await cambiar(ana, { marca_forense: true });
    assert.equal(delDueno.estado, 200);
    assert.equal(delDueno.cuerpo.configuracion.marca_forense, true);
  });

  test('el modo revisión guarda color y pausa, y con el gancho abre una copia nueva', async () => {
    const modo = (cuerpo) => api(ana, 'PATCH', `guiones/${codigo}/modo-revision`, { json: cuerpo });
    assert.deepEqual((await modo({ activo: true, color: '#f00' })).cuerpo, {
      colorRevision: '#f00',
      revisionPausada: false,
      baseRevision: [],
    });
    assert.equal((await modo({ activo: false })).cuerpo.colorRevision, '#f00');

    await gancho('POST', `guiones/${codigo}/revisiones`, { revisiones: [], nuevaEnModo: true });
    const { nueva } = (await modo({ activo: true })).cuerpo;
    assert.equal((await api(ana, 'GET', `guiones/${nueva}`)).estado, 200);
    const aviso = (await guardado()).publicaciones.at(-1);
    assert.deepEqual(aviso.datos, {
      tipo: 'revision-nueva',
      datos: { url: `${base}pro/dravelin/${nueva}`, autorNombre: 'Ana' },
    });
  });

  test('una serie nueva toma por base el guion como está; seguir en ella la conserva', async () => {
    const lineas = [
      { id: 'l1', tipo: 'scene_heading', texto: 'INT. CASA - DÍA', html: 'INT. CASA - DÍA' },
      { id: 'l2', tipo: 'action', texto: 'Entra Ana.' },
    ];
    const { codigo: conTexto } = await gancho('POST', 'guiones', { dueno: ana.id, contenido: lineas });
    const modo = (cuerpo) => api(ana, 'PATCH', `guiones/${conTexto}/modo-revision`, { json: cuerpo });
    const foto = [
      { id: 'l1', tipo: 'scene_heading', texto: 'INT. CASA - DÍA' },
      { id: 'l2', tipo: 'action', texto: 'Entra Ana.' },
    ];
    assert.deepEqual((await modo({ activo: true, color: 'azul' })).cuerpo.baseRevision, foto);

    // A line cleared into the base stays there while the set goes on, paused or not.
    await api(ana, 'POST', `guiones/${conTexto}/base-revision`, {
      json: { operaciones: [{ op: 'poner', id: 'l2', tipo: 'action', texto: 'Entra Ana, seria.' }] },
    });
    const seguida = [foto[0], { id: 'l2', tipo: 'action', texto: 'Entra Ana, seria.' }];
    assert.deepEqual((await modo({ activo: false })).cuerpo.baseRevision, seguida);
    assert.deepEqual((await modo({ activo: true, color: 'azul' })).cuerpo.baseRevision, seguida);
    assert.deepEqual((await modo({ activo: true })).cuerpo.baseRevision, seguida);

    // Another colour starts again from the script as it stands.
    const rosa = (await modo({ activo: true, color: 'rosa' })).cuerpo;
    assert.equal(rosa.colorRevision, 'rosa');
    assert.deepEqual(rosa.baseRevision, foto);

    // Worked in a copy, the set starts there with the same base.
    await gancho('POST', `guiones/${conTexto}/revisiones`, { revisiones: [], nuevaEnModo: true });
    const { nueva } = (await modo({ activo: true, color: 'amarillo' })).cuerpo;
    const copia = (await api(ana, 'GET', `guiones/${nueva}`)).cuerpo;
    assert.equal(copia.colorRevision, 'amarillo');
    assert.equal(copia.revisionPausada, false);
    assert.deepEqual(copia.baseRevision, foto);
  });

  test('la base de revisión pone y quita entradas, todo o nada', async () => {
    const base_ = (operaciones) =>
      api(ana, 'POST', `guiones/${codigo}/base-revision`, { json: { operaciones } });
    await base_([
      { op: 'poner', id: 'a', tipo: 'accion', texto: '1' },
      { op: 'poner', id: 'b', tipo: 'dialogo', texto: '2' },
    ]);
    const { cuerpo } = await base_([
      { op: 'poner', id: 'a', tipo: 'accion', texto: 'uno' },
      { op: 'quitar', ids: ['b'] },
    ]);
    assert.deepEqual(cuerpo, { baseRevision: [{ id: 'a', tipo: 'accion', texto: 'uno' }] });
    assert.equal((await base_([{ op: 'quitar', ids: ['a'] }, { op: 'otra' }])).estado, 422);
    assert.deepEqual((await guardado()).registro.baseRevision, cuerpo.baseRevision);
  });

  test('restaurar o copiar una revisión crea un guion con su contenido', async () => {
    const contenido = [{ tipo: 'accion', texto: 'Antes.' }];
    await gancho('POST', `guiones/${codigo}/revisiones`, {
      revisiones: [{ id: 'r1', nombre: 'Azul', fecha: '2025-01-01', posteriores: 1 }],
      contenidos: { r1: contenido },
    });
    assert.equal((await api(beto, 'GET', `guiones/${codigo}/revisiones`)).cuerpo.revisiones.length, 1);
    assert.deepEqual((await api(beto, 'GET', `guiones/${codigo}/revisiones/r1/contenido`)).cuerpo, { contenido });
    assert.equal((await api(beto, 'GET', `guiones/${codigo}/revisiones/r9/contenido`)).estado, 404);

    for (const [usuario, sufijo] of [
      [ana, 'revisiones/r1/restaurar'],
      [beto, 'revisiones/r1/copia'],
    ]) {
      const { id } = (await api(usuario, 'POST', `guiones/${codigo}/${sufijo}`)).cuerpo;
      const nuevo = await gancho('GET', `guiones/${id}`);
      assert.equal(nuevo.dueno, usuario.id);
      assert.deepEqual(nuevo.contenido, contenido);
    }
    assert.equal((await api(beto, 'POST', `guiones/${codigo}/revisiones/r1/restaurar`)).estado, 403);
    assert.equal((await api(ana, 'POST', `guiones/${codigo}/revisiones/r9/copia`)).estado, 404);
    assert.equal((await api(ana, 'POST', `guiones/${codigo}/restaurar-bloqueada`)).estado, 200);
  });

  test('las plantillas salen con sus claves en el orden en que se dieron', async () => {
    const plantillas = '{"zeta":{},"2":{},"alfa":{}}';
    await gancho('POST', 'estructuras', { plantillas });
    const { bytes } = await api(ana, 'GET', 'estructuras-narrativas');
    assert.equal(bytes.toString('utf8'), `{"plantillas":${plantillas},"biblioteca":[]}`);
    await gancho('POST', 'estructuras', { plantillas: '[1]' }, 422);
  });

  test('la biblioteca de estructuras se crea, se reemplaza y se borra', async () => {
    const nueva = await api(ana, 'POST', 'estructuras-narrativas', { json: { nombre: 'A', puntos: [] } });
    const { id } = nueva.cuerpo;
    assert.deepEqual(nueva.cuerpo.biblioteca, [{ id, nombre: 'A', puntos: [] }]);
    const cambiada = await api(ana, 'PUT', `estructuras-narrativas/${id}`, {
      json: { nombre: 'B', puntos: [1], carriles: [] },
    });
    assert.deepEqual(cambiada.cuerpo.biblioteca, [{ id, nombre: 'B', puntos: [1], carriles: [] }]);
    assert.equal((await api(beto, 'DELETE', `estructuras-narrativas/${id}`)).estado, 404);
    assert.deepEqual((await api(ana, 'DELETE', `estructuras-narrativas/${id}`)).cuerpo, { biblioteca: [] });
    assert.equal((await api(ana, 'POST', 'estructuras-narrativas', { json: { nombre: 'C' } })).estado, 422);
  });

  test('la actividad acepta lotes de hasta 50 entradas una sola vez', async () => {
    const enviar = (id, entradas) => api(ana, 'POST', 'escritura/actividad', { json: { id, entradas } });
    assert.equal((await enviar('l1', [{ p: 1 }])).estado, 204);
    assert.equal((await enviar('l1', [{ p: 1 }])).estado, 204);
    assert.equal((await enviar('l2', Array(51).fill({}))).estado, 422);
    assert.equal((await enviar('l3', [1])).estado, 422);
    assert.deepEqual(await gancho('GET', `escritura/actividad/${ana.id}`), [{ id: 'l1', entradas: [{ p: 1 }] }]);

    assert.deepEqual((await api(ana, 'GET', 'escritura/hoy')).cuerpo, { activa: false });
    await gancho('POST', 'escritura/hoy', { usuario: ana.id, hoy: { activa: true } });
    assert.deepEqual((await api(ana, 'GET', 'escritura/hoy')).cuerpo, { activa: true });
  });

  test('las preferencias se mezclan por clave', async () => {
    await api(ana, 'PATCH', 'yo/preferencias', { json: { sprint: { minutos: 25 } } });
    await api(ana, 'PATCH', 'yo/preferencias', { json: { modoEnfoque: { a: 1 } } });
    assert.deepEqual((await api(ana, 'GET', 'yo/preferencias')).cuerpo, {
      sprint: { minutos: 25 },
      modoEnfoque: { a: 1 },
    });
    assert.deepEqual((await api(beto, 'GET', 'yo/preferencias')).cuerpo, {});
  });

  test('el diccionario agrega sin quitar repetidas y borra todas las iguales', async () => {
    const cambiar = (metodo, palabra) => api(ana, metodo, 'yo/diccionario', { json: { palabra } });
    await cambiar('POST', 'uno');
    await cambiar('POST', 'dos');
    assert.deepEqual((await cambiar('POST', 'uno')).cuerpo, { palabras: ['uno', 'dos', 'uno'] });
    assert.deepEqual((await cambiar('DELETE', 'uno')).cuerpo, { palabras: ['dos'] });
    assert.deepEqual((await api(ana, 'GET', 'yo/diccionario')).cuerpo, { palabras: ['dos'] });
    assert.equal((await cambiar('POST', '')).estado, 422);
  });

  test('importar un .guion lo vuelve el contenido del guion mientras no tiene documento', async () => {
    const archivo = (texto, nombre = 'Mi guion.guion') => [
      { campo: 'archivo', nombre, datos: Buffer.from(texto) },
    ];
    const xml =
      '<Guion><Metadatos autor="Ana" duracionObjetivo="90"/><Configuracion datos=\'{"a":1}\'/>' +
      '<Contenido><Elemento tipo="action"><Texto>Llueve.</Texto></Elemento></Contenido></Guion>';
    const { estado, cuerpo } = await subir(ana, `guiones/${codigo}/importar/guion`, [], archivo(xml));
    assert.equal(estado, 200);
    assert.equal(cuerpo.titulo, 'Mi guion');
    assert.equal(cuerpo.duracionMinutos, 90);
    assert.deepEqual(cuerpo.configuracion, { a: 1 });
    const guardadoAhora = await guardado();
    assert.equal(guardadoAhora.registro.titulo, 'Mi guion');
    assert.equal(guardadoAhora.registro.autor, 'Ana');
    assert.deepEqual(guardadoAhora.contenido, cuerpo.contenido);
    const registro = (await api(ana, 'GET', `guiones/${codigo}`)).cuerpo;
    assert.equal(registro.contenido[0].texto, 'Llueve.');

    const malo = await subir(ana, `guiones/${codigo}/importar/guion`, [], archivo('<!DOCTYPE x><Guion/>'));
    assert.deepEqual(malo.cuerpo, { message: 'El archivo no tiene una estructura .guion válida.' });
    const otroFormato = await subir(ana, `guiones/${codigo}/importar/fdx`, [], archivo(xml, 'a.fdx'));
    assert.deepEqual([otroFormato.estado, otroFormato.cuerpo], [422, { message: 'Formato no admitido.' }]);
    assert.equal((await subir(beto, `guiones/${codigo}/importar/guion`, [], archivo(xml))).estado, 403);
  });

  test('con documento compartido, importar solo responde', async () => {
    const { codigo: conDocumento } = await gancho('POST', 'guiones', {
      dueno: ana.id,
      titulo: 'Queda',
      documento: { estado: '' },
    });
    const xml = '<Guion><Metadatos titulo="Otro"/></Guion>';
    const { cuerpo } = await subir(ana, `guiones/${conDocumento}/importar/guion`, [], [
      { campo: 'archivo', nombre: 'x.guion', datos: Buffer.from(xml) },
    ]);
    assert.equal(cuerpo.titulo, 'Otro');
    assert.equal((await gancho('GET', `guiones/${conDocumento}`)).registro.titulo, 'Queda');
  });

  test('las palabras aceptadas son del guion y se avisan al canal', async () => {
    const aceptar = (usuario, palabras) =>
      api(usuario, 'POST', `guiones/${codigo}/ortografia/palabras`, { json: { palabras } });
    await aceptar(ana, ['uno']);
    assert.deepEqual((await aceptar(ana, ['uno', 'dos'])).cuerpo, { palabras: ['uno', 'dos'] });
    assert.deepEqual((await guardado()).publicaciones.at(-1).datos, {
      tipo: 'ortografia',
      datos: { palabras: ['uno', 'dos'] },
    });
    assert.equal((await aceptar(beto, ['tres'])).estado, 403);
  });
  test('los diseños de reporte son de cada usuario: GET 404 sin ninguno, PUT guarda y devuelve, DELETE quita', async () => {
    const ruta = 'yo/disenos-reporte/cast-list';
    const diseno = { campos: [], altoFila: 30 };
    assert.equal((await api(ana, 'GET', ruta)).estado, 404);
    const puesto = await api(ana, 'PUT', ruta, { json: diseno });
    assert.deepEqual([puesto.estado, puesto.cuerpo], [200, diseno]);
    assert.deepEqual((await api(ana, 'GET', ruta)).cuerpo, diseno);
    assert.equal((await api(beto, 'GET', ruta)).estado, 404);
    assert.deepEqual(await gancho('GET', `disenos-reporte/${ana.id}`), { 'cast-list': diseno });
    assert.equal((await api(ana, 'PUT', ruta, { bytes: 'no' })).estado, 400);
    assert.equal((await api(ana, 'DELETE', ruta)).estado, 204);
    assert.equal((await api(ana, 'GET', ruta)).estado, 404);
    await gancho('POST', 'disenos-reporte', { usuario: beto.id, tipo: 'cast-list', diseno });
    assert.deepEqual((await api(beto, 'GET', ruta)).cuerpo, diseno);
  });
});
