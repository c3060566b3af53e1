// Two writers edit the same lines at once, each in a real script text view with real keys, over
// documents of the real collaboration core, handing back their lines with the edits their views
// logged: joins, selections across a line break, pastes, Enters and undos at one writer while the
// other types, deletes a word, joins or presses Enter in those lines. Every row runs with each
// writer's number the smaller, since yjs orders what two writers insert at one place by them; the
// writers end equal, with no word lost, doubled, brought back or glued to another, except where
// both typed at the very same place.
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"

#include "DosEditores.h"
#include "DosEscritores.h"
#include "EntornoSesion.h"
#include "PuntoEnVista.h"

#include "colaboracion/NucleoColaboracion.h"
#include "comun/Azar.h"
#include "editor/Busqueda.h"
#include "ventana/AccionesEditor.h"

#include "EscritorDeActualizacion.h"
#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace DosEscritores;

namespace {

const QString encabezado = QStringLiteral("INT. CASA - NOCHE");

// The writer's number behind a writer's document, as its own edit names it.
quint64 numeroDe(Escritor &escritor)
{
    QList<Renglon> lineas = escritor.mostrados;
    lineas[0].tramos = {Tramo {QStringLiteral("PRUEBA"), {}}};
    const std::optional<QString> actualizacion
        = nucleo().editar(escritor.documento, registros(lineas));
    return actualizacion ? escritorDeActualizacion(*actualizacion) : 0;
}

// Ana's editor window on a session of the stand-in service, Beto in a window of his own on a
// copy of its document, and his steps as the updates Ana's session takes.
struct AnaYBeto
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    std::unique_ptr<OtraVentana> otra;

    // Both windows show `inicio`; false when they do not.
    bool abrir(EntornoSesion &entorno, const QStringList &inicio)
    {
        sesion = EntornoSesion::abrir(entorno.crearGuion(inicio));
        editor = std::make_unique<EditorTexto>(*sesion, control);
        editor->resize(900, 700);
        editor->show();
        if (!QTest::qWaitFor([&] { return parrafos(vista()) == inicio; }, 5000))
            return false;
        otra = std::make_unique<OtraVentana>(*sesion);
        return QTest::qWaitForWindowActive(&otra->ventana);
    }
    VistaGuion &vista() const { return editor->vista(); }
    Escritor &beto() const { return otra->beto; }
    // Ana's window takes the keyboard.
    bool enfocar() const
    {
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return false;
        vista().setFocus();
        return true;
    }
    // Ana hands her keys back and Beto takes what her session holds.
    void entregarAna() const
    {
        editor->coordinador().vaciar();
        beto().recibir(nucleo().estado(*sesion->documento()));
    }
    // Her session has sent everything and closes.
    bool cerrar() const
    {
        const bool quieta = QTest::qWaitFor([&] { return EntornoSesion::quieta(*sesion); }, 10000);
        sesion->cerrar();
        return quieta;
    }
};

} // namespace

