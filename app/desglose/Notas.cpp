/*
 * Interprets note entries held as raw JSON, decides what the current user may do with them, and
 * edits lists of them in place. Authorship rests on `autorId`: it picks the colour and, compared
 * with the user's id, decides the rights over an entry. The writes find their note through
 * `indice` and replace or remove one key of it, or drop the entry altogether. They do not consult
 * the `puede...` functions, so a caller has to ask for the right before it writes.
 */
#include "Notas.h"

#include "comun/Grafemas.h"
#include "modelo/FechaRegistro.h"
#include "modelo/Renglon.h"
#include "servicio/RegistrosServicio.h"
#include "texto/EstiloGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace Notas {

namespace {

// The system blue of the light appearance.
const QColor azulSistema(0, 122, 255);

QString texto(const QJsonObject &nota, QStringView clave)
{
    return nota.value(clave).toString();
}

QString idDe(const QJsonObject &nota)
{
    return texto(nota, u"id");
}

// Both ids must be present: an unknown user and an entry without an author do not match each
// other.
bool esDelUsuario(const QJsonObject &entrada, const PermisosNotas &permisos)
{
    const auto autor = autorId(entrada);
    return permisos.usuarioId && autor && *autor == *permisos.usuarioId;
}

QString tr(const char *texto)
{
    return QCoreApplication::translate("Notas", texto);
}

qsizetype indice(const QList<QJsonObject> &notas, const QString &id)
{
    for (qsizetype i = 0; i < notas.size(); ++i) {
        if (idDe(notas.at(i)) == id)
            return i;
    }
    return -1;
}

} // namespace

QString iniciales(const QString &nombre)
{
    const QStringList piezas = nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letras;
    // Two words at most: "ana maría ruiz" gives "AM". Taking whole graphemes keeps a letter
    // together with its combining accents.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, piezas.size()); ++i)
        letras += Grafemas::primero(piezas.at(i));
    return letras.isEmpty() ? QStringLiteral("?") : letras.toUpper();
}

QColor paleta(const QString &color)
{
    return EstiloGuion::color(color).value_or(azulSistema);
}

QStringList paleta()
{
    return {QStringLiteral("#2563eb"), QStringLiteral("#dc2626"), QStringLiteral("#16a34a"),
            QStringLiteral("#9333ea"), QStringLiteral("#ea580c"), QStringLiteral("#0891b2"),
            QStringLiteral("#db2777"), QStringLiteral("#65a30d"), QStringLiteral("#4f46e5"),
            QStringLiteral("#ca8a04")};
}

QColor colorCorvalis()
{
    return QColor(245, 158, 11);
}

std::optional<qint64> autorId(const QJsonObject &nota)
{
    const QJsonValue valor = nota.value(u"autorId");
    // An id written as text, such as "12", does not count as an author.
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return std::nullopt;
    // A whole number is returned exactly; the default serves a value with a fraction, so 7.5 gives
    // 7.
    return valor.toInteger(qint64(valor.toDouble()));
}

bool abierta(const QJsonObject &nota)
{
    // A missing key, null or `true` leaves the note open; only an object, as `resolver` writes,
    // closes it.
    return !nota.value(u"resuelta").isObject();
}

QList<QJsonObject> respuestas(const QJsonObject &nota)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &respuesta : nota.value(u"respuestas").toArray()) {
        if (respuesta.isObject())
            lista.append(respuesta.toObject());
    }
    return lista;
}

QString nombre(const QJsonObject &nota, const QString &dueno)
{
    const QString propio = texto(nota, u"autorNombre");
    return propio.isEmpty() ? dueno : propio;
}

// The tests go from strongest to weakest: the marker key with any value, even null, settles it; a
// numeric author id then means a person, whatever the name; the name decides only when there is
// neither.
bool deCorvalis(const QJsonObject &nota)
{
    if (nota.contains(u"corvalis"))
        return true;
    if (nota.value(u"autorId").isDouble())
        return false;
    return nota.value(u"autorNombre").toString() == u"Corvalis";
}

QColor color(const QJsonObject &nota, std::optional<qint64> idDueno)
{
    if (deCorvalis(nota))
        return colorCorvalis();
    // The entry's author first, then the owner, and 0 when neither is known, which picks the first
    // colour.
    const qint64 n = autorId(nota).value_or(idDueno.value_or(0));
    const QStringList tabla = paleta();
    // The magnitude's remainder, taken unsigned so that the smallest integer has one too.
    const quint64 magnitud = n < 0 ? 0 - quint64(n) : quint64(n);
    // Author 12 picks 12 % 10 = 2, the third colour, and author -13 picks 13 % 10 = 3, the fourth.
    // Changing the length or order of the table recolours existing authors.
    return paleta(tabla.at(qsizetype(magnitud % quint64(tabla.size()))));
}

