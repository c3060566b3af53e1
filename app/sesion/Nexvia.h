#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <coroutine>
#include <optional>

class QTimer;
class SesionGuion;

// The Nexvia assistant as one cloud script sees it: the state the service keeps for the script's
// AI jobs (`estado`), whether consent to send its text has been recorded, the breakdown and
// revision jobs it starts, follows and stops, and the translation. Whether one of the assistant's
// sheets shows is the editor window's (`HojasNexvia`). The session creates it empty; the editor
// attaches the session once it has opened a cloud script, so for a local script it stays empty
// and asks the service nothing.
class Nexvia : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJsonObject estado READ estado NOTIFY estadoCambiado)
    Q_PROPERTY(bool consentido READ consentido NOTIFY consentidoCambiado)
    Q_PROPERTY(std::optional<QJsonObject> traduccion READ traduccion NOTIFY traduccionCambiada)
    Q_PROPERTY(std::optional<QJsonObject> notasTraduccion READ notasTraduccion NOTIFY
                   notasTraduccionCambiadas)
    Q_PROPERTY(std::optional<QString> iniciandoDesglose READ iniciandoDesglose NOTIFY
                   iniciandoDesgloseCambiado)
    Q_PROPERTY(bool avisoListo READ avisoListo WRITE setAvisoListo NOTIFY avisoListoCambiado)
    // Read from `estado` each time; they change with it.
    Q_PROPERTY(std::optional<QJsonObject> analizando READ analizando NOTIFY estadoCambiado)
    Q_PROPERTY(std::optional<QJsonObject> revision READ revision NOTIFY estadoCambiado)
    Q_PROPERTY(QList<QJsonObject> sugerencias READ sugerencias NOTIFY estadoCambiado)
    Q_PROPERTY(QMap<QString, QJsonObject> scriptDays READ scriptDays NOTIFY estadoCambiado)
    Q_PROPERTY(int pendientes READ pendientes NOTIFY pendientesCambiados)

