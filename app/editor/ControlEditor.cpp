/*
 * Runs the state and operations of one editor window: zoom and other stored settings, notices,
 * tracked-change menus, notes, markers, scene numbers, scene rows and summaries. Saving, undoing
 * and changing a line go out as signals that a listener carries out, and `escuchado` lets a caller
 * learn beforehand that nobody would. Line edits travel as callbacks through `cambiarRenglon`,
 * while `cambiarEscena` hands its callback straight to the session. Scene rows are computed after
 * `vaciar` has flushed the typing; that flush may end the session, so `filasActuales` and
 * `calcularEstadisticas` test `sesion` again afterwards.
 */
#include "ControlEditor.h"

#include "comun/Blancos.h"
#include "produccion/ProduccionGuion.h"

#include "Busqueda.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "comun/Numeros.h"
#include "comun/ValorAjuste.h"
#include "editor/ComandosEditor.h"
#include "editor/HistorialFoco.h"
#include "escenas/IndiceEscenas.h"
#include "escritura/CorrectorGuion.h"
#include "escritura/LecturaVozAlta.h"
#include "modelo/NumeracionEscenas.h"
#include "plataforma/Escritorio.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include <QAction>
#include <QDateTime>
#include <QJsonArray>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Names under which QSettings keeps these values between runs. Renaming one abandons what users
// have stored, and the constructor then falls back to its defaults.
const QString claveZoom = QStringLiteral("zoomEditor");
const QString clavePanelEscenas = QStringLiteral("panelEscenasAbierto");
const QString claveBarraFormato = QStringLiteral("mostrarBarraFormato");

// The ini back end reads values back as the texts it wrote, so a stored number or Boolean may
// come back as text; anything else counts as absent.
std::optional<double> real(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return valor.toDouble();
    case QMetaType::QString:
        return Numeros::decimal(valor.toString());
    default:
        return std::nullopt;
    }
}

std::optional<bool> booleano(const QVariant &valor)
{
    return ValorAjuste::booleano(valor);
}

double limitarZoom(double porcentaje)
{
    // Turns a percentage into a factor from 0.15 to 2.5: 85 gives 0.85, 5 gives 0.15 and 400 gives
    // 2.5. A NaN passes through both comparisons unchanged, so callers have to test for it first.
    return std::min(std::max(porcentaje / 100, 0.15), 2.5);
}

bool verdadero(const QJsonObject &resto, const QString &clave)
{
    // A value of another JSON type, such as the text "true" or the number 1, counts as false, and
    // so does a missing key.
    return resto.value(clave).isBool() && resto.value(clave).toBool();
}

QAction *agregarElemento(QMenu &menu, const QString &titulo, std::function<void()> accion)
{
    QAction *elemento = menu.addAction(titulo);
    // An empty function makes a disabled item, which is how the menus show a request nobody
    // listens to. This test has to come before the `std::move` below, which leaves `accion`
    // unspecified. The menu is the connection's context, so the connection ends with it.
    elemento->setEnabled(static_cast<bool>(accion));
    if (accion)
        QObject::connect(elemento, &QAction::triggered, &menu, std::move(accion));
    return elemento;
}

} // namespace

