#include "Navegacion.h"

#include "almacen/Biblioteca.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

Navegacion::Navegacion(QObject *parent)
    : QObject(parent)
{ }

Navegacion::~Navegacion() = default;

Navegacion &Navegacion::shared()
{
    static QPointer<Navegacion> navegacion;
    if (!navegacion)
        navegacion = new Navegacion(QCoreApplication::instance());
    return *navegacion;
}

void Navegacion::setGuion(std::optional<QString> guion)
{
    if (m_guion == guion)
        return;
    m_guion = std::move(guion);
    // `web` is reset before anyone hears of the new script, so the main window never shows the
    // new script in the web editor for a moment.
    const bool eraWeb = m_web;
    m_web = false;
    if (m_guion)
        Biblioteca::shared().anotarReciente(*m_guion);
    Q_EMIT guionCambiado();
    if (eraWeb)
        Q_EMIT webCambiado();
    Q_EMIT abriendoCambiado();
}

void Navegacion::setWeb(bool web)
{
    if (m_web == web)
        return;
    m_web = web;
    Q_EMIT webCambiado();
}

void Navegacion::setAccionWebPendiente(std::optional<QString> accion)
{
    if (m_accionWebPendiente == accion)
        return;
    m_accionWebPendiente = std::move(accion);
    Q_EMIT accionWebPendienteCambiada();
}

void Navegacion::setImportarAlAbrir(std::optional<Importacion> importacion)
{
    if (m_importarAlAbrir == importacion)
        return;
    m_importarAlAbrir = std::move(importacion);
    Q_EMIT importarAlAbrirCambiado();
    Q_EMIT abriendoCambiado();
}

bool Navegacion::dejarGuion() const
{
    return !m_alDejar || m_alDejar();
}

void Navegacion::setAlDejar(std::function<bool()> alDejar)
{
    m_alDejar = std::move(alDejar);
}

bool Navegacion::abriendo() const
{
    return m_aperturas > 0 || (m_importarAlAbrir && m_importarAlAbrir->guion == m_guion);
}

QCoro::Task<> Navegacion::trasLasAperturas()
{
    const QPointer<Navegacion> yo(this);
    // A future of the signal rather than the signal itself: it is emitted several times in a
    // row, and only the first of them may wake this.
    while (yo && yo->abriendo())
        co_await QtFuture::connect(yo.data(), &Navegacion::abriendoCambiado);
}

Navegacion::Apertura::Apertura(Navegacion &navegacion)
    : m_navegacion(&navegacion)
{
    ++navegacion.m_aperturas;
    Q_EMIT navegacion.abriendoCambiado();
}

Navegacion::Apertura::~Apertura()
{
    if (!m_navegacion)
        return;
    --m_navegacion->m_aperturas;
    Q_EMIT m_navegacion->abriendoCambiado();
}
