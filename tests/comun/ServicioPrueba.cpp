/*
 * Starts the service script, keeps the address, port and key it announces, and drives it over
 * HTTP. The control methods all go through gancho, which turns an asynchronous Qt request into a
 * blocking call by running a local event loop. That loop also delivers other pending events of the
 * thread, so a test's own slots may run during a hook.
 */
#include "ServicioPrueba.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

constexpr int esperaGanchoMs = 15000;

} // namespace

ServicioPrueba::~ServicioPrueba()
{
    detener();
}

bool ServicioPrueba::iniciar(const QStringList &argumentos)
{
    detener();
    const std::optional<QJsonObject> anuncio = m_programa.iniciar(
        QStringLiteral(DRAVELIN_RAIZ "/tests/servicio/servidor.js"), argumentos);
    if (!anuncio) {
        m_error = m_programa.error();
        return false;
    }
    m_error.clear();
    m_puerto = anuncio->value(u"puerto").toInt();
    m_base = QUrl(anuncio->value(u"base").toString());
    m_llave = anuncio->value(u"llave").toString();
    if (m_puerto <= 0 || !m_base.isValid()) {
        // Set before stopping, which does not touch m_error.
        m_error = QStringLiteral("anuncio ilegible");
        detener();
        return false;
    }
    return true;
}

void ServicioPrueba::detener()
{
    // A zero port makes enMarcha false, so hooks throw from here on. The base address and key keep
    // their last values.
    m_puerto = 0;
    m_programa.detener();
}

QJsonValue ServicioPrueba::gancho(const QByteArray &metodo, const QString &ruta,
                                  const QJsonValue &cuerpo)
{
    if (!enMarcha())
        throw Fallo("el servicio de prueba no está en marcha");
    QNetworkRequest peticion(m_base.resolved(QUrl(QStringLiteral("prueba/") + ruta)));
    peticion.setTransferTimeout(esperaGanchoMs);
    QByteArray datos;
    // An undefined value sends no body. A value that is neither an array nor an object would go
    // out as an empty object.
    if (!cuerpo.isUndefined()) {
        peticion.setRawHeader("Content-Type", "application/json");
        datos = cuerpo.isArray() ? QJsonDocument(cuerpo.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(cuerpo.toObject()).toJson(QJsonDocument::Compact);
    }
    QNetworkReply *respuesta = m_red.sendCustomRequest(peticion, metodo, datos);
    QEventLoop bucle;
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    // If the reply had already finished, its signal would have passed and the loop would wait for
    // ever.
    if (!respuesta->isFinished())
        bucle.exec();
    // Without an HTTP answer, as after a timeout, the status reads as 0 and the hook throws.
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray texto = respuesta->readAll();
    // Scheduled before the check below so that the reply is also freed when the hook throws.
    respuesta->deleteLater();
    if (estado != 200)
        throw Fallo(QStringLiteral("gancho %1 %2 respondió %3: %4")
                        .arg(QString::fromLatin1(metodo), ruta, QString::number(estado),
                             QString::fromUtf8(texto))
                        .toStdString());
    // A body that is not JSON gives an empty object, which callers asking for an array read as an
    // empty one.
    const QJsonDocument documento = QJsonDocument::fromJson(texto);
    return documento.isArray() ? QJsonValue(documento.array()) : QJsonValue(documento.object());
}

void ServicioPrueba::reiniciar()
{
    gancho("POST", QStringLiteral("reiniciar"));
}

ServicioPrueba::Usuario ServicioPrueba::crearUsuario(const QJsonObject &datos)
{
    const QJsonObject creado = gancho("POST", QStringLiteral("usuarios"), datos).toObject();
    return {creado.value(u"id").toInteger(), creado.value(u"token").toString()};
}

void ServicioPrueba::fallar(const QJsonObject &fallo)
{
    gancho("POST", QStringLiteral("fallos"), fallo);
}

void ServicioPrueba::soltar(const QString &nombre)
{
    gancho("POST", QStringLiteral("soltar"), QJsonObject {{QStringLiteral("nombre"), nombre}});
}

void ServicioPrueba::responder(const QJsonObject &respuesta)
{
    gancho("POST", QStringLiteral("respuestas"), respuesta);
}

void ServicioPrueba::opciones(const QJsonObject &opciones)
{
    gancho("POST", QStringLiteral("opciones"), opciones);
}

QJsonArray ServicioPrueba::peticiones(const QString &ruta, const QString &metodo)
{
    QUrlQuery filtro;
    // Encoded first so that characters such as & stay inside the value: "a&b" travels as "a%26b".
    if (!ruta.isEmpty())
        filtro.addQueryItem(QStringLiteral("ruta"),
                            QString::fromLatin1(QUrl::toPercentEncoding(ruta)));
    if (!metodo.isEmpty())
        filtro.addQueryItem(QStringLiteral("metodo"), metodo);
    const QString consulta
        = filtro.isEmpty() ? QString() : u'?' + filtro.toString(QUrl::FullyEncoded);
    return gancho("GET", QStringLiteral("peticiones") + consulta).toArray();
}

void ServicioPrueba::borrarPeticiones()
{
    gancho("DELETE", QStringLiteral("peticiones"));
}
