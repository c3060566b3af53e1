/*
 * Lays out and paints one card without being a widget: geometria turns a width into rectangles,
 * and pintar draws into them from the origin it is given. Changes come in through setEncima and
 * setEditando or from the thumbnail, and go out as cambiada, which asks for a repaint. While the
 * pointer enters or leaves, the animation drives m_elevacion, from which pintar derives lift, tilt
 * and shadow. The copy states are read again at each paint, not kept in the card.
 */
#include "TarjetaGuion.h"

#include "almacen/TituloGuion.h"
#include "inicio/Fechas.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal bajoPortada = 11;
constexpr qreal bajoTitulo = 2;
// The lift and tilt of a card under the pointer.
constexpr qreal subida = 5;
// In degrees; QPainter turns clockwise for positive angles, so this tilts the card slightly to the
// left.
constexpr qreal giro = -0.4;

QFont fuenteTarjeta(qreal pixeles, QFont::Weight peso)
{
    QFont base = QGuiApplication::font();
    // Pixel sizes are whole numbers in QFont, so the 13.5 of the title becomes 14.
    base.setPixelSize(qRound(pixeles));
    base.setWeight(peso);
    return base;
}

} // namespace

QFont TarjetaGuion::fuenteTitulo()
{
    return fuenteTarjeta(13.5, QFont::DemiBold);
}

QFont TarjetaGuion::fuenteMeta()
{
    return fuenteTarjeta(12, QFont::Normal);
}

// Stacks the parts from the top down, each placed from the bottom of the one before. A width of
// 200 gives a 200 by 300 thumbnail, a title starting at y 311 and a star at x 165, y 9. Heights of
// the text lines come from the same fonts pintar uses, so both must change together. The
// rectangles describe the card at rest, without the hover lift.
TarjetaGuion::Geometria TarjetaGuion::geometria(qreal ancho)
{
    Geometria g;
    g.portada = QRectF(0, 0, ancho, ancho * 3 / 2);
    const qreal altoTitulo = QFontMetricsF(fuenteTitulo()).height() + 4;
    g.titulo = QRectF(0, g.portada.bottom() + bajoPortada, ancho, altoTitulo);
    g.meta = QRectF(0, g.titulo.bottom() + bajoTitulo, ancho, QFontMetricsF(fuenteMeta()).height());
    g.estrella
        = QRectF(ancho - margenEsquina - ladoEstrella, margenEsquina, ladoEstrella, ladoEstrella);
    const qreal lado = EstadoCopia::ladoCuadricula;
    g.insignia = QRectF(ancho - margenEsquina - lado, g.portada.bottom() - margenEsquina - lado,
                        lado, lado);
    g.alto = g.meta.bottom();
    return g;
}

QString TarjetaGuion::rol(const QString &rol)
{
    if (rol == u"editor")
        return tr("Editor");
    if (rol == u"comentador")
        return tr("Comentador");
    if (rol == u"lector")
        return tr("Lector");
    return {};
}

QString TarjetaGuion::meta(const GuionResumen &guion,
                           const QMap<QString, Sincronizacion::EstadoCopia> &copias)
{
    QStringList piezas;
    if (const QString texto = rol(guion.rol); !texto.isEmpty())
        piezas.append(texto);
    const auto copia = copias.constFind(guion.id);
    // Unsent changes take the place of the date. An editor with one pending change gets "Editor ·
    // 1 cambio sin enviar".
    if (copia != copias.cend() && copia->caso == Sincronizacion::EstadoCopia::Caso::porSubir) {
        piezas.append(copia->pendientes == 1 ? tr("1 cambio sin enviar")
                                             : tr("%1 cambios sin enviar").arg(copia->pendientes));
    } else if (const std::optional<QString> fecha = Fechas::relativa(guion.actualizado)) {
        // The word "Editado" is added when the date stands alone; after a role the date follows
        // bare.
        piezas.append(piezas.isEmpty() ? tr("Editado %1").arg(*fecha) : *fecha);
    }
    return piezas.join(QStringLiteral(" · "));
}

TarjetaGuion::TarjetaGuion(const GuionResumen &guion, const std::optional<Proyecto> &proyecto,
                           bool conUbicacion, QObject *parent)
    : QObject(parent)
    , m_guion(guion)
    , m_conUbicacion(conUbicacion)
    , m_portada(guion, proyecto)
{
    // A short spring: quick, with a soft stop.
    m_animacion.setDuration(300);
    // OutBack runs a little past its end value before settling, so m_elevacion briefly exceeds 1
    // on the way up and drops below 0 on the way down.
    m_animacion.setEasingCurve(QEasingCurve::OutBack);
    connect(&m_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &valor) {
        m_elevacion = valor.toReal();
        Q_EMIT cambiada();
    });
    // Connected before the load starts, so a change signalled during cargar is passed on too.
    connect(&m_portada, &PortadaGuion::cambiada, this, &TarjetaGuion::cambiada);
    m_portada.cargar();
}

