/*
 * Reads availability tables from JSON and works out which locations and cast members of a strip
 * are in conflict with a date. `desdeJson` fills the tables, `MiembrosEscenas` widens a scene to
 * the lines of its group, and `conflictos` checks those lines against the tables without changing
 * them. The findings gather in a `Conflictos`, where repeated people merge by name, and its
 * `texto` puts them into words.
 */
#include "Disponibilidad.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>

#include <optional>

namespace {

QString sinEtiquetas(QString texto)
{
    // Static, so the pattern is built once. A "<" with no ">" after it is left in the text.
    static const QRegularExpression etiqueta(QStringLiteral("<[^>]*>"));
    return texto.remove(etiqueta);
}

std::optional<QString> textoDe(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    return std::nullopt;
}

// The "nombre" of the catalogue record with this id, when it has a text one.
std::optional<QString> nombreEnCatalogo(const QList<QJsonObject> &catalogo, const QString &id)
{
    for (const QJsonObject &registro : catalogo) {
        const QJsonValue propio = registro.value(u"id");
        if (!propio.isString() || propio.toString() != id)
            continue;
        // The first record with the id decides: if its name is not text the search ends here with
        // no name, and later records are not tried.
        return textoDe(registro.value(u"nombre"));
    }
    return std::nullopt;
}

// Both ends count, so a window from a day to the same day covers it. An empty list answers false,
// which is why `conflictos` checks for emptiness first.
bool ventanaAbierta(const QList<Disponibilidad::Ventana> &ventanas, const QString &fecha)
{
    for (const Disponibilidad::Ventana &ventana : ventanas) {
        // Texts compared code unit by code unit: date order for "yyyy-MM-dd", and a window
        // whose ends are no dates still answers the same way every time.
        if (ventana.desde <= fecha && fecha <= ventana.hasta)
            return true;
    }
    return false;
}

// One value that is not text voids the whole map. No value means the wrong shape, while an empty
// object gives an empty map.
std::optional<QMap<QString, QString>> textos(const QJsonValue &valor)
{
    if (!valor.isObject())
        return std::nullopt;
    QMap<QString, QString> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        mapa.insert(it.key(), it.value().toString());
    }
    return mapa;
}

// A value that is not an object reads as an empty one and gives an empty table; one malformed
// member empties the table for everybody. A member with no days keeps an empty entry, which
// `conflictos` tells apart from having none.
QMap<QString, Disponibilidad::Dias> diasPorClave(const QJsonValue &valor)
{
    QMap<QString, Disponibilidad::Dias> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const auto dias = textos(it.value());
        if (!dias)
            return {};
        mapa.insert(it.key(), *dias);
    }
    return mapa;
}

QMap<QString, QList<Disponibilidad::Ventana>> ventanas(const QJsonValue &valor)
{
    QMap<QString, QList<Disponibilidad::Ventana>> mapa;
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (!it.value().isArray())
            return {};
        QList<Disponibilidad::Ventana> lista;
        for (const QJsonValue &entrada : it.value().toArray()) {
            const auto campos = textos(entrada);
            if (!campos)
                return {};
            if (campos->contains(QStringLiteral("desde"))
                && campos->contains(QStringLiteral("hasta")))
                lista.append({campos->value(QStringLiteral("desde")),
                              campos->value(QStringLiteral("hasta"))});
        }
        // Inserted even when every window was skipped; the empty list then puts no limit on the
        // location.
        mapa.insert(it.key(), lista);
    }
    return mapa;
}

} // namespace

Disponibilidad Disponibilidad::desdeJson(const QJsonObject &json)
{
    Disponibilidad disponibilidad;
    const QJsonObject reparto = json.value(QStringLiteral("reparto")).toObject();
    // Each table is read on its own, so a malformed one leaves the others filled.
    disponibilidad.porId = diasPorClave(reparto.value(QStringLiteral("porId")));
    disponibilidad.porNombre = diasPorClave(reparto.value(QStringLiteral("porNombre")));
    disponibilidad.fichas
        = textos(reparto.value(QStringLiteral("fichas"))).value_or(QMap<QString, QString>());
    disponibilidad.locaciones = ventanas(json.value(QStringLiteral("locaciones")));
    return disponibilidad;
}

