#pragma once

#include "plataforma/Geocodificador.h"

#include <QCoroTask>
#include <QGeoCoordinate>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class MapaWeb;
class QLabel;
class QLineEdit;
class QPushButton;

// The address block of a location's info tab: an address search and a map with the location's
// marker. A found address or a clicked point goes to the sheet as one change of record keys
// (`guardado`); the block learns the result from the record the sheet gives back. It keeps
// nothing of its own but the typed text and the camera. An address the writer typed and no
// search could save (no connection, nothing found) goes with the next clicked point that finds
// no address of its own, so a point never leaves the typed address behind.
class MapaLocacion : public QWidget
{
    Q_OBJECT

public:
    explicit MapaLocacion(const QJsonObject &ficha, QWidget *parent = nullptr);
    ~MapaLocacion() override;

    // A newer record: the marker follows it at once; the field and the camera stay.
    void setFicha(const QJsonObject &ficha);

    // The location's point: both "latitud" and "longitud" as numbers, else none.
    std::optional<QGeoCoordinate> punto() const;

    // Looks the typed text up, as typed, and saves the first place found with it.
    QCoro::Task<> buscar();
    // Places the location at a clicked point, with the address found there when there is one.
    QCoro::Task<> marcar(QGeoCoordinate coordenada);

    // The change a place makes: the address text cut to 255 characters, the coordinate, and the
    // street ("calle" and its number), neighbourhood, city and country the place has; a part it
    // lacks is left out, never sent empty.
    static QJsonObject campos(const Geocodificador::Lugar &lugar, const QString &direccion,
                              const QGeoCoordinate &coordenada);
    // The place's street, neighbourhood, city and country, those it has, joined with ", ".
    static QString texto(const Geocodificador::Lugar &lugar);

    // The side of the square the camera shows around a found or stored point.
    static constexpr double metrosRegion = 1500;

Q_SIGNALS:
    void guardado(const QJsonObject &cambios);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_MapaLocacion;

    void ponerBuscando(bool buscando);
    void actualizarBoton();
    void ponerMarcador();

    QJsonObject m_ficha;
    bool m_buscando = false;
    // The field holds text the writer typed that no save has taken yet.
    bool m_escrito = false;
    QLineEdit *m_direccion = nullptr;
    QPushButton *m_buscar = nullptr;
    QLabel *m_sinServicio = nullptr;
    MapaWeb *m_mapa = nullptr;
};
