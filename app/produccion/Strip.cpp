#include "Strip.h"

#include "produccion/CalendarioRodaje.h"
#include "produccion/ColorGuardado.h"
#include "produccion/ReportesDatos.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString reparto = QStringLiteral("Reparto");

// A whole number as the cast sort reads it: optional sign and decimal digits, at any length.
struct Numero
{
    bool negativo = false;
    QString digitos; // without leading zeros
};

std::optional<Numero> numero(const QString &texto)
{
    static const QRegularExpression patron(QStringLiteral("^([+-]?)([0-9]+)$"));
    const QRegularExpressionMatch m = patron.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    Numero n;
    n.digitos = m.captured(2);
    while (n.digitos.size() > 1 && n.digitos.startsWith(u'0'))
        n.digitos.remove(0, 1);
    n.negativo = m.captured(1) == u"-" && n.digitos != u"0";
    return n;
}

// Compares magnitudes as digit strings, so a cast id longer than any machine integer still
// sorts by value.
int compararMagnitud(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool menor(const Numero &a, const Numero &b)
{
    if (a.negativo != b.negativo)
        return a.negativo;
    const int c = compararMagnitud(a.digitos, b.digitos);
    return a.negativo ? c > 0 : c < 0;
}

} // namespace

QList<Strip> Strip::de(const QList<FilaEscena> &filas, const QList<Renglon> &renglones,
                       const QList<QJsonObject> &catalogo, const QHash<QString, QString> &colores)
{
    // Only the rows' own lines are indexed: a script has some thirty lines to each scene, and
    // looking an id up costs less than storing it. The first line of a shared id wins.
    QHash<QString, qsizetype> lineas;
    lineas.reserve(filas.size());
    for (const FilaEscena &fila : filas)
        lineas.insert(fila.id, -1);
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const auto linea = lineas.find(renglones.at(i).id);
        if (linea != lineas.end() && *linea < 0)
            *linea = i;
    }

    QHash<QString, QString> castDe;
    for (const QJsonObject &item : catalogo) {
        if (item.value(u"categoria") != QJsonValue(reparto))
            continue;
        const QJsonValue id = item.value(u"id");
        const QJsonValue personaje = item.value(u"personajeId");
        if (!id.isString() || !personaje.isString() || personaje.toString().isEmpty())
            continue;
        if (!castDe.contains(id.toString()))
            castDe.insert(id.toString(), personaje.toString());
    }

    QHash<QString, QColor> leidos;
    QList<Strip> strips;
    strips.reserve(filas.size());
    for (const FilaEscena &fila : filas) {
        const auto linea = lineas.constFind(fila.id);
        if (linea == lineas.constEnd() || *linea < 0)
            continue;
        Strip strip;
        strip.fila = fila;
        strip.escena = renglones.at(*linea);
        const QJsonValue elementos = strip.escena.resto.value(u"elementosDesglose");
        for (const QJsonValue &valor : elementos.toArray()) {
            const QJsonObject entrada = valor.toObject();
            if (entrada.value(u"categoria") != QJsonValue(reparto))
                continue;
            const QJsonValue catalogoId = entrada.value(u"catalogoId");
            if (!catalogoId.isString())
                continue;
            const auto personaje = castDe.constFind(catalogoId.toString());
            if (personaje != castDe.constEnd() && !strip.cast.contains(*personaje))
                strip.cast.append(*personaje);
        }
        // A handful of scene types colour every strip, so each text is parsed once.
        auto leido = leidos.constFind(fila.clave);
        if (leido == leidos.constEnd()) {
            std::optional<QColor> color;
            const auto texto = colores.constFind(fila.clave);
            if (texto != colores.constEnd())
                color = ColorGuardado::leer(*texto);
            leido
                = leidos.insert(fila.clave, color.value_or(QColor::fromRgbF(0.83f, 0.83f, 0.83f)));
        }
        strip.color = *leido;
        strips.append(std::move(strip));
    }
    return strips;
}

