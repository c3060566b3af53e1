/*
 * Plays a browser over HTTP, finding forms and buttons with regular expressions instead of an HTML
 * engine. `redireccion` fetches the page and, unless the answer is already a redirect, hands its
 * HTML to `pulsar`, which turns the form around the wanted button into one request. That request
 * is then sent and the "Location" of its answer is read, not followed. `pulsar` touches no
 * network, so it works on any HTML text. Nothing is kept between calls: each `redireccion` has its
 * own network manager.
 */
#include "NavegadorPrueba.h"

#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The character references the stand-in's pages write: numeric ones and the five of XML.
QString sinReferencias(const QString &html)
{
    static const QRegularExpression referencia(u"&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);"_s);
    static const QHash<QString, QString> nombradas {{u"amp"_s, u"&"_s},
                                                    {u"lt"_s, u"<"_s},
                                                    {u"gt"_s, u">"_s},
                                                    {u"quot"_s, u"\""_s},
                                                    {u"apos"_s, u"'"_s}};
    QString texto;
    qsizetype desde = 0;
    // One pass over the input, so decoded text is not scanned again: "&amp;lt;" gives "&lt;", not
    // "<".
    for (const QRegularExpressionMatch &una : referencia.globalMatch(html)) {
        texto += html.mid(desde, una.capturedStart() - desde);
        const QString nombre = una.captured(1);
        // The hexadecimal form goes first because it starts with "#" too. "&#x41;" and "&#65;"
        // both give "A"; a code point above U+FFFF becomes a surrogate pair.
        if (nombre.startsWith(u"#x"))
            texto += QChar::fromUcs4(nombre.mid(2).toUInt(nullptr, 16));
        else if (nombre.startsWith(u'#'))
            texto += QChar::fromUcs4(nombre.mid(1).toUInt());
        else
            texto += nombradas.value(nombre);
        desde = una.capturedEnd();
    }
    return texto + html.mid(desde);
}

// The attributes of one tag, by lower-case name, their values without references.
QHash<QString, QString> atributos(const QString &etiqueta)
{
    // Only double-quoted values match; a bare attribute such as `disabled` is left out of the
    // result.
    static const QRegularExpression atributo(
        u"([a-zA-Z_:][-a-zA-Z0-9_:.]*)\\s*=\\s*\"([^\"]*)\""_s);
    QHash<QString, QString> valores;
    for (const QRegularExpressionMatch &uno : atributo.globalMatch(etiqueta))
        valores.insert(uno.captured(1).toLower(), sinReferencias(uno.captured(2)));
    return valores;
}

// The text a button shows: its content without tags, blanks around it.
QString textoDe(const QString &contenido)
{
    static const QRegularExpression etiqueta(u"<[^>]*>"_s);
    // Tags go before references are decoded, so an escaped "&lt;b&gt;" stays as visible text. Runs
    // of blanks inside the text shrink to one space as well.
    return sinReferencias(QString(contenido).remove(etiqueta)).simplified();
}

// Names and values are escaped apart, before joining, so a "&" or "=" inside a value cannot split
// a pair: "a&b" goes out as "a%26b".
QByteArray codificar(const QList<std::pair<QString, QString>> &campos)
{
    QByteArrayList pares;
    for (const auto &[nombre, valor] : campos)
        pares.append(QUrl::toPercentEncoding(nombre) + '=' + QUrl::toPercentEncoding(valor));
    return pares.join('&');
}

// The reply of `peticion`, waited for; redirects are left to the caller.
QNetworkReply *esperar(QNetworkAccessManager &red, QNetworkRequest peticion,
                       const QByteArray &metodo, const QByteArray &cuerpo = {})
{
    // With manual redirects the reply ends at the 3xx answer itself, which keeps its "Location"
    // readable.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    if (metodo == "POST")
        peticion.setHeader(QNetworkRequest::ContentTypeHeader,
                           u"application/x-www-form-urlencoded"_s);
    QNetworkReply *respuesta = red.sendCustomRequest(peticion, metodo, cuerpo);
    QEventLoop bucle;
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    // A reply that had already finished would not emit `finished` again, and the loop would wait
    // forever.
    if (!respuesta->isFinished())
        bucle.exec();
    // The deletion is only scheduled, so the caller can still read the reply, but must do so
    // before `red` is destroyed or control returns to its event loop.
    respuesta->deleteLater();
    return respuesta;
}

} // namespace

namespace NavegadorPrueba {

std::optional<Envio> pulsar(const QUrl &pagina, const QString &html, const QString &boton)
{
    static const QRegularExpression formulario(
        u"<form\\b([^>]*)>(.*?)</form>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression etiquetaBoton(
        u"<button\\b([^>]*)>(.*?)</button>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entrada(u"<input\\b([^>]*)>"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // Forms are tried in page order, and the first one holding a button with exactly that text
    // wins.
    for (const QRegularExpressionMatch &uno : formulario.globalMatch(html)) {
        const QString contenido = uno.captured(2);
        std::optional<QHash<QString, QString>> pulsado;
        for (const QRegularExpressionMatch &candidato : etiquetaBoton.globalMatch(contenido)) {
            if (textoDe(candidato.captured(2)) == boton) {
                pulsado = atributos(candidato.captured(1));
                break;
            }
        }
        if (!pulsado)
            continue;
        QList<std::pair<QString, QString>> campos;
        for (const QRegularExpressionMatch &campo : entrada.globalMatch(contenido)) {
            const QHash<QString, QString> suyos = atributos(campo.captured(1));
            const QString tipo = suyos.value(u"type"_s, u"text"_s).toLower();
            // Other buttons of the form send nothing; only the one pressed does.
            if (suyos.contains(u"name"_s) && tipo != u"submit" && tipo != u"button")
                campos.append({suyos.value(u"name"_s), suyos.value(u"value"_s)});
        }
        if (pulsado->contains(u"name"_s))
            campos.append({pulsado->value(u"name"_s), pulsado->value(u"value"_s)});

        const QHash<QString, QString> delFormulario = atributos(uno.captured(1));
        Envio envio;
        // A relative action is resolved against the page: "ok" on "/a/login" gives "/a/ok".
        // Without an action the form goes to the page's own address.
        envio.destino = pagina.resolved(QUrl(delFormulario.value(u"action"_s)));
        envio.metodo = delFormulario.value(u"method"_s, u"get"_s).toUpper().toLatin1();
        if (envio.metodo == "POST") {
            envio.cuerpo = codificar(campos);
        } else {
            // Any method other than POST is sent as GET, and the fields replace whatever query the
            // action had.
            envio.metodo = "GET";
            envio.destino.setQuery(QString::fromLatin1(codificar(campos)));
        }
        return envio;
    }
    return std::nullopt;
}

QString redireccion(const QUrl &pagina)
{
    // Both requests share this manager, so a cookie set by the page goes back with its form.
    QNetworkAccessManager red;
    QNetworkReply *respuesta = esperar(red, QNetworkRequest(pagina), "GET");
    if (respuesta->hasRawHeader("Location"))
        return QString::fromUtf8(respuesta->rawHeader("Location"));
    const std::optional<Envio> envio
        = pulsar(pagina, QString::fromUtf8(respuesta->readAll()), u"Conectar"_s);
    if (!envio)
        return {};
    respuesta = esperar(red, QNetworkRequest(envio->destino), envio->metodo, envio->cuerpo);
    return QString::fromUtf8(respuesta->rawHeader("Location"));
}

} // namespace NavegadorPrueba
