// The trash views of the home window: counts, questions and day lines, the thumbnails' sources,
// the spinner and the notice of the service's trash, and what restoring and emptying send,
// against the stand-in service, a temporary home and real clicks.
#include "inicio/VistaPapelera.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "inicio/AjustesInicio.h"
#include "inicio/BotonVaciar.h"
#include "inicio/Inicio.h"
#include "inicio/Poster.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The texts of the labels named `nombre`, in the order of the rows.
QStringList textos(QWidget *raiz, const QString &nombre)
{
    // findChildren searches the whole tree below `raiz`, and the visibility test drops labels
    // under hidden content, such as a list the view is replacing. An empty result therefore means
    // that no such label shows.
    QStringList lista;
    for (auto *etiqueta : raiz->findChildren<QLabel *>(nombre))
        if (etiqueta->isVisibleTo(raiz))
            lista.append(etiqueta->text());
    return lista;
}

QStringList textosVacio(QWidget *raiz)
{
    // Reads only the "texto" labels inside a visible "vacio" block, so an empty list means the
    // view is not showing any notice in place of its rows.
    QStringList lista;
    for (auto *vacio : raiz->findChildren<QWidget *>(u"vacio"_s))
        if (vacio->isVisibleTo(raiz))
            lista += textos(vacio, u"texto"_s);
    return lista;
}

// The rows belong to the view's current content and go away when it redraws, so tests call this
// again after each change instead of holding on to the pointers.
QList<QWidget *> filas(QWidget *raiz)
{
    QList<QWidget *> lista;
    for (auto *fila : raiz->findChildren<QWidget *>(u"fila"_s))
        if (fila->isVisibleTo(raiz))
            lista.append(fila);
    return lista;
}

// Null when no such button shows, which is what the tests of an empty or unavailable trash expect.
BotonVaciar *botonVaciar(QWidget *raiz)
{
    for (auto *boton : raiz->findChildren<BotonVaciar *>())
        if (boton->isVisibleTo(raiz))
            return boton;
    return nullptr;
}

void clic(QWidget *boton)
{
    QTest::mouseClick(boton, Qt::LeftButton, {}, boton->rect().center());
}

} // namespace

