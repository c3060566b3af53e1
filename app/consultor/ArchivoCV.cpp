/*
 * Draws the conversation archive as a card of rows and passes clicks on to Corvalis, which holds
 * the list. ArchivoCV rebuilds its rows from that list in the constructor and again on each
 * conversacionesCambiadas, so no row is ever updated in place. A row keeps a copy of its summary
 * and hands it back to Corvalis to open or delete the conversation; it changes nothing in the list
 * itself. The hover flag of a row is shared with its delete mark, which reads it at paint time.
 * The objects from outside are held through QPointer and tested before use, since they may go
 * before the card does.
 */
#include "ArchivoCV.h"

#include "ControlCorvalis.h"
#include "EstiloCV.h"
#include "plataforma/Iconos.h"
#include "produccion/PatronesFecha.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label lets mouse events through, so a click on the text of a row lands on the Area button
// beneath it. Plain text format keeps a title that contains markup from being rendered as rich
// text.
QLabel *etiqueta(const QString &texto, const QFont &letra, const QColor &color, QWidget *padre)
{
    auto *label = new QLabel(texto, padre);
    label->setTextFormat(Qt::PlainText);
    label->setFont(letra);
    QPalette colores = label->palette();
    colores.setColor(QPalette::WindowText, color);
    label->setPalette(colores);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A missing or non-string "titulo" gives an empty text, which leaves the row without a name but
// still usable.
QString titulo(const QJsonObject &resumen)
{
    const QJsonValue valor = resumen.value(u"titulo");
    return valor.isString() ? valor.toString() : QString();
}

// A button whose label its children draw: the row's open area.
class Area : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Painting nothing leaves just the child labels visible; QAbstractButton still supplies the
    // click handling.
    void paintEvent(QPaintEvent *) override { }
};

// The delete mark: red while the pointer is on its row, light grey otherwise.
class MarcaEliminar : public QAbstractButton
{
public:
    // Keeps a reference to the row, so the mark must not outlive it; the row creates it as its own
    // child.
    MarcaEliminar(const FilaConversacion &fila, QWidget *padre)
        : QAbstractButton(padre)
        , m_fila(fila)
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }

    // Read afresh at each paint, so whoever changes the row's hover flag must also repaint the
    // mark.
    QColor color() const
    {
        return m_fila.encima() ? QColor(Qt::red) : QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        if (isDown())
            pintor.setOpacity(0.6);
        Iconos::icono(u"xmark"_s, color()).paint(&pintor, QRect(6, 6, 12, 12));
    }

private:
    // Bound while the row is still being constructed, so it is read when painting and not in this
    // constructor.
    const FilaConversacion &m_fila;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// FilaConversacion

FilaConversacion::FilaConversacion(Corvalis &cv, const QJsonObject &resumen, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_resumen(resumen)
    , m_actual(resumen.value(u"actual") == QJsonValue(true))
{
    // The comparison with a JSON true in the initialiser above is strict: a missing "actual", a 1
    // or a "true" string all count as not current.
    setObjectName(u"filaConversacion"_s);
    setAttribute(Qt::WA_Hover);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 4, 0);
    fila->setSpacing(4);

    auto *abrir = new Area(this);
    abrir->setObjectName(u"abrirConversacion"_s);
    abrir->setCursor(Qt::PointingHandCursor);
    auto *pila = new QVBoxLayout(abrir);
    pila->setContentsMargins(10, 8, 10, 8);
    pila->setSpacing(1);
    auto *nombre
        = etiqueta(titulo(resumen), EstiloCV::sistema(13, QFont::Medium), EstiloCV::gris800, abrir);
    nombre->setObjectName(u"tituloConversacion"_s);
    // With the Ignored policy the title's length has no say in the row's width: a long title is
    // cut off instead of widening the card.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QJsonValue dia = resumen.value(u"fecha");
    QString linea = fecha(dia.isString() ? std::optional(dia.toString()) : std::nullopt,
                          QDateTime::currentDateTime());
    // The prefix is added even when the date is empty, so an open conversation without a readable
    // date still says that it is open.
    if (m_actual)
        linea = tr("Abierta · ") + linea;
    auto *cuando = etiqueta(linea, EstiloCV::sistema(12), EstiloCV::gris400, abrir);
    cuando->setObjectName(u"fechaConversacion"_s);
    pila->addWidget(nombre);
    pila->addWidget(cuando);
    // The summary is read from the member at click time, and the guard covers a Corvalis destroyed
    // while the row still stands.
    connect(abrir, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->abrirConversacion(m_resumen);
    });
    fila->addWidget(abrir, 1);

    auto *eliminar = new MarcaEliminar(*this, this);
    eliminar->setObjectName(u"eliminarConversacion"_s);
    eliminar->setToolTip(tr("Eliminar «%1»").arg(titulo(resumen)));
    connect(eliminar, &QAbstractButton::clicked, this, [this] {
        if (m_cv)
            m_cv->eliminarConversacion(m_resumen);
    });
    fila->addWidget(eliminar, 0, Qt::AlignVCenter);
    m_abrir = abrir;
    m_eliminar = eliminar;
}

