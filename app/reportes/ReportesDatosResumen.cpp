/*
 * Turns the scheduled scenes and the catalogue into the figures and labels that reports print. One
 * path starts from the catalogue and collects, for each entry, the scenes that need it; another
 * starts from the scenes and groups them by whatever key a passed function returns, such as set,
 * location or prop. The remaining methods list the cast ids or item labels of a single scene and
 * read a head count from free text. Everything is read from loosely typed JSON, so values of the
 * wrong type are treated as absent instead of raising errors.
 */
#include "ReportesDatos.h"

#include "comun/Idioma.h"
#include "comun/Numeros.h"
#include "desglose/Desglose.h"
#include "tiras/DayOutOfDays.h"

#include <QCollator>
#include <QJsonArray>
#include <QLocale>
#include <QMap>

#include <limits>

namespace {

// The largest qint64, used as a sort key so that ids without a number come after the numbered
// ones.
constexpr qint64 sinNumero = std::numeric_limits<qint64>::max();

// A missing key, a null or a number all give an empty string, so an id stored as the number 7
// reads as no id.
QString texto(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// A missing or non-array list gives no elements, and entries that are not objects are dropped; the
// rest keep their stored order, which later decides ties in the stable sorts.
QList<QJsonObject> elementos(const Renglon &linea)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &valor : linea.resto.value(u"elementosDesglose").toArray()) {
        if (valor.isObject())
            lista.append(valor.toObject());
    }
    return lista;
}

// A cast id as a number for sorting; one that is not a whole number goes after all others.
qint64 ordenDeId(const QString &id)
{
    return Numeros::entero(id).value_or(sinNumero);
}

// Scans from the start, so the first entry wins if two share an id. Callers can pass a field
// straight from the JSON, because an absent or non-string id simply finds nothing.
std::optional<QJsonObject> entradaDe(const QList<QJsonObject> &catalogo, const QJsonValue &id)
{
    if (!id.isString())
        return std::nullopt;
    for (const QJsonObject &entrada : catalogo) {
        if (entrada.value(u"id").isString() && entrada.value(u"id").toString() == id.toString())
            return entrada;
    }
    return std::nullopt;
}

// Some catalogue entries are named by a field of the scene itself and not by a breakdown element.
// This gives the names of those fields for the wanted categories.
QStringList referencias(const QSet<QString> &categorias)
{
    QStringList campos;
    for (const Desglose::CampoReferencia &campo : Desglose::camposReferencia()) {
        if (categorias.contains(campo.categoria))
            campos.append(campo.campo);
    }
    return campos;
}

} // namespace

// Goes through the catalogue and, for each entry of the wanted categories, through the scheduled
// scenes. An entry that no scene needs is left out of the result, so a caller must expect ids to
// be missing from the hash.
QHash<QString, ReportesDatos::Resumen>
ReportesDatos::resumen(const QSet<QString> &categorias, const std::optional<QString> &unidad) const
{
    const QStringList campos = referencias(categorias);
    const QList<Agendado> lista = agendados(unidad);
    QHash<QString, Resumen> resultado;
    for (const QJsonObject &entrada : m_catalogo) {
        if (!categorias.contains(texto(entrada.value(u"categoria"))))
            continue;
        const QJsonValue idValor = entrada.value(u"id");
        if (!idValor.isString())
            continue;
        const QString id = idValor.toString();
        // A scene needs the entry if an element links to its id or a reference field holds it. It
        // stops at the first match, so a scene with two matching elements is still counted once.
        // The element's own category is tested as well as the entry's.
        const auto necesita = [&](const Agendado &a) {
            for (const QJsonObject &elemento : elementos(a.escena)) {
                if (categorias.contains(texto(elemento.value(u"categoria")))
                    && elemento.value(u"catalogoId").isString()
                    && elemento.value(u"catalogoId").toString() == id)
                    return true;
            }
            for (const QString &campo : campos) {
                const QJsonValue valor = a.escena.resto.value(campo);
                if (valor.isString() && valor.toString() == id)
                    return true;
            }
            return false;
        };
        Resumen r;
        r.entrada = entrada;
        bool alguno = false;
        for (const Agendado &a : lista) {
            if (!necesita(a))
                continue;
            alguno = true;
            // Dates and sets are kept once each, while octavos and scene numbers are added for
            // every scene: two scenes of 3 and 5 on the same day give one date, 8 octavos and two
            // scene numbers.
            if (!r.fechas.contains(a.fecha))
                r.fechas.append(a.fecha);
            r.octavos += a.octavos();
            r.escenas.append(a.numero());
            if (!a.fila.locacion.isEmpty() && !r.sets.contains(a.fila.locacion))
                r.sets.append(a.fila.locacion);
        }
        if (!alguno)
            continue;
        // A text sort, which matches calendar order only for dates written year first.
        r.fechas.sort();
        resultado.insert(id, r);
    }
    return resultado;
}

