#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

template<typename T>
class QPromise;

// The weather of one calendar day at one place, as the service's weather endpoint reports it.
// Temperatures are degrees Celsius; texts are shown as the service writes them.
struct Clima
{
    // The weather of one hour of the day.
    struct Hora
    {
        std::optional<double> temperatura;
        QString texto;
        QString icono;

        bool operator==(const Hora &) const = default;
    };

    std::optional<double> temperaturaMax;
    std::optional<double> temperaturaMin;
    std::optional<QString> amanecer;
    std::optional<QString> atardecer;
    // Seconds from UTC to the place's local clock, positive east of Greenwich.
    std::optional<qint64> utcOffset;
    // By the hour of the place's local clock.
    QMap<int, Hora> porHora;
    QString texto;
    QString icono;

    bool operator==(const Clima &) const = default;
};

// The weather of a shooting day: every past day and the days up to 15 days ahead, through one
// cache for the whole program that keeps each result for a while and lets callers asking for the
// same place and day at the same time share one request.
//
// Dates are texts "yyyy-MM-dd" (Gregorian, C locale); "today" is the device's local date.
namespace ClimaLocacion {

// Results kept for a while by key, and the request in flight for each key, shared by every caller
// that asks for the key meanwhile. It lives on the GUI thread, as every caller does, so it needs
// no lock.
class Cache
{
public:
    using Reloj = std::function<QDateTime()>;
    using Carga = std::function<QCoro::Task<std::optional<Clima>>()>;

    explicit Cache(Reloj reloj = &QDateTime::currentDateTime);
    ~Cache();
    Cache(const Cache &) = delete;
    Cache &operator=(const Cache &) = delete;

    // The stored result of `clave` while it lives; else the result of the request in flight for
    // it; else the result of `cargar`, which runs as a task of its own to its end even when every
    // caller has gone away. A result is then kept for `segundos`; an absent one is not kept, so
    // the next call loads again. A load that throws passes its error to every caller waiting for
    // it and keeps nothing.
    QCoro::Task<std::optional<Clima>> recordar(QString clave, qint64 segundos, Carga cargar);

    // What the cache takes for now; tests put a clock of their own.
    QDateTime ahora() const;
    void setReloj(Reloj reloj);

private:
    struct Estado;
    static QCoro::Task<> cargarAparte(std::shared_ptr<Estado> estado, QString clave,
                                      qint64 segundos, Carga cargar,
                                      std::shared_ptr<QPromise<std::optional<Clima>>> promesa);

    std::shared_ptr<Estado> m_estado;
};

// The cache of the whole program, made on first use and never emptied.
Cache &cache();

// The weather of `fecha` at a place, through the program's cache: a past day is kept 30 days,
// today and later days 3 hours. None beyond the forecast window (without a request) and on any
// failure of the request or of its reply; it never throws.
QCoro::Task<std::optional<Clima>> deFecha(double lat, double lon, QString fecha);

// Today's date on the device, "yyyy-MM-dd", by the cache's clock: in the evening west of
// Greenwich it is still the day that UTC has left behind.
QString hoy();

// Whether the service can forecast `fecha` when the time is `ahora`: every day up to today plus
// 15 days, the past included. Dates compare as texts.
bool dentroDelPronostico(const QString &fecha, const QDateTime &ahora);

// The strict reading of a reply of the weather endpoint. None when the bytes are not a JSON
// object, when a key is present with a value of another JSON type (null counts as absent), when
// the reply has neither "temperaturaMax" nor "porHora", or when it is larger than any day's
// weather (256 KiB). An hour key that is not a decimal hour from 0 to 23 is skipped.
std::optional<Clima> decodificar(const QByteArray &respuesta);

// A coordinate as the cache and the request carry it: rounded to two decimals, halves away from
// zero.
double redondear(double coordenada);

// The cache key of a place and day: "19.43,-99.14,2025-03-01".
QString clave(double lat, double lon, const QString &fecha);

// What a location without coordinates shows in place of the weather of its days.
QString avisoSinCoordenadas();

} // namespace ClimaLocacion
