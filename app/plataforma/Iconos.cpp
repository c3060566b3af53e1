/*
 * Builds icons from embedded SVGs that are recoloured at drawing time rather than at creation. The
 * public functions read the SVG once and hand it to an icon engine, which keeps the bytes and asks
 * for a colour and an opacity on every draw. Pixmaps go through the process-wide pixmap cache
 * under a key that includes the colour, so a change of palette leads to a new entry instead of a
 * stale picture.
 */
#include "Iconos.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QSvgRenderer>
#include <QWidget>

namespace {

const QString carpetaIconos = QStringLiteral(":/iconos/");

// Does no checking of its own: both callers refuse empty names and separators before using the
// path.
QString rutaDe(const QString &simbolo)
{
    return carpetaIconos + simbolo + QStringLiteral(".svg");
}

// Draws one SVG whose strokes and fills say "currentColor", choosing the colour each time it is
// drawn: a fixed one, or the one the palette of a widget (or of the application) gives the mode.
class MotorSimbolo : public QIconEngine
{
public:
    MotorSimbolo(QString simbolo, QByteArray svg, QColor fijo, QPointer<const QWidget> widget,
                 bool sigueWidget)
        : m_simbolo(std::move(simbolo))
        , m_svg(std::move(svg))
        , m_fijo(std::move(fijo))
        , m_widget(std::move(widget))
        , m_sigueWidget(sigueWidget)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const auto [color, opacidad] = colorPara(mode);
        QSvgRenderer dibujo(coloreado(color));
        painter->save();
        // Multiplied into the painter's current opacity, so an icon drawn inside a
        // half-transparent item fades with it; the save and restore keep this from leaking to the
        // caller.
        painter->setOpacity(painter->opacity() * opacidad);
        dibujo.render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return {};
        // Worked out before the cache lookup because the key needs it. The mode itself is not in
        // the key: two modes that resolve to the same colour and opacity share one pixmap.
        const auto [color, opacidad] = colorPara(mode);
        const QString llave = QStringLiteral("dravelin-icono:%1:%2:%3:%4x%5")
                                  .arg(m_simbolo, color.name(QColor::HexArgb))
                                  .arg(opacidad)
                                  .arg(size.width())
                                  .arg(size.height());
        QPixmap hecho;
        if (QPixmapCache::find(llave, &hecho))
            return hecho;
        QImage imagen(size, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is moved into a pixmap; an image
            // must not be given away while a painter is still active on it.
            QPainter pintor(&imagen);
            pintor.setRenderHint(QPainter::Antialiasing);
            paint(&pintor, QRect(QPoint(0, 0), size), mode, state);
        }
        hecho = QPixmap::fromImage(std::move(imagen));
        QPixmapCache::insert(llave, hecho);
        return hecho;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    // The copy keeps following the same widget, since the guarded pointer is copied with the rest.
    QIconEngine *clone() const override { return new MotorSimbolo(*this); }

    QString key() const override { return QStringLiteral("DravelinSimbolo"); }

    QString iconName() override { return m_simbolo; }

    bool isNull() override { return m_svg.isEmpty(); }

private:
    struct Tinta
    {
        QColor color;
        qreal opacidad;
    };

    // Keeps colour and opacity apart. For a fixed colour the opacity is its alpha, cut to a third
    // when disabled: alpha 0.6 gives 0.6 normally and 0.2 disabled. Palette colours are drawn at
    // opacity 1.0.
    Tinta colorPara(QIcon::Mode mode) const
    {
        if (!m_sigueWidget)
            return {m_fijo, m_fijo.alphaF() * (mode == QIcon::Disabled ? 1.0 / 3.0 : 1.0)};
        // The guarded pointer becomes null when the widget is destroyed, so this falls back to the
        // application palette instead of reading a dead object. It is also null for icons made
        // without a widget.
        const QPalette paleta = m_widget ? m_widget->palette() : QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return {paleta.color(QPalette::Disabled, QPalette::WindowText), 1.0};
        case QIcon::Selected:
            return {paleta.color(QPalette::Active, QPalette::HighlightedText), 1.0};
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return {paleta.color(QPalette::Active, QPalette::WindowText), 1.0};
    }

    // The opacity of the colour is left to the painter: an SVG colour keyword carries none.
    QByteArray coloreado(const QColor &color) const
    {
        QByteArray svg = m_svg;
        // Works on a copy, leaving the stored SVG with its placeholder for the next colour.
        return svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    }

    QString m_simbolo;
    QByteArray m_svg;
    QColor m_fijo;
    QPointer<const QWidget> m_widget;
    bool m_sigueWidget = true;
};

QByteArray leerSvg(const QString &simbolo)
{
    // A symbol is a name, never a path: one with a separator would reach outside the folder.
    if (simbolo.isEmpty() || simbolo.contains(QLatin1Char('/')))
        return {};
    QFile archivo(rutaDe(simbolo));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return archivo.readAll();
}

QIcon crear(const QString &simbolo, const QColor &fijo, const QWidget *widget, bool sigueWidget)
{
    QByteArray svg = leerSvg(simbolo);
    // A refused name, an unreadable file and an empty one all arrive here as empty bytes and give
    // a null icon.
    if (svg.isEmpty())
        return {};
    // The icon takes ownership of the engine.
    return QIcon(new MotorSimbolo(simbolo, std::move(svg), fijo, widget, sigueWidget));
}

} // namespace

namespace Iconos {

QIcon icono(const QString &simbolo)
{
    return crear(simbolo, {}, nullptr, true);
}

QIcon icono(const QString &simbolo, const QWidget *widget)
{
    return crear(simbolo, {}, widget, true);
}

QIcon icono(const QString &simbolo, const QColor &color)
{
    // The false flag makes the engine use this colour and never look at a palette.
    return crear(simbolo, color, nullptr, false);
}

bool existe(const QString &simbolo)
{
    return !simbolo.isEmpty() && !simbolo.contains(QLatin1Char('/'))
        && QFile::exists(rutaDe(simbolo));
}

QStringList simbolos()
{
    QStringList lista;
    const QStringList archivos
        = QDir(carpetaIconos).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString &archivo : archivos)
        lista.append(archivo.chopped(4));
    // Sorted again because removing the suffix can change the order: "person.2.svg" comes before
    // "person.svg", yet "person" comes before "person.2".
    lista.sort();
    return lista;
}

} // namespace Iconos
