#pragma once

#include <QCoroTask>
#include <QGeoCoordinate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class MapaWeb;
class QLabel;
class QLineEdit;
class QPushButton;

// The nearest-hospital block of a location's services: a hospital typed and searched for, or
// picked among those nearest the location, kept in the services group as "hospital_direccion",
// "hospital_lat" and "hospital_lon". Each change goes to the sheet through `guardado`; the block
// follows the record the sheet gives back.
class HospitalCercano : public QWidget
{
    Q_OBJECT

public:
    // One hospital near the location.
    struct Fila
    {
        QString nombre;
        // The street and the city, those known, joined with ", ".
        QString direccion;
        QString telefono;
        double lat = 0;
        double lon = 0;
        // In a straight line from the location.
        double km = 0;

        bool operator==(const Fila &) const = default;
    };

    explicit HospitalCercano(const QJsonObject &ficha, QWidget *parent = nullptr);
    ~HospitalCercano() override;

    void setFicha(const QJsonObject &ficha);

    // The location's point ("latitud" and "longitud" as numbers) and the chosen hospital's
    // ("hospital_lat" and "hospital_lon", as numbers or texts that are exactly decimal numbers).
    std::optional<QGeoCoordinate> locacion() const;
    std::optional<QGeoCoordinate> elegido() const;

    QCoro::Task<> buscar();
    // `poner`: asked for by the user, who gets the nearest chosen and the notices; otherwise the
    // quiet listing that runs on its own.
    QCoro::Task<> buscarCercanos(bool poner);
    void elegir(const Fila &fila);

    const QList<Fila> &cercanos() const { return m_cercanos; }
    std::optional<QString> aviso() const { return m_aviso; }

    // What a chosen row is stored as: "Nombre — Dirección · Tel. 555".
    static QString textoDe(const Fila &fila);

Q_SIGNALS:
    // A change to the services group.
    void guardado(const QJsonObject &cambios);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_HospitalCercano;

    QJsonObject servicios() const;
    QString almacenado() const;
    QString clave() const;
    void guardar(const QJsonObject &cambios);
    void ponerAviso(const std::optional<QString> &aviso);
    void ponerBuscando(bool buscando);
    void ponerBuscandoCercano(bool buscando);
    void mostrarFilas();
    void mostrarMapa();
    void listarSolo();

    QJsonObject m_ficha;
    bool m_buscando = false;
    bool m_buscandoCercano = false;
    QList<Fila> m_cercanos;
    std::optional<QString> m_aviso;
    // The stored address as this block last knows it: the record's, or what the block itself
    // saved since, so leaving the field after a choice does not save the field's text again.
    QString m_guardado;
    // The automatic listing: the key it ran for, and a number that drops an older run's result.
    QString m_claveListada;
    quint64 m_generacion = 0;

    QLineEdit *m_texto = nullptr;
    QPushButton *m_buscar = nullptr;
    QPushButton *m_masCercano = nullptr;
    QLabel *m_pista = nullptr;
    QLabel *m_etiquetaAviso = nullptr;
    QLabel *m_tituloCercanos = nullptr;
    QWidget *m_fichas = nullptr;
    MapaWeb *m_mapa = nullptr;
};
