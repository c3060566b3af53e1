#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// A script written in a small notation: "#" starts a scene heading, "@" a cue, anything else is
// dialogue. Line ids are "l" and the position.
inline QJsonArray guionEnNotacion(const QStringList &lineas)
{
    QJsonArray lista;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const QString &linea = lineas.at(i);
        const char *tipo = linea.startsWith(u'#') ? "scene_heading"
            : linea.startsWith(u'@')              ? "character"
                                                  : "dialogue";
        const QString texto = QString(tipo) == u"dialogue" ? linea : linea.mid(1);
        lista.append(QJsonObject {{"id", QStringLiteral("l%1").arg(i)},
                                  {"tipo", QString::fromLatin1(tipo)},
                                  {"texto", texto}});
    }
    return lista;
}
