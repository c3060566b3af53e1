#include "editor/EditorNativo.h"

#include "EntornoSesion.h"
#include "Modales.h"
#include "VentanaDePrueba.h"

#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/LocacionesSinConexion.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "aplicacion/CierreSesion.h"
#include "aplicacion/Delegado.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "editor/LlaveControlEditor.h"
#include "impresion/EditorPortada.h"
#include "impresion/TextoPortada.h"
#include "lectores/LectorGuion.h"
#include "menus/Comandos.h"
#include "menus/EjecutarMenu.h"
#include "plataforma/ColoresWeb.h"
#include "servicio/AnfitrionCuenta.h"
#include "sesion/SesionesAbiertas.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/RefrescoMenus.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QWindow>

using E = EntornoSesion;
using VentanaDePrueba::hijo;
using namespace Qt::StringLiterals;

namespace {

QString ruta(const QString &codigo)
{
    return codigo.mid(QStringLiteral("archivo:").size());
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

EditorNativo *editorDe(const VentanaPrincipal &ventana)
{
    return qobject_cast<EditorNativo *>(ventana.centralWidget());
}

// The names of the main window's toolbar buttons that show.
QStringList botonesVisibles(const VentanaPrincipal &ventana)
{
    QStringList nombres;
    for (const QAction *accion :
         ventana.findChild<QToolBar *>(QStringLiteral("barraPrincipal"))->actions()) {
        if (accion->isVisible() && !accion->objectName().isEmpty())
            nombres.append(accion->objectName());
    }
    return nombres;
}

// The alerts among what the desktop was asked for.
QStringList alertas(const Modales &modales)
{
    QStringList lista;
    for (const QString &visto : modales.vistos()) {
        if (visto.startsWith(u"alerta: "))
            lista.append(visto);
    }
    return lista;
}

// The offline copies' folder gives way to a file: nothing can be written inside it.
bool taparCopias()
{
    const QString carpeta = CopiaLocal::carpeta();
    QDir(carpeta).removeRecursively();
    QDir().mkpath(QFileInfo(carpeta).absolutePath());
    QFile tapon(carpeta);
    return tapon.open(QIODevice::WriteOnly);
}

// The folder as it was, empty.
void destaparCopias()
{
    QFile::remove(CopiaLocal::carpeta());
    QDir().mkpath(CopiaLocal::carpeta());
}

} // namespace

// The editor window: opening its script, the pending import, its states and notices, and
// closing with the last keystroke kept; through the main window and `Navegacion`.
class tst_EditorNativo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // The ".guion" files in the root of the local folder, where new scripts go.
    QStringList guionesLocales() const
    {
        return QDir(m_entorno.locales.path()).entryList({u"*.guion"_s}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EditorNativo").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }

    // A scene typed with real keys in a local script is there after closing and reopening it,
    // and its file reads back with it.
    void escribirCerrarYReabrirUnGuionLocal()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = editorDe(ventana);
        QVERIFY(editor);
        QCOMPARE(editor->sesion().codigo(), codigo);
        QTRY_VERIFY(editor->editor());
        QCOMPARE(editor->sesion().estado(), SesionGuion::Estado::listo());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());

        QTest::keyClicks(vista.viewport(), "INT. COCINA - NOCHE");
        // The list offers the time of day as typed: taking it completes nothing, and the same
        // Return opens the next line.
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), "Marta cuenta monedas.");
        QCOMPARE(parrafos(vista), QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));

        // Leaving the script closes the window at once, before the hand-back's wait is over.
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(E::textosDelArchivo(ruta(codigo)),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));

        Navegacion::shared().setGuion(codigo);
        editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor());
        QCOMPARE(E::textos(editor->sesion().renglones()),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));
        QCOMPARE(parrafos(editor->editor()->vista()),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
    }

    // Three scenes pasted with Ctrl+V into a new script are numbered 1, 2 and 3, in the session
    // and in the file it leaves behind.
    void tresEscenasPegadasSeNumeranSeguidas()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Pegado"));
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());

        QApplication::clipboard()->setText(
            QStringLiteral("INT. COCINA - NOCHE\n\nMarta cuenta monedas.\n\nEXT. PATIO - NOCHE\n\n"
                           "Llueve.\n\nINT. SALÓN - DÍA\n\nSuena el teléfono."));
        QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);

        auto numerosDeEscena = [](const QList<QJsonObject> &registros) {
            QStringList numeros;
            for (const QJsonObject &registro : registros) {
                if (registro.value("tipo").toString() == u"scene_heading")
                    numeros.append(registro.value("numero_escena").toVariant().toString());
            }
            return numeros;
        };
        const QStringList esperados {"1", "2", "3"};
        auto enSesion = [&editor] {
            QList<QJsonObject> registros;
            for (const Renglon &renglon : editor->sesion().renglones()) {
                QJsonObject registro = renglon.resto;
                registro.insert("tipo", renglon.tipo);
                registros.append(registro);
            }
            return registros;
        };
        QTRY_COMPARE(numerosDeEscena(enSesion()), esperados);

        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QFile archivo(ruta(codigo));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QList<QJsonObject> enArchivo;
        for (const QJsonValue &elemento :
             LectorGuion::leer(archivo.readAll()).value("contenido").toArray())
            enArchivo.append(elemento.toObject());
        QCOMPARE(numerosDeEscena(enArchivo), esperados);
    }

    // A cloud script opens from the service and its window's title names it.
    void abreUnGuionDeLaNube()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."}, {{"titulo", "La casa"}});
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        QCOMPARE(editor.findChild<QWidget *>("cargando")->isVisible(), true);
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        QCOMPARE(parrafos(editor.editor()->vista()),
                 QStringList({"INT. CASA - DIA", "Ana entra."}));
        QCOMPARE(editor.windowTitle(), u"La casa | Tavorline Dravelin");
    }

    // A script that cannot be opened shows why, builds no pages, and still closes its session.
    void unGuionQueNoAbreMuestraElError()
    {
        const QString codigo
            = QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        auto editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->show();
        QTRY_VERIFY(editor->findChild<QWidget *>("error")->isVisible());
        QCOMPARE(editor->findChild<QLabel *>("titulo")->text(), u"No se pudo abrir el guion");
        QVERIFY(!editor->findChild<QLabel *>("detalle")->text().isEmpty());
        QCOMPARE(editor->findChild<QLabel *>("detalle")->text(), editor->sesion().estado().texto);
        QVERIFY(!editor->editor());
        editor.reset();
    }

    // A local file already open in one window is not opened in a second one: that window says
    // so, and the first comes forward.
    void unArchivoAbiertoEnOtraVentanaLaTraeAlFrente()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        EditorNativo primero(codigo);
        Areas::registrar(primero.control(), primero.sesion());
        primero.show();
        QTRY_VERIFY(primero.editor());
        QWidget otraVentana;
        otraVentana.show();
        otraVentana.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &otraVentana);

        // The new window takes the focus as it appears; what counts is that the first one is
        // brought forward after the other had it.
        QSignalSpy foco(qApp, &QGuiApplication::focusWindowChanged);
        auto segundo = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(segundo->control(), segundo->sesion());
        segundo->show();
        QTRY_VERIFY(segundo->findChild<QWidget *>("error")->isVisible());
        QCOMPARE(segundo->findChild<QLabel *>("detalle")->text(),
                 u"Este guion ya está abierto en otra ventana.");
        QVERIFY(!segundo->editor());
        const auto enfocada = [&](QWidget *ventana) {
            for (const QList<QVariant> &cambio : foco) {
                if (cambio.first().value<QWindow *>() == ventana->windowHandle())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(enfocada(&primero));
        segundo.reset();
        QCOMPARE(primero.sesion().estado(), SesionGuion::Estado::listo());
    }

    // A pending import for this script is taken once the opening ends, even a failed one, and
    // goes to the PDF import for "pdf" and to the other import otherwise; one for another script
    // is left for that script's window.
    void laImportacionPendiente_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("paraOtro");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QStringList>("alertas");
        const QStringList minimo {QString()};
        QTest::newRow("fountain") << "fountain" << false << true
                                  << QStringList({"INT. PATIO - DIA", "Luis corre."})
                                  << QStringList();
        QTest::newRow("pdf") << "pdf" << false << true << minimo
                             << QStringList(
                                    "Error, el archivo no se pudo importar. Probablemente esté "
                                    "dañado, protegido, o no tenga texto seleccionable (un PDF "
                                    "escaneado como imagen no se puede leer).");
        QTest::newRow("para otro guion") << "fountain" << true << true << minimo << QStringList();
        QTest::newRow("la apertura falla")
            << "fountain" << false << false << QStringList() << QStringList();
    }
    void laImportacionPendiente()
    {
        QFETCH(QString, formato);
        QFETCH(bool, paraOtro);
        QFETCH(bool, abre);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, alertas);
        const QString codigo = abre
            ? GuardadoLocal::nuevo(QString(), QStringLiteral("Patio"))
            : QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        // A fountain text; the PDF import cannot read it as a PDF.
        const QString archivo = m_entorno.locales.filePath("importar." + formato);
        QFile escrito(archivo);
        QVERIFY(escrito.open(QIODevice::WriteOnly));
        escrito.write("INT. PATIO - DIA\n\nLuis corre.\n");
        escrito.close();
        const QString guion = paraOtro ? QStringLiteral("archivo:/otro.guion") : codigo;
        const Navegacion::Importacion pendiente {formato, QUrl::fromLocalFile(archivo), guion};
        Navegacion::shared().setGuion(guion);
        Navegacion::shared().setImportarAlAbrir(pendiente);

        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        QStringList recibidas;
        editor.sesion().setAlertaImportacion(
            [&](const QString &texto) { recibidas.append(texto); });
        editor.show();
        QTRY_VERIFY(editor.sesion().estado() != SesionGuion::Estado::cargando());
        if (paraOtro) {
            QTest::qWait(50);
            QCOMPARE(Navegacion::shared().importarAlAbrir(), std::optional(pendiente));
        } else {
            QTRY_VERIFY(!Navegacion::shared().importarAlAbrir());
        }
        QTRY_COMPARE_WITH_TIMEOUT(recibidas, alertas, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor.sesion().renglones()), textos, 10000);
        if (abre)
            QTRY_COMPARE(parrafos(editor.editor()->vista()), textos);
    }

    // The session's notice appears in an alert; closing the alert clears it.
    void elAvisoDeLaSesionSeMuestraYSeBorra()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Aviso"));
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        QTRY_VERIFY(editor.editor());
        editor.sesion().setAviso(QStringLiteral("Algo pasó."));
        QMessageBox *alerta = editor.findChild<QMessageBox *>("aviso");
        QVERIFY(alerta);
        QTRY_VERIFY(alerta->isVisible());
        QCOMPARE(alerta->windowTitle(), u"Tavorline");
        QCOMPARE(alerta->text(), u"Algo pasó.");
        QCOMPARE(alerta->buttons().size(), 1);
        QCOMPARE(alerta->buttons().constFirst()->text(), u"Aceptar");
        alerta->buttons().constFirst()->click();
        QCOMPARE(editor.sesion().aviso(), std::nullopt);
    }

    // The script's folder stops taking writes while the user types: the automatic save that
    // fails then says so in the bar's saved state and leaves the keyboard to the script, so every
    // key typed across that moment lands in the script. The user's own save still brings the
    // alert, and once the folder takes writes again the file holds everything.
    void unGuardadoAutomaticoFallidoNoQuitaElTeclado_data()
    {
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("carpeta de sólo lectura") << true;
        QTest::newRow("una carpeta donde estaba el archivo") << false;
    }
    void unGuardadoAutomaticoFallidoNoQuitaElTeclado()
    {
        QFETCH(bool, soloLectura);
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Cocina"));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QString archivo = ruta(sesion.codigo());
        const QString carpeta = QFileInfo(archivo).absolutePath();
        SesionGuion::EsperasGuardado esperas;
        esperas.guardado = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        auto *estado = editor->findChild<QLabel *>(QStringLiteral("estadoGuardado"));
        QVERIFY(estado);
        const auto alerta = [editor]() -> QMessageBox * {
            auto *caja = editor->findChild<QMessageBox *>(QStringLiteral("aviso"));
            return caja && caja->isVisible() ? caja : nullptr;
        };
        const QString fallo = QStringLiteral("No se pudo guardar el archivo: ");

        QTest::keyClicks(QApplication::focusWidget(), "INT. COCINA - NOCHE");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Marta cuenta");
        QTRY_COMPARE(E::textosDelArchivo(archivo),
                     QStringList({"INT. COCINA - NOCHE", "Marta cuenta"}));

        const auto abrir = qScopeGuard([&] {
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir().rmdir(archivo);
        });
        if (soloLectura) {
            QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
            // The superuser writes in any folder: only a real refusal makes the case.
            QFile prueba(carpeta + QStringLiteral("/prueba"));
            if (prueba.open(QIODevice::WriteOnly)) {
                prueba.remove();
                QSKIP("this user writes in read-only folders");
            }
        } else {
            // No write can replace a folder.
            QVERIFY(QFile::remove(archivo));
            QVERIFY(QDir().mkdir(archivo));
        }

        // Typed as the keyboard does: each key goes to whatever holds the focus.
        QTest::keyClicks(QApplication::focusWidget(), " alfa ");
        QTRY_VERIFY(estado->text().startsWith(fallo) || alerta());
        QTest::keyClicks(QApplication::focusWidget(), "beta y gama.");

        const QStringList escritas {"INT. COCINA - NOCHE", "Marta cuenta alfa beta y gama."};
        QCOMPARE(parrafos(vista), escritas);
        QTRY_COMPARE(E::textos(sesion.renglones()), escritas);
        QVERIFY(!alerta());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(vista.hasFocus());
        QVERIFY2(estado->text().startsWith(fallo), qPrintable(estado->text()));
        QVERIFY(estado->text().size() > fallo.size()); // the reason
        QVERIFY(sesion.sinEnviar());

        // The user's own save (Archivo ▸ Guardar, as the menu bar chooses it) brings the alert.
        editor->control().acciones().elegir(QStringLiteral("guardar"));
        QTRY_VERIFY(alerta());
        QCOMPARE(alerta()->text(), estado->text());
        alerta()->buttons().constFirst()->click();
        QTRY_VERIFY(vista.hasFocus());

        // With the folder writable again, the next save writes every key typed.
        QVERIFY(
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!soloLectura)
            QVERIFY(QDir().rmdir(archivo));
        QTest::keyClicks(QApplication::focusWidget(), " Fin.");
        const QStringList todas {"INT. COCINA - NOCHE", "Marta cuenta alfa beta y gama. Fin."};
        QTRY_COMPARE(E::textosDelArchivo(archivo), todas);
        QTRY_COMPARE(estado->text(), u"Guardado");
    }

    // The script's file stops taking writes while the user types, and the user then leaves the
    // script as the window offers it: the window says why and keeps the script, whose text still
    // takes the keys, and its toolbar stays the editor's all along; nothing is made for the script
    // that would have come. Once the file takes writes again leaving writes every word typed.
    void dejarUnGuionQueNoSePuedeGuardarLoMantieneAbierto_data()
    {
        QTest::addColumn<QString>("salida");
        // Where new scripts go: this computer, or the account's.
        QTest::addColumn<bool>("enEsteEquipo");
        QTest::newRow("el botón Guiones") << "botonGuiones" << true;
        QTest::newRow("Archivo ▸ Guiones") << "guiones" << true;
        QTest::newRow("Archivo ▸ Nuevo guion en este equipo") << "nuevoGuion" << true;
        QTest::newRow("Archivo ▸ Nuevo guion en la cuenta") << "nuevoGuion" << false;
        QTest::newRow("abrir otro archivo") << "guion" << true;
        QTest::newRow("un archivo del escritorio en este equipo") << "importar" << true;
        QTest::newRow("un archivo del escritorio en la cuenta") << "importar" << false;
    }
    void dejarUnGuionQueNoSePuedeGuardarLoMantieneAbierto()
    {
        QFETCH(QString, salida);
        QFETCH(bool, enEsteEquipo);
        QSettings().setValue(u"modoGuardado"_s, enEsteEquipo ? u"local"_s : u"web"_s);
        const auto modo = qScopeGuard([] { QSettings().remove(u"modoGuardado"_s); });
        const QString otro = GuardadoLocal::nuevo(QString(), QStringLiteral("Otro"));
        QTemporaryDir fuera;
        QVERIFY(fuera.isValid());
        const QString fountain = fuera.filePath(u"Alacena.fountain"_s);
        {
            QFile archivo(fountain);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write("INT. ALACENA - DÍA\n\nNada.\n");
        }
        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Despensa"));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QString codigo = sesion.codigo();
        const QString archivo = ruta(codigo);
        SesionGuion::EsperasGuardado esperas;
        esperas.guardado = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        Modales modales;
        QStringList barraConLaAlerta;
        const auto dejar = [&] {
            if (salida == u"guion")
                modales.agregar(Modales::elegir(ruta(otro)));
            modales.agregar([&](const Modales::Modal &) {
                barraConLaAlerta = botonesVisibles(ventana);
                return std::optional<QString>();
            });
            if (salida == u"botonGuiones") {
                auto *barra = ventana.findChild<QToolBar *>(QStringLiteral("barraPrincipal"));
                QTest::mouseClick(barra->widgetForAction(ventana.accionGuiones()), Qt::LeftButton);
            } else if (salida == u"guion") {
                editor->control().ejecutarArchivo(salida);
            } else if (salida == u"importar") {
                Comandos::abrirRuta(fountain, [](const QString &) {});
            } else {
                EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(salida),
                                       &editor->control(), &generales);
            }
        };

        QTest::keyClicks(QApplication::focusWidget(), "INT. DESPENSA - NOCHE");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Rosa cuenta latas");
        QTRY_COMPARE(E::textosDelArchivo(archivo),
                     QStringList({"INT. DESPENSA - NOCHE", "Rosa cuenta latas"}));

        // No write can replace a folder, whoever runs the program.
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));
        QTest::keyClicks(QApplication::focusWidget(), " y botes");
        QTRY_VERIFY(sesion.falloArchivo());
        const QString fallo = *sesion.falloArchivo();
        QVERIFY2(fallo.startsWith(u"No se pudo guardar el archivo: "), qPrintable(fallo));
        const QStringList locales = guionesLocales();
        const qsizetype creados = m_entorno.peticiones(u"guiones"_s, u"POST"_s);

        dejar();
        QTRY_COMPARE(alertas(modales), QStringList({u"alerta: "_s + fallo}));
        QCOMPARE(modales.escritorio().avisos().constLast().detalle,
                 u"El guion sigue abierto para que no pierdas los cambios. Guárdalos en otro "
                 u"lugar o vuelve a intentarlo.");
        QCOMPARE(barraConLaAlerta, QStringList({u"guiones"_s}));
        // The window kept the script and the navigation is back on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(ventana.identidad(), codigo);
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QVERIFY(!Navegacion::shared().importarAlAbrir());
        QCOMPARE(botonesVisibles(ventana), QStringList({u"guiones"_s}));
        QCOMPARE(guionesLocales(), locales);
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"POST"_s), creados);
        QVERIFY(vista.hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), " de tomate.");
        const QStringList escritas {"INT. DESPENSA - NOCHE",
                                    "Rosa cuenta latas y botes de tomate."};
        QCOMPARE(parrafos(vista), escritas);

        QVERIFY(QDir().rmdir(archivo));
        dejar();
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(E::textosDelArchivo(archivo), escritas);
        QCOMPARE(alertas(modales).size(), 1);
    }

    // A new script asked for while a file still opens waits for it. When the script shown then
    // cannot be left (its file takes no writes), it stays once the window has said why, and what
    // the user typed meanwhile, held for the new script, goes into it, every key in order: from
    // the home, where the file's script came up during the wait, as from the editor.
    void loEscritoParaUnGuionNuevoVaAlQueNoSeDeja_data()
    {
        QTest::addColumn<bool>("desdeElInicio");
        QTest::newRow("Archivo ▸ Nuevo guion en el inicio") << true;
        QTest::newRow("Archivo ▸ Nuevo guion en el editor") << false;
    }
    void loEscritoParaUnGuionNuevoVaAlQueNoSeDeja()
    {
        QFETCH(bool, desdeElInicio);
        QSettings().setValue(u"modoGuardado"_s, u"local"_s);
        const auto modo = qScopeGuard([] { QSettings().remove(u"modoGuardado"_s); });
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        Modales modales;
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Despensa"_s);
        const QString archivo = ruta(codigo);

        // A file opening, whose script is this one.
        std::optional<Navegacion::Apertura> apertura(std::in_place, Navegacion::shared());
        QPointer<EditorNativo> editor;
        const auto elegirSuGuion = [&] {
            Navegacion::shared().setGuion(codigo);
            editor = editorDe(ventana);
            return editor && QTest::qWaitFor([&] { return editor && editor->editor(); }, 10000);
        };
        if (!desdeElInicio)
            QVERIFY(elegirSuGuion());
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(u"nuevoGuion"_s),
                               editor ? &editor->control() : nullptr, &generales);
        if (desdeElInicio)
            QVERIFY(elegirSuGuion());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));

        // The script has a change its file cannot take: no write can replace a folder.
        SesionGuion &sesion = editor->sesion();
        sesion.editar(E::conTexto(sesion.renglones(), 0, u"Rosa cuenta latas"_s));
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));
        const QStringList locales = guionesLocales();
        VistaGuion &vista = editor->editor()->vista();
        QTRY_COMPARE(parrafos(vista), QStringList {u"Rosa cuenta latas"_s});
        QTextCursor alFinal(vista.documento());
        alFinal.movePosition(QTextCursor::End);
        vista.ponerCursor(alFinal);
        QTRY_VERIFY(vista.hasFocus());

        // Typed for the new script, and held for it.
        QTest::keyClicks(&vista, " y botes");
        QCOMPARE(parrafos(vista), QStringList {u"Rosa cuenta latas"_s});
        QVERIFY(alertas(modales).isEmpty());

        // The file's script has opened: the new script is asked for, and this one refuses.
        apertura.reset();
        QTRY_COMPARE(alertas(modales).size(), 1);
        QVERIFY2(alertas(modales).constFirst().startsWith(u"alerta: No se pudo guardar el archivo"),
                 qPrintable(alertas(modales).constFirst()));
        QTRY_COMPARE(parrafos(vista), QStringList {u"Rosa cuenta latas y botes"_s});
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(guionesLocales(), locales);
        // And the keys go on where they are typed.
        QTest::keyClicks(&vista, " de tomate.");
        QCOMPARE(parrafos(vista), QStringList {u"Rosa cuenta latas y botes de tomate."_s});
        QCOMPARE(alertas(modales).size(), 1);
    }

    // A cloud script's offline copy stops taking writes while the user types: the saved state
    // says so, with the whole reason in its tooltip, and no alert takes the keys meant for the
    // script. The next copy that can be written clears it.
    void unaCopiaSinConexionFallidaNoQuitaElTeclado()
    {
        const QString codigo = m_entorno.crearGuion({"INT. FARO - NOCHE", "Llueve."});
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        SesionGuion::EsperasGuardado esperas;
        esperas.copia = std::chrono::milliseconds(1);
        editor->sesion().setEsperasGuardado(esperas);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        auto *estado = editor->findChild<QLabel *>(QStringLiteral("estadoGuardado"));
        QVERIFY(estado);
        const auto alerta = [editor]() -> QMessageBox * {
            auto *caja = editor->findChild<QMessageBox *>(QStringLiteral("aviso"));
            return caja && caja->isVisible() ? caja : nullptr;
        };
        const QString fallo = QStringLiteral("No se pudo guardar la copia sin conexión: ");

        // The copies' folder gives way to a file: nothing can be written inside it.
        const QString carpeta = CopiaLocal::carpeta();
        const auto restaurar = qScopeGuard([&] {
            QFile::remove(carpeta);
            QDir().mkpath(carpeta);
        });
        QVERIFY(QDir(carpeta).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(carpeta).absolutePath()));
        QFile tapon(carpeta);
        QVERIFY(tapon.open(QIODevice::WriteOnly));
        tapon.close();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), " Truena");
        QTRY_VERIFY(estado->text().startsWith(fallo) || alerta());
        QTest::keyClicks(QApplication::focusWidget(), " y sopla.");

        QCOMPARE(parrafos(vista), QStringList({"INT. FARO - NOCHE", "Llueve. Truena y sopla."}));
        QVERIFY(!alerta());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(vista.hasFocus());
        QVERIFY2(estado->text().startsWith(fallo), qPrintable(estado->text()));
        QVERIFY(estado->text().size() > fallo.size()); // the reason
        QCOMPARE(estado->toolTip(), estado->text());

        QVERIFY(QFile::remove(carpeta));
        QTest::keyClicks(QApplication::focusWidget(), " Fin.");
        QTRY_VERIFY(!estado->text().startsWith(fallo));
        QCOMPARE(estado->toolTip(), QString());
        QVERIFY(!alerta());
    }

    // Signing out while the cloud script open has edits the service has not taken and its offline
    // copy cannot be written: one alert says why, and the sign-out stops there, the account, the
    // script in its window and the offline copies as they were. Leaving it once the copy can be
    // written keeps every word typed in the copy.
    void cerrarSesionConUnaCopiaQueNoSePuedeGuardarNoCierraNada()
    {
        AnfitrionCuenta anfitrion;
        anfitrion.pasos = CierreSesion::pasos();
        const AnfitrionCuenta::Reemplazo anfitrionPuesto(anfitrion);
        const QString codigo = m_entorno.crearGuion({"INT. FARO - NOCHE", "Llueve."});
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        SesionGuion &sesion = editor->sesion();
        SesionGuion::EsperasGuardado esperas;
        esperas.copia = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        QTRY_VERIFY(editor->editor()->vista().hasFocus());

        // The service takes no update, and the copies' folder gives way to a file: nothing can
        // be written inside it.
        m_entorno.servicio.fallar(
            {{u"ruta"_s, u"guiones/*"_s}, {u"cortar"_s, true}, {u"veces"_s, 1000}});
        const QString carpeta = CopiaLocal::carpeta();
        const auto restaurar = qScopeGuard([&] {
            QFile::remove(carpeta);
            QDir().mkpath(carpeta);
        });
        QVERIFY(QDir(carpeta).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(carpeta).absolutePath()));
        QFile tapon(carpeta);
        QVERIFY(tapon.open(QIODevice::WriteOnly));
        tapon.close();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), " Truena.");
        QTRY_VERIFY(sesion.falloArchivo());
        const QString fallo = *sesion.falloArchivo();
        QVERIFY2(fallo.startsWith(u"No se pudo guardar la copia sin conexión: "),
                 qPrintable(fallo));
        Modales modales;

        Tareas::esperar(Cuenta::shared().cerrarConfirmando());

        QCOMPARE(alertas(modales), QStringList({u"alerta: "_s + fallo}));
        QCOMPARE(modales.escritorio().avisos().constLast().detalle,
                 u"El guion sigue abierto para que no pierdas los cambios. Guárdalos en otro "
                 u"lugar o vuelve a intentarlo.");
        QCOMPARE(Cuenta::shared().token(), std::optional(m_entorno.ana.token));
        QCOMPARE(m_entorno.peticiones(u"salir"_s), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(botonesVisibles(ventana), QStringList({u"guiones"_s}));

        QVERIFY(QFile::remove(carpeta));
        auto *barra = ventana.findChild<QToolBar *>(QStringLiteral("barraPrincipal"));
        QTest::mouseClick(barra->widgetForAction(ventana.accionGuiones()), Qt::LeftButton);
        QTRY_VERIFY(editor.isNull());
        const std::optional<CopiaLocal> escrita = CopiaLocal::leer(codigo, carpeta);
        QVERIFY(escrita);
        QVERIFY(!escrita->pendientes.isEmpty());
        QStringList lineas;
        const QByteArray contenido
            = NucleoColaboracion::compartido()->contenido(escrita->estado, QStringList());
        for (const QJsonValue &elemento :
             QJsonDocument::fromJson(contenido).object().value("elementos").toArray())
            lineas.append(elemento.toObject().value("texto").toString());
        QCOMPARE(lineas, QStringList({"INT. FARO - NOCHE", "Llueve. Truena."}));
        QCOMPARE(alertas(modales).size(), 1);
    }

