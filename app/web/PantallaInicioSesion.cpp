/*
 * Builds a fixed column of widgets once, then rewrites their texts and visibility from the shared
 * account. The constructor connects three of the account's change signals to one refresh and ends
 * by running it, so the first state shows without waiting for a signal. No account state is kept
 * here: each refresh reads everything again, so the order in which the signals arrive does not
 * matter. The main button only runs the callback its owner passed in.
 */
#include "PantallaInicioSesion.h"

#include "servicio/Cuenta.h"
#include "web/Web.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PantallaInicioSesion::PantallaInicioSesion(std::function<void()> accion, QWidget *padre)
    : QWidget(padre)
    , m_accion(std::move(accion))
{
    setObjectName(u"pantallaInicioSesion"_s);
    // It covers the web view entirely, in the window's own colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(40, 40, 40, 40);
    columna->setSpacing(16);
    // This stretch and the one after the error label share the spare height, which keeps the
    // column centred vertically.
    columna->addStretch();

    auto *icono = new QLabel;
    icono->setObjectName(u"icono"_s);
    icono->setPixmap(QIcon(u":/aplicacion/tavorline-dravelin.svg"_s).pixmap(96, 96));
    icono->setFixedSize(96, 96);
    columna->addWidget(icono, 0, Qt::AlignHCenter);

    auto *nombre = new QLabel(u"Tavorline Dravelin"_s);
    nombre->setObjectName(u"nombre"_s);
    QFont grande = nombre->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 2);
    nombre->setFont(grande);
    columna->addWidget(nombre, 0, Qt::AlignHCenter);

    m_servidor = new QLabel;
    m_servidor->setObjectName(u"servidor"_s);
    m_servidor->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(m_servidor, 0, Qt::AlignHCenter);

    m_boton = new QPushButton;
    m_boton->setObjectName(u"entrar"_s);
    m_boton->setDefault(true);
    m_boton->setAutoDefault(true);
    // A quarter taller than the style's own hint. The multiplication comes first because the
    // arithmetic is in integers: a hint of 32 gives 160 / 4 = 40, while 5 / 4 alone would be 1.
    m_boton->setMinimumHeight(m_boton->sizeHint().height() * 5 / 4);
    connect(m_boton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a screen made without an action ignores the
        // click.
        if (m_accion)
            m_accion();
    });
    columna->addWidget(m_boton, 0, Qt::AlignHCenter);

    m_pista = new QLabel;
    m_pista->setObjectName(u"pista"_s);
    m_pista->setTextFormat(Qt::RichText);
    m_pista->setForegroundRole(QPalette::PlaceholderText);
    m_pista->setAlignment(Qt::AlignCenter);
    m_pista->setWordWrap(true);
    columna->addWidget(m_pista, 0, Qt::AlignHCenter);

    // The sign-in page may never show: its address can always be taken to a browser by hand.
    m_copiar = new QPushButton(tr("Copiar la dirección de inicio de sesión"));
    m_copiar->setObjectName(u"copiarDireccion"_s);
    m_copiar->setFlat(true);
    m_copiar->setCursor(Qt::PointingHandCursor);
    connect(m_copiar, &QPushButton::clicked, this, [this] {
        // The address is read at the click, not when the button was shown, and stays
        // percent-encoded so that it survives pasting as one piece.
        if (const std::optional<QUrl> direccion = Cuenta::shared().direccionInicio())
            QApplication::clipboard()->setText(direccion->toString(QUrl::FullyEncoded));
        m_copiar->setText(tr("Dirección copiada: pégala en tu navegador"));
    });
    columna->addWidget(m_copiar, 0, Qt::AlignHCenter);

    m_error = new QLabel;
    m_error->setObjectName(u"error"_s);
    m_error->setStyleSheet(u"color: red;"_s);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    // Plain text, so that any markup inside an error message shows literally.
    m_error->setTextFormat(Qt::PlainText);
    columna->addWidget(m_error, 0, Qt::AlignHCenter);
    columna->addStretch();

    Cuenta &cuenta = Cuenta::shared();
    connect(&cuenta, &Cuenta::tokenCambiado, this, &PantallaInicioSesion::actualizar);
    connect(&cuenta, &Cuenta::esperandoNavegadorCambiado, this, &PantallaInicioSesion::actualizar);
    connect(&cuenta, &Cuenta::errorCambiado, this, &PantallaInicioSesion::actualizar);
    actualizar();
}

// Safe to run repeatedly: it sets every changing text and visibility from the account and touches
// nothing else.
void PantallaInicioSesion::actualizar()
{
    const Cuenta &cuenta = Cuenta::shared();
    const QUrl servidor = cuenta.servidor();
    m_servidor->setText(servidor.toString());
    m_servidor->setVisible(servidor != Web::produccion());
    m_boton->setText(cuenta.conSesion() ? tr("Entrar") : tr("Iniciar sesión"));
    if (cuenta.esperandoNavegador()) {
        m_pista->setText(tr("Termina en la ventana de inicio de sesión y toca <b>Conectar</b>."));
    } else {
        // The label renders rich text, so this plain sentence is escaped; the one above carries
        // its own bold tag and must not be.
        m_pista->setText(tr("Funciona con tu correo y contraseña o con Google.").toHtmlEscaped());
    }
    m_error->setText(cuenta.textoError());
    m_error->setVisible(cuenta.error().has_value());
    const bool conDireccion = cuenta.direccionInicio() && !cuenta.conSesion();
    // Undoes the "copied" text once the button hides or a browser login is being waited for;
    // otherwise that text stays through a refresh.
    if (!conDireccion || cuenta.esperandoNavegador())
        m_copiar->setText(tr("Copiar la dirección de inicio de sesión"));
    m_copiar->setVisible(conDireccion);
}
