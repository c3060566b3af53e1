#include "tiras/VistaStripboard.h"

#include "EntornoSesion.h"

#include "desglose/VistaHojaBreakdown.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "tiras/ExportarStripboard.h"
#include "tiras/TiraStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

QJsonObject linea(const QString &id, const QString &tipo, const QString &texto,
                  QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

// Scene a without a unit, scene b of the second unit; a third unit has no scenes.
QJsonArray dosEscenas()
{
    return QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA", {{"resumen", "Entra Ana"}}),
                       linea("ea1", "action", "Ana pone la mesa."),
                       linea("eb", "scene_heading", "EXT. CALLE - NOCHE",
                             {{"unidad", "u_2"}, {"scriptDay", "2"}, {"tiempoRodaje", "1:15"}}),
                       linea("eb1", "action", "Llueve.")};
}

QJsonObject configuracion(const QJsonValue &formato = {})
{
    QJsonObject c {
        {"unidades",
         QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                     QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}},
                     QJsonObject {{"id", "u_3"}, {"nombre", "Tercera"}, {"abreviatura", "3U"}}}}};
    if (!formato.isUndefined())
        c.insert("formato_exportacion_reportes", formato);
    return c;
}

} // namespace

// The general stripboard opened through the editor's flag, on a cloud script of the stand-in.
class tst_VistaStripboard : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<EditorNativo> m_editor;
    QTemporaryDir m_carpeta;
    QSize m_ventana {1200, 900};
    QJsonArray m_contenido;

    VistaStripboard *abrir(const QJsonValue &formato = {})
    {
        QJsonObject extra {{"configuracion", configuracion(formato)},
                           {"titulo", "Mi Guión: Acto 1"},
                           {"contenido", m_contenido.isEmpty() ? dosEscenas() : m_contenido},
                           {"dueno", m_entorno.ana.id}};
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_editor = std::make_unique<EditorNativo>(codigo);
        m_editor->resize(m_ventana);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return nullptr;
        if (!QTest::qWaitFor([this] { return !m_editor->control().filasActuales().isEmpty(); },
                             20000))
            return nullptr;
        m_editor->control().stripboardAbierto = true;
        auto *vista = qobject_cast<VistaStripboard *>(
            m_editor->hojas().mostrada(QStringLiteral("stripboard")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    static QPushButton *boton(QWidget *vista, const QString &texto)
    {
        for (QPushButton *b : vista->findChildren<QPushButton *>()) {
            if (b->text() == texto)
                return b;
        }
        return nullptr;
    }

    static QStringList ids(const VistaStripboard &vista)
    {
        QStringList lista;
        for (const Strip &s : vista.strips())
            lista.append(s.fila.id);
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QVERIFY2(m_entorno.iniciar("tst_VistaStripboard").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_editor.reset(); }

    // Three units give a picker; a scene without a unit counts for the first only; a unit
    // without scenes shows the empty text and no export.
    void unidades()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QVERIFY(vista->m_unidades->isVisible());
        QCOMPARE(ids(*vista), QStringList({u"ea"_s, u"eb"_s}));
        QVERIFY(!vista->m_vacio->isVisible());
        QVERIFY(boton(vista, u"Exportar PDF"_s)->isVisible());

        vista->m_unidades->setFocus();
        const auto elegir = [vista](const QString &id) {
            const int objetivo = vista->m_unidades->findData(id);
            while (vista->m_unidades->currentIndex() < objetivo)
                QTest::keyClick(vista->m_unidades, Qt::Key_Down);
        };
        elegir(u"u_1"_s);
        QTRY_COMPARE(ids(*vista), QStringList({u"ea"_s}));
        QVERIFY(vista->tira(u"ea"_s));
        QVERIFY(!vista->tira(u"eb"_s));
        elegir(u"u_2"_s);
        QTRY_COMPARE(ids(*vista), QStringList({u"eb"_s}));
        elegir(u"u_3"_s);
        QTRY_VERIFY(vista->m_vacio->isVisible());
        QCOMPARE(vista->m_vacio->text(), u"Sin escenas todavía."_s);
        QVERIFY(!boton(vista, u"Exportar PDF"_s)->isVisible());
    }

    // Of sixty scenes only those in view have rows; scrolling makes the rest, and rows once made
    // stay with their scene.
    void filasPerezosas()
    {
        QJsonArray contenido;
        for (int i = 0; i < 60; ++i) {
            contenido.append(
                linea(u"e%1"_s.arg(i), "scene_heading", u"INT. CASA %1 - DÍA"_s.arg(i)));
            contenido.append(linea(u"e%1a"_s.arg(i), "action", "Algo pasa."));
        }
        m_contenido = contenido;
        VistaStripboard *vista = abrir();
        m_contenido = {};
        QVERIFY(vista);
        QTRY_COMPARE(vista->strips().size(), 60);
        TiraStrip *primera = vista->tira(u"e0"_s);
        QVERIFY(primera);
        QVERIFY(!vista->tira(u"e59"_s));
        QScrollBar *barra = vista->m_desplazable->verticalScrollBar();
        barra->setValue(barra->maximum());
        QTRY_VERIFY(vista->tira(u"e59"_s));
        QVERIFY(vista->tira(u"e59"_s)->isVisible());
        QCOMPARE(vista->tira(u"e0"_s), primera);
        QVERIFY(!primera->isVisible());
    }

    // Escape closes the board and clears the editor's flag.
    void escapeCierra()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QPointer<VistaStripboard> vigilada(vista);
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!m_editor->control().stripboardAbierto);
        QTRY_VERIFY(!vigilada || !vigilada->isVisible());
    }

    // The board fits the editor's window, 40 px in on each axis, within 640×460 and 940×680.
    void tamano_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<QSize>("hoja");
        QTest::newRow("1000×700") << QSize(1000, 700) << QSize(940, 660);
        QTest::newRow("600×400") << QSize(600, 400) << QSize(640, 460);
        QTest::newRow("1200×900") << QSize(1200, 900) << QSize(940, 680);
    }
    void tamano()
    {
        QFETCH(QSize, ventana);
        QFETCH(QSize, hoja);
        m_ventana = ventana;
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QCOMPARE(vista->size(), hoja);
        m_ventana = QSize(1200, 900);
    }

    // Ctrl+Z on the board, outside any field, undoes the editor's last change.
    void deshacer()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        TiraStrip *b = vista->tira(u"eb"_s);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), u"Llueve"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto resumen = [this] {
            for (const Renglon &r : m_editor->sesion().renglones()) {
                if (r.id == u"eb")
                    return r.resto.value(u"resumen");
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        QTRY_COMPARE(resumen(), QJsonValue(u"Llueve"_s));
        vista->tira(u"eb"_s)->setFocus();
        QTest::keyClick(vista->tira(u"eb"_s), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(resumen().isUndefined());
        QTRY_VERIFY(!vista->tira(u"eb"_s)->strip().escena.resto.contains(u"resumen"));
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("raiz");
        QTest::newRow("acentos y signos") << u"Mi Guión: Acto 1"_s << u"mi-guion-acto-1"_s;
        QTest::newRow("solo guiones") << u"---"_s << u"guion"_s;
        QTest::newRow("sin letras latinas") << u"剧本"_s << u"guion"_s;
        QTest::newRow("sin título") << ExportarStripboard::titulo(QString()) << u"sin-titulo"_s;
    }
    void nombres()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, raiz);
        QCOMPARE(ExportarStripboard::raiz(titulo), raiz);
    }

    void formato_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("formato");
        QTest::newRow("csv") << QJsonValue(u"csv"_s) << u"csv"_s;
        QTest::newRow("CSV") << QJsonValue(u"CSV"_s) << u"pdf"_s;
        QTest::newRow("número") << QJsonValue(3) << u"pdf"_s;
        QTest::newRow("ninguno") << QJsonValue() << u"pdf"_s;
    }
    void formato()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, formato);
        QJsonObject c;
        if (!valor.isNull())
            c.insert("formato_exportacion_reportes", valor);
        QCOMPARE(ExportarStripboard::formato(c), formato);
    }

    // The button writes the board: CSV with the seven titles and the page cell whole; PDF bytes
    // otherwise; a cancelled panel writes nothing; an unwritable place is reported.
    void exportar()
    {
        QString propuesto;
        QString tipo;
        std::optional<QString> destino;
        QStringList alertas;
        ExportarStripboard::panel() = [&](const QString &nombre, const QString &formato) {
            propuesto = nombre;
            tipo = formato;
            return destino;
        };
        ExportarStripboard::alerta() = [&](const QString &m) {
            alertas.append(m);
        };

        VistaStripboard *vista = abrir(u"csv"_s);
        QVERIFY(vista);
        destino = m_carpeta.filePath(u"tabla"_s);
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(propuesto, u"mi-guion-acto-1-stripboard-general.csv"_s);
        QCOMPARE(tipo, u"csv"_s);
        QFile csv(*destino + u".csv");
        QTRY_VERIFY(csv.exists());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        const QString cabecera = texto.section(u"\r\n"_s, 0, 0);
        QVERIFY(cabecera.endsWith(u"#,Pág,INT/EXT,Locación / resumen,Script day,Cast,Tiempo"_s));
        // The page and the length share one quoted cell.
        QVERIFY(texto.contains(u"\"Pág 1\n"_s));
        QVERIFY(texto.contains(u"Entra Ana"_s));
        QVERIFY(texto.contains(u",2,—,1:15"_s));

        destino = std::nullopt;
        const int antes = QDir(m_carpeta.path()).count();
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(QDir(m_carpeta.path()).count(), antes);

        // A path under a plain file cannot be written by anyone.
        destino = csv.fileName() + u"/x.csv"_s;
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QTRY_COMPARE(alertas.size(), 1);
        QVERIFY(alertas.first().startsWith(u"No se pudo exportar: "_s));
        ExportarStripboard::panel() = nullptr;
        ExportarStripboard::alerta() = nullptr;
    }

    void exportarPdf()
    {
        std::optional<QString> destino = m_carpeta.filePath(u"tabla.pdf"_s);
        QString propuesto;
        ExportarStripboard::panel() = [&](const QString &nombre, const QString &) {
            propuesto = nombre;
            return destino;
        };
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(propuesto, u"mi-guion-acto-1-stripboard-general.pdf"_s);
        QFile pdf(*destino);
        QTRY_VERIFY(pdf.exists());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        ExportarStripboard::panel() = nullptr;
    }
};

QTEST_MAIN(tst_VistaStripboard)
#include "tst_VistaStripboard.moc"
