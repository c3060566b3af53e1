/*
 * Edits a script's title page as rich text and writes it back to the session's settings as HTML.
 * The text view is created on the first show, and its signals drive leerFormato(), which condenses
 * the format at the cursor into m_actual for the controls. Character commands go through
 * cambiar(), which hands each run's format to a small function; paragraph commands work on whole
 * blocks. Saving and cancelling both end in cerrarUnaVez(), which runs the closing callback a
 * single time. Commands that need the view return early until it has been received.
 */
#include "EditorPortada.h"

#include "comun/Error.h"
#include "impresion/LectorPortada.h"
#include "impresion/Portada.h"
#include "impresion/TextoPortada.h"
#include "sesion/SesionGuion.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

namespace {

// Absent, null and non-string settings all become nullopt, so callers supply their own default
// with value_or().
std::optional<QString> textoDe(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

// Tells whether the run itself names a family or a size. formato.font() always returns some font,
// so the properties have to be asked directly.
bool tieneFuente(const QTextCharFormat &formato)
{
    return formato.hasProperty(QTextFormat::FontFamilies)
        || formato.hasProperty(QTextFormat::FontPointSize);
}

// A run's font; the title page's base font for a run that names none.
QFont fuenteDe(const QTextCharFormat &formato)
{
    if (!tieneFuente(formato))
        return Portada::fuente();
    QFont letra = formato.font();
    // A run that names a family but no size would otherwise take a default size foreign to the
    // page; it gets the base font's size.
    if (!formato.hasProperty(QTextFormat::FontPointSize))
        letra.setPointSizeF(Portada::fuente().pointSizeF());
    return letra;
}

// The font asked for, keeping bold and italic only where the family has those faces.
QFont convertida(const QString &familia, qreal tamano, bool negrita, bool cursiva)
{
    LectorPortada::Letra pedida;
    pedida.familia = familia;
    pedida.tamano = tamano;
    pedida.negrita = negrita;
    pedida.cursiva = cursiva;
    return LectorPortada::fuente(pedida);
}

bool esNegrita(const QFont &letra)
{
    // The threshold is Bold (700): a DemiBold face (600) counts as not bold, and heavier ones such
    // as Black (900) count as bold.
    return letra.weight() >= QFont::Bold;
}

// The format of the character at `posicion`; a paragraph's end has its paragraph's.
QTextCharFormat formatoEn(const QTextDocument &documento, int posicion)
{
    // Walks the fragments of the block that holds the position. Each covers a half-open range: one
    // at 10 with length 5 answers for 10 to 14, and 15 belongs to the next one or to the
    // paragraph's end.
    const QTextBlock bloque = documento.findBlock(posicion);
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment trozo = it.fragment();
        if (posicion >= trozo.position() && posicion < trozo.position() + trozo.length())
            return trozo.charFormat();
    }
    return bloque.charFormat();
}

} // namespace

const QStringList &EditorPortada::colores()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList lista {QStringLiteral("#000000"), QStringLiteral("#434343"),
                                    QStringLiteral("#666666"), QStringLiteral("#cc0000"),
                                    QStringLiteral("#e69138"), QStringLiteral("#f1c232"),
                                    QStringLiteral("#6aa84f"), QStringLiteral("#3c78d8"),
                                    QStringLiteral("#674ea7"), QStringLiteral("#a61c00")};
    return lista;
}

const QStringList &EditorPortada::resaltados()
{
    static const QStringList lista {QStringLiteral("#ffff00"), QStringLiteral("#b6d7a8"),
                                    QStringLiteral("#a4c2f4"), QStringLiteral("#f9cb9c"),
                                    QStringLiteral("#f4b6c2"), QStringLiteral("#d9d2e9"),
                                    QStringLiteral("#cfe2f3"), QStringLiteral("#d9d9d9")};
    return lista;
}

// The text view is not made here but in the first showEvent(). By then construir() must have set
// m_hoja and m_aviso, which crearVista() uses without testing them.
EditorPortada::EditorPortada(SesionGuion &sesion, std::function<void()> cerrar, QWidget *padre)
    : QWidget(padre)
    , m_sesion(&sesion)
    , m_cerrar(std::move(cerrar))
{
    setObjectName(QStringLiteral("editorPortada"));
    construir();
}

