// The characters window over a service script in a real editor window: its refresh from the
// real collaboration core, its header and list, Esc, and the setup writes the stand-in receives.
#include "personajes/VistaPersonajes.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionNotacion.h"

#include "almacen/FotosLocales.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "personajes/AvatarPersonaje.h"
#include "personajes/FichaPersonaje.h"
#include "personajes/ListaPersonajes.h"
#include "personajes/VistaCompararPresencia.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;

namespace {

// Line ids in these tests count from l0 in this order, so "@EVA" is l8, "Voy." is l9 and the third
// heading is l10. Dialogue words are PEPE 7, ANA 6, LUIS 1 and EVA 1, 15 in all. The expected
// orders, percentages and cursor positions below rest on these numbers, so a changed line means
// recounting them.
const QStringList tresEscenas {
    "#INT. CASA - DÍA",
    "@ANA",
    "Hola Luis, ¿cómo estás?",
    "@LUIS",
    "Bien.",
    "#EXT. CALLE - NOCHE",
    "@ANA",
    "Ven aquí.",
    "@EVA",
    "Voy.",
    "#INT. BAR - NOCHE",
    "@PEPE",
    "Uno dos tres cuatro cinco seis siete.",
};

// A local script of the same small notation, as a file the editor opens by its code.
QString escribirLocal(const QDir &carpeta, const QStringList &lineas)
{
    // The name is fixed, so a folder holds one such script and a second call on it overwrites the
    // first.
    const QString ruta = carpeta.filePath(QStringLiteral("Local.guion"));
    QFile archivo(ruta);
    // A file that cannot be opened gives an empty code, and the test then fails when it tries to
    // open the window.
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                     "  <Contenido>\n";
    // Goes through the same notation reader as the service scripts, so both kinds of script hold
    // the same elements. The text is escaped because a bare & or < would break the XML.
    for (const QJsonValue &linea : guionEnNotacion(lineas)) {
        const QJsonObject l = linea.toObject();
        xml += "    <Elemento tipo=\"" + l.value("tipo").toString().toUtf8() + "\"><Texto>"
            + l.value("texto").toString().toHtmlEscaped().toUtf8() + "</Texto></Elemento>\n";
    }
    xml += "  </Contenido>\n</Guion>\n";
    // The file is flushed and closed when archivo goes out of scope on return, so the editor finds
    // the whole text on disk.
    archivo.write(xml);
    return QStringLiteral("archivo:") + ruta;
}

// A plain 20 by 20 picture built in memory. One flat colour lets a test recognise the photo by
// reading a single pixel, whatever scaling or cropping it has been through.
QByteArray png(const QColor &color)
{
    QImage imagen(20, 20, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return datos;
}

// Keeps the order of the list, so a comparison with the result checks the sorting as well as who
// is present.
QStringList nombres(const QList<Personaje> &lista)
{
    QStringList resultado;
    for (const Personaje &p : lista)
        resultado.append(p.nombre);
    return resultado;
}

} // namespace

class tst_VistaPersonajes : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Held as a member because the window returned by abrirHoja must outlive that call. cleanup
    // destroys it, so every test opens its own editor.
    std::unique_ptr<EditorNativo> m_editor;
    // Collects the alerts shown during a test. init resets it, so a count such as "one alert"
    // speaks of the running test alone.
    EscritorioPrueba m_escritorio;

