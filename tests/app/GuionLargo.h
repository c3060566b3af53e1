#pragma once

// The long script of the test data (230 scenes) as a local ".guion" file, for the suites that
// open it in a real editor window.

#include "lectores/LectorFountain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace GuionLargo {

inline QString fountain()
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/paginas/guion230.fountain");
}

// Writes the script's lines over the file at `ruta`; false when it cannot. The Fountain text
// `anadido`, when given, goes in just before the heading of scene `antesDeEscena` (from 1),
// its dual dialogues kept.
inline bool escribir(const QString &ruta, const QString &anadido = {}, int antesDeEscena = 0)
{
    QFile fuente(fountain());
    if (!fuente.open(QIODevice::ReadOnly))
        return false;
    const auto escapar = [](QString texto) {
        return texto.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'"', QStringLiteral("&quot;"))
            .replace(u'<', QStringLiteral("&lt;"));
    };
    QJsonArray elementos = LectorFountain::leer(fuente.readAll());
    if (!anadido.isEmpty()) {
        qsizetype donde = 0;
        for (int escenas = 0; donde < elementos.size(); ++donde) {
            const QString tipo
                = elementos.at(donde).toObject().value(QStringLiteral("tipo")).toString();
            if (tipo == QLatin1String("scene_heading") && ++escenas == antesDeEscena)
                break;
        }
        if (donde == elementos.size())
            return false;
        for (const QJsonValue &valor : LectorFountain::leer(anadido.toUtf8()))
            elementos.insert(donde++, valor);
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion "
                                 "version=\"1\">\n  <Contenido>\n");
    for (const QJsonValue &valor : std::as_const(elementos)) {
        const QJsonObject elemento = valor.toObject();
        QString atributos
            = QStringLiteral(" tipo=\"%1\"").arg(elemento.value(QStringLiteral("tipo")).toString());
        for (const QString &clave :
             {QStringLiteral("grupoDialogoDual"), QStringLiteral("ladoDialogoDual")}) {
            if (elemento.contains(clave))
                atributos += QStringLiteral(" %1=\"%2\"")
                                 .arg(clave, escapar(elemento.value(clave).toString()));
        }
        xml += QStringLiteral("    <Elemento%1><Texto>%2</Texto></Elemento>\n")
                   .arg(atributos, escapar(elemento.value(QStringLiteral("texto")).toString()));
    }
    xml += QStringLiteral("  </Contenido>\n</Guion>\n");
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return archivo.write(xml.toUtf8()) > 0;
}

} // namespace GuionLargo
