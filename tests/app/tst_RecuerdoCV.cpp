/*
 * Proposes a memory to the user through real clicks and checks both what the card says and what
 * reaches the service. Each test stores a record with answer 5, opens an editor window on it,
 * loads the consultant and clears the request log, so later counts cover only the clicks. The card
 * is then shown by itself, or inside the extras of the answer, where it must also disappear once
 * settled. Saving and resolving take time, so their effects are polled, and the answer is read
 * again from the consultant at each check.
 */
#include "consultor/RecuerdoCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/ComponentesCV.h"
#include "consultor/ExtrasCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace ConsultorPrueba;

namespace {

// The service logs a request body as text under "cuerpo", so it needs a second parse. A body that
// is not a JSON object comes back as an empty one.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// The id is fixed at 5 because mensajeDe() searches for it and the route checked in no() contains
// it. The proposal sits under datos.recuerdo, the shape the extras read it from.
QJsonObject propuesta(const QJsonObject &recuerdo)
{
    return {{"id", 5},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Lo anoto."},
            {"datos", QJsonObject {{"recuerdo", recuerdo}}}};
}

// Answer 5 as the record holds it now.
QJsonObject mensajeDe(const Corvalis &corvalis)
{
    for (const QJsonObject &uno : corvalis.mensajes()) {
        // Compared as JSON values, so an id written as the text "5" would not match. If nothing
        // matches, the caller gets an empty object.
        if (uno.value("id") == QJsonValue(5))
            return uno;
    }
    return {};
}

QString pregunta(const RecuerdoCV &tarjeta)
{
    return tarjeta.findChild<QLabel *>("pregunta")->text();
}

// The switches the card offers, in order.
QStringList cambios(const RecuerdoCV &tarjeta)
{
    QStringList lista;
    // Switches are recognised by the prefix of their object name, not by their text, which keeps
    // "Recordar" and "No" out of the list.
    for (BotonTexto *boton : tarjeta.findChildren<BotonTexto *>()) {
        if (boton->objectName().startsWith("cambiar-"))
            lista.append(boton->text());
    }
    return lista;
}

BotonTexto *boton(const RecuerdoCV &tarjeta, const QString &texto)
{
    // The text must match exactly and the first match wins. A null result is expected while the
    // card is not ready, and pulsar() keeps polling on it.
    for (BotonTexto *uno : tarjeta.findChildren<BotonTexto *>()) {
        if (uno->text() == texto)
            return uno;
    }
    return nullptr;
}

// Clicks the button once the card has laid it out, as a user would find it.
bool pulsar(const RecuerdoCV &tarjeta, const QString &texto)
{
    BotonTexto *uno = nullptr;
    // The button is looked up again at each poll, so a button replaced meanwhile is not the one
    // clicked. If it never becomes visible with a size, the wait times out and the caller's
    // QVERIFY fails.
    if (!QTest::qWaitFor([&] {
            uno = boton(tarjeta, texto);
            return uno && uno->isVisible() && !uno->size().isEmpty();
        }))
        return false;
    QTest::mouseClick(uno, Qt::LeftButton);
    return true;
}

} // namespace

