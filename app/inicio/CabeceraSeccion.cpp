/*
 * Puts a serif title and an optional smaller, greyed detail in one row, with a stretch between
 * them that pushes the detail to the far end; both rest on the bottom edge.
 */
#include "CabeceraSeccion.h"

#include "inicio/LetraInicio.h"

#include <QHBoxLayout>
#include <QLabel>

CabeceraSeccion::CabeceraSeccion(const QString &titulo, const std::optional<QString> &detalle,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cabecera"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 34, 0, 16);
    auto *texto = new QLabel(titulo);
    texto->setObjectName(QStringLiteral("titulo"));
    texto->setFont(letraInicio(19, QFont::DemiBold, true));
    fila->addWidget(texto, 0, Qt::AlignBottom);
    fila->addStretch();
    // Without a detail no label is made; an empty string still makes one.
    if (detalle) {
        auto *cuenta = new QLabel(*detalle);
        cuenta->setObjectName(QStringLiteral("detalle"));
        cuenta->setFont(letraInicio(12.5));
        cuenta->setForegroundRole(QPalette::PlaceholderText);
        fila->addWidget(cuenta, 0, Qt::AlignBottom);
    }
}
