/*
 * Builds the whole message in the constructor, from top to bottom: symbol, text, detail. Whether
 * there is a symbol decides the margins and the text's font and colour, and nothing is updated
 * afterwards, so a different message takes a new widget.
 */
#include "Vacio.h"

#include "inicio/LetraInicio.h"
#include "plataforma/Iconos.h"

#include <QLabel>
#include <QVBoxLayout>

Vacio::Vacio(const QString &texto, const std::optional<QString> &detalle,
             const std::optional<QString> &icono, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vacio"));
    const int margen = icono ? 80 : 40;
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(40, margen, 40, margen);
    columna->setSpacing(8);
    if (icono) {
        auto *simbolo = new QLabel;
        simbolo->setObjectName(QStringLiteral("icono"));
        // Keeps the symbol's name on the label, since the pixmap alone does not tell which one it
        // shows.
        simbolo->setProperty("simbolo", *icono);
        // The colour is baked into the pixmap here, while the labels below that use a palette role
        // follow later palette changes.
        simbolo->setPixmap(
            Iconos::icono(*icono, palette().color(QPalette::PlaceholderText)).pixmap(44, 44));
        simbolo->setAlignment(Qt::AlignCenter);
        columna->addWidget(simbolo);
        columna->addSpacing(10);
    }
    auto *linea = new QLabel(texto);
    linea->setObjectName(QStringLiteral("texto"));
    linea->setAlignment(Qt::AlignCenter);
    linea->setWordWrap(true);
    if (icono) {
        linea->setFont(letraInicio(21, QFont::DemiBold, true));
    } else {
        linea->setFont(letraInicio(14));
        linea->setForegroundRole(QPalette::PlaceholderText);
    }
    columna->addWidget(linea);
    if (detalle) {
        auto *debajo = new QLabel(*detalle);
        debajo->setObjectName(QStringLiteral("detalle"));
        debajo->setAlignment(Qt::AlignCenter);
        debajo->setWordWrap(true);
        debajo->setFont(letraInicio(13.5));
        debajo->setForegroundRole(QPalette::PlaceholderText);
        columna->addWidget(debajo);
    }
}
