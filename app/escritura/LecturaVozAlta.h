#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SesionGuion;
class Sintetizador;
struct Enunciado;

// The read-aloud engine of one editor window: fetches the core's reading plan for the session's
// script, gives each speaker a voice, and speaks the plan one sentence at a time through its
// `Sintetizador`, with pause, resume, stop, scene skips and a test phrase per speaker. The
// options and speed are stored under "lectura:opciones", the voices of each script under
// "lectura:guion:" and its code. Main thread only.
//
// A failure of the speech engine ends the reading and shows its reason in `error` until the next
// reading begins; without an audio output the engine would otherwise never report an end.
class LecturaVozAlta : public QObject
{
    Q_OBJECT

public:
    struct Segmento
    {
        QString id;
        std::optional<QString> escenaId;
        QString hablante;
        QStringList frases;

        bool operator==(const Segmento &) const = default;
    };
    struct Voz
    {
        QString id;
        QString nombre;
        QString idioma;

        bool operator==(const Voz &) const = default;
    };

    // "encabezados" and "accion" on; "acotaciones", "transiciones" and "nombres" off.
    static const QMap<QString, bool> &opcionesPorOmision();

    // The voices as the core's casting takes them: "name", "lang", "localService" (always true)
    // and "default", true for the voices named as the language's default one.
    static QJsonArray listaVoces(const QList<Voz> &voces,
                                 const std::optional<QString> &nombrePorOmision);

    explicit LecturaVozAlta(QObject *padre = nullptr);
    ~LecturaVozAlta() override;

    // Puts another speech engine in place of the platform's (tests speak with a voice that
    // reports deterministically); the engine takes it over.
    void usarSintetizador(Sintetizador *sintetizador);
    Sintetizador &sintetizador() const { return *m_sintetizador; }

    // Observed state: `estadoCambiado` for the panel and transport, `ajustesCambiados` for the
    // options, speed and start point, `repartoCambiado` for voices, speakers and assignments.
    bool abierta() const { return m_abierta; }
    void ponerAbierta(bool abierta);
    bool minimizada() const { return m_minimizada; }
    void ponerMinimizada(bool minimizada);
    bool reproduciendo() const { return m_reproduciendo; }
    bool pausada() const { return m_pausada; }
    const std::optional<QString> &error() const { return m_error; }
    const QMap<QString, bool> &opciones() const { return m_opciones; }
    void ponerOpciones(const QMap<QString, bool> &opciones);
    void ponerOpcion(const QString &clave, bool valor);
    double velocidad() const { return m_velocidad; }
    void ponerVelocidad(double velocidad);
    bool desdeCursor() const { return m_desdeCursor; }
    void ponerDesdeCursor(bool desdeCursor);
    const QList<Voz> &voces() const { return m_voces; }
    const QStringList &personajes() const { return m_personajes; }
    const QJsonObject &asignaciones() const { return m_asignaciones; }
    void ponerAsignaciones(const QJsonObject &asignaciones);
    // A voice picked for one speaker: only "voz" of its record changes.
    void elegirVoz(const QString &hablante, const QString &nombre);
    const QString &narrador() const { return m_narrador; }

    // Links installed by the text bridge.
    QPointer<SesionGuion> sesion;
    std::function<void(const QString &renglonId)> alMarcar;
    std::function<std::optional<QString>()> cursor;

    // "lectura:guion:" and the session's code ("lectura:guion:" alone without a session).
    QString claveGuion() const;
    // The script's first spell-check language, "es-mx" without one.
    QString idioma() const;

    void abrir();
    void repartir(bool conservando);
    void reproducir();
    void pausar();
    void detener();
    // The panel's close button: stops, then hides the panel.
    void cerrar();
    void saltarEscena(int direccion);
    void probar(const QString &hablante);
    // The editor command: opens the panel, else resumes, pauses or starts a reading.
    void atajo();

Q_SIGNALS:
    void estadoCambiado();
    void ajustesCambiados();
    void repartoCambiado();

private:
    friend class tst_LecturaVozAlta;

    void hablar();
    Enunciado enunciado(const QString &texto, const QString &hablante) const;
    void guardarGenerales();
    void alTerminar();
    void alFallar(const QString &motivo);
    void ponerReproduciendo(bool reproduciendo, bool pausada);

    bool m_abierta = false;
    bool m_minimizada = false;
    bool m_reproduciendo = false;
    bool m_pausada = false;
    std::optional<QString> m_error;
    QMap<QString, bool> m_opciones;
    double m_velocidad = 1.0;
    bool m_desdeCursor = true;
    QList<Voz> m_voces;
    QStringList m_personajes;
    QJsonObject m_asignaciones;
    QString m_narrador;
    Sintetizador *m_sintetizador = nullptr;
    QList<Segmento> m_segmentos;
    qsizetype m_indice = 0;
    qsizetype m_frase = 0;
};
