/*
 * Drives the home window through its real widgets: a test stores settings and creates scripts
 * first, then builds the window, then reads labels, grids and toolbar items by object name, or
 * through the window's own members. The library, account, navigation and settings are shared by
 * the whole process, so init() puts them back to a known state before each test. What must affect
 * the first drawing has to be set before mostrar() or the VentanaPrincipal is created. Checks that
 * follow an asynchronous redraw or load use the QTRY macros and look widgets up again, because a
 * redraw may replace them.
 */
#include "inicio/Inicio.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionLargo.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "almacen/ResumenGuion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "inicio/AjustesInicio.h"
#include "inicio/BarraInicio.h"
#include "inicio/BienvenidaApp.h"
#include "inicio/Cuadricula.h"
#include "inicio/TarjetaSeguir.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/HojaInicioSesion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// A login window that only records that it was asked to open.
class HojaInicioContada : public HojaInicioSesion
{
public:
    using HojaInicioSesion::HojaInicioSesion;
    // The address is ignored and nothing opens, so a test plays the rest of the sign-in itself by
    // emitting the sheet's signals.
    void abrir(const QUrl &) override { ++abiertas; }
    // Static because the sheets are made by the factory set in initTestCase(), out of the test's
    // reach. init() sets it back to zero, so a count belongs to one test.
    static inline int abiertas = 0;
    // The latest sheet made. It does not own the sheet, and it turns null once the sheet is
    // destroyed, so a test checks it before use.
    static inline QPointer<HojaInicioContada> ultima;
};

// Searches the whole subtree. A missing label gives a null string, so a comparison with the
// expected text fails instead of crashing, but an empty result does not tell a missing label from
// a blank one.
QString texto(QWidget *raiz, const QString &nombre)
{
    auto *etiqueta = raiz->findChild<QLabel *>(nombre);
    return etiqueta ? etiqueta->text() : QString();
}

// Only labels whose direct parent is named "vacio" count, since other blocks may also hold a label
// named "texto". Returning the list lets a test check the message and that it appears just once.
QStringList textosVacio(QWidget *raiz)
{
    QStringList textos;
    for (auto *etiqueta : raiz->findChildren<QLabel *>(u"texto"_s))
        if (etiqueta->parentWidget()->objectName() == u"vacio")
            textos.append(etiqueta->text());
    return textos;
}

// The badge beside a section's row, empty for none.
QString insignia(Inicio &inicio, SeccionInicio seccion)
{
    // The section's index is in column 0 and the badge is its sibling in column 1. An invalid
    // index yields an empty string too, so an expected empty badge does not prove that the row
    // exists.
    auto *barra = inicio.findChild<BarraInicio *>();
    return barra->indice(DestinoBarra::deSeccion(seccion)).siblingAtColumn(1).data().toString();
}

} // namespace

