/*
 * Keeps the assistant's state for one script as the last JSON the service sent, and derives
 * progress, suggestions, review and script days from it on demand. Loading binds a session and
 * reads the state; a running job is then polled until it ends, when the full results are read and
 * the user is told. Decisions on results change the local state first and are reported to the
 * service afterwards. New state goes through setEstado, whose signal recounts what is pending. A
 * coroutine that uses the client after a co_await holds a QPointer and tests it, since the client
 * may be destroyed while it is suspended.
 */
#include "Nexvia.h"

#include "comun/Error.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorIa.h"
#include "sesion/DesgloseIa.h"
#include "sesion/SesionGuion.h"

#include <QApplication>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QTimer>

#include <coroutine>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(registro, "dravelin.asistente")

using namespace Qt::StringLiterals;

// A null or a value of another type gives none, so "analizando": null reads as no job.
std::optional<QJsonObject> objetoDe(const QJsonValue &valor)
{
    return valor.isObject() ? std::optional(valor.toObject()) : std::nullopt;
}

// Only whole numbers within int pass: 3 gives 3, while 3.5 and the text "3" both give 0.
int enteroDe(const QJsonValue &valor)
{
    return valor.isDouble() ? valor.toInt() : 0;
}

// An alert over the active window, window-modal and not blocking: the caller resumes once it is
// closed, so no nested event loop runs other work meanwhile.
QCoro::Task<> alertar(Escritorio::Aviso::Icono icono, QString mensaje, QString detalle)
{
    Escritorio::Aviso alerta;
    alerta.icono = icono;
    alerta.titulo = u"Tavorline"_s;
    alerta.texto = mensaje;
    alerta.detalle = detalle;
    alerta.objeto = u"alertaNexvia"_s;
    alerta.botones
        = {{QCoreApplication::translate("Nexvia", "Aceptar"), Escritorio::Aviso::Papel::aceptar}};
    alerta.modalidad = Qt::WindowModal;
    co_await Escritorio::actual().esperarAviso(std::move(alerta));
}

// The session's "ia" notice runs this: the client may be gone by then.
QCoro::Task<> releer(QPointer<Nexvia> nexvia)
{
    if (nexvia)
        co_await nexvia->leerDesglose();
}

} // namespace

Nexvia::Nexvia(QObject *padre)
    : QObject(padre)
{
    // Connected before any state can arrive, so the pending count follows each setEstado without
    // its callers having to ask.
    connect(this, &Nexvia::estadoCambiado, this, &Nexvia::recontar);
    prepararEspera(m_esperaDesglose);
    prepararEspera(m_esperaTraduccion);
}

// With a code and no session, actualizar and consentir can still reach the service as long as
// m_conSesion is false; the breakdown methods need sesion() and return at once.
Nexvia::Nexvia(QString codigo, QObject *padre)
    : Nexvia(padre)
{
    m_codigo = std::move(codigo);
}

Nexvia::~Nexvia()
{
    // Resumed here, while the client still stands: each poll finds its number changed and ends.
    // Left on their timers, which go with the client, they would stay suspended for good.
    ++m_generacionSondeo;
    ++m_generacionTraduccion;
    terminarEspera(m_esperaDesglose);
    terminarEspera(m_esperaTraduccion);
}

// The lambda keeps a reference to the wait, so `espera` has to be a member that stays in place as
// long as this client, the timer's parent.
void Nexvia::prepararEspera(Espera &espera)
{
    espera.temporizador = new QTimer(this);
    espera.temporizador->setSingleShot(true);
    connect(espera.temporizador, &QTimer::timeout, this, [&espera] { terminarEspera(espera); });
}

void Nexvia::terminarEspera(Espera &espera)
{
    espera.temporizador->stop();
    // The handle is taken out before resuming: the coroutine runs at once, inside this call, and
    // may suspend on the same wait and store a new handle, which clearing afterwards would lose.
    // With nothing suspended, only the timer is stopped.
    if (std::coroutine_handle<> pausada = std::exchange(espera.pausada, {}))
        pausada.resume();
}

// A wait holds a single handle. A second coroutine suspending on it would overwrite the first,
// which nothing could resume any more; that is why a new poll ends the previous wait before it
// starts.
void Nexvia::Pausa::await_suspend(std::coroutine_handle<> sondeo)
{
    espera.pausada = sondeo;
    espera.temporizador->start(cuanto);
}

SesionGuion *Nexvia::sesion() const
{
    return m_sesion.data();
}

