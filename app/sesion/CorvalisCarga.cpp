// Loading the consultant's reply record, the note flows it runs through the collaboration core,
// the reload schedule while something is in progress, and consent before a request.

#include "Corvalis.h"

#include "almacen/EnVivoGuion.h"
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Error.h"
#include "comun/Temporizador.h"
#include "plataforma/Escritorio.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Waits of the reload, in seconds: after a failed load, and while an analysis runs or an answer
// is being written, with the live channel up (its notices bring the end sooner) or down.
constexpr double esperaTrasFallo = 5;
constexpr double esperaConRelevo = 10;
constexpr double esperaSinRelevo = 2.5;

std::optional<QString> actualizacionDe(const QJsonObject &resultado)
{
    const QJsonValue valor = resultado.value(u"actualizacion");
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// "cambios"."cambiadas" of a diagnosis as texts; anything else reads as none.
QStringList cambiadasDe(const QJsonObject &diagnostico)
{
    const QJsonArray lista = diagnostico.value(u"cambios").toObject().value(u"cambiadas").toArray();
    QStringList textos;
    for (const QJsonValue &valor : lista) {
        if (!valor.isString())
            return {};
        textos.append(valor.toString());
    }
    return textos;
}

// The notes flows write into the document: there must be one, a core, and the right to edit.
bool puedeEscribirNotas(const SesionGuion *sesion)
{
    return sesion && sesion->documento() && SesionGuion::nucleo() && !sesion->soloLectura();
}

} // namespace

QCoro::Task<> Corvalis::cargar()
{
    QPointer<Corvalis> yo(this);
    // A local script's code is a path on this machine: it never goes into a request, and there
    // is nothing to try again.
    if (sesion && !SesionGuion::esCodigoServicio(sesion->codigo()))
        co_return;
    const quint64 numero = ++m_cargasIniciadas;

    // 1. The record; a failure keeps the old one and tries again soon while the panel is open.
    QJsonObject respuesta;
    try {
        respuesta = co_await Cuenta::shared().cliente().nexvia(u"GET"_s, ruta());
    } catch (const Error &) {
        // The failure of a load older than the adopted one changes nothing either.
        if (yo && numero > m_cargaAdoptada)
            programarSondeo(esperaTrasFallo);
        co_return;
    }
    // A load started before the last adopted one answers with an older record.
    if (!yo || numero < m_cargaAdoptada)
        co_return;
    m_cargaAdoptada = numero;

    // 2. Streamed texts of messages that are no longer being written give way to the record.
    Vivos enVivo = vivo.value();
    for (const QJsonValue &valor : respuesta.value(u"mensajes").toArray()) {
        const QJsonObject mensaje = valor.toObject();
        if (!valor.isObject() || mensaje.value(u"estado") == QJsonValue(u"pendiente"_s))
            continue;
        if (const std::optional<qint64> suyo = id(mensaje.value(u"id")))
            enVivo.remove(*suyo);
    }
    vivo = enVivo;

    // 3. The record is replaced whole.
    cv = respuesta;
    // Resolved proposals the service has not acknowledged go again while it lacks them.
    reenviarResoluciones();
    // An analysis that stays where it is too long is given up on; no reload then waits for it.
    vigilarAnalisis();

    // 4-5. The diagnosis' notes, then the notes of the scenes changed since it was made.
    if (diagnostico() && puedeEscribirNotas(sesion)) {
        co_await notasDelDiagnostico(sesion);
        if (!yo)
            co_return;
        if (diagnostico() && puedeEscribirNotas(sesion))
            notasDeCambios(*sesion);
    }

    // 6. Season findings to add as notes: none of a load's own.
    notasDeTemporada({});

    // 7. Keep reloading while something is in progress.
    if (enCurso() || pendiente()) {
        const bool conRelevo = sesion && sesion->enVivo()->conectado();
        programarSondeo(conRelevo ? esperaConRelevo : esperaSinRelevo);
    }
}

QCoro::Task<> Corvalis::notasDelDiagnostico(QPointer<SesionGuion> deLaVentana)
{
    QJsonObject diagnostico = *this->diagnostico();
    const std::optional<qint64> numero = id(diagnostico.value(u"id"));
    const bool mio = diagnostico.value(u"mio") == QJsonValue(true);
    const bool hechas = diagnostico.value(u"notasCreadas") == QJsonValue(true);
    if (!mio || hechas || !numero || m_diagnosticosRechazados.contains(*numero))
        co_return;
    if (!deLaVentana->entregarAntesDeCambiarNucleo())
        co_return;
    QJsonObject resultado;
    try {
        resultado = SesionGuion::nucleo()->notasDiagnostico(*deLaVentana->documento(), diagnostico,
                                                            tr("Pregunta: :pregunta"));
    } catch (const ErrorJS &) {
        // Nothing was written, so nothing is marked: the service would otherwise stop offering
        // the diagnosis' notes for good.
        m_diagnosticosRechazados.insert(*numero);
        co_return;
    }
    deLaVentana->adoptarDelNucleo(actualizacionDe(resultado));

    diagnostico.insert(u"notasCreadas"_s, true);
    if (std::optional<QJsonObject> registro = cv.value()) {
        registro->insert(u"diagnostico"_s, diagnostico);
        cv = registro;
    }
    // Its answer and its failure alike are left alone: without it the next load offers the
    // notes again, and the core skips findings that already have theirs.
    const QString creadas
        = ruta() + u"/diagnosticos/"_s + QString::number(*numero) + u"/notas-creadas"_s;
    try {
        co_await Cuenta::shared().cliente().nexvia(u"POST"_s, creadas);
    } catch (const Error &) { }
}

