/*
 * Moves the user's sprint through its states: running, paused, ended and gone. Each change to a
 * live sprint follows one path: count the words still pending where they matter, take a fresh copy
 * with `actual`, change that copy, and hand it to `guardar`, which stores it and signals. A sprint
 * that ends goes through `completar`, which adds it to the activity record once, and then shows as
 * the card. The counting comes before the copy is taken, because `contarEnSprint` stores its own
 * version and an older copy written later would erase those words.
 */
#include "EscrituraGuion.h"

#include "plataforma/Escritorio.h"
#include "sesion/SesionGuion.h"

#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(registro, "dravelin.escritura")

QCoro::Task<> enviarPrefs(QJsonObject prefs)
{
    // The task holds no pointer to the tracker, and the values and the client live in the
    // coroutine itself, so the request does not depend on the tracker still existing when the
    // answer comes.
    const Cuenta &cuenta = Cuenta::shared();
    const ClienteAPI cliente = cuenta.cliente();
    try {
        co_await cliente.guardarPreferenciasSprint(prefs);
    } catch (const std::exception &fallo) {
        // The values stay in effect for this tracker; the next change sends them again.
        qCInfo(registro) << "preferencias del sprint sin enviar:" << fallo.what();
    } catch (...) {
        // `guardarPrefs` drops the task, so an exception that got out of here would reach nobody.
        qCInfo(registro) << "preferencias del sprint sin enviar";
    }
}

} // namespace

QByteArray EscrituraGuion::leerGuardadoCrudo() const
{
    return ajustes()->value(claveSprint()).toByteArray();
}

void EscrituraGuion::guardar(std::optional<Sprint> sprint)
{
    // Compared before the move below empties the argument. The store is written even when nothing
    // changed; only the signal depends on the difference.
    const bool cambio = sprint != m_sprint;
    m_sprint = std::move(sprint);
    std::unique_ptr<QSettings> almacen = ajustes();
    if (m_sprint) {
        // Remembering the exact bytes written is what lets `actual` and `adoptarGuardado` tell
        // this tracker's own write from another window's.
        m_sprintLeido = QJsonDocument(m_sprint->aJson()).toJson(QJsonDocument::Compact);
        almacen->setValue(claveSprint(), m_sprintLeido);
    } else {
        // Empty is also what a missing key reads as, so the removal is not mistaken for a foreign
        // change.
        m_sprintLeido.clear();
        almacen->remove(claveSprint());
    }
    if (cambio)
        Q_EMIT sprintCambiado();
}

std::optional<Sprint> EscrituraGuion::actual()
{
    const QByteArray guardado = leerGuardadoCrudo();
    // With no sprint in memory the answer is none, even if the store holds one: taking on a new
    // sprint is the work of `adoptarGuardado`.
    if (guardado == m_sprintLeido || !m_sprint)
        return m_sprint;
    // The same sprint as another window left it; a different one is left to the pulse.
    const QJsonDocument documento = QJsonDocument::fromJson(guardado);
    const std::optional<Sprint> otro
        = documento.isObject() ? Sprint::desdeJson(documento.object()) : std::nullopt;
    if (otro && otro->id == m_sprint->id) {
        // Noted even if the two sprints compare equal, so the same bytes are not parsed again at
        // the next call.
        m_sprintLeido = guardado;
        if (*otro != *m_sprint) {
            m_sprint = otro;
            Q_EMIT sprintCambiado();
        }
    }
    return m_sprint;
}

void EscrituraGuion::adoptarGuardado()
{
    const QByteArray guardado = leerGuardadoCrudo();
    if (guardado == m_sprintLeido)
        return;
    // Kept before parsing, so bytes that do not parse are looked at once and then count as known.
    // They give no sprint, just as a removed key does, and clear the one in memory.
    m_sprintLeido = guardado;
    const QJsonDocument documento = QJsonDocument::fromJson(guardado);
    const std::optional<Sprint> otro
        = documento.isObject() ? Sprint::desdeJson(documento.object()) : std::nullopt;
    if (otro != m_sprint) {
        m_sprint = otro;
        Q_EMIT sprintCambiado();
    }
    // An ended sprint taken from the store brings up its card here too; a running one, or none,
    // takes the card away.
    setTarjeta(otro && otro->terminadoEn ? otro : std::nullopt);
}

