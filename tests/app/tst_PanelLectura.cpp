// The read-aloud panel in a real editor window, driven with real keys and clicks; the engine
// speaks through a test voice, so no audio device is needed.
#include "escritura/PanelLectura.h"

#include "SintetizadorPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "escritura/LecturaVozAlta.h"
#include "servicio/Llavero.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Ctrl+Shift+L as a desktop sends it: the key's text is a control character.
void leerEnVozAlta(QWidget *destino)
{
    // Ctrl clears the upper bits of the letter, so L (0x4c) arrives as 0x0c. QTest::Click sends
    // the press and the release together.
    QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_L, QString(QChar(0x0c)),
                        Qt::ControlModifier | Qt::ShiftModifier);
}

// The status label is looked up by object name on each call, so a comparison that is retried reads
// the current text. A label with that name must exist, as the pointer is used straight away.
QString estado(const PanelLectura &panel)
{
    return panel.findChild<QLabel *>(u"estado"_s)->text();
}

QToolButton *boton(const PanelLectura &panel, const QString &nombre)
{
    return panel.findChild<QToolButton *>(nombre);
}

} // namespace

class tst_PanelLectura : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    // Runs once, before anything reads settings or data paths, and points both into the temporary
    // folder so that a run doesn't touch the user's own files.
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        // setPath below covers the INI format alone, so the default format has to be INI too for a
        // plain QSettings() to land in the folder.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_PanelLectura"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        // Written after the organisation and application names are set, because QSettings() picks
        // its file from them.
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }

    // Expected labels have two decimals even for a whole number: 1.0 gives 1.00×. The other two
    // rows are the ends of the slider used further down.
    void textosDeVelocidad_data()
    {
        QTest::addColumn<double>("velocidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1.0") << 1.0 << u"1.00×"_s;
        QTest::newRow("0.75") << 0.75 << u"0.75×"_s;
        QTest::newRow("1.75") << 1.75 << u"1.75×"_s;
    }
    void textosDeVelocidad()
    {
        QFETCH(double, velocidad);
        QFETCH(QString, texto);
        QCOMPARE(PanelLectura::textoVelocidad(velocidad), texto);
    }

    // One long run in a single window. Each step starts from the state the step before left
    // (caret, pause, slider, panel), so steps can't be reordered or taken out on their own.
    void elAtajoAbreReproducePausaYElPanelSeManeja()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), u"Voces"_s);
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        app.abrirVentana(u"principal"_s);
        VentanaPrincipal &ventana = *app.principal();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        Navegacion::shared().setGuion(codigo);
        auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
        QVERIFY(editor);
        // The text page isn't there right after the script is chosen; the reference to its view
        // may be taken only once this wait has passed.
        QTRY_VERIFY_WITH_TIMEOUT(editor->editor(), 10000);
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        // Leaves two blocks, "Ana entra." and "Luis sale. Llueve.", with the caret at the end of
        // the second. The reading checks below depend on that caret.
        QTest::keyClicks(vista.viewport(), u"Ana entra."_s);
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), u"Luis sale. Llueve."_s);

        LecturaVozAlta &lectura = *editor->control().lectura;
        // The pointer is kept to see what was spoken, to check the pause and to trigger a failure
        // later.
        auto *voz = new SintetizadorPrueba;
        // Three voices with different ids but only two names. Jorge comes last here and first in
        // the picker, so the expected entries check the order as well as the merging.
        voz->lista = {{u"m/es_MX/Paulina"_s, u"Paulina"_s, u"es-MX"_s},
                      {u"m/en_US/Paulina"_s, u"Paulina"_s, u"en-US"_s},
                      {u"m/es_ES/Jorge"_s, u"Jorge"_s, u"es-ES"_s}};
        lectura.usarSintetizador(voz);
        auto *panel = editor->findChild<PanelLectura *>();
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());

        // First press: the panel opens, whole, and idle.
        leerEnVozAlta(vista.viewport());
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->width(), PanelLectura::ancho);
        QVERIFY(panel->findChild<QWidget *>(u"cuerpo"_s)->isVisible());
        QCOMPARE(estado(*panel), QString());
        QCOMPARE(boton(*panel, u"reproducir"_s)->toolTip(), u"Leer"_s);
        // Two voices named Paulina are one entry of the narrator's picker.
        auto *selector
            = panel->findChild<QWidget *>(u"fila:__narrador__"_s)->findChild<QComboBox *>(u"voz"_s);
        QStringList entradas;
        for (int i = 0; i < selector->count(); ++i)
            entradas.append(selector->itemText(i));
        QCOMPARE(entradas, (QStringList {u"Jorge"_s, u"Paulina"_s}));
        // Neither typed line is dialogue, so the label for a script without dialogues has to
        // exist.
        QVERIFY(panel->findChild<QLabel *>(u"sinDialogos"_s));
        QVERIFY(panel->findChild<QScrollArea *>(u"voces"_s)->height() <= PanelLectura::altoVoces);

        // Second press plays from the caret's line, and the caret goes to the line being read;
        // third pauses.
        vista.setFocus();
        leerEnVozAlta(vista.viewport());
        QTRY_COMPARE(estado(*panel), u"Leyendo"_s);
        // Only "Luis sale." has reached the voice: "Ana entra." lies above the caret's line, and
        // "Llueve." is a sentence of its own that hasn't been sent yet.
        QCOMPARE(voz->textos(), (QStringList {u"Luis sale."_s}));
        // The caret was at the end of block 1 after typing; reading moves it to that block's
        // start.
        QCOMPARE(vista.cursor().position(), vista.documento()->findBlockByNumber(1).position());
        // Tooltip and symbol name what the next press will do, not the current state: while
        // reading they offer the pause.
        QCOMPARE(boton(*panel, u"reproducir"_s)->toolTip(), u"Pausar"_s);
        QCOMPARE(boton(*panel, u"reproducir"_s)->property("simbolo").toString(), u"pause.fill"_s);
        leerEnVozAlta(vista.viewport());
        QTRY_COMPARE(estado(*panel), u"En pausa"_s);
        QCOMPARE(boton(*panel, u"reproducir"_s)->toolTip(), u"Leer"_s);
        QCOMPARE(boton(*panel, u"reproducir"_s)->property("simbolo").toString(), u"play.fill"_s);
        QVERIFY(voz->enPausa);

        // The speed slider's ends, with real keys.
        auto *deslizador = panel->findChild<QSlider *>(u"velocidad"_s);
        deslizador->setFocus();
        // Home goes to the slider's minimum and End to its maximum. The label and the reader's own
        // speed are both compared, so a slider that only changed its text would fail.
        QTest::keyClick(deslizador, Qt::Key_Home);
        QCOMPARE(panel->findChild<QLabel *>(u"textoVelocidad"_s)->text(), u"0.75×"_s);
        QCOMPARE(lectura.velocidad(), 0.75);
        QTest::keyClick(deslizador, Qt::Key_End);
        QCOMPARE(panel->findChild<QLabel *>(u"textoVelocidad"_s)->text(), u"1.75×"_s);

        // Minimised, then closed: the next press opens it whole again, with the reading stopped.
        QTest::mouseClick(boton(*panel, u"minimizar"_s), Qt::LeftButton);
        // Minimising hides the body while the panel itself stays open.
        QVERIFY(!panel->findChild<QWidget *>(u"cuerpo"_s)->isVisible());
        QCOMPARE(boton(*panel, u"minimizar"_s)->toolTip(), u"Mostrar voces y opciones"_s);
        QTest::mouseClick(boton(*panel, u"cerrar"_s), Qt::LeftButton);
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!lectura.reproduciendo());
        vista.setFocus();
        leerEnVozAlta(vista.viewport());
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(panel->findChild<QWidget *>(u"cuerpo"_s)->isVisible());
        // The reading was paused when the panel was closed. An empty status instead of "En pausa"
        // shows that closing dropped the pause.
        QCOMPARE(estado(*panel), QString());

        // A failing engine ends the reading and says why until the next play.
        vista.setFocus();
        leerEnVozAlta(vista.viewport());
        QTRY_COMPARE(estado(*panel), u"Leyendo"_s);
        // The voice's message is shown unchanged after the panel's own prefix, and the button goes
        // back to offering a read.
        voz->fallar(u"No audio device available"_s);
        QTRY_COMPARE(estado(*panel), u"No se pudo leer en voz alta: No audio device available"_s);
        QCOMPARE(boton(*panel, u"reproducir"_s)->toolTip(), u"Leer"_s);
        // The navigation is shared by the whole process, so the script is deselected before the
        // window and the app go out of scope.
        Navegacion::shared().setGuion(std::nullopt);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its moc output has to be included here, after
// the class.
REGISTRAR_PRUEBA(tst_PanelLectura)
#include "tst_PanelLectura.moc"