// Chooses the starting page: the saved HTML, or the default page when the setting is missing, is
// not a string or holds only white space.
QString EditorPortada::htmlInicial() const
{
    if (!m_sesion)
        return {};
    const QJsonObject &configuracion = m_sesion->datosConfiguracion();
    const QString guardado = textoDe(configuracion.value(QStringLiteral("portada_html")))
                                 .value_or(QString())
                                 .trimmed();
    if (guardado.isEmpty())
        return Portada::porDefecto(*m_sesion);
    // The older contact lines join the page, where they are edited like the rest of it.
    return Portada::conContacto(
        guardado,
        textoDe(configuracion.value(QStringLiteral("portada_contacto"))).value_or(QString()));
}

// Falls back to \"center\" when the setting is missing or is not a string, the same default
// leerFormato() applies to a paragraph without an alignment.
QString EditorPortada::alineacionGuardada() const
{
    if (!m_sesion)
        return QStringLiteral("center");
    return textoDe(m_sesion->datosConfiguracion().value(QStringLiteral("portada_alineacion")))
        .value_or(QStringLiteral("center"));
}

void EditorPortada::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    crearVista();
}

// The settings are read when the page is first shown, and only then: a change of them while the
// editor is open does not reach its text.
void EditorPortada::crearVista()
{
    // showEvent() comes again each time the editor is shown. The existing view is found among the
    // sheet's children, so the text being edited is not replaced.
    if (m_hoja->findChild<TextoPortada *>())
        return;
    auto *vista = new TextoPortada(Portada::textoEditable(htmlInicial(), alineacionGuardada()),
                                   alineacionGuardada(), m_hoja);
    // The height runs from the top of the text area to the bottom edge of the sheet, not just to
    // the end of the text area.
    vista->setGeometry(QRect(int(Portada::areaTexto.x()), int(Portada::areaTexto.y()),
                             int(Portada::areaTexto.width()),
                             int(Portada::altoHoja - Portada::areaTexto.y())));
    vista->show();
    // The new view is the sheet's topmost child, so the notice is raised again to stay above it.
    m_aviso->raise();
    QPointer<TextoPortada> hecha(vista);
    // Deferred to the event loop, so the view is taken over after the show event has finished. The
    // timer dies with the editor, and the QPointer covers a view destroyed before it fires.
    QTimer::singleShot(0, this, [this, hecha] {
        if (hecha)
            recibirVista(hecha);
    });
}

// Takes the view into use: connects it, puts the caret at the start and publishes the first state.
// From here on the commands that test m_vista take effect.
void EditorPortada::recibirVista(TextoPortada *vista)
{
    m_vista = vista;
    connect(vista, &TextoPortada::cambiado, this, &EditorPortada::leerFormato);
    connect(vista, &TextoPortada::desbordaCambiado, this, [this] {
        // The signal is passed on only when the value differs from the stored one, which spares a
        // refresh for nothing.
        if (!m_vista || m_vista->desborda() == m_desborda)
            return;
        m_desborda = m_vista->desborda();
        refrescar();
        Q_EMIT desbordaCambiado();
    });
    vista->setFocus();
    QTextCursor inicio = vista->textCursor();
    inicio.setPosition(0);
    vista->setTextCursor(inicio);
    vista->revisar();
    // The starting value is stored and announced without a comparison, so listeners learn it even
    // if it equals the member's default.
    m_desborda = vista->desborda();
    leerFormato();
    refrescar();
    Q_EMIT desbordaCambiado();
}

// Reads the format the controls should show and stores it in m_actual, which rasgo() and
// subrayar() later use to decide whether to set or clear.
void EditorPortada::leerFormato()
{
    if (!m_vista)
        return;
    const QTextDocument &documento = *m_vista->document();
    const QTextCursor cursor = m_vista->textCursor();
    QTextCharFormat formato;
    QTextBlockFormat parrafo;
    // With a selection the first selected character decides. currentCharFormat() would describe
    // the character before the cursor, which may lie at the other end of the selection.
    if (cursor.hasSelection() && cursor.selectionStart() < documento.characterCount() - 1) {
        formato = formatoEn(documento, cursor.selectionStart());
        parrafo = documento.findBlock(cursor.selectionStart()).blockFormat();
    } else {
        formato = m_vista->currentCharFormat();
        parrafo = cursor.blockFormat();
    }

    const QFont letra = fuenteDe(formato);
    FormatoActual nuevo;
    // A family the editor does not list has no row, and the first listed family is shown in its
    // place.
    const std::optional<qsizetype> fila = Portada::filaDelEditor(letra.family());
    nuevo.familia
        = fila ? Portada::fuentes().at(*fila).familia : Portada::fuentes().first().familia;
    // Only the displayed size is rounded, so 11.6 shows as 12 while the text keeps 11.6.
    nuevo.tamano = std::round(letra.pointSizeF());
    nuevo.negrita = esNegrita(letra);
    nuevo.cursiva = letra.italic();
    nuevo.subrayado = formato.fontUnderline();
    // The mask drops vertical flags, so the value compares cleanly with a plain horizontal
    // alignment. A paragraph that sets none is shown as centred.
    nuevo.alineacion = parrafo.hasProperty(QTextFormat::BlockAlignment)
        ? parrafo.alignment() & Qt::AlignHorizontal_Mask
        : Qt::AlignHCenter;
    // The view reports changes often; without this test each of them would refresh the controls
    // and emit the signal even when nothing visible differs.
    if (nuevo == m_actual)
        return;
    m_actual = nuevo;
    refrescar();
    Q_EMIT actualCambiado();
}

