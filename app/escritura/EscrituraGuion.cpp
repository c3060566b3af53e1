/*
 * Measures how many words a user adds and deletes in a script and for how long, and reports it to
 * the service. `seguir` attaches a tracker to a session, whose signals drive it: `iniciar` takes a
 * baseline and asks for the day's summary, and its arrival starts a one-second pulse. Keys only
 * gather time and a dirty mark; `confirmar` turns them into counts, and `sumar` passes these to
 * today's figures, the sprint and a record in the settings. `enviar` ships that record in batches,
 * each kept until acknowledged. `m_contando` lets keys and baselines work before the summary
 * arrives, while counting and sending wait for `m_activa`.
 */
#include "EscrituraGuion.h"

#include "sesion/SesionGuion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "servicio/ErrorRed.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

constexpr int pulsoMs = 1000;
constexpr int reintentoHoyMs = 60000;
constexpr int primerEnvioMs = 4000;
// A gap this long or longer between two keys is a break and adds no writing time.
constexpr double huecoMaximoMs = 120000;
// Typed text is counted once the keys have rested this long, or `confirmarCadaMs` after the last
// count if they never rest.
constexpr double esperaConfirmarMs = 3000;
constexpr double confirmarCadaMs = 30000;
constexpr double enviarCadaMs = 60000;
constexpr qsizetype maximoLote = 50;
// When more slots than this are still waiting after an acknowledged batch, the next one goes at
// the following pulse instead of after `enviarCadaMs`.
constexpr qsizetype atrasoGrande = 25;

// Drops whatever is not an object, and gives an empty map for a missing value, so a damaged record
// cannot upset the code that reads it.
QJsonObject mapaDeObjetos(const QJsonValue &valor)
{
    QJsonObject mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (it.value().isObject())
            mapa.insert(it.key(), it.value());
    }
    return mapa;
}

QJsonObject leerRegistro(QSettings &ajustes, const QString &clave)
{
    // A missing key, broken JSON or a JSON array all read as an empty record.
    const QJsonDocument documento = QJsonDocument::fromJson(ajustes.value(clave).toByteArray());
    return documento.isObject() ? documento.object() : QJsonObject();
}

void escribirRegistro(QSettings &ajustes, const QString &clave, const QJsonObject &registro)
{
    ajustes.setValue(clave, QJsonDocument(registro).toJson(QJsonDocument::Compact));
}

// The failures worth asking again for: the service could not be reached, or failed itself.
bool pasajero(const std::exception_ptr &fallo)
{
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorRed &) {
        return true;
    } catch (const ErrorAPI &error) {
        // A 503 is worth another try; a 403 is final, and so is an API error of any other kind.
        return error.caso() == ErrorAPI::Caso::http && error.estado() >= 500;
    } catch (...) {
        return false;
    }
}

} // namespace

EscrituraGuion::EscrituraGuion(QObject *parent)
    : QObject(parent)
    , m_reloj([] { return double(QDateTime::currentMSecsSinceEpoch()); })
    , m_zona(QTimeZone::systemTimeZone())
    , m_pulso(new QTimer(this))
    , m_reintentoHoy(new QTimer(this))
    , m_primerEnvio(new QTimer(this))
{
    // Starting the marks at the present keeps the first pulse from finding its deadlines long
    // past.
    m_ahora = m_ultimaConfirmacion = m_ultimoEnvio = momento();
    m_pulso->setInterval(pulsoMs);
    // Coarse ticks are enough because the deadlines compare clock readings and do not count
    // pulses.
    m_pulso->setTimerType(Qt::CoarseTimer);
    connect(m_pulso, &QTimer::timeout, this, &EscrituraGuion::pulso);
    m_reintentoHoy->setSingleShot(true);
    m_reintentoHoy->setInterval(reintentoHoyMs);
    connect(m_reintentoHoy, &QTimer::timeout, this, &EscrituraGuion::reintentarHoy);
    m_primerEnvio->setSingleShot(true);
    m_primerEnvio->setInterval(primerEnvioMs);
    connect(m_primerEnvio, &QTimer::timeout, this, [this] { enviar(); });
}