ControlEditor::ControlEditor(QObject *padre)
    : VentanaEditor(padre)
    , busqueda(new Busqueda(this))
    , lectura(new LecturaVozAlta(this))
{
    corrector = new CorrectorGuion(this);
    m_acciones = new AccionesEditor(this);
    // Undo and redo belong to the window, whatever has the focus in it; a sheet over the window
    // that keeps the script's history (a board) adds these very actions to answer their keys.
    m_acciones->comando(QStringLiteral("deshacer"), [this] { HistorialFoco::deshacer(this); })
        .setShortcuts(QKeySequence::Undo);
    m_acciones->comando(QStringLiteral("rehacer"), [this] { HistorialFoco::rehacer(this); })
        .setShortcuts(QKeySequence::Redo);
    // Needs `m_acciones` to be set already, since `acciones()` dereferences it without a test.
    ComandosEditor::registrar(*this);
    // The rows of each pagination are the production model's rows: every production window
    // reads eighths and numbers from there.
    connect(this, &ControlEditor::filasEscenasCambiadas, this, [this] {
        // Rows that change while there is no session are not passed on here; `filasActuales` gives
        // the production model its rows when it is next called with a session.
        if (sesion)
            sesion->produccion().setFilas(filasEscenas.value());
    });
    QSettings ajustes;
    // The stored value is the factor and not the percentage: 0.85 stands for 85 %.
    m_zoom = real(ajustes.value(claveZoom)).value_or(zoomPorDefecto);
    QAction &indice = m_acciones->panel(QStringLiteral("indiceEscenas"));
    // The stored state is restored before `toggled` is connected, so opening a window does not
    // write the setting back.
    indice.setChecked(booleano(ajustes.value(clavePanelEscenas)).value_or(false));
    connect(&indice, &QAction::toggled, this,
            [](bool abierto) { QSettings().setValue(clavePanelEscenas, abierto); });
    m_mostrarBarraFormato = booleano(ajustes.value(claveBarraFormato)).value_or(false);

    // Single shot, so a notice is cleared once and the timer then rests until the next `avisar`.
    // The precise type keeps the wait to the millisecond where the platform can; Qt's default
    // coarse timer may be off by 5 %, or 200 ms in a wait of 4000.
    m_tareaAviso.setSingleShot(true);
    m_tareaAviso.setTimerType(Qt::PreciseTimer);
    connect(&m_tareaAviso, &QTimer::timeout, this, [this] { avisoBreve = std::nullopt; });
}

ControlEditor::~ControlEditor() = default;

AnfitrionHojas *ControlEditor::anfitrionHojas() const
{
    return m_anfitrion;
}

void ControlEditor::ponerAnfitrionHojas(AnfitrionHojas *anfitrion)
{
    m_anfitrion = anfitrion;
}

Corvalis *ControlEditor::corvalis() const
{
    return sesion ? &sesion->corvalis() : nullptr;
}

void ControlEditor::ponerLectorRenglon(LectorRenglon lector)
{
    m_lectorRenglon = std::move(lector);
}

std::optional<Renglon> ControlEditor::renglon(const QString &renglonId) const
{
    return m_lectorRenglon ? m_lectorRenglon(renglonId) : std::nullopt;
}

void ControlEditor::ponerCalculoFilas(CalculoFilas calculo)
{
    m_calculoFilas = std::move(calculo);
}

QList<FilaEscena> ControlEditor::calcularFilas(const VistaGuion &vista,
                                               const QList<Renglon> &renglones) const
{
    return m_calculoFilas ? m_calculoFilas(vista, renglones) : QList<FilaEscena>();
}

void ControlEditor::vaciar()
{
    // `filasActuales` reads the session's lines straight after this call, so the listener must
    // have run by the time the signal returns. A direct connection does that; a queued one would
    // leave the latest typing out of the rows.
    Q_EMIT vaciadoPedido();
}

bool ControlEditor::guardar()
{
    // The result says whether somebody was there to take the request, not whether the save
    // succeeded. `exportar`, `ejecutarArchivo` and `deshacer` answer in the same way.
    if (!escuchado(&ControlEditor::guardadoPedido))
        return false;
    Q_EMIT guardadoPedido();
    return true;
}

bool ControlEditor::exportar(const QString &formato)
{
    if (!escuchado(&ControlEditor::exportacionPedida))
        return false;
    Q_EMIT exportacionPedida(formato);
    return true;
}

bool ControlEditor::ejecutarArchivo(const QString &accion)
{
    if (!escuchado(&ControlEditor::archivoPedido))
        return false;
    Q_EMIT archivoPedido(accion);
    return true;
}

bool ControlEditor::deshacer(bool rehacer)
{
    if (!escuchado(&ControlEditor::deshacerPedido))
        return false;
    Q_EMIT deshacerPedido(rehacer);
    return true;
}

