/*
 * Reads a script aloud, sentence by sentence, with a voice for each speaker. `abrir` loads the
 * voices and `repartir` casts them; `reproducir` asks the session for a plan of segments, and
 * `hablar` speaks the sentence at `m_indice` and `m_frase`. The synthesizer's end signal comes
 * back through `alTerminar`, which advances and calls `hablar` again until the segments run out.
 * General settings are stored once for the application, the casting once per script.
 */
#include "LecturaVozAlta.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "plataforma/Sintetizador.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace {

const QString claveOpciones = QStringLiteral("lectura:opciones");
// Stands for the narrator until a plan from the session names its own.
const QString narradorPorOmision = QStringLiteral("__narrador__");

// The stored records are JSON texts; anything else reads as nothing stored.
std::optional<QJsonObject> leerGuardado(const QString &clave)
{
    const QVariant valor = QSettings().value(clave);
    if (!valor.isValid())
        return std::nullopt;
    // A record kept as a map rather than as text is accepted too.
    if (valor.metaType().id() == QMetaType::QVariantMap)
        return QJsonObject::fromVariantMap(valor.toMap());
    const QJsonDocument documento = QJsonDocument::fromJson(valor.toByteArray());
    return documento.isObject() ? std::optional(documento.object()) : std::nullopt;
}

void guardar(const QString &clave, const QJsonObject &registro)
{
    QSettings().setValue(clave, QJsonDocument(registro).toJson(QJsonDocument::Compact));
}

std::optional<QMap<QString, bool>> mapaBooleano(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    QMap<QString, bool> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        // One value that is not a boolean rejects the whole map, so the caller keeps its defaults
        // instead of a partial set.
        if (!it.value().isBool())
            return std::nullopt;
        mapa.insert(it.key(), it.value().toBool());
    }
    return mapa;
}

QJsonObject comoJson(const QMap<QString, bool> &mapa)
{
    QJsonObject objeto;
    for (auto it = mapa.begin(); it != mapa.end(); ++it)
        objeto.insert(it.key(), it.value());
    return objeto;
}

// A list whose elements are all objects; anything else reads as an empty list.
QJsonArray listaDeObjetos(const QJsonValue &valor)
{
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &elemento : lista) {
        if (!elemento.isObject())
            return {};
    }
    return lista;
}

LecturaVozAlta::Segmento segmentoDe(const QJsonObject &entrada, const QString &narrador)
{
    LecturaVozAlta::Segmento segmento;
    segmento.id = entrada.value(u"id").toString();
    const QJsonValue escena = entrada.value(u"escenaId");
    if (escena.isString())
        segmento.escenaId = escena.toString();
    const QJsonValue hablante = entrada.value(u"hablante");
    // An entry without a speaker is read by the narrator.
    segmento.hablante = hablante.isString() ? hablante.toString() : narrador;
    for (const QJsonValue &frase : entrada.value(u"frases").toArray()) {
        // Entries that are not texts are dropped; the segment can end up with no sentences, which
        // `hablar` skips.
        if (frase.isString())
            segmento.frases.append(frase.toString());
    }
    return segmento;
}

} // namespace

const QMap<QString, bool> &LecturaVozAlta::opcionesPorOmision()
{
    static const QMap<QString, bool> tabla {
        {QStringLiteral("encabezados"), true},  {QStringLiteral("accion"), true},
        {QStringLiteral("acotaciones"), false}, {QStringLiteral("transiciones"), false},
        {QStringLiteral("nombres"), false},
    };
    return tabla;
}

QJsonArray LecturaVozAlta::listaVoces(const QList<Voz> &voces,
                                      const std::optional<QString> &nombrePorOmision)
{
    QJsonArray lista;
    for (const Voz &voz : voces) {
        // With no default name the comparison is false for all voices, so none is marked as
        // default.
        lista.append(QJsonObject {{QStringLiteral("name"), voz.nombre},
                                  {QStringLiteral("lang"), voz.idioma},
                                  {QStringLiteral("localService"), true},
                                  {QStringLiteral("default"), nombrePorOmision == voz.nombre}});
    }
    return lista;
}

