/*
 * Shows a scene count on a flat button and, when clicked, builds a popup with one row per scene.
 * The list and its count are fixed at construction, while the popup is made anew at each opening
 * and deletes itself on closing. A picked row goes to `elegir`, which closes the popup, calls the
 * owner's callback and leaves the jump to the editor for the next turn of the event loop.
 */
#include "AparicionesElemento.h"

#include "desglose/NombreVisible.h"
#include "modelo/NumeracionEscenas.h"
#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int anchoPopup = 340;
constexpr int anchoNumero = 28;

// Puts the placeholder colour into WindowText, the role a label draws its text with.
void secundario(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

} // namespace

AparicionesElemento::AparicionesElemento(QString nombre, QList<Renglon> escenas,
                                         VentanaEditor *control, std::function<void()> cerrar,
                                         QWidget *padre)
    : QToolButton(padre)
    , m_nombre(std::move(nombre))
    , m_escenas(std::move(escenas))
    , m_control(control)
    , m_cerrar(std::move(cerrar))
{
    setObjectName(QStringLiteral("apariciones"));
    setAutoRaise(true);
    setText(QString::number(m_escenas.size()));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setToolTip(tr("Ver sus escenas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("QToolButton { text-align: right; }"));
    connect(this, &QToolButton::clicked, this, &AparicionesElemento::abrir);
}

void AparicionesElemento::abrir()
{
    // `m_popup` becomes null once the closed popup is deleted, which lets the next click open a
    // new one.
    if (m_escenas.isEmpty() || m_popup)
        return;
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("escenasElemento"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAutoFillBackground(true);
    popup->setFixedWidth(anchoPopup);
    auto *columna = new QVBoxLayout(popup);
    columna->setContentsMargins(14, 14, 14, 14);
    columna->setSpacing(4);
    auto *titulo = new QLabel(NombreVisible::capitalizado(m_nombre));
    titulo->setObjectName(QStringLiteral("nombre"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    columna->addWidget(titulo);
    columna->addSpacing(4);

    // 340 less 28 for the popup's side margins, 28 for the number, 8 for the gap and 12 for the
    // row's own margins of 4 + 4 and a little slack leaves 264 pixels for the heading.
    const int anchoTexto = anchoPopup - 28 - anchoNumero - 8 - 12;
    for (const Renglon &escena : m_escenas) {
        auto *boton = new QPushButton;
        boton->setObjectName(QStringLiteral("escena-") + escena.id);
        boton->setFlat(true);
        boton->setCursor(Qt::PointingHandCursor);
        auto *fila = new QHBoxLayout(boton);
        fila->setContentsMargins(4, 2, 4, 2);
        fila->setSpacing(8);
        // A scene without a number shows a middle dot, so the headings stay aligned.
        auto *numero
            = new QLabel(NumeracionEscenas::numero(escena).value_or(QStringLiteral("\u00b7")));
        numero->setObjectName(QStringLiteral("numero"));
        numero->setFixedWidth(anchoNumero);
        numero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        numero->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        secundario(numero);
        auto *encabezado = new QLabel;
        encabezado->setObjectName(QStringLiteral("encabezado"));
        encabezado->setText(encabezado->fontMetrics().elidedText(escena.texto().toUpper(),
                                                                 Qt::ElideRight, anchoTexto));
        fila->addWidget(numero);
        fila->addWidget(encabezado, 1);
        // A push button takes its size hint from its own text and icon, not from a layout inside
        // it, so the row's height is imposed here.
        boton->setMinimumHeight(fila->sizeHint().height());
        const QString id = escena.id;
        connect(boton, &QPushButton::clicked, this, [this, id] { elegir(id); });
        columna->addWidget(boton);
    }
    popup->adjustSize();
    // The popup's top left corner meets the cell's top right one.
    popup->move(mapToGlobal(QPoint(width(), 0)));
    m_popup = popup;
    popup->show();
}

void AparicionesElemento::elegir(const QString &id)
{
    if (m_popup)
        m_popup->close();
    // Copied before the callback runs: from there on no member of this cell is read, as closing
    // the window may destroy it.
    QPointer<VentanaEditor> control = m_control;
    // The window goes first; the caret moves once it has begun to close.
    if (m_cerrar)
        m_cerrar();
    if (!control)
        return;
    // With the editor window as its context, the timer is dropped if that window is destroyed
    // first.
    QTimer::singleShot(0, control.data(), [control, id] {
        if (control && control->vista)
            control->vista->ir(id);
    });
}
