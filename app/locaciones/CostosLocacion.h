#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CampoHora;
class CampoLocacion;
class CampoNumero;
class MesCalendario;
class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;
class SesionGuion;

// The costs and availability of one location: the days it can be had, chosen as ranges with two
// clicks on a month; what it costs (price, currency, unit, overtime, filming permit); and its
// four working-hour windows. Every change goes to the service at once through the session's
// location request. The costs and hours are read from the record the sheet hands in and the
// service's reply goes back to the sheet through `cambiada`; the ranges are the one thing the
// view keeps itself, from the record when it comes on screen and from each availability reply.
class CostosLocacion : public QWidget
{
    Q_OBJECT

public:
    struct Rango
    {
        // None until the service has confirmed the range.
        std::optional<qint64> id;
        QString desde;
        QString hasta;

        bool operator==(const Rango &) const = default;
    };

    CostosLocacion(const QJsonObject &ficha, SesionGuion *sesion, QWidget *parent = nullptr);
    ~CostosLocacion() override;

    // A newer record from the sheet: the costs and hours show its values; the ranges are read
    // again only when it is another location.
    void setFicha(const QJsonObject &ficha);

    int anio() const;
    int mes() const;
    void cambiarMes(int paso);
    // A click on a day ("yyyy-MM-dd"): the first chooses the start, the second closes the range.
    void elegir(const QString &dia);
    // Removes the range with that service id.
    void quitar(qint64 id);
    // Saves one cost or hour key with its value.
    void guardar(const QJsonObject &cambio);

    const QList<Rango> &rangos() const { return m_rangos; }
    std::optional<QString> desdeElegido() const { return m_desdeElegido; }

    // The ranges a "disponibilidad" list holds, in its order: an entry without an integer "id"
    // has none, and a missing or non-text "desde" or "hasta" is the empty text.
    static QList<Rango> leerRangos(const QJsonValue &disponibilidad);
    // Whether a day lies in a range, comparing the date texts; a range that ends before it starts
    // holds no day.
    static bool dentro(const QString &dia, const QList<Rango> &rangos);
    // The ranges with a new one: those it overlaps are joined with it into one range without id,
    // put last; ranges that only touch it stay apart.
    static QList<Rango> unir(const QList<Rango> &rangos, const QString &desde,
                             const QString &hasta);
    // A stored cost as a number: a JSON number, or a text that is exactly a decimal number with a
    // period; anything else is none.
    static std::optional<double> numero(const QJsonValue &valor);

Q_SIGNALS:
    // The service's reply to a saved cost or hour: the updated location record.
    void cambiada(const QJsonObject &ficha);
    // A text for the window's notice.
    void avisar(const std::optional<QString> &aviso);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_CostosLocacion;

    void construirDisponibilidad(QVBoxLayout *columna);
    void construirCostos(QVBoxLayout *columna);
    void construirHorarios(QVBoxLayout *columna);
    void mostrarRangos();
    void mostrarCostos();
    void ponerAviso();

    std::optional<QString> subruta(const QString &resto);
    QCoro::Task<> enviarRango(QString desde, QString hasta);
    QCoro::Task<> enviarQuitar(qint64 id);
    QCoro::Task<> enviarCostos(QJsonObject cambio);
    QCoro::Task<> recibirRangos(QJsonObject respuesta);

    QJsonObject m_ficha;
    QPointer<SesionGuion> m_sesion;
    std::optional<QString> m_desdeElegido;
    QList<Rango> m_rangos;

    QLabel *m_indicacion = nullptr;
    MesCalendario *m_calendario = nullptr;
    QWidget *m_listaRangos = nullptr;
    CampoNumero *m_precio = nullptr;
    CampoLocacion *m_moneda = nullptr;
    QComboBox *m_unidad = nullptr;
    CampoNumero *m_precioExtra = nullptr;
    QCheckBox *m_permiso = nullptr;
    // Per window key ("acceso", …), its start and end fields.
    QList<std::pair<QString, std::pair<CampoHora *, CampoHora *>>> m_horarios;
};
