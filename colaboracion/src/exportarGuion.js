// The ".guion" writer: the text our own reader (LectorGuion) reads back with every setting and
// line attribute the system writes. Line ids are not written (every reading gives fresh ones), so
// calendar duplicates and character arcs name their scene heading by its 1-based ordinal.
import { esObjeto } from './json.js'
import { DECLARACION_XML, atributosXml, escaparTextoXml, etiqueta } from './xml.js'

// The keys the reader fills from attributes and children of "Elemento"; the rest goes to @datos.
const CLAVES_ELEMENTO = new Set([
  'id', 'tipo', 'texto', 'html', 'numero_escena', 'omitida', 'saltoPaginaForzado',
  'grupoDialogoDual', 'ladoDialogoDual', 'resumen', 'grupoEscenas', 'locacionCatalogoId',
  'personalAdicionalCatalogoId', 'seguridadCatalogoId', 'fechaRodaje', 'ordenCalendario',
  'alternativas', 'alternativasDialogo', 'elementosDesglose', 'notas',
])

const CONTACTOS_CATALOGO = [
  'personajeId', 'actor', 'telefono', 'mail', 'agente', 'telefonoAgente', 'mailAgente',
]

// Line attributes that belong to the production, left out of "Sólo el guion".
const PRODUCCION_LINEA = new Set([
  'elementosDesglose', 'locacionCatalogoId', 'personalAdicionalCatalogoId', 'seguridadCatalogoId',
  'fechaRodaje', 'ordenCalendario', 'grupoEscenas', 'archivadoCalendario', 'fijadoCalendario',
  'unidad', 'tiempoRodaje',
])

// Settings with an attribute of their own on "Configuracion": flags and texts.
const BANDERAS = {
  mostrar_numero_escena: 'mostrarNumeroEscena',
  mostrar_numero_pagina: 'mostrarNumeroPagina',
  marca_agua_activa: 'marcaAguaActiva',
  continuacion_mas_activa: 'continuacionMasActiva',
  continuacion_contd_activa: 'continuacionContdActiva',
}
const TEXTOS = {
  posicion_numero_escena: 'posicionNumeroEscena',
  modo_numeracion_escena: 'modoNumeracionEscena',
  marca_agua_texto: 'marcaAguaTexto',
  continuacion_mas_texto: 'continuacionMasTexto',
  continuacion_contd_texto: 'continuacionContdTexto',
  day_out_of_days_orientacion_pdf: 'dayOutOfDaysOrientacionPdf',
}
const JSONS = {
  colores_tipo_escena: 'coloresTipoEscena',
  colores_desglose: 'coloresDesglose',
  day_out_of_days_abreviaturas: 'dayOutOfDaysAbreviaturas',
  grupos_escenas: 'gruposEscenas',
  personajes: 'personajes',
}
const PORTADA = {
  portada_alineacion: 'alineacion',
  portada_nota: 'nota',
  portada_contacto: 'contacto',
}
const FECHAS_CALENDARIO = {
  calendario_fecha_inicio_prep: 'fechaInicioPrep',
  calendario_fecha_inicio_prod: 'fechaInicioProd',
  calendario_fecha_fin_post: 'fechaFinPost',
  calendario_fecha_fin_rodaje: 'fechaFinRodaje',
}
const NUMEROS_CALENDARIO = {
  calendario_jornada_horas: 'jornadaHoras',
  calendario_comida_minutos: 'comidaMinutos',
  calendario_meta_octavos: 'metaOctavos',
}
const TIPOS_DIA = new Set(['feriado', 'viaje', 'libre'])

const esTexto = (v) => typeof v === 'string'
const textoNoVacio = (v) => typeof v === 'string' && v !== ''
const esEntero = (v) => Number.isInteger(v)
const bandera = (v) => (v ? '1' : '0')
const compacto = (v) => JSON.stringify(v)
// Flags as "1", the rest left out: a false flag reads back as absent.
const siVerdadero = (v) => (v === true ? '1' : null)

