// The print bridge: in the page's own world of the main frame, from the document's creation.
// The page's print, and the print of a PDF shown in a frame of the same origin, become messages
// to the application's "imprimir" handler; a frame of another origin cannot be reached and is
// left as it is.
(function () {
  var manejador = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.imprimir;
  if (!manejador)
    return;
  function enviar(mensaje) {
    manejador.postMessage(mensaje);
  }
  window.print = function () {
    enviar({ tipo: 'pagina' });
  };
  function aBase64(bytes) {
    var partes = [];
    for (var i = 0; i < bytes.length; i += 0x8000)
      partes.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000)));
    return btoa(partes.join(''));
  }
  document.addEventListener('load', function (evento) {
    var marco = evento.target;
    if (!(marco instanceof HTMLIFrameElement))
      return;
    try {
      var ventana = marco.contentWindow;
      ventana.print = function () {
        return fetch(marco.src)
          .then(function (respuesta) { return respuesta.blob(); })
          .then(function (blob) {
            if (blob.type.indexOf('pdf') < 0) {
              enviar({ tipo: 'pagina' });
              return;
            }
            return blob.arrayBuffer().then(function (datos) {
              enviar({ tipo: 'pdf', datos: aBase64(new Uint8Array(datos)) });
            });
          });
      };
    } catch (e) {
      // Another origin: its print stays its own.
    }
  }, true);
})();
