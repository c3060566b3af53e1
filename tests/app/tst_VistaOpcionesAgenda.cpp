#include "agenda/VistaOpcionesAgenda.h"

#include "GuionAgenda.h"
#include "Tareas.h"

#include "agenda/GeneradorAgenda.h"
#include "asistente/AvisoConsentimiento.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
using GuionAgenda::Escena;

namespace {

// The texts the sheet shows now, in order, leaving out the content it is dropping.
QStringList visibles(QWidget *hoja)
{
    QStringList lista;
    for (QWidget *w : hoja->findChildren<QWidget *>()) {
        // isVisibleTo looks only at hiding between the widget and the sheet, so it answers the
        // same whether or not the sheet itself is on screen.
        if (!w->isVisibleTo(hoja))
            continue;
        // A label with no text falls through to the second branch, where the cast to a button
        // fails, and so adds nothing. A button is listed even when its text is empty.
        if (auto *etiqueta = qobject_cast<QLabel *>(w); etiqueta && !etiqueta->text().isEmpty())
            lista.append(etiqueta->text());
        else if (auto *boton = qobject_cast<QAbstractButton *>(w))
            lista.append(boton->text());
    }
    return lista;
}

// Returns the first widget of that type and name that is not hidden inside the sheet, or null.
// Tests use null as "not shown". Content being replaced can leave a hidden widget with the same
// name, which is why a plain findChild would not do, and why tests look a widget up again after a
// change instead of keeping the pointer.
template<typename T>
T *visible(QWidget *hoja, const QString &nombre)
{
    for (T *w : hoja->findChildren<T *>(nombre)) {
        if (w->isVisibleTo(hoja))
            return w;
    }
    return nullptr;
}

QLabel *etiqueta(QWidget *hoja, const QString &nombre)
{
    return visible<QLabel>(hoja, nombre);
}

// A click on the switch's box, which a long label leaves at the left edge.
void marcar(QCheckBox *casilla)
{
    // QVERIFY returns from this helper only. With a null box the failure is recorded, but the
    // calling test carries on with its next line.
    QVERIFY(casilla);
    QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(6, casilla->height() / 2));
}

QPushButton *agendar(QWidget *hoja)
{
    return visible<QPushButton>(hoja, u"agendar"_s);
}

} // namespace

