#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ClienteAPI;

// A beat or act of a structure lane, placed in percent of the running time.
struct PuntoEstructura
{
    QString etiqueta;
    double desde = 0;
    double hasta = 0;
    QString descripcion;

    bool operator==(const PuntoEstructura &) const = default;
};

// One lane of a narrative structure; the name may be empty.
struct CarrilEstructura
{
    QString nombre;
    QList<PuntoEstructura> puntos;

    bool operator==(const CarrilEstructura &) const = default;
};

// The narrative structures a script can be measured against: the service's templates and the
// user's own. One per session, created with it.
//
// This version knows no structure yet: `carriles` finds none for any configuration, and `cargar`
// asks the service nothing and leaves the library unloaded, so whoever shows lanes shows a single
// unnamed one and may ask again later.
class BibliotecaEstructuras : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cargada READ cargada NOTIFY cargadaCambiada)

public:
    explicit BibliotecaEstructuras(QObject *padre = nullptr);

    bool cargada() const { return m_cargada; }

    // Loads the templates and the user's structures and marks the library loaded; a failure
    // leaves it unchanged and unloaded.
    QCoro::Task<> cargar(ClienteAPI cliente);

    // The lanes of the structure a script configuration chooses ("estructura_narrativa", or
    // "personalizada" with "estructura_narrativa_personalizada_id"); none when nothing is chosen
    // or the library does not know it.
    QList<CarrilEstructura> carriles(const QJsonObject &datos) const;

Q_SIGNALS:
    void cargadaCambiada();

private:
    friend class tst_BarraDuracion;

    bool m_cargada = false;
    // How many loads were asked for.
    int m_intentos = 0;
};
