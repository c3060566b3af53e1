/*
 * Checks the status bar of an editor window through its real widgets: the saved-state text, the
 * avatars of the people present, the notice of a new revision, the editing switch and the chevron
 * that hides the other bars. A window test creates a script, opens an EditorNativo on it, causes a
 * change through the session, the relay, the file or a click, and then reads child widgets found
 * by object name. The environment, Cuenta, Navegacion and the preferences are shared between
 * tests, so init() resets the service, the chosen script and the preferences before each one. The
 * tests of initials and of state order call static functions and open no window.
 */
#include "editor/BarraNegra.h"

#include "EntornoSesion.h"
#include "VentanaDePrueba.h"

#include "almacen/EnVivoGuion.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "desglose/Notas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"
#include "ventana/PreferenciasEditor.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

using E = EntornoSesion;
using VentanaDePrueba::hijo;

namespace {

// A missing label gives a marker such as "<sin titulo>" instead of a null dereference, so the
// QCOMPARE that uses it fails and names the absent widget in its message.
QString textoDe(const QWidget &padre, const char *nombre)
{
    auto *etiqueta = padre.findChild<QLabel *>(QLatin1String(nombre));
    return etiqueta ? etiqueta->text() : QStringLiteral("<sin %1>").arg(QLatin1String(nombre));
}

// The avatars shown, left to right.
QList<QLabel *> avatares(const QWidget &barra)
{
    // findChildren() follows the object tree, which need not be the order on screen. Sorting by
    // x() lets index i be compared with the i-th member of the session; x() is relative to the
    // parent, so this counts on the avatars sharing one.
    QList<QLabel *> lista = barra.findChildren<QLabel *>(QStringLiteral("avatar"));
    std::sort(lista.begin(), lista.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    return lista;
}

} // namespace

// The status bar of an editor window, on a real session against the stand-in service and relay.
class tst_BarraNegra : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Spins the event loop for up to 10 s until the window has its text editor. Null means the
    // time ran out, so callers check the result with QVERIFY before using it. Those that only want
    // the script opened once chain reset(), which does no harm on null.
    std::unique_ptr<EditorNativo> abrirEditor(const QString &codigo)
    {
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1400, 700);
        editor->show();
        if (!QTest::qWaitFor([&editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // A script of Beto's shared with Ana in `rol`, seeded by Beto's first opening.
    QString guionDeBeto(const QString &rol, const QJsonObject &masRoles = {})
    {
        QJsonObject roles = masRoles;
        // insert() overwrites a key that is already there, so `rol` wins over an entry for Ana in
        // masRoles.
        roles.insert(QString::number(m_entorno.ana.id), rol);
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA", "Entra Ana."}, {{"dueno", m_entorno.beto.id}, {"roles", roles}});
        // Cuenta is shared by the whole process. Beto's token has to be in place while the script
        // is opened for the first time, and Ana's has to be back before returning, or the test
        // would go on acting as the owner.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        return codigo;
    }

    // The result of the search is dereferenced directly, so the editor passed in must already
    // contain its bar. abrirEditor() has waited for the text editor by then.
    static BarraNegra &barra(const EditorNativo &editor)
    {
        return *editor.findChild<BarraNegra *>(QStringLiteral("barraNegra"));
    }

    // Needs an editor whose text view exists. The keys go to the viewport, as mouse and key events
    // of a scroll area do, and Ctrl+End first puts the caret at the end, so the text is appended:
    // "Entra Ana." followed by " Llueve." gives "Entra Ana. Llueve.", which is why callers begin
    // with a space.
    static void escribir(EditorNativo &editor, const QString &texto)
    {
        VistaGuion &vista = editor.editor()->vista();
        vista.setFocus();
        QTest::keyClick(vista.viewport(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(vista.viewport(), texto);
    }

private Q_SLOTS:
    // iniciar() returns the reason for a failure, so an empty text means that the environment
    // started. If it did not, QtTest skips the test functions that follow.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_BarraNegra").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        // Navegacion and the preferences outlive each test: without these two lines a script
        // chosen or bars hidden by one test would still be so in the next.
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }

    // At most two initials, from the first two words, in upper case: "Ana María López" gives "AM"
    // and not "AML". Surplus spaces make no empty words, accents are kept, and a name without
    // words gives "?" so that an avatar is never blank.
    void lasInicialesDeUnNombre_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("iniciales");
        QTest::newRow("tres palabras") << "Ana María López"
                                       << "AM";
        QTest::newRow("una") << "beto"
                             << "B";
        QTest::newRow("espacios de más") << "  zoe   ruiz "
                                         << "ZR";
        QTest::newRow("acentos") << "ángela órtiz"
                                 << "ÁÓ";
        QTest::newRow("vacío") << ""
                               << "?";
        QTest::newRow("sólo espacios") << "   "
                                       << "?";
    }
    void lasInicialesDeUnNombre()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, iniciales);
        QCOMPARE(Notas::iniciales(nombre), iniciales);
    }

    // The rows fix which state wins when several hold at once. Each row drops the condition that
    // won in the row above: read-only comes before a failed write, that before being offline, that
    // before unsent edits, and "Guardado" is left when none holds. Changing the order of the tests
    // in estadoGuardado() breaks one of these rows.
    void elEstadoGuardadoSigueSuOrden_data()
    {
        const QString fallo = QStringLiteral("No se pudo guardar el archivo: sin sitio");
        QTest::addColumn<bool>("soloLectura");
        QTest::addColumn<std::optional<QString>>("falloArchivo");
        QTest::addColumn<bool>("sinConexion");
        QTest::addColumn<bool>("sinEnviar");
        QTest::addColumn<QString>("texto");
        QTest::newRow("todo") << true << std::optional(fallo) << true << true << "Sólo lectura";
        QTest::newRow("archivo sin escribir y sin enviar")
            << false << std::optional(fallo) << true << true << fallo;
        QTest::newRow("sin conexión y sin enviar")
            << false << std::optional<QString>() << true << true << "Sin conexión";
        QTest::newRow("sin enviar")
            << false << std::optional<QString>() << false << true << "Sin enviar";
        QTest::newRow("nada") << false << std::optional<QString>() << false << false << "Guardado";
    }
    void elEstadoGuardadoSigueSuOrden()
    {
        QFETCH(bool, soloLectura);
        QFETCH(std::optional<QString>, falloArchivo);
        QFETCH(bool, sinConexion);
        QFETCH(bool, sinEnviar);
        QFETCH(QString, texto);
        QCOMPARE(BarraNegra::estadoGuardado(soloLectura, falloArchivo, sinConexion, sinEnviar),
                 texto);
    }

    // A reader of a shared script sees "Sólo lectura" and no switch, online and from the offline
    // copy with the stand-in stopped.
    void unLectorVeSoloLecturaTambienSinRed()
    {
        const QString codigo = guionDeBeto("lector");
        {
            // The inner block destroys this editor before the service stops. Its opening leaves
            // the offline copy that the second editor below is opened from.
            auto editor = abrirEditor(codigo);
            QVERIFY(editor);
            // Waited for, since the sharing may become known after the text editor appears. Until
            // then a hidden switch would prove nothing, as an unshared script has none either.
            QTRY_VERIFY(editor->sesion().compartido());
            QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Sólo lectura");
            QVERIFY(!hijo(barra(*editor), "interruptor")->isVisible());
            QCOMPARE(textoDe(barra(*editor), "titulo"), u"Prueba");
        }
        m_entorno.relevo.detener();
        m_entorno.servicio.detener();
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().sinConexion());
        // The role has to come from the offline copy here, since nothing can answer: a reader
        // stays a reader without the network, and read-only outranks "Sin conexión" in the bar.
        QVERIFY(editor->sesion().soloLectura());
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Sólo lectura");
        QVERIFY(!hijo(barra(*editor), "interruptor")->isVisible());
    }

