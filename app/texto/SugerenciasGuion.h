#pragma once

#include "EstiloGuion.h"
#include "VistaGuion.h"
#include "colaboracion/NucleoColaboracion.h"
#include "modelo/Renglon.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// Suggestion mode: typing that proposes instead of changing, how proposals show in the text view
// and how the view's paragraphs are read back into proposal records.
//
// A line's proposal lives in its "propuesta" record (the whole proposed text); proposed new lines
// live in the "propuestasNuevas" list of the real line they follow. In the view a line with a
// proposal shows its original text with the difference marked run by run ("tlPropuestaTramo":
// "borrado" or "agregado"), and a proposed new line is a paragraph whose block format carries
// "tlPropuestaNueva". The original text of a line never changes while suggesting: every typed
// change is turned into a new proposed text and the paragraph is painted again from the two.
//
// Positions are `QTextCursor` positions: UTF-16 units, one per paragraph break and per U+2028
// (the break inside a line, "\n" in the records).
namespace SugerenciasGuion {

// The author that new proposals name: id and name.
using Autor = QPair<qint64, QString>;

// One run of a character difference: "igual", "borrado" (only in the original) or "agregado"
// (only in the proposal). The "igual" and "borrado" runs rebuild the original, the "igual" and
// "agregado" runs the proposal.
using Pieza = NucleoColaboracion::Pieza;

// A line's text as the view shows it: the paragraph's format and its runs.
struct TextoMarcado
{
    struct Pedazo
    {
        QString texto;
        QTextCharFormat formato;
    };
    QTextBlockFormat parrafo;
    QTextCharFormat caracter; // what typing in the paragraph takes
    QList<Pedazo> pedazos;

    QString plano() const;
};

// The original and the proposed text of a marked paragraph, with "\n" for its inner breaks.
struct Partes
{
    QString original;
    QString propuesto;

    bool operator==(const Partes &) const = default;
};

// ---- Records and display

// The difference the collaboration core computes. Equal texts need no core. When the core is
// missing, fails or answers runs that do not rebuild both texts, the whole original counts as
// removed and the whole proposal as added: shown that way the line still reads back to the same
// two texts, so nobody's proposal is lost to a failing core.
QList<Pieza> diferencia(const QString &original, const QString &propuesto);

// Puts another collaboration core in place of the shared one while it lives; for tests, which
// load a stub core.
class NucleoPrestado
{
public:
    explicit NucleoPrestado(NucleoColaboracion &nucleo);
    ~NucleoPrestado();
    NucleoPrestado(const NucleoPrestado &) = delete;
    NucleoPrestado &operator=(const NucleoPrestado &) = delete;
};

// The line's proposed text: none without a "propuesta" record, empty for "borrar", else its
// "texto" (empty when that is no text).
std::optional<QString> propuestoDe(const Renglon &renglon);
// The line's "propuestasNuevas" entries that are objects, in order.
QList<QJsonObject> nuevasDe(const Renglon &renglon);

// The original text with the difference to the proposal marked, in the type's plain formats.
TextoMarcado textoConPropuesta(const QString &original, const QString &propuesto,
                               const QString &tipo, const QString &id, bool primero);
// The formats of a proposed new paragraph of that type and id.
EstiloGuion::Atributos atributosNuevo(const QString &tipo, const QString &id);
// The paragraph of one proposed new line (its id a fresh one when the entry has none).
TextoMarcado parrafoNuevo(const QJsonObject &entrada);
// Inserts the runs at the cursor, which ends after them.
void insertar(QTextCursor &cursor, const TextoMarcado &texto);

// What `VistaGuion::mostrar` adds for proposals. The line's text with its proposal marked, when
// it has one (false: the line shows its own runs); then its proposed new lines, each a paragraph
// of its own after the cursor. Entries without an id are shown under a fresh one, recorded in
// `sinId` so that reading back finds their author and date again.
bool escribirPropuesta(QTextCursor &cursor, const Renglon &renglon, bool primero);
void escribirNuevas(QTextCursor &cursor, const Renglon &renglon,
                    QHash<QString, QJsonObject> &sinId);

// The display colours of a paragraph with proposals (a decoration of the view: the stored
// formats never carry them).
QList<QTextLayout::FormatRange> pintarSugerencias(const QTextBlock &bloque);

// ---- The text view's paragraphs

// The paragraph holding the position is a proposed new line.
bool esNuevo(const QTextDocument &documento, int posicion);
// Some character of [inicio, inicio + largo) carries a proposal mark.
bool tienePropuesta(const QTextDocument &documento, int inicio, int largo);
// The two texts of [inicio, inicio + largo), inside one paragraph.
Partes partes(const QTextDocument &documento, int inicio, int largo);

// One paragraph read back: a proposed new paragraph as a line marked "__propuestaNueva"; a
// paragraph with marks, or whose previous line had a proposal, as that line with its "propuesta"
// record made to match; none for an ordinary paragraph.
std::optional<Renglon> leerSugerencia(const QTextBlock &bloque, const QString &id,
                                      const QString &tipo, const Renglon *anterior,
                                      const std::optional<Autor> &autor);
// Folds the lines read from proposed paragraphs into the "propuestasNuevas" of the real line
// above them. Entries keep their author; `sinId` holds the entries shown under a fresh id.
QList<Renglon> agruparNuevas(const QList<Renglon> &renglones, const QList<Renglon> &anteriores,
                             const std::optional<Autor> &autor,
                             const QHash<QString, QJsonObject> &sinId = {});

// ---- Typing in suggestion mode (the operations behind the view's hooks)

// Turns a change of one line into its proposal and paints it; true only to let the change itself
// through (inside a proposed new line).
bool interceptarSugerencia(VistaGuion &vista, int inicio, int largo,
                           const std::optional<QString> &reemplazo);
void enterSugiriendo(VistaGuion &vista);
void tabSugiriendo(VistaGuion &vista);
bool borrarAlInicioSugiriendo(VistaGuion &vista);
// Paints the paragraph content (inicio, largo) from the two texts and puts the caret at
// `cursorEnPropuesto` (a place in the proposed text).
void repintar(VistaGuion &vista, const VistaGuion::Rango &contenido, const QString &original,
              const QString &propuesto, int cursorEnPropuesto);

// Installs the operations above on the view's hooks, and the colours as its decoration.
void instalar(VistaGuion &vista);

} // namespace SugerenciasGuion
