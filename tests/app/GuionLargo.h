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

// Writes the script's lines over the file at `ruta`; false when it cannot.
inline bool escribir(const QString &ruta)
{
    QFile fuente(fountain());
    if (!fuente.open(QIODevice::ReadOnly))
        return false;
    const auto escapar = [](QString texto) {
        return texto.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'"', QStringLiteral("&quot;"))
            .replace(u'<', QStringLiteral("&lt;"));
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion "
                                 "version=\"1\">\n  <Contenido>\n");
    for (const QJsonValue &valor : LectorFountain::leer(fuente.readAll())) {
        const QJsonObject elemento = valor.toObject();
        xml += QStringLiteral("    <Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n")
                   .arg(elemento.value(QStringLiteral("tipo")).toString(),
                        escapar(elemento.value(QStringLiteral("texto")).toString()));
    }
    xml += QStringLiteral("  </Contenido>\n</Guion>\n");
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return archivo.write(xml.toUtf8()) > 0;
}

} // namespace GuionLargo
