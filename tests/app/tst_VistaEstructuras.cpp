// The structures sheet and its inline editor on a real session against the stand-in service,
// driven with real keys and clicks.
#include "estadisticas/VistaEstructuras.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Areas.h"
#include "editor/BarraDuracion.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "estadisticas/EditorEstructura.h"
#include "estadisticas/PistaDuracion.h"
#include "menus/MenuDelEditor.h"
#include "sesion/BibliotecaEstructuras.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Goes through the rows in order and includes the section headers, which are items of the same
// model. Comparing the result with a list therefore pins the order as well as the content.
QStringList entradas(const QComboBox &selector)
{
    QStringList lista;
    for (int i = 0; i < selector.count(); ++i)
        lista.append(selector.itemText(i));
    return lista;
}

// Chooses the entry showing `texto` as a user does: the keyboard moves through the list and
// Return picks it.
void elegirEntrada(QComboBox &selector, const QString &texto)
{
    selector.setFocus();
    // The match is exact and case-sensitive, and an absent text gives -1.
    const int destino = selector.findText(texto);
    // A failing QVERIFY in a helper records the failure but returns only from the helper. The
    // calling test carries on with nothing chosen, so the first message in the log is the one that
    // matters.
    QVERIFY(destino >= 0);
    QTest::keyClick(&selector, Qt::Key_Space);
    QTRY_VERIFY(selector.view()->isVisible());
    // The highlighted row is set on the view directly, so neither the number of rows nor the
    // disabled headers in between affect where it lands. The Return that follows is a key event
    // and is what makes the choice.
    selector.view()->setCurrentIndex(selector.model()->index(destino, 0));
    QTest::keyClick(selector.view(), Qt::Key_Return);
    QTRY_VERIFY(!selector.view()->isVisible());
}

// findChildren searches the whole subtree, hidden widgets included, so visibility is filtered
// here. A widget counts as visible only when its ancestors are shown too: with an unshown parent
// the list is empty, and so is it when no button has that name.
QList<QPushButton *> visibles(const QWidget &padre, const QString &nombre)
{
    QList<QPushButton *> lista;
    for (QPushButton *b : padre.findChildren<QPushButton *>(nombre)) {
        if (b->isVisible())
            lista.append(b);
    }
    return lista;
}

// The service records each request body as text under "cuerpo", so it has to be parsed again. A
// missing or unreadable body gives an empty object, which makes the comparison that follows fail
// instead of crashing.
QJsonObject cuerpo(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value(u"cuerpo"_s).toString().toUtf8())
        .object();
}

} // namespace

