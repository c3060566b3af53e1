// Saving: the automatic snapshot save of a cloud script and its catch-up after a 409, the file of
// a local script, and the session's part of quitting the application.

#include "SesionGuion.h"

#include "almacen/EscrituraEnOrden.h"
#include "plataforma/Archivos.h"
#include "plataforma/Escritorio.h"
#include "sesion/SesionesAbiertas.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/TemporizadorContinuo.h"
#include "servicio/ClienteAPI.h"
#include "servicio/ErrorRed.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(registroGuardado, "dravelin.guardado")

// After the quit's clock ended the race and the request was cancelled, how long the send gets to
// notice before quitting goes on without it.
constexpr std::chrono::milliseconds graciaCancelacion {100};

QString avisoArchivo(const QString &descripcion)
{
    return QCoreApplication::translate("SesionGuion", "No se pudo guardar el archivo")
        + QStringLiteral(": ") + descripcion;
}

SesionGuion::RespuestaSalida preguntaModal(const QString &titulo)
{
    Escritorio::Aviso caja;
    caja.icono = Escritorio::Aviso::Icono::advertencia;
    caja.texto
        = QCoreApplication::translate("SesionGuion", "¿Guardar los cambios de «%1»?").arg(titulo);
    caja.detalle = QCoreApplication::translate("SesionGuion", "Si no los guardas, se pierden.");
    caja.botones = {
        {QCoreApplication::translate("SesionGuion", "Guardar"), Escritorio::Aviso::Papel::aceptar},
        {QCoreApplication::translate("SesionGuion", "No guardar"),
         Escritorio::Aviso::Papel::destructivo},
        {QCoreApplication::translate("SesionGuion", "Cancelar"),
         Escritorio::Aviso::Papel::rechazar},
    };
    caja.predeterminado = 0;
    caja.suelto = true;
    switch (Escritorio::actual().avisar(caja)) {
    case 0:
        return SesionGuion::RespuestaSalida::guardar;
    case 1:
        return SesionGuion::RespuestaSalida::noGuardar;
    default:
        return SesionGuion::RespuestaSalida::cancelar;
    }
}

// The alert of a write that stopped quitting (`suelto`) or leaving the script: `texto` says why,
// `detalle` what stayed open.
void alertaModal(const QString &texto, const QString &detalle, bool suelto)
{
    Escritorio::Aviso caja;
    caja.icono = Escritorio::Aviso::Icono::critico;
    caja.texto = texto;
    caja.detalle = detalle;
    caja.suelto = suelto;
    Escritorio::actual().avisar(caja);
}

// Tells that quitting stopped, through the hook tests put in or else the alert.
void alertaSalida(const SesionGuion::AlertaSalida &gancho, const QString &texto)
{
    if (gancho) {
        gancho(texto);
        return;
    }
    alertaModal(texto,
                QCoreApplication::translate(
                    "SesionGuion",
                    "Tavorline Dravelin sigue abierto para que no pierdas los cambios. Guárdalos "
                    "en otro lugar o vuelve a intentarlo."),
                true);
}

} // namespace

void SesionGuion::programarGuardado()
{
    if (!m_configuracion.autoguardado)
        return;
    if (!m_guardado) {
        m_guardado = new TemporizadorContinuo(this);
        connect(m_guardado, &TemporizadorContinuo::vencido, this, [this] {
            // Detached: the save holds the session weakly. It comes while the user may still be
            // typing, so a file that cannot be written is told by the saved state alone.
            if (esLocal())
                guardarArchivo(SiFalla::soloEstado);
            else
                guardar(false);
        });
    }
    m_guardado->iniciar(m_esperasGuardado.guardado);
}

bool SesionGuion::guardadoProgramado() const
{
    return m_guardado && m_guardado->activo();
}

void SesionGuion::cancelarGuardado()
{
    if (m_guardado)
        m_guardado->detener();
}

QCoro::Task<> SesionGuion::volcar()
{
    QPointer<SesionGuion> yo(this);
    cancelarGuardado();
    // With a send loop already running, `enviar` returns at once and the save only reschedules
    // itself, so the action would reach the service before the edits: that loop ends first.
    // Each of its requests has the client's time limit, so this wait ends as well.
    co_await esperarEnvio(yo, std::chrono::milliseconds::max());
    if (!yo)
        co_return;
    co_await enviar();
    if (yo)
        co_await guardar(false);
}

