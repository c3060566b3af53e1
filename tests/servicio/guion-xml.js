'use strict';
// The stand-in's small reader of ".guion" files (XML with root "Guion"), for the import route.
// It is a subset on purpose: the details, the settings of Configuracion's "datos", the breakdown
// catalogue (id, categoria, nombre) and the lines (tipo, texto, html) with fresh ids. Anything
// that is not plain, well-formed XML is refused: no document type, no entity declarations.

const crypto = require('node:crypto');

class ErrorGuion extends Error {}

const ENTIDADES = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

function fallo() {
  return new ErrorGuion('El archivo no tiene una estructura .guion válida.');
}

function decodificarEntidades(texto) {
  return texto.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);|&/g, (todo, nombre) => {
    if (nombre === undefined) throw fallo();
    if (nombre.startsWith('#')) {
      const codigo = nombre[1] === 'x' ? parseInt(nombre.slice(2), 16) : parseInt(nombre.slice(1), 10);
      if (!(codigo > 0 && codigo <= 0x10ffff)) throw fallo();
      return String.fromCodePoint(codigo);
    }
    if (!(nombre in ENTIDADES)) throw fallo();
    return ENTIDADES[nombre];
  });
}

function leerAtributos(texto) {
  const atributos = {};
  const patron = /\s*([A-Za-z_][\w.:-]*)\s*=\s*("([^"]*)"|'([^']*)')/gy;
  let posicion = 0;
  while (posicion < texto.length) {
    if (/^\s*$/.test(texto.slice(posicion))) break;
    patron.lastIndex = posicion;
    const m = patron.exec(texto);
    if (!m) throw fallo();
    atributos[m[1]] = decodificarEntidades(m[3] ?? m[4]);
    posicion = patron.lastIndex;
  }
  return atributos;
}

// The document as a tree of {nombre, atributos, hijos, texto}; `texto` joins the element's own
// character data (CDATA included).
function arbol(texto) {
  const raiz = { nombre: null, atributos: {}, hijos: [], texto: '' };
  const pila = [raiz];
  let posicion = 0;
  const actual = () => pila[pila.length - 1];
  while (posicion < texto.length) {
    const menor = texto.indexOf('<', posicion);
    const fin = menor < 0 ? texto.length : menor;
    if (fin > posicion) actual().texto += decodificarEntidades(texto.slice(posicion, fin));
    if (menor < 0) break;
    if (texto.startsWith('<?', menor)) {
      const cierre = texto.indexOf('?>', menor);
      if (cierre < 0) throw fallo();
      posicion = cierre + 2;
    } else if (texto.startsWith('<!--', menor)) {
      const cierre = texto.indexOf('-->', menor);
      if (cierre < 0) throw fallo();
      posicion = cierre + 3;
    } else if (texto.startsWith('<![CDATA[', menor)) {
      const cierre = texto.indexOf(']]>', menor);
      if (cierre < 0) throw fallo();
      actual().texto += texto.slice(menor + 9, cierre);
      posicion = cierre + 3;
    } else if (texto.startsWith('</', menor)) {
      const cierre = texto.indexOf('>', menor);
      if (cierre < 0 || pila.length < 2 || texto.slice(menor + 2, cierre).trim() !== actual().nombre)
        throw fallo();
      pila.pop();
      posicion = cierre + 1;
    } else {
      const cierre = texto.indexOf('>', menor);
      if (cierre < 0) throw fallo();
      let interior = texto.slice(menor + 1, cierre);
      const vacio = interior.endsWith('/');
      if (vacio) interior = interior.slice(0, -1);
      const m = /^([A-Za-z_][\w.:-]*)([\s\S]*)$/.exec(interior);
      if (!m) throw fallo();
      const nodo = { nombre: m[1], atributos: leerAtributos(m[2]), hijos: [], texto: '' };
      if (pila.length === 1 && raiz.hijos.length > 0) throw fallo();
      actual().hijos.push(nodo);
      if (!vacio) pila.push(nodo);
      posicion = cierre + 1;
    }
  }
  if (pila.length !== 1 || raiz.hijos.length !== 1 || raiz.texto.trim() !== '') throw fallo();
  return raiz.hijos[0];
}

const hijos = (nodo, nombre) => nodo.hijos.filter((h) => h.nombre === nombre);
const primero = (nodo, nombre) => nodo.hijos.find((h) => h.nombre === nombre) ?? null;

function entero(texto) {
  const limpio = (texto ?? '').trim();
  return /^[+-]?\d+$/.test(limpio) ? Number(limpio) : undefined;
}

function objetoJson(texto) {
  try {
    const valor = JSON.parse(texto ?? '');
    return valor !== null && typeof valor === 'object' && !Array.isArray(valor) ? valor : {};
  } catch {
    return {};
  }
}

// {metadatos: {titulo?, autor?, numeroTratamiento?, duracionMinutos?, formato?, tipoProyecto?},
// configuracion, catalogo: [{id, categoria, nombre}], contenido: [{id, tipo, texto, html?}]}.
// Throws ErrorGuion for anything that is not a ".guion".
function leerGuion(bytes) {
  if (bytes.includes(0)) throw fallo();
  let texto;
  try {
    texto = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw fallo();
  }
  if (/<!DOCTYPE|<!ENTITY/i.test(texto)) throw fallo();
  const guion = arbol(texto.replace(/^\uFEFF/, ''));
  if (guion.nombre !== 'Guion') throw fallo();

  const metadatos = {};
  const datos = primero(guion, 'Metadatos');
  if (datos) {
    const a = datos.atributos;
    if (a.titulo !== undefined) metadatos.titulo = a.titulo.trim();
    if (a.autor !== undefined) metadatos.autor = a.autor.trim();
    if (entero(a.numeroTratamiento) !== undefined) metadatos.numeroTratamiento = entero(a.numeroTratamiento);
    if (entero(a.duracionObjetivo) !== undefined) metadatos.duracionMinutos = entero(a.duracionObjetivo);
    if (a.formato) metadatos.formato = a.formato;
    if (a.tipoProyecto) metadatos.tipoProyecto = a.tipoProyecto;
  }

  const ajustes = primero(guion, 'Configuracion');
  const configuracion = ajustes ? objetoJson(ajustes.atributos.datos) : {};

  const catalogo = [];
  const desglose = primero(guion, 'CatalogoDesglose');
  for (const item of desglose ? hijos(desglose, 'Item') : []) {
    const { id, categoria, nombre } = item.atributos;
    if (id === undefined || categoria === undefined) continue;
    catalogo.push({ id, categoria, nombre: nombre ?? '' });
  }

  const contenido = [];
  const lineas = primero(guion, 'Contenido');
  for (const elemento of lineas ? hijos(lineas, 'Elemento') : []) {
    const linea = {
      id: 'e' + crypto.randomBytes(4).toString('hex'),
      tipo: elemento.atributos.tipo ?? 'action',
      texto: primero(elemento, 'Texto')?.texto ?? '',
    };
    const html = primero(elemento, 'Html');
    if (html && html.texto.trim() !== '') linea.html = html.texto;
    contenido.push(linea);
  }
  return { metadatos, configuracion, catalogo, contenido };
}

module.exports = { leerGuion, ErrorGuion };
