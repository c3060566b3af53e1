// The assistant's pills in the editor's top bar: the capsule's label and help text for each kind
// of progress record, and, offscreen over a session whose assistant is loaded from the stand-in
// service on loopback, what the capsule, its stop mark and the results button show and do.
#include "asistente/PastillasNexvia.h"

#include "EntornoSesion.h"

#include "asistente/AvisoListoIa.h"
#include "asistente/HojasNexvia.h"
#include "sesion/Nexvia.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The help text expected for the user's own job. Records without usable counts are expected to
// read "0 de 0", so the rows for them pass zeros.
QString ayudaMia(int hechos, int total)
{
    return u"Desglose automático: %1 de %2 partes analizadas. Puedes seguir escribiendo; las "
           u"sugerencias aparecen al terminar."_s.arg(hechos)
               .arg(total);
}

} // namespace

// Tests of the widgets follow one order: abrir() loads the session and its assistant, estado()
// sets what the service reports, and pastillas() builds the pill over the result. The texts alone
// are checked through static functions that need no session.
class tst_PastillasNexvia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // One bar for the whole run, shown in initTestCase(). Qt reports a child as visible only while
    // its parents are shown, so each visibility check below depends on it.
    QWidget m_barra;
    QString m_codigo;
    // Owns the assistant that nexvia() hands out by reference. Pills are locals of the tests, so
    // they are gone before cleanup() destroys the session.
    std::unique_ptr<SesionGuion> m_sesion;
    // The window's actions, the review sheet's among them.
    std::unique_ptr<AccionesEditor> m_acciones;

    // Valid only between abrir() and cleanup(); the same goes for any pill built on it.
    Nexvia &nexvia() { return m_sesion->nexvia(); }
    QAction &revisar() { return m_acciones->hoja(HojasNexvia::revision); }
    bool revisionPedida() const { return m_acciones->abierta(HojasNexvia::revision); }

    // Ana's script, open with its assistant loaded; only the tests move a job on.
    void abrir()
    {
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // Set before the assistant is loaded below, so that the load already finds the consent.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"consentido", true}});
        m_sesion = E::abrir(m_codigo);
        // New actions for each opening, so a review sheet asked for in an earlier test does not
        // count as open in this one.
        m_acciones = std::make_unique<AccionesEditor>();
        // An hour is far longer than a test, so no poll changes the state between two checks. It
        // is set before loading so that it already holds when the assistant starts.
        nexvia().setEsperaSondeo(1h);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // The assistant's state as the service reports it, read again.
    void estado(const QJsonObject &cuerpo)
    {
        // The body stands for the whole state: what a later call leaves out is gone, so estado({})
        // means no job and no results.
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"estado", cuerpo}});
        Tareas::esperar(nexvia().leerDesglose());
    }
    // The pill in a bar of its own, shown.
    std::unique_ptr<PastillasNexvia> pastillas()
    {
        // There is no show() here on purpose: the pill decides by itself whether it is visible,
        // and that is what the tests check.
        auto p = std::make_unique<PastillasNexvia>(nexvia(), revisar(), &m_barra);
        p->move(10, 10);
        return p;
    }

    // Makes one suggested day per scene key: 2 gives "e0" and "e1", which the assistant counts as
    // 2 pending suggestions.
    static QJsonObject diasPendientes(int cuantos)
    {
        QJsonObject dias;
        for (int i = 0; i < cuantos; ++i)
            dias.insert(u"e%1"_s.arg(i), QJsonObject {{"dia", "1"}});
        return dias;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_PastillasNexvia"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_barra.resize(900, 48);
        m_barra.show();
        // Clicks and visibility checks need a window that is really on screen, which show() alone
        // does not promise.
        QVERIFY(QTest::qWaitForWindowExposed(&m_barra));
    }
    void init() { m_entorno.reiniciar(); }
    // Only the session is dropped; the actions stay until the next abrir() replaces them.
    void cleanup() { m_sesion.reset(); }

    void textoYAyuda_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ayuda");
        // Without counts there is no "0/0" in the label, just the verb and an ellipsis, although
        // the help text does show the zeros.
        QTest::newRow("provisional") << QJsonObject {{"tipo", "desglose"}, {"mio", true}}
                                     << u"Analizando…"_s << ayudaMia(0, 0);
        QTest::newRow("provisional de revisión")
            << QJsonObject {{"tipo", "revision"}, {"mio", true}} << u"Revisando…"_s
            << ayudaMia(0, 0);
        QTest::newRow("3 de 12") << QJsonObject {{"tipo", "desglose"},
                                                 {"mio", true},
                                                 {"hechos", 3},
                                                 {"total", 12}}
                                 << u"Analizando 3/12"_s << ayudaMia(3, 12);
        // The phase changes the verb: the type is still "desglose", but the label says "Revisando"
        // and keeps the counts.
        QTest::newRow("autorrevisión") << QJsonObject {{"tipo", "desglose"},
                                                       {"mio", true},
                                                       {"hechos", 3},
                                                       {"total", 12},
                                                       {"fase", "autorevision"}}
                                       << u"Revisando 3/12"_s << ayudaMia(3, 12);
        // Both states are set and merging wins over stopping, so the label is not "Deteniendo…".
        // The full count of 12/12 is not shown either.
        QTest::newRow("unificando y deteniendo") << QJsonObject {{"mio", true},
                                                                 {"hechos", 12},
                                                                 {"total", 12},
                                                                 {"fase", "unificando"},
                                                                 {"deteniendo", true}}
                                                 << u"Unificando…"_s << ayudaMia(12, 12);
        // Stopping hides the counts in the label; the help text still gives 2 of 12.
        QTest::newRow("deteniendo")
            << QJsonObject {{"mio", true}, {"hechos", 2}, {"total", 12}, {"deteniendo", true}}
            << u"Deteniendo…"_s << ayudaMia(2, 12);
        // For someone else's job the label has neither counts nor ellipsis, even though the record
        // has 3 of 12, and the help text names the author instead.
        QTest::newRow("de otra persona")
            << QJsonObject {{"tipo", "desglose"},
                            {"mio", false},
                            {"autor", "Beto"},
                            {"hechos", 3},
                            {"total", 12}}
            << u"Analizando"_s << u"Beto está desglosando el guion automáticamente."_s;
        // A missing author becomes an empty name, which is why the expected text starts with a
        // space. The merging phase does not show for another person's job.
        QTest::newRow("revisión de otra persona, sin autor")
            << QJsonObject {{"tipo", "revision"}, {"mio", false}, {"fase", "unificando"}}
            << u"Revisando"_s << u" está desglosando el guion automáticamente."_s;
        QTest::newRow("revisión") << QJsonObject {{"tipo", "revision"},
                                                  {"mio", true},
                                                  {"hechos", 1},
                                                  {"total", 4}}
                                  << u"Revisando 1/4"_s << ayudaMia(1, 4);
        // For the texts a missing "mio" means the job is one's own. The stop mark takes it the
        // other way, as the "sin mio" row of laMarcaDeDetener_data() shows.
        QTest::newRow("sin mio cuenta como mía")
            << QJsonObject {{"hechos", 2}, {"total", 5}} << u"Analizando 2/5"_s << ayudaMia(2, 5);
        // Strings are not converted, not even "3": both counts become 0, and the label falls back
        // to the one without counts.
        QTest::newRow("cuentas que no son números")
            << QJsonObject {{"mio", true}, {"hechos", "3"}, {"total", "doce"}} << u"Analizando…"_s
            << ayudaMia(0, 0);
        // Counts are cut, not rounded: 2.7 gives 2, where rounding would give 3, and 5.2 gives 5.
        QTest::newRow("fracciones cortadas")
            << QJsonObject {{"mio", true}, {"hechos", 2.7}, {"total", 5.2}} << u"Analizando 2/5"_s
            << ayudaMia(2, 5);
    }
    void textoYAyuda()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, texto);
        QFETCH(QString, ayuda);
        QCOMPARE(PastillasNexvia::texto(registro), texto);
        QCOMPARE(PastillasNexvia::ayuda(registro), ayuda);
    }

    void sinNadaNoMuestraNada()
    {
        abrir();
        auto p = pastillas();
        QVERIFY(!p->hayAlgo());
        QVERIFY(!p->isVisible());
    }

    // What the stop mark needs: the user's own running job, not stopping, not merging.
    void laMarcaDeDetener_data()
    {
        QTest::addColumn<QJsonObject>("analizando");
        QTest::addColumn<bool>("marca");
        QTest::newRow("mío") << QJsonObject {{"mio", true}, {"hechos", 1}, {"total", 3}} << true;
        // The mark needs an explicit true, so a record that does not say whose job it is cannot be
        // stopped from here.
        QTest::newRow("sin mio") << QJsonObject {{"hechos", 1}, {"total", 3}} << false;
        QTest::newRow("de otro") << QJsonObject {{"mio", false}, {"autor", "Beto"}} << false;
        QTest::newRow("deteniendo") << QJsonObject {{"mio", true}, {"deteniendo", true}} << false;
        QTest::newRow("unificando") << QJsonObject {{"mio", true}, {"fase", "unificando"}} << false;
    }
    void laMarcaDeDetener()
    {
        QFETCH(QJsonObject, analizando);
        QFETCH(bool, marca);
        abrir();
        // The state is set before the pill is built, so this checks what a new pill shows without
        // any later change.
        estado({{"analizando", analizando}});
        auto p = pastillas();
        auto *capsula = p->findChild<QWidget *>(u"progreso"_s);
        QVERIFY(capsula->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"texto"_s)->text(), PastillasNexvia::texto(analizando));
        QCOMPARE(capsula->toolTip(), PastillasNexvia::ayuda(analizando));
        QCOMPARE(p->findChild<QToolButton *>(u"detener"_s)->isVisible(), marca);
        // The height is the same in every row, so the capsule does not grow or shrink when the
        // mark comes and goes.
        QCOMPARE(capsula->height(), 24);
    }

    // Right after the start sheet closes, before the service answered, the kind being started
    // shows without a stop mark.
    void elRegistroProvisionalNoSeDetiene()
    {
        abrir();
        auto p = pastillas();
        // Keeps the answer to the start request until soltar() is called with the same name, which
        // holds the provisional state still for the checks.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/desglose"_s)},
                                   {"retener", "trabajo"},
                                   {"veces", 1}});
        // Not waited for, unlike in laMarcaDetieneElTrabajo(): the answer is held, so waiting here
        // would never get to the line that releases it.
        nexvia().iniciarDesglose({{"tipo", "revision"}});
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose"_s), "POST").size(), 1);
        QVERIFY(p->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"texto"_s)->text(), u"Revisando…");
        QCOMPARE(p->findChild<QWidget *>(u"progreso"_s)->toolTip(), ayudaMia(0, 0));
        QVERIFY(!p->findChild<QToolButton *>(u"detener"_s)->isVisible());

        m_entorno.servicio.soltar(u"trabajo"_s);
        // Once the answer is in, the real job replaces the provisional record: the label gains its
        // counts, 0/1, and the stop mark appears because there is now a job to stop.
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
        QCOMPARE(p->findChild<QLabel *>(u"texto"_s)->text(), u"Revisando 0/1");
        QVERIFY(p->findChild<QToolButton *>(u"detener"_s)->isVisible());
    }

    void laMarcaDetieneElTrabajo()
    {
        abrir();
        // The hook comes before the start, so that the job begins with 100 parts.
        m_entorno.servicio.gancho(
            "POST", u"ia"_s,
            QJsonObject {{"codigo", m_codigo}, {"trabajo", QJsonObject {{"total", 100}}}});
        Tareas::esperar(nexvia().iniciarDesglose({{"tipo", "desglose"}}));
        auto p = pastillas();
        auto *detener = p->findChild<QToolButton *>(u"detener"_s);
        QVERIFY(detener->isVisible());
        QCOMPARE(detener->toolTip(), u"Detener el desglose automático");

        QTest::mouseClick(detener, Qt::LeftButton);
        // Stopping is a DELETE on the route whose POST starts the job, so the method has to be
        // part of the count.
        QTRY_COMPARE(
            m_entorno.servicio.peticiones(E::ruta(m_codigo, u"/ia/desglose"_s), "DELETE").size(),
            1);
        QTRY_COMPARE(p->findChild<QLabel *>(u"texto"_s)->text(), u"Deteniendo…");
        // With the stop already asked for, the mark goes away, so the pill cannot ask twice.
        QVERIFY(!detener->isVisible());
    }

    // The capsule and the results button side by side; with the notice lowered, only the
    // button offers the review.
    void laCapsulaYElBotonDeResultados()
    {
        abrir();
        estado({{"analizando", QJsonObject {{"mio", true}, {"hechos", 3}, {"total", 12}}},
                {"scriptDays", diasPendientes(2)}});
        // Two pending suggestions but no raised notice: the state in which only the button may
        // offer the review.
        QCOMPARE(nexvia().pendientes(), 2);
        QVERIFY(!nexvia().avisoListo());
        auto p = pastillas();
        // Gives the pill its final size before the positions of its children are compared below.
        p->adjustSize();
        AvisoListoIa aviso(nexvia(), revisar(), &m_barra);

        auto *capsula = p->findChild<QWidget *>(u"progreso"_s);
        auto *resultados = p->findChild<QPushButton *>(u"resultados"_s);
        QVERIFY(capsula->isVisible());
        QVERIFY(resultados->isVisible());
        QCOMPARE(p->findChild<QLabel *>(u"texto"_s)->text(), u"Analizando 3/12");
        QCOMPARE(resultados->text(), u"Revisar sugerencias de desglose (2)");
        QCOMPARE(resultados->toolTip(), u"Revisar sugerencias de desglose");
        QCOMPARE(resultados->height(), 24);
        // QRect::right() is x + width - 1, so adding 1 gives the first column past the capsule and
        // 8 is the gap. With a capsule at 0 and 100 wide, right() is 99 and the button starts at
        // 108.
        QCOMPARE(resultados->x(), capsula->geometry().right() + 1 + 8);
        QCOMPARE(resultados->geometry().center().y(), capsula->geometry().center().y());
        QVERIFY(!aviso.mostrado());
        QVERIFY(!aviso.isVisible());

        QTest::mouseClick(resultados, Qt::LeftButton);
        // The click opens the sheet through the shared review action, and must not raise the
        // notice.
        QVERIFY(revisionPedida());
        QVERIFY(!nexvia().avisoListo());

        // The count follows the results; none left, the button goes.
        estado({{"analizando", QJsonObject {{"mio", true}, {"hechos", 4}, {"total", 12}}}});
        // This state has no "scriptDays", so the suggestions are gone while the job goes on: the
        // button hides and the capsule stays.
        QVERIFY(!resultados->isVisible());
        QVERIFY(capsula->isVisible());
        // With no job either, the whole pill hides itself, not just its two children.
        estado({});
        QVERIFY(!p->hayAlgo());
        QVERIFY(!p->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_PastillasNexvia)
#include "tst_PastillasNexvia.moc"