// Signals without comparing, unlike the setters below, so an identical state also notifies;
// recontar filters on its own side and speaks only when the number changes.
void Nexvia::setEstado(QJsonObject estado)
{
    m_estado = std::move(estado);
    Q_EMIT estadoCambiado();
}

void Nexvia::setConsentido(bool consentido)
{
    if (m_consentido == consentido)
        return;
    m_consentido = consentido;
    Q_EMIT consentidoCambiado();
}

void Nexvia::setIniciandoDesglose(std::optional<QString> tipo)
{
    if (m_iniciandoDesglose == tipo)
        return;
    m_iniciandoDesglose = std::move(tipo);
    Q_EMIT iniciandoDesgloseCambiado();
}

void Nexvia::setAvisoListo(bool avisoListo)
{
    if (m_avisoListo == avisoListo)
        return;
    m_avisoListo = avisoListo;
    Q_EMIT avisoListoCambiado();
}

std::optional<QJsonObject> Nexvia::analizando() const
{
    return objetoDe(m_estado.value(u"analizando"));
}

// An empty object still counts as a running job, with empty texts, counts of 0 and flags off. Only
// a missing or non-object "analizando" gives none.
std::optional<Nexvia::Analisis> Nexvia::analisis() const
{
    const std::optional<QJsonObject> registroAnalisis = analizando();
    if (!registroAnalisis)
        return std::nullopt;
    const QJsonObject &a = *registroAnalisis;
    return Analisis {a.value(u"tipo").toString(),         a.value(u"mio").toBool(false),
                     a.value(u"autor").toString(),        enteroDe(a.value(u"hechos")),
                     enteroDe(a.value(u"total")),         a.value(u"fase").toString(),
                     a.value(u"deteniendo").toBool(false)};
}

std::optional<QJsonObject> Nexvia::revision() const
{
    return objetoDe(m_estado.value(u"revision"));
}

QList<QJsonObject> Nexvia::sugerencias() const
{
    // All records or none, as a list of a different shape means the reply is not understood.
    QList<QJsonObject> lista;
    for (const QJsonValue &valor : m_estado.value(u"sugerencias").toArray()) {
        if (!valor.isObject())
            return {};
        lista.append(valor.toObject());
    }
    return lista;
}

// One day of the wrong shape empties the whole map, as with the suggestions. The result is ordered
// by heading id.
QMap<QString, QJsonObject> Nexvia::scriptDays() const
{
    QMap<QString, QJsonObject> dias;
    const QJsonObject todos = m_estado.value(u"scriptDays").toObject();
    for (auto it = todos.begin(); it != todos.end(); ++it) {
        if (!it.value().isObject())
            return {};
        dias.insert(it.key(), it.value().toObject());
    }
    return dias;
}

// For code "abc" and suffix "/ia" the path is "guiones/abc/ia"; `conResultados` adds sugerencias=1
// to the query. An assistant error is rethrown even after withdrawn consent has been noted, so
// callers still have to handle it.
QCoro::Task<QJsonObject> Nexvia::pedir(QString metodo, QString sufijo,
                                       std::optional<QJsonObject> cuerpo, bool conResultados)
{
    QPointer<Nexvia> yo(this);
    const QString ruta = u"guiones/"_s + m_codigo + sufijo;
    ClienteAPI::Consulta consulta;
    if (conResultados)
        consulta.append({u"sugerencias"_s, u"1"_s});
    try {
        co_return co_await Cuenta::shared().cliente().nexvia(metodo, ruta, std::move(cuerpo),
                                                             std::move(consulta));
    } catch (const ErrorIa &error) {
        // Consent withdrawn on the service: the sheets show their consent box again.
        if (error.faltaConsentimiento() && yo)
            yo->setConsentido(false);
        throw;
    }
}