// Last step of the formatting commands: updates the controls and hands the keyboard back to the
// text, so typing can go on after a click on a control.
void EditorPortada::volverAlTexto()
{
    leerFormato();
    if (m_vista && m_vista->window()->isVisible())
        m_vista->setFocus();
}

// Common path of the character commands. `cambio` receives one format at a time and alters only
// what it cares about, so runs of different fonts or colours keep their other differences.
void EditorPortada::cambiar(const std::function<void(QTextCharFormat &)> &cambio)
{
    if (!m_vista)
        return;
    QTextDocument *documento = m_vista->document();
    const QTextCursor seleccion = m_vista->textCursor();
    if (!seleccion.hasSelection()) {
        // With a caret only what is typed next changes.
        QTextCharFormat escritura = m_vista->currentCharFormat();
        cambio(escritura);
        m_vista->setCurrentCharFormat(escritura);
        volverAlTexto();
        return;
    }

    // Every run inside the selection gets a changed copy of its whole format. The runs are taken
    // before any is changed: setting a format joins and splits the document's fragments.
    struct Trozo
    {
        int desde;
        int hasta;
        QTextCharFormat formato;
    };
    const int desde = seleccion.selectionStart();
    const int hasta = seleccion.selectionEnd();
    QList<Trozo> trozos;
    for (QTextBlock bloque = documento->findBlock(desde);
         bloque.isValid() && bloque.position() < hasta; bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment trozo = it.fragment();
            // Cuts the run to the selection. With 3 to 12 selected and runs 0 to 5 and 5 to 15,
            // the pieces are 3 to 5 and 5 to 12; a run outside gives a >= z and is skipped.
            const int a = std::max(desde, trozo.position());
            const int z = std::min(hasta, trozo.position() + trozo.length());
            if (a < z)
                trozos.append(Trozo {a, z, trozo.charFormat()});
        }
    }
    QTextCursor cursor(documento);
    // Groups the pieces into one edit, so a single undo reverts the command over the whole
    // selection.
    cursor.beginEditBlock();
    for (Trozo &trozo : trozos) {
        cambio(trozo.formato);
        cursor.setPosition(trozo.desde);
        cursor.setPosition(trozo.hasta, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging it: a merge cannot remove a property, and several
        // commands work by clearing one.
        cursor.setCharFormat(trozo.formato);
    }
    cursor.endEditBlock();
    volverAlTexto();
}

// Either argument may be missing, and each run then keeps its own value. Changing only the size
// over runs in two families leaves both families in place.
void EditorPortada::cambiarFuente(std::optional<QString> familia, std::optional<qreal> tamano)
{
    cambiar([familia, tamano](QTextCharFormat &formato) {
        const QFont letra = fuenteDe(formato);
        formato.setFont(convertida(familia.value_or(letra.family()),
                                   tamano.value_or(letra.pointSizeF()), esNegrita(letra),
                                   letra.italic()),
                        QTextCharFormat::FontPropertiesAll);
    });
}

// Sets one trait to the same value in every run and reads the other from each run, so making mixed
// text bold does not level its italics.
void EditorPortada::rasgo(Rasgo rasgo)
{
    // The direction comes from the shown format: a selection that starts bold loses bold whole.
    const bool poner = rasgo == Rasgo::negrita ? !m_actual.negrita : !m_actual.cursiva;
    cambiar([rasgo, poner](QTextCharFormat &formato) {
        const QFont letra = fuenteDe(formato);
        const bool negrita = rasgo == Rasgo::negrita ? poner : esNegrita(letra);
        const bool cursiva = rasgo == Rasgo::cursiva ? poner : letra.italic();
        formato.setFont(convertida(letra.family(), letra.pointSizeF(), negrita, cursiva),
                        QTextCharFormat::FontPropertiesAll);
    });
}