// Each test fills one of two trashes, this computer's folder or the service's, opens a view on it
// and checks the labels, the files on disk or the request log. `web` picks the service's trash
// throughout. The library behind the views is a single shared object that lives as long as the
// process, so init has to bring it back to a known state before each test.
class tst_VistaPapelera : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A view of one trash in a window of its own, shown, with the trash it asked for loaded.
    std::unique_ptr<QWidget> mostrar(bool web)
    {
        // The view is a child of the window and is destroyed with it, so the caller needs to keep
        // only the returned pointer.
        auto ventana = std::make_unique<QWidget>();
        ventana->resize(900, 700);
        auto *vista = new VistaPapelera(Biblioteca::shared(), web, ventana.get());
        vista->setGeometry(0, 0, 900, 700);
        ventana->show();
        // Two waits in a row: first the data, then the drawing. A timeout only warns, because
        // QVERIFY returns without a value and cannot be used in a function that returns one; the
        // checks of the calling test then fail on what is on screen.
        if (!QTest::qWaitFor(
                [web] {
                    const Biblioteca &b = Biblioteca::shared();
                    return web ? b.papeleraWebCargada() : !b.cargando();
                },
                10000))
            qWarning("la papelera no cargó");
        // What the view drew last is on screen once it alone remains and shows.
        if (!QTest::qWaitFor(
                [&ventana] {
                    // A redraw can leave the old content alive for a moment beside the new one.
                    // Reading the rows while there are two could return widgets about to be
                    // deleted.
                    const auto contenidos = ventana->findChildren<QWidget *>(u"contenido"_s);
                    return contenidos.size() == 1 && contenidos.first()->isVisible();
                },
                10000))
            qWarning("la papelera no se dibujó");
        return ventana;
    }

    // Creates real script files and moves them to the local trash. The move takes the id without
    // its first eight characters, whereas the returned ids are whole.
    QStringList localesEnPapelera(const QStringList &titulos)
    {
        QStringList ids;
        for (const QString &titulo : titulos) {
            const QString id = GuardadoLocal::nuevo(QString(), titulo);
            GuardadoLocal::aLaPapelera(id.mid(8));
            ids.append(id);
        }
        return ids;
    }

    QString enPapeleraDelServicio(const QString &titulo, const QJsonObject &extra = {})
    {
        QJsonObject datos {{"dueno", m_entorno.ana.id}, {"titulo", titulo}, {"papelera", true}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            datos.insert(it.key(), it.value());
        return m_entorno.servicio.gancho("POST", u"guiones"_s, datos)
            .toObject()
            .value("codigo")
            .toString();
    }

    // The service's trash as the stand-in will list it from now on: a canned answer that takes
    // the request over before its own route does.
    void listarEnElServicio(const QJsonArray &guiones)
    {
        // To be called before the view that should show the list, since a view asks for it when it
        // is made. The rows come back as given, so a test can set values such as zero days or an
        // empty title directly.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", "papelera"},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {{"guiones", guiones}}}});
    }

    // The method and path of every request since the log was emptied, in order.
    QStringList registro()
    {
        // Entries read like "GET papelera", the method and the route with one space between, so
        // that tests can look for one by its exact text and compare positions.
        QStringList lista;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones())
            lista.append(peticion[u"metodo"].toString() + u' ' + peticion[u"ruta"].toString());
        return lista;
    }

    // Reads the folder on disk instead of asking the library, so it shows where the files really
    // are, whatever the view says.
    QStringList enPapeleraLocal()
    {
        return QDir(GuardadoLocal::carpeta() + u"/.Papelera"_s)
            .entryList({u"*.guion"_s}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desktop's Trash is the one of this home's data folder.
        qputenv("HOME", QFile::encodeName(m_entorno.ajustes.path()));
        QVERIFY2(m_entorno.iniciar(u"tst_VistaPapelera"_s).isEmpty(), "entorno");
        // The tests that delete look for the moved scripts in Trash/files below this folder.
        QVERIFY(QDir().mkpath(m_entorno.ajustes.filePath(u"datos"_s)));
    }

    // The order matters. The pending trash load is finished before the account is forgotten, as a
    // late answer would otherwise mark the trash as loaded again. The local photos are cleared
    // both in the settings and in the library's memory. The request log is emptied last, so the
    // loads made here do not count in tests that expect an exact number of requests.
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        QSettings().remove(u"postersLocales"_s);
        Biblioteca &biblioteca = Biblioteca::shared();
        // A trash load the new account started ends here, before the slate is wiped: each test
        // sees only the loads its own views ask for.
        Tareas::esperar(biblioteca.cargarPapeleraWeb());
        biblioteca.olvidarCuenta();
        biblioteca.setPostersLocales({});
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setError(std::nullopt);
        m_entorno.servicio.borrarPeticiones();
    }

    // Runs after a failed test too. An alert left open by a check that returned early would
    // otherwise still be there for the next test.
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (auto *alerta = qobject_cast<QMessageBox *>(ventana))
                alerta->close();
    }

    void laCuentaYLaPreguntaDeVaciar_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        // The message depends on which trash it is: local scripts move on to the desktop's Trash,
        // while those of the service are gone for good. The number appears in the title only above
        // one, so one script gives "1 guion." and a plain question, and three give "3 guiones."
        // and "(3 guiones)".
        const QString local = u"Los archivos se van a la Papelera."_s;
        const QString nube = u"Se borran para siempre. No se puede deshacer."_s;
        QTest::newRow("uno en el equipo")
            << false << 1 << u"1 guion."_s << u"¿Vaciar la papelera?"_s << local;
        QTest::newRow("tres en el equipo")
            << false << 3 << u"3 guiones."_s << u"¿Vaciar la papelera (3 guiones)?"_s << local;
        QTest::newRow("uno en el servicio")
            << true << 1 << u"1 guion."_s << u"¿Vaciar la papelera?"_s << nube;
        QTest::newRow("tres en el servicio")
            << true << 3 << u"3 guiones."_s << u"¿Vaciar la papelera (3 guiones)?"_s << nube;
    }
    void laCuentaYLaPreguntaDeVaciar()
    {
        QFETCH(bool, web);
        QFETCH(int, cantidad);
        QFETCH(QString, cuenta);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        const QStringList nombres = QStringList {u"Uno"_s, u"Dos"_s, u"Tres"_s}.mid(0, cantidad);
        if (web) {
            for (const QString &nombre : nombres)
                enPapeleraDelServicio(nombre);
        } else {
            localesEnPapelera(nombres);
        }
        auto ventana = mostrar(web);
        QCOMPARE(textos(ventana.get(), u"cuenta"_s), QStringList {cuenta});
        QCOMPARE(filas(ventana.get()).size(), cantidad);
        BotonVaciar *vaciar = botonVaciar(ventana.get());
        QVERIFY(vaciar);
        QCOMPARE(vaciar->toolTip(), u"Borra todo lo que hay en la papelera"_s);
        // Opening the view has already made requests. Emptying the log here leaves only what the
        // click and the cancelled question might send.
        m_entorno.servicio.borrarPeticiones();

        // The answer is arranged before the click, so that it is in place by the time the alert
        // opens.
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Cancelar"_s);
        clic(vaciar);
        QTRY_VERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, titulo);
        QCOMPARE(alerta->informativo, mensaje);
        // Cancelling sends nothing and leaves every script where it was.
        QTest::qWait(50);
        // There is no event to wait for when nothing should happen, so the short pause above gives
        // an unwanted request time to reach the log before it is read.
        QCOMPARE(registro(), QStringList());
        if (!web)
            QCOMPARE(enPapeleraLocal().size(), cantidad);
        QCOMPARE(filas(ventana.get()).size(), cantidad);
    }

    void unaPapeleraVaciaSoloLoDice_data()
    {
        QTest::addColumn<bool>("web");
        QTest::newRow("equipo") << false;
        QTest::newRow("servicio") << true;
    }
    void unaPapeleraVaciaSoloLoDice()
    {
        QFETCH(bool, web);
        auto ventana = mostrar(web);
        // The load has finished by now, so this is a trash known to be empty. Before the first
        // answer the service's view shows a spinner instead, as laRuedaSoloAntesDeLaPrimeraCarga
        // checks.
        QCOMPARE(textosVacio(ventana.get()), QStringList {u"La papelera está vacía."_s});
        QVERIFY(textos(ventana.get(), u"cuenta"_s).isEmpty());
        QVERIFY(!botonVaciar(ventana.get()));
        QVERIFY(filas(ventana.get()).isEmpty());
    }

    void lasFilasDicenTituloYDias()
    {
        // One day is worded as tomorrow and every other number here as a count, zero included: 1
        // gives "Se borra mañana", 2 gives "Se borra en 2 días" and 0 gives "Se borra en 0 días".
        // An empty title gets a substitute in its row only.
        listarEnElServicio(QJsonArray {
            QJsonObject {{"id", "a"}, {"titulo", "Mañana"}, {"diasRestantes", 1}},
            QJsonObject {{"id", "b"}, {"titulo", ""}, {"diasRestantes", 2}},
            QJsonObject {{"id", "c"}, {"titulo", "Treinta"}, {"diasRestantes", 30}},
            QJsonObject {{"id", "d"}, {"titulo", "Cero"}, {"diasRestantes", 0}},
        });
        auto ventana = mostrar(true);
        QCOMPARE(textos(ventana.get(), u"titulo"_s),
                 (QStringList {u"Mañana"_s, u"Sin título"_s, u"Treinta"_s, u"Cero"_s}));
        QCOMPARE(textos(ventana.get(), u"dias"_s),
                 (QStringList {u"Se borra mañana"_s, u"Se borra en 2 días"_s,
                               u"Se borra en 30 días"_s, u"Se borra en 0 días"_s}));
        QCOMPARE(textos(ventana.get(), u"cuenta"_s), QStringList {u"4 guiones."_s});

        // The untitled script's question keeps its title as stored: nothing between the marks.
        m_entorno.servicio.borrarPeticiones();
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Cancelar"_s);
        clic(filas(ventana.get()).at(1)->findChild<QPushButton *>(u"eliminar"_s));
        QTRY_VERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Eliminar «» para siempre?"_s);
        QCOMPARE(alerta->informativo, u"No se puede deshacer."_s);
        QTest::qWait(50);
        QCOMPARE(registro(), QStringList());
    }

    void eliminarUnoLocalLoMandaALaPapeleraDelEscritorio()
    {
        localesEnPapelera({u"Suelto"_s});
        auto ventana = mostrar(false);
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Eliminar"_s);
        clic(filas(ventana.get()).first()->findChild<QPushButton *>(u"eliminar"_s));
        QTRY_VERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Eliminar «Suelto» para siempre?"_s);
        QCOMPARE(alerta->informativo, u"El archivo se va a la Papelera."_s);
        QTRY_VERIFY(filas(ventana.get()).isEmpty());
        // Checked without a wait: the row goes only once the file has been moved, and the file
        // keeps the script's title as its name.
        QVERIFY(QFileInfo::exists(m_entorno.ajustes.filePath(u"datos/Trash/files/Suelto.guion"_s)));
        // This needs a wait of its own, because the row can be gone a moment before the notice
        // that replaces the list is drawn.
        QTRY_COMPARE(textosVacio(ventana.get()), QStringList {u"La papelera está vacía."_s});
    }

    void vaciarLaDelEquipoLlevaLosArchivosALaPapeleraDelEscritorio()
    {
        localesEnPapelera({u"Primero"_s, u"Segundo"_s});
        auto ventana = mostrar(false);
        QCOMPARE(filas(ventana.get()).size(), 2);
        auto alerta = AlertasPrueba::responder(m_escritorio, u"Vaciar"_s);
        clic(botonVaciar(ventana.get()));
        QTRY_VERIFY(alerta->mostrada);
        QTRY_VERIFY(filas(ventana.get()).isEmpty());
        // Both ends are checked: the scripts have left the local trash folder, and each is found
        // in the desktop's Trash, so none was simply deleted.
        QVERIFY(enPapeleraLocal().isEmpty());
        for (const char *nombre : {"Primero.guion", "Segundo.guion"})
            QVERIFY(QFileInfo::exists(
                m_entorno.ajustes.filePath(u"datos/Trash/files/"_s + QLatin1String(nombre))));
        // Filtered instead of compared whole, since the library may make other requests meanwhile;
        // what must not appear is any that touches the service's trash.
        QCOMPARE(registro().filter(u"papelera"_s), QStringList());
    }

    void restaurarUnoDelServicioPideLaPapeleraYLuegoLosGuiones()
    {
        const QString codigo = enPapeleraDelServicio(u"Viejo"_s);
        auto ventana = mostrar(true);
        QCOMPARE(textos(ventana.get(), u"titulo"_s), QStringList {u"Viejo"_s});
        m_entorno.servicio.borrarPeticiones();

        // Restoring asks nothing.
        clic(filas(ventana.get()).first()->findChild<QPushButton *>(u"restaurar"_s));
        // The scripts list is the last of the three requests, so once it is in the log the other
        // two must be there as well and the order can be read.
        QTRY_VERIFY(registro().contains(u"GET guiones"_s));
        const QStringList hecho = registro();
        const qsizetype restaurar = hecho.indexOf(u"POST guiones/%1/restaurar"_s.arg(codigo));
        const qsizetype papelera = hecho.indexOf(u"GET papelera"_s);
        const qsizetype guiones = hecho.indexOf(u"GET guiones"_s);
        QVERIFY2(restaurar == 0, qPrintable(hecho.join(u", ")));
        // indexOf gives -1 for a missing entry. With the restore at 0, a missing trash request
        // would fail the first comparison, so this checks presence as well as order.
        QVERIFY2(restaurar < papelera && papelera < guiones, qPrintable(hecho.join(u", ")));
        QTRY_VERIFY(filas(ventana.get()).isEmpty());
        // No modal window is open, so the restore went ahead without a question.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void laRuedaSoloAntesDeLaPrimeraCarga()
    {
        enPapeleraDelServicio(u"Viejo"_s);
        // A precondition that init provides by forgetting the account. With a list already loaded
        // the spinner would have no reason to show.
        QVERIFY(!Biblioteca::shared().papeleraWebCargada());
        // Built by hand, because mostrar waits for the load and would miss the state before the
        // answer.
        auto ventana = std::make_unique<QWidget>();
        ventana->resize(900, 700);
        new VistaPapelera(Biblioteca::shared(), true, ventana.get());
        ventana->show();
        // Asked for, not answered yet: the spinner stands in for the list.
        QVERIFY(ventana->findChild<QWidget *>(u"cargando"_s));
        QVERIFY(filas(ventana.get()).isEmpty());
        QTRY_VERIFY(!ventana->findChild<QWidget *>(u"cargando"_s));
        QTRY_COMPARE(textos(ventana.get(), u"titulo"_s), QStringList {u"Viejo"_s});
        // Destroys the first view. The list stays in the shared library, which is where the next
        // view finds it.
        ventana.reset();

        // A later visit shows the last list at once while it asks again.
        auto otra = std::make_unique<QWidget>();
        new VistaPapelera(Biblioteca::shared(), true, otra.get());
        otra->show();
        // Read straight after showing, with no wait, so the row can only come from the list
        // already held and not from a new answer.
        QVERIFY(!otra->findChild<QWidget *>(u"cargando"_s));
        QCOMPARE(textos(otra.get(), u"titulo"_s), QStringList {u"Viejo"_s});
    }

    void sinPapeleraEnElServicioSeVeElAviso()
    {
        // A 404 is taken as a service that does not offer this trash yet. It gets a text of its
        // own, different from the one for an empty trash, and there is nothing to empty.
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "papelera"}, {"estado", 404}});
        auto ventana = mostrar(true);
        QCOMPARE(textosVacio(ventana.get()),
                 QStringList {u"La papelera de Tavorline todavía no está disponible en la app. "
                              "Mientras, está en la web."_s});
        QVERIFY(filas(ventana.get()).isEmpty());
        QVERIFY(!botonVaciar(ventana.get()));
    }

    void cadaMiniaturaSaleDeSuFuente()
    {
        // A local script with a photo of the local store, one without.
        const QStringList locales = localesEnPapelera({u"Con foto"_s, u"Sin foto"_s});
        Biblioteca &biblioteca = Biblioteca::shared();
        // The library has to read the folder again before papeleraMac lists the two new scripts.
        // The photo is then filed under the id found there, the one the view will see.
        Tareas::esperar(biblioteca.cargar());
        QString conFoto;
        for (const ElementoPapelera &elemento : biblioteca.papeleraMac())
            if (elemento.titulo == u"Con foto")
                conFoto = elemento.id;
        QVERIFY(!conFoto.isEmpty());
        biblioteca.setPostersLocales({{conFoto, u"foto.jpg"_s}});
        auto equipo = mostrar(false);
        // Rows are matched by title, so the test does not depend on the order in which the local
        // trash lists them.
        QMap<QString, QWidget *> porTitulo;
        for (QWidget *fila : filas(equipo.get()))
            porTitulo.insert(fila->findChild<QLabel *>(u"titulo"_s)->text(), fila);
        auto *poster = porTitulo.value(u"Con foto"_s)->findChild<Poster *>();
        QVERIFY(poster);
        QCOMPARE(poster->fuente().local, std::optional<QString>(u"foto.jpg"_s));
        // A thumbnail has one source or the other: with a local photo the service path stays
        // unset, and the reverse holds further down.
        QCOMPARE(poster->fuente().ruta, std::nullopt);
        QCOMPARE(porTitulo.value(u"Con foto"_s)->findChild<QWidget *>(u"miniatura"_s)->size(),
                 QSize(30, 45));
        // Without a photo no poster is made at all; a label with the document symbol takes its
        // place.
        QVERIFY(!porTitulo.value(u"Sin foto"_s)->findChild<Poster *>());
        QCOMPARE(porTitulo.value(u"Sin foto"_s)
                     ->findChild<QLabel *>(u"simbolo"_s)
                     ->property("simbolo")
                     .toString(),
                 u"doc.text"_s);

        // The service's image goes first, even where a local photo is named for the same id.
        listarEnElServicio(QJsonArray {
            QJsonObject {{"id", "p"},
                         {"titulo", "Con póster"},
                         {"diasRestantes", 9},
                         {"imagen", "guiones/p/poster.jpg"}},
            QJsonObject {{"id", "q"}, {"titulo", "Sin póster"}, {"diasRestantes", 9}},
        });
        // Script p now has both an image on the service and a local photo under its id, and the
        // service's must win. Script q has neither and falls back to the symbol.
        biblioteca.setPostersLocales({{u"p"_s, u"otra.jpg"_s}});
        auto nube = mostrar(true);
        const QList<QWidget *> deLaNube = filas(nube.get());
        QCOMPARE(deLaNube.size(), 2);
        QCOMPARE(deLaNube.at(0)->findChild<Poster *>()->fuente().ruta,
                 std::optional<QString>(u"guiones/p/poster.jpg"_s));
        QCOMPARE(deLaNube.at(0)->findChild<Poster *>()->fuente().local, std::nullopt);
        QVERIFY(!deLaNube.at(1)->findChild<Poster *>());
        QVERIFY(deLaNube.at(1)->findChild<QLabel *>(u"simbolo"_s));
    }

    void elBotonSeTineBajoElPuntero()
    {
        localesEnPapelera({u"Uno"_s});
        auto ventana = mostrar(false);
        BotonVaciar *boton = botonVaciar(ventana.get());
        QVERIFY(!boton->encima());
        const QImage enReposo = boton->grab().toImage();
        // The event is sent straight to the button, so the result does not depend on where the
        // real pointer is.
        QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), boton->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(boton, &entrar);
        // The flag changes at once, while the colour follows through m_mezcla, which runs from 0
        // to 1. The picture is taken only when it has reached 1; any earlier and it would catch a
        // colour in between.
        QVERIFY(boton->encima());
        // The change eases in over 0.15 s; then the capsule is solid red.
        QTRY_COMPARE(boton->m_mezcla, 1.0);
        const QImage encima = boton->grab().toImage();
        // The same point near the left end is read in both pictures. At rest it only has to lean
        // to red, with more red than green; under the pointer red must be full and green below
        // 100.
        const QPoint borde(4, boton->height() / 2);
        QVERIFY(enReposo.pixelColor(borde).red() > enReposo.pixelColor(borde).green());
        QCOMPARE(encima.pixelColor(borde).red(), 255);
        QVERIFY(encima.pixelColor(borde).green() < 100);
        QEvent salir(QEvent::Leave);
        QApplication::sendEvent(boton, &salir);
        QVERIFY(!boton->encima());
        QTRY_COMPARE(boton->m_mezcla, 0.0);
    }

    void laVentanaDeInicioMuestraLaVistaYNoLaPideEnCadaRedibujo()
    {
        enPapeleraDelServicio(u"Viejo"_s);
        // The section and the welcome flag are stored settings, so they are put in place before
        // the window is built, to have it open directly on the service's trash.
        QSettings().remove(u"seccionInicio"_s);
        AjustesInicio::ponerBienvenidaVista(true);
        AjustesInicio::ponerSeccion(SeccionInicio::webPapelera);
        Inicio inicio;
        inicio.resize(1180, 820);
        inicio.show();
        // The home window has other labels named "titulo", so the list is filtered down to the
        // script put in the trash.
        QTRY_COMPARE(textos(&inicio, u"titulo"_s).filter(u"Viejo"_s).size(), 1);
        auto *vista = inicio.findChild<VistaPapelera *>();
        QVERIFY(vista && vista->web());
        QTRY_COMPARE(m_entorno.peticiones(u"papelera"_s, u"GET"_s), 1);
        // Every library change redraws the home; the same view stays and asks nothing more.
        Tareas::esperar(Biblioteca::shared().cargar());
        QTest::qWait(50);
        // Comparing the pointers shows that the redraw kept the view itself; a new one would have
        // asked for the trash again and raised the count below to two.
        QCOMPARE(inicio.findChild<VistaPapelera *>(), vista);
        QCOMPARE(m_entorno.peticiones(u"papelera"_s, u"GET"_s), 1);

        // The other trash: the same view switches and reads this computer's.
        inicio.setDestino(DestinoBarra::deSeccion(SeccionInicio::macPapelera));
        // The view is looked up again inside the wait, so the check follows whichever one the
        // window holds after changing section.
        QTRY_VERIFY(!inicio.findChild<VistaPapelera *>()->web());
        QTRY_COMPARE(textosVacio(inicio.findChild<VistaPapelera *>()),
                     QStringList {u"La papelera está vacía."_s});
    }
};

REGISTRAR_PRUEBA(tst_VistaPapelera)
#include "tst_VistaPapelera.moc"