// Each session test follows the same path: prepare templates, structures and scripts on the
// service, open the editor, open the sheet, drive its widgets, and then check both the widgets and
// the requests the service recorded. Widgets are looked up by object name, so renaming one in the
// application breaks the lookups here. The tests of the texts and of the inline editor alone need
// neither a script nor a sheet.
class tst_VistaEstructuras : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    // Holds the service and the users' tokens. It is started once for the whole class and reset
    // before each test, so request counts start again from nothing.
    EntornoSesion m_entorno;

    // The caller owns the editor, and the sheet and widgets found through it must not be used
    // after it goes. Null means that the inner editor did not appear within 10 seconds, so callers
    // check the result before going on.
    std::unique_ptr<EditorNativo> abrirEditor(const QString &codigo)
    {
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1400, 800);
        editor->show();
        // qWaitFor keeps the event loop running while it waits, which lets the asynchronous
        // opening make progress. A plain sleep would block it.
        if (!QTest::qWaitFor([&editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // Opens the sheet through the same named action the application uses, then asks the sheet host
    // for the dialog shown under that name. Null covers three cases: no dialog, a dialog not
    // visible within 5 seconds, and a dialog without the view.
    VistaEstructuras *abrirHoja(EditorNativo &editor)
    {
        editor.control().acciones().abrir(QStringLiteral("estructuras"));
        QDialog *hoja = editor.hojas().mostrada(u"estructuras"_s);
        if (!hoja || !QTest::qWaitFor([hoja] { return hoja->isVisible(); }, 5000))
            return nullptr;
        // The view may be a descendant of the dialog or the dialog itself. findChild never returns
        // the object it is called on, hence the cast as second option.
        return hoja->findChild<VistaEstructuras *>() ? hoja->findChild<VistaEstructuras *>()
                                                     : qobject_cast<VistaEstructuras *>(hoja);
    }

    // The templates travel as JSON text inside a string, not as a nested object. QJsonObject sorts
    // its keys, so building one here would lose the written order that the selector test depends
    // on.
    void plantillas(const QString &texto)
    {
        m_entorno.servicio.gancho("POST", u"estructuras"_s, QJsonObject {{u"plantillas"_s, texto}});
    }

    // Saves a structure straight through the API with Ana's token, without an open session knowing
    // about it. The missing id in the call marks it as new. The points of the first lane are also
    // sent as the structure's own points, and a reply without an id gives an empty string.
    QString crearPropia(const QString &nombre, const QJsonArray &carriles)
    {
        QList<QJsonObject> lista;
        for (const QJsonValue &c : carriles)
            lista.append(c.toObject());
        QList<QJsonObject> puntos;
        for (const QJsonValue &p : carriles.at(0).toObject().value(u"puntos"_s).toArray())
            puntos.append(p.toObject());
        return Tareas::esperar(ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token)
                                   .guardarEstructura(std::nullopt, nombre, puntos, lista))
            .id.value_or(QString());
    }

    // The configuration changes the stand-in received for the script, in order.
    QList<QJsonObject> cambiosEnviados(const QString &codigo)
    {
        // One entry per PATCH, not per key: a size of 1 means that both configuration keys went
        // out in a single request.
        QList<QJsonObject> lista;
        for (const QJsonValue &p :
             m_entorno.servicio.peticiones(E::ruta(codigo, u"/configuracion"_s), "PATCH"))
            lista.append(cuerpo(p).value(u"cambios"_s).toObject());
        return lista;
    }

    // Builds a list with a single lane whose point number i is labelled "Pi" and starts and ends
    // at i * 10. With 3 points that is P0 at 0, P1 at 10 and P2 at 20. From 12 points on, the last
    // position passes 100.
    static QJsonArray carril(const QString &nombre, int puntos)
    {
        QJsonArray lista;
        for (int i = 0; i < puntos; ++i)
            lista.append(QJsonObject {
                {u"etiqueta"_s, u"P%1"_s.arg(i)}, {u"desde"_s, i * 10}, {u"hasta"_s, i * 10}});
        return {QJsonObject {{u"nombre"_s, nombre}, {u"puntos"_s, lista}}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty result means that the environment started. If this check fails, Qt Test runs
        // none of the tests.
        QVERIFY2(m_entorno.iniciar(u"tst_VistaEstructuras"_s).isEmpty(), "entorno");
    }
    // Qt Test calls this before every test function and every data row. Without the reset,
    // requests and alerts from an earlier test would be counted in the next one.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }

    void losTextos_data()
    {
        QTest::addColumn<QJsonObject>("estructura");
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<QString>("puntos");
        const auto json = [](const char *t) {
            return QJsonDocument::fromJson(t).object();
        };
        // Any lane beyond the first brings in the wording "Dos líneas de tiempo", even with three
        // lanes. An empty name reads "sin nombre", and lanes without a "puntos" key add nothing to
        // the total.
        QTest::newRow("tres carriles, uno sin nombre")
            << json(R"({"carriles":[{"nombre":"A"},{"nombre":"B"},{"nombre":""}]})")
            << u"Dos líneas de tiempo: A y B y sin nombre."_s
            << u"0 puntos en dos líneas de tiempo"_s;
        // With a single lane there is no line text at all, and the point count drops its "en dos
        // líneas de tiempo" ending.
        QTest::newRow("un carril")
            << json(R"({"carriles":[{"nombre":"A","puntos":[{},{},{},{},{}]}]})") << QString()
            << u"5 puntos"_s;
        // The points of the lanes are added up, 3 + 4 = 7, and a missing "nombre" reads the same
        // as an empty one.
        QTest::newRow("3 y 4 puntos")
            << json(R"({"carriles":[{"puntos":[{},{},{}]},{"puntos":[{},{},{},{}]}]})")
            << u"Dos líneas de tiempo: sin nombre y sin nombre."_s
            << u"7 puntos en dos líneas de tiempo"_s;
    }
    void losTextos()
    {
        QFETCH(QJsonObject, estructura);
        QFETCH(QString, lineas);
        QFETCH(QString, puntos);
        // The two functions take different input: the line text works on parsed lanes, the point
        // text on the raw structure.
        QCOMPARE(VistaEstructuras::textoLineas(CarrilEstructura::de(estructura)), lineas);
        QCOMPARE(VistaEstructuras::textoPuntos(estructura), puntos);
    }

    void elSelectorOfreceLoQueHay()
    {
        // The keys are written as "b", "a", "1" on purpose, and "a" has no name, so both the order
        // and the fallback text can be checked below.
        plantillas(uR"({"b":{"nombre":"Be"},"a":{},"1":{"nombre":"Uno"}})"_s);
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"configuracion", QJsonObject {{"estructura_narrativa", "personalizada"}}}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();

        // Before any load: only "Ninguna".
        VistaEstructuras sinCargar(sesion);
        QCOMPARE(entradas(*sinCargar.findChild<QComboBox *>(u"selector"_s)),
                 QStringList {u"Ninguna"_s});

        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        auto *selector = vista->findChild<QComboBox *>(u"selector"_s);
        // The expected order is that of JavaScript object keys: integer-like keys first, then the
        // others as written. "b", "a", "1" thus becomes "1", "b", "a", shown as "Uno", "Be" and
        // "a", the last one by its key because it has no name.
        QTRY_COMPARE(entradas(*selector),
                     (QStringList {u"Ninguna"_s, u"Predefinidas"_s, u"Uno"_s, u"Be"_s, u"a"_s}));
        // The headers cannot be chosen; with an empty library there is no "Tu biblioteca".
        auto *modelo = static_cast<QStandardItemModel *>(selector->model());
        // Row 1 is the "Predefinidas" header. The static cast relies on the selector using a
        // QStandardItemModel and is not checked at run time.
        QVERIFY(!(modelo->item(1)->flags() & Qt::ItemIsEnabled));
        // "personalizada" without an id shows "Ninguna".
        QCOMPARE(selector->currentText(), u"Ninguna"_s);
        QCOMPARE(vista->seleccion(), QString());
        // Opening the sheet and filling the selector must not count as a choice, so no
        // configuration change may have gone out yet.
        QVERIFY(cambiosEnviados(codigo).isEmpty());

        // Choosing writes exactly the two keys.
        const QString id = crearPropia(u"Mía"_s, carril(u"Trama"_s, 2));
        // The structure was created behind the session's back, so its library has to be loaded
        // again before "Tu biblioteca" can appear.
        Tareas::esperar(sesion.estructuras().cargar(
            ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token)));
        QTRY_VERIFY(entradas(*selector).contains(u"Tu biblioteca"_s));
        elegirEntrada(*selector, u"Be"_s);
        // Waiting for each request before making the next choice fixes the order in which they are
        // recorded, which the index comparisons at the end rely on.
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        elegirEntrada(*selector, u"Mía"_s);
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 2);
        // The selection of an own structure is "personalizada:" followed by its id, while no
        // choice is an empty string.
        QTRY_COMPARE(vista->seleccion(), u"personalizada:"_s + id);
        QVERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());

        // A choice while editing closes the editor.
        QTest::mouseClick(vista->findChild<QPushButton *>(u"editar"_s), Qt::LeftButton);
        // The view holds a draft exactly while its inline editor is open, so the tests use it to
        // tell whether the editor is there.
        QVERIFY(vista->borrador());
        elegirEntrada(*selector, u"Ninguna"_s);
        QVERIFY(!vista->borrador());
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 3);
        const QList<QJsonObject> enviados = cambiosEnviados(codigo);
        // Whole objects are compared, so an extra key would fail too. A template sends its key
        // with a null id, an own structure sends "personalizada" with its id, and "Ninguna" sends
        // null for both. Sending the id every time keeps an old one from surviving next to a new
        // choice.
        QCOMPARE(enviados.at(0),
                 (QJsonObject {{u"estructura_narrativa"_s, u"b"_s},
                               {u"estructura_narrativa_personalizada_id"_s, QJsonValue()}}));
        QCOMPARE(enviados.at(1),
                 (QJsonObject {{u"estructura_narrativa"_s, u"personalizada"_s},
                               {u"estructura_narrativa_personalizada_id"_s, id}}));
        QCOMPARE(enviados.at(2),
                 (QJsonObject {{u"estructura_narrativa"_s, QJsonValue()},
                               {u"estructura_narrativa_personalizada_id"_s, QJsonValue()}}));
    }

    void unLectorSoloVe()
    {
        plantillas(uR"({"tres":{"nombre":"Tres actos","descripcion":"Clásica"}})"_s);
        m_entorno.servicio.gancho("POST", u"estructuras"_s,
                                  QJsonObject {{u"plantillas"_s, uR"({})"_s}});
        const QString id = crearPropia(u"Mía"_s, carril(u"Trama"_s, 5));
        // Beto owns the script and Ana has only the reader role, while the chosen structure was
        // created with Ana's token.
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}},
             {"configuracion",
              QJsonObject {{"estructura_narrativa", "personalizada"},
                           {"estructura_narrativa_personalizada_id", id}}}});
        // The script is opened and closed once as its owner. Ana's token must be back before the
        // editor opens, because the read-only state under test comes from her role.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloLectura());
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
        QCOMPARE(vista->findChild<QLabel *>(u"puntosTarjeta"_s)->text(), u"5 puntos"_s);
        QVERIFY(!vista->findChild<QComboBox *>(u"selector"_s)->isEnabled());
        // An empty list accepts both a button that was never created and one that is merely
        // hidden, so the check does not depend on how the view leaves them out.
        QVERIFY(visibles(*vista, u"nueva"_s).isEmpty());
        QVERIFY(visibles(*vista, u"editar"_s).isEmpty());
        QVERIFY(visibles(*vista, u"eliminar"_s).isEmpty());
    }

    // Tests the inline editor alone, with its last two arguments left empty. It edits the draft it
    // is given in place, which is why the checks can read the local variable after typing. The
    // draft is declared first so that it outlives the editor.
    void elEditor()
    {
        BorradorEstructura borrador {std::nullopt, QString(), {BorradorEstructura::carrilNuevo()}};
        EditorEstructura editor(borrador, {}, {});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto *guardar = editor.findChild<QPushButton *>(u"guardar"_s);
        const auto cabeceras = [&editor] {
            int n = 0;
            for (QLabel *l : editor.findChildren<QLabel *>(u"tituloCarril"_s))
                n += l->isVisible() ? 1 : 0;
            return n;
        };
        // Looks the fields up anew on every call, because adding or removing lanes and points
        // changes which ones exist. Hidden fields are left out, so the indexes follow the visible
        // rows.
        const auto campos = [&editor](const char *nombre) {
            QList<QLineEdit *> lista;
            for (QLineEdit *c : editor.findChildren<QLineEdit *>(QLatin1String(nombre)))
                if (c->isVisible())
                    lista.append(c);
            return lista;
        };

        // A new structure: one lane without a header, one empty row, nothing to save.
        QCOMPARE(cabeceras(), 0);
        QCOMPARE(campos("etiqueta").size(), 1);
        QVERIFY(!guardar->isEnabled());
        QVERIFY(guardar->isDefault());
        // Blanks alone do not count as a name, and neither does the no-break space. The same goes
        // for the label below. Saving needs real text in both.
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"nombre"_s), u" \t\u00a0"_s);
        QTest::keyClicks(campos("etiqueta").at(0), u"   "_s);
        QVERIFY(!guardar->isEnabled());
        QTest::keyClicks(editor.findChild<QLineEdit *>(u"nombre"_s), u"E"_s);
        QTest::keyClicks(campos("etiqueta").at(0), u"x"_s);
        QVERIFY(guardar->isEnabled());

        // Positions: above 100 is 100, negative is 0, text that does not read shows the value.
        QLineEdit *desde = campos("desde").at(0);
        // Selecting everything first makes the typed text replace the old value. The Tab leaves
        // the field, which finishes the edit, and only then is the value checked.
        const auto escribir = [](QLineEdit *campo, const QString &texto) {
            campo->setFocus();
            campo->selectAll();
            QTest::keyClicks(campo, texto);
            QTest::keyClick(campo, Qt::Key_Tab);
        };
        escribir(desde, u"150"_s);
        QCOMPARE(borrador.carriles.at(0).puntos.at(0).desde, 100.0);
        // The two positions are limited separately: the start stays at 100 although the end
        // becomes 0, with no swapping or adjusting between them.
        escribir(campos("hasta").at(0), u"-5"_s);
        QCOMPARE(borrador.carriles.at(0).puntos.at(0).hasta, 0.0);
        // Unreadable text leaves the stored 100 untouched and the field goes back to showing it.
        escribir(desde, u"abc"_s);
        QCOMPARE(borrador.carriles.at(0).puntos.at(0).desde, 100.0);
        QCOMPARE(desde->text(), u"100"_s);

        // A second lane: both headers, the add button gone; removing one restores the single look.
        auto *agregarCarril = editor.findChild<QPushButton *>(u"agregarCarril"_s);
        QTest::mouseClick(agregarCarril, Qt::LeftButton);
        QCOMPARE(cabeceras(), 2);
        QVERIFY(!agregarCarril->isVisible());
        QLineEdit *nombreSegundo = campos("nombreCarril").at(1);
        // Pasting delivers all 80 characters at once, so this checks that the limit of 60 cuts a
        // long insertion and not just single keystrokes.
        QApplication::clipboard()->setText(QString(80, u'x'));
        nombreSegundo->setFocus();
        QTest::keyClick(nombreSegundo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(borrador.carriles.at(1).nombre.size(), 60);
        // Index 1 is the button of the second lane, so the lane with the typed data is the one
        // that stays.
        QTest::mouseClick(visibles(editor, u"quitarCarril"_s).at(1), Qt::LeftButton);
        QCOMPARE(cabeceras(), 0);
        QVERIFY(agregarCarril->isVisible());

        // Removing the last point leaves only "+ Añadir punto".
        QTest::mouseClick(editor.findChild<QToolButton *>(u"quitarPunto"_s), Qt::LeftButton);
        // The lane itself remains with no points.
        QCOMPARE(borrador.carriles.at(0).puntos.size(), 0);
        QCOMPARE(campos("etiqueta").size(), 0);
        QCOMPARE(visibles(editor, u"agregarPunto"_s).size(), 1);
    }

    // Covers drafts that the add button alone would not produce, since it disappears at two lanes:
    // one with three lanes and one with none. Both must open without being altered.
    void elEditorDeEstructurasRaras()
    {
        const auto json = [](const char *t) {
            return QJsonDocument::fromJson(t).object();
        };
        BorradorEstructura tres {
            u"e"_s, u"T"_s,
            CarrilEstructura::de(
                json(R"({"carriles":[{"nombre":"A"},{"nombre":"B"},{"nombre":"C"}]})"))};
        EditorEstructura editorTres(tres, {}, {});
        editorTres.show();
        QCOMPARE(editorTres.findChildren<QLabel *>(u"tituloCarril"_s).size(), 3);
        QVERIFY(!editorTres.findChild<QPushButton *>(u"agregarCarril"_s)->isVisible());

        // A structure with neither "carriles" nor "puntos" gives a draft without lanes. The add
        // button then creates the first lane, which comes with one empty row.
        BorradorEstructura vacia {u"e"_s, u"V"_s, CarrilEstructura::de(json(R"({"nombre":"V"})"))};
        EditorEstructura editorVacio(vacia, {}, {});
        editorVacio.show();
        QVERIFY(editorVacio.findChildren<QLineEdit *>(u"etiqueta"_s).isEmpty());
        QTest::mouseClick(editorVacio.findChild<QPushButton *>(u"agregarCarril"_s), Qt::LeftButton);
        QCOMPARE(vacia.carriles.size(), 1);
        QCOMPARE(editorVacio.findChildren<QLineEdit *>(u"etiqueta"_s).size(), 1);
    }

    void guardarUnaNueva()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"nueva"_s), Qt::LeftButton);
        auto *editorEstructura = vista->findChild<EditorEstructura *>();
        QVERIFY(editorEstructura);
        // The surrounding spaces are deliberate: the name must be sent and shown exactly as typed,
        // which is checked in the request and on the card.
        QTest::keyClicks(editorEstructura->findChild<QLineEdit *>(u"nombre"_s), u" Mia "_s);
        QTest::mouseClick(editorEstructura->findChild<QPushButton *>(u"agregarCarril"_s),
                          Qt::LeftButton);
        QTRY_COMPARE(visibles(*editorEstructura, u"agregarPunto"_s).size(), 2);
        // Only the second lane's point has a label.
        QList<QLineEdit *> etiquetas;
        for (QLineEdit *campo : editorEstructura->findChildren<QLineEdit *>(u"etiqueta"_s))
            if (campo->isVisible())
                etiquetas.append(campo);
        QCOMPARE(etiquetas.size(), 2);
        QTest::keyClicks(etiquetas.at(1), u"Giro"_s);
        auto *guardar = editorEstructura->findChild<QPushButton *>(u"guardar"_s);
        // One label in any lane is enough to save, even though the first lane's point is still
        // blank.
        QVERIFY(guardar->isEnabled());
        // Two quick presses: one request.
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_VERIFY(!vista->borrador());
        const QJsonArray posts = m_entorno.servicio.peticiones(u"estructuras-narrativas"_s, "POST");
        QCOMPARE(posts.size(), 1);
        const QJsonObject enviado = cuerpo(posts.at(0));
        QCOMPARE(enviado.value(u"nombre"_s).toString(), u" Mia "_s);
        const QJsonArray carriles = enviado.value(u"carriles"_s).toArray();
        // The lane without a labelled point is left out, so two lanes in the editor become one in
        // the request. The top-level "puntos" repeats the points of the first lane sent, here the
        // one with "Giro".
        QCOMPARE(carriles.size(), 1);
        QCOMPARE(carriles.at(0).toObject().value(u"puntos"_s), enviado.value(u"puntos"_s));
        const QJsonObject punto = enviado.value(u"puntos"_s).toArray().at(0).toObject();
        QCOMPARE(punto.value(u"etiqueta"_s).toString(), u"Giro"_s);
        // An empty description is omitted from the request instead of being sent as an empty text.
        QVERIFY(!punto.contains(u"descripcion"_s));
        // The new structure becomes the script's choice.
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        QCOMPARE(cambiosEnviados(codigo).at(0).value(u"estructura_narrativa"_s).toString(),
                 u"personalizada"_s);
        QTRY_VERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
        QCOMPARE(vista->findChild<QLabel *>(u"nombreTarjeta"_s)->text(), u" Mia "_s);
    }

    void guardarUnaEditadaLaElige()
    {
        const QString a = crearPropia(u"A"_s, carril(u"Trama"_s, 2));
        const QString codigo
            = m_entorno.crearGuion({u"INT. CASA - DÍA"_s},
                                   {{"configuracion",
                                     QJsonObject {{"estructura_narrativa", "personalizada"},
                                                  {"estructura_narrativa_personalizada_id", a}}}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
        QTest::mouseClick(vista->findChild<QPushButton *>(u"editar"_s), Qt::LeftButton);
        QVERIFY(vista->borrador());
        // The draft carries the id of the structure being edited, and that is what turns the save
        // into a PUT on that id instead of a POST.
        QCOMPARE(vista->borrador()->id, std::optional(a));
        // Another writer chooses no structure meanwhile; the editor stays.
        Tareas::esperar(editor->sesion().cambiarConfiguracion(
            {{u"estructura_narrativa"_s, QJsonValue()},
             {u"estructura_narrativa_personalizada_id"_s, QJsonValue()}}));
        QVERIFY(vista->borrador());
        QTest::mouseClick(
            vista->findChild<EditorEstructura *>()->findChild<QPushButton *>(u"guardar"_s),
            Qt::LeftButton);
        QTRY_VERIFY(!vista->borrador());
        QCOMPARE(m_entorno.servicio.peticiones(u"estructuras-narrativas/"_s + a, "PUT").size(), 1);
        // The choice was cleared while editing, so the selection can only be back because saving
        // chooses the structure again.
        QTRY_COMPARE(vista->seleccion(), u"personalizada:"_s + a);
    }

    void guardarSinIdOConFallo()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        // Fills in the minimum that can be saved, a name and one label. It starts from "nueva", so
        // an editor opened earlier has to be closed before calling it again.
        const auto escribirYGuardar = [vista] {
            QTest::mouseClick(vista->findChild<QPushButton *>(u"nueva"_s), Qt::LeftButton);
            auto *editorEstructura = vista->findChild<EditorEstructura *>();
            QTest::keyClicks(editorEstructura->findChild<QLineEdit *>(u"nombre"_s), u"N"_s);
            QTest::keyClicks(editorEstructura->findChild<QLineEdit *>(u"etiqueta"_s), u"P"_s);
            QTest::mouseClick(editorEstructura->findChild<QPushButton *>(u"guardar"_s),
                              Qt::LeftButton);
        };

        // A 500: the editor stays with what was typed, and the error shows in red.
        m_entorno.servicio.fallar({{u"metodo"_s, u"POST"_s},
                                   {u"ruta"_s, u"estructuras-narrativas"_s},
                                   {u"estado"_s, 500},
                                   {u"cuerpo"_s, QJsonObject {{u"error"_s, u"Se cayó"_s}}}});
        escribirYGuardar();
        QTRY_VERIFY(vista->error());
        QVERIFY(vista->borrador());
        QCOMPARE(vista->borrador()->nombre, u"N"_s);
        QVERIFY(vista->findChild<QLabel *>(u"error"_s)->isVisible());
        // The button must be usable again after the failure, so that the user can retry without
        // retyping.
        QVERIFY(vista->findChild<QPushButton *>(u"guardar"_s)->isEnabled());
        QTest::mouseClick(vista->findChild<QPushButton *>(u"cancelar"_s), Qt::LeftButton);
        QVERIFY(!vista->borrador());

        // A reply without an id closes the editor and keeps the choice.
        m_entorno.servicio.fallar(
            {{u"metodo"_s, u"POST"_s},
             {u"ruta"_s, u"estructuras-narrativas"_s},
             {u"estado"_s, 200},
             {u"cuerpo"_s,
              QJsonObject {
                  {u"biblioteca"_s,
                   QJsonArray {QJsonObject {{u"id"_s, u"x"_s}, {u"nombre"_s, u"N"_s}}}}}}});
        // The forged reply lists a structure with the same name "N" in its library but gives no id
        // for the saved one. The view must not guess the id from the name.
        escribirYGuardar();
        QTRY_VERIFY(!vista->borrador());
        // Something that must not happen cannot be polled for, so a fixed pause gives a late
        // configuration request time to show up before the check.
        QTest::qWait(200);
        QVERIFY(cambiosEnviados(codigo).isEmpty());
        QCOMPARE(vista->seleccion(), QString());
    }

    void eliminar()
    {
        const QString a = crearPropia(u"A"_s, carril(u"Trama"_s, 2));
        const QJsonObject eleccion {{"estructura_narrativa", "personalizada"},
                                    {"estructura_narrativa_personalizada_id", a}};
        // Both scripts choose the same structure, but only the second one is opened. This one is
        // there to show that deleting does not reach into other scripts.
        const QString otro
            = m_entorno.crearGuion({u"INT. OTRO - DÍA"_s}, {{"configuracion", eleccion}});
        const QString codigo
            = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"configuracion", eleccion}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
        auto *eliminar = vista->findChild<QPushButton *>(u"eliminar"_s);

        // Cancelled: nothing goes out.
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Cancelar"_s);
        // The answer is prepared before the click because the question comes up as a result of it.
        // The returned object records whether it was shown and with which texts.
        QTest::mouseClick(eliminar, Qt::LeftButton);
        QTRY_VERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Eliminar esta estructura personalizada de tu biblioteca?"_s);
        QCOMPARE(alerta->informativo,
                 u"Cualquier guion que la tenga elegida dejará de mostrar sus marcadores."_s);
        QVERIFY(m_entorno.servicio.peticiones(u"estructuras-narrativas/"_s, "DELETE").isEmpty());

        // Confirmed: this script's choice is cleared; the other script keeps its own.
        alerta = AlertasPrueba::responder(m_escritorio, u"Eliminar"_s);
        // This click works with a new answer object. The earlier one already has its shown flag
        // set, so waiting on it would succeed at once.
        QTest::mouseClick(eliminar, Qt::LeftButton);
        QTRY_VERIFY(alerta->mostrada);
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(u"estructuras-narrativas/"_s + a, "DELETE").size(), 1);
        QTRY_COMPARE(cambiosEnviados(codigo).size(), 1);
        QCOMPARE(cambiosEnviados(codigo).at(0),
                 (QJsonObject {{u"estructura_narrativa"_s, QJsonValue()},
                               {u"estructura_narrativa_personalizada_id"_s, QJsonValue()}}));
        // The other script receives no request at all, so its configuration still names the
        // deleted id.
        QVERIFY(cambiosEnviados(otro).isEmpty());
        QTRY_VERIFY(!vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
    }

    void unaEstructuraSinIdNoSeElimina()
    {
        // The library reply is forged to hold a structure without an id.
        m_entorno.servicio.fallar(
            {{u"metodo"_s, u"GET"_s},
             {u"ruta"_s, u"estructuras-narrativas"_s},
             {u"estado"_s, 200},
             {u"veces"_s, 20},
             {u"cuerpo"_s,
              QJsonObject {
                  {u"plantillas"_s, QJsonObject()},
                  {u"biblioteca"_s,
                   QJsonArray {QJsonObject {
                       {u"nombre"_s, u"Sin id"_s},
                       {u"puntos"_s, carril({}, 1).at(0).toObject().value(u"puntos"_s)}}}}}}});
        // The configuration says "personalizada" without an id, and the only library entry lacks
        // one too. That pair is enough for the card to appear, whereas with an empty library the
        // same configuration shows "Ninguna".
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"configuracion", QJsonObject {{"estructura_narrativa", "personalizada"}}}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaEstructuras *vista = abrirHoja(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(vista->findChild<QWidget *>(u"tarjeta"_s)->isVisible());
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Eliminar"_s);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"eliminar"_s), Qt::LeftButton);
        QTRY_VERIFY(alerta->mostrada);
        // The question is still asked. The missing id is reported only after confirming, as an
        // error in the view, and no DELETE goes out.
        QTRY_VERIFY(vista->error());
        QCOMPARE(*vista->error(),
                 u"Esta estructura no se puede eliminar: no tiene identificador."_s);
        QVERIFY(m_entorno.servicio.peticiones(u"estructuras-narrativas"_s, "DELETE").isEmpty());
    }

    // As a new user: the menu opens the sheet (not for a local script), and a template chosen
    // there shows its markers on the duration bar at once.
    void desdeElMenu()
    {
        // The points have only a start, no "hasta", and the lane has an empty name. Both must
        // still give markers on the bar.
        plantillas(uR"({"tres":{"nombre":"Tres actos","carriles":[{"nombre":"","puntos":[
            {"etiqueta":"Detonante","desde":12},{"etiqueta":"Clímax","desde":90}]}]}})"_s);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        MenuDelEditor formato(2, {});
        QCOMPARE(formato.title(), u"Formato y Herramientas"_s);
        formato.setControl(&editor->control());
        QAction *entrada = nullptr;
        // The entry is found by its visible text, ellipsis character included, so a change of
        // wording makes the check below fail.
        for (QAction *accion : formato.actions())
            if (accion->text() == u"Estructuras narrativas…")
                entrada = accion;
        QVERIFY(entrada);
        // The entry may become available only some time after the menu receives the control, hence
        // the wait before triggering it.
        QTRY_VERIFY(entrada->isEnabled());
        entrada->trigger();
        QDialog *hoja = editor->hojas().mostrada(u"estructuras"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        auto *selector = hoja->findChild<QComboBox *>(u"selector"_s);
        QTRY_VERIFY(entradas(*selector).contains(u"Tres actos"_s));
        BarraDuracion *barra = editor->findChild<BarraDuracion *>(u"barraDuracion"_s);
        elegirEntrada(*selector, u"Tres actos"_s);
        // The condition is evaluated again on every try and looks the tracks up anew, since they
        // appear only after the choice takes effect. The emptiness test has to come first, as it
        // keeps at(0) from reading an empty list. Two points are expected, the ones at 12 and 90.
        QTRY_VERIFY(!barra->findChildren<PistaDuracion *>().isEmpty()
                    && barra->findChildren<PistaDuracion *>().at(0)->carril().puntos.size() == 2);

        // A local script offers the entry disabled.
        EditorNativo local(GuardadoLocal::nuevo(QString(), u"Local"_s));
        Areas::registrar(local.control(), local.sesion());
        local.show();
        QTRY_VERIFY_WITH_TIMEOUT(local.editor(), 10000);
        formato.setControl(&local.control());
        // The same action pointer is checked after the menu has switched controls, so the menu
        // must update its entries in place and not recreate them.
        QTRY_VERIFY(!entrada->isEnabled());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the generated moc file has to be included
// at the end, once the class is fully defined.
REGISTRAR_PRUEBA(tst_VistaEstructuras)
#include "tst_VistaEstructuras.moc"
