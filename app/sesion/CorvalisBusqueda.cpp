// The search in the current conversation: where the text the writer looks for occurs, block by
// block, in the messages and the diagnosis the record holds.

#include "Corvalis.h"

#include "comun/Blancos.h"

#include "comun/Diacriticos.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A value as it reads printed: a text as it is, a number in digits, nothing for a missing key.
QString comoTexto(const QJsonValue &valor)
{
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Double: {
        const double numero = valor.toDouble();
        if (std::trunc(numero) == numero && std::abs(numero) < 9007199254740992.0)
            return QString::number(qint64(numero));
        return QString::number(numero);
    }
    case QJsonValue::Bool:
        return valor.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

// Accents first, then letter case, so that "Acción", "accion" and "ACCION" read alike.
QString plegar(const QString &texto)
{
    return Diacriticos::quitar(texto).toCaseFolded();
}

void agregarSiTexto(QStringList &piezas, const QJsonValue &valor)
{
    if (valor.isString())
        piezas.append(valor.toString());
}

} // namespace

QStringList Corvalis::coincidencias() const
{
    const QString buscada = busqueda.value();
    const bool abierta = buscando.value();
    const std::optional<QJsonObject> registro = cv.value();
    // The blocks are folded once per record: a keystroke changes only the search.
    if (!m_cacheBusqueda || m_cacheBusqueda->registro != registro)
        m_cacheBusqueda = CacheBusqueda {registro, {}, std::nullopt, {}};
    CacheBusqueda &cache = *m_cacheBusqueda;
    const std::pair<QString, bool> pregunta {buscada, abierta};
    if (cache.pregunta == pregunta)
        return cache.coincidencias;

    // 1. The folded search; nothing while the bar is closed or the search is blank.
    QStringList encontradas;
    const QString q = plegar(Blancos::sinEspaciosNiTabuladores(buscada));
    if (abierta && !q.isEmpty()) {
        if (cache.bloques.isEmpty())
            cache.bloques = bloquesPlegados();
        // 3-4. Left to right in each block, the next search starting past the occurrence.
        for (const auto &[clave, plegado] : std::as_const(cache.bloques)) {
            for (qsizetype en = plegado.indexOf(q); en >= 0; en = plegado.indexOf(q, en + q.size()))
                encontradas.append(clave);
        }
    }
    cache.pregunta = pregunta;
    cache.coincidencias = encontradas;
    return encontradas;
}

QList<std::pair<QString, QString>> Corvalis::bloquesPlegados() const
{
    // 2. The blocks: every message's content, then the diagnosis' texts.
    QList<std::pair<QString, QString>> bloques;
    for (const QJsonObject &mensaje : mensajes()) {
        const QJsonValue contenido = mensaje.value(u"contenido");
        bloques.append(
            {u"m"_s + comoTexto(mensaje.value(u"id")) + u':' + comoTexto(mensaje.value(u"estado")),
             plegar(contenido.isString() ? contenido.toString() : QString())});
    }
    const std::optional<QJsonObject> diagnosis = diagnostico();
    if (!diagnosis)
        return bloques;
    const QJsonValue resultado = diagnosis->value(u"resultado");
    if (!resultado.isObject())
        return bloques;
    const QJsonObject r = resultado.toObject();
    QStringList piezas;
    agregarSiTexto(piezas, r.value(u"resumen"));
    agregarSiTexto(piezas, r.value(u"estructura").toObject().value(u"evidencia"));
    for (const QJsonValue &hallazgo : r.value(u"hallazgos").toArray()) {
        const QJsonObject h = hallazgo.toObject();
        agregarSiTexto(piezas, h.value(u"titulo"));
        agregarSiTexto(piezas, h.value(u"explicacion"));
        agregarSiTexto(piezas, h.value(u"pregunta"));
    }
    bloques.append({u"d"_s + comoTexto(diagnosis->value(u"id")), plegar(piezas.join(u'\n'))});
    return bloques;
}
