// The library's folders of local scripts, moving and renaming scripts, posters, and the
// once-per-run clean-up of the local photos nothing names any more.
#include "Biblioteca.h"

#include "almacen/CopiaLocal.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

const QString prefijoLocalCarpetas = QStringLiteral("archivo:");

// Photos nobody names are kept this many days, so one just saved is never taken for an orphan.
constexpr double diasFotosHuerfanas = 30;

QString rutaDe(const QString &id)
{
    return id.mid(prefijoLocalCarpetas.size());
}

// One filter for every image format this build reads, so all of them show at once.
QString filtroImagenes()
{
    const QMimeDatabase tipos;
    QStringList patrones;
    for (const QByteArray &nombre : QImageReader::supportedMimeTypes()) {
        for (const QString &patron :
             tipos.mimeTypeForName(QString::fromLatin1(nombre)).globPatterns()) {
            if (!patrones.contains(patron))
                patrones.append(patron);
        }
    }
    return QCoreApplication::translate("Biblioteca", "Imágenes") + QStringLiteral(" (")
        + patrones.join(u' ') + u')';
}

} // namespace

void Biblioteca::alertar(const QString &texto)
{
    Escritorio::Aviso alerta;
    alerta.texto = texto;
    Escritorio::actual().avisar(alerta);
}

std::optional<QString> Biblioteca::nuevaCarpeta(const QString &en)
{
    std::optional<QString> nueva;
    try {
        nueva = GuardadoLocal::crearCarpeta(en);
    } catch (const std::exception &error) {
        setError(descripcion(error));
    }
    refrescarCarpetas();
    return nueva;
}

QCoro::Task<std::optional<QString>> Biblioteca::renombrarCarpeta(QString ruta, QString nombre)
{
    QPointer<Biblioteca> yo(this);
    const QString antes = GuardadoLocal::urlDeCarpeta(ruta);
    QString nueva;
    try {
        nueva = GuardadoLocal::renombrarCarpeta(ruta, nombre);
    } catch (const std::exception &error) {
        setError(descripcion(error));
        co_return std::nullopt;
    }
    // The recent, pinned and poster entries of every script inside follow the folder.
    remapear(prefijoLocalCarpetas + antes,
             prefijoLocalCarpetas + GuardadoLocal::urlDeCarpeta(nueva));
    co_await cargar();
    co_return nueva;
}

QCoro::Task<> Biblioteca::eliminarCarpeta(QString ruta)
{
    try {
        GuardadoLocal::eliminarCarpeta(ruta);
    } catch (const std::exception &error) {
        setError(descripcion(error));
    }
    co_await cargar();
}

QCoro::Task<> Biblioteca::mover(QString id, QString aCarpeta)
{
    // Checked again when the move comes: an id that came from outside may name a file the
    // library does not hold, or one that changed since it was dropped.
    if (!esLocal(id) || !GuardadoLocal::esDeLaBiblioteca(rutaDe(id)))
        co_return;
    try {
        const QString nuevo = GuardadoLocal::mover(rutaDe(id), aCarpeta);
        remapear(id, nuevo);
    } catch (const std::exception &error) {
        setError(descripcion(error));
    }
    co_await cargar();
}

QCoro::Task<> Biblioteca::renombrar(GuionResumen guion, QString titulo)
{
    QPointer<Biblioteca> yo(this);
    const QString limpio = titulo.trimmed();
    if (limpio.isEmpty() || limpio == guion.titulo)
        co_return;
    std::optional<QString> fallo;
    if (esLocal(guion.id)) {
        try {
            const QString nueva = GuardadoLocal::renombrar(rutaDe(guion.id), limpio);
            remapear(guion.id, prefijoLocalCarpetas + nueva);
        } catch (const std::exception &error) {
            fallo = descripcion(error);
        }
    } else {
        const ClienteAPI api = cliente();
        QJsonObject cambios;
        cambios.insert(u"titulo"_s, limpio);
        try {
            co_await api.cambiarGuion(guion.id, cambios);
        } catch (const ErrorAPI &error) {
            // The service's refusal speaks for itself; its status means nothing to the user.
            fallo = error.caso() == ErrorAPI::Caso::http ? error.mensaje() : error.descripcion();
        } catch (const std::exception &error) {
            fallo = descripcion(error);
        }
    }
    if (!yo)
        co_return;
    if (fallo)
        setError(*fallo);
    co_await cargar();
}

