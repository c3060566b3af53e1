/*
 * Drives one accepted group of suggestions through accept, undo and redo, checking the session's
 * list, the text's marks and the service at each turn. The test seeds a script and its suggestions
 * on the service before opening the window, then clicks through the review sheet as a user would.
 * After each change it waits for the session to go quiet and reads the breakdown again, so the
 * result is confirmed from the service and not just from local state. The sheet has to be closed
 * before undo or redo, which are triggered with the focus in the script.
 */
#include "asistente/VistaSugerenciasIa.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "asistente/HojasNexvia.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Pads the number to eight digits, so 3 gives "e00000003". Script lines and suggestions both take
// their ids from here, which is what ties them together.
QString linea(int n)
{
    return QStringLiteral("e%1").arg(n, 8, 10, QChar(u'0'));
}

QJsonArray contenido()
{
    const auto renglon = [](int n, const char *tipo, const QString &texto) {
        return QJsonObject {{"id", linea(n)}, {"tipo", tipo}, {"texto", texto}};
    };
    return {renglon(0, "scene_heading", "INT. CASA - DÍA"),
            renglon(1, "action", "Ana deja el Reloj en la mesa."),
            renglon(2, "scene_heading", "EXT. PATIO - NOCHE"),
            renglon(3, "action", "Beto mira el reloj y se quita la chaqueta.")};
}

// The same object is sent to the service and later compared whole with the restored one, so a
// field lost or changed by the undo would fail the test.
QJsonObject sugerencia(const QString &id, int renglon, const QString &texto,
                       const QString &categoria)
{
    return {{"id", id}, {"elementoId", linea(renglon)}, {"texto", texto}, {"categoria", categoria}};
}

// Sorted, because the list's own order is not fixed by id: after the undo, s1 is expected at index
// 1.
QStringList idsDe(const QList<QJsonObject> &sugerencias)
{
    QStringList ids;
    for (const QJsonObject &s : sugerencias)
        ids.append(s.value("id").toString());
    ids.sort();
    return ids;
}

} // namespace

