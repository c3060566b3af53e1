/*
 * Paints a tool button with its own symbol and colour bar, and opens under it a popover of
 * swatches that is rebuilt at each opening. A choice sets m_actual, repaints the bar and reaches
 * the text view through aplicar(). The flag m_abierto, not the popup's visibility, says whether
 * the popover is open, because the colour dialog can stay up after the popup window has gone.
 * Closing ends in alDesaparecer(), which puts the last custom colour at the head of the stored
 * list. The property name given at construction selects the symbol, the palette and the settings
 * key.
 */
#include "SelectorColor.h"

#include "editor/BarraFormato.h"
#include "editor/ControlEditor.h"
#include "plataforma/Emergente.h"
#include "plataforma/Iconos.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/TextoColor.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

const QString resaltado = QStringLiteral("background-color");
// Spelt the way hex() spells colours, so a plain text comparison recognises black.
const QString negro = QStringLiteral("#000000");

// Opaque grey of white level 0.25, as every label of the format bar.
const QColor gris = QColor(64, 64, 64);

constexpr qreal anchoBarra = 14;
constexpr qreal altoBarra = 3;

// One colour swatch: a 22-pt circle in the colour (black when the text does not read as one)
// with a light grey outline.
class Muestra : public QAbstractButton
{
public:
    Muestra(const QString &color, QWidget *padre)
        : QAbstractButton(padre)
        , m_color(EstiloGuion::color(color).value_or(Qt::black))
    {
        setObjectName(QStringLiteral("muestra"));
        // The colour's text stays readable from outside here; m_color only keeps the parsed value.
        setProperty("colorTexto", color);
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(QColor::fromRgbF(0.85f, 0.85f, 0.85f), 1));
        pintor.setBrush(m_color);
        // The one-point pen is centred on the path, so the circle is inset by half a point to keep
        // its outline inside the widget.
        pintor.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_color;
};

// The name the highlight palette gives a colour text; "Negro" for black; else the text itself.
QString nombreDe(const QString &color)
{
    // The match is by exact text: a palette colour spelt in another letter case is shown as its
    // own text.
    for (const BarraFormato::Nombrado &r : BarraFormato::resaltados()) {
        if (r.valor == color)
            return r.nombre;
    }
    if (color == negro)
        return SelectorColor::tr("Negro");
    return color;
}

// Returned without a parent; the layout it is added to gives it one.
QFrame *divisor()
{
    auto *linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Plain);
    linea->setStyleSheet(QStringLiteral("color: rgb(217, 217, 217);"));
    return linea;
}

} // namespace

SelectorColor::SelectorColor(ControlEditor &control, const QString &propiedad, QWidget *padre)
    : QToolButton(padre)
    , m_control(&control)
    , m_propiedad(propiedad)
{
    setAutoRaise(true);
    setToolTip(propiedad == resaltado ? tr("Resaltar (marcatextos)") : tr("Color del texto"));
    connect(this, &QToolButton::clicked, this, &SelectorColor::alternar);
}

SelectorColor::~SelectorColor()
{
    // Going away with the popover open counts as its closing.
    m_abierto = false;
    // Deleted here and not left to the QObject base, which would destroy this child after the
    // members of this class are gone, while its callback still uses them.
    delete m_popover;
    recordarPersonalizado();
}

QString SelectorColor::hex(const QColor &color)
{
    return TextoColor::hex(color);
}

QColor SelectorColor::colorBarra() const
{
    // A colour text that cannot be read falls through to the same default as no choice at all.
    if (m_actual) {
        if (std::optional<QColor> color = EstiloGuion::color(*m_actual))
            return *color;
    }
    return m_propiedad == resaltado ? QColor(Qt::transparent) : QColor(Qt::black);
}

QRectF SelectorColor::barra() const
{
    // The symbol above takes the upper part; the bar sits one point below it.
    const qreal alto = fontMetrics().height() + 1 + altoBarra;
    // On a button 24 wide and 30 high with a font 16 high, alto is 16 + 1 + 3 = 20: the symbol
    // starts at 5, and the bar lies at x 5 from y 22 to 25.
    const qreal arriba = (height() - alto) / 2 + fontMetrics().height() + 1;
    return QRectF((width() - anchoBarra) / 2, arriba, anchoBarra, altoBarra);
}

QWidget *SelectorColor::popover() const
{
    return m_popover && m_popover->isVisible() ? m_popover : nullptr;
}

QStringList SelectorColor::recientes() const
{
    const QVariant guardado = QSettings().value(clave());
    // The type that comes back depends on how the settings were stored, so each spelling of a list
    // is accepted.
    switch (guardado.typeId()) {
    case QMetaType::QStringList:
        return guardado.toStringList();
    case QMetaType::QString:
        // The settings file spells a list of one entry as that entry.
        return {guardado.toString()};
    case QMetaType::QVariantList: {
        QStringList colores;
        for (const QVariant &v : guardado.toList()) {
            // One entry that is not text discards the whole list.
            if (v.typeId() != QMetaType::QString)
                return {};
            colores.append(v.toString());
        }
        return colores;
    }
    // A key that was never written arrives here as an invalid value and gives an empty list.
    default:
        return {};
    }
}

