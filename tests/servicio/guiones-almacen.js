'use strict';
// The script store of the stand-in service: scripts with their owners, roles and channels, and the
// shared document of each script (generation, compacted state, `compactadoHasta`,
// `borradoHasta` and the log of updates, ids strictly increasing per script). States and updates
// are Base64 yjs updates, folded with `Y.mergeUpdates`. The routes are in rutas/guiones.js.

const crypto = require('node:crypto');
const Y = require('yjs');
const { ErrorServicio } = require('./servicio.js');

const ESCRITORES = ['propietario', 'editor'];
const COMENTADORES = ['propietario', 'editor', 'comentador'];
const ROLES_INVITABLES = ['editor', 'comentador', 'lector'];
const DIAS_PAPELERA = 30;

// What each kind of route demands of the caller's role.
const DERECHOS = {
  ver: () => true,
  comentar: (rol) => COMENTADORES.includes(rol),
  escribir: (rol) => ESCRITORES.includes(rol),
  propietario: (rol) => rol === 'propietario',
};

const noExiste = () => new ErrorServicio(404, 'No existe.');
const sinPermiso = () => new ErrorServicio(403, 'No tienes permiso para esto.');
const invalido = (mensaje) => new ErrorServicio(422, mensaje);

function codigoNuevo() {
  const alfabeto = 'abcdefghijklmnopqrstuvwxyz0123456789';
  let codigo = '';
  for (const byte of crypto.randomBytes(12)) codigo += alfabeto[byte % alfabeto.length];
  return codigo;
}

function generacionNueva() {
  return 'g' + crypto.randomBytes(8).toString('hex');
}

function esEntero(valor) {
  return typeof valor === 'number' && Number.isInteger(valor);
}

function copiaProfunda(valor) {
  return valor === undefined ? undefined : structuredClone(valor);
}

// Folds a compacted state and updates (all Base64 yjs updates) into one state.
function plegar(estado, actualizaciones) {
  const partes = [];
  if (typeof estado === 'string' && estado !== '') partes.push(Buffer.from(estado, 'base64'));
  for (const a of actualizaciones) partes.push(Buffer.from(a, 'base64'));
  if (partes.length === 0) return Buffer.from(Y.encodeStateAsUpdate(new Y.Doc())).toString('base64');
  try {
    return Buffer.from(Y.mergeUpdates(partes)).toString('base64');
  } catch {
    throw invalido('El estado o las actualizaciones no son de yjs.');
  }
}

// A path below "guiones/" whose script code may hold "/": the code is whatever makes the rest
// match `sufijo`, and it must name a stored script, so that the route never shadows another
// module's route on a longer path.
class PatronGuion extends RegExp {
  constructor(sufijo, existe) {
    const resto = sufijo
      .split('/')
      .filter((pieza) => pieza !== '')
      .map((pieza) =>
        pieza.startsWith(':') ? `(?<${pieza.slice(1)}>[^/]+)` : pieza.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'),
      )
      .map((pieza) => '/' + pieza)
      .join('');
    super(`^guiones/(?<c>.+)${resto}$`);
    this.existe = existe;
  }

  exec(texto) {
    const coincidencia = super.exec(texto);
    return coincidencia && this.existe(coincidencia.groups.c) ? coincidencia : null;
  }
}

// The shared document of a script, or null before it is seeded.
function documentoNuevo(estado, siguienteId = 1) {
  return {
    generacion: generacionNueva(),
    estado,
    compactadoHasta: null,
    borradoHasta: null,
    log: [], // {id, autorId, rol, actualizacion}, ids strictly increasing
    siguienteId,
  };
}

function respuestaEstado(documento) {
  if (!documento) return { actualizaciones: [] };
  const desde = documento.compactadoHasta ?? 0;
  const cuerpo = {
    estado: documento.estado,
    generacion: documento.generacion,
    actualizaciones: documento.log.filter((a) => a.id > desde),
  };
  if (documento.compactadoHasta !== null) cuerpo.compactadoHasta = documento.compactadoHasta;
  return cuerpo;
}

// The newest update the service holds: the last log id, else what the state already folds.
function ultimoId(documento) {
  const ultimo = documento.log.at(-1);
  return ultimo ? ultimo.id : documento.compactadoHasta ?? 0;
}

function compactar(documento, hasta) {
  const desde = documento.compactadoHasta ?? 0;
  const plegadas = documento.log.filter((a) => a.id > desde && a.id <= hasta);
  documento.estado = plegar(documento.estado, plegadas.map((a) => a.actualizacion));
  documento.log = documento.log.filter((a) => a.id > hasta);
  documento.compactadoHasta = hasta;
  documento.borradoHasta = hasta;
}

function estadoPlegado(documento) {
  const desde = documento.compactadoHasta ?? 0;
  return plegar(
    documento.estado,
    documento.log.filter((a) => a.id > desde).map((a) => a.actualizacion),
  );
}

class Guiones {
  constructor(servicio) {
    this.servicio = servicio;
  }

  get almacen() {
    return this.servicio.almacen;
  }

  buscar(codigo) {
    return this.almacen.guiones.get(codigo) ?? null;
  }

  rolDe(guion, usuario) {
    return usuario ? guion.roles.get(usuario.id) ?? null : null;
  }

