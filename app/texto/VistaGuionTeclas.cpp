#include "VistaGuion.h"

#include "EstiloGuion.h"
#include "TextoGuion.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

// The typing rules: what Enter, Tab, Backspace and the line breaks do to the script's lines,
// element type changes and forced page breaks, and the caret's walls at the ends of a line.
//
// A line's id, type and flags live in its block format, so a paragraph break made in a block
// leaves both halves with the same format until the rules give the new half its own. The empty
// last block carries its own formats too: its block format is the empty last line and its block
// character format is what typing there takes.

namespace {

using namespace EstiloGuion;

const QString accionTeclas = QStringLiteral("action");
const QString dialogo = QStringLiteral("dialogue");
const QString parentetico = QStringLiteral("parenthetical");
const QString personajeTeclas = QStringLiteral("character");
const QString izquierdaTeclas = QStringLiteral("izquierda");

bool esDeDialogoTeclas(const QString &tipo)
{
    return tipo == dialogo || tipo == parentetico;
}

bool esDeTramo(int clave)
{
    return clave == formatoWeb || clave == propuestaTramo;
}

bool tieneTexto(const QTextBlock &bloque)
{
    return bloque.length() > 1;
}

// Bold on or off over the selected runs; their other formats stay.
void ponerNegrita(QTextCursor rango, bool gruesa)
{
    if (!rango.hasSelection())
        return;
    QTextCharFormat peso;
    peso.setFontWeight(gruesa ? QFont::Bold : QFont::Normal);
    rango.mergeCharFormat(peso);
}

// A line that Enter opens starts no sheet and hides no scene: those marks stay with the line that
// keeps the id.
void quitarMarcas(const QTextBlock &bloque)
{
    QTextBlockFormat formato = bloque.blockFormat();
    if (!formato.hasProperty(saltoForzado) && !formato.hasProperty(omitida))
        return;
    formato.clearProperty(saltoForzado);
    formato.clearProperty(omitida);
    QTextCursor(bloque).setBlockFormat(formato);
}

} // namespace

int VistaGuion::posicionCursor() const
{
    return std::clamp(cursor().selectionStart(), 0, m_documento->characterCount() - 1);
}

VistaGuion::Rango VistaGuion::parrafoEn(int posicion) const
{
    const QTextBlock bloque
        = m_documento->findBlock(std::clamp(posicion, 0, m_documento->characterCount() - 1));
    // The last block's length counts the document's closing character, which is no text.
    return {bloque.position(), bloque.length() - (bloque.next().isValid() ? 0 : 1)};
}

QString VistaGuion::tipoEnCursor() const
{
    const QString tipo
        = textoDe(m_documento->findBlock(posicionCursor()).blockFormat(), renglonTipo);
    return tipo.isEmpty() ? accionTeclas : tipo;
}

QVariant VistaGuion::atributo(int clave, const Rango &parrafo) const
{
    const int inicio = std::clamp(parrafo.inicio, 0, m_documento->characterCount() - 1);
    const QTextBlock bloque = m_documento->findBlock(inicio);
    // The paragraph's own value; on the empty last paragraph that is what typing takes.
    QVariant valor;
    if (!esDeTramo(clave))
        valor = bloque.blockFormat().property(clave);
    else if (tieneTexto(bloque))
        valor = QTextCursor(bloque).charFormat().property(clave);
    else
        valor = bloque.charFormat().property(clave);
    if (valor.isValid() || parrafo.largo > 0 || inicio < 1)
        return valor;
    // Else the value just before it.
    if (!esDeTramo(clave))
        return bloque.previous().blockFormat().property(clave);
    QTextCursor antes(m_documento);
    antes.setPosition(inicio - 1);
    return antes.charFormat().property(clave);
}

