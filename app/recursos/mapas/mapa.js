'use strict';
// The map page: a Leaflet map driven by the application through the web channel object "mapa".
// The application sends the markers and the camera; the page reports clicks and camera changes.

(function () {
  const mapa = L.map('mapa', { worldCopyJump: true, zoomSnap: 1 }).setView([20, 0], 2);
  let capa = L.layerGroup().addTo(mapa);
  let marcadores = [];
  let puente = null;

  // A pin in the marker's colour; the hospital mark carries a white cross.
  function icono(color, simbolo) {
    const cruz = simbolo === 'cross.fill'
      ? '<path d="M12.5 7h3v4h4v3h-4v4h-3v-4h-4v-3h4z" fill="#fff"/>'
      : '<circle cx="14" cy="12.5" r="4.5" fill="#fff"/>';
    const svg =
      '<svg xmlns="http://www.w3.org/2000/svg" width="28" height="40" viewBox="0 0 28 40">' +
      `<path d="M14 0C6.3 0 0 6.2 0 13.9 0 24.3 14 40 14 40s14-15.7 14-26.1C28 6.2 21.7 0 14 0z" fill="${color}"/>` +
      cruz + '</svg>';
    return L.divIcon({ className: 'marcador', html: svg, iconSize: [28, 40], iconAnchor: [14, 40] });
  }

  function ponerMarcadores(lista) {
    capa.clearLayers();
    marcadores = lista;
    for (const m of lista) {
      L.marker([m.latitud, m.longitud], { title: m.titulo, icon: icono(m.color, m.simbolo) }).addTo(capa);
    }
  }

  function verRegion(sur, oeste, norte, este) {
    mapa.fitBounds([[sur, oeste], [norte, este]], { padding: [0, 0], animate: false });
  }

  function verAutomatico() {
    if (marcadores.length === 0) {
      mapa.setView([20, 0], 2, { animate: false });
      return;
    }
    const limites = L.latLngBounds(marcadores.map((m) => [m.latitud, m.longitud]));
    mapa.fitBounds(limites, { padding: [40, 40], maxZoom: 15, animate: false });
  }

  function informarCamara() {
    if (!puente) return;
    const c = mapa.getCenter();
    const l = mapa.getBounds();
    puente.camara(c.lat, c.lng, mapa.getZoom(), l.getSouth(), l.getWest(), l.getNorth(), l.getEast());
  }

  // For the application's tests: what the map holds now.
  window.estadoMapa = function () {
    const enMapa = [];
    capa.eachLayer((m) => enMapa.push({ latitud: m.getLatLng().lat, longitud: m.getLatLng().lng, titulo: m.options.title }));
    return JSON.stringify({ marcadores: enMapa, zoom: mapa.getZoom() });
  };

  new QWebChannel(qt.webChannelTransport, function (canal) {
    puente = canal.objects.mapa;
    const teselas = L.tileLayer(puente.teselas, { attribution: puente.atribucion, maxZoom: 19 });
    // Tiles that never arrive leave a grey square: once a round of tiles has settled with
    // failures and none loaded, the application says so; a later round that loads takes it back.
    let fallidas = 0;
    let cargadas = 0;
    let avisado = false;
    teselas.on('loading', () => { fallidas = 0; cargadas = 0; });
    teselas.on('tileerror', () => { fallidas += 1; });
    teselas.on('tileload', () => { cargadas += 1; });
    teselas.on('load', () => {
      const fallan = fallidas > 0 && cargadas === 0;
      if (fallan !== avisado) {
        avisado = fallan;
        puente.teselasFallan(fallan);
      }
    });
    teselas.addTo(mapa);
    puente.marcadoresCambiados.connect(ponerMarcadores);
    puente.regionPedida.connect(verRegion);
    puente.automaticoPedido.connect(verAutomatico);
    mapa.on('click', (e) => puente.clic(e.latlng.lat, e.latlng.lng));
    mapa.on('moveend', informarCamara);
    informarCamara();
    puente.listo();
  });
})();