void EditorPortada::subrayar()
{
    // The direction is fixed once from the shown format, so a partly underlined selection ends
    // uniform instead of being inverted run by run.
    const bool poner = !m_actual.subrayado;
    cambiar([poner](QTextCharFormat &formato) {
        if (poner) {
            formato.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            return;
        }
        // The underline can be recorded under either property, so both are cleared; one left
        // behind could still mark the text as underlined.
        formato.clearProperty(QTextFormat::TextUnderlineStyle);
        formato.clearProperty(QTextFormat::FontUnderline);
    });
}

// Sets the given brush property, such as the foreground or the background, to a colour. Without a
// colour the property is removed, so the run names none and the default applies.
void EditorPortada::aplicar(QTextFormat::Property propiedad, std::optional<QColor> color)
{
    cambiar([propiedad, color](QTextCharFormat &formato) {
        if (color)
            formato.setProperty(propiedad, QBrush(*color));
        else
            formato.clearProperty(propiedad);
    });
}

// Returns the characters to the base font in black, without underline or highlight. Paragraph
// alignment is not a character property and stays.
void EditorPortada::limpiar()
{
    cambiar([](QTextCharFormat &formato) {
        formato.setFont(Portada::fuente(), QTextCharFormat::FontPropertiesAll);
        formato.setForeground(Qt::black);
        formato.clearProperty(QTextFormat::TextUnderlineStyle);
        formato.clearProperty(QTextFormat::FontUnderline);
        formato.clearProperty(QTextFormat::BackgroundBrush);
    });
}

// Alignment belongs to paragraphs, so this bypasses cambiar(). With only a caret, the first and
// last paragraph are the same and that one changes.
void EditorPortada::alinear(Qt::Alignment alineacion)
{
    if (!m_vista)
        return;
    QTextDocument *documento = m_vista->document();
    const QTextCursor seleccion = m_vista->textCursor();
    // The whole paragraphs the selection touches; a selection that ends where a paragraph
    // begins does not touch that paragraph.
    int fin = seleccion.selectionEnd();
    // With paragraphs at 0 and 10, a selection from 3 to 10 ends at the start of the second;
    // moving the end to 9 leaves that paragraph out.
    if (seleccion.hasSelection() && documento->findBlock(fin).position() == fin)
        fin -= 1;
    const QTextBlock primero = documento->findBlock(seleccion.selectionStart());
    const QTextBlock ultimo = documento->findBlock(fin);
    QTextCursor cursor(documento);
    cursor.beginEditBlock();
    for (QTextBlock bloque = primero; bloque.isValid(); bloque = bloque.next()) {
        // Starts from the paragraph's own format, so margins and the rest survive when it is set
        // back whole.
        QTextBlockFormat formato = bloque.blockFormat();
        formato.setAlignment(alineacion);
        cursor.setPosition(bloque.position());
        cursor.setBlockFormat(formato);
        if (bloque == ultimo)
            break;
    }
    cursor.endEditBlock();
    volverAlTexto();
}

// Replaces the whole text with the default page. Nothing is saved by this: the settings change
// only through guardar().
void EditorPortada::insertarPorDefecto()
{
    if (!m_vista || !m_sesion)
        return;
    // The temporary document lives until the function returns, because the loop below still reads
    // its paragraphs after the fragment has been inserted.
    const std::unique_ptr<QTextDocument> nueva
        = Portada::textoEditable(Portada::porDefecto(*m_sesion), alineacionGuardada());
    QTextDocument *documento = m_vista->document();
    // One edit, so one undo brings the old page back.
    QTextCursor cursor(documento);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertFragment(QTextDocumentFragment(nueva.get()));
    // Each paragraph keeps the default page's own format, the first one too, which a fragment
    // would leave to the paragraph it lands in.
    QTextBlock destino = documento->begin();
    // Walks both documents in step, pairing paragraphs by order, and stops at the end of the
    // shorter one.
    for (QTextBlock origen = nueva->begin(); origen.isValid() && destino.isValid();
         origen = origen.next(), destino = destino.next()) {
        cursor.setPosition(destino.position());
        cursor.setBlockFormat(origen.blockFormat());
        // The character format of the block itself matters for empty paragraphs, which have no
        // fragment to carry a font.
        cursor.setBlockCharFormat(origen.charFormat());
    }
    cursor.endEditBlock();
    QTextCursor inicio = m_vista->textCursor();
    inicio.setPosition(0);
    m_vista->setTextCursor(inicio);
    volverAlTexto();
}

