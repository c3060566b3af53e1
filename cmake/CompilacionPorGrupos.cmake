# A unity build: the sources of one folder are compiled a few at a time as one file, so the Qt
# and project headers that make most of each compile are parsed once per group instead of once
# per file. A group never mixes folders, so a file's own helpers (its anonymous namespace, its
# statics) need names apart only from those of the other files of its folder.
#
#   dravelin_compilar_por_grupos(objetivo POR_GRUPO n FUENTES ... APARTE ...)
#
# The sources in APARTE, the headers and the generated sources are compiled as usual.
function(dravelin_compilar_por_grupos objetivo)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "POR_GRUPO" "FUENTES;APARTE")
    set_target_properties(${objetivo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    foreach(fuente IN LISTS arg_FUENTES)
        if(NOT fuente MATCHES "\\.cpp$" OR fuente IN_LIST arg_APARTE)
            continue()
        endif()
        get_filename_component(carpeta "${fuente}" DIRECTORY)
        file(RELATIVE_PATH carpeta "${CMAKE_CURRENT_SOURCE_DIR}" "${carpeta}")
        string(MAKE_C_IDENTIFIER "${carpeta}" carpeta)
        if(NOT DEFINED en_carpeta_${carpeta})
            set(en_carpeta_${carpeta} 0)
        endif()
        math(EXPR tanda "${en_carpeta_${carpeta}} / ${arg_POR_GRUPO}")
        set_source_files_properties("${fuente}" PROPERTIES UNITY_GROUP "${carpeta}_${tanda}")
        math(EXPR en_carpeta_${carpeta} "${en_carpeta_${carpeta}} + 1")
    endforeach()
endfunction()
