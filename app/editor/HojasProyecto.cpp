/*
 * Builds the project's tool sheets on demand by handing the sheet host one factory per tool.
 * Registration creates no sheet: it ties each factory either to a named entry of the controller's
 * actions or to a property holding an optional request, and the widget is made when the factory
 * runs. Factories share the session and the controller through weak pointers and test what they
 * need before using it. When a required one is gone, they return a placeholder bearing the tool's
 * title instead of the real view. Each run makes a new widget, so views start from the state of
 * that moment.
 */
#include "HojasProyecto.h"

#include "ajustes/VistaDetallesProyecto.h"
#include "calendario/VistaCalendario.h"
#include "desglose/VistaAnadirElemento.h"
#include "desglose/VistaEditarElemento.h"
#include "desglose/VistaElementos.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/AccionesEditor.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/HojaPendiente.h"
#include "escenas/VistaElegirEscenasGrupo.h"
#include "escenas/VistaEscenasAgrupadas.h"
#include "escritura/CorrectorGuion.h"
#include "escritura/VistaConfigOrtografia.h"
#include "escritura/VistaDiccionarioPersonal.h"
#include "impresion/VistaSides.h"
#include "notas/VistaExportarNotas.h"
#include "reportes/VistaReportes.h"
#include "sesion/SesionGuion.h"
#include "tiras/VistaDayOutOfDays.h"
#include "tiras/VistaStripboard.h"
#include "tiras/VistaStripboardCalendario.h"

#include <QCoreApplication>
#include <QPointer>

namespace HojasProyecto {

namespace {

// There is no QObject class here to supply a translation context, so this fixes one for the sheet
// titles. A text with no entry under that context comes back as written, in Spanish.
QString tr(const char *texto)
{
    return QCoreApplication::translate("HojasProyecto", texto);
}

// Gives a factory that always makes the placeholder. The name is captured by value because the
// factory outlives this call, and it was already translated when registered; the titles inside the
// other factories are translated only when they run.
AnfitrionHojas::Fabrica pendiente(const QString &herramienta)
{
    return [herramienta](QWidget *padre) {
        return new HojaPendiente(herramienta, padre);
    };
}

// The scenes a request names, by their numbers where the rows know them.
QString escenasNombradas(const QStringList &ids, const QHash<QString, QString> &numeros)
{
    QStringList nombradas;
    for (const QString &id : ids) {
        const auto numero = numeros.constFind(id);
        if (numero != numeros.cend() && !numero->isEmpty())
            nombradas.append(*numero);
    }
    return nombradas.join(QStringLiteral(", "));
}

} // namespace

// The references are needed alive during this call; the factories keep none of them and go through
// the weak pointers below.
void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    // Factories run long after this function returns, so a captured reference could dangle. A
    // QPointer turns null when its object is destroyed, and each lambda keeps its own copy.
    QPointer<ControlEditor> controlDebil(&control);
    AccionesEditor &acciones = control.acciones();

