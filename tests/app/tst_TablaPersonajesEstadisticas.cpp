// The characters tab over fixture models, offscreen: the bar chart's list and height, the gender
// donut, the words text, and the table sorted by real header clicks.
#include "estadisticas/TablaPersonajesEstadisticas.h"

#include "estadisticas/Dona.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

namespace {

// The dialogue total is set apart from the characters and need not equal the sum of their words.
// Left at 0, it stands for a script without dialogue.
Estadisticas con(const QList<Estadisticas::Personaje> &personajes, qint64 dialogo = 0)
{
    Estadisticas e;
    e.personajes = personajes;
    e.palabrasDialogo = dialogo;
    return e;
}

// Word counts rise from 10, so nobody is silent or tied: P0 has 10 and P11 has 21. Zero gives an
// empty list.
QList<Estadisticas::Personaje> hablantes(int n)
{
    QList<Estadisticas::Personaje> lista;
    for (int i = 0; i < n; ++i)
        lista.append({QStringLiteral("P%1").arg(i), 10 + i, 1, std::nullopt});
    return lista;
}

} // namespace

// Tests open a tab with mostrar, read it back through categorias and columna, and sort it with
// pulsarCabecera. The class is declared in a .cpp with Q_OBJECT, so the .moc include at the end is
// required.
class tst_TablaPersonajesEstadisticas : public QObject
{
    Q_OBJECT

    static std::unique_ptr<TablaPersonajesEstadisticas> mostrar(const Estadisticas &e)
    {
        auto t = std::make_unique<TablaPersonajesEstadisticas>(e);
        t->resize(900, 900);
        t->show();
        // QVERIFY does a bare return and cannot be used in a function that returns a value, so
        // failure comes back as null and each caller checks the pointer.
        if (!QTest::qWaitForWindowExposed(t.get()))
            return nullptr;
        return t;
    }

    static QStringList categorias(TablaPersonajesEstadisticas &t)
    {
        // The names lie on the vertical axis because the bars run sideways. A chart without that
        // axis yields an empty list, which counts as zero bars.
        const auto ejes = t.m_barras->chart()->axes(Qt::Vertical);
        auto *eje = ejes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(ejes.first());
        return eje ? eje->categories() : QStringList();
    }

    static QStringList columna(TablaPersonajesEstadisticas &t, int c)
    {
        QStringList textos;
        // This is the model the view shows, so the texts come in the order on screen, after any
        // sorting.
        const QAbstractItemModel *m = t.m_tabla->model();
        for (int i = 0; i < m->rowCount(); ++i)
            textos.append(m->index(i, c).data().toString());
        return textos;
    }

    static void pulsarCabecera(TablaPersonajesEstadisticas &t, int c)
    {
        QHeaderView *cabecera = t.m_tabla->horizontalHeader();
        // The middle of the section keeps the click away from the edges, where a header takes it
        // as a resize. Mouse events of a scroll area arrive at its viewport.
        const int x = cabecera->sectionViewportPosition(c) + cabecera->sectionSize(c) / 2;
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                          QPoint(x, cabecera->height() / 2));
    }

