/*
 * Checks how the proposals stored in a script's lines become one flat list of ItemPropuesta, how
 * they are described, and how they are drawn and clicked. A line's data keeps its own change under
 * "propuesta" and proposed new lines in the "propuestasNuevas" array, and ItemPropuesta::lista
 * reads both. The first tests call lista directly and one paints a card on an image. The last two
 * store a script through the test service, open a session on it and click in an EditorTexto, so
 * they depend on m_entorno, which is started once and reset before each test.
 */
#include "sesion/ItemPropuesta.h"

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "notas/DibujoNotas.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

using E = EntornoSesion;

namespace {

// The text becomes a single run without format. Proposals and notes travel in resto, under the
// same keys that lista reads.
Renglon linea(const QString &id, const QString &texto, const QJsonObject &resto = {},
              const QString &tipo = QStringLiteral("action"))
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// An empty id leaves the key out altogether instead of storing an empty string, which is how the
// tests make an entry that can't be named.
QJsonObject nueva(const QString &id, const QString &texto)
{
    QJsonObject entrada {
        {"texto", texto}, {"elTipo", "action"}, {"autorNombre", "Carla"}, {"autorId", 999}};
    if (!id.isEmpty())
        entrada.insert("id", id);
    return entrada;
}

// This entry has an id of its own, yet the item made from it is expected to have no propuestaId: a
// line's own change is found through its elementoId.
QJsonObject cambio(const QString &texto)
{
    return {{"id", "ep0000001"},
            {"tipo", "cambio"},
            {"texto", texto},
            {"autorNombre", "Carla"},
            {"autorId", 999}};
}

// A line with its own proposal and two proposed new lines after it.
QList<Renglon> conTresPropuestas()
{
    return {
        linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
        linea("e1", "Entra Ana.",
              {{"propuesta", cambio("Entra Ana, tarde.")},
               {"propuestasNuevas", QJsonArray {nueva("n1", "Llueve."), nueva("n2", "Truena.")}}})};
}

} // namespace

// The proposals of a script as one list, their descriptions and their cards: drawn on an image,
// and in the margin of an offscreen editor over a real session, clicked with the mouse.
class tst_ItemPropuesta : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Stores the lines as a script owned by ana and returns its code. The script is opened and
    // closed once here, so the session a test opens afterwards is not the first one. A reply
    // without a code would give an empty string, since toString falls back to that.
    QString crearGuion(const QList<Renglon> &lineas)
    {
        QJsonArray contenido;
        for (const Renglon &renglon : lineas)
            contenido.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Prueba"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        E::abrir(codigo)->cerrar();
        return codigo;
    }

