// The notice that a finished job left results to review, offscreen over a session whose
// assistant is loaded from the stand-in service on loopback: which message and button each kind
// of result gets, when it stands, and what its button and close mark do.
#include "asistente/AvisoListoIa.h"

#include "EntornoSesion.h"

#include "asistente/HojasNexvia.h"
#include "sesion/Nexvia.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The expected wordings are written out here in full, so a change to the notice's text has to be
// repeated in these constants.
const QString mensajeSugerencias
    = u"Nexvia ha terminado de sugerir los elementos del breakdown. Estos elementos aún no se "
      u"guardan en el proyecto. Por favor revisa y acepta o rechaza las sugerencias."_s;
const QString mensajeRevision
    = u"Nexvia ha terminado de revisar el desglose. Nada cambia en el proyecto hasta que "
      u"apliques las correcciones y aceptes lo que falta. Por favor revisa los resultados."_s;
const QString mensajeDias = u"Nexvia ha terminado de intuir los script days. Aún no se guardan "
                            u"en el proyecto. Por favor revísalos y aplícalos."_s;

// Two scenes with a day each, which the assistant counts as two pending results.
const QJsonObject dias {{"e1", QJsonObject {{"dia", "1"}}}, {"e2", QJsonObject {{"dia", "2"}}}};

} // namespace

