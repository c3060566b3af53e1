/*
 * Drives a SesionGuion through renaming, copying, trashing, leaving a shared script and reading
 * whether it counts as shared, then checks what each action left behind. Scripts come in two
 * kinds, told apart by their code: local files, whose code is a prefix plus a path, and scripts
 * held by a test service. A typical test creates a script, opens a session on it, clears the
 * service's request log or scripts a reply, runs one action to its end, and compares the session,
 * the disk, the recent list and the log. The environment, the library, the recent list and the
 * register of open sessions are shared between tests, so the environment and the recent list are
 * reset before each one.
 */
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Recientes.h"
#include "lectores/LectorGuion.h"
#include "sesion/SesionesAbiertas.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// A local script's code is this prefix followed by its file path, which is why renaming the file
// also changes the code.
const QString prefijo = QStringLiteral("archivo:");
// The notice expected when an action that needs the service is asked of a local file.
const QString avisoLocal
    = QStringLiteral("Esta acción sólo se puede hacer en un guion de Tavorline.");

// No automatic save runs by itself during a test: only the actions under test save.
const SesionGuion::EsperasGuardado sinGuardadoSolo {10min, 1s, 3s};

// Cuts the prefix's eight characters without checking that they are there:
// "archivo:/a/Cocina.guion" gives "/a/Cocina.guion". Pass only local codes; a service code would
// lose its own first characters.
QString rutaDe(const QString &codigo)
{
    return codigo.mid(prefijo.size());
}

// A file that cannot be opened reads as empty, the same as a file with no content, so an existence
// check needs QFileInfo instead.
QByteArray bytesDe(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The log keeps a request's body as text inside the entry, so it is parsed a second time here. A
// missing body, or one that is not a JSON object, gives an empty object.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Builds a time in March 2026, so n must be from 1 to 31. UTC keeps comparisons independent of the
// machine's time zone.
QDateTime dia(int n)
{
    return QDateTime(QDate(2026, 3, n), QTime(9, 30), Qt::UTC);
}

// The request each action makes: its method and its path.
std::pair<QString, QString> peticionDe(const QString &accion, const QString &codigo)
{
    // These names are the same ones `ejecutar` takes, and the two functions must stay in step: one
    // runs the action, the other says which request to look for.
    if (accion == u"duplicar")
        return {"POST", E::ruta(codigo, "/duplicar")};
    if (accion == u"mandarAPapelera")
        return {"DELETE", E::ruta(codigo)};
    if (accion == u"avisoQuitarDeCompartidos")
        return {"GET", E::ruta(codigo, "/compartido")};
    // Any other name lands here. This path is also the one used for reading the notice, so the
    // method alone tells the two requests apart.
    return {"DELETE", E::ruta(codigo, "/compartido")};
}

// Runs one action: the copy's code for `duplicar`, an empty text for another success, none for
// a failure.
std::optional<QString> ejecutar(SesionGuion &sesion, const QString &accion)
{
    if (accion == u"duplicar")
        return Tareas::esperar(sesion.duplicar());
    // Only whether the notice arrived is kept; its title and message are checked in a test of
    // their own.
    if (accion == u"avisoQuitarDeCompartidos")
        return Tareas::esperar(sesion.avisoQuitarDeCompartidos()) ? std::optional(QString())
                                                                  : std::nullopt;
    // Both actions give a plain bool. A name not matched above runs `quitarDeCompartidos`, the
    // same default as in `peticionDe`.
    const bool hecho = accion == u"mandarAPapelera" ? Tareas::esperar(sesion.mandarAPapelera())
                                                    : Tareas::esperar(sesion.quitarDeCompartidos());
    return hecho ? std::optional(QString()) : std::nullopt;
}

// Where the first request of that method and path sits in the log; -1 when none.
qsizetype posicion(const QJsonArray &log, const QString &metodo, const QString &ruta)
{
    // Indexes follow the order of the log, so comparing two results tells which request was logged
    // first.
    for (qsizetype i = 0; i < log.size(); ++i) {
        const QJsonObject peticion = log.at(i).toObject();
        if (peticion.value("metodo") == metodo && peticion.value("ruta") == ruta)
            return i;
    }
    return -1;
}

} // namespace

