/*
 * Speaks sentences through Qt's speech engines and lists the voices they offer. `motor` makes each
 * engine on first request, keeps it and listens to its state; the other methods get their engines
 * from it. Voice ids built by `voces` and `vozPorOmision` are taken apart again in `decir`, so
 * both sides must keep the same form. `m_hablando` is the engine last told to speak and
 * `m_deteniendo` the one being stopped; the state handler compares against both to decide whether
 * a return to ready means `terminado`.
 */
#include "Sintetizador.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QTextToSpeech>
#include <QVoice>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(registroVoz, "dravelin.voz")

// A voice's id joins what Qt needs to find it again; engine and locale names hold no "/".
constexpr QChar separador = u'/';

QString codigoDe(const QLocale &locale)
{
    return locale.name().replace(u'_', u'-');
}

struct PartesId
{
    QString motor;
    QString locale;
    QString nombre;
};

// Only the first two separators count, so a voice name may hold "/" itself. In "m/en_US/Ana" they
// stand at 1 and 7, and the locale is the five characters between them. With fewer than two there
// is no id to read.
std::optional<PartesId> partes(const QString &id)
{
    const qsizetype primero = id.indexOf(separador);
    const qsizetype segundo = primero < 0 ? -1 : id.indexOf(separador, primero + 1);
    if (segundo < 0)
        return std::nullopt;
    return PartesId {id.left(primero), id.mid(primero + 1, segundo - primero - 1),
                     id.mid(segundo + 1)};
}

// Why an engine failed, in the interface's words: Qt's engines say it in English only.
QString motivo(QTextToSpeech::ErrorReason razon)
{
    switch (razon) {
    case QTextToSpeech::ErrorReason::Initialization:
        return Sintetizador::tr("el motor de voz no se pudo iniciar");
    case QTextToSpeech::ErrorReason::Configuration:
        return Sintetizador::tr("el motor de voz no acepta la voz o los ajustes elegidos");
    case QTextToSpeech::ErrorReason::Input:
        return Sintetizador::tr("el motor de voz no pudo leer el texto");
    case QTextToSpeech::ErrorReason::Playback:
        return Sintetizador::tr("no hay ninguna salida de audio disponible");
    case QTextToSpeech::ErrorReason::NoError:
        break;
    }
    return Sintetizador::tr("el sintetizador falló");
}

} // namespace

Sintetizador::Sintetizador(QObject *padre)
    : QObject(padre)
{ }

Sintetizador::~Sintetizador() = default;

double Sintetizador::escalaQt(double multiplicador)
{
    // Written as a negation so that NaN, too, lands here with zero and the negatives, for which
    // log2 has no usable value.
    if (!(multiplicador > 0))
        return -1.0;
    // 1 gives 0, 2 gives 1 and 0.5 gives −1; 4 would give 2 and is held at 1.
    return std::clamp(std::log2(multiplicador), -1.0, 1.0);
}

// Engines are children of this object and stay until it goes, so the plain pointers to them in the
// map and the two state fields remain valid.
QTextToSpeech *Sintetizador::motor(const QString &nombre)
{
    if (QTextToSpeech *hecho = m_motores.value(nombre))
        return hecho;
    auto *nuevo = new QTextToSpeech(nombre, this);
    m_motores.insert(nombre, nuevo);
    connect(nuevo, &QTextToSpeech::stateChanged, this, [this, nuevo](QTextToSpeech::State estado) {
        if (estado == QTextToSpeech::Error) {
            qCWarning(registroVoz) << nuevo->engine() << nuevo->errorString();
            Q_EMIT fallo(motivo(nuevo->errorReason()));
            return;
        }
        if (estado != QTextToSpeech::Ready)
            return;
        // A stop may report after the next sentence has begun: that report is not its end.
        if (m_deteniendo == nuevo) {
            // Cleared by the first ready report, so that the next one counts as an end again.
            m_deteniendo = nullptr;
            return;
        }
        // Other engines also become ready, for instance while their voices are being listed; that
        // ends no sentence.
        if (nuevo == m_hablando)
            Q_EMIT terminado();
    });
    return nuevo;
}

