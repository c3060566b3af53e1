/*
 * Imports files by each road a session offers (readers on this machine, conversion by the service,
 * PDF pages classified by the core) and exports them again, checking lines, title page, settings,
 * alerts and what ends up stored. A test writes or picks a file, waits for the import's task,
 * compares the session, and then waits for the service to hold the same lines and a saved
 * snapshot; local scripts are compared with their own file instead. Alerts are gathered in a
 * member cleared before each test. The merge tests keep a second writer's copy in the shared core
 * and hold the thread pool, so that the order of events is fixed.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"
#include "lectores/LectorPdf.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <functional>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// Short enough for a save to land well within the 10 s that esperarEnviadoYGuardado allows.
constexpr SesionGuion::EsperasGuardado esperasPrueba {200ms, 100ms, 1000ms};

// Alerts and notices are compared whole, so a change of wording in the program has to be repeated
// here.
const QString alertaDanado
    = QStringLiteral("Error, el archivo no se pudo importar. Probablemente está dañado.");
const QString alertaPdf = QStringLiteral(
    "Error, el archivo no se pudo importar. Probablemente esté dañado, protegido, o no tenga "
    "texto seleccionable (un PDF escaneado como imagen no se puede leer).");
const QString avisoSinTexto = QStringLiteral(
    "El PDF no tiene texto seleccionable; si es un documento escaneado como imagen, no se puede "
    "leer.");
// Comes before avisoDudosas when a PDF earns both; the two are shown as one alert with a blank
// line between them.
const QString avisoSinEscenas = QStringLiteral("No se encontraron encabezados de escena: revisa "
                                               "que el PDF sea un guion con el formato habitual.");
const QString avisoDudosas = QStringLiteral(
    "Algunas líneas no estaban en una posición reconocible y se importaron como acción.");

QString datos(const QString &ruta)
{
    // The macro has to expand to a string literal: it is joined with "/" while compiling.
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/") + ruta;
}

QByteArray bytesDe(const QString &ruta)
{
    QFile archivo(ruta);
    // A file that cannot be opened gives empty bytes, so a missing data file shows up later, in
    // what the reader makes of it.
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

QStringList textosDe(const QJsonArray &elementos)
{
    QStringList textos;
    for (const QJsonValue &e : elementos)
        textos.append(e.toObject().value("texto").toString());
    return textos;
}

using Pagina = std::function<void(QPainter &)>;

// A US Letter PDF drawn in points, y from the top of the page, in Courier 12.
QByteArray pdf(const Pagina &pagina)
{
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    // Without margins the origin is the corner of the paper, so the positions given to the painter
    // are distances from the page's edges.
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one unit is one point: x 108 is an inch and a half from the left edge.
    escritor.setResolution(72);
    QPainter pintor(&escritor);
    QFont fuente(QStringLiteral("Courier New"));
    // Pixels equal points at this resolution, so 12 pixels give the 12 point type a script is set
    // in.
    fuente.setPixelSize(12);
    pintor.setFont(fuente);
    pagina(pintor);
    // Ending the painter is what completes the PDF in the buffer; bytes returned before it would
    // be a cut document.
    pintor.end();
    return bytes;
}

// A script of `lineas` lines in scenes of ten, as long scripts are: headings of a few places
// that come back, cues of two people, short answers said many times, and a line of its own here
// and there. Each line's text and type.
QList<std::pair<QString, QString>> guionDeRepetidas(int lineas)
{
    const QStringList lugares {QStringLiteral("INT. COCINA - DÍA"),
                               QStringLiteral("EXT. CALLE - NOCHE"),
                               QStringLiteral("INT. FARO - NOCHE")};
    QList<std::pair<QString, QString>> guion;
    // Counts lines, not scenes: asked for 25, it makes three scenes and the third stops after its
    // fifth line, because the inner check refuses the rest. 1,500 lines are 150 whole scenes.
    for (int escena = 0; guion.size() < lineas; ++escena) {
        // Within a scene only the action at position 1 and the question at position 5 carry the
        // scene's number and so are said once. The other eight texts recur, the heading every
        // third scene, which leaves a comparison by text alone many equal candidates.
        const QList<std::pair<QString, QString>> deLaEscena {
            {lugares.at(escena % lugares.size()), QStringLiteral("scene_heading")},
            {QStringLiteral("Ana cruza la sala %1.").arg(escena), QStringLiteral("action")},
            {QStringLiteral("ANA"), QStringLiteral("character")},
            {QStringLiteral("Sí."), QStringLiteral("dialogue")},
            {QStringLiteral("BETO"), QStringLiteral("character")},
            {QStringLiteral("¿Vienes mañana a las %1?").arg(escena), QStringLiteral("dialogue")},
            {QStringLiteral("ANA"), QStringLiteral("character")},
            {QStringLiteral("No."), QStringLiteral("dialogue")},
            {QStringLiteral("Se miran."), QStringLiteral("action")},
            {QStringLiteral("Sale."), QStringLiteral("action")}};
        for (const auto &linea : deLaEscena) {
            if (guion.size() < lineas)
                guion.append(linea);
        }
    }
    return guion;
}

// The same lines as a Fountain file: a cue and its speech in one block.
QByteArray fountainDe(const QList<std::pair<QString, QString>> &guion)
{
    QString texto;
    // In Fountain a blank line after a cue would end its block and leave the speech as action, so
    // a character line gets one line break and the others two. The list must therefore give each
    // cue its speech right after it.
    for (const auto &[linea, tipo] : guion)
        texto += linea + (tipo == u"character" ? QStringLiteral("\n") : QStringLiteral("\n\n"));
    return texto.toUtf8();
}

} // namespace

// Import of every road, export and the exported files' name.
class tst_SesionGuionImportacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Shared by the whole class and not emptied between tests; the folder is deleted with the
    // object.
    QTemporaryDir m_archivos;
    // What the alert callback received, in order, since init() last cleared it. Tests compare the
    // full list, so an alert too many fails as well as one missing.
    QStringList m_alertas;

    QString escribir(const QString &nombre, const QByteArray &bytes)
    {
        // The path is returned even if writing fails. The file closes as the function ends, so an
        // import may read it straight away.
        const QString ruta = m_archivos.filePath(nombre);
        QFile archivo(ruta);
        if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            archivo.write(bytes);
        return ruta;
    }

    std::unique_ptr<SesionGuion> abrir(const QString &codigo)
    {
        auto sesion = E::abrir(codigo);
        sesion->setEsperasGuardado(esperasPrueba);
        // Stands in for the dialog a user would see. The callback writes to this object, so a
        // session must not outlive it.
        sesion->setAlertaImportacion([this](const QString &texto) { m_alertas.append(texto); });
        return sesion;
    }

    QJsonObject guionDelServicio(const QString &codigo)
    {
        // Asks the test service itself and not the session, so it shows what was really received.
        return m_entorno.servicio.gancho("GET", E::ruta(codigo)).toObject();
    }

    // The import's end: the service holds the imported lines and saved them as its snapshot.
    void esperarEnviadoYGuardado(SesionGuion &sesion, const QString &codigo,
                                 const QStringList &textos)
    {
        // Sending comes first, then the save, as two separate waits. A check that fails in here
        // returns from this helper only: the test is marked as failed but its next lines still
        // run.
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo), textos);
        // The field is an object only once a snapshot has been saved; until then the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT(guionDelServicio(codigo).value("ultimoGuardado").isObject(),
                                 10000);
        const QJsonArray guardado = guionDelServicio(codigo)
                                        .value("ultimoGuardado")
                                        .toObject()
                                        .value("contenido")
                                        .toArray();
        QCOMPARE(textosDe(guardado), textos);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The files the tests import are written here, so without the folder there is nothing to
        // run.
        QVERIFY(m_archivos.isValid());
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionImportacion"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_entorno.reiniciar();
        m_alertas.clear();
    }

    // ---- Files read on this machine

    void unFdxReemplazaGuardaSuPortadaEnviaYGuarda()
    {
        const QString ruta = datos("fdx/completo.fdx");
        // The expected lines and title page come from the reader run on the same file, so this
        // test is about what the session does with them and not about parsing.
        const LectorFdx::Resultado leido = LectorFdx::leer(bytesDe(ruta));
        // Without a title page in the data file the comparisons below would hold between two empty
        // values.
        QVERIFY(!leido.portadaHtml.isEmpty());
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA", "Algo de antes."});
        auto sesion = abrir(codigo);
        const int version = sesion->versionRemota();

        Tareas::esperar(sesion->importar("fdx", ruta));

        QCOMPARE(E::textos(sesion->renglones()), textosDe(leido.elementos));
        QVERIFY(sesion->versionRemota() > version);
        QCOMPARE(sesion->datosConfiguracion().value("portada_html"), leido.portadaHtml);
        // Compared on the service as soon as the task ends, with no wait: importar has to have
        // sent the title page by then. The lines may still be on their way and are waited for
        // below.
        QCOMPARE(guionDelServicio(codigo)
                     .value("registro")
                     .toObject()
                     .value("configuracion")
                     .toObject()
                     .value("portada_html"),
                 leido.portadaHtml);
        esperarEnviadoYGuardado(*sesion, codigo, textosDe(leido.elementos));
        QVERIFY(m_alertas.isEmpty());
        QVERIFY(!sesion->aviso());
    }

    // A file imported into the open script goes in as edits against the lines its writer saw:
    // what another writer wrote meanwhile in text the file keeps stays where it was written, and
    // a word the file changes stands whole beside the other's deletion of the old one.
    void loQueOtroEscribeSigueTrasImportar_data()
    {
        QTest::addColumn<QByteArray>("deBeto");
        QTest::addColumn<QStringList>("textosBeto");
        QTest::addColumn<QStringList>("esperados");
        const QString t = QStringLiteral("INT. CASA - DÍA");
        const QString a = QStringLiteral("a1 a2 a3");
        // Each edit is the line's id, a position, how many characters go and the text that comes
        // in. Here "BETO " goes in at 0 of the third line, so it ends up before the b1 that the
        // file leaves alone.
        QTest::newRow("escribe al inicio de la línea que cambia")
            << QByteArray(R"([["e00000002",0,0,"BETO "]])") << QStringList {t, a, "BETO b1 b2 b3"}
            << QStringList {t, a, "BETO b1 b9 b3"};
        // On "b1 b2 b3" position 3 with length 3 takes out "b2 ", space included, leaving "b1 b3".
        // The expected "b1 b9 b3" needs three characters back, so the import has to bring the
        // whole word with its space, not just a 9 in place of the 2.
        QTest::newRow("borra la palabra que cambia")
            << QByteArray(R"([["e00000002",3,3,""]])") << QStringList {t, a, "b1 b3"}
            << QStringList {t, a, "b1 b9 b3"};
        // Position 8 is the end of "a1 a2 a3". The file has that line unchanged, so importing it
        // must write nothing there that could displace the addition.
        QTest::newRow("escribe al final de la línea que no cambia")
            << QByteArray(R"([["e00000001",8,0," BETO"]])")
            << QStringList {t, "a1 a2 a3 BETO", "b1 b2 b3"}
            << QStringList {t, "a1 a2 a3 BETO", "b1 b9 b3"};
    }
    void loQueOtroEscribeSigueTrasImportar()
    {
        QFETCH(QByteArray, deBeto);
        QFETCH(QStringList, textosBeto);
        QFETCH(QStringList, esperados);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "a1 a2 a3", "b1 b2 b3"});
        auto sesion = abrir(codigo);
        NucleoColaboracion &n = *NucleoColaboracion::compartido();
        // Beto's copy is a second document in the same core, built from the state of Ana's before
        // the import.
        const int beto = n.abrir(n.estado(*sesion->documento()), QStringList());
        n.contenido(beto);
        // The edit is made on Beto's copy now and given to the session only after the import, so
        // neither side knew of the other's change when it wrote. That is what makes the two
        // concurrent.
        const std::optional<QString> deEl
            = n.editar(beto, QJsonDocument(E::elementos(textosBeto)).toJson(QJsonDocument::Compact),
                       {}, deBeto);
        QVERIFY(deEl);

        // Only b2 becomes b9; the first two lines are as in the script.
        const QString ruta
            = escribir("importado.fountain", "INT. CASA - DÍA\n\na1 a2 a3\n\nb1 b9 b3\n");
        Tareas::esperar(sesion->importar("fountain", ruta));
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DÍA", "a1 a2 a3", "b1 b9 b3"}));

        sesion->aplicar({ActualizacionRemota {
            .id = 0, .autorId = m_entorno.beto.id, .rol = "editor", .actualizacion = deEl}});
        // Beto gets Ana's whole state, which already includes his own edit. Receiving that again
        // must not double it, and both copies have to end with the same lines.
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
        // The copy was opened by hand in a core that other tests share, so it is closed by hand
        // too.
        n.cerrar(beto);
        QVERIFY(m_alertas.isEmpty());
        sesion->cerrar();
    }

    // An import into the open script of its own text plus one line is that line typed in: every
    // line the file keeps is the same line still, under its id, with the notes and proposals
    // people left on it, and only the new line is new. A word another writer typed while the
    // file was being read stays where it was typed, in both copies.
    void loQueElArchivoGuardaSigueSiendoSuLinea()
    {
        // 210 scenes of a heading and an action; a note on one line and a proposal on another.
        const QJsonArray notas {QJsonObject {{"id", "n1"}, {"texto", "¿Más corto?"}}};
        const QJsonObject propuesta {{"id", "p1"},
                                     {"autorId", m_entorno.beto.id},
                                     {"autorNombre", "Beto"},
                                     {"texto", "Ana entra despacio."}};
        QStringList textos;
        QJsonArray contenido;
        for (int i = 0; i < 420; ++i) {
            const bool encabezado = i % 2 == 0;
            textos.append(encabezado ? QStringLiteral("INT. CASA %1 - DÍA").arg(i / 2)
                                     : QStringLiteral("Ana entra %1 y mira.").arg(i / 2));
            QJsonObject registro {{"id", QStringLiteral("e%1").arg(i, 8, 10, QChar(u'0'))},
                                  {"tipo", encabezado ? "scene_heading" : "action"},
                                  {"texto", textos.constLast()}};
            if (i == 5)
                registro.insert("notas", notas);
            if (i == 7)
                registro.insert("propuesta", propuesta);
            contenido.append(registro);
        }
        // Created from full records because the ids, the notes and the proposal have to be the
        // test's own.
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Prueba"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        auto sesion = abrir(codigo);
        const QList<Renglon> antes = sesion->renglones();
        QCOMPARE(E::textos(antes), textos);

        // Beto, on a copy of his own, types a word at the end of line 301.
        NucleoColaboracion &n = *NucleoColaboracion::compartido();
        const int beto = n.abrir(n.estado(*sesion->documento()), QStringList());
        n.contenido(beto);
        QJsonArray deBeto = contenido;
        QJsonObject linea = deBeto.at(301).toObject();
        linea.insert("texto", QString(textos.at(301) + " BETO"));
        deBeto.replace(301, linea);
        const std::optional<QString> deEl = n.editar(
            beto, QJsonDocument(deBeto).toJson(QJsonDocument::Compact), {},
            QStringLiteral(R"([["e00000301",%1,0," BETO"]])").arg(textos.at(301).size()).toUtf8());
        QVERIFY(deEl);

        // The file: the script as Fountain, with a new action after line 200.
        QStringList bloques = textos;
        // Index 201 lies between the heading of scene 100 at 200 and its action, which moves to
        // 202 with everything after it.
        bloques.insert(201, QStringLiteral("Suena el teléfono."));
        const QString ruta
            = escribir("mismo.fountain", bloques.join(QStringLiteral("\n\n")).toUtf8());
        // The file is read on a pool thread; Beto's word arrives meanwhile. The pool's one
        // thread is held until then, so the read cannot end first on a busy machine.
        QThreadPool &pool = *QThreadPool::globalInstance();
        // The limit belongs to the whole process, so it is remembered here and put back by the
        // guard.
        const int hilos = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        QSemaphore suelta;
        pool.start([&suelta] { suelta.acquire(); });
        // Runs on every way out, also when a check returns early. The release has to come first:
        // with the holder still waiting on the semaphore, waitForDone would never end. After the
        // normal release below this one just leaves a spare permit. The guard is declared after
        // the semaphore, so it runs while that still exists.
        const auto soltar = qScopeGuard([&] {
            suelta.release();
            pool.waitForDone();
            pool.setMaxThreadCount(hilos);
        });
        // The task starts at once and is left suspended while its read queues behind the held
        // thread, so the next call lands in the middle of the import.
        QCoro::Task<> importacion = sesion->importar("fountain", ruta);
        sesion->aplicar({ActualizacionRemota {
            .id = 0, .autorId = m_entorno.beto.id, .rol = "editor", .actualizacion = deEl}});
        // Proves that Beto's word was in the session before the file could be read.
        QCOMPARE(sesion->renglones().at(301).texto(), textos.at(301) + " BETO");
        suelta.release();
        // Waiting turns the event loop, which the import needs in order to go on once the read is
        // done.
        Tareas::esperar(std::move(importacion));

        QStringList esperados = bloques;
        esperados[302] += QStringLiteral(" BETO");
        const QList<Renglon> despues = sesion->renglones();
        QCOMPARE(E::textos(despues), esperados);
        QSet<QString> ids;
        for (qsizetype i = 0; i < antes.size(); ++i) {
            ids.insert(antes.at(i).id);
            // Lines before 201 keep their place and the rest are one further down: old 200 is
            // still at 200, old 201 is at 202. Equal ids show that they were kept and not deleted
            // and written again with the same text.
            QCOMPARE(despues.at(i < 201 ? i : i + 1).id, antes.at(i).id);
        }
        // The set holds every id from before the import, so the new line has not borrowed one.
        QVERIFY(!ids.contains(despues.at(201).id));
        QCOMPARE(despues.at(201).tipo, QStringLiteral("action"));
        // Equal text would not reveal a line that had been replaced; its note and its proposal
        // would be gone.
        QCOMPARE(despues.at(5).resto.value("notas"), QJsonValue(notas));
        QCOMPARE(despues.at(7).resto.value("propuesta"), QJsonValue(propuesta));

        // Beto's copy, given Ana's, reads the same.
        n.aplicar(beto,
                  ActualizacionRemota {.id = 0,
                                       .autorId = m_entorno.ana.id,
                                       .rol = "editor",
                                       .actualizacion = n.estado(*sesion->documento())});
        QStringList deBetoAlFinal;
        for (const QJsonValue &e :
             QJsonDocument::fromJson(n.contenido(beto)).object().value("elementos").toArray())
            deBetoAlFinal.append(e.toObject().value("texto").toString());
        QCOMPARE(deBetoAlFinal, esperados);
        n.cerrar(beto);
        QVERIFY(m_alertas.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*sesion), 10000);
        sesion->cerrar();
    }

    // An import into a long open script of its own text with one line changed near each end:
    // every other line is the same line still, under its id, with the notes and proposals people
    // left on it, the cues and answers said many times as much as the lines said once; and a word
    // another writer typed meanwhile into one of those repeated lines stays, in both copies.
    void unGuionLargoConservaSusLineasRepetidas_data()
    {
        QTest::addColumn<int>("lineas");
        // The sizes have to be multiples of ten, so that the script ends in a whole scene: the
        // index of the second changed line counts on it.
        QTest::newRow("1.500 renglones") << 1500;
        QTest::newRow("4.400 renglones") << 4400;
        QTest::newRow("20.000 renglones") << 20000;
    }
    void unGuionLargoConservaSusLineasRepetidas()
    {
        QFETCH(int, lineas);
        const QList<std::pair<QString, QString>> guion = guionDeRepetidas(lineas);
        // A note on every third cue of Ana's, a proposal on every fifth "Sí.".
        QJsonArray contenido;
        QHash<QString, QJsonValue> notas;
        QHash<QString, QJsonValue> propuestas;
        int cues = 0;
        int sies = 0;
        for (qsizetype i = 0; i < guion.size(); ++i) {
            const QString id = QStringLiteral("e%1").arg(i, 8, 10, QChar(u'0'));
            QJsonObject registro {
                {"id", id}, {"tipo", guion.at(i).second}, {"texto", guion.at(i).first}};
            if (guion.at(i).first == u"ANA" && cues++ % 3 == 0) {
                const QJsonArray nota {QJsonObject {{"id", QStringLiteral("n%1").arg(i)},
                                                    {"texto", QStringLiteral("¿Ya?")}}};
                registro.insert("notas", nota);
                notas.insert(id, nota);
            }
            if (guion.at(i).first == u"Sí." && sies++ % 5 == 0) {
                const QJsonObject propuesta {{"id", QStringLiteral("p%1").arg(i)},
                                             {"autorId", m_entorno.beto.id},
                                             {"autorNombre", "Beto"},
                                             {"texto", "Claro."}};
                registro.insert("propuesta", propuesta);
                propuestas.insert(id, propuesta);
            }
            contenido.append(registro);
        }
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", "guiones",
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Larga"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        auto sesion = abrir(codigo);
        const QList<Renglon> antes = sesion->renglones();
        // The script has to open with one line for each record, since what follows finds lines by
        // their index.
        QCOMPARE(antes.size(), qsizetype(lineas));

        // Beto, on a copy of his own, types a word after a "Sí." in the middle of the script.
        qsizetype deBeto = lineas / 2;
        while (guion.at(deBeto).first != u"Sí.")
            ++deBeto;
        NucleoColaboracion &n = *NucleoColaboracion::compartido();
        const int beto = n.abrir(n.estado(*sesion->documento()), QStringList());
        n.contenido(beto);
        QJsonArray suyo = contenido;
        QJsonObject linea = suyo.at(deBeto).toObject();
        linea.insert("texto", QStringLiteral("Sí. BETO"));
        suyo.replace(deBeto, linea);
        // Position 3 is the end of "Sí.". The id tells the core which of the many equal lines is
        // meant; the text could not.
        const std::optional<QString> deEl
            = n.editar(beto, QJsonDocument(suyo).toJson(QJsonDocument::Compact), {},
                       QStringLiteral(R"([["%1",3,0," BETO"]])").arg(antes.at(deBeto).id).toUtf8());
        QVERIFY(deEl);

        // The file: the script as Fountain, an action near each end written anew.
        QList<std::pair<QString, QString>> delArchivo = guion;
        // Both are the action at position 1 of a scene, the first one and the last: with 1,500
        // lines, 1 and 1491. Nearly the whole script lies between the two changes, so it cannot be
        // matched just by trimming equal lines from both ends.
        const QList<qsizetype> cambiadas {1, lineas - 9};
        for (const qsizetype i : cambiadas) {
            // The changed lines must be actions, the kind that gets a block of its own in the
            // file; this also catches a size that is not a multiple of ten.
            QCOMPARE(delArchivo.at(i).second, QStringLiteral("action"));
            delArchivo[i].first += QStringLiteral(" Despacio.");
        }
        const QString ruta = escribir("larga.fountain", fountainDe(delArchivo));
        // The file is read on a pool thread; Beto's word arrives meanwhile. The pool's one
        // thread is held until then, so the read cannot end first on a busy machine.
        QThreadPool &pool = *QThreadPool::globalInstance();
        const int hilos = pool.maxThreadCount();
        // With one thread, and that one held, the import's read has to wait its turn.
        pool.setMaxThreadCount(1);
        QSemaphore suelta;
        pool.start([&suelta] { suelta.acquire(); });
        // Frees the holder before waiting for the pool, also after a failed check, and then gives
        // the pool its threads back.
        const auto soltar = qScopeGuard([&] {
            suelta.release();
            pool.waitForDone();
            pool.setMaxThreadCount(hilos);
        });
        QCoro::Task<> importacion = sesion->importar("fountain", ruta);
        sesion->aplicar({ActualizacionRemota {
            .id = 0, .autorId = m_entorno.beto.id, .rol = "editor", .actualizacion = deEl}});
        // Beto's word has to be in before the read is let go, or this would not test a change
        // arriving during an import.
        QCOMPARE(sesion->renglones().at(deBeto).texto(), QStringLiteral("Sí. BETO"));
        suelta.release();
        Tareas::esperar(std::move(importacion));

        QStringList esperados;
        for (const auto &[texto, tipo] : delArchivo)
            esperados.append(texto);
        // The file still says plain "Sí." here. The import has to compare it with the text it
        // started from, not with the line as it is now, or it would take Beto's word out.
        esperados[deBeto] = QStringLiteral("Sí. BETO");
        const QList<Renglon> despues = sesion->renglones();
        QCOMPARE(E::textos(despues), esperados);
        QSet<QString> ids;
        int conservadas = 0;
        for (qsizetype i = 0; i < antes.size(); ++i) {
            ids.insert(antes.at(i).id);
            QCOMPARE(despues.at(i).tipo, guion.at(i).second);
            // The two rewritten actions count as new lines, checked after the loop; their type is
            // still compared above.
            if (cambiadas.contains(i))
                continue;
            QCOMPARE(despues.at(i).id, antes.at(i).id);
            // An undefined value is what resto gives for a key it lacks. Lines that had no note or
            // proposal must still have none, so one that slid to another line of the same text
            // fails twice: where it left and where it arrived.
            const QJsonValue ninguna(QJsonValue::Undefined);
            QCOMPARE(despues.at(i).resto.value("notas"), notas.value(antes.at(i).id, ninguna));
            QCOMPARE(despues.at(i).resto.value("propuesta"),
                     propuestas.value(antes.at(i).id, ninguna));
            ++conservadas;
        }
        // With 1,500 lines, 1,498 have to keep their id; only the two changed ones may be skipped.
        QCOMPARE(conservadas, lineas - 2);
        // The rewritten lines have ids that no line had before the import.
        for (const qsizetype i : cambiadas)
            QVERIFY(!ids.contains(despues.at(i).id));

        // Beto's copy, given Ana's, reads the same.
        n.aplicar(beto,
                  ActualizacionRemota {.id = 0,
                                       .autorId = m_entorno.ana.id,
                                       .rol = "editor",
                                       .actualizacion = n.estado(*sesion->documento())});
        QStringList deBetoAlFinal;
        for (const QJsonValue &e :
             QJsonDocument::fromJson(n.contenido(beto)).object().value("elementos").toArray())
            deBetoAlFinal.append(e.toObject().value("texto").toString());
        QCOMPARE(deBetoAlFinal, esperados);
        n.cerrar(beto);
        QVERIFY(m_alertas.isEmpty());
        E::esperarQuieta(*sesion);
        sesion->cerrar();
    }

    // The title page at the head of a Fountain file becomes the script's, as an FDX's does: the
    // title and the author the file names, not the file's name and an empty credit.
    void unFountainGuardaSuPortada()
    {
        const QString ruta = datos("fountain/reales/portada-vacia.fountain");
        // leerConPortada gives the title page along with the lines, the value the session's
        // settings have to end up with.
        const LectorFountain::Lectura leido = LectorFountain::leerConPortada(bytesDe(ruta));
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);

        Tareas::esperar(sesion->importar("fountain", ruta));

        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. ROOM - DAY", "The lamp turns."}));
        const QString portada = sesion->datosConfiguracion().value("portada_html").toString();
        QCOMPARE(portada, leido.portadaHtml);
        // The page is also searched for the file's own title and author. Comparing it with the
        // reader's result alone would pass for whatever page the reader made.
        QVERIFY2(portada.contains(">El faro</div>") && portada.contains(">Generado</div>"),
                 qPrintable(portada));
        QCOMPARE(guionDelServicio(codigo)
                     .value("registro")
                     .toObject()
                     .value("configuracion")
                     .toObject()
                     .value("portada_html")
                     .toString(),
                 portada);
        esperarEnviadoYGuardado(*sesion, codigo, {"INT. ROOM - DAY", "The lamp turns."});
        QVERIFY(m_alertas.isEmpty());
    }

    void sinPortadaNoSeTocaLaPortada_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("fountain sin portada")
            << "fountain" << QByteArray("INT. PATIO - DÍA\n\nLlueve.\n");
        // Keys without values count as no title page at all, and must not replace the script's
        // with a blank one.
        QTest::newRow("fountain con las claves de la portada vacías")
            << "fountain" << QByteArray("Title:\nCredit:\n\nINT. PATIO - DÍA\n\nLlueve.\n");
        QTest::newRow("fdx sin portada")
            << "fdx"
            << QByteArray("<?xml version=\"1.0\"?><FinalDraft><Content><Paragraph "
                          "Type=\"Scene Heading\"><Text>INT. PATIO - DÍA</Text></Paragraph>"
                          "<Paragraph Type=\"Action\"><Text>Llueve.</Text></Paragraph>"
                          "</Content></FinalDraft>");
    }
    void sinPortadaNoSeTocaLaPortada()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, bytes);
        // The script starts with a title page of its own, so an import that cleared it or wrote an
        // empty one would show.
        const QString codigo = m_entorno.crearGuion(
            {"INT. VIEJA - DÍA"}, {{"configuracion", QJsonObject {{"portada_html", "<p>A</p>"}}}});
        auto sesion = abrir(codigo);
        Tareas::esperar(sesion->importar(formato, escribir("otro." + formato, bytes)));

        QCOMPARE(E::textos(sesion->renglones()), QStringList({"INT. PATIO - DÍA", "Llueve."}));
        QCOMPARE(sesion->datosConfiguracion().value("portada_html"), "<p>A</p>");
        // The settings are not sent at all, not even unchanged.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/configuracion")), 0);
        esperarEnviadoYGuardado(*sesion, codigo, {"INT. PATIO - DÍA", "Llueve."});
    }

    void unGuionConMarcaForenseNoCambiaLaMarca_data()
    {
        QTest::addColumn<QJsonValue>("marca");
        // The undefined row stands for a script that has never had the setting; after the import
        // it must still lack it, not hold false.
        QTest::newRow("sin marca") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("marca apagada") << QJsonValue(false);
        QTest::newRow("marca puesta") << QJsonValue(true);
    }
    void unGuionConMarcaForenseNoCambiaLaMarca()
    {
        QFETCH(QJsonValue, marca);
        // Three settings with three fates: notas_visibles takes the file's value and turns false,
        // propia is kept as the file does not replace it, and marca_forense stays as the script
        // had it.
        QJsonObject configuracion {{"notas_visibles", true}, {"propia", 1}};
        if (!marca.isUndefined())
            configuracion.insert("marca_forense", marca);
        const QString codigo = m_entorno.crearGuion(
            {"INT. VIEJA - DÍA"}, {{"titulo", "Viejo"}, {"configuracion", configuracion}});
        auto sesion = abrir(codigo);

        Tareas::esperar(sesion->importar("guion", datos("sesion/con-marca.guion")));

        const QStringList textos {"INT. CASA DEL RÍO - DÍA", "María mira el agua."};
        QCOMPARE(E::textos(sesion->renglones()), textos);
        QVERIFY(sesion->tieneCatalogo());
        const QJsonObject ahora = sesion->datosConfiguracion();
        QCOMPARE(ahora.value("marca_forense"), marca);
        QCOMPARE(ahora.value("notas_visibles"), false);
        QCOMPARE(ahora.value("propia"), 1);
        const QJsonObject registro = guionDelServicio(codigo).value("registro").toObject();
        QCOMPARE(registro.value("configuracion").toObject().value("marca_forense"), marca);

        // The details and then the title go to the service, and the session shows them.
        QJsonArray cambios;
        // Only requests to the script's own route are counted, leaving out the ones to routes
        // beneath it.
        for (const QJsonValue &p : m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH")) {
            if (p.toObject().value("ruta") == E::ruta(codigo))
                cambios.append(p);
        }
        QCOMPARE(cambios.size(), 2);
        // Read as an object, so the order of the keys in the body does not matter. Index 0 has to
        // be the details; the title travels in the second request.
        QCOMPARE(QJsonDocument::fromJson(cambios[0].toObject().value("cuerpo").toString().toUtf8())
                     .object(),
                 QJsonObject({{"autor", "Ana Pérez"},
                              {"numeroTratamiento", "3"},
                              {"formato", "largometraje"},
                              {"tipoProyecto", "ficcion"},
                              {"duracionMinutos", 95}}));
        QCOMPARE(registro.value("titulo"), "El río");
        QCOMPARE(sesion->titulo(), "El río");
        QCOMPARE(sesion->autor(), "Ana Pérez");
        // The session's own values are checked besides the record, because sending the details
        // does not by itself prove that the session shows them.
        QCOMPARE(sesion->duracionMinutos(), std::optional(95));
        esperarEnviadoYGuardado(*sesion, codigo, textos);
    }

    void unArchivoDanadoSeAlertaYNoCambiaNada_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("fdx") << "fdx" << QByteArray("<FinalDraft><Content>");
        QTest::newRow("guion") << "guion" << QByteArray("<!DOCTYPE x><Guion/>");
        // Empty bytes mean that no file is to be written: the row imports a path where nothing
        // exists.
        QTest::newRow("no existe") << "fountain" << QByteArray();
    }
    void unArchivoDanadoSeAlertaYNoCambiaNada()
    {
        QFETCH(QString, formato);
        QFETCH(QByteArray, bytes);
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);
        const QString ruta = bytes.isEmpty() ? m_archivos.filePath("no-existe")
                                             : escribir("danado." + formato, bytes);
        Tareas::esperar(sesion->importar(formato, ruta));
        // One alert and no notice: a file that cannot be read on this machine is reported through
        // the alert alone, and nothing is queued.
        QCOMPARE(m_alertas, QStringList {alertaDanado});
        QCOMPARE(E::textos(sesion->renglones()), QStringList {"INT. VIEJA - DÍA"});
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->aviso());
    }

    void enSoloLecturaNoSeImportaNada()
    {
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        // A first session opens the script while the account can still write; the role is lowered
        // afterwards, so that only the next one is read-only.
        E::abrir(codigo)->cerrar();
        m_entorno.servicio.gancho("POST", E::ruta(codigo, "/roles"),
                                  QJsonObject {{"usuario", m_entorno.ana.id}, {"rol", "lector"}});
        auto sesion = abrir(codigo);
        QVERIFY(sesion->soloLectura());
        // The signal must not fire even once: the PDF import has to stop before it announces a
        // start.
        QSignalSpy importando(sesion.get(), &SesionGuion::importandoPdfCambiado);
        Tareas::esperar(sesion->importar("fountain", datos("fountain/completo.fountain")));
        Tareas::esperar(sesion->importarPdf(
            escribir("a.pdf", pdf([](QPainter &p) { p.drawText(QPointF(108, 84), "Hola."); }))));
        QCOMPARE(E::textos(sesion->renglones()), QStringList {"INT. VIEJA - DÍA"});
        QVERIFY(m_alertas.isEmpty());
        QCOMPARE(importando.size(), 0);
    }

    void unGuionLocalImportaYEscribeSuArchivo()
    {
        // A local script has no copy on the service, so the result is compared with the script's
        // own file.
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        sesion.setEsperasGuardado(esperasPrueba);
        const QString ruta
            = escribir("local.fountain", "INT. PATIO - DÍA\n\nLlueve.\n\nANA\nAl fin.\n");
        const QStringList textos {"INT. PATIO - DÍA", "Llueve.", "ANA", "Al fin."};

        Tareas::esperar(sesion.importar("fountain", ruta));

        QCOMPARE(E::textos(sesion.renglones()), textos);
        // The code without its first eight characters is the path of the script's file. Nothing
        // waits here: the file must be written by the time the import's task ends.
        QCOMPARE(E::textosDelArchivo(codigo.mid(8)), textos);
        QVERIFY(!sesion.sinEnviar());
        sesion.cerrar();
    }

    // A new local script made for a file starts from the file's lines: the session never holds
    // the empty script the file was made as, nothing before the import can be undone, the file
    // holds the imported script with its title page once the import ends, and `importando` spans
    // the opening and the import.
    void unGuionLocalNuevoAbreConLoImportado_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("fountain") << "fountain" << datos("fountain/reales/portada-vacia.fountain");
        QTest::newRow("fdx") << "fdx" << datos("fdx/completo.fdx");
    }
    void unGuionLocalNuevoAbreConLoImportado()
    {
        QFETCH(QString, formato);
        QFETCH(QString, ruta);
        QJsonArray elementos;
        QString portada;
        // The FDX reader hands over an array and the Fountain reader the same kind of records as
        // JSON text, so the second has to be parsed.
        if (formato == u"fdx") {
            const LectorFdx::Resultado leido = LectorFdx::leer(bytesDe(ruta));
            elementos = leido.elementos;
            portada = leido.portadaHtml;
        } else {
            const LectorFountain::Lectura leido = LectorFountain::leerConPortada(bytesDe(ruta));
            elementos = QJsonDocument::fromJson(leido.registros).array();
            portada = leido.portadaHtml;
        }
        const QStringList textos = textosDe(elementos);
        // More than one line and a title page are needed to tell the imported script from the
        // empty one it was made as.
        QVERIFY(textos.size() > 1);
        QVERIFY(!portada.isEmpty());
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Nuevo"));
        SesionGuion sesion(codigo);
        sesion.setEsperasGuardado(esperasPrueba);
        sesion.setAlertaImportacion([this](const QString &texto) { m_alertas.append(texto); });
        // Connected before the session opens, so the first lines it ever shows are recorded. One
        // entry is expected; two would mean that the blank script had been visible first.
        QList<QStringList> mostradas;
        connect(&sesion, &SesionGuion::renglonesCambiados, this,
                [&] { mostradas.append(E::textos(sesion.renglones())); });
        QList<bool> importando;
        connect(&sesion, &SesionGuion::importandoCambiado, this,
                [&] { importando.append(sesion.importando()); });

        Tareas::esperar(sesion.abrirImportando(formato, ruta));

        QCOMPARE(sesion.estado(), SesionGuion::Estado::listo());
        QCOMPARE(E::textos(sesion.renglones()), textos);
        QCOMPARE(mostradas, QList<QStringList> {textos});
        QCOMPARE(importando, (QList<bool> {true, false}));
        // No last step: an undo straight after opening has nothing to go back to.
        QCOMPARE(sesion.ultimoPaso(), std::nullopt);
        QCOMPARE(sesion.datosConfiguracion().value("portada_html").toString(), portada);
        QCOMPARE(E::textosDelArchivo(codigo.mid(8)), textos);
        QVERIFY(!sesion.sinEnviar());
        QVERIFY(m_alertas.isEmpty());
        QVERIFY(!sesion.aviso());
        sesion.cerrar();
    }

    // A file that can no longer be read by then leaves the new script as it was made, and says
    // why.
    void unGuionLocalNuevoConUnArchivoDanadoQuedaComoSeCreo()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Dañado"));
        SesionGuion sesion(codigo);
        sesion.setEsperasGuardado(esperasPrueba);
        sesion.setAlertaImportacion([this](const QString &texto) { m_alertas.append(texto); });

        Tareas::esperar(
            sesion.abrirImportando("fdx", escribir("danado.fdx", "<FinalDraft><Content>")));

        // The session still ends up open and usable: a failed import does not fail the opening.
        QCOMPARE(sesion.estado(), SesionGuion::Estado::listo());
        QCOMPARE(m_alertas, QStringList {alertaDanado});
        // A new script is one blank line, in the session and in its file alike.
        QCOMPARE(E::textos(sesion.renglones()), QStringList {QString()});
        QVERIFY(!sesion.importando());
        QVERIFY(!sesion.sinEnviar());
        QCOMPARE(E::textosDelArchivo(codigo.mid(8)), QStringList {QString()});
        sesion.cerrar();
    }

    // A long file is read off the main thread: the event loop keeps turning (here, a timer
    // fires) before the imported lines arrive, and `importando` says so meanwhile.
    void unaImportacionLargaNoDetieneElBucle()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Largo"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        sesion.setEsperasGuardado(esperasPrueba);
        QByteArray fountain;
        const QByteArray accion = QByteArray("Llueve sobre el puerto y nadie mira. ").repeated(12);
        const int escenas = 5000;
        // The action is 37 bytes repeated 12 times, 444, and the heading with its breaks adds some
        // 25, so 5,000 scenes come to more than 2.3 million bytes.
        for (int i = 1; i <= escenas; ++i)
            fountain += "INT. CASA " + QByteArray::number(i) + " - NOCHE\n\n" + accion + "\n\n";
        QVERIFY(fountain.size() > 2'000'000);
        const QString ruta = escribir("largo.fountain", fountain);

        int vueltas = 0;
        std::optional<int> vueltasAlLlegar;
        QList<bool> importando;
        QTimer reloj;
        // With an interval of 0 the timer fires each time the event loop comes round, so vueltas
        // counts its turns.
        reloj.setInterval(0);
        connect(&reloj, &QTimer::timeout, this, [&] { ++vueltas; });
        // Keeps the count at the first change only, and is connected after the script was opened
        // so that the opening is not taken for the import. If the read blocked the loop, the count
        // would still be 0.
        connect(&sesion, &SesionGuion::renglonesCambiados, this, [&] {
            if (!vueltasAlLlegar)
                vueltasAlLlegar = vueltas;
        });
        connect(&sesion, &SesionGuion::importandoCambiado, this,
                [&] { importando.append(sesion.importando()); });
        reloj.start();

        Tareas::esperar(sesion.importar("fountain", ruta));

        QVERIFY(vueltasAlLlegar);
        QVERIFY2(*vueltasAlLlegar > 0, "el bucle no giró mientras se leía el archivo");
        QCOMPARE(importando, (QList<bool> {true, false}));
        // One heading and one action for each scene, 10,000 lines.
        QCOMPARE(sesion.renglones().size(), 2 * escenas);
        // The repeated text ends in a space that the import drops, hence the trimmed comparison.
        QCOMPARE(sesion.renglones().last().texto(), QString::fromUtf8(accion.trimmed()));
        QVERIFY(m_alertas.isEmpty());
        sesion.cerrar();
    }

    // ---- Conversion by the service

    void otroFormatoLoConvierteElServicio()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. VIEJA - DÍA"}, {{"configuracion", QJsonObject {{"vieja", true}}}});
        auto sesion = abrir(codigo);
        const QJsonObject convertido {
            {"titulo", "Convertido"},
            {"duracionMinutos", 42},
            {"configuracion", QJsonObject {{"nueva", 1}}},
            {"contenido",
             QJsonArray {QJsonObject {{"id", "s1"},
                                      {"tipo", "scene_heading"},
                                      {"texto", "EXT. MAR - NOCHE"}},
                         QJsonObject {{"id", "s2"}, {"tipo", "action"}, {"texto", "Olas."}}}}};
        // Plants the answer to the next conversion. Despite the method's name it is a success
        // here, with status 200 and the converted script as its body.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/importar/docx")},
                                   {"estado", 200},
                                   {"cuerpo", convertido}});
        const int version = sesion->versionConfiguracion();

        // The bytes need not be a real document, as the answer is already planted. The space after
        // \x04 matters: it ends the escape, which would otherwise take in the d and the a of the
        // next word.
        Tareas::esperar(sesion->importar("docx", escribir("viejo.docx", "PK\x03\x04 datos")));

        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/importar/docx"), "POST"), 1);
        QCOMPARE(E::textos(sesion->renglones()), QStringList({"EXT. MAR - NOCHE", "Olas."}));
        QCOMPARE(sesion->titulo(), "Convertido");
        QCOMPARE(sesion->duracionMinutos(), std::optional(42));
        // The service's settings replace the script's whole: vieja is gone, unlike in the import
        // of a .guion file, which keeps keys of the script's own.
        QCOMPARE(sesion->datosConfiguracion(), QJsonObject({{"nueva", 1}}));
        QCOMPARE(sesion->versionConfiguracion(), version + 1);
        esperarEnviadoYGuardado(*sesion, codigo, {"EXT. MAR - NOCHE", "Olas."});
    }

    void unaConversionRechazadaEsUnAviso()
    {
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);
        Tareas::esperar(sesion->importar("rtf", escribir("viejo.rtf", "{\\rtf1}")));
        // A refusal by the service goes to the session's notice with its status and reason, while
        // files that fail on this machine use the alert.
        QCOMPARE(sesion->aviso(), std::optional<QString>("Error 422: Formato no admitido."));
        QCOMPARE(E::textos(sesion->renglones()), QStringList {"INT. VIEJA - DÍA"});
        QVERIFY(m_alertas.isEmpty());
    }

    // ---- PDF

    void unPdfConElementosYDosAvisos()
    {
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);
        // Two lines start at x 108 and the third, in lower case, at 266, and none is a scene
        // heading, so the import has two separate things to warn about.
        const QString ruta = escribir("carta.pdf", pdf([](QPainter &p) {
                                          p.drawText(QPointF(108, 84), "Una carta sin escenas.");
                                          p.drawText(QPointF(108, 108), "Saludos.");
                                          p.drawText(QPointF(266, 132), "firma en minusculas");
                                      }));
        QList<bool> importando;
        connect(sesion.get(), &SesionGuion::importandoPdfCambiado, this,
                [&] { importando.append(sesion->importandoPdf()); });

        Tareas::esperar(sesion->importarPdf(ruta));

        // The lines as the core classifies the same pages.
        const QStringList textos = textosDe(
            QJsonDocument::fromJson(
                SesionGuion::nucleo()->importarPdf(*LectorPdf::paginas(bytesDe(ruta))).elementos)
                .array());
        // Looks at the expected list itself: if the core had left out the odd line, the comparison
        // below would pass without it.
        QVERIFY(textos.join(' ').contains("firma en minusculas"));
        QCOMPARE(E::textos(sesion->renglones()), textos);
        // Both notices arrive as one alert, the missing scenes first.
        QCOMPARE(m_alertas, QStringList {avisoSinEscenas + "\n\n" + avisoDudosas});
        QCOMPARE(importando, QList<bool>({true, false}));
        esperarEnviadoYGuardado(*sesion, codigo, textos);
    }

    void unPdfSinElementosSoloDaSuPrimerAviso()
    {
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);
        // A page with a rectangle and no text at all. The import says so once, without adding that
        // no headings were found, and leaves the script's lines alone.
        const QString ruta = escribir(
            "vacio.pdf", pdf([](QPainter &p) { p.drawRect(QRectF(100, 100, 200, 100)); }));
        Tareas::esperar(sesion->importarPdf(ruta));
        QCOMPARE(m_alertas, QStringList {avisoSinTexto});
        QCOMPARE(E::textos(sesion->renglones()), QStringList {"INT. VIEJA - DÍA"});
        QVERIFY(sesion->porEnviar().isEmpty());
        QVERIFY(!sesion->importandoPdf());
    }

    void loQueNoEsUnPdfSeAlerta()
    {
        const QString codigo = m_entorno.crearGuion({"INT. VIEJA - DÍA"});
        auto sesion = abrir(codigo);
        Tareas::esperar(sesion->importarPdf(escribir("falso.pdf", "no es un pdf")));
        Tareas::esperar(sesion->importarPdf(m_archivos.filePath("no-existe.pdf")));
        // Bytes that are no PDF and a path with no file give the same alert, one for each call.
        QCOMPARE(m_alertas, QStringList({alertaPdf, alertaPdf}));
        QCOMPARE(E::textos(sesion->renglones()), QStringList {"INT. VIEJA - DÍA"});
        QVERIFY(!sesion->importandoPdf());
    }

    // ---- Export

    void unGuionLocalSeExportaYSeLeeIgual()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        SesionGuion sesion(codigo);
        Tareas::esperar(sesion.abrir());
        QList<Renglon> lineas {
            Renglon(Renglon::nuevoId(), "scene_heading", {Tramo {"INT. CASA - DÍA", {}}}),
            Renglon(Renglon::nuevoId(), "action", {Tramo {"Ana entra y cierra.", {}}}),
            Renglon(Renglon::nuevoId(), "character", {Tramo {"ANA", {}}}),
            Renglon(Renglon::nuevoId(), "dialogue", {Tramo {"¿Hay alguien?", {}}})};
        sesion.editar(lineas);

        // Exported right after the edit with no wait, so the bytes have to come from the document
        // in memory and not from the last save.
        const QString ruta = escribir("exportado.guion", sesion.exportar("guion", true));
        QCOMPARE(E::textosDelArchivo(ruta), E::textos(sesion.renglones()));
        // Compared with the typed lines too, so a line lost by the session and the export alike
        // would not go unnoticed.
        QCOMPARE(E::textosDelArchivo(ruta), E::textos(lineas));
        sesion.cerrar();
    }

    void laPrimeraPaginaSinEncabezado_data()
    {
        QTest::addColumn<QJsonValue>("guardado");
        QTest::addColumn<bool>("esperado");
        // A script that never chose gets true in the exported file; a stored false must be kept
        // and not taken for missing.
        QTest::newRow("sin elegir") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("falso") << QJsonValue(false) << false;
        QTest::newRow("verdadero") << QJsonValue(true) << true;
    }
    void laPrimeraPaginaSinEncabezado()
    {
        QFETCH(QJsonValue, guardado);
        QFETCH(bool, esperado);
        QJsonObject configuracion;
        if (!guardado.isUndefined())
            configuracion.insert("encabezado_sin_primera_pagina", guardado);
        auto sesion
            = abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"configuracion", configuracion}}));
        // Read back from the exported bytes, since the default is filled in there and the script's
        // own settings may lack the key.
        const QJsonObject leido = LectorGuion::leer(sesion->exportar("guion", true));
        QCOMPARE(leido.value("configuracion").toObject().value("encabezado_sin_primera_pagina"),
                 esperado);
    }

    void losFormatosDelNucleo()
    {
        auto sesion = abrir(m_entorno.crearGuion({"INT. CASA - DÍA", "Llueve."}));
        // A .docx is a ZIP archive, and those begin with PK.
        QVERIFY(sesion->exportar("docx", false).startsWith("PK"));
        QVERIFY(sesion->exportar("fountain", false).contains("INT. CASA - DÍA"));
        QVERIFY(sesion->exportar("fdx", false).contains("<FinalDraft"));
        // A format the core does not know throws instead of giving empty bytes that could be
        // written out as a file.
        QVERIFY_THROWS_EXCEPTION(ErrorJS, sesion->exportar("rtf", false));
    }

    void sinDocumentoNoSeExporta()
    {
        // The session is built but never opened, so there is no document to export.
        SesionGuion sesion("sin-abrir");
        try {
            sesion.exportar("guion", true);
            // Reached only if nothing was thrown, which has to count as a failure.
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), "El guion no está abierto.");
        }
    }

    void elNombreDeLosArchivos_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        // Accents go, capitals turn small and a run of other characters becomes one hyphen: the
        // colon and the space after "Ñandú" give a single one.
        QTest::newRow("diacríticos") << "Ñandú: Parte 2"
                                     << "nandu-parte-2";
        // When nothing usable remains, the name falls back to "guion", so it is never empty.
        QTest::newRow("sólo signos") << "¿?"
                                     << "guion";
        QTest::newRow("blancos") << "   "
                                 << "guion";
        QTest::newRow("bordes") << "--¡El FIN!--"
                                << "el-fin";
        // Letters with no plain Latin form are dropped, and the hyphen they would leave at the
        // start goes with them: "7", not "-7".
        QTest::newRow("otra escritura") << "Привет 7"
                                        << "7";
    }
    void elNombreDeLosArchivos()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        auto sesion = abrir(m_entorno.crearGuion({"INT. CASA - DÍA"}, {{"titulo", titulo}}));
        // The title itself is kept exactly as given, blanks included; only the file's name is
        // reduced.
        QCOMPARE(sesion->titulo(), titulo);
        QCOMPARE(sesion->nombreArchivo(), nombre);
    }
};

// Registered with a GUI, unlike the history tests, because drawing text into the PDFs uses Qt's
// fonts, which need a GUI application.
REGISTRAR_PRUEBA(tst_SesionGuionImportacion)
#include "tst_SesionGuionImportacion.moc"
