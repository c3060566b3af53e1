/*
 * Builds the widgets for recently opened scripts: a large card with progress and figures, and a
 * compact row, both showing a MiniPortada. Their contents are fixed at construction from the
 * records, the optional summary and the current time passed in; later events change just the hover
 * look and the thumbnail. Both react on the release of the left button by setting the script in
 * Navegacion and then handing that event to SegundoClic, which swallows the second half of a
 * double-click.
 */
#include "TarjetaSeguir.h"

#include "almacen/Navegacion.h"
#include "almacen/TituloGuion.h"
#include "inicio/Fechas.h"
#include "inicio/LetraInicio.h"
#include "inicio/PortadaGuion.h"
#include "inicio/SegundoClic.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label has no parent yet; the caller must add it to a layout, which gives it one and so an
// owner.
QLabel *etiqueta(const QString &texto, qreal pixeles, QFont::Weight peso = QFont::Normal,
                 QPalette::ColorRole rol = QPalette::WindowText, bool serif = false)
{
    auto *linea = new QLabel(texto);
    linea->setFont(letraInicio(pixeles, peso, serif));
    linea->setForegroundRole(rol);
    return linea;
}

// The check for empty text is needed because reading the first character of an empty QString is
// out of range.
QString primeraMayuscula(QString texto)
{
    if (!texto.isEmpty())
        texto[0] = texto.at(0).toUpper();
    return texto;
}

// Selecting by object name keeps the border and background off the child widgets, which would
// otherwise inherit them. The name must therefore be set on the widget before this style is
// applied. HexArgb keeps the alpha of the colour, which the translucent hover tint of FilaReciente
// depends on.
QString estiloMarco(const QString &nombre, const QColor &fondo, int radio)
{
    return u"#%1 { background: %2; border: 1px solid rgba(128,128,128,40); border-radius: %3px; }"_s
        .arg(nombre, fondo.name(QColor::HexArgb), QString::number(radio));
}

} // namespace

MiniPortada::MiniPortada(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                         int ancho, bool miniatura, QWidget *parent)
    : QWidget(parent)
    , m_portada(new PortadaGuion(guion, proyecto, this))
    , m_miniatura(miniatura)
{
    setObjectName(u"portada"_s);
    // Integer arithmetic: a width of 150 gives a height of 225, and 36 gives 54.
    setFixedSize(ancho, ancho * 3 / 2);
    connect(m_portada, &PortadaGuion::cambiada, this, qOverload<>(&QWidget::update));
}

// The image is requested when the widget is shown rather than when it is built, so a thumbnail
// that is never shown asks for nothing.
void MiniPortada::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_portada->cargar();
}

void MiniPortada::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    m_portada->pintar(pintor, PortadaGuion::marcoEn(QRectF(rect())), encima, m_miniatura,
                      m_miniatura);
}

// Pieces that don't apply leave no stray separator: a script with an id starting "archivo:", in a
// project titled Faro and without a usable date, gives "Proyecto «Faro» · En este equipo". The
// time is a parameter, so the result doesn't depend on the clock.
QString TarjetaSeguir::lineaProyecto(const GuionResumen &guion,
                                     const std::optional<Proyecto> &proyecto,
                                     const QDateTime &ahora)
{
    QStringList piezas;
    if (proyecto)
        piezas.append(tr("Proyecto «%1»").arg(proyecto->titulo));
    if (guion.id.startsWith(u"archivo:"))
        piezas.append(tr("En este equipo"));
    if (const auto editado = Fechas::relativa(guion.actualizado, Fechas::Estilo::numerico, ahora))
        piezas.append(tr("Editado %1").arg(*editado));
    return piezas.join(u" · "_s);
}

