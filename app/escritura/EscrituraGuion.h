#pragma once

#include "escritura/Sprint.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class ClienteAPI;
class QSettings;
class QTimer;
class SesionGuion;

// The writing-activity tracker of one open script, and the user's writing sprint.
//
// It counts the words the user adds and deletes (the collaboration core counts them against a
// baseline) and the active writing time (the gaps between consecutive edits shorter than two
// minutes), keeps today's figures, groups the activity into 15-minute slots per script in a
// pending record in the settings ("tl.escritura.pendiente.<user>") and sends them to the service
// in batches of at most 50 slots, which stay stored until the service acknowledges them. Words
// that arrive from other writers, undo or imports are adopted into the baseline and never count.
//
// The sprint is stored per user ("tl.escritura.sprint.<user>") and shared by every window of
// that user: each change works on the stored sprint when it is the same one, and the pulse
// adopts a stored sprint another window changed, so no window undoes another's pause.
//
// A one-second pulse ends sprints on time, confirms the words 3 s after typing stops (or every
// 30 s of typing), sends at most once a minute and rolls the day over. Time comes from a clock
// that tests may replace; settings from the application's, or from a file tests name.
class EscrituraGuion : public QObject
{
    Q_OBJECT

public:
    // Where a window shows the sprint.
    enum class Vista { ninguna, anclada, flotante, contraida };

    // Milliseconds since 1970 (UTC).
    using Reloj = std::function<double()>;

    explicit EscrituraGuion(QObject *parent = nullptr);
    ~EscrituraGuion() override;

    // A tracker that follows `sesion`: a child of the session, counting from the signals it
    // emits as it opens, changes and closes. The window that opens a session makes its tracker
    // before opening it.
    static EscrituraGuion *seguir(SesionGuion &sesion);
    // The tracker following `sesion`; none when nobody made one.
    static EscrituraGuion *de(const SesionGuion &sesion);

    void setReloj(Reloj reloj);
    // An INI file to keep the pending record and the sprint in; empty for the application's
    // settings.
    void setArchivoAjustes(QString archivo) { m_archivoAjustes = std::move(archivo); }

    SesionGuion *sesion() const;
    void setSesion(SesionGuion *sesion);
    // The script's number on the service, from its live channel's name.
    std::optional<qint64> guionNumero() const { return m_guionNumero; }
    void setGuionNumero(std::optional<qint64> numero) { m_guionNumero = numero; }

    bool activa() const { return m_activa; }
    // Why the sprint command cannot act while the tracker is off, as the user reads it; empty
    // while it is on.
    QString motivoSinSprint() const;
    // Counting has started: the sprint preferences are in and the pulse runs. The text's
    // baseline is the one taken as the script opened, so words written before this still count.
    bool enMarcha() const;
    qint64 usuarioId() const { return m_usuarioId; }
    qint64 hoyAgregadas() const { return m_hoyAgregadas; }
    qint64 hoySegundos() const { return m_hoySegundos; }
    bool conActividad() const { return m_conActividad; }
    // Whether the bottom bar shows today's figures.
    bool mostrarHoy() const
    {
        return m_activa && (m_conActividad || m_hoyAgregadas >= 1 || m_hoySegundos > 0);
    }

    // Starts the tracker once the script is open. A user who may not edit, a summary the
    // service refuses (401) or one that says the feature is off leave it off; a summary that
    // cannot be had (no network, 5xx) is asked for again every minute.
    QCoro::Task<> iniciar(qint64 usuarioId, bool puedeEditar);
    // The text view reports each edit the user made.
    void tecla();
    // Counts what the user wrote since the last confirmation.
    void confirmar(bool final);
    // The document as it is now becomes the baseline.
    void adoptar();
    // Stops the tracker: a last confirmation, no more pulses, and a last send that finishes on
    // its own, even after the session is gone.
    void cerrar();

    // Sprints.
    const std::optional<Sprint> &sprint() const { return m_sprint; }
    const std::optional<Sprint> &tarjeta() const { return m_tarjeta; }
    bool inicioAbierto() const { return m_inicioAbierto; }
    void setInicioAbierto(bool abierto);
    double ahora() const { return m_ahora; }
    int prefsMinutos() const { return m_prefsMinutos; }
    bool prefsSonido() const { return m_prefsSonido; }
    const QString &prefsModo() const { return m_prefsModo; }
    bool prefsContraida() const { return m_prefsContraida; }
    const QString &prefsEsquina() const { return m_prefsEsquina; }
    void setPrefsModo(const QString &modo);
    void setPrefsEsquina(const QString &esquina);
    Vista vista() const;

