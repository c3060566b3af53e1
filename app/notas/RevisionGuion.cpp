/*
 * Finds what changed between a base version of a script and its current lines, and holds the table
 * of named tints. Lines are matched by id; one that keeps its type is compared text against text,
 * and any other is marked whole. Deleted lines have no text left to mark, so they become empty
 * spans on a surviving line. Offsets count UTF-16 units of the current text, as QString does.
 */
#include "RevisionGuion.h"

#include "texto/EstiloGuion.h"

#include <QHash>
#include <QSet>

namespace RevisionGuion {

const QList<std::pair<QString, QString>> &colores()
{
    static const QList<std::pair<QString, QString>> tabla {
        {QStringLiteral("blanco"), QStringLiteral("#ffffff")},
        {QStringLiteral("azul"), QStringLiteral("#cfe2ff")},
        {QStringLiteral("rosa"), QStringLiteral("#ffd6e8")},
        {QStringLiteral("amarillo"), QStringLiteral("#fff3b0")},
        {QStringLiteral("verde"), QStringLiteral("#c9f2d8")},
        {QStringLiteral("dorado"), QStringLiteral("#ffdca8")},
        {QStringLiteral("beige"), QStringLiteral("#f0e6d2")},
        {QStringLiteral("salmon"), QStringLiteral("#ffcdc2")},
        {QStringLiteral("cereza"), QStringLiteral("#f3c6d3")},
    };
    return tabla;
}

// The match is exact and case-sensitive: "azul" gives a colour, "Azul" gives none.
std::optional<QColor> tinte(const QString &nombre)
{
    for (const auto &[clave, hex] : colores())
        if (clave == nombre)
            return EstiloGuion::color(hex);
    return std::nullopt;
}

// Returns one half-open span covering all the differences. From "la casa" to "la cosa" the common
// prefix is 4 and the suffix 2, giving 4 to 5. A pure deletion gives an empty span.
std::optional<std::pair<int, int>> tramoCambiado(const QString &base, const QString &actual)
{
    if (base == actual
        || base.normalized(QString::NormalizationForm_C)
            == actual.normalized(QString::NormalizationForm_C))
        return std::nullopt;
    // Comparing code points rather than UTF-16 units keeps a span from starting or ending inside a
    // surrogate pair.
    const QList<uint> antes = base.toUcs4();
    const QList<uint> ahora = actual.toUcs4();
    const qsizetype corto = std::min(antes.size(), ahora.size());
    qsizetype prefijo = 0;
    while (prefijo < corto && antes[prefijo] == ahora[prefijo])
        ++prefijo;
    // The suffix never reaches into the prefix of either text.
    qsizetype sufijo = 0;
    // From "aa" to "aaa" the prefix takes 2, so the cap is 0 and the span is 2 to 3. Uncapped, the
    // suffix would also count 2 and the end would fall before the start.
    const qsizetype tope = std::min(antes.size(), ahora.size()) - prefijo;
    while (sufijo < tope && antes[antes.size() - 1 - sufijo] == ahora[ahora.size() - 1 - sufijo])
        ++sufijo;
    const auto unidades = [&ahora](qsizetype desde, qsizetype hasta) {
        int total = 0;
        for (qsizetype i = desde; i < hasta; ++i)
            total += ahora[i] > 0xFFFF ? 2 : 1;
        return total;
    };
    const int inicio = unidades(0, prefijo);
    return std::pair(inicio, inicio + unidades(prefijo, ahora.size() - sufijo));
}

QList<Tramo> tramos(const QList<QJsonObject> &base, const QList<Renglon> &actuales)
{
    // The pointers refer to elements of base, which must stay unchanged during the call. For a
    // repeated id, the first entry wins.
    QHash<QString, const QJsonObject *> indice;
    QStringList orden;
    for (const QJsonObject &entrada : base) {
        const QJsonValue id = entrada.value(QStringLiteral("id"));
        if (!id.isString())
            continue;
        orden.append(id.toString());
        if (!indice.contains(id.toString()))
            indice.insert(id.toString(), &entrada);
    }
    QSet<QString> presentes;
    for (const Renglon &renglon : actuales)
        presentes.insert(renglon.id);

    // Deleted base lines are told once, on the first surviving base line after them.
    QSet<QString> trasBorrado;
    // With base A, B, C, D and current A, D, the flag is raised at B, stays up at C, and marks D
    // once. If it is still up after the loop, the base ended in deleted lines.
    bool borradoPendiente = false;
    for (const QString &id : std::as_const(orden)) {
        const bool presente = presentes.contains(id);
        if (presente && borradoPendiente)
            trasBorrado.insert(id);
        borradoPendiente = !presente;
    }

    QList<Tramo> lista;
    for (qsizetype i = 0; i < actuales.size(); ++i) {
        const Renglon &renglon = actuales.at(i);
        const QString texto = renglon.texto();
        const int largo = int(texto.size());
        const auto entrada = indice.constFind(renglon.id);
        // A line missing from the base leaves this undefined, so it takes the same branch as a
        // changed type.
        const QJsonValue tipo
            = entrada != indice.cend() ? (*entrada)->value(QStringLiteral("tipo")) : QJsonValue();
        if (tipo.isString() && tipo.toString() == renglon.tipo) {
            const QJsonValue textoBase = (*entrada)->value(QStringLiteral("texto"));
            if (const auto cambio
                = tramoCambiado(textoBase.isString() ? textoBase.toString() : QString(), texto))
                lista.append({renglon.id, cambio->first, cambio->second, QStringLiteral("cambio")});
        } else {
            lista.append({renglon.id, 0, largo, QStringLiteral("cambio")});
        }
        if (trasBorrado.contains(renglon.id))
            lista.append({renglon.id, 0, 0, QStringLiteral("borrado")});
        // Deletions at the end have no later line to carry them, so they go after the text of the
        // last current line. With no current lines, the result is empty.
        if (borradoPendiente && i == actuales.size() - 1)
            lista.append({renglon.id, largo, largo, QStringLiteral("final")});
    }
    return lista;
}

} // namespace RevisionGuion