void EscrituraGuion::leerSprint()
{
    m_sprintLeido = leerGuardadoCrudo();
    const QJsonDocument documento = QJsonDocument::fromJson(m_sprintLeido);
    std::optional<Sprint> guardado
        = documento.isObject() ? Sprint::desdeJson(documento.object()) : std::nullopt;
    if (!guardado)
        return;
    const double t = momento();
    // It ran out while no window of its user was open: it ends now, counted once, silently.
    if (!guardado->terminadoEn && !guardado->pausaDesde && guardado->fin <= t) {
        // A paused sprint is left out above because its end moves forward on resuming, so a past
        // `fin` does not mean it ran out.
        guardado->terminadoEn = std::min(guardado->fin, t);
        guardado->cerrada = true;
        completar(*guardado, false);
        // `completar` works on its own copy and marks it as counted. Taking `m_sprint` back gets
        // that mark, and makes the comparison below equal, so the change is not signalled twice.
        guardado = m_sprint;
    }
    if (guardado != m_sprint) {
        m_sprint = guardado;
        Q_EMIT sprintCambiado();
    }
    setTarjeta(guardado && guardado->terminadoEn ? guardado : std::nullopt);
    setAhora(t);
}

void EscrituraGuion::terminar()
{
    // Final, so that `contarEnSprint` accepts the last words even though `fin` has already passed.
    confirmar(true);
    std::optional<Sprint> sprint = actual();
    // Checked after reading the store: another window may have ended the same sprint, and it must
    // not be completed again.
    if (!sprint || sprint->terminadoEn)
        return;
    // The pulse can arrive late. With `fin` at 1 500 000 and the clock at 1 500 400, the sprint
    // ends at 1 500 000.
    sprint->terminadoEn = std::min(sprint->fin, momento());
    sprint->cerrada = false;
    completar(*sprint, true);
    // The card takes `m_sprint`, not the local copy, which lacks the counted mark that `completar`
    // set.
    setTarjeta(m_sprint);
}

void EscrituraGuion::completar(Sprint sprint, bool sonar)
{
    // `contado` is stored with the sprint, so one already added to the activity is only saved,
    // neither added again nor sounded.
    if (sprint.contado) {
        guardar(sprint);
        return;
    }
    // Adds one sprint and no words or seconds. The time given is the end of the sprint, so a late
    // call still files it under the slot in which it ran out.
    encolar(sprint.guionId, 0, 0, 0, 1, std::min(sprint.fin, momento()));
    sprint.contado = true;
    const bool conSonido = sprint.sonido;
    guardar(sprint);
    if (sonar && conSonido)
        Escritorio::actual().sonar();
}

QStringList EscrituraGuion::escenasDe(const QStringList &ids) const
{
    QStringList escenas;
    if (ids.isEmpty() || !m_sesion)
        return escenas;
    // Walks the script in order, remembering the last heading. With rows E1, a, b, E2, c and the
    // ids c and a, the result is E1, E2: script order, without repeats. Rows before the first
    // heading belong to no scene.
    std::optional<QString> encabezado;
    for (const Renglon &renglon : m_sesion->renglones()) {
        if (renglon.tipo == u"scene_heading")
            encabezado = renglon.id;
        if (encabezado && ids.contains(renglon.id) && !escenas.contains(*encabezado))
            escenas.append(*encabezado);
    }
    return escenas;
}