    // Opened from its offline copy with the stand-in stopped, an edit leaves the script unsent
    // and the bar says "Sin conexión".
    void sinServicioUnaEdicionQuedaSinConexion()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // Opened and closed at once for its side effect, the offline copy. Without it there would
        // be nothing to open after the service stops.
        abrirEditor(codigo).reset();
        m_entorno.relevo.detener();
        m_entorno.servicio.detener();

        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().sinConexion());
        escribir(*editor, " Llueve.");
        // Both conditions hold from here on, offline and unsent, and the bar names the one that
        // ranks higher.
        QTRY_VERIFY(editor->sesion().sinEnviar());
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Sin conexión");
    }

    // Once the service answers and accepts, the offline mode ends; a further edit reads "Sin
    // enviar" until the service has it, then "Guardado".
    void conServicioUnaEdicionPasaDeSinEnviarAGuardado()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        abrirEditor(codigo).reset();
        // Cut until the faults are cleared, however many passes the poll loop makes meanwhile.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", E::ruta(codigo)}, {"cortar", true}, {"veces", 100000}});
        // Reading is cut above so that the script opens offline; sending is cut too, so that the
        // edit stays unsent until the faults are cleared.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/colaboracion/enviar")},
                                   {"cortar", true},
                                   {"veces", 100000}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        QVERIFY(sesion.sinConexion());
        escribir(*editor, " Llueve.");
        QTRY_VERIFY(sesion.sinEnviar());
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Sin conexión");

        // The faults go first, then the waits are shortened and the poll is woken. In another
        // order the woken pass could still meet the fault and the session would have to wait for a
        // later one.
        m_entorno.servicio.gancho("DELETE", "fallos");
        sesion.setEsperasSondeo(E::rapidas);
        sesion.despertarSondeo();
        // The two flags are awaited together. With the connection back but the edit still on its
        // way the bar would read "Sin enviar", and the comparison below would come too early.
        QTRY_VERIFY_WITH_TIMEOUT(!sesion.sinConexion() && !sesion.sinEnviar(), 15000);
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Guardado");

        // "Sin enviar" may last less than the interval at which QTRY looks, so the text is
        // recorded at each change signal instead. This counts on the bar having updated its label
        // before this later listener runs.
        QStringList vistos;
        // Context of the connection. Declared after `vistos`, it is destroyed before it, and that
        // cuts the connection while the list used by the lambda still exists.
        QObject escucha;
        connect(&sesion, &SesionGuion::sinEnviarCambiado, &escucha,
                [&] { vistos.append(textoDe(barra(*editor), "estadoGuardado")); });
        escribir(*editor, " Truena.");
        QTRY_VERIFY_WITH_TIMEOUT(vistos.size() >= 2, 15000);
        // Only the first two texts are fixed. Typing sends several keystrokes, and a longer list
        // of changes is accepted.
        QCOMPARE(vistos.mid(0, 2), QStringList({"Sin enviar", "Guardado"}));
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Guardado");
    }

    // A failed save's reason is cut short where the bar has no room for it, whole in the state's
    // tooltip: the window's minimum width stays what it was with "Guardado".
    void unMotivoLargoNoEnsanchaLaVentana()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Granero"));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        // The code of a local script is "archivo:" followed by its path, so dropping those 8
        // characters leaves the path: "archivo:/a/b" gives "/a/b".
        const QString archivo = sesion.codigo().mid(QStringLiteral("archivo:").size());
        SesionGuion::EsperasGuardado esperas;
        // With a wait of 1 ms the save follows the typing almost at once, so the test need not sit
        // out the usual delay.
        esperas.guardado = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        auto *estado = barra(*editor).findChild<QLabel *>(QStringLiteral("estadoGuardado"));
        QVERIFY(estado);
        escribir(*editor, "INT. GRANERO - NOCHE");
        // First the file and then the label: the write must be over and the bar at rest before the
        // widths are measured, and no save may be pending when the file is replaced below.
        QTRY_COMPARE(E::textosDelArchivo(archivo), QStringList({"INT. GRANERO - NOCHE"}));
        QTRY_COMPARE(estado->text(), u"Guardado");
        QCOMPARE(estado->toolTip(), QString());
        // The reference widths, taken while the short "Guardado" is shown. They are compared with
        // the same hints once the long reason is in the label.
        const int minimaVentana = ventana.minimumSizeHint().width();
        const int minimaEditor = editor->minimumSizeHint().width();

        // No write can replace a folder, whoever runs the program.
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        // A folder now takes the path of the script, so the save caused by the next edit must
        // fail. The file has to go first, because mkdir() does not replace it.
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));
        escribir(*editor, " Cruje el techo.");
        QTRY_VERIFY(sesion.falloArchivo());
        // text() still returns the whole reason, so the label keeps it complete and the shortening
        // does not touch the stored text. The tooltip was empty with "Guardado" and now repeats
        // the reason.
        QCOMPARE(estado->text(), *sesion.falloArchivo());
        QCOMPARE(estado->toolTip(), estado->text());
        // Longer than the room the bar kept for its state.
        QVERIFY(estado->fontMetrics().horizontalAdvance(estado->text())
                > estado->minimumSizeHint().width());

        // A label that asked for the full width of its text would raise the editor's minimum, and
        // through the layout the window's, so a long message could push the window wider on its
        // own.
        QCOMPARE(editor->minimumSizeHint().width(), minimaEditor);
        QCOMPARE(ventana.minimumSizeHint().width(), minimaVentana);
        // Drawn in the notices' amber.
        const QImage imagen = estado->grab().toImage();
        // One matching pixel is enough, and the loops stop there. No white or grey can match,
        // since equal channels cannot be above 200 in red and below 150 in blue at once.
        bool ambar = false;
        for (int y = 0; y < imagen.height() && !ambar; ++y) {
            for (int x = 0; x < imagen.width() && !ambar; ++x) {
                const QColor color = imagen.pixelColor(x, y);
                ambar = color.red() > 200 && color.green() > 150 && color.blue() < 150;
            }
        }
        QVERIFY(ambar);
    }

    // Presence through the relay: five avatars at most, then "+N"; a colour that is not one
    // gives the system blue; the name is the tooltip and its initials the text.
    void laPresenciaMuestraCincoAvataresYElResto_data()
    {
        // The counter is the number of people beyond five: 6 gives "+1", 7 gives "+2". Exactly
        // five gives no counter, written here as a null string.
        QTest::addColumn<int>("otros");
        QTest::addColumn<QString>("contador");
        QTest::newRow("cinco") << 5 << QString();
        QTest::newRow("seis") << 6 << "+1";
        QTest::newRow("siete") << 7 << "+2";
    }
    void laPresenciaMuestraCincoAvataresYElResto()
    {
        QFETCH(int, otros);
        QFETCH(QString, contador);
        m_entorno.relevo.ajustar({{"presencia", "conexion"}});
        QList<ServicioPrueba::Usuario> personas;
        QJsonObject roles;
        // Person 0 has a name of three words and a colour that cannot be read as one, person 1 a
        // valid colour, and the others no colour at all. The checks at the end look for the first
        // two.
        for (int i = 0; i < otros; ++i) {
            QJsonObject datos {
                {"nombre", i == 0 ? "Ana María López" : QString("Persona %1").arg(i)},
                {"correo", QString("p%1@t.test").arg(i)}};
            if (i == 0)
                datos.insert("color", "verde");
            if (i == 1)
                datos.insert("color", "#00ff00");
            personas.append(m_entorno.servicio.crearUsuario(datos));
            roles.insert(QString::number(personas.last().id), "editor");
        }
        const QString codigo = guionDeBeto("editor", roles);
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        // The test service is asked for the script's channel name, so that the other people can
        // join the same channel as the editor.
        const QString canal = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                  .toObject()
                                  .value("canal")
                                  .toString();
        // Each person needs a connection and a token of their own, since Cuenta holds only Ana's.
        // The vector keeps the connections alive; destroying one would take its person out of the
        // presence.
        std::vector<std::unique_ptr<EnVivoGuion>> canales;
        const QUrl base = m_entorno.servicio.base();
        for (const ServicioPrueba::Usuario &persona : std::as_const(personas)) {
            const QString token = persona.token;
            // The lambda copies `base` and `token`, because the client may be asked for after this
            // turn of the loop has ended.
            auto enVivo
                = std::make_unique<EnVivoGuion>([base, token] { return ClienteAPI(base, token); });
            enVivo->setYo(persona.id);
            enVivo->conectar(canal);
            canales.push_back(std::move(enVivo));
        }
        // Ana is connected as well but does not appear in the list: with five others there are six
        // connections and five members.
        QTRY_COMPARE_WITH_TIMEOUT(editor->sesion().enVivo()->miembros().size(), qsizetype(otros),
                                  10000);

        const QList<QLabel *> vistos = avatares(barra(*editor));
        QCOMPARE(vistos.size(), 5);
        auto *numero = barra(*editor).findChild<QLabel *>("contadorMiembros");
        // A missing counter label and one with an empty text both count as no counter, since
        // QString() equals an empty string.
        QCOMPARE(numero ? numero->text() : QString(), contador);
        // Neighbouring avatars begin 22 - 6 = 16 px apart, all along the row.
        for (int i = 0; i + 1 < vistos.size(); ++i)
            QCOMPARE(vistos.at(i + 1)->x() - vistos.at(i)->x(), 22 - 6);
        const QList<EnVivoGuion::Miembro> miembros = editor->sesion().enVivo()->miembros();
        // The avatars follow the session's member order, so the two lists are compared index by
        // index. The people may have joined in any order, hence the two special ones are
        // recognised by name and by colour, not by position.
        for (int i = 0; i < vistos.size(); ++i) {
            QCOMPARE(vistos.at(i)->toolTip(), miembros.at(i).nombre);
            QCOMPARE(vistos.at(i)->text(), Notas::iniciales(miembros.at(i).nombre));
            if (miembros.at(i).nombre == u"Ana María López") {
                QCOMPARE(vistos.at(i)->text(), u"AM");
                QCOMPARE(vistos.at(i)->property("relleno").value<QColor>(), QColor(0, 122, 255));
            } else if (miembros.at(i).color == u"#00ff00") {
                QCOMPARE(vistos.at(i)->property("relleno").value<QColor>(), QColor(0, 255, 0));
            }
        }
        for (auto &enVivo : canales)
            enVivo->cerrar();
    }

    // Once the relay is gone nobody is known to be here: the avatars go with the connection,
    // though the channel keeps the people last seen for when it reconnects.
    void sinRelevoNoQuedanAvatares()
    {
        m_entorno.relevo.ajustar({{"presencia", "conexion"}});
        const ServicioPrueba::Usuario carla
            = m_entorno.servicio.crearUsuario({{"nombre", "Carla"}, {"correo", "carla@t.test"}});
        const QString codigo
            = guionDeBeto("editor", QJsonObject {{QString::number(carla.id), "editor"}});
        // The relay goes down here: the next test starts the service and its relay afresh,
        // whatever happens below. Declared before the editor, it runs once the editor is gone.
        const auto alFinal = qScopeGuard([this] { m_entorno.servicio.detener(); });
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        const QString canal = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                  .toObject()
                                  .value("canal")
                                  .toString();
        const QUrl base = m_entorno.servicio.base();
        const QString token = carla.token;
        // Carla's own connection, made with her token, so that there is someone besides Ana to
        // show.
        EnVivoGuion otra([base, token] { return ClienteAPI(base, token); });
        otra.setYo(carla.id);
        otra.conectar(canal);
        QTRY_COMPARE_WITH_TIMEOUT(avatares(barra(*editor)).size(), 1, 10000);
        QCOMPARE(avatares(barra(*editor)).constFirst()->toolTip(), u"Carla");

        m_entorno.relevo.detener();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->sesion().enVivo()->conectado(), 10000);
        // The member list alone still holds Carla, so the bar cannot go by it: it has to take
        // conectado() into account as well.
        QCOMPARE(editor->sesion().enVivo()->miembros().size(), 1);
        QVERIFY(avatares(barra(*editor)).isEmpty());
        otra.cerrar();
    }

    // A new revision with its author and code; "Abrir la nueva" clears the script and chooses
    // the new code 0.2 s later. A missing or implausible code reopens the same script.
    void abrirLaNuevaReabreSoloUnCodigoDelServicio_data()
    {
        // Two things vary separately. The text names the author if there is one and is impersonal
        // otherwise. The code is the last part of the address and is used only if plausible:
        // "abc123" is, while ".." is not, and neither is one that begins with "archivo:", the
        // prefix of local scripts, which must not be chosen by a message from outside.
        QTest::addColumn<QJsonObject>("datos");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("nueva");
        QTest::newRow("código") << QJsonObject {{"url", "https://t.test/pro/abc123"},
                                                {"autorNombre", "Beto"}}
                                << "Beto creó una revisión nueva de este guion." << true;
        QTest::newRow("sin código") << QJsonObject {{"autorNombre", "Beto"}}
                                    << "Beto creó una revisión nueva de este guion." << false;
        QTest::newRow("archivo") << QJsonObject {{"url",
                                                  "https://t.test/pro/archivo:%2Fetc%2Fpasswd"}}
                                 << "Hay una revisión nueva de este guion." << false;
        QTest::newRow("punto punto") << QJsonObject {{"url", "https://t.test/pro/.."}}
                                     << "Hay una revisión nueva de este guion." << false;
    }
    void abrirLaNuevaReabreSoloUnCodigoDelServicio()
    {
        QFETCH(QJsonObject, datos);
        QFETCH(QString, texto);
        QFETCH(bool, nueva);
        const QString codigo = guionDeBeto("editor");
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // Choosing a script makes the main window put an editor in its centre within this same
        // call, which is why the cast below can follow without a wait.
        Navegacion::shared().setGuion(codigo);
        // A QPointer turns null if the window deletes the editor, which may happen once the script
        // is cleared. After the click the test looks only at Navegacion, not at the bar.
        QPointer<EditorNativo> editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor());
        // The notice published below arrives through this connection, so it has to be up first.
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        QWidget *aviso = hijo(barra(*editor), "avisoCambio");
        QVERIFY(!aviso->isVisible());

        const QString canal = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                  .toObject()
                                  .value("canal")
                                  .toString();
        m_entorno.relevo.publicar(canal, "guion.aviso",
                                  {{"tipo", "revision-nueva"}, {"datos", datos}});
        QTRY_VERIFY_WITH_TIMEOUT(aviso->isVisible(), 10000);
        QCOMPARE(textoDe(barra(*editor), "textoAviso"), texto);
        auto *abrir = barra(*editor).findChild<QPushButton *>("abrirNueva");
        QVERIFY(abrir->isVisible());
        QCOMPARE(abrir->text(), u"Abrir la nueva");

        // Each choice is recorded in order, so that the step through "no script" is seen as well
        // as the final code.
        QList<std::optional<QString>> elegidos;
        QObject escucha;
        connect(&Navegacion::shared(), &Navegacion::guionCambiado, &escucha,
                [&] { elegidos.append(Navegacion::shared().guion()); });
        // Started before the click, so the measured time can only be longer than the real delay.
        // The check is a lower bound, and a slow machine does not make it fail.
        QElapsedTimer reloj;
        reloj.start();
        QTest::mouseClick(abrir, Qt::LeftButton);
        // The script is cleared within the click itself. When the same code is chosen again
        // afterwards, this empty step in between is what makes it a reopening.
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QTRY_COMPARE(elegidos.size(), 2);
        QVERIFY(reloj.elapsed() >= 200);
        QCOMPARE(elegidos.at(0), std::nullopt);
        QCOMPARE(elegidos.at(1), std::optional<QString>(nueva ? QStringLiteral("abc123") : codigo));
        Navegacion::shared().setGuion(std::nullopt);
    }

    // "acceso-retirado" for the user shows its text without the button.
    void elAccesoRetiradoNoOfreceAbrir()
    {
        const QString codigo = guionDeBeto("editor");
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->sesion().enVivo()->conectado(), 10000);
        const QString canal = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                  .toObject()
                                  .value("canal")
                                  .toString();
        // The notice carries the id of the user it concerns, here Ana, whose session this is.
        m_entorno.relevo.publicar(
            canal, "guion.aviso",
            {{"tipo", "acceso-retirado"}, {"datos", QJsonObject {{"userId", m_entorno.ana.id}}}});
        QWidget *aviso = hijo(barra(*editor), "avisoCambio");
        QTRY_VERIFY_WITH_TIMEOUT(aviso->isVisible(), 10000);
        QCOMPARE(textoDe(barra(*editor), "textoAviso"),
                 u"Ya no tienes acceso para editar este guion.");
        QVERIFY(!hijo(barra(*editor), "abrirNueva")->isVisible());
        // Losing access leaves the bar as a reader sees it: the state turns to read-only and the
        // switch goes, without the script being reopened.
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Sólo lectura");
        QVERIFY(!hijo(barra(*editor), "interruptor")->isVisible());
    }

    // On a shared script a writer switches: "Editando" while editing changes nothing and shows
    // no notice; "Sugiriendo" turns suggestion mode on with its notice, and back.
    void elInterruptorCambiaElModoSugerencia()
    {
        const QString codigo = guionDeBeto("editor");
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QWidget *interruptor = hijo(barra(*editor), "interruptor");
        // The switch appears once the session knows that the script is shared, which may be after
        // the editor is ready.
        QTRY_VERIFY(interruptor->isVisible());
        ControlEditor &control = editor->control();
        auto *editando = interruptor->findChild<QPushButton *>("editando");
        auto *sugiriendo = interruptor->findChild<QPushButton *>("sugiriendo");
        // Created before the first click, so that the count covers it: pressing the mode already
        // in force must not even emit the signal, besides leaving the notice empty.
        QSignalSpy avisos(&control, &ControlEditor::avisoBreveCambiado);

        QTest::mouseClick(editando, Qt::LeftButton);
        QVERIFY(!control.sugiriendo);
        QCOMPARE(avisos.count(), 0);
        QCOMPARE(control.avisoBreve.value(), std::nullopt);

        QTest::mouseClick(sugiriendo, Qt::LeftButton);
        QVERIFY(control.sugiriendo);
        QCOMPARE(control.avisoBreve.value(),
                 std::optional<QString>("Modo sugerencia: lo que escribas se propone como cambio; "
                                        "otro editor lo acepta o lo rechaza."));
        QTest::mouseClick(editando, Qt::LeftButton);
        QVERIFY(!control.sugiriendo);
        QCOMPARE(
            control.avisoBreve.value(),
            std::optional<QString>("Modo edición: lo que escribas cambia el guion directamente."));
    }

    // The owner of a script nobody else works on, and a local script, get no switch.
    void sinCompartirNoHayInterruptor()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        // There is no event to wait for when something must not appear. The fixed wait gives a
        // late change of the sharing state time to arrive before the switch is checked.
        QTest::qWait(300);
        QVERIFY(!editor->sesion().compartido());
        QVERIFY(!hijo(barra(*editor), "interruptor")->isVisible());
        QCOMPARE(textoDe(barra(*editor), "estadoGuardado"), u"Guardado");
    }

    // The chevron flips "barrasOcultas" for every window, sliding this window's bars over
    // 0.15 s with an ease-out curve, and turns to show what it will do next.
    void elChevronOcultaYMuestraLasBarras()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Chevron");
        QVERIFY(editor);
        auto *chevron = barra(*editor).findChild<QToolButton *>("ocultarBarras");
        QCOMPARE(chevron->toolTip(), u"Ocultar barras");
        QCOMPARE(chevron->icon().name(), u"chevron.up");
        QWidget *herramientas = hijo(*editor, "barraHerramientas");
        QWidget *duracion = hijo(*editor, "barraDuracion");
        // The bars have no height until they are laid out, and the full height is needed below to
        // tell that they came back whole.
        QTRY_VERIFY(duracion->height() > 0);
        const int altoDuracion = duracion->height();
        auto *animacion = editor->findChild<QVariantAnimation *>("animacionBarras");
        QVERIFY(animacion);
        QCOMPARE(animacion->duration(), 150);
        // A curve drawn as a Bézier spline is checked by its type and by one point: a linear one
        // would give 0.5 at half time, an ease-out more.
        QCOMPARE(animacion->easingCurve().type(), QEasingCurve::BezierSpline);
        // Ease-out: fast at first, slow at the end.
        QVERIFY(animacion->easingCurve().valueForProgress(0.5) > 0.6);
        // The height is read at each step of the animation, so the whole slide is checked and not
        // only its ends. `escucha` is declared after the list and so disconnects before the list
        // is destroyed.
        QList<int> alturas;
        QObject escucha;
        connect(animacion, &QVariantAnimation::valueChanged, &escucha,
                [&] { alturas.append(duracion->height()); });

        QTest::mouseClick(chevron, Qt::LeftButton);
        // The preference, its stored value, the tooltip and the icon change with the click, before
        // the slide ends. toString() gives "true" whether the settings return a boolean or a text.
        QVERIFY(PreferenciasEditor::shared().barrasOcultas());
        QCOMPARE(QSettings().value("barrasOcultas").toString(), u"true");
        QCOMPARE(chevron->toolTip(), u"Mostrar barras");
        QCOMPARE(chevron->icon().name(), u"chevron.down");
        // When hiding, the bars stay visible until the slide is over, so this has to wait; when
        // showing, further down, they must be visible at once for the slide to be seen.
        QTRY_VERIFY(!duracion->isVisible() && !herramientas->isVisible());
        // Checked first because an empty list counts as sorted. Read backwards the heights must
        // rise, so they fell steadily, as in 40, 25, 10, 0; equal neighbours are allowed.
        QVERIFY(!alturas.isEmpty());
        QVERIFY(std::is_sorted(alturas.rbegin(), alturas.rend()));

        // Emptied so that only the heights of the way back are checked for a steady rise.
        alturas.clear();
        QTest::mouseClick(chevron, Qt::LeftButton);
        QVERIFY(!PreferenciasEditor::shared().barrasOcultas());
        QVERIFY(duracion->isVisible() && herramientas->isVisible());
        // The animation must have stopped before the list is read, or its last steps would be
        // missing from the check.
        QTRY_COMPARE(animacion->state(), QAbstractAnimation::Stopped);
        QVERIFY(std::is_sorted(alturas.begin(), alturas.end()));
        QTRY_COMPARE(duracion->height(), altoDuracion);
    }
};

// Q_OBJECT is used here in a source file, so the generated moc code has to be included after the
// class; without it the build lacks the class's meta-object.
REGISTRAR_PRUEBA(tst_BarraNegra)
#include "tst_BarraNegra.moc"