QCoro::Task<> Nexvia::cargar(SesionGuion *sesion)
{
    if (sesion && sesion->esLocal())
        co_return;
    m_sesion = sesion;
    // Remembers that there was a session, so that a null m_sesion can be read two ways: the
    // session went away, and requests stop, or there never was one, and the code alone is enough.
    m_conSesion = sesion != nullptr;
    if (!sesion)
        co_return;
    m_codigo = sesion->codigo();
    // A suggestion whose words were typed away stops counting at once, without the service.
    connect(sesion, &SesionGuion::renglonesCambiados, this, &Nexvia::recontar,
            Qt::UniqueConnection);
    // State read before the session was bound could not be counted without its lines, so it is
    // counted now.
    recontar();
    sesion->setRecargarIa([yo = QPointer<Nexvia>(this)] { return releer(yo); });

    QPointer<Nexvia> yo(this);
    try {
        co_await actualizar();
    } catch (const Error &fallo) {
        // The assistant keeps what it had and reads again at the next notice or load.
        qCInfo(registro) << "no se leyó el estado del asistente:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    if (traduciendo())
        sondear();
    // The poll reads the results itself when the job ends. With no job running and the assistant
    // active they are read here, because actualizar asks without them.
    if (analizando())
        sondearDesglose();
    else if (m_estado.value(u"activa").toBool(false))
        co_await leerDesglose();
}

// Errors pass to the caller, unlike in leerDesglose, which logs them and keeps the old state.
QCoro::Task<> Nexvia::actualizar()
{
    if (m_codigo.isEmpty() || (m_conSesion && !m_sesion))
        co_return;
    QPointer<Nexvia> yo(this);
    const QJsonObject estado = co_await pedir(u"GET"_s, u"/ia"_s);
    if (!yo)
        co_return;
    setEstado(estado);
    // Here an absent "consentido" withdraws consent, whereas leerDesglose leaves it as it was
    // unless the reply holds a boolean.
    setConsentido(estado.value(u"consentido").toBool(false));
    const std::optional<QJsonObject> traduccion = objetoDe(estado.value(u"traduccion"));
    // Compared first, so that the translation's signal marks a real change and not just another
    // reading.
    if (traduccion != m_traduccion) {
        m_traduccion = traduccion;
        Q_EMIT traduccionCambiada();
    }
    const std::optional<QJsonObject> notas = objetoDe(estado.value(u"notasTraduccion"));
    if (notas != m_notasTraduccion) {
        m_notasTraduccion = notas;
        Q_EMIT notasTraduccionCambiadas();
    }
}

QCoro::Task<> Nexvia::alertarSinDetalle(QString mensaje)
{
    co_await alertar(Escritorio::Aviso::Icono::advertencia, std::move(mensaje), QString());
}

QCoro::Task<> Nexvia::leerDesglose()
{
    if (!sesion())
        co_return;
    QPointer<Nexvia> yo(this);
    QJsonObject estado;
    try {
        estado = co_await pedir(u"GET"_s, u"/ia"_s, std::nullopt, true);
    } catch (const Error &fallo) {
        qCInfo(registro) << "no se releyó el estado del asistente:" << fallo.descripcion();
        co_return;
    }
    if (!yo)
        co_return;
    // Taken out before the state is moved into setEstado on the next line.
    const QJsonValue consentido = estado.value(u"consentido");
    setEstado(std::move(estado));
    if (consentido.isBool())
        setConsentido(consentido.toBool());
}

QCoro::Task<> Nexvia::consentir()
{
    if (m_codigo.isEmpty() || (m_conSesion && !m_sesion) || m_consentido)
        co_return;
    QPointer<Nexvia> yo(this);
    // Consent is marked only once the service has accepted it; a failure goes to the caller and
    // leaves the flag unset.
    co_await pedir(u"POST"_s, u"/ia/consentimiento"_s);
    if (yo)
        yo->setConsentido(true);
}

QCoro::Task<> Nexvia::iniciarDesglose(QJsonObject opciones)
{
    SesionGuion *sesionActual = sesion();
    if (!sesionActual)
        co_return;
    QPointer<Nexvia> yo(this);
    const QJsonValue tipo = opciones.value(u"tipo");
    // Marks the start as under way until the job is known to run or has ended. The returns below
    // clear it whenever the client is still there; a new early return has to do the same.
    setIniciandoDesglose(tipo.isString() ? tipo.toString() : u"desglose"_s);
    setAvisoListo(false);

    // The job reads the service's copy of the script: what was typed, the queued updates and a
    // save reach it first (the pending automatic save gives way to this one).
    sesionActual->vaciarEditorSiHay();
    co_await sesionActual->volcar();
    if (!yo)
        co_return;
    // The session may have closed during the save, so it is asked for again and `sesionActual` is
    // not touched after that wait.
    if (!yo->sesion()) {
        yo->setIniciandoDesglose(std::nullopt);
        co_return;
    }

    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the alert has to be awaited.
    std::optional<QString> fallo;
    try {
        co_await yo->pedir(u"POST"_s, u"/ia/desglose"_s, opciones);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (fallo) {
        co_await alertar(Escritorio::Aviso::Icono::advertencia, tr("Desglosar automáticamente"),
                         *fallo);
        if (yo)
            yo->setIniciandoDesglose(std::nullopt);
        co_return;
    }
    if (!yo)
        co_return;
    co_await yo->leerDesglose();
    if (!yo)
        co_return;
    // A short job may be over by this first reading; it is then announced directly, without a
    // poll.
    if (yo->analizando())
        yo->sondearDesglose();
    else
        co_await yo->alTerminar();
    if (yo)
        yo->setIniciandoDesglose(std::nullopt);
}

QCoro::Task<> Nexvia::detenerDesglose()
{
    if (!sesion())
        co_return;
    QPointer<Nexvia> yo(this);
    try {
        co_await pedir(u"DELETE"_s, u"/ia/desglose"_s);
    } catch (const Error &fallo) {
        // The reread below shows whether the job still runs.
        qCInfo(registro) << "no se pudo detener el análisis:" << fallo.descripcion();
    }
    if (yo)
        co_await yo->leerDesglose();
}

void Nexvia::sondearDesglose()
{
    // The number changes before the old poll is woken, since that poll runs at once inside
    // terminarEspera. Going from 4 to 5, the poll holding 4 wakes, sees 5 and returns; in the
    // other order it would still match and send another request.
    ++m_generacionSondeo;
    // The poll this one replaces ends now if it is between passes.
    terminarEspera(m_esperaDesglose);
    sondeo(m_generacionSondeo);
}

// Pauses before its first request, because both callers have just read the state. Each pass then
// either stores progress and loops, or finds no job, reads the full results and finishes.
QCoro::Task<> Nexvia::sondeo(quint64 generacion)
{
    QPointer<Nexvia> yo(this);
    while (yo && yo->m_generacionSondeo == generacion) {
        // A named awaiter: g++ 12 destroys a temporary one twice.
        Pausa pausa {yo->m_esperaDesglose, yo->m_esperaSondeo};
        co_await pausa;
        // A newer poll, or a client or session gone meanwhile, ends this one before it asks.
        if (!yo || yo->m_generacionSondeo != generacion || !yo->sesion())
            co_return;
        QJsonObject respuesta;
        try {
            respuesta = co_await yo->pedir(u"GET"_s, u"/ia"_s);
        } catch (const Error &fallo) {
            // The network may be back at the next pass.
            qCInfo(registro) << "una pasada del sondeo falló:" << fallo.descripcion();
            continue;
        }
        // Checked again after the reply: a poll replaced while its request was travelling must not
        // write its older answer over the newer one's.
        if (!yo || yo->m_generacionSondeo != generacion)
            co_return;
        const QJsonValue analizando = respuesta.value(u"analizando");
        if (analizando.isObject()) {
            // Only the progress: the results the user changed meanwhile stay as they are.
            QJsonObject estado = yo->m_estado;
            estado.insert(u"analizando"_s, analizando);
            yo->setEstado(std::move(estado));
            continue;
        }
        // The passes ask without results, so the end of the job needs this full reading before
        // alTerminar can judge what was found.
        co_await yo->leerDesglose();
        if (yo)
            co_await yo->alTerminar();
        co_return;
    }
}

bool Nexvia::hayResultados() const
{
    return contarPendientes() > 0;
}

// The order decides what the user sees: an error comes before any results, results raise the ready
// notice instead of an alert, and a stopped job with nothing pending ends silently. Only a job
// that ran to its end with nothing found gets the closing message.
QCoro::Task<> Nexvia::alTerminar()
{
    if (!sesion())
        co_return;
    const QJsonValue error = m_estado.value(u"error");
    if (error.isString()) {
        co_await alertar(Escritorio::Aviso::Icono::advertencia,
                         tr("No se pudo terminar el desglose"), error.toString());
        co_return;
    }
    if (hayResultados()) {
        setAvisoListo(true);
        co_return;
    }
    if (m_estado.value(u"detenido").toBool(false))
        co_return;
    if (revision())
        co_await alertar(Escritorio::Aviso::Icono::informacion, tr("Revisión terminada"),
                         tr("No encontramos omisiones ni nada que corregir en el desglose."));
    else
        co_await alertar(Escritorio::Aviso::Icono::informacion, tr("Desglose terminado"),
                         tr("No encontramos elementos nuevos para el desglose: lo que hay en el "
                            "guion ya está desglosado."));
}

// The results the user resolves.

namespace {

// An entry's id as the result requests read it: the empty text when it has none.
QString idDe(const QJsonValue &entrada)
{
    const QJsonValue id = entrada.toObject().value(u"id");
    return id.isString() ? id.toString() : QString();
}

QJsonArray listaDe(const QJsonValue &valor)
{
    // Of another type, or holding something other than records, it reads as empty.
    if (!valor.isArray())
        return {};
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &entrada : lista) {
        if (!entrada.isObject())
            return {};
    }
    return lista;
}

// A segment that the service would read as another place in the path.
bool segmentoValido(const QString &id)
{
    return !id.isEmpty() && id != u"." && id != u"..";
}

} // namespace

// Three applicable suggestions, one correction, two findings and four script days give 10.
// Corrections, findings and days count as they come, without a check against the script. With no
// session there are no lines to compare with, so the count is 0.
int Nexvia::contarPendientes() const
{
    const SesionGuion *s = sesion();
    if (!s)
        return 0;
    // A suggestion counts only where it can still be applied: on a line of the script, whose
    // scene's breakdown does not hold it yet.
    int cuenta = int(DesgloseIa::vigentes(sugerencias(), s->renglones()).size());
    if (const std::optional<QJsonObject> revisado = revision()) {
        cuenta += int(listaDe(revisado->value(u"correcciones")).size());
        cuenta += int(listaDe(revisado->value(u"hallazgos")).size());
    }
    cuenta += int(scriptDays().size());
    return cuenta;
}

// Runs on new state and on script edits alike; typing that alters no suggestion's validity leaves
// the number equal and sends no signal.
void Nexvia::recontar()
{
    const int cuenta = contarPendientes();
    if (cuenta == m_pendientes)
        return;
    m_pendientes = cuenta;
    Q_EMIT pendientesCambiados();
}

// Overwrites only the keys in `cambio` and keeps the rest of each suggestion. It works on the raw
// array, so entries that are not records keep their place. QJsonArray::at gives a copy, hence the
// replace.
void Nexvia::cambiarLocal(const QStringList &ids, const QJsonObject &cambio)
{
    QJsonArray lista = m_estado.value(u"sugerencias").toArray();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (!lista.at(i).isObject() || !ids.contains(idDe(lista.at(i))))
            continue;
        QJsonObject sugerencia = lista.at(i).toObject();
        for (auto it = cambio.begin(); it != cambio.end(); ++it)
            sugerencia.insert(it.key(), it.value());
        lista.replace(i, sugerencia);
    }
    QJsonObject estado = m_estado;
    estado.insert(u"sugerencias"_s, lista);
    setEstado(std::move(estado));
}

