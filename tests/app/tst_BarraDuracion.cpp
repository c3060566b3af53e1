#include "editor/BarraDuracion.h"

#include "EntornoSesion.h"
#include "Tareas.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "estadisticas/PistaDuracion.h"
#include "sesion/BibliotecaEstructuras.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Answers the next modal prompt through its own field and buttons, as a user would: types
// `respuesta` (nothing for Cancel) and presses the button. Keeps what the field held.
class Respondedor : public QObject
{
public:
    // Polling starts at construction, so the object must exist before the click that opens the
    // prompt. That click stays inside the dialog's own event loop until it closes, and the 20 ms
    // timer is what still gets to run there.
    Respondedor(std::optional<QString> respuesta)
        : m_respuesta(std::move(respuesta))
    {
        connect(&m_reloj, &QTimer::timeout, this, &Respondedor::mirar);
        m_reloj.start(20);
    }

    // Empty until a dialog has been found, so comparing it with a value also fails when no prompt
    // opened.
    std::optional<QString> prellenado;
    bool respondido = false;

private:
    void mirar()
    {
        // With no modal dialog yet the timer is left running, and the next tick looks again.
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        // Stopping here makes the object single-use: one dialog is answered, and a later one would
        // need a new instance.
        m_reloj.stop();
        auto *campo = dialogo->findChild<QLineEdit *>();
        prellenado = campo->text();
        // No value means Cancel, whereas an empty string means accepting an empty field. The
        // button is found by its visible text, so these labels must match the dialog's exactly.
        const QString boton = m_respuesta ? QStringLiteral("Aceptar") : QStringLiteral("Cancelar");
        if (m_respuesta) {
            // The old text is removed explicitly for the sake of the empty answer: typing nothing
            // over the selection would leave the prefilled 30 in place.
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Backspace);
            QTest::keyClicks(campo, *m_respuesta);
        }
        for (QPushButton *b : dialogo->findChildren<QPushButton *>()) {
            if (b->text() == boton)
                QTest::mouseClick(b, Qt::LeftButton);
        }
        respondido = true;
    }

    std::optional<QString> m_respuesta;
    QTimer m_reloj;
};

} // namespace

// The duration bar of an editor window on a real session against the stand-in service.
class tst_BarraDuracion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Returns null when the inner editor has not appeared within 10 seconds, so callers must check
    // the result before using it. The caller owns the window, and it is destroyed at the end of
    // the test.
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

    // Looks the bar up by object name and dereferences it directly, so the editor must already
    // hold it. The reference is valid only while the editor lives.
    static BarraDuracion &barra(const EditorNativo &editor)
    {
        return *editor.findChild<BarraDuracion *>(QStringLiteral("barraDuracion"));
    }

    // The "duracionMinutos" values the stand-in received for the script, in order.
    QJsonArray duracionesEnviadas(const QString &codigo)
    {
        // The service keeps each body as text, so it is parsed again here.
        QJsonArray valores;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH")) {
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                      .object();
            // Tests for the key rather than for a usable value: clearing the target sends null,
            // and that has to count as a sent duration. PATCHes about other fields are skipped.
            if (cuerpo.contains("duracionMinutos"))
                valores.append(cuerpo.value("duracionMinutos"));
        }
        return valores;
    }

