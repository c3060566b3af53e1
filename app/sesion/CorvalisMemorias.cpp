// The consultant's memories: saving and deleting one, and accepting the memory an answer
// proposes. The service answers each change with the list that applies to this script.

#include "Corvalis.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

QStringList Corvalis::alcancesMemoria() const
{
    const std::optional<QJsonObject> registro = cv.value();
    if (registro && registro->value(u"serie").isObject())
        return {u"general"_s, u"serie"_s, u"guion"_s};
    return {u"general"_s, u"guion"_s};
}

void Corvalis::tomarMemorias(const QJsonObject &respuesta)
{
    std::optional<QJsonObject> registro = cv.value();
    if (!registro)
        return;
    const QJsonValue memorias = respuesta.value(u"memorias");
    if (memorias.isArray())
        registro->insert(u"memorias"_s, memorias);
    else
        registro->remove(u"memorias");
    cv = registro;
}

QCoro::Task<bool> Corvalis::guardarMemoria(QString texto, QString alcance, std::optional<qint64> id)
{
    QPointer<Corvalis> yo(this);
    if (!paraElServicio())
        co_return false;
    // 1. The text goes as the writer gave it.
    QJsonObject cuerpo {{u"texto"_s, texto}, {u"alcance"_s, alcance}};
    if (id)
        cuerpo.insert(u"id"_s, *id);
    // 2.
    QJsonObject respuesta;
    try {
        respuesta = co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta() + u"/memorias"_s,
                                                               cuerpo);
    } catch (const Error &fallo) {
        // 4. The list stays as it was.
        if (yo)
            Escritorio::actual().alertar(fallo.descripcion());
        co_return false;
    }
    if (!yo)
        co_return false;
    // 3.
    tomarMemorias(respuesta);
    co_return true;
}

QCoro::Task<> Corvalis::borrarMemoria(qint64 id)
{
    QPointer<Corvalis> yo(this);
    if (!paraElServicio())
        co_return;
    QJsonObject respuesta;
    try {
        respuesta = co_await Cuenta::shared().cliente().nexvia(
            u"DELETE"_s, ruta() + u"/memorias/"_s + QString::number(id));
    } catch (const Error &) {
        // The row stays; the next load shows what the service kept.
        co_return;
    }
    if (yo)
        tomarMemorias(respuesta);
}

QCoro::Task<> Corvalis::recordar(QJsonObject mensaje, std::optional<QString> alcance)
{
    QPointer<Corvalis> yo(this);
    // 1. Only a message that proposes a memory.
    const QJsonValue datos = mensaje.value(u"datos");
    const QJsonValue recuerdoValor = datos.toObject().value(u"recuerdo");
    if (!datos.isObject() || !recuerdoValor.isObject())
        co_return;
    const QJsonObject recuerdo = recuerdoValor.toObject();
    // 2. The writer's choice, else the consultant's, else this script.
    const QJsonValue propuesto = recuerdo.value(u"alcance");
    QString elegido = alcance.value_or(propuesto.isString() ? propuesto.toString() : u"guion"_s);
    // 3. A script outside a series has no series to remember it in.
    const std::optional<QJsonObject> registro = cv.value();
    const QJsonValue serie = registro ? registro->value(u"serie") : QJsonValue::Undefined;
    if (elegido == u"serie" && (serie.isUndefined() || serie.isNull()))
        elegido = u"guion"_s;
    // 4.
    const QJsonValue textoValor = recuerdo.value(u"texto");
    const QString texto = textoValor.isString() ? textoValor.toString() : QString();
    // 5-6. A failed save has said why; the proposal stays open.
    const bool guardada = co_await guardarMemoria(texto, elegido);
    if (!guardada || !yo)
        co_return;
    co_await resolver(mensaje, u"recuerdo"_s);
}
