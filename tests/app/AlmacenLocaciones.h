#pragma once

// What the offline locations views' suites share: a script on the stand-in service with two
// location records and the groups of their form, and an offline store of it in a temporary
// folder, filled by a real synchronisation.

#include "EntornoSesion.h"

#include "almacen/LocacionesSinConexion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

class AlmacenLocaciones
{
public:
    EntornoSesion entorno;
    std::unique_ptr<QTemporaryDir> carpeta;
    QString codigo;

    // Location 5 "Casa" (visited, with a phone, a parking box ticked, an access option, tied to
    // the library, one range on the service) and location 6 "Patio" (nothing set).
    static QJsonArray registros()
    {
        return QJsonArray {
            QJsonObject {
                {"id", 5},
                {"nombre", "Casa"},
                {"estado", "visitada"},
                {"bibliotecaId", 3},
                {"valores",
                 QJsonObject {{"telefono", "x"}, {"estacionamiento", true}, {"acceso", "b"}}},
                {"disponibilidad",
                 QJsonArray {
                     QJsonObject {{"id", 101}, {"desde", "2025-05-03"}, {"hasta", "2025-05-04"}}}}},
            QJsonObject {{"id", 6}, {"nombre", "Patio"}}};
    }

    // "Datos": a text, a long text, a check and a select whose labels sort the other way round
    // from their keys; "Extra": one field without a label or a type.
    static QJsonArray grupos()
    {
        return QJsonArray {
            QJsonObject {
                {"clave", "datos"},
                {"titulo", "Datos"},
                {"campos",
                 QJsonArray {
                     QJsonObject {{"clave", "telefono"}, {"etiqueta", "Teléfono"}},
                     QJsonObject {{"clave", "notas"}, {"etiqueta", "Notas"}, {"tipo", "area"}},
                     QJsonObject {{"clave", "estacionamiento"},
                                  {"etiqueta", "Estacionamiento"},
                                  {"tipo", "check"}},
                     QJsonObject {{"clave", "acceso"},
                                  {"etiqueta", "Acceso"},
                                  {"tipo", "select"},
                                  {"opciones", QJsonObject {{"b", "Alfa"}, {"a", "Zeta"}}}}}}},
            QJsonObject {{"clave", "extra"},
                         {"titulo", "Extra"},
                         {"campos", QJsonArray {QJsonObject {{"clave", "fax"}}}}}};
    }

    QString iniciar(const QString &suite) { return entorno.iniciar(suite); }

    // Before each test: an empty service, the script with its records and groups, an empty
    // folder.
    void reiniciar()
    {
        entorno.reiniciar();
        carpeta = std::make_unique<QTemporaryDir>();
        codigo = entorno.crearGuion({QStringLiteral("INT. CASA - DÍA")});
        poner(registros());
        sinConexion({{"grupos", grupos()}});
    }

    void poner(const QJsonArray &locaciones)
    {
        entorno.servicio.gancho("POST", QStringLiteral("locaciones"),
                                QJsonObject {{"codigo", codigo}, {"locaciones", locaciones}});
    }

    // The offline read's groups, edit flag or values, as the hook takes them.
    void sinConexion(QJsonObject cambios)
    {
        cambios.insert(QStringLiteral("codigo"), codigo);
        entorno.servicio.gancho("POST", QStringLiteral("locaciones/sin-conexion"), cambios);
    }

    // Another user's values on the service for one location.
    void otroCambia(qint64 id, const QJsonObject &valores)
    {
        sinConexion({{"valores", QJsonObject {{QString::number(id), valores}}}});
    }

    ClienteAPI api() const { return ClienteAPI(entorno.servicio.base(), entorno.ana.token); }

    QString rutaSinConexion() const
    {
        return EntornoSesion::ruta(codigo, QStringLiteral("/locaciones/sin-conexion"));
    }

    std::unique_ptr<LocacionesSinConexion> nuevo() const
    {
        return std::make_unique<LocacionesSinConexion>(codigo, carpeta->path());
    }

    // A store holding the service's copy.
    std::unique_ptr<LocacionesSinConexion> conCopia() const
    {
        auto almacen = nuevo();
        sincronizar(*almacen);
        return almacen;
    }

    std::optional<QStringList> sincronizar(LocacionesSinConexion &almacen) const
    {
        return Tareas::esperar(almacen.sincronizar(api()));
    }

    // The bodies of the offline batches the stand-in received, in order.
    QList<QJsonArray> lotes()
    {
        QList<QJsonArray> lista;
        for (const QJsonValue &peticion : entorno.servicio.peticiones(rutaSinConexion(), "POST")) {
            const QByteArray cuerpo = peticion.toObject().value("cuerpo").toString().toUtf8();
            lista.append(QJsonDocument::fromJson(cuerpo).object().value("operaciones").toArray());
        }
        return lista;
    }
};
