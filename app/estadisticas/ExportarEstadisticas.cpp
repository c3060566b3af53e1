/*
 * Produces the statistics report as a PDF. graficos turns the dictionary into donut charts, drawn
 * off screen and encoded as PNG data URLs in a JSON object keyed by chart. pdf takes the table
 * rows and an object of images, has the collaboration core compose the report, sends that to the
 * service and returns the bytes of the reply. The checks in pdf throw an Error, whereas a chart
 * that fails is just absent from the result.
 */
#include "estadisticas/ExportarEstadisticas.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "estadisticas/Estadisticas.h"
#include "estadisticas/Paleta.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ExportarEstadisticas {

namespace {

// Free functions inherit no tr from a class, so the translation context is named by hand.
QString tr(const char *texto)
{
    return QCoreApplication::translate("ExportarEstadisticas", texto);
}

constexpr int anchoGrafico = 480; // pt
constexpr int altoGrafico = 240;
constexpr int relleno = 12;
constexpr int escala = 2;

} // namespace

// A count that is not a number becomes 0 and zero parts are kept, so no key is lost. EXT 3, INT 7
// and OTRO "x" give INT 7, EXT 3, OTRO 0; ties stay in the object's key order.
QList<Parte> partes(const QJsonValue &valor)
{
    if (!valor.isObject())
        return {};
    QList<Parte> lista;
    const QJsonObject registro = valor.toObject();
    for (auto it = registro.begin(); it != registro.end(); ++it)
        lista.append({it.key(), it.value().isDouble() ? it.value().toDouble() : 0});
    std::stable_sort(lista.begin(), lista.end(),
                     [](const Parte &a, const Parte &b) { return a.valor > b.valor; });
    return lista;
}

// Takes characters in the dictionary's order, without sorting. The first eight with words get a
// part each and the rest are added up: if a ninth has 30 words and a tenth 12, "Otros" is 42.
// Characters without words use up none of the eight places.
QList<Parte> partesPersonajes(const QJsonObject &datos)
{
    QList<Parte> lista;
    double otros = 0;
    qsizetype conPalabras = 0;
    for (const QJsonValue &item : datos.value(QLatin1String("personajes")).toArray()) {
        const QJsonObject p = item.toObject();
        const QJsonValue palabras = p.value(QLatin1String("palabras"));
        if (!palabras.isDouble() || palabras.toDouble() <= 0)
            continue;
        if (++conPalabras <= 8) {
            lista.append({Estadisticas::nombreMostrado(p.value(QLatin1String("nombre")).toString()),
                          palabras.toDouble()});
        } else {
            otros += palabras.toDouble();
        }
    }
    if (conPalabras > 8 && otros > 0)
        lista.append({tr("Otros"), otros});
    return lista;
}

// Gives an empty string when the image cannot be encoded; an empty list of parts still gives a
// white image. The chart is a graphics widget, so a QApplication must exist.
QString grafico(const QList<Parte> &partes)
{
    auto *serie = new QPieSeries;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        QPieSlice *sector = serie->append(partes.at(i).id, partes.at(i).valor);
        sector->setColor(Paleta::deSerie(i));
        sector->setBorderColor(Qt::white);
    }
    serie->setHoleSize(0.55);
    auto *grafico = new QChart;
    grafico->addSeries(serie);
    QFont letra = Paleta::letra(Paleta::Letra::llamada);
    letra.setPixelSize(16);
    grafico->legend()->setAlignment(Qt::AlignRight);
    grafico->legend()->setFont(letra);
    grafico->legend()->setLabelColor(Qt::black);
    grafico->legend()->setVisible(true);
    grafico->setBackgroundBrush(Qt::white);
    grafico->setBackgroundRoundness(0);
    grafico->setMargins({});
    // Leaves 12 on each side, so the chart covers 456 by 216 of the 480 by 240 scene.
    grafico->setGeometry(
        QRectF(relleno, relleno, anchoGrafico - 2 * relleno, altoGrafico - 2 * relleno));
    QGraphicsScene escena;
    escena.addItem(grafico); // the scene owns the chart from here
    escena.setSceneRect(0, 0, anchoGrafico, altoGrafico);
    escena.setBackgroundBrush(Qt::white);

    QImage imagen(anchoGrafico * escala, altoGrafico * escala, QImage::Format_ARGB32_Premultiplied);
    // The image has 960 by 480 pixels; with a ratio of 2 the painter still works in the scene's
    // 480 by 240 coordinates.
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is encoded.
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        escena.render(&pintor, QRectF(0, 0, anchoGrafico, altoGrafico),
                      QRectF(0, 0, anchoGrafico, altoGrafico));
    }
    QByteArray png;
    QBuffer salida(&png);
    if (!salida.open(QIODevice::WriteOnly) || !imagen.save(&salida, "PNG") || png.isEmpty())
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QJsonObject graficos(const QJsonObject &datos)
{
    const QJsonObject escenas = datos.value(QLatin1String("escenas")).toObject();
    const double accion = datos.value(QLatin1String("palabrasAccion")).toDouble();
    const double dialogo = datos.value(QLatin1String("palabrasDialogo")).toDouble();
    // Position in a list sets the colour: Acción takes series colour 0 and Diálogo 1 whatever
    // their values, as these two are not sorted.
    const QList<QPair<QString, QList<Parte>>> todos {
        {QStringLiteral("accionDialogo"), {{tr("Acción"), accion}, {tr("Diálogo"), dialogo}}},
        {QStringLiteral("intExt"), partes(escenas.value(QLatin1String("porIntExt")))},
        {QStringLiteral("momento"), partes(escenas.value(QLatin1String("porMomento")))},
        {QStringLiteral("dialogoPersonaje"), partesPersonajes(datos)},
    };
    QJsonObject imagenes;
    for (const auto &[clave, lista] : todos) {
        const QString url = grafico(lista);
        // A chart that cannot be drawn is left out; the report goes on without it.
        if (!url.isEmpty())
            imagenes.insert(clave, url);
    }
    return imagenes;
}

// A coroutine, so its errors reach the caller when the task is awaited. filas and imagenes are
// taken by value and live in its frame; sesion is a reference, but its code is read before the
// wait for the service begins.
QCoro::Task<QByteArray> pdf(SesionGuion &sesion, int documento, QJsonArray filas,
                            QJsonObject imagenes)
{
    // A local script's code is a path, which would end up in the request's address.
    if (sesion.esLocal())
        throw Error(tr("El PDF de estadísticas sólo se puede hacer en un guion de Tavorline."));
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!nucleo)
        throw Error(tr("No se pudo cargar el núcleo de colaboración."));
    const QString informe = nucleo->estadisticasPdf(
        documento, filas,
        {u"resumen"_s, u"personajes"_s, u"escenas"_s, u"interacciones"_s, u"hallazgos"_s},
        imagenes);
    const Cuenta &cuenta = Cuenta::shared();
    // Held in a local so that the client lives in the coroutine's frame until the reply arrives.
    const ClienteAPI cliente = cuenta.cliente();
    const QByteArray bytes = co_await cliente.reportePdf(sesion.codigo(), u"estadisticas"_s,
                                                         u"estadisticas"_s, informe);
    // Judges the reply by the signature a PDF starts with, so other content is not handed on as a
    // report.
    if (!bytes.startsWith("%PDF-"))
        throw Error(tr("El servicio no devolvió un PDF."));
    co_return bytes;
}

} // namespace ExportarEstadisticas
