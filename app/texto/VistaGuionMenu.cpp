/*
 * Builds the script view's context menus and handles its formatting shortcuts. `menuPropio` picks
 * the menu for a text position by testing cases in a fixed order, and the first that applies wins:
 * assistant suggestion, breakdown element, scene heading, selection, misspelled word, plain menu.
 * The heading, selection and plain cases start from `menuEstandar` and may put their own actions
 * in front. Whatever was built passes through `limpiarMenu` before it is returned, so builders
 * need not worry about stray separators. Menus and shortcuts share `alternarFormato` for bold,
 * italic and underline.
 */
#include "EstiloGuion.h"
#include "VistaGuion.h"

#include "texto/ElementoOrtografia.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Title beginnings of items that make no sense in a script, in Spanish and English.
const QStringList &titulosQuitados()
{
    // `quitado` compares these by prefix and with case, so "Share" also takes out "Share…" and
    // anything longer that begins the same way. A short new entry can therefore remove more items
    // than intended, in submenus too.
    static const QStringList titulos {QStringLiteral("Google"),
                                      QStringLiteral("Compartir"),
                                      QStringLiteral("Share"),
                                      QStringLiteral("Servicios"),
                                      QStringLiteral("Services"),
                                      QStringLiteral("Autorrelleno"),
                                      QStringLiteral("AutoFill"),
                                      QStringLiteral("Habla"),
                                      QStringLiteral("Speech"),
                                      QStringLiteral("Orientación"),
                                      QStringLiteral("Layout Orientation"),
                                      QStringLiteral("Resaltar"),
                                      QStringLiteral("Highlight")};
    return titulos;
}

bool quitado(const QAction *accion)
{
    // The mnemonic marks go first: "Comp&artir" would not match "Compartir" otherwise.
    const QString titulo = accion->text().remove(u'&');
    // This name counts anywhere in the title, as in "Buscar con Google"; the list below only
    // matches beginnings.
    if (titulo.contains(QLatin1String("Google")))
        return true;
    for (const QString &inicio : titulosQuitados()) {
        if (titulo.startsWith(inicio))
            return true;
    }
    return false;
}

} // namespace

// Cleans the menu in place and returns the same pointer. It works in two passes: unwanted items
// and emptied submenus go first, then the separators that those removals left at the edges or side
// by side. The order matters, since a removed item can leave two separators touching.
QMenu *VistaGuion::limpiarMenu(QMenu *menu)
{
    // This list is a copy, so removing actions from the menu does not disturb the walk.
    const QList<QAction *> acciones = menu->actions();
    for (qsizetype i = acciones.size() - 1; i >= 0; --i) {
        QAction *accion = acciones[i];
        if (!accion->isSeparator() && quitado(accion)) {
            menu->removeAction(accion);
            continue;
        }
        if (QMenu *sub = accion->menu()) {
            // The submenu is cleaned before it is judged, so one whose items were all unwanted
            // counts as empty and its entry goes too. `all_of` is true for an empty list, which
            // covers a submenu that had nothing in it from the start.
            limpiarMenu(sub);
            const QList<QAction *> dentro = sub->actions();
            if (std::all_of(dentro.cbegin(), dentro.cend(),
                            [](const QAction *a) { return a->isSeparator(); }))
                menu->removeAction(accion);
        }
    }
    // Starting as true makes a leading separator look like a repeated one. With separator, A,
    // separator, separator, B, separator, this pass leaves A, separator, B, separator, and the
    // check after it drops the last.
    bool anteriorSeparador = true;
    for (QAction *accion : menu->actions()) {
        if (accion->isSeparator() && anteriorSeparador)
            menu->removeAction(accion);
        else
            anteriorSeparador = accion->isSeparator();
    }
    // Runs are already down to one separator, so a single removal at the end is enough.
    const QList<QAction *> quedan = menu->actions();
    if (!quedan.isEmpty() && quedan.last()->isSeparator())
        menu->removeAction(quedan.last());
    return menu;
}

