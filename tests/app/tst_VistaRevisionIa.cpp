// The review sheet's corrections, findings and script-days tabs over a cloud script whose
// revision the stand-in service holds: what each row shows, what applying changes in the
// breakdown, and the reports the service receives, in order.
#include "asistente/VistaSugerenciasIa.h"

#include "aplicacion/Areas.h"
#include "asistente/HojasNexvia.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "produccion/Desglose.h"
#include "sesion/Nexvia.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Builds a scene's reference to a catalogue entry. The element id is derived from the catalogue
// id, so "p1" gives "el-p1" in both scenes that hold the lantern; what the tests tell apart is
// "catalogoId".
QJsonObject elemento(const QString &catalogoId, const QString &categoria, const QString &texto)
{
    return {{"id", QString(u"el-"_s + catalogoId)},
            {"catalogoId", catalogoId},
            {"categoria", categoria},
            {"texto", texto}};
}

// A line before any scene, then three scenes: Ana with a lantern and a table, a lamp and the
// lantern in the yard, and an empty kitchen.
QJsonArray contenido()
{
    // The second scene holds both "p3" and "p1" on purpose for the merge test: joining the lamp to
    // the lantern must leave one "p1" there, not two. The line "a0" stands before any heading, so
    // a finding on it has no scene.
    return {
        QJsonObject {{"id", "a0"}, {"tipo", "action"}, {"texto", "Antes de todo."}},
        QJsonObject {
            {"id", "h1"},
            {"tipo", "scene_heading"},
            {"texto", "INT. CASA - DÍA"},
            {"elementosDesglose",
             QJsonArray {elemento("r1", "Reparto", "ANA"), elemento("p1", "Props", "farol"),
                         elemento("p2", "Props", "mesa")}}},
        QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"texto", "Ana deja el farol en la mesa."}},
        QJsonObject {
            {"id", "h2"},
            {"tipo", "scene_heading"},
            {"texto", "EXT. PATIO - NOCHE"},
            {"elementosDesglose",
             QJsonArray {elemento("p3", "Props", "lámpara"), elemento("p1", "Props", "farol")}}},
        QJsonObject {{"id", "a2"}, {"tipo", "action"}, {"texto", "Una lámpara junto al farol."}},
        QJsonObject {{"id", "h3"}, {"tipo", "scene_heading"}, {"texto", "INT. COCINA - DÍA"}},
        QJsonObject {{"id", "a3"}, {"tipo", "action"}, {"texto", "Nadie."}},
    };
}

QJsonArray catalogo()
{
    // "p4" is in the catalogue but in no scene, which gives the tests an entry that can be
    // corrected and yet offers no way to a scene.
    return {QJsonObject {
                {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}, {"personajeId", "1"}},
            QJsonObject {{"id", "p1"}, {"categoria", "Props"}, {"nombre", "Farol"}},
            QJsonObject {{"id", "p2"}, {"categoria", "Props"}, {"nombre", "Mesa"}},
            QJsonObject {{"id", "p3"}, {"categoria", "Props"}, {"nombre", "Lámpara"}},
            QJsonObject {{"id", "p4"}, {"categoria", "Props"}, {"nombre", "Linterna"}}};
}

// Joins the fields common to all corrections with those of one kind. The extra fields go in last,
// so a key given there replaces the id or catalogue id.
QJsonObject correccion(const QString &id, const QString &catalogoId, const QJsonObject &mas)
{
    QJsonObject registro {{"id", id}, {"catalogoId", catalogoId}};
    for (auto it = mas.begin(); it != mas.end(); ++it)
        registro.insert(it.key(), it.value());
    return registro;
}

// Wraps the two lists in the shape the service stores. The totals are fixed and bear no relation
// to the number of corrections or findings passed in.
QJsonObject revision(const QJsonArray &correcciones, const QJsonArray &hallazgos = {})
{
    return {
        {"correcciones", correcciones}, {"hallazgos", hallazgos}, {"revisados", 5}, {"bien", 1}};
}

// Tab titles carry their counts, so comparing this list checks at once which tabs exist, their
// order and how much each holds.
QStringList titulosDe(const QTabBar *pestanas)
{
    QStringList titulos;
    for (int i = 0; i < pestanas->count(); ++i)
        titulos.append(pestanas->tabText(i));
    return titulos;
}

// Records and cancels every alert that comes up: an action that must not ask would otherwise
// wait on one forever. The sheet itself is left alone.
class SinPreguntas : public QObject
{
public:
    SinPreguntas()
    {
        // A modal alert runs its own event loop, and this timer still fires inside it. That is how
        // the alert gets closed while the click that raised it has not yet returned.
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            for (QWidget *ventana : QApplication::topLevelWidgets()) {
                if (auto *alerta = qobject_cast<QMessageBox *>(ventana);
                    alerta && alerta->isVisible()) {
                    // The text is kept before the alert is rejected, so a test can demand that
                    // this list be empty and, on failure, see which question came up.
                    vistas.append(alerta->text());
                    alerta->reject();
                }
            }
        });
        m_reloj.start(10);
    }
    QStringList vistas;

private:
    QTimer m_reloj;
};

} // namespace

