// Uploading local scripts: each becomes a new cloud script titled after its file, and the file
// leaves this computer (to the Trash, or for good at sign-out).
#include "Sincronizacion.h"

#include "almacen/Biblioteca.h"
#include "almacen/FotosLocales.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/GuionesAbiertos.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "comun/PapeleraSegura.h"
#include "servicio/Cuenta.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(registroSubida, "dravelin.subida")

const QString prefijoArchivo = QStringLiteral("archivo:");
// Uploads at sign-out that run at once.
constexpr int subidasALaVez = 3;

// The name of an upload: the file's name without its extension. It becomes the script's title.
QString nombreDe(const QString &ruta)
{
    return QFileInfo(ruta).completeBaseName();
}

QString descripcionDe(const std::exception &fallo)
{
    if (const auto *error = dynamic_cast<const Error *>(&fallo))
        return error->descripcion();
    return QString::fromUtf8(fallo.what());
}

struct Abandonada
{
};

void informar(const QString &nombre, const QString &descripcion)
{
    Biblioteca::shared().setError(
        QCoreApplication::translate("Sincronizacion", "No se pudo subir «%1»: %2")
            .arg(nombre, descripcion));
}

std::optional<QByteArray> leerTodo(const QString &ruta, QString *fallo = nullptr)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        if (fallo)
            *fallo = archivo.errorString();
        return std::nullopt;
    }
    return archivo.readAll();
}

// The import answers the script's fields; its title may differ from the file's name.
QCoro::Task<> titular(const ClienteAPI &api, const QString &id, const QJsonObject &importado,
                      const QString &nombre)
{
    const QJsonValue titulo = importado.value(QStringLiteral("titulo"));
    if (titulo.isString() && titulo.toString() == nombre)
        co_return;
    QJsonObject cambios;
    cambios.insert(QStringLiteral("titulo"), nombre);
    co_await api.cambiarGuion(id, cambios);
}

// The local poster goes with the script; one that cannot be read or sent stays local. True when
// the service holds it now: once the file has left too, the local photo can go.
QCoro::Task<bool> subirPoster(const ClienteAPI &api, const QString &codigo, const QString &id)
{
    const Biblioteca::Posters posters = Biblioteca::shared().postersLocales();
    const auto poster = posters.constFind(codigo);
    if (poster == posters.cend())
        co_return false;
    const std::optional<QByteArray> datos
        = leerTodo(FotosLocales::carpeta() + u'/' + QFileInfo(*poster).fileName());
    if (!datos)
        co_return false;
    try {
        co_await api.subirImagenGuion(id, *datos);
    } catch (const std::exception &fallo) {
        qCWarning(registroSubida) << "póster:" << descripcionDe(fallo);
        co_return false;
    }
    co_return true;
}

// Moves the file to the desktop's Trash; the reason when it stayed.
std::optional<QString> tirar(const QString &ruta)
{
    return PapeleraSegura::tirar(ruta);
}

QCoro::Task<> aLaPapelera(const ClienteAPI &api, const QString &id)
{
    try {
        co_await api.mandarAPapelera(id);
    } catch (const std::exception &fallo) {
        qCWarning(registroSubida) << "papelera:" << descripcionDe(fallo);
    }
}

} // namespace

void Sincronizacion::setSubiendo(const QString &codigo, bool subiendo)
{
    const bool cambia = subiendo ? !m_subiendo.contains(codigo) : m_subiendo.contains(codigo);
    if (!cambia)
        return;
    if (subiendo)
        m_subiendo.insert(codigo);
    else
        m_subiendo.remove(codigo);
    Q_EMIT subiendoCambiado();
}

QCoro::Task<> Sincronizacion::subir(QString codigo)
{
    NucleoColaboracion *nucleo = NucleoColaboracion::compartido();
    if (!m_cuenta || !m_cuenta->token() || !nucleo) {
        if (m_cuenta)
            m_cuenta->iniciarEnNavegador();
        co_return;
    }
    const QPointer<Sincronizacion> motor(this);
    co_await subir(codigo, m_cuenta->cliente(), *nucleo);
    if (!motor)
        co_return;
    refrescar();
    co_await Biblioteca::shared().cargar();
}