// Entries that are not records are kept, and ids that match nothing have no effect.
void Nexvia::quitarLocal(const QStringList &ids)
{
    QJsonArray quedan;
    for (const QJsonValue &entrada : m_estado.value(u"sugerencias").toArray()) {
        if (!entrada.isObject() || !ids.contains(idDe(entrada)))
            quedan.append(entrada);
    }
    QJsonObject estado = m_estado;
    estado.insert(u"sugerencias"_s, quedan);
    setEstado(std::move(estado));
}

// With `rutaCodificada` only the base is encoded here, so the suffix must arrive already encoded;
// encoding it again would turn its "%" into "%25". A failure is logged and not passed on, so
// callers cannot tell whether the service took the change.
QCoro::Task<> Nexvia::avisar(QString metodo, QString sufijo, std::optional<QJsonObject> cuerpo,
                             QList<std::pair<QString, QString>> consulta, bool rutaCodificada)
{
    ClienteAPI::Consulta items;
    for (const auto &[nombre, valor] : consulta)
        items.append({nombre, valor});
    const QString base = u"guiones/"_s + m_codigo;
    const QString ruta = rutaCodificada ? ClienteAPI::codificar(base) + sufijo : base + sufijo;
    try {
        co_await Cuenta::shared().cliente().nexvia(metodo, ruta, std::move(cuerpo),
                                                   std::move(items), rutaCodificada);
    } catch (const Error &fallo) {
        // The local change stays; the next full reading brings the service's state.
        qCInfo(registro) << "el servicio no tomó el cambio de resultados:" << fallo.descripcion();
    }
}

