/*
 * Drives the editor controller through a live text view on real sessions, covering breakdown
 * elements, the passage and scene of a selection, and the consultant's menu items. A test opens a
 * script, wraps the session in Paginas, places the cursor in the view, and then calls the
 * controller or triggers an action of the view's menu. Results are read back from the controller's
 * request properties, the session's lines and breakdown version, the recorded alerts or the
 * controller's signals. Several tests go through a data table whose block numbers double as
 * indexes into the session's lines. The service and accounts behind the scripts live in one shared
 * environment that is reset between runs.
 */
#include "editor/ControlEditor.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using E = EntornoSesion;

namespace {

// Bundles what one test needs around an open session. The order of the members matters: they are
// built from top to bottom and destroyed from bottom to top, so the editor, which is given
// references to the session and the controller, goes away before both of them.
struct Paginas
{
    // First member, so it is in place before the session and the editor exist and outlives them;
    // tests read the alerts from it.
    EscritorioPrueba escritorio;
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    // The editor's initializer dereferences the member, not the parameter, which is already null
    // after the move. This works because sesion is declared before editor.
    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    { }

    VistaGuion &vista() const { return editor->vista(); }

    // Selects from offset desde to offset hasta inside one block; equal offsets give a bare caret.
    // Neither the block number nor the offsets are checked. With "INT. CASA - DIA" (15 characters)
    // as block 0, block 1 starts at 16, so (1, 4, 8) covers document positions 20 to 24, the word
    // "mesa" in "Una mesa roja.".
    void seleccionar(int bloque, int desde, int hasta) const
    {
        const int inicio = vista().documento()->findBlockByNumber(bloque).position();
        QTextCursor cursor(vista().documento());
        cursor.setPosition(inicio + desde);
        // KeepAnchor leaves the anchor at desde and moves only the caret to hasta; without it the
        // selection would collapse.
        cursor.setPosition(inicio + hasta, QTextCursor::KeepAnchor);
        // The cursor built above is a local object; the view's own selection changes only when it
        // is handed over here.
        vista().ponerCursor(cursor);
    }
};

// The items as read from the menu: titles, "-" for a separator, a submenu as "title>".
QStringList elementos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions()) {
        // Separators are tested first, so they are written as "-" whatever their text is.
        if (accion->isSeparator())
            lista.append(QStringLiteral("-"));
        else
            lista.append(accion->text() + (accion->menu() ? QStringLiteral(">") : QString()));
    }
    return lista;
}

// Returns the first action whose text matches exactly, or null if there is none. Callers that
// trigger the result directly rely on having compared the menu's titles beforehand.
QAction *titulada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.actions()) {
        if (accion->text() == titulo)
            return accion;
    }
    return nullptr;
}

// Two breakdown elements of the first scene, one of them a catalogue item.
bool ponerElementos(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    // Needs a scene heading as the first line. el1 has a category and a catalogue link while el2
    // has only its text, so the edit tests can cover both the catalogue's data and the defaults.
    renglones[0].resto.insert(QStringLiteral("elementosDesglose"),
                              QJsonArray {QJsonObject {{"id", "el1"},
                                                       {"categoria", "Props"},
                                                       {"catalogoId", "c1"},
                                                       {"texto", "mesa"}},
                                          QJsonObject {{"id", "el2"}, {"texto", "roja"}}});
    // The catalogue's name "Mesa roja" differs from el1's own text "mesa", which lets a test tell
    // which of the two an edit request took.
    catalogo.append(QJsonObject {{"id", "c1"}, {"categoria", "Props"}, {"nombre", "Mesa roja"}});
    return true;
}

// A missing key also yields an empty array, so a test that cares whether the key itself is gone
// has to ask resto directly.
QJsonArray elementosDe(const Renglon &encabezado)
{
    return encabezado.resto.value(QStringLiteral("elementosDesglose")).toArray();
}

// A local script of one scene.
QString escribirLocal(const QDir &carpeta)
{
    const QString ruta = carpeta.filePath(QStringLiteral("Local.guion"));
    QFile archivo(ruta);
    // An empty string tells the caller that the file could not be created.
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    // Same two texts as the cloud script of the menu test, so one selection in block 1 picks the
    // same word in both. The file is flushed and closed when archivo goes out of scope, before the
    // caller opens the session.
    archivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  "  <Contenido>\n"
                  "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto></Elemento>\n"
                  "    <Elemento tipo=\"action\"><Texto>Una mesa roja.</Texto></Elemento>\n"
                  "  </Contenido>\n</Guion>\n");
    // The prefix is part of the code given to the session's opening; the menu test then checks
    // that the session counts as local.
    return QStringLiteral("archivo:") + ruta;
}

} // namespace

