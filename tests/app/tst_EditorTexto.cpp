#include "editor/EditorTexto.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "lectores/LectorGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

// An editor window's pages on an open session, shown and holding the keyboard focus.
struct Paginas
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        editor->resize(900, 700);
        editor->show();
    }

    VistaGuion &vista() const { return editor->vista(); }

    bool enfocar() const
    {
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return false;
        vista().setFocus();
        return true;
    }

    // Caret at an offset of a line of the text view.
    void cursorEn(int bloque, int desplazamiento) const
    {
        QTextCursor cursor(vista().documento()->findBlockByNumber(bloque));
        cursor.setPosition(cursor.position() + desplazamiento);
        vista().ponerCursor(cursor);
    }

    QStringList parrafos() const
    {
        QStringList lista;
        for (QTextBlock b = vista().documento()->begin(); b.isValid(); b = b.next())
            lista.append(b.text());
        return lista;
    }
};

} // namespace

// The bridge between the text view and the script session, on a real session over the real
// collaboration core, with the stand-in service for cloud scripts and real key events.
class tst_EditorTexto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EditorTexto").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void muestraLasLineasDeLaSesionYPagina()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QCOMPARE(paginas.parrafos(), QStringList({"INT. CASA - DIA", "Ana entra."}));
        QCOMPARE(paginas.vista().cursor().position(), 0);
        QVERIFY(paginas.vista().editable());
        QCOMPARE(paginas.control.vista.data(), &paginas.vista());
        QCOMPARE(paginas.control.sesion.data(), paginas.sesion.get());
        QVERIFY(paginas.control.esDueno);
        QCOMPARE(paginas.control.permisosNotas.usuarioId, std::optional<qint64>(m_entorno.ana.id));
        // The first pagination reaches the controller and the canvas without any edit.
        paginas.control.hojas = 0;
        QTRY_COMPARE(paginas.control.hojas.value(), 1);
        QCOMPARE(paginas.editor->lienzo().hojas(), 1);
    }

    // Typing for two seconds hands the text back once, 0.35 s after the last key, and the edit
    // then travels to the service.
    void escribirSinPausaEntregaUnaVezAlFinal()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra"});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(1, 9);
        QSignalSpy entregas(paginas.sesion.get(), &SesionGuion::renglonesCambiados);

        const QString escrito = QStringLiteral(" y mira por la ventana");
        QElapsedTimer reloj;
        QElapsedTimer desdeUltima;
        qint64 espera = -1;
        connect(paginas.sesion.get(), &SesionGuion::renglonesCambiados, &paginas.control, [&] {
            if (espera < 0)
                espera = desdeUltima.elapsed();
        });
        reloj.start();
        qsizetype i = 0;
        while (reloj.elapsed() < 2000) {
            QTest::keyClick(paginas.vista().viewport(), escrito.at(i % escrito.size()).toLatin1());
            desdeUltima.start();
            ++i;
            QTest::qWait(60);
        }
        QCOMPARE(entregas.count(), 0);
        QVERIFY(paginas.editor->coordinador().hayPendiente());

        QTRY_COMPARE(entregas.count(), 1);
        // The timer is monotonic; a millisecond of rounding either way is all the slack.
        QVERIFY2(espera >= 349, qPrintable(QString::number(espera)));
        QVERIFY(!paginas.vista().editado);
        QVERIFY(paginas.sesion->renglones().at(1).texto().startsWith("Ana entra y mira"));
        QCOMPARE(paginas.sesion->renglones().at(1).texto().size(), 9 + i);
        // Nothing more arrives once the typing has been handed back.
        QTest::qWait(int(CoordinadorEditor::espera.count()) * 2);
        QCOMPARE(entregas.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*paginas.sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1),
                 paginas.sesion->renglones().at(1).texto());
    }

    // Two writers change one line at once, each with real keys in their own window: one types
    // words that repeat the line's own, at one place or at two before the hand-back, the other
    // rewrites or deletes a word. Each edit lands on the characters it was typed on, and both
    // windows end with both changes.
    void dosEscritoresALaVezCadaCambioDondeSeEscribio_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QList<int>>("posicionesA");
        QTest::addColumn<QStringList>("escritosA");
        QTest::addColumn<int>("posicionB");
        QTest::addColumn<int>("borradosB");
        QTest::addColumn<QString>("escritoB");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Ana sale") << "Ana sale." << QList<int> {0} << QStringList {"Ana entra. "}
                                  << 3 << 3 << "Luis"
                                  << "Ana entra. Luis sale.";
        // What A types at the start of the line starts a sentence.
        QTest::newRow("la casa") << "la casa" << QList<int> {0} << QStringList {"la casa y "} << 6
                                 << 0 << "on"
                                 << "La casa y la casona";
        // A types at two places of the line (the second place counted in the text after the
        // first) and hands both back at once while B deletes the word between them.
        QTest::newRow("dos sitios en una entrega")
            << " s1 s2 s3" << QList<int> {4, 11} << QStringList {"X ", " Y"} << 6 << 2 << ""
            << " s1 X  s3 Y";
        QTest::newRow("dos sitios que repiten la línea")
            << "s1 s2 s3" << QList<int> {3, 11} << QStringList {"s1 ", " Y"} << 5 << 2 << ""
            << "s1 s1  s3 Y";
    }

    void dosEscritoresALaVezCadaCambioDondeSeEscribio()
    {
        QFETCH(QString, linea);
        QFETCH(QList<int>, posicionesA);
        QFETCH(QStringList, escritosA);
        QFETCH(int, posicionB);
        QFETCH(int, borradosB);
        QFETCH(QString, escritoB);
        QFETCH(QString, esperado);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", linea});
        Paginas a(E::abrir(codigo, E::rapidas));
        Paginas b(E::abrir(codigo, E::rapidas));

        // Both type before either hears of the other: the two edits are concurrent.
        QVERIFY(a.enfocar());
        for (qsizetype i = 0; i < posicionesA.size(); ++i) {
            a.cursorEn(1, posicionesA.at(i));
            QTest::keyClicks(a.vista().viewport(), escritosA.at(i));
        }
        QVERIFY(b.enfocar());
        b.cursorEn(1, posicionB);
        for (int i = 0; i < borradosB; ++i)
            QTest::keyClick(b.vista().viewport(), Qt::Key_Backspace);
        QTest::keyClicks(b.vista().viewport(), escritoB);
        a.editor->coordinador().vaciar();
        b.editor->coordinador().vaciar();

        for (const Paginas *p : {&a, &b}) {
            QTRY_COMPARE_WITH_TIMEOUT(p->parrafos(), QStringList({"INT. CASA - DIA", esperado}),
                                      10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a.sesion) && E::quieta(*b.sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1), esperado);
        a.sesion->cerrar();
        b.sesion->cerrar();
    }

    // The first hand-back of a window sets the base of the day's words; later ones count from
    // it, never below zero.
    void palabrasDeHoyDesdeLaPrimeraEntrega()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(1, 10);
        QTest::keyClicks(paginas.vista().viewport(), " Ya");
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasAlAbrir, std::optional<qint64>(7));
        QCOMPARE(paginas.control.palabrasHoy.value(), 0);

        QTest::keyClicks(paginas.vista().viewport(), " dos tres");
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasHoy.value(), 2);

        for (int k = 0; k < 20; ++k)
            QTest::keyClick(paginas.vista().viewport(), Qt::Key_Backspace);
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasHoy.value(), 0);
        QCOMPARE(paginas.control.palabrasAlAbrir, std::optional<qint64>(7));
    }

    // A change from another session arrives through the poll loop and rebuilds the text; the
    // caret stays on its line and offset even when lines are added above it.
    void cambioRemotoConservaElCursor()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra.", "Beto sale por la puerta."});
        Paginas paginas(E::abrir(codigo, E::rapidas));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(2, 5);
        const QString idCursor = paginas.sesion->renglones().at(2).id;

        auto otra = E::abrir(codigo);
        QList<Renglon> cambiadas = E::conTexto(otra->renglones(), 1, "Ana entra corriendo.");
        cambiadas.insert(1, Renglon(Renglon::nuevoId(), "action", {Tramo {"Llueve.", {}}}));
        otra->editar(cambiadas);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);

        QTRY_COMPARE_WITH_TIMEOUT(paginas.parrafos(),
                                  QStringList({"INT. CASA - DIA", "Llueve.", "Ana entra corriendo.",
                                               "Beto sale por la puerta."}),
                                  10000);
        const QTextCursor cursor = paginas.vista().cursor();
        QCOMPARE(cursor.block().blockNumber(), 3);
        QCOMPARE(cursor.positionInBlock(), 5);
        QCOMPARE(paginas.sesion->renglones().at(3).id, idCursor);
        // The rebuilt text is not an edit of this window.
        QVERIFY(!paginas.vista().editado);
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        otra->cerrar();
    }

    // While a previous revision is on screen a remote change waits; it is shown once the
    // viewing ends.
    void unaRevisionAnteriorRetieneLosCambiosRemotos()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo, E::rapidas));
        paginas.control.vistaRevision = RevisionAnterior {};
        QTRY_VERIFY(!paginas.vista().editable());

        auto otra = E::abrir(codigo);
        otra->editar(E::conTexto(otra->renglones(), 1, "Ana sale."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(paginas.sesion->renglones().at(1).texto(), u"Ana sale.", 10000);
        QTest::qWait(50);
        QCOMPARE(paginas.parrafos().at(1), u"Ana entra.");

        paginas.control.vistaRevision = std::nullopt;
        QTRY_COMPARE(paginas.parrafos().at(1), u"Ana sale.");
        QVERIFY(paginas.vista().editable());
        otra->cerrar();
    }

    // Closing right after a keystroke hands that keystroke to the session first: it reaches the
    // service (cloud script) or the file (local script).
    void cerrarTrasUnaTeclaLaConserva_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("en la nube") << false;
        QTest::newRow("archivo local") << true;
    }
    void cerrarTrasUnaTeclaLaConserva()
    {
        QFETCH(bool, local);
        const QString codigo = local ? GuardadoLocal::nuevo(QString(), QStringLiteral("Prueba"))
                                     : m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        QCOMPARE(paginas.sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(0, paginas.parrafos().at(0).size());
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_X);
        QVERIFY(paginas.editor->coordinador().hayPendiente());

        const QString esperado = paginas.parrafos().at(0);
        paginas.sesion->cerrar();
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        QCOMPARE(paginas.sesion->renglones().at(0).texto(), esperado);
        if (local) {
            QCOMPARE(E::textosDelArchivo(codigo.mid(QStringLiteral("archivo:").size())).value(0),
                     esperado);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).value(0), esperado, 10000);
    }

    // Ctrl+Z of typed words puts the caret where the words were, and Ctrl+Shift+Z just after
    // what it puts back, even where the words end as the text before them does (" Adios." after
    // "Saludo36." reads as ". Adios" after "Saludo36" too) and wherever the caret stood before
    // the key; the next key goes there. Each burst of typing is handed back on its own, as after
    // a pause, and so is one step of the history.
    void deshacerDejaElCaretDondeEstabaElCambio_data()
    {
        // The new line's text ("|" where the caret then stands), the bursts typed there, the
        // steps ("d" Ctrl+Z, "r" Ctrl+Shift+Z, "i" Left) with the line and its caret after each,
        // and the line once "X" is typed.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QStringList>("rafagas");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QStringList>("tras");
        QTest::addColumn<QString>("final");
        QTest::newRow("el punto repetido") << "|" << QStringList {"Saludo36.", " Adios."} << "d"
                                           << QStringList {"Saludo36.|"} << "Saludo36.X";
        QTest::newRow("la letra repetida") << "|" << QStringList {"Hola37 amigo", " mio"} << "d"
                                           << QStringList {"Hola37 amigo|"} << "Hola37 amigoX";
        QTest::newRow("tres frases, atrás y adelante")
            << "|" << QStringList {"Parrafo31.", " Parrafo32.", " Parrafo33."} << "dddrr"
            << QStringList {"Parrafo31. Parrafo32.|", "Parrafo31.|", "|", "Parrafo31.|",
                            "Parrafo31. Parrafo32.|"}
            << "Parrafo31. Parrafo32.X";
        QTest::newRow("palabras repetidas en medio")
            << "Hola |amigo" << QStringList {"amigo "} << "drdr"
            << QStringList {"Hola |amigo", "Hola amigo |amigo", "Hola |amigo", "Hola amigo |amigo"}
            << "Hola amigo Xamigo";
        QTest::newRow("un final distinto del texto de antes")
            << "|" << QStringList {"Casa40.", " Verde!"} << "dr"
            << QStringList {"Casa40.|", "Casa40. Verde!|"} << "Casa40. Verde!X";
        // The caret moved before Ctrl+Z: the place is the step's, wherever the caret stood.
        QTest::newRow("el punto repetido, con el caret a la izquierda")
            << "|" << QStringList {"Saludo36.", " Adios."} << "id"
            << QStringList {"Saludo36. Adios|.", "Saludo36.|"} << "Saludo36.X";
        QTest::newRow("la letra repetida, con el caret a la izquierda")
            << "|" << QStringList {"Hola37 amigo", " mio"} << "id"
            << QStringList {"Hola37 amigo mi|o", "Hola37 amigo|"} << "Hola37 amigoX";
        QTest::newRow("rehacer con el caret a la izquierda")
            << "|" << QStringList {"Casa40.", " Verde!"} << "dir"
            << QStringList {"Casa40.|", "Casa40|.", "Casa40. Verde!|"} << "Casa40. Verde!X";
    }
    void deshacerDejaElCaretDondeEstabaElCambio()
    {
        QFETCH(QString, inicio);
        QFETCH(QStringList, rafagas);
        QFETCH(QString, pasos);
        QFETCH(QStringList, tras);
        QFETCH(QString, final);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        // The window's undo and redo keys, as its Edit menu gives them.
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QWidget *teclas = paginas.vista().viewport();
        QSignalSpy entregas(paginas.sesion.get(), &SesionGuion::renglonesCambiados);
        // Typing, then the pause after which the window hands it back.
        const auto escribirYEsperar = [&](const QString &texto) {
            QTest::keyClicks(teclas, texto);
            entregas.clear();
            return entregas.wait();
        };
        // The caret's line with "|" at the caret.
        const auto lineaConCaret = [&] {
            const QTextCursor cursor = paginas.vista().cursor();
            if (cursor.blockNumber() != 2 || cursor.hasSelection())
                return QStringLiteral("caret fuera: párrafo %1").arg(cursor.blockNumber());
            return cursor.block().text().insert(cursor.positionInBlock(), QLatin1Char('|'));
        };

        paginas.cursorEn(1, 10);
        QTest::keyClick(teclas, Qt::Key_Return);
        QVERIFY(escribirYEsperar(QString(inicio).remove(QLatin1Char('|'))));
        paginas.cursorEn(2, int(inicio.indexOf(QLatin1Char('|'))));
        for (const QString &rafaga : rafagas)
            QVERIFY(escribirYEsperar(rafaga));

        for (qsizetype i = 0; i < pasos.size(); ++i) {
            if (pasos.at(i) == QLatin1Char('i')) {
                QTest::keyClick(teclas, Qt::Key_Left);
                QCOMPARE(lineaConCaret(), tras.at(i));
                continue;
            }
            const bool rehacer = pasos.at(i) == QLatin1Char('r');
            QTest::keyClick(teclas, Qt::Key_Z,
                            rehacer ? Qt::ControlModifier | Qt::ShiftModifier
                                    : Qt::ControlModifier);
            QTRY_COMPARE(lineaConCaret(), tras.at(i));
        }

        QTest::keyClicks(teclas, QStringLiteral("X"));
        QCOMPARE(paginas.parrafos().value(2), final);
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.sesion->renglones().value(2).texto(), final);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).value(2), final, 10000);
    }

    // The controller's links reach the session through the bridge, each handing back first.
    void losEnlacesDelControlEntreganAntes()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        const QString id = paginas.sesion->renglones().at(1).id;
        paginas.cursorEn(1, 10);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Z);

        // A change of one line sees the keystroke typed just before it.
        paginas.control.cambiarRenglon(id, [](Renglon &r) { r.resto.insert("marcador", true); });
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        QCOMPARE(paginas.sesion->renglones().at(1).texto(), u"Ana entra.z");
        QCOMPARE(paginas.sesion->renglones().at(1).resto.value("marcador"), QJsonValue(true));
        QCOMPARE(paginas.control.renglon(id)->texto(), u"Ana entra.z");
        QCOMPARE(paginas.control.renglon("e-ninguno"), std::nullopt);
        QCOMPARE(paginas.editor->lienzo().datos()->escena(id).marcador, true);
        Q_EMIT paginas.editor->lienzo().quitarMarcadorPedido(id);
        QVERIFY(!paginas.sesion->renglones().at(1).resto.contains("marcador"));
        const int versiones = paginas.sesion->versionRemota();
        paginas.control.cambiarRenglon("e-ninguno", [](Renglon &r) { r.tipo = "action"; });
        QCOMPARE(paginas.sesion->versionRemota(), versiones);

        // Showing other lines (a previous revision) goes straight to the view.
        Q_EMIT paginas.control.mostrarPedido({Renglon("e1", "action", {Tramo {"Antes.", {}}})});
        QCOMPARE(paginas.parrafos(), QStringList {"Antes."});
    }

    // The save action with a send still on its way and automatic saving off: the send ends
    // first, then the keystroke handed over at the action is sent, and the script is saved once,
    // after every update.
    void guardarConUnEnvioEnCursoEnviaLaColaYGuardaUnaVez()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DIA", "Ana entra."},
            {{"configuracion", QJsonObject {{"autoguardado_activo", false}}}});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(!paginas.sesion->configuracion().autoguardado);
        QVERIFY(paginas.enfocar());
        const QString rutaEnviar = E::ruta(codigo, "/colaboracion/enviar");
        const QString rutaGuardar = E::ruta(codigo, "/guardar");
        m_entorno.servicio.fallar({{"ruta", rutaEnviar}, {"retrasoMs", 1500}});

        paginas.cursorEn(1, 10);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(paginas.sesion->enviando(), 10000);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Y);
        QVERIFY(paginas.editor->coordinador().hayPendiente());
        QVERIFY(paginas.control.guardar());

        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaGuardar, "POST"), 1, 15000);
        QVERIFY(E::quieta(*paginas.sesion));
        QCOMPARE(m_entorno.peticiones(rutaEnviar, "POST"), 2);
        const QJsonArray todas = m_entorno.servicio.peticiones(E::ruta(codigo), "POST");
        QCOMPARE(todas.last().toObject().value("ruta").toString(), rutaGuardar);
        QCOMPARE(m_entorno.textosDelServicio(codigo).value(1), u"Ana entra.zy");
    }

    // Someone else's proposal names its author; one's own names nobody.
    void propuestaAjena_data()
    {
        QTest::addColumn<QJsonValue>("propuesta");
        QTest::addColumn<std::optional<QString>>("autor");
        QTest::newRow("sin propuesta") << QJsonValue() << std::optional<QString>();
        QTest::newRow("propia") << QJsonValue(QJsonObject {{"autorId", -1}, {"autorNombre", "Ana"}})
                                << std::optional<QString>();
        QTest::newRow("de otro") << QJsonValue(
            QJsonObject {{"autorId", 999999}, {"autorNombre", "Carla"}})
                                 << std::optional<QString>("Carla");
        QTest::newRow("de otro sin nombre") << QJsonValue(QJsonObject {{"autorId", 999999}})
                                            << std::optional<QString>("otra persona");
        QTest::newRow("sin autor")
            << QJsonValue(QJsonObject {{"texto", "x"}}) << std::optional<QString>("otra persona");
    }
    void propuestaAjena()
    {
        QFETCH(QJsonValue, propuesta);
        QFETCH(std::optional<QString>, autor);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QJsonObject registro = propuesta.toObject();
        if (registro.value("autorId") == QJsonValue(-1))
            registro.insert("autorId", m_entorno.ana.id);
        QList<Renglon> renglones = paginas.sesion->renglones();
        if (!propuesta.isUndefined() && !propuesta.isNull())
            renglones[1].resto.insert("propuesta", registro);
        paginas.sesion->editar(renglones);
        QCOMPARE(paginas.vista().propuestaAjena(renglones.at(1).id), autor);
    }

    // A zoom set on the controller reaches the pages on the next pass and is not carried back.
    void elZoomDelControlLlegaALaVista()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        QSignalSpy zoom(&paginas.control, &ControlEditor::zoomCambiado);
        paginas.control.establecerZoom(150);
        QTRY_COMPARE(paginas.vista().zoom(), 1.5);
        QCOMPARE(zoom.count(), 1);
        QVERIFY(!paginas.control.aplicandoZoom);
    }

    // A change of the script settings reaches the canvas and the text view on the next pass.
    void losAjustesLleganAlLienzoYALaVista()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Ajustes"));
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.editor->lienzo().notasVisibles());
        Tareas::esperar(paginas.sesion->cambiarConfiguracion(
            {{"notas_visibles", false}, {"continuacion_mas_texto", "(SIGUE)"}}));
        QTRY_VERIFY(!paginas.editor->lienzo().notasVisibles());
        QCOMPARE(paginas.vista().textoMas, std::optional<QString>("(SIGUE)"));
        QCOMPARE(paginas.editor->lienzo().configuracion, paginas.sesion->configuracion());
        QCOMPARE(paginas.editor->coordinador().versionConfiguracion,
                 paginas.sesion->versionConfiguracion());
    }

    // The breakdown marks come from the sources the breakdown and the assistant install: none
    // without them; the catalogue's only while the settings ask for underlines, the assistant's
    // after them on the same line; neither while a previous revision is on screen.
    void marcasDelDesglose()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QTRY_COMPARE(paginas.parrafos(), QStringList({"INT. CASA - DIA", "Ana entra."}));
        QVERIFY(paginas.vista().marcasDesglose().isEmpty());

        const QString id = paginas.sesion->renglones().at(1).id;
        const auto una = [](const QString &buscado, int inicio, bool sugerencia) {
            Desglose::Marca marca;
            marca.inicio = inicio;
            marca.largo = int(buscado.size());
            marca.color = QStringLiteral("#dc2626");
            marca.buscado = buscado;
            marca.sugerencia = sugerencia;
            return marca;
        };
        const Desglose::Marca ana = una(QStringLiteral("ana"), 0, false);
        const Desglose::Marca entra = una(QStringLiteral("entra"), 4, true);
        QMap<QString, QString> coloresVistos;
        paginas.editor->marcasCatalogo
            = [&](const QList<Renglon> &renglones, const QMap<QString, QString> &colores) {
                  coloresVistos = colores;
                  return Desglose::Marcas {{renglones.at(1).id, {ana}}};
              };
        paginas.editor->marcasAsistente
            = [&](const QList<Renglon> &renglones, const QMap<QString, QString> &) {
                  return Desglose::Marcas {{renglones.at(1).id, {entra}}};
              };
        paginas.editor->actualizar();
        QCOMPARE(paginas.vista().marcasDesglose(),
                 (Desglose::Marcas {{id, QList<Desglose::Marca> {ana, entra}}}));
        QCOMPARE(coloresVistos, paginas.sesion->configuracion().coloresDesglose);

        Tareas::esperar(
            paginas.sesion->cambiarConfiguracion({{"desglose_subrayado_activo", false}}));
        QTRY_COMPARE(paginas.vista().marcasDesglose(),
                     (Desglose::Marcas {{id, QList<Desglose::Marca> {entra}}}));

        paginas.control.vistaRevision = RevisionAnterior {};
        QTRY_VERIFY(paginas.vista().marcasDesglose().isEmpty());
    }

    // A pinch on the pages is carried into the controller's zoom, in whole percent, only while
    // pinch zoom is on.
    void unPellizcoLlegaAlZoom_data()
    {
        QTest::addColumn<bool>("permitido");
        QTest::newRow("permitido") << true;
        QTest::newRow("apagado") << false;
    }
    void unPellizcoLlegaAlZoom()
    {
        QFETCH(bool, permitido);
        QSettings().setValue("zoomAlPellizcar", permitido);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        paginas.control.establecerZoom(100);
        QTRY_COMPARE(paginas.vista().zoom(), 1.0);

        const QPointF centro = paginas.vista().viewport()->rect().center();
        QNativeGestureEvent pellizco(
            Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, centro, centro,
            paginas.vista().viewport()->mapToGlobal(centro), 0.3, QPointF());
        QApplication::sendEvent(paginas.vista().viewport(), &pellizco);
        QTest::qWait(20);
        QCOMPARE(paginas.control.zoom(), permitido ? 1.3 : 1.0);
        QCOMPARE(paginas.vista().zoom(), permitido ? 1.3 : 1.0);
        QSettings().remove("zoomAlPellizcar");
    }
};

REGISTRAR_PRUEBA(tst_EditorTexto)
#include "tst_EditorTexto.moc"