// The scheduling options sheet against a generator on the stand-in: which content it shows,
// the form's counts and switches, and a run from the sheet.
class tst_VistaOpcionesAgenda : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Builds a generator whose rows match the scenes the script was created with; both must come
    // from the same list or the counts would not agree. `nexvia` may be null, for tests that do
    // without the assistant. Tests declare the session and the assistant before the generator, and
    // the sheet after it, so that each is destroyed before what it points to.
    std::unique_ptr<GeneradorAgenda> generador(SesionGuion &sesion, const QList<Escena> &escenas,
                                               Nexvia *nexvia)
    {
        auto g = std::make_unique<GeneradorAgenda>(&sesion, GuionAgenda::filas(escenas), nexvia);
        g->m_iteraciones = 100;
        return g;
    }

    // The assistant's state as the service reports it, read again.
    void estado(Nexvia &nexvia, const QString &codigo, const QJsonObject &cuerpo)
    {
        // Cans the answer to the script's state request and then waits for the assistant to read
        // it. It has to run before the sheet is built, which then finds the state already in
        // place.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/ia")},
                                   {"estado", 200},
                                   {"cuerpo", cuerpo}});
        Tareas::esperar(nexvia.actualizar());
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VistaOpcionesAgenda"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        // QSettings outlives a test, and elConsentimiento turns both switches off. Removing the
        // keys makes each test start with neither choice stored.
        QSettings().remove("tl.agenda.estimarConIa");
        QSettings().remove("tl.agenda.resumenes");
    }

    // The first column goes into the service's answer exactly as given: text is a refusal, while
    // null or a number such as 3 counts as none. A refusal comes before a missing start date, so
    // the first two rows expect the same three texts. An empty string and a null start both count
    // as missing. An empty expected list stands for the full form.
    void contenido_data()
    {
        QTest::addColumn<QJsonValue>("impedimento");
        QTest::addColumn<QJsonValue>("inicio");
        QTest::addColumn<QStringList>("esperado");
        const QString sinInicio = u"Define el inicio de rodaje en Configuración › Calendario para "
                                  u"poder agendar los strips del guion."_s;
        QTest::newRow("rechazo sin inicio")
            << QJsonValue(u"No en tu plan."_s) << QJsonValue(QString())
            << QStringList {u"Agendar con Nexvia"_s, u"No en tu plan."_s, u"Cerrar"_s};
        QTest::newRow("rechazo") << QJsonValue(u"No en tu plan."_s)
                                 << QJsonValue(GuionAgenda::inicio)
                                 << QStringList {u"Agendar con Nexvia"_s, u"No en tu plan."_s,
                                                 u"Cerrar"_s};
        QTest::newRow("nulo, sin inicio")
            << QJsonValue(QJsonValue::Null) << QJsonValue(QString())
            << QStringList {u"Agendar con Nexvia"_s, sinInicio, u"Cerrar"_s};
        QTest::newRow("número, sin inicio")
            << QJsonValue(3) << QJsonValue(QJsonValue::Null)
            << QStringList {u"Agendar con Nexvia"_s, sinInicio, u"Cerrar"_s};
        QTest::newRow("nulo") << QJsonValue(QJsonValue::Null) << QJsonValue(GuionAgenda::inicio)
                              << QStringList();
    }
    void contenido()
    {
        QFETCH(QJsonValue, impedimento);
        QFETCH(QJsonValue, inicio);
        QFETCH(QStringList, esperado);
        const QList<Escena> escenas {{"a", 2, "1:00", "Ya."}};
        const QString codigo
            = GuionAgenda::crear(m_entorno, escenas, {{"calendario_fecha_inicio_prod", inicio}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        estado(nexvia, codigo, {{"impedimentoAgenda", impedimento}});
        auto g = generador(*sesion, escenas, &nexvia);
        VistaOpcionesAgenda hoja(g.get(), {});
        hoja.show();
        // The form is recognised by two of its named widgets instead of by its whole text, and
        // this row ends before the Escape check.
        if (esperado.isEmpty()) {
            QVERIFY(agendar(&hoja));
            QVERIFY(etiqueta(&hoja, u"descripcion"_s));
            return;
        }
        // The whole list is compared, so a sheet that only gives a reason must show the title, the
        // reason and the close button, with no trace of the form.
        QCOMPARE(visibles(&hoja), esperado);
        QTest::keyClick(&hoja, Qt::Key_Escape);
        QVERIFY(!hoja.isVisible());
    }

    // One unit, the default one included, shows no picker; with two the first stands in, with
    // its counts, until the user picks.
    void lasUnidades()
    {
        // After the id and the number come the time, the summary, the date and the unit. Scene b
        // names no unit and so counts for the first: Primera has one strip, b, and it has no time.
        // Segunda has two, a and c, of which only a lacks a time.
        const QList<Escena> escenas {{"a", 2, {}, "Ya.", {}, "u_2"},
                                     {"b", 2, {}, "Ya."},
                                     {"c", 2, "1:00", "Ya.", {}, "u_2"}};
        const QJsonArray unidades {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}},
                                   QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}}};
        for (const bool dos : {false, true}) {
            const QString codigo = GuionAgenda::crear(
                m_entorno, escenas, dos ? QJsonObject {{"unidades", unidades}} : QJsonObject {});
            auto sesion = E::abrir(codigo);
            auto g = generador(*sesion, escenas, nullptr);
            VistaOpcionesAgenda hoja(g.get(), {});
            hoja.show();
            auto *unidad = visible<QComboBox>(&hoja, u"unidad"_s);
            if (!dos) {
                QVERIFY(!unidad);
                continue;
            }
            QVERIFY(unidad);
            QCOMPARE(unidad->currentText(), u"Primera"_s);
            // Showing Primera is only a display default. The option stays unset until the user
            // picks, even though the counts are already those of the first unit.
            QVERIFY(!g->opciones().unidad);
            QVERIFY(visible<QRadioButton>(&hoja, u"por-asignar"_s)
                        ->accessibleName()
                        .contains(u"(1)"_s));
            QCOMPARE(etiqueta(&hoja, u"sinTiempo"_s)->text(),
                     u"1 escenas no tienen tiempo de rodaje estimado."_s);
            unidad->setFocus();
            QTest::keyClick(unidad, Qt::Key_Down);
            // Down on the closed picker moves to the next entry, and the choice reaches the
            // generator at once, without a confirming step.
            QCOMPARE(g->opciones().unidad, std::optional(u"u_2"_s));
            QVERIFY(visible<QRadioButton>(&hoja, u"por-asignar"_s)
                        ->accessibleName()
                        .contains(u"(2)"_s));
            QCOMPARE(visible<QComboBox>(&hoja, u"unidad"_s)->currentText(), u"Segunda"_s);
        }
    }

    // "todo" keeps the count of the undated strips; the time counts follow the scope.
    void elAlcance()
    {
        const QList<Escena> escenas {
            {"a", 2, {}, "Ya."}, {"b", 2, {}, "Ya.", "2025-03-04"}, {"c", 2, "1:00", "Ya."}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        auto g = generador(*sesion, escenas, nullptr);
        VistaOpcionesAgenda hoja(g.get(), {});
        hoja.show();
        const QString n = u"Sólo los strips por asignar (2). Lo que ya está agendado se queda."_s;
        QCOMPARE(visible<QRadioButton>(&hoja, u"por-asignar"_s)->accessibleName(), n);
        QCOMPARE(etiqueta(&hoja, u"sinTiempo"_s)->text(),
                 u"1 escenas no tienen tiempo de rodaje estimado."_s);
        QTest::mouseClick(visible<QRadioButton>(&hoja, u"todo"_s), Qt::LeftButton);
        QVERIFY(g->opciones().todo());
        QCOMPARE(visible<QRadioButton>(&hoja, u"por-asignar"_s)->accessibleName(), n);
        QVERIFY(visible<QRadioButton>(&hoja, u"todo"_s)->isChecked());
        QCOMPARE(etiqueta(&hoja, u"sinTiempo"_s)->text(),
                 u"2 escenas no tienen tiempo de rodaje estimado."_s);
        QCOMPARE(etiqueta(&hoja, u"jornada"_s)->text(),
                 u"Jornada: 11:00 · meta de 3 páginas por día."_s);
        QCOMPARE(hoja.width(), 560);
    }

    // With a time on its only scene the sheet has nothing to estimate, so the label and both
    // switches of that group are absent, and the button is enabled even without an assistant.
    void sinEscenasSinTiempoNoHayGrupo()
    {
        const QList<Escena> escenas {{"a", 2, "1:00", "Ya."}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        auto g = generador(*sesion, escenas, nullptr);
        VistaOpcionesAgenda hoja(g.get(), {});
        hoja.show();
        QVERIFY(!etiqueta(&hoja, u"sinTiempo"_s));
        QVERIFY(!visible<QCheckBox>(&hoja, u"guardarDuraciones"_s));
        QVERIFY(!visible<QCheckBox>(&hoja, u"estimarConIa"_s));
        QVERIFY(agendar(&hoja)->isEnabled());
    }

    // A refusal of estimates: the local estimate is named, no summaries, no consent asked.
    void sinEstimacionesDelAsistente()
    {
        // Neither scene has a time or a summary, the same list as in elConsentimiento. There the
        // sheet counts two missing summaries and holds the button for consent, so the refusal
        // alone accounts for the difference here.
        const QList<Escena> escenas {{"a", 2}, {"b", 1}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        estado(nexvia, codigo, {{"impedimentoEstimar", "No."}});
        auto g = generador(*sesion, escenas, &nexvia);
        VistaOpcionesAgenda hoja(g.get(), {});
        hoja.show();
        QVERIFY(etiqueta(&hoja, u"sinTiempo"_s));
        QCOMPARE(etiqueta(&hoja, u"porOctavos"_s)->text(),
                 u"Se calcula por sus octavos y su desglose."_s);
        QVERIFY(!etiqueta(&hoja, u"sinResumen"_s));
        QVERIFY(!visible<AvisoConsentimiento>(&hoja, u"avisoConsentimiento"_s));
        QVERIFY(agendar(&hoja)->isEnabled());
    }

    // Follows the consent rule through three sheets on one generator: while either assistant
    // switch is on and consent is missing, the notice shows and the button is disabled. A tick on
    // the sheet, both switches off, or consent already given to the service each release it.
    void elConsentimiento()
    {
        const QList<Escena> escenas {{"a", 2}, {"b", 1}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        auto g = generador(*sesion, escenas, &nexvia);
        {
            VistaOpcionesAgenda hoja(g.get(), {});
            hoja.show();
            QCOMPARE(etiqueta(&hoja, u"sinResumen"_s)->text(), u"2 escenas no tienen resumen."_s);
            QVERIFY(!agendar(&hoja)->isEnabled());
            auto *aviso = visible<AvisoConsentimiento>(&hoja, u"avisoConsentimiento"_s);
            QVERIFY(aviso);
            marcar(aviso->findChild<QCheckBox *>());
            QVERIFY(hoja.acepto());
            QVERIFY(agendar(&hoja)->isEnabled());
            // One switch off is not enough: summaries would still go to the assistant, so the
            // notice stays until the second is off too. Both started on, since one click each
            // leaves them off.
            marcar(visible<QCheckBox>(&hoja, u"estimarConIa"_s));
            QVERIFY(visible<AvisoConsentimiento>(&hoja, u"avisoConsentimiento"_s));
            marcar(visible<QCheckBox>(&hoja, u"resumenes"_s));
            QVERIFY(!g->estimarConIa() && !g->resumenes());
            QVERIFY(!visible<AvisoConsentimiento>(&hoja, u"avisoConsentimiento"_s));
        }
        {
            // A new sheet starts without the tick; with both switches off nothing holds it.
            VistaOpcionesAgenda hoja(g.get(), {});
            hoja.show();
            QVERIFY(!hoja.acepto());
            QVERIFY(agendar(&hoja)->isEnabled());
            // The earlier tick belonged to the sheet that is gone, so turning one switch back on
            // disables the button again.
            marcar(visible<QCheckBox>(&hoja, u"resumenes"_s));
            QVERIFY(!agendar(&hoja)->isEnabled());
        }
        // The summaries switch is still on in the generator from the last block, so it is the
        // consent that keeps the notice away and the button enabled here.
        Tareas::esperar(nexvia.consentir());
        VistaOpcionesAgenda hoja(g.get(), {});
        hoja.show();
        QVERIFY(!visible<AvisoConsentimiento>(&hoja, u"avisoConsentimiento"_s));
        QVERIFY(agendar(&hoja)->isEnabled());
    }

    // Return starts one run; the sheet shows it, a second Return starts nothing, and the
    // proposal goes to the caller as the sheet closes.
    void unaCorrida()
    {
        const QList<Escena> escenas {{"a", 2}, {"b", 1}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        // The estimates answer late enough that the run is still going while the sheet is read,
        // even on a loaded machine.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/ia/agenda/escenas")},
                                   {"retrasoMs", 3000}});
        auto sesion = E::abrir(codigo);
        Nexvia nexvia(codigo);
        Tareas::esperar(nexvia.consentir());
        auto g = generador(*sesion, escenas, &nexvia);
        QList<PropuestaAgenda> listas;
        VistaOpcionesAgenda hoja(g.get(), [&](const PropuestaAgenda &p) { listas.append(p); });
        hoja.show();
        QTest::keyClick(&hoja, Qt::Key_Return);
        // The generator is busy as soon as the key press returns, before any answer, which is what
        // lets it turn down a second start. The label may come a moment later and is waited for.
        QVERIFY(g->ocupado());
        QTRY_VERIFY(etiqueta(&hoja, u"trabajando"_s));
        QCOMPARE(agendar(&hoja)->text(), u"Agendando…"_s);
        QVERIFY(!agendar(&hoja)->isEnabled());
        QTest::keyClick(&hoja, Qt::Key_Return);

        // Reopened mid-run, a new sheet shows the same run.
        {
            // The progress text comes from the generator, so a sheet that did not start the run
            // can show it. Destroying this one at the end of the block neither stops the run nor
            // takes the proposal from the first sheet's callback.
            VistaOpcionesAgenda otra(g.get(), {});
            otra.show();
            QVERIFY(!agendar(&otra)->isEnabled());
            QCOMPARE(etiqueta(&otra, u"trabajando"_s)->text(), *g->trabajando());
        }

        QTRY_COMPARE_WITH_TIMEOUT(listas.size(), 1, 30000);
        QCOMPARE(listas.first().semilla, 1);
        QVERIFY(!hoja.isVisible());
        QCOMPARE(hoja.result(), int(QDialog::Accepted));
        // Two scenes and two presses of Return give a single request, which shows that the second
        // press started nothing.
        QCOMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/ia/agenda/escenas"), "POST").size(), 1);
    }

    // A failed run shows its text in red and leaves the sheet and the options as they were.
    void unaCorridaFallida()
    {
        // The only scene already has a date, so under the default scope there is nothing left to
        // schedule and the run fails.
        const QList<Escena> escenas {{"a", 2, "1:00", "Ya.", "2025-03-04"}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        auto g = generador(*sesion, escenas, nullptr);
        PropuestaAgenda::Opciones opciones;
        opciones.prioridad = AgendaRodaje::Prioridad::reparto;
        opciones.comidas = false;
        // Set before the sheet exists, so the sheet has to read them from the generator. They are
        // compared whole after the failure, then again through the widgets.
        g->setOpciones(opciones);
        QList<PropuestaAgenda> listas;
        VistaOpcionesAgenda hoja(g.get(), [&](const PropuestaAgenda &p) { listas.append(p); });
        hoja.show();
        QTest::mouseClick(agendar(&hoja), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(etiqueta(&hoja, u"error"_s), 30000);
        QCOMPARE(etiqueta(&hoja, u"error"_s)->text(), u"No hay strips por asignar."_s);
        QVERIFY(etiqueta(&hoja, u"error"_s)->styleSheet().contains(u"#ff3b30"_s));
        QVERIFY(hoja.isVisible());
        QVERIFY(listas.isEmpty());
        QCOMPARE(g->opciones(), opciones);
        QVERIFY(visible<QToolButton>(&hoja, u"reparto"_s)->isChecked());
        QVERIFY(!visible<QCheckBox>(&hoja, u"comidas"_s)->isChecked());
        QVERIFY(agendar(&hoja)->isEnabled());
    }

    // A sheet closed while its run goes on still hands the proposal over.
    void cerradaAntesDeTerminar()
    {
        const QList<Escena> escenas {{"a", 2, "1:00", "Ya."}};
        const QString codigo = GuionAgenda::crear(m_entorno, escenas);
        auto sesion = E::abrir(codigo);
        auto g = generador(*sesion, escenas, nullptr);
        QList<PropuestaAgenda> listas;
        auto hoja = std::make_unique<VistaOpcionesAgenda>(
            g.get(), [&](const PropuestaAgenda &p) { listas.append(p); });
        hoja->show();
        QTest::mouseClick(agendar(hoja.get()), Qt::LeftButton);
        // Cancelling closes the sheet but leaves the run going. The sheet is then destroyed as
        // well, so the proposal must reach the callback without it; the generator and the list are
        // still alive to receive it.
        QTest::mouseClick(visible<QPushButton>(hoja.get(), u"cancelar"_s), Qt::LeftButton);
        QVERIFY(!hoja->isVisible());
        hoja.reset();
        QTRY_COMPARE_WITH_TIMEOUT(listas.size(), 1, 30000);
    }
};

// The class carries Q_OBJECT inside a .cpp, so the moc output has to be included below its
// definition, or its meta-object would be missing at link time.
REGISTRAR_PRUEBA(tst_VistaOpcionesAgenda)

#include "tst_VistaOpcionesAgenda.moc"
