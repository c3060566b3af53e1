/*
 * Produces scheduling proposals for a script: it estimates missing scene times, optionally has the
 * assistant refine them and write summaries, fetches coordinates, and builds the result on a
 * worker thread. generar is the path through it all, a coroutine on the GUI thread that hands the
 * worker copies only. Because it suspends several times, a run number, raised by cancelar, tells a
 * resumed run whether it still counts. The assistant's answer and the coordinates are kept for
 * later runs, and olvidar drops only the former. Texts, error, busy flag and progress are
 * published through setters that signal real changes.
 */
#include "GeneradorAgenda.h"
#include "produccion/ProduccionGuion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "produccion/Disponibilidad.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtConcurrent>

#include <cmath>

namespace {

using Item = CalendarioRodaje::Item;

// These keys name choices already stored on users' machines; renaming one would bring its switch
// back to true.
const QString claveEstimar = QStringLiteral("tl.agenda.estimarConIa");
const QString claveResumenes = QStringLiteral("tl.agenda.resumenes");
// Scenes per request to the assistant, see estimar.
constexpr qsizetype porLote = 30;

// A stored switch: true unless a boolean says otherwise.
bool interruptor(const QString &clave)
{
    const QVariant valor = QSettings().value(clave);
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    // The INI store hands booleans back as their text.
    const QString texto = valor.typeId() == QMetaType::QString ? valor.toString() : QString();
    // Only these exact lower-case words count. An absent key, a number or any other text falls
    // through to true.
    if (texto == u"true" || texto == u"false")
        return texto == u"true";
    return true;
}

// The daily goal in eighths, 24 when the setting is missing or no finite number. The limits make
// the narrowing to int well defined, but zero and negative goals pass, so do not divide by the
// result unchecked.
int metaOctavos(const QJsonObject &configuracion)
{
    const QJsonValue valor = configuracion.value(u"calendario_meta_octavos");
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 24;
    return int(std::clamp(CalendarioRodaje::entero(valor), qint64(-1000000), qint64(1000000)));
}

// The program's own errors carry a description meant for display; other exceptions only have
// what(), read here as UTF-8.
QString descripcionDe(const std::exception &error)
{
    if (const auto *propio = dynamic_cast<const Error *>(&error))
        return propio->descripcion();
    return QString::fromUtf8(error.what());
}

// Treats a missing value, another type and an empty string alike, so callers can fall back with
// value_or.
std::optional<QString> textoNoVacio(const QJsonValue &valor)
{
    if (valor.isString() && !valor.toString().isEmpty())
        return valor.toString();
    return std::nullopt;
}

} // namespace

// The rows go to the session at once, because cal reads the calendar from there and not from
// m_filas. The switches start from the stored settings.
GeneradorAgenda::GeneradorAgenda(SesionGuion *sesion, QList<FilaEscena> filas, Nexvia *nexvia,
                                 QObject *padre)
    : QObject(padre)
    , m_sesion(sesion)
    , m_nexvia(nexvia)
    , m_filas(std::move(filas))
    , m_estimarConIa(interruptor(claveEstimar))
    , m_resumenes(interruptor(claveResumenes))
{
    if (m_sesion)
        m_sesion->produccion().setFilas(m_filas);
}

GeneradorAgenda::~GeneradorAgenda()
{
    // The stop must be requested before waiting, or the GUI thread would block until the engine
    // had used up its budget. Progress calls still queued afterwards are dropped by Qt together
    // with the object.
    cancelar();
    // The build reads only its own copies, but it reports progress to this object: it must end
    // before the object does. A stopped engine ends at its next clock read.
    if (m_construccion.isRunning())
        m_construccion.waitForFinished();
}

void GeneradorAgenda::setFilas(QList<FilaEscena> filas)
{
    m_filas = std::move(filas);
    // The rows the generator is given are the script's current rows: the session's model takes
    // them, so the proposal and every window weigh scenes by the same eighths.
    if (m_sesion)
        m_sesion->produccion().setFilas(m_filas);
    Q_EMIT filasCambiadas();
}

// Affects the next run only: generar copies the options when it starts.
void GeneradorAgenda::setOpciones(const PropuestaAgenda::Opciones &opciones)
{
    if (m_opciones == opciones)
        return;
    m_opciones = opciones;
    Q_EMIT opcionesCambiadas();
}

