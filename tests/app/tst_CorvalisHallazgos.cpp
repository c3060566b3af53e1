#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "servicio/Cuenta.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// A finding of the diagnosis about the scenes whose line ids are `escenas`.
QJsonObject hallazgo(const QString &id, const QStringList &escenas = {})
{
    QJsonArray lista;
    for (const QString &escena : escenas)
        lista.append(QJsonObject {{"n", "1"}, {"id", escena}});
    return {{"id", id}, {"titulo", QString("Hallazgo " + id)}, {"escenas", lista}};
}

QJsonObject diagnostico(const QJsonValue &id, const QJsonArray &hallazgos,
                        const QJsonValue &cambiadas = QJsonArray {})
{
    return {{"id", id},
            {"resultado", QJsonObject {{"hallazgos", hallazgos}}},
            {"cambios", QJsonObject {{"cambiadas", cambiadas}}}};
}

// The findings as "id", with "*" after those to review; every one must carry "porRevisar".
QStringList resumen(const QList<QJsonObject> &hallazgos)
{
    QStringList lista;
    for (const QJsonObject &uno : hallazgos) {
        const QJsonValue porRevisar = uno.value("porRevisar");
        lista.append(uno.value("id").toString()
                     + (porRevisar.isBool() ? (porRevisar.toBool() ? "*" : "") : "?"));
    }
    return lista;
}

// The diagnosis' finding with that id in the consultant's record.
QJsonObject elHallazgo(const Corvalis &corvalis, const QString &id)
{
    for (const QJsonValue &uno :
         corvalis.diagnostico()->value("resultado").toObject().value("hallazgos").toArray()) {
        if (uno.toObject().value("id") == QJsonValue(id))
            return uno.toObject();
    }
    return {};
}

// The JSON bodies of the requests, in order.
QList<QJsonObject> cuerpos(const QJsonArray &peticiones)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &peticion : peticiones)
        lista.append(
            QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                .object());
    return lista;
}

// The season notes on line `renglonId`: each note's "corvalis" record and its content.
QList<QJsonObject> notasTemporadaEn(const SesionGuion &sesion, const QString &renglonId)
{
    QList<QJsonObject> lista;
    for (const Renglon &renglon : sesion.renglones()) {
        if (renglon.id != renglonId)
            continue;
        for (const QJsonValue &nota : renglon.resto.value("notas").toArray()) {
            if (nota.toObject().value("corvalis").toObject().contains("temporadaId"))
                lista.append(nota.toObject());
        }
    }
    return lista;
}

QString estadoDe(const QJsonObject &nota)
{
    return nota.value("corvalis").toObject().value("estado").toString();
}

QSet<QString> conjunto(const QStringList &lista)
{
    return QSet<QString>(lista.cbegin(), lista.cend());
}

// A season finding about the scene whose heading's line id is `escena` (no heading is numbered 99).
QJsonObject hallazgoTemporada(const QJsonValue &id, const QString &titulo, const QString &escena)
{
    QJsonObject uno {{"titulo", titulo},
                     {"explicacion", "Se pierde el hilo de la deuda."},
                     {"escenas", QJsonArray {QJsonObject {{"n", "99"}, {"id", escena}}}}};
    if (!id.isUndefined())
        uno.insert("id", id);
    return uno;
}

QJsonObject mensaje(qint64 id, const QJsonValue &datos = QJsonValue::Undefined)
{
    QJsonObject uno {{"id", id}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", "Va."}};
    if (!datos.isUndefined())
        uno.insert("datos", datos);
    return uno;
}

// The message with that id in the consultant's record.
QJsonObject elMensaje(const Corvalis &corvalis, qint64 id)
{
    for (const QJsonObject &uno : corvalis.mensajes()) {
        if (uno.value("id") == QJsonValue(id))
            return uno;
    }
    return {};
}

QJsonValue resueltas(const QJsonObject &mensaje)
{
    return mensaje.value("datos").toObject().value("resueltas");
}

} // namespace

