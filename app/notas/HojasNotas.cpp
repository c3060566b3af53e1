#include "HojasNotas.h"

#include "comun/Error.h"
#include "notas/VistaAgregarNota.h"
#include "notas/VistaExportarNotas.h"
#include "notas/VistaModoRevision.h"
#include "notas/VistaVerNota.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// A per-script setting, shared with everyone on the script. The session puts the old value back
// when the change fails; the notice tells the user why the title flipped back.
QCoro::Task<> alternarNotasVisibles(QPointer<VentanaEditor> control, QPointer<SesionGuion> sesion)
{
    QJsonObject cambio;
    cambio.insert(QLatin1String("notas_visibles"), !sesion->configuracion().notasVisibles);
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambio);
    } catch (const Error &error) {
        fallo = error.descripcion();
    } catch (const std::exception &error) {
        fallo = QString::fromUtf8(error.what());
    }
    if (fallo && control)
        control->avisar(*fallo);
}

// The session reports its own failure in its notice; the code of a copy to open instead is not
// this entry's business.
QCoro::Task<> salirDeRevision(QPointer<SesionGuion> sesion)
{
    co_await sesion->cambiarModoRevision(false, std::nullopt);
}

// Who sees the script's notes, and its revisions.
void registrarComandos(VentanaEditor &control)
{
    AccionesEditor &acciones = control.acciones();
    acciones.comando(QStringLiteral("notasVisibles"), [&control] {
        if (control.sesion)
            alternarNotasVisibles(&control, control.sesion);
    });
    // An active revision that is not paused is left at once; anything else opens the revision
    // mode sheet, which knows what to offer.
    acciones.comando(QStringLiteral("alternarRevision"), [&control] {
        SesionGuion *sesion = control.sesion;
        if (sesion && sesion->colorRevision() && !sesion->revisionPausada()) {
            salirDeRevision(sesion);
            return;
        }
        control.acciones().abrir(QStringLiteral("modoRevision"));
    });
}

} // namespace

namespace HojasNotas {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    registrarComandos(control);
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana)
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    anfitrion.peticion<NotaPendiente>(
        QStringLiteral("notaNueva"), QBindable<std::optional<NotaPendiente>>(&control.notaNueva),
        [control = &control](QWidget *padre, const NotaPendiente &nota) {
            return new VistaAgregarNota(
                nota,
                [control, nota](const QString &contenido) {
                    control->guardarNota(nota, contenido);
                },
                control->usuario.has_value(), padre);
        });
    anfitrion.peticion<NotaAbierta>(
        QStringLiteral("notaAbierta"), QBindable<std::optional<NotaAbierta>>(&control.notaAbierta),
        [control = &control](QWidget *padre, const NotaAbierta &abierta) {
            return new VistaVerNota(abierta, *control, padre);
        });
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    anfitrion.hoja(
        acciones.hoja(QStringLiteral("notasPdf")),
        [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasProyecto", "Exportar notas en PDF"), padre);
            return new VistaExportarNotas(*sesionDebil, *controlDebil, padre);
        });
    anfitrion.hoja(acciones.hoja(QStringLiteral("modoRevision")),
                   [sesion = &sesion, control = &control](QWidget *padre) {
                       return new VistaModoRevision(*sesion, *control, padre);
                   });
}

} // namespace HojasNotas
