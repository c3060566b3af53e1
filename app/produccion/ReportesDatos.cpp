/*
 * Turns the shooting calendar, the scene rows and the catalogue into strips ready for a report.
 * The constructor drops repeated rows and indexes calendar lines and catalogue entries by id; the
 * lookups here depend on those indexes, so the lists behind them must not change afterwards. Each
 * calendar item passes through agendado(), which joins it to its line and row or rejects it. On
 * top of that, agendados() gives a flat list and secuencia() a day-by-day one with banners and
 * closing lines. Colour and date helpers complete the set.
 */
#include "ReportesDatos.h"
#include "PatronesFecha.h"
#include "ProduccionGuion.h"

#include "produccion/ColorGuardado.h"
#include "produccion/Desglose.h"
#include "produccion/FilaEscena.h"

#include <QJsonArray>

namespace {

// A list of breakdown elements counts only when every entry is a record.
QJsonArray elementosDe(const Renglon &linea)
{
    // One entry that is not an object discards the whole list: three records and a stray number
    // give an empty array, not three records.
    const QJsonValue valor = linea.resto.value(u"elementosDesglose");
    if (!valor.isArray())
        return {};
    const QJsonArray lista = valor.toArray();
    for (const QJsonValue &elemento : lista) {
        if (!elemento.isObject())
            return {};
    }
    return lista;
}

// Keeps a missing or non-text value apart from an empty text, which the caller passes on as a real
// value.
std::optional<QString> textoOpcionalReportes(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    return std::nullopt;
}

// The heading of a group strip with what its members need: all their breakdown elements,
// their summaries and their summed shooting time.
Renglon fusionada(const Renglon &escena, const QList<const Renglon *> &miembros)
{
    // The copy keeps every other field of the heading line, and the calendar's own line stays
    // untouched.
    Renglon copia = escena;
    QJsonArray elementos;
    QStringList resumenes;
    qint64 minutos = 0;
    for (const Renglon *miembro : miembros) {
        for (const QJsonValue &elemento : elementosDe(*miembro))
            elementos.append(elemento);
        const QJsonValue resumen = miembro->resto.value(u"resumen");
        // Empty summaries are left out so that the join makes no dangling separators: "A", "" and
        // "B" give "A / B".
        if (resumen.isString() && !resumen.toString().isEmpty())
            resumenes.append(resumen.toString());
        minutos += CalendarioRodaje::minutos(
            textoOpcionalReportes(miembro->resto.value(u"tiempoRodaje")));
    }
    // Both fields are overwritten even when the members bring nothing, so the heading's own
    // elements and summary survive only if the heading is among the members.
    copia.resto.insert(u"elementosDesglose", elementos);
    copia.resto.insert(u"resumen", resumenes.join(u" / "));
    // With no time to add up the field is removed, so readers find no time instead of a zero one.
    if (minutos < 1)
        copia.resto.remove(u"tiempoRodaje");
    else
        copia.resto.insert(u"tiempoRodaje", CalendarioRodaje::tiempo(minutos));
    return copia;
}

// Every word begins with a capital, as a title does, but for the Spanish connectives of a long
// date: "Miércoles 16 de Diciembre de 2026", never "16 De Diciembre De 2026".
QString capitalizadoReportes(const QString &texto)
{
    QStringList palabras = texto.split(u' ');
    for (QString &palabra : palabras) {
        // Two spaces in a row split into an empty word; it is kept so that the join restores the
        // same spacing.
        if (palabra.isEmpty())
            continue;
        const QString minusculas = palabra.toLower();
        palabra = minusculas == u"de" || minusculas == u"del"
            ? minusculas
            : palabra.left(1).toUpper() + palabra.mid(1).toLower();
    }
    return palabras.join(u' ');
}

} // namespace

// Rows 12 and 14 give "12 · 14", and row 7 with suffix "B" gives "7B". The suffix is added once,
// after the whole list. Without member rows the strip's own row stands in.
QString ReportesDatos::Agendado::numero() const
{
    const QList<FilaEscena> lista = miembros.isEmpty() ? QList<FilaEscena> {fila} : miembros;
    QStringList numeros;
    for (const FilaEscena &f : lista)
        numeros.append(f.numero);
    return numeros.join(QStringLiteral(" \u00b7 ")) + item.sufijo;
}

// Falls back to the strip's own row as numero() does, so number and length describe the same
// scenes: members of 3 and 5 eighths give 8.
qint64 ReportesDatos::Agendado::octavos() const
{
    const QList<FilaEscena> lista = miembros.isEmpty() ? QList<FilaEscena> {fila} : miembros;
    qint64 total = 0;
    for (const FilaEscena &f : lista)
        total += f.octavos;
    return total;
}