  // The script of a request: 404 for an unknown code, a script in the trash (unless the route is
  // one of the trash's) or a caller without a role; 403 when the role lacks the right.
  exigir(codigo, usuario, derecho = 'ver', { enPapelera = false } = {}) {
    const guion = this.buscar(codigo);
    if (!guion || (guion.papelera && !enPapelera)) throw noExiste();
    const rol = this.rolDe(guion, usuario);
    if (!rol) throw noExiste();
    if (!DERECHOS[derecho](rol)) throw sinPermiso();
    return { guion, rol };
  }

  crear({ codigo, dueno, registro = {}, roles = [], contenido, catalogo, documento = null }) {
    const almacen = this.almacen;
    const nuevoCodigo = codigo ?? codigoNuevo();
    if (typeof nuevoCodigo !== 'string' || nuevoCodigo === '' || almacen.guiones.has(nuevoCodigo))
      throw invalido('Código de guion no válido.');
    const numero = almacen.siguienteGuion++;
    const guion = {
      codigo: nuevoCodigo,
      numero,
      canal: `presence-guion.${numero}`,
      dueno,
      registro: { titulo: 'Sin título', configuracion: {}, ...registro },
      roles: new Map([[dueno, 'propietario'], ...roles]),
      invitaciones: [],
      bloqueado: false,
      archivado: false,
      papelera: null,
      compartido: null,
      contenido,
      catalogo,
      documento,
      ultimoGuardado: null,
      notasComentador: [],
      propuestasResueltas: [],
    };
    almacen.guiones.set(nuevoCodigo, guion);
    return guion;
  }

  // The personal settings one user keeps for a script, created empty on first use.
  personales(guion, usuarioId) {
    guion.personales ??= {};
    guion.personales[usuarioId] ??= {};
    return guion.personales[usuarioId];
  }

  // The script's settings as one user sees them: the shared ones with the user's own over them.
  configuracionDe(guion, usuarioId) {
    const compartida = guion.registro.configuracion;
    const base = compartida !== null && typeof compartida === 'object' ? compartida : {};
    const propias = guion.personales?.[usuarioId] ?? {};
    return copiaProfunda({ ...base, ...propias });
  }

  // The script record as GET guiones/{c} answers it; with a user, the settings as that user sees
  // them.
  registro(guion, rol, usuarioId) {
    const dueno = this.almacen.usuarios.get(guion.dueno);
    const cuerpo = {
      ...copiaProfunda(guion.registro),
      id: guion.codigo,
      rol,
      tieneDocumento: guion.documento !== null,
      bloqueado: guion.bloqueado,
      canal: guion.canal,
      dueno: { id: guion.dueno, nombre: dueno ? dueno.nombre : '' },
    };
    if (usuarioId !== undefined) cuerpo.configuracion = this.configuracionDe(guion, usuarioId);
    if (!guion.documento) {
      if (guion.contenido !== undefined) cuerpo.contenido = copiaProfunda(guion.contenido);
      if (guion.catalogo !== undefined) cuerpo.catalogo = copiaProfunda(guion.catalogo);
    }
    return cuerpo;
  }

  resumen(guion, rol) {
    const resumen = {
      id: guion.codigo,
      titulo: String(guion.registro.titulo ?? ''),
      rol,
      archivado: guion.archivado,
      canal: guion.canal,
      tieneDocumento: guion.documento !== null,
    };
    if (typeof guion.registro.actualizado === 'string') resumen.actualizado = guion.registro.actualizado;
    if (typeof guion.registro.imagen === 'string') resumen.imagen = guion.registro.imagen;
    return resumen;
  }

  // The access list: the members (owner first), then the pending invitations.
  colaboradores(guion) {
    const miembros = [...guion.roles.entries()].sort(
      ([a], [b]) => (a === guion.dueno ? -1 : b === guion.dueno ? 1 : 0),
    );
    const lista = miembros.map(([id, rol]) => {
      const usuario = this.almacen.usuarios.get(id);
      const entrada = { userId: id, email: usuario ? usuario.correo : '', rol, pendiente: false };
      if (usuario) entrada.nombre = usuario.nombre;
      return entrada;
    });
    for (const invitacion of guion.invitaciones) {
      lista.push({
        invitacionId: invitacion.id,
        email: invitacion.correo,
        rol: invitacion.rol,
        pendiente: true,
      });
    }
    return lista;
  }

  // Publishes an event on the script's channel through the relay, when one is running, leaving
  // out the socket of the request that caused it. Every publication is also kept in the store.
  publicar(ctx, guion, evento, datos) {
    const socket = ctx && ctx.cabeceras ? ctx.cabeceras['x-socket-id'] : undefined;
    const excluirSocket = this.almacen.opciones.excluirEmisor ? socket : undefined;
    this.almacen.publicaciones.push({ canal: guion.canal, evento, datos, excluirSocket });
    if (typeof this.servicio.publicar === 'function')
      this.servicio.publicar(guion.canal, evento, datos, excluirSocket);
  }

  avisar(ctx, guion, tipo, datos) {
    this.publicar(ctx, guion, 'guion.aviso', { tipo, datos });
  }
}

module.exports = {
  DERECHOS,
  ROLES_INVITABLES,
  DIAS_PAPELERA,
  noExiste,
  sinPermiso,
  invalido,
  esEntero,
  copiaProfunda,
  plegar,
  PatronGuion,
  documentoNuevo,
  respuestaEstado,
  ultimoId,
  compactar,
  estadoPlegado,
  Guiones,
};
