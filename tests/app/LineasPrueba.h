#pragma once

// Script lines written as text for the text view's suites: "id|type|text|marks", the marks being
// "salto" (a forced page break) and "dual:<group>:<side>", separated by commas. Lines read back
// from the view are written the same way, with "*" for an id the earlier lines did not have.

#include "modelo/Renglon.h"
#include "texto/VistaGuion.h"

#include <QJsonObject>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// Each suite that includes this uses only some of the helpers.
namespace {

const QString claveSalto = QStringLiteral("saltoPaginaForzado");
const QString claveGrupo = QStringLiteral("grupoDialogoDual");
const QString claveLado = QStringLiteral("ladoDialogoDual");

// A line written "id|type|text|marks": the marks are "salto" (a forced page break) and
// "dual:<group>:<side>", separated by commas; a U+2028 break inside the text reads as "\n".
[[maybe_unused]] Renglon renglonDe(const QString &linea)
{
    const QStringList partes = linea.split(u'|');
    QJsonObject resto;
    for (const QString &marca : partes.value(3).split(u',', Qt::SkipEmptyParts)) {
        if (marca == QLatin1String("salto")) {
            resto.insert(claveSalto, true);
        } else if (marca.startsWith(QLatin1String("dual:"))) {
            resto.insert(claveGrupo, marca.section(u':', 1, 1));
            resto.insert(claveLado, marca.section(u':', 2, 2));
        }
    }
    return Renglon(partes.value(0), partes.value(1), {Tramo {partes.value(2), {}}}, {}, resto);
}

[[maybe_unused]] QList<Renglon> renglonesDe(const QStringList &lineas)
{
    QList<Renglon> renglones;
    for (const QString &linea : lineas)
        renglones.append(renglonDe(linea));
    return renglones;
}

// A line in the same notation; an id that none of the lines shown had is written "*".
[[maybe_unused]] QString lineaDe(const Renglon &renglon, const QList<Renglon> &anteriores)
{
    const bool conocido = std::any_of(anteriores.cbegin(), anteriores.cend(),
                                      [&](const Renglon &r) { return r.id == renglon.id; });
    QStringList marcas;
    if (renglon.resto.value(claveSalto).toBool())
        marcas.append(QStringLiteral("salto"));
    if (renglon.resto.contains(claveGrupo)) {
        marcas.append(QStringLiteral("dual:%1:%2")
                          .arg(renglon.resto.value(claveGrupo).toString(),
                               renglon.resto.value(claveLado).toString()));
    }
    return QStringList {conocido ? renglon.id : QStringLiteral("*"), renglon.tipo, renglon.texto(),
                        marcas.join(u',')}
        .join(u'|');
}

[[maybe_unused]] QStringList lineasDe(const QList<Renglon> &renglones,
                                      const QList<Renglon> &anteriores)
{
    QStringList lineas;
    for (const Renglon &renglon : renglones)
        lineas.append(lineaDe(renglon, anteriores));
    return lineas;
}

// The expected lines written the same way, with the empty marks field filled in.
[[maybe_unused]] QStringList normalizadas(const QStringList &lineas)
{
    QStringList resultado;
    for (const QString &linea : lineas) {
        QStringList partes = linea.split(u'|');
        while (partes.size() < 4)
            partes.append(QString());
        resultado.append(partes.join(u'|'));
    }
    return resultado;
}

[[maybe_unused]] void ponerCursor(VistaGuion &vista, int bloque, int columna)
{
    QTextCursor cursor(vista.documento()->findBlockByNumber(bloque));
    cursor.setPosition(cursor.position() + columna);
    vista.ponerCursor(cursor);
}

} // namespace
