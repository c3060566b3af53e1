/*
 * Checks how a shooting schedule proposal is put into words and how the bar that offers it
 * behaves. The text tests fill PropuestaAgenda values by hand and compare the summary and the
 * details with exact Spanish texts, without a session. The button tests open a session, run a
 * GeneradorAgenda and hand its results to a PropuestaMostrada, which the test and the bar share:
 * setting its value shows the bar and clearing it hides the bar. The language setting and the
 * installed translator belong to the whole process, so the language is put back to Spanish around
 * each test.
 */
#include "agenda/BarraPropuestaAgenda.h"

#include "GuionAgenda.h"
#include "Tareas.h"

#include "agenda/GeneradorAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <array>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
using GuionAgenda::Escena;

namespace {

// Changes only the stored language preference, which the dates follow. The installed translation
// table stays, so the words do not change with it.
void idioma(const QString &codigo)
{
    QSettings().setValue(u"AppleLanguages"_s, QStringList {codigo});
}

// Takes the labels in object-tree order, hidden ones included. The tests compare whole lists, so
// an added, missing or reordered label makes them fail.
QStringList textos(QWidget *raiz)
{
    QStringList lista;
    for (QLabel *etiqueta : raiz->findChildren<QLabel *>())
        lista.append(etiqueta->text());
    return lista;
}

// Matches the exact visible text, so it depends on the Spanish wording. If no button has it,
// qFatal() ends the program, and callers can use the result without a null check.
QPushButton *boton(QWidget *raiz, const QString &texto)
{
    for (QPushButton *b : raiz->findChildren<QPushButton *>()) {
        if (b->text() == texto)
            return b;
    }
    qFatal("no button %s", qPrintable(texto));
}

// The first `fechados` entries get a date and the rest none: conDias(3, 1) dates s0, s1 and s2 and
// leaves s3 without. They share one date, and the count of days and the first and last day are
// left for the test to set.
PropuestaAgenda conDias(int fechados, int sinFecha)
{
    PropuestaAgenda p;
    for (int i = 0; i < fechados + sinFecha; ++i) {
        AgendaRodaje::Asignacion a;
        if (i < fechados)
            a.fecha = u"2025-03-04"_s;
        p.asignaciones.insert(u"s%1"_s.arg(i), a);
    }
    return p;
}

} // namespace

