#include "tiras/TiraStrip.h"

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "calendario/FranjaGrupo.h"
#include "produccion/CalendarioRodaje.h"
#include "ventana/AccionesEditor.h"

#include "desglose/CampoConSugerencias.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "tiras/VistaStripboard.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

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

// Scene a of the main unit with a stored time, scene b of the second unit, scene c without a
// unit; a and c share the group "Persecución".
QJsonArray tresEscenas()
{
    return QJsonArray {
        linea("ea", "scene_heading", "INT. CASA - DÍA",
              {{"tiempoRodaje", "2:30"}, {"grupoEscenas", "g1"}, {"resumen", "Entra Ana"}}),
        linea("ea1", "action", "Ana pone la mesa."),
        linea("eb", "scene_heading", "EXT. CALLE - NOCHE",
              {{"tiempoRodaje", "1:2:3"}, {"unidad", "u_2"}}),
        linea("eb1", "action", "Llueve."),
        linea("ec", "scene_heading", "INT. CASA - NOCHE", {{"grupoEscenas", "g1"}}),
        linea("ec1", "action", "Cenan.")};
}

QJsonObject configuracion()
{
    return QJsonObject {
        {"unidades",
         QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                     QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}}}},
        {"grupos_escenas",
         QJsonArray {QJsonObject {{"id", "g1"}, {"nombre", "Persecución"}, {"color", "#ff8800"}}}}};
}

} // namespace