void Corvalis::notasDeCambios(SesionGuion &deLaVentana)
{
    const QJsonObject diagnostico = *this->diagnostico();
    const QStringList cambiadas = cambiadasDe(diagnostico);
    const std::optional<qint64> numero = id(diagnostico.value(u"id"));
    const QString firma
        = (numero ? QString::number(*numero) : QString()) + u':' + cambiadas.join(u',');
    // Once per window and signature, also when no scene changed.
    if (firma == m_notasMarcadas)
        return;
    if (!deLaVentana.entregarAntesDeCambiarNucleo())
        return;
    m_notasMarcadas = firma;
    try {
        const QJsonObject resultado
            = SesionGuion::nucleo()->notasPorRevisar(*deLaVentana.documento(), cambiadas);
        deLaVentana.adoptarDelNucleo(actualizacionDe(resultado));
    } catch (const ErrorJS &) {
        // The notes stay as they were; the next diagnosis brings a new signature.
    }
}

QString Corvalis::textoAnalisisDetenido()
{
    return tr("El análisis no avanzó en cinco minutos y se dejó de esperar. Vuelve a pedirlo más "
              "tarde.");
}

QString Corvalis::textoAnalisisSinServicio()
{
    return tr("El análisis no avanzó en cinco minutos y el servicio dejó de responder, así que se "
              "dejó de esperar. Comprueba la conexión y vuelve a pedirlo.");
}

void Corvalis::vigilarAnalisis()
{
    const std::optional<QJsonObject> analisis = enCurso();
    if (!analisis) {
        m_esperaAnalisis.reset();
        m_progresoAnalisis.clear();
        return;
    }
    // Any change of the record (a step done, another phase, an analysis started anew) is
    // progress.
    const QString progreso
        = QString::fromUtf8(QJsonDocument(*analisis).toJson(QJsonDocument::Compact));
    if (progreso == m_analisisDejado) {
        dejarAnalisis(textoAnalisisDetenido());
        return;
    }
    if (progreso == m_progresoAnalisis)
        return;
    m_progresoAnalisis = progreso;
    m_esperaAnalisis = Escritorio::actual().temporizador();
    connect(m_esperaAnalisis.get(), &Temporizador::vencido, this, &Corvalis::vencerAnalisis);
    m_esperaAnalisis->iniciar(esperaAnalisis);
}

void Corvalis::vencerAnalisis()
{
    if (!enCurso())
        return;
    // The wait is on the clock alone: a load that failed, or whose request hangs without an
    // answer, must not keep the panel on the analysis. A latest load still unanswered or failed
    // (a later one than the last adopted) means the service stopped answering.
    const bool sinRespuesta = m_cargasIniciadas > m_cargaAdoptada;
    m_analisisDejado = m_progresoAnalisis;
    dejarAnalisis(sinRespuesta ? textoAnalisisSinServicio() : textoAnalisisDetenido());
    // The loads may have stopped (the panel closed) while the analysis went on: the service is
    // asked once more, and an analysis it answers as moving shows its progress again.
    cargar();
}

void Corvalis::dejarAnalisis(const QString &motivo)
{
    // Handed to the event loop: it may be the wait whose signal is being delivered now.
    if (m_esperaAnalisis) {
        m_esperaAnalisis->detener();
        m_esperaAnalisis.release()->deleteLater();
    }
    m_progresoAnalisis.clear();
    std::optional<QJsonObject> registro = cv.value();
    const QJsonObject analisis = registro->value(u"enCurso").toObject();
    registro->remove(u"enCurso");
    registro->insert(u"error"_s,
                     QJsonObject {{u"alcance"_s, analisis.value(u"alcance")},
                                  {u"mensaje"_s, motivo},
                                  {u"creado"_s, analisis.value(u"creado")}});
    cv = registro;
    // The reload armed while it ran waited for it alone, unless an answer is being written too.
    if (!pendiente())
        m_sondeo->detener();
}

void Corvalis::programarSondeo(double segundos)
{
    m_sondeo->detener();
    if (!m_ventana || !m_ventana->panelMostrado())
        return;
    m_sondeo->iniciar(std::chrono::milliseconds(qRound64(segundos * 1000)));
}

QCoro::Task<bool> Corvalis::consentir()
{
    if (consentido())
        co_return true;
    QPointer<Corvalis> yo(this);
    QPointer<SesionGuion> deLaVentana = sesion;
    if (acepto && deLaVentana) {
        try {
            co_await deLaVentana->nexvia().consentir();
        } catch (const Error &fallo) {
            Escritorio::actual().alertar(fallo.descripcion());
            co_return false;
        }
        // The assistant records consent only for a script the service knows.
        if (yo && deLaVentana && deLaVentana->nexvia().consentido()) {
            if (std::optional<QJsonObject> registro = cv.value()) {
                registro->insert(u"consentido"_s, true);
                cv = registro;
            }
            co_return true;
        }
        if (!yo)
            co_return false;
    }
    Escritorio::actual().alertar(tr("Antes acepta que el texto del guion se envíe a Anthropic "
                                    "para procesarlo (la casilla de abajo)."));
    co_return false;
}