class tst_AvisoListoIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Parent of the notices made by aviso(). It is shown once for the whole run, because a child's
    // isVisible() is false while its parent is hidden.
    QWidget m_contenido;
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;
    // The window's actions, the review sheet's among them.
    std::unique_ptr<AccionesEditor> m_acciones;

    // Valid only after abrir(), and until cleanup() drops the session; the same goes for revisar()
    // with respect to m_acciones.
    Nexvia &nexvia() { return m_sesion->nexvia(); }
    QAction &revisar() { return m_acciones->hoja(HojasNexvia::revision); }
    bool revisionPedida() const { return m_acciones->abierta(HojasNexvia::revision); }

    // Opens a new script with a fresh set of window actions, so no sheet counts as open from an
    // earlier test. It must come before estado() and aviso(), which use both.
    void abrir()
    {
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        m_sesion = E::abrir(m_codigo);
        m_acciones = std::make_unique<AccionesEditor>();
        // An hour between polls keeps timed reads out of the test: the results change when
        // estado() reads them.
        nexvia().setEsperaSondeo(1h);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // Sets the script's state in the service and then makes the assistant read it, waiting for the
    // end. Without the read the assistant would go on holding the old results. An empty object
    // takes the pending results away.
    void estado(const QJsonObject &cuerpo)
    {
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"estado", cuerpo}});
        Tareas::esperar(nexvia().leerDesglose());
    }
    // Makes a notice that is placed again at its size hint whenever it appears or goes. The parent
    // has no layout to do this, and a notice without a proper size could not be clicked reliably.
    std::unique_ptr<AvisoListoIa> aviso()
    {
        auto a = std::make_unique<AvisoListoIa>(nexvia(), revisar(), &m_contenido);
        // The lambda captures the raw pointer, since the unique_ptr itself is moved out to the
        // caller. With the notice as context object, the connection ends when the notice is
        // destroyed.
        connect(a.get(), &AvisoListoIa::mostradoCambiado, a.get(),
                [a = a.get()] { a->setGeometry(QRect(QPoint(0, 0), a->sizeHint())); });
        return a;
    }
    // Relies on the notice carrying an opacity effect from its construction; the cast is
    // unchecked.
    static qreal opacidad(AvisoListoIa &a)
    {
        return static_cast<QGraphicsOpacityEffect *>(a.graphicsEffect())->opacity();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_AvisoListoIa"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_contenido.resize(1100, 700);
        m_contenido.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_contenido));
    }
    void init() { m_entorno.reiniciar(); }
    // The notices are locals of each test, so they are already gone when the session whose
    // assistant they refer to is dropped.
    void cleanup() { m_sesion.reset(); }

    void elMensajeSigueALosResultados_data()
    {
        QTest::addColumn<QJsonObject>("resultados");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("boton");
        // The corrections are empty on purpose: findings alone must be enough for the review's
        // message.
        const QJsonObject hallazgos {
            {"correcciones", QJsonArray {}},
            {"hallazgos", QJsonArray {QJsonObject {{"id", "h1"}, {"texto", "Falta el perro."}}}}};
        QTest::newRow("revisión con sólo hallazgos")
            << QJsonObject {{"revision", hallazgos}} << mensajeRevision << u"Revisar sugerencias"_s;
        // With both kinds present the review's message wins over that of the script days.
        QTest::newRow("revisión con script days")
            << QJsonObject {{"revision", hallazgos}, {"scriptDays", dias}} << mensajeRevision
            << u"Revisar sugerencias"_s;
        QTest::newRow("desglose con sólo script days")
            << QJsonObject {{"scriptDays", dias}} << mensajeDias << u"Revisar script days"_s;
        // Suggestions also win over script days, whose own message is left for when they come
        // alone.
        QTest::newRow("sugerencias y script days")
            << QJsonObject {{"scriptDays", dias},
                            {"sugerencias",
                             QJsonArray {QJsonObject {
                                 {"id", "s1"}, {"texto", "perro"}, {"categoria", "Animales"}}}}}
            << mensajeSugerencias << u"Revisar sugerencias"_s;
    }
    void elMensajeSigueALosResultados()
    {
        QFETCH(QJsonObject, resultados);
        QFETCH(QString, mensaje);
        QFETCH(QString, boton);
        abrir();
        estado(resultados);
        // Results are pending before the flag is raised, so the hidden notice below is due to the
        // flag and not to a lack of results.
        QVERIFY(nexvia().pendientes() >= 1);
        auto a = aviso();
        QVERIFY(!a->isVisible());

        nexvia().setAvisoListo(true);
        QVERIFY(a->mostrado());
        QVERIFY(a->isVisible());
        QCOMPARE(a->findChild<QLabel *>(u"mensaje"_s)->text(), mensaje);
        QCOMPARE(a->findChild<QPushButton *>(u"revisar"_s)->text(), boton);
        QCOMPARE(a->findChild<QToolButton *>(u"cerrar"_s)->toolTip(), u"Cerrar");
        // It fades in, and the notice itself is never wider than 576.
        QTRY_COMPARE(opacidad(*a), 1.0);
        QVERIFY(a->findChild<QWidget *>(u"tarjeta"_s)->width() <= 576);
    }

    // Laid out at its size hint, in a wide window and a narrow one, the card holds all of its
    // wrapped message and its button: nothing is cut at its top or bottom.
    void laTarjetaCabeEnteraEnSuAviso_data()
    {
        // The first window is wider than the card's limit of 576 and the second narrower, which
        // forces the message onto more lines.
        QTest::addColumn<int>("anchoVentana");
        QTest::newRow("ancha") << 1100;
        QTest::newRow("angosta") << 420;
    }
    void laTarjetaCabeEnteraEnSuAviso()
    {
        QFETCH(int, anchoVentana);
        abrir();
        estado({{"revision",
                 QJsonObject {{"correcciones", QJsonArray {}},
                              {"hallazgos",
                               QJsonArray {QJsonObject {{"id", "h1"}, {"texto", "Perro."}}}}}}});
        QWidget ventana;
        ventana.resize(anchoVentana, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // Built here and not through aviso(), because the parent's width is what varies. Being
        // declared after ventana, the notice is destroyed first, so the parent does not try to
        // delete an object on the stack.
        AvisoListoIa a(nexvia(), revisar(), &ventana);
        connect(&a, &AvisoListoIa::mostradoCambiado, &a,
                [&a] { a.setGeometry(QRect(QPoint(0, 0), a.sizeHint())); });
        nexvia().setAvisoListo(true);
        QVERIFY(a.isVisible());
        auto *tarjeta = a.findChild<QWidget *>(u"tarjeta"_s);
        auto *mensaje = a.findChild<QLabel *>(u"mensaje"_s);
        auto *revisar = a.findChild<QPushButton *>(u"revisar"_s);
        // Layouts settle when events are processed, so the geometry is read once the card has a
        // height.
        QTRY_VERIFY(tarjeta->height() > 0);
        QVERIFY(a.width() <= anchoVentana);
        QVERIFY(tarjeta->geometry().top() >= 0);
        // QRect::bottom() is top plus height minus one: a card from 0 with height 100 ends at 99,
        // which fits in a notice 100 high. Hence the strict comparison.
        QVERIFY(tarjeta->geometry().bottom() < a.height());
        // Compares the label's real height with what its text needs at its real width; a smaller
        // one would cut off the last lines.
        QVERIFY2(mensaje->height() >= mensaje->heightForWidth(mensaje->width()),
                 qPrintable(u"%1 < %2"_s.arg(mensaje->height())
                                .arg(mensaje->heightForWidth(mensaje->width()))));
        QVERIFY(mensaje->geometry().top() >= 0);
        QVERIFY(revisar->geometry().bottom() < tarjeta->height());
    }

    // The notice needs both the raised flag and pending results. Here the flag stays up while the
    // results come and go.
    void sinResultadosPendientesNoSeMuestra()
    {
        abrir();
        auto a = aviso();
        nexvia().setAvisoListo(true);
        QCOMPARE(nexvia().pendientes(), 0);
        QVERIFY(!a->mostrado());
        QVERIFY(!a->isVisible());

        // Results come: it stands; they go, and it fades away with the flag still raised.
        estado({{"scriptDays", dias}});
        QVERIFY(a->mostrado());
        QVERIFY(a->isVisible());
        estado({});
        QVERIFY(!a->mostrado());
        // mostrado() changes at once, but the widget remains visible until its fade ends, so this
        // check has to wait.
        QTRY_VERIFY(!a->isVisible());
        QVERIFY(nexvia().avisoListo());
    }

    void laCruzSoloLoBaja()
    {
        abrir();
        estado({{"scriptDays", dias}});
        auto a = aviso();
        nexvia().setAvisoListo(true);
        QVERIFY(a->isVisible());
        // Waits for the fade-in to end, so the click does not fall in the middle of the animation.
        QTRY_COMPARE(opacidad(*a), 1.0);

        QTest::mouseClick(a->findChild<QToolButton *>(u"cerrar"_s), Qt::LeftButton);
        QVERIFY(!nexvia().avisoListo());
        QVERIFY(!revisionPedida());
        QVERIFY(!a->mostrado());
        QTRY_VERIFY(!a->isVisible());
        // Closing lowers the flag and leaves the results alone: the days of e1 and e2 are still
        // pending.
        QCOMPARE(nexvia().pendientes(), 2);
    }

    // The button does two things: it opens the review sheet and lowers the flag, so the notice
    // goes away too.
    void elBotonAbreLaRevision()
    {
        abrir();
        estado({{"scriptDays", dias}});
        auto a = aviso();
        nexvia().setAvisoListo(true);
        QTRY_COMPARE(opacidad(*a), 1.0);

        QTest::mouseClick(a->findChild<QPushButton *>(u"revisar"_s), Qt::LeftButton);
        QVERIFY(revisionPedida());
        QVERIFY(!nexvia().avisoListo());
        QTRY_VERIFY(!a->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_AvisoListoIa)
#include "tst_AvisoListoIa.moc"
