// The calendar window's month grid and unscheduled column, and the drop that serves both.

#include "VistaCalendario.h"

#include "plataforma/Escritorio.h"
#include "produccion/ProduccionGuion.h"

#include "MesCalendario.h"
#include "PorAsignar.h"
#include "TableroCalendario.h"
#include "VistaRevisarCambio.h"
#include "produccion/DatosStrip.h"
#include "produccion/Desglose.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QFrame>
#include <QHBoxLayout>

// Builds the board on the first call and hands back the same one afterwards, so its callbacks and
// signals are connected once. Connecting again on a later rebuild would make one click run its
// slot twice. The window owns the board, and the month grid and the unscheduled column both work
// through it.
TableroCalendario *VistaCalendario::tablero()
{
    if (m_tablero)
        return m_tablero;
    m_tablero = new TableroCalendario(cal(), this);
    m_tablero->soltar = [this](const QStringList &textos, const std::optional<QString> &fecha,
                               const std::optional<QString> &antesDe) {
        return soltar(textos, fecha, antesDe);
    };
    // Asks the session at the moment of the call rather than keeping an answer, so a mark follows
    // the current availability and breakdown catalogue.
    m_tablero->conflictos
        = [this](const CalendarioRodaje::Item &item, const std::optional<QString> &fecha) {
              return m_sesion.produccion().conflictos(item, fecha, m_sesion.disponibilidad(),
                                                      m_sesion.catalogoDesglose());
          };
    connect(m_tablero, &TableroCalendario::pulsado, this, &VistaCalendario::pulsar);
    connect(m_tablero, &TableroCalendario::abrirPedido, this, &VistaCalendario::abrirStrip);
    // The menu takes its targets from the window's selection, by the same rule as the card.
    connect(m_tablero, &TableroCalendario::menuPedido, this,
            [this](const CalendarioRodaje::Item &item, const QStringList &, const QPoint &donde) {
                abrirMenu(item, donde);
            });
    connect(m_tablero, &TableroCalendario::nuevoBannerPedido, this,
            [this](const std::optional<QString> &fecha) {
                if (editable())
                    editarBanner(BannerEditando::nuevoEn(fecha));
            });
    connect(m_tablero, &TableroCalendario::agendaPedida, this, &VistaCalendario::abrirAgenda);
    // The chosen order is a change to the calendar itself, so it needs an editable window and goes
    // through the editor's controller like a move does. The key is captured by value because the
    // edit is handed over as a function.
    connect(m_tablero, &TableroCalendario::ordenPedido, this,
            [this](const CalendarioRodaje::ClaveOrden &clave) {
                if (editable() && m_control)
                    m_control->cambiarCalendario(
                        octavos(), [clave](CalendarioRodaje &c) { c.ordenarPorAsignar(clave); });
            });
    // Conflict marks and the scheduling entry follow what the service last said.
    connect(&m_sesion, &SesionGuion::disponibilidadCambiada, this,
            &VistaCalendario::programarReconstruccion);
    connect(&m_sesion.nexvia(), &Nexvia::estadoCambiado, this,
            &VistaCalendario::programarReconstruccion);
    return m_tablero;
}

// Brings the shared board up to date first, then builds the month and the column on it. The order
// matters: both receive the board in their constructors and may read these fields at once. The
// fields are copies taken at this moment, so a later change of selection, rows or service state
// needs another run to show.
void VistaCalendario::construirMesYColumna(QWidget *contenido)
{
    TableroCalendario *comun = tablero();
    comun->setCal(cal());
    comun->seleccion = m_seleccion;
    comun->editable = editable();
    comun->filas = m_sesion.produccion().filas();
    comun->catalogo = m_sesion.catalogoDesglose();
    comun->unidades = Desglose::unidades(m_sesion.datosConfiguracion());
    comun->estadoNexvia = m_sesion.nexvia().estado();
    // Rows, numbers and colours are frozen at this build, while the calendar is read from the
    // board on each call. `comun` can be captured bare because the function is stored in the board
    // itself.
    comun->datos =
        [comun, filas = m_sesion.produccion().filas(), porNumero = numeros(),
         colores = m_sesion.configuracion().coloresTipoEscena](const CalendarioRodaje::Item &item) {
            return DatosStrip::de(item, comun->cal(), filas, porNumero, colores);
        };

    auto *fila = new QHBoxLayout(contenido);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    auto *mes = new MesCalendario(m_anio, m_mes, comun);
    // Keeps the month on display in the window, so that the next grid built here opens on it
    // instead of on an older one.
    connect(mes, &MesCalendario::mesCambiado, this, [this](int anio, int mes) {
        m_anio = anio;
        m_mes = mes;
    });
    fila->addWidget(mes, 1);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::VLine);
    divisor->setFrameShadow(QFrame::Sunken);
    fila->addWidget(divisor);
    fila->addWidget(new PorAsignar(comun));
}

