// The assistant's consent over a real session and the stand-in service, which keeps the consent
// per script.
#include "sesion/Nexvia.h"

#include "EntornoSesion.h"

#include "servicio/ErrorIa.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

class tst_Nexvia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Narrows the service's record to one script's route and one method, so requests for the other
    // script do not count. resto is the part after the script, such as /ia/consentimiento.
    QJsonArray peticiones(const QString &codigo, const QString &resto, const QString &metodo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, resto), metodo);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_Nexvia").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    // With no session loaded there is no script to consent for: consentir() finishes, sends
    // nothing and leaves the consent ungiven.
    void sinSesionNoPideNiConsiente()
    {
        Nexvia nexvia;
        Tareas::esperar(nexvia.consentir());
        QVERIFY(!nexvia.consentido());
        QVERIFY(m_entorno.servicio.peticiones("guiones").isEmpty());
    }

    // The first script goes from not given to given with a single POST and a single signal, while
    // the other script's Nexvia, loaded afterwards, still reads none.
    void elConsentimientoQuedaEnSuGuionYSeLeeAlCargar()
    {
        const QString uno = m_entorno.crearGuion({"INT. CASA - DÍA"});
        const QString otro = m_entorno.crearGuion({"INT. BAR - DÍA"});
        auto sesion = E::abrir(uno);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(!nexvia.consentido());
        QCOMPARE(peticiones(uno, "/ia", "GET").size(), 1);

        QSignalSpy cambios(&nexvia, &Nexvia::consentidoCambiado);
        Tareas::esperar(nexvia.consentir());
        QVERIFY(nexvia.consentido());
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(peticiones(uno, "/ia/consentimiento", "POST").size(), 1);

        // Given once: asking again sends nothing.
        Tareas::esperar(nexvia.consentir());
        QCOMPARE(peticiones(uno, "/ia/consentimiento", "POST").size(), 1);

        auto otraSesion = E::abrir(otro);
        Tareas::esperar(otraSesion->nexvia().cargar(otraSesion.get()));
        QVERIFY(!otraSesion->nexvia().consentido());

        // A new Nexvia holds nothing from before, so a true here comes from what cargar() read for
        // the script.
        Nexvia nueva;
        Tareas::esperar(nueva.cargar(sesion.get()));
        QVERIFY(nueva.consentido());
    }

    // A 500 on the read counts as no consent, so a failure cannot be taken for a yes.
    void unaLecturaFallidaDejaElConsentimientoSinDar()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/ia")}, {"estado", 500}});
        Tareas::esperar(sesion->nexvia().cargar(sesion.get()));
        QVERIFY(!sesion->nexvia().consentido());
    }

    // The forced answer matches the POST alone, so both reads work as usual. The message field of
    // the 422 body becomes the mensaje() of the ErrorIa that consentir() throws, and the refusal
    // leaves consentido() false: the flag may not be raised ahead of the service's answer and left
    // so.
    void unRechazoSeLanzaYNoConsiente()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/consentimiento")},
                                   {"estado", 422},
                                   {"cuerpo", QJsonObject {{"message", "No ahora"}}}});
        const std::optional<ErrorIa> error = Tareas::error<ErrorIa>(nexvia.consentir());
        QVERIFY(error);
        QCOMPARE(error->mensaje(), QStringLiteral("No ahora"));
        QVERIFY(!nexvia.consentido());
        // The stand-in did not record it either: a new read still finds no consent.
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(!nexvia.consentido());
    }
};

REGISTRAR_PRUEBA(tst_Nexvia)
#include "tst_Nexvia.moc"
