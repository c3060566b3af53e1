#include "consultor/EncabezadoCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "consultor/ArchivoCV.h"
#include "consultor/ComponentesCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;

namespace {

// A finished user message; only the id varies. One of these in "mensajes" is enough to count the
// conversation as begun.
QJsonObject mensaje(qint64 id)
{
    return {{"id", id}, {"rol", "usuario"}, {"estado", "listo"}, {"contenido", "Hola"}};
}

} // namespace

// The consultant panel's header in a real editor window, its record set on the stand-in service:
// which buttons show and light up, and what each click asks of the consultant and the service.
class tst_EncabezadoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // The panel open over a script whose consultant record is `registro`.
    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, const QJsonObject &registro,
                                           EncabezadoCV *&encabezado)
    {
        // The order matters: the record has to be on the service before the consultant opens,
        // because opening is what the header's first state is checked against. The code goes back
        // to the caller, who needs it to look up requests or to change the record later.
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (!editor)
            return nullptr;
        // Opening is a task, so it is waited for before looking for the header among the window's
        // children.
        Tareas::esperar(consultor(*editor).abrir());
        encabezado = editor->findChild<EncabezadoCV *>();
        // A missing header and one that does not show within the default wait both end in nullptr.
        // A non-null editor therefore also means that encabezado is set and visible, which is why
        // the tests check only the editor.
        if (!encabezado || !QTest::qWaitFor([encabezado] { return encabezado->isVisible(); }))
            return nullptr;
        return editor;
    }

