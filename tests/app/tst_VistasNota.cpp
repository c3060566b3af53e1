/*
 * Opens the two note sheets as real widgets, one that shows a stored note and one that takes a new
 * one, and checks what they display and what they store. Most tests build a Guion, which keeps a
 * single line in memory and serves a ControlEditor's reads and change requests, and then open a
 * sheet on that controller. Key and mouse events go into the sheet, its changes return through the
 * controller's signal to the line, and the test reads them back from there. The new-note sheet
 * works without a controller and hands its text to a callback.
 */
#include "editor/ControlEditor.h"
#include "desglose/Avatar.h"
#include "notas/EditorNota.h"
#include "desglose/Notas.h"
#include "notas/VistaAgregarNota.h"
#include "notas/VistaVerNota.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The Guion's line and the NotaAbierta passed to a sheet must share this id, because the reader
// answers nullopt for any other.
const QString linea = u"e00000002"_s;

// The name follows from the id: 7 gives "Ana Prado", any other id "Luis Vega". The extra "ajena"
// field is unrelated to the note whose id is "ajena"; guardarCambios uses it to see that a rewrite
// keeps fields it does not edit.
QJsonObject nota(const QString &id, qint64 autor, const QString &contenido)
{
    return {{u"id"_s, id},
            {u"texto"_s, u"monedas"_s},
            {u"contenido"_s, contenido},
            {u"autorId"_s, autor},
            {u"autorNombre"_s, autor == 7 ? u"Ana Prado"_s : u"Luis Vega"_s},
            {u"fecha"_s, Notas::sello(QDateTime::currentDateTimeUtc())},
            {u"ajena"_s, u"se queda"_s}};
}

// A controller over one line kept here, as the editor bridge links it to the open script.
struct Guion
{
    // The lambdas set on the controller capture this, so a Guion must stay where it was built: a
    // copy or a move would leave them pointing at the old object. Tests declare it before the
    // sheet, so it is destroyed after the sheet.
    ControlEditor control;
    Renglon renglon {linea, u"action"_s, {Tramo {u"Marta cuenta monedas."_s, {}}}};
    // Counts change requests applied to the line, not notes changed: a reply followed by a
    // resolution counts as 2.
    int escrituras = 0;

    // With conUsuario false the controller gets no user, while the permissions below still carry
    // the id.
    Guion(qint64 usuario, bool editor, bool conUsuario = true)
    {
        // The order matters: reabrirYBorrarRespuesta takes "propia" at index 0 and
        // editorSinComentar takes "ajena" at index 1.
        renglon.resto.insert(
            u"notas"_s,
            QJsonArray {nota(u"propia"_s, 7, u"Mía."_s), nota(u"ajena"_s, 8, u"Suya."_s)});
        // The reader returns a copy of the line, so editing what it returns changes nothing here;
        // a change has to arrive through the signal below.
        control.ponerLectorRenglon([this](const QString &id) -> std::optional<Renglon> {
            if (id != renglon.id)
                return std::nullopt;
            return renglon;
        });
        // Connected without a context object, the lambda runs directly inside the emit. The line
        // is therefore already changed when a simulated click or key returns, and tests can read
        // it at once.
        QObject::connect(&control, &ControlEditor::cambioRenglonPedido,
                         [this](const QString &id, const ControlEditor::CambioRenglon &cambio) {
                             if (id == renglon.id) {
                                 cambio(renglon);
                                 ++escrituras;
                             }
                         });
        if (conUsuario)
            control.usuario = Usuario {
                usuario, usuario == 7 ? u"Ana Prado"_s : u"Luis Vega"_s, {}, std::nullopt};
        control.permisosNotas = PermisosNotas {editor, true, usuario};
    }

    // Reads the stored line, not the sheet. A missing id gives an empty object, so isEmpty() on
    // the result means the note was deleted.
    QJsonObject buscada(const QString &id) const
    {
        QList<QJsonObject> notas;
        for (const QJsonValue &v : renglon.resto.value(u"notas").toArray())
            notas.append(v.toObject());
        return Notas::buscar(notas, id).value_or(QJsonObject());
    }
};

