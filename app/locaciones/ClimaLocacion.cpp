#include "ClimaLocacion.h"

#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace ClimaLocacion {

namespace {

// How far ahead the service forecasts.
constexpr int diasDePronostico = 15;

QString textoFecha(const QDate &fecha)
{
    return QLocale::c().toString(fecha, QStringLiteral("yyyy-MM-dd"));
}

double comoNumero(const QJsonValue &valor, const QString &ruta)
{
    if (!valor.isDouble())
        throw ErrorDecodificacion(ruta + QStringLiteral(" no es un número"));
    return valor.toDouble();
}

// An hour key is a decimal integer with an optional sign ("07" is hour 7); "7.5", " 7" and "x"
// are not, and neither is a number beyond the range of an int.
std::optional<int> hora(const QString &clave)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(clave).hasMatch())
        return std::nullopt;
    bool valida = false;
    const int numero = clave.toInt(&valida, 10);
    if (!valida)
        return std::nullopt;
    return numero;
}

Clima::Hora leerHora(const QJsonValue &valor, const QString &ruta)
{
    const CamposEstrictos campos(valor, ruta);
    Clima::Hora leida;
    leida.temperatura = campos.registroOpcional(u"temperatura", &comoNumero);
    leida.texto = campos.textoOpcional(u"texto").value_or(QStringLiteral("Sin datos"));
    leida.icono = campos.textoOpcional(u"icono").value_or(QStringLiteral("❓"));
    return leida;
}

// The hours of "porHora", every value read strictly, even those of the keys that are skipped:
// a wrong-typed hour spoils the reply wherever it sits.
QMap<int, Clima::Hora> leerHoras(const QJsonValue &valor, const QString &ruta)
{
    if (!valor.isObject())
        throw ErrorDecodificacion(ruta + QStringLiteral(" no es un objeto"));
    const QJsonObject horas = valor.toObject();
    QMap<int, Clima::Hora> resultado;
    for (auto it = horas.begin(); it != horas.end(); ++it) {
        const Clima::Hora leida = leerHora(it.value(), ruta + u'.' + it.key());
        if (const std::optional<int> numero = hora(it.key()))
            resultado.insert(*numero, leida);
    }
    return resultado;
}

} // namespace

bool dentroDelPronostico(const QString &fecha, const QDateTime &ahora)
{
    const QDate hoy = ahora.toLocalTime().date();
    const QDate limite = hoy.addDays(diasDePronostico);
    return fecha <= textoFecha(limite.isValid() ? limite : hoy);
}

std::optional<Clima> decodificar(const QByteArray &respuesta)
{
    try {
        const CamposEstrictos campos(DecodificacionEstricta::json(respuesta), QString());
        Clima clima;
        clima.temperaturaMax = campos.registroOpcional(u"temperaturaMax", &comoNumero);
        clima.temperaturaMin = campos.registroOpcional(u"temperaturaMin", &comoNumero);
        clima.amanecer = campos.textoOpcional(u"amanecer");
        clima.atardecer = campos.textoOpcional(u"atardecer");
        clima.utcOffset = campos.enteroOpcional(u"utcOffset");
        const auto horas = campos.registroOpcional(u"porHora", &leerHoras);
        const std::optional<QString> texto = campos.textoOpcional(u"texto");
        const std::optional<QString> icono = campos.textoOpcional(u"icono");
        if (!clima.temperaturaMax && !horas)
            return std::nullopt;
        clima.porHora = horas.value_or(QMap<int, Clima::Hora>());
        clima.texto = texto.value_or(QStringLiteral("Sin datos"));
        clima.icono = icono.value_or(QStringLiteral("❓"));
        return clima;
    } catch (const ErrorDecodificacion &) {
        // An unusable reply is no weather, like a failed request: the badge says so.
        return std::nullopt;
    }
}

double redondear(double coordenada)
{
    return std::round(coordenada * 100) / 100;
}

QString clave(double lat, double lon, const QString &fecha)
{
    return ClienteAPI::textoCoordenada(redondear(lat)) + u','
        + ClienteAPI::textoCoordenada(redondear(lon)) + u',' + fecha;
}

QString avisoSinCoordenadas()
{
    static const QString texto = QCoreApplication::translate(
        "ClimaLocacion",
        "Sin coordenadas todavía — busca una dirección en la pestaña \"Info\" para ver el "
        "pronóstico del clima de cada jornada.");
    return texto;
}

} // namespace ClimaLocacion