QCoro::Task<> Biblioteca::cambiarImagen(QString id)
{
    QPointer<Biblioteca> yo(this);
    Escritorio::Pedido pedido;
    pedido.filtro = filtroImagenes();
    const std::optional<QString> elegido = Escritorio::actual().elegirArchivo(pedido);
    if (!elegido || !yo)
        co_return;
    QFile archivo(*elegido);
    if (!archivo.open(QIODevice::ReadOnly))
        co_return;
    co_await ponerPoster(id, archivo.readAll());
}

QCoro::Task<> Biblioteca::ponerPoster(QString id, QByteArray datos)
{
    QPointer<Biblioteca> yo(this);
    const std::optional<QByteArray> jpeg
        = FotosLocales::comprimir(datos, FotosLocales::ladoGuardado);
    if (!jpeg) {
        alertar(tr("No se pudo leer esa imagen."));
        co_return;
    }

    if (!esLocal(id)) {
        const ClienteAPI api = cliente();
        std::optional<QString> fallo;
        try {
            co_await api.subirImagenGuion(id, *jpeg);
        } catch (const std::exception &error) {
            fallo = descripcion(error);
        }
        if (!yo)
            co_return;
        if (fallo) {
            alertar(*fallo);
            co_return;
        }
        // The new poster comes back in the script's record.
        co_await cargar();
        co_return;
    }

    QString nombre;
    try {
        nombre = FotosLocales::guardar(*jpeg);
    } catch (const std::exception &error) {
        alertar(descripcion(error));
        co_return;
    }
    Posters posters = postersGuardados();
    const std::optional<QString> anterior
        = posters.contains(id) ? std::optional(posters.value(id)) : std::nullopt;
    posters.insert(id, nombre);
    setPostersLocales(posters);
    // Only once the new photo is recorded: a failure before leaves the old poster in place.
    if (anterior && *anterior != nombre)
        FotosLocales::quitar(*anterior);
}

QCoro::Task<> Biblioteca::quitarImagen(QString id)
{
    QPointer<Biblioteca> yo(this);
    Posters posters = postersGuardados();
    if (posters.contains(id)) {
        // A cloud script uploaded from this computer may still carry its local poster: that one
        // goes, and the service's image stays.
        FotosLocales::quitar(posters.take(id));
        setPostersLocales(posters);
        co_return;
    }
    // A local script's poster lives only here: without one there is nothing to remove.
    if (esLocal(id))
        co_return;
    const ClienteAPI api = cliente();
    std::optional<QString> fallo;
    try {
        co_await api.quitarImagenGuion(id);
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (!yo)
        co_return;
    if (fallo) {
        alertar(*fallo);
        co_return;
    }
    co_await cargar();
}

void Biblioteca::olvidarPosterLocal(const QString &id)
{
    Posters posters = postersGuardados();
    if (const auto poster = posters.constFind(id); poster != posters.cend())
        FotosLocales::quitar(*poster);
    posters.remove(id);
    setPostersLocales(posters);
}

QFuture<void> Biblioteca::limpiarFotos()
{
    if (fotosLimpias)
        return QtFuture::makeReadyFuture();
    fotosLimpias = true;
    // Copies of everything the clean-up needs: it touches nothing of the library meanwhile.
    const QList<QString> nombres = m_postersLocales.value().values();
    const QSet<QString> posters(nombres.cbegin(), nombres.cend());
    return QtConcurrent::run([posters, guiones = GuardadoLocal::carpeta(),
                              copias = CopiaLocal::carpeta(), fotos = FotosLocales::carpeta(),
                              tirar = m_tirarFoto] {
        FotosLocales::limpiarHuerfanas(guiones, copias, posters, diasFotosHuerfanas, fotos, tirar);
    });
}