// Searches the sheet's whole widget tree and gives null when no button has that name, which
// reabrirYBorrarRespuesta relies on to see a button disappear.
QPushButton *boton(const QDialog &hoja, const char *nombre)
{
    return hoja.findChild<QPushButton *>(QLatin1String(nombre));
}

EditorNota *campo(const QDialog &hoja, const char *nombre)
{
    return hoja.findChild<EditorNota *>(QLatin1String(nombre));
}

} // namespace

// The class has no members, so the tests share no state and can run in any order or alone.
class tst_VistasNota : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A commenter edits and deletes their own note; another's is read-only text without
    // "Borrar nota".
    void propiaYAjena_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("editable");
        QTest::newRow("propia") << u"propia"_s << true;
        QTest::newRow("ajena") << u"ajena"_s << false;
    }
    void propiaYAjena()
    {
        QFETCH(QString, id);
        QFETCH(bool, editable);
        // User 7 without editor rights covers both rows, since "propia" was written by 7 and
        // "ajena" by 8.
        Guion g(7, false);
        VistaVerNota hoja(NotaAbierta {id, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QCOMPARE(campo(hoja, "contenido")->isVisible(), editable);
        QCOMPARE(hoja.findChild<QLabel *>(u"lectura"_s)->isVisible(), !editable);
        QCOMPARE(boton(hoja, "borrarNota")->isVisible(), editable);
        // Checked for both rows: resolving does not depend on having written the note.
        QVERIFY(boton(hoja, "resolver")->isVisible());
        QCOMPARE(hoja.findChild<QLabel *>(u"autor"_s)->text(),
                 editable ? u"Ana Prado"_s : u"Luis Vega"_s);
    }

    // Blanks around the stored text are no change; a real change saves with Return and closes.
    void guardarCambios()
    {
        Guion g(7, false);
        VistaVerNota hoja(NotaAbierta {u"propia"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        EditorNota *editor = campo(hoja, "contenido");
        editor->setFocus();
        // The keys must land after the stored text: "Mía." becomes "Mía.  ", which still equals
        // the stored text once trimmed.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u"  "_s);
        QVERIFY(!boton(hoja, "guardarCambios")->isVisible());
        // Outside the text field, Return does nothing while there is nothing to save...
        boton(hoja, "cerrar")->setFocus();
        QTest::keyClick(&hoja, Qt::Key_Return);
        QVERIFY(hoja.isVisible());
        QCOMPARE(g.escrituras, 0);
        editor->setFocus();
        QTest::keyClicks(editor, u"Otra"_s);
        QVERIFY(boton(hoja, "guardarCambios")->isVisible());
        // ...and saves once there is.
        boton(hoja, "cerrar")->setFocus();
        QTest::keyClick(&hoja, Qt::Key_Return);
        // A dialog's result starts as Rejected, so Accepted shows that the sheet closed by saving
        // and not through "cerrar".
        QCOMPARE(hoja.result(), int(QDialog::Accepted));
        // The two blanks typed earlier now lie inside the text, so trimming the ends leaves them
        // in place.
        QCOMPARE(g.buscada(u"propia"_s).value(u"contenido").toString(), u"Mía.  Otra"_s);
        QCOMPARE(g.buscada(u"propia"_s).value(u"ajena").toString(), u"se queda"_s);
    }

    // A typed reply then "Resolver": the reply first, then the resolution, and the sheet closes.
    void responderYResolver()
    {
        Guion g(7, false);
        VistaVerNota hoja(NotaAbierta {u"ajena"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QVERIFY(!boton(hoja, "responder")->isEnabled());
        QTest::keyClicks(campo(hoja, "respuesta"), u" Hecho "_s);
        QVERIFY(boton(hoja, "responder")->isEnabled());
        QTest::mouseClick(boton(hoja, "resolver"), Qt::LeftButton);
        // Two separate changes, one for the reply and one for the resolution.
        QCOMPARE(g.escrituras, 2);
        const QJsonObject n = g.buscada(u"ajena"_s);
        const QList<QJsonObject> hilo = Notas::respuestas(n);
        QCOMPARE(hilo.size(), 1);
        QCOMPARE(hilo.at(0).value(u"contenido").toString(), u"Hecho"_s);
        QVERIFY(hilo.at(0).value(u"fecha").toString().endsWith(u'Z'));
        // The resolution is signed by the current user, 7, although the note belongs to 8.
        QCOMPARE(n.value(u"resuelta").toObject().value(u"porId").toInteger(), 7);
        QVERIFY(!hoja.isVisible());
    }

    // Ctrl+Return in the reply field answers, empties the field and keeps the sheet open.
    void responderConTeclas()
    {
        // User 8 answers a note written by 7, so the name checked below can only come from the
        // replier.
        Guion g(8, false);
        VistaVerNota hoja(NotaAbierta {u"propia"_s, linea}, g.control);
        hoja.show();
        // Waits for an active window, not just an exposed one, because setFocus takes effect only
        // in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&hoja));
        EditorNota *respuesta = campo(hoja, "respuesta");
        respuesta->setFocus();
        QTest::keyClicks(respuesta, u"Vale"_s);
        QTest::keyClick(respuesta, Qt::Key_Return, Qt::ControlModifier);
        const QList<QJsonObject> hilo = Notas::respuestas(g.buscada(u"propia"_s));
        QCOMPARE(hilo.size(), 1);
        QCOMPARE(hilo.at(0).value(u"autorNombre").toString(), u"Luis Vega"_s);
        QCOMPARE(respuesta->texto(), QString());
        QVERIFY(hoja.isVisible());
        // The stored reply is checked at once, but its label may need a turn of the event loop,
        // hence the retry.
        QTRY_VERIFY(hoja.findChild<QLabel *>(u"textoRespuesta"_s));
        QCOMPARE(hoja.findChild<QLabel *>(u"textoRespuesta"_s)->text(), u"Vale"_s);
    }

    // Reopening keeps the sheet open with "Resolver"; the reply's "Borrar" removes the thread.
    void reabrirYBorrarRespuesta()
    {
        Guion g(7, false);
        // QJsonArray and QJsonObject are values, so the edited note has to go back into the array
        // and the array back into the line, all before the sheet is built.
        QJsonArray notas = g.renglon.resto.value(u"notas").toArray();
        QJsonObject propia = notas.at(0).toObject();
        // Resolved by 8 while 7 is signed in, so the test reopens a resolution made by someone
        // else.
        propia.insert(u"resuelta"_s, QJsonObject {{u"porId"_s, 8}});
        propia.insert(u"respuestas"_s,
                      QJsonArray {QJsonObject {
                          {u"id"_s, u"r1"_s}, {u"autorId"_s, 7}, {u"contenido"_s, u"Vale"_s}}});
        notas[0] = propia;
        g.renglon.resto.insert(u"notas"_s, notas);
        VistaVerNota hoja(NotaAbierta {u"propia"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QVERIFY(hoja.findChild<QLabel *>(u"resuelta"_s)->isVisible());
        QCOMPARE(boton(hoja, "resolver")->text(), u"Reabrir"_s);
        QTest::mouseClick(boton(hoja, "resolver"), Qt::LeftButton);
        QVERIFY(hoja.isVisible());
        QCOMPARE(boton(hoja, "resolver")->text(), u"Resolver"_s);
        QVERIFY(!hoja.findChild<QLabel *>(u"resuelta"_s)->isVisible());
        QVERIFY(Notas::abierta(g.buscada(u"propia"_s)));

        QTest::mouseClick(boton(hoja, "borrarRespuesta"), Qt::LeftButton);
        // Deleting the last reply removes the "respuestas" key itself instead of leaving an empty
        // array.
        QVERIFY(!g.buscada(u"propia"_s).contains(u"respuestas"));
        QTRY_VERIFY(!boton(hoja, "borrarRespuesta"));
    }

    // "Borrar nota" removes it and closes; a note gone by another hand leaves "Nota" / "Cerrar".
    void borrada()
    {
        Guion g(7, false);
        VistaVerNota hoja(NotaAbierta {u"propia"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QTest::mouseClick(boton(hoja, "borrarNota"), Qt::LeftButton);
        QVERIFY(g.buscada(u"propia"_s).isEmpty());
        QVERIFY(!hoja.isVisible());

        VistaVerNota otra(NotaAbierta {u"ajena"_s, linea}, g.control);
        otra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otra));
        // The line is changed directly, without a request through the controller, so the test
        // calls refrescar to make the sheet read it again.
        g.renglon.resto.insert(u"notas"_s, QJsonArray());
        otra.refrescar();
        QVERIFY(otra.findChild<QLabel *>(u"vacia"_s)->isVisible());
        QVERIFY(!boton(otra, "resolver")->isVisible());
        QVERIFY(boton(otra, "cerrar")->isVisible());
        QTest::keyClick(&otra, Qt::Key_Escape);
        QVERIFY(!otra.isVisible());
    }

    // Emptied text differs from the stored one, but saving nothing keeps the sheet and the note.
    void vaciarNoGuarda()
    {
        Guion g(7, false);
        VistaVerNota hoja(NotaAbierta {u"propia"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        EditorNota *editor = campo(hoja, "contenido");
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QVERIFY(boton(hoja, "guardarCambios")->isVisible());
        QTest::mouseClick(boton(hoja, "guardarCambios"), Qt::LeftButton);
        QVERIFY(hoja.isVisible());
        // No request reaches the line at all, which an unchanged text alone would not prove.
        QCOMPARE(g.escrituras, 0);
        QCOMPARE(g.buscada(u"propia"_s).value(u"contenido").toString(), u"Mía."_s);
    }

    // An editor who may not comment: no reply row and no "Resolver", but any note or reply can
    // go, and a note without author id can be rewritten.
    void editorSinComentar()
    {
        // User 9 wrote none of these notes or replies, so the delete buttons found below rest on
        // the editor flag alone.
        Guion g(9, true);
        g.control.permisosNotas.puedeComentar = false;
        QJsonArray notas = g.renglon.resto.value(u"notas").toArray();
        QJsonObject ajena = notas.at(1).toObject();
        ajena.insert(u"respuestas"_s,
                     QJsonArray {QJsonObject {{u"id"_s, u"r1"_s}, {u"autorId"_s, 8}}});
        notas[1] = ajena;
        notas.append(QJsonObject {{u"id"_s, u"anonima"_s}, {u"contenido"_s, u"Sin autor."_s}});
        g.renglon.resto.insert(u"notas"_s, notas);

        VistaVerNota hoja(NotaAbierta {u"ajena"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QVERIFY(!campo(hoja, "respuesta")->isVisible());
        QVERIFY(!boton(hoja, "resolver")->isVisible());
        // Editor rights allow deleting a signed note but not rewriting it; only the note without
        // author id below shows the editable field.
        QVERIFY(!campo(hoja, "contenido")->isVisible());
        QVERIFY(boton(hoja, "borrarNota")->isVisible());
        QVERIFY(boton(hoja, "borrarRespuesta"));

        VistaVerNota anonima(NotaAbierta {u"anonima"_s, linea}, g.control);
        anonima.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anonima));
        QVERIFY(campo(anonima, "contenido")->isVisible());
    }

    // The author's circle: the author's colour and initials, the owner's for a note without
    // author, "CV" for the consultant.
    void avatar_data()
    {
        QTest::addColumn<QByteArray>("nota");
        QTest::addColumn<QColor>("relleno");
        QTest::addColumn<QString>("iniciales");
        // The first two words give the initials, in capitals: "ana maría lópez" becomes "AM".
        QTest::newRow("autor") << QByteArray(R"({"autorId":13,"autorNombre":"ana maría lópez"})")
                               << QColor(0x93, 0x33, 0xea) << u"AM"_s;
        QTest::newRow("del dueño") << QByteArray("{}") << QColor(0x16, 0xa3, 0x4a) << u"EP"_s;
        // An empty "corvalis" object is enough, and it wins over the owner's fallback, although
        // this note has no author either.
        QTest::newRow("consultor")
            << QByteArray(R"({"corvalis":{}})") << QColor(245, 158, 11) << u"CV"_s;
    }
    void avatar()
    {
        QFETCH(QByteArray, nota);
        QFETCH(QColor, relleno);
        QFETCH(QString, iniciales);
        ControlEditor control;
        control.nombreDueno = u"Eloy Prado"_s;
        control.idDueno = 22;
        Avatar a(QJsonDocument::fromJson(nota).object(), control);
        QCOMPARE(a.size(), QSize(22, 22));
        QCOMPARE(a.relleno(), relleno);
        QCOMPARE(a.iniciales(), iniciales);
        const QImage imagen = a.grab().toImage();
        // Samples the middle column an eighth of the way down, inside the circle but above the
        // initials: pixel (11, 2) in a 22 by 22 image. Taking the position from the image's size
        // keeps it valid on scaled screens.
        QCOMPARE(imagen.pixelColor(imagen.width() / 2, imagen.height() / 8).rgb(), relleno.rgb());
    }

    // Without a signed-in user nothing can be signed: the buttons stay disabled, the text stays.
    void sinUsuario()
    {
        Guion g(7, true, false);
        VistaVerNota hoja(NotaAbierta {u"ajena"_s, linea}, g.control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        // With text in the field, a disabled "responder" can only be due to the missing user.
        QTest::keyClicks(campo(hoja, "respuesta"), u"Hola"_s);
        QVERIFY(!boton(hoja, "responder")->isEnabled());
        QVERIFY(!boton(hoja, "resolver")->isEnabled());
        QVERIFY(hoja.findChild<QLabel *>(u"sinSesion"_s)->isVisible());
        QCOMPARE(campo(hoja, "respuesta")->texto(), u"Hola"_s);
        QCOMPARE(g.escrituras, 0);

        // The callback holds this list by reference, so it is declared before the sheet and
        // outlives it.
        QStringList guardadas;
        VistaAgregarNota nueva(
            NotaPendiente {QUuid::createUuid(), linea, u"monedas"_s},
            [&](const QString &t) { guardadas.append(t); }, false);
        nueva.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nueva));
        QTest::keyClicks(campo(nueva, "contenido"), u"Una nota"_s);
        QVERIFY(!boton(nueva, "guardar")->isEnabled());
        // The shortcut is tried as well as the button, since a key could reach the callback even
        // with the button disabled.
        QTest::keyClick(campo(nueva, "contenido"), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(nueva.isVisible());
        QVERIFY(guardadas.isEmpty());
        QVERIFY(nueva.findChild<QLabel *>(u"sinSesion"_s)->isVisible());
    }

    // With a user, Ctrl+Return saves the trimmed text and closes; blanks only keep it disabled.
    void agregar()
    {
        QStringList guardadas;
        VistaAgregarNota nueva(
            NotaPendiente {QUuid::createUuid(), linea, u"monedas"_s},
            [&](const QString &t) { guardadas.append(t); }, true);
        nueva.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nueva));
        QCOMPARE(nueva.findChild<QLabel *>(u"cita"_s)->text(), u"“monedas”"_s);
        EditorNota *editor = campo(nueva, "contenido");
        QTest::keyClicks(editor, u"   "_s);
        QVERIFY(!boton(nueva, "guardar")->isEnabled());
        QTest::keyClicks(editor, u"Revisar "_s);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        // The field held "   Revisar ", stored as "Revisar"; comparing the whole list also shows
        // that the callback ran exactly once.
        QCOMPARE(guardadas, QStringList {u"Revisar"_s});
        QVERIFY(!nueva.isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it, as the
// next line does.
REGISTRAR_PRUEBA(tst_VistasNota)
#include "tst_VistasNota.moc"