private Q_SLOTS:
    // An empty text from iniciar counts as success.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EncabezadoCV").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        // Consultant state and window preferences are forgotten along with the environment, so a
        // panel or a mode left by one case does not decide what the next one shows.
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Which buttons show: the search and a new conversation once there is a message, the archive
    // while the record keeps one or it is open, memories and close always.
    void losBotonesQueSeVen_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<bool>("conMensajes");
        QTest::addColumn<bool>("conArchivo");
        QTest::newRow("sin mensajes")
            << QJsonObject {{"mensajes", QJsonArray {}}} << false << false;
        QTest::newRow("con un mensaje")
            << QJsonObject {{"mensajes", QJsonArray {mensaje(1)}}} << true << false;
        QTest::newRow("con archivo")
            << QJsonObject {{"mensajes", QJsonArray {}}, {"archivo", true}} << false << true;
        // Only a true boolean counts as an archive: the text "sí" leaves the clock hidden, just as
        // a missing value does.
        QTest::newRow("un archivo que no es sí")
            << QJsonObject {{"mensajes", QJsonArray {}}, {"archivo", "sí"}} << false << false;
    }
    void losBotonesQueSeVen()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(bool, conMensajes);
        QFETCH(bool, conArchivo);
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        auto editor = abrirCon(codigo, registro, encabezado);
        QVERIFY(editor);
        QVERIFY(encabezado->memorias()->isVisible());
        QVERIFY(encabezado->cerrar()->isVisible());
        QCOMPARE(encabezado->buscar()->isVisible(), conMensajes);
        QCOMPARE(encabezado->nueva()->isVisible(), conMensajes);
        QCOMPARE(encabezado->archivo()->isVisible(), conArchivo);
        QCOMPARE(encabezado->memorias()->toolTip(), u"Memorias"_s);
        QCOMPARE(encabezado->cerrar()->toolTip(), u"Cerrar"_s);
    }

    // The clock opens the card and asks for the list; it stays while the card is open, even when
    // the record says there is no archive any more, and lights up.
    void elRelojAbreElArchivo()
    {
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        // The record has no "mensajes" here, so the archive flag alone brings up the clock.
        auto editor = abrirCon(codigo, {{"archivo", true}}, encabezado);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        QCOMPARE(encabezado->archivo()->toolTip(), u"Conversaciones anteriores"_s);
        QVERIFY(!encabezado->archivo()->activo());
        QTest::mouseClick(encabezado->archivo(), Qt::LeftButton);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::archivo));
        QVERIFY(encabezado->archivo()->activo());
        // The card opens within the click, but the request arrives later, hence the waiting
        // comparison. Exactly one GET is expected.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones", "GET").size(), 1);
        auto *archivo = editor->findChild<ArchivoCV *>();
        QVERIFY(archivo);
        QTRY_VERIFY(archivo->isVisible());
        QTRY_VERIFY(cv.conversaciones.value().has_value());

        // The service now denies the archive and the record is loaded again. With the card still
        // open the clock has to stay, or there would be no button left to close it with.
        ponerRegistro(m_entorno, codigo, {{"archivo", false}});
        Tareas::esperar(cv.cargar());
        QVERIFY(encabezado->archivo()->isVisible());
        QTest::mouseClick(encabezado->archivo(), Qt::LeftButton);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
        // With the card closed, the record's false is all that counts and the clock goes at once.
        // The card itself may take a moment to disappear, so the next check waits.
        QVERIFY(!encabezado->archivo()->isVisible());
        QTRY_VERIFY(!archivo->isVisible());
        // Closing loads nothing.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones", "GET").size(), 1);
    }

    // The pencil starts a conversation on the service.
    void elLapizEmpiezaUnaConversacion()
    {
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        auto editor = abrirCon(codigo, {{"mensajes", QJsonArray {mensaje(1)}}}, encabezado);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // A half-written message, to see that starting a new conversation also empties the draft.
        cv.texto = u"a medias"_s;
        QCOMPARE(encabezado->nueva()->toolTip(), u"Conversación nueva"_s);
        QTest::mouseClick(encabezado->nueva(), Qt::LeftButton);
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones", "POST").size(), 1);
        QCOMPARE(cv.texto.value(), QString());
    }

    // The magnifier opens the search and lights up; closing it forgets the text.
    void laLupaAbreYCierraLaBusqueda()
    {
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        auto editor = abrirCon(codigo, {{"mensajes", QJsonArray {mensaje(1)}}}, encabezado);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        QCOMPARE(encabezado->buscar()->toolTip(), u"Buscar en la conversación"_s);
        QTest::mouseClick(encabezado->buscar(), Qt::LeftButton);
        QVERIFY(cv.buscando);
        QVERIFY(encabezado->buscar()->activo());
        // A search text is set while the search is open, so that the second click has something to
        // forget.
        cv.busqueda = u"hola"_s;
        QTest::mouseClick(encabezado->buscar(), Qt::LeftButton);
        QVERIFY(!cv.buscando);
        QVERIFY(!encabezado->buscar()->activo());
        QCOMPARE(cv.busqueda.value(), QString());
    }

    // The project sheet's button: only in ideas mode, with the number of the sheet's values.
    void laFicha_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QJsonValue>("datos");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("texto");
        // Four values of different kinds. Each key counts whatever it holds, even the empty list
        // under "d", so the button reads "Ficha (4)".
        const QJsonObject cuatro {{"a", 1}, {"b", "x"}, {"c", true}, {"d", QJsonArray {}}};
        QTest::newRow("ideas con cuatro") << "ideas" << QJsonValue(cuatro) << true << "Ficha (4)";
        QTest::newRow("ideas sin datos")
            << "ideas" << QJsonValue(QJsonObject {}) << true << "Ficha";
        // A list of two is not a dictionary, so its elements are not counted: the button reads
        // "Ficha" and not "Ficha (2)".
        QTest::newRow("datos que no son un diccionario")
            << "ideas" << QJsonValue(QJsonArray {1, 2}) << true << "Ficha";
        QTest::newRow("chat") << "chat" << QJsonValue(cuatro) << false << "";
        QTest::newRow("diagnóstico") << "diagnostico" << QJsonValue(cuatro) << false << "";
    }
    void laFicha()
    {
        QFETCH(QString, modo);
        QFETCH(QJsonValue, datos);
        QFETCH(bool, visible);
        QFETCH(QString, texto);
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        auto editor = abrirCon(codigo, {{"ficha", QJsonObject {{"datos", datos}}}}, encabezado);
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // The mode is changed after the panel is open, and visibility is checked straight away:
        // the header has to follow the value without a new load.
        cv.modo = modo;
        QCOMPARE(encabezado->ficha()->isVisible(), visible);
        // A hidden button has no text worth comparing and cannot be clicked, so the "chat" and
        // "diagnóstico" rows end here.
        if (!visible)
            return;
        QCOMPARE(encabezado->ficha()->text(), texto);
        QCOMPARE(encabezado->ficha()->toolTip(), u"Ficha del proyecto"_s);
        QTest::mouseClick(encabezado->ficha(), Qt::LeftButton);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::ficha));
    }

    // Memories open their sheet; close closes the panel.
    void memoriasYCerrar()
    {
        QString codigo;
        EncabezadoCV *encabezado = nullptr;
        auto editor = abrirCon(codigo, {}, encabezado);
        QVERIFY(editor);
        QTest::mouseClick(encabezado->memorias(), Qt::LeftButton);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::memorias));
        acciones(*editor).cerrar(ControlCorvalis::memorias);
        QTest::mouseClick(encabezado->cerrar(), Qt::LeftButton);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included below, once the class is
// complete.
REGISTRAR_PRUEBA(tst_EncabezadoCV)
#include "tst_EncabezadoCV.moc"
