// Narrative structures, the AI door and the PDF reports the service renders.
#include "ClienteAPI.h"

#include "servicio/OperacionesServicio.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <jsc/jsc.h>

#include <memory>

using namespace OperacionesServicio;

namespace {

// Releases one reference to a GObject. g_object_unref complains about a null pointer, hence the
// test.
struct SoltarObjeto
{
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
// Owns exactly one reference, so it may wrap only pointers whose ownership the library hands over.
// Wrapping a borrowed one would release it twice.
template<typename T>
using Ref = std::unique_ptr<T, SoltarObjeto>;

// GBytes is not a GObject and has its own reference count, so SoltarObjeto cannot release it.
struct SoltarBytes
{
    void operator()(GBytes *b) const { g_bytes_unref(b); }
};

// Goes through bytes with an explicit length so that a U+0000 in the value survives; a plain C
// string would end there. The QString holds its own copy, so the bytes can be released on return.
QString textoDe(JSCValue *valor)
{
    std::unique_ptr<GBytes, SoltarBytes> bytes(jsc_value_to_string_as_bytes(valor));
    gsize largo = 0;
    const auto *datos = static_cast<const char *>(g_bytes_get_data(bytes.get(), &largo));
    return QString::fromUtf8(datos, qsizetype(largo));
}

// The keys of the reply's "plantillas" in the order JavaScript gives an object's own keys:
// array indices first, ascending, then the others as they first appear in the text. Qt's JSON
// object sorts its keys, and the templates must keep the service's order. A throw-away context
// of its own, so nothing here meets the collaboration core; any failure gives [].
QStringList ordenDePlantillas(const QByteArray &respuesta)
{
    // Declared first and therefore released last, after the values created in it.
    Ref<JSCContext> contexto(jsc_context_new());
    // The text travels with its length, so a U+0000 inside it cannot cut it short.
    const QByteArray utf8 = QString::fromUtf8(respuesta).toUtf8();
    // Malformed UTF-8 in the reply has already been replaced by the round trip through QString, so
    // the engine receives well-formed text.
    std::unique_ptr<GBytes, SoltarBytes> bytes(g_bytes_new(utf8.constData(), gsize(utf8.size())));
    Ref<JSCValue> texto(jsc_value_new_string_from_bytes(contexto.get(), bytes.get()));
    // The reply enters as a string variable and is never pasted into the script, so JSON.parse
    // treats it as data whatever it contains.
    jsc_context_set_value(contexto.get(), "texto", texto.get());

    // For {"plantillas":{"b":{},"10":{},"a":{},"2":{}}} the result is 2, 10, b, a. A missing or
    // null "plantillas" becomes {} and gives an empty list. The -1 says the script text ends at
    // its null character.
    Ref<JSCValue> claves(jsc_context_evaluate(
        contexto.get(), "Object.keys(JSON.parse(texto).plantillas || {})", -1));
    // Malformed JSON shows up as an exception kept in the context. That pointer is borrowed from
    // the context, so it is not wrapped in Ref.
    if (jsc_context_get_exception(contexto.get()) || !claves || !jsc_value_is_array(claves.get()))
        return {};
    Ref<JSCValue> largo(jsc_value_object_get_property(claves.get(), "length"));
    const int total = jsc_value_to_int32(largo.get());
    QStringList orden;
    for (int i = 0; i < total; ++i) {
        Ref<JSCValue> clave(jsc_value_object_get_property_at_index(claves.get(), guint(i)));
        // All or nothing: one unexpected key discards the keys already collected, so a partial
        // order is never returned.
        if (!jsc_value_is_string(clave.get()))
            return {};
        orden.append(textoDe(clave.get()));
    }
    return orden;
}

// Request and decoding in one step for endpoints that answer with an object. The client is held by
// value so it survives the wait, and without a body none is sent.
QCoro::Task<QJsonObject> objeto(ClienteAPI cliente, QString metodo, QString ruta,
                                std::optional<QJsonObject> cuerpo = std::nullopt)
{
    std::optional<QByteArray> texto;
    if (cuerpo)
        texto = json(*cuerpo);
    co_return registro(co_await estandar(cliente, metodo, ruta, texto));
}

// A truth value, or a number that is exactly 0 or 1; anything else is false.
bool verdad(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool();
    // A missing key arrives as an undefined value and also ends here as false, as do 2, 0.5 and
    // the text "true".
    return valor.isDouble() && valor.toDouble() == 1.0;
}

// The service's own message wins, even an empty one; the fallback names its translation context
// explicitly because a free function has no tr().
QString mensajeIa(const QJsonObject &respuesta)
{
    const QJsonValue mensaje = respuesta.value(u"message");
    if (mensaje.isString())
        return mensaje.toString();
    return QCoreApplication::translate("ClienteAPI", "Nexvia no pudo responder.");
}

QString rutaPersonajes(const QString &codigo, const QString &resto)
{
    return QStringLiteral("guiones/") + codigo + QStringLiteral("/personajes/") + resto;
}

} // namespace

// The same reply is read twice: registro supplies the contents, and the raw bytes supply the order
// that QJsonObject has lost. If templates come with an empty order, the order could not be read.
QCoro::Task<EstructurasNarrativas> ClienteAPI::estructurasNarrativas() const
{
    const QByteArray respuesta
        = co_await estandar(*this, QStringLiteral("GET"), QStringLiteral("estructuras-narrativas"));
    const QJsonObject lectura = registro(respuesta);
    EstructurasNarrativas resultado {lectura.value(u"plantillas").toObject(),
                                     ordenDePlantillas(respuesta),
                                     listaDeObjetos(lectura.value(u"biblioteca"))};
    co_return resultado;
}

// The id decides between replacing and creating: with "e1" it is a PUT to
// "estructuras-narrativas/e1", without one a POST to the collection.
QCoro::Task<EstructuraGuardada>
ClienteAPI::guardarEstructura(std::optional<QString> id, QString nombre, QList<QJsonObject> puntos,
                              std::optional<QList<QJsonObject>> carriles) const
{
    QJsonObject cuerpo {{QStringLiteral("nombre"), nombre},
                        {QStringLiteral("puntos"), arreglo(puntos)}};
    // An absent value leaves the key out, whereas an empty list is sent as [], so the service can
    // tell the two apart.
    if (carriles)
        cuerpo.insert(QStringLiteral("carriles"), arreglo(*carriles));
    const QString metodo = id ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QString ruta = id ? QStringLiteral("estructuras-narrativas/") + *id
                            : QStringLiteral("estructuras-narrativas");
    const QJsonObject respuesta = co_await objeto(*this, metodo, ruta, cuerpo);
    const QJsonValue nuevo = respuesta.value(u"id");
    // A reply without a text id is not an error; the caller gets nullopt and still receives the
    // library.
    EstructuraGuardada resultado {nuevo.isString() ? std::optional(nuevo.toString()) : std::nullopt,
                                  listaDeObjetos(respuesta.value(u"biblioteca"))};
    co_return resultado;
}

QCoro::Task<QList<QJsonObject>> ClienteAPI::eliminarEstructura(QString id) const
{
    const QJsonObject respuesta = co_await objeto(*this, QStringLiteral("DELETE"),
                                                  QStringLiteral("estructuras-narrativas/") + id);
    co_return listaDeObjetos(respuesta.value(u"biblioteca"));
}

// Single way to the AI endpoints. A 422 becomes ErrorIa with a message to show and the consent
// flag, any other status outside 2xx becomes the general error, and a success gives the reply's
// object, which may be empty.
QCoro::Task<QJsonObject> ClienteAPI::nexvia(QString metodo, QString ruta,
                                            std::optional<QJsonObject> cuerpo, Consulta consulta,
                                            bool rutaCodificada) const
{
    std::optional<QByteArray> texto;
    if (cuerpo)
        texto = json(*cuerpo);
    const Respuesta respuesta = co_await peticionCruda(metodo, ruta, texto, std::move(consulta), {},
                                                       true, rutaCodificada);
    // Lenient on purpose: the AI endpoints may answer a 2xx with nothing to read.
    const QJsonObject lectura = QJsonDocument::fromJson(respuesta.cuerpo).object();
    // Must come before the general check, which would also catch a 422 and lose the message and
    // the flag.
    if (respuesta.estado == 422)
        throw ErrorIa(mensajeIa(lectura), verdad(lectura.value(u"consentimiento")));
    if (!exito(respuesta.estado))
        throw error(respuesta.estado, respuesta.cuerpo);
    co_return lectura;
}

// Asks for suggestions for the named fields. One suggestion that is not text discards them all, so
// an empty map can mean no suggestions or an unusable reply.
QCoro::Task<QMap<QString, QString>> ClienteAPI::iaFicha(QString codigo, QString nombre,
                                                        QStringList campos) const
{
    const QJsonObject cuerpo {{QStringLiteral("nombre"), nombre},
                              {QStringLiteral("campos"), QJsonArray::fromStringList(campos)}};
    const QJsonObject respuesta = co_await nexvia(
        QStringLiteral("POST"), rutaPersonajes(codigo, QStringLiteral("ia-ficha")), cuerpo);
    const QJsonObject sugerencias = respuesta.value(u"sugerencias").toObject();
    QMap<QString, QString> resultado;
    for (auto it = sugerencias.begin(); it != sugerencias.end(); ++it) {
        if (!it.value().isString())
            co_return QMap<QString, QString>();
        resultado.insert(it.key(), it.value().toString());
    }
    co_return resultado;
}

// The note is optional: anything but text under "nota" gives nullopt, and the moments are returned
// regardless.
QCoro::Task<ArcoIa> ClienteAPI::iaArco(QString codigo, QString nombre) const
{
    const QJsonObject cuerpo {{QStringLiteral("nombre"), nombre}};
    const QJsonObject respuesta = co_await nexvia(
        QStringLiteral("POST"), rutaPersonajes(codigo, QStringLiteral("ia-arco")), cuerpo);
    const QJsonValue nota = respuesta.value(u"nota");
    ArcoIa resultado {listaDeObjetos(respuesta.value(u"momentos")),
                      nota.isString() ? std::optional(nota.toString()) : std::nullopt};
    co_return resultado;
}

// The caller chooses the body's only key as well as its value. The data goes as one JSON string,
// even if it holds JSON itself: campo "x" with datos "{}" sends {"x":"{}"}. The report's bytes are
// returned undecoded.
QCoro::Task<QByteArray> ClienteAPI::reportePdf(QString codigo, QString reporte, QString campo,
                                               QString datos) const
{
    const QJsonObject cuerpo {{campo, datos}};
    co_return co_await estandar(
        *this, QStringLiteral("POST"),
        QStringLiteral("guiones/") + codigo + QStringLiteral("/reportes/") + reporte, json(cuerpo));
}