// The File actions of an open script: copy, trash, rename, leave a shared script, and whether
// it counts as shared.
class tst_SesionGuionArchivo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    std::unique_ptr<SesionGuion> abrir(const QString &codigo)
    {
        auto sesion = E::abrir(codigo);
        // Set before the test makes its first edit. An edit then leaves a save pending that
        // `guardadoProgramado` can show, without it firing halfway through the checks.
        sesion->setEsperasGuardado(sinGuardadoSolo);
        return sesion;
    }

    // Reads the script as the service holds it, so that a check does not rest on the session's own
    // copy. Anything but an object in the answer gives an empty object, in which every lookup
    // fails.
    QJsonObject guionDelServicio(const QString &codigo)
    {
        return m_entorno.servicio.gancho("GET", E::ruta(codigo)).toObject();
    }

    // A script of Beto's on which Ana, who is signed in, is an editor.
    QString guionCompartidoConAna(const QStringList &textos, QJsonObject extra = {})
    {
        // These two keys replace any the caller put in `extra`; its other keys pass through.
        // `extra` is taken by value, so the caller's object stays as it was.
        extra.insert("dueno", m_entorno.beto.id);
        // JSON object keys are text, so the person's id is written as a string.
        extra.insert("roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}});
        return m_entorno.crearGuion(textos, extra);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // `iniciar` returns the reason for a failure, and an empty text means it started. When
        // this check fails, Qt Test runs none of the test functions.
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_SesionGuionArchivo"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        // Qt Test calls this before each test function and again before each data row, so rows do
        // not see each other's scripts, requests or recent entries.
        m_entorno.reiniciar();
        Recientes::escribir({});
    }

    // ---- Renaming

    void renombrarUnGuionLocalMueveSuArchivoYCambiaSuCodigo()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        // The file stays in its folder; only its name changes, to the trimmed title plus the
        // extension.
        const QString nuevaRuta = QFileInfo(rutaDe(codigo)).path() + "/Patio.guion";
        // One entry belongs to the file and one does not. The first must move to the new code with
        // its date kept, and the second must stay as it is.
        Recientes::escribir({{codigo, dia(1)}, {QStringLiteral("nube7"), dia(2)}});
        auto sesion = abrir(codigo);
        // Leaves text that is not on disk yet, so the rename has something to save first.
        sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. COCINA - NOCHE"));
        QVERIFY(sesion->cambiosLocales());
        // The spies are created after opening and editing, so their counts cover the rename alone.
        QSignalSpy codigos(sesion.get(), &SesionGuion::codigoCambiado);
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        // Drops the requests made up to now, since the loop further down judges every entry in the
        // log.
        m_entorno.servicio.borrarPeticiones();

        // Spaces and line breaks around the name are trimmed: " Patio \n" must give the title
        // "Patio" and the file Patio.guion.
        QVERIFY(Tareas::esperar(sesion->renombrar(" Patio \n")));

        // `codigo` still holds the code from before the rename, so this looks at the old path.
        QVERIFY(!QFileInfo::exists(rutaDe(codigo)));
        QCOMPARE(sesion->codigo(), prefijo + nuevaRuta);
        QCOMPARE(codigos.size(), 1);
        QCOMPARE(sesion->titulo(), QStringLiteral("Patio"));
        // The file was written before it moved: it holds the text typed under the old name.
        QCOMPARE(E::textosDelArchivo(nuevaRuta), QStringList {"INT. COCINA - NOCHE"});
        QVERIFY(!sesion->cambiosLocales());
        // The date is still dia(1): a rename moves the recent entry without counting as a new
        // opening.
        QCOMPARE(Recientes::leer(),
                 (QMap<QString, QDateTime> {{prefijo + nuevaRuta, dia(1)},
                                            {QStringLiteral("nube7"), dia(2)}}));
        QCOMPARE(cargas.size(), 1);
        QVERIFY(!sesion->aviso());
        // Nothing of the file reaches the service: the only requests are the library's reload.
        const QStringList lecturas {"proyectos", "guiones", "yo", "escritura/hoy"};
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones()) {
            const QString ruta = peticion.toObject().value("ruta").toString();
            QVERIFY2(lecturas.contains(ruta), qPrintable(ruta));
            // Searches the whole entry, body included, so the path would be caught wherever it
            // appeared and not just in the request's path.
            QVERIFY(!QJsonDocument(peticion.toObject()).toJson().contains(nuevaRuta.toUtf8()));
        }

        // What is typed afterwards is saved under the new name only.
        sesion->editar(E::conTexto(sesion->renglones(), 0, "EXT. PATIO - DÍA"));
        Tareas::esperar(sesion->guardar());
        QCOMPARE(E::textosDelArchivo(nuevaRuta), QStringList {"EXT. PATIO - DÍA"});
        QVERIFY(!QFileInfo::exists(rutaDe(codigo)));
        // Closing is checked too, because a late write on the way out could bring the old file
        // back.
        sesion->cerrar();
        QVERIFY(!QFileInfo::exists(rutaDe(codigo)));
    }

    void unArchivoLocalSeAbreEnUnaSolaSesion()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        auto primera = abrir(codigo);
        QCOMPARE(primera->estado(), SesionGuion::Estado::listo());
        // The session that already has the file is the one asked to come to the front, so the spy
        // is on the first and not on the refused ones.
        QSignalSpy alFrente(primera.get(), &SesionGuion::alFrentePedido);

        // The same file again, under its own path or another spelling of it.
        const QString otraGrafia = prefijo + QFileInfo(rutaDe(codigo)).path() + "/./"
            + QFileInfo(rutaDe(codigo)).fileName();
        // The second spelling has "/./" in the middle of the path. It differs as text but names
        // the same file, so comparing codes as plain strings would not be enough.
        for (const QString &mismo : {codigo, otraGrafia}) {
            SesionGuion segunda(mismo);
            Tareas::esperar(segunda.abrir());
            QCOMPARE(segunda.estado(),
                     SesionGuion::Estado::error("Este guion ya está abierto en otra ventana."));
            // A refused session must not be listed as open, or it would take part in whatever goes
            // through that list.
            QVERIFY(!SesionesAbiertas::shared().abiertas().contains(&segunda));
        }
        // One request per refused opening: two spellings, two signals.
        QCOMPARE(alFrente.size(), 2);

        // The one session renames the file and keeps writing there; nothing writes the old path.
        primera->editar(E::conTexto(primera->renglones(), 0, "INT. COCINA - NOCHE"));
        QVERIFY(Tareas::esperar(primera->renombrar("Patio")));
        primera->editar(E::conTexto(primera->renglones(), 0, "EXT. PATIO - DÍA"));
        Tareas::esperar(primera->guardar());
        primera->cerrar();
        QVERIFY(!QFileInfo::exists(rutaDe(codigo)));
        // Read through the session's current code, which follows the rename.
        QCOMPARE(E::textosDelArchivo(rutaDe(primera->codigo())), QStringList {"EXT. PATIO - DÍA"});

        // Once it is closed, the file opens again.
        auto otra = abrir(primera->codigo());
        // Closing must release the file. Otherwise this opening would end in the same error as the
        // two above.
        QCOMPARE(otra->estado(), SesionGuion::Estado::listo());
        otra->cerrar();
    }

    void unNombreOcupadoEnLaCarpetaNoTocaNada()
    {
        const QString cocina = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        const QString patio = GuardadoLocal::nuevo(QString(), QStringLiteral("Patio"));
        // Both files are read before the session opens, so the comparison at the end covers
        // opening as well as the failed rename.
        const QByteArray bytesCocina = bytesDe(rutaDe(cocina));
        const QByteArray bytesPatio = bytesDe(rutaDe(patio));
        const QMap<QString, QDateTime> recientes {{cocina, dia(3)}};
        Recientes::escribir(recientes);
        auto sesion = abrir(cocina);
        QSignalSpy codigos(sesion.get(), &SesionGuion::codigoCambiado);
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);

        // "Patio" is taken by the second file in the same folder. The rename must fail before it
        // writes, moves or announces anything.
        QVERIFY(!Tareas::esperar(sesion->renombrar("Patio")));

        QCOMPARE(sesion->aviso(),
                 QStringLiteral("Ya hay un guion con ese nombre en esta carpeta."));
        QCOMPARE(sesion->codigo(), cocina);
        QCOMPARE(sesion->titulo(), QStringLiteral("Cocina"));
        QCOMPARE(codigos.size(), 0);
        QCOMPARE(bytesDe(rutaDe(cocina)), bytesCocina);
        QCOMPARE(bytesDe(rutaDe(patio)), bytesPatio);
        QCOMPARE(Recientes::leer(), recientes);
        QCOMPARE(cargas.size(), 0);
        sesion->cerrar();
    }

    void elMismoTituloOSoloEspaciosNoHacenNada_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("nombre");
        // Two kinds of script times four names gives eight rows. Each name is either empty once
        // trimmed or equal to the current title once trimmed.
        for (const bool local : {true, false}) {
            const char *donde = local ? "local" : "en línea";
            QTest::addRow("%s, el mismo título", donde) << local << "Cocina";
            QTest::addRow("%s, el mismo título con espacios", donde) << local << "  Cocina \n";
            QTest::addRow("%s, vacío", donde) << local << "";
            QTest::addRow("%s, sólo espacios", donde) << local << " \t\n ";
        }
    }
    void elMismoTituloOSoloEspaciosNoHacenNada()
    {
        QFETCH(bool, local);
        QFETCH(QString, nombre);
        const QString codigo = local
            ? GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"))
            : m_entorno.crearGuion({"INT. COCINA - DÍA"}, {{"titulo", "Cocina"}});
        auto sesion = abrir(codigo);
        QCOMPARE(sesion->titulo(), QStringLiteral("Cocina"));
        // Listing the folder shows a file created or moved under another name, which comparing the
        // bytes of one file would miss.
        const QStringList archivos = QDir(m_entorno.locales.path()).entryList(QDir::Files);
        const QByteArray bytes = local ? bytesDe(rutaDe(codigo)) : QByteArray();
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        m_entorno.servicio.borrarPeticiones();

        // The result is false although nothing went wrong. A false result together with no notice
        // means there was nothing to do.
        QVERIFY(!Tareas::esperar(sesion->renombrar(nombre)));

        // A cloud script's opening may still be fetching in the background: only a change counts.
        QCOMPARE(local ? m_entorno.servicio.peticiones().size() : m_entorno.peticiones({}, "PATCH"),
                 0);
        QCOMPARE(QDir(m_entorno.locales.path()).entryList(QDir::Files), archivos);
        // Only a local script has a file whose bytes can be compared.
        if (local)
            QCOMPARE(bytesDe(rutaDe(codigo)), bytes);
        QCOMPARE(sesion->codigo(), codigo);
        QCOMPARE(sesion->titulo(), QStringLiteral("Cocina"));
        QVERIFY(!sesion->aviso());
        QCOMPARE(cargas.size(), 0);
        sesion->cerrar();
    }

    void renombrarUnGuionEnLineaCambiaSuTituloEnElServicio()
    {
        const QString codigo = m_entorno.crearGuion({"INT. COCINA - DÍA"}, {{"titulo", "Cocina"}});
        auto sesion = abrir(codigo);
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);

        // Only the ends are trimmed; the space inside "Patio trasero" stays.
        QVERIFY(Tareas::esperar(sesion->renombrar("  Patio trasero ")));

        QCOMPARE(sesion->titulo(), QStringLiteral("Patio trasero"));
        // Unlike a local file, a service script keeps its code when its title changes.
        QCOMPARE(sesion->codigo(), codigo);
        const QJsonArray peticiones = m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH");
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones.first().toObject().value("ruta"), E::ruta(codigo));
        // The whole body is compared, so a field sent along with the title would fail here.
        QCOMPARE(cuerpoDe(peticiones.first()), QJsonObject({{"titulo", "Patio trasero"}}));
        QCOMPARE(guionDelServicio(codigo).value("registro").toObject().value("titulo"),
                 QStringLiteral("Patio trasero"));
        QCOMPARE(cargas.size(), 1);
        QVERIFY(!sesion->aviso());
    }

    void unRenombreQueElServicioRechazaMuestraSuMotivo_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::addColumn<QString>("aviso");
        // The service's message is shown as it came, with no "Error 422:" before it. Compare the
        // 403 of the other actions below, whose notice does carry the number.
        QTest::newRow("con su mensaje, sin estado")
            << 422 << QJsonObject {{"message", "Ese título ya lo usa otro guion del proyecto."}}
            << "Ese título ya lo usa otro guion del proyecto.";
        // For a 401 the service's own text is not shown; a fixed message asking the user to sign
        // in again takes its place.
        QTest::newRow("sesión perdida") << 401 << QJsonObject {{"message", "Unauthenticated."}}
                                        << "La sesión ya no es válida. Vuelve a iniciar sesión.";
    }
    void unRenombreQueElServicioRechazaMuestraSuMotivo()
    {
        QFETCH(int, estado);
        QFETCH(QJsonObject, cuerpo);
        QFETCH(QString, aviso);
        const QString codigo = m_entorno.crearGuion({"INT. COCINA - DÍA"}, {{"titulo", "Cocina"}});
        auto sesion = abrir(codigo);
        QSignalSpy cargas(&Biblioteca::shared(), &Biblioteca::cargada);
        // Scripts the service's reply for this one method and path. It is set after opening so
        // that it meets the rename.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo)},
                                   {"estado", estado},
                                   {"cuerpo", cuerpo}});

        QVERIFY(!Tareas::esperar(sesion->renombrar("Patio")));

        QCOMPARE(sesion->aviso(), aviso);
        QCOMPARE(sesion->titulo(), QStringLiteral("Cocina"));
        // Exactly one request: a refused rename is not tried again.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo), "PATCH"), 1);
        QCOMPARE(cargas.size(), 0);
    }

    // ---- Sharing

    void compartidoSegunQuienTieneAcceso_data()
    {
        QTest::addColumn<bool>("anaEsDuena");
        QTest::addColumn<bool>("betoEditor");
        QTest::addColumn<bool>("invitacion");
        QTest::addColumn<bool>("compartido");
        // How many times the list of collaborators should be requested. The owner needs it to know
        // who else has access; anyone else does not.
        QTest::addColumn<int>("pedidos");
        QTest::newRow("dueña sin nadie más") << true << false << false << false << 1;
        // An invitation not yet accepted gives nobody access, so the script does not count as
        // shared.
        QTest::newRow("dueña con sólo invitaciones pendientes")
            << true << false << true << false << 1;
        QTest::newRow("dueña con otra persona") << true << true << false << true << 1;
        QTest::newRow("dueña con otra persona e invitaciones") << true << true << true << true << 1;
        // Someone who is not the owner has the script through another person, so it is shared by
        // definition and no request is made.
        QTest::newRow("quien no es dueño") << false << false << false << true << 0;
    }
    void compartidoSegunQuienTieneAcceso()
    {
        QFETCH(bool, anaEsDuena);
        QFETCH(bool, betoEditor);
        QFETCH(bool, invitacion);
        QFETCH(bool, compartido);
        QFETCH(int, pedidos);
        QJsonObject extra;
        // `betoEditor` is only looked at when Ana is the owner. In the other case Beto is the
        // owner himself.
        if (!anaEsDuena) {
            extra.insert("dueno", m_entorno.beto.id);
            extra.insert("roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}});
        } else if (betoEditor) {
            extra.insert("roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}});
        }
        if (invitacion)
            extra.insert("invitaciones",
                         QJsonArray {QJsonObject {{"correo", "carla@t.test"}, {"rol", "editor"}}});
        auto sesion = abrir(m_entorno.crearGuion({"INT. COCINA - DÍA"}, extra));
        // Checks the starting point: the session must already know Ana's role, since the number of
        // requests depends on it.
        QCOMPARE(sesion->rol(),
                 anaEsDuena ? QStringLiteral("propietario") : QStringLiteral("editor"));
        // Starts from the opposite of the expected value, so the reading has to change it. A row
        // expecting true starts at false and must give one signal. The spy comes after this line
        // so as not to count this change.
        sesion->setCompartido(!compartido);
        QSignalSpy cambios(sesion.get(), &SesionGuion::compartidoCambiado);
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(sesion->leerCompartido());

        QCOMPARE(sesion->compartido(), compartido);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(m_entorno.peticiones(E::ruta(sesion->codigo(), "/colaboradores"), "GET"), pedidos);
        QVERIFY(!sesion->aviso());
    }

    void siNoSeSabeQuienTieneAccesoNadaCambia_data()
    {
        QTest::addColumn<bool>("antes");
        QTest::newRow("compartido") << true;
        QTest::newRow("no compartido") << false;
    }
    void siNoSeSabeQuienTieneAccesoNadaCambia()
    {
        QFETCH(bool, antes);
        const QString codigo = m_entorno.crearGuion(
            {"INT. COCINA - DÍA"},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}});
        auto sesion = abrir(codigo);
        // Beto is an editor, so a reading that worked would give true. Starting from both values
        // shows that a failure neither sets the flag nor clears it.
        sesion->setCompartido(antes);
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/colaboradores")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});

        Tareas::esperar(sesion->leerCompartido());

        QCOMPARE(sesion->compartido(), antes);
        // The failed reading stays silent: the user did not ask for it, so no notice is left.
        QVERIFY(!sesion->aviso());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/colaboradores"), "GET"), 1);
    }

    void esParaMi_data()
    {
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<std::optional<qint64>>("usuario");
        QTest::addColumn<bool>("esperado");
        const std::optional<qint64> siete = 7;
        const auto con = [](const QJsonValue &id) {
            return QJsonObject {{"userId", id}};
        };
        QTest::newRow("el número 7") << con(7) << siete << true;
        // JSON does not tell 7 from 7.0, so a number with no fraction counts as a whole one.
        QTest::newRow("el número 7.0") << con(7.0) << siete << true;
        QTest::newRow("el texto \"7\"") << con("7") << siete << true;
        // A sign before the digits is accepted, here and in the negative row that follows.
        QTest::newRow("el texto \"+7\"") << con("+7") << siete << true;
        QTest::newRow("el texto \"-7\" para -7") << con("-7") << std::optional<qint64>(-7) << true;
        QTest::newRow("otro número") << con(8) << siete << false;
        QTest::newRow("otro texto") << con("70") << siete << false;
        // The whole text must be a number; taking the leading 7 and ignoring the rest would be
        // wrong.
        QTest::newRow("\"7a\"") << con("7a") << siete << false;
        QTest::newRow("texto vacío") << con("") << siete << false;
        // Spaces are not trimmed from the id, unlike in a script's title.
        QTest::newRow("con un espacio") << con(" 7") << siete << false;
        QTest::newRow("sólo el signo") << con("+") << siete << false;
        // Twenty digits do not fit in a qint64, whose largest value has nineteen. The text must be
        // refused, not wrapped or cut to the limit.
        QTest::newRow("fuera del rango de los enteros")
            << con("99999999999999999999") << siete << false;
        // The largest qint64 is given as text because a double cannot hold it exactly; going
        // through one would round it to 9223372036854775808.
        QTest::newRow("el mayor entero")
            << con("9223372036854775807") << std::optional<qint64>(9223372036854775807LL) << true;
        // Far outside the range of qint64. Converting such a double to an integer is undefined in
        // C++, so the range has to be checked first.
        QTest::newRow("un número enorme") << con(1e300) << siete << false;
        // Compared with user 1 on purpose: true turned into a number would be 1 and would match by
        // mistake.
        QTest::newRow("un booleano") << con(true) << std::optional<qint64>(1) << false;
        QTest::newRow("nulo") << con(QJsonValue::Null) << siete << false;
        // With nobody signed in, nothing is for this user, even when the id is valid.
        QTest::newRow("sin usuario") << con(7) << std::optional<qint64>() << false;
        QTest::newRow("sin \"userId\"") << QJsonObject {{"otro", 7}} << siete << false;
        QTest::newRow("datos vacíos") << QJsonObject() << siete << false;
    }
    void esParaMi()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(std::optional<qint64>, usuario);
        QFETCH(bool, esperado);
        QCOMPARE(SesionGuion::esParaMi(datos, usuario), esperado);
    }

    // ---- Copy, trash and leaving

    void lasAccionesEnvianYGuardanAntesDePedir_data()
    {
        // Reading the notice for leaving is not in this list because it must not send or save
        // first; it has its own test below.
        QTest::addColumn<QString>("accion");
        QTest::newRow("duplicar") << "duplicar";
        QTest::newRow("mandar a la papelera") << "mandarAPapelera";
        QTest::newRow("quitar de compartidos") << "quitarDeCompartidos";
    }
    void lasAccionesEnvianYGuardanAntesDePedir()
    {
        QFETCH(QString, accion);
        const QStringList textos {"INT. COCINA - DÍA", "Algo de antes."};
        // Ana can only leave a script that belongs to someone else, so that action gets one of
        // Beto's. The other two use a script of her own.
        const QString codigo = accion == u"quitarDeCompartidos" ? guionCompartidoConAna(textos)
                                                                : m_entorno.crearGuion(textos);
        auto sesion = abrir(codigo);
        // Waits for the opening to settle, so that its requests do not land in the log after it is
        // cleared.
        QVERIFY(E::quieta(*sesion));
        m_entorno.servicio.borrarPeticiones();
        // The edit's send is still on its way when the action starts.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/colaboracion/enviar")},
                                   {"retrasoMs", 300}});
        sesion->editar(E::conTexto(sesion->renglones(), 1, "Algo de ahora."));
        // These two checks make sure the case is the intended one: a send under way and a save
        // pending, both of which the action must finish first.
        QVERIFY(sesion->enviando());
        QVERIFY(sesion->guardadoProgramado());

        const std::optional<QString> resultado = ejecutar(*sesion, accion);

        QVERIFY(resultado);
        QVERIFY(!sesion->aviso());
        // The action made the pending save itself, so no later one is left to run after the script
        // is copied, trashed or left.
        QVERIFY(!sesion->guardadoProgramado());
        const QJsonArray log = m_entorno.servicio.peticiones();
        const auto [metodo, ruta] = peticionDe(accion, codigo);
        const qsizetype envio = posicion(log, "POST", E::ruta(codigo, "/colaboracion/enviar"));
        const qsizetype guardado = posicion(log, "POST", E::ruta(codigo, "/guardar"));
        const qsizetype pedido = posicion(log, metodo, ruta);
        // `posicion` gives -1 for a missing request, and -1 would pass as smaller than the others.
        // Once this holds, the chain below also proves that the other two requests are there.
        QVERIFY(envio >= 0);
        QVERIFY2(envio < guardado && guardado < pedido,
                 qPrintable(QJsonDocument(log).toJson(QJsonDocument::Indented)));
        const QStringList ahora {"INT. COCINA - DÍA", "Algo de ahora."};
        QCOMPARE(m_entorno.textosDelServicio(codigo), ahora);
        // Looks at the last saved content apart from the live text, to show that the save included
        // the new edit and not just what was there before.
        const QJsonArray guardados = guionDelServicio(codigo)
                                         .value("ultimoGuardado")
                                         .toObject()
                                         .value("contenido")
                                         .toArray();
        QCOMPARE(guardados.size(), 2);
        QCOMPARE(guardados.at(1).toObject().value("texto"), QStringLiteral("Algo de ahora."));

        if (accion == u"duplicar") {
            // The copy has a code of its own, which is the action's result. The open session stays
            // on the original.
            QVERIFY(!resultado->isEmpty());
            QVERIFY(*resultado != codigo);
            QCOMPARE(cuerpoDe(log.at(pedido)), QJsonObject({{"enLaSerie", false}}));
            QCOMPARE(guionDelServicio(*resultado).value("duplicadoDe").toObject(),
                     QJsonObject({{"codigo", codigo}, {"enLaSerie", false}}));
            // The copy holds the text just typed, which is the reason for sending and saving
            // before asking.
            QCOMPARE(m_entorno.textosDelServicio(*resultado), ahora);
        } else if (accion == u"mandarAPapelera") {
            QVERIFY(guionDelServicio(codigo).value("papelera").isObject());
        } else {
            QVERIFY(!guionDelServicio(codigo).value("roles").toObject().contains(
                QString::number(m_entorno.ana.id)));
        }
        // Nothing of the session changed but what the action is about.
        QCOMPARE(sesion->codigo(), codigo);
    }

    void avisoQuitarDeCompartidosNoEnviaNiGuardaAntes()
    {
        const QString codigo = guionCompartidoConAna(
            {"INT. COCINA - DÍA"},
            {{"compartido",
              QJsonObject {{"titulo", "Dejar de ver «Cocina»"},
                           {"mensaje", "Ya no verás este guion ni sus cambios."}}}});
        auto sesion = abrir(codigo);
        sesion->editar(E::conTexto(sesion->renglones(), 0, "INT. COCINA - NOCHE"));
        // Without a pending save here, finding one after the call would prove nothing.
        QVERIFY(sesion->guardadoProgramado());

        const std::optional<AvisoCompartido> aviso
            = Tareas::esperar(sesion->avisoQuitarDeCompartidos());

        QVERIFY(aviso);
        QCOMPARE(aviso->titulo, QStringLiteral("Dejar de ver «Cocina»"));
        QCOMPARE(aviso->mensaje, QStringLiteral("Ya no verás este guion ni sus cambios."));
        // The save is still pending: asking for the notice only reads, since the user may yet
        // decide to stay.
        QVERIFY(sesion->guardadoProgramado());
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/guardar")), 0);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/compartido"), "GET"), 1);
        // Same path, other method: reading the notice must not remove Ana from the script.
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, "/compartido"), "DELETE"), 0);
    }

    void unaAccionQueElServicioRechazaDejaSuAviso_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::newRow("duplicar") << "duplicar";
        QTest::newRow("mandar a la papelera") << "mandarAPapelera";
        QTest::newRow("aviso para quitar de compartidos") << "avisoQuitarDeCompartidos";
        QTest::newRow("quitar de compartidos") << "quitarDeCompartidos";
    }
    void unaAccionQueElServicioRechazaDejaSuAviso()
    {
        QFETCH(QString, accion);
        // One kind of script serves all four actions, because the scripted 403 answers the request
        // whatever Ana's role allows.
        const QString codigo = guionCompartidoConAna({"INT. COCINA - DÍA"});
        auto sesion = abrir(codigo);
        const auto [metodo, ruta] = peticionDe(accion, codigo);
        m_entorno.servicio.fallar({{"metodo", metodo},
                                   {"ruta", ruta},
                                   {"estado", 403},
                                   {"cuerpo", QJsonObject {{"message", "No puedes hacer eso."}}}});

        QVERIFY(!ejecutar(*sesion, accion));

        // The notice joins the status number and the service's message. It is the same for the
        // four actions.
        QCOMPARE(sesion->aviso(), QStringLiteral("Error 403: No puedes hacer eso."));
        QCOMPARE(m_entorno.peticiones(ruta, metodo), 1);
        // A refusal must leave the service as it was: Ana keeps her role and the script is not in
        // the trash.
        QVERIFY(guionDelServicio(codigo).value("roles").toObject().contains(
            QString::number(m_entorno.ana.id)));
        QVERIFY(!guionDelServicio(codigo).value("papelera").isObject());
    }

    void unGuionLocalNoLlevaSuRutaAlServicio_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::newRow("duplicar") << "duplicar";
        QTest::newRow("mandar a la papelera") << "mandarAPapelera";
        QTest::newRow("aviso para quitar de compartidos") << "avisoQuitarDeCompartidos";
        QTest::newRow("quitar de compartidos") << "quitarDeCompartidos";
    }
    void unGuionLocalNoLlevaSuRutaAlServicio()
    {
        QFETCH(QString, accion);
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        const QByteArray bytes = bytesDe(rutaDe(codigo));
        auto sesion = abrir(codigo);
        m_entorno.servicio.borrarPeticiones();

        // The action must be refused inside the session, before any request is built, because a
        // local code contains a path on the user's disk.
        QVERIFY(!ejecutar(*sesion, accion));

        QCOMPARE(sesion->aviso(), avisoLocal);
        // The log was cleared after opening, so even one request from the action would show here.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QCOMPARE(bytesDe(rutaDe(codigo)), bytes);
        QCOMPARE(sesion->codigo(), codigo);
        sesion->cerrar();
    }

    void unGuionLocalNoEstaCompartidoConNadie()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        auto sesion = abrir(codigo);
        // Starts from true, so that the reading has to clear the flag and not merely leave it
        // alone.
        sesion->setCompartido(true);
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(sesion->leerCompartido());

        QVERIFY(!sesion->compartido());
        QVERIFY(!sesion->aviso());
        // The answer for a local file comes from its kind alone, without asking the service.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        sesion->cerrar();
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the .moc included below is needed for its slots
// and signals to be known to Qt.
REGISTRAR_PRUEBA_SIN_GUI(tst_SesionGuionArchivo)
#include "tst_SesionGuionArchivo.moc"
