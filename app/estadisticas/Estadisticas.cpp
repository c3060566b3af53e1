/*
 * Turns the statistics JSON into typed fields in one pass of the constructor, filters the scene
 * rows and gives display names for the codes. The converters set how much one bad value costs: a
 * wrong scalar becomes a default, one wrong item empties its whole list, and a malformed
 * co-occurrence triple is skipped alone. Counts and sets are ordered with stable sorts, so ties
 * keep a known order. filtrar joins filas to porEscena by scene id. Numbers bound for integer
 * fields go through entero and redondear, which keep the cast in range.
 */
#include "estadisticas/Estadisticas.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The core lists its codes in this order; a JSON object keeps no order of its own, so equal
// counts fall back on it.
const QStringList ordenIntExt {QStringLiteral("INT"), QStringLiteral("EXT"),
                               QStringLiteral("OTRO")};
const QStringList ordenMomento {QStringLiteral("DIA"),       QStringLiteral("TARDE"),
                                QStringLiteral("NOCHE"),     QStringLiteral("AMANECER"),
                                QStringLiteral("ANOCHECER"), QStringLiteral("OTRO")};

// Numbers are not turned into text here; the scene number, which may be either, goes through
// numeroComoTexto instead.
QString texto(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// A list whose every item is an object; anything else reads as missing.
std::optional<QJsonArray> listaDeObjetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &item : lista)
        if (!item.isObject())
            return std::nullopt;
    return lista;
}

// All or nothing: a single item that is not text gives none, while an empty array gives an empty
// list, so callers can tell the two apart.
std::optional<QStringList> listaDeTextos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return std::nullopt;
    QStringList textos;
    for (const QJsonValue &item : valor.toArray()) {
        if (!item.isString())
            return std::nullopt;
        textos.append(item.toString());
    }
    return textos;
}

// Lists the known codes in the given order, then unknown ones in key order, and sorts by count
// without disturbing ties. With the order INT, EXT, OTRO, the counts EXT 5, INT 5, OTRO 0 and X 7
// come out as X 7, INT 5, EXT 5. Counts of zero or less are dropped, and one count that is not a
// number empties the result.
QList<Estadisticas::Cuenta> cuentas(const QJsonValue &valor, const QStringList &orden)
{
    if (!valor.isObject())
        return {};
    const QJsonObject registro = valor.toObject();
    for (const QJsonValue &cuenta : registro)
        if (!cuenta.isDouble())
            return {};
    QStringList claves;
    for (const QString &codigo : orden)
        if (registro.contains(codigo))
            claves.append(codigo);
    for (const QString &codigo : registro.keys())
        if (!orden.contains(codigo))
            claves.append(codigo);
    QList<Estadisticas::Cuenta> lista;
    for (const QString &codigo : claves) {
        const double n = registro.value(codigo).toDouble();
        if (n > 0)
            lista.append({codigo, n});
    }
    std::stable_sort(lista.begin(), lista.end(),
                     [](const auto &a, const auto &b) { return a.valor > b.valor; });
    return lista;
}

QString numeroComoTexto(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    // The 'g' format writes no trailing zeros, so 12 gives "12" and 12.5 gives "12.5".
    if (valor.isDouble())
        return QString::number(valor.toDouble(), 'g', 17);
    if (valor.isBool())
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

Estadisticas::Fila fila(const QJsonObject &r)
{
    // A row without a text code counts as OTRO, so it shows as unspecified and still answers to a
    // filter on OTRO. A text code is kept as it is, even an unknown one.
    const auto codigo = [&r](const char *clave) {
        const QJsonValue valor = r.value(QLatin1String(clave));
        return valor.isString() ? valor.toString() : QStringLiteral("OTRO");
    };
    return {texto(r.value(QLatin1String("id"))),
            numeroComoTexto(r.value(QLatin1String("numero"))),
            texto(r.value(QLatin1String("locacion"))),
            codigo("intExt"),
            codigo("momento"),
            Estadisticas::entero(r.value(QLatin1String("octavos"))),
            Estadisticas::entero(r.value(QLatin1String("pagina")))};
}

// Any object gives a value, even an empty one, so an absent record can be told from one without
// data.
std::optional<QJsonObject> registro(const QJsonValue &valor)
{
    return valor.isObject() ? std::optional(valor.toObject()) : std::nullopt;
}

} // namespace

