#include "desglose/VistaElementos.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Builds one catalogue entry as the service stores it. The last argument has three cases: a text,
// an empty text that is stored as such, and a null pointer that leaves the key out.
QJsonObject item(const char *id, const char *categoria, const char *nombre,
                 const char *personajeId = nullptr)
{
    QJsonObject registro {{u"id"_s, QString::fromUtf8(id)},
                          {u"categoria"_s, QString::fromUtf8(categoria)},
                          {u"nombre"_s, QString::fromUtf8(nombre)}};
    // Only the pointer is tested, so "" still writes the key: "r3" below has an empty personajeId,
    // while "r5" has none at all.
    if (personajeId)
        registro.insert(u"personajeId"_s, QString::fromUtf8(personajeId));
    return registro;
}

// Builds a scene heading line whose elements point at catalogue entries by catalogoId. The
// element's own id joins line and entry, so "r2" used in "h1" becomes "e-h1r2" and stays distinct
// from "e-h2r2" in the next scene.
QJsonObject escena(const char *id, const char *texto, const QStringList &elementos = {})
{
    QJsonArray lista;
    for (const QString &catalogoId : elementos)
        lista.append(QJsonObject {{u"id"_s, QString(u"e-"_s + QString::fromUtf8(id) + catalogoId)},
                                  {u"catalogoId"_s, catalogoId},
                                  {u"categoria"_s, u"Props"_s},
                                  {u"texto"_s, catalogoId}});
    QJsonObject linea {{u"id"_s, QString::fromUtf8(id)},
                       {u"tipo"_s, u"scene_heading"_s},
                       {u"texto"_s, QString::fromUtf8(texto)}};
    // A scene without elements carries no key at all rather than an empty array, so both shapes
    // reach the window.
    if (!lista.isEmpty())
        linea.insert(u"elementosDesglose"_s, lista);
    return linea;
}

// Tells whether nothing between the widget and its window is hidden, whatever the state of the
// window itself. A null widget counts as not there, so a negated check also passes when the lookup
// found nothing.
bool esta(const QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}

} // namespace