QString Disponibilidad::Persona::texto() const
{
    if (estado == Estado::noDisponible)
        return QCoreApplication::translate("Disponibilidad", "%1 no está disponible").arg(nombre);
    return QCoreApplication::translate("Disponibilidad", "%1 no marcó ese día como disponible")
        .arg(nombre);
}

void Disponibilidad::Conflictos::anadir(const Persona &persona)
{
    for (Persona &listada : reparto) {
        if (listada.nombre != persona.nombre)
            continue;
        // The state only moves towards "not available": "not marked" followed by "not available"
        // ends as the latter, and so does the reverse order. Merging strips in another order
        // changes the places in the list, not the states.
        if (persona.estado == Estado::noDisponible)
            listada.estado = Estado::noDisponible;
        return;
    }
    reparto.append(persona);
}

void Disponibilidad::Conflictos::unir(const Conflictos &otros)
{
    for (const QString &locacion : otros.locaciones) {
        if (!locaciones.contains(locacion))
            locaciones.append(locacion);
    }
    for (const Persona &persona : otros.reparto)
        anadir(persona);
}

QString Disponibilidad::Conflictos::texto() const
{
    QStringList lineas;
    for (const QString &locacion : locaciones)
        lineas.append(
            QCoreApplication::translate("Disponibilidad", "Locación %1 fuera de su disponibilidad.")
                .arg(locacion));
    // `Persona::texto` carries no full stop, so it is added here; the location lines bring their
    // own.
    for (const Persona &persona : reparto)
        lineas.append(persona.texto() + QLatin1Char('.'));
    return lineas.join(QLatin1Char(' '));
}

QString Disponibilidad::normalizar(const QString &nombre)
{
    static const QRegularExpression nota(QStringLiteral("\\s*\\(.*$"));
    // Tags go first because a parenthesis inside a tag's attributes would otherwise be taken for
    // the start of the note. The note runs from the first "(" to the end, closing parenthesis or
    // not: "<b>Ana</b> (V.O.) bis" becomes "ANA".
    QString limpio = sinEtiquetas(nombre);
    limpio.remove(nota);
    return limpio.trimmed().toUpper();
}

QList<Renglon> Disponibilidad::miembros(const QString &escenaId, const QList<Renglon> &renglones,
                                        const QJsonObject &configuracion)
{
    return MiembrosEscenas(renglones, configuracion).de(escenaId);
}

MiembrosEscenas::MiembrosEscenas(const QList<Renglon> &renglones, const QJsonObject &configuracion)
{
    // Only groups the user has not set aside count.
    for (const QJsonValue &valor : configuracion.value(u"grupos_escenas").toArray()) {
        const QJsonObject grupo = valor.toObject();
        // Only a JSON true sets a group aside; a missing key or the text "true" leaves it active.
        if (grupo.value(u"ignorado").toBool(false) && grupo.value(u"ignorado").isBool())
            continue;
        // Groups are registered before the lines are walked, since a heading joins only a group
        // already present here.
        if (const std::optional<QString> id = textoDe(grupo.value(u"id")))
            m_grupos.insert(*id, {});
    }
    m_lineas.reserve(renglones.size());
    for (const Renglon &renglon : renglones) {
        // `insert` would replace an earlier line with the same id, so the check keeps the first.
        if (!m_lineas.contains(renglon.id))
            m_lineas.insert(renglon.id, renglon);
        if (renglon.tipo != u"scene_heading" || m_grupos.isEmpty())
            continue;
        const std::optional<QString> grupo = textoDe(renglon.resto.value(u"grupoEscenas"));
        const QJsonValue omitida = renglon.resto.value(u"omitida");
        // An omitted scene is left out of its group's list but stays in `m_lineas`, so `de` asked
        // for it answers with the group's other members.
        if (!grupo || (omitida.isBool() && omitida.toBool()))
            continue;
        const auto miembros = m_grupos.find(*grupo);
        if (miembros != m_grupos.end())
            miembros->append(renglon);
    }
}

