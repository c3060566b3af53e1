#include "editor/EditorTexto.h"

#include "EntornoSesion.h"
#include "TramosFountain.h"

#include "almacen/GuardadoLocal.h"
#include "comun/Blancos.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"
#include "PuntoEnVista.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An editor window's pages on an open session, shown and holding the keyboard focus.
struct Paginas
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        editor->resize(900, 700);
        editor->show();
    }

    VistaGuion &vista() const { return editor->vista(); }

    bool enfocar() const
    {
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return false;
        vista().setFocus();
        return true;
    }

    // Caret at an offset of a line of the text view.
    void cursorEn(int bloque, int desplazamiento) const
    {
        QTextCursor cursor(vista().documento()->findBlockByNumber(bloque));
        cursor.setPosition(cursor.position() + desplazamiento);
        vista().ponerCursor(cursor);
    }

    QStringList parrafos() const
    {
        QStringList lista;
        for (QTextBlock b = vista().documento()->begin(); b.isValid(); b = b.next())
            lista.append(b.text());
        return lista;
    }
};

// A line's runs as one text: each run between «» with its format's keys after it, so that a
// difference of format reads as plainly as one of text.
QString descritos(const QList<Tramo> &tramos)
{
    QString texto;
    for (const Tramo &tramo : Renglon::fusionar(tramos)) {
        QStringList claves;
        for (auto it = tramo.formato.cbegin(); it != tramo.formato.cend(); ++it)
            claves.append(it.key() + u':' + it.value());
        texto += QStringLiteral("«%1»{%2}").arg(tramo.texto, claves.join(u';'));
    }
    return texto;
}

// The runs from `desde` to `hasta` of a line's runs.
QList<Tramo> cortados(const QList<Tramo> &tramos, qsizetype desde, qsizetype hasta)
{
    QList<Tramo> resultado;
    qsizetype inicio = 0;
    for (const Tramo &tramo : tramos) {
        const qsizetype fin = inicio + tramo.texto.size();
        const qsizetype a = std::max(inicio, desde);
        const qsizetype b = std::min(fin, hasta);
        if (a < b)
            resultado.append(Tramo {tramo.texto.mid(a - inicio, b - a), tramo.formato});
        inicio = fin;
    }
    return resultado;
}

// Each paragraph's runs as the text view shows them: its fragments' formats read back as a
// run's format is.
QStringList tramosDeLaVista(const VistaGuion &vista)
{
    QStringList lineas;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
        const QString tipo = EstiloGuion::textoDe(b.blockFormat(), EstiloGuion::renglonTipo);
        QList<Tramo> tramos;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            tramos.append(Tramo {it.fragment().text(),
                                 EstiloGuion::formato(it.fragment().charFormat(), tipo)});
        lineas.append(descritos(tramos));
    }
    return lineas;
}

// Each paragraph's type, as the text view holds it.
QStringList tiposDeLaVista(const VistaGuion &vista)
{
    QStringList tipos;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        tipos.append(EstiloGuion::textoDe(b.blockFormat(), EstiloGuion::renglonTipo));
    return tipos;
}

// Each line's type in a ".guion" file.
QStringList tiposDelArchivo(const QByteArray &guion)
{
    QStringList tipos;
    const LectorGuion::Nodo raiz = LectorGuion::raiz(guion);
    const LectorGuion::Nodo *contenido = raiz.hijo(u"Contenido");
    for (const LectorGuion::Nodo *elemento :
         contenido ? contenido->hijos(u"Elemento") : QList<const LectorGuion::Nodo *>()) {
        const QString *tipo = elemento->atributo(u"tipo");
        tipos.append(tipo ? *tipo : QString());
    }
    return tipos;
}

// A line's HTML as runs, read by the collaboration core.
std::optional<QList<Tramo>> tramosDeHtml(const QString &html)
{
    const std::optional<QByteArray> json
        = NucleoColaboracion::compartido()->tramos(Renglon::saltosAntesDeLeer(html));
    if (!json)
        return std::nullopt;
    return Tramo::lista(QJsonDocument::fromJson(*json).array());
}

// Each line's runs of a script's contents as the core writes them ({"elementos": [...]}).
QStringList tramosDelContenido(const QByteArray &contenido)
{
    QStringList lineas;
    for (const QJsonValue &elemento :
         QJsonDocument::fromJson(contenido).object().value("elementos").toArray())
        lineas.append(descritos(Renglon(elemento.toObject(), tramosDeHtml).tramos));
    return lineas;
}

// Each line's runs as a ".guion" file writes them: its HTML, or its plain text without one.
QStringList tramosDelArchivo(const QByteArray &guion)
{
    QStringList lineas;
    const LectorGuion::Nodo raiz = LectorGuion::raiz(guion);
    const LectorGuion::Nodo *contenido = raiz.hijo(u"Contenido");
    for (const LectorGuion::Nodo *elemento :
         contenido ? contenido->hijos(u"Elemento") : QList<const LectorGuion::Nodo *>()) {
        const LectorGuion::Nodo *html = elemento->hijo(u"Html");
        const LectorGuion::Nodo *texto = elemento->hijo(u"Texto");
        lineas.append(
            descritos(html ? tramosDeHtml(html->texto()).value_or(QList<Tramo>())
                           : QList<Tramo> {Tramo {texto ? texto->texto() : QString(), {}}}));
    }
    return lineas;
}

// A local script of these lines, each a type and its text as HTML; its code.
QString guionLocal(const QList<std::pair<QString, QString>> &lineas)
{
    const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion "
                                 "version=\"1\">\n<Contenido>\n");
    for (const auto &[tipo, html] : lineas) {
        const QString texto
            = Renglon(QString(), tipo, tramosDeHtml(html).value_or(QList<Tramo>())).texto();
        xml += QStringLiteral("<Elemento tipo=\"%1\"><Texto>%2</Texto><Html>%3</Html></Elemento>\n")
                   .arg(tipo, texto.toHtmlEscaped(), html.toHtmlEscaped());
    }
    xml += QStringLiteral("</Contenido>\n</Guion>\n");
    QFile archivo(codigo.mid(QStringLiteral("archivo:").size()));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    archivo.write(xml.toUtf8());
    return codigo;
}

// A scene between two others, with a character's speeches and formatted runs: "type|HTML".
QStringList guionDePegado()
{
    return {u"scene_heading|INT. CASA - DÍA"_s,
            u"action|Ana entra."_s,
            u"scene_heading|INT. CALLE MAYOR - MÁS TARDE"_s,
            u"action|Tomás camina <span style=\"font-weight: bold\">deprisa</span>."_s,
            u"character|TOMÁS"_s,
            u"parenthetical|(en voz baja)"_s,
            u"dialogue|w10057 <span style=\"font-style: italic\">w10058</span> w10059"_s,
            u"character|LUCÍA"_s,
            u"dialogue|Ya voy."_s,
            u"scene_heading|EXT. PLAZA - NOCHE"_s,
            u"action|Llueve."_s};
}

QStringList tramosDeLineas(const QList<Renglon> &renglones)
{
    QStringList lineas;
    for (const Renglon &renglon : renglones)
        lineas.append(descritos(renglon.tramos));
    return lineas;
}

// The runs with `texto` typed at `columna`, in the format of the character before it.
QList<Tramo> conEscrito(const QList<Tramo> &tramos, qsizetype columna, const QString &texto)
{
    QList<Tramo> resultado = cortados(tramos, 0, columna);
    const QList<Tramo> despues = cortados(tramos, columna, std::numeric_limits<qsizetype>::max());
    if (resultado.isEmpty())
        resultado.append(Tramo {texto, despues.value(0).formato});
    else
        resultado.last().texto += texto;
    return resultado + despues;
}

// Each line's runs of a file in "guion", "fdx" or "fountain", read by its reader.
QStringList tramosLeidos(const QString &formato, const QByteArray &bytes)
{
    QJsonArray elementos;
    if (formato == u"fountain")
        elementos = LectorFountain::leer(bytes);
    else if (formato == u"fdx")
        elementos = LectorFdx::leer(bytes).elementos;
    else
        elementos = LectorGuion::leer(bytes).value("contenido").toArray();
    QStringList lineas;
    for (const QJsonValue &elemento : elementos)
        lineas.append(descritos(Renglon(elemento.toObject(), tramosDeHtml).tramos));
    return lineas;
}

// Where a character of a paragraph stands in the view's viewport.
QPoint puntoDe(VistaGuion &vista, int bloque, int columna)
{
    vista.disposicion()->asegurar();
    const QTextBlock b = vista.documento()->findBlockByNumber(bloque);
    const QTextLayout *capa = b.layout();
    const QTextLine linea = capa->lineForTextPosition(columna);
    const QPointF enTexto(linea.cursorToX(columna) + 0.5,
                          capa->position().y() + linea.y() + linea.height() / 2);
    for (QGraphicsItem *item : vista.scene()->items()) {
        if (dynamic_cast<QGraphicsTextItem *>(item))
            return vista.mapFromScene(item->mapToScene(enTexto));
    }
    return {};
}

// The script of the undo tables: two scenes, forty lines apart.
QStringList guionDeCuarenta()
{
    QStringList lineas {u"INT. CASA - DIA"_s, u"Ana entra."_s};
    for (int i = 1; i <= 40; ++i)
        lineas.append(u"Linea %1."_s.arg(i));
    lineas.append({u"INT. CALLE - NOCHE"_s, u"Luis sale."_s});
    return lineas;
}
} // namespace

