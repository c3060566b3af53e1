#include "HojasNexvia.h"

#include "asistente/VistaDesglosarIa.h"
#include "asistente/VistaNotasTraduccion.h"
#include "asistente/VistaSugerenciasIa.h"
#include "asistente/VistaTraducir.h"
#include "produccion/FilaEscena.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/HojaPendiente.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

const QString nombreInicio = u"desglosarIa"_s;
const QString nombreRevision = u"sugerenciasIa"_s;
const QString nombreTraducir = u"traducir"_s;
const QString nombreNotas = u"notasTraduccion"_s;

// Tells the host to look at every sheet again whenever one of their fields changes: a sheet
// waiting for another reads the other's state too.
class Turnos : public QObject
{
    Q_OBJECT

public:
    Turnos(Nexvia &nexvia, QObject *padre)
        : QObject(padre)
    {
        connect(&nexvia, &Nexvia::desglosarAbiertoCambiado, this, &Turnos::cambiado);
        connect(&nexvia, &Nexvia::sugerenciasAbiertasCambiadas, this, &Turnos::cambiado);
        connect(&nexvia, &Nexvia::traducirAbiertoCambiado, this, &Turnos::cambiado);
        connect(&nexvia, &Nexvia::notasTraduccionCambiadas, this, &Turnos::cambiado);
    }

Q_SIGNALS:
    void cambiado();
};

// The assistant's sheets open from their fields on the script's client; a local script has no
// assistant, its entries are disabled and these open nothing.
void registrarComandos(VentanaEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    const auto conNexvia = [&c](std::function<void(Nexvia &)> hacer) {
        return [&c, hacer = std::move(hacer)] {
            SesionGuion *sesion = c.sesion;
            if (sesion && !sesion->esLocal())
                hacer(sesion->nexvia());
        };
    };
    acciones.comando(QStringLiteral("desglosarIa"), conNexvia([](Nexvia &nexvia) {
                         nexvia.desglosarAbierto = QStringLiteral("desglose");
                     }));
    acciones.comando(QStringLiteral("revisarDesgloseIa"), conNexvia([](Nexvia &nexvia) {
                         nexvia.desglosarAbierto = QStringLiteral("revision");
                     }));
    acciones.comando(QStringLiteral("sugerenciasIa"),
                     conNexvia([](Nexvia &nexvia) { nexvia.sugerenciasAbiertas = true; }));
    acciones.comando(QStringLiteral("traducir"),
                     conNexvia([](Nexvia &nexvia) { nexvia.traducirAbierto = true; }));
}

} // namespace

namespace HojasNexvia {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    registrarComandos(control);
    // The assistant works on cloud scripts only.
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana || sesion.esLocal())
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    QPointer<Nexvia> nexvia(&sesion.nexvia());
    auto *turnos = new Turnos(sesion.nexvia(), &anfitrion);
    QPointer<AnfitrionHojas> host(&anfitrion);

    // Whether the sheet `nombre` is asked for now.
    const auto pedida = [nexvia](const QString &nombre) {
        if (!nexvia)
            return false;
        if (nombre == nombreInicio)
            return nexvia->desglosarAbierto.value().has_value();
        if (nombre == nombreRevision)
            return bool(nexvia->sugerenciasAbiertas);
        if (nombre == nombreTraducir)
            return bool(nexvia->traducirAbierto);
        return nexvia->notasTraduccion().has_value();
    };
    // A sheet waits while another one is up and still asked for; that one closing clears its
    // field, and that change brings the waiting one up.
    const auto ocupada = [host, pedida](const QString &yo) {
        for (const QString &otra : {nombreInicio, nombreRevision, nombreTraducir, nombreNotas}) {
            if (otra != yo && host && host->mostrada(otra) && pedida(otra))
                return true;
        }
        return false;
    };

    anfitrion.peticion<QString>(
        nombreInicio, turnos, &Turnos::cambiado,
        [nexvia, ocupada]() -> std::optional<QString> {
            if (!nexvia || ocupada(nombreInicio))
                return std::nullopt;
            return nexvia->desglosarAbierto.value();
        },
        [nexvia] {
            if (nexvia)
                nexvia->desglosarAbierto.setValue({});
        },
        [sesionDebil](QWidget *padre, const QString &tipo) -> QWidget * {
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Desglosar automáticamente"), padre);
            return new VistaDesglosarIa(tipo, *sesionDebil, padre);
        });

    anfitrion.bandera(
        nombreRevision, turnos, &Turnos::cambiado,
        [nexvia, ocupada] {
            return nexvia && nexvia->sugerenciasAbiertas && !ocupada(nombreRevision);
        },
        [nexvia] {
            if (nexvia)
                nexvia->sugerenciasAbiertas = false;
        },
        [sesionDebil, controlDebil](QWidget *padre) -> QWidget * {
            if (!sesionDebil || !controlDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Revisar sugerencias de desglose"),
                    padre);
            // The numbers the scene index shows now; the first of two rows with one id wins.
            QHash<QString, QString> numeros = numerosEscenas(controlDebil->filasActuales());
            // The text view is looked up at each jump: the window may have none by then.
            auto ir = [controlDebil](const QString &renglonId) {
                if (controlDebil && controlDebil->vista)
                    controlDebil->vista->ir(renglonId);
            };
            return new VistaSugerenciasIa(*sesionDebil, std::move(numeros), ir, padre);
        });

    anfitrion.bandera(
        nombreTraducir, turnos, &Turnos::cambiado,
        [nexvia, ocupada] { return nexvia && nexvia->traducirAbierto && !ocupada(nombreTraducir); },
        [nexvia] {
            if (nexvia)
                nexvia->traducirAbierto = false;
        },
        [sesionDebil](QWidget *padre) -> QWidget * {
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Traducir guion"), padre);
            return new VistaTraducir(*sesionDebil, padre);
        });

    // The notes sheet marks the notes seen itself however it closes, which drops them.
    anfitrion.bandera(
        nombreNotas, turnos, &Turnos::cambiado,
        [nexvia, ocupada] { return nexvia && nexvia->notasTraduccion() && !ocupada(nombreNotas); },
        [] {},
        [nexvia](QWidget *padre) -> QWidget * {
            if (!nexvia)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Notas de la traducción"), padre);
            return new VistaNotasTraduccion(*nexvia, padre);
        });
}

} // namespace HojasNexvia

#include "HojasNexvia.moc"
