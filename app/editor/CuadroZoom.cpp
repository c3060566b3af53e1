#include "CuadroZoom.h"

#include "comun/Blancos.h"
#include "editor/ControlEditor.h"

#include <QFontDatabase>
#include <QLocale>

#include <cmath>

CuadroZoom::CuadroZoom(ControlEditor &control, QWidget *padre)
    : QLineEdit(padre)
    , m_control(&control)
{
    // A fixed-pitch face keeps every digit the same width, so the number does not jiggle while
    // the zoom changes.
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPointSizeF(11);
    setFont(fuente);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(46);
    connect(this, &QLineEdit::returnPressed, this, &CuadroZoom::aplicar);
    connect(&control, &ControlEditor::zoomCambiado, this, [this] {
        // While the user types, the typed text wins; committing shows the zoom again.
        if (!hasFocus())
            mostrarZoom();
    });
    mostrarZoom();
}

std::optional<double> CuadroZoom::leer(const QString &borrador)
{
    const QString numero = Blancos::sinEspaciosNiTabuladores(borrador);
    // The locale reader forgives white space of its own; what is left here must be digits.
    if (numero.isEmpty() || numero.front().isSpace() || numero.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool leido = false;
    const double valor = c.toDouble(numero, &leido);
    if (!leido)
        return std::nullopt;
    return valor;
}

void CuadroZoom::aplicar()
{
    if (!m_control)
        return;
    m_control->establecerZoom(leer(text()));
    mostrarZoom();
}

void CuadroZoom::focusOutEvent(QFocusEvent *evento)
{
    QLineEdit::focusOutEvent(evento);
    aplicar();
}

void CuadroZoom::mostrarZoom()
{
    if (!m_control)
        return;
    // std::round takes halves away from zero.
    setText(QString::number(static_cast<long long>(std::round(m_control->zoom() * 100))));
}
