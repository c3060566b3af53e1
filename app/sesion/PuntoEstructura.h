#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A beat or act of a structure lane, placed in percent of the running time: a range when `hasta`
// is greater than `desde`, else a single moment at `desde`. Positions are kept as given, also
// below 0 or above 100.
struct PuntoEstructura
{
    QString etiqueta;
    double desde = 0;
    double hasta = 0;
    QString descripcion;

    bool operator==(const PuntoEstructura &) const = default;

    // Read key by key from a point record: a number that is no JSON number is 0, "hasta" missing
    // is "desde".
    static PuntoEstructura de(const QJsonObject &registro);

    bool esRango() const { return hasta > desde; }
    // "25–30%" for a range, "12%" for a moment, each number in the current locale with at most
    // one decimal and none when it is zero.
    QString rango() const;
};

size_t qHash(const PuntoEstructura &punto, size_t semilla = 0) noexcept;

// One lane of a narrative structure; the name may be empty.
struct CarrilEstructura
{
    QString nombre;
    QList<PuntoEstructura> puntos;

    bool operator==(const CarrilEstructura &) const = default;

    // The lanes of a structure record: its "carriles" when a non-empty list of objects (a lane
    // without points too), else one unnamed lane of its "puntos" (none without points).
    static QList<CarrilEstructura> de(const std::optional<QJsonObject> &registro);
    // {"nombre", "puntos": [{"etiqueta", "desde", "hasta"}]}: the form the collaboration core
    // and the service's save body take; descriptions are left out.
    QJsonObject datos() const;
};

size_t qHash(const CarrilEstructura &carril, size_t semilla = 0) noexcept;
