// The project sheet in the consultant's record and the requests that change it, and those that
// carry the consultant's work to places outside the script: the series bible, a new outline in
// Brivane and the script's project in Quorix.

#include "Corvalis.h"

#include "comun/Error.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// An alert with a title and a text below it, and the one button that closes it.
void informar(const QString &titulo, const QString &detalle)
{
    Escritorio::actual().preguntar(titulo, detalle,
                                   {QCoreApplication::translate("Corvalis", "Aceptar")});
}

// The texts of a reply's list; anything else, a list holding something else included, is none.
QStringList textosDe(const QJsonValue &valor)
{
    if (!valor.isArray())
        return {};
    QStringList lista;
    for (const QJsonValue &uno : valor.toArray()) {
        if (!uno.isString())
            return {};
        lista.append(uno.toString());
    }
    return lista;
}

// Sets `clave` of `destino` to the reply's object under that key; a reply without one takes the
// key away.
void tomarObjeto(QJsonObject &destino, const QJsonObject &respuesta, QStringView clave)
{
    const QJsonValue valor = respuesta.value(clave);
    if (valor.isObject())
        destino.insert(clave.toString(), valor);
    else
        destino.remove(clave);
}

// A moment as the bible takes it: its title and synopsis as they came, "" for a missing one.
QJsonObject momentoParaLaBiblia(const QJsonObject &momento)
{
    const auto campo = [&momento](QStringView clave) {
        const QJsonValue valor = momento.value(clave);
        return valor.isUndefined() ? QJsonValue(QString()) : valor;
    };
    return {{u"titulo"_s, campo(u"titulo")}, {u"descripcion"_s, campo(u"descripcion")}};
}

} // namespace

QJsonObject Corvalis::ficha() const
{
    const std::optional<QJsonObject> registro = cv.value();
    if (!registro)
        return {};
    return registro->value(u"ficha").toObject();
}

QString Corvalis::valorFicha(const QString &campo) const
{
    const QJsonValue valor = ficha().value(u"datos").toObject().value(campo);
    return valor.isString() ? valor.toString() : QString();
}

QCoro::Task<bool> Corvalis::guardarFicha(QString campo, QString valor)
{
    QPointer<Corvalis> yo(this);
    if (!paraElServicio())
        co_return false;
    // 1. One field goes; the reply brings the whole sheet's values and origins.
    const QJsonObject cuerpo {{u"campo"_s, campo}, {u"valor"_s, valor}};
    QJsonObject respuesta;
    try {
        respuesta
            = co_await Cuenta::shared().cliente().nexvia(u"PATCH"_s, ruta() + u"/ficha"_s, cuerpo);
    } catch (const Error &fallo) {
        // 3. The sheet stays as it was.
        if (yo)
            Escritorio::actual().alertar(fallo.descripcion());
        co_return false;
    }
    if (!yo)
        co_return false;
    // 2. Values and origins are replaced as the reply gives them, not merged.
    QJsonObject hoja = ficha();
    tomarObjeto(hoja, respuesta, u"datos");
    tomarObjeto(hoja, respuesta, u"origen");
    if (std::optional<QJsonObject> registro = cv.value()) {
        registro->insert(u"ficha"_s, hoja);
        cv = registro;
    }
    co_return true;
}

QCoro::Task<bool> Corvalis::guardarEnBiblia(QJsonObject mensaje, QString tipo, QString texto,
                                            QList<QJsonObject> momentos)
{
    QPointer<Corvalis> yo(this);
    // 1. Only who may edit the project's sheet writes in its series' bible.
    const std::optional<QJsonObject> registro = cv.value();
    const QJsonObject serie = registro ? registro->value(u"serie").toObject() : QJsonObject();
    if (serie.value(u"puedeEditarBiblia") != QJsonValue(true)) {
        informar(tr("Biblia de la serie"),
                 tr("Sólo quien puede editar la ficha del proyecto puede escribir en su Biblia."));
        co_return false;
    }
    // 2. Synopses replace those the episodes have: the writer says so first.
    if (tipo == u"episodios") {
        const QJsonValue temporada = serie.value(u"temporada");
        const bool guardar = Escritorio::actual().confirmar(
            tr("¿Guardar estas sinopsis en la Biblia?"),
            tr("Cada una va a su episodio de la %1 y reemplaza la que ya tenga.")
                .arg(temporada.isString() ? temporada.toString() : QString()),
            tr("Guardar en la Biblia"));
        if (!guardar || !yo)
            co_return false;
    }
    if (!paraElServicio())
        co_return false;

    // 3-4. The flag stays up until the report is closed.
    enviando = true;
    QJsonArray paraLaBiblia;
    for (const QJsonObject &momento : momentos)
        paraLaBiblia.append(momentoParaLaBiblia(momento));
    const QJsonObject cuerpo {
        {u"tipo"_s, tipo}, {u"texto"_s, texto}, {u"momentos"_s, paraLaBiblia}};
    QJsonObject respuesta;
    std::optional<QString> fallo;
    try {
        respuesta
            = co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta() + u"/biblia"_s, cuerpo);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return false;

    // 6. Nothing was saved, and the proposal stays.
    if (fallo) {
        informar(tr("No se guardó en la Biblia"), *fallo);
        if (yo)
            enviando = false;
        co_return false;
    }

    // 5. Saved: the proposal is dealt with, and the report names the episodes that are missing.
    co_await resolver(mensaje, u"hito"_s);
    if (!yo)
        co_return false;
    const QStringList faltan = textosDe(respuesta.value(u"faltan"));
    const QString guardados = textosDe(respuesta.value(u"guardados")).join(u", "_s);
    const QString faltantes = faltan.join(u", "_s);
    QString informe;
    if (faltan.size() == 1)
        informe = tr("%1 (%2 no existe todavía).").arg(guardados, faltantes);
    else if (faltan.size() > 1)
        informe = tr("%1 (%2 no existen todavía).").arg(guardados, faltantes);
    else
        informe = guardados + u'.';
    informar(tr("Guardado en la Biblia"), informe);
    if (yo)
        enviando = false;
    co_return true;
}

