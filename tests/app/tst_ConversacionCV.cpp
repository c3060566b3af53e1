#include "consultor/ConversacionCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"

#include "almacen/EnVivoGuion.h"
#include "consultor/ComponentesCV.h"
#include "consultor/DiagnosticoCV.h"
#include "consultor/MensajeCV.h"
#include "consultor/PanelCorvalis.h"
#include "consultor/TextoCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QAbstractAnimation>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>

// QTest stores data columns as meta types, so this lets the pending-answer test carry an optional
// live text as a column. It has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<Corvalis::Vivo>)

using E = EntornoSesion;
using namespace ConsultorPrueba;
using namespace Qt::StringLiterals;

namespace {

// Builds a message in which a field passed as undefined is left out altogether. Ids, roles and
// states are raw JSON values so that rows can also pass numbers, booleans or nothing where a
// string is usual.
QJsonObject mensaje(const QJsonValue &id, const QJsonValue &rol, const QJsonValue &estado,
                    const QString &contenido, const QJsonValue &fecha = QJsonValue::Undefined)
{
    // The content is a plain string here, so a row that needs another type of content writes its
    // object by hand.
    QJsonObject m {{"contenido", contenido}};
    if (!id.isUndefined())
        m.insert("id", id);
    if (!rol.isUndefined())
        m.insert("rol", rol);
    if (!estado.isUndefined())
        m.insert("estado", estado);
    if (!fecha.isUndefined())
        m.insert("fecha", fecha);
    return m;
}

// Short form for an answer signed by the consultant, finished unless another state is given. It
// carries no date, so a list of these keeps its given order in the timeline.
QJsonObject respuesta(qint64 id, const QString &contenido, const QString &estado = u"listo"_s)
{
    return mensaje(id, "corvalis", estado, contenido);
}

// What a row shows, in reading order: labels, texts, quoted passages and prompts, without the
// signature's name.
QStringList textos(const QWidget &vista)
{
    // The search goes through nested children depth first, in the order in which they were added
    // to their parents. The expected lists in the tests rely on that order.
    QStringList lista;
    for (QWidget *hijo : vista.findChildren<QWidget *>()) {
        // Visibility is asked relative to the row, so a row whose own ancestors are hidden still
        // reports its texts, while a part hidden inside the row is left out.
        if (!hijo->isVisibleTo(&vista))
            continue;
        if (auto *etiqueta = qobject_cast<QLabel *>(hijo)) {
            // Empty labels are skipped, but an empty text view is still listed below. That is why
            // a message whose content is not a string is expected to give a list with one empty
            // string.
            if (!etiqueta->text().isEmpty() && etiqueta->objectName() != u"nombre")
                lista.append(etiqueta->text());
        } else if (auto *texto = qobject_cast<TextoCV *>(hijo)) {
            lista.append(texto->toPlainText());
        } else if (auto *pasaje = qobject_cast<PasajeCV *>(hijo)) {
            // This is the passage as given, not as drawn: the bubble test gets the full text here
            // even though two shortened lines are painted.
            lista.append(pasaje->texto());
        } else if (auto *renglon = qobject_cast<RenglonLista *>(hijo)) {
            lista.append(renglon->text());
        }
    }
    return lista;
}

// The search highlight's background: yellow at 45 %.
bool conResaltado(const TextoCV &texto)
{
    // A highlight covers part of a block, so the formats are read fragment by fragment. One
    // matching fragment is enough, and a document without text gives false.
    for (QTextBlock bloque = texto.document()->begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto tramo = bloque.begin(); !tramo.atEnd(); ++tramo) {
            const QTextCharFormat formato = tramo.fragment().charFormat();
            const QColor fondo = formato.background().color();
            // The brush style is checked because a format with no background still returns a
            // colour. The alpha is compared with a tolerance, as a colour stores it in whole steps
            // and 0.45 does not come back exactly.
            if (formato.background().style() != Qt::NoBrush && fondo.red() == 255
                && fondo.green() == 255 && fondo.blue() == 0 && qAbs(fondo.alphaF() - 0.45) < 0.01)
                return true;
        }
    }
    return false;
}

// Moves the animations' clock by hand: while installed, no animation advances by itself.
class RelojAnimaciones : public QAnimationDriver
{
public:
    // The animation system reads the time from here, so the animations' progress depends on this
    // counter alone while the driver is installed.
    qint64 elapsed() const override { return m_ms; }
    void avanzar(qint64 ms)
    {
        // The time has to be added first, because advancing makes the animations read the elapsed
        // time at once. The other order would leave them one step behind.
        m_ms += ms;
        advance();
    }

protected:
    // The clock counts from the moment some animation needs it.
    void start() override
    {
        // Without the reset, time from an earlier run would count towards the new animation and
        // could finish it on its first step.
        m_ms = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_ms = 0;
};

// Many long answers: the timeline is several screens tall.
QJsonArray muchos(int cuantos)
{
    // Ids run from 1, with questions on the odd ones and answers on the even ones. With 30
    // messages the keys go from m1:listo to m30:listo, and the last item is an answer.
    QJsonArray lista;
    for (int i = 1; i <= cuantos; ++i) {
        lista.append(i % 2 ? mensaje(i, "usuario", "listo", u"Pregunta %1"_s.arg(i))
                           : respuesta(i, u"Respuesta %1. "_s.arg(i).repeated(12)));
    }
    return lista;
}

// The end anchor lies within the visible part of the timeline.
bool finALaVista(const ConversacionCV &vista)
{
    // Mapping to the viewport gives the position after scrolling: a negative value lies above the
    // visible part. Both edges of the anchor have to fit, so a partly cut anchor does not count.
    const QPoint arriba = vista.fin()->mapTo(vista.viewport(), QPoint(0, 0));
    return arriba.y() >= 0 && arriba.y() + vista.fin()->height() <= vista.viewport()->height();
}

// The view ends at the end anchor: it is visible, at the bottom edge or with the scroll as far
// down as it goes.
bool alFin(const ConversacionCV &vista)
{
    // In a viewport 400 high, an anchor 10 high passes when its top is at 390. Placed higher, it
    // passes only if the scroll bar is already at its maximum.
    const QPoint arriba = vista.fin()->mapTo(vista.viewport(), QPoint(0, 0));
    const QScrollBar *barra = vista.verticalScrollBar();
    return finALaVista(vista)
        && (arriba.y() + vista.fin()->height() == vista.viewport()->height()
            || barra->value() == barra->maximum());
}

} // namespace

