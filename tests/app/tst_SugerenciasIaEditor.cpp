// The assistant's pending suggestions in the editor window of a cloud script, on a real session
// against the stand-in service: their underlines in the script's category colours, and the
// suggestion's menu under a right click.
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Nexvia.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include "EntornoSesion.h"
#include "VentanaDePrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Has to match the id that contenido() builds for its fourth line: linea(3, ...) pads 3 to eight
// digits behind an "e", giving "e00000003". Reordering or renumbering the lines there means
// changing this too.
const QString lineaEscena2 = u"e00000003"_s;

// Two scenes, both with a watch; the suggestion is the second one's.
QJsonArray contenido()
{
    // The number is padded with zeros to eight digits in base 10, so linea(0, ...) gets the id
    // "e00000000".
    const auto linea = [](int n, const char *tipo, const QString &texto) {
        return QJsonObject {{"id", QStringLiteral("e%1").arg(n, 8, 10, QChar(u'0'))},
                            {"tipo", tipo},
                            {"texto", texto}};
    };
    // "reloj" stands in both action lines on purpose: scene 1's copy is the control that must stay
    // without underline and without suggestion menu. The tests also find these lines by their
    // wording ("Ana mira", "Beto", "reloj en"), so the texts can't be changed alone.
    return {linea(0, "scene_heading", "INT. CASA - DÍA"), linea(1, "action", "Ana mira el reloj."),
            linea(2, "scene_heading", "EXT. PATIO - NOCHE"),
            linea(3, "action", "Beto deja el reloj en el coche.")};
}

QJsonObject conSugerencia()
{
    // Tied to the second scene by elementoId and to the word by texto; no offset is sent, so the
    // position of the underline comes from looking for the word in the line.
    return {{"sugerencias",
             QJsonArray {QJsonObject {{"id", "s1"},
                                      {"elementoId", lineaEscena2},
                                      {"texto", "reloj"},
                                      {"categoria", "Props"},
                                      {"detalle", "De bolsillo"}}}}};
}

// The underlines the paragraph of that line shows: the marks that still stand on its text.
QList<VistaGuion::TrazoDesglose> trazos(const VistaGuion &vista, const QString &linea)
{
    // The marks are stored by line id, while the strokes are computed afresh from the paragraph's
    // current text. A mark whose word has been typed away therefore gives no stroke, even if it is
    // still in the map.
    const QList<Desglose::Marca> marcas = vista.marcasDesglose().value(linea);
    for (QTextBlock bloque = vista.documento()->begin(); bloque.isValid(); bloque = bloque.next()) {
        // The paragraph is recognised by its opening word, so a test that edits this line must
        // leave "Beto" at its start. For another line id the result is always empty, which says
        // nothing about that line's marks.
        if (bloque.text().startsWith(u"Beto") && linea == lineaEscena2)
            return VistaGuion::subrayarDesglose(bloque.text(), marcas);
    }
    return {};
}

QColor colorDe(SesionGuion &sesion, const QString &categoria)
{
    // Read from the session's own settings, so the expected colour follows the configured one
    // instead of a value fixed in the test.
    return QColor(sesion.configuracion().coloresDesglose.value(categoria));
}

