/*
 * Drives the scene breakdown sheet the way a user would and checks what ends up in the script
 * session. A test usually stores a script in the test service, opens an editor window on it, opens
 * the sheet for one scene heading, then types or clicks and reads that heading's extra JSON keys
 * back from the session. The editor must be open before a sheet is requested, because the helpers
 * share that window and the code of its script. Results that arrive later are polled with the QTRY
 * macros, while "nothing written" is shown by counting renglonesCambiados signals. The rules for
 * shooting time and for cast conflicts are also checked without a window, through static functions
 * fed from data tables.
 */
#include "desglose/HojaBreakdownEscena.h"

#include "aplicacion/Areas.h"
#include "ventana/AccionesEditor.h"

#include "EntornoSesion.h"

#include "calendario/MarcaConflicto.h"
#include "desglose/CampoConSugerencias.h"
#include "desglose/ElementosHoja.h"
#include "desglose/SelectorUnidad.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

// Takes extra by value so callers can pass a braced literal, then inserts the three fixed keys
// last, so they win over equal keys in extra. For example, {{"scriptDay", "3"}} gives an object
// with scriptDay, id, tipo and texto.
QJsonObject linea(const QString &id, const QString &tipo, const QString &texto,
                  QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

// Two scenes; the first with a reference to a "Varios" item.
QJsonArray dosEscenas()
{
    // Neither heading has a numero_escena, and body lines share their heading's id prefix (eb,
    // eb1), which lets escenaBorrada remove a whole scene by prefix. The I/E prefix matters to the
    // picker test.
    return QJsonArray {linea("ea", "scene_heading", "I/E CASA - DÍA"),
                       linea("ea1", "action", "Ana pone la mesa."),
                       linea("ea2", "character", "ANA"),
                       linea("ea3", "dialogue", "Listo."),
                       linea("eb", "scene_heading", "INT. BAR - NOCHE"),
                       linea("eb1", "action", "Nadie.")};
}

} // namespace

