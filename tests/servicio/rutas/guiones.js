'use strict';
// Script routes of the stand-in service: the scripts list and record, the collaboration protocol
// on each script's shared document, the trash, copies, leaving a shared script, commenter notes
// and resolved suggestions, and the collaborator list with its invitations. Test hooks create
// scripts, switch roles, compact the log and rebuild the document in a new generation. The store
// itself is in ../guiones-almacen.js.
//
// Other route modules reach the store through `servicio.guiones` and register routes on a script
// with `servicio.rutaGuion`, which finds the script (codes may hold "/") and checks the caller's
// rights before the handler runs.

const { ErrorServicio } = require('../servicio.js');
const {
  DERECHOS,
  ROLES_INVITABLES,
  DIAS_PAPELERA,
  noExiste,
  sinPermiso,
  invalido,
  esEntero,
  copiaProfunda,
  PatronGuion,
  documentoNuevo,
  respuestaEstado,
  ultimoId,
  compactar,
  estadoPlegado,
  Guiones,
} = require('../guiones-almacen.js');

function registrar(servicio) {
  const guiones = new Guiones(servicio);
  servicio.guiones = guiones;
  servicio.alReiniciar((almacen) => {
    almacen.guiones = new Map(); // codigo -> script
    almacen.siguienteGuion = 1;
    almacen.siguienteInvitacion = 1;
    almacen.publicaciones = [];
    almacen.proyectos = [];
  });

  const existe = (codigo) => servicio.almacen.guiones.has(codigo);

  // A route on one script: `ctx.guion` and `ctx.rol` are set once the rights hold.
  servicio.rutaGuion = (metodo, sufijo, manejador, { derecho = 'ver', enPapelera = false } = {}) => {
    servicio.ruta(metodo, new PatronGuion(sufijo, existe), (ctx) => {
      const { guion, rol } = guiones.exigir(ctx.parametros.c, ctx.usuario, derecho, { enPapelera });
      ctx.guion = guion;
      ctx.rol = rol;
      return manejador(ctx);
    });
  };
  const rutaGuion = servicio.rutaGuion;

  registrarGuiones(servicio, guiones, rutaGuion);
  registrarColaboracion(guiones, rutaGuion);
  registrarPapelera(servicio, guiones, rutaGuion);
  registrarColaboradores(servicio, guiones, rutaGuion);
  registrarGanchos(servicio, guiones);
}

function registrarGuiones(servicio, guiones, rutaGuion) {
  servicio.ruta('GET', 'guiones', (ctx) => {
    const lista = [];
    for (const guion of ctx.almacen.guiones.values()) {
      const rol = guiones.rolDe(guion, ctx.usuario);
      if (rol && !guion.papelera) lista.push(guiones.resumen(guion, rol));
    }
    return { estado: 200, cuerpo: { guiones: lista } };
  });

  servicio.ruta('POST', 'guiones', (ctx) => {
    ctx.objeto(true);
    const guion = guiones.crear({ dueno: ctx.usuario.id });
    return { estado: 200, cuerpo: { id: guion.codigo } };
  });

  // The report logo in force is the service's to work out from the script's settings
  // (rutas/produccion.js); a record that a test gave its own "logoReportes" keeps it.
  rutaGuion('GET', '', (ctx) => {
    const cuerpo = guiones.registro(ctx.guion, ctx.rol, ctx.usuario.id);
    const logo = servicio.logoReportes?.(ctx.guion);
    if (cuerpo.logoReportes === undefined && logo) cuerpo.logoReportes = logo;
    return { estado: 200, cuerpo };
  });

  // The same list for every user: the tests set it with the hook.
  servicio.ruta('GET', 'proyectos', (ctx) => ({
    estado: 200,
    cuerpo: { proyectos: ctx.almacen.proyectos },
  }));
}

