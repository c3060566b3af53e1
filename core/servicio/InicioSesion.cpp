#include "InicioSesion.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <vector>

namespace {

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The value of the first query item called `nombre`; an item written without "=" has none.
std::optional<QString> primero(const QString &consulta, const QString &nombre)
{
    // Split by hand rather than through QUrlQuery, which reads "state" and "state=" alike.
    const QStringList pares = consulta.split(u'&');
    for (const QString &par : pares) {
        const qsizetype igual = par.indexOf(u'=');
        const QString clave = igual < 0 ? par : par.left(igual);
        if (QUrl::fromPercentEncoding(clave.toUtf8()) != nombre)
            continue;
        if (igual < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(par.mid(igual + 1).toUtf8());
    }
    return std::nullopt;
}

// The scheme exactly as written: what comes before the first ":".
QStringView esquemaEscrito(const QString &direccion)
{
    const qsizetype dosPuntos = direccion.indexOf(u':');
    return dosPuntos < 0 ? QStringView() : QStringView(direccion).left(dosPuntos);
}

// The host exactly as written: the authority after "//", without its user part and port.
QStringView hostEscrito(const QString &direccion)
{
    const qsizetype inicio = direccion.indexOf(u"://");
    if (inicio < 0)
        return {};
    QStringView autoridad = QStringView(direccion).mid(inicio + 3);
    for (qsizetype i = 0; i < autoridad.size(); ++i) {
        if (autoridad[i] == u'/' || autoridad[i] == u'?' || autoridad[i] == u'#') {
            autoridad = autoridad.left(i);
            break;
        }
    }
    if (const qsizetype arroba = autoridad.lastIndexOf(u'@'); arroba >= 0)
        autoridad = autoridad.mid(arroba + 1);
    if (const qsizetype puerto = autoridad.lastIndexOf(u':'); puerto >= 0)
        autoridad = autoridad.left(puerto);
    return autoridad;
}

// The query of a "tavorline://auth" callback, still encoded; nothing for any other address or
// one without a query.
std::optional<QString> consultaDevolucion(const QString &direccion)
{
    // Compared on the text as it came: QUrl would lower-case the scheme and the host first.
    if (esquemaEscrito(direccion) != u"tavorline" || hostEscrito(direccion) != u"auth")
        return std::nullopt;
    const QUrl url(direccion, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    QString consulta = url.query(QUrl::FullyEncoded);
    if (!url.hasQuery() || consulta.isEmpty())
        return std::nullopt;
    return consulta;
}

} // namespace

InicioSesion::InicioSesion(const QUrl &servidor)
    : m_verificador(aleatorio(32))
    , m_estado(aleatorio(16))
{
    // The page lives beside the API, not below "api/v1/"; the base URL's own path stays in front.
    m_urlAutorizar = servidor;
    QString camino = servidor.path(QUrl::FullyDecoded);
    if (!camino.endsWith(u'/'))
        camino += u'/';
    m_urlAutorizar.setPath(camino + QStringLiteral("oauth/autorizar"), QUrl::DecodedMode);

    QUrlQuery consulta;
    consulta.setQueryItems({{QStringLiteral("redirect_uri"), redireccion()},
                            {QStringLiteral("state"), m_estado},
                            {QStringLiteral("code_challenge"), desafio(m_verificador)},
                            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
    m_urlAutorizar.setQuery(consulta);
}

std::optional<QString> InicioSesion::codigo(const QString &direccion) const
{
    const std::optional<QString> consulta = consultaDevolucion(direccion);
    if (!consulta)
        return std::nullopt;

    const std::optional<QString> estado = primero(*consulta, QStringLiteral("state"));
    if (!estado || *estado != m_estado)
        return std::nullopt;

    std::optional<QString> codigo = primero(*consulta, QStringLiteral("code"));
    if (!codigo || codigo->isEmpty())
        return std::nullopt;
    return codigo;
}

std::optional<QString> InicioSesion::estadoDe(const QString &direccion)
{
    const std::optional<QString> consulta = consultaDevolucion(direccion);
    if (!consulta)
        return std::nullopt;
    return primero(*consulta, QStringLiteral("state"));
}

QString InicioSesion::desafio(const QString &verificador)
{
    return base64url(QCryptographicHash::hash(verificador.toUtf8(), QCryptographicHash::Sha256));
}

QString InicioSesion::aleatorio(int bytes)
{
    std::vector<quint32> palabras(size_t((bytes + 3) / 4));
    QRandomGenerator::system()->fillRange(palabras.data(), qsizetype(palabras.size()));
    const QByteArray crudo(reinterpret_cast<const char *>(palabras.data()), bytes);
    return base64url(crudo);
}