QCoro::Task<> Corvalis::crearBrivane(QJsonObject mensaje, QList<QJsonObject> momentos,
                                     QString titulo, QString clave, bool confirmar)
{
    QPointer<Corvalis> yo(this);
    // 1. Asked first from a milestone; an action the writer already chose goes at once.
    if (confirmar) {
        const qsizetype cuantos = momentos.size();
        const QString detalle = cuantos == 1
            ? tr("Se crea un Brivane nuevo con 1 momento en su Tramavista, vinculado a este "
                 "guion. Tu guion no cambia.")
            : tr("Se crea un Brivane nuevo con %1 momentos en su Tramavista, vinculado a este "
                 "guion. Tu guion no cambia.")
                  .arg(cuantos);
        const bool crear = Escritorio::actual().confirmar(tr("¿Enviar la escaleta al Brivane?"),
                                                          detalle, tr("Crear Brivane"));
        if (!crear || !yo)
            co_return;
    }
    if (!paraElServicio())
        co_return;

    // 2-3. The moments go as they came.
    enviando = true;
    QJsonArray lista;
    for (const QJsonObject &momento : momentos)
        lista.append(momento);
    const QJsonObject cuerpo {{u"momentos"_s, lista}, {u"titulo"_s, titulo}};
    QJsonObject respuesta;
    std::optional<QString> fallo;
    try {
        respuesta
            = co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta() + u"/brivane"_s, cuerpo);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return;

    // 5.
    if (fallo) {
        informar(tr("Brivane"), *fallo);
        if (yo)
            enviando = false;
        co_return;
    }

    // 4. Created: the proposal is dealt with and its Tramavista opens, from the service only.
    co_await resolver(mensaje, clave);
    if (!yo)
        co_return;
    abrirEnLaWeb(respuesta.value(u"url"));
    if (m_ventana) {
        m_ventana->avisar(
            respuesta.value(u"vinculado") == QJsonValue(true)
                ? tr("Se abrió su Tramavista en el navegador, vinculado a este guion. "
                     "También está en tu lista de Brivane.")
                : tr("Se abrió su Tramavista en el navegador. También está en tu "
                     "lista de Brivane."));
    }
    enviando = false;
}

QCoro::Task<> Corvalis::proyecto(QJsonObject mensaje, QString nombre, QString logline,
                                 QString sinopsis)
{
    QPointer<Corvalis> yo(this);
    if (!paraElServicio())
        co_return;
    // 1-2.
    enviando = true;
    const QJsonObject cuerpo {
        {u"titulo"_s, nombre}, {u"logline"_s, logline}, {u"sinopsis"_s, sinopsis}};
    QJsonObject respuesta;
    std::optional<QString> fallo;
    try {
        respuesta = co_await Cuenta::shared().cliente().nexvia(u"POST"_s, ruta() + u"/proyecto"_s,
                                                               cuerpo);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return;

    // 4.
    if (fallo) {
        informar(tr("Quorix"), *fallo);
        if (yo)
            enviando = false;
        co_return;
    }

    // 3. The record knows the project from now on, until the next load brings the service's
    // copy; then the proposal is dealt with and the project opens.
    const QJsonValue tituloValor = respuesta.value(u"titulo");
    const QString titulo = tituloValor.isString() ? tituloValor.toString() : QString();
    if (std::optional<QJsonObject> registro = cv.value()) {
        registro->insert(u"proyectoQuorix"_s,
                         QJsonObject {{u"titulo"_s, titulo}, {u"puedeEditar"_s, true}});
        cv = registro;
    }
    co_await resolver(mensaje, u"accion"_s);
    if (!yo)
        co_return;
    abrirEnLaWeb(respuesta.value(u"url"));
    if (m_ventana) {
        m_ventana->avisar(
            respuesta.value(u"creado") == QJsonValue(true)
                ? tr("Se creó el proyecto «%1» con este guion y se abrió en el navegador.")
                      .arg(titulo)
                : tr("Se actualizaron la logline y la sinopsis de «%1» y se abrió en el "
                     "navegador.")
                      .arg(titulo));
    }
    enviando = false;
}