private Q_SLOTS:
    void elAltoDelGrafico_data()
    {
        QTest::addColumn<int>("hablantes");
        QTest::addColumn<int>("barras");
        QTest::addColumn<int>("alto");
        // From three to twelve bars the height grows by 26 per bar over a base of 24: 3 × 26 + 24
        // = 102 and 12 × 26 + 24 = 336. An empty chart still gets 76, and past twelve speakers
        // neither bars nor height grow.
        QTest::newRow("ninguno") << 0 << 0 << 76;
        QTest::newRow("tres") << 3 << 3 << 102;
        QTest::newRow("doce") << 12 << 12 << 336;
        QTest::newRow("catorce") << 14 << 12 << 336;
    }

    void elAltoDelGrafico()
    {
        QFETCH(int, hablantes);
        QFETCH(int, barras);
        QFETCH(int, alto);
        // QFETCH declares a local int with the same name as the helper and hides it; the leading
        // :: reaches the function.
        auto t = mostrar(con(::hablantes(hablantes)));
        QVERIFY(t);
        QCOMPARE(t->m_barras->height(), alto);
        QCOMPARE(categorias(*t).size(), barras);
    }

    void empatesEnElOrdenDelModelo()
    {
        auto t = mostrar(con({{"EVA", 5, 1, {}}, {"ANA", 40, 2, {}}, {"LUIS", 40, 2, {}}}));
        QVERIFY(t);
        // Ana and Luis tie at 40 and keep their order in the input, while Eva, first in the input,
        // drops to the end with 5.
        QCOMPARE(categorias(*t), (QStringList {"Ana", "Luis", "Eva"}));
    }

    void sinPalabrasSoloEnLaTabla()
    {
        const Estadisticas e
            = con({{"ANA", 1, 1, QString("Mujer")}, {"MUDO", 0, 3, {}}, {"LUIS", 2, 1, {}}}, 3);
        auto t = mostrar(e);
        QVERIFY(t);
        // Mudo has no words and so gets no bar, yet keeps a row in the table below.
        QCOMPARE(categorias(*t), (QStringList {"Luis", "Ana"}));
        QCOMPARE(TablaPersonajesEstadisticas::porGenero(e),
                 (QList<QPair<QString, double>> {{"Sin especificar", 2}, {"Mujer", 1}}));
        QCOMPARE(columna(*t, 0), (QStringList {"Luis", "Ana", "Mudo"}));
        // Shares are of the dialogue total of 3, rounded: 2/3 gives 67% and 1/3 gives 33%.
        QCOMPARE(columna(*t, 2), (QStringList {"2 · 67%", "1 · 33%", "0 · 0%"}));
        QCOMPARE(columna(*t, 3), (QStringList {"1", "1", "3"}));
        QCOMPARE(t->findChild<Dona *>("porGenero")->width(), 300);
    }

    void sinDialogoSoloLaCuenta()
    {
        // With a total of 0 there is nothing to divide by, so the count stands alone.
        QCOMPARE(TablaPersonajesEstadisticas::textoPalabras(7, 0), "7");
        QCOMPARE(TablaPersonajesEstadisticas::textoPalabras(1, 3), "1 · 33%");
    }

    void generoAscendentePoneSinEspecificarPrimero()
    {
        auto t = mostrar(con({{"ANA", 5, 1, QString("Mujer")},
                              {"LUIS", 9, 1, QString("Hombre")},
                              {"EVA", 1, 1, {}}}));
        QVERIFY(t);
        // Before any click the rows run from most words to fewest: 9, 5, 1.
        QCOMPARE(columna(*t, 0), (QStringList {"Luis", "Ana", "Eva"}));
        pulsarCabecera(*t, TablaPersonajesEstadisticas::genero);
        QCOMPARE(t->m_tabla->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // Alphabetically "Sin especificar" would come last, so its first place is a rule of its
        // own. The second click reverses the whole order and sends it to the end.
        QCOMPARE(columna(*t, 1), (QStringList {"Sin especificar", "Hombre", "Mujer"}));
        pulsarCabecera(*t, TablaPersonajesEstadisticas::genero);
        QCOMPARE(columna(*t, 1), (QStringList {"Mujer", "Hombre", "Sin especificar"}));
    }

    void personajeOrdenaConNumerosYSinMayusculas()
    {
        auto t = mostrar(con(
            {{"ANA 10", 5, 1, {}}, {"beto", 9, 1, {}}, {"ANA 2", 1, 1, {}}, {"Carla", 3, 1, {}}}));
        QVERIFY(t);
        pulsarCabecera(*t, TablaPersonajesEstadisticas::personaje);
        QCOMPARE(t->m_tabla->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // Digits compare as numbers, so 2 goes before 10, where plain text would put "10" first.
        // Case is ignored, or "beto" would follow "Carla".
        QCOMPARE(columna(*t, 0), (QStringList {"Ana 2", "Ana 10", "Beto", "Carla"}));
    }

    void alturaDeLaTabla_data()
    {
        QTest::addColumn<int>("personajes");
        QTest::addColumn<int>("alto");
        // A header of 32 plus 24 per row: 16 rows give 32 + 384 = 416. Seventeen would need 440,
        // but the height stops at 420.
        QTest::newRow("0") << 0 << 32;
        QTest::newRow("16") << 16 << 416;
        QTest::newRow("17") << 17 << 420;
    }

    void alturaDeLaTabla()
    {
        QFETCH(int, personajes);
        QFETCH(int, alto);
        auto t = mostrar(con(hablantes(personajes)));
        QVERIFY(t);
        QCOMPARE(t->m_tabla->height(), alto);
        QCOMPARE(t->m_tabla->horizontalHeader()->height(), 32);
        // An empty table has no row 0 to measure.
        if (personajes > 0)
            QCOMPARE(t->m_tabla->rowHeight(0), 24);
    }
};

REGISTRAR_PRUEBA(tst_TablaPersonajesEstadisticas)
#include "tst_TablaPersonajesEstadisticas.moc"
