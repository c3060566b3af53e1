'use strict';
// Files, images and element photos of scripts, private files and the public media they are served
// from, report logos, the script's details and its availability. Script routes go through
// `servicio.rutaGuion` (rutas/guiones.js), which finds the script and checks the caller's rights.

const { ErrorServicio } = require('../servicio.js');
const multiparte = require('../multiparte.js');
const { leerGuion, ErrorGuion } = require('../guion-xml.js');

const noExiste = () => new ErrorServicio(404, 'No existe.');

function registrar(servicio) {
  if (typeof servicio.rutaGuion !== 'function')
    throw new Error('rutas/produccion.js necesita que rutas/guiones.js se cargue antes');

  servicio.alReiniciar((almacen) => {
    almacen.medios = new Map(); // file name -> {datos, tipo}: served without a token
    almacen.archivos = new Map(); // private path -> Buffer: served with a token
    almacen.guionDeArchivo = new Map(); // private path of an element photo -> its script's code
    almacen.siguienteArchivo = 1;
    almacen.logos = new Map(); // user id -> [{id, nombre, url}]
    almacen.disponibilidad = new Map(); // code -> object
    // code -> {retener: bool, soltar: [function]}: replies read on arrival and held back
    almacen.disponibilidadRetenida = new Map();
    almacen.clima = new Map(); // "lat,lon,fecha" as the query writes them -> reply
  });

  // Keeps the bytes as a public medium "medios/<n>.<extension>" and answers its address.
  const guardarMedio = (ctx, datos, extension = 'jpg') => {
    const nombre = `${ctx.almacen.siguienteArchivo++}.${extension}`;
    ctx.almacen.medios.set(nombre, datos);
    return { nombre, url: `${servicio.base}medios/${nombre}` };
  };
  // Location photos (rutas/locaciones.js) keep their public copies here too.
  servicio.guardarMedio = guardarMedio;
  const partes = (ctx) => multiparte.leer(ctx.cabeceras, ctx.cuerpo);
  const escribir = { derecho: 'escribir' };

  servicio.rutaGuion(
    'PATCH',
    '',
    (ctx) => {
      Object.assign(ctx.guion.registro, ctx.objeto());
      return { estado: 204 };
    },
    escribir,
  );

  // Only ".guion" files: the real service's other converters are beyond a stand-in. While the
  // script has no shared document, the file becomes its content, so the next seed holds it.
  servicio.rutaGuion(
    'POST',
    'importar/:formato',
    (ctx) => {
      if (ctx.parametros.formato !== 'guion') throw new ErrorServicio(422, 'Formato no admitido.');
      const archivo = multiparte.archivo(partes(ctx), 'archivo');
      let leido;
      try {
        leido = leerGuion(archivo.datos);
      } catch (error) {
        if (error instanceof ErrorGuion) throw new ErrorServicio(422, error.message);
        throw error;
      }
      const { metadatos, configuracion, catalogo, contenido } = leido;
      const titulo = metadatos.titulo || archivo.archivo.replace(/\.guion$/i, '');
      const cuerpo = { titulo, contenido, catalogo, configuracion };
      if (metadatos.duracionMinutos !== undefined) cuerpo.duracionMinutos = metadatos.duracionMinutos;
      const guion = ctx.guion;
      if (!guion.documento) {
        Object.assign(guion.registro, metadatos, { titulo, configuracion });
        guion.contenido = contenido;
        guion.catalogo = catalogo;
      }
      return { estado: 200, cuerpo };
    },
    escribir,
  );

  servicio.rutaGuion(
    'POST',
    'imagen',
    (ctx) => {
      const { url } = guardarMedio(ctx, multiparte.archivo(partes(ctx), 'imagen').datos);
      ctx.guion.registro.imagen = url;
      return { estado: 200, cuerpo: { imagen: url } };
    },
    escribir,
  );
  servicio.rutaGuion(
    'DELETE',
    'imagen',
    (ctx) => {
      delete ctx.guion.registro.imagen;
      return { estado: 204 };
    },
    escribir,
  );

  // An element photo is private ("fotos/<n>.jpg", read back through "archivos/") and public.
  servicio.rutaGuion(
    'POST',
    'elementos/foto',
    (ctx) => {
      const { datos } = multiparte.archivo(partes(ctx), 'foto');
      const { nombre, url } = guardarMedio(ctx, datos);
      const ruta = `fotos/${nombre}`;
      ctx.almacen.archivos.set(ruta, datos);
      ctx.almacen.guionDeArchivo.set(ruta, ctx.guion.codigo);
      return { estado: 200, cuerpo: { ruta, url } };
    },
    escribir,
  );
  servicio.rutaGuion(
    'DELETE',
    'elementos/foto',
    (ctx) => {
      const { ruta } = ctx.objeto();
      // Only a photo of this script: a path copied from another script names nothing here.
      if (typeof ruta !== 'string' || ctx.almacen.guionDeArchivo.get(ruta) !== ctx.guion.codigo)
        throw noExiste();
      ctx.almacen.archivos.delete(ruta);
      ctx.almacen.guionDeArchivo.delete(ruta);
      return { estado: 204 };
    },
    escribir,
  );

  const retencion = (almacen, codigo) => {
    if (!almacen.disponibilidadRetenida.has(codigo))
      almacen.disponibilidadRetenida.set(codigo, { retener: false, soltar: [] });
    return almacen.disponibilidadRetenida.get(codigo);
  };

  servicio.rutaGuion('GET', 'disponibilidad', (ctx) => {
    // The document as it is when the request arrives, even when its reply is held back.
    const respuesta = {
      estado: 200,
      cuerpo: ctx.almacen.disponibilidad.get(ctx.guion.codigo) ?? {},
    };
    const retenida = retencion(ctx.almacen, ctx.guion.codigo);
    if (!retenida.retener) return respuesta;
    retenida.retener = false;
    return new Promise((resolver) => retenida.soltar.push(() => resolver(respuesta)));
  });

  // The weather of a place and day: the reply a test gave for the query's exact texts, {} for
  // any other place or day.
  servicio.ruta('GET', 'clima', (ctx) => {
    const clave = ['lat', 'lon', 'fecha'].map((nombre) => ctx.consulta.get(nombre) ?? '').join(',');
    return { estado: 200, cuerpo: ctx.almacen.clima.get(clave) ?? {} };
  });

  servicio.ruta('GET', 'archivos/*ruta', (ctx) => {
    const datos = ctx.almacen.archivos.get(ctx.parametros.ruta);
    if (!datos) throw noExiste();
    // An element photo is served to those who may see its script.
    const codigo = ctx.almacen.guionDeArchivo.get(ctx.parametros.ruta);
    if (codigo !== undefined) servicio.guiones.exigir(codigo, ctx.usuario, 'ver');
    return { estado: 200, cuerpo: datos };
  });

  // What the image addresses point to; the real service serves them from a public store too.
  servicio.ruta(
    'GET',
    'medios/:archivo',
    (ctx) => {
      const datos = ctx.almacen.medios.get(ctx.parametros.archivo);
      if (!datos) throw noExiste();
      const tipo = ctx.parametros.archivo.endsWith('.mp4') ? 'video/mp4' : 'image/jpeg';
      return { estado: 200, cuerpo: datos, cabeceras: { 'Content-Type': tipo } };
    },
    { sinToken: true, raiz: true },
  );

  // A user's logo library, in upload order; the first logo is the account's default. "ruta" is
  // where the service keeps the file, which a script's "logo_override_path" names.
  const logosDe = (ctx) => ctx.almacen.logos.get(ctx.usuario.id) ?? [];
  servicio.ruta('GET', 'yo/logos', (ctx) => ({ estado: 200, cuerpo: { logos: logosDe(ctx) } }));
  servicio.ruta('POST', 'yo/logos', (ctx) => {
    const { datos, archivo } = multiparte.archivo(partes(ctx), 'logo');
    const extension = /\.png$/i.test(archivo) ? 'png' : 'jpg';
    const medio = guardarMedio(ctx, datos, extension);
    const logo = {
      id: ctx.almacen.siguienteArchivo,
      nombre: archivo,
      ruta: `logos/${ctx.usuario.id}/${medio.nombre}`,
      url: medio.url,
      predeterminado: logosDe(ctx).length === 0,
    };
    ctx.almacen.logos.set(ctx.usuario.id, [...logosDe(ctx), logo]);
    return { estado: 200, cuerpo: { logo, logos: logosDe(ctx), nuevo: logo.ruta } };
  });

  // The "logoReportes" of a script record: "logo_modo" "cuenta" (or none) takes the owner's
  // default logo, "guion" the library logo whose "ruta" is "logo_override_path", "ninguno" none;
  // "logo_posicion" sets the side.
  servicio.logoReportes = (guion) => {
    const guardada = guion.registro.configuracion;
    const configuracion = guardada !== null && typeof guardada === 'object' ? guardada : {};
    const modo = typeof configuracion.logo_modo === 'string' ? configuracion.logo_modo : 'cuenta';
    let logo;
    if (modo === 'cuenta') {
      logo = (servicio.almacen.logos.get(guion.dueno) ?? []).find((l) => l.predeterminado);
    } else if (modo === 'guion') {
      for (const biblioteca of servicio.almacen.logos.values())
        logo ??= biblioteca.find((l) => l.ruta === configuracion.logo_override_path);
    }
    if (!logo) return undefined;
    const posicion = configuracion.logo_posicion === 'derecha' ? 'derecha' : 'izquierda';
    return { url: logo.url, posicion };
  };

  // {"disponibilidad": object} for GET guiones/{c}/disponibilidad.
  servicio.gancho('POST', /^guiones\/(?<c>.+)\/disponibilidad$/, (ctx) => {
    const { disponibilidad } = ctx.objeto();
    if (!ctx.almacen.guiones.has(ctx.parametros.c)) throw noExiste();
    ctx.almacen.disponibilidad.set(ctx.parametros.c, disponibilidad);
    return { estado: 200, cuerpo: {} };
  });

  // {"lat", "lon", "fecha", "respuesta"}: the reply of GET clima for that query, the three
  // written as the query carries them ("19.43", "-99.1", "2025-03-01"). A text "respuesta" is
  // served as it is, so a test can send what JSON.stringify cannot write (7200.0) or no JSON.
  servicio.gancho('POST', 'clima', (ctx) => {
    const { lat, lon, fecha, respuesta } = ctx.objeto();
    if (![lat, lon, fecha].every((texto) => typeof texto === 'string') || respuesta === undefined)
      throw new ErrorServicio(422, 'Faltan el lugar, la fecha o la respuesta.');
    ctx.almacen.clima.set(`${lat},${lon},${fecha}`, respuesta);
    return { estado: 200, cuerpo: {} };
  });

  // {"ruta", "base64"}: a private file served by GET archivos/{ruta}, with no script of its own.
  servicio.gancho('POST', 'archivos', (ctx) => {
    const { ruta, base64 } = ctx.objeto();
    if (typeof ruta !== 'string' || typeof base64 !== 'string')
      throw new ErrorServicio(422, 'Faltan la ruta o los datos.');
    ctx.almacen.archivos.set(ruta, Buffer.from(base64, 'base64'));
    return { estado: 200, cuerpo: {} };
  });

  // The next GET guiones/{c}/disponibilidad reads the document on arrival and holds its reply
  // until "soltar": a reply of an older document that lands late.
  servicio.gancho('POST', /^guiones\/(?<c>.+)\/disponibilidad\/retener$/, (ctx) => {
    retencion(ctx.almacen, ctx.parametros.c).retener = true;
    return { estado: 200, cuerpo: {} };
  });
  servicio.gancho('POST', /^guiones\/(?<c>.+)\/disponibilidad\/retenidas$/, (ctx) => ({
    estado: 200,
    cuerpo: { retenidas: retencion(ctx.almacen, ctx.parametros.c).soltar.length },
  }));
  servicio.gancho('POST', /^guiones\/(?<c>.+)\/disponibilidad\/soltar$/, (ctx) => {
    const retenida = retencion(ctx.almacen, ctx.parametros.c);
    const soltadas = retenida.soltar.splice(0);
    for (const soltar of soltadas) soltar();
    return { estado: 200, cuerpo: { soltadas: soltadas.length } };
  });
}

module.exports = { registrar };
