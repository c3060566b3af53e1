# The location maps: Leaflet (from the npm package beside this file) and our page that drives it,
# embedded as the Qt resources ":/mapas/...". Only the tiles come from the network.
set(DRAVELIN_MAPAS_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")

function(dravelin_incrustar_mapas destino)
    set(leaflet "${DRAVELIN_MAPAS_DIR}/node_modules/leaflet/dist")
    set(salida_dir "${CMAKE_CURRENT_BINARY_DIR}/mapas")
    if(NOT EXISTS "${leaflet}/leaflet.js")
        message(FATAL_ERROR "No se encontró leaflet: ejecuta `npm ci` en ${DRAVELIN_MAPAS_DIR} "
                            "(scripts/preparar.sh lo hace).")
    endif()
    set(archivos "")
    foreach(archivo IN ITEMS leaflet.js leaflet.css images/marker-icon.png
                             images/marker-icon-2x.png images/marker-shadow.png images/layers.png
                             images/layers-2x.png)
        configure_file("${leaflet}/${archivo}" "${salida_dir}/${archivo}" COPYONLY)
        list(APPEND archivos "${salida_dir}/${archivo}")
    endforeach()
    foreach(archivo IN ITEMS mapa.html mapa.js)
        configure_file("${DRAVELIN_MAPAS_DIR}/${archivo}" "${salida_dir}/${archivo}" COPYONLY)
        list(APPEND archivos "${salida_dir}/${archivo}")
    endforeach()

    qt_add_resources(${destino} "mapas"
        PREFIX "/mapas"
        BASE "${salida_dir}"
        FILES ${archivos})
endfunction()
