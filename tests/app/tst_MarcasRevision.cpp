#include "notas/MarcasRevision.h"

#include "EntornoSesion.h"
#include "Tareas.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "notas/VistaModoRevision.h"
#include "texto/DisposicionGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using E = EntornoSesion;
using RevisionGuion::Fuente;
using RevisionGuion::Marca;

namespace {

// The extra object is taken by value, so the caller's copy is untouched. Inserting replaces an
// existing key, so the three arguments win over an id, tipo or texto already present in it.
QJsonObject elemento(const QString &id, const QString &tipo, const QString &texto,
                     QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

QJsonObject base(const QString &id, const QString &tipo, const QString &texto)
{
    return {{"id", id}, {"tipo", tipo}, {"texto", texto}};
}

// The wording is part of the test data: as an action line it must wrap to exactly three visual
// lines, and three copies of it form the speech that has to straddle a page break.
const QString largo = QStringLiteral(
    "Ana cruza la cocina sin mirar a nadie, abre la nevera, saca una botella de leche, la huele "
    "con cuidado y la deja en la mesa.");

// Draws the whole canvas once, one pixel per point.
QImage pintar(Lienzo &lienzo)
{
    // The image has the size of the canvas rectangle, so pixel (x, y) shows the scene point at
    // that offset from the rectangle's top left corner, apart from rounding of the size.
    const QRectF todo = lienzo.boundingRect();
    QImage imagen(todo.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn on it.
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    lienzo.scene()->render(&pintor, QRectF(imagen.rect()), todo);
    return imagen;
}

int hoja(qreal y)
{
    // The conversion drops the fraction: heights from 0 up to just under 828 give 0, 828 gives 1
    // and 1700 gives 2.
    return int(y / 828);
}

// Heights compared as the layout's floating point gives them.
void comparar(const QList<Marca> &marcas, const QList<Marca> &esperadas)
{
    // The sizes must match before the loop indexes both lists. A failing QCOMPARE returns from
    // this helper only: the failure is recorded, but the calling test runs on.
    QCOMPARE(marcas.size(), esperadas.size());
    for (qsizetype i = 0; i < marcas.size(); ++i) {
        QCOMPARE(marcas.at(i).y, esperadas.at(i).y);
        QCOMPARE(marcas.at(i).fuentes, esperadas.at(i).fuentes);
    }
}

} // namespace

// The revision marks of an editor window against the stand-in: asterisks beside the changed
// visual lines, the set's tint on the changed sheets, and clearing a mark.
class tst_MarcasRevision : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window under test. The EditorTexto pointer that abrir returns, and the canvas and
    // view reached through it, are valid only until this is reset or replaced.
    std::unique_ptr<EditorNativo> m_editor;

    // A script of the given lines owned by Ana, in revision set "rosa" with the given base.
    QString crear(const QList<QJsonObject> &lineas, const QList<QJsonObject> &lineasBase,
                  bool pausada = false, const QString &color = QStringLiteral("rosa"))
    {
        // The local array named base hides the free function base inside this method, which is why
        // the base entries come in ready made from the caller.
        QJsonArray contenido, base;
        for (const QJsonObject &linea : lineas)
            contenido.append(linea);
        for (const QJsonObject &entrada : lineasBase)
            base.append(entrada);
        // Contents and base are stored already differing, so marks are due as soon as the script
        // opens, without an edit. A reply without "codigo" would give an empty string here.
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Prueba"},
                                 {"contenido", contenido},
                                 {"colorRevision", color},
                                 {"revisionPausada", pausada},
                                 {"baseRevision", base}})
            .toObject()
            .value("codigo")
            .toString();
    }

    // Returns a pointer owned by m_editor, or null when the text editor has not appeared within
    // ten seconds. Callers therefore check it with QVERIFY before using the canvas.
    EditorTexto *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 800);
        m_editor->show();
        // The editor is not there right after show; qWaitFor keeps the event loop running while it
        // polls, so that loading can proceed.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        return m_editor->editor();
    }

