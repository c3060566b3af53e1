#include "DisenoReporte.h"

#include "colaboracion/ErrorJSON.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QSettings>

// The layouts' round trips to the service. A change made here that the service refused is
// remembered under "disenoReportePendiente." + suffix ("subir" or "restaurar"): until it gets
// through, the service's copy is older than the one on this computer and must not replace it.

namespace {

const QString subida = QStringLiteral("subir");
const QString restauracion = QStringLiteral("restaurar");

QString clavePendiente(Reporte reporte)
{
    return QStringLiteral("disenoReportePendiente.") + Reportes::sufijo(reporte);
}

void marcarPendiente(Reporte reporte, const QString &cambio)
{
    QSettings().setValue(clavePendiente(reporte), cambio);
}

void olvidarPendiente(Reporte reporte)
{
    QSettings().remove(clavePendiente(reporte));
}

// The client of the signed-in account, read afresh each time; none while signed out.
std::optional<ClienteAPI> api()
{
    const Cuenta &cuenta = Cuenta::shared();
    if (!cuenta.token())
        return std::nullopt;
    return cuenta.cliente();
}

ErrorJSON errorCodificacion()
{
    return ErrorJSON(QStringLiteral("el diseño del reporte tiene una medida que no es un número"));
}

// Sends the pending change again; true when the service took it.
QCoro::Task<bool> reenviar(ClienteAPI cliente, Reporte reporte, QString cambio)
{
    const QString tipo = DisenoReporte::tipoServicio(reporte);
    try {
        if (cambio == restauracion) {
            co_await cliente.restaurarDisenoReporte(tipo);
        } else {
            const std::optional<DisenoReporte> local = DisenoReporte::leer(reporte, QSettings());
            const std::optional<QByteArray> bytes = local ? local->json() : std::nullopt;
            if (!bytes)
                co_return false;
            co_await cliente.guardarDisenoReporte(tipo, *bytes);
        }
    } catch (const Error &) {
        co_return false;
    }
    co_return true;
}

} // namespace

QCoro::Task<std::optional<DisenoReporte>> DisenoReporte::traer(Reporte reporte)
{
    if (!predeterminado(reporte))
        co_return std::nullopt;
    const std::optional<ClienteAPI> cliente = api();
    if (!cliente)
        co_return std::nullopt;

    const QString pendiente = QSettings().value(clavePendiente(reporte)).toString();
    if (!pendiente.isEmpty()) {
        const bool enviado = co_await reenviar(*cliente, reporte, pendiente);
        // Cleared only when no newer change failed meanwhile and left its own mark.
        if (enviado && QSettings().value(clavePendiente(reporte)).toString() == pendiente)
            olvidarPendiente(reporte);
        co_return std::nullopt;
    }

    QByteArray respuesta;
    try {
        respuesta = co_await cliente->disenoReporte(tipoServicio(reporte));
    } catch (const Error &) {
        co_return std::nullopt;
    }
    // A save that failed while the answer was on its way wins over the service's older copy.
    if (QSettings().contains(clavePendiente(reporte)))
        co_return std::nullopt;
    co_return copiar(respuesta, reporte);
}

QCoro::Task<> DisenoReporte::subir(DisenoReporte diseno, Reporte reporte)
{
    const std::optional<QByteArray> bytes = diseno.json();
    if (bytes) {
        QSettings almacen;
        guardar(diseno, reporte, almacen);
    }
    const std::optional<ClienteAPI> cliente = api();
    if (!cliente)
        co_return;
    if (!bytes)
        throw errorCodificacion();
    QByteArray respuesta;
    try {
        respuesta = co_await cliente->guardarDisenoReporte(tipoServicio(reporte), *bytes);
    } catch (...) {
        marcarPendiente(reporte, subida);
        throw;
    }
    olvidarPendiente(reporte);
    copiar(respuesta, reporte);
}

QCoro::Task<> DisenoReporte::restaurarEnTodos(Reporte reporte)
{
    QSettings().remove(QStringLiteral("disenoReporte.") + Reportes::sufijo(reporte));
    const std::optional<ClienteAPI> cliente = api();
    if (!cliente)
        co_return;
    try {
        co_await cliente->restaurarDisenoReporte(tipoServicio(reporte));
    } catch (...) {
        marcarPendiente(reporte, restauracion);
        throw;
    }
    olvidarPendiente(reporte);
}
