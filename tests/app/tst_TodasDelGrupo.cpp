/*
 * Exercises the group tab of the breakdown sheet from stored scene data to the widgets and back.
 * Tests load a script through HojaGrupo, seeding elements and catalogue with mesaEn() or a lambda;
 * abrirTodas() then groups scenes 3, 5 and 8 and returns the tab, whose parts are found by object
 * name. Clicks and keys go in through the widgets, and results are read from the session: scene
 * lists, catalogue, change signal and send queue. Grouping has to come before the sheet is opened.
 * The odd entries are tested apart, straight on the static functions.
 */
#include "desglose/TodasDelGrupo.h"

#include "HojaGrupo.h"

#include "desglose/CampoConSugerencias.h"
#include "desglose/HojaBreakdownEscena.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QJsonObject entrada(const QString &id, const QString &categoria, const QString &texto,
                    const QString &catalogoId = {})
{
    // Without a catalogue id the key is left out altogether, which makes the entry free text
    // instead of a reference.
    QJsonObject e {{"id", id}, {"categoria", categoria}, {"texto", texto}};
    if (!catalogoId.isEmpty())
        e.insert("catalogoId", catalogoId);
    return e;
}

// Props «Mesa» (catalogued) in the scenes given.
SesionGuion::CambioDesglose mesaEn(const QList<int> &escenas)
{
    // The list is captured by value, so the returned function owns its copy and does not depend on
    // the caller's.
    return [escenas](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
        // The item is catalogued even when no scene is given; agregarATodas() relies on that to
        // start with "Mesa" known but unused.
        catalogo.append(QJsonObject {{"id", "m1"}, {"categoria", "Props"}, {"nombre", "Mesa"}});
        for (Renglon &r : renglones) {
            for (int escena : escenas) {
                // For {5, 8} this puts entry x5 in scene 5 and x8 in scene 8, both pointing at m1.
                // Their text is "mesa" in lower case, so a row that reads "Mesa" shows the name
                // was taken from the catalogue.
                if (r.id == HojaGrupo::id(escena))
                    r.resto.insert(
                        u"elementosDesglose"_s,
                        QJsonArray {entrada(u"x%1"_s.arg(escena), u"Props"_s, u"mesa"_s, u"m1"_s)});
            }
        }
        return true;
    };
}

} // namespace