QCoro::Task<> Nexvia::cambiarCategoria(QStringList ids, QString categoria)
{
    if (!sesion())
        co_return;
    const QJsonObject cambio {{u"categoria"_s, categoria}};
    cambiarLocal(ids, cambio);
    const QJsonObject cuerpo {{u"ids"_s, QJsonArray::fromStringList(ids)},
                              {u"categoria"_s, categoria}};
    co_await avisar(u"PATCH"_s, u"/ia/desglose/sugerencias"_s, cuerpo);
}

// A rejection has its own path. A plain removal shares the PATCH path of cambiarCategoria and
// differs only in carrying no "categoria", so adding that key here would turn it into a category
// change.
QCoro::Task<> Nexvia::quitarSugerencias(QStringList ids, bool rechazo)
{
    if (!sesion() || ids.isEmpty())
        co_return;
    quitarLocal(ids);
    const QJsonObject cuerpo {{u"ids"_s, QJsonArray::fromStringList(ids)}};
    if (rechazo)
        co_await avisar(u"POST"_s, u"/ia/desglose/sugerencias/rechazar"_s, cuerpo);
    else
        co_await avisar(u"PATCH"_s, u"/ia/desglose/sugerencias"_s, cuerpo);
}

// Name and category are both overwritten, here and in the request, so a caller changing only the
// name must pass the current category too.
QCoro::Task<> Nexvia::renombrar(QStringList ids, QString nombre, QString categoria)
{
    if (!sesion())
        co_return;
    const QJsonObject cambio {{u"nombre"_s, nombre}, {u"categoria"_s, categoria}};
    cambiarLocal(ids, cambio);
    const QJsonObject cuerpo {{u"ids"_s, QJsonArray::fromStringList(ids)},
                              {u"nombre"_s, nombre},
                              {u"categoria"_s, categoria}};
    co_await avisar(u"POST"_s, u"/ia/desglose/sugerencias/renombrar"_s, cuerpo);
}