// Most tests run in two steps: abrir() creates a script and its assistant state and opens a
// session, then mostrar() puts the sheet on top. Those that need the whole window call crear()
// alone and let an EditorNativo open its own session. Requests are read back through registro(),
// usually after clearing what the set-up sent.
class tst_VistaRevisionIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;
    // The sheet holds a reference to the session, so it must go first. Being declared after the
    // session gives that order on destruction, and cleanup() follows it too.
    std::unique_ptr<VistaSugerenciasIa> m_hoja;
    // Scene ids passed to the sheet's "go to" callback, in click order. Nothing here moves a
    // caret; the two tests with a real editor cover that.
    QStringList m_idos;

    // Creates the script and then stores the assistant's state for it. The second request needs
    // the code returned by the first. The fields set here replace any of the same name in the
    // extra object, which is meant for additions such as roles.
    QString crear(const QJsonObject &estado, QJsonObject extra = {})
    {
        extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Revisión");
        extra.insert("contenido", contenido());
        extra.insert("catalogo", catalogo());
        m_codigo = m_entorno.servicio.gancho("POST", u"guiones"_s, extra)
                       .toObject()
                       .value("codigo")
                       .toString();
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", m_codigo}, {"consentido", true}, {"estado", estado}});
        return m_codigo;
    }

    SesionGuion &abrir(const QJsonObject &estado, QJsonObject extra = {})
    {
        crear(estado, std::move(extra));
        m_sesion = E::abrir(m_codigo);
        // The assistant's state is loaded separately from the script. Waiting for it here means
        // that the sheet is built with its lists already filled.
        Tareas::esperar(m_sesion->nexvia().cargar(m_sesion.get()));
        return *m_sesion;
    }

    // Opens the sheet with numbers for the first two scenes only, so the third tests the label
    // without one. With a tab name it also clicks that tab; without one, the sheet's own choice of
    // first tab stands and can be checked.
    VistaSugerenciasIa &mostrar(const QString &pestana = {})
    {
        m_hoja = std::make_unique<VistaSugerenciasIa>(
            *m_sesion, QHash<QString, QString> {{"h1", "12"}, {"h2", "13"}},
            [this](const QString &id) { m_idos.append(id); });
        m_hoja->show();
        if (!QTest::qWaitForWindowExposed(m_hoja.get()))
            qWarning("la hoja no se mostró");
        if (!pestana.isEmpty()) {
            for (int i = 0; i < m_hoja->m_pestanas->count(); ++i) {
                // The tab is found by the name stored in its data, since its title changes with
                // the count, and it is clicked at its centre as a user would.
                if (m_hoja->m_pestanas->tabData(i).toString() == pestana)
                    QTest::mouseClick(m_hoja->m_pestanas, Qt::LeftButton, {},
                                      m_hoja->m_pestanas->tabRect(i).center());
            }
            // The page shown has the same name as its tab's data. A page that never opens only
            // warns, and the checks that follow in the test are what fail.
            if (!QTest::qWaitFor([this, pestana] { return pagina()->objectName() == pestana; }))
                qWarning("la pestaña no se abrió");
        }
        return *m_hoja;
    }

    // Asked for again at each use, because the sheet makes its pages anew when its state changes.
    // A page or row pointer kept across such a change may be dead.
    QWidget *pagina() const { return m_hoja->m_contenido->currentWidget(); }

    // Looks on the current page alone, so equal object names on other pages do not interfere. Null
    // means that the control is not offered, and the wardrobe check box test relies on that.
    template<class T>
    T *en(const QString &nombre) const
    {
        return pagina()->findChild<T *>(nombre);
    }

    QList<QWidget *> filas(const QString &nombre) const
    {
        return pagina()->findChildren<QWidget *>(nombre);
    }

    // Finds a script-day row by the id of its heading instead of by position, so the tests do not
    // depend on the order of the rows.
    QWidget *filaDia(const QString &renglon) const
    {
        for (QWidget *fila : filas(u"dia"_s)) {
            if (fila->property("renglon").toString() == renglon)
                return fila;
        }
        return nullptr;
    }

    // A null row gives a null result, so lookups can be chained. A null result can also be the
    // expected outcome, as for a finding without an "ir" button.
    template<class T>
    static T *de(QWidget *fila, const QString &nombre)
    {
        return fila ? fila->findChild<T *>(nombre) : nullptr;
    }

    // The requests below the script that change something, as method, path (after the code) and
    // query, in order.
    QStringList registro(const QString &prefijo = {})
    {
        QStringList lista;
        const QString base = E::ruta(m_codigo);
        for (const QJsonValue &entrada : m_entorno.servicio.peticiones(base)) {
            const QJsonObject pedido = entrada.toObject();
            // Cuts the script's own path off, leaving for example "/ia/desglose/revision/c1", so
            // the expected strings do not depend on the code each test receives.
            const QString ruta = pedido.value("rutaCruda").toString().mid(base.size());
            const QString metodo = pedido.value("metodo").toString();
            // Reads are dropped because the sheet and session may fetch at any moment; what the
            // tests compare is the order of requests that write.
            if (!ruta.startsWith(prefijo) || metodo == u"GET")
                continue;
            const QString consulta = pedido.value("consulta").toString();
            lista.append(metodo + ' ' + ruta + (consulta.isEmpty() ? QString() : '?' + consulta));
        }
        return lista;
    }

    // An empty object stands for a missing entry, so isEmpty() on the result is how a test
    // confirms that something was deleted.
    QJsonObject item(const QString &id) const
    {
        for (const QJsonObject &i : m_sesion->catalogoDesglose()) {
            if (i.value("id").toString() == id)
                return i;
        }
        return {};
    }

    // Since it returns a reference, an unknown id cannot give "nothing" and falls back to the
    // first row. A mistyped id would therefore read the data of "a0".
    const Renglon &renglon(const QString &id) const
    {
        for (const Renglon &r : m_sesion->renglones()) {
            if (r.id == id)
                return r;
        }
        return m_sesion->renglones().first();
    }

    // Keeps order and repeats, so a merge that left the same entry twice in a scene, or an undo
    // that restored the wrong order, shows in the comparison.
    QStringList catalogosDe(const QString &encabezado) const
    {
        QStringList ids;
        for (const QJsonObject &e : Desglose::elementos(renglon(encabezado)))
            ids.append(e.value("catalogoId").toString());
        return ids;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_VistaRevisionIa"_s).isEmpty(), ""); }
    void init()
    {
        m_entorno.reiniciar();
        m_idos.clear();
    }
    // The sheet is destroyed before the session it refers to; the other order would leave it with
    // a dangling reference.
    void cleanup()
    {
        m_hoja.reset();
        m_sesion.reset();
    }

    // Only what can be applied when the user confirms is applied: changes of category and name
    // in list order, merges after them, each reported in that order; one whose entry went while
    // the question was up stays listed.
    void aplicarTodasEnOrden()
    {
        // The list order is c1, c2, c3, c4, but the merge c2 must wait until after the rename c3.
        // The fourth correction is valid at first and loses its entry while the question is open.
        abrir({{"revision",
                revision(
                    {correccion("c1", "p2", {{"tipo", "categoria"}, {"categoria", "Set Dressing"}}),
                     correccion("c2", "p3", {{"tipo", "duplicado"}, {"con", "p1"}}),
                     correccion("c3", "p1", {{"tipo", "nombre"}, {"nombre", "Farol de aceite"}}),
                     correccion("c4", "p4", {{"tipo", "categoria"}, {"categoria", "Varios"}})})}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(hoja.pestana(), u"correcciones"_s);
        QCOMPARE(filas(u"correccion"_s).size(), 4);
        QVERIFY(de<QPushButton>(filas(u"correccion"_s).at(3), u"aplicar"_s)->isEnabled());
        // Drops the requests made while opening, so the list read later holds only what applying
        // sends.
        m_entorno.servicio.borrarPeticiones();

        QString mensaje;
        QString boton;
        {
            // The handler runs while the question is open, which makes it the place to change the
            // breakdown between the asking and the answer. It copies the texts out because the
            // alert is gone by the time they are compared.
            Modales modales({[&](const Modales::Modal &modal) {
                mensaje = modal.aviso->detalle;
                boton = modal.aviso->botones.first().titulo;
                // Meanwhile the lantern leaves the breakdown.
                m_sesion->cambiarDesglose([](QList<Renglon> &r, QList<QJsonObject> &c) {
                    Desglose::borrarDelCatalogo(u"p4"_s, r, c);
                    return true;
                });
                return Modales::pulsar(u"Aplicar todas"_s)(modal);
            }});
            QTest::mouseClick(en<QPushButton>(u"aplicarTodas"_s), Qt::LeftButton);
            QCOMPARE(modales.vistos(), QStringList {u"alerta: ¿Aplicar las 4 correcciones?"_s});
        }
        QCOMPARE(mensaje,
                 u"Se cambian categorías y nombres, se unen los duplicados y se quitan "
                 "los que no son elementos. Puedes deshacerlo con Ctrl+Z."_s);
        QCOMPARE(boton, u"Aplicar todas"_s);

        QCOMPARE(item(u"p2"_s).value("categoria").toString(), u"Set Dressing"_s);
        QCOMPARE(item(u"p1"_s).value("nombre").toString(), u"Farol de aceite"_s);
        QVERIFY(item(u"p3"_s).isEmpty());
        // The scene held "p3" and "p1". After "p3" is merged into "p1" a single reference remains,
        // not a repeated one.
        QCOMPARE(catalogosDe(u"h2"_s), QStringList {u"p1"_s});

        QTRY_COMPARE(registro(u"/ia"_s).size(), 3);
        QCOMPARE(
            registro(u"/ia"_s),
            (QStringList {u"POST /ia/desglose/revision/c1"_s, u"POST /ia/desglose/revision/c3"_s,
                          u"POST /ia/desglose/revision/c2"_s}));
        QTRY_COMPARE(filas(u"correccion"_s).size(), 1);
        QWidget *queda = filas(u"correccion"_s).first();
        // The correction whose entry vanished was neither applied nor reported. It stays as a row
        // with a dash for its name and a disabled button, and the tab's count drops from 4 to 1.
        QCOMPARE(de<QLabel>(queda, u"nombre"_s)->text(), u"—"_s);
        QVERIFY(!de<QPushButton>(queda, u"aplicar"_s)->isEnabled());
        QCOMPARE(titulosDe(hoja.m_pestanas).at(1), u"Correcciones (1)"_s);

        // One undo takes the whole breakdown part back.
        m_sesion->cambiarHistorial(false);
        QCOMPARE(item(u"p2"_s).value("categoria").toString(), u"Props"_s);
        QCOMPARE(item(u"p1"_s).value("nombre").toString(), u"Farol"_s);
        QCOMPARE(item(u"p3"_s).value("nombre").toString(), u"Lámpara"_s);
        // Undo must bring back the scene's references in their old order, with the lamp first, and
        // not just the catalogue entries.
        QCOMPARE(catalogosDe(u"h2"_s), (QStringList {u"p3"_s, u"p1"_s}));
    }

    // Dismissing a whole list acts at once, without a question.
    void ignorarYDescartarSinPreguntar_data()
    {
        QTest::addColumn<QString>("pestana");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("pedido");
        QTest::newRow("correcciones") << "correcciones"
                                      << "ignorarTodas"
                                      << "DELETE /ia/desglose/revision?lista=correcciones";
        QTest::newRow("hallazgos") << "hallazgos"
                                   << "descartarTodos"
                                   << "DELETE /ia/desglose/revision?lista=hallazgos";
    }
    void ignorarYDescartarSinPreguntar()
    {
        QFETCH(QString, pestana);
        QFETCH(QString, boton);
        // Both lists get one entry, so emptying either of them leaves the other with work and the
        // sheet has a reason to stay open.
        abrir({{"revision",
                revision(
                    {correccion("c1", "p2", {{"tipo", "nombre"}, {"nombre", "Tabla"}})},
                    {QJsonObject {{"id", "h1"}, {"elementoId", "a1"}, {"nota", "Falta luz"}}})}});
        VistaSugerenciasIa &hoja = mostrar(pestana);
        m_entorno.servicio.borrarPeticiones();
        SinPreguntas preguntas;
        QTest::mouseClick(en<QPushButton>(boton), Qt::LeftButton);
        QFETCH(QString, pedido);
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {pedido});
        QCOMPARE(preguntas.vistas, QStringList {});
        // The proposed name was "Tabla". Dismissing must not apply it, so the entry keeps "Mesa".
        QCOMPARE(item(u"p2"_s).value("nombre").toString(), u"Mesa"_s);
        // The other list still has work: the sheet moves there.
        QTRY_VERIFY(hoja.pestana() != pestana);
        QVERIFY(hoja.isVisible());
    }

    // A finding outside any scene has no number and no way there; one in scene 12 takes the
    // caret to its heading in the editor, closing the sheet.
    void hallazgosYSuEscena()
    {
        // Only the script is created here: the editor below opens its own session on that code,
        // and the test waits until that session has loaded the revision.
        const QString codigo = crear(
            {{"revision",
              revision({},
                       {QJsonObject {{"id", "x1"}, {"elementoId", "a0"}, {"nota", "Sin escena"}},
                        QJsonObject {{"id", "x2"}, {"elementoId", "a2"}, {"nota", "<b>Ojo</b>"}},
                        QJsonObject {{"id", "x3"}, {"elementoId", "a1"}}})}});
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        SesionGuion &sesion = editor.sesion();
        QTRY_VERIFY_WITH_TIMEOUT(sesion.nexvia().revision(), 10000);
        VistaGuion &vista = editor.editor()->vista();
        // Puts the caret in the third scene first. Otherwise a click that did nothing could pass
        // if the caret already stood in the first.
        vista.ir(u"a3"_s);

        // Declared after the editor, which is its parent, so it is destroyed first and the editor
        // never tries to delete an object on the stack. The number map leaves out "h2" on purpose.
        VistaSugerenciasIa hoja(
            sesion, {{"h1", "12"}}, [&vista](const QString &id) { vista.ir(id); }, &editor);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QCOMPARE(hoja.pestana(), u"hallazgos"_s);
        QWidget *actual = hoja.m_contenido->currentWidget();
        const QList<QWidget *> lista = actual->findChildren<QWidget *>(u"hallazgo"_s);
        QCOMPARE(lista.size(), 3);
        QCOMPARE(de<QLabel>(lista.at(0), u"escena"_s)->text(), u"Escena —"_s);
        QVERIFY(!de<QPushButton>(lista.at(0), u"ir"_s));
        QCOMPARE(de<QLabel>(lista.at(0), u"nota"_s)->text(), u"Sin escena"_s);
        // A scene without a number reads the same, and still offers the way there.
        QCOMPARE(de<QLabel>(lista.at(1), u"escena"_s)->text(), u"Escena —"_s);
        QVERIFY(de<QPushButton>(lista.at(1), u"ir"_s));
        // The note contains markup characters; plain text format shows "<b>Ojo</b>" literally
        // instead of as bold.
        QCOMPARE(de<QLabel>(lista.at(1), u"nota"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(de<QLabel>(lista.at(2), u"escena"_s)->text(), u"Escena 12"_s);
        QCOMPARE(de<QLabel>(lista.at(2), u"nota"_s)->text(), QString());

        QTest::mouseClick(de<QPushButton>(lista.at(2), u"ir"_s), Qt::LeftButton);
        QVERIFY(!hoja.isVisible());
        // The finding points at the action line "a1", and the caret must land on that scene's
        // heading, "h1".
        QCOMPARE(vista.escenaEnCursor(), std::optional(VistaGuion::Escena {u"h1"_s, true}));
    }

    // Opened from the editor's menu, the sheet takes the scene index's numbers and goes to a
    // scene through the window's text view.
    void desdeElEditorVaALaEscena()
    {
        const QString codigo = crear(
            {{"revision", revision({}, {QJsonObject {{"id", "x1"}, {"elementoId", "a2"}}})}});
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(editor.sesion().nexvia().revision(), 10000);
        VistaGuion &vista = editor.editor()->vista();
        vista.ir(u"a3"_s);

        // Chosen by action name, as the menu does, so the sheet is built by the application and
        // not by the test. It must then find the scene numbers itself.
        editor.control().acciones().elegir(u"sugerenciasIa"_s);
        VistaSugerenciasIa *hoja = nullptr;
        // The sheet may appear later, so the search and the assignment are inside the retried
        // condition. The pointer is usable only after this line has passed.
        QTRY_VERIFY((hoja = editor.window()->findChild<VistaSugerenciasIa *>())
                    && hoja->isVisible());
        QCOMPARE(hoja->pestana(), u"hallazgos"_s);
        QWidget *fila = hoja->m_contenido->currentWidget()->findChild<QWidget *>(u"hallazgo"_s);
        // The number is 2, the scene's place in this script, not the 13 that mostrar() passes in.
        // That shows that it came from the editor's own scene index.
        QCOMPARE(de<QLabel>(fila, u"escena"_s)->text(), u"Escena 2"_s);
        QTest::mouseClick(de<QPushButton>(fila, u"ir"_s), Qt::LeftButton);
        QTRY_VERIFY(!editor.control().acciones().abierta(HojasNexvia::revision));
        QCOMPARE(vista.escenaEnCursor(), std::optional(VistaGuion::Escena {u"h2"_s, true}));
    }

    void listoResuelveUnHallazgo()
    {
        abrir({{"revision",
                revision({},
                         {QJsonObject {{"id", "x1"}, {"elementoId", "a1"}, {"nota", "Uno"}},
                          QJsonObject {{"id", "x2"}, {"elementoId", "a2"}, {"nota", "Dos"}}})}});
        mostrar();
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(de<QPushButton>(filas(u"hallazgo"_s).at(0), u"listo"_s), Qt::LeftButton);
        QTRY_COMPARE(filas(u"hallazgo"_s).size(), 1);
        QCOMPARE(de<QLabel>(filas(u"hallazgo"_s).first(), u"nota"_s)->text(), u"Dos"_s);
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"POST /ia/desglose/revision/x1"_s});
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose/revision/x1"_s));
        // The service stores a request's body as text, so it is parsed before comparing. "Listo"
        // and "Ignorar" share a path and differ only in this flag, false here and true for
        // "Ignorar".
        QCOMPARE(QJsonDocument::fromJson(pedidos.first()["cuerpo"].toString().toUtf8()).object(),
                 (QJsonObject {{"ignorar", false}}));
    }

    // What a correction's row says and offers.
    void filasDeCorrecciones_data()
    {
        QTest::addColumn<QJsonObject>("correccion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<bool>("aplicable");
        // "" when there is no way to a scene.
        QTest::addColumn<QString>("ir");
        // The lantern is in two scenes; "h1" is expected because the way leads to the first scene
        // that uses it.
        QTest::newRow("categoría")
            << correccion("c1", "p1", {{"tipo", "categoria"}, {"categoria", "Set Dressing"}})
            << "Farol"
            << "Categoría: Props → Set Dressing" << true << "h1";
        QTest::newRow("nombre") << correccion("c1", "p3", {{"tipo", "nombre"}, {"nombre", "Foco"}})
                                << "Lámpara"
                                << "Nombre: Lámpara → Foco" << true << "h2";
        QTest::newRow("duplicado")
            << correccion("c1", "p3", {{"tipo", "duplicado"}, {"con", "p1"}}) << "Lámpara"
            << "Es el mismo que «Farol»: unirlos" << true << "h2";
        QTest::newRow("no es elemento")
            << correccion("c1", "p2", {{"tipo", "no_es_elemento"}}) << "Mesa"
            << "No es un elemento del desglose: quitarlo de todas sus escenas" << true << "h1";
        // Being in no scene removes the way there but does not stop the correction: the catalogue
        // entry exists and can still be renamed.
        QTest::newRow("en ninguna escena")
            << correccion("c1", "p4", {{"tipo", "nombre"}, {"nombre", "Foco"}}) << "Linterna"
            << "Nombre: Linterna → Foco" << true << "";
        // With the entry gone its old name is empty, which leaves two spaces before the arrow. The
        // name label shows a dash instead, and applying is disabled.
        QTest::newRow("entrada borrada")
            << correccion("c1", "zz", {{"tipo", "nombre"}, {"nombre", "Foco"}}) << "—"
            << "Nombre:  → Foco" << false << "";
        // Here the row's own entry exists, so it has a name and a way to its scene, but the entry
        // to merge with does not, and that alone makes it impossible to apply.
        QTest::newRow("duplicado de una entrada borrada")
            << correccion("c1", "p3", {{"tipo", "duplicado"}, {"con", "zz"}}) << "Lámpara"
            << "Es el mismo que «»: unirlos" << false << "h2";
        QTest::newRow("id que no es texto")
            << QJsonObject {{"id", 3}, {"catalogoId", "p2"}, {"tipo", "nombre"}, {"nombre", "X"}}
            << "Mesa"
            << "Nombre: Mesa → X" << true << "h1";
    }
    void filasDeCorrecciones()
    {
        QFETCH(QJsonObject, correccion);
        QJsonObject conMotivo = correccion;
        conMotivo.insert("motivo", "<i>porque sí</i>");
        // The 7 is not an object. It must be skipped, both as a row and in the tab's count,
        // without spoiling the valid correction beside it.
        abrir({{"revision", revision({conMotivo, 7})}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(titulosDe(hoja.m_pestanas).at(1), u"Correcciones (1)"_s);
        QCOMPARE(filas(u"correccion"_s).size(), 1);
        QWidget *fila = filas(u"correccion"_s).first();
        QTEST(de<QLabel>(fila, u"nombre"_s)->text(), "nombre");
        QTEST(de<QLabel>(fila, u"descripcion"_s)->text(), "descripcion");
        QCOMPARE(de<QLabel>(fila, u"motivo"_s)->text(), u"<i>porque sí</i>"_s);
        QCOMPARE(de<QLabel>(fila, u"motivo"_s)->textFormat(), Qt::PlainText);
        QTEST(de<QPushButton>(fila, u"aplicar"_s)->isEnabled(), "aplicable");
        QFETCH(QString, ir);
        QPushButton *irBoton = de<QPushButton>(fila, u"ir"_s);
        // The button must be absent, not merely disabled, when the expected scene id is empty.
        QCOMPARE(irBoton != nullptr, !ir.isEmpty());
        if (irBoton) {
            QTest::mouseClick(irBoton, Qt::LeftButton);
            QVERIFY(!hoja.isVisible());
            QCOMPARE(m_idos, QStringList {ir});
        }
    }

    // "Aplicar" on one correction changes the breakdown, then reports it; "Ignorar" only reports.
    void aplicarEIgnorarUna()
    {
        abrir({{"revision",
                revision({correccion("c1", "p2", {{"tipo", "no_es_elemento"}}),
                          correccion("c2", "p1", {{"tipo", "nombre"}, {"nombre", "Candil"}})})}});
        mostrar();
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(de<QPushButton>(filas(u"correccion"_s).at(0), u"aplicar"_s),
                          Qt::LeftButton);
        QVERIFY(item(u"p2"_s).isEmpty());
        // Removing something that is not an element takes it out of the catalogue and out of its
        // scenes; the other two references stay in order.
        QCOMPARE(catalogosDe(u"h1"_s), (QStringList {u"r1"_s, u"p1"_s}));
        QTRY_COMPARE(filas(u"correccion"_s).size(), 1);
        // Each button's report travels on its own: the next click waits for this one's.
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"POST /ia/desglose/revision/c1"_s});
        // The list is read again because the first row is now the second correction; the row
        // clicked before has gone.
        QTest::mouseClick(de<QPushButton>(filas(u"correccion"_s).at(0), u"ignorar"_s),
                          Qt::LeftButton);
        QTRY_COMPARE(
            registro(u"/ia"_s),
            (QStringList {u"POST /ia/desglose/revision/c1"_s, u"POST /ia/desglose/revision/c2"_s}));
        QCOMPARE(item(u"p1"_s).value("nombre").toString(), u"Farol"_s);
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose/revision/c2"_s));
        QCOMPARE(QJsonDocument::fromJson(pedidos.first()["cuerpo"].toString().toUtf8()).object(),
                 (QJsonObject {{"ignorar", true}}));
    }

    // The script days: doubts marked, empty fields for records without a day, the typed text
    // cleaned, the wardrobe entries only when the job was asked for them, and the report after
    // the update and the save.
    void aplicarScriptDays_data()
    {
        QTest::addColumn<bool>("vestuarioPorDia");
        QTest::newRow("sin vestuario por día") << false;
        QTest::newRow("con vestuario por día") << true;
    }
    void aplicarScriptDays()
    {
        QFETCH(bool, vestuarioPorDia);
        // The stored option says yes only where the job did not ask: it must not count there.
        QSettings().setValue("tl.ia.vestuariopordia", !vestuarioPorDia);
        // The three records differ in type as well as value: a day as text with a true doubt, a
        // day as a number with a doubt given as text, and a day as text with a false doubt. Only
        // text counts as a day and only a true boolean as a doubt, so the second row gets an empty
        // field and no mark.
        abrir({{"vestuarioPorDia", vestuarioPorDia},
               {"scriptDays",
                QJsonObject {{"h1", QJsonObject {{"dia", "1"}, {"duda", true}}},
                             {"h2", QJsonObject {{"dia", 2}, {"duda", "sí"}}},
                             {"h3", QJsonObject {{"dia", "4"}, {"duda", false}}}}}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(hoja.pestana(), u"dias"_s);
        QCOMPARE(titulosDe(hoja.m_pestanas),
                 (QStringList {u"Sugerencias (0)"_s, u"Script days (3)"_s}));
        QCOMPARE(de<QLabel>(filaDia(u"h1"_s), u"etiqueta"_s)->text(), u"12. INT. CASA - DÍA"_s);
        QCOMPARE(de<QLabel>(filaDia(u"h3"_s), u"etiqueta"_s)->text(), u"INT. COCINA - DÍA"_s);
        QLabel *duda = de<QLabel>(filaDia(u"h1"_s), u"duda"_s);
        QVERIFY(duda);
        QCOMPARE(duda->text(), u"?"_s);
        QCOMPARE(duda->toolTip(), u"Nexvia no lo tiene claro"_s);
        QVERIFY(!de<QLabel>(filaDia(u"h2"_s), u"duda"_s));
        QVERIFY(!de<QLabel>(filaDia(u"h3"_s), u"duda"_s));
        QCOMPARE(de<QLineEdit>(filaDia(u"h1"_s), u"campo"_s)->text(), u"1"_s);
        QCOMPARE(de<QLineEdit>(filaDia(u"h2"_s), u"campo"_s)->text(), QString());
        QCOMPARE(de<QLineEdit>(filaDia(u"h2"_s), u"campo"_s)->width(), 70);

        QLineEdit *tercero = de<QLineEdit>(filaDia(u"h3"_s), u"campo"_s);
        tercero->selectAll();
        QTest::keyClick(tercero, Qt::Key_Backspace);
        QTest::keyClicks(tercero, u"fb 2"_s);

        QCheckBox *vestuario = en<QCheckBox>(u"vestuario"_s);
        QCOMPARE(vestuario != nullptr, vestuarioPorDia);
        if (vestuario) {
            QVERIFY(!vestuario->isChecked());
            // On the box, where a user clicks, rather than in the empty width of the row.
            QTest::mouseClick(vestuario, Qt::LeftButton, {}, QPoint(8, vestuario->height() / 2));
            QCOMPARE(QSettings().value("tl.ia.vestuariopordia").toBool(), true);
        }
        // Waits until the session has nothing left to send. A save left over from opening would
        // otherwise land in the list and break the order checked at the end.
        QTRY_VERIFY(E::quieta(*m_sesion));
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(en<QPushButton>(u"aplicarDias"_s), Qt::LeftButton);

        QCOMPARE(renglon(u"h1"_s).resto.value("scriptDay").toString(), u"1"_s);
        // The empty field is passed over: the heading gets no "scriptDay" key at all, rather than
        // one with an empty value.
        QVERIFY(!renglon(u"h2"_s).resto.contains("scriptDay"));
        // The typed "fb 2" is stored without its space and in capitals, as "FB2".
        QCOMPARE(renglon(u"h3"_s).resto.value("scriptDay").toString(), u"FB2"_s);
        qsizetype vestuarios = 0;
        for (const QJsonObject &i : m_sesion->catalogoDesglose()) {
            const QString nombre = i.value("nombre").toString();
            if (nombre.startsWith(u"W - "_s) || nombre.startsWith(u"MP - "_s))
                ++vestuarios;
        }
        // Counts catalogue entries by their name prefixes. Two appear when the job asked for
        // wardrobe and the box was ticked, and none otherwise, whatever the stored option says.
        QCOMPARE(vestuarios, vestuarioPorDia ? 2 : 0);

        // The report to the assistant comes last, so once it is present the earlier requests are
        // in the list too and their order can be compared.
        QTRY_VERIFY(registro().contains(u"POST /ia/desglose/script-days/resueltos"_s));
        QStringList orden;
        for (const QString &pedido : registro()) {
            if (pedido.contains(u"/colaboracion/enviar"_s) || pedido.contains(u"/guardar"_s)
                || pedido.contains(u"/ia/"_s))
                orden.append(pedido);
        }
        // The days reach the service before they are reported as dealt with. In the opposite
        // order, a failed save would lose suggestions that had already been cleared.
        QCOMPARE(orden,
                 (QStringList {u"POST /colaboracion/enviar"_s, u"POST /guardar"_s,
                               u"POST /ia/desglose/script-days/resueltos"_s}));
        QVERIFY(!hoja.isVisible());
    }

    // A change of the assistant's state makes the page again while a script day is being typed:
    // the field keeps the keyboard, its text and its caret, and the next keys go on where the
    // writer was.
    void unCambioDelAsistenteNoCortaLoQueSeEscribe()
    {
        const QJsonObject dias {{"h1", QJsonObject {{"dia", "1"}}},
                                {"h3", QJsonObject {{"dia", "4"}}}};
        abrir({{"scriptDays", dias}});
        VistaSugerenciasIa &hoja = mostrar(u"dias"_s);
        // Keyboard focus exists only in an active window, and this test is about who holds it.
        QVERIFY(QTest::qWaitForWindowActive(&hoja));
        QLineEdit *campo = de<QLineEdit>(filaDia(u"h3"_s), u"campo"_s);
        QVERIFY(campo);
        QTest::mouseClick(campo, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), campo);
        campo->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), u"fb2"_s);
        // Moves the caret from the end, 3, to 2. A field that was merely refilled would usually
        // leave the caret at the end, so this position tells a real restoration from a simple copy
        // of the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(campo->text(), u"fb2"_s);
        QCOMPARE(campo->cursorPosition(), 2);

        // The assistant hears of a new suggestion.
        const QPointer<QWidget> anterior = pagina();
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", m_codigo},
                         {"consentido", true},
                         {"estado",
                          QJsonObject {{"scriptDays", dias},
                                       {"sugerencias",
                                        QJsonArray {QJsonObject {{"id", "s1"},
                                                                 {"elementoId", "a3"},
                                                                 {"texto", "Nadie"},
                                                                 {"categoria", "Extras"}}}}}}});
        // The new state reaches the sheet through the session's own load; the test does not ask
        // the sheet to update.
        Tareas::esperar(m_sesion->nexvia().cargar(m_sesion.get()));
        QTRY_COMPARE(titulosDe(hoja.m_pestanas),
                     (QStringList {u"Sugerencias (1)"_s, u"Script days (2)"_s}));
        QTRY_VERIFY(pagina() != anterior.data());

        auto *nuevo = de<QLineEdit>(filaDia(u"h3"_s), u"campo"_s);
        QVERIFY(nuevo);
        QCOMPARE(QApplication::focusWidget(), nuevo);
        QCOMPARE(nuevo->text(), u"fb2"_s);
        QCOMPARE(nuevo->cursorPosition(), 2);
        QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
        // The "x" goes in at caret 2, between "fb" and "2". It is sent to whichever widget has
        // focus, so it also proves that typing goes on in the new field.
        QCOMPARE(nuevo->text(), u"fbx2"_s);
        QCOMPARE(de<QLineEdit>(filaDia(u"h1"_s), u"campo"_s)->text(), u"1"_s);
    }

    void descartarScriptDaysNoEscribeNada()
    {
        abrir({{"sugerencias",
                QJsonArray {QJsonObject {{"id", "s1"},
                                         {"elementoId", "a3"},
                                         {"texto", "Nadie"},
                                         {"categoria", "Extras"}}}},
               {"scriptDays", QJsonObject {{"h1", QJsonObject {{"dia", "1"}}}}}});
        VistaSugerenciasIa &hoja = mostrar(u"dias"_s);
        QTRY_VERIFY(E::quieta(*m_sesion));
        m_entorno.servicio.borrarPeticiones();
        // The breakdown's version is taken before the click; finding it unchanged afterwards shows
        // that discarding made no edit, not even one with the same result.
        const int version = m_sesion->versionDesglose();
        QTest::mouseClick(en<QPushButton>(u"descartarDias"_s), Qt::LeftButton);
        QTRY_COMPARE(titulosDe(hoja.m_pestanas), QStringList {u"Sugerencias (1)"_s});
        QCOMPARE(hoja.pestana(), u"sugerencias"_s);
        QVERIFY(hoja.isVisible());
        QCOMPARE(m_sesion->versionDesglose(), version);
        QVERIFY(!renglon(u"h1"_s).resto.contains("scriptDay"));
        // Discarding reports to the same address as applying, but here it is the only request that
        // writes, with no send or save before it.
        QTRY_COMPARE(registro(), QStringList {u"POST /ia/desglose/script-days/resueltos"_s});
    }

    // A reader can change nothing in the breakdown, so nothing offers to; dismissing still goes
    // to the service, which decides.
    void unLectorNoAplica()
    {
        // The second account gets the reader role when the script is created. The owner's session
        // is opened and closed before the account's token is switched, and the session under test
        // is opened after the switch, so it belongs to the reader.
        crear({{"revision",
                revision({correccion("c1", "p2", {{"tipo", "nombre"}, {"nombre", "Tabla"}})})},
               {"scriptDays", QJsonObject {{"h1", QJsonObject {{"dia", "1"}}}}}},
              {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        E::abrir(m_codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        m_sesion = E::abrir(m_codigo);
        QVERIFY(m_sesion->soloLectura());
        Tareas::esperar(m_sesion->nexvia().cargar(m_sesion.get()));
        mostrar(u"dias"_s);
        QVERIFY(!en<QPushButton>(u"aplicarDias"_s)->isEnabled());
        QVERIFY(en<QPushButton>(u"descartarDias"_s)->isEnabled());
        // Replaces the sheet with a new one, so row and button pointers must be looked up after
        // this call.
        mostrar(u"correcciones"_s);
        QVERIFY(!en<QPushButton>(u"aplicarTodas"_s)->isEnabled());
        QWidget *fila = filas(u"correccion"_s).first();
        QVERIFY(!de<QPushButton>(fila, u"aplicar"_s)->isEnabled());
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(de<QPushButton>(fila, u"ignorar"_s), Qt::LeftButton);
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"POST /ia/desglose/revision/c1"_s});
    }
};

// The moc code for the Q_OBJECT class above is included here, since the class lives in this source
// file.
REGISTRAR_PRUEBA(tst_VistaRevisionIa)
#include "tst_VistaRevisionIa.moc"
