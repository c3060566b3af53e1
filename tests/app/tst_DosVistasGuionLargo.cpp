// Two writers on a script of real length, each in a script text view on the stand-in service,
// taking turns of typing, Enter, joins and pastes: a suite of its own, so that its long run goes
// beside the other suites.
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "texto/DisposicionGuion.h"

#include "DosEditores.h"
#include "DosEscritores.h"
#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>

using namespace DosEscritores;

class tst_DosVistasGuionLargo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_entorno.iniciar("tst_DosVistasGuionLargo").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    // Beto reads at the end of a long script with long speeches, his caret in the last lines,
    // while Ana types far above or in his very paragraph: after each of her words merges and his
    // view repaginates, his first visible line is where it was on screen and his caret on the
    // same character. Nothing scrolls for a change below the view's top.
    void unaFusionNoMueveLaVistaNiElCaretDelOtro_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::addColumn<bool>("arriba");
        for (const int lineas : {2000, 20000}) {
            QTest::addRow("%d líneas, muy arriba", lineas) << lineas << true;
            QTest::addRow("%d líneas, en el mismo párrafo", lineas) << lineas << false;
        }
    }
    void unaFusionNoMueveLaVistaNiElCaretDelOtro()
    {
        QFETCH(int, lineas);
        QFETCH(bool, arriba);
        QStringList textos;
        QJsonArray contenido;
        const QStringList tipos {"scene_heading", "character", "dialogue", "action"};
        for (int i = 0; i < lineas; ++i) {
            const QString tipo = tipos.at(i % 4);
            QString texto = tipo == u"scene_heading"
                ? QStringLiteral("INT. CASA %1 - DIA").arg(i / 4)
                : tipo == u"character" ? QStringLiteral("ANA")
                                       : QStringLiteral("l%1 ana cruza la sala").arg(i);
            if (tipo == u"dialogue")
                texto += QStringLiteral(" y dice algo largo que ocupa varias lineas de la hoja")
                             .repeated(3);
            textos.append(texto);
            contenido.append(QJsonObject {
                {"id", QStringLiteral("e%1").arg(i)}, {"tipo", tipo}, {"texto", texto}});
        }
        const QString codigo = m_entorno.crearGuionDe(contenido, QJsonObject {{"titulo", "Largo"}});
        std::unique_ptr<SesionGuion> sesion = EntornoSesion::abrir(codigo);
        ControlEditor control;
        EditorTexto editor(*sesion, control);
        editor.resize(900, 700);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        VistaGuion &vista = editor.vista();
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(vista).size(), textos.size(), 30000);
        QSignalSpy paginado(&vista, &VistaGuion::paginado);
        vista.programarPaginacion();
        QTRY_VERIFY_WITH_TIMEOUT(!paginado.isEmpty(), 30000);

        // Beto's caret in a speech near the end, and his view on it.
        const int suyo = lineas - 2;
        vista.ponerCursor(cursorEn(vista, suyo, 10));
        vista.verticalScrollBar()->setValue(vista.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // The first line on screen: its paragraph and how far from the view's top it is drawn.
        const auto primeraVisible = [&vista] {
            const qreal y = vista.mapToScene(vista.viewport()->rect().topLeft()).y()
                - vista.origenTexto().y();
            const int posicion
                = vista.disposicion()->hitTest(QPointF(10, std::max<qreal>(0, y)), Qt::FuzzyHit);
            const QTextBlock bloque = vista.documento()->findBlock(posicion);
            return std::pair(bloque.blockNumber(), vista.disposicion()->arriba(bloque) - y);
        };
        const auto antes = primeraVisible();
        QVERIFY(antes.first > lineas / 2);
        const QString caretAntes = parrafos(vista).at(suyo).left(10);

        OtraVentana otra(*sesion);
        Escritor &ana = otra.beto;
        QVERIFY(QTest::qWaitForWindowActive(&otra.ventana));
        const int donde = arriba ? 6 : suyo;
        for (int k = 0; k < 5; ++k) {
            // Far above, enough words for a line more of the page, so what follows moves down.
            const QString palabras = arriba
                ? QStringLiteral("p%1 uno dos tres cuatro cinco seis siete ocho nueve diez once ")
                      .arg(k)
                : QStringLiteral("p%1 ").arg(k);
            ana.hacer({QStringLiteral("@%1:0").arg(donde), palabras});
            const QList<ActualizacionRemota> cambios = remotas(ana.entregar());
            QVERIFY(!cambios.isEmpty());
            paginado.clear();
            sesion->aplicar(cambios);
            QVERIFY2(parrafos(vista).at(donde).startsWith(QStringLiteral("p%1 ").arg(k),
                                                          Qt::CaseInsensitive),
                     qPrintable(parrafos(vista).at(donde)));
            QTRY_VERIFY_WITH_TIMEOUT(!paginado.isEmpty(), 30000);
            QCoreApplication::processEvents();
            const auto ahora = primeraVisible();
            QCOMPARE(ahora.first, antes.first);
            QVERIFY2(std::abs(ahora.second - antes.second) < 0.5,
                     qPrintable(QStringLiteral("%1 → %2").arg(antes.second).arg(ahora.second)));
            QCOMPARE(vista.cursor().blockNumber(), suyo);
            const QTextBlock bloque = vista.cursor().block();
            QVERIFY(bloque.text()
                        .left(vista.cursor().position() - bloque.position())
                        .endsWith(caretAntes));
        }
        QTRY_VERIFY_WITH_TIMEOUT(EntornoSesion::quieta(*sesion), 30000);
        sesion->cerrar();
    }

    // Ana and Beto take turns on a 20,000-line script, each in an editor on the stand-in service:
    // a few steps at a time (words typed, Enter, Backspace joining two lines, two lines pasted)
    // at lines and columns of a seeded sequence, then a hand-back that the other editor shows
    // before its own turn. After every turn the other editor reads as a plain list of texts that
    // takes each step in the same order says; at the end both editors, both sessions and the
    // service read that list, every word where it was put.
    void unGuionLargoSigueIgualPasoAPaso()
    {
        // Letters typed at a sentence's start stay as typed.
        QSettings().setValue(QStringLiteral("mayusculaInicial"), false);
        const auto restaurar
            = qScopeGuard([] { QSettings().remove(QStringLiteral("mayusculaInicial")); });
        constexpr int lineas = 20000;
        QStringList textos;
        QList<bool> encabezados;
        QJsonArray contenido;
        for (int i = 0; i < lineas; ++i) {
            const bool encabezado = i % 8 == 0;
            const QString texto = encabezado
                ? QStringLiteral("INT. CASA %1 - DIA").arg(i / 8)
                : QStringLiteral("l%1 ana cruza la sala y mira").arg(i);
            textos.append(texto);
            encabezados.append(encabezado);
            contenido.append(QJsonObject {{"id", QStringLiteral("e%1").arg(i)},
                                          {"tipo", encabezado ? "scene_heading" : "action"},
                                          {"texto", texto}});
        }
        const QString codigo = m_entorno.crearGuionDe(contenido, QJsonObject {{"titulo", "Largo"}});
        DosEditores dos(codigo);
        QVERIFY(QTest::qWaitForWindowActive(&dos.ventana));
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(dos.ana->vista()), textos, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(dos.beto->vista()), textos, 30000);

        QRandomGenerator azar(20251225);
        // An action line at or after a drawn one (from the second line on), and a column in it.
        const auto accion = [&](bool conUnaArriba) {
            qsizetype k = azar.bounded(1, int(textos.size()));
            while (k < textos.size()
                   && (encabezados.at(k) || (conUnaArriba && encabezados.at(k - 1))))
                ++k;
            return k < textos.size() ? k : qsizetype(1);
        };
        int pasos = 0;
        for (int turno = 0; turno < 80; ++turno) {
            EditorTexto *quien = turno % 2 == 0 ? dos.ana : dos.beto;
            EditorTexto *otro = turno % 2 == 0 ? dos.beto : dos.ana;
            VistaGuion &vista = quien->vista();
            vista.setFocus();
            for (int paso = azar.bounded(2, 5); paso > 0; --paso, ++pasos) {
                const int cual = azar.bounded(4);
                const qsizetype k = accion(cual == 2);
                if (encabezados.at(k))
                    continue;
                const int columna = cual == 2 ? 0 : azar.bounded(int(textos.at(k).size()) + 1);
                vista.ponerCursor(cursorEn(vista, int(k), columna));
                const QString antes = textos.at(k).left(columna);
                const QString despues = textos.at(k).mid(columna);
                if (cual == 0) {
                    const QString palabra = QStringLiteral("9k%1 ").arg(pasos);
                    escribirEn(vista.viewport(), palabra);
                    textos[k] = antes + palabra + despues;
                } else if (cual == 1) {
                    QTest::keyClick(vista.viewport(), Qt::Key_Return);
                    textos[k] = antes;
                    textos.insert(k + 1, despues);
                    encabezados.insert(k + 1, false);
                } else if (cual == 2) {
                    QTest::keyClick(vista.viewport(), Qt::Key_Backspace);
                    textos[k - 1] += textos.at(k);
                    textos.removeAt(k);
                    encabezados.removeAt(k);
                } else {
                    const QString primera = QStringLiteral("9p%1a").arg(pasos);
                    const QString segunda = QStringLiteral("9p%1b").arg(pasos);
                    QApplication::clipboard()->setText(primera + u'\n' + segunda);
                    QTest::keyClick(vista.viewport(), Qt::Key_V, Qt::ControlModifier);
                    textos[k] = antes + primera;
                    textos.insert(k + 1, segunda + despues);
                    encabezados.insert(k + 1, false);
                }
            }
            QCOMPARE(parrafos(vista), textos);
            quien->coordinador().vaciar();
            QTRY_COMPARE_WITH_TIMEOUT(parrafos(otro->vista()), textos, 30000);
        }
        QVERIFY(pasos >= 200);

        QTRY_VERIFY_WITH_TIMEOUT(
            EntornoSesion::quieta(*dos.sesionAna) && EntornoSesion::quieta(*dos.sesionBeto), 30000);
        QCOMPARE(parrafos(dos.ana->vista()), textos);
        QCOMPARE(EntornoSesion::textos(dos.sesionAna->renglones()), textos);
        QCOMPARE(EntornoSesion::textos(dos.sesionBeto->renglones()), textos);
        QCOMPARE(m_entorno.textosDelServicio(codigo), textos);
        dos.sesionAna->cerrar();
        dos.sesionBeto->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_DosVistasGuionLargo)
#include "tst_DosVistasGuionLargo.moc"