void VistaGuion::aplicarTipo(const QString &tipo, const QString &id, const Rango &parrafo,
                             const std::optional<QString> &escritoEn)
{
    // The empty last paragraph is a block like any other: its format is the empty last line.
    const QTextBlock bloque
        = m_documento->findBlock(std::clamp(parrafo.inicio, 0, m_documento->characterCount() - 1));
    const bool gruesa = negrita().contains(tipo);

    // The type's paragraph format, without space before at the top of the script.
    QTextBlockFormat formato = bloque.blockFormat();
    formato.merge(EstiloGuion::parrafo(tipo, bloque.position() == 0));
    formato.setProperty(renglonId, id);
    formato.setProperty(renglonTipo, tipo);

    // The line's format and the bold of its text, in one edit; the line's flags stay.
    QTextCursor escritor(bloque);
    escritor.beginEditBlock();
    escritor.setBlockFormat(formato);
    if (tieneTexto(bloque) && !escritoEn) {
        QTextCursor texto(bloque);
        texto.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        ponerNegrita(texto, gruesa);
    } else if (tieneTexto(bloque) && *escritoEn != tipo) {
        llevarTramos(bloque.position(), bloque.position() + bloque.length() - 1, *escritoEn, tipo);
    }

    // What typing on an empty line takes: the script font, bold in a bold type.
    const QFont guion = fuente();
    QTextCharFormat escritura;
    escritura.setFontFamilies(QStringList {guion.family()});
    escritura.setFontPointSize(guion.pointSizeF());
    escritura.setFontWeight(gruesa ? QFont::Bold : QFont::Normal);
    escritura.setFontItalic(false);
    escritor.mergeBlockCharFormat(escritura);
    escritor.endEditBlock();
}

void VistaGuion::cambiarTipo(const QString &tipo)
{
    // Suggestion mode only proposes text, and a read-only view changes nothing.
    if (sugiriendo) {
        Q_EMIT avisoPedido(
            tr("En modo sugerencia sólo se propone texto: unir renglones, cambiar el "
               "tipo o dar formato lo hace un editor en modo edición."));
        return;
    }
    if (!m_editable)
        return;

    // A change of formats only: the gate does not tell it.
    anunciarCambio();
    // The line keeps its id; a paragraph without one gets a new id with its new type.
    const Rango parrafo = parrafoEn(posicionCursor());
    const QString id = textoDe(m_documento->findBlock(parrafo.inicio).blockFormat(), renglonId);
    aplicarTipo(tipo, id.isEmpty() ? Renglon::nuevoId() : id, parrafo);

    // A change of formats only: it asks no gate, but it is an edit of the script. The popup
    // is evaluated once, after the new type is told.
    {
        const QScopedValueRollback<bool> sinEvaluar(m_evaluacionAplazada, true);
        textoCambiado();
    }
    Q_EMIT tipoCambiado(tipo);
    if (!aceptando && m_evaluarSugerencias)
        m_evaluarSugerencias();
}

void VistaGuion::revisarFinalVacio()
{
    // The empty last block is laid out with its own type's space before, so unlike a text view
    // that has no paragraph there, nothing needs laying out again when this changes.
    const QTextBlock ultimo = m_documento->lastBlock();
    if (tieneTexto(ultimo) || !ultimo.previous().isValid()) {
        m_parrafoAntesDelFinal.reset();
        return;
    }
    QString tipo = textoDe(ultimo.blockFormat(), renglonTipo);
    if (tipo.isEmpty())
        tipo = accionTeclas;
    m_parrafoAntesDelFinal
        = AntesDelFinal {ultimo.previous().position(), parrafo(tipo, false).topMargin()};
}

void VistaGuion::insertarSaltoDePagina()
{
    if (!m_editable)
        return;
    const Orden orden(*this);

    // At the start of a line with text the mark goes on that line; anywhere else Enter
    // opens the line that takes it. When Enter opens nothing, nothing is marked.
    const bool seleccion = cursor().hasSelection();
    QTextBlock bloque = m_documento->findBlock(posicionCursor());
    const bool alInicio = !seleccion && posicionCursor() == bloque.position() && tieneTexto(bloque);
    if (!alInicio) {
        if (!enter())
            return;
        bloque = m_documento->findBlock(posicionCursor());
    }

    // On the empty last line the mark is what typing there takes, as on any other line.
    QTextBlockFormat marca;
    marca.setProperty(saltoForzado, true);
    QTextCursor(bloque).mergeBlockFormat(marca);

    // A change of formats only, but an edit of the script: the read-back takes the mark along.
    marcasCambiadas();
}

bool VistaGuion::editar(QTextCursor rango, const QString &texto,
                        const std::function<void(QTextCursor &)> &ajustar)
{
    // The selection, when that is what changes, loses first what others put into it.
    if (rango.hasSelection() && rango.anchor() == cursor().anchor()
        && rango.position() == cursor().position()) {
        if (!soloLoSeleccionado())
            return false;
        rango = cursor();
    }
    const int inicio = rango.selectionStart();
    if (!permitirCambio(inicio, rango.selectionEnd() - inicio, texto))
        return false;
    rango.beginEditBlock();
    if (texto.isEmpty())
        rango.removeSelectedText();
    else
        rango.insertText(texto);
    if (ajustar)
        ajustar(rango);
    rango.endEditBlock();
    ponerCursor(rango);
    textoCambiado();
    return true;
}

