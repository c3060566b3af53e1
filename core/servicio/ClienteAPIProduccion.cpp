// Production data (availability, report layouts, sides days, weather, logos), revisions and the
// per-script configuration.
#include "ClienteAPI.h"

#include "servicio/OperacionesServicio.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cmath>

using namespace OperacionesServicio;

namespace {

// Nothing is put between the two parts, so `resto` must bring its own leading slash: "ab" and
// "/sides/dias" give "guiones/ab/sides/dias".
QString rutaGuion(const QString &codigo, const QString &resto)
{
    return QStringLiteral("guiones/") + codigo + resto;
}

// Builds on `rutaGuion`, and `resto` again starts with its slash: "ab", "7" and "/copia" give
// "guiones/ab/revisiones/7/copia".
QString rutaRevision(const QString &codigo, const QString &revision, const QString &resto)
{
    return rutaGuion(codigo, QStringLiteral("/revisiones/") + revision + resto);
}

QString rutaDiseno(const QString &tipo)
{
    return QStringLiteral("yo/disenos-reporte/") + tipo;
}

// The code of the script that a restore or a copy opens: the reply's text "id". A 2xx reply
// without one fails as its status would, so the caller never opens a script with no code.
QCoro::Task<QString> guionDe(ClienteAPI cliente, QString metodo, QString ruta)
{
    // The raw request hands back status and body together, and both are needed below to choose
    // between the id and the error. The client and the strings are parameters by value, so the
    // coroutine keeps its own copies while it is suspended.
    const ClienteAPI::Respuesta respuesta = co_await cliente.peticionCruda(metodo, ruta);
    if (exito(respuesta.estado)) {
        const QJsonValue id = registro(respuesta.cuerpo).value(u"id");
        // A number is not converted: {"id": 7} ends in the throw below, just as a missing key
        // does.
        if (id.isString())
            co_return id.toString();
    }
    throw ClienteAPI::error(respuesta.estado, respuesta.cuerpo);
}

} // namespace

QCoro::Task<QJsonObject> ClienteAPI::disponibilidad(QString codigo) const
{
    co_return registro(co_await estandar(*this, QStringLiteral("GET"),
                                         rutaGuion(codigo, QStringLiteral("/disponibilidad"))));
}

QCoro::Task<QByteArray> ClienteAPI::disenoReporte(QString tipo) const
{
    co_return co_await estandar(*this, QStringLiteral("GET"), rutaDiseno(tipo));
}

QCoro::Task<QByteArray> ClienteAPI::guardarDisenoReporte(QString tipo, QByteArray json) const
{
    // Here `json` is the parameter, sent as the caller built it; it hides the function of that
    // name that later methods call on their bodies.
    co_return co_await estandar(*this, QStringLiteral("PUT"), rutaDiseno(tipo), json);
}

QCoro::Task<QByteArray> ClienteAPI::restaurarDisenoReporte(QString tipo) const
{
    // Same path as the read and the write above; only the verb differs, and the reply's bytes are
    // again returned undecoded.
    co_return co_await estandar(*this, QStringLiteral("DELETE"), rutaDiseno(tipo));
}

QCoro::Task<QList<QJsonObject>> ClienteAPI::sidesDias(QString codigo) const
{
    const QByteArray respuesta = co_await estandar(
        *this, QStringLiteral("GET"), rutaGuion(codigo, QStringLiteral("/sides/dias")));
    co_return listaDeObjetos(registro(respuesta).value(u"dias"));
}

QCoro::Task<QByteArray> ClienteAPI::clima(double lat, double lon, QString fecha) const
{
    const Consulta consulta {{QStringLiteral("lat"), textoCoordenada(lat)},
                             {QStringLiteral("lon"), textoCoordenada(lon)},
                             {QStringLiteral("fecha"), fecha}};
    // The empty optional fills the body's place, so that the query can follow it.
    co_return co_await estandar(*this, QStringLiteral("GET"), QStringLiteral("clima"), std::nullopt,
                                consulta);
}

// Writes the shortest digits that read back as the same double, with a point whatever the locale,
// and makes sure a plain number shows a decimal part: 19 gives "19.0", -99.1332 gives "-99.1332".
QString ClienteAPI::textoCoordenada(double valor)
{
    // Must come before the range test: a NaN fails every comparison there, would take the fixed
    // form and, having no point, would end as "nan.0".
    if (std::isnan(valor))
        return QStringLiteral("nan");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Plain digits between 0.0001 and 2^53, where every whole number is exact; exponent form
    // outside ("1e-05").
    const double magnitud = std::fabs(valor);
    // Zero is kept out by name, as it lies below the lower limit and would print as "0e+00"; it
    // ends as "0.0" instead. The limits differ: 0.0001 itself stays in plain digits, while 2^53
    // itself already takes the exponent.
    const bool exponente = magnitud != 0 && (magnitud < 1e-4 || magnitud >= 9007199254740992.0);
    // Ample room: the shortest form needs at most 17 significant digits, and the limits above keep
    // the zeros of the fixed form few, so sign, point and exponent fit easily.
    char texto[64];
    const auto [fin, fallo]
        = std::to_chars(texto, texto + sizeof texto, valor,
                        exponente ? std::chars_format::scientific : std::chars_format::fixed);
    Q_ASSERT(fallo == std::errc());
    // `to_chars` writes no terminating zero, so the length has to come from the end pointer.
    QString resultado = QString::fromLatin1(texto, fin - texto);
    // The fixed form of a whole number has no point: "19" becomes "19.0". The exponent form is
    // left alone, or "1e-05" would turn into "1e-05.0".
    if (!exponente && !resultado.contains(u'.'))
        resultado += QStringLiteral(".0");
    return resultado;
}

