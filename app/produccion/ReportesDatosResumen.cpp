/*
 * Answers the questions the reports ask about scheduled scenes: which catalogue entries they need,
 * how they group by set, location or prop, and which cast and items a scene lists. resumen() and
 * agrupar() start from agendados(), so a group strip counts as one scene carrying its members'
 * merged elements. The key functions are passed to agrupar(), which does the gathering and
 * sorting. Cast order comes from one shared numeric ranking, and catalogue names and ids are read
 * through the indexes the constructor built. Nothing here changes the object.
 */
#include "ReportesDatos.h"

#include "comun/Blancos.h"
#include "comun/Idioma.h"
#include "comun/Numeros.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"

#include <QCollator>
#include <QJsonArray>
#include <QLocale>
#include <QMap>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace {

// The largest value, so an ascending sort puts whatever carries it at the end.
constexpr qint64 sinNumero = std::numeric_limits<qint64>::max();

// A missing value, a value of another type and an empty text all come out empty. Callers that must
// tell them apart test isString() first.
QString textoResumen(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// Skips only the entries that are not records and keeps the rest; a field that is no list gives an
// empty one. Merged group strips are read the same way, as their combined elements sit in the same
// field.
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
    // Ranking by number puts "2" before "10", which a text comparison would reverse.
    return Numeros::entero(id).value_or(sinNumero);
}

// A set of categories as a list to compare against: the sets hold a handful, and comparing
// each is cheaper than hashing the text, or than walking the set's buckets for every element.
using Categorias = QVarLengthArray<QString, 4>;

// Up to four categories fit without a heap allocation; larger sets still work.
Categorias listaDe(const QSet<QString> &categorias)
{
    return Categorias(categorias.cbegin(), categorias.cend());
}

// The comparison is exact, so case and accents must match the stored category.
bool entre(const Categorias &categorias, const QString &categoria)
{
    return std::find(categorias.cbegin(), categorias.cend(), categoria) != categorias.cend();
}

// The scene fields that point to a catalogue entry of one of the categories, in the order Desglose
// lists them.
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

// Works in two passes: first the ids each scene needs, then for each catalogue entry the scenes
// whose ids include its own. The result holds only entries needed by at least one scene, so a
// caller must expect an id to be absent.
QHash<QString, ReportesDatos::Resumen>
ReportesDatos::resumen(const QSet<QString> &categorias, const std::optional<QString> &unidad) const
{
    const QStringList campos = referencias(categorias);
    const QList<Agendado> lista = agendados(unidad);
    const Categorias buscadas = listaDe(categorias);
    // The catalogue ids each scheduled scene needs, read once per scene rather than once per
    // catalogue entry: its elements of the categories, then its reference fields.
    QList<QSet<QString>> necesarios;
    // Runs parallel to lista: position i in both is the same scene, so each scene must append
    // exactly one set, even an empty one.
    necesarios.reserve(lista.size());
    for (const Agendado &a : lista) {
        // A set, so a scene that names an entry both as an element and through a reference field
        // counts it once.
        QSet<QString> ids;
        for (const QJsonObject &elemento : elementos(a.escena)) {
            const QJsonValue catalogoId = elemento.value(u"catalogoId");
            if (catalogoId.isString()
                && entre(buscadas, textoResumen(elemento.value(u"categoria"))))
                ids.insert(catalogoId.toString());
        }
        for (const QString &campo : campos) {
            const QJsonValue valor = a.escena.resto.value(campo);
            if (valor.isString())
                ids.insert(valor.toString());
        }
        necesarios.append(ids);
    }
    QHash<QString, Resumen> resultado;
    for (const QJsonObject &entrada : m_catalogo) {
        if (!categorias.contains(textoResumen(entrada.value(u"categoria"))))
            continue;
        const QJsonValue idValor = entrada.value(u"id");
        // An entry without a text id cannot be named by a scene, since only text ids were gathered
        // above.
        if (!idValor.isString())
            continue;
        const QString id = idValor.toString();
        Resumen r;
        r.entrada = entrada;
        bool alguno = false;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            if (!necesarios.at(i).contains(id))
                continue;
            const Agendado &a = lista.at(i);
            alguno = true;
            if (!r.fechas.contains(a.fecha))
                r.fechas.append(a.fecha);
            // Eighths and numbers are added per strip, so scene 7 and its duplicate 7B both appear
            // and both add their length, while dates and sets are listed once.
            r.octavos += a.octavos();
            r.escenas.append(a.numero());
            if (!a.fila.locacion.isEmpty() && !r.sets.contains(a.fila.locacion))
                r.sets.append(a.fila.locacion);
        }
        if (!alguno)
            continue;
        // This is a text sort, which matches calendar order for dates written year first.
        r.fechas.sort();
        resultado.insert(id, r);
    }
    return resultado;
}