LecturaVozAlta::LecturaVozAlta(QObject *padre)
    : QObject(padre)
    , m_opciones(opcionesPorOmision())
    , m_narrador(narradorPorOmision)
{
    usarSintetizador(new Sintetizador);

    // Nothing is written until the user changes a setting; a stored one is written back at once.
    const std::optional<QJsonObject> guardado = leerGuardado(claveOpciones);
    if (!guardado)
        return;
    // Stored options are laid over the defaults. If only `accion` was stored, as false, the other
    // four keep their default values.
    QMap<QString, bool> opciones = opcionesPorOmision();
    if (const auto propias = mapaBooleano(guardado->value(u"opciones"))) {
        for (auto it = propias->begin(); it != propias->end(); ++it)
            opciones.insert(it.key(), it.value());
    }
    const QJsonValue velocidad = guardado->value(u"velocidad");
    m_opciones = opciones;
    m_velocidad = velocidad.isDouble() ? velocidad.toDouble() : 1.0;
    guardarGenerales();
}

LecturaVozAlta::~LecturaVozAlta() = default;

void LecturaVozAlta::usarSintetizador(Sintetizador *sintetizador)
{
    // The old synthesizer is silenced and deleted here; the new one becomes a child of this
    // object, which owns it from then on.
    if (m_sintetizador) {
        m_sintetizador->detener();
        delete m_sintetizador;
    }
    m_sintetizador = sintetizador;
    m_sintetizador->setParent(this);
    // The end of an utterance only schedules the next step: a pause or stop made before that
    // step runs keeps it from advancing.
    connect(m_sintetizador, &Sintetizador::terminado, this, &LecturaVozAlta::alTerminar,
            Qt::QueuedConnection);
    connect(m_sintetizador, &Sintetizador::fallo, this, &LecturaVozAlta::alFallar,
            Qt::QueuedConnection);
}

void LecturaVozAlta::ponerAbierta(bool abierta)
{
    if (m_abierta == abierta)
        return;
    m_abierta = abierta;
    Q_EMIT estadoCambiado();
}

void LecturaVozAlta::ponerMinimizada(bool minimizada)
{
    if (m_minimizada == minimizada)
        return;
    m_minimizada = minimizada;
    Q_EMIT estadoCambiado();
}

void LecturaVozAlta::ponerReproduciendo(bool reproduciendo, bool pausada)
{
    // Both flags change together under one signal, so listeners do not see a half-made state.
    if (m_reproduciendo == reproduciendo && m_pausada == pausada)
        return;
    m_reproduciendo = reproduciendo;
    m_pausada = pausada;
    Q_EMIT estadoCambiado();
}

void LecturaVozAlta::ponerOpciones(const QMap<QString, bool> &opciones)
{
    m_opciones = opciones;
    guardarGenerales();
    Q_EMIT ajustesCambiados();
}

void LecturaVozAlta::ponerOpcion(const QString &clave, bool valor)
{
    QMap<QString, bool> opciones = m_opciones;
    opciones.insert(clave, valor);
    ponerOpciones(opciones);
}

void LecturaVozAlta::ponerVelocidad(double velocidad)
{
    m_velocidad = velocidad;
    guardarGenerales();
    Q_EMIT ajustesCambiados();
}

void LecturaVozAlta::ponerDesdeCursor(bool desdeCursor)
{
    if (m_desdeCursor == desdeCursor)
        return;
    m_desdeCursor = desdeCursor;
    Q_EMIT ajustesCambiados();
}

void LecturaVozAlta::ponerAsignaciones(const QJsonObject &asignaciones)
{
    m_asignaciones = asignaciones;
    // Saved under the script's key before signalling, so a listener that reads the store finds the
    // new casting.
    guardar(claveGuion(), m_asignaciones);
    Q_EMIT repartoCambiado();
}