// Compares calendar days in local time, not elapsed hours. With `ahora` at 00:10 on 5 March, a
// moment at 23:50 on the 4th gives "Ayer" though twenty minutes have passed. A day later than
// today matches neither of the first two cases and is written as a plain date.
QString FilaConversacion::fecha(const std::optional<QString> &texto, const QDateTime &ahora)
{
    // 1.
    if (!texto)
        return {};
    // 2. With fractional seconds or without; Qt reads both forms with the one format.
    QDateTime momento = QDateTime::fromString(*texto, Qt::ISODateWithMs);
    if (!momento.isValid())
        momento = QDateTime::fromString(*texto, Qt::ISODate);
    if (!momento.isValid())
        return {};
    // Both moments go to local time before the day is taken: 23:30 UTC on 3 March is already 4
    // March in a zone one hour ahead.
    const QDate dia = momento.toLocalTime().date();
    const QDate hoy = ahora.toLocalTime().date();
    const QLocale idioma = PatronesFecha::localeInterfaz();
    // 3-4.
    if (dia == hoy)
        return tr("Hoy, %1").arg(
            idioma.toString(momento.toLocalTime().time(), QLocale::ShortFormat));
    // Tested before the year, so on 1 January the day before reads "Ayer" and not a date with last
    // year's number.
    if (dia == hoy.addDays(-1))
        return tr("Ayer");
    // 5-6.
    const PatronesFecha::Plantilla plantilla = dia.year() == hoy.year()
        ? PatronesFecha::Plantilla::diaCorto
        : PatronesFecha::Plantilla::corta;
    return idioma.toString(dia, PatronesFecha::patron(plantilla));
}

// Both the row's tint and the mark's colour depend on the flag, so a change repaints the two; an
// unchanged value repaints nothing.
void FilaConversacion::ponerEncima(bool encima)
{
    if (m_encima == encima)
        return;
    m_encima = encima;
    update();
    m_eliminar->update();
}

// Qt sends no leave to a parent when the pointer moves onto one of its children, so the row stays
// lit over its button and its mark.
void FilaConversacion::enterEvent(QEnterEvent *evento)
{
    QWidget::enterEvent(evento);
    ponerEncima(true);
}

void FilaConversacion::leaveEvent(QEvent *evento)
{
    QWidget::leaveEvent(evento);
    ponerEncima(false);
}

