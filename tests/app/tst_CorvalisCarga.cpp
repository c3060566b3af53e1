#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "almacen/EnVivoGuion.h"
#include "almacen/GuardadoLocal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "servicio/Cuenta.h"
#include "servicio/ErrorAPI.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

QJsonObject hallazgo(const QString &id, const QString &titulo, const QJsonObject &escena,
                     const QString &pregunta = {})
{
    QJsonObject uno {{"id", id},
                     {"titulo", titulo},
                     {"explicacion", "La escena se alarga sin conflicto."},
                     {"escenas", QJsonArray {escena}}};
    if (!pregunta.isEmpty())
        uno.insert("pregunta", pregunta);
    return uno;
}

// A diagnosis of the user's with a finding on the first scene (by its line id) and one on the
// scene numbered 12a (by its number).
QJsonObject diagnosticoPropio(const QJsonValue &id)
{
    const QJsonArray hallazgos {
        hallazgo("ritmo", "El ritmo decae", {{"n", "1"}, {"id", "h1"}}),
        hallazgo("tension", "Falta tensión", {{"n", "12a"}}, "¿Qué teme Marta?"),
    };
    return {{"id", id}, {"mio", true}, {"resultado", QJsonObject {{"hallazgos", hallazgos}}}};
}

// Someone else's diagnosis, made before the scenes `cambiadas` changed.
QJsonObject diagnosticoAjeno(qint64 id, const QJsonArray &cambiadas)
{
    return {{"id", id},
            {"mio", false},
            {"resultado", QJsonObject {{"hallazgos", QJsonArray {}}}},
            {"cambios", QJsonObject {{"cambiadas", cambiadas}}}};
}

QJsonObject mensaje(const QJsonValue &id, const QJsonValue &estado)
{
    QJsonObject uno {{"id", id}, {"rol", "corvalis"}, {"contenido", "Texto."}};
    if (!estado.isUndefined())
        uno.insert("estado", estado);
    return uno;
}

// The consultant's part of the notes on line `renglonId`: each note's "corvalis" record.
QList<QJsonObject> notasCorvalis(const SesionGuion &sesion, const QString &renglonId)
{
    QList<QJsonObject> lista;
    for (const Renglon &renglon : sesion.renglones()) {
        if (renglon.id != renglonId)
            continue;
        for (const QJsonValue &nota : renglon.resto.value("notas").toArray()) {
            if (nota.toObject().value("corvalis").isObject())
                lista.append(nota.toObject());
        }
    }
    return lista;
}

QStringList estados(const SesionGuion &sesion, const QString &renglonId)
{
    QStringList lista;
    for (const QJsonObject &nota : notasCorvalis(sesion, renglonId))
        lista.append(nota.value("corvalis").toObject().value("estado").toString());
    return lista;
}

} // namespace