// Each scene may give several keys and so count in several groups. The key decides which group it
// joins; the name is only what is shown and sorted by.
QList<ReportesDatos::Grupo> ReportesDatos::agrupar(const FuncionClave &clave) const
{
    struct Acumulado
    {
        QString nombre;
        // A set, so several scenes on the same day count as one day.
        QSet<QString> fechas;
        qint64 octavos = 0;
    };
    // The hash has no dependable order; this list keeps the order in which keys first appeared,
    // and groups with equal names stay in it after the stable sort.
    QStringList orden;
    QHash<QString, Acumulado> acumulados;
    for (const Agendado &a : agendados()) {
        for (const Clave &par : clave(a)) {
            // A scene without a set or location name ends here and makes no group.
            if (par.nombre.trimmed().isEmpty())
                continue;
            if (!acumulados.contains(par.clave)) {
                // The first name met for a key stays, even if later scenes give another one.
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
        QStringList fechas(acumulado.fechas.begin(), acumulado.fechas.end());
        // first() and last() are valid because a key enters the accumulator together with its
        // first date.
        fechas.sort();
        // The days are distinct dates, not the span: shooting on the 2nd and the 5th gives 2 days,
        // though start and end lie further apart.
        grupos.append(Grupo {DayOutOfDays::nombrePropio(acumulado.nombre),
                             fechaCorta(fechas.first()), fechaCorta(fechas.last()),
                             qint64(fechas.size()), acumulado.octavos});
    }
    // Names are compared by the rules of the language, not by code point, which would put "Á"
    // after "Z". Any interface language but English sorts as Spanish.
    QCollator comparador(Idioma::actual() == u"en" ? QLocale(QLocale::English)
                                                   : QLocale(QLocale::Spanish));
    std::stable_sort(grupos.begin(), grupos.end(), [&](const Grupo &a, const Grupo &b) {
        return comparador.compare(a.nombre, b.nombre) < 0;
    });
    return grupos;
}

// The set's name is its own key, so two spellings of one set make two groups. A group strip counts
// under its heading row's set.
QList<ReportesDatos::Clave> ReportesDatos::porSet(const Agendado &agendado)
{
    return {Clave {agendado.fila.locacion, agendado.fila.locacion}};
}

// Groups by catalogue id, so scenes pointing to the same entry stay together whatever its name.
// One pair is returned even without a reference, and agrupar() drops it if its name is blank.
QList<ReportesDatos::Clave> ReportesDatos::porLocacion(const Agendado &agendado) const
{
    const QString campo = QStringLiteral("locacionCatalogoId");
    return {Clave {textoResumen(agendado.escena.resto.value(campo)),
                   Desglose::nombreReferencia(agendado.escena, campo, m_catalogo)}};
}

QList<ReportesDatos::Clave> ReportesDatos::porProp(const Agendado &agendado) const
{
    QList<Clave> pares;
    for (const QJsonObject &elemento : elementos(agendado.escena)) {
        if (textoResumen(elemento.value(u"categoria")) != u"Props")
            continue;
        const QString nombre = nombreDe(elemento);
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        // The prefix keeps a prop known only by name apart from a catalogue id with the same text:
        // "Lámpara" gets the key "texto:Lámpara".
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
        if (textoResumen(entrada.value(u"categoria")) == u"Reparto"
            && !textoResumen(entrada.value(u"personajeId")).isEmpty())
            reparto.append(entrada);
    }
    // Entries of equal rank, such as those whose ids are not whole numbers, keep their catalogue
    // order.
    std::stable_sort(reparto.begin(), reparto.end(),
                     [](const QJsonObject &a, const QJsonObject &b) {
                         return ordenDeId(textoResumen(a.value(u"personajeId")))
                             < ordenDeId(textoResumen(b.value(u"personajeId")));
                     });
    return reparto;
}

// Goes from each cast element to its catalogue entry and reads the cast id there. Cast that is
// only typed in, or whose entry has no cast id, is left out.
QStringList ReportesDatos::castIds(const Renglon &escena) const
{
    QStringList ids;
    for (const QJsonObject &elemento : elementos(escena)) {
        if (textoResumen(elemento.value(u"categoria")) != u"Reparto")
            continue;
        const QJsonObject *entrada = entradaDe(elemento.value(u"catalogoId"));
        if (!entrada)
            continue;
        const QString id = textoResumen(entrada->value(u"personajeId"));
        // Members of a group strip often share cast, and their merged elements then repeat an id;
        // it is listed once.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    std::stable_sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) {
        return ordenDeId(a) < ordenDeId(b);
    });
    return ids;
}

QStringList ReportesDatos::items(const Renglon &escena, const QSet<QString> &categorias) const
{
    // Only a list of cast and nothing else is numbered and sorted by cast id. Mixed with another
    // category, cast members appear as plain names in the order found.
    const bool soloReparto
        = categorias.size() == 1 && categorias.contains(QStringLiteral("Reparto"));
    const Categorias buscadas = listaDe(categorias);
    QList<std::pair<qint64, QString>> etiquetas;
    QStringList tomadas;
    for (const QJsonObject &elemento : elementos(escena)) {
        if (!entre(buscadas, textoResumen(elemento.value(u"categoria"))))
            continue;
        const QJsonValue catalogoId = elemento.value(u"catalogoId");
        // Elements without a catalogue id are told apart by their typed text, so the same text
        // entered twice gives one label.
        const QString clave = catalogoId.isString() ? catalogoId.toString()
                                                    : textoResumen(elemento.value(u"texto"));
        if (tomadas.contains(clave))
            continue;
        tomadas.append(clave);
        const QString nombre = nombreDe(elemento);
        // Only the first letter is raised and the rest is kept, so "cámara GoPro" becomes "Cámara
        // GoPro". An empty name is harmless here.
        QString etiqueta = nombre.left(1).toUpper() + nombre.mid(1);
        qint64 orden = 0;
        if (soloReparto) {
            const QJsonObject *entrada = entradaDe(catalogoId);
            const QString id = entrada ? textoResumen(entrada->value(u"personajeId")) : QString();
            // In a cast list, entries with id 2 and 10 come out as "2. …" and then "10. …". One
            // without an id keeps its plain label.
            orden = ordenDeId(id);
            if (!id.isEmpty())
                etiqueta = id + QStringLiteral(". ") + DayOutOfDays::nombrePropio(nombre);
        }
        etiquetas.append({orden, etiqueta});
    }
    for (const QString &campo : referencias(categorias)) {
        // A reference that is missing from the catalogue, or whose entry has no name, adds no
        // label.
        const QJsonObject *entrada = entradaDe(escena.resto.value(campo));
        const QString nombre = entrada ? textoResumen(entrada->value(u"nombre")) : QString();
        // In lists that are not cast only, the elements have rank 0 as well, so the stable sort
        // leaves the references after them.
        if (!nombre.isEmpty())
            etiquetas.append({0, nombre});
    }
    // Only the rank is compared. Comparing whole pairs would put labels of equal rank in
    // alphabetical order and lose the order of the breakdown.
    std::stable_sort(etiquetas.begin(), etiquetas.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList resultado;
    for (const auto &[orden, etiqueta] : etiquetas)
        resultado.append(etiqueta);
    return resultado;
}

// Built on the first call and kept until the program ends, so the reference may be held. The
// titles are for display, while the categories must equal the stored text to the letter: "Equipo
// Especial" is a title and "Equipo especial" its category. A box may cover several categories, as
// "Notas" does with "Varios" and "Locaciones".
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

// "12 soldados" gives 12 and "soldados" gives 1. "12½" gives 1 as well, because the fraction
// belongs to the run of numbers and spoils it, whereas a letter merely ends it.
qint64 ReportesDatos::cantidadExtras(const QString &texto)
{
    // The leading run of numbers is taken by code point, so digits beyond the basic plane count
    // as part of it and make it unreadable.
    const QList<uint> puntos = Blancos::sinEspaciosNiTabuladores(QStringView(texto)).toUcs4();
    QString digitos;
    for (uint punto : puntos) {
        if (!QChar::isNumber(char32_t(punto)))
            break;
        // Other scripts' digits and fractions are numbers too, but no reading of them is agreed.
        if (punto < '0' || punto > '9')
            return 1;
        // The narrowing loses nothing, as only the digits 0 to 9 get this far.
        digitos.append(QChar(char16_t(punto)));
    }
    if (digitos.isEmpty())
        return 1;
    // A run of digits that Numeros::entero cannot turn into a number also counts as 1.
    return Numeros::entero(digitos).value_or(1);
}
