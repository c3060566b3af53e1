#include "escenas/VistaEscenasAgrupadas.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "escenas/IndiceEscenas.h"
#include "escenas/VistaElegirEscenasGrupo.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using E = EntornoSesion;

namespace {

// Scenes 1 and 3 share a location and scene 2 does not, while the time of day is the same
// throughout. So the location alone decides which scenes may be grouped, and the expected messages
// name scene 2 and PARQUE.
const QStringList encabezados {"INT. CASA - NOCHE", "EXT. PARQUE - NOCHE", "INT. CASA - NOCHE"};

// The service records a request's body as text under "cuerpo", so it has to be parsed again here.
// A body that is not a JSON object comes out as an empty object.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// A session with its editor, as the editor window joins them.
struct Editor
{
    // The order of these members matters: the editor is built from the session and the control, so
    // it is declared after both and is destroyed before them.
    EscritorioPrueba escritorio;
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    explicit Editor(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        // The function that works out the index rows is handed over before the editor is shown and
        // refreshed, so the first refresh already has it.
        control.ponerCalculoFilas(&IndiceEscenas::filasDeVista);
        editor->resize(1000, 800);
        editor->show();
        editor->actualizar();
        // The tests ask for heading positions right after construction, without waiting, so
        // pagination is requested here.
        editor->vista().repaginar();
    }

    VistaGuion &vista() const { return editor->vista(); }
    Lienzo &lienzo() const { return editor->lienzo(); }

    // Scenes count from 1. The counter grows only on headings because && stops at any other line
    // type, so id(3) passes the action lines and returns the id of the third heading. A number
    // with no heading, 0 included, gives a null string.
    QString id(int escena) const
    {
        int vistas = 0;
        for (const Renglon &renglon : sesion->renglones()) {
            if (renglon.tipo == u"scene_heading" && ++vistas == escena)
                return renglon.id;
        }
        return {};
    }
    // Reads the group id kept in the heading's extra fields. An empty result means either that the
    // heading has no group or that there is no such scene, so a test that expects emptiness should
    // know that the scene exists.
    QString grupoDe(int escena) const
    {
        for (const Renglon &renglon : sesion->renglones()) {
            if (renglon.id == id(escena))
                return renglon.resto.value("grupoEscenas").toString();
        }
        return {};
    }
    // The place in the document where the heading starts, the same measure as the text cursor's
    // position. Callers add 1 or 2 to land inside the heading's text.
    int posicion(int escena) const { return vista().inicios().value(id(escena)); }

    // Renders the part of the graphics scene that the canvas covers at one pixel per unit, so
    // canvas coordinates can be used as pixel coordinates. The transparent fill keeps an unpainted
    // pixel from matching a band colour.
    QImage lienzoPintado() const
    {
        const QRectF todo = lienzo().boundingRect();
        QImage imagen(todo.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::transparent);
        QPainter pintor(&imagen);
        lienzo().scene()->render(&pintor, QRectF(imagen.rect()), todo);
        return imagen;
    }
    // The colour at the bar of the band beside scene `escena`'s heading.
    QColor colorBarra(const QImage &imagen, int escena) const
    {
        const qreal y = vista().posiciones().value(id(escena)) + vista().origenTexto().y() + 6;
        return imagen.pixelColor(int(lienzo().xHoja() + 93.6 + 1), int(y));
    }
};

// The search goes through nested children too and gives null when nothing matches. Tests use that
// both to reach a widget and to prove that one was never created.
template<typename T>
T *hijo(const QWidget &padre, const QString &nombre)
{
    return padre.findChild<T *>(nombre);
}

// QVERIFY returns from this helper only: with a null widget the test is marked as failed, but the
// caller goes on to its next line.
void clic(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A check box takes clicks on its box and its text, not on the rest of its row.
void clicCasilla(QCheckBox *casilla)
{
    QVERIFY(casilla);
    QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(8, casilla->height() / 2));
}

} // namespace