// The "Todas" tab of a group's breakdown sheet over the stand-in service, with real clicks.
class tst_TodasDelGrupo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Built on m_entorno and declared after it, so it is destroyed first. init() makes a new one
    // for each test.
    std::unique_ptr<HojaGrupo> m_g;

    TodasDelGrupo *abrirTodas()
    {
        // Returns null if grouping or opening fails, and the callers stop there with QVERIFY. The
        // sheet is opened on scene 3, one of the members, so that it has a group to show.
        if (!m_g->agrupar({HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)}))
            return nullptr;
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(3));
        return vista ? vista->todas() : nullptr;
    }

    static QWidget *caja(TodasDelGrupo *t, const QString &categoria)
    {
        // Null when no widget has that name; losNumerosDeLasEscenas() uses this to check that a
        // category has no box.
        return t->findChild<QWidget *>(categoria);
    }

    template<typename T>
    static QList<T *> visibles(QWidget *w, const QString &nombre)
    {
        QList<T *> lista;
        for (T *hijo : w->findChildren<T *>(nombre)) {
            // isVisibleTo() asks whether the child would show if w did, so hidden parts are
            // dropped without depending on w being on screen itself.
            if (hijo->isVisibleTo(w))
                lista.append(hijo);
        }
        return lista;
    }

    // Rebuilds the rows as they are read on screen. Rows may share a parent, so a scene label
    // belongs to a name only if their tops also lie less than 4 pixels apart: "Mesa" with "(5, 8)"
    // beside it gives "Mesa (5, 8)". This needs a finished layout, which is why the first reading
    // in a test is polled with QTRY_COMPARE.
    static QStringList filas(QWidget *caja)
    {
        QStringList lista;
        for (QLabel *nombre : visibles<QLabel>(caja, u"nombreElemento"_s)) {
            QString fila = nombre->text();
            for (QLabel *escenas : visibles<QLabel>(caja, u"escenas"_s)) {
                if (escenas->parentWidget() == nombre->parentWidget()
                    && std::abs(escenas->y() - nombre->y()) < 4)
                    fila += u' ' + escenas->text();
            }
            lista.append(fila);
        }
        return lista;
    }

    static void escribir(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClicks(campo, texto);
        // Return ends the entry; agregarATodas() expects one single change from the typing and
        // this key together.
        QTest::keyClick(campo, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_TodasDelGrupo").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_g = std::make_unique<HojaGrupo>(m_entorno);
    }
    void cleanup() { m_g.reset(); }

    // Numbers show only when not every member holds the element.
    void losNumerosDeLasEscenas_data()
    {
        QTest::addColumn<QList<int>>("escenas");
        QTest::addColumn<QString>("fila");
        QTest::newRow("en 5 y 8") << QList<int> {5, 8} << u"Mesa (5, 8)"_s;
        QTest::newRow("en las tres") << QList<int> {3, 5, 8} << u"Mesa"_s;
    }
    void losNumerosDeLasEscenas()
    {
        QFETCH(QList<int>, escenas);
        QFETCH(QString, fila);
        QVERIFY(m_g->abrir(false, mesaEn(escenas)));
        TodasDelGrupo *t = abrirTodas();
        QVERIFY(t);
        QTRY_COMPARE(filas(caja(t, u"Props"_s)), QStringList {fila});
        QVERIFY(!caja(t, u"Locaciones"_s));
        // Twenty add fields exist in the tab although only one category has an element, so boxes
        // without elements are counted as well.
        QCOMPARE(t->findChildren<CampoConSugerencias *>(u"agregar"_s).size(), 20);
    }

    // "xmark" takes the element from every member in one edit; one undo puts it back.
    void quitarDeTodas()
    {
        QVERIFY(m_g->abrir(false, mesaEn({5, 8})));
        TodasDelGrupo *t = abrirTodas();
        QVERIFY(t);
        QWidget *props = caja(t, u"Props"_s);
        // One button although two scenes hold the element: a row stands for the element, not for
        // each scene's entry.
        QTRY_COMPARE(visibles<QToolButton>(props, u"quitar"_s).size(), 1);
        QToolButton *quitar = visibles<QToolButton>(props, u"quitar"_s).first();
        QCOMPARE(quitar->toolTip(), u"Quitar de todas las escenas del grupo"_s);
        // Scene 3 does not hold the element. Its list is kept to check that the removal leaves it
        // as it was.
        const QJsonArray tercera = m_g->elementos(3);
        QSignalSpy cambios(&m_g->sesion(), &SesionGuion::renglonesCambiados);
        QTest::mouseClick(quitar, Qt::LeftButton);
        QCOMPARE(cambios.size(), 1);
        // The element was the only one in scenes 5 and 8, and no list may remain once it is gone.
        QVERIFY(!m_g->tieneLista(5));
        QVERIFY(!m_g->tieneLista(8));
        QCOMPARE(m_g->elementos(3), tercera);
        // Only the references go; the catalogue item outlives its last use.
        QCOMPARE(m_g->sesion().catalogoDesglose().size(), 1);
        m_g->control().deshacer(false);
        QCOMPARE(m_g->elementos(5).size(), 1);
        QCOMPARE(m_g->elementos(8).size(), 1);
    }

    // Adding a name files it in every member as one edit; a catalogued name is referenced.
    void agregarATodas_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("items");
        // "mesa" has to match the catalogued "Mesa" despite the case, so the catalogue stays at 1
        // item. "Silla" is unknown and brings it to 2.
        QTest::newRow("mesa ya catalogada") << u"mesa"_s << 1;
        QTest::newRow("Silla nueva") << u"Silla"_s << 2;
    }
    void agregarATodas()
    {
        QFETCH(QString, nombre);
        QFETCH(int, items);
        QVERIFY(m_g->abrir(false, mesaEn({})));
        TodasDelGrupo *t = abrirTodas();
        QVERIFY(t);
        auto *campo = caja(t, u"Props"_s)->findChild<CampoConSugerencias *>(u"agregar"_s);
        QSignalSpy cambios(&m_g->sesion(), &SesionGuion::renglonesCambiados);
        escribir(campo, nombre);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(m_g->sesion().catalogoDesglose().size(), items);
        // The last item is the right one in both rows: m1 when it is alone, the new one when it
        // was appended after it.
        const QString itemId = m_g->sesion().catalogoDesglose().last().value(u"id").toString();
        for (int escena : {3, 5, 8}) {
            QCOMPARE(m_g->elementos(escena).size(), 1);
            QCOMPARE(m_g->elementos(escena).at(0).toObject().value(u"catalogoId").toString(),
                     itemId);
        }
        // Scene 4 lies between the members without being one, so treating the group as the range 3
        // to 8 would fail here.
        QCOMPARE(m_g->elementos(4).size(), 0);
        m_g->control().deshacer(false);
        for (int escena : {3, 5, 8})
            QVERIFY(!m_g->tieneLista(escena));
    }

    // A free text filed under two categories: each box removes only its own.
    void quitarSoloDeSuCategoria()
    {
        // Both entries lack a catalogue id and have the same text, so they share the key
        // "texto:Lámpara" and only the category tells them apart.
        QVERIFY(m_g->abrir(false, [](QList<Renglon> &renglones, QList<QJsonObject> &) {
            for (Renglon &r : renglones) {
                if (r.id == HojaGrupo::id(5))
                    r.resto.insert(u"elementosDesglose"_s,
                                   QJsonArray {entrada(u"l5"_s, u"Props"_s, u"Lámpara"_s)});
                if (r.id == HojaGrupo::id(8))
                    r.resto.insert(u"elementosDesglose"_s,
                                   QJsonArray {entrada(u"l8"_s, u"Wardrobe"_s, u"Lámpara"_s)});
            }
            return true;
        }));
        TodasDelGrupo *t = abrirTodas();
        QVERIFY(t);
        QWidget *props = caja(t, u"Props"_s);
        QTRY_COMPARE(filas(props), QStringList {u"Lámpara (5)"_s});
        QCOMPARE(filas(caja(t, u"Wardrobe"_s)), QStringList {u"Lámpara (8)"_s});
        QTest::mouseClick(visibles<QToolButton>(props, u"quitar"_s).first(), Qt::LeftButton);
        QVERIFY(!m_g->tieneLista(5));
        QCOMPARE(m_g->elementos(8).size(), 1);

        // A key no member holds sends nothing.
        const qsizetype enviados = m_g->sesion().porEnviar().size();
        QSignalSpy cambios(&m_g->sesion(), &SesionGuion::renglonesCambiados);
        const QStringList miembros {HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)};
        // The row is gone from the tab, so quitar() is called directly. Scene 8 still holds the
        // text, but under Wardrobe, so nothing matches under Props, and an edit that changes
        // nothing must neither signal nor queue anything.
        m_g->sesion().cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &) {
            return TodasDelGrupo::quitar(u"texto:Lámpara"_s, u"Props"_s, miembros, renglones);
        });
        QCOMPARE(cambios.size(), 0);
        QCOMPARE(m_g->sesion().porEnviar().size(), enviados);
    }

    // Bad entries: no text category shows in no box; a dangling catalogue id shows its text.
    void entradasRaras()
    {
        QList<Renglon> escenas {Renglon(u"e1"_s, u"scene_heading"_s, {Tramo {u"INT. A"_s, {}}})};
        // The third entry, a bare 7, is not even an object. Of the three, only "Vaso" gives a row.
        escenas[0].resto.insert(
            u"elementosDesglose"_s,
            QJsonArray {QJsonObject {{"id", "a"}, {"categoria", 3}, {"texto", "Roto"}},
                        entrada(u"b"_s, u"Props"_s, u"Vaso"_s, u"no-existe"_s), 7});
        const QList<TodasDelGrupo::Fila> props = TodasDelGrupo::caja(u"Props"_s, escenas, {});
        QCOMPARE(props.size(), 1);
        QCOMPARE(props.at(0).nombre, u"Vaso"_s);
        // The key is the catalogue id even though the catalogue passed is empty; the "texto:" form
        // is for entries without an id.
        QCOMPARE(props.at(0).clave, u"no-existe"_s);
        // A text that is not a string reads as empty, which leaves just the prefix.
        QCOMPARE(TodasDelGrupo::clave(QJsonObject {{"texto", 5}}), u"texto:"_s);
    }

    // A reader sees the elements only: no "xmark", no field, empty boxes blank, all disabled;
    // scene tabs still open, disabled.
    void soloLectura()
    {
        // The members are handed to abrir() here, instead of being grouped afterwards by
        // abrirTodas().
        QVERIFY(
            m_g->abrir(true, mesaEn({5}), {HojaGrupo::id(3), HojaGrupo::id(5), HojaGrupo::id(8)}));
        QVERIFY(m_g->sesion().soloLectura());
        // Rebuilds the calendar from the session on each try until scene 3 has three members.
        // Opening the sheet sooner could find no group, and so no group tab.
        QTRY_COMPARE_WITH_TIMEOUT(
            CalendarioRodaje(m_g->sesion().renglones(), m_g->sesion().datosConfiguracion(), {})
                .miembros(HojaGrupo::id(3))
                .size(),
            3, 20000);
        VistaHojaBreakdown *vista = m_g->abrirHoja(HojaGrupo::id(3));
        QVERIFY(vista && vista->todas());
        TodasDelGrupo *t = vista->todas();
        QTRY_COMPARE(filas(caja(t, u"Props"_s)), QStringList {u"Mesa (5)"_s});
        QVERIFY(visibles<QToolButton>(t, u"quitar"_s).isEmpty());
        QVERIFY(visibles<CampoConSugerencias>(t, u"agregar"_s).isEmpty());
        // Extras holds no element, so for a reader even its heading is hidden.
        QVERIFY(visibles<QLabel>(caja(t, u"Extras"_s), u"categoria"_s).isEmpty());
        QVERIFY(!t->findChild<QScrollArea *>()->isEnabled());
        // Index 2 is the third tab. The bar must still take clicks while the content is disabled,
        // or a reader could not move between scenes.
        QTest::mouseClick(vista->pestanas(), Qt::LeftButton, {},
                          vista->pestanas()->tabRect(2).center());
        QTRY_VERIFY(vista->hoja());
        QVERIFY(!vista->hoja()->findChild<QScrollArea *>(u"contenido"_s)->isEnabled());
    }
};

REGISTRAR_PRUEBA(tst_TodasDelGrupo)
#include "tst_TodasDelGrupo.moc"
