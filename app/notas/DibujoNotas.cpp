#include "DibujoNotas.h"

#include "desglose/Notas.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace DibujoNotas {

namespace {

// The text width of a card, the header band above its content and the content's height limit.
constexpr qreal anchoTexto = ancho - 25.5;
constexpr qreal bandaSuperior = 35.25;
constexpr qreal topeContenido = 37.45;
constexpr qreal filaRespuestas = 13.5;
constexpr qreal margenInferior = 6.75;
constexpr qreal interlineado = 1.1;

const QColor blanco(255, 255, 255);
const QColor borde(229, 231, 235);
const QColor colorNombre(17, 24, 39);
const QColor colorEdad(156, 163, 175);
const QColor colorCita(100, 116, 139);
const QColor colorContenido(31, 41, 55);
const QColor azul(37, 99, 235);
const QColor rellenoPropuesta(240, 253, 244);
const QColor bordePropuesta(187, 247, 208);
const QColor verdeBotones(21, 128, 61);
// A proposal card is its description's height and these bands above and below it.
constexpr qreal bandasPropuesta = 46.5;

// One device pixel per point.
QPaintDevice *dispositivo()
{
    static QImage imagen = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return &imagen;
}

QFont fuente(qreal puntos, QFont::Weight peso = QFont::Normal, bool cursiva = false)
{
    QFont f;
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    f.setItalic(cursiva);
    return f;
}

QFontMetricsF medidas(const QFont &f)
{
    return QFontMetricsF(f, dispositivo());
}

// One line of text with its top-left corner at `en`, cut with an ellipsis beyond `anchoMaximo`.
void linea(QPainter &pintor, const QString &texto, const QFont &f, const QColor &color,
           const QPointF &en, qreal anchoMaximo = -1)
{
    const QString visible
        = anchoMaximo < 0 ? texto : medidas(f).elidedText(texto, Qt::ElideRight, anchoMaximo);
    QTextLayout disposicion(visible, f, dispositivo());
    disposicion.beginLayout();
    QTextLine l = disposicion.createLine();
    if (l.isValid())
        l.setPosition(QPointF(0, 0));
    disposicion.endLayout();
    pintor.setPen(color);
    disposicion.draw(&pintor, en);
}

// The content's lines broken at the text width; the height they take with `paso` as line height
// multiple.
struct Parrafo
{
    QList<QPair<qsizetype, qsizetype>> lineas; // start and length
    qreal altoLinea = 0;
};

Parrafo romper(const QString &texto, const QFont &f)
{
    Parrafo parrafo;
    // A text layout runs a plain line feed into the next word; the line separator, one code unit
    // like it, breaks the line there, so a note's paragraphs stay apart and the offsets still
    // point into `texto`.
    QString lineas = texto;
    lineas.replace(u'\n', QChar::LineSeparator);
    QTextLayout disposicion(lineas, f, dispositivo());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    disposicion.beginLayout();
    for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
        l.setLineWidth(anchoTexto);
        parrafo.lineas.append({l.textStart(), l.textLength()});
    }
    // The font's own height, unrounded: a laid-out line rounds its height to whole pixels.
    parrafo.altoLinea = medidas(f).height();
    disposicion.endLayout();
    return parrafo;
}

QString respuestasTexto(qsizetype n)
{
    if (n == 1)
        return QCoreApplication::translate("DibujoNotas", "1 respuesta");
    return QCoreApplication::translate("DibujoNotas", "%1 respuestas").arg(n);
}

} // namespace

qreal alto(const QJsonObject &nota)
{
    const Parrafo parrafo = romper(nota.value(u"contenido").toString(), fuente(9));
    const qreal h = parrafo.altoLinea * qreal(parrafo.lineas.size());
    qreal total = h > topeContenido ? bandaSuperior + topeContenido : h + bandaSuperior;
    if (!nota.value(u"respuestas").toArray().isEmpty())
        total += filaRespuestas;
    return total + margenInferior;
}