void VistaGuion::insertarParrafo()
{
    // Enter that takes the completion list's entry completes what is being typed.
    if (cajaMostrada()) {
        enter();
        return;
    }
    const Orden orden(*this);
    enter();
}

bool VistaGuion::enter()
{
    // With the completion list shown, Enter takes its highlighted entry; in suggestion mode it
    // proposes the new line instead of making it.
    if (sugiriendo && !cajaMostrada()) {
        Q_EMIT enterSugiriendoPedido();
        return false;
    }
    if (cajaMostrada()) {
        const bool repite = resaltadaRepiteLoEscrito();
        if (m_aceptarSugerencia)
            m_aceptarSugerencia();
        // An entry that only repeats what was typed ("NOCHE" after "noche") completes nothing:
        // Enter goes on as it does without the list, and the next line starts.
        if (!repite || cajaMostrada())
            return false;
        return enter();
    }

    // Before the ")" that closes a parenthetical (where Shift+Enter leaves the caret), Enter
    // ends the parenthetical whole: the break goes after the ")".
    if (antesDelCierreDelParentetico()) {
        QTextCursor despues = cursor();
        despues.movePosition(QTextCursor::EndOfBlock);
        ponerCursor(despues);
    }

    // The caret's line before the break: its type, id and dual-dialogue side.
    const QTextCursor seleccion = cursor();
    const QTextBlock parrafo = m_documento->findBlock(posicionCursor());
    const QTextBlockFormat formato = parrafo.blockFormat();
    const QString tipo = tipoEnCursor();
    const QString id = textoDe(formato, renglonId);
    const bool enDual = formato.hasProperty(grupoDual);
    const QString lado = textoDe(formato, ladoDual);
    const bool alInicio = !seleccion.hasSelection() && posicionCursor() == parrafo.position()
        && tieneTexto(parrafo) && !id.isEmpty();

    // The break goes in; the caret stands at the start of the lower half.
    const bool hecho = editar(seleccion, QStringLiteral("\n"), [&](QTextCursor &cursor) {
        if (alInicio) {
            // The break opened an empty line above the text; the text keeps its line.
            const QTextBlock vacia = cursor.block().previous();
            aplicarTipo(tipo, Renglon::nuevoId(), parrafoEn(vacia.position()));
            quitarMarcas(vacia);
            aplicarTipo(tipo, id, parrafoEn(cursor.position()), tipo);
            return;
        }
        // The lower half is a new line of the type that follows.
        QString nuevo = Renglon::siguienteAlEnter().value(tipo, accionTeclas);
        if (lado == izquierdaTeclas && !esDeDialogoTeclas(nuevo))
            nuevo = dialogo;
        aplicarTipo(nuevo, Renglon::nuevoId(), parrafoEn(cursor.position()), tipo);
        quitarMarcas(cursor.block());
        // A line that is no speech leaves the dual dialogue.
        if (enDual && !esDeDialogoTeclas(nuevo))
            quitarDual(parrafoEn(cursor.position()));
    });
    if (!hecho)
        return false;

    // The caret stands on the lower line: the type shown, the completion list and the space
    // kept before the empty last line follow it.
    Q_EMIT tipoCambiado(tipoEnCursor());
    if (m_evaluarSugerencias)
        m_evaluarSugerencias();
    revisarFinalVacio();
    return true;
}

bool VistaGuion::antesDelCierreDelParentetico() const
{
    const QTextCursor actual = cursor();
    if (actual.hasSelection() || tipoEnCursor() != parentetico)
        return false;
    const QTextBlock bloque = actual.block();
    const QString texto = bloque.text();
    return texto.endsWith(u')') && actual.position() == bloque.position() + texto.size() - 1;
}

void VistaGuion::tabular(bool atras)
{
    // Tab and Shift+Tab do the same; a tab never enters the script's text.
    Q_UNUSED(atras);
    if (cajaMostrada()) {
        if (m_aceptarSugerencia)
            m_aceptarSugerencia();
        return;
    }
    if (sugiriendo) {
        Q_EMIT tabSugiriendoPedido();
        return;
    }
    if (tipoEnCursor() != accionTeclas)
        return;
    const Orden orden(*this);
    cambiarTipo(personajeTeclas);
}

