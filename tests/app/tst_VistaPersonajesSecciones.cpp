// The sections of the character sheet over a real editor and the real collaboration core: the
// profile fields, the arc, the relations and the dialogue, with every write read back from what
// the core then reports.
#include "personajes/VistaPersonajes.h"

#include "EntornoSesion.h"
#include "GuionNotacion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "comun/Grafemas.h"
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "personajes/CampoFicha.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;

namespace {

// ANA shares 5 scenes with PEPE, 3 with EVA and LUIS, none with BETO; PEPE shares 4 with EVA
// and 1 with BETO.
const QStringList reparto {
    "#INT. CASA - DÍA",
    "@ANA",
    "Uno.",
    "@PEPE",
    "Dos.",
    "@EVA",
    "Tres.",
    "@LUIS",
    "Cuatro.",
    "#INT. BAR - DÍA",
    "@ANA",
    "Uno.",
    "@PEPE",
    "Dos.",
    "@EVA",
    "Tres.",
    "@LUIS",
    "Cuatro.",
    "#INT. MAR - DÍA",
    "@ANA",
    "Uno.",
    "@PEPE",
    "Dos.",
    "@EVA",
    "Tres.",
    "@LUIS",
    "Cuatro.",
    "#EXT. PUERTO",
    "@ANA",
    "Uno.",
    "@PEPE",
    "Dos.",
    "#EXT. FARO",
    "@ANA",
    "Uno.",
    "@PEPE",
    "Dos.",
    "#EXT. MONTE",
    "@BETO",
    "Cinco.",
    "@PEPE",
    "Seis.",
    "@LUIS",
    "Siete.",
    "#EXT. RÍO",
    "@EVA",
    "Ocho.",
    "@PEPE",
    "Nueve.",
};

// A field of a setup; one with a label is one a writer added.
QJsonObject campo(const char *id, const char *tipo, bool visible = true,
                  const char *etiqueta = nullptr)
{
    // A label brings the "propio" mark with it: campo("d", "corto", true, "Edad") gives a visible
    // field with "etiqueta" set to "Edad" and "propio" set to true, while campo("bio", "largo")
    // has neither key.
    QJsonObject registro {{"id", id}, {"tipo", tipo}, {"visible", visible}};
    if (etiqueta) {
        registro.insert("etiqueta", etiqueta);
        registro.insert("propio", true);
    }
    return registro;
}

// The base fields hidden, so a setup shows only the fields it lists first.
QJsonArray soloEstos(QJsonArray campos)
{
    // Fields already in the list keep their place and their visibility; each missing base field is
    // appended as hidden. A list of a, b, c, d and bio ends up with ten entries, the last five of
    // them hidden.
    QStringList vistos;
    for (const QJsonValue &c : campos)
        vistos.append(c.toObject().value("id").toString());
    for (const char *id : {"quiere", "necesita", "herida", "defecto", "habla", "bio"})
        if (!vistos.contains(QLatin1String(id)))
            campos.append(campo(id, "largo", false));
    return campos;
}

} // namespace

