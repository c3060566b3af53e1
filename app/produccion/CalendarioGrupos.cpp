/*
 * Joins scene headings into groups that are scheduled together, and takes them apart again. A
 * scene carries just the id of its group, while the name, colour and marks are in a record in
 * `grupos`; `grupoDe` and `miembrosPorGrupo` match the two and pass over records marked
 * `ignorado`. `agrupar` and `editarGrupo` check compatibility before they change anything, then
 * write the ids, and only then call `sincronizarProgramacion`, which finds the members through
 * those ids. A group needs two members: `editarGrupo` and `separar` dissolve one that falls below
 * that.
 */
#include "CalendarioRodaje.h"

#include "comun/Grafemas.h"
#include "produccion/FilaEscena.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace {

// Key in a scene's `resto` that holds the id of its group; a scene can therefore be in one group
// at most.
const QString claveGrupo = QStringLiteral("grupoEscenas");

QString tr(const char *texto)
{
    return QCoreApplication::translate("CalendarioRodaje", texto);
}

bool omitida(const Renglon &renglon)
{
    // Only a JSON true counts: a missing key, a null, a 1 or the text "true" leaves the scene in.
    return renglon.resto.value(QStringLiteral("omitida")) == QJsonValue(true);
}

bool marcado(const QJsonObject &registro, const QString &clave)
{
    return registro.value(clave) == QJsonValue(true);
}

std::optional<QString> textoEn(const QJsonObject &registro, const QString &clave)
{
    // None means missing or not a string; an empty string is returned as a value, so callers can
    // tell the two apart.
    const QJsonValue valor = registro.value(clave);
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

bool esEncabezado(const Renglon &renglon)
{
    return renglon.tipo == u"scene_heading";
}

// Case and accents folded without any locale, blanks collapsed: «Cafetería» and «CAFETERIA»
// name the same place on every machine.
QString plegado(const QString &texto)
{
    // Decomposing splits «é» into «e» and a separate accent, which the loop then drops: « Café
    // Sol » ends as «CAFE SOL». The tilde of «ñ» goes the same way, so «PEÑA» equals «PENA».
    const QString descompuesto = texto.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString sinMarcas;
    sinMarcas.reserve(descompuesto.size());
    for (const QChar c : descompuesto) {
        if (c.category() != QChar::Mark_NonSpacing)
            sinMarcas.append(c);
    }
    return sinMarcas.toUpper().simplified();
}

QString capitalizado(const QString &texto)
{
    QString resultado = texto.toLower();
    bool inicioPalabra = true;
    for (QChar &c : resultado) {
        // Anything but a letter or digit starts a new word: «CASA/PATIO» becomes «Casa/Patio». A
        // digit uses up the start of its word, so «2B» gives «2b».
        if (c.isLetterOrNumber()) {
            if (inicioPalabra)
                c = c.toUpper();
            inicioPalabra = false;
        } else {
            inicioPalabra = true;
        }
    }
    return resultado;
}

// "g" and six letters a to f taken in order from fresh random identifiers: one identifier
// seldom holds fewer than six, and the next one then completes them, so every id has the
// same length.
QString idGrupoAlAzar()
{
    QString id = QStringLiteral("g");
    while (id.size() < 7) {
        for (const QChar c : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()) {
            if (c >= u'a' && c <= u'f')
                id.append(c);
            // Leaves the inner loop at "g" plus six letters, dropping the rest of the identifier.
            // One that begins "3fa9c" has given "gfac" by then.
            if (id.size() == 7)
                break;
        }
    }
    return id;
}

} // namespace

// In the order `nuevoGrupo` offers them. They must stay in lower case: colours are compared as
// exact text, and `cambiarGrupo` stores them in lower case.
const QStringList CalendarioRodaje::coloresGrupos {
    QStringLiteral("#93c5fd"), QStringLiteral("#86efac"), QStringLiteral("#fca5a5"),
    QStringLiteral("#c4b5fd"), QStringLiteral("#fdba74"), QStringLiteral("#67e8f9"),
    QStringLiteral("#f9a8d4"), QStringLiteral("#bef264")};

CalendarioRodaje::Encabezado CalendarioRodaje::encabezado(const QString &texto)
{
    const FilaEscena::Encabezado partes = FilaEscena::analizar(texto);
    return {partes.locacion, partes.tiempo};
}