void ControlEditor::cambiarRenglon(const QString &renglonId, const CambioRenglon &cambio)
{
    // `cambio` travels by reference, and the callbacks built in `cambiarNotas` and `guardarNota`
    // themselves capture locals by reference. The listener therefore has to run it before this
    // emit returns; keeping it for later would leave dangling references.
    Q_EMIT cambioRenglonPedido(renglonId, cambio);
}

void ControlEditor::ponerZoom(double zoom)
{
    // The setting is written on every call, but the signal goes out only for a different value, so
    // a listener that sets the same zoom again starts no loop. The field is updated before the
    // signal, so `zoom()` already gives the new value to listeners. No limits are applied here:
    // `establecerZoom` and `seguirAmpliacion` apply them beforehand.
    const bool cambia = zoom != m_zoom;
    m_zoom = zoom;
    QSettings().setValue(claveZoom, zoom);
    if (cambia)
        Q_EMIT zoomCambiado();
}

void ControlEditor::ponerMostrarBarraFormato(bool mostrar)
{
    const bool cambia = mostrar != m_mostrarBarraFormato;
    m_mostrarBarraFormato = mostrar;
    QSettings().setValue(claveBarraFormato, mostrar);
    if (cambia)
        Q_EMIT mostrarBarraFormatoCambiado();
}

void ControlEditor::establecerZoom(std::optional<double> porcentaje)
{
    // std::round takes halves away from zero.
    const double p = std::round(porcentaje.value_or(100));
    // No percentage means 100 and gives 1.0, as NaN does. Otherwise the whole percentage is
    // limited: 84.5 rounds to 85 and gives 0.85.
    ponerZoom(std::isnan(p) ? 1.0 : limitarZoom(p));
}

void ControlEditor::seguirAmpliacion(double ampliacion)
{
    // The pages are shown at zoom × 4/3.
    const double p = std::round(ampliacion / (4.0 / 3.0) * 100);
    // A difference of less than one point is taken as rounding and ignored, so a magnification
    // that came from `m_zoom` does not alter it. With a zoom of 0.853 the pages stand at about
    // 1.137, which reads back as 85 against 85.3 and changes nothing; a magnification of 1.2 reads
    // as 90 and sets 0.9.
    if (std::isnan(p) || std::abs(p - m_zoom * 100) < 1)
        return;
    ponerZoom(limitarZoom(p));
}

void ControlEditor::avisar(const QString &texto)
{
    avisoBreve = texto;
    // Restarting the timer drops the pending clear: the notice goes a full wait after the last
    // call.
    m_tareaAviso.start(esperaAviso);
}

void ControlEditor::cambiarSugerencia(bool activo)
{
    if (sugiriendo == activo)
        return;
    sugiriendo = activo;
    avisar(activo ? tr("Modo sugerencia: lo que escribas se propone como cambio; otro editor lo "
                       "acepta o lo rechaza.")
                  : tr("Modo edición: lo que escribas cambia el guion directamente."));
}

void ControlEditor::irAMomento(const PuntoEstructura &punto, std::optional<int> objetivo)
{
    // Without a target running time there is nothing to measure the point against.
    if (!objetivo || *objetivo < 1)
        return;
    // One sheet stands for one minute; a sheet beyond those written is not there yet.
    const double minuto = punto.desde / 100.0 * *objetivo;
    // `punto.desde` is a percentage of the running time: 25 with a target of 120 gives minute 30.
    // With 40 sheets written that is index 30, the thirty-first sheet.
    const int escritas = hojas;
    if (std::isnan(minuto) || minuto > escritas)
        return;
    if (!vista || !vista->lienzo())
        return;
    // Sheets count from zero. A point exactly at the end of what is written passes the test above,
    // so minute 30 of 30 sheets is brought back to index 29. The outer maximum gives 0 when there
    // are no sheets yet, where `escritas - 1` is -1.
    const int hoja = std::max(0, std::min(int(std::trunc(minuto)), escritas - 1));
    // The sheet's top on the canvas, with half the canvas margin above it in sight.
    const qreal y = Lienzo::margen + hoja * (EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas)
        - Lienzo::margen / 2;
    // Both positions are taken in scene coordinates so that they can be subtracted. The scroll bar
    // counts view pixels, so the difference is multiplied by the vertical scale `m22`: 300 scene
    // units at a scale of 1.2 move the bar by 360. `setValue` keeps the result within the bar's
    // range.
    const qreal arriba = vista->lienzo()->mapToScene(QPointF(0, y)).y();
    const qreal visible = vista->mapToScene(vista->viewport()->rect().topLeft()).y();
    QScrollBar *barra = vista->verticalScrollBar();
    barra->setValue(barra->value() + qRound((arriba - visible) * vista->transform().m22()));
}