    QPointer<SesionGuion> sesionDebil(&sesion);
    // The return type is spelled out because the two branches return different widget classes,
    // from which a lambda cannot deduce a common one.
    anfitrion.hoja(acciones.hoja(QStringLiteral("configOrtografia")),
                   [sesionDebil](QWidget *padre) -> QWidget * {
                       // The test belongs inside the lambda: at registration the session always
                       // exists, and only the moment of opening tells whether it still does.
                       if (!sesionDebil)
                           return new HojaPendiente(tr("Configuración de ortografía"), padre);
                       return new VistaConfigOrtografia(*sesionDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("diccionarioPersonal")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Diccionario personal"), padre);
                       // The corrector is read from the controller when the sheet opens, not at
                       // registration, which is why this factory needs the controller as well as
                       // the session.
                       return new VistaDiccionarioPersonal(*sesionDebil, *controlDebil->corrector,
                                                           padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("detallesProyecto")),
                   [sesionDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil)
                           return new HojaPendiente(tr("Detalles del proyecto"), padre);
                       return new VistaDetallesProyecto(*sesionDebil, padre);
                   });
    // A request carries data, which a plain entry cannot. The property holds an optional, but the
    // factory receives the value inside it, so it never has to handle an empty request.
    anfitrion.peticion<PeticionElemento>(
        QStringLiteral("peticionElemento"),
        QBindable<std::optional<PeticionElemento>>(&control.peticionElemento),
        [controlDebil](QWidget *padre, const PeticionElemento &peticion) -> QWidget * {
            if (!controlDebil)
                return new HojaPendiente(tr("Añadir elemento de desglose"), padre);
            return new VistaAnadirElemento(peticion, *controlDebil, padre);
        });
    anfitrion.peticion<ElementoEditando>(
        QStringLiteral("elementoEditando"),
        QBindable<std::optional<ElementoEditando>>(&control.elementoEditando),
        [sesionDebil](QWidget *padre, const ElementoEditando &editando) -> QWidget * {
            // Editing works on the session alone, so a missing controller does not matter here,
            // while adding an element above depends on the controller alone.
            if (!sesionDebil)
                return new HojaPendiente(tr("Editar elemento de desglose"), padre);
            return new VistaEditarElemento(editando, *sesionDebil, padre);
        });
    anfitrion.peticion<HojaPedida>(
        QStringLiteral("hojaBreakdown"),
        QBindable<std::optional<HojaPedida>>(&control.hojaBreakdown),
        [sesionDebil, controlDebil](QWidget *padre, const HojaPedida &pedida) -> QWidget * {
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(tr("Hoja de desglose"), padre);
            // Of the request only the scene id goes on to the view.
            return new VistaHojaBreakdown(pedida.escenaId, *sesionDebil, *controlDebil, padre);
        });
    anfitrion.hoja(acciones.hoja(QStringLiteral("elementos")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       // Only the session is required. With the session alive and the controller
                       // gone, this still opens the real view.
                       if (!sesionDebil)
                           return new HojaPendiente(tr("Elementos del proyecto"), padre);
                       // Passed as a pointer, not a reference, because it may be null here.
                       return new VistaElementos(*sesionDebil, controlDebil.data(), padre);
                   });
    // The locations window is not in this build: its entry stays disabled and says so, and the
    // sheet that names the tool stands for it if something opens it all the same.
    anfitrion.hoja(acciones.hoja(QStringLiteral("locaciones")), pendiente(tr("Locaciones")));
    // Spelled in full because this text lives under another translation context; through the local
    // helper it would be looked up under the sheets' context and miss its translation.
    acciones.ponerMotivo(
        QStringLiteral("locaciones"),
        QCoreApplication::translate(
            "MotivosMenu",
            "La ventana de locaciones todavía no está en esta versión de la aplicación."));
    anfitrion.hoja(acciones.hoja(QStringLiteral("notasPdf")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Exportar notas en PDF"), padre);
                       return new VistaExportarNotas(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("escenasAgrupadas")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Grupos de escenas"), padre);
                       return new VistaEscenasAgrupadas(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("sides")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Sides"), padre);
                       return new VistaSides(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.peticion<EdicionGrupo>(
        QStringLiteral("edicionGrupo"),
        QBindable<std::optional<EdicionGrupo>>(&control.edicionGrupo),
        [sesionDebil, controlDebil](QWidget *padre, const EdicionGrupo &edicion) -> QWidget * {
            // This test must come first: the scene numbers below are worked out from the
            // controller's rows while the constructor's arguments are evaluated.
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(tr("Elegir escenas del grupo"), padre);
            // The rows as laid out at this moment.
            return new VistaElegirEscenasGrupo(edicion, *sesionDebil, *controlDebil,
                                               numerosEscenas(controlDebil->filasActuales()),
                                               padre);
        });
    // The boards, calendar and reports from here on take both objects by reference, so either one
    // missing leads to the placeholder.
    anfitrion.hoja(acciones.hoja(QStringLiteral("stripboard")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Stripboard General"), padre);
                       return new VistaStripboard(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("calendario")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Calendario de rodaje"), padre);
                       return new VistaCalendario(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("stripboardCalendario")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Stripboard del calendario"), padre);
                       return new VistaStripboardCalendario(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("dayOutOfDays")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Day out of days"), padre);
                       return new VistaDayOutOfDays(*sesionDebil, *controlDebil, padre);
                   });
    anfitrion.hoja(acciones.hoja(QStringLiteral("reportes")),
                   [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                       if (!sesionDebil || !controlDebil)
                           return new HojaPendiente(tr("Reportes y Strips"), padre);
                       return new VistaReportes(*sesionDebil, *controlDebil, padre);
                   });
}

} // namespace HojasProyecto
