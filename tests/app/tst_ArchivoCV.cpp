/*
 * Drives the consultant's conversation archive through a real editor window, with the service
 * feeding it prepared lists. A test seeds a script and its conversations, opens the window and the
 * consultant, then opens the archive card and acts on its rows with mouse or keyboard. Results are
 * read from three sides: the widgets, the control that knows whether the card is open, and the
 * requests the service recorded. The date tests need no window and call the row's formatter with a
 * fixed present. Service, desktop, consultant and preferences are reset before each test and each
 * data row.
 */
#include "consultor/ArchivoCV.h"

#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;
using E = EntornoSesion;

namespace {

// One conversation as the service lists it. All share the same date, which lets a test compare the
// date lines of two rows, and "actual" is present only when true.
QJsonObject resumen(qint64 id, const QString &titulo, bool actual = false)
{
    QJsonObject uno {{"id", id}, {"titulo", titulo}, {"fecha", "2024-03-03T10:00:00Z"}};
    if (actual)
        uno.insert("actual", true);
    return uno;
}

// Accepts a range instead of one exact colour, so blended edges still count: (220, 60, 60) passes,
// while a grey such as (120, 120, 120) fails on each channel.
bool esRojo(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// A single red pixel is enough, because the mark covers only part of the button's image.
bool tieneRojo(const QImage &imagen)
{
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (esRojo(imagen.pixel(x, y)))
                return true;
    return false;
}

} // namespace

// The archive of conversations over the consultant's timeline, in a real editor window against
// the stand-in service: loading, the rows, the current one, a long list, the pointer over a row,
// Escape; and the date line of a row against a fixed present.
class tst_ArchivoCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    EscritorioPrueba m_escritorio;