QCoro::Task<QJsonObject> ClienteAPI::logos() const
{
    co_return registro(co_await estandar(*this, QStringLiteral("GET"), QStringLiteral("yo/logos")));
}

QCoro::Task<QJsonObject> ClienteAPI::subirLogo(QByteArray datos, QString nombre) const
{
    const ArchivoMultiparte logo {QStringLiteral("logo"), datos, nombre};
    co_return co_await subirArchivo(QStringLiteral("yo/logos"), logo);
}

QCoro::Task<QList<ClienteAPI::RevisionAnterior>> ClienteAPI::revisiones(QString codigo) const
{
    const QByteArray respuesta = co_await estandar(
        *this, QStringLiteral("GET"), rutaGuion(codigo, QStringLiteral("/revisiones")));
    co_return RegistrosProduccion::listaRevisiones(respuesta);
}

QCoro::Task<QJsonObject> ClienteAPI::contenidoRevision(QString codigo, QString revision) const
{
    co_return registro(
        co_await estandar(*this, QStringLiteral("GET"),
                          rutaRevision(codigo, revision, QStringLiteral("/contenido"))));
}

QCoro::Task<QJsonObject> ClienteAPI::modoRevision(QString codigo, bool activo,
                                                  std::optional<QString> color) const
{
    QJsonObject cuerpo {{QStringLiteral("activo"), activo}};
    // Without a color the key is left out, so "no color given" and an empty text reach the service
    // as different bodies.
    if (color)
        cuerpo.insert(QStringLiteral("color"), *color);
    co_return registro(co_await estandar(*this, QStringLiteral("PATCH"),
                                         rutaGuion(codigo, QStringLiteral("/modo-revision")),
                                         json(cuerpo)));
}

QCoro::Task<QJsonObject> ClienteAPI::baseRevision(QString codigo,
                                                  QList<QJsonObject> operaciones) const
{
    const QJsonObject cuerpo {{QStringLiteral("operaciones"), arreglo(operaciones)}};
    co_return registro(co_await estandar(*this, QStringLiteral("POST"),
                                         rutaGuion(codigo, QStringLiteral("/base-revision")),
                                         json(cuerpo)));
}

QCoro::Task<QString> ClienteAPI::restaurarRevision(QString codigo, QString revision) const
{
    // The code returned is the one in the reply, which callers should open rather than assume it
    // equals `codigo`.
    co_return co_await guionDe(*this, QStringLiteral("POST"),
                               rutaRevision(codigo, revision, QStringLiteral("/restaurar")));
}

QCoro::Task<QString> ClienteAPI::copiaDeRevision(QString codigo, QString revision) const
{
    co_return co_await guionDe(*this, QStringLiteral("POST"),
                               rutaRevision(codigo, revision, QStringLiteral("/copia")));
}

QCoro::Task<QString> ClienteAPI::restaurarBloqueada(QString codigo) const
{
    // No revision appears in this path: the request names only the script.
    co_return co_await guionDe(*this, QStringLiteral("POST"),
                               rutaGuion(codigo, QStringLiteral("/restaurar-bloqueada")));
}

QCoro::Task<QJsonObject> ClienteAPI::cambiarConfiguracion(QString codigo, QJsonObject cambios,
                                                          std::optional<QJsonObject> base,
                                                          std::optional<QString> socket) const
{
    QJsonObject cuerpo {{QStringLiteral("cambios"), cambios}};
    // A missing base and an empty one are different requests: the first sends no "base" key, the
    // second sends an empty object.
    if (base)
        cuerpo.insert(QStringLiteral("base"), *base);
    Cabeceras cabeceras;
    if (socket)
        cabeceras.insert(QStringLiteral("X-Socket-ID"), *socket);

    // Sent raw because the configuration has to be checked along with the status before anything
    // is returned. The empty braces hold the place of the argument that precedes the headers.
    const Respuesta respuesta = co_await peticionCruda(
        QStringLiteral("PATCH"), rutaGuion(codigo, QStringLiteral("/configuracion")), json(cuerpo),
        {}, cabeceras);
    if (!exito(respuesta.estado))
        throw error(respuesta.estado, respuesta.cuerpo);
    // The caller adopts the answer as its whole configuration: a reply without one must not
    // wipe every setting of the script.
    const QJsonValue configuracion = registro(respuesta.cuerpo).value(u"configuracion");
    // An empty object passes and is returned as a configuration with no settings; a missing key, a
    // null or an array throws, even though the status was a success.
    if (!configuracion.isObject())
        throw error(respuesta.estado, respuesta.cuerpo);
    co_return configuracion.toObject();
}