TarjetaSeguir::TarjetaSeguir(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                             const std::optional<ResumenGuion> &resumen, const QDateTime &ahora,
                             QWidget *parent)
    : QFrame(parent)
    , m_id(guion.id)
{
    setObjectName(u"tarjetaSeguir"_s);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reads objectName(), so it must come after setObjectName.
    setStyleSheet(estiloMarco(objectName(), Marca::tarjeta(palette()), 16));
    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setColor(QColor(0, 0, 0, 13));
    sombra->setBlurRadius(12);
    sombra->setOffset(0, 4);
    // The card takes ownership of the effect, and ponerEncima later finds it again through
    // graphicsEffect().
    setGraphicsEffect(sombra);

    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(22, 22, 22, 22);
    fila->setSpacing(28);
    m_miniPortada = new MiniPortada(guion, proyecto, 150, false);
    fila->addWidget(m_miniPortada, 0, Qt::AlignVCenter);

    auto *columna = new QVBoxLayout;
    columna->setSpacing(0);
    auto *seguir = etiqueta(tr("Seguir escribiendo").toUpper(), 11, QFont::DemiBold);
    // The font is changed on a copy and set again, since font() gives read-only access.
    QFont letra = seguir->font();
    letra.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    seguir->setFont(letra);
    seguir->setStyleSheet(
        u"color: %1; border: none; background: transparent;"_s.arg(Marca::ambarTexto().name()));
    columna->addWidget(seguir);
    columna->addSpacing(6);
    auto *titulo = etiqueta(TituloGuion::texto(guion.titulo), 30, QFont::DemiBold,
                            QPalette::WindowText, true);
    titulo->setObjectName(u"titulo"_s);
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    columna->addSpacing(4);
    auto *linea = etiqueta(lineaProyecto(guion, proyecto, ahora), 13, QFont::Normal,
                           QPalette::PlaceholderText);
    linea->setObjectName(u"lineaProyecto"_s);
    columna->addWidget(linea);

    // The scene line needs both a summary and a non-empty scene name; a summary without one still
    // gets its bar and figures below.
    if (resumen && resumen->escena && !resumen->escena->isEmpty()) {
        columna->addSpacing(16);
        // Upper case comes before escaping, or the entities themselves would be altered: "bar &
        // patio" becomes "BAR &amp; PATIO". Escaping keeps a scene name from being read as markup
        // in this rich-text label.
        auto *escena = etiqueta(
            tr("Te quedaste en %1")
                .arg(u"<span style=\"font-family: monospace; font-size: "
                     "12.5px;\">%1</span>"_s.arg(resumen->escena->toUpper().toHtmlEscaped())),
            13, QFont::Normal, QPalette::PlaceholderText);
        escena->setObjectName(u"escena"_s);
        escena->setTextFormat(Qt::RichText);
        columna->addWidget(escena);
    }
    if (!resumen) {
        columna->addSpacing(16);
        auto *abrelo = etiqueta(tr("Ábrelo para seguir donde te quedaste."), 13, QFont::Normal,
                                QPalette::PlaceholderText);
        abrelo->setObjectName(u"sinResumen"_s);
        columna->addWidget(abrelo);
    } else {
        columna->addSpacing(10);
        auto *avance = new QProgressBar;
        avance->setObjectName(u"avance"_s);
        avance->setRange(0, 1000);
        // The bar counts in whole numbers, so a range of 1000 gives steps of a tenth of a percent.
        // A progress of 0.4567 becomes 457, and anything above 1 is held at 1000.
        avance->setValue(qRound(std::clamp(resumen->avance, 0.0, 1.0) * 1000));
        avance->setTextVisible(false);
        avance->setMaximumWidth(460);
        avance->setFixedHeight(6);
        avance->setStyleSheet(u"QProgressBar { border: none; background: rgba(128,128,128,50);"
                              " border-radius: 3px; } QProgressBar::chunk { background: %1;"
                              " border-radius: 3px; }"_s.arg(Marca::ambar().name()));
        columna->addWidget(avance);
    }

    columna->addSpacing(18);
    auto *datos = new QHBoxLayout;
    datos->setSpacing(26);
    if (resumen) {
        // Adds one figure with its caption below. The figures share the object name "dato", so the
        // "texto" property is what tells them apart.
        auto dato = [datos](const QString &valor, const QString &texto) {
            auto *pila = new QVBoxLayout;
            pila->setSpacing(1);
            auto *cifra = etiqueta(valor, 18, QFont::DemiBold);
            cifra->setObjectName(u"dato"_s);
            cifra->setProperty("texto", texto);
            pila->addWidget(cifra);
            pila->addWidget(etiqueta(texto, 11.5, QFont::Normal, QPalette::PlaceholderText));
            datos->addLayout(pila);
        };
        // Today's words appear only if the summary was stored on the current local day, so
        // yesterday's count isn't shown as today's. Both times are converted first: a summary of
        // 23:30 UTC already belongs to the next day at UTC+2. The other two figures appear even
        // when zero.
        if (resumen->fecha.toLocalTime().date() == ahora.toLocalTime().date()
            && resumen->palabrasHoy > 0)
            dato(QString::number(resumen->palabrasHoy), tr("palabras hoy"));
        dato(QString::number(resumen->escenas), tr("escenas"));
        dato(tr("%1 min").arg(resumen->paginas), tr("duración estimada"));
    }
    datos->addStretch();
    // A label rather than a button, because a label lets the click pass on to the card, whose
    // mouseReleaseEvent opens the script; a button would keep it.
    auto *abrir = new QLabel(tr("Abrir") + u"  →"_s);
    abrir->setObjectName(u"abrir"_s);
    abrir->setFont(letraInicio(13, QFont::DemiBold));
    // Swapping the palette's text and window colours gives a contrasting fill in light and dark
    // themes alike. They are read once, here.
    abrir->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 9px;"
                         " padding: 9px 18px; }"_s.arg(palette().color(QPalette::WindowText).name(),
                                                       palette().color(QPalette::Window).name()));
    datos->addWidget(abrir, 0, Qt::AlignBottom);
    columna->addLayout(datos);
    fila->addLayout(columna, 1);
}