// Adds each scheduled scene to the group of every pair that the key function returns for it. A
// scene with two different props therefore counts its full octavos in both groups, and the group
// totals can exceed the total of the schedule.
QList<ReportesDatos::Grupo> ReportesDatos::agrupar(const FuncionClave &clave) const
{
    struct Acumulado
    {
        QString nombre;
        QSet<QString> fechas;
        qint64 octavos = 0;
    };
    // QHash has no dependable order, so the keys are also listed as they first appear; the stable
    // sort at the end then keeps that order for equal names.
    QStringList orden;
    QHash<QString, Acumulado> acumulados;
    for (const Agendado &a : agendados()) {
        for (const Clave &par : clave(a)) {
            // A blank name is dropped before a group is created, so a scene without a set adds
            // nothing to a report by set.
            if (par.nombre.trimmed().isEmpty())
                continue;
            // The first name met for a key names the group; later spellings under the same key are
            // ignored.
            if (!acumulados.contains(par.clave)) {
                acumulados.insert(par.clave, Acumulado {par.nombre, {}, 0});
                orden.append(par.clave);
            }
            Acumulado &acumulado = acumulados[par.clave];
            acumulado.fechas.insert(a.fecha);
            acumulado.octavos += a.octavos();
        }
    }
    QList<Grupo> grupos;
    for (const QString &k : orden) {
        const Acumulado &acumulado = acumulados[k];
        // A group receives a date in the same pass that creates it, so this list is never empty
        // and taking its first and last items below is valid.
        QStringList fechas(acumulado.fechas.begin(), acumulado.fechas.end());
        fechas.sort();
        // Dates are shortened only now, after sorting, because the order has to come from the full
        // text.
        grupos.append(Grupo {DayOutOfDays::nombrePropio(acumulado.nombre),
                             fechaCorta(fechas.first()), fechaCorta(fechas.last()),
                             qint64(fechas.size()), acumulado.octavos});
    }
    // Compares by the rules of the interface language, so an accented initial sorts beside its
    // plain letter and not after Z; any language other than English uses the Spanish rules.
    QCollator comparador(Idioma::actual() == u"en" ? QLocale(QLocale::English)
                                                   : QLocale(QLocale::Spanish));
    std::stable_sort(grupos.begin(), grupos.end(), [&](const Grupo &a, const Grupo &b) {
        return comparador.compare(a.nombre, b.nombre) < 0;
    });
    return grupos;
}

// The set's text is both key and name, so two spellings of one set form two groups.
QList<ReportesDatos::Clave> ReportesDatos::porSet(const Agendado &agendado)
{
    return {Clave {agendado.fila.locacion, agendado.fila.locacion}};
}

// Groups by catalogue id, so renaming a location does not split it. Without a string id the key is
// empty, and the name alone decides whether the scene counts, since agrupar tests only that.
QList<ReportesDatos::Clave> ReportesDatos::porLocacion(const Agendado &agendado) const
{
    const QString campo = QStringLiteral("locacionCatalogoId");
    return {Clave {texto(agendado.escena.resto.value(campo)),
                   Desglose::nombreReferencia(agendado.escena, campo, m_catalogo)}};
}

