/*
 * Checks the context menu of VistaGuion by building it for a document position, turning its
 * actions into a list of strings and comparing that with the expected one. The tests that build it
 * share the two-paragraph script of escena(), and their click offsets count characters from the
 * start of its second paragraph. Breakdown marks, a fake spelling checker and a fake assistant are
 * attached to the view before the menu is requested, since they decide which items it gets.
 * Triggering an item then shows up in a signal or in the records of the fakes. The cleaning of a
 * foreign menu is checked on a hand-made QMenu, and the last test goes through a real event and
 * real keys.
 */
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonObject>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

// Shared by escena() and the mark tables, which are keyed by line id: the marks reach the action
// line because both use this value.
const QString idAccion = QStringLiteral("e00000002");

// A heading and an action line whose "mesa" is a breakdown element.
QList<Renglon> escena()
{
    // Offsets in the action line that the tests count on: "mesa" covers 3 to 6, "tiene" 8 to 12
    // and the misspelt "jarrro" 17 to 22.
    return {Renglon(QStringLiteral("e00000001"), QStringLiteral("scene_heading"),
                    {Tramo {QStringLiteral("int. cocina - noche"), {}}}),
            Renglon(idAccion, QStringLiteral("action"),
                    {Tramo {QStringLiteral("La mesa tiene un jarrro."), {}}})};
}

int inicioAccion(VistaGuion &vista)
{
    // Block 0 is the heading and block 1 the action line, so adding a line to escena() ahead of it
    // would shift the target of each test that uses this.
    return vista.documento()->findBlockByNumber(1).position();
}

// The anchor stays at desde and the caret ends at hasta. The cursor made here is independent of
// the view's own, so the selection takes effect only once ponerCursor() hands it over.
void seleccionar(VistaGuion &vista, int desde, int hasta)
{
    QTextCursor cursor(vista.documento());
    cursor.setPosition(desde);
    cursor.setPosition(hasta, QTextCursor::KeepAnchor);
    vista.ponerCursor(cursor);
}

// The items as read from the menu: titles, "-" for a separator, a submenu as "title>".
QStringList elementos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions()) {
        if (accion->isSeparator())
            lista.append(QStringLiteral("-"));
        else
            lista.append(accion->text() + (accion->menu() ? QStringLiteral(">") : QString()));
    }
    return lista;
}

// True when no separator opens or closes the list and no two are adjacent. An empty list passes; a
// lone "-" fails on the first check.
bool separadoresEnOrden(const QStringList &items)
{
    if (!items.isEmpty() && (items.first() == u"-" || items.last() == u"-"))
        return false;
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (items[i] == u"-" && items[i - 1] == u"-")
            return false;
    }
    return true;
}

// A checker that knows one misspelling and never guesses.
class CorrectorPrueba : public VistaGuion::Corrector
{
public:
    QStringList aceptadas;
    // An accepted word stops being an error, so aceptar() changes the answer for later calls.
    bool esError(const QString &palabra) const override
    {
        return palabra == u"jarrro" && !aceptadas.contains(palabra);
    }
    // With no suggestions the menu for a misspelling is reduced to adding the word and skipping
    // it.
    QStringList sugerencias(const QString &, int) const override { return {}; }
    void aceptar(const QString &palabra) override { aceptadas.append(palabra); }
    std::function<void(const QString &)> alAgregar;
    void agregarAlDiccionario(const QString &palabra) override
    {
        // Calling an empty std::function throws, and most rows never set this one.
        if (alAgregar)
            alAgregar(palabra);
    }
};

// An assistant with one pending suggestion, "sug-1", that records what it is told.
class AsistentePrueba : public VistaGuion::Asistente
{
public:
    QJsonObject pendiente;
    // One pair per call, in call order, so the tests can check both the arguments and that an item
    // acted once.
    QList<QPair<QStringList, QString>> cambios;
    QList<QPair<QStringList, bool>> quitadas;
    std::optional<QJsonObject> sugerencia(const QString &id) const override
    {
        // Any id but the pending one counts as gone. The row "ya no está" uses this: the mark
        // still says "sug-1" while the assistant holds "otra".
        if (pendiente.value(u"id").toString() != id)
            return std::nullopt;
        return pendiente;
    }
    void cambiarCategoria(const QStringList &ids, const QString &categoria) override
    {
        cambios.append({ids, categoria});
    }
    void quitarSugerencias(const QStringList &ids, bool rechazo) override
    {
        quitadas.append({ids, rechazo});
    }
};

// What an editable view offers away from marks and misspellings. clicDerechoYCtrlB() reaches
// "Formato" as the last action, so its place at the end matters.
const QStringList estandar {"Deshacer", "Rehacer",          "-", "Cortar",  "Copiar",
                            "Pegar",    "Seleccionar todo", "-", "Formato>"};

} // namespace

