// The card menu as a list of entries over the library's states, and a real menu built from it.
#include "inicio/MenuTarjeta.h"

#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "almacen/Recientes.h"
#include "almacen/Sincronizacion.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include "Tareas.h"

using namespace Qt::StringLiterals;

namespace {

// One line per entry: its text, "(no)" when disabled, "—" for a divider, and a submenu's items
// between brackets.
QStringList leer(const QList<MenuTarjeta::Entrada> &entradas)
{
    QStringList lineas;
    for (const MenuTarjeta::Entrada &entrada : entradas) {
        switch (entrada.tipo) {
        case MenuTarjeta::Entrada::Tipo::divisor:
            lineas.append(u"—"_s);
            break;
        case MenuTarjeta::Entrada::Tipo::submenu:
            // A submenu is flattened by a recursive call, so its disabled items keep their mark: a
            // script lying at the root reads "Mover a [Guiones (no) | A]".
            lineas.append(entrada.texto + u" [" + leer(entrada.hijas).join(u" | ") + u']');
            break;
        case MenuTarjeta::Entrada::Tipo::accion:
            lineas.append(entrada.habilitada ? entrada.texto : entrada.texto + u" (no)"_s);
            break;
        }
    }
    return lineas;
}

// Noon in UTC, n days after 1 January 2026, so dia(1) is 2 January. The fixed hour and zone keep
// the value independent of the machine's clock and locale.
QDateTime dia(int n)
{
    return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(12, 0), Qt::UTC);
}

} // namespace

// Library, synchronisation and account are singletons shared by the tests, so init() puts state
// back before each one. A test that reads a menu first creates its scripts, then calls cargar() to
// bring them into Biblioteca, and then calls menu(), which looks the script up by id.
class tst_MenuTarjeta : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // When the library holds no script with this id, the result is a summary with nothing but the
    // id set. A test that forgets cargar() therefore still gets a menu, built from that nearly
    // empty summary.
    GuionResumen resumen(const QString &id)
    {
        for (const GuionResumen &guion : Biblioteca::shared().todos()) {
            if (guion.id == id)
                return guion;
        }
        GuionResumen ninguno;
        ninguno.id = id;
        return ninguno;
    }

    // The rename callback does nothing, but it must be there: with an empty one the list has no
    // "Renombrar…", as losRolesDecidenRenombrarYPoster() checks.
    QStringList menu(const QString &id, bool todoEnEquipo = false)
    {
        const MenuTarjeta::Fuentes fuentes {Biblioteca::shared(), Sincronizacion::shared(),
                                            Cuenta::shared(), todoEnEquipo};
        return leer(MenuTarjeta(
                        resumen(id), [] {}, fuentes)
                        .entradas());
    }

    QString nube(const QString &titulo, QJsonObject extra = {})
    {
        // insert() replaces an existing key, so the title argument wins over a "titulo" already
        // present in extra.
        extra.insert("titulo", titulo);
        return m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, extra);
    }

    // Makes a script owned by Beto in which Ana holds the given role. Her id is written as text
    // because the keys of a JSON object are strings.
    QString compartido(const QString &titulo, const QString &rol)
    {
        return nube(titulo,
                    {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}}});
    }

    // Waits for the load to finish, so the scripts created before the call can be found by
    // resumen() on the next line of a test.
    void cargar() { Tareas::esperar(Biblioteca::shared().cargar()); }