EscrituraGuion::~EscrituraGuion() = default;

EscrituraGuion *EscrituraGuion::seguir(SesionGuion &sesion)
{
    // The session is the parent, so the tracker is destroyed with it and `de` can find it among
    // the direct children.
    auto *escritura = new EscrituraGuion(&sesion);
    connect(&sesion, &SesionGuion::guionLeido, escritura,
            [escritura, sesion = &sesion](std::optional<qint64> numero) {
                escritura->setGuionNumero(numero);
                escritura->setSesion(sesion);
            });
    connect(&sesion, &SesionGuion::abiertoParaUsuario, escritura,
            [escritura](qint64 usuarioId, bool puedeEditar) {
                escritura->iniciar(usuarioId, puedeEditar);
            });
    // These two signals work as a pair: the user's own words are counted before someone else's
    // text comes in, and the baseline is taken again after it, so the foreign words are not
    // credited to this user.
    connect(&sesion, &SesionGuion::textoAjenoPorEntrar, escritura,
            [escritura] { escritura->confirmar(false); });
    connect(&sesion, &SesionGuion::textoAjenoEntrado, escritura, &EscrituraGuion::adoptar);
    // While the day summary is on its way, resolved suggestions leave the baseline taken at
    // opening as it is.
    connect(&sesion, &SesionGuion::sugerenciasAplicadas, escritura, [escritura] {
        if (escritura->activa())
            escritura->adoptar();
    });
    // Its last send finishes on its own, even after the session is gone.
    connect(&sesion, &SesionGuion::cerrando, escritura, &EscrituraGuion::cerrar);
    return escritura;
}

EscrituraGuion *EscrituraGuion::de(const SesionGuion &sesion)
{
    return sesion.findChild<EscrituraGuion *>(QString(), Qt::FindDirectChildrenOnly);
}

SesionGuion *EscrituraGuion::sesion() const
{
    return m_sesion;
}

void EscrituraGuion::setSesion(SesionGuion *sesion)
{
    m_sesion = sesion;
}

void EscrituraGuion::setReloj(Reloj reloj)
{
    m_reloj = std::move(reloj);
    // The marks are taken again because times read from two different clocks cannot be compared.
    m_ahora = m_ultimaConfirmacion = m_ultimoEnvio = momento();
}

