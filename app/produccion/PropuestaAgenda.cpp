/*
 * Reads a shooting calendar and works out what a scheduling proposal starts from: the strips that
 * may move, the estimated minutes of each scene, the days open for shooting and the scenes that
 * lack a time or summary. The functions take the calendar as const and return new values, so none
 * depends on an earlier call to another. Missing or mistyped JSON values fall back to a default or
 * count as absent.
 */
#include "PropuestaAgenda.h"

#include "comun/Blancos.h"
#include "produccion/Desglose.h"

#include <algorithm>

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;

// The target of eighths per day: the stored number as a whole number, 24 when it is absent,
// not a number or not finite; beyond the integer range it saturates.
int metaOctavos(const QJsonObject &configuracion)
{
    const QJsonValue valor = configuracion.value(u"calendario_meta_octavos");
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 24;
    const double meta = valor.toDouble();
    // The limits are tested before the cast because converting a double outside the int range is
    // undefined behaviour.
    if (meta >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (meta <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The cast cuts the fraction off: 23.9 gives 23.
    return int(meta);
}

int enteroAcotado(qint64 valor)
{
    return int(std::clamp<qint64>(valor, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

const Renglon *primeraLinea(const CalendarioRodaje &cal, const QString &id)
{
    return cal.renglon(id);
}

// The scene ids of a list of strips: a scene strip's members, a duplicate's scene; each once.
QStringList escenasDe(const QList<Item> &items)
{
    QStringList ids;
    QSet<QString> vistos;
    // The set answers whether an id was seen, while the list keeps the order of first appearance.
    const auto anotar = [&](const QString &id) {
        if (!vistos.contains(id)) {
            vistos.insert(id);
            ids.append(id);
        }
    };
    for (const Item &item : items) {
        if (item.tipo == Tipo::escena) {
            for (const QString &miembro : item.miembros)
                anotar(miembro);
        } else if (item.escenaId) {
            anotar(*item.escenaId);
        }
    }
    return ids;
}

// Per breakdown category, how many distinct elements the scene line holds.
QHash<QString, int> conteosDesglose(const Renglon *linea)
{
    QHash<QString, int> conteos;
    if (!linea)
        return conteos;
    const QJsonValue elementos = linea->resto.value(u"elementosDesglose");
    if (!elementos.isArray())
        return conteos;
    QSet<QString> claves;
    for (const QJsonValue &valor : elementos.toArray()) {
        const QJsonObject elemento = valor.toObject();
        const QJsonValue categoria = elemento.value(u"categoria");
        // `toObject` turns a non-object into an empty object, so such entries are skipped here, as
        // are those without a text category.
        if (!valor.isObject() || !categoria.isString())
            continue;
        const QJsonValue catalogo = elemento.value(u"catalogoId");
        const QJsonValue texto = elemento.value(u"texto");
        // The catalogue id identifies an element before its text does. Three entries of one
        // category with ids a, a and b count as 2; entries with neither id nor text share one key
        // and count once per category.
        const QString cual = catalogo.isString() ? catalogo.toString()
            : texto.isString()                   ? texto.toString()
                                                 : QString();
        const QString clave = categoria.toString() + u'|' + cual;
        if (claves.contains(clave))
            continue;
        claves.insert(clave);
        ++conteos[categoria.toString()];
    }
    return conteos;
}

} // namespace

QString PropuestaAgenda::firmaDe(const CalendarioRodaje &cal)
{
    QStringList partes;
    // A strip without a date leaves that field empty, as in "e1::2:false". Two signatures can be
    // compared to tell whether strips were moved, reordered or archived in between.
    for (const Item &item : cal.todos()) {
        partes.append(item.id + u':' + item.fecha.value_or(QString()) + u':'
                      + QString::number(item.orden) + u':'
                      + (item.archivado ? QStringLiteral("true") : QStringLiteral("false")));
    }
    return partes.join(u'|');
}

QList<Item> PropuestaAgenda::movibles(const CalendarioRodaje &cal, const Opciones &opciones)
{
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    std::optional<QString> unidad;
    // Units filter only when there are at least two; with fewer, a requested unit is ignored. If
    // the first unit has no text id and none was requested, nothing is filtered either.
    if (unidades.size() >= 2) {
        if (opciones.unidad)
            unidad = opciones.unidad;
        else if (unidades.first().value(u"id").isString())
            unidad = unidades.first().value(u"id").toString();
    }
    // Works on a copy of the list, and `remove_if` keeps the remaining strips in calendar order.
    QList<Item> todos = cal.todos();
    const auto quedan = std::remove_if(todos.begin(), todos.end(), [&](const Item &item) {
        if (item.tipo == Tipo::banner || item.archivado || cal.fijado(item))
            return true;
        if (!opciones.todo() && item.fecha)
            return true;
        return unidad && cal.unidadDe(item, unidades) != *unidad;
    });
    todos.erase(quedan, todos.end());
    return todos;
}

QHash<QString, PropuestaAgenda::Duracion>
PropuestaAgenda::duracionesDe(const CalendarioRodaje &cal, const QStringList &ids,
                              const QHash<QString, FilaEscena> &filas)
{
    const double capacidad = double(cal.capacidadJornada());
    const int meta = metaOctavos(cal.configuracion);
    QHash<QString, Duracion> resultado;
    for (const QString &id : ids) {
        const double base
            = AgendaRodaje::minutosBase(enteroAcotado(cal.octavos.value(id, 0)), capacidad, meta);
        // A scene without a row is still estimated: it has no time of day and does not count as
        // exterior. Eighths missing from the calendar count as 0.
        const auto fila = filas.constFind(id);
        const bool conFila = fila != filas.constEnd();
        const AgendaRodaje::Momento momento = AgendaRodaje::momentoDe(
            conFila ? std::optional<QString>(fila->tiempo) : std::nullopt);
        // "EXT" may stand anywhere, so "INT./EXT." is exterior here although
        // `FilaEscena::claveColor` files it under "INT".
        const bool exterior = conFila && fila->prefijo.toUpper().contains(u"EXT");
        // The factor scales the base, and the product is rounded to quarter hours between 15 and
        // 300 minutes. A base of 80 with a factor of 1.25 gives 100; 100 / 15 + 0.5 is 7.17,
        // floored to 7, so 105 minutes.
        const AgendaRodaje::FactorDesglose factor = AgendaRodaje::factorPorDesglose(
            conteosDesglose(primeraLinea(cal, id)), momento, exterior);
        // Halves go up: the fraction of the quotient is compared with 0.5.
        const double minutos
            = std::clamp(std::floor(base * factor.factor / 15.0 + 0.5) * 15.0, 15.0, 300.0);
        const QString motivo = factor.motivo.isEmpty()
            ? QCoreApplication::translate("PropuestaAgenda", "por sus octavos")
            : QCoreApplication::translate("PropuestaAgenda", "por su desglose: %1")
                  .arg(factor.motivo);
        // The unrounded base is kept beside the final minutes.
        resultado.insert(id, Duracion {base, minutos, motivo, QStringLiteral("base")});
    }
    return resultado;
}

QList<AgendaRodaje::Dia> PropuestaAgenda::diasDe(const CalendarioRodaje &cal, double minutosTotales,
                                                 const std::optional<QString> &ultimaFija)
{
    const std::optional<QString> inicioTexto
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_inicio_prod"));
    // Without a readable start date there is nowhere to begin, so the list is empty.
    if (!inicioTexto)
        return {};
    const std::optional<QDateTime> inicio = CalendarioRodaje::dia(*inicioTexto);
    if (!inicio)
        return {};
    const std::optional<QString> fin
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_fin_rodaje"));
    const double capacidad = double(cal.capacidadJornada());
    const double minutos = std::isfinite(minutosTotales) && minutosTotales > 0 ? minutosTotales : 0;
    // Days are counted as 80% full, plus five to spare: with a capacity of 600, 5000 minutes need
    // 5000 / 480, rounded up to 11, so 16 days.
    const double necesarios = std::ceil(minutos / (capacidad * 0.8)) + 5;
    const int meta = metaOctavos(cal.configuracion);

    // The strips by date, read once: the days are walked one by one.
    QHash<QString, QList<Item>> porFecha;
    for (const Item &item : cal.todos()) {
        if (item.fecha)
            porFecha[*item.fecha].append(item);
    }

    QList<AgendaRodaje::Dia> lista;
    bool anteriorAgregado = false;
    // The limit counts calendar days, including skipped ones, so the walk ends even if few days
    // qualify.
    for (int i = 0; i < 730; ++i) {
        const QDate fecha = inicio->date().addDays(i);
        if (!fecha.isValid())
            break;
        const QString texto = CalendarioRodaje::texto(QDateTime(fecha, QTime(0, 0), Qt::UTC));
        // An end date alone decides the length, and that date is included. Without one, the walk
        // stops once there are enough days and the last fixed date is passed. The texts compare in
        // date order because they run year, month, day.
        if (fin) {
            if (*fin < texto)
                break;
        } else if (lista.size() >= necesarios && (!ultimaFija || *ultimaFija < texto)) {
            break;
        }
        // A date with a day type is left out, and clearing the flag tells the next listed day that
        // the date before it is not in the list.
        if (*inicioTexto > texto || cal.tipoDia(texto)) {
            anteriorAgregado = false;
            continue;
        }
        double minutosBanners = 0;
        for (const Item &item : CalendarioRodaje::delDia(porFecha.value(texto), texto)) {
            if (item.tipo != Tipo::banner)
                continue;
            // Meals take nothing from the day's minutes here, nor do banners without a record.
            const QJsonObject *registro = cal.banner(item.id);
            if (!registro || CalendarioRodaje::esComida(*registro))
                continue;
            const QJsonValue tiempo = registro->value(u"tiempoEstimado");
            minutosBanners += double(CalendarioRodaje::minutos(
                tiempo.isString() ? std::optional<QString>(tiempo.toString()) : std::nullopt));
        }
        // Other banners shorten the day, but never below 30 minutes: 600 less 90 leaves 510, and
        // 600 less 590 gives 30. The full capacity is passed alongside.
        lista.append(AgendaRodaje::Dia {texto, std::max(capacidad - minutosBanners, 30.0),
                                        capacidad, meta, anteriorAgregado});
        anteriorAgregado = true;
    }
    return lista;
}

QStringList PropuestaAgenda::sinTiempo(const CalendarioRodaje &cal, const QList<Item> &items)
{
    QStringList ids;
    for (const QString &id : escenasDe(items)) {
        const Renglon *linea = primeraLinea(cal, id);
        const QJsonValue tiempo = linea ? linea->resto.value(u"tiempoRodaje") : QJsonValue();
        // A scene without a line, with a value that is not text, or with a text that yields no
        // minutes counts as lacking a time.
        if (!tiempo.isString() || CalendarioRodaje::minutos(tiempo.toString()) <= 0)
            ids.append(id);
    }
    return ids;
}

QStringList PropuestaAgenda::sinResumen(const CalendarioRodaje &cal, const QList<Item> &items)
{
    QStringList ids;
    for (const QString &id : escenasDe(items)) {
        const Renglon *linea = primeraLinea(cal, id);
        // A scene without a line gets a null value, which is not a string, so its id is listed
        // too.
        const QJsonValue resumen = linea ? linea->resto.value(u"resumen") : QJsonValue();
        const QString guardado = resumen.toString();
        if (!resumen.isString() || Blancos::sinEspaciosNiTabuladores(guardado).isEmpty())
            ids.append(id);
    }
    return ids;
}

bool PropuestaAgenda::esDiaRodaje(const QJsonObject &banner)
{
    // The whole text must be the header: "Día 12" and "DAY 3" match, "Día 12 de rodaje" does not.
    static const QRegularExpression encabezado(
        QStringLiteral("^\\s*(d[ií]a|day)\\s+\\d+\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // A true flag settles it whatever the text says; a false or absent one leaves the decision to
    // the text.
    const QJsonValue dia = banner.value(u"diaRodaje");
    if (dia.isBool() && dia.toBool())
        return true;
    const QJsonValue texto = banner.value(u"texto");
    return encabezado.match(texto.isString() ? texto.toString() : QString()).hasMatch();
}
