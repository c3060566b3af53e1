#include "tiras/VistaStripboardCalendario.h"

#include "EntornoSesion.h"

#include "calendario/MarcaConflicto.h"
#include "desglose/CampoConSugerencias.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/AnfitrionHojas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "tiras/ExportarStripboard.h"

#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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

QJsonObject dia(const QString &fecha, int orden)
{
    return {{"fechaRodaje", fecha}, {"ordenCalendario", orden}};
}

// Three CASA scenes over two days and a lunch banner on the first.
QJsonArray escenas()
{
    return QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA", dia("2024-02-05", 1)),
                       linea("ea1", "action", "Uno."),
                       linea("eb", "scene_heading", "EXT. CASA - NOCHE", dia("2024-02-05", 3)),
                       linea("eb1", "action", "Dos."),
                       linea("ec", "scene_heading", "INT. BAR - DÍA", dia("2024-02-06", 1)),
                       linea("ec1", "action", "Tres."),
                       linea("ed", "scene_heading", "INT. CASA - NOCHE", dia("2024-02-06", 2)),
                       linea("ed1", "action", "Cuatro.")};
}

QJsonObject configuracion()
{
    return {{"calendario_fecha_inicio_prod", "2024-02-05"},
            {"calendario_banners",
             QJsonArray {QJsonObject {{"id", "b1"},
                                      {"texto", "COMIDA"},
                                      {"fecha", "2024-02-05"},
                                      {"orden", 2},
                                      {"tiempoEstimado", "1:00"}}}}};
}

} // namespace