std::unique_ptr<QSettings> EscrituraGuion::ajustesEn(const QString &archivo)
{
    // No file name means the application's default settings; a name selects an INI file.
    if (archivo.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(archivo, QSettings::IniFormat);
}

std::unique_ptr<QSettings> EscrituraGuion::ajustes() const
{
    return ajustesEn(m_archivoAjustes);
}

QString EscrituraGuion::clavePendiente() const
{
    // The key holds the user but not the script: a user's scripts share one record, and two
    // accounts on the same machine stay apart. `iniciar` must have set the user first.
    return QStringLiteral("tl.escritura.pendiente.") + QString::number(m_usuarioId);
}

QString EscrituraGuion::claveSprint() const
{
    return QStringLiteral("tl.escritura.sprint.") + QString::number(m_usuarioId);
}

QCoro::Task<> EscrituraGuion::iniciar(qint64 usuarioId, bool puedeEditar)
{
    m_puedeEditar = puedeEditar;
    // Read-only access ends here, before any baseline or request, so keys go uncounted.
    if (!puedeEditar) {
        m_sinRegistro = SinRegistro::soloLectura;
        co_return;
    }
    m_usuarioId = usuarioId;
    // The baseline is the script as it opened, so the words typed while the summary is on its
    // way count once it arrives instead of vanishing into a later baseline.
    m_contando = true;
    // Has to follow the flag above, since `adoptar` returns at once while neither flag is set.
    adoptar();
    co_await pedirHoy();
}

void EscrituraGuion::reintentarHoy()
{
    pedirHoy();
}

QCoro::Task<> EscrituraGuion::pedirHoy()
{
    // The tracker may be destroyed while the request is away; after each wait this pointer is
    // checked before a member is touched.
    QPointer<EscrituraGuion> yo(this);
    if (m_activa)
        co_return;
    const ClienteAPI servicio = Cuenta::shared().cliente();
    std::optional<Hoy> hoy;
    std::exception_ptr fallo;
    try {
        hoy = co_await servicio.escrituraHoy();
    } catch (...) {
        fallo = std::current_exception();
    }
    // The active flag is tested again because another request may have succeeded during the wait,
    // and its figures must not be overwritten.
    if (!yo || m_activa)
        co_return;
    // The script stays open for hours: a summary lost to the network or to a failing service is
    // asked for again, while a refusal or a feature that is off is final for this session.
    if (fallo) {
        // A passing failure leaves `m_contando` set, so typing goes on adding up against the
        // opening baseline until a retry succeeds. A final one clears it, and keys and baselines
        // are ignored from then on.
        if (pasajero(fallo)) {
            m_sinRegistro = SinRegistro::sinRespuesta;
            m_reintentoHoy->start();
        } else {
            m_sinRegistro = SinRegistro::rechazado;
            m_contando = false;
        }
        co_return;
    }
    if (!hoy->activa) {
        m_sinRegistro = SinRegistro::apagado;
        m_contando = false;
        co_return;
    }

    m_activa = true;
    // Replaces the figures with the service's, zero when it has none for the day. What was typed
    // during the wait joins them at the next `confirmar`.
    ponerHoy(hoy->hoy ? hoy->hoy->agregadas : 0, hoy->hoy ? hoy->hoy->segundos : 0);
    m_conActividad = hoy->conActividad.value_or(false);
    m_fechaHoy = hoy->fecha.value_or(QString());
    const QTimeZone zona(hoy->zona.value_or(QString()).toUtf8());
    // The zone decides when the day changes in `nuevoDia`; a missing or unknown one falls back to
    // the machine's.
    m_zona = zona.isValid() ? zona : QTimeZone::systemTimeZone();
    Q_EMIT activaCambiada();
    Q_EMIT hoyCambiado();

    std::optional<QJsonObject> prefs;
    try {
        prefs = co_await servicio.preferenciasSprint();
    } catch (const Error &) {
        // The preferences in effect stay.
    }
    if (!yo)
        co_return;
    if (prefs)
        aplicarPrefs(*prefs);
    // Reached even when the preferences could not be read, so their loss does not hold back the
    // tracking.
    arrancar();
}

QString EscrituraGuion::motivoSinSprint() const
{
    // Tested first because `m_sinRegistro` keeps its last reason after a retry succeeds.
    if (m_activa)
        return {};
    switch (m_sinRegistro) {
    case SinRegistro::sinPedir:
        return tr("Los sprints de escritura estarán disponibles en cuanto Tavorline confirme el "
                  "registro de escritura de tu cuenta.");
    case SinRegistro::soloLectura:
        return tr("Con permiso solo de lectura no hay sprints de escritura en este guion.");
    case SinRegistro::sinRespuesta:
        return tr("No se pudo consultar el registro de escritura en Tavorline; se vuelve a "
                  "intentar cada minuto, y los sprints de escritura empiezan cuando responda.");
    case SinRegistro::rechazado:
        return tr("Tavorline no dio el registro de escritura de tu cuenta, así que en esta sesión "
                  "no hay sprints de escritura.");
    case SinRegistro::apagado:
        break;
    }
    return tr("El registro de escritura no está activo en tu cuenta de Tavorline, y los sprints "
              "de escritura dependen de él.");
}

bool EscrituraGuion::enMarcha() const
{
    return m_pulso->isActive();
}

void EscrituraGuion::arrancar()
{
    // No new baseline here: the one taken at opening holds what was typed since.
    leerSprint();
    m_pulso->start();
    m_primerEnvio->start();
}

// Emits nothing itself; whoever calls it emits `hoyCambiado`.
void EscrituraGuion::ponerHoy(qint64 agregadas, qint64 segundos)
{
    m_hoyAgregadas = agregadas;
    m_hoySegundos = segundos;
}

// Adds the time between neighbouring keys. Keys at 0, 400 and 1000 ms add 1000 ms; one at 200000
// ms adds nothing but becomes the new reference. A clock set back gives a negative gap, which is
// skipped too.
void EscrituraGuion::tecla()
{
    if (!m_activa && !m_contando)
        return;
    const double t = momento();
    if (m_ultimaTecla) {
        const double d = t - *m_ultimaTecla;
        if (d > 0 && d < huecoMaximoMs)
            m_tiempoMs += d;
    }
    m_ultimaTecla = t;
    m_sucio = true;
}

void EscrituraGuion::confirmar(bool final)
{
    if (!m_activa || !m_sesion)
        return;
    m_ultimaConfirmacion = momento();
    const qint64 segundos = static_cast<qint64>(std::floor(m_tiempoMs / 1000));
    // Only whole seconds are handed on: 2750 ms reports 2 seconds and leaves 750 ms for the next
    // count.
    m_tiempoMs -= segundos * 1000.0;

    NucleoColaboracion::Cambio cambio;
    if (m_sucio) {
        // The editor hands over its pending text first, otherwise the core would count without the
        // latest keys. The session is tested again afterwards because that call ran in between.
        m_sesion->vaciarEditorSiHay();
        NucleoColaboracion *nucleo = SesionGuion::nucleo();
        const std::optional<int> documento = m_sesion ? m_sesion->documento() : std::nullopt;
        if (nucleo && documento) {
            try {
                cambio = nucleo->escrituraConfirmar(*documento);
            } catch (const Error &) {
                // Words the core cannot count are lost; the writing itself is not.
                cambio = {};
            }
        }
    }
    // Cleared even when the count failed, so the pulse does not repeat a failing count every
    // second.
    m_sucio = false;
    sumar(cambio.agregadas, cambio.borradas, segundos, cambio.ids, final);
}

void EscrituraGuion::adoptar()
{
    if (!m_activa && !m_contando)
        return;
    if (m_sesion)
        m_sesion->vaciarEditorSiHay();
    NucleoColaboracion *nucleo = SesionGuion::nucleo();
    const std::optional<int> documento = m_sesion ? m_sesion->documento() : std::nullopt;
    if (nucleo && documento) {
        try {
            nucleo->escrituraAdoptar(*documento);
        } catch (const Error &) {
            // The next baseline the core takes will do.
        }
    }
    // Changes made before the new baseline no longer await a count, so a caller who wants them
    // counted must call `confirmar` first. Typing time already gathered is kept.
    m_sucio = false;
}

void EscrituraGuion::cerrar()
{
    // The last words must be in the record before `enviar` reads it. If a batch is already away,
    // that call returns at once and the words stay in the settings.
    confirmar(false);
    m_pulso->stop();
    m_primerEnvio->stop();
    m_reintentoHoy->stop();
    enviar();
}

void EscrituraGuion::sumar(qint64 agregadas, qint64 borradas, qint64 segundos,
                           const QStringList &ids, bool final)
{
    if (agregadas <= 0 && borradas <= 0 && segundos <= 0)
        return;
    const double t = momento();
    // The day is checked before adding; the other way round, words counted just after midnight
    // would be wiped with yesterday's figures.
    nuevoDia();
    // Deleted words are no part of today's figures.
    m_hoyAgregadas += agregadas;
    m_hoySegundos += segundos;
    Q_EMIT hoyCambiado();
    encolar(m_guionNumero, agregadas, borradas, segundos, 0, t);
    contarEnSprint(agregadas, borradas, segundos, ids, final);
}

void EscrituraGuion::encolar(std::optional<qint64> guionId, qint64 agregadas, qint64 borradas,
                             qint64 segundos, qint64 sprints, double ahora)
{
    // Reads the whole record and changes only `acumulado`, so a batch waiting for its
    // acknowledgement is untouched.
    QJsonObject pendiente = leerPendiente();
    pendiente.insert(QStringLiteral("acumulado"),
                     acumular(mapaDeObjetos(pendiente.value(u"acumulado")), guionId, ahora,
                              segundos, agregadas, borradas, sprints));
    guardarPendiente(pendiente);
}

QJsonObject EscrituraGuion::acumular(QJsonObject mapa, std::optional<qint64> guionId, double ahora,
                                     qint64 segundos, qint64 agregadas, qint64 borradas,
                                     qint64 sprints)
{
    if (segundos < 1 && agregadas < 1 && borradas < 1 && sprints < 1)
        return mapa;
    // Rounds down to the quarter hour and turns it into seconds: 1000000000 ms is 1111.1 quarters,
    // so the slot is 1111 * 900 = 999900. Script 7 then gets the key "7|999900", and activity
    // without a script "0|999900".
    const qint64 hora = static_cast<qint64>(std::trunc(ahora / 900000.0)) * 900;
    const QString clave = QString::number(guionId.value_or(0)) + u'|' + QString::number(hora);
    QJsonObject entrada = mapa.value(clave).toObject();
    if (!mapa.value(clave).isObject()) {
        entrada = {{QStringLiteral("guion_id"), guionId ? QJsonValue(*guionId) : QJsonValue()},
                   {QStringLiteral("hora"), hora},
                   {QStringLiteral("segundos"), 0},
                   {QStringLiteral("agregadas"), 0},
                   {QStringLiteral("borradas"), 0},
                   {QStringLiteral("sprints"), 0}};
    }
    const std::pair<const char *, qint64> sumas[] {{"segundos", segundos},
                                                   {"agregadas", agregadas},
                                                   {"borradas", borradas},
                                                   {"sprints", sprints}};
    for (const auto &[nombre, cantidad] : sumas) {
        const QJsonValue actual = entrada.value(QLatin1String(nombre));
        // A field that is missing or not a number counts as zero, so the sum restarts from there.
        const qint64 base = actual.isDouble() ? actual.toInteger() : 0;
        entrada.insert(QLatin1String(nombre), base + cantidad);
    }
    mapa.insert(clave, entrada);
    return mapa;
}

void EscrituraGuion::pulso()
{
    const double t = momento();
    // Another window of the same user may have changed the sprint since this one last saw it.
    adoptarGuardado();
    if (m_sprint) {
        setAhora(t);
        // A paused sprint does not end here even when its end time has passed.
        if (!m_sprint->terminadoEn && !m_sprint->pausaDesde && t >= m_sprint->fin)
            terminar();
    }
    // With the last key at 10 s the count comes at 13 s. Under steady typing the second test
    // forces one 30 s after the last.
    if (m_sucio
        && (t - m_ultimaTecla.value_or(0) >= esperaConfirmarMs
            || t - m_ultimaConfirmacion >= confirmarCadaMs))
        confirmar(false);
    if (t - m_ultimoEnvio >= enviarCadaMs)
        enviar();
    // Also run without any writing, so an idle window drops yesterday's figures.
    nuevoDia();
}

void EscrituraGuion::nuevoDia()
{
    const QDate fecha = QDateTime::fromMSecsSinceEpoch(qint64(momento()), m_zona).date();
    const QString hoy
        = QString::asprintf("%04d-%02d-%02d", fecha.year(), fecha.month(), fecha.day());
    // An empty date means none is known yet: today's is adopted without resetting the figures. The
    // comparison is textual, so the padded year-month-day form has to match the date the service
    // gives.
    if (!m_fechaHoy.isEmpty() && m_fechaHoy != hoy) {
        ponerHoy(0, 0);
        Q_EMIT hoyCambiado();
    }
    m_fechaHoy = hoy;
}

QJsonObject EscrituraGuion::leerPendiente() const
{
    return leerRegistro(*ajustes(), clavePendiente());
}

void EscrituraGuion::guardarPendiente(const QJsonObject &pendiente)
{
    // The settings object lives only for this statement, and its destruction writes the change
    // out.
    escribirRegistro(*ajustes(), clavePendiente(), pendiente);
}

QCoro::Task<> EscrituraGuion::enviar()
{
    // One batch at a time: a second call while one is away would send the same entries again.
    if (!m_activa || m_enviando)
        co_return;
    // Set before looking at the record, so an empty one also waits a full `enviarCadaMs` for the
    // next look.
    m_ultimoEnvio = momento();
    QJsonObject pendiente = leerPendiente();

    // A new batch from the smallest slot keys, when none is in flight.
    if (!pendiente.contains(u"lote")) {
        const QJsonObject acumulado = mapaDeObjetos(pendiente.value(u"acumulado"));
        if (acumulado.isEmpty())
            co_return;
        QStringList claves = acumulado.keys();
        // The order is that of text, not of numbers: "12|..." comes before "7|...". With 60 slots,
        // the first 50 go into the batch and 10 stay in `acumulado`.
        std::sort(claves.begin(), claves.end());
        QJsonArray entradas;
        QJsonObject resto;
        for (qsizetype i = 0; i < claves.size(); ++i) {
            if (i < maximoLote)
                entradas.append(acumulado.value(claves.at(i)));
            else
                resto.insert(claves.at(i), acumulado.value(claves.at(i)));
        }
        // The id is saved with the batch, so a repeated attempt carries the same one.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        pendiente.insert(
            QStringLiteral("lote"),
            QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("entradas"), entradas}});
        pendiente.insert(QStringLiteral("acumulado"), resto);
        // Batch and remainder are saved together before sending, so entries are neither lost nor
        // held in both places if the program ends while the request is away.
        guardarPendiente(pendiente);
    }

    const QJsonObject lote = pendiente.value(u"lote").toObject();
    if (!lote.value(u"id").isString() || !lote.value(u"entradas").isArray())
        co_return;
    QList<QJsonObject> entradas;
    for (const QJsonValue &entrada : lote.value(u"entradas").toArray())
        entradas.append(entrada.toObject());

    m_enviando = true;
    // Everything the send needs travels with it: it may outlive this tracker.
    co_await enviarLote(this, Cuenta::shared().cliente(), m_archivoAjustes, clavePendiente(),
                        lote.value(u"id").toString(), entradas);
}