// Empties the whole list whatever it still holds, and sends no ids; quitarSugerencias is the one
// for a selection.
QCoro::Task<> Nexvia::sugerenciasGuardadas()
{
    if (!sesion())
        co_return;
    QJsonObject estado = m_estado;
    estado.insert(u"sugerencias"_s, QJsonArray());
    setEstado(std::move(estado));
    co_await avisar(u"POST"_s, u"/ia/desglose/sugerencias/guardadas"_s, std::nullopt);
}

QCoro::Task<> Nexvia::resolverRevision(QString id, bool ignorar)
{
    if (!sesion())
        co_return;
    // The id is looked for in both lists, as the caller does not say which holds it. An empty id
    // takes out the entries that have none, and that change stays local.
    QJsonObject revisado = revision().value_or(QJsonObject());
    for (const QString &clave : {u"correcciones"_s, u"hallazgos"_s}) {
        QJsonArray quedan;
        for (const QJsonValue &entrada : listaDe(revisado.value(clave))) {
            if (idDe(entrada) != id)
                quedan.append(entrada);
        }
        revisado.insert(clave, quedan);
    }
    QJsonObject estado = m_estado;
    estado.insert(u"revision"_s, revisado);
    setEstado(std::move(estado));
    // The id is the assistant's words: it travels as one encoded segment, and one that would
    // name another place ("", ".", "..") is not sent at all.
    if (!segmentoValido(id))
        co_return;
    const QJsonObject cuerpo {{u"ignorar"_s, ignorar}};
    const QString sufijo = u"/ia/desglose/revision/"_s + ClienteAPI::segmento(id);
    co_await avisar(u"POST"_s, sufijo, cuerpo, QList<std::pair<QString, QString>>(), true);
}

// `lista` is both the key emptied in the local review and the value sent to the service, so it has
// to be "correcciones" or "hallazgos" to lower the pending count.
QCoro::Task<> Nexvia::descartarRevision(QString lista)
{
    if (!sesion())
        co_return;
    QJsonObject revisado = revision().value_or(QJsonObject());
    revisado.insert(lista, QJsonArray());
    QJsonObject estado = m_estado;
    estado.insert(u"revision"_s, revisado);
    setEstado(std::move(estado));
    QList<std::pair<QString, QString>> consulta;
    consulta.append({u"lista"_s, lista});
    co_await avisar(u"DELETE"_s, u"/ia/desglose/revision"_s, std::nullopt, std::move(consulta));
}

// Removing the key makes scriptDays() read as empty, so setEstado drops every proposed day from
// the pending count before the service is told.
QCoro::Task<> Nexvia::scriptDaysResueltos()
{
    if (!sesion())
        co_return;
    QJsonObject estado = m_estado;
    estado.remove(u"scriptDays"_s);
    setEstado(std::move(estado));
    co_await avisar(u"POST"_s, u"/ia/desglose/script-days/resueltos"_s, std::nullopt);
}
