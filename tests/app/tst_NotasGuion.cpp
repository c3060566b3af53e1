/*
 * Drives the note sheets through simulated keys and clicks, then checks what reached the script's
 * lines, where notes live as a JSON array under the key "notas". Two accounts share one process,
 * so whoever's token is set in the shared account when a session opens is the user of that
 * session; helpers and tests set Beto's token for his openings and return to Ana's. Setting a
 * pending or open note on the editor's control brings up the matching sheet, and the value going
 * back to empty shows that the sheet is done. Sessions are waited on until quiet before another
 * one reads their edits.
 */
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "notas/EditorNota.h"
#include "desglose/Notas.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

// Id of the second line, index 1, of the script that guionDeBeto creates; laNotaDeOtro checks that
// match before editing by index.
const QString linea = u"e00000001"_s;

// Gathers the notes of every line carrying the id without stopping at the first match, so a note
// stored twice shows up in the size checks. An unknown id or a line without notes gives an empty
// list.
QList<QJsonObject> notasDe(const QList<Renglon> &renglones, const QString &id)
{
    QList<QJsonObject> notas;
    for (const Renglon &r : renglones) {
        if (r.id != id)
            continue;
        for (const QJsonValue &v : r.resto.value(u"notas").toArray())
            notas.append(v.toObject());
    }
    return notas;
}

} // namespace

