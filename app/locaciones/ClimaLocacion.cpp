#include "ClimaLocacion.h"

#include "servicio/ClienteAPI.h"
#include "servicio/DecodificacionEstricta.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QLocale>
#include <QPromise>
#include <QRegularExpression>

#include <QCoroFuture>

#include <cmath>

namespace ClimaLocacion {

namespace {

// How far ahead the service forecasts.
constexpr int diasDePronostico = 15;
// How long a result is kept: a forecast changes within hours, the record of a past day hardly.
constexpr qint64 vidaPronostico = 3 * 60 * 60;
constexpr qint64 vidaPasado = 30 * 24 * 60 * 60;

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

// A day's weather is a few kilobytes: 24 hours of a few short fields. A reply past this is no
// day's weather, and reading it whole would hold the window's thread and its memory.
constexpr qsizetype tamanoMaximo = 256 * 1024;

// An hour key is a decimal integer with an optional sign ("07" is hour 7) naming an hour of the
// local clock, 0 to 23; "7.5", " 7", "x", "24" and "-1" are not.
std::optional<int> hora(const QString &clave)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(clave).hasMatch())
        return std::nullopt;
    bool valida = false;
    const int numero = clave.toInt(&valida, 10);
    if (!valida || numero < 0 || numero > 23)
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

QCoro::Task<std::optional<Clima>> cargar(double lat, double lon, QString fecha)
{
    const ClienteAPI cliente = SesionGuion::cliente();
    try {
        const QByteArray respuesta = co_await cliente.clima(lat, lon, fecha);
        co_return decodificar(respuesta);
    } catch (const Error &) {
        // No network, an error status or a lost session: the day shows no forecast, and the
        // next call asks again.
        co_return std::nullopt;
    }
}

} // namespace

struct Cache::Estado
{
    struct Guardado
    {
        Clima clima;
        QDateTime vence;
    };

    Reloj reloj;
    QHash<QString, Guardado> guardado;
    QHash<QString, QFuture<std::optional<Clima>>> enCurso;
};

// The load of one key, apart from whoever asked for it: it keeps the cache's state alive, stores
// a present result and only then lets the waiting callers go, so a caller that asks again as soon
// as it resumes finds the result stored.
QCoro::Task<> Cache::cargarAparte(std::shared_ptr<Estado> estado, QString clave, qint64 segundos,
                                  Carga cargar,
                                  std::shared_ptr<QPromise<std::optional<Clima>>> promesa)
{
    std::optional<Clima> resultado;
    try {
        resultado = co_await cargar();
    } catch (...) {
        estado->enCurso.remove(clave);
        promesa->setException(std::current_exception());
        promesa->finish();
        co_return;
    }
    estado->enCurso.remove(clave);
    if (resultado)
        estado->guardado.insert(clave, {*resultado, estado->reloj().addSecs(segundos)});
    promesa->addResult(resultado);
    promesa->finish();
}

Cache::Cache(Reloj reloj)
    : m_estado(std::make_shared<Estado>())
{
    m_estado->reloj = std::move(reloj);
}

Cache::~Cache() = default;

QDateTime Cache::ahora() const
{
    return m_estado->reloj();
}

void Cache::setReloj(Reloj reloj)
{
    m_estado->reloj = std::move(reloj);
}

QCoro::Task<std::optional<Clima>> Cache::recordar(QString clave, qint64 segundos, Carga cargar)
{
    const std::shared_ptr<Estado> estado = m_estado;
    // A live stored result answers at once.
    const auto guardado = estado->guardado.constFind(clave);
    if (guardado != estado->guardado.cend() && guardado->vence > estado->reloj())
        co_return guardado->clima;

    // A request in flight for the key is joined.
    QFuture<std::optional<Clima>> futuro = estado->enCurso.value(clave);
    if (!estado->enCurso.contains(clave)) {
        auto promesa = std::make_shared<QPromise<std::optional<Clima>>>();
        futuro = promesa->future();
        promesa->start();
        estado->enCurso.insert(clave, futuro);
        cargarAparte(estado, clave, segundos, std::move(cargar), std::move(promesa));
    }
    co_return co_await futuro;
}

Cache &cache()
{
    static Cache unica;
    return unica;
}

QCoro::Task<std::optional<Clima>> deFecha(double lat, double lon, QString fecha)
{
    Cache &almacen = cache();
    const QDateTime ahora = almacen.ahora();
    if (!dentroDelPronostico(fecha, ahora))
        co_return std::nullopt;
    const qint64 segundos
        = fecha >= textoFecha(ahora.toLocalTime().date()) ? vidaPronostico : vidaPasado;
    // The request carries the rounded coordinates, so its query says what the key says.
    const double latitud = redondear(lat);
    const double longitud = redondear(lon);
    Cache::Carga carga = [latitud, longitud, fecha] {
        return cargar(latitud, longitud, fecha);
    };
    co_return co_await almacen.recordar(clave(lat, lon, fecha), segundos, std::move(carga));
}

QString hoy()
{
    return textoFecha(cache().ahora().toLocalTime().date());
}

bool dentroDelPronostico(const QString &fecha, const QDateTime &ahora)
{
    const QDate hoy = ahora.toLocalTime().date();
    const QDate limite = hoy.addDays(diasDePronostico);
    return fecha <= textoFecha(limite.isValid() ? limite : hoy);
}

std::optional<Clima> decodificar(const QByteArray &respuesta)
{
    if (respuesta.size() > tamanoMaximo)
        return std::nullopt;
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