// The consultant's timeline in an editor window's panel, offscreen, against the stand-in service
// and relay: what a record puts in it and in what order, the start prompts and what they send,
// the messages' bodies by state, following the newest item and the search, and an answer that
// streams in and then finishes.
class tst_ConversacionCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Code of the script the current test works on. Opening a window sets it, and the reload and
    // request helpers read it, so they act on the last script opened.
    QString m_codigo;

    // A cloud script whose record is `registro` (nothing when absent), in an editor window whose
    // panel is open; with `cargado`, once the record has loaded.
    std::unique_ptr<EditorNativo> ventana(const std::optional<QJsonObject> &registro,
                                          bool cargado = true)
    {
        // The record and the open-panel setting are stored before the window opens, so that its
        // first load already finds both.
        m_codigo = crearGuion(m_entorno);
        if (registro)
            ponerRegistro(m_entorno, m_codigo, *registro);
        QSettings().setValue(Corvalis::clavePanel + m_codigo, true);
        auto editor = abrirVentana(m_codigo);
        // A null result means that the window did not open or that the view was not ready within
        // ten seconds. Callers have to check it before going on.
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    // The view is looked up again on each poll, since it may not exist yet when
                    // the wait begins.
                    ConversacionCV *vista = editor->findChild<ConversacionCV *>();
                    return vista && vista->isVisible()
                        && (!cargado || consultor(*editor).cv.value().has_value());
                },
                10000))
            return nullptr;
        return editor;
    }

    static ConversacionCV &conversacion(const EditorNativo &editor)
    {
        // The result is dereferenced without a check, so the view has to exist already. The window
        // helper waits for it, and the loading test does its own wait.
        return *editor.findChild<ConversacionCV *>();
    }

    // Loads again, once the stand-in holds `registro` merged in, and lets the rebuild run.
    void recargar(const EditorNativo &editor, const QJsonObject &registro)
    {
        // The record is stored first, then the load is awaited, and the last wait runs one turn of
        // the event loop. Callers still use waiting checks for the rows they expect.
        ponerRegistro(m_entorno, m_codigo, registro);
        Tareas::esperar(consultor(editor).cargar());
        QTest::qWait(0);
    }

    QList<QJsonObject> enviados(const QString &resto)
    {
        // Collects the bodies of the POST requests whose path ends in the given suffix, in the
        // order the service reports them. The test of the prompts uses the count as well as the
        // content.
        QList<QJsonObject> lista;
        for (const QJsonValue &peticion : pedidosCorvalis(m_entorno, m_codigo, resto, "POST")) {
            // The body was recorded as text, so it is parsed again here. Text that is not a JSON
            // object becomes an empty object, which then fails the comparison of its fields.
            if (peticion.toObject().value("ruta").toString().endsWith(resto))
                lista.append(
                    QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                        .object());
        }
        return lista;
    }

    // Tells whether an open socket of the relay has joined the channel.
    bool suscrito(const QString &canal)
    {
        for (const QJsonValue &socket : m_entorno.relevo.estado().value("sockets").toArray()) {
            // A closed socket may still be listed with its channels, but nothing sent to it would
            // arrive, so it does not count.
            if (!socket.toObject().value("abierta").toBool())
                continue;
            for (const QJsonValue &unido : socket.toObject().value("canales").toArray()) {
                if (unido.toObject().value("canal").toString() == canal)
                    return true;
            }
        }
        return false;
    }

