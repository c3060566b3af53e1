// The statistics tabs over fixture dictionaries, offscreen with real clicks: the sidebar, the
// summary's tiles and donuts, the scene cards, the sets chart and the findings.
#include "estadisticas/SeccionesEstadisticas.h"

#include "estadisticas/Cifra.h"
#include "estadisticas/Dona.h"
#include "plataforma/Iconos.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QStackedWidget>
#include <QTest>

using Seccion = SeccionesEstadisticas::Seccion;

namespace {

// A text that does not parse gives a null document, and its object() is empty, so a typo in a
// fixture reads as an empty dictionary and not as an error.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(QByteArray(texto)).object();
}

// Builds {"sets": {"sets": [...]}} with falling counts: for n = 3, SET 0 has 3 appearances, SET 1
// has 2 and SET 2 has 1. With n = 0 the inner list is present but empty.
QJsonObject conSets(int n)
{
    QJsonArray sets;
    for (int i = 0; i < n; ++i)
        sets.append(
            QJsonObject {{"nombre", QStringLiteral("SET %1").arg(i)}, {"apariciones", n - i}});
    return {{"sets", QJsonObject {{"sets", sets}}}};
}

} // namespace

// Every test builds its own widget with crear() and reads it back through the child widgets' types
// and object names, so renaming a label or card in the pages breaks the lookups here. Scene jumps
// do not leave the test: the callback given to the widget only appends the id to m_idas.
class tst_SeccionesEstadisticas : public QObject
{
    Q_OBJECT

    QStringList m_idas;

    // Returns null when the window is never exposed, because QVERIFY contains a bare return and
    // cannot be used in a function with a result. Callers therefore check the pointer before
    // touching it. The callback captures this, which outlives the widget since the pointer is
    // local to a test.
    std::unique_ptr<SeccionesEstadisticas> crear(const QJsonObject &datos,
                                                 Seccion inicial = Seccion::resumen)
    {
        auto s = std::make_unique<SeccionesEstadisticas>(
            datos, [this](const QString &id) { m_idas.append(id); }, inicial);
        // The size is fixed before showing so that the click positions, card widths and chart
        // heights measured later come from the same layout on every run.
        s->resize(1000, 650);
        s->show();
        if (!QTest::qWaitForWindowExposed(s.get()))
            return nullptr;
        return s;
    }

    // Gives the tiles' titles, or their values, in the order findChildren walks the widget tree.
    // The list comparisons below thus also check the order in which the page holds its tiles.
    static QStringList cifras(QWidget *pagina, bool valores = false)
    {
        QStringList textos;
        for (Cifra *c : pagina->findChildren<Cifra *>())
            textos.append(valores ? c->valor() : c->titulo());
        return textos;
    }

    // A missing tile gives a text that no tile is expected to show, so the comparison fails with a
    // readable message instead of dereferencing null.
    static QString valorDe(QWidget *pagina, const QString &titulo)
    {
        for (Cifra *c : pagina->findChildren<Cifra *>())
            if (c->titulo() == titulo)
                return c->valor();
        return QStringLiteral("(sin cifra)");
    }

    // Relies on each donut having a QLabel named "titulo", which is dereferenced directly.
    static QStringList titulosDeDonas(QWidget *pagina)
    {
        QStringList textos;
        for (Dona *d : pagina->findChildren<Dona *>())
            textos.append(d->findChild<QLabel *>("titulo")->text());
        return textos;
    }

    static QStringList leyenda(Dona *dona)
    {
        QStringList textos;
        for (QLabel *l : dona->findChildren<QLabel *>("etiqueta"))
            textos.append(l->text());
        return textos;
    }

    // visualItemRect answers in viewport coordinates, so the click must go to the viewport and not
    // to the list itself. The row has to be laid out and in view for its centre to hit it.
    static void pulsarFila(QListWidget *lista, int fila, Qt::KeyboardModifiers teclas = {})
    {
        const QRect r = lista->visualItemRect(lista->item(fila));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, teclas, r.center());
    }