// An accepted breakdown suggestion follows the script's history in a real editor window, against
// the stand-in service: an undo in the script gives it back to the review sheet, to the text's
// marks and to the service as it was; a redo accepts it again.
class tst_DeshacerSugerenciasIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Null while no sheet of this type is shown, which the callers use both to wait for it to open
    // and to confirm that it closed.
    static VistaSugerenciasIa *hoja(EditorNativo &editor)
    {
        return qobject_cast<VistaSugerenciasIa *>(editor.hojas().mostrada(u"sugerenciasIa"_s));
    }

    // findChildren also returns hidden widgets, hence the visibility check before matching the
    // category.
    static QPushButton *filaCategoria(QWidget &hoja, const QString &categoria)
    {
        for (QPushButton *fila : hoja.findChildren<QPushButton *>(u"categoria"_s)) {
            if (fila->isVisible() && fila->property("categoria").toString() == categoria)
                return fila;
        }
        return nullptr;
    }

    // Groups are matched by their "clave" property, which is in lowercase here: "reloj" stands for
    // both spellings in the script.
    static QWidget *grupo(QWidget &hoja, const QString &clave)
    {
        for (QWidget *fila : hoja.findChildren<QWidget *>(u"grupo"_s)) {
            if (fila->isVisible() && fila->property("clave").toString() == clave)
                return fila;
        }
        return nullptr;
    }

    // The sheet open on the category's page, or nothing when it does not get there.
    static VistaSugerenciasIa *abrirEn(EditorNativo &editor, const QString &categoria)
    {
        editor.control().acciones().abrir(HojasNexvia::revision);
        VistaSugerenciasIa *vista = nullptr;
        // The lookup is repeated on each poll because the sheet may not exist yet when the action
        // returns; the assignment keeps the last one found for use after the wait.
        if (!QTest::qWaitFor([&] { return (vista = hoja(editor)) && vista->isVisible(); }))
            return nullptr;
        QPushButton *fila = nullptr;
        if (!QTest::qWaitFor([&] { return (fila = filaCategoria(*vista, categoria)); }))
            return nullptr;
        QTest::mouseClick(fila, Qt::LeftButton);
        // The page counts as reached once one of this script's two groups is visible, so a
        // category holding neither would time out and return null.
        return QTest::qWaitFor(
                   [&] { return grupo(*vista, u"reloj"_s) || grupo(*vista, u"mesa"_s); })
            ? vista
            : nullptr;
    }

    // The window's undo or redo with the caret in the script.
    static void enElGuion(EditorNativo &editor, const char *accion)
    {
        // A widget gets the keyboard focus only in an active window, so activation is awaited
        // before focus is requested, and focus before the action is triggered.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        VistaGuion &vista = editor.editor()->vista();
        vista.setFocus();
        QVERIFY(QTest::qWaitFor([&] { return vista.hasFocus(); }));
        QAction *entrada = editor.control().acciones().accion(QString::fromLatin1(accion));
        QVERIFY(entrada);
        entrada->trigger();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar answers with a text, and an empty one means the environment is ready.
        QVERIFY2(m_entorno.iniciar(u"tst_DeshacerSugerenciasIa"_s).isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        VentanaDePrueba::olvidarPreferencias();
    }

    void deshacerDevuelveLaSugerenciaAceptada()
    {
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Sugerencias"},
                                                        {"contenido", contenido()}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        const QJsonArray sugerencias {sugerencia("s1", 1, "Reloj", "Props"),
                                      sugerencia("s2", 3, "reloj", "Props"),
                                      sugerencia("s3", 1, "mesa", "Props")};
        // Seeded before the window opens, so the suggestions are already on the service when the
        // session first asks for them.
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", codigo},
                         {"consentido", true},
                         {"estado", QJsonObject {{"sugerencias", sugerencias}}}});
        auto editor = ConsultorPrueba::abrirVentana(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        Nexvia &nexvia = sesion.nexvia();
        // They arrive asynchronously, so this waits; the marks and the sheet checked next depend
        // on them.
        QTRY_COMPARE(idsDe(nexvia.sugerencias()), (QStringList {"s1", "s2", "s3"}));
        VistaGuion &vista = editor->editor()->vista();
        QVERIFY(vista.asistente && vista.asistente->sugerencia(u"s1"_s));

        VistaSugerenciasIa *revision = abrirEn(*editor, u"Props"_s);
        QVERIFY(revision);
        QWidget *reloj = grupo(*revision, u"reloj"_s);
        QVERIFY(reloj);
        // One click accepts the whole group, so s1 and s2 leave together and s3, from "mesa", is
        // the only one left.
        QTest::mouseClick(reloj->findChild<QPushButton *>(u"aceptar"_s), Qt::LeftButton);
        QTRY_COMPARE(idsDe(nexvia.sugerencias()), QStringList {"s3"});
        QVERIFY(!vista.asistente->sugerencia(u"s1"_s));
        // Waiting for quiet lets the acceptance reach the service before the breakdown is read
        // again; a reread made too early could bring back the old list.
        QTRY_VERIFY(E::quieta(sesion));
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(idsDe(nexvia.sugerencias()), QStringList {"s3"});
        QTest::keyClick(revision, Qt::Key_Escape);
        QTRY_VERIFY(!hoja(*editor));

        enElGuion(*editor, "deshacer");
        QTRY_COMPARE(idsDe(nexvia.sugerencias()), (QStringList {"s1", "s2", "s3"}));
        QTRY_VERIFY(vista.asistente->sugerencia(u"s1"_s));
        QVERIFY(vista.asistente->sugerencia(u"s2"_s));
        // As they were, and on the service too.
        QCOMPARE(nexvia.sugerencias().at(1), sugerencias.at(0).toObject());
        QTRY_VERIFY(E::quieta(sesion));
        // The undo must tell the service through its own restore request; putting the suggestions
        // back in the local list alone would not satisfy this.
        QTRY_VERIFY(
            !m_entorno.servicio
                 .peticiones(E::ruta(codigo, u"/ia/desglose/sugerencias/restaurar"_s), u"POST"_s)
                 .isEmpty());
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(idsDe(nexvia.sugerencias()), (QStringList {"s1", "s2", "s3"}));
        // The sheet was closed, so the earlier pointer is not reused and the sheet is looked up
        // afresh.
        revision = abrirEn(*editor, u"Props"_s);
        QVERIFY(revision);
        QVERIFY(grupo(*revision, u"reloj"_s));
        QTest::keyClick(revision, Qt::Key_Escape);
        QTRY_VERIFY(!hoja(*editor));

        enElGuion(*editor, "rehacer");
        QTRY_COMPARE(idsDe(nexvia.sugerencias()), QStringList {"s3"});
        QTRY_VERIFY(E::quieta(sesion));
        // One PATCH comes from the click and one from the redo, each covering both suggestions of
        // the group; one request per suggestion would make four. The undo adds none, since it goes
        // by POST to the restore path.
        QTRY_COMPARE(m_entorno.servicio
                         .peticiones(E::ruta(codigo, u"/ia/desglose/sugerencias"_s), u"PATCH"_s)
                         .size(),
                     2);
        Tareas::esperar(nexvia.leerDesglose());
        QCOMPARE(idsDe(nexvia.sugerencias()), QStringList {"s3"});
    }
};

REGISTRAR_PRUEBA(tst_DeshacerSugerenciasIa)
#include "tst_DeshacerSugerenciasIa.moc"
