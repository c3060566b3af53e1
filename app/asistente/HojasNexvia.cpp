#include "HojasNexvia.h"

#include "asistente/Nexvia.h"
#include "asistente/VistaDesglosarIa.h"
#include "asistente/VistaSugerenciasIa.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/HojaPendiente.h"
#include "produccion/FilaEscena.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

using namespace Qt::StringLiterals;

const QString nombreInicio = u"desglosarIa"_s;
const QString nombreRevision = u"sugerenciasIa"_s;

// Tells the host to look at both sheets again whenever either field changes: one sheet waiting
// for the other reads the other's state too.
class Turnos : public QObject
{
    Q_OBJECT

public:
    Turnos(Nexvia &nexvia, QObject *padre)
        : QObject(padre)
    {
        connect(&nexvia, &Nexvia::desglosarAbiertoCambiado, this, &Turnos::cambiado);
        connect(&nexvia, &Nexvia::sugerenciasAbiertasCambiadas, this, &Turnos::cambiado);
    }

Q_SIGNALS:
    void cambiado();
};

} // namespace

namespace HojasNexvia {

void registrar(AnfitrionHojas &anfitrion, SesionGuion &sesion, ControlEditor &control)
{
    QPointer<SesionGuion> sesionDebil(&sesion);
    QPointer<ControlEditor> controlDebil(&control);
    QPointer<Nexvia> nexvia(&sesion.nexvia());
    auto *turnos = new Turnos(sesion.nexvia(), &anfitrion);
    QPointer<AnfitrionHojas> host(&anfitrion);

    // A sheet waits while the other one is up and still asked for; the other one closing clears
    // its field, and that change brings the waiting one up.
    const auto ocupada = [host](const QString &otra, bool pedida) {
        return host && host->mostrada(otra) && pedida;
    };

    anfitrion.peticion<QString>(
        nombreInicio, turnos, &Turnos::cambiado,
        [nexvia, ocupada]() -> std::optional<QString> {
            if (!nexvia || ocupada(nombreRevision, nexvia->sugerenciasAbiertas))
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
            return nexvia && nexvia->sugerenciasAbiertas
                && !ocupada(nombreInicio, nexvia->desglosarAbierto.value().has_value());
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
}

} // namespace HojasNexvia

#include "HojasNexvia.moc"