// The text view's context menu: what it offers for each click, read from the built menu, and
// the cleaning rules.
class tst_MenuTexto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard locations to test folders, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void menuSegunLaPulsacion_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("seleccion");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<bool>("conCorrector");
        QTest::addColumn<QStringList>("esperado");
        QStringList conAnadir {"Añadir elemento", "-"};
        conAnadir += estandar;
        // A reader loses "Formato" together with the separator before it, which would otherwise
        // end the menu.
        QStringList lector {"Deshacer", "Rehacer",         "-", "Cortar", "Copiar",
                            "Pegar",    "Seleccionar todo"};
        QTest::newRow("elemento") << true << false << 4 << false
                                  << QStringList {"Quitar elemento", "Editar elemento"};
        // Same click as the row above, but with "mesa" selected: the selection wins over the mark,
        // so the standard menu comes with "Añadir elemento" on top instead of the element's own
        // items.
        QTest::newRow("selección sobre elemento") << true << true << 4 << false << conAnadir;
        QTest::newRow("lector sobre elemento") << false << false << 4 << false << lector;
        QTest::newRow("falta sin sugerencias")
            << true << false << 19 << true << QStringList {"Añadir al diccionario", "Omitir"};
        // Offset 10 falls in "tiene", which the checker accepts, so installing a checker adds
        // nothing by itself.
        QTest::newRow("palabra correcta") << true << false << 10 << true << estandar;
    }

    void menuSegunLaPulsacion()
    {
        QFETCH(bool, editable);
        QFETCH(bool, seleccion);
        QFETCH(int, desplazamiento);
        QFETCH(bool, conCorrector);
        QFETCH(QStringList, esperado);
        VistaGuion vista;
        vista.mostrar(escena());
        Desglose::Marca mesa;
        mesa.inicio = 3;
        mesa.largo = 4;
        mesa.itemId = QStringLiteral("item-mesa");
        mesa.escenaId = QStringLiteral("e00000001");
        mesa.color = QStringLiteral("#ff0000");
        mesa.buscado = QStringLiteral("mesa");
        vista.ponerMarcasDesglose({{idAccion, {mesa}}});
        QStringList quitados;
        QObject::connect(
            &vista, &VistaGuion::quitarElementoPedido,
            [&quitados](const QString &item, const QString &) { quitados.append(item); });
        // These slots do nothing, but they make the signals connected as a host would. With none
        // of them, sinInstalarNoSeOfrece() finds no "Añadir elemento" and a disabled "Deshacer".
        QObject::connect(&vista, &VistaGuion::editarElementoPedido,
                         [](const QString &, const QString &) {});
        QObject::connect(&vista, &VistaGuion::anadirElementoPedido, [] {});
        QObject::connect(&vista, &VistaGuion::deshacerPedido, [](bool) {});
        CorrectorPrueba corrector;
        if (conCorrector)
            vista.corrector = &corrector;
        vista.ponerEditable(editable);
        const int posicion = inicioAccion(vista) + desplazamiento;
        // For offset 4 this selects 3 up to 7, exactly "mesa", with the click inside the
        // selection.
        if (seleccion)
            seleccionar(vista, posicion - 1, posicion + 3);

        std::unique_ptr<QMenu> menu = vista.menuPropio(posicion);
        const QStringList items = elementos(*menu);
        QCOMPARE(items, esperado);
        QVERIFY(separadoresEnOrden(items));
        // A reader is told why each item that would change the script is disabled.
        for (const QAction *accion : menu->actions()) {
            if (accion->isSeparator() || accion->isEnabled())
                continue;
            // Copying leaves the script as it is, so a disabled "Copiar" just means that nothing
            // is selected and must give no read-only reason.
            const bool cambiaElGuion = accion->text() != u"Copiar";
            // QAction returns its text as tooltip when none was set, so a tooltip equal to the
            // text means that no reason was given. The two sides must agree: a reader's "Cortar"
            // needs a reason, while the same item disabled in an editable view must have none.
            QCOMPARE(!accion->toolTip().isEmpty() && accion->toolTip() != accion->text(),
                     !editable && cambiaElGuion);
            QCOMPARE(accion->statusTip(),
                     accion->toolTip() == accion->text() ? QString() : accion->toolTip());
        }
        if (esperado.first() == u"Quitar elemento") {
            menu->actions().first()->trigger();
            QCOMPARE(quitados, QStringList {QStringLiteral("item-mesa")});
        }
        // One trigger has to do two things: accept the word for the checker and pass it on to the
        // dictionary.
        if (esperado.first() == u"Añadir al diccionario") {
            QString agregada;
            corrector.alAgregar = [&agregada](const QString &p) {
                agregada = p;
            };
            menu->actions().first()->trigger();
            QCOMPARE(corrector.aceptadas, QStringList {QStringLiteral("jarrro")});
            QCOMPARE(agregada, QStringLiteral("jarrro"));
        }
    }

    // Nothing installed, nothing offered: no element items and no "Añadir elemento".
    void sinInstalarNoSeOfrece()
    {
        VistaGuion vista;
        vista.mostrar(escena());
        // Selecting 0 to 3 and clicking at 1 is a case where "Añadir elemento" could be offered,
        // so its absence comes from nothing being installed.
        seleccionar(vista, inicioAccion(vista), inicioAccion(vista) + 3);
        std::unique_ptr<QMenu> menu = vista.menuPropio(inicioAccion(vista) + 1);
        QStringList items = elementos(*menu);
        QVERIFY(!items.contains(QStringLiteral("Añadir elemento")));
        QCOMPARE(items.first(), QStringLiteral("Deshacer"));
        QVERIFY(!menu->actions().first()->isEnabled());
    }

    // A suggestion of the assistant under the pointer: what it is, where it can move, and
    // discarding it; one the assistant no longer holds gets the element items.
    void menuDeUnaSugerencia_data()
    {
        QTest::addColumn<QJsonObject>("pendiente");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<int>("categorias");
        // The expected count is the full list less two: "Props", which is the suggestion's current
        // category, and one more that is not offered in the next row either. There no category is
        // set, so just that one is missing.
        QTest::newRow("con nombre y detalle")
            << QJsonObject {{"id", "sug-1"},
                            {"categoria", "Props"},
                            {"nombre", "Jarro"},
                            {"detalle", "Un jarro sobre la mesa"}}
            << QStringList {"Sugerencia de Tavorline: Props · Jarro", "Un jarro sobre la mesa", "-",
                            "Cambiar a>", "Descartar sugerencia"}
            << int(Desglose::categoriasTodas().size()) - 2;
        QTest::newRow("sin categoría ni nombre")
            << QJsonObject {{"id", "sug-1"}, {"nombre", ""}}
            << QStringList {"Sugerencia de Tavorline: ", "-", "Cambiar a>", "Descartar sugerencia"}
            << int(Desglose::categoriasTodas().size()) - 1;
        // A count of 0 marks the row whose menu has no categories, and the test stops after
        // comparing the items.
        QTest::newRow("ya no está") << QJsonObject {{"id", "otra"}}
                                    << QStringList {"Quitar elemento", "Editar elemento"} << 0;
    }
    void menuDeUnaSugerencia()
    {
        QFETCH(QJsonObject, pendiente);
        QFETCH(QStringList, esperado);
        QFETCH(int, categorias);
        VistaGuion vista;
        vista.mostrar(escena());
        Desglose::Marca jarro;
        // The mark covers 17 to 22, the word "jarrro", and the click at 19 lands inside it.
        jarro.inicio = 17;
        jarro.largo = 6;
        jarro.itemId = QStringLiteral("sug-1");
        jarro.escenaId = QStringLiteral("e00000001");
        jarro.buscado = QStringLiteral("jarrro");
        jarro.sugerencia = true;
        vista.ponerMarcasDesglose({{idAccion, {jarro}}});
        // Needed by the row whose suggestion is gone: the element items it expects are offered for
        // these two signals.
        QObject::connect(&vista, &VistaGuion::quitarElementoPedido,
                         [](const QString &, const QString &) {});
        QObject::connect(&vista, &VistaGuion::editarElementoPedido,
                         [](const QString &, const QString &) {});
        AsistentePrueba asistente;
        asistente.pendiente = pendiente;
        vista.asistente = &asistente;

        std::unique_ptr<QMenu> menu(vista.menuPropio(inicioAccion(vista) + 19));
        QCOMPARE(elementos(*menu), esperado);
        if (categorias == 0)
            return;
        // The first item is a heading that tells what the suggestion is, so it cannot be chosen.
        QVERIFY(!menu->actions().first()->isEnabled());
        QMenu *cambiar = nullptr;
        for (QAction *accion : menu->actions()) {
            if (accion->menu())
                cambiar = accion->menu();
        }
        QVERIFY(cambiar);
        // Every category in display order, but the suggestion's own.
        QStringList ofrecidas = elementos(*cambiar);
        QCOMPARE(ofrecidas.size(), categorias);
        // When the suggestion has no category this looks for an empty title, which must not be
        // offered either.
        QVERIFY(!ofrecidas.contains(pendiente.value("categoria").toString()));
        cambiar->actions().last()->trigger();
        QCOMPARE(asistente.cambios.size(), 1);
        QCOMPARE(asistente.cambios.first().first, QStringList {QStringLiteral("sug-1")});
        QCOMPARE(asistente.cambios.first().second, ofrecidas.last());
        menu->actions().last()->trigger();
        QCOMPARE(asistente.quitadas.size(), 1);
        QCOMPARE(asistente.quitadas.first().first, QStringList {QStringLiteral("sug-1")});
        // The flag tells the assistant that the user turned the suggestion down, beyond merely
        // removing it.
        QVERIFY(asistente.quitadas.first().second);
    }

    void limpiar_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        QTest::newRow("títulos quitados")
            << QStringList {"Buscar con Google", "Copiar", "Compartir",
                            "Servicios",         "Pegar",  "Resaltar"}
            << QStringList {"Copiar", "Pegar"};
        // Leading and trailing separators go, and a run of them shrinks to one.
        QTest::newRow("separadores") << QStringList {"-", "Copiar", "-", "-", "Pegar", "-"}
                                     << QStringList {"Copiar", "-", "Pegar"};
        // limpiar() fills both submenus with just "Servicios de texto". Once they are removed, the
        // separators around them would end the menu, so those go as well.
        QTest::newRow("submenú vacío")
            << QStringList {"Copiar", "-", "Habla>", "Vacío>", "-"} << QStringList {"Copiar"};
        // The name counts in the middle of a title too, not just at its start or end.
        QTest::newRow("Google en medio")
            << QStringList {"Ver en Google ya", "Copiar"} << QStringList {"Copiar"};
    }

    void limpiar()
    {
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        QMenu menu;
        for (const QString &titulo : antes) {
            if (titulo == u"-")
                menu.addSeparator();
            else if (titulo.endsWith(u'>'))
                menu.addMenu(titulo.chopped(1))->addAction(QStringLiteral("Servicios de texto"));
            else
                menu.addAction(titulo);
        }
        // The menu is cleaned in place and the same pointer comes back, so the caller keeps using
        // its own object.
        QCOMPARE(VistaGuion::limpiarMenu(&menu), &menu);
        QCOMPARE(elementos(menu), despues);
    }

    // A real right-click opens the built menu; "Negrita" of "Formato" and Ctrl+B toggle bold.
    void clicDerechoYCtrlB()
    {
        VistaGuion vista;
        vista.resize(800, 600);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        vista.mostrar(escena());
        const int mesa = inicioAccion(vista) + 3;
        seleccionar(vista, mesa, mesa + 4);
        // charFormat() describes the character before the cursor, so position mesa + 1 reads the
        // "m", the first selected letter. A fresh cursor on each call reads the document's current
        // state.
        auto negrita = [&vista, mesa] {
            QTextCursor cursor(vista.documento());
            cursor.setPosition(mesa + 1);
            return cursor.charFormat().fontWeight() >= QFont::DemiBold;
        };
        QVERIFY(!negrita());

        // The click lands on the selected word.
        QGraphicsTextItem *texto = nullptr;
        for (QGraphicsItem *item : vista.scene()->items()) {
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
                texto = t;
        }
        QVERIFY(texto);
        const std::optional<QRectF> marco = vista.disposicion()->marcoRenglon(mesa);
        QVERIFY(marco);
        // The line's frame is in the text item's coordinates, so the point passes through the
        // scene to reach the viewport, where the event is delivered.
        const QPoint punto
            = vista.mapFromScene(texto->mapToScene(marco->topLeft() + QPointF(40, 6)));
        QContextMenuEvent clic(QContextMenuEvent::Mouse, punto,
                               vista.viewport()->mapToGlobal(punto));
        QApplication::sendEvent(vista.viewport(), &clic);
        // sendEvent() has to return before this runs, so the view must show its menu without
        // blocking. The wait covers a popup that appears a moment later.
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *abierto = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Text is selected, yet "Añadir elemento" is missing, because this test connects none of
        // the view's signals.
        QCOMPARE(elementos(*abierto), estandar);
        QMenu *formato = abierto->actions().last()->menu();
        QCOMPARE(elementos(*formato), QStringList({"Negrita", "Cursiva", "Subrayado"}));
        formato->actions().first()->trigger();
        // trigger() does not hide an open popup, so it is closed by hand before the keys are sent
        // to the view.
        abierto->close();
        QVERIFY(negrita());

        vista.setFocus();
        // The word is bold from the menu, so the first Ctrl+B clears it and the second sets it
        // again. Both need the selection to survive the menu.
        QTest::keyClick(vista.viewport(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!negrita());
        QTest::keyClick(vista.viewport(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(negrita());
    }
};

REGISTRAR_PRUEBA(tst_MenuTexto)
#include "tst_MenuTexto.moc"
