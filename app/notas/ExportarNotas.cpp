/*
 * Turns the lines of a script into note records ready for printing, and holds the stored form of
 * the export options and the summary sentence. `notas` makes one pass, gathering the lines and
 * notes of a scene and building its records when the next heading, or the end, closes it, because
 * an excerpt may need lines after the noted one. `extracto` then chooses the lines and `fragmento`
 * splits the noted one around its quote. A record's `numero` stays 0 here: `elegidas` gives the
 * numbers once the options have made their selection.
 */
#include "ExportarNotas.h"

#include "comun/Grafemas.h"
#include "desglose/Notas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace ExportarNotas {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("ExportarNotas", texto);
}

// "1 nota" and "%1 notas": the singular only for exactly one.
QString cuenta(int n, const char *uno, const char *varios)
{
    return n == 1 ? tr(uno) : tr(varios).arg(n);
}

bool esDialogo(const QString &tipo)
{
    return tipo == u"parenthetical" || tipo == u"dialogue";
}

// An entry without a `corvalis` object, or with another `estado`, is not archived and stays in the
// export.
bool archivada(const QJsonObject &nota)
{
    const QJsonValue corvalis = nota.value(u"corvalis");
    return corvalis.isObject()
        && corvalis.toObject().value(u"estado") == QJsonValue(QStringLiteral("archivada"));
}

QString recortado(const QString &texto)
{
    return texto.trimmed();
}

// At most `n` characters of `texto`, counted as a reader counts them.
QString primeros(const QString &texto, qsizetype n)
{
    return Grafemas::primeros(texto, n);
}

// The last `n` characters of `texto`.
QString ultimos(const QString &texto, qsizetype n)
{
    // Counted from the front: of 500 characters with an `n` of 220, the first 280 go.
    const qsizetype total = Grafemas::contar(texto);
    if (total <= n)
        return texto;
    return texto.mid(Grafemas::fin(texto, total - n));
}

// A long whole line: its first 440 characters, back to the last blank, and "…".
QString acortar(const QString &texto)
{
    if (Grafemas::contar(texto) <= 440)
        return texto;
    QString parte = primeros(texto, 440);
    // When the 440 characters hold no blank nothing more is removed, and the cut falls inside the
    // word.
    for (qsizetype i = parte.size() - 1; i >= 0; --i) {
        if (parte.at(i).isSpace()) {
            parte.truncate(i);
            break;
        }
    }
    return parte + u'…';
}

} // namespace