// Tests type and click in the real sheet, or call its members where the exact input matters, and
// then read the character back through the session. The signal versionRepartoCambiada marks each
// cast edit, so counting it shows how many writes an action made and when.
class tst_VistaPersonajesSecciones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The editor outlives the sheet: a test can close the characters window and raise it again
    // over the same session, which shows what was really stored.
    std::unique_ptr<EditorNativo> m_editor;

    // Creates the script and returns its code. The owner is Ana unless `extra` names another;
    // title, content and catalogue are set here and replace whatever `extra` holds under those
    // keys.
    QString crear(const QStringList &lineas, const QJsonArray &catalogo = {},
                  QJsonObject extra = {})
    {
        if (!extra.contains("dueno"))
            extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Reparto");
        extra.insert("contenido", guionEnNotacion(lineas));
        extra.insert("catalogo", catalogo);
        return m_entorno.servicio.gancho("POST", "guiones", extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    // Opens the editor, waits up to ten seconds for an index with rows and then raises the sheet.
    // Null means one of those steps failed. Assigning m_editor builds the new editor before the
    // old one is destroyed, so a test that opens twice resets it first.
    VistaPersonajes *abrirEditor(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        const auto conFilas = [this] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        if (!QTest::qWaitFor(conFilas, 10000))
            return nullptr;
        return abrirHoja();
    }

    // Raises the characters window over the open editor, as the "Personajes…" command does.
    VistaPersonajes *abrirHoja()
    {
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        auto *hoja = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        // Qt gives keyboard focus to a widget only inside the active window, and several tests
        // wait for hasFocus().
        QApplication::setActiveWindow(hoja);
        return hoja;
    }

    void cerrarHoja(VistaPersonajes *hoja)
    {
        // Closing may hide the sheet or destroy it. The guarded pointer turns null in the second
        // case, so the wait never reads a dead object.
        QPointer<VistaPersonajes> vigilada(hoja);
        hoja->escape();
        QTRY_VERIFY(vigilada.isNull() || !vigilada->isVisible());
        // Also waits until the command counts as closed, so that a later abrirHoja() starts from a
        // closed window.
        QTRY_VERIFY(!m_editor->control().acciones().abierta(u"personajes"));
    }

    // Fetched on each use, because a redraw can change what the scroll area holds.
    static QWidget *ficha(VistaPersonajes &hoja) { return hoja.m_desplazable->widget(); }

    template<typename T>
    static T *en(VistaPersonajes &hoja, const QString &nombre)
    {
        return ficha(hoja)->findChild<T *>(nombre);
    }

    // Gives a copy of the character as it stands now, or an empty one if the name is unknown. A
    // copy does not follow later writes, so tests ask again after each edit.
    static Personaje personaje(VistaPersonajes &hoja, const QString &nombre)
    {
        return hoja.actual(nombre).value_or(Personaje());
    }

    static void elegir(VistaPersonajes &hoja, const QString &nombre) { hoja.elegir(nombre); }

    // Visibility is measured relative to `donde`, so a child counts even if its window is not on
    // screen, and one hidden inside the sheet does not.
    static QStringList textosVisibles(QWidget *donde)
    {
        QStringList textos;
        for (QLabel *l : donde->findChildren<QLabel *>())
            if (l->isVisibleTo(donde))
                textos.append(l->text());
        for (QPushButton *b : donde->findChildren<QPushButton *>())
            if (b->isVisibleTo(donde))
                textos.append(b->text());
        return textos;
    }

    static void pulsar(QWidget *boton)
    {
        QVERIFY(boton);
        QTest::mouseClick(boton, Qt::LeftButton);
    }

    // The current catalogue's cast entry of a character, as the script holds it.
    QJsonObject entrada(const QString &nombre)
    {
        // The stored name is put in capitals before comparing, so `nombre` must be given in
        // capitals. Without a match the result is an empty object, in which every key reads as
        // undefined.
        for (const QJsonObject &e : m_editor->sesion().catalogoDesglose())
            if (e.value("categoria").toString() == u"Reparto"
                && e.value("nombre").toString().toUpper() == nombre)
                return e;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaPersonajesSecciones").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Typing starts a pause and the write comes when it ends, so eight letters make one cast edit
    // and not eight.
    void escribirUnCampoLoGuardaMedioSegundoDespues()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        QSignalSpy ediciones(&m_editor->sesion(), &SesionGuion::versionRepartoCambiada);
        auto *celda = en<QWidget>(*hoja, "campo_quiere");
        QVERIFY(celda);
        QCOMPARE(celda->findChild<QLabel *>("etiqueta")->text(), "Lo que quiere");
        auto *editor = celda->findChild<QPlainTextEdit *>();
        QVERIFY(editor);
        // A QPlainTextEdit receives its mouse events on the viewport; a click sent to the widget
        // itself would not give it the focus.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, "Venganza");
        // Checked right after the last key: nothing has been written yet. The next line then waits
        // for the single edit.
        QCOMPARE(ediciones.size(), 0);
        QTRY_COMPARE(ediciones.size(), 1);
        QCOMPARE(personaje(*hoja, "ANA").campos.value("quiere"), "Venganza");
        // The same editor, still focused, after the sheet was drawn again.
        auto *despues = en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>();
        // The pointers are compared, not just the texts: a replaced editor would lose the caret
        // and the focus while the writer is typing.
        QCOMPARE(despues, editor);
        QTRY_VERIFY(despues->hasFocus());
        // A second without another edit shows that redrawing after the save does not set off a new
        // one.
        QVERIFY(!ediciones.wait(1000));

        // The sheet is closed and raised again so that the text comes from what was stored and not
        // from the widget it was typed into.
        cerrarHoja(hoja);
        hoja = abrirHoja();
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        QCOMPARE(en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>()->toPlainText(),
                 "Venganza");
    }

    void loEscritoNoPasaAOtroPersonaje()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        auto *editor = en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, "Miedo");
        // Another character before the pause ends: the typed text is ANA's alone.
        elegir(*hoja, "LUIS");
        // LUIS gets an editor of his own. If the widget were reused, the pending text could be
        // shown, or saved, under the wrong name.
        auto *suyo = en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>();
        QVERIFY(suyo != editor);
        QCOMPARE(suyo->toPlainText(), "");
        // The delayed write reaches ANA although LUIS is the one on screen: the pending text stays
        // tied to the character it was typed for.
        QTRY_COMPARE(personaje(*hoja, "ANA").campos.value("quiere"), "Miedo");
        QVERIFY(!personaje(*hoja, "LUIS").campos.contains("quiere"));
        elegir(*hoja, "ANA");
        QCOMPARE(en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>()->toPlainText(),
                 "Miedo");
    }

    void unTextoEnBlancoBorraYUnoLargoSeCorta()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        // Spaces around real text are kept as typed. Only a text made of nothing but blanks
        // removes the field, which is the next case.
        hoja->escribirCampo(personaje(*hoja, "ANA"), "quiere", "  Venganza  ");
        QCOMPARE(personaje(*hoja, "ANA").campos.value("quiere"), "  Venganza  ");

        auto *editor = en<QWidget>(*hoja, "campo_quiere")->findChild<QPlainTextEdit *>();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTRY_VERIFY(editor->hasFocus());
        // Everything is replaced by spaces, a line break and one more space, so the line break has
        // to count as blank too.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "   ");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Space);
        QTRY_VERIFY(!personaje(*hoja, "ANA").campos.contains("quiere"));
        QVERIFY(!entrada("ANA").value("ficha_quiere").isString());

        // Three people joined by two zero-width joiners: a reader sees one character, but it takes
        // 8 UTF-16 units.
        const QString familia = QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"
                                                  "\xe2\x80\x8d\xf0\x9f\x91\xa7");
        // By visible characters this is 4999 + 1 + 999 + 1 = 6000, and the limit of 5000 falls
        // right after the family. Counting UTF-16 units instead would cut at unit 5000, inside the
        // first person's surrogate pair, and leave a broken character at the end.
        const QString largo = QString(4999, u'a') + familia + QString(999, u'b')
            + QString::fromUtf8("\xf0\x9f\x98\x80");
        QCOMPARE(Grafemas::contar(largo), 6000);
        hoja->escribirCampo(personaje(*hoja, "ANA"), "quiere", largo);
        const QString guardado = personaje(*hoja, "ANA").campos.value("quiere");
        QCOMPARE(Grafemas::contar(guardado), 5000);
        QVERIFY(guardado.endsWith(familia));
    }

    void losCamposLargosVanDeDosEnDos()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        // The setup is replaced whole. Three long fields in a row leave the third without a
        // partner, and the short field after it must not fill the gap.
        hoja->cambiarConfig([](ConfigPersonajes &c) {
            c = ConfigPersonajes::de(QJsonObject {
                {"campos",
                 soloEstos({campo("a", "largo", true, "A"), campo("b", "largo", true, "B"),
                            campo("c", "largo", true, "C"), campo("d", "corto", true, "Edad"),
                            campo("bio", "largo")})}});
        });
        const auto celda = [&](const char *id) {
            return en<QWidget>(*hoja, QStringLiteral("campo_") + QLatin1String(id));
        };
        QWidget *a = celda("a");
        QWidget *b = celda("b");
        QWidget *c = celda("c");
        QWidget *d = celda("d");
        QWidget *bio = celda("bio");
        QVERIFY(a && b && c && d && bio);
        // Positions and widths mean something only once the layout has been applied, so the test
        // waits for the first cell to be visible.
        QTRY_VERIFY(a->isVisible());
        QCOMPARE(a->y(), b->y());
        QVERIFY(c->y() > a->y());
        QVERIFY(d->y() > c->y());
        QVERIFY(bio->y() > d->y());
        // C stands alone beside a filler of the same share, D and "bio" take the whole row.
        QVERIFY(qAbs(c->width() - a->width()) <= 1);
        // A full row is two halves plus the gap between them, so it has to be strictly wider than
        // twice the width of A.
        QVERIFY(d->width() > 2 * a->width());
        QCOMPARE(d->width(), bio->width());
        // Just one filler: the one beside C. A and B complete their row, and the fields that take
        // a whole row need none.
        QCOMPARE(ficha(*hoja)->findChildren<QWidget *>("relleno").size(), 1);
        QCOMPARE(d->findChild<QLabel *>("etiqueta")->text(), "Edad · campo propio");
        QVERIFY(d->findChild<QLineEdit *>());
        // The biography's editor is 120 pixels high, against 66 for another long field.
        QCOMPARE(bio->findChild<QPlainTextEdit *>()->height(), 6 * 18 + 12);
        QCOMPARE(a->findChild<QPlainTextEdit *>()->height(), 3 * 18 + 12);
        QCOMPARE(a->findChild<QPlainTextEdit *>()->placeholderText(), "Escribe aquí…");
    }

    void lasPropuestasSeUsanEnOrdenYSoloMientrasElCampoEsteVacio()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        // "habla" is the one field hidden. It also gets a proposal below, which must be left out
        // of the count and out of "usar todas".
        hoja->cambiarConfig([](ConfigPersonajes &c) {
            for (ConfigPersonajes::Campo &campo : c.campos)
                campo.visible = campo.id != u"habla";
        });
        hoja->estado().sugerencias["ANA"] = {{"quiere", "Venganza"},
                                             {"necesita", "Perdonar"},
                                             {"herida", "La guerra"},
                                             {"habla", "Poco"}};
        // The proposals were put into the state by hand, so the test itself emits the change that
        // makes the sheet redraw.
        Q_EMIT hoja->estado().cambiado();
        QCOMPARE(en<QLabel>(*hoja, "textoBanner")->text(),
                 "Nexvia propuso 3 campos vacíos a partir de las escenas de ANA. Revisa cada "
                 "propuesta; lo que ya escribiste no se toca.");
        // While a proposal waits in an empty field, its box takes the place of the editor.
        QVERIFY(en<QWidget>(*hoja, "campo_quiere")->findChild<QFrame *>("cajaPropuesta"));
        QVERIFY(!en<QWidget>(*hoja, "campo_quiere")->findChild<CampoFicha *>());

        QStringList escritas;
        // On each cast edit, notes which profile keys ANA has at that moment. A QJsonObject
        // returns its keys sorted, so after the second write the list reads
        // "ficha_necesita,ficha_quiere" although "quiere" was written first.
        connect(&m_editor->sesion(), &SesionGuion::versionRepartoCambiada, this, [&] {
            const QJsonObject ana = entrada("ANA");
            QStringList claves;
            for (const QString &clave : ana.keys())
                if (clave.startsWith("ficha_"))
                    claves.append(clave);
            escritas.append(claves.join(','));
        });
        pulsar(en<QPushButton>(*hoja, "usarTodas"));
        // One cast edit per field, in the setup's order.
        QCOMPARE(escritas,
                 (QStringList {"ficha_quiere", "ficha_necesita,ficha_quiere",
                               "ficha_herida,ficha_necesita,ficha_quiere"}));
        QCOMPARE(personaje(*hoja, "ANA").campos.value("herida"), "La guerra");
        // The hidden field's proposal is neither written nor lost; it stays for when the field is
        // shown again. The banner goes all the same, as no visible field has a proposal left.
        QCOMPARE(hoja->estado().sugerencias.value("ANA"),
                 (QHash<QString, QString> {{"habla", "Poco"}}));
        QTRY_VERIFY(!en<QWidget>(*hoja, "bannerSugerencias"));

        // Another writer fills a field that has a proposal: it is hidden, and using it writes
        // nothing but drops it.
        hoja->estado().sugerencias["ANA"].insert("defecto", "Orgullo");
        Q_EMIT hoja->estado().cambiado();
        QVERIFY(en<QWidget>(*hoja, "campo_defecto")->findChild<QFrame *>("cajaPropuesta"));
        // The edit goes through the session and not through the sheet, as a change from elsewhere
        // would. The sheet has to notice that the field is no longer empty.
        m_editor->sesion().editarReparto({QJsonObject {
            {"nombre", "ANA"}, {"claves", QJsonObject {{"ficha_defecto", "Celos"}}}}});
        QVERIFY(!en<QWidget>(*hoja, "campo_defecto")->findChild<QFrame *>("cajaPropuesta"));
        QVERIFY(!hoja->sugerencia(personaje(*hoja, "ANA"), "defecto"));
        escritas.clear();
        // The field already holds "Celos", so accepting the proposal makes no cast edit and
        // discards "Orgullo". What someone wrote wins over what was proposed.
        hoja->usarSugerencia(personaje(*hoja, "ANA"), "defecto");
        QVERIFY(escritas.isEmpty());
        QCOMPARE(personaje(*hoja, "ANA").campos.value("defecto"), "Celos");
        QVERIFY(!hoja->estado().sugerencias.value("ANA").contains("defecto"));

        // "Descartar todas" drops every proposal of ANA, hidden ones too, and writes nothing.
        hoja->estado().sugerencias["ANA"].insert("bio", "Nació en el puerto.");
        Q_EMIT hoja->estado().cambiado();
        // At this point ANA has two proposals: "bio", which is visible, and "habla", whose field
        // is hidden. Both have to go.
        pulsar(en<QPushButton>(*hoja, "descartarTodas"));
        QVERIFY(hoja->estado().sugerencias.value("ANA").isEmpty());
        QVERIFY(escritas.isEmpty());
        // With the proposal gone and the field still empty, the normal editor is back.
        QVERIFY(en<QWidget>(*hoja, "campo_bio")->findChild<CampoFicha *>());
    }

    void unMomentoNuevoSeValidaYSeGuarda()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "BETO");
        QVERIFY(en<QLabel>(*hoja, "sinArco"));
        QCOMPARE(en<QLabel>(*hoja, "sinArco")->text(), "BETO no tiene arco.");
        pulsar(en<QPushButton>(*hoja, "anadirArco"));
        auto *caja = en<QWidget>(*hoja, "editorMomento");
        QVERIFY(caja);
        auto *escena = caja->findChild<QComboBox *>("escenaMomento");
        // Every scene in order; BETO is only in the sixth, which is preselected.
        QCOMPARE(escena->count(), 7);
        // The choice starts at the first scene where the character appears. The others are offered
        // too, marked "(no aparece)", because a moment may belong to a scene without the
        // character.
        QCOMPARE(escena->currentText(), "Esc. 6 · MONTE");
        QCOMPARE(escena->itemText(0), "Esc. 1 · CASA (no aparece)");
        auto *texto = caja->findChild<QLineEdit *>();
        texto->setFocus();
        QTest::keyClicks(texto, "   ");
        pulsar(caja->findChild<QPushButton *>("anadir"));
        // Looked up again, since showing the error may have rebuilt the box.
        caja = en<QWidget>(*hoja, "editorMomento");
        QVERIFY(caja);
        auto *error = caja->findChild<QLabel *>("error");
        QCOMPARE(error->text(), "Escribe qué pasa en ese momento.");
        QVERIFY(error->isVisibleTo(caja));
        // Choosing a scene keeps the error; typing a letter clears it.
        escena = caja->findChild<QComboBox *>("escenaMomento");
        escena->setFocus();
        QTest::keyClick(escena, Qt::Key_Up);
        QCOMPARE(hoja->estado().momentoNuevo->primero, "l32");
        QVERIFY(error->isVisibleTo(caja));
        texto = caja->findChild<QLineEdit *>();
        texto->setFocus();
        // End puts the caret after anything still in the field, so the new letters are added to
        // it. The stored text is "Se va", with no blanks in front.
        QTest::keyClick(texto, Qt::Key_End);
        QTest::keyClicks(texto, "Se va");
        QVERIFY(!error->isVisibleTo(caja));
        QVERIFY(hoja->estado().momentoNuevo->error.isEmpty());
        QTest::keyClick(texto, Qt::Key_Return);

        // Saving discards the draft; if it stayed, the sheet would go on showing the box for a new
        // moment.
        QVERIFY(!hoja->estado().momentoNuevo);
        const QList<Personaje::Momento> arco = personaje(*hoja, "BETO").arco;
        QCOMPARE(arco.size(), 1);
        QCOMPARE(arco.first().texto, "Se va");
        QCOMPARE(arco.first().escena, "l32");
        const QJsonObject guardado = entrada("BETO").value("arco_" + arco.first().id).toObject();
        // The moment lives in the cast entry under "arco_" plus its id, with the scene and the
        // text as its only keys. The scene number is worked out on reading and is not stored, so
        // it can follow changes in the script.
        QCOMPARE(guardado, (QJsonObject {{"escena", "l32"}, {"texto", "Se va"}}));

        // A moment of 600 characters is written as its first 500.
        hoja->escribirMomento(personaje(*hoja, "BETO"), arco.first().id, "l32", QString(600, u'x'));
        QCOMPARE(personaje(*hoja, "BETO").arco.first().texto, QString(500, u'x'));
    }

    void unMomentoSinEscenaSeVuelveAColocar()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        hoja->escribirMomento(personaje(*hoja, "ANA"), "m1", "l27", "Duda");
        auto *fila = en<QWidget>(*hoja, "momento_m1");
        QVERIFY(fila);
        auto *ir = fila->findChild<QPushButton *>("irAEscena");
        QCOMPARE(ir->text(), "Esc. 4");
        QCOMPARE(ir->toolTip(), "Ir a la escena 4");
        cerrarHoja(hoja);

        // The fourth heading is deleted in the editor: the moment loses its scene.
        VistaGuion *vista = m_editor->control().vista;
        const QTextBlock encabezado = vista->documento()->findBlockByNumber(27);
        QCOMPARE(encabezado.text(), "EXT. PUERTO");
        QTextCursor seleccion(vista->documento());
        // The selection starts at the end of the previous line, before its paragraph break, and
        // stops at the end of the heading's text. Deleting it removes the heading and one break,
        // so no empty line is left and the cues below pass to the scene before.
        seleccion.setPosition(encabezado.previous().position() + encabezado.previous().length()
                              - 1);
        seleccion.setPosition(encabezado.position() + encabezado.length() - 1,
                              QTextCursor::KeepAnchor);
        vista->ponerCursor(seleccion);
        vista->setFocus();
        QTest::keyClick(vista, Qt::Key_Backspace);
        // Seven scenes become six. The sheet is raised only after the index shows it, or it could
        // still find the old heading.
        QTRY_COMPARE(m_editor->control().filasIndice()->size(), 6);

        hoja = abrirHoja();
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        QVERIFY(personaje(*hoja, "ANA").arco.first().huerfano);
        auto *elegirEscena = en<QWidget>(*hoja, "momento_m1")->findChild<QComboBox *>();
        QVERIFY(elegirEscena);
        QCOMPARE(elegirEscena->width(), 160);
        QCOMPARE(elegirEscena->currentText(), "Escena borrada");
        elegirEscena->showPopup();
        QTRY_VERIFY(elegirEscena->view()->isVisible());
        // With the popup open the keys go to its list. Two steps down end on scene 2, as the
        // number read below confirms.
        QTest::keyClick(elegirEscena->view(), Qt::Key_Down);
        QTest::keyClick(elegirEscena->view(), Qt::Key_Down);
        QTest::keyClick(elegirEscena->view(), Qt::Key_Return);
        const Personaje::Momento m = personaje(*hoja, "ANA").arco.first();
        // Placing the moment again changes its scene alone: the id and the text stay, and the same
        // row stops being an orphan.
        QCOMPARE(m.id, "m1");
        QCOMPARE(m.texto, "Duda");
        QCOMPARE(m.numero, "2");
        QVERIFY(!m.huerfano);
    }

    void usarTodosLosMomentosPropuestos()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "EVA");
        hoja->estado().arcoPropuesto["EVA"] = {{{"p1", "l0", "1", "Llega", false},
                                                {"p2", "l9", "2", "Miente", false},
                                                {"p3", "l44", "7", "Confiesa", false}},
                                               {}};
        Q_EMIT hoja->estado().cambiado();
        auto *caja = en<QWidget>(*hoja, "propuestasArco");
        QVERIFY(caja);
        QVERIFY(caja->findChild<QLabel *>("textoPropuestas")
                    ->text()
                    .startsWith("Nexvia propuso 3 momentos a partir de las escenas de EVA."));
        // No empty-arc row while proposals wait.
        QVERIFY(!en<QLabel>(*hoja, "sinArco"));
        QStringList textos;
        // Reads the arc again on every edit, so after the click it holds the final order. It works
        // without waiting because the edits and their signals happen during the click.
        connect(&m_editor->sesion(), &SesionGuion::versionRepartoCambiada, this, [&] {
            textos.clear();
            for (const Personaje::Momento &m : personaje(*hoja, "EVA").arco)
                textos.append(m.texto);
        });
        QList<int> cuantos;
        connect(&m_editor->sesion(), &SesionGuion::versionRepartoCambiada, this,
                [&] { cuantos.append(int(personaje(*hoja, "EVA").arco.size())); });
        pulsar(caja->findChild<QPushButton *>("usarTodos"));
        // One edit per moment, so the arc grows 1, 2, 3 instead of jumping to three at once.
        QCOMPARE(cuantos, (QList<int> {1, 2, 3}));
        QCOMPARE(textos, (QStringList {"Llega", "Miente", "Confiesa"}));
        // New ids: a proposal's own id is never written.
        for (const Personaje::Momento &m : personaje(*hoja, "EVA").arco)
            QVERIFY(!m.id.startsWith("p"));
        // Once used, the whole entry for EVA goes, not just its moments; otherwise the box could
        // be drawn again with nothing in it.
        QVERIFY(!hoja->estado().arcoPropuesto.contains("EVA"));
        QTRY_VERIFY(!en<QWidget>(*hoja, "propuestasArco"));
    }

    void lasRelaciones()
    {
        VistaPersonajes *hoja = abrirEditor(crear(reparto));
        QVERIFY(hoja);
        elegir(*hoja, "ANA");
        const QList<std::pair<QString, qint64>> esperados {
            {"PEPE", 5}, {"EVA", 3}, {"LUIS", 3}, {"BETO", 0}};
        // Candidates go from most to fewest shared scenes. EVA and LUIS tie at 3, and BETO, who
        // shares none, is still offered, at the end.
        QCOMPARE(hoja->candidatos(personaje(*hoja, "ANA")), esperados);
        QCOMPARE(en<QLabel>(*hoja, "sinRelaciones")->text(), "Sin relaciones.");
        pulsar(en<QPushButton>(*hoja, "anadirRelacion"));
        auto *caja = en<QWidget>(*hoja, "editorRelacion");
        auto *con = caja->findChild<QComboBox *>();
        // The partner with most scenes in common is chosen from the start. The count is part of
        // the label only when there is one, so BETO appears as a bare name.
        QCOMPARE(con->currentText(), "PEPE · 5 escenas juntos");
        QCOMPARE(con->itemText(3), "BETO");
        con->setFocus();
        QTest::keyClick(con, Qt::Key_Down);
        auto *texto = caja->findChild<QLineEdit *>();
        texto->setFocus();
        QTest::keyClicks(texto, "  Rival  ");
        QTest::keyClick(texto, Qt::Key_Return);
        const QList<Personaje::Relacion> relaciones = personaje(*hoja, "ANA").relaciones;
        QCOMPARE(relaciones.size(), 1);
        QCOMPARE(relaciones.first().con, "EVA");
        // The blanks around a relation's text are dropped, unlike those of a profile field, which
        // are kept.
        QCOMPARE(relaciones.first().texto, "Rival");
        // The count is not typed by anyone: it is taken from the scenes where both appear.
        QCOMPARE(relaciones.first().juntos, 3);
        // EVA is no longer offered.
        QCOMPARE(hoja->candidatos(personaje(*hoja, "ANA")),
                 (QList<std::pair<QString, qint64>> {{"PEPE", 5}, {"LUIS", 3}, {"BETO", 0}}));
        auto *fila = en<QWidget>(*hoja, "relacion_" + relaciones.first().id);
        QVERIFY(fila);
        QCOMPARE(fila->findChild<QLabel *>("juntos")->text(), "3 escenas juntos");
        QVERIFY(en<QPushButton>(*hoja, "anadirRelacion"));
        QCOMPARE(en<QPushButton>(*hoja, "anadirRelacion")->text(), "+ Añadir relación");

        // Emptying the text keeps the relation.
        auto *campo = fila->findChild<QLineEdit *>();
        QTest::mouseClick(campo, Qt::LeftButton);
        QTRY_VERIFY(campo->hasFocus());
        // An empty text is a valid value here. The relation still says who it is with, so the key
        // stays with "texto" empty, whereas a blank profile field loses its key.
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(personaje(*hoja, "ANA").relaciones.size(), 1);
        QCOMPARE(personaje(*hoja, "ANA").relaciones.first().texto, "");
        QCOMPARE(entrada("ANA").value("rel_" + relaciones.first().id).toObject(),
                 (QJsonObject {{"con", "EVA"}, {"texto", ""}}));

        // No partner chosen.
        hoja->estado().relacionNueva = EstadoPersonajes::Borrador {};
        hoja->guardarRelacion(personaje(*hoja, "ANA"));
        QCOMPARE(en<QWidget>(*hoja, "editorRelacion")->findChild<QLabel *>("error")->text(),
                 "Elige con quién.");
        QCOMPARE(personaje(*hoja, "ANA").relaciones.size(), 1);
    }

    // PEPE meets BETO in scene 6 alone, and EVA in scenes 1, 2, 3 and 7. MARTA is not in the
    // script, so her relation has no count and an empty text is expected.
    void lasEscenasJuntasDeCadaRelacion_data()
    {
        QTest::addColumn<QString>("con");
        QTest::addColumn<QString>("juntos");
        QTest::newRow("una") << "BETO"
                             << "1 escena juntos";
        QTest::newRow("cuatro") << "EVA"
                                << "4 escenas juntos";
        QTest::newRow("ninguna") << "MARTA" << QString();
    }
    void lasEscenasJuntasDeCadaRelacion()
    {
        QFETCH(QString, con);
        QFETCH(QString, juntos);
        // The relation comes already stored in the catalogue. The part of the key after "rel_" is
        // its id, which is why the row is called "relacion_x".
        const QJsonArray catalogo {
            QJsonObject {{"id", "r1"},
                         {"categoria", "Reparto"},
                         {"nombre", "PEPE"},
                         {"rel_x", QJsonObject {{"con", con}, {"texto", ""}}}}};
        VistaPersonajes *hoja = abrirEditor(crear(reparto, catalogo));
        QVERIFY(hoja);
        elegir(*hoja, "PEPE");
        auto *fila = en<QWidget>(*hoja, "relacion_x");
        QVERIFY(fila);
        auto *etiqueta = fila->findChild<QLabel *>("juntos");
        // A missing label and an empty one are treated alike, so the MARTA row passes without the
        // widget.
        QCOMPARE(etiqueta ? etiqueta->text() : QString(), juntos);
    }

    void suVozMuestraVeinticincoLineas()
    {
        // ZOE gets 26 speeches, one more than the sheet shows at first. Each has its own cue, so
        // they count separately although nobody speaks in between. ABEL is there to have someone
        // to switch to.
        QStringList lineas {"#INT. CASA - DÍA"};
        for (int i = 1; i <= 26; ++i)
            lineas << "@ZOE" << QStringLiteral("Frase %1.").arg(i);
        lineas << "@ABEL"
               << "Una.";
        VistaPersonajes *hoja = abrirEditor(crear(lineas));
        QVERIFY(hoja);
        elegir(*hoja, "ZOE");
        QCOMPARE(ficha(*hoja)->findChildren<QLabel *>("dialogo").size(), 25);
        auto *ver = en<QPushButton>(*hoja, "verDialogos");
        QVERIFY(ver);
        QCOMPARE(ver->text(), "Ver los 26 diálogos");
        pulsar(ver);
        QCOMPARE(ficha(*hoja)->findChildren<QLabel *>("dialogo").size(), 26);
        QCOMPARE(en<QPushButton>(*hoja, "verDialogos")->text(), "Ver menos");
        QVERIFY(en<QLabel>(*hoja, "dialogo")->textInteractionFlags() & Qt::TextSelectableByMouse);
        elegir(*hoja, "ABEL");
        QVERIFY(!en<QPushButton>(*hoja, "verDialogos"));
        // Coming back to ZOE shows 25 again: the expanded list does not survive a change of
        // character.
        elegir(*hoja, "ZOE");
        QCOMPARE(ficha(*hoja)->findChildren<QLabel *>("dialogo").size(), 25);

        // Exactly 25 lines: no button.
        lineas.remove(lineas.indexOf("Frase 26.") - 1, 2);
        // The first editor is destroyed before the second is built, so the two are never alive
        // together.
        m_editor.reset();
        hoja = abrirEditor(crear(lineas));
        QVERIFY(hoja);
        elegir(*hoja, "ZOE");
        QCOMPARE(ficha(*hoja)->findChildren<QLabel *>("dialogo").size(), 25);
        QVERIFY(!en<QPushButton>(*hoja, "verDialogos"));
    }

    void unLectorNoCambiaNada()
    {
        const QJsonArray catalogo {
            QJsonObject {{"id", "r1"},
                         {"categoria", "Reparto"},
                         {"nombre", "ANA"},
                         {"ficha_quiere", "Venganza"},
                         {"arco_m1", QJsonObject {{"escena", "l9"}, {"texto", "Duda"}}},
                         {"arco_m2", QJsonObject {{"escena", "borrada"}, {"texto", "Huye"}}},
                         {"rel_r1", QJsonObject {{"con", "EVA"}, {"texto", "Rival"}}}}};
        const QString codigo
            = crear(reparto, catalogo,
                    {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // The session's role depends on the account signed in. The owner opens and closes the
        // script first, and the token has to be Ana's again before the editor opens, or the sheet
        // would be editable.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        QVERIFY(m_editor->sesion().soloLectura());
        elegir(*hoja, "ANA");
        // Gathers the visible texts once and compares each forbidden one in full, so both wordings
        // of the button that adds a relation have to be listed.
        const QStringList botones = textosVisibles(ficha(*hoja));
        for (const char *prohibido :
             {"Añadir relación", "+ Añadir relación", "+ Añadir momento", "Añadir arco",
              "Subir foto", "Llenar con Nexvia", "Proponer con Nexvia"})
            QVERIFY2(!botones.contains(QLatin1String(prohibido)), prohibido);
        QVERIFY(ficha(*hoja)->findChildren<QPushButton *>("quitar").isEmpty());
        // Fields are still drawn, so the reader can see their content, but the input inside each
        // is disabled.
        for (CampoFicha *campo : ficha(*hoja)->findChildren<CampoFicha *>())
            QVERIFY(!campo->findChild<QWidget *>("texto")->isEnabled());
        auto *huerfano = en<QWidget>(*hoja, "momento_m2")->findChild<QComboBox *>();
        QVERIFY(huerfano && !huerfano->isEnabled());

        // "Esc. N" still goes to the scene: the window closes, the caret is on the heading.
        QPointer<VistaPersonajes> vigilada(hoja);
        pulsar(en<QWidget>(*hoja, "momento_m1")->findChild<QPushButton *>("irAEscena"));
        QTRY_VERIFY(vigilada.isNull() || !vigilada->isVisible());
        QTRY_COMPARE(m_editor->control().vista->cursor().block().text(), "INT. BAR - DÍA");
    }
};

REGISTRAR_PRUEBA(tst_VistaPersonajesSecciones)
#include "tst_VistaPersonajesSecciones.moc"
