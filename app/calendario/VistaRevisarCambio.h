#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/Disponibilidad.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class MesCalendario;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;

// A move of strips onto a day where someone or something of them cannot work, waiting for the
// user to review it.
struct RevisionMovimiento
{
    // A new one for every drop.
    QUuid id = QUuid::createUuid();
    // The calendar items moved, in order.
    QStringList ids;
    // Their display numbers in the same order; empty for a strip without one.
    QStringList numeros;
    QString fechaPedida;
    // The item they were dropped before on that day; none: after every other.
    std::optional<QString> antesDe;

    bool operator==(const RevisionMovimiento &) const = default;
};

// The sheet that reviews a move into a conflict: the conflicts of the day under review, a month
// whose days are coloured by whether the moved strips would be free on them, and the choice of
// another day. It performs nothing itself: confirming hands the chosen date to `mover`.
class VistaRevisarCambio : public QDialog
{
    Q_OBJECT

public:
    // Receives the date and, only when it is still the requested one, the move's `antesDe`.
    using Mover = std::function<void(const QString &fecha, const std::optional<QString> &antesDe)>;

    VistaRevisarCambio(RevisionMovimiento revision, SesionGuion *sesion, CalendarioRodaje cal,
                       Mover mover, QWidget *padre = nullptr);

    // The move under review, as it was asked for.
    const RevisionMovimiento &revision() const { return m_revision; }
    // For each id, the first calendar item with it; unknown ids are dropped.
    QList<CalendarioRodaje::Item> items() const;
    // The conflicts of every moved strip on a date, merged.
    Disponibilidad::Conflictos conflictos(const QString &fecha) const;
    QString titulo() const;
    void cambiarMes(int meses);

    const QString &fecha() const { return m_fecha; }
    int anio() const;
    int mes() const;

    // A date as "miércoles, 5 de marzo" and "5 mar", in the interface language; a text that is
    // no date comes back as it is.
    static QString fechaLarga(const QString &fecha);
    static QString fechaCorta(const QString &fecha);

private:
    void construir();
    // The month, opened on the requested date's.
    MesCalendario *crearMes();
    void elegir(const QString &fecha);
    void confirmar();
    // Everything that depends on the date under review or the availability.
    void redibujar();
    void dibujarConflictos();
    // Colours a day of the month by whether the moved strips can go there, and rings the date
    // under review and the requested one.
    void pintarDia(QAbstractButton &dia, const QString &fecha) const;

    RevisionMovimiento m_revision;
    QPointer<SesionGuion> m_sesion;
    CalendarioRodaje m_cal;
    Mover m_mover;

    QString m_fecha;

    QLabel *m_subtitulo = nullptr;
    QVBoxLayout *m_lista = nullptr;
    MesCalendario *m_mes = nullptr;
    QPushButton *m_confirmar = nullptr;

    friend class tst_VistaRevisarCambio;
};
