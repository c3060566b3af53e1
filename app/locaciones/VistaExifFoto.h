#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QGeoCoordinate>
#include <QJsonObject>
#include <QPointer>

#include <optional>

class ImagenLocacion;
class MapaWeb;
class QLabel;
class QPushButton;
class SesionGuion;

// The sheet of one location photo's camera metadata: its thumbnail, the metadata rows and a map
// of where it was taken, which the user can set by clicking the map, take from the location, or
// remove. Each change is saved on the service at once; a successful save hands the reply (the
// location record) to `listo`, after which the photos tab closes the sheet.
class VistaExifFoto : public QDialog
{
    Q_OBJECT

public:
    VistaExifFoto(const QJsonObject &foto, const QJsonObject &ficha, SesionGuion *sesion,
                  QWidget *parent = nullptr);
    ~VistaExifFoto() override;

    // Sets (or with none, clears) where the photo was taken and saves it. A photo or a location
    // without an integer id names nothing on the service: nothing moves and nothing is sent.
    QCoro::Task<> poner(std::optional<QGeoCoordinate> coordenada);

    std::optional<QGeoCoordinate> punto() const { return m_punto; }
    bool guardando() const { return m_guardando; }
    std::optional<QString> error() const { return m_error; }

Q_SIGNALS:
    void listo(const QJsonObject &ficha);

private:
    friend class tst_VistaExifFoto;

    bool soloLectura() const;
    std::optional<QGeoCoordinate> lugarDeLaLocacion() const;
    void alClicar(const QGeoCoordinate &coordenada);
    void mostrar();

    QJsonObject m_foto;
    QJsonObject m_ficha;
    QPointer<SesionGuion> m_sesion;
    std::optional<QGeoCoordinate> m_punto;
    bool m_guardando = false;
    std::optional<QString> m_error;

    ImagenLocacion *m_miniatura = nullptr;
    QLabel *m_coordenadas = nullptr;
    MapaWeb *m_mapa = nullptr;
    QLabel *m_pista = nullptr;
    QWidget *m_acciones = nullptr;
    QPushButton *m_usarLocacion = nullptr;
    QPushButton *m_quitar = nullptr;
    QLabel *m_guardandoTexto = nullptr;
    QLabel *m_errorTexto = nullptr;
};