QCoro::Task<> SesionGuion::guardar(bool reintento)
{
    if (esLocal()) {
        co_await guardarArchivo(SiFalla::avisar);
        co_return;
    }

    if (m_soloLectura || m_sinAccesoServidor)
        co_return;
    // A snapshot is taken only once the service holds every local update.
    if (!m_documento || !m_cola.vacia() || m_enviando) {
        programarGuardado();
        co_return;
    }

    QPointer<SesionGuion> yo(this);
    bool reintentar = false;
    try {
        const QByteArray cuerpo
            = NucleoColaboracion::compartidoOError().cuerpoGuardar(*m_documento, m_cola.base());
        const ResultadoGuardado resultado = co_await cliente().guardar(m_codigo, cuerpo);
        if (!yo || resultado.caso == ResultadoGuardado::Caso::guardado)
            co_return;
        if (reintento) {
            programarGuardado();
            co_return;
        }
        reintentar = co_await ponerseAlDia();
        if (yo && !reintentar)
            programarGuardado();
    } catch (const ErrorRed &) {
        if (yo)
            programarGuardado();
    } catch (const std::exception &fallo) {
        // Refused, or a core or merge failure: the next change schedules another save.
        qCInfo(registroGuardado) << "guardado:" << fallo.what();
    }
    if (reintentar && yo)
        co_await guardar(true);
}

