/*
 * Layers the login screen over the web view and keeps both in step with the navigator. Signals
 * trigger methods that read the navigator's current state instead of taking it as an argument, so
 * the constructor and showEvent can call them too. The navigator is held by a guarded pointer, and
 * these methods do nothing once it is gone.
 */
#include "Contenido.h"

#include "plataforma/Escritorio.h"
#include "web/Navegador.h"
#include "web/PantallaInicioSesion.h"

#include "servicio/Cuenta.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

Contenido::Contenido(Navegador &navegador, QWidget *padre)
    : QWidget(padre)
    , m_navegador(&navegador)
{
    setObjectName(u"contenidoWeb"_s);
    auto *capas = new QStackedLayout(this);
    // StackAll keeps the web view shown beneath the login screen; the default mode would show one
    // layer at a time.
    capas->setStackingMode(QStackedLayout::StackAll);
    capas->addWidget(navegador.vista());
    m_pantalla = new PantallaInicioSesion([this] {
        if (!m_navegador)
            return;
        if (Cuenta::shared().conSesion())
            m_navegador->reintentarSesion();
        else
            Cuenta::shared().iniciarEnNavegador();
    });
    capas->addWidget(m_pantalla);

    connect(&navegador, &Navegador::necesitaSesionCambiado, this, &Contenido::seguirSesion);
    connect(&navegador, &Navegador::tituloCambiado, this, &Contenido::ponerTitulo);
    connect(&navegador, &Navegador::avisoCambiado, this, &Contenido::mostrarAviso);
    connect(&Cuenta::shared(), &Cuenta::versionCambiada, this, [this] {
        // A finished browser login brings a host that is waiting for it back to its page.
        if (m_navegador && m_navegador->necesitaSesion())
            m_navegador->entrar(m_navegador->ultimaRuta());
    });
    seguirSesion();
}

Contenido::~Contenido() = default;

Navegador &Contenido::navegador() const
{
    // Requires the navigator to be alive, unlike the private methods.
    return *m_navegador;
}

QWidget *Contenido::alerta() const
{
    return m_alerta.data();
}

void Contenido::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Catches up with what changed while hidden: mostrarAviso ignores notices until the widget is
    // visible.
    ponerTitulo();
    mostrarAviso();
}

void Contenido::seguirSesion()
{
    const bool necesita = m_navegador && m_navegador->necesitaSesion();
    m_pantalla->setVisible(necesita);
    if (necesita)
        m_pantalla->raise();
}

void Contenido::ponerTitulo()
{
    if (m_navegador && window())
        window()->setWindowTitle(m_navegador->titulo());
}

void Contenido::mostrarAviso()
{
    // One alert at a time; m_alerta becomes null when its widget is destroyed.
    if (!m_navegador || !m_navegador->aviso() || m_alerta || !isVisible())
        return;
    Escritorio::Aviso alerta;
    alerta.objeto = u"avisoWeb"_s;
    alerta.titulo = u"Tavorline"_s;
    alerta.texto = u"Tavorline"_s;
    alerta.detalle = *m_navegador->aviso();
    alerta.icono = Escritorio::Aviso::Icono::advertencia;
    alerta.botones = {{tr("Aceptar"), Escritorio::Aviso::Papel::aceptar}};
    alerta.predeterminado = 0;
    alerta.escape = 0;
    alerta.padre = window();
    alerta.modalidad = Qt::WindowModal;
    // The callback may run after this widget is destroyed, hence the guarded pointer instead of
    // this.
    m_alerta = Escritorio::actual().abrirAviso(alerta, [yo = QPointer<Contenido>(this)](int) {
        if (yo && yo->m_navegador)
            yo->m_navegador->setAviso(std::nullopt);
    });
}
