#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/CopiaLocal.h"
#include "almacen/EnVivoGuion.h"
#include "almacen/GuardadoLocal.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/Azar.h"
#include "comun/Temporizador.h"
#include "lectores/LectorGuion.h"

#include "EscritorDeActualizacion.h"
#include "RegistroPruebas.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using E = EntornoSesion;

namespace {

const QString avisoSinSembrar
    = QStringLiteral("El documento del guion no existe en el servidor. Vuelve a abrirlo.");
const QString avisoRegenerado = QStringLiteral(
    "El guion se volvió a armar en el servidor mientras escribías. Tus últimos cambios no se "
    "mezclaron: copia lo que necesites y vuelve a abrirlo.");
const QString avisoSinAcceso = QStringLiteral(
    "Ya no tienes acceso a este guion en Tavorline. Lo que no se llegó a enviar se queda en la "
    "copia de este equipo: copia lo que necesites.");

// The local scripts in the test's folder, by file name without extension.
QStringList guionesLocales(const QString &carpeta)
{
    QStringList nombres;
    QDirIterator it(carpeta, {QStringLiteral("*.guion")}, QDir::Files);
    while (it.hasNext())
        nombres.append(QFileInfo(it.next()).completeBaseName());
    return nombres;
}

} // namespace

// The poll timer on a clock that only the test moves.
class EsperaDeMano : public Temporizador
{
    Q_OBJECT

public:
    void iniciar(std::chrono::milliseconds espera) override
    {
        m_vence = m_ahora + espera;
        m_activo = true;
    }
    void detener() override { m_activo = false; }
    bool activo() const override { return m_activo; }

    // Moves the clock on; the armed wait ends once its time has come.
    void avanzar(std::chrono::milliseconds paso)
    {
        m_ahora += paso;
        if (!m_activo || m_vence > m_ahora)
            return;
        m_activo = false;
        Q_EMIT vencido();
    }

private:
    std::chrono::milliseconds m_ahora {0};
    std::chrono::milliseconds m_vence {0};
    bool m_activo = false;
};