void TarjetaGuion::setEncima(bool encima)
{
    if (encima == m_encima)
        return;
    m_encima = encima;
    m_animacion.stop();
    // Starting from the current elevation keeps the card from jumping when the pointer leaves
    // halfway through the lift.
    m_animacion.setStartValue(m_elevacion);
    m_animacion.setEndValue(encima ? 1.0 : 0.0);
    m_animacion.start();
    // The star and the title colour follow m_encima, not the animation, so they need a repaint at
    // once.
    Q_EMIT cambiada();
}

void TarjetaGuion::setEditando(bool editando)
{
    if (editando == m_editando)
        return;
    m_editando = editando;
    Q_EMIT cambiada();
}

void TarjetaGuion::pintar(QPainter &pintor, const QPointF &origen, qreal ancho,
                          const QPalette &paleta, bool seleccionada, bool fijada) const
{
    const Geometria g = geometria(ancho);
    // Keeps the overshoot upwards, but cuts the one below 0, which would sink the card and shrink
    // its shadow.
    const qreal e = qBound<qreal>(0, m_elevacion, 1.2);
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.translate(origen);

    // The thumbnail, lifted and turned a little under the pointer, over its shadow.
    pintor.save();
    // Moving to the centre, turning and moving back makes the thumbnail rotate about its own
    // centre instead of the card's corner.
    pintor.translate(g.portada.center() + QPointF(0, -subida * e));
    pintor.rotate(giro * e);
    pintor.translate(-g.portada.center());
    // Three stacked rectangles, largest first, imitate a blur: each has a third of the opacity,
    // and they overlap most near the thumbnail. At rest the radius is 8 and they reach out 4, 2.7
    // and 1.3 pixels; at full lift it is 18 and they reach 9, 6 and 3.
    const qreal radioSombra = 8 + 10 * e;
    const QColor sombra(0, 0, 0, int(255 * (0.08 + 0.14 * qMin<qreal>(e, 1))));
    for (int paso = 3; paso >= 1; --paso) {
        QColor capa = sombra;
        capa.setAlphaF(sombra.alphaF() / 3);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(capa);
        const qreal extra = radioSombra * paso / 6;
        pintor.drawRoundedRect(
            g.portada.translated(0, 4 + 8 * e).adjusted(-extra, -extra, extra, extra), 10 + extra,
            10 + extra);
    }
    m_portada.pintar(pintor, g.portada, m_encima, false, true);
    if (seleccionada) {
        pintor.setPen(QPen(Marca::ambar(), 3));
        pintor.setBrush(Qt::NoBrush);
        // The inset is half the pen width, so the whole 3-pixel stroke stays inside the thumbnail.
        pintor.drawRoundedRect(g.portada.adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    }
    if (conEstrella(fijada)) {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0, 0, 0, 128));
        pintor.drawEllipse(g.estrella);
        const QRectF glifo(g.estrella.center() - QPointF(6.5, 6.5), QSizeF(13, 13));
        Iconos::icono(fijada ? QStringLiteral("star.fill") : QStringLiteral("star"),
                      fijada ? Marca::ambar() : QColor(Qt::white))
            .paint(&pintor, glifo.toRect());
    }
    // Drawn before the restore, so the badge, like the star, moves and tilts with the thumbnail.
    if (const std::optional<EstadoCopia::Insignia> insignia
        = EstadoCopia::insignia(m_guion, Sincronizacion::shared().copias(), m_conUbicacion))
        EstadoCopia::pintar(pintor, g.insignia.toRect(), *insignia, false, paleta);
    pintor.restore();

    // The rename field stands over the title while it is open.
    if (!m_editando) {
        pintor.setFont(fuenteTitulo());
        pintor.setPen(m_encima ? Marca::ambarTexto() : paleta.color(QPalette::Text));
        pintor.drawText(g.titulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetricsF(fuenteTitulo())
                            .elidedText(TituloGuion::texto(m_guion.titulo), Qt::ElideRight, ancho));
    }
    pintor.setFont(fuenteMeta());
    pintor.setPen(paleta.color(QPalette::PlaceholderText));
    pintor.drawText(
        g.meta, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(fuenteMeta())
            .elidedText(meta(m_guion, Sincronizacion::shared().copias()), Qt::ElideRight, ancho));
    pintor.restore();
}