// Raises the saving state before the request starts. If the view or the session is gone there is
// nothing to save, and the editor just closes.
void EditorPortada::guardar()
{
    if (!m_vista || !m_sesion) {
        cerrarUnaVez();
        return;
    }
    m_guardando = true;
    refrescar();
    Q_EMIT guardandoCambiado();
    // Taken now: what is typed while the save waits is not sent.
    tareaGuardar(Portada::html(*m_vista->document()));
}

// The HTML is taken by value so that it lives in the coroutine's frame across the wait. The caller
// does not keep the task; the coroutine finishes by itself.
QCoro::Task<> EditorPortada::tareaGuardar(QString html)
{
    // Both pointers are local to the coroutine, since after the wait neither the editor nor its
    // members may be there to ask.
    QPointer<EditorPortada> yo(this);
    QPointer<SesionGuion> sesion = m_sesion;
    QJsonObject cambios {{QStringLiteral("portada_html"), html}};
    // Its lines are already in the page.
    const std::optional<QString> contacto
        = textoDe(sesion->datosConfiguracion().value(QStringLiteral("portada_contacto")));
    // The contact is blanked in the same change that stores the page. If it stayed, htmlInicial()
    // would hand the old lines to conContacto() again at the next opening.
    if (contacto && !contacto->isEmpty())
        cambios.insert(QStringLiteral("portada_contacto"), QString());
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        // The session has already put the earlier settings back.
        if (sesion)
            sesion->setAviso(error.descripcion());
    }
    // An editor cancelled meanwhile has closed already; the window may show a newer one, which
    // this save must leave open.
    if (!yo || yo->m_cerrado)
        co_return;
    yo->m_guardando = false;
    yo->refrescar();
    Q_EMIT yo->guardandoCambiado();
    // Comes last because the closing callback may destroy the editor; nothing may use `yo` after
    // it.
    yo->cerrarUnaVez();
}

void EditorPortada::cancelar()
{
    cerrarUnaVez();
}

// Saving and cancelling can both arrive here. The flag is set before the callback runs, so a call
// made from inside it returns at once.
void EditorPortada::cerrarUnaVez()
{
    if (m_cerrado)
        return;
    m_cerrado = true;
    if (m_cerrar)
        m_cerrar();
}

// Bold, italic and underline keys and Escape belong to the editor while it is shown, ahead of the
// window's menus, which bind the same keys to the script's own commands.
bool EditorPortada::event(QEvent *evento)
{
    // Qt first sends ShortcutOverride to ask whether a widget wants a key that is also a shortcut.
    // Accepting it makes the key arrive as an ordinary KeyPress instead of triggering the
    // shortcut.
    if (evento->type() != QEvent::ShortcutOverride && evento->type() != QEvent::KeyPress)
        return QWidget::event(evento);
    // Compares key and modifiers together, so Ctrl+Shift+B is not taken for Ctrl+B.
    const QKeyCombination tecla = static_cast<QKeyEvent *>(evento)->keyCombination();
    std::function<void()> accion;
    if (tecla == QKeyCombination(Qt::ControlModifier, Qt::Key_B))
        accion = [this] {
            rasgo(Rasgo::negrita);
        };
    else if (tecla == QKeyCombination(Qt::ControlModifier, Qt::Key_I))
        accion = [this] {
            rasgo(Rasgo::cursiva);
        };
    else if (tecla == QKeyCombination(Qt::ControlModifier, Qt::Key_U))
        accion = [this] {
            subrayar();
        };
    else if (tecla == QKeyCombination(Qt::NoModifier, Qt::Key_Escape))
        accion = [this] {
            cancelar();
        };
    // An empty function means the key is not one of the editor's, and the event follows its normal
    // course.
    if (!accion)
        return QWidget::event(evento);
    evento->accept();
    // One key press can bring both events. Both are accepted, but the action runs on KeyPress
    // alone; otherwise bold would be switched on and straight off again.
    if (evento->type() == QEvent::KeyPress)
        accion();
    return true;
}