// The bridge between the text view and the script session, on a real session over the real
// collaboration core, with the stand-in service for cloud scripts and real key events.
class tst_EditorTexto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EditorTexto").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void muestraLasLineasDeLaSesionYPagina()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QCOMPARE(paginas.parrafos(), QStringList({"INT. CASA - DIA", "Ana entra."}));
        QCOMPARE(paginas.vista().cursor().position(), 0);
        QVERIFY(paginas.vista().editable());
        QCOMPARE(paginas.control.vista.data(), &paginas.vista());
        QCOMPARE(paginas.control.sesion.data(), paginas.sesion.get());
        QVERIFY(paginas.control.esDueno);
        QCOMPARE(paginas.control.permisosNotas.usuarioId, std::optional<qint64>(m_entorno.ana.id));
        // The first pagination reaches the controller and the canvas without any edit.
        paginas.control.hojas = 0;
        QTRY_COMPARE(paginas.control.hojas.value(), 1);
        QCOMPARE(paginas.editor->lienzo().hojas(), 1);
    }

    // Typing for two seconds hands the text back once, 0.35 s after the last key, and the edit
    // then travels to the service.
    void escribirSinPausaEntregaUnaVezAlFinal()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra"});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(1, 9);
        QSignalSpy entregas(paginas.sesion.get(), &SesionGuion::renglonesCambiados);

        const QString escrito = QStringLiteral(" y mira por la ventana");
        QElapsedTimer reloj;
        QElapsedTimer desdeUltima;
        qint64 espera = -1;
        connect(paginas.sesion.get(), &SesionGuion::renglonesCambiados, &paginas.control, [&] {
            if (espera < 0)
                espera = desdeUltima.elapsed();
        });
        reloj.start();
        qsizetype i = 0;
        while (reloj.elapsed() < 2000) {
            QTest::keyClick(paginas.vista().viewport(), escrito.at(i % escrito.size()).toLatin1());
            desdeUltima.start();
            ++i;
            QTest::qWait(60);
        }
        QCOMPARE(entregas.count(), 0);
        QVERIFY(paginas.editor->coordinador().hayPendiente());

        QTRY_COMPARE(entregas.count(), 1);
        // The timer is monotonic; a millisecond of rounding either way is all the slack.
        QVERIFY2(espera >= 349, qPrintable(QString::number(espera)));
        QVERIFY(!paginas.vista().editado);
        QVERIFY(paginas.sesion->renglones().at(1).texto().startsWith("Ana entra y mira"));
        QCOMPARE(paginas.sesion->renglones().at(1).texto().size(), 9 + i);
        // Nothing more arrives once the typing has been handed back.
        QTest::qWait(int(CoordinadorEditor::espera.count()) * 2);
        QCOMPARE(entregas.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*paginas.sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1),
                 paginas.sesion->renglones().at(1).texto());
    }

    // Two writers change one line at once, each with real keys in their own window: one types
    // words that repeat the line's own, at one place or at two before the hand-back, the other
    // rewrites or deletes a word. Each edit lands on the characters it was typed on, and both
    // windows end with both changes.
    void dosEscritoresALaVezCadaCambioDondeSeEscribio_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QList<int>>("posicionesA");
        QTest::addColumn<QStringList>("escritosA");
        QTest::addColumn<int>("posicionB");
        QTest::addColumn<int>("borradosB");
        QTest::addColumn<QString>("escritoB");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Ana sale") << "Ana sale." << QList<int> {0} << QStringList {"Ana entra. "}
                                  << 3 << 3 << "Luis"
                                  << "Ana entra. Luis sale.";
        // What A types at the start of the line starts a sentence.
        QTest::newRow("la casa") << "la casa" << QList<int> {0} << QStringList {"la casa y "} << 6
                                 << 0 << "on"
                                 << "La casa y la casona";
        // A types at two places of the line (the second place counted in the text after the
        // first) and hands both back at once while B deletes the word between them.
        QTest::newRow("dos sitios en una entrega")
            << " s1 s2 s3" << QList<int> {4, 11} << QStringList {"X ", " Y"} << 6 << 2 << ""
            << " s1 X  s3 Y";
        QTest::newRow("dos sitios que repiten la línea")
            << "s1 s2 s3" << QList<int> {3, 11} << QStringList {"s1 ", " Y"} << 5 << 2 << ""
            << "s1 s1  s3 Y";
    }

    void dosEscritoresALaVezCadaCambioDondeSeEscribio()
    {
        QFETCH(QString, linea);
        QFETCH(QList<int>, posicionesA);
        QFETCH(QStringList, escritosA);
        QFETCH(int, posicionB);
        QFETCH(int, borradosB);
        QFETCH(QString, escritoB);
        QFETCH(QString, esperado);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", linea});
        Paginas a(E::abrir(codigo, E::rapidas));
        Paginas b(E::abrir(codigo, E::rapidas));

        // Both type before either hears of the other: the two edits are concurrent.
        QVERIFY(a.enfocar());
        for (qsizetype i = 0; i < posicionesA.size(); ++i) {
            a.cursorEn(1, posicionesA.at(i));
            QTest::keyClicks(a.vista().viewport(), escritosA.at(i));
        }
        QVERIFY(b.enfocar());
        b.cursorEn(1, posicionB);
        for (int i = 0; i < borradosB; ++i)
            QTest::keyClick(b.vista().viewport(), Qt::Key_Backspace);
        QTest::keyClicks(b.vista().viewport(), escritoB);
        a.editor->coordinador().vaciar();
        b.editor->coordinador().vaciar();

        for (const Paginas *p : {&a, &b}) {
            QTRY_COMPARE_WITH_TIMEOUT(p->parrafos(), QStringList({"INT. CASA - DIA", esperado}),
                                      10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*a.sesion) && E::quieta(*b.sesion), 10000);
        QCOMPARE(m_entorno.textosDelServicio(codigo).at(1), esperado);
        a.sesion->cerrar();
        b.sesion->cerrar();
    }

    // The first hand-back of a window sets the base of the day's words; later ones count from
    // it, never below zero.
    void palabrasDeHoyDesdeLaPrimeraEntrega()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(1, 10);
        QTest::keyClicks(paginas.vista().viewport(), " Ya");
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasAlAbrir, std::optional<qint64>(7));
        QCOMPARE(paginas.control.palabrasHoy.value(), 0);

        QTest::keyClicks(paginas.vista().viewport(), " dos tres");
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasHoy.value(), 2);

        for (int k = 0; k < 20; ++k)
            QTest::keyClick(paginas.vista().viewport(), Qt::Key_Backspace);
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.control.palabrasHoy.value(), 0);
        QCOMPARE(paginas.control.palabrasAlAbrir, std::optional<qint64>(7));
    }

    // A change from another session arrives through the poll loop and rebuilds the text; the
    // caret stays on its line and offset even when lines are added above it.
    void cambioRemotoConservaElCursor()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra.", "Beto sale por la puerta."});
        Paginas paginas(E::abrir(codigo, E::rapidas));
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(2, 5);
        const QString idCursor = paginas.sesion->renglones().at(2).id;

        auto otra = E::abrir(codigo);
        QList<Renglon> cambiadas = E::conTexto(otra->renglones(), 1, "Ana entra corriendo.");
        cambiadas.insert(1, Renglon(Renglon::nuevoId(), "action", {Tramo {"Llueve.", {}}}));
        otra->editar(cambiadas);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);

        QTRY_COMPARE_WITH_TIMEOUT(paginas.parrafos(),
                                  QStringList({"INT. CASA - DIA", "Llueve.", "Ana entra corriendo.",
                                               "Beto sale por la puerta."}),
                                  10000);
        const QTextCursor cursor = paginas.vista().cursor();
        QCOMPARE(cursor.block().blockNumber(), 3);
        QCOMPARE(cursor.positionInBlock(), 5);
        QCOMPARE(paginas.sesion->renglones().at(3).id, idCursor);
        // The rebuilt text is not an edit of this window.
        QVERIFY(!paginas.vista().editado);
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        otra->cerrar();
    }

    // While a previous revision is on screen a remote change waits; it is shown once the
    // viewing ends.
    void unaRevisionAnteriorRetieneLosCambiosRemotos()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo, E::rapidas));
        paginas.control.vistaRevision = RevisionAnterior {};
        QTRY_VERIFY(!paginas.vista().editable());

        auto otra = E::abrir(codigo);
        otra->editar(E::conTexto(otra->renglones(), 1, "Ana sale."));
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*otra), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(paginas.sesion->renglones().at(1).texto(), u"Ana sale.", 10000);
        QTest::qWait(50);
        QCOMPARE(paginas.parrafos().at(1), u"Ana entra.");

        paginas.control.vistaRevision = std::nullopt;
        QTRY_COMPARE(paginas.parrafos().at(1), u"Ana sale.");
        QVERIFY(paginas.vista().editable());
        otra->cerrar();
    }

    // Closing right after a keystroke hands that keystroke to the session first: it reaches the
    // service (cloud script) or the file (local script).
    void cerrarTrasUnaTeclaLaConserva_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("en la nube") << false;
        QTest::newRow("archivo local") << true;
    }
    void cerrarTrasUnaTeclaLaConserva()
    {
        QFETCH(bool, local);
        const QString codigo = local ? GuardadoLocal::nuevo(QString(), QStringLiteral("Prueba"))
                                     : m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        QCOMPARE(paginas.sesion->estado(), SesionGuion::Estado::listo());
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(0, paginas.parrafos().at(0).size());
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_X);
        QVERIFY(paginas.editor->coordinador().hayPendiente());

        const QString esperado = paginas.parrafos().at(0);
        paginas.sesion->cerrar();
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        QCOMPARE(paginas.sesion->renglones().at(0).texto(), esperado);
        if (local) {
            QCOMPARE(E::textosDelArchivo(codigo.mid(QStringLiteral("archivo:").size())).value(0),
                     esperado);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).value(0), esperado, 10000);
    }

    // Enter anywhere in a line with formatted runs (before, inside or after a run, in an action
    // or a speech) leaves every run with its format on the line it lands on, and Backspace at the
    // start of the lower line joins them back as they were: in the view, in the session, in the
    // file a local script is saved to, and for a cloud script in its offline copy, on the service
    // and in another writer's window.
    void enterYLaUnionConservanElFormatoDeCadaTramo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("columna"); // where Enter goes
        QTest::addColumn<bool>("local");
        const QString negrita = u"w00109 <span style=\"font-weight: bold\">w00110 w00111 "
                                u"w00112</span> w00113"_s;
        const QString mezcla
            = u"w00150 <span style=\"font-style: italic\">w00155</span> w00156 w00157 w00158 "
              u"<span style=\"font-weight: bold\">w00160</span> w00161"_s;
        const QString subrayado
            = u"w00170 <span style=\"text-decoration: underline\">w00171 w00172</span> "
              u"<span style=\"font-style: italic\">w00173</span>"_s;
        QTest::newRow("diálogo, dentro de la negrita") << u"dialogue"_s << negrita << 13 << false;
        QTest::newRow("acción, dentro de la negrita") << u"action"_s << negrita << 13 << false;
        QTest::newRow("acción, negrita en medio de lo movido")
            << u"action"_s << mezcla << 27 << false;
        QTest::newRow("diálogo, negrita en medio de lo movido")
            << u"dialogue"_s << mezcla << 27 << false;
        QTest::newRow("acción, antes de un tramo") << u"action"_s << subrayado << 7 << false;
        QTest::newRow("diálogo, antes de un tramo") << u"dialogue"_s << negrita << 7 << false;
        QTest::newRow("diálogo, tras un tramo") << u"dialogue"_s << negrita << 27 << false;
        QTest::newRow("acción, tras el subrayado") << u"action"_s << subrayado << 20 << false;
        QTest::newRow("acción, al inicio") << u"action"_s << subrayado << 0 << false;
        QTest::newRow("diálogo, al inicio") << u"dialogue"_s << negrita << 0 << false;
        QTest::newRow("diálogo, dentro de la cursiva") << u"dialogue"_s << mezcla << 10 << false;
        QTest::newRow("diálogo, dentro del subrayado") << u"dialogue"_s << subrayado << 14 << false;
        QTest::newRow("archivo local, diálogo, dentro de la negrita")
            << u"dialogue"_s << negrita << 13 << true;
        QTest::newRow("archivo local, acción, dentro del subrayado")
            << u"action"_s << subrayado << 14 << true;
    }
    void enterYLaUnionConservanElFormatoDeCadaTramo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, html);
        QFETCH(int, columna);
        QFETCH(bool, local);
        NucleoColaboracion &nucleo = *NucleoColaboracion::compartido();
        const QList<Tramo> tramos
            = *Tramo::lista(QJsonDocument::fromJson(*nucleo.tramos(html)).array());
        const QString texto = Renglon(u"e1"_s, tipo, tramos).texto();
        QVERIFY(columna <= texto.size());

        QString codigo;
        if (local) {
            codigo = GuardadoLocal::nuevo(QString(), u"Formatos"_s);
            QFile archivo(codigo.mid(u"archivo:"_s.size()));
            QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                          u"<Contenido><Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA"
                          u"</Texto></Elemento><Elemento tipo=\"%1\"><Texto>%2</Texto><Html>%3"
                          u"</Html></Elemento><Elemento tipo=\"action\"><Texto>Ana sale.</Texto>"
                          u"</Elemento></Contenido>\n</Guion>\n"_s
                              .arg(tipo, texto.toHtmlEscaped(), html.toHtmlEscaped())
                              .toUtf8());
        } else {
            QJsonArray contenido
                = EntornoSesion::elementos({u"INT. CASA - DIA"_s, texto, u"Ana sale."_s});
            contenido[1]
                = QJsonObject {{"id", "e1"}, {"tipo", tipo}, {"texto", texto}, {"html", html}};
            codigo = m_entorno.servicio
                         .gancho("POST", "guiones",
                                 QJsonObject {{"dueno", m_entorno.ana.id},
                                              {"titulo", "Formatos"},
                                              {"contenido", contenido}})
                         .toObject()
                         .value("codigo")
                         .toString();
        }
        Paginas paginas(E::abrir(codigo));
        std::unique_ptr<Paginas> otra;
        if (!local)
            otra = std::make_unique<Paginas>(E::abrir(codigo, E::rapidas));
        const QString encabezado = descritos({Tramo {u"INT. CASA - DIA"_s, {}}});
        const QString ultima = descritos({Tramo {u"Ana sale."_s, {}}});
        const QStringList alAbrir {encabezado, descritos(tramos), ultima};
        QCOMPARE(tramosDeLaVista(paginas.vista()), alAbrir);

        // Every place the lines reach, once handed back.
        const auto comprobar = [&](const QStringList &esperadas) {
            QCOMPARE(tramosDeLaVista(paginas.vista()), esperadas);
            paginas.editor->coordinador().vaciar();
            QCOMPARE(tramosDeLaVista(paginas.vista()), esperadas);
            QCOMPARE(tramosDeLineas(paginas.sesion->renglones()), esperadas);
            if (local) {
                Tareas::esperar(paginas.sesion->guardar());
                QFile archivo(codigo.mid(u"archivo:"_s.size()));
                QVERIFY(archivo.open(QIODevice::ReadOnly));
                QCOMPARE(tramosDelArchivo(archivo.readAll()), esperadas);
                return;
            }
            // The offline copy is written a short wait after the change.
            const auto deLaCopia = [&] {
                const std::optional<CopiaLocal> copia
                    = CopiaLocal::leer(codigo, CopiaLocal::carpeta());
                return copia
                    ? tramosDelContenido(nucleo.contenido(copia->estado, copia->pendientes))
                    : QStringList();
            };
            QTRY_COMPARE_WITH_TIMEOUT(deLaCopia(), esperadas, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(tramosDeLaVista(otra->vista()), esperadas, 10000);
            QCOMPARE(tramosDeLineas(otra->sesion->renglones()), esperadas);
        };

        QVERIFY(paginas.enfocar());
        QWidget *teclas = paginas.vista().viewport();
        paginas.cursorEn(1, columna);
        QTest::keyClick(teclas, Qt::Key_Return);
        QCOMPARE(paginas.parrafos().value(1), texto.left(columna));
        comprobar({encabezado, descritos(cortados(tramos, 0, columna)),
                   descritos(cortados(tramos, columna, texto.size())), ultima});
        if (QTest::currentTestFailed())
            return;

        // Backspace at the start of the lower line joins the two.
        QVERIFY(paginas.enfocar());
        paginas.cursorEn(2, 0);
        QTest::keyClick(teclas, Qt::Key_Backspace);
        QCOMPARE(paginas.parrafos().value(1), texto);
        comprobar(alAbrir);
    }

    // A line that Enter before a word leaves ending in spaces, tabs or no-break spaces keeps
    // them and every run where it was: saved and opened again (as ".guion", or exported to FDX
    // or Fountain and imported), in the view, and after one key typed before its blanks, in the
    // saved file and the file exported again. Fountain writes emphasis around what is not blank
    // and its readers all trim a line's end: there the runs stay, their blanks outside the
    // styles, and the blanks at the line's end are left out.
    void unaLineaQueTerminaEnBlancosConservaSusTramosAlVolver_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("columna"); // where Enter goes: before the line's last word
        const QString negrita = u"<span style=\"font-weight: bold\">"_s;
        const QString cursiva = u"<span style=\"font-style: italic\">"_s;
        const QString subrayado = u"<span style=\"text-decoration: underline\">"_s;
        const QString fin = u"</span>"_s;
        const QList<std::tuple<const char *, QString, QString, int>> lineas {
            {"acción, negrita y subrayado y un espacio", u"action"_s,
             u"Accion %1uno%2 %3con%2 la palabra"_s.arg(negrita, fin, subrayado), 15},
            {"diálogo, cursiva al inicio y dos espacios", u"dialogue"_s,
             u"%1Hola%2 a todos.  Ya"_s.arg(cursiva, fin), 15},
            {"acción, negrita al final y un tabulador", u"action"_s,
             u"Ana %1entra%2\tluego"_s.arg(negrita, fin), 10},
            {"acción, subrayado al final y un espacio de no separación", u"action"_s,
             u"Ana %1entra%2\u00a0luego"_s.arg(subrayado, fin), 10},
            {"acción, los blancos dentro del subrayado", u"action"_s,
             u"Ana %1entra \t\u00a0%2luego"_s.arg(subrayado, fin), 12},
            {"acción, cursiva al final y tres espacios", u"action"_s,
             u"Ana %1entra%2   luego"_s.arg(cursiva, fin), 12},
            {"diálogo, negrita cursiva y blancos mezclados", u"dialogue"_s,
             u"%1%3Ya%2%2 voy \u00a0\t luego"_s.arg(negrita, fin, cursiva), 10},
        };
        for (const QString &formato : {u"guion"_s, u"fdx"_s, u"fountain"_s}) {
            for (const auto &[nombre, tipo, html, columna] : lineas)
                QTest::newRow(qPrintable(formato + u": "_s + QString::fromUtf8(nombre)))
                    << formato << tipo << html << columna;
        }
    }
    void unaLineaQueTerminaEnBlancosConservaSusTramosAlVolver()
    {
        QFETCH(QString, formato);
        QFETCH(QString, tipo);
        QFETCH(QString, html);
        QFETCH(int, columna);
        const QList<Tramo> tramos = tramosDeHtml(html).value_or(QList<Tramo>());
        const QString texto = Renglon(QString(), tipo, tramos).texto();
        QList<std::pair<QString, QString>> lineas {{u"scene_heading"_s, u"INT. CASA - DIA"_s}};
        if (tipo == u"dialogue")
            lineas.append({u"character"_s, u"ANA"_s});
        const int indice = int(lineas.size());
        lineas.append({tipo, html});
        lineas.append({u"action"_s, u"Ana sale."_s});
        const QString codigo = guionLocal(lineas);
        QVERIFY(!codigo.isEmpty());

        // Enter before the last word leaves the line ending in its blanks.
        auto paginas = std::make_unique<Paginas>(E::abrir(codigo));
        QVERIFY(paginas->enfocar());
        paginas->cursorEn(indice, columna);
        QTest::keyClick(paginas->vista().viewport(), Qt::Key_Return);
        const QList<Tramo> arriba = cortados(tramos, 0, columna);
        QVERIFY(Blancos::esBlanco(Renglon(QString(), tipo, arriba).texto().back()));
        QStringList esperadas = tramosDeLaVista(paginas->vista());
        QCOMPARE(esperadas.value(indice), descritos(arriba));
        QCOMPARE(esperadas.value(indice + 1), descritos(cortados(tramos, columna, texto.size())));
        paginas->editor->coordinador().vaciar();
        Tareas::esperar(paginas->sesion->guardar());

        // Back as it was saved, or through the other format.
        QString destino = codigo;
        QTemporaryDir carpeta;
        QList<Tramo> vuelta = arriba;
        if (formato != u"guion") {
            QVERIFY(carpeta.isValid());
            const QString ruta = carpeta.filePath(u"guion."_s + formato);
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write(paginas->sesion->exportar(formato, true));
            archivo.close();
            paginas->sesion->cerrar();
            paginas.reset();
            destino = GuardadoLocal::nuevo(QString(), u"Importado"_s);
            paginas = std::make_unique<Paginas>(E::abrir(destino));
            QStringList alertas;
            paginas->sesion->setAlertaImportacion(
                [&alertas](const QString &aviso) { alertas.append(aviso); });
            Tareas::esperar(paginas->sesion->importar(formato, ruta));
            if (formato == u"fountain")
                vuelta = comoVuelvenDeFountain(arriba);
        } else {
            paginas->sesion->cerrar();
            paginas.reset();
            paginas = std::make_unique<Paginas>(E::abrir(destino));
        }
        esperadas[indice] = descritos(vuelta);
        QTRY_COMPARE(tramosDeLaVista(paginas->vista()), esperadas);
        QCOMPARE(tramosDeLineas(paginas->sesion->renglones()), esperadas);

        // One key right after the line's last character that is not blank.
        const QString textoVuelta = Renglon(QString(), tipo, vuelta).texto();
        qsizetype finTexto = textoVuelta.size();
        while (finTexto > 0 && Blancos::esBlanco(textoVuelta.at(finTexto - 1)))
            --finTexto;
        QVERIFY(paginas->enfocar());
        paginas->cursorEn(indice, int(finTexto));
        QTest::keyClick(paginas->vista().viewport(), 'Z');
        const QList<Tramo> editada = conEscrito(vuelta, finTexto, u"Z"_s);
        esperadas[indice] = descritos(editada);
        QCOMPARE(tramosDeLaVista(paginas->vista()), esperadas);
        paginas->editor->coordinador().vaciar();
        QCOMPARE(tramosDeLineas(paginas->sesion->renglones()), esperadas);
        Tareas::esperar(paginas->sesion->guardar());
        QFile guardado(destino.mid(u"archivo:"_s.size()));
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(tramosDelArchivo(guardado.readAll()), esperadas);
        QStringList exportadas = esperadas;
        if (formato == u"fountain")
            exportadas[indice] = descritos(comoVuelvenDeFountain(editada));
        QCOMPARE(tramosLeidos(formato, paginas->sesion->exportar(formato, true)), exportadas);
    }

    // A paste of several lines whose last one ends in spaces keeps every one of them, before a
    // word as at a line's end, as a one-line paste does: in the view, in the session and in the
    // saved file.
    void pegarVariasLineasConservaLosEspaciosDelFinal_data()
    {
        QTest::addColumn<int>("cuantas");
        QTest::addColumn<QString>("espacios");
        QTest::addColumn<int>("renglon");
        QTest::addColumn<int>("columna");
        for (const int cuantas : {2, 3, 10}) {
            for (const QString &espacios : {u" "_s, u"   "_s}) {
                const QString nombre
                    = u"%1 líneas, %2 espacios"_s.arg(cuantas).arg(espacios.size());
                QTest::newRow(qPrintable(nombre + u", antes de una palabra"_s))
                    << cuantas << espacios << 2 << 10;
                QTest::newRow(qPrintable(nombre + u", al final de una línea"_s))
                    << cuantas << espacios << 1 << 14;
            }
        }
    }
    void pegarVariasLineasConservaLosEspaciosDelFinal()
    {
        QFETCH(int, cuantas);
        QFETCH(QString, espacios);
        QFETCH(int, renglon);
        QFETCH(int, columna);
        const QString codigo = guionLocal({{u"scene_heading"_s, u"INT. CASA - DIA"_s},
                                           {u"action"_s, u"Linea uno fin1"_s},
                                           {u"action"_s, u"Linea dos fin2"_s},
                                           {u"action"_s, u"Ana sale."_s}});
        QVERIFY(!codigo.isEmpty());
        QStringList pegadas;
        for (int i = 1; i <= cuantas; ++i)
            pegadas.append(u"a%1 b%1"_s.arg(i));
        pegadas.last() += espacios;

        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        QStringList esperadas = paginas.parrafos();
        const QString linea = esperadas.at(renglon);
        QStringList nuevas = pegadas;
        nuevas.first().prepend(linea.left(columna));
        nuevas.last() += linea.mid(columna);
        esperadas.remove(renglon);
        for (qsizetype i = 0; i < nuevas.size(); ++i)
            esperadas.insert(renglon + i, nuevas.at(i));

        QApplication::clipboard()->setText(pegadas.join(u'\n'));
        paginas.cursorEn(renglon, columna);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(paginas.parrafos(), esperadas);
        paginas.editor->coordinador().vaciar();
        QCOMPARE(E::textos(paginas.sesion->renglones()), esperadas);
        Tareas::esperar(paginas.sesion->guardar());
        QCOMPARE(E::textosDelArchivo(codigo.mid(u"archivo:"_s.size())), esperadas);
    }

    // What the window cuts or copies pastes back in it with every line's type and runs, the
    // lines between the first and the last whole, the first and the last joined to the text
    // around the caret; the clipboard keeps the plain text for other programs, and text from
    // another program pastes by its shape, as ever. In the view, the session and the saved file.
    void cortarYPegarConservaTiposYFormatos_data()
    {
        QTest::addColumn<bool>("cortar");
        QTest::addColumn<QList<int>>("seleccion"); // first paragraph and column, last ones
        QTest::addColumn<QString>("ajeno"); // another program's text in place of a copy
        QTest::addColumn<QList<int>>("destino");
        QTest::addColumn<QStringList>("esperadas"); // "type|HTML"

        const QStringList guion = guionDePegado();
        const auto lineas = [&guion](const QList<int> &indices) {
            QStringList lista;
            for (const int i : indices)
                lista.append(guion.at(i));
            return lista;
        };
        QTest::newRow("cortar la escena y pegarla antes de la primera")
            << true << QList<int> {2, 0, 9, 0} << QString() << QList<int> {0, 0}
            << lineas({2, 3, 4, 5, 6, 7, 8, 0, 1, 9, 10});
        QTest::newRow("cortar la escena y pegarla en su sitio")
            << true << QList<int> {2, 0, 9, 0} << QString() << QList<int> {2, 0}
            << lineas({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QTest::newRow("copiar de media acción a medio diálogo, pegar al final de una acción")
            << false << QList<int> {3, 6, 6, 6} << QString() << QList<int> {10, 7}
            << lineas({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
                + QStringList {u"action|Llueve.camina <span style=\"font-weight: bold\">"
                               u"deprisa</span>."_s,
                               u"character|TOMÁS"_s, u"parenthetical|(en voz baja)"_s,
                               u"dialogue|w10057"_s};
        QTest::newRow("copiar dentro de un diálogo, pegar en medio de una acción")
            << false << QList<int> {6, 3, 6, 13} << QString() << QList<int> {1, 4}
            << lineas({0})
                + QStringList {u"action|Ana 057 <span style=\"font-style: italic\">w10058"
                               u"</span>entra."_s}
                + lineas({2, 3, 4, 5, 6, 7, 8, 9, 10});
        QTest::newRow("texto de otro programa")
            << false << QList<int>() << u"EXT. RÍO - DÍA\n\nPEDRO\nHola.\n"_s << QList<int> {9, 0}
            << lineas({0, 1, 2, 3, 4, 5, 6, 7, 8})
                + QStringList {u"scene_heading|EXT. RÍO - DÍA"_s, u"character|PEDRO"_s,
                               u"dialogue|Hola."_s}
                + lineas({9, 10});
    }
    void cortarYPegarConservaTiposYFormatos()
    {
        QFETCH(bool, cortar);
        QFETCH(QList<int>, seleccion);
        QFETCH(QString, ajeno);
        QFETCH(QList<int>, destino);
        QFETCH(QStringList, esperadas);
        QList<std::pair<QString, QString>> lineas;
        for (const QString &linea : guionDePegado())
            lineas.append({linea.section(u'|', 0, 0), linea.section(u'|', 1)});
        const QString codigo = guionLocal(lineas);
        QVERIFY(!codigo.isEmpty());
        QStringList tipos;
        QStringList tramos;
        for (const QString &linea : esperadas) {
            tipos.append(linea.section(u'|', 0, 0));
            tramos.append(descritos(tramosDeHtml(linea.section(u'|', 1)).value_or(QList<Tramo>())));
        }

        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        QWidget *teclas = paginas.vista().viewport();
        if (ajeno.isEmpty()) {
            QTextCursor marcado(paginas.vista().documento()->findBlockByNumber(seleccion.at(0)));
            marcado.setPosition(marcado.position() + seleccion.at(1));
            const QTextBlock ultimo
                = paginas.vista().documento()->findBlockByNumber(seleccion.at(2));
            marcado.setPosition(ultimo.position() + seleccion.at(3), QTextCursor::KeepAnchor);
            paginas.vista().ponerCursor(marcado);
            QString plano = marcado.selectedText();
            plano.replace(QChar::ParagraphSeparator, u'\n');
            QTest::keyClick(teclas, cortar ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
            // Other programs get the plain text.
            QCOMPARE(QApplication::clipboard()->text(), plano);
        } else {
            QApplication::clipboard()->setText(ajeno);
        }
        paginas.cursorEn(destino.at(0), destino.at(1));
        QTest::keyClick(teclas, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(tiposDeLaVista(paginas.vista()), tipos);
        QCOMPARE(tramosDeLaVista(paginas.vista()), tramos);
        paginas.editor->coordinador().vaciar();
        QStringList tiposSesion;
        for (const Renglon &renglon : paginas.sesion->renglones())
            tiposSesion.append(renglon.tipo);
        QCOMPARE(tiposSesion, tipos);
        QCOMPARE(tramosDeLineas(paginas.sesion->renglones()), tramos);
        Tareas::esperar(paginas.sesion->guardar());
        QFile archivo(codigo.mid(u"archivo:"_s.size()));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray guardado = archivo.readAll();
        QCOMPARE(tiposDelArchivo(guardado), tipos);
        QCOMPARE(tramosDelArchivo(guardado), tramos);
    }

    // Ctrl+Z of typed words puts the caret where the words were, and Ctrl+Shift+Z just after
    // what it puts back, even where the words end as the text before them does (" Adios." after
    // "Saludo36." reads as ". Adios" after "Saludo36" too) and wherever the caret stood before
    // the key; the next key goes there. Each burst of typing is handed back on its own, as after
    // a pause, and so is one step of the history.
    void deshacerDejaElCaretDondeEstabaElCambio_data()
    {
        // The new line's text ("|" where the caret then stands), the bursts typed there, the
        // steps ("d" Ctrl+Z, "r" Ctrl+Shift+Z, "i" Left) with the line and its caret after each,
        // and the line once "X" is typed.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QStringList>("rafagas");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QStringList>("tras");
        QTest::addColumn<QString>("final");
        QTest::newRow("el punto repetido") << "|" << QStringList {"Saludo36.", " Adios."} << "d"
                                           << QStringList {"Saludo36.|"} << "Saludo36.X";
        QTest::newRow("la letra repetida") << "|" << QStringList {"Hola37 amigo", " mio"} << "d"
                                           << QStringList {"Hola37 amigo|"} << "Hola37 amigoX";
        QTest::newRow("tres frases, atrás y adelante")
            << "|" << QStringList {"Parrafo31.", " Parrafo32.", " Parrafo33."} << "dddrr"
            << QStringList {"Parrafo31. Parrafo32.|", "Parrafo31.|", "|", "Parrafo31.|",
                            "Parrafo31. Parrafo32.|"}
            << "Parrafo31. Parrafo32.X";
        QTest::newRow("palabras repetidas en medio")
            << "Hola |amigo" << QStringList {"amigo "} << "drdr"
            << QStringList {"Hola |amigo", "Hola amigo |amigo", "Hola |amigo", "Hola amigo |amigo"}
            << "Hola amigo Xamigo";
        QTest::newRow("un final distinto del texto de antes")
            << "|" << QStringList {"Casa40.", " Verde!"} << "dr"
            << QStringList {"Casa40.|", "Casa40. Verde!|"} << "Casa40. Verde!X";
        // The caret moved before Ctrl+Z: the place is the step's, wherever the caret stood.
        QTest::newRow("el punto repetido, con el caret a la izquierda")
            << "|" << QStringList {"Saludo36.", " Adios."} << "id"
            << QStringList {"Saludo36. Adios|.", "Saludo36.|"} << "Saludo36.X";
        QTest::newRow("la letra repetida, con el caret a la izquierda")
            << "|" << QStringList {"Hola37 amigo", " mio"} << "id"
            << QStringList {"Hola37 amigo mi|o", "Hola37 amigo|"} << "Hola37 amigoX";
        QTest::newRow("rehacer con el caret a la izquierda")
            << "|" << QStringList {"Casa40.", " Verde!"} << "dir"
            << QStringList {"Casa40.|", "Casa40|.", "Casa40. Verde!|"} << "Casa40. Verde!X";
    }
    void deshacerDejaElCaretDondeEstabaElCambio()
    {
        QFETCH(QString, inicio);
        QFETCH(QStringList, rafagas);
        QFETCH(QString, pasos);
        QFETCH(QStringList, tras);
        QFETCH(QString, final);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        // The window's undo and redo keys, as its Edit menu gives them.
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QWidget *teclas = paginas.vista().viewport();
        QSignalSpy entregas(paginas.sesion.get(), &SesionGuion::renglonesCambiados);
        // Typing, then the pause after which the window hands it back.
        const auto escribirYEsperar = [&](const QString &texto) {
            QTest::keyClicks(teclas, texto);
            entregas.clear();
            return entregas.wait();
        };
        // The caret's line with "|" at the caret.
        const auto lineaConCaret = [&] {
            const QTextCursor cursor = paginas.vista().cursor();
            if (cursor.blockNumber() != 2 || cursor.hasSelection())
                return QStringLiteral("caret fuera: párrafo %1").arg(cursor.blockNumber());
            return cursor.block().text().insert(cursor.positionInBlock(), QLatin1Char('|'));
        };

        paginas.cursorEn(1, 10);
        QTest::keyClick(teclas, Qt::Key_Return);
        QVERIFY(escribirYEsperar(QString(inicio).remove(QLatin1Char('|'))));
        paginas.cursorEn(2, int(inicio.indexOf(QLatin1Char('|'))));
        for (const QString &rafaga : rafagas)
            QVERIFY(escribirYEsperar(rafaga));

        for (qsizetype i = 0; i < pasos.size(); ++i) {
            if (pasos.at(i) == QLatin1Char('i')) {
                QTest::keyClick(teclas, Qt::Key_Left);
                QCOMPARE(lineaConCaret(), tras.at(i));
                continue;
            }
            const bool rehacer = pasos.at(i) == QLatin1Char('r');
            QTest::keyClick(teclas, Qt::Key_Z,
                            rehacer ? Qt::ControlModifier | Qt::ShiftModifier
                                    : Qt::ControlModifier);
            QTRY_COMPARE(lineaConCaret(), tras.at(i));
        }

        QTest::keyClicks(teclas, QStringLiteral("X"));
        QCOMPARE(paginas.parrafos().value(2), final);
        paginas.editor->coordinador().vaciar();
        QCOMPARE(paginas.sesion->renglones().value(2).texto(), final);
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).value(2), final, 10000);
    }

    // Typing a word or a sentence is one step of the history, however it comes in bursts; an
    // Enter, a paste, a cut, a drop and a replace are each a step of their own, and typing right
    // after one starts a new one, however soon it comes: each Ctrl+Z takes back only the last
    // of them. The same in a local script and in a cloud one. The pause that ends a burst is
    // the test's to end ("<pausa>").
    void cadaOrdenEsUnPasoDelHistorial_data()
    {
        // Steps: "@p:c" the caret at column c of paragraph p (-1 its end), "sel:p:c:q:d" a
        // selection, "<Enter>", "<Ctrl+V>", "<Ctrl+X>", "<copiar:texto>" on the clipboard,
        // "<soltar:texto>" dropped at the caret, "<todo:a:b>" every "a" replaced with "b" from
        // the find bar, "<pausa>" the end of the pause; anything else typed. Then the paragraphs
        // after each Ctrl+Z, each as the script's lines with "p=texto" changes ("p+texto" a
        // paragraph put in before p).
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QList<QStringList>>("trasDeshacer");
        const QList<std::tuple<const char *, QStringList, QList<QStringList>>> filas {
            {"Enter y Ctrl+V al momento",
             {"<copiar:Luego.>", "@1:-1", "<Enter>", "<Ctrl+V>"},
             {{"2+"}, {}}},
            {"escribir y Ctrl+V",
             {"<copiar: Luego.>", "@1:-1", " Y mira.", "<Ctrl+V>"},
             {{"1=Ana entra. Y mira."}, {}}},
            // A cut word takes the blank before it along: no blank stays before the full stop.
            {"Ctrl+X y escribir", {"sel:1:4:1:9", "<Ctrl+X>", "sale"}, {{"1=Ana."}, {}}},
            {"soltar y escribir", {"@1:4", "<soltar:ya >", "no "}, {{"1=Ana ya entra."}, {}}},
            {"reemplazar todo y escribir",
             {"<todo:Ana:Eva>", "@1:-1", " Ya."},
             {{"1=Eva entra."}, {}}},
            {"Enter al final de un encabezado y escribir, tras un paso cuarenta líneas arriba",
             {"@1:-1", " Hola.", "<pausa>", "@42:-1", "<Enter>", "nuevo "},
             {{"1=Ana entra. Hola.", "43+"}, {"1=Ana entra. Hola."}, {}}},
            {"una palabra en ráfagas", {"@1:-1", " Y", " mi", "ra."}, {{}}},
        };
        const QStringList guion = guionDeCuarenta();
        for (const auto &[nombre, pasos, cambios] : filas) {
            QList<QStringList> trasDeshacer;
            for (const QStringList &cambio : cambios) {
                QStringList lineas = guion;
                // From the last paragraph up, so that an insertion leaves the others in place.
                for (qsizetype i = cambio.size() - 1; i >= 0; --i) {
                    const QString &c = cambio.at(i);
                    const qsizetype signo = c.indexOf(QRegularExpression(u"[=+]"_s));
                    const int parrafo = c.left(signo).toInt();
                    if (c.at(signo) == u'=')
                        lineas[parrafo] = c.mid(signo + 1);
                    else
                        lineas.insert(parrafo, c.mid(signo + 1));
                }
                trasDeshacer.append(lineas);
            }
            for (const bool local : {true, false})
                QTest::addRow("%s, %s", nombre, local ? "local" : "en la nube")
                    << local << pasos << trasDeshacer;
        }
    }
    void cadaOrdenEsUnPasoDelHistorial()
    {
        QFETCH(bool, local);
        QFETCH(QStringList, pasos);
        QFETCH(QList<QStringList>, trasDeshacer);
        const QStringList guion = guionDeCuarenta();
        QList<std::pair<QString, QString>> lineas;
        for (qsizetype i = 0; i < guion.size(); ++i)
            lineas.append(
                {guion.at(i).startsWith(u"INT.") ? u"scene_heading"_s : u"action"_s, guion.at(i)});
        const QString codigo = local ? guionLocal(lineas) : m_entorno.crearGuion(guion);
        QVERIFY(!codigo.isEmpty());
        Paginas paginas(E::abrir(codigo));
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QCOMPARE(paginas.parrafos(), guion);
        // Only the edges of the steps hand back: the pause never ends by itself.
        CoordinadorEditor &coordinador = paginas.editor->coordinador();
        coordinador.pendiente_.setInterval(std::chrono::hours(1));
        coordinador.rafaga_.setInterval(std::chrono::hours(1));
        VistaGuion &vista = paginas.vista();
        QWidget *teclas = vista.viewport();

        for (const QString &paso : std::as_const(pasos)) {
            const QStringList partes = paso.split(u':');
            if (paso.startsWith(u'@')) {
                const int parrafo = partes.at(0).mid(1).toInt();
                const int columna = partes.at(1).toInt();
                const QTextBlock bloque = vista.documento()->findBlockByNumber(parrafo);
                paginas.cursorEn(parrafo, columna < 0 ? bloque.length() - 1 : columna);
            } else if (partes.at(0) == u"sel") {
                QTextCursor cursor(vista.documento()->findBlockByNumber(partes.at(1).toInt()));
                cursor.setPosition(cursor.position() + partes.at(2).toInt());
                const QTextBlock hasta = vista.documento()->findBlockByNumber(partes.at(3).toInt());
                cursor.setPosition(hasta.position() + partes.at(4).toInt(),
                                   QTextCursor::KeepAnchor);
                vista.ponerCursor(cursor);
            } else if (paso == u"<Enter>") {
                QTest::keyClick(teclas, Qt::Key_Return);
            } else if (paso == u"<Ctrl+V>" || paso == u"<Ctrl+X>") {
                QTest::keyClick(teclas, paso == u"<Ctrl+V>" ? Qt::Key_V : Qt::Key_X,
                                Qt::ControlModifier);
            } else if (paso.startsWith(u"<copiar:")) {
                QApplication::clipboard()->setText(paso.mid(8).chopped(1));
            } else if (paso.startsWith(u"<soltar:")) {
                QMimeData datos;
                datos.setText(paso.mid(8).chopped(1));
                vista.disposicion()->asegurar();
                const QTextCursor caret = vista.cursor();
                const QPoint punto = puntoDe(vista, caret.blockNumber(), caret.positionInBlock());
                QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
                QApplication::sendEvent(teclas, &entra);
                QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
                QApplication::sendEvent(teclas, &mueve);
                QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, {});
                QApplication::sendEvent(teclas, &suelta);
            } else if (partes.size() == 3 && partes.at(0) == u"<todo") {
                Busqueda &busqueda = *paginas.control.busqueda;
                busqueda.abrir();
                busqueda.ponerMostrarReemplazo(true);
                busqueda.ponerTexto(partes.at(1));
                busqueda.ponerReemplazo(partes.at(2).chopped(1));
                busqueda.reemplazarTodo();
                busqueda.cerrar();
                vista.setFocus();
            } else if (paso == u"<pausa>") {
                coordinador.vaciar();
            } else {
                QTest::keyClicks(teclas, paso);
            }
        }

        for (const QStringList &tras : std::as_const(trasDeshacer)) {
            QTest::keyClick(teclas, Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(paginas.parrafos(), tras);
            QCOMPARE(E::textos(paginas.sesion->renglones()), tras);
        }
    }

    // A word typed without moving the caret or running a command is one step of the history,
    // however slowly it comes: the pause after a key hands the text back to the session, and the
    // next hand-back goes on with the same step while the keys only type on at the end of the
    // word. A word begun after a blank, typing elsewhere, a deletion and a command each start a
    // step of their own. The pauses are the window's timers running out ("<0.5>" a pause of half
    // a second): those shorter than the hand-back's wait hand nothing back.
    void unaPalabraEscritaDespacioEsUnPaso_data()
    {
        // Steps: "<s>" a pause of s seconds, "<Izquierda>" and "<Retroceso>" their keys,
        // "<Ctrl+V>" a paste of "zz"; anything else typed, key by key. Then the line after each
        // Ctrl+Z, until the script is as it was.
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("trasDeshacer");
        const auto seisX = [](const QString &pausa) {
            QStringList pasos {u" x"_s};
            for (int i = 0; i < 5; ++i)
                pasos << pausa << u"x"_s;
            return pasos << u"<0.5>"_s;
        };
        const QString inicial = u"Ana entra"_s;
        const QList<std::tuple<const char *, QStringList, QStringList>> filas {
            {"seis x a 0,2 s", seisX(u"<0.2>"_s), {inicial}},
            {"seis x a 0,5 s", seisX(u"<0.5>"_s), {inicial}},
            {"seis x a 2 s", seisX(u"<2>"_s), {inicial}},
            {"pausas de 0,2, 0,5 y 2 s",
             {u" x"_s, u"<0.2>"_s, u"x"_s, u"<0.5>"_s, u"x"_s, u"<2>"_s, u"x"_s, u"<0.5>"_s},
             {inicial}},
            {"el caret se mueve entre medias",
             {u" xxx"_s, u"<0.5>"_s, u"<Izquierda>"_s, u"y"_s, u"<0.5>"_s},
             {u"Ana entra xxx"_s, inicial}},
            {"un espacio y otra palabra tras la pausa",
             {u" xxx"_s, u"<0.5>"_s, u" yyy"_s, u"<2>"_s},
             {u"Ana entra xxx"_s, inicial}},
            {"un espacio tras la palabra y otra tras la pausa",
             {u" xxx"_s, u"<0.5>"_s, u" "_s, u"<0.5>"_s, u"yyy"_s, u"<0.5>"_s},
             {u"Ana entra xxx "_s, inicial}},
            {"un retroceso entre medias",
             {u" xxx"_s, u"<0.5>"_s, u"<Retroceso>"_s, u"<0.5>"_s, u"y"_s, u"<0.5>"_s},
             {u"Ana entra xx"_s, u"Ana entra xxx"_s, inicial}},
            {"un pegado entre medias",
             {u" xxx"_s, u"<0.5>"_s, u"<Ctrl+V>"_s, u"<0.5>"_s, u"x"_s, u"<0.5>"_s},
             {u"Ana entra xxxzz"_s, u"Ana entra xxx"_s, inicial}},
        };
        for (const auto &[nombre, pasos, tras] : filas) {
            for (const bool local : {true, false})
                QTest::addRow("%s, %s", nombre, local ? "local" : "en la nube")
                    << local << pasos << tras;
        }
    }
    void unaPalabraEscritaDespacioEsUnPaso()
    {
        QFETCH(bool, local);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, trasDeshacer);
        const QStringList guion {u"INT. CASA - DIA"_s, u"Ana entra"_s};
        const QString codigo = local
            ? guionLocal({{u"scene_heading"_s, guion.at(0)}, {u"action"_s, guion.at(1)}})
            : m_entorno.crearGuion(guion);
        QVERIFY(!codigo.isEmpty());
        Paginas paginas(E::abrir(codigo));
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QCOMPARE(paginas.parrafos(), guion);
        QApplication::clipboard()->setText(u"zz"_s);
        // The timers never run out by themselves: the pauses end them.
        CoordinadorEditor &coordinador = paginas.editor->coordinador();
        coordinador.pendiente_.setInterval(std::chrono::hours(1));
        coordinador.rafaga_.setInterval(std::chrono::hours(1));
        const auto pausa = [&](std::chrono::milliseconds larga) {
            for (QTimer *reloj : {&coordinador.pendiente_, &coordinador.rafaga_}) {
                if (!reloj->isActive() || larga < CoordinadorEditor::espera)
                    continue;
                reloj->stop();
                QMetaObject::invokeMethod(reloj, "timeout");
            }
        };
        QWidget *teclas = paginas.vista().viewport();
        paginas.cursorEn(1, int(guion.at(1).size()));

        for (const QString &paso : std::as_const(pasos)) {
            bool esNumero = false;
            const double segundos = paso.size() > 2 && paso.endsWith(u'>')
                ? paso.sliced(1, paso.size() - 2).toDouble(&esNumero)
                : 0;
            if (paso.startsWith(u'<') && esNumero) {
                pausa(std::chrono::milliseconds(qRound(segundos * 1000)));
                // A pause as long as the wait hands the text back; a shorter one leaves it
                // waiting.
                if (std::chrono::milliseconds(qRound(segundos * 1000)) < CoordinadorEditor::espera)
                    QVERIFY(coordinador.hayPendiente());
                else
                    QCOMPARE(paginas.sesion->renglones().value(1).texto(),
                             paginas.parrafos().value(1));
            } else if (paso == u"<Izquierda>") {
                QTest::keyClick(teclas, Qt::Key_Left);
            } else if (paso == u"<Retroceso>") {
                QTest::keyClick(teclas, Qt::Key_Backspace);
            } else if (paso == u"<Ctrl+V>") {
                QTest::keyClick(teclas, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(teclas, paso);
            }
        }

        for (const QString &tras : std::as_const(trasDeshacer)) {
            QTest::keyClick(teclas, Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(paginas.parrafos().value(1), tras);
            QCOMPARE(paginas.sesion->renglones().value(1).texto(), tras);
        }
        QCOMPARE(E::textos(paginas.sesion->renglones()), guion);
        if (!local) {
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*paginas.sesion), 10000);
            QCOMPARE(m_entorno.textosDelServicio(codigo), guion);
        }
    }

    // Tab makes an action line a character cue: a step of its own, so the name typed on after
    // it is another, and one Ctrl+Z takes back only the typing, the next one the type.
    void unCambioDeTipoEsUnPaso_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local") << true;
        QTest::newRow("en la nube") << false;
    }
    void unCambioDeTipoEsUnPaso()
    {
        QFETCH(bool, local);
        const QStringList guion {u"INT. CASA - DIA"_s, u"ANA"_s};
        const QString codigo = local
            ? guionLocal({{u"scene_heading"_s, guion.at(0)}, {u"action"_s, guion.at(1)}})
            : m_entorno.crearGuion(guion);
        QVERIFY(!codigo.isEmpty());
        Paginas paginas(E::abrir(codigo));
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QCOMPARE(paginas.sesion->renglones().value(1).tipo, u"action"_s);
        paginas.editor->coordinador().pendiente_.setInterval(std::chrono::hours(1));
        QWidget *teclas = paginas.vista().viewport();
        paginas.cursorEn(1, 3);

        QTest::keyClick(teclas, Qt::Key_Tab);
        QTest::keyClicks(teclas, u" LUZ"_s);
        QCOMPARE(paginas.parrafos().value(1), u"ANA LUZ"_s);
        QTest::keyClick(teclas, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(paginas.parrafos().value(1), u"ANA"_s);
        QCOMPARE(paginas.sesion->renglones().value(1).tipo, u"character"_s);
        QTest::keyClick(teclas, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(paginas.sesion->renglones().value(1).tipo, u"action"_s);
        QCOMPARE(E::textos(paginas.sesion->renglones()), guion);
    }

    // A word dragged with the mouse moves (a drag out of the window's own text, dropped back
    // into it, runs here as the platform's drag loop would deliver it): the session takes the
    // move as one step, so typing right after it is a step of its own, one Ctrl+Z takes the
    // move back whole, and a cloud script's service holds what the window shows.
    void arrastrarUnaPalabraEsUnPaso_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local") << true;
        QTest::newRow("en la nube") << false;
    }
    void arrastrarUnaPalabraEsUnPaso()
    {
        QFETCH(bool, local);
        const QStringList guion {u"INT. CASA - DIA"_s,
                                 u"Accion dos con la palabra delta y la palabra eco."_s,
                                 u"Otra linea."_s};
        const QString codigo = local ? guionLocal({{u"scene_heading"_s, guion.at(0)},
                                                   {u"action"_s, guion.at(1)},
                                                   {u"action"_s, guion.at(2)}})
                                     : m_entorno.crearGuion(guion);
        QVERIFY(!codigo.isEmpty());
        Paginas paginas(E::abrir(codigo));
        paginas.control.acciones().prestarHistorial(*paginas.editor);
        QVERIFY(paginas.enfocar());
        QCOMPARE(paginas.parrafos(), guion);
        CoordinadorEditor &coordinador = paginas.editor->coordinador();
        coordinador.pendiente_.setInterval(std::chrono::hours(1));
        VistaGuion &vista = paginas.vista();
        QWidget *raton = vista.viewport();
        const int delta = int(guion.at(1).indexOf(u"delta"));
        const int eco = int(guion.at(1).indexOf(u"eco"));
        const QPoint suelta = puntoDe(vista, 1, eco + 1);
        vista.m_ejecutarArrastre
            = [&](QDrag &arrastre) { return soltarEn(raton, suelta, arrastre); };

        // A double click on the word, and the word grabbed and dropped inside "eco".
        QTest::mouseDClick(raton, Qt::LeftButton, {}, puntoDe(vista, 1, delta + 1));
        QTest::mouseRelease(raton, Qt::LeftButton, {}, puntoDe(vista, 1, delta + 1));
        QCOMPARE(vista.cursor().selectedText(), u"delta"_s);
        QTest::mousePress(raton, Qt::LeftButton, {}, puntoDe(vista, 1, delta + 4));
        QTest::mouseMove(raton, suelta);
        QTest::mouseRelease(raton, Qt::LeftButton, {}, suelta);
        const QString movida = u"Accion dos con la palabra y la palabra delta eco."_s;
        QCOMPARE(paginas.parrafos().value(1), movida);
        // The caret stands after what came in, and typing goes on there.
        QTest::keyClicks(raton, u"muy "_s);
        QCOMPARE(paginas.parrafos().value(1),
                 u"Accion dos con la palabra y la palabra delta muy eco."_s);

        QTest::keyClick(raton, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(paginas.parrafos().value(1), movida);
        QCOMPARE(paginas.sesion->renglones().value(1).texto(), movida);
        if (!local) {
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*paginas.sesion), 10000);
            QCOMPARE(m_entorno.textosDelServicio(codigo).value(1), movida);
        }
        QTest::keyClick(raton, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(paginas.parrafos(), guion);
        QCOMPARE(E::textos(paginas.sesion->renglones()), guion);
        if (!local) {
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*paginas.sesion), 10000);
            QCOMPARE(m_entorno.textosDelServicio(codigo), guion);
        }
    }

    // The controller's links reach the session through the bridge, each handing back first.
    void losEnlacesDelControlEntreganAntes()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.enfocar());
        const QString id = paginas.sesion->renglones().at(1).id;
        paginas.cursorEn(1, 10);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Z);

        // A change of one line sees the keystroke typed just before it.
        paginas.control.cambiarRenglon(id, [](Renglon &r) { r.resto.insert("marcador", true); });
        QVERIFY(!paginas.editor->coordinador().hayPendiente());
        QCOMPARE(paginas.sesion->renglones().at(1).texto(), u"Ana entra.z");
        QCOMPARE(paginas.sesion->renglones().at(1).resto.value("marcador"), QJsonValue(true));
        QCOMPARE(paginas.control.renglon(id)->texto(), u"Ana entra.z");
        QCOMPARE(paginas.control.renglon("e-ninguno"), std::nullopt);
        QCOMPARE(paginas.editor->lienzo().datos()->escena(id).marcador, true);
        Q_EMIT paginas.editor->lienzo().quitarMarcadorPedido(id);
        QVERIFY(!paginas.sesion->renglones().at(1).resto.contains("marcador"));
        const int versiones = paginas.sesion->versionRemota();
        paginas.control.cambiarRenglon("e-ninguno", [](Renglon &r) { r.tipo = "action"; });
        QCOMPARE(paginas.sesion->versionRemota(), versiones);

        // Showing other lines (a previous revision) goes straight to the view.
        Q_EMIT paginas.control.mostrarPedido({Renglon("e1", "action", {Tramo {"Antes.", {}}})});
        QCOMPARE(paginas.parrafos(), QStringList {"Antes."});
    }

    // The save action with a send still on its way and automatic saving off: the send ends
    // first, then the keystroke handed over at the action is sent, and the script is saved once,
    // after every update.
    void guardarConUnEnvioEnCursoEnviaLaColaYGuardaUnaVez()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DIA", "Ana entra."},
            {{"configuracion", QJsonObject {{"autoguardado_activo", false}}}});
        Paginas paginas(E::abrir(codigo));
        QVERIFY(!paginas.sesion->configuracion().autoguardado);
        QVERIFY(paginas.enfocar());
        const QString rutaEnviar = E::ruta(codigo, "/colaboracion/enviar");
        const QString rutaGuardar = E::ruta(codigo, "/guardar");
        m_entorno.servicio.fallar({{"ruta", rutaEnviar}, {"retrasoMs", 1500}});

        paginas.cursorEn(1, 10);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Z);
        QTRY_VERIFY_WITH_TIMEOUT(paginas.sesion->enviando(), 10000);
        QTest::keyClick(paginas.vista().viewport(), Qt::Key_Y);
        QVERIFY(paginas.editor->coordinador().hayPendiente());
        QVERIFY(paginas.control.guardar());

        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(rutaGuardar, "POST"), 1, 15000);
        QVERIFY(E::quieta(*paginas.sesion));
        QCOMPARE(m_entorno.peticiones(rutaEnviar, "POST"), 2);
        const QJsonArray todas = m_entorno.servicio.peticiones(E::ruta(codigo), "POST");
        QCOMPARE(todas.last().toObject().value("ruta").toString(), rutaGuardar);
        QCOMPARE(m_entorno.textosDelServicio(codigo).value(1), u"Ana entra.zy");
    }

    // Someone else's proposal names its author; one's own names nobody.
    void propuestaAjena_data()
    {
        QTest::addColumn<QJsonValue>("propuesta");
        QTest::addColumn<std::optional<QString>>("autor");
        QTest::newRow("sin propuesta") << QJsonValue() << std::optional<QString>();
        QTest::newRow("propia") << QJsonValue(QJsonObject {{"autorId", -1}, {"autorNombre", "Ana"}})
                                << std::optional<QString>();
        QTest::newRow("de otro") << QJsonValue(
            QJsonObject {{"autorId", 999999}, {"autorNombre", "Carla"}})
                                 << std::optional<QString>("Carla");
        QTest::newRow("de otro sin nombre") << QJsonValue(QJsonObject {{"autorId", 999999}})
                                            << std::optional<QString>("otra persona");
        QTest::newRow("sin autor")
            << QJsonValue(QJsonObject {{"texto", "x"}}) << std::optional<QString>("otra persona");
    }
    void propuestaAjena()
    {
        QFETCH(QJsonValue, propuesta);
        QFETCH(std::optional<QString>, autor);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QJsonObject registro = propuesta.toObject();
        if (registro.value("autorId") == QJsonValue(-1))
            registro.insert("autorId", m_entorno.ana.id);
        QList<Renglon> renglones = paginas.sesion->renglones();
        if (!propuesta.isUndefined() && !propuesta.isNull())
            renglones[1].resto.insert("propuesta", registro);
        paginas.sesion->editar(renglones);
        QCOMPARE(paginas.vista().propuestaAjena(renglones.at(1).id), autor);
    }

    // A zoom set on the controller reaches the pages on the next pass and is not carried back.
    void elZoomDelControlLlegaALaVista()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        QSignalSpy zoom(&paginas.control, &ControlEditor::zoomCambiado);
        paginas.control.establecerZoom(150);
        QTRY_COMPARE(paginas.vista().zoom(), 1.5);
        QCOMPARE(zoom.count(), 1);
        QVERIFY(!paginas.control.aplicandoZoom);
    }

    // A change of the script settings reaches the canvas and the text view on the next pass.
    void losAjustesLleganAlLienzoYALaVista()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Ajustes"));
        Paginas paginas(E::abrir(codigo));
        QVERIFY(paginas.editor->lienzo().notasVisibles());
        Tareas::esperar(paginas.sesion->cambiarConfiguracion(
            {{"notas_visibles", false}, {"continuacion_mas_texto", "(SIGUE)"}}));
        QTRY_VERIFY(!paginas.editor->lienzo().notasVisibles());
        QCOMPARE(paginas.vista().textoMas, std::optional<QString>("(SIGUE)"));
        QCOMPARE(paginas.editor->lienzo().configuracion, paginas.sesion->configuracion());
        QCOMPARE(paginas.editor->coordinador().versionConfiguracion,
                 paginas.sesion->versionConfiguracion());
    }

    // The breakdown marks come from the sources the breakdown and the assistant install: none
    // without them; the catalogue's only while the settings ask for underlines, the assistant's
    // after them on the same line; neither while a previous revision is on screen.
    void marcasDelDesglose()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."});
        Paginas paginas(E::abrir(codigo));
        QTRY_COMPARE(paginas.parrafos(), QStringList({"INT. CASA - DIA", "Ana entra."}));
        QVERIFY(paginas.vista().marcasDesglose().isEmpty());

        const QString id = paginas.sesion->renglones().at(1).id;
        const auto una = [](const QString &buscado, int inicio, bool sugerencia) {
            Desglose::Marca marca;
            marca.inicio = inicio;
            marca.largo = int(buscado.size());
            marca.color = QStringLiteral("#dc2626");
            marca.buscado = buscado;
            marca.sugerencia = sugerencia;
            return marca;
        };
        const Desglose::Marca ana = una(QStringLiteral("ana"), 0, false);
        const Desglose::Marca entra = una(QStringLiteral("entra"), 4, true);
        QMap<QString, QString> coloresVistos;
        paginas.editor->marcasCatalogo
            = [&](const QList<Renglon> &renglones, const QMap<QString, QString> &colores) {
                  coloresVistos = colores;
                  return Desglose::Marcas {{renglones.at(1).id, {ana}}};
              };
        paginas.editor->marcasAsistente
            = [&](const QList<Renglon> &renglones, const QMap<QString, QString> &) {
                  return Desglose::Marcas {{renglones.at(1).id, {entra}}};
              };
        paginas.editor->actualizar();
        QCOMPARE(paginas.vista().marcasDesglose(),
                 (Desglose::Marcas {{id, QList<Desglose::Marca> {ana, entra}}}));
        QCOMPARE(coloresVistos, paginas.sesion->configuracion().coloresDesglose);

        Tareas::esperar(
            paginas.sesion->cambiarConfiguracion({{"desglose_subrayado_activo", false}}));
        QTRY_COMPARE(paginas.vista().marcasDesglose(),
                     (Desglose::Marcas {{id, QList<Desglose::Marca> {entra}}}));

        paginas.control.vistaRevision = RevisionAnterior {};
        QTRY_VERIFY(paginas.vista().marcasDesglose().isEmpty());
    }

    // A pinch on the pages is carried into the controller's zoom, in whole percent, only while
    // pinch zoom is on.
    void unPellizcoLlegaAlZoom_data()
    {
        QTest::addColumn<bool>("permitido");
        QTest::newRow("permitido") << true;
        QTest::newRow("apagado") << false;
    }
    void unPellizcoLlegaAlZoom()
    {
        QFETCH(bool, permitido);
        QSettings().setValue("zoomAlPellizcar", permitido);
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DIA"});
        Paginas paginas(E::abrir(codigo));
        paginas.control.establecerZoom(100);
        QTRY_COMPARE(paginas.vista().zoom(), 1.0);

        const QPointF centro = paginas.vista().viewport()->rect().center();
        QNativeGestureEvent pellizco(
            Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, centro, centro,
            paginas.vista().viewport()->mapToGlobal(centro), 0.3, QPointF());
        QApplication::sendEvent(paginas.vista().viewport(), &pellizco);
        QTest::qWait(20);
        QCOMPARE(paginas.control.zoom(), permitido ? 1.3 : 1.0);
        QCOMPARE(paginas.vista().zoom(), permitido ? 1.3 : 1.0);
        QSettings().remove("zoomAlPellizcar");
    }
};

REGISTRAR_PRUEBA(tst_EditorTexto)
#include "tst_EditorTexto.moc"