// The consultant's findings against the script as it stands, the writer's votes on them, season
// findings written as notes by the real collaboration core, and the proposals of a message dealt
// with. A real editor window on a cloud script of three scenes, against the stand-in service and
// relay.
class tst_CorvalisHallazgos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // The window of a new script of Ana's whose consultant record holds `registro`, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, const QJsonObject &registro)
    {
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, registro);
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        return editor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_CorvalisHallazgos").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Current and archived findings follow the script's scene headings as they are at each
    // call, after an edit of the session and its undo, without loading again; changed scenes
    // mark findings for review; the diagnosis' order holds in both lists.
    void hallazgos_data()
    {
        QTest::addColumn<QJsonArray>("hallazgos");
        QTest::addColumn<QJsonValue>("cambiadas");
        QTest::addColumn<QString>("edicion");
        QTest::addColumn<QStringList>("vigentes");
        QTest::addColumn<QStringList>("archivados");

        QTest::newRow("sin escenas") << QJsonArray {hallazgo("a")} << QJsonValue(QJsonArray {})
                                     << "" << QStringList {"a"} << QStringList {};
        QTest::newRow("su única escena borrada")
            << QJsonArray {hallazgo("a", {"h1"})} << QJsonValue(QJsonArray {}) << "borrar"
            << QStringList {} << QStringList {"a"};
        QTest::newRow("el borrado deshecho")
            << QJsonArray {hallazgo("a", {"h1"})} << QJsonValue(QJsonArray {})
            << "borrar y deshacer" << QStringList {"a"} << QStringList {};
        QTest::newRow("una de dos borrada, la otra cambiada")
            << QJsonArray {hallazgo("a", {"h1", "h2"}), hallazgo("b", {"h3"})}
            << QJsonValue(QJsonArray {"h2", "h9"}) << "borrar" << QStringList {"a*", "b"}
            << QStringList {};
        QTest::newRow("cambiada pero borrada")
            << QJsonArray {hallazgo("a", {"h1"})} << QJsonValue(QJsonArray {"h1"}) << "borrar"
            << QStringList {} << QStringList {"a*"};
        QTest::newRow("cambiadas con algo que no es texto")
            << QJsonArray {hallazgo("a", {"h2"})} << QJsonValue(QJsonArray {"h2", 3}) << ""
            << QStringList {"a"} << QStringList {};
        QTest::newRow("cambiadas que no es lista")
            << QJsonArray {hallazgo("a", {"h2"})} << QJsonValue("h2") << "" << QStringList {"a"}
            << QStringList {};

        // Entries without a text "id" name no scene: the first keeps only h1, the second none.
        QJsonObject soloH1 = hallazgo("a", {"h1"});
        soloH1.insert("escenas",
                      QJsonArray {QJsonObject {{"id", "h1"}}, QJsonObject {{"id", 2}},
                                  QJsonObject {{"n", "2"}}, "h2"});
        QJsonObject ninguna = hallazgo("b");
        ninguna.insert("escenas", QJsonArray {QJsonObject {{"n", "1"}}, 7});
        QJsonObject escenasTexto = hallazgo("c");
        escenasTexto.insert("escenas", "h1");
        QTest::newRow("entradas sin id de texto")
            << QJsonArray {soloH1, ninguna, escenasTexto} << QJsonValue(QJsonArray {"h1"})
            << "borrar" << QStringList {"b", "c"} << QStringList {"a*"};

        QTest::newRow("el orden del diagnóstico")
            << QJsonArray {hallazgo("e", {"h1"}),      hallazgo("d"),         "no es un hallazgo",
                           hallazgo("c", {"h1"}),      hallazgo("b", {"h2"}), QJsonArray {},
                           hallazgo("a", {"h1", "h9"})}
            << QJsonValue(QJsonArray {"h2"}) << "borrar" << QStringList {"d", "b*"}
            << QStringList {"e", "c", "a"};
    }
    void hallazgos()
    {
        QFETCH(QJsonArray, hallazgos);
        QFETCH(QJsonValue, cambiadas);
        QFETCH(QString, edicion);
        QFETCH(QStringList, vigentes);
        QFETCH(QStringList, archivados);
        QString codigo;
        auto editor = abrirCargado(codigo, {{"diagnostico", diagnostico(7, hallazgos, cambiadas)}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        SesionGuion &sesion = editor->sesion();
        // Before any edit every scene is there: nothing is archived.
        QCOMPARE(corvalis.hallazgos(true), QList<QJsonObject>());

        if (edicion.startsWith("borrar")) {
            QList<Renglon> renglones = sesion.renglones();
            renglones.removeIf([](const Renglon &renglon) { return renglon.id == u"h1"; });
            sesion.editar(renglones);
            for (const Renglon &renglon : sesion.renglones())
                QVERIFY(renglon.id != u"h1");
        }
        if (edicion.endsWith("deshacer")) {
            QVERIFY(corvalis.hallazgos(false).isEmpty());
            sesion.cambiarHistorial(false);
            QCOMPARE(std::count_if(sesion.renglones().cbegin(), sesion.renglones().cend(),
                                   [](const Renglon &r) {
                                       return r.id == u"h1" && r.tipo == u"scene_heading";
                                   }),
                     1);
        }
        QCOMPARE(resumen(corvalis.hallazgos(false)), vigentes);
        QCOMPARE(resumen(corvalis.hallazgos(true)), archivados);
        // Read from the script, not from a new load.
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
    }

    // Without a diagnosis, or without the session, there are no findings.
    void sinDiagnosticoNiSesionNoHayHallazgos()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"diagnostico", "no es un registro"}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(corvalis.hallazgos(false).isEmpty());
        QVERIFY(corvalis.hallazgos(true).isEmpty());

        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnostico(7, {hallazgo("a")})}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(resumen(corvalis.hallazgos(false)), QStringList {"a"});
        corvalis.sesion = nullptr;
        QVERIFY(corvalis.hallazgos(false).isEmpty());
    }

    // The same thumb twice withdraws the vote, the other thumb turns it; every copy of the
    // finding in the record shows the vote before the service is asked; the service keeps it.
    void votar_data()
    {
        QTest::addColumn<QJsonValue>("previo");
        QTest::addColumn<QList<int>>("votos");
        QTest::addColumn<QList<int>>("enviados");
        QTest::newRow("arriba dos veces") << QJsonValue() << QList<int> {1, 1} << QList<int> {1, 0};
        QTest::newRow("arriba y abajo") << QJsonValue() << QList<int> {1, -1} << QList<int> {1, -1};
        QTest::newRow("abajo tres veces")
            << QJsonValue() << QList<int> {-1, -1, -1} << QList<int> {-1, 0, -1};
        QTest::newRow("ya votado arriba") << QJsonValue(1) << QList<int> {1} << QList<int> {0};
        QTest::newRow("voto previo en texto")
            << QJsonValue("1") << QList<int> {1} << QList<int> {1};
    }
    void votar()
    {
        QFETCH(QJsonValue, previo);
        QFETCH(QList<int>, votos);
        QFETCH(QList<int>, enviados);
        QJsonObject ritmo = hallazgo("ritmo", {"h1"});
        if (!previo.isNull())
            ritmo.insert("voto", previo);
        QJsonObject copia = ritmo;
        copia.insert("titulo", "La misma, otra vez");
        const QJsonArray hallazgos {ritmo, hallazgo("tono", {"h2"}), copia, "suelto"};
        QString codigo;
        auto editor = abrirCargado(codigo, {{"diagnostico", diagnostico(7, hallazgos)}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);

        const QString votosRuta = "/diagnosticos/7/votos";
        for (qsizetype i = 0; i < votos.size(); ++i) {
            // Held until the record has changed: the local copy does not wait for the service.
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(codigo, "/corvalis" + votosRuta)},
                                       {"retener", "voto"},
                                       {"veces", 1}});
            const QJsonObject actual = corvalis.hallazgos(false).at(0);
            QCOMPARE(actual.value("id"), QJsonValue("ritmo"));
            QCoro::Task<> votando = corvalis.votar(actual, votos.at(i));
            QCOMPARE(elHallazgo(corvalis, "ritmo").value("voto"), QJsonValue(enviados.at(i)));
            QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, votosRuta, "POST").size(), i + 1);
            m_entorno.servicio.soltar("voto");
            Tareas::esperar(std::move(votando));
        }
        QList<QJsonObject> esperados;
        for (int voto : enviados)
            esperados.append(QJsonObject {{"hallazgo", "ritmo"}, {"voto", voto}});
        QCOMPARE(cuerpos(pedidosCorvalis(m_entorno, codigo, votosRuta, "POST")), esperados);

        // Both copies carry the vote, the other finding none; nothing else was changed.
        const QJsonArray local
            = corvalis.diagnostico()->value("resultado").toObject().value("hallazgos").toArray();
        QCOMPARE(local.size(), 4);
        QCOMPARE(local.at(0).toObject().value("voto"), QJsonValue(enviados.last()));
        QCOMPARE(local.at(2).toObject().value("voto"), QJsonValue(enviados.last()));
        QCOMPARE(local.at(2).toObject().value("titulo"), QJsonValue("La misma, otra vez"));
        QVERIFY(!local.at(1).toObject().contains("voto"));
        QCOMPARE(local.at(3), QJsonValue("suelto"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);

        // The service's copy says the same on the next load.
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(elHallazgo(corvalis, "ritmo").value("voto"), QJsonValue(enviados.last()));
    }

    // A vote that cannot be told to the service is not recorded at all.
    void votarSinLoNecesarioNoEnviaNada_data()
    {
        QTest::addColumn<QJsonValue>("diagnostico");
        QTest::addColumn<QJsonObject>("hallazgo");
        QTest::newRow("hallazgo con id numérico")
            << QJsonValue(diagnostico(7, {QJsonObject {{"id", 4}}})) << QJsonObject {{"id", 4}};
        QTest::newRow("hallazgo sin id") << QJsonValue(diagnostico(7, {hallazgo("a")}))
                                         << QJsonObject {{"titulo", "Hallazgo a"}};
        QTest::newRow("sin diagnóstico") << QJsonValue() << hallazgo("a");
        QTest::newRow("diagnóstico con id de texto")
            << QJsonValue(diagnostico("7", {hallazgo("a")})) << hallazgo("a");
        QTest::newRow("diagnóstico con id fraccionario")
            << QJsonValue(diagnostico(7.5, {hallazgo("a")})) << hallazgo("a");
        QJsonObject sinResultado = diagnostico(7, {});
        sinResultado.insert("resultado", QJsonArray {hallazgo("a")});
        QTest::newRow("resultado que no es registro") << QJsonValue(sinResultado) << hallazgo("a");
    }
    void votarSinLoNecesarioNoEnviaNada()
    {
        QFETCH(QJsonValue, diagnostico);
        QFETCH(QJsonObject, hallazgo);
        QJsonObject registro {{"mensajes", QJsonArray {}}};
        if (!diagnostico.isNull())
            registro.insert("diagnostico", diagnostico);
        QString codigo;
        auto editor = abrirCargado(codigo, registro);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const std::optional<QJsonObject> antes = corvalis.cv.value();
        QSignalSpy cambios(&corvalis, &Corvalis::cvCambiado);
        Tareas::esperar(corvalis.votar(hallazgo, 1));
        QCOMPARE(cambios.size(), 0);
        QCOMPARE(corvalis.cv.value(), antes);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos", "POST").size(), 0);
    }

    // A vote the service refuses stays as the writer left it, and nobody is told.
    void unVotoFallidoSeQueda()
    {
        QString codigo;
        auto editor
            = abrirCargado(codigo, {{"diagnostico", diagnostico(7, {hallazgo("ritmo", {"h1"})})}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/diagnosticos/7/votos")},
                                   {"estado", 500},
                                   {"veces", 1}});
        Tareas::esperar(corvalis.votar(corvalis.hallazgos(false).at(0), -1));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/7/votos", "POST").size(), 1);
        QCOMPARE(elHallazgo(corvalis, "ritmo").value("voto"), QJsonValue(-1));
        QCOMPARE(m_escritorio.alertas(), QStringList());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);
        // Not sent again: the next load brings the service's copy, without the vote.
        Tareas::esperar(corvalis.cargar());
        QVERIFY(!elHallazgo(corvalis, "ritmo").contains("voto"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/7/votos", "POST").size(), 1);
    }

    // The writer has typed and not paused when the consultant writes a season note into the
    // core: the typing goes in first, so the note is made on the text the view shows and the
    // next hand-back names the version the core holds (a test program stops at any other).
    void unaNotaDelConsultorEntraTrasLoEscrito()
    {
        const QJsonObject deuda = hallazgoTemporada("f1", "Marta olvida la deuda", "h1");
        QString codigo;
        auto editor = abrirCargado(
            codigo, {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", QJsonArray {deuda}}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        VistaGuion &vista = editor->editor()->vista();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        vista.setFocus();
        QTextCursor fin(vista.documento()->findBlockByNumber(1));
        fin.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(fin);
        QTest::keyClicks(vista.viewport(), QStringLiteral(" Y cuenta otra vez"));
        QVERIFY(editor->editor()->vista().editado);

        corvalis.notasDeTemporada({deuda});
        QCOMPARE(notasTemporadaEn(sesion, "h1").size(), 1);
        const QString esperada = QStringLiteral("Marta cuenta monedas. Y cuenta otra vez");
        QCOMPARE(sesion.renglones().value(1).texto(), esperada);
        QCOMPARE(vista.documento()->findBlockByNumber(1).text(), esperada);
        // The next keys go on from there.
        QTest::keyClicks(vista.viewport(), QStringLiteral("."));
        editor->editor()->coordinador().vaciar();
        QCOMPARE(sesion.renglones().value(1).texto(), esperada + u'.');
        QCOMPARE(notasTemporadaEn(sesion, "h1").size(), 1);
        QTRY_VERIFY(E::quieta(sesion));
    }

    // After a load the two sets are the core's; a season finding becomes a note on its scene's
    // heading; which findings can still become notes; a finding that leaves the season archives
    // its note and brings it back when it returns.
    void hallazgosDeTemporadaComoNotas()
    {
        const QJsonObject deuda = hallazgoTemporada("f1", "Marta olvida la deuda", "h1");
        const QJsonObject cuatro = hallazgoTemporada(4, "El patio cambia de dueño", "h2");
        const QJsonObject perdida = hallazgoTemporada("f2", "Una escena que no está", "h9");
        const QJsonObject sinId = hallazgoTemporada(QJsonValue::Undefined, "Sin id", "h3");
        const QJsonObject idObjeto = hallazgoTemporada(QJsonObject {{"x", 1}}, "Objeto", "h3");
        const QJsonArray todos {deuda, cuatro, perdida, sinId, idObjeto, "suelto"};
        QString codigo;
        auto editor
            = abrirCargado(codigo, {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", todos}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        QCOMPARE(corvalis.hallazgosTemporada(),
                 QList<QJsonObject>({deuda, cuatro, perdida, sinId, idObjeto}));
        QCOMPARE(corvalis.notasTemporada.value().ya, QSet<QString>());
        QCOMPARE(corvalis.notasTemporada.value().conEscena, conjunto({"f1", "4"}));
        QVERIFY(corvalis.puedeSerNota(deuda));
        QVERIFY(corvalis.puedeSerNota(cuatro));
        QVERIFY(!corvalis.puedeSerNota(perdida));
        QVERIFY(!corvalis.puedeSerNota(sinId));
        QVERIFY(!corvalis.puedeSerNota(idObjeto));
        QVERIFY(notasTemporadaEn(sesion, "h1").isEmpty());

        corvalis.notasDeTemporada({deuda});
        const QList<QJsonObject> notas = notasTemporadaEn(sesion, "h1");
        QCOMPARE(notas.size(), 1);
        QVERIFY2(notas.at(0)
                     .value("contenido")
                     .toString()
                     .startsWith(u"Temporada · Marta olvida la deuda"),
                 qPrintable(notas.at(0).value("contenido").toString()));
        QCOMPARE(notas.at(0).value("corvalis").toObject().value("hallazgoId"), QJsonValue("f1"));
        QCOMPARE(estadoDe(notas.at(0)), QString("vigente"));
        QCOMPARE(corvalis.notasTemporada.value().ya, conjunto({"f1"}));
        QCOMPARE(corvalis.notasTemporada.value().conEscena, conjunto({"f1", "4"}));
        // In both sets: no second note.
        QVERIFY(!corvalis.puedeSerNota(deuda));
        QVERIFY(corvalis.puedeSerNota(cuatro));
        // The note is an edit of the script: it reaches the service.
        QTRY_VERIFY(E::quieta(sesion));

        // The finding leaves the season: its note is archived; back, it is current again.
        ponerRegistro(m_entorno, codigo,
                      {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", QJsonArray {cuatro}}}}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(estadoDe(notasTemporadaEn(sesion, "h1").value(0)), QString("archivada"));
        QCOMPARE(corvalis.notasTemporada.value().ya, QSet<QString>());
        QCOMPARE(corvalis.notasTemporada.value().conEscena, conjunto({"4"}));
        ponerRegistro(m_entorno, codigo,
                      {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", todos}}}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(notasTemporadaEn(sesion, "h1").size(), 1);
        QCOMPARE(estadoDe(notasTemporadaEn(sesion, "h1").value(0)), QString("vigente"));
        QCOMPARE(corvalis.notasTemporada.value().ya, conjunto({"f1"}));
    }

    // A season the core refuses leaves the two sets and the script as they were; without a
    // season nothing is asked and the sets stay too.
    void unaTemporadaRechazadaNoCambiaNada()
    {
        const QJsonObject deuda = hallazgoTemporada("f1", "Marta olvida la deuda", "h1");
        QString codigo;
        auto editor = abrirCargado(
            codigo, {{"temporada", QJsonObject {{"hallazgos", QJsonArray {deuda}}}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        corvalis.notasDeTemporada({deuda});
        const Corvalis::NotasTemporada antes = corvalis.notasTemporada.value();
        QCOMPARE(antes.ya, conjunto({"f1"}));
        const QList<QJsonObject> foto = SesionGuion::foto(sesion.renglones());
        QSignalSpy cambios(&corvalis, &Corvalis::notasTemporadaCambiadas);

        ponerRegistro(m_entorno, codigo, {{"temporada", QJsonObject {{"hallazgos", "f1"}}}});
        Tareas::esperar(corvalis.cargar());
        QVERIFY(corvalis.temporada());
        QVERIFY(corvalis.hallazgosTemporada().isEmpty());
        corvalis.notasDeTemporada({deuda});
        QCOMPARE(corvalis.notasTemporada.value(), antes);
        QCOMPARE(SesionGuion::foto(sesion.renglones()), foto);

        ponerRegistro(m_entorno, codigo, {{"temporada", QJsonValue::Null}});
        Tareas::esperar(corvalis.cargar());
        QVERIFY(!corvalis.temporada());
        corvalis.notasDeTemporada({deuda});
        QCOMPARE(corvalis.notasTemporada.value(), antes);
        QCOMPARE(SesionGuion::foto(sesion.renglones()), foto);
        QCOMPARE(cambios.size(), 0);
    }

    // A reader's window never offers season findings as notes and asks the core without
    // archiving: a finding gone from the reader's season keeps its note current.
    void unLectorNoConvierteNiArchiva()
    {
        const QJsonObject deuda = hallazgoTemporada("f1", "Marta olvida la deuda", "h1");
        const QJsonObject cuatro = hallazgoTemporada(4, "El patio cambia de dueño", "h2");
        const QString codigo = crearGuion(m_entorno, tresEscenas(),
                                          {{QString::number(m_entorno.beto.id), "lector"}});
        ponerRegistro(
            m_entorno, codigo,
            {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", QJsonArray {deuda, cuatro}}}}});
        {
            auto suya = abrirVentana(codigo);
            QVERIFY(suya);
            Corvalis &corvalis = consultor(*suya);
            Tareas::esperar(corvalis.cargar());
            corvalis.notasDeTemporada({deuda});
            QCOMPARE(notasTemporadaEn(suya->sesion(), "h1").size(), 1);
            QTRY_VERIFY(E::quieta(suya->sesion()));
        }

        ponerRegistro(m_entorno, codigo,
                      {{"temporada", QJsonObject {{"id", 2}, {"hallazgos", QJsonArray {cuatro}}}}},
                      m_entorno.beto.id);
        Cuenta::shared().setToken(m_entorno.beto.token);
        m_entorno.servicio.borrarPeticiones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        const SesionGuion &sesion = editor->sesion();
        QVERIFY(sesion.soloLectura());
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(notasTemporadaEn(sesion, "h1").size(), 1);
        QCOMPARE(estadoDe(notasTemporadaEn(sesion, "h1").value(0)), QString("vigente"));
        // The sets are still the core's; the finding on a scene is not offered.
        QCOMPARE(corvalis.notasTemporada.value().conEscena, conjunto({"4"}));
        QVERIFY(!corvalis.puedeSerNota(cuatro));
        corvalis.notasDeTemporada({cuatro});
        QVERIFY(notasTemporadaEn(sesion, "h2").isEmpty());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/enviar")), 0);
    }

    // A resolved proposal is appended to its message in the record at once, again when it was
    // already there, and told to the service; `resuelta` reads the message it is given.
    void resolverMarcaElMensaje()
    {
        QString codigo;
        auto editor = abrirCargado(
            codigo,
            {{"mensajes",
              QJsonArray {
                  mensaje(1), "suelto",
                  mensaje(2, QJsonObject {{"resueltas", QJsonArray {"reparto"}}, {"escenas", 3}}),
                  mensaje(2)}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const QJsonObject antes = elMensaje(corvalis, 2);
        QVERIFY(corvalis.resuelta(antes, "reparto"));
        QVERIFY(!corvalis.resuelta(antes, "recuerdo"));

        // A message with the same whole id: the record's first one gets the key.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"},
             {"ruta", E::ruta(codigo, "/corvalis/mensajes/2/propuesta-resuelta")},
             {"retener", "resuelta"},
             {"veces", 1}});
        QCoro::Task<> resolviendo = corvalis.resolver(QJsonObject {{"id", 2.0}}, "recuerdo");
        QCOMPARE(resueltas(elMensaje(corvalis, 2)), QJsonValue(QJsonArray {"reparto", "recuerdo"}));
        QCOMPARE(elMensaje(corvalis, 2).value("datos").toObject().value("escenas"), QJsonValue(3));
        QCOMPARE(corvalis.mensajes().at(2), mensaje(2));
        QCOMPARE(corvalis.cv.value()->value("mensajes").toArray().at(1), QJsonValue("suelto"));
        QVERIFY(corvalis.resuelta(elMensaje(corvalis, 2), "recuerdo"));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes/2/propuesta-resuelta").size(),
                     1);
        m_entorno.servicio.soltar("resuelta");
        Tareas::esperar(std::move(resolviendo));

        Tareas::esperar(corvalis.resolver(elMensaje(corvalis, 2), "recuerdo"));
        QCOMPARE(resueltas(elMensaje(corvalis, 2)),
                 QJsonValue(QJsonArray {"reparto", "recuerdo", "recuerdo"}));
        Tareas::esperar(corvalis.resolver(elMensaje(corvalis, 1), "notas"));
        QCOMPARE(resueltas(elMensaje(corvalis, 1)), QJsonValue(QJsonArray {"notas"}));

        QCOMPARE(cuerpos(pedidosCorvalis(m_entorno, codigo, "/mensajes", "POST")),
                 QList<QJsonObject>({QJsonObject {{"clave", "recuerdo"}},
                                     QJsonObject {{"clave", "recuerdo"}},
                                     QJsonObject {{"clave", "notas"}}}));
        // The service's copy lists them the same way.
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(resueltas(elMensaje(corvalis, 2)),
                 QJsonValue(QJsonArray {"reparto", "recuerdo", "recuerdo"}));
        QCOMPARE(resueltas(elMensaje(corvalis, 1)), QJsonValue(QJsonArray {"notas"}));
    }

    // A message that is not in the record, or has no whole id, sends nothing and changes
    // nothing.
    void resolverSinElMensajeNoEnviaNada_data()
    {
        QTest::addColumn<QJsonObject>("dado");
        QTest::newRow("ya no está") << mensaje(5);
        QTest::newRow("id de texto") << QJsonObject {{"id", "1"}};
        QTest::newRow("id fraccionario") << QJsonObject {{"id", 1.5}};
        QTest::newRow("sin id") << QJsonObject {{"rol", "corvalis"}};
    }
    void resolverSinElMensajeNoEnviaNada()
    {
        QFETCH(QJsonObject, dado);
        QString codigo;
        auto editor = abrirCargado(codigo, {{"mensajes", QJsonArray {mensaje(1)}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const std::optional<QJsonObject> antes = corvalis.cv.value();
        Tareas::esperar(corvalis.resolver(dado, "recuerdo"));
        QCOMPARE(corvalis.cv.value(), antes);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/mensajes").size(), 0);
        QVERIFY(!corvalis.resuelta(dado, "recuerdo"));
    }

    // A resolution the service did not take still counts as resolved after a load that lacks
    // it, and goes again after that load; once the service has it, nothing more is sent.
    void unaResolucionFallidaSeReenviaHastaQueLlega()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, {{"mensajes", QJsonArray {mensaje(1), mensaje(2)}}});
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const QString resuelta = "/mensajes/2/propuesta-resuelta";
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis" + resuelta)},
                                   {"estado", 500},
                                   {"veces", 1}});
        Tareas::esperar(corvalis.resolver(elMensaje(corvalis, 2), "escena"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, resuelta, "POST").size(), 1);
        QCOMPARE(m_escritorio.alertas(), QStringList());

        // The record comes back without it: the proposal still counts as resolved, and its
        // resolution goes again, held this time until the load is over.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis" + resuelta)},
                                   {"retener", "otra vez"},
                                   {"veces", 1}});
        Tareas::esperar(corvalis.cargar());
        const QJsonObject cargado = elMensaje(corvalis, 2);
        QVERIFY(!cargado.contains("datos"));
        QVERIFY(corvalis.resuelta(cargado, "escena"));
        QVERIFY(!corvalis.resuelta(cargado, "notas"));
        QVERIFY(!corvalis.resuelta(elMensaje(corvalis, 1), "escena"));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, resuelta, "POST").size(), 2);
        // While that one is on its way another load does not send a third.
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, resuelta, "POST").size(), 2);

        m_entorno.servicio.soltar("otra vez");
        QTRY_COMPARE(
            pedidosCorvalis(m_entorno, codigo, resuelta, "POST").at(1).toObject().value("estado"),
            QJsonValue(200));
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(resueltas(elMensaje(corvalis, 2)), QJsonValue(QJsonArray {"escena"}));
        QVERIFY(corvalis.resuelta(elMensaje(corvalis, 2), "escena"));
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(resueltas(elMensaje(corvalis, 2)), QJsonValue(QJsonArray {"escena"}));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, resuelta, "POST").size(), 2);
        QCOMPARE(cuerpos(pedidosCorvalis(m_entorno, codigo, resuelta, "POST")),
                 QList<QJsonObject>(
                     {QJsonObject {{"clave", "escena"}}, QJsonObject {{"clave", "escena"}}}));
    }
};

REGISTRAR_PRUEBA(tst_CorvalisHallazgos)
#include "tst_CorvalisHallazgos.moc"
