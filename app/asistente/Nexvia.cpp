/*
 * Holds the assistant's state for one script as the JSON record last read from the service, and
 * gives typed readings of it. Requests go through `pedir()`; `actualizar()` and `leerDesglose()`
 * store the replies with setters that signal the change. `cargar()` ties the object to a session
 * and does the first reads. This object may be destroyed while a request is suspended, so after
 * each `co_await` the coroutines check a `QPointer` to it before touching members again.
 */
#include "Nexvia.h"

#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorIa.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMessageBox>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente")

using namespace Qt::StringLiterals;

// Missing, null and wrongly typed values all read as no record.
std::optional<QJsonObject> objetoDe(const QJsonValue &valor)
{
    return valor.isObject() ? std::optional(valor.toObject()) : std::nullopt;
}

int enteroDe(const QJsonValue &valor)
{
    // `toInt()` gives 0 for a number that is not whole: 12 stays 12, 2.5 becomes 0.
    return valor.isDouble() ? valor.toInt() : 0;
}

// The session's "ia" notice runs this: the client may be gone by then.
QCoro::Task<> releer(QPointer<Nexvia> nexvia)
{
    if (nexvia)
        co_await nexvia->leerDesglose();
}

} // namespace

Nexvia::Nexvia(QObject *padre)
    : QObject(padre)
{ }

Nexvia::Nexvia(QString codigo, QObject *padre)
    : QObject(padre)
    , m_codigo(std::move(codigo))
{ }

SesionGuion *Nexvia::sesion() const
{
    return m_sesion.data();
}

void Nexvia::setEstado(QJsonObject estado)
{
    // Unlike the other setters this one does not compare, so each successful read signals even
    // when the record is the same.
    m_estado = std::move(estado);
    Q_EMIT estadoCambiado();
}

void Nexvia::setConsentido(bool consentido)
{
    if (m_consentido == consentido)
        return;
    m_consentido = consentido;
    Q_EMIT consentidoCambiado();
}

void Nexvia::setIniciandoDesglose(std::optional<QString> tipo)
{
    if (m_iniciandoDesglose == tipo)
        return;
    m_iniciandoDesglose = std::move(tipo);
    Q_EMIT iniciandoDesgloseCambiado();
}

void Nexvia::setAvisoListo(bool avisoListo)
{
    if (m_avisoListo == avisoListo)
        return;
    m_avisoListo = avisoListo;
    Q_EMIT avisoListoCambiado();
}

std::optional<QJsonObject> Nexvia::analizando() const
{
    return objetoDe(m_estado.value(u"analizando"));
}

std::optional<Nexvia::Analisis> Nexvia::analisis() const
{
    const std::optional<QJsonObject> registroAnalisis = analizando();
    if (!registroAnalisis)
        return std::nullopt;
    const QJsonObject &a = *registroAnalisis;
    // Fields absent from the record become an empty text, false or 0, so a partial record still
    // gives a result.
    return Analisis {a.value(u"tipo").toString(),         a.value(u"mio").toBool(false),
                     a.value(u"autor").toString(),        enteroDe(a.value(u"hechos")),
                     enteroDe(a.value(u"total")),         a.value(u"fase").toString(),
                     a.value(u"deteniendo").toBool(false)};
}

std::optional<QJsonObject> Nexvia::revision() const
{
    return objetoDe(m_estado.value(u"revision"));
}

QList<QJsonObject> Nexvia::sugerencias() const
{
    // All records or none, as a list of a different shape means the reply is not understood.
    QList<QJsonObject> lista;
    for (const QJsonValue &valor : m_estado.value(u"sugerencias").toArray()) {
        if (!valor.isObject())
            return {};
        lista.append(valor.toObject());
    }
    return lista;
}

QMap<QString, QJsonObject> Nexvia::scriptDays() const
{
    QMap<QString, QJsonObject> dias;
    const QJsonObject todos = m_estado.value(u"scriptDays").toObject();
    for (auto it = todos.begin(); it != todos.end(); ++it) {
        // The same rule as for the suggestions: one value that is not an object empties the whole
        // map.
        if (!it.value().isObject())
            return {};
        dias.insert(it.key(), it.value().toObject());
    }
    return dias;
}