// Scene headings by id, for the ordinals of duplicates and arcs.
function ordinalesDeEscenas(elementos) {
  const ordinales = new Map()
  for (const e of elementos) if (e.tipo === 'scene_heading') ordinales.set(e.id, ordinales.size + 1)
  return ordinales
}

function esProduccion(clave) {
  return (
    clave.startsWith('calendario_') ||
    clave.startsWith('day_out_of_days_') ||
    clave === 'grupos_escenas' ||
    clave === 'unidades'
  )
}

// ---- settings

// Writes each setting where the reader looks for it; what no attribute or section can carry goes
// to Configuracion @datos, which the reader takes last and never over a value it already has.
function escribirAjustes(config, ordinales) {
  const atributos = []
  const portada = []
  let textoPortada = null
  const datos = {}
  let estructura = null
  let extras = null
  const calendario = {}
  const encabezados = {}

  for (const [clave, valor] of Object.entries(config)) {
    if (valor === undefined) continue
    if (BANDERAS[clave]) {
      if (typeof valor === 'boolean') atributos.push([BANDERAS[clave], bandera(valor)])
      else if (esTexto(valor)) atributos.push([BANDERAS[clave], valor])
      else datos[clave] = valor
    } else if (TEXTOS[clave]) {
      if (esTexto(valor)) atributos.push([TEXTOS[clave], valor])
      else datos[clave] = valor
    } else if (JSONS[clave]) {
      atributos.push([JSONS[clave], compacto(valor)])
    } else if (PORTADA[clave]) {
      if (esTexto(valor)) portada.push([PORTADA[clave], valor])
      else datos[clave] = valor
    } else if (clave === 'portada_html') {
      if (esTexto(valor)) textoPortada = valor
      else datos[clave] = valor
    } else if (clave === 'ortografia_idiomas') {
      const idiomas = Array.isArray(valor) ? valor.filter(textoNoVacio) : []
      if (idiomas.length > 0 && idiomas.length === valor.length) {
        atributos.push(['ortografiaIdiomas', idiomas.join(', ')])
      } else datos[clave] = valor
    } else if (clave === 'encabezado' || clave === 'pie') {
      encabezados[clave] = valor
    } else if (clave === 'encabezado_sin_primera_pagina') {
      if (typeof valor === 'boolean') encabezados.sinPrimeraPagina = valor
      else datos[clave] = valor
    } else if (clave === 'estructura_narrativa') {
      if (textoNoVacio(valor) && valor !== 'personalizada') estructura = valor
      else datos[clave] = valor
    } else if (clave === 'day_out_of_days_extras') {
      extras = valor
    } else if (esClaveCalendario(clave)) {
      calendario[clave] = valor
    } else {
      datos[clave] = valor
    }
  }
  if (Object.keys(encabezados).length > 0) atributos.push(['encabezadosPagina', compacto(encabezados)])
  const deCalendario = Object.keys(config).some((c) => c.startsWith('calendario_'))
  const calendarioEscrito = deCalendario ? escribirCalendario(calendario, ordinales, datos) : ''
  if (Object.keys(datos).length > 0) atributos.push(['datos', compacto(datos)])

  let xml = atributos.length > 0 ? etiqueta('Configuracion', atributos) : ''
  if (portada.length > 0 || textoPortada !== null) {
    xml += etiqueta('Portada', portada, textoPortada === null ? null : escaparTextoXml(textoPortada))
  }
  if (estructura !== null) xml += etiqueta('EstructuraNarrativa', [['clave', estructura]])
  xml += calendarioEscrito
  if (extras !== null) xml += etiqueta('DayOutOfDaysExtras', [['datos', compacto(extras)]])
  return xml
}

function esClaveCalendario(clave) {
  return (
    FECHAS_CALENDARIO[clave] !== undefined ||
    NUMEROS_CALENDARIO[clave] !== undefined ||
    clave === 'calendario_dias_libres_semana' ||
    clave === 'calendario_dias_especiales' ||
    clave === 'calendario_banners' ||
    clave === 'calendario_duplicados'
  )
}

