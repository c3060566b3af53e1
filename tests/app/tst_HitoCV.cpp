#include "consultor/HitoCV.h"

#include "AlertasEnOrden.h"
#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/ExtrasCV.h"
#include "consultor/MomentosCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

// Stands for the browser.
namespace {

// The service keeps a request's body as text under "cuerpo", so it is parsed again here. Text that
// is not a JSON object gives an empty object, which then fails the comparison with the expected
// one.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// The id is always 5, the one `mensajeDe` looks for, and the milestone sits under "datos", then
// "hito".
QJsonObject mensajeCon(const QJsonObject &hito)
{
    return {{"id", 5},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Propongo."},
            {"datos", QJsonObject {{"hito", hito}}}};
}

// Answer 5 as the record holds it now.
QJsonObject mensajeDe(const Corvalis &corvalis)
{
    // Read afresh for each check, because the JSON objects are values: a copy taken before a save
    // would not show what the save changed. An empty object comes back when answer 5 is not in the
    // record.
    for (const QJsonObject &uno : corvalis.mensajes()) {
        if (uno.value("id") == QJsonValue(5))
            return uno;
    }
    return {};
}

// Serves both as the milestone's input and as the expected content of the requests, so a moment
// that was changed, dropped or reordered on the way would be noticed.
QJsonArray momentos()
{
    return {QJsonObject {{"titulo", "Ep. 1"}, {"descripcion", "Llegan."}},
            QJsonObject {{"titulo", "Ep. 2"}, {"descripcion", "Se quedan."}}};
}

// The options shown, each with its button's text ("" without one).
QList<QPair<QString, QString>> opciones(const HitoCV &tarjeta)
{
    // Reads the card through object names: each "opcion" block has a "texto" label and may have an
    // "elegir" button. A block without a button gives an empty text instead of failing, which is
    // how the rows for kinds without buttons are compared.
    QList<QPair<QString, QString>> lista;
    for (QWidget *bloque : tarjeta.findChildren<QWidget *>("opcion")) {
        auto *boton = bloque->findChild<BotonTexto *>("elegir");
        lista.append(
            {bloque->findChild<QLabel *>("texto")->text(), boton ? boton->text() : QString()});
    }
    return lista;
}

// Clicks `boton` once the card has laid it out, as a user would find it.
bool pulsar(QAbstractButton *boton)
{
    // The wait processes events, which may delete the button, so it is watched through a QPointer.
    // A null button, such as `botonDe` returns when it finds nothing, waits out the timeout and
    // gives false, so callers can pass that result without checking it.
    QPointer<QAbstractButton> cual(boton);
    if (!QTest::qWaitFor([&] { return cual && cual->isVisible() && !cual->size().isEmpty(); }))
        return false;
    QTest::mouseClick(cual, Qt::LeftButton);
    return true;
}

// The button of the option whose text is `texto`.
QAbstractButton *botonDe(const HitoCV &tarjeta, const QString &texto)
{
    // Matches the option's whole text and takes the first hit. It also gives null when the option
    // is there but has no button.
    for (QWidget *bloque : tarjeta.findChildren<QWidget *>("opcion")) {
        if (bloque->findChild<QLabel *>("texto")->text() == texto)
            return bloque->findChild<BotonTexto *>("elegir");
    }
    return nullptr;
}

// Asks whether the widget would show if the card did, so the answer does not depend on the card's
// own window. A name that is not found counts as not visible.
bool visible(const HitoCV &tarjeta, const char *nombre)
{
    QWidget *uno = tarjeta.findChild<QWidget *>(nombre);
    return uno && uno->isVisibleTo(&tarjeta);
}

} // namespace

