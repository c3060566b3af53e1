// The breakdown start sheet over a real session whose assistant is loaded from the stand-in
// service on loopback: which face each state of the assistant gets, the options and the request
// they make, the consent box, the start and the stop, with real clicks and keys.
#include "asistente/VistaDesglosarIa.h"

#include "EntornoSesion.h"
#include "Modales.h"

#include "asistente/AvisoConsentimiento.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The sheet and the tests share these four keys: guardar() fills them before a sheet opens, the
// tests read them back after clicks, and init() removes them. A key changed on one side alone
// would leave the tests looking at an entry the sheet never touches.
const QString claveUtileria = u"tl.ia.utileria"_s;
const QString claveAutorevision = u"tl.ia.autorevision"_s;
const QString claveScriptDays = u"tl.ia.scriptdays"_s;
const QString claveVestuario = u"tl.ia.vestuariopordia"_s;

// Compared whole, both in the rows of laCaraSigueAlEstado and on the button itself, so it has to
// match the sheet's wording letter by letter.
const QString detener = u"Detener el desglose automático"_s;

// The first child of type T, with that object name if one is given, that is not hidden inside
// `hoja`; null when there is none, so a caller that dereferences the result at once relies on the
// widget being there. isVisibleTo() asks about the sheet's own contents, so the answer does not
// depend on the sheet being on screen.
template<typename T>
T *visible(QWidget *hoja, const QString &nombre = {})
{
    // A hidden widget can share its type or name with the one on show, so the search goes past
    // hidden matches instead of stopping at the first.
    for (T *w : hoja->findChildren<T *>(nombre)) {
        if (w->isVisibleTo(hoja))
            return w;
    }
    return nullptr;
}

// The texts the sheet shows now, in order, leaving out the face it is dropping.
QStringList visibles(QWidget *hoja)
{
    // findChildren() follows the tree of objects, not positions on screen, so the expected lists
    // in the data rows are in that order.
    QStringList lista;
    for (QWidget *w : hoja->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(hoja))
            continue;
        // Widgets without text are left out. A progress bar is neither a label nor a button, so a
        // "1/3" in the list comes from a label, and barra() checks the bar apart.
        if (auto *etiqueta = qobject_cast<QLabel *>(w); etiqueta && !etiqueta->text().isEmpty())
            lista.append(etiqueta->text());
        else if (auto *boton = qobject_cast<QAbstractButton *>(w);
                 boton && !boton->text().isEmpty())
            lista.append(boton->text());
    }
    return lista;
}

// The face shown: "avance", "rechazo" or "opciones".
QString cara(QWidget *hoja)
{
    // The first name with a visible widget wins. With none of the three the result is a null
    // string, which fails the comparison with an expected face.
    for (const QString &nombre : {u"avance"_s, u"rechazo"_s, u"opciones"_s})
        if (visible<QWidget>(hoja, nombre))
            return nombre;
    return {};
}

// The progress bar as "value/maximum", or nothing without one.
QString barra(QWidget *hoja)
{
    // Bar and label are read separately because they can differ: with 2 done and no total the
    // label says 2/1 while the bar stands at 1/1.
    auto *b = visible<QProgressBar>(hoja);
    return b ? QString::number(b->value()) + u'/' + QString::number(b->maximum()) : QString();
}

// A click on a button's own box, which a long label leaves at the left edge.
void pulsarCasilla(QAbstractButton *boton)
{
    // A QVERIFY in a helper records the failure but returns only from the helper; the calling test
    // goes on to its next line.
    QVERIFY(boton);
    // Without a position QTest would click the centre of the widget, so the point is given: 6
    // pixels in, at half height.
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
}

// Answers a confirmation with `boton`, writing its message down first.
Modales::Respuesta anotar(QStringList &mensajes, const QString &boton)
{
    // The list is captured by reference and the button's text by copy, so the list must outlive
    // the Modales object that runs this answer. The message is stored before the button is
    // pressed.
    return [&mensajes, boton](const Modales::Modal &modal) {
        if (modal.aviso)
            mensajes.append(modal.aviso->detalle);
        return Modales::pulsar(boton)(modal);
    };
}

} // namespace

