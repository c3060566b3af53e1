#include "CalendarioRodaje.h"

#include "comun/Numeros.h"
#include "produccion/Desglose.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 maximo = std::numeric_limits<qint64>::max();
constexpr qint64 minimo = std::numeric_limits<qint64>::min();

// A finite number as a whole number, fraction dropped towards zero; beyond the 64-bit range it
// saturates, so no conversion is undefined.
qint64 truncado(double valor)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(valor))
        return 0;
    // The bound lies a little under 2^63, about 9.22e18, so whatever reaches the cast fits in 64
    // bits.
    if (valor >= 9.2e18)
        return maximo;
    if (valor <= -9.2e18)
        return minimo;
    return qint64(valor);
}

qint64 saturado(__int128 valor)
{
    if (valor > maximo)
        return maximo;
    if (valor < minimo)
        return minimo;
    return qint64(valor);
}

// The records of an array, any other element left out: one broken group costs no other.
QList<QJsonObject> registrosSueltos(const QJsonValue &valor)
{
    // A value that is no array converts to an empty one, so a missing key gives an empty list.
    QList<QJsonObject> lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (elemento.isObject())
            lista.append(elemento.toObject());
    }
    return lista;
}

// The default replaces a value that is not text; an empty string is kept as it is.
QString textoDe(const QJsonValue &valor, const QString &porDefecto = {})
{
    return valor.isString() ? valor.toString() : porDefecto;
}

} // namespace

// In the initialisers `configuracion` is the parameter, which is emptied when the member of that
// name takes it over. Members are initialised in the order the class declares them, so the three
// record lists must be declared before that member, and the `Leidos_` copies after the lists they
// copy. Those copies are the baseline cambiosConfiguracion compares with.
CalendarioRodaje::CalendarioRodaje(QList<Renglon> renglones, QJsonObject configuracion,
                                   QHash<QString, qint64> octavos)
    : renglones(std::move(renglones))
    , banners(registrosSueltos(configuracion.value(u"calendario_banners")))
    , duplicados(registrosSueltos(configuracion.value(u"calendario_duplicados")))
    , grupos(registrosSueltos(configuracion.value(u"grupos_escenas")))
    , configuracion(std::move(configuracion))
    , octavos(std::move(octavos))
    , bannersLeidos_(banners)
    , duplicadosLeidos_(duplicados)
    , gruposLeidos_(grupos)
{ }

// Any non-empty text is accepted without checking that it is a real date. Null, empty and non-text
// values all mean unscheduled.
std::optional<QString> CalendarioRodaje::fechaDe(const QJsonValue &valor)
{
    if (valor.isString() && !valor.toString().isEmpty())
        return valor.toString();
    return std::nullopt;
}

// Accepts the forms a stored number may take: true gives 1, 2.9 gives 2, and text goes through
// Numeros::entero. What cannot be read gives 0.
qint64 CalendarioRodaje::entero(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool() ? 1 : 0;
    if (valor.isDouble())
        return truncado(valor.toDouble());
    if (valor.isString())
        return Numeros::entero(valor.toString()).value_or(0);
    return 0;
}

// Set means true or the number 1. Text such as "1" or "true" does not count.
bool CalendarioRodaje::bandera(const QJsonValue &valor)
{
    if (valor.isBool())
        return valor.toBool();
    return valor.isDouble() && valor.toDouble() == 1;
}

// Returns a copy of the first match, so changing it does not reach the list.
std::optional<QJsonObject> CalendarioRodaje::registro(const QList<QJsonObject> &lista,
                                                      const QString &id)
{
    for (const QJsonObject &r : lista) {
        if (r.value(u"id").isString() && r.value(u"id").toString() == id)
            return r;
    }
    return std::nullopt;
}

const Renglon *CalendarioRodaje::renglon(const QString &id) const
{
    // Views ask for lines by id once per strip and day. The operations change lines in place but
    // never their ids or their number, so the index stays good until the list itself is replaced;
    // every hit is still checked against the line it names.
    if (m_indiceDatos != renglones.constData() || m_indiceTamano != renglones.size()) {
        m_indiceRenglones.clear();
        m_indiceRenglones.reserve(renglones.size());
        for (qsizetype i = 0; i < renglones.size(); ++i) {
            // The first line with an id wins, which matches what a scan from the top would find.
            if (!m_indiceRenglones.contains(renglones.at(i).id))
                m_indiceRenglones.insert(renglones.at(i).id, i);
        }
        m_indiceDatos = renglones.constData();
        m_indiceTamano = renglones.size();
    }
    const auto hallado = m_indiceRenglones.constFind(id);
    // A miss is final, with no scan behind it. A line whose id was changed in place would not be
    // found under its new id until the index is rebuilt.
    if (hallado == m_indiceRenglones.cend())
        return nullptr;
    const Renglon &r = renglones.at(*hallado);
    if (r.id == id)
        return &r;
    for (const Renglon &otro : renglones) {
        if (otro.id == id)
            return &otro;
    }
    return nullptr;
}