ReportesDatos::ReportesDatos(CalendarioRodaje cal, const QList<FilaEscena> &filas,
                             QList<QJsonObject> catalogo, QHash<QString, QString> colores,
                             QString titulo)
    : m_cal(std::move(cal))
    , m_catalogo(std::move(catalogo))
    , m_colores(std::move(colores))
    , m_titulo(std::move(titulo))
{
    // On a repeated scene id the first row wins, for the rows and for the day totals alike.
    QHash<QString, qint64> octavos;
    // Rows and eighths are filled in the same pass, behind the same check, so they cannot disagree
    // about which row of a repeated id counts.
    for (const FilaEscena &fila : filas) {
        if (m_filas.contains(fila.id))
            continue;
        m_filas.insert(fila.id, fila);
        octavos.insert(fila.id, fila.octavos);
    }
    // Replaces whatever eighths the calendar arrived with, so its own totals rest on the same rows
    // as the reports.
    m_cal.octavos = octavos;
    // On a repeated line id the first line wins, as a search from the top would find it.
    m_lineas.reserve(m_cal.renglones.size());
    // Positions are stored instead of pointers, so the index stays right when the whole object is
    // copied.
    for (qsizetype i = 0; i < m_cal.renglones.size(); ++i) {
        const QString &id = m_cal.renglones.at(i).id;
        if (!m_lineas.contains(id))
            m_lineas.insert(id, i);
    }
    for (qsizetype i = 0; i < m_catalogo.size(); ++i) {
        // Entries without a text id stay out of the index but remain in the catalogue, where a
        // plain search can still reach them.
        const QJsonValue id = m_catalogo.at(i).value(u"id");
        if (id.isString() && !m_entradas.contains(id.toString()))
            m_entradas.insert(id.toString(), i);
    }
}

// The pointer leads into m_catalogo, so it must not outlive this object. An unknown id and a value
// that is no text both give null.
const QJsonObject *ReportesDatos::entradaDe(const QJsonValue &id) const
{
    if (!id.isString())
        return nullptr;
    const auto indice = m_entradas.constFind(id.toString());
    return indice == m_entradas.constEnd() ? nullptr : &m_catalogo.at(*indice);
}

QString ReportesDatos::nombreDe(const QJsonObject &elemento) const
{
    const QJsonValue catalogoId = elemento.value(u"catalogoId");
    // Without a text id the element matches the first entry without one: the plain search.
    if (!catalogoId.isString())
        return Desglose::nombre(elemento, m_catalogo);
    // For an id the catalogue lacks, the entry handed over is null.
    return Desglose::nombre(elemento, entradaDe(catalogoId));
}

// Gives null for an unknown id. The pointer leads into the calendar's own list and lives no longer
// than this object.
const Renglon *ReportesDatos::lineaDe(const QString &id) const
{
    const auto indice = m_lineas.constFind(id);
    return indice == m_lineas.constEnd() ? nullptr : &m_cal.renglones.at(*indice);
}

// Worked out from the configuration on each call, which is why the loops below fetch it once
// beforehand.
QList<QJsonObject> ReportesDatos::unidades() const
{
    return Desglose::unidades(m_cal.configuracion);
}

// Gives nothing for an item without a scene id, or whose scene lacks either its calendar line or
// its row, so an Agendado has both.
std::optional<ReportesDatos::Agendado> ReportesDatos::agendado(const CalendarioRodaje::Item &item,
                                                               const QString &fecha) const
{
    if (!item.escenaId)
        return std::nullopt;
    const Renglon *escena = lineaDe(*item.escenaId);
    if (!escena || !m_filas.contains(*item.escenaId))
        return std::nullopt;
    // Only a scene strip takes its item's members; any other type stands for its own scene alone.
    const QStringList ids = item.tipo == CalendarioRodaje::Tipo::escena
        ? item.miembros
        : QStringList {*item.escenaId};
    QList<const Renglon *> lineas;
    QList<FilaEscena> miembros;
    // Lines and rows are looked up separately: a member with a line but no row still adds its
    // elements, summary and time, but no number or eighths.
    for (const QString &id : ids) {
        if (const Renglon *linea = lineaDe(id))
            lineas.append(linea);
        if (m_filas.contains(id))
            miembros.append(m_filas.value(id));
    }
    // Merging starts at two lines found. With fewer, the heading line is used as it is, with its
    // own summary and time.
    Agendado resultado {item, fecha, lineas.size() >= 2 ? fusionada(*escena, lineas) : *escena,
                        m_filas.value(*item.escenaId), miembros};
    return resultado;
}