function registrarColaboracion(guiones, rutaGuion) {
  rutaGuion('GET', 'colaboracion/estado', (ctx) => ({
    estado: 200,
    cuerpo: respuestaEstado(ctx.guion.documento),
  }));

  // A second seed leaves the document as it is; only a writer may create it.
  rutaGuion('POST', 'colaboracion/inicializar', (ctx) => {
    const { estado } = ctx.objeto();
    if (typeof estado !== 'string' || estado === '') throw invalido('Falta el estado.');
    const guion = ctx.guion;
    if (!guion.documento) {
      if (!DERECHOS.escribir(ctx.rol)) throw sinPermiso();
      guion.documento = documentoNuevo(estado);
    }
    return { estado: 200, cuerpo: respuestaEstado(guion.documento) };
  });

  rutaGuion(
    'POST',
    'colaboracion/enviar',
    (ctx) => {
      const { actualizacion, desde, generacion } = ctx.objeto();
      if (typeof actualizacion !== 'string' || actualizacion === '')
        throw invalido('Falta la actualización.');
      if (desde !== undefined && !esEntero(desde)) throw invalido('"desde" no es un número entero.');
      if (generacion !== undefined && typeof generacion !== 'string')
        throw invalido('"generacion" no es un texto.');
      const guion = ctx.guion;
      const documento = guion.documento;
      if (!documento)
        throw new ErrorServicio(409, 'El guion todavía no tiene documento compartido.');
      if (generacion !== undefined && generacion !== documento.generacion)
        throw new ErrorServicio(410, 'El documento se volvió a armar.');

      const id = documento.siguienteId++;
      // Every held entry the sender has not absorbed, its own other sessions included.
      const faltantes = documento.log.filter((a) => desde === undefined || a.id > desde);
      documento.log.push({ id, autorId: ctx.usuario.id, rol: ctx.rol, actualizacion });
      const cuerpo = { id, faltantes, generacion: documento.generacion };
      if (documento.borradoHasta !== null) cuerpo.borradoHasta = documento.borradoHasta;
      guiones.publicar(ctx, guion, 'guion.actualizacion', { id });
      return { estado: 200, cuerpo };
    },
    { derecho: 'comentar' },
  );

  rutaGuion('GET', 'colaboracion/pendientes', (ctx) => {
    const textoDesde = ctx.consulta.get('desde');
    const desde = textoDesde === null ? undefined : Number(textoDesde);
    if (desde !== undefined && (textoDesde === '' || !Number.isInteger(desde)))
      throw new ErrorServicio(400, '"desde" no es un número entero.');
    const documento = ctx.guion.documento;
    if (!documento) return { estado: 200, cuerpo: { actualizaciones: [] } };
    const cuerpo = {
      actualizaciones: documento.log.filter((a) => desde === undefined || a.id > desde),
      rol: ctx.rol,
      generacion: documento.generacion,
    };
    if (documento.borradoHasta !== null) cuerpo.borradoHasta = documento.borradoHasta;
    return { estado: 200, cuerpo };
  });

  // The body may lack updates the service holds (folded ones included) when its base is behind:
  // then nothing is stored and the sender learns how far it must catch up.
  rutaGuion(
    'POST',
    'guardar',
    (ctx) => {
      const cuerpo = ctx.objeto();
      const { base, estado } = cuerpo;
      if (base !== undefined && base !== null && !esEntero(base))
        throw invalido('"base" no es un número entero.');
      if (typeof estado !== 'string' || estado === '') throw invalido('Falta el estado.');
      const guion = ctx.guion;
      const documento = guion.documento;
      if (!documento) throw invalido('El guion no tiene documento compartido.');
      const ultimo = ultimoId(documento);
      if ((base ?? 0) < ultimo) return { estado: 409, cuerpo: { ultimoId: ultimo } };

      documento.estado = estado;
      documento.compactadoHasta = base ?? null;
      if (cuerpo.contenido !== undefined) guion.contenido = cuerpo.contenido;
      if (cuerpo.catalogo !== undefined) guion.catalogo = cuerpo.catalogo;
      guion.ultimoGuardado = cuerpo;
      const marca = guion.registro.configuracion && guion.registro.configuracion.marca_forense === true;
      return { estado: 200, cuerpo: marca ? { marcaForense: true } : {} };
    },
    { derecho: 'escribir' },
  );
}

