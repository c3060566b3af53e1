/*
 * Checks the cell that shows in how many scenes a breakdown element appears, first on its own and
 * then inside the elements window. Each test that needs scenes creates a script through the
 * service, opens it as a session and derives the scenes from that session's lines. Two tests build
 * the cell directly with a fixed list and no editor, while the last finds the cell in the table
 * and follows a pick through to the editor's caret. The service starts once and is reset before
 * each test.
 */
#include "desglose/AparicionesElemento.h"

#include "EntornoSesion.h"

#include "desglose/VistaElementos.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Builds a heading line that carries one tagged prop. The tag's id is derived from the line's, so
// "h1" gives "eh1", while the catalogue id is "p1" for each scene, which is what ties them to the
// same element.
QJsonObject escena(const QString &id, const QString &texto, const QJsonValue &numero)
{
    QJsonObject linea {{u"id"_s, id},
                       {u"tipo"_s, u"scene_heading"_s},
                       {u"texto"_s, texto},
                       {u"elementosDesglose"_s,
                        QJsonArray {QJsonObject {{u"id"_s, QString(u"e"_s + id)},
                                                 {u"catalogoId"_s, u"p1"_s},
                                                 {u"categoria"_s, u"Props"_s},
                                                 {u"texto"_s, u"farol"_s}}}}};
    // Undefined leaves the key out altogether; a JSON null would still be inserted as a value.
    if (!numero.isUndefined())
        linea.insert(u"numero_escena"_s, numero);
    return linea;
}

// Looks the popup up by object name among the cell's descendants, so the result is null as long as
// the cell has no such child.
QWidget *popupDe(const AparicionesElemento &celda)
{
    return celda.findChild<QWidget *>(u"escenasElemento"_s);
}

} // namespace

// The appearances cell on a real editor: its list of scenes and the jump to one of them.
class tst_AparicionesElemento : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    std::unique_ptr<SesionGuion> abrirGuion()
    {
        // The order matters: h2 is the third line, and the jump test looks for its block by that
        // position.
        const QJsonArray contenido {
            escena(u"h1"_s, u"int. casa - día"_s, u"1"_s),
            QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"texto", "Un farol encendido."}},
            escena(u"h2"_s, u"EXT. PATIO - NOCHE"_s, QJsonValue(QJsonValue::Undefined)),
            QJsonObject {{"id", "a2"}, {"tipo", "action"}, {"texto", "El farol se apaga."}},
        };
        // Both headings are tagged with p1, and p2 is tagged nowhere, so the two props have
        // different counts.
        const QJsonArray catalogo {
            QJsonObject {{"id", "p1"}, {"categoria", "Props"}, {"nombre", "FAROL VIEJO"}},
            QJsonObject {{"id", "p2"}, {"categoria", "Props"}, {"nombre", "Mesa"}}};
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Plan"},
                                                        {"contenido", contenido},
                                                        {"catalogo", catalogo}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        return E::abrir(codigo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_AparicionesElemento").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void ceroNoAbreNada()
    {
        QWidget ventana;
        auto *celda = new AparicionesElemento(u"Mesa"_s, {}, nullptr, nullptr, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(celda->text(), u"0"_s);
        QCOMPARE(celda->toolTip(), u"Ver sus escenas"_s);
        QTest::mouseClick(celda, Qt::LeftButton);
        // An empty list must not even create the popup, which is stricter than finding it hidden.
        QVERIFY(!popupDe(*celda));
    }

    void listaSusEscenas()
    {
        auto sesion = abrirGuion();
        const QList<Renglon> escenas = Desglose::escenas(u"p1"_s, sesion->renglones());
        QCOMPARE(escenas.size(), 2);
        QWidget ventana;
        auto *celda
            = new AparicionesElemento(u"FAROL VIEJO"_s, escenas, nullptr, nullptr, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(celda->text(), u"2"_s);
        QTest::mouseClick(celda, Qt::LeftButton);
        QWidget *popup = popupDe(*celda);
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->width(), 340);
        // The catalogue's capitals are recased for display: "FAROL VIEJO" becomes "Farol Viejo".
        QCOMPARE(popup->findChild<QLabel *>(u"nombre"_s)->text(), u"Farol Viejo"_s);
        const auto *primera = popup->findChild<QPushButton *>(u"escena-h1"_s);
        const auto *segunda = popup->findChild<QPushButton *>(u"escena-h2"_s);
        QCOMPARE(primera->findChild<QLabel *>(u"numero"_s)->text(), u"1"_s);
        // The heading was stored as "int. casa - día", so this proves the popup puts it in
        // capitals.
        QCOMPARE(primera->findChild<QLabel *>(u"encabezado"_s)->text(), u"INT. CASA - DÍA"_s);
        // h2 was stored without a number, so a dot takes its place in a column that keeps its
        // width of 28.
        QCOMPARE(segunda->findChild<QLabel *>(u"numero"_s)->text(), u"·"_s);
        QCOMPARE(segunda->findChild<QLabel *>(u"numero"_s)->width(), 28);
    }

    // From the elements window: a pick closes it and leaves the caret at the heading's start.
    void elegirUnaEscenaVaAElla()
    {
        auto sesion = abrirGuion();
        // Declared before the editor and the window, which both use it, so it is destroyed after
        // them.
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        VistaElementos ventana(*sesion, &control);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        ventana.elegirCategoria(u"Props"_s);
        auto *tabla = ventana.findChild<QTableView *>(u"tabla"_s);
        AparicionesElemento *celda = nullptr;
        // Finds the cell by its count instead of assuming a row order; only the prop tagged in
        // both headings shows "2".
        for (int fila = 0; fila < tabla->model()->rowCount(); ++fila) {
            auto *cual = qobject_cast<AparicionesElemento *>(
                tabla->indexWidget(tabla->model()->index(fila, 2)));
            if (cual && cual->text() == u"2")
                celda = cual;
        }
        QVERIFY(celda);
        QTest::mouseClick(celda, Qt::LeftButton);
        QWidget *popup = popupDe(*celda);
        QTRY_VERIFY(popup && popup->isVisible());
        QTest::mouseClick(popup->findChild<QPushButton *>(u"escena-h2"_s), Qt::LeftButton);
        QTRY_VERIFY(!ventana.isVisible());
        // Blocks count from zero, so number 2 is the third line: h1, a1, then h2.
        const int inicio = editor.vista().documento()->findBlockByNumber(2).position();
        QTRY_COMPARE(editor.vista().cursor().position(), inicio);
        QVERIFY(!editor.vista().cursor().hasSelection());
    }
};

REGISTRAR_PRUEBA(tst_AparicionesElemento)
#include "tst_AparicionesElemento.moc"
