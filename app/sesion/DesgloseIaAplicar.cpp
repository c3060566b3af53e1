// Accepted suggestions written into the breakdown, and the cast numbers that follow.

#include "DesgloseIa.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace DesgloseIa {

namespace {

using Desglose::comoTexto;

const QString reparto = QStringLiteral("Reparto");

// The item's id when it is text.
std::optional<QString> idDe(const QJsonObject &item)
{
    return comoTexto(item.value(u"id"));
}

// The id of the item of that category and name, appended to the catalogue when it has none.
QString itemPara(const QString &categoria, const QString &nombre, QList<QJsonObject> &catalogo)
{
    if (const std::optional<QJsonObject> item = Desglose::buscar(categoria, nombre, catalogo)) {
        if (const std::optional<QString> id = idDe(*item))
            return *id;
    }
    const QString id = Renglon::nuevoId();
    catalogo.append(QJsonObject {{QStringLiteral("id"), id},
                                 {QStringLiteral("categoria"), categoria},
                                 {QStringLiteral("nombre"), nombre}});
    return id;
}

// A description is filled once: one the item has is never replaced.
void describir(const QString &id, const QString &detalle, QList<QJsonObject> &catalogo)
{
    for (QJsonObject &item : catalogo) {
        if (idDe(item) != id)
            continue;
        const std::optional<QString> descripcion = comoTexto(item.value(u"descripcion"));
        if (!descripcion || descripcion->isEmpty())
            item.insert(QStringLiteral("descripcion"), detalle);
        return;
    }
}

QString personajeId(const QJsonObject &item)
{
    return comoTexto(item.value(u"personajeId")).value_or(QString());
}

} // namespace

void aplicar(const QList<QJsonObject> &sugerencias, QList<Renglon> &renglones,
             QList<QJsonObject> &catalogo)
{
    // The scenes as they were on entry: applying adds elements, it moves no line.
    const QHash<QString, qsizetype> mapa = escenas(renglones);
    for (const QJsonObject &sugerencia : sugerencias) {
        const std::optional<QString> elementoId = comoTexto(sugerencia.value(u"elementoId"));
        const std::optional<QString> categoria = comoTexto(sugerencia.value(u"categoria"));
        const std::optional<QString> texto = comoTexto(sugerencia.value(u"texto"));
        if (!elementoId || !categoria || !texto)
            continue;
        const auto escena = mapa.constFind(*elementoId);
        if (escena == mapa.constEnd())
            continue;
        // Spaces at the ends of the name go; a line break inside it is the assistant's own.
        const QString nombreItem = Desglose::sinBlancos(nombre(sugerencia));
        const QString id = itemPara(*categoria, nombreItem, catalogo);
        const QString detalle = comoTexto(sugerencia.value(u"detalle")).value_or(QString());
        if (!detalle.isEmpty())
            describir(id, detalle, catalogo);
        Desglose::agregarReferencia(*escena, id, *categoria, *texto, renglones);
    }
    asignarIdsReparto(renglones, catalogo);
}

void asignarIdsReparto(const QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    // Cast items without a number; none means nothing to do.
    QList<qsizetype> sinNumero;
    std::optional<qint64> mayor;
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        const QJsonObject &item = catalogo.at(i);
        if (comoTexto(item.value(u"categoria")) != reparto)
            continue;
        const QString numero = personajeId(item).trimmed();
        if (numero.isEmpty()) {
            sinNumero.append(i);
            continue;
        }
        // Read trimmed: a number with blanks around it still holds its place, or a new item
        // could be given the same one.
        if (const std::optional<qint64> valor = entero(numero))
            mayor = std::max(mayor.value_or(*valor), *valor);
    }
    if (sinNumero.isEmpty())
        return;
    qint64 siguiente = mayor.value_or(0);

    // How many scenes reference each item, and the first of them.
    struct Uso
    {
        qsizetype escenas = 0;
        qsizetype primera = 0;
    };
    QHash<QString, Uso> usos;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &renglon = renglones.at(i);
        if (renglon.tipo != u"scene_heading")
            continue;
        QSet<QString> vistos;
        for (const QJsonObject &elemento : Desglose::elementos(renglon)) {
            const std::optional<QString> catalogoId = comoTexto(elemento.value(u"catalogoId"));
            if (!catalogoId || vistos.contains(*catalogoId))
                continue;
            vistos.insert(*catalogoId);
            auto uso = usos.find(*catalogoId);
            if (uso == usos.end())
                uso = usos.insert(*catalogoId, Uso {0, i});
            ++uso->escenas;
        }
    }

    struct Candidato
    {
        qsizetype item;
        Uso uso;
    };
    QList<Candidato> candidatos;
    for (const qsizetype i : std::as_const(sinNumero)) {
        const QString id = idDe(catalogo.at(i)).value_or(QString());
        const auto uso = usos.constFind(id);
        if (uso != usos.constEnd())
            candidatos.append(Candidato {i, *uso});
    }
    // Stable: equal counts and first scenes keep catalogue order.
    std::stable_sort(candidatos.begin(), candidatos.end(),
                     [](const Candidato &a, const Candidato &b) {
                         if (a.uso.escenas != b.uso.escenas)
                             return a.uso.escenas > b.uso.escenas;
                         return a.uso.primera < b.uso.primera;
                     });
    for (const Candidato &candidato : std::as_const(candidatos)) {
        // No number past the largest one a text can hold; the rest stay without one.
        if (siguiente == std::numeric_limits<qint64>::max())
            return;
        ++siguiente;
        catalogo[candidato.item].insert(QStringLiteral("personajeId"), QString::number(siguiente));
    }
}

} // namespace DesgloseIa