void GeneradorAgenda::setEstimarConIa(bool activo)
{
    // Stored before the comparison, so a choice equal to the default is written too, even if the
    // key did not exist yet.
    QSettings().setValue(claveEstimar, activo);
    if (m_estimarConIa == activo)
        return;
    m_estimarConIa = activo;
    Q_EMIT estimarConIaCambiado();
}

void GeneradorAgenda::setResumenes(bool activo)
{
    // Written before the comparison for the same reason as in setEstimarConIa.
    QSettings().setValue(claveResumenes, activo);
    if (m_resumenes == activo)
        return;
    m_resumenes = activo;
    Q_EMIT resumenesCambiado();
}

QHash<QString, FilaEscena> GeneradorAgenda::filasPorId() const
{
    QHash<QString, FilaEscena> porId;
    for (const FilaEscena &fila : m_filas) {
        // When an id is repeated, the first row wins.
        if (!porId.contains(fila.id))
            porId.insert(fila.id, fila);
    }
    return porId;
}

CalendarioRodaje GeneradorAgenda::cal() const
{
    // The session's model holds the rows this generator was given. A session that has gone
    // leaves no script to schedule: the calendar of no lines.
    if (m_sesion)
        return m_sesion->produccion().calendario();
    return CalendarioRodaje({}, {}, {});
}

// Tells whether the assistant may be asked at all; consent is a separate matter, settled in
// generar. Without a session or an assistant the answer is no.
bool GeneradorAgenda::puedeIa() const
{
    // A local script's code is a path: it never goes into a service address.
    if (!m_sesion || m_sesion->esLocal() || !m_nexvia)
        return false;
    const QJsonValue impedimento = m_nexvia->estado().value(u"impedimentoEstimar");
    // A missing or null entry means nothing stands in the way; any other value blocks the request.
    return impedimento.isUndefined() || impedimento.isNull();
}

SesionGuion *GeneradorAgenda::sesion() const
{
    return m_sesion;
}

Nexvia *GeneradorAgenda::nexvia() const
{
    return m_nexvia;
}

// Makes the next run ask the assistant again. Without this call a kept answer, including a kept
// failure notice, is reused even after the switches change. The coordinates stay.
void GeneradorAgenda::olvidar()
{
    m_cacheIa.reset();
    setError(std::nullopt);
}

// Reaches a run in both of its phases: the new number makes a suspended coroutine give up when it
// resumes, and the stop request ends a build on the worker thread. The busy flag stays set until
// the run notices, so a generar called right after this still returns nothing.
void GeneradorAgenda::cancelar()
{
    ++m_corrida;
    if (m_parada)
        m_parada->request_stop();
}

