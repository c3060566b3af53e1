// The session's side of the File actions of an open script: copying it, sending it to the trash,
// renaming it and leaving it when it was shared with the user, and whether it counts as shared.

#include "SesionGuion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"

#include "comun/Numeros.h"
#include "servicio/ClienteAPI.h"
#include "servicio/ErrorAPI.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace {

const QString prefijoLocalArchivo = QStringLiteral("archivo:");

// A local script's code is a path on this machine: it is never sent to the service.
QString avisoSoloEnLinea()
{
    return QCoreApplication::translate("SesionGuion",
                                       "Esta acción sólo se puede hacer en un guion de Tavorline.");
}

} // namespace

bool SesionGuion::rechazarLocal()
{
    if (!esLocal())
        return false;
    setAviso(avisoSoloEnLinea());
    return true;
}

QCoro::Task<bool> SesionGuion::trasVolcar(AccionServicio accion)
{
    if (rechazarLocal())
        co_return false;
    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    co_await volcar();
    if (!yo)
        co_return false;
    try {
        // The client outlives the request: the action's task refers to it.
        const ClienteAPI api = cliente();
        co_await accion(api, codigo);
        co_return true;
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> SesionGuion::duplicar()
{
    std::optional<QString> copia;
    const AccionServicio accion
        = [&copia](const ClienteAPI &api, const QString &codigo) -> QCoro::Task<> {
        copia = co_await api.duplicar(codigo, false);
    };
    if (!co_await trasVolcar(accion))
        co_return std::nullopt;
    co_return copia;
}

QCoro::Task<bool> SesionGuion::mandarAPapelera()
{
    const AccionServicio accion = [](const ClienteAPI &api, const QString &codigo) {
        // The service keeps the script in its own trash.
        return api.mandarAPapelera(codigo);
    };
    co_return co_await trasVolcar(accion);
}

QCoro::Task<std::optional<AvisoCompartido>> SesionGuion::avisoQuitarDeCompartidos()
{
    if (rechazarLocal())
        co_return std::nullopt;
    QPointer<SesionGuion> yo(this);
    try {
        co_return co_await cliente().avisoQuitarDeCompartidos(m_codigo);
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
    }
    co_return std::nullopt;
}

QCoro::Task<bool> SesionGuion::quitarDeCompartidos()
{
    const AccionServicio accion = [](const ClienteAPI &api, const QString &codigo) {
        return api.quitarDeCompartidos(codigo);
    };
    co_return co_await trasVolcar(accion);
}

QCoro::Task<bool> SesionGuion::renombrar(QString nombre)
{
    // 1. Nothing to do for a blank name or the title the script already has.
    nombre = nombre.trimmed();
    if (nombre.isEmpty() || nombre == m_titulo)
        co_return false;

    // 2. A local script's file takes the new name.
    if (esLocal())
        co_return co_await renombrarArchivo(std::move(nombre));

    // 3. A cloud script's title changes on the service.
    QPointer<SesionGuion> yo(this);
    try {
        const QJsonObject cambios {{QStringLiteral("titulo"), nombre}};
        co_await cliente().cambiarGuion(m_codigo, cambios);
    } catch (const ErrorAPI &error) {
        // The service's own words tell the user why the name was refused.
        const bool conMensaje = error.caso() == ErrorAPI::Caso::http && !error.mensaje().isEmpty();
        if (yo)
            setAviso(conMensaje ? error.mensaje() : error.descripcion());
        co_return false;
    } catch (const Error &error) {
        if (yo)
            setAviso(error.descripcion());
        co_return false;
    }
    if (yo)
        co_await adoptarTitulo(std::move(nombre));
    else
        co_await Biblioteca::shared().cargar();
    co_return true;
}

QCoro::Task<> SesionGuion::adoptarTitulo(QString titulo)
{
    setTitulo(std::move(titulo));
    co_await Biblioteca::shared().cargar();
}

QCoro::Task<bool> SesionGuion::renombrarArchivo(QString nombre)
{
    // 2.1. The file holds the latest text under its new name; a failed write leaves its own
    // notice and the rename goes on, as the changes stay marked unwritten.
    escribirArchivo();

    // 2.2. Never replaces another file.
    const QString anterior = m_codigo;
    QString ruta;
    try {
        ruta = GuardadoLocal::renombrar(anterior.mid(prefijoLocalArchivo.size()), nombre);
    } catch (const Error &error) {
        setAviso(error.descripcion());
        co_return false;
    }

    // 2.3 to 2.5. The library follows the file to its new id, then the session does.
    const QString codigo = prefijoLocalArchivo + ruta;
    Biblioteca &biblioteca = Biblioteca::shared();
    biblioteca.remapear(anterior, codigo);
    asignar(m_codigo, codigo, &SesionGuion::codigoCambiado);
    setTitulo(QFileInfo(ruta).completeBaseName());
    co_await biblioteca.cargar();
    co_return true;
}

QCoro::Task<> SesionGuion::leerCompartido()
{
    // A file on this machine is shared with nobody, and its path never goes to the service.
    if (esLocal()) {
        setCompartido(false);
        co_return;
    }
    if (m_rol != u"propietario") {
        setCompartido(true);
        co_return;
    }

    QPointer<SesionGuion> yo(this);
    QList<Colaborador> colaboradores;
    try {
        colaboradores = co_await cliente().colaboradores(m_codigo);
    } catch (const Error &) {
        // Nothing is shown: `compartido` stays as it was.
        co_return;
    }
    if (!yo)
        co_return;
    setCompartido(compartidoCon(colaboradores));
}

bool SesionGuion::compartidoCon(const QList<Colaborador> &colaboradores)
{
    return std::any_of(colaboradores.begin(), colaboradores.end(), [](const Colaborador &c) {
        return !c.pendiente && c.rol != u"propietario";
    });
}

bool SesionGuion::esParaMi(const QJsonObject &datos, std::optional<qint64> usuarioId)
{
    if (!usuarioId || datos.isEmpty())
        return false;
    const QJsonValue id = datos.value(QStringLiteral("userId"));
    if (id.isDouble()) {
        const double valor = std::trunc(id.toDouble());
        // Outside this range the conversion to an integer would be undefined.
        return std::abs(valor) < 9.2e18 && qint64(valor) == *usuarioId;
    }
    if (id.isString())
        return Numeros::entero(id.toString()) == *usuarioId;
    return false;
}