QList<VozSintetizador> Sintetizador::voces()
{
    // The optional tells "not read yet" from "read, and there are no voices".
    if (m_voces)
        return *m_voces;
    QList<VozSintetizador> lista;
    for (const QString &nombreMotor : QTextToSpeech::availableEngines()) {
        QTextToSpeech *const uno = motor(nombreMotor);
        for (const QLocale &locale : uno->availableLocales()) {
            // `availableVoices` answers for the engine's current locale, so each locale is set
            // before asking.
            uno->setLocale(locale);
            for (const QVoice &voz : uno->availableVoices()) {
                lista.append({nombreMotor + separador + locale.name() + separador + voz.name(),
                              voz.name(), codigoDe(locale)});
            }
        }
    }
    m_voces = lista;
    return lista;
}

std::optional<VozSintetizador> Sintetizador::vozPorOmision(const QString &idioma)
{
    // "es_MX" becomes "es-mx", the form the engines' locales are compared in, and its prefix is
    // "es".
    const QString codigo = idioma.toLower().replace(u'_', u'-');
    const QString prefijo = codigo.left(2);
    if (prefijo.isEmpty())
        return std::nullopt;
    for (const QString &nombreMotor : QTextToSpeech::availableEngines()) {
        QTextToSpeech *const uno = motor(nombreMotor);
        std::optional<QLocale> elegido;
        for (const QLocale &locale : uno->availableLocales()) {
            const QString suyo = codigoDe(locale).toLower();
            if (suyo == codigo) {
                elegido = locale;
                break;
            }
            // Keeps the first locale of the language while the search goes on: for "es-mx",
            // "es-ES" is held until "es-MX" turns up and replaces it.
            if (!elegido && suyo.startsWith(prefijo))
                elegido = locale;
        }
        if (!elegido)
            continue;
        uno->setLocale(*elegido);
        const QString nombre = uno->voice().name();
        // An engine without a named voice for the locale gives way to the next one, as the id
        // needs the name.
        if (nombre.isEmpty())
            continue;
        return VozSintetizador {nombreMotor + separador + elegido->name() + separador + nombre,
                                nombre, codigoDe(*elegido)};
    }
    return std::nullopt;
}

void Sintetizador::decir(const Enunciado &enunciado)
{
    const std::optional<PartesId> voz = enunciado.vozId ? partes(*enunciado.vozId) : std::nullopt;
    const QStringList motores = QTextToSpeech::availableEngines();
    // An id that cannot be read, or whose engine is not installed, falls back to the first engine,
    // and its locale and voice are then left alone.
    const QString nombreMotor = voz && motores.contains(voz->motor) ? voz->motor : motores.value(0);
    QTextToSpeech *const uno = motor(nombreMotor);
    if (voz && voz->motor == nombreMotor) {
        uno->setLocale(QLocale(voz->locale));
        const QList<QVoice> suyas = uno->availableVoices();
        const auto encontrada = std::find_if(suyas.cbegin(), suyas.cend(), [&voz](const QVoice &v) {
            return v.name() == voz->nombre;
        });
        // If the voice is gone, the engine keeps its own choice for the locale just set.
        if (encontrada != suyas.cend())
            uno->setVoice(*encontrada);
    }
    // Set for each sentence, since the engine object is reused and would keep the values of the
    // one before.
    uno->setPitch(escalaQt(enunciado.tono));
    uno->setRate(escalaQt(enunciado.velocidad));
    // Set before `say`, because the engine may change state within that call and the handler
    // compares against this pointer.
    m_hablando = uno;
    uno->say(enunciado.texto);
}

void Sintetizador::pausar()
{
    if (m_hablando)
        m_hablando->pause(QTextToSpeech::BoundaryHint::Word);
}

void Sintetizador::continuar()
{
    if (m_hablando)
        m_hablando->resume();
}

void Sintetizador::detener()
{
    if (!m_hablando)
        return;
    const QTextToSpeech::State estado = m_hablando->state();
    // An idle engine has no return to ready to report; marking it would swallow the end of the
    // next sentence. The mark comes before `stop`, which may report within the call.
    if (estado == QTextToSpeech::Speaking || estado == QTextToSpeech::Paused)
        m_deteniendo = m_hablando;
    m_hablando->stop(QTextToSpeech::BoundaryHint::Immediate);
}
