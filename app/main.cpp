#include "ajustes/IdiomaApp.h"
#include "aplicacion/CierreSesion.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "plataforma/HojaNavegador.h"
#include "servicio/AnfitrionCuenta.h"

#include "comun/Monton.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <memory>

int main(int argc, char *argv[])
{
    Monton::ponerUmbrales();
    // The web views share their graphics contexts; the engine needs this before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorline Dravelin"));
    QApplication::setOrganizationName(QStringLiteral("Tavorline"));
    QApplication::setApplicationVersion(QStringLiteral(DRAVELIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tavorline-dravelin"));
    IdiomaApp::instalarTraducciones();

    // A later launch (the desktop opening a "tavorline://" address, for instance) hands its
    // addresses to the running instance and ends.
    const QStringList direcciones
        = InstanciaUnica::direccionesDe(QApplication::arguments().mid(1), QDir::currentPath());
    auto instancia = std::make_unique<InstanciaUnica>();
    if (instancia->reenviar(direcciones))
        return 0;
    if (!instancia->escuchar()) {
        // Another launch became the running one between the two steps.
        if (instancia->reenviar(direcciones))
            return 0;
        qWarning("Tavorline Dravelin: no se pudo abrir el socket de la instancia; las "
                 "direcciones de otros lanzamientos no llegarán a esta.");
    }

    // The browser login opens the user's own browser; its answer comes back through the
    // single-instance socket.
    AnfitrionCuenta anfitrion;
    anfitrion.hojas = [] {
        return std::make_unique<HojaNavegador>();
    };
    anfitrion.pasos = CierreSesion::pasos();
    const AnfitrionCuenta::Reemplazo anfitrionPuesto(anfitrion);

    int salida = 0;
    bool reiniciar = false;
    {
        TavorlineDravelinApp app(*instancia);
        salida = app.ejecutar(direcciones);
        reiniciar = app.delegado().reiniciarAlTerminar();
    }
    // The new instance starts only once this one has let go of the socket; otherwise it would
    // hand itself over to this one and end.
    instancia.reset();
    if (reiniciar)
        QProcess::startDetached(QApplication::applicationFilePath(), {});
    return salida;
}
