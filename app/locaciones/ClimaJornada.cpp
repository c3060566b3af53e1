/*
 * Shows the weather of one day at one place in a label. Showing the badge, or changing its
 * coordinates or date while it is visible, starts a load that first blanks the label and then
 * waits on the program's weather cache. A generation number, raised by each load and by hiding,
 * lets a finishing load see that it has been overtaken and leave the label alone.
 */
#include "ClimaJornada.h"

#include "servicio/ClienteAPI.h"

#include <QPointer>

#include <cmath>

ClimaJornada::ClimaJornada(std::optional<double> latitud, std::optional<double> longitud,
                           std::optional<QString> fecha, QWidget *parent)
    : QLabel(parent)
    , m_latitud(latitud)
    , m_longitud(longitud)
    , m_fecha(std::move(fecha))
{
    setTextFormat(Qt::PlainText);
}

void ClimaJornada::setLatitud(std::optional<double> latitud)
{
    // Taken before the assignment, so that setting the same value again compares equal and starts
    // no load.
    const QString anterior = identidad();
    m_latitud = latitud;
    cambiarIdentidad(anterior);
}

void ClimaJornada::setLongitud(std::optional<double> longitud)
{
    const QString anterior = identidad();
    m_longitud = longitud;
    cambiarIdentidad(anterior);
}

void ClimaJornada::setFecha(std::optional<QString> fecha)
{
    const QString anterior = identidad();
    m_fecha = std::move(fecha);
    cambiarIdentidad(anterior);
}

QString ClimaJornada::identidad() const
{
    const auto coordenada = [](const std::optional<double> &valor) {
        return ClienteAPI::textoCoordenada(valor.value_or(std::nan("")));
    };
    return coordenada(m_latitud) + u',' + coordenada(m_longitud) + u','
        + m_fecha.value_or(QString());
}

void ClimaJornada::showEvent(QShowEvent *evento)
{
    QLabel::showEvent(evento);
    cargar();
}

void ClimaJornada::hideEvent(QHideEvent *evento)
{
    // Off screen the badge keeps nothing going: it loads afresh when it returns.
    ++m_generacion;
    QLabel::hideEvent(evento);
}

void ClimaJornada::cambiarIdentidad(const QString &anterior)
{
    // A hidden badge loads when it is shown.
    if (identidad() != anterior && isVisible())
        cargar();
}

void ClimaJornada::cargar()
{
    // Raised even when a missing value ends this call early: a load still waiting for the earlier
    // place must not fill the blank label.
    const quint64 generacion = ++m_generacion;
    m_clima.reset();
    m_cargado = false;
    mostrar();
    if (!m_latitud || !m_longitud || !m_fecha || m_fecha->isEmpty())
        return;
    traer(generacion, *m_latitud, *m_longitud, *m_fecha);
}

QCoro::Task<> ClimaJornada::traer(quint64 generacion, double lat, double lon, QString fecha)
{
    // The badge can be deleted during the wait, so yo is tested before m_generacion, a member, is
    // read.
    QPointer<ClimaJornada> yo(this);
    std::optional<Clima> clima = co_await ClimaLocacion::deFecha(lat, lon, fecha);
    if (!yo || generacion != m_generacion)
        co_return;
    m_clima = std::move(clima);
    m_cargado = true;
    mostrar();
    Q_EMIT cargadoCambiado();
}

void ClimaJornada::mostrar()
{
    QFont letra = font();
    // The mean needs both temperatures: 25 and 16 give 20.5, shown as 21°C.
    if (m_clima && m_clima->temperaturaMax && m_clima->temperaturaMin) {
        // Halves away from zero; adding 0.0 turns a mean just below zero into "0", not "-0".
        const double media
            = std::round((*m_clima->temperaturaMax + *m_clima->temperaturaMin) * 0.5) + 0.0;
        letra.setItalic(false);
        setFont(letra);
        // The service's icon and a number: nothing to translate.
        setText(m_clima->icono + u' ' + QString::number(media, 'f', 0) + QStringLiteral("°C"));
        return;
    }
    letra.setItalic(m_cargado);
    setFont(letra);
    setText(m_cargado ? tr("Sin pronóstico (fecha fuera de rango)") : QString());
}
