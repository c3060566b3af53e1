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

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

using HojasNexvia::inicio;
using HojasNexvia::revision;
using HojasNexvia::traducir;
const QString nombreNotas = u"notasTraduccion"_s;
// The kinds of job the start sheet starts; its action's data holds the one asked for.
const QString tipoDesglose = u"desglose"_s;
const QString tipoRevision = u"revision"_s;

// Tells the host to look at every sheet again whenever one of their actions or the notes
// change: a sheet waiting for another reads the other's state too.
class Turnos : public QObject
{
    Q_OBJECT

public:
    Turnos(AccionesEditor &acciones, Nexvia &nexvia, QObject *padre)
        : QObject(padre)
    {
        for (const QString &nombre : {inicio, revision, traducir})
            connect(&acciones.hoja(nombre), &QAction::toggled, this, &Turnos::cambiado);
        // Another kind of job asked for while the start sheet shows replaces it.
        connect(&acciones.hoja(inicio), &QAction::changed, this, &Turnos::cambiado);
        connect(&nexvia, &Nexvia::notasTraduccionCambiadas, this, &Turnos::cambiado);
    }

Q_SIGNALS:
    void cambiado();
};

// The assistant's sheets are actions of the window; the revision of the breakdown is the start
// sheet for the other kind of job. A local script has no assistant: its entries are disabled,
// and a sheet chosen anyway (or without a session) closes again at once and shows nothing.
void registrarAcciones(VentanaEditor &c)
{
    AccionesEditor &acciones = c.acciones();
    QPointer<VentanaEditor> control(&c);
    const auto conNexvia = [control] {
        SesionGuion *sesion = control ? control->sesion.data() : nullptr;
        return sesion && !sesion->esLocal();
    };
    for (const QString &nombre : {inicio, revision, traducir}) {
        QAction &hoja = acciones.hoja(nombre);
        QObject::connect(&hoja, &QAction::toggled, &acciones, [&hoja, conNexvia](bool abierta) {
            if (abierta && !conNexvia())
                hoja.setChecked(false);
        });
    }
    // Closed, the start sheet is for a breakdown again, the kind its menu entry opens.
    QAction &hojaInicio = acciones.hoja(inicio);
    hojaInicio.setData(tipoDesglose);
    QObject::connect(&hojaInicio, &QAction::toggled, &acciones, [&hojaInicio](bool abierta) {
        if (!abierta)
            hojaInicio.setData(tipoDesglose);
    });
    acciones.comando(QStringLiteral("revisarDesgloseIa"), [&hojaInicio, conNexvia] {
        if (!conNexvia())
            return;
        hojaInicio.setData(tipoRevision);
        hojaInicio.setChecked(true);
    });
}

} // namespace

namespace HojasNexvia {

void registrar(VentanaEditor &control, SesionGuion &sesion)
{
    registrarAcciones(control);
    // The assistant works on cloud scripts only.
    AnfitrionHojas *const anfitrionVentana = control.anfitrionHojas();
    if (!anfitrionVentana || sesion.esLocal())
        return;
    AnfitrionHojas &anfitrion = *anfitrionVentana;
    AccionesEditor &acciones = control.acciones();
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<VentanaEditor> controlDebil(&control);
    QPointer<Nexvia> nexvia(&sesion.nexvia());
    QPointer<QAction> hojaInicio(&acciones.hoja(inicio));
    QPointer<QAction> hojaRevision(&acciones.hoja(revision));
    QPointer<QAction> hojaTraducir(&acciones.hoja(traducir));
    auto *turnos = new Turnos(acciones, sesion.nexvia(), &anfitrion);
    QPointer<AnfitrionHojas> host(&anfitrion);

    // Whether the sheet `nombre` is asked for now.
    const auto pedida = [nexvia, hojaInicio, hojaRevision, hojaTraducir](const QString &nombre) {
        const auto marcada = [](const QPointer<QAction> &hoja) {
            return hoja && hoja->isChecked();
        };
        if (nombre == inicio)
            return marcada(hojaInicio);
        if (nombre == revision)
            return marcada(hojaRevision);
        if (nombre == traducir)
            return marcada(hojaTraducir);
        return nexvia && nexvia->notasTraduccion().has_value();
    };
    // A sheet waits while another one is up and still asked for; that one closing unchecks its
    // action, and that change brings the waiting one up.
    const auto ocupada = [host, pedida](const QString &yo) {
        for (const QString &otra : {inicio, revision, traducir, nombreNotas}) {
            if (otra != yo && host && host->mostrada(otra) && pedida(otra))
                return true;
        }
        return false;
    };
    // Closing a sheet unchecks its action.
    const auto soltar = [](QPointer<QAction> hoja) {
        return [hoja] {
            if (hoja)
                hoja->setChecked(false);
        };
    };

    anfitrion.peticion<QString>(
        inicio, turnos, &Turnos::cambiado,
        [hojaInicio, pedida, ocupada]() -> std::optional<QString> {
            if (!pedida(inicio) || ocupada(inicio))
                return std::nullopt;
            return hojaInicio->data().toString();
        },
        soltar(hojaInicio),
        [sesionDebil](QWidget *padre, const QString &tipo) -> QWidget * {
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Desglosar automáticamente"), padre);
            return new VistaDesglosarIa(tipo, *sesionDebil, padre);
        });

    anfitrion.bandera(
        revision, turnos, &Turnos::cambiado,
        [pedida, ocupada] { return pedida(revision) && !ocupada(revision); }, soltar(hojaRevision),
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
        traducir, turnos, &Turnos::cambiado,
        [pedida, ocupada] { return pedida(traducir) && !ocupada(traducir); }, soltar(hojaTraducir),
        [sesionDebil](QWidget *padre) -> QWidget * {
            if (!sesionDebil)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Traducir guion"), padre);
            return new VistaTraducir(*sesionDebil, padre);
        });

    // The notes sheet marks the notes seen itself however it closes, which drops them.
    anfitrion.bandera(
        nombreNotas, turnos, &Turnos::cambiado,
        [pedida, ocupada] { return pedida(nombreNotas) && !ocupada(nombreNotas); }, [] {},
        [nexvia](QWidget *padre) -> QWidget * {
            if (!nexvia)
                return new HojaPendiente(
                    QCoreApplication::translate("HojasNexvia", "Notas de la traducción"), padre);
            return new VistaNotasTraduccion(*nexvia, padre);
        });
}

} // namespace HojasNexvia

#include "HojasNexvia.moc"
