#include "colaboracion/RespuestasNucleo.h"

#include "colaboracion/ErrorJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace RespuestasNucleo {

QJsonValue json(const QByteArray &respuesta, bool soloContenedor)
{
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(respuesta, &error);
    if (error.error == QJsonParseError::NoError)
        return documento.isArray() ? QJsonValue(documento.array()) : QJsonValue(documento.object());
    if (soloContenedor)
        throw ErrorJSON(error.errorString());
    // QJsonDocument reads only containers: a lone value is read as the one element of a list.
    const QJsonDocument envuelto = QJsonDocument::fromJson('[' + respuesta + ']', &error);
    if (error.error != QJsonParseError::NoError || envuelto.array().size() != 1)
        throw ErrorJSON(error.error != QJsonParseError::NoError
                            ? error.errorString()
                            : QStringLiteral("se esperaba un solo valor"));
    return envuelto.array().first();
}

QJsonObject objeto(const QJsonValue &valor)
{
    return valor.isObject() ? valor.toObject() : QJsonObject();
}

bool esListaDeObjetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return false;
    const QJsonArray lista = valor.toArray();
    return std::all_of(lista.begin(), lista.end(),
                       [](const QJsonValue &v) { return v.isObject(); });
}

std::optional<QList<QByteArray>> objetosDeLista(const QByteArray &texto, qsizetype desde,
                                                qsizetype *fin)
{
    QList<QByteArray> objetos;
    qsizetype i = desde;
    const qsizetype n = texto.size();
    const auto blancos = [&] {
        while (i < n
               && (texto[i] == ' ' || texto[i] == '\n' || texto[i] == '\r' || texto[i] == '\t'))
            ++i;
    };
    blancos();
    if (i >= n || texto[i] != '[')
        return std::nullopt;
    ++i;
    blancos();
    const auto cerrada = [&] {
        if (fin)
            *fin = i + 1;
        return objetos;
    };
    if (i < n && texto[i] == ']')
        return cerrada();
    while (i < n) {
        if (texto[i] != '{')
            return std::nullopt;
        const qsizetype inicio = i;
        int profundidad = 0;
        bool enCadena = false;
        for (; i < n; ++i) {
            const char c = texto[i];
            if (enCadena) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    enCadena = false;
            } else if (c == '"') {
                enCadena = true;
            } else if (c == '{' || c == '[') {
                ++profundidad;
            } else if ((c == '}' || c == ']') && --profundidad == 0) {
                break;
            }
        }
        if (i >= n)
            return std::nullopt;
        objetos.append(texto.mid(inicio, i + 1 - inicio));
        ++i;
        blancos();
        if (i < n && texto[i] == ']')
            return cerrada();
        if (i >= n || texto[i] != ',')
            return std::nullopt;
        ++i;
        blancos();
    }
    return std::nullopt;
}

QString compacto(const QJsonValue &valor)
{
    if (valor.isObject())
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    if (valor.isArray())
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    // A lone value is written as the one element of a list, brackets removed.
    const QByteArray lista = QJsonDocument(QJsonArray {valor}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

} // namespace RespuestasNucleo
