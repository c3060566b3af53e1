#include "editor/ArchivoGuion.h"

#include "EntornoSesion.h"
#include "Modales.h"
#include "VentanaDePrueba.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

namespace {

const QString prefijo = QStringLiteral("archivo:");

EditorNativo *editorDe(const VentanaPrincipal &ventana)
{
    return qobject_cast<EditorNativo *>(ventana.centralWidget());
}

QString rutaDe(const QString &codigo)
{
    return codigo.mid(prefijo.size());
}

// Runs a File action the way the menus do: through the controller's request, which the text
// bridge carries out.
void ejecutar(EditorNativo &editor, const QString &accion)
{
    QVERIFY(editor.control().ejecutarArchivo(accion));
}

} // namespace

// The File actions on the script of an editor window, with the real dialogs answered as they come
// up, on local scripts in a temporary folder.
class tst_ArchivoGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ArchivoGuion").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }
    void cleanup() { Navegacion::shared().setGuion(std::nullopt); }

    // A script with nothing to lose goes straight to the panel, filtered by the format.
    void importarEnUnGuionVacioNoPregunta()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Vacio"));
        QVERIFY(editor);
        Modales modales;
        ejecutar(*editor, QStringLiteral("fdx"));
        QCOMPARE(modales.vistos(), QStringList({"panel: *.fdx"}));
    }

    // One visible character is content: the replace question comes first, and cancelling it
    // shows no panel.
    void unCaracterVisibleTraeLaPregunta()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Con texto"));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(vista.viewport(), Qt::Key_X);

        Modales modales({Modales::pulsar(QStringLiteral("Cancelar"))});
        ejecutar(*editor, QStringLiteral("fountain"));
        QCOMPARE(modales.vistos(), QStringList({"alerta: ¿Importar un archivo?"}));
    }

    // A PDF brings its notice, then the replace question, then the panel, in that order; the
    // chosen file is imported over the content.
    void importarUnPdfAvisaPreguntaYAbreElPanel()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Pdf"));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(vista.viewport(), Qt::Key_Y);

        Modales modales({Modales::pulsar(QStringLiteral("Continuar")),
                         Modales::pulsar(QStringLiteral("Importar"))});
        ejecutar(*editor, QStringLiteral("pdf"));
        QCOMPARE(modales.vistos(),
                 QStringList(
                     {"alerta: Importar un PDF", "alerta: ¿Importar un archivo?", "panel: *.pdf"}));
    }

    // Duplicating a local script opens its copy beside it, and the library reloads.
    void duplicarAbreLaCopia()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Guion"));
        QVERIFY(editor);
        const QString original = editor->sesion().codigo();
        QSignalSpy recarga(&Biblioteca::shared(), &Biblioteca::cargandoCambiado);
        Modales modales;
        ejecutar(*editor, QStringLiteral("duplicar"));

        const QString copia
            = prefijo + QFileInfo(rutaDe(original)).dir().filePath("Guion (copia).guion");
        QCOMPARE(Navegacion::shared().guion(), std::optional(copia));
        QVERIFY(QFile::exists(rutaDe(copia)));
        QVERIFY(QFile::exists(rutaDe(original)));
        QTRY_VERIFY(editorDe(ventana) && editorDe(ventana)->sesion().codigo() == copia);
        QTRY_VERIFY(!recarga.isEmpty());
        QVERIFY(modales.vistos().isEmpty());
    }

    // Cancelling the trash question leaves the file and the open session alone.
    void papeleraCanceladaNoCambiaNada()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Se queda"));
        QVERIFY(editor);
        const QString codigo = editor->sesion().codigo();
        Modales modales({Modales::pulsar(QStringLiteral("Cancelar"))});
        ejecutar(*editor, QStringLiteral("papelera"));

        QCOMPARE(modales.vistos(), QStringList({"alerta: ¿Mandar este guion a la papelera?"}));
        QVERIFY(QFile::exists(rutaDe(codigo)));
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(editorDe(ventana), editor);
        QVERIFY(editor->sesion().documento());
    }

    // A script sent to the trash leaves the window for the home window; the window's own closing
    // of the session does not write the file back where it was.
    void papeleraMueveElArchivoYNoVuelve()
    {
        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Se va"));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClicks(vista.viewport(), "INT. PATIO");
        const QString codigo = editor->sesion().codigo();
        Modales modales({Modales::pulsar(QStringLiteral("Mandar a la papelera"))});
        ejecutar(*editor, QStringLiteral("papelera"));

        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QVERIFY(!QFile::exists(rutaDe(codigo)));
        const QList<ElementoPapelera> papelera = GuardadoLocal::enPapelera();
        QCOMPARE(papelera.size(), 1);
        QCOMPARE(E::textosDelArchivo(rutaDe(papelera.first().id)), QStringList({"INT. PATIO"}));
    }

    // When the move to the trash fails, the alert says why and the window opens the script again
    // on a live session, with what was typed.
    void papeleraFallidaReabreElGuion()
    {
        // A file where the trash folder should be: the folder cannot be made.
        QFile estorbo(m_entorno.locales.filePath(".Papelera"));
        QVERIFY(estorbo.open(QIODevice::WriteOnly));
        estorbo.close();

        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Atorado"));
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClicks(vista.viewport(), "INT. SOTANO");
        const QString codigo = editor->sesion().codigo();
        // The error alert, with no answer given, is dismissed.
        Modales modales({Modales::pulsar(QStringLiteral("Mandar a la papelera"))});
        ejecutar(*editor, QStringLiteral("papelera"));

        QCOMPARE(modales.vistos().size(), 2);
        QCOMPARE(modales.vistos().first(), u"alerta: ¿Mandar este guion a la papelera?");
        QVERIFY(modales.vistos().last().startsWith(u"alerta: "));
        QVERIFY(modales.vistos().last().size() > QStringLiteral("alerta: ").size());
        QVERIFY(QFile::exists(rutaDe(codigo)));
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QTRY_VERIFY(editor.isNull());
        EditorNativo *nuevo = editorDe(ventana);
        QVERIFY(nuevo);
        QTRY_VERIFY(nuevo->editor());
        QCOMPARE(nuevo->sesion().estado(), SesionGuion::Estado::listo());
        QVERIFY(nuevo->sesion().documento());
        QCOMPARE(E::textos(nuevo->sesion().renglones()), QStringList({"INT. SOTANO"}));
    }

    // Sending to the trash a script whose file stopped taking writes while the user typed: one
    // alert says why and nothing is moved, the script staying open in its window. Once the file
    // takes writes again, the trash gets it with every word typed.
    void papeleraDeUnGuionQueNoSePuedeGuardarNoMueveNada()
    {
        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Terco"));
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        SesionGuion::EsperasGuardado esperas;
        esperas.guardado = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        const QString codigo = sesion.codigo();
        const QString archivo = rutaDe(codigo);
        QTest::keyClicks(vista.viewport(), "INT. DESVAN");
        QTRY_COMPARE(E::textosDelArchivo(archivo), QStringList({"INT. DESVAN"}));

        // No write can replace a folder, whoever runs the program.
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));
        QTest::keyClicks(vista.viewport(), " - NOCHE");
        QTRY_VERIFY(sesion.falloArchivo());
        const QString fallo = *sesion.falloArchivo();
        Modales modales({Modales::pulsar(QStringLiteral("Mandar a la papelera"))});
        ejecutar(*editor, QStringLiteral("papelera"));

        QCOMPARE(modales.vistos(),
                 QStringList({"alerta: ¿Mandar este guion a la papelera?", "alerta: " + fallo}));
        QVERIFY(GuardadoLocal::enPapelera().isEmpty());
        QVERIFY(QFileInfo(archivo).isDir());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor);
        QCOMPARE(editorDe(ventana), editor.data());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QVERIFY(sesion.documento());

        QVERIFY(QDir().rmdir(archivo));
        modales.agregar(Modales::pulsar(QStringLiteral("Mandar a la papelera")));
        ejecutar(*editor, QStringLiteral("papelera"));
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        const QList<ElementoPapelera> papelera = GuardadoLocal::enPapelera();
        QCOMPARE(papelera.size(), 1);
        QCOMPARE(E::textosDelArchivo(rutaDe(papelera.first().id)),
                 QStringList({"INT. DESVAN - NOCHE"}));
        QCOMPARE(modales.vistos().size(), 3);
    }

    // A rename follows the file to its new name in the same editor, and the navigation follows.
    void renombrarSigueConElMismoEditor()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Antes"));
        QVERIFY(editor);
        const QString anterior = editor->sesion().codigo();
        Modales modales({Modales::escribir(QStringLiteral("Despues"))});
        ejecutar(*editor, QStringLiteral("renombrar"));

        const QString nuevo = prefijo + QFileInfo(rutaDe(anterior)).dir().filePath("Despues.guion");
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(nuevo));
        QCOMPARE(modales.vistos(), QStringList({"pedir: Nombre del guion"}));
        QCOMPARE(editorDe(ventana), editor);
        QCOMPARE(editor->sesion().codigo(), nuevo);
        QCOMPARE(ventana.identidad(), nuevo);
        QVERIFY(QFile::exists(rutaDe(nuevo)));
        QVERIFY(!QFile::exists(rutaDe(anterior)));
    }

    // Opening another file on a local script starts in the local folder, filtered to scripts.
    void abrirOtroArchivoEmpiezaEnLaCarpeta()
    {
        const QString otro = GuardadoLocal::nuevo(QString(), QStringLiteral("Otro"));
        VentanaPrincipal ventana;
        QPointer<EditorNativo> editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Este"));
        QVERIFY(editor);
        QString carpeta;
        Modales modales({[&carpeta, otro](const Modales::Modal &modal) {
            if (modal.panel)
                carpeta = QDir(modal.panel->carpeta).absolutePath();
            return Modales::elegir(rutaDe(otro))(modal);
        }});
        ejecutar(*editor, QStringLiteral("guion"));

        QCOMPARE(modales.vistos(), QStringList({"panel: *.guion"}));
        QCOMPARE(carpeta, QDir(GuardadoLocal::carpeta()).absolutePath());
        QCOMPARE(Navegacion::shared().guion(), std::optional(otro));
        QTRY_VERIFY(editor.isNull());
        QVERIFY(editorDe(ventana));
        QCOMPARE(editorDe(ventana)->sesion().codigo(), otro);
    }

    // A name outside the table does nothing at all.
    void otraAccionNoHaceNada()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, QStringLiteral("Quieto"));
        QVERIFY(editor);
        const QString codigo = editor->sesion().codigo();
        const QByteArray antes = [&] {
            QFile f(rutaDe(codigo));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Modales modales;
        ejecutar(*editor, QStringLiteral("exportar"));
        QVERIFY(modales.vistos().isEmpty());
        QCOMPARE(Navegacion::shared().guion(), std::optional(codigo));
        QCOMPARE(editorDe(ventana), editor);
        QFile f(rutaDe(codigo));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }
};

REGISTRAR_PRUEBA(tst_ArchivoGuion)
#include "tst_ArchivoGuion.moc"
