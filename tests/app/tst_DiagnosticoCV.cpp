/*
 * Drives the consultant's timeline rows through an editor window and checks what they show and
 * what they send. Apart from the scene-number check, a test builds a JSON record, opens a window
 * on a new script with ventana(), waits for the row it needs by its key and then reads texts,
 * clicks buttons or inspects the requests received. The environment is shared by the whole class
 * and reset before each test, while m_codigo holds the script of the last window opened, so
 * request lookups only make sense after ventana(). Rows arrive asynchronously, which is why first
 * reads wait with the QTRY macros.
 */
#include "consultor/DiagnosticoCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"

#include "consultor/ComponentesCV.h"
#include "consultor/ConversacionCV.h"
#include "consultor/EstiloCV.h"
#include "consultor/MensajeCV.h"
#include "consultor/TextoCV.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTextBlock>

using namespace ConsultorPrueba;
using namespace Qt::StringLiterals;

namespace {

// What a view shows, in reading order: labels, texts and buttons, without the signature's name.
QStringList textos(const QWidget &vista)
{
    // findChildren walks the widget tree parent first and in child order, so the list follows
    // reading order only while the widgets are created in the order they are read.
    QStringList lista;
    for (QWidget *hijo : vista.findChildren<QWidget *>()) {
        // isVisibleTo leaves out children hidden inside the view without requiring the view itself
        // to be on screen.
        if (!hijo->isVisibleTo(&vista))
            continue;
        // Empty labels, the signature's direct labels and the alternatives are skipped, so tests
        // can compare whole lists. The alternatives carry rich text and are checked on their own
        // in laEstructura.
        if (auto *etiqueta = qobject_cast<QLabel *>(hijo)) {
            if (!etiqueta->text().isEmpty() && etiqueta->objectName() != u"alternativa"
                && !qobject_cast<FirmaCV *>(etiqueta->parentWidget()))
                lista.append(etiqueta->text());
        } else if (auto *texto = qobject_cast<TextoCV *>(hijo)) {
            lista.append(texto->toPlainText());
        } else if (auto *boton = qobject_cast<BotonCV *>(hijo)) {
            lista.append(boton->text());
        }
    }
    return lista;
}

// Builds one finding with valid defaults, so that a test names only what it cares about. A key in
// `mas` replaces the default of the same name, including with a value of the wrong type.
QJsonObject hallazgo(const QString &id, const QString &titulo, const QStringList &escenas = {},
                     const QJsonObject &mas = {})
{
    QJsonArray lista;
    // The scene number is read from the id itself: "h3" gives n = 3. An id whose remainder is not
    // a number would give 0.
    for (const QString &escena : escenas)
        lista.append(QJsonObject {{"n", escena.mid(1).toInt()}, {"id", escena}});
    QJsonObject h {{"id", id},
                   {"tipo", "ritmo"},
                   {"severidad", "media"},
                   {"titulo", titulo},
                   {"explicacion", "La escena se alarga."},
                   {"pregunta", "¿Qué quiere Marta aquí?"},
                   {"escenas", lista}};
    // The overrides go in last because insert() replaces an existing key; done earlier, the
    // defaults would win.
    for (auto it = mas.begin(); it != mas.end(); ++it)
        h.insert(it.key(), it.value());
    return h;
}

// Wraps a result in a diagnosis that belongs to the writer unless `mas` says otherwise. The id 4
// is relied on elsewhere: elDiagnostico() looks for the row "d4" and votos() reads the requests
// under "/diagnosticos/4/votos", so the three must change together.
QJsonObject diagnostico(const QJsonObject &resultado, const QJsonObject &mas = {})
{
    QJsonObject d {{"id", 4}, {"mio", true}, {"creado", "2026-03-01"}, {"resultado", resultado}};
    for (auto it = mas.begin(); it != mas.end(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

// Identifies the caret's paragraph by the line id stored in its block format, which lets a test
// name a scene heading as "h3" instead of by position. The result is empty when the paragraph
// carries no such property.
QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

} // namespace

// The analysis rows of the consultant's timeline in an editor window's panel, offscreen, against
// the stand-in service and relay and the real collaboration core: the progress line of an
// analysis under way, the diagnosis with its structure card and archive, and each finding's card
// with its scenes, votes and question.
class tst_DiagnosticoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Set by ventana() for each new script; the tests and votos() use it to find the requests and
    // to replace the record.
    QString m_codigo;

    // A cloud script whose consultant record is `registro`, in an editor window whose panel is
    // open and loaded.
    std::unique_ptr<EditorNativo> ventana(const QJsonObject &registro)
    {
        // The record and the panel setting are stored before the window opens, so its first load
        // already finds both. The setting's key includes the script's code, which is why the
        // script has to be created first.
        m_codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, m_codigo, registro);
        QSettings().setValue(Corvalis::clavePanel + m_codigo, true);
        auto editor = abrirVentana(m_codigo);
        // Waits up to ten seconds for the conversation to be visible and the consultant's record
        // to have a value. Either failure returns null, so callers check the result with QVERIFY
        // before going on.
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    ConversacionCV *vista = editor->findChild<ConversacionCV *>();
                    return vista && vista->isVisible() && consultor(*editor).cv.value().has_value();
                },
                10000))
            return nullptr;
        return editor;
    }

    // Dereferences the search result directly, so it may only be called on a window that ventana()
    // returned, where the conversation is known to exist.
    static ConversacionCV &conversacion(const EditorNativo &editor)
    {
        return *editor.findChild<ConversacionCV *>();
    }

    // Returns null while the row "d4" is absent or is not a diagnosis, which makes it suitable for
    // polling with QTRY_VERIFY.
    static DiagnosticoCV *elDiagnostico(const EditorNativo &editor)
    {
        return qobject_cast<DiagnosticoCV *>(conversacion(editor).fila(u"d4"_s));
    }

    // Returns the bodies of the votes received for diagnosis 4. Each recorded request keeps its
    // body as a string, so it is parsed a second time here. losVotos relies on the latest vote
    // being the last entry.
    QList<QJsonObject> votos()
    {
        QList<QJsonObject> lista;
        for (const QJsonValue &peticion :
             pedidosCorvalis(m_entorno, m_codigo, "/diagnosticos/4/votos", "POST"))
            lista.append(
                QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                    .object());
        return lista;
    }

