// The consultant's three requests: a chat message, an analysis of the script and a rewrite of a
// passage, each one POST whose effect the reload after it brings; and the analysis level each
// one carries, chosen per kind of work.

#include "Corvalis.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSettings>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// The level sent when the service recommends none.
const QString nivelPorDefecto = u"estandar"_s;

// The kind of work whose level a message of the panel's mode carries: ideas keep their own, the
// other two modes share the chat's.
QString trabajoDelModo(const QString &modo)
{
    return modo == u"ideas" ? u"ideas"_s : u"chat"_s;
}

} // namespace

bool Corvalis::paraElServicio() const
{
    return !sesion || SesionGuion::esCodigoServicio(sesion->codigo());
}

QCoro::Task<std::optional<QString>> Corvalis::pedir(QString subruta,
                                                    std::optional<QJsonObject> cuerpo)
{
    try {
        co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta() + subruta, cuerpo);
    } catch (const Error &fallo) {
        co_return fallo.descripcion();
    }
    co_return std::nullopt;
}

QCoro::Task<> Corvalis::enviar(std::optional<QString> dado)
{
    QPointer<Corvalis> yo(this);
    // 1. The compose box's send goes to the pending rewrite, whatever it holds.
    if (!dado && pedido.value()) {
        co_await enviarReescritura(true);
        co_return;
    }
    // 2-3. Nothing to say, a request on its way or an answer being written: nothing is sent.
    const QString mensaje = dado.value_or(texto.value()).trimmed();
    if (mensaje.isEmpty() || enviando || pendiente() || !paraElServicio())
        co_return;
    // 4. The flag goes up before consent is asked, which may wait on the service: a second send
    // meanwhile finds it up.
    enviando = true;
    const bool consiente = co_await consentir();
    if (!yo)
        co_return;
    if (!consiente) {
        enviando = false;
        co_return;
    }

    // 5. A passage makes the message a question about the script.
    const std::optional<Seleccion> pasaje = seleccion.value();
    const QString modoEnviado = pasaje ? u"diagnostico"_s : modo.value();
    QJsonObject cuerpo {
        {u"modo"_s, modoEnviado}, {u"texto"_s, mensaje}, {u"nivel"_s, nivel(trabajoDelModo(modo))}};
    if (pasaje)
        cuerpo.insert(u"seleccion"_s, pasaje->texto);
    std::optional<QString> escenaId = pasaje ? pasaje->escenaId : std::nullopt;
    if (!escenaId && modoEnviado == u"diagnostico" && m_ventana)
        escenaId = m_ventana->escenaDelCursor();
    if (escenaId)
        cuerpo.insert(u"escenaId"_s, *escenaId);
    if (modoEnviado == u"diagnostico")
        cuerpo.insert(u"estadisticas"_s, estadisticas());
    const std::optional<QString> fallo = co_await pedir(u"/mensajes"_s, cuerpo);
    if (!yo)
        co_return;

    // 6-7. Sent, the compose text and the passage go; refused, both stay.
    if (fallo) {
        Escritorio::actual().alertar(*fallo);
    } else {
        if (!dado)
            texto = QString();
        seleccion = std::nullopt;
    }
    co_await cargar();
    if (yo)
        enviando = false;
}

QCoro::Task<> Corvalis::diagnosticar(QString alcance)
{
    return analizar(std::move(alcance), false);
}

QCoro::Task<> Corvalis::volverAPedir(QString alcance)
{
    return analizar(std::move(alcance), true);
}

bool Corvalis::analisisFallido() const
{
    const std::optional<QJsonObject> registro = cv.value();
    return registro && registro->value(u"error").isObject() && !enCurso();
}

QCoro::Task<> Corvalis::analizar(QString alcance, bool otraVez)
{
    QPointer<Corvalis> yo(this);
    // 1. An answer being written does not hold an analysis back.
    if (enviando || !paraElServicio())
        co_return;
    // 2. The flag goes up before consent is asked, as for a message.
    enviando = true;
    const bool consiente = co_await consentir();
    if (!yo)
        co_return;
    if (!consiente) {
        enviando = false;
        co_return;
    }
    // 3-4. The analysis reads the service's copy: everything typed goes there first.
    if (QPointer<SesionGuion> deLaVentana = sesion) {
        deLaVentana->vaciarEditorSiHay();
        co_await deLaVentana->volcar();
        if (!yo)
            co_return;
    }
    // The service may have answered at last while the script was saved: a late load that found
    // the analysis given up on moving again, or its diagnosis, leaves nothing to ask again for.
    if (otraVez && !analisisFallido()) {
        enviando = false;
        co_return;
    }
    // 5.
    const QJsonObject cuerpo {{u"nivel"_s, nivel(u"diagnostico"_s)},
                              {u"alcance"_s, alcance},
                              {u"estadisticas"_s, estadisticas()}};
    const std::optional<QString> fallo = co_await pedir(u"/diagnosticar"_s, cuerpo);
    if (!yo)
        co_return;
    // 6. An analysis asked for anew is never one given up on, whatever its record says.
    if (fallo)
        Escritorio::actual().alertar(*fallo);
    else
        m_analisisDejado.clear();
    co_await cargar();
    if (yo)
        enviando = false;
}