    // Stores a script through the service's test hook and returns its code, which is empty if the
    // reply carries none. extra can add fields such as roles, but titulo, contenido and catalogo
    // are always overwritten by the values set here.
    QString crear(const QStringList &lineas, const QJsonArray &catalogo = {},
                  QJsonObject extra = {})
    {
        // ANA's account owns the script unless the caller names another owner. The reader tests
        // pass BETO's id here so that ANA is left with only the role they give her.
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

    // Opens the script's editor and raises the window as the "Personajes…" command does.
    VistaPersonajes *abrirHoja(const QString &codigo)
    {
        // Replaces any editor left from an earlier call. The areas are registered on the new
        // editor's control before the "personajes" command is issued further down.
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // The window is opened once the editor gives scene rows, as a user's command comes.
        const auto conFilas = [this] {
            // There is no inner editor until the script has loaded, and filasIndice can still be
            // unset or empty after that. An empty list counts as not ready, so a script used here
            // needs at least one scene heading or the wait runs its full ten seconds.
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        // Failures come back as null because QVERIFY returns without a value and cannot be used in
        // a function that returns a pointer. Callers must check the result with QVERIFY before
        // using it.
        if (!QTest::qWaitFor(conFilas, 10000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        // The cast gives null both when no window is shown and when it is of another type. Waiting
        // for exposure matters because later checks use isVisible, real geometry and mouse clicks.
        auto *hoja = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    // A text of the sheet area.
    static QString textoDe(VistaPersonajes &hoja, const char *nombre)
    {
        // The content widget is asked for again on each call, as a change of selection or setup
        // can put new widgets in the scroll area.
        QWidget *area = hoja.m_desplazable->widget();
        // The content can itself be the label, and findChild searches only below a widget, so the
        // widget's own name is tried first.
        if (area && area->objectName() == QLatin1String(nombre))
            return qobject_cast<QLabel *>(area)->text();
        auto *etiqueta = area ? area->findChild<QLabel *>(QLatin1String(nombre)) : nullptr;
        // A missing label reads as empty text, so a comparison with a real text fails instead of
        // crashing.
        return etiqueta ? etiqueta->text() : QString();
    }

    // Gives null when the section does not exist. findChild also finds invisible widgets, so a
    // null result means that the section was left out and not just hidden.
    static QWidget *seccion(VistaPersonajes &hoja, const char *nombre)
    {
        return hoja.m_desplazable->widget()->findChild<QWidget *>(QLatin1String(nombre));
    }

    // The links of the sheet's head, beside the picture.
    static QStringList enlacesVisibles(VistaPersonajes &hoja)
    {
        QStringList titulos;
        auto *avatar = hoja.m_desplazable->widget()->findChild<QWidget *>("avatar");
        // Without an avatar there is no head, and the list stays empty. Otherwise the search
        // covers everything under the avatar's parent, which keeps buttons of the other sections
        // out.
        if (!avatar)
            return titulos;
        // Only buttons on screen count, so a link that exists but is hidden for this user or this
        // photo state is not listed.
        for (QPushButton *boton : avatar->parentWidget()->findChildren<QPushButton *>())
            if (boton->isVisible())
                titulos.append(boton->text());
        return titulos;
    }

    static QListView *vistaLista(VistaPersonajes &hoja) { return hoja.m_lista->m_lista; }

    // Reads the model and not the painted rows. Rows scrolled out of view are included, and rows
    // removed by the search are not.
    static QStringList filas(VistaPersonajes &hoja)
    {
        QStringList textos;
        const QAbstractItemModel *modelo = vistaLista(hoja)->model();
        for (int i = 0; i < modelo->rowCount(); ++i)
            textos.append(modelo->index(i, 0).data().toString());
        return textos;
    }

    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the click goes there. fila counts from 0 in the list as currently filtered, and the row
    // must be in view for the click to land on it.
    static void pulsarFila(VistaPersonajes &hoja, int fila)
    {
        QListView *lista = vistaLista(hoja);
        const QRect rect = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Esc where a user's press lands: the focused widget inside the window, else the window.
    static void pulsarEsc(VistaPersonajes &hoja)
    {
        // A focused field or list may handle Esc before the window does, so sending the key
        // straight to the window could hide a widget that swallows it.
        QWidget *foco = hoja.focusWidget();
        QTest::keyClick(foco && hoja.isAncestorOf(foco) ? foco : &hoja, Qt::Key_Escape);
    }

    // The "personajes" setups sent so far, in order of arrival. Each PATCH adds one entry,
    // including those the service was told to fail, so the size counts attempts and not successful
    // saves.
    QJsonArray cambiosDeConfiguracion(const QString &codigo)
    {
        QJsonArray personajes;
        for (const QJsonValue &peticion :
             m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH")) {
            // The service logs the body as text, so it has to be parsed as JSON a second time.
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                      .object();
            personajes.append(cuerpo.value("cambios").toObject().value("personajes"));
        }
        return personajes;
    }

    // What the service now holds, read through its hook and not through the editor. It can
    // therefore show a difference between what was sent and what was kept.
    QJsonValue guardadoEnElServicio(const QString &codigo)
    {
        return m_entorno.servicio.gancho("GET", E::ruta(codigo))
            .toObject()
            .value("registro")
            .toObject()
            .value("configuracion")
            .toObject()
            .value("personajes");
    }

private Q_SLOTS:
    // iniciar returns an error text, and an empty one means that the environment started. It runs
    // once for the whole class, and init resets the state between tests.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistaPersonajes").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        // Local photos are files on disk and outlive the editor, so one test's picture could
        // otherwise turn up in the next test's list.
        QDir(FotosLocales::carpeta()).removeRecursively();
    }
    void cleanup()
    {
        // The editor goes first, while the shared navigation still names its script. Navegacion is
        // shared by the whole process, so its script is cleared to keep it from reaching the next
        // test.
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void abreConLosPersonajesYElResumen()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        QCOMPARE(hoja->size(), QSize(960, 600));
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        // The order goes with the dialogue words, 7 for PEPE and 6 for ANA. LUIS and EVA have one
        // each and stand in script order. The first of the list is selected without any click.
        QCOMPARE(nombres(hoja->m_e.lista), (QStringList {"PEPE", "ANA", "LUIS", "EVA"}));
        QCOMPARE(filas(*hoja), (QStringList {"PEPE", "ANA", "LUIS", "EVA"}));
        QCOMPARE(hoja->m_e.sel, QStringLiteral("PEPE"));
        QCOMPARE(hoja->m_e.filas.size(), 3);
        // The estimated minutes equal the page count. It is read from the editor because
        // pagination depends on layout, and a fixed number here would tie the test to fonts.
        const int hojas = m_editor->control().hojas.value();
        QCOMPARE(hoja->m_resumen->text(),
                 QStringLiteral("4 personajes · 3 escenas · %1 min estimados").arg(hojas));
        QCOMPARE(hoja->m_titulo->text(), "Personajes");
        QVERIFY(hoja->m_comparar->isVisible());
        QVERIFY(hoja->m_exportar->isVisible());
        QVERIFY(hoja->m_personalizar->isVisible());
        QVERIFY(!hoja->m_volver->isVisible());
        // Six base fields from the core's normaliser, every section shown.
        QCOMPARE(hoja->m_e.config.campos.size(), 6);
        QCOMPARE(hoja->m_e.config.campos.first().etiqueta, "Lo que quiere");
        QVERIFY(!hoja->m_lista->m_vacia->isVisible());
    }

    void elegirUnaFilaLaSeleccionaYSueltaLoEmpezado()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        // Fills in what a user may have under way on PEPE: a draft moment, the expanded voice
        // list, an error and a suggestion. The first three belong to the current view and must go
        // when another row is chosen.
        hoja->m_e.momentoNuevo = EstadoPersonajes::Borrador {"l0", "duda", {}};
        hoja->m_e.vozTodas = true;
        hoja->m_e.iaError = "falló";
        hoja->m_e.sugerencias.insert("PEPE", {{"quiere", "algo"}});
        // Row 2 is LUIS in the order PEPE, ANA, LUIS, EVA.
        pulsarFila(*hoja, 2);
        QCOMPARE(hoja->m_e.sel, QStringLiteral("LUIS"));
        QCOMPARE(hoja->m_e.momentoNuevo, std::nullopt);
        QVERIFY(!hoja->m_e.vozTodas);
        QVERIFY(hoja->m_e.iaError.isEmpty());
        // Suggestions are kept by character name, so PEPE's entry survives and is there when the
        // user comes back to him.
        QCOMPARE(hoja->m_e.sugerencias.size(), 1);
        QCOMPARE(textoDe(*hoja, "nombre"), "LUIS");
    }

    void elOtroEscritorQuitaAlElegidoYLaSeleccionPasaAlPrimero()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        pulsarFila(*hoja, 3);
        QCOMPARE(hoja->m_e.sel, QStringLiteral("EVA"));

        // Another writer removes EVA's only speech.
        auto otra = E::abrir(codigo);
        // Lines l8 and l9 are "@EVA" and "Voy.". Both must go, since a name left without its
        // speech would still be a character line.
        QList<Renglon> lineas = otra->renglones();
        lineas.removeIf([](const Renglon &r) { return r.id == u"l8" || r.id == u"l9"; });
        otra->editar(lineas);
        // The second session must have finished sending before the first one polls, or the poll
        // could find nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);

        SesionGuion &sesion = m_editor->sesion();
        // Shorter polling waits and an explicit wake bring the change in soon. With the ordinary
        // waits the check below could run out of time.
        sesion.setEsperasSondeo(E::rapidas);
        sesion.despertarSondeo();
        QTRY_COMPARE_WITH_TIMEOUT(nombres(hoja->m_e.lista), (QStringList {"PEPE", "ANA", "LUIS"}),
                                  15000);
        QCOMPARE(hoja->m_e.sel, QStringLiteral("PEPE"));
        QCOMPARE(filas(*hoja), (QStringList {"PEPE", "ANA", "LUIS"}));
        otra->cerrar();
    }

    void escCierraElPanelLuegoSueltaElMomentoLuegoLaVentana()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        // Closing may delete the window, so it is watched through a QPointer and both a null
        // pointer and a hidden window count as closed.
        QPointer<VistaPersonajes> vigilada(hoja);
        QTest::mouseClick(hoja->m_exportar, Qt::LeftButton);
        QCOMPARE(hoja->m_e.panel, EstadoPersonajes::Panel::pdf);
        QVERIFY(hoja->m_panel->isVisible());
        // The selected character is ticked for the export.
        QCOMPARE(hoja->m_e.marcados, QStringList {"PEPE"});
        // With the panel and a draft open together, each Esc has something different to undo. The
        // first must leave the draft alone and the second must leave the window open.
        hoja->m_e.momentoNuevo = EstadoPersonajes::Borrador {"l0", "duda", {}};

        pulsarEsc(*hoja);
        QCOMPARE(hoja->m_e.panel, std::nullopt);
        QVERIFY(!hoja->m_panel->isVisible());
        QVERIFY(hoja->m_e.momentoNuevo.has_value());
        QVERIFY(hoja->isVisible());

        pulsarEsc(*hoja);
        QCOMPARE(hoja->m_e.momentoNuevo, std::nullopt);
        QVERIFY(hoja->isVisible());

        pulsarEsc(*hoja);
        QTRY_VERIFY(vigilada.isNull() || !vigilada->isVisible());
        // The window being gone is not enough: the action must also report itself closed, or the
        // command's state would disagree with the screen.
        QVERIFY(!m_editor->control().acciones().abierta(u"personajes"));
    }

    void enLaComparacionEscVuelveALaFicha()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        QTest::mouseClick(hoja->m_comparar, Qt::LeftButton);
        QCOMPARE(hoja->m_e.vista, EstadoPersonajes::Vista::comparar);
        // Four characters: all of them are chosen.
        QCOMPARE(hoja->m_e.elegidos, (QStringList {"PEPE", "ANA", "LUIS", "EVA"}));
        // The header belongs to the current view: the comparison changes the title, shows the way
        // back and hides the three actions of the sheet.
        QCOMPARE(hoja->m_titulo->text(), "Comparar presencia");
        QVERIFY(hoja->m_volver->isVisible());
        QVERIFY(!hoja->m_exportar->isVisible());
        QVERIFY(!hoja->m_personalizar->isVisible());
        QVERIFY(!hoja->m_comparar->isVisible());
        // Here Esc goes back one level only. The same key closes the window when it is pressed on
        // the bare sheet.
        pulsarEsc(*hoja);
        QCOMPARE(hoja->m_e.vista, EstadoPersonajes::Vista::ficha);
        QVERIFY(hoja->isVisible());
    }

    void elBuscadorApareceDesdeNuevePersonajes_data()
    {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<bool>("buscador");
        // The two rows sit on either side of the limit: with 8 characters there is no search
        // field, and with 9 there is.
        QTest::newRow("8") << 8 << false;
        QTest::newRow("9") << 9 << true;
    }
    void elBuscadorApareceDesdeNuevePersonajes()
    {
        QFETCH(int, cantidad);
        QFETCH(bool, buscador);
        QStringList lineas {"#INT. CASA - DÍA", "@ANA MARÍA", "Hola.", "@BETO", "Hola."};
        // Starts at 2 because ANA MARÍA and BETO are already in the script. For 8 it adds P2 to
        // P7, six more.
        for (int i = 2; i < cantidad; ++i)
            lineas << QStringLiteral("@P%1").arg(i) << "Hola.";
        // BETO's cast entry gives him an actor whose name contains "ana", which lets the search
        // below find him by something other than his own name.
        const QJsonArray catalogo {QJsonObject {
            {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "Beto"}, {"actor", "Juana Ruiz"}}};
        VistaPersonajes *hoja = abrirHoja(crear(lineas, catalogo));
        QVERIFY(hoja);
        QCOMPARE(hoja->m_e.lista.size(), cantidad);
        QLineEdit *buscar = hoja->m_lista->m_buscar;
        QCOMPARE(buscar->isVisible(), buscador);
        QCOMPARE(filas(*hoja).size(), cantidad);
        if (!buscador)
            return;
        QCOMPARE(buscar->placeholderText(), "Buscar personaje");
        buscar->setFocus();
        // The spaces around the word must be trimmed, since no name contains " ana " with both of
        // them. ANA MARÍA matches by her name and BETO by his actor, with case ignored in both.
        QTest::keyClicks(buscar, " ana ");
        QCOMPARE(filas(*hoja), (QStringList {"ANA MARÍA", "BETO"}));
        // The keys are added to the text already there, so the search becomes "ana zz" and matches
        // nobody.
        QTest::keyClicks(buscar, "zz");
        QVERIFY(filas(*hoja).isEmpty());
        // The empty notice is for a script without characters. A search with no result leaves the
        // list blank but does not show it.
        QVERIFY(!hoja->m_lista->m_vacia->isVisible());
    }

    void unaEntradaDeRepartoSeBuscaSinDistinguirMayusculas()
    {
        const QList<QJsonObject> catalogo {
            {{"id", "a"}, {"categoria", "reparto"}, {"nombre", "Ana"}},
            {{"id", "b"}, {"categoria", "Reparto"}, {"nombre", "Ana"}},
            {{"id", "c"}, {"categoria", "Reparto"}, {"nombre", "ANA"}},
        };
        // The category must be exactly "Reparto", which rules out entry a, while the name ignores
        // case. Entries b and c both fit and the first wins, even though c has the exact spelling.
        QCOMPARE(ListaPersonajes::entradaReparto(catalogo, "ANA")->value("id").toString(), "b");
        QCOMPARE(ListaPersonajes::entradaReparto(catalogo.mid(0, 1), "ANA"), std::nullopt);
        // A name that is not text does not break the lookup, and the entry comes back whole with
        // its number untouched.
        QCOMPARE(ListaPersonajes::entradaReparto(
                     {{{"id", "d"}, {"categoria", "Reparto"}, {"nombre", 3}}}, ""),
                 (QJsonObject {{"id", "d"}, {"categoria", "Reparto"}, {"nombre", 3}}));
    }

    void unGuionSinPersonajesLoDice()
    {
        // The heading is needed because abrirHoja waits for scene rows, and a script with no lines
        // would never open the window.
        VistaPersonajes *hoja = abrirHoja(crear({"#INT. CASA - DÍA"}));
        QVERIFY(hoja);
        QVERIFY(hoja->m_e.lista.isEmpty());
        QCOMPARE(hoja->m_e.sel, std::nullopt);
        QVERIFY(hoja->m_lista->m_vacia->isVisible());
        QVERIFY(textoDe(*hoja, "fichaVacia").startsWith("Todavía no hay personajes"));
        QVERIFY(!hoja->m_comparar->isVisible());
    }

    void dosCambiosRapidosLleganEnOrden()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        // Two calls with no return to the event loop between them, so the second is made before
        // the first save can be answered. Each change is applied on top of the newest setup, not
        // on the last one stored.
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["voz"] = false; });
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.campos[0].visible = false; });
        // The window shows the newest setup at once.
        QCOMPARE(hoja->m_e.config.campos.at(0).visible, false);
        QCOMPARE(hoja->m_e.config.secciones.value("voz"), false);

        QTRY_COMPARE_WITH_TIMEOUT(cambiosDeConfiguracion(codigo).size(), 2, 10000);
        const QJsonArray enviados = cambiosDeConfiguracion(codigo);
        const QJsonObject primero = enviados.at(0).toObject();
        const QJsonObject segundo = enviados.at(1).toObject();
        // Every request carries the whole setup as it stood when its change was made. The first
        // has the voice section off but the field still visible, and only the second has the field
        // hidden.
        QCOMPARE(primero.value("secciones").toObject().value("voz"), QJsonValue(false));
        QCOMPARE(primero.value("campos").toArray().at(0).toObject().value("visible"),
                 QJsonValue(true));
        QCOMPARE(segundo.value("campos").toArray().at(0).toObject().value("visible"),
                 QJsonValue(false));
        // The later setup must be the one that stays. If the requests overlapped or swapped
        // places, the older one could overwrite it.
        QCOMPARE(guardadoEnElServicio(codigo), QJsonValue(segundo));
        QTRY_VERIFY(!hoja->m_guardandoConfig);
        QVERIFY(m_escritorio.alertas().isEmpty());
        // The refresh reads the stored setup back through the core.
        QTRY_COMPARE(hoja->m_e.config.campos.at(0).visible, false);
        QCOMPARE(hoja->m_e.config.secciones.value("voz"), false);
    }

    void unFalloDelPrimeroAvisaYElSegundoQueda()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        // Only the first PATCH gets the 500, so the second save goes through normally.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 500},
                                   {"veces", 1}});
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["voz"] = false; });
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["arco"] = false; });
        QTRY_COMPARE_WITH_TIMEOUT(cambiosDeConfiguracion(codigo).size(), 2, 10000);
        QTRY_VERIFY(!hoja->m_guardandoConfig);
        // One failed save gives one alert, and the success that follows adds none.
        QCOMPARE(m_escritorio.alertas().size(), 1);
        QVERIFY(!m_escritorio.alertas().first().isEmpty());
        const QJsonObject guardado = guardadoEnElServicio(codigo).toObject();
        // The voice section is off as well, although the request that first carried it failed. The
        // second setup was built on top of that change and brings it along.
        QCOMPARE(guardado.value("secciones").toObject(),
                 (QJsonObject {{"arco", false}, {"relaciones", true}, {"voz", false}}));
        QTRY_COMPARE(hoja->m_e.config.secciones.value("arco"), false);
    }

    void unLectorNoEnviaNada()
    {
        const QString codigo
            = crear(tresEscenas, {},
                    {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // The account is shared by the whole process. The owner opens and closes the script once,
        // and ANA's token must be back before abrirHoja so that the editor opens as the reader.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        QVERIFY(m_editor->sesion().soloLectura());
        QVERIFY(!hoja->m_personalizar->isVisible());
        QVERIFY(hoja->m_exportar->isVisible());
        const ConfigPersonajes antes = hoja->m_e.config;
        // Calls the change directly, past the hidden button, to show that the rule holds in
        // cambiarConfig itself. Neither the shown setup nor the saving flag may move.
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["voz"] = false; });
        QCOMPARE(hoja->m_e.config, antes);
        QVERIFY(!hoja->m_guardandoConfig);
        QCOMPARE(cambiosDeConfiguracion(codigo).size(), 0);
    }

    void lasCifrasDeLaFicha_data()
    {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("escenas");
        QTest::addColumn<QString>("entra");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QStringList>("cifras");
        // No whole minute but some scenes reads as less than one minute. With no scenes it is a
        // plain zero, and a dash takes the place of the scene range.
        QTest::newRow("menos de un minuto")
            << 0 << 3 << "12"
            << "40" << QStringList {"< 1 min", "3 de 60", "Esc. 12 · 40"};
        QTest::newRow("sin escenas") << 0 << 0 << ""
                                     << "" << QStringList {"0 min", "0 de 60", "—"};
        // With an entry scene and no exit, the entry is used for both ends, so 12 gives "Esc. 12 ·
        // 12".
        QTest::newRow("sin salida") << 7 << 5 << "12"
                                    << "" << QStringList {"7 min", "5 de 60", "Esc. 12 · 12"};
    }
    void lasCifrasDeLaFicha()
    {
        QFETCH(int, minutos);
        QFETCH(int, escenas);
        QFETCH(QString, entra);
        QFETCH(QString, sale);
        QFETCH(QStringList, cifras);
        // The figures come from static functions, so a bare Personaje is enough and no window is
        // opened.
        Personaje p;
        p.minutos = minutos;
        p.escenas = escenas;
        p.total = 60;
        // An empty column leaves the optional unset. That is a different case from an optional
        // holding an empty text.
        if (!entra.isEmpty())
            p.entra = entra;
        if (!sale.isEmpty())
            p.sale = sale;
        QCOMPARE((QStringList {FichaPersonaje::enPantalla(p), FichaPersonaje::escenas(p),
                               FichaPersonaje::entraSale(p)}),
                 cifras);
    }

    void laCabezaDeLaFicha()
    {
        // The entry says "Ana" and the script says "ANA", so the actor shows up only if the match
        // ignores case.
        const QJsonArray catalogo {QJsonObject {
            {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "Ana"}, {"actor", "Juana Ruiz"}}};
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas, catalogo));
        QVERIFY(hoja);
        pulsarFila(*hoja, 1);
        QCOMPARE(textoDe(*hoja, "nombre"), "ANA");
        QCOMPARE(textoDe(*hoja, "actor"), "Juana Ruiz");
        QCOMPARE(enlacesVisibles(*hoja), (QStringList {"Subir foto", "Ver en Elementos"}));
        // 6 of the 15 dialogue words.
        QCOMPARE(textoDe(*hoja, "dato1"), "40%");
        // ANA speaks in the first and second scenes of the three, which also gives the range 1 to
        // 2 in the next figure.
        QCOMPARE(textoDe(*hoja, "dato2"), "2 de 3");
        QCOMPARE(textoDe(*hoja, "dato3"), "Esc. 1 · 2");
        QVERIFY(textoDe(*hoja, "sinEstructura").startsWith("Sin estructura: "));
        pulsarFila(*hoja, 2);
        QCOMPARE(textoDe(*hoja, "actor"), "Sin actor o actriz asignada");
        // Every section shown; LUIS speaks, so his voice has its place.
        QVERIFY(seccion(*hoja, "seccionVoz"));
        QVERIFY(seccion(*hoja, "seccionArco"));
        hoja->cambiarConfig([](ConfigPersonajes &c) { c.secciones["arco"] = false; });
        // Checked with no wait: the sheet must be rebuilt within cambiarConfig itself, before the
        // service has answered.
        QVERIFY(!seccion(*hoja, "seccionArco"));
        QVERIFY(seccion(*hoja, "seccionRelaciones"));
        // The sections follow the head, the figures and the presence, in order.
        QStringList orden;
        // Only direct children are walked, in the order they were added. The arc section was
        // turned off above, so three names remain.
        for (QObject *hijo : hoja->m_desplazable->widget()->children())
            if (hijo->objectName().startsWith("seccion"))
                orden.append(hijo->objectName());
        QCOMPARE(orden, (QStringList {"seccionQuienEs", "seccionRelaciones", "seccionVoz"}));
    }

    void subirFotoCreaLaEntradaDeRepartoYSubeLaFoto()
    {
        const QString codigo = crear(tresEscenas);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath("retrato.png");
        // The source is a transparent PNG, so the JPEG check further down proves that the picture
        // was converted and not sent as it was.
        QImage retrato(40, 30, QImage::Format_ARGB32);
        retrato.fill(Qt::transparent);
        QVERIFY(retrato.save(ruta, "PNG"));
        EscritorioPrueba escritorio;
        // Gives the path that the file choice will return, so no real dialog opens and waits for a
        // user.
        escritorio.responder(ruta);
        // Opening the window has already made requests. Clearing them leaves the counts below to
        // the photo alone.
        m_entorno.servicio.borrarPeticiones();

        // PEPE has no cast entry.
        QCOMPARE(hoja->m_e.sel, QStringLiteral("PEPE"));
        QCOMPARE(enlacesVisibles(*hoja), (QStringList {"Subir foto", "Ver en Elementos"}));
        QTest::mouseClick(hoja->m_desplazable->widget()->findChild<QPushButton *>("fotoPersonaje"),
                          Qt::LeftButton);
        // The links change only after the entry has been created and the photo stored, so this
        // wait covers the whole chain.
        QTRY_COMPARE_WITH_TIMEOUT(enlacesVisibles(*hoja),
                                  (QStringList {"Cambiar", "Quitar foto", "Ver en Elementos"}),
                                  10000);
        // PEPE had no cast entry, so the upload had to make one first, with the character's name
        // and the exact category that entradaReparto looks for.
        const std::optional<QJsonObject> entrada
            = ListaPersonajes::entradaReparto(m_editor->sesion().catalogoDesglose(), "PEPE");
        QVERIFY(entrada);
        QCOMPARE(entrada->value("categoria").toString(), "Reparto");
        QCOMPARE(entrada->value("nombre").toString(), "PEPE");
        QVERIFY(entrada->value("fotoRuta").toString().startsWith("fotos/"));
        QVERIFY(!entrada->value("fotoUrl").toString().isEmpty());
        const QJsonArray subidas
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/elementos/foto"), "POST");
        QCOMPARE(subidas.size(), 1);
        // The multipart body holds binary data, so it is read from the log's base64 field and not
        // from its text.
        const QByteArray cuerpo = QByteArray::fromBase64(
            subidas.first().toObject().value("cuerpoBase64").toString().toLatin1());
        QVERIFY(cuerpo.contains("filename=\"foto.jpg\""));
        // The photo went up as a JPEG.
        QVERIFY(cuerpo.contains("\xff\xd8\xff"));

        QTest::mouseClick(hoja->m_desplazable->widget()->findChild<QPushButton *>("quitarFoto"),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(enlacesVisibles(*hoja),
                                  (QStringList {"Subir foto", "Ver en Elementos"}), 10000);
        // Awaited separately because the links can change before the DELETE has reached the
        // service.
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/elementos/foto"), "DELETE").size(), 1);
        QVERIFY(escritorio.alertas().isEmpty());
    }

    void laListaYLaCabezaMuestranLaFotoDelReparto()
    {
        // init removed this folder, so it has to be made again before the picture can be written.
        QDir().mkpath(FotosLocales::carpeta());
        QFile local(QDir(FotosLocales::carpeta()).filePath("ana.png"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(png(Qt::red));
        // Closed before the window opens, so that the picture is complete on disk when it is
        // loaded.
        local.close();
        const QJsonArray catalogo {QJsonObject {
            {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}, {"fotoLocal", "ana.png"}}};
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas, catalogo));
        QVERIFY(hoja);
        QListView *lista = vistaLista(*hoja);
        const int fila = int(filas(*hoja).indexOf("ANA"));
        QVERIFY(fila >= 0);
        const QRect rect = lista->visualRect(lista->model()->index(fila, 0));
        // Inside the 30-point circle, left of the initials; outside it the row's background.
        const QPoint enElCirculo(rect.left() + 8 + 5, rect.center().y());
        // Each try grabs the viewport again, since the picture may arrive after the first paint.
        QTRY_COMPARE(lista->viewport()->grab().toImage().pixel(enElCirculo), QColor(Qt::red).rgb());
        // The circle ends at 8 + 30 = 38 points, so a pixel at 53 lies beyond it. This catches a
        // photo painted across the whole row.
        QVERIFY(lista->viewport()->grab().toImage().pixel(rect.left() + 8 + 45, rect.top() + 3)
                != QColor(Qt::red).rgb());
        // Another row keeps its initials on grey.
        const int otra = int(filas(*hoja).indexOf("PEPE"));
        const QRect suya = lista->visualRect(lista->model()->index(otra, 0));
        QCOMPARE(lista->viewport()->grab().toImage().pixel(suya.left() + 8 + 5, suya.center().y()),
                 QColor::fromRgbF(0.92, 0.92, 0.92).rgb());

        pulsarFila(*hoja, fila);
        auto *avatar = hoja->m_desplazable->widget()->findChild<AvatarPersonaje *>("avatar");
        QVERIFY(avatar);
        QCOMPARE(avatar->width(), 64);
        // The head loads its picture on its own, so having it in the list does not mean that the
        // avatar has it yet.
        QTRY_VERIFY(avatar->conFoto());
    }

    void enUnGuionLocalLaFotoVaAlAlmacenLocal()
    {
        QTemporaryDir carpeta;
        const QString codigo = escribirLocal(QDir(carpeta.path()), tresEscenas);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        // Makes sure that the file code really gave a local session. Otherwise the checks on local
        // storage below would prove nothing.
        QVERIFY(m_editor->sesion().esLocal());
        const QString ruta = carpeta.filePath("retrato.png");
        QImage retrato(40, 30, QImage::Format_RGB32);
        retrato.fill(Qt::blue);
        QVERIFY(retrato.save(ruta, "PNG"));
        EscritorioPrueba escritorio;
        escritorio.responder(ruta);
        // Cleared after the window is open, so the zero counts further down cover exactly the time
        // of the photo change.
        m_entorno.servicio.borrarPeticiones();

        QCOMPARE(hoja->m_e.sel, QStringLiteral("PEPE"));
        QTest::mouseClick(hoja->m_desplazable->widget()->findChild<QPushButton *>("fotoPersonaje"),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(enlacesVisibles(*hoja),
                                  (QStringList {"Cambiar", "Quitar foto", "Ver en Elementos"}),
                                  10000);
        const std::optional<QJsonObject> entrada
            = ListaPersonajes::entradaReparto(m_editor->sesion().catalogoDesglose(), "PEPE");
        QVERIFY(entrada);
        // A local script keeps a file name under fotoLocal, where a service script keeps fotoRuta.
        // The file itself must exist in the photo folder, or the entry would point at nothing.
        const QString nombre = entrada->value("fotoLocal").toString();
        QVERIFY(!nombre.isEmpty());
        QVERIFY(!entrada->contains("fotoRuta"));
        QVERIFY(QFile::exists(QDir(FotosLocales::carpeta()).filePath(nombre)));
        // Looked up only after the links have changed, since the sheet may have been rebuilt with
        // a new avatar.
        auto *avatar = hoja->m_desplazable->widget()->findChild<AvatarPersonaje *>("avatar");
        QTRY_VERIFY(avatar && avatar->conFoto());
        // Nothing of a local script goes to the service.
        QCOMPARE(m_entorno.servicio.peticiones("elementos").size(), 0);
        QCOMPARE(m_entorno.servicio.peticiones("archivos").size(), 0);
        QVERIFY(escritorio.alertas().isEmpty());

        QTest::mouseClick(hoja->m_desplazable->widget()->findChild<QPushButton *>("quitarFoto"),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(enlacesVisibles(*hoja),
                                  (QStringList {"Subir foto", "Ver en Elementos"}), 10000);
    }

    void unLectorSoloVeVerEnElementos()
    {
        const QString codigo
            = crear(tresEscenas, {},
                    {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // The script is BETO's and ANA is only its reader, so her token has to be restored before
        // the editor opens.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        VistaPersonajes *hoja = abrirHoja(codigo);
        QVERIFY(hoja);
        // Both photo links change the catalogue and are withheld from a reader, while going to the
        // elements changes nothing.
        QCOMPARE(enlacesVisibles(*hoja), QStringList {"Ver en Elementos"});
    }

    void verEnElementosCierraYAbreElementos()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        QPointer<VistaPersonajes> vigilada(hoja);
        auto *boton = hoja->m_desplazable->widget()->findChild<QPushButton *>("verEnElementos");
        QTest::mouseClick(boton, Qt::LeftButton);
        // The characters window has to be gone and the elements action open. Both are awaited, as
        // the second may come after the first has closed.
        QTRY_VERIFY(vigilada.isNull() || !vigilada->isVisible());
        QTRY_VERIFY(m_editor->control().acciones().abierta(u"elementos"));
        QVERIFY(!m_editor->control().acciones().abierta(u"personajes"));
    }

    void unClicEnLaFranjaLlevaALaEscena()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        QPointer<VistaPersonajes> vigilada(hoja);
        // PEPE is only in the last scene, the last half of the strip.
        auto *franja = hoja->m_desplazable->widget()->findChild<QWidget *>("franja");
        QVERIFY(franja);
        // Five points from the right edge falls in the last scene's part of the strip, whatever
        // width the window gives it.
        QTest::mouseClick(franja, Qt::LeftButton, {},
                          QPoint(franja->width() - 5, franja->height() / 2));
        QTRY_VERIFY(vigilada.isNull() || !vigilada->isVisible());
        VistaGuion *vista = m_editor->control().vista;
        // Blocks count from 0 like the script lines, and "#INT. BAR - NOCHE" is number 10. The
        // cursor goes to the scene heading and not to PEPE's speech.
        QTRY_COMPARE(vista->cursor().block().blockNumber(), 10);
        // An empty id leaves a window open.
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        auto *otra = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        QVERIFY(otra);
        // There is no scene to go to, so the call must do nothing. Closing first and looking for
        // the scene afterwards would lose the user's window.
        otra->irAEscena({});
        QVERIFY(otra->isVisible());
    }

    void laComparacionMuestraLasFranjasDelNucleo()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        QTest::mouseClick(hoja->m_comparar, Qt::LeftButton);
        QCOMPARE(hoja->m_e.vista, EstadoPersonajes::Vista::comparar);
        // Four characters: all of them chosen, one strip each from the core.
        QCOMPARE(hoja->m_e.elegidos.size(), 4);
        QCOMPARE(hoja->m_e.comparacion.value("carriles").toArray().size(), 4);
        // Counts only what is on screen, because findChildren also returns hidden widgets with the
        // same name.
        const auto visibles = [hoja](const char *nombre) {
            int cuantas = 0;
            for (QWidget *w : hoja->m_comparacion->findChildren<QWidget *>(nombre))
                cuantas += w->isVisible() ? 1 : 0;
            return cuantas;
        };
        // One strip for each of the four characters, besides a single joint strip and a single
        // findings block for the whole comparison.
        QTRY_COMPARE(visibles("franja"), 4);
        QCOMPARE(visibles("franjaJuntos"), 1);
        QCOMPARE(visibles("hallazgos"), 1);
        // Scene 1 has ANA and LUIS, scene 2 ANA and EVA: "todos" of the four meet nowhere.
        hoja->m_e.modoJuntos = QStringLiteral("todos");
        // The mode was set straight in the state, so the comparison has to be asked for again.
        // PEPE is alone in scene 3, so no scene has all four.
        hoja->comparar();
        for (const QJsonValue &s : hoja->m_e.comparacion.value("juntos").toArray())
            QVERIFY(!s.toObject().value("aparece").toBool());
    }

    void nuevoIdEsDelNucleo()
    {
        VistaPersonajes *hoja = abrirHoja(crear(tresEscenas));
        QVERIFY(hoja);
        // Two calls in a row must differ, since an id that came back twice would make two items
        // impossible to tell apart.
        const QString uno = hoja->nuevoId();
        QVERIFY(!uno.isEmpty());
        QVERIFY(uno != hoja->nuevoId());
    }
};

// The class is declared in a source file, so its .moc has to be included after it. Qt Test finds
// the private slots through that meta-object.
REGISTRAR_PRUEBA(tst_VistaPersonajes)
#include "tst_VistaPersonajes.moc"
