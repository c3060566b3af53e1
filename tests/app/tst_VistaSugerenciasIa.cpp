// The breakdown review sheet over a cloud script whose assistant results the stand-in service
// holds: its tabs and summary, the element groups of a category, and what accepting, rejecting,
// moving, renaming and discarding suggestions change in the breakdown and tell the service.
#include "asistente/VistaSugerenciasIa.h"

#include "produccion/Desglose.h"
#include "sesion/Nexvia.h"
#include "texto/EstiloGuion.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Three scenes: a watch on the table and in the yard, a jacket, a tablecloth in the kitchen.
QJsonArray contenido()
{
    const auto linea = [](int n, const char *tipo, const QString &texto) {
        return QJsonObject {{"id", QStringLiteral("e%1").arg(n, 8, 10, QChar(u'0'))},
                            {"tipo", tipo},
                            {"texto", texto}};
    };
    return {linea(0, "scene_heading", "INT. CASA - DÍA"),
            linea(1, "action", "Ana deja el Reloj en la mesa."),
            linea(2, "scene_heading", "EXT. PATIO - NOCHE"),
            linea(3, "action", "Beto mira el reloj y se quita la chaqueta."),
            linea(4, "scene_heading", "INT. COCINA - DÍA"),
            linea(5, "action", "Un mantel sobre la mesa.")};
}

// Gives the id of the n-th line of contenido(), counted from 0, for use as a suggestion's
// elementoId or as a script day's key.
QString linea(int n)
{
    return QStringLiteral("e%1").arg(n, 8, 10, QChar(u'0'));
}

QJsonObject sugerencia(const QString &id, int renglon, const QString &texto,
                       const QString &categoria, const QJsonObject &mas = {})
{
    QJsonObject registro {
        {"id", id}, {"elementoId", linea(renglon)}, {"texto", texto}, {"categoria", categoria}};
    // The extra fields go in last, so a key in `mas` that repeats one of the four basic ones
    // replaces it.
    for (auto it = mas.begin(); it != mas.end(); ++it)
        registro.insert(it.key(), it.value());
    return registro;
}

// The jacket first in the client's list, then three props of two names, then a category of no
// table.
QJsonArray variasCategorias()
{
    return {sugerencia("s0", 3, "chaqueta", "Wardrobe"),
            sugerencia("s1", 1, "Reloj", "Props", {{"detalle", "De bolsillo, dorado"}}),
            sugerencia("s2", 3, "reloj", "Props"), sugerencia("s3", 1, "mesa", "Props"),
            sugerencia("s4", 5, "mantel", "Otros")};
}

// A suggestion whose words are in no line: it never counts.
QJsonObject caducada()
{
    return sugerencia("x1", 1, "lámpara", "Set Dressing");
}

// Called with no arguments it gives a revision that found nothing, which is still different from
// having no revision: the sheet then changes its tabs and wording. The 7 and the 5 are the numbers
// expected in the caption.
QJsonObject revision(const QJsonArray &correcciones = {}, const QJsonArray &hallazgos = {})
{
    return {
        {"correcciones", correcciones}, {"hallazgos", hallazgos}, {"revisados", 7}, {"bien", 5}};
}

QJsonObject correccion(const QString &id)
{
    return {{"id", id}, {"catalogoId", "x"}, {"tipo", "nombre"}, {"nombre", "Otro"}};
}

// Collects the tab texts from left to right with their counts, so a single comparison covers which
// tabs exist, their order and their numbers.
QStringList titulosDe(const QTabBar *pestanas)
{
    QStringList titulos;
    for (int i = 0; i < pestanas->count(); ++i)
        titulos.append(pestanas->tabText(i));
    return titulos;
}

// Picks the entry of a menu with that data as a user does, once the menu is up.
void elegirEnMenu(QMenu *menu, const QString &dato)
{
    // The choice is made from a timer because a tool button showing its menu can hold the caller
    // until the menu closes. It must therefore be set up before the click that opens the menu. The
    // menu owns the timer, so both go away together.
    auto *reloj = new QTimer(menu);
    QObject::connect(reloj, &QTimer::timeout, menu, [menu, dato, reloj] {
        if (!menu->isVisible())
            return;
        // Stopped before the click, so that events handled during the click cannot make the timer
        // fire and choose a second time.
        reloj->stop();
        for (QAction *accion : menu->actions()) {
            if (accion->data().toString() == dato) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
                return;
            }
        }
        // With no matching entry the menu is closed, so the click that opened it can return and
        // the test goes on to its own checks instead of waiting on an open menu.
        menu->close();
    });
    reloj->start(10);
}

} // namespace