    void empezar(int minutos, bool sonido);
    void alternarPausa();
    void reiniciar();
    void alternarOculto();
    void mostrar();
    void cancelar();
    void cerrarTarjeta();
    void otro();
    // The menu's sprint command: the start sheet, or pause and resume.
    void atajo();
    void flotar();
    void contraer(bool contraida);
    void guardarPrefs();

    // Adds amounts to the slot of `ahora` in a map of slots; amounts all below 1 change nothing.
    static QJsonObject acumular(QJsonObject mapa, std::optional<qint64> guionId, double ahora,
                                qint64 segundos, qint64 agregadas, qint64 borradas, qint64 sprints);

Q_SIGNALS:
    void activaCambiada();
    void hoyCambiado();
    void sprintCambiado();
    void tarjetaCambiada();
    void inicioAbiertoCambiado();
    void ahoraCambiado();
    void prefsCambiadas();

private:
    friend class tst_EscrituraGuion;
    friend class tst_SprintEscritura;
    friend class tst_HojasProyecto;
    friend class tst_VistasSprint;

    double momento() const { return m_reloj(); }
    std::unique_ptr<QSettings> ajustes() const;
    static std::unique_ptr<QSettings> ajustesEn(const QString &archivo);
    QString clavePendiente() const;
    QString claveSprint() const;

    // Activity (EscrituraGuion.cpp).
    QCoro::Task<> pedirHoy();
    void reintentarHoy();
    void arrancar();
    void pulso();
    void sumar(qint64 agregadas, qint64 borradas, qint64 segundos, const QStringList &ids,
               bool final);
    void encolar(std::optional<qint64> guionId, qint64 agregadas, qint64 borradas, qint64 segundos,
                 qint64 sprints, double ahora);
    QCoro::Task<> enviar();
    static QCoro::Task<> enviarLote(QPointer<EscrituraGuion> escritura, ClienteAPI cliente,
                                    QString archivo, QString clave, QString id,
                                    QList<QJsonObject> entradas);
    void nuevoDia();
    QJsonObject leerPendiente() const;
    void guardarPendiente(const QJsonObject &pendiente);
    void ponerHoy(qint64 agregadas, qint64 segundos);

    // Sprints (EscrituraGuionSprint.cpp).
    void guardar(std::optional<Sprint> sprint);
    QByteArray leerGuardadoCrudo() const;
    std::optional<Sprint> actual();
    void adoptarGuardado();
    void leerSprint();
    void terminar();
    void completar(Sprint sprint, bool sonar);
    QStringList escenasDe(const QStringList &ids) const;
    void contarEnSprint(qint64 agregadas, qint64 borradas, qint64 segundos, const QStringList &ids,
                        bool final);
    void aplicarPrefs(const QJsonObject &prefs);
    void setAhora(double ahora);
    void setTarjeta(std::optional<Sprint> tarjeta);

    Reloj m_reloj;
    QString m_archivoAjustes;
    QPointer<SesionGuion> m_sesion;
    std::optional<qint64> m_guionNumero;
    bool m_puedeEditar = false;
    // Why the tracker is off: not asked yet, a read-only user, a summary that could not be had
    // (asked again), one the service refused or could not give, or the feature off.
    enum class SinRegistro { sinPedir, soloLectura, sinRespuesta, rechazado, apagado };
    SinRegistro m_sinRegistro = SinRegistro::sinPedir;

    bool m_activa = false;
    // The baseline was taken as the script opened: edits count from then on, also before
    // `m_activa`, until the service says the feature is off.
    bool m_contando = false;
    qint64 m_hoyAgregadas = 0;
    qint64 m_hoySegundos = 0;
    bool m_conActividad = false;
    qint64 m_usuarioId = 0;
    QTimeZone m_zona;
    QString m_fechaHoy;
    double m_tiempoMs = 0;
    std::optional<double> m_ultimaTecla;
    bool m_sucio = false;
    double m_ultimaConfirmacion = 0;
    double m_ultimoEnvio = 0;
    bool m_enviando = false;
    QTimer *m_pulso;
    QTimer *m_reintentoHoy;
    QTimer *m_primerEnvio;

    std::optional<Sprint> m_sprint;
    // The stored sprint's bytes as this tracker last read or wrote them: anything else found
    // there was written by another window.
    QByteArray m_sprintLeido;
    std::optional<Sprint> m_tarjeta;
    bool m_inicioAbierto = false;
    double m_ahora = 0;
    int m_prefsMinutos = 25;
    bool m_prefsSonido = true;
    QString m_prefsModo = QStringLiteral("anclado");
    bool m_prefsContraida = false;
    QString m_prefsEsquina = QStringLiteral("abajo-derecha");
};
