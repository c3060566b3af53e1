# The system symbols of the bars: simbolos.txt names each symbol and the @tabler/icons SVG that
# draws it. Only those SVGs are copied into the build folder, under the symbol's own name, and
# embedded as the Qt resources ":/iconos/<símbolo>.svg" that `Iconos::icono` reads.
set(DRAVELIN_ICONOS_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "")

function(dravelin_incrustar_iconos destino)
    set(tabla "${DRAVELIN_ICONOS_DIR}/simbolos.txt")
    set(origen "${DRAVELIN_ICONOS_DIR}/node_modules/@tabler/icons/icons")
    set(salida_dir "${CMAKE_CURRENT_BINARY_DIR}/iconos")
    if(NOT IS_DIRECTORY "${origen}")
        message(FATAL_ERROR "No se encontró @tabler/icons: ejecuta `npm ci` en ${DRAVELIN_ICONOS_DIR} "
                            "(scripts/preparar.sh lo hace).")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tabla}")

    file(STRINGS "${tabla}" lineas ENCODING UTF-8)
    set(archivos "")
    set(vistos "")
    foreach(linea IN LISTS lineas)
        if(linea MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT linea MATCHES "^([a-z0-9.]+)[ \t]+((outline|filled)/[a-z0-9-]+)[ \t]*$")
            message(FATAL_ERROR "Línea no válida en ${tabla}: «${linea}»")
        endif()
        set(simbolo "${CMAKE_MATCH_1}")
        set(svg "${origen}/${CMAKE_MATCH_2}.svg")
        if(simbolo IN_LIST vistos)
            message(FATAL_ERROR "El símbolo «${simbolo}» aparece dos veces en ${tabla}")
        endif()
        if(NOT EXISTS "${svg}")
            message(FATAL_ERROR "@tabler/icons no tiene ${CMAKE_MATCH_2}.svg (símbolo «${simbolo}»)")
        endif()
        list(APPEND vistos "${simbolo}")
        configure_file("${svg}" "${salida_dir}/${simbolo}.svg" COPYONLY)
        list(APPEND archivos "${salida_dir}/${simbolo}.svg")
    endforeach()

    qt_add_resources(${destino} "iconos"
        PREFIX "/iconos"
        BASE "${salida_dir}"
        FILES ${archivos})
endfunction()