// The note sheets of an editor window on a real session against the stand-in service and relay.
class tst_NotasGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Opens the window as the account whose token is set at the time. The inner editor appears
    // later, so this runs the event loop for up to 10 seconds and returns null on timeout; callers
    // must check the result before using it.
    std::unique_ptr<EditorNativo> abrirEditor(const QString &codigo)
    {
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1400, 700);
        editor->show();
        if (!QTest::qWaitFor([&editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // Beto's script, where Ana may comment; Beto's first opening seeds it.
    QString guionDeBeto()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "comentador"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        // Back to Ana, so that the editor the caller opens next belongs to her and not to the
        // owner.
        Cuenta::shared().setToken(m_entorno.ana.token);
        return codigo;
    }

    // What Beto's own opening of the script reads on `linea`.
    QList<QJsonObject> notasDeBeto(const QString &codigo)
    {
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        // Ana's token returns as soon as Beto's session is open, because her own editor may still
        // be running in the calling test.
        Cuenta::shared().setToken(m_entorno.ana.token);
        const QList<QJsonObject> notas = notasDe(sesion->renglones(), linea);
        sesion->cerrar();
        return notas;
    }

private Q_SLOTS:
    // iniciar returns an empty string on success, so any text in it fails the whole class before a
    // test runs.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_NotasGuion").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }

    // Ana, who may comment, writes a note and answers and resolves it from the sheets; Beto reads
    // all of it, stamped in UTC.
    void escribirResponderResolver()
    {
        const QString codigo = guionDeBeto();
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        // The user arrives asynchronously; the permission checks below do not wait, so they have
        // to come after this.
        QTRY_VERIFY(control.usuario.has_value());
        QVERIFY(control.permisosNotas.puedeComentar);
        QVERIFY(!control.permisosNotas.puedeEditar);

        // Assigning the pending note is what opens the sheet. The dialog must exist at once, since
        // the next lines look it up without waiting; only its visibility is waited for.
        control.notaNueva = NotaPendiente {QUuid::createUuid(), linea, u"INT. CASA"_s};
        QDialog *hoja = editor->hojas().mostrada(u"notaNueva"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        auto *campo = hoja->findChild<EditorNota *>(u"contenido"_s);
        QTest::keyClicks(campo, u"Falta la hora."_s);
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        QTRY_COMPARE(control.notaNueva.value(), std::nullopt);
        SesionGuion &sesion = *control.sesion;
        // Checked without waiting: by the time the pending note is cleared, the saved note must
        // already be in the session's lines.
        QCOMPARE(notasDe(sesion.renglones(), linea).size(), 1);
        // The id is read from the stored note, as the margin card and the open note are both
        // matched against it.
        const QString id = notasDe(sesion.renglones(), linea).at(0).value(u"id").toString();

        // The pages show it in the margin; a real click there opens its sheet.
        Lienzo &lienzo = editor->editor()->lienzo();
        // Searches the cards afresh on each call, so the same lambda serves to wait for the card
        // to appear and later for it to go. It returns empty when no card carries the note's id.
        const auto marco = [&lienzo, &id]() -> std::optional<QRectF> {
            for (const Lienzo::Tarjeta &t : lienzo.tarjetas) {
                if (t.notaId == id)
                    return t.marco;
            }
            return std::nullopt;
        };
        QTRY_VERIFY(marco().has_value());
        VistaGuion &vista = editor->editor()->vista();
        // Scrolls the card into view first; otherwise the mapped point could fall outside the
        // viewport and the click would miss it.
        vista.centerOn(marco()->center());
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {},
                          vista.mapFromScene(marco()->center()));
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QTRY_COMPARE(control.notaAbierta.value(), (NotaAbierta {id, linea}));
        hoja = editor->hojas().mostrada(u"notaAbierta"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        // Her own note: editable, and hers to delete.
        QVERIFY(hoja->findChild<EditorNota *>(u"contenido"_s)->isVisible());
        QVERIFY(hoja->findChild<QPushButton *>(u"borrarNota"_s)->isVisible());
        // The reply is only typed, never sent by itself: the click on "resolver" has to store both
        // the reply and the resolution, which is why one reply is expected below.
        QTest::keyClicks(hoja->findChild<EditorNota *>(u"respuesta"_s), u"Ya la puse."_s);
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"resolver"_s), Qt::LeftButton);
        QTRY_COMPARE(control.notaAbierta.value(), std::nullopt);
        // Beto's session reads from the service, so Ana's edits must have left hers before he
        // opens the script.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(sesion), 10000);
        // Resolved, it leaves the margin.
        QTRY_VERIFY(!marco().has_value());

        const QList<QJsonObject> deBeto = notasDeBeto(codigo);
        QCOMPARE(deBeto.size(), 1);
        const QJsonObject nota = deBeto.at(0);
        QCOMPARE(nota.value(u"contenido").toString(), u"Falta la hora."_s);
        QCOMPARE(nota.value(u"autorId").toInteger(), m_entorno.ana.id);
        QVERIFY(nota.value(u"fecha").toString().endsWith(u'Z'));
        QCOMPARE(Notas::respuestas(nota).size(), 1);
        QCOMPARE(Notas::respuestas(nota).at(0).value(u"contenido").toString(), u"Ya la puse."_s);
        QCOMPARE(nota.value(u"resuelta").toObject().value(u"porId").toInteger(), m_entorno.ana.id);
        QVERIFY(nota.value(u"resuelta").toObject().value(u"fecha").toString().endsWith(u'Z'));
    }

    // A note of Beto's is read-only for Ana, without "Borrar nota"; when Beto deletes it while
    // Ana has it open, her sheet turns into "Nota" with "Cerrar".
    void laNotaDeOtro()
    {
        const QString codigo = guionDeBeto();
        Cuenta::shared().setToken(m_entorno.beto.token);
        {
            auto sesion = E::abrir(codigo);
            QList<Renglon> renglones = sesion->renglones();
            renglones[1].resto.insert(
                u"notas"_s,
                QJsonArray {QJsonObject {{u"id"_s, u"ebeto0001"_s},
                                         {u"contenido"_s, u"Cambiar de casa."_s},
                                         {u"autorId"_s, m_entorno.beto.id},
                                         {u"autorNombre"_s, u"Beto"_s}}});
            sesion->editar(renglones);
            // Closing waits for the edit to settle, so that Ana's editor finds the note when it
            // opens.
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
            sesion->cerrar();
        }
        Cuenta::shared().setToken(m_entorno.ana.token);

        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QTRY_VERIFY(control.usuario.has_value());
        // Opens the sheet directly by note and line id, without a click on the margin card.
        control.notaAbierta = NotaAbierta {u"ebeto0001"_s, linea};
        QDialog *hoja = editor->hojas().mostrada(u"notaAbierta"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        // For another person's note the text is shown in the "lectura" label instead of the
        // editable field.
        QVERIFY(!hoja->findChild<EditorNota *>(u"contenido"_s)->isVisible());
        QCOMPARE(hoja->findChild<QLabel *>(u"lectura"_s)->text(), u"Cambiar de casa."_s);
        QVERIFY(!hoja->findChild<QPushButton *>(u"borrarNota"_s)->isVisible());

        Cuenta::shared().setToken(m_entorno.beto.token);
        auto deBeto = E::abrir(codigo);
        QList<Renglon> renglones = deBeto->renglones();
        QCOMPARE(renglones[1].id, linea);
        // Inserting under an existing key replaces its value, so the empty array removes the note
        // while the line itself stays.
        renglones[1].resto.insert(u"notas"_s, QJsonArray());
        deBeto->editar(renglones);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*deBeto), 10000);
        Cuenta::shared().setToken(m_entorno.ana.token);

        // The same dialog, still open, has to change by itself once the deletion travels from
        // Beto's session to Ana's, hence the longer limit of 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(hoja->findChild<QLabel *>(u"vacia"_s)->isVisible(), 20000);
        QVERIFY(!hoja->findChild<QPushButton *>(u"resolver"_s)->isVisible());
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        QTRY_COMPARE(control.notaAbierta.value(), std::nullopt);
        deBeto->cerrar();
    }

    // A consultant note with a key of its own, answered and resolved, comes back from a local
    // script's file as it was written.
    void unArchivoGuardaLasNotasEnteras()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Notas"_s);
        const Usuario ana {m_entorno.ana.id, u"Ana"_s, {}, std::nullopt};
        QList<QJsonObject> notas {QJsonObject {{u"id"_s, u"ecv000001"_s},
                                               {u"texto"_s, u"CASA"_s},
                                               {u"contenido"_s, u"La escena no avanza."_s},
                                               {u"autorNombre"_s, u"Corvalis"_s},
                                               {u"fecha"_s, u"2025-03-05T14:07:09.512Z"_s},
                                               {u"corvalis"_s,
                                                QJsonObject {{u"diagnosticoId"_s, 4},
                                                             {u"hallazgoId"_s, u"h7"_s},
                                                             {u"tipo"_s, u"escena"_s},
                                                             {u"severidad"_s, u"alta"_s},
                                                             {u"estado"_s, u"vigente"_s}}}}};
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        // responder and resolver modify the list in place, so notas.at(0) becomes both the note
        // that is written and the expected value after reading. The comparison therefore does not
        // depend on the clock.
        Notas::responder(notas, u"ecv000001"_s, u"De acuerdo."_s, ana, ahora);
        Notas::resolver(notas, u"ecv000001"_s, ana, ahora);
        {
            auto sesion = std::make_unique<SesionGuion>(codigo);
            Tareas::esperar(sesion->abrir());
            QList<Renglon> renglones = sesion->renglones();
            QVERIFY(!renglones.isEmpty());
            renglones[0].resto.insert(u"notas"_s, QJsonArray {notas.at(0)});
            sesion->editar(renglones);
            // Nothing waits between editing and closing: the second session only finds the note if
            // closing leaves the edit stored.
            sesion->cerrar();
        }
        auto otra = std::make_unique<SesionGuion>(codigo);
        Tareas::esperar(otra->abrir());
        // An empty line has no id of its own in the file: it gets a new one on every reading.
        QVERIFY(!otra->renglones().isEmpty());
        const QList<QJsonObject> leidas = notasDe(otra->renglones(), otra->renglones()[0].id);
        QCOMPARE(leidas.size(), 1);
        // The partial comparisons come first so that a failure names the part that was lost; the
        // last one covers the whole object, including any key added or dropped.
        QCOMPARE(leidas.at(0).value(u"corvalis"_s), notas.at(0).value(u"corvalis"_s));
        QCOMPARE(leidas.at(0).value(u"respuestas"_s), notas.at(0).value(u"respuestas"_s));
        QCOMPARE(leidas.at(0).value(u"resuelta"_s), notas.at(0).value(u"resuelta"_s));
        QCOMPARE(leidas.at(0), notas.at(0));
        otra->cerrar();
    }

    // A local script while signed out: "Guardar" stays disabled and nothing is written.
    void sinSesionNadaSeEscribe()
    {
        // The token is emptied before the window exists, so the editor is signed out from its
        // opening.
        Cuenta::shared().setToken(QString());
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, u"Sin sesión"_s);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        const QList<Renglon> antes = control.sesion->renglones();
        QVERIFY(!antes.isEmpty());
        control.notaNueva = NotaPendiente {QUuid::createUuid(), antes.at(0).id, u"algo"_s};
        QDialog *hoja = editor->hojas().mostrada(u"notaNueva"_s);
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        auto *campo = hoja->findChild<EditorNota *>(u"contenido"_s);
        QTest::keyClicks(campo, u"Se perderia."_s);
        // The field already holds text here, so an empty note cannot be the reason the button is
        // disabled.
        QVERIFY(!hoja->findChild<QPushButton *>(u"guardar"_s)->isEnabled());
        QVERIFY(hoja->findChild<QLabel *>(u"sinSesion"_s)->isVisible());
        // A disabled button ignores the click, so the sheet must stay open with its text intact
        // and the lines equal to the earlier copy.
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        QVERIFY(hoja->isVisible());
        QCOMPARE(campo->texto(), u"Se perderia."_s);
        QCOMPARE(control.sesion->renglones(), antes);
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"cancelar"_s), Qt::LeftButton);
        QTRY_COMPARE(control.notaNueva.value(), std::nullopt);
        Navegacion::shared().setGuion(std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_NotasGuion)
#include "tst_NotasGuion.moc"