// The breakdown sheet of a scene, opened from an editor window on a cloud script of the stand-in
// service, driven by real keys and clicks.
class tst_HojaBreakdownEscena : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window under test. The sheet and field pointers used in the tests are reached
    // through it, so they must be fetched again after it is reset.
    std::unique_ptr<EditorNativo> m_editor;
    // Set by abrirEditor, so that a test can open a second session on the same script.
    QString m_codigo;

    // Stores a script owned by ana, opens a window on it and waits until it can be used. Keys in
    // extra, such as formato, go along with the script, but dueno, titulo and contenido are
    // overwritten. Null means one of the waits ran out, so callers wrap the call in QVERIFY.
    EditorNativo *abrirEditor(const QJsonArray &contenido, QJsonObject extra = {},
                              const QJsonObject &disponibilidad = {})
    {
        extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Hoja");
        extra.insert("contenido", contenido);
        m_codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                       .toObject()
                       .value("codigo")
                       .toString();
        // Posted before the window is created, so the availability is already in the service when
        // the session opens.
        if (!disponibilidad.isEmpty())
            m_entorno.servicio.gancho("POST", E::ruta(m_codigo, "/disponibilidad"),
                                      QJsonObject {{"disponibilidad", disponibilidad}});
        m_editor = std::make_unique<EditorNativo>(m_codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1200, 900);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return nullptr;
        // editor() is null at first. qWaitFor keeps the event loop running, so loading can go on
        // during these 20 seconds at most.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return nullptr;
        // The pages stand, so the scene rows carry their pages.
        if (!QTest::qWaitFor([this] { return !m_editor->control().filasActuales().isEmpty(); },
                             20000))
            return nullptr;
        return m_editor.get();
    }

    // Asks for the sheet by assigning a request to the control, then takes the shown sheet from
    // the window's host under the same name. There is no wait between the two steps, so the
    // assignment has to show the sheet at once. Null means no sheet, a sheet of another type, or
    // one that never got exposed.
    VistaHojaBreakdown *abrirHoja(const QString &escenaId)
    {
        // The new UUID makes each request a different value, even when the same scene is asked for
        // twice.
        m_editor->control().hojaBreakdown = HojaPedida {QUuid::createUuid(), escenaId};
        auto *vista = qobject_cast<VistaHojaBreakdown *>(
            m_editor->hojas().mostrada(QStringLiteral("hojaBreakdown")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    SesionGuion &sesion() const { return m_editor->sesion(); }

    // Returns the heading's keys other than its text, read from the session and not from the
    // sheet's fields, so it shows what was really stored. An unknown id gives an empty object,
    // just like a heading without extra keys.
    QJsonObject encabezado(const QString &id = u"ea"_s) const
    {
        for (const Renglon &r : m_editor->sesion().renglones()) {
            if (r.id == id)
                return r.resto;
        }
        return {};
    }

    // Finds the line by id as encabezado does, but returns its text; an unknown id gives an empty
    // string.
    QString textoDe(const QString &id = u"ea"_s) const
    {
        for (const Renglon &r : m_editor->sesion().renglones()) {
            if (r.id == id)
                return r.texto();
        }
        return {};
    }

    // Types into a field and commits it with Return.
    static void escribir(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        // Clearing with a key rather than setText makes this count as a user edit, since QLineEdit
        // emits textEdited only for those. With an empty texto, the field is then committed empty.
        QTest::keyClick(campo, Qt::Key_Backspace);
        if (!texto.isEmpty())
            QTest::keyClicks(campo, texto);
        // Return commits but leaves the focus in the field, so tests that check the refreshed text
        // move the focus elsewhere first.
        QTest::keyClick(campo, Qt::Key_Return);
    }

    // Picks an entry through the popup with mouse and keys instead of setCurrentIndex, so the
    // combo reacts as it does to a user. Returns false if the entry is missing or the popup never
    // appears.
    static bool elegir(QComboBox &combo, const QString &titulo)
    {
        const int indice = combo.findText(titulo);
        if (indice < 0)
            return false;
        QTest::mouseClick(&combo, Qt::LeftButton);
        QAbstractItemView *lista = combo.view();
        if (!QTest::qWaitForWindowExposed(lista->window()))
            return false;
        // Moves one row per key towards the target: from I/E at row 0 to EXT. at row 2 takes two
        // Down presses. The cap of count() steps ends the loop even if the list ignores the keys.
        for (int paso = 0; paso < combo.count() && lista->currentIndex().row() != indice; ++paso)
            QTest::keyClick(lista,
                            lista->currentIndex().row() < indice ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(lista, Qt::Key_Return);
        return true;
    }

    static QStringList entradas(const QComboBox &combo)
    {
        QStringList lista;
        for (int i = 0; i < combo.count(); ++i)
            lista.append(combo.itemText(i));
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar returns a text, and an empty one means the environment started.
        QVERIFY2(m_entorno.iniciar("tst_HojaBreakdownEscena").isEmpty(), "entorno");
    }
    // Qt Test runs init before each test function and each data row, so every one starts from a
    // reset environment.
    void init() { m_entorno.reiniciar(); }
    // Runs after failed tests too, so no window is still open when the environment is next reset.
    void cleanup() { m_editor.reset(); }

    // The heading's parts: an unusual prefix first in its picker; a choice rewrites the heading.
    void losSelectoresReescribenElEncabezado()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        QVERIFY(vista);
        QCOMPARE(vista->size(), QSize(760, 640));
        HojaBreakdownEscena *h = vista->hoja();
        // I/E is not among the standard prefixes, so it is listed only because this heading uses
        // it.
        QCOMPARE(entradas(*h->m_prefijo),
                 (QStringList {u"I/E"_s, u"INT."_s, u"EXT."_s, u"INT./EXT."_s, u"EXT./INT."_s}));
        QCOMPARE(h->m_prefijo->currentText(), u"I/E"_s);
        QVERIFY(elegir(*h->m_prefijo, u"EXT."_s));
        QTRY_COMPARE(textoDe(), u"EXT. CASA - DÍA"_s);
        QTRY_COMPARE(h->m_prefijo->currentText(), u"EXT."_s);
        // Once the heading no longer says I/E, the additional entry goes and only the fixed list
        // is left.
        QCOMPARE(entradas(*h->m_prefijo), HojaBreakdownEscena::prefijos());
        QVERIFY(elegir(*h->m_momento, u"NOCHE"_s));
        // Choosing the time of day also ends the heading with a full stop, which the prefix change
        // above did not do.
        QTRY_COMPARE(textoDe(), u"EXT. CASA - NOCHE."_s);
        // An empty location leaves the heading alone.
        QSignalSpy cambios(&sesion(), &SesionGuion::renglonesCambiados);
        // The spy is created after the earlier edits have landed, so its count covers this commit
        // alone.
        escribir(h->m_set, QString());
        QCOMPARE(textoDe(), u"EXT. CASA - NOCHE."_s);
        QCOMPARE(cambios.size(), 0);
    }

    // A script numbered automatically stores no scene number: the sheet shows the number the
    // script shows, stores nothing until the user writes one, and then shows the stored one.
    void elNumeroDeLaEscena()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        VistaHojaBreakdown *vista = abrirHoja(u"eb"_s);
        QVERIFY(vista);
        HojaBreakdownEscena *h = vista->hoja();
        QVERIFY(!encabezado(u"eb"_s).contains(u"numero_escena"));
        // eb is the second heading, so its automatic number is 2.
        QCOMPARE(h->m_numero->text(), u"2"_s);
        QSignalSpy cambios(&sesion(), &SesionGuion::renglonesCambiados);
        // Passing through the field without typing must not store the number it displays. Pending
        // events are processed before counting, so that a delayed write would be noticed.
        h->m_numero->setFocus();
        h->m_pagina->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(cambios.size(), 0);
        QVERIFY(!encabezado(u"eb"_s).contains(u"numero_escena"));
        escribir(h->m_numero, u"2A"_s);
        QTRY_COMPARE(encabezado(u"eb"_s).value(u"numero_escena"), QJsonValue(u"2A"_s));
        // With the focus gone, the field has to show the stored 2A and not fall back to the
        // position, 2.
        h->m_pagina->setFocus();
        QTRY_COMPARE(h->m_numero->text(), u"2A"_s);
    }

    // Page and eighths come from the scene's row even with the index never opened; a manual
    // value overrides them until it is cleared.
    void paginaYOctavosDeLaFila()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        // Guards the premise of the test: if the index were open, the page could have come from
        // there.
        QVERIFY(!m_editor->control().acciones().abierta(u"indiceEscenas"));
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        QVERIFY(vista);
        HojaBreakdownEscena *h = vista->hoja();
        QCOMPARE(h->m_pagina->text(), u"1"_s);
        QVERIFY(!h->m_octavos->text().isEmpty());
        // The override is stored as the text "12", not as a number, and committing an empty field
        // removes the key instead of storing an empty text.
        escribir(h->m_pagina, u"12"_s);
        QTRY_COMPARE(encabezado().value(u"paginaManual"), QJsonValue(u"12"_s));
        escribir(h->m_pagina, QString());
        QTRY_VERIFY(!encabezado().contains(u"paginaManual"));
        // Leaving the field lets it show the computed page again, now that no manual value hides
        // it.
        h->m_octavos->setFocus();
        QTRY_COMPARE(h->m_pagina->text(), u"1"_s);
    }

    void scriptDayLimpio_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QJsonValue>("guardado");
        // The space is dropped and the letters become capitals.
        QTest::newRow("fb 1") << u"fb 1"_s << QJsonValue(u"FB1"_s);
        // Nothing usable is left of "xyz", so the key is removed; value() on a missing key gives
        // Undefined.
        QTest::newRow("sin cifras ni F ni B") << u"xyz"_s << QJsonValue(QJsonValue::Undefined);
    }
    void scriptDayLimpio()
    {
        QFETCH(QString, escrito);
        QFETCH(QJsonValue, guardado);
        // The heading starts with a script day of 3, so the Undefined row proves that a stored
        // value was removed and not merely that none was written.
        QVERIFY(abrirEditor(
            QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA", {{"scriptDay", "3"}})}));
        HojaBreakdownEscena *h = abrirHoja(u"ea"_s)->hoja();
        QCOMPARE(h->m_scriptDay->text(), u"3"_s);
        escribir(h->m_scriptDay, escrito);
        QTRY_COMPARE(encabezado().value(u"scriptDay"), guardado);
    }

    void tiempoDeRodaje_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QString>("guardado");
        // Minutes are padded to two digits.
        QTest::newRow("2 y 5") << u"2"_s << u"5"_s << u"2:05"_s;
        // Minutes above 59 are capped, not carried into the hours: 1 and 75 give 1:59, not 2:15.
        QTest::newRow("minutos de más") << u"1"_s << u"75"_s << u"1:59"_s;
        QTest::newRow("sin horas") << u""_s << u"30"_s << u"0:30"_s;
        QTest::newRow("sin minutos") << u"2"_s << u""_s << u"2:00"_s;
        // A part that is not a number counts as zero, and the other part is kept.
        QTest::newRow("horas que no son número") << u"x"_s << u"10"_s << u"0:10"_s;
        // Negative parts are raised to zero.
        QTest::newRow("con signo") << u"-1"_s << u"-5"_s << u"0:00"_s;
        // An hour count too large for a 32-bit integer counts as zero, like text that is not a
        // number, instead of wrapping round.
        QTest::newRow("más de 32 bits") << u"99999999999"_s << u"1"_s << u"0:01"_s;
    }
    void tiempoDeRodaje()
    {
        QFETCH(QString, horas);
        QFETCH(QString, minutos);
        QFETCH(QString, guardado);
        QCOMPARE(HojaBreakdownEscena::tiempoRodaje(horas, minutos), std::optional(guardado));
    }

    // The two fields commit through the stored time; odd stored values show empty fields.
    void tiempoEnLaHoja()
    {
        // "1:30:00" has three parts, so it cannot be read as hours and minutes, and the sheet
        // leaves both fields empty.
        QVERIFY(abrirEditor(QJsonArray {
            linea("ea", "scene_heading", "INT. CASA - DÍA", {{"tiempoRodaje", "1:30:00"}}),
            linea("eb", "scene_heading", "INT. BAR - DÍA", {{"tiempoRodaje", "90"}})}));
        HojaBreakdownEscena *h = abrirHoja(u"ea"_s)->hoja();
        QCOMPARE(h->m_horas->text(), QString());
        QCOMPARE(h->m_minutos->text(), QString());
        // Each commit combines the edited field with the other one: 2 with no minutes gives 2:00,
        // then 5 gives 2:05, and clearing the hours leaves 0:05.
        escribir(h->m_horas, u"2"_s);
        QTRY_COMPARE(encabezado().value(u"tiempoRodaje"), QJsonValue(u"2:00"_s));
        escribir(h->m_minutos, u"5"_s);
        QTRY_COMPARE(encabezado().value(u"tiempoRodaje"), QJsonValue(u"2:05"_s));
        escribir(h->m_horas, QString());
        QTRY_COMPARE(encabezado().value(u"tiempoRodaje"), QJsonValue(u"0:05"_s));
        // Two empty fields mean no time at all, which is kept apart from a time of 0:00.
        QCOMPARE(HojaBreakdownEscena::tiempoRodaje(QString(), QString()), std::nullopt);
    }

    // Only a series has episodes, cut to 20 user-perceived characters.
    void episodioSoloEnSeries()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        HojaBreakdownEscena *h = abrirHoja(u"ea"_s)->hoja();
        // isHidden tells whether the cell itself was hidden, whatever the state of its parents,
        // which isVisible would mix in.
        QVERIFY(h->m_celdaEpisodio->isHidden());
        // The format belongs to the script, so a second script is needed; the first window goes
        // away and h is fetched again from the new one.
        m_editor.reset();
        QVERIFY(abrirEditor(dosEscenas(), {{"formato", "serie"}}));
        h = abrirHoja(u"ea"_s)->hoja();
        QVERIFY(!h->m_celdaEpisodio->isHidden());
        // The text is plain ASCII, so left(20), which counts UTF-16 units, cuts at the same place
        // as counting visible characters: "Episodio piloto de l".
        const QString treinta = u"Episodio piloto de la serie 12"_s;
        QCOMPARE(treinta.size(), 30);
        escribir(h->m_episodio, treinta);
        QTRY_COMPARE(encabezado().value(u"episodio"), QJsonValue(treinta.left(20)));
    }

    // Notes typed and the sheet closed before the pause: one edit, when it closes.
    void notasGuardadasAlCerrar()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        HojaBreakdownEscena *h = vista->hoja();
        QSignalSpy cambios(&sesion(), &SesionGuion::renglonesCambiados);
        h->m_notas->setFocus();
        QTest::keyClicks(h->m_notas, "Traer paraguas");
        // Typing only starts the delayed save; nothing has reached the session yet.
        QVERIFY(h->m_guardado.isActive());
        QCOMPARE(cambios.size(), 0);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        // Compared without waiting, so the close button has to write the pending notes during the
        // click itself.
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(encabezado().value(u"notasBreakdown"), QJsonValue(u"Traer paraguas"_s));
        // The summary was never touched, so saving the notes must not add an empty one.
        QVERIFY(!encabezado().contains(u"resumen"));
        QTRY_VERIFY(!m_editor->hojas().mostrada(u"hojaBreakdown"_s));
        // Counted again once the sheet is gone: neither the delayed save nor the closing may write
        // the notes a second time.
        QCOMPARE(cambios.size(), 1);
    }

    // Emptied notes remove their key; an emptied summary stays as an empty text.
    void textosVaciados()
    {
        QVERIFY(abrirEditor(QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA",
                                              {{"notasBreakdown", "Vieja"}, {"resumen", "Ana"}})}));
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        HojaBreakdownEscena *h = vista->hoja();
        QCOMPARE(h->m_notas->toPlainText(), u"Vieja"_s);
        QCOMPARE(h->m_resumen->toPlainText(), u"Ana"_s);
        for (QPlainTextEdit *texto : {h->m_notas, h->m_resumen}) {
            texto->setFocus();
            texto->selectAll();
            QTest::keyClick(texto, Qt::Key_Backspace);
        }
        // The sheet stays open here, so this waits for the delayed save to run.
        QTRY_VERIFY(!encabezado().contains(u"notasBreakdown"));
        // A missing key would give Undefined, which differs from an empty string, so this tells an
        // emptied summary from a removed one.
        QCOMPARE(encabezado().value(u"resumen"), QJsonValue(QString()));
    }

    // A summary another writer stores while notes are typed here survives the notes' save.
    void elResumenDeOtroSobrevive()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        HojaBreakdownEscena *h = vista->hoja();
        h->m_notas->setFocus();
        QTest::keyClicks(h->m_notas, "Luz de tarde");
        {
            // A second session on the same script plays the other writer. Its outgoing queue has
            // to be empty before it closes, so that its change has been sent.
            std::unique_ptr<SesionGuion> otra = E::abrir(m_codigo, E::rapidas);
            otra->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &) {
                renglones[0].resto.insert(u"resumen"_s, u"Ana llega tarde."_s);
                return true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(otra->porEnviar().isEmpty(), 20000);
            otra->cerrar();
        }
        QTRY_COMPARE_WITH_TIMEOUT(encabezado().value(u"resumen"), QJsonValue(u"Ana llega tarde."_s),
                                  20000);
        // The open sheet has to take in the other writer's summary even while the focus is in the
        // notes.
        QTRY_COMPARE(h->m_resumen->toPlainText(), u"Ana llega tarde."_s);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        // The notes may have been saved by the pause or by the closing; either way the save must
        // leave the summary as the session has it, not as it was when the sheet opened.
        QCOMPARE(encabezado().value(u"notasBreakdown"), QJsonValue(u"Luz de tarde"_s));
        QCOMPARE(encabezado().value(u"resumen"), QJsonValue(u"Ana llega tarde."_s));
    }

    // A reader sees everything disabled, and closing writes nothing.
    void soloLecturaDeshabilitada()
    {
        // Here beto owns the script and ana is only a reader, which abrirEditor cannot set up
        // because it makes ana the owner. Roles are keyed by the account id written as text.
        QJsonObject extra {{"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}};
        extra.insert("dueno", m_entorno.beto.id);
        extra.insert("titulo", "Ajena");
        extra.insert("contenido", dosEscenas());
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        // The account is shared by the whole process, so ana's token has to be back before the
        // window is built; otherwise it would open with the owner's rights.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->show();
        QVERIFY(QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000));
        QVERIFY(sesion().soloLectura());
        VistaHojaBreakdown *vista = abrirHoja(u"ea"_s);
        HojaBreakdownEscena *h = vista->hoja();
        QVERIFY(!h->m_desplazable->isEnabled());
        QVERIFY(!h->m_notas->isEnabled());
        QSignalSpy cambios(&sesion(), &SesionGuion::renglonesCambiados);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        QCOMPARE(cambios.size(), 0);
    }

    // The heading deleted while the sheet shows: the vanished-scene text, and nothing written.
    void escenaBorrada()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        VistaHojaBreakdown *vista = abrirHoja(u"eb"_s);
        HojaBreakdownEscena *h = vista->hoja();
        h->m_notas->setFocus();
        // Leaves unsaved notes for a scene that is about to disappear.
        QTest::keyClicks(h->m_notas, "Algo");
        sesion().cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &) {
            // The prefix matches both the heading eb and its action line eb1.
            renglones.removeIf([](const Renglon &r) { return r.id.startsWith(u"eb"); });
            return true;
        });
        QTRY_VERIFY(h->m_sinEscena->isVisible());
        QCOMPARE(h->m_sinEscena->text(), u"La escena ya no está en el guion."_s);
        QVERIFY(!h->m_desplazable->isVisible());
        // Created after the deletion has shown in the sheet, so it counts only what closing does;
        // the pending notes have no line left to go to.
        QSignalSpy cambios(&sesion(), &SesionGuion::renglonesCambiados);
        vista->reject();
        QCOMPARE(cambios.size(), 0);
    }

    // Twenty boxes, each with its adding field; names go in by category.
    void elementosPorCategoria()
    {
        QVERIFY(abrirEditor(dosEscenas()));
        // Starts with three catalogue items and one element in the scene. The heading also points
        // to v1 through two separate keys that are not part of elementosDesglose.
        sesion().cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            catalogo.append(QJsonObject {{"id", "m1"}, {"categoria", "Props"}, {"nombre", "Mesa"}});
            catalogo.append(
                QJsonObject {{"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "Ana"}});
            catalogo.append(
                QJsonObject {{"id", "v1"}, {"categoria", "Varios"}, {"nombre", "Guardia"}});
            QJsonObject &resto = renglones[0].resto;
            resto.insert(u"personalAdicionalCatalogoId"_s, u"v1"_s);
            resto.insert(u"seguridadCatalogoId"_s, u"v1"_s);
            resto.insert(u"elementosDesglose"_s,
                         QJsonArray {QJsonObject {{"id", "x1"},
                                                  {"categoria", "Reparto"},
                                                  {"catalogoId", "r1"},
                                                  {"texto", "ANA"}}});
            return true;
        });
        HojaBreakdownEscena *h = abrirHoja(u"ea"_s)->hoja();
        ElementosHoja *e = h->m_elementos;
        QList<CampoConSugerencias *> campos = e->findChildren<CampoConSugerencias *>(u"agregar"_s);
        QCOMPARE(campos.size(), 20);
        for (CampoConSugerencias *campo : campos)
            QCOMPARE(campo->placeholderText(), u"+ añadir…"_s);
        // Locations are not handled as a box here.
        QVERIFY(!e->findChild<QWidget *>(u"Locaciones"_s));

        auto *props
            = e->findChild<QWidget *>(u"Props"_s)->findChild<CampoConSugerencias *>(u"agregar"_s);
        // The name matches "Mesa" once trimmed and compared without case, so the existing m1 is
        // linked: the scene goes from one element to two and the catalogue stays at three.
        escribir(props, u"  MESA "_s);
        QTRY_COMPARE(encabezado().value(u"elementosDesglose").toArray().size(), 2);
        QCOMPARE(encabezado()
                     .value(u"elementosDesglose")
                     .toArray()
                     .at(1)
                     .toObject()
                     .value(u"catalogoId"),
                 QJsonValue(u"m1"_s));
        QCOMPARE(sesion().catalogoDesglose().size(), 3);
        auto *extras
            = e->findChild<QWidget *>(u"Extras"_s)->findChild<CampoConSugerencias *>(u"agregar"_s);
        // The same name in another category is another item, so the catalogue grows from three to
        // four.
        escribir(extras, u"Mesa"_s);
        QTRY_COMPARE(sesion().catalogoDesglose().size(), 4);
        QCOMPARE(sesion().catalogoDesglose().last().value(u"categoria"), QJsonValue(u"Extras"_s));

        // The "Varios" box lists both references; "xmark" on the security one clears only it.
        QWidget *varios = e->findChild<QWidget *>(u"Varios"_s);
        // findChildren also returns hidden buttons, so only those on screen are counted.
        const auto visibles = [varios] {
            QList<QToolButton *> lista;
            for (QToolButton *boton : varios->findChildren<QToolButton *>(u"quitar"_s)) {
                if (boton->isVisible())
                    lista.append(boton);
            }
            return lista;
        };
        QTRY_COMPARE(visibles().size(), 2);
        const QList<QToolButton *> quitar = visibles();
        QCOMPARE(quitar.at(1)->toolTip(), u"Quitar de esta hoja"_s);
        // Both keys hold v1, so removal has to go by the key of the row and not by the item; this
        // copy shows that the element list is left alone too.
        const QJsonArray lista = encabezado().value(u"elementosDesglose").toArray();
        QTest::mouseClick(quitar.at(1), Qt::LeftButton);
        QTRY_VERIFY(!encabezado().contains(u"seguridadCatalogoId"));
        QCOMPARE(encabezado().value(u"personalAdicionalCatalogoId"), QJsonValue(u"v1"_s));
        QCOMPARE(encabezado().value(u"elementosDesglose").toArray(), lista);

        // A cast name opens the element editor for its catalogue item.
        QPushButton *ana
            = e->findChild<QWidget *>(u"Reparto"_s)->findChild<QPushButton *>(u"nombreElemento"_s);
        QVERIFY(ana);
        QTest::mouseClick(ana, Qt::LeftButton);
        QTRY_VERIFY(m_editor->control().elementoEditando.value().has_value());
        QCOMPARE(m_editor->control().elementoEditando.value()->catalogoId,
                 std::optional<QString>(u"r1"_s));
        QCOMPARE(m_editor->control().elementoEditando.value()->categoria, u"Reparto"_s);
    }

    // A cast member not available on a day the scene is shot carries the badge.
    void marcaDeConflictoEnElReparto()
    {
        // Neither element has a catalogue id, so availability has to be found by name, with "Ana"
        // matching the key "ANA". Beto is available that day and must get no badge.
        const QJsonArray elenco {
            QJsonObject {{"id", "x1"}, {"categoria", "Reparto"}, {"texto", "Ana"}},
            QJsonObject {{"id", "x2"}, {"categoria", "Reparto"}, {"texto", "Beto"}}};
        const QJsonArray contenido {
            linea("ea", "scene_heading", "INT. CASA - DÍA",
                  {{"fechaRodaje", "2026-03-02"}, {"elementosDesglose", elenco}}),
            linea("ea1", "action", "Entran.")};
        const QJsonObject marcas {{"ANA", QJsonObject {{"2026-03-02", "no"}}},
                                  {"BETO", QJsonObject {{"2026-03-02", "si"}}}};
        QVERIFY(abrirEditor(contenido, {}, {{"reparto", QJsonObject {{"porNombre", marcas}}}}));
        // Waits for the availability to reach the session before the sheet is opened.
        QTRY_VERIFY_WITH_TIMEOUT(!sesion().disponibilidad().porNombre.isEmpty(), 20000);
        HojaBreakdownEscena *h = abrirHoja(u"ea"_s)->hoja();
        QWidget *reparto = h->m_elementos->findChild<QWidget *>(u"Reparto"_s);
        QTRY_COMPARE(reparto->findChildren<MarcaConflicto *>().size(), 1);
        MarcaConflicto *marca = reparto->findChild<MarcaConflicto *>();
        QCOMPARE(marca->fecha(), u"2026-03-02"_s);
        QCOMPARE(marca->conflictos().reparto.value(0).nombre, u"ANA"_s);
        QCOMPARE(marca->conflictos().reparto.value(0).estado, Disponibilidad::Estado::noDisponible);
    }

    void conflictoReparto_data()
    {
        QTest::addColumn<QStringList>("fechas"); // "fecha" or "fecha!" for an archived strip
        QTest::addColumn<QString>("catalogoId");
        QTest::addColumn<QMap<QString, QString>>("porId");
        QTest::addColumn<QMap<QString, QString>>("porNombre");
        QTest::addColumn<QString>("fecha"); // empty: no conflict
        QTest::addColumn<int>("estado");
        using M = QMap<QString, QString>;
        const int no = int(Disponibilidad::Estado::noDisponible);
        const int sinMarcar = int(Disponibilidad::Estado::sinMarcar);
        // A date with no mark counts as a conflict when the person has marks for other days: 03-02
        // is a yes, so 03-09 is reported as unmarked.
        QTest::newRow("sí y luego sin marca: la fecha posterior")
            << QStringList {u"2026-03-09"_s, u"2026-03-02"_s} << QString() << M {}
            << M {{u"2026-03-02"_s, u"si"_s}} << u"2026-03-09"_s << sinMarcar;
        // Both dates conflict, and the earliest is reported although the list gives it last.
        QTest::newRow("no la primera: la anterior")
            << QStringList {u"2026-03-09"_s, u"2026-03-02"_s} << QString() << M {}
            << M {{u"2026-03-02"_s, u"no"_s}} << u"2026-03-02"_s << no;
        // Marks found by catalogue id replace those found by name, so the "no" under the name is
        // never looked at.
        QTest::newRow("por id todo sí, por nombre no: nada")
            << QStringList {u"2026-03-02"_s} << u"r1"_s << M {{u"2026-03-02"_s, u"si"_s}}
            << M {{u"2026-03-02"_s, u"no"_s}} << QString() << 0;
        // A person with no marks whatsoever is not reported as unmarked.
        QTest::newRow("un mapa vacío: nada")
            << QStringList {u"2026-03-02"_s} << QString() << M {} << M {} << QString() << 0;
        // If the archived strip counted, 03-02 would be an unmarked day and therefore a conflict.
        QTest::newRow("tiras archivadas no cuentan")
            << QStringList {u"2026-03-02!"_s} << QString() << M {} << M {{u"2026-03-09"_s, u"si"_s}}
            << QString() << 0;
        QTest::newRow("sin fechas: nada") << QStringList {} << QString() << M {}
                                          << M {{u"2026-03-09"_s, u"no"_s}} << QString() << 0;
    }
    void conflictoReparto()
    {
        using M = QMap<QString, QString>;
        QFETCH(QStringList, fechas);
        QFETCH(QString, catalogoId);
        // QFETCH is a macro, so the alias M is needed to keep the comma of QMap<QString, QString>
        // from splitting its arguments.
        QFETCH(M, porId);
        QFETCH(M, porNombre);
        QFETCH(QString, fecha);
        QFETCH(int, estado);
        QList<CalendarioRodaje::Item> todos;
        for (QString f : fechas) {
            CalendarioRodaje::Item tira;
            tira.id = u"t"_s + QString::number(todos.size());
            tira.escenaId = u"ea"_s;
            // The suffix has to be read before it is removed: "2026-03-02!" becomes an archived
            // strip dated 2026-03-02.
            tira.archivado = f.endsWith(u'!');
            f.remove(u'!');
            tira.fecha = f;
            todos.append(tira);
        }
        // Another scene's strip on a bad day changes nothing.
        CalendarioRodaje::Item ajena;
        // Its date is earlier than the others, so if strips were not filtered by scene it would be
        // the one reported.
        ajena.escenaId = u"eb"_s;
        ajena.fecha = u"2026-01-01"_s;
        todos.append(ajena);
        Disponibilidad disponibilidad;
        // The id entry exists only in rows that supply one, while the name entry is inserted even
        // when empty, which is what the empty map row needs.
        if (!porId.isEmpty())
            disponibilidad.porId.insert(u"r1"_s, porId);
        disponibilidad.porNombre.insert(u"ANA"_s, porNombre);
        Desglose::ItemEscena item;
        item.id = u"x1"_s;
        // The markup, the "(V.O.)" suffix, the trailing space and the letter case all have to be
        // ignored for this name to reach the key ANA.
        item.nombre = u"<b>Ana</b> (V.O.) "_s;
        if (!catalogoId.isEmpty())
            item.catalogoId = catalogoId;
        const auto conflicto
            = ElementosHoja::conflictoReparto(item, u"ea"_s, todos, disponibilidad);
        // An empty date stands for no conflict, and the estado column then has no meaning.
        if (fecha.isEmpty()) {
            QCOMPARE(conflicto, std::nullopt);
            return;
        }
        QVERIFY(conflicto);
        QCOMPARE(conflicto->first, fecha);
        QCOMPARE(conflicto->second.reparto.size(), 1);
        QCOMPARE(int(conflicto->second.reparto.at(0).estado), estado);
        // The result has room for locations as well, but this function must fill in only the cast.
        QVERIFY(conflicto->second.locaciones.isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_HojaBreakdownEscena)
#include "tst_HojaBreakdownEscena.moc"