function registrarPapelera(servicio, guiones, rutaGuion) {
  const propias = (ctx) =>
    [...ctx.almacen.guiones.values()].filter((g) => g.papelera && g.dueno === ctx.usuario.id);

  rutaGuion(
    'DELETE',
    '',
    (ctx) => {
      ctx.guion.papelera = { borrado: new Date().toISOString() };
      return { estado: 204 };
    },
    { derecho: 'propietario' },
  );

  servicio.ruta('GET', 'papelera', (ctx) => {
    const lista = propias(ctx).map((guion) => {
      const entrada = {
        id: guion.codigo,
        titulo: String(guion.registro.titulo ?? ''),
        borrado: guion.papelera.borrado,
        diasRestantes: DIAS_PAPELERA,
      };
      if (typeof guion.registro.imagen === 'string') entrada.imagen = guion.registro.imagen;
      return entrada;
    });
    return { estado: 200, cuerpo: { guiones: lista } };
  });

  servicio.ruta('DELETE', 'papelera', (ctx) => {
    for (const guion of propias(ctx)) ctx.almacen.guiones.delete(guion.codigo);
    return { estado: 204 };
  });

  rutaGuion(
    'POST',
    'restaurar',
    (ctx) => {
      ctx.guion.papelera = null;
      return { estado: 204 };
    },
    { derecho: 'propietario', enPapelera: true },
  );

  rutaGuion(
    'DELETE',
    'definitivo',
    (ctx) => {
      ctx.almacen.guiones.delete(ctx.guion.codigo);
      return { estado: 204 };
    },
    { derecho: 'propietario', enPapelera: true },
  );

  // A copy owned by the caller, with the source's text folded from its log into a new document.
  rutaGuion('POST', 'duplicar', (ctx) => {
    const { enLaSerie } = ctx.objeto(true);
    if (enLaSerie !== undefined && typeof enLaSerie !== 'boolean')
      throw invalido('"enLaSerie" no es un booleano.');
    const origen = ctx.guion;
    const copia = guiones.crear({
      dueno: ctx.usuario.id,
      registro: copiaProfunda(origen.registro),
      contenido: copiaProfunda(origen.contenido),
      catalogo: copiaProfunda(origen.catalogo),
      documento: origen.documento ? documentoNuevo(estadoPlegado(origen.documento)) : null,
    });
    copia.duplicadoDe = { codigo: origen.codigo, enLaSerie: enLaSerie ?? false };
    return { estado: 200, cuerpo: { id: copia.codigo } };
  });

  rutaGuion('GET', 'compartido', (ctx) => {
    const guion = ctx.guion;
    const aviso = guion.compartido ?? { titulo: String(guion.registro.titulo ?? ''), mensaje: '' };
    return { estado: 200, cuerpo: { titulo: aviso.titulo, mensaje: aviso.mensaje } };
  });

  rutaGuion('DELETE', 'compartido', (ctx) => {
    if (ctx.rol === 'propietario')
      throw invalido('El propietario no puede quitarse de su propio guion.');
    ctx.guion.roles.delete(ctx.usuario.id);
    guiones.avisar(ctx, ctx.guion, 'acceso-retirado', { userId: ctx.usuario.id });
    return { estado: 204 };
  });

  rutaGuion(
    'POST',
    'notas-comentador',
    (ctx) => {
      const { notas } = ctx.objeto();
      if (notas === null || typeof notas !== 'object' || Array.isArray(notas))
        throw invalido('"notas" no es un objeto.');
      ctx.guion.notasComentador.push({ autorId: ctx.usuario.id, notas });
      return { estado: 204 };
    },
    { derecho: 'comentar' },
  );

  rutaGuion(
    'POST',
    'propuesta-resuelta',
    (ctx) => {
      const cuerpo = ctx.objeto();
      if (!esEntero(cuerpo.autor) || typeof cuerpo.aceptada !== 'boolean')
        throw invalido('Faltan "autor" o "aceptada".');
      if (cuerpo.texto !== undefined && typeof cuerpo.texto !== 'string')
        throw invalido('"texto" no es un texto.');
      ctx.guion.propuestasResueltas.push(cuerpo);
      return { estado: 204 };
    },
    { derecho: 'escribir' },
  );
}