QCoro::Task<> Sincronizacion::subir(QString codigo, ClienteAPI api, NucleoColaboracion &nucleo)
{
    if (!codigo.startsWith(prefijoArchivo))
        co_return;
    const QString ruta = codigo.mid(prefijoArchivo.size());
    if (m_subiendo.contains(codigo) || GuionesAbiertos::abierto(codigo))
        co_return;

    const QPointer<Sincronizacion> motor(this);
    setSubiendo(codigo, true);
    const QString nombre = nombreDe(ruta);
    // Every way out below ends the upload, whatever its outcome.
    const auto terminar = [&] {
        if (motor)
            motor->setSubiendo(codigo, false);
    };

    QString falloLectura;
    const std::optional<QByteArray> bytes = leerTodo(ruta, &falloLectura);
    if (!bytes) {
        informar(nombre, falloLectura);
        terminar();
        co_return;
    }

    QString id;
    try {
        id = co_await api.nuevoGuion();
    } catch (const std::exception &fallo) {
        informar(nombre, descripcionDe(fallo));
        terminar();
        co_return;
    }

    // From here on a failure leaves nothing of the new script behind: not on the service, not
    // as an offline copy, and the file stays where it was.
    std::optional<QString> falloDeshacer;
    bool posterSubido = false;
    try {
        const QJsonObject importado = co_await api.importar(id, QStringLiteral("guion"),
                                                            QFileInfo(ruta).fileName(), *bytes);
        co_await titular(api, id, importado, nombre);
        if (!motor)
            throw Abandonada();
        co_await motor->descargarSubido(id, api, nucleo);
        posterSubido = co_await subirPoster(api, codigo, id);
        if (const std::optional<QString> fallo = tirar(ruta))
            falloDeshacer = fallo;
    } catch (const std::exception &fallo) {
        falloDeshacer = descripcionDe(fallo);
    } catch (...) {
        // The engine's own stop: the account or the engine went away meanwhile.
        falloDeshacer = QCoreApplication::translate("Sincronizacion", "La subida se detuvo.");
    }

    if (falloDeshacer) {
        co_await aLaPapelera(api, id);
        CopiaLocal::eliminar(id, CopiaLocal::carpeta());
        informar(nombre, *falloDeshacer);
    } else {
        // The service holds the script and its poster, and the file is gone: so is the photo.
        if (posterSubido)
            Biblioteca::shared().olvidarPosterLocal(codigo);
        Biblioteca::shared().remapear(codigo, id);
    }
    terminar();
}

QCoro::Task<> Sincronizacion::subirYBorrar(QString codigo, ClienteAPI api)
{
    if (!codigo.startsWith(prefijoArchivo))
        co_return;
    const QString ruta = codigo.mid(prefijoArchivo.size());
    const std::optional<QByteArray> bytes = leerTodo(ruta);
    if (!bytes)
        co_return;

    QString id;
    try {
        id = co_await api.nuevoGuion();
    } catch (const std::exception &fallo) {
        qCWarning(registroSubida) << "nuevo guion:" << descripcionDe(fallo);
        co_return;
    }
    bool importado = false;
    try {
        const QJsonObject campos = co_await api.importar(id, QStringLiteral("guion"),
                                                         QFileInfo(ruta).fileName(), *bytes);
        co_await titular(api, id, campos, nombreDe(ruta));
        importado = true;
    } catch (const std::exception &fallo) {
        qCWarning(registroSubida) << "importación:" << descripcionDe(fallo);
    }
    if (!importado) {
        co_await aLaPapelera(api, id);
        co_return;
    }
    const bool posterSubido = co_await subirPoster(api, codigo, id);
    if (!QFile::remove(ruta)) {
        co_await aLaPapelera(api, id);
        co_return;
    }
    if (posterSubido)
        Biblioteca::shared().olvidarPosterLocal(codigo);
}

QCoro::Task<int> Sincronizacion::subirParaCerrarSesion()
{
    if (!m_cuenta || !m_cuenta->token())
        co_return int(GuardadoLocal::listar().size());
    const ClienteAPI api = m_cuenta->cliente();

    // A few workers share one queue: each takes the next script as soon as its upload ends.
    struct Cola
    {
        QStringList codigos;
        qsizetype siguiente = 0;
    };
    const auto cola = std::make_shared<Cola>();
    const QPointer<Sincronizacion> motor(this);
    for (const GuionResumen &local : GuardadoLocal::listar())
        cola->codigos.append(local.id);

    const auto obrero = [](std::shared_ptr<Cola> cola, ClienteAPI api) -> QCoro::Task<> {
        while (cola->siguiente < cola->codigos.size()) {
            const QString codigo = cola->codigos.at(cola->siguiente++);
            co_await subirYBorrar(codigo, api);
        }
    };
    std::vector<QCoro::Task<>> obreros;
    for (int i = 0; i < subidasALaVez; ++i)
        obreros.push_back(obrero(cola, api));
    for (QCoro::Task<> &tarea : obreros)
        co_await std::move(tarea);

    if (motor)
        motor->refrescar();
    co_return int(GuardadoLocal::listar().size());
}