private Q_SLOTS:
    // An empty result from `iniciar` means success. A failure here keeps Qt Test from running the
    // test functions of the class.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_BarraDuracion").isEmpty(), "entorno"); }
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // build on one another.
    void init() { m_entorno.reiniciar(); }

    // The rule the rows pin down: outer blanks are dropped, whole numbers are clamped to 1–600,
    // and anything else gives no target.
    void laRespuestaSeLeeComoEntero_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<std::optional<int>>("objetivo");
        QTest::newRow("95") << "95" << std::optional(95);
        QTest::newRow("con espacios") << " 95 " << std::optional(95);
        QTest::newRow("tabulador") << "\t95" << std::optional(95);
        QTest::newRow("espacio duro") << QString("95\u00a0") << std::optional(95);
        QTest::newRow("signo más") << "+95" << std::optional(95);
        // Too small is raised to the minimum instead of being refused, so 0 and -5 both become 1.
        QTest::newRow("cero") << "0" << std::optional(1);
        QTest::newRow("negativo") << "-5" << std::optional(1);
        QTest::newRow("demasiado") << "999" << std::optional(600);
        // A number too large to parse gives no value, unlike 999, which parses and is then lowered
        // to 600.
        QTest::newRow("fuera de 64 bits") << "99999999999999999999" << std::optional<int>();
        QTest::newRow("vacío") << "" << std::optional<int>();
        QTest::newRow("letras") << "abc" << std::optional<int>();
        QTest::newRow("decimal") << "95.5" << std::optional<int>();
        // A line break is not among the blanks that are dropped, although the tab and the hard
        // space above are.
        QTest::newRow("salto de línea") << "95\n" << std::optional<int>();
        QTest::newRow("espacio dentro") << "9 5" << std::optional<int>();
    }
    void laRespuestaSeLeeComoEntero()
    {
        QFETCH(QString, respuesta);
        QFETCH(std::optional<int>, objetivo);
        QCOMPARE(BarraDuracion::leerObjetivo(respuesta), objetivo);
    }

    // Seconds are cut down to whole minutes, not rounded: 119 s gives 1 min and 59 s gives 0. The
    // singular is used for exactly one word.
    void elTextoDeHoy_data()
    {
        QTest::addColumn<qint64>("palabras");
        QTest::addColumn<qint64>("segundos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("una palabra") << qint64(1) << qint64(119) << "Hoy: 1 palabra · 1 min";
        QTest::newRow("ninguna") << qint64(0) << qint64(60) << "Hoy: 0 palabras · 1 min";
        QTest::newRow("dos") << qint64(2) << qint64(59) << "Hoy: 2 palabras · 0 min";
        QTest::newRow("agrupadas")
            << qint64(12345) << qint64(3600) << "Hoy: 12,345 palabras · 60 min";
    }
    void elTextoDeHoy()
    {
        QFETCH(qint64, palabras);
        QFETCH(qint64, segundos);
        QFETCH(QString, texto);
        // The thousands separator follows the default locale, which is process-wide. US English
        // gives the expected "12,345"; the C locale set afterwards does not group digits.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(BarraDuracion::textoHoy(palabras, segundos), texto);
        QLocale::setDefault(QLocale::c());
    }

    // The prompt, answered through the real dialog: each accepted answer reaches the service
    // once, as a number or null; Cancel changes nothing.
    void elObjetivoSePideYSeEnvia_data()
    {
        QTest::addColumn<std::optional<QString>>("respuesta");
        QTest::addColumn<std::optional<int>>("objetivo");
        QTest::newRow("95") << std::optional<QString>("95") << std::optional(95);
        QTest::newRow("con espacios") << std::optional<QString>(" 95 ") << std::optional(95);
        QTest::newRow("cero") << std::optional<QString>("0") << std::optional(1);
        QTest::newRow("negativo") << std::optional<QString>("-5") << std::optional(1);
        QTest::newRow("999") << std::optional<QString>("999") << std::optional(600);
        // Accepting something that is not a whole number clears the target; it does not keep the
        // earlier 30.
        QTest::newRow("vacío") << std::optional<QString>("") << std::optional<int>();
        QTest::newRow("letras") << std::optional<QString>("abc") << std::optional<int>();
        QTest::newRow("decimal") << std::optional<QString>("95.5") << std::optional<int>();
        // No answer stands for Cancel, and the expected 30 is the target the test sets before
        // opening the prompt.
        QTest::newRow("cancelar") << std::optional<QString>() << std::optional(30);
    }
    void elObjetivoSePideYSeEnvia()
    {
        QFETCH(std::optional<QString>, respuesta);
        QFETCH(std::optional<int>, objetivo);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        SesionGuion &sesion = editor->sesion();
        // A known target gives the prompt something to prefill and Cancel something to preserve.
        Tareas::esperar(sesion.cambiarDuracion(30));
        auto *boton = barra(*editor).findChild<QPushButton *>("objetivo");
        QCOMPARE(boton->text(), u"30 min objetivo");
        QVERIFY(boton->isEnabled());
        // Taken after the setup change has finished, so the comparison below counts just what the
        // prompt sends.
        const qsizetype antes = duracionesEnviadas(codigo).size();

        Respondedor respondedor(respuesta);
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(respondedor.respondido);
        QCOMPARE(respondedor.prellenado, std::optional<QString>("30"));
        // Compared without waiting: the session must hold the new target as soon as the prompt
        // closes, before the service is known to have received it.
        QCOMPARE(sesion.duracionMinutos(), objetivo);
        if (!respuesta) {
            // A request that should not happen cannot be awaited, so the loop runs for 200 ms to
            // give a stray one time to show up.
            QTest::qWait(200);
            QCOMPARE(duracionesEnviadas(codigo).size(), antes);
            return;
        }
        QTRY_COMPARE(duracionesEnviadas(codigo).size(), antes + 1);
        const QJsonValue enviado = duracionesEnviadas(codigo).last();
        // The service gets the clamped number, not the typed text: "999" arrives as 600. A cleared
        // target arrives as an explicit null.
        QCOMPARE(enviado, objetivo ? QJsonValue(*objetivo) : QJsonValue(QJsonValue::Null));
        QCOMPARE(boton->text(),
                 objetivo ? QStringLiteral("%1 min objetivo").arg(*objetivo)
                          : QStringLiteral("Definir duración"));
    }

    // Sheets against the target fill the single unnamed lane: none without a target, half for
    // 45 of 90, all for 120; the estimate counts one minute per sheet.
    void laPistaSeLlenaHaciaElObjetivo()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        // Pagination must have settled first, since it writes the sheet count that is overridden
        // by hand further down.
        QTRY_VERIFY(editor->editor()->vista().paginasEnOrden());
        BarraDuracion &duracion = barra(*editor);
        // Without a structure the bar still shows one lane, but with no name label, no space above
        // it and no markers.
        QCOMPARE(duracion.findChildren<QWidget *>("carril").size(), 1);
        QVERIFY(duracion.findChildren<QLabel *>("nombreCarril").isEmpty());
        QCOMPARE(duracion.layout()->contentsMargins().top(), 0);
        auto *pista = duracion.findChild<PistaDuracion *>();
        QVERIFY(pista->carril().puntos.isEmpty());
        QCOMPARE(pista->barra().width(), 320.0);
        QCOMPARE(pista->height(), 12);
        // The library was asked once and loaded; the script chooses no structure.
        QVERIFY(editor->sesion().estructuras().m_intentos >= 1);
        QTRY_VERIFY(editor->sesion().estructuras().cargada());

        ControlEditor &control = editor->control();
        auto *estimado = duracion.findChild<QLabel *>("estimado");
        QCOMPARE(pista->progreso(), 0.0);
        QCOMPARE(duracion.findChild<QPushButton *>("objetivo")->text(), u"Definir duración");
        // The sheet counts are set by hand: the pages' own count comes back with the next
        // pagination, so each is checked before the event loop runs again.
        control.hojas = 45;
        QCOMPARE(estimado->text(), u"45 min estimados");
        // Sheets alone make no progress: without a target there is nothing to divide by, so the
        // lane stays empty while the estimate already reads 45.
        QCOMPARE(pista->progreso(), 0.0);
        Tareas::esperar(editor->sesion().cambiarDuracion(90));
        // Waiting for the session ran the event loop, which may have brought back the pages' own
        // count, so 45 is set again. Progress is then 45 / 90 = 0.5.
        control.hojas = 45;
        QCOMPARE(pista->progreso(), 0.5);
        // Checks the painting as well as the number: at half progress the pixel at a quarter of
        // the width lies in the filled part and the one at three quarters does not, so their
        // colours must differ.
        const QImage dibujo = pista->grab().toImage();
        const int medio = dibujo.height() / 2;
        QVERIFY(dibujo.pixelColor(dibujo.width() / 4, medio)
                != dibujo.pixelColor(dibujo.width() * 3 / 4, medio));
        // 120 / 90 would be 1.33; progress stops at 1.0, while the estimate goes on to show the
        // full 120.
        control.hojas = 120;
        QCOMPARE(pista->progreso(), 1.0);
        QCOMPARE(estimado->text(), u"120 min estimados");
    }

    // Going to a point scrolls the pages to the sheet at its percent of the target, one sheet
    // per minute; a sheet the script does not have moves nothing.
    void irAUnMomentoLlevaASuHoja()
    {
        // Enough paragraphs to fill the four sheets awaited below, so that there is a sheet 2 to
        // go to and room to scroll.
        QStringList textos {"INT. CASA - DÍA"};
        for (int i = 0; i < 160; ++i)
            textos.append(QStringLiteral("Acción %1.").arg(i));
        const QString codigo = m_entorno.crearGuion(textos);
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        ControlEditor &control = editor->control();
        QTRY_VERIFY(vista.paginasEnOrden() && control.hojas >= 4);
        // The scene height now at the top edge of the viewport, which is how the test measures
        // scrolling.
        const auto arribaVisible = [&vista] {
            return vista.mapToScene(vista.viewport()->rect().topLeft()).y();
        };
        // Sheets count from 0. The text origin lies one top margin below the edge of sheet 0, so
        // subtracting the margin gives that edge, and each further sheet adds its height plus the
        // gap.
        const auto arribaHoja = [&vista](int hoja) {
            return vista.origenTexto().y() - EstiloGuion::margenSuperior
                + hoja * (EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas);
        };

        // Half of a 4-minute target is sheet 2: its top, with half the canvas margin above it.
        const auto arribaMomento = [&arribaHoja](int hoja) {
            return arribaHoja(hoja) - Lienzo::margen / 2;
        };
        control.irAMomento({"Medio", 50, 50, {}}, 4);
        // Scroll bars hold whole numbers while sheet positions are fractional, so the match is
        // within 2 units instead of exact.
        QTRY_VERIFY(std::abs(arribaVisible() - arribaMomento(2)) < 2);
        // No target, or a sheet the script does not have yet, moves nothing.
        const qreal antes = arribaVisible();
        control.irAMomento({"Cuarto", 25, 25, {}}, std::nullopt);
        // 90 % of 200 minutes is sheet 180, beyond the end of this script.
        control.irAMomento({"Final", 90, 90, {}}, 200);
        QCOMPARE(arribaVisible(), antes);
    }

    // A reader cannot open the prompt.
    void unLectorNoPuedeCambiarElObjetivo()
    {
        // Beto owns the script and Ana is listed as its reader; roles are keyed by the user id
        // written as text.
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DÍA"},
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        // The account is shared by the whole process, so Ana's token must be back before the
        // editor opens; otherwise the window would open as the owner's.
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloLectura());
        auto *boton = barra(*editor).findChild<QPushButton *>("objetivo");
        QVERIFY(!boton->isEnabled());
        // A disabled button ignores the click, so no modal dialog may be active afterwards.
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Resting on a marker opens its card; clicking it asks to go to that part of the script.
    void unPuntoAbreSuTarjetaYLlevaASuParte()
    {
        // The lane is built by hand, so this test needs neither a script nor a session.
        const CarrilEstructura carril {
            "Actos", {{"Acto I", 0, 25, "Planteamiento"}, {"Acto II", 25, 75, "Confrontación"}}};
        QWidget ventana;
        ventana.resize(400, 300);
        auto *pista = new PistaDuracion(carril, false, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // The same 320 as in the 1400-wide editor, here in a window 400 wide: the bar does not
        // stretch with its window.
        QCOMPARE(pista->barra().width(), 320.0);
        QList<double> elegidos;
        // Records the start percent of the chosen point, which tells the two markers apart: 0 for
        // the first and 25 for the second.
        pista->irA = [&](const PuntoEstructura &punto) {
            elegidos.append(punto.desde);
        };
        QSignalSpy abiertos(pista, &PistaDuracion::alAbrir);

        const QPoint segundo = pista->centro(carril.puntos.at(1)).toPoint();
        QTest::mouseMove(pista, segundo);
        // The card is awaited because it opens on resting, not necessarily on the move itself. The
        // signal must then have fired once, with true.
        QTRY_COMPARE(pista->abierto(), std::optional(carril.puntos.at(1)));
        QCOMPARE(abiertos.count(), 1);
        QCOMPARE(abiertos.first().first().toBool(), true);
        QVERIFY(pista->tarjeta());
        QTest::mouseClick(pista, Qt::LeftButton, {}, segundo);
        QCOMPARE(elegidos, QList<double> {25});
        QTest::mouseClick(pista, Qt::LeftButton, {}, pista->centro(carril.puntos.at(0)).toPoint());
        QCOMPARE(elegidos, (QList<double> {25, 0}));
        // Hiding the lane under an open card has to close it and report false. Both are compared
        // without waiting, so this must happen during the call.
        pista->hide();
        QCOMPARE(pista->abierto(), std::nullopt);
        QCOMPARE(abiertos.last().first().toBool(), false);
    }

    // A real pointer over a two-lane bar: each marker opens its card and reports it, a neighbour
    // entered straight away keeps its own, the card lets clicks through to the pages, and a click
    // on a marker brings the point's sheet to the top.
    void elPunteroSobreDosCarriles()
    {
        // Set before the editor opens, because opening it loads the structure library. "Giro" and
        // "Vecino" overlap on purpose, "Vecino" has neither end nor description, and the second
        // lane has no name: each gap is checked on a card below.
        m_entorno.servicio.gancho(
            "POST", "estructuras",
            QJsonObject {{"plantillas", uR"({"dos":{"nombre":"Dos","carriles":[
                 {"nombre":"Trama A","puntos":[
                   {"etiqueta":"Giro","desde":25,"hasta":30,"descripcion":"Todo cambia"},
                   {"etiqueta":"Vecino","desde":27}]},
                 {"nombre":"","puntos":[{"etiqueta":"Sin nombre","desde":60}]}]}})"_s}});
        QStringList textos {"INT. CASA - DÍA"};
        for (int i = 0; i < 160; ++i)
            textos.append(QStringLiteral("Acción %1.").arg(i));
        // The script's configuration chooses the structure by its key in the templates above.
        const QString codigo = m_entorno.crearGuion(
            textos, {{"configuracion", QJsonObject {{"estructura_narrativa", "dos"}}}});
        auto editor = abrirEditor(codigo);
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        VistaGuion &vista = editor->editor()->vista();
        ControlEditor &control = editor->control();
        QTRY_VERIFY(vista.paginasEnOrden() && control.hojas >= 4);
        // With a target of 4 minutes each sheet stands for 25 %, which makes the last click of the
        // test land on sheet 1.
        Tareas::esperar(editor->sesion().cambiarDuracion(4));
        BarraDuracion &duracion = barra(*editor);
        QTRY_COMPARE(duracion.findChildren<PistaDuracion *>().size(), 2);
        const QList<PistaDuracion *> pistas = duracion.findChildren<PistaDuracion *>();
        // The lanes are told apart by `segunda()`, so the test does not depend on the order in
        // which the children are found.
        PistaDuracion *primera = pistas.at(0)->segunda() ? pistas.at(1) : pistas.at(0);
        PistaDuracion *segunda = primera == pistas.at(0) ? pistas.at(1) : pistas.at(0);
        const CarrilEstructura &carril = primera->carril();
        QSignalSpy abiertos(primera, &PistaDuracion::alAbrir);
        QWindow *ventana = editor->windowHandle();
        // Events go to the native window, so Qt picks the widget under the pointer as it would for
        // a real mouse. Points must therefore be mapped from the lane to window coordinates.
        const auto enVentana = [&](PistaDuracion *pista, const QPointF &punto) {
            return pista->mapTo(editor.get(), punto.toPoint());
        };
        // A missing label gives a null string, which compares equal to an empty one: the checks
        // against `QString()` accept a label that is absent or blank.
        const auto texto = [](QWidget *tarjeta, const char *nombre) -> QString {
            auto *etiqueta = tarjeta->findChild<QLabel *>(QLatin1String(nombre));
            return etiqueta ? etiqueta->text() : QString();
        };

        // The first lane's range: its lane in capitals, its description, its place and the hint.
        // Left of its centre, where the neighbour's circle does not reach.
        const QPoint giro = enVentana(primera, primera->centro(carril.puntos.at(0))) - QPoint(8, 0);
        // Two moves make the pointer travel onto the marker from the left. The single signal
        // checked below shows that the approach opened nothing by itself.
        QTest::mouseMove(ventana, giro - QPoint(15, 0));
        QTest::mouseMove(ventana, giro);
        QTRY_COMPARE(primera->abierto(), std::optional(carril.puntos.at(0)));
        QCOMPARE(abiertos.count(), 1);
        QCOMPARE(abiertos.last().first().toBool(), true);
        QWidget *tarjeta = primera->tarjeta();
        QVERIFY(tarjeta && tarjeta->isVisible());
        QCOMPARE(tarjeta->width(), PistaDuracion::anchoTarjeta);
        QCOMPARE(texto(tarjeta, "carril"), u"TRAMA A"_s);
        QCOMPARE(texto(tarjeta, "etiqueta"), u"Giro"_s);
        QCOMPARE(texto(tarjeta, "descripcion"), u"Todo cambia"_s);
        QCOMPARE(texto(tarjeta, "rango"), u"25–30%"_s);
        QCOMPARE(texto(tarjeta, "ayuda"), u"Clic para ir a esta parte del guion"_s);
        QCOMPARE(duracion.pistaConGlobo(), std::optional(0));

        // Straight into the overlapping neighbour, then out of the first marker's circle.
        const QPoint vecino = enVentana(primera, primera->centro(carril.puntos.at(1)));
        QTest::mouseMove(ventana, vecino);
        // Still on "Vecino" but now outside the circle of "Giro": leaving the first marker must
        // not close the card that belongs to the second.
        QTest::mouseMove(ventana, vecino + QPoint(7, 0));
        QTRY_COMPARE(primera->abierto(), std::optional(carril.puntos.at(1)));
        QVERIFY(primera->tarjeta());
        QCOMPARE(texto(primera->tarjeta(), "etiqueta"), u"Vecino"_s);
        QCOMPARE(texto(primera->tarjeta(), "descripcion"), QString());

        // A click under the open card reaches the pages.
        QWidget *tarjetaVecino = primera->tarjeta();
        // A point inside the card, centred and 4 pixels above its bottom edge, used as a position
        // in the editor window.
        const QPoint bajoTarjeta(tarjetaVecino->geometry().center().x(),
                                 tarjetaVecino->geometry().bottom() - 4);
        // `childAt` passes over widgets that are transparent to the mouse, so it must return
        // something of the editor lying beneath the card and not the card itself.
        QCOMPARE(editor->childAt(bajoTarjeta)->window(), editor.get());
        QVERIFY(editor->childAt(bajoTarjeta) != tarjetaVecino);
        int pulsaciones = 0;
        struct Contador : QObject
        {
            int *cuenta;
            explicit Contador(int *c)
                : cuenta(c)
            { }
            bool eventFilter(QObject *, QEvent *evento) override
            {
                if (evento->type() == QEvent::MouseButtonPress)
                    ++*cuenta;
                // Returning false lets the press continue to the view, so counting does not change
                // what the click does.
                return false;
            }
        } contador(&pulsaciones);
        // A scrolling view receives its mouse events on the viewport, so the filter goes there and
        // not on the view.
        vista.viewport()->installEventFilter(&contador);
        QTest::mouseClick(ventana, Qt::LeftButton, {}, bajoTarjeta);
        QTRY_COMPARE(pulsaciones, 1);
        vista.viewport()->removeEventFilter(&contador);
        // Leaving the marker closes the card and says so.
        QTest::mouseMove(ventana, bajoTarjeta);
        // The pointer now lies over the card but off the marker. Being under the card does not
        // keep it open.
        QTRY_COMPARE(primera->abierto(), std::nullopt);
        QCOMPARE(abiertos.last().first().toBool(), false);

        // The unnamed lane's card has no lane line.
        const QPoint sinNombre
            = enVentana(segunda, segunda->centro(segunda->carril().puntos.at(0)));
        QTest::mouseMove(ventana, sinNombre);
        QTRY_VERIFY(segunda->tarjeta());
        QCOMPARE(texto(segunda->tarjeta(), "carril"), QString());
        // A point without an end shows a single percent, where "Giro" showed a range.
        QCOMPARE(texto(segunda->tarjeta(), "rango"), u"60%"_s);

        // A click on a marker: 25 % of 4 minutes is sheet 1.
        QTest::mouseMove(ventana, giro);
        // Waits until the card is open again, so the click happens in the state a user would click
        // in.
        QTRY_COMPARE(primera->abierto(), std::optional(carril.puntos.at(0)));
        QTest::mouseClick(ventana, Qt::LeftButton, {}, giro);
        // The top of sheet 1, that is one sheet and one gap below sheet 0, less half the canvas
        // margin left visible above it.
        const qreal esperado = vista.origenTexto().y() - EstiloGuion::margenSuperior
            + (EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas) - Lienzo::margen / 2;
        QTRY_VERIFY(std::abs(vista.mapToScene(vista.viewport()->rect().topLeft()).y() - esperado)
                    < 2);
    }
};

// The `.moc` include that follows is needed because a class with `Q_OBJECT` is defined in this
// source file and not in a header.
REGISTRAR_PRUEBA(tst_BarraDuracion)
#include "tst_BarraDuracion.moc"