QString CalendarioRodaje::momento(const QString &tiempo)
{
    // The order decides when a text names several: «DÍA/NOCHE» is NOCHE. Matching is by substring
    // and in upper case, so «ATARDECER» falls under TARDE and «MEDIODÍA» under DÍA, while an empty
    // or lower-case text gives OTRO, which `motivoIncompatible` takes as unknown.
    if (tiempo.contains(u"NOCHE") || tiempo.contains(u"ANOCHECER"))
        return QStringLiteral("NOCHE");
    if (tiempo.contains(u"TARDE"))
        return QStringLiteral("TARDE");
    if (tiempo.contains(u"DÍA") || tiempo.contains(u"DIA") || tiempo.contains(u"AMANECER"))
        return QStringLiteral("DÍA");
    return QStringLiteral("OTRO");
}

std::optional<QJsonObject> CalendarioRodaje::grupoDe(const QString &escenaId) const
{
    const Renglon *linea = renglon(escenaId);
    if (!linea || omitida(*linea))
        return std::nullopt;
    const std::optional<QString> id = textoEn(linea->resto, claveGrupo);
    if (!id)
        return std::nullopt;
    // A scene may carry an id with no usable record left; it then counts as ungrouped. The number
    // of members is not looked at here, so a lone member still gets its record, whereas `miembros`
    // returns that scene by itself.
    for (const QJsonObject &registro : grupos) {
        if (textoEn(registro, QStringLiteral("id")) == id
            && !marcado(registro, QStringLiteral("ignorado")))
            return registro;
    }
    return std::nullopt;
}

QHash<QString, QStringList> CalendarioRodaje::miembrosPorGrupo() const
{
    // What `grupoDe` finds for each heading, with the records looked up by id once.
    QSet<QString> conRegistro;
    for (const QJsonObject &registro : grupos) {
        const std::optional<QString> id = textoEn(registro, QStringLiteral("id"));
        if (id && !marcado(registro, QStringLiteral("ignorado")))
            conRegistro.insert(*id);
    }
    QHash<QString, QStringList> porGrupo;
    for (const Renglon &encabezado : renglones) {
        if (!esEncabezado(encabezado))
            continue;
        // Looked up by id, as `grupoDe` does, instead of using the loop's own line, so that both
        // judge the same line should an id be repeated.
        const Renglon *primera = renglon(encabezado.id);
        if (!primera || omitida(*primera))
            continue;
        const std::optional<QString> id = textoEn(primera->resto, claveGrupo);
        if (id && conRegistro.contains(*id))
            porGrupo[*id].append(encabezado.id);
    }
    // Callers take a missing entry to mean there is no group to act on, so a group down to one
    // scene has to be absent here. The lists that remain are in script order.
    porGrupo.removeIf([](const auto &entrada) { return entrada.value().size() < 2; });
    return porGrupo;
}

QStringList CalendarioRodaje::miembros(const QString &escenaId) const
{
    // The result is never empty: a scene without a group, or alone in one, is its own single
    // member.
    if (const std::optional<QJsonObject> grupo = grupoDe(escenaId)) {
        const QStringList lista
            = miembrosPorGrupo().value(grupo->value(QStringLiteral("id")).toString());
        if (!lista.isEmpty())
            return lista;
    }
    return {escenaId};
}

std::optional<QString> CalendarioRodaje::motivoIncompatible(const Renglon &referencia,
                                                            const Renglon &escena,
                                                            const QString &numero)
{
    const Encabezado deReferencia = encabezado(referencia.texto());
    const Encabezado deEscena = encabezado(escena.texto());

    const QString claveLocacion = QStringLiteral("locacionCatalogoId");
    const std::optional<QString> catalogoReferencia = textoEn(referencia.resto, claveLocacion);
    const std::optional<QString> catalogoEscena = textoEn(escena.resto, claveLocacion);
    // Catalogue ids decide only when both scenes have one; two spellings of a place then match if
    // the id is the same. With an id missing on either side, the folded names are compared.
    const bool otraLocacion = catalogoReferencia && catalogoEscena
        ? *catalogoReferencia != *catalogoEscena
        : plegado(deReferencia.locacion) != plegado(deEscena.locacion);
    if (otraLocacion) {
        if (deEscena.locacion.isEmpty())
            return tr("La escena %1 es en otra locación.").arg(numero);
        return tr("La escena %1 es en otra locación (%2).").arg(numero, deEscena.locacion);
    }

    const QString momentoReferencia = momento(deReferencia.tiempo);
    const QString momentoEscena = momento(deEscena.tiempo);
    // An unknown moment does not stand in the way: DÍA with OTRO passes, DÍA with NOCHE is
    // refused.
    if (momentoReferencia == u"OTRO" || momentoEscena == u"OTRO"
        || momentoReferencia == momentoEscena)
        return std::nullopt;
    return tr("La escena %1 es de %2 y las demás de %3.")
        .arg(numero, momentoEscena, momentoReferencia);
}