QRectF tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en,
               const VentanaEditor *control)
{
    const QString dueno = control ? control->nombreDueno : QString();
    const std::optional<qint64> idDueno = control ? control->idDueno : std::nullopt;
    const qreal x0 = en.x();
    const qreal y0 = en.y();
    const QRectF marco(x0, y0, ancho, alto(nota));

    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    // A soft shadow under the body: a few translucent layers one point down.
    pintor.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        QColor sombra(0, 0, 0);
        sombra.setAlphaF(0.08 / 3);
        const qreal g = 0.5 * i;
        pintor.setBrush(sombra);
        pintor.drawRoundedRect(marco.adjusted(-g, -g, g, g).translated(0, 1), 7.5 + g, 7.5 + g);
    }
    pintor.setBrush(blanco);
    pintor.drawRoundedRect(marco, 7.5, 7.5);
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(borde, 1));
    pintor.drawRoundedRect(marco.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);

    // The author's dot and initials.
    const QRectF punto(x0 + 7.5, y0 + 6.75, 15, 15);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Notas::color(nota, idDueno));
    pintor.drawEllipse(punto);
    const bool corvalis = Notas::deCorvalis(nota);
    const QString nombre = Notas::nombre(nota, dueno);
    const QString iniciales = corvalis ? QStringLiteral("CV") : Notas::iniciales(nombre);
    const QFont fuenteIniciales = fuente(6.75, QFont::DemiBold);
    const QFontMetricsF mi = medidas(fuenteIniciales);
    const QSizeF tamIniciales(mi.horizontalAdvance(iniciales), mi.height());
    linea(pintor, iniciales, fuenteIniciales,
          corvalis ? QColor::fromRgbF(0.1f, 0.1f, 0.1f) : blanco,
          punto.center() - QPointF(tamIniciales.width() / 2, tamIniciales.height() / 2));

    // Name and age share the header; the name gives way so the age always fits.
    const QFont fuenteEdad = fuente(7.5);
    const QString edad = Notas::haceCuanto(Notas::fecha(nota), QDateTime::currentDateTimeUtc());
    const qreal a = medidas(fuenteEdad).horizontalAdvance(edad);
    const qreal limite = x0 + ancho - 18;
    const qreal disponible = std::max<qreal>(0, limite - (x0 + 27) - a - 4.5);
    const QFont fuenteNombre = fuente(8.25, QFont::DemiBold);
    const qreal natural = medidas(fuenteNombre).horizontalAdvance(nombre);
    if (disponible > 0)
        linea(pintor, nombre, fuenteNombre, colorNombre, QPointF(x0 + 27, punto.center().y() - 4.5),
              disponible);
    linea(pintor, edad, fuenteEdad, colorEdad,
          QPointF(x0 + 27 + std::min(natural, disponible) + 4.5,
                  punto.center().y() - medidas(fuenteEdad).height() / 2));

    // The quoted excerpt.
    linea(pintor, u'"' + nota.value(u"texto").toString() + u'"', fuente(7.5, QFont::Normal, true),
          colorCita, QPointF(x0 + 7.5, y0 + 25.5), anchoTexto);

    // The content at 1.1 line height, cut at the height limit with the last line ending in an
    // ellipsis when there is more.
    const QString contenido = nota.value(u"contenido").toString();
    const QFont fuenteContenido = fuente(9);
    const Parrafo parrafo = romper(contenido, fuenteContenido);
    const qreal paso = parrafo.altoLinea * interlineado;
    const qreal altoDibujo = std::min(paso * qreal(parrafo.lineas.size()), topeContenido);
    const qsizetype caben = std::max<qsizetype>(1, qsizetype(altoDibujo / paso + 1e-6));
    const qreal yContenido = y0 + bandaSuperior;
    for (qsizetype i = 0; i < std::min(caben, parrafo.lineas.size()); ++i) {
        const auto [inicio, largo] = parrafo.lineas.at(i);
        const bool ultima = i == caben - 1 && caben < parrafo.lineas.size();
        QString texto = contenido.mid(inicio, largo).trimmed();
        if (ultima) {
            // The rest of this paragraph, cut at the width; an ellipsis even when it fits, as
            // more follows below.
            const qsizetype fin = contenido.indexOf(u'\n', inicio);
            texto = contenido.mid(inicio, fin < 0 ? -1 : fin - inicio).simplified();
            if (medidas(fuenteContenido).horizontalAdvance(texto) <= anchoTexto)
                texto += u'…';
        }
        linea(pintor, texto, fuenteContenido, colorContenido,
              QPointF(x0 + 7.5, yContenido + paso * qreal(i)), ultima ? anchoTexto : -1);
    }

    const qsizetype n = Notas::respuestas(nota).size();
    if (n > 0)
        linea(pintor, respuestasTexto(n), fuente(7.5, QFont::DemiBold), azul,
              QPointF(x0 + 7.5, yContenido + altoDibujo + 3.75));
    pintor.restore();
    return marco;
}

qreal altoPropuesta(const ItemPropuesta &item)
{
    const Parrafo parrafo = romper(item.descripcion(), fuente(9));
    const qreal h = parrafo.altoLinea * qreal(parrafo.lineas.size());
    return std::min(h, topeContenido) + bandasPropuesta;
}