// Runs one proposal from start to end. An empty result means busy, no session, cancelled or
// failed; only a failure also sets the error. After each wait the code must ask sigue before it
// touches a member, since the object may be gone or the run replaced.
QCoro::Task<std::optional<PropuestaAgenda>> GeneradorAgenda::generar(qint64 semilla,
                                                                     bool consentidoAqui)
{
    if (m_ocupado || !m_sesion)
        co_return std::nullopt;
    QPointer<GeneradorAgenda> yo(this);
    const quint64 corrida = m_corrida;
    // Checks the pointer first, so the run number is not read from a deleted object.
    const auto sigue = [&yo, corrida] {
        return yo && yo->m_corrida == corrida;
    };
    // Ends a run that gives nothing back: only the texts of this run are cleared.
    const auto abandonar = [&yo] {
        if (!yo)
            return;
        yo->setTrabajando(std::nullopt);
        yo->setProgreso(-1);
        yo->setOcupado(false);
    };
    setOcupado(true);
    setError(std::nullopt);
    // Calendar and options are copied before the first wait, so edits made during the run do not
    // mix into it.
    const CalendarioRodaje calendario = cal();
    const PropuestaAgenda::Opciones opciones = m_opciones;

    // Local estimates of the movable scenes without a time.
    const QList<Item> moviles = PropuestaAgenda::movibles(calendario, opciones);
    const QStringList sinTiempo = PropuestaAgenda::sinTiempo(calendario, moviles);
    // Holds a local estimate for the movable scenes without a time. It is both the fallback when
    // the assistant fails and the list of scenes whose time it may replace.
    QHash<QString, PropuestaAgenda::Duracion> duraciones
        = PropuestaAgenda::duracionesDe(calendario, sinTiempo, filasPorId());
    QHash<QString, QString> resumenes;
    QStringList avisos;

    // The assistant: asked once per generator, and only with consent.
    if (m_cacheIa) {
        for (auto it = m_cacheIa->duraciones.cbegin(); it != m_cacheIa->duraciones.cend(); ++it) {
            // Since the answer was kept, a scene may have been given a time or become fixed. If A
            // and B were kept and only A still lacks a time, only A is replaced.
            if (duraciones.contains(it.key()))
                duraciones.insert(it.key(), it.value());
        }
        resumenes = m_cacheIa->resumenes;
        avisos = m_cacheIa->avisos;
    } else if (puedeIa()) {
        // Two sets say what is wanted for a scene, a time or a summary or both; ids lists each
        // scene once, in sending order.
        Pedido pedido;
        if (m_estimarConIa)
            pedido.duracion = QSet<QString>(sinTiempo.cbegin(), sinTiempo.cend());
        if (m_resumenes) {
            const QStringList sinResumen = PropuestaAgenda::sinResumen(calendario, moviles);
            pedido.resumen = QSet<QString>(sinResumen.cbegin(), sinResumen.cend());
        }
        QSet<QString> todos = pedido.duracion;
        todos.unite(pedido.resumen);
        // In the order of the movable strips' scenes, so batches are the same every time.
        for (const QString &id : PropuestaAgenda::sinResumen(calendario, moviles) + sinTiempo) {
            // remove succeeds only the first time, so a scene in both lists goes in once. With
            // summaries wanted for A and C and times for A and B, the walk over A, C, A, B gives
            // A, C, B. Ids nobody asked for are passed over.
            if (todos.remove(id))
                pedido.ids.append(id);
        }
        // With nothing to ask, an empty answer is kept, so later runs skip this step. When consent
        // is missing nothing is kept, and a later run that has consent can still ask.
        if (pedido.ids.isEmpty()) {
            m_cacheIa = CacheIa {{}, resumenes, {}};
        } else if (m_nexvia->consentido() || consentidoAqui) {
            // Consent is recorded only when the user saw it: an earlier record, or the sheet's
            // switch. Without either the scene text stays here.
            if (!m_nexvia->consentido()) {
                std::optional<QString> fallo;
                try {
                    co_await m_nexvia->consentir();
                } catch (const std::exception &error) {
                    fallo = descripcionDe(error);
                }
                // Checked before the failure is looked at, because reporting it needs the object.
                if (!sigue()) {
                    abandonar();
                    co_return std::nullopt;
                }
                if (fallo) {
                    // If consent cannot be recorded the run ends here, before any scene is sent.
                    // Work text and progress have not been set yet, so only the busy flag needs
                    // clearing.
                    setError(fallo);
                    setOcupado(false);
                    co_return std::nullopt;
                }
            }
            // The two tables are locals of this coroutine. The pointers stay valid because its
            // frame lives on while it waits for estimar.
            const std::optional<QString> fallo
                = co_await estimar(pedido, calendario, &duraciones, &resumenes);
            if (!sigue()) {
                abandonar();
                co_return std::nullopt;
            }
            // A failed assistant does not end the run: the local estimates remain, and a notice
            // travels with the proposal. Its second sentence depends on whether times were asked
            // for or only summaries.
            if (fallo) {
                avisos = {*fallo + u' '
                          + (pedido.duracion.isEmpty()
                                 ? tr("No se escribieron los resúmenes.")
                                 : tr("Las duraciones se calcularon por sus octavos y su "
                                      "desglose."))};
            }
            // Keeps only the times marked "ia", as local ones are worked out anew in each run. The
            // notice is kept too, so after a failure the next run repeats it instead of asking
            // again.
            CacheIa cache {{}, resumenes, avisos};
            for (auto it = duraciones.cbegin(); it != duraciones.cend(); ++it) {
                if (it->fuente == u"ia")
                    cache.duraciones.insert(it.key(), it.value());
            }
            m_cacheIa = cache;
        }
    }

    setTrabajando(tr("Armando la propuesta…"));
    // Fetched by the first run that gets here. An empty table also counts as fetched.
    if (!m_coordenadas) {
        co_await traerCoordenadas();
        if (!sigue()) {
            abandonar();
            co_return std::nullopt;
        }
    }
    // The session may have gone during the waits above, and the lines below read from it.
    if (!m_sesion) {
        abandonar();
        co_return std::nullopt;
    }

    // Everything the build reads is a copy taken now; the availability of each scene's lines is
    // looked up once per run.
    const PropuestaAgenda::Textos textos = textosBanners();
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    const PropuestaAgenda::Disponible disponible
        = disponibilidadDe(calendario, m_sesion->disponibilidad(), catalogo);

    // A new stop source for each run, shared with cancelar through m_parada. The local pointer
    // lets this run check its own source at the end.
    auto parada = std::make_shared<std::stop_source>();
    m_parada = parada;
    AgendaRodaje::Control control;
    control.parada = parada->get_token();
    QObject *receptor = this;
    control.progreso = [receptor](double avance) {
        // From the build's thread: the value crosses to the GUI thread as a queued call.
        QMetaObject::invokeMethod(
            receptor,
            [receptor, avance] { static_cast<GeneradorAgenda *>(receptor)->setProgreso(avance); },
            Qt::QueuedConnection);
    };
    // Copied into locals so that the function below, which runs on the worker thread, does not
    // read members of this object.
    const std::optional<int> iteraciones = m_iteraciones;
    const auto enMotor = m_enMotor;
    // Runs on the worker thread. The hook, if set, sees the strips just before the engine does, so
    // it must bear being called from there.
    const PropuestaAgenda::Motor motor
        = [control, iteraciones, enMotor](const QList<AgendaRodaje::Strip> &strips,
                                          const QList<AgendaRodaje::Dia> &dias,
                                          const AgendaRodaje::Disponible &libre,
                                          AgendaRodaje::Prioridad prioridad, qint64 semillaMotor) {
              if (enMotor)
                  enMotor(strips);
              // A fixed iteration count comes with a budget no run spends.
              return AgendaRodaje::agendar(strips, dias, libre, prioridad, semillaMotor,
                                           iteraciones, iteraciones ? 3600000 : 4000, control);
          };
    const PropuestaAgenda::Entrada entrada {
        .cal = calendario,
        .opciones = opciones,
        .semilla = semilla,
        .duraciones = duraciones,
        .resumenes = resumenes,
        .filas = filasPorId(),
        .catalogo = catalogo,
        .coordenadas = m_coordenadas.value_or(QHash<QString, AgendaRodaje::Coordenadas>()),
        .textos = textos,
        .disponible = disponible,
        .motor = motor,
    };
    setProgreso(-1);
    // The worker gets its own copy of the input. The future is kept in a member so the destructor
    // can wait for it, while the wait below uses a local copy that does not depend on the object.
    m_construccion = QtConcurrent::run([entrada] { return PropuestaAgenda::armar(entrada); });
    const QFuture<PropuestaAgenda::Armado> construccion = m_construccion;
    const PropuestaAgenda::Armado armado = co_await construccion;
    // The build may still deliver a result after a stop; it is thrown away here. The object is
    // checked first, then the stop.
    if (!sigue() || parada->stop_requested()) {
        abandonar();
        co_return std::nullopt;
    }
    setTrabajando(std::nullopt);
    setProgreso(-1);
    setOcupado(false);
    if (!armado.propuesta) {
        // The build's own failure text reaches the user through the error.
        setError(armado.fallo);
        co_return std::nullopt;
    }
    PropuestaAgenda propuesta = *armado.propuesta;
    // Sets the assistant's notices as the whole list, in place of what the build may have put
    // there.
    propuesta.avisos = avisos;
    co_return propuesta;
}