// Gives a position and not a pointer, so editing callers can reach the record through the list's
// non-const access, which may detach it. Returns -1 when no record has the id.
qsizetype CalendarioRodaje::posicion(const QList<QJsonObject> &lista, IndiceRegistros &indice,
                                     const QString &id) const
{
    // As with the lines: records change in place but never their ids, so the index stays good
    // until the list is replaced or grows or shrinks, and every hit is checked.
    if (indice.datos != lista.constData() || indice.tamano != lista.size()) {
        indice.posiciones.clear();
        indice.posiciones.reserve(lista.size());
        for (qsizetype i = 0; i < lista.size(); ++i) {
            const QJsonValue valor = lista.at(i).value(u"id");
            if (valor.isString() && !indice.posiciones.contains(valor.toString()))
                indice.posiciones.insert(valor.toString(), i);
        }
        indice.datos = lista.constData();
        indice.tamano = lista.size();
    }
    const auto tieneId = [&id](const QJsonObject &registro) {
        const QJsonValue valor = registro.value(u"id");
        return valor.isString() && valor.toString() == id;
    };
    const auto hallado = indice.posiciones.constFind(id);
    if (hallado == indice.posiciones.cend())
        return -1;
    if (tieneId(lista.at(*hallado)))
        return *hallado;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (tieneId(lista.at(i)))
            return i;
    }
    return -1;
}

// The pointer leads into the list, so it must not be kept across a change to the banners.
const QJsonObject *CalendarioRodaje::banner(const QString &id) const
{
    const qsizetype i = posicion(banners, m_indiceBanners, id);
    return i < 0 ? nullptr : &banners.at(i);
}

const QJsonObject *CalendarioRodaje::duplicado(const QString &id) const
{
    const qsizetype i = posicion(duplicados, m_indiceDuplicados, id);
    return i < 0 ? nullptr : &duplicados.at(i);
}

