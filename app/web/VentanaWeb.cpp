/*
 * Builds the widget that shows a web host, either for a script's editor page or for a host waiting
 * in a shared table. Both factories end in `mostrar` when there is a host and in `fallar` when
 * there is none. When a shown host asks for another window, the new one is parked in the table
 * under a fresh UUID, and the window opened with that UUID as text takes it out through `aparte`.
 */
#include "VentanaWeb.h"

#include "web/Contenido.h"
#include "web/Navegador.h"

#include "almacen/Navegacion.h"
#include "plataforma/AbridorVentanas.h"
#include "servicio/Cuenta.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>

using namespace Qt::StringLiterals;

namespace {

void abrir(const QString &identificador)
{
    AbridorVentanas::actual()(identificador);
}

} // namespace

namespace PendientesWeb {

QHash<QUuid, QPointer<Navegador>> &ventanas()
{
    static QHash<QUuid, QPointer<Navegador>> pendientes;
    return pendientes;
}

} // namespace PendientesWeb

VentanaWeb::VentanaWeb(QWidget *padre)
    : QWidget(padre)
{
    setObjectName(u"ventanaWeb"_s);
    setMinimumSize(800, 500);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
}

Navegador *VentanaWeb::navegador() const
{
    return m_navegador.data();
}

QUrl VentanaWeb::direccionGuion(const QUrl &servidor, const QString &codigo)
{
    // Joined by hand: resolving would drop the base's last segment when it lacks a final "/".
    QUrl direccion = servidor;
    QString ruta = direccion.path();
    if (!ruta.endsWith(u'/'))
        ruta += u'/';
    // Bases with path "/api" and "/api/" both give "/api/pro/dravelin/x1" for code "x1".
    direccion.setPath(ruta + u"pro/dravelin/"_s + codigo);
    return direccion;
}

VentanaWeb *VentanaWeb::guion(const QString &codigo, QWidget *padre)
{
    auto *ventana = new VentanaWeb(padre);
    ventana->setObjectName(u"editorWeb"_s);
    if (codigo.isEmpty()) {
        ventana->fallar();
        return ventana;
    }
    auto *navegador = new Navegador;
    navegador->setPrincipal(true);
    // The account's base URL: one run never mixes two servers.
    navegador->cargar(QWebEngineHttpRequest(direccionGuion(Cuenta::shared().servidor(), codigo)));
    ventana->mostrar(navegador);
    return ventana;
}

VentanaWeb *VentanaWeb::aparte(const QUuid &identificador, QWidget *padre)
{
    auto *ventana = new VentanaWeb(padre);
    // Taking removes the entry, so an identifier serves once; an unknown one, or a host destroyed
    // while waiting, gives null.
    const QPointer<Navegador> navegador = PendientesWeb::ventanas().take(identificador);
    if (identificador.isNull() || !navegador) {
        ventana->fallar();
        return ventana;
    }
    ventana->mostrar(navegador);
    return ventana;
}

void VentanaWeb::mostrar(Navegador *navegador)
{
    // The host becomes this window's child and is destroyed with it.
    navegador->setParent(this);
    m_navegador = navegador;
    navegador->abrirVentana = [](Navegador *nuevo) {
        const QUuid identificador = QUuid::createUuid();
        PendientesWeb::ventanas().insert(identificador, nuevo);
        abrir(identificador.toString(QUuid::WithoutBraces));
    };
    navegador->irAlInicio = [] {
        Navegacion::shared().setGuion(std::nullopt);
        abrir(u"principal"_s);
    };
    m_contenido = new Contenido(*navegador);
    layout()->addWidget(m_contenido);
}

// The factories call this before returning, so `sinOrigen` waits for the event loop, giving the
// caller time to connect.
void VentanaWeb::fallar()
{
    abrir(u"principal"_s);
    // Whoever shows this content closes it, once it has it.
    QTimer::singleShot(0, this, &VentanaWeb::sinOrigen);
}