QRectF tarjetaPropuesta(QPainter &pintor, const ItemPropuesta &item, const QPointF &en,
                        const VentanaEditor *control)
{
    const std::optional<qint64> idDueno = control ? control->idDueno : std::nullopt;
    const qreal x0 = en.x();
    const qreal y0 = en.y();
    const qreal alto = altoPropuesta(item);
    const qreal h = alto - bandasPropuesta;
    const QRectF marco(x0, y0, ancho, alto);

    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(rellenoPropuesta);
    pintor.drawRoundedRect(marco, 7.5, 7.5);
    pintor.setBrush(Qt::NoBrush);
    pintor.setPen(QPen(bordePropuesta, 1));
    pintor.drawRoundedRect(marco.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);

    // The author's dot and initials; "?" for a proposal without a name.
    const QJsonValue nombre = item.propuesta.value(u"autorNombre");
    const QString autor = nombre.isString() ? nombre.toString() : QStringLiteral("?");
    const QRectF punto(x0 + 7.5, y0 + 6.75, 15, 15);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Notas::color(item.propuesta, idDueno));
    pintor.drawEllipse(punto);
    const QString iniciales = Notas::iniciales(autor);
    const QFont fuenteIniciales = fuente(6.75, QFont::DemiBold);
    const QFontMetricsF mi = medidas(fuenteIniciales);
    linea(pintor, iniciales, fuenteIniciales, blanco,
          punto.center() - QPointF(mi.horizontalAdvance(iniciales) / 2, mi.height() / 2));

    // "<name> sugiere", two blanks and the age, cut at the card's edge.
    const QString edad
        = Notas::haceCuanto(Notas::fecha(item.propuesta), QDateTime::currentDateTimeUtc());
    const QString cabecera
        = QCoreApplication::translate("DibujoNotas", "%1 sugiere").arg(autor) + u"  " + edad;
    linea(pintor, cabecera, fuente(8.25, QFont::DemiBold), colorNombre,
          QPointF(punto.right() + 4.5, punto.center().y() - 4.5), ancho - 37.5);

    // The description, cut at its height.
    const QString descripcion = item.descripcion();
    const QFont fuenteDescripcion = fuente(9);
    const Parrafo parrafo = romper(descripcion, fuenteDescripcion);
    pintor.save();
    pintor.setClipRect(QRectF(x0 + 7.5, y0 + 25.5, anchoTexto, h));
    for (qsizetype i = 0; i < parrafo.lineas.size(); ++i) {
        const auto [inicio, largo] = parrafo.lineas.at(i);
        linea(pintor, descripcion.mid(inicio, largo).trimmed(), fuenteDescripcion, Qt::black,
              QPointF(x0 + 7.5, y0 + 25.5 + parrafo.altoLinea * qreal(i)));
    }
    pintor.restore();

    // The button line says what the card's menu offers; a proposal nothing can resolve has none.
    if (item.resoluble()) {
        const QString botones = QStringLiteral("✓ ")
            + QCoreApplication::translate("DibujoNotas", "Aceptar") + QStringLiteral("   ✕ ")
            + QCoreApplication::translate("DibujoNotas", "Rechazar");
        linea(pintor, botones, fuente(7.5, QFont::DemiBold), verdeBotones,
              QPointF(x0 + 7.5, y0 + 25.5 + h + 4.5));
    }
    pintor.restore();
    return marco;
}

void icono(QPainter &pintor, const QRectF &marco)
{
    // A rounded bubble over the upper part, its tail at the lower left, with three text bars.
    const qreal w = marco.width();
    const qreal h = marco.height();
    const QRectF globo(marco.left(), marco.top(), w, h * 0.78);
    QPainterPath forma;
    forma.addRoundedRect(globo, w * 0.22, h * 0.22);
    QPainterPath cola;
    cola.moveTo(marco.left() + w * 0.2, globo.bottom() - 0.5);
    cola.lineTo(marco.left() + w * 0.15, marco.bottom());
    cola.lineTo(marco.left() + w * 0.45, globo.bottom() - 0.5);
    cola.closeSubpath();
    forma = forma.united(cola);
    for (int i = 0; i < 3; ++i) {
        QPainterPath barra;
        barra.addRect(QRectF(globo.left() + w * 0.22, globo.top() + h * (0.18 + 0.17 * i),
                             w * (i == 2 ? 0.36 : 0.56), h * 0.08));
        forma = forma.subtracted(barra);
    }
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.fillPath(forma, azul);
    pintor.restore();
}

Tarjetas::Tarjetas(const VentanaEditor *control)
    : m_control(control)
{ }

QRectF Tarjetas::tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en)
{
    return DibujoNotas::tarjeta(pintor, nota, en, m_control.data());
}

QRectF Tarjetas::tarjetaPropuesta(QPainter &pintor, const ItemPropuesta &propuesta,
                                  const QPointF &en)
{
    return DibujoNotas::tarjetaPropuesta(pintor, propuesta, en, m_control.data());
}

void Tarjetas::icono(QPainter &pintor, const QRectF &marco)
{
    DibujoNotas::icono(pintor, marco);
}

} // namespace DibujoNotas