// Takes its arguments by value, since references could dangle across the wait, and reaches the
// tracker only through the guarded pointer.
QCoro::Task<> EscrituraGuion::enviarLote(QPointer<EscrituraGuion> escritura, ClienteAPI cliente,
                                         QString archivo, QString clave, QString id,
                                         QList<QJsonObject> entradas)
{
    bool acusado = false;
    try {
        acusado = co_await cliente.enviarActividad(id, entradas);
    } catch (const Error &) {
        // Kept in the record: the next attempt sends the same batch again.
    }
    bool atraso = false;
    if (acusado) {
        // Read again: activity queued while the batch was away must stay.
        std::unique_ptr<QSettings> ajustes = ajustesEn(archivo);
        QJsonObject pendiente = leerRegistro(*ajustes, clave);
        // Removed only if it is still the batch just acknowledged; another window of the same user
        // may have put a different one in the shared record.
        if (pendiente.value(u"lote").toObject().value(u"id").toString() == id)
            pendiente.remove(QStringLiteral("lote"));
        escribirRegistro(*ajustes, clave, pendiente);
        atraso = mapaDeObjetos(pendiente.value(u"acumulado")).size() > atrasoGrande;
    }
    if (!escritura)
        co_return;
    // Zero makes the next pulse find the deadline past, so a backlog of 26 or more slots goes out
    // without waiting the minute.
    if (atraso)
        escritura->m_ultimoEnvio = 0;
    // Released after a failure too, which lets a later pulse try the kept batch again.
    escritura->m_enviando = false;
}