void VistaGuion::insertarSaltoDeLinea()
{
    // A break inside the line, which only a speech has.
    if (sugiriendo) {
        sonarPitido();
        return;
    }
    if (tipoEnCursor() != dialogo)
        return;
    const Orden orden(*this);
    insertarTexto(QString(QChar::LineSeparator));
}

void VistaGuion::insertarParentetico()
{
    if (sugiriendo) {
        sonarPitido();
        return;
    }
    if (tipoEnCursor() != dialogo)
        return;
    const Orden orden(*this);
    // A plain paragraph break, without Enter's rules; moving the caret tells the new type.
    const bool hecho = editar(cursor(), QStringLiteral("\n"), [this](QTextCursor &cursor) {
        aplicarTipo(parentetico, Renglon::nuevoId(), parrafoEn(cursor.position()), dialogo);
        quitarMarcas(cursor.block());
    });
    // A new, empty parenthetical opens inside its parentheses, as it is shown and printed.
    if (!hecho || tieneTexto(m_documento->findBlock(posicionCursor())))
        return;
    insertarTexto(QStringLiteral("()"));
    QTextCursor dentro = cursor();
    dentro.movePosition(QTextCursor::PreviousCharacter);
    ponerCursor(dentro);
}

void VistaGuion::borrarAtras()
{
    const QTextCursor seleccion = cursor();
    const int posicion = posicionCursor();
    const QTextBlock parrafo = m_documento->findBlock(posicion);
    const bool alInicio = !seleccion.hasSelection() && posicion == parrafo.position();

    // Without its own Backspace, suggestion mode joins no lines.
    if (sugiriendo) {
        if (m_modoSugerencia ? m_modoSugerencia->borrar(alInicio) : alInicio)
            return;
    }

    // Inside a line, or over a selection, Backspace deletes as in any text field.
    if (!alInicio) {
        borrar(QTextCursor::PreviousCharacter);
        return;
    }

    const QTextBlockFormat formato = parrafo.blockFormat();
    const QTextBlock previo = parrafo.previous();
    // An empty character cue becomes an action line first. At the very start of the text
    // there is nothing to join.
    if (!tieneTexto(parrafo) && textoDe(formato, renglonTipo) == personajeTeclas) {
        cambiarTipo(accionTeclas);
        return;
    }
    if (!previo.isValid())
        return;

    if (tieneTexto(parrafo)) {
        // A forced page break goes before the line does (a read-only view keeps it).
        if (verdadero(formato, saltoForzado)) {
            if (!m_editable)
                return;
            QTextBlockFormat sinSalto = formato;
            sinSalto.clearProperty(saltoForzado);
            QTextCursor(parrafo).setBlockFormat(sinSalto);
            textoCambiado();
            return;
        }

        // An empty line above goes away; this line keeps its id and type.
        if (!tieneTexto(previo)) {
            const QTextCharFormat escritura = parrafo.charFormat();
            QTextCursor vacia(previo);
            vacia.setPosition(parrafo.position(), QTextCursor::KeepAnchor);
            const bool hecho = editar(vacia, QString(), [&](QTextCursor &cursor) {
                cursor.setBlockFormat(formato);
                cursor.setBlockCharFormat(escritura);
            });
            if (hecho)
                return;
        }

        // Lines of different dual dialogues, or of different columns, never join.
        const QTextBlockFormat arriba = previo.blockFormat();
        if (arriba.property(grupoDual) != formato.property(grupoDual)
            || arriba.property(ladoDual) != formato.property(ladoDual))
            return;
    }

    // The break before the caret goes, and the joined line is the upper one.
    const QTextBlockFormat arriba = previo.blockFormat();
    const QString tipoAbajo = textoDe(formato, renglonTipo);
    QTextCursor salto(m_documento);
    salto.setPosition(posicion - 1);
    salto.setPosition(posicion, QTextCursor::KeepAnchor);
    editar(salto, QString(),
           [&](QTextCursor &cursor) { unificarParrafo(cursor, arriba, tipoAbajo); });
}

