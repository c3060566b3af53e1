// Changes that do not come from typing: undo and redo through the core's history, changes other
// tools made directly in the core document, and the lines of an earlier revision.

#include "SesionGuion.h"

#include "colaboracion/ErrorJSON.h"
#include "colaboracion/NucleoColaboracion.h"
#include "colaboracion/RespuestasNucleo.h"
#include "modelo/NumeracionEscenas.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QString avisoRevision()
{
    return QCoreApplication::translate("SesionGuion",
                                       "No se pudo cargar esa revisión. Intenta de nuevo.");
}

// The core's word on where an undo or redo changed the text: {"id", "desde"}, or null.
std::optional<QPair<QString, int>> lugarDe(const QByteArray &json)
{
    const QJsonValue lugar = RespuestasNucleo::json(json);
    if (lugar.isNull())
        return std::nullopt;
    const QJsonValue id = lugar.toObject().value(QStringLiteral("id"));
    const QJsonValue desde = lugar.toObject().value(QStringLiteral("desde"));
    if (!id.isString() || !desde.isDouble() || desde.toDouble() < 0)
        throw ErrorJSON(QStringLiteral("El lugar del historial no es válido"));
    return QPair<QString, int>(id.toString(), desde.toInt());
}

} // namespace

void SesionGuion::encolarYEnviar(const QString &actualizacion)
{
    m_cola.encolar(actualizacion);
    guardarLocal(false);
    setSinEnviar(true);
    // Detached: the send loop holds the session weakly.
    enviar();
    programarGuardado();
}

void SesionGuion::cambiarHistorial(bool rehacer)
{
    m_lugarHistorial.reset();
    if (m_soloLectura || m_regenerado || !m_documento)
        return;
    NucleoColaboracion *n = nullptr;
    try {
        n = &NucleoColaboracion::compartidoOError();
    } catch (const Error &error) {
        setAviso(error.descripcion());
        return;
    }
    // Re-reading the core after moving its history would overwrite lines it has not taken yet.
    if (m_edicionSinNucleo && !entregarAlNucleo())
        return;

    Q_EMIT textoAjenoPorEntrar();
    std::optional<QString> actualizacion;
    NucleoColaboracion::MarcasHistorial antes;
    try {
        antes = n->marcasHistorial(*m_documento);
        actualizacion = rehacer ? n->rehacer(*m_documento) : n->deshacer(*m_documento);
    } catch (const Error &error) {
        Q_EMIT textoAjenoEntrado();
        setAviso(error.descripcion());
        return;
    }
    if (!actualizacion) {
        Q_EMIT textoAjenoEntrado();
        return;
    }
    try {
        m_lugarHistorial = lugarDe(n->lugarHistorial(*m_documento));
    } catch (const Error &) {
        // The step went through; whoever puts the caret after it finds the place by itself.
    }

    // The core has moved either way: its update goes to the service even when the lines could
    // not be read back, or every later update would build on a change the service never got.
    std::optional<QString> fallo;
    try {
        leerContenido();
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!fallo)
        subirVersionRemota();
    encolarYEnviar(*actualizacion);
    Q_EMIT textoAjenoEntrado();
    if (fallo)
        setAviso(*fallo);

    // Which steps moved: yjs may pass over steps whose change others already took away, so the
    // marks are compared rather than assumed to be the newest one.
    try {
        const QList<qint64> despues = n->marcasHistorial(*m_documento).deshacer;
        const QSet<qint64> antesSet(antes.deshacer.cbegin(), antes.deshacer.cend());
        const QSet<qint64> despuesSet(despues.cbegin(), despues.cend());
        const QSet<qint64> deshechos = antesSet - despuesSet;
        const QSet<qint64> rehechos = despuesSet - antesSet;
        if (!deshechos.isEmpty() || !rehechos.isEmpty())
            Q_EMIT historialMovido(deshechos, rehechos);
    } catch (const Error &) {
        // The change itself went through; only the tools that follow their steps miss this move.
    }
}

std::optional<qint64> SesionGuion::ultimoPaso() const
{
    NucleoColaboracion *n = nucleo();
    if (!n || !m_documento)
        return std::nullopt;
    try {
        const QList<qint64> marcas = n->marcasHistorial(*m_documento).deshacer;
        return marcas.isEmpty() ? std::nullopt : std::optional(marcas.constLast());
    } catch (const Error &) {
        return std::nullopt;
    }
}

bool SesionGuion::entregarAntesDeCambiarNucleo()
{
    vaciarEditorSiHay();
    return !m_edicionSinNucleo || entregarAlNucleo();
}

void SesionGuion::adoptarDelNucleo(const std::optional<QString> &actualizacion)
{
    if (!actualizacion || actualizacion->isEmpty())
        return;
    // A session that may not write never sends, whatever a tool did to the core document.
    if (m_soloLectura || m_regenerado)
        return;

    // The numbers the headings showed before the tool's change, which the change must not move.
    const QHash<QString, QString> yaEran = NumeracionEscenas::mostrados(m_renglones);
    encolarYEnviar(*actualizacion);
    try {
        leerContenido();
    } catch (const Error &error) {
        setAviso(error.descripcion());
    }

    // The numbers of the headings the tool added belong to its change: one undo takes back both.
    QList<Renglon> lineas = m_renglones;
    NumeracionEscenas::asignar(lineas, m_configuracion.modoNumeracion, yaEran);
    if (lineas != m_renglones) {
        m_edicionesSinNucleo = EdicionesTexto::entre(m_renglones, lineas);
        setRenglones(std::move(lineas));
        absorberEnPausa();
        entregarAlNucleo({}, true);
    }
    subirVersionRemota();
}

QCoro::Task<std::optional<QList<Renglon>>> SesionGuion::contenidoDe(RevisionAnterior revision)
{
    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    QJsonObject respuesta;
    try {
        respuesta = co_await cliente().contenidoRevision(codigo, revision.id);
        NucleoColaboracion::compartidoOError();
    } catch (const std::exception &) {
        if (yo)
            setAviso(avisoRevision());
        co_return std::nullopt;
    }
    if (!yo)
        co_return std::nullopt;

    const QJsonValue contenido = respuesta.value(QStringLiteral("contenido"));
    const QJsonObject elementos {
        {QStringLiteral("elementos"), contenido.isArray() ? contenido : QJsonArray()}};
    // The same reading as the document's own lines, one empty scene heading when none.
    co_return renglonesDe(QJsonDocument(elementos).toJson(QJsonDocument::Compact));
}
