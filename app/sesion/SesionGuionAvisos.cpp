// What other people do to a cloud script beyond its text, as the live channel announces it, and
// the commenter's own path for notes to the service.

#include "SesionGuion.h"

#include "comun/JsonIgual.h"
#include "servicio/ClienteAPI.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

#include <exception>

namespace {

// The words of an "ortografia" notice: "palabras" when it is a list of texts, else "palabra".
QStringList palabrasDe(const QJsonObject &datos)
{
    const QJsonValue palabras = datos.value(QStringLiteral("palabras"));
    if (palabras.isArray()) {
        QStringList lista;
        bool todasTexto = true;
        for (const QJsonValue &palabra : palabras.toArray()) {
            todasTexto = todasTexto && palabra.isString();
            lista.append(palabra.toString());
        }
        if (todasTexto)
            return lista;
    }
    const QJsonValue palabra = datos.value(QStringLiteral("palabra"));
    return palabra.isString() ? QStringList {palabra.toString()} : QStringList();
}

// The last component of the path of an address, decoded; none without a valid address.
std::optional<QString> ultimoComponente(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    const QUrl url(valor.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    // Split before decoding, as an encoded "/" belongs to the component.
    const QStringList piezas = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (piezas.isEmpty())
        return std::nullopt;
    return QUrl::fromPercentEncoding(piezas.last().toUtf8());
}

// The notes of a line; missing or malformed notes count as none.
QJsonArray notasDe(const Renglon &renglon)
{
    const QJsonValue notas = renglon.resto.value(QStringLiteral("notas"));
    if (!notas.isArray())
        return {};
    const QJsonArray lista = notas.toArray();
    for (const QJsonValue &nota : lista) {
        if (!nota.isObject())
            return {};
    }
    return lista;
}

} // namespace

// ---- Live notices

void SesionGuion::atenderAviso(const QString &tipo, const QJsonObject &datos)
{
    const std::optional<qint64> usuarioId = m_usuario ? std::optional(m_usuario->id) : std::nullopt;
    if (tipo == u"ortografia") {
        if (m_avisoOrtografia)
            m_avisoOrtografia(palabrasDe(datos));
    } else if (tipo == u"configuracion") {
        // Detached, like every fetch below: each holds the session weakly.
        releerConfiguracion();
    } else if (tipo == u"rol-cambiado") {
        if (esParaMi(datos, usuarioId))
            releerDatos();
    } else if (tipo == u"acceso-retirado") {
        if (esParaMi(datos, usuarioId)) {
            setSoloLectura(true);
            setPuedeComentar(false);
            setAvisoCambio(QStringLiteral("acceso-retirado"));
        }
    } else if (tipo == u"revision-nueva") {
        avisoRevisionNueva(datos);
    } else if (tipo == u"locaciones") {
        refrescarDisponibilidad();
    } else if (tipo == u"ia") {
        if (m_recargarIa)
            m_recargarIa();
    }
}

void SesionGuion::avisoRevisionNueva(const QJsonObject &datos)
{
    std::optional<QString> codigo = ultimoComponente(datos.value(QStringLiteral("url")));
    // The code goes into request paths and into the navigation that opens scripts: one that could
    // climb out of its path component ("..", an encoded "/") or name a file of this machine
    // ("archivo:") is dropped, and the notice stays without a code to follow.
    if (codigo && !esCodigoServicio(*codigo))
        codigo.reset();
    asignar(m_revisionNueva, codigo, &SesionGuion::revisionNuevaCambiada);
    const QJsonValue autor = datos.value(QStringLiteral("autorNombre"));
    asignar(m_autorRevisionNueva, autor.isString() ? std::optional(autor.toString()) : std::nullopt,
            &SesionGuion::autorRevisionNuevaCambiado);
    setAvisoCambio(QStringLiteral("revision-nueva"));
}

// The service makes its codes of ASCII letters and digits; "-" and "_" are let through as well,
// as neither can change what a path means.
bool SesionGuion::esCodigoServicio(const QString &codigo)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return forma.match(codigo).hasMatch();
}

QCoro::Task<> SesionGuion::releerConfiguracion()
{
    QPointer<SesionGuion> yo(this);
    QByteArray respuesta;
    try {
        respuesta = co_await cliente().guion(m_codigo);
    } catch (const std::exception &) {
        // The settings stay as they are; the next notice or opening reads them again.
        co_return;
    }
    if (!yo)
        co_return;
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta);
    const QJsonValue configuracion = documento.object().value(QStringLiteral("configuracion"));
    if (!documento.isObject() || !configuracion.isObject())
        co_return;
    setConfiguracion(configuracion.toObject());
    subirVersionConfiguracion();
}

QCoro::Task<> SesionGuion::releerDatos()
{
    QPointer<SesionGuion> yo(this);
    QByteArray respuesta;
    try {
        respuesta = co_await cliente().guion(m_codigo);
    } catch (const std::exception &) {
        // The rights stay as they are; the poll loop still learns the role from the service.
        co_return;
    }
    if (!yo)
        co_return;
    try {
        leerDatos(respuesta);
    } catch (const Error &) {
        // A record that cannot be read changes nothing; the fetch itself succeeded, so the
        // views read the settings again all the same.
    }
    subirVersionConfiguracion();
}

void SesionGuion::subirVersionConfiguracion()
{
    ++m_versionConfiguracion;
    Q_EMIT versionConfiguracionCambiada();
}

// ---- Commenter notes

void SesionGuion::anotarNotasComentador(const QList<Renglon> &antes, const QList<Renglon> &despues)
{
    QHash<QString, const Renglon *> previas;
    for (const Renglon &renglon : antes) {
        if (!previas.contains(renglon.id))
            previas.insert(renglon.id, &renglon);
    }
    for (const Renglon &renglon : despues) {
        const Renglon *previa = previas.value(renglon.id);
        if (!JsonIgual::iguales(notasDe(renglon), previa ? notasDe(*previa) : QJsonArray()))
            m_notasPorMandar.insert(renglon.id);
    }
    if (m_notasPorMandar.isEmpty())
        return;

    if (!m_envioNotas) {
        m_envioNotas = new QTimer(this);
        m_envioNotas->setSingleShot(true);
        // Detached: the send holds the session weakly.
        connect(m_envioNotas, &QTimer::timeout, this, [this] { mandarNotas(); });
    }
    // Restarting the wait cancels the send that had not started yet.
    m_envioNotas->start(m_esperaNotas);
}

QCoro::Task<> SesionGuion::mandarNotas()
{
    QPointer<SesionGuion> yo(this);
    const QSet<QString> tomadas = std::exchange(m_notasPorMandar, {});
    QJsonObject notas;
    for (const Renglon &renglon : std::as_const(m_renglones)) {
        if (tomadas.contains(renglon.id) && !notas.contains(renglon.id))
            notas.insert(renglon.id, notasDe(renglon));
    }

    try {
        const ClienteAPI api = cliente();
        co_await api.notasComentador(m_codigo, notas);
    } catch (const std::exception &) {
        // The next change of notes sends these lines again, with their notes as they are then.
        if (yo)
            m_notasPorMandar.unite(tomadas);
    }
}
