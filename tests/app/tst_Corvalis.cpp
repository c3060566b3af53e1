#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Areas.h"
#include "consultor/ControlCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Nexvia.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

QJsonObject mensajeUsuario(qint64 id, const QJsonValue &modo, bool conPasaje)
{
    QJsonObject mensaje {{"id", id},
                         {"rol", "usuario"},
                         {"estado", "listo"},
                         {"contenido", QStringLiteral("Pregunta %1").arg(id)}};
    if (!modo.isUndefined())
        mensaje.insert("modo", modo);
    if (conPasaje)
        mensaje.insert("datos", QJsonObject {{"seleccion", "Marta cuenta monedas."}});
    return mensaje;
}

QJsonObject respuesta(qint64 id)
{
    return {{"id", id}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", "Una respuesta."}};
}

// The line id of the paragraph that holds the caret.
QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

// The index of the first request in `lista` whose path ends with `final` and whose method is
// `metodo`; -1 when none.
qsizetype indiceDe(const QJsonArray &lista, const QString &final, const QString &metodo)
{
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QJsonObject peticion = lista.at(i).toObject();
        if (peticion.value("ruta").toString().endsWith(final)
            && peticion.value("metodo").toString() == metodo)
            return i;
    }
    return -1;
}

} // namespace

// The consultant of an editor window: the mode it opens in, the open flag that brings it back,
// the passage it keeps, the script it makes the service hold before it loads, going to a scene
// and opening the service's links. On a cloud script in a real editor window, against the
// stand-in service and relay.
class tst_Corvalis : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_Corvalis").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The mode follows the last user message sent without a passage, else the last user
    // message; without one, an almost empty script gets ideas. A load that fails leaves the mode
    // of the record shown before it.
    void eligeElModoAlAbrir_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<bool>("cargadoAntes");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("modo");

        const QJsonValue sinModo(QJsonValue::Undefined);
        QTest::newRow("el último sin pasaje")
            << QJsonObject {{"mensajes",
                             QJsonArray {mensajeUsuario(1, "ideas", false), respuesta(2),
                                         mensajeUsuario(3, "chat", false), respuesta(4),
                                         mensajeUsuario(5, "diagnostico", true)}}}
            << false << false << "chat";
        QTest::newRow("todos con pasaje")
            << QJsonObject {{"mensajes",
                             QJsonArray {mensajeUsuario(1, "chat", true),
                                         mensajeUsuario(2, "ideas", true), respuesta(3)}}}
            << false << false << "ideas";
        QTest::newRow("sin mensajes, casi vacío")
            << QJsonObject {{"casiVacio", true}} << false << false << "ideas";
        QTest::newRow("sin mensajes, no vacío")
            << QJsonObject {{"casiVacio", false}} << false << false << "diagnostico";
        QTest::newRow("sin casiVacio") << QJsonObject {} << false << false << "diagnostico";
        QTest::newRow("casiVacio como texto")
            << QJsonObject {{"casiVacio", "true"}} << false << false << "diagnostico";
        QTest::newRow("mensajes que no son lista")
            << QJsonObject {{"casiVacio", true},
                            {"mensajes", QJsonObject {{"0", mensajeUsuario(1, "chat", false)}}}}
            << false << false << "ideas";
        QTest::newRow("modo que no es texto")
            << QJsonObject {{"casiVacio", true},
                            {"mensajes", QJsonArray {mensajeUsuario(1, 3, false)}}}
            << false << false << "ideas";
        QTest::newRow("solo respuestas")
            << QJsonObject {{"casiVacio", true}, {"mensajes", QJsonArray {respuesta(1)}}} << false
            << false << "ideas";
        QTest::newRow("la carga falla tras un registro")
            << QJsonObject {{"mensajes", QJsonArray {mensajeUsuario(1, "chat", false)}}} << true
            << true << "chat";
        QTest::newRow("la carga falla sin registro")
            << QJsonObject {{"mensajes", QJsonArray {mensajeUsuario(1, "chat", false)}}} << false
            << true << "diagnostico";
    }
    void eligeElModoAlAbrir()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(bool, cargadoAntes);
        QFETCH(bool, falla);
        QFETCH(QString, modo);
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        if (cargadoAntes) {
            Tareas::esperar(corvalis.cargar());
            QVERIFY(corvalis.cv.value());
        }
        if (falla)
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/corvalis")}, {"estado", 500}});
        // Something no rule gives, so every row shows a choice being made.
        corvalis.modo = QStringLiteral("otro");
        Tareas::esperar(corvalis.abrir());
        QCOMPARE(corvalis.modo.value(), modo);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        QCOMPARE(corvalis.cv.value().has_value(), !falla || cargadoAntes);
    }

    // The open flag brings the consultant back in the script's next window; closing removes it,
    // and the window after that stays closed.
    void laMarcaDeAbiertoReabreLaVentanaSiguiente()
    {
        const QString codigo = crearGuion(m_entorno);
        const QString clave = Corvalis::clavePanel + codigo;
        {
            auto editor = abrirVentana(codigo);
            QVERIFY(editor);
            QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
            Tareas::esperar(consultor(*editor).abrir());
            QCOMPARE(QSettings().value(clave).toBool(), true);
        }
        {
            auto editor = abrirVentana(codigo);
            QVERIFY(editor);
            Corvalis &corvalis = consultor(*editor);
            QTRY_VERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
            QTRY_VERIFY(corvalis.cv.value());
            QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 2);
            corvalis.cerrar();
            QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
            QVERIFY(!QSettings().contains(clave));
        }
        // The window's start-up reads the flag right after the assistant's state arrives.
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        QSignalSpy asistente(&editor->sesion().nexvia(), &Nexvia::estadoCambiado);
        editor->show();
        QTRY_COMPARE_WITH_TIMEOUT(asistente.size(), 1, 10000);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 2);
    }

    // A local script's window ties the consultant to its session and controller but never
    // reopens it: the consultant only talks about cloud scripts.
    void unGuionLocalNoReabreElConsultor()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        const Corvalis &corvalis = consultor(*editor);
        QCOMPARE(corvalis.sesion.data(), &editor->sesion());
        const auto *panel = dynamic_cast<const ControlCorvalis *>(corvalis.ventana());
        QVERIFY(panel);
        QCOMPARE(qobject_cast<ControlEditor *>(panel->control()), &editor->control());
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));
        QVERIFY(!corvalis.cv.value());
    }

    // "Preguntar al Corvalis" opens the consultant with the selected text and its scene; opening
    // again without a passage keeps it, and a new one replaces it.
    void preguntarAbreConElPasajeYAbrirSinPasajeLoConserva()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor cursor(vista.documento()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        vista.ponerCursor(cursor);
        std::unique_ptr<QMenu> menu(vista.menuPropio(vista.cursor().position()));
        QAction *preguntar = nullptr;
        for (QAction *accion : menu->actions()) {
            if (accion->text() == u"Preguntar al Corvalis")
                preguntar = accion;
        }
        QVERIFY(preguntar && preguntar->isEnabled());
        preguntar->trigger();
        const Corvalis::Seleccion pasaje {QStringLiteral("Llueve sobre la ropa tendida."),
                                          QStringLiteral("h2")};
        QCOMPARE(corvalis.seleccion.value(), std::optional(pasaje));
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);

        Tareas::esperar(corvalis.abrir());
        QCOMPARE(corvalis.seleccion.value(), std::optional(pasaje));
        const Corvalis::Seleccion otro {QStringLiteral("Nadie"), std::nullopt};
        Tareas::esperar(corvalis.abrir(otro));
        QCOMPARE(corvalis.seleccion.value(), std::optional(otro));
    }

    // Text typed a moment ago, not yet handed to the session, is sent and the script saved
    // before the consultant's record is asked for: the service reads what the writer sees.
    void loEscritoLlegaAlServicioAntesDeCargar()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        VistaGuion *vista = VentanaDePrueba::enfocarTexto(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(E::quieta(editor->sesion()));
        m_entorno.servicio.borrarPeticiones();
        QTextCursor cursor(vista->documento()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista->ponerCursor(cursor);
        QTest::keyClicks(vista->viewport(), " Luego sale.");
        // Still in the text view only.
        QCOMPARE(editor->sesion().renglones().at(1).texto(), u"Marta cuenta monedas.");

        Tareas::esperar(consultor(*editor).abrir());
        const QJsonArray pedidos = m_entorno.servicio.peticiones(E::ruta(codigo));
        const qsizetype enviado = indiceDe(pedidos, "/colaboracion/enviar", "POST");
        const qsizetype guardado = indiceDe(pedidos, "/guardar", "POST");
        const qsizetype cargado = indiceDe(pedidos, "/corvalis", "GET");
        QVERIFY(enviado >= 0);
        QVERIFY(guardado > enviado);
        QVERIFY(cargado > guardado);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1), u"Marta cuenta monedas. Luego sale.");
    }

    // A scene link goes by the number the heading shows, in any letter case: its own, or, when it
    // has none, the one after its previous heading's (as the index shows it); anything else
    // leaves the caret where it was.
    void irAEscena_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("renglon");
        QTest::newRow("número con letra, en mayúscula") << "12A"
                                                        << "h2";
        QTest::newRow("número con letra, como está") << "12a"
                                                     << "h2";
        QTest::newRow("la tercera, sin número, tras el 12a") << "13"
                                                             << "h3";
        QTest::newRow("su lugar no es su número") << "3"
                                                  << "a3";
        QTest::newRow("la primera, sin número") << "1"
                                                << "h1";
        QTest::newRow("con un espacio delante") << " 3"
                                                << "a3";
        QTest::newRow("la segunda tiene su número") << "2"
                                                    << "a3";
        QTest::newRow("no existe") << "99"
                                   << "a3";
        QTest::newRow("vacío") << ""
                               << "a3";
    }
    void irAEscena()
    {
        QFETCH(QString, numero);
        QFETCH(QString, renglon);
        auto editor = abrirVentana(crearGuion(m_entorno));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor final(vista.documento()->lastBlock());
        final.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(final);
        const int antes = vista.cursor().position();
        consultor(*editor).irAEscena(numero);
        QCOMPARE(renglonDelCursor(vista), renglon);
        if (renglon == u"a3")
            QCOMPARE(vista.cursor().position(), antes);
        else
            QCOMPARE(vista.cursor().positionInBlock(), 0);
    }

    // Without a session there is nothing to go to.
    void irAEscenaSinSesionNoHaceNada()
    {
        Corvalis corvalis;
        corvalis.irAEscena(QStringLiteral("1"));
        QVERIFY(!corvalis.sesion);
    }

    // Only an address of the service itself goes to the browser.
    void abrirEnLaWeb_data()
    {
        const QUrl base = m_entorno.servicio.base();
        QUrl otroPuerto = base;
        otroPuerto.setPort(base.port() + 1);
        QUrl otroHost = base;
        otroHost.setHost(QStringLiteral("otro.test"));
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<bool>("abre");
        QTest::newRow("del servicio")
            << QJsonValue(base.resolved(QUrl("proyectos/7")).toString()) << true;
        QTest::newRow("otro host")
            << QJsonValue(otroHost.resolved(QUrl("proyectos/7")).toString()) << false;
        QTest::newRow("otro puerto")
            << QJsonValue(otroPuerto.resolved(QUrl("proyectos/7")).toString()) << false;
        QTest::newRow("https del mismo host")
            << QJsonValue(QStringLiteral("https://127.0.0.1:%1/x").arg(base.port())) << false;
        QTest::newRow("un número") << QJsonValue(7) << false;
        QTest::newRow("ruta suelta") << QJsonValue(QStringLiteral("proyectos/7")) << false;
        QTest::newRow("nada") << QJsonValue(QJsonValue::Null) << false;
    }
    void abrirEnLaWeb()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(bool, abre);
        Corvalis::abrirEnLaWeb(valor);
        const QList<QUrl> esperadas = abre ? QList<QUrl> {QUrl(valor.toString())} : QList<QUrl> {};
        QCOMPARE(m_escritorio.abiertas(), esperadas);
    }

    // The record's reads: a value of another type reads as the empty one.
    void lasLecturasDelRegistro_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<int>("mensajes");
        QTest::addColumn<int>("memorias");
        QTest::addColumn<bool>("diagnostico");
        QTest::addColumn<bool>("enCurso");
        QTest::addColumn<bool>("pendiente");
        QTest::addColumn<bool>("consentido");
        QTest::newRow("vacío") << QJsonObject {} << 0 << 0 << false << false << false << false;
        QTest::newRow("bien escrito")
            << QJsonObject {{"mensajes",
                             QJsonArray {QJsonObject {{"id", 1}, {"estado", "pendiente"}},
                                         QJsonObject {{"id", 2}, {"estado", "listo"}}}},
                            {"memorias", QJsonArray {QJsonObject {{"id", 3}}}},
                            {"diagnostico", QJsonObject {{"id", 4}}},
                            {"enCurso", QJsonObject {{"hechos", 1}}},
                            {"consentido", true}}
            << 2 << 1 << true << true << true << true;
        QTest::newRow("mal escrito") << QJsonObject {{"mensajes", "muchos"},
                                                     {"memorias", QJsonObject {{"id", 3}}},
                                                     {"diagnostico", QJsonArray {4}},
                                                     {"enCurso", true},
                                                     {"consentido", "sí"}}
                                     << 0 << 0 << false << false << false << false;
        QTest::newRow("estado en mayúsculas")
            << QJsonObject {{"mensajes", QJsonArray {QJsonObject {{"estado", "PENDIENTE"}}, 5}}}
            << 1 << 0 << false << false << false << false;
    }
    void lasLecturasDelRegistro()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(int, mensajes);
        QFETCH(int, memorias);
        QFETCH(bool, diagnostico);
        QFETCH(bool, enCurso);
        QFETCH(bool, pendiente);
        QFETCH(bool, consentido);
        Corvalis corvalis;
        corvalis.cv = registro;
        QCOMPARE(corvalis.mensajes().size(), mensajes);
        QCOMPARE(corvalis.memorias().size(), memorias);
        QCOMPARE(corvalis.diagnostico().has_value(), diagnostico);
        QCOMPARE(corvalis.enCurso().has_value(), enCurso);
        QCOMPARE(corvalis.pendiente(), pendiente);
        QCOMPARE(corvalis.consentido(), consentido);
    }

    // Ids are whole numbers; a text or a fraction is none.
    void losIdsSonEnteros_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("entero") << QJsonValue(7) << std::optional<qint64>(7);
        QTest::newRow("entero escrito con decimal") << QJsonValue(7.0) << std::optional<qint64>(7);
        QTest::newRow("fracción") << QJsonValue(7.5) << std::optional<qint64>();
        QTest::newRow("texto") << QJsonValue("7") << std::optional<qint64>();
        QTest::newRow("nada") << QJsonValue(QJsonValue::Null) << std::optional<qint64>();
    }
    void losIdsSonEnteros()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<qint64>, id);
        QCOMPARE(Corvalis::id(valor), id);
    }
};

REGISTRAR_PRUEBA(tst_Corvalis)
#include "tst_Corvalis.moc"
