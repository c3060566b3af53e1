/*
 * Opens a script in an editor window, brings up its sides sheet and works it by clicks and keys,
 * checking the scenes chosen, the notices shown and the PDF that results. Local scripts come from
 * escribir and cloud ones from crearEnLaNube; mostrar takes either kind of code to a visible
 * sheet. The service, window and desktop are shared by the tests: init resets the service and the
 * desktop, and cleanup closes the window. Answers of the service and of the save panel must be set
 * before the step that asks for them.
 */
#include "impresion/VistaSides.h"
#include "plataforma/VentanaPdf.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionImpreso.h"
#include "LimiteTamano.h"
#include "PdfPrueba.h"

#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Three scenes of a few lines each, the first two shot on 5 February 2024, and an omitted fourth
// listed on that day too; "vacio" writes no scene.
QString escribir(const QDir &carpeta, const QString &nombre, bool vacio)
{
    // The texts are put in without escaping, so what is passed to elemento must hold no "&" or
    // "<".
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  "  <Contenido>\n"_s;
    const auto elemento = [&](const QString &tipo, const QString &texto) {
        // Both values go in through one arg call, so a "%1" inside the text would not be replaced
        // in turn.
        xml += u"    <Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(tipo, texto);
    };
    // A lone action line gives a script that has content but no heading, which is what the empty
    // notice is about.
    if (vacio) {
        elemento(u"action"_s, u"Solo acción."_s);
    } else {
        // The order of the places fixes the scene numbers the tests expect: CASA is 1, PATIO 2 and
        // COCINA 3. COCINA has no shooting date, so choosing the day leaves it out, and TOMÁS
        // speaks in scene 2 alone.
        for (const QString &lugar : {u"CASA"_s, u"PATIO"_s, u"COCINA"_s}) {
            xml += u"    <Elemento tipo=\"scene_heading\"%1><Texto>INT. %2 - DIA</Texto>"
                   "</Elemento>\n"_s.arg(
                       lugar == u"COCINA" ? QString() : u" fechaRodaje=\"2024-02-05\""_s, lugar);
            elemento(u"character"_s, lugar == u"PATIO" ? u"TOMÁS"_s : u"ANA"_s);
            elemento(u"dialogue"_s, u"En"_s + lugar.toLower() + u"."_s);
        }
        // Written last so that it is index 3 in escenas(). It shares the date of the first two,
        // which makes the day's label count three scenes while choosing the day adds two.
        xml += u"    <Elemento tipo=\"scene_heading\" omitida=\"1\" fechaRodaje=\"2024-02-05\">"
               "<Texto>EXT. CALLE - NOCHE</Texto></Elemento>\n"_s;
    }
    xml += u"  </Contenido>\n</Guion>\n"_s;
    const QString ruta = carpeta.filePath(nombre + u".guion"_s);
    QFile archivo(ruta);
    // A file that can't be opened gives an empty code in place of a path.
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    // archivo is flushed and closed when it leaves scope on return, so the script is complete on
    // disk before mostrar opens it.
    archivo.write(xml.toUtf8());
    return u"archivo:"_s + ruta;
}

// The id of scene i's heading. A scene is a heading followed by one action, so the heading sits at
// element 2 * i: scene 2 gives 4, padded to eight digits as "e00000004".
QString idEscena(int i)
{
    return u"e%1"_s.arg(2 * i, 8, 10, QChar(u'0'));
}

// A cloud script of three scenes; the second is dated 1 March 2024 in the script itself. Its
// heading ids are "e00000000", "e00000002" and "e00000004".
QJsonArray contenidoEnLaNube()
{
    QJsonArray contenido;
    const QStringList lugares {u"CASA"_s, u"PATIO"_s, u"COCINA"_s};
    // Headings take the even ids and actions the odd ones: for i = 1 they are "e00000002" and
    // "e00000003". idEscena relies on this pairing, so an element added to a scene would shift the
    // ids after it.
    for (qsizetype i = 0; i < lugares.size(); ++i) {
        QJsonObject encabezado {{"id", idEscena(int(i))},
                                {"tipo", "scene_heading"},
                                {"texto", u"INT. %1 - DIA"_s.arg(lugares.at(i))}};
        // This date is what the menu falls back to when the service fails; it differs from the
        // service's 5 February, so the label tells which source was used.
        if (i == 1)
            encabezado.insert("fechaRodaje", "2024-03-01");
        contenido.append(encabezado);
        contenido.append(QJsonObject {{"id", u"e%1"_s.arg(2 * i + 1, 8, 10, QChar(u'0'))},
                                      {"tipo", "action"},
                                      {"texto", u"Pasa algo en %1."_s.arg(lugares.at(i))}});
    }
    return contenido;
}

