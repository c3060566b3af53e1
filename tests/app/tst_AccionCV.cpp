/*
 * Checks the card of a proposed action at three depths. The text helpers and the hint run on a
 * bare `Corvalis` with no window; the previews and button states run on a card built directly over
 * an opened editor; the clicks run on a card that `ExtrasCV` builds from a stored message, as that
 * is where a resolved card disappears. For the last two, `abrirCon` creates the script, stores the
 * consultant's record, opens the window and loads the record, in that order. Results of a click
 * arrive asynchronously, so they are awaited and then read from the session or from the requests
 * the test service recorded.
 */
#include "consultor/AccionCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/ComponentesCV.h"
#include "consultor/ExtrasCV.h"
#include "consultor/MomentosCV.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// A finished consultant message in the shape the record stores, with the action nested under
// `datos.accion`. The id matters beyond display: discarding the action of message 5 posts to
// "/mensajes/5/propuesta-resuelta".
QJsonObject respuesta(qint64 id, const QJsonObject &accion)
{
    return {{"id", id},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Te propongo esto."},
            {"datos", QJsonObject {{"accion", accion}}}};
}

// The plain text of a label, rich or not.
QString plano(const QLabel *etiqueta)
{
    // Only labels declared as plain text are read directly. Rich and auto-detected ones pass
    // through a QTextDocument, which drops the markup, so the expected strings hold the visible
    // words and do not depend on how they are styled.
    if (etiqueta->textFormat() == Qt::PlainText)
        return etiqueta->text();
    QTextDocument documento;
    documento.setHtml(etiqueta->text());
    return documento.toPlainText();
}

// The texts of the detail's labels, in order.
QStringList textosDe(const QWidget *vista)
{
    QStringList lista;
    // A null view gives an empty list, so a `findChild` that found nothing shows up as a failed
    // comparison and not as a crash.
    if (!vista)
        return lista;
    // The search is recursive, so labels inside nested widgets count too, and an extra label
    // anywhere below `vista` breaks an exact comparison.
    for (const QLabel *etiqueta : vista->findChildren<QLabel *>())
        lista.append(plano(etiqueta));
    return lista;
}

// Three scenes in which ANA speaks three times.
QJsonArray conAna()
{
    const auto linea = [](const QString &id, const QString &tipo, const QString &texto) {
        return QJsonObject {{"id", id}, {"tipo", tipo}, {"texto", texto}};
    };
    // ANA is the text of c1, c2 and c3 and is not mentioned in any dialogue or action, so the
    // count `renombrar` expects is 3. The last scene has no character line at all.
    return QJsonArray {escena("h1", "INT. COCINA - DIA"),  linea("c1", "character", "ANA"),
                       linea("d1", "dialogue", "Hola."),   escena("h2", "EXT. PATIO - NOCHE"),
                       linea("c2", "character", "ANA"),    linea("d2", "dialogue", "Llueve."),
                       linea("c3", "character", "ANA"),    linea("d3", "dialogue", "Mucho."),
                       escena("h3", "INT. SALON - NOCHE"), accion("a3", "Nadie enciende la luz.")};
}

QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    // The recorded request keeps its body as JSON text under "cuerpo". A missing or malformed body
    // parses to an empty object, so the comparisons on its keys fail cleanly.
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

} // namespace