QList<ControlEditor::OpcionPropuesta>
ControlEditor::opcionesPropuesta(const QList<Renglon> &renglones, const QString &elementoId,
                                 const std::optional<QString> &propuestaId, bool soloLectura,
                                 bool puedeComentar, std::optional<qint64> usuarioId)
{
    // 2-3. The proposal record: the new line's entry with that id, else the line's own one.
    const auto linea = std::find_if(renglones.cbegin(), renglones.cend(),
                                    [&](const Renglon &r) { return r.id == elementoId; });
    QJsonObject propuesta;
    bool hallada = false;
    if (linea != renglones.cend() && propuestaId) {
        for (const QJsonValue &entrada : linea->resto.value(u"propuestasNuevas").toArray()) {
            if (entrada.isObject() && entrada.toObject().value(u"id") == QJsonValue(*propuestaId)) {
                propuesta = entrada.toObject();
                hallada = true;
                break;
            }
        }
    }
    // Reached with no `propuestaId`, or with one that is not among the line's `propuestasNuevas`.
    // When the line itself is missing the record stays empty, so it has no author.
    if (linea != renglones.cend() && !hallada && linea->resto.value(u"propuesta").isObject())
        propuesta = linea->resto.value(u"propuesta").toObject();
    // 4. The author, as a whole number when it is a number; a missing author is only the
    // missing user's.
    std::optional<qint64> autor;
    if (propuesta.value(u"autorId").isDouble())
        autor = static_cast<qint64>(propuesta.value(u"autorId").toDouble());
    // Compares two optionals: equal ids match, two empty ones match as well, and an empty one
    // never equals an id.
    const bool propia = autor == usuarioId;
    // 5. Read-only: only one's own proposal, withdrawn by whoever may comment.
    if (soloLectura) {
        if (propia && puedeComentar)
            return {OpcionPropuesta::retirar};
        return {};
    }
    // 6. An editor resolves any proposal, or all of them.
    return {OpcionPropuesta::aceptar, OpcionPropuesta::rechazar, OpcionPropuesta::aceptarTodas,
            OpcionPropuesta::rechazarTodas};
}

std::unique_ptr<QMenu> ControlEditor::menuPropuesta(const QString &elementoId,
                                                    const std::optional<QString> &propuestaId)
{
    // An empty menu without a session.
    auto menu = std::make_unique<QMenu>();
    if (!sesion)
        return menu;
    const std::optional<qint64> yo
        = sesion->usuario() ? std::optional<qint64>(sesion->usuario()->id) : std::nullopt;
    // Whether anyone listens is decided while the menu is being built; an empty function here
    // becomes a disabled item in `agregarElemento`. The ids are captured by value because the menu
    // is returned and its items are triggered after this method has ended.
    auto resolver = [this, elementoId, propuestaId](bool aceptar) -> std::function<void()> {
        if (!escuchado(&ControlEditor::resolverPropuestaPedido))
            return {};
        return [this, elementoId, propuestaId, aceptar] {
            Q_EMIT resolverPropuestaPedido(elementoId, propuestaId, aceptar);
        };
    };
    auto resolverTodas = [this](bool aceptar) -> std::function<void()> {
        if (!escuchado(&ControlEditor::resolverTodasPedido))
            return {};
        return [this, aceptar] {
            Q_EMIT resolverTodasPedido(aceptar);
        };
    };
    for (const OpcionPropuesta opcion :
         opcionesPropuesta(sesion->renglones(), elementoId, propuestaId, sesion->soloLectura(),
                           sesion->puedeComentar(), yo)) {
        switch (opcion) {
        case OpcionPropuesta::retirar:
            // Withdrawing one's own proposal sends the same request as rejecting it, with
            // `aceptar` false.
            agregarElemento(*menu, tr("Retirar"), resolver(false));
            break;
        case OpcionPropuesta::aceptar:
            agregarElemento(*menu, QStringLiteral("✓ ") + tr("Aceptar"), resolver(true));
            break;
        case OpcionPropuesta::rechazar:
            agregarElemento(*menu, QStringLiteral("✕ ") + tr("Rechazar"), resolver(false));
            menu->addSeparator();
            break;
        case OpcionPropuesta::aceptarTodas:
            agregarElemento(*menu, tr("Aceptar todas"), resolverTodas(true));
            break;
        case OpcionPropuesta::rechazarTodas:
            agregarElemento(*menu, tr("Rechazar todas"), resolverTodas(false));
            break;
        }
    }
    return menu;
}

