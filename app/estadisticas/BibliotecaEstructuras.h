#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ClienteAPI;

// A beat or act of a structure lane, placed in percent of the running time.
struct PuntoEstructura
{
    QString etiqueta;
    double desde = 0;
    double hasta = 0;
    QString descripcion;

    bool operator==(const PuntoEstructura &) const = default;

    // Read key by key from a point record: "hasta" missing is "desde".
    static PuntoEstructura de(const QJsonObject &registro);
};

// One lane of a narrative structure; the name may be empty.
struct CarrilEstructura
{
    QString nombre;
    QList<PuntoEstructura> puntos;

    bool operator==(const CarrilEstructura &) const = default;

    // The lanes of a structure record: its "carriles" when a non-empty list of objects, else one
    // unnamed lane of its "puntos" (none without points).
    static QList<CarrilEstructura> de(const std::optional<QJsonObject> &registro);
    // {"nombre", "puntos": [{"etiqueta", "desde", "hasta"}]}: the form the collaboration core
    // and the service's save body take; descriptions are left out.
    QJsonObject datos() const;
};

// The narrative structures a script can be measured against: the service's templates and the
// user's own. One per session, created with it.
//
class BibliotecaEstructuras : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cargada READ cargada NOTIFY cargadaCambiada)

public:
    explicit BibliotecaEstructuras(QObject *padre = nullptr);

    bool cargada() const { return m_cargada; }
    // Template key to template record; the keys in the order the service listed them; the
    // user's own structures in the service's order.
    const QJsonObject &plantillas() const { return m_plantillas; }
    const QStringList &orden() const { return m_orden; }
    const QList<QJsonObject> &biblioteca() const { return m_biblioteca; }

    // Loads the templates and the user's structures and marks the library loaded; a failure
    // leaves it unchanged and unloaded.
    QCoro::Task<> cargar(ClienteAPI cliente);

    // The lanes of the structure a script configuration chooses ("estructura_narrativa", or
    // "personalizada" with "estructura_narrativa_personalizada_id"); none when nothing is chosen
    // or the library does not know it.
    QList<CarrilEstructura> carriles(const QJsonObject &datos) const;

Q_SIGNALS:
    void cargadaCambiada();
    void plantillasCambiadas();

private:
    friend class tst_BarraDuracion;

    bool m_cargada = false;
    QJsonObject m_plantillas;
    QStringList m_orden;
    QList<QJsonObject> m_biblioteca;
    // How many loads were asked for.
    int m_intentos = 0;
};
