#include "SugerenciasGuion.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Typing in suggestion mode: every change of a line's text becomes its proposal, Enter proposes
// new lines, and whatever would join lines or change a type or a format is refused with a
// notice. The view's own storage edits made here pass its gate with `aplicandoSugerencia` set;
// the gate then only asks what it asks of any edit (a read-only view, an omitted scene).

namespace {

using namespace EstiloGuion;
using SugerenciasGuion::Partes;

const QString accionEscritura = QStringLiteral("action");
const QString borradoEscritura = QStringLiteral("borrado");

QString avisoModo()
{
    return VistaGuion::tr("En modo sugerencia sólo se propone texto: unir renglones, cambiar el "
                          "tipo o dar formato lo hace un editor en modo edición.");
}

QString avisoAjeno(const QString &nombre)
{
    return VistaGuion::tr("Este renglón ya tiene una propuesta de %1. Un editor tiene que "
                          "aceptarla o rechazarla primero.")
        .arg(nombre);
}

void avisar(VistaGuion &vista, const QString &texto)
{
    vista.sonarPitido();
    Q_EMIT vista.avisoPedido(texto);
}

// Someone else's proposal on the paragraph's line, by that writer's name.
std::optional<QString> ajena(const VistaGuion &vista, const QTextBlock &bloque)
{
    return vista.propuestaAjena(textoDe(bloque.blockFormat(), renglonId));
}

bool conSalto(const QString &texto)
{
    return texto.contains(u'\n') || texto.contains(u'\r')
        || texto.contains(QChar::ParagraphSeparator);
}

QTextBlock bloqueEn(const QTextDocument &documento, int posicion)
{
    return documento.findBlock(std::clamp(posicion, 0, documento.characterCount() - 1));
}

// The characters of [desde, hasta), inside one paragraph, that the proposal keeps: a position in
// the paragraph maps to this count from the paragraph's start in the proposed text.
int noBorrados(const QTextDocument &documento, int desde, int hasta)
{
    int cuenta = 0;
    const QTextBlock bloque = documento.findBlock(desde);
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        if (textoDe(pedazo.charFormat(), propuestaTramo) == borradoEscritura)
            continue;
        const int inicio = std::max(pedazo.position(), desde);
        const int fin = std::min(pedazo.position() + pedazo.length(), hasta);
        cuenta += std::max(fin - inicio, 0);
    }
    return cuenta;
}

QString sinBlancoInicial(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    return texto.mid(i);
}

// A proposed new paragraph of that type and id starts at `posicion`, where a break goes in; the
// text after the break (and `texto`, put in after it) becomes the new paragraph's.
void abrirNuevo(VistaGuion &vista, int posicion, const QString &tipo, const QString &id,
                const QString &texto)
{
    QTextDocument &documento = *vista.documento();
    const Atributos nuevo = SugerenciasGuion::atributosNuevo(tipo, id);
    QTextCursor escritor(&documento);
    escritor.setPosition(posicion);
    escritor.beginEditBlock();
    escritor.insertBlock(nuevo.parrafo, nuevo.caracter);
    escritor.insertText(texto, nuevo.caracter);
    escritor.setPosition(posicion + 1);
    escritor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    escritor.setCharFormat(nuevo.caracter);
    escritor.endEditBlock();
    QTextCursor cursor(&documento);
    cursor.setPosition(posicion + 1);
    vista.ponerCursor(cursor);
    vista.textoCambiado();
}

} // namespace

