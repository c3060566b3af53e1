/*
 * Marks grouped scenes in two stages that share nothing but a list of spans. The first stage joins
 * the group records of the configuration with the scene headings through the script lines, counts
 * the members of each group, and cuts each scene's extent into one piece per page. The second
 * shifts those pieces by the text view's origin and paints the ones that meet a sheet, without
 * looking at scenes or groups again. No state is kept between calls, so a change of layout, lines
 * or configuration shows only once the spans are computed anew.
 */
#include "GruposEscenas.h"

#include "texto/EstiloGuion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QJsonArray>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace GruposEscenas {

namespace {

// Sheet metrics in points: the text area of a page and the pitch from one page to the next.
constexpr qreal altoTexto = 792 - 72 - 72;
// Comes to 828. Page bounds are derived from this number rather than passed in, so it has to agree
// with the pitch of the layout that supplies the heading positions.
constexpr qreal pasoPagina = 72 + altoTexto + 36 + 72;
// Spans start and end this far above their headings, and overhang the text area by this much.
constexpr qreal sobreEncabezado = 4;
constexpr qreal desborde = 6;
// Drops slivers. When the next heading opens page 1 at y = 828, the scene before it ends at 824,
// and its piece there would run from 822 to 824, just 2 points.
constexpr qreal altoMinimo = 6;
// The band runs from the left margin's edge to the right margin's.
constexpr qreal margenIzquierdo = 93.6;
constexpr qreal margenDerecho = 64.8;
constexpr qreal anchoBarra = 2.25;
constexpr int alfaBanda = 31;

// A missing key or a value of another type, such as the string "false", gives the default.
bool booleano(const QJsonObject &objeto, const QString &clave, bool porDefecto)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isBool() ? valor.toBool() : porDefecto;
}

// Scene units are points, so a font is sized in pixels of the scene.
QFont fuenteEtiqueta(QFont::Weight peso)
{
    QFont fuente = QApplication::font();
    fuente.setPixelSize(7);
    fuente.setWeight(peso);
    return fuente;
}

// Keeps 60 % of each channel, so 255 becomes 153, and forces full opacity. An empty or unreadable
// colour starts from the palette's placeholder colour instead, which is what labels get while
// tinting is off.
QColor colorEtiqueta(const QString &color)
{
    QColor base = QApplication::palette().color(QPalette::PlaceholderText);
    if (!color.isEmpty()) {
        if (const std::optional<QColor> leido = EstiloGuion::color(color))
            base = *leido;
    }
    const QColor srgb = base.toRgb();
    if (!srgb.isValid())
        return base;
    return QColor::fromRgbF(srgb.redF() * 0.6f, srgb.greenF() * 0.6f, srgb.blueF() * 0.6f, 1);
}

// One line of the label, right-aligned in `ancho` and cut at its tail when it does not fit.
void linea(QPainter &pintor, const QString &texto, const QFont &fuente, const QRectF &marco)
{
    const QFontMetricsF medidas(fuente);
    const QString visible = medidas.elidedText(texto, Qt::ElideRight, marco.width());
    pintor.setFont(fuente);
    pintor.drawText(marco, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, visible);
}

} // namespace