std::optional<QString>
CalendarioRodaje::revisarCompatibles(const QList<qsizetype> &indices,
                                     const QHash<QString, QString> &numeros) const
{
    // Each scene is compared with the first, which sets the place and moment. A list of none or
    // one has nothing to compare and passes.
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const Renglon &escena = renglones.at(indices.at(i));
        const std::optional<QString> motivo
            = motivoIncompatible(renglones.at(indices.first()), escena, numeros.value(escena.id));
        if (motivo)
            return *motivo + u' ' + tr("Sólo se agrupan fragmentos de la misma situación.");
    }
    return std::nullopt;
}

QString CalendarioRodaje::nuevoIdGrupo() const
{
    QSet<QString> usados;
    // Ignored records count as well: they stay in `grupos`, and reusing the id of one would tie a
    // new group to it.
    for (const QJsonObject &registro : grupos) {
        if (const std::optional<QString> id = textoEn(registro, QStringLiteral("id")))
            usados.insert(*id);
    }
    // About 47,000 ids are possible, so two groups can draw the same one, and sharing an id
    // would merge them: an id in use is drawn again.
    for (int intento = 0; intento < 1000; ++intento) {
        // `m_azarGrupo`, when set, replaces the random draw. The limit on attempts keeps a source
        // that repeats itself from looping forever.
        const QString id = m_azarGrupo ? m_azarGrupo() : idGrupoAlAzar();
        if (!usados.contains(id))
            return id;
    }
    // Nearly every id is taken: the first free one, in order.
    const QString letras = QStringLiteral("abcdef");
    // Writes `n` in base 6 with the lowest digit first: 0 gives "gaaaaaa", 1 gives "gbaaaaa" and 7
    // gives "gbbaaaa".
    for (int n = 0; n < 6 * 6 * 6 * 6 * 6 * 6; ++n) {
        QString id = QStringLiteral("g");
        for (int resto = n, i = 0; i < 6; ++i, resto /= 6)
            id.append(letras.at(resto % 6));
        if (!usados.contains(id))
            return id;
    }
    return idGrupoAlAzar();
}

QJsonObject CalendarioRodaje::nuevoGrupo(const Renglon &primera) const
{
    // The group is named after the place of its first scene. The record is only built here; the
    // caller has to append it to `grupos` before the scenes that carry its id count as grouped.
    const QString locacion = encabezado(primera.texto()).locacion;
    QSet<QString> usados;
    for (const QJsonObject &registro : grupos) {
        if (const std::optional<QString> color = textoEn(registro, QStringLiteral("color")))
            usados.insert(*color);
    }
    // Used only if the palette is exhausted: it then repeats by number of records, so with ten of
    // them the colour is the one at index 10 % 8 = 2. Otherwise the loop below replaces it with
    // the first unused colour.
    QString color = coloresGrupos.at(grupos.size() % coloresGrupos.size());
    for (const QString &candidato : coloresGrupos) {
        if (!usados.contains(candidato)) {
            color = candidato;
            break;
        }
    }
    return QJsonObject {
        {QStringLiteral("id"), nuevoIdGrupo()},
        {QStringLiteral("nombre"),
         locacion.isEmpty() ? tr("Grupo de escenas") : capitalizado(locacion)},
        {QStringLiteral("color"), color},
    };
}

