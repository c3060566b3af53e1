// A stand-in for colaboracion.js that records every call: its name and each argument with its
// JavaScript type. Answers are JavaScript expressions set with `fijar`; without one a function
// answers "".
var Nucleo = (function () {
  var llamadas = []
  var respuestas = {}
  var nucleo = {
    fijar: function (nombre, expresion) {
      respuestas[nombre] = expresion
      return ''
    },
    llamadas: function () {
      var texto = JSON.stringify(llamadas)
      llamadas = []
      return texto
    },
    evaluar: function (codigo) {
      return (0, eval)(codigo)
    },
    eco: function (texto) {
      return texto
    },
    lanzar: function (mensaje) {
      throw new Error(mensaje)
    },
  }
  var nombres = [
    'semillaBase64', 'semillaDeRespuesta', 'abrir', 'abrirSemilla',
    'contenidoDesdeEstado', 'contenido', 'editar',
    'editarCambios', 'editarTramo', 'contenidoCambios', 'aplicarCambios',
    'deshacer', 'rehacer', 'olvidarHistorial', 'reemplazar', 'editarDesglose', 'editarReparto',
    'aplicar', 'movidosLeidos',
    'propiasPendientes', 'estado', 'cerrar', 'cuerpoGuardar', 'exportar', 'revision', 'tramos', 'html', 'textosPortada',
    'importarPdf', 'resultadoImportarPdf', 'escrituraAdoptar', 'escrituraConfirmar', 'idNuevo',
    'estadisticas', 'estadisticasPdf', 'personajes', 'configuracionPersonajes',
    'compararPersonajes', 'personajesPdf', 'accionCorvalis', 'reemplazarConVersion',
    'notasDiagnostico', 'notasTemporada', 'notasPorRevisar', 'aparicionesPersonaje', 'lectura',
    'vocesLectura', 'diferenciaCaracteres',
  ]
  nombres.forEach(function (nombre) {
    nucleo[nombre] = function () {
      var argumentos = Array.prototype.slice.call(arguments).map(function (a) {
        return { tipo: a === null ? 'null' : typeof a, valor: a }
      })
      llamadas.push({ nombre: nombre, argumentos: argumentos })
      return nombre in respuestas ? (0, eval)(respuestas[nombre]) : ''
    }
  })
  return nucleo
})()