// The result is not cleaned here: callers may still insert actions at the front, and call
// `limpiarMenu` once the menu is complete.
std::unique_ptr<QMenu> VistaGuion::menuEstandar()
{
    const bool haySeleccion = cursor().hasSelection();
    auto menu = std::make_unique<QMenu>(this);
    // Items another tool adds but cannot run yet say why on hover.
    menu->setToolTipsVisible(true);
    QPointer<VistaGuion> yo(this);
    // Undo and redo are not carried out here but asked for through one signal, whose argument is
    // false for undo and true for redo.
    QAction *atras = menu->addAction(tr("Deshacer"), this, [yo] {
        if (yo)
            Q_EMIT yo->deshacerPedido(false);
    });
    QAction *adelante = menu->addAction(tr("Rehacer"), this, [yo] {
        if (yo)
            Q_EMIT yo->deshacerPedido(true);
    });
    menu->addSeparator();
    QAction *cortarSeleccion = menu->addAction(tr("Cortar"), this, [this] { cortar(); });
    menu->addAction(tr("Copiar"), this, [this] { copiar(); })->setEnabled(haySeleccion);
    QAction *pegarAqui = menu->addAction(tr("Pegar"), this, [this] { pegar(); });
    // Since the two history items only emit `deshacerPedido`, they stay disabled when `escuchado`
    // reports false for it, even in an editable script.
    const bool historial = escuchado(&VistaGuion::deshacerPedido);
    atras->setEnabled(m_editable && historial);
    adelante->setEnabled(m_editable && historial);
    cortarSeleccion->setEnabled(haySeleccion && m_editable);
    pegarAqui->setEnabled(m_editable);
    if (!m_editable) {
        // A reader sees why the items that would change the script do nothing.
        const QString motivo = tr("Sólo quien puede editar el guion puede cambiar esto.");
        // Copy is left out because it changes nothing and depends on the selection alone.
        for (QAction *cambio : {atras, adelante, cortarSeleccion, pegarAqui}) {
            cambio->setToolTip(motivo);
            cambio->setStatusTip(motivo);
        }
    }
    menu->addAction(tr("Seleccionar todo"), this, [this] { seleccionarTodo(); });
    if (m_editable) {
        menu->addSeparator();
        QMenu *formato = menu->addMenu(tr("Formato"));
        formato->addAction(tr("Negrita"), this,
                           [this] { alternarFormato(QStringLiteral("font-weight")); });
        formato->addAction(tr("Cursiva"), this,
                           [this] { alternarFormato(QStringLiteral("font-style")); });
        formato->addAction(tr("Subrayado"), this,
                           [this] { alternarFormato(QStringLiteral("text-decoration")); });
    }
    return menu;
}

std::unique_ptr<QMenu> VistaGuion::menuSugerencia(const QString &id, const QJsonObject &sugerencia)
{
    const auto categoriaVista = [](const QString &categoria) {
        // The category's key is itself the source text for translation, so one without a
        // translation shows as the key.
        return QCoreApplication::translate("Desglose", categoria.toUtf8().constData());
    };
    const QJsonValue valorCategoria = sugerencia.value(u"categoria");
    // A category that is missing or not text becomes empty. The heading then has no category name,
    // and the menu of alternatives does not leave out the current one.
    const QString categoria = valorCategoria.isString() ? valorCategoria.toString() : QString();
    const QJsonValue nombre = sugerencia.value(u"nombre");
    // The name and the detail are the assistant's own words, shown as they are.
    const QString sufijo = nombre.isString() && !nombre.toString().isEmpty()
        ? QStringLiteral(" · ") + nombre.toString()
        : QString();
    auto menu = std::make_unique<QMenu>(this);
    // Disabled because it serves as a heading; the detail below it is text to read as well.
    menu->addAction(tr("Sugerencia de Tavorline: ") + categoriaVista(categoria) + sufijo)
        ->setEnabled(false);
    const QJsonValue detalle = sugerencia.value(u"detalle");
    if (detalle.isString() && !detalle.toString().isEmpty())
        menu->addAction(detalle.toString())->setEnabled(false);
    menu->addSeparator();
    QPointer<VistaGuion> yo(this);
    // The assistant may be replaced while the menu is open. The actions remember the one the
    // suggestion came from and compare it with the view's current one before using it, so a late
    // click after a change does nothing.
    Asistente *suyo = asistente;
    QMenu *cambiar = menu->addMenu(tr("Cambiar a"));
    for (const Desglose::Grupo &grupo : Desglose::grupos()) {
        for (const QString &otra : grupo.categorias) {
            if (otra == categoria)
                continue;
            // `id` and `otra` are captured by value, since the action runs after this method and
            // its loops have ended.
            cambiar->addAction(categoriaVista(otra), this, [yo, suyo, id, otra] {
                if (yo && yo->asistente == suyo)
                    suyo->cambiarCategoria({id}, otra);
            });
        }
    }
    menu->addAction(tr("Descartar sugerencia"), this, [yo, suyo, id] {
        if (yo && yo->asistente == suyo)
            suyo->quitarSugerencias({id}, true);
    });
    return menu;
}

