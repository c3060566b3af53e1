// The combinable filters over a fixture model, offscreen, chosen through the real menus: the
// matching scenes, their pages and sets, the table and its double click, and "Limpiar filtros".
#include "estadisticas/FiltrosEstadisticas.h"

#include "estadisticas/Cifra.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds one scene row in the JSON shape the fixtures feed to Estadisticas. The visible number is
// the id in capitals, so "a" shows as "A" and a test can tell which of the two it got back. Length
// is in eighths of a page, while "pagina" is fixed at 2 and has nothing to do with that length.
QJsonObject fila(const char *id, const char *intExt, const char *momento, const char *locacion,
                 int octavos)
{
    return {{"id", id},
            {"numero", QString::fromLatin1(id).toUpper()},
            {"intExt", intExt},
            {"momento", momento},
            {"locacion", locacion},
            {"octavos", octavos},
            {"pagina", 2}};
}

// Five scenes: a day scene at home, a night street at home, an untitled night interior, a dawn
// in "casa" written in lower case, an afternoon at home.
Estadisticas cinco()
{
    // MUDO is a listed character with no scene, and scenes d and e have no entry in "porEscena".
    // Scene a spells its character "Ana" against "ANA" in the list, so matching a character has to
    // ignore case.
    return Estadisticas(QJsonObject {
        {"personajes",
         QJsonArray {QJsonObject {{"nombre", "ANA"}}, QJsonObject {{"nombre", "LUIS"}},
                     QJsonObject {{"nombre", "MUDO"}}}},
        {"escenas",
         QJsonObject {
             {"filas",
              QJsonArray {fila("a", "INT", "DIA", "CASA", 3), fila("b", "EXT", "NOCHE", "CASA", 20),
                          fila("c", "INT", "NOCHE", "", 16),
                          fila("d", "OTRO", "AMANECER", "casa", 1),
                          fila("e", "INT", "TARDE", "CASA", 8)}}}},
        {"porEscena",
         QJsonObject {{"a", QJsonArray {"Ana"}},
                      {"b", QJsonArray {"ANA", "LUIS"}},
                      {"c", QJsonArray {"LUIS"}}}},
    });
}

