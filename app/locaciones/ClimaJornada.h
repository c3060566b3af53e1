#pragma once

#include "locaciones/ClimaLocacion.h"

#include <QLabel>
#include <QString>

#include <QCoroTask>

#include <optional>

// The weather badge of one shooting day at a location: the day's icon and its mean temperature
// ("☀️ 20°C"), an italic note when the service has no forecast for the day, or nothing while
// it loads and when a coordinate or the date is missing.
//
// It loads each time it is shown and whenever the place or the day changes, through the
// program's weather cache, so badges of the same place and day share one request. A load still
// on its way for an earlier place or day, or from before the badge was hidden, is dropped.
class ClimaJornada : public QLabel
{
    Q_OBJECT

public:
    ClimaJornada(std::optional<double> latitud, std::optional<double> longitud,
                 std::optional<QString> fecha, QWidget *parent = nullptr);

    const std::optional<double> &latitud() const { return m_latitud; }
    const std::optional<double> &longitud() const { return m_longitud; }
    const std::optional<QString> &fecha() const { return m_fecha; }
    void setLatitud(std::optional<double> latitud);
    void setLongitud(std::optional<double> longitud);
    void setFecha(std::optional<QString> fecha);

    // "lat,lng,fecha": what a load is for. A missing coordinate is "nan", a missing date empty.
    QString identidad() const;

    // The weather of the last finished load, and whether a load has finished since the badge was
    // last shown or changed.
    const std::optional<Clima> &clima() const { return m_clima; }
    bool cargado() const { return m_cargado; }

Q_SIGNALS:
    // A load finished and the badge shows its result.
    void cargadoCambiado();

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void cambiarIdentidad(const QString &anterior);
    void cargar();
    QCoro::Task<> traer(quint64 generacion, double lat, double lon, QString fecha);
    void mostrar();

    std::optional<double> m_latitud;
    std::optional<double> m_longitud;
    std::optional<QString> m_fecha;
    std::optional<Clima> m_clima;
    bool m_cargado = false;
    // Raised by every load and by hiding: a load that ends under another number is stale.
    quint64 m_generacion = 0;
};
