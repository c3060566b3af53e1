#include "Delegado.h"

#include "ajustes/Apariencia.h"
#include "aplicacion/InstanciaUnica.h"
#include "menus/Actualizaciones.h"
#include "servicio/Cuenta.h"
#include "servicio/UsoApp.h"
#include "sesion/SesionesAbiertas.h"

#include <QPointer>

#include <cstdio>
#include <exception>

Delegado::Delegado(SesionesAbiertas &sesiones, QObject *parent)
    : QObject(parent)
    , m_sesiones(sesiones)
{ }

Delegado::~Delegado() = default;

void Delegado::alPorTerminarDeLanzar(InstanciaUnica &instancia)
{
    connect(&instancia, &InstanciaUnica::urlRecibida, this, &Delegado::abrirURL);
    // The answer to a browser sign-in is also waited for by the attempt's own name: the browser
    // may hand it to a launch that finds another instance's socket.
    Cuenta &cuenta = Cuenta::shared();
    const auto esperar = [&instancia, &cuenta] {
        if (!instancia.esperarDevolucion(cuenta.estadoInicio()))
            qWarning("Tavorline Dravelin: no se pudo abrir el socket del inicio de sesión; su "
                     "respuesta solo llegará por el de la instancia.");
    };
    connect(&cuenta, &Cuenta::inicioCambiado, &instancia, esperar);
    esperar();
}

void Delegado::alTerminarDeLanzar()
{
    Apariencia::aplicar();
    Actualizaciones::shared().iniciar();
    UsoApp::iniciar();
}

void Delegado::abrirURL(const QString &direccion)
{
    const QUrl url(direccion, QUrl::StrictMode);
    if (!url.isValid())
        return;
    if (url.isLocalFile()) {
        Q_EMIT archivoPedido(url.toLocalFile());
        Q_EMIT activacionPedida();
        return;
    }
    // The account compares a login callback's scheme and host as written, so it gets the text.
    Cuenta::shared().recibir(direccion);
    Q_EMIT activacionPedida();
}

void Delegado::salir()
{
    if (m_negociando)
        return;
    if (m_sesiones.vacia()) {
        responder(true);
        return;
    }
    m_negociando = true;
    negociar();
}

void Delegado::reiniciar()
{
    m_reiniciar = true;
    salir();
}

QCoro::Task<> Delegado::negociar()
{
    const QPointer<Delegado> yo(this);
    // The event loop keeps running while a script answers: its alert, its pending sends and
    // the rest of the application go on.
    bool aceptada = false;
    try {
        aceptada = co_await m_sesiones.negociarSalida();
    } catch (const std::exception &fallo) {
        // A script that cannot answer has not agreed: staying keeps its work, and a later quit
        // asks again.
        qWarning("Tavorline Dravelin: un guion no pudo responder al salir: %s", fallo.what());
    }
    if (!yo)
        co_return;
    m_negociando = false;
    responder(aceptada);
}

void Delegado::terminar(int senal)
{
    // Whichever signal it was, the end is the same.
    Q_UNUSED(senal);
    if (m_terminando)
        return;
    m_terminando = true;
    // Nothing launches again after an end the desktop asked for.
    m_reiniciar = false;
    terminarSinPreguntar();
}

QCoro::Task<> Delegado::terminarSinPreguntar()
{
    const QPointer<Delegado> yo(this);
    const QStringList fallos = co_await m_sesiones.terminar();
    // Nobody may be at the window any more: the desktop's log keeps the standard error.
    for (const QString &fallo : fallos)
        std::fprintf(stderr, "Tavorline Dravelin: %s\n", qUtf8Printable(fallo));
    if (!yo)
        co_return;
    Q_EMIT terminada(fallos.isEmpty() ? 0 : 1);
}

void Delegado::responder(bool salir)
{
    if (salir) {
        Q_EMIT salidaAceptada();
        return;
    }
    m_reiniciar = false;
    Q_EMIT salidaCancelada();
}