// The proposal bar: its one-line summary and details, and its buttons against a generator on
// the stand-in.
class tst_BarraPropuestaAgenda : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // The table a launch in Spanish installs: the singular forms of the counted texts.
    QTranslator m_espanol;

    // The generator receives plain pointers to the session and to `nexvia`, so callers declare
    // both before it: locals are destroyed in reverse order and the generator goes first. The
    // iteration count is set to 100 for both button tests.
    std::unique_ptr<GeneradorAgenda> generador(SesionGuion &sesion, const QList<Escena> &escenas,
                                               Nexvia *nexvia)
    {
        auto g = std::make_unique<GeneradorAgenda>(&sesion, GuionAgenda::filas(escenas), nexvia);
        g->m_iteraciones = 100;
        return g;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_BarraPropuestaAgenda"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        idioma(u"es"_s);
        // The table supplies the singular forms, such as "filma 1 día" beside "filma 2 días".
        // installTranslator() does not take ownership, so the translator is a member and lives as
        // long as the tests do.
        QVERIFY(m_espanol.load(u":/i18n/tavorline_es.qm"_s));
        QVERIFY(QCoreApplication::installTranslator(&m_espanol));
    }
    void init()
    {
        m_entorno.reiniciar();
        idioma(u"es"_s);
    }
    // Runs after a failed row too, so the English row cannot leave its language in the settings.
    void cleanup() { idioma(u"es"_s); }

    // The figure is given in eighths of a page and shown as pages with one decimal: 20 / 8 = 2.5,
    // and 21 / 8 = 2.625 is shown as 2.6. Zero still shows as "0.0".
    void resumen_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("octavos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("es, 20") << u"es"_s << 20.0
                                << u"3 strips en 2 días (del 4 mar 2025 al 5 mar 2025) · 2.5 "
                                   u"páginas por día"_s;
        QTest::newRow("es, 0") << u"es"_s << 0.0
                               << u"3 strips en 2 días (del 4 mar 2025 al 5 mar 2025) · 0.0 "
                                  u"páginas por día"_s;
        QTest::newRow("es, 21") << u"es"_s << 21.0
                                << u"3 strips en 2 días (del 4 mar 2025 al 5 mar 2025) · 2.6 "
                                   u"páginas por día"_s;
        // Without the English table installed the words stay, while the dates follow the
        // language and the figure keeps its point.
        QTest::newRow("en, 21") << u"en"_s << 21.0
                                << u"3 strips en 2 días (del Mar 4, 2025 al Mar 5, 2025) · 2.6 "
                                   u"páginas por día"_s;
    }
    void resumen()
    {
        QFETCH(QString, codigo);
        QFETCH(double, octavos);
        QFETCH(QString, esperado);
        idioma(codigo);
        // Only three of the four entries have a date, hence "3 strips". The two days come from
        // `dias` and not from counting dates, since the three share one.
        PropuestaAgenda p = conDias(3, 1);
        p.dias = 2;
        p.primerDia = u"2025-03-04"_s;
        p.ultimoDia = u"2025-03-05"_s;
        p.octavosPorDia = octavos;
        QCOMPARE(resumenPropuesta(p), esperado);
        // Two parts mean that the counters left at zero add nothing to the line.
        QCOMPARE(resumenPropuesta(p).split(u" · "_s).size(), 2);
    }

    void elResumenCompletoYSinDias()
    {
        // Without dated entries and without days the fixed parts remain, with nothing between
        // "del" and "al". Each counter that is not zero then adds its own part, in a fixed order:
        // location changes, long days, rests, and the strips without a place, counted from the
        // size of `sinLugar`.
        PropuestaAgenda p = conDias(0, 2);
        QCOMPARE(resumenPropuesta(p), u"0 strips en 0 días (del  al ) · 0.0 páginas por día"_s);
        p.mudanzas = 2;
        p.jornadasLargas = 1;
        p.descansos = 3;
        p.sinLugar = {{u"s0"_s, u"4"_s, AgendaRodaje::MotivoSinLugar::noCabe, false},
                      {u"s1"_s, u"5"_s, AgendaRodaje::MotivoSinLugar::noCabe, false}};
        QCOMPARE(
            resumenPropuesta(p),
            u"0 strips en 0 días (del  al ) · 0.0 páginas por día · 2 cambios de locación "
            u"en un día · 1 jornadas largas · 3 noches seguidas de día · 2 strips sin lugar"_s);
    }

    // The reason chooses the first sentence and `teniaFecha` the second: a scene without a date
    // stays in "Por asignar", one that had a date stays on its day. The reason travels as an int
    // and is turned back into the enum in the test.
    void detalle_data()
    {
        QTest::addColumn<int>("motivo");
        QTest::addColumn<bool>("teniaFecha");
        QTest::addColumn<QString>("linea");
        QTest::newRow("no cabe") << int(AgendaRodaje::MotivoSinLugar::noCabe) << false
                                 << u"Escena 12: no cabe en ningún día. Se queda en Por asignar."_s;
        QTest::newRow("sin tiempo")
            << int(AgendaRodaje::MotivoSinLugar::sinTiempo) << false
            << u"Escena 12: no dio tiempo a buscarle un día, aunque alguno tiene sitio para ella. "
               u"Se queda en Por asignar."_s;
        QTest::newRow("sin disponibilidad, tenía fecha")
            << int(AgendaRodaje::MotivoSinLugar::sinDisponibilidad) << true
            << u"Escena 12: su reparto o su locación no están disponibles en los días de rodaje "
               u"considerados. Se queda en el día donde estaba."_s;
    }
    void detalle()
    {
        QFETCH(int, motivo);
        QFETCH(bool, teniaFecha);
        QFETCH(QString, linea);
        PropuestaAgenda p;
        p.sinLugar = {{u"s12"_s, u"12"_s, AgendaRodaje::MotivoSinLugar(motivo), teniaFecha}};
        // The area comes back without a parent, so the caller owns it and the unique_ptr deletes
        // it with its labels.
        std::unique_ptr<QScrollArea> area(detallePropuesta(p));
        const QStringList lineas = textos(area.get());
        // The closing line on what was respected is there even when the proposal holds nothing but
        // one unplaced scene.
        QCOMPARE(lineas,
                 (QStringList {linea,
                               u"Se respetó la disponibilidad del reparto y de las "
                               u"locaciones, los días libres y lo fijado."_s}));
    }

    void elDetalleCompleto()
    {
        PropuestaAgenda p;
        // Both durations count as estimates, but only the one marked "ia" counts for Nexvia: two
        // scenes, one of them by Nexvia.
        p.duraciones = {{u"a"_s, {30, 30, {}, u"ia"_s}}, {u"b"_s, {30, 30, {}, u"base"_s}}};
        p.banners = {QJsonObject {{"texto", "COMIDA"}}};
        p.resumenes = {{u"a"_s, u"Llegan."_s}};
        p.avisos = {u"Error 500: se cayó."_s};
        // Each entry gives a name, the days filmed and the days waited in between. One without a
        // name is listed as "Sin nombre", and the lines keep the order given here.
        p.espera = {{QString(), 2, 3}, {u"ANA"_s, 1, 4}};
        std::unique_ptr<QScrollArea> area(detallePropuesta(p));
        QCOMPARE(textos(area.get()),
                 (QStringList {u"2 escenas con tiempo estimado (1 por Nexvia)."_s,
                               u"1 banners nuevos (comidas y «Día N»)."_s, u"1 resúmenes nuevos."_s,
                               u"Error 500: se cayó."_s, u"Más días en espera"_s,
                               u"Sin nombre: filma 2 días y espera 3 entre medio."_s,
                               u"ANA: filma 1 día y espera 4 entre medio."_s,
                               u"Se respetó la disponibilidad del reparto y de las locaciones, "
                               u"los días libres y lo fijado."_s}));
        auto *aviso = area->findChild<QLabel *>(u"aviso"_s);
        QVERIFY(aviso && aviso->styleSheet().contains(u"#ff9500"_s));
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Another proposal moves the seed on; one that fails keeps the shown one beside the error;
    // Return applies, "Descartar" hides the bar.
    void losBotones()
    {
        const QList<Escena> escenas {{"a", 2, "1:00", "Ya.", "2025-03-04"},
                                     {"b", 3, "2:00", "Ya.", "2025-03-05"}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        PropuestaAgenda::Opciones todo;
        todo.alcance = u"todo"_s;
        g->setOpciones(todo);
        PropuestaMostrada mostrada;
        QList<PropuestaAgenda> aplicadas;
        BarraPropuestaAgenda barra(g.get(), &mostrada,
                                   [&](const PropuestaAgenda &p) { aplicadas.append(p); });
        QVERIFY(barra.isHidden());
        // The first proposal is made with seed 1, so the next two from the button must carry 2 and
        // 3. The test never calls show(): setting the value is what makes the bar appear.
        mostrada.setValor(Tareas::esperar(g->generar(1, false)));
        QVERIFY(barra.isVisible());
        // The whole summary is read from the "completo" property rather than from the label's
        // text.
        QCOMPARE(barra.findChild<QLabel *>(u"resumen"_s)->property("completo").toString(),
                 resumenPropuesta(*mostrada.valor()));

        QTest::mouseClick(boton(&barra, u"Detalles"_s), Qt::LeftButton);
        QVERIFY(barra.detalles() && barra.detalles()->isVisible());
        QCOMPARE(barra.detalles()->size(), QSize(420, 380));
        QVERIFY(barra.detalles()->findChild<QScrollArea *>(u"detallePropuesta"_s));
        barra.detalles()->close();

        QPushButton *otra = boton(&barra, u"Otra propuesta"_s);
        // The buttons are read the moment the run starts: on a loaded machine it may already be
        // over when the click returns. The bar updates first, as it connected first.
        QList<std::array<bool, 3>> alEmpezar;
        const auto conexion = connect(g.get(), &GeneradorAgenda::ocupadoCambiado, &barra, [&] {
            // The signal also comes when a run ends; only its start is recorded, so two runs give
            // two entries.
            if (g->ocupado())
                alEmpezar.append({otra->isEnabled(), boton(&barra, u"Aplicar"_s)->isEnabled(),
                                  boton(&barra, u"Descartar"_s)->isEnabled()});
        });
        // Each turn waits for the new seed and then for the button to be enabled again, because a
        // click on a disabled button does nothing and the next run would not start.
        for (qint64 semilla : {2, 3}) {
            QTest::mouseClick(otra, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(mostrada.valor()->semilla, semilla, 30000);
            QTRY_VERIFY(otra->isEnabled());
        }
        // Cut here so that the failing run below adds no third entry.
        disconnect(conexion);
        QCOMPARE(alEmpezar.size(), 2);
        // During a run only "Otra propuesta" is blocked; the proposal on show can still be applied
        // or discarded.
        for (const auto &[otraActiva, aplicarActivo, descartarActivo] : alEmpezar) {
            QVERIFY(!otraActiva);
            QVERIFY(aplicarActivo);
            QVERIFY(descartarActivo);
        }

        // Every strip has a date: with only the undated ones to place the run fails, and the
        // shown proposal stays.
        const PropuestaAgenda tercera = *mostrada.valor();
        // Starts from a copy of the current options, so only the scope changes.
        PropuestaAgenda::Opciones opciones = g->opciones();
        opciones.alcance = u"por-asignar"_s;
        g->setOpciones(opciones);
        QTest::mouseClick(otra, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(g->error().has_value() && !g->ocupado(), 30000);
        QCOMPARE(*mostrada.valor(), tercera);
        auto *error = barra.findChild<QLabel *>(u"error"_s);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), *g->error());

        // Sent to the bar itself and not to a button. What reaches the callback must be the third
        // proposal, untouched by the failed run.
        QTest::keyClick(&barra, Qt::Key_Return);
        QCOMPARE(aplicadas.size(), 1);
        QCOMPARE(aplicadas.first(), tercera);
        QTest::mouseClick(boton(&barra, u"Descartar"_s), Qt::LeftButton);
        QVERIFY(!mostrada.valor());
        QVERIFY(!barra.isVisible());
    }

    // "Descartar" while another proposal is being made: the run stops and nothing comes back.
    void descartarDuranteUnaCorrida()
    {
        const QList<Escena> escenas {{"a", 2, {}, "Ya."}, {"b", 3, {}, "Ya."}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        PropuestaMostrada mostrada;
        // The empty callback is enough, as nothing is applied in this test.
        BarraPropuestaAgenda barra(g.get(), &mostrada, {});
        mostrada.setValor(Tareas::esperar(g->generar(1, true)));
        QVERIFY(mostrada.valor());
        // Forgets the requests of the first run, so that the single one counted below belongs to
        // the second.
        m_entorno.servicio.borrarPeticiones();
        // The answer is held back for 800 ms, which leaves time to discard while the run is still
        // going.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/agenda/escenas")},
                                   {"retrasoMs", 800}});
        // Called before the second run so that it asks the service again; the request counted
        // below depends on that.
        g->olvidar();
        QTest::mouseClick(boton(&barra, u"Otra propuesta"_s), Qt::LeftButton);
        QVERIFY(g->ocupado());
        QTest::mouseClick(boton(&barra, u"Descartar"_s), Qt::LeftButton);
        QVERIFY(!mostrada.valor());
        // The request does reach the service, so the run was under way and its answer has to be
        // dropped, not merely avoided.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/ia/agenda/escenas"), "POST").size(), 1,
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(!g->ocupado(), 10000);
        // Created after the discard, so it sees only later changes. The wait of 1500 ms is longer
        // than the delay of 800 ms, so a late answer would still be noticed; wait() returns false
        // when no signal came.
        QSignalSpy cambio(&mostrada, &PropuestaMostrada::cambiada);
        QVERIFY(!cambio.wait(1500));
        QVERIFY(!mostrada.valor());
        QVERIFY(!barra.isVisible());
    }
};

REGISTRAR_PRUEBA(tst_BarraPropuestaAgenda)

#include "tst_BarraPropuestaAgenda.moc"
