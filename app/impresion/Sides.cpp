/*
 * Turns the script's flat list of lines into scene rows, speakers, shooting days and a header
 * text. The walks depend on script order, since a heading or a cue governs the lines after it.
 * `escenas` gathers cue names as it goes and hands them to `cerrar`, which adds the breakdown's
 * cast and builds the row; both pass names through `nombre`, so one character written in two ways
 * counts once. The rows then feed `enRango`, which answers with heading ids, as `diasLocales`
 * does.
 */
#include "Sides.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "comun/Idioma.h"
#include "produccion/Desglose.h"

#include <QCollator>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace Sides {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Sides", texto);
}

const QString tipoEncabezado = QStringLiteral("scene_heading");
const QString tipoPersonaje = QStringLiteral("character");

// Lets typed numbers match the script's: "12a" with a space after it is compared as "12A".
QString normalizarNumero(const QString &numero)
{
    return Blancos::sinEspaciosNiTabuladores(numero).toUpper();
}

// A QSet has no fixed order, so the names are sorted with the app language's collation to list
// them the same way each time.
QStringList ordenados(const QSet<QString> &nombres)
{
    QStringList lista(nombres.cbegin(), nombres.cend());
    QCollator collator {QLocale(Idioma::actual())};
    std::sort(lista.begin(), lista.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return lista;
}

// `nombres` comes by value because the breakdown's names are added to this copy, not to the
// caller's set. `construidas` counts the rows before this one, omitted ones included.
Escena cerrar(const Renglon &encabezado, QSet<QString> nombres, qsizetype construidas,
              const QHash<QString, QString> &numeros, const QList<QJsonObject> &catalogo)
{
    for (const QJsonValue &valor : encabezado.resto.value(u"elementosDesglose").toArray()) {
        const QJsonObject elemento = valor.toObject();
        // An entry that is not an object reads as an empty one and is skipped here.
        if (elemento.isEmpty()
            || elemento.value(u"categoria") != QJsonValue(QStringLiteral("Reparto")))
            continue;
        const QString reparto = nombre(Desglose::nombre(elemento, catalogo));
        if (!reparto.isEmpty())
            nombres.insert(reparto);
    }
    Escena escena;
    escena.id = encabezado.id;
    // With four rows built and no number in the map, the scene becomes "5".
    escena.numero = numeros.contains(encabezado.id) ? numeros.value(encabezado.id)
                                                    : QString::number(construidas + 1);
    escena.encabezado = Blancos::sinEspaciosNiTabuladores(encabezado.texto());
    escena.omitida = encabezado.resto.value(u"omitida").toBool(false);
    escena.personajes = ordenados(nombres);
    return escena;
}

} // namespace

QString nombre(const QString &texto)
{
    // Matches up to the first closing parenthesis; one that is never closed stays in the name.
    // "Elia (V.O.) ^" ends as "ELIA".
    static const QRegularExpression parentesis(QStringLiteral("\\([^)]*\\)"));
    QString limpio = texto;
    limpio.remove(parentesis);
    limpio.remove(u'^');
    return limpio.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
        .join(u' ')
        .toUpper();
}

QList<Escena> escenas(const QList<Renglon> &renglones, const QHash<QString, QString> &numeros,
                      const QList<QJsonObject> &catalogo)
{
    QList<Escena> filas;
    // Points into `renglones`, which must not change during the walk. Null until the first
    // heading, so cues before it belong to no scene.
    const Renglon *actual = nullptr;
    QSet<QString> nombres;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == tipoEncabezado) {
            if (actual)
                filas.append(cerrar(*actual, nombres, filas.size(), numeros, catalogo));
            actual = &renglon;
            nombres.clear();
        } else if (renglon.tipo == tipoPersonaje && actual) {
            const QString personaje = nombre(renglon.texto());
            if (!personaje.isEmpty())
                nombres.insert(personaje);
        }
    }
    // A row is closed by the next heading, and the last scene has none after it.
    if (actual)
        filas.append(cerrar(*actual, nombres, filas.size(), numeros, catalogo));
    return filas;
}

