#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "almacen/EnVivoGuion.h"
#include "consultor/ConversacionCV.h"
#include "consultor/DiagnosticoCV.h"
#include "consultor/MensajeCV.h"
#include "consultor/PanelCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

const QString espera = QStringLiteral("Espera a que el Corvalis responda tu mensaje anterior.");

QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// The bodies of the POSTs to the consultant's `resto`, in order.
QList<QJsonObject> cuerpos(EntornoSesion &entorno, const QString &codigo, const QString &resto)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &peticion : pedidosCorvalis(entorno, codigo, resto, "POST")) {
        // Below "/mensajes" there are other paths; only the one itself counts.
        if (peticion.toObject().value("ruta").toString().endsWith(resto))
            lista.append(cuerpoDe(peticion));
    }
    return lista;
}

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

QJsonObject nivelOfrecido(const QJsonValue &clave,
                          const QJsonValue &recomendado = QJsonValue::Undefined)
{
    QJsonObject nivel {{"clave", clave}, {"nombre", "Nivel"}};
    if (!recomendado.isUndefined())
        nivel.insert("recomendado", recomendado);
    return nivel;
}

// The failure cards the window shows, by their text.
QStringList tarjetasDeError(const QWidget &ventana)
{
    QStringList textos;
    for (const ErrorCV *tarjeta : ventana.findChildren<ErrorCV *>())
        textos.append(tarjeta->texto());
    return textos;
}

// The offer to ask for a failed analysis again, if `dentro` shows one.
QAbstractButton *botonPedirOtraVez(const QWidget &dentro)
{
    return dentro.findChild<QAbstractButton *>("pedirOtraVez");
}

const QString detenido = QStringLiteral(
    "El análisis no avanzó en cinco minutos y se dejó de esperar. Vuelve a pedirlo más tarde.");
const QString sinServicio = QStringLiteral(
    "El análisis no avanzó en cinco minutos y el servicio dejó de responder, así que se dejó de "
    "esperar. Comprueba la conexión y vuelve a pedirlo.");

// The consultant's notes on line `renglonId` of the session's script.
QList<QJsonObject> notasDelConsultor(const SesionGuion &sesion, const QString &renglonId)
{
    QList<QJsonObject> lista;
    for (const Renglon &renglon : sesion.renglones()) {
        if (renglon.id != renglonId)
            continue;
        for (const QJsonValue &nota : renglon.resto.value("notas").toArray()) {
            if (nota.toObject().value("corvalis").isObject())
                lista.append(nota.toObject());
        }
    }
    return lista;
}

// A finished analysis of the writer's own, `id`, with one finding on the first scene ("h1").
QJsonObject diagnosticoTerminado(qint64 id)
{
    const QJsonObject hallazgo {{"id", "f1"},
                                {"tipo", "ritmo"},
                                {"severidad", "media"},
                                {"titulo", "La cocina se alarga"},
                                {"explicacion", "Marta cuenta demasiadas monedas."},
                                {"escenas", QJsonArray {QJsonObject {{"n", 1}, {"id", "h1"}}}}};
    return {{"id", id},
            {"mio", true},
            {"alcance", "completo"},
            {"creado", "2020-01-02T10:00:00Z"},
            {"resultado", QJsonObject {{"hallazgos", QJsonArray {hallazgo}}}}};
}

QJsonObject pendienteDe(qint64 id)
{
    return {{"id", id}, {"rol", "corvalis"}, {"estado", "pendiente"}, {"contenido", ""}};
}

// The passage of the first action line, "Marta cuenta monedas.", in the first scene.
QJsonObject pasajeMarta(const QJsonValue &parcial = QJsonValue::Null)
{
    return {{"renglones",
             QJsonArray {QJsonObject {
                 {"id", "a1"}, {"tipo", "action"}, {"texto", "Marta cuenta monedas."}}}},
            {"parcial", parcial},
            {"escenaId", "h1"}};
}

} // namespace