QList<ReportesDatos::Clave> ReportesDatos::porProp(const Agendado &agendado) const
{
    QList<Clave> pares;
    for (const QJsonObject &elemento : elementos(agendado.escena)) {
        if (texto(elemento.value(u"categoria")) != u"Props")
            continue;
        const QString nombre = Desglose::nombre(elemento, m_catalogo);
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        // A prop with no catalogue link is keyed by its name behind a prefix, as in "texto:Silla".
        // Equal names still group together, and free text cannot be mistaken for a catalogue id.
        pares.append(Clave {catalogoId.isString() ? catalogoId.toString()
                                                  : QStringLiteral("texto:") + nombre,
                            nombre});
    }
    return pares;
}

QList<QJsonObject> ReportesDatos::repartoConId() const
{
    QList<QJsonObject> reparto;
    for (const QJsonObject &entrada : m_catalogo) {
        if (texto(entrada.value(u"categoria")) == u"Reparto"
            && !texto(entrada.value(u"personajeId")).isEmpty())
            reparto.append(entrada);
    }
    // Compares ids as numbers, so 2 comes before 10, which a text sort would reverse. Entries with
    // equal order stay as they are in the catalogue.
    std::stable_sort(reparto.begin(), reparto.end(),
                     [](const QJsonObject &a, const QJsonObject &b) {
                         return ordenDeId(texto(a.value(u"personajeId")))
                             < ordenDeId(texto(b.value(u"personajeId")));
                     });
    return reparto;
}

// Follows each cast element to its catalogue entry, since the id is stored there and not in the
// scene. Elements with no matching entry or no id are skipped, and a repeated id is listed once.
QStringList ReportesDatos::castIds(const Renglon &escena) const
{
    QStringList ids;
    for (const QJsonObject &elemento : elementos(escena)) {
        if (texto(elemento.value(u"categoria")) != u"Reparto")
            continue;
        const std::optional<QJsonObject> entrada
            = entradaDe(m_catalogo, elemento.value(u"catalogoId"));
        if (!entrada)
            continue;
        const QString id = texto(entrada->value(u"personajeId"));
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    // Ids without a number all compare equal, so the stable sort leaves them in scene order.
    std::stable_sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) {
        return ordenDeId(a) < ordenDeId(b);
    });
    return ids;
}

