#include "HojasNotas.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "ventana/HojaPendiente.h"
#include "notas/VistaAgregarNota.h"
#include "notas/VistaExportarNotas.h"
#include "notas/VistaModoRevision.h"
#include "notas/VistaVerNota.h"
#include "sesion/SesionGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasNotas {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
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
    QPointer<ControlEditor> controlDebil(&control);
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