// Makes n interior day scenes of one eighth, all passing the "Interior" filter, so the number of
// table rows equals n. Characters and "porEscena" are left out, as the height test needs neither.
Estadisticas filasInteriores(int n)
{
    QJsonArray filas;
    for (int i = 0; i < n; ++i)
        filas.append(fila(qPrintable(QStringLiteral("f%1").arg(i)), "INT", "DIA", "CASA", 1));
    return Estadisticas(QJsonObject {{"escenas", QJsonObject {{"filas", filas}}}});
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the function of the same name
// ending in _data. A test builds its own widget through mostrar, drives it with elegir and reads
// the outcome with numeros, cifras and etiqueta. The one state kept in the class is m_idas, the
// scene ids the widget has asked to open.
class tst_FiltrosEstadisticas : public QObject
{
    Q_OBJECT

    QStringList m_idas;

    // Waits until the window is exposed, because isVisible and the mouse clicks depend on a shown
    // window. Returns null if that fails, which callers must check before using the pointer.
    std::unique_ptr<FiltrosEstadisticas> mostrar(const Estadisticas &e)
    {
        auto f = std::make_unique<FiltrosEstadisticas>(
            e, [this](const QString &id) { m_idas.append(id); });
        f->resize(800, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get()))
            return nullptr;
        return f;
    }

    // Opens the menu with a click on its button and clicks the item `texto` once the menu shows.
    static void elegir(FiltrosEstadisticas &f, const char *menu, const QString &texto)
    {
        auto *boton = f.findChild<QToolButton *>(QLatin1String(menu));
        QVERIFY(boton);
        QMenu *lista = boton->menu();
        bool pulsado = false;
        auto *espera = new QTimer(&f);
        // The timer is set up before the button is clicked because a tool button can run its menu
        // in a nested event loop, and then the click does not return until the menu closes. The
        // choice has to be made from inside that loop.
        connect(espera, &QTimer::timeout, lista, [&pulsado, espera, lista, texto] {
            if (!lista->isVisible())
                return;
            espera->stop();
            for (QAction *accion : lista->actions()) {
                if (accion->text() != texto)
                    continue;
                QTest::mouseClick(lista, Qt::LeftButton, {},
                                  lista->actionGeometry(accion).center());
                pulsado = true;
            }
            // With no item of that text the menu is closed by hand; left open, it would hold up
            // the click that opened it. The check on pulsado then fails and names the missing
            // text.
            if (!pulsado)
                lista->close();
        });
        espera->start(10);
        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_VERIFY(!lista->isVisible());
        delete espera;
        QVERIFY2(pulsado, qPrintable(texto));
    }

    // The sequence a double click delivers: press, release, double click, release.
    static void dobleClic(QWidget *destino, QPoint punto)
    {
        const QPointF global = destino->mapToGlobal(QPointF(punto));
        for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The event reports the buttons still held after it, so a release carries none while a
            // press or double click carries the left one.
            const bool suelta = tipo == QEvent::MouseButtonRelease;
            QMouseEvent evento(tipo, QPointF(punto), global, Qt::LeftButton,
                               suelta ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(destino, &evento);
        }
    }

    static QStringList numeros(FiltrosEstadisticas &f)
    {
        QStringList textos;
        for (int i = 0; i < f.m_modelo->rowCount(); ++i)
            textos.append(f.m_modelo->item(i, 0)->text());
        return textos;
    }

    static QStringList cifras(FiltrosEstadisticas &f)
    {
        return {f.m_escenas->valor(), f.m_paginas->valor(), f.m_sets->valor()};
    }

    static QString etiqueta(FiltrosEstadisticas &f, const char *menu)
    {
        return f.findChild<QToolButton *>(QLatin1String(menu))->text();
    }

private Q_SLOTS:
    // The expected figures use a decimal comma, as in "3,4", so the default locale is fixed before
    // the tests instead of depending on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void init() { m_idas.clear(); }

    void sinEleccionSoloLaIndicacion()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        QVERIFY(f->m_indicacion->isVisible());
        QCOMPARE(f->m_indicacion->text(),
                 "Elige al menos un filtro para ver escenas, páginas y sets.");
        QVERIFY(!f->m_resultados->isVisible());
        QVERIFY(!f->m_limpiar->isVisible());
        QCOMPARE(etiqueta(*f, "menuIntExt"), "Int/Ext");
        QCOMPARE(etiqueta(*f, "menuMomento"), "Momento");
        QCOMPARE(etiqueta(*f, "menuPersonajes"), "Personajes");
    }

    // Choices within a menu add up and the two menus narrow each other. Interior gives a, c and e:
    // 3 + 16 + 8 = 27 eighths, 3.375 pages, shown as "3,4". Adding Exterior brings in b but not d,
    // which is "OTRO". Noche then leaves b and c: 36 eighths, "4,5".
    void losMenusSeCombinan()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        elegir(*f, "menuIntExt", "Interior");
        QCOMPARE(numeros(*f), (QStringList {"A", "C", "E"}));
        QVERIFY(f->m_limpiar->isVisible());
        QVERIFY(!f->m_indicacion->isVisible());
        // CASA, "" and CASA: one set.
        QCOMPARE(cifras(*f), (QStringList {"3", "3,4", "1"}));
        QCOMPARE(etiqueta(*f, "menuIntExt"), "Int/Ext (1)");

        elegir(*f, "menuIntExt", "Exterior");
        QCOMPARE(numeros(*f), (QStringList {"A", "B", "C", "E"}));
        QCOMPARE(etiqueta(*f, "menuIntExt"), "Int/Ext (2)");

        elegir(*f, "menuMomento", "Noche");
        QCOMPARE(numeros(*f), (QStringList {"B", "C"}));
        QCOMPARE(cifras(*f), (QStringList {"2", "4,5", "1"}));
        QCOMPARE(f->m_modelo->item(0, 1)->text(), "Casa");
        QCOMPARE(f->m_modelo->item(0, 2)->text(), "Exterior");
        QCOMPARE(f->m_modelo->item(0, 3)->text(), "Noche");
        // This column holds the page the scene is on, from "pagina"; the length of b, 20 eighths,
        // would read "2,5".
        QCOMPARE(f->m_modelo->item(0, 4)->text(), "2");
    }

    void unPersonajeSinEscenasDaCeros()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        elegir(*f, "menuPersonajes", "Mudo");
        QCOMPARE(numeros(*f), QStringList());
        QCOMPARE(cifras(*f), (QStringList {"0", "0", "0"}));
        // With no rows the table keeps a height of 32, the base to which elAltoDeLaTabla adds its
        // rows.
        QCOMPARE(f->m_tabla->height(), 32);
        QCOMPARE(etiqueta(*f, "menuPersonajes"), "Personajes (1)");

        // Mudo stays chosen, so this also shows that a character without scenes does not empty the
        // result of another.
        elegir(*f, "menuPersonajes", "Ana");
        // "Ana" is listed in mixed case for scene a.
        QCOMPARE(numeros(*f), (QStringList {"A", "B"}));
    }

    void elAmanecerYLasMayusculasDeLosSets()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        const QStringList momentos = [&f] {
            QStringList textos;
            for (QAction *a : f->findChild<QToolButton *>("menuMomento")->menu()->actions())
                textos.append(a->text());
            return textos;
        }();
        // The menu offers fixed entries in this order, including Anochecer and "Sin especificar",
        // which no fixture scene uses.
        QCOMPARE(
            momentos,
            (QStringList {"Día", "Tarde", "Noche", "Amanecer", "Anochecer", "Sin especificar"}));
        elegir(*f, "menuMomento", "Amanecer");
        QCOMPARE(numeros(*f), QStringList {"D"});
        QCOMPARE(cifras(*f), (QStringList {"1", "0,1", "1"}));
        // Amanecer is still on, so the result is d in "casa" and e in "CASA".
        elegir(*f, "menuMomento", "Tarde");
        // "casa" and "CASA" count twice.
        QCOMPARE(cifras(*f).last(), "2");
    }

    // Eighths become pages with at most one decimal: 3 / 8 = 0.375 gives "0,4", and whole results
    // drop the decimal, so 16 gives "2".
    void lasPaginasEnEspanol_data()
    {
        QTest::addColumn<qint64>("octavos");
        QTest::addColumn<QString>("paginas");
        QTest::newRow("3") << qint64(3) << "0,4";
        QTest::newRow("20") << qint64(20) << "2,5";
        QTest::newRow("16") << qint64(16) << "2";
        QTest::newRow("0") << qint64(0) << "0";
    }

    void lasPaginasEnEspanol()
    {
        QFETCH(qint64, octavos);
        QFETCH(QString, paginas);
        QCOMPARE(FiltrosEstadisticas::paginas(octavos), paginas);
    }

    // The height grows by 24 a row over a base of 32 and stops at 400: 15 rows need 32 + 15 × 24 =
    // 392, while 16 would need 416 and are cut to 400.
    void elAltoDeLaTabla_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("alto");
        QTest::newRow("15") << 15 << 392;
        QTest::newRow("16") << 16 << 400;
        QTest::newRow("20") << 20 << 400;
    }

    void elAltoDeLaTabla()
    {
        QFETCH(int, filas);
        QFETCH(int, alto);
        auto f = mostrar(filasInteriores(filas));
        QVERIFY(f);
        elegir(*f, "menuIntExt", "Interior");
        QCOMPARE(f->m_modelo->rowCount(), filas);
        QCOMPARE(f->m_tabla->height(), alto);
        QCOMPARE(f->m_tabla->columnWidth(0), 40);
        QCOMPARE(f->m_tabla->columnWidth(2), 90);
        QCOMPARE(f->m_tabla->columnWidth(4), 50);
    }

    void unDobleClicVaALaEscena()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        elegir(*f, "menuMomento", "Noche");
        QTableView *tabla = f->m_tabla;
        // The click goes to the second row, so the test waits until the viewport is taller than
        // one row of 24; before that, the cell's centre could lie outside it.
        QTRY_VERIFY(tabla->isVisible() && tabla->viewport()->height() > 24);
        const QRect celda = tabla->visualRect(f->m_modelo->index(1, 1));
        dobleClic(tabla->viewport(), celda.center());
        // The callback gets the scene id "c", not the number "C" shown in the table, and gets it
        // once although the double click delivers two releases.
        QCOMPARE(m_idas, QStringList {"c"});
    }

    void apagarTodoEscondeLimpiar()
    {
        auto f = mostrar(cinco());
        QVERIFY(f);
        elegir(*f, "menuIntExt", "Interior");
        elegir(*f, "menuMomento", "Día");
        QVERIFY(f->m_limpiar->isVisible());
        // Choosing a checked item again switches it off. Día is still on, so the clear button has
        // to stay until the last filter goes.
        elegir(*f, "menuIntExt", "Interior");
        QVERIFY(f->m_limpiar->isVisible());
        elegir(*f, "menuMomento", "Día");
        QVERIFY(!f->m_limpiar->isVisible());
        QVERIFY(f->m_indicacion->isVisible());

        elegir(*f, "menuIntExt", "Exterior");
        QTest::mouseClick(f->m_limpiar, Qt::LeftButton);
        QVERIFY(!f->m_limpiar->isVisible());
        QVERIFY(f->intExt().isEmpty());
        QCOMPARE(etiqueta(*f, "menuIntExt"), "Int/Ext");
        const QAction *exterior
            = f->findChild<QToolButton *>("menuIntExt")->menu()->actions().at(1);
        // Clearing must also uncheck the menu item, not just empty the selection; a mark left
        // behind would make the next click on Exterior switch it off instead of on.
        QVERIFY(!exterior->isChecked());
    }
};

REGISTRAR_PRUEBA(tst_FiltrosEstadisticas)
#include "tst_FiltrosEstadisticas.moc"