Estadisticas::Estadisticas(const QJsonObject &datos)
{
    for (const QJsonValue &item :
         listaDeObjetos(datos.value(QLatin1String("personajes"))).value_or(QJsonArray())) {
        const QJsonObject p = item.toObject();
        Personaje personaje {texto(p.value(QLatin1String("nombre"))),
                             entero(p.value(QLatin1String("palabras"))),
                             entero(p.value(QLatin1String("escenas"))), std::nullopt};
        // An empty gender stays unset, so nombreGenero gives the unspecified label instead of an
        // empty one.
        const QString genero = texto(p.value(QLatin1String("genero")));
        if (!genero.isEmpty())
            personaje.genero = genero;
        personajes.append(personaje);
    }
    palabrasAccion = entero(datos.value(QLatin1String("palabrasAccion")));
    palabrasDialogo = entero(datos.value(QLatin1String("palabrasDialogo")));
    totalPalabras = entero(datos.value(QLatin1String("totalPalabras")));

    // toObject gives an empty object when the key is missing or of another kind, so the reads
    // below fall to their defaults without further tests.
    const QJsonObject escenas = datos.value(QLatin1String("escenas")).toObject();
    totalEscenas = entero(escenas.value(QLatin1String("totalEscenas")));
    conDialogo = entero(escenas.value(QLatin1String("conDialogo")));
    sinDialogo = entero(escenas.value(QLatin1String("sinDialogo")));
    promedioOctavos = flotante(escenas.value(QLatin1String("promedioOctavos")));
    masLarga = registro(escenas.value(QLatin1String("masLarga")));
    masCorta = registro(escenas.value(QLatin1String("masCorta")));
    porIntExt = cuentas(escenas.value(QLatin1String("porIntExt")), ordenIntExt);
    porMomento = cuentas(escenas.value(QLatin1String("porMomento")), ordenMomento);
    for (const QJsonValue &item :
         listaDeObjetos(escenas.value(QLatin1String("filas"))).value_or(QJsonArray()))
        filas.append(fila(item.toObject()));

    hallazgos = listaDeTextos(datos.value(QLatin1String("hallazgos"))).value_or(QStringList());

    const QJsonValue pares = datos.value(QLatin1String("coocurrencia"));
    const QJsonArray listaPares = pares.toArray();
    // The checks have two levels: one entry that is not a list drops all the pairs, while a list
    // of the wrong length or without two leading texts is skipped alone. A third item that is
    // neither a number nor a Boolean counts as 0.
    const bool todasListas = std::all_of(listaPares.begin(), listaPares.end(),
                                         [](const QJsonValue &v) { return v.isArray(); });
    if (pares.isArray() && todasListas) {
        for (const QJsonValue &item : listaPares) {
            const QJsonArray par = item.toArray();
            if (par.size() != 3 || !par.at(0).isString() || !par.at(1).isString())
                continue;
            coocurrencia.append({par.at(0).toString(), par.at(1).toString(), entero(par.at(2))});
        }
    }

    // The outer "sets" is an object with totals, and the list sits inside it under the same key.
    const QJsonObject lugares = datos.value(QLatin1String("sets")).toObject();
    for (const QJsonValue &item :
         listaDeObjetos(lugares.value(QLatin1String("sets"))).value_or(QJsonArray())) {
        const QJsonObject s = item.toObject();
        sets.append({texto(s.value(QLatin1String("nombre"))),
                     entero(s.value(QLatin1String("apariciones")))});
    }
    std::stable_sort(sets.begin(), sets.end(),
                     [](const Set &a, const Set &b) { return a.apariciones > b.apariciones; });
    setsUnaVez = entero(lugares.value(QLatin1String("usadosUnaVez")));
    concentracionTop3 = flotante(lugares.value(QLatin1String("concentracionTop3")));

    const QJsonValue enEscena = datos.value(QLatin1String("porEscena"));
    if (enEscena.isObject()) {
        const QJsonObject mapa = enEscena.toObject();
        for (auto it = mapa.begin(); it != mapa.end(); ++it) {
            const std::optional<QStringList> nombres = listaDeTextos(it.value());
            if (!nombres) {
                // One malformed entry empties the whole map, including entries already inserted;
                // filtrar then lets no row through while characters are chosen.
                porEscena.clear();
                break;
            }
            porEscena.insert(it.key(), *nombres);
        }
    }
}

