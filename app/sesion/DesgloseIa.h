#pragma once

#include "modelo/Renglon.h"
#include "produccion/Desglose.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// The assistant's breakdown results read against the script and written into its breakdown.
//
// The records are the loose dictionaries of the assistant's state: suggestions ("id",
// "elementoId", "texto", "categoria", "nombre", "detalle"), corrections ("id", "catalogoId",
// "tipo", "categoria", "nombre", "con", "motivo"), findings ("id", "elementoId", "nota") and script
// days ({"dia", "duda"} by heading id). A key that is absent or holds a value of another type
// counts as absent.
//
// Every function works only on its arguments: the writing ones change the lines and catalogue they
// are given, which the caller hands over from the session's breakdown change.
namespace DesgloseIa {

// Text rules shared by the operations below: names are matched by their key, as
// `Desglose::buscar` makes it (trimmed of white space and line breaks, lower-cased by the default
// Unicode mapping, never the user's locale, accents kept); words are searched in a line without
// regard to case, accents significant, positions in UTF-16 code units.

// The text read as a whole decimal number: an optional sign and ASCII digits only, nothing around
// them, within 64 bits.
std::optional<qint64> entero(QStringView texto);

// Scene map: the position of the heading ("scene_heading") that opens the scene of each line, by
// line id. A heading maps to itself; lines before the first heading have no entry.
QHash<QString, qsizetype> escenas(const QList<Renglon> &renglones);

// The suggestions that can still be applied to the lines as they are, in the input's order: the
// line exists, inside a scene, and still holds the words (letter case aside), and no element of
// that scene has the words as a spelling.
QList<QJsonObject> vigentes(const QList<QJsonObject> &sugerencias, const QList<Renglon> &renglones);

// One underline per still-valid suggestion where its words stand in its line, by line id, in the
// order of the suggestions; `colores` gives each category's colour ("#000000" for one it lacks).
// A line whose text changes length when lower-cased gets none: its positions could not be trusted.
Desglose::Marcas marcas(const QList<QJsonObject> &sugerencias, const QList<Renglon> &renglones,
                        const QMap<QString, QString> &colores);

// The name a suggestion proposes for its item: "nombre" when not empty, else "texto".
QString nombre(const QJsonObject &sugerencia);

// Puts each suggestion into the breakdown, in order, as if the user had marked its words: the
// item of its category and name (made when missing) is referenced by the scene of its line. Then
// numbers the cast.
void aplicar(const QList<QJsonObject> &sugerencias, QList<Renglon> &renglones,
             QList<QJsonObject> &catalogo);
// Gives a cast number ("personajeId") after the highest one to every cast item that has none and
// that some scene references: most scenes first, then the earlier first scene, then catalogue
// order.
void asignarIdsReparto(const QList<Renglon> &renglones, QList<QJsonObject> &catalogo);

// Whether the correction can be applied to this catalogue: its item exists, its "tipo" is one of
// "categoria", "nombre", "no_es_elemento" and "duplicado", and a "duplicado" names another item
// that exists.
bool aplicable(const QJsonObject &correccion, const QList<QJsonObject> &catalogo);
// Applies one correction; one that is not applicable changes nothing.
void aplicarCorreccion(const QJsonObject &correccion, QList<Renglon> &renglones,
                       QList<QJsonObject> &catalogo);

// A proposed script day in its stored form: upper-cased, spaces removed, and the number (after an
// optional "FB") written without sign or leading zeros. A text without such a number stays as it
// was once compacted, and is then no script day.
QString limpiarScriptDay(const QString &dia);
// Writes the proposed days (by heading id) into the headings that have none; with `vestuario`,
// every scene with a script day also gets a wardrobe and a make-up element per cast member and
// day ("W - ANA - 3", "MP - ANA - 3"), one catalogue item each shared by the scenes of that day.
void aplicarScriptDays(const QMap<QString, QString> &dias, bool vestuario,
                       QList<Renglon> &renglones, QList<QJsonObject> &catalogo);

} // namespace DesgloseIa
