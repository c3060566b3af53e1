// Changing the script's settings and project details, the personal dictionary, and the report
// logo that the report tools stamp onto their documents.

#include "SesionGuion.h"

#include "almacen/EnVivoGuion.h"

#include "comun/Error.h"
#include "comun/JsonIgual.h"
#include "servicio/ClienteAPI.h"
#include "sesion/DescargaWeb.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

namespace {

// A larger logo is refused: the header draws it at most 160 by 36 points.
constexpr qint64 maximoLogo = 5'000'000;

QJsonValue textoONulo(const std::optional<QString> &texto)
{
    return texto ? QJsonValue(*texto) : QJsonValue(QJsonValue::Null);
}

QJsonValue enteroONulo(const std::optional<int> &numero)
{
    return numero ? QJsonValue(*numero) : QJsonValue(QJsonValue::Null);
}

struct CambioPalabra
{
    ClienteAPI api;
    QString palabra;
    bool agregar = true;
    // Tells the user, with the failure's description, that the account did not keep the change.
    std::function<void(const QString &)> alFallar;
};

// Dictionary changes go to the service one at a time, in the order they were made: an addition
// and a removal of the same word sent side by side could arrive swapped and leave the word in the
// service's list. Nobody waits for them; a failure becomes the session's notice, and the working
// copy keeps the change for this session.
std::deque<CambioPalabra> colaPalabras;
bool mandandoPalabras = false;

QCoro::Task<> mandarPalabras()
{
    mandandoPalabras = true;
    while (!colaPalabras.empty()) {
        const CambioPalabra cambio = colaPalabras.front();
        colaPalabras.pop_front();
        std::optional<QString> fallo;
        try {
            if (cambio.agregar)
                co_await cambio.api.agregarAlDiccionario(cambio.palabra);
            else
                co_await cambio.api.quitarDelDiccionario(cambio.palabra);
        } catch (const Error &error) {
            fallo = error.descripcion();
        } catch (const std::exception &error) {
            fallo = QString::fromUtf8(error.what());
        }
        if (fallo && cambio.alFallar)
            cambio.alFallar(*fallo);
    }
    mandandoPalabras = false;
}

void mandarPalabra(ClienteAPI api, QString palabra, bool agregar,
                   std::function<void(const QString &)> alFallar)
{
    colaPalabras.push_back(
        CambioPalabra {std::move(api), std::move(palabra), agregar, std::move(alFallar)});
    if (!mandandoPalabras)
        mandarPalabras();
}

} // namespace

// ---- Settings and project details

QCoro::Task<> SesionGuion::cambiarConfiguracion(QJsonObject cambios)
{
    if (cambios.isEmpty())
        co_return;

    const QJsonObject base = m_datosConfiguracion;
    QJsonObject nuevos = m_datosConfiguracion;
    for (auto it = cambios.constBegin(); it != cambios.constEnd(); ++it)
        nuevos.insert(it.key(), it.value());
    setConfiguracion(std::move(nuevos));
    subirVersionConfiguracion();

    if (esLocal()) {
        marcarCambiosLocales();
        setSinEnviar(true);
        programarGuardado();
        co_return;
    }

    QPointer<SesionGuion> yo(this);
    try {
        const QJsonObject configuracion
            = co_await cliente().cambiarConfiguracion(m_codigo, cambios, base, m_enVivo->socket());
        if (!yo)
            co_return;
        // Replies may arrive in another order than their requests, and each carries the whole
        // configuration as the service had it then: adopting all of it would put back a value
        // the user changed meanwhile. Only the keys this change sent are taken, and only while
        // they still hold what it sent; every other key comes through the live channel or a later
        // answer. Per key rather than by request order, so a newer answer about other keys never
        // hides what this one stored.
        QJsonObject actuales = m_datosConfiguracion;
        for (auto it = cambios.constBegin(); it != cambios.constEnd(); ++it) {
            if (!JsonIgual::iguales(actuales.value(it.key()), it.value()))
                continue;
            if (configuracion.contains(it.key()))
                actuales.insert(it.key(), configuracion.value(it.key()));
            else
                actuales.remove(it.key());
        }
        setConfiguracion(std::move(actuales));
        subirVersionConfiguracion();
    } catch (...) {
        if (yo) {
            // Only the keys this change set go back, and only while they still hold what it set:
            // a live notice or another change that arrived meanwhile keeps what it brought.
            QJsonObject actuales = m_datosConfiguracion;
            for (auto it = cambios.constBegin(); it != cambios.constEnd(); ++it) {
                if (!JsonIgual::iguales(actuales.value(it.key()), it.value()))
                    continue;
                if (base.contains(it.key()))
                    actuales.insert(it.key(), base.value(it.key()));
                else
                    actuales.remove(it.key());
            }
            setConfiguracion(std::move(actuales));
            subirVersionConfiguracion();
        }
        throw;
    }
}