// Returns a function that tells whether an item can be filmed on a date. The slow part, finding
// the lines behind each scene, is done here once, and the function then only looks them up.
PropuestaAgenda::Disponible GeneradorAgenda::disponibilidadDe(const CalendarioRodaje &cal,
                                                              const Disponibilidad &disponibilidad,
                                                              const QList<QJsonObject> &catalogo)
{
    // The lines each scene stands for, found once per run rather than once per strip and day.
    const MiembrosEscenas miembros(cal.renglones, cal.configuracion);
    QHash<QString, QList<Renglon>> lineasDe;
    for (const Item &item : cal.todos()) {
        // Several strips can stand for one scene; the test keeps its lines from being gathered
        // again.
        if (item.escenaId && !lineasDe.contains(*item.escenaId))
            lineasDe.insert(*item.escenaId, miembros.de(*item.escenaId));
    }
    // Captures by value, because the function outlives this call and is used from the worker
    // thread.
    return [disponibilidad, lineasDe, catalogo](const Item &item, const QString &fecha) {
        // Items without a scene, which have no lines to check, are free on any date.
        if (!item.escenaId)
            return true;
        return disponibilidad.conflictos(lineasDe.value(*item.escenaId), fecha, catalogo).vacio();
    };
}

// Picks scenes that already have a time as examples of this production's pace, which estimar sends
// along with each batch.
QJsonArray GeneradorAgenda::ejemplos(const CalendarioRodaje &cal) const
{
    struct Ejemplo
    {
        QString id;
        qint64 octavos;
        qint64 minutos;
    };
    QList<Ejemplo> conTiempo;
    for (const FilaEscena &fila : m_filas) {
        qint64 minutos = 0;
        for (const Renglon &r : cal.renglones) {
            if (r.id != fila.id)
                continue;
            const QJsonValue tiempo = r.resto.value(u"tiempoRodaje");
            minutos = CalendarioRodaje::minutos(
                tiempo.isString() ? std::optional<QString>(tiempo.toString()) : std::nullopt);
            // The first line with the row's id decides, even when it has no time.
            break;
        }
        // Scenes without a usable time are left out, as they would teach nothing.
        if (minutos > 0)
            conTiempo.append({fila.id, fila.octavos, minutos});
    }
    // Sorted by length so the selection below can span short to long. The stable sort leaves
    // scenes of equal length in row order, which keeps the choice repeatable.
    std::stable_sort(conTiempo.begin(), conTiempo.end(),
                     [](const Ejemplo &a, const Ejemplo &b) { return a.octavos < b.octavos; });
    // At most eight, spread evenly over the range of lengths.
    if (conTiempo.size() > 8) {
        QList<Ejemplo> elegidos;
        // The step is (n - 1) / 7, so the shortest and the longest are included. With 15 scenes
        // the positions are 0, 2, 4 and so on to 14; with 9 they are 0, 1, 2, 3, 5, 6, 7, 8. More
        // than eight scenes make the step larger than 1, so no position repeats.
        const double n = double(conTiempo.size());
        for (int k = 0; k < 8; ++k)
            elegidos.append(conTiempo.at(qsizetype(std::round(k * (n - 1) / 7.0))));
        conTiempo = elegidos;
    }
    QJsonArray lista;
    for (const Ejemplo &e : std::as_const(conTiempo))
        lista.append(QJsonObject {{QStringLiteral("id"), e.id},
                                  {QStringLiteral("octavos"), e.octavos},
                                  {QStringLiteral("minutos"), e.minutos}});
    return lista;
}