private:
    // Opens the cloud script `codigo` in `ventana`, then makes the service take no update and the
    // offline copy unwritable (the caller restores it with `destaparCopias`), and types at the
    // script's end until the session reports the failure, which `fallo` gets.
    void abrirSinPoderGuardar(VentanaPrincipal &ventana, const QString &codigo,
                              QPointer<EditorNativo> &editor, QString &fallo)
    {
        Navegacion::shared().setGuion(codigo);
        editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        SesionGuion &sesion = editor->sesion();
        SesionGuion::EsperasGuardado esperas;
        esperas.copia = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        QTRY_VERIFY(editor->editor()->vista().hasFocus());
        m_entorno.servicio.fallar({{u"ruta"_s, u"guiones/*"_s},
                                   {u"metodo"_s, u"POST"_s},
                                   {u"cortar"_s, true},
                                   {u"veces"_s, 1000}});
        QVERIFY(taparCopias());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), " Truena.");
        QTRY_VERIFY(sesion.falloArchivo());
        fallo = *sesion.falloArchivo();
    }

private Q_SLOTS:
    // Sending a cloud script to the trash, or leaving one shared with the user, while its edits
    // are neither on the service nor in its offline copy: one alert says why, the service is not
    // asked and the script stays open in its window. Once the copy can be written, the service
    // takes the request and the window goes back to the library.
    void dejarEnLaNubeUnGuionQueNoSePuedeGuardarNoLlegaAlServicio_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<QString>("boton");
        // What follows the script's address in the request that does it.
        QTest::addColumn<QString>("resto");
        QTest::addColumn<bool>("compartidoConAna");
        QTest::newRow("papelera") << u"papelera"_s << u"¿Mandar este guion a la papelera?"_s
                                  << u"Mandar a la papelera"_s << QString() << false;
        // The stand-in's notice is titled by the script.
        QTest::newRow("quitar de compartidos")
            << u"compartidos"_s << u"Prueba"_s << u"Quitar"_s << u"/compartido"_s << true;
    }
    void dejarEnLaNubeUnGuionQueNoSePuedeGuardarNoLlegaAlServicio()
    {
        QFETCH(QString, accion);
        QFETCH(QString, pregunta);
        QFETCH(QString, boton);
        QFETCH(QString, resto);
        QFETCH(bool, compartidoConAna);
        QJsonObject extra;
        if (compartidoConAna) {
            extra = {{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}}}};
        }
        const QString codigo = m_entorno.crearGuion({"INT. FARO - NOCHE", "Llueve."}, extra);
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        const auto restaurar = qScopeGuard(&destaparCopias);
        QPointer<EditorNativo> editor;
        QString fallo;
        abrirSinPoderGuardar(ventana, codigo, editor, fallo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(fallo.startsWith(u"No se pudo guardar la copia sin conexión: "),
                 qPrintable(fallo));
        Modales modales({Modales::pulsar(boton)});

        QVERIFY(editor->control().ejecutarArchivo(accion));

        QTRY_COMPARE(alertas(modales),
                     QStringList({u"alerta: "_s + pregunta, u"alerta: "_s + fallo}));
        QCOMPARE(modales.escritorio().avisos().constLast().detalle,
                 u"El guion sigue abierto para que no pierdas los cambios. Guárdalos en otro "
                 u"lugar o vuelve a intentarlo.");
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, resto), u"DELETE"_s), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(parrafos(editor->editor()->vista()),
                 QStringList({"INT. FARO - NOCHE", "Llueve. Truena."}));

        destaparCopias();
        modales.agregar(Modales::pulsar(boton));
        QVERIFY(editor->control().ejecutarArchivo(accion));
        QTRY_VERIFY_WITH_TIMEOUT(editor.isNull(), 10000);
        QCOMPARE(m_entorno.peticiones(E::ruta(codigo, resto), u"DELETE"_s), 1);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(alertas(modales).size(), 3);
    }

    // Signing out, and a cloud script opened while the service answered, whose edits the service
    // has not taken and whose offline copy cannot be written: one alert says why and the sign-out
    // stops before anything on this computer goes. The keychain entry, the token, the offline
    // locations and the script in its window stay.
    void cerrarSesionConUnGuionAbiertoMientrasRespondeElServicioNoBorraNada()
    {
        AnfitrionCuenta anfitrion;
        anfitrion.pasos = CierreSesion::pasos();
        const AnfitrionCuenta::Reemplazo anfitrionPuesto(anfitrion);
        const QUrl servidor = Cuenta::shared().servidor();
        Llavero::guardar(m_entorno.ana.token, servidor);
        const auto sinLlave = qScopeGuard([&] { Llavero::borrar(servidor); });
        const QString locaciones = LocacionesSinConexion::carpeta();
        QVERIFY(QDir().mkpath(locaciones));
        const QString marca = QDir(locaciones).filePath(u"marca"_s);
        {
            QFile archivo(marca);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
        }
        const auto sinLocaciones = qScopeGuard([&] { QDir(locaciones).removeRecursively(); });
        const QString codigo = m_entorno.crearGuion({"INT. FARO - NOCHE", "Llueve."});
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        // The sign-out's request waits for the test, and is then answered without ending the
        // token, so no refused request elsewhere drops it meanwhile.
        m_entorno.servicio.fallar(
            {{u"ruta"_s, u"salir"_s}, {u"retener"_s, u"salir"_s}, {u"estado"_s, 204}});
        QCoro::Task<> cierre = Cuenta::shared().cerrar();
        QTRY_COMPARE(m_entorno.peticiones(u"salir"_s), 1);

        const auto restaurar = qScopeGuard(&destaparCopias);
        QPointer<EditorNativo> editor;
        QString fallo;
        abrirSinPoderGuardar(ventana, codigo, editor, fallo);
        if (QTest::currentTestFailed())
            return;
        Modales modales;

        m_entorno.servicio.soltar(u"salir"_s);
        Tareas::esperar(std::move(cierre));

        QCOMPARE(alertas(modales), QStringList({u"alerta: "_s + fallo}));
        QCOMPARE(Cuenta::shared().token(), std::optional(m_entorno.ana.token));
        QCOMPARE(Llavero::leer(servidor), std::optional(m_entorno.ana.token));
        QVERIFY(QFile::exists(marca));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(parrafos(editor->editor()->vista()),
                 QStringList({"INT. FARO - NOCHE", "Llueve. Truena."}));
    }

    // Quitting, as the application asks when its main window closes, while the script's file
    // cannot be written: quitting stops with one alert that says why, and goes ahead with the
    // words in the file once it can be written.
    void salirConUnArchivoQueNoSePuedeGuardarAvisaUnaVez()
    {
        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Ático"));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        const QString archivo = ruta(sesion.codigo());
        // Only quitting writes the file here.
        SesionGuion::EsperasGuardado esperas;
        esperas.guardado = std::chrono::hours(1);
        sesion.setEsperasGuardado(esperas);
        QTRY_VERIFY(editor->editor()->vista().hasFocus());
        Delegado delegado(SesionesAbiertas::shared());
        connect(&ventana, &VentanaPrincipal::cierrePedido, &delegado, &Delegado::salir);
        QSignalSpy cancelada(&delegado, &Delegado::salidaCancelada);
        QSignalSpy aceptada(&delegado, &Delegado::salidaAceptada);
        Modales modales;

        QTest::keyClicks(QApplication::focusWidget(), "INT. ÁTICO - DÍA");
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));

        QVERIFY(!ventana.close());
        QTRY_COMPARE(cancelada.count(), 1);
        QVERIFY(sesion.falloArchivo());
        QCOMPARE(alertas(modales), QStringList({u"alerta: "_s + *sesion.falloArchivo()}));
        QCOMPARE(modales.escritorio().abiertos(), 0);
        QCOMPARE(sesion.aviso(), std::nullopt);
        QVERIFY(editor);

        QVERIFY(QDir().rmdir(archivo));
        QVERIFY(!ventana.close());
        QTRY_COMPARE(aceptada.count(), 1);
        QCOMPARE(E::textosDelArchivo(archivo), QStringList({"INT. ÁTICO - DÍA"}));
        QCOMPARE(alertas(modales).size(), 1);
    }

    // ---- Menus and the window as a whole

    // The signature of a fresh script starts with "-" and has eleven fields; toggling the format
    // bar changes its fifth field and the shared signature once; two windows with the same
    // values give the same signature.
    void laFirmaDeMenus()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Firma");
        QVERIFY(editor);
        const QStringList campos = editor->firmaMenus().split(u'|');
        QCOMPARE(campos.size(), 11);
        QCOMPARE(campos.first(), u"-");
        QCOMPARE(campos.mid(1),
                 QStringList({"false", "true", "false", "false", "false", "false", "false", "false",
                              "anclado", "false"}));
        QCOMPARE(RefrescoMenus::shared().firma(), editor->firmaMenus());

        QSignalSpy cambios(&RefrescoMenus::shared(), &RefrescoMenus::firmaCambiada);
        editor->control().ponerMostrarBarraFormato(true);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(RefrescoMenus::shared().firma().split(u'|').at(4), u"true");
        QCOMPARE(RefrescoMenus::shared().firma(), editor->firmaMenus());

        EditorNativo otro(GuardadoLocal::nuevo(QString(), "Otra firma"));
        Areas::registrar(otro.control(), otro.sesion());
        otro.show();
        QTRY_VERIFY(otro.editor());
        QCOMPARE(otro.firmaMenus(), editor->firmaMenus());
    }

    // The controller of the editor in the active window is published for the menus; a sheet
    // over that window keeps it; another window takes its place; hiding withdraws it.
    void laLlaveDelControlSigueALaVentanaActiva()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Llave");
        QVERIFY(editor);
        LlaveControlEditor &llave = LlaveControlEditor::shared();
        QTRY_COMPARE(llave.control(), &editor->control());

        editor->control().acciones().abrir(QStringLiteral("calendario"));
        QDialog *hoja = editor->hojas().mostrada("calendario");
        QVERIFY(hoja);
        QVERIFY(QTest::qWaitForWindowActive(hoja));
        QCOMPARE(llave.control(), &editor->control());
        editor->control().acciones().cerrar(QStringLiteral("calendario"));

        QSignalSpy cambios(&llave, &LlaveControlEditor::controlCambiado);
        auto otro = std::make_unique<EditorNativo>(GuardadoLocal::nuevo(QString(), "Otra llave"));
        Areas::registrar(otro->control(), otro->sesion());
        otro->show();
        otro->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(otro.get()));
        QTRY_COMPARE(llave.control(), &otro->control());
        QVERIFY(cambios.count() >= 1);

        otro->hide();
        QVERIFY(llave.control() != &otro->control());
        ventana.activateWindow();
        QTRY_COMPARE(llave.control(), &editor->control());
        otro.reset();
        QCOMPARE(llave.control(), &editor->control());

        Navegacion::shared().setGuion(std::nullopt);
        QTRY_COMPARE(llave.control(), nullptr);
    }

    // The window and its sheets keep a light palette under a dark desktop, and the loading state
    // sits on the canvas colour.
    void laVentanaEsClaraConUnEscritorioOscuro()
    {
        const QPalette antes = QApplication::palette();
        QPalette oscura = antes;
        for (const auto rol : {QPalette::Window, QPalette::Base, QPalette::Button})
            oscura.setColor(rol, QColor(30, 30, 32));
        for (const auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            oscura.setColor(rol, QColor(232, 232, 234));
        QApplication::setPalette(oscura);
        auto restaurar = qScopeGuard([&] { QApplication::setPalette(antes); });

        EditorNativo cargando(GuardadoLocal::nuevo(QString(), "Lienzo"));
        Areas::registrar(cargando.control(), cargando.sesion());
        QWidget *pantalla = hijo(cargando, "cargando");
        QVERIFY(pantalla->autoFillBackground());
        QCOMPARE(pantalla->palette().color(QPalette::Window), Web::colorLienzo());
        QCOMPARE(Web::colorLienzo(), QColor::fromRgbF(0.831f, 0.831f, 0.847f));

        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Claro");
        QVERIFY(editor);
        QVERIFY(editor->palette().color(QPalette::Window).lightness() > 200);
        QVERIFY(editor->palette().color(QPalette::WindowText).lightness() < 80);
        QVERIFY(hijo(*editor, "barraNegra")->palette().color(QPalette::Window).lightness() > 200);
        editor->control().acciones().abrir(QStringLiteral("reportes"));
        QDialog *hoja = editor->hojas().mostrada("reportes");
        QVERIFY(hoja);
        QVERIFY(hoja->palette().color(QPalette::Window).lightness() > 200);
        // A change of the desktop's colours afterwards leaves it light.
        QApplication::setPalette(oscura);
        QVERIFY(editor->palette().color(QPalette::Window).lightness() > 200);
    }

    // The title page lies over the whole window in every state, until its "Cancelar".
    void laPortadaCubreLaVentanaEnCualquierEstado()
    {
        const QString codigo
            = QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.resize(800, 600);
        editor.control().acciones().abrir(QStringLiteral("portada"));
        QWidget *portada = hijo(editor, "portada");
        QCOMPARE(editor.sesion().estado(), SesionGuion::Estado::cargando());
        QVERIFY(portada->isVisibleTo(&editor));

        editor.show();
        QTRY_VERIFY(hijo(editor, "error")->isVisible());
        QVERIFY(portada->isVisible());
        QCOMPARE(portada->geometry(), editor.rect());
        QCOMPARE(editor.childAt(editor.rect().center()) == portada
                     || portada->isAncestorOf(editor.childAt(editor.rect().center())),
                 true);
        QVERIFY(portada->findChild<EditorPortada *>()->isVisible());
        QTest::mouseClick(portada->findChild<QPushButton *>("cancelar"), Qt::LeftButton);
        QVERIFY(!editor.control().acciones().abierta(u"portada"));
        QVERIFY(!portada->isVisible());
    }

    // In the main window, under its menus, the title page's keys reach the title page: the
    // "Editar portada" flag opens it with the caret in its text, Ctrl+B makes what is typed
    // bold, and Escape closes it without saving.
    void laPortadaTieneSusTeclasEnLaVentanaPrincipal()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Portada");
        QVERIFY(editor);
        const QJsonObject antes = editor->sesion().datosConfiguracion();
        editor->control().acciones().abrir(QStringLiteral("portada"));
        EditorPortada *portada = nullptr;
        QTRY_VERIFY((portada = hijo(*editor, "portada")->findChild<EditorPortada *>())
                    && portada->vista());
        QTRY_COMPARE(QApplication::focusWidget(), portada->vista());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(portada->actual().negrita);
        QTest::keyClicks(QApplication::focusWidget(), "X");
        QVERIFY(portada->vista()->document()->begin().begin().fragment().charFormat().fontWeight()
                >= QFont::Bold);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!editor->control().acciones().abierta(u"portada"));
        QCOMPARE(editor->sesion().datosConfiguracion(), antes);
    }

    // Each opening makes a new title page editor; a save the user walked away from with
    // "Cancelar" ends without closing the editor opened after it, whose edits stay.
    void unGuardadoCanceladoNoCierraLaPortadaReabierta()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DIA"},
            {{"configuracion", QJsonObject {{"portada_html", "<div>Vieja</div>"}}}});
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.resize(1000, 900);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        QWidget *portada = hijo(editor, "portada");
        const auto abierta = [portada]() -> EditorPortada * {
            for (EditorPortada *e : portada->findChildren<EditorPortada *>()) {
                if (e->isVisible() && e->vista())
                    return e;
            }
            return nullptr;
        };

        editor.control().acciones().abrir(QStringLiteral("portada"));
        QTRY_VERIFY(abierta());
        EditorPortada *primera = abierta();
        QTest::keyClicks(primera->vista(), "Nueva ");
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"retrasoMs", 1500}});
        const int version = editor.sesion().versionConfiguracion();
        QTest::mouseClick(primera->findChild<QPushButton *>("listo"), Qt::LeftButton);
        QVERIFY(!primera->findChild<QPushButton *>("listo")->isEnabled());
        QTest::mouseClick(primera->findChild<QPushButton *>("cancelar"), Qt::LeftButton);
        QVERIFY(!editor.control().acciones().abierta(u"portada"));

        editor.control().acciones().abrir(QStringLiteral("portada"));
        QTRY_VERIFY(abierta() && abierta() != primera);
        EditorPortada *segunda = abierta();
        QTest::keyClicks(segunda->vista(), "Otra ");
        // The first save ends when the service answers: the settings take what it stores (a
        // poll on a loaded machine may read the same settings once more right after).
        QCOMPARE(editor.sesion().versionConfiguracion(), version + 1);
        QTRY_VERIFY_WITH_TIMEOUT(editor.sesion().versionConfiguracion() >= version + 2, 10000);
        QCOMPARE(editor.sesion().datosConfiguracion().value("portada_html").toString(),
                 u"<div style=\"text-align: center;\">Nueva Vieja</div>");
        // The save's end runs in the same turn of the event loop; one more turn for safety.
        QCoreApplication::processEvents();
        QVERIFY(editor.control().acciones().abierta(u"portada"));
        QVERIFY(segunda->isVisible());
        QCOMPARE(segunda->vista()->toPlainText(), u"Otra Nueva Vieja");
    }
};

REGISTRAR_PRUEBA(tst_EditorNativo)
#include "tst_EditorNativo.moc"