// The milestone card on a real consultant loaded from the stand-in service: options, the editor
// and its caps, and the saves to the sheet, the bible and Brivane; real clicks, keys and pastes.
class tst_HitoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Alerts are answered and the browser caught at the desktop's door.
    EscritorioPrueba m_escritorio;

    // A window of a new script whose record holds `registro` and answer 5 with `hito`, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, const QJsonObject &hito,
                                               QJsonObject registro = {})
    {
        // `codigo` is an output: the caller needs it to build the routes it checks. The record has
        // to be in the service before the window opens and loads it, and any "mensajes" already in
        // `registro` is replaced by the one answer.
        codigo = crearGuion(m_entorno);
        registro.insert("mensajes", QJsonArray {mensajeCon(hito)});
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        // Forgets the requests made while opening and loading, so the counts in the tests cover
        // just what the card sends. A null editor is returned as it is, and the callers check it.
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

    // Builds the card outside the view that normally holds it, so nothing removes it when the
    // proposal is resolved. It works on the editor's consultant, so the tests declare it after the
    // editor and it is destroyed first.
    static std::unique_ptr<HitoCV> tarjeta(Corvalis &corvalis, const QJsonObject &hito)
    {
        auto card = std::make_unique<HitoCV>(corvalis, mensajeCon(hito), hito);
        card->resize(380, 400);
        card->show();
        return card;
    }

    // The extras of answer 5 as the record holds it, shown: the card stands there while its
    // proposal is open.
    static std::unique_ptr<ExtrasCV> extras(EditorNativo &editor)
    {
        // Takes the message from the loaded record and not from the test's own JSON, so the view
        // shows what came back from the service.
        Corvalis &cv = consultor(editor);
        const QJsonObject m = mensajeDe(cv);
        auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
        vista->resize(380, 600);
        vista->show();
        return vista;
    }

    // The part of a record that makes the script belong to a series whose bible the writer may
    // edit. It is built once and handed out by reference; the callers copy it.
    static const QJsonObject &enSerie()
    {
        static const QJsonObject serie {
            {"serie", QJsonObject {{"puedeEditarBiblia", true}, {"temporada", "Temporada 2"}}}};
        return serie;
    }

private Q_SLOTS:
    // `iniciar` returns a text that is empty when the environment started; with any other text the
    // whole class stops here.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_HitoCV").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("loglines") << "loglines"
                                  << "Loglines";
        QTest::newRow("sinopsis") << "sinopsis"
                                  << "Sinopsis";
        QTest::newRow("escaleta") << "escaleta"
                                  << "Escaleta";
        QTest::newRow("premisa") << "premisa"
                                 << "Premisa y motor de la serie";
        QTest::newRow("arco") << "arco"
                              << "Arco de temporada";
        QTest::newRow("episodios") << "episodios"
                                   << "Episodios";
        QTest::newRow("piloto") << "piloto"
                                << "Piloto";
        // A kind outside the known list is shown under its own text, so "tratamiento" gives
        // "tratamiento".
        QTest::newRow("otro") << "tratamiento"
                              << "tratamiento";
    }
    void nombres()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, titulo);
        QCOMPARE(HitoCV::nombre(tipo), titulo);
    }

    // Each kind's options and their buttons, in and out of a series; options that are not texts
    // are skipped, and a kind that is not a text shows no title and no buttons.
    void opcionesYBotones_data()
    {
        // The kind is a raw JSON value so that the rows can also hold a missing one and a number.
        QTest::addColumn<QJsonValue>("tipo");
        QTest::addColumn<bool>("serie");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("boton");

        QTest::newRow("premisa fuera de una serie")
            << QJsonValue("premisa") << false << "Premisa y motor de la serie"
            << "";
        QTest::newRow("premisa en una serie")
            << QJsonValue("premisa") << true << "Premisa y motor de la serie"
            << "Editar y guardar en la Biblia";
        QTest::newRow("arco fuera de una serie")
            << QJsonValue("arco") << false << "Arco de temporada"
            << "";
        QTest::newRow("arco en una serie") << QJsonValue("arco") << true << "Arco de temporada"
                                           << "Editar y guardar en la Biblia";
        QTest::newRow("piloto") << QJsonValue("piloto") << true << "Piloto"
                                << "";
        QTest::newRow("tratamiento") << QJsonValue("tratamiento") << true << "tratamiento"
                                     << "";
        QTest::newRow("loglines") << QJsonValue("loglines") << false << "Loglines"
                                  << "Elegir y editar";
        QTest::newRow("sinopsis") << QJsonValue("sinopsis") << true << "Sinopsis"
                                  << "Editar y guardar";
        QTest::newRow("sin tipo") << QJsonValue(QJsonValue::Undefined) << true << ""
                                  << "";
        QTest::newRow("tipo que no es texto") << QJsonValue(3) << true << ""
                                              << "";
    }
    void opcionesYBotones()
    {
        QFETCH(QJsonValue, tipo);
        QFETCH(bool, serie);
        QFETCH(QString, titulo);
        QFETCH(QString, boton);
        // Four entries go in and three come out: the number 7 is skipped, and the order of the
        // rest is kept.
        QJsonObject hito {{"opciones", QJsonArray {"Una isla.", 7, "Dos islas.", "Tres islas."}}};
        // The undefined row stands for a milestone without the "tipo" key, so nothing is inserted
        // for it.
        if (!tipo.isUndefined())
            hito.insert("tipo", tipo);
        QString codigo;
        auto editor = abrirCargado(codigo, hito, serie ? enSerie() : QJsonObject {});
        QVERIFY(editor);
        auto card = tarjeta(consultor(*editor), hito);
        QCOMPARE(card->findChild<QLabel *>("titulo")->text(), titulo);
        const QList<QPair<QString, QString>> esperadas {
            {"Una isla.", boton}, {"Dos islas.", boton}, {"Tres islas.", boton}};
        QCOMPARE(opciones(*card), esperadas);
        // Nothing has been chosen and the milestone has no moments, so the editor, the moments and
        // both sending rows stay hidden for every kind.
        QVERIFY(!visible(*card, "editor"));
        QVERIFY(!visible(*card, "momentos"));
        QVERIFY(!visible(*card, "filaEpisodios"));
        QVERIFY(!visible(*card, "filaBrivane"));
    }

    // Another option's button replaces the edit; "Cancelar" clears it.
    void elegirOtraReemplaza()
    {
        const QJsonObject hito {
            {"tipo", "loglines"},
            {"opciones", QJsonArray {"Una isla.", "Dos islas.", "Tres islas."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito);
        QVERIFY(editor);
        auto card = tarjeta(consultor(*editor), hito);
        QVERIFY(pulsar(botonDe(*card, "Dos islas.")));
        QVERIFY(pulsar(botonDe(*card, "Tres islas.")));
        QVERIFY(visible(*card, "editor"));
        auto *campo = card->findChild<QPlainTextEdit *>("campo");
        QCOMPARE(campo->toPlainText(), "Tres islas.");
        // The edit is kept under the name of the sheet's field, "logline", which is not the kind's
        // name, "loglines". Only the last option chosen is held.
        QCOMPARE(card->editando(), std::optional(HitoCV::Edicion {"logline", "Tres islas."}));
        QCOMPARE(card->findChild<BotonAmbar *>("guardar")->text(), "Guardar en la ficha");

        // The keys land after the option's text, so choosing an option must leave the cursor at
        // the end. The edit's value follows the typing without waiting for a save.
        QTest::keyClicks(campo, " Y un faro.");
        QCOMPARE(card->editando()->valor, "Tres islas. Y un faro.");
        QVERIFY(pulsar(card->findChild<BotonTexto *>("cancelar")));
        QVERIFY(!card->editando());
        QVERIFY(!visible(*card, "editor"));
        // Choosing, typing and cancelling must not send anything to the sheet.
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/ficha")).size(), 0);
    }

    // A paste longer than the edit's destination allows keeps its first characters.
    void topes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("pegados");
        QTest::addColumn<int>("quedan");
        // The arc is bound for the bible and the synopsis for the sheet, and each has its own cap.
        // The last row pastes exactly 2000 characters, which must be kept whole.
        QTest::newRow("biblia") << "arco" << 25000 << HitoCV::maximoBiblia;
        QTest::newRow("sinopsis") << "sinopsis" << 2500 << HitoCV::maximoFicha;
        QTest::newRow("sinopsis justa") << "sinopsis" << 2000 << 2000;
    }
    void topes()
    {
        QFETCH(QString, tipo);
        QFETCH(int, pegados);
        QFETCH(int, quedan);
        const QJsonObject hito {{"tipo", tipo}, {"opciones", QJsonArray {"Corta."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito, enSerie());
        QVERIFY(editor);
        auto card = tarjeta(consultor(*editor), hito);
        QVERIFY(pulsar(botonDe(*card, "Corta.")));
        auto *campo = card->findChild<QPlainTextEdit *>("campo");
        // Selecting everything makes the paste replace "Corta."; otherwise those letters would use
        // up part of the cap.
        campo->selectAll();
        // "é" as a letter and its accent: two code units, one character the writer sees.
        QString largo;
        // Even positions add the two-unit "é" and odd ones a plain "a", so units and visible
        // characters differ, and a cut that counted units would keep too little.
        for (int i = 0; i < pegados; ++i)
            largo += (i % 2 == 0) ? QStringLiteral("e\u0301") : QStringLiteral("a");
        QApplication::clipboard()->setText(largo);
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        // Converts a count of characters into code units: each takes one, and every other one,
        // starting with the first, takes one more. For 2000 characters that is 2000 + 1000 = 3000
        // units. The added 1 rounds up for an odd count: 3 characters, é a é, take 3 + 2 = 5, so
        // an accent is not cut from its letter.
        const QString esperado = largo.left(quedan + (quedan + 1) / 2);
        QCOMPARE(campo->toPlainText().size(), esperado.size());
        QCOMPARE(campo->toPlainText(), esperado);
        QCOMPARE(card->editando()->valor, esperado);
    }

    // Saved in the sheet: the field and its value go, the editor closes and "hito" is resolved;
    // a refused save leaves the editor open with its text.
    void guardarEnLaFicha()
    {
        const QJsonObject hito {{"tipo", "loglines"}, {"opciones", QJsonArray {"Una isla."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        // Watched through a QPointer because the view deletes the card once the proposal is
        // resolved, and the test waits for that.
        QPointer<HitoCV> card = vista->findChild<HitoCV *>();
        QVERIFY(card);
        QVERIFY(pulsar(botonDe(*card, "Una isla.")));
        QTest::keyClicks(card->findChild<QPlainTextEdit *>("campo"), " Con faro.");

        // The failure applies to one PATCH only, so the first save is refused and the second goes
        // through without further setup.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No."}}},
                                   {"veces", 1}});
        // Set before the click, because the alert comes up as a result of it and needs an answer
        // ready.
        const auto alerta = AlertasPrueba::responder(m_escritorio);
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("guardar")));
        QTRY_VERIFY(alerta->mostrada);
        QTRY_COMPARE(m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/ficha")).size(), 1);
        QVERIFY(card);
        QVERIFY(visible(*card, "editor"));
        QCOMPARE(card->findChild<QPlainTextEdit *>("campo")->toPlainText(), "Una isla. Con faro.");
        // A refused save must not resolve the proposal: if it did, the view would drop the card
        // and the writer's text with it.
        QVERIFY(!corvalis.resuelta(mensajeDe(corvalis), "hito"));
        QCOMPARE(vista->tarjetas(), QStringList {"hito"});

        QVERIFY(pulsar(card->findChild<BotonAmbar *>("guardar")));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "hito"));
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/ficha"), "PATCH");
        // The refused request counts too, so the one that succeeded is at index 1. It carries the
        // same edited text, with nothing typed again.
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(cuerpoDe(pedidos.at(1)),
                 QJsonObject({{"campo", "logline"}, {"valor", "Una isla. Con faro."}}));
        QCOMPARE(corvalis.valorFicha("logline"), "Una isla. Con faro.");
        // The card closed its editor, then went with its proposal.
        QTRY_VERIFY(!card);
        QCOMPARE(vista->tarjetas(), QStringList());
    }

    // A card on its own closes its editor once the sheet has the value.
    void guardarCierraElEditor()
    {
        const QJsonObject hito {{"tipo", "sinopsis"}, {"opciones", QJsonArray {"Llegan."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto card = tarjeta(corvalis, hito);
        QVERIFY(pulsar(botonDe(*card, "Llegan.")));
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("guardar")));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "hito"));
        // Checked without waiting: the editor has to be closed already when the record shows the
        // proposal as resolved. The card itself is still there, since no view removes it.
        QVERIFY(!card->editando());
        QVERIFY(!visible(*card, "editor"));
        QCOMPARE(corvalis.valorFicha("sinopsis"), "Llegan.");
    }

    // A series' arc and premise go to the bible, as the kind they are, without moments.
    void guardarEnLaBiblia_data()
    {
        // The kind chooses the button's text, while the request carries the kind itself: "premisa"
        // is sent as "premisa" though its button speaks of the logline.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("boton");
        QTest::newRow("arco") << "arco"
                              << "Guardar como arco de la temporada";
        QTest::newRow("premisa") << "premisa"
                                 << "Guardar como logline de la serie";
    }
    void guardarEnLaBiblia()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, boton);
        const QJsonObject hito {{"tipo", tipo}, {"opciones", QJsonArray {"Todo cae."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito, enSerie());
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<HitoCV> card = vista->findChild<HitoCV *>();
        QVERIFY(card);
        QVERIFY(pulsar(botonDe(*card, "Todo cae.")));
        auto *guardar = card->findChild<BotonAmbar *>("guardar");
        QCOMPARE(guardar->text(), boton);
        // The list holds one answer for each alert expected, in order. There is a single one here,
        // the notice after saving, so this save asks for no confirmation.
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {""}, corvalis);
        QVERIFY(pulsar(guardar));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "hito"));
        QTRY_VERIFY(!card);
        QTRY_COMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "Guardado en la Biblia");
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/biblia"), "POST");
        QCOMPARE(pedidos.size(), 1);
        // "momentos" is sent as an empty list, not left out, when the milestone is a text.
        QCOMPARE(
            cuerpoDe(pedidos.at(0)),
            QJsonObject({{"tipo", tipo}, {"texto", "Todo cae."}, {"momentos", QJsonArray {}}}));
    }

    // The episodes row: only for a series with moments; it asks, then saves the moments.
    void filaDeEpisodios_data()
    {
        QTest::addColumn<bool>("serie");
        QTest::addColumn<QJsonValue>("lista");
        QTest::addColumn<bool>("fila");
        QTest::newRow("en una serie") << true << QJsonValue(momentos()) << true;
        QTest::newRow("fuera de una serie") << false << QJsonValue(momentos()) << false;
        // An empty list hides the row even in a series. In the next row a single entry that is not
        // a record makes the whole list count as having no moments, though its first entry is well
        // formed.
        QTest::newRow("sin momentos") << true << QJsonValue(QJsonArray {}) << false;
        QTest::newRow("momentos que no son registros")
            << true << QJsonValue(QJsonArray {momentos().at(0), "Ep. 2"}) << false;
    }
    void filaDeEpisodios()
    {
        QFETCH(bool, serie);
        QFETCH(QJsonValue, lista);
        QFETCH(bool, fila);
        const QJsonObject hito {{"tipo", "episodios"}, {"momentos", lista}};
        QString codigo;
        auto editor = abrirCargado(codigo, hito, serie ? enSerie() : QJsonObject {});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<HitoCV> card = vista->findChild<HitoCV *>();
        QVERIFY(card);
        QCOMPARE(visible(*card, "filaEpisodios"), fila);
        // The moments show without their save row outside a series, where they can be read but not
        // saved. Of the four rows, the second is the one where the two answers differ: the moments
        // are visible and the row is not.
        QCOMPARE(visible(*card, "momentos"), fila || (!serie && !lista.toArray().isEmpty()));
        QVERIFY(!visible(*card, "filaBrivane"));
        if (!fila)
            return;
        // Two alerts are expected here: the question, answered with its confirming button, and the
        // notice once the bible has the synopses.
        const auto alertas
            = AlertasEnOrden::responder(m_escritorio, {"Guardar en la Biblia", ""}, corvalis);
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("guardarEpisodios")));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "hito"));
        QTRY_COMPARE(alertas->size(), 2);
        QTRY_VERIFY(!card);
        QCOMPARE(alertas->at(0).texto, "¿Guardar estas sinopsis en la Biblia?");
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/biblia"), "POST");
        QCOMPARE(pedidos.size(), 1);
        // The reverse of a text milestone: "texto" goes empty and the moments go exactly as they
        // came.
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"tipo", "episodios"}, {"texto", ""}, {"momentos", momentos()}}));
    }

    // The outline row: only while the record says the writer may create in Brivane.
    void filaDeBrivane_data()
    {
        QTest::addColumn<QJsonValue>("brivane");
        QTest::addColumn<bool>("fila");
        QTest::newRow("sin brivane") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("brivane falso") << QJsonValue(false) << false;
        // Only the JSON value true opens the row. The text "true" does not, and neither does a
        // missing key.
        QTest::newRow("brivane en texto") << QJsonValue("true") << false;
        QTest::newRow("brivane") << QJsonValue(true) << true;
    }
    void filaDeBrivane()
    {
        QFETCH(QJsonValue, brivane);
        QFETCH(bool, fila);
        const QJsonObject hito {{"tipo", "escaleta"}, {"momentos", momentos()}};
        QJsonObject registro;
        if (!brivane.isUndefined())
            registro.insert("brivane", brivane);
        QString codigo;
        auto editor = abrirCargado(codigo, hito, registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto card = tarjeta(corvalis, hito);
        QVERIFY(visible(*card, "momentos"));
        // The moments are listed whether or not the outline can be sent; the record's permission
        // decides just the row with the button.
        QCOMPARE(card->findChild<MomentosCV *>()->filas().size(), 2);
        QCOMPARE(visible(*card, "filaBrivane"), fila);
        QVERIFY(!visible(*card, "filaEpisodios"));
        if (!fila)
            return;
        // One alert, the question before sending. Success shows itself by opening the browser, not
        // by a second notice.
        const auto alertas = AlertasEnOrden::responder(m_escritorio, {"Crear Brivane"}, corvalis);
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("enviarBrivane")));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "hito"));
        QCOMPARE(alertas->size(), 1);
        QCOMPARE(alertas->at(0).texto, "¿Enviar la escaleta al Brivane?");
        const QJsonArray pedidos
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/corvalis/brivane"), "POST");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(cuerpoDe(pedidos.at(0)), QJsonObject({{"momentos", momentos()}, {"titulo", ""}}));
        // The desktop double records the opening instead of starting a browser. The wait is needed
        // because the opening may come after the proposal is resolved.
        QTRY_COMPARE(m_escritorio.abiertas().size(), 1);
    }

    // While a request is on its way the bible and Brivane buttons wait; the sheet's does not.
    void mientrasSeEnvia()
    {
        // Four cards share one consultant, so a single request on its way has to reach the buttons
        // of all of them. The first milestone is the one in the record; the others exist in their
        // cards only.
        const QJsonObject hitoArco {{"tipo", "arco"}, {"opciones", QJsonArray {"Todo cae."}}};
        QString codigo;
        auto editor = abrirCargado(codigo, hitoArco,
                                   {{"serie", enSerie().value("serie")}, {"brivane", true}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto arco = tarjeta(corvalis, hitoArco);
        const QJsonObject hitoEpisodios {{"tipo", "episodios"}, {"momentos", momentos()}};
        auto episodios = tarjeta(corvalis, hitoEpisodios);
        const QJsonObject hitoEscaleta {{"tipo", "escaleta"}, {"momentos", momentos()}};
        auto escaleta = tarjeta(corvalis, hitoEscaleta);
        const QJsonObject hitoLogline {{"tipo", "loglines"}, {"opciones", QJsonArray {"Isla."}}};
        auto logline = tarjeta(corvalis, hitoLogline);
        // The arc and the logline have to be in editing for their save buttons to come into play;
        // the other two cards offer theirs from the start.
        QVERIFY(pulsar(botonDe(*arco, "Todo cae.")));
        QVERIFY(pulsar(botonDe(*logline, "Isla.")));

        // The service holds this answer back under the name "proyecto" until `soltar` is called
        // with the same name, which keeps the request in progress while the buttons are checked.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/proyecto")},
                                   {"retener", "proyecto"},
                                   {"veces", 1}});
        // None of the four cards starts this request, so the disabled buttons come from the
        // consultant's shared state and not from a click. The task is kept so that the test can
        // wait for its end.
        auto enVuelo = corvalis.proyecto(mensajeDe(corvalis), "Mar", "", "");
        QTRY_VERIFY(corvalis.enviando);
        QVERIFY(!arco->findChild<BotonAmbar *>("guardar")->isEnabled());
        QVERIFY(!episodios->findChild<BotonAmbar *>("guardarEpisodios")->isEnabled());
        QVERIFY(!escaleta->findChild<BotonAmbar *>("enviarBrivane")->isEnabled());
        // Saving in the sheet does not depend on that shared state, so its button stays enabled.
        QVERIFY(logline->findChild<BotonAmbar *>("guardar")->isEnabled());
        m_entorno.servicio.soltar("proyecto");
        // Waiting for the task, and not just for the answer's release, makes sure `enviando` has
        // been cleared before the buttons are checked again.
        Tareas::esperar(std::move(enVuelo));
        QVERIFY(!corvalis.enviando);
        QVERIFY(arco->findChild<BotonAmbar *>("guardar")->isEnabled());
        QVERIFY(episodios->findChild<BotonAmbar *>("guardarEpisodios")->isEnabled());
        QVERIFY(escaleta->findChild<BotonAmbar *>("enviarBrivane")->isEnabled());
    }
};

REGISTRAR_PRUEBA(tst_HitoCV)
#include "tst_HitoCV.moc"
