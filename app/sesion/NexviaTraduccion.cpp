// The translation job of `Nexvia`: start, read, poll, stop, close its notice, open the copy and
// mark the translator's notes as seen.
#include "Nexvia.h"

#include "almacen/Navegacion.h"
#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"

#include <QJsonValue>
#include <QLoggingCategory>

#include <cmath>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente.traduccion")

using namespace Qt::StringLiterals;

// A job's id is a whole number; anything else (a fraction, a text) counts as none.
std::optional<qint64> idDe(const std::optional<QJsonObject> &registro)
{
    if (!registro)
        return std::nullopt;
    const QJsonValue id = registro->value(u"id");
    if (!id.isDouble())
        return std::nullopt;
    const double valor = id.toDouble();
    if (!std::isfinite(valor) || std::trunc(valor) != valor || std::abs(valor) > 9.0e15)
        return std::nullopt;
    return qint64(valor);
}

QString ruta(qint64 id, QStringView final)
{
    return u"/ia/traduccion/"_s + QString::number(id) + u'/' + final;
}

} // namespace

bool Nexvia::traduciendo() const
{
    return m_traduccion && m_traduccion->value(u"enCurso").toBool(false);
}

void Nexvia::setTraduccion(std::optional<QJsonObject> traduccion)
{
    if (traduccion == m_traduccion)
        return;
    m_traduccion = std::move(traduccion);
    Q_EMIT traduccionCambiada();
}

void Nexvia::setNotasTraduccion(std::optional<QJsonObject> notas)
{
    if (notas == m_notasTraduccion)
        return;
    m_notasTraduccion = std::move(notas);
    Q_EMIT notasTraduccionCambiadas();
}

bool Nexvia::abrirCopia(const QString &codigo)
{
    // Only a script of the service: a local path from the service would open, and then save
    // over, a file of this computer.
    if (!SesionGuion::esCodigoServicio(codigo))
        return false;
    Navegacion::shared().setGuion(codigo);
    return true;
}

QCoro::Task<> Nexvia::iniciarTraduccion(std::optional<QString> origen, QString destino,
                                        QString nivel)
{
    SesionGuion *sesionActual = sesion();
    if (!sesionActual)
        co_return;
    QPointer<Nexvia> yo(this);
    // The job reads the service's copy of the script, as a breakdown does.
    sesionActual->vaciarEditorSiHay();
    co_await sesionActual->volcar();
    if (!yo || !yo->sesion())
        co_return;
    QJsonObject cuerpo {{u"destino"_s, destino}, {u"nivel"_s, nivel}};
    if (origen)
        cuerpo.insert(u"origen"_s, *origen);
    co_await yo->pedir(u"POST"_s, u"/ia/traduccion"_s, cuerpo);
    if (!yo)
        co_return;
    co_await yo->leerTraduccion();
    if (yo)
        yo->sondear();
}

QCoro::Task<> Nexvia::leerTraduccion()
{
    if (!sesion())
        co_return;
    QPointer<Nexvia> yo(this);
    const bool enCurso = traduciendo();
    QJsonObject respuesta;
    try {
        respuesta = co_await pedir(u"GET"_s, u"/ia/traduccion"_s);
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se leyó la traducción:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    const QJsonValue traduccion = respuesta.value(u"traduccion");
    yo->setTraduccion(traduccion.isObject() ? std::optional(traduccion.toObject()) : std::nullopt);
    // The translator's notes come with the assistant's state, not with the job's record: a job
    // that just ended may have left some, which the writer reads now rather than at a reopening.
    if (enCurso && !yo->traduciendo())
        co_await yo->leerNotasTraduccion();
}

QCoro::Task<> Nexvia::leerNotasTraduccion()
{
    QPointer<Nexvia> yo(this);
    QJsonObject estado;
    try {
        // With the results: a read without them is the one that moves a breakdown job on.
        estado = co_await pedir(u"GET"_s, u"/ia"_s, std::nullopt, true);
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se leyeron las notas de la traducción:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    const QJsonValue notas = estado.value(u"notasTraduccion");
    if (notas.isObject())
        yo->setNotasTraduccion(notas.toObject());
}

void Nexvia::sondear()
{
    ++m_generacionTraduccion;
    // The poll this one replaces ends now if it is between passes.
    terminarEspera(m_esperaTraduccion);
    sondeoTraduccion(m_generacionTraduccion);
}

QCoro::Task<> Nexvia::sondeoTraduccion(quint64 generacion)
{
    QPointer<Nexvia> yo(this);
    while (yo && yo->m_generacionTraduccion == generacion) {
        // A named awaiter: g++ 12 destroys a temporary one twice.
        Pausa pausa {yo->m_esperaTraduccion, yo->m_esperaSondeo};
        co_await pausa;
        // The client gone, its session gone or a newer poll: this one ends without asking.
        if (!yo || yo->m_generacionTraduccion != generacion || !yo->sesion())
            co_return;
        co_await yo->leerTraduccion();
        if (!yo || yo->m_generacionTraduccion != generacion || !yo->traduciendo())
            co_return;
    }
}

QCoro::Task<> Nexvia::cancelarTraduccion()
{
    if (!sesion())
        co_return;
    if (!Escritorio::actual().confirmar(tr("¿Detener la traducción?"),
                                        tr("No se creará la copia traducida."), tr("Detener")))
        co_return;
    QPointer<Nexvia> yo(this);
    // The poll stops before the request, so no pass reads between the two.
    ++m_generacionTraduccion;
    terminarEspera(m_esperaTraduccion);
    try {
        co_await pedir(u"DELETE"_s, u"/ia/traduccion"_s);
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se pudo detener la traducción:" << fallo.descripcion();
    }
    if (yo)
        co_await yo->leerTraduccion();
}

QCoro::Task<> Nexvia::cerrarAviso(bool abrir)
{
    if (!sesion())
        co_return;
    const std::optional<qint64> id = idDe(m_traduccion);
    if (!id)
        co_return;
    const QJsonValue guion = m_traduccion->value(u"guion");
    // The banner goes at once, before the service hears of it.
    setTraduccion(std::nullopt);
    QPointer<Nexvia> yo(this);
    try {
        co_await pedir(u"POST"_s, ruta(*id, u"vista"));
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se cerró el aviso de la traducción:" << fallo.descripcion();
    }
    if (yo && abrir && guion.isString())
        abrirCopia(guion.toString());
}

QCoro::Task<> Nexvia::reponer()
{
    if (!sesion())
        co_return;
    const std::optional<qint64> id = idDe(m_traduccion);
    if (!id)
        co_return;
    QPointer<Nexvia> yo(this);
    std::optional<QString> fallo;
    QJsonObject respuesta;
    try {
        respuesta = co_await pedir(u"POST"_s, ruta(*id, u"reponer"));
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (fallo) {
        co_await alertarSinDetalle(*fallo);
        co_return;
    }
    if (!yo)
        co_return;
    yo->setTraduccion(std::nullopt);
    const QJsonValue guion = respuesta.value(u"guion");
    if (guion.isString() && !abrirCopia(guion.toString()))
        co_await alertarSinDetalle(tr("El servicio respondió con un guion que no se puede abrir."));
}

QCoro::Task<> Nexvia::notasVistas()
{
    if (!sesion())
        co_return;
    const std::optional<qint64> id = idDe(m_notasTraduccion);
    if (!id)
        co_return;
    setNotasTraduccion(std::nullopt);
    try {
        co_await pedir(u"POST"_s, ruta(*id, u"notas-vistas"));
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se marcaron las notas como vistas:" << fallo.descripcion();
    }
}