QSize SelectorColor::sizeHint() const
{
    // The last 6 points are spare height, which barra() splits into 3 above the symbol and 3 below
    // the bar.
    return QSize(24, fontMetrics().height() + 1 + int(altoBarra) + 6);
}

void SelectorColor::paintEvent(QPaintEvent *)
{
    QStylePainter pintor(this);
    QStyleOptionToolButton opcion;
    initStyleOption(&opcion);
    // With text and icon cleared the style draws only the button's frame and its hover and pressed
    // looks; the symbol and bar are painted over them.
    opcion.text.clear();
    opcion.icon = QIcon();
    pintor.drawComplexControl(QStyle::CC_ToolButton, opcion);

    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF franja = barra();
    // Derived from barra(), so the symbol and the bar keep their distance at any button height.
    const QRectF simbolo(0, franja.top() - 1 - fontMetrics().height(), width(),
                         fontMetrics().height());
    if (m_propiedad == resaltado) {
        constexpr int lado = 11;
        const QRect cuadro(int(simbolo.center().x() - lado / 2.0), int(simbolo.bottom() - lado),
                           lado, lado);
        Iconos::icono(QStringLiteral("highlighter"), gris).paint(&pintor, cuadro);
    } else {
        QFont letra = font();
        letra.setBold(true);
        pintor.setFont(letra);
        pintor.setPen(gris);
        pintor.drawText(simbolo, Qt::AlignCenter, QStringLiteral("A"));
    }
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(colorBarra());
    pintor.drawRoundedRect(franja, 1, 1);
}

void SelectorColor::alternar()
{
    if (m_abierto)
        cerrar();
    else
        abrir();
}

void SelectorColor::abrir()
{
    // Must be set for the closing to count: alDesaparecer() returns at once while it is false.
    m_abierto = true;
    if (!m_popover) {
        // Made once and reused; later openings only replace its contents.
        m_popover = new Emergente([this] { alDesaparecer(); }, this);
        m_popover->setObjectName(QStringLiteral("popoverColor"));
    }
    // The stored lists are read afresh every time: another window may have changed them.
    construirContenido();
    m_popover->adjustSize();
    // Centres the popover under the button: at 170 wide, its left edge falls 85 to the left of the
    // button's middle.
    const QPoint abajo = mapToGlobal(QPoint(width() / 2, height()));
    m_popover->move(abajo.x() - m_popover->width() / 2, abajo.y());
    m_popover->show();
}

void SelectorColor::cerrar()
{
    // The dialog has to go first, because alDesaparecer() does nothing while it is visible.
    if (m_dialogo)
        m_dialogo->hide();
    // A visible popover reports its own hiding through the callback. When a click in the dialog
    // has already hidden it, no such report is due, so the closing is done directly.
    if (m_popover && m_popover->isVisible())
        m_popover->hide();
    else
        alDesaparecer();
}

void SelectorColor::alDesaparecer()
{
    // The custom colour dialog belongs to the popover: a click in it hides the popup window,
    // but the popover counts as open until the dialog is closed too.
    if (!m_abierto || (m_dialogo && m_dialogo->isVisible()))
        return;
    // Cleared before the colour is recorded, so a second notice of the same closing stops at the
    // test above.
    m_abierto = false;
    recordarPersonalizado();
}