void ControlEditor::agregarNota()
{
    // 1. Only whoever may comment, in a text view.
    if (!permisosNotas.puedeComentar || !vista)
        return;
    const QTextCursor seleccion = vista->cursor();
    const QTextDocument *documento = vista->documento();
    // 2. The selected text, its blanks trimmed.
    QString texto;
    // Qt gives selected text with U+2028 and U+2029 where lines and paragraphs break, so both
    // become plain newlines before the text is kept in a note.
    if (seleccion.hasSelection())
        texto = seleccion.selectedText()
                    .replace(QChar::LineSeparator, u'\n')
                    .replace(QChar::ParagraphSeparator, u'\n')
                    .trimmed();
    // 3. A note waits on the selection's first line.
    const int inicio = seleccion.selectionStart();
    const QTextBlock bloque = documento->findBlock(inicio);
    const QVariant id = bloque.blockFormat().property(EstiloGuion::renglonId);
    // `characterCount` includes the final paragraph separator, so a document that counts 10 has
    // its end at position 9, and a start there is refused. A paragraph without a text id belongs
    // to no known line, so a note could not be attached to it.
    if (!texto.isEmpty() && inicio < documento->characterCount() - 1
        && id.typeId() == QMetaType::QString) {
        // Nothing reaches the script yet: the session's line changes when `guardarNota` is called
        // with the written content. The id made here identifies the pending note; the saved record
        // gets one of its own from `Renglon::nuevoId`.
        notaNueva = NotaPendiente {QUuid::createUuid(), id.toString(), texto};
        return;
    }
    // 4. Without a selection there is nothing to note.
    Escritorio::actual().alertar(tr("Selecciona un texto en el guion antes de añadir una nota."));
}

