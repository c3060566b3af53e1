#include "MenusEditor.h"

#include <QCoreApplication>

namespace MenusEditor {

namespace {

using Caso = AccionNativa::Caso;
using Tipo = ElementoMenuEditor::Tipo;

// Titles are marked for translation where they are written and translated where they are shown.
QString titulo(const char *fuente)
{
    return QString::fromUtf8(fuente);
}

ElementoMenuEditor accion(const QString &titulo, const AccionNativa &accion,
                          std::optional<QString> atajo = std::nullopt)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    elemento.tipo = Tipo::accion(accion);
    elemento.atajo = std::move(atajo);
    return elemento;
}

// An entry that shows the window's action registered as `nombre`.
ElementoMenuEditor registrada(const QString &titulo, const char *nombre,
                              std::optional<QString> atajo = std::nullopt)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    elemento.tipo = Tipo::registrada(QString::fromLatin1(nombre));
    elemento.atajo = std::move(atajo);
    return elemento;
}

ElementoMenuEditor submenu(const QString &titulo, std::vector<ElementoMenuEditor> elementos)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    elemento.tipo = Tipo::submenu(std::move(elementos));
    return elemento;
}

ElementoMenuEditor separador()
{
    return ElementoMenuEditor();
}

} // namespace

const std::vector<ElementoMenuEditor> &archivo()
{
    static const std::vector<ElementoMenuEditor> tabla {
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Abrir (.guion)")),
               AccionNativa::archivo(QStringLiteral("guion"))),
        submenu(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Importar")),
                {
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .fdx")),
                           AccionNativa::archivo(QStringLiteral("fdx"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .fountain")),
                           AccionNativa::archivo(QStringLiteral("fountain"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .pdf")),
                           AccionNativa::archivo(QStringLiteral("pdf"))),
                }),
        submenu(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Exportar")),
                {
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .GUION")),
                           AccionNativa::exportar(QStringLiteral("guion"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como PDF")),
                           AccionNativa::exportar(QStringLiteral("pdf"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "PDF subrayado")),
                           AccionNativa::exportar(QStringLiteral("pdf-subrayado"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .FDX")),
                           AccionNativa::exportar(QStringLiteral("fdx"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .fountain")),
                           AccionNativa::exportar(QStringLiteral("fountain"))),
                    accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .docx")),
                           AccionNativa::exportar(QStringLiteral("docx"))),
                    separador(),
                    registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Notas…")), "notasPdf"),
                    registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Reportes y Strips…")),
                               "reportes"),
                }),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Imprimir")), Caso::imprimir,
               QStringLiteral("cmd+p")),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Renombrar…")),
               AccionNativa::archivo(QStringLiteral("renombrar"))),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Duplicar guion")),
               AccionNativa::archivo(QStringLiteral("duplicar"))),
        separador(),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Enviar guion a la papelera")),
               AccionNativa::archivo(QStringLiteral("papelera"))),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Quitar de Compartidos conmigo")),
               AccionNativa::archivo(QStringLiteral("compartidos"))),
    };
    return tabla;
}

const std::vector<ElementoMenuEditor> &edicion()
{
    static const std::vector<ElementoMenuEditor> tabla {
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Deshacer")), "deshacer",
                   QStringLiteral("cmd+z")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Rehacer")), "rehacer",
                   QStringLiteral("cmd+shift+z")),
        separador(),
        accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Buscar y reemplazar...")), Caso::buscar,
               QStringLiteral("cmd+f")),
    };
    return tabla;
}

const std::vector<Menu> &menus()
{
    static const std::vector<Menu> tabla {
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Insertar")),
         {
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Salto de página")),
                    Caso::saltoDePagina, QStringLiteral("cmd+enter")),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Diálogo dual")), Caso::dialogoDual),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Insertar marcador de escena")),
                    Caso::marcador),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Añadir nota")), Caso::nota,
                    QStringLiteral("cmd+shift+n")),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Añadir elemento…")),
                    Caso::anadirElemento, QStringLiteral("cmd+shift+a")),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Documento")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Editar portada")), "portada"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Marca de agua...")), "marcaAgua"),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar barra de minutos estimados")),
                    Caso::barraMinutos),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar notas")), Caso::notasVisibles),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo noche")), Caso::modoNoche),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo enfoque")), Caso::modoEnfoque),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Encabezados y pies de página")),
                        "encabezados"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Atajos de teclado")), "atajos"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Configuración...")),
                        "configuracion"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Formato y Herramientas")),
         {
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Mostrar la barra de formato")),
                    Caso::barraFormato),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Mostrar índice de escenas")),
                        "indiceEscenas", QStringLiteral("cmd+shift+i")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Estructuras narrativas…")),
                        "estructuras"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Personajes…")), "personajes",
                        QStringLiteral("cmd+shift+p")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Elementos…")), "elementos",
                        QStringLiteral("cmd+alt+e")),
             // Ctrl+Alt+L locks the screen on several desktops; the README says so.
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Locaciones…")), "locaciones",
                        QStringLiteral("cmd+alt+l")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Stripboard General…")),
                        "stripboard"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Calendario…")), "calendario",
                        QStringLiteral("cmd+shift+c")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Stripboard…")),
                        "stripboardCalendario", QStringLiteral("cmd+shift+s")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Day Out of Days…")),
                        "dayOutOfDays"),
             separador(),
             submenu(
                 titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ortografía")),
                 {
                     registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Revisar ortografía")),
                                "revisarOrtografia", QStringLiteral("cmd+shift+;")),
                     registrada(
                         titulo(QT_TRANSLATE_NOOP("MenusEditor", "Configuración de ortografía…")),
                         "configOrtografia"),
                     registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Diccionario personal…")),
                                "diccionarioPersonal"),
                 }),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Estadísticas…")), "estadisticas",
                        QStringLiteral("cmd+shift+e")),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Leer en voz alta…")),
                    Caso::leerEnVozAlta, QStringLiteral("cmd+shift+l")),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Sprint de escritura…")), Caso::sprint,
                    QStringLiteral("ctrl+alt+s")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Sides…")), "sides"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Proyecto")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Compartir…")), "compartir"),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Editar número de escena")),
                    Caso::numeroEscena),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Omitir escena")), Caso::omitirEscena),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Notas")), "panelNotas"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Escenas agrupadas")),
                        "escenasAgrupadas"),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo revisión")), Caso::modoRevision),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ver revisiones anteriores")),
                        "revisionesAnteriores"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Detalles del proyecto…")),
                        "detallesProyecto"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Nexvia")),
         {
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Corvalis")), Caso::corvalis),
             separador(),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Desglosar automáticamente")),
                    Caso::desglosarIa),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Revisar desglose")),
                    Caso::revisarDesgloseIa),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Agendar strips en el calendario")),
                    Caso::agendarStrips),
             separador(),
             accion(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Traducir guion")), Caso::traducir),
         }},
    };
    return tabla;
}

QString traducir(const QString &titulo)
{
    return QCoreApplication::translate("MenusEditor", titulo.toUtf8().constData());
}

} // namespace MenusEditor