QList<Tramo> tramos(const QList<Paginacion::Escena> &escenas, qreal finDocumento, int hojas,
                    const QList<Renglon> &renglones, const QJsonObject &configuracion)
{
    // 1. Active records.
    QList<QJsonObject> activos;
    for (const QJsonValue &valor : configuracion.value(u"grupos_escenas").toArray()) {
        const QJsonObject registro = valor.toObject();
        if (valor.isObject() && registro.value(u"ignorado") != QJsonValue(true))
            activos.append(registro);
    }
    if (activos.isEmpty())
        return {};
    // 2. Options.
    const bool tinte = booleano(configuracion, QStringLiteral("grupos_escenas_resaltar"), true);
    const bool etiquetas = booleano(configuracion, QStringLiteral("grupos_escenas_etiqueta"), true);
    if (!tinte && !etiquetas)
        return {};
    // 3. Records by id and lines by id, the first of each counting.
    QHash<QString, QJsonObject> porId;
    for (const QJsonObject &registro : activos) {
        const QJsonValue id = registro.value(u"id");
        if (id.isString() && !porId.contains(id.toString()))
            porId.insert(id.toString(), registro);
    }
    // The pointers refer into `renglones`, which stays unchanged for the whole call.
    QHash<QString, const Renglon *> lineas;
    for (const Renglon &renglon : renglones) {
        if (!lineas.contains(renglon.id))
            lineas.insert(renglon.id, &renglon);
    }
    // The group a laid-out scene shows in, if any.
    const auto grupoDe = [&](const Paginacion::Escena &escena) -> std::optional<QString> {
        const Renglon *linea = lineas.value(escena.id);
        if (!linea || linea->resto.value(u"omitida") == QJsonValue(true))
            return std::nullopt;
        const QJsonValue grupo = linea->resto.value(u"grupoEscenas");
        if (!grupo.isString() || !porId.contains(grupo.toString()))
            return std::nullopt;
        return grupo.toString();
    };
    // 4. Members.
    QHash<QString, QStringList> miembros;
    // A full pass of its own, because the group's size must be known before its first span is
    // made. Document order here gives the positions shown in the labels.
    for (const Paginacion::Escena &escena : escenas) {
        if (const std::optional<QString> grupo = grupoDe(escena))
            miembros[*grupo].append(escena.id);
    }
    // 5. Spans.
    QList<Tramo> resultado;
    const int paginas = std::max(hojas, 1);
    for (qsizetype i = 0; i < escenas.size(); ++i) {
        const Paginacion::Escena &escena = escenas.at(i);
        const std::optional<QString> grupo = grupoDe(escena);
        if (!grupo)
            continue;
        const QStringList &deGrupo = miembros.value(*grupo);
        const QJsonObject &registro = porId[*grupo];
        // A group without a text colour gets no spans at all, not even labels.
        if (deGrupo.size() < 2 || !registro.value(u"color").isString())
            continue;
        const qreal inicio = escena.y - sobreEncabezado;
        // The next heading ends the scene whether or not it is grouped or omitted. For the last
        // scene, the maximum keeps the end from falling above its own start.
        const qreal fin
            = (i + 1 < escenas.size() ? escenas.at(i + 1).y : std::max(escena.y, finDocumento))
            - sobreEncabezado;
        bool primero = true;
        // With headings at 600 and 900 the scene spans 596 to 896: page 0 gives 596 to 654 and
        // page 1 gives 822 to 896. Pages the scene doesn't reach come out with a negative height
        // and fall to the same minimum test.
        for (int j = 0; j < paginas; ++j) {
            const qreal arriba = std::max(pasoPagina * j - desborde, inicio);
            const qreal abajo = std::min(pasoPagina * j + altoTexto + desborde, fin);
            if (abajo - arriba < altoMinimo)
                continue;
            Tramo tramo {arriba, abajo - arriba,
                         tinte ? registro.value(u"color").toString() : QString(), std::nullopt};
            if (primero && etiquetas) {
                const QJsonValue nombre = registro.value(u"nombre");
                const QString posicion = QCoreApplication::translate("GruposEscenas", "%1 de %2")
                                             .arg(deGrupo.indexOf(escena.id) + 1)
                                             .arg(deGrupo.size());
                tramo.etiqueta
                    = qMakePair(nombre.isString() ? nombre.toString() : QString(), posicion);
            }
            // Cleared only after a piece passes the height test, so when the first piece is too
            // thin the label moves to the next page's.
            primero = false;
            resultado.append(tramo);
        }
    }
    return resultado;
}

void dibujar(QPainter &pintor, const QList<Tramo> &tramos, qreal origenVista, const QRectF &hoja)
{
    for (const Tramo &tramo : tramos) {
        const qreal arriba = tramo.y + origenVista;
        if (!(arriba < hoja.bottom() && hoja.top() < arriba + tramo.alto))
            continue;
        // The clip, pen, brush and render hint set below must not reach the next span; a leftover
        // label clip would hide its band.
        pintor.save();
        // Without a readable colour the band and bar are skipped, but the label is still drawn.
        const std::optional<QColor> color
            = tramo.color.isEmpty() ? std::nullopt : EstiloGuion::color(tramo.color);
        if (color) {
            const QRectF banda(hoja.left() + margenIzquierdo, arriba,
                               hoja.width() - margenIzquierdo - margenDerecho, tramo.alto);
            QColor tenue = *color;
            tenue.setAlpha(alfaBanda);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(tenue);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.drawRoundedRect(banda, 1.5, 1.5);
            QColor opaco = *color;
            // The stored colour may carry its own alpha; the bar ignores it.
            opaco.setAlpha(255);
            pintor.fillRect(QRectF(banda.left(), arriba, anchoBarra, tramo.alto), opaco);
        }
        if (tramo.etiqueta) {
            pintor.setPen(colorEtiqueta(tramo.color));
            // Ends at 86.4, which leaves 7.2 points before the band at 93.6. The height is fixed,
            // so a label can reach below a short span.
            const QRectF marco(hoja.left() + 10.8, arriba + 18, 75.6, 26);
            const QFont nombre = fuenteEtiqueta(QFont::DemiBold);
            const QFont posicion = fuenteEtiqueta(QFont::Normal);
            const qreal altoNombre = QFontMetricsF(nombre).lineSpacing();
            pintor.setClipRect(marco);
            linea(pintor, tramo.etiqueta->first, nombre,
                  QRectF(marco.left(), marco.top(), marco.width(), altoNombre));
            linea(pintor, tramo.etiqueta->second, posicion,
                  QRectF(marco.left(), marco.top() + altoNombre, marco.width(),
                         marco.height() - altoNombre));
        }
        pintor.restore();
    }
}

} // namespace GruposEscenas