QHash<QString, QString> hablantes(const QList<Renglon> &renglones)
{
    QHash<QString, QString> mapa;
    // No value means that no cue is in force; an empty string is a cue whose name came out empty,
    // and its lines are still mapped.
    std::optional<QString> actual;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == tipoPersonaje) {
            actual = nombre(renglon.texto());
            mapa.insert(renglon.id, *actual);
        } else if (renglon.tipo == u"parenthetical" || renglon.tipo == u"dialogue") {
            if (actual)
                mapa.insert(renglon.id, *actual);
        } else {
            actual.reset();
        }
    }
    return mapa;
}

QHash<QString, QString> escenaDe(const QList<Renglon> &renglones)
{
    QHash<QString, QString> mapa;
    QString actual;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == tipoEncabezado)
            actual = renglon.id;
        // Runs after the heading test, so a heading maps to itself.
        if (!actual.isEmpty())
            mapa.insert(renglon.id, actual);
    }
    return mapa;
}

std::optional<QStringList> enRango(const QList<Escena> &escenas, const QString &de,
                                   const QString &a)
{
    // Compares text, not quantities, so "7A" works; the range then follows row positions. Asking
    // from "10" to "3" gives the same rows as from "3" to "10".
    const auto posicion = [&](const QString &numero) {
        const QString buscado = normalizarNumero(numero);
        for (qsizetype i = 0; i < escenas.size(); ++i) {
            if (normalizarNumero(escenas.at(i).numero) == buscado)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype desde = posicion(de);
    const qsizetype hasta = posicion(a);
    if (desde < 0 || hasta < 0)
        return std::nullopt;
    QStringList ids;
    for (qsizetype i = std::min(desde, hasta); i <= std::max(desde, hasta); ++i) {
        if (!escenas.at(i).omitida)
            ids.append(escenas.at(i).id);
    }
    return ids;
}

QList<Dia> diasLocales(const QList<Renglon> &renglones, const QJsonObject &configuracion)
{
    static const QRegularExpression formaFecha(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The map sorts its keys as text, which for year-month-day dates is also date order.
    QMap<QString, QStringList> porFecha;
    const auto anadir = [&](const QJsonValue &fecha, const QString &id) {
        if (!fecha.isString() || !formaFecha.match(fecha.toString()).hasMatch())
            return;
        QStringList &lista = porFecha[fecha.toString()];
        if (!lista.contains(id))
            lista.append(id);
    };
    QSet<QString> existentes;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo != tipoEncabezado)
            continue;
        // Noted before the archive test: a heading taken off the calendar can still appear through
        // a duplicate.
        existentes.insert(renglon.id);
        if (renglon.resto.value(u"archivadoCalendario").toBool(false))
            continue;
        anadir(renglon.resto.value(u"fechaRodaje"), renglon.id);
    }
    for (const QJsonValue &valor : configuracion.value(u"calendario_duplicados").toArray()) {
        const QJsonObject duplicado = valor.toObject();
        const QJsonValue escena = duplicado.value(u"escenaId");
        if (duplicado.value(u"archivado").toBool(false) || !escena.isString()
            || !existentes.contains(escena.toString()))
            continue;
        anadir(duplicado.value(u"fecha"), escena.toString());
    }
    QList<Dia> dias;
    for (auto it = porFecha.cbegin(); it != porFecha.cend(); ++it)
        dias.append({it.key(), it.value()});
    return dias;
}

QString encabezado(const QString &titulo, const QStringList &numeros,
                   const std::optional<QString> &resaltar)
{
    constexpr qsizetype largoTitulo = 40;
    constexpr qsizetype cuantosNumeros = 14;
    // A title of 40 stays whole; one of 41 keeps 40 and gains the dots.
    const QString tituloCorto = Grafemas::contar(titulo) > largoTitulo
        ? Grafemas::primeros(titulo, largoTitulo) + QStringLiteral("...")
        : titulo;
    QString lista = numeros.mid(0, cuantosNumeros).join(QStringLiteral(", "));
    // Fifteen numbers show fourteen and an ellipsis.
    if (numeros.size() > cuantosNumeros)
        lista += u'\u2026';
    const QString etiqueta = numeros.size() == 1 ? tr("Esc.") : tr("Escs.");
    QStringList piezas {QStringLiteral("SIDES"), tituloCorto, etiqueta + u' ' + lista};
    if (resaltar)
        piezas.append(*resaltar);
    return piezas.join(QStringLiteral(" \u00B7 "));
}

} // namespace Sides
