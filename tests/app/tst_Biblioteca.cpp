/*
 * Qt Test cases that run the library store against a test service and real script files on disk,
 * then check its lists, its QSettings entries and its signals. Before each test, init clears the
 * saved keys and the request log, so a test puts in place just what it needs. Saved entries are
 * read when a Biblioteca is constructed, while script lists wait for cargar, so most tests write
 * settings first, construct a store, then load. Tests in which another component drives the store
 * use Biblioteca::shared(), which outlives a single test, so they set or restore the state they
 * depend on.
 */
#include "almacen/Biblioteca.h"

#include "EntornoSesion.h"

#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "almacen/Recientes.h"
#include "almacen/ResumenGuion.h"
#include "almacen/Sincronizacion.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "Tareas.h"

using namespace Qt::StringLiterals;

using PorId = QMap<QString, QDateTime>;
using Posters = QMap<QString, QString>;

namespace {

// Distinct dates, so every entry can be told from the others after a move.
QDateTime dia(int n)
{
    // Days are counted from 1 January 2026 at noon UTC: dia(1) is 2 January and dia(-5) is 27
    // December 2025, older than any non-negative day.
    return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(12, 0), Qt::UTC);
}

// Keeps the order of the list, so comparing the result with a QStringList checks the order as well
// as the contents.
QStringList ids(const QList<GuionResumen> &guiones)
{
    QStringList lista;
    for (const GuionResumen &guion : guiones)
        lista.append(guion.id);
    return lista;
}

// The page count is the one part that varies, so resumen(3) and resumen(4) compare as different
// and show whose summary was read back.
ResumenGuion resumen(int paginas)
{
    return ResumenGuion {u"INT. CASA - DÍA"_s, 0.5, paginas, 1, 0, dia(1)};
}

} // namespace

// The library store: loading from this computer and from the service, the merged list, recent
// and pinned scripts, clicks, and what it remembers following scripts that move or an account
// that signs out.
class tst_Biblioteca : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Returns the id of the new script, which is "archivo:" followed by its path. Tests cut those
    // 8 characters off when they need the path itself.
    QString local(const QString &titulo, const QString &carpeta = {})
    {
        return GuardadoLocal::nuevo(carpeta, titulo);
    }