QStringList ReportesDatos::items(const Renglon &escena, const QSet<QString> &categorias) const
{
    // Cast numbers are used only when cast is the sole category asked for; in a wider set, cast
    // members get plain labels and no ordering by id.
    const bool soloReparto = categorias == QSet<QString> {QStringLiteral("Reparto")};
    QList<std::pair<qint64, QString>> etiquetas;
    QSet<QString> tomadas;
    for (const QJsonObject &elemento : elementos(escena)) {
        if (!categorias.contains(texto(elemento.value(u"categoria"))))
            continue;
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        // Repeats are recognised by catalogue id or, for free text, by the text itself, so the
        // same item entered twice gives one label.
        const QString clave
            = catalogoId.isString() ? catalogoId.toString() : texto(elemento.value(u"texto"));
        if (tomadas.contains(clave))
            continue;
        tomadas.insert(clave);
        const QString nombre = Desglose::nombre(elemento, m_catalogo);
        // Raises only the first letter and leaves the rest as typed: "silla de ruedas" becomes
        // "Silla de ruedas".
        QString etiqueta = nombre.left(1).toUpper() + nombre.mid(1);
        qint64 orden = 0;
        if (soloReparto) {
            const std::optional<QJsonObject> entrada = entradaDe(m_catalogo, catalogoId);
            const QString id = entrada ? texto(entrada->value(u"personajeId")) : QString();
            orden = ordenDeId(id);
            if (!id.isEmpty())
                etiqueta = id + QStringLiteral(". ") + DayOutOfDays::nombrePropio(nombre);
        }
        etiquetas.append({orden, etiqueta});
    }
    // Entries named by scene fields follow the elements, with the name as the catalogue has it. An
    // id that matches no entry, or an entry without a name, adds nothing.
    for (const QString &campo : referencias(categorias)) {
        const std::optional<QJsonObject> entrada = entradaDe(m_catalogo, escena.resto.value(campo));
        const QString nombre = entrada ? texto(entrada->value(u"nombre")) : QString();
        if (!nombre.isEmpty())
            etiquetas.append({0, nombre});
    }
    // Outside the cast-only case every order is 0, so this sort changes nothing and elements stay
    // ahead of reference fields.
    std::stable_sort(etiquetas.begin(), etiquetas.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList resultado;
    for (const auto &[orden, etiqueta] : etiquetas)
        resultado.append(etiqueta);
    return resultado;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Box titles and category names are separate texts: "Notas" gathers "Varios" and
// "Locaciones". Categories are matched exactly elsewhere, so their case and accents matter.
const QList<ReportesDatos::Caja> &ReportesDatos::cajasBreakdown()
{
    static const QList<Caja> cajas {
        {QStringLiteral("Reparto"), {QStringLiteral("Reparto")}},
        {QStringLiteral("Extras y Bits"),
         {QStringLiteral("Extras"), QStringLiteral("Bits (Background Actors)")}},
        {QStringLiteral("Props"), {QStringLiteral("Props")}},
        {QStringLiteral("Stunts"), {QStringLiteral("Stunts")}},
        {QStringLiteral("Vehículos y Animales"),
         {QStringLiteral("Vehículos"), QStringLiteral("Animales")}},
        {QStringLiteral("Efectos Especiales"),
         {QStringLiteral("Efectos especiales"), QStringLiteral("Efectos visuales"),
          QStringLiteral("Efectos mecánicos")}},
        {QStringLiteral("Wardrobe"), {QStringLiteral("Wardrobe")}},
        {QStringLiteral("Maquillaje/Peinados"), {QStringLiteral("Maquillaje/Peinados")}},
        {QStringLiteral("Set Dressing"),
         {QStringLiteral("Set Dressing"), QStringLiteral("Departamento de Arte")}},
        {QStringLiteral("Greenery"), {QStringLiteral("Greenery")}},
        {QStringLiteral("Equipo Especial"),
         {QStringLiteral("Equipo especial"), QStringLiteral("Cámara")}},
        {QStringLiteral("Notas"), {QStringLiteral("Varios"), QStringLiteral("Locaciones")}},
        {QStringLiteral("Música"), {QStringLiteral("Música")}},
        {QStringLiteral("Sonido"), {QStringLiteral("Sonido")}},
    };
    return cajas;
}

// Reads the number that opens the text and falls back to 1 whenever there is none to read: "12
// soldados" gives 12, while "soldados 12" gives 1.
qint64 ReportesDatos::cantidadExtras(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    // Only spaces and tabs are skipped; a leading line break ends the run of digits at once and
    // the result is 1.
    while (inicio < fin && (texto.at(inicio) == u' ' || texto.at(inicio) == u'\t'))
        ++inicio;
    while (fin > inicio && (texto.at(fin - 1) == u' ' || texto.at(fin - 1) == u'\t'))
        --fin;
    // The leading run of numbers is taken by code point, so digits beyond the basic plane count
    // as part of it and make it unreadable.
    const QList<uint> puntos = QStringView(texto).mid(inicio, fin - inicio).toUcs4();
    QString digitos;
    for (uint punto : puntos) {
        if (!QChar::isNumber(char32_t(punto)))
            break;
        // Other scripts' digits and fractions are numbers too, but no reading of them is agreed.
        if (punto < '0' || punto > '9')
            return 1;
        digitos.append(QChar(char16_t(punto)));
    }
    if (digitos.isEmpty())
        return 1;
    // A run of digits that cannot be converted also counts as 1.
    return Numeros::entero(digitos).value_or(1);
}
