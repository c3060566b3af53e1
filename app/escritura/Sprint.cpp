/*
 * Creates sprints, converts them to and from JSON, and handles the texts for their lengths and
 * remaining time. `aJson` and `desdeJson` must stay in step: a required field written by one but
 * not read by the other is lost, and one demanded but not written makes every stored sprint
 * unreadable. Nothing here keeps state between calls except a C locale created once for parsing
 * numbers.
 */
#include "Sprint.h"
#include "comun/Blancos.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

constexpr quint32 maximoAleatorio = 2176782335u; // 36^6 − 1

// JSON has a single number type, so whole numbers are recognised by value: 25 passes, 25.5 does
// not. The finite check is needed because infinity equals its own truncation.
bool esEntero(const QJsonValue &valor)
{
    return valor.isDouble() && std::isfinite(valor.toDouble())
        && valor.toDouble() == std::trunc(valor.toDouble());
}

} // namespace

Sprint Sprint::nuevo(int minutos, std::optional<qint64> guionId, QString guionTitulo, bool sonido,
                     double ahora)
{
    Sprint sprint;
    // `bounded` excludes its upper limit, hence the + 1. The result has at most six base-36 digits
    // and is not padded, so ids can differ in length.
    const quint32 azar = QRandomGenerator::global()->bounded(quint64(maximoAleatorio) + 1);
    sprint.id
        = QString::number(static_cast<qint64>(std::trunc(ahora)), 36) + QString::number(azar, 36);
    sprint.guionId = guionId;
    sprint.guionTitulo = std::move(guionTitulo);
    sprint.minutos = minutos;
    sprint.inicio = ahora;
    // Minutes become milliseconds: 25 minutes put the end 1,500,000 ms after the start.
    sprint.fin = ahora + minutos * 60000.0;
    sprint.sonido = sonido;
    return sprint;
}

QJsonObject Sprint::aJson() const
{
    QJsonObject datos {
        {QStringLiteral("id"), id},
        {QStringLiteral("guionTitulo"), guionTitulo},
        {QStringLiteral("minutos"), minutos},
        {QStringLiteral("inicio"), inicio},
        {QStringLiteral("fin"), fin},
        {QStringLiteral("sonido"), sonido},
        {QStringLiteral("oculto"), oculto},
        {QStringLiteral("agregadas"), agregadas},
        {QStringLiteral("borradas"), borradas},
        {QStringLiteral("segundos"), segundos},
        {QStringLiteral("escenas"), QJsonArray::fromStringList(escenas)},
        {QStringLiteral("cerrada"), cerrada},
        {QStringLiteral("contado"), contado},
    };
    // Optional fields are left out rather than written as null, because `desdeJson` takes the
    // key's presence to mean there is a value.
    if (guionId)
        datos.insert(QStringLiteral("guionId"), *guionId);
    if (pausaDesde)
        datos.insert(QStringLiteral("pausaDesde"), *pausaDesde);
    if (terminadoEn)
        datos.insert(QStringLiteral("terminadoEn"), *terminadoEn);
    return datos;
}

std::optional<Sprint> Sprint::desdeJson(const QJsonObject &datos)
{
    // A missing key yields an undefined value, which fails each type test below, so absence and a
    // wrong type are refused alike.
    auto numero = [&datos](const char *clave) {
        return datos.value(QLatin1String(clave));
    };
    for (const char *clave : {"inicio", "fin"}) {
        if (!numero(clave).isDouble())
            return std::nullopt;
    }
    for (const char *clave : {"minutos", "agregadas", "borradas", "segundos"}) {
        if (!esEntero(numero(clave)))
            return std::nullopt;
    }
    for (const char *clave : {"sonido", "oculto", "cerrada", "contado"}) {
        if (!numero(clave).isBool())
            return std::nullopt;
    }
    if (!numero("id").isString() || !numero("guionTitulo").isString()
        || !numero("escenas").isArray())
        return std::nullopt;

    Sprint sprint;
    sprint.id = numero("id").toString();
    sprint.guionTitulo = numero("guionTitulo").toString();
    sprint.minutos = numero("minutos").toInt();
    sprint.inicio = numero("inicio").toDouble();
    sprint.fin = numero("fin").toDouble();
    sprint.sonido = numero("sonido").toBool();
    sprint.oculto = numero("oculto").toBool();
    sprint.agregadas = numero("agregadas").toInteger();
    sprint.borradas = numero("borradas").toInteger();
    sprint.segundos = numero("segundos").toInteger();
    sprint.cerrada = numero("cerrada").toBool();
    sprint.contado = numero("contado").toBool();
    for (const QJsonValue &escena : numero("escenas").toArray()) {
        // One entry that is not text discards the whole sprint, not just that entry.
        if (!escena.isString())
            return std::nullopt;
        sprint.escenas.append(escena.toString());
    }
    // An explicit null is not the same as absence: the key is there, the value is no whole number,
    // and the sprint is refused.
    if (datos.contains(u"guionId")) {
        if (!esEntero(numero("guionId")))
            return std::nullopt;
        sprint.guionId = numero("guionId").toInteger();
    }
    // Each key is paired with a pointer into the local `sprint`, so the loop fills the field
    // directly. These are times, so fractions are accepted.
    for (auto [clave, campo] : {std::pair {"pausaDesde", &sprint.pausaDesde},
                                std::pair {"terminadoEn", &sprint.terminadoEn}}) {
        if (!datos.contains(QLatin1String(clave)))
            continue;
        if (!numero(clave).isDouble())
            return std::nullopt;
        *campo = numero(clave).toDouble();
    }
    return sprint;
}

QList<int> Sprint::duraciones()
{
    return {10, 15, 25, 45, 60};
}

QString Sprint::formatoTiempo(double ms)
{
    // Rounding up means "0:00" appears only when no time is left: 1 ms still reads "0:01", and
    // 3,599,001 ms already reads "1:00:00".
    const qint64 s = ms > 0 ? static_cast<qint64>(std::ceil(ms / 1000.0)) : 0;
    auto dos = [](qint64 n) {
        return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
    };
    if (s < 3600)
        return QString::number(s / 60) + u':' + dos(s % 60);
    // For 3,723 seconds: 3723 / 3600 is 1, the remaining 123 / 60 is 2, and 3723 % 60 is 3, giving
    // "1:02:03".
    return QString::number(s / 3600) + u':' + dos(s % 3600 / 60) + u':' + dos(s % 60);
}

std::optional<int> Sprint::minutosValidos(const QString &texto)
{
    const QStringView recortado = Blancos::sinEspaciosNiTabuladores(QStringView(texto));
    if (recortado.isEmpty())
        return std::nullopt;
    const QByteArray bytes = recortado.toUtf8();
    // The C locale, whatever the user's: a decimal point, never a comma.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char *resto = nullptr;
    const double valor = strtod_l(bytes.constData(), &resto, c);
    // `strtod_l` stops at the first character it can't use, so the end pointer must reach the end
    // of the text: "25 min" and "12,5" are refused. It also reads "inf" and "nan", which the
    // finite check rejects.
    if (resto != bytes.constData() + bytes.size() || !std::isfinite(valor))
        return std::nullopt;
    const double redondo = std::round(valor); // halves away from zero
    // The range applies after rounding: 0.5 becomes 1 and 240.4 becomes 240, both valid, while 0.4
    // and 240.5 are refused.
    if (redondo < 1 || redondo > 240)
        return std::nullopt;
    return static_cast<int>(redondo);
}
