// The presence comparison view over a real session: choosing characters with its switches, the
// strips and the findings it reads from comparison data, and data of the wrong shape.
#include "personajes/VistaCompararPresencia.h"

#include "EntornoSesion.h"

#include "personajes/EstadoPersonajes.h"
#include "personajes/FranjaPresencia.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

using E = EntornoSesion;

namespace {

// Ids and numbers count from 1 and the scenes share a width of 100 equally, so three flags give s1
// to s3 at about 33.3 each. An empty list returns an empty array, because the division sits inside
// the loop.
QJsonArray segmentos(const QList<bool> &presencia)
{
    QJsonArray lista;
    for (qsizetype i = 0; i < presencia.size(); ++i)
        lista.append(QJsonObject {{"id", QStringLiteral("s%1").arg(i + 1)},
                                  {"numero", QString::number(i + 1)},
                                  {"ancho", 100.0 / presencia.size()},
                                  {"aparece", presencia.at(i)}});
    return lista;
}

// Goes through Personaje::segmento, so a strip built by a test starts from the same JSON as the
// comparison data.
QList<Personaje::Segmento> leidos(const QJsonArray &lista)
{
    QList<Personaje::Segmento> resultado;
    for (const QJsonValue &s : lista)
        resultado.append(Personaje::segmento(s.toObject()));
    return resultado;
}

// Presence is fixed at present, absent, present; comparisons of strips rely on the first scene
// being present. The colour is a QJsonValue so that a test can also pass a number or null.
QJsonObject carril(const char *nombre, const QJsonValue &color)
{
    return {{"nombre", nombre}, {"segmentos", segmentos({true, false, true})}, {"color", color}};
}

} // namespace