private Q_SLOTS:
    // iniciar gives back a text that is empty on success, hence the isEmpty check.
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MarcasRevision").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_editor.reset(); }

    // Base A, B, C edited to A, X, C: X is marked over its whole line and C for the deleted B;
    // the sheet takes the set's tint, and a paused set keeps its asterisks without the tint. A
    // changed line inside an omitted scene gets none.
    void marcaLoCambiadoYTineLaHoja()
    {
        // Line D also differs from its base, "Original." against "Cambiada.", but it follows the
        // omitted heading H2. It would be the third mark if omitted scenes were not left out.
        const QString codigo = crear(
            {elemento("H", "scene_heading", "INT. CASA - DIA"), elemento("A", "action", "Uno."),
             elemento("X", "action", "Nueva."), elemento("C", "action", "Tres."),
             elemento("H2", "scene_heading", "EXT. CALLE - NOCHE", {{"omitida", true}}),
             elemento("D", "action", "Cambiada.")},
            {base("H", "scene_heading", "INT. CASA - DIA"), base("A", "action", "Uno."),
             base("B", "action", "Dos."), base("C", "action", "Tres."),
             base("H2", "scene_heading", "EXT. CALLE - NOCHE"), base("D", "action", "Original.")});
        EditorTexto *editor = abrir(codigo);
        QVERIFY(editor);
        Lienzo &lienzo = editor->lienzo();
        const VistaGuion &vista = editor->vista();

        QTRY_COMPARE_WITH_TIMEOUT(lienzo.marcasRevision.size(), 2, 10000);
        // Ranges are character offsets in the line: "Nueva." has 6 characters and "Tres." has 5. C
        // itself is unchanged; it carries the "borrado" entry because B stood just before it in
        // the base.
        const QList<Marca> esperadas {
            {vista.posiciones().value("X"), {Fuente {"X", "cambio", 0, 6}}},
            {vista.posiciones().value("C"), {Fuente {"C", "borrado", 0, 5}}}};
        comparar(lienzo.marcasRevision, esperadas);
        QVERIFY(lienzo.revisionActiva);

        QImage imagen = pintar(lienzo);
        // The sample must hit bare paper, 20 to the right of the sheet's left edge. Text or an
        // asterisk under this point would give a colour other than the tint.
        const QPoint papel(int(lienzo.xHoja() + 20), 32 + 400);
        QCOMPARE(imagen.pixelColor(papel), QColor("#ffd6e8"));
        QCOMPARE(lienzo.asteriscos.size(), 2);
        // A mark's height is relative to the text, whereas an asterisk's rectangle is in canvas
        // coordinates, so the top of the text origin is added to compare them.
        const qreal arriba = vista.origenTexto().y();
        QCOMPARE(lienzo.asteriscos.at(0).marco.top(), arriba + vista.posiciones().value("X"));
        QCOMPARE(lienzo.asteriscos.at(1).marco.top(), arriba + vista.posiciones().value("C"));

        // Pausing the set keeps the marks and takes the tint away.
        Tareas::esperar(m_editor->sesion().cambiarModoRevision(false, std::nullopt));
        // The change reaches the canvas later than the session call. Painting before the flag
        // drops could still show the tint.
        QTRY_VERIFY_WITH_TIMEOUT(!lienzo.revisionActiva, 10000);
        imagen = pintar(lienzo);
        QCOMPARE(imagen.pixelColor(papel), QColor(Qt::white));
        QCOMPARE(lienzo.asteriscos.size(), 2);
        comparar(lienzo.marcasRevision, esperadas);
    }

    // A script without a set: "Crear revisión" in blue on the sheet, then typing at the end of a
    // line. The service takes the script as it stood for the base, so the typed line gets its
    // asterisk and its sheet the blue tint.
    void unaRevisionNuevaMarcaLoQueSeTeclea()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra.", "Luis sale."});
        EditorTexto *editor = abrir(codigo);
        QVERIFY(editor);
        Lienzo &lienzo = editor->lienzo();
        VistaGuion &vista = editor->vista();

        m_editor->control().acciones().abrir(QStringLiteral("modoRevision"));
        // The local name hides the helper function hoja in this test. The cast gives null if the
        // sheet shown is of another class or absent, which the next check catches.
        auto *hoja = qobject_cast<VistaModoRevision *>(
            m_editor->hojas().mostrada(QStringLiteral("modoRevision")));
        QVERIFY(hoja);
        QVERIFY(QTest::qWaitForWindowExposed(hoja));
        QCOMPARE(hoja->findChild<QPushButton *>("confirmar")->text(), u"Crear revisión");
        QTest::mouseClick(hoja->findChild<QPushButton *>("color-azul"), Qt::LeftButton);
        QTest::keyClick(hoja, Qt::Key_Return);
        // The colour must have reached the session before typing starts: text typed earlier could
        // end up in the base and would then leave no mark.
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->sesion().colorRevision(),
                                  std::optional<QString>("azul"), 10000);
        // The text still equals the base just taken, so a set without edits has nothing to mark.
        QVERIFY(lienzo.marcasRevision.isEmpty());

        // Pads the number 1 with zeros to eight digits, giving "e00000001": the id of the second
        // line, "Ana entra.", as counting starts with the heading at 0.
        const QString linea = QStringLiteral("e%1").arg(1, 8, 10, QChar(u'0'));
        // The default of -1 tells a missing line from one that starts at position 0.
        const int inicio = vista.inicios().value(linea, -1);
        QVERIFY(inicio >= 0);
        QTextCursor cursor(vista.documento());
        cursor.setPosition(inicio + int(QStringLiteral("Ana entra.").size()));
        vista.ponerCursor(cursor);
        vista.setFocus();
        QTest::keyClicks(vista.viewport(), QStringLiteral(" Mira."));

        QTRY_COMPARE_WITH_TIMEOUT(lienzo.marcasRevision.size(), 1, 10000);
        const Marca &marca = lienzo.marcasRevision.constFirst();
        QCOMPARE(marca.y, vista.posiciones().value(linea));
        QCOMPARE(marca.fuentes.size(), 1);
        QCOMPARE(marca.fuentes.constFirst().id, linea);
        QCOMPARE(marca.fuentes.constFirst().tipo, u"cambio");
        QVERIFY(lienzo.revisionActiva);
        const QImage imagen = pintar(lienzo);
        QCOMPARE(imagen.pixelColor(int(lienzo.xHoja() + 20), 32 + 400), QColor("#cfe2ff"));
        QCOMPARE(lienzo.asteriscos.size(), 1);
    }

    // A colour name outside the table still marks the changes, on untinted sheets.
    void unColorDesconocidoNoTine()
    {
        // "Uno más." against "Uno." yields one mark, which shows that marks do not depend on the
        // colour being known; only the tint does.
        const QString codigo
            = crear({elemento("H", "scene_heading", "INT. CASA - DIA"),
                     elemento("A", "action", "Uno más.")},
                    {base("H", "scene_heading", "INT. CASA - DIA"), base("A", "action", "Uno.")},
                    false, QStringLiteral("fucsia"));
        EditorTexto *editor = abrir(codigo);
        QVERIFY(editor);
        Lienzo &lienzo = editor->lienzo();
        QTRY_COMPARE_WITH_TIMEOUT(lienzo.marcasRevision.size(), 1, 10000);
        QCOMPARE(lienzo.colorRevision, std::nullopt);
        const QImage imagen = pintar(lienzo);
        QCOMPARE(imagen.pixelColor(int(lienzo.xHoja() + 20), 32 + 400), QColor(Qt::white));
        QCOMPARE(lienzo.asteriscos.size(), 1);
    }

    // A new line over three visual lines gets one mark per visual line, each with its range.
    void unCambioEnTresRenglonesDaTresMarcas()
    {
        const QString codigo = crear(
            {elemento("H", "scene_heading", "INT. CASA - DIA"), elemento("L", "action", largo)},
            {base("H", "scene_heading", "INT. CASA - DIA")});
        EditorTexto *editor = abrir(codigo);
        QVERIFY(editor);
        Lienzo &lienzo = editor->lienzo();

        // Waits for any mark rather than for three, and checks the wrapping first. If fonts or the
        // text change, the test then fails on the line count and not on a puzzling number of
        // marks.
        QTRY_VERIFY_WITH_TIMEOUT(!lienzo.marcasRevision.isEmpty(), 10000);
        const QTextBlock bloque
            = editor->vista().documento()->findBlock(editor->vista().inicios().value("L"));
        QCOMPARE(bloque.layout()->lineCount(), 3);
        QCOMPARE(lienzo.marcasRevision.size(), 3);
        // End of the previous range. Each range must begin where the last one ended, starting at
        // 0, and the final end must equal the text length, so the three ranges cover the line
        // without gap or overlap.
        int hasta = 0;
        qreal y = -1;
        for (const Marca &marca : std::as_const(lienzo.marcasRevision)) {
            QCOMPARE(marca.fuentes.size(), 1);
            const Fuente &fuente = marca.fuentes.constFirst();
            QCOMPARE(fuente.id, u"L");
            QCOMPARE(fuente.a, hasta);
            QVERIFY(fuente.b > fuente.a);
            QVERIFY(marca.y > y);
            hasta = fuente.b;
            y = marca.y;
        }
        QCOMPARE(hasta, largo.size());
    }

    // A speech split across two sheets: a change at its end is marked where that end stands, on
    // the second sheet.
    void unParlamentoPartidoSeMarcaEnSuSegundaHoja()
    {
        const QString parlamento = largo + QLatin1Char(' ') + largo + QLatin1Char(' ') + largo;
        VistaGuion vista;
        std::optional<int> fin;
        // As many action lines before the speech as it takes for the page break to fall in it.
        std::optional<int> hojaDelInicio;
        // Adds one action line per attempt and stops at the first layout in which the speech
        // starts and ends on different sheets. The view keeps that layout, and the checks after
        // the loop rely on it.
        for (int relleno = 10; relleno < 90 && !fin; ++relleno) {
            QList<Renglon> renglones {
                Renglon("H", "scene_heading", {Tramo {"INT. CASA - DIA", {}}})};
            for (int i = 0; i < relleno; ++i)
                renglones.append(Renglon(QStringLiteral("R%1").arg(i), "action",
                                         {Tramo {QStringLiteral("Línea %1.").arg(i), {}}}));
            renglones.append(Renglon("P", "character", {Tramo {"ANA", {}}}));
            renglones.append(Renglon("D", "dialogue", {Tramo {parlamento, {}}}));
            vista.mostrar(renglones);
            vista.repaginar();
            const int inicio = vista.inicios().value("D", -1);
            const auto primero = vista.disposicion()->marcoRenglon(inicio);
            // Start plus length is the position after the last character, which belongs to the
            // last visual line of the speech.
            const auto ultimo = vista.disposicion()->marcoRenglon(inicio + parlamento.size());
            if (inicio >= 0 && primero && ultimo && hoja(primero->top()) != hoja(ultimo->top())) {
                fin = inicio + int(parlamento.size());
                hojaDelInicio = hoja(primero->top());
            }
        }
        QVERIFY2(fin, "ningún relleno parte el parlamento");

        // The range is empty, from the text length to the text length, as for a change at the very
        // end. It must still give one mark, on the visual line that holds that position.
        const QList<Marca> marcas = RevisionGuion::marcasDe(
            vista, {{"D", int(parlamento.size()), int(parlamento.size()), "final"}});
        QCOMPARE(marcas.size(), 1);
        QCOMPARE(marcas.first().y, vista.disposicion()->marcoRenglon(*fin)->top());
        QCOMPARE(hoja(marcas.first().y), *hojaDelInicio + 1);
        QCOMPARE(marcas.first().fuentes.first().b, parlamento.size());
    }

    // "Limpiar revisión en la línea" on an asterisk takes the line into the base on the
    // service; the mark is gone after the next pagination.
    void limpiarUnaMarca()
    {
        const QString codigo
            = crear({elemento("H", "scene_heading", "INT. CASA - DIA"),
                     elemento("A", "action", "Uno más."), elemento("C", "action", "Tres.")},
                    {base("H", "scene_heading", "INT. CASA - DIA"), base("A", "action", "Uno."),
                     base("C", "action", "Tres.")});
        EditorTexto *editor = abrir(codigo);
        QVERIFY(editor);
        Lienzo &lienzo = editor->lienzo();
        VistaGuion &vista = editor->vista();
        QTRY_COMPARE_WITH_TIMEOUT(lienzo.marcasRevision.size(), 1, 10000);
        // The image is thrown away; the canvas is painted here so that the asterisk rectangles can
        // be read afterwards.
        pintar(lienzo);
        QCOMPARE(lienzo.asteriscos.size(), 1);

        const QPointF centro = lienzo.asteriscos.constFirst().marco.center();
        // Scrolls the asterisk into the viewport, since a click mapped to a point outside it would
        // miss.
        vista.centerOn(centro);
        // The click is delayed past the double-click interval so that it cannot be taken as the
        // second half of a double click. An interval of 400 ms gives a wait of 420 ms.
        const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
        QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.mapFromScene(centro), pausa);
        QMenu *menu = nullptr;
        // The assignment sits inside the retried expression, so menu is fetched again on each try
        // and stays null until a QMenu is the active popup.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().constFirst()->text(), u"Limpiar revisión en la línea");
        // Triggering the action from code does not close the popup, so it is closed by hand.
        menu->actions().constFirst()->trigger();
        menu->close();

        const QString ruta = E::ruta(codigo, "/base-revision");
        // Waiting for the request to be logged comes first, because the list read next would
        // otherwise be empty.
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(ruta, "POST"), qsizetype(1), 10000);
        const QJsonArray pedidas = m_entorno.servicio.peticiones(ruta, "POST");
        // The logged body is a string holding JSON, so it has to be parsed a second time to reach
        // the operations.
        const QJsonObject cuerpo
            = QJsonDocument::fromJson(
                  pedidas.first().toObject().value("cuerpo").toString().toUtf8())
                  .object();
        const QJsonObject operacion = cuerpo.value("operaciones").toArray().first().toObject();
        QCOMPARE(operacion.value("op").toString(), u"poner");
        QCOMPARE(operacion.value("id").toString(), u"A");
        QTRY_VERIFY_WITH_TIMEOUT(lienzo.marcasRevision.isEmpty(), 10000);
    }
};

REGISTRAR_PRUEBA(tst_MarcasRevision)
#include "tst_MarcasRevision.moc"
