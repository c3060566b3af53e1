/*
 * Holds the editor's menu entries as static tables and translates their titles on demand. Small
 * builder functions turn a source text, an action name and an optional shortcut into an entry,
 * nested calls make submenus, and three functions give out the finished tables. The tables keep
 * the Spanish source, so whoever shows a title passes it through `traducir` first. An entry is
 * tied to its behaviour by the action name alone, which therefore has to equal the name the action
 * is registered under.
 */
#include "MenusEditor.h"

#include <QCoreApplication>

namespace MenusEditor {

namespace {

using Tipo = ElementoMenuEditor::Tipo;

// Titles are marked for translation where they are written and translated where they are shown.
QString titulo(const char *fuente)
{
    // The sources hold accents and "…", so they are read as UTF-8. `traducir` encodes them to
    // UTF-8 again and must get the same bytes back: read as Latin-1, the "á" of "Diálogo dual"
    // would become two characters and the lookup would miss.
    return QString::fromUtf8(fuente);
}

// An entry that shows the action registered as `nombre`: the window's, or the application's.
ElementoMenuEditor registrada(const QString &titulo, const char *nombre,
                              std::optional<QString> atajo = std::nullopt)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    // Action names are plain ASCII, which Latin-1 reads without loss; "anadirElemento" is spelled
    // without its ñ for that reason to hold.
    elemento.tipo = Tipo::registrada(QString::fromLatin1(nombre));
    // With no third argument this stays `nullopt`, meaning the table gives the entry no shortcut.
    // That is a different state from an empty string.
    elemento.atajo = std::move(atajo);
    return elemento;
}

// The children come by value and are moved into the type, so the list is not copied again here.
// They can be entries of any kind: "Exportar" has a separator among its actions. The submenu's own
// entry gets neither an action name nor a shortcut.
ElementoMenuEditor submenu(const QString &titulo, std::vector<ElementoMenuEditor> elementos)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    elemento.tipo = Tipo::submenu(std::move(elementos));
    return elemento;
}

ElementoMenuEditor separador()
{
    // An entry with nothing set stands for a separator. This depends on the default type of
    // `ElementoMenuEditor`: another default there would change every dividing line in these
    // tables.
    return ElementoMenuEditor();
}

} // namespace

// Entries for the File menu, with "Importar" and "Exportar" as submenus. The "exportar." prefix of
// the names matters outside this table: `MotivosMenu::noDisponible` recognises export formats by
// it. So "exportar.docx" gets the reason about formats, while "notasPdf" and "reportes", in the
// same submenu, get the general one.
const std::vector<ElementoMenuEditor> &archivo()
{
    // Being local to the function, the table is built when first asked for, so globals in other
    // files cannot reach it before it exists, and C++ makes concurrent first calls wait for a
    // single construction. `QT_TRANSLATE_NOOP` has to wrap the literal itself, because lupdate
    // collects the texts by reading the source.
    static const std::vector<ElementoMenuEditor> tabla {
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Abrir (.guion)")), "archivo.guion"),
        submenu(
            titulo(QT_TRANSLATE_NOOP("MenusEditor", "Importar")),
            {
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .fdx")), "archivo.fdx"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .fountain")),
                           "archivo.fountain"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Archivo .pdf")), "archivo.pdf"),
            }),
        submenu(
            titulo(QT_TRANSLATE_NOOP("MenusEditor", "Exportar")),
            {
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .GUION")),
                           "exportar.guion"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como PDF")), "exportar.pdf"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "PDF subrayado")),
                           "exportar.pdf-subrayado"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .FDX")), "exportar.fdx"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .fountain")),
                           "exportar.fountain"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Como .docx")), "exportar.docx"),
                separador(),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Notas…")), "notasPdf"),
                registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Reportes y Strips…")),
                           "reportes"),
            }),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Imprimir")), "imprimir",
                   QStringLiteral("cmd+p")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Renombrar…")), "archivo.renombrar"),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Duplicar guion")), "archivo.duplicar"),
        separador(),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Enviar guion a la papelera")),
                   "archivo.papelera"),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Quitar de Compartidos conmigo")),
                   "archivo.compartidos"),
    };
    return tabla;
}

