// The photos of breakdown catalogue items: cast photos chosen from the characters window.
#include "SesionGuion.h"

#include "comun/Error.h"
#include "locaciones/FotosLocales.h"
#include "modelo/Renglon.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QJsonObject *itemCon(QList<QJsonObject> &catalogo, const QString &id)
{
    for (QJsonObject &item : catalogo)
        if (item.value(u"id").isString() && item.value(u"id").toString() == id)
            return &item;
    return nullptr;
}

} // namespace

QString SesionGuion::entradaReparto(const QString &nombre)
{
    const QString buscado = nombre.toUpper();
    for (const QJsonObject &item : catalogoDesglose()) {
        if (item.value(u"categoria").isString() && item.value(u"categoria").toString() == u"Reparto"
            && item.value(u"nombre").toString().toUpper() == buscado)
            return item.value(u"id").toString();
    }
    const QString id = Renglon::nuevoId();
    cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        catalogo.append(
            QJsonObject {{u"id"_s, id}, {u"categoria"_s, u"Reparto"_s}, {u"nombre"_s, nombre}});
        return true;
    });
    return id;
}

QCoro::Task<std::optional<QString>> SesionGuion::elegirFotoElemento(QString id)
{
    QPointer<SesionGuion> yo(this);
    Escritorio::Pedido panel;
    panel.filtro = QCoreApplication::translate(
        "SesionGuion", "Imágenes (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.heic)");
    const std::optional<QString> ruta = Escritorio::actual().elegirArchivo(panel);
    if (!ruta)
        co_return std::nullopt;
    QFile archivo(*ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        co_return archivo.errorString();
    const std::optional<QByteArray> jpeg = FotosLocales::comprimir(archivo.readAll(), 1600);
    if (!jpeg)
        co_return QCoreApplication::translate("SesionGuion", "No se pudo leer esa imagen.");

    if (esLocal()) {
        QString nombre;
        try {
            nombre = FotosLocales::guardar(*jpeg);
        } catch (const Error &error) {
            co_return error.descripcion();
        }
        cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            QJsonObject *item = itemCon(catalogo, id);
            if (!item)
                return false;
            item->insert(u"fotoLocal"_s, nombre);
            return true;
        });
        co_return std::nullopt;
    }

    const QString codigoGuion = codigo();
    const ClienteAPI api = cliente();
    FotoElemento subida;
    std::optional<QString> fallo;
    try {
        subida = co_await api.subirFotoElemento(codigoGuion, *jpeg, u"foto.jpg"_s);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (fallo)
        co_return fallo;
    if (!yo)
        co_return std::nullopt;
    QString anterior;
    yo->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        QJsonObject *item = itemCon(catalogo, id);
        if (!item)
            return false;
        anterior = item->value(u"fotoRuta").toString();
        item->insert(u"fotoRuta"_s, subida.ruta);
        item->insert(u"fotoUrl"_s, subida.url);
        item->remove(u"fotoLocal"_s);
        return true;
    });
    if (!anterior.isEmpty() && anterior != subida.ruta) {
        try {
            co_await api.quitarFotoElemento(codigoGuion, anterior);
        } catch (const Error &) {
            // A file left behind on the service costs room, not data.
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> SesionGuion::quitarFotoElemento(QString id)
{
    QString anterior;
    cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        QJsonObject *item = itemCon(catalogo, id);
        if (!item)
            return false;
        anterior = item->value(u"fotoRuta").toString();
        item->remove(u"fotoRuta"_s);
        item->remove(u"fotoUrl"_s);
        item->remove(u"fotoLocal"_s);
        return true;
    });
    if (esLocal() || anterior.isEmpty())
        co_return;
    const ClienteAPI api = cliente();
    const QString codigoGuion = codigo();
    try {
        co_await api.quitarFotoElemento(codigoGuion, anterior);
    } catch (const Error &) {
        // A file left behind on the service costs room, not data.
    }
}