// Clicks with the right button on the first occurrence of `palabra` after `desde`, as the
// platform does; the menu that opens.
QMenu *clicDerecho(VistaGuion &vista, const QString &palabra, const QString &desde)
{
    const QString texto = vista.documento()->toPlainText();
    // One past the start of the word, so the position falls between its first and second letters
    // and not on the edge shared with the space before. Plain text indexes serve as document
    // positions because each paragraph break counts as one character in both.
    const int posicion = int(texto.indexOf(palabra, texto.indexOf(desde))) + 1;
    const QTextBlock bloque = vista.documento()->findBlock(posicion);
    QGraphicsTextItem *item = nullptr;
    for (QGraphicsItem *candidato : vista.scene()->items())
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(candidato))
            item = t;
    // The frame of the laid-out line holding that position, taken in the text item's coordinates;
    // item->mapToScene and then mapFromScene carry the point to the viewport.
    const std::optional<QRectF> marco = vista.disposicion()->marcoRenglon(posicion);
    if (!item || !marco || !bloque.layout())
        return nullptr;
    const int enBloque = posicion - bloque.position();
    const QTextLine linea = bloque.layout()->lineForTextPosition(enBloque);
    // cursorToX includes the line's own x, which is subtracted because the offset is added to the
    // frame's left edge. Two units further right and half the height down land the click inside
    // the letter.
    const QPointF dentro(linea.cursorToX(enBloque) - linea.x() + 2, marco->height() / 2);
    const QPoint punto = vista.mapFromScene(item->mapToScene(marco->topLeft() + dentro));
    QContextMenuEvent clic(QContextMenuEvent::Mouse, punto, vista.viewport()->mapToGlobal(punto));
    QApplication::sendEvent(vista.viewport(), &clic);
    // The menu is found as the active popup, so one left open by an earlier step would be taken
    // for the new one; that is why the tests close theirs.
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000))
        return nullptr;
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *accion(const QMenu &menu, const QString &texto)
{
    for (QAction *a : menu.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

// Each test opens its own editor window over one shared session. The ones on a cloud script go
// through abrir(), then act by keys or menu and check both the view and the requests the service
// recorded.
class tst_SugerenciasIaEditor : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QString m_codigo;

    // The editor window of a cloud script with one suggestion on the service, once its
    // underline shows.
    std::unique_ptr<EditorNativo> abrir()
    {
        // The script is created first because the service's answer carries the code that the
        // suggestion, the editor and pedidos() all use.
        m_codigo = m_entorno.servicio
                       .gancho("POST", u"guiones"_s,
                               QJsonObject {{"dueno", m_entorno.ana.id},
                                            {"titulo", "Sugerencias"},
                                            {"contenido", contenido()}})
                       .toObject()
                       .value("codigo")
                       .toString();
        // Placed on the service before the editor exists, so the suggestion is already there when
        // the session opens.
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", m_codigo}, {"consentido", true}, {"estado", conSugerencia()}});
        auto editor = std::make_unique<EditorNativo>(m_codigo);
        Areas::registrar(editor->control(), editor->sesion());
        // Failures come back as nullptr, since QVERIFY can only be used in functions returning
        // void; every caller must check the pointer before using it.
        if (!VentanaDePrueba::enfocarTexto(*editor))
            return nullptr;
        if (!QTest::qWaitFor(
                [&] { return !trazos(editor->editor()->vista(), lineaEscena2).isEmpty(); }, 10000))
            return nullptr;
        return editor;
    }

    QJsonArray pedidos(const QString &resto, const QString &metodo)
    {
        return m_entorno.servicio.peticiones(E::ruta(m_codigo, resto), metodo);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_SugerenciasIaEditor"_s).isEmpty(), ""); }
    void init()
    {
        // Runs before each test, so recorded requests, the current script and preferences don't
        // carry over and the request counts start from zero.
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }

    // Underlined in its category's colour on its own line only, though scene 1 has the word too;
    // typing the word away takes the underline and the pending count down.
    void subrayadaDondeEstaYSeVaAlBorrarla()
    {
        auto editor = abrir();
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        // This is the check that rules out scene 1, as trazos() returns nothing for other lines.
        QCOMPARE(vista.marcasDesglose().keys(), QStringList {lineaEscena2});
        const QList<VistaGuion::TrazoDesglose> lista = trazos(vista, lineaEscena2);
        QCOMPARE(lista.size(), 1);
        // "Beto deja el " takes 13 characters, indexes 0 to 12, so "reloj" starts at 13 and is 5
        // long.
        QCOMPARE(lista.first().inicio, 13);
        QCOMPARE(lista.first().largo, 5);
        QCOMPARE(lista.first().color, colorDe(editor->sesion(), u"Props"_s));
        Nexvia &nexvia = editor->sesion().nexvia();
        QCOMPARE(nexvia.pendientes(), 1);

        // The caret after "reloj" in scene 2, then five backspaces.
        const QString texto = vista.documento()->toPlainText();
        QTextCursor cursor = vista.cursor();
        // "reloj en" occurs only in scene 2, where scene 1 has "reloj."; adding 5 puts the caret
        // right after the "j".
        cursor.setPosition(int(texto.indexOf(u"reloj en"_s)) + 5);
        vista.ponerCursor(cursor);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(vista.viewport(), Qt::Key_Backspace);
        QTRY_VERIFY(trazos(vista, lineaEscena2).isEmpty());
        QTRY_COMPARE(nexvia.pendientes(), 0);
        // The suggestion goes away without a request to the breakdown route.
        QCOMPARE(pedidos(u"/ia/desglose"_s, {}).size(), 0);
    }

    void cambiarACategoria()
    {
        auto editor = abrir();
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QMenu *menu = clicDerecho(vista, u"reloj"_s, u"Beto"_s);
        QVERIFY(menu);
        QAction *cambiar = accion(*menu, u"Cambiar a"_s);
        QVERIFY(cambiar && cambiar->menu());
        QAction *wardrobe = accion(*cambiar->menu(), u"Wardrobe"_s);
        QVERIFY(wardrobe);
        // The category the suggestion already has is not offered as a change.
        QVERIFY(!accion(*cambiar->menu(), u"Props"_s));
        wardrobe->trigger();
        menu->close();

        QTRY_COMPARE(pedidos(u"/ia/desglose/sugerencias"_s, u"PATCH"_s).size(), 1);
        // The recorded request keeps its body as a string of JSON, so it is parsed before
        // comparing. The whole object is compared, and an extra field would fail the test.
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(pedidos(u"/ia/desglose/sugerencias"_s, u"PATCH"_s)
                                          .first()["cuerpo"]
                                          .toString()
                                          .toUtf8())
                  .object();
        QCOMPARE(cuerpo, QJsonObject({{"ids", QJsonArray {"s1"}}, {"categoria", "Wardrobe"}}));
        const QColor nuevo = colorDe(editor->sesion(), u"Wardrobe"_s);
        // The list is checked for being empty on every retry, because first() must not be called
        // on an empty list while the marks are being redrawn.
        QTRY_VERIFY(!trazos(vista, lineaEscena2).isEmpty()
                    && trazos(vista, lineaEscena2).first().color == nuevo);
    }

    void descartar()
    {
        auto editor = abrir();
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QMenu *menu = clicDerecho(vista, u"reloj"_s, u"Beto"_s);
        QVERIFY(menu);
        QAction *descartar = accion(*menu, u"Descartar sugerencia"_s);
        QVERIFY(descartar);
        descartar->trigger();
        menu->close();

        // Both effects are polled: the underline leaving the view and the single rejection
        // reaching the service.
        QTRY_VERIFY(trazos(vista, lineaEscena2).isEmpty());
        QTRY_COMPARE(pedidos(u"/ia/desglose/sugerencias/rechazar"_s, u"POST"_s).size(), 1);
        QCOMPARE(editor->sesion().nexvia().pendientes(), 0);
    }

    // The word in scene 1, which has no suggestion, gets the plain menu.
    void sinSugerenciaNoHayMenuDeSugerencia()
    {
        auto editor = abrir();
        QVERIFY(editor);
        // Searching from "Ana mira" finds scene 1's "reloj", the same word with no suggestion on
        // its line.
        QMenu *menu = clicDerecho(editor->editor()->vista(), u"reloj"_s, u"Ana mira"_s);
        QVERIFY(menu);
        QVERIFY(!accion(*menu, u"Descartar sugerencia"_s));
        menu->close();
    }

    void unGuionLocalNoInstalaNada()
    {
        // Goes through the same registration and focus steps as abrir(), so the assistant's hooks
        // had their chance to be installed; for a local script both must still be unset.
        EditorNativo editor(GuardadoLocal::nuevo(QString(), u"Local"_s));
        Areas::registrar(editor.control(), editor.sesion());
        QVERIFY(VentanaDePrueba::enfocarTexto(editor));
        QVERIFY(!editor.editor()->vista().asistente);
        QVERIFY(!editor.editor()->marcasAsistente);
    }
};

REGISTRAR_PRUEBA(tst_SugerenciasIaEditor)
#include "tst_SugerenciasIaEditor.moc"