QList<Strip> Strip::agrupar(const QList<Strip> &strips, const QList<Renglon> &renglones,
                            const QJsonObject &configuracion)
{
    // Without any group record nothing can fold, and the calendar need not be built.
    if (configuracion.value(u"grupos_escenas").toArray().isEmpty())
        return strips;
    const CalendarioRodaje calendario(renglones, configuracion, {});
    const QHash<QString, QStringList> miembros = calendario.miembrosPorGrupo();
    if (miembros.isEmpty())
        return strips;
    // A scene of a folding group belongs to exactly one member list, the one of its group.
    QHash<QString, QString> grupoDeEscena;
    for (auto it = miembros.cbegin(); it != miembros.cend(); ++it) {
        for (const QString &id : it.value())
            grupoDeEscena.insert(id, it.key());
    }

    QHash<QString, qsizetype> porId;
    for (qsizetype i = strips.size() - 1; i >= 0; --i)
        porId.insert(strips.at(i).fila.id, i);

    QList<Strip> salida;
    salida.reserve(strips.size());
    for (const Strip &strip : strips) {
        // The member lists come from the calendar's group of each scene, so the scene's own list
        // is its group's; a scene of no folding group has none. The calendar finds a scene's group
        // by walking the lines, so it is asked only for the strips that fold.
        const auto grupoId = grupoDeEscena.constFind(strip.fila.id);
        const auto lista = grupoId == grupoDeEscena.constEnd() ? miembros.constEnd()
                                                               : miembros.constFind(*grupoId);
        if (lista == miembros.constEnd()) {
            salida.append(strip);
            continue;
        }
        QList<const Strip *> recogidos;
        for (const QString &id : *lista) {
            const auto indice = porId.constFind(id);
            if (indice != porId.constEnd())
                recogidos.append(&strips.at(*indice));
        }
        if (recogidos.isEmpty() || recogidos.first()->fila.id != strip.fila.id)
            continue;

        Strip unido = strip;
        QStringList numeros;
        qint64 octavos = 0;
        QStringList cast;
        unido.escenas.clear();
        for (const Strip *miembro : std::as_const(recogidos)) {
            numeros.append(miembro->fila.numero);
            octavos += miembro->fila.octavos;
            for (const QString &id : miembro->cast) {
                if (!cast.contains(id))
                    cast.append(id);
            }
            unido.escenas.append(miembro->escena);
        }
        unido.fila.numero = numeros.join(u" · ");
        unido.fila.octavos = octavos;
        unido.cast = ordenarCast(cast);
        unido.grupo.reset();
        if (const std::optional<QJsonObject> grupo = calendario.grupoDe(strip.fila.id);
            grupo && recogidos.size() >= 2) {
            const QJsonValue nombre = grupo->value(u"nombre");
            const QJsonValue color = grupo->value(u"color");
            unido.grupo = Grupo {nombre.isString() ? nombre.toString() : QString(),
                                 color.isString() ? color.toString() : QStringLiteral("#93c5fd")};
        }
        salida.append(std::move(unido));
    }
    return salida;
}

QStringList Strip::ordenarCast(QStringList cast)
{
    std::stable_sort(cast.begin(), cast.end(), [](const QString &a, const QString &b) {
        const std::optional<Numero> na = numero(a);
        const std::optional<Numero> nb = numero(b);
        if (!na || !nb)
            return na.has_value() && !nb.has_value();
        return menor(*na, *nb);
    });
    return cast;
}

QColor Strip::texto(const QColor &sobre)
{
    return ReportesDatos::contraste(sobre);
}

QString Strip::resumenUnido() const
{
    const QList<Renglon> lineas = escenas.isEmpty() ? QList<Renglon> {escena} : escenas;
    QStringList partes;
    for (const Renglon &linea : lineas) {
        const QJsonValue resumen = linea.resto.value(u"resumen");
        if (resumen.isString() && !resumen.toString().isEmpty())
            partes.append(resumen.toString());
    }
    return partes.join(u" / ");
}