QCoro::Task<bool> SesionGuion::cambiarDetalles(QString numero, std::optional<QString> formato,
                                               std::optional<QString> tipo,
                                               std::optional<int> duracion)
{
    const QString numeroAntes = m_numeroTratamiento;
    const QJsonValue formatoAntes = m_formato;
    const QJsonValue tipoAntes = m_tipoProyecto;
    const std::optional<int> duracionAntes = m_duracionMinutos;

    asignar(m_numeroTratamiento, numero, &SesionGuion::numeroTratamientoCambiado);
    m_formato = textoONulo(formato);
    m_tipoProyecto = textoONulo(tipo);
    asignar(m_duracionMinutos, duracion, &SesionGuion::duracionMinutosCambiada);

    if (esLocal()) {
        marcarCambiosLocales();
        setSinEnviar(true);
        programarGuardado();
        co_return true;
    }

    const QJsonObject cambios {
        {QStringLiteral("numeroTratamiento"),
         numero.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(numero)},
        {QStringLiteral("formato"), textoONulo(formato)},
        {QStringLiteral("tipoProyecto"), textoONulo(tipo)},
        {QStringLiteral("duracionMinutos"), enteroONulo(duracion)}};
    QPointer<SesionGuion> yo(this);
    try {
        co_await cliente().cambiarGuion(m_codigo, cambios);
        co_return true;
    } catch (const Error &error) {
        if (!yo)
            co_return false;
        asignar(m_numeroTratamiento, numeroAntes, &SesionGuion::numeroTratamientoCambiado);
        m_formato = formatoAntes;
        m_tipoProyecto = tipoAntes;
        asignar(m_duracionMinutos, duracionAntes, &SesionGuion::duracionMinutosCambiada);
        setAviso(error.descripcion());
    }
    co_return false;
}

QCoro::Task<> SesionGuion::cambiarDuracion(std::optional<int> minutos)
{
    const std::optional<int> antes = m_duracionMinutos;
    asignar(m_duracionMinutos, minutos, &SesionGuion::duracionMinutosCambiada);

    if (esLocal()) {
        marcarCambiosLocales();
        setSinEnviar(true);
        programarGuardado();
        co_return;
    }

    const QJsonObject cambios {{QStringLiteral("duracionMinutos"), enteroONulo(minutos)}};
    QPointer<SesionGuion> yo(this);
    try {
        co_await cliente().cambiarGuion(m_codigo, cambios);
    } catch (const Error &error) {
        if (!yo)
            co_return;
        asignar(m_duracionMinutos, antes, &SesionGuion::duracionMinutosCambiada);
        setAviso(error.descripcion());
    }
}

// ---- Personal dictionary

void SesionGuion::setDiccionario(QStringList palabras)
{
    asignar(m_diccionario, std::move(palabras), &SesionGuion::diccionarioCambiado);
}

void SesionGuion::agregarAlDiccionario(const QString &palabra)
{
    QStringList palabras = m_diccionario;
    palabras.append(palabra);
    setDiccionario(std::move(palabras));
    const QPointer<SesionGuion> yo(this);
    mandarPalabra(cliente(), palabra, true, [yo, palabra](const QString &fallo) {
        if (yo)
            yo->setAviso(tr("No se pudo guardar «%1» en tu diccionario: %2").arg(palabra, fallo));
    });
}

void SesionGuion::quitarDelDiccionario(const QString &palabra)
{
    QStringList palabras = m_diccionario;
    palabras.removeAll(palabra);
    setDiccionario(std::move(palabras));
    const QPointer<SesionGuion> yo(this);
    mandarPalabra(cliente(), palabra, false, [yo, palabra](const QString &fallo) {
        if (yo)
            yo->setAviso(tr("No se pudo quitar «%1» de tu diccionario: %2").arg(palabra, fallo));
    });
}

// ---- Report logo

QCoro::Task<> SesionGuion::refrescarLogo()
{
    if (esLocal())
        co_return;
    QPointer<SesionGuion> yo(this);
    QByteArray respuesta;
    try {
        respuesta = co_await cliente().guion(m_codigo);
    } catch (const std::exception &) {
        // The logo stays as it was; reports are drawn with it.
        co_return;
    }
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    if (yo && documento.isObject())
        leerLogo(documento.object());
}

QCoro::Task<std::optional<QImage>> SesionGuion::imagenLogoReportes()
{
    const std::optional<QUrl> url = m_logoReportes.url;
    if (!url)
        co_return std::nullopt;
    if (m_imagenLogo && m_imagenLogo->url == *url)
        co_return m_imagenLogo->imagen;

    QPointer<SesionGuion> yo(this);
    const std::optional<QByteArray> bytes = co_await DescargaWeb::bytes(*url, maximoLogo);
    if (!bytes)
        co_return std::nullopt;
    QImage imagen = QImage::fromData(*bytes);
    if (imagen.isNull())
        co_return std::nullopt;
    if (yo)
        m_imagenLogo = ImagenLogo {*url, imagen};
    co_return imagen;
}