// Loading the consultant's record: streamed texts it ends, the reload it schedules, the notes
// of a diagnosis and of changed scenes it writes through the real core, consent before a
// request, and the loads it refuses to send or to adopt. A real editor window on the stand-in
// service and relay; the reload timer is moved by hand.
class tst_CorvalisCarga : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CorvalisCarga").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Messages no longer being written take the place of their streamed texts (ids that are
    // whole numbers only); with nothing in progress no reload is scheduled, panel open or not.
    void losMensajesTerminadosDejanDeTransmitirse()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo,
                      {{"mensajes",
                        QJsonArray {mensaje(1, "listo"), mensaje(2, "error"),
                                    mensaje(3, QJsonValue::Undefined), mensaje("4", "listo"),
                                    mensaje(6.5, "listo"), QJsonArray {9}}}});
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirVentana(codigo, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Corvalis::Vivos vivos;
        for (qint64 id : {1, 2, 3, 4, 6, 9})
            vivos.insert(id, Corvalis::Vivo {QStringLiteral("parcial"), 1, false});
        corvalis.vivo = vivos;
        Tareas::esperar(corvalis.abrir());
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        QList<qint64> quedan = corvalis.vivo.value().keys();
        std::sort(quedan.begin(), quedan.end());
        QCOMPARE(quedan, QList<qint64>({4, 6, 9}));
        QCOMPARE(reloj->armado(), std::nullopt);
    }

    // The next load while something is in progress: 10 s with the live channel up, 2.5 s with
    // it down; 5 s after a failed load; only while the panel is open.
    void programaLaRecarga_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<bool>("relevo");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<bool>("abierto");
        QTest::addColumn<std::optional<qint64>>("espera");
        const QJsonObject escribiendo {
            {"mensajes", QJsonArray {mensaje(1, "listo"), mensaje(2, "pendiente")}}};
        const QJsonObject analizando {{"enCurso", QJsonObject {{"hechos", 2}, {"total", 9}}}};
        const QJsonObject quieto {{"mensajes", QJsonArray {mensaje(1, "listo")}}};
        using Espera = std::optional<qint64>;
        QTest::newRow("respuesta pendiente, relevo arriba")
            << escribiendo << true << false << true << Espera(10000);
        QTest::newRow("respuesta pendiente, relevo caído")
            << escribiendo << false << false << true << Espera(2500);
        QTest::newRow("análisis en curso, relevo caído")
            << analizando << false << false << true << Espera(2500);
        QTest::newRow("análisis en curso, relevo arriba")
            << analizando << true << false << true << Espera(10000);
        QTest::newRow("nada en curso") << quieto << true << false << true << Espera();
        QTest::newRow("enCurso que no es registro")
            << QJsonObject {{"enCurso", true}} << false << false << true << Espera();
        QTest::newRow("estado en mayúsculas")
            << QJsonObject {{"mensajes", QJsonArray {mensaje(1, "PENDIENTE")}}} << false << false
            << true << Espera();
        QTest::newRow("pendiente con el panel cerrado")
            << escribiendo << false << false << false << Espera();
        QTest::newRow("la carga falla") << escribiendo << true << true << true << Espera(5000);
        QTest::newRow("la carga falla con el panel cerrado")
            << escribiendo << true << true << false << Espera();
    }
    void programaLaRecarga()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(bool, relevo);
        QFETCH(bool, falla);
        QFETCH(bool, abierto);
        QFETCH(std::optional<qint64>, espera);
        if (!relevo)
            m_entorno.relevo.ajustar({{"rechazarSuscripciones", true}});
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, registro);
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirVentana(codigo, reloj);
        QVERIFY(editor);
        if (relevo)
            QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        Corvalis &corvalis = consultor(*editor);
        // Only the panel: the consultant loads below, once.
        if (abierto)
            acciones(*editor).abrir(ControlCorvalis::panel);
        if (falla)
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", E::ruta(codigo, "/corvalis")}, {"estado", 500}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(editor->sesion().enVivo()->conectado(), relevo);
        QCOMPARE(reloj->armado(), espera);
        // A failed load leaves no record behind, and closes nothing.
        QCOMPARE(corvalis.cv.value().has_value(), !falla);
        QCOMPARE(acciones(*editor).abierta(ControlCorvalis::panel), abierto);
    }

    // A scheduled reload loads when its time comes and keeps reloading while the answer is
    // being written; once it is written nothing more is scheduled; `cerrar` stops a reload that
    // is armed.
    void laRecargaCargaHastaQueNadaQuedaPendiente()
    {
        m_entorno.relevo.ajustar({{"rechazarSuscripciones", true}});
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {mensaje(1, "pendiente")}}});
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirVentana(codigo, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        QCOMPARE(reloj->armado(), std::optional<qint64>(2500));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);

        reloj->vencer();
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 2);
        QTRY_COMPARE(reloj->armado(), std::optional<qint64>(2500));

        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {mensaje(1, "listo")}}});
        reloj->vencer();
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 3);
        QTRY_VERIFY(!corvalis.pendiente());
        QCOMPARE(reloj->armado(), std::nullopt);

        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {mensaje(1, "pendiente")}}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(reloj->armado(), std::optional<qint64>(2500));
        corvalis.cerrar();
        QCOMPARE(reloj->armado(), std::nullopt);
    }

    // The user's own diagnosis becomes one note per finding on its scene, the service hears
    // once that the notes are there, and the next load writes nothing again.
    void elDiagnosticoPropioEscribeSusNotasUnaVez()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoPropio(7)}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        Tareas::esperar(corvalis.cargar());

        const QList<QJsonObject> enLaPrimera = notasCorvalis(sesion, "h1");
        const QList<QJsonObject> enLaSegunda = notasCorvalis(sesion, "h2");
        QCOMPARE(enLaPrimera.size(), 1);
        QCOMPARE(enLaSegunda.size(), 1);
        QVERIFY(notasCorvalis(sesion, "h3").isEmpty());
        QCOMPARE(enLaPrimera.at(0).value("corvalis").toObject().value("hallazgoId"),
                 QJsonValue("ritmo"));
        QCOMPARE(enLaSegunda.at(0).value("corvalis").toObject().value("hallazgoId"),
                 QJsonValue("tension"));
        QVERIFY(enLaSegunda.at(0)
                    .value("contenido")
                    .toString()
                    .contains(u"Pregunta: ¿Qué teme Marta?"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/7/notas-creadas", "POST").size(),
                 1);
        QCOMPARE(corvalis.diagnostico()->value("notasCreadas"), QJsonValue(true));
        // The notes are an edit of the script: they reach the service.
        QTRY_VERIFY(E::quieta(sesion));

        Tareas::esperar(corvalis.cargar());
        QCOMPARE(notasCorvalis(sesion, "h1").size(), 1);
        QCOMPARE(notasCorvalis(sesion, "h2").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/7/notas-creadas", "POST").size(),
                 1);
    }

    // Someone else's diagnosis writes no notes; the notes of the scenes changed since it was
    // made are marked for review once per diagnosis and set of changed scenes.
    void lasEscenasCambiadasSeMarcanUnaVezPorFirma()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoPropio(7)}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(estados(sesion, "h1"), QStringList({"vigente"}));
        QCOMPARE(estados(sesion, "h2"), QStringList({"vigente"}));

        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoAjeno(8, {"h1"})}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(estados(sesion, "h1"), QStringList({"porRevisar"}));
        QCOMPARE(estados(sesion, "h2"), QStringList({"vigente"}));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/8/notas-creadas").size(), 0);

        // The writer takes the mark off; the same signature does not put it back.
        editor->control().cambiarRenglon("h1", [](Renglon &renglon) {
            QJsonArray notas = renglon.resto.value("notas").toArray();
            QJsonObject nota = notas.at(0).toObject();
            QJsonObject suyo = nota.value("corvalis").toObject();
            suyo.insert("estado", "vigente");
            nota.insert("corvalis", suyo);
            notas[0] = nota;
            renglon.resto.insert("notas", notas);
        });
        QCOMPARE(estados(sesion, "h1"), QStringList({"vigente"}));
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(estados(sesion, "h1"), QStringList({"vigente"}));

        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoAjeno(8, {"h1", "h2"})}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(estados(sesion, "h1"), QStringList({"porRevisar"}));
        QCOMPARE(estados(sesion, "h2"), QStringList({"porRevisar"}));
    }

    // A reader's window runs neither note flow and sends nothing for them.
    void unLectorNoEscribeNotas()
    {
        const QString codigo = crearGuion(m_entorno, tresEscenas(),
                                          {{QString::number(m_entorno.beto.id), "lector"}});
        QJsonObject diagnostico = diagnosticoPropio(7);
        diagnostico.insert("cambios", QJsonObject {{"cambiadas", QJsonArray {"h1"}}});
        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnostico}}, m_entorno.beto.id);
        // Its owner opens it first, which gives the script its shared document.
        E::abrir(codigo).reset();
        Cuenta::shared().setToken(m_entorno.beto.token);
        m_entorno.servicio.borrarPeticiones();
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloLectura());
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(corvalis.diagnostico()->value("id"), QJsonValue(7));
        for (const char *id : {"h1", "h2", "h3"})
            QVERIFY(notasCorvalis(editor->sesion(), id).isEmpty());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos").size(), 0);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/enviar")), 0);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/guardar")), 0);
    }

    // Consent comes from the record or the assistant; else the checkbox records it on the
    // service; else the user is told to tick it, and nothing is sent.
    void consentir_data()
    {
        QTest::addColumn<QJsonValue>("registrado");
        QTest::addColumn<bool>("acepto");
        QTest::addColumn<bool>("fallaElServicio");
        QTest::addColumn<bool>("consiente");
        QTest::addColumn<QStringList>("alertas");
        QTest::addColumn<int>("envios");
        const QString falta = QStringLiteral("Antes acepta que el texto del guion se envíe a "
                                             "Anthropic para procesarlo (la casilla de abajo).");
        const QJsonValue ninguno(QJsonValue::Undefined);
        QTest::newRow("ya consentido")
            << QJsonValue(true) << false << false << true << QStringList() << 0;
        QTest::newRow("sin consentir ni aceptar")
            << ninguno << false << false << false << QStringList {falta} << 0;
        QTest::newRow("consentido como texto")
            << QJsonValue("sí") << false << false << false << QStringList {falta} << 0;
        QTest::newRow("aceptado") << ninguno << true << false << true << QStringList() << 1;
        QTest::newRow("aceptado, el servicio falla")
            << ninguno << true << true << false
            << QStringList {ErrorAPI::http(500, "El proveedor no responde.").descripcion()} << 1;
    }
    void consentir()
    {
        QFETCH(QJsonValue, registrado);
        QFETCH(bool, acepto);
        QFETCH(bool, fallaElServicio);
        QFETCH(bool, consiente);
        QFETCH(QStringList, alertas);
        QFETCH(int, envios);
        const QString codigo = crearGuion(m_entorno);
        if (!registrado.isUndefined())
            ponerRegistro(m_entorno, codigo, {{"consentido", registrado}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.cargar());
        corvalis.acepto = acepto;
        if (fallaElServicio)
            m_entorno.servicio.fallar(
                {{"ruta", E::ruta(codigo, "/ia/consentimiento")},
                 {"estado", 500},
                 {"cuerpo", QJsonObject {{"message", "El proveedor no responde."}}}});
        QCOMPARE(Tareas::esperar(corvalis.consentir()), consiente);
        QCOMPARE(m_escritorio.alertas(), alertas);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/ia/consentimiento"), "POST"), envios);
        QCOMPARE(corvalis.consentido(), consiente);
        QCOMPARE(corvalis.cv.value()->value("consentido") == QJsonValue(true), consiente);
    }

    // A local script's code is a path on this machine: opening the consultant sends nothing,
    // and the load that could not run is not retried.
    void unGuionLocalNoPideNada()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirVentana(codigo, reloj);
        QVERIFY(editor);
        QVERIFY(editor->sesion().esLocal());
        Corvalis &corvalis = consultor(*editor);
        m_entorno.servicio.borrarPeticiones();
        Tareas::esperar(corvalis.abrir());
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::panel));
        QVERIFY(!corvalis.cv.value());
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones())
            QVERIFY2(!peticion.toObject().value("ruta").toString().contains(u"corvalis"),
                     qPrintable(peticion.toObject().value("ruta").toString()));
        QCOMPARE(reloj->armado(), std::nullopt);
    }

    // Of two loads that overlap, the one started later keeps its record even when the earlier
    // one answers after it: neither the record nor the streamed texts go back.
    void unaCargaViejaNoPisaLaNueva()
    {
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo,
                      {{"marca", "vieja"}, {"mensajes", QJsonArray {mensaje(1, "listo")}}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        corvalis.vivo = Corvalis::Vivos {{1, Corvalis::Vivo {QStringLiteral("Escribiendo"), 2}}};
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/corvalis")},
                                   {"retenerRespuesta", "primera"}});
        QCoro::Task<> primera = corvalis.cargar();
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), 1);

        ponerRegistro(m_entorno, codigo,
                      {{"marca", "nueva"}, {"mensajes", QJsonArray {mensaje(1, "pendiente")}}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(corvalis.cv.value()->value("marca"), QJsonValue("nueva"));

        m_entorno.servicio.soltar("primera");
        Tareas::esperar(std::move(primera));
        QCOMPARE(corvalis.cv.value()->value("marca"), QJsonValue("nueva"));
        QVERIFY(corvalis.vivo.value().contains(1));
    }

    // A diagnosis the core cannot turn into notes is not reported as done, and the window does
    // not ask the core again on each load; another diagnosis still gets its notes.
    void unDiagnosticoRechazadoNoSeMarcaNiSeReintenta()
    {
        const QString codigo = crearGuion(m_entorno);
        QJsonObject roto = diagnosticoPropio(9);
        roto.insert("resultado", "no es un registro");
        ponerRegistro(m_entorno, codigo, {{"diagnostico", roto}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const SesionGuion &sesion = editor->sesion();
        Tareas::esperar(corvalis.cargar());
        QVERIFY(!corvalis.diagnostico()->contains("notasCreadas"));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos").size(), 0);

        // Were the core asked again, this one would give notes.
        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoPropio(9)}});
        Tareas::esperar(corvalis.cargar());
        QVERIFY(notasCorvalis(sesion, "h1").isEmpty());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos").size(), 0);

        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoPropio(10)}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(notasCorvalis(sesion, "h1").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos/10/notas-creadas").size(), 1);
    }

    // A diagnosis whose id is a text or a fraction writes no notes.
    void unDiagnosticoSinIdEnteroNoEscribeNotas_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::newRow("texto") << QJsonValue("7");
        QTest::newRow("fracción") << QJsonValue(7.5);
    }
    void unDiagnosticoSinIdEnteroNoEscribeNotas()
    {
        QFETCH(QJsonValue, id);
        const QString codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"diagnostico", diagnosticoPropio(id)}});
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Tareas::esperar(consultor(*editor).cargar());
        QVERIFY(notasCorvalis(editor->sesion(), "h1").isEmpty());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/diagnosticos").size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_CorvalisCarga)
#include "tst_CorvalisCarga.moc"