QByteArray Opciones::json() const
{
    const QJsonObject objeto {{QStringLiteral("que"), que},
                              {QStringLiteral("orden"), orden},
                              {QStringLiteral("resumen"), resumen},
                              {QStringLiteral("respuestas"), respuestas},
                              {QStringLiteral("corvalis"), corvalis}};
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

// Takes all five keys or none, so stored values are never mixed with defaults.
std::optional<Opciones> Opciones::leer(const QByteArray &json)
{
    const QJsonDocument documento = QJsonDocument::fromJson(json);
    if (!documento.isObject())
        return std::nullopt;
    const QJsonObject o = documento.object();
    // A missing key has no type and fails its test like a wrong one. The two strings are not
    // compared with their known values: an unknown `que` acts as open notes only, since `todas()`
    // just looks for "todas".
    if (!o.value(u"que").isString() || !o.value(u"orden").isString()
        || !o.value(u"resumen").isBool() || !o.value(u"respuestas").isBool()
        || !o.value(u"corvalis").isBool())
        return std::nullopt;
    return Opciones {o.value(u"que").toString(), o.value(u"orden").toString(),
                     o.value(u"resumen").toBool(), o.value(u"respuestas").toBool(),
                     o.value(u"corvalis").toBool()};
}

// Each side keeps at most the 220 characters nearest the quote, while the quote stays whole. The
// result has an empty `tipo`, which `extracto` fills in.
std::optional<Linea> fragmento(const QString &texto, const QString &cita)
{
    if (cita.isEmpty())
        return std::nullopt;
    const qsizetype donde = texto.indexOf(cita);
    if (donde < 0)
        return std::nullopt;
    QString antes = texto.left(donde);
    QString despues = texto.mid(donde + cita.size());
    if (Grafemas::contar(antes) > 220) {
        antes = ultimos(antes, 220);
        // The cut word at the start goes, with the blank after it.
        qsizetype blanco = -1;
        // Without a blank in these 220 characters the cut word is kept, as there is nowhere better
        // to start.
        for (qsizetype i = 0; i < antes.size(); ++i) {
            if (antes.at(i).isSpace()) {
                blanco = i;
                break;
            }
        }
        if (blanco >= 0)
            antes = antes.mid(blanco + 1);
        antes.prepend(u'…');
    }
    if (Grafemas::contar(despues) > 220) {
        despues = primeros(despues, 220);
        // This side is cut at its far end, back to its last blank, so the words touching the quote
        // survive.
        for (qsizetype i = despues.size() - 1; i >= 0; --i) {
            if (despues.at(i).isSpace()) {
                despues.truncate(i);
                break;
            }
        }
        despues.append(u'…');
    }
    return Linea {QString(), antes, cita, despues};
}

QList<Linea> extracto(const QList<Renglon> &escena, const QString &elemento, const QString &cita)
{
    const auto encontrado = std::find_if(
        escena.cbegin(), escena.cend(), [&elemento](const Renglon &r) { return r.id == elemento; });
    if (encontrado == escena.cend())
        return {};
    const qsizetype e = encontrado - escena.cbegin();
    const qsizetype ultimo = escena.size() - 1;
    // Moves down while the next line is a parenthetical or dialogue, so a speech is not cut in the
    // middle.
    const auto finDelBloque = [&](qsizetype i) {
        while (i < ultimo && esDialogo(escena.at(i + 1).tipo))
            ++i;
        return i;
    };
    // Climbs from a parenthetical or dialogue to the first line above that is neither, normally
    // the character's name; it stops at 0 if there is none. A line of another type is its own
    // start.
    const auto alPersonaje = [&](qsizetype i) -> qsizetype {
        if (i <= 0)
            return i;
        while (esDialogo(escena.at(i).tipo)) {
            --i;
            if (i < 1)
                return 0;
        }
        return i;
    };

    qsizetype desde = e;
    qsizetype hasta = e;
    // A note on a heading shows what follows it: up to three more lines, and the rest of a speech
    // if the third falls in one.
    if (escena.at(e).tipo == u"scene_heading") {
        hasta = finDelBloque(std::min(e + 3, ultimo));
    } else {
        desde = esDialogo(escena.at(e).tipo) ? alPersonaje(e) : e;
        hasta = finDelBloque(e);
        if (desde > 0)
            desde = alPersonaje(desde - 1);
        if (hasta < ultimo)
            hasta = finDelBloque(hasta + 1);
    }
    // `desde` is at most `e` and `hasta` at least `e`, so these limits cannot drop the noted line:
    // starting at `e - 5`, the last line allowed is `e + 4`.
    const qsizetype inicio = std::max(desde, e - 5);
    const qsizetype fin = std::min(inicio + 9, hasta);

    QList<Linea> lineas;
    for (qsizetype k = inicio; k <= fin; ++k) {
        const Renglon &renglon = escena.at(k);
        const QString texto = renglon.texto();
        // The noted line goes in even when its text is empty; other empty lines are skipped. If
        // the quote is not in the line, the line is shown whole, or shortened, without a mark.
        if (k == e) {
            if (std::optional<Linea> partes = fragmento(texto, cita)) {
                partes->tipo = renglon.tipo;
                lineas.append(*partes);
            } else {
                lineas.append(Linea {renglon.tipo, acortar(texto), {}, {}});
            }
        } else if (!texto.isEmpty()) {
            lineas.append(Linea {renglon.tipo, acortar(texto), {}, {}});
        }
    }
    return lineas;
}

// The day is that of the reader's time zone: 02:00Z on the 3rd shows as the 2nd at UTC-6.
std::optional<QString> fecha(const std::optional<QString> &iso)
{
    if (!iso || iso->isEmpty())
        return std::nullopt;
    // Internet date-times only, with or without fractions: a bare date or a time without its
    // zone would be read in some local time nobody wrote.
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!forma.match(*iso).hasMatch())
        return std::nullopt;
    QDateTime momento = QDateTime::fromString(*iso, Qt::ISODateWithMs);
    if (!momento.isValid())
        momento = QDateTime::fromString(*iso, Qt::ISODate);
    if (!momento.isValid())
        return std::nullopt;
    return QLocale::system().toString(momento.toLocalTime().date(), QStringLiteral("d MMM"));
}

// An unlisted type gives an empty name, and `bloqueNota` then prints no label. The table keeps the
// untranslated words and translates at each call, so it does not hold on to the language of its
// first use.
QString nombreTipo(const QString &tipo)
{
    static const QHash<QString, const char *> nombres {
        {QStringLiteral("act"), QT_TRANSLATE_NOOP("ExportarNotas", "Acto")},
        {QStringLiteral("scene_heading"), QT_TRANSLATE_NOOP("ExportarNotas", "Escena")},
        {QStringLiteral("action"), QT_TRANSLATE_NOOP("ExportarNotas", "Acción")},
        {QStringLiteral("general"), QT_TRANSLATE_NOOP("ExportarNotas", "Texto")},
        {QStringLiteral("character"), QT_TRANSLATE_NOOP("ExportarNotas", "Personaje")},
        {QStringLiteral("parenthetical"), QT_TRANSLATE_NOOP("ExportarNotas", "Paréntesis")},
        {QStringLiteral("dialogue"), QT_TRANSLATE_NOOP("ExportarNotas", "Diálogo")},
        {QStringLiteral("transition"), QT_TRANSLATE_NOOP("ExportarNotas", "Transición")},
        {QStringLiteral("shot"), QT_TRANSLATE_NOOP("ExportarNotas", "Toma")},
    };
    const auto nombre = nombres.constFind(tipo);
    return nombre == nombres.cend() ? QString() : tr(*nombre);
}