private Q_SLOTS:
    // iniciar() returns a text that is empty on success; anything else stops the whole class
    // before its first test.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_MenuTarjeta"_s).isEmpty(), "entorno"); }

    // Clearing the stored keys is not enough, because the Biblioteca singleton outlives each test:
    // a selection or a local poster left in it would change the next test's entries, so both are
    // emptied there too.
    void init()
    {
        m_entorno.reiniciar();
        for (const char *clave : {"recientes", "fijados", "postersLocales"})
            QSettings().remove(QLatin1String(clave));
        Biblioteca &biblioteca = Biblioteca::shared();
        biblioteca.setSeleccion({});
        biblioteca.setPostersLocales({});
        Sincronizacion::shared().refrescar();
    }

    // The walk is depth first with the parent ahead of its children: A/X/1 comes before A/Y,
    // although A/Y lies one level higher.
    void planasRecorreCadaCarpetaAntesQueSusHijas()
    {
        using C = GuardadoLocal::Carpeta;
        const QList<C> arbol {
            C {u"A"_s, QList<C> {C {u"A/X"_s, QList<C> {C {u"A/X/1"_s, {}}}}, C {u"A/Y"_s, {}}}},
            C {u"B"_s, {}}};
        QCOMPARE(MenuTarjeta::planas(arbol),
                 QStringList({u"A"_s, u"A/X"_s, u"A/X/1"_s, u"A/Y"_s, u"B"_s}));
        QVERIFY(MenuTarjeta::planas({}).isEmpty());
    }

    void unGuionLocalSeMueveEntreCarpetas_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QStringList>("carpetas");
        QTest::addColumn<QString>("moverA");
        // Only A/X, A/Y and B are requested, yet A is listed as well, since creating A/X creates
        // its parent. "Guiones" stands for the root and is disabled because the script already
        // lies there.
        QTest::newRow("en la raíz") << QString() << QStringList {u"A/X"_s, u"A/Y"_s, u"B"_s}
                                    << u"Mover a [Guiones (no) | A | A/X | A/Y | B]"_s;
        // The folder that holds the script is the disabled one, so the root becomes a valid
        // destination.
        QTest::newRow("en A/B") << u"A/B"_s << QStringList {u"A/B"_s}
                                << u"Mover a [Guiones | A | A/B (no)]"_s;
        // The submenu stays even with no folder to move to, holding just the disabled root.
        QTest::newRow("sin carpetas") << QString() << QStringList() << u"Mover a [Guiones (no)]"_s;
    }
    void unGuionLocalSeMueveEntreCarpetas()
    {
        QFETCH(QString, carpeta);
        QFETCH(QStringList, carpetas);
        QFETCH(QString, moverA);
        // The folders have to exist on disk before the script is created inside one of them and
        // before cargar() runs.
        for (const QString &ruta : std::as_const(carpetas))
            QVERIFY(QDir().mkpath(GuardadoLocal::carpeta() + u'/' + ruta));
        const QString id = GuardadoLocal::nuevo(carpeta, u"Cocina"_s);
        cargar();

        QCOMPARE(menu(id),
                 QStringList({u"Abrir"_s, u"Fijar"_s, u"Renombrar…"_s, u"Agregar póster…"_s, u"—"_s,
                              u"Mover a la papelera"_s, u"—"_s, u"Subir a Tavorline"_s, moverA}));
    }

    // The offline item takes the place of the two local ones: neither "Subir a Tavorline" nor
    // "Mover a" appears.
    void unGuionDeLaNubeNoSeMueveNiSeSube()
    {
        const QString id = nube(u"Casa"_s);
        cargar();
        QCOMPARE(menu(id),
                 QStringList({u"Abrir"_s, u"Fijar"_s, u"Renombrar…"_s, u"Agregar póster…"_s, u"—"_s,
                              u"Mover a la papelera"_s, u"—"_s, u"Disponible sin conexión"_s}));
    }

    // Three scripts are selected, of which two belong to the user, so the count is 2. It is the
    // same from the shared script's card, as that card is part of the selection, while a card
    // outside the selection gets the singular item for itself alone.
    void laPapeleraCuentaSoloLoPropioDeLaSeleccion()
    {
        const QString uno = nube(u"Uno"_s);
        const QString dos = GuardadoLocal::nuevo(QString(), u"Dos"_s);
        const QString ajeno = compartido(u"Ajeno"_s, u"editor"_s);
        const QString suelto = nube(u"Suelto"_s);
        cargar();
        Biblioteca::shared().setSeleccion({uno, dos, ajeno});

        QVERIFY(menu(uno).contains(u"Mover 2 guiones a la papelera"_s));
        QVERIFY(menu(ajeno).contains(u"Mover 2 guiones a la papelera"_s));
        QVERIFY(menu(suelto).contains(u"Mover a la papelera"_s));

        // A shared script alone: no trash item and a single divider.
        Biblioteca::shared().setSeleccion({});
        const QStringList soloAjeno = menu(ajeno);
        QCOMPARE(soloAjeno,
                 QStringList({u"Abrir"_s, u"Fijar"_s, u"Renombrar…"_s, u"—"_s,
                              u"Disponible sin conexión"_s}));
        QCOMPARE(soloAjeno.count(u"—"_s), 1);
    }

    void losRolesDecidenRenombrarYPoster_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("renombrar");
        QTest::newRow("editor") << u"editor"_s << true;
        QTest::newRow("comentador") << u"comentador"_s << false;
        QTest::newRow("lector") << u"lector"_s << false;
    }
    void losRolesDecidenRenombrarYPoster()
    {
        QFETCH(QString, rol);
        QFETCH(bool, renombrar);
        const QString id = compartido(u"Ajeno"_s, rol);
        cargar();
        const QStringList entradas = menu(id);
        QCOMPARE(entradas.contains(u"Renombrar…"_s), renombrar);
        QVERIFY(!entradas.contains(u"Agregar póster…"_s));
        QVERIFY(!entradas.contains(u"Cambiar póster…"_s));
        // Without a rename action there is never a rename item.
        const MenuTarjeta::Fuentes fuentes {Biblioteca::shared(), Sincronizacion::shared(),
                                            Cuenta::shared(), false};
        // The editor row is the one that gives this check its weight: that role did get
        // "Renombrar…" above, and loses it here just because the callback is empty.
        QVERIFY(!leer(MenuTarjeta(resumen(id), {}, fuentes).entradas()).contains(u"Renombrar…"_s));
    }

    void elPosterDelProyectoQuitaLosDelGuion()
    {
        const QString id = nube(u"Casa"_s);
        // The reply has to be in place before cargar(), which brings the project into the library;
        // the size check further down proves that it arrived, so the missing poster items can be
        // put down to the project's poster.
        m_entorno.servicio.gancho(
            "POST", u"proyectos"_s,
            QJsonArray {QJsonObject {
                {"codigo", "p1"},
                {"propio", true},
                {"titulo", "Serie"},
                {"poster", QString(m_entorno.servicio.base().toString() + u"medios/p.jpg"_s)},
                {"guiones", QJsonArray {QJsonObject {{"id", id}, {"titulo", "Casa"}}}}}});
        cargar();
        QCOMPARE(Biblioteca::shared().proyectos().size(), 1);
        const QStringList entradas = menu(id);
        QVERIFY(!entradas.contains(u"Agregar póster…"_s));
        QVERIFY(!entradas.contains(u"Cambiar póster…"_s));
    }

    void sinCuenta()
    {
        const QString enNube = nube(u"Casa"_s);
        const QString local = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        cargar();
        // The token goes after the load, so the cloud script has already been read into the
        // library when its menu is built.
        Cuenta::shared().setToken(std::nullopt);

        const QStringList deNube = menu(enNube);
        QVERIFY(!deNube.contains(u"Agregar póster…"_s));
        const QStringList deLocal = menu(local);
        QVERIFY(deLocal.contains(u"Agregar póster…"_s));
        // Without an account the upload stays visible but disabled, whereas the cloud script's
        // poster item disappears altogether.
        QVERIFY(deLocal.contains(u"Subir a Tavorline (no)"_s));
    }

    void laCopiaSinConexion()
    {
        const QString id = nube(u"Casa"_s);
        CopiaLocal copia;
        copia.estado = u"AAAA"_s;
        // guardar() gives a value that tests as false when the copy was written, hence the
        // negation.
        QVERIFY(!copia.guardar(id, CopiaLocal::carpeta()));
        cargar();
        QVERIFY(Sincronizacion::shared().copias().contains(id));

        QVERIFY(menu(id).contains(u"Quitar copia sin conexión"_s));
        const QStringList todoEnEquipo = menu(id, true);
        QVERIFY(!todoEnEquipo.contains(u"Quitar copia sin conexión"_s));
        QVERIFY(!todoEnEquipo.contains(u"Disponible sin conexión"_s));
        // With everything kept on the computer neither offline item follows the trash item, so the
        // divider after it closes the list.
        QCOMPARE(todoEnEquipo.last(), u"—"_s);
    }

    void unPosterSoloLocalSeCambiaOSeQuita()
    {
        const QString id = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        cargar();
        Biblioteca::shared().setPostersLocales({{id, u"foto.jpg"_s}});
        const QStringList entradas = menu(id);
        const qsizetype cambiar = entradas.indexOf(u"Cambiar póster…"_s);
        // indexOf() gives -1 when the item is missing, and index 0 belongs to "Abrir", so a valid
        // position is above zero.
        QVERIFY(cambiar > 0);
        QCOMPARE(entradas.at(cambiar + 1), u"Quitar póster"_s);
        QVERIFY(!entradas.contains(u"Agregar póster…"_s));
    }

    void fijarYAbrirActuanEnElMomento()
    {
        const QString id = nube(u"Casa"_s);
        cargar();
        const MenuTarjeta::Fuentes fuentes {Biblioteca::shared(), Sincronizacion::shared(),
                                            Cuenta::shared(), false};
        const MenuTarjeta menuTarjeta(resumen(id), {}, fuentes);
        // With no rename callback the list still starts with open and then pin, which is what the
        // fixed positions 0 and 1 rely on.
        menuTarjeta.entradas().at(1).accion();
        QCOMPARE(Biblioteca::shared().fijados(), QStringList {id});
        QCOMPARE(leer(MenuTarjeta(resumen(id), {}, fuentes).entradas()).at(1),
                 u"Quitar de Fijados"_s);
        menuTarjeta.entradas().at(0).accion();
        QCOMPARE(Navegacion::shared().guion(), std::optional<QString>(id));
        // init() does not reset Navegacion, so the script opened here has to be closed by the test
        // itself.
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The real menu: "Mover a › A" moves the file, and its recent entry follows it.
    void moverAUnaCarpetaDesdeElMenuReal()
    {
        QVERIFY(QDir().mkpath(GuardadoLocal::carpeta() + u"/A"_s));
        const QString id = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        Recientes::escribir({{id, dia(1)}});
        cargar();
        QWidget ventana;
        // The MenuTarjeta is a temporary that is gone after this statement, so the menu's actions
        // must still work without it when one is triggered below.
        QMenu *menu = MenuTarjeta(resumen(id)).crearMenu(&ventana);

        QAction *moverA = nullptr;
        for (QAction *accion : menu->actions()) {
            if (accion->text() == u"Mover a"_s)
                moverA = accion;
        }
        QVERIFY(moverA && moverA->menu());
        QStringList items;
        QAction *carpetaA = nullptr;
        for (QAction *accion : moverA->menu()->actions()) {
            items.append(accion->text());
            if (accion->text() == u"A"_s)
                carpetaA = accion;
        }
        QCOMPARE(items, QStringList({u"Guiones"_s, u"A"_s}));
        QVERIFY(!moverA->menu()->actions().first()->isEnabled());
        carpetaA->trigger();

        // The id of a local script is "archivo:" followed by its path, so moving the file changes
        // the id. That prefix has 8 characters, which is what mid(8) cuts off to get the path.
        const QString nuevo = u"archivo:"_s + GuardadoLocal::carpeta() + u"/A/Cocina.guion"_s;
        QTRY_VERIFY(QFileInfo::exists(nuevo.mid(8)));
        QVERIFY(!QFileInfo::exists(id.mid(8)));
        // The recent entry must sit under the new id alone; a second key for the old path would
        // make the lists differ. It is polled, as it may be updated after the file has moved.
        QTRY_COMPARE(Recientes::leer().keys(), QStringList {nuevo});
        QTRY_VERIFY(Biblioteca::shared().locales().size() == 1
                    && Biblioteca::shared().locales().first().id == nuevo);
    }
};

REGISTRAR_PRUEBA(tst_MenuTarjeta)
#include "tst_MenuTarjeta.moc"