private Q_SLOTS:
    // One test object serves all the slots, so ids left by an earlier test would otherwise show up
    // in the next one's comparison.
    void init() { m_idas.clear(); }

    void sieteEntradasEnOrden()
    {
        auto s = crear({});
        QVERIFY(s);
        QListWidget *lista = s->m_lista;
        QStringList titulos;
        for (int i = 0; i < lista->count(); ++i) {
            titulos.append(lista->item(i)->text());
            QVERIFY(!lista->item(i)->icon().isNull());
        }
        QCOMPARE(titulos,
                 (QStringList {"Resumen", "Personajes", "Escenas", "Sets", "Interacciones",
                               "Hallazgos", "Filtros"}));
        QCOMPARE(lista->width(), 190);
        QVERIFY(Iconos::existe("lightbulb.fill"));
        QCOMPARE(s->seccion(), Seccion::resumen);
    }

    void vaciarLaSeleccionVuelveAlResumen()
    {
        auto s = crear({});
        QVERIFY(s);
        pulsarFila(s->m_lista, 2);
        QCOMPARE(s->seccion(), Seccion::escenas);
        QCOMPARE(s->m_pila->currentWidget()->objectName(), "escenas");
        // Ctrl+click on the chosen row empties the selection.
        pulsarFila(s->m_lista, 2, Qt::ControlModifier);
        QCOMPARE(s->seccion(), Seccion::resumen);
        QCOMPARE(s->m_pila->currentWidget()->objectName(), "resumen");
        // The sidebar does not stay empty after the fallback: one row is selected again, in step
        // with the page shown.
        QCOMPARE(s->m_lista->selectedItems().size(), 1);
    }

    void elResumenTieneCuatroCifrasYTresDonas()
    {
        // The word count is expected with Spanish digit grouping, so the default locale is set
        // before the widget is built and its texts are made.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        auto s = crear(json(R"({"personajes": [{"nombre": "ANA"}, {"nombre": "LUIS"}],
            "palabrasAccion": 30, "palabrasDialogo": 70, "totalPalabras": 12345,
            "escenas": {"totalEscenas": 4,
                        "porIntExt": {"INT": 3, "OTRO": 1, "EXT": 0},
                        "porMomento": {"NOCHE": 2, "DIA": 1, "AMANECER": 1}}})"));
        QVERIFY(s);
        QWidget *resumen = s->pagina(Seccion::resumen);
        QCOMPARE(cifras(resumen),
                 (QStringList {"Personajes", "Palabras", "Escenas", "Palabras / escena"}));
        // The 2 is the length of the "personajes" list. Words per scene is 12345 / 4 = 3086.25,
        // shown without decimals.
        QCOMPARE(cifras(resumen, true), (QStringList {"2", "12.345", "4", "3086"}));
        QCOMPARE(titulosDeDonas(resumen),
                 (QStringList {"Acción vs. Diálogo", "Interior vs. Exterior", "Momento del día"}));
        const QList<Dona *> donas = resumen->findChildren<Dona *>();
        QCOMPARE(leyenda(donas.at(0)), (QStringList {"Acción", "Diálogo"}));
        // EXT has a count of 0 and gets no legend entry, while OTRO appears as "Sin especificar".
        QCOMPARE(leyenda(donas.at(1)), (QStringList {"Interior", "Sin especificar"}));
        // QJsonObject keeps its keys sorted, which would put AMANECER first. The order expected
        // here is therefore the page's own and not the one the fixture was written in.
        QCOMPARE(leyenda(donas.at(2)), (QStringList {"Noche", "Día", "Amanecer"}));
        QLocale::setDefault(QLocale::c());
    }

    void unDiccionarioVacioDaCerosYGraficosVacios()
    {
        auto s = crear({});
        QVERIFY(s);
        QWidget *resumen = s->pagina(Seccion::resumen);
        QCOMPARE(cifras(resumen, true), (QStringList {"0", "0", "0", "0"}));
        const QList<Dona *> donas = resumen->findChildren<Dona *>();
        QCOMPARE(donas.size(), 3);
        // The action and dialogue donut keeps both legend entries even at zero, unlike the other
        // two, whose legends are built from the counts present.
        QCOMPARE(leyenda(donas.at(0)), (QStringList {"Acción", "Diálogo"}));
        QVERIFY(leyenda(donas.at(1)).isEmpty());
        QVERIFY(leyenda(donas.at(2)).isEmpty());
        // With no scenes the average length is zero eighths, written "0/8" and not a bare 0.
        QCOMPARE(cifras(s->pagina(Seccion::escenas), true), (QStringList {"0/8", "0", "0"}));
        QVERIFY(s->pagina(Seccion::hallazgos)->findChild<QLabel *>("sinHallazgos"));
        QVERIFY(!s->pagina(Seccion::sets)->findChild<QChartView *>("graficoSets"));
    }

    // Fifty words over zero scenes must not divide by zero: the tile shows 0. With neither a
    // longest nor a shortest scene in the data there are no cards either.
    void palabrasPorEscenaSinEscenasEsCero()
    {
        auto s = crear(json(R"({"totalPalabras": 50})"));
        QVERIFY(s);
        QCOMPARE(valorDe(s->pagina(Seccion::resumen), "Palabras / escena"), "0");
        QVERIFY(s->pagina(Seccion::escenas)
                    ->findChildren<QAbstractButton *>("escenaDestacada")
                    .isEmpty());
    }

    void laExtensionMediaSeRedondeaEnOctavos()
    {
        // 11.5 eighths round up to 12, which is one page and 4/8. Cutting the decimals instead
        // would give 11, or "1 3/8".
        auto s = crear(json(R"({"escenas": {"promedioOctavos": 11.5, "conDialogo": 3,
                                            "sinDialogo": 1}})"));
        QVERIFY(s);
        QWidget *escenas = s->pagina(Seccion::escenas);
        QCOMPARE(valorDe(escenas, "Extensión media"), "1 4/8");
        QCOMPARE(valorDe(escenas, "Escenas con diálogo"), "3");
        QCOMPARE(valorDe(escenas, "Escenas sin diálogo"), "1");
    }

    void unaTarjetaDeEscenaLlevaAEsaEscena()
    {
        // The two cards cover both forms of "numero", a number and a text. Lengths are rounded but
        // pages are cut: 11.6 eighths become 12, shown as "1 4/8", while page 3.7 is shown as 3.
        auto s = crear(json(R"({"escenas": {
            "masLarga": {"id": "e12", "numero": 12, "locacion": "CASA DE JUAN",
                         "octavos": 11.6, "pagina": 3.7},
            "masCorta": {"numero": "2", "locacion": "BAR", "octavos": 1, "pagina": 1}}})"),
                       Seccion::escenas);
        QVERIFY(s);
        const QList<QAbstractButton *> tarjetas
            = s->pagina(Seccion::escenas)->findChildren<QAbstractButton *>("escenaDestacada");
        QCOMPARE(tarjetas.size(), 2);
        QAbstractButton *larga = tarjetas.at(0);
        QCOMPARE(larga->findChild<QLabel *>("nombre")->text(), "#12 — Casa De Juan");
        QCOMPARE(larga->findChild<QLabel *>("detalle")->text(), "1 4/8 · pág. 3");
        QCOMPARE(larga->toolTip(), "Ir a la escena");
        QVERIFY(larga->width() <= 640);
        QTest::mouseClick(larga, Qt::LeftButton, {}, QPoint(larga->width() / 2, 8));
        QCOMPARE(m_idas, QStringList {"e12"});
        // The shortest has no text "id": nothing happens.
        QTest::mouseClick(tarjetas.at(1), Qt::LeftButton);
        QCOMPARE(m_idas, QStringList {"e12"});
    }

    // The heights follow 24 pixels per set plus 10: 1 gives 34, 5 gives 130 and 12 gives 298. The
    // row with no sets leaves its text and height unused, because the test returns before reading
    // them.
    void losSets_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<int>("alto");
        QTest::newRow("ninguno") << 0 << QString() << 0;
        QTest::newRow("uno") << 1 << "1 set" << 34;
        QTest::newRow("cinco") << 5 << "5 sets" << 130;
        QTest::newRow("doce") << 12 << "12 sets" << 298;
    }

    void losSets()
    {
        QFETCH(int, sets);
        QFETCH(QString, cuenta);
        QFETCH(int, alto);
        QJsonObject datos = conSets(sets);
        // value() returns a copy, so the inner object is changed apart and then inserted again;
        // editing the copy alone would leave datos as it was.
        QJsonObject lugares = datos.value("sets").toObject();
        lugares.insert("concentracionTop3", 0.456);
        lugares.insert("usadosUnaVez", 1);
        datos.insert("sets", lugares);
        auto s = crear(datos, Seccion::sets);
        QVERIFY(s);
        QWidget *pagina = s->pagina(Seccion::sets);
        QCOMPARE(cifras(pagina),
                 (QStringList {"Sets únicos", "Usados 1 sola vez",
                               "De las escenas ocurren en los 3 sets más usados"}));
        QCOMPARE(valorDe(pagina, "Sets únicos"), QString::number(sets));
        // The share is read from "concentracionTop3" and not worked out from the list, so 0.456
        // shows as 46% even in the row with no sets.
        QCOMPARE(valorDe(pagina, "De las escenas ocurren en los 3 sets más usados"), "46%");
        auto *grafico = pagina->findChild<QChartView *>("graficoSets");
        if (sets == 0) {
            QVERIFY(!grafico);
            QVERIFY(!pagina->findChild<QLabel *>("cuantosSets"));
            return;
        }
        QVERIFY(grafico);
        QCOMPARE(grafico->height(), alto);
        QCOMPARE(pagina->findChild<QLabel *>("cuantosSets")->text(), cuenta);
    }

    void sinHallazgosSoloElMensaje()
    {
        auto s = crear({}, Seccion::hallazgos);
        QVERIFY(s);
        QWidget *pagina = s->pagina(Seccion::hallazgos);
        QCOMPARE(pagina->findChild<QLabel *>("sinHallazgos")->text(),
                 "Todavía no hay suficiente contenido para generar hallazgos.");
        QVERIFY(pagina->findChildren<QWidget *>("hallazgo").isEmpty());
    }

    void losHallazgosSeMuestranComoTexto()
    {
        auto s = crear(json(R"({"hallazgos": ["<b>Ana</b> habla mucho.", "Dos"]})"),
                       Seccion::hallazgos);
        QVERIFY(s);
        const QList<QLabel *> textos
            = s->pagina(Seccion::hallazgos)->findChildren<QLabel *>("textoHallazgo");
        QCOMPARE(textos.size(), 2);
        QCOMPARE(textos.at(0)->text(), "<b>Ana</b> habla mucho.");
        // text() returns the raw string in either format, so only this check proves that the tags
        // are shown as written. In its default automatic format a QLabel would render them as
        // bold.
        QCOMPARE(textos.at(0)->textFormat(), Qt::PlainText);
        QVERIFY(!s->pagina(Seccion::hallazgos)->findChild<QLabel *>("sinHallazgos"));
    }

    void lasPestanasSeRehacenConNuevosDatos()
    {
        auto s = crear({});
        QVERIFY(s);
        QCOMPARE(valorDe(s->pagina(Seccion::resumen), "Escenas"), "0");
        s->ponerDatos(json(R"({"escenas": {"totalEscenas": 7}})"));
        // The page is asked for again after ponerDatos, since a pointer taken before it may belong
        // to a page that has been replaced.
        QCOMPARE(valorDe(s->pagina(Seccion::resumen), "Escenas"), "7");
        QCOMPARE(s->seccion(), Seccion::resumen);
    }

    void sinGrafoLaPestanaLoDice()
    {
        auto s = crear({}, Seccion::interacciones);
        QVERIFY(s);
        QVERIFY(s->pagina(Seccion::interacciones)->findChild<QLabel *>("sinGrafo"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
REGISTRAR_PRUEBA(tst_SeccionesEstadisticas)
#include "tst_SeccionesEstadisticas.moc"