void LecturaVozAlta::elegirVoz(const QString &hablante, const QString &nombre)
{
    QJsonObject asignaciones = m_asignaciones;
    // Starts from the speaker's existing record, so choosing a voice keeps the pitch and speed
    // stored with it.
    QJsonObject registro = asignaciones.value(hablante).toObject();
    registro.insert(QStringLiteral("voz"), nombre);
    asignaciones.insert(hablante, registro);
    ponerAsignaciones(asignaciones);
}

QString LecturaVozAlta::claveGuion() const
{
    return QStringLiteral("lectura:guion:") + (sesion ? sesion->codigo() : QString());
}

QString LecturaVozAlta::idioma() const
{
    if (!sesion || sesion->configuracion().idiomasOrtografia.isEmpty())
        return QStringLiteral("es-mx");
    // The first spelling language of the script decides the language of the voices.
    return sesion->configuracion().idiomasOrtografia.constFirst();
}

void LecturaVozAlta::guardarGenerales()
{
    guardar(claveOpciones,
            {{QStringLiteral("opciones"), comoJson(m_opciones)},
             {QStringLiteral("velocidad"), m_velocidad}});
}

void LecturaVozAlta::abrir()
{
    // Both fields are set directly, not through their setters, to give a single signal.
    m_abierta = true;
    m_minimizada = false;
    Q_EMIT estadoCambiado();
    // The list is rebuilt at each opening, so voices installed or removed since the last one are
    // taken into account. It must be filled before `repartir`, which offers it to the core.
    m_voces.clear();
    for (const VozSintetizador &voz : m_sintetizador->voces())
        m_voces.append({voz.id, voz.nombre, voz.idioma});
    Q_EMIT repartoCambiado();
    repartir(true);
}

void LecturaVozAlta::repartir(bool conservando)
{
    if (!sesion)
        return;
    QJsonObject plan;
    try {
        // No starting point is given: the casting needs the characters of the whole script,
        // wherever the reading will begin.
        plan = sesion->lectura(comoJson(m_opciones), std::nullopt, idioma());
    } catch (const Error &) {
        // Without a plan the previous narrator, characters and voices stay as they were.
        return;
    }
    const QJsonValue narrador = plan.value(u"narrador");
    if (narrador.isString())
        m_narrador = narrador.toString();
    const QJsonArray personajes = listaDeObjetos(plan.value(u"personajes"));
    m_personajes.clear();
    for (const QJsonValue &personaje : personajes) {
        const QJsonValue nombre = personaje.toObject().value(u"nombre");
        if (nombre.isString())
            m_personajes.append(nombre.toString());
    }

    const std::optional<VozSintetizador> porOmision = m_sintetizador->vozPorOmision(idioma());
    const QJsonArray voces = listaVoces(
        m_voces, porOmision ? std::optional(porOmision->nombre) : std::optional<QString>());
    // When not keeping, the core starts from an empty record, and the result replaces what was
    // stored for this script.
    const QJsonObject previas
        = conservando ? leerGuardado(claveGuion()).value_or(QJsonObject()) : QJsonObject();

    NucleoColaboracion *const nucleo = SesionGuion::nucleo();
    try {
        // A missing core takes the same way out as a core that fails, so both end in the fallback
        // below.
        if (!nucleo)
            throw Error(QString());
        ponerAsignaciones(nucleo->vocesLectura(personajes, voces, idioma(), previas, true));
    } catch (const Error &) {
        // Every speaker falls back to the language's default voice; what the user chose for
        // this script stays stored for the next time the core answers.
        m_asignaciones = {};
        Q_EMIT repartoCambiado();
    }
}