QCoro::Task<bool> SesionGuion::ponerseAlDia()
{
    QPointer<SesionGuion> yo(this);
    const Pendientes pendientes = co_await cliente().pendientes(m_codigo, m_cola.base());
    if (!yo)
        co_return false;
    // Merging only the log past a compaction would save a snapshot without the compacted updates.
    if (!absorberPendientes(pendientes)) {
        co_await recargarCompleto();
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SesionGuion::guardarArchivo(SiFalla siFalla)
{
    QPointer<SesionGuion> yo(this);
    co_await enviar();
    if (yo)
        escribirArchivo(siFalla);
}

bool SesionGuion::escribirArchivo(SiFalla siFalla)
{
    if (!esLocal() || !m_cambiosLocales)
        return true;
    std::optional<QString> fallo;
    try {
        const QByteArray bytes = exportar(QStringLiteral("guion"), true);
        const QString ruta = rutaLocal();
        // At once, on this thread: nothing changes the script before the file holds all of it.
        fallo = EscrituraEnOrden::escribirYa(
            ruta, [&ruta, &bytes] { return Archivos::guardarAtomico(ruta, bytes); });
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    return anotarArchivo(fallo, siFalla);
}

bool SesionGuion::anotarArchivo(const std::optional<QString> &fallo, SiFalla siFalla)
{
    if (fallo) {
        const QString aviso = avisoArchivo(*fallo);
        asignar(m_falloArchivo, std::optional(aviso), &SesionGuion::falloArchivoCambiado);
        if (siFalla == SiFalla::avisar)
            setAviso(aviso);
        return false;
    }
    m_cambiosLocales = false;
    setSinEnviar(false);
    asignar(m_falloArchivo, std::optional<QString>(), &SesionGuion::falloArchivoCambiado);
    return true;
}

void SesionGuion::esperarArchivo() const
{
    if (esLocal())
        EscrituraEnOrden::esperar(rutaLocal());
}

QCoro::Task<bool> SesionGuion::alSalirDe(QPointer<SesionGuion> sesion)
{
    if (!sesion)
        co_return true;
    co_return co_await sesion->alSalir();
}

QCoro::Task<std::optional<QString>> SesionGuion::alTerminarDe(QPointer<SesionGuion> sesion)
{
    if (!sesion)
        co_return std::nullopt;
    co_return co_await sesion->alTerminar();
}

void SesionGuion::registrarSalida()
{
    SesionesAbiertas::shared().registrar(
        this, [sesion = QPointer<SesionGuion>(this)] { return alSalirDe(sesion); },
        [sesion = QPointer<SesionGuion>(this)] { return alTerminarDe(sesion); });
}

void SesionGuion::tomarRegistroCopia()
{
    if (!esLocal() && !m_registroCopia)
        m_registroCopia.emplace(m_codigo);
}

void SesionGuion::soltarRegistros()
{
    m_registroCopia.reset();
    SesionesAbiertas::shared().quitar(this);
}

QCoro::Task<bool> SesionGuion::alSalir()
{
    vaciarEditorSiHay();

    if (esLocal() && m_cambiosLocales && !m_configuracion.autoguardado) {
        const RespuestaSalida respuesta
            = m_preguntaSalida ? m_preguntaSalida(m_titulo) : preguntaModal(m_titulo);
        if (respuesta == RespuestaSalida::noGuardar) {
            m_cambiosLocales = false;
            co_return true;
        }
        if (respuesta != RespuestaSalida::guardar)
            co_return false;
    }
    // Quitting now would lose the changes: the application stays open and says why, in this one
    // alert. (Only a session still there comes back with a failure.)
    if (const std::optional<QString> fallo = co_await conservarAlSalir()) {
        alertaSalida(m_alertaSalida, *fallo);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> SesionGuion::alTerminar()
{
    vaciarEditorSiHay();
    const QString titulo = m_titulo;
    const std::optional<QString> fallo = co_await conservarAlSalir();
    if (!fallo)
        co_return std::nullopt;
    co_return QStringLiteral("«%1»: %2").arg(titulo, *fallo);
}

QCoro::Task<std::optional<QString>> SesionGuion::conservarAlSalir()
{
    if (esLocal()) {
        if (!m_cambiosLocales)
            co_return std::nullopt;
        co_return conservarCambios();
    }

    guardarLocal(true);
    if (m_cola.vacia())
        co_return std::nullopt;

    // A send loop already running is not waited for: its update in flight is still queued, so
    // the copy holds it.
    QPointer<SesionGuion> yo(this);
    if (!m_enviando && !m_soloLectura) {
        // Detached: the send holds the session weakly; the race only watches `enviando`.
        enviar();
        co_await esperarEnvio(yo, m_esperasGuardado.salida);
        if (yo && m_enviando) {
            cancelarEnvioEnCurso();
            co_await esperarEnvio(yo, graciaCancelacion);
        }
    }
    // Whatever is still unsent stays in the copy's "pendientes"; a session that went meanwhile
    // wrote its copy as it closed.
    if (!yo)
        co_return std::nullopt;
    // Neither on the service nor on disk: quitting now would lose those edits.
    co_return conservarCambios();
}

bool SesionGuion::alDejar()
{
    if (m_cerrada)
        return true;
    vaciarEditorSiHay();
    // Closing writes the same, but a failure there would leave the changes nowhere: the window
    // and its text go with the session.
    const std::optional<QString> fallo = conservarCambios();
    if (!fallo)
        return true;
    alertaModal(*fallo,
                QCoreApplication::translate(
                    "SesionGuion",
                    "El guion sigue abierto para que no pierdas los cambios. Guárdalos en otro "
                    "lugar o vuelve a intentarlo."),
                false);
    return false;
}

std::optional<QString> SesionGuion::conservarCambios()
{
    if (esLocal()) {
        if (escribirArchivo(SiFalla::soloEstado))
            return std::nullopt;
        return m_falloArchivo.value_or(QString());
    }
    guardarLocal(true);
    // Updates the service has taken are safe there whatever became of the copy.
    if (m_cola.vacia() || !m_falloArchivo)
        return std::nullopt;
    return m_falloArchivo;
}

QCoro::Task<> SesionGuion::esperarEnvio(QPointer<SesionGuion> sesion,
                                        std::chrono::milliseconds limite)
{
    if (!sesion || !sesion->m_enviando)
        co_return;
    // The one timer ends the wait: at the limit, or at once when the send loop ends or the
    // session goes away.
    QTimer fin;
    fin.setSingleShot(true);
    const auto terminar = [&fin] {
        fin.start(0);
    };
    connect(sesion, &SesionGuion::envioTerminado, &fin, terminar);
    connect(sesion, &QObject::destroyed, &fin, terminar);
    fin.start(std::min(limite, std::chrono::milliseconds(std::numeric_limits<int>::max())));
    co_await fin;
}

void SesionGuion::cancelarEnvioEnCurso()
{
    m_cola.cancelarEnvio();
}

void SesionGuion::terminarEnvio()
{
    m_enviando = false;
    Q_EMIT envioTerminado();
}