std::optional<QString> fecha(const QJsonObject &nota)
{
    const QJsonValue valor = nota.value(u"fecha");
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

QString sello(const QDateTime &momento)
{
    return FechaRegistro::sello(momento);
}

QString haceCuanto(const std::optional<QString> &fecha, const QDateTime &ahora)
{
    if (!fecha)
        return {};
    // The pattern demands a full date, a time with seconds and a zone, because `fromString` alone
    // would also take a date without them.
    static const QRegularExpression forma(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!forma.match(*fecha).hasMatch())
        return {};
    const QDateTime momento = QDateTime::fromString(*fecha, Qt::ISODateWithMs);
    // The pattern checks only the shape: February 31 passes it and is rejected here.
    if (!momento.isValid())
        return {};
    const double s = double(momento.msecsTo(ahora)) / 1000.0;
    // A moment in the future gives a negative difference and also lands here, so a clock slightly
    // behind still reads sensibly.
    if (s < 60)
        return tr("hace un momento");
    if (s < 3600)
        return tr("hace %1 min").arg(qint64(s / 60));
    // Whole units, rounded down: 7199 seconds are still "hace 1 h".
    if (s < 86400)
        return tr("hace %1 h").arg(qint64(s / 3600));
    // Elapsed time and not the calendar: from 24 up to 48 hours ago.
    if (s < 172800)
        return tr("ayer");
    const QDate dia = momento.toLocalTime().date();
    // Both years are taken in local time, as is the day shown, so the year appears only when it
    // differs from the reader's current one.
    const QString formato = dia.year() == ahora.toLocalTime().date().year()
        ? QStringLiteral("d MMM")
        : QStringLiteral("d MMM yyyy");
    return QLocale::system().toString(dia, formato);
}

bool puedeAgregar(const PermisosNotas &permisos)
{
    return permisos.puedeComentar;
}

// Stricter than deleting: nobody rewrites the consultant's notes, and a signed note is changed
// only by its author, even when the user may edit. A note without an author id falls to those who
// may edit.
bool puedeEditarTexto(const QJsonObject &nota, const PermisosNotas &permisos)
{
    if (deCorvalis(nota))
        return false;
    if (autorId(nota))
        return permisos.puedeComentar && esDelUsuario(nota, permisos);
    return permisos.puedeEditar;
}

// The right to edit is enough to delete any note, the consultant's included; with the right to
// comment alone, only one's own.
bool puedeBorrar(const QJsonObject &nota, const PermisosNotas &permisos)
{
    return permisos.puedeEditar || (permisos.puedeComentar && esDelUsuario(nota, permisos));
}

bool puedeResponder(const PermisosNotas &permisos)
{
    return permisos.puedeComentar;
}

bool puedeResolver(const PermisosNotas &permisos)
{
    return permisos.puedeComentar;
}

bool puedeBorrarRespuesta(const QJsonObject &respuesta, const PermisosNotas &permisos)
{
    return permisos.puedeEditar || (permisos.puedeComentar && esDelUsuario(respuesta, permisos));
}

std::optional<QJsonObject> buscar(const QList<QJsonObject> &notas, const QString &id)
{
    const qsizetype i = indice(notas, id);
    if (i < 0)
        return std::nullopt;
    return notas.at(i);
}

void editar(QList<QJsonObject> &notas, const QString &id, const QString &contenido)
{
    // Text that is blank once trimmed changes nothing, so an edit cannot leave a note empty.
    const QString limpio = contenido.trimmed();
    const qsizetype i = indice(notas, id);
    if (limpio.isEmpty() || i < 0)
        return;
    notas[i].insert(QStringLiteral("contenido"), limpio);
}

void responder(QList<QJsonObject> &notas, const QString &id, const QString &contenido,
               const Usuario &usuario, const QDateTime &ahora)
{
    const QString limpio = contenido.trimmed();
    const qsizetype i = indice(notas, id);
    if (limpio.isEmpty() || i < 0)
        return;
    QJsonArray hilo;
    for (const QJsonObject &respuesta : respuestas(notas.at(i)))
        hilo.append(respuesta);
    // The new reply goes last, which keeps the thread oldest first. Its own id is what
    // `borrarRespuesta` looks for later.
    hilo.append(QJsonObject {
        {QStringLiteral("id"), Renglon::nuevoId()},
        {QStringLiteral("contenido"), limpio},
        {QStringLiteral("autorId"), usuario.id},
        {QStringLiteral("autorNombre"), usuario.nombre},
        {QStringLiteral("fecha"), sello(ahora)},
    });
    // The thread built above is a separate array; without putting it back the reply would be lost.
    notas[i].insert(QStringLiteral("respuestas"), hilo);
}

void resolver(QList<QJsonObject> &notas, const QString &id, const Usuario &usuario,
              const QDateTime &ahora)
{
    const qsizetype i = indice(notas, id);
    if (i < 0)
        return;
    // Resolving a note that is already resolved replaces who did it and when.
    notas[i].insert(QStringLiteral("resuelta"),
                    QJsonObject {
                        {QStringLiteral("porId"), usuario.id},
                        {QStringLiteral("porNombre"), usuario.nombre},
                        {QStringLiteral("fecha"), sello(ahora)},
                    });
}

void reabrir(QList<QJsonObject> &notas, const QString &id)
{
    const qsizetype i = indice(notas, id);
    if (i >= 0)
        notas[i].remove(QStringLiteral("resuelta"));
}

void borrar(QList<QJsonObject> &notas, const QString &id)
{
    // Goes through the whole list, while the other writes stop at the first match.
    notas.removeIf([&id](const QJsonObject &nota) { return idDe(nota) == id; });
}

void borrarRespuesta(QList<QJsonObject> &notas, const QString &id, const QString &respuestaId)
{
    const qsizetype i = indice(notas, id);
    if (i < 0)
        return;
    QJsonArray quedan;
    for (const QJsonObject &respuesta : respuestas(notas.at(i))) {
        if (idDe(respuesta) != respuestaId)
            quedan.append(respuesta);
    }
    // Deleting the last reply removes the key instead of leaving an empty array; `respuestas`
    // reads both as no replies.
    if (quedan.isEmpty())
        notas[i].remove(QStringLiteral("respuestas"));
    else
        notas[i].insert(QStringLiteral("respuestas"), quedan);
}

} // namespace Notas
