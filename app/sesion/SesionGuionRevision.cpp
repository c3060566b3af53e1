// Revision marks: switching revision mode, clearing one margin mark by taking its text into the
// base, folding edits made while the revision is paused into the base, and the earlier revisions
// of a script.

#include "SesionGuion.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/LecturaJson.h"
#include "servicio/ClienteAPI.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include <exception>

namespace {

const QString claveIdRevision = QStringLiteral("id");
const QString claveTipo = QStringLiteral("tipo");
const QString claveTextoRevision = QStringLiteral("texto");

QString avisoBase()
{
    return QCoreApplication::translate(
        "SesionGuion",
        "No se pudo guardar. Vuelve a abrir el guion para ver la revisión como está.");
}
// A local script's code is a path on this machine: it never goes to the service.
QString avisoSoloNube()
{
    return QCoreApplication::translate(
        "SesionGuion", "Las revisiones sólo se pueden usar en un guion de Tavorline.");
}

QJsonArray arreglo(const QList<QJsonObject> &objetos)
{
    QJsonArray lista;
    for (const QJsonObject &objeto : objetos)
        lista.append(objeto);
    return lista;
}

std::optional<QString> textoDeRevision(const QJsonObject &objeto, const QString &clave)
{
    const QJsonValue valor = objeto.value(clave);
    return valor.isString() ? std::optional(valor.toString()) : std::nullopt;
}

// The ids of the entries, in order; entries without a text id are left out.
QStringList idsDe(const QList<QJsonObject> &base)
{
    QStringList ids;
    for (const QJsonObject &entrada : base) {
        if (const std::optional<QString> id = textoDeRevision(entrada, claveIdRevision))
            ids.append(*id);
    }
    return ids;
}

const Renglon *renglonCon(const QList<Renglon> &renglones, const QString &id)
{
    for (const Renglon &renglon : renglones) {
        if (renglon.id == id)
            return &renglon;
    }
    return nullptr;
}

// The base text of a line: empty when the base has no entry for it or the entry no text.
QString textoEnBase(const QList<QJsonObject> &base, const QString &id)
{
    for (const QJsonObject &entrada : base) {
        if (textoDeRevision(entrada, claveIdRevision) == id)
            return textoDeRevision(entrada, claveTextoRevision).value_or(QString());
    }
    return {};
}

// What the user reads of a failure; the project's own errors answer their description.
QString descripcionDe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

void SesionGuion::subirVersionRevision()
{
    ++m_versionRevision;
    Q_EMIT versionRevisionCambiada();
}

QCoro::Task<std::optional<QString>> SesionGuion::cambiarModoRevision(bool activo,
                                                                     std::optional<QString> color)
{
    if (esLocal()) {
        setAviso(avisoSoloNube());
        co_return std::nullopt;
    }
    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    co_await volcar();
    if (!yo)
        co_return std::nullopt;

    QJsonObject respuesta;
    try {
        respuesta = co_await cliente().modoRevision(codigo, activo, color);
    } catch (const std::exception &error) {
        if (yo)
            setAviso(descripcionDe(error));
        co_return std::nullopt;
    }
    if (!yo)
        co_return std::nullopt;

    // The service worked the new revision set in a copy; this script stays as the earlier one.
    if (const std::optional<QString> nueva = textoDeRevision(respuesta, QStringLiteral("nueva")))
        co_return nueva;

    asignar(m_colorRevision, textoDeRevision(respuesta, QStringLiteral("colorRevision")),
            &SesionGuion::colorRevisionCambiado);
    const QJsonValue pausada = respuesta.value(QStringLiteral("revisionPausada"));
    asignar(m_revisionPausada, pausada.isBool() ? pausada.toBool() : !activo,
            &SesionGuion::revisionPausadaCambiada);
    if (std::optional<QList<QJsonObject>> base
        = LecturaJson::objetos(respuesta.value(QStringLiteral("baseRevision"))))
        m_baseRevision = std::move(*base);
    m_fotoRevision = m_renglones;
    subirVersionRevision();
    co_return std::nullopt;
}

QCoro::Task<> SesionGuion::limpiarRevision(RevisionGuion::Marca marca)
{
    if (esLocal()) {
        setAviso(avisoSoloNube());
        co_return;
    }
    vaciarEditorSiHay();

    QList<QJsonObject> base = m_baseRevision;
    QList<QJsonObject> operaciones;
    try {
        NucleoColaboracion &n = NucleoColaboracion::compartidoOError();
        const QJsonArray actuales = arreglo(foto(m_renglones));
        for (const RevisionGuion::Fuente &fuente : std::as_const(marca.fuentes)) {
            if (fuente.tipo == u"cambio") {
                const Renglon *renglon = renglonCon(m_renglones, fuente.id);
                if (!renglon)
                    continue;
                const QString actual = renglon->texto();
                const QJsonValue limpio
                    = n.revision(QStringLiteral("limpiarLinea"),
                                 {textoEnBase(base, fuente.id), actual, fuente.a, fuente.b});
                QJsonObject entrada {
                    {claveIdRevision, renglon->id},
                    {claveTipo, renglon->tipo},
                    {claveTextoRevision, limpio.isString() ? limpio.toString() : actual}};
                const QJsonValue puesta
                    = n.revision(QStringLiteral("ponerEnBase"), {arreglo(base), entrada, actuales});
                if (std::optional<QList<QJsonObject>> nueva = LecturaJson::objetos(puesta))
                    base = std::move(*nueva);
                entrada.insert(QStringLiteral("op"), QStringLiteral("poner"));
                operaciones.append(entrada);
                continue;
            }

            const QStringList antes = idsDe(base);
            // Deletions at the end of the script hang from no line: the core takes null for them.
            const QJsonValue linea
                = fuente.tipo == u"final" ? QJsonValue(QJsonValue::Null) : QJsonValue(fuente.id);
            const QJsonValue sin = n.revision(QStringLiteral("quitarBorradosAntesDe"),
                                              {arreglo(base), actuales, linea});
            if (std::optional<QList<QJsonObject>> nueva = LecturaJson::objetos(sin))
                base = std::move(*nueva);
            const QStringList despues = idsDe(base);
            const QSet<QString> quedan(despues.cbegin(), despues.cend());
            QJsonArray quitados;
            for (const QString &id : antes) {
                if (!quedan.contains(id) && !quitados.contains(id))
                    quitados.append(id);
            }
            if (!quitados.isEmpty())
                operaciones.append({{QStringLiteral("op"), QStringLiteral("quitar")},
                                    {QStringLiteral("ids"), quitados}});
        }
    } catch (const std::exception &) {
        setAviso(avisoBase());
        co_return;
    }
    if (operaciones.isEmpty())
        co_return;

    // Stored before the flush suspends, so typing that arrives meanwhile is marked against the
    // new base.
    m_baseRevision = base;
    subirVersionRevision();

    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    co_await volcar();
    if (!yo)
        co_return;
    try {
        co_await cliente().baseRevision(codigo, operaciones);
    } catch (const std::exception &) {
        if (yo)
            setAviso(avisoBase());
    }
}

void SesionGuion::absorberEnPausa()
{
    NucleoColaboracion *n = nucleo();
    if (m_colorRevision && m_revisionPausada && m_fotoRevision && n) {
        try {
            const QJsonValue absorbida
                = n->revision(QStringLiteral("absorber"),
                              {arreglo(m_baseRevision), arreglo(foto(*m_fotoRevision)),
                               arreglo(foto(m_renglones))});
            if (std::optional<QList<QJsonObject>> base = LecturaJson::objetos(absorbida))
                m_baseRevision = std::move(*base);
        } catch (const std::exception &) {
            // The base stays behind; the edit then shows as a mark the user can clear.
        }
    }
    m_fotoRevision = m_renglones;
}

QCoro::Task<QList<RevisionAnterior>> SesionGuion::revisionesAnteriores()
{
    if (esLocal())
        co_return QList<RevisionAnterior>();
    try {
        co_return co_await cliente().revisiones(m_codigo);
    } catch (const std::exception &) {
        // The panel shows no earlier revisions; opening it again asks once more.
    }
    co_return QList<RevisionAnterior>();
}

QCoro::Task<std::optional<QString>> SesionGuion::restaurar(RevisionAnterior revision)
{
    const OperacionOtro operacion
        = [id = revision.id](const ClienteAPI &api, const QString &codigo) {
              return api.restaurarRevision(codigo, id);
          };
    co_return co_await abrirOtro(operacion);
}

QCoro::Task<std::optional<QString>> SesionGuion::copia(RevisionAnterior revision)
{
    const OperacionOtro operacion
        = [id = revision.id](const ClienteAPI &api, const QString &codigo) {
              return api.copiaDeRevision(codigo, id);
          };
    co_return co_await abrirOtro(operacion);
}

QCoro::Task<std::optional<QString>> SesionGuion::restaurarBloqueada()
{
    const OperacionOtro operacion = [](const ClienteAPI &api, const QString &codigo) {
        return api.restaurarBloqueada(codigo);
    };
    co_return co_await abrirOtro(operacion);
}

QCoro::Task<std::optional<QString>> SesionGuion::abrirOtro(OperacionOtro operacion)
{
    if (esLocal()) {
        setAviso(avisoSoloNube());
        co_return std::nullopt;
    }
    QPointer<SesionGuion> yo(this);
    const QString codigo = m_codigo;
    co_await volcar();
    if (!yo)
        co_return std::nullopt;
    try {
        // The client outlives the request: the operation's task refers to it.
        const ClienteAPI api = cliente();
        co_return co_await operacion(api, codigo);
    } catch (const std::exception &error) {
        if (yo)
            setAviso(descripcionDe(error));
    }
    co_return std::nullopt;
}