void FilaConversacion::paintEvent(QPaintEvent *)
{
    QColor fondo = Qt::transparent;
    // The current row is tested first, so it keeps its amber under the pointer too.
    if (m_actual) {
        fondo = EstiloCV::ambar50;
        fondo.setAlphaF(0.7f);
    } else if (m_encima) {
        fondo = EstiloCV::gris50;
    }
    if (fondo.alpha() == 0)
        return;
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---------------------------------------------------------------------------------------------
// ArchivoCV

ArchivoCV::ArchivoCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_accionArchivo(&acciones.panel(ControlCorvalis::archivo))
{
    setObjectName(u"archivoCV"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setColor(QColor(0, 0, 0, qRound(0.15 * 255)));
    sombra->setBlurRadius(18);
    sombra->setOffset(0, 8);
    setGraphicsEffect(sombra);

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    QFont letra = EstiloCV::sistema(11, QFont::DemiBold);
    letra.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    auto *encabezado = etiqueta(tr("CONVERSACIONES"), letra, EstiloCV::gris400, this);
    encabezado->setObjectName(u"tituloArchivo"_s);
    encabezado->setContentsMargins(16, 12, 16, 8);
    pila->addWidget(encabezado);

    m_cargando = etiqueta(tr("Cargando…"), EstiloCV::sistema(13), EstiloCV::gris400, this);
    m_cargando->setObjectName(u"cargandoArchivo"_s);
    m_cargando->setContentsMargins(16, 0, 16, 12);
    pila->addWidget(m_cargando);

    m_lista = new QScrollArea(this);
    m_lista->setObjectName(u"listaArchivo"_s);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setWidgetResizable(true);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->viewport()->setAutoFillBackground(false);
    m_lista->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pila->addWidget(m_lista);
    // Has to be null before mostrar() runs, as filas() tells from it whether there are rows to
    // look for.
    m_filas = nullptr;

    // mostrar() uses the label and the scroll area, so both exist before the connection and the
    // first call, which shows whatever Corvalis already holds.
    connect(&cv, &Corvalis::conversacionesCambiadas, this, &ArchivoCV::mostrar);
    mostrar();
}

QList<FilaConversacion *> ArchivoCV::filas() const
{
    return m_filas ? m_filas->findChildren<FilaConversacion *>(Qt::FindDirectChildrenOnly)
                   : QList<FilaConversacion *>();
}

void ArchivoCV::mostrar()
{
    // No value means the list is still loading, and so does a Corvalis that is gone; an empty list
    // is a loaded one. With an empty list both the loading text and the scroll area are hidden and
    // the heading stands alone. As a missing Corvalis also leaves `lista` empty, the loop below
    // can dereference m_cv.
    const bool cargando = !m_cv || !m_cv->conversaciones.value().has_value();
    const QList<QJsonObject> lista
        = cargando ? QList<QJsonObject>() : *m_cv->conversaciones.value();
    m_cargando->setVisible(cargando);
    // The rows are made afresh: a click on one may be what changed the list, so the old ones go
    // once that event is over.
    if (QWidget *viejas = m_lista->takeWidget())
        viejas->deleteLater();
    // The old container lives on until the event loop deletes it, so the pointer is cleared now to
    // keep filas() from returning rows on their way out.
    m_filas = nullptr;
    if (lista.isEmpty()) {
        m_lista->hide();
        updateGeometry();
        return;
    }
    m_filas = new QWidget;
    m_filas->setAutoFillBackground(false);
    auto *columna = new QVBoxLayout(m_filas);
    columna->setContentsMargins(6, 0, 6, 6);
    columna->setSpacing(2);
    for (const QJsonObject &resumen : lista)
        columna->addWidget(new FilaConversacion(*m_cv, resumen, m_filas));
    // The scroll area takes ownership of the container here, until takeWidget() gives it back on
    // the next rebuild.
    m_lista->setWidget(m_filas);
    // As tall as its rows, up to the most the card allows; beyond that it scrolls.
    const int alto = m_filas->sizeHint().height();
    // Rows 200 high give a list of 200 without a bar; rows 500 high give 360 with one.
    m_lista->setFixedHeight(std::min(alto, altoMaximoLista));
    m_lista->setVerticalScrollBarPolicy(alto > altoMaximoLista ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    m_lista->show();
    updateGeometry();
}

void ArchivoCV::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        // Unchecking the action is all that happens here: the card does not hide itself, so the
        // action stays the one place that says whether it is open.
        if (m_accionArchivo)
            m_accionArchivo->setChecked(false);
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void ArchivoCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(EstiloCV::gris200, 1));
    pintor.setBrush(Qt::white);
    // The half-pixel inset puts the one-pixel outline on whole pixels and inside the widget, where
    // it is not clipped.
    pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void ArchivoCV::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Escape closes the card: it takes the keys while it is over the timeline.
    setFocus(Qt::OtherFocusReason);
}