namespace SugerenciasGuion {

bool interceptarSugerencia(VistaGuion &vista, int inicio, int largo,
                           const std::optional<QString> &reemplazo)
{
    const QTextDocument *documento = vista.documento();
    if (!documento)
        return false;

    // The paragraph, and its content without the break.
    const int largoTexto = documento->characterCount() - 1;
    const QTextBlock bloque = bloqueEn(*documento, std::min(inicio, largoTexto));
    const int parrafo = bloque.position();
    const int contenido = bloque.length() - 1;

    // Formats, breaks, and changes that reach past the line's text are an editor's work.
    if (!reemplazo || parrafo + contenido < inicio + largo || conSalto(*reemplazo)) {
        avisar(vista, avisoModo());
        return false;
    }

    // A proposed new line is plain text to edit.
    if (verdadero(bloque.blockFormat(), propuestaNueva))
        return true;

    // Another writer's proposal on the line is theirs to change: the user is told whose.
    if (const std::optional<QString> nombre = ajena(vista, bloque)) {
        avisar(vista, avisoAjeno(*nombre));
        return false;
    }

    // The change, as a range of the proposed text.
    const Partes textos = contenido > 0 ? partes(*documento, parrafo, contenido) : Partes {};
    int s = contenido > 0 ? noBorrados(*documento, parrafo, inicio) : 0;
    const int e = contenido > 0 ? s + noBorrados(*documento, inicio, inicio + largo) : 0;

    // Deleting struck-through text deletes the proposed character before it; a surrogate
    // pair goes whole.
    if (largo > 0 && s == e && reemplazo->isEmpty()) {
        if (s < 1)
            return false;
        s -= s >= 2 && textos.propuesto.at(s - 1).isLowSurrogate()
                && textos.propuesto.at(s - 2).isHighSurrogate()
            ? 2
            : 1;
    }

    // The line is painted again with its new proposal; the change itself is not made.
    QString nuevo = *reemplazo;
    nuevo.replace(QChar::LineSeparator, u'\n');
    const QString propuesto = QString(textos.propuesto).replace(s, e - s, nuevo);
    repintar(vista, {parrafo, contenido}, textos.original, propuesto, s + int(nuevo.size()));
    return false;
}

void repintar(VistaGuion &vista, const VistaGuion::Rango &contenido, const QString &original,
              const QString &propuesto, int cursorEnPropuesto)
{
    QTextDocument *documento = vista.documento();
    if (!documento)
        return;

    // The line's id and type; the paragraph's other formats stay on its block.
    const QTextBlock bloque = bloqueEn(*documento, contenido.inicio);
    const QString idActual = textoDe(bloque.blockFormat(), renglonId);
    const QString id = idActual.isEmpty() ? Renglon::nuevoId() : idActual;
    const QString tipoActual = textoDe(bloque.blockFormat(), renglonTipo);
    const QString tipo = tipoActual.isEmpty() ? accionEscritura : tipoActual;

    // The line's text is replaced by the marked original and proposal in one edit, which
    // passes the view's gate like any other change.
    const TextoMarcado nuevo
        = textoConPropuesta(original, propuesto, tipo, id, contenido.inicio == 0);
    const QScopedValueRollback<bool> aplicando(vista.aplicandoSugerencia, true);
    if (!vista.permitirCambio(contenido.inicio, contenido.largo, nuevo.plano()))
        return;
    QTextCursor escritor(documento);
    escritor.setPosition(contenido.inicio);
    escritor.setPosition(contenido.inicio + contenido.largo, QTextCursor::KeepAnchor);
    escritor.beginEditBlock();
    escritor.removeSelectedText();
    insertar(escritor, nuevo);
    if (idActual.isEmpty()) {
        QTextBlockFormat conId;
        conId.setProperty(renglonId, id);
        escritor.mergeBlockFormat(conId);
    }
    escritor.endEditBlock();

    // The caret at its place in the proposed text, past struck-through runs.
    int k = 0;
    int pendiente = cursorEnPropuesto;
    int inicioPedazo = 0;
    for (const TextoMarcado::Pedazo &pedazo : nuevo.pedazos) {
        const int largo = int(pedazo.texto.size());
        const bool tachado = textoDe(pedazo.formato, propuestaTramo) == borradoEscritura;
        if (!tachado) {
            if (largo >= pendiente) {
                k = inicioPedazo + pendiente;
                break;
            }
            pendiente -= largo;
            k = inicioPedazo + largo;
        }
        inicioPedazo += largo;
    }
    QTextCursor cursor(documento);
    cursor.setPosition(contenido.inicio + k);
    vista.ponerCursor(cursor);
    vista.textoCambiado();
}

void enterSugiriendo(VistaGuion &vista)
{
    QTextDocument *documento = vista.documento();
    if (!documento)
        return;
    const int seleccion = vista.cursor().selectionStart();
    const QTextBlock bloque = bloqueEn(*documento, seleccion);
    const int inicio = bloque.position();
    const int contenido = bloque.length() - 1;
    const int cursor = std::clamp(seleccion, inicio, inicio + contenido);
    const QString id = Renglon::nuevoId();
    const QScopedValueRollback<bool> aplicando(vista.aplicandoSugerencia, true);

    // The line that Enter opens after this one.
    const QString tipoActual = textoDe(bloque.blockFormat(), renglonTipo);
    const QString tipo = Renglon::siguienteAlEnter().value(
        tipoActual.isEmpty() ? accionEscritura : tipoActual, accionEscritura);

    // Inside a proposed line, or on the empty last line, the break simply goes in.
    const bool vaciaAlFinal = contenido == 0 && !bloque.next().isValid();
    if (verdadero(bloque.blockFormat(), propuestaNueva) || vaciaAlFinal) {
        if (vista.permitirCambio(cursor, 0, QStringLiteral("\n")))
            abrirNuevo(vista, cursor, tipo, id, QString());
        return;
    }

    // In an existing line the text after the caret leaves the line's proposal and becomes a
    // proposed line of its own.
    if (const std::optional<QString> nombre = ajena(vista, bloque)) {
        avisar(vista, avisoAjeno(*nombre));
        return;
    }
    const Partes textos = partes(*documento, inicio, contenido);
    const int p = noBorrados(*documento, inicio, cursor);
    const QString antes = textos.propuesto.left(p);
    const QString despues = sinBlancoInicial(textos.propuesto.mid(p));
    if (!despues.isEmpty() || textos.propuesto.size() > p)
        repintar(vista, {inicio, contenido}, textos.original, antes, p);
    const QTextBlock actual = bloqueEn(*documento, vista.cursor().position());
    const int fin = actual.position() + actual.length() - 1;
    QString texto = despues;
    texto.replace(u'\n', QChar::LineSeparator);
    if (vista.permitirCambio(fin, 0, u'\n' + texto))
        abrirNuevo(vista, fin, tipo, id, texto);
}

void tabSugiriendo(VistaGuion &vista)
{
    QTextDocument *documento = vista.documento();
    if (!documento)
        return;
    const QTextBlock bloque = bloqueEn(*documento, vista.cursor().selectionStart());

    // Only a proposed line changes its type.
    if (!verdadero(bloque.blockFormat(), propuestaNueva)) {
        avisar(vista, avisoModo());
        return;
    }

    // Tab steps through these types in turn; an unknown type starts again at action.
    static const QStringList ciclo {accionEscritura,
                                    QStringLiteral("character"),
                                    QStringLiteral("dialogue"),
                                    QStringLiteral("parenthetical"),
                                    QStringLiteral("scene_heading"),
                                    QStringLiteral("transition")};
    const QString tipoActual = textoDe(bloque.blockFormat(), renglonTipo);
    const qsizetype indice = ciclo.indexOf(tipoActual.isEmpty() ? accionEscritura : tipoActual);
    const QString siguiente = indice < 0 ? accionEscritura : ciclo.at((indice + 1) % ciclo.size());
    const QString idActual = textoDe(bloque.blockFormat(), renglonId);
    const QString id = idActual.isEmpty() ? Renglon::nuevoId() : idActual;

    // The whole paragraph takes the new type's formats.
    const QScopedValueRollback<bool> aplicando(vista.aplicandoSugerencia, true);
    const int largo = bloque.length() - (bloque.next().isValid() ? 0 : 1);
    if (!vista.permitirCambio(bloque.position(), largo, std::nullopt))
        return;
    const Atributos nuevo = atributosNuevo(siguiente, id);
    QTextCursor escritor(bloque);
    escritor.beginEditBlock();
    escritor.setBlockFormat(nuevo.parrafo);
    escritor.setBlockCharFormat(nuevo.caracter);
    escritor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    escritor.setCharFormat(nuevo.caracter);
    escritor.endEditBlock();
    vista.textoCambiado();
    Q_EMIT vista.tipoCambiado(siguiente);
}

bool borrarAlInicioSugiriendo(VistaGuion &vista)
{
    QTextDocument *documento = vista.documento();
    if (!documento)
        return false;

    // Inside a line, Backspace deletes as typing does: through the interception.
    const QTextCursor actual = vista.cursor();
    const QTextBlock bloque = bloqueEn(*documento, actual.position());
    if (actual.hasSelection() || actual.position() != bloque.position())
        return false;

    // An empty proposed line goes away with the break before it; the line above keeps its
    // formats, whichever block the document keeps.
    const QTextBlock previo = bloque.previous();
    if (verdadero(bloque.blockFormat(), propuestaNueva) && bloque.length() == 1
        && previo.isValid()) {
        const QScopedValueRollback<bool> aplicando(vista.aplicandoSugerencia, true);
        const int salto = bloque.position() - 1;
        if (!vista.permitirCambio(salto, 1, QString()))
            return true;
        const QTextBlockFormat arriba = previo.blockFormat();
        const QTextCharFormat escritura = previo.charFormat();
        QTextCursor escritor(documento);
        escritor.setPosition(salto);
        escritor.setPosition(salto + 1, QTextCursor::KeepAnchor);
        escritor.beginEditBlock();
        escritor.removeSelectedText();
        escritor.setBlockFormat(arriba);
        escritor.setBlockCharFormat(escritura);
        escritor.endEditBlock();
        vista.ponerCursor(escritor);
        vista.textoCambiado();
        return true;
    }

    // Lines are never joined while suggesting.
    avisar(vista, avisoModo());
    return true;
}

namespace {

// The gate and Backspace of suggestion mode; the view owns it, so the view outlives it.
class ModoDeLaVista : public VistaGuion::ModoSugerencia
{
public:
    explicit ModoDeLaVista(VistaGuion &vista)
        : m_vista(vista)
    { }

    bool interceptar(int inicio, int largo, const std::optional<QString> &reemplazo) override
    {
        return interceptarSugerencia(m_vista, inicio, largo, reemplazo);
    }
    // The mode reads the caret itself.
    bool borrar(bool) override { return borrarAlInicioSugiriendo(m_vista); }

private:
    VistaGuion &m_vista;
};

} // namespace

void instalar(VistaGuion &vista)
{
    vista.ponerModoSugerencia(std::make_unique<ModoDeLaVista>(vista));
    VistaGuion *v = &vista;
    QObject::connect(&vista, &VistaGuion::enterSugiriendoPedido, &vista,
                     [v] { enterSugiriendo(*v); });
    QObject::connect(&vista, &VistaGuion::tabSugiriendoPedido, &vista, [v] { tabSugiriendo(*v); });
    vista.ponerSugerencias(pintarSugerencias);
}

} // namespace SugerenciasGuion
