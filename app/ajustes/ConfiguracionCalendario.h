#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class MesCalendario;
class QPushButton;

// The shooting-calendar settings of the script settings sheet: the dates of the production's
// phases, the weekly days off, the special days of the year on a small month, the length of a
// shooting day, the meal break and the pages to shoot per day. Every control writes the sheet's
// draft at once, under its "calendario_" key, and says so through `borradorCambiado`; the
// section keeps no copy of its own and never removes a key (a date switched off is stored as
// null, an emptied list or map stays, empty).
class ConfiguracionCalendario : public QWidget
{
    Q_OBJECT

public:
    struct Entrada
    {
        QString clave;
        QString titulo;
    };

    // `borrador` must outlive the section: it is the sheet's draft.
    explicit ConfiguracionCalendario(QJsonObject &borrador, QWidget *padre = nullptr);

    // The four phase dates and the kinds of special day, in display order.
    static const QList<Entrada> &fechas();
    static const QList<Entrada> &tipos();
    // The choices of the two pickers: stored value and label.
    static const QList<std::pair<int, QString>> &comidas();
    static const QList<std::pair<int, QString>> &metas();
    // What stands in the mini month for a kind of special day; nothing for another text.
    static std::optional<QString> icono(const QString &tipo);
    // A number of hours as stored: rounded to the half hour, halves away from zero, and held
    // within 4 to 18.
    static double horasJornada(double horas);

    // The order message of the phase dates; nothing when they are in order.
    std::optional<QString> error() const;
    // The weekly days off in the draft, weekday numbers with 0 for Sunday.
    QList<int> libresSemana() const;

    const QString &tipo() const { return m_tipo; }
    // The month shown for the special days.
    int anio() const;
    int mes() const;
    void moverMes(int paso);

    // Every control reads the draft again.
    void refrescar();

Q_SIGNALS:
    void borradorCambiado();

private:
    void poner(const QString &clave, const QJsonValue &valor);
    QWidget *fecha(const QString &clave);
    QWidget *diasLibres();
    QWidget *tiposDia();
    QWidget *miniMes();
    // A day of the month: its number over the mark of its special kind or weekly day off.
    void pintarDia(QPushButton &boton, const QString &dia) const;
    QWidget *jornada();
    QWidget *selector(const QString &clave, int defecto, const QList<std::pair<int, QString>> &);
    void marcarDia(const QString &dia);
    // The special days as the draft holds them: only a map of texts counts.
    QJsonObject especiales() const;
    void alRefrescar(std::function<void()> refresco);

    QJsonObject &m_borrador;
    QString m_tipo = QStringLiteral("feriado");

    MesCalendario *m_mes = nullptr;
    QList<std::function<void()>> m_refrescos;
};