// The card of an action the consultant proposes, in an offscreen editor window: its title and
// preview per kind, the running-time line, the buttons' states, and what "Aplicar" and
// "Descartar" do, with real clicks, the stand-in service and relay and the real core.
class tst_AccionCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Holds the alerts and questions raised during a test; the applying tests read them to show
    // that none appeared.
    EscritorioPrueba m_escritorio;

    // A cloud script of Ana's in its window; the consultant's record holds `registro` and
    // consent, loaded once.
    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, QJsonObject registro,
                                           const QJsonObject &extra = {},
                                           const QJsonArray &contenido = tresEscenas())
    {
        // `extra` is copied in after these defaults, so a key it repeats, such as "titulo",
        // replaces the default. The title "Consultor" is relied on by the title preview and by the
        // name of a new project.
        QJsonObject datos {
            {"dueno", m_entorno.ana.id}, {"titulo", "Consultor"}, {"contenido", contenido}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            datos.insert(it.key(), it.value());
        codigo = m_entorno.servicio.gancho("POST", "guiones", datos)
                     .toObject()
                     .value("codigo")
                     .toString();
        // `registro` is a copy, so adding consent leaves the caller's object alone. The record has
        // to be stored before the window opens and `cargar` runs, or the consultant would load
        // without these messages.
        registro.insert("consentido", true);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        // The window may fail to open; the null pointer is then returned for the caller's QVERIFY
        // to catch, with `codigo` already filled in.
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

    // The card of the action `a`, alone, shown.
    static std::unique_ptr<AccionCV> tarjeta(EditorNativo &editor, const QJsonObject &a)
    {
        // The card works on the editor's consultant and session and does not own them, so it has
        // to be destroyed before the editor. The tests get this by declaring the editor first,
        // since locals are destroyed in reverse order.
        auto vista
            = std::make_unique<AccionCV>(consultor(editor), &editor.sesion(), respuesta(5, a), a);
        vista->resize(380, 500);
        vista->show();
        return vista;
    }

    // The extras of the record's message 5, shown.
    static std::unique_ptr<ExtrasCV> extras(EditorNativo &editor)
    {
        Corvalis &cv = consultor(editor);
        // This takes the first message, whatever its id. The tests that call it store a single
        // message, the one with id 5.
        const QJsonObject m = cv.mensajes().value(0);
        auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
        vista->resize(380, 600);
        vista->show();
        return vista;
    }

private Q_SLOTS:
    // An empty string from `iniciar` means success. If this check fails, Qt Test runs none of the
    // test functions.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_AccionCV").isEmpty(), "entorno"); }
    // Qt Test calls this before each test function and again before each data row, so requests,
    // alerts, consultant state and window preferences of one row do not reach the next.
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The title per kind of action, with its values in place.
    void titulo_data()
    {
        QTest::addColumn<QJsonObject>("accion");
        QTest::addColumn<bool>("conProyecto");
        QTest::addColumn<QString>("titulo");
        const QJsonObject doce {{"n", 12}};
        QTest::newRow("escena nueva después de la 12")
            << QJsonObject {{"tipo", "escena_nueva"}, {"despues", doce}} << false
            << "Escena nueva después de la escena 12";
        QTest::newRow("escena nueva sin después")
            << QJsonObject {{"tipo", "escena_nueva"}} << false << "Escena nueva al final del guion";
        // A "despues" that is not an object counts as absent, so the number 5 gives the end of the
        // script and not scene 5.
        QTest::newRow("escena nueva, después no es registro")
            << QJsonObject {{"tipo", "escena_nueva"}, {"despues", 5}} << false
            << "Escena nueva al final del guion";
        // An empty object still counts as a place to insert after. Its scene number reads as empty
        // text, which is why the expected title ends in a space.
        QTest::newRow("escena nueva después de nada")
            << QJsonObject {{"tipo", "escena_nueva"}, {"despues", QJsonObject()}} << false
            << "Escena nueva después de la escena ";
        QTest::newRow("reescribir la 4B")
            << QJsonObject {{"tipo", "reescribir"}, {"escena", QJsonObject {{"n", "4B"}}}} << false
            << "Reescribir la escena 4B";
        QTest::newRow("reescribir la 12.5")
            << QJsonObject {{"tipo", "reescribir"}, {"escena", QJsonObject {{"n", 12.5}}}} << false
            << "Reescribir la escena 12.5";
        QTest::newRow("reescribir sin escena")
            << QJsonObject {{"tipo", "reescribir"}} << false << "Reescribir la escena ";
        QTest::newRow("escenas después de la 4B")
            << QJsonObject {{"tipo", "escenas"}, {"despues", QJsonObject {{"n", "4B"}}}} << false
            << "Escenas nuevas después de la escena 4B";
        QTest::newRow("escenas al final")
            << QJsonObject {{"tipo", "escenas"}} << false << "Escenas nuevas al final del guion";
        QTest::newRow("diálogos de ANA") << QJsonObject {{"tipo", "dialogos"}, {"de", "ANA"}}
                                         << false << "Ajustar los diálogos de ANA";
        // The same action has two titles: with a project in the consultant's record it is updated,
        // and without one it is created.
        QTest::newRow("proyecto que ya existe")
            << QJsonObject {{"tipo", "proyecto"}} << true
            << "Actualizar la logline y la sinopsis del proyecto";
        QTest::newRow("proyecto nuevo")
            << QJsonObject {{"tipo", "proyecto"}} << false << "Crear el proyecto en Quorix";
        QTest::newRow("estructura")
            << QJsonObject {{"tipo", "estructura"}} << false << "Cambiar la estructura narrativa";
        QTest::newRow("estructura nueva") << QJsonObject {{"tipo", "estructura_nueva"}} << false
                                          << "Crear una estructura y activarla";
        QTest::newRow("renombrar")
            << QJsonObject {{"tipo", "renombrar"}} << false << "Renombrar un personaje";
        QTest::newRow("título") << QJsonObject {{"tipo", "titulo"}} << false
                                << "Cambiarle el título al guion";
        QTest::newRow("notas") << QJsonObject {{"tipo", "notas"}} << false
                               << "Dejar notas en escenas";
        QTest::newRow("reparto") << QJsonObject {{"tipo", "reparto"}} << false
                                 << "Agregar personajes al Reparto";
        QTest::newRow("outline") << QJsonObject {{"tipo", "outline"}} << false
                                 << "Crear un Brivane con lo hablado";
        // An unknown kind, a missing one and one that is not text all share the generic title.
        QTest::newRow("desconocida") << QJsonObject {{"tipo", "volar"}} << false << "Acción";
        QTest::newRow("sin tipo") << QJsonObject() << false << "Acción";
        QTest::newRow("tipo que no es texto") << QJsonObject {{"tipo", 3}} << false << "Acción";
    }
    void titulo()
    {
        QFETCH(QJsonObject, accion);
        QFETCH(bool, conProyecto);
        QFETCH(QString, titulo);
        Corvalis cv;
        QJsonObject registro;
        if (conProyecto)
            registro.insert("proyectoQuorix", QJsonObject {{"titulo", "La casa"}});
        // Setting the record directly avoids a window and a service. The session is null here, so
        // the titles have to come from the action and the record alone.
        cv.cv = registro;
        QCOMPARE(TextosAccion::titulo(accion, cv, nullptr), titulo);
    }

    // A scene reference's text.
    void escena_data()
    {
        QTest::addColumn<QJsonValue>("referencia");
        QTest::addColumn<QString>("texto");
        // A number prints without needless decimals, 12 as "12" and 12.5 as "12.5", and text is
        // kept as it is, which allows numbers such as "4B". Other values of "n" give an empty
        // string.
        QTest::newRow("número") << QJsonValue(QJsonObject {{"n", 12}}) << "12";
        QTest::newRow("fracción") << QJsonValue(QJsonObject {{"n", 12.5}}) << "12.5";
        QTest::newRow("texto") << QJsonValue(QJsonObject {{"n", "4B"}}) << "4B";
        QTest::newRow("otra cosa") << QJsonValue(QJsonObject {{"n", true}}) << "";
        QTest::newRow("sin n") << QJsonValue(QJsonObject()) << "";
        // The reference has to be an object: a bare "12" is not taken as a scene number even
        // though it looks like one.
        QTest::newRow("no es registro") << QJsonValue("12") << "";
    }
    void escena()
    {
        QFETCH(QJsonValue, referencia);
        QFETCH(QString, texto);
        QCOMPARE(TextosAccion::escena(referencia), texto);
    }

    // The running-time line of a structure action: only with a number and a script without one.
    void duracion_data()
    {
        QTest::addColumn<QJsonValue>("duracion");
        QTest::addColumn<QJsonValue>("delGuion");
        QTest::addColumn<QString>("linea");
        // Undefined marks a key that must be left out altogether. A JSON null would not do,
        // because inserting it creates the key.
        const QJsonValue sin(QJsonValue::Undefined);
        QTest::newRow("90 sin duración")
            << QJsonValue(90) << sin << "También define la duración del guion: 90 min.";
        // The minutes are cut down to a whole number and not rounded: 90.7 gives 90, where
        // rounding would give 91.
        QTest::newRow("90.7 sin duración")
            << QJsonValue(90.7) << sin << "También define la duración del guion: 90 min.";
        QTest::newRow("con duración") << QJsonValue(90) << QJsonValue(100) << "";
        // A duration written as text is ignored and not converted, so "90" produces no line.
        QTest::newRow("en texto") << QJsonValue("90") << sin << "";
        QTest::newRow("sin duración en la acción") << sin << sin << "";
    }
    void duracion()
    {
        QFETCH(QJsonValue, duracion);
        QFETCH(QJsonValue, delGuion);
        QFETCH(QString, linea);
        QJsonObject extra;
        if (!delGuion.isUndefined())
            extra.insert("duracionMinutos", delGuion);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."}, extra);
        auto sesion = E::abrir(codigo);
        QJsonObject accion {{"tipo", "estructura"}, {"nombre", "Tres actos"}};
        if (!duracion.isUndefined())
            accion.insert("duracion", duracion);
        const std::optional<QString> dada = TextosAccion::duracion(accion, sesion.get());
        QCOMPARE(dada.value_or(QString()), linea);
        // The comparison above treats a missing line and an empty one alike. This one tells them
        // apart: when there is nothing to say the helper has to return no value, not an empty
        // string.
        QCOMPARE(dada.has_value(), !linea.isEmpty());
        sesion->cerrar();
    }

    // The previews of each kind, as the card shows them.
    void detalles()
    {
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {});
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();

        // The action's own heading wins over its scene's.
        const QJsonArray elementos {QJsonObject {{"texto", "Entra Luis."}}, "no es renglón"};
        // The heading comes first and the elements follow. The second element is a string and not
        // an object, so it is skipped and two texts are expected, not three.
        auto nueva = tarjeta(*editor,
                             QJsonObject {{"tipo", "escena_nueva"},
                                          {"encabezado", "INT. PASILLO - DIA"},
                                          {"escena", QJsonObject {{"encabezado", "EXT. OTRO"}}},
                                          {"elementos", elementos}});
        auto *renglones = nueva->detalle()->findChild<RenglonesGuionCV *>();
        QVERIFY(renglones && nueva->detalle()->findChild<CajaGuion *>());
        QCOMPARE(textosDe(renglones), (QStringList {"INT. PASILLO - DIA", "Entra Luis."}));
        // With no heading of its own the action shows its scene's. It has no elements either, so
        // the heading is the only line.
        auto deLaEscena = tarjeta(
            *editor,
            QJsonObject {{"tipo", "reescribir"},
                         {"escena", QJsonObject {{"n", "2"}, {"encabezado", "EXT. OTRO"}}}});
        QCOMPARE(textosDe(deLaEscena->detalle()->findChild<RenglonesGuionCV *>()),
                 QStringList {"EXT. OTRO"});
        QVERIFY(deLaEscena->findChild<QLabel *>("nota"));

        // A new structure without lanes lists its own points under no heading; a lane with no
        // name shows its points only.
        const QJsonObject giro {{"etiqueta", "Giro"}, {"desde", 25}, {"hasta", 30}};
        // The string "suelto" among the points is dropped, and the point from 25 to 30 becomes
        // "Giro · 25–30%".
        auto sinLineas = tarjeta(*editor,
                                 QJsonObject {{"tipo", "estructura_nueva"},
                                              {"nombre", "Mía"},
                                              {"puntos", QJsonArray {giro, "suelto"}}});
        QCOMPARE(textosDe(sinLineas->detalle()), (QStringList {"Mía", "Giro · 25–30%"}));
        auto conLineas = tarjeta(
            *editor,
            QJsonObject {
                {"tipo", "estructura_nueva"},
                {"nombre", "Mía"},
                {"lineas",
                 QJsonArray {QJsonObject {{"nombre", "Ana"}, {"puntos", QJsonArray {giro}}},
                             QJsonObject {{"nombre", ""}, {"puntos", QJsonArray {giro}}}}},
                {"duracion", 90}});
        // The lane "Ana" is shown in capitals, and the nameless lane adds its point with no
        // heading, so the same point text appears twice in a row. The running-time line comes
        // last, and appears because this script was created without a duration.
        QCOMPARE(textosDe(conLineas->detalle()),
                 (QStringList {"Mía", "ANA", "Giro · 25–30%", "Giro · 25–30%",
                               "También define la duración del guion: 90 min."}));

        // The cast: the dash only before a description.
        auto reparto = tarjeta(
            *editor,
            QJsonObject {
                {"tipo", "reparto"},
                {"personajes",
                 QJsonArray {QJsonObject {{"nombre", "LUIS"}},
                             QJsonObject {{"nombre", "ANA"}, {"descripcion", "La hermana."}}}}});
        QCOMPARE(textosDe(reparto->detalle()), (QStringList {"LUIS", "ANA \u2014 La hermana."}));

        // Dialogue: the original struck through.
        auto dialogos
            = tarjeta(*editor,
                      QJsonObject {{"tipo", "dialogos"},
                                   {"de", "ANA"},
                                   {"cambios",
                                    QJsonArray {QJsonObject {{"escena", QJsonObject {{"n", 2}}},
                                                             {"original", "Adiós."},
                                                             {"nuevo", "Chao."}}}}});
        QCOMPARE(textosDe(dialogos->detalle()), (QStringList {"Escena 2", "Adiós.", "Chao."}));
        // Striking out is a matter of font and leaves the text unchanged, so the comparison of
        // texts cannot see it and the label is looked up by its object name.
        QVERIFY(dialogos->detalle()->findChild<QLabel *>("original")->font().strikeOut());

        // Notes and the title.
        auto notas
            = tarjeta(*editor,
                      QJsonObject {{"tipo", "notas"},
                                   {"notas",
                                    QJsonArray {QJsonObject {{"escena", QJsonObject {{"n", 3}}},
                                                             {"texto", "Más luz."}}}}});
        QCOMPARE(textosDe(notas->detalle()), QStringList {"Esc. 3: Más luz."});
        auto titulo = tarjeta(*editor, QJsonObject {{"tipo", "titulo"}, {"nombre", "Nuevo"}});
        // The old title comes from the session and the new one from the action's "nombre".
        QCOMPARE(textosDe(titulo->detalle()), QStringList {"«Consultor» → «Nuevo»"});

        // The outline: its moments through the moments list.
        auto outline
            = tarjeta(*editor,
                      QJsonObject {{"tipo", "outline"},
                                   {"momentos", QJsonArray {QJsonObject {{"titulo", "El robo"}}}}});
        QVERIFY(outline->detalle()->findChild<MomentosCV *>());
        QCOMPARE(outline->detalle()->findChild<MomentosCV *>()->filas().size(), 1);

        // An unknown kind: no preview, the hint.
        auto desconocida = tarjeta(*editor, QJsonObject {{"tipo", "volar"}});
        QCOMPARE(desconocida->titulo()->text(), QStringLiteral("Acción"));
        // The detail is null for an unknown kind, so code that reads it has to check first; the
        // hint is there all the same.
        QVERIFY(!desconocida->detalle());
        QVERIFY(desconocida->pista());
        // Showing a card must not apply it: after the card that proposes "Nuevo" the script still
        // has its first title.
        QCOMPARE(sesion.titulo(), QStringLiteral("Consultor"));
    }

    // The project's detail: the name only before there is a project, the logline and synopsis
    // when given, and the note naming the project it would update.
    void detalleProyecto_data()
    {
        QTest::addColumn<QJsonObject>("accion");
        QTest::addColumn<bool>("conProyecto");
        QTest::addColumn<QStringList>("textos");
        const QString crear = "Se crea un proyecto en Quorix con este guion (y lo que tenga "
                              "ligado, como su Brivane), con el formato y el género de la ficha, "
                              "y se abre en el navegador.";
        // The proposed name "Otro" is missing from the expected texts because an existing project
        // keeps its own, "La casa", which the note quotes.
        QTest::newRow("con proyecto")
            << QJsonObject {{"tipo", "proyecto"}, {"nombre", "Otro"}, {"logline", "Una casa."}}
            << true
            << QStringList {"Logline: Una casa.",
                            "Este guion ya está en el proyecto «La casa»: se reemplazan su logline "
                            "y su sinopsis, y se abre en el navegador."};
        // A missing name falls back to the script's title, "Consultor", while an empty logline
        // gets no line at all.
        QTest::newRow("sin proyecto ni nombre, logline vacía")
            << QJsonObject {{"tipo", "proyecto"}, {"logline", ""}, {"sinopsis", "Todo pasa."}}
            << false << QStringList {"Consultor", "Sinopsis: Todo pasa.", crear};
        // An empty name is not the same as a missing one: it is shown as given, as an empty label,
        // with no fallback to the title.
        QTest::newRow("sin proyecto, nombre vacío")
            << QJsonObject {{"tipo", "proyecto"}, {"nombre", ""}} << false
            << QStringList {"", crear};
    }
    void detalleProyecto()
    {
        QFETCH(QJsonObject, accion);
        QFETCH(bool, conProyecto);
        QFETCH(QStringList, textos);
        QJsonObject registro;
        if (conProyecto)
            registro.insert("proyectoQuorix", QJsonObject {{"titulo", "La casa"}});
        QString codigo;
        auto editor = abrirCon(codigo, registro);
        QVERIFY(editor);
        auto vista = tarjeta(*editor, accion);
        QCOMPARE(textosDe(vista->detalle()), textos);
        // A project is created or updated outside the script, so the card must not promise that
        // Ctrl+Z undoes it.
        QVERIFY(!vista->pista());
    }

    // C of a rename: the character's appearances in the script, asked of the core.
    void renombrar()
    {
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {}, {}, conAna());
        QVERIFY(editor);
        auto vista
            = tarjeta(*editor, QJsonObject {{"tipo", "renombrar"}, {"de", "ANA"}, {"a", "ANABEL"}});
        QCOMPARE(textosDe(vista->detalle()),
                 QStringList {"«ANA» → «ANABEL» (3 apariciones en el guion, y su entrada del "
                              "desglose)"});
        // With no session to ask, the count is zero, so the helper has to cope with a null
        // pointer.
        QCOMPARE(TextosAccion::apariciones("ANA", nullptr), qint64(0));
    }

    // The hint goes with every kind but those that act outside the script.
    void pista_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("pista");
        // "volar" and the empty kind are in this list on purpose: the hint is the default, and a
        // kind goes without it only by being excluded, as the two rows after the loop are.
        for (const char *tipo :
             {"estructura", "estructura_nueva", "renombrar", "escena_nueva", "reescribir", "titulo",
              "notas", "escenas", "reparto", "dialogos", "volar", ""})
            QTest::newRow(*tipo ? tipo : "sin tipo") << QString(tipo) << true;
        QTest::newRow("outline") << "outline" << false;
        QTest::newRow("proyecto") << "proyecto" << false;
    }
    void pista()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, pista);
        Corvalis cv;
        const QJsonObject a {{"tipo", tipo}};
        // The card is built with a null session and never shown, which is enough because the hint
        // exists from construction.
        AccionCV vista(cv, nullptr, respuesta(5, a), a);
        QCOMPARE(vista.pista() != nullptr, pista);
        if (pista)
            QCOMPARE(vista.pista()->text(), QStringLiteral("Puedes deshacerlo con Ctrl+Z."));
    }

    // "Aplicar" waits while a request is on its way or the script is read-only; "Descartar"
    // never does.
    void botones()
    {
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        auto vista = tarjeta(*editor, QJsonObject {{"tipo", "notas"}});
        QVERIFY(vista->aplicar()->isEnabled());
        // The button is read right after the assignment, with no event loop in between, so the
        // card has to follow `enviando` synchronously.
        cv.enviando = true;
        QVERIFY(!vista->aplicar()->isEnabled());
        QVERIFY(vista->descartar()->isEnabled());
        cv.enviando = false;
        QVERIFY(vista->aplicar()->isEnabled());

        // Without a session that may edit, "Aplicar" waits as well.
        AccionCV sinSesion(cv, nullptr, respuesta(5, {}), QJsonObject {{"tipo", "notas"}});
        QVERIFY(!sinSesion.aplicar()->isEnabled());
        QVERIFY(sinSesion.descartar()->isEnabled());
    }

    void soloLectura()
    {
        const QString codigo = crearGuion(m_entorno, tresEscenas(),
                                          {{QString::number(m_entorno.beto.id), "lector"}});
        {
            // The owner's first opening seeds the shared document, which a reader cannot.
            auto suya = abrirVentana(codigo);
            QVERIFY(suya);
            // Waiting for the session to settle lets the first content reach the service before
            // the end of this block closes the owner's window.
            QTRY_VERIFY(E::quieta(suya->sesion()));
        }
        // The account has to change after the owner's window is gone and before the next one
        // opens, so that the second session belongs to the reader.
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        // This confirms the precondition. Without it the disabled button below could have some
        // other cause, such as a request on its way.
        QVERIFY(editor->sesion().soloLectura());
        auto vista = tarjeta(*editor, QJsonObject {{"tipo", "notas"}});
        QVERIFY(!vista->aplicar()->isEnabled());
        QVERIFY(vista->descartar()->isEnabled());
    }

    // "Aplicar" on notes for two scenes: the core writes them, the notice says so, the card goes.
    void aplicarNotas()
    {
        // Scenes are referred to by their number as text and not by position: "1" is expected to
        // reach line h1 and "12a" line h2.
        const QJsonObject a {
            {"tipo", "notas"},
            {"notas",
             QJsonArray {QJsonObject {{"escena", QJsonObject {{"n", "1"}}}, {"texto", "Más luz."}},
                         QJsonObject {{"escena", QJsonObject {{"n", "12a"}}},
                                      {"texto", "Menos lluvia."}}}}};
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, a)}}});
        QVERIFY(editor);
        auto vista = extras(*editor);
        // The key "accion" names the card within its message; it is also the `clave` sent when the
        // action is resolved.
        QCOMPARE(vista->tarjetas(), QStringList {"accion"});
        auto *card = vista->findChild<AccionCV *>();
        QVERIFY(card);

        QTest::mouseClick(card->aplicar(), Qt::LeftButton);

        // The notes are written some time after the click. Waiting for the notice first means the
        // lines read below already hold them.
        QTRY_COMPARE(editor->control().avisoBreve.value(),
                     std::optional<QString>("Se dejaron 2 notas en las escenas."));
        QStringList notas;
        // The loop goes through all the lines and not just the two scenes, so a note left on a
        // wrong line or written twice would also show up in the comparison.
        for (const Renglon &renglon : editor->sesion().renglones()) {
            for (const QJsonValue &nota : renglon.resto.value("notas").toArray())
                notas.append(renglon.id + ": " + nota.toObject().value("contenido").toString());
        }
        QCOMPARE(notas, (QStringList {"h1: Más luz.", "h2: Menos lluvia."}));
        QTRY_VERIFY(vista->tarjetas().isEmpty());
        // The list of cards and the widget are awaited separately, since the widget may be deleted
        // later than its key is removed. `card` must not be used from here on.
        QTRY_VERIFY(!vista->findChild<AccionCV *>());
        QVERIFY(m_escritorio.alertas().isEmpty());
    }

    // "Aplicar" on an outline creates the Brivane without asking; on a project, the project.
    void aplicarFuera_data()
    {
        QTest::addColumn<QJsonObject>("accion");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("outline") << QJsonObject {{"tipo", "outline"},
                                                 {"nombre", "La huida"},
                                                 {"momentos",
                                                  QJsonArray {QJsonObject {{"titulo", "El robo"}}}}}
                                 << "/brivane";
        QTest::newRow("proyecto") << QJsonObject {{"tipo", "proyecto"}, {"logline", "Una casa."}}
                                  << "/proyecto";
    }
    void aplicarFuera()
    {
        QFETCH(QJsonObject, accion);
        QFETCH(QString, ruta);
        QString codigo;
        auto editor
            = abrirCon(codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, accion)}}});
        QVERIFY(editor);
        auto vista = extras(*editor);
        auto *card = vista->findChild<AccionCV *>();
        QVERIFY(card);

        QTest::mouseClick(card->aplicar(), Qt::LeftButton);

        // The wait is for exactly one request, so the body read below at index 0 is the one this
        // click sent.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, ruta, "POST").size(), 1);
        QVERIFY(m_escritorio.preguntas().isEmpty());
        const QJsonObject cuerpo = cuerpoDe(pedidosCorvalis(m_entorno, codigo, ruta, "POST").at(0));
        if (ruta == u"/brivane") {
            QCOMPARE(cuerpo.value("titulo"), QJsonValue("La huida"));
            // The moments have to travel as the action gave them, with nothing added or reordered.
            QCOMPARE(cuerpo.value("momentos"), accion.value("momentos"));
        } else {
            QCOMPARE(cuerpo.value("logline"), QJsonValue("Una casa."));
        }
        // The request has been recorded by now, but its answer may still be on the way. Waiting
        // for it means the script is checked once the whole exchange is over.
        QTRY_VERIFY(!consultor(*editor).enviando);
        // Only the number of lines is compared, which is enough to show that nothing was inserted
        // or removed.
        QCOMPARE(E::textos(editor->sesion().renglones()).size(), tresEscenas().size());
    }

    // "Descartar" resolves the action and the card goes; the script stays as it was.
    void descartar()
    {
        const QJsonObject a {{"tipo", "escena_nueva"}, {"encabezado", "INT. FIN - NOCHE"}};
        QString codigo;
        auto editor = abrirCon(codigo, QJsonObject {{"mensajes", QJsonArray {respuesta(5, a)}}});
        QVERIFY(editor);
        auto vista = extras(*editor);
        auto *card = vista->findChild<AccionCV *>();
        QVERIFY(card);

        QTest::mouseClick(card->descartar(), Qt::LeftButton);

        // Discarding is reported to the service too, under the id of the message that carried the
        // action.
        QTRY_COMPARE(
            pedidosCorvalis(m_entorno, codigo, "/mensajes/5/propuesta-resuelta", "POST").size(), 1);
        QCOMPARE(
            cuerpoDe(
                pedidosCorvalis(m_entorno, codigo, "/mensajes/5/propuesta-resuelta", "POST").at(0))
                .value("clave"),
            QJsonValue("accion"));
        // The card goes through the same removal as after applying, so this also has to be
        // awaited, and `card` is no longer valid afterwards.
        QTRY_VERIFY(!vista->findChild<AccionCV *>());
        QCOMPARE(E::textos(editor->sesion().renglones()).size(), tresEscenas().size());
    }
};

// The class declares Q_OBJECT inside a .cpp file, so moc's output is included at the end, once the
// class is fully defined.
REGISTRAR_PRUEBA(tst_AccionCV)
#include "tst_AccionCV.moc"
