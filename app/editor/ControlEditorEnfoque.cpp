#include "ControlEditor.h"

#include "comun/Error.h"
#include "escritura/CorrectorGuion.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(registro, "dravelin.enfoque")

} // namespace

void ControlEditor::usarSesion(SesionGuion &abierta)
{
    sesion = &abierta;
    // Detached: it holds the controller weakly.
    cargarPrefsEnfoque();
}

void ControlEditor::alternarEnfoque()
{
    // A window whose load failed tries again, so the next confirmation may reach the account.
    if (!m_prefsEnfoqueCargadas)
        cargarPrefsEnfoque();
    if (enfoque) {
        salirEnfoque();
        return;
    }
    if (prefsEnfoque.value().configurado)
        entrarEnfoque();
    else
        avisoEnfoque = true;
}

void ControlEditor::entrarEnfoque()
{
    if (enfoque || !vista)
        return;
    QWidget *ventana = vista->window();
    if (!ventana || ventana == vista || !ventana->isVisible())
        return;
    enfoque = true;
    menusEnfoque = false;
    m_ventanaEnfoque = ventana;
    ventana->installEventFilter(this);
    enfoqueEnPantallaCompleta = !ventana->isFullScreen();
    if (enfoqueEnPantallaCompleta) {
        m_estadoAntesEnfoque = ventana->windowState();
        ventana->setWindowState(m_estadoAntesEnfoque | Qt::WindowFullScreen);
    }
    aplicarEnfoque();
    // Writing is what focus mode is for: the text takes the keys, so the first Esc leaves
    // even when the mode was entered from a menu or a button.
    vista->setFocus(Qt::OtherFocusReason);
}

void ControlEditor::salirEnfoque()
{
    if (!enfoque)
        return;
    enfoque = false;
    menusEnfoque = false;
    if (m_ventanaEnfoque) {
        m_ventanaEnfoque->removeEventFilter(this);
        if (enfoqueEnPantallaCompleta && m_ventanaEnfoque->isFullScreen())
            m_ventanaEnfoque->setWindowState(m_estadoAntesEnfoque & ~Qt::WindowFullScreen);
    }
    m_ventanaEnfoque = nullptr;
    enfoqueEnPantallaCompleta = false;
    aplicarEnfoque();
    if (vista)
        vista->mostrarCursor();
}

void ControlEditor::aplicarEnfoque()
{
    if (!vista)
        return;
    const PrefsEnfoque prefs = prefsEnfoque.value();
    const bool activo = enfoque;
    vista->enfoqueActivo = activo;
    vista->ponerAtenuarEnfoque(
        activo && prefs.atenuar != u"nada" ? std::optional<QString>(prefs.atenuar) : std::nullopt);
    vista->renglonCentrado = activo && prefs.renglonCentrado;
    if (corrector) {
        corrector->subrayado
            = activo && prefs.ocultarOrtografia ? false : corrector->subrayadoGuion;
        corrector->aplicar();
    }
    if (Lienzo *lienzo = vista->lienzo()) {
        const bool ocultar = activo && prefs.ocultarNotas;
        if (lienzo->ocultarNotas != ocultar) {
            lienzo->ocultarNotas = ocultar;
            lienzo->update();
        }
    }
    Q_EMIT vista->centradoPedido();
}

void ControlEditor::guardarPrefsEnfoque(PrefsEnfoque prefs)
{
    prefs.configurado = true;
    prefsEnfoque = prefs;
    if (enfoque)
        aplicarEnfoque();
    if (!m_prefsEnfoqueCargadas)
        return;
    m_prefsPorEnviar = prefs;
    if (!m_enviandoPrefs)
        enviarPrefsEnfoque();
}

QCoro::Task<> ControlEditor::enviarPrefsEnfoque()
{
    // A save started while another is on its way waits for it, and only the newest waiting one
    // goes out, so the account ends with the options chosen last.
    QPointer<ControlEditor> yo(this);
    m_enviandoPrefs = true;
    while (yo && m_prefsPorEnviar) {
        const QJsonObject datos = m_prefsPorEnviar->datos();
        m_prefsPorEnviar.reset();
        const Cuenta &cuenta = Cuenta::shared();
        const ClienteAPI api = cuenta.cliente();
        try {
            co_await api.guardarPreferenciasEnfoque(datos);
        } catch (const Error &error) {
            // The window keeps the new options; the account keeps what it had.
            qCInfo(registro) << "guardar opciones del modo enfoque:" << error.descripcion();
        }
    }
    if (yo)
        m_enviandoPrefs = false;
}

QCoro::Task<> ControlEditor::cargarPrefsEnfoque()
{
    if (m_cargandoPrefs || m_prefsEnfoqueCargadas)
        co_return;
    // The options are the account's: with nobody signed in there is nowhere to read them from,
    // and those in memory stand. No request either, which would start the network's TLS for a
    // local script that never uses it.
    if (!Cuenta::shared().conSesion())
        co_return;
    QPointer<ControlEditor> yo(this);
    m_cargandoPrefs = true;
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI api = cuenta.cliente();
    std::optional<QJsonObject> datos;
    try {
        datos = co_await api.preferenciasEnfoque();
    } catch (const Error &error) {
        // The options in memory stand; the next toggle asks again.
        qCInfo(registro) << "leer opciones del modo enfoque:" << error.descripcion();
    }
    if (!yo)
        co_return;
    m_cargandoPrefs = false;
    if (datos) {
        m_prefsEnfoqueCargadas = true;
        prefsEnfoque = PrefsEnfoque(*datos);
    }
}

bool ControlEditor::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving full screen by any other means ends focus mode without toggling the window again;
    // when focus mode leaves it itself, `enfoque` is already false here.
    if (evento->type() == QEvent::WindowStateChange && objeto == m_ventanaEnfoque && enfoque
        && !m_ventanaEnfoque->isFullScreen()) {
        enfoqueEnPantallaCompleta = false;
        salirEnfoque();
    }
    return QObject::eventFilter(objeto, evento);
}