// The strip row inside the general stripboard, opened from an editor window on a cloud script
// of the stand-in service, driven by real keys and clicks.
class tst_TiraStrip : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<EditorNativo> m_editor;

    bool abrirEditor(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1200, 900);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return false;
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return false;
        return QTest::qWaitFor([this] { return !m_editor->control().filasActuales().isEmpty(); },
                               20000);
    }

    QString crear(bool soloLectura = false, const QJsonArray &contenido = tresEscenas())
    {
        QJsonObject extra {
            {"configuracion", configuracion()}, {"titulo", "Tiras"}, {"contenido", contenido}};
        extra.insert("dueno", soloLectura ? m_entorno.beto.id : m_entorno.ana.id);
        if (soloLectura)
            extra.insert("roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}});
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        if (soloLectura) {
            Cuenta::shared().setToken(m_entorno.beto.token);
            E::abrir(codigo)->cerrar();
            Cuenta::shared().setToken(m_entorno.ana.token);
        }
        return codigo;
    }

    VistaStripboard *abrirBoard()
    {
        m_editor->control().acciones().abrir(QStringLiteral("stripboard"));
        auto *vista = qobject_cast<VistaStripboard *>(
            m_editor->hojas().mostrada(QStringLiteral("stripboard")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    QJsonObject encabezado(const QString &id) const
    {
        for (const Renglon &r : m_editor->sesion().renglones()) {
            if (r.id == id)
                return r.resto;
        }
        return {};
    }

    static void escribir(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        if (!texto.isEmpty())
            QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_TiraStrip").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_editor.reset(); }

    // "2:30" shows 2 and 30; "1:2:3" two empty fields. Typing hours stores with the shown
    // minutes; the shown value again saves nothing; an emptied field counts as 0.
    void tiempoEnLaFila()
    {
        QVERIFY(abrirEditor(crear()));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *a = board->tira(u"ea"_s);
        TiraStrip *b = board->tira(u"eb"_s);
        QVERIFY(a && b);
        QCOMPARE(a->m_horas->text(), u"2"_s);
        QCOMPARE(a->m_minutos->text(), u"30"_s);
        QCOMPARE(b->m_horas->text(), QString());
        QCOMPARE(b->m_minutos->text(), QString());

        escribir(a->m_horas, u"5"_s);
        QTRY_COMPARE(encabezado(u"ea"_s).value(u"tiempoRodaje"), QJsonValue(u"5:30"_s));
        const int version = m_editor->sesion().versionDesglose();
        escribir(board->tira(u"ea"_s)->m_minutos, u" 30  "_s);
        QTest::qWait(0);
        QCOMPARE(m_editor->sesion().versionDesglose(), version);

        escribir(board->tira(u"eb"_s)->m_minutos, u"75"_s);
        QTRY_COMPARE(encabezado(u"eb"_s).value(u"tiempoRodaje"), QJsonValue(u"0:59"_s));
        // The row reads the stored time back before the next field saves against it.
        QTRY_COMPARE(board->tira(u"eb"_s)->strip().escena.resto.value(u"tiempoRodaje"),
                     QJsonValue(u"0:59"_s));
        escribir(board->tira(u"eb"_s)->m_horas, u"-2"_s);
        QTRY_COMPARE(encabezado(u"eb"_s).value(u"tiempoRodaje"), QJsonValue(u"0:59"_s));
        escribir(board->tira(u"eb"_s)->m_minutos, QString());
        QTRY_COMPARE(board->tira(u"eb"_s)->strip().escena.resto.value(u"tiempoRodaje"),
                     QJsonValue(u"0:00"_s));
        QCOMPARE(encabezado(u"eb"_s).value(u"tiempoRodaje"), QJsonValue(u"0:00"_s));
    }

    // A click on the summary opens the field; Return shows the text at once and stores it; it
    // survives reopening the board; an emptied summary stores "".
    void resumenEnLaFila()
    {
        QVERIFY(abrirEditor(crear()));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *b = board->tira(u"eb"_s);
        QCOMPARE(b->m_resumen->text(), u"Resumen de la escena…"_s);
        QTest::mouseClick(b->m_resumen, Qt::LeftButton);
        QVERIFY(b->editandoResumen());
        QTest::keyClicks(b->m_editor, u"Llueve fuerte"_s);
        QTest::keyClick(b->m_editor, Qt::Key_Return);
        QVERIFY(!b->editandoResumen());
        QCOMPARE(b->m_resumen->text(), u"Llueve fuerte"_s);
        QTRY_COMPARE(encabezado(u"eb"_s).value(u"resumen"), QJsonValue(u"Llueve fuerte"_s));

        board->reject();
        QTRY_VERIFY(!m_editor->control().acciones().abierta(u"stripboard"));
        board = abrirBoard();
        QVERIFY(board);
        b = board->tira(u"eb"_s);
        QCOMPARE(b->m_resumen->text(), u"Llueve fuerte"_s);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_F2);
        QVERIFY(b->editandoResumen());
        QCOMPARE(b->m_editor->text(), u"Llueve fuerte"_s);
        b->m_editor->selectAll();
        QTest::keyClick(b->m_editor, Qt::Key_Backspace);
        QTest::keyClick(b->m_editor, Qt::Key_Return);
        QTRY_COMPARE(encabezado(u"eb"_s).value(u"resumen"), QJsonValue(QString()));
    }

    // Group a + c folds into one row with its tooltip; the badge shows only on the second
    // unit's scene.
    void grupoEInsignia()
    {
        QVERIFY(abrirEditor(crear()));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *a = board->tira(u"ea"_s);
        QVERIFY(a);
        QVERIFY(!board->tira(u"ec"_s));
        QCOMPARE(a->toolTip(), u"Escenas agrupadas: Persecución (1 · 3)"_s);
        QCOMPARE(a->m_resumen->text(), u"Entra Ana"_s);
        QVERIFY(a->m_insignia->isHidden());
        TiraStrip *b = board->tira(u"eb"_s);
        QVERIFY(!b->m_insignia->isHidden());
        QCOMPARE(b->m_insignia->text(), u"2U"_s);
        QCOMPARE(b->toolTip(), u"Doble clic para abrir la hoja de desglose"_s);

        // The grouped row carries the group's stripe over its left edge; the other has none.
        const FranjaGrupo *franja = a->findChild<FranjaGrupo *>();
        QVERIFY(franja && franja->isVisible());
        QCOMPARE(franja->color(), u"#ff8800"_s);
        QCOMPARE(franja->geometry(), QRect(0, 0, 5, a->height()));
        QVERIFY(!b->findChild<FranjaGrupo *>()->isVisible());
        // Painted over the row: the stripe's colour at the left edge, the strip's further in.
        const QImage imagen = a->grab().toImage();
        const int medio = a->height() / 2;
        QCOMPARE(imagen.pixelColor(2, medio).name(), u"#ff8800"_s);
        QCOMPARE(imagen.pixelColor(8, medio), a->strip().color);
    }

    // Scenes 3, 5 and 7 of a chase fold into scene 3's row, which names the group and the three
    // numbers; 5 and 7 have no row of their own.
    void tooltipDeUnGrupoDeTres()
    {
        QJsonArray siete;
        for (int n = 1; n <= 7; ++n) {
            QJsonObject extra;
            if (n % 2 == 1 && n >= 3)
                extra.insert("grupoEscenas", "g1");
            siete.append(
                linea(u"e%1"_s.arg(n), "scene_heading", u"INT. CASA %1 - DÍA"_s.arg(n), extra));
            siete.append(linea(u"e%1a"_s.arg(n), "action", "Algo pasa."));
        }
        QVERIFY(abrirEditor(crear(false, siete)));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *tres = board->tira(u"e3"_s);
        QVERIFY(tres);
        QCOMPARE(tres->strip().fila.numero, u"3 · 5 · 7"_s);
        QCOMPARE(tres->toolTip(), u"Escenas agrupadas: Persecución (3 · 5 · 7)"_s);
        QVERIFY(!board->tira(u"e5"_s));
        QVERIFY(!board->tira(u"e7"_s));
    }

    // Double click, or Return on a focused row, opens the scene's breakdown sheet.
    void dobleClicAbreLaHoja()
    {
        QVERIFY(abrirEditor(crear()));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *b = board->tira(u"eb"_s);
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
        QTRY_VERIFY(board->hoja());
        QCOMPARE(board->hoja()->escenaId(), u"eb"_s);

        QPointer<VistaHojaBreakdown> hoja = board->hoja();
        hoja->close();
        QTRY_VERIFY(!hoja);
        TiraStrip *a = board->tira(u"ea"_s);
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QTRY_VERIFY(board->hoja());
        QCOMPARE(board->hoja()->escenaId(), u"ea"_s);
    }

    // A reader's click on the summary opens nothing and the time fields are disabled.
    void soloLectura()
    {
        QVERIFY(abrirEditor(crear(true)));
        QVERIFY(m_editor->sesion().soloLectura());
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *b = board->tira(u"eb"_s);
        QTest::mouseClick(b->m_resumen, Qt::LeftButton);
        QVERIFY(!b->editandoResumen());
        QTest::keyClick(b, Qt::Key_F2);
        QVERIFY(!b->editandoResumen());
        QVERIFY(!b->m_horas->isEnabled());
    }

    // The stored time made of the two fields' texts: minutes held to 0…59, hours that are not a
    // whole number (or negative, or past 64 bits) as 0, both empty as no time at all.
    void tiempoGuardado_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<std::optional<QString>>("guardado");
        QTest::newRow("solo horas") << u"2"_s << u""_s << std::optional(u"2:00"_s);
        QTest::newRow("solo minutos") << u""_s << u"45"_s << std::optional(u"0:45"_s);
        QTest::newRow("minutos de más") << u"1"_s << u"75"_s << std::optional(u"1:59"_s);
        QTest::newRow("minutos negativos") << u"1"_s << u"-3"_s << std::optional(u"1:00"_s);
        QTest::newRow("horas no numéricas") << u"x"_s << u""_s << std::optional(u"0:00"_s);
        QTest::newRow("vacío") << u""_s << u""_s << std::optional<QString>();
        QTest::newRow("horas negativas") << u"-2"_s << u"30"_s << std::optional(u"0:30"_s);
        QTest::newRow("horas con dos puntos") << u"1:30"_s << u"5"_s << std::optional(u"0:05"_s);
        QTest::newRow("más de 64 bits")
            << u"99999999999999999999"_s << u"1"_s << std::optional(u"0:01"_s);
    }
    void tiempoGuardado()
    {
        QFETCH(QString, horas);
        QFETCH(QString, minutos);
        QFETCH(std::optional<QString>, guardado);
        const std::optional<QString> hecho = CalendarioRodaje::tiempoGuardado(horas, minutos);
        QCOMPARE(hecho, guardado);
        // What is stored never reads back as a negative duration.
        QVERIFY(CalendarioRodaje::minutos(hecho) >= 0);
    }

    // A strip's columns are narrow: a time of day or a set they cut short ends in an ellipsis,
    // drawn as a label showing the cut text would draw it, and reads whole in its tooltip.
    void unTextoCortadoTerminaEnPuntosSuspensivos()
    {
        const QString set = u"CASA DE LOS MENDOZA JUNTO AL RÍO, COCINA DEL SEGUNDO PISO, "
                            u"DESPENSA DEL FONDO DEL PASILLO QUE DA AL PATIO DE ATRÁS"_s;
        const QJsonArray contenido {
            linea("ea", "scene_heading", u"INT./EXT. %1 - MOMENTOS DESPUÉS"_s.arg(set)),
            linea("ea1", "action", "Ana pone la mesa.")};
        QVERIFY(abrirEditor(crear(false, contenido)));
        VistaStripboard *board = abrirBoard();
        QVERIFY(board);
        TiraStrip *tira = board->tira(u"ea"_s);
        QVERIFY(tira);
        QTRY_VERIFY(tira->isVisible());
        QCOMPARE(tira->m_tiempoDia->text(), u"MOMENTOS DESPUÉS"_s);
        QCOMPARE(tira->m_locacion->text(), set);
        for (QLabel *etiqueta : {tira->m_tiempoDia, tira->m_locacion}) {
            const QString entero = etiqueta->text();
            const int ancho = etiqueta->contentsRect().width();
            QVERIFY2(etiqueta->fontMetrics().horizontalAdvance(entero) > ancho,
                     qPrintable(u"«%1» en %2"_s.arg(entero).arg(ancho)));
            const QString cortado
                = etiqueta->fontMetrics().elidedText(entero, Qt::ElideRight, ancho);
            QVERIFY(cortado.endsWith(QChar(0x2026)));
            QWidget marco;
            QLabel referencia(cortado, &marco);
            referencia.setFont(etiqueta->font());
            referencia.setPalette(etiqueta->palette());
            referencia.setStyleSheet(etiqueta->styleSheet());
            referencia.setAlignment(etiqueta->alignment());
            referencia.resize(etiqueta->size());
            const auto dibujo = [](QWidget &w) {
                QImage imagen(w.size(), QImage::Format_ARGB32_Premultiplied);
                imagen.fill(Qt::transparent);
                QPainter pintor(&imagen);
                w.render(&pintor, QPoint(), QRegion(), QWidget::DrawChildren);
                return imagen;
            };
            QVERIFY2(dibujo(*etiqueta) == dibujo(referencia), qPrintable(cortado));

            const QPoint centro = etiqueta->rect().center();
            QHelpEvent ayuda(QEvent::ToolTip, centro, etiqueta->mapToGlobal(centro));
            QApplication::sendEvent(etiqueta, &ayuda);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), entero);
            QToolTip::hideText();
        }
    }

    // A long number shrinks to 0.55 of its size at most.
    void numeroSeEncoge()
    {
        const QFont fuente;
        QCOMPARE(TiraStrip::tamanoNumero(u"1"_s, fuente, 18, 128), 18.0);
        const QString largo = QString(u"12 · "_s).repeated(40);
        QCOMPARE(TiraStrip::tamanoNumero(largo, fuente, 18, 128), 18 * 0.55);
    }
};

REGISTRAR_PRUEBA(tst_TiraStrip)
#include "tst_TiraStrip.moc"