private Q_SLOTS:
    // An empty result from the start-up means success. If it fails here, QTest skips the tests of
    // this class.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ConversacionCV").isEmpty(), "entorno"); }
    // QTest also runs this before each data row, so a row does not begin with records, held
    // replies or consultant state from the row before.
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
    }

    // Before the first record the timeline holds only the loading line, even with a live text.
    void sinRegistroSoloCarga()
    {
        // This test opens its window by hand because the reply has to be held from before the
        // first load. It also needs the view while there is still no record.
        const QString codigo = crearGuion(m_entorno);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/corvalis")}, {"retener", "carga"}});
        m_codigo = codigo;
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        QTRY_VERIFY(editor->findChild<ConversacionCV *>()
                    && editor->findChild<ConversacionCV *>()->isVisible());
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        // A live text for message 2 arrives before the record does. It must not create a row by
        // itself, since rows come from the record.
        corvalis.vivo = Corvalis::Vivos {{2, Corvalis::Vivo {u"Escribiendo"_s, 1}}};
        // One turn of the event loop gives a deferred rebuild the chance to run. Without it the
        // checks below could pass just because nothing had happened yet.
        QTest::qWait(0);
        QVERIFY(!corvalis.cv.value());
        QVERIFY(vista.cargando()->isVisible());
        QCOMPARE(vista.cargando()->text(), u"Cargando…"_s);
        QVERIFY(!vista.inicio());
        QVERIFY(vista.claves().isEmpty());
        QVERIFY(linea(corvalis).isEmpty());

        // Letting the held reply go completes the load. The script has no messages, so the loading
        // line gives way to the start prompts.
        m_entorno.servicio.soltar("carga");
        QTRY_VERIFY(corvalis.cv.value().has_value());
        QTRY_VERIFY(!vista.cargando()->isVisible());
        QVERIFY(vista.inicio());
    }

    // The record's items, the keys of their rows in order and what the rows say.
    void laLinea_data()
    {
        // Expected keys begin with a letter for the kind: m for a message, d for the diagnosis, a
        // for an analysis under way and x for a failure. The id follows, and a message adds a
        // colon and its state, as in m2:listo.
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<QStringList>("dicen");
        QTest::addColumn<bool>("propuestas");

        // This is the request shown above a failure when the record names no scope it knows, so
        // two of the rows below share it.
        const QString analiza = u"Analiza mi guion y ayúdame a identificar problemas"_s;
        QTest::newRow("registro vacío: las propuestas") << QJsonObject {{"mensajes", QJsonArray {}}}
                                                        << QStringList {} << QStringList {} << true;
        // A failure shows two texts, the request and the message. With no scope given, the request
        // is the one for the full analysis.
        QTest::newRow("solo un error: el pedido que falló y el fallo")
            << QJsonObject {{"error", QJsonObject {{"id", 3}, {"mensaje", "El análisis falló."}}}}
            << QStringList {"x3"} << QStringList {analiza, "El análisis falló."} << false;
        // The scope selects another request text. As there is no id, the key is just the letter.
        QTest::newRow("error de las cambiadas")
            << QJsonObject {{"error", QJsonObject {{"alcance", "cambiadas"}, {"mensaje", "No."}}}}
            << QStringList {"x"}
            << QStringList {"Revisa las escenas que cambiaron desde el último análisis", "No."}
            << false;
        // Values of the wrong type count as absent: the scope 7 falls back to the full analysis,
        // and the message 4 adds no text.
        QTest::newRow("error sin mensaje ni alcance de texto")
            << QJsonObject {{"error", QJsonObject {{"alcance", 7}, {"mensaje", 4}}}}
            << QStringList {"x"} << QStringList {analiza} << false;
        // An analysis under way replaces the earlier failure, so there is no x key although the
        // record still holds the error.
        QTest::newRow("en curso y error: solo el análisis")
            << QJsonObject {{"enCurso", QJsonObject {{"id", 9}, {"hechos", 1}}},
                            {"error", QJsonObject {{"mensaje", "No."}}}}
            << QStringList {"a9"} << QStringList {} << false;
        // Equal dates leave the order to the kind of item, and messages keep their order in the
        // record. An unstable sort could swap m1 and m2 here.
        QTest::newRow("fechas iguales: mensajes, diagnóstico, análisis")
            << QJsonObject {{"mensajes",
                             QJsonArray {mensaje(1, "usuario", "listo", "Hola", "2026-03-01"),
                                         mensaje(2, "corvalis", "listo", "Buenas", "2026-03-01")}},
                            {"diagnostico", QJsonObject {{"id", 4}, {"creado", "2026-03-01"}}},
                            {"enCurso", QJsonObject {{"id", 5}, {"creado", "2026-03-01"}}}}
            << QStringList {"m1:listo", "m2:listo", "d4", "a5"} << QStringList {"Hola", "Buenas"}
            << false;
        // The numeric creation date is not text, so the diagnosis counts as undated, like message
        // 3. Those two come first, the message before the diagnosis, and then message 2 of 1 March
        // and message 1 of 2 March.
        QTest::newRow("por fecha, lo que no tiene fecha primero")
            << QJsonObject {{"mensajes",
                             QJsonArray {mensaje(1, "usuario", "listo", "Tarde", "2026-03-02"),
                                         mensaje(2, "usuario", "listo", "Antes", "2026-03-01"),
                                         mensaje(3, "usuario", "listo", "Sin fecha")}},
                            {"diagnostico", QJsonObject {{"id", 4}, {"creado", 20260301}}}}
            << QStringList {"m3:listo", "d4", "m2:listo", "m1:listo"}
            << QStringList {"Sin fecha", "Antes", "Tarde"} << false;
        QTest::newRow("mensaje sin id")
            << QJsonObject {{"mensajes",
                             QJsonArray {
                                 mensaje(QJsonValue::Undefined, "corvalis", "listo", "Hola")}}}
            << QStringList {"m:listo"} << QStringList {"Hola"} << false;
        QTest::newRow("diagnóstico sin id")
            << QJsonObject {{"diagnostico", QJsonObject {{"resultado", QJsonObject {}}}}}
            << QStringList {"d"} << QStringList {} << false;
        // The number, the string and the array in the list are dropped without breaking the rest.
        // The object that remains keeps its text id 7, in spite of a date and data of the wrong
        // type.
        QTest::newRow("entradas que no son objetos, id de texto")
            << QJsonObject {{"mensajes",
                             QJsonArray {3, "x", QJsonArray {},
                                         QJsonObject {{"id", "7"},
                                                      {"estado", "listo"},
                                                      {"rol", "usuario"},
                                                      {"contenido", "Siete"},
                                                      {"fecha", QJsonObject {}},
                                                      {"datos", "roto"}}}}}
            << QStringList {"m7:listo"} << QStringList {"Siete"} << false;
        // Since a string is not accepted as a failure, the timeline has no items and the start
        // prompts appear.
        QTest::newRow("un error que no es objeto no cuenta")
            << QJsonObject {{"error", "se cayó"}} << QStringList {} << QStringList {} << true;
        // Ids and states that are not strings are written out as text in the key: 2.5 and true
        // give m2.5:true, and false gives mfalse.
        QTest::newRow("un id fraccionario o lógico")
            << QJsonObject {{"mensajes",
                             QJsonArray {mensaje(2.5, "usuario", true, "A"),
                                         mensaje(false, "usuario", "listo", "B")}}}
            << QStringList {"m2.5:true", "mfalse:listo"} << QStringList {"A", "B"} << false;
    }
    void laLinea()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QStringList, claves);
        QFETCH(QStringList, dicen);
        QFETCH(bool, propuestas);

        auto editor = ventana(registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        // The list computed from the record is compared first, without waiting, because the record
        // has loaded. The view builds its rows later, so the same keys are awaited there.
        QStringList deLinea;
        for (const ElementoLinea &elemento : linea(corvalis))
            deLinea.append(elemento.clave);
        QCOMPARE(deLinea, claves);
        QTRY_COMPARE(vista.claves(), claves);
        QTRY_VERIFY(!vista.cargando()->isVisible());
        QCOMPARE(vista.inicio() != nullptr, propuestas);
        if (propuestas)
            QCOMPARE(vista.inicio()->renglones().size(), 3);

        // The messages and failures say what they hold; the diagnosis and the analysis are
        // their own views.
        QStringList vistos;
        // The keys are walked in timeline order, so the gathered texts also prove the order of the
        // rows. The letter d or a must match the type of the widget, and other rows must have
        // neither type.
        for (const QString &clave : claves) {
            QWidget *fila = vista.fila(clave);
            QCOMPARE(qobject_cast<DiagnosticoCV *>(fila) != nullptr, clave.startsWith(u'd'));
            QCOMPARE(qobject_cast<AnalizandoCV *>(fila) != nullptr, clave.startsWith(u'a'));
            if (clave.startsWith(u'm') || clave.startsWith(u'x'))
                vistos += textos(*fila);
        }
        QCOMPARE(vistos, dicen);
        // The end anchor closes the timeline.
        QVERIFY(vista.fin()->isVisible());
        // Vertical positions are compared too, since a list of keys in the right order would not
        // show a row laid out below the anchor.
        for (const QString &clave : claves)
            QVERIFY(vista.fila(clave)->y() < vista.fin()->y());
    }

    // Each prompt sends its text, or starts an analysis; the ideas add a full stop.
    void lasPropuestasEnvian_data()
    {
        // The second column is the position of the prompt within its mode, counted from 0. The
        // last one holds the fields that the request body has to contain.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("renglon");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QJsonObject>("esperado");

        QTest::newRow("ideas, la primera")
            << "ideas" << 0 << "/mensajes"
            << QJsonObject {{"modo", "ideas"}, {"texto", "Tengo un personaje."}};
        QTest::newRow("ideas, la última")
            << "ideas" << 5 << "/mensajes"
            << QJsonObject {{"modo", "ideas"}, {"texto", "No tengo nada aún."}};
        // The same kind of click in chat mode sends the text as shown: the question mark closes it
        // and no full stop is added.
        QTest::newRow("chat, la segunda sin punto")
            << "chat" << 1 << "/mensajes"
            << QJsonObject {{"modo", "chat"},
                            {"texto", "¿Qué estructura narrativa le funciona a mi guion?"}};
        // The first prompt in chat mode goes to another route and sends a scope instead of a text.
        QTest::newRow("chat, la primera analiza todo")
            << "chat" << 0 << "/diagnosticar" << QJsonObject {{"alcance", "completo"}};
        QTest::newRow("diagnóstico, la tercera")
            << "diagnostico" << 2 << "/mensajes"
            << QJsonObject {{"modo", "diagnostico"},
                            {"texto", "Ayúdame a fortalecer a mis personajes"}};
    }
    void lasPropuestasEnvian()
    {
        QFETCH(QString, modo);
        QFETCH(int, renglon);
        QFETCH(QString, ruta);
        QFETCH(QJsonObject, esperado);

        // Consent has to be in the record, because the prompts are disabled without it and the
        // click would do nothing.
        auto editor = ventana(QJsonObject {{"consentido", true}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        corvalis.modo = modo;
        // Changing the mode may renew the prompts after a delay. Taking a row before the new mode
        // shows could click a prompt of the old one.
        QTRY_VERIFY(vista.inicio() && vista.inicio()->modo() == modo);
        RenglonLista *elegido = vista.inicio()->renglones().at(renglon);
        QVERIFY(!elegido->deshabilitado());
        QTest::mouseClick(elegido, Qt::LeftButton);
        // The prompt only starts the request.
        QTRY_COMPARE(enviados(ruta).size(), 1);
        // Only the expected fields are compared, so the request may carry others.
        const QJsonObject cuerpo = enviados(ruta).first();
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            QCOMPARE(cuerpo.value(it.key()), it.value());
        // Waits for the sending to end before the window is destroyed at the end of the test.
        QTRY_VERIFY(!corvalis.enviando);
    }

    // The prompts' titles and hints follow the mode.
    void lasPropuestasSiguenAlModo()
    {
        // An almost empty script makes the consultant choose the ideas mode by itself, so the test
        // does not assign it before the first check.
        auto editor = ventana(QJsonObject {{"consentido", true}, {"casiVacio", true}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(corvalis.modo.value(), u"ideas"_s);
        QTRY_VERIFY(vista.inicio() && vista.inicio()->modo() == u"ideas");
        QCOMPARE(textos(*vista.inicio()),
                 QStringList({"¿Por dónde empezamos?", "Tengo un personaje", "Tengo una situación",
                              "Tengo un tema o una pregunta", "Tengo un mundo",
                              "Tengo una imagen o una escena", "No tengo nada aún",
                              "Una pregunta a la vez. La historia sigue siendo tuya."}));
        // Assigning the mode by hand has to replace the title, the prompts and the closing hint
        // together. The full lists would reveal a leftover from the six ideas.
        corvalis.modo = u"diagnostico"_s;
        QTRY_COMPARE(vista.inicio()->modo(), u"diagnostico"_s);
        QCOMPARE(textos(*vista.inicio()),
                 QStringList({"¿Qué quieres trabajar hoy?",
                              "Analiza mi guion y ayúdame a identificar problemas",
                              "¿Qué estructura narrativa le funciona a mi guion?",
                              "Ayúdame a fortalecer a mis personajes",
                              "También puedes seleccionar texto en el guion y, con clic derecho, "
                              "«Preguntar al Corvalis»."}));
    }

    // Without consent the prompts are off until the box is ticked; a request under way turns
    // them off too.
    void lasPropuestasEsperanElConsentimiento()
    {
        auto editor = ventana(QJsonObject {{"consentido", false}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_VERIFY(vista.inicio());
        QVERIFY(!corvalis.consentido());
        // The same row pointers are kept through the whole test, which is what lets it show that
        // rows change their state in place.
        const QList<RenglonLista *> renglones = vista.inicio()->renglones();
        for (RenglonLista *renglon : renglones)
            QVERIFY(renglon->deshabilitado());
        // A click on a disabled row must not start a request. The event loop then runs once, so
        // that a deferred start would be noticed.
        QTest::mouseClick(renglones.at(1), Qt::LeftButton);
        QTest::qWait(0);
        QVERIFY(!corvalis.enviando);

        // Ticking the box is enough, with no request to the service, and the rows react without a
        // turn of the event loop.
        corvalis.acepto = true;
        for (RenglonLista *renglon : renglones)
            QVERIFY(!renglon->deshabilitado());
        // Comparing pointers shows that the prompts were not rebuilt when the consent changed.
        QCOMPARE(vista.inicio()->renglones(), renglones);

        // The flag is set by hand, so that no real request decides how long the rows stay
        // disabled.
        corvalis.enviando = true;
        for (RenglonLista *renglon : renglones)
            QVERIFY(renglon->deshabilitado());
        corvalis.enviando = false;
        QVERIFY(!renglones.first()->deshabilitado());
    }

    // A pending answer's body: the dots until there is live text to show, then that text with a
    // cursor.
    void unaRespuestaPendiente_data()
    {
        // An empty expected text stands for the dots. The live text is optional because having
        // none differs from having an empty one, though both have to look the same.
        QTest::addColumn<std::optional<Corvalis::Vivo>>("vivo");
        QTest::addColumn<QString>("escrito");

        QTest::newRow("sin texto vivo") << std::optional<Corvalis::Vivo>() << QString();
        QTest::newRow("texto vivo vacío")
            << std::optional(Corvalis::Vivo {QString(), 1}) << QString();
        // The third value marks the live text as broken. The dots stay even though it holds
        // readable text, since showing a piece of it could mislead.
        QTest::newRow("texto vivo roto")
            << std::optional(Corvalis::Vivo {u"Hola"_s, 1, true}) << QString();
        QTest::newRow("con texto") << std::optional(Corvalis::Vivo {u"Hola"_s, 1}) << u"Hola ▍"_s;
    }
    void unaRespuestaPendiente()
    {
        QFETCH(std::optional<Corvalis::Vivo>, vivo);
        QFETCH(QString, escrito);

        // The stored content of a pending answer must not appear. The words given here are in
        // neither expected result, so showing them would fail the test.
        auto editor
            = ventana(QJsonObject {{"mensajes", QJsonArray {respuesta(2, "ya no", "pendiente")}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_VERIFY(vista.fila("m2:pendiente"));
        // Live texts are keyed by message id, so this one belongs to the row with id 2. It arrives
        // after the row was built, and the checks below expect the body to have changed at once.
        if (vivo)
            corvalis.vivo = Corvalis::Vivos {{2, *vivo}};
        auto *fila = qobject_cast<MensajeCV *>(vista.fila("m2:pendiente"));
        QVERIFY(fila);
        QVERIFY(fila->findChild<FirmaCV *>());
        QVERIFY(!fila->extras());
        // The two bodies exclude each other: while the dots are there no text view exists, and the
        // first text to show removes the dots.
        if (escrito.isEmpty()) {
            QVERIFY(fila->findChild<Pensando *>());
            QCOMPARE(textos(*fila), QStringList {"Pensando…"});
            QVERIFY(!fila->textoCV());
        } else {
            QVERIFY(!fila->findChild<Pensando *>());
            QCOMPARE(textos(*fila), QStringList {escrito});
        }
    }

    // A message's body by its role and state; extras only for a finished answer.
    void elCuerpoSegunElEstado_data()
    {
        QTest::addColumn<QJsonObject>("m");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QStringList>("dicen");
        QTest::addColumn<bool>("firma");
        QTest::addColumn<bool>("fallo");
        QTest::addColumn<bool>("extras");

        // Data with one action goes into most of the rows that expect no extras. Their absence
        // then comes from the state or the role, not from missing data.
        const QJsonObject datos {{"acciones", QJsonArray {QJsonObject {{"tipo", "nota"}}}}};
        // The message is taken by value, so adding the data changes a copy.
        auto conDatos = [&](QJsonObject m) {
            m.insert("datos", datos);
            return m;
        };
        QTest::newRow("error: la caja del fallo")
            << conDatos(respuesta(3, "Se cortó la respuesta.", "error")) << "m3:error"
            << QStringList {"Se cortó la respuesta."} << true << true << false;
        // A message counts as the user's only with that exact role. A missing or unknown role
        // gives a signed answer, and being finished it gets extras even without data.
        QTest::newRow("sin rol: una respuesta firmada")
            << mensaje(4, QJsonValue::Undefined, "listo", "Sin rol") << "m4:listo"
            << QStringList {"Sin rol"} << true << false << true;
        QTest::newRow("otro rol: una respuesta firmada")
            << mensaje(4, "sistema", "listo", "Otro") << "m4:listo" << QStringList {"Otro"} << true
            << false << true;
        QTest::newRow("lista: con extras") << conDatos(respuesta(5, "Listo.")) << "m5:listo"
                                           << QStringList {"Listo."} << true << false << true;
        QTest::newRow("otro estado: sin extras aunque traiga datos")
            << conDatos(respuesta(6, "Raro.", "revisando")) << "m6:revisando"
            << QStringList {"Raro."} << true << false << false;
        // With no state the key ends in the colon, and the message does not count as finished.
        QTest::newRow("sin estado: sin extras")
            << conDatos(mensaje(7, "corvalis", QJsonValue::Undefined, "Nada"))
            << "m7:" << QStringList {"Nada"} << true << false << false;
        // The number 3 is not shown as text. The answer keeps its text view, which is empty, and
        // still has its signature and extras.
        QTest::newRow("contenido que no es texto")
            << QJsonObject {{"id", 8}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", 3}}
            << "m8:listo" << QStringList {""} << true << false << true;
        QTest::newRow("del usuario: su burbuja sin firma")
            << conDatos(mensaje(9, "usuario", "listo", "Mi pregunta")) << "m9:listo"
            << QStringList {"Mi pregunta"} << false << false << false;
    }
    void elCuerpoSegunElEstado()
    {
        QFETCH(QJsonObject, m);
        QFETCH(QString, clave);
        QFETCH(QStringList, dicen);
        QFETCH(bool, firma);
        QFETCH(bool, fallo);
        QFETCH(bool, extras);

        auto editor = ventana(QJsonObject {{"mensajes", QJsonArray {m}}});
        QVERIFY(editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_VERIFY(vista.fila(clave));
        auto *fila = qobject_cast<MensajeCV *>(vista.fila(clave));
        QVERIFY(fila);
        QCOMPARE(textos(*fila), dicen);
        QCOMPARE(fila->findChild<FirmaCV *>() != nullptr, firma);
        // A row has either the signature or the user's bubble, so a single column decides both
        // checks.
        QCOMPARE(fila->findChild<BurbujaUsuario *>() != nullptr, !firma);
        ErrorCV *caja = fila->findChild<ErrorCV *>();
        QCOMPARE(caja != nullptr, fallo);
        // The colour is read from the label's palette, and the box has to span the row from edge
        // to edge.
        if (caja) {
            QCOMPARE(caja->findChild<QLabel *>()->palette().color(QPalette::WindowText),
                     QColor(0x99, 0x1B, 0x1B));
            QCOMPARE(caja->width(), fila->width());
        }
        QCOMPARE(fila->extras() != nullptr, extras);
    }

    // While searching, finished answers highlight the text; pending texts and failures never do.
    void laBusquedaResaltaSoloLasTerminadas()
    {
        // The three messages contain the searched word, so a missing highlight cannot be blamed on
        // missing text. The pending one gets its word through the live text below.
        auto editor = ventana(QJsonObject {{"mensajes",
                                            QJsonArray {respuesta(1, "Una escena de acción."),
                                                        respuesta(2, "Sin acción aquí.", "error"),
                                                        respuesta(3, "", "pendiente")}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(vista.claves().size(), 3);
        corvalis.vivo = Corvalis::Vivos {{3, Corvalis::Vivo {u"La acción sigue"_s, 1}}};
        auto *lista = qobject_cast<MensajeCV *>(vista.fila("m1:listo"));
        auto *pendiente = qobject_cast<MensajeCV *>(vista.fila("m3:pendiente"));
        QVERIFY(lista && lista->textoCV() && pendiente && pendiente->textoCV());
        QVERIFY(!conResaltado(*lista->textoCV()));

        // The search is typed without the accent while the texts have it, so a match also shows
        // that accents are ignored.
        corvalis.busqueda = u"accion"_s;
        corvalis.buscando = true;
        // Waiting for the finished answer to light up comes first. Checked earlier, the pending
        // one would pass just because the search had not reached the rows yet.
        QTRY_VERIFY(conResaltado(*lista->textoCV()));
        QVERIFY(!conResaltado(*pendiente->textoCV()));
        // A failure shows its box without a text view, so there is nothing in it for the highlight
        // to act on.
        QVERIFY(vista.fila("m2:error")->findChild<ErrorCV *>());
        QVERIFY(!vista.fila("m2:error")->findChild<TextoCV *>());
        // The rows stay; only the body follows the search.
        QCOMPARE(vista.fila("m1:listo"), lista);

        // The search text stays as it is: leaving the search mode is enough to remove the
        // highlight.
        corvalis.buscando = false;
        QTRY_VERIFY(!conResaltado(*lista->textoCV()));
    }

    // The writer's bubble: at most 300 wide at the trailing edge; a request about a passage shows
    // its title and the passage on at most two lines.
    void laBurbujaDelUsuario()
    {
        // The passage is doubled so that it surely needs more than two lines at the bubble's
        // greatest width.
        const QString pasaje = u"Marta cuenta monedas sobre la mesa de la cocina mientras la "
                               u"lluvia golpea el techo de chapa y nadie dice nada durante un "
                               u"largo rato."_s.repeated(2);
        // The content is empty, so what this bubble shows has to come from the request inside the
        // data.
        QJsonObject pedido {
            {"id", 2},
            {"rol", "usuario"},
            {"estado", "listo"},
            {"contenido", ""},
            {"datos",
             QJsonObject {{"pedido", QJsonObject {{"titulo", "Reescribir"}, {"pasaje", pasaje}}}}}};
        auto editor = ventana(QJsonObject {
            {"mensajes",
             QJsonArray {mensaje(1, "usuario", "listo", u"Una pregunta larga "_s.repeated(20)),
                         pedido, mensaje(3, "usuario", "listo", "Corta")}}});
        QVERIFY(editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(vista.claves().size(), 3);
        // The row has to be wider than 300 before measuring. In a narrower one the limit would not
        // come into play, and the bubble's side would prove little.
        QTRY_VERIFY(vista.fila("m3:listo")->width() > 300);

        for (const QString &clave : {u"m1:listo"_s, u"m2:listo"_s, u"m3:listo"_s}) {
            QWidget *fila = vista.fila(clave);
            auto *burbuja = fila->findChild<BurbujaUsuario *>();
            QVERIFY(burbuja);
            QVERIFY(burbuja->width() <= BurbujaUsuario::anchoMaximo);
            // The right edge of a QRect is its left plus its width minus 1, so a bubble touching
            // the edge of a row 340 wide ends at 339.
            QCOMPARE(burbuja->geometry().right(), fila->width() - 1);
        }
        // Long text fills the allowed width exactly and a single word shrinks the bubble, so 300
        // is a limit and not a fixed width.
        QCOMPARE(vista.fila("m1:listo")->findChild<BurbujaUsuario *>()->width(), 300);
        QVERIFY(vista.fila("m3:listo")->findChild<BurbujaUsuario *>()->width() < 100);

        QWidget *conPedido = vista.fila("m2:listo");
        QCOMPARE(textos(*conPedido), QStringList({"Reescribir", pasaje}));
        auto *citado = conPedido->findChild<PasajeCV *>();
        QVERIFY(citado);
        // The drawn lines are checked apart from the stored passage: the first is an unchanged
        // beginning of it, and the last ends in an ellipsis for what was cut.
        const QStringList lineas = citado->lineas();
        QCOMPARE(lineas.size(), 2);
        QVERIFY(lineas.last().endsWith(u'…'));
        QVERIFY(pasaje.startsWith(lineas.first()));
        QCOMPARE(citado->height(), 2 * QFontMetrics(citado->font()).lineSpacing());
    }

    // Shown, the view is at the end; a new message scrolls there animated; each streamed piece
    // at once.
    void sigueAlMasNuevo()
    {
        auto editor = ventana(QJsonObject {{"consentido", true}, {"mensajes", muchos(30)}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(vista.claves().size(), 30);
        QScrollBar *barra = vista.verticalScrollBar();
        // Until the timeline is taller than the view there is nothing to scroll, and being at the
        // end would mean nothing.
        QTRY_VERIFY(barra->maximum() > 0);
        QTRY_VERIFY(alFin(vista));

        // The clock is installed after the opening scroll has reached the end. From here on, time
        // passes for the animations only when the test moves it.
        RelojAnimaciones reloj;
        reloj.install();
        // Going to the top first makes the later move visible, because a view already at the end
        // would pass without scrolling.
        barra->setValue(0);
        QVERIFY(!finALaVista(vista));
        // The first thirty messages are repeated unchanged and two are added, so the keys of the
        // existing rows stay the same and the pending answer becomes the newest item.
        QJsonArray mas = muchos(30);
        mas.append(mensaje(31, "usuario", "listo", "Otra"));
        mas.append(respuesta(32, "", "pendiente"));
        recargar(*editor, QJsonObject {{"mensajes", mas}});
        QTRY_VERIFY(vista.fila("m32:pendiente"));
        // The animation is under way once the animations' clock runs.
        QTRY_VERIFY(reloj.isRunning());
        QCoreApplication::processEvents();
        // The scroll moves over time, not at once.
        QCOMPARE(barra->value(), 0);
        // At half the duration the view has to be on its way: off the top, but not yet at the end.
        reloj.avanzar(ConversacionCV::duracionAnimacion / 2);
        QVERIFY(barra->value() > 0);
        QVERIFY(!finALaVista(vista));
        // The total is now one and a half times the duration, past the finish, so rounding cannot
        // leave the animation short of its end.
        reloj.avanzar(ConversacionCV::duracionAnimacion);
        QVERIFY(alFin(vista));

        // A streamed piece: at the end in the same turn, with no animation.
        barra->setValue(0);
        QString escrito;
        // The text grows with each piece, as a streamed answer does. Going back to the top after
        // each check makes the next piece scroll again, and no events run between the assignment
        // and the check.
        for (int pieza = 1; pieza <= 3; ++pieza) {
            escrito += u"Una línea más de la respuesta que se escribe. "_s.repeated(6);
            corvalis.vivo = Corvalis::Vivos {{32, Corvalis::Vivo {escrito, pieza}}};
            QVERIFY(alFin(vista));
            barra->setValue(0);
        }
        // Gives the animations back their normal clock before the driver goes out of scope.
        reloj.uninstall();
    }

    // A finished answer far out of sight waits as a sketch; scrolled to, it is built, and what
    // was in sight stays where it was.
    void lasRespuestasLejanasSeConstruyenAlLlegar()
    {
        // Sixty long answers, each with a scene reference, make the timeline far taller than the
        // view, so that the middle ones start well out of reach.
        QJsonArray mensajes;
        for (int i = 1; i <= 60; ++i)
            mensajes.append(respuesta(
                i, u"Una respuesta con [[esc. %1]] y algo de texto. "_s.arg(i).repeated(8)));
        auto editor = ventana(QJsonObject {{"mensajes", mensajes}});
        QVERIFY(editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(vista.claves().size(), 60);
        QTRY_VERIFY(alFin(vista));
        auto *ultima = qobject_cast<MensajeCV *>(vista.fila("m60:listo"));
        QVERIFY(ultima);
        QVERIFY(!ultima->diferido());
        QVERIFY(ultima->textoCV());
        // The middle of the timeline was never in sight.
        auto *lejana = qobject_cast<MensajeCV *>(vista.fila("m30:listo"));
        QVERIFY(lejana);
        QVERIFY(lejana->diferido());
        QVERIFY(!lejana->textoCV());
        // A sketch has to take up height. With none, the scroll range would ignore the unbuilt
        // rows and grow sharply as they were built.
        QVERIFY(lejana->findChild<BocetoTexto *>()->height() > 0);

        // Up to the top, a row at a time: each row that comes near is built, and the row at the
        // top of the view stays put as those above it are.
        QScrollBar *barra = vista.verticalScrollBar();
        // Counts the steps in which the number of sketches fell. One step may build several rows.
        int construidasArriba = 0;
        // The value is read again on each turn, because building rows of another height above the
        // view can make the scroll bar correct itself.
        while (barra->value() > 0) {
            // The first row reaching into the view.
            QWidget *arriba = nullptr;
            for (const QString &clave : vista.claves()) {
                QWidget *fila = vista.fila(clave);
                // The first row whose bottom edge lies below the top of the viewport is the one
                // the reader sees at the top, perhaps cut.
                if (fila->mapTo(vista.viewport(), QPoint(0, fila->height())).y() > 0) {
                    arriba = fila;
                    break;
                }
            }
            QVERIFY(arriba);
            const int antes = arriba->mapTo(vista.viewport(), QPoint(0, 0)).y();
            // The last step is shortened so that the bar lands on zero: from 45 it moves 45, and
            // the expected shift stays exact.
            const int paso = std::min(barra->value(), 60);
            const qsizetype bocetos = vista.findChildren<BocetoTexto *>().size();
            barra->setValue(barra->value() - paso);
            if (vista.findChildren<BocetoTexto *>().size() < bocetos)
                ++construidasArriba;
            // The row has to move down by exactly the step. One at -20 before a step of 60 must be
            // at 40 after it, even if rows above it changed height meanwhile.
            QCOMPARE(arriba->mapTo(vista.viewport(), QPoint(0, 0)).y(), antes + paso);
        }
        // Makes sure that some step did build rows, since otherwise the position check in the loop
        // would have had nothing to correct for.
        QVERIFY(construidasArriba > 0);
        QVERIFY(!lejana->diferido());
        QVERIFY(lejana->textoCV());
        QVERIFY(textos(*lejana).value(0).startsWith(u"Una respuesta con"));
        // After the whole way up, no sketch may be left anywhere in the timeline, including the
        // rows that were only passed by.
        QVERIFY(vista.findChildren<BocetoTexto *>().isEmpty());
    }

    // The current match's row comes to the centre; an index outside the matches moves nothing.
    void vaALaCoincidencia()
    {
        auto editor = ventana(QJsonObject {{"mensajes", muchos(30)}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        QTRY_COMPARE(vista.claves().size(), 30);
        QScrollBar *barra = vista.verticalScrollBar();
        QTRY_VERIFY(barra->maximum() > 0 && finALaVista(vista));
        // The matches come from a function that returns row keys, and the consultant's index picks
        // one of them. A fixed list of two makes 0 and 1 the valid indexes.
        vista.usarCoincidencias([] { return QStringList {u"m4:listo"_s, u"m9:listo"_s}; });

        // The opening scroll has to be over before its position is noted, or its own movement
        // would look like a reaction to the index.
        QTRY_VERIFY(!vista.m_animacion);
        const int alFinal = barra->value();
        // With two matches, 2 is just past the end and -1 stands before the beginning. The search
        // text changes while the index is still out of range, so it must not move the view either.
        corvalis.coincidencia = 2;
        corvalis.coincidencia = -1;
        corvalis.busqueda = u"otra"_s;
        // Checked both at once and after a turn of the event loop, so that neither a direct nor a
        // deferred scroll goes unnoticed.
        QVERIFY(!vista.m_animacion);
        QTest::qWait(0);
        QVERIFY(!vista.m_animacion);
        QCOMPARE(barra->value(), alFinal);

        corvalis.coincidencia = 1;
        QWidget *fila = vista.fila("m9:listo");
        // The centre is measured again on each call, because it changes while the view scrolls
        // towards the match.
        const auto centro = [&] {
            return fila->mapTo(vista.viewport(), fila->rect().center()).y();
        };
        // One pixel of tolerance covers the halves lost in whole numbers: a viewport 401 high has
        // its middle at 200.
        QTRY_VERIFY(qAbs(centro() - vista.viewport()->height() / 2) <= 1);
    }

    // An answer sent from the panel streams into its pending row piece by piece, then its
    // finished text takes a row of its own.
    void unaRespuestaDeExtremoAExtremo()
    {
        auto editor = ventana(QJsonObject {{"consentido", true}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        ConversacionCV &vista = conversacion(*editor);
        // The connection and the account's channel have to be ready before the question is sent.
        // Pieces published before the subscription would not reach the window.
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            suscrito(EnVivoGuion::prefijoCanalCuenta + QString::number(m_entorno.ana.id)), 10000);
        corvalis.modo = u"chat"_s;
        Tareas::esperar(corvalis.enviar(u"¿Quién es Marta?"_s));
        // The question takes id 1 and its pending answer id 2, so the two rows appear together
        // before a piece of text has arrived.
        QTRY_COMPARE(vista.claves(), QStringList({"m1:listo", "m2:pendiente"}));
        auto *pendiente = qobject_cast<MensajeCV *>(vista.fila("m2:pendiente"));
        QVERIFY(pendiente && pendiente->findChild<Pensando *>());

        QStringList vistos;
        // Acts as the context of the connection below. Declared after the list, it is destroyed
        // before it, which cuts the connection while what the lambda uses still exists.
        QObject escucha;
        // The row is looked up again on each change, because it is gone once the answer has
        // finished. What the row shows at that moment is recorded, so a lost or merged piece would
        // alter the list.
        connect(&corvalis, &Corvalis::vivoCambiado, &escucha, [&] {
            if (auto *fila = qobject_cast<MensajeCV *>(vista.fila("m2:pendiente"));
                fila && fila->textoCV())
                vistos.append(fila->textoCV()->toPlainText());
        });
        // The final text differs from the joined pieces: they give "Marta es la tía." and the
        // stored answer adds "de Beto". That tells the finished row from a leftover of the
        // streamed one.
        m_entorno.servicio.gancho("POST", "corvalis/respuesta",
                                  QJsonObject {{"codigo", m_codigo},
                                               {"trozos", QJsonArray {"Marta ", "es ", "la tía."}},
                                               {"final", "Marta es la tía de Beto."}});
        QTRY_COMPARE(vista.claves(), QStringList({"m1:listo", "m2:listo"}));
        // Each entry holds the text so far and not just the new piece, with the cursor at the end.
        QCOMPARE(vistos,
                 QStringList({MensajeCV::conCursor("Marta "), MensajeCV::conCursor("Marta es "),
                              MensajeCV::conCursor("Marta es la tía.")}));
        auto *lista = qobject_cast<MensajeCV *>(vista.fila("m2:listo"));
        // The state is part of the key, so finishing the answer makes a new row instead of
        // changing the pending one.
        QVERIFY(lista && lista != pendiente);
        QCOMPARE(textos(*lista), QStringList {"Marta es la tía de Beto."});
        QVERIFY(lista->extras());
    }
};

// Registers the class with the test program. The generated file included after it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header.
REGISTRAR_PRUEBA(tst_ConversacionCV)
#include "tst_ConversacionCV.moc"