// The scheduled stripboard opened through the editor's flag, driven by real keys.
class tst_VistaStripboardCalendario : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<EditorNativo> m_editor;
    QString m_formato;
    QJsonArray m_contenido;
    QJsonObject m_disponibilidad;

    VistaStripboardCalendario *abrir()
    {
        QJsonObject config = configuracion();
        if (!m_formato.isEmpty())
            config.insert("formato_exportacion_reportes", m_formato);
        QJsonObject extra {{"configuracion", config},
                           {"titulo", "Calendario"},
                           {"contenido", escenas()},
                           {"dueno", m_entorno.ana.id}};
        if (!m_contenido.isEmpty())
            extra.insert("contenido", m_contenido);
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        if (!m_disponibilidad.isEmpty())
            m_entorno.servicio.gancho("POST", EntornoSesion::ruta(codigo, "/disponibilidad"),
                                      QJsonObject {{"disponibilidad", m_disponibilidad}});
        m_editor = std::make_unique<EditorNativo>(codigo);
        m_editor->resize(1200, 900);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return nullptr;
        if (!QTest::qWaitFor([this] { return !m_editor->control().filasActuales().isEmpty(); },
                             20000))
            return nullptr;
        m_editor->control().stripboardCalendarioAbierto = true;
        auto *vista = qobject_cast<VistaStripboardCalendario *>(
            m_editor->hojas().mostrada(QStringLiteral("stripboardCalendario")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaStripboardCalendario").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_editor.reset(); }

    // Rows day by day in shooting order, each day closed by its totals.
    void filas()
    {
        VistaStripboardCalendario *vista = abrir();
        QVERIFY(vista);
        QCOMPARE(vista->idsFilas(),
                 QStringList({u"ea"_s, u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"ed"_s,
                              u"fin-2024-02-06"_s}));
        auto *fin = vista->fila(u"fin-2024-02-05"_s)->findChild<QLabel *>(u"finDeDia"_s);
        QVERIFY(fin);
        QVERIFY2(fin->text().startsWith(u"Fin del Día 1 de rodaje. - "_s), qPrintable(fin->text()));
    }

    // Ctrl+F opens the bar with the cursor in the field; blanks find nothing; Return walks the
    // hits, up from the first goes to the last; Ctrl+F hides the bar and keeps the outline;
    // the close button clears it.
    void busqueda()
    {
        VistaStripboardCalendario *vista = abrir();
        QVERIFY(vista);
        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(vista->m_barra->isVisible());
        QTRY_VERIFY(vista->m_busqueda->hasFocus());
        QTest::keyClicks(vista->m_busqueda, u"   "_s);
        QCOMPARE(vista->m_contador->text(), u"Sin resultados"_s);
        vista->m_busqueda->clear();
        QTest::keyClicks(vista->m_busqueda, u"casa"_s);
        QCOMPARE(vista->hallados(), QStringList({u"ea"_s, u"eb"_s, u"ed"_s}));
        QCOMPARE(vista->m_contador->text(), u"1 de 3"_s);
        QTest::keyClick(vista->m_busqueda, Qt::Key_Return);
        QCOMPARE(vista->actual(), std::optional(u"eb"_s));
        QTest::keyClick(vista->m_busqueda, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(vista->actual(), std::optional(u"ea"_s));
        QTest::mouseClick(vista->m_barra->findChild<QToolButton *>(u"chevron.up"_s),
                          Qt::LeftButton);
        QCOMPARE(vista->actual(), std::optional(u"ed"_s));
        QCOMPARE(vista->m_contador->text(), u"3 de 3"_s);
        QVERIFY(vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));

        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(!vista->m_barra->isVisible());
        QVERIFY(vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));
        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(vista->m_barra->isVisible());
        QTest::mouseClick(vista->m_barra->findChild<QToolButton *>(u"xmark"_s), Qt::LeftButton);
        QVERIFY(!vista->m_barra->isVisible());
        QVERIFY(!vista->actual());
        QVERIFY(!vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));
    }

    // A strip dropped on day 2's first strip becomes its first; Ctrl+Z puts it back. A drop on
    // itself and a text of unknown ids are refused; of "b1,zz" only b1 moves.
    void soltar()
    {
        VistaStripboardCalendario *vista = abrir();
        QVERIFY(vista);
        QVERIFY(vista->soltar(u"ea"_s, u"2024-02-06"_s, u"ec"_s));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ea"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QTRY_VERIFY(vista->fila(u"ea"_s));
        vista->fila(u"ea"_s)->setFocus();
        QTest::keyClick(vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QVERIFY(!vista->soltar(u"ec"_s, u"2024-02-06"_s, u"ec"_s));
        QVERIFY(!vista->soltar(u"zz"_s, u"2024-02-06"_s, u"ec"_s));
        QVERIFY(vista->soltar(u"b1,zz"_s, u"2024-02-06"_s, u"ed"_s));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"b1"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
    }

    // With CSV asked for, the button writes every scheduled strip under the script's name;
    // the PDF of this board is not offered.
    void exportar()
    {
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        QString propuesto;
        ExportarStripboard::panel() = [&](const QString &nombre, const QString &) {
            propuesto = nombre;
            return std::optional(carpeta.filePath(u"plan"_s));
        };
        m_formato = u"csv"_s;
        VistaStripboardCalendario *vista = abrir();
        m_formato.clear();
        QVERIFY(vista);
        QVERIFY(vista->m_exportar->isEnabled());
        QTest::mouseClick(vista->m_exportar, Qt::LeftButton);
        QCOMPARE(propuesto, u"calendario-stripboard.csv"_s);
        QFile csv(carpeta.filePath(u"plan.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        QVERIFY2(texto.contains(u"BAR"_s) && texto.contains(u"CASA"_s), qPrintable(texto));
        ExportarStripboard::panel() = nullptr;

        m_editor.reset();
        vista = abrir();
        QVERIFY(vista);
        QVERIFY(!vista->m_exportar->isEnabled());
        QCOMPARE(vista->m_exportar->toolTip(), u"No implementado"_s);
    }

    // Banner times save through the shared time rule: negative hours count as 0, minutes past
    // 59 are held; the fill picks a readable text unless "colorTexto" says otherwise.
    void banner()
    {
        VistaStripboardCalendario *vista = abrir();
        QVERIFY(vista);
        const auto tiempo = [this] {
            const QJsonArray banners
                = m_editor->sesion().datosConfiguracion().value(u"calendario_banners").toArray();
            return banners.isEmpty() ? QJsonValue() : banners.first()["tiempoEstimado"];
        };
        const auto campos = [vista] {
            return vista->fila(u"b1"_s)->findChildren<CampoConSugerencias *>();
        };
        QCOMPARE(campos().size(), 2);
        QCOMPARE(campos().at(0)->text(), u"1"_s);
        QCOMPARE(campos().at(1)->text(), u"00"_s);
        QLineEdit *horas = campos().at(0);
        horas->setFocus();
        horas->selectAll();
        QTest::keyClicks(horas, u"-1"_s);
        QTest::keyClick(horas, Qt::Key_Return);
        QTRY_COMPARE(tiempo(), QJsonValue(u"0:00"_s));
        // The rebuilt row reads the stored time back.
        QTRY_COMPARE(campos().at(0)->text(), u"0"_s);
        QLineEdit *minutos = campos().at(1);
        minutos->setFocus();
        minutos->selectAll();
        QTest::keyClicks(minutos, u"90"_s);
        QTest::keyClick(minutos, Qt::Key_Return);
        QTRY_COMPARE(tiempo(), QJsonValue(u"0:59"_s));
        const QString estilo = vista->fila(u"b1"_s)->findChild<QFrame *>(u"banner"_s)->styleSheet();
        QVERIFY2(estilo.contains(u"#a2845e"_s) && estilo.contains(u"#ffffff"_s),
                 qPrintable(estilo));
    }

    // A cast member not available on the strip's day shows the conflict badge on its row once
    // the availability has arrived.
    void conflicto()
    {
        const QJsonArray elenco {
            QJsonObject {{"id", "x1"}, {"categoria", "Reparto"}, {"texto", "Ana"}}};
        m_contenido = QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA",
                                        {{"fechaRodaje", "2024-02-05"},
                                         {"ordenCalendario", 1},
                                         {"elementosDesglose", elenco}}),
                                  linea("ea1", "action", "Uno."),
                                  linea("eb", "scene_heading", "INT. BAR - DÍA",
                                        {{"fechaRodaje", "2024-02-05"}, {"ordenCalendario", 2}}),
                                  linea("eb1", "action", "Dos.")};
        m_disponibilidad
            = {{"reparto",
                QJsonObject {
                    {"porNombre", QJsonObject {{"ANA", QJsonObject {{"2024-02-05", "no"}}}}}}}};
        VistaStripboardCalendario *vista = abrir();
        m_contenido = {};
        m_disponibilidad = {};
        QVERIFY(vista);
        QTRY_VERIFY_WITH_TIMEOUT(
            vista->fila(u"ea"_s) && vista->fila(u"ea"_s)->findChild<MarcaConflicto *>(), 20000);
        QCOMPARE(vista->fila(u"ea"_s)->findChild<MarcaConflicto *>()->pos(), QPoint(4, 4));
        QVERIFY(!vista->fila(u"eb"_s)->findChild<MarcaConflicto *>());
    }

    // Escape closes the board and clears the editor's flag.
    void escapeCierra()
    {
        VistaStripboardCalendario *vista = abrir();
        QVERIFY(vista);
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!m_editor->control().stripboardCalendarioAbierto);
    }
};

QTEST_MAIN(tst_VistaStripboardCalendario)
#include "tst_VistaStripboardCalendario.moc"