std::optional<QString> CalendarioRodaje::agrupar(const QStringList &ids,
                                                 const QHash<QString, QString> &numeros)
{
    // A returned text is a refusal and leaves everything as it was. None means either that the
    // scenes were grouped or that there was nothing to do.
    const QList<Item> lista = todos();
    QList<Item> elegidos;
    for (const QString &id : ids) {
        const auto item = std::find_if(lista.cbegin(), lista.cend(),
                                       [&id](const Item &i) { return i.id == id; });
        // Unknown ids and banners are passed over, so a mixed selection still groups its scenes; a
        // duplicated strip, in contrast, refuses the whole selection.
        if (item != lista.cend() && item->tipo != Tipo::banner)
            elegidos.append(*item);
    }
    QSet<QString> gruposVistos;
    QSet<QString> miembrosElegidos;
    for (const Item &item : elegidos) {
        if (item.tipo == Tipo::duplicado)
            return tr("Los strips duplicados no se pueden agrupar.");
        if (item.grupo)
            gruposVistos.insert(item.grupo->id);
        // One strip can stand for a whole group, so choosing it brings in its other members too.
        for (const QString &miembro : item.miembros)
            miembrosElegidos.insert(miembro);
    }
    if (gruposVistos.size() >= 2)
        return tr("Esos strips ya están en grupos distintos: separa uno antes de juntarlos.");

    // Gathered in script order, not in the order chosen. The first one is the reference for
    // compatibility, gives a new group its name and passes its schedule on to the rest.
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (esEncabezado(renglones.at(i)) && miembrosElegidos.contains(renglones.at(i).id))
            indices.append(i);
    }
    if (indices.size() < 2)
        return std::nullopt;
    if (const std::optional<QString> motivo = revisarCompatibles(indices, numeros))
        return motivo;

    QString id;
    // With one group in the selection, the loose scenes join it and its name and colour stay. A
    // loose scene that comes earlier in the script becomes the first member, so the group takes on
    // its schedule.
    if (!gruposVistos.isEmpty()) {
        id = *gruposVistos.cbegin();
    } else {
        const QJsonObject registro = nuevoGrupo(renglones.at(indices.first()));
        id = registro.value(QStringLiteral("id")).toString();
        grupos.append(registro);
    }
    for (const qsizetype indice : indices)
        renglones[indice].resto.insert(claveGrupo, id);
    // Has to follow the loop above: before the ids are written, the new members would not be
    // found.
    sincronizarProgramacion(id);
    return std::nullopt;
}

std::optional<QString> CalendarioRodaje::editarGrupo(const std::optional<QString> &grupo,
                                                     const QStringList &escenas,
                                                     const QHash<QString, QString> &numeros)
{
    // The chosen headings, in script order whatever order they came in.
    const QSet<QString> elegidas(escenas.cbegin(), escenas.cend());
    // This is the full membership wanted, not an addition to it: members left out lose the group
    // further down, and omitted scenes are never taken in.
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &renglon = renglones.at(i);
        if (esEncabezado(renglon) && !omitida(renglon) && elegidas.contains(renglon.id))
            indices.append(i);
    }
    if (const std::optional<QString> motivo = revisarCompatibles(indices, numeros))
        return motivo;

    QString id;
    if (grupo) {
        id = *grupo;
    } else {
        // A new group needs two scenes, so nothing is created. An existing one may be given fewer,
        // which dissolves it at the end.
        if (indices.size() < 2)
            return std::nullopt;
        const QJsonObject registro = nuevoGrupo(renglones.at(indices.first()));
        id = registro.value(QStringLiteral("id")).toString();
        grupos.append(registro);
    }

    qsizetype posicionRegistro = -1;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        if (textoEn(grupos.at(i), QStringLiteral("id")) == id) {
            posicionRegistro = i;
            break;
        }
    }
    // An id without a record leaves the position at -1; this check keeps `grupos` from being
    // indexed with it.
    const bool delGuion
        = posicionRegistro >= 0 && marcado(grupos.at(posicionRegistro), QStringLiteral("delGuion"));

    const QSet<qsizetype> miembrosNuevos(indices.cbegin(), indices.cend());
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        Renglon &renglon = renglones[i];
        if (!esEncabezado(renglon))
            continue;
        if (miembrosNuevos.contains(i)) {
            // Overwrites the id of any other group the scene was in, which moves it here.
            renglon.resto.insert(claveGrupo, id);
        } else if (textoEn(renglon.resto, claveGrupo) == id) {
            renglon.resto.remove(claveGrupo);
            if (delGuion) {
                QJsonObject &registro = grupos[posicionRegistro];
                // A missing list reads as an empty array. `toArray` returns a copy, so the longer
                // list has to be put back into the record.
                QJsonArray excluidas = registro.value(QStringLiteral("excluidas")).toArray();
                excluidas.append(renglon.id);
                registro.insert(QStringLiteral("excluidas"), excluidas);
            }
        }
    }

    // With one scene or none left, `desagrupar` also clears the id just written to the remaining
    // one.
    if (indices.size() >= 2)
        sincronizarProgramacion(id);
    else
        desagrupar(id);
    return std::nullopt;
}