void SelectorColor::construirContenido()
{
    // A widget takes a new layout only when it has none, so the old one goes first. Deleting it
    // leaves its widgets alive; the next line removes those.
    delete m_popover->layout();
    // Direct children only: each deletes its own descendants, and a recursive list would hold
    // swatches already freed with their row.
    qDeleteAll(m_popover->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_popover->setFixedWidth(anchoPopover);
    auto *columna = new QVBoxLayout(m_popover);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(8);

    const QStringList guardados = recientes();
    if (m_propiedad == resaltado) {
        auto *sin
            = new QPushButton(Iconos::icono(QStringLiteral("nosign"), gris), tr("Sin resaltado"));
        sin->setObjectName(QStringLiteral("sinResaltado"));
        sin->setFlat(true);
        connect(sin, &QPushButton::clicked, this, &SelectorColor::quitar);
        columna->addWidget(sin, 0, Qt::AlignLeft);
        QStringList paleta;
        for (const BarraFormato::Nombrado &r : BarraFormato::resaltados())
            paleta.append(r.valor);
        columna->addWidget(fila(paleta));
        if (!guardados.isEmpty()) {
            columna->addWidget(divisor());
            columna->addWidget(fila(guardados));
        }
    } else {
        // Black is always the last swatch, so it is never kept among the recent ones.
        columna->addWidget(fila(guardados + QStringList {negro}));
    }
    columna->addWidget(divisor());
    auto *personalizado = new QPushButton(tr("Personalizado…"));
    personalizado->setObjectName(QStringLiteral("personalizado"));
    QPixmap pozo(14, 14);
    // The well shows the last custom colour used with this button, red until one is chosen; it
    // does not come from the settings.
    pozo.fill(m_personalizado);
    personalizado->setIcon(QIcon(pozo));
    connect(personalizado, &QPushButton::clicked, this, &SelectorColor::abrirPersonalizado);
    columna->addWidget(personalizado, 0, Qt::AlignLeft);
}

QWidget *SelectorColor::fila(const QStringList &colores)
{
    auto *contenedor = new QWidget;
    auto *rejilla = new QGridLayout(contenedor);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(6);
    // The text colours fill exactly one row when the stored list is full: four recent ones and
    // black.
    constexpr int columnas = 5;
    for (int c = 0; c < columnas; ++c)
        rejilla->setColumnMinimumWidth(c, 24);
    for (int i = 0; i < colores.size(); ++i) {
        auto *muestra = new Muestra(colores.at(i), contenedor);
        muestra->setToolTip(nombreDe(colores.at(i)));
        // The colour is copied into the handler, since the list may be gone by the time of the
        // click. With five columns, swatch 7 goes to row 1, column 2.
        connect(muestra, &QAbstractButton::clicked, this,
                [this, color = colores.at(i)] { elegir(color); });
        rejilla->addWidget(muestra, i / columnas, i % columnas, Qt::AlignLeft);
    }
    // An empty sixth column takes the spare width, which keeps the swatches packed to the left.
    rejilla->setColumnStretch(columnas, 1);
    return contenedor;
}

void SelectorColor::elegir(const QString &color)
{
    m_actual = color;
    update();
    aplicar(color);
    cerrar();
}

void SelectorColor::quitar()
{
    // Only the highlight popover has this button, so without a colour the bar turns transparent.
    m_actual.reset();
    update();
    aplicar(std::nullopt);
    cerrar();
}

void SelectorColor::abrirPersonalizado()
{
    if (!m_dialogo) {
        m_dialogo = new QColorDialog(m_personalizado, this);
        m_dialogo->setObjectName(QStringLiteral("dialogoPersonalizado"));
        m_dialogo->setOption(QColorDialog::ShowAlphaChannel, false);
        m_dialogo->setModal(false);
        connect(m_dialogo, &QColorDialog::currentColorChanged, this,
                &SelectorColor::usarPersonalizado);
        // The dialog is already hidden when finished arrives. If the popup went away earlier, this
        // is the moment the popover counts as closed; if it still shows, it stays open.
        connect(m_dialogo, &QDialog::finished, this, [this] {
            if (!m_popover || !m_popover->isVisible())
                alDesaparecer();
        });
    }
    {
        // Showing the well's colour is not a choice of it.
        const QSignalBlocker sinAviso(m_dialogo);
        m_dialogo->setCurrentColor(m_personalizado);
    }
    m_dialogo->show();
}

void SelectorColor::usarPersonalizado(const QColor &color)
{
    if (!color.isValid())
        return;
    m_personalizado = color;
    // Marks a colour to be stored at closing. Dragging through many colours applies each one but
    // stores only the last.
    m_usoPersonalizado = true;
    m_actual = hex(color);
    update();
    aplicar(m_actual);
}

void SelectorColor::recordarPersonalizado()
{
    if (!m_usoPersonalizado)
        return;
    // Reset before the test for black, so a closing without a new custom colour has nothing to
    // store.
    m_usoPersonalizado = false;
    const QString h = hex(m_personalizado);
    // The text-colour grid always offers black as its last swatch.
    if (m_propiedad != resaltado && h == negro)
        return;
    // Newest first and without duplicates: with a, b, c, d stored, choosing c gives c, a, b, d,
    // while choosing a new e gives e, a, b, c and drops d.
    QStringList lista {h};
    for (const QString &c : recientes()) {
        if (c != h)
            lista.append(c);
    }
    QSettings().setValue(clave(), QStringList(lista.mid(0, maximoRecientes)));
}

void SelectorColor::aplicar(const std::optional<QString> &valor)
{
    // Without a controller or a view nothing is applied, though the bar already shows the choice.
    // An empty value asks for the property's removal.
    if (VistaGuion *vista = m_control ? m_control->vista.data() : nullptr)
        vista->aplicarFormato(m_propiedad, valor);
}

QString SelectorColor::clave() const
{
    // Each property has its own list, shared through the settings by the windows of the
    // application.
    return m_propiedad == resaltado ? QStringLiteral("coloresResaltadoRecientes")
                                    : QStringLiteral("coloresTextoRecientes");
}
