#include "HojasNotas.h"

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

namespace HojasNotas {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, VentanaEditor &control)
{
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
