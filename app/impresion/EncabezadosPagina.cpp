/*
 * Turns the settings for page headings and footers into short texts placed on a sheet, and paints
 * them together with a slanted watermark. casillas is the first step: for each zone it gets the
 * templates from zona, resolves them through texto and keeps those that are not empty. dibujar
 * then places that list on a sheet, and dibujarMarcaAgua works on its own, without it. No page
 * state is kept between calls; only constant tables, compiled expressions and the result of one
 * font lookup persist.
 */
#include "EncabezadosPagina.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "texto/EstiloGuion.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJsonValue>
#include <QPainter>
#include <QRegularExpression>

namespace EncabezadosPagina {

namespace {

// Both the settings key of the heading zone and the mark dibujar looks for: a box with any other
// zone is drawn as a footer.
const QString claveEncabezado = QStringLiteral("encabezado");

// Distances from the sheet's edges, in points.
constexpr qreal arribaEncabezado = 36;
// Measured from the bottom edge up to the top of the footer's text, not to its baseline.
constexpr qreal abajoPie = 48;
constexpr qreal izquierdaColumna = 108;
// The column only serves to centre the middle box. On a sheet 612 points wide it ends at 108 + 432
// = 540, the same 72 from the edge that the right box keeps.
constexpr qreal anchoColumna = 432;
constexpr qreal derechaCasilla = 72;
constexpr qreal bajadaMarca = 216;
constexpr qreal giroMarca = -35;
constexpr qreal opacidadMarca = 0.09;
constexpr int puntosMarca = 130;

const QColor colorDia(0x3f, 0x3f, 0x46);
const QColor colorNoche(0xa1, 0xa1, 0xaa);

// Accented capitals match too: the case-insensitive match of PCRE2 with Unicode folds them.
const QRegularExpression &revision()
{
    static const QRegularExpression expresion(QStringLiteral("\\{revisi[oó]n\\}"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
    return expresion;
}

// Takes the full stop along with the field. Removing only {página} from "{página}." would leave a
// lone dot on sheets without a number.
const QRegularExpression &paginaConPunto()
{
    static const QRegularExpression expresion(QStringLiteral("\\{p[aá]gina\\}\\.?"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
    return expresion;
}

// The capture is the word without its braces. Other words in braces do not match, so they stay in
// the text as typed. A new field has to be added here, in campos and in the chain of texto.
const QRegularExpression &campo()
{
    static const QRegularExpression expresion(
        QStringLiteral("\\{(p[aá]gina|t[ií]tulo|autor|versi[oó]n|fecha|revisi[oó]n)\\}"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expresion;
}

// The field word lower-cased and without its accent.
QString sinAcentos(const QString &palabra)
{
    QString resultado;
    // Form D splits "á" into "a" and a combining accent, and the accent is then skipped. "PÁGINA"
    // and "pagina" both end up as "pagina".
    for (const QChar c : palabra.toLower().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            resultado.append(c);
    return resultado;
}

QString comoTexto(const QJsonValue &valor)
{
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double numero = valor.toDouble();
        // Whole numbers are written without decimals: 3.0 gives "3", while 2.5 takes the line
        // below and gives "2.5".
        if (numero == double(qint64(numero)))
            return QString::number(qint64(numero));
        return QString::number(numero, 'g', QLocale::FloatingPointShortest);
    }
    // Covers null, arrays, objects and the undefined value that a missing side gives.
    default:
        return {};
    }
}

QColor colorDeTexto(bool noche)
{
    return noche ? colorNoche : colorDia;
}

// A font in canvas points: the canvas draws one point per unit.
QFont enPuntos(QFont fuente)
{
    // A font already sized in pixels reports a point size of -1 and is left alone.
    if (fuente.pointSizeF() > 0)
        fuente.setPixelSize(qRound(fuente.pointSizeF()));
    return fuente;
}

// fontconfig serves "Courier New" from a metric twin; that counts as having it.
bool hayCourierNew()
{
    // Worked out on the first call and kept for the rest of the run, so fonts installed later are
    // not noticed.
    static const bool hay = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Courier New")))
            return true;
        // QFontInfo tells which font is really used, whereas QFont would only repeat the requested
        // name.
        const QString servida = QFontInfo(QFont(QStringLiteral("Courier New"))).family();
        for (const char *gemela : {"Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono L"})
            if (servida.compare(QLatin1String(gemela), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }();
    return hay;
}

QFont fuenteMarca()
{
    QFont fuente = hayCourierNew() ? QFont(QStringLiteral("Courier New")) : EstiloGuion::fuente();
    fuente.setPixelSize(puntosMarca);
    fuente.setBold(true);
    return fuente;
}

} // namespace

const QStringList &lados()
{
    static const QStringList lista {QStringLiteral("izquierda"), QStringLiteral("centro"),
                                    QStringLiteral("derecha")};
    return lista;
}

const QStringList &zonas()
{
    static const QStringList lista {claveEncabezado, QStringLiteral("pie")};
    return lista;
}

const QMap<QString, QMap<QString, QString>> &defecto()
{
    static const QMap<QString, QMap<QString, QString>> tabla {
        {claveEncabezado,
         {{QStringLiteral("izquierda"), QString()},
          {QStringLiteral("centro"), QString()},
          {QStringLiteral("derecha"), QStringLiteral("{revisión}   {página}.")}}},
        {QStringLiteral("pie"),
         {{QStringLiteral("izquierda"), QString()},
          {QStringLiteral("centro"), QString()},
          {QStringLiteral("derecha"), QString()}}},
    };
    return tabla;
}

// Each pair holds the field as it is written in a template and its label for the user. The labels
// are translated once, at the first call, and do not follow a later change of language.
const QList<std::pair<QString, QString>> &campos()
{
    static const QList<std::pair<QString, QString>> lista {
        {QStringLiteral("{página}"), QCoreApplication::translate("EncabezadosPagina", "Página")},
        {QStringLiteral("{título}"), QCoreApplication::translate("EncabezadosPagina", "Título")},
        {QStringLiteral("{autor}"), QCoreApplication::translate("EncabezadosPagina", "Autor")},
        {QStringLiteral("{versión}"), QCoreApplication::translate("EncabezadosPagina", "Versión")},
        {QStringLiteral("{fecha}"), QCoreApplication::translate("EncabezadosPagina", "Fecha")},
        {QStringLiteral("{revisión}"),
         QCoreApplication::translate("EncabezadosPagina", "Revisión")},
    };
    return lista;
}

// A stored object replaces the zone's defaults as a whole. If it holds only "izquierda", the right
// side comes out empty and does not fall back to the default revision and page number.
QMap<QString, QString> zona(const QJsonObject &configuracion, const QString &clave)
{
    QJsonObject plantillas;
    const QJsonValue guardada = configuracion.value(clave);
    if (guardada.isObject()) {
        plantillas = guardada.toObject();
    } else {
        const QMap<QString, QString> porDefecto = defecto().value(clave);
        for (auto it = porDefecto.constBegin(); it != porDefecto.constEnd(); ++it)
            plantillas.insert(it.key(), it.value());
    }
    QMap<QString, QString> resultado;
    // Going through lados gives each result the same three keys and ignores others in the
    // settings. The length limit is applied to the template, before its fields are filled in, so
    // the final text can be longer.
    for (const QString &lado : lados())
        resultado.insert(lado, Grafemas::primeros(comoTexto(plantillas.value(lado)), largoCasilla));
    return resultado;
}

QString texto(const QString &plantilla, const Datos &datos, bool soloRevision)
{
    // In this mode the rest of the template is dropped: "{revisión}   {página}." with the revision
    // "Azul" gives just "Azul". Without the field or without a revision the result is empty, and
    // casillas leaves the box out.
    if (soloRevision) {
        if (plantilla.contains(revision()) && datos.revision)
            return *datos.revision;
        return {};
    }
    QString fuente = plantilla;
    if (!datos.pagina)
        fuente.remove(paginaConPunto());

    // The result is built in one pass, copying the text between matches and then each value.
    // Inserted values are not searched again, so a title that contains "{autor}" appears
    // literally.
    QString resultado;
    qsizetype desde = 0;
    QRegularExpressionMatchIterator it = campo().globalMatch(fuente);
    while (it.hasNext()) {
        const QRegularExpressionMatch coincidencia = it.next();
        resultado.append(QStringView(fuente).mid(desde, coincidencia.capturedStart() - desde));
        const QString palabra = sinAcentos(coincidencia.captured(1));
        if (palabra == u"pagina")
            resultado.append(datos.pagina.value_or(QString()));
        else if (palabra == u"titulo")
            resultado.append(datos.titulo);
        else if (palabra == u"autor")
            resultado.append(datos.autor);
        else if (palabra == u"version")
            resultado.append(datos.version);
        else if (palabra == u"fecha")
            resultado.append(datos.fecha);
        else
            resultado.append(datos.revision.value_or(QString()));
        desde = coincidencia.capturedEnd();
    }
    resultado.append(QStringView(fuente).mid(desde));
    return Blancos::sinEspaciosNiTabuladores(resultado);
}

// The data is taken by value because the page is set here for each sheet; a page given by the
// caller is overwritten.
QList<Casilla> casillas(int pagina, const QJsonObject &configuracion, Datos datos)
{
    // The page number, unless page numbers are switched off.
    const QJsonValue numeros = configuracion.value(u"mostrar_numero_pagina");
    // Only a stored false switches the number off; a missing value or one of another type keeps
    // it. The index counts from 0, so sheet 0 shows "1".
    if (numeros.isBool() && !numeros.toBool())
        datos.pagina = std::nullopt;
    else
        datos.pagina = QString::number(pagina + 1);

    // The first sheet shows only a revision heading, unless told otherwise.
    bool soloRevision = false;
    if (pagina == 0) {
        const QJsonValue sinPrimera = configuracion.value(u"encabezado_sin_primera_pagina");
        // A missing or non-boolean setting counts as true. With the default templates and no
        // revision, the first sheet therefore gets no boxes.
        soloRevision = sinPrimera.isBool() ? sinPrimera.toBool() : true;
    }

    QList<Casilla> resultado;
    for (const QString &clave : zonas()) {
        const QMap<QString, QString> plantillas = zona(configuracion, clave);
        for (const QString &lado : lados()) {
            const QString resuelto = texto(plantillas.value(lado), datos, soloRevision);
            if (!resuelto.isEmpty())
                resultado.append({clave, lado, resuelto});
        }
    }
    return resultado;
}

void dibujar(QPainter &pintor, const QList<Casilla> &lista, const QRectF &hoja, bool noche)
{
    if (lista.isEmpty())
        return;
    pintor.save();
    pintor.setPen(colorDeTexto(noche));
    pintor.setFont(enPuntos(EstiloGuion::fuente()));
    const QFontMetricsF medidas(pintor.font());
    for (const Casilla &casilla : lista) {
        const qreal ancho = medidas.horizontalAdvance(casilla.texto);
        const qreal arriba = casilla.zona == claveEncabezado ? hoja.top() + arribaEncabezado
                                                             : hoja.bottom() - abajoPie;
        // On a sheet that starts at 0 and is 612 wide, a text 100 wide begins at 108 on the left,
        // at 108 + (432 - 100) / 2 = 274 in the centre and at 612 - 72 - 100 = 440 on the right.
        qreal x;
        if (casilla.lado == u"izquierda")
            x = hoja.left() + izquierdaColumna;
        else if (casilla.lado == u"centro")
            x = hoja.left() + izquierdaColumna + (anchoColumna - ancho) / 2;
        else
            x = hoja.right() - derechaCasilla - ancho;
        // Qt writes at the baseline: the text's top lies one ascent above it.
        pintor.drawText(QPointF(x, arriba + medidas.ascent()), casilla.texto);
    }
    pintor.restore();
}

void dibujarMarcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja, bool noche)
{
    if (texto.isEmpty() || !pintor.isActive())
        return;
    const QFont fuente = fuenteMarca();
    const QFontMetricsF medidas(fuente);
    const qreal ancho = medidas.horizontalAdvance(texto);
    const qreal alto = medidas.height();
    QColor color = noche ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(opacidadMarca);

    pintor.save();
    // Set before the rotation, while the coordinates are still those of the sheet. It cuts off a
    // long text at the edges and intersects with a clip the painter already has.
    pintor.setClipRect(hoja, Qt::IntersectClip);
    // Moves the origin to the middle of the text, so the rotation turns it about its own centre.
    // The negative angle makes the line rise to the right.
    pintor.translate(hoja.center().x(), hoja.top() + bajadaMarca + alto / 2);
    pintor.rotate(giroMarca);
    pintor.setFont(fuente);
    pintor.setPen(color);
    // Relative to that centre, half the width to the left and half the height up is the text's top
    // left corner; the ascent then leads down to the baseline.
    pintor.drawText(QPointF(-ancho / 2, -alto / 2 + medidas.ascent()), texto);
    pintor.restore();
}

} // namespace EncabezadosPagina