// Each test sets the service's state with abrir(), builds the sheet with mostrar() and then works
// through the helpers, which look into the page on show. That order matters: mostrar() needs the
// session and the page helpers need the sheet. What the sheet did is checked on three sides: its
// widgets, the session's breakdown and the requests the service logged.
class tst_VistaSugerenciasIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Code of the script last created by abrir(). registro() and cuerpoDe() build their paths from
    // it, so they see the requests of the current test's script.
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<VistaSugerenciasIa> m_hoja;

    // A cloud script with those results on the service, opened by `usuario` (Ana when none) with
    // its client loaded.
    SesionGuion &abrir(const QJsonObject &estado, QJsonObject extra = {})
    {
        // These three keys are set over whatever the caller passed. `extra` is for other fields of
        // the new script, such as the roles that make another account a reader.
        extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Sugerencias");
        extra.insert("contenido", contenido());
        m_codigo = m_entorno.servicio.gancho("POST", u"guiones"_s, extra)
                       .toObject()
                       .value("codigo")
                       .toString();
        // The assistant's results are put on the service before the session opens, so the load
        // below finds them. Set later, they would be missing when the sheet is built.
        m_entorno.servicio.gancho(
            "POST", u"agenda"_s,
            QJsonObject {{"codigo", m_codigo}, {"consentido", true}, {"estado", estado}});
        m_sesion = E::abrir(m_codigo);
        // Waits for the load to finish, so a sheet built straight afterwards already has the
        // suggestions, corrections and script days from which it picks its first tab.
        Tareas::esperar(m_sesion->nexvia().cargar(m_sesion.get()));
        return *m_sesion;
    }

    // Builds the sheet on the open session and replaces the one from an earlier call. The
    // reference returned is good until the next call or until cleanup(), since m_hoja owns the
    // sheet.
    VistaSugerenciasIa &mostrar()
    {
        m_hoja = std::make_unique<VistaSugerenciasIa>(*m_sesion, QHash<QString, QString> {});
        m_hoja->show();
        // A window that is not exposed in time gives a warning and no failure here; the test's own
        // checks then decide.
        if (!QTest::qWaitForWindowExposed(m_hoja.get()))
            qWarning("la hoja no se mostró");
        return *m_hoja;
    }

    // Asked for anew on each call, so the lookups follow the sheet as it goes between summary,
    // category view and the other tabs. A page pointer kept across a click could refer to a page
    // no longer on show.
    QWidget *pagina() const { return m_hoja->m_contenido->currentWidget(); }

    // Finds a descendant of the current page by object name, or null when there is none. Tests use
    // the null to check that something is absent, such as the rename bar before a group is ticked.
    template<class T>
    T *en(const QString &nombre) const
    {
        return pagina()->findChild<T *>(nombre);
    }

    // The summary rows share one object name and are told apart by their "categoria" property.
    // Null means the category is not listed.
    QPushButton *filaCategoria(const QString &categoria) const
    {
        for (QPushButton *fila : pagina()->findChildren<QPushButton *>(u"categoria"_s)) {
            if (fila->property("categoria").toString() == categoria)
                return fila;
        }
        return nullptr;
    }

    // The names come in the order findChildren() walks the child widgets, not by position on
    // screen. The order checks in the tests rest on that.
    QStringList categoriasListadas() const
    {
        QStringList lista;
        for (QPushButton *fila : pagina()->findChildren<QPushButton *>(u"categoria"_s))
            lista.append(fila->property("categoria").toString());
        return lista;
    }

    // Finds a group row by its "clave" property, which is in lower case even when the name shown
    // is not: the row that reads "Reloj" has the key "reloj".
    QWidget *grupo(const QString &clave) const
    {
        for (QWidget *fila : pagina()->findChildren<QWidget *>(u"grupo"_s)) {
            if (fila->property("clave").toString() == clave)
                return fila;
        }
        return nullptr;
    }

    QStringList gruposListados() const
    {
        QStringList lista;
        for (QWidget *fila : pagina()->findChildren<QWidget *>(u"grupo"_s))
            lista.append(fila->property("clave").toString());
        return lista;
    }

    // Finds a named widget inside one row. It accepts a null row and answers null, so it can be
    // chained directly onto grupo() or filaCategoria().
    template<class T>
    static T *de(QWidget *fila, const QString &nombre)
    {
        return fila ? fila->findChild<T *>(nombre) : nullptr;
    }

    // Opens a category from the summary with a click and waits for its view.
    bool abrirCategoria(const QString &categoria)
    {
        // Gives false when the category has no row or its view does not appear in time, so callers
        // wrap it in QVERIFY and stop there instead of going on with the summary page.
        QPushButton *fila = filaCategoria(categoria);
        if (!fila)
            return false;
        QTest::mouseClick(fila, Qt::LeftButton);
        return QTest::qWaitFor([this] { return pagina()->objectName() == u"vistaCategoria"; });
    }

    // The requests below the script that change something, as method and path (after the code),
    // in order. Reads are left out: the stand-in's live notices have the client read again.
    QStringList registro(const QString &prefijo = {})
    {
        // The prefix is compared with the path after the script's code, so "/ia" keeps the
        // assistant's requests and drops sends and saves. A PATCH to the script's path plus
        // "/ia/desglose/sugerencias" is listed as "PATCH /ia/desglose/sugerencias".
        QStringList lista;
        const QString base = E::ruta(m_codigo);
        for (const QJsonValue &entrada : m_entorno.servicio.peticiones(base)) {
            const QJsonObject pedido = entrada.toObject();
            const QString ruta = pedido.value("rutaCruda").toString().mid(base.size());
            const QString metodo = pedido.value("metodo").toString();
            if (ruta.startsWith(prefijo) && metodo != u"GET")
                lista.append(pedido.value("metodo").toString() + ' ' + ruta);
        }
        return lista;
    }

    // Reads the body of the last matching request. No request, an empty body and a body that is
    // not a JSON object all give an empty object, so a test that expects an empty one has to
    // confirm separately that the request was made.
    QJsonObject cuerpoDe(const QString &ruta, const QString &metodo)
    {
        const QJsonArray pedidos = m_entorno.servicio.peticiones(E::ruta(m_codigo, ruta), metodo);
        if (pedidos.isEmpty())
            return {};
        return QJsonDocument::fromJson(
                   pedidos.last().toObject().value("cuerpo").toString().toUtf8())
            .object();
    }

    QList<QJsonObject> itemsDe(const QString &categoria) const
    {
        QList<QJsonObject> lista;
        for (const QJsonObject &item : m_sesion->catalogoDesglose()) {
            if (item.value("categoria").toString() == categoria)
                lista.append(item);
        }
        return lista;
    }