// The consultant's requests on a cloud script in a real editor window, against the stand-in
// service and relay and the real collaboration core: the bodies of chat messages, analyses and
// rewrites as the service received them, the levels they carry, what holds a request back, and an
// answer streamed back on the user's private channel.
class tst_CorvalisPeticiones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // A script whose record already holds consent, in an open editor window; the consultant
    // loaded once.
    std::unique_ptr<EditorNativo> abrirConsentido(QString &codigo, const QJsonObject &registro = {},
                                                  TemporizadorDeMano *reloj = nullptr)
    {
        codigo = crearGuion(m_entorno);
        QJsonObject conConsentimiento = registro;
        conConsentimiento.insert("consentido", true);
        ponerRegistro(m_entorno, codigo, conConsentimiento);
        auto editor = abrirVentana(codigo, reloj);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

    // Some open socket of the relay has joined `canal`.
    bool suscrito(const QString &canal)
    {
        for (const QJsonValue &socket : m_entorno.relevo.estado().value("sockets").toArray()) {
            if (!socket.toObject().value("abierta").toBool())
                continue;
            for (const QJsonValue &unido : socket.toObject().value("canales").toArray()) {
                if (unido.toObject().value("canal").toString() == canal)
                    return true;
            }
        }
        return false;
    }

    // From the next reload on, every load of the consultant's record meets `fallo` (a fault of
    // the stand-in: held without an answer, its connection cut, or an error); returns once the
    // service has seen that load. False when no reload was armed or none reached the service.
    bool callarCargas(const QString &codigo, QJsonObject fallo, TemporizadorDeMano &reloj)
    {
        fallo.insert("metodo", "GET");
        fallo.insert("ruta", E::ruta(codigo, "/corvalis"));
        fallo.insert("veces", 1000);
        m_entorno.servicio.fallar(fallo);
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        if (!reloj.armado())
            return false;
        reloj.vencer();
        return QTest::qWaitFor(
            [&] { return pedidosCorvalis(m_entorno, codigo, {}, "GET").size() > cargas; }, 10000);
    }

    QString canalPrivado() const
    {
        return EnVivoGuion::prefijoCanalCuenta + QString::number(m_entorno.ana.id);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_CorvalisPeticiones").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // What each request sends: its mode, level, passage, scene and statistics for a message;
    // the passage, level, instructions and refined message for a rewrite. The caret stands in
    // the second scene ("h2").
    void losCuerpos_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QJsonValue>("seleccion");
        QTest::addColumn<QJsonValue>("pedido");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QJsonObject>("esperado");
        QTest::addColumn<bool>("conEstadisticas");
        const QJsonValue ninguno(QJsonValue::Undefined);
        const QString marta = QStringLiteral("Marta cuenta monedas.");

        QTest::newRow("un pasaje en ideas")
            << "ideas" << QJsonValue(QJsonObject {{"texto", marta}, {"escenaId", "h1"}}) << ninguno
            << "¿Qué quiere Marta?"
            << "/mensajes"
            << QJsonObject {{"modo", "diagnostico"},
                            {"texto", "¿Qué quiere Marta?"},
                            {"nivel", "libre"},
                            {"seleccion", marta},
                            {"escenaId", "h1"}}
            << true;
        QTest::newRow("un pasaje sin escena")
            << "chat" << QJsonValue(QJsonObject {{"texto", marta}}) << ninguno << " ¿Y esto?\n"
            << "/mensajes"
            << QJsonObject {{"modo", "diagnostico"},
                            {"texto", "¿Y esto?"},
                            {"nivel", "rapido"},
                            {"seleccion", marta},
                            {"escenaId", "h2"}}
            << true;
        QTest::newRow("chat sin pasaje")
            << "chat" << ninguno << ninguno << "Hola"
            << "/mensajes" << QJsonObject {{"modo", "chat"}, {"texto", "Hola"}, {"nivel", "rapido"}}
            << false;
        QTest::newRow("ideas sin pasaje")
            << "ideas" << ninguno << ninguno << "Hola"
            << "/mensajes" << QJsonObject {{"modo", "ideas"}, {"texto", "Hola"}, {"nivel", "libre"}}
            << false;
        QTest::newRow("diagnóstico sin pasaje")
            << "diagnostico" << ninguno << ninguno << "¿Funciona?"
            << "/mensajes"
            << QJsonObject {{"modo", "diagnostico"},
                            {"texto", "¿Funciona?"},
                            {"nivel", "rapido"},
                            {"escenaId", "h2"}}
            << true;

        QTest::newRow("reescritura entera")
            << "chat" << ninguno
            << QJsonValue(QJsonObject {{"tipo", "reescribir"}, {"pasaje", pasajeMarta()}}) << ""
            << "/reescribir"
            << QJsonObject {{"tipo", "reescribir"},
                            {"nivel", "rapido"},
                            {"renglones", pasajeMarta().value("renglones")},
                            {"escenaId", "h1"}}
            << false;
        QTest::newRow("reescritura sin renglones ni escena")
            << "chat" << ninguno
            << QJsonValue(QJsonObject {{"tipo", "condensar"},
                                       {"pasaje", QJsonObject {{"escenaId", QJsonValue::Null}}}})
            << ""
            << "/reescribir"
            << QJsonObject {{"tipo", "condensar"},
                            {"nivel", "rapido"},
                            {"renglones", QJsonArray {}}}
            << false;
        const QJsonObject parte {{"desde", 6}, {"hasta", 12}};
        QTest::newRow("afinar una reescritura")
            << "ideas" << ninguno
            << QJsonValue(QJsonObject {{"tipo", "desarrollar"},
                                       {"pasaje", pasajeMarta(parte)},
                                       {"etiquetas", QJsonArray {"Más tenso"}},
                                       {"sobre", 41},
                                       {"previas", "Más corto"}})
            << " sin adjetivos\n"
            << "/reescribir"
            << QJsonObject {{"tipo", "desarrollar"},
                            {"nivel", "rapido"},
                            {"renglones", pasajeMarta().value("renglones")},
                            {"parcial", parte},
                            {"escenaId", "h1"},
                            {"indicaciones", "Más corto · Más tenso · sin adjetivos"},
                            {"sobre", 41}}
            << false;
        QTest::newRow("instrucciones vacías")
            << "chat" << ninguno
            << QJsonValue(QJsonObject {{"tipo", "reescribir"},
                                       {"pasaje", pasajeMarta()},
                                       {"etiquetas", QJsonArray {""}},
                                       {"previas", ""}})
            << "  "
            << "/reescribir"
            << QJsonObject {{"tipo", "reescribir"},
                            {"nivel", "rapido"},
                            {"renglones", pasajeMarta().value("renglones")},
                            {"escenaId", "h1"}}
            << false;
    }
    void losCuerpos()
    {
        QFETCH(QString, modo);
        QFETCH(QJsonValue, seleccion);
        QFETCH(QJsonValue, pedido);
        QFETCH(QString, texto);
        QFETCH(QString, ruta);
        QFETCH(QJsonObject, esperado);
        QFETCH(bool, conEstadisticas);
        const QJsonObject niveles {
            {"ideas", QJsonArray {nivelOfrecido("libre", true)}},
            {"chat", QJsonArray {nivelOfrecido("rapido", true), nivelOfrecido("profundo")}},
            {"diagnostico", QJsonArray {nivelOfrecido("completo", true)}}};
        QString codigo;
        auto editor = abrirConsentido(codigo, {{"niveles", niveles}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        // The caret in the second scene.
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor cursor(vista.documento()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(cursor);

        corvalis.modo = modo;
        corvalis.texto = texto;
        if (seleccion.isObject()) {
            const QJsonObject s = seleccion.toObject();
            corvalis.seleccion = Corvalis::Seleccion {
                s.value("texto").toString(),
                s.value("escenaId").isString() ? std::optional(s.value("escenaId").toString())
                                               : std::nullopt};
        }
        if (pedido.isObject()) {
            const QJsonObject p = pedido.toObject();
            QStringList etiquetas;
            for (const QJsonValue &etiqueta : p.value("etiquetas").toArray())
                etiquetas.append(etiqueta.toString());
            corvalis.pedido = Corvalis::Pedido {
                p.value("tipo").toString(), p.value("pasaje").toObject(), etiquetas,
                p.contains("sobre") ? std::optional<qint64>(p.value("sobre").toInteger())
                                    : std::nullopt,
                p.value("previas").toString()};
        }
        Tareas::esperar(corvalis.enviar());

        const QList<QJsonObject> enviados = cuerpos(m_entorno, codigo, ruta);
        QCOMPARE(enviados.size(), 1);
        QJsonObject cuerpo = enviados.first();
        QCOMPARE(cuerpo.contains("estadisticas"), conEstadisticas);
        if (conEstadisticas) {
            const QJsonObject estadisticas = cuerpo.take("estadisticas").toObject();
            QCOMPARE(QStringList(estadisticas.value("porEscena").toObject().keys()),
                     QStringList({"h1", "h2", "h3"}));
            QCOMPARE(estadisticas.value("escenas"), QJsonValue(3));
        }
        QCOMPARE(cuerpo, esperado);
        // Sent: the compose text and the request or passage are gone.
        QCOMPARE(corvalis.texto.value(), QString());
        QVERIFY(!corvalis.seleccion.value());
        QVERIFY(!corvalis.pedido.value());
        QVERIFY(!corvalis.enviando);
        QVERIFY(m_escritorio.alertas().isEmpty());
    }
    // The level of a kind of work: the writer's choice while it is offered, else the first one
    // recommended, else "estandar".
    void elNivel_data()
    {
        QTest::addColumn<QJsonValue>("niveles");
        QTest::addColumn<QVariant>("elegidos");
        QTest::addColumn<QString>("chat");
        QTest::addColumn<QString>("ideas");
        QTest::addColumn<QString>("diagnostico");
        const QJsonObject ofrecidos {
            {"chat",
             QJsonArray {nivelOfrecido("rapido"), nivelOfrecido("profundo", true),
                         nivelOfrecido("extremo", true)}},
            {"ideas", QJsonArray {nivelOfrecido("libre")}},
            {"diagnostico", QJsonArray {nivelOfrecido("completo", "true")}}};
        QTest::newRow("sin elegir") << QJsonValue(ofrecidos) << QVariant() << "profundo"
                                    << "estandar"
                                    << "estandar";
        QTest::newRow("elegidos y ofrecidos")
            << QJsonValue(ofrecidos)
            << QVariant(QVariantMap {
                   {"chat", "rapido"}, {"ideas", "libre"}, {"diagnostico", "completo"}})
            << "rapido"
            << "libre"
            << "completo";
        QTest::newRow("elegido que ya no se ofrece")
            << QJsonValue(ofrecidos) << QVariant(QVariantMap {{"chat", "viejo"}}) << "profundo"
            << "estandar"
            << "estandar";
        QTest::newRow("recomendado sin clave de texto")
            << QJsonValue(QJsonObject {
                   {"chat", QJsonArray {nivelOfrecido(3, true), nivelOfrecido("rapido", true)}}})
            << QVariant(QVariantMap {{"chat", "3"}}) << "estandar"
            << "estandar"
            << "estandar";
        QTest::newRow("niveles vacíos") << QJsonValue(QJsonObject {})
                                        << QVariant(QVariantMap {{"chat", "rapido"}}) << "estandar"
                                        << "estandar"
                                        << "estandar";
        QTest::newRow("niveles que no son un registro")
            << QJsonValue(QJsonArray {ofrecidos}) << QVariant() << "estandar"
            << "estandar"
            << "estandar";
        QTest::newRow("una lista con algo que no es un nivel")
            << QJsonValue(QJsonObject {{"chat", QJsonArray {nivelOfrecido("rapido", true), "x"}}})
            << QVariant() << "estandar"
            << "estandar"
            << "estandar";
    }
    void elNivel()
    {
        QFETCH(QJsonValue, niveles);
        QFETCH(QVariant, elegidos);
        QFETCH(QString, chat);
        QFETCH(QString, ideas);
        QFETCH(QString, diagnostico);
        if (elegidos.isValid())
            QSettings().setValue(Corvalis::claveNiveles, elegidos);
        QString codigo;
        auto editor = abrirConsentido(codigo, {{"niveles", niveles}});
        QVERIFY(editor);
        const Corvalis &corvalis = consultor(*editor);
        QCOMPARE(corvalis.nivel("chat"), chat);
        QCOMPARE(corvalis.nivel("ideas"), ideas);
        QCOMPARE(corvalis.nivel("diagnostico"), diagnostico);
    }

    // A level chosen in diagnosis mode goes with the analysis and with chat messages; one chosen
    // in chat mode leaves the analysis' alone; ideas keep their own.
    void elegirUnNivel()
    {
        const QJsonArray todos {nivelOfrecido("rapido", true), nivelOfrecido("profundo"),
                                nivelOfrecido("extremo")};
        QString codigo;
        auto editor = abrirConsentido(
            codigo,
            {{"niveles", QJsonObject {{"chat", todos}, {"ideas", todos}, {"diagnostico", todos}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        corvalis.modo = QStringLiteral("diagnostico");
        corvalis.elegirNivel("profundo");
        QCOMPARE(Corvalis::elegidos(),
                 (QMap<QString, QString> {{"chat", "profundo"}, {"diagnostico", "profundo"}}));
        corvalis.modo = QStringLiteral("chat");
        Tareas::esperar(corvalis.enviar(QStringLiteral("¿Y el final?")));
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").last().value("nivel"),
                 QJsonValue("profundo"));

        corvalis.elegirNivel("extremo");
        corvalis.modo = QStringLiteral("ideas");
        corvalis.elegirNivel("rapido");
        QCOMPARE(Corvalis::elegidos(),
                 (QMap<QString, QString> {
                     {"chat", "extremo"}, {"diagnostico", "profundo"}, {"ideas", "rapido"}}));
        Tareas::esperar(corvalis.diagnosticar("completo"));
        QCOMPARE(cuerpos(m_entorno, codigo, "/diagnosticar").last().value("nivel"),
                 QJsonValue("profundo"));
    }

    // Only spaces and line breaks: no consent asked, nothing sent.
    void unMensajeEnBlancoNoSeEnvia()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        QVERIFY(!corvalis.consentido());
        corvalis.texto = QStringLiteral("  \n\t ");
        Tareas::esperar(corvalis.enviar());
        Tareas::esperar(corvalis.enviar(QStringLiteral("\n \n")));
        QVERIFY(m_escritorio.alertas().isEmpty());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes").size(), 0);
        QCOMPARE(corvalis.texto.value(), QStringLiteral("  \n\t "));
        QVERIFY(!corvalis.enviando);
    }

    // While an answer is being written a message is dropped silently, a rewrite is told to wait
    // and stays, and an analysis goes.
    void unaRespuestaPendiente()
    {
        QString codigo;
        auto editor = abrirConsentido(codigo, {{"mensajes", QJsonArray {pendienteDe(3)}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(corvalis.pendiente());
        corvalis.texto = QStringLiteral("¿Y bien?");
        Tareas::esperar(corvalis.enviar());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes").size(), 0);
        QVERIFY(m_escritorio.alertas().isEmpty());
        QCOMPARE(corvalis.texto.value(), QStringLiteral("¿Y bien?"));

        const Corvalis::Pedido pedido {"reescribir", pasajeMarta(), {}, std::nullopt, {}};
        corvalis.pedido = pedido;
        Tareas::esperar(corvalis.enviar());
        QCOMPARE(m_escritorio.alertas(), QStringList {espera});
        QCOMPARE(corvalis.pedido.value(), std::optional(pedido));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/reescribir").size(), 0);

        Tareas::esperar(corvalis.diagnosticar("cambiadas"));
        QCOMPARE(cuerpos(m_entorno, codigo, "/diagnosticar").size(), 1);
        QCOMPARE(cuerpos(m_entorno, codigo, "/diagnosticar").first().value("alcance"),
                 QJsonValue("cambiadas"));
        QVERIFY(corvalis.enCurso());
    }

    // A refused message: the service's reason as an alert (or the assistant's default), a
    // reload, and the compose text and passage kept for another try.
    void unMensajeRechazado_data()
    {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("alerta");
        QTest::newRow("con su motivo")
            << QJsonObject {{"message", "Sin cupo."}} << QStringLiteral("Sin cupo.");
        QTest::newRow("sin motivo")
            << QJsonObject {{"otra", 1}} << QStringLiteral("Nexvia no pudo responder.");
    }
    void unMensajeRechazado()
    {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, alerta);
        QString codigo;
        auto editor = abrirConsentido(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const Corvalis::Seleccion pasaje {QStringLiteral("Marta cuenta monedas."),
                                          QStringLiteral("h1")};
        corvalis.seleccion = pasaje;
        corvalis.texto = QStringLiteral("¿Por qué cuenta?");
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/mensajes")},
                                   {"estado", 422},
                                   {"cuerpo", respuesta}});
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        Tareas::esperar(corvalis.enviar());
        QCOMPARE(m_escritorio.alertas(), QStringList {alerta});
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargas + 1);
        QCOMPARE(corvalis.texto.value(), QStringLiteral("¿Por qué cuenta?"));
        QCOMPARE(corvalis.seleccion.value(), std::optional(pasaje));
        QVERIFY(!corvalis.enviando);
    }

    // A start prompt's text sent while a rewrite waits goes as a chat message; the rewrite stays.
    void unaSugerenciaConUnaReescrituraPendiente()
    {
        QString codigo;
        auto editor = abrirConsentido(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        corvalis.modo = QStringLiteral("chat");
        corvalis.texto = QStringLiteral("más corto");
        const Corvalis::Pedido pedido {"condensar", pasajeMarta(), {}, std::nullopt, {}};
        corvalis.pedido = pedido;
        Tareas::esperar(corvalis.enviar(QStringLiteral("Dame tres ideas")));
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").size(), 1);
        QCOMPARE(cuerpos(m_entorno, codigo, "/mensajes").first().value("texto"),
                 QJsonValue("Dame tres ideas"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/reescribir").size(), 0);
        QCOMPARE(corvalis.pedido.value(), std::optional(pedido));
        QCOMPARE(corvalis.texto.value(), QStringLiteral("más corto"));
    }

    // An analysis reads the service's copy: what was typed is sent and the script saved before
    // it is asked for, and `enviando` stays up until the reload after it has answered.
    void diagnosticarLlevaAntesElGuionAlServicio()
    {
        QString codigo;
        auto editor = abrirConsentido(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        VistaGuion *vista = VentanaDePrueba::enfocarTexto(*editor);
        QVERIFY(vista);
        QTRY_VERIFY(E::quieta(editor->sesion()));
        m_entorno.servicio.borrarPeticiones();
        QTextCursor cursor(vista->documento()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista->ponerCursor(cursor);
        QTest::keyClicks(vista->viewport(), " Luego sale.");

        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/corvalis")}, {"retener", "carga"}});
        QSignalSpy enviando(&corvalis, &Corvalis::enviandoCambiado);
        QCoro::Task<> tarea = corvalis.diagnosticar(QStringLiteral("completo"));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        QVERIFY(corvalis.enviando);
        const QJsonArray pedidos = m_entorno.servicio.peticiones(E::ruta(codigo));
        const qsizetype enviado = indiceDe(pedidos, "/colaboracion/enviar", "POST");
        const qsizetype guardado = indiceDe(pedidos, "/guardar", "POST");
        const qsizetype analisis = indiceDe(pedidos, "/corvalis/diagnosticar", "POST");
        QVERIFY(enviado >= 0);
        QVERIFY(guardado > enviado);
        QVERIFY(analisis > guardado);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1), u"Marta cuenta monedas. Luego sale.");
        QCOMPARE(cuerpoDe(pedidos.at(analisis)).value("alcance"), QJsonValue("completo"));

        m_entorno.servicio.soltar("carga");
        Tareas::esperar(std::move(tarea));
        QVERIFY(!corvalis.enviando);
        QCOMPARE(enviando.size(), 2);
        QVERIFY(corvalis.enCurso());
    }

    // An analysis the service takes and never finishes. While the loads find it moving, the
    // panel waits on it; once it has stayed where it is for the consultant's bound (on the
    // desktop's clock), the consultant gives it up and asks once more: the panel shows the
    // request and the reason, and no reload waits for it. A load that finds it where it was shows
    // it given up again; one that finds it moving shows its progress again.
    void unAnalisisQueElServicioNoTerminaSeDejaDeEsperar()
    {
        using namespace std::chrono_literals;
        QString codigo;
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirConsentido(codigo, {}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.diagnosticar(QStringLiteral("completo")));
        QVERIFY(corvalis.enCurso());
        QVERIFY(reloj->armado());
        const auto enElPaso = [&](int hechos) {
            QJsonObject analisis = *corvalis.enCurso();
            analisis.insert("hechos", hechos);
            ponerRegistro(m_entorno, codigo, {{"enCurso", analisis}});
        };

        // A step done starts the wait again.
        m_escritorio.avanzar(Corvalis::esperaAnalisis - 1ms);
        enElPaso(1);
        reloj->vencer();
        QTRY_COMPARE(corvalis.enCurso().value_or(QJsonObject {}).value("hechos"), QJsonValue(1));
        m_escritorio.avanzar(Corvalis::esperaAnalisis - 1ms);
        QVERIFY(corvalis.enCurso());
        QVERIFY(!corvalis.cv.value()->contains("error"));

        // Then it stays where it is.
        m_escritorio.avanzar(1ms);
        QTRY_VERIFY(!corvalis.enCurso());
        const QJsonObject error = corvalis.cv.value()->value("error").toObject();
        QCOMPARE(error.value("mensaje"), QJsonValue(detenido));
        QCOMPARE(error.value("alcance"), QJsonValue("completo"));
        QCOMPARE(reloj->armado(), std::nullopt);
        const auto mostrado = [&editor] {
            QStringList textos;
            for (const ErrorCV *tarjeta : editor->findChildren<ErrorCV *>())
                textos.append(tarjeta->texto());
            return textos;
        };
        QTRY_COMPARE(mostrado(), QStringList {detenido});

        Tareas::esperar(corvalis.cargar());
        QVERIFY(!corvalis.enCurso());
        QCOMPARE(reloj->armado(), std::nullopt);
        ponerRegistro(
            m_entorno, codigo,
            {{"enCurso",
              QJsonObject {
                  {"hechos", 2}, {"total", 3}, {"fase", "leyendo"}, {"alcance", "completo"}}}});
        Tareas::esperar(corvalis.cargar());
        QVERIFY(corvalis.enCurso());
        QVERIFY(reloj->armado());
    }

    // The service stops answering while an analysis runs: from one reload on, the loads of the
    // record get no answer, lose their connection, or fail. The bound is on the desktop's clock
    // all the same: when it runs out, the analysis is given up on at once, and the panel says
    // why and offers to ask for it again.
    void unAnalisisSeDejaDeEsperarAunqueElServicioNoConteste_data()
    {
        QTest::addColumn<QJsonObject>("fallo");

        QTest::newRow("sin respuesta") << QJsonObject {{"retener", "colgada"}};
        QTest::newRow("conexión cortada") << QJsonObject {{"cortar", true}};
        QTest::newRow("servicio caído") << QJsonObject {{"estado", 503}};
    }
    void unAnalisisSeDejaDeEsperarAunqueElServicioNoConteste()
    {
        QFETCH(QJsonObject, fallo);

        QString codigo;
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirConsentido(codigo, {}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.diagnosticar(QStringLiteral("completo")));
        QVERIFY(corvalis.enCurso());
        QVERIFY(callarCargas(codigo, fallo, *reloj));
        QVERIFY(corvalis.enCurso());

        m_escritorio.avanzar(Corvalis::esperaAnalisis);
        QVERIFY(!corvalis.enCurso());
        const QJsonObject error = corvalis.cv.value()->value("error").toObject();
        QCOMPARE(error.value("mensaje"), QJsonValue(sinServicio));
        QCOMPARE(error.value("alcance"), QJsonValue("completo"));
        QTRY_COMPARE(tarjetasDeError(*editor), QStringList {sinServicio});
        QAbstractButton *pedir = nullptr;
        QTRY_VERIFY((pedir = botonPedirOtraVez(*editor)));
        QCOMPARE(pedir->text(), QStringLiteral("Volver a pedirlo"));
        QVERIFY(pedir->isVisibleTo(editor.get()));
        QVERIFY(pedir->isEnabled());
        QTRY_VERIFY(!editor->findChild<AnalizandoCV *>());
        m_entorno.servicio.soltar("colgada");
    }

    // An analysis given up on is asked for again from its card, with the same scope; with the
    // service answering again, the new analysis' progress takes the card's place and the reloads
    // follow it. When the service answers the loads held since the analysis stopped before the
    // writer asks, finding it where it was given up, the card is made again with that reason,
    // and its offer asks again all the same.
    void unAnalisisDejadoSeVuelveAPedir_data()
    {
        QTest::addColumn<QString>("alcance");
        QTest::addColumn<bool>("cargasContestadas");
        QTest::addColumn<QString>("motivo");

        QTest::newRow("completo") << QStringLiteral("completo") << false << sinServicio;
        QTest::newRow("las cambiadas") << QStringLiteral("cambiadas") << false << sinServicio;
        QTest::newRow("completo, con las cargas contestadas")
            << QStringLiteral("completo") << true << detenido;
        QTest::newRow("las cambiadas, con las cargas contestadas")
            << QStringLiteral("cambiadas") << true << detenido;
    }
    void unAnalisisDejadoSeVuelveAPedir()
    {
        QFETCH(QString, alcance);
        QFETCH(bool, cargasContestadas);
        QFETCH(QString, motivo);

        QString codigo;
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirConsentido(codigo, {}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.diagnosticar(alcance));
        QVERIFY(callarCargas(codigo, {{"retener", "colgada"}}, *reloj));
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        m_escritorio.avanzar(Corvalis::esperaAnalisis);
        QVERIFY(!corvalis.enCurso());
        // The load asked for after giving up is held as well once the service has seen it; the
        // fault taken away before then would let it through.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargas + 1);
        m_entorno.servicio.gancho("DELETE", "fallos");
        if (cargasContestadas)
            m_entorno.servicio.soltar("colgada");
        QTRY_COMPARE(tarjetasDeError(*editor), QStringList {motivo});
        // The card's offer as it stands now: a card made again has a button of its own.
        QPointer<QAbstractButton> pedir;
        QTRY_VERIFY((pedir = botonPedirOtraVez(*editor)) && pedir->isEnabled());

        QTest::mouseClick(pedir, Qt::LeftButton);
        // No second request while the first is on its way.
        QVERIFY(corvalis.enviando);
        QVERIFY(!pedir || !pedir->isEnabled());
        QTRY_VERIFY(!corvalis.enviando);
        const QList<QJsonObject> pedidos = cuerpos(m_entorno, codigo, "/diagnosticar");
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos.last().value("alcance"), QJsonValue(alcance));
        QVERIFY(corvalis.enCurso());
        QVERIFY(reloj->armado());
        QTRY_VERIFY(editor->findChild<AnalizandoCV *>());
        QTRY_COMPARE(tarjetasDeError(*editor), QStringList {});
        QCOMPARE(editor->findChild<AnalizandoCV *>()->findChild<QLabel *>("fase")->text(),
                 QStringLiteral("Leyendo las escenas (0 de 3)…"));
        m_entorno.servicio.soltar("colgada");
    }

    // The service answers at last just as the writer asks again for the analysis it gave up on:
    // the analysis had finished meanwhile, and the held loads bring its diagnosis while the script
    // is being saved for the new request. That analysis is the one asked for: no second one is
    // asked for, and its finding becomes one note on its scene.
    void unAnalisisDejadoQueTerminaNoSePideDosVeces()
    {
        QString codigo;
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirConsentido(codigo, {}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.diagnosticar(QStringLiteral("completo")));
        QVERIFY(callarCargas(codigo, {{"retener", "colgada"}}, *reloj));
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        m_escritorio.avanzar(Corvalis::esperaAnalisis);
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargas + 1);

        // The analysis finished on the service; the save before the new request waits.
        ponerRegistro(m_entorno, codigo,
                      {{"enCurso", QJsonValue::Null}, {"diagnostico", diagnosticoTerminado(4)}});
        m_entorno.servicio.gancho("DELETE", "fallos");
        const QString guardar = E::ruta(codigo, "/guardar");
        m_entorno.servicio.fallar({{"metodo", "POST"}, {"ruta", guardar}, {"retener", "guardado"}});
        const qsizetype guardados = m_entorno.peticiones(guardar, "POST");
        QTRY_COMPARE(tarjetasDeError(*editor), QStringList {sinServicio});
        QPointer<QAbstractButton> pedir;
        QTRY_VERIFY((pedir = botonPedirOtraVez(*editor)) && pedir->isEnabled());
        QTest::mouseClick(pedir, Qt::LeftButton);
        QVERIFY(corvalis.enviando);
        QTRY_COMPARE(m_entorno.peticiones(guardar, "POST"), guardados + 1);

        // The held loads are answered: the diagnosis and its note arrive.
        m_entorno.servicio.soltar("colgada");
        QTRY_COMPARE(notasDelConsultor(sesion, "h1").size(), 1);
        QTRY_VERIFY(!botonPedirOtraVez(*editor));
        m_entorno.servicio.soltar("guardado");
        QTRY_VERIFY(!corvalis.enviando);

        // The service finishes every analysis it was asked for since, each with the same finding.
        const qsizetype pedidos = cuerpos(m_entorno, codigo, "/diagnosticar").size();
        for (qsizetype otro = 1; otro < pedidos; ++otro) {
            ponerRegistro(
                m_entorno, codigo,
                {{"enCurso", QJsonValue::Null}, {"diagnostico", diagnosticoTerminado(4 + otro)}});
            Tareas::esperar(corvalis.cargar());
        }
        QCOMPARE(notasDelConsultor(sesion, "h1").size(), 1);
        QVERIFY(notasDelConsultor(sesion, "h2").isEmpty());
        QVERIFY(notasDelConsultor(sesion, "h3").isEmpty());
        QCOMPARE(pedidos, 1);
        QCOMPARE(corvalis.diagnostico().value_or(QJsonObject {}).value("id"), QJsonValue(4));
        QVERIFY(!corvalis.enCurso());
        QCOMPARE(tarjetasDeError(*editor), QStringList {});
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // The writer closes the consultant's panel and opens it again while the service still does
    // not answer: the analysis stays given up on, with its reason and the offer to ask again,
    // and what had arrived before it (an answer, the earlier diagnosis and its finding) is all
    // still there.
    void reabrirElPanelConservaUnAnalisisDejado()
    {
        const QJsonObject anterior {
            {"id", 4},
            {"mio", true},
            {"notasCreadas", true},
            {"creado", "2020-01-02T10:00:00Z"},
            {"resultado",
             QJsonObject {{"resumen", "La cocina sostiene el arranque."},
                          {"hallazgos",
                           QJsonArray {QJsonObject {
                               {"id", "f1"},
                               {"tipo", "ritmo"},
                               {"severidad", "media"},
                               {"titulo", "La cocina se alarga"},
                               {"explicacion", "Marta cuenta demasiadas monedas."},
                               {"escenas", QJsonArray {QJsonObject {{"n", 1}, {"id", "h1"}}}}}}}}}};
        const QJsonArray mensajes {QJsonObject {{"id", 1},
                                                {"rol", "usuario"},
                                                {"estado", "listo"},
                                                {"modo", "diagnostico"},
                                                {"contenido", "¿Y el final?"},
                                                {"fecha", "2020-01-01T10:00:00Z"}},
                                   QJsonObject {{"id", 2},
                                                {"rol", "corvalis"},
                                                {"estado", "listo"},
                                                {"contenido", "Prueba con un silencio."},
                                                {"fecha", "2020-01-01T10:01:00Z"}}};
        QString codigo;
        auto *reloj = new TemporizadorDeMano;
        auto editor
            = abrirConsentido(codigo, {{"mensajes", mensajes}, {"diagnostico", anterior}}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        Tareas::esperar(corvalis.diagnosticar(QStringLiteral("completo")));
        QVERIFY(callarCargas(codigo, {{"retener", "colgada"}}, *reloj));
        m_escritorio.avanzar(Corvalis::esperaAnalisis);
        QVERIFY(!corvalis.enCurso());

        // Closed and opened again as from the menu.
        QAction &panel = acciones(*editor).panel(ControlCorvalis::panel);
        panel.trigger();
        QTRY_VERIFY(!editor->findChild<PanelCorvalis *>());
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        panel.trigger();
        QTRY_VERIFY(pedidosCorvalis(m_entorno, codigo, {}, "GET").size() > cargas);
        QTRY_VERIFY(editor->findChild<ConversacionCV *>()
                    && editor->findChild<ConversacionCV *>()->isVisible());
        ConversacionCV &vista = *editor->findChild<ConversacionCV *>();

        QTRY_COMPARE(vista.claves(), QStringList({"m1:listo", "m2:listo", "d4", "x"}));
        QCOMPARE(tarjetasDeError(*editor), QStringList {sinServicio});
        QAbstractButton *pedir = botonPedirOtraVez(*vista.fila("x"));
        QVERIFY(pedir);
        QVERIFY(pedir->isVisibleTo(editor.get()));
        QVERIFY(pedir->isEnabled());
        const QList<HallazgoCV *> hallazgos = vista.fila("d4")->findChildren<HallazgoCV *>();
        QCOMPARE(hallazgos.size(), 1);
        QCOMPARE(hallazgos.first()->findChild<QLabel *>("titulo")->text(),
                 QStringLiteral("La cocina se alarga"));
        QCOMPARE(corvalis.mensajes().size(), 2);
        QVERIFY(!corvalis.enCurso());
        m_entorno.servicio.soltar("colgada");
    }

    // Two sends while consent is being recorded: the second finds the first on its way, and one
    // message goes. Consent that fails lets a later send try again.
    void dosEnviosMientrasSeConsiente()
    {
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        corvalis.acepto = true;
        corvalis.texto = QStringLiteral("Hola");
        m_entorno.servicio.fallar({{"ruta", E::ruta(codigo, "/ia/consentimiento")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Caído."}}}});
        Tareas::esperar(corvalis.enviar());
        QCOMPARE(m_escritorio.alertas().size(), 1);
        QVERIFY(!corvalis.enviando);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes").size(), 0);

        m_entorno.servicio.fallar(
            {{"ruta", E::ruta(codigo, "/ia/consentimiento")}, {"retener", "consentimiento"}});
        QCoro::Task<> primero = corvalis.enviar();
        QTRY_COMPARE(m_entorno.peticiones(E::ruta(codigo, "/ia/consentimiento"), "POST"), 2);
        QVERIFY(corvalis.enviando);
        Tareas::esperar(corvalis.enviar());
        m_entorno.servicio.soltar("consentimiento");
        Tareas::esperar(std::move(primero));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes").size(), 1);
        QCOMPARE(m_escritorio.alertas().size(), 1);
        QVERIFY(!corvalis.enviando);
    }

    // A message goes, the consultant writes its answer piece by piece on the private channel,
    // and the end brings the record's text in place of the streamed one.
    void laRespuestaLlegaPorPartes()
    {
        auto *reloj = new TemporizadorDeMano;
        QString codigo;
        auto editor = abrirConsentido(codigo, {}, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(suscrito(canalPrivado()), 10000);
        corvalis.modo = QStringLiteral("chat");
        Tareas::esperar(corvalis.enviar(QStringLiteral("¿Quién es Marta?")));
        QVERIFY(corvalis.pendiente());
        QCOMPARE(reloj->armado(), std::optional<qint64>(10000));

        QStringList textos;
        QObject escucha;
        connect(&corvalis, &Corvalis::vivoCambiado, &escucha, [&] {
            const Corvalis::Vivos vivos = corvalis.vivo.value();
            textos.append(vivos.isEmpty() ? QStringLiteral("-") : vivos.begin()->texto);
        });
        const qsizetype cargas = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();
        const QJsonObject respuesta
            = m_entorno.servicio
                  .gancho("POST", "corvalis/respuesta",
                          QJsonObject {{"codigo", codigo},
                                       {"trozos", QJsonArray {"Marta ", "es ", "la tía."}},
                                       {"final", "Marta es la tía de Beto."}})
                  .toObject();
        const qint64 id = respuesta.value("mensajeId").toInteger();
        QTRY_COMPARE(textos, QStringList({"Marta ", "Marta es ", "Marta es la tía.", "-"}));
        QVERIFY(corvalis.vivo.value().isEmpty());
        QVERIFY(!corvalis.pendiente());
        const QList<QJsonObject> mensajes = corvalis.mensajes();
        QCOMPARE(mensajes.last().value("id").toInteger(), id);
        QCOMPARE(mensajes.last().value("contenido"), QJsonValue("Marta es la tía de Beto."));
        // The reload armed while the answer was pending still fires once, and arms nothing more.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargas + 1);
        reloj->vencer();
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargas + 2);
        QCOMPARE(reloj->armado(), std::nullopt);
    }

    // "Reescribir" in the text menu prepares the request with the selection's passage and opens
    // the consultant; nothing is sent until the writer sends it.
    void reescribirDesdeElMenu()
    {
        QString codigo;
        auto editor = abrirConsentido(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        corvalis.seleccion = Corvalis::Seleccion {QStringLiteral("otro"), std::nullopt};
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor cursor(vista.documento()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 6);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 6);
        vista.ponerCursor(cursor);
        const std::optional<QJsonObject> pasaje = editor->control().pasajeDeSeleccion();
        QVERIFY(pasaje);
        m_entorno.servicio.borrarPeticiones();

        std::unique_ptr<QMenu> menu(vista.menuPropio(vista.cursor().position()));
        QMenu *submenu = nullptr;
        for (QAction *accion : menu->actions()) {
            if (accion->text() == u"Corvalis")
                submenu = accion->menu();
        }
        QVERIFY(submenu);
        QAction *reescribir = submenu->actions().value(0);
        QVERIFY(reescribir && reescribir->isEnabled());
        QCOMPARE(reescribir->text(), QStringLiteral("Reescribir"));
        reescribir->trigger();
        QTRY_VERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        QCOMPARE(corvalis.pedido.value(),
                 std::optional(Corvalis::Pedido {"reescribir", *pasaje, {}, std::nullopt, {}}));
        QVERIFY(!corvalis.seleccion.value());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "POST").size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_CorvalisPeticiones)
#include "tst_CorvalisPeticiones.moc"