QList<ReportesDatos::Agendado> ReportesDatos::agendados(const std::optional<QString> &unidad) const
{
    const QList<QJsonObject> lista = unidades();
    // The strips are listed once and picked per date: listing them is the costly part.
    const QList<CalendarioRodaje::Item> todos = m_cal.todos();
    QList<Agendado> resultado;
    for (const QString &fecha : m_cal.fechasConStrips()) {
        for (const CalendarioRodaje::Item &item : CalendarioRodaje::delDia(todos, fecha)) {
            // Banners are skipped before the unit check, since they belong to no unit.
            if (item.tipo == CalendarioRodaje::Tipo::banner)
                continue;
            // Without a unit the check is passed over and the strips of all units are kept.
            if (unidad && m_cal.unidadDe(item, lista) != *unidad)
                continue;
            if (std::optional<Agendado> a = agendado(item, fecha))
                resultado.append(*a);
        }
    }
    return resultado;
}

QList<ReportesDatos::Linea> ReportesDatos::secuencia(const std::optional<QString> &unidad) const
{
    const QList<QJsonObject> lista = unidades();
    const QList<CalendarioRodaje::Item> todos = m_cal.todos();
    QList<Linea> resultado;
    for (const QString &fecha : m_cal.fechasConStrips()) {
        // The day is gathered apart and joined to the result only once a strip is known to be in
        // it, because banners may come before the first strip.
        QList<Linea> dia;
        bool conStrip = false;
        for (const CalendarioRodaje::Item &item : CalendarioRodaje::delDia(todos, fecha)) {
            if (item.tipo == CalendarioRodaje::Tipo::banner) {
                // Banners belong to the whole day, whatever the unit.
                for (const QJsonObject &registro : m_cal.banners) {
                    // The id goes through a variant so that a stored number matches too: 7 becomes
                    // "7", where toString() on the JSON value would give an empty text.
                    if (registro.value(u"id").toVariant().toString() == item.id) {
                        dia.append(registro);
                        break;
                    }
                }
                continue;
            }
            if (unidad && m_cal.unidadDe(item, lista) != *unidad)
                continue;
            if (std::optional<Agendado> a = agendado(item, fecha)) {
                dia.append(*a);
                // Set only for a strip that agendado() accepted; one whose line or row is missing
                // does not keep the day.
                conStrip = true;
            }
        }
        if (!conStrip)
            continue;
        // Added last, so each day in the result ends with exactly one Fin.
        dia.append(Fin {fecha, finDeDia(fecha, unidad)});
        resultado.append(dia);
    }
    return resultado;
}

// The day's items go in whole, together with the unit; no filtering by unit happens here.
QString ReportesDatos::finDeDia(const QString &fecha, const std::optional<QString> &unidad) const
{
    return ProduccionGuion::finDeDia(m_cal, fecha, m_cal.items(fecha), unidad, unidades());
}

// The key is that of the strip's own row, so a group takes the colour of its heading scene. A
// stored colour that cannot be read falls back to the grey, just as a missing one does.
QColor ReportesDatos::color(const Agendado &agendado) const
{
    const auto texto = m_colores.constFind(agendado.fila.clave);
    if (texto != m_colores.constEnd()) {
        if (const std::optional<QColor> leido = ColorGuardado::leer(*texto))
            return *leido;
    }
    return QColor::fromRgbF(0.83f, 0.83f, 0.83f);
}

QColor ReportesDatos::contraste(const QColor &fondo)
{
    if (!fondo.isValid())
        return Qt::black;
    // Compared in whole numbers on the 16-bit components, so a luma of exactly 0.6 is exactly
    // the threshold and stays on the white side.
    const QRgba64 rgb = fondo.toRgb().rgba64();
    // The weights add up to 1000, so white gives 1000 × 65535 against a threshold of 600 × 65535.
    // A grey of 39321 per component gives 39321000, exactly the threshold, and takes white text.
    const quint64 luma = 299ull * rgb.red() + 587ull * rgb.green() + 114ull * rgb.blue();
    if (luma > 600ull * 65535ull)
        return QColor(31, 41, 55);
    return Qt::white;
}

QString ReportesDatos::fechaCorta(const std::optional<QString> &fecha)
{
    if (!fecha)
        return {};
    // A text that cannot be formatted gives an empty string, whereas fechaLarga() hands such a
    // text back.
    return PatronesFecha::formatear(*fecha, PatronesFecha::Plantilla::corta).value_or(QString());
}

QString ReportesDatos::fechaLarga(const QString &fecha)
{
    const std::optional<QString> larga
        = PatronesFecha::formatear(fecha, PatronesFecha::Plantilla::larga);
    return larga ? capitalizadoReportes(*larga) : fecha;
}