public:
    // A running job as the progress pill shows it, read leniently from "analizando": a value of
    // the wrong type counts as its empty value (0 for the counts).
    struct Analisis
    {
        QString tipo;
        bool mio = false;
        QString autor;
        int hechos = 0;
        int total = 0;
        QString fase;
        bool deteniendo = false;
        bool operator==(const Analisis &) const = default;
    };

    explicit Nexvia(QObject *padre = nullptr);
    // An assistant bound to a script's code from the start, without a session: it reads the state
    // (`actualizar`) and records consent, and starts no job.
    explicit Nexvia(QString codigo, QObject *padre = nullptr);
    // Ends the polls waiting between passes, so none is left suspended past its client.
    ~Nexvia() override;

    const QString &codigo() const { return m_codigo; }
    // The service's last answer to GET "guiones/<code>/ia", with the client's own changes since;
    // empty until one came. Keys the client does not know are kept.
    const QJsonObject &estado() const { return m_estado; }
    bool consentido() const { return m_consentido; }
    const std::optional<QJsonObject> &traduccion() const { return m_traduccion; }
    const std::optional<QJsonObject> &notasTraduccion() const { return m_notasTraduccion; }
    // The kind of job being started ("desglose" or "revision"), from the request until its
    // outcome is known.
    const std::optional<QString> &iniciandoDesglose() const { return m_iniciandoDesglose; }
    // A finished job left results to review; the results notice shows while it is true.
    bool avisoListo() const { return m_avisoListo; }
    void setAvisoListo(bool avisoListo);

    std::optional<QJsonObject> analizando() const;
    std::optional<Analisis> analisis() const;
    std::optional<QJsonObject> revision() const;
    QList<QJsonObject> sugerencias() const;
    QMap<QString, QJsonObject> scriptDays() const;

    // Attaches the session and reads the script's assistant state; a running job starts the
    // poll, and a state that says results are waiting ("activa") is read again with them. The
    // session's "ia" notice reads the state again from then on. A failed read changes nothing:
    // without an answer the consent counts as not given. A local script's session is not
    // attached: its path never becomes part of a service address.
    QCoro::Task<> cargar(SesionGuion *sesion);
    // Reads the state again with the results ("sugerencias=1"), replacing `estado` whole; a reply
    // without "consentido" keeps the consent. A failure changes nothing and shows nothing.
    QCoro::Task<> leerDesglose();
    // Asks the service for the state again, as `cargar` reads it; a failure is thrown and changes
    // nothing.
    QCoro::Task<> actualizar();
    // Records consent on the service (POST ".../ia/consentimiento") once. Without a script, or
    // with the consent already given, it does nothing; a refusal is thrown and leaves the consent
    // as it was.
    QCoro::Task<> consentir();
    // Starts a breakdown or revision job with the start sheet's options, sent unchanged; only
    // "tipo" is read. The script's pending text, queued updates and save reach the service first,
    // so the job reads the current text. A refusal is shown in an alert.
    QCoro::Task<> iniciarDesglose(QJsonObject opciones);
    // Asks the service to stop the running job, then reads the state again; the poll ends by
    // itself once the job is over.
    QCoro::Task<> detenerDesglose();
    // The results still waiting for the user: the suggestions still valid for the session's
    // lines, plus the corrections, findings and script days as they are; 0 without a session.
    // Counted again when `estado` or the lines change.
    int pendientes() const { return m_pendientes; }

    // What the user did with the results. Each changes `estado` at once, in one assignment, then
    // tells the service and reads neither its reply nor its failure: the next full reading of the
    // state brings the service's own. Without a session they do nothing.
    // The suggestions with these ids move to another category.
    QCoro::Task<> cambiarCategoria(QStringList ids, QString categoria);
    // The suggestions with these ids leave the pending results, accepted (applied to the script
    // by the caller) or rejected. No ids: nothing at all.
    QCoro::Task<> quitarSugerencias(QStringList ids, bool rechazo);
    // The suggestions just accepted into the script by its history step `paso`
    // (`SesionGuion::ultimoPaso`): an undo of that step puts them back among the pending results,
    // here and on the service; a redo accepts them again (NexviaAceptadas.cpp).
    void recordarAceptadas(qint64 paso, const QList<QJsonObject> &sugerencias);
    // The suggestions with these ids take one name and category.
    QCoro::Task<> renombrar(QStringList ids, QString nombre, QString categoria);
    // Every suggestion was applied and the script saved.
    QCoro::Task<> sugerenciasGuardadas();
    // One correction or finding was dealt with (`ignorar`: dismissed without applying it).
    QCoro::Task<> resolverRevision(QString id, bool ignorar);
    // The whole list "correcciones" or "hallazgos" is dismissed.
    QCoro::Task<> descartarRevision(QString lista);
    // The proposed script days were applied or dismissed.
    QCoro::Task<> scriptDaysResueltos();

    // The translation job (NexviaTraduccion.cpp). The record under "traduccion" says whether it
    // runs ("enCurso"), how far it got and how it ended; the notes of a finished translation stay
    // until they are marked as seen. Paths that name the job carry the record's "id" as a whole
    // number; without one, the operations that need it do nothing.
    bool traduciendo() const;
    // Flushes the script to the service as a breakdown does, then asks for the translation
    // ("origen" only when given); a refusal is thrown and changes nothing. Then reads the record
    // and polls it, whatever it says.
    QCoro::Task<> iniciarTraduccion(std::optional<QString> origen, QString destino, QString nivel);
    // Reads the record again; a failure changes nothing.
    QCoro::Task<> leerTraduccion();
    // Asks the user; confirmed, the poll stops, the job is stopped (a failure ignored) and the
    // record read once more.
    QCoro::Task<> cancelarTraduccion();
    // The notice of a job that is over goes at once; the service hears of it, and with `abrir`
    // the copy opens in the main window.
    QCoro::Task<> cerrarAviso(bool abrir);
    // Opens the copy of a job that stopped before its end; a refusal is shown in an alert and
    // keeps the notice.
    QCoro::Task<> reponer();
    // The translator's notes were read: they go at once, and the service hears of it.
    QCoro::Task<> notasVistas();

    // How long the polls wait between passes; tests shorten it. Takes effect from the next wait.
    void setEsperaSondeo(std::chrono::milliseconds espera) { m_esperaSondeo = espera; }

Q_SIGNALS:
    void estadoCambiado();
    void consentidoCambiado();
    void traduccionCambiada();
    void notasTraduccionCambiadas();
    void iniciandoDesgloseCambiado();
    void avisoListoCambiado();
    void pendientesCambiados();

