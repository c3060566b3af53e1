#pragma once

#include "modelo/Renglon.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/Disponibilidad.h"
#include "produccion/FilaEscena.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// The production data of one open script, built once and shared by every production window:
// the scene rows of the laid-out script, their eighths and numbers, and the stored shooting
// calendar. The session hands it its lines and configuration as they change, the editor its
// scene rows after each pagination; each read builds what it needs on first use and keeps it
// until one of those changes. Every change in one turn of the event loop is announced once.
//
// The texts every board and report shares (the end-of-day line, the month title, weekday names
// and eighths) are written here once, in the interface language.
class ProduccionGuion : public QObject
{
    Q_OBJECT

public:
    explicit ProduccionGuion(QObject *padre = nullptr);
    ~ProduccionGuion() override;

    // The inputs. A value equal to the one held changes nothing and announces nothing.
    void setRenglones(const QList<Renglon> &renglones);
    void setConfiguracion(const QJsonObject &configuracion);
    void setFilas(const QList<FilaEscena> &filas);

    const QList<Renglon> &renglones() const { return m_renglones; }
    const QJsonObject &configuracion() const { return m_configuracion; }
    // One row per listed heading, in script order, as the editor last laid them out.
    const QList<FilaEscena> &filas() const { return m_filas; }
    // Eighths and displayed numbers by scene id; the first row of an id decides.
    const QHash<QString, qint64> &octavos() const;
    const QHash<QString, QString> &numeros() const;
    // The calendar as stored: lines, configuration and the rows' eighths.
    const CalendarioRodaje &calendario() const;
    // Grows with every change of the inputs. A reader that built from the current value knows
    // that the next `cambiada` brings it nothing new.
    quint64 version() const { return m_version; }

    // The shooting-day number of a date, as every board and report shows it.
    std::optional<qint64> numeroDeDia(const QString &fecha) const;
    // The conflicts of a strip on a date with an availability record and a breakdown
    // catalogue: none for a banner, a strip without scene or no date; a duplicate is judged by
    // its scene.
    Disponibilidad::Conflictos conflictos(const CalendarioRodaje::Item &item,
                                          const std::optional<QString> &fecha,
                                          const Disponibilidad &disponibilidad,
                                          const QList<QJsonObject> &catalogo) const;

    // The end-of-day line of a date every board and report writes: "Fin del Día 3 de rodaje."
    // (or "Fin del día de rodaje." without a day number), the long date, the day's pages and
    // its estimated time, of one unit when given. `delDia` is the date's strips.
    static QString finDeDia(const CalendarioRodaje &calendario, const QString &fecha,
                            const QList<CalendarioRodaje::Item> &delDia,
                            const std::optional<QString> &unidad,
                            const QList<QJsonObject> &unidades);
    // The month's name as it stands alone, a blank and the year, each word capitalised
    // ("Diciembre 2026"); empty for a month that cannot be formed.
    static QString tituloMes(int anio, int mes);
    // The short and the one-letter name of a weekday, 0 being Sunday.
    static QString diaSemanaCorto(int dia);
    static QString diaSemanaInicial(int dia);
    // «3/8», «2», «1 5/8».
    static QString octavosTexto(qint64 octavos) { return FilaEscena::octavosTexto(octavos); }

Q_SIGNALS:
    // Something the model derives from changed; sent once per turn of the event loop.
    void cambiada();

private:
    void invalidar();

    QList<Renglon> m_renglones;
    QJsonObject m_configuracion;
    QList<FilaEscena> m_filas;
    quint64 m_version = 0;
    mutable std::optional<QHash<QString, qint64>> m_octavos;
    mutable std::optional<QHash<QString, QString>> m_numeros;
    mutable std::optional<CalendarioRodaje> m_calendario;
    // The lines each scene's strip stands for, read once for every strip of every view.
    mutable std::optional<MiembrosEscenas> m_miembros;
    QTimer m_aviso;
};
