// The library's two trashes: what a trash command acts on, moving scripts there, and the
// service's trash with its restoring, emptying and deleting for good.
#include "Biblioteca.h"

#include "almacen/CopiaLocal.h"
#include "almacen/TituloGuion.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QPointer>

namespace {

const QString propietario = QStringLiteral("propietario");

// The file of a local script's id.
QString rutaDePapelera(const QString &id)
{
    // Drops the first eight characters without checking them, so "archivo:/x/y" gives "/x/y". The
    // callers test esLocal first, since a service id passed here would lose its beginning.
    return id.mid(QStringLiteral("archivo:").size());
}

// When a script went into the service's trash: the service writes it with milliseconds, older
// entries without; an entry without a readable date went now.
QDateTime fechaBorrado(const std::optional<QString> &texto)
{
    if (texto) {
        for (const Qt::DateFormat formato : {Qt::ISODateWithMs, Qt::ISODate}) {
            const QDateTime fecha = QDateTime::fromString(*texto, formato);
            if (fecha.isValid())
                return fecha;
        }
    }
    return QDateTime::currentDateTimeUtc();
}

ElementoPapelera elementoDe(const EntradaPapelera &entrada)
{
    ElementoPapelera elemento;
    elemento.id = entrada.id;
    elemento.titulo = entrada.titulo;
    elemento.borrado = fechaBorrado(entrada.borrado);
    elemento.diasRestantes = int(entrada.diasRestantes);
    elemento.imagen = entrada.imagen;
    return elemento;
}

} // namespace

// Acts on the whole selection only when `desde` belongs to it. With a and b selected, `desde` a
// gives both, while `desde` c gives c alone. Scripts whose role is not owner drop out silently, so
// the result can be empty.
QList<GuionResumen> Biblioteca::paraPapelera(const QString &desde) const
{
    const QSet<QString> seleccion = m_seleccion.value();
    const QSet<QString> candidatos = seleccion.contains(desde) ? seleccion : QSet<QString> {desde};
    QList<GuionResumen> lista;
    for (const GuionResumen &guion : m_guiones.value() + m_locales.value()) {
        if (candidatos.contains(guion.id) && guion.rol == propietario)
            lista.append(guion);
    }
    return lista;
}

QCoro::Task<> Biblioteca::mandarAPapelera(QList<GuionResumen> guiones)
{
    // Nothing may be left after the owner filter, and then no question is asked.
    if (guiones.isEmpty())
        co_return;
    // The library can be destroyed while a request is awaited, so this pointer is checked before
    // any member is used again.
    QPointer<Biblioteca> yo(this);
    const QString titulo = guiones.size() == 1
        ? tr("¿Mover «%1» a la papelera?").arg(TituloGuion::texto(guiones.first().titulo))
        : tr("¿Mover %1 guiones a la papelera?").arg(guiones.size());
    if (!Escritorio::actual().confirmar(
            titulo, tr("Puedes recuperarlos desde la Papelera durante 30 días."),
            tr("Mover a la papelera")))
        co_return;

    const ClienteAPI api = cliente();
    const QString copias = CopiaLocal::carpeta();
    // One after another: a cloud script's request ends before the next script is handled.
    for (const GuionResumen &guion : std::as_const(guiones)) {
        // Fresh for each script, so one failure is reported and the loop still goes on to the
        // rest.
        std::optional<QString> fallo;
        try {
            if (esLocal(guion.id)) {
                GuardadoLocal::aLaPapelera(rutaDePapelera(guion.id));
            } else {
                co_await api.mandarAPapelera(guion.id);
                // Only once the service holds it in its trash: a script that stayed keeps its
                // copy, and with it any unsent changes.
                CopiaLocal::eliminar(guion.id, copias);
            }
        } catch (const std::exception &error) {
            fallo = descripcion(error);
        }
        // If the library is gone, the remaining scripts are left where they are.
        if (!yo)
            co_return;
        if (fallo) {
            setError(tr("No se pudo mover «%1» a la papelera: %2").arg(guion.titulo, *fallo));
        }
    }
    // The whole selection goes, including scripts that failed to move or were never part of this
    // command.
    m_seleccion = QSet<QString>();
    co_await cargar();
}

