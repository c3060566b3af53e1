// The photos of breakdown catalogue items and cast entries: chosen, removed, and moved to the
// service when a cloud script still holds photos kept on this computer.
#include "SesionGuion.h"

#include "almacen/FotosLocales.h"
#include "comun/Error.h"
#include "modelo/Renglon.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The first entry with that id, in place, so a change can edit it.
QJsonObject *itemCon(QList<QJsonObject> &catalogo, const QString &id)
{
    for (QJsonObject &item : catalogo)
        if (item.value(u"id").isString() && item.value(u"id").toString() == id)
            return &item;
    return nullptr;
}

// The service photo of the first entry with that id, when it names one as text.
std::optional<QString> rutaEnServicio(QList<QJsonObject> catalogo, const QString &id)
{
    const QJsonObject *item = itemCon(catalogo, id);
    if (!item || !item->value(u"fotoRuta").isString())
        return std::nullopt;
    return item->value(u"fotoRuta").toString();
}

// Deletes a photo on the service. A failure is ignored: a file left behind there costs room,
// not data.
QCoro::Task<> borrarEnServicio(ClienteAPI api, QString codigo, QString ruta)
{
    try {
        co_await api.quitarFotoElemento(codigo, ruta);
    } catch (const std::exception &) { }
}

const QString nombreSubida = u"foto.jpg"_s;

} // namespace

QString SesionGuion::entradaReparto(const QString &nombre)
{
    const QString buscado = nombre.toUpper();
    for (const QJsonObject &item : catalogoDesglose()) {
        if (item.value(u"categoria").isString() && item.value(u"categoria").toString() == u"Reparto"
            && item.value(u"nombre").toString().toUpper() == buscado) {
            // Only the first match counts; one without a usable id is as good as none.
            if (item.value(u"id").isString())
                return item.value(u"id").toString();
            break;
        }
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
    // A reader could store nothing: the chooser would only raise hopes.
    if (soloLectura())
        co_return std::nullopt;
    QPointer<SesionGuion> yo(this);
    Escritorio::Pedido panel;
    panel.filtro = QCoreApplication::translate(
        "SesionGuion", "Imágenes (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.tif *.tiff *.heic)");
    const std::optional<QString> ruta = Escritorio::actual().elegirArchivo(panel);
    if (!ruta)
        co_return std::nullopt;
    QFile archivo(*ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        co_return std::nullopt;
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

    // The photo being replaced, as it was before the upload: the change itself lands on the
    // catalogue of the moment the upload returns.
    const std::optional<QString> anterior = rutaEnServicio(catalogoDesglose(), id);
    const QString codigoGuion = codigo();
    const ClienteAPI api = cliente();
    FotoElemento subida;
    try {
        subida = co_await api.subirFotoElemento(codigoGuion, *jpeg, nombreSubida);
    } catch (const Error &error) {
        co_return error.descripcion();
    }
    if (!yo)
        co_return std::nullopt;
    yo->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        QJsonObject *item = itemCon(catalogo, id);
        if (!item)
            return false;
        item->insert(u"fotoRuta"_s, subida.ruta);
        item->insert(u"fotoUrl"_s, subida.url);
        item->remove(u"fotoLocal"_s);
        return true;
    });
    // Never a photo the entry still names: the change may not have been taken (the session
    // turned read-only meanwhile), or the service may have answered the same path.
    if (anterior && !anterior->isEmpty() && rutaEnServicio(yo->catalogoDesglose(), id) != anterior)
        co_await borrarEnServicio(api, codigoGuion, *anterior);
    co_return std::nullopt;
}

QCoro::Task<> SesionGuion::quitarFotoElemento(QString id)
{
    // Noted inside the change, so only a photo that the change really removed is deleted: a
    // read-only session takes no change and deletes nothing.
    std::optional<QString> anterior;
    cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        QJsonObject *item = itemCon(catalogo, id);
        if (!item)
            return false;
        if (item->value(u"fotoRuta").isString())
            anterior = item->value(u"fotoRuta").toString();
        item->remove(u"fotoRuta"_s);
        item->remove(u"fotoUrl"_s);
        item->remove(u"fotoLocal"_s);
        return true;
    });
    if (esLocal() || !anterior || anterior->isEmpty()
        || rutaEnServicio(catalogoDesglose(), id) == anterior)
        co_return;
    co_await borrarEnServicio(cliente(), codigo(), *anterior);
}

QCoro::Task<> SesionGuion::subirFotosLocales()
{
    if (esLocal() || soloLectura())
        co_return;
    QPointer<SesionGuion> yo(this);
    // A session that went away, closed or turned read-only takes no change: uploading the rest
    // would only leave files on the service that nothing names.
    const auto sigue = [&yo] {
        return yo && !yo->m_cerrada && !yo->soloLectura();
    };
    const QString codigoGuion = codigo();
    // Decided once, from the catalogue as it is now; each change finds its entry again by id.
    const QList<QJsonObject> instantanea = catalogoDesglose();
    for (const QJsonObject &entrada : instantanea) {
        const QJsonValue id = entrada.value(u"id");
        const QJsonValue local = entrada.value(u"fotoLocal");
        if (!id.isString() || !local.isString())
            continue;
        const std::optional<QByteArray> bytes = FotosLocales::datos(local.toString());
        if (!bytes)
            continue;

        const ClienteAPI api = yo->cliente();
        FotoElemento subida;
        try {
            subida = co_await api.subirFotoElemento(codigoGuion, *bytes, nombreSubida);
        } catch (const std::exception &) {
            // Tried again at the next opening: the entry keeps its local photo.
            if (!sigue())
                co_return;
            continue;
        }
        if (!sigue())
            co_return;
        yo->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            QJsonObject *item = itemCon(catalogo, id.toString());
            if (!item)
                return false;
            item->insert(u"fotoRuta"_s, subida.ruta);
            item->insert(u"fotoUrl"_s, subida.url);
            item->remove(u"fotoLocal"_s);
            return true;
        });

        // The photo the entry named on the service before, unless the catalogue still does.
        const QJsonValue anterior = entrada.value(u"fotoRuta");
        if (anterior.isString() && !anterior.toString().isEmpty()
            && rutaEnServicio(yo->catalogoDesglose(), id.toString()) != anterior.toString())
            co_await borrarEnServicio(api, codigoGuion, anterior.toString());
        if (!sigue())
            co_return;
    }
}