// The card of a memory the consultant proposes, on a real consultant loaded from the stand-in
// service; real clicks.
class tst_RecuerdoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A window of a new script whose record holds `registro` and answer 5, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, const QJsonObject &recuerdo,
                                               QJsonObject registro = {})
    {
        // The code goes back through the reference because callers need it later to ask the
        // service for this script's requests.
        codigo = crearGuion(m_entorno);
        // This replaces any "mensajes" the caller put in the record, so the answer with the
        // proposal is the only message.
        registro.insert("mensajes", QJsonArray {propuesta(recuerdo)});
        // The record must be stored before the window opens and cargar() runs, or the consultant
        // would load a script without the proposal.
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        // Opening and loading make requests of their own. Dropping them here lets the tests expect
        // exact counts, zero included.
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

    // Callers declare the card after the editor, so it is destroyed first, while the consultant it
    // was built on still exists. It is given a size and shown because pulsar() only clicks visible
    // buttons.
    static std::unique_ptr<RecuerdoCV> tarjeta(Corvalis &corvalis, const QJsonObject &recuerdo)
    {
        auto card = std::make_unique<RecuerdoCV>(corvalis, propuesta(recuerdo), recuerdo);
        card->resize(360, 120);
        card->show();
        return card;
    }

    // The extras of answer 5 as the record holds it, shown.
    static std::unique_ptr<ExtrasCV> extras(EditorNativo &editor)
    {
        Corvalis &cv = consultor(editor);
        // The message is taken from the loaded consultant and not from the fixture, so the window
        // has to come from abrirCargado(); otherwise it would be empty and hold no card.
        const QJsonObject m = mensajeDe(cv);
        auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
        vista->resize(380, 400);
        vista->show();
        return vista;
    }

private Q_SLOTS:
    // iniciar() returns a text that is empty when the environment started.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_RecuerdoCV").isEmpty(), "entorno"); }
    // Runs before every row. Service, consultant and preferences are shared by the whole class, so
    // without this a memory saved in one row would add to the counts of the next.
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    void frases_data()
    {
        QTest::addColumn<QString>("alcance");
        QTest::addColumn<QString>("frase");
        QTest::newRow("general") << "general"
                                 << "en todos tus guiones";
        QTest::newRow("serie") << "serie"
                               << "en toda la serie";
        QTest::newRow("guion") << "guion"
                               << "en este guion";
        // A scope the program does not know is worded as the narrowest one, this script.
        QTest::newRow("otro") << "temporada"
                              << "en este guion";
    }
    void frases()
    {
        QFETCH(QString, alcance);
        QFETCH(QString, frase);
        QCOMPARE(RecuerdoCV::texto(alcance), frase);
    }

    // The question follows the scope in force and the switches offer the others; switching
    // sends nothing. Outside a series there is no series switch, but a series proposal still
    // asks about the series.
    void preguntaYCambios_data()
    {
        QTest::addColumn<bool>("enSerie");
        // Kept as a JSON value so that a row can say "no scope at all" with Undefined.
        QTest::addColumn<QJsonValue>("propuesto");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QStringList>("cambiosAntes");
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<QStringList>("cambiosDespues");

        QTest::newRow("serie en una serie")
            << true << QJsonValue("serie") << "¿Recordar esto en toda la serie?"
            << QStringList {"Mejor en todos", "Mejor sólo en este"} << "Mejor en todos"
            << "¿Recordar esto en todos tus guiones?"
            << QStringList {"Mejor en toda la serie", "Mejor sólo en este"};
        QTest::newRow("serie fuera de una serie")
            << false << QJsonValue("serie") << "¿Recordar esto en toda la serie?"
            << QStringList {"Mejor en todos", "Mejor sólo en este"} << "Mejor sólo en este"
            << "¿Recordar esto en este guion?" << QStringList {"Mejor en todos"};
        // A missing scope means this script, so "Mejor sólo en este" is not among the switches.
        QTest::newRow("sin alcance")
            << true << QJsonValue(QJsonValue::Undefined) << "¿Recordar esto en este guion?"
            << QStringList {"Mejor en todos", "Mejor en toda la serie"} << "Mejor en toda la serie"
            << "¿Recordar esto en toda la serie?"
            << QStringList {"Mejor en todos", "Mejor sólo en este"};
        // An unknown scope asks about this script too, but it is not equal to that scope. Its
        // switch is therefore still offered, unlike in the row without a scope.
        QTest::newRow("alcance desconocido")
            << false << QJsonValue("temporada") << "¿Recordar esto en este guion?"
            << QStringList {"Mejor en todos", "Mejor sólo en este"} << "Mejor en todos"
            << "¿Recordar esto en todos tus guiones?" << QStringList {"Mejor sólo en este"};
    }
    void preguntaYCambios()
    {
        QFETCH(bool, enSerie);
        QFETCH(QJsonValue, propuesto);
        QFETCH(QString, antes);
        QFETCH(QStringList, cambiosAntes);
        QFETCH(QString, pulsado);
        QFETCH(QString, despues);
        QFETCH(QStringList, cambiosDespues);
        QJsonObject recuerdo {{"texto", "Marta no miente."}};
        // The key is left out of the proposal altogether when the row has no scope.
        if (!propuesto.isUndefined())
            recuerdo.insert("alcance", propuesto);
        QJsonObject registro;
        // Belonging to a series is known from the script's record, so it has to be there before
        // the window loads.
        if (enSerie)
            registro.insert("serie", QJsonObject {{"id", 4}});
        QString codigo;
        auto editor = abrirCargado(codigo, recuerdo, registro);
        QVERIFY(editor);
        auto card = tarjeta(consultor(*editor), recuerdo);
        QCOMPARE(card->findChild<QLabel *>("texto")->text(), "Marta no miente.");
        QCOMPARE(pregunta(*card), antes);
        QCOMPARE(cambios(*card), cambiosAntes);
        // The accessor reports only a scope the user has picked. The proposed one shows in the
        // question but leaves this empty.
        QVERIFY(!card->alcance());

        QVERIFY(pulsar(*card, pulsado));
        QCOMPARE(pregunta(*card), despues);
        QCOMPARE(cambios(*card), cambiosDespues);
        QVERIFY(boton(*card, "Recordar"));
        QVERIFY(boton(*card, "No"));
        // Switching is local to the card. The count can be zero only because abrirCargado()
        // cleared the log.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo).size(), 0);
    }

    // "Recordar" saves with the scope in force and resolves the proposal.
    void recordar_data()
    {
        QTest::addColumn<bool>("enSerie");
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<QString>("guardado");

        QTest::newRow("cambiado a todos") << true << "Mejor en todos"
                                          << "general";
        // The question asks about the series, yet outside one the memory is saved for this script.
        // The scope shown and the scope sent differ in this case alone.
        QTest::newRow("serie fuera de una serie") << false << ""
                                                  << "guion";
        QTest::newRow("serie en una serie") << true << ""
                                            << "serie";
    }
    void recordar()
    {
        QFETCH(bool, enSerie);
        QFETCH(QString, pulsado);
        QFETCH(QString, guardado);
        const QJsonObject recuerdo {{"texto", "Marta no miente."}, {"alcance", "serie"}};
        QJsonObject registro;
        if (enSerie)
            registro.insert("serie", QJsonObject {{"id", 4}});
        QString codigo;
        auto editor = abrirCargado(codigo, recuerdo, registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto card = tarjeta(corvalis, recuerdo);
        // Rows without a switch go straight to "Recordar" and so test the proposed scope.
        if (!pulsado.isEmpty())
            QVERIFY(pulsar(*card, pulsado));
        QVERIFY(pulsar(*card, "Recordar"));
        // The click returns before the service has answered. The message is fetched again at each
        // poll because the copy from an earlier one would never change.
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "recuerdo"));
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        QCOMPARE(pedidos.size(), 1);
        // The whole body is compared, so an additional key would fail as well as a wrong scope.
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"texto", "Marta no miente."}, {"alcance", guardado}}));
        QTRY_COMPARE(corvalis.memorias().size(), 1);
    }

    // "No" resolves the proposal and keeps no memory.
    void no()
    {
        const QJsonObject recuerdo {{"texto", "Marta no miente."}, {"alcance", "general"}};
        QString codigo;
        auto editor = abrirCargado(codigo, recuerdo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto card = tarjeta(corvalis, recuerdo);
        QVERIFY(pulsar(*card, "No"));
        QTRY_VERIFY(corvalis.resuelta(mensajeDe(corvalis), "recuerdo"));
        // Polled separately: the consultant counting the proposal as resolved does not by itself
        // show that the service has received the request.
        QTRY_COMPARE(
            pedidosCorvalis(m_entorno, codigo, "/mensajes/5/propuesta-resuelta", "POST").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias").size(), 0);
        QVERIFY(corvalis.memorias().isEmpty());
    }

    // Under an answer the card stands while its proposal is open: "Recordar" keeps the memory
    // with the scope chosen and the card goes; so does "No", keeping none.
    void enLaRespuesta_data()
    {
        QTest::addColumn<QString>("pulsado");
        QTest::addColumn<QString>("guardado");
        // The first row needs two clicks, a switch and then "Recordar"; the second settles the
        // proposal with one. The expected scope tells the test body which path to follow.
        QTest::newRow("Recordar en todos") << "Mejor en todos"
                                           << "general";
        QTest::newRow("No") << "No"
                            << "";
    }
    void enLaRespuesta()
    {
        QFETCH(QString, pulsado);
        QFETCH(QString, guardado);
        const QJsonObject recuerdo {{"texto", "Marta no miente."}, {"alcance", "serie"}};
        QString codigo;
        auto editor = abrirCargado(codigo, recuerdo, {{"serie", QJsonObject {{"id", 4}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QCOMPARE(vista->tarjetas(), QStringList {"recuerdo"});
        // QPointer turns null when the card is destroyed, which lets the test see it go without
        // touching a dangling pointer.
        QPointer<RecuerdoCV> card = vista->findChild<RecuerdoCV *>();
        QVERIFY(card);
        QVERIFY(pulsar(*card, pulsado));
        // Changing the scope must not settle anything: the card is still there, holds the choice,
        // and nothing has been sent until "Recordar" is clicked.
        if (!guardado.isEmpty()) {
            QVERIFY(card);
            QCOMPARE(card->alcance(), std::optional<QString>(guardado));
            QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias").size(), 0);
            QVERIFY(pulsar(*card, "Recordar"));
        }
        // Waits for the card to be deleted, not just hidden.
        QTRY_VERIFY(!card);
        QCOMPARE(vista->tarjetas(), QStringList());
        QVERIFY(corvalis.resuelta(mensajeDe(corvalis), "recuerdo"));
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        if (guardado.isEmpty()) {
            QCOMPARE(pedidos.size(), 0);
            QVERIFY(corvalis.memorias().isEmpty());
            return;
        }
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"texto", "Marta no miente."}, {"alcance", guardado}}));
        QCOMPARE(corvalis.memorias().size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_RecuerdoCV)
#include "tst_RecuerdoCV.moc"