class tst_VistaCompararPresencia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Opened once in initTestCase and shared by the tests; cleanupTestCase releases it while
    // m_entorno still exists.
    std::unique_ptr<SesionGuion> m_sesion;
    // Outlives the view of each test, so init has to put it back to a known state.
    EstadoPersonajes m_e;
    int m_recalculos = 0;

    // The caller owns the view, which works on the shared m_e. A test must fill m_e first, since
    // the view is drawn from it before this returns.
    std::unique_ptr<VistaCompararPresencia> vista()
    {
        auto v = std::make_unique<VistaCompararPresencia>(
            m_e, *m_sesion, [](const QString &) {},
            [this] {
                // Nothing is computed here: the call is counted and the signal makes the view
                // redraw, so m_e.comparacion stays as the test set it.
                ++m_recalculos;
                Q_EMIT m_e.cambiado();
            });
        // The view is the connection's context object, so the connection ends with it although m_e
        // lives on. The lambda holds a raw pointer and leaves ownership with the unique_ptr.
        connect(&m_e, &EstadoPersonajes::cambiado, v.get(), [v = v.get()] { v->mostrar({}); });
        v->resize(900, 700);
        v->mostrar({});
        v->show();
        return v;
    }

    // A press on the switch itself, at its left end.
    static void pulsar(QCheckBox *interruptor)
    {
        QVERIFY(interruptor);
        QTest::mouseClick(interruptor, Qt::LeftButton, {}, QPoint(6, interruptor->height() / 2));
    }

    // Finds the switch by object name in the left panel, or gives null. Tests look it up again
    // after a press instead of keeping a pointer across a redraw.
    static QCheckBox *interruptor(VistaCompararPresencia &v, const QString &nombre)
    {
        return v.m_izquierda->widget()->findChild<QCheckBox *>("elegir_" + nombre);
    }

    // Texts come in child order, and the tests compare whole lists, so the order of the findings
    // matters too.
    static QStringList hallazgos(VistaCompararPresencia &v)
    {
        QStringList textos;
        for (QLabel *l : v.m_derecha->widget()->findChildren<QLabel *>("hallazgo"))
            textos.append(l->text());
        return textos;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaCompararPresencia").isEmpty(), "entorno");
        m_entorno.reiniciar();
        m_sesion = E::abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}));
        QVERIFY(m_sesion);
    }
    void cleanupTestCase() { m_sesion.reset(); }
    // Ten characters leave two, P9 and P10, outside a full choice of eight.
    void init()
    {
        m_e.lista.clear();
        for (int i = 1; i <= 10; ++i) {
            Personaje p;
            p.nombre = QStringLiteral("P%1").arg(i);
            m_e.lista.append(p);
        }
        m_e.elegidos.clear();
        m_e.comparacion = {};
        m_e.modoJuntos = QStringLiteral("dos");
        m_recalculos = 0;
    }

    void conOchoElegidosLosDemasSeDesactivan()
    {
        // Seven are chosen before the view is built, so the single press on P8 reaches the limit
        // of eight.
        for (int i = 1; i <= 7; ++i)
            m_e.elegidos.append(QStringLiteral("P%1").arg(i));
        auto v = vista();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        pulsar(interruptor(*v, "P8"));
        QCOMPARE(m_e.elegidos.size(), 8);
        QCOMPARE(m_recalculos, 1);
        QTRY_VERIFY(!interruptor(*v, "P9")->isEnabled());
        QVERIFY(!interruptor(*v, "P10")->isEnabled());
        QVERIFY(interruptor(*v, "P8")->isChecked());
        // A chosen switch has to stay enabled at the limit, or no place could be freed.
        QVERIFY(interruptor(*v, "P8")->isEnabled());
        // Switching one off frees a place.
        pulsar(interruptor(*v, "P1"));
        // Removing P1 keeps the order of the rest, P2 to P8.
        QCOMPARE(m_e.elegidos.first(), "P2");
        QTRY_VERIFY(interruptor(*v, "P9")->isEnabled());
    }

    void elUltimoElegidoSigueEncendido()
    {
        m_e.elegidos = {"P3"};
        auto v = vista();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        pulsar(interruptor(*v, "P3"));
        QCOMPARE(m_e.elegidos, QStringList {"P3"});
        // The callback is expected even though the choice did not change: the click toggles the
        // box, and the redraw can then show it on again.
        QCOMPARE(m_recalculos, 1);
        QTRY_VERIFY(interruptor(*v, "P3")->isChecked());
    }

    void unaSolaFranjaPideDosYNoDaHallazgos()
    {
        // The data does carry a "juntos" strip, so its absence below comes from there being a
        // single lane.
        m_e.comparacion = {{"carriles", QJsonArray {carril("ANA", "#ff0000")}},
                           {"juntos", segmentos({false, false, false})}};
        auto v = vista();
        QWidget *derecha = v->m_derecha->widget();
        QCOMPARE(derecha->findChild<QLabel *>("eligeDos")->text(),
                 "Elige al menos dos personajes.");
        QCOMPARE(derecha->findChildren<FranjaPresencia *>("franja").size(), 1);
        QVERIFY(!derecha->findChild<QWidget *>("franjaJuntos"));
        QVERIFY(!derecha->findChild<QWidget *>("hallazgos"));
    }

    void losHallazgosSeLeen()
    {
        m_e.comparacion = {
            {"carriles", QJsonArray {carril("ANA", "verde"), carril("LUIS", "#0000ff")}},
            {"juntos", segmentos({true, false, false})},
            {"ausencias",
             QJsonArray {QJsonObject {{"nombre", "ANA"},
                                      {"escenas", 1},
                                      {"desde", "3"},
                                      {"hasta", "3"},
                                      {"alerta", true}}}},
            {"dominio",
             QJsonArray {
                 QJsonObject {{"tramo", "Primer tercio"}, {"nombre", "ANA"}, {"minutos", 0.5}},
                 QJsonObject {{"tramo", "Segundo tercio"}, {"nombre", QJsonValue()}},
                 QJsonObject {{"tramo", "Tercer tercio"}, {"nombre", "LUIS"}, {"minutos", 7.9}}}},
            {"encuentros", QJsonArray {QJsonObject {{"a", "ANA"}, {"b", "EVA"}, {"escenas", 1}}}},
            {"nunca", QJsonArray {QJsonObject {{"a", "ANA"}, {"b", "LUIS"}}}},
        };
        auto v = vista();
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QWidget *derecha = v->m_derecha->widget();
        QVERIFY(!derecha->findChild<QLabel *>("eligeDos"));
        QVERIFY(derecha->findChild<QWidget *>("franjaJuntos"));
        // Minutes are cut, not rounded: 7.9 reads as 7, and 0.5 as "< 1 min". A null name means
        // that nobody chosen leads that third, and a count of 1 takes the singular "escena".
        QCOMPARE(hallazgos(*v),
                 (QStringList {
                     "ANA desaparece 1 escena (de la 3 a la 3).", "Primer tercio: ANA · < 1 min",
                     "Segundo tercio: ninguno de los elegidos", "Tercer tercio: LUIS · 7 min",
                     "ANA y EVA: 1 escena juntos", "Nunca coinciden: ANA y LUIS."}));
        QStringList encabezados;
        // Headings are recognised as labels with neither an object name nor a pixmap; naming one
        // would drop it from this list.
        for (QLabel *l : derecha->findChild<QWidget *>("hallazgos")->findChildren<QLabel *>())
            if (l->objectName().isEmpty() && l->pixmap().isNull())
                encabezados.append(l->text());
        QCOMPARE(encabezados,
                 (QStringList {"Ausencias largas", "Quién domina cada tercio", "Encuentros"}));

        // "verde" is no colour text: the strip is orange; LUIS's is his blue.
        const QList<FranjaPresencia *> franjas = derecha->findChildren<FranjaPresencia *>("franja");
        QCOMPARE(franjas.size(), 2);
        // Compares one pixel with that of a sample strip painted in the expected colour. The
        // sample needs the same segments and size, so that the point falls in the same bar of
        // both.
        const auto comoEn = [&](FranjaPresencia *franja, const QColor &color) {
            FranjaPresencia muestra(leidos(carril("X", {}).value("segmentos").toArray()), color, {},
                                    {});
            muestra.resize(franja->size());
            // Inside the first scene's bar, where the character is present.
            const QPoint dentro(5, franja->height() / 2);
            return franja->grab().toImage().pixel(dentro) == muestra.grab().toImage().pixel(dentro);
        };
        QVERIFY(comoEn(franjas.at(0), QColor(255, 149, 0)));
        // Shows that the sampled pixel really depends on the colour, which gives the match above
        // its meaning.
        QVERIFY(!comoEn(franjas.at(0), QColor(0, 0, 255)));
        QVERIFY(comoEn(franjas.at(1), QColor(0, 0, 255)));
    }

    void losDatosMalFormadosSeLeenConLosValoresPorDefecto()
    {
        // Each entry has a wrong type somewhere: a numeric and a null colour, a lane that is text,
        // and text, a number or an object where lists belong. "cinco" is not read as a number, so
        // the minimum absence falls back to 5.
        m_e.comparacion
            = {{"carriles",
                QJsonArray {carril("ANA", 3), carril("EVA", QJsonValue()), QJsonValue("no")}},
               {"juntos", "no"},
               {"ausencias", 7},
               {"dominio", QJsonObject {}},
               {"minimoAusencia", "cinco"}};
        auto v = vista();
        QCOMPARE(hallazgos(*v),
                 QStringList {"Ninguno de los elegidos desaparece 5 escenas o más seguidas."});
        // A value that is not text gives the same orange as text that names no colour.
        QCOMPARE(VistaCompararPresencia::color(QJsonValue(3)), QColor(255, 149, 0));
        QCOMPARE(VistaCompararPresencia::color("#00ff00"), QColor(0, 255, 0));
    }
};

REGISTRAR_PRUEBA(tst_VistaCompararPresencia)
#include "tst_VistaCompararPresencia.moc"