class tst_DosVistasConcurrentes : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Seeds under which a pair opens with Ana's number the smaller (first) and the larger.
    quint32 m_semillas[2] = {0, 0};

    using Fila = std::tuple<const char *, QStringList, QStringList, QList<QStringList>>;

    // A pair on `lineas` whose writers' numbers come in the row's order.
    std::unique_ptr<Pareja> pareja(const QStringList &lineas, bool anaMenor)
    {
        Azar::sembrar({m_semillas[anaMenor ? 0 : 1]});
        return std::make_unique<Pareja>(lineas);
    }

    // Runs the steps ("A ...", "B ..." for `Escritor::hacer`; "A>" and "B>": that writer hands
    // its typing to the other, who first hands back its own), then lets each hand the other what
    // is left. Both views and both documents must read one of `esperados`, the same.
    void jugar(const QStringList &lineas, const QStringList &pasos,
               const QList<QStringList> &esperados, bool anaMenor, bool anaSoloLineas = false)
    {
        std::unique_ptr<Pareja> par = pareja(lineas, anaMenor);
        QVERIFY(QTest::qWaitForWindowActive(&par->ventana));
        Escritor &ana = *par->ana;
        Escritor &beto = *par->beto;
        ana.soloLineas = anaSoloLineas;
        for (const QString &paso : pasos) {
            Escritor &quien = paso.startsWith(u'A') ? ana : beto;
            Escritor &otro = paso.startsWith(u'A') ? beto : ana;
            if (paso.size() == 2 && paso.at(1) == u'>') {
                otro.pendientes = otro.entregar();
                quien.entregarA(otro);
            } else {
                quien.hacer({paso.mid(2)});
            }
            if (QTest::currentTestFailed())
                return;
        }
        ana.entregarA(beto);
        beto.entregarA(ana);
        ana.entregarA(beto);

        // The row ran in the order it names, as far as both wrote something.
        if (ana.primera && beto.primera) {
            QCOMPARE(escritorDeActualizacion(*ana.primera) < escritorDeActualizacion(*beto.primera),
                     anaMenor);
        }
        const QStringList final = textosDe(ana.documento);
        QCOMPARE(final.value(0), encabezado);
        QCOMPARE(textosDe(beto.documento), final);
        QCOMPARE(parrafos(*ana.vista), final);
        QCOMPARE(parrafos(*beto.vista), final);
        QVERIFY2(esperados.contains(final.mid(1)), qPrintable(final.mid(1).join(u" | ")));
    }

    // Each row of `filas` twice: with Ana's number the smaller and the larger.
    static void enAmbosOrdenes(const QList<Fila> &filas)
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QList<QStringList>>("esperados");
        QTest::addColumn<bool>("anaMenor");
        for (const auto &[nombre, lineas, pasos, esperados] : filas) {
            for (const bool anaMenor : {true, false}) {
                QTest::addRow("%s, %s", nombre, anaMenor ? "Ana menor" : "Beto menor")
                    << lineas << pasos << esperados << anaMenor;
            }
        }
    }

    // One writer joins lines, with nothing, a space or a word, once or twice; replaces, deletes
    // or pastes over a selection across a line break; or presses Enter and types. Meanwhile the
    // other types at the start, inside or at the end of those lines, deletes a word in them,
    // makes the same join or presses Enter there.
    static QList<Fila> filasEntreLineas()
    {
        const QStringList lineas {"a1 a2 a3", "b1 b2 b3", "c1 c2 c3"};
        const QString c = QStringLiteral("c1 c2 c3");
        const QStringList unir {"A @2:0", "A <Backspace>"};
        const QStringList unirEspacio {"A @2:0", "A <Backspace>", "A  "};
        const QStringList unirPalabra {"A @2:0", "A <Backspace>", "A  UNO "};
        const QStringList dosUniones {"A @3:0", "A <Backspace>", "A  ",
                                      "A @2:0", "A <Backspace>", "A  "};
        const QStringList reemplazar {"A sel:1:6:2:3", "A NUEVA "};
        const QStringList borrar {"A sel:1:6:2:3", "A <Backspace>"};
        const QStringList pegar {"A <portapapeles:P1>", "A sel:1:6:2:2", "A <Ctrl+V>"};
        const QStringList enter {"A @2:3", "A <Enter>", "A NUEVO "};
        const QStringList alInicio {"B @2:0", "B BETO "};
        const QStringList enMedio {"B @2:3", "B BETO "};
        const QStringList alFinal {"B @2:-1", "B  BETO"};
        const QStringList alFinalArriba {"B @1:-1", "B  BETO"};
        const QStringList borraPalabra {"B sel:2:3:6", "B <Backspace>"};
        const QStringList enterAntesDeB3 {"B @2:6", "B <Enter>"};
        const QStringList fin {"A>", "B>"};
        const auto fila = [&](const char *nombre, const QStringList &deAna,
                              const QStringList &deBeto, const QList<QStringList> &esperados) {
            return Fila {nombre, lineas, deAna + deBeto + fin, esperados};
        };
        return {
            fila("unir; escribir al inicio", unir, alInicio, {{"a1 a2 a3BETO b1 b2 b3", c}}),
            fila("unir; escribir en medio", unir, enMedio, {{"a1 a2 a3b1 BETO b2 b3", c}}),
            fila("unir; escribir al final", unir, alFinal, {{"a1 a2 a3b1 b2 b3 BETO", c}}),
            fila("unir; escribir al final de arriba", unir, alFinalArriba,
                 {{"a1 a2 a3 BETOb1 b2 b3", c}}),
            fila("unir; borrar una palabra", unir, borraPalabra, {{"a1 a2 a3b1 b3", c}}),
            fila("unir; Enter", unir, enterAntesDeB3, {{"a1 a2 a3b1 b2 ", "b3", c}}),
            fila("unir; la misma unión", unir, {"B @2:0", "B <Backspace>"},
                 {{"a1 a2 a3b1 b2 b3", c}}),
            // What one writer types where the break was and the other at the start of the line
            // it joins stand at one place: either goes first.
            fila("unir con espacio; escribir al inicio", unirEspacio, alInicio,
                 {{"a1 a2 a3 BETO b1 b2 b3", c}, {"a1 a2 a3BETO  b1 b2 b3", c}}),
            fila("unir con espacio; escribir en medio", unirEspacio, enMedio,
                 {{"a1 a2 a3 b1 BETO b2 b3", c}}),
            fila("unir con espacio; escribir al final", unirEspacio, alFinal,
                 {{"a1 a2 a3 b1 b2 b3 BETO", c}}),
            // Both typed where the break was: either goes first.
            fila("unir con espacio; escribir al final de arriba", unirEspacio, alFinalArriba,
                 {{"a1 a2 a3 BETO b1 b2 b3", c}, {"a1 a2 a3  BETOb1 b2 b3", c}}),
            fila("unir con espacio; borrar una palabra", unirEspacio, borraPalabra,
                 {{"a1 a2 a3 b1 b3", c}}),
            fila("unir con espacio; Enter", unirEspacio, enterAntesDeB3,
                 {{"a1 a2 a3 b1 b2 ", "b3", c}}),
            fila("unir con espacio; la misma unión", unirEspacio,
                 {"B @2:0", "B <Backspace>", "B  "}, {{"a1 a2 a3  b1 b2 b3", c}}),
            fila("unir con una palabra; escribir al inicio", unirPalabra, alInicio,
                 {{"a1 a2 a3 UNO BETO b1 b2 b3", c}, {"a1 a2 a3BETO  UNO b1 b2 b3", c}}),
            fila("unir con una palabra; escribir en medio", unirPalabra, enMedio,
                 {{"a1 a2 a3 UNO b1 BETO b2 b3", c}}),
            fila("unir con una palabra; borrar una palabra", unirPalabra, borraPalabra,
                 {{"a1 a2 a3 UNO b1 b3", c}}),
            fila("dos uniones; escribir al inicio", dosUniones, alInicio,
                 {{"a1 a2 a3 BETO b1 b2 b3 c1 c2 c3"}, {"a1 a2 a3BETO  b1 b2 b3 c1 c2 c3"}}),
            fila("dos uniones; escribir en medio", dosUniones, enMedio,
                 {{"a1 a2 a3 b1 BETO b2 b3 c1 c2 c3"}}),
            fila("dos uniones; borrar una palabra", dosUniones, borraPalabra,
                 {{"a1 a2 a3 b1 b3 c1 c2 c3"}}),
            fila("dos uniones; Enter", dosUniones, enterAntesDeB3,
                 {{"a1 a2 a3 b1 b2 ", "b3 c1 c2 c3"}}),
            // Typed between two characters the other replaced: beside the replacing text, on
            // either side.
            fila("reemplazar entre líneas; escribir al inicio", reemplazar, alInicio,
                 {{"a1 a2 NUEVA BETO b2 b3", c}, {"a1 a2 BETO NUEVA b2 b3", c}}),
            fila("reemplazar entre líneas; escribir en medio", reemplazar, enMedio,
                 {{"a1 a2 NUEVA BETO b2 b3", c}, {"a1 a2 BETO NUEVA b2 b3", c}}),
            fila("reemplazar entre líneas; escribir al final", reemplazar, alFinal,
                 {{"a1 a2 NUEVA b2 b3 BETO", c}}),
            fila("reemplazar entre líneas; borrar una palabra", reemplazar, borraPalabra,
                 {{"a1 a2 NUEVA b3", c}}),
            fila("reemplazar entre líneas; Enter", reemplazar, enterAntesDeB3,
                 {{"a1 a2 NUEVA b2 ", "b3", c}}),
            fila("borrar entre líneas; escribir en medio", borrar, enMedio,
                 {{"a1 a2 BETO b2 b3", c}}),
            fila("borrar entre líneas; escribir al final", borrar, alFinal,
                 {{"a1 a2 b2 b3 BETO", c}}),
            fila("borrar entre líneas; borrar una palabra", borrar, borraPalabra,
                 {{"a1 a2 b3", c}}),
            fila("borrar entre líneas; escribir al inicio de arriba", borrar, {"B @1:0", "B BETO "},
                 {{"BETO a1 a2 b2 b3", c}}),
            fila("pegar entre líneas; escribir al final", pegar, alFinal,
                 {{"a1 a2 P1 b2 b3 BETO", c}}),
            fila("pegar entre líneas; borrar una palabra", pegar, borraPalabra,
                 {{"a1 a2 P1 b3", c}}),
            fila("Enter y escribir; escribir al inicio", enter, alInicio,
                 {{"a1 a2 a3", "BETO b1 ", "NUEVO b2 b3", c}}),
            fila("Enter y escribir; escribir al final", enter, alFinal,
                 {{"a1 a2 a3", "b1 ", "NUEVO b2 b3 BETO", c}}),
            fila("Enter y escribir; borrar una palabra", enter, borraPalabra,
                 {{"a1 a2 a3", "b1 ", "NUEVO b3", c}}),
            fila("Enter y escribir; otro Enter", enter, enterAntesDeB3,
                 {{"a1 a2 a3", "b1 ", "NUEVO b2 ", "b3", c}}),
            // Both at the very same place: either goes first.
            fila("Enter y escribir; escribir en el mismo sitio", enter, enMedio,
                 {{"a1 a2 a3", "b1 BETO ", "NUEVO b2 b3", c},
                  {"a1 a2 a3", "b1 ", "NUEVO BETO b2 b3", c}}),
            fila("Enter y escribir; Enter en el mismo sitio", enter, {"B @2:3", "B <Enter>"},
                 {{"a1 a2 a3", "b1 ", "", "NUEVO b2 b3", c},
                  {"a1 a2 a3", "b1 ", "NUEVO ", "b2 b3", c}}),
        };
    }
    // One writer puts text in place of a word (a paste, a replacement of the find bar, a word
    // typed over its selection, a paste across the end of the line above) while the other
    // deletes that word with the space after it: the new word stays whole and apart from the
    // next, since the edit logged is the change as made, never the letters it happens to share
    // with the old word.
    static QList<Fila> filasSobreUnaPalabra()
    {
        const QStringList lineas {"a1 a2 a3", "b1 b2 b3", "c1 c2 c3"};
        const QString a = QStringLiteral("a1 a2 a3");
        const QString c = QStringLiteral("c1 c2 c3");
        const QStringList borraB1 {"B sel:2:0:3", "B <Backspace>"};
        const QStringList borraB2 {"B sel:2:3:6", "B <Backspace>"};
        const QStringList fin {"A>", "B>"};
        return {
            Fila {"pegar sobre la primera palabra; el otro la borra",
                  lineas,
                  QStringList {"A <portapapeles:X1 >", "A sel:2:0:3", "A <Ctrl+V>"} + borraB1 + fin,
                  {{a, "X1 b2 b3", c}}},
            Fila {"reemplazar todo; el otro borra la palabra",
                  lineas,
                  QStringList {"A Todo:b2:b9"} + borraB2 + fin,
                  {{a, "b1 b9 b3", c}}},
            Fila {"escribir sobre la palabra seleccionada; el otro la borra",
                  lineas,
                  QStringList {"A sel:2:3:5", "A b9"} + borraB2 + fin,
                  {{a, "b1 b9 b3", c}}},
            Fila {"pegar sobre un final de línea y una palabra; el otro la borra",
                  lineas,
                  QStringList {"A <portapapeles:NUEVA >", "A sel:1:6:2:3", "A <Ctrl+V>"} + borraB1
                      + fin,
                  {{"a1 a2 NUEVA b2 b3", c}}},
        };
    }
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_entorno.iniciar("tst_DosVistasConcurrentes").isEmpty(), "entorno");
        // A pair's writers draw their numbers when they open: the first seeds that give each
        // order.
        for (quint32 semilla = 1; semilla < 200 && (!m_semillas[0] || !m_semillas[1]); ++semilla) {
            Azar::sembrar({semilla});
            Pareja prueba(QStringList {QStringLiteral("uno")});
            const bool anaMenor = numeroDe(*prueba.ana) < numeroDe(*prueba.beto);
            quint32 &cual = m_semillas[anaMenor ? 0 : 1];
            if (!cual)
                cual = semilla;
        }
        QVERIFY(m_semillas[0] && m_semillas[1]);
    }
    void cleanup() { Azar::usarSistema(); }
    void init() { m_entorno.reiniciar(); }

    void unaEdicionEntreLineasMientrasElOtroEscribe_data() { enAmbosOrdenes(filasEntreLineas()); }
    void unaEdicionEntreLineasMientrasElOtroEscribe()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QList<QStringList>, esperados);
        QFETCH(bool, anaMenor);
        jugar(lineas, pasos, esperados, anaMenor);
    }

    // The same, with the first writer's hand-backs made as a caller's that has only lines (a
    // command, suggestion mode, a commenter's notes, an accepted proposal): what it changed is
    // found by comparing its lines with those it was last shown, and goes to the core as edits.
    void loQueSoloDaLineasTampocoPierdeNiPegaPalabras_data()
    {
        enAmbosOrdenes(filasEntreLineas() + filasSobreUnaPalabra());
    }
    void loQueSoloDaLineasTampocoPierdeNiPegaPalabras()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QList<QStringList>, esperados);
        QFETCH(bool, anaMenor);
        jugar(lineas, pasos, esperados, anaMenor, true);
    }

    void unCambioSobreUnaPalabraNoLaCortaNiLaPega_data() { enAmbosOrdenes(filasSobreUnaPalabra()); }
    void unCambioSobreUnaPalabraNoLaCortaNiLaPega()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QList<QStringList>, esperados);
        QFETCH(bool, anaMenor);
        jugar(lineas, pasos, esperados, anaMenor);
    }

    // A writer's undo takes back its own step and nothing of the other's: a word the other
    // deleted inside the undone text stays deleted, text the other typed into a line the undo
    // takes away stays a line of its own or at the start of the next line, and text typed at a
    // line's end stays there when the other pastes many lines right after it.
    void loDelOtroSobreviveAlDeshacerYAlPegar_data()
    {
        const QStringList lineas {"a1 a2 a3", "b1 b2 b3", "c1 c2 c3"};
        const QString a = QStringLiteral("a1 a2 a3");
        const QString c = QStringLiteral("c1 c2 c3");
        QStringList pegadas;
        for (int i = 1; i <= 40; ++i)
            pegadas.append(QStringLiteral("P%1 pegada.").arg(i));
        enAmbosOrdenes({
            Fila {"deshacer lo escrito después de que el otro borró una palabra dentro",
                  lineas,
                  {"A @2:-1", "A  uno dos tres", "A>", "B sel:2:12:16", "B <Backspace>",
                   "A <Deshacer>", "A>", "B>"},
                  {{a, "b1 b2 b3", c}}},
            Fila {"deshacer un renglón borrado mientras el otro borra una palabra en él",
                  lineas,
                  {"A sel:2:0:3:0", "A <Delete>", "B sel:2:3:6", "B <Backspace>", "A>",
                   "A <Deshacer>", "A>", "B>"},
                  {{a, "b1 b3", c}}},
            Fila {"deshacer un renglón borrado después de que el otro borró una palabra en él",
                  lineas,
                  {"A sel:2:0:3:0", "A <Delete>", "B sel:2:3:6", "B <Backspace>", "A>", "B>",
                   "A <Deshacer>", "A>", "B>"},
                  {{a, "b1 b3", c}}},
            Fila {"deshacer un Enter y un renglón en el que el otro escribió",
                  lineas,
                  {"B @0:-1", "B <Enter>", "B>", "B Nuevo ", "B>", "A @1:0", "A OCHO ", "A>",
                   "B <Deshacer>", "B <Deshacer>", "B>", "A>"},
                  {{"OCHO ", a, "b1 b2 b3", c}, {"OCHO a1 a2 a3", "b1 b2 b3", c}}},
            Fila {"pegar 40 renglones tras el final de uno mientras el otro escribe ahí",
                  lineas,
                  {"A <portapapeles:\\n" + pegadas.join(QLatin1String("\\n")) + u'>', "A @1:-1",
                   "A <Ctrl+V>", "B @1:-1", "B  BETO", "A>", "B>"},
                  {QStringList {"a1 a2 a3 BETO"} + pegadas + QStringList {"b1 b2 b3", c}}},
        });
    }
    void loDelOtroSobreviveAlDeshacerYAlPegar()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, pasos);
        QFETCH(QList<QStringList>, esperados);
        QFETCH(bool, anaMenor);
        jugar(lineas, pasos, esperados, anaMenor);
    }

    // Two editors, each on its own session of the script on the stand-in service: Ana and Beto
    // press Enter in one line at once, Ana before "tres" and Beto before "seis"; Beto's Enter
    // reaches Ana's session before her editor hands hers back, and each then types at the start
    // of the line their Enter made: Ana before the merge comes in, while it comes in (her keys
    // reach the editor before the pass that shows it) or after it is shown, and her editor hands
    // back on its own or when asked. Fifty times: neither app ever takes back a step its own
    // writer made, and both editors, both sessions and the service read the same.
    void dosEnterALaVezConUnaFusionAntesDeEntregar()
    {
        const QStringList inicio {"INT. CASA - DIA",
                                  "Enter7 uno dos tres cuatro cinco seis siete ocho."};
        const QStringList final {"INT. CASA - DIA", "Enter7 uno dos ",
                                 "A7 nueva tres cuatro cinco ", "B7 nueva seis siete ocho."};
        const QString deAna = QStringLiteral("A7 nueva ");
        for (int vez = 0; vez < 50; ++vez) {
            const QString codigo = m_entorno.crearGuion(inicio);
            DosEditores dos(codigo);
            const std::unique_ptr<SesionGuion> &sesionAna = dos.sesionAna;
            const std::unique_ptr<SesionGuion> &sesionBeto = dos.sesionBeto;
            EditorTexto *ana = dos.ana;
            EditorTexto *beto = dos.beto;
            QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
            QTRY_COMPARE(parrafos(ana->vista()), inicio);
            QTRY_COMPARE(parrafos(beto->vista()), inicio);
            const auto teclear = [](EditorTexto *editor, const QString &texto) {
                editor->vista().setFocus();
                escribirEn(editor->vista().viewport(), texto);
            };

            ana->vista().setFocus();
            ana->vista().ponerCursor(cursorEn(ana->vista(), 1, 15));
            QTest::keyClick(ana->vista().viewport(), Qt::Key_Return);
            const int cuando = vez % 3;
            if (cuando == 0)
                teclear(ana, deAna);
            // However long the merge takes to come, her editor's own pause does not end first.
            ana->coordinador().pendiente_.stop();
            QMetaObject::Connection alEntrar;
            if (cuando == 1) {
                alEntrar = connect(sesionAna.get(), &SesionGuion::textoAjenoEntrado, ana, [&, ana] {
                    QObject::disconnect(alEntrar);
                    teclear(ana, deAna);
                });
            }
            beto->vista().setFocus();
            beto->vista().ponerCursor(cursorEn(beto->vista(), 1, 33));
            QTest::keyClick(beto->vista().viewport(), Qt::Key_Return);
            beto->coordinador().vaciar();
            // Beto's Enter merges into Ana's session while her own still waits in her editor.
            QVERIFY(ana->vista().editado);
            QTRY_COMPARE_WITH_TIMEOUT(EntornoSesion::textos(sesionAna->renglones()).size(), 4,
                                      10000);
            QObject::disconnect(alEntrar);
            if (cuando == 2) {
                QTRY_COMPARE(parrafos(ana->vista()).size(), 4);
                teclear(ana, deAna);
            }
            QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto->vista()).size(), 4, 10000);
            teclear(beto, QStringLiteral("B7 nueva "));
            if (vez % 5 != 0) {
                ana->coordinador().vaciar();
                beto->coordinador().vaciar();
            }

            QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana->vista()), final, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto->vista()), final, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(
                EntornoSesion::quieta(*sesionAna) && EntornoSesion::quieta(*sesionBeto), 10000);
            QCOMPARE(EntornoSesion::textos(sesionAna->renglones()), final);
            QCOMPARE(EntornoSesion::textos(sesionBeto->renglones()), final);
            QCOMPARE(m_entorno.textosDelServicio(codigo), final);
            sesionAna->cerrar();
            sesionBeto->cerrar();
        }
    }

    // Ana types a word in two halves, and between them Beto's word comes in and her editor shows it
    // (handing back the first half on the way); an undo then takes back her whole word, as it does
    // when nothing comes in, and Beto's word stays. A key after her pause begins a step of its own.
    void unDeshacerTomaLaRafagaAunqueLaCorteUnaFusion_data()
    {
        QTest::addColumn<bool>("pausaEntreMitades");
        QTest::addColumn<QStringList>("trasDeshacer");
        QTest::newRow("sin pausa")
            << false << QStringList {"INT. CASA - DIA", "uno dos tres", "cuatro cinco BETO"};
        QTest::newRow("con pausa")
            << true << QStringList {"INT. CASA - DIA", "uno dos tres nue", "cuatro cinco BETO"};
    }
    void unDeshacerTomaLaRafagaAunqueLaCorteUnaFusion()
    {
        QFETCH(bool, pausaEntreMitades);
        QFETCH(QStringList, trasDeshacer);
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres", "cuatro cinco"};
        DosEditores dos(m_entorno.crearGuion(inicio));
        EditorTexto *ana = dos.ana;
        EditorTexto *beto = dos.beto;
        QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
        QTRY_COMPARE(parrafos(ana->vista()), inicio);
        QTRY_COMPARE(parrafos(beto->vista()), inicio);
        // Her pause ends when the test says: the clock of a loaded machine never cuts the burst.
        ana->coordinador().pendiente_.setInterval(std::chrono::hours(1));
        ana->coordinador().rafaga_.setInterval(std::chrono::hours(1));

        ana->vista().setFocus();
        ana->vista().ponerCursor(cursorEn(ana->vista(), 1, 12));
        escribirEn(ana->vista().viewport(), QStringLiteral(" nue"));
        beto->vista().setFocus();
        beto->vista().ponerCursor(cursorEn(beto->vista(), 2, 12));
        escribirEn(beto->vista().viewport(), QStringLiteral(" BETO"));
        beto->coordinador().vaciar();
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana->vista()).value(2),
                                  QStringLiteral("cuatro cinco BETO"), 10000);
        QCOMPARE(parrafos(ana->vista()).value(1), QStringLiteral("uno dos tres nue"));
        // Her pause after the cut ends before her next key.
        if (pausaEntreMitades)
            ana->coordinador().rafaga_.stop();
        ana->vista().setFocus();
        escribirEn(ana->vista().viewport(), QStringLiteral("va"));
        ana->coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(dos.sesionAna->renglones()),
                 (QStringList {"INT. CASA - DIA", "uno dos tres nueva", "cuatro cinco BETO"}));

        // Edición ▸ Deshacer.
        dos.controlAna.deshacer(false);
        QTRY_COMPARE(parrafos(ana->vista()), trasDeshacer);
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto->vista()), trasDeshacer, 10000);
        dos.sesionAna->cerrar();
        dos.sesionBeto->cerrar();
    }

    // Ana types, Beto's word comes in and her editor hands back the half she typed, and within
    // her pause she gives a command (Enter, a paste). The command does not go on with the burst
    // the merge cut: it is a step of its own, so one undo takes back only the command, the next
    // one her typing, and Beto's word stays.
    void unaOrdenTrasUnaFusionEsUnPasoAparte_data()
    {
        QTest::addColumn<QString>("orden");
        QTest::addColumn<QStringList>("conLaOrden");
        QTest::newRow("Enter") << "<Enter>"
                               << QStringList {"INT. CASA - DIA", "uno dos tres nue", "",
                                               "cuatro cinco BETO"};
        QTest::newRow("Ctrl+V") << "<Ctrl+V>"
                                << QStringList {"INT. CASA - DIA", "uno dos tres nue PEGADO",
                                                "cuatro cinco BETO"};
    }
    void unaOrdenTrasUnaFusionEsUnPasoAparte()
    {
        QFETCH(QString, orden);
        QFETCH(QStringList, conLaOrden);
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres", "cuatro cinco"};
        DosEditores dos(m_entorno.crearGuion(inicio));
        EditorTexto *ana = dos.ana;
        EditorTexto *beto = dos.beto;
        QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
        QTRY_COMPARE(parrafos(ana->vista()), inicio);
        QTRY_COMPARE(parrafos(beto->vista()), inicio);
        // Her pause ends when the test says.
        ana->coordinador().pendiente_.setInterval(std::chrono::hours(1));
        ana->coordinador().rafaga_.setInterval(std::chrono::hours(1));
        QApplication::clipboard()->setText(QStringLiteral(" PEGADO"));

        ana->vista().setFocus();
        ana->vista().ponerCursor(cursorEn(ana->vista(), 1, 12));
        escribirEn(ana->vista().viewport(), QStringLiteral(" nue"));
        beto->vista().setFocus();
        beto->vista().ponerCursor(cursorEn(beto->vista(), 2, 12));
        escribirEn(beto->vista().viewport(), QStringLiteral(" BETO"));
        beto->coordinador().vaciar();
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(ana->vista()).value(2),
                                  QStringLiteral("cuatro cinco BETO"), 10000);
        QVERIFY(ana->coordinador().rafaga_.isActive());
        ana->vista().setFocus();
        QTest::keyClick(ana->vista().viewport(), orden == u"<Enter>" ? Qt::Key_Return : Qt::Key_V,
                        orden == u"<Enter>" ? Qt::NoModifier : Qt::ControlModifier);
        ana->coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(dos.sesionAna->renglones()), conLaOrden);

        const QStringList escrito {"INT. CASA - DIA", "uno dos tres nue", "cuatro cinco BETO"};
        dos.controlAna.deshacer(false);
        QTRY_COMPARE(parrafos(ana->vista()), escrito);
        dos.controlAna.deshacer(false);
        const QStringList soloBeto {"INT. CASA - DIA", "uno dos tres", "cuatro cinco BETO"};
        QTRY_COMPARE(parrafos(ana->vista()), soloBeto);
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(beto->vista()), soloBeto, 10000);
        dos.sesionAna->cerrar();
        dos.sesionBeto->cerrar();
    }

    // A word that Ana types into one paragraph reaches Beto's editor as a change of that
    // paragraph alone: every other paragraph stays the block it was (none is taken out and
    // written again), and the characters that come and go all lie in that paragraph. Changes
    // that only report formats (the layout's own decorations report the whole text) are not
    // counted.
    void unaPalabraAjenaCambiaSoloSuParrafo()
    {
        QStringList inicio;
        for (int i = 0; i < 400; ++i)
            inicio.append(i % 8 == 0 ? QStringLiteral("INT. CASA %1 - DIA").arg(i / 8)
                                     : QStringLiteral("l%1 ana cruza la sala").arg(i));
        DosEditores dos(m_entorno.crearGuion(inicio));
        QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
        QTRY_COMPARE(parrafos(dos.ana->vista()), inicio);
        QTRY_COMPARE(parrafos(dos.beto->vista()), inicio);
        QTextDocument &documento = *dos.beto->vista().documento();
        for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
            b.setUserState(b.blockNumber());
        QList<QPair<int, int>> cambios;
        const QMetaObject::Connection oyente
            = connect(&documento, &QTextDocument::contentsChange, this,
                      [&](int desde, int quitados, int agregados) {
                          if (quitados != agregados)
                              cambios.append({desde, desde + std::max(quitados, agregados)});
                      });
        const auto dejarDeOir = qScopeGuard([&] { disconnect(oyente); });

        constexpr int parrafo = 203;
        dos.ana->vista().setFocus();
        dos.ana->vista().ponerCursor(cursorEn(dos.ana->vista(), parrafo, 4));
        escribirEn(dos.ana->vista().viewport(), QStringLiteral("sola "));
        dos.ana->coordinador().vaciar();
        QStringList esperados = inicio;
        esperados[parrafo].insert(4, QStringLiteral("sola "));
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(dos.beto->vista()), esperados, 10000);

        const QTextBlock cambiado = documento.findBlockByNumber(parrafo);
        QVERIFY(!cambios.isEmpty());
        for (const auto &[desde, hasta] : std::as_const(cambios)) {
            QVERIFY(desde >= cambiado.position());
            QVERIFY(hasta <= cambiado.position() + cambiado.length());
        }
        QCOMPARE(documento.blockCount(), inicio.size());
        for (QTextBlock b = documento.begin(); b.isValid(); b = b.next())
            QCOMPARE(b.userState(), b.blockNumber());
        dos.sesionAna->cerrar();
        dos.sesionBeto->cerrar();
    }

    // Two replacements by the find bar's "Todo" after another writer's word merged into the
    // session and before the editor's update pass showed it, the editor handing back after each
    // (as an operation of the session makes it do): each is written where the view made it, its
    // own first replacement among the text it shows, so neither garbles the writer's words, and
    // the other's word stays.
    void dosCambiosAntesDeMostrarUnaFusionQuedanComoSeHicieron_data()
    {
        QTest::addColumn<QStringList>("reemplazos");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("una palabra y la siguiente")
            << QStringList {"uno", "unox", "dos", "doz"} << QStringLiteral("unox doz tres");
        QTest::newRow("una palabra más larga y la siguiente")
            << QStringList {"uno", "unoxyz", "dos", "dxs"} << QStringLiteral("unoxyz dxs tres");
        QTest::newRow("una palabra más corta y la última")
            << QStringList {"dos", "d", "tres", "cuatro"} << QStringLiteral("uno d cuatro");
    }
    void dosCambiosAntesDeMostrarUnaFusionQuedanComoSeHicieron()
    {
        QFETCH(QStringList, reemplazos);
        QFETCH(QString, esperada);
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres", "otra"};
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(m_entorno.crearGuion(inicio));
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista), inicio);

        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        beto.hacer({"@2:-1", " BETO"});
        const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
        QVERIFY(!cambios.isEmpty());

        // The word merges; before the event loop runs the editor's pass, two replacements.
        sesion->aplicar(cambios);
        Busqueda &busqueda = *control.busqueda;
        for (qsizetype i = 0; i + 1 < reemplazos.size(); i += 2) {
            busqueda.abrir();
            busqueda.ponerMostrarReemplazo(true);
            busqueda.ponerTexto(reemplazos.at(i));
            busqueda.ponerReemplazo(reemplazos.at(i + 1));
            busqueda.reemplazarTodo();
            busqueda.cerrar();
            QVERIFY(vista.editado);
            sesion->vaciarEditorSiHay();
        }

        const QStringList final {inicio.first(), esperada, "otra BETO"};
        QTRY_COMPARE(parrafos(vista), final);
        QCOMPARE(EntornoSesion::textos(sesion->renglones()), final);
        QCOMPARE(textosDe(*sesion->documento()), final);
        beto.recibir(nucleo().estado(*sesion->documento()));
        QCOMPARE(parrafos(*beto.vista), final);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }

    // Another writer's word merged into the session is in the editor's view when the merge
    // returns, before the event loop runs anything: a word Ana was typing when it came is handed
    // in first, and what she types next goes on with it, wherever the other word landed (at her
    // very caret too: text put in exactly there goes after it).
    void unaFusionLlegaALaVistaEnLaMismaLlamada_data()
    {
        QTest::addColumn<quint32>("semilla");
        QTest::addColumn<QString>("deBeto");
        QTest::addColumn<QStringList>("esperadas");
        for (const quint32 semilla : {1u, 2u, 3u, 4u}) {
            QTest::addRow("en el mismo sitio, semilla %u", semilla)
                << semilla << QStringLiteral("@1:-1")
                << QStringList {"alfa beta nueva beto", "alfa beta beto nueva"};
            QTest::addRow("al inicio de la línea, semilla %u", semilla)
                << semilla << QStringLiteral("@1:0") << QStringList {"Beto alfa beta nueva"};
            QTest::addRow("en la línea de abajo, semilla %u", semilla)
                << semilla << QStringLiteral("@2:-1") << QStringList {"alfa beta nueva"};
        }
    }
    void unaFusionLlegaALaVistaEnLaMismaLlamada()
    {
        QFETCH(quint32, semilla);
        QFETCH(QString, deBeto);
        QFETCH(QStringList, esperadas);
        Azar::sembrar({semilla});
        const QStringList inicio {"INT. CASA - DIA", "alfa beta", "gama delta"};
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(m_entorno.crearGuion(inicio));
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista), inicio);

        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        const bool alInicio = deBeto.endsWith(QLatin1String(":0"));
        beto.hacer({deBeto, alInicio ? QStringLiteral("beto ") : QStringLiteral(" beto")});
        const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
        QVERIFY(!cambios.isEmpty());

        vista.setFocus();
        vista.ponerCursor(cursorEn(vista, 1, -1));
        escribirEn(vista.viewport(), QStringLiteral(" nu"));
        QVERIFY(vista.editado);
        sesion->aplicar(cambios);
        // No event has run since the merge: the view already holds the session's lines, with
        // what Ana typed in them.
        QVERIFY(!vista.editado);
        QCOMPARE(parrafos(vista), EntornoSesion::textos(sesion->renglones()));
        QCOMPARE(textosDe(*sesion->documento()), EntornoSesion::textos(sesion->renglones()));

        escribirEn(vista.viewport(), QStringLiteral("eva"));
        editor.coordinador().vaciar();
        const QStringList final = EntornoSesion::textos(sesion->renglones());
        QVERIFY2(esperadas.contains(final.at(1)), qPrintable(final.join(u" | ")));
        QCOMPARE(parrafos(vista), final);
        QCOMPARE(textosDe(*sesion->documento()), final);
        beto.recibir(nucleo().estado(*sesion->documento()));
        QCOMPARE(parrafos(*beto.vista), final);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }

    // Ana replaces a selection across a line break while Beto's word comes in at any moment:
    // before she selects, between the selection and her first key, between any two of her keys,
    // after her last key and before her hand-back, or after it. Ana selects three words forward
    // from before "beta" (Shift+Ctrl+Right) and types over them, pastes two lines over them, or
    // deletes them and types; or selects from the start of a line to the start of the next and
    // deletes it. Beto types at the upper line's end, the lower line's start or inside what Ana
    // selects. Beto's word is removed only when it was inside Ana's selection when she made it,
    // and is never put inside one of her words; her words stay whole; the view, the session, the
    // other writer and the script opened afresh read alike.
    void laPalabraDelOtroNoSePierdeNiParteLaSuya_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("deBeto");
        QTest::addColumn<quint32>("semilla");
        const QStringList formas {"escribe", "pega", "suprime", "borra la línea"};
        for (const QString &forma : formas) {
            const QStringList lugares = forma == u"borra la línea"
                ? QStringList {"al final de la línea que se borra", "al inicio de la que sigue"}
                : QStringList {"al final de arriba", "al inicio de abajo",
                               "dentro de la selección"};
            for (const QString &lugar : lugares) {
                for (const quint32 semilla : {1u, 2u}) {
                    QTest::addRow("%s, Beto %s, semilla %u", qPrintable(forma), qPrintable(lugar),
                                  semilla)
                        << forma << lugar << semilla;
                }
            }
        }
    }
    void laPalabraDelOtroNoSePierdeNiParteLaSuya()
    {
        QFETCH(QString, forma);
        QFETCH(QString, deBeto);
        QFETCH(quint32, semilla);
        const bool borraLinea = forma == u"borra la línea";
        const QStringList inicio = borraLinea
            ? QStringList {"INT. CASA - DIA", "a1 a2 a3", "b1 b2 b3", "c1 c2 c3"}
            : QStringList {"INT. CASA - DIA", "Primera alfa beta", "Segunda gama delta epsilon"};
        // Beto's step in his view: where, and what.
        QString pasoBeto;
        QString palabraBeto;
        if (borraLinea) {
            pasoBeto
                = deBeto.startsWith(u"al final") ? QStringLiteral("@2:-1") : QStringLiteral("@3:0");
            palabraBeto = deBeto.startsWith(u"al final") ? QStringLiteral(" BETO")
                                                         : QStringLiteral("BETO ");
        } else if (deBeto == u"al final de arriba") {
            pasoBeto = QStringLiteral("@1:-1");
            palabraBeto = QStringLiteral(" beto");
        } else if (deBeto == u"al inicio de abajo") {
            pasoBeto = QStringLiteral("@2:0");
            palabraBeto = QStringLiteral("beto ");
        } else {
            pasoBeto = QStringLiteral("@2:7");
            palabraBeto = QStringLiteral(" beto");
        }
        // Ana's keys after her selection.
        QStringList teclas;
        QStringList suyas;
        if (forma == u"escribe") {
            for (const QChar c : QStringLiteral("nueva ana "))
                teclas.append(QString(c));
            suyas = {"nueva", "ana"};
        } else if (forma == u"pega") {
            teclas = {"<Ctrl+V>"};
            suyas = {"pegado", "uno", "dos"};
        } else if (forma == u"suprime") {
            teclas = {"<Delete>"};
            for (const QChar c : QStringLiteral("otra "))
                teclas.append(QString(c));
            suyas = {"otra"};
        } else {
            teclas = {"<Delete>"};
        }
        const QString palabra = palabraBeto.trimmed();
        // The keys of her selection, after the caret is placed.
        const int teclasSeleccion = borraLinea ? 1 : 3;
        // Beto's word arrives before step `cuando` of Ana's: 0 her selection, 1 .. its keys, then
        // her first key, ..., her hand-back, and last never before it.
        const int pasos = teclasSeleccion + int(teclas.size());
        int corridas = 0;
        for (int cuando = 0; cuando <= pasos + 2; ++cuando) {
            Azar::sembrar({semilla + 100 * quint32(cuando)});
            std::unique_ptr<SesionGuion> sesion
                = EntornoSesion::abrir(m_entorno.crearGuion(inicio));
            ControlEditor control;
            EditorTexto editor(*sesion, control);
            editor.resize(900, 700);
            editor.show();
            VistaGuion &vista = editor.vista();
            QTRY_COMPARE(parrafos(vista), inicio);
            OtraVentana otra(*sesion);
            Escritor &beto = otra.beto;
            QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
            beto.hacer({pasoBeto, palabraBeto});
            const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
            QVERIFY(!cambios.isEmpty());
            QApplication::clipboard()->setText(QStringLiteral("pegado uno\npegado dos "));

            bool llego = false;
            bool dentroDeLaSeleccion = false;
            const auto llegar = [&] {
                if (llego)
                    return;
                llego = true;
                sesion->aplicar(cambios);
            };
            vista.setFocus();
            if (cuando == 0)
                llegar();
            // The selection: his word is hers to take only when it was there before she began
            // it; what comes while she selects stays out, however far her keys go on.
            if (borraLinea) {
                vista.ponerCursor(cursorEn(vista, 2, 0));
            } else {
                const qsizetype beta = parrafos(vista).at(1).indexOf(QStringLiteral("beta"));
                vista.ponerCursor(cursorEn(vista, 1, int(beta)));
            }
            for (int k = 0; k < teclasSeleccion; ++k) {
                if (cuando == k + 1)
                    llegar();
                if (borraLinea)
                    QTest::keyClick(vista.viewport(), Qt::Key_Down, Qt::ShiftModifier);
                else
                    QTest::keyClick(vista.viewport(), Qt::Key_Right,
                                    Qt::ShiftModifier | Qt::ControlModifier);
            }
            dentroDeLaSeleccion = cuando <= 1
                && vista.cursor().selectedText().contains(palabra, Qt::CaseInsensitive);
            for (int k = 0; k < teclas.size(); ++k) {
                if (cuando == teclasSeleccion + k + 1)
                    llegar();
                const QString &t = teclas.at(k);
                if (t == u"<Ctrl+V>")
                    QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
                else if (t == u"<Delete>")
                    QTest::keyClick(vista.viewport(), Qt::Key_Delete);
                else
                    escribirEn(vista.viewport(), t);
            }
            if (cuando == pasos + 1)
                llegar();
            editor.coordinador().vaciar();
            llegar();
            // Beto's view takes Ana's updates.
            beto.recibir(nucleo().estado(*sesion->documento()));

            const QStringList final = EntornoSesion::textos(sesion->renglones());
            const QString todo = final.join(u'|');
            const QString donde = QStringLiteral("cuando %1: %2").arg(cuando).arg(todo);
            QCOMPARE(parrafos(vista), final);
            QCOMPARE(textosDe(*sesion->documento()), final);
            QCOMPARE(parrafos(*beto.vista), final);
            const int abierto
                = nucleo().abrir(nucleo().estado(*sesion->documento()), QStringList());
            QCOMPARE(textosDe(abierto), final);
            nucleo().cerrar(abierto);
            const QStringList tokens
                = todo.split(QRegularExpression(QStringLiteral("[ |]")), Qt::SkipEmptyParts);
            // Ana's words stand whole, once each, and Beto's is never inside one.
            for (const QString &suya : std::as_const(suyas)) {
                QVERIFY2(todo.count(suya) == (suya == u"pegado" ? 2 : 1), qPrintable(donde));
                QVERIFY2(tokens.contains(suya, Qt::CaseInsensitive)
                             || todo.contains(palabra + suya, Qt::CaseInsensitive)
                             || todo.contains(suya + palabra, Qt::CaseInsensitive),
                         qPrintable(donde));
            }
            // Beto's word stays once, unless Ana selected it.
            const qsizetype vecesBeto = todo.count(palabra, Qt::CaseInsensitive);
            if (!dentroDeLaSeleccion)
                QVERIFY2(vecesBeto == 1, qPrintable(donde));
            else
                QVERIFY2(vecesBeto <= 1, qPrintable(donde));
            // Shown in her view before her first change, it stays a word of its own: what her
            // change takes out around it leaves a blank beside it. (Once she has changed the
            // text, his word lands in what she was taking out without having seen it: where a
            // merge puts it there is the core's tie.)
            if (vecesBeto == 1 && cuando <= teclasSeleccion)
                QVERIFY2(tokens.contains(palabra, Qt::CaseInsensitive), qPrintable(donde));
            QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
            sesion->cerrar();
            ++corridas;
        }
        QCOMPARE(corridas, pasos + 3);
    }

    // Ana, suggesting, selects "uno " and types over it while Beto types a word at the line's
    // end; his word arrives before her selection, between its keys, between her keys, before or
    // after her hand-back. Her proposal changes only what she changed: his word is never
    // proposed for deletion (so accepting the proposal keeps it), for either writer.
    void unaSugerenciaNoProponeBorrarLoQueNoVio_data()
    {
        QTest::addColumn<quint32>("semilla");
        QTest::newRow("semilla 1") << 1u;
        QTest::newRow("semilla 2") << 2u;
    }
    void unaSugerenciaNoProponeBorrarLoQueNoVio()
    {
        QFETCH(quint32, semilla);
        const QStringList inicio {"INT. CASA - DIA", "Sug uno dos tres cuatro"};
        const QString escrito = QStringLiteral("nueva ana ");
        const int pasos = 1 + int(escrito.size());
        for (int cuando = 0; cuando <= pasos + 2; ++cuando) {
            Azar::sembrar({semilla + 100 * quint32(cuando)});
            AnaYBeto par;
            QVERIFY(par.abrir(m_entorno, inicio));
            VistaGuion &vista = par.vista();
            par.control.cambiarSugerencia(true);
            QTRY_VERIFY(vista.sugiriendo);
            Escritor &beto = par.beto();
            beto.hacer({QStringLiteral("@1:-1"), QStringLiteral(" beto")});
            const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
            QVERIFY(!cambios.isEmpty());
            bool llego = false;
            const auto llegar = [&] {
                if (!std::exchange(llego, true))
                    par.sesion->aplicar(cambios);
            };
            QVERIFY(par.enfocar());
            if (cuando == 0)
                llegar();
            vista.ponerCursor(cursorEn(vista, 1, 4));
            if (cuando == 1)
                llegar();
            QTest::keyClick(vista.viewport(), Qt::Key_Right,
                            Qt::ShiftModifier | Qt::ControlModifier);
            for (int k = 0; k < escrito.size(); ++k) {
                if (cuando == k + 2)
                    llegar();
                escribirEn(vista.viewport(), QString(escrito.at(k)));
            }
            if (cuando == pasos + 1)
                llegar();
            par.editor->coordinador().vaciar();
            llegar();
            // What Ana's core wrote after the merge goes to Beto as her edits do.
            par.entregarAna();

            const QString donde = QStringLiteral("cuando %1").arg(cuando);
            const Renglon linea = par.sesion->renglones().value(1);
            QVERIFY2(linea.texto() == u"Sug uno dos tres cuatro beto", qPrintable(donde));
            const QJsonObject propuesta = linea.resto.value(u"propuesta").toObject();
            QVERIFY2(propuesta.value(u"texto").toString() == u"Sug nueva ana dos tres cuatro beto",
                     qPrintable(donde + u": " + propuesta.value(u"texto").toString()));
            // Beto's copy holds the same proposal.
            const QJsonArray deBeto = QJsonDocument::fromJson(
                nucleo().contenido(beto.documento)).object().value(u"elementos").toArray();
            QCOMPARE(deBeto.at(1).toObject().value(u"propuesta").toObject(), propuesta);
            QVERIFY(par.cerrar());
        }
    }

    // Ana has selected "alfa beta gama" and drags it to the next line's end, or deletes it, when
    // Beto's word inside it, or his "BETA" over "beta", arrives: during the drag (before the
    // drop) or before her Delete. What he typed stays where he typed it, and only her words move
    // or go.
    void loQueElOtroEscribeEnUnaSeleccionSeQuedaDondeLoEscribio_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QStringList>("pasosBeto");
        QTest::addColumn<QString>("suyo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("arrastra, Beto escribe dentro")
            << "arrastra" << QStringList {"@1:18", " beto"} << "beto"
            << QStringList {"Primera linea beto", "Segunda linea alfa beta gama"};
        QTest::newRow("arrastra, Beto reemplaza una palabra")
            << "arrastra" << QStringList {"sel:1:19:23", "BETA"} << "BETA"
            << QStringList {"Primera linea BETA", "Segunda linea alfa gama"};
        QTest::newRow("suprime, Beto escribe dentro")
            << "suprime" << QStringList {"@1:18", " beto"} << "beto"
            << QStringList {"Primera linea beto", "Segunda linea"};
        QTest::newRow("suprime, Beto reemplaza una palabra")
            << "suprime" << QStringList {"sel:1:19:23", "BETA"} << "BETA"
            << QStringList {"Primera linea BETA", "Segunda linea"};
    }
    void loQueElOtroEscribeEnUnaSeleccionSeQuedaDondeLoEscribio()
    {
        QFETCH(QString, accion);
        QFETCH(QStringList, pasosBeto);
        QFETCH(QString, suyo);
        QFETCH(QStringList, esperado);
        const QStringList inicio {"INT. CASA - DIA", "Primera linea alfa beta gama",
                                  "Segunda linea"};
        AnaYBeto par;
        QVERIFY(par.abrir(m_entorno, inicio));
        VistaGuion &vista = par.vista();
        SesionGuion &sesion = *par.sesion;
        par.beto().hacer(pasosBeto);
        const QList<ActualizacionRemota> cambios = remotas(par.beto().entregar());
        QVERIFY(!cambios.isEmpty());

        QVERIFY(par.enfocar());
        QTextCursor seleccion = cursorEn(vista, 1, 14);
        seleccion.setPosition(seleccion.position() + 14, QTextCursor::KeepAnchor);
        vista.ponerCursor(seleccion);
        QCOMPARE(vista.cursor().selectedText(), QStringLiteral("alfa beta gama"));
        if (accion == u"arrastra") {
            // The platform's drag loop: his update comes while it runs, then the drop.
            QWidget *teclas = vista.viewport();
            vista.m_ejecutarArrastre = [&](QDrag &arrastre) {
                sesion.aplicar(cambios);
                return soltarEn(teclas, puntoEn(vista, cursorEn(vista, 2, -1).position()),
                                arrastre);
            };
            const QPoint agarre = puntoEn(vista, vista.cursor().selectionStart() + 2);
            QTest::mousePress(teclas, Qt::LeftButton, {}, agarre);
            QTest::mouseMove(teclas, agarre + QPoint(40, 30));
            QTest::mouseRelease(teclas, Qt::LeftButton, {}, agarre + QPoint(40, 30));
            QVERIFY(vista.m_arrastresHechos > 0);
        } else {
            sesion.aplicar(cambios);
            QTest::keyClick(vista.viewport(), Qt::Key_Delete);
        }
        par.entregarAna();

        const QStringList final = EntornoSesion::textos(sesion.renglones());
        // Word for word: the blanks beside the pieces that left are the ones she left.
        QStringList palabras;
        for (const QString &linea : final.mid(1))
            palabras.append(linea.simplified());
        QCOMPARE(palabras, esperado);
        QCOMPARE(parrafos(vista), final);
        QCOMPARE(parrafos(*par.beto().vista), final);
        QCOMPARE(final.join(u'|').count(suyo), 1);
        QVERIFY(par.cerrar());
    }

    // A road that lets the view fall behind is a fault the test programs stop at; a release
    // build survives it. Beto's word reaches Ana's core behind her session's back while she has
    // typed: her hand-back names the version before it, so only her typed word goes in, the
    // session reads the document back and her view shows his word, and her next key is made on
    // what the document holds: his word stays.
    void unaEdicionDeOtraVersionDejaLaVistaConElDocumento()
    {
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres"};
        AnaYBeto par;
        QVERIFY(par.abrir(m_entorno, inicio));
        VistaGuion &vista = par.vista();
        SesionGuion &sesion = *par.sesion;
        par.beto().hacer({QStringLiteral("@1:-1"), QStringLiteral(" BETO")});
        const QStringList deBeto = par.beto().entregar();
        QVERIFY(!deBeto.isEmpty());

        QVERIFY(par.enfocar());
        vista.ponerCursor(cursorEn(vista, 1, 4));
        escribirEn(vista.viewport(), QStringLiteral("ANA "));
        for (const QString &actualizacion : deBeto)
            nucleo().aplicar(*sesion.documento(), actualizacion);
        {
            const QByteArray estricta = qgetenv("DRAVELIN_VERSION_ESTRICTA");
            qunsetenv("DRAVELIN_VERSION_ESTRICTA");
            const auto volver
                = qScopeGuard([&] { qputenv("DRAVELIN_VERSION_ESTRICTA", estricta); });
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("otra versión del guion")));
            par.editor->coordinador().vaciar();
        }
        const QStringList leidas = textosDe(*sesion.documento());
        QCOMPARE(leidas.value(1), QStringLiteral("uno ANA dos tres BETO"));
        QCOMPARE(EntornoSesion::textos(sesion.renglones()), leidas);
        QCOMPARE(parrafos(vista), leidas);

        // Her next key, at the line's end as her view now shows it.
        vista.ponerCursor(cursorEn(vista, 1, -1));
        escribirEn(vista.viewport(), QStringLiteral(" fin"));
        par.entregarAna();
        QCOMPARE(textosDe(*sesion.documento()).value(1),
                 QStringLiteral("uno ANA dos tres BETO fin"));
        QCOMPARE(parrafos(*par.beto().vista), textosDe(*sesion.documento()));
        QVERIFY(par.cerrar());
    }

    // A writer who only reads while the other types: each word merges into her session and is
    // in her editor's view as soon as her session holds it, with no update pass in between.
    void quienSoloLeeVeCadaPalabraAlFusionarla()
    {
        const QStringList inicio {"INT. CASA - DIA", "uno dos tres", "cuatro cinco"};
        DosEditores dos(m_entorno.crearGuion(inicio));
        EditorTexto *ana = dos.ana;
        EditorTexto *beto = dos.beto;
        QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
        QTRY_COMPARE(parrafos(ana->vista()), inicio);
        QTRY_COMPARE(parrafos(beto->vista()), inicio);
        bool alDia = true;
        const QMetaObject::Connection oyente = connect(
            dos.sesionAna.get(), &SesionGuion::versionRemotaCambiada, this, [&] {
                alDia = alDia
                    && parrafos(ana->vista()) == EntornoSesion::textos(dos.sesionAna->renglones());
            });
        const auto dejarDeOir = qScopeGuard([&] { disconnect(oyente); });
        QString linea = inicio.at(2);
        for (int k = 0; k < 40; ++k) {
            const QString palabra = QStringLiteral(" b%1").arg(k);
            beto->vista().setFocus();
            beto->vista().ponerCursor(cursorEn(beto->vista(), 2, linea.size()));
            escribirEn(beto->vista().viewport(), palabra);
            beto->coordinador().vaciar();
            linea += palabra;
            QTRY_COMPARE_WITH_TIMEOUT(EntornoSesion::textos(dos.sesionAna->renglones()).value(2),
                                      linea, 10000);
            QCOMPARE(parrafos(ana->vista()).value(2), linea);
            QVERIFY(alDia);
        }
        dos.sesionAna->cerrar();
        dos.sesionBeto->cerrar();
    }

    // A change of the text that comes by a command, not a key (the find bar's "Todo", the dual
    // dialogue command, a forced page break), made after another writer's word merged into the
    // session but before the editor's update pass showed it; then either the editor hands back
    // before that pass, as any operation of the session or a further merge makes it do, or the
    // pass comes first. Neither the other writer's word nor the command's change is lost, and
    // both writers end with the same lines.
    void unCambioSinTeclasAntesDeMostrarUnaFusion_data()
    {
        // The command, whether the hand-back comes before the update pass, the lines after the
        // heading at the end, and the key the command leaves on which line (none: "").
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("entregaAntes");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<int>("conClave");
        const QStringList conBeto {"ANA", "Hola.", "LUIS", "Adiós.", "Ana mira. Beto5."};
        QStringList reemplazadas = conBeto;
        reemplazadas[1] = QStringLiteral("Buenas.");
        for (const bool antes : {true, false}) {
            const char *cuando = antes ? "entrega antes de mostrar" : "muestra antes de entregar";
            QTest::addRow("reemplazar todo, %s", cuando)
                << "todo" << antes << reemplazadas << QString() << 0;
            QTest::addRow("diálogo dual, %s", cuando)
                << "dialogoDual" << antes << conBeto << "grupoDialogoDual" << 1;
            QTest::addRow("salto de página, %s", cuando)
                << "saltoDePagina" << antes << conBeto << "saltoPaginaForzado" << 5;
        }
    }
    void unCambioSinTeclasAntesDeMostrarUnaFusion()
    {
        QFETCH(QString, comando);
        QFETCH(bool, entregaAntes);
        QFETCH(QStringList, esperados);
        QFETCH(QString, clave);
        QFETCH(int, conClave);
        const QStringList tipos {"scene_heading", "character", "dialogue",
                                 "character",     "dialogue",  "action"};
        const QStringList textos {"INT. CASA - DIA", "ANA", "Hola.", "LUIS", "Adiós.", "Ana mira."};
        QJsonArray contenido;
        for (qsizetype i = 0; i < textos.size(); ++i) {
            contenido.append(QJsonObject {{"id", QStringLiteral("e%1").arg(i)},
                                          {"tipo", tipos.at(i)},
                                          {"texto", textos.at(i)}});
        }
        const QString codigo
            = m_entorno.crearGuionDe(contenido, QJsonObject {{"titulo", "Prueba"}});
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE(parrafos(vista), textos);
        vista.ponerCursor(cursorEn(vista, comando == u"saltoDePagina" ? 5 : 1, 0));

        // The other writer, on a copy of the session's document, adds a word to the last line.
        OtraVentana otra(*sesion);
        Escritor &beto = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        beto.hacer({"@5:-1", " Beto5."});
        const QList<ActualizacionRemota> cambios = remotas(beto.entregar());
        QVERIFY(!cambios.isEmpty());

        // The word merges; before the event loop runs the editor's pass, the command.
        sesion->aplicar(cambios);
        if (comando == u"todo") {
            Busqueda &busqueda = *control.busqueda;
            busqueda.abrir();
            busqueda.ponerMostrarReemplazo(true);
            busqueda.ponerTexto(QStringLiteral("Hola"));
            busqueda.ponerReemplazo(QStringLiteral("Buenas"));
            busqueda.reemplazarTodo();
            busqueda.cerrar();
        } else {
            control.acciones().accion(comando)->trigger();
        }
        QVERIFY(vista.editado);
        if (entregaAntes)
            sesion->vaciarEditorSiHay();

        const QStringList final = QStringList {textos.first()} + esperados;
        QTRY_COMPARE(parrafos(vista), final);
        editor.coordinador().vaciar();
        QCOMPARE(EntornoSesion::textos(sesion->renglones()), final);
        QCOMPARE(textosDe(*sesion->documento()), final);
        if (!clave.isEmpty()) {
            QVERIFY(sesion->renglones().at(conClave).resto.contains(clave));
            QVERIFY(renglonesDe(*sesion->documento()).at(conClave).resto.contains(clave));
        }
        beto.recibir(nucleo().estado(*sesion->documento()));
        QCOMPARE(parrafos(*beto.vista), final);
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 10000);
        sesion->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_DosVistasConcurrentes)
#include "tst_DosVistasConcurrentes.moc"
