// Writing activity, the user's preferences, the personal dictionary and the interface language.
#include "ClienteAPI.h"

#include "servicio/DecodificacionEstricta.h"
#include "servicio/OperacionesServicio.h"

#include <QJsonArray>

using namespace OperacionesServicio;

namespace {

// Shared by the read and the write of each resource, so that both address the same one.
const QString rutaPreferencias = QStringLiteral("yo/preferencias");
const QString rutaDiccionario = QStringLiteral("yo/diccionario");

// The client is taken by value because the coroutine outlives the call expression; a reference
// could dangle while the request is pending.
QCoro::Task<QJsonObject> preferencias(ClienteAPI cliente)
{
    co_return registro(co_await estandar(cliente, QStringLiteral("GET"), rutaPreferencias));
}

// Sends a single top-level key, for example {"sprint": {...}}, so saving one group of preferences
// does not mention the other.
QCoro::Task<> guardarPreferencias(ClienteAPI cliente, QString clave, QJsonObject valor)
{
    const QJsonObject cuerpo {{clave, valor}};
    co_await estandar(cliente, QStringLiteral("PATCH"), rutaPreferencias, json(cuerpo));
}

QMap<QString, QString> soloPalabra(const QString &palabra)
{
    return {{QStringLiteral("palabra"), palabra}};
}

} // namespace

QCoro::Task<ClienteAPI::Hoy> ClienteAPI::escrituraHoy() const
{
    const QByteArray respuesta
        = co_await estandar(*this, QStringLiteral("GET"), QStringLiteral("escritura/hoy"));
    co_return DecodificacionEstricta::decodificar<Hoy>(respuesta);
}

// True means the caller may discard the batch, either accepted or refused for good; false means it
// should be kept for another try. The raw request is used because the 422 has to be seen as a
// status.
QCoro::Task<bool> ClienteAPI::enviarActividad(QString id, QList<QJsonObject> entradas) const
{
    const QJsonObject cuerpo {{QStringLiteral("id"), id},
                              {QStringLiteral("entradas"), arreglo(entradas)}};
    const Respuesta respuesta = co_await peticionCruda(
        QStringLiteral("POST"), QStringLiteral("escritura/actividad"), json(cuerpo));
    // 422: the service will never take this batch, so keeping it would only send it again.
    co_return exito(respuesta.estado) || respuesta.estado == 422;
}

// Tells "never set" from "set but empty": a missing or non-object "sprint" gives nullopt, while {}
// is returned as an empty object. preferenciasEnfoque gives an empty object in both cases.
QCoro::Task<std::optional<QJsonObject>> ClienteAPI::preferenciasSprint() const
{
    const QJsonValue sprint = (co_await preferencias(*this)).value(u"sprint");
    if (!sprint.isObject())
        co_return std::nullopt;
    co_return sprint.toObject();
}

QCoro::Task<QJsonObject> ClienteAPI::preferenciasEnfoque() const
{
    co_return (co_await preferencias(*this)).value(u"modoEnfoque").toObject();
}

QCoro::Task<> ClienteAPI::guardarPreferenciasSprint(QJsonObject valor) const
{
    co_await guardarPreferencias(*this, QStringLiteral("sprint"), valor);
}

QCoro::Task<> ClienteAPI::guardarPreferenciasEnfoque(QJsonObject valor) const
{
    co_await guardarPreferencias(*this, QStringLiteral("modoEnfoque"), valor);
}

QCoro::Task<QStringList> ClienteAPI::diccionario() const
{
    co_return RegistrosServicio::palabras(
        co_await estandar(*this, QStringLiteral("GET"), rutaDiccionario));
}

// The reply goes through the same decoder as in diccionario(), so the caller gets a word list
// without asking for it again.
QCoro::Task<QStringList> ClienteAPI::agregarAlDiccionario(QString palabra) const
{
    co_return RegistrosServicio::palabras(
        co_await peticion(QStringLiteral("POST"), rutaDiccionario, soloPalabra(palabra)));
}

QCoro::Task<QStringList> ClienteAPI::quitarDelDiccionario(QString palabra) const
{
    // The word goes in the body of the DELETE, never in the address.
    co_return RegistrosServicio::palabras(
        co_await peticion(QStringLiteral("DELETE"), rutaDiccionario, soloPalabra(palabra)));
}

// Accepts words for one script, apart from the personal dictionary. The whole list goes in one
// request, and an empty one is sent as [].
QCoro::Task<QStringList> ClienteAPI::aceptarPalabras(QString codigo, QStringList palabras) const
{
    const QJsonObject cuerpo {{QStringLiteral("palabras"), QJsonArray::fromStringList(palabras)}};
    co_return RegistrosServicio::palabras(co_await estandar(
        *this, QStringLiteral("POST"),
        QStringLiteral("guiones/") + codigo + QStringLiteral("/ortografia/palabras"),
        json(cuerpo)));
}

// The language is a field of the user's own record, so it is changed with a PATCH on "yo"; the
// reply's content is not used.
QCoro::Task<> ClienteAPI::cambiarIdioma(QString idioma) const
{
    const QMap<QString, QString> cuerpo {{QStringLiteral("idioma"), idioma}};
    co_await peticion(QStringLiteral("PATCH"), QStringLiteral("yo"), cuerpo);
}