QCoro::Task<> Biblioteca::cargarPapeleraWeb()
{
    QPointer<Biblioteca> yo(this);
    m_avisoPapelera = std::nullopt;
    // Without a session no request is made, and both the list and the loaded flag keep their
    // values.
    if (!Cuenta::shared().token())
        co_return;
    const ClienteAPI api = cliente();
    std::optional<QList<EntradaPapelera>> entradas;
    std::optional<QString> fallo;
    bool sinPapelera = false;
    try {
        entradas = co_await api.papelera();
    } catch (const ErrorAPI &error) {
        // A 404 is taken to mean that the service offers no trash yet. It ends in an empty list
        // with a notice instead of an error.
        sinPapelera = error.caso() == ErrorAPI::Caso::http && error.estado() == 404;
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (!yo)
        co_return;
    if (entradas) {
        QList<ElementoPapelera> lista;
        for (const EntradaPapelera &entrada : std::as_const(*entradas))
            lista.append(elementoDe(entrada));
        m_papeleraWeb = lista;
    } else if (sinPapelera) {
        m_papeleraWeb = QList<ElementoPapelera>();
        m_avisoPapelera = tr("La papelera de Tavorline todavía no está disponible en la app. "
                             "Mientras, está en la web.");
    } else {
        // `fallo` is set here: `entradas` stays empty only when a handler ran, and both handlers
        // fill it. The list from an earlier load is kept.
        setError(*fallo);
    }
    // Also set after a failure, so it tells that a load has finished, not that the list is
    // current.
    m_papeleraWebCargada = true;
}

// Shared ending of the service's trash commands: awaits the request, reports its failure, then
// reloads the trash whatever the outcome, so the list shows what the service still holds.
QCoro::Task<> Biblioteca::trasPeticionPapelera(QCoro::Task<> peticion)
{
    QPointer<Biblioteca> yo(this);
    std::optional<QString> fallo;
    try {
        // A task can only be moved, and an exception from the request surfaces at this await.
        co_await std::move(peticion);
    } catch (const std::exception &error) {
        fallo = descripcion(error);
    }
    if (!yo)
        co_return;
    if (fallo)
        setError(*fallo);
    co_await cargarPapeleraWeb();
}

QCoro::Task<> Biblioteca::restaurar(ElementoPapelera elemento)
{
    QPointer<Biblioteca> yo(this);
    if (esLocal(elemento.id)) {
        try {
            GuardadoLocal::restaurar(rutaDePapelera(elemento.id));
        } catch (const std::exception &error) {
            setError(descripcion(error));
        }
        // The script leaves the trash for the library's own lists, so everything is reloaded, not
        // just the trash.
        co_await cargar();
        co_return;
    }
    const ClienteAPI api = cliente();
    co_await trasPeticionPapelera(api.restaurar(elemento.id));
    // The awaited call also returns normally when the library has been destroyed, hence the second
    // check.
    if (yo)
        co_await cargar();
}

QCoro::Task<> Biblioteca::vaciarPapelera(bool web)
{
    if (!web) {
        try {
            GuardadoLocal::vaciarPapelera();
        } catch (const std::exception &error) {
            setError(descripcion(error));
        }
        // Read again even after an error, so the list matches what is still in the trash.
        m_papeleraMac = GuardadoLocal::enPapelera();
        co_return;
    }
    const ClienteAPI api = cliente();
    co_await trasPeticionPapelera(api.vaciarPapelera());
}

QCoro::Task<> Biblioteca::eliminar(ElementoPapelera elemento)
{
    if (esLocal(elemento.id)) {
        try {
            GuardadoLocal::eliminar(rutaDePapelera(elemento.id));
        } catch (const std::exception &error) {
            setError(descripcion(error));
        }
        m_papeleraMac = GuardadoLocal::enPapelera();
        co_return;
    }
    const ClienteAPI api = cliente();
    // `api` lives in this coroutine's frame, which lasts until the awaited request has ended.
    co_await trasPeticionPapelera(api.eliminarDefinitivo(elemento.id));
}
