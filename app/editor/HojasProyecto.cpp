#include "HojasProyecto.h"

#include "ajustes/VistaDetallesProyecto.h"
#include "calendario/VistaCalendario.h"
#include "desglose/VistaAnadirElemento.h"
#include "desglose/VistaEditarElemento.h"
#include "desglose/VistaElementos.h"
#include "desglose/VistaHojaBreakdown.h"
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

QString tr(const char *texto)
{
    return QCoreApplication::translate("HojasProyecto", texto);
}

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

QHash<QString, QString> numerosEscenas(const QList<FilaEscena> &filas)
{
    QHash<QString, QString> numeros;
    for (const FilaEscena &fila : filas)
        if (!numeros.contains(fila.id))
            numeros.insert(fila.id, fila.numero);
    return numeros;
}

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<ControlEditor> controlDebil(&control);

    QPointer<SesionGuion> sesionDebil(&sesion);
    anfitrion.bandera(QStringLiteral("configOrtografia"),
                      QBindable<bool>(&control.configOrtografiaAbierta),
                      [sesionDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil)
                              return new HojaPendiente(tr("Configuración de ortografía"), padre);
                          return new VistaConfigOrtografia(*sesionDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("diccionario"), QBindable<bool>(&control.diccionarioAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Diccionario personal"), padre);
                          return new VistaDiccionarioPersonal(*sesionDebil,
                                                              *controlDebil->corrector, padre);
                      });
    anfitrion.bandera(QStringLiteral("detalles"), QBindable<bool>(&control.detallesAbiertos),
                      [sesionDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil)
                              return new HojaPendiente(tr("Detalles del proyecto"), padre);
                          return new VistaDetallesProyecto(*sesionDebil, padre);
                      });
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
            return new VistaHojaBreakdown(pedida.escenaId, *sesionDebil, *controlDebil, padre);
        });
    anfitrion.bandera(QStringLiteral("elementos"), QBindable<bool>(&control.elementosAbiertos),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil)
                              return new HojaPendiente(tr("Elementos del proyecto"), padre);
                          return new VistaElementos(*sesionDebil, controlDebil.data(), padre);
                      });
    anfitrion.bandera(QStringLiteral("locaciones"), QBindable<bool>(&control.locacionesAbiertas),
                      pendiente(tr("Locaciones")));
    anfitrion.bandera(QStringLiteral("notasPdf"), QBindable<bool>(&control.notasPdfAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Exportar notas en PDF"), padre);
                          return new VistaExportarNotas(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("grupos"), QBindable<bool>(&control.gruposAbiertos),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Grupos de escenas"), padre);
                          return new VistaEscenasAgrupadas(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("sides"), QBindable<bool>(&control.sidesAbiertas),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Sides"), padre);
                          return new VistaSides(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.peticion<EdicionGrupo>(
        QStringLiteral("edicionGrupo"),
        QBindable<std::optional<EdicionGrupo>>(&control.edicionGrupo),
        [sesionDebil, controlDebil](QWidget *padre, const EdicionGrupo &edicion) -> QWidget * {
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(tr("Elegir escenas del grupo"), padre);
            // The rows as laid out at this moment.
            return new VistaElegirEscenasGrupo(edicion, *sesionDebil, *controlDebil,
                                               numerosEscenas(controlDebil->filasActuales()),
                                               padre);
        });
    anfitrion.bandera(QStringLiteral("stripboard"), QBindable<bool>(&control.stripboardAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Stripboard General"), padre);
                          return new VistaStripboard(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("calendario"), QBindable<bool>(&control.calendarioAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Calendario de rodaje"), padre);
                          return new VistaCalendario(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("stripboardCalendario"),
                      QBindable<bool>(&control.stripboardCalendarioAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Stripboard del calendario"), padre);
                          return new VistaStripboardCalendario(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("dayOutOfDays"), QBindable<bool>(&control.dayOutOfDaysAbierto),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Day out of days"), padre);
                          return new VistaDayOutOfDays(*sesionDebil, *controlDebil, padre);
                      });
    anfitrion.bandera(QStringLiteral("reportes"), QBindable<bool>(&control.reportesAbiertos),
                      [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
                          if (!sesionDebil || !controlDebil)
                              return new HojaPendiente(tr("Reportes y Strips"), padre);
                          return new VistaReportes(*sesionDebil, *controlDebil, padre);
                      });
}

} // namespace HojasProyecto