void CalendarioRodaje::cambiarGrupo(const QString &grupo, const std::optional<QString> &nombre,
                                    const std::optional<QString> &color)
{
    for (QJsonObject &registro : grupos) {
        if (textoEn(registro, QStringLiteral("id")) != grupo)
            continue;
        if (nombre) {
            // A blank name keeps the old one. The limit is 100 graphemes, so an accented letter or
            // an emoji is not cut in half.
            const QString recortado = nombre->trimmed();
            if (!recortado.isEmpty())
                registro.insert(QStringLiteral("nombre"), Grafemas::primeros(recortado, 100));
        }
        // Lower case lets `nuevoGrupo` recognise a palette colour as used: «#93C5FD» would not
        // match «#93c5fd».
        if (color)
            registro.insert(QStringLiteral("color"), color->toLower());
        return;
    }
}

void CalendarioRodaje::separar(const QString &escenaId)
{
    const std::optional<QJsonObject> grupo = grupoDe(escenaId);
    if (!grupo)
        return;
    const std::optional<QString> id = textoEn(*grupo, QStringLiteral("id"));
    if (!id)
        return;
    // `grupoDe` gives a copy of the record, so both the line and the record are looked up again to
    // be changed in place.
    const auto linea = std::find_if(renglones.begin(), renglones.end(),
                                    [&escenaId](const Renglon &r) { return r.id == escenaId; });
    if (linea == renglones.end())
        return;
    // Its date, order and archive stay: the scene stays where the group was.
    linea->resto.remove(claveGrupo);
    // Only a group marked `delGuion` lists the scenes taken out of it, just as in `editarGrupo`.
    if (marcado(*grupo, QStringLiteral("delGuion"))) {
        for (QJsonObject &registro : grupos) {
            if (textoEn(registro, QStringLiteral("id")) != id)
                continue;
            QJsonArray excluidas = registro.value(QStringLiteral("excluidas")).toArray();
            excluidas.append(escenaId);
            registro.insert(QStringLiteral("excluidas"), excluidas);
            break;
        }
    }
    // Taking one scene from a pair leaves a single member, which the map no longer lists, so the
    // other scene is released too. From a group of three, the remaining two stay together.
    if (!miembrosPorGrupo().contains(*id))
        desagrupar(*id);
}

void CalendarioRodaje::desagrupar(const QString &grupo)
{
    // Goes through the lines directly, not through `miembrosPorGrupo`, so omitted scenes and a
    // lone member lose the id as well.
    for (Renglon &renglon : renglones) {
        if (textoEn(renglon.resto, claveGrupo) == grupo)
            renglon.resto.remove(claveGrupo);
    }
    // The record stays: one that came with the script is marked so it is never read again.
    for (QJsonObject &registro : grupos) {
        if (textoEn(registro, QStringLiteral("id")) != grupo)
            continue;
        if (marcado(registro, QStringLiteral("delGuion")))
            registro.insert(QStringLiteral("ignorado"), true);
        return;
    }
}

void CalendarioRodaje::sincronizarProgramacion(const QString &grupo)
{
    const QStringList lista = miembrosPorGrupo().value(grupo);
    // Covers an unknown or ignored group and one with fewer than two members; past this point
    // there is a first member to copy from.
    if (lista.isEmpty())
        return;
    QHash<QString, qsizetype> indicePorId;
    // Runs backwards because `insert` replaces: if an id is repeated, the earliest line is the one
    // kept.
    for (qsizetype i = renglones.size() - 1; i >= 0; --i)
        indicePorId.insert(renglones.at(i).id, i);
    const QJsonObject primera = renglones.at(indicePorId.value(lista.first())).resto;
    for (qsizetype m = 1; m < lista.size(); ++m) {
        Renglon &miembro = renglones[indicePorId.value(lista.at(m))];
        // The first member's state is copied whole, absences included: if it has no date, the
        // others lose theirs, since a leftover value would put them on another day than the group.
        for (const char *clave : {"fechaRodaje", "ordenCalendario", "archivadoCalendario"}) {
            const QString nombre = QLatin1String(clave);
            if (primera.contains(nombre))
                miembro.resto.insert(nombre, primera.value(nombre));
            else
                miembro.resto.remove(nombre);
        }
    }
}