// The home window: the first-run welcome, what each section shows, the greeting block, the toolbar
// items, new scripts and the reloads.
class tst_Inicio : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    // Declared after m_anfitrion because it is built from it: members are built in order and
    // destroyed in reverse, so the replacement ends while the host still exists.
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    // Started once in initTestCase() and reset before each test by init(). Its servicio member
    // records the requests the tests count and can be told to fail.
    EntornoSesion m_entorno;

    // Builds the window as a user would first see it and hands it to the caller, who owns it.
    // Settings, session and local scripts must be ready before the call, because the window reads
    // them while it is built and loaded.
    std::unique_ptr<Inicio> mostrar()
    {
        auto inicio = std::make_unique<Inicio>();
        // A fixed size keeps the layout checks repeatable, such as the one that expects 20 cards
        // to be taller than the visible area.
        inicio->resize(1180, 820);
        inicio->show();
        // The first load ends with the list of the library shown.
        if (!QTest::qWaitFor([] { return Biblioteca::shared().cargado(); }, 10000))
            qWarning("la biblioteca no cargó");
        // Pending events are delivered first, then the column is drawn at once, so callers can
        // read it without waiting. A load that timed out above only warns; the test then fails on
        // its own checks.
        QApplication::processEvents();
        inicio->redibujar();
        return inicio;
    }

    // The object name sits on the widget inside each action, not on the action. The cast is
    // unchecked, so everything in m_herramientas must be a QWidgetAction with a default widget.
    static QWidget *herramienta(Inicio &inicio, const QString &nombre)
    {
        for (QAction *accion : inicio.m_herramientas) {
            auto *widget = static_cast<QWidgetAction *>(accion)->defaultWidget();
            if (widget->objectName() == nombre)
                return widget;
        }
        return nullptr;
    }

    // Asks the action rather than its widget, since a widget's isVisible() also depends on its
    // parents being shown. An unknown name gives false as well, so a check that an item is hidden
    // also passes if the item was renamed.
    static bool herramientaVisible(Inicio &inicio, const QString &nombre)
    {
        for (QAction *accion : inicio.m_herramientas)
            if (static_cast<QWidgetAction *>(accion)->defaultWidget()->objectName() == nombre)
                return accion->isVisible();
        return false;
    }

    // Drops the token and then what the library holds for the account. Tests call it before
    // building a window, so that the window starts out signed out.
    static void salirSinSesion()
    {
        Cuenta::shared().setToken(std::nullopt);
        Biblioteca::shared().olvidarCuenta();
    }

    // Gives the ids opening dates one minute apart, in list order: three ids get 08:00, 08:01 and
    // 08:02 on 1 March 2026. The last id is therefore the most recent, which the order checks rely
    // on.
    static void anotar(const QStringList &ids)
    {
        Biblioteca::FechasRecientes fechas;
        for (qsizetype i = 0; i < ids.size(); ++i)
            fechas.insert(ids.at(i), QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(60 * i));
        Biblioteca::shared().setRecientes(fechas);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar() returns an error text, empty on success. A failure here makes Qt Test skip the
        // test functions, which could not run without the environment.
        QVERIFY2(m_entorno.iniciar(u"tst_Inicio"_s).isEmpty(), "entorno");
        // The account asks this factory for its sign-in sheet. The raw pointer is noted before
        // ownership leaves with the unique_ptr, as that is the test's only way to reach the sheet.
        m_anfitrion.hojas = [] {
            auto hoja = std::make_unique<HojaInicioContada>();
            HojaInicioContada::ultima = hoja.get();
            return hoja;
        };
    }
    void init()
    {
        // The environment is reset first, and the settings and shared objects are adjusted on top
        // of that state.
        m_entorno.reiniciar();
        // Removing the keys, rather than writing values, makes each test start from the defaults,
        // so a section, order or folded group stored by one test does not leak into the next.
        for (const char *clave : {"recientes", "fijados", "postersLocales", "resumenesGuion",
                                  "ordenGuiones", "seccionInicio", "barraTavorline", "barraMac",
                                  "carpetaMac", "inicioComoLista", "bienvenidaVista"})
            QSettings().remove(QLatin1String(clave));
        // With the welcome marked as seen, the home is uncovered. The tests about the welcome set
        // this back to false before they build their window.
        AjustesInicio::ponerBienvenidaVista(true);
        Biblioteca::shared().setRecientes({});
        Biblioteca::shared().setError(std::nullopt);
        Navegacion::shared().setGuion(std::nullopt);
        HojaInicioContada::abiertas = 0;
        // A minute is long enough to keep the periodic reload out of the way of most checks. The
        // reload test shortens it for itself.
        Inicio::s_intervaloRecarga = std::chrono::seconds(60);
    }
    // Runs after a failed test too. A failed check returns from its test at once, so a message box
    // may still be open and would be found by the following tests.
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (auto *alerta = qobject_cast<QMessageBox *>(ventana))
                alerta->close();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void laBienvenidaCubreHastaQueSeContinuaSinCuenta()
    {
        salirSinSesion();
        // Set before the window is created.
        AjustesInicio::ponerBienvenidaVista(false);
        {
            // The inner scope destroys this window before the second one is built, so the second
            // can only learn from the stored setting that the welcome was seen.
            VentanaPrincipal ventana;
            ventana.show();
            auto *barra = ventana.findChild<QToolBar *>(u"barraPrincipal"_s);
            auto *bienvenida = ventana.findChild<BienvenidaApp *>();
            QVERIFY(bienvenida && bienvenida->isVisible());
            QVERIFY(!barra->isVisible());
            // The geometry is in the parent's coordinates, so being equal to the central widget's
            // rect means the welcome covers it edge to edge.
            QCOMPARE(bienvenida->geometry(), ventana.centralWidget()->rect());

            // The key works wherever the focus is.
            QVERIFY(QTest::qWaitForWindowActive(&ventana));
            // Focus and key both go to the sidebar, not to the welcome, so the check fails if
            // Escape is only handled by the welcome's own key events.
            ventana.findChild<BarraInicio *>()->setFocus();
            QTest::keyClick(ventana.findChild<BarraInicio *>(), Qt::Key_Escape);
            // The toolbar and the stored flag are checked without waiting: both change with the
            // key press, not at the end of the fade.
            QVERIFY(barra->isVisible());
            QVERIFY(AjustesInicio::bienvenidaVista());
            // The fade takes a quarter of a second, then the welcome is gone.
            QTRY_VERIFY_WITH_TIMEOUT(!ventana.findChild<BienvenidaApp *>(), 5000);
            auto *inicio = qobject_cast<Inicio *>(ventana.centralWidget());
            QTRY_COMPARE(texto(inicio->m_columna, u"titulo"_s), u"Mis guiones"_s);
            QVERIFY(inicio->m_columna->findChild<QWidget *>(u"sinSesion"_s));
        }
        VentanaPrincipal otra;
        otra.show();
        QVERIFY(!otra.findChild<BienvenidaApp *>());
        QVERIFY(otra.findChild<QToolBar *>(u"barraPrincipal"_s)->isVisible());
    }

    void enterIniciaSesionYLaLeyendaLaSigue()
    {
        salirSinSesion();
        AjustesInicio::ponerBienvenidaVista(false);
        auto inicio = mostrar();
        auto *bienvenida = inicio->findChild<BienvenidaApp *>();
        QVERIFY(bienvenida);
        // The Return key starts the sign-in, and the sheet counter shows that exactly one sheet
        // was asked to open.
        QTest::keyClick(bienvenida, Qt::Key_Return);
        QTRY_COMPARE(HojaInicioContada::abiertas, 1);
        QVERIFY(Cuenta::shared().esperandoNavegador());
        // isVisibleTo() asks whether the spinner would show within the welcome, whatever the state
        // of the windows above it.
        QVERIFY(bienvenida->m_girador->isVisibleTo(bienvenida));
        const QString leyenda = bienvenida->m_leyenda->text();
        QVERIFY2(
            leyenda.contains(u"Termina en la ventana de inicio de sesión y toca <b>Conectar</b>."),
            qPrintable(leyenda));
        // The caption is rich text, so a pair of asterisks left in it would mean that a bold mark
        // was not converted.
        QVERIFY(!leyenda.contains(u"**"));

        QPointer<HojaInicioContada> hoja = HojaInicioContada::ultima;
        QVERIFY(hoja);
        // Stands for the sheet failing to open the browser. The account must stop waiting, and the
        // caption must carry the message in the error colour.
        Q_EMIT hoja->fallida(u"No se pudo abrir el navegador."_s);
        QTRY_VERIFY(!Cuenta::shared().esperandoNavegador());
        QVERIFY(bienvenida->m_leyenda->text().contains(u"No se pudo abrir el navegador."));
        QCOMPARE(bienvenida->m_leyenda->property("color").toString(), u"#fa7373"_s);
        // Signed out it still covers the home.
        QVERIFY(inicio->cubierta());
    }

    void todosSinSesionSaludaYLaBusquedaCambiaLaCabecera()
    {
        salirSinSesion();
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        {
            // First the empty library: the greeting shows together with the single invitation to
            // write a first script.
            auto inicio = mostrar();
            QVERIFY(inicio->m_columna->findChild<QLabel *>(u"saludo"_s));
            QCOMPARE(textosVacio(inicio->m_columna), QStringList {u"Empieza tu primer guion"_s});
        }
        GuardadoLocal::nuevo({}, u"Faro"_s);
        GuardadoLocal::nuevo({}, u"Marea"_s);
        // A new window, since the two scripts were created on disk after the first one had loaded.
        auto inicio = mostrar();
        // This pointer serves only until the search text is typed. From then on m_columna is read
        // again for each check, because the redraw may replace what it points to.
        QWidget *columna = inicio->m_columna;
        QVERIFY(columna->findChild<QLabel *>(u"saludo"_s));
        QCOMPARE(texto(columna, u"detalle"_s), u"2 guiones"_s);
        QVERIFY(columna->findChild<QWidget *>(u"sinSesion"_s));
        QCOMPARE(columna->findChild<Cuadricula *>()->cantidad(), 2);
        QCOMPARE(insignia(*inicio, SeccionInicio::todos), u"2"_s);

        auto *busqueda = qobject_cast<QLineEdit *>(herramienta(*inicio, u"busqueda"_s));
        // "far" matches Faro but not Marea, so the heading counts 1 script while the badge stays
        // at 2: the badge counts the section, not the search results.
        QTest::keyClicks(busqueda, u"far"_s);
        QTRY_VERIFY(!inicio->m_columna->findChild<QLabel *>(u"saludo"_s));
        QCOMPARE(texto(inicio->m_columna, u"titulo"_s), u"Todos"_s);
        QCOMPARE(texto(inicio->m_columna, u"cuenta"_s), u"1 guion"_s);
        QVERIFY(!inicio->m_columna->findChild<QWidget *>(u"sinSesion"_s));
        QCOMPARE(insignia(*inicio, SeccionInicio::todos), u"2"_s);

        // The keys are added to what the box already holds, so the search becomes "farzz" and
        // matches neither script.
        QTest::keyClicks(busqueda, u"zz"_s);
        QTRY_COMPARE(textosVacio(inicio->m_columna),
                     QStringList {u"Ningún guion coincide con la búsqueda."_s});
        QCOMPARE(texto(inicio->m_columna, u"cuenta"_s), u"0 guiones"_s);
        QCOMPARE(insignia(*inicio, SeccionInicio::todos), u"2"_s);
    }

    void unaSeccionGuardadaQueNoEsUnCasoAbreMisGuiones()
    {
        // Written directly to the settings because the typed setter takes a SeccionInicio and
        // could not store a value outside its cases.
        QSettings().setValue(u"seccionInicio"_s, u""_s);
        QSettings().setValue(u"ordenGuiones"_s, u"Autor"_s);
        auto inicio = mostrar();
        QCOMPARE(inicio->m_seccion, SeccionInicio(SeccionInicio::webMios));
        QCOMPARE(texto(inicio->m_columna, u"titulo"_s), u"Mis guiones"_s);
        // The stored order "Autor" is not kept either: the button shows the order by last edit.
        QCOMPARE(qobject_cast<QToolButton *>(herramienta(*inicio, u"orden"_s))->text(),
                 u"Ordenar: Último editado"_s);
    }

    // Without an account, a stored section of the service would open empty: the scripts on
    // this computer show instead when there are any.
    void sinSesionConGuionesLocalesAbreLosDeEsteEquipo()
    {
        salirSinSesion();
        AjustesInicio::ponerSeccion(SeccionInicio::webMios);
        {
            // With no local scripts the stored section is kept, even though nobody is signed in.
            auto inicio = mostrar();
            QCOMPARE(inicio->m_seccion, SeccionInicio(SeccionInicio::webMios));
        }
        GuardadoLocal::nuevo({}, u"Faro"_s);
        auto inicio = mostrar();
        QCOMPARE(inicio->m_seccion, SeccionInicio(SeccionInicio::macGuiones));
        QCOMPARE(inicio->m_columna->findChild<Cuadricula *>()->cantidad(), 1);
        // The switch to the local scripts affects only this window; the stored choice is left as
        // it was.
        QCOMPARE(AjustesInicio::seccion(), SeccionInicio(SeccionInicio::webMios));
    }

    void lasSeccionesCambianLaCabeceraYLasHerramientas()
    {
        QStringList ids;
        // 25 scripts are dated but the section is expected to show 20, so the number checks the
        // limit as well as the drawing.
        for (int i = 0; i < 25; ++i)
            ids.append(GuardadoLocal::nuevo({}, u"Guion %1"_s.arg(i)));
        anotar(ids);
        auto inicio = mostrar();

        // setDestino() changes the section, and redibujar() then draws the column at once, so that
        // the checks below do not run against the previous one.
        inicio->setDestino(DestinoBarra::deSeccion(SeccionInicio::recientes));
        inicio->redibujar();
        QCOMPARE(texto(inicio->m_columna, u"cuenta"_s), u"20 guiones"_s);
        QCOMPARE(inicio->m_columna->findChild<Cuadricula *>()->cantidad(), 20);
        // The home's column scrolls; the grid inside it is as tall as its cards. A late reload
        // may draw the column anew meanwhile, so the grid is looked up each time.
        auto cuadricula = [&inicio] {
            return inicio->m_columna->findChild<Cuadricula *>();
        };
        // A scroll range of zero means the grid shows all its rows without scrolling, while its
        // height exceeds the viewport of the outer scroll area, which does the scrolling.
        QTRY_VERIFY(cuadricula()->verticalScrollBar()->maximum() == 0
                    && cuadricula()->height() > inicio->m_detalle->viewport()->height());
        // Newest first.
        QCOMPARE(inicio->m_columna->findChild<Cuadricula *>()->guion(0).id, ids.last());
        // Recent scripts come in the order of their dates, so the sort button is hidden while the
        // view switch stays.
        QVERIFY(!herramientaVisible(*inicio, u"orden"_s));
        QVERIFY(herramientaVisible(*inicio, u"vista"_s));
        QCOMPARE(insignia(*inicio, SeccionInicio::recientes), QString());

        inicio->setDestino(DestinoBarra::deSeccion(SeccionInicio::webCompartidos));
        inicio->redibujar();
        QVERIFY(!herramientaVisible(*inicio, u"nuevoGuion"_s));
        QVERIFY(herramientaVisible(*inicio, u"orden"_s));

        // Both bins follow the same rules: no view switch, no sort button and no count in the
        // heading, but a new script can still be started.
        for (SeccionInicio papelera : {SeccionInicio::webPapelera, SeccionInicio::macPapelera}) {
            inicio->setDestino(DestinoBarra::deSeccion(papelera));
            inicio->redibujar();
            QVERIFY(!herramientaVisible(*inicio, u"vista"_s));
            QVERIFY(!herramientaVisible(*inicio, u"orden"_s));
            QVERIFY(herramientaVisible(*inicio, u"nuevoGuion"_s));
            QVERIFY(!inicio->m_columna->findChild<QLabel *>(u"cuenta"_s));
        }
    }

    void losGruposPlegadosSeGuardan()
    {
        {
            auto inicio = mostrar();
            auto *barra = inicio->findChild<BarraInicio *>();
            // A section's row is a child of its group, so the parent index is the group that
            // folds.
            const QModelIndex tavorline
                = barra->indice(DestinoBarra::deSeccion(SeccionInicio::webMios)).parent();
            QVERIFY(barra->isExpanded(tavorline));
            barra->collapse(tavorline);
            // Folding is stored at once, not when the window closes, and each group has its own
            // setting, so the other one stays open.
            QVERIFY(!AjustesInicio::tavorlineAbierto());
            QVERIFY(AjustesInicio::macAbierto());
        }
        auto otra = mostrar();
        auto *barra = otra->findChild<BarraInicio *>();
        QVERIFY(!barra->isExpanded(
            barra->indice(DestinoBarra::deSeccion(SeccionInicio::webMios)).parent()));
        QVERIFY(barra->isExpanded(
            barra->indice(DestinoBarra::deSeccion(SeccionInicio::macGuiones)).parent()));
    }

    void unaCarpetaElegidaListaSoloLoSuyoYAlDesaparecerVuelveAGuiones()
    {
        // The folder and both scripts must be on disk before the window loads, otherwise the
        // sidebar has no row for the folder.
        QDir(GuardadoLocal::carpeta()).mkpath(u"Borradores"_s);
        GuardadoLocal::nuevo({}, u"Raíz"_s);
        GuardadoLocal::nuevo(u"Borradores"_s, u"Dentro"_s);
        auto inicio = mostrar();
        auto *barra = inicio->findChild<BarraInicio *>();
        const QModelIndex fila = barra->indice(DestinoBarra::deCarpeta(u"Borradores"_s));
        QVERIFY(fila.isValid());
        // Selecting the row stands for the user's choice, and the window's destination has to
        // follow it.
        barra->setCurrentIndex(fila);
        QCOMPARE(inicio->destino(), DestinoBarra::deCarpeta(u"Borradores"_s));
        inicio->redibujar();
        QCOMPARE(texto(inicio->m_columna, u"titulo"_s), u"Borradores"_s);
        auto *cuadricula = inicio->m_columna->findChild<Cuadricula *>();
        QCOMPARE(cuadricula->cantidad(), 1);
        QCOMPARE(cuadricula->guion(0).titulo, u"Dentro"_s);
        // The badge of the local section counts the script at the root and the one in the folder,
        // while the grid lists only the latter.
        QCOMPARE(insignia(*inicio, SeccionInicio::macGuiones), u"2"_s);
        QCOMPARE(AjustesInicio::carpetaMac(), u"Borradores"_s);

        // Removed directly on disk, so the window learns of it through the reload that follows.
        // The destination must be corrected by the end of that load; the column may be redrawn a
        // little later.
        QVERIFY(QDir(QDir(GuardadoLocal::carpeta()).filePath(u"Borradores"_s)).removeRecursively());
        Tareas::esperar(Biblioteca::shared().cargar());
        QCOMPARE(inicio->destino(), DestinoBarra::deSeccion(SeccionInicio::macGuiones));
        QTRY_COMPARE(texto(inicio->m_columna, u"titulo"_s), u"Guiones"_s);
    }

    void elSaludoYLaTarjetaSiguenALosRecientes()
    {
        EscritorioPrueba escritorio;
        // The greeting depends on the hour, so the clock is fixed before the window is built:
        // 10:30 gives "Buenos días".
        escritorio.setAhora(QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        QStringList ids;
        for (int i = 0; i < 5; ++i)
            ids.append(GuardadoLocal::nuevo({}, u"Guion %1"_s.arg(i)));
        // A single recent script feeds the card and leaves nothing for the rows beneath it. No
        // summary was saved for it, hence the invitation to open it.
        anotar({ids.first()});
        auto inicio = mostrar();
        QVERIFY(texto(inicio->m_columna, u"saludo"_s).startsWith(u"Buenos días"));
        QVERIFY(inicio->m_columna->findChild<TarjetaSeguir *>());
        QCOMPARE(inicio->m_columna->findChildren<FilaReciente *>().size(), 0);
        QCOMPARE(texto(inicio->m_columna, u"sinResumen"_s),
                 u"Ábrelo para seguir donde te quedaste."_s);
        QVERIFY(texto(inicio->m_columna->findChild<TarjetaSeguir *>(), u"lineaProyecto"_s)
                    .startsWith(u"En este equipo"));

        anotar(ids);
        inicio->redibujar();
        // Five recent scripts: the newest, "Guion 4" at 08:04, goes to the card and the other four
        // become rows.
        QCOMPARE(inicio->m_columna->findChildren<FilaReciente *>().size(), 4);
        // The newest feeds the card.
        QCOMPARE(texto(inicio->m_columna->findChild<TarjetaSeguir *>(), u"titulo"_s), u"Guion 4"_s);
    }

    // The bar runs from 0 to 1000, so a progress of 0.5 gives 500. Values outside 0 to 1 are
    // clamped: -0.2 gives 0 and 1.4 gives 1000. The words written today appear only when the
    // summary dates from the same day as the clock.
    void losDatosDeLaTarjetaSalenDelResumen_data()
    {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<double>("avance");
        QTest::addColumn<QStringList>("datos");
        QTest::addColumn<int>("barra");
        QTest::newRow("de hoy") << 0 << 0.5
                                << QStringList {u"palabras hoy"_s, u"escenas"_s,
                                                u"duración estimada"_s}
                                << 500;
        QTest::newRow("de ayer") << 1 << 0.5 << QStringList {u"escenas"_s, u"duración estimada"_s}
                                 << 500;
        QTest::newRow("avance negativo")
            << 1 << -0.2 << QStringList {u"escenas"_s, u"duración estimada"_s} << 0;
        QTest::newRow("avance de más")
            << 1 << 1.4 << QStringList {u"escenas"_s, u"duración estimada"_s} << 1000;
    }
    void losDatosDeLaTarjetaSalenDelResumen()
    {
        QFETCH(int, diasAtras);
        QFETCH(double, avance);
        QFETCH(QStringList, datos);
        QFETCH(int, barra);
        // The same instant sets the clock and dates the summary, so a row with diasAtras 1 gets 1
        // March at 15:00 and counts as yesterday.
        const QDateTime ahora(QDate(2026, 3, 2), QTime(15, 0));
        EscritorioPrueba escritorio;
        escritorio.setAhora(ahora);
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        const QString id = GuardadoLocal::nuevo({}, u"Faro"_s);
        anotar({id});
        // The summary is saved under the script's id before the window is built. Its scene heading
        // is in lower case on purpose: the card must show it in capitals.
        ResumenGuion {u"int. faro - noche"_s, avance, 12, 7, 340, ahora.addDays(-diasAtras)}
            .guardar(id);
        auto inicio = mostrar();
        auto *tarjeta = inicio->m_columna->findChild<TarjetaSeguir *>();
        QVERIFY(tarjeta);
        QStringList vistos;
        for (auto *dato : tarjeta->findChildren<QLabel *>(u"dato"_s))
            vistos.append(dato->property("texto").toString());
        // Comparing whole lists checks the order of the figures and that no extra one appears.
        QCOMPARE(vistos, datos);
        QCOMPARE(tarjeta->findChild<QProgressBar *>(u"avance"_s)->value(), barra);
        QVERIFY(texto(tarjeta, u"escena"_s).contains(u"INT. FARO - NOCHE"));
        QVERIFY(!tarjeta->findChild<QLabel *>(u"sinResumen"_s));
        QVERIFY(texto(inicio->m_columna, u"saludo"_s).startsWith(u"Buenas tardes"));
    }

    void unClicEnLaTarjetaAbreElGuionSinSeleccionar()
    {
        AjustesInicio::ponerSeccion(SeccionInicio::todos);
        const QStringList ids {GuardadoLocal::nuevo({}, u"Uno"_s),
                               GuardadoLocal::nuevo({}, u"Dos"_s)};
        // "Dos" is the newer and takes the card, so the only row left is "Uno", which is
        // ids.first().
        anotar(ids);
        auto inicio = mostrar();
        auto *fila = inicio->m_columna->findChild<FilaReciente *>();
        QVERIFY(fila);
        QVERIFY(!texto(fila, u"fecha"_s).isEmpty());
        QTest::mouseClick(fila, Qt::LeftButton);
        QCOMPARE(Navegacion::shared().guion(), std::optional(ids.first()));
        // Opening a script with a click must not also leave it selected in the library.
        QVERIFY(Biblioteca::shared().seleccion().isEmpty());
    }

    // A double-click on a card opens the script as one click does: its second click does not
    // reach the editor that opened under the pointer, whose caret and selection stay as a plain
    // open leaves them. The clicks come through the window, as the desktop sends them.
    void unDobleClicEnLaTarjetaAbreElGuionComoUnClic()
    {
        salirSinSesion();
        AjustesInicio::ponerSeccion(SeccionInicio::macGuiones);
        const QString id = GuardadoLocal::nuevo({}, u"Faro"_s);
        // mid(8) drops the "archivo:" prefix, eight characters, and leaves the path of the file to
        // fill.
        QVERIFY(GuionLargo::escribir(id.mid(8)));
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // The native window exists only once the widget has been shown. Events are sent to it so
        // that Qt picks the receiving widget and detects double-clicks itself.
        QWindow *ventanaSistema = ventana.windowHandle();

        // Gives the centre of the only card in window coordinates, taking the grid's scroll offset
        // away first. It gives nothing until the grid is visible with exactly one card, so it can
        // be polled.
        const auto tarjeta = [&ventana]() -> std::optional<QPoint> {
            auto *cuadricula = ventana.findChild<Cuadricula *>();
            if (!cuadricula || !cuadricula->isVisible() || cuadricula->cantidad() != 1)
                return std::nullopt;
            return cuadricula->viewport()->mapTo(
                &ventana,
                cuadricula->celda(0).center().toPoint()
                    - QPoint(0, cuadricula->verticalScrollBar()->value()));
        };
        // Null until the editor is the central widget and its pages are laid out. Before that,
        // caret positions and clicks would not be comparable.
        const auto vista = [&ventana]() -> VistaGuion * {
            auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
            if (!editor || !editor->editor() || !editor->editor()->vista().paginasEnOrden())
                return nullptr;
            return &editor->editor()->vista();
        };
        // A press and its release at `instante` (ms, the desktop's clock).
        const auto clic = [ventanaSistema](QPoint donde, int instante) {
            const QPointF global = ventanaSistema->mapToGlobal(QPointF(donde));
            // The first button argument is the state after the event and the second is the button
            // that caused it, which is why the release passes NoButton first.
            qt_handleMouseEvent(ventanaSistema, donde, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, instante);
            qt_handleMouseEvent(ventanaSistema, donde, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, instante);
        };
        const int intervalo = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // Ten intervals after the last simulated click, so the first one here cannot pair with it.
        // With an interval of 400 ms, the pair below is 100 ms apart and the final click comes
        // 1200 ms after its first.
        int instante = QTest::lastMouseTimestamp + 10 * intervalo;

        // One click: the caret and selection a plain open leaves.
        QTRY_VERIFY(tarjeta());
        const QPoint donde = *tarjeta();
        clic(donde, instante);
        QCOMPARE(Navegacion::shared().guion(), std::optional(id));
        QTRY_VERIFY_WITH_TIMEOUT(vista(), 20000);
        // Caret and anchor after a single click are the reference for the double-click below.
        const int posicion = vista()->cursor().position();
        const int ancla = vista()->cursor().anchor();
        QVERIFY(!vista()->cursor().hasSelection());
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(tarjeta());
        // The card must come back to the same spot, because the later clicks reuse this point.
        QCOMPARE(*tarjeta(), donde);

        // A double-click: its first click opens the script, and by its second one the editor is
        // what lies under the pointer.
        instante += 10 * intervalo;
        clic(donde, instante);
        QTRY_VERIFY_WITH_TIMEOUT(vista(), 20000);
        // Confirms that the editor really lies under the pointer before the second click; without
        // this the test could pass with that click landing elsewhere.
        QCOMPARE(ventana.childAt(donde), vista()->viewport());
        clic(donde, instante + intervalo / 4);
        QCOMPARE(vista()->cursor().position(), posicion);
        QCOMPARE(vista()->cursor().anchor(), ancla);

        // A click of its own, later, reaches the editor and places the caret where it points.
        clic(donde, instante + 3 * intervalo);
        // Shows that the editor ignored just the second half of the double-click, not clicks in
        // general.
        QVERIFY(vista()->cursor().position() != posicion);
        // These clicks bypassed Qt Test's own clock, so it is moved past them; otherwise a later
        // mouseClick() could carry an earlier time.
        QTest::lastMouseTimestamp = instante + 10 * intervalo;
    }

    void nuevoGuionEnMisGuionesLoCreaEnElServicioYLoAbre()
    {
        auto inicio = mostrar();
        QCOMPARE(inicio->m_seccion, SeccionInicio(SeccionInicio::webMios));
        // Forgets the requests of the first load, so that the count below covers only what the
        // button causes.
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(herramienta(*inicio, u"nuevoGuion"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s, u"POST"_s).size(), 1);
        // Local scripts have ids that start with "archivo:", so an id without it shows that the
        // script was not made on this computer.
        QVERIFY(!Navegacion::shared().guion()->startsWith(u"archivo:"));
    }

    // Nobody signed in, in a section of the service: the script has nowhere to go there, so it
    // is made on this computer rather than dropped, and no sign-in starts.
    void nuevoGuionSinSesionEnLaNubeLoCreaEnEsteEquipo()
    {
        salirSinSesion();
        auto inicio = mostrar();
        m_entorno.servicio.borrarPeticiones();
        // Waits for the whole task, so the script, the sheet counter and the requests can be
        // checked directly afterwards.
        Tareas::esperar(inicio->nuevoGuion());
        const std::optional<QString> guion = Navegacion::shared().guion();
        QVERIFY(guion && guion->startsWith(u"archivo:"));
        QVERIFY(QFile::exists(guion->mid(8)));
        QCOMPARE(HojaInicioContada::abiertas, 0);
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones"_s, u"POST"_s).size(), 0);
        // The list is copied before the loop because deleting a window changes the application's
        // own list. The notice is removed here so that it does not stay on for later tests.
        const auto ventanas = QApplication::topLevelWidgets();
        for (QWidget *ventana : ventanas) {
            if (ventana->objectName() == u"avisoSinCuenta")
                delete ventana;
        }
    }

    void nuevoGuionEnUnaCarpetaEscribeAhi()
    {
        QDir(GuardadoLocal::carpeta()).mkpath(u"a/b"_s);
        // Loads the library after the folder is created, so that it is known before the window is
        // sent to it.
        Tareas::esperar(Biblioteca::shared().cargar());
        auto inicio = mostrar();
        inicio->setDestino(DestinoBarra::deCarpeta(u"a/b"_s));
        Tareas::esperar(inicio->nuevoGuion());
        const std::optional<QString> guion = Navegacion::shared().guion();
        QVERIFY(guion && guion->startsWith(u"archivo:"));
        const QString ruta = guion->mid(8);
        QVERIFY(QFile::exists(ruta));
        // Canonical paths resolve symbolic links on both sides, so a working folder reached
        // through a link still compares equal.
        QCOMPARE(QFileInfo(ruta).dir().canonicalPath(),
                 QDir(QDir(GuardadoLocal::carpeta()).filePath(u"a/b"_s)).canonicalPath());
    }

    void laRecargaPeriodicaSeDetieneAlSalir()
    {
        // Set before the window exists, so that its timer uses the short interval from the start.
        Inicio::s_intervaloRecarga = std::chrono::milliseconds(50);
        auto inicio = mostrar();
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        // The spy starts after the first load, and three more signals show that the reload repeats
        // rather than firing once.
        QTRY_VERIFY_WITH_TIMEOUT(cargas.size() >= 3, 10000);
        // Either state is valid at this moment: the timer is waiting, or a load is running and the
        // timer may be idle meanwhile.
        QVERIFY(inicio->m_recarga.isActive() || Biblioteca::shared().cargando());
        inicio->hide();
        QVERIFY(!inicio->m_recarga.isActive());
        QVERIFY(!Inicio::mostrado());
    }

    void unFalloSeguidoDeUnaRecargaSigueAvisando()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        auto inicio = mostrar();
        // A reload of the test before may still be on its way; this one must see the script.
        QTRY_VERIFY_WITH_TIMEOUT(!Biblioteca::shared().cargando(), 10000);
        Tareas::esperar(Biblioteca::shared().cargar());
        const QList<GuionResumen> guiones = Biblioteca::shared().paraPapelera(codigo);
        QCOMPARE(guiones.size(), 1);
        // Makes the service answer 500 to the deletion of this one script; requests that do not
        // match are not affected.
        m_entorno.servicio.fallar(QJsonObject {{"metodo", "DELETE"},
                                               {"ruta", QString(u"guiones/"_s + codigo)},
                                               {"estado", 500},
                                               {"cuerpo", QJsonObject {{"error", "roto"}}}});
        // The answer to the confirmation is arranged beforehand, because the move asks for it
        // while the test is waiting for the task.
        AlertasPrueba::responder(u"Mover a la papelera"_s);
        Tareas::esperar(Biblioteca::shared().mandarAPapelera(guiones));
        // The reload at the end of the move cleared the store's text; the alert stays.
        QMessageBox *alerta = nullptr;
        // The assignment is part of the polled condition, so the pointer found by the successful
        // try is kept for the checks below.
        QTRY_VERIFY((alerta = inicio->findChild<QMessageBox *>(u"alertaInicio"_s)));
        QCOMPARE(alerta->windowTitle(), u"Tavorline"_s);
        QVERIFY(alerta->text().contains(u"No se pudo mover"));
        QCOMPARE(alerta->buttons().size(), 1);
        QCOMPARE(alerta->buttons().first()->text(), u"Aceptar"_s);
        // A new error arrives while the alert is open. Accepting the alert must clear it too,
        // leaving no error in the library.
        Biblioteca::shared().setError(u"otra"_s);
        alerta->buttons().first()->click();
        QVERIFY(!Biblioteca::shared().error());
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
REGISTRAR_PRUEBA(tst_Inicio)
#include "tst_Inicio.moc"