// The scene groups window, the scene picker and the text menu's group items, over a real
// session on the stand-in service and a real editor on the offscreen platform.
class tst_VistaEscenasAgrupadas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Ana's script of three scene headings, each with one line of action.
    QString crear(const QJsonObject &extra = {}, const QJsonObject &restoEncabezado = {})
    {
        // Builds six lines, heading and action in turn, with ids from h0aaaaaaa and a0aaaaaaa up
        // to h2aaaaaaa and a2aaaaaaa.
        QJsonArray contenido;
        for (qsizetype i = 0; i < encabezados.size(); ++i) {
            QJsonObject encabezado {{"id", QStringLiteral("h%1aaaaaaa").arg(i)},
                                    {"tipo", "scene_heading"},
                                    {"texto", encabezados.at(i)}};
            // The extra heading fields go to scenes 1 and 3 only, the two that share a location.
            // Passing "grupoEscenas" therefore yields a ready group of two, and scene 2 stays
            // plain for comparison.
            if (i != 1)
                for (auto it = restoEncabezado.begin(); it != restoEncabezado.end(); ++it)
                    encabezado.insert(it.key(), it.value());
            contenido.append(encabezado);
            contenido.append(QJsonObject {{"id", QStringLiteral("a%1aaaaaaa").arg(i)},
                                          {"tipo", "action"},
                                          {"texto", "Pasa algo."}});
        }
        // The caller's fields go in first and the fixed ones after. Since insert replaces, a test
        // can add roles or configuration but cannot change the owner, the title or the content.
        QJsonObject cuerpo = extra;
        cuerpo.insert("dueno", m_entorno.ana.id);
        cuerpo.insert("titulo", "Grupos");
        cuerpo.insert("contenido", contenido);
        return m_entorno.servicio.gancho("POST", "guiones", cuerpo)
            .toObject()
            .value("codigo")
            .toString();
    }

    // One entry for each PATCH recorded on the script's configuration route, holding the changes
    // it sent. An empty array thus proves that nothing was saved, and the size tells how many
    // saves were made.
    QJsonArray cambiosDeConfiguracion(const QString &codigo)
    {
        QJsonArray cambios;
        for (const QJsonValue &peticion :
             m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH"))
            cambios.append(cuerpoDe(peticion).value("cambios"));
        return cambios;
    }

    // Groups scenes 1 and 3 through the text menu and the picker, as a user does.
    void agrupar(Editor &e, VistaElegirEscenasGrupo *&selector)
    {
        // The caller owns the menu, hence the unique_ptr. The position is two characters into the
        // first heading, so the menu is the one for that scene.
        std::unique_ptr<QMenu> menu(e.vista().menuPropio(e.posicion(1) + 2));
        QAction *agrupar = nullptr;
        for (QAction *accion : menu->actions())
            if (accion->text() == u"Agrupar escenas…")
                agrupar = accion;
        QVERIFY(agrupar);
        agrupar->trigger();
        // Triggering the item opens no picker in this test: it leaves a request in the control's
        // edicionGrupo. The picker is then built by hand from that request.
        QVERIFY(e.control.edicionGrupo.value());
        selector
            = new VistaElegirEscenasGrupo(*e.control.edicionGrupo.value(), *e.sesion, e.control,
                                          {{e.id(1), "1"}, {e.id(2), "2"}, {e.id(3), "3"}});
        // Closing the picker deletes it, so nobody here frees the raw pointer. Callers follow it
        // with a QPointer, which turns null on deletion.
        selector->setAttribute(Qt::WA_DeleteOnClose);
        selector->show();
        QVERIFY(QTest::qWaitForWindowExposed(selector));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaEscenasAgrupadas").isEmpty(), "entorno");
    }
    // Qt Test calls this before each test function, so scripts must be created inside the test and
    // not in initTestCase.
    void init() { m_entorno.reiniciar(); }

    void elegirDosEscenasLasAgrupaYLasPinta()
    {
        const QString codigo = crear();
        Editor e(E::abrir(codigo));
        // grupoDe() would also be empty for a missing scene, so the test first makes sure that the
        // third heading reached the session.
        QCOMPARE(e.id(3).isEmpty(), false);

        VistaElegirEscenasGrupo *selector = nullptr;
        agrupar(e, selector);
        QPointer<VistaElegirEscenasGrupo> abierto(selector);
        auto *lista = hijo<QListWidget>(*selector, "escenas");
        auto *listo = hijo<QPushButton>(*selector, "listo");
        QCOMPARE(lista->count(), 3);
        // The request's scene comes ticked; with one scene "Listo" waits.
        QCOMPARE(lista->item(0)->checkState(), Qt::Checked);
        // A group needs at least two scenes, and only the first is ticked so far.
        QVERIFY(!listo->isEnabled());
        QVERIFY(!(lista->item(1)->flags() & Qt::ItemIsEnabled));
        QCOMPARE(lista->item(1)->toolTip(), u"La escena 2 es en otra locación (PARQUE).");
        QVERIFY(lista->item(2)->flags() & Qt::ItemIsEnabled);

        // The space key toggles the check state of the current item, so the row has to be made
        // current first.
        lista->setFocus();
        lista->setCurrentItem(lista->item(2));
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(lista->item(2)->checkState(), Qt::Checked);
        QCOMPARE(hijo<QLabel>(*selector, "cuenta")->text(), u"2 escenas");
        QVERIFY(listo->isEnabled());
        clic(listo);
        // Deletion on close is deferred to the event loop, so this has to wait and cannot be a
        // plain QVERIFY.
        QTRY_VERIFY(!abierto);

        // The headings carry the new id as soon as the picker accepts, with no wait. The group's
        // record takes a trip to the service, hence the longer timeout below.
        QVERIFY(!e.grupoDe(1).isEmpty());
        QCOMPARE(e.grupoDe(3), e.grupoDe(1));
        QVERIFY(e.grupoDe(2).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(cambiosDeConfiguracion(codigo).size(), 1, 10000);
        // The one save must send the groups key and nothing else, so that it does not overwrite
        // other settings.
        QCOMPARE(cambiosDeConfiguracion(codigo).first().toObject().keys(),
                 QStringList {"grupos_escenas"});
        QTRY_COMPARE(e.sesion->datosConfiguracion().value("grupos_escenas").toArray().size(), 1);
        QVERIFY(e.escritorio.alertas().isEmpty());

        // Bands in the group's colour beside both headings, none beside the other scene.
        const QColor azul("#93c5fd");
        // There is one span per grouped heading, so two are expected. The second text of a label
        // counts the scene within its group: scene 3 is the second member, hence "2 de 2".
        QTRY_COMPARE(e.lienzo().tramosGrupos.size(), 2);
        QCOMPARE(e.lienzo().tramosGrupos.at(0).etiqueta->second, u"1 de 2");
        QCOMPARE(e.lienzo().tramosGrupos.at(1).etiqueta->second, u"2 de 2");
        const QImage pantalla = e.lienzoPintado();
        QCOMPARE(e.colorBarra(pantalla, 1), azul);
        QCOMPARE(e.colorBarra(pantalla, 3), azul);
        QVERIFY(e.colorBarra(pantalla, 2) != azul);

        // With this mode on, the same canvas must come out without the group colour. The mode is
        // put back straight after rendering, before the checks, so a failed comparison does not
        // leave the view in it.
        e.vista().ponerModoPintura(EstiloGuion::ModoPintura {true});
        const QImage impreso = e.lienzoPintado();
        e.vista().ponerModoPintura({});
        QVERIFY(e.colorBarra(impreso, 1) != azul);
        QVERIFY(e.colorBarra(impreso, 3) != azul);
    }

    // Goes through the window's controls in turn on one group: tint, colour, name and ungrouping.
    // Each step starts from the state left by the one before, so their order matters.
    void laVentanaCambiaElGrupoConClics()
    {
        const QString codigo = crear();
        Editor e(E::abrir(codigo));
        VistaElegirEscenasGrupo *selector = nullptr;
        agrupar(e, selector);
        QPointer<VistaElegirEscenasGrupo> abierto(selector);
        auto *lista = hijo<QListWidget>(*selector, "escenas");
        lista->setFocus();
        lista->setCurrentItem(lista->item(2));
        QTest::keyClick(lista, Qt::Key_Space);
        clic(hijo<QPushButton>(*selector, "listo"));
        QTRY_VERIFY(!abierto);
        QTRY_COMPARE(e.sesion->datosConfiguracion().value("grupos_escenas").toArray().size(), 1);
        // The id is kept now because ungrouping clears it from the headings, and the card's object
        // name is built from it.
        const QString grupo = e.grupoDe(1);

        // Declared after the editor, so the window is destroyed before the session and the control
        // it refers to.
        VistaEscenasAgrupadas ventana(*e.sesion, e.control);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(ventana.gruposListados(), QStringList {grupo});
        // This pointer is used through the colour change, the rename and the ungrouping. The
        // window must therefore update a card in place; rebuilding it after a save would leave the
        // pointer dangling.
        QWidget *tarjeta = hijo<QWidget>(ventana, "tarjeta:" + grupo);
        QVERIFY(tarjeta);
        // The first name is taken from the location in the heading: "INT. CASA - NOCHE" gives
        // "Casa".
        QCOMPARE(hijo<NombreGrupo>(*tarjeta, "nombreGrupo")->text(), u"Casa");

        // Tint off: the bands go, the labels stay.
        clicCasilla(hijo<QCheckBox>(ventana, "resaltar"));
        QTRY_COMPARE(e.sesion->datosConfiguracion().value("grupos_escenas_resaltar"),
                     QJsonValue(false));
        // The list is checked for emptiness first because first() may not be called on an empty
        // list. Turning the tint off empties the colour of a span but keeps the span, so its label
        // can still be drawn.
        QTRY_VERIFY(!e.lienzo().tramosGrupos.isEmpty()
                    && e.lienzo().tramosGrupos.first().color.isEmpty());
        QVERIFY(e.lienzo().tramosGrupos.first().etiqueta.has_value());
        QVERIFY(e.colorBarra(e.lienzoPintado(), 1) != QColor("#93c5fd"));
        // The box shows what the session holds once the service has answered every save.
        QTRY_VERIFY(!hijo<QCheckBox>(ventana, "resaltar")->isChecked());

        // A swatch stores its colour.
        clic(hijo<QWidget>(*tarjeta, "muestra#86efac"));
        QTRY_COMPARE(e.sesion->datosConfiguracion()
                         .value("grupos_escenas")
                         .toArray()
                         .first()
                         .toObject()
                         .value("color")
                         .toString(),
                     u"#86efac");

        // A rename stores the trimmed name on Return.
        auto *nombre = hijo<NombreGrupo>(*tarjeta, "nombreGrupo");
        // Selecting the whole text first makes the typing replace "Casa" instead of adding to it.
        nombre->setFocus();
        nombre->selectAll();
        QTest::keyClicks(nombre, "  Casa de Ana  ");
        QTest::keyClick(nombre, Qt::Key_Return);
        QTRY_COMPARE(e.sesion->datosConfiguracion()
                         .value("grupos_escenas")
                         .toArray()
                         .first()
                         .toObject()
                         .value("nombre")
                         .toString(),
                     u"Casa de Ana");
        QVERIFY(e.escritorio.alertas().isEmpty());

        // Ungrouping removes the spans and the card.
        clic(hijo<QPushButton>(*tarjeta, "desagrupar"));
        // The headings lose their group id at once, while the window's list and the canvas spans
        // follow later and are waited for.
        QVERIFY(e.grupoDe(1).isEmpty());
        QVERIFY(e.grupoDe(3).isEmpty());
        QTRY_VERIFY(ventana.gruposListados().isEmpty());
        QTRY_VERIFY(e.lienzo().tramosGrupos.isEmpty());
        QVERIFY(hijo<QWidget>(ventana, "vacio")->isVisibleTo(&ventana));
    }

    // Beto opens Ana's script as a reader: he can look at groups and go to their scenes, but the
    // controls that change them are missing, hidden or disabled.
    void unLectorSoloMira()
    {
        const QJsonArray grupos {
            QJsonObject {{"id", "gabcdef"}, {"nombre", "Casa"}, {"color", "#fca5a5"}}};
        // Roles are keyed by the account id written as text. The group is stored on both sides, as
        // a record in the configuration and as an id on headings 1 and 3.
        const QString codigo
            = crear({{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}},
                     {"configuracion", QJsonObject {{"grupos_escenas", grupos}}}},
                    {{"grupoEscenas", "gabcdef"}});
        E::abrir(codigo)->cerrar();
        // The token is shared by the whole process, so it has to be changed before the session
        // under test is opened.
        Cuenta::shared().setToken(m_entorno.beto.token);
        Editor e(E::abrir(codigo));
        QVERIFY(e.sesion->soloLectura());
        QCOMPARE(e.grupoDe(1), u"gabcdef");

        VistaEscenasAgrupadas ventana(*e.sesion, e.control);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(ventana.gruposListados(), QStringList {"gabcdef"});
        QWidget *tarjeta = hijo<QWidget>(ventana, "tarjeta:gabcdef");
        QVERIFY(!tarjeta->isEnabled());
        // Two ways of withholding an action are told apart here: the button that takes a scene out
        // is not created at all, while those for editing and ungrouping exist but are hidden.
        QVERIFY(!hijo<QPushButton>(*tarjeta, "quitar:" + e.id(1)));
        QVERIFY(hijo<QPushButton>(*tarjeta, "ir:" + e.id(1)));
        QVERIFY(!hijo<QPushButton>(*tarjeta, "editarEscenas")->isVisibleTo(&ventana));
        QVERIFY(!hijo<QPushButton>(*tarjeta, "desagrupar")->isVisibleTo(&ventana));
        QVERIFY(!hijo<QPushButton>(ventana, "agrupar")->isVisibleTo(&ventana));
        QVERIFY(!hijo<QCheckBox>(ventana, "resaltar")->isEnabled());
        QVERIFY(!hijo<QCheckBox>(ventana, "etiqueta")->isEnabled());

        // The request names two scenes of the same location, a choice that a writer could accept.
        // So "Listo" is disabled here because the session is read only, not because of the count.
        VistaElegirEscenasGrupo selector(
            EdicionGrupo {QUuid::createUuid(), "gabcdef", {e.id(1), e.id(3)}}, *e.sesion, e.control,
            {});
        QVERIFY(!hijo<QPushButton>(selector, "listo")->isEnabled());

        // No group items in a reader's text menu.
        std::unique_ptr<QMenu> menu(e.vista().menuPropio(e.posicion(1) + 2));
        for (const QAction *accion : menu->actions())
            QVERIFY(!accion->text().contains(u"grupo") && !accion->text().contains(u"Agrupar"));
    }

    // A choice the calendar refuses stays open with the reason in orange, and changes nothing;
    // the reason stays while the choice changes.
    void unRechazoSeMuestraYLaHojaSigue()
    {
        const QString codigo = crear();
        Editor e(E::abrir(codigo));
        // No group id means a new group. Scenes 1 and 2 are in different locations, a pair that
        // the list would not let a user tick, so the request brings them already chosen.
        VistaElegirEscenasGrupo selector(
            EdicionGrupo {QUuid::createUuid(), std::nullopt, {e.id(1), e.id(2)}}, *e.sesion,
            e.control, {{e.id(1), "1"}, {e.id(2), "2"}, {e.id(3), "3"}});
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        auto *aviso = hijo<QLabel>(selector, "aviso");
        QVERIFY(!aviso->isVisible());
        clic(hijo<QPushButton>(selector, "listo"));
        // The refusal is decided on the spot, so the window's state is checked without waiting.
        QVERIFY(selector.isVisible());
        QCOMPARE(aviso->text(),
                 u"La escena 2 es en otra locación (PARQUE). Sólo se agrupan "
                 u"fragmentos de la misma situación.");
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->palette().color(QPalette::WindowText).name(), u"#ff9500");
        QVERIFY(e.grupoDe(1).isEmpty());
        QVERIFY(e.grupoDe(2).isEmpty());
        auto *lista = hijo<QListWidget>(selector, "escenas");
        lista->setFocus();
        lista->setCurrentItem(lista->item(1));
        // A scene that cannot join is still enabled while it is ticked, so the user can take it
        // out again.
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(lista->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(aviso->isVisible());
        // Checked last, so it covers the refused attempt and the later change of choice.
        QVERIFY(cambiosDeConfiguracion(codigo).isEmpty());
    }

    // "Ir" puts the caret on the scene's heading and closes the window.
    void irLlevaAlaEscena()
    {
        // "verdoso" is no colour that QColor knows. The group must still list its card and keep
        // its two spans.
        const QJsonArray grupos {
            QJsonObject {{"id", "gabcdef"}, {"nombre", "Casa"}, {"color", "verdoso"}}};
        Editor e(E::abrir(crear({{"configuracion", QJsonObject {{"grupos_escenas", grupos}}}},
                                {{"grupoEscenas", "gabcdef"}})));
        VistaEscenasAgrupadas ventana(*e.sesion, e.control);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // A colour that does not parse rings no swatch and draws no band.
        QWidget *tarjeta = hijo<QWidget>(ventana, "tarjeta:gabcdef");
        QVERIFY(tarjeta);
        QTRY_COMPARE(e.lienzo().tramosGrupos.size(), 2);
        QVERIFY(e.colorBarra(e.lienzoPintado(), 1) != QColor(0, 122, 255));
        // The window closes within the click, so both checks below run without waiting. It lives
        // on the stack, so it is still valid to ask.
        clic(hijo<QPushButton>(*tarjeta, "ir:" + e.id(3)));
        QVERIFY(!ventana.isVisible());
        QCOMPARE(e.vista().cursor().position(), e.posicion(3));
    }

    // An omitted heading offers nothing of groups.
    void unEncabezadoOmitidoNoOfreceGrupos()
    {
        // The omitted mark goes on headings 1 and 3 only.
        Editor e(E::abrir(crear({}, {{"omitida", true}})));
        std::unique_ptr<QMenu> menu(e.vista().menuPropio(e.posicion(1) + 1));
        for (const QAction *accion : menu->actions())
            QVERIFY(!accion->text().contains(u"grupo") && !accion->text().contains(u"Agrupar"));
        // Scene 2 is not omitted and still offers grouping as its first item, which shows that the
        // mark removes the items and not something else in the script.
        std::unique_ptr<QMenu> otro(e.vista().menuPropio(e.posicion(2) + 1));
        QCOMPARE(otro->actions().first()->text(), u"Agrupar escenas…");
    }

    // The text menu of a grouped heading: edit, take out, ungroup; taking one of two out
    // dissolves the group.
    void elMenuDeUnEncabezadoAgrupado()
    {
        const QJsonArray grupos {
            QJsonObject {{"id", "gabcdef"}, {"nombre", "Casa"}, {"color", "#fca5a5"}}};
        const QString codigo = crear({{"configuracion", QJsonObject {{"grupos_escenas", grupos}}}},
                                     {{"grupoEscenas", "gabcdef"}});
        Editor e(E::abrir(codigo));
        std::unique_ptr<QMenu> menu(e.vista().menuPropio(e.posicion(3) + 1));
        QStringList titulos;
        for (const QAction *accion : menu->actions())
            titulos.append(accion->text());
        // The fourth entry is the separator after the group items, whose text is empty.
        QCOMPARE(titulos.mid(0, 4),
                 (QStringList {"Editar grupo «Casa»…", "Quitar esta escena del grupo", "Desagrupar",
                               QString()}));
        // Editing changes nothing by itself: it leaves a request with the group's id and its
        // member scenes in script order.
        menu->actions().at(0)->trigger();
        QCOMPARE(e.control.edicionGrupo.value()->grupo, std::optional<QString>("gabcdef"));
        QCOMPARE(e.control.edicionGrupo.value()->escenas, (QStringList {e.id(1), e.id(3)}));

        // Takes out scene 3, whose menu this is. Only scene 1 would remain, and a group of one is
        // not kept, so both headings end up without an id.
        menu->actions().at(1)->trigger();
        QVERIFY(e.grupoDe(1).isEmpty());
        QVERIFY(e.grupoDe(3).isEmpty());
        // Nothing of the configuration changed: the record stays, no save.
        QVERIFY(cambiosDeConfiguracion(codigo).isEmpty());
        QTRY_VERIFY(e.lienzo().tramosGrupos.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the output of moc has to be included after it
// for the build to link.
REGISTRAR_PRUEBA(tst_VistaEscenasAgrupadas)
#include "tst_VistaEscenasAgrupadas.moc"
