#include "CoordinadorEditor.h"

#include "Busqueda.h"
#include "ControlEditor.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

CoordinadorEditor::CoordinadorEditor(SesionGuion &sesion, ControlEditor &control, QObject *padre)
    : QObject(padre)
    , sesion(&sesion)
    , control(&control)
    , versionMostrada(sesion.versionRemota())
    , versionNucleo(sesion.versionNucleo())
{
    // A precise timer runs on the monotonic clock, so the 0.35 s is the wall of time the user
    // sees, whatever the system clock does.
    pendiente_.setSingleShot(true);
    pendiente_.setTimerType(Qt::PreciseTimer);
    pendiente_.setInterval(espera);
    connect(&pendiente_, &QTimer::timeout, this, &CoordinadorEditor::vaciar);
    rafaga_.setSingleShot(true);
    rafaga_.setTimerType(Qt::PreciseTimer);
    rafaga_.setInterval(espera);
}

CoordinadorEditor::~CoordinadorEditor() = default;

void CoordinadorEditor::programar()
{
    // Typing that comes after the pause that followed a hand-back in the middle of a burst is a
    // burst of its own.
    if (!pendiente_.isActive() && !rafaga_.isActive())
        seguirPaso_ = false;
    pendiente_.start();
}

void CoordinadorEditor::vaciarAntesDeCambio()
{
    const bool escribiendo = pendiente_.isActive();
    vaciar();
    if (!escribiendo)
        return;
    // The user's pause runs on: a key before it ends goes on with the same burst.
    seguirPaso_ = true;
    rafaga_.start();
}

void CoordinadorEditor::antesDeCambiar(bool orden)
{
    const bool corte = orden || trasOrden_;
    trasOrden_ = orden;
    if (!corte)
        return;
    // Neither the command nor what follows it goes on with a burst that a merge cut, nor with a
    // word typed before.
    seguirPaso_ = false;
    rafaga_.stop();
    vaciar();
    palabra_.reset();
}

void CoordinadorEditor::mostrar()
{
    if (!vista || !sesion)
        return;
    if (control && control->vistaRevision.value())
        return;
    // Every road that changes the lines hands the view's edits in first. What would still be
    // pending here was made on the lines before the change: it goes now, naming the version it
    // was made on, which the core refuses as the fault it is.
    if (vista->editado)
        vaciarAntesDeCambio();
    versionMostrada = sesion->versionRemota();
    versionNucleo = sesion->versionNucleo();
    vista->mostrar(sesion->renglones(), sesion->tomarInsertadosAjenos());
    vista->programarPaginacion();
    // The text shown again skips the change callback: the matches follow it here.
    if (control)
        control->busqueda->textoCambiado();
}

void CoordinadorEditor::vaciar()
{
    // 1. A hand-back that runs now makes the scheduled one void.
    pendiente_.stop();
    // 2-3. Nothing typed, or a previous revision on screen: the mark stays for later.
    if (!vista || !vista->editado || !sesion)
        return;
    if (control && control->vistaRevision.value())
        return;
    // 4-5. The view's lines, its stretches and its edits, made on the version it last showed or
    // handed back; the session's lines are then the view's, in the core's new version.
    vista->editado = false;
    const QList<Renglon> lineas = vista->leerRenglones(sesion->renglones());
    const ZonasEditadas zonas = vista->tomarZonasEditadas();
    const EdicionesTexto ediciones = vista->tomarEdiciones();
    const bool sigue = std::exchange(seguirPaso_, false) || sigueLaPalabra(ediciones);
    palabra_ = palabraAlFinal(ediciones);
    sesion->editar(lineas, zonas, ediciones, sigue, versionNucleo);
    if (sesion)
        versionNucleo = sesion->versionNucleo();
    // 6. The canvas draws marks that follow the lines (scene numbers, notes).
    if (vista)
        vista->viewport()->update();
    // 7. The first hand-back of the window sets the base of the day's words.
    if (!control || !sesion)
        return;
    const qint64 palabras = palabrasDe(sesion->renglones());
    if (!control->palabrasAlAbrir)
        control->palabrasAlAbrir = palabras;
    control->palabrasHoy
        = static_cast<int>(std::max<qint64>(0, palabras - *control->palabrasAlAbrir));
}

namespace {

// The line an edit names, by the id it is handed back with: the log names a line that a break
// made since the last hand-back otherwise.
QString idDelRenglon(const EdicionesTexto &ediciones, const QString &nombre)
{
    for (auto it = ediciones.nombres.cbegin(); it != ediciones.nombres.cend(); ++it) {
        if (it.value() == nombre)
            return it.key();
    }
    return nombre;
}

} // namespace

std::optional<CoordinadorEditor::PalabraAbierta>
CoordinadorEditor::palabraAlFinal(const EdicionesTexto &ediciones) const
{
    if (!ediciones.lista || ediciones.lista->isEmpty())
        return std::nullopt;
    const EdicionRenglon &ultima = ediciones.lista->constLast();
    if (ultima.texto.isEmpty() || ultima.texto.contains(u'\n') || ultima.texto.back().isSpace())
        return std::nullopt;
    return PalabraAbierta {idDelRenglon(ediciones, ultima.id), ultima.desde + ultima.texto.size(),
                           versionMostrada};
}

bool CoordinadorEditor::sigueLaPalabra(const EdicionesTexto &ediciones) const
{
    if (!palabra_ || palabra_->version != versionMostrada || !ediciones.lista
        || ediciones.lista->isEmpty())
        return false;
    qsizetype columna = palabra_->columna;
    bool trasBlanco = false;
    for (const EdicionRenglon &edicion : std::as_const(*ediciones.lista)) {
        if (edicion.quitados > 0 || !edicion.nuevas.isEmpty() || edicion.id != palabra_->renglon
            || edicion.desde != columna)
            return false;
        for (const QChar c : edicion.texto) {
            const bool blanco = c.isSpace();
            if (c == u'\n' || (trasBlanco && !blanco))
                return false;
            trasBlanco = blanco;
        }
        columna += edicion.texto.size();
    }
    return true;
}

namespace {

qint64 palabrasDeRenglon(const Renglon &renglon)
{
    qint64 total = 0;
    bool enPalabra = false;
    for (const QChar c : renglon.texto()) {
        const bool blanco = c.isSpace();
        if (!blanco && !enPalabra)
            ++total;
        enPalabra = !blanco;
    }
    return total;
}

} // namespace

qint64 CoordinadorEditor::contarPalabras(const SesionGuion &sesion)
{
    qint64 total = 0;
    for (const Renglon &renglon : sesion.renglones())
        total += palabrasDeRenglon(renglon);
    return total;
}

qint64 CoordinadorEditor::palabrasDe(const QList<Renglon> &renglones)
{
    // The lines equal at both ends to those counted last time keep their counts.
    const qsizetype nv = contados_.size();
    const qsizetype nn = renglones.size();
    const auto [a, b] = extremosIguales(contados_, renglones);
    QList<qint64> nuevas;
    nuevas.reserve(nn - a - b);
    for (qsizetype k = a; k < nn - b; ++k)
        nuevas.append(palabrasDeRenglon(renglones.at(k)));
    palabrasPorRenglon_.remove(a, nv - a - b);
    palabrasPorRenglon_.insert(a, nuevas.size(), 0);
    std::copy(nuevas.cbegin(), nuevas.cend(), palabrasPorRenglon_.begin() + a);
    contados_ = renglones;
    return std::accumulate(palabrasPorRenglon_.cbegin(), palabrasPorRenglon_.cend(), qint64(0));
}