// Finds a button by its exact text at any depth, or gives null. The text of the generate button
// changes while it works, so a test that follows it through a run keeps the pointer and does not
// search again.
QPushButton *boton(QWidget &dentro, const QString &texto)
{
    for (QPushButton *candidato : dentro.findChildren<QPushButton *>()) {
        if (candidato->text() == texto)
            return candidato;
    }
    return nullptr;
}

// The whole text must match, and isVisible also needs every parent to be on screen. A sheet that
// was built but not shown therefore answers false for all its labels.
bool muestra(QWidget &dentro, const QString &texto)
{
    for (QLabel *etiqueta : dentro.findChildren<QLabel *>()) {
        if (etiqueta->isVisible() && etiqueta->text() == texto)
            return true;
    }
    return false;
}

} // namespace

// The members outlast a single test, so files in the runtime folder can remain from one test to
// the next. A test that looks at the folder's contents compares against a listing it took itself.
class tst_VistaSides : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Must stay above m_escritorio, which is a reference into it: members are initialised in the
    // order they are declared.
    GuionImpreso::Ventana m_ventana;
    // Stands in for the user's runtime folder and also receives the copies saved by the tests; it
    // is removed with the test object.
    QTemporaryDir m_tiempoReal;
    // The window's desktop, which keeps the sides handed to the viewer.
    EscritorioPrueba &m_escritorio = m_ventana.escritorio;

    VistaSides *abrirSides(const QString &nombre, bool vacio)
    {
        return mostrar(escribir(m_entorno.locales.path(), nombre, vacio));
    }

    // Posts the script to the test service with Ana as its owner and returns the code from the
    // reply, or an empty string if the reply has none. The configuration carries settings such as
    // "marca_forense".
    QString crearEnLaNube(const QJsonObject &configuracion = {})
    {
        return m_entorno.servicio
            .gancho("POST", u"guiones"_s,
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Nube"},
                                 {"contenido", contenidoEnLaNube()},
                                 {"configuracion", configuracion}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // Opens the script, asks the editor's actions for the sheet and waits up to ten seconds for it
    // to be visible. Null means that the editor, the sheet or its showing failed, so callers check
    // the result first. The wait turns the event loop, so the service may already have answered by
    // the time this returns.
    VistaSides *mostrar(const QString &codigo)
    {
        EditorNativo *editor = m_ventana.abrir(codigo);
        if (!editor)
            return nullptr;
        editor->control().acciones().abrir(QStringLiteral("sides"));
        auto *vista = qobject_cast<VistaSides *>(editor->hojas().mostrada(u"sides"_s));
        if (!vista || !QTest::qWaitFor([vista] { return vista->isVisible(); }, 10000))
            return nullptr;
        return vista;
    }

    // The button whose menu lists the shooting days.
    static QToolButton *menuDias(VistaSides &vista)
    {
        for (QToolButton *candidato : vista.findChildren<QToolButton *>()) {
            if (candidato->text() == u"Marcar las escenas del día…")
                return candidato;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar returns an error text, empty when all went well. A failure here makes QTest skip
        // the tests.
        QVERIFY2(m_entorno.iniciar("tst_VistaSides").isEmpty(), "entorno");
        QVERIFY(m_tiempoReal.isValid());
        // Set before any sheet is opened, so that the folder for the PDFs is made inside the
        // temporary one and not in the real session's.
        qputenv("XDG_RUNTIME_DIR", m_tiempoReal.path().toLocal8Bit());
    }
    // The tests compare total numbers of opened files and alerts, so each must begin with none
    // recorded.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }
    // QTest runs this after a failed test too, so the next one does not meet a window left open.
    void cleanup() { m_ventana.cerrar(); }

    // A script without scenes: the notice, no scene chosen, the footer asks for one and the
    // button waits; "Cerrar" clears the editor's flag.
    void sinEscenas()
    {
        VistaSides *vista = abrirSides(u"Vacío"_s, true);
        QVERIFY(vista);
        QCOMPARE(vista->windowModality(), Qt::WindowModal);
        QVERIFY(muestra(*vista, u"Este guion todavía no tiene escenas."_s));
        QVERIFY(muestra(*vista, u"0 escenas elegidas"_s));
        QVERIFY(muestra(*vista, u"Elige al menos una escena."_s));
        QVERIFY(!boton(*vista, u"Generar PDF"_s)->isEnabled());

        // Closing may delete the sheet or just hide it. The guarded pointer turns null in the
        // first case, and the check below accepts both.
        QPointer<VistaSides> guardada(vista);
        // Taken from the editor in the window's centre, not from the sheet, because it is used
        // after the sheet may be gone.
        ControlEditor &control
            = qobject_cast<EditorNativo *>(m_ventana.ventana->centralWidget())->control();
        QTest::mouseClick(boton(*vista, u"Cerrar"_s), Qt::LeftButton);
        QTRY_VERIFY(guardada.isNull() || !guardada->isVisible());
        QVERIFY(!control.acciones().abierta(u"sides"));
    }

    // "Todas", a toggle by the keyboard, a range and the watermark change the choice and the
    // footer; a range naming no scene shows its message and keeps the choice.
    void elegirEscenas()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        // The list holds the omitted scene as well, so there are four entries although "Todas"
        // chooses three.
        QCOMPARE(vista->escenas().size(), 4);
        QVERIFY(vista->escenas().at(3).omitida);
        QTest::mouseClick(boton(*vista, u"Todas"_s), Qt::LeftButton);
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(muestra(*vista, u"3 escenas elegidas"_s));
        QVERIFY(muestra(*vista, u"Escenas: 1, 2, 3"_s));

        auto *lista = vista->findChild<QListWidget *>(u"escenas"_s);
        // The key acts on the current row: row 1 is scene 2, already chosen, so the space removes
        // it and leaves 1 and 3.
        lista->setFocus();
        lista->setCurrentRow(1);
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(vista->seleccion().size(), 2);
        QVERIFY(muestra(*vista, u"Escenas: 1, 3"_s));

        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        // The two range fields are known by their placeholders and whatever other field remains is
        // taken as the watermark. A further line edit in the sheet would make this choice
        // ambiguous.
        const QList<QLineEdit *> campos = vista->findChildren<QLineEdit *>();
        QLineEdit *de = nullptr, *a = nullptr, *marca = nullptr;
        for (QLineEdit *campo : campos) {
            if (campo->placeholderText() == u"De")
                de = campo;
            else if (campo->placeholderText() == u"A")
                a = campo;
            else
                marca = campo;
        }
        QVERIFY(de && a && marca);
        // The ends are typed backwards on purpose: from 3 to 2 marks the same scenes as from 2 to
        // 3. Return in the field does the work of "Marcar".
        QTest::keyClicks(de, u"3"_s);
        QTest::keyClicks(a, u"2"_s);
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(muestra(*vista, u"Escenas: 2, 3"_s));
        // "De" still holds 3, so the range is now 3 to 9. Scene 9 does not exist and the whole
        // range is refused, not cut short at the last scene.
        a->clear();
        QTest::keyClicks(a, u"9"_s);
        QTest::mouseClick(boton(*vista, u"Marcar"_s), Qt::LeftButton);
        QVERIFY(muestra(*vista,
                        u"No encontré esas escenas. Usa los números tal como aparecen en el "
                        "guion (por ejemplo 12 o 12A)."_s));
        QCOMPARE(vista->seleccion().size(), 2);

        // The watermark on and blank holds the PDF back; a long paste keeps 60 characters.
        QPushButton *generar = boton(*vista, u"Generar PDF"_s);
        QVERIFY(generar->isEnabled());
        // The sheet's checkbox turns the watermark on while its field is still empty; the two
        // scenes chosen before are kept, so the missing text is what disables the button.
        vista->findChild<QCheckBox *>()->click();
        QVERIFY(muestra(*vista, u"Escribe el texto de la marca de agua."_s));
        QVERIFY(!generar->isEnabled());
        marca->setText(QString(80, u'x'));
        QCOMPARE(marca->text().size(), 60);
        QVERIFY(generar->isEnabled());

        // A character's menu item adds that character's scenes and makes them the highlight.
        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        // The choice was emptied just above, so what is selected afterwards comes from the menu
        // item alone.
        QToolButton *porPersonaje = nullptr;
        for (QToolButton *candidato : vista->findChildren<QToolButton *>()) {
            if (candidato->text() == u"Marcar sus escenas…")
                porPersonaje = candidato;
        }
        QVERIFY(porPersonaje && porPersonaje->menu());
        QStringList nombres;
        QAction *tomas = nullptr;
        for (QAction *accion : porPersonaje->menu()->actions()) {
            nombres.append(accion->text());
            if (accion->text() == u"TOMÁS")
                tomas = accion;
        }
        // ANA speaks in scenes 1 and 3 but is listed once.
        QCOMPARE(nombres, (QStringList {u"ANA"_s, u"TOMÁS"_s}));
        tomas->trigger();
        QCOMPARE(vista->seleccion(), (QSet<QString> {vista->escenas().at(1).id}));
        QCOMPARE(vista->findChild<QComboBox *>()->currentText(), u"TOMÁS"_s);
    }

    // The omitted scene stays unchosen through its toggle, "Todas", a day and a range.
    void lasOmitidasNoSeEligen()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        const QString omitida = vista->escenas().at(3).id;
        auto *lista = vista->findChild<QListWidget *>(u"escenas"_s);
        // The row is disabled, and the key is still sent to it below because the toggle by
        // keyboard must refuse it too.
        QVERIFY(!(lista->item(3)->flags() & Qt::ItemIsEnabled));
        lista->setFocus();
        lista->setCurrentRow(3);
        QTest::keyClick(lista, Qt::Key_Space);
        QVERIFY(vista->seleccion().isEmpty());

        QTest::mouseClick(boton(*vista, u"Todas"_s), Qt::LeftButton);
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(!vista->seleccion().contains(omitida));

        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        QToolButton *porDia = nullptr;
        for (QToolButton *candidato : vista->findChildren<QToolButton *>()) {
            if (candidato->text() == u"Marcar las escenas del día…")
                porDia = candidato;
        }
        QVERIFY(porDia && porDia->menu());
        QCOMPARE(porDia->menu()->actions().size(), 1);
        QAction *dia = porDia->menu()->actions().constFirst();
        // The label counts the scenes dated that day, the omitted one included, hence three.
        // Triggering it adds the two that can be chosen.
        QCOMPARE(dia->text(), u"Día 1 · Lunes, 5 de Febrero de 2024 (3 escenas)"_s);
        dia->trigger();
        QCOMPARE(vista->seleccion(),
                 (QSet<QString> {vista->escenas().at(0).id, vista->escenas().at(1).id}));

        // With both range fields blank, the call must not bring the omitted scene in.
        vista->marcarRango();
        QVERIFY(!vista->seleccion().contains(omitida));
        QLineEdit *de = nullptr;
        for (QLineEdit *campo : vista->findChildren<QLineEdit *>()) {
            if (campo->placeholderText() == u"De")
                de = campo;
        }
        // The range 1 to 4 ends on the omitted scene. Unlike 9 it is a known number, so the range
        // is accepted: scene 3 joins the two of the day and 4 is passed over.
        QTest::keyClicks(de, u"1"_s);
        for (QLineEdit *campo : vista->findChildren<QLineEdit *>()) {
            if (campo->placeholderText() == u"A") {
                QTest::keyClicks(campo, u"4"_s);
                QTest::keyClick(campo, Qt::Key_Return);
            }
        }
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(!vista->seleccion().contains(omitida));
    }

    // The PDF lands in the private folder as "<name>-sides.pdf", replaced by a second run, and
    // the open request reaches the handler.
    void generarEscribeYAbre()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        // Chooses the scene directly, without going through the list.
        vista->agregar({vista->escenas().at(1).id});
        QTest::mouseClick(boton(*vista, u"Generar PDF"_s), Qt::LeftButton);
        // Checked without waiting: the sides of a local script are drawn and handed over within
        // the click.
        QCOMPARE(m_escritorio.abiertas().size(), 1);
        const QString ruta = m_escritorio.abiertas().constFirst().toLocalFile();
        const SesionGuion &sesion
            = qobject_cast<EditorNativo *>(m_ventana.ventana->centralWidget())->sesion();
        // Without this, an empty name would let the next comparison pass with a bare "-sides.pdf".
        QVERIFY(!sesion.nombreArchivo().isEmpty());
        QCOMPARE(QFileInfo(ruta).fileName(), sesion.nombreArchivo() + u"-sides.pdf"_s);
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        QVERIFY(carpeta.absoluteFilePath().startsWith(m_tiempoReal.path()));
        // The mask covers the read, write and execute bits of group and others; none may be set on
        // the folder, since it holds the user's script.
        QCOMPARE(carpeta.permissions() & 0x0077, QFileDevice::Permissions());
        PdfPrueba pdf(GuionImpreso::leer(ruta));
        QVERIFY(pdf.valido());
        QVERIFY(pdf.texto(0).contains(u"SIDES"));
        QVERIFY(pdf.texto(0).contains(u"Esc. 2"));

        // agregar adds to the choice and does not replace it, so scene 3 joins scene 2 and the
        // header changes from "Esc. 2" to "Escs. 2, 3".
        vista->agregar({vista->escenas().at(2).id});
        QTest::keyClick(vista, Qt::Key_Return);
        QCOMPARE(m_escritorio.abiertas().size(), 2);
        QCOMPARE(m_escritorio.abiertas().at(1).toLocalFile(), ruta);
        QVERIFY(PdfPrueba(GuionImpreso::leer(ruta)).texto(0).contains(u"Escs. 2, 3"));

        // No viewer takes it: the file is still written and shows in a window of the
        // application, whose "Guardar…" keeps a copy where the user chooses.
        m_escritorio.setAbre(false);
        QTest::keyClick(vista, Qt::Key_Return);
        m_escritorio.setAbre(true);
        QPointer<VentanaPdf> previa;
        // The window may appear on a later turn of the event loop, so the search is repeated
        // inside the wait. The guarded pointer also shows, after close, that the window deletes
        // itself.
        QTRY_VERIFY((previa = vista->window()->findChild<VentanaPdf *>(u"vistaPdf"_s))
                    && previa->isVisible());
        QCOMPARE(previa->ruta(), ruta);
        QCOMPARE(previa->documento()->status(), QPdfDocument::Status::Ready);
        QVERIFY(previa->documento()->pageCount() > 0);
        QVERIFY(m_escritorio.alertas().isEmpty());
        const QString copia = m_tiempoReal.filePath(u"copia-sides.pdf"_s);
        // The answer of the save panel has to be ready before the click that opens it.
        m_escritorio.responder(copia);
        QTest::mouseClick(previa->findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        QCOMPARE(GuionImpreso::leer(copia), GuionImpreso::leer(ruta));
        previa->close();
        QTRY_VERIFY(previa.isNull());

        // "Guardar PDF…" makes the same PDF for the save panel and opens nothing.
        const QString guardado = m_tiempoReal.filePath(u"guardado-sides.pdf"_s);
        m_escritorio.responder(guardado);
        QTest::mouseClick(vista->findChild<QPushButton *>(u"guardarPdf"_s), Qt::LeftButton);
        QTRY_VERIFY(QFileInfo::exists(guardado));
        // Two files opened by the viewer plus the request it refused, which is recorded as well;
        // saving adds none.
        QCOMPARE(m_escritorio.abiertas().size(), 3);
        QVERIFY(PdfPrueba(GuionImpreso::leer(guardado)).texto(0).contains(u"Escs. 2, 3"));
    }

    // A cloud script's days come from the service, in its order and with every id it names;
    // choosing one adds only the scenes that exist. The service's answer stands even when it
    // holds no day; a failure falls back, silently, to the script's own days.
    void losDiasDeUnGuionEnLaNube_data()
    {
        // For each row: the status and body the service gives, the labels expected in the day
        // menu, and the ids chosen after triggering its first entry.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonValue>("cuerpo");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::addColumn<QStringList>("elegidas");
        // Three ids out of script order, one of them matching no scene. The label counts all three
        // as named; the choice ends with the two that exist.
        const QJsonObject dia {
            {"fecha", "2024-02-05"},
            {"escenaIds", QJsonArray {idEscena(2), u"desaparecida"_s, idEscena(0)}}};
        // The date is a number, not text, so this entry is dropped. It comes first to show that
        // dropped entries take no number: the next one is still "Día 1".
        const QJsonObject sinFecha {{"fecha", 5}, {"escenaIds", QJsonArray {idEscena(1)}}};
        QTest::newRow("del servicio")
            << 200 << QJsonValue(QJsonObject {{"dias", QJsonArray {sinFecha, dia}}})
            << QStringList {u"Día 1 · Lunes, 5 de Febrero de 2024 (3 escenas)"_s}
            << QStringList {idEscena(0), idEscena(2)};
        // An empty list is a valid answer, so the script's own 1 March must not appear.
        QTest::newRow("el servicio no tiene días")
            << 200 << QJsonValue(QJsonObject {{"dias", QJsonArray()}}) << QStringList()
            << QStringList();
        QTest::newRow("falla") << 500 << QJsonValue(QJsonObject {{"message", "caído"}})
                               << QStringList {u"Día 1 · Viernes, 1 de Marzo de 2024 (1 escenas)"_s}
                               << QStringList {idEscena(1)};
    }
    void losDiasDeUnGuionEnLaNube()
    {
        QFETCH(int, estado);
        QFETCH(QJsonValue, cuerpo);
        QFETCH(QStringList, etiquetas);
        QFETCH(QStringList, elegidas);
        const QString codigo = crearEnLaNube();
        const QString ruta = EntornoSesion::ruta(codigo, u"/sides/dias"_s);
        // Set before mostrar, because the sheet asks for the days as it opens.
        m_entorno.servicio.responder(
            {{"metodo", "GET"}, {"ruta", ruta}, {"estado", estado}, {"cuerpo", cuerpo}});
        VistaSides *vista = mostrar(codigo);
        QVERIFY(vista);
        QCOMPARE(vista->escenas().size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!muestra(*vista, u"Cargando…"_s), 10000);
        QCOMPARE(m_entorno.servicio.peticiones(ruta, u"GET"_s).size(), 1);
        QToolButton *porDia = menuDias(*vista);
        QVERIFY(porDia && porDia->menu());
        QStringList leidas;
        // Reads the labels in menu order, so the comparison checks the order of the days too.
        for (QAction *accion : porDia->menu()->actions())
            leidas.append(accion->text());
        QCOMPARE(leidas, etiquetas);
        QCOMPARE(porDia->isVisible(), !etiquetas.isEmpty());
        QCOMPARE(muestra(*vista,
                         u"No hay escenas agendadas en el Calendario (de este guion o de su "
                         "Traziva)."_s),
                 etiquetas.isEmpty());
        // constFirst must not be called on an empty list; with no days the choice has to stay
        // empty, as elegidas says.
        if (!etiquetas.isEmpty())
            porDia->menu()->actions().constFirst()->trigger();
        QCOMPARE(vista->seleccion(), QSet<QString>(elegidas.cbegin(), elegidas.cend()));
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // The rows and the selection are there before the service answers; until it does, the day
    // section reads "Cargando…".
    void losDiasLleganDespues()
    {
        const QString codigo = crearEnLaNube();
        const QString ruta = EntornoSesion::ruta(codigo, u"/sides/dias"_s);
        m_entorno.servicio.responder(
            {{"metodo", "GET"},
             {"ruta", ruta},
             {"estado", 200},
             {"cuerpo",
              QJsonObject {{"dias",
                            QJsonArray {QJsonObject {{"fecha", "2024-02-05"},
                                                     {"escenaIds", QJsonArray()}}}}}}});
        EditorNativo *editor = m_ventana.abrir(codigo);
        QVERIFY(editor);
        // Built here, the sheet cannot have its answer before the event loop turns again.
        VistaSides vista(editor->sesion(), editor->control());
        // The scenes come from the session already open, so they are there before any answer
        // arrives.
        QCOMPARE(vista.escenas().size(), 3);
        QLabel *cargando = nullptr;
        for (QLabel *etiqueta : vista.findChildren<QLabel *>()) {
            if (etiqueta->text() == u"Cargando…")
                cargando = etiqueta;
        }
        // This sheet is built but not shown, so isVisible would be false for everything. isHidden
        // tells whether the widget itself is set to be hidden, which is what matters here.
        QVERIFY(cargando && !cargando->isHidden());
        QToolButton *porDia = menuDias(vista);
        QVERIFY(porDia && porDia->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!porDia->isHidden(), 10000);
        QVERIFY(cargando->isHidden());
        // A day that names no scene is still listed, with a count of zero.
        QCOMPARE(porDia->menu()->actions().size(), 1);
        QCOMPARE(porDia->menu()->actions().constFirst()->text(),
                 u"Día 1 · Lunes, 5 de Febrero de 2024 (0 escenas)"_s);
    }

    // A local script has its own days and no service to ask.
    void unGuionLocalNoPreguntaLosDias()
    {
        // Clears the requests recorded so far, so the loop at the end sees those made from here
        // on.
        m_entorno.servicio.borrarPeticiones();
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        QVERIFY(!muestra(*vista, u"Cargando…"_s));
        QToolButton *porDia = menuDias(*vista);
        QVERIFY(porDia && porDia->isVisible());
        QCOMPARE(porDia->menu()->actions().size(), 1);
        // Looks at the path of each request instead of demanding none, since opening the editor
        // may ask the service for other things.
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones()) {
            const QString ruta = peticion.toObject().value("ruta").toString();
            QVERIFY2(!ruta.contains(u"sides"), qPrintable(ruta));
        }
    }

    // A marked cloud script with every scene chosen is the whole script: the service's marked
    // PDF, asked with the position, is what lands in the folder. An error page is no PDF, and
    // one scene fewer is drawn here.
    void todasLasEscenasDeUnGuionMarcadoVienenDelServicio()
    {
        const QString codigo = crearEnLaNube({{"marca_forense", true}});
        const QString ruta = EntornoSesion::ruta(codigo, u"/pdf"_s);
        // The answer is limited to one use, leaving the second request to the error page set
        // further down.
        m_entorno.servicio.responder({{"metodo", "GET"},
                                      {"ruta", ruta},
                                      {"estado", 200},
                                      {"cuerpo", "%PDF-1.4 del servicio"},
                                      {"veces", 1}});
        int busquedas = 0;
        m_escritorio.buscarUbicacionCon(
            [&](std::chrono::milliseconds tope) -> QCoro::Task<std::optional<Ubicacion>> {
                ++busquedas;
                // A search with a limit other than six seconds finds nothing, so the position
                // expected in the header below also proves the limit that was asked for.
                if (tope != std::chrono::seconds(6))
                    co_return std::nullopt;
                co_return Ubicacion {40.4168, -3.7038, 12.6};
            });
        VistaSides *vista = mostrar(codigo);
        QVERIFY(vista);
        QTest::mouseClick(boton(*vista, u"Todas"_s), Qt::LeftButton);
        QPushButton *generar = boton(*vista, u"Generar PDF"_s);
        QVERIFY(generar && generar->isEnabled());
        QTest::mouseClick(generar, Qt::LeftButton);
        // Read right after the click, before the answer can arrive: while the PDF is on its way
        // the button is disabled, so a second click can't start another run.
        QCOMPARE(generar->text(), u"Generando…"_s);
        QVERIFY(!generar->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.abiertas().size(), 1, 10000);
        QCOMPARE(generar->text(), u"Generar PDF"_s);
        QVERIFY(generar->isEnabled());
        const QString archivo = m_escritorio.abiertas().constFirst().toLocalFile();
        // The body is not a PDF that could be read, so the bytes are compared: the file must hold
        // just what the service sent.
        QCOMPARE(GuionImpreso::leer(archivo), QByteArray("%PDF-1.4 del servicio"));
        QCOMPARE(busquedas, 1);
        QJsonArray peticiones = m_entorno.servicio.peticiones(ruta, u"GET"_s);
        QCOMPARE(peticiones.size(), 1);
        // Latitude and longitude are written with five decimals and the accuracy as a whole
        // number: 40.4168 becomes 40.41680 and 12.6 rounds to 13.
        QCOMPARE(peticiones.last()
                     .toObject()
                     .value("cabeceras")
                     .toObject()
                     .value("x-tavorline-ubicacion"),
                 QJsonValue("40.41680,-3.70380,13"));

        // An error page with a success status: the alert, and the file left as it was.
        m_entorno.servicio.responder(
            {{"metodo", "GET"}, {"ruta", ruta}, {"estado", 200}, {"cuerpo", "<html>Error</html>"}});
        QTest::mouseClick(generar, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.alertas().size(), 1, 10000);
        QCOMPARE(m_escritorio.alertas().constFirst(), u"No se pudo generar el PDF."_s);
        // The alert can come before the button is back, so this waits as well. After a failure the
        // user must be able to try again.
        QTRY_VERIFY(generar->isEnabled());
        QCOMPARE(m_escritorio.abiertas().size(), 1);
        QCOMPARE(GuionImpreso::leer(archivo), QByteArray("%PDF-1.4 del servicio"));

        // One scene fewer: the sides are drawn here, with no request.
        auto *lista = vista->findChild<QListWidget *>(u"escenas"_s);
        // Row 2 is scene 3; the space takes it out and leaves 1 and 2, so the choice is no longer
        // the whole script.
        lista->setFocus();
        lista->setCurrentRow(2);
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(vista->seleccion().size(), 2);
        QTest::mouseClick(generar, Qt::LeftButton);
        QCOMPARE(m_escritorio.abiertas().size(), 2);
        // The two requests belong to the earlier runs with every scene chosen. The count of
        // searches below stays at two for the same reason: drawing here asks for no position.
        QCOMPARE(m_entorno.servicio.peticiones(ruta, u"GET"_s).size(), 2);
        const PdfPrueba pdf(GuionImpreso::leer(archivo));
        QVERIFY(pdf.valido());
        QVERIFY(pdf.texto(0).contains(u"Escs. 1, 2"));
        QCOMPARE(busquedas, 2);
    }

    // Sides written on a disk that fills up partway: the earlier file stays, nothing opens, the
    // alert names the file and why, and no temporary file is left beside it.
    void unDiscoLlenoDejaLosSidesAnteriores()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        vista->agregar({vista->escenas().at(1).id});
        const SesionGuion &sesion
            = qobject_cast<EditorNativo *>(m_ventana.ventana->centralWidget())->sesion();
        // Built the same way as the sheet names its file, so that the earlier file lies exactly
        // where the new one would go.
        const QString nombre = sesion.nombreArchivo() + u"-sides.pdf"_s;
        const QString carpeta = VistaSides::carpetaPrivada();
        QVERIFY(!carpeta.isEmpty());
        const QString ruta = QDir(carpeta).filePath(nombre);
        {
            // The inner block closes the file, so "antes" is on disk before the sheet tries to
            // replace it.
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        // Lists the folder afresh on each call. Hidden entries are included because a leftover
        // temporary file could have a name starting with a dot.
        const auto contenido = [&carpeta] {
            return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QStringList antes = contenido();
        {
            // Files are limited to 100 bytes while this object lives, far less than a PDF needs.
            // The wait for the alert stays inside the block so that the limit holds until the
            // write has failed, and it is lifted before the checks below.
            LimiteTamano lleno(100);
            QTest::mouseClick(boton(*vista, u"Generar PDF"_s), Qt::LeftButton);
            QTRY_COMPARE(m_escritorio.alertas().size(), 1);
        }
        QCOMPARE(m_escritorio.alertas().constFirst(),
                 u"No se pudo guardar «"_s + nombre
                     + u"»: El archivo es más grande de lo que el disco permite."_s);
        QVERIFY(m_escritorio.abiertas().isEmpty());
        // The old content must be whole, which shows that the failed write did not touch the file
        // in place.
        QCOMPARE(GuionImpreso::leer(ruta), QByteArray("antes"));
        QCOMPARE(contenido(), antes);
    }
};

// The class has Q_OBJECT in a .cpp, so the moc output has to be included here, after the class is
// complete.
REGISTRAR_PRUEBA(tst_VistaSides)
#include "tst_VistaSides.moc"
