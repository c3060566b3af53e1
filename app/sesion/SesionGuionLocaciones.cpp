// The one path of every location request: the service's location records live under the
// script, and the breakdown sync operations a reply carries reach the script before the caller
// sees the reply.

#include "SesionGuion.h"

#include "almacen/Locaciones.h"

#include "comun/LecturaJson.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>

namespace {

// A local script's code is "archivo:" and a path on this machine, which would become part of
// the request's path. A plain `Error`, not a network one: no window may take this for a lost
// connection and fall back to an offline copy.
void soloEnLaNube(const QString &codigo)
{
    if (!SesionGuion::esCodigoServicio(codigo))
        throw Error(QCoreApplication::translate("SesionGuion",
                                                "Las locaciones necesitan un guion en la nube."));
}

} // namespace

QCoro::Task<QJsonObject> SesionGuion::locaciones(QString metodo, QString subruta,
                                                 std::optional<QJsonObject> json)
{
    const QString codigoGuion = m_codigo;
    soloEnLaNube(codigoGuion);

    QPointer<SesionGuion> yo(this);
    // The client lives in this frame for as long as its request does.
    const ClienteAPI api = cliente();
    // Its errors reach the caller as they are; nothing is retried and the session stays as it was.
    QJsonObject respuesta = co_await api.locaciones(metodo, codigoGuion, subruta, std::move(json));
    if (!yo)
        co_return respuesta;

    // Anything but a non-empty list of objects is no sync at all. A read-only session leaves the
    // script alone (`cambiarDesglose`), and so does a list whose operations change nothing.
    const std::optional<QList<QJsonObject>> operaciones
        = LecturaJson::objetos(respuesta.value(u"sincronizacion"));
    if (operaciones && !operaciones->isEmpty()) {
        yo->cambiarDesglose(
            [&operaciones](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
                return Locaciones::aplicar(*operaciones, renglones, catalogo);
            });
    }
    if (metodo != u"GET")
        Q_EMIT yo->locacionesCambiadas();
    co_return respuesta;
}

QCoro::Task<QJsonObject> SesionGuion::subirFotoLocacion(qint64 locacion, QByteArray foto,
                                                        std::optional<QByteArray> video,
                                                        std::optional<QString> tomadaEn,
                                                        std::optional<QJsonObject> exif)
{
    const QString codigoGuion = m_codigo;
    soloEnLaNube(codigoGuion);
    // The client lives in this frame for as long as its request does.
    const ClienteAPI api = cliente();
    co_return co_await api.subirFotoLocacion(codigoGuion, locacion, std::move(foto),
                                             std::move(video), std::move(tomadaEn),
                                             std::move(exif));
}