function registrarColaboradores(servicio, guiones, rutaGuion) {
  const respuesta = (guion, aviso) => {
    const cuerpo = { colaboradores: guiones.colaboradores(guion) };
    if (aviso !== undefined) cuerpo.aviso = aviso;
    return { estado: 200, cuerpo };
  };
  const rolValido = (rol) => {
    if (!ROLES_INVITABLES.includes(rol)) throw invalido('Rol no válido.');
    return rol;
  };
  const miembro = (ctx) => {
    const id = Number(ctx.parametros.id);
    if (!Number.isInteger(id) || !ctx.guion.roles.has(id)) throw noExiste();
    if (id === ctx.guion.dueno) throw invalido('El propietario no se cambia desde aquí.');
    return id;
  };
  const invitacion = (ctx) => {
    const id = Number(ctx.parametros.id);
    const encontrada = ctx.guion.invitaciones.find((i) => i.id === id);
    if (!encontrada) throw noExiste();
    return encontrada;
  };
  const soloPropietario = { derecho: 'propietario' };

  rutaGuion('GET', 'colaboradores', (ctx) => respuesta(ctx.guion));

  // An address with an account gets access at once; any other is invited.
  rutaGuion(
    'POST',
    'colaboradores',
    (ctx) => {
      const { correo, rol } = ctx.objeto();
      if (typeof correo !== 'string' || !/^[^@\s]+@[^@\s]+$/.test(correo))
        throw invalido('Correo no válido.');
      rolValido(rol);
      const guion = ctx.guion;
      const minusculas = correo.toLowerCase();
      const usuario = [...ctx.almacen.usuarios.values()].find(
        (u) => u.correo.toLowerCase() === minusculas,
      );
      if (usuario) {
        if (guion.roles.has(usuario.id)) throw invalido('Esa persona ya tiene acceso.');
        guion.roles.set(usuario.id, rol);
        return respuesta(guion, `${usuario.nombre} ya tiene acceso al guion.`);
      }
      if (guion.invitaciones.some((i) => i.correo.toLowerCase() === minusculas))
        throw invalido('Esa dirección ya tiene una invitación.');
      guion.invitaciones.push({ id: ctx.almacen.siguienteInvitacion++, correo, rol });
      return respuesta(guion, `Se envió una invitación a ${correo}.`);
    },
    soloPropietario,
  );

  rutaGuion(
    'PATCH',
    'colaboradores/:id',
    (ctx) => {
      const id = miembro(ctx);
      const rol = rolValido(ctx.objeto().rol);
      ctx.guion.roles.set(id, rol);
      guiones.avisar(ctx, ctx.guion, 'rol-cambiado', { userId: id });
      return respuesta(ctx.guion);
    },
    soloPropietario,
  );

  rutaGuion(
    'DELETE',
    'colaboradores/:id',
    (ctx) => {
      const id = miembro(ctx);
      ctx.guion.roles.delete(id);
      guiones.avisar(ctx, ctx.guion, 'acceso-retirado', { userId: id });
      return respuesta(ctx.guion);
    },
    soloPropietario,
  );

  rutaGuion(
    'PATCH',
    'invitaciones/:id',
    (ctx) => {
      const encontrada = invitacion(ctx);
      encontrada.rol = rolValido(ctx.objeto().rol);
      return respuesta(ctx.guion);
    },
    soloPropietario,
  );

  rutaGuion(
    'DELETE',
    'invitaciones/:id',
    (ctx) => {
      const encontrada = invitacion(ctx);
      ctx.guion.invitaciones = ctx.guion.invitaciones.filter((i) => i !== encontrada);
      return respuesta(ctx.guion);
    },
    soloPropietario,
  );

  rutaGuion(
    'POST',
    'invitaciones/:id/reenviar',
    (ctx) => {
      const encontrada = invitacion(ctx);
      encontrada.reenvios = (encontrada.reenvios ?? 0) + 1;
      return respuesta(ctx.guion, `Se volvió a enviar la invitación a ${encontrada.correo}.`);
    },
    soloPropietario,
  );

  // The new owner must already be a member; the old one stays as an editor.
  rutaGuion(
    'POST',
    'transferir',
    (ctx) => {
      const { usuario } = ctx.objeto();
      const guion = ctx.guion;
      if (!esEntero(usuario) || usuario === guion.dueno || !guion.roles.has(usuario))
        throw invalido('Solo se puede transferir a alguien que ya tiene acceso.');
      guion.roles.set(guion.dueno, 'editor');
      guion.roles.set(usuario, 'propietario');
      guion.dueno = usuario;
      return { estado: 204 };
    },
    soloPropietario,
  );
}

