/*
 * Drives the editor's export command from start to end, with the save panel, the question box and
 * the alerts replaced by a scripted desktop. A test opens a script, registers the answer the panel
 * will give, calls exportar on the editor's control, and then checks the alerts, the bytes on disk
 * and what the dialogs were asked. Environment, window and output folder belong to the class, so
 * init resets the first and cleanup closes the open script between rows. The registered lambdas
 * capture locals by reference, so a test has to register its own before it exports.
 */
#include "impresion/Exportar.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionImpreso.h"
#include "LimiteTamano.h"

#include "ventana/AccionesEditor.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QJsonArray>
#include <QTest>

using namespace GuionImpreso;

// Saving the core's formats from the editor: the save panel, the question of a ".guion" with
// production data, the forensic refusal, failures, and what the menus offer.
class tst_Exportar : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    Ventana m_ventana;
    QTemporaryDir m_salida;
    // Bound to the list inside m_ventana, so it has to stay declared after it: members are
    // initialised in declaration order. The tests read it again after an export and see the alerts
    // added since.
    const QStringList &m_alertas = m_ventana.escritorio.alertas();

    EditorNativo *abrir(const QString &codigo) { return m_ventana.abrir(codigo); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_Exportar").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_ventana.cerrar(); }

    // Each of the core's formats goes through the save panel and writes the session's bytes.
    void losFormatosDelNucleo_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("guion") << "guion";
        QTest::newRow("fdx") << "fdx";
        QTest::newRow("fountain") << "fountain";
        QTest::newRow("docx") << "docx";
    }
    void losFormatosDelNucleo()
    {
        QFETCH(QString, formato);
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("Río"), {{}, 4}));
        QVERIFY(editor);
        QString propuesto;
        const QString destino = m_salida.filePath(QStringLiteral("salida.") + formato);
        // The folder outlives the row, so a leftover file of this name could satisfy the checks
        // below. Once it is removed, the bytes read back must come from this export.
        QFile::remove(destino);
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            propuesto = pedido.nombre;
            return std::optional<QString>(destino);
        });
        editor->control().exportar(formato);
        // The proposed name is in lower case and without the accent: "Río" exported as fdx is
        // offered as "rio.fdx".
        QCOMPARE(propuesto, QStringLiteral("rio.") + formato);
        QVERIFY(m_alertas.isEmpty());
        const QByteArray escrito = leer(destino);
        QVERIFY(!escrito.isEmpty());
        // This runs the export a second time, so it holds only while two exports of an unchanged
        // script give identical bytes.
        QCOMPARE(escrito, editor->sesion().exportar(formato, true));
    }

    // With a catalogue, ".guion" asks what to export: the script alone leaves the production
    // data out, and "Cancelar" opens no panel.
    void elGuionConCatalogoPregunta()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("cat"), {{}, 3, true}));
        QVERIFY(editor);
        QVERIFY(editor->sesion().tieneCatalogo());
        ControlEditor &control = editor->control();
        QStringList preguntado;
        // An index into the buttons: 0 is "Completo", 1 "Sólo el guion", 2 "Cancelar". The lambda
        // reads it by reference, so assigning a new value below changes the next answer without
        // registering again.
        int respuesta = 2;
        m_ventana.escritorio.elegirSiempre([&](const EscritorioPrueba::Pregunta &pregunta) {
            preguntado = QStringList {pregunta.mensaje} + pregunta.botones;
            return respuesta;
        });
        int paneles = 0;
        const QString destino = m_salida.filePath(QStringLiteral("solo.guion"));
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &) {
            ++paneles;
            return std::optional<QString>(destino);
        });

        control.exportar(QStringLiteral("guion"));
        QCOMPARE(preguntado,
                 QStringList({"¿Qué quieres exportar?", "Completo", "Sólo el guion", "Cancelar"}));
        QCOMPARE(paneles, 0);

        respuesta = 1;
        control.exportar(QStringLiteral("guion"));
        QCOMPARE(paneles, 1);
        const QJsonObject solo = LectorGuion::leer(leer(destino));
        QCOMPARE(solo.value("contenido").toArray().size(), 4);
        // toArray gives an empty array for a missing key too, so the script alone may either omit
        // the catalogue or write it empty.
        QVERIFY(solo.value("catalogo").toArray().isEmpty());

        // The complete export overwrites the same file, whose catalogue goes from no entries to
        // one.
        respuesta = 0;
        control.exportar(QStringLiteral("guion"));
        QCOMPARE(LectorGuion::leer(leer(destino)).value("catalogo").toArray().size(), 1);
    }

    // A write that fails and an export that throws alert with the reason; the earlier file at
    // the destination stays as it was.
    void unFalloAlertaYDejaElArchivoAnterior()
    {
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("mal"), {{}, 3}));
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        const QString anterior = m_salida.filePath(QStringLiteral("anterior.xyz"));
        QFile archivo(anterior);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("antes");
        archivo.close();
        m_ventana.escritorio.responderSiempre(
            [&](const Escritorio::Pedido &) { return std::optional<QString>(anterior); });
        // "xyz" is not among the core's formats, so the failure comes from producing the bytes,
        // not from writing them. The panel points at the existing file, which would lose its
        // "antes" if it were opened for writing first.
        control.exportar(QStringLiteral("xyz"));
        QCOMPARE(m_alertas.size(), 1);
        QVERIFY(m_alertas.constFirst().startsWith(u"No se pudo exportar: "));
        QCOMPARE(leer(anterior), QByteArray("antes"));

        // A folder that cannot be written: here a "folder" that is a file.
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &) {
            // A path below a regular file cannot be created whatever the user's rights, so this
            // also fails for an administrator, unlike a folder with its write permission removed.
            return std::optional<QString>(anterior + QStringLiteral("/dentro.fountain"));
        });
        control.exportar(QStringLiteral("fountain"));
        QCOMPARE(m_alertas.size(), 2);
        QVERIFY(m_alertas.at(1).startsWith(u"No se pudo exportar: "));
        QCOMPARE(leer(anterior), QByteArray("antes"));
    }

    // A writer who is not the owner may have only the service's PDF.
    void unEditorSoloTieneElPdf_data()
    {
        QTest::addColumn<QString>("formato");
        // The underlined PDF is refused together with the core's formats, although it is a PDF as
        // well.
        for (const char *formato : {"fdx", "fountain", "docx", "guion", "pdf-subrayado"})
            QTest::newRow(formato) << formato;
    }
    void unEditorSoloTieneElPdf()
    {
        QFETCH(QString, formato);
        const QString codigo = m_entorno.crearGuion(
            {"INT. NUBE - DIA", "Beto mira."},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}}},
             {"configuracion", QJsonObject {{"marca_forense", true}}}});
        // The account is shared by the whole process, so the token set at the moment of opening
        // decides who opens. Beto, the owner, opens and closes the script first; Ana, an editor,
        // then gets the restricted session.
        Cuenta::shared().setToken(m_entorno.beto.token);
        EntornoSesion::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        EditorNativo *editor = abrir(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloPdfPorMarca());
        bool eligio = false;
        m_ventana.escritorio.responderSiempre([&](const Escritorio::Pedido &) {
            eligio = true;
            return std::optional<QString>();
        });
        editor->control().exportar(formato);
        // Waits with the event loop running, since the refusal may arrive after exportar has
        // returned. The exact count needs the alerts to be empty when the row starts.
        QTRY_COMPARE(m_alertas.size(), 1);
        QCOMPARE(m_alertas.constFirst(),
                 u"Este guion lleva una marca de agua forense: sólo se "
                 u"exporta en PDF, con conexión a internet.");
        QVERIFY(!eligio);
    }

    // What the menus offer, as the editor window registers it: the PDF and its underlined
    // variant, the core's formats, and the notes PDF through its sheet.
    void disponibilidadEnLosMenus_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("disponible");
        QTest::newRow("pdf") << "pdf" << true;
        QTest::newRow("guion") << "guion" << true;
        QTest::newRow("fdx") << "fdx" << true;
        QTest::newRow("fountain") << "fountain" << true;
        QTest::newRow("docx") << "docx" << true;
        QTest::newRow("pdf-subrayado") << "pdf-subrayado" << true;
        QTest::newRow("notas") << "notas" << true;
    }
    void disponibilidadEnLosMenus()
    {
        QFETCH(QString, formato);
        QFETCH(bool, disponible);
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("Menú"), {{}, 1}));
        QVERIFY(editor);
        const QString nombre = formato == u"notas" ? QStringLiteral("notasPdf")
                                                   : QStringLiteral("exportar.") + formato;
        const QAction *accion = editor->control().acciones().accion(nombre);
        // A missing action counts as unavailable: the && stops at the null pointer before it is
        // used. An enabled action must also have no reason against it.
        QCOMPARE(accion && accion->isEnabled()
                     && editor->control().acciones().motivo(nombre).isEmpty(),
                 disponible);
    }

    // Each format on a disk that fills up partway: the earlier file stays, the alert names the
    // file and why, and nothing else is left in the folder.
    void unDiscoLlenoDejaElArchivoAnterior_data() { losFormatosDelNucleo_data(); }
    void unDiscoLlenoDejaElArchivoAnterior()
    {
        QFETCH(QString, formato);
        EditorNativo *editor
            = abrir(escribirGuion(m_entorno.locales.path(), QStringLiteral("Lleno"), {{}, 4}));
        QVERIFY(editor);
        // A folder of its own, because the listing at the end must match exactly and m_salida
        // holds files of other tests.
        QTemporaryDir carpeta;
        const QString nombre = QStringLiteral("salida.") + formato;
        const QString destino = carpeta.filePath(nombre);
        {
            QFile anterior(destino);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        m_ventana.escritorio.responderSiempre(
            [&](const Escritorio::Pedido &) { return std::optional<QString>(destino); });
        const QByteArray completo = editor->sesion().exportar(formato, true);
        // Ensures that half the export, at least 20 bytes, is longer than "antes" and still too
        // short for the whole, so the write breaks off partway.
        QVERIFY(completo.size() > 40);
        {
            // The limit lives only inside this block, and the complete bytes were taken before it,
            // so neither that export nor the checks afterwards run under it.
            LimiteTamano lleno(completo.size() / 2);
            editor->control().exportar(formato);
        }
        QCOMPARE(m_alertas,
                 QStringList {
                     QStringLiteral("No se pudo exportar: No se pudo guardar «") + nombre
                     + QStringLiteral("»: El archivo es más grande de lo que el disco permite.")});
        QCOMPARE(leer(destino), QByteArray("antes"));
        // Hidden entries are listed too, so a temporary file left behind under a dotted name would
        // be noticed.
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {nombre});
    }
};

REGISTRAR_PRUEBA(tst_Exportar)
#include "tst_Exportar.moc"