// Lists scenes in script order, then duplicates, then banners, archived ones included. delDia
// relies on this sequence to settle equal orders.
QList<CalendarioRodaje::Item> CalendarioRodaje::todos() const
{
    // Every view asks for the strips many times over: each heading's group is found once,
    // through a hash of the group records, not by a scan of the lines per heading. Line ids are
    // unique within a script, so a heading is the first line with its id.
    static const QString tipoEncabezado = QStringLiteral("scene_heading");
    // Groups marked as ignored are left out here, so their headings become strips of their own. If
    // two records share an id, the first usable one counts.
    QHash<QString, qsizetype> registroDeGrupo;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QJsonValue id = grupos.at(i).value(u"id");
        if (id.isString() && grupos.at(i).value(u"ignorado") != QJsonValue(true)
            && !registroDeGrupo.contains(id.toString()))
            registroDeGrupo.insert(id.toString(), i);
    }
    struct Encabezado
    {
        qsizetype indice;
        const QJsonObject *grupo;
    };
    QList<Encabezado> encabezados;
    // The scenes the duplicates copy, and those of them that have a heading.
    QSet<QString> copiadas;
    for (const QJsonObject &d : duplicados) {
        const QJsonValue escena = d.value(u"escenaId");
        if (escena.isString())
            copiadas.insert(escena.toString());
    }
    QSet<QString> idsEncabezados;
    QHash<QString, QStringList> miembros;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &r = renglones.at(i);
        if (r.tipo != tipoEncabezado)
            continue;
        const QJsonObject *grupo = nullptr;
        if (!registroDeGrupo.isEmpty()) {
            const QJsonValue id = r.resto.value(u"grupoEscenas");
            // An omitted heading does not join its group, but it still gets a strip of its own.
            if (id.isString() && r.resto.value(u"omitida") != QJsonValue(true)) {
                const auto registro = registroDeGrupo.constFind(id.toString());
                if (registro != registroDeGrupo.constEnd())
                    grupo = &grupos.at(*registro);
            }
        }
        encabezados.append({i, grupo});
        if (copiadas.contains(r.id))
            idsEncabezados.insert(r.id);
        if (grupo)
            miembros[grupo->value(u"id").toString()].append(r.id);
    }

    QList<Item> lista;
    lista.reserve(encabezados.size() + duplicados.size() + banners.size());
    for (const Encabezado &encabezado : std::as_const(encabezados)) {
        const Renglon &r = renglones.at(encabezado.indice);
        const QJsonObject *grupo = encabezado.grupo;
        Item item;
        item.id = r.id;
        item.tipo = Tipo::escena;
        item.escenaId = r.id;
        const QString grupoId = grupo ? textoDe(grupo->value(u"id")) : QString();
        const QStringList deGrupo = grupo ? miembros.value(grupoId) : QStringList();
        // A group needs at least two headings. With one left, the strip is a plain scene without
        // group data, which also means duplicar accepts it.
        if (deGrupo.size() >= 2) {
            // The group's strip stands on its first member.
            if (deGrupo.first() != r.id)
                continue;
            item.miembros = deGrupo;
            item.grupo = Grupo {grupoId, textoDe(grupo->value(u"nombre")),
                                textoDe(grupo->value(u"color"), QStringLiteral("#93c5fd"))};
        } else {
            item.miembros = {r.id};
        }
        // For a group these values come from its first member in script order, and what the other
        // members hold is not looked at. That is why the edits write to all members.
        item.fecha = fechaDe(r.resto.value(u"fechaRodaje"));
        item.orden = entero(r.resto.value(u"ordenCalendario"));
        item.archivado = bandera(r.resto.value(u"archivadoCalendario"));
        lista.append(std::move(item));
    }
    for (const QJsonObject &d : duplicados) {
        const QJsonValue id = d.value(u"id");
        const QJsonValue escena = d.value(u"escenaId");
        if (!id.isString() || !escena.isString())
            continue;
        // A copy whose scene has no heading in the script gives no strip, yet its record stays in
        // the list and can still be deleted.
        if (!idsEncabezados.contains(escena.toString()))
            continue;
        Item item;
        item.id = id.toString();
        item.tipo = Tipo::duplicado;
        item.escenaId = escena.toString();
        item.fecha = fechaDe(d.value(u"fecha"));
        item.orden = entero(d.value(u"orden"));
        item.archivado = bandera(d.value(u"archivado"));
        item.sufijo = textoDe(d.value(u"sufijo"));
        lista.append(std::move(item));
    }
    for (const QJsonObject &b : banners) {
        if (!b.value(u"id").isString())
            continue;
        Item item;
        item.id = b.value(u"id").toString();
        item.tipo = Tipo::banner;
        item.fecha = fechaDe(b.value(u"fecha"));
        item.orden = entero(b.value(u"orden"));
        item.archivado = bandera(b.value(u"archivado"));
        lista.append(std::move(item));
    }
    return lista;
}

QList<CalendarioRodaje::Item> CalendarioRodaje::items(const std::optional<QString> &fecha) const
{
    return delDia(todos(), fecha);
}

QList<CalendarioRodaje::Item> CalendarioRodaje::delDia(const QList<Item> &todos,
                                                       const std::optional<QString> &fecha)
{
    QList<Item> lista;
    for (const Item &item : todos) {
        if (item.fecha == fecha && !item.archivado)
            lista.append(item);
    }
    // Day order: by order, then by position, which the stable sort keeps.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const Item &a, const Item &b) { return a.orden < b.orden; });
    return lista;
}

// A duplicate's own unit comes first, and the presence of the key decides, even if its value is
// null. Without the key it follows its scene. A banner has no scene, so Desglose::unidad receives
// an undefined value.
QString CalendarioRodaje::unidadDe(const Item &item, const QList<QJsonObject> &unidades) const
{
    const QList<QJsonObject> lista
        = unidades.isEmpty() ? Desglose::unidades(configuracion) : unidades;
    QJsonValue valor(QJsonValue::Undefined);
    const QJsonObject *propio = item.tipo == Tipo::duplicado ? duplicado(item.id) : nullptr;
    if (propio && propio->contains(u"unidad")) {
        valor = propio->value(u"unidad");
    } else if (item.escenaId) {
        if (const Renglon *linea = renglon(*item.escenaId))
            valor = linea->resto.value(u"unidad");
    }
    return textoDe(Desglose::unidad(valor, lista).value(u"id"));
}