// The project elements window on a real session against the stand-in, with real clicks and keys.
class tst_VistaElementos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Questions and alerts raised by the window since init(), in the order they came.
    QStringList m_preguntas;
    QStringList m_alertas;
    // The answer given to the next question. It has to be set before the action that asks, since
    // the hook replies on the spot.
    bool m_respuesta = true;

    // Creates a script through the service hook and returns its code. Values in extra add to the
    // request, but titulo, contenido and catalogo are always written over it.
    QString crear(const QJsonArray &contenido, const QJsonArray &catalogo, QJsonObject extra = {})
    {
        // The account ana owns the script unless the caller names another owner, as the read-only
        // test does.
        if (!extra.contains("dueno"))
            extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Plan");
        extra.insert("contenido", contenido);
        extra.insert("catalogo", catalogo);
        return m_entorno.servicio.gancho("POST", u"guiones"_s, extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    // Returns the window once it is exposed, or null if that does not happen in time, which is why
    // callers verify the result before using it.
    std::unique_ptr<VistaElementos> abrir(SesionGuion &sesion)
    {
        auto vista = std::make_unique<VistaElementos>(sesion, nullptr);
        // Joins message, detail and button with " | " so that one comparison covers the whole
        // question. The last argument is not recorded.
        vista->confirmar
            = [this](const QString &mensaje, const QString &detalle, const QString &boton, bool) {
                  m_preguntas.append(mensaje + u" | "_s + detalle + u" | "_s + boton);
                  return m_respuesta;
              };
        vista->alertar = [this](const QString &mensaje) {
            m_alertas.append(mensaje);
        };
        vista->show();
        // The mouse helpers aim at real positions inside the widgets, so the layout has to be on
        // screen before a test goes on.
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    // The table is looked up at each call instead of being kept, and the result is null if no
    // table has that object name.
    static QTableView *tabla(const VistaElementos &vista)
    {
        return vista.findChild<QTableView *>(u"tabla"_s);
    }

    // The names and IDs as the table shows them, in display order.
    static QStringList nombres(const VistaElementos &vista)
    {
        QStringList lista;
        const QAbstractItemModel *modelo = tabla(vista)->model();
        for (int fila = 0; fila < modelo->rowCount(); ++fila) {
            // The name is drawn by a widget placed over column 1, so it is read from that widget's
            // label and not from the model. A row without a widget adds an empty text, which keeps
            // the row count and makes the comparison fail visibly.
            const QWidget *celda = tabla(vista)->indexWidget(modelo->index(fila, 1));
            lista.append(celda ? celda->findChild<QLabel *>(u"nombre"_s)->text() : QString());
        }
        return lista;
    }

    // Column 0 comes straight from the model's display text. An entry with an empty or absent ID
    // reads as "—", so the two cannot be told apart here.
    static QStringList ids(const VistaElementos &vista)
    {
        QStringList lista;
        const QAbstractItemModel *modelo = tabla(vista)->model();
        for (int fila = 0; fila < modelo->rowCount(); ++fila)
            lista.append(modelo->index(fila, 0).data().toString());
        return lista;
    }

    // Clicks the sidebar entry whose user data equals the category. Without a match it clicks
    // nothing and reports nothing, so a misspelt category only shows up in the checks that follow.
    static void elegir(VistaElementos &vista, const QString &categoria)
    {
        QTreeWidget *barra = vista.findChild<QTreeWidget *>(u"barraLateral"_s);
        for (QTreeWidgetItemIterator it(barra); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == categoria) {
                const QRect caja = barra->visualItemRect(*it);
                // The item has to be scrolled into view before its rectangle is taken for the
                // click, because the rectangle is in viewport coordinates and changes with the
                // scroll position.
                barra->scrollToItem(*it);
                QTest::mouseClick(barra->viewport(), Qt::LeftButton, {},
                                  barra->visualItemRect(*it).center());
                Q_UNUSED(caja);
                return;
            }
        }
    }

    // Clicks column 0 of a row counted in display order, so the same number means another entry
    // after sorting or deleting. Passing the Control modifier adds the row to the selection;
    // without it the click starts a new one.
    static void clicEnFila(VistaElementos &vista, int fila, Qt::KeyboardModifiers teclas = {})
    {
        QTableView *t = tabla(vista);
        const QRect caja = t->visualRect(t->model()->index(fila, 0));
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, teclas, caja.center());
    }

    // Returns the counts in the order the categories were asked for. A category shown without a
    // number adds an empty text, while one missing from the sidebar adds nothing and leaves the
    // list shorter.
    static QStringList cuentas(const VistaElementos &vista, const QStringList &categorias)
    {
        QStringList lista;
        QTreeWidget *barra = vista.findChild<QTreeWidget *>(u"barraLateral"_s);
        for (const QString &categoria : categorias) {
            for (QTreeWidgetItemIterator it(barra); *it; ++it) {
                if ((*it)->data(0, Qt::UserRole).toString() == categoria)
                    lista.append((*it)->text(1));
            }
        }
        return lista;
    }

    // Cast entries chosen for the sorting cases: "10" and "9" differ as numbers and as texts, "A"
    // is no number, and "r3" and "r5" have no usable ID. The names «ana» and «ANA» differ only in
    // case, and the last entry has no category.
    QJsonArray reparto()
    {
        return {item("r1", "Reparto", "Zoe", "10"),
                item("r2", "Reparto", "ana", "9"),
                item("r3", "Reparto", "MARÍA JOSÉ", ""),
                item("r4", "Reparto", "Beto", "A"),
                item("r5", "Reparto", "ANA"),
                QJsonObject {{"id", "z"}, {"nombre", "Suelto"}}};
    }

    // The first two headings name the same set in spite of the case and the final dot; the third
    // is a set of its own. Entry "r2" is used in two scenes and "r4" in one.
    QJsonArray guion()
    {
        return {escena("h1", "INT. CASA - DÍA", {"r2"}),
                escena("h2", "EXT. casa. - NOCHE", {"r2", "r4"}),
                escena("h3", "INT. CASA - COCINA - DÍA")};
    }

private Q_SLOTS:
    // iniciar() returns a text, and an empty one is taken as success; otherwise no test of the
    // class runs.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistaElementos").isEmpty(), "entorno"); }
    // Runs before each test function and each of its data rows, so a "no" or a question left by
    // one row cannot reach the next.
    void init()
    {
        m_entorno.reiniciar();
        m_preguntas.clear();
        m_alertas.clear();
        m_respuesta = true;
    }

    void abreEnRepartoPorNombre()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QCOMPARE(vista->categoria(), u"Reparto"_s);
        // Stored texts by code units: «ana» after «Zoe»; shown capitalised.
        QCOMPARE(nombres(*vista),
                 (QStringList {u"Ana"_s, u"Beto"_s, u"María José"_s, u"Zoe"_s, u"Ana"_s}));
        // The first row is «ANA», entry "r5": its capital A (65) sorts before the B of «Beto»
        // (66), while the small a of «ana» (97) comes after the Z (90). It has no ID, hence the
        // dash.
        QCOMPARE(ids(*vista).first(), u"—"_s);
        QVERIFY(esta(vista->findChild<QPushButton *>(u"gestionarTalento"_s)));
        QVERIFY(esta(vista->findChild<QPushButton *>(u"asignarIds"_s)));
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));
        // Counts: five cast items (the one without category counts nowhere), two sets, no
        // number for an empty category.
        QCOMPARE(cuentas(*vista, {u"Reparto"_s, u"Sets"_s, u"Extras"_s}),
                 (QStringList {u"5"_s, u"2"_s, QString()}));
    }

    // Sorts by the ID column through its header and expects 9 before 10, which a comparison as
    // text would reverse. The three entries without a number follow in catalogue order: "r3",
    // "r4", "r5".
    void porIdLosNumerosPrimero()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QHeaderView *cabecera = tabla(*vista)->horizontalHeader();
        QTest::mouseClick(
            cabecera->viewport(), Qt::LeftButton, {},
            QPoint(cabecera->sectionViewportPosition(0) + 10, cabecera->height() / 2));
        // The first click may leave either direction, so a second one is made only when the
        // indicator points to descending.
        if (cabecera->sortIndicatorOrder() == Qt::DescendingOrder)
            QTest::mouseClick(
                cabecera->viewport(), Qt::LeftButton, {},
                QPoint(cabecera->sectionViewportPosition(0) + 10, cabecera->height() / 2));
        QCOMPARE(ids(*vista), (QStringList {u"9"_s, u"10"_s, u"—"_s, u"A"_s, u"—"_s}));
        QCOMPARE(nombres(*vista),
                 (QStringList {u"Ana"_s, u"Zoe"_s, u"María José"_s, u"Beto"_s, u"Ana"_s}));
    }

    // A name may be repeated across categories but not within one. The rejected attempt goes in
    // with Return and the accepted one with the button, so both ways of adding are covered.
    void agregarSinRepetirEnLaCategoria()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        auto *nuevo = vista->findChild<QLineEdit *>(u"nuevo"_s);
        QCOMPARE(nuevo->placeholderText(), u"Agregar a Reparto…"_s);
        // With nothing typed yet there is nothing to add, so the button starts disabled.
        QVERIFY(!vista->findChild<QPushButton *>(u"agregar"_s)->isEnabled());
        const qsizetype antes = sesion->catalogoDesglose().size();
        QTest::keyClicks(nuevo, u" ana "_s);
        QTest::keyClick(nuevo, Qt::Key_Return);
        // The alert quotes the name without its surrounding spaces, which shows that the
        // comparison is made on the trimmed text; the field itself keeps the spaces so the user
        // can correct it.
        QCOMPARE(m_alertas, QStringList {u"\"ana\" ya está en el catálogo de Reparto."_s});
        QCOMPARE(sesion->catalogoDesglose().size(), antes);
        QCOMPARE(nuevo->text(), u" ana "_s);

        elegir(*vista, u"Extras"_s);
        QCOMPARE(vista->categoria(), u"Extras"_s);
        QVERIFY(esta(vista->findChild<QLabel *>(u"vacio"_s)));
        // The rejected text was still in the field before the category changed. Had it stayed
        // there, this would add «ana  ana», so the expected name also proves that changing
        // category empties the field.
        QTest::keyClicks(nuevo, u" ana "_s);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"agregar"_s), Qt::LeftButton);
        QCOMPARE(sesion->catalogoDesglose().size(), antes + 1);
        QCOMPARE(sesion->catalogoDesglose().last().value("nombre"), QJsonValue("ana"));
        QCOMPARE(sesion->catalogoDesglose().last().value("categoria"), QJsonValue("Extras"));
        QVERIFY(nuevo->text().isEmpty());
        // The catalogue stores «ana» as typed; only the table capitalises it.
        QCOMPARE(nombres(*vista), QStringList {u"Ana"_s});
    }

    // Deletes one entry with the keyboard and then three with the button, checking that the scenes
    // lose their references along with the catalogue.
    void borrarUnoYVarios()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        // Row 4 is the stored «ana», used by both scenes.
        clicEnFila(*vista, 4);
        QCOMPARE(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)->text(),
                 u"Borrar seleccionados (1)"_s);
        QTest::keyClick(tabla(*vista), Qt::Key_Delete);
        QCOMPARE(m_preguntas,
                 QStringList {u"¿Borrar \"ana\" del catálogo? | Se quitará de todas "
                              u"las escenas donde esté agregado. | Borrar"_s});
        // Going through all lines shows that "r2" is gone from both "h1" and "h2", not just from
        // the catalogue.
        for (const Renglon &linea : sesion->renglones()) {
            for (const QJsonValue &e : linea.resto.value(u"elementosDesglose").toArray())
                QVERIFY(e.toObject().value("catalogoId") != QJsonValue("r2"));
        }
        // The deleted row takes the selection with it, so the button has nothing left to act on
        // and hides.
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));

        // The rows are now ANA, Beto, MARÍA JOSÉ and Zoe. The first three are picked, which leaves
        // Zoe alone at the end.
        clicEnFila(*vista, 0);
        clicEnFila(*vista, 1, Qt::ControlModifier);
        clicEnFila(*vista, 2, Qt::ControlModifier);
        auto *borrar = vista->findChild<QPushButton *>(u"borrarSeleccionados"_s);
        QCOMPARE(borrar->text(), u"Borrar seleccionados (3)"_s);
        QTest::mouseClick(borrar, Qt::LeftButton);
        // Only the message is compared, cut at the first " | "; the detail for several entries is
        // not checked here.
        QCOMPARE(m_preguntas.last().section(u" | "_s, 0, 0),
                 u"¿Borrar 3 elementos del catálogo?"_s);
        QCOMPARE(nombres(*vista), QStringList {u"Zoe"_s});
        // "h2" still used "r4" (Beto) until now. An absent key and an empty array both count as a
        // scene without elements.
        for (const Renglon &linea : sesion->renglones())
            QVERIFY(!linea.resto.contains(u"elementosDesglose"_s)
                    || linea.resto.value(u"elementosDesglose").toArray().isEmpty());
    }

    // Leaving a category drops its selection instead of just hiding it: the delete button does not
    // come back on returning to Reparto.
    void otraCategoriaVaciaLaSeleccion()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        clicEnFila(*vista, 0);
        QVERIFY(esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));
        elegir(*vista, u"Props"_s);
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));
        // The talent button belongs to the cast list and is not offered for Props.
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"gestionarTalento"_s)));
        elegir(*vista, u"Reparto"_s);
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));
    }

    // A commenter can look at entries and open them but cannot add, number or delete. Each route
    // to deletion is tried: the button, the menu and the key.
    void enSoloLecturaSoloSeMira()
    {
        const QString codigo
            = crear(guion(), reparto(),
                    {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "comentador"}}}});
        // The shared token is switched before each opening, so the first session is opened as
        // beto, the owner, and the second as ana, who only has the commenter role.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QVERIFY(!esta(vista->findChild<QLineEdit *>(u"nuevo"_s)));
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"asignarIds"_s)));
        QVERIFY(esta(vista->findChild<QPushButton *>(u"gestionarTalento"_s)));
        clicEnFila(*vista, 0);
        QVERIFY(!esta(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)));
        // With write access the same menu has a second entry for deleting; here only the editing
        // one is left.
        const std::unique_ptr<QMenu> menu = vista->menuElementos({u"r5"_s});
        QStringList titulos;
        for (const QAction *accion : menu->actions())
            titulos.append(accion->text());
        QCOMPARE(titulos, QStringList {u"Editar elemento"_s});
        const qsizetype antes = sesion->catalogoDesglose().size();
        QTest::keyClick(tabla(*vista), Qt::Key_Delete);
        // m_respuesta is true, so a question would have been accepted. Checking the record and the
        // catalogue size rules out both asking and deleting without asking.
        QVERIFY(m_preguntas.isEmpty());
        QCOMPARE(sesion->catalogoDesglose().size(), antes);
    }

    void elMenuEditaYBorra()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        // The caller owns the returned menu and has to keep it alive until its action has been
        // triggered.
        const std::unique_ptr<QMenu> uno = vista->menuElementos({u"r5"_s});
        QCOMPARE(uno->actions().size(), 2);
        QCOMPARE(uno->actions().at(0)->text(), u"Editar elemento"_s);
        QCOMPARE(uno->actions().at(1)->text(), u"Borrar del catálogo"_s);
        const std::unique_ptr<QMenu> dos = vista->menuElementos({u"r5"_s, u"r1"_s});
        // Two entries cannot be edited together, so one action is missing from this menu.
        QCOMPARE(dos->actions().size(), 1);
        uno->actions().at(0)->trigger();
        // The editor is looked up right after the trigger, so opening it must not block. Its field
        // holds the stored «ANA», not the capitalised form of the table.
        QDialog *editor = vista->findChild<QDialog *>(u"editarElemento"_s);
        QVERIFY(editor);
        QCOMPARE(editor->findChild<QLineEdit *>(u"nombre"_s)->text(), u"ANA"_s);
    }

    void unDobleClicAbreElEditor()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QTableView *t = tabla(*vista);
        // Row 3 in name order is Zoe, after ANA, Beto and MARÍA JOSÉ.
        const QPoint centro = t->visualRect(t->model()->index(3, 0)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centro);
        QTRY_VERIFY(vista->findChild<QDialog *>(u"editarElemento"_s));
        QCOMPARE(vista->findChild<QDialog *>(u"editarElemento"_s)
                     ->findChild<QLineEdit *>(u"nombre"_s)
                     ->text(),
                 u"Zoe"_s);
    }

    // Sets have no catalogue entry; they are derived from the headings. "INT. CASA - DÍA" and
    // "EXT. casa. - NOCHE" both give CASA, hence a count of 2, while "INT. CASA - COCINA - DÍA"
    // loses only its last part and gives CASA - COCINA.
    void losSetsSalenDeLosEncabezados()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        elegir(*vista, u"Sets"_s);
        QWidget *casa = vista->findChild<QWidget *>(u"set-CASA"_s);
        QVERIFY(casa);
        QCOMPARE(casa->findChild<QLabel *>(u"nombre"_s)->text(), u"Casa"_s);
        QCOMPARE(casa->findChild<QLabel *>(u"cuenta"_s)->text(), u"2"_s);
        QCOMPARE(vista->findChild<QWidget *>(u"set-CASA - COCINA"_s)
                     ->findChild<QLabel *>(u"nombre"_s)
                     ->text(),
                 u"Casa - Cocina"_s);
    }

    // Each row gives the text to type, whether Escape ends the edit, and the three headings
    // expected afterwards.
    void renombrarUnSet_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("textos");
        const QStringList sinCambio {u"INT. CASA - DÍA"_s, u"EXT. casa. - NOCHE"_s,
                                     u"INT. CASA - COCINA - DÍA"_s};
        // Both CASA headings change between their prefix and their time of day, and the dot of
        // «casa.» goes with the old name. CASA - COCINA is another set and stays as it was.
        QTest::newRow("Oficina") << u"Oficina"_s << false
                                 << QStringList {u"INT. Oficina - DÍA"_s, u"EXT. Oficina - NOCHE"_s,
                                                 u"INT. CASA - COCINA - DÍA"_s};
        // A name that differs only in case is the same set, so even the heading written as «casa.»
        // is left alone.
        QTest::newRow("solo mayúsculas distintas") << u"casa"_s << false << sinCambio;
        QTest::newRow("en blanco") << u"  "_s << false << sinCambio;
        QTest::newRow("Escape") << u"Oficina"_s << true << sinCambio;
    }

    void renombrarUnSet()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, escape);
        QFETCH(QStringList, textos);
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        elegir(*vista, u"Sets"_s);
        // Taken before the edit, to show later that a rename without effect does not count as a
        // change.
        const int version = sesion->versionDesglose();
        QTest::mouseClick(
            vista->findChild<QWidget *>(u"set-CASA"_s)->findChild<QToolButton *>(u"renombrar"_s),
            Qt::LeftButton);
        auto *campo = vista->findChild<QLineEdit *>(u"nombreSet"_s);
        QVERIFY(campo);
        // The field starts from the set's uppercase key, not from the capitalised name of the
        // label.
        QCOMPARE(campo->text(), u"CASA"_s);
        campo->selectAll();
        // The old name is removed explicitly, so the row that types only spaces really leaves a
        // blank field.
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, nombre);
        QTest::keyClick(campo, escape ? Qt::Key_Escape : Qt::Key_Return);
        // Escape must end the rename only, without closing the window around it.
        QVERIFY(vista->isVisible());
        // The field may go away after the key has been handled, so its absence is waited for.
        QTRY_VERIFY(!vista->findChild<QLineEdit *>(u"nombreSet"_s));
        QStringList leidos;
        for (const Renglon &linea : sesion->renglones())
            leidos.append(linea.texto());
        QCOMPARE(leidos, textos);
        // An unchanged first heading marks the three rows without effect; in those the version
        // must not move.
        if (textos.first() == u"INT. CASA - DÍA")
            QCOMPARE(sesion->versionDesglose(), version);
    }

    // A renamed heading ends up as one plain run, whatever formatting its old name had, and keeps
    // its line id.
    void renombrarQuitaLaNegrita()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &) {
            renglones[0].tramos
                = {Tramo {u"INT. "_s, {}}, Tramo {u"CASA"_s, {{u"font-weight"_s, u"bold"_s}}},
                   Tramo {u" - DÍA"_s, {}}};
            return true;
        });
        // Confirms that the session really holds three runs, since otherwise the single run
        // expected at the end would prove nothing.
        QCOMPARE(sesion->renglones().at(0).tramos.size(), 3);
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        elegir(*vista, u"Sets"_s);
        QTest::mouseClick(
            vista->findChild<QWidget *>(u"set-CASA"_s)->findChild<QToolButton *>(u"renombrar"_s),
            Qt::LeftButton);
        auto *campo = vista->findChild<QLineEdit *>(u"nombreSet"_s);
        campo->selectAll();
        QTest::keyClicks(campo, u"Oficina"_s);
        QTest::keyClick(campo, Qt::Key_Return);
        const Renglon &primera = sesion->renglones().at(0);
        QCOMPARE(primera.texto(), u"INT. Oficina - DÍA"_s);
        QCOMPARE(primera.tramos.size(), 1);
        QVERIFY(primera.tramos.first().formato.isEmpty());
        QCOMPARE(primera.id, u"h1"_s);
        // The set widgets are rebuilt under the new name, so earlier pointers to the CASA widget
        // should not be used after a rename.
        QVERIFY(vista->findChild<QWidget *>(u"set-OFICINA"_s));
    }

    // A change from elsewhere redraws the window and keeps what the user was doing.
    void unCambioDeFueraConservaElEstado()
    {
        auto sesion = E::abrir(crear(guion(), reparto()));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        QHeaderView *cabecera = tabla(*vista)->horizontalHeader();
        QTest::mouseClick(
            cabecera->viewport(), Qt::LeftButton, {},
            QPoint(cabecera->sectionViewportPosition(0) + 10, cabecera->height() / 2));
        const Qt::SortOrder orden = cabecera->sortIndicatorOrder();
        // In ascending order the IDs begin 9, 10, so row 1 is "r1".
        clicEnFila(*vista, 1);
        const QStringList antes = ids(*vista);
        sesion->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            catalogo.append(item("r6", "Reparto", "Nuevo", "1"));
            return true;
        });
        QCOMPARE(vista->categoria(), u"Reparto"_s);
        QCOMPARE(cabecera->sortIndicatorSection(), 0);
        QCOMPARE(cabecera->sortIndicatorOrder(), orden);
        QCOMPARE(ids(*vista).size(), antes.size() + 1);
        QCOMPARE(vista->findChild<QPushButton *>(u"borrarSeleccionados"_s)->text(),
                 u"Borrar seleccionados (1)"_s);
        // The new ID 1 sorts first and pushes "r1" from row 1 to row 2. The selection must follow
        // the entry's id and not the row number.
        QCOMPARE(vista->seleccionados(), QStringList {u"r1"_s});

        // A rename in progress keeps its field and what was typed.
        elegir(*vista, u"Sets"_s);
        QTest::mouseClick(
            vista->findChild<QWidget *>(u"set-CASA"_s)->findChild<QToolButton *>(u"renombrar"_s),
            Qt::LeftButton);
        auto *campo = vista->findChild<QLineEdit *>(u"nombreSet"_s);
        campo->selectAll();
        QTest::keyClicks(campo, u"Patio"_s);
        sesion->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            catalogo.append(item("r7", "Extras", "Gente"));
            return true;
        });
        // The redraw may keep the field or replace it. The pointers are compared first, so the old
        // field is read only while it is still the current one.
        QTRY_VERIFY(vista->findChild<QLineEdit *>(u"nombreSet"_s) != campo
                    || campo->text() == u"Patio"_s);
        QCOMPARE(vista->findChild<QLineEdit *>(u"nombreSet"_s)->text(), u"Patio"_s);
    }

    // Expected IDs are listed in catalogue order, from "a" to "d", both for accepting the question
    // and for cancelling it.
    void asignarIdsPorApariciones_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("Asignar IDs") << true << QStringList {u"2"_s, u"1"_s, u"3"_s, u"4"_s};
        QTest::newRow("Cancelar") << false << QStringList {u"x"_s, u""_s, u""_s, u"9"_s};
    }

    void asignarIdsPorApariciones()
    {
        QFETCH(bool, acepta);
        QFETCH(QStringList, ids);
        // Appearances are a 3, b 5, c 3 and d 0. So b gets 1, a gets 2 ahead of c with 3 on the
        // tie, and the unused d gets 4, replacing its 9.
        const QJsonArray contenido {
            escena("h1", "INT. A - DÍA", {"a", "b", "c"}),
            escena("h2", "INT. B - DÍA", {"a", "b", "c"}), escena("h3", "INT. C - DÍA", {"a", "b"}),
            escena("h4", "INT. D - DÍA", {"b", "c"}), escena("h5", "INT. E - DÍA", {"b"})};
        const QJsonArray catalogo {item("a", "Props", "A", "x"), item("b", "Props", "B"),
                                   item("c", "Props", "C"), item("d", "Props", "D", "9")};
        auto sesion = E::abrir(crear(contenido, catalogo));
        auto vista = abrir(*sesion);
        QVERIFY(vista);
        elegir(*vista, u"Props"_s);
        m_respuesta = acepta;
        QTest::mouseClick(vista->findChild<QPushButton *>(u"asignarIds"_s), Qt::LeftButton);
        QCOMPARE(m_preguntas,
                 QStringList {u"¿Asignar los IDs de Props según la cantidad de "
                              u"apariciones? | Se sobrescribirán los IDs ya "
                              u"puestos. | Asignar IDs"_s});
        QStringList leidos;
        // A missing personajeId reads as an empty text, which is what "b" and "c" show after
        // cancelling.
        for (const QJsonObject &registro : sesion->catalogoDesglose())
            leidos.append(registro.value(u"personajeId").toString());
        QCOMPARE(leidos, ids);
    }
};

// The class is declared in a source file, so the moc output included below has to come after its
// definition.
REGISTRAR_PRUEBA(tst_VistaElementos)
#include "tst_VistaElementos.moc"