// Asks the assistant in batches and writes its answers straight into the caller's tables. It
// returns a failure text only when no batch succeeded; one good batch is enough to count as
// success, and scenes of failed batches keep their local estimate. The request and the calendar
// are taken by value, so they live as long as the coroutine.
QCoro::Task<std::optional<QString>>
GeneradorAgenda::estimar(Pedido pedido, CalendarioRodaje cal,
                         QHash<QString, PropuestaAgenda::Duracion> *duraciones,
                         QHash<QString, QString> *resumenes)
{
    if (pedido.ids.isEmpty() || !m_sesion)
        co_return std::nullopt;
    QPointer<GeneradorAgenda> yo(this);
    const QString ruta
        = QStringLiteral("guiones/") + m_sesion->codigo() + QStringLiteral("/ia/agenda/escenas");
    const QJsonArray muestras = ejemplos(cal);
    const double capacidad = double(cal.capacidadJornada());
    const QJsonValue metaValor = cal.configuracion.value(u"calendario_meta_octavos");
    // At least 1, so the division below cannot be by zero. A capacity of 720 with a goal of 24
    // gives 30 per eighth.
    const double divisor = metaValor.isDouble() && std::isfinite(metaValor.toDouble())
        ? double(std::max<qint64>(CalendarioRodaje::entero(metaValor), 1))
        : 24.0;
    const double minutosPorOctavo = capacidad / divisor;
    const int meta = metaOctavos(cal.configuracion);

    // Rounds up: 61 scenes give (61 + 29) / 30 = 3 batches, the last with a single scene. No
    // scenes were ruled out above.
    const qsizetype lotes = (pedido.ids.size() + porLote - 1) / porLote;
    std::optional<QString> fallo;
    bool algunoBien = false;
    for (qsizetype lote = 0; lote < lotes; ++lote) {
        setTrabajando(tr("Nexvia está leyendo las escenas… %1/%2").arg(lote + 1).arg(lotes));
        QJsonArray escenas;
        const QStringList ids = pedido.ids.mid(lote * porLote, porLote);
        for (const QString &id : ids) {
            const qint64 octavos = cal.octavos.value(id, 0);
            const auto duracion = duraciones->constFind(id);
            // Scenes wanted only for a summary may have no local estimate, so their base is worked
            // out from the length. The length is limited before it is narrowed to int.
            const double base = duracion != duraciones->constEnd()
                ? duracion->base
                : AgendaRodaje::minutosBase(int(std::clamp<qint64>(octavos, 0, 1000000)), capacidad,
                                            meta);
            escenas.append(QJsonObject {{QStringLiteral("id"), id},
                                        {QStringLiteral("octavos"), octavos},
                                        {QStringLiteral("base"), base},
                                        {QStringLiteral("tiempo"), pedido.duracion.contains(id)},
                                        {QStringLiteral("resumen"), pedido.resumen.contains(id)}});
        }
        const QJsonObject cuerpo {{QStringLiteral("escenas"), escenas},
                                  {QStringLiteral("ejemplos"), muestras},
                                  {QStringLiteral("minutosPorOctavo"), minutosPorOctavo}};
        QJsonObject respuesta;
        bool bien = false;
        try {
            const ClienteAPI api = Cuenta::shared().cliente();
            respuesta = co_await api.nexvia(QStringLiteral("POST"), ruta, cuerpo);
            bien = true;
        } catch (const std::exception &error) {
            // Remembers the latest failure and goes on, because another batch may still succeed.
            fallo = descripcionDe(error);
        }
        // Must come right after the wait: from here on the code uses members and the caller's
        // tables.
        if (!yo)
            co_return std::nullopt;
        if (!bien)
            continue;
        algunoBien = true;
        // A reply without this object gives an empty one, so the loop changes nothing.
        const QJsonObject estimaciones = respuesta.value(u"estimaciones").toObject();
        for (auto it = estimaciones.begin(); it != estimaciones.end(); ++it) {
            if (!it.value().isObject())
                continue;
            const QJsonObject entrada = it.value().toObject();
            const QString id = it.key();
            const QJsonValue factor = entrada.value(u"factor");
            const auto duracion = duraciones->find(id);
            // A time is accepted only if it was asked for, the factor is a finite number and a
            // local estimate exists to multiply. Ids the reply adds on its own are ignored.
            if (pedido.duracion.contains(id) && factor.isDouble()
                && std::isfinite(factor.toDouble()) && duracion != duraciones->end()) {
                // Rounds to the nearest quarter of an hour and keeps it between 15 and 300. A base
                // of 50 with factor 1.3 gives 65, which becomes 60; with factor 0.1 it gives 5,
                // which rounds to 0 and is raised to 15.
                const double minutos
                    = std::clamp(std::floor(factor.toDouble() * duracion->base / 15.0 + 0.5) * 15.0,
                                 15.0, 300.0);
                *duracion = PropuestaAgenda::Duracion {
                    duracion->base, minutos,
                    textoNoVacio(entrada.value(u"motivo")).value_or(tr("sin complicaciones")),
                    QStringLiteral("ia")};
            }
            // Independent of the time, so a scene can get its summary even when its factor was
            // refused. An empty summary is not stored.
            if (pedido.resumen.contains(id)) {
                if (const std::optional<QString> resumen = textoNoVacio(entrada.value(u"resumen")))
                    resumenes->insert(id, *resumen);
            }
        }
    }
    setTrabajando(std::nullopt);
    if (algunoBien)
        co_return std::nullopt;
    co_return fallo;
}