private Q_SLOTS:
    // An empty answer from iniciar() counts as a successful start; anything else fails here, and
    // Qt Test then runs none of the tests below.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_VistaSugerenciasIa"_s).isEmpty(), ""); }
    // Qt Test calls this before each test function and also before each data row, so no row
    // inherits requests or scripts from the one before.
    void init() { m_entorno.reiniciar(); }
    // The sheet goes first because it was built on a reference to the session and must not outlive
    // it.
    void cleanup()
    {
        m_hoja.reset();
        m_sesion.reset();
    }

    // Only valid suggestions count: with none, the summary is empty and nothing can be saved.
    void sinSugerenciasValidasNadaQueGuardar()
    {
        // The one suggestion is stale and so counts as zero, while the script day on the first
        // heading is pending work. That is why the sheet starts on the days tab and the test has
        // to go back to tab 0 to look at the empty summary.
        abrir({{"sugerencias", QJsonArray {caducada()}},
               {"scriptDays", QJsonObject {{linea(0), QJsonObject {{"dia", "1"}}}}}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(titulosDe(hoja.m_pestanas).first(), u"Sugerencias (0)"_s);
        QCOMPARE(hoja.m_titulo->text(), u"Revisar sugerencias de desglose"_s);
        // The script day has work: shown, the sheet moved there.
        QCOMPARE(hoja.pestana(), u"dias"_s);
        hoja.m_pestanas->setCurrentIndex(0);
        QTRY_COMPARE(pagina()->objectName(), u"resumen"_s);
        QVERIFY(en<QLabel>(u"explicacion"_s)->text().startsWith(u"En 0 escenas."_s));
        QVERIFY(categoriasListadas().isEmpty());
        QVERIFY(!en<QPushButton>(u"guardarTodas"_s)->isEnabled());
        QCOMPARE(en<QPushButton>(u"guardarTodas"_s)->text(), u"Guardar todas"_s);
    }

    void conCorreccionesAbreEnCorrecciones()
    {
        // The stale suggestion leaves the first tab at 0, so the sheet opens on the corrections,
        // which have one. The first tab is called "Omisiones" here because there is a revision.
        abrir(
            {{"sugerencias", QJsonArray {caducada()}}, {"revision", revision({correccion("c1")})}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(hoja.pestana(), u"correcciones"_s);
        QCOMPARE(hoja.m_pestanas->tabText(hoja.m_pestanas->currentIndex()), u"Correcciones (1)"_s);
        QCOMPARE(titulosDe(hoja.m_pestanas).first(), u"Omisiones (0)"_s);
    }

    // After a revision its two tabs are there even empty; script days only when there are some.
    void pestanasDeUnaRevision_data()
    {
        // An empty `leyenda` stands for a state without revision: the test then expects the
        // caption to be hidden and skips the revision's wording.
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<QString>("leyenda");
        const QJsonArray una {sugerencia("s1", 1, "mesa", "Props")};
        QTest::newRow("listas vacías")
            << QJsonObject {{"sugerencias", una}, {"revision", revision()}}
            << QStringList {"Omisiones (1)", "Correcciones (0)", "Hallazgos (0)"}
            << "Revisó 7 elementos del desglose; 5 sin observaciones. Nada cambia hasta que lo "
               "apliques.";
        QTest::newRow("con un script day")
            << QJsonObject {{"sugerencias", una},
                            {"revision", revision()},
                            {"scriptDays", QJsonObject {{linea(2), QJsonObject {{"dia", "2"}}}}}}
            << QStringList {"Omisiones (1)", "Correcciones (0)", "Hallazgos (0)", "Script days (1)"}
            << "Revisó 7 elementos del desglose; 5 sin observaciones. Nada cambia hasta que lo "
               "apliques.";
        // Text and booleans in the counts are read as 0 instead of being converted, and the two
        // missing lists count as empty. The revision's tabs still appear, because the revision
        // object itself is there.
        QTest::newRow("cuentas que no son números")
            << QJsonObject {{"sugerencias", una},
                            {"revision", QJsonObject {{"revisados", "siete"}, {"bien", true}}}}
            << QStringList {"Omisiones (1)", "Correcciones (0)", "Hallazgos (0)"}
            << "Revisó 0 elementos del desglose; 0 sin observaciones. Nada cambia hasta que lo "
               "apliques.";
        QTest::newRow("sin revisión")
            << QJsonObject {{"sugerencias", una}} << QStringList {"Sugerencias (1)"} << "";
    }
    void pestanasDeUnaRevision()
    {
        QFETCH(QJsonObject, estado);
        abrir(estado);
        VistaSugerenciasIa &hoja = mostrar();
        QTEST(titulosDe(hoja.m_pestanas), "titulos");
        QFETCH(QString, leyenda);
        QCOMPARE(hoja.m_leyenda->isVisible(), !leyenda.isEmpty());
        if (!leyenda.isEmpty()) {
            QCOMPARE(hoja.m_leyenda->text(), leyenda);
            QCOMPARE(hoja.m_titulo->text(), u"Revisión del desglose"_s);
            QCOMPARE(en<QPushButton>(u"guardarTodas"_s)->text(), u"Aceptar omisiones"_s);
            QCOMPARE(en<QPushButton>(u"descartarTodas"_s)->text(), u"Descartar omisiones"_s);
        }
        // With a valid suggestion pending the sheet stays on its first tab in all four rows,
        // including the one where a script day is waiting too.
        QCOMPARE(hoja.pestana(), u"sugerencias"_s);
    }

    // Categories in the table's order whatever the client's, one of no table after them; each
    // row counts distinct names and mentions, in its category's colour.
    void elResumenPorCategoria()
    {
        // The added suggestion has a number as its id and a capital in "Mantel". It raises the
        // total from five to six and joins "mantel" in Otros, which makes one name with two
        // mentions.
        QJsonArray sugerencias = variasCategorias();
        // Without a text id it still counts and shows.
        sugerencias.append(QJsonObject {
            {"id", 9}, {"elementoId", linea(5)}, {"texto", "Mantel"}, {"categoria", "Otros"}});
        abrir({{"sugerencias", sugerencias}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(titulosDe(hoja.m_pestanas), QStringList {u"Sugerencias (6)"_s});
        QVERIFY(en<QLabel>(u"explicacion"_s)->text().startsWith(u"En 3 escenas. Abre una"_s));
        QCOMPARE(categoriasListadas(), (QStringList {u"Props"_s, u"Wardrobe"_s, u"Otros"_s}));
        QCOMPARE(de<QLabel>(filaCategoria(u"Props"_s), u"cuenta"_s)->text(),
                 u"2 elementos · 3 menciones"_s);
        QCOMPARE(de<QLabel>(filaCategoria(u"Otros"_s), u"cuenta"_s)->text(),
                 u"1 elementos · 2 menciones"_s);
        // Paints the row's colour bar to an image and reads one pixel inside it, so the comparison
        // is with the colour really drawn and not with a property.
        const auto colorDe = [this](const QString &categoria) {
            QWidget *barra = de<QWidget>(filaCategoria(categoria), u"barraColor"_s);
            return barra->grab().toImage().pixelColor(2, 7).name();
        };
        QCOMPARE(colorDe(u"Props"_s),
                 EstiloGuion::color(m_sesion->configuracion().coloresDesglose.value(u"Props"_s))
                     ->name());
        // Otros has no colour in the configuration's table, so its bar takes this fixed grey.
        QCOMPARE(colorDe(u"Otros"_s), QColor(142, 142, 147).name());
        QVERIFY(!de<QLabel>(filaCategoria(u"Props"_s), u"chevron"_s)->pixmap().isNull());
    }

    // Names that differ only in capitals are one group, shown under the first one's name.
    void gruposDeUnaCategoria()
    {
        abrir({{"sugerencias", variasCategorias()}});
        VistaSugerenciasIa &hoja = mostrar();
        QVERIFY(abrirCategoria(u"Props"_s));
        QCOMPARE(hoja.categoria(), std::optional(u"Props"_s));
        QCOMPARE(gruposListados(), (QStringList {u"mesa"_s, u"reloj"_s}));
        QWidget *reloj = grupo(u"reloj"_s);
        QCOMPARE(de<QLabel>(reloj, u"nombre"_s)->text(), u"Reloj"_s);
        QCOMPARE(de<QLabel>(reloj, u"menciones"_s)->text(), u"2 menciones · 2 escenas"_s);
        QCOMPARE(de<QLabel>(reloj, u"detalle"_s)->text(), u"De bolsillo, dorado"_s);
        QVERIFY(!de<QLabel>(grupo(u"mesa"_s), u"detalle"_s));

        QTest::mouseClick(en<QPushButton>(u"volver"_s), Qt::LeftButton);
        QTRY_COMPARE(pagina()->objectName(), u"resumen"_s);
        QVERIFY(!hoja.categoria());
    }

    // The menu offers every category of the table but the one viewed; a choice moves the group.
    void cambiarDeCategoria()
    {
        abrir({{"sugerencias", variasCategorias()}});
        mostrar();
        // Clears what opening the script had logged, so the list compared below holds just the
        // requests this test causes.
        m_entorno.servicio.borrarPeticiones();
        QVERIFY(abrirCategoria(u"Props"_s));
        auto *cambiar = de<QToolButton>(grupo(u"mesa"_s), u"cambiarA"_s);
        QCOMPARE(cambiar->text(), u"Cambiar a…"_s);
        QStringList ofrecidas;
        for (QAction *accion : cambiar->menu()->actions())
            ofrecidas.append(accion->data().toString());
        // Locaciones is taken out of the expected list as well as the category on view, so the
        // menu is the full list less two entries.
        QStringList esperadas = Desglose::categoriasTodas();
        esperadas.removeAll(u"Locaciones"_s);
        esperadas.removeAll(u"Props"_s);
        QCOMPARE(ofrecidas, esperadas);

        // Set up before the click, because the click opens the menu and may not return until an
        // entry has been chosen.
        elegirEnMenu(cambiar->menu(), u"Wardrobe"_s);
        QTest::mouseClick(cambiar, Qt::LeftButton);
        QTRY_COMPARE(gruposListados(), QStringList {u"reloj"_s});
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"PATCH /ia/desglose/sugerencias"_s});
        // The same PATCH serves for moving and for accepting. What marks a move is the "categoria"
        // field; aceptarUnGrupo expects a body with ids alone.
        QCOMPARE(cuerpoDe(u"/ia/desglose/sugerencias"_s, u"PATCH"_s),
                 (QJsonObject {{"ids", QJsonArray {"s3"}}, {"categoria", "Wardrobe"}}));

        QTest::mouseClick(en<QPushButton>(u"volver"_s), Qt::LeftButton);
        QTRY_COMPARE(pagina()->objectName(), u"resumen"_s);
        QCOMPARE(de<QLabel>(filaCategoria(u"Wardrobe"_s), u"cuenta"_s)->text(),
                 u"2 elementos · 2 menciones"_s);
        QVERIFY(abrirCategoria(u"Wardrobe"_s));
        QCOMPARE(gruposListados(), (QStringList {u"chaqueta"_s, u"mesa"_s}));
        // The menu follows the category on view: once the group sits in Wardrobe, that entry is
        // gone and Props is on offer again.
        QStringList ofrecidasAhora;
        for (QAction *accion : de<QToolButton>(grupo(u"mesa"_s), u"cambiarA"_s)->menu()->actions())
            ofrecidasAhora.append(accion->data().toString());
        QVERIFY(!ofrecidasAhora.contains(u"Wardrobe"_s));
        QVERIFY(ofrecidasAhora.contains(u"Props"_s));
    }

    // One ticked group is renamed, two are merged; the name is cut to 120 characters.
    void renombrarYUnir()
    {
        abrir({{"sugerencias", variasCategorias()}});
        mostrar();
        m_entorno.servicio.borrarPeticiones();
        QVERIFY(abrirCategoria(u"Props"_s));
        QVERIFY(!en<QWidget>(u"barraUnir"_s));

        QTest::mouseClick(de<QCheckBox>(grupo(u"reloj"_s), u"marca"_s), Qt::LeftButton);
        QTRY_VERIFY(en<QWidget>(u"barraUnir"_s));
        QCOMPARE(en<QLabel>(u"etiquetaUnir"_s)->text(), u"Renombrar como"_s);
        QCOMPARE(en<QPushButton>(u"unir"_s)->text(), u"Renombrar"_s);

        QTest::mouseClick(de<QCheckBox>(grupo(u"mesa"_s), u"marca"_s), Qt::LeftButton);
        QTRY_COMPARE(en<QLabel>(u"etiquetaUnir"_s)->text(), u"Unir 2 como"_s);
        QCOMPARE(en<QPushButton>(u"unir"_s)->text(), u"Unir"_s);
        // Ticking a second group changes the bar's wording but must keep the first mark, or the
        // merge would reach one group only.
        QVERIFY(de<QCheckBox>(grupo(u"reloj"_s), u"marca"_s)->isChecked());

        // Two spaces and 130 letters make 132 characters. The name expected is 120 letters, so the
        // spaces are trimmed before the cut; cutting first would leave just 118 letters.
        const QString largo = u"  "_s + QString(130, u'x');
        QTest::keyClicks(en<QLineEdit>(u"nombreUnir"_s), largo);
        QTest::mouseClick(en<QPushButton>(u"unir"_s), Qt::LeftButton);
        QTRY_COMPARE(registro(u"/ia"_s),
                     QStringList {u"POST /ia/desglose/sugerencias/renombrar"_s});
        QCOMPARE(cuerpoDe(u"/ia/desglose/sugerencias/renombrar"_s, u"POST"_s),
                 (QJsonObject {{"ids", QJsonArray {"s1", "s2", "s3"}},
                               {"nombre", QString(120, u'x')},
                               {"categoria", "Props"}}));
        // One group now, the marks and the text gone.
        QTRY_COMPARE(gruposListados(), QStringList {QString(120, u'x')});
        QVERIFY(!en<QWidget>(u"barraUnir"_s));
        QCOMPARE(de<QLabel>(grupo(QString(120, u'x')), u"menciones"_s)->text(),
                 u"3 menciones · 2 escenas"_s);
    }

    void unNombreEnBlancoNoHaceNada()
    {
        abrir({{"sugerencias", variasCategorias()}});
        mostrar();
        m_entorno.servicio.borrarPeticiones();
        QVERIFY(abrirCategoria(u"Props"_s));
        QTest::mouseClick(de<QCheckBox>(grupo(u"reloj"_s), u"marca"_s), Qt::LeftButton);
        QTRY_VERIFY(en<QLineEdit>(u"nombreUnir"_s));
        QTest::keyClicks(en<QLineEdit>(u"nombreUnir"_s), u"   "_s);
        QTest::mouseClick(en<QPushButton>(u"unir"_s), Qt::LeftButton);
        // Lets queued work run before checking that nothing changed; otherwise a late reaction to
        // the click would go unnoticed.
        QCoreApplication::processEvents();
        QVERIFY(en<QWidget>(u"barraUnir"_s));
        QCOMPARE(en<QLineEdit>(u"nombreUnir"_s)->text(), u"   "_s);
        QVERIFY(de<QCheckBox>(grupo(u"reloj"_s), u"marca"_s)->isChecked());
        // A rename is kept in a suggestion's "nombre" field beside its original text, so the
        // absence of that key shows that the client's own list was left alone too.
        for (const QJsonObject &registro : m_sesion->nexvia().sugerencias())
            QVERIFY(!registro.contains("nombre"));
        QCOMPARE(registro(u"/ia/desglose/sugerencias/renombrar"_s), QStringList {});
    }

    // "Aceptar" is one undoable breakdown edit; the underline is switched on only when the user
    // had it off.
    void aceptarUnGrupo_data()
    {
        // An undefined value means the setting is not touched before the sheet opens. A missing
        // key must behave as switched on: no change is sent and the key stays missing.
        QTest::addColumn<QJsonValue>("subrayado");
        QTest::addColumn<int>("cambiosConfiguracion");
        QTest::newRow("apagado") << QJsonValue(false) << 1;
        QTest::newRow("encendido") << QJsonValue(true) << 0;
        QTest::newRow("sin la clave") << QJsonValue(QJsonValue::Undefined) << 0;
    }
    void aceptarUnGrupo()
    {
        QFETCH(QJsonValue, subrayado);
        QFETCH(int, cambiosConfiguracion);
        abrir({{"sugerencias", variasCategorias()}});
        if (!subrayado.isUndefined()) {
            const QJsonObject cambio {{"desglose_subrayado_activo", subrayado}};
            Tareas::esperar(m_sesion->cambiarConfiguracion(cambio));
            QCOMPARE(m_sesion->datosConfiguracion().value("desglose_subrayado_activo"), subrayado);
        }
        mostrar();
        // Waits until the session has no work in progress, so a late request or edit from the
        // setup is not counted in the log or in the version read next.
        QTRY_VERIFY(E::quieta(*m_sesion));
        m_entorno.servicio.borrarPeticiones();
        const int versionAntes = m_sesion->versionDesglose();
        QVERIFY(abrirCategoria(u"Props"_s));

        QTest::mouseClick(de<QPushButton>(grupo(u"reloj"_s), u"aceptar"_s), Qt::LeftButton);
        // The breakdown changed before anything was sent, in one edit.
        QCOMPARE(m_sesion->versionDesglose(), versionAntes + 1);
        // Both mentions go into one catalogue item. The name is compared in lower case because the
        // two suggestions spell it differently.
        const QList<QJsonObject> props = itemsDe(u"Props"_s);
        QCOMPARE(props.size(), 1);
        QCOMPARE(props.first().value("nombre").toString().toLower(), u"reloj"_s);
        const QString itemId = props.first().value("id").toString();
        for (int encabezado : {0, 2}) {
            const QList<QJsonObject> elementos
                = Desglose::elementos(m_sesion->renglones().at(encabezado));
            QCOMPARE(elementos.size(), 1);
            QCOMPARE(elementos.first().value("catalogoId").toString(), itemId);
        }
        QTRY_COMPARE(gruposListados(), QStringList {u"mesa"_s});
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"PATCH /ia/desglose/sugerencias"_s});
        QCOMPARE(cuerpoDe(u"/ia/desglose/sugerencias"_s, u"PATCH"_s),
                 (QJsonObject {{"ids", QJsonArray {"s1", "s2"}}}));

        QTRY_COMPARE(m_entorno.peticiones(E::ruta(m_codigo, u"/configuracion"_s), u"PATCH"_s),
                     qsizetype(cambiosConfiguracion));
        if (cambiosConfiguracion > 0) {
            QCOMPARE(cuerpoDe(u"/configuracion"_s, u"PATCH"_s).value("cambios").toObject(),
                     (QJsonObject {{"desglose_subrayado_activo", true}}));
            QTRY_COMPARE(m_sesion->datosConfiguracion().value("desglose_subrayado_activo"),
                         QJsonValue(true));
        } else {
            QCOMPARE(m_sesion->datosConfiguracion().value("desglose_subrayado_activo"), subrayado);
        }

        // One undo takes the item and both scene elements back.
        m_sesion->cambiarHistorial(false);
        QVERIFY(itemsDe(u"Props"_s).isEmpty());
        for (int encabezado : {0, 2})
            QVERIFY(Desglose::elementos(m_sesion->renglones().at(encabezado)).isEmpty());
    }

    // "Guardar todas" (Return) sends the update, saves, and only then reports the suggestions
    // finished with; with nothing pending left the sheet closes by itself.
    void guardarTodasEnviaGuardaYAvisa()
    {
        abrir({{"sugerencias", variasCategorias()}});
        VistaSugerenciasIa &hoja = mostrar();
        QTRY_VERIFY(E::quieta(*m_sesion));
        m_entorno.servicio.borrarPeticiones();
        // The sheet closes itself through QDialog's rejected signal, the same one that Escape
        // gives, so waiting for it tells when the whole save has ended.
        QSignalSpy cierre(&hoja, &QDialog::rejected);
        QVERIFY(en<QPushButton>(u"guardarTodas"_s)->isDefault());
        QTest::keyClick(&hoja, Qt::Key_Return);
        QTRY_COMPARE(cierre.size(), 1);
        QVERIFY(!hoja.isVisible());
        // Five suggestions become four items: the two mentions of the watch share one.
        QCOMPARE(itemsDe(u"Props"_s).size(), 2);
        QCOMPARE(itemsDe(u"Wardrobe"_s).size(), 1);
        QCOMPARE(itemsDe(u"Otros"_s).size(), 1);

        QTRY_VERIFY(registro().contains(u"POST /ia/desglose/sugerencias/guardadas"_s));
        // Other writes may be logged in between, so just the three steps whose order matters are
        // kept. Reporting the suggestions before the save had succeeded could lose them if that
        // save failed.
        QStringList orden;
        for (const QString &pedido : registro()) {
            if (pedido.contains(u"/colaboracion/enviar"_s) || pedido.contains(u"/guardar"_s)
                || pedido.contains(u"/ia/"_s))
                orden.append(pedido);
        }
        QCOMPARE(orden,
                 (QStringList {u"POST /colaboracion/enviar"_s, u"POST /guardar"_s,
                               u"POST /ia/desglose/sugerencias/guardadas"_s}));
        // No ids are sent: the request covers the whole list. The wait above has already shown
        // that the request exists, so the empty object here does mean an empty body.
        QVERIFY(cuerpoDe(u"/ia/desglose/sugerencias/guardadas"_s, u"POST"_s).isEmpty());
    }

    // The last item of a tab gives way to the next tab with work; the last pending item closes
    // the sheet. A sheet opened with nothing pending stays until the count changes.
    void elUltimoDeUnaPestanaYElUltimoDeTodo()
    {
        // One suggestion and one finding are pending and the corrections are empty. Rejecting the
        // suggestion must therefore skip the corrections tab and land on the findings, with the
        // category view left behind.
        abrir({{"sugerencias", QJsonArray {sugerencia("s1", 1, "mesa", "Props")}},
               {"revision", revision({}, {QJsonObject {{"id", "h1"}, {"elementoId", linea(3)}}})}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(hoja.pestana(), u"sugerencias"_s);
        QVERIFY(abrirCategoria(u"Props"_s));
        QTest::mouseClick(de<QPushButton>(grupo(u"mesa"_s), u"rechazar"_s), Qt::LeftButton);
        QCOMPARE(hoja.pestana(), u"hallazgos"_s);
        QVERIFY(!hoja.categoria());
        QTRY_COMPARE(hoja.m_pestanas->tabText(hoja.m_pestanas->currentIndex()), u"Hallazgos (1)"_s);
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"POST /ia/desglose/sugerencias/rechazar"_s});
        QVERIFY(hoja.isVisible());

        // The finding is discarded through the client and not through the sheet, which shows that
        // the sheet closes because the pending count reaches zero, whoever caused it.
        Tareas::esperar(m_sesion->nexvia().descartarRevision(u"hallazgos"_s));
        QVERIFY(!hoja.isVisible());
    }

    void abiertaSinNadaPendienteNoSeCierraSola()
    {
        // The count is zero from the start and does not change, so the automatic closing has
        // nothing to react to. Escape still closes the sheet, with the usual rejected result.
        abrir({{"sugerencias", QJsonArray {caducada()}}});
        VistaSugerenciasIa &hoja = mostrar();
        QCOMPARE(m_sesion->nexvia().pendientes(), 0);
        QCoreApplication::processEvents();
        QVERIFY(hoja.isVisible());
        QTest::keyClick(&hoja, Qt::Key_Escape);
        QVERIFY(!hoja.isVisible());
        QCOMPARE(hoja.result(), int(QDialog::Rejected));
    }

    void cerrarConElBoton()
    {
        abrir({{"sugerencias", variasCategorias()}});
        VistaSugerenciasIa &hoja = mostrar();
        // This button is looked up from the sheet itself and not through en(), which searches only
        // the page on show.
        QTest::mouseClick(hoja.findChild<QPushButton *>(u"cerrar"_s), Qt::LeftButton);
        QVERIFY(!hoja.isVisible());
        QCOMPARE(m_sesion->nexvia().sugerencias().size(), 5);
    }

    // Discarding asks first; cancelling leaves everything, confirming reports the suggestions
    // finished with and adds nothing.
    void descartarTodasPreguntaAntes()
    {
        abrir({{"sugerencias", variasCategorias()}});
        VistaSugerenciasIa &hoja = mostrar();
        m_entorno.servicio.borrarPeticiones();
        {
            // The answer is prepared before the click because the question is raised during it.
            // Each block has its own Modales, so the list of dialogs seen starts afresh for the
            // second attempt.
            Modales modales({Modales::pulsar(u"Cancelar"_s)});
            QTest::mouseClick(en<QPushButton>(u"descartarTodas"_s), Qt::LeftButton);
            QCOMPARE(modales.vistos(),
                     QStringList {u"alerta: ¿Descartar todas las sugerencias?"_s});
        }
        QVERIFY(hoja.isVisible());
        QCOMPARE(m_sesion->nexvia().sugerencias().size(), 5);
        QCOMPARE(titulosDe(hoja.m_pestanas), QStringList {u"Sugerencias (5)"_s});
        QCoreApplication::processEvents();
        QCOMPARE(registro(), QStringList {});

        {
            Modales modales({Modales::pulsar(u"Descartar todas"_s)});
            QTest::mouseClick(en<QPushButton>(u"descartarTodas"_s), Qt::LeftButton);
            QCOMPARE(modales.vistos().size(), 1);
        }
        QVERIFY(!hoja.isVisible());
        // Discarding reports to the same path as saving everything. The difference is in the
        // breakdown, which must still be empty afterwards.
        QTRY_COMPARE(registro(u"/ia"_s),
                     QStringList {u"POST /ia/desglose/sugerencias/guardadas"_s});
        QVERIFY(m_sesion->catalogoDesglose().isEmpty());
    }

    // A reader cannot put anything into the breakdown, so nothing offers to; rejecting is the
    // service's to allow and is sent.
    void unLectorSoloPuedeRechazar_data()
    {
        QTest::addColumn<bool>("conRevision");
        QTest::newRow("sugerencias") << false;
        QTest::newRow("omisiones") << true;
    }
    void unLectorSoloPuedeRechazar()
    {
        QFETCH(bool, conRevision);
        QJsonObject estado {{"sugerencias", variasCategorias()}};
        if (conRevision)
            estado.insert("revision", revision());
        abrir(estado, {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        // The script is created and first opened by its owner, and that session is closed before
        // the account token changes. The script is then opened again under the reader's token, and
        // the client is loaded a second time because the new session starts with its own.
        m_sesion->cerrar();
        m_sesion.reset();
        Cuenta::shared().setToken(m_entorno.beto.token);
        m_sesion = E::abrir(m_codigo);
        QVERIFY(m_sesion->soloLectura());
        Tareas::esperar(m_sesion->nexvia().cargar(m_sesion.get()));
        QCOMPARE(m_sesion->nexvia().sugerencias().size(), 5);
        mostrar();
        m_entorno.servicio.borrarPeticiones();

        QPushButton *guardar = en<QPushButton>(u"guardarTodas"_s);
        // A revision changes the button's wording and nothing about permissions: in both rows
        // saving is disabled while discarding stays available.
        QCOMPARE(guardar->text(), conRevision ? u"Aceptar omisiones"_s : u"Guardar todas"_s);
        QVERIFY(!guardar->isEnabled());
        QVERIFY(en<QPushButton>(u"descartarTodas"_s)->isEnabled());
        QVERIFY(abrirCategoria(u"Props"_s));
        QVERIFY(!de<QPushButton>(grupo(u"reloj"_s), u"aceptar"_s)->isEnabled());
        QTest::mouseClick(de<QPushButton>(grupo(u"reloj"_s), u"rechazar"_s), Qt::LeftButton);
        QTRY_COMPARE(registro(u"/ia"_s), QStringList {u"POST /ia/desglose/sugerencias/rechazar"_s});
        // Rejecting acts on the whole group, so the ids of both mentions are sent, although the
        // reader clicked one row.
        QCOMPARE(cuerpoDe(u"/ia/desglose/sugerencias/rechazar"_s, u"POST"_s),
                 (QJsonObject {{"ids", QJsonArray {"s1", "s2"}}}));
        QTRY_COMPARE(gruposListados(), QStringList {u"mesa"_s});
    }
};

// Makes the class known to the test runner. The moc include after it is needed because a Q_OBJECT
// class is defined here in a .cpp file.
REGISTRAR_PRUEBA(tst_VistaSugerenciasIa)
#include "tst_VistaSugerenciasIa.moc"
