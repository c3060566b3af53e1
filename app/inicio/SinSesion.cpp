/*
 * Builds a centred column of icon, message and button on a rounded card, and hands a click on the
 * button to the callback received at construction, so the widget knows nothing of how signing in
 * works. Adding the children to the layout makes this widget their parent, which then deletes
 * them.
 */
#include "SinSesion.h"

#include "inicio/LetraInicio.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

SinSesion::SinSesion(std::function<void()> iniciar, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sinSesion"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(40, 40, 40, 40);
    columna->setSpacing(10);
    auto *nube = new QLabel;
    nube->setPixmap(
        Iconos::icono(QStringLiteral("cloud"), palette().color(QPalette::PlaceholderText))
            .pixmap(28, 28));
    nube->setAlignment(Qt::AlignCenter);
    columna->addWidget(nube);
    auto *texto = new QLabel(tr("Inicia sesión en Tavorline para ver tus guiones de la web."));
    texto->setObjectName(QStringLiteral("texto"));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    texto->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(texto);
    auto *boton = new QPushButton(tr("Iniciar sesión"));
    boton->setObjectName(QStringLiteral("iniciar"));
    boton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; border: none;"
                                        " border-radius: 6px; padding: 5px 14px; }")
                             .arg(Marca::ambar().name()));
    // The lambda keeps its own copy of the callback. An empty one is skipped, because calling an
    // empty std::function throws.
    connect(boton, &QPushButton::clicked, this, [iniciar] {
        if (iniciar)
            iniciar();
    });
    columna->addWidget(boton, 0, Qt::AlignHCenter);
}

// The card colour is read from the palette at each paint, whereas the icon and button colours stay
// as they were at construction.
void SinSesion::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 16, 16);
    pintor.fillPath(forma, Marca::tarjeta(palette()));
}