// Fills m_coordenadas, with an empty table when the script is local, the request fails or the
// reply is unusable. Failures are not reported, since a proposal can be built without distances.
QCoro::Task<> GeneradorAgenda::traerCoordenadas()
{
    QPointer<GeneradorAgenda> yo(this);
    QHash<QString, AgendaRodaje::Coordenadas> mapa;
    if (m_sesion && !m_sesion->esLocal()) {
        const QString ruta = QStringLiteral("guiones/") + m_sesion->codigo()
            + QStringLiteral("/agenda/coordenadas");
        QJsonObject respuesta;
        try {
            const ClienteAPI api = Cuenta::shared().cliente();
            respuesta = co_await api.nexvia(QStringLiteral("GET"), ruta);
        } catch (const std::exception &) {
            // Without coordinates the build weighs no distances; no later run asks again.
            respuesta = {};
        }
        if (!yo)
            co_return;
        QJsonObject coordenadas = respuesta.value(u"coordenadas").toObject();
        // One value that is no record makes the whole reply unreadable.
        if (std::any_of(coordenadas.begin(), coordenadas.end(),
                        [](const QJsonValue &valor) { return !valor.isObject(); }))
            coordenadas = {};
        for (auto it = coordenadas.begin(); it != coordenadas.end(); ++it) {
            const QJsonObject punto = it.value().toObject();
            const QJsonValue lat = punto.value(u"lat");
            const QJsonValue lng = punto.value(u"lng");
            // Unlike a value that is no record, a record with missing or impossible coordinates
            // drops only itself; the other places are kept.
            if (!lat.isDouble() || !lng.isDouble())
                continue;
            const double la = lat.toDouble();
            const double lo = lng.toDouble();
            if (!std::isfinite(la) || !std::isfinite(lo) || std::abs(la) > 90 || std::abs(lo) > 180)
                continue;
            mapa.insert(it.key(), {la, lo});
        }
    }
    // Set even when empty, because generar takes a set table as the sign that the question was
    // asked.
    m_coordenadas = mapa;
}

