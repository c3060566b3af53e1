#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

// Element records as the script readers give them, made comparable with a fixed list: the ids
// are random, so every "id" that has the form "e" + 8 lowercase hexadecimal digits is dropped,
// and every dual-dialogue group id of the form "g" + 8 digits becomes "g1", "g2", ... in order of
// first use. An id of any other form stays in place, so the comparison shows it.
inline QJsonArray elementosSinIds(const QJsonArray &elementos)
{
    static const QRegularExpression idElemento(QStringLiteral("^e[0-9a-f]{8}$"));
    static const QRegularExpression idGrupo(QStringLiteral("^g[0-9a-f]{8}$"));
    QHash<QString, QString> grupos;
    QJsonArray resultado;
    for (const QJsonValue &valor : elementos) {
        QJsonObject elemento = valor.toObject();
        if (idElemento.match(elemento.value(QStringLiteral("id")).toString()).hasMatch())
            elemento.remove(QStringLiteral("id"));
        const QString grupo = elemento.value(QStringLiteral("grupoDialogoDual")).toString();
        if (idGrupo.match(grupo).hasMatch()) {
            if (!grupos.contains(grupo))
                grupos.insert(grupo, QStringLiteral("g%1").arg(grupos.size() + 1));
            elemento.insert(QStringLiteral("grupoDialogoDual"), grupos.value(grupo));
        }
        resultado.append(elemento);
    }
    return resultado;
}

// Indented JSON with sorted keys: a failed comparison prints both lists readably.
inline QByteArray textoJson(const QJsonArray &elementos)
{
    return QJsonDocument(elementos).toJson(QJsonDocument::Indented);
}
