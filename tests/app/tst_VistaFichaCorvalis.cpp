#include "consultor/VistaFichaCorvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;
using E = EntornoSesion;

namespace {

// Three fields whose labels sort otherwise than their keys; "duracion" from the script,
// "episodios" from Quorix, "formato" from nowhere.
QJsonObject tresCampos()
{
    return {{"campos",
             QJsonObject {{"formato", "A Formato"}, {"episodios", "Z Episodios"}, {"duracion", 3}}},
            {"datos", QJsonObject {{"formato", "Serie"}, {"episodios", "8"}, {"duracion", "50"}}},
            {"origen", QJsonObject {{"duracion", "guion"}, {"episodios", "quorix"}}}};
}

} // namespace

// The project sheet over the editor window, its record set on the stand-in service: the fields in
// key order with their origins, what typing, Return, "Guardar" and "Cerrar" save (read from the
// service's log), and a save that fails keeping the sheet open.
class tst_VistaFichaCorvalis : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, const QJsonObject &ficha,
                                           VistaFichaCorvalis *&hoja)
    {
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"ficha", ficha}});
        auto editor = abrirVentana(codigo);
        if (!editor)
            return nullptr;
        Corvalis &cv = consultor(*editor);
        Tareas::esperar(cv.abrir());
        acciones(*editor).abrir(ControlCorvalis::ficha);
        if (!QTest::qWaitFor([&] {
                hoja = editor->findChild<VistaFichaCorvalis *>();
                return hoja && hoja->isVisible();
            }))
            return nullptr;
        return editor;
    }

    // The PATCHes of the sheet, as field and value, in order.
    QList<std::pair<QString, QString>> guardados(const QString &codigo)
    {
        QList<std::pair<QString, QString>> lista;
        for (const QJsonValue &peticion : pedidosCorvalis(m_entorno, codigo, "/ficha", "PATCH")) {
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                      .object();
            lista.append({cuerpo.value("campo").toString(), cuerpo.value("valor").toString()});
        }
        return lista;
    }

    void escribir(QPlainTextEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaFichaCorvalis").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Key order whatever the labels; a label that is no text is its key; the origin marks.
    void losCamposYSusOrigenes()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        QCOMPARE(hoja->width(), VistaFichaCorvalis::ancho);
        QCOMPARE(hoja->findChild<QScrollArea *>(u"camposFicha"_s)->height(),
                 VistaFichaCorvalis::altoLista);
        QCOMPARE(hoja->claves(), (QStringList {"duracion", "episodios", "formato"}));
        QVERIFY(hoja->campo("duracion")->mapTo(hoja, QPoint()).y()
                < hoja->campo("episodios")->mapTo(hoja, QPoint()).y());
        QVERIFY(hoja->campo("episodios")->mapTo(hoja, QPoint()).y()
                < hoja->campo("formato")->mapTo(hoja, QPoint()).y());
        QCOMPARE(
            hoja->campo("duracion")->parentWidget()->findChild<QLabel *>(u"etiqueta"_s)->text(),
            u"duracion"_s);
        QCOMPARE(hoja->origen("duracion")->text(), u"Del guion"_s);
        QCOMPARE(hoja->origen("episodios")->text(), u"De Quorix"_s);
        QVERIFY(!hoja->origen("formato"));
        QCOMPARE(hoja->campo("episodios")->toPlainText(), u"8"_s);
    }

    // An "origen" that is not an object marks no field.
    void origenQueNoEsObjeto()
    {
        QJsonObject ficha = tresCampos();
        ficha.insert("origen", "guion");
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, ficha, hoja);
        QVERIFY(editor);
        QCOMPARE(hoja->claves(), (QStringList {"duracion", "episodios", "formato"}));
        for (const QString &clave : hoja->claves())
            QVERIFY2(!hoja->origen(clave), qPrintable(clave));
        QVERIFY(!hoja->findChild<QLabel *>(u"origen"_s));
    }

    // Typing a value and back sends nothing; emptying a field sends ""; Return saves that field
    // alone; "Guardar" the others, the first again only if it differs now; all saved, it closes.
    void loQueSeGuarda()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);

        escribir(hoja->campo("episodios"), "10");
        escribir(hoja->campo("episodios"), "8");
        QTest::keyClick(hoja->campo("episodios"), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(guardados(codigo).isEmpty());

        escribir(hoja->campo("formato"), "Miniserie");
        QTest::keyClick(hoja->campo("formato"), Qt::Key_Return);
        QTRY_COMPARE(guardados(codigo).size(), 1);
        QCOMPARE(guardados(codigo).at(0), std::pair(u"formato"_s, u"Miniserie"_s));
        QTRY_COMPARE(cv.valorFicha("formato"), u"Miniserie"_s);

        hoja->campo("duracion")->selectAll();
        QTest::keyClick(hoja->campo("duracion"), Qt::Key_Backspace);
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        QTRY_COMPARE(guardados(codigo).size(), 2);
        QCOMPARE(guardados(codigo).at(1), std::pair(u"duracion"_s, QString()));
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
        QCOMPARE(guardados(codigo).size(), 2);
    }

    // A field saved with Return and typed into again goes again with "Guardar", with its new
    // text.
    void loGuardadoVuelveSiCambia()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        escribir(hoja->campo("formato"), "Miniserie");
        QTest::keyClick(hoja->campo("formato"), Qt::Key_Return);
        QTRY_COMPARE(cv.valorFicha("formato"), u"Miniserie"_s);
        escribir(hoja->campo("formato"), "Serie web");
        escribir(hoja->campo("episodios"), "6");
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
        QTRY_COMPARE(guardados(codigo).size(), 3);
        QCOMPARE(guardados(codigo).at(0), std::pair(u"formato"_s, u"Miniserie"_s));
        // The saves of "Guardar" go side by side, in no particular order.
        const QList<std::pair<QString, QString>> deGuardar = guardados(codigo).mid(1);
        QVERIFY(deGuardar.contains(std::pair(u"formato"_s, u"Serie web"_s)));
        QVERIFY(deGuardar.contains(std::pair(u"episodios"_s, u"6"_s)));
    }

    // "Cerrar" saves nothing.
    void cerrarNoGuarda()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        escribir(hoja->campo("formato"), "Otra");
        QTest::mouseClick(hoja->botonCerrar(), Qt::LeftButton);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
        QCoreApplication::processEvents();
        QVERIFY(guardados(codigo).isEmpty());
    }

    // A save that fails: its alert, and the sheet still open with what was typed; the next try
    // that succeeds closes it.
    void unGuardadoQueFalla()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        escribir(hoja->campo("formato"), "Largo");
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 500},
                                   {"veces", 1},
                                   {"cuerpo", QJsonObject {{"message", "Caído."}}}});
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        QVERIFY(!hoja->botonGuardar()->isEnabled());
        QTRY_COMPARE(m_escritorio.alertas().size(), 1);
        QTRY_VERIFY(hoja->botonGuardar()->isEnabled());
        QVERIFY(hoja->isVisible());
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::ficha));
        QCOMPARE(hoja->campo("formato")->toPlainText(), u"Largo"_s);

        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
        QCOMPARE(guardados(codigo).size(), 2);
        QCOMPARE(cv.valorFicha("formato"), u"Largo"_s);
    }

    // Fields not typed into follow the sheet as the record changes.
    void losCamposSinTocarSiguenLaFicha()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, tresCampos(), hoja);
        QVERIFY(editor);
        escribir(hoja->campo("formato"), "Propio");
        QJsonObject otra = tresCampos();
        otra.insert("datos", QJsonObject {{"formato", "Suyo"}, {"episodios", "12"}});
        ponerRegistro(m_entorno, codigo, {{"ficha", otra}});
        Tareas::esperar(consultor(*editor).cargar());
        QCOMPARE(hoja->campo("episodios")->toPlainText(), u"12"_s);
        QCOMPARE(hoja->campo("formato")->toPlainText(), u"Propio"_s);
    }

    // Without "campos": the title, an empty area and the buttons.
    void sinCampos()
    {
        QString codigo;
        VistaFichaCorvalis *hoja = nullptr;
        auto editor = abrirCon(codigo, QJsonObject {{"datos", QJsonObject {{"a", "b"}}}}, hoja);
        QVERIFY(editor);
        QVERIFY(hoja->claves().isEmpty());
        QCOMPARE(hoja->findChild<QLabel *>(u"tituloFicha"_s)->text(), u"Ficha del proyecto"_s);
        QVERIFY(hoja->botonGuardar()->isVisible() && hoja->botonCerrar()->isVisible());
        QTest::keyClick(hoja, Qt::Key_Escape);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::ficha));
    }
};

REGISTRAR_PRUEBA(tst_VistaFichaCorvalis)
#include "tst_VistaFichaCorvalis.moc"