// Starts from fixed Spanish texts and replaces each one only if the core supplies it, so one may
// come from the core while the other stays.
PropuestaAgenda::Textos GeneradorAgenda::textosBanners() const
{
    PropuestaAgenda::Textos textos {QStringLiteral("COMIDA"), QStringLiteral("Día :numero")};
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    if (!nucleo || !m_sesion)
        return textos;
    QMap<QString, QString> mapa;
    try {
        mapa = nucleo->textosPortada(QJsonDocument(m_sesion->datosConfiguracion()).toJson(),
                                     std::nullopt, std::nullopt);
    } catch (const std::exception &) {
        // The defaults stand in for texts the core could not give.
        mapa.clear();
    }
    if (mapa.contains(QStringLiteral("comida")))
        textos.comida = mapa.value(QStringLiteral("comida"));
    if (mapa.contains(QStringLiteral("diaRodaje")))
        textos.dia = mapa.value(QStringLiteral("diaRodaje"));
    return textos;
}

// Stores first and signals afterwards, so a slot that reads the value back gets the new one. Equal
// texts raise no signal; the setters below follow the same pattern.
void GeneradorAgenda::setTrabajando(const std::optional<QString> &texto)
{
    if (m_trabajando == texto)
        return;
    m_trabajando = texto;
    Q_EMIT trabajandoCambiado();
}

// Lets a caller show a reason without starting a run. It stays until the next run starts or
// olvidar clears it.
void GeneradorAgenda::rechazar(const QString &motivo)
{
    setError(motivo);
}

void GeneradorAgenda::setError(const std::optional<QString> &texto)
{
    if (m_error == texto)
        return;
    m_error = texto;
    Q_EMIT errorCambiado();
}

// This flag is also what keeps two runs from overlapping, so each way out of generar after setting
// it has to clear it while the object lives.
void GeneradorAgenda::setOcupado(bool ocupado)
{
    if (m_ocupado == ocupado)
        return;
    m_ocupado = ocupado;
    Q_EMIT ocupadoCambiado();
}

// A value of -1 means there is nothing to measure. During a build the values arrive through queued
// calls, so this runs on the GUI thread.
void GeneradorAgenda::setProgreso(double progreso)
{
    if (m_progreso == progreso)
        return;
    m_progreso = progreso;
    Q_EMIT progresoCambiado();
}