void EscrituraGuion::contarEnSprint(qint64 agregadas, qint64 borradas, qint64 segundos,
                                    const QStringList &ids, bool final)
{
    std::optional<Sprint> sprint = actual();
    // Only writing in the sprint's own script counts, and nothing counts during a pause or after
    // the end.
    if (!sprint || sprint->guionId != m_guionNumero || sprint->terminadoEn || sprint->pausaDesde)
        return;
    if (!final && momento() >= sprint->fin)
        return;
    const QStringList escenas = escenasDe(ids);
    sprint->agregadas += agregadas;
    sprint->borradas += borradas;
    sprint->segundos += segundos;
    for (const QString &escena : escenas) {
        // The limit is on the whole sprint, not on this call; words and seconds go on adding up
        // once the list is full.
        if (sprint->escenas.size() >= Sprint::maximoEscenas)
            break;
        if (!sprint->escenas.contains(escena))
            sprint->escenas.append(escena);
    }
    guardar(sprint);
}

void EscrituraGuion::empezar(int minutos, bool sonido)
{
    if (!m_activa)
        return;
    // Settles what was typed before the start, so those words do not fall into the new sprint.
    confirmar(false);
    setInicioAbierto(false);
    setTarjeta(std::nullopt);
    const double t = momento();
    // Replaces the sprint that was there without `completar`, so one cut short this way is not
    // counted as a finished sprint.
    guardar(Sprint::nuevo(minutos, m_guionNumero, m_sesion ? m_sesion->titulo() : QString(), sonido,
                          t));
    setAhora(t);
    m_prefsMinutos = minutos;
    m_prefsSonido = sonido;
    Q_EMIT prefsCambiadas();
    guardarPrefs();
}

void EscrituraGuion::alternarPausa()
{
    if (!m_sprint || m_sprint->terminadoEn)
        return;
    confirmar(false);
    std::optional<Sprint> sprint = actual();
    if (!sprint || sprint->terminadoEn)
        return;
    const double t = momento();
    if (sprint->pausaDesde) {
        // Moves the end by the length of the pause. With `fin` at 1 500 000, paused at 600 000 and
        // resumed at 900 000, it becomes 1 800 000 and 900 000 ms remain, as when it was paused.
        // The zero floor keeps a clock set back from shortening the sprint.
        sprint->fin += std::max(0.0, t - *sprint->pausaDesde);
        sprint->pausaDesde.reset();
    } else if (t < sprint->fin) {
        sprint->pausaDesde = t;
    }
    guardar(sprint);
    setAhora(t);
}

void EscrituraGuion::reiniciar()
{
    if (!m_sprint)
        return;
    confirmar(false);
    const std::optional<Sprint> anterior = actual();
    if (!anterior)
        return;
    const double t = momento();
    Sprint sprint = Sprint::nuevo(anterior->minutos, anterior->guionId, anterior->guionTitulo,
                                  anterior->sonido, t);
    // A hidden sprint stays hidden when it starts over.
    sprint.oculto = anterior->oculto;
    guardar(sprint);
    setAhora(t);
}

void EscrituraGuion::alternarOculto()
{
    std::optional<Sprint> sprint = actual();
    if (!sprint || sprint->terminadoEn)
        return;
    sprint->oculto = !sprint->oculto;
    guardar(sprint);
}

void EscrituraGuion::mostrar()
{
    std::optional<Sprint> sprint = actual();
    if (!sprint || sprint->terminadoEn || !sprint->oculto)
        return;
    sprint->oculto = false;
    guardar(sprint);
}

void EscrituraGuion::cancelar()
{
    // The words typed so far still count as activity; the sprint itself goes without being
    // counted.
    confirmar(false);
    guardar(std::nullopt);
}

void EscrituraGuion::cerrarTarjeta()
{
    // Removing the stored sprint also keeps `leerSprint` from bringing the card back at the next
    // start.
    guardar(std::nullopt);
    setTarjeta(std::nullopt);
}