QCoro::Task<> Corvalis::reescribir(QString tipo, QJsonObject pasaje)
{
    seleccion = std::nullopt;
    pedido = Pedido {std::move(tipo), std::move(pasaje), {}, std::nullopt, {}};
    // Nothing is sent: the compose box shows the request, and the writer sends it.
    co_await abrir();
}

QCoro::Task<> Corvalis::enviarReescritura(bool conTexto)
{
    QPointer<Corvalis> yo(this);
    // 1.
    if (!pedido.value() || enviando || !paraElServicio())
        co_return;
    // 2. The request waits for the answer being written, and stays.
    if (pendiente()) {
        Escritorio::actual().alertar(tr("Espera a que el Corvalis responda tu mensaje anterior."));
        co_return;
    }
    // 3.
    enviando = true;
    const bool consiente = co_await consentir();
    if (!yo)
        co_return;
    if (!consiente || !pedido.value()) {
        enviando = false;
        co_return;
    }

    // 4. The instructions so far, the chosen labels and, from the compose box, its text.
    const Pedido enviado = *pedido.value();
    QStringList indicaciones {enviado.previas};
    indicaciones += enviado.etiquetas;
    if (conTexto)
        indicaciones.append(texto.value().trimmed());
    indicaciones.removeAll(QString());

    // 5.
    const QJsonValue renglones = enviado.pasaje.value(u"renglones");
    QJsonObject cuerpo {
        {u"tipo"_s, enviado.tipo},
        {u"nivel"_s, nivel(u"chat"_s)},
        {u"renglones"_s, renglones.isUndefined() ? QJsonValue(QJsonArray()) : renglones}};
    const QJsonValue parcial = enviado.pasaje.value(u"parcial");
    if (!parcial.isUndefined() && !parcial.isNull())
        cuerpo.insert(u"parcial"_s, parcial);
    const QJsonValue escenaId = enviado.pasaje.value(u"escenaId");
    if (escenaId.isString())
        cuerpo.insert(u"escenaId"_s, escenaId);
    if (!indicaciones.isEmpty())
        cuerpo.insert(u"indicaciones"_s, indicaciones.join(u" · "_s));
    if (enviado.sobre)
        cuerpo.insert(u"sobre"_s, *enviado.sobre);
    const std::optional<QString> fallo = co_await pedir(u"/reescribir"_s, cuerpo);
    if (!yo)
        co_return;

    // 6-7.
    if (fallo) {
        Escritorio::actual().alertar(*fallo);
    } else {
        pedido = std::nullopt;
        if (conTexto)
            texto = QString();
    }
    co_await cargar();
    if (yo)
        enviando = false;
}

QList<QJsonObject> Corvalis::niveles(const QString &trabajo) const
{
    const std::optional<QJsonObject> registro = cv.value();
    if (!registro)
        return {};
    const QJsonValue porTrabajo = registro->value(u"niveles");
    if (!porTrabajo.isObject())
        return {};
    QList<QJsonObject> lista;
    for (const QJsonValue &nivel : porTrabajo.toObject().value(trabajo).toArray()) {
        // A list with anything but levels offers none.
        if (!nivel.isObject())
            return {};
        lista.append(nivel.toObject());
    }
    return lista;
}

QString Corvalis::nivel(const QString &trabajo) const
{
    const QList<QJsonObject> ofrecidos = niveles(trabajo);
    // The writer's choice, while the service still offers it.
    const QMap<QString, QString> elegidos = Corvalis::elegidos();
    if (elegidos.contains(trabajo)) {
        const QJsonValue elegido(elegidos.value(trabajo));
        for (const QJsonObject &ofrecido : ofrecidos) {
            if (ofrecido.value(u"clave").isString() && ofrecido.value(u"clave") == elegido)
                return elegido.toString();
        }
    }
    // Else the first one recommended.
    for (const QJsonObject &ofrecido : ofrecidos) {
        if (ofrecido.value(u"recomendado") != QJsonValue(true))
            continue;
        const QJsonValue clave = ofrecido.value(u"clave");
        return clave.isString() ? clave.toString() : nivelPorDefecto;
    }
    return nivelPorDefecto;
}

void Corvalis::elegirNivel(const QString &clave)
{
    QMap<QString, QString> guardados = elegidos();
    guardados.insert(trabajoDelModo(modo), clave);
    // A level chosen for the analysis also goes with the messages.
    if (modo.value() == u"diagnostico")
        guardados.insert(u"diagnostico"_s, clave);
    QVariantMap mapa;
    for (auto it = guardados.cbegin(); it != guardados.cend(); ++it)
        mapa.insert(it.key(), it.value());
    QSettings().setValue(claveNiveles, mapa);
}