// ---- calendar

function escribirCalendario(calendario, ordinales, datos) {
  const atributos = []
  for (const [clave, atributo] of Object.entries(FECHAS_CALENDARIO)) {
    const valor = calendario[clave]
    if (valor === undefined) continue
    if (textoNoVacio(valor)) atributos.push([atributo, valor])
    else datos[clave] = valor
  }
  for (const [clave, atributo] of Object.entries(NUMEROS_CALENDARIO)) {
    const valor = calendario[clave]
    if (valor === undefined) continue
    if (typeof valor === 'number' && Number.isFinite(valor)) atributos.push([atributo, String(valor)])
    else datos[clave] = valor
  }
  // The calendar reads a missing value as Sunday free, and the reader always stores the key once
  // the section exists.
  const libres = calendario.calendario_dias_libres_semana
  const dias = Array.isArray(libres) ? libres.filter((d) => esEntero(d) && d >= 0 && d <= 6) : [0]
  atributos.push(['diasLibresSemana', dias.join(',')])

  let hijos = ''
  const especiales = calendario.calendario_dias_especiales
  if (esObjeto(especiales)) {
    const dias = Object.entries(especiales)
      .filter(([, tipo]) => TIPOS_DIA.has(tipo))
      .map(([fecha, tipo]) => etiqueta('Dia', [['fecha', fecha], ['tipo', tipo]]))
    if (dias.length > 0) hijos += etiqueta('DiasEspeciales', [], dias.join(''))
  }
  const banners = calendario.calendario_banners
  if (Array.isArray(banners)) {
    const escritos = banners.filter(esObjeto).map(banner)
    if (escritos.length > 0) hijos += etiqueta('Banners', [], escritos.join(''))
  }
  const duplicados = calendario.calendario_duplicados
  if (Array.isArray(duplicados)) {
    const escritos = duplicados.filter(esObjeto).map((d) => duplicado(d, ordinales))
    if (escritos.length > 0) hijos += etiqueta('Duplicados', [], escritos.join(''))
  }
  return etiqueta('Calendario', atributos, hijos)
}

function restoDe(registro, propias) {
  const resto = {}
  for (const [clave, valor] of Object.entries(registro)) if (!propias.has(clave)) resto[clave] = valor
  return Object.keys(resto).length > 0 ? compacto(resto) : null
}

const CLAVES_BANNER = new Set([
  'id', 'texto', 'tiempoEstimado', 'color', 'fecha', 'orden', 'comida', 'diaRodaje',
])

function banner(b) {
  return etiqueta('Banner', [
    ['id', esTexto(b.id) ? b.id : null],
    ['texto', esTexto(b.texto) ? b.texto : null],
    ['tiempoEstimado', esTexto(b.tiempoEstimado) ? b.tiempoEstimado : null],
    ['color', esTexto(b.color) ? b.color : null],
    ['fecha', esTexto(b.fecha) ? b.fecha : null],
    ['orden', esEntero(b.orden) ? String(b.orden) : null],
    ['comida', siVerdadero(b.comida)],
    ['diaRodaje', siVerdadero(b.diaRodaje)],
    ['datos', restoDe(b, CLAVES_BANNER)],
  ])
}

const CLAVES_DUPLICADO = new Set(['id', 'escenaId', 'sufijo', 'fecha', 'orden'])

function duplicado(d, ordinales) {
  const ordinal = esTexto(d.escenaId) ? ordinales.get(d.escenaId) : undefined
  return etiqueta('Duplicado', [
    ['id', esTexto(d.id) ? d.id : null],
    ['escenaId', ordinal === undefined ? null : String(ordinal)],
    ['sufijo', esTexto(d.sufijo) ? d.sufijo : null],
    ['fecha', esTexto(d.fecha) ? d.fecha : null],
    ['orden', esEntero(d.orden) ? String(d.orden) : null],
    ['datos', restoDe(d, CLAVES_DUPLICADO)],
  ])
}