void EscrituraGuion::otro()
{
    // Read before the card is cleared, since the length comes from it.
    const int minutos = m_tarjeta ? m_tarjeta->minutos : m_prefsMinutos;
    setTarjeta(std::nullopt);
    empezar(minutos, m_prefsSonido);
}

void EscrituraGuion::atajo()
{
    // While a card is up the command does nothing: the ended sprint is still in `m_sprint` and
    // could not be paused.
    if (!m_activa || m_tarjeta)
        return;
    if (!m_sprint)
        setInicioAbierto(true);
    else
        alternarPausa();
}

void EscrituraGuion::flotar()
{
    contraer(false);
}

void EscrituraGuion::contraer(bool contraida)
{
    m_prefsModo = QStringLiteral("flotante");
    m_prefsContraida = contraida;
    Q_EMIT prefsCambiadas();
    // Docking state alone would show nothing for a hidden sprint, so it is revealed as well.
    mostrar();
    guardarPrefs();
}

void EscrituraGuion::setPrefsModo(const QString &modo)
{
    // Changes only the value in memory; sending it takes a separate `guardarPrefs`.
    if (modo == m_prefsModo)
        return;
    m_prefsModo = modo;
    Q_EMIT prefsCambiadas();
}

void EscrituraGuion::setPrefsEsquina(const QString &esquina)
{
    if (esquina == m_prefsEsquina)
        return;
    m_prefsEsquina = esquina;
    Q_EMIT prefsCambiadas();
}

void EscrituraGuion::guardarPrefs()
{
    enviarPrefs(QJsonObject {{QStringLiteral("minutos"), m_prefsMinutos},
                             {QStringLiteral("sonido"), m_prefsSonido},
                             {QStringLiteral("modo"), m_prefsModo},
                             {QStringLiteral("contraida"), m_prefsContraida},
                             {QStringLiteral("esquina"), m_prefsEsquina}});
}

void EscrituraGuion::aplicarPrefs(const QJsonObject &prefs)
{
    const QJsonValue minutos = prefs.value(u"minutos");
    // A missing value or one of the wrong type falls back to its default, field by field, so one
    // bad entry does not spoil the others.
    m_prefsMinutos = minutos.isDouble() ? static_cast<int>(minutos.toDouble()) : 25;
    const QJsonValue sonido = prefs.value(u"sonido");
    m_prefsSonido = sonido.isBool() ? sonido.toBool() : true;
    m_prefsModo = prefs.value(u"modo").toString() == u"flotante" ? QStringLiteral("flotante")
                                                                 : QStringLiteral("anclado");
    m_prefsContraida = prefs.value(u"contraida").toBool(false);
    const QJsonValue esquina = prefs.value(u"esquina");
    m_prefsEsquina = esquina.isString() ? esquina.toString() : QStringLiteral("abajo-derecha");
    Q_EMIT prefsCambiadas();
}

EscrituraGuion::Vista EscrituraGuion::vista() const
{
    // An ended sprint has no view here; it is shown through `tarjeta` instead.
    if (!m_activa || !m_sprint || m_sprint->terminadoEn || m_sprint->oculto)
        return Vista::ninguna;
    if (m_prefsModo != u"flotante")
        return Vista::anclada;
    return m_prefsContraida ? Vista::contraida : Vista::flotante;
}

void EscrituraGuion::setAhora(double ahora)
{
    if (ahora == m_ahora)
        return;
    m_ahora = ahora;
    Q_EMIT ahoraCambiado();
}

void EscrituraGuion::setTarjeta(std::optional<Sprint> tarjeta)
{
    if (tarjeta == m_tarjeta)
        return;
    m_tarjeta = std::move(tarjeta);
    Q_EMIT tarjetaCambiada();
}

void EscrituraGuion::setInicioAbierto(bool abierto)
{
    if (abierto == m_inicioAbierto)
        return;
    m_inicioAbierto = abierto;
    Q_EMIT inicioAbiertoCambiado();
}
