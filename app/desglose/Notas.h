#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PermisosNotas;
struct Usuario;

// Notes are threads kept in a line's "notas" attribute. These pure functions are the one reading
// of an entry every view shares (who wrote it, its colour, its age), the rights of the current user
// over it, and the writes the note sheets make to a line's list of entries. Every write touches
// only its own keys: whatever else arrives with an entry travels on unchanged.
//
// The initials and the colour of a person's circle also serve the presence avatars of the status
// bar and the sharing sheet.
namespace Notas {

// The first character of each of the first two words of `nombre` (split at spaces, empty pieces
// dropped), upper-cased; "?" when the name has no word.
QString iniciales(const QString &nombre);

// The colour a person's colour text names (read as `EstiloGuion::color` reads colours); the system
// blue when the text is not a colour.
QColor paleta(const QString &color);

// The ten author colours, in the order an author id picks them.
QStringList paleta();

// The amber of the consultant's notes.
QColor colorCorvalis();

// The entry's numeric "autorId"; none for anything else.
std::optional<qint64> autorId(const QJsonObject &nota);
// A note stays open until its "resuelta" is a dictionary.
bool abierta(const QJsonObject &nota);
// The replies that are dictionaries, oldest first.
QList<QJsonObject> respuestas(const QJsonObject &nota);

// The author's name; the owner's when the entry has no name of its own.
QString nombre(const QJsonObject &nota, const QString &dueno);
// Whether the consultant wrote the note.
bool deCorvalis(const QJsonObject &nota);
// The author's circle colour; entries without an author id take the owner's.
QColor color(const QJsonObject &nota, std::optional<qint64> idDueno);
// "hace un momento", "hace 3 min", "hace 2 h", "ayer" or a date; empty for a missing or
// unreadable date. Only full date-times with a zone are read: a bare date or a time without zone
// would be read in some local time nobody wrote.
QString haceCuanto(const std::optional<QString> &fecha, const QDateTime &ahora);
// The entry's "fecha" when it is a text.
std::optional<QString> fecha(const QJsonObject &nota);
// How every "fecha" is written: UTC with milliseconds.
QString sello(const QDateTime &momento);

bool puedeAgregar(const PermisosNotas &permisos);
bool puedeEditarTexto(const QJsonObject &nota, const PermisosNotas &permisos);
bool puedeBorrar(const QJsonObject &nota, const PermisosNotas &permisos);
bool puedeResponder(const PermisosNotas &permisos);
bool puedeResolver(const PermisosNotas &permisos);
bool puedeBorrarRespuesta(const QJsonObject &respuesta, const PermisosNotas &permisos);

// The first entry with that id, or none.
std::optional<QJsonObject> buscar(const QList<QJsonObject> &notas, const QString &id);

// The writes of the note sheets, each over a line's list of entries as `cambiarNotas` hands it.
// A note is found as the first entry with its id; none found changes nothing.
void editar(QList<QJsonObject> &notas, const QString &id, const QString &contenido);
void responder(QList<QJsonObject> &notas, const QString &id, const QString &contenido,
               const Usuario &usuario, const QDateTime &ahora);
void resolver(QList<QJsonObject> &notas, const QString &id, const Usuario &usuario,
              const QDateTime &ahora);
void reabrir(QList<QJsonObject> &notas, const QString &id);
// Removes every entry with that id.
void borrar(QList<QJsonObject> &notas, const QString &id);
void borrarRespuesta(QList<QJsonObject> &notas, const QString &id, const QString &respuestaId);

} // namespace Notas