// Entries for the Edit menu in three groups split by separators: undo and redo, clipboard and
// selection, search. Every action here carries a shortcut, written as modifiers and then the key,
// joined by "+", such as "cmd+shift+z".
const std::vector<ElementoMenuEditor> &edicion()
{
    static const std::vector<ElementoMenuEditor> tabla {
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Deshacer")), "deshacer",
                   QStringLiteral("cmd+z")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Rehacer")), "rehacer",
                   QStringLiteral("cmd+shift+z")),
        separador(),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Cortar")), "cortar",
                   QStringLiteral("cmd+x")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Copiar")), "copiar",
                   QStringLiteral("cmd+c")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Pegar")), "pegar",
                   QStringLiteral("cmd+v")),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Seleccionar todo")), "seleccionarTodo",
                   QStringLiteral("cmd+a")),
        separador(),
        registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Buscar y reemplazar...")), "buscar",
                   QStringLiteral("cmd+f")),
    };
    return tabla;
}

// A menu is known by its position here. `MenusDelEditorNativo` makes one `MenuDelEditor` per row,
// in this order, and passes the row number as the index, so 2 is "Formato y Herramientas". Adding
// a row adds a menu to the bar, and moving one changes the index that its menu reports.
const std::vector<Menu> &menus()
{
    // Each row is a title followed by a braced list of entries, in the order of the fields of
    // `Menu`. Names such as "sprint", "compartir" or "locaciones" are also keys in
    // `MotivosMenu::sinServicio`; renaming one only here would make that function fall back to its
    // general reason.
    static const std::vector<Menu> tabla {
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Insertar")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Salto de página")),
                        "saltoDePagina", QStringLiteral("cmd+enter")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Diálogo dual")), "dialogoDual"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Insertar marcador de escena")),
                        "marcador"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Añadir nota")), "nota",
                        QStringLiteral("cmd+shift+n")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Añadir elemento…")),
                        "anadirElemento", QStringLiteral("cmd+shift+a")),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Documento")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Editar portada")), "portada"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Marca de agua...")), "marcaAgua"),
             registrada(
                 titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar barra de minutos estimados")),
                 "barraMinutos"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar notas")), "notasVisibles"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo noche")), "modoNoche"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo enfoque")), "modoEnfoque"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Encabezados y pies de página")),
                        "encabezados"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Atajos de teclado")), "atajos"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Configuración...")),
                        "configuracion"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Formato y Herramientas")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Mostrar la barra de formato")),
                        "barraFormato"),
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
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Leer en voz alta…")),
                        "leerEnVozAlta", QStringLiteral("cmd+shift+l")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Sprint de escritura…")), "sprint",
                        QStringLiteral("ctrl+alt+s")),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Sides…")), "sides"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Proyecto")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Compartir…")), "compartir"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Editar número de escena")),
                        "numeroEscena"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Omitir escena")), "omitirEscena"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Notas")), "panelNotas"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Escenas agrupadas")),
                        "escenasAgrupadas"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Modo revisión")),
                        "alternarRevision"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Ver revisiones anteriores")),
                        "revisionesAnteriores"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Detalles del proyecto…")),
                        "detallesProyecto"),
         }},
        {titulo(QT_TRANSLATE_NOOP("MenusEditor", "Nexvia")),
         {
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Corvalis")), "corvalis"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Desglosar automáticamente")),
                        "desglosarIa"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Revisar desglose")),
                        "revisarDesgloseIa"),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Agendar strips en el calendario")),
                        "agendarStrips"),
             separador(),
             registrada(titulo(QT_TRANSLATE_NOOP("MenusEditor", "Traducir guion")), "traducir"),
         }},
    };
    // Handed out by reference to a static, so callers can ask for the table on each turn of a
    // loop, or keep a reference to one row, without copying the entries.
    return tabla;
}

// The lookup compares the whole source text, so even punctuation counts: "Configuración..." ends
// in three dots and "Calendario…" in a single character. Swapping one for the other in a table
// loses the translation until the translation files follow. A title with no translation comes back
// as it is, in Spanish.
QString traducir(const QString &titulo)
{
    // The context has to be the one named in every `QT_TRANSLATE_NOOP` above. The temporary byte
    // array lives until the call returns, which keeps its pointer valid.
    return QCoreApplication::translate("MenusEditor", titulo.toUtf8().constData());
}

} // namespace MenusEditor