// The values for the pointer being away repeat those set in the constructor, so change both
// together. MiniPortada::encima is a plain field that triggers nothing by itself, hence the
// explicit update.
void TarjetaSeguir::ponerEncima(bool encima)
{
    m_miniPortada->encima = encima;
    m_miniPortada->update();
    if (auto *sombra = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect())) {
        sombra->setColor(QColor(0, 0, 0, encima ? 33 : 13));
        sombra->setBlurRadius(encima ? 20 : 12);
        sombra->setOffset(0, encima ? 10 : 4);
    }
}

void TarjetaSeguir::enterEvent(QEnterEvent *evento)
{
    QFrame::enterEvent(evento);
    ponerEncima(true);
}

void TarjetaSeguir::leaveEvent(QEvent *evento)
{
    QFrame::leaveEvent(evento);
    ponerEncima(false);
}

void TarjetaSeguir::mouseReleaseEvent(QMouseEvent *evento)
{
    // Releasing outside the card cancels the click, since the widget that got the press also
    // receives a release beyond its edges.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) {
        Navegacion::shared().setGuion(m_id);
        // Passes the release itself, whose time and global position are the start of the
        // double-click window.
        SegundoClic::tragarTras(*evento);
    }
}

FilaReciente::FilaReciente(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                           const std::optional<QDateTime> &abierto, const QDateTime &ahora,
                           QWidget *parent)
    : QFrame(parent)
    , m_id(guion.id)
{
    setObjectName(u"filaReciente"_s);
    setCursor(Qt::PointingHandCursor);
    // Gives the row its resting style, and so has to follow setObjectName.
    ponerEncima(false);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 10, 10, 10);
    fila->setSpacing(12);
    fila->addWidget(new MiniPortada(guion, proyecto, 36, true));
    auto *columna = new QVBoxLayout;
    columna->setSpacing(2);
    auto *titulo = etiqueta(TituloGuion::texto(guion.titulo), 13, QFont::DemiBold);
    titulo->setObjectName(u"titulo"_s);
    columna->addWidget(titulo);
    if (abierto) {
        // Fechas::relativa takes text, so the opening time is written as an ISO date in UTC, with
        // the current time in UTC to match. If it yields nothing, the date label stays empty.
        const auto cuando = Fechas::relativa(abierto->toUTC().toString(Qt::ISODate),
                                             Fechas::Estilo::nombrado, ahora.toUTC());
        auto *fecha = etiqueta(primeraMayuscula(cuando.value_or(QString())), 11.5, QFont::Normal,
                               QPalette::PlaceholderText);
        fecha->setObjectName(u"fecha"_s);
        columna->addWidget(fecha);
    }
    fila->addLayout(columna, 1);
}

// Replaces the whole style sheet on each change; at rest the background is the card colour, under
// the pointer a 14% amber tint.
void FilaReciente::ponerEncima(bool encima)
{
    QColor fondo = Marca::tarjeta(palette());
    if (encima) {
        fondo = Marca::ambar();
        fondo.setAlphaF(0.14f);
    }
    setStyleSheet(estiloMarco(objectName(), fondo, 12));
}

void FilaReciente::enterEvent(QEnterEvent *evento)
{
    QFrame::enterEvent(evento);
    ponerEncima(true);
}

void FilaReciente::leaveEvent(QEvent *evento)
{
    QFrame::leaveEvent(evento);
    ponerEncima(false);
}

// Follows the same rule as the large card: left button, released inside, script set first and the
// second click swallowed after.
void FilaReciente::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) {
        Navegacion::shared().setGuion(m_id);
        SegundoClic::tragarTras(*evento);
    }
}