// ---- catalogue

function item(registro, ordinales) {
  const atributos = [
    ['id', registro.id],
    ['categoria', esTexto(registro.categoria) ? registro.categoria : null],
    ['nombre', esTexto(registro.nombre) ? registro.nombre : null],
  ]
  for (const clave of CONTACTOS_CATALOGO) {
    if (textoNoVacio(registro[clave])) atributos.push([clave, registro[clave]])
  }
  const datos = {}
  for (const [clave, valor] of Object.entries(registro)) {
    if (clave === 'id' || clave === 'categoria' || clave === 'nombre') continue
    if (CONTACTOS_CATALOGO.includes(clave) && textoNoVacio(valor)) continue
    if (clave.startsWith('arco_') && esObjeto(valor)) {
      const escena = esTexto(valor.escena) ? ordinales.get(valor.escena) ?? 0 : 0
      datos[clave] = { ...valor, escena }
    } else {
      datos[clave] = valor
    }
  }
  if (Object.keys(datos).length > 0) atributos.push(['datos', compacto(datos)])
  return etiqueta('Item', atributos)
}

// ---- lines

function numeroEscena(valor) {
  if (esTexto(valor)) return valor
  if (typeof valor === 'number' && Number.isFinite(valor)) return String(valor)
  return null
}

function linea(e, completo) {
  const de = (clave) => (completo || !PRODUCCION_LINEA.has(clave) ? e[clave] : undefined)
  const textoSi = (clave) => (textoNoVacio(de(clave)) ? de(clave) : null)
  const dual = e.grupoDialogoDual !== undefined && e.ladoDialogoDual !== undefined
  const atributos = [
    ['tipo', esTexto(e.tipo) ? e.tipo : 'action'],
    ['numeroEscena', numeroEscena(e.numero_escena)],
    ['omitida', siVerdadero(e.omitida)],
    ['saltoPaginaForzado', siVerdadero(e.saltoPaginaForzado)],
    ['grupoDialogoDual', dual ? String(e.grupoDialogoDual) : null],
    ['ladoDialogoDual', dual ? String(e.ladoDialogoDual) : null],
    ['resumen', textoSi('resumen')],
    ['locacionCatalogoId', textoSi('locacionCatalogoId')],
    ['personalAdicionalCatalogoId', textoSi('personalAdicionalCatalogoId')],
    ['seguridadCatalogoId', textoSi('seguridadCatalogoId')],
    ['fechaRodaje', textoSi('fechaRodaje')],
    ['grupoEscenas', e.tipo === 'scene_heading' ? textoSi('grupoEscenas') : null],
    ['ordenCalendario', esEntero(de('ordenCalendario')) ? String(e.ordenCalendario) : null],
  ]
  const datos = {}
  for (const [clave, valor] of Object.entries(e)) {
    if (CLAVES_ELEMENTO.has(clave) || valor === null) continue
    if (!completo && PRODUCCION_LINEA.has(clave)) continue
    datos[clave] = valor
  }
  if (Object.keys(datos).length > 0) atributos.push(['datos', compacto(datos)])

  let hijos = etiqueta('Texto', [], escaparTextoXml(esTexto(e.texto) ? e.texto : ''))
  if (textoNoVacio(e.html)) hijos += etiqueta('Html', [], escaparTextoXml(e.html))
  const alternativas = {}
  if (e.alternativas !== undefined) alternativas.alternativas = e.alternativas
  if (e.alternativasDialogo !== undefined) alternativas.alternativasDialogo = e.alternativasDialogo
  if (Object.keys(alternativas).length > 0) {
    hijos += etiqueta('Alternativas', [], escaparTextoXml(compacto(alternativas)))
  }
  const marcas = de('elementosDesglose')
  if (Array.isArray(marcas) && marcas.some(esObjeto)) {
    hijos += etiqueta('ElementosDesglose', [], marcas.filter(esObjeto).map(marca).join(''))
  }
  if (Array.isArray(e.notas) && e.notas.some(esObjeto)) {
    hijos += etiqueta('Notas', [], e.notas.filter(esObjeto).map(nota).join(''))
  }
  return `<Elemento${atributosXml(atributos)}>${hijos}</Elemento>`
}

