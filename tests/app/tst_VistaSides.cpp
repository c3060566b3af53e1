#include "impresion/VistaSides.h"

#include "EntornoSesion.h"
#include "GuionImpreso.h"
#include "PdfPrueba.h"

#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "plataforma/UbicacionMac.h"
#include "sesion/SesionGuion.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Three scenes of a few lines each, the first two shot on 5 February 2024, and an omitted fourth
// listed on that day too; "vacio" writes no scene.
QString escribir(const QDir &carpeta, const QString &nombre, bool vacio)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  "  <Contenido>\n"_s;
    const auto elemento = [&](const QString &tipo, const QString &texto) {
        xml += u"    <Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(tipo, texto);
    };
    if (vacio) {
        elemento(u"action"_s, u"Solo acción."_s);
    } else {
        for (const QString &lugar : {u"CASA"_s, u"PATIO"_s, u"COCINA"_s}) {
            xml += u"    <Elemento tipo=\"scene_heading\"%1><Texto>INT. %2 - DIA</Texto>"
                   "</Elemento>\n"_s.arg(
                       lugar == u"COCINA" ? QString() : u" fechaRodaje=\"2024-02-05\""_s, lugar);
            elemento(u"character"_s, lugar == u"PATIO" ? u"TOMÁS"_s : u"ANA"_s);
            elemento(u"dialogue"_s, u"En"_s + lugar.toLower() + u"."_s);
        }
        xml += u"    <Elemento tipo=\"scene_heading\" omitida=\"1\" fechaRodaje=\"2024-02-05\">"
               "<Texto>EXT. CALLE - NOCHE</Texto></Elemento>\n"_s;
    }
    xml += u"  </Contenido>\n</Guion>\n"_s;
    const QString ruta = carpeta.filePath(nombre + u".guion"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    archivo.write(xml.toUtf8());
    return u"archivo:"_s + ruta;
}

QPushButton *boton(QWidget &dentro, const QString &texto)
{
    for (QPushButton *candidato : dentro.findChildren<QPushButton *>()) {
        if (candidato->text() == texto)
            return candidato;
    }
    return nullptr;
}

bool muestra(QWidget &dentro, const QString &texto)
{
    for (QLabel *etiqueta : dentro.findChildren<QLabel *>()) {
        if (etiqueta->isVisible() && etiqueta->text() == texto)
            return true;
    }
    return false;
}

} // namespace

