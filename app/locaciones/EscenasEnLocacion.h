#pragma once

#include "almacen/Locaciones.h"
#include "produccion/FilaEscena.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class SesionGuion;

// The column beside an open location record: three cards (scenes, pages, shooting days), then
// every scene of the script set at the location in script order, each with its day, its length
// and, for a dated scene of a located record, that day's weather. It reads the script live from
// the session and the lengths from the scene rows the window took when it opened; it changes
// nothing.
class EscenasEnLocacion : public QWidget
{
    Q_OBJECT

public:
    EscenasEnLocacion(std::optional<QString> catalogoId, std::optional<double> latitud,
                      std::optional<double> longitud, SesionGuion *sesion, QList<FilaEscena> filas,
                      QWidget *parent = nullptr);
    // The same, with the catalogue entry and the place read from a location record: a value of
    // another type counts as absent.
    EscenasEnLocacion(const QJsonObject &ficha, SesionGuion *sesion, QList<FilaEscena> filas,
                      QWidget *parent = nullptr);

    const std::optional<QString> &catalogoId() const { return m_catalogoId; }
    const std::optional<double> &latitud() const { return m_latitud; }
    const std::optional<double> &longitud() const { return m_longitud; }

    // Rebuilds the cards, the notice and the entries from the session's current lines.
    void mostrar();

private:
    friend class tst_EscenasEnLocacion;

    QWidget *tarjeta(const QString &valor, const QString &etiqueta);
    QWidget *entrada(const Renglon &renglon);

    std::optional<QString> m_catalogoId;
    std::optional<double> m_latitud;
    std::optional<double> m_longitud;
    QPointer<SesionGuion> m_sesion;
    QList<FilaEscena> m_filas;
    QHash<QString, qint64> m_octavos;
    QHash<QString, QString> m_numeros;
    std::optional<Locaciones::Resumen> m_mostrado;

    QWidget *m_tarjetas = nullptr;
    QLabel *m_aviso = nullptr;
    QVBoxLayout *m_lista = nullptr;
};