void VistaGuion::unificarParrafo(QTextCursor &cursor, const QTextBlockFormat &arriba,
                                 const QString &tipoAbajo)
{
    // Joining two empty lines leaves the lower one, as the document already does.
    const QTextBlock junto = cursor.block();
    if (!tieneTexto(junto))
        return;

    // The upper line's id and type; the document may have kept either block's format.
    const QString tipoArriba = textoDe(arriba, renglonTipo);
    if (textoDe(arriba, renglonId).isEmpty() || tipoArriba.isEmpty())
        return;

    // Text from the lower line follows the caret.
    const int fin = junto.position() + junto.length() - 1;
    const bool conTextoDeAbajo = cursor.position() < fin;

    // The upper line's format over the whole line; the lower text's runs keep their formats as
    // they read in the upper line's type.
    cursor.setBlockFormat(arriba);
    if (conTextoDeAbajo && !tipoAbajo.isEmpty() && tipoAbajo != tipoArriba)
        llevarTramos(cursor.position(), fin, tipoAbajo, tipoArriba);
    // The edit that joined the lines tells the rest of the editor.
}

void VistaGuion::llevarTramos(int desde, int hasta, const QString &antes, const QString &ahora)
{
    // The runs are collected first, as a change can merge the document's fragments.
    struct Pedazo
    {
        int inicio;
        int fin;
        QTextCharFormat caracter;
    };
    QList<Pedazo> pedazos;
    for (QTextBlock bloque = m_documento->findBlock(desde);
         bloque.isValid() && bloque.position() < hasta; bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            const int inicio = std::max(pedazo.position(), desde);
            const int fin = std::min(pedazo.position() + pedazo.length(), hasta);
            if (inicio < fin)
                pedazos.append({inicio, fin, pedazo.charFormat()});
        }
    }
    QTextCursor escritor(m_documento);
    for (const Pedazo &pedazo : std::as_const(pedazos)) {
        escritor.setPosition(pedazo.inicio);
        escritor.setPosition(pedazo.fin, QTextCursor::KeepAnchor);
        escritor.setCharFormat(conAspecto(pedazo.caracter, formato(pedazo.caracter, antes), ahora));
    }
}

void VistaGuion::borrarAdelante()
{
    if (alFinalDelRenglon())
        return;
    borrar(QTextCursor::NextCharacter);
}

bool VistaGuion::alFinalDelRenglon() const
{
    const QTextCursor actual = cursor();
    if (actual.hasSelection())
        return false;
    const QTextBlock bloque = actual.block();
    return actual.position() >= bloque.position() + bloque.length() - 1;
}

bool VistaGuion::alInicioDelRenglon() const
{
    const QTextCursor actual = cursor();
    return !actual.hasSelection() && actual.position() == actual.block().position();
}

bool VistaGuion::ocultarSprint()
{
    if (!escuchado(&VistaGuion::ocultarSprintPedido))
        return false;
    Q_EMIT ocultarSprintPedido();
    return true;
}

bool VistaGuion::rehacer()
{
    if (!escuchado(&VistaGuion::rehacerPedido))
        return false;
    Q_EMIT rehacerPedido();
    return true;
}

bool VistaGuion::cancelar()
{
    if (cajaMostrada()) {
        cerrarCaja();
        return true;
    }
    return m_alEscape && m_alEscape();
}

bool VistaGuion::cajaMostrada() const
{
    const Caja *popup = caja();
    return popup && popup->mostrada();
}

void VistaGuion::cerrarCaja()
{
    if (cajaMostrada())
        caja()->ocultar();
    m_aceptar = nullptr;
}

bool VistaGuion::moverResaltado(int paso)
{
    if (!cajaMostrada())
        return false;
    Caja *popup = caja();
    const int filas = popup->filas();
    if (filas > 0)
        popup->resaltar(((popup->resaltada() + paso) % filas + filas) % filas);
    return true;
}

void VistaGuion::seleccionCambiada(bool terminada)
{
    // Another writer's text kept out of a selection belongs to that selection alone.
    if (!m_huecosSeleccion.isEmpty() && !seleccionRetenida())
        m_huecosSeleccion.clear();
    // The caret's paragraph as it was last told here.
    const int inicio = m_documento->findBlock(posicionCursor()).position();
    // The text item repaints the caret and the selection itself; the band over the caret's
    // paragraph and its hint go with the caret.
    m_texto->update();
    Q_EMIT tipoCambiado(tipoEnCursor());
    if (inicio != m_inicioParrafoCursor) {
        m_inicioParrafoCursor = inicio;
        cerrarCaja();
        if (m_atenuarEnfoque)
            Q_EMIT atenuadoPedido(false);
    }
    if (renglonCentrado && terminada)
        Q_EMIT centradoPedido();
}