// Adding the selection as a breakdown element, from the controller and from the text's menu,
// on a real session.
class tst_ControlEditorElementos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar returns an error text, so an empty result means success. A failure here makes Qt
        // Test skip the tests of this class.
        QVERIFY2(m_entorno.iniciar("tst_ControlEditorElementos").isEmpty(), "entorno");
    }
    // Qt Test runs this before each test function and also before each data row, so no row sees
    // the scripts or requests of the previous one.
    void init() { m_entorno.reiniciar(); }

    // An empty alerta marks a row in which the request must be filed with texto; otherwise texto
    // is unused and exactly that alert is expected.
    void anadirElemento_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("alerta");
        const QString sinTexto
            = QStringLiteral("Selecciona un texto en el guion antes de añadir un elemento.");
        // Offsets 3 to 9 of "Una mesa roja." take in the spaces on both sides of the word, so the
        // expected "mesa" also shows that the text is trimmed.
        QTest::newRow("en escena") << QStringList {"INT. CASA - DIA", "Una mesa roja."} << 1 << 3
                                   << 9 << "mesa" << QString();
        QTest::newRow("sin selección") << QStringList {"INT. CASA - DIA", "Una mesa roja."} << 1
                                       << 3 << 3 << QString() << sinTexto;
        // The selection 4 to 8 is a real word, but the only heading stands below it. A scene has
        // to begin at or above the line, so the alert is about the scene and not about missing
        // text.
        QTest::newRow("antes de escena")
            << QStringList {"Una mesa roja.", "INT. CASA - DIA"} << 0 << 4 << 8 << QString()
            << QStringLiteral("Este texto no pertenece a ninguna escena todavía — agrega un "
                              "encabezado de escena antes de usar \"Añadir elemento\".");
    }

    void anadirElemento()
    {
        QFETCH(QStringList, textos);
        QFETCH(int, bloque);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, texto);
        QFETCH(QString, alerta);
        Paginas p(E::abrir(m_entorno.crearGuion(textos)));
        if (!textos.first().startsWith(u"INT.")) {
            // The stand-in's first line is a heading: make it action, as the user would.
            p.seleccionar(0, 0, 0);
            p.vista().cambiarTipo(QStringLiteral("action"));
            // The type is changed in the view but checked in the session, so vaciar() stands
            // between the two. The check makes sure the row really starts without a scene above
            // its text.
            p.editor->coordinador().vaciar();
            QCOMPARE(p.sesion->renglones().at(0).tipo, QStringLiteral("action"));
        }
        p.seleccionar(bloque, desde, hasta);
        p.control.anadirElemento();
        if (alerta.isEmpty()) {
            QVERIFY(p.escritorio.alertas().isEmpty());
            // Checked before the dereferences below: a failed QVERIFY leaves the function, so an
            // absent request is reported rather than read.
            QVERIFY(p.control.peticionElemento.value());
            QCOMPARE(p.control.peticionElemento.value()->texto, texto);
            QCOMPARE(p.control.peticionElemento.value()->escenaId, p.sesion->renglones().at(0).id);
        } else {
            // Comparing the whole list demands exactly one alert, and the next check that no
            // request was left behind with it.
            QCOMPARE(p.escritorio.alertas(), QStringList {alerta});
            QVERIFY(!p.control.peticionElemento.value());
        }
    }

    // A selection in a script one may edit offers "Añadir elemento", which files the request.
    void elMenuDeLaSeleccionAnade()
    {
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", "Una mesa roja."})));
        p.seleccionar(1, 4, 8);
        // The menu is asked for at the caret, which is the end of the selection (offset 8).
        std::unique_ptr<QMenu> menu = p.vista().menuPropio(p.vista().cursor().position());
        QStringList titulos;
        for (const QAction *accion : menu->actions())
            titulos.append(accion->text());
        QCOMPARE(titulos.first(), QStringLiteral("Añadir elemento"));
        // The consultant is not part of this build: its item is there, disabled.
        const qsizetype preguntar = titulos.indexOf(QStringLiteral("Preguntar al Corvalis"));
        // Index 1 places the item directly behind "Añadir elemento"; a missing item would give -1
        // and fail here, before at() is used.
        QCOMPARE(preguntar, 1);
        QVERIFY(!menu->actions().at(preguntar)->isEnabled());
        // The action runs within trigger(), so the request can be read on the next line without
        // waiting.
        menu->actions().first()->trigger();
        QVERIFY(p.control.peticionElemento.value());
        QCOMPARE(p.control.peticionElemento.value()->texto, QStringLiteral("mesa"));
        QCOMPARE(p.control.escenaDelCursor(), std::optional(p.sesion->renglones().at(0).id));
    }

    // The element menu on a mark: "Editar elemento" files the edit request with the catalogue's
    // name, "Quitar elemento" takes the element out of the scene as one breakdown edit.
    void quitarYEditarDesdeElMenu()
    {
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", "Una mesa roja."})));
        p.sesion->cambiarDesglose(ponerElementos);
        const QString escena = p.sesion->renglones().at(0).id;
        // The mark is built by hand instead of being searched for in the text. Start 4 and length
        // 4 cover "mesa" in "Una mesa roja.", itemId points to el1, and escenaId names the heading
        // that stores the element, not the line on which the mark is shown.
        Desglose::Marca mesa;
        mesa.inicio = 4;
        mesa.largo = 4;
        mesa.itemId = QStringLiteral("el1");
        mesa.escenaId = escena;
        mesa.buscado = QStringLiteral("mesa");
        // Marks are grouped by the line they are drawn on, here the action line.
        p.vista().ponerMarcasDesglose({{p.sesion->renglones().at(1).id, {mesa}}});
        // Offset 5 is inside the mark's range 4 to 8. Nothing is selected, so the menu comes from
        // the mark alone.
        const int posicion = p.vista().documento()->findBlockByNumber(1).position() + 5;
        std::unique_ptr<QMenu> menu(p.vista().menuPropio(posicion));
        QCOMPARE(elementos(*menu), QStringList({"Quitar elemento", "Editar elemento"}));

        titulada(*menu, QStringLiteral("Editar elemento"))->trigger();
        // The request is copied, so the checks do not depend on what the controller holds later.
        const std::optional<ElementoEditando> editando = p.control.elementoEditando.value();
        QVERIFY(editando);
        QCOMPARE(editando->catalogoId, std::optional(QStringLiteral("c1")));
        QCOMPARE(editando->categoria, QStringLiteral("Props"));
        QCOMPARE(editando->nombre, QStringLiteral("Mesa roja"));

        // Taken after the edit request, so the difference below counts only the removal. Exactly
        // one more means the element went out in a single breakdown change.
        const int version = p.sesion->versionDesglose();
        titulada(*menu, QStringLiteral("Quitar elemento"))->trigger();
        QCOMPARE(p.sesion->versionDesglose(), version + 1);
        const QJsonArray quedan = elementosDe(p.sesion->renglones().at(0));
        QCOMPARE(quedan.size(), 1);
        QCOMPARE(quedan.at(0).toObject().value("id"), QJsonValue("el2"));
    }

    // Editing: an element without a catalogue item or category is "Varios" under its own text;
    // one that is not there files nothing. Removing: the last element takes the key with it; an
    // unknown element or scene changes nothing.
    void elementosQueFaltan()
    {
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", "Una mesa roja."})));
        p.sesion->cambiarDesglose(ponerElementos);
        const QString escena = p.sesion->renglones().at(0).id;
        p.control.editarElemento(QStringLiteral("el2"), escena);
        QVERIFY(p.control.elementoEditando.value());
        QCOMPARE(p.control.elementoEditando.value()->catalogoId, std::nullopt);
        QCOMPARE(p.control.elementoEditando.value()->categoria, QStringLiteral("Varios"));
        QCOMPARE(p.control.elementoEditando.value()->nombre, QStringLiteral("roja"));
        // Cleared so that the check after the next two calls can only be satisfied if neither of
        // them files a request.
        p.control.elementoEditando = std::nullopt;
        p.control.editarElemento(QStringLiteral("nada"), escena);
        // el1 does exist, but not in the scene named here: the element and its scene must match
        // together.
        p.control.editarElemento(QStringLiteral("el1"), QStringLiteral("otra"));
        QVERIFY(!p.control.elementoEditando.value());

        const int version = p.sesion->versionDesglose();
        p.control.quitarElemento(QStringLiteral("nada"), escena);
        p.control.quitarElemento(QStringLiteral("el1"), QStringLiteral("otra"));
        // An unchanged version shows that the failed removals did not even count as an edit,
        // beyond leaving both elements in place.
        QCOMPARE(p.sesion->versionDesglose(), version);
        QCOMPARE(elementosDe(p.sesion->renglones().at(0)).size(), 2);
        p.control.quitarElemento(QStringLiteral("el1"), escena);
        p.control.quitarElemento(QStringLiteral("el2"), escena);
        // Asks for the key itself, since elementosDe would give the same empty array for a key
        // left with an empty list.
        QVERIFY(!p.sesion->renglones().at(0).resto.contains(QStringLiteral("elementosDesglose")));
    }

    // The passage of a selection: its lines, the part of a single line, and its scene.
    void pasajeDeSeleccion_data()
    {
        // Empty lineas means that no passage is expected, and then parcial and escena are not
        // looked at. Otherwise lineas and escena are line indexes, and parcial holds the offsets
        // within a single line, or null when whole lines or several lines are taken.
        QTest::addColumn<int>("desdeBloque");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hastaBloque");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QList<int>>("lineas");
        QTest::addColumn<QJsonValue>("parcial");
        QTest::addColumn<int>("escena");
        const QString mira = QStringLiteral("Ana mira la mesa.");
        const QString calle = QStringLiteral("EXT. CALLE - DIA");
        // The text has 17 characters, so the selection runs from 2 to 16 and leaves out characters
        // at both ends, which makes it partial.
        QTest::newRow("dentro de una línea")
            << 1 << 2 << 1 << int(mira.size()) - 1 << QList<int> {1}
            << QJsonValue(QJsonObject {{"desde", 2}, {"hasta", mira.size() - 1}}) << 0;
        QTest::newRow("línea entera con su salto")
            << 1 << 0 << 2 << 0 << QList<int> {1} << QJsonValue(QJsonValue::Null) << 0;
        // Both lines are cut, yet parcial is null: offsets are given only for a passage of one
        // line.
        QTest::newRow("dos líneas")
            << 1 << 4 << 2 << 3 << QList<int> {1, 2} << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("un encabezado solo")
            << 0 << 0 << 0 << 4 << QList<int> {0}
            << QJsonValue(QJsonObject {{"desde", 0}, {"hasta", 4}}) << 0;
        // A heading is accepted alone, as in the row before, but not together with the action
        // below it.
        QTest::newRow("encabezado y acción")
            << 0 << 5 << 1 << 3 << QList<int>() << QJsonValue() << 0;
        // Offsets 3 to 4 hold just the space after "Ana".
        QTest::newRow("sólo espacios") << 1 << 3 << 1 << 4 << QList<int>() << QJsonValue() << 0;
        QTest::newRow("escena omitida") << 3 << 0 << 4 << 3 << QList<int>() << QJsonValue() << 0;
        QTest::newRow("nada elegido") << 1 << 3 << 1 << 3 << QList<int>() << QJsonValue() << 0;
        // The omitted line gives only its line break, trimmed away: the heading after it stands
        // alone, whole.
        QTest::newRow("una omitida y una normal")
            << 4 << 7 << 5 << int(calle.size()) << QList<int> {5} << QJsonValue(QJsonValue::Null)
            << 5;
        // Two empty lines still form a passage, unlike a selection of blanks within a line.
        QTest::newRow("dos líneas vacías")
            << 6 << 0 << 8 << 0 << QList<int> {6, 7} << QJsonValue(QJsonValue::Null) << 5;
    }
    void pasajeDeSeleccion()
    {
        QFETCH(int, desdeBloque);
        QFETCH(int, desde);
        QFETCH(int, hastaBloque);
        QFETCH(int, hasta);
        QFETCH(QList<int>, lineas);
        QFETCH(QJsonValue, parcial);
        QFETCH(int, escena);
        // Three scenes, the second omitted; the third holds two empty lines.
        QJsonArray contenido
            = E::elementos({"INT. CASA - DIA", "Ana mira la mesa.", "Beto sale.",
                            "INT. PATIO - NOCHE", "Llueve.", "EXT. CALLE - DIA", "", "", "Fin."});
        for (const int i : {3, 4, 5}) {
            QJsonObject linea = contenido.at(i).toObject();
            if (i != 4)
                linea.insert("tipo", "scene_heading");
            if (i != 5)
                linea.insert("omitida", true);
            contenido.replace(i, linea);
        }
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", QStringLiteral("guiones"),
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Prueba"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        Paginas p(E::abrir(codigo));
        const QList<Renglon> renglones = p.sesion->renglones();
        // These checks confirm that the types and the omitted flag reached the session, and that
        // block numbers can serve as line indexes below.
        QCOMPARE(renglones.size(), 9);
        QCOMPARE(renglones.at(3).tipo, QStringLiteral("scene_heading"));
        QCOMPARE(renglones.at(3).resto.value("omitida"), QJsonValue(true));
        QTextDocument *documento = p.vista().documento();
        QTextCursor cursor(documento);
        // Set by hand because the ends may lie in different blocks, while seleccionar works within
        // one.
        cursor.setPosition(documento->findBlockByNumber(desdeBloque).position() + desde);
        cursor.setPosition(documento->findBlockByNumber(hastaBloque).position() + hasta,
                           QTextCursor::KeepAnchor);
        p.vista().ponerCursor(cursor);

        const std::optional<QJsonObject> pasaje = p.control.pasajeDeSeleccion();
        if (lineas.isEmpty()) {
            QVERIFY(!pasaje);
            return;
        }
        QVERIFY(pasaje);
        // The passage carries the full text of its lines even if only a part is selected; the part
        // is told by parcial alone.
        QJsonArray esperadas;
        for (const int i : std::as_const(lineas))
            esperadas.append(QJsonObject {{"id", renglones.at(i).id},
                                          {"tipo", renglones.at(i).tipo},
                                          {"texto", renglones.at(i).texto()}});
        QCOMPARE(pasaje->value("renglones").toArray(), esperadas);
        // A missing key would read as undefined, which is not equal to null, so the rows that
        // expect null also require the key to be present.
        QCOMPARE(pasaje->value("parcial"), parcial);
        QCOMPARE(pasaje->value("escenaId"), QJsonValue(renglones.at(escena).id));
    }

    // A tool changes the session's line: the text view shows it in the same call, and a selection
    // made right after it names the passage where it stands in the line as it is now.
    void unPasajeTrasUnCambioDeOtraHerramienta()
    {
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", "Ana mira la mesa."})));
        const QString ahora = QStringLiteral("La mesa: Ana mira la mesa.");
        p.sesion->editar(E::conTexto(p.sesion->renglones(), 1, ahora));
        QCOMPARE(p.sesion->renglones().at(1).texto(), ahora);
        QCOMPARE(p.vista().documento()->findBlockByNumber(1).text(), ahora);
        // "mira", at 13 in the text shown.
        p.seleccionar(1, 13, 17);
        const std::optional<QJsonObject> pasaje = p.control.pasajeDeSeleccion();
        QVERIFY(pasaje);
        const Renglon &linea = p.sesion->renglones().at(1);
        QCOMPARE(
            pasaje->value("renglones").toArray(),
            QJsonArray({QJsonObject {{"id", linea.id}, {"tipo", "action"}, {"texto", ahora}}}));
        // Offsets in the text as it stands after the change; 4 to 8 would mean the position was
        // taken from the old line.
        QCOMPARE(pasaje->value("parcial"), QJsonValue(QJsonObject {{"desde", 13}, {"hasta", 17}}));
        QCOMPARE(pasaje->value("escenaId"), QJsonValue(p.sesion->renglones().at(0).id));
    }

    // The caret's line is the one at the selection's start: its scene is the nearest heading at
    // or above it among the script's lines, and the summary for the home window says where it
    // stands; above the first heading there is neither a scene id nor a scene in the summary.
    void laEscenaYElResumenDelCursor_data()
    {
        // escena is the index of the expected heading, or -1 for none; linea is the index of the
        // line where the selection starts.
        QTest::addColumn<int>("desdeBloque");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hastaBloque");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<int>("escena");
        QTest::addColumn<int>("linea");
        QTest::newRow("antes del primer encabezado") << 0 << 3 << 0 << 3 << -1 << 0;
        QTest::newRow("en una acción") << 2 << 2 << 2 << 2 << 1 << 2;
        QTest::newRow("en un encabezado") << 3 << 0 << 3 << 0 << 3 << 3;
        QTest::newRow("una selección que cruza de escena") << 2 << 1 << 4 << 2 << 1 << 2;
        QTest::newRow("una selección hacia atrás") << 4 << 2 << 2 << 1 << 1 << 2;
        QTest::newRow("al final del texto") << 4 << 7 << 4 << 7 << 3 << 4;
    }
    void laEscenaYElResumenDelCursor()
    {
        QFETCH(int, desdeBloque);
        QFETCH(int, desde);
        QFETCH(int, hastaBloque);
        QFETCH(int, hasta);
        QFETCH(int, escena);
        QFETCH(int, linea);
        // The script opens with an action line, which provides a place that belongs to no scene.
        const QJsonArray contenido {
            QJsonObject {{"id", "e00000000"}, {"tipo", "action"}, {"texto", "Negro."}},
            QJsonObject {
                {"id", "e00000001"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - DIA"}},
            QJsonObject {{"id", "e00000002"}, {"tipo", "action"}, {"texto", "Ana entra."}},
            QJsonObject {
                {"id", "e00000003"}, {"tipo", "scene_heading"}, {"texto", "EXT. PATIO - NOCHE"}},
            QJsonObject {{"id", "e00000004"}, {"tipo", "action"}, {"texto", "Llueve."}}};
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", QStringLiteral("guiones"),
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Prueba"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        Paginas p(E::abrir(codigo));
        const QList<Renglon> renglones = p.sesion->renglones();
        QCOMPARE(renglones.size(), 5);
        // Equal offsets put a bare caret at the anchor; the copy of the view's cursor below is
        // then stretched to the other block, forwards or backwards.
        p.seleccionar(desdeBloque, desde, desde);
        QTextCursor cursor = p.vista().cursor();
        cursor.setPosition(p.vista().documento()->findBlockByNumber(hastaBloque).position() + hasta,
                           QTextCursor::KeepAnchor);
        p.vista().ponerCursor(cursor);

        const std::optional<QString> id = p.control.escenaDelCursor();
        const std::optional<ResumenGuion> resumen = p.control.resumen();
        QVERIFY(resumen);
        QCOMPARE(resumen->avance, double(linea + 1) / 5.0);
        QCOMPARE(resumen->escenas, qint64(2));
        if (escena < 0) {
            QCOMPARE(id, std::nullopt);
            QCOMPARE(resumen->escena, std::nullopt);
        } else {
            // The controller names the scene by its id, the summary by the heading's text.
            QCOMPARE(id, std::optional(renglones.at(escena).id));
            QCOMPARE(resumen->escena, std::optional(renglones.at(escena).texto()));
        }
    }

    // The consultant's items follow the script and the user: in a cloud script "Preguntar al
    // Corvalis" and the rewrite submenu, disabled while the consultant is not installed; a reader
    // may ask but neither add nor rewrite; a local script offers no consultant item.
    void elConsultorEnElMenu_data()
    {
        // primeros holds only the beginning of the menu; what follows it is not compared.
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("primeros");
        QTest::newRow("en la nube")
            << false << true
            << QStringList {"Añadir elemento", "Preguntar al Corvalis", "Corvalis>", "-"};
        QTest::newRow("lector en la nube")
            << false << false << QStringList {"Preguntar al Corvalis", "-", "Deshacer"};
        QTest::newRow("local") << true << true << QStringList {"Añadir elemento", "-", "Deshacer"};
    }
    void elConsultorEnElMenu()
    {
        QFETCH(bool, local);
        QFETCH(bool, editable);
        QFETCH(QStringList, primeros);
        const QString codigo = local ? escribirLocal(m_entorno.locales.path())
                                     : m_entorno.crearGuion({"INT. CASA - DIA", "Una mesa roja."});
        Paginas p(E::abrir(codigo));
        QCOMPARE(p.sesion->esLocal(), local);
        // A reader is imitated by turning off editing in the view; no role is given to the account
        // here.
        p.vista().ponerEditable(editable);
        p.seleccionar(1, 4, 8);
        std::unique_ptr<QMenu> menu(p.vista().menuPropio(p.vista().cursor().position()));
        const QStringList items = elementos(*menu);
        QCOMPARE(items.mid(0, primeros.size()), primeros);
        // Reads as an implication: if the rewrite submenu is there, the text must be editable.
        QVERIFY(!items.contains(QStringLiteral("Corvalis>")) || editable);
        for (QAction *accion : menu->actions()) {
            if (accion->text() == u"Preguntar al Corvalis")
                QVERIFY(!accion->isEnabled());
            // The submenu's modes are checked only where the submenu exists; the comparison of the
            // first items has already settled that for the editable cloud row.
            if (QMenu *sub = accion->menu(); sub && accion->text() == u"Corvalis") {
                QCOMPARE(elementos(*sub), QStringList({"Reescribir", "Desarrollar", "Condensar"}));
                for (const QAction *modo : sub->actions())
                    QVERIFY(!modo->isEnabled());
            }
        }
    }

    // Installed, the consultant gets the first 6,000 characters of the selection as the user
    // sees them (an emoji on the edge is not split) with the caret's scene, and a rewrite gets
    // its mode and the selection's passage.
    void elConsultorInstaladoRecibeLaSeleccion()
    {
        // A thumb and a skin tone: two code points and four UTF-16 units, but a single character
        // to the user.
        const QString emoji = QStringLiteral("\U0001F44D\U0001F3FD");
        // 5,999 + 4 + 3,997 units make 10,000. The emoji is the 6,000th visible character, so a
        // cut at 6,000 units would fall inside its first surrogate pair.
        const QString largo = QString(5999, u'a') + emoji + QString(3997, u'b');
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", largo})));
        QString preguntado;
        std::optional<QString> escenaPreguntada;
        // Connecting receivers to the two signals is what stands for an installed consultant. It
        // is done before the menu is built, and the items that are disabled in the tests without
        // receivers are expected to be enabled.
        QObject::connect(&p.control, &ControlEditor::preguntaCorvalisPedida,
                         [&](const QString &texto, const std::optional<QString> &escena) {
                             preguntado = texto;
                             escenaPreguntada = escena;
                         });
        QStringList modos;
        QList<QJsonObject> pasajes;
        QObject::connect(&p.control, &ControlEditor::reescrituraCorvalisPedida,
                         [&](const QString &modo, const QJsonObject &pasaje) {
                             modos.append(modo);
                             pasajes.append(pasaje);
                         });
        p.seleccionar(1, 0, int(largo.size()));
        std::unique_ptr<QMenu> menu(p.vista().menuPropio(p.vista().cursor().position()));
        QAction *preguntar = titulada(*menu, QStringLiteral("Preguntar al Corvalis"));
        QVERIFY(preguntar && preguntar->isEnabled());
        preguntar->trigger();
        // The emoji is kept whole, so the text has 6,003 units although it counts as 6,000
        // characters.
        QCOMPARE(preguntado, QString(5999, u'a') + emoji);
        QCOMPARE(escenaPreguntada, std::optional(p.sesion->renglones().at(0).id));

        QAction *corvalis = titulada(*menu, QStringLiteral("Corvalis"));
        QVERIFY(corvalis && corvalis->menu());
        for (QAction *modo : corvalis->menu()->actions()) {
            QVERIFY(modo->isEnabled());
            modo->trigger();
        }
        // The order follows the submenu's. The signal carries a lower-case mode name, not the
        // title shown.
        QCOMPARE(modos, QStringList({"reescribir", "desarrollar", "condensar"}));
        const std::optional<QJsonObject> pasaje = p.control.pasajeDeSeleccion();
        QVERIFY(pasaje);
        // Triggering a mode does not alter the selection, so the three requests must all equal the
        // passage computed afterwards. The limit on the question does not apply here: the passage
        // holds the whole line.
        QCOMPARE(pasajes, QList<QJsonObject>(3, *pasaje));
        QCOMPARE(pasaje->value("parcial"), QJsonValue(QJsonValue::Null));
    }
};

REGISTRAR_PRUEBA(tst_ControlEditorElementos)
#include "tst_ControlEditorElementos.moc"