QList<Renglon> MiembrosEscenas::de(const QString &escenaId) const
{
    const auto escena = m_lineas.constFind(escenaId);
    if (escena == m_lineas.cend())
        return {};
    const std::optional<QString> grupo = textoDe(escena->resto.value(u"grupoEscenas"));
    // No group, an ignored one and an unknown one all end at `cend()`, which leaves the scene on
    // its own.
    const auto miembros = grupo ? m_grupos.constFind(*grupo) : m_grupos.cend();
    if (miembros == m_grupos.cend())
        return {*escena};
    return *miembros;
}

Disponibilidad::Conflictos Disponibilidad::conflictos(const QList<Renglon> &lineas,
                                                      const std::optional<QString> &fecha,
                                                      const QList<QJsonObject> &catalogo) const
{
    Conflictos resultado;
    if (!fecha || lineas.isEmpty()
        || (porId.isEmpty() && porNombre.isEmpty() && locaciones.isEmpty()))
        return resultado;

    for (const Renglon &linea : lineas) {
        // The location: only one with at least one window can be out of it.
        if (const std::optional<QString> locacion
            = textoDe(linea.resto.value(u"locacionCatalogoId"))) {
            const QList<Ventana> ventanas = locaciones.value(*locacion);
            if (!ventanas.isEmpty() && !ventanaAbierta(ventanas, *fecha)) {
                // Without a catalogue name the location is shown by the line's own text, stripped
                // of tags.
                const QString nombre
                    = nombreEnCatalogo(catalogo, *locacion).value_or(sinEtiquetas(linea.texto()));
                if (!resultado.locaciones.contains(nombre))
                    resultado.locaciones.append(nombre);
            }
        }

        // The cast.
        for (const QJsonValue &valor : linea.resto.value(u"elementosDesglose").toArray()) {
            const QJsonObject elemento = valor.toObject();
            // The category must match exactly, capitals included; a missing one is undefined and
            // matches nothing.
            if (elemento.value(u"categoria") != QJsonValue(QStringLiteral("Reparto")))
                continue;
            // An element not linked to the catalogue matches no record: it is named as written.
            const std::optional<QString> catalogoId = textoDe(elemento.value(u"catalogoId"));
            std::optional<QString> nombre;
            if (catalogoId)
                nombre = nombreEnCatalogo(catalogo, *catalogoId);
            // Also reached when the linked record is absent or has no text name.
            if (!nombre)
                nombre = textoDe(elemento.value(u"texto"));
            const QString visible = nombre.value_or(QString());

            // A member found by catalogue id is judged by that entry alone, even an empty one.
            Dias dias;
            if (catalogoId && porId.contains(*catalogoId))
                dias = porId.value(*catalogoId);
            else if (const auto porClave = porNombre.constFind(normalizar(visible));
                     porClave != porNombre.constEnd())
                dias = *porClave;
            else
                continue;
            // Someone with no marks at all raises no conflict. One mark is enough to change that:
            // a person marked "si" only for the 3rd is reported as not marked on the 4th.
            if (dias.isEmpty())
                continue;

            const auto marca = dias.constFind(*fecha);
            if (marca != dias.constEnd() && *marca == u"si")
                continue;
            const Estado estado = marca != dias.constEnd() && *marca == u"no" ? Estado::noDisponible
                                                                              : Estado::sinMarcar;
            // Upper-casing comes before `anadir` compares names, so "Ana" and "ANA" from two
            // scenes become one entry.
            resultado.anadir({visible.toUpper(), estado});
        }
    }
    return resultado;
}
