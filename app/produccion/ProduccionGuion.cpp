/*
 * Keeps the script's lines, configuration and scene rows, and builds the lookups and calendar from
 * them on first read. Each setter drops the caches that depend on its input, then `invalidar`
 * raises the version and schedules the signal. The static functions keep no state and only compose
 * shared texts.
 */
#include "ProduccionGuion.h"

#include "produccion/PatronesFecha.h"
#include "produccion/ReportesDatos.h"

#include <QDate>

ProduccionGuion::ProduccionGuion(QObject *padre)
    : QObject(padre)
{
    // A zero-interval single shot fires once control is back in the event loop, so several setters
    // called in a row end in one `cambiada`.
    m_aviso.setSingleShot(true);
    m_aviso.setInterval(0);
    connect(&m_aviso, &QTimer::timeout, this, &ProduccionGuion::cambiada);
}

ProduccionGuion::~ProduccionGuion() = default;

void ProduccionGuion::setRenglones(const QList<Renglon> &renglones)
{
    if (renglones == m_renglones)
        return;
    m_renglones = renglones;
    // The eighths and numbers come from the rows alone, so they survive a change of lines or
    // configuration.
    m_calendario.reset();
    m_miembros.reset();
    invalidar();
}

void ProduccionGuion::setConfiguracion(const QJsonObject &configuracion)
{
    if (configuracion == m_configuracion)
        return;
    m_configuracion = configuracion;
    m_calendario.reset();
    m_miembros.reset();
    invalidar();
}

void ProduccionGuion::setFilas(const QList<FilaEscena> &filas)
{
    if (filas == m_filas)
        return;
    m_filas = filas;
    m_octavos.reset();
    m_numeros.reset();
    // The calendar is built with the rows' eighths and must go with them; `m_miembros` reads only
    // lines and configuration and stays.
    m_calendario.reset();
    invalidar();
}

void ProduccionGuion::invalidar()
{
    // The version moves at once, the signal later: two changes in one turn add 2 to the version
    // and send one signal.
    ++m_version;
    if (!m_aviso.isActive())
        m_aviso.start();
}

// The reference points into the cache, so it must not be kept across a `setFilas` that changes the
// rows.
const QHash<QString, qint64> &ProduccionGuion::octavos() const
{
    if (!m_octavos) {
        QHash<QString, qint64> mapa;
        mapa.reserve(m_filas.size());
        // `insert` replaces, so the rows are walked backwards and an id's first row wins.
        for (auto fila = m_filas.crbegin(); fila != m_filas.crend(); ++fila)
            mapa.insert(fila->id, fila->octavos);
        m_octavos = std::move(mapa);
    }
    return *m_octavos;
}

const QHash<QString, QString> &ProduccionGuion::numeros() const
{
    if (!m_numeros) {
        QHash<QString, QString> mapa;
        mapa.reserve(m_filas.size());
        for (auto fila = m_filas.crbegin(); fila != m_filas.crend(); ++fila)
            mapa.insert(fila->id, fila->numero);
        m_numeros = std::move(mapa);
    }
    return *m_numeros;
}

const CalendarioRodaje &ProduccionGuion::calendario() const
{
    // Going through `octavos()` fills that cache too. A change to any of the three inputs destroys
    // this calendar, and references to it with it.
    if (!m_calendario)
        m_calendario.emplace(m_renglones, m_configuracion, octavos());
    return *m_calendario;
}

std::optional<qint64> ProduccionGuion::numeroDeDia(const QString &fecha) const
{
    return calendario().numeroDeDia(fecha);
}

Disponibilidad::Conflictos ProduccionGuion::conflictos(const CalendarioRodaje::Item &item,
                                                       const std::optional<QString> &fecha,
                                                       const Disponibilidad &disponibilidad,
                                                       const QList<QJsonObject> &catalogo) const
{
    // A duplicate stands for the scene it copies, whose id is its scene id.
    if (item.tipo == CalendarioRodaje::Tipo::banner || !item.escenaId)
        return {};
    // Built on the first strip that needs it and reused until the lines or configuration change.
    if (!m_miembros)
        m_miembros.emplace(m_renglones, m_configuracion);
    return disponibilidad.conflictos(m_miembros->de(*item.escenaId), fecha, catalogo);
}

QString ProduccionGuion::finDeDia(const CalendarioRodaje &calendario, const QString &fecha,
                                  const QList<CalendarioRodaje::Item> &delDia,
                                  const std::optional<QString> &unidad,
                                  const QList<QJsonObject> &unidades)
{
    // The calendar is a parameter, so the line can describe one other than the stored calendar.
    // Pages and hours are both summed over the same strips and unit.
    const std::optional<qint64> numero = calendario.numeroDeDia(fecha);
    const QString titulo
        = numero ? tr("Fin del Día %1 de rodaje.").arg(*numero) : tr("Fin del día de rodaje.");
    return QStringList {
        titulo, ReportesDatos::fechaLarga(fecha),
        tr("%1 Págs").arg(octavosTexto(calendario.octavosDeDia(delDia, unidad, unidades))),
        tr("Tiempo estimado: %1")
            .arg(CalendarioRodaje::tiempo(calendario.horasDeDia(delDia, unidad, unidades)))}
        .join(QStringLiteral(" - "));
}

QString ProduccionGuion::tituloMes(int anio, int mes)
{
    // A month such as 13 makes no valid date, and the title is then empty.
    const QDate primero(anio, mes, 1, CalendarioRodaje::calendario());
    if (!primero.isValid())
        return {};
    // Never the system's locale: the interface language names the month in every view.
    QString texto = PatronesFecha::tituloMes(anio, mes);
    bool inicioPalabra = true;
    // Raises the first character after each blank in place: "marzo 2025" becomes "Marzo 2025", as
    // digits have no upper case.
    for (QChar &letra : texto) {
        if (inicioPalabra && !letra.isSpace())
            letra = letra.toUpper();
        inicioPalabra = letra.isSpace();
    }
    return texto;
}

QString ProduccionGuion::diaSemanaCorto(int dia)
{
    return PatronesFecha::diaSemanaCorto(dia);
}

QString ProduccionGuion::diaSemanaInicial(int dia)
{
    return PatronesFecha::diaSemanaInicial(dia);
}