void LecturaVozAlta::reproducir()
{
    // Resuming a pause goes on with the paused sentence.
    if (m_pausada) {
        ponerReproduciendo(m_reproduciendo, false);
        m_sintetizador->continuar();
        return;
    }
    // An error from the previous attempt is cleared before trying again, with its own signal
    // because the playing state may not change.
    if (m_error) {
        m_error.reset();
        Q_EMIT estadoCambiado();
    }
    if (!sesion)
        return;
    // The cursor is asked only if the user chose to start there and the window supplied the
    // callback; otherwise the reading starts at the beginning.
    const std::optional<QString> desde
        = m_desdeCursor && cursor ? cursor() : std::optional<QString>();
    QJsonObject plan;
    try {
        plan = sesion->lectura(comoJson(m_opciones), desde, idioma());
    } catch (const Error &) {
        return;
    }
    // The plan is turned into segments once. Edits made to the script during the reading do not
    // reach it until the next `reproducir`.
    m_segmentos.clear();
    for (const QJsonValue &entrada : listaDeObjetos(plan.value(u"segmentos")))
        m_segmentos.append(segmentoDe(entrada.toObject(), m_narrador));
    m_indice = 0;
    m_frase = 0;
    // An empty plan leaves the state as not playing, and `hablar` then returns at once.
    ponerReproduciendo(!m_segmentos.isEmpty(), false);
    hablar();
}

void LecturaVozAlta::hablar()
{
    if (!m_reproduciendo)
        return;
    // Finds the next sentence to speak, passing over segments that have none. With segments of 2,
    // 0 and 1 sentences, after the second sentence `m_frase` is 2: the loop leaves segment 0,
    // skips segment 1 unmarked, and speaks the first sentence of segment 2.
    while (m_indice >= 0 && m_indice < m_segmentos.size()) {
        const Segmento &segmento = m_segmentos.at(m_indice);
        if (m_frase >= 0 && m_frase < segmento.frases.size()) {
            // The line is marked once, before its first sentence.
            if (m_frase == 0 && alMarcar)
                alMarcar(segmento.id);
            m_sintetizador->decir(enunciado(segmento.frases.at(m_frase), segmento.hablante));
            return;
        }
        ++m_indice;
        m_frase = 0;
    }
    // Past the last segment the reading is over.
    detener();
}

void LecturaVozAlta::alTerminar()
{
    // The signal is queued, so it can arrive after a pause or stop. Advancing then would skip a
    // sentence or start speaking again.
    if (!m_reproduciendo || m_pausada)
        return;
    ++m_frase;
    hablar();
}

void LecturaVozAlta::alFallar(const QString &motivo)
{
    // Set before stopping, so listeners to the signal from `detener` already find the message. The
    // signal below is still needed, since a failed voice test changes no playing state.
    m_error = tr("No se pudo leer en voz alta: %1").arg(motivo);
    if (m_reproduciendo)
        detener();
    Q_EMIT estadoCambiado();
}