function marca(m) {
  const textos = Array.isArray(m.textos) ? m.textos.filter(esTexto) : []
  return etiqueta(
    'Item',
    [
      ['id', esTexto(m.id) ? m.id : null],
      ['catalogoId', esTexto(m.catalogoId) ? m.catalogoId : null],
      ['categoria', esTexto(m.categoria) ? m.categoria : null],
      ['texto', esTexto(m.texto) ? m.texto : null],
    ],
    textos.map((t) => `<Texto>${escaparTextoXml(t)}</Texto>`).join(''),
  )
}

const entero = (v) => (esEntero(v) ? String(v) : null)
const texto = (v) => (esTexto(v) ? v : null)

function autoria(r) {
  return [
    ['autorId', entero(r.autorId)],
    ['autorNombre', textoNoVacio(r.autorNombre) ? r.autorNombre : null],
    ['fecha', textoNoVacio(r.fecha) ? r.fecha : null],
  ]
}

function nota(n) {
  const atributos = [['id', texto(n.id)], ['texto', texto(n.texto)], ['contenido', texto(n.contenido)]]
  atributos.push(...autoria(n))
  const cv = esObjeto(n.corvalis) ? n.corvalis : null
  if (cv) {
    atributos.push(
      ['cvDiagnostico', entero(cv.diagnosticoId)],
      ['cvHallazgo', texto(cv.hallazgoId)],
      ['cvTipo', texto(cv.tipo)],
      ['cvSeveridad', texto(cv.severidad)],
      ['cvEstado', texto(cv.estado)],
      ['cvTemporada', entero(cv.temporadaId)],
    )
  }
  const resuelta = esObjeto(n.resuelta) ? n.resuelta : null
  if (resuelta) {
    atributos.push(
      ['resueltaEn', texto(resuelta.fecha)],
      ['resueltaPorNombre', texto(resuelta.porNombre)],
      ['resueltaPorId', entero(resuelta.porId)],
    )
  }
  const respuestas = Array.isArray(n.respuestas) ? n.respuestas.filter(esObjeto) : []
  const hijos = respuestas
    .map((r) =>
      etiqueta('Respuesta', [['id', texto(r.id)], ['contenido', texto(r.contenido)], ...autoria(r)]),
    )
    .join('')
  return etiqueta('Nota', atributos, hijos)
}

// ---- the file

function metadatos(datos) {
  const atributos = [
    ['titulo', texto(datos.titulo)],
    ['autor', texto(datos.autor)],
    ['numeroTratamiento', texto(datos.numero_tratamiento)],
    ['duracionObjetivo', entero(datos.duracion_minutos)],
    ['formato', textoNoVacio(datos.formato) ? datos.formato : null],
    ['tipoProyecto', textoNoVacio(datos.tipo_proyecto) ? datos.tipo_proyecto : null],
  ]
  return atributos.some(([, v]) => v !== null) ? etiqueta('Metadatos', atributos) : ''
}

export function exportarGuion(elementos, catalogo, datos, completo) {
  const ordinales = ordinalesDeEscenas(elementos)
  let config = esObjeto(datos.config) ? datos.config : {}
  if (!completo) {
    config = Object.fromEntries(Object.entries(config).filter(([clave]) => !esProduccion(clave)))
  }
  let cuerpo = metadatos(datos) + escribirAjustes(config, ordinales)
  if (completo && catalogo.length > 0) {
    cuerpo += etiqueta('CatalogoDesglose', [], catalogo.map((i) => item(i, ordinales)).join(''))
  }
  if (elementos.length > 0) {
    cuerpo += etiqueta('Contenido', [], elementos.map((e) => linea(e, completo)).join(''))
  }
  return `${DECLARACION_XML}<Guion version="1" plataforma="">${cuerpo}</Guion>`
}