class tst_VistaDesglosarIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QWidget m_ventana;
    // Set by abrir(). The hooks and routes below are built from it, so they mean nothing until a
    // script is open.
    QString m_codigo;
    // The sheets are built over this session but are locals of each test, so they are destroyed
    // before cleanup() resets it, even when a check fails and the test returns early.
    std::unique_ptr<SesionGuion> m_sesion;

    // Dereferences the session, so abrir() must have run first.
    Nexvia &nexvia() { return m_sesion->nexvia(); }

    // Ana's script, open in a session whose assistant is loaded. Its poll waits long enough
    // that only the tests move the job on.
    void abrir(bool consentido = false)
    {
        // The order matters: the script must exist before its consent can be set, and the consent
        // must be set before cargar() so that the load finds it.
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        if (consentido)
            m_entorno.servicio.gancho("POST", u"agenda"_s,
                                      QJsonObject {{"codigo", m_codigo}, {"consentido", true}});
        m_sesion = E::abrir(m_codigo);
        // Set before cargar(), so that no poll begun by the load can use a shorter wait.
        nexvia().setEsperaSondeo(1h);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }

    // The assistant's state as the service reports it, read again.
    void estado(const QJsonObject &cuerpo)
    {
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"estado", cuerpo}});
        Tareas::esperar(nexvia().leerDesglose());
    }

    // Returns null when the window is not exposed in time, which is why callers check the pointer
    // first. open() returns at once, unlike exec(), so the test can go on to click and type; the
    // caller owns the sheet.
    std::unique_ptr<VistaDesglosarIa> hoja(const QString &tipo)
    {
        auto vista = std::make_unique<VistaDesglosarIa>(tipo, *m_sesion, &m_ventana);
        vista->open();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    // The logged requests for one route and method. The route is compared again for equality, so
    // an entry returned for a longer route is not counted.
    QJsonArray pedidos(const QString &resto, const QString &metodo)
    {
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(m_codigo, resto))
                lista.append(entrada);
        return lista;
    }
    // Start and stop share this route and differ in the method: POST starts a job and DELETE stops
    // it. Counting by route alone would mix them.
    QJsonArray trabajos() { return pedidos(u"/ia/desglose"_s, u"POST"_s); }
    QJsonArray consentimientos() { return pedidos(u"/ia/consentimiento"_s, u"POST"_s); }

    // The log holds the body as text inside the entry. Text that does not parse gives an empty
    // object, which then fails the comparison with the expected body.
    static QJsonObject cuerpo(const QJsonValue &entrada)
    {
        return QJsonDocument::fromJson(entrada.toObject().value("cuerpo").toString().toUtf8())
            .object();
    }

    // A job of the stand-in's, started by `usuario` as from another machine.
    void iniciarEnElServicio(const ServicioPrueba::Usuario &usuario, int total)
    {
        // Consent and the planned job are in place before the POST that starts it. The request
        // goes through the account's client and not the session, so the session knows nothing of
        // the job until the test calls leerDesglose().
        m_entorno.servicio.gancho("POST", u"agenda"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"consentido", true}});
        const QJsonObject dias {{"e00000000", QJsonObject {{"dia", "1"}}}};
        const QJsonObject trabajo {{"total", total},
                                   {"resultados", QJsonObject {{"scriptDays", dias}}}};
        m_entorno.servicio.gancho("POST", u"ia"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"trabajo", trabajo}});
        // The token is shared by the whole process, so it is changed for this one request and put
        // back once the answer has come. Left in place, it would make the test's later requests as
        // `usuario`.
        Cuenta::shared().setToken(usuario.token);
        Tareas::esperar(Cuenta::shared().cliente().nexvia(
            u"POST"_s, E::ruta(m_codigo, u"/ia/desglose"_s), QJsonObject {{"tipo", "desglose"}}));
        Cuenta::shared().setToken(m_entorno.ana.token);
    }
    void avanzar()
    {
        m_entorno.servicio.gancho("POST", u"ia/avanzar"_s, QJsonObject {{"codigo", m_codigo}});
    }

    // Stores the values as given, with no check, so a test can leave combinations such as the
    // wardrobe option on with script days off, or an unknown `utileria`. It has to run before the
    // sheet is built.
    void guardar(const QString &utileria, bool autorevision, bool scriptDays, bool vestuario)
    {
        QSettings ajustes;
        ajustes.setValue(claveUtileria, utileria);
        ajustes.setValue(claveAutorevision, autorevision);
        ajustes.setValue(claveScriptDays, scriptDays);
        ajustes.setValue(claveVestuario, vestuario);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar() returns an empty string on success and otherwise the reason, which becomes the
        // failure message. When initTestCase() fails, Qt Test runs none of the test functions.
        const QString fallo = m_entorno.iniciar(u"tst_VistaDesglosarIa"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_ventana.resize(900, 700);
        m_ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ventana));
    }
    void init()
    {
        m_entorno.reiniciar();
        QSettings ajustes;
        // The keys are removed, not set to false, because some tests tell "never stored" from
        // "stored as false" with contains().
        for (const QString &clave :
             {claveUtileria, claveAutorevision, claveScriptDays, claveVestuario})
            ajustes.remove(clave);
    }
    void cleanup()
    {
        m_sesion.reset();
        // The test's own sheet is already destroyed here, so a modal widget still active is one
        // that was left open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // `textos` is compared only for the progress and refusal faces, so rows that expect "opciones"
    // leave it empty. A null `progreso` means that no bar may be visible.
    void laCaraSigueAlEstado_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QJsonObject>("estadoIa");
        QTest::addColumn<QString>("esperada");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("progreso");
        const QString desglosar = u"Desglosar automáticamente"_s;
        const QString analizando = u"Analizando con Nexvia"_s;
        const auto avance = [](const QJsonObject &registro) {
            return QJsonObject {{"analizando", registro}};
        };

        // A running job wins over an impediment: the refusal text must not appear while there is
        // progress to show.
        QTest::newRow("en curso y con impedimento: el avance")
            << u"desglose"_s
            << QJsonObject {{"analizando",
                             QJsonObject {
                                 {"tipo", "desglose"}, {"mio", true}, {"hechos", 1}, {"total", 3}}},
                            {"impedimento", "No en tu plan."}}
            << u"avance"_s << QStringList {desglosar, analizando, u"1/3"_s, detener, u"Cerrar"_s}
            << u"1/3"_s;
        // With `mio` false there is no bar, count or stop button, even though the record carries 1
        // of 3.
        QTest::newRow("de otra persona: sólo su frase")
            << u"desglose"_s
            << avance({{"tipo", "desglose"},
                       {"mio", false},
                       {"autor", "Beto"},
                       {"hechos", 1},
                       {"total", 3}})
            << u"avance"_s
            << QStringList {desglosar, u"Beto está desglosando el guion automáticamente."_s,
                            u"Cerrar"_s}
            << QString();
        // A missing `mio` is not the same as false: the bar and the count stay, and only the stop
        // button goes.
        QTest::newRow("sin mio: barra y cuenta, sin detener")
            << u"desglose"_s << avance({{"tipo", "desglose"}, {"hechos", 1}, {"total", 3}})
            << u"avance"_s << QStringList {desglosar, analizando, u"1/3"_s, u"Cerrar"_s}
            << u"1/3"_s;
        // The count keeps the real 2 over a total taken as 1, while the bar stops at its maximum:
        // 2/1 in the label, 1/1 in the bar.
        QTest::newRow("sin total: contra 1")
            << u"desglose"_s << avance({{"mio", true}, {"hechos", 2}}) << u"avance"_s
            << QStringList {desglosar, analizando, u"2/1"_s, detener, u"Cerrar"_s} << u"1/1"_s;
        // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator, so a
        // total of 0 has to reach it as 1.
        QTest::newRow("total 0: contra 1")
            << u"desglose"_s << avance({{"mio", true}, {"hechos", 0}, {"total", 0}}) << u"avance"_s
            << QStringList {desglosar, analizando, u"0/1"_s, detener, u"Cerrar"_s} << u"0/1"_s;
        // Fractions are cut, not rounded: 2.9 and 4.5 give 2/4, where rounding would give 3/5.
        QTest::newRow("fracciones cortadas")
            << u"desglose"_s << avance({{"mio", true}, {"hechos", 2.9}, {"total", 4.5}})
            << u"avance"_s << QStringList {desglosar, analizando, u"2/4"_s, detener, u"Cerrar"_s}
            << u"2/4"_s;
        // A string is not read as a number even if it looks like one: "3" counts as 0 done, and
        // "doce" as no total, which becomes 1.
        QTest::newRow("cuentas que no son números")
            << u"desglose"_s << avance({{"mio", true}, {"hechos", "3"}, {"total", "doce"}})
            << u"avance"_s << QStringList {desglosar, analizando, u"0/1"_s, detener, u"Cerrar"_s}
            << u"0/1"_s;
        // Stopping wins over the merging phase in the label, and the stop button goes, since the
        // stop has already been asked for.
        QTest::newRow("deteniendo y unificando")
            << u"desglose"_s
            << avance({{"mio", true},
                       {"deteniendo", true},
                       {"fase", "unificando"},
                       {"hechos", 2},
                       {"total", 3}})
            << u"avance"_s << QStringList {desglosar, u"Deteniendo…"_s, u"2/3"_s, u"Cerrar"_s}
            << u"2/3"_s;
        QTest::newRow("unificando")
            << u"desglose"_s
            << avance({{"mio", true}, {"fase", "unificando"}, {"hechos", 3}, {"total", 3}})
            << u"avance"_s
            << QStringList {desglosar, u"Unificando…"_s, u"3/3"_s, detener, u"Cerrar"_s}
            << u"3/3"_s;
        // The title comes from the sheet's own type and the label from the job's, so a revision
        // sheet can show an analysis under way. The next row has the opposite pair.
        QTest::newRow("hoja de revisión durante un desglose")
            << u"revision"_s
            << avance({{"tipo", "desglose"}, {"mio", true}, {"hechos", 0}, {"total", 2}})
            << u"avance"_s
            << QStringList {u"Revisar desglose"_s, analizando, u"0/2"_s, detener, u"Cerrar"_s}
            << u"0/2"_s;
        QTest::newRow("una revisión en curso")
            << u"desglose"_s
            << avance({{"tipo", "revision"}, {"mio", true}, {"hechos", 1}, {"total", 2}})
            << u"avance"_s
            << QStringList {desglosar, u"Revisando con Nexvia"_s, u"1/2"_s, detener, u"Cerrar"_s}
            << u"1/2"_s;
        // The tags are part of the expected text: they must reach the label unchanged and be shown
        // as characters.
        QTest::newRow("impedimento solo: su texto y Cerrar")
            << u"desglose"_s << QJsonObject {{"impedimento", "<b>Tu plan</b> no incluye Nexvia."}}
            << u"rechazo"_s
            << QStringList {desglosar, u"<b>Tu plan</b> no incluye Nexvia."_s, u"Cerrar"_s}
            << QString();
        // A value of the wrong type counts as absent, so a string here leaves the options on show.
        // The next two rows do the same with an array and with a numeric impediment.
        QTest::newRow("analizando que no es objeto: sin avance")
            << u"desglose"_s << QJsonObject {{"analizando", "sí"}} << u"opciones"_s << QStringList()
            << QString();
        QTest::newRow("analizando que no es objeto, con impedimento")
            << u"revision"_s << QJsonObject {{"analizando", QJsonArray {1}}, {"impedimento", "No."}}
            << u"rechazo"_s << QStringList {u"Revisar desglose"_s, u"No."_s, u"Cerrar"_s}
            << QString();
        QTest::newRow("impedimento que no es texto")
            << u"desglose"_s << QJsonObject {{"impedimento", 3}} << u"opciones"_s << QStringList()
            << QString();
    }
    void laCaraSigueAlEstado()
    {
        QFETCH(QString, tipo);
        QFETCH(QJsonObject, estadoIa);
        QFETCH(QString, esperada);
        QFETCH(QStringList, textos);
        QFETCH(QString, progreso);
        abrir();
        estado(estadoIa);
        auto vista = hoja(tipo);
        QVERIFY(vista);

        QCOMPARE(vista->width(), 480);
        QCOMPARE(cara(vista.get()), esperada);
        // The options face has its own tests for boxes, buttons and consent text, so here it is
        // enough that it is the face shown.
        if (esperada != u"opciones")
            QCOMPARE(visibles(vista.get()), textos);
        QCOMPARE(barra(vista.get()), progreso);
        // What the service says is shown as it says it, never as markup.
        for (QLabel *etiqueta : vista->findChildren<QLabel *>())
            if (!qobject_cast<AvisoConsentimiento *>(etiqueta->parentWidget()))
                QCOMPARE(etiqueta->textFormat(), Qt::PlainText);

        // Escape is "Cerrar" (or "Cancelar"): the sheet goes, asking nothing.
        m_entorno.servicio.borrarPeticiones();
        // The log was emptied just before, so a request found after this key can only come from
        // closing the sheet.
        QTest::keyClick(vista.get(), Qt::Key_Escape);
        QVERIFY(!vista->isVisible());
        QCOMPARE(vista->result(), int(QDialog::Rejected));
        QVERIFY(trabajos().isEmpty());
        QVERIFY(consentimientos().isEmpty());
    }

    // A job that moves on and ends while the sheet is open: the face follows it.
    void laCaraSigueAlTrabajoMientrasEstaAbierta()
    {
        // The sheet is built once and never reopened here: each leerDesglose() must change its
        // face through the session alone.
        abrir();
        iniciarEnElServicio(m_entorno.ana, 1);
        Tareas::esperar(nexvia().leerDesglose());
        auto vista = hoja(u"desglose"_s);
        QVERIFY(vista);
        QCOMPARE(cara(vista.get()), u"avance");
        QCOMPARE(barra(vista.get()), u"0/1");

        avanzar();
        Tareas::esperar(nexvia().leerDesglose());
        QCOMPARE(cara(vista.get()), u"avance");
        QCOMPARE(visible<QLabel>(vista.get(), u"cuenta"_s)->text(), u"1/1");
        QCOMPARE(barra(vista.get()), u"1/1");

        // The step after 1/1 ends the job. The sheet must stay open and go back to the options,
        // with the start button available again.
        avanzar();
        Tareas::esperar(nexvia().leerDesglose());
        QCOMPARE(cara(vista.get()), u"opciones");
        QVERIFY(vista->isVisible());
        QVERIFY(visible<QPushButton>(vista.get(), u"empezar"_s));
    }

    // `guardado` lists the stored values in the order of guardar()'s parameters, with "1" for
    // true; an empty list means that nothing is stored. `esperado` is the whole body of the
    // request, so an extra field fails too.
    void elPedidoSaleDeLasOpcionesGuardadas_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("guardado");
        QTest::addColumn<QJsonObject>("esperado");
        const QStringList todo {u"props"_s, u"1"_s, u"1"_s, u"1"_s};
        QTest::newRow("desglose sin nada guardado") << u"desglose"_s << QStringList()
                                                    << QJsonObject {{"tipo", "desglose"},
                                                                    {"utileria", "separada"},
                                                                    {"autorevision", false},
                                                                    {"scriptDays", false},
                                                                    {"vestuarioPorDia", false}};
        QTest::newRow("desglose con todo") << u"desglose"_s << todo
                                           << QJsonObject {{"tipo", "desglose"},
                                                           {"utileria", "props"},
                                                           {"autorevision", true},
                                                           {"scriptDays", true},
                                                           {"vestuarioPorDia", true}};
        // The wardrobe option is stored as on but must be sent as false, because it only counts
        // together with script days.
        QTest::newRow("vestuario guardado sin script days")
            << u"desglose"_s << QStringList {u"separada"_s, u"0"_s, u"0"_s, u"1"_s}
            << QJsonObject {{"tipo", "desglose"},
                            {"utileria", "separada"},
                            {"autorevision", false},
                            {"scriptDays", false},
                            {"vestuarioPorDia", false}};
        // Of all that is stored, a revision takes only `utileria`; the three switches go out as
        // false.
        QTest::newRow("revisión con todo guardado") << u"revision"_s << todo
                                                    << QJsonObject {{"tipo", "revision"},
                                                                    {"utileria", "props"},
                                                                    {"autorevision", false},
                                                                    {"scriptDays", false},
                                                                    {"vestuarioPorDia", false}};
        // An unknown value is sent as "separada", while the test later checks that the stored
        // "toda" is left as it was.
        QTest::newRow("utilería desconocida")
            << u"desglose"_s << QStringList {u"toda"_s, u"0"_s, u"1"_s, u"0"_s}
            << QJsonObject {{"tipo", "desglose"},
                            {"utileria", "separada"},
                            {"autorevision", false},
                            {"scriptDays", true},
                            {"vestuarioPorDia", false}};
    }
    void elPedidoSaleDeLasOpcionesGuardadas()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, guardado);
        QFETCH(QJsonObject, esperado);
        // The settings are written before the session and the sheet exist, so the sheet finds them
        // when it is built.
        if (!guardado.isEmpty())
            guardar(guardado[0], guardado[1] == u"1", guardado[2] == u"1", guardado[3] == u"1");
        abrir(true);
        auto vista = hoja(tipo);
        QVERIFY(vista);

        // The boxes show what is stored; a revision offers none of them. The wardrobe box is
        // off while script days are, and still shows its stored value.
        auto *vestuario = visible<QCheckBox>(vista.get(), u"vestuarioPorDia"_s);
        if (tipo == u"revision") {
            QVERIFY(!vestuario);
            QVERIFY(!visible<QCheckBox>(vista.get(), u"autorevision"_s));
            QVERIFY(!visible<QCheckBox>(vista.get(), u"scriptDays"_s));
        } else {
            QVERIFY(vestuario);
            // A key that was never stored reads as false, so the same checks serve the row with
            // nothing saved.
            const bool scriptDays = QSettings().value(claveScriptDays).toBool();
            QCOMPARE(visible<QCheckBox>(vista.get(), u"scriptDays"_s)->isChecked(), scriptDays);
            QCOMPARE(vestuario->isEnabled(), scriptDays);
            QCOMPARE(vestuario->isChecked(), QSettings().value(claveVestuario).toBool());
        }
        // The radio buttons are named after the values they send, so the expected `utileria` is
        // also the name of the button to find.
        QVERIFY(
            visible<QRadioButton>(vista.get(), esperado.value("utileria").toString())->isChecked());

        QTest::keyClick(vista.get(), Qt::Key_Return);
        QTRY_COMPARE(trabajos().size(), 1);
        QCOMPARE(cuerpo(trabajos().first()), esperado);
        QVERIFY(!vista->isVisible());
        QCOMPARE(vista->result(), int(QDialog::Accepted));
        QVERIFY(consentimientos().isEmpty());
        // The sheet wrote nothing back.
        QSettings ajustes;
        // With nothing stored, showing and sending the defaults must not create the keys.
        if (guardado.isEmpty()) {
            for (const QString &clave :
                 {claveUtileria, claveAutorevision, claveScriptDays, claveVestuario})
                QVERIFY(!ajustes.contains(clave));
        } else {
            QCOMPARE(ajustes.value(claveUtileria).toString(), guardado[0]);
            QCOMPARE(ajustes.value(claveAutorevision).toBool(), guardado[1] == u"1");
            QCOMPARE(ajustes.value(claveScriptDays).toBool(), guardado[2] == u"1");
            QCOMPARE(ajustes.value(claveVestuario).toBool(), guardado[3] == u"1");
        }
        // Waits for the answer to the start, so that cleanup() does not destroy the session with
        // the request still under way.
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
    }

    // Each change is stored at once; the wardrobe box follows script days without losing its
    // value.
    void lasOpcionesSeGuardanAlCambiar()
    {
        abrir(true);
        auto vista = hoja(u"desglose"_s);
        QVERIFY(vista);
        // QSettings objects for the same file share their data within a process, so this one sees
        // what the sheet writes without a sync().
        QSettings ajustes;

        pulsarCasilla(visible<QRadioButton>(vista.get(), u"props"_s));
        QCOMPARE(ajustes.value(claveUtileria).toString(), u"props");
        QVERIFY(!visible<QRadioButton>(vista.get(), u"separada"_s)->isChecked());
        // Its title and hint answer a click too.
        auto *separada = visible<QWidget>(vista.get(), u"separadaFila"_s);
        // The click lands on the hint, a plain label and not the radio button, and must still
        // choose that row's option.
        auto *pista = separada->findChild<QLabel *>(u"pista"_s);
        QTest::mouseClick(pista, Qt::LeftButton);
        QCOMPARE(ajustes.value(claveUtileria).toString(), u"separada");

        auto *autorevision = visible<QCheckBox>(vista.get(), u"autorevision"_s);
        pulsarCasilla(autorevision);
        QCOMPARE(ajustes.value(claveAutorevision).toBool(), true);

        auto *scriptDays = visible<QCheckBox>(vista.get(), u"scriptDays"_s);
        auto *vestuario = visible<QCheckBox>(vista.get(), u"vestuarioPorDia"_s);
        // A disabled box ignores the click. The check uses contains() because reading the value
        // would give false both for "not written" and for "written as false".
        QVERIFY(!vestuario->isEnabled());
        pulsarCasilla(vestuario);
        QVERIFY(!ajustes.contains(claveVestuario));
        pulsarCasilla(scriptDays);
        QCOMPARE(ajustes.value(claveScriptDays).toBool(), true);
        QVERIFY(vestuario->isEnabled());
        pulsarCasilla(vestuario);
        QCOMPARE(ajustes.value(claveVestuario).toBool(), true);
        // Turning script days off disables the wardrobe box but leaves it ticked and stored as
        // true; the request below must still carry false for it.
        pulsarCasilla(scriptDays);
        QCOMPARE(ajustes.value(claveScriptDays).toBool(), false);
        QVERIFY(!vestuario->isEnabled());
        QVERIFY(vestuario->isChecked());
        QCOMPARE(ajustes.value(claveVestuario).toBool(), true);

        QTest::keyClick(vista.get(), Qt::Key_Return);
        QTRY_COMPARE(trabajos().size(), 1);
        QCOMPARE(cuerpo(trabajos().first()),
                 (QJsonObject {{"tipo", "desglose"},
                               {"utileria", "separada"},
                               {"autorevision", true},
                               {"scriptDays", false},
                               {"vestuarioPorDia", false}}));
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
    }

    // Both the sheet's type and the consent shape the button's text: without consent it also says
    // that pressing it accepts.
    void elConsentimientoDecideElBoton_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("consentido");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("desglose sin consentimiento")
            << u"desglose"_s << false << u"Aceptar y desglosar"_s;
        QTest::newRow("revisión sin consentimiento")
            << u"revision"_s << false << u"Aceptar y revisar"_s;
        QTest::newRow("desglose con consentimiento") << u"desglose"_s << true << u"Desglosar"_s;
        QTest::newRow("revisión con consentimiento") << u"revision"_s << true << u"Revisar"_s;
    }
    void elConsentimientoDecideElBoton()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, consentido);
        QFETCH(QString, rotulo);
        abrir(consentido);
        auto vista = hoja(tipo);
        QVERIFY(vista);
        auto *empezar = visible<QPushButton>(vista.get(), u"empezar"_s);
        QCOMPARE(empezar->text(), rotulo);
        // boton() must give the same text that the button shows.
        QCOMPARE(vista->boton(), rotulo);
        QVERIFY(empezar->isDefault());

        auto *aviso = visible<AvisoConsentimiento>(vista.get());
        // The consent box is there exactly when consent is missing, and until it is ticked the
        // start button stays disabled.
        QCOMPARE(aviso != nullptr, !consentido);
        QCOMPARE(empezar->isEnabled(), consentido);
        if (!consentido) {
            QVERIFY(visibles(aviso).contains(
                u"Para sugerirte el desglose, el texto de este guion (encabezados, acción, "
                u"personajes y diálogos) se envía a Anthropic, que lo procesa con su modelo "
                u"Claude y nos devuelve las sugerencias."_s));
            // Return does nothing while the box is not ticked.
            QTest::keyClick(vista.get(), Qt::Key_Return);
            QVERIFY(vista->isVisible());
            auto *casilla = aviso->findChild<QCheckBox *>(u"acepto"_s);
            pulsarCasilla(casilla);
            QVERIFY(empezar->isEnabled());
            // Ticked, unticked and ticked again: the button must follow the box both ways, and the
            // last tick leaves it ready for the click below.
            pulsarCasilla(casilla);
            QVERIFY(!empezar->isEnabled());
            pulsarCasilla(casilla);
            QVERIFY(empezar->isEnabled());
        }

        QTest::mouseClick(empezar, Qt::LeftButton);
        QTRY_COMPARE(trabajos().size(), 1);
        // Consent is sent once when it was missing and not at all when the service already had it;
        // in both cases the session ends up with it given.
        QCOMPARE(consentimientos().size(), consentido ? 0 : 1);
        QVERIFY(nexvia().consentido());
        QVERIFY(!vista->isVisible());
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
    }

    void unConsentimientoFallidoQuedaEnLaHoja()
    {
        abrir();
        auto vista = hoja(u"desglose"_s);
        QVERIFY(vista);
        // `veces` limits the failure to one request, so the second try further down gets the
        // normal answer.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/consentimiento"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó <b>todo</b>."}}},
                                   {"veces", 1}});
        pulsarCasilla(visible<AvisoConsentimiento>(vista.get())->findChild<QCheckBox *>());
        QTest::keyClick(vista.get(), Qt::Key_Return);

        QTRY_VERIFY(visible<QLabel>(vista.get(), u"error"_s));
        auto *error = visible<QLabel>(vista.get(), u"error"_s);
        // The error shows the status and the service's message, with its tags as plain characters.
        QCOMPARE(error->text(), u"Error 500: Se cayó <b>todo</b>."_s);
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(255, 59, 48));
        QVERIFY(vista->isVisible());
        // The job is only asked for once the consent has gone through, so a failed consent leaves
        // one consent request and no job.
        QCOMPARE(consentimientos().size(), 1);
        QVERIFY(trabajos().isEmpty());
        QVERIFY(!nexvia().consentido());
        // The start must be marked as over after the failure, or the retry below could not begin.
        QVERIFY(!nexvia().iniciandoDesglose());
        // The tick stays and the start can be tried again.
        auto *casilla = visible<AvisoConsentimiento>(vista.get())->findChild<QCheckBox *>();
        QVERIFY(casilla->isChecked());
        auto *empezar = visible<QPushButton>(vista.get(), u"empezar"_s);
        QVERIFY(empezar->isEnabled());

        QTest::keyClick(vista.get(), Qt::Key_Return);
        QTRY_COMPARE(trabajos().size(), 1);
        // The failed consent and the repeated one: nothing was recorded the first time, so it has
        // to be sent again.
        QCOMPARE(consentimientos().size(), 2);
        QVERIFY(!vista->isVisible());
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
    }

    void resultadosSinRevisarPreguntanAntes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("boton");
        QTest::newRow("desglose") << u"desglose"_s << u"¿Volver a desglosar?"_s
                                  << u"Volver a desglosar"_s;
        QTest::newRow("revisión") << u"revision"_s << u"¿Revisar el desglose?"_s << u"Revisar"_s;
    }
    void resultadosSinRevisarPreguntanAntes()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, titulo);
        QFETCH(QString, boton);
        abrir();
        const QJsonObject dia {{"dia", "1"}};
        // Three entries under scriptDays make three pending results, the number quoted in the
        // question.
        estado({{"scriptDays", QJsonObject {{"e1", dia}, {"e2", dia}, {"e3", dia}}}});
        QCOMPARE(nexvia().pendientes(), 3);
        auto vista = hoja(tipo);
        QVERIFY(vista);
        pulsarCasilla(visible<AvisoConsentimiento>(vista.get())->findChild<QCheckBox *>());
        m_entorno.servicio.borrarPeticiones();

        const QString mensaje
            = u"Tienes 3 resultado(s) de Nexvia sin revisar: se reemplazan por los nuevos."_s;
        QStringList mensajes;
        {
            // Set up before the key press, because the question has been asked and answered by the
            // time keyClick() returns; that is why vistos() is compared without waiting.
            Modales modales({anotar(mensajes, u"Cancelar"_s)});
            QTest::keyClick(vista.get(), Qt::Key_Return);
            QCOMPARE(modales.vistos(), QStringList {u"alerta: "_s + titulo});
        }
        QCOMPARE(mensajes, QStringList {mensaje});
        QVERIFY(vista->isVisible());
        Tareas::esperar(nexvia().leerDesglose());
        QVERIFY(consentimientos().isEmpty());
        QVERIFY(trabajos().isEmpty());

        // Accepted: the consent, then the job, whose answer comes after the sheet closed.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/consentimiento"_s)},
                                   {"retener", "consentimiento"},
                                   {"veces", 1}});
        // Both answers are held until soltar() names them, which lets the test look at the sheet
        // between the consent and the job, and again before the job is answered.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/desglose"_s)},
                                   {"retener", "trabajo"},
                                   {"veces", 1}});
        {
            Modales modales({anotar(mensajes, boton)});
            QTest::keyClick(vista.get(), Qt::Key_Return);
            QCOMPARE(modales.vistos(), QStringList {u"alerta: "_s + titulo});
        }
        QCOMPARE(mensajes, (QStringList {mensaje, mensaje}));
        QTRY_COMPARE(consentimientos().size(), 1);
        // A second Return while the start is under way starts nothing.
        auto *empezar = visible<QPushButton>(vista.get(), u"empezar"_s);
        // The box is still ticked, so the button is disabled here because of the start under way,
        // not for lack of consent.
        QVERIFY(!empezar->isEnabled());
        QTest::keyClick(vista.get(), Qt::Key_Return);
        QVERIFY(vista->isVisible());
        m_entorno.servicio.soltar(u"consentimiento"_s);

        QTRY_COMPARE(trabajos().size(), 1);
        QVERIFY(!vista->isVisible());
        // The entry has no `estado` while its answer is held, which shows that the sheet closed
        // without waiting for it.
        QVERIFY(!trabajos().first().toObject().contains("estado"));
        QCOMPARE(cuerpo(trabajos().first()).value("tipo").toString(), tipo);
        // Holds the type of the job being started, and becomes empty once the answer has come.
        QCOMPARE(nexvia().iniciandoDesglose(), std::optional(tipo));
        const QJsonArray todas = m_entorno.servicio.peticiones();
        // Positions in the full log, with -1 for not found. If a route appears more than once, the
        // last one counts.
        qsizetype consentimiento = -1;
        qsizetype trabajo = -1;
        for (qsizetype i = 0; i < todas.size(); ++i) {
            const QString ruta = todas.at(i).toObject().value("ruta").toString();
            if (ruta == E::ruta(m_codigo, u"/ia/consentimiento"_s))
                consentimiento = i;
            else if (ruta == E::ruta(m_codigo, u"/ia/desglose"_s))
                trabajo = i;
        }
        // The first half rules out a consent that was never found; -1 would otherwise pass as
        // coming before the job.
        QVERIFY(consentimiento >= 0 && consentimiento < trabajo);

        m_entorno.servicio.soltar(u"trabajo"_s);
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
        QVERIFY(nexvia().analizando());
        QCOMPARE(trabajos().size(), 1);
        QCOMPARE(consentimientos().size(), 1);
    }

    void sinResultadosNoPregunta()
    {
        abrir(true);
        auto vista = hoja(u"revision"_s);
        QVERIFY(vista);
        QCOMPARE(nexvia().pendientes(), 0);
        // Given no answers to apply; it is there so that vistos() can show that no question came
        // up.
        Modales modales;
        QTest::keyClick(vista.get(), Qt::Key_Return);
        QTRY_COMPARE(trabajos().size(), 1);
        QCOMPARE(modales.vistos(), QStringList());
        QTRY_VERIFY(!nexvia().iniciandoDesglose());
    }

    void quienLoInicioPuedeDetenerlo()
    {
        abrir();
        // The session did not start this job, so it has to read the state before the sheet can
        // show it as Ana's.
        iniciarEnElServicio(m_entorno.ana, 1000);
        Tareas::esperar(nexvia().leerDesglose());
        auto vista = hoja(u"desglose"_s);
        QVERIFY(vista);
        QCOMPARE(visible<QLabel>(vista.get(), u"etiqueta"_s)->text(), u"Analizando con Nexvia");
        auto *boton = visible<QPushButton>(vista.get(), u"detener"_s);
        QVERIFY(boton);
        QCOMPARE(boton->text(), detener);

        QTest::mouseClick(boton, Qt::LeftButton);
        QTRY_COMPARE(pedidos(u"/ia/desglose"_s, u"DELETE"_s).size(), 1);
        // The poll waits an hour and the test does not read the state again, so the new label must
        // come from the stop itself.
        QTRY_COMPARE(visible<QLabel>(vista.get(), u"etiqueta"_s)->text(), u"Deteniendo…");
        QVERIFY(vista->isVisible());
        // With the stop button gone a second stop cannot be asked for from the sheet, which stays
        // open with its close button.
        QVERIFY(!visible<QPushButton>(vista.get(), u"detener"_s));
        QVERIFY(visible<QPushButton>(vista.get(), u"cerrar"_s));
    }
};

// The class has Q_OBJECT inside a .cpp, so the generated .moc must be included after it; without
// that the build lacks the class's meta-object code.
REGISTRAR_PRUEBA(tst_VistaDesglosarIa)
#include "tst_VistaDesglosarIa.moc"