// The arguments are taken by value because the coroutine outlives the caller's temporaries. A code
// "abc" with "/ia" asks for "guiones/abc/ia". Failures reach the caller in every case.
QCoro::Task<QJsonObject> Nexvia::pedir(QString metodo, QString sufijo,
                                       std::optional<QJsonObject> cuerpo, bool conResultados)
{
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + m_codigo + sufijo;
    ClienteAPI::Consulta consulta;
    if (conResultados)
        consulta.append({u"sugerencias"_s, u"1"_s});
    try {
        co_return co_await Cuenta::shared().cliente().nexvia(metodo, ruta, std::move(cuerpo),
                                                             std::move(consulta));
    } catch (const ErrorIa &error) {
        // Consent withdrawn on the service: the sheets show their consent box again.
        if (error.faltaConsentimiento() && yo)
            yo->setConsentido(false);
        throw;
    }
}

QCoro::Task<> Nexvia::cargar(SesionGuion *sesion)
{
    // A local script leaves the previous session and code as they were.
    if (sesion && sesion->esLocal())
        co_return;
    m_sesion = sesion;
    // Remembers that a session was given, so that a null `m_sesion` later means it was destroyed.
    // `actualizar()` and `consentir()` then stop, while an object that has only a code goes on.
    m_conSesion = sesion != nullptr;
    if (!sesion)
        co_return;
    m_codigo = sesion->codigo();
    // Guarded because the session may outlive this object.
    sesion->setRecargarIa([yo = QPointer<Nexvia>(this)] { return releer(yo); });

    QPointer<Nexvia> yo(this);
    try {
        co_await actualizar();
    } catch (const Error &fallo) {
        // The assistant keeps what it had and reads again at the next notice or load.
        qCInfo(registro) << "no se leyó el estado del asistente:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    // The first read came without the results; this second one asks for them, only when the
    // assistant is active.
    if (m_estado.value(u"activa").toBool(false))
        co_await leerDesglose();
}

QCoro::Task<> Nexvia::actualizar()
{
    if (m_codigo.isEmpty() || (m_conSesion && !m_sesion))
        co_return;
    QPointer<Nexvia> yo(this);
    const QJsonObject estado = co_await pedir(u"GET"_s, u"/ia"_s);
    if (!yo)
        co_return;
    // Stored before the signals below, so their listeners already read the new record.
    setEstado(estado);
    setConsentido(estado.value(u"consentido").toBool(false));
    const std::optional<QJsonObject> traduccion = objetoDe(estado.value(u"traduccion"));
    // Signalled only on a real difference, as listeners rebuild what they show. A record that
    // disappears counts as one.
    if (traduccion != m_traduccion) {
        m_traduccion = traduccion;
        Q_EMIT traduccionCambiada();
    }
    const std::optional<QJsonObject> notas = objetoDe(estado.value(u"notasTraduccion"));
    if (notas != m_notasTraduccion) {
        m_notasTraduccion = notas;
        Q_EMIT notasTraduccionCambiadas();
    }
}

// Rereads the state with the results, leaving the translation and the notes alone. A failure is
// logged, not thrown, and the former state stays.
QCoro::Task<> Nexvia::leerDesglose()
{
    if (!sesion())
        co_return;
    QPointer<Nexvia> yo(this);
    QJsonObject estado;
    try {
        estado = co_await pedir(u"GET"_s, u"/ia"_s, std::nullopt, true);
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se releyó el estado del asistente:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    // Taken out before the record is moved away.
    const QJsonValue consentido = estado.value(u"consentido");
    setEstado(std::move(estado));
    // Without a boolean the present consent stands, whereas `actualizar()` reads its absence as
    // false.
    if (consentido.isBool())
        setConsentido(consentido.toBool());
}

QCoro::Task<> Nexvia::consentir()
{
    if (m_codigo.isEmpty() || (m_conSesion && !m_sesion) || m_consentido)
        co_return;
    QPointer<Nexvia> yo(this);
    // If this throws, the flag below stays down and the caller gets the error.
    co_await pedir(u"POST"_s, u"/ia/consentimiento"_s);
    if (yo)
        yo->setConsentido(true);
}
