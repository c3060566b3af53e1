/*
 * Builds a dialog and a side panel from the same title and notice labels, each with one button to
 * close it. The dialog closes itself by rejecting, while the panel calls the function it was given
 * and leaves the closing to its owner. Fixed object names let the labels and buttons be found
 * whatever their translated text.
 */
#include "HojaPendiente.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Made without a parent; the caller must add it to a layout installed on a widget, which then owns
// it.
QLabel *titulo(const QString &herramienta)
{
    auto *etiqueta = new QLabel(herramienta);
    etiqueta->setObjectName(QStringLiteral("herramienta"));
    QFont letra = etiqueta->font();
    // Scales from the label's own font: 10 pt becomes 13 pt.
    letra.setPointSizeF(letra.pointSizeF() * 1.3);
    letra.setBold(true);
    etiqueta->setFont(letra);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

QLabel *aviso()
{
    auto *etiqueta
        = new QLabel(HojaPendiente::tr("Esta herramienta todavía no forma parte de esta versión."));
    etiqueta->setObjectName(QStringLiteral("aviso"));
    etiqueta->setWordWrap(true);
    // A palette role instead of a fixed colour keeps the notice in step with the window's palette.
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

} // namespace

HojaPendiente::HojaPendiente(const QString &herramienta, QWidget *padre, const QString &detalle)
    : QDialog(padre)
    , m_herramienta(herramienta)
{
    setWindowTitle(herramienta);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 20, 24, 16);
    columna->setSpacing(10);
    columna->addWidget(titulo(herramienta));
    if (!detalle.isEmpty()) {
        auto *linea = new QLabel(detalle);
        linea->setObjectName(QStringLiteral("detalle"));
        linea->setWordWrap(true);
        columna->addWidget(linea);
    }
    columna->addWidget(aviso());
    auto *botones = new QDialogButtonBox;
    QPushButton *cerrar = botones->addButton(tr("Cerrar"), QDialogButtonBox::RejectRole);
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setDefault(true);
    // The button's reject role makes the box emit `rejected`, so the button ends in `reject` just
    // as Escape does.
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columna->addWidget(botones);
    setMinimumWidth(360);
}

QWidget *panelPendiente(const QString &herramienta, std::function<void()> cerrar, QWidget *padre)
{
    auto *panel = new QWidget(padre);
    panel->setFixedWidth(260);
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->addWidget(titulo(herramienta));
    columna->addWidget(aviso());
    auto *boton = new QPushButton(HojaPendiente::tr("Cerrar"));
    boton->setObjectName(QStringLiteral("cerrar"));
    // With the panel as context, the connection ends when the panel is destroyed.
    QObject::connect(boton, &QPushButton::clicked, panel, std::move(cerrar));
    columna->addWidget(boton, 0, Qt::AlignLeft);
    columna->addStretch();
    return panel;
}
