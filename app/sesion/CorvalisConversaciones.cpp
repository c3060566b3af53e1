// The user's conversations with the consultant about the script: listing them, starting one,
// going back to one and deleting one. Exactly one is current, and the reply record always holds
// its messages; every failure here is silent, and every road ends in a reload, which shows what
// the service really holds.

#include "Corvalis.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

QCoro::Task<> Corvalis::cargarConversaciones()
{
    QPointer<Corvalis> yo(this);
    // Nothing while the list is on its way: the archive shows it is loading.
    conversaciones = std::nullopt;
    QList<QJsonObject> lista;
    if (paraElServicio()) {
        try {
            const QJsonObject respuesta = co_await Cuenta::shared().cliente().nexvia(
                u"GET"_s, ruta() + u"/conversaciones"_s);
            for (const QJsonValue &resumen : respuesta.value(u"conversaciones").toArray()) {
                // A list with anything but summaries lists none.
                if (!resumen.isObject()) {
                    lista.clear();
                    break;
                }
                lista.append(resumen.toObject());
            }
        } catch (const Error &) {
            lista.clear();
        }
    }
    if (yo)
        conversaciones = lista;
}

QCoro::Task<> Corvalis::nuevaConversacion()
{
    QPointer<Corvalis> yo(this);
    if (m_ventana)
        m_ventana->cerrarArchivo();
    texto = QString();
    if (paraElServicio())
        co_await pedir(u"/conversaciones"_s, std::nullopt);
    if (yo)
        co_await cargar();
}

QCoro::Task<> Corvalis::abrirConversacion(QJsonObject resumen)
{
    QPointer<Corvalis> yo(this);
    if (m_ventana)
        m_ventana->cerrarArchivo();
    // The current one is already open: the compose text stays.
    if (resumen.value(u"actual") == QJsonValue(true))
        co_return;
    const std::optional<qint64> numero = id(resumen.value(u"id"));
    if (!numero)
        co_return;
    texto = QString();
    if (paraElServicio())
        co_await pedir(u"/conversaciones/"_s + QString::number(*numero) + u"/abrir"_s,
                       std::nullopt);
    if (yo)
        co_await cargar();
}

QCoro::Task<> Corvalis::eliminarConversacion(QJsonObject resumen)
{
    QPointer<Corvalis> yo(this);
    const std::optional<qint64> numero = id(resumen.value(u"id"));
    if (!numero)
        co_return;
    const QJsonValue titulo = resumen.value(u"titulo");
    const bool confirmado = Escritorio::actual().confirmar(
        tr("¿Eliminar «%1»?").arg(titulo.isString() ? titulo.toString() : QString()),
        tr("Se borra para siempre esta conversación con el Corvalis. La ficha, las memorias y el "
           "diagnóstico se quedan."),
        tr("Eliminar"));
    if (!confirmado || !yo)
        co_return;
    if (paraElServicio()) {
        try {
            co_await Cuenta::shared().cliente().nexvia(
                u"DELETE"_s, ruta() + u"/conversaciones/"_s + QString::number(*numero));
        } catch (const Error &) {
            // The reload shows what the service kept.
        }
        if (!yo)
            co_return;
    }
    // Every row of that id goes, however its number is written; the archive stays open.
    if (std::optional<QList<QJsonObject>> lista = conversaciones.value()) {
        lista->removeIf(
            [&numero](const QJsonObject &otro) { return id(otro.value(u"id")) == numero; });
        conversaciones = lista;
    }
    co_await cargar();
}