private Q_SLOTS:
    // iniciar answers with a text that is empty on success, hence the isEmpty check.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ItemPropuesta").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void unaLineaConPropuestaYDosNuevas()
    {
        const QList<ItemPropuesta> items = ItemPropuesta::lista(conTresPropuestas());
        QCOMPARE(items.size(), 3);
        // The line's own change comes first, then the new lines in the order of their array. The
        // change keeps the line's text as original, while a new line has nothing to replace and
        // leaves it empty. The scene heading e0 has no proposals and adds no item.
        QCOMPARE(items.at(0).elementoId, "e1");
        QCOMPARE(items.at(0).propuestaId, std::nullopt);
        QCOMPARE(items.at(0).original, "Entra Ana.");
        QCOMPARE(items.at(0).clave(), "propuesta:");
        QCOMPARE(items.at(1).propuestaId, std::optional<QString>("n1"));
        QCOMPARE(items.at(1).original, QString());
        QCOMPARE(items.at(2).propuestaId, std::optional<QString>("n2"));
        QCOMPARE(items.at(2).clave(), "propuesta:n2");
        QCOMPARE(items.at(0).descripcion(), "Cambiar «Entra Ana.» por «Entra Ana, tarde.»");
        QCOMPARE(items.at(1).descripcion(), "Agregar: «Llueve.»");
        QVERIFY(items.at(0).resoluble() && items.at(2).resoluble());
    }

    void valoresDeOtroTipo()
    {
        // Covers three wrong shapes: a string where the change object belongs, array entries that
        // are a string and a number, and an object in place of the array. They must be skipped
        // without producing an item.
        const QList<Renglon> lineas {
            linea("e1", "Uno.",
                  {{"propuesta", "cambio"}, {"propuestasNuevas", QJsonArray {"x", 3}}}),
            linea("e2", "Dos.", {{"propuestasNuevas", QJsonObject {{"id", "n1"}}}})};
        QVERIFY(ItemPropuesta::lista(lineas).isEmpty());
    }

    void descripcion_data()
    {
        QTest::addColumn<QJsonObject>("propuesta");
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("nuevaLinea");
        QTest::addColumn<QString>("esperada");
        // The limit is 60 characters for each quoted text. Exactly 60 stay as they are; with 61,
        // the first 60 are kept and "…" follows them.
        const QString sesenta(60, u'a');
        // 59 letters, then a skin-toned thumb (four UTF-16 units, one character), then one more.
        const QString conEmoji
            = QString(59, u'b') + QStringLiteral("👍🏽") + QStringLiteral("c");
        QTest::newRow("60 caracteres enteros") << QJsonObject {{"id", "n1"}, {"texto", sesenta}}
                                               << QString() << true << "Agregar: «" + sesenta + "»";
        QTest::newRow("61 caracteres")
            << QJsonObject {{"id", "n1"}, {"texto", QString(sesenta + "z")}} << QString() << true
            << "Agregar: «" + sesenta + "…»";
        // The original has 59 + 1 + 1 = 61 characters, so the cut keeps the whole emoji and drops
        // only the final c. Cutting at 60 UTF-16 units instead would keep just the first half of
        // the thumb's surrogate pair.
        QTest::newRow("un emoji en el corte")
            << QJsonObject {{"tipo", "cambio"}, {"texto", "x"}} << conEmoji << false
            << "Cambiar «" + QString(59, u'b') + "👍🏽…» por «x»";
        // A deletion needs no "texto": its description quotes the line's original text.
        QTest::newRow("borrar") << QJsonObject {{"tipo", "borrar"}} << "Sale." << false
                                << "Borrar: «Sale.»";
        QTest::newRow("cambio sin texto")
            << QJsonObject {{"tipo", "cambio"}} << "Sale." << false << "Cambiar «Sale.» por «»";
    }
    void descripcion()
    {
        QFETCH(QJsonObject, propuesta);
        QFETCH(QString, original);
        QFETCH(bool, nuevaLinea);
        QFETCH(QString, esperada);
        QJsonObject resto;
        // The same object is stored either as an array entry or as the line's own change, and its
        // place decides the item: a new line ignores the text of the line that holds it.
        if (nuevaLinea)
            resto.insert("propuestasNuevas", QJsonArray {propuesta});
        else
            resto.insert("propuesta", propuesta);
        const QList<ItemPropuesta> items = ItemPropuesta::lista({linea("e1", original, resto)});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).descripcion(), esperada);
    }

    // An entry without an id of its own can be listed but not named: nothing resolves it.
    void unaEntradaSinId()
    {
        // The item is marked as new but has no propuestaId. Its description therefore takes the
        // form of a change, with an empty original even though the line itself says "Uno."
        const QList<ItemPropuesta> items = ItemPropuesta::lista(
            {linea("e1", "Uno.", {{"propuestasNuevas", QJsonArray {nueva({}, "Sin id.")}}})});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).propuestaId, std::nullopt);
        QVERIFY(items.at(0).nueva);
        QVERIFY(!items.at(0).resoluble());
        QCOMPARE(items.at(0).descripcion(), "Cambiar «» por «Sin id.»");
    }

    void tarjetaEnUnaImagen()
    {
        // The original is 45 + 1 + 14 = 60 characters and the new text 60 + 3 + 40 = 103, so one
        // sits exactly at the description's limit and the other goes past it.
        const ItemPropuesta largo {"e1", std::nullopt,
                                   cambio(QString(60, u'x') + " y " + QString(40, u'y')),
                                   QString(45, u'o') + " " + QString(14, u'p'), false};
        // The bound adds up to 83.9, which the expected height of 83.95 passes by only 0.05. The
        // height is compared again below with the frame that the drawing returns, so measuring and
        // painting must agree.
        QVERIFY(DibujoNotas::altoPropuesta(largo) > 46.5 + 37.4);
        QCOMPARE(DibujoNotas::altoPropuesta(largo), 83.95);
        const ItemPropuesta corto {"e1", std::nullopt, cambio("Hola"), "Ola", false};
        QVERIFY(DibujoNotas::altoPropuesta(corto) < 83.95);

        // Four pixels a point, so the outline's line covers whole pixels.
        QImage imagen(800, 400, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::white);
        QPainter pintor(&imagen);
        pintor.scale(4, 4);
        const QRectF marco = DibujoNotas::tarjetaPropuesta(pintor, largo, QPointF(10, 10), nullptr);
        pintor.end();
        QCOMPARE(marco, QRectF(10, 10, DibujoNotas::ancho, 83.95));
        // The outline is stroked half a point inside the card's edge, one point wide.
        const int derecha = qRound(4 * (marco.right() - 0.5));
        // Positions in points are multiplied by the scale to get pixels. The card's middle is at
        // 10 + 83.95 / 2 = 51.975 points, and four times that rounds to pixel 208.
        const int medio = qRound(4 * marco.center().y());
        QCOMPARE(imagen.pixelColor(derecha, medio), QColor("#bbf7d0"));
        // Samples the fill away from the outline, 3 points above the bottom edge: 4 × (93.95 − 3)
        // = 363.8, so row 364.
        QCOMPARE(
            imagen.pixelColor(qRound(4 * (marco.right() - 10)), qRound(4 * (marco.bottom() - 3))),
            QColor("#f0fdf4"));
        // Three points beyond the right edge the image must still be white, so nothing is painted
        // outside the returned frame there.
        QCOMPARE(imagen.pixelColor(qRound(4 * (marco.right() + 3)), medio), QColor(Qt::white));
    }

    // ---- In the margin of an editor

    void tarjetasYMenuEnElEditor()
    {
        QList<Renglon> lineas = conTresPropuestas();
        lineas[0].resto.insert(
            "notas", QJsonArray {QJsonObject {{"id", "nota1"}, {"contenido", "¿Qué hora es?"}}});
        auto sesion = E::abrir(crearGuion(lineas));
        // With the notes hidden, the note on the heading shrinks to an icon while the proposals
        // keep their full cards. The change is awaited so that the editor is built on the new
        // configuration.
        Tareas::esperar(sesion->cambiarConfiguracion({{"notas_visibles", false}}));
        QVERIFY(!sesion->configuracion().notasVisibles);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(1100, 800);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Lienzo &lienzo = editor.lienzo();
        VistaGuion &vista = editor.vista();

        // Three proposal cards, and the note as an icon.
        QList<Lienzo::Tarjeta> propuestas;
        // The lambda runs again on each attempt. grab() makes the viewport paint, and the list is
        // cleared first so that cards from an earlier attempt are not counted twice.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                vista.viewport()->grab();
                propuestas.clear();
                for (const Lienzo::Tarjeta &t : lienzo.tarjetas) {
                    if (t.notaId.startsWith("propuesta:"))
                        propuestas.append(t);
                }
                return propuestas.size() == 3;
            }(),
            10000);
        QCOMPARE(propuestas.at(0).notaId, "propuesta:");
        QCOMPARE(propuestas.at(1).notaId, "propuesta:n1");
        QCOMPARE(propuestas.at(2).notaId, "propuesta:n2");
        for (const Lienzo::Tarjeta &t : propuestas)
            QCOMPARE(t.marco.left(), lienzo.xHoja() + 612 + 12);
        const auto icono
            = std::find_if(lienzo.tarjetas.cbegin(), lienzo.tarjetas.cend(),
                           [](const Lienzo::Tarjeta &t) { return t.notaId == "nota1"; });
        QVERIFY(icono != lienzo.tarjetas.cend());
        QCOMPARE(icono->marco.width(), 10.5);

        // A click 2 pt right of the second new line's card offers the menu.
        const QRectF marco = propuestas.at(2).marco;
        // The frame is in the canvas's coordinates, so the point goes through the scene to reach
        // the viewport. It lies outside the card on purpose: the area that answers a click is
        // wider than what is drawn.
        const QPointF punto = lienzo.mapToScene(QPointF(marco.right() + 1.5, marco.center().y()));
        // Scrolling changes how scene points map to the viewport, so this has to come before
        // mapFromScene is called for the click.
        vista.ensureVisible(QRectF(punto, QSizeF(1, 1)));
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.mapFromScene(punto));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QStringList textos;
        for (QAction *accion : menu->actions()) {
            if (!accion->isSeparator())
                textos.append(accion->text());
        }
        QCOMPARE(textos,
                 QStringList({"✓ Aceptar", "✕ Rechazar", "Aceptar todas", "Rechazar todas"}));
        // The comparison above has just fixed the order of the entries, so the first action is the
        // one that accepts this proposal alone.
        QAction *aceptar = menu->actions().at(0);
        QVERIFY(aceptar->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(aceptar).center());

        // The second proposed line is a line of the script now, right after its line.
        QTRY_COMPARE(sesion->renglones().size(), 3);
        QCOMPARE(sesion->renglones().at(2).id, "n2");
        QCOMPARE(sesion->renglones().at(2).texto(), "Truena.");
        // Only the accepted entry leaves the array. n1 stays pending on e1, although it came
        // before n2 in the list.
        const QJsonArray quedan
            = sesion->renglones().at(1).resto.value("propuestasNuevas").toArray();
        QCOMPARE(quedan.size(), 1);
        QCOMPARE(quedan.at(0).toObject().value("id").toString(), "n1");
        sesion->cerrar();
    }

    // A card of an entry without an id opens nothing; every other one still resolves.
    void laTarjetaSinIdNoOfreceNada()
    {
        const QList<Renglon> lineas {
            linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
            linea("e1", "Uno.", {{"propuestasNuevas", QJsonArray {nueva({}, "Sin id.")}}})};
        auto sesion = E::abrir(crearGuion(lineas));
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(1100, 800);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        Lienzo &lienzo = editor.lienzo();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                editor.vista().viewport()->grab();
                return !lienzo.tarjetas.isEmpty();
            }(),
            10000);
        const Lienzo::Tarjeta tarjeta = lienzo.tarjetas.at(0);
        QCOMPARE(tarjeta.notaId, "propuesta:");
        // The key "propuesta:" is the same one a line's own change gets, so the key alone can't
        // tell the two apart. sinAccion is what marks this card as one that can't be resolved.
        QVERIFY(tarjeta.sinAccion);
        QCOMPARE(lienzo.menuEn(tarjeta.marco.center()), nullptr);
        const QPointF punto = lienzo.mapToScene(tarjeta.marco.center());
        QTest::mouseClick(editor.vista().viewport(), Qt::LeftButton, {},
                          editor.vista().mapFromScene(punto));
        // The click goes to the very centre of the card, and neither a menu nor a note may open
        // from it.
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(control.notaAbierta.value(), std::nullopt);
        sesion->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_ItemPropuesta)
#include "tst_ItemPropuesta.moc"