void ControlEditor::guardarNota(const NotaPendiente &nota, const QString &contenido)
{
    if (contenido.isEmpty() || !usuario)
        return;
    const QJsonObject registro {
        {QStringLiteral("id"), Renglon::nuevoId()},
        {QStringLiteral("texto"), nota.texto},
        {QStringLiteral("contenido"), contenido},
        {QStringLiteral("autorId"), usuario->id},
        {QStringLiteral("autorNombre"), usuario->nombre},
        {QStringLiteral("fecha"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    cambiarNotas(nota.renglonId,
                 [&registro](QList<QJsonObject> &notas) { notas.append(registro); });
}

void ControlEditor::cambiarNotas(const QString &renglonId, const CambioNotas &cambio)
{
    if (!escuchado(&ControlEditor::cambioRenglonPedido))
        return;
    cambiarRenglon(renglonId, [&cambio](Renglon &linea) {
        QList<QJsonObject> notas;
        // The whole array is rebuilt from this list, so entries that are not objects are dropped
        // on the next change. A line without notes starts from an empty list, and removing the
        // last note leaves an empty array rather than no key.
        for (const QJsonValue &nota : linea.resto.value(u"notas").toArray()) {
            if (nota.isObject())
                notas.append(nota.toObject());
        }
        cambio(notas);
        QJsonArray guardadas;
        for (const QJsonObject &nota : std::as_const(notas))
            guardadas.append(nota);
        linea.resto.insert(QStringLiteral("notas"), guardadas);
    });
}

void ControlEditor::alternarMarcador()
{
    const auto escena = vista ? vista->escenaEnCursor() : std::nullopt;
    if (!escena) {
        Escritorio::actual().alertar(
            tr("Coloca el cursor dentro de una escena antes de insertar un marcador."));
        return;
    }
    if (!escuchado(&ControlEditor::cambioRenglonPedido))
        return;
    cambiarRenglon(escena->id, [](Renglon &linea) {
        // Switching off removes the key instead of storing false, so an unmarked line carries no
        // trace of it. A value that is not a Boolean counts as unmarked and is replaced by true.
        if (verdadero(linea.resto, QStringLiteral("marcador")))
            linea.resto.remove(QStringLiteral("marcador"));
        else
            linea.resto.insert(QStringLiteral("marcador"), true);
    });
}

bool ControlEditor::hayMarcadorEnCursor() const
{
    const auto escena = vista ? vista->escenaEnCursor() : std::nullopt;
    if (!escena || !leeRenglones())
        return false;
    const std::optional<Renglon> linea = renglon(escena->id);
    return linea && verdadero(linea->resto, QStringLiteral("marcador"));
}

void ControlEditor::editarNumeroEscena()
{
    // 1. Only with the caret in a scene heading.
    const auto escena = vista ? vista->escenaEnCursor() : std::nullopt;
    if (!escena || !escena->enEncabezado) {
        Escritorio::actual().alertar(tr("Pon el cursor en un encabezado de escena primero."));
        return;
    }
    // 2. The number the scene has now.
    QString actual;
    if (leeRenglones()) {
        if (const std::optional<Renglon> linea = renglon(escena->id))
            actual = NumeracionEscenas::numero(*linea).value_or(QString());
    }
    // 3-4. Ask for the new one; a blank answer clears it.
    const std::optional<QString> respuesta
        = Escritorio::actual().pedirTexto(tr("Número de escena:"), actual);
    // No answer at all leaves the number as it is, unlike an empty answer, which goes on to clear
    // it.
    if (!respuesta || !escuchado(&ControlEditor::cambioRenglonPedido))
        return;
    const QString numero = Blancos::sinEspaciosNiTabuladores(*respuesta);
    cambiarRenglon(escena->id, [numero](Renglon &linea) {
        // Clearing keeps the key with a JSON null instead of removing it.
        linea.resto.insert(QStringLiteral("numero_escena"),
                           numero.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(numero));
    });
}

QList<FilaEscena> ControlEditor::filasActuales()
{
    if (!vista || !sesion || !m_calculoFilas) {
        if (sesion)
            sesion->produccion().setFilas(filasEscenas.value());
        return filasEscenas.value();
    }
    // The typing has to reach the session before its lines are read below; otherwise the rows
    // would pair the current layout with older lines.
    vaciar();
    // Flushing may end the session.
    if (!sesion)
        return filasEscenas.value();
    QList<FilaEscena> filas = m_calculoFilas(*vista, sesion->renglones());
    // The fresh rows go to the production model and the caller, while `filasEscenas` keeps its
    // stored value; its change signal is therefore not raised from here.
    sesion->produccion().setFilas(filas);
    return filas;
}

std::optional<QList<QJsonObject>> ControlEditor::filasIndice()
{
    // These are the conditions under which `filasActuales` would give the stored rows, so testing
    // them first avoids presenting old rows as a fresh calculation.
    if (!vista || !sesion || !m_calculoFilas)
        return std::nullopt;
    QList<QJsonObject> registros;
    for (const FilaEscena &fila : filasActuales()) {
        registros.append(QJsonObject {
            {QStringLiteral("id"), fila.id},
            {QStringLiteral("numero"), fila.numero},
            {QStringLiteral("prefijo"), fila.prefijo},
            {QStringLiteral("locacion"), fila.locacion},
            {QStringLiteral("tiempo"), fila.tiempo},
            {QStringLiteral("pagina"), fila.pagina},
            {QStringLiteral("octavos"), fila.octavos},
            {QStringLiteral("octavosTexto"), fila.octavosTexto()},
        });
    }
    return registros;
}

std::optional<QJsonObject> ControlEditor::calcularEstadisticas()
{
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!sesion || !sesion->documento() || !nucleo)
        return std::nullopt;
    // Comes before the document is read because it flushes the typing; the statistics then see the
    // document and the rows after the same flush.
    const std::optional<QList<QJsonObject>> filas = filasIndice();
    // Flushing the editor may end the session's document.
    if (!filas || !sesion || !sesion->documento())
        return std::nullopt;
    QJsonArray arreglo;
    for (const QJsonObject &fila : *filas)
        arreglo.append(fila);
    try {
        return nucleo->estadisticas(*sesion->documento(), arreglo);
    } catch (const Error &) {
        return std::nullopt;
    }
}

void ControlEditor::cambiarEscena(const QString &escenaId, const CambioEscena &cambio)
{
    if (!sesion)
        return;
    const QList<Renglon> &actuales = sesion->renglones();
    const auto linea = std::find_if(actuales.cbegin(), actuales.cend(),
                                    [&escenaId](const Renglon &r) { return r.id == escenaId; });
    if (linea == actuales.cend())
        return;
    const qsizetype indice = linea - actuales.cbegin();
    sesion->cambiarDesglose(
        [&cambio, indice](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            // The position was found in the session's list before the edit began, and the edit
            // receives a list of its own as argument. The bound is tested again so that `cambio`
            // is never given an index past its end; in that case it does not run and the answer is
            // false.
            return indice < renglones.size() && cambio(indice, renglones, catalogo);
        });
}

std::optional<qsizetype> ControlEditor::renglonDelCursor() const
{
    if (!vista || !sesion || !vista->documento())
        return std::nullopt;
    const QTextDocument *documento = vista->documento();
    // Leaves out the final paragraph separator that Qt counts in every document: an empty one
    // counts 1, which gives 0 here and no line.
    const int largo = documento->characterCount() - 1;
    if (largo <= 0)
        return std::nullopt;
    // A caret after the last character is moved back onto it. With the text "abc" `largo` is 3, so
    // a caret at 3 looks up position 2.
    const int posicion = std::min(vista->cursor().selectionStart(), largo - 1);
    const QVariant id
        = documento->findBlock(posicion).blockFormat().property(EstiloGuion::renglonId);
    if (id.typeId() != QMetaType::QString)
        return std::nullopt;
    const QList<Renglon> &renglones = sesion->renglones();
    const auto es = [&id](const Renglon &r) {
        return r.id == id.toString();
    };
    const auto it = std::find_if(renglones.cbegin(), renglones.cend(), es);
    if (it == renglones.cend())
        return std::nullopt;
    return it - renglones.cbegin();
}

std::optional<ResumenGuion> ControlEditor::resumen() const
{
    if (!sesion)
        return std::nullopt;
    // Nothing is flushed here, so the summary describes the lines the session already holds;
    // typing not yet handed over is missing from it.
    const QList<Renglon> &renglones = sesion->renglones();
    if (renglones.isEmpty())
        return std::nullopt;
    const QString encabezado = QStringLiteral("scene_heading");
    const std::optional<qsizetype> linea = renglonDelCursor();

    ResumenGuion resumen;
    if (linea) {
        // The position counts from zero, so one is added: index 24 of 100 lines gives 0.25, and
        // the last line gives exactly 1.
        resumen.avance = double(*linea + 1) / double(renglones.size());
        // Walks upwards from the caret's own line, so a caret in a heading gives that same
        // heading. Above the first heading the loop ends without a match and the scene stays
        // unset.
        for (qsizetype i = *linea; i >= 0; --i) {
            if (renglones.at(i).tipo == encabezado) {
                resumen.escena = renglones.at(i).texto();
                break;
            }
        }
    }
    resumen.escenas = std::count_if(renglones.cbegin(), renglones.cend(),
                                    [&](const Renglon &r) { return r.tipo == encabezado; });
    resumen.paginas = hojas.value();
    resumen.palabrasHoy = palabrasHoy.value();
    resumen.fecha = QDateTime::currentDateTimeUtc();
    return resumen;
}
