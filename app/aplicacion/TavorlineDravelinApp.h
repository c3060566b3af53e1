#pragma once

#include "plataforma/AbridorVentanas.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AjustesGenerales;
class Delegado;
class GrupoVentanasWeb;
class InstanciaUnica;
class VentanaPrincipal;
class VentanaReportarProblema;

// The application: its delegate and its four kinds of window. The main window "principal"
// carries the menu bar; the web windows form a group keyed by an identifier; the settings
// window and the problem report "reportar-problema" are single windows that come forward when
// opened again.
class TavorlineDravelinApp : public QObject
{
    Q_OBJECT

public:
    // `instancia` is this user's single-instance socket, already listening: the addresses of
    // later launches arrive through it.
    explicit TavorlineDravelinApp(InstanciaUnica &instancia, QObject *parent = nullptr);
    ~TavorlineDravelinApp() override;

    // Shows the main window, finishes launching and runs the event loop until the application
    // ends; `direcciones` are addresses this launch was given, opened once launching finished.
    // Meanwhile SIGTERM, SIGHUP and SIGINT end it through `Delegado::terminar`; the result is the
    // status the application ends with.
    int ejecutar(const QStringList &direcciones = {});

    // "principal", "reportar-problema" or a UUID (a web window).
    void abrirVentana(const QString &identificador);
    void abrirAjustes();

    Delegado &delegado() const { return *m_delegado; }
    VentanaPrincipal *principal() const;
    GrupoVentanasWeb &ventanasWeb() const { return *m_ventanasWeb; }

private:
    void traerPrincipal();

    Delegado *m_delegado = nullptr;
    GrupoVentanasWeb *m_ventanasWeb = nullptr;
    QPointer<VentanaPrincipal> m_principal;
    QPointer<VentanaReportarProblema> m_reporte;
    QPointer<AjustesGenerales> m_ajustes;
    // The web app's windows open windows by identifier like every other window, while the
    // application runs.
    AbridorVentanas m_abridor {[this](const QString &id) {
        abrirVentana(id);
    }};
    const AbridorVentanas::Reemplazo m_abridorPuesto {m_abridor};
};