// With a grid on show, the grid moves and the window's year and month follow through
// `mesCambiado`. With none, the two fields are moved directly and the next grid starts from them.
void VistaCalendario::cambiarMes(int paso)
{
    if (auto *mes = findChild<MesCalendario *>(QStringLiteral("mes"))) {
        mes->cambiarMes(paso);
        return;
    }
    std::tie(m_anio, m_mes) = MesCalendario::mesMovido(m_anio, m_mes, paso);
}

// A banner opens its editor, and only while the calendar can be edited; it returns either way, so
// it never reaches the scene branch. A scene opens its breakdown sheet even when read-only, and an
// item with no scene id does nothing.
void VistaCalendario::abrirStrip(const CalendarioRodaje::Item &item)
{
    if (item.tipo == CalendarioRodaje::Tipo::banner) {
        if (editable())
            editarBanner(BannerEditando::existente(item.id, cal()));
        return;
    }
    if (item.escenaId)
        abrirHojaBreakdown(*item.escenaId);
}

// Serves drops on a day and, with no `fecha`, on the unscheduled column. False means the drop was
// refused: read-only, no known item, or a day that takes no strips. True also covers a drop that
// only opened the review sheet, when nothing has moved yet.
bool VistaCalendario::soltar(const QStringList &textos, const std::optional<QString> &fecha,
                             const std::optional<QString> &antesDe)
{
    // Comes before every early return, so the board's `sobre` is reset for a refused drop too.
    tablero()->setSobre(std::nullopt);
    if (!editable())
        return false;
    const CalendarioRodaje calendario = cal();
    const QList<CalendarioRodaje::Item> todos = calendario.todos();
    const auto primero = [&todos](const QString &id) -> const CalendarioRodaje::Item * {
        for (const CalendarioRodaje::Item &item : todos)
            if (item.id == id)
                return &item;
        return nullptr;
    };
    // Ids that the calendar does not hold are dropped here, keeping the order of the rest. The
    // loop over `ids` further down relies on this when it uses the result of `primero` without a
    // null check.
    QStringList ids;
    for (const QString &id : TableroCalendario::ids(textos))
        if (primero(id))
            ids.append(id);
    if (ids.isEmpty())
        return false;
    if (!calendario.puedeAgendar(fecha)) {
        Escritorio::Aviso alerta;
        alerta.icono = Escritorio::Aviso::Icono::advertencia;
        alerta.texto = tr("No se pueden agendar escenas ni banners en un día libre o de "
                          "viaje.");
        alerta.padre = this;
        alerta.modalidad = Qt::WindowModal;
        Escritorio::actual().avisar(alerta);
        return false;
    }
    // A strip cannot be placed before itself. Dropping a and b before b leaves no anchor outside
    // the moved group, so the anchor is cleared and they go after the others of that day.
    std::optional<QString> antes = antesDe;
    if (antes && ids.contains(*antes))
        antes.reset();

    // Banners stay in `ids` and move with the rest, but they are not asked about conflicts.
    QList<CalendarioRodaje::Item> escenas;
    for (const QString &id : std::as_const(ids)) {
        const CalendarioRodaje::Item *item = primero(id);
        if (item->tipo != CalendarioRodaje::Tipo::banner)
            escenas.append(*item);
    }
    // True when the drop only reorders scenes within their day. It is also true for an empty list,
    // so a drop of banners alone skips the review.
    const bool enSuDia
        = std::all_of(escenas.begin(), escenas.end(),
                      [&fecha](const CalendarioRodaje::Item &item) { return item.fecha == fecha; });
    // An earlier revision on show is what the user reads, not what the cast can shoot: its
    // moves are not held up by availability.
    const bool sinRevisar
        = !fecha || (m_control && m_control->vistaRevision.value().has_value()) || enSuDia;
    if (!sinRevisar) {
        // The first scene with a conflict sends the whole drop to review, not just that scene, and
        // ends the function before anything is moved. `fecha` can be dereferenced here because a
        // drop without a date already counts as `sinRevisar`.
        for (const CalendarioRodaje::Item &item : std::as_const(escenas)) {
            if (m_sesion.produccion()
                    .conflictos(item, fecha, m_sesion.disponibilidad(), m_sesion.catalogoDesglose())
                    .vacio())
                continue;
            RevisionMovimiento revision;
            revision.ids = ids;
            for (const CalendarioRodaje::Item &escena : std::as_const(escenas))
                revision.numeros.append(tablero()->datosDe(escena).numero);
            revision.fechaPedida = *fecha;
            revision.antesDe = antes;
            revisarMovimiento(revision);
            return true;
        }
    }
    if (m_control)
        m_control->cambiarCalendario(
            octavos(), [ids, fecha, antes](CalendarioRodaje &c) { c.mover(ids, fecha, antes); });
    return true;
}