private:
    friend class tst_NexviaDesglose;
    friend class tst_NexviaTraduccion;

    // The session while it lives; none before `cargar` or for a client made from a code.
    SesionGuion *sesion() const;
    // One request on "guiones/<code>" + `sufijo` through the service client. An AI refusal that
    // asks for consent means the service holds none, whatever the client believed.
    QCoro::Task<QJsonObject> pedir(QString metodo, QString sufijo,
                                   std::optional<QJsonObject> cuerpo = std::nullopt,
                                   bool conResultados = false);
    void setEstado(QJsonObject estado);
    void setConsentido(bool consentido);
    void setIniciandoDesglose(std::optional<QString> tipo);
    // The wait of one poll between its passes: a timer of the client's, and the poll suspended
    // on it. Ending the wait (`terminarEspera`) resumes the poll at once, which then checks
    // whether it still runs; a poll that was replaced or whose client is going ends there.
    struct Espera
    {
        QTimer *temporizador = nullptr;
        std::coroutine_handle<> pausada;
    };
    // Suspends the awaiting poll on `espera` for `cuanto`.
    struct Pausa
    {
        Espera &espera;
        std::chrono::milliseconds cuanto;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> sondeo);
        void await_resume() const noexcept { }
    };
    void prepararEspera(Espera &espera);
    static void terminarEspera(Espera &espera);
    // Replaces the running poll of the breakdown job with a new one.
    void sondearDesglose();
    QCoro::Task<> sondeo(quint64 generacion);
    void setTraduccion(std::optional<QJsonObject> traduccion);
    void setNotasTraduccion(std::optional<QJsonObject> notas);
    // Reads the notes a translation that just ended left in the assistant's state; a failure
    // keeps them for the next load.
    QCoro::Task<> leerNotasTraduccion();
    // Replaces the running poll of the translation with a new one.
    void sondear();
    QCoro::Task<> sondeoTraduccion(quint64 generacion);
    // Shows the translated copy in the main window, when the service named a script of its own.
    static bool abrirCopia(const QString &codigo);
    // The alert of a failure, its description as the message.
    static QCoro::Task<> alertarSinDetalle(QString mensaje);
    // Tells the user how the job that just ended went.
    QCoro::Task<> alTerminar();
    // What the results notice and the review sheet have to offer: the suggestions that can
    // still be applied, the review's corrections and findings, the script days.
    int contarPendientes() const;
    // The job that ended left something to review: the one count the notice shows.
    bool hayResultados() const;
    void recontar();
    // The suggestions whose id (the empty text when it has none) is in `ids` take the fields of
    // `cambio`; the rest stay as they were, in order.
    void cambiarLocal(const QStringList &ids, const QJsonObject &cambio);
    // The suggestions whose id is in `ids` leave the list.
    void quitarLocal(const QStringList &ids);
    // Sends one change of the results; its reply and failure are dropped. A `rutaCodificada`
    // suffix is already percent-encoded.
    QCoro::Task<> avisar(QString metodo, QString sufijo, std::optional<QJsonObject> cuerpo,
                         QList<std::pair<QString, QString>> consulta = {},
                         bool rutaCodificada = false);

    void alMoverHistorial(const QSet<qint64> &deshechos, const QSet<qint64> &rehechos);
    // The accepted suggestions by the history step that accepted them.
    QHash<qint64, QList<QJsonObject>> m_aceptadas;

    QPointer<SesionGuion> m_sesion;
    bool m_conSesion = false;
    QString m_codigo;
    QJsonObject m_estado;
    bool m_consentido = false;
    std::optional<QJsonObject> m_traduccion;
    std::optional<QJsonObject> m_notasTraduccion;
    std::optional<QString> m_iniciandoDesglose;
    bool m_avisoListo = false;
    int m_pendientes = 0;
    // Stands for the running poll: a pass that finds another number was cancelled.
    quint64 m_generacionSondeo = 0;
    Espera m_esperaDesglose;
    // The same for the translation's poll, which runs apart from the breakdown's.
    quint64 m_generacionTraduccion = 0;
    Espera m_esperaTraduccion;
    std::chrono::milliseconds m_esperaSondeo {3000};
};
