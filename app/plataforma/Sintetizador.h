#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QTextToSpeech;

// One voice the speech engines offer: `id` names it for `decir` (engine, locale and name, since Qt
// gives voices no identifier of their own), `nombre` is its display name and `idioma` its
// language code ("en-US").
struct VozSintetizador
{
    QString id;
    QString nombre;
    QString idioma;

    bool operator==(const VozSintetizador &) const = default;
};

// One sentence to say: the voice by id (the engine's own choice when none), and the pitch and
// rate as multipliers of the engine's usual ones (1 = as usual).
struct Enunciado
{
    QString texto;
    std::optional<QString> vozId;
    double tono = 1.0;
    double velocidad = 1.0;

    bool operator==(const Enunciado &) const = default;
};

// Our layer over Qt TextToSpeech: every voice of every installed engine and locale, one utterance
// at a time, pause at a word, continue, stop at once, and a report when an utterance was spoken
// to its end. Qt reports no finished utterance of its own: `terminado` is the engine going from
// speaking back to ready, except when our own `detener` made it so. An engine that fails (no
// audio output, for one) reports `fallo` with the reason in the interface's words.
//
// Every operation is virtual so that tests can speak with a voice of their own that reports word
// boundaries and ends deterministically; the application uses this class as it is.
class Sintetizador : public QObject
{
    Q_OBJECT

public:
    // Rates as multipliers: the usual one, and the fastest Qt's range reaches (log2 of the
    // multiplier is Qt's −1…1).
    static constexpr double velocidadPorOmision = 1.0;
    static constexpr double velocidadMaxima = 2.0;

    explicit Sintetizador(QObject *padre = nullptr);
    ~Sintetizador() override;

    // In the engines' order, then each engine's locales and voices; read once and kept.
    virtual QList<VozSintetizador> voces();
    // The voice an engine picks for the language (its first two letters decide; a locale that
    // matches the whole code is preferred); none when no engine speaks it.
    virtual std::optional<VozSintetizador> vozPorOmision(const QString &idioma);
    // Says the sentence, cutting nothing: callers stop the one before.
    virtual void decir(const Enunciado &enunciado);
    virtual void pausar();
    virtual void continuar();
    virtual void detener();

    // A multiplier as Qt's −1…1 value: log2, clamped.
    static double escalaQt(double multiplicador);

Q_SIGNALS:
    void terminado();
    void fallo(const QString &motivo);

private:
    QTextToSpeech *motor(const QString &nombre);

    QHash<QString, QTextToSpeech *> m_motores;
    std::optional<QList<VozSintetizador>> m_voces;
    QTextToSpeech *m_hablando = nullptr;
    // Set while our own stop brings the speaking engine back to ready.
    QTextToSpeech *m_deteniendo = nullptr;
};