private Q_SLOTS:
    // iniciar answers with a text that is empty on success. When this check fails, Qt Test runs
    // none of the test functions.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_Biblioteca"_s).isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        for (const char *clave : {"recientes", "fijados", "postersLocales", "resumenesGuion"})
            QSettings().remove(QLatin1String(clave));
        // The sync engine is shared by all the tests, so it is refreshed after the reset rather
        // than left with what the previous test gave it.
        Sincronizacion::shared().refrescar();
        // Done last, so that requests made while preparing are not counted by the tests that
        // expect an exact number of them.
        m_entorno.servicio.borrarPeticiones();
    }

    // Rows hold raw variants, as they would sit in the settings, instead of going through the
    // store's own setters, which could not write the wrong shapes.
    void alCrearseLeeLoGuardadoYLoAjenoCuentaComoVacio_data()
    {
        QTest::addColumn<QVariant>("recientes");
        QTest::addColumn<QVariant>("fijados");
        QTest::addColumn<QVariant>("posters");
        QTest::addColumn<bool>("validos");
        QTest::newRow("bien formados")
            << QVariant(QVariantMap {{u"a"_s, dia(1)}}) << QVariant(QVariantList {u"a"_s})
            << QVariant(QVariantMap {{u"archivo:/x.guion"_s, u"foto.jpg"_s}}) << true;
        // Each value is wrong in its own way: text where a map is expected, a number among the
        // pinned ids, and a number as a photo name. One bad element empties the whole list: {"a",
        // 3} reads as no pins, not as {"a"}.
        QTest::newRow("de otra forma")
            << QVariant(u"a"_s) << QVariant(QVariantList {u"a"_s, 3})
            << QVariant(QVariantMap {{u"archivo:/x.guion"_s, 7}}) << false;
    }
    void alCrearseLeeLoGuardadoYLoAjenoCuentaComoVacio()
    {
        QFETCH(QVariant, recientes);
        QFETCH(QVariant, fijados);
        QFETCH(QVariant, posters);
        QFETCH(bool, validos);
        QSettings().setValue(u"recientes"_s, recientes);
        QSettings().setValue(u"fijados"_s, fijados);
        QSettings().setValue(u"postersLocales"_s, posters);

        // Construction is what reads the settings, so the three values have to be written before
        // this line.
        Biblioteca biblioteca;

        QCOMPARE(biblioteca.recientes(), validos ? PorId({{u"a"_s, dia(1)}}) : PorId());
        QCOMPARE(biblioteca.fijados(), validos ? QStringList {u"a"_s} : QStringList());
        QCOMPARE(biblioteca.postersLocales(),
                 validos ? Posters({{u"archivo:/x.guion"_s, u"foto.jpg"_s}}) : Posters());
        // Constructing a store reads the saved entries but does not start a load.
        QVERIFY(!biblioteca.cargado() && !biblioteca.cargando() && !biblioteca.error());
        // The next write replaces what could not be read.
        biblioteca.alternarFijado(u"b"_s);
        // A newly constructed store can know the pins only through the settings, so this checks
        // that the toggle was saved. The well-formed row gives a and b; the other gives b alone.
        QCOMPARE(Biblioteca().fijados(),
                 validos ? QStringList({u"a"_s, u"b"_s}) : QStringList {u"b"_s});
    }

    void sinCuentaCargaLoLocalYNoPideNada()
    {
        // The other loading tests rely on the session that init leaves in place. Dropping the
        // token before cargar is what keeps the request count at 0.
        Cuenta::shared().setToken(std::nullopt);
        const QString guion = local(u"Cocina"_s);
        const QString enCarpeta = local(u"Patio"_s, u"serie"_s);
        const QString tirado = local(u"Viejo"_s);
        // aLaPapelera takes a path, not an id, hence the 8 characters of "archivo:" removed.
        GuardadoLocal::aLaPapelera(tirado.mid(8));
        Biblioteca biblioteca;
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);

        Tareas::esperar(biblioteca.cargar());

        const QStringList locales = ids(biblioteca.locales());
        // Compared as sets, because the order of the local scripts is not what this test is about.
        // The trashed script must be missing from them.
        QCOMPARE(QSet<QString>(locales.cbegin(), locales.cend()),
                 QSet<QString>({guion, enCarpeta}));
        // The .Papelera directory now sits beside "serie", yet it is not counted among the
        // folders.
        QCOMPARE(biblioteca.carpetasMac().size(), 1);
        QCOMPARE(biblioteca.carpetasMac().first().id, u"serie"_s);
        QCOMPARE(biblioteca.papeleraMac().size(), 1);
        QVERIFY(biblioteca.papeleraMac().first().id.endsWith(u"/.Papelera/Viejo.guion"_s));
        QVERIFY(biblioteca.cargado());
        QVERIFY(!biblioteca.cargando());
        // The signal is emitted once even when there is no account and the load is purely local.
        QCOMPARE(cargas.size(), 1);
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
    }

    void conCuentaCargaProyectosGuionesUsuarioYPalabras()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        // The project lists the same script that was created above, and the script list must still
        // hold it once.
        m_entorno.servicio.gancho(
            "POST", u"proyectos"_s,
            QJsonArray {QJsonObject {
                {"codigo", "p1"},
                {"propio", true},
                {"titulo", "Serie"},
                {"guiones", QJsonArray {QJsonObject {{"id", codigo}, {"titulo", "Casa"}}}}}});
        // The day's count is nested two levels deep. With 321 words added and 4 deleted,
        // palabrasHoy must give 321: deletions are not subtracted.
        m_entorno.servicio.gancho("POST", u"escritura/hoy"_s,
                                  QJsonObject {{"usuario", m_entorno.ana.id},
                                               {"hoy",
                                                QJsonObject {{"activa", true},
                                                             {"hoy",
                                                              QJsonObject {{"agregadas", 321},
                                                                           {"borradas", 4},
                                                                           {"segundos", 60}}}}}});
        Biblioteca biblioteca;
        // An old error is planted so that the check after the load proves that a good load clears
        // it.
        biblioteca.setError(u"de antes"_s);

        Tareas::esperar(biblioteca.cargar());

        QCOMPARE(biblioteca.error(), std::nullopt);
        QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
        QCOMPARE(biblioteca.proyectos().size(), 1);
        QCOMPARE(biblioteca.proyectos().first().titulo, u"Serie"_s);
        QVERIFY(biblioteca.usuario());
        QCOMPARE(biblioteca.usuario()->nombre, u"Ana"_s);
        QCOMPARE(biblioteca.palabrasHoy(), std::optional<qint64>(321));
        QVERIFY(biblioteca.cargado());
        QVERIFY(!biblioteca.cargando());
        QCOMPARE(biblioteca.error(), std::nullopt);

        // A known user is not asked for again.
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(biblioteca.cargar());
        QCOMPARE(m_entorno.peticiones(u"yo"_s), 0);
        // Unlike the user, the day's word count is requested again on the second load.
        QCOMPARE(m_entorno.peticiones(u"escritura/hoy"_s), 1);
    }

    void unaSegundaCargaNoCorreJuntoALaPrimeraPeroRefrescaLoLocal()
    {
        // The 600 ms delay holds the first load open while the second call is made. Without it the
        // two might not overlap and the test would prove nothing.
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "proyectos"}, {"retrasoMs", 600}});
        Biblioteca biblioteca;
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);

        // A QCoro task starts running when called and goes on until its first wait, so cargando()
        // is already true on the next line although nobody has awaited it.
        QCoro::Task<> primera = biblioteca.cargar();
        QVERIFY(biblioteca.cargando());
        // Created once the first load is under way and before control returns to the event loop,
        // so finding it in the list shows that the second call read the disk itself.
        const QString nuevo = local(u"Nuevo"_s);
        QCoro::Task<> segunda = biblioteca.cargar();
        // The second call returned at once, with the local lists fresh.
        QCOMPARE(cargas.size(), 1);
        QCOMPARE(ids(biblioteca.locales()), QStringList {nuevo});
        QVERIFY(biblioteca.cargando());
        Tareas::esperar(std::move(primera));
        Tareas::esperar(std::move(segunda));

        // One signal came from the second call's local refresh and the other from the end of the
        // first load.
        QCOMPARE(cargas.size(), 2);
        QVERIFY(!biblioteca.cargando());
        QVERIFY(biblioteca.cargado());
        // A single request to each route shows that the overlapping call did not start a second
        // round with the service.
        QCOMPARE(m_entorno.peticiones(u"proyectos"_s, u"GET"_s), 1);
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"GET"_s), 1);
    }

    void sinProyectosEnElServicioLosGuionesCarganIgual()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        // A 404 for the projects counts as having none: the load goes on to the scripts and leaves
        // no error, unlike the 500 tested further down.
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "proyectos"}, {"estado", 404}});
        Biblioteca biblioteca;

        Tareas::esperar(biblioteca.cargar());

        QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
        QVERIFY(biblioteca.proyectos().isEmpty());
        QVERIFY(biblioteca.cargado());
        QCOMPARE(biblioteca.error(), std::nullopt);
    }

    // Either request may be the one that meets the 401, so both routes have to lead to the same
    // outcome.
    void unaSesionQueYaNoValeBorraElTokenSinTexto_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("proyectos") << u"proyectos"_s;
        QTest::newRow("guiones") << u"guiones"_s;
    }
    void unaSesionQueYaNoValeBorraElTokenSinTexto()
    {
        QFETCH(QString, ruta);
        Cuenta &cuenta = Cuenta::shared();
        // The token is stored first, so that finding nothing in the Llavero afterwards means that
        // the load erased it and not that it was never there.
        Llavero::guardar(m_entorno.ana.token, cuenta.servidor());
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", ruta}, {"estado", 401}});
        Biblioteca biblioteca;
        biblioteca.setError(u"de antes"_s);
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);

        Tareas::esperar(biblioteca.cargar());

        QCOMPARE(cuenta.token(), std::nullopt);
        QCOMPARE(Llavero::leer(cuenta.servidor()), std::nullopt);
        // The earlier text is neither replaced nor cleared, and nothing is announced. The spy was
        // created after setError, so it counts just what the load emits.
        QCOMPARE(biblioteca.error(), std::optional<QString>(u"de antes"_s));
        QCOMPARE(nuevos.size(), 0);
        // The load ended without completing: cargando is off again, but the store does not claim
        // to be loaded.
        QVERIFY(!biblioteca.cargado());
        QVERIFY(!biblioteca.cargando());
    }

    // A failure keeps what the lists held; its text is the field and is announced once.
    void unFalloDelServicioEsElTextoDeErrorYLasListasSeQuedan()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        Biblioteca biblioteca;
        Tareas::esperar(biblioteca.cargar());
        QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
        // Created between loads: the failing load must still show one script, and the good one at
        // the end must show both.
        m_entorno.crearGuion({u"EXT. CALLE - NOCHE"_s});
        // The fault answers a single request, since the last load of this test succeeds without
        // anything lifting it.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", "guiones"},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó"}}}});
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);

        Tareas::esperar(biblioteca.cargar());

        // The text joins the status code and the message from the body of the answer.
        QCOMPARE(biblioteca.error(), std::optional<QString>(u"Error 500: Se cayó"_s));
        QCOMPARE(nuevos.size(), 1);
        QCOMPARE(nuevos.first().first().toString(), u"Error 500: Se cayó"_s);
        QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
        // Still true from the first load: a later failure does not undo it. The token also
        // survives, since a 500 says nothing about the session, unlike a 401.
        QVERIFY(biblioteca.cargado());
        QVERIFY(!biblioteca.cargando());
        QVERIFY(Cuenta::shared().token());

        // The next good load clears the field; the announcement was already made.
        Tareas::esperar(biblioteca.cargar());
        QCOMPARE(biblioteca.error(), std::nullopt);
        QCOMPARE(biblioteca.guiones().size(), 2);
        QCOMPARE(nuevos.size(), 1);
    }

    // The sync engine's failures of an action the user asked for reach the home's alert too.
    void unFalloDelMotorDeSincronizacionEsUnErrorNuevo()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        // The shared store may carry an error from another test, so it is cleared here, and again
        // at the end for whoever comes next.
        biblioteca.setError(std::nullopt);
        Tareas::esperar(biblioteca.cargar());
        // A copy with an entry in pendientes, stored under an id that the service was not given.
        // Asking to remove it is what has to produce the error.
        CopiaLocal conCambios;
        conCambios.estado = u"AAAA"_s;
        conCambios.pendientes = {u"BBBB"_s};
        // guardar answers with something that is true on failure, so the negation means that the
        // copy was written.
        QVERIFY(!conCambios.guardar(u"c1"_s, CopiaLocal::carpeta()));
        // The copy was written straight to its folder, so the engine is refreshed before being
        // asked to remove it.
        Sincronizacion::shared().refrescar();
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);

        Sincronizacion::shared().quitarCopia(u"c1"_s);

        QVERIFY(biblioteca.error());
        QCOMPARE(nuevos.size(), 1);
        QCOMPARE(nuevos.first().first().toString(), *biblioteca.error());
        biblioteca.setError(std::nullopt);
    }

    // The cloud scripts, then the copies without access not listed again, then the local ones.
    void todosJuntaNubeCopiasSinAccesoYLocales()
    {
        const QString nube = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        // This copy has no counterpart in the service's list, so the merged list must show it,
        // with the title taken from the JSON document it stores.
        CopiaLocal perdida;
        perdida.estado = u"AAAA"_s;
        perdida.sinAcceso = true;
        perdida.guion = QJsonDocument(QJsonObject {{"titulo", "Perdido"}}).toJson();
        QVERIFY(!perdida.guardar(u"perdido1"_s, CopiaLocal::carpeta()));
        CopiaLocal otraVez = perdida;
        otraVez.guion = QJsonDocument(QJsonObject {{"titulo", "Casa vieja"}}).toJson();
        // Stored under the cloud script's own id. The service still lists that script, so the copy
        // must not add a second entry nor change the title from "Casa" to "Casa vieja".
        QVERIFY(!otraVez.guardar(nube, CopiaLocal::carpeta()));
        const QString archivo = local(u"Cocina"_s);
        Biblioteca biblioteca;

        Tareas::esperar(biblioteca.cargar());

        QCOMPARE(ids(biblioteca.todos()), QStringList({nube, u"perdido1"_s, archivo}));
        // An entry built from a copy has to fill in what the service would have told: it gets the
        // owner's role and a document, but no date, image or channel.
        const GuionResumen sinAcceso = biblioteca.todos().at(1);
        QCOMPARE(sinAcceso.titulo, u"Perdido"_s);
        QCOMPARE(sinAcceso.rol, u"propietario"_s);
        QVERIFY(sinAcceso.tieneDocumento && !sinAcceso.archivado);
        QVERIFY(!sinAcceso.actualizado && !sinAcceso.imagen && sinAcceso.canal.isEmpty());
        QCOMPARE(biblioteca.todos().first().titulo, u"Casa"_s);
        // This list already leaves out the copy whose script the service lists.
        QCOMPARE(ids(biblioteca.sinAcceso()), QStringList {u"perdido1"_s});
    }

    void elRecienteCuarentaYUnoSueltaElMasViejo()
    {
        PorId antes;
        // Fills the list to its limit with g00, g01 and so on. g07 is dated dia(-5), earlier than
        // g00 at dia(0), so an eviction that went by key order instead of by date would drop the
        // wrong one.
        for (int i = 0; i < Biblioteca::maximoRecientes; ++i)
            antes.insert(u"g%1"_s.arg(i, 2, 10, QChar(u'0')), dia(i == 7 ? -5 : i));
        Recientes::escribir(antes);
        Biblioteca biblioteca;
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        // One already there only moves its date.
        biblioteca.anotarReciente(u"g03"_s);
        QCOMPARE(biblioteca.recientes().size(), Biblioteca::maximoRecientes);
        // anotarReciente stamps the current time, so this expects a clock that is past dia(40), 10
        // February 2026.
        QVERIFY(biblioteca.recientes().value(u"g03"_s) > dia(40));

        biblioteca.anotarReciente(u"nuevo"_s);
        QCOMPARE(biblioteca.recientes().size(), Biblioteca::maximoRecientes);
        QVERIFY(!biblioteca.recientes().contains(u"g07"_s));
        QVERIFY(biblioteca.recientes().contains(u"nuevo"_s));
        // The settings already hold the same entries, with no separate save step.
        QCOMPARE(Recientes::leer(), biblioteca.recientes());
        // Each of the two calls announced one change.
        QCOMPARE(cambios.size(), 2);
    }

    // Opening a script through the navigation state records it in the shared library.
    void abrirUnGuionLoAnotaEnLaBiblioteca()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);
        // Starting with no script open makes the next call a real change. The count of 1 below
        // also shows that closing records nothing.
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setGuion(u"abierto"_s);
        QVERIFY(biblioteca.recientes().contains(u"abierto"_s));
        QCOMPARE(cambios.size(), 1);
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Pins keep the order in which they were added, and each toggle is saved at once, as the
    // freshly constructed store shows.
    void fijarDosVecesDesfija()
    {
        Biblioteca biblioteca;
        biblioteca.alternarFijado(u"a"_s);
        biblioteca.alternarFijado(u"b"_s);
        QCOMPARE(biblioteca.fijados(), QStringList({u"a"_s, u"b"_s}));
        biblioteca.alternarFijado(u"a"_s);
        QCOMPARE(biblioteca.fijados(), QStringList {u"b"_s});
        QCOMPARE(Biblioteca().fijados(), QStringList {u"b"_s});
    }

    // Ctrl held toggles the script in the selection; a plain click clears it and opens.
    void tocarConCtrlSeleccionaYSinCtrlAbre()
    {
        Navegacion::shared().setGuion(std::nullopt);
        Biblioteca biblioteca;
        // tocar takes no modifier argument, so the test has to set the application's keyboard
        // state. This widget just receives the key events.
        QWidget teclado;
        QTest::keyPress(&teclado, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        biblioteca.tocar(u"a"_s);
        biblioteca.tocar(u"b"_s);
        QCOMPARE(biblioteca.seleccion(), QSet<QString>({u"a"_s, u"b"_s}));
        biblioteca.tocar(u"a"_s);
        QCOMPARE(biblioteca.seleccion(), QSet<QString> {u"b"_s});
        // Selecting with Ctrl must not open anything.
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);

        QTest::keyRelease(&teclado, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
        // The selection held b. A plain click empties it and does not put c in.
        biblioteca.tocar(u"c"_s);
        QVERIFY(biblioteca.seleccion().isEmpty());
        QCOMPARE(Navegacion::shared().guion(), std::optional<QString>(u"c"_s));
        // The click was made on a separate store; the entry reaches the shared one through the
        // navigation state.
        QVERIFY(Biblioteca::shared().recientes().contains(u"c"_s));
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The lists of a row match by position: the id at index i of antes must end up as the one at
    // index i of despues.
    void remapearMueveRecientesFijadosYPosters_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QStringList>("despues");

        QTest::newRow("un archivo")
            << QStringList {u"archivo:/g/a.guion"_s, u"nube1"_s} << u"archivo:/g/a.guion"_s
            << u"archivo:/g/b.guion"_s << QStringList {u"archivo:/g/b.guion"_s, u"nube1"_s};
        // "bb.guion" begins with the same text as "/g/a/b" but is not inside it, so a prefix
        // counts only when it ends at a slash or at the end of the id. The folder's own id moves
        // too.
        QTest::newRow("una carpeta y lo de debajo; no su vecina de nombre parecido")
            << QStringList {u"archivo:/g/a/b/x.guion"_s, u"archivo:/g/a/b"_s,
                            u"archivo:/g/a/bb.guion"_s}
            << u"archivo:/g/a/b"_s << u"archivo:/g/a/c"_s
            << QStringList {u"archivo:/g/a/c/x.guion"_s, u"archivo:/g/a/c"_s,
                            u"archivo:/g/a/bb.guion"_s};
        // With both slashes dropped, "/g/x" becomes "/g/z": y.guion follows and xy.guion stays.
        QTest::newRow("la barra final no cuenta")
            << QStringList {u"archivo:/g/x/y.guion"_s, u"archivo:/g/xy.guion"_s}
            << u"archivo:/g/x/"_s << u"archivo:/g/z/"_s
            << QStringList {u"archivo:/g/z/y.guion"_s, u"archivo:/g/xy.guion"_s};
        // The new id of the first entry equals the old id of the second. New ids must be worked
        // out from the original entries; moved one by one in place, the first would overwrite the
        // second.
        QTest::newRow("hacia dentro de sí misma no pierde nada")
            << QStringList {u"archivo:/g/a"_s, u"archivo:/g/a/a"_s} << u"archivo:/g/a"_s
            << u"archivo:/g/a/a"_s << QStringList {u"archivo:/g/a/a"_s, u"archivo:/g/a/a/a"_s};
    }
    void remapearMueveRecientesFijadosYPosters()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, anterior);
        QFETCH(QString, nuevo);
        QFETCH(QStringList, despues);
        PorId fechas;
        Posters posters;
        for (qsizetype i = 0; i < antes.size(); ++i) {
            // Each id gets its own date and photo name from its index, so the comparison also
            // catches values that end up under the wrong id.
            fechas.insert(antes.at(i), dia(int(i)));
            posters.insert(antes.at(i), u"foto%1.jpg"_s.arg(i));
        }
        // Recents are written before the store is constructed because it reads them then; posters
        // and pins go through the store itself.
        Recientes::escribir(fechas);
        Biblioteca biblioteca;
        biblioteca.setPostersLocales(posters);
        for (const QString &id : std::as_const(antes))
            biblioteca.alternarFijado(id);
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        biblioteca.remapear(anterior, nuevo);

        PorId fechasDespues;
        Posters postersDespues;
        for (qsizetype i = 0; i < despues.size(); ++i) {
            fechasDespues.insert(despues.at(i), dia(int(i)));
            postersDespues.insert(despues.at(i), u"foto%1.jpg"_s.arg(i));
        }
        QCOMPARE(biblioteca.recientes(), fechasDespues);
        // Compared as a list: a moved pin keeps its place among the others.
        QCOMPARE(biblioteca.fijados(), despues);
        QCOMPARE(biblioteca.postersLocales(), postersDespues);
        // One signal for the whole move, however many entries it touched.
        QCOMPARE(cambios.size(), 1);
        const Biblioteca releida;
        QCOMPARE(releida.recientes(), fechasDespues);
        QCOMPARE(releida.fijados(), despues);
        QCOMPARE(releida.postersLocales(), postersDespues);
    }

    void remapearLoMovidoReemplazaLoQueHabia()
    {
        // The destination already has a newer date. The moved entry wins all the same, so b ends
        // with dia(1) and not dia(5).
        Recientes::escribir({{u"archivo:/g/a.guion"_s, dia(1)}, {u"archivo:/g/b.guion"_s, dia(5)}});
        Biblioteca biblioteca;
        biblioteca.remapear(u"archivo:/g/a.guion"_s, u"archivo:/g/b.guion"_s);
        QCOMPARE(biblioteca.recientes(), PorId({{u"archivo:/g/b.guion"_s, dia(1)}}));
    }

    // No entry is the given id or lies below it, so the recents stay as they were and no signal is
    // sent.
    void remapearSinNadaQueMoverNoEscribeNiAvisa()
    {
        const PorId antes {{u"archivo:/g/a.guion"_s, dia(1)}, {u"nube1"_s, dia(2)}};
        Recientes::escribir(antes);
        Biblioteca biblioteca;
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        biblioteca.remapear(u"archivo:/g/otro.guion"_s, u"archivo:/g/b.guion"_s);

        QCOMPARE(Recientes::leer(), antes);
        QCOMPARE(cambios.size(), 0);
    }

    // Local storage moves a script into its trash; the shared library follows it.
    void unGuionQueVaALaPapeleraLocalSigueEnRecientes()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        const QString id = local(u"Cocina"_s);
        // Written straight to the settings while the shared store already exists. The checks at
        // the end expect both the saved entry and the one in memory to follow the file.
        Recientes::escribir({{id, dia(1)}});
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        GuardadoLocal::aLaPapelera(id.mid(u"archivo:"_s.size()));

        const QString enPapelera
            = u"archivo:"_s + m_entorno.locales.path() + u"/.Papelera/Cocina.guion"_s;
        QVERIFY(QFileInfo::exists(enPapelera.mid(u"archivo:"_s.size())));
        QCOMPARE(Recientes::leer(), PorId({{enPapelera, dia(1)}}));
        QCOMPARE(biblioteca.recientes(), PorId({{enPapelera, dia(1)}}));
        QCOMPARE(cambios.size(), 1);
    }

    // After sign-out only what belongs to this computer remains.
    void olvidarLaCuentaDejaSoloLoLocal()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        const QString archivo = local(u"Cocina"_s);
        Recientes::escribir({{codigo, dia(1)}, {archivo, dia(2)}});
        Biblioteca &biblioteca = Biblioteca::shared();
        biblioteca.anotarReciente(archivo);
        // alternarFijado would unpin an id that is already pinned, and the shared store may hold
        // pins from before, so each id is checked first.
        for (const QString &id : {codigo, archivo}) {
            if (!biblioteca.fijados().contains(id))
                biblioteca.alternarFijado(id);
        }
        resumen(3).guardar(codigo);
        resumen(4).guardar(archivo);
        // Confirms that the cloud summary exists, so that its absence at the end means it was
        // deleted.
        QVERIFY(ResumenGuion::leer(codigo));
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setSeleccion({codigo});
        QVERIFY(biblioteca.usuario() && !biblioteca.guiones().isEmpty());

        // The token goes first and olvidarCuenta then drops what the session had brought. Ids that
        // begin with "archivo:" keep their recents, pins and summaries.
        Cuenta::shared().setToken(std::nullopt);
        biblioteca.olvidarCuenta();

        QVERIFY(biblioteca.guiones().isEmpty() && biblioteca.proyectos().isEmpty());
        QVERIFY(biblioteca.papeleraWeb().isEmpty() && !biblioteca.papeleraWebCargada());
        QCOMPARE(biblioteca.usuario(), std::nullopt);
        QCOMPARE(biblioteca.palabrasHoy(), std::nullopt);
        QVERIFY(biblioteca.seleccion().isEmpty());
        QCOMPARE(biblioteca.recientes().keys(), QStringList {archivo});
        QCOMPARE(Recientes::leer().keys(), QStringList {archivo});
        QCOMPARE(biblioteca.fijados(), QStringList {archivo});
        QCOMPARE(Biblioteca().fijados(), QStringList {archivo});
        QCOMPARE(ResumenGuion::leer(codigo), std::nullopt);
        QCOMPARE(ResumenGuion::leer(archivo), std::optional(resumen(4)));
        QCOMPARE(ids(biblioteca.locales()), QStringList {archivo});
        // The local lists remain valid, so the store still counts as loaded.
        QVERIFY(biblioteca.cargado());
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp; without
// it the slots that Qt Test finds by name would have no meta-object.
REGISTRAR_PRUEBA(tst_Biblioteca)
#include "tst_Biblioteca.moc"
