/*
 * Runs the search bar of the conversation, whose state lives in Corvalis: the text, the index of
 * the current match and whether a search is open. Typing, the arrow buttons and Enter write to
 * those properties, and their change signals bring mostrar() back to refresh the field, the count
 * and the buttons. The bar therefore keeps no copy of the index, and a change made elsewhere shows
 * up the same way.
 */
#include "BuscarCV.h"

#include "EstiloCV.h"
#include "comun/Blancos.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The button shows an icon alone, so its tooltip text also serves as the accessible name.
QToolButton *botonSinBorde(const QString &simbolo, const QString &ayuda, const QString &nombre,
                           QWidget *padre)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setAutoRaise(true);
    boton->setIcon(Iconos::icono(simbolo, EstiloCV::gris500));
    boton->setIconSize(QSize(12, 12));
    boton->setToolTip(ayuda);
    boton->setAccessibleName(ayuda);
    boton->setCursor(Qt::PointingHandCursor);
    return boton;
}

} // namespace

BuscarCV::BuscarCV(Corvalis &cv, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
{
    setObjectName(u"buscarCV"_s);
    setFont(EstiloCV::sistema(12));
    QPalette colores = palette();
    colores.setColor(QPalette::WindowText, EstiloCV::gris500);
    setPalette(colores);
    auto *fila = new QHBoxLayout(this);
    // The extra pixel at the bottom leaves room for the separator that paintEvent draws on the
    // last row.
    fila->setContentsMargins(12, 8, 12, 8 + 1);
    fila->setSpacing(6);

    m_campo = new QLineEdit(this);
    m_campo->setObjectName(u"campoBusqueda"_s);
    m_campo->setPlaceholderText(tr("Buscar en la conversación…"));
    m_campo->setClearButtonEnabled(false);
    // The filter sees Enter before the field does, which is how eventFilter turns it into a move
    // between matches.
    m_campo->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so the refresh in mostrar() does
    // not come back here and reset the index. A new text starts again from its first match.
    connect(m_campo, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (!m_cv)
            return;
        m_cv->busqueda = texto;
        m_cv->coincidencia = 0;
    });
    fila->addWidget(m_campo, 1);

    // Qt 6.4 has no tabular figures: the digits come from the fixed-pitch face so that the
    // count does not shift as it changes.
    m_cuenta = new QLabel(this);
    m_cuenta->setObjectName(u"cuentaBusqueda"_s);
    QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fija.setPointSizeF(12);
    m_cuenta->setFont(fija);
    // A fixed width keeps the buttons in place as the count grows or empties.
    m_cuenta->setFixedWidth(anchoCuenta);
    m_cuenta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fila->addWidget(m_cuenta);

    auto *anterior = botonSinBorde(u"chevron.up"_s, tr("Anterior"), u"anterior"_s, this);
    auto *siguiente = botonSinBorde(u"chevron.down"_s, tr("Siguiente"), u"siguiente"_s, this);
    auto *cerrar = botonSinBorde(u"xmark"_s, tr("Cerrar búsqueda"), u"cerrarBusqueda"_s, this);
    m_anterior = anterior;
    m_siguiente = siguiente;
    m_cerrar = cerrar;
    connect(anterior, &QToolButton::clicked, this, [this] { mover(-1); });
    connect(siguiente, &QToolButton::clicked, this, [this] { mover(+1); });
    connect(cerrar, &QToolButton::clicked, this, &BuscarCV::cerrarBusqueda);
    fila->addWidget(anterior);
    fila->addWidget(siguiente);
    fila->addWidget(cerrar);

    for (auto senal : {&Corvalis::busquedaCambiada, &Corvalis::coincidenciaCambiada,
                       &Corvalis::cvCambiado, &Corvalis::buscandoCambiado})
        connect(&cv, senal, this, &BuscarCV::mostrar);
    mostrar();
}

// The index counts from zero and the text from one: index 0 of 5 gives "1 de 5". An index left
// beyond a shrunken list is clamped for display, so 7 with 3 matches gives "3 de 3". Zero matches
// must return before the clamp, whose upper bound would otherwise be -1, below its lower one.
QString BuscarCV::textoCuenta(const QString &busqueda, int coincidencia, qsizetype n)
{
    if (Blancos::sinEspaciosNiTabuladores(busqueda).isEmpty())
        return {};
    if (n == 0)
        return tr("Nada");
    const qsizetype actual = std::clamp<qsizetype>(coincidencia, 0, n - 1);
    return tr("%1 de %2").arg(actual + 1).arg(n);
}

void BuscarCV::mostrar()
{
    if (!m_cv)
        return;
    const QString busqueda = m_cv->busqueda;
    // Setting the same text again would send the cursor to the end while the user edits in the
    // middle.
    if (m_campo->text() != busqueda)
        m_campo->setText(busqueda);
    const qsizetype n = m_cv->coincidencias().size();
    m_cuenta->setText(textoCuenta(busqueda, m_cv->coincidencia, n));
    m_anterior->setEnabled(n > 0);
    m_siguiente->setEnabled(n > 0);
}

void BuscarCV::mover(int paso)
{
    if (!m_cv)
        return;
    const qsizetype n = m_cv->coincidencias().size();
    if (n == 0)
        return;
    // Wraps round at both ends. The remainder of a negative number is negative in C++, hence the
    // added n: from 0 with step -1 and n = 5, -1 becomes 4; from 4 with step +1, 5 becomes 0.
    m_cv->coincidencia = int(((qsizetype(m_cv->coincidencia) + paso) % n + n) % n);
}

void BuscarCV::cerrarBusqueda()
{
    if (!m_cv)
        return;
    // The index is left as it is; the next typed text sets it to 0.
    m_cv->buscando = false;
    m_cv->busqueda = QString();
}

void BuscarCV::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The bar is still being laid out when it shows: the field takes the focus a moment later.
    QTimer::singleShot(esperaFoco, m_campo,
                       [campo = m_campo] { campo->setFocus(Qt::OtherFocusReason); });
}

void BuscarCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(QRect(0, height() - 1, width(), 1), EstiloCV::gris100);
}

void BuscarCV::keyPressEvent(QKeyEvent *evento)
{
    // Escape typed in the field also arrives here, since the line edit leaves it unhandled and it
    // passes to the parent.
    if (evento->key() == Qt::Key_Escape) {
        cerrarBusqueda();
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

bool BuscarCV::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_campo && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // The direction is the Shift key of this very press.
            mover(tecla->modifiers().testFlag(Qt::ShiftModifier) ? -1 : +1);
            // Consumes the key, so the field never handles this Enter; other keys go on to it as
            // usual.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