// Finds archived strips too. A group goes by the id of its first member, so the ids of its other
// members give nothing.
std::optional<CalendarioRodaje::Item> CalendarioRodaje::strip(const QString &id) const
{
    for (const Item &item : todos()) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

// Gives one heading index per member and skips members without a heading. Indexes remain right
// when a caller's write detaches the list, while pointers would not.
QList<qsizetype> CalendarioRodaje::indicesDeMiembros(const QString &id) const
{
    QList<qsizetype> indices;
    for (const QString &miembro : miembros(id)) {
        // The first line with the id is almost always the heading itself.
        const Renglon *primera = renglon(miembro);
        if (!primera)
            continue;
        if (primera->tipo == u"scene_heading") {
            // The pointer comes from the same array, so the subtraction gives the line's index.
            // constData is used because it does not detach the list.
            indices.append(primera - renglones.constData());
            continue;
        }
        for (qsizetype i = 0; i < renglones.size(); ++i) {
            if (renglones.at(i).id == miembro && renglones.at(i).tipo == u"scene_heading") {
                indices.append(i);
                break;
            }
        }
    }
    return indices;
}

// A group joins its members' numbers, as in "4 · 5", while a duplicate adds its letter to the
// scene's number: "12" and "B" give "12B". An id missing from the hash leaves an empty piece.
QString CalendarioRodaje::Item::numero(const QHash<QString, QString> &numeros) const
{
    const QStringList ids
        = tipo == Tipo::escena ? miembros : QStringList {escenaId.value_or(QString())};
    QStringList partes;
    for (const QString &escena : ids)
        partes.append(numeros.value(escena));
    return partes.join(QStringLiteral(" \u00B7 ")) + sufijo;
}

bool CalendarioRodaje::fijado(const Item &item) const
{
    switch (item.tipo) {
    case Tipo::escena:
        // One pinned member is enough to pin the whole strip.
        for (const QString &miembro : item.miembros) {
            const Renglon *linea = renglon(miembro);
            if (linea && bandera(linea->resto.value(u"fijadoCalendario")))
                return true;
        }
        return false;
    case Tipo::duplicado: {
        const QJsonObject *propio = duplicado(item.id);
        return propio && bandera(propio->value(u"fijado"));
    }
    case Tipo::banner:
        return false;
    }
    return false;
}

// Days count from Sunday as 0, as in diaDeLaSemana. Without a stored array Sunday alone is free,
// whereas a stored empty array means that no weekday is.
QList<qint64> CalendarioRodaje::diasLibresSemana() const
{
    const QJsonValue valor = configuracion.value(u"calendario_dias_libres_semana");
    if (!valor.isArray())
        return {0};
    QList<qint64> dias;
    for (const QJsonValue &dia : valor.toArray())
        dias.append(entero(dia));
    return dias;
}

// Gives 0 for Sunday up to 6 for Saturday, the numbering used by the list of free days. The
// remainder turns Qt's 7 into 0 and leaves the other days alone.
std::optional<int> CalendarioRodaje::diaDeLaSemana(QStringView texto)
{
    const std::optional<QDateTime> instante = dia(texto);
    if (!instante)
        return std::nullopt;
    // Qt counts Monday as 1 and Sunday as 7.
    return calendario().dayOfWeek(instante->date()) % 7;
}

// An entry for the exact date wins over the weekly free days, and no result means an ordinary day.
std::optional<QString> CalendarioRodaje::tipoDia(const QString &fecha) const
{
    const QJsonValue especiales = configuracion.value(u"calendario_dias_especiales");
    if (especiales.isObject()) {
        const QJsonObject dias = especiales.toObject();
        // The special days are taken as a whole: a single value that is not text makes all of them
        // be passed over, and only the weekday then decides.
        const bool todosTexto = std::all_of(dias.begin(), dias.end(),
                                            [](const QJsonValue &v) { return v.isString(); });
        if (todosTexto && dias.contains(fecha))
            return dias.value(fecha).toString();
    }
    const std::optional<int> semana = diaDeLaSemana(fecha);
    if (semana && diasLibresSemana().contains(*semana))
        return QStringLiteral("semana");
    return std::nullopt;
}

// Works out the minutes left for shooting once meals are taken from the day, with 60 as the least
// result. By default a 720-minute day with a 60-minute meal leaves 660; that spans two blocks, so
// one extra meal is added, and 660 + 60 = 720 still fits.
qint64 CalendarioRodaje::capacidadJornada() const
{
    // Lengths that are no finite numbers, or whose minutes do not fit 32 bits, read as absent.
    const QJsonValue horas = configuracion.value(u"calendario_jornada_horas");
    double minutosJornada = horas.isDouble() ? horas.toDouble() * 60 : 720.0;
    if (!std::isfinite(minutosJornada) || std::abs(minutosJornada) > 2147483647.0)
        minutosJornada = 720.0;
    const __int128 bruto = truncado(minutosJornada);
    const QJsonValue comidaValor = configuracion.value(u"calendario_comida_minutos");
    __int128 comida = comidaValor.isDouble() && std::isfinite(comidaValor.toDouble())
        ? truncado(comidaValor.toDouble())
        : 60;
    // A negative meal would lengthen the day and break the ordering the search below depends on.
    comida = std::max<__int128>(comida, 0);

    // A stored meal length may be close to the 64-bit limit, so the subtraction and the products
    // below are done in 128 bits.
    const __int128 neto = bruto - comida;
    if (neto <= 60)
        return 60;
    // One more meal for each started block of 370 minutes beyond the first.
    const auto cabe = [&](__int128 n) {
        const __int128 bloques = (n + 369) / 370;
        const __int128 extras = std::max<__int128>(bloques - 1, 0);
        return n + extras * comida <= bruto;
    };
    if (cabe(neto))
        return saturado(neto);
    // The net time goes down in steps of 5 to the first value above 60 that fits; whether a value
    // fits only grows as it goes down, so the steps are searched by halves.
    __int128 bajo = 1;
    // The largest step that keeps the value above 60: a net of 900 gives 167, which stands for 65
    // minutes. If even that does not fit, or there is no such step, the answer is 60.
    __int128 alto = (neto - 61) / 5;
    if (alto < 1 || !cabe(neto - 5 * alto))
        return 60;
    // `alto` is a step known to fit throughout, and the loop closes in on the smallest one. For a
    // 960-minute day with 60-minute meals, 900 needs 1020 in all; step 12 gives 840, and 840 + 120
    // = 960 fits, while 845 does not.
    while (bajo < alto) {
        const __int128 medio = bajo + (alto - bajo) / 2;
        if (cabe(neto - 5 * medio))
            alto = medio;
        else
            bajo = medio + 1;
    }
    return saturado(neto - 5 * bajo);
}

// Reads "1:30" as 90. Text without exactly one colon gives 0, and a part that is no number counts
// as 0. Minutes above 59 are accepted, so "1:75" gives 135.
qint64 CalendarioRodaje::minutos(const std::optional<QString> &texto)
{
    const QStringList piezas = texto.value_or(QString()).split(u':');
    if (piezas.size() != 2)
        return 0;
    // Held in 128 bits so that multiplying a huge hour count by 60 cannot overflow before saturado
    // limits it.
    const __int128 horas = Numeros::entero(piezas.at(0)).value_or(0);
    const __int128 resto = Numeros::entero(piezas.at(1)).value_or(0);
    return saturado(horas * 60 + resto);
}

// Builds the text that minutos reads back. Two empty fields mean no time at all, while one empty
// field counts as 0: no hours and "5" give "0:05".
std::optional<QString> CalendarioRodaje::tiempoGuardado(const QString &horas,
                                                        const QString &minutos)
{
    if (horas.isEmpty() && minutos.isEmpty())
        return std::nullopt;
    // A signed hour would be read back as a negative duration and pull day totals below zero.
    const std::int64_t h = std::max<std::int64_t>(Numeros::entero(horas).value_or(0), 0);
    // Extra minutes are cut to 59 and not carried into the hours, so "2" and "75" give "2:59". The
    // limit also keeps the cast to int in range.
    const std::int64_t m = std::clamp<std::int64_t>(Numeros::entero(minutos).value_or(0), 0, 59);
    return QString::number(h) + u':' + QString::asprintf("%02d", static_cast<int>(m));
}

// Expects zero or more. The hours are not padded or wrapped at 24, so 135 gives "2:15" and 1500
// gives "25:00".
QString CalendarioRodaje::tiempo(qint64 minutos)
{
    return QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// Either the flag or the text is enough. The text needs to start with one of the words, in any
// case and after optional spaces, and may go on from there, so "Comida equipo" counts.
bool CalendarioRodaje::esComida(const QJsonObject &banner)
{
    static const QRegularExpression comida(QStringLiteral("^\\s*(COMIDA|ALMUERZO|LUNCH|COMIDAS)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return bandera(banner.value(u"comida"))
        || comida.match(textoDe(banner.value(u"texto"))).hasMatch();
}