private Q_SLOTS:
    // iniciar() answers with a text that must be empty; anything else stops the class before a
    // test runs.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_DiagnosticoCV").isEmpty(), "entorno"); }
    void init()
    {
        // Both the environment and the remembered consultant are cleared, because a request or a
        // record left by one test would upset the counts of the next.
        m_entorno.reiniciar();
        olvidarConsultor();
    }

    // The analysis under way: the request in the writer's bubble, the dots, who started it and
    // the phase.
    void elProgreso_data()
    {
        // `e` is the analysis as the record holds it, without the id that the test adds; `pedido`
        // is the bubble's text and `fase` the whole progress line, including any name in front.
        QTest::addColumn<QJsonObject>("e");
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QString>("fase");

        const QString todo = u"Analiza mi guion y ayúdame a identificar problemas"_s;
        QTest::newRow("leyendo 3 de 12")
            << QJsonObject {{"fase", "leyendo"}, {"hechos", 3}, {"total", 12}, {"mio", true}}
            << todo << "Leyendo las escenas (3 de 12)…";
        // A total of 0 drops the count altogether, so the line never reads "3 de 0", whatever
        // `hechos` holds.
        QTest::newRow("leyendo, total 0")
            << QJsonObject {{"fase", "leyendo"}, {"hechos", 3.9}, {"total", 0}, {"mio", true}}
            << todo << "Leyendo las escenas…";
        // A count given as text is taken as 0, and a fractional total is cut rather than rounded:
        // 12.7 reads as 12, not 13.
        QTest::newRow("fracciones y textos")
            << QJsonObject {{"fase", "leyendo"}, {"hechos", "3"}, {"total", 12.7}, {"mio", true}}
            << todo << "Leyendo las escenas (0 de 12)…";
        QTest::newRow("otra fase") << QJsonObject {{"fase", "escribiendo"}, {"mio", true}} << todo
                                   << "Analizando el guion…";
        QTest::newRow("sin fase") << QJsonObject {{"mio", true}} << todo << "Analizando el guion…";
        // Without `mio` the analysis counts as someone else's, and without an author the name
        // falls back to "Alguien".
        QTest::newRow("de otro, sin autor")
            << QJsonObject {{"fase", "leyendo"}, {"hechos", 1}, {"total", 2}} << todo
            << "Alguien: Leyendo las escenas (1 de 2)…";
        // An author that is a number is treated like a missing one instead of being printed as
        // "7".
        QTest::newRow("de otro, autor que no es texto")
            << QJsonObject {{"mio", false}, {"autor", 7}} << todo
            << "Alguien: Analizando el guion…";
        QTest::newRow("de Beto") << QJsonObject {{"mio", false}, {"autor", "Beto"}} << todo
                                 << "Beto: Analizando el guion…";
        // Ownership wins over the author: the name is present in the record but must not appear.
        QTest::newRow("mío con autor")
            << QJsonObject {{"mio", true}, {"autor", "Ana"}} << todo << "Analizando el guion…";
        QTest::newRow("las cambiadas")
            << QJsonObject {{"alcance", "cambiadas"}, {"mio", true}}
            << "Revisa las escenas que cambiaron desde el último análisis"
            << "Analizando el guion…";
    }
    void elProgreso()
    {
        QFETCH(QJsonObject, e);
        QFETCH(QString, pedido);
        QFETCH(QString, fase);

        // The id decides the row's key, so 9 here is what makes the row "a9" below.
        e.insert("id", 9);
        auto editor = ventana(QJsonObject {{"enCurso", e}});
        QVERIFY(editor);
        QTRY_VERIFY(qobject_cast<AnalizandoCV *>(conversacion(*editor).fila(u"a9"_s)));
        auto *analisis = qobject_cast<AnalizandoCV *>(conversacion(*editor).fila(u"a9"_s));
        // The phase is checked twice against the same expectation: from the static function, and
        // in the row as it is shown.
        QCOMPARE(AnalizandoCV::fase(e), fase);
        // The whole list is compared, so an additional visible text in the row would also fail the
        // test.
        QCOMPARE(textos(*analisis), QStringList({pedido, fase}));
        QVERIFY(analisis->findChild<BurbujaUsuario *>());
        QVERIFY(analisis->findChild<Pensando *>());
    }

    // An analysis the writer starts comes back from the service as the writer's own: its
    // progress line has no one's name before the phase.
    void elAnalisisPropioNoLlevaNombre()
    {
        // The record has no `enCurso`, so the analysis found later can only come from the
        // diagnosticar() call and not from the prepared data.
        auto editor = ventana(QJsonObject {{"consentido", true}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.diagnosticar(u"completo"_s));
        // This load comes after the request so that the row reflects what the service reports
        // about the analysis, including whose it is.
        Tareas::esperar(corvalis.cargar());
        AnalizandoCV *analisis = nullptr;
        QTRY_VERIFY((analisis = conversacion(*editor).findChild<AnalizandoCV *>()));
        // contains() on a list matches whole entries, so a line such as "Alguien: Leyendo las
        // escenas (0 de 3)…" would not pass.
        QTRY_VERIFY2(textos(*analisis).contains(u"Leyendo las escenas (0 de 3)…"_s),
                     qPrintable(textos(*analisis).join(u'|')));
    }

    // A reload moves the phase on in the same row.
    void elProgresoAvanza()
    {
        const QJsonObject e {
            {"id", 9}, {"fase", "leyendo"}, {"hechos", 1}, {"total", 5}, {"mio", true}};
        auto editor = ventana(QJsonObject {{"enCurso", e}});
        QVERIFY(editor);
        QTRY_VERIFY(conversacion(*editor).fila(u"a9"_s));
        // The pointer is kept to be compared after the reload.
        QWidget *fila = conversacion(*editor).fila(u"a9"_s);
        QJsonObject despues = e;
        despues.insert("hechos", 4);
        // Replacing the stored record does not depend on the window; the explicit cargar() is what
        // makes it read the new count, from 1 to 4 of 5.
        ponerRegistro(m_entorno, m_codigo, {{"enCurso", despues}});
        Tareas::esperar(consultor(*editor).cargar());
        QTRY_VERIFY(textos(*fila).contains(u"Leyendo las escenas (4 de 5)…"_s));
        // The key must still lead to the same widget, which shows that the row was updated in
        // place and not built again.
        QCOMPARE(conversacion(*editor).fila(u"a9"_s), fila);
    }

    // A failed analysis, the service's own failure as much as one the consultant gave up on,
    // offers to ask for it again: the request its bubble shows, the changed scenes or else the
    // whole script.
    void unAnalisisFallidoSeVuelveAPedir_data()
    {
        QTest::addColumn<QJsonValue>("alcance");
        QTest::addColumn<QString>("pedido");

        // The scope is a raw JSON value so that a wrong type can be tried: 7 is not a known scope,
        // and the retry must fall back to "completo".
        QTest::newRow("completo") << QJsonValue("completo") << u"completo"_s;
        QTest::newRow("las cambiadas") << QJsonValue("cambiadas") << u"cambiadas"_s;
        QTest::newRow("alcance que no es texto") << QJsonValue(7) << u"completo"_s;
    }
    void unAnalisisFallidoSeVuelveAPedir()
    {
        QFETCH(QJsonValue, alcance);
        QFETCH(QString, pedido);

        const QJsonObject error {{"alcance", alcance}, {"mensaje", "El análisis falló."}};
        auto editor = ventana(QJsonObject {{"consentido", true}, {"error", error}});
        QVERIFY(editor);
        // The failure row has the fixed key "x", since the error in the record carries no id.
        QTRY_VERIFY(conversacion(*editor).fila(u"x"_s));
        QWidget *fallido = conversacion(*editor).fila(u"x"_s);
        // The expected request text comes from ConversacionCV::pedido, so this checks that the
        // bubble agrees with that function for the same scope, followed by the service's message
        // and the button.
        QCOMPARE(textos(*fallido),
                 QStringList({ConversacionCV::pedido(alcance), u"El análisis falló."_s,
                              u"Volver a pedirlo"_s}));

        auto *pedir = fallido->findChild<QAbstractButton *>(u"pedirOtraVez"_s);
        QVERIFY(pedir);
        QTest::mouseClick(pedir, Qt::LeftButton);
        // Waiting for the analysis to be under way gives the click time to take effect before the
        // requests are read. Exactly one request must be found, so a click that asked twice would
        // fail.
        QTRY_VERIFY(consultor(*editor).enCurso());
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, m_codigo, "/diagnosticar", "POST");
        QCOMPARE(pedidos.size(), 1);
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(pedidos.at(0).toObject().value("cuerpo").toString().toUtf8())
                  .object();
        // The body must carry the normalised scope, not the value from the record: for 7 it is the
        // string "completo".
        QCOMPARE(cuerpo.value("alcance"), QJsonValue(pedido));
    }

    // The structure card: its name and fit, or that none fits; the alternatives after it.
    void laEstructura_data()
    {
        QTest::addColumn<QJsonValue>("estructura");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("encaje");

        const QString ninguna = u"Ninguna estructura clásica le queda del todo"_s;
        QTest::newRow("sin estructura") << QJsonValue() << ninguna << QString();
        // "ninguna", a missing fit and a structure that is not an object give the same title, even
        // where a name is present, because the name is shown only along with some other fit.
        QTest::newRow("encaje ninguna")
            << QJsonValue(QJsonObject {{"encaje", "ninguna"}, {"nombre", "Tres actos"}}) << ninguna
            << QString();
        QTest::newRow("sin encaje")
            << QJsonValue(QJsonObject {{"nombre", "Tres actos"}}) << ninguna << QString();
        QTest::newRow("alto") << QJsonValue(
            QJsonObject {{"encaje", "alto"}, {"nombre", "Tres actos"}})
                              << "Tres actos"
                              << "Encaje alto";
        QTest::newRow("medio") << QJsonValue(
            QJsonObject {{"encaje", "medio"}, {"nombre", "Viaje del héroe"}})
                               << "Viaje del héroe"
                               << "Encaje medio";
        QTest::newRow("bajo") << QJsonValue(
            QJsonObject {{"encaje", "bajo"}, {"nombre", "Kishōtenketsu"}})
                              << "Kishōtenketsu"
                              << "Encaje bajo";
        // An unknown fit keeps the structure's name and only leaves out the fit label, unlike a
        // missing one, which also discards the name.
        QTest::newRow("otro encaje")
            << QJsonValue(QJsonObject {{"encaje", "raro"}, {"nombre", "Tres actos"}})
            << "Tres actos" << QString();
        QTest::newRow("estructura que no es objeto") << QJsonValue("tres") << ninguna << QString();
    }
    void laEstructura()
    {
        QFETCH(QJsonValue, estructura);
        QFETCH(QString, nombre);
        QFETCH(QString, encaje);

        // The second alternative is the number 3, which is not an object; it must be skipped,
        // leaving a single label.
        QJsonObject resultado {
            {"resumen", "Va bien."},
            {"alternativas",
             QJsonArray {QJsonObject {{"nombre", "Viaje"}, {"por_que", "la ruta"}}, 3}}};
        // A null value leaves the key out of the result, so the "sin estructura" row exercises a
        // missing key instead of an explicit null.
        if (!estructura.isNull())
            resultado.insert("estructura", estructura);
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(resultado)}});
        QVERIFY(editor);
        QTRY_VERIFY(elDiagnostico(*editor));
        DiagnosticoCV *vista = elDiagnostico(*editor);
        auto *tarjeta = vista->findChild<TarjetaCV *>(u"estructura"_s);
        QVERIFY(tarjeta);
        QCOMPARE(tarjeta->findChild<QLabel *>(u"nombre"_s)->text(), nombre);
        // The fit label may not exist at all; its absence is compared as an empty text, so the
        // rows can simply expect an empty string.
        QLabel *ajuste = tarjeta->findChild<QLabel *>(u"encaje"_s);
        QCOMPARE(ajuste ? ajuste->text() : QString(), encaje);
        const QList<QLabel *> alternativas = tarjeta->findChildren<QLabel *>(u"alternativa"_s);
        QCOMPARE(alternativas.size(), 1);
        // The label holds markup, so it is turned into plain text before comparing; otherwise the
        // test would depend on the tags used.
        QCOMPARE(QTextDocumentFragment::fromHtml(alternativas.first()->text()).toPlainText(),
                 u"Viaje: la ruta"_s);
        QVERIFY(textos(*vista).contains(u"Va bien."_s));
        // The result has no `hallazgos` key, which must read as having no current findings and
        // must not offer an archive.
        QVERIFY(textos(*vista).contains(u"Sin hallazgos vigentes."_s));
        QVERIFY(!vista->botonArchivados());
    }

    // Who asked: nothing for the writer's own analysis, "Análisis de" and the name for another's.
    void elAutor_data()
    {
        QTest::addColumn<QJsonObject>("mas");
        QTest::addColumn<QString>("autor");

        QTest::newRow("de Beto") << QJsonObject {{"mio", false}, {"autor", "Beto"}}
                                 << "Análisis de Beto";
        QTest::newRow("mío") << QJsonObject {{"mio", true}, {"autor", "Ana"}} << QString();
        // A missing author does not become "Alguien" here, as it does in the progress line; the
        // label is simply left out.
        QTest::newRow("de otro sin nombre") << QJsonObject {{"mio", false}} << QString();
        QTest::newRow("cambiadas")
            << QJsonObject {{"mio", false}, {"alcance", "cambiadas"}} << QString();
    }
    void elAutor()
    {
        QFETCH(QJsonObject, mas);
        QFETCH(QString, autor);

        auto editor
            = ventana(QJsonObject {{"diagnostico", diagnostico({{"resumen", "Resumen."}}, mas)}});
        QVERIFY(editor);
        QTRY_VERIFY(elDiagnostico(*editor));
        DiagnosticoCV *vista = elDiagnostico(*editor);
        QLabel *de = vista->findChild<QLabel *>(u"autor"_s);
        QCOMPARE(de ? de->text() : QString(), autor);
        // The scope also picks the request in the bubble, and a record without a scope shows the
        // one for the whole script.
        const QString pedido = mas.value("alcance") == QJsonValue("cambiadas")
            ? u"Revisa las escenas que cambiaron desde el último análisis"_s
            : u"Analiza mi guion y ayúdame a identificar problemas"_s;
        // The bubble comes first in reading order. value(0) yields an empty string on an empty
        // list, so the comparison fails instead of going out of range.
        QCOMPARE(textos(*vista).value(0), pedido);
    }

    // Findings whose scenes the writer deletes go to the archive, which opens and closes.
    void losHallazgosDeEscenasBorradas()
    {
        // The findings point to h1 and h3, and each has only that one scene, so removing both
        // headings leaves no current finding.
        const QJsonObject resultado {{"resumen", "Dos cosas."},
                                     {"hallazgos",
                                      QJsonArray {hallazgo("a", "Ritmo lento", {"h1"}),
                                                  hallazgo("b", "Final flojo", {"h3"})}}};
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(resultado)}});
        QVERIFY(editor);
        QTRY_VERIFY(elDiagnostico(*editor));
        DiagnosticoCV *vista = elDiagnostico(*editor);
        QTRY_COMPARE(vista->findChildren<HallazgoCV *>().size(), 2);
        QVERIFY(textos(*vista).contains(u"Cada hallazgo quedó como nota en su escena."_s));
        QVERIFY(!vista->botonArchivados());

        SesionGuion &sesion = editor->sesion();
        QList<Renglon> renglones = sesion.renglones();
        // Only the two lines with these ids are removed; the other lines go back to the session
        // unchanged. The edit happens in the open script, and the view must react to it without
        // another load.
        renglones.removeIf([](const Renglon &r) { return r.id == u"h1" || r.id == u"h3"; });
        sesion.editar(renglones);
        // `vista` was obtained before the edit and is used until the end, so the test also depends
        // on the diagnosis row surviving the change.
        QTRY_VERIFY(vista->botonArchivados());
        QCOMPARE(vista->findChildren<HallazgoCV *>().size(), 0);
        QVERIFY(textos(*vista).contains(u"Sin hallazgos vigentes."_s));
        QVERIFY(!textos(*vista).contains(u"Cada hallazgo quedó como nota en su escena."_s));
        QCOMPARE(vista->botonArchivados()->text(), u"Ver archivados (2)"_s);
        QVERIFY(vista->findChildren<QLabel *>(u"archivado"_s).isEmpty());

        // The button is asked for again on each use, so the test does not hold a pointer across
        // the change of its text. The open state is read from the window's actions at once, while
        // the view is given time to catch up.
        QTest::mouseClick(vista->botonArchivados(), Qt::LeftButton);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::archivados));
        QTRY_COMPARE(vista->botonArchivados()->text(), u"Ocultar archivados (2)"_s);
        QStringList archivados;
        for (QLabel *uno : vista->findChildren<QLabel *>(u"archivado"_s))
            archivados.append(uno->text());
        // Archived findings keep the order of the record, and each title is followed by the reason
        // it was archived.
        QCOMPARE(
            archivados,
            QStringList({"Ritmo lento (su escena se borró)", "Final flojo (su escena se borró)"}));

        QTest::mouseClick(vista->botonArchivados(), Qt::LeftButton);
        QTRY_COMPARE(vista->botonArchivados()->text(), u"Ver archivados (2)"_s);
        QVERIFY(vista->findChildren<QLabel *>(u"archivado"_s).isEmpty());
    }

    // A finding's card: its type's label, severity, the "por revisar" capsule, its question.
    void laTarjetaDelHallazgo_data()
    {
        QTest::addColumn<QJsonObject>("mas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QColor>("punto");
        QTest::addColumn<bool>("revisar");
        QTest::addColumn<QString>("pregunta");

        QTest::newRow("gancho, alta")
            << QJsonObject {{"tipo", "gancho"}, {"severidad", "alta"}} << "Gancho"
            << HallazgoCV::rojo << false << "¿Qué quiere Marta aquí?";
        // An unknown type falls back to the label "Escena", and "media" gives the amber dot.
        QTest::newRow("tipo desconocido, media")
            << QJsonObject {{"tipo", "otro"}, {"severidad", "media"}} << "Escena"
            << EstiloCV::ambar400 << false << "¿Qué quiere Marta aquí?";
        // A null type and a numeric severity take the fallbacks, "Escena" and the light blue dot,
        // and an empty question shows no line.
        QTest::newRow("sin tipo ni severidad, pregunta vacía")
            << QJsonObject {{"tipo", QJsonValue::Null}, {"severidad", 3}, {"pregunta", ""}}
            << "Escena" << HallazgoCV::celeste << false << QString();
        // `porRevisarPrueba` is a flag for the test itself. This row sets no severity, so the
        // default "media" from hallazgo() explains the expected amber dot.
        QTest::newRow("planteamiento y pago, por revisar")
            << QJsonObject {{"tipo", "planteamiento_pago"}, {"porRevisarPrueba", true}}
            << "Planteamiento y pago" << EstiloCV::ambar400 << true << "¿Qué quiere Marta aquí?";
        QTest::newRow("pregunta que no es texto")
            << QJsonObject {{"tipo", "dialogo"}, {"pregunta", 4}} << "Diálogo" << EstiloCV::ambar400
            << false << QString();
    }
    void laTarjetaDelHallazgo()
    {
        QFETCH(QJsonObject, mas);
        QFETCH(QString, tipo);
        QFETCH(QColor, punto);
        QFETCH(bool, revisar);
        QFETCH(QString, pregunta);

        // A finding is to be reviewed when one of its scenes changed after the analysis.
        QJsonObject extra;
        // take() reads the flag and removes it from `mas`, so it does not end up in the finding.
        // The change is recorded on the diagnosis, and it names h2, the finding's only scene.
        if (mas.take("porRevisarPrueba").toBool())
            extra.insert("cambios", QJsonObject {{"cambiadas", QJsonArray {"h2"}}});
        const QJsonObject h = hallazgo("a", "Ritmo lento", {"h2"}, mas);
        const QJsonObject resultado {{"hallazgos", QJsonArray {h}}};
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(resultado, extra)}});
        QVERIFY(editor);
        QTRY_VERIFY(elDiagnostico(*editor) && elDiagnostico(*editor)->findChild<HallazgoCV *>());
        auto *tarjeta = elDiagnostico(*editor)->findChild<HallazgoCV *>();
        QCOMPARE(tarjeta->findChild<QLabel *>(u"tipo"_s)->text(), tipo);
        QCOMPARE(HallazgoCV::etiqueta(mas.value("tipo")), tipo);
        QCOMPARE(HallazgoCV::colorSeveridad(h.value("severidad")), punto);
        QWidget *severidad = tarjeta->findChild<QWidget *>(u"severidad"_s);
        QCOMPARE(severidad->size(), QSize(8, 8));
        // The pixel is taken at the centre of the 8 by 8 dot, away from the edges, where smoothing
        // could blend its colour with the background.
        QCOMPARE(severidad->grab().toImage().pixelColor(4, 4), punto);
        QCOMPARE(tarjeta->findChild<QLabel *>(u"titulo"_s)->text(), u"Ritmo lento"_s);
        QCOMPARE(tarjeta->findChild<TextoCV *>()->toPlainText(), u"La escena se alarga."_s);
        QLabel *linea = tarjeta->findChild<QLabel *>(u"pregunta"_s);
        QCOMPARE(linea ? linea->text() : QString(), pregunta);
        if (linea) {
            QVERIFY(linea->font().italic());
            QCOMPARE(linea->palette().color(QPalette::WindowText), EstiloCV::ambar800);
        }
        QCOMPARE(tarjeta->findChild<QLabel *>(u"porRevisar"_s) != nullptr, revisar);
        // Being up for review changes the capsule, the border and the background together; a card
        // not under review has a grey border on white.
        QCOMPARE(tarjeta->borde(), revisar ? HallazgoCV::bordeRevisar : EstiloCV::gris200);
        QCOMPARE(tarjeta->fondo(), revisar ? HallazgoCV::fondoRevisar : QColor(Qt::white));
        const QList<PastillaEscena *> pastillas = tarjeta->findChildren<PastillaEscena *>();
        // The scene h2 was given the number 2 by hallazgo(), and the pill shows it as text.
        QCOMPARE(pastillas.size(), 1);
        QCOMPARE(pastillas.first()->numero(), u"2"_s);
    }

    // The thumbs show the writer's vote; each sends its vote, and the same thumb again
    // withdraws it.
    void losVotos()
    {
        const QJsonObject resultado {
            {"hallazgos", QJsonArray {hallazgo("a", "Ritmo lento", {"h2"}, {{"voto", 1}})}}};
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(resultado)}});
        QVERIFY(editor);
        // Looks the card up on each use and returns null if the row or the card is missing,
        // because a vote may lead to the card being rebuilt and a stored pointer would then
        // dangle.
        const auto tarjeta = [&] {
            DiagnosticoCV *vista = elDiagnostico(*editor);
            return vista ? vista->findChild<HallazgoCV *>() : nullptr;
        };
        QTRY_VERIFY(tarjeta());
        // The record starts with a vote of 1, so the upper thumb is filled before any click.
        QCOMPARE(tarjeta()->arriba()->simbolo(), u"hand.thumbsup.fill"_s);
        QCOMPARE(tarjeta()->arriba()->color(), EstiloCV::ambar700);
        QCOMPARE(tarjeta()->arriba()->toolTip(), u"Me sirve"_s);
        QCOMPARE(tarjeta()->abajo()->simbolo(), u"hand.thumbsdown"_s);
        QCOMPARE(tarjeta()->abajo()->color(), EstiloCV::gris400);
        QCOMPARE(tarjeta()->abajo()->toolTip(), u"No me sirve"_s);

        // Up again withdraws the vote.
        QTest::mouseClick(tarjeta()->arriba(), Qt::LeftButton);
        // Withdrawing is sent as a vote of 0 and not as a different request. The request and the
        // symbol are each waited for, as neither is assumed to be immediate.
        QTRY_COMPARE(votos().size(), 1);
        QCOMPARE(votos().last(), QJsonObject({{"hallazgo", "a"}, {"voto", 0}}));
        QTRY_COMPARE(tarjeta()->arriba()->simbolo(), u"hand.thumbsup"_s);
        QCOMPARE(tarjeta()->arriba()->color(), EstiloCV::gris400);

        QTest::mouseClick(tarjeta()->arriba(), Qt::LeftButton);
        QTRY_COMPARE(votos().size(), 2);
        QCOMPARE(votos().last(), QJsonObject({{"hallazgo", "a"}, {"voto", 1}}));
        QTRY_COMPARE(tarjeta()->arriba()->simbolo(), u"hand.thumbsup.fill"_s);

        // Going from up to down takes a single request with -1: the count goes from 2 to 3, with
        // no 0 in between, and the upper thumb loses its fill.
        QTest::mouseClick(tarjeta()->abajo(), Qt::LeftButton);
        QTRY_COMPARE(votos().size(), 3);
        QCOMPARE(votos().last(), QJsonObject({{"hallazgo", "a"}, {"voto", -1}}));
        QTRY_COMPARE(tarjeta()->abajo()->simbolo(), u"hand.thumbsdown.fill"_s);
        QCOMPARE(tarjeta()->abajo()->color(), EstiloCV::gris800);
        QCOMPARE(tarjeta()->arriba()->simbolo(), u"hand.thumbsup"_s);
    }

    // "Preguntar sobre esto" replaces the compose text with a question about the finding and
    // sends nothing; a scene pill puts the caret on its heading.
    void preguntarYLasEscenas()
    {
        const QJsonObject resultado {
            {"hallazgos", QJsonArray {hallazgo("a", "Ritmo lento", {"h2", "h3"})}}};
        auto editor = ventana(QJsonObject {{"diagnostico", diagnostico(resultado)}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QTRY_VERIFY(elDiagnostico(*editor) && elDiagnostico(*editor)->findChild<HallazgoCV *>());
        auto *tarjeta = elDiagnostico(*editor)->findChild<HallazgoCV *>();
        // Some text is already there, so the check below can tell replacing it from adding to it.
        corvalis.texto = u"Algo que ya estaba"_s;
        const qsizetype pedidos = pedidosCorvalis(m_entorno, m_codigo, {}, "POST").size();
        QTest::mouseClick(tarjeta->findChild<BotonTexto *>(u"preguntar"_s), Qt::LeftButton);
        QCOMPARE(corvalis.texto.value(), u"Sobre «Ritmo lento»: "_s);
        // Lets pending events run before the requests are counted again, so that one queued by the
        // click has a chance to appear.
        QTest::qWait(0);
        QCOMPARE(pedidosCorvalis(m_entorno, m_codigo, {}, "POST").size(), pedidos);

        VistaGuion &vista = editor->editor()->vista();
        // Makes sure the caret is not on h3 beforehand; otherwise the click could do nothing and
        // still pass.
        QVERIFY(renglonDelCursor(vista) != u"h3");
        const QList<PastillaEscena *> pastillas = tarjeta->findChildren<PastillaEscena *>();
        QCOMPARE(pastillas.size(), 2);
        QCOMPARE(pastillas.last()->numero(), u"3"_s);
        QTest::mouseClick(pastillas.last(), Qt::LeftButton);
        QCOMPARE(renglonDelCursor(vista), u"h3"_s);
        // Going back to h2 shows that the caret follows the pill clicked and moves in both
        // directions.
        QTest::mouseClick(pastillas.first(), Qt::LeftButton);
        QCOMPARE(renglonDelCursor(vista), u"h2"_s);
    }

    // Scene numbers as the record writes them; entries that are not objects show nothing.
    void losNumerosDeEscena_data()
    {
        QTest::addColumn<QJsonValue>("n");
        QTest::addColumn<QString>("texto");
        // Whole numbers lose no digits, text such as "12A" stays as written, 2.5 is not rounded,
        // and an undefined value gives an empty text.
        QTest::newRow("número") << QJsonValue(12) << "12";
        QTest::newRow("texto") << QJsonValue("12A") << "12A";
        QTest::newRow("fracción") << QJsonValue(2.5) << "2.5";
        QTest::newRow("nada") << QJsonValue(QJsonValue::Undefined) << "";
    }
    void losNumerosDeEscena()
    {
        QFETCH(QJsonValue, n);
        QFETCH(QString, texto);
        QCOMPARE(HallazgoCV::numeroEscena(n), texto);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
REGISTRAR_PRUEBA(tst_DiagnosticoCV)
#include "tst_DiagnosticoCV.moc"