// An empty set means no limit; a row must pass each of the others, and one match within a set is
// enough. With INT and ANA chosen, an INT scene listing "Ana" and "Luis" passes, while an INT
// scene whose id is not in porEscena fails, as its list of names is empty.
QList<Estadisticas::Fila> Estadisticas::filtrar(const QSet<QString> &intExt,
                                                const QSet<QString> &momento,
                                                const QSet<QString> &elegidos) const
{
    QList<Fila> pasan;
    for (const Fila &f : filas) {
        if (!intExt.isEmpty() && !intExt.contains(f.intExt))
            continue;
        if (!momento.isEmpty() && !momento.contains(f.momento))
            continue;
        if (!elegidos.isEmpty()) {
            const QStringList nombres = porEscena.value(f.id);
            const bool alguno = std::any_of(nombres.begin(), nombres.end(), [&](const QString &n) {
                return elegidos.contains(n.toUpper());
            });
            if (!alguno)
                continue;
        }
        pasan.append(f);
    }
    return pasan;
}

// OTRO has no branch of its own: it shares the unspecified label with any unknown code.
// nombreMomento works the same way.
QString Estadisticas::nombreIntExt(const QString &codigo)
{
    if (codigo == u"INT")
        return tr("Interior");
    if (codigo == u"EXT")
        return tr("Exterior");
    return tr("Sin especificar");
}

QString Estadisticas::nombreMomento(const QString &codigo)
{
    if (codigo == u"DIA")
        return tr("Día");
    if (codigo == u"TARDE")
        return tr("Tarde");
    if (codigo == u"NOCHE")
        return tr("Noche");
    if (codigo == u"AMANECER")
        return tr("Amanecer");
    if (codigo == u"ANOCHECER")
        return tr("Anochecer");
    return tr("Sin especificar");
}

// Unlike the heading codes, an unknown gender is shown as written; the unspecified label is for an
// unset one.
QString Estadisticas::nombreGenero(const std::optional<QString> &genero)
{
    if (!genero)
        return tr("Sin especificar");
    if (*genero == u"Hombre")
        return tr("Hombre");
    if (*genero == u"Mujer")
        return tr("Mujer");
    if (*genero == u"No-binario")
        return tr("No-binario");
    if (*genero == u"Hombre trans")
        return tr("Hombre trans");
    if (*genero == u"Mujer trans")
        return tr("Mujer trans");
    if (*genero == u"Indefinido")
        return tr("Indefinido");
    return *genero;
}

// split keeps the empty pieces between consecutive blanks and join puts them back, so "LA  CASA"
// keeps both spaces. Only the space character separates words: "ANA-LUZ" gives "Ana-luz".
QString Estadisticas::nombreMostrado(const QString &nombre)
{
    static const QLocale espanol(QStringLiteral("es"));
    QStringList palabras = espanol.toLower(nombre).split(u' ');
    for (QString &palabra : palabras) {
        if (palabra.isEmpty())
            continue;
        // The first letter may take two UTF-16 units.
        const qsizetype largo = palabra.at(0).isHighSurrogate() && palabra.size() > 1 ? 2 : 1;
        palabra = espanol.toUpper(palabra.left(largo)) + palabra.mid(largo);
    }
    return palabras.join(u' ');
}

// trunc has already made the value whole, so redondear changes nothing here but NaN and values out
// of range: 7.9 gives 7 and -2.7 gives -2.
qint64 Estadisticas::entero(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool() ? 1 : 0;
    if (!valor.isDouble())
        return 0;
    return redondear(std::trunc(valor.toDouble()));
}

double Estadisticas::flotante(const QJsonValue &valor)
{
    return valor.isDouble() ? valor.toDouble() : 0;
}

// Casting a double outside the qint64 range is undefined behaviour, so NaN and both limits are
// tested before the cast. 2.5 gives 3, -2.5 gives -3, and 1e30 gives the largest qint64.
qint64 Estadisticas::redondear(double valor)
{
    if (std::isnan(valor))
        return 0;
    const double r = std::round(valor); // halves away from zero
    // 2^63 is exact as a double; every double at or beyond it is out of range.
    constexpr double limite = 9223372036854775808.0;
    if (r >= limite)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself fits in a qint64, hence < here where the upper test uses >=.
    if (r < -limite)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}
