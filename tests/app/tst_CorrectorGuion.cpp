// The spell checker against the machine's real dictionaries: how a script's language codes map
// to them, what is underlined and what never is, accepted words in their letter cases, omitted
// scenes, the context menu of a misspelling, and the accepted words that reach the service and
// the other windows of the script.
#include "escritura/CorrectorGuion.h"

#include "EntornoSesion.h"

#include "almacen/EnVivoGuion.h"
#include "editor/ControlEditor.h"
#include "plataforma/ServicioOrtografia.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/PrefsEnfoque.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes a line with a single run of text. Extra properties go in `resto`: the omitted scene test
// passes `omitida` there, and the other callers leave it empty.
Renglon renglon(const QString &id, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// The texts the view underlines as it lays its paragraphs out, in order.
QStringList subrayadas(VistaGuion &vista)
{
    // The marks are read from the block layouts, not from the document's character formats, so the
    // layout must be up to date before the loop or the list could miss or repeat old marks.
    vista.disposicion()->asegurar();
    QStringList lista;
    for (QTextBlock bloque = vista.documento()->begin(); bloque.isValid(); bloque = bloque.next()) {
        if (!bloque.layout())
            continue;
        // Each format range counts from the start of its own block, which is why the text is cut
        // from `bloque.text()` and not from the whole document.
        for (const QTextLayout::FormatRange &rango : bloque.layout()->formats())
            if (rango.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                lista.append(bloque.text().mid(rango.start, rango.length));
    }
    return lista;
}

// Turns the checker's ranges into the words they cover. Here `inicio` counts from the start of the
// document, unlike the layout ranges above. The plain text has one character for each document
// position, with a newline for a paragraph break, so the offsets can be used as they are.
QStringList textos(VistaGuion &vista, const QList<VistaGuion::Rango> &rangos)
{
    const QString texto = vista.documento()->toPlainText();
    QStringList lista;
    for (const VistaGuion::Rango &rango : rangos)
        lista.append(texto.mid(rango.inicio, rango.largo));
    return lista;
}

// Lists the menu's entries in order, with "-" for a separator, so a test can find where the
// suggestions end and the fixed entries begin.
QStringList elementos(const QMenu &menu)
{
    QStringList lista;
    for (QAction *accion : menu.actions())
        lista.append(accion->isSeparator() ? u"-"_s : accion->text());
    return lista;
}

// Waits until the checker's dictionaries are open and the underline drawn with them.
void esperarDiccionarios(CorrectorGuion &corrector)
{
    // The active dictionaries are read at the moment of the call, so `aplicar()` or `vincular()`
    // has to come first. Pending events are then processed, which lets work queued by the load
    // finish before a test reads the marks.
    ServicioOrtografia::shared().esperar(corrector.activos());
    QApplication::processEvents();
}

} // namespace

// Most tests put lines in a view, join a checker to it, apply it and wait for the dictionaries.
// They then compare two results that must agree: the marks drawn in the layout and the ranges
// given by `errores()`. Tests that need a script's settings, saved words or a second window use
// `vincular()` with a session on the test service in place of `setVista()` and `aplicar()`.
class tst_CorrectorGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Only "teh" and "cassa", in that order, count as misspellings here. The rest is text that
    // must stay unmarked: one-letter words, accents, a name, capitals, and the (CONT'D) and (MORE)
    // marks.
    const QList<Renglon> m_escena {
        renglon(u"e1"_s, u"scene_heading"_s, u"INT. CASA - NOCHE"_s),
        renglon(u"e2"_s, u"action"_s, u"Ñ y É en Madrid: teh cassa."_s),
        renglon(u"e3"_s, u"character"_s, u"ANA (CONT'D)"_s),
        renglon(u"e4"_s, u"dialogue"_s, u"Hola. (MORE)"_s),
    };

    // Clicks with the right button on the first occurrence of `palabra`, as the platform does.
    static QMenu *clicDerecho(VistaGuion &vista, const QString &palabra)
    {
        // One past the start of the word, so the click lands inside it and not on its left edge,
        // where the space before it ends.
        const int posicion = int(vista.documento()->toPlainText().indexOf(palabra)) + 1;
        const QTextBlock bloque = vista.documento()->findBlock(posicion);
        QGraphicsTextItem *texto = nullptr;
        for (QGraphicsItem *item : vista.scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
                texto = t;
        const std::optional<QRectF> marco = vista.disposicion()->marcoRenglon(posicion);
        if (!texto || !marco || !bloque.layout())
            return nullptr;
        const int enBloque = posicion - bloque.position();
        // The x of the caret is made relative to the line's left side, then moved 2 units right
        // and halfway down the frame. In "Una cassa." the word starts at 4, so `enBloque` is 5 and
        // the click falls just after the "c".
        const QTextLine linea = bloque.layout()->lineForTextPosition(enBloque);
        const QPointF dentro(linea.cursorToX(enBloque) - linea.x() + 2, marco->height() / 2);
        // The point goes from the text item to the scene and then to the viewport, since the event
        // is sent to the viewport in its own coordinates.
        const QPoint punto = vista.mapFromScene(texto->mapToScene(marco->topLeft() + dentro));
        QContextMenuEvent clic(QContextMenuEvent::Mouse, punto,
                               vista.viewport()->mapToGlobal(punto));
        QApplication::sendEvent(vista.viewport(), &clic);
        // The menu is looked for after `sendEvent` returns, so this relies on a menu that opens
        // without blocking. With no popup in 3 seconds the result is null, which callers must
        // check.
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000))
            return nullptr;
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `iniciar` gives back a text that is empty when the environment started.
        QVERIFY2(m_entorno.iniciar(u"tst_CorrectorGuion"_s).isEmpty(), "entorno");
        const QStringList disponibles = ServicioOrtografia::shared().disponibles();
        // Skipping here skips every test of the class. Both dictionaries are needed: the expected
        // codes name es_MX and en_US, and the "de" row needs more than one available.
        if (!disponibles.contains(u"es_MX"_s) || !disponibles.contains(u"en_US"_s))
            QSKIP("faltan los diccionarios hunspell-es y hunspell-en-us");
    }

    // Runs before each test and each data row, so no row sees the requests or scripts of the one
    // before.
    void init() { m_entorno.reiniciar(); }

    // A code with its own region's dictionary takes that one, and es-419, which has none, falls
    // back to the bare "es". A language with no dictionary at all turns on every available one.
    // Automatic identification is expected in the rows with several active dictionaries and not in
    // those with one.
    void losIdiomasDelGuionEligenDiccionarios_data()
    {
        QTest::addColumn<QStringList>("idiomas");
        QTest::addColumn<QStringList>("activos");
        QTest::addColumn<bool>("automatica");
        QTest::newRow("es-mx") << QStringList {u"es-mx"_s} << QStringList {u"es_MX"_s} << false;
        QTest::newRow("es-419") << QStringList {u"es-419"_s} << QStringList {u"es"_s} << false;
        QTest::newRow("es-mx y en-us")
            << QStringList {u"es-mx"_s, u"en-us"_s} << QStringList {u"es_MX"_s, u"en_US"_s} << true;
        QTest::newRow("de: ninguno")
            << QStringList {u"de"_s} << ServicioOrtografia::shared().disponibles() << true;
    }
    void losIdiomasDelGuionEligenDiccionarios()
    {
        QFETCH(QStringList, idiomas);
        QFETCH(QStringList, activos);
        QFETCH(bool, automatica);
        VistaGuion vista;
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        corrector.idiomas = idiomas;
        corrector.aplicar();
        QCOMPARE(corrector.activos(), activos);
        QCOMPARE(corrector.identificacionAutomatica(), automatica);
    }

    // The exact region wins when its files are there. Otherwise the bare language stands in: with
    // only es_ES installed, es-mx gives "es", not "es_ES". A language with no files gives no
    // value, written here as an empty string.
    void unIdiomaSoloValePorSuRegion_data()
    {
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sólo es_ES: es-mx es es")
            << QStringList {u"es_ES"_s} << u"es-mx"_s << u"es"_s;
        QTest::newRow("es_MX y es_ES: es-mx es es_MX")
            << QStringList {u"es_ES"_s, u"es_MX"_s} << u"es-mx"_s << u"es_MX"_s;
        QTest::newRow("es_ES: de no es nada") << QStringList {u"es_ES"_s} << u"de"_s << QString();
    }
    void unIdiomaSoloValePorSuRegion()
    {
        QFETCH(QStringList, archivos);
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        QTemporaryDir carpeta;
        // The folder holds links to just the row's dictionaries, so the result doesn't depend on
        // what else the machine has installed. Both files of each pair are needed to open a
        // dictionary.
        for (const QString &archivo : archivos)
            for (const char *extension : {".aff", ".dic"})
                QVERIFY(QFile::link(u"/usr/share/hunspell/"_s + archivo + QLatin1String(extension),
                                    carpeta.filePath(archivo + QLatin1String(extension))));
        ServicioOrtografia servicio({carpeta.path()});
        // No file is called "es"; the service offers the bare name because a region of that
        // language is present.
        QVERIFY(servicio.disponibles().contains(u"es"_s));
        const std::optional<QString> idioma
            = CorrectorGuion::idiomaDelMac(codigo, servicio.disponibles());
        QCOMPARE(idioma.value_or(QString()), esperado);
        if (!idioma)
            return;
        // The bare language opens its region's files and checks with them.
        servicio.esperar({*idioma});
        QVERIFY(servicio.acepta(u"casa"_s, {*idioma}));
        QVERIFY(!servicio.acepta(u"cassa"_s, {*idioma}));
    }

    // Asking for es_MX must also make es_ES and "es" ready, with one `cargado` signal for each of
    // the three names. The es_PE copy has the same content but is a different file, so it must
    // stay unopened.
    void unArchivoSeAbreUnaVezPorTodosSusNombres()
    {
        // es_MX and es_ES are links to the same files, as Debian installs them; es_PE are
        // copies of those files of their own, which open apart.
        QTemporaryDir carpeta;
        for (const char *extension : {".aff", ".dic"}) {
            const QString sistema = u"/usr/share/hunspell/es_ES"_s + QLatin1String(extension);
            QVERIFY(QFile::link(sistema, carpeta.filePath(u"es_ES"_s + QLatin1String(extension))));
            QVERIFY(QFile::link(sistema, carpeta.filePath(u"es_MX"_s + QLatin1String(extension))));
            QVERIFY(QFile::copy(sistema, carpeta.filePath(u"es_PE"_s + QLatin1String(extension))));
        }
        ServicioOrtografia servicio({carpeta.path()});
        // The spy is in place before the load is asked for, so no signal can be missed.
        QSignalSpy cargados(&servicio, &ServicioOrtografia::cargado);
        servicio.esperar({u"es_MX"_s});
        QTRY_VERIFY(servicio.listo(u"es_ES"_s));
        QVERIFY(servicio.listo(u"es"_s));
        QVERIFY(!servicio.listo(u"es_PE"_s));
        QVERIFY(servicio.acepta(u"casa"_s, {u"es_ES"_s}));
        QTRY_COMPARE(cargados.size(), 3);
        QStringList nombres;
        for (const QList<QVariant> &senal : std::as_const(cargados))
            nombres.append(senal.constFirst().toString());
        // The order of the three signals is not part of the rule, so the names are sorted before
        // the comparison.
        nombres.sort();
        QCOMPARE(nombres, (QStringList {u"es"_s, u"es_ES"_s, u"es_MX"_s}));
    }

    // Leaves the checker's languages at their defaults and checks the drawn marks and the computed
    // ranges against the same two words.
    void soloSeSubrayanLasFaltas()
    {
        VistaGuion vista;
        vista.mostrar(m_escena);
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        corrector.aplicar();
        esperarDiccionarios(corrector);
        QCOMPARE(subrayadas(vista), (QStringList {u"teh"_s, u"cassa"_s}));
        QCOMPARE(textos(vista, corrector.errores()), (QStringList {u"teh"_s, u"cassa"_s}));
        // Numbers and words with digits are never misspellings.
        QVERIFY(!corrector.esError(u"1984"_s));
        QVERIFY(!corrector.esError(u"3er"_s));
    }

    // Only the paint mode changes between the three readings; the checker is not applied again.
    // The view must therefore drop the marks while printing and bring the same two back
    // afterwards.
    void elSubrayadoNoSeImprime()
    {
        VistaGuion vista;
        vista.mostrar(m_escena);
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        corrector.aplicar();
        esperarDiccionarios(corrector);
        QCOMPARE(subrayadas(vista).size(), 2);
        EstiloGuion::ModoPintura impresion;
        impresion.imprimiendo = true;
        vista.ponerModoPintura(impresion);
        // The new mode shows in the marks once the paragraphs are refreshed, so each change of
        // mode is followed by this call.
        vista.refrescarTodo();
        QVERIFY(subrayadas(vista).isEmpty());
        vista.ponerModoPintura({});
        vista.refrescarTodo();
        QCOMPARE(subrayadas(vista).size(), 2);
    }

    void unaPalabraAceptadaValeEnSusTresFormas()
    {
        VistaGuion vista;
        vista.mostrar(m_escena);
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        corrector.idiomas = {u"en-us"_s};
        corrector.aplicar();
        esperarDiccionarios(corrector);
        // English has no Madrid of its own in every form; the user accepts it.
        corrector.aceptar(QStringList {u" Madrid "_s});
        // The word is kept trimmed and in lower case: " Madrid " becomes "madrid". The lower case,
        // capitalised and all-capitals forms then pass, while a mixed form such as "mAdrid" is
        // still an error.
        QVERIFY(corrector.aceptadas().contains(u"madrid"_s));
        QVERIFY(!corrector.esError(u"Madrid"_s));
        QVERIFY(!corrector.esError(u"MADRID"_s));
        QVERIFY(!corrector.esError(u"madrid"_s));
        QVERIFY(corrector.esError(u"mAdrid"_s));
        // An empty or all-space word adds nothing.
        const QSet<QString> antes = corrector.aceptadas();
        corrector.aceptar(QStringList {u"   "_s, QString()});
        QCOMPARE(corrector.aceptadas(), antes);
    }

    void sinIdiomasNoSeRevisaNada()
    {
        VistaGuion vista;
        vista.mostrar(m_escena);
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        // An empty list is not the same as a language without a dictionary: the "de" row above
        // turns on every dictionary, while this turns checking off, so even "cassa" is no error.
        corrector.idiomas = {};
        corrector.aplicar();
        QVERIFY(!corrector.subrayando());
        QVERIFY(!vista.ortografia());
        QVERIFY(corrector.errores().isEmpty());
        QVERIFY(!corrector.esError(u"cassa"_s));
        // The underline switch off: still checked on demand, not drawn.
        corrector.idiomas = {u"es-mx"_s};
        corrector.subrayado = false;
        corrector.aplicar();
        QVERIFY(!vista.ortografia());
        QCOMPARE(textos(vista, corrector.errores()), (QStringList {u"teh"_s, u"cassa"_s}));
    }

    // The flag is on the heading a1 alone, yet it covers the lines up to the next heading. "TEHH"
    // in a1 and "teh" in a2 are left out, and the "teh" of b2 still counts.
    void unaEscenaOmitidaNoCuenta()
    {
        VistaGuion vista;
        vista.mostrar({
            renglon(u"a1"_s, u"scene_heading"_s, u"INT. CUEVA TEHH - DÍA"_s,
                    QJsonObject {{"omitida", true}}),
            renglon(u"a2"_s, u"action"_s, u"Un teh en la cueva."_s),
            renglon(u"b1"_s, u"scene_heading"_s, u"INT. CASA - NOCHE"_s),
            renglon(u"b2"_s, u"action"_s, u"Una cassa y un teh."_s),
        });
        // One scene, though it spans two lines.
        QCOMPARE(vista.omitidas().size(), 1);
        CorrectorGuion corrector;
        corrector.setVista(&vista);
        corrector.aplicar();
        esperarDiccionarios(corrector);
        QCOMPARE(textos(vista, corrector.errores()), (QStringList {u"cassa"_s, u"teh"_s}));
        QCOMPARE(subrayadas(vista), (QStringList {u"cassa"_s, u"teh"_s}));
    }

    // Follows "Añadir al diccionario" from the click to the request. The view is shown and exposed
    // first because the click needs real positions on screen and the menu opens as a popup.
    void clicDerechoEnUnaFaltaOfreceArreglarla()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Una cassa."_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaGuion vista;
        vista.resize(900, 700);
        vista.mostrar(sesion->renglones());
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        CorrectorGuion corrector;
        corrector.vincular(*sesion, vista);
        esperarDiccionarios(corrector);
        QCOMPARE(subrayadas(vista), QStringList {u"cassa"_s});
        // Forgets the requests made while opening, so the later count covers just what the menu
        // sends.
        m_entorno.servicio.borrarPeticiones();

        QMenu *menu = clicDerecho(vista, u"cassa"_s);
        QVERIFY(menu);
        const QStringList items = elementos(*menu);
        // The separator's index equals the number of suggestions before it, so the check asks for
        // one or two of them. What follows must be exactly the two fixed entries.
        const qsizetype separador = items.indexOf(u"-"_s);
        QVERIFY2(separador >= 1 && separador <= 2, qPrintable(items.join(u", ")));
        QCOMPARE(items.mid(separador + 1), (QStringList {u"Añadir al diccionario"_s, u"Omitir"_s}));
        for (QAction *accion : menu->actions())
            if (accion->text() == u"Añadir al diccionario")
                accion->trigger();
        menu->close();

        // Checked without waiting: the mark goes and the session has the word at once, while the
        // request to the service may arrive later and is waited for below.
        QVERIFY(subrayadas(vista).isEmpty());
        QVERIFY(sesion->diccionario().contains(u"cassa"_s));
        QTRY_COMPARE(m_entorno.servicio.peticiones(u"yo/diccionario"_s, u"POST"_s).size(), 1);
        const QJsonValue enviada
            = m_entorno.servicio.peticiones(u"yo/diccionario"_s, u"POST"_s).first();
        // The recorded request keeps its body as text, so it is parsed before being compared.
        QCOMPARE(QJsonDocument::fromJson(enviada[u"cuerpo"].toString().toUtf8()).object(),
                 (QJsonObject {{"palabra", "cassa"}}));
    }

    void loQueOtraVentanaOmiteDejaDeMarcarseAqui()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Un teh."_s});
        auto primera = EntornoSesion::abrir(codigo);
        auto segunda = EntornoSesion::abrir(codigo);
        // The second session must be connected before the first one saves the word, or it could
        // miss the live message this test depends on.
        QTRY_VERIFY_WITH_TIMEOUT(segunda->enVivo() && segunda->enVivo()->conectado(), 10000);
        VistaGuion vistaPrimera;
        vistaPrimera.mostrar(primera->renglones());
        CorrectorGuion correctorPrimera;
        correctorPrimera.vincular(*primera, vistaPrimera);
        VistaGuion vistaSegunda;
        vistaSegunda.mostrar(segunda->renglones());
        CorrectorGuion correctorSegunda;
        correctorSegunda.vincular(*segunda, vistaSegunda);
        esperarDiccionarios(correctorSegunda);
        QCOMPARE(subrayadas(vistaSegunda), QStringList {u"teh"_s});

        // "Omitir" in the first window: the script keeps the word, and the relay tells the rest.
        correctorPrimera.aceptar(u"teh"_s);
        // `aceptar()` makes the word valid in the first checker; this second call is the one that
        // saves it in the script, from where the other window learns of it.
        correctorPrimera.aceptarEnGuion(u"teh"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!correctorSegunda.esError(u"teh"_s), 10000);
        QVERIFY(subrayadas(vistaSegunda).isEmpty());
    }

    // A path with a leading slash belongs to the script and gets the script's path put before it;
    // "yo/diccionario" is the user's own and is used as it stands.
    void unaPalabraQueNoSeGuardaLoAvisa_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("diccionario")
            << u"yo/diccionario"_s << u"No se pudo guardar «teh» en tu diccionario: "_s;
        QTest::newRow("guion") << u"/ortografia/palabras"_s
                               << u"No se pudo guardar «teh» en las palabras del guion: "_s;
    }
    void unaPalabraQueNoSeGuardaLoAvisa()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, aviso);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Un teh."_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaGuion vista;
        vista.mostrar(sesion->renglones());
        CorrectorGuion corrector;
        corrector.vincular(*sesion, vista);
        esperarDiccionarios(corrector);
        const QString completa = ruta.startsWith(u'/') ? EntornoSesion::ruta(codigo, ruta) : ruta;
        // The test service will answer this POST with a 500, so the save fails after the word has
        // been accepted locally.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", completa},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No"}}}});
        corrector.aceptar(u"teh"_s);
        if (ruta == u"yo/diccionario")
            corrector.agregarAlDiccionario(u"teh"_s);
        else
            corrector.aceptarEnGuion(u"teh"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sesion->aviso().has_value(), 10000);
        // Only the start of the notice is fixed; the reason after the colon is left open.
        QVERIFY2(sesion->aviso()->startsWith(aviso), qPrintable(*sesion->aviso()));
        // The word stays accepted in this window.
        QVERIFY(!corrector.esError(u"teh"_s));
    }

    // With the preference on, entering focus mode hides the marks; with it off they stay. In both
    // rows they must be on again after leaving.
    void elModoEnfoquePuedeEsconderElSubrayado_data()
    {
        QTest::addColumn<bool>("ocultar");
        QTest::newRow("esconde") << true;
        QTest::newRow("deja") << false;
    }
    void elModoEnfoquePuedeEsconderElSubrayado()
    {
        QFETCH(bool, ocultar);
        ControlEditor control;
        VistaGuion vista;
        vista.mostrar(m_escena);
        control.vista = &vista;
        control.corrector->setVista(&vista);
        PrefsEnfoque prefs;
        prefs.ocultarOrtografia = ocultar;
        control.prefsEnfoque = prefs;
        control.enfoque = true;
        // Setting `enfoque` and the preferences is followed by this call, both on entering and on
        // leaving, to carry the change to the checker.
        control.aplicarEnfoque();
        QCOMPARE(control.corrector->subrayando(), !ocultar);
        // Leaving focus mode brings the script's own setting back.
        control.enfoque = false;
        control.aplicarEnfoque();
        QVERIFY(control.corrector->subrayando());
    }

    // Nothing here calls `aplicar()`: once joined by `vincular()`, the checker has to take the new
    // languages and the underline switch from the session by itself, and turn the view's marks
    // off.
    void elCorrectorDeLaVentanaSigueLosAjustesDelGuion()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Un teh."_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaGuion vista;
        vista.mostrar(sesion->renglones());
        CorrectorGuion corrector;
        corrector.vincular(*sesion, vista);
        QCOMPARE(corrector.idiomas, QStringList {u"es-mx"_s});
        QVERIFY(corrector.subrayando());
        Tareas::esperar(sesion->cambiarConfiguracion({{"ortografia_idiomas", QJsonArray {"en-us"}},
                                                      {"ortografia_subrayado_activo", false}}));
        QCOMPARE(corrector.idiomas, QStringList {u"en-us"_s});
        QVERIFY(!corrector.subrayado);
        QVERIFY(!corrector.subrayadoGuion);
        QVERIFY(!corrector.subrayando());
        QVERIFY(!vista.ortografia());
    }

    // Only the spelling settings apply the checker again; another setting (a title page) leaves
    // the marks as they are.
    void otroAjusteNoVuelveARevisar_data()
    {
        QTest::addColumn<QJsonObject>("cambio");
        QTest::addColumn<bool>("revisa");
        QTest::newRow("portada") << QJsonObject {{"portada_html", "<p>El faro</p>"}} << false;
        QTest::newRow("idiomas") << QJsonObject {{"ortografia_idiomas", QJsonArray {"en-us"}}}
                                 << true;
        QTest::newRow("subrayado") << QJsonObject {{"ortografia_subrayado_activo", false}} << true;
    }
    void otroAjusteNoVuelveARevisar()
    {
        QFETCH(QJsonObject, cambio);
        QFETCH(bool, revisa);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - NOCHE"_s, u"Un teh."_s});
        auto sesion = EntornoSesion::abrir(codigo);
        VistaGuion vista;
        vista.mostrar(sesion->renglones());
        // No dictionary to open, whose arrival would apply the checker on its own.
        QTemporaryDir sinDiccionarios;
        // The folder is empty, so this service finds no dictionary. The shared one could finish a
        // load in the middle of the test and emit `aplicado` for a reason unrelated to the
        // setting.
        ServicioOrtografia servicio({sinDiccionarios.path()});
        CorrectorGuion corrector(servicio);
        corrector.vincular(*sesion, vista);
        // Created after `vincular()`, so the checker's first application is not counted.
        QSignalSpy aplicado(&corrector, &CorrectorGuion::aplicado);
        Tareas::esperar(sesion->cambiarConfiguracion(cambio));
        // The test asks whether the checker was applied at all, not how many times.
        QCOMPARE(aplicado.count() > 0, revisa);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
REGISTRAR_PRUEBA(tst_CorrectorGuion)
#include "tst_CorrectorGuion.moc"