    // The panel over a script whose conversations are `lista`, the archive not yet open.
    std::unique_ptr<EditorNativo> abrirCon(QString &codigo, const QJsonArray &lista)
    {
        // Hands the new script's code back through the reference, since the tests need it to set
        // failures and count requests. The list is stored before the window opens, so whatever the
        // consultant loads already finds it. The result is null if the window does not open.
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo, {{"archivo", true}});
        m_entorno.servicio.gancho("POST", "corvalis/conversaciones",
                                  QJsonObject {{"codigo", codigo}, {"conversaciones", lista}});
        auto editor = abrirVentana(codigo);
        if (!editor)
            return nullptr;
        Tareas::esperar(consultor(*editor).abrir());
        return editor;
    }

    // Opens the archive as the header's clock does, and waits for the list.
    ArchivoCV *abrirArchivo(EditorNativo &editor)
    {
        // Opens the card first and then waits for a load it starts itself, so the rows are settled
        // on return. Null means that the card is missing or did not become visible in time, and
        // callers must check it before touching rows.
        Corvalis &cv = consultor(editor);
        acciones(editor).abrir(ControlCorvalis::archivo);
        Tareas::esperar(cv.cargarConversaciones());
        auto *archivo = editor.findChild<ArchivoCV *>();
        if (!archivo || !QTest::qWaitFor([archivo] { return archivo->isVisible(); }))
            return nullptr;
        return archivo;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ArchivoCV").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
        // Set after the preferences are forgotten, so the expected Spanish texts hold in each
        // test, including after a date row that switched to English.
        QSettings().setValue("AppleLanguages", QStringList {"es"});
    }

    // "Cargando…" while the list is on its way, then the rows.
    void cargando()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {resumen(1, "Primera", true), resumen(2, "Segunda")});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // Holds back the answer to this request under the name "lista" until it is released below,
        // which keeps the loading state on screen long enough to inspect.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(codigo, "/corvalis/conversaciones")},
                                   {"retener", "lista"}});
        acciones(*editor).abrir(ControlCorvalis::archivo);
        // The task is kept and not awaited here: waiting now would block, because the answer is
        // released only further down.
        QCoro::Task<> tarea = cv.cargarConversaciones();
        auto *archivo = editor->findChild<ArchivoCV *>();
        QTRY_VERIFY(archivo->isVisible());
        QCOMPARE(archivo->findChild<QLabel *>(u"tituloArchivo"_s)->text(), u"CONVERSACIONES"_s);
        QVERIFY(archivo->cargando()->isVisible());
        QCOMPARE(archivo->cargando()->text(), u"Cargando…"_s);
        QVERIFY(archivo->filas().isEmpty());
        m_entorno.servicio.soltar("lista");
        // Waiting comes after the release; once the task ends, the rows must have replaced the
        // loading label.
        Tareas::esperar(std::move(tarea));
        QVERIFY(!archivo->cargando()->isVisible());
        QCOMPARE(archivo->filas().size(), 2);
        QCOMPARE(archivo->filas().at(1)->findChild<QLabel *>(u"tituloConversacion"_s)->text(),
                 u"Segunda"_s);
    }

    // A list that failed or is empty: the title alone.
    void soloElTitulo_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::newRow("falla") << true;
        QTest::newRow("vacía") << false;
    }
    void soloElTitulo()
    {
        QFETCH(bool, falla);
        QString codigo;
        // The failing case still has one conversation stored, so its missing rows can only come
        // from the failure and not from an empty list.
        auto editor = abrirCon(codigo, falla ? QJsonArray {resumen(1, "Una")} : QJsonArray {});
        QVERIFY(editor);
        // Set once the window is up, so it affects only the requests made from here on.
        if (falla)
            m_entorno.servicio.fallar({{"metodo", "GET"},
                                       {"ruta", E::ruta(codigo, "/corvalis/conversaciones")},
                                       {"estado", 500}});
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        QVERIFY(!archivo->cargando()->isVisible());
        QVERIFY(!archivo->lista()->isVisible());
        QVERIFY(archivo->filas().isEmpty());
        QVERIFY(archivo->findChild<QLabel *>(u"tituloArchivo"_s)->isVisible());
    }

    // The current conversation's row is amber and says "Abierta · "; a click on it only closes
    // the card. Another row's is plain, and clicking it opens that conversation.
    void laConversacionActual()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {resumen(1, "Primera", true), resumen(2, "Segunda")});
        QVERIFY(editor);
        Corvalis &cv = consultor(*editor);
        // An unsent draft, used below to show that clicking the current conversation leaves the
        // consultant's text alone.
        cv.texto = u"a medias"_s;
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        QCOMPARE(archivo->filas().size(), 2);
        FilaConversacion *actual = archivo->filas().at(0);
        FilaConversacion *otra = archivo->filas().at(1);
        const QString fechaActual = actual->findChild<QLabel *>(u"fechaConversacion"_s)->text();
        const QString fechaOtra = otra->findChild<QLabel *>(u"fechaConversacion"_s)->text();
        // Both conversations carry the same date, so the two lines may differ only by the prefix.
        QCOMPARE(fechaActual, u"Abierta · "_s + fechaOtra);
        QCOMPARE(fechaOtra, u"3 mar 2024"_s);
        QCOMPARE(otra->eliminar()->toolTip(), u"Eliminar «Segunda»"_s);

        QWidget *ventana = archivo->window();
        const QImage imagen = ventana->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in device pixels while widget positions are in logical ones. On a display
        // with scale 2, the point (100, 3) is read at pixel (200, 6).
        const qreal escala = imagen.width() / qreal(ventana->width());
        const auto pixel = [&](FilaConversacion *fila) {
            // Samples the middle of the row, 3 points below its top edge, to read the background
            // and not the text.
            const QPoint en = fila->mapTo(ventana, QPoint(fila->width() / 2, 3));
            return imagen.pixel(qRound(en.x() * escala), qRound(en.y() * escala));
        };
        // Amber 50 at 0.7 over white.
        QVERIFY(qBlue(pixel(actual)) < 246 && qRed(pixel(actual)) >= 250);

        // Forgets the requests made so far, so the zero count below speaks only of this click.
        m_entorno.servicio.borrarPeticiones();
        QTest::mouseClick(actual->abrir(), Qt::LeftButton);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
        QTRY_VERIFY(!archivo->isVisible());
        QCOMPARE(cv.texto.value(), u"a medias"_s);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/1/abrir", "POST").size(), 0);

        // The click closed the card, so it is opened again and its rows are fetched anew instead
        // of reusing the earlier pointers.
        archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        QTest::mouseClick(archivo->filas().at(1)->abrir(), Qt::LeftButton);
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/2/abrir", "POST").size(),
                     1);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
    }

    // Twenty conversations scroll inside 360 points.
    void veinteConversacionesSeDesplazan()
    {
        QJsonArray lista;
        for (int i = 1; i <= 20; ++i)
            lista.append(resumen(i, u"Conversación %1"_s.arg(i), i == 1));
        QString codigo;
        auto editor = abrirCon(codigo, lista);
        QVERIFY(editor);
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        QCOMPARE(archivo->filas().size(), 20);
        // The list stops growing at its maximum height, and a scroll range above zero proves that
        // the rest of the rows overflow it.
        QCOMPARE(archivo->lista()->height(), ArchivoCV::altoMaximoLista);
        QVERIFY(archivo->lista()->verticalScrollBar()->maximum() > 0);

        // A short list is as tall as its rows.
        ponerRegistro(m_entorno, codigo, {{"archivo", true}});
        m_entorno.servicio.gancho(
            "POST", "corvalis/conversaciones",
            QJsonObject {{"codigo", codigo}, {"conversaciones", QJsonArray {resumen(1, "Una")}}});
        // Reloads with the card still open, so the same list has to shrink from twenty rows to one
        // and lose its scroll range.
        Tareas::esperar(consultor(*editor).cargarConversaciones());
        QCOMPARE(archivo->filas().size(), 1);
        QVERIFY(archivo->lista()->height() < 100);
        QCOMPARE(archivo->lista()->verticalScrollBar()->maximum(), 0);
    }

    // The pointer entering a row at its left edge turns the row's delete mark red.
    void laMarcaSeVuelveRoja()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {resumen(1, "Primera", true), resumen(2, "Segunda")});
        QVERIFY(editor);
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        FilaConversacion *otra = archivo->filas().at(1);
        // Both starting conditions are checked first; otherwise a mark that was red from the
        // beginning would pass the test.
        QVERIFY(!otra->encima());
        QVERIFY(!tieneRojo(otra->eliminar()->grab().toImage()));
        // At x = 1 the pointer is at the row's left edge, so it is entering the row that must
        // colour the mark, not touching the mark itself.
        QTest::mouseMove(otra, QPoint(1, otra->height() / 2));
        QTRY_VERIFY(otra->encima());
        QTRY_VERIFY(tieneRojo(otra->eliminar()->grab().toImage()));
        // Moving onto the first row makes the pointer leave this one, which must drop its hover
        // state.
        QTest::mouseMove(archivo->filas().at(0), QPoint(1, 5));
        QTRY_VERIFY(!otra->encima());
    }

    // The mark deletes once the writer confirms; the card stays open with the row gone.
    void laMarcaElimina()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {resumen(1, "Primera", true), resumen(2, "Segunda")});
        QVERIFY(editor);
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        // The answer is prepared before the click, so it is ready when the question comes up. The
        // returned record is read afterwards to check the question's wording.
        const auto vista = AlertasPrueba::responder(m_escritorio, u"Eliminar"_s);
        QTest::mouseClick(archivo->filas().at(1)->eliminar(), Qt::LeftButton);
        // The deletion must reach the service exactly once, and for conversation 2, the row that
        // was clicked.
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, "/conversaciones/2", "DELETE").size(), 1);
        QCOMPARE(vista->texto, u"¿Eliminar «Segunda»?"_s);
        QTRY_COMPARE(archivo->filas().size(), 1);
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::archivo));
    }

    // Escape closes the card.
    void escapeLaCierra()
    {
        QString codigo;
        auto editor = abrirCon(codigo, {resumen(1, "Primera", true)});
        QVERIFY(editor);
        ArchivoCV *archivo = abrirArchivo(*editor);
        QVERIFY(archivo);
        // The key is sent to the card itself, so this first confirms that opening it gave it the
        // focus.
        QTRY_VERIFY(archivo->hasFocus());
        QTest::keyClick(archivo, Qt::Key_Escape);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::archivo));
        QTRY_VERIFY(!archivo->isVisible());
    }

    // The date line against a fixed present (15 June 2026, 18:00 local time), in Spanish and in
    // English.
    void laFecha_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QJsonValue>("fecha");
        QTest::addColumn<QString>("texto");
        QTest::newRow("hoy") << "es" << QJsonValue("2026-06-15T09:05:00") << "Hoy, 9:05";
        // The same moment with milliseconds must give the same text, so both forms of the
        // timestamp have to parse.
        QTest::newRow("hoy con fracción")
            << "es" << QJsonValue("2026-06-15T09:05:00.512") << "Hoy, 9:05";
        // Only 18 hours and one second before the fixed present, yet it reads "Ayer": the calendar
        // day decides, not the elapsed hours.
        QTest::newRow("ayer") << "es" << QJsonValue("2026-06-14T23:59:59") << "Ayer";
        // A date in the present's own year drops the year; the 2024 rows keep it.
        QTest::newRow("este año") << "es" << QJsonValue("2026-03-03T10:00:00") << "3 mar";
        QTest::newRow("este año con fracción")
            << "es" << QJsonValue("2026-03-03T10:00:00.512") << "3 mar";
        QTest::newRow("otro año") << "es" << QJsonValue("2024-03-03T10:00:00") << "3 mar 2024";
        QTest::newRow("otro año con fracción")
            << "es" << QJsonValue("2024-03-03T10:00:00.512") << "3 mar 2024";
        QTest::newRow("en inglés") << "en" << QJsonValue("2024-03-03T10:00:00") << "Mar 3, 2024";
        // A string that is not a date gives an empty line, not the text itself.
        QTest::newRow("ayer como texto") << "es" << QJsonValue("ayer") << "";
        QTest::newRow("sin fecha") << "es" << QJsonValue(QJsonValue::Undefined) << "";
        // A number is not taken as a date, even though its digits look like one; the test passes
        // it on as no date.
        QTest::newRow("un número") << "es" << QJsonValue(20240303) << "";
    }
    void laFecha()
    {
        QFETCH(QString, idioma);
        QFETCH(QJsonValue, fecha);
        QFETCH(QString, texto);
        QSettings().setValue("AppleLanguages", QStringList {idioma});
        // Local time, like the rows' timestamps, which carry no zone, so the expected texts do not
        // depend on the machine's time zone.
        const QDateTime ahora(QDate(2026, 6, 15), QTime(18, 0));
        // Only a JSON string becomes a date to format. The undefined and numeric rows both arrive
        // as an empty optional and must give an empty text.
        QCOMPARE(FilaConversacion::fecha(
                     fecha.isString() ? std::optional(fecha.toString()) : std::nullopt, ahora),
                 texto);
    }
};

REGISTRAR_PRUEBA(tst_ArchivoCV)
#include "tst_ArchivoCV.moc"