QList<Nota> notas(const QList<Renglon> &renglones, const QHash<QString, QString> &numeros,
                  const std::function<std::optional<qint64>(const QString &)> &pagina,
                  const std::optional<Dueno> &dueno)
{
    QList<Nota> resultado;
    const Renglon *actual = nullptr;
    QList<Renglon> lineasEscena;
    // Points into `renglones`, which must therefore stay unchanged until the last scene is closed.
    QList<QPair<const Renglon *, QJsonObject>> pendientes;
    int contador = 0;
    const QString nombreDueno = dueno ? dueno->nombre : QString();
    const std::optional<qint64> idDueno = dueno ? std::optional<qint64>(dueno->id) : std::nullopt;
    // An empty `pagina` function means no page numbers; calling it would throw.
    const auto paginaDe = [&pagina](const QString &id) {
        return pagina ? pagina(id) : std::nullopt;
    };

    // Builds the records of the scene in `actual` from its collected lines. It does nothing before
    // the first heading.
    const auto cerrarEscena = [&] {
        if (!actual)
            return;
        // An entry in `numeros` wins even when it is empty, and the label then has no number.
        // Without an entry, the third heading of the script gets "3. " before its text.
        const QString numero
            = numeros.contains(actual->id) ? numeros.value(actual->id) : QString::number(contador);
        const QString etiqueta = (numero.isEmpty() ? QString() : numero + QStringLiteral(". "))
            + actual->texto().toUpper();
        for (const auto &[linea, entrada] : std::as_const(pendientes)) {
            const QString contenido
                = primeros(recortado(entrada.value(u"contenido").toString()), 5000);
            if (contenido.isEmpty())
                continue;
            // A note without a stored quote is taken to be about its whole line.
            const QJsonValue texto = entrada.value(u"texto");
            const QString cita = primeros(
                texto.isString() && !texto.toString().isEmpty() ? texto.toString() : linea->texto(),
                1000);
            Nota nota;
            nota.escenaId = actual->id;
            nota.escena = etiqueta;
            nota.escenaNumero = numero;
            nota.escenaPagina = paginaDe(actual->id);
            nota.pagina = paginaDe(linea->id);
            nota.tipo = nombreTipo(linea->tipo);
            nota.cita = cita;
            nota.extracto = extracto(lineasEscena, linea->id, cita);
            nota.de = Notas::nombre(entrada, nombreDueno);
            nota.color = Notas::color(entrada, idDueno);
            nota.fecha = fecha(Notas::fecha(entrada));
            nota.contenido = contenido;
            nota.corvalis = Notas::deCorvalis(entrada);
            // Any object here means resolved. A missing name is kept as an empty string, not as
            // nothing, because nothing stands for an open note.
            const QJsonValue resuelta = entrada.value(u"resuelta");
            if (resuelta.isObject()) {
                const QJsonValue por = resuelta.toObject().value(u"porNombre");
                nota.resuelta = por.isString() ? por.toString() : QString();
            }
            const QJsonValue respuestas = entrada.value(u"respuestas");
            // One reply that is not an object discards the whole list; an empty list passes and
            // adds nothing.
            bool soloRegistros = respuestas.isArray();
            for (const QJsonValue &r : respuestas.toArray())
                soloRegistros = soloRegistros && r.isObject();
            if (soloRegistros) {
                for (const QJsonValue &r : respuestas.toArray()) {
                    const QJsonObject respuesta = r.toObject();
                    const QString dicho = recortado(respuesta.value(u"contenido").toString());
                    if (dicho.isEmpty())
                        continue;
                    nota.respuestas.append(Respuesta {Notas::nombre(respuesta, nombreDueno),
                                                      Notas::color(respuesta, idDueno),
                                                      fecha(Notas::fecha(respuesta)), dicho});
                }
            }
            resultado.append(nota);
        }
        pendientes.clear();
    };

    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading") {
            // The previous scene must be closed before `contador`, `actual` and `lineasEscena`
            // change, since its records are built from them.
            cerrarEscena();
            ++contador;
            actual = &renglon;
            lineasEscena.clear();
        }
        if (!actual)
            continue;
        lineasEscena.append(renglon);
        for (const QJsonValue &valor : renglon.resto.value(u"notas").toArray()) {
            if (valor.isObject() && !archivada(valor.toObject()))
                pendientes.append({&renglon, valor.toObject()});
        }
    }
    // No heading follows the last scene, so its notes are built here.
    cerrarEscena();
    return resultado;
}

// With 5 notes, 3 of them open, in 2 scenes, this gives "5 notas (3 abiertas) · en 2 escenas".
// Without `todas` the notes counted are already the open ones, and `abiertas` is not used.
QString lineaResumen(int notas, int abiertas, int escenas, bool todas)
{
    QString linea;
    if (todas) {
        linea = cuenta(notas, "1 nota", "%1 notas") + QStringLiteral(" (")
            + cuenta(abiertas, "1 abierta", "%1 abiertas") + u')';
    } else {
        linea = cuenta(notas, "1 nota abierta", "%1 notas abiertas");
    }
    return linea + QStringLiteral(" · ") + cuenta(escenas, "en 1 escena", "en %1 escenas");
}

} // namespace ExportarNotas