// Editing, the send loop, merging, refusals, the poll loop, full reloads and unsent work kept
// in the offline copy.
class tst_SesionGuionEnvio : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    QString rutaEnviar(const QString &codigo) { return E::ruta(codigo, "/colaboracion/enviar"); }
    QString rutaEstado(const QString &codigo) { return E::ruta(codigo, "/colaboracion/estado"); }

    // Leaves an offline copy of the script holding one edit the service never got.
    QString dejarPendiente(const QString &codigo, const QString &texto)
    {
        auto sesion = E::abrir(codigo);
        m_entorno.servicio.fallar({{"ruta", rutaEnviar(codigo)}, {"cortar", true}, {"veces", 100}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, texto));
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        }();
        sesion->cerrar();
        m_entorno.servicio.gancho("DELETE", "fallos");
        return sesion->porEnviar().value(0);
    }

    // Until the live link is up and the poll loop waits its long wait: nothing then sends or
    // fetches unless the test makes it.
    static void esperarEnReposo(SesionGuion &sesion)
    {
        QTRY_VERIFY_WITH_TIMEOUT(sesion.enVivo()->conectado(), 10000);
        // The subscription wakes the first wait early, and the pass it starts ends before the
        // loop waits again.
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(bool(sesion.m_sondearYa), 10000);
    }

    // Beto's window, which writes its own copy of the script only long after the test is over, so
    // that whatever the copy holds was written by Ana's.
    static std::unique_ptr<SesionGuion> abrirSinCopiaPropia(const QString &codigo)
    {
        SesionGuion::EsperasGuardado tarde;
        tarde.copia = std::chrono::hours(1);
        auto sesion = std::make_unique<SesionGuion>(codigo);
        sesion->setEsperasGuardado(tarde);
        sesion->setEsperasSondeo(E::largas);
        Tareas::esperar(sesion->abrir());
        return sesion;
    }

    // Moves the poll clock on by `total`, one `paso` at a time, letting each pass the clock
    // starts end before the clock moves again.
    static void avanzarSondeo(SesionGuion &sesion, EsperaDeMano &reloj,
                              std::chrono::milliseconds total, std::chrono::milliseconds paso)
    {
        for (std::chrono::milliseconds hecho {0}; hecho < total; hecho += paso) {
            reloj.avanzar(paso);
            QTRY_VERIFY_WITH_TIMEOUT(bool(sesion.m_sondearYa), 10000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionEnvio"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    void unaEdicionSeEnviaYElServicioLaGuarda()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        esperarEnReposo(*sesion);
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, despacio."));
        QCOMPARE(sesion->porEnviar().size(), 1);
        QVERIFY(sesion->sinEnviar());
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QVERIFY(!sesion->sinEnviar());
        QCOMPARE(sesion->m_confirmados, 1);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, despacio."}));
        const QJsonArray log = m_entorno.documentoDelServicio(codigo).value("log").toArray();
        QCOMPARE(sesion->base(), log.last().toObject().value("id").toInteger());
        // The relay's socket of the session goes with the update.
        const QJsonArray enviadas = m_entorno.servicio.peticiones(rutaEnviar(codigo), "POST");
        QCOMPARE(enviadas.size(), 1);
        QCOMPARE(enviadas.first().toObject().value("cabeceras").toObject().value("x-socket-id"),
                 *sesion->enVivo()->socket());
    }

    void lasLineasIgualesNoLlamanANada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        const int version = sesion->versionRemota();
        sesion->editar(sesion->renglones());
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->sinEnviar());
        QCOMPARE(sesion->versionRemota(), version);
    }

    // The script's numbering mode decides: a new heading between an unnumbered one and a pasted
    // "7" is lettered, renumbers every heading, or stays without a number.
    void unaEscenaNuevaSeNumeraAntesDeEnviarse_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("intermedias") << "intermedias" << QStringList {"1", "1A", "7"};
        QTest::newRow("reemplazar") << "reemplazar" << QStringList {"1", "2", "3"};
        QTest::newRow("manual") << "manual" << QStringList {"", "", "7"};
    }

    void unaEscenaNuevaSeNumeraAntesDeEnviarse()
    {
        QFETCH(QString, modo);
        QFETCH(QStringList, numeros);
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"configuracion", QJsonObject {{"modo_numeracion_escena", modo}}}});
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->configuracion().modoNumeracion, modo);
        QList<Renglon> lineas = sesion->renglones();
        lineas.insert(
            1, Renglon(Renglon::nuevoId(), "scene_heading", {Tramo {"EXT. CALLE - NOCHE", {}}}));
        lineas.append(Renglon(Renglon::nuevoId(), "scene_heading",
                              {Tramo {"INT. COCHE - NOCHE", {}}}, {}, {{"numero_escena", "7"}}));
        sesion->editar(lineas);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QStringList hechos;
        for (const Renglon &renglon : sesion->renglones()) {
            if (renglon.tipo == u"scene_heading")
                hechos.append(renglon.resto.value("numero_escena").toString());
        }
        QCOMPARE(hechos, numeros);
    }

    void unComentadorSoloMandaNotas()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "comentador"}}}});
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        QVERIFY(sesion->puedeComentar());

        // Text and a note together: only the note goes, and the view is told to rebuild.
        const int version = sesion->versionRemota();
        QList<Renglon> lineas = E::conTexto(sesion->renglones(), 1, "Texto que no debe llegar.");
        const QJsonArray notas {QJsonObject {{"id", "n1"}, {"texto", "¿Más corto?"}}};
        lineas[1].resto.insert("notas", notas);
        sesion->editar(lineas);
        QCOMPARE(sesion->versionRemota(), version + 1);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
        QCOMPARE(sesion->renglones().at(1).resto.value("notas"), QJsonValue(notas));
        QCOMPARE(sesion->porEnviar().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana."}));

        // Text alone queues nothing.
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Otro texto."));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
    }

    // A commenter writes through suggestion mode: the lines' notes and proposals go, while texts,
    // types, other keys, added lines and the order stay the session's.
    void unComentadorCambiaNotasYPropuestas()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana.", "Sale Beto."},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "comentador"}}}});
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        const QList<Renglon> antes = sesion->renglones();

        const QJsonObject propuesta {{"id", "ep0000001"},
                                     {"tipo", "cambio"},
                                     {"texto", "Entra Ana, tarde."},
                                     {"autorId", m_entorno.beto.id},
                                     {"autorNombre", "Beto"},
                                     {"fecha", "2026-03-01T10:00:00.000Z"}};
        const QJsonArray nuevas {QJsonObject {{"id", "en0000001"},
                                              {"texto", "Llueve."},
                                              {"elTipo", "action"},
                                              {"autorId", m_entorno.beto.id}}};
        QList<Renglon> lineas = antes;
        lineas[1].resto.insert("propuesta", propuesta);
        lineas[1].resto.insert("propuestasNuevas", nuevas);
        lineas[1].resto.insert("marcador", true);
        lineas[2].tipo = "transition";
        lineas[2].tramos = {Tramo {"Otro texto.", {}}};
        lineas.swapItemsAt(0, 2);
        lineas.append(Renglon(Renglon::nuevoId(), "action", {Tramo {"Añadida.", {}}}));
        const int version = sesion->versionRemota();
        sesion->editar(lineas);

        // What was dropped makes the view rebuild from the session's lines.
        QCOMPARE(sesion->versionRemota(), version + 1);
        QList<Renglon> esperadas = antes;
        esperadas[1].resto.insert("propuesta", propuesta);
        esperadas[1].resto.insert("propuestasNuevas", nuevas);
        QCOMPARE(sesion->renglones(), esperadas);
        QCOMPARE(sesion->porEnviar().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana.", "Sale Beto."}));
        sesion->cerrar();

        // The owner's opening finds the proposals.
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto dueno = E::abrir(codigo);
        QCOMPARE(dueno->renglones().at(1).resto.value("propuesta"), QJsonValue(propuesta));
        QCOMPARE(dueno->renglones().at(1).resto.value("propuestasNuevas"), QJsonValue(nuevas));
        QVERIFY(!dueno->renglones().at(1).resto.contains("marcador"));
        dueno->cerrar();
    }

    void unaEdicionQueElNucleoRechazaNoSePierde()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        // Two lines with one id: the core refuses the whole list.
        QList<Renglon> lineas = E::conTexto(sesion->renglones(), 1, "Entra Ana, con prisa.");
        lineas[1].id = lineas[0].id;
        sesion->editar(lineas);
        QVERIFY(sesion->aviso());
        QVERIFY(sesion->aviso()->startsWith("JavaScript: "));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(E::textos(sesion->renglones()), E::textos(lineas));

        // The same lines again are not taken as "nothing changed": the core is asked again.
        sesion->setAviso(std::nullopt);
        sesion->editar(lineas);
        QVERIFY(sesion->aviso());

        // It keeps retrying by itself, and the notice stays until the core takes the lines.
        sesion->setAviso(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(sesion->aviso(), 5000);

        // Lines the core can take go through, and the notice goes away.
        lineas[1].id = Renglon::nuevoId();
        sesion->editar(lineas);
        QVERIFY(!sesion->aviso());
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, con prisa."}));
    }

    void dosSesionesEscribiendoALaVezConvergen()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno.", "Dos."});
        auto a = E::abrir(codigo, E::rapidas);
        auto b = E::abrir(codigo, E::rapidas);
        QCOMPARE(a->estado(), SesionGuion::Estado::listo());
        QCOMPARE(b->estado(), SesionGuion::Estado::listo());

        const int rondas = 25;
        for (int i = 0; i < rondas; ++i) {
            // Both append to the same line; each also changes a line of its own now and then.
            a->editar(E::conTexto(a->renglones(), 1,
                                  a->renglones().at(1).texto() + QString(" a%1").arg(i)));
            b->editar(E::conTexto(b->renglones(), 1,
                                  b->renglones().at(1).texto() + QString(" b%1").arg(i)));
            if (i % 5 == 0) {
                QList<Renglon> lineas = a->renglones();
                lineas.append(
                    Renglon(Renglon::nuevoId(), "action", {Tramo {QString("A%1.").arg(i), {}}}));
                a->editar(lineas);
                b->editar(E::conTexto(b->renglones(), 2,
                                      b->renglones().at(2).texto() + QString(" b%1").arg(i)));
            }
            QTest::qWait(i % 3 == 0 ? 0 : 40);
        }

        QTRY_VERIFY_WITH_TIMEOUT(
            E::quieta(*a) && E::quieta(*b) && E::textos(a->renglones()) == E::textos(b->renglones())
                && E::textos(a->renglones()) == m_entorno.textosDelServicio(codigo),
            30000);
        const QString linea = a->renglones().at(1).texto();
        for (int i = 0; i < rondas; ++i) {
            QCOMPARE(linea.count(QRegularExpression(QString("\\ba%1\\b").arg(i))), 1);
            QCOMPARE(linea.count(QRegularExpression(QString("\\bb%1\\b").arg(i))), 1);
        }
        for (int i = 0; i < rondas; i += 5) {
            QCOMPARE(E::textos(a->renglones()).count(QString("A%1.").arg(i)), 1);
            QCOMPARE(
                a->renglones().at(2).texto().count(QRegularExpression(QString("\\bb%1\\b").arg(i))),
                1);
        }
        QVERIFY(!a->sinEnviar());
        QVERIFY(!b->sinEnviar());
        QVERIFY(!a->aviso());
        QVERIFY(!b->aviso());
    }

    // A change the session gets as lines alone (a command's, an accepted proposal) reaches the
    // core as the edits that lead there from the lines its writer saw: another writer who
    // meanwhile deletes the changed word with its space, types before it, presses Enter after it
    // or joins its line to the one above keeps all of it, and the new word stands whole and
    // apart. Each row with either writer's number the smaller.
    void loQueLlegaComoLineasVaComoEdiciones_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QByteArray>("deBeto");
        QTest::addColumn<QStringList>("idsBeto");
        QTest::addColumn<QStringList>("textosBeto");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<bool>("anaMenor");
        const QString t = QStringLiteral("INT. CASA - DÍA");
        const QString a = QStringLiteral("a1 a2 a3");
        const QStringList ids {"e00000000", "e00000001", "e00000002"};
        const QList<std::tuple<const char *, QByteArray, QStringList, QStringList, QStringList>>
            deBeto {
                {"borra la palabra",
                 R"([["e00000002",3,3,""]])",
                 ids,
                 {t, a, "b1 b3"},
                 {t, a, "b1 b9 b3"}},
                {"escribe al inicio",
                 R"([["e00000002",0,0,"BETO "]])",
                 ids,
                 {t, a, "BETO b1 b2 b3"},
                 {t, a, "BETO b1 b9 b3"}},
                {"Enter",
                 R"([["e00000002",6,0,"\n",["eb"]]])",
                 ids + QStringList {"eb"},
                 {t, a, "b1 b2 ", "b3"},
                 {t, a, "b1 b9 ", "b3"}},
                {"une",
                 R"([["e00000001",8,1,""]])",
                 ids.mid(0, 2),
                 {t, "a1 a2 a3b1 b2 b3"},
                 {t, "a1 a2 a3b1 b9 b3"}},
            };
        for (const char *camino : {"líneas", "propuesta"}) {
            for (const auto &[nombre, ediciones, idsB, textosB, esperados] : deBeto) {
                for (const bool anaMenor : {true, false}) {
                    QTest::addRow("%s; Beto %s, %s", camino, nombre,
                                  anaMenor ? "Ana menor" : "Beto menor")
                        << camino << ediciones << idsB << textosB << esperados << anaMenor;
                }
            }
        }
    }
    void loQueLlegaComoLineasVaComoEdiciones()
    {
        QFETCH(QString, camino);
        QFETCH(QByteArray, deBeto);
        QFETCH(QStringList, idsBeto);
        QFETCH(QStringList, textosBeto);
        QFETCH(QStringList, esperados);
        QFETCH(bool, anaMenor);
        NucleoColaboracion &n = *NucleoColaboracion::compartido();
        const auto alAzarDelSistema = qScopeGuard([] { Azar::usarSistema(); });
        // The writers draw their numbers as their documents open: seeds until the row's order.
        for (quint32 semilla = 1; semilla < 60; ++semilla) {
            m_entorno.reiniciar();
            const QString codigo
                = m_entorno.crearGuion({"INT. CASA - DÍA", "a1 a2 a3", "b1 b2 b3"});
            Azar::sembrar({semilla});
            auto sesion = E::abrir(codigo);
            if (camino == u"propuesta") {
                QList<Renglon> lineas = sesion->renglones();
                lineas[2].resto.insert("propuesta",
                                       QJsonObject {{"id", "ep1"},
                                                    {"tipo", "cambio"},
                                                    {"texto", "b1 b9 b3"},
                                                    {"autorId", m_entorno.beto.id}});
                sesion->editar(lineas);
            }

            // Beto, on a copy of the script as Ana's window holds it, changes the same lines.
            const int beto = n.abrir(n.estado(*sesion->documento()), QStringList());
            n.contenido(beto);
            QJsonArray registros;
            for (qsizetype i = 0; i < idsBeto.size(); ++i) {
                registros.append(QJsonObject {{"id", idsBeto.at(i)},
                                              {"tipo", i == 0 ? "scene_heading" : "action"},
                                              {"texto", textosBeto.at(i)}});
            }
            const std::optional<QString> deEl = n.editar(
                beto, QJsonDocument(registros).toJson(QJsonDocument::Compact), {}, deBeto);
            QVERIFY(deEl);

            // Meanwhile Ana's change, as lines.
            const qsizetype enCola = sesion->porEnviar().size();
            if (camino == u"propuesta")
                sesion->resolverPropuesta("e00000002", std::nullopt, true);
            else
                sesion->editar(E::conTexto(sesion->renglones(), 2, "b1 b9 b3"));
            QCOMPARE(sesion->porEnviar().size(), enCola + 1);
            const bool menor = escritorDeActualizacion(sesion->porEnviar().constLast())
                < escritorDeActualizacion(*deEl);
            if (menor != anaMenor) {
                n.cerrar(beto);
                sesion->cerrar();
                continue;
            }

            sesion->aplicar({ActualizacionRemota {
                .id = 0, .autorId = m_entorno.beto.id, .rol = "editor", .actualizacion = deEl}});
            n.aplicar(beto,
                      ActualizacionRemota {.id = 0,
                                           .autorId = m_entorno.ana.id,
                                           .rol = "editor",
                                           .actualizacion = n.estado(*sesion->documento())});
            QCOMPARE(E::textos(sesion->renglones()), esperados);
            QStringList deBetoAlFinal;
            for (const QJsonValue &e :
                 QJsonDocument::fromJson(n.contenido(beto)).object().value("elementos").toArray())
                deBetoAlFinal.append(e.toObject().value("texto").toString());
            QCOMPARE(deBetoAlFinal, esperados);
            n.cerrar(beto);
            sesion->cerrar();
            return;
        }
        QFAIL("ninguna semilla da el orden de la fila");
    }

    // A bolds a word while B deletes the words before it: when A merges B's update, two
    // formatting marks end side by side in A's document, which tidies them in a change of its
    // own. That change is queued and sent like an edit, so the service ends with A's document.
    void laLimpiezaDeUnaFusionSeEnviaComoUnaEdicion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Ana sale de casa."});
        const QMap<QString, QString> negrita {{"font-weight", "bold"}};
        const auto conTramos = [](QList<Renglon> lineas, const QList<Tramo> &tramos) {
            lineas[1].tramos = tramos;
            return lineas;
        };
        auto a = E::abrir(codigo);
        a->editar(conTramos(a->renglones(), {{"Ana", negrita}, {" sale de casa.", {}}}));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a), 10000);
        auto b = E::abrir(codigo);
        m_entorno.servicio.borrarPeticiones();

        // Both edit before either hears of the other.
        // B deletes " sale " with Backspace: its view says where.
        b->editar(conTramos(b->renglones(), {{"Ana", negrita}, {"de casa.", {}}}),
                  {{b->renglones().at(1).id, {{3, 3, 6}}}});
        a->editar(conTramos(a->renglones(),
                            {{"Ana", negrita}, {" sale ", {}}, {"de", negrita}, {" casa.", {}}}));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a) && E::quieta(*b)
                                     && a->renglones().at(1).texto() == u"Anade casa.",
                                 10000);
        // B's edit, A's edit, then the clean-up A's merge made.
        QCOMPARE(m_entorno.peticiones(rutaEnviar(codigo), "POST"), 3);
        const QJsonObject documento = m_entorno.documentoDelServicio(codigo);
        QStringList log;
        for (const QJsonValue &entrada : documento.value("log").toArray())
            log.append(entrada.toObject().value("actualizacion").toString());
        NucleoColaboracion &n = *NucleoColaboracion::compartido();
        QCOMPARE(n.contenido(documento.value("estado").toString(), log),
                 n.contenido(*a->documento()));
        QCOMPARE(n.propiasPendientes(*a->documento()), std::nullopt);
        a->cerrar();
        b->cerrar();
    }

    void unaActualizacionEnVivoDespiertaAlSondeo()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno."});
        auto a = E::abrir(codigo, E::largas);
        auto b = E::abrir(codigo, E::largas);
        QTRY_VERIFY_WITH_TIMEOUT(a->enVivo()->conectado() && b->enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bool(a->m_sondearYa), 10000);
        const int version = a->versionRemota();
        b->editar(E::conTexto(b->renglones(), 1, "Uno, dicho por Beto."));
        // With a two-minute wait, only the relay's signal can bring the change this soon.
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(a->renglones()), E::textos(b->renglones()), 10000);
        QVERIFY(a->versionRemota() > version);
    }

    // Another writer's words, once merged, reach this window's offline copy as its own edits
    // do: one copy wait after they came, with no edit of its own to carry them.
    void unCambioAjenoFusionadoLlegaALaCopia()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno.", "Dos."});
        SesionGuion::EsperasGuardado pronto;
        pronto.copia = std::chrono::milliseconds(1);
        auto a = std::make_unique<SesionGuion>(codigo);
        a->setEsperasGuardado(pronto);
        a->setEsperasSondeo(E::largas);
        Tareas::esperar(a->abrir());
        a->editar(E::conTexto(a->renglones(), 1, "Uno, de Ana."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a), 10000);
        QTRY_COMPARE(E::textosDeLaCopia(codigo), E::textos(a->renglones()));

        std::unique_ptr<SesionGuion> b = abrirSinCopiaPropia(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(a->enVivo()->conectado() && b->enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bool(a->m_sondearYa), 10000);
        b->editar(E::conTexto(b->renglones(), 2, "Dos, de Beto."));
        const QStringList ambos {"INT. CASA - DÍA", "Uno, de Ana.", "Dos, de Beto."};
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(a->renglones()), ambos, 10000);

        QTRY_COMPARE(E::textosDeLaCopia(codigo), ambos);
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        QVERIFY(copia);
        QVERIFY(copia->pendientes.isEmpty());
        QCOMPARE(copia->base, a->base());
    }

    // Another writer adds a line every 400 ms for 8 s on the copy's clock: this window's offline
    // copy never lags one copy wait behind what the window shows, each write taking all that came
    // since the last, and the wait after the last line brings the copy level with the window.
    void laCopiaSigueAQuienEscribeSinPausa()
    {
        using namespace std::chrono_literals;
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno."});
        auto a = std::make_unique<SesionGuion>(codigo);
        auto *reloj = new EsperaDeMano;
        a->usarEsperaCopia(reloj);
        a->setEsperasSondeo(E::largas);
        Tareas::esperar(a->abrir());
        std::unique_ptr<SesionGuion> b = abrirSinCopiaPropia(codigo);
        QTRY_VERIFY_WITH_TIMEOUT(a->enVivo()->conectado() && b->enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bool(a->m_sondearYa), 10000);
        const std::chrono::milliseconds espera = SesionGuion::EsperasGuardado().copia;
        // The copy starts level with the window.
        a->guardarLocal(true);
        QStringList lineas = E::textos(a->renglones());
        QCOMPARE(E::textosDeLaCopia(codigo), lineas);
        const qsizetype iniciales = lineas.size();

        QSignalSpy escrituras(reloj, &Temporizador::vencido);
        const auto paso = 400ms;
        std::chrono::milliseconds ahora {0};
        QList<std::chrono::milliseconds> llegadas;
        for (int i = 1; i <= 20; ++i) {
            const QString texto = QStringLiteral("Beto escribe la línea %1.").arg(i);
            QList<Renglon> suyas = b->renglones();
            suyas.append(Renglon(Renglon::nuevoId(), "action", {Tramo {texto, {}}}));
            b->editar(suyas);
            lineas.append(texto);
            QTRY_COMPARE_WITH_TIMEOUT(E::textos(a->renglones()), lineas, 10000);
            // The poll loop waits again, for the next line's notice.
            QTRY_VERIFY_WITH_TIMEOUT(bool(a->m_sondearYa), 10000);
            llegadas.append(ahora);
            reloj->avanzar(paso);
            ahora += paso;

            // The copy holds a state the window showed, with every line that came a whole wait
            // ago or earlier.
            const qsizetype debidas = std::count_if(
                llegadas.cbegin(), llegadas.cend(),
                [&](std::chrono::milliseconds llegada) { return llegada + espera <= ahora; });
            // The copy is written off the main thread: the file catches up once that write
            // has finished.
            QTRY_VERIFY_WITH_TIMEOUT(E::textosDeLaCopia(codigo).size() >= iniciales + debidas,
                                     10000);
            const QStringList copia = E::textosDeLaCopia(codigo);
            QCOMPARE(copia, lineas.first(std::min(copia.size(), lineas.size())));
            QVERIFY2(copia.size() >= iniciales + debidas,
                     qPrintable(QStringLiteral("a los %1 ms la copia tiene %2 líneas de Beto, "
                                               "y debía tener %3")
                                    .arg(ahora.count())
                                    .arg(copia.size() - iniciales)
                                    .arg(debidas)));
        }
        reloj->avanzar(espera);
        ahora += espera;
        QTRY_COMPARE_WITH_TIMEOUT(E::textosDeLaCopia(codigo), lineas, 10000);
        // Still one write per wait at most, not one per line.
        QVERIFY2(escrituras.count() <= ahora / espera,
                 qPrintable(QString::number(escrituras.count())));
    }

    void unaFusionRecogeAntesLoQueElEditorTeniaPendiente()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno.", "Dos."});
        auto a = E::abrir(codigo, E::rapidas);
        auto b = E::abrir(codigo);
        // Typing A's text view has not handed over yet.
        bool pendiente = true;
        SesionGuion *sesionA = a.get();
        a->setVaciarEditor([&pendiente, sesionA] {
            if (!std::exchange(pendiente, false))
                return;
            sesionA->editar(E::conTexto(sesionA->renglones(), 2, "Dos, tecleado por Ana."));
        });
        b->editar(E::conTexto(b->renglones(), 1, "Uno, de Beto."));
        QTRY_VERIFY_WITH_TIMEOUT(!pendiente, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a) && E::quieta(*b)
                                     && E::textos(a->renglones()) == E::textos(b->renglones()),
                                 10000);
        QCOMPARE(E::textos(a->renglones()),
                 QStringList({"INT. CASA - DÍA", "Uno, de Beto.", "Dos, tecleado por Ana."}));
    }

    void laEsperaSeEligeSegunElCanalAntesDeCadaPasada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo, {120, 0.2});
        esperarEnReposo(*sesion);
        const QString pendientes = E::ruta(codigo, "/colaboracion/pendientes");
        m_entorno.servicio.borrarPeticiones();
        QTest::qWait(800);
        QCOMPARE(m_entorno.peticiones(pendientes, "GET"), 0);

        sesion->enVivo()->cerrar();
        QVERIFY(!sesion->enVivo()->conectado());
        sesion->despertarSondeo();
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.peticiones(pendientes, "GET") >= 3, 5000);
    }

    void unAvisoEnVivoNoAcortaLaEsperaSiguiente()
    {
        using namespace std::chrono_literals;
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        SesionGuion sesion(codigo);
        auto *reloj = new EsperaDeMano;
        sesion.usarEsperaSondeo(reloj);
        Tareas::esperar(sesion.abrir());
        QTRY_VERIFY_WITH_TIMEOUT(sesion.enVivo()->conectado(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bool(sesion.m_sondearYa), 10000);
        const SesionGuion::EsperasSondeo tabla;
        const auto espera = std::chrono::milliseconds(qRound64(tabla.conectado * 1000));
        // Whatever wait opening armed ends here; every wait from now on is the connected one.
        avanzarSondeo(sesion, *reloj, espera, espera);
        if (QTest::currentTestFailed())
            return;

        const QString pendientes = E::ruta(codigo, "/colaboracion/pendientes");
        m_entorno.servicio.borrarPeticiones();
        const auto minuto = 60s;
        const auto aviso = 5s;
        avanzarSondeo(sesion, *reloj, aviso, 1s);
        const QString canal = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                  .toObject()
                                  .value("canal")
                                  .toString();
        QCOMPARE(m_entorno.relevo.publicar(canal, "guion.actualizacion", {{"id", 1}}), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(pendientes, "GET"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bool(sesion.m_sondearYa), 10000);
        avanzarSondeo(sesion, *reloj, minuto - aviso, 1s);
        if (QTest::currentTestFailed())
            return;

        // The notice's own pass, then one pass per whole wait after it: the wait it cut short
        // leaves nothing behind that could end a later one early.
        const qsizetype pasadas = 1 + (minuto - aviso) / espera;
        QCOMPARE(m_entorno.peticiones(pendientes, "GET"), pasadas);
        sesion.cerrar();
    }

    void rechazosDelServicio_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("409") << 409;
        QTest::newRow("410") << 410;
        QTest::newRow("422") << 422;
        QTest::newRow("403") << 403;
        QTest::newRow("404") << 404;
    }
    void rechazosDelServicio()
    {
        QFETCH(int, estado);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo, estado == 422 ? E::rapidas : E::largas);
        esperarEnReposo(*sesion);
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaEnviar(codigo)}, {"estado", estado}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, rechazada."));
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando() && sesion->aviso(), 10000);

        switch (estado) {
        case 409:
            QCOMPARE(sesion->aviso(), avisoSinSembrar);
            QCOMPARE(sesion->porEnviar().size(), 1);
            QVERIFY(sesion->sinEnviar());
            QVERIFY(!sesion->soloLectura());
            // The next edit sends both.
            sesion->editar(E::conTexto(sesion->renglones(), 1, "Entra Ana, por fin."));
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
            QCOMPARE(m_entorno.textosDelServicio(codigo).last(), "Entra Ana, por fin.");
            break;
        case 410:
            QCOMPARE(sesion->aviso(), avisoRegenerado);
            QVERIFY(sesion->m_regenerado);
            QVERIFY(sesion->soloLectura());
            QVERIFY(!sesion->puedeComentar());
            QCOMPARE(sesion->porEnviar().size(), 1);
            sesion->editar(E::conTexto(sesion->renglones(), 1, "Nada de esto se guarda."));
            QCOMPARE(sesion->porEnviar().size(), 1);
            QCOMPARE(sesion->renglones().at(1).texto(), "Entra Ana, rechazada.");
            // The poll loop only waits from now on.
            m_entorno.servicio.borrarPeticiones();
            sesion->despertarSondeo();
            QTRY_VERIFY_WITH_TIMEOUT(bool(sesion->m_sondearYa), 10000);
            QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboracion")), 0);
            break;
        case 422: {
            QCOMPARE(
                sesion->aviso(),
                "El servidor no aceptó tus últimos cambios. Los guardé en tus guiones de este "
                "equipo como «Prueba (sin enviar)» y el guion vuelve a como está en Tavorline.");
            QVERIFY(sesion->porEnviar().isEmpty());
            QVERIFY(!sesion->sinEnviar());
            QCOMPARE(E::textosDelArchivo(m_entorno.locales.filePath("Prueba (sin enviar).guion")),
                     QStringList({"INT. CASA - DÍA", "Entra Ana, rechazada."}));
            // The poll pass it woke brings the script back to what the service holds.
            QTRY_VERIFY_WITH_TIMEOUT(!sesion->m_forzarRecarga, 10000);
            QCOMPARE(E::textos(sesion->renglones()),
                     QStringList({"INT. CASA - DÍA", "Entra Ana."}));
            break;
        }
        default: {
            QCOMPARE(sesion->aviso(), avisoSinAcceso);
            QVERIFY(sesion->m_sinAccesoServidor);
            QVERIFY(sesion->soloLectura());
            QVERIFY(!sesion->puedeComentar());
            const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
            QVERIFY(copia);
            QVERIFY(copia->sinAcceso);
            QCOMPARE(copia->pendientes, sesion->porEnviar());
            QCOMPARE(copia->pendientes.size(), 1);
        }
        }
    }

    void unaSesionPerdidaAlEnviarConservaLaCola()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        esperarEnReposo(*sesion);
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaEnviar(codigo)}, {"estado", 401}});
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. CASA - DÍA"));
        QTRY_VERIFY_WITH_TIMEOUT(!Cuenta::shared().token(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!sesion->enviando(), 10000);
        QCOMPARE(sesion->porEnviar().size(), 1);
        QVERIFY(sesion->sinEnviar());
        QVERIFY(!sesion->aviso());
    }

    void elRolQueInformaElSondeo_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("puedeComentar");
        QTest::newRow("comentador") << "comentador" << true;
        QTest::newRow("lector") << "lector" << false;
    }
    void elRolQueInformaElSondeo()
    {
        QFETCH(QString, rol);
        QFETCH(bool, puedeComentar);
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}});
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto sesion = E::abrir(codigo, E::rapidas);
        QVERIFY(!sesion->soloLectura());
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/roles"),
                                  QJsonObject {{"usuario", m_entorno.beto.id}, {"rol", rol}});
        QTRY_VERIFY_WITH_TIMEOUT(sesion->soloLectura(), 10000);
        QCOMPARE(sesion->puedeComentar(), puedeComentar);
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. CASA - DÍA"));
        QVERIFY(sesion->porEnviar().isEmpty());
    }

    void laCopiaSinRedSeEnviaAlVolverLaRed()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        dejarPendiente(codigo, "Entra Ana, sin red.");
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo)}, {"cortar", true}, {"veces", 5}});
        auto sesion = E::abrir(codigo, E::rapidas);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(sesion->sinConexion());
        QVERIFY(sesion->sinEnviar());
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, sin red."}));

        // The poll loop sends the queue as soon as the service answers; the first accepted
        // send ends the offline mode.
        m_entorno.servicio.gancho("DELETE", "fallos");
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion) && !sesion->sinConexion(), 10000);
        QVERIFY(!sesion->sinEnviar());
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, sin red."}));
    }

    void elRechazoSinCopiaPosibleLoDice()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}}},
             {"configuracion", QJsonObject {{"marca_forense", true}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloPdfPorMarca());
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaEnviar(codigo)}, {"estado", 422}});
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. CALLE - DÍA"));
        QTRY_VERIFY_WITH_TIMEOUT(sesion->aviso(), 10000);
        QCOMPARE(sesion->aviso(),
                 "El servidor no aceptó tus últimos cambios y el guion vuelve a como está en "
                 "Tavorline.");
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
    }

    void unHuecoDeCompactacionRecargaUnaSolaVezYSinNadaEnCola()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Uno.", "Dos."});
        auto a = E::abrir(codigo, E::largas);
        // Without its live link and with a long wait, A hears nothing of what B does next.
        a->enVivo()->cerrar();
        {
            auto b = E::abrir(codigo);
            b->editar(E::conTexto(b->renglones(), 1, "Uno, de Beto."));
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*b), 10000);
            b->editar(E::conTexto(b->renglones(), 0, "EXT. CASA - NOCHE"));
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*b), 10000);
            b->cerrar();
        }
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/compactar"), QJsonObject {});

        // A's own update cannot get through, and its loop keeps passing.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaEnviar(codigo)}, {"estado", 500}, {"veces", 1000}});
        a->editar(E::conTexto(a->renglones(), 2, "Dos, de Ana."));
        QTRY_VERIFY_WITH_TIMEOUT(!a->enviando(), 10000);
        m_entorno.servicio.borrarPeticiones();
        a->setEsperasSondeo(E::rapidas);
        a->despertarSondeo();

        // While it waits in the queue, nothing reloads.
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.peticiones(rutaEnviar(codigo), "POST") >= 3, 10000);
        QCOMPARE(a->porEnviar().size(), 1);
        QCOMPARE(m_entorno.peticiones(rutaEstado(codigo), "GET"), 0);
        QCOMPARE(E::textos(a->renglones()),
                 QStringList({"INT. CASA - DÍA", "Uno.", "Dos, de Ana."}));

        // Once it goes through, the gap is found and the document reloaded, exactly once.
        m_entorno.servicio.gancho("DELETE", "fallos");
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.peticiones(rutaEstado(codigo), "GET") == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a), 10000);
        QTest::qWait(1000);
        QCOMPARE(m_entorno.peticiones(rutaEstado(codigo), "GET"), 1);
        QCOMPARE(E::textos(a->renglones()),
                 QStringList({"EXT. CASA - NOCHE", "Uno, de Beto.", "Dos, de Ana."}));
        QCOMPARE(m_entorno.textosDelServicio(codigo), E::textos(a->renglones()));
        QVERIFY(m_entorno.peticiones(E::ruta(codigo, "/colaboracion/pendientes"), "GET") > 1);
    }

    void unaRecargaQueFallaConservaElDocumento()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        const std::optional<int> documento = sesion->documento();
        const std::optional<qint64> base = sesion->base();
        m_entorno.servicio.fallar(
            {{"metodo", "GET"},
             {"ruta", rutaEstado(codigo)},
             {"estado", 200},
             {"cuerpo",
              QJsonObject {{"estado", "no es base64"}, {"actualizaciones", QJsonArray()}}}});
        QVERIFY(Tareas::error<Error>(sesion->recargarCompleto()));
        QCOMPARE(sesion->documento(), documento);
        QCOMPARE(sesion->base(), base);
        QVERIFY(sesion->aviso());
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA"}));

        // The document still works.
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. CASA - DÍA"));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo), QStringList({"EXT. CASA - DÍA"}));
    }

    void unaRecargaCambiaDeDocumento()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto sesion = E::abrir(codigo);
        const int documento = *sesion->documento();
        const int version = sesion->versionRemota();
        Tareas::esperar(sesion->recargarCompleto());
        QVERIFY(sesion->documento() != documento);
        QCOMPARE(sesion->versionRemota(), version + 1);
        QVERIFY_THROWS_EXCEPTION(ErrorJS, NucleoColaboracion::compartido()->contenido(documento));
    }

    void losPendientesDeLaMismaGeneracionSeEnvianAlAbrir()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        const QString pendiente = dejarPendiente(codigo, "Entra Ana, sin red.");
        QVERIFY(!pendiente.isEmpty());
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana."}));

        auto sesion = E::abrir(codigo);
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, sin red."}));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion) && !sesion->sinEnviar(), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, sin red."}));
        QVERIFY(!sesion->aviso());
        // The copy forgets them once they are through.
        QTRY_VERIFY_WITH_TIMEOUT(
            CopiaLocal::leer(codigo, CopiaLocal::carpeta())->pendientes.isEmpty(), 5000);
    }

    void losPendientesDeOtraGeneracionSeRescatan()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        dejarPendiente(codigo, "Entra Ana, de antes.");
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/regenerar"), QJsonObject {});

        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->estado(), SesionGuion::Estado::listo());
        QCOMPARE(
            sesion->aviso(),
            "El guion se volvió a armar en el servidor y quedaron cambios tuyos sin mandar de "
            "antes. No se mezclaron: los guardé en tus guiones de este equipo como «Prueba (sin "
            "enviar)».");
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. CASA - DÍA", "Entra Ana."}));
        QVERIFY(sesion->porEnviar().isEmpty());
        QCOMPARE(E::textosDelArchivo(m_entorno.locales.filePath("Prueba (sin enviar).guion")),
                 QStringList({"INT. CASA - DÍA", "Entra Ana, de antes."}));
        // The copy now holds the new generation and nothing unsent.
        const std::optional<CopiaLocal> copia = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
        QCOMPARE(copia->generacion, sesion->generacion());
        QVERIFY(copia->pendientes.isEmpty());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionEnvio)
#include "tst_SesionGuionEnvio.moc"
