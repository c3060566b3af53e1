/*
 * Drives script sessions against a test service and checks what undo, redo, updates adopted from
 * the core and earlier revisions do to a session's lines, its queue of updates to send and its
 * document version. A test creates a script through the shared environment, opens one or two
 * sessions on it, acts, and checks the session at once, before the event loop can empty the queue.
 * Where sending matters it then waits for the session to go quiet and compares the service's text
 * or log.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QTest>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// Saves never happen within a test: only sends are looked at.
constexpr SesionGuion::EsperasGuardado sinGuardar {60s, 200ms, 1000ms};

// The element records of the lines, as a tool hands them to the core.
QByteArray elementosDe(const QList<Renglon> &renglones)
{
    QJsonArray elementos;
    for (const Renglon &renglon : renglones)
        elementos.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
    return QJsonDocument(elementos).toJson(QJsonDocument::Compact);
}

} // namespace

// Undo and redo, changes adopted from the core, and the lines of earlier revisions.
class tst_SesionGuionHistorial : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // The saving waits are set once E::abrir has returned, so they govern what the test does from
    // then on and not the opening itself.
    std::unique_ptr<SesionGuion> abrir(const QString &codigo,
                                       SesionGuion::EsperasSondeo esperas = E::largas)
    {
        auto sesion = E::abrir(codigo, esperas);
        sesion->setEsperasGuardado(sinGuardar);
        return sesion;
    }

    // The updates of the service's log, oldest first.
    QStringList logDelServicio(const QString &codigo)
    {
        // An entry without "actualizacion" still adds an empty string, so the list is as long as
        // the log and tests can compare sizes and positions.
        QStringList lista;
        for (const QJsonValue &e : m_entorno.documentoDelServicio(codigo).value("log").toArray())
            lista.append(e.toObject().value("actualizacion").toString());
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty answer means the environment started; any other text is the reason, and becomes
        // the failure message.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionHistorial"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // build on one another.
    void init() { m_entorno.reiniciar(); }

    // Undo does not take back the update already sent: it makes a new one, and redo makes another.
    // The service must therefore receive three updates, edit, undo and redo, in that order.
    void deshacerYRehacerSeEnvianEnOrden()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);

        // Read only after the edit has been sent, so the queue is empty here and what is counted
        // below comes from undo and redo alone.
        const int version = sesion->versionRemota();
        sesion->cambiarHistorial(false);
        QCOMPARE(sesion->porEnviar().size(), 1);
        // Kept now because the queue lets go of an update once it is sent, and the log is compared
        // with it at the end.
        const QString deshecho = sesion->porEnviar().first();
        QCOMPARE(sesion->versionRemota(), version + 1);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));

        // No wait comes between undo and redo, so the undo is still queued: the size goes to 2 and
        // last() is the redo.
        sesion->cambiarHistorial(true);
        QCOMPARE(sesion->versionRemota(), version + 2);
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio."}));
        QCOMPARE(sesion->porEnviar().size(), 2);
        const QString rehecho = sesion->porEnviar().last();
        QVERIFY(sesion->sinEnviar());

        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        const QStringList log = logDelServicio(codigo);
        QCOMPARE(log.size(), 3);
        // Entry 0 is the edit that was sent first; mid(1) leaves the undo and the redo.
        QCOMPARE(log.mid(1), QStringList({deshecho, rehecho}));
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio."}));
    }

    void deshacerNoQuitaElCambioDeOtro()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana.", "Sale."});
        auto sesion = abrir(codigo, E::rapidas);
        auto otra = abrir(codigo);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        // value(1) gives an empty string while the list is too short, where at(1) would assert, so
        // the check can be retried until the change arrives.
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(otra->renglones()).value(1),
                                  QString("Entra Ana, despacio."), 10000);
        otra->editar(E::conTexto(otra->renglones(), 2, "Sale Beto."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        // The other session's change has to be in this document before the undo, or the undo would
        // have nothing foreign to preserve.
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(sesion->renglones()).value(2), QString("Sale Beto."),
                                  10000);

        sesion->cambiarHistorial(false);
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana.", "Sale Beto."}));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana.", "Sale Beto."}));
    }

    // With no step to take back or repeat, both calls must leave the queue, the version and the
    // notice as they were.
    void sinHistorialNoPasaNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        const int version = sesion->versionRemota();
        sesion->cambiarHistorial(false);
        sesion->cambiarHistorial(true);
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->sinEnviar());
        QCOMPARE(sesion->versionRemota(), version);
        QVERIFY(!sesion->aviso());
    }

    void soloLecturaNoDeshaceNiAdopta()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "comentador"}}}});
        // The script is opened and closed once under the first account, so the read-only session
        // below is not the first to open it.
        E::abrir(codigo)->cerrar();
        // The token decides whose role the next session gets; from here on that is the
        // commenter's.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = abrir(codigo);
        QVERIFY(sesion->soloLectura());
        const int version = sesion->versionRemota();
        sesion->cambiarHistorial(false);

        QList<Renglon> lineas = sesion->renglones();
        lineas.append(Renglon(Renglon::nuevoId(), "action", {Tramo {"Nada.", {}}}));
        // The core is called directly, past the session and its role, so a real update exists to
        // be offered. The check that follows makes sure the refusal comes from adoptarDelNucleo
        // and not from having nothing to adopt.
        const std::optional<QString> actualizacion
            = SesionGuion::nucleo()->editar(*sesion->documento(), elementosDe(lineas));
        QVERIFY(actualizacion);
        sesion->adoptarDelNucleo(actualizacion);
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionRemota(), version);
    }

    void adoptarDelNucleo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("encoladas");
        // The heading queues two updates, the adopted one and then its scene number; the action
        // queues just its own.
        QTest::newRow("una escena nueva se numera aparte") << "scene_heading" << 2;
        QTest::newRow("una acción va sola") << "action" << 1;
    }

    void adoptarDelNucleo()
    {
        QFETCH(QString, tipo);
        QFETCH(int, encoladas);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = abrir(codigo);
        const int version = sesion->versionRemota();
        QList<Renglon> lineas = sesion->renglones();
        lineas.append(Renglon(Renglon::nuevoId(), tipo, {Tramo {"EXT. CALLE - NOCHE", {}}}));
        // The core edits the session's document behind its back, so the session's lines, queue and
        // version follow only when adoptarDelNucleo is told.
        const std::optional<QString> actualizacion
            = SesionGuion::nucleo()->editar(*sesion->documento(), elementosDe(lineas));
        QVERIFY(actualizacion);

        sesion->adoptarDelNucleo(actualizacion);
        QCOMPARE(sesion->porEnviar().size(), encoladas);
        // The adopted update goes out unaltered and ahead of the numbering, which builds on the
        // line it adds.
        QCOMPARE(sesion->porEnviar().first(), *actualizacion);
        // One adoption is one version even in the row that queues two updates, so the version
        // cannot be used to count what is sent.
        QCOMPARE(sesion->versionRemota(), version + 1);
        QCOMPARE(E::textos(sesion->renglones()).last(), QString("EXT. CALLE - NOCHE"));
        // Both rows add the same text, so the type alone decides whether the line gets a number.
        QCOMPARE(sesion->renglones().last().resto.contains("numero_escena"),
                 tipo == u"scene_heading");
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(logDelServicio(codigo).size(), encoladas);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana.", "EXT. CALLE - NOCHE"}));
    }

    void adoptarNadaNoHaceNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        const int version = sesion->versionRemota();
        // No update and an optional holding a null string are both taken as nothing to adopt.
        sesion->adoptarDelNucleo(std::nullopt);
        sesion->adoptarDelNucleo(QString());
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionRemota(), version);
    }

    void contenidoDeUnaRevision_data()
    {
        QTest::addColumn<QJsonValue>("contenido");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("con líneas") << QJsonValue(E::elementos({"INT. BAR - NOCHE", "Bebe."}))
                                    << QStringList({"INT. BAR - NOCHE", "Bebe."});
        // An empty list and a value that is no list both come back as one blank line, so a caller
        // that gets a list can count on a first line.
        QTest::newRow("vacía") << QJsonValue(QJsonArray()) << QStringList({""});
        QTest::newRow("de otro tipo") << QJsonValue("nada") << QStringList({""});
    }

    void contenidoDeUnaRevision()
    {
        QFETCH(QJsonValue, contenido);
        QFETCH(QStringList, textos);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        const QJsonObject revision {
            {"id", "r1"}, {"nombre", "Azul"}, {"fecha", "2026-01-01"}, {"posteriores", 1}};
        // The revision and its content are planted in the service; "contenidos" is keyed by the
        // revision's id, which is how "r1" finds its lines.
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/revisiones"),
                                  QJsonObject {{"revisiones", QJsonArray {revision}},
                                               {"contenidos", QJsonObject {{"r1", contenido}}}});
        const int version = sesion->versionRemota();

        const std::optional<QList<Renglon>> lineas
            = Tareas::esperar(sesion->contenidoDe(RevisionAnterior::desdeJson(revision)));
        QVERIFY(lineas);
        QCOMPARE(E::textos(*lineas), textos);
        // toArray() of a string is an empty array, so this covers the row of another type as well
        // as the empty one: the blank line is a heading.
        if (contenido.toArray().isEmpty())
            QCOMPARE(lineas->first().tipo, QString("scene_heading"));
        // Only for display: the script itself is untouched.
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA"}));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(sesion->versionRemota(), version);
    }

    void unaRevisionQueNoLlegaDejaUnAviso()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = abrir(codigo);
        RevisionAnterior revision;
        revision.id = "no-existe";
        // The service holds no revision under this id. The caller gets nullopt and the reason goes
        // to the session's notice.
        QVERIFY(!Tareas::esperar(sesion->contenidoDe(revision)));
        QCOMPARE(sesion->aviso(), QString("No se pudo cargar esa revisión. Intenta de nuevo."));
    }
};

// These tests draw nothing, so they are registered without a GUI.
REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionHistorial)
#include "tst_SesionGuionHistorial.moc"