std::unique_ptr<QMenu> VistaGuion::menuPropio(int posicion)
{
    // `characterCount` includes the final paragraph break, so this is the last valid cursor
    // position. For the text "abc" the count is 4 and this is 3. `hallada` accepts that end
    // position, while the heading and spelling cases need a character after it and require a
    // smaller one.
    const int largoTexto = m_documento->characterCount() - 1;
    const bool hallada = posicion >= 0 && posicion <= largoTexto;
    const bool haySeleccion = cursor().hasSelection();

    // A breakdown element, or the assistant's suggestion of one, under the pointer, with nothing
    // selected.
    const std::optional<Desglose::Marca> marca
        = !haySeleccion && m_editable && hallada ? marcaDesglose(posicion) : std::nullopt;
    if (marca && marca->sugerencia && asistente) {
        // If the assistant no longer has this suggestion, control falls through to the remove and
        // edit items for the same mark.
        if (const std::optional<QJsonObject> sugerida = asistente->sugerencia(marca->itemId)) {
            std::unique_ptr<QMenu> menu = menuSugerencia(marca->itemId, *sugerida);
            limpiarMenu(menu.get());
            return menu;
        }
    }
    const bool quitar = escuchado(&VistaGuion::quitarElementoPedido);
    const bool editar = escuchado(&VistaGuion::editarElementoPedido);
    // With nobody listening to either signal, a menu here would be empty, so the later cases get
    // their turn.
    if (marca && (quitar || editar)) {
        auto menu = std::make_unique<QMenu>(this);
        const QString item = marca->itemId;
        const QString escena = marca->escenaId;
        if (quitar)
            menu->addAction(tr("Quitar elemento"), this,
                            [this, item, escena] { Q_EMIT quitarElementoPedido(item, escena); });
        if (editar)
            menu->addAction(tr("Editar elemento"), this,
                            [this, item, escena] { Q_EMIT editarElementoPedido(item, escena); });
        limpiarMenu(menu.get());
        return menu;
    }

    // The scene group of a heading under the pointer.
    if (!haySeleccion && m_editable && hallada && posicion < largoTexto && accionesMenu) {
        const QTextBlock bloque = m_documento->findBlock(posicion);
        const QString id = EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonId);
        const QString tipo = EstiloGuion::textoDe(bloque.blockFormat(), EstiloGuion::renglonTipo);
        if (!id.isEmpty() && tipo == u"scene_heading") {
            std::unique_ptr<QMenu> menu = menuEstandar();
            const QList<QAction *> acciones = accionesMenu->accionesGrupo(id, menu.get());
            // Without scene actions this menu is dropped and the later cases are tried.
            if (!acciones.isEmpty()) {
                // The first standard item is the anchor: the new actions go before it, then a
                // separator goes between them and it, giving scene actions, separator, undo and
                // the rest. The selection case does the same.
                QAction *primera = menu->actions().value(0);
                menu->insertActions(primera, acciones);
                menu->insertSeparator(primera);
                limpiarMenu(menu.get());
                return menu;
            }
        }
    }

    // A selection: what can be done with it goes first. A reader of a cloud script may still
    // ask the consultant about it.
    if (haySeleccion) {
        std::unique_ptr<QMenu> menu = menuEstandar();
        QList<QAction *> acciones;
        if (m_editable && escuchado(&VistaGuion::anadirElementoPedido)) {
            auto *anadir = new QAction(tr("Añadir elemento"), menu.get());
            connect(anadir, &QAction::triggered, this, &VistaGuion::anadirElementoPedido);
            acciones.append(anadir);
        }
        // Taking the plain text of the fragment gives line breaks between paragraphs, where
        // `selectedText` would give Unicode paragraph separators.
        if (accionesMenu)
            acciones += accionesMenu->accionesConsultor(cursor().selection().toPlainText(),
                                                        m_editable, menu.get());
        // An editor with a selection always gets this menu, even with no extra actions. A reader
        // gets it only when there are some, and otherwise ends at the plain menu below.
        if (m_editable || !acciones.isEmpty()) {
            QAction *primera = menu->actions().value(0);
            menu->insertActions(primera, acciones);
            if (!acciones.isEmpty())
                menu->insertSeparator(primera);
            limpiarMenu(menu.get());
            return menu;
        }
    }

    // A misspelled word under the pointer.
    if (corrector && m_editable && hallada && posicion < largoTexto) {
        QTextCursor palabra(m_documento);
        palabra.setPosition(posicion);
        palabra.select(QTextCursor::WordUnderCursor);
        static const QRegularExpression bordes(QStringLiteral("^[\\s\\p{P}]+|[\\s\\p{P}]+$"));
        // Only the edges are trimmed: "«hola»" is checked as "hola", while an apostrophe inside a
        // word stays. If nothing is left, the plain menu follows.
        const QString texto = palabra.selectedText().remove(bordes);
        if (!texto.isEmpty() && corrector->esError(texto)) {
            auto menu = std::make_unique<QMenu>(this);
            const Rango rango {palabra.selectionStart(),
                               palabra.selectionEnd() - palabra.selectionStart()};
            QPointer<VistaGuion> yo(this);
            for (const QString &guess : corrector->sugerencias(texto, 2)) {
                menu->addAction(new ElementoOrtografia(
                    guess,
                    [yo, rango, guess] {
                        if (yo)
                            yo->reemplazar(QList<Rango> {rango}, guess);
                    },
                    menu.get()));
            }
            if (!menu->isEmpty())
                menu->addSeparator();
            Corrector *revisor = corrector;
            menu->addAction(new ElementoOrtografia(
                tr("Añadir al diccionario"),
                [yo, revisor, texto] {
                    // As with suggestions, the action does nothing if the view is gone or its
                    // spell checker was changed while the menu was open.
                    if (!yo || yo->corrector != revisor)
                        return;
                    // The word is accepted as it was written, but goes into the dictionary in
                    // lower case. Skipping it below follows the same pattern with
                    // `aceptarEnGuion`.
                    revisor->aceptar(texto);
                    revisor->agregarAlDiccionario(texto.toLower());
                },
                menu.get()));
            menu->addAction(new ElementoOrtografia(
                tr("Omitir"),
                [yo, revisor, texto] {
                    if (!yo || yo->corrector != revisor)
                        return;
                    revisor->aceptar(texto);
                    revisor->aceptarEnGuion(texto.toLower());
                },
                menu.get()));
            limpiarMenu(menu.get());
            return menu;
        }
    }
    std::unique_ptr<QMenu> menu = menuEstandar();
    limpiarMenu(menu.get());
    return menu;
}

// Returns true when the key was a formatting shortcut and has been applied, false when the caller
// should go on handling it.
bool VistaGuion::atajoDeFormato(const QKeyEvent *evento)
{
    // Control must be the only modifier, so Ctrl+Shift+B is refused. The keypad flag is masked out
    // first because it tells where the key sits, not that another modifier is held.
    if ((evento->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (evento->key()) {
    case Qt::Key_B:
        alternarFormato(QStringLiteral("font-weight"));
        return true;
    case Qt::Key_I:
        alternarFormato(QStringLiteral("font-style"));
        return true;
    case Qt::Key_U:
        alternarFormato(QStringLiteral("text-decoration"));
        return true;
    default:
        return false;
    }
}