Enunciado LecturaVozAlta::enunciado(const QString &texto, const QString &hablante) const
{
    Enunciado dicho;
    dicho.texto = texto;

    // A speaker without a record speaks with the narrator's, whole.
    QJsonObject registro;
    if (m_asignaciones.value(hablante).isObject())
        registro = m_asignaciones.value(hablante).toObject();
    else if (m_asignaciones.value(m_narrador).isObject())
        registro = m_asignaciones.value(m_narrador).toObject();

    const QString lengua = idioma();
    const QJsonValue voz = registro.value(u"voz");
    const Voz *elegida = nullptr;
    // The stored voice is looked up by name in two passes. The first also wants the script's
    // language by its two-letter prefix, so for "es-mx" a voice of "es-es" will do. The second
    // takes the name in any language, which helps when several voices share a name but none fits.
    if (voz.isString()) {
        const QString nombre = voz.toString();
        const QString prefijo = lengua.left(2);
        for (const Voz &candidata : m_voces) {
            if (candidata.nombre == nombre && candidata.idioma.toLower().startsWith(prefijo)) {
                elegida = &candidata;
                break;
            }
        }
        for (qsizetype i = 0; !elegida && i < m_voces.size(); ++i) {
            if (m_voces.at(i).nombre == nombre)
                elegida = &m_voces.at(i);
        }
    }
    if (elegida) {
        dicho.vozId = elegida->id;
    } else if (const auto porOmision = m_sintetizador->vozPorOmision(lengua)) {
        // Reached when no voice was chosen or the chosen one is no longer installed. If the
        // language has no default voice either, the id stays unset.
        dicho.vozId = porOmision->id;
    }

    const QJsonValue tono = registro.value(u"tono");
    dicho.tono = tono.isDouble() ? double(float(tono.toDouble())) : 1.0;

    const QJsonValue factor = registro.value(u"velocidad");
    const double propia = factor.isDouble() ? factor.toDouble() : 1.0;
    // The speaker's own factor multiplies the general speed: 1.5 for the speaker and 2.0 in
    // general give three times the synthesizer's default rate, cut to its maximum below.
    const double velocidad
        = double(float(propia * (m_velocidad * Sintetizador::velocidadPorOmision)));
    dicho.velocidad
        = Sintetizador::velocidadMaxima > velocidad ? velocidad : Sintetizador::velocidadMaxima;
    return dicho;
}

void LecturaVozAlta::pausar()
{
    if (!m_reproduciendo || m_pausada)
        return;
    // The flag goes up before the synthesizer is told, so an end signal already waiting in the
    // queue is ignored by `alTerminar`.
    ponerReproduciendo(true, true);
    m_sintetizador->pausar();
}

void LecturaVozAlta::detener()
{
    // The state is cleared first, so an end signal that the stop itself may cause does not move
    // the reading on.
    ponerReproduciendo(false, false);
    m_sintetizador->detener();
}

void LecturaVozAlta::cerrar()
{
    detener();
    ponerAbierta(false);
}

void LecturaVozAlta::saltarEscena(int direccion)
{
    const qsizetype n = m_indice;
    if (!m_reproduciendo || n < 0 || n >= m_segmentos.size())
        return;
    const auto clave = [this](qsizetype i) {
        return m_segmentos.at(i).escenaId;
    };

    qsizetype k = 0;
    if (direccion >= 1) {
        // Forward: the first segment of the next scene; from the last scene the reading ends.
        k = n;
        // With segments in scenes A A B B C and the reading at index 3, forward gives 4. Back goes
        // to index 1, the last of A, and then to 0, its first.
        while (k < m_segmentos.size() && clave(k) == clave(n))
            ++k;
        if (k >= m_segmentos.size()) {
            detener();
            return;
        }
    } else if (n > 0) {
        // Back: the first segment of the scene before the current one; segment 0 from the
        // first scene (segment 0 itself is never compared).
        qsizetype j = n - 1;
        while (j > 0 && clave(j) == clave(n))
            --j;
        k = j;
        while (k > 0 && clave(k - 1) == clave(j))
            --k;
    }
    m_indice = k;
    m_frase = 0;
    // Stops only the synthesizer. The class's own `detener` would also clear the playing state,
    // and `hablar` would then say nothing.
    m_sintetizador->detener();
    hablar();
}

void LecturaVozAlta::probar(const QString &hablante)
{
    // Cuts off what is being said so the sample is heard at once; the sample uses the speaker's
    // full record, with its voice, pitch and speed.
    m_sintetizador->detener();
    m_sintetizador->decir(enunciado(tr("Escuchar esta voz"), hablante));
}

void LecturaVozAlta::atajo()
{
    // The first use only opens the panel; later ones alternate between reading and pausing. A
    // paused reading goes to `reproducir`, which resumes it instead of asking for a new plan.
    if (!m_abierta)
        abrir();
    else if (m_reproduciendo && m_pausada)
        reproducir();
    else if (m_reproduciendo)
        pausar();
    else
        reproducir();
}