function registrarGanchos(servicio, guiones) {
  const patron = (sufijo) => new RegExp(`^guiones/(?<c>.+)${sufijo}$`);
  const exigir = (ctx) => {
    const guion = guiones.buscar(ctx.parametros.c);
    if (!guion) throw noExiste();
    return guion;
  };
  const usuarioExistente = (ctx, id) => {
    if (!esEntero(id) || !ctx.almacen.usuarios.has(id)) throw invalido('Usuario no válido.');
    return id;
  };

  // {"codigo"?, "dueno", "roles"?, "contenido"?, "catalogo"?, "documento"?: {"estado",
  // "actualizaciones"?}, "invitaciones"?: [{"correo", "rol"}], "compartido"?: {"titulo",
  // "mensaje"}, "bloqueado"?, "archivado"?, "papelera"?, ...record fields}
  servicio.gancho('POST', 'guiones', (ctx) => {
    const {
      codigo,
      dueno,
      roles = {},
      contenido,
      catalogo,
      documento,
      invitaciones = [],
      compartido,
      bloqueado,
      archivado,
      papelera,
      ...registro
    } = ctx.objeto();
    usuarioExistente(ctx, dueno);
    const listaRoles = Object.entries(roles).map(([id, rol]) => [usuarioExistente(ctx, Number(id)), rol]);
    const guion = guiones.crear({ codigo, dueno, registro, roles: listaRoles, contenido, catalogo });
    if (documento) {
      if (typeof documento.estado !== 'string') throw invalido('Falta el estado del documento.');
      guion.documento = documentoNuevo(documento.estado);
      for (const entrada of documento.actualizaciones ?? []) {
        const datos = typeof entrada === 'string' ? { actualizacion: entrada } : entrada;
        guion.documento.log.push({ ...datos, id: guion.documento.siguienteId++ });
      }
    }
    for (const { correo, rol } of invitaciones)
      guion.invitaciones.push({ id: ctx.almacen.siguienteInvitacion++, correo, rol });
    if (compartido) guion.compartido = { titulo: compartido.titulo ?? '', mensaje: compartido.mensaje ?? '' };
    guion.bloqueado = bloqueado === true;
    guion.archivado = archivado === true;
    if (papelera) guion.papelera = { borrado: new Date().toISOString() };
    return { estado: 200, cuerpo: { codigo: guion.codigo, canal: guion.canal } };
  });

  // The project list, as "proyectos" answers it: a list, or {"proyectos": list}.
  servicio.gancho('POST', 'proyectos', (ctx) => {
    const datos = ctx.json();
    const lista = Array.isArray(datos) ? datos : datos && datos.proyectos;
    if (!Array.isArray(lista)) throw invalido('Falta la lista de proyectos.');
    ctx.almacen.proyectos = lista;
    return { estado: 200, cuerpo: {} };
  });

  servicio.gancho('GET', patron(''), (ctx) => {
    const guion = exigir(ctx);
    return {
      estado: 200,
      cuerpo: {
        ...guion,
        roles: Object.fromEntries(guion.roles),
        publicaciones: ctx.almacen.publicaciones.filter((p) => p.canal === guion.canal),
      },
    };
  });

  // {"usuario", "rol": text or null, "avisar"?}
  servicio.gancho('POST', patron('/roles'), (ctx) => {
    const guion = exigir(ctx);
    const { usuario, rol, avisar } = ctx.objeto();
    usuarioExistente(ctx, usuario);
    if (rol === null) guion.roles.delete(usuario);
    else if (typeof rol === 'string') guion.roles.set(usuario, rol);
    else throw invalido('Rol no válido.');
    if (avisar)
      guiones.avisar(null, guion, rol === null ? 'acceso-retirado' : 'rol-cambiado', { userId: usuario });
    return { estado: 200, cuerpo: {} };
  });

  // {"hasta"?}: folds the log up to that id (default its last) into the state.
  servicio.gancho('POST', patron('/compactar'), (ctx) => {
    const documento = exigir(ctx).documento;
    if (!documento) throw invalido('El guion no tiene documento compartido.');
    const { hasta = ultimoId(documento) } = ctx.objeto(true);
    if (!esEntero(hasta) || hasta < (documento.compactadoHasta ?? 0))
      throw invalido('"hasta" no es válido.');
    compactar(documento, hasta);
    return { estado: 200, cuerpo: respuestaEstado(documento) };
  });

  // {"estado"?}: a new generation; the rebuild takes the next id, so every older base is behind.
  servicio.gancho('POST', patron('/regenerar'), (ctx) => {
    const guion = exigir(ctx);
    const anterior = guion.documento;
    if (!anterior) throw invalido('El guion no tiene documento compartido.');
    const { estado } = ctx.objeto(true);
    if (estado !== undefined && typeof estado !== 'string') throw invalido('"estado" no es un texto.');
    const id = anterior.siguienteId;
    const documento = documentoNuevo(estado ?? estadoPlegado(anterior), id + 1);
    documento.compactadoHasta = id;
    documento.borradoHasta = id;
    guion.documento = documento;
    return { estado: 200, cuerpo: respuestaEstado(documento) };
  });
}

module.exports = { registrar };