class tst_VistaSides : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    GuionImpreso::Ventana m_ventana;
    QTemporaryDir m_tiempoReal;
    QList<QUrl> m_abiertas;

    VistaSides *abrirSides(const QString &nombre, bool vacio)
    {
        EditorNativo *editor = m_ventana.abrir(escribir(m_entorno.locales.path(), nombre, vacio));
        if (!editor)
            return nullptr;
        editor->control().sidesAbiertas = true;
        auto *vista = qobject_cast<VistaSides *>(editor->hojas().mostrada(u"sides"_s));
        if (!vista || !QTest::qWaitFor([vista] { return vista->isVisible(); }, 10000))
            return nullptr;
        return vista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaSides").isEmpty(), "entorno");
        QVERIFY(m_tiempoReal.isValid());
        qputenv("XDG_RUNTIME_DIR", m_tiempoReal.path().toLocal8Bit());
        VistaSides::abridor() = [this](const QUrl &url) {
            m_abiertas.append(url);
            return true;
        };
    }
    void init()
    {
        m_entorno.reiniciar();
        UbicacionMac::reemplazar({});
        m_abiertas.clear();
    }
    void cleanup() { m_ventana.cerrar(); }

    // A script without scenes: the notice, no scene chosen, the footer asks for one and the
    // button waits; "Cerrar" clears the editor's flag.
    void sinEscenas()
    {
        VistaSides *vista = abrirSides(u"Vacío"_s, true);
        QVERIFY(vista);
        QCOMPARE(vista->windowModality(), Qt::WindowModal);
        QVERIFY(muestra(*vista, u"Este guion todavía no tiene escenas."_s));
        QVERIFY(muestra(*vista, u"0 escenas elegidas"_s));
        QVERIFY(muestra(*vista, u"Elige al menos una escena."_s));
        QVERIFY(!boton(*vista, u"Generar PDF"_s)->isEnabled());

        QPointer<VistaSides> guardada(vista);
        ControlEditor &control
            = qobject_cast<EditorNativo *>(m_ventana.ventana->centralWidget())->control();
        QTest::mouseClick(boton(*vista, u"Cerrar"_s), Qt::LeftButton);
        QTRY_VERIFY(guardada.isNull() || !guardada->isVisible());
        QVERIFY(!control.sidesAbiertas.value());
    }

    // "Todas", a toggle by the keyboard, a range and the watermark change the choice and the
    // footer; a range naming no scene shows its message and keeps the choice.
    void elegirEscenas()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        QCOMPARE(vista->escenas().size(), 4);
        QVERIFY(vista->escenas().at(3).omitida);
        QTest::mouseClick(boton(*vista, u"Todas"_s), Qt::LeftButton);
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(muestra(*vista, u"3 escenas elegidas"_s));
        QVERIFY(muestra(*vista, u"Escenas: 1, 2, 3"_s));

        auto *lista = vista->findChild<QListWidget *>(u"escenas"_s);
        lista->setFocus();
        lista->setCurrentRow(1);
        QTest::keyClick(lista, Qt::Key_Space);
        QCOMPARE(vista->seleccion().size(), 2);
        QVERIFY(muestra(*vista, u"Escenas: 1, 3"_s));

        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        const QList<QLineEdit *> campos = vista->findChildren<QLineEdit *>();
        QLineEdit *de = nullptr, *a = nullptr, *marca = nullptr;
        for (QLineEdit *campo : campos) {
            if (campo->placeholderText() == u"De")
                de = campo;
            else if (campo->placeholderText() == u"A")
                a = campo;
            else
                marca = campo;
        }
        QVERIFY(de && a && marca);
        QTest::keyClicks(de, u"3"_s);
        QTest::keyClicks(a, u"2"_s);
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(muestra(*vista, u"Escenas: 2, 3"_s));
        a->clear();
        QTest::keyClicks(a, u"9"_s);
        QTest::mouseClick(boton(*vista, u"Marcar"_s), Qt::LeftButton);
        QVERIFY(muestra(*vista,
                        u"No encontré esas escenas. Usa los números tal como aparecen en el "
                        "guion (por ejemplo 12 o 12A)."_s));
        QCOMPARE(vista->seleccion().size(), 2);

        // The watermark on and blank holds the PDF back; a long paste keeps 60 characters.
        QPushButton *generar = boton(*vista, u"Generar PDF"_s);
        QVERIFY(generar->isEnabled());
        vista->findChild<QCheckBox *>()->click();
        QVERIFY(muestra(*vista, u"Escribe el texto de la marca de agua."_s));
        QVERIFY(!generar->isEnabled());
        marca->setText(QString(80, u'x'));
        QCOMPARE(marca->text().size(), 60);
        QVERIFY(generar->isEnabled());

        // A character's menu item adds that character's scenes and makes them the highlight.
        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        QToolButton *porPersonaje = nullptr;
        for (QToolButton *candidato : vista->findChildren<QToolButton *>()) {
            if (candidato->text() == u"Marcar sus escenas…")
                porPersonaje = candidato;
        }
        QVERIFY(porPersonaje && porPersonaje->menu());
        QStringList nombres;
        QAction *tomas = nullptr;
        for (QAction *accion : porPersonaje->menu()->actions()) {
            nombres.append(accion->text());
            if (accion->text() == u"TOMÁS")
                tomas = accion;
        }
        QCOMPARE(nombres, (QStringList {u"ANA"_s, u"TOMÁS"_s}));
        tomas->trigger();
        QCOMPARE(vista->seleccion(), (QSet<QString> {vista->escenas().at(1).id}));
        QCOMPARE(vista->findChild<QComboBox *>()->currentText(), u"TOMÁS"_s);
    }

    // The omitted scene stays unchosen through its toggle, "Todas", a day and a range.
    void lasOmitidasNoSeEligen()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        const QString omitida = vista->escenas().at(3).id;
        auto *lista = vista->findChild<QListWidget *>(u"escenas"_s);
        QVERIFY(!(lista->item(3)->flags() & Qt::ItemIsEnabled));
        lista->setFocus();
        lista->setCurrentRow(3);
        QTest::keyClick(lista, Qt::Key_Space);
        QVERIFY(vista->seleccion().isEmpty());

        QTest::mouseClick(boton(*vista, u"Todas"_s), Qt::LeftButton);
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(!vista->seleccion().contains(omitida));

        QTest::mouseClick(boton(*vista, u"Ninguna"_s), Qt::LeftButton);
        QToolButton *porDia = nullptr;
        for (QToolButton *candidato : vista->findChildren<QToolButton *>()) {
            if (candidato->text() == u"Marcar las escenas del día…")
                porDia = candidato;
        }
        QVERIFY(porDia && porDia->menu());
        QCOMPARE(porDia->menu()->actions().size(), 1);
        QAction *dia = porDia->menu()->actions().constFirst();
        QCOMPARE(dia->text(), u"Día 1 · Lunes, 5 De Febrero De 2024 (3 escenas)"_s);
        dia->trigger();
        QCOMPARE(vista->seleccion(),
                 (QSet<QString> {vista->escenas().at(0).id, vista->escenas().at(1).id}));

        vista->marcarRango();
        QVERIFY(!vista->seleccion().contains(omitida));
        QLineEdit *de = nullptr;
        for (QLineEdit *campo : vista->findChildren<QLineEdit *>()) {
            if (campo->placeholderText() == u"De")
                de = campo;
        }
        QTest::keyClicks(de, u"1"_s);
        for (QLineEdit *campo : vista->findChildren<QLineEdit *>()) {
            if (campo->placeholderText() == u"A") {
                QTest::keyClicks(campo, u"4"_s);
                QTest::keyClick(campo, Qt::Key_Return);
            }
        }
        QCOMPARE(vista->seleccion().size(), 3);
        QVERIFY(!vista->seleccion().contains(omitida));
    }

    // The PDF lands in the private folder as "<name>-sides.pdf", replaced by a second run, and
    // the open request reaches the handler.
    void generarEscribeYAbre()
    {
        VistaSides *vista = abrirSides(u"La casa"_s, false);
        QVERIFY(vista);
        vista->agregar({vista->escenas().at(1).id});
        QTest::mouseClick(boton(*vista, u"Generar PDF"_s), Qt::LeftButton);
        QCOMPARE(m_abiertas.size(), 1);
        const QString ruta = m_abiertas.constFirst().toLocalFile();
        const SesionGuion &sesion
            = qobject_cast<EditorNativo *>(m_ventana.ventana->centralWidget())->sesion();
        QVERIFY(!sesion.nombreArchivo().isEmpty());
        QCOMPARE(QFileInfo(ruta).fileName(), sesion.nombreArchivo() + u"-sides.pdf"_s);
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        QVERIFY(carpeta.absoluteFilePath().startsWith(m_tiempoReal.path()));
        QCOMPARE(carpeta.permissions() & 0x0077, QFileDevice::Permissions());
        PdfPrueba pdf(GuionImpreso::leer(ruta));
        QVERIFY(pdf.valido());
        QVERIFY(pdf.texto(0).contains(u"SIDES"));
        QVERIFY(pdf.texto(0).contains(u"Esc. 2"));

        vista->agregar({vista->escenas().at(2).id});
        QTest::keyClick(vista, Qt::Key_Return);
        QCOMPARE(m_abiertas.size(), 2);
        QCOMPARE(m_abiertas.at(1).toLocalFile(), ruta);
        QVERIFY(PdfPrueba(GuionImpreso::leer(ruta)).texto(0).contains(u"Escs. 2, 3"));

        // No viewer starts: the file is still written, and an alert names it.
        const std::function<bool(const QUrl &)> propio = VistaSides::abridor();
        VistaSides::abridor() = [](const QUrl &) {
            return false;
        };
        QTest::keyClick(vista, Qt::Key_Return);
        VistaSides::abridor() = propio;
        QCOMPARE(m_ventana.alertas.size(), 1);
        QVERIFY(m_ventana.alertas.constFirst().contains(ruta));
    }
};

QTEST_MAIN(tst_VistaSides)
#include "tst_VistaSides.moc"
