#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Renglon;

// One edit of the script text in line terms, as the text view made it: at the line named `id` (as
// the view's own list of lines read just before this edit), from UTF-16 offset `desde` of its
// text, `quitados` characters removed, then `texto` inserted. A line break counts as one
// character, so removing past a line's end joins the next line onto it; a "\n" in `texto` is a
// line break, and the text after it begins a new line, named by the matching entry of `nuevas`
// so that later edits of the same log can name it. When a line splits, the part before the break
// keeps the line's name. A break inside a line (a speech's soft break) is U+2028, as the text
// view holds it.
struct EdicionRenglon
{
    QString id;
    qsizetype desde = 0;
    qsizetype quitados = 0;
    QString texto;
    QStringList nuevas;

    bool operator==(const EdicionRenglon &) const = default;
};

// The text view's edits between two hand-backs of its lines.
struct EdicionesTexto
{
    // Oldest first; nothing when they are not known (the view lost track of them, or the lines
    // come from elsewhere): only the lines then tell what changed.
    std::optional<QList<EdicionRenglon>> lista;
    // The lines the log leaves named otherwise than by the ids they were handed back with: id →
    // the log's name. The view names its lines by those ids from the hand-back on.
    QHash<QString, QString> nombres;

    bool conocidas() const { return lista.has_value(); }
    // As the collaboration core's `editar` takes it: a JSON array of
    // [id, desde, quitados, texto(, nuevas)]; "" when the edits are not known.
    QByteArray json() const;
    // The edits that lead from the lines `antes` to `despues`, found by comparing their texts by
    // words (a line's start always parts two words, and whole words are kept, deleted or put in):
    // for a change known only by its lines, against the lines its writer last saw. Empty when
    // only keys, types or formats differ. `mismosIds`: a line that stays keeps its id, so a line's
    // start is matched only to the start of the line of the same id; false for lines named anew
    // (a file's), whose starts are matched as text.
    static EdicionesTexto entre(const QList<Renglon> &antes, const QList<Renglon> &despues,
                                bool mismosIds = true);
    // `despues`, the next hand-back's edits, appended to these, for lines that never reached the
    // core with these: its lines named as these edits leave them. Unknown when either is.
    EdicionesTexto seguidaDe(const EdicionesTexto &despues) const;

    bool operator==(const EdicionesTexto &) const = default;
};
