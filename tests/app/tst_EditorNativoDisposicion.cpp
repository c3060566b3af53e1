#include "editor/EditorNativo.h"

#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "aplicacion/Areas.h"
#include "editor/CapsulaAviso.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "ventana/PreferenciasEditor.h"
#include "texto/Paginacion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/PreferenciasEditor.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;
using VentanaDePrueba::hijo;
using namespace std::chrono_literals;

using namespace Qt::StringLiterals;

namespace {

// Which of the three bars an editor window shows, top to bottom.
QStringList barrasVisibles(const EditorNativo &editor)
{
    QStringList visibles;
    for (const char *barra : {"barraNegra", "barraHerramientas", "barraDuracion"}) {
        if (hijo(editor, barra)->isVisible())
            visibles.append(QLatin1String(barra));
    }
    return visibles;
}

// The items of the main row, left to right as laid out: the pages as "paginas", the others by
// their object names.
QStringList filaVisible(const EditorNativo &editor)
{
    QWidget *fila = hijo(editor, "fila");
    fila->layout()->activate();
    QList<QWidget *> elementos;
    for (int i = 0; i < fila->layout()->count(); ++i) {
        QWidget *w = fila->layout()->itemAt(i)->widget();
        if (w && w->isVisibleTo(fila))
            elementos.append(w);
    }
    std::sort(elementos.begin(), elementos.end(),
              [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList nombres;
    for (QWidget *w : std::as_const(elementos))
        nombres.append(w == editor.editor() ? QStringLiteral("paginas") : w->objectName());
    return nombres;
}

// A US Letter PDF in points with one scene in Courier 12.
QByteArray pdfDeUnaEscena()
{
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    escritor.setResolution(72);
    QPainter pintor(&escritor);
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setPixelSize(12);
    pintor.setFont(fuente);
    pintor.drawText(QPointF(108, 84), QStringLiteral("INT. FARO - NOCHE"));
    pintor.drawText(QPointF(108, 108), QStringLiteral("La luz gira."));
    pintor.end();
    return bytes;
}

} // namespace

// The editor window's layout: its bars by the shared preferences and focus mode, the main row
// with its side panels and width, and the overlays over the row; through the main window and
// `Navegacion`, with real pointer moves.
class tst_EditorNativoDisposicion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_EditorNativoDisposicion").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        VentanaDePrueba::olvidarPreferencias();
    }

    // "barrasOcultas" hides the tool and duration bars, "barraMinutos" shows the duration bar;
    // a stored value that is missing or not a Boolean counts as the default.
    void lasBarrasSiguenLasPreferencias_data()
    {
        QTest::addColumn<QVariant>("ocultas");
        QTest::addColumn<QVariant>("minutos");
        QTest::addColumn<QStringList>("barras");
        const QStringList todas {"barraNegra", "barraHerramientas", "barraDuracion"};
        QTest::newRow("ocultas") << QVariant(true) << QVariant(true) << QStringList {"barraNegra"};
        QTest::newRow("ocultas sin minutos")
            << QVariant(true) << QVariant(false) << QStringList {"barraNegra"};
        QTest::newRow("sin minutos") << QVariant(false) << QVariant(false)
                                     << QStringList {"barraNegra", "barraHerramientas"};
        QTest::newRow("todas") << QVariant(false) << QVariant(true) << todas;
        QTest::newRow("sin guardar") << QVariant() << QVariant() << todas;
        QTest::newRow("no booleanos") << QVariant("sí") << QVariant(0) << todas;
    }
    void lasBarrasSiguenLasPreferencias()
    {
        QFETCH(QVariant, ocultas);
        QFETCH(QVariant, minutos);
        QFETCH(QStringList, barras);
        if (ocultas.isValid())
            QSettings().setValue("barrasOcultas", ocultas);
        if (minutos.isValid())
            QSettings().setValue("barraMinutos", minutos);
        PreferenciasEditor::shared().releer();

        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Barras");
        QVERIFY(editor);
        QCOMPARE(barrasVisibles(*editor), barras);
    }

    // A change of either preference rearranges every open editor window at once.
    void dosVentanasSeReordenanALaVez()
    {
        VentanaPrincipal ventana;
        EditorNativo *primero = VentanaDePrueba::abrir(ventana, "Una");
        QVERIFY(primero);
        EditorNativo segundo(GuardadoLocal::nuevo(QString(), "Otra"));
        Areas::registrar(segundo.control(), segundo.sesion());
        segundo.show();
        QTRY_VERIFY(segundo.editor());
        const QStringList todas {"barraNegra", "barraHerramientas", "barraDuracion"};
        QCOMPARE(barrasVisibles(*primero), todas);
        QCOMPARE(barrasVisibles(segundo), todas);

        PreferenciasEditor::shared().setBarraMinutos(false);
        QCOMPARE(barrasVisibles(*primero), QStringList({"barraNegra", "barraHerramientas"}));
        QCOMPARE(barrasVisibles(segundo), QStringList({"barraNegra", "barraHerramientas"}));
        PreferenciasEditor::shared().setBarrasOcultas(true);
        QCOMPARE(barrasVisibles(*primero), QStringList {"barraNegra"});
        QCOMPARE(barrasVisibles(segundo), QStringList {"barraNegra"});
        QCOMPARE(QSettings().value("barrasOcultas").toString(), u"true");
    }

    // In focus mode no bar shows; the pointer resting on the top 60 pt of the row brings them
    // back, and the pointer leaving them takes them away again.
    void elModoEnfoqueMuestraLasBarrasConElPuntero()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Enfoque");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QWidget *barras = hijo(*editor, "barras");
        QWidget *fila = hijo(*editor, "fila");
        QWidget *paginas = editor->editor();
        QTest::mouseMove(paginas, paginas->rect().center());

        QWidget *navegacion = hijo(ventana, "barraPrincipal");
        QVERIFY(navegacion->isVisible());
        control.enfoque = true;
        QCOMPARE(barrasVisibles(*editor), QStringList());
        QVERIFY(!navegacion->isVisible());
        QWidget *franja = hijo(*editor, "franjaEnfoque");
        QVERIFY(franja->isVisible());
        QCOMPARE(franja->geometry(), QRect(0, 0, fila->width(), 60));

        QElapsedTimer reloj;
        reloj.start();
        QTest::mouseMove(fila, QPoint(fila->width() / 2, 30));
        QTRY_VERIFY_WITH_TIMEOUT(barras->isVisible(), 5000);
        QVERIFY(reloj.elapsed() >= 350);
        QVERIFY(control.menusEnfoque);
        QVERIFY(!franja->isVisible());
        QCOMPARE(barrasVisibles(*editor),
                 QStringList({"barraNegra", "barraHerramientas", "barraDuracion"}));
        QVERIFY(navegacion->isVisible());

        QWidget *barraNegra = hijo(*editor, "barraNegra");
        QTRY_VERIFY(barraNegra->height() > 0);
        QTest::mouseMove(barraNegra, barraNegra->rect().center());
        QVERIFY(barras->isVisible());
        QTest::mouseMove(paginas, paginas->rect().center());
        QTRY_VERIFY(!barras->isVisible());
        QVERIFY(!control.menusEnfoque);
        QVERIFY(!navegacion->isVisible());
        control.enfoque = false;
        QVERIFY(navegacion->isVisible());
    }

    // The pointer entering the strip after focus mode ended shows no bars.
    void laEsperaDelEnfoqueNoSeCancelaPeroMiraElEnfoque()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Espera");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QWidget *fila = hijo(*editor, "fila");
        QWidget *paginas = editor->editor();
        QTest::mouseMove(paginas, paginas->rect().center());
        control.enfoque = true;
        QSignalSpy cambios(&control, &ControlEditor::menusEnfoqueCambiado);

        // Leaving the strip at once does not stop the wait.
        QTest::mouseMove(fila, QPoint(10, 10));
        QTest::mouseMove(paginas, paginas->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(control.menusEnfoque, 5000);

        control.menusEnfoque = false;
        QTest::mouseMove(fila, QPoint(10, 10));
        control.enfoque = false;
        QSignalSpy despues(&control, &ControlEditor::menusEnfoqueCambiado);
        // Longer than the wait: it found focus mode off and left the bars alone.
        QTest::qWait(editor->esperaMenusEnfoque.count() * 3);
        QCOMPARE(despues.count(), 0);
        QVERIFY(!control.menusEnfoque);
    }

    // With the index on the right and both side panels, the row reads pages, index, revisions,
    // notes, each side item after a divider of one pixel; on the left the index comes first.
    void laFilaOrdenaElIndiceYLosPaneles()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Fila");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QCOMPARE(filaVisible(*editor), QStringList {"paginas"});

        PreferenciasEditor::shared().setPanelEscenasDerecha(true);
        control.acciones().abrir(QStringLiteral("indiceEscenas"));
        control.acciones().abrir(QStringLiteral("revisionesAnteriores"));
        control.acciones().abrir(QStringLiteral("panelNotas"));
        QCOMPARE(filaVisible(*editor),
                 QStringList({"paginas", "divisorIndice", "indiceEscenas", "divisorRevisiones",
                              "panelRevisiones", "divisorNotas", "panelNotas"}));
        for (const char *divisor : {"divisorIndice", "divisorRevisiones", "divisorNotas"})
            QCOMPARE(hijo(*editor, divisor)->width(), 1);

        PreferenciasEditor::shared().setPanelEscenasDerecha(false);
        QCOMPARE(filaVisible(*editor),
                 QStringList({"indiceEscenas", "divisorIndice", "paginas", "divisorRevisiones",
                              "panelRevisiones", "divisorNotas", "panelNotas"}));

        // A panel's own "Cerrar" closes it through its flag.
        auto *cerrar = hijo(*editor, "panelNotas")->findChild<QPushButton *>("cerrar");
        QTest::mouseClick(cerrar, Qt::LeftButton);
        QVERIFY(!control.acciones().abierta(u"panelNotas"));
        QCOMPARE(filaVisible(*editor),
                 QStringList({"indiceEscenas", "divisorIndice", "paginas", "divisorRevisiones",
                              "panelRevisiones"}));
    }

    // The row's width is the controller's `anchoEditor`, when shown and after every resize.
    void elAnchoDelEditorSigueALaFila()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Ancho");
        QVERIFY(editor);
        QWidget *fila = hijo(*editor, "fila");
        QTRY_COMPARE(fila->width(), editor->width());
        QTRY_COMPARE(editor->control().anchoEditor.value(), double(fila->width()));
        const int antes = fila->width();
        ventana.resize(ventana.width() + 200, ventana.height());
        QTRY_COMPARE(fila->width(), antes + 200);
        QCOMPARE(editor->control().anchoEditor.value(), double(antes + 200));
    }

    // Opening the scene index asks the pages for exactly one pagination; closing it for none.
    void abrirElIndiceRepaginaUnaVez()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Indice");
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        // The first pagination of the opening is over before counting.
        QTRY_VERIFY(vista.paginasEnOrden());
        QTest::qWait(Paginacion::espera * 3);
        int paginaciones = 0;
        // Heard beside the editor's own listener, which keeps its work.
        QObject::connect(&vista, &VistaGuion::paginado, &vista,
                         [&paginaciones] { ++paginaciones; });

        editor->control().acciones().abrir(QStringLiteral("indiceEscenas"));
        QTRY_COMPARE(paginaciones, 1);
        QTest::qWait(Paginacion::espera * 3);
        QCOMPARE(paginaciones, 1);

        editor->control().acciones().cerrar(QStringLiteral("indiceEscenas"));
        QTest::qWait(Paginacion::espera * 3);
        QCOMPARE(paginaciones, 1);
    }

    // A real PDF import shows the card "Importando PDF…" over the row until it ends.
    void laTarjetaDeImportacionDuraLoQueLaImportacion()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Faro");
        QVERIFY(editor);
        QStringList alertas;
        editor->sesion().setAlertaImportacion([&](const QString &t) { alertas.append(t); });
        const QString ruta = m_entorno.locales.filePath("faro.pdf");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(pdfDeUnaEscena());
        archivo.close();

        QWidget *tarjeta = hijo(*editor, "importandoPdf");
        QVERIFY(!tarjeta->isVisible());
        QCOMPARE(tarjeta->findChild<QLabel *>("texto")->text(), u"Importando PDF…");
        QList<std::pair<bool, bool>> vistos;
        connect(&editor->sesion(), &SesionGuion::importandoPdfCambiado, this, [&] {
            vistos.append({editor->sesion().importandoPdf(), tarjeta->isVisible()});
        });

        Tareas::esperar(editor->sesion().importarPdf(ruta));
        QCOMPARE(vistos, (QList<std::pair<bool, bool>> {{true, true}, {false, false}}));
        QVERIFY(E::textos(editor->sesion().renglones()).contains("INT. FARO - NOCHE"));
    }

    // Any other import shows the same card, named for no format.
    void laTarjetaAcompanaCualquierImportacion()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Muelle");
        QVERIFY(editor);
        const QString ruta = m_entorno.locales.filePath("muelle.fountain");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write("EXT. MUELLE - NOCHE\n\nNiebla.\n");
        archivo.close();

        QWidget *tarjeta = hijo(*editor, "importandoPdf");
        auto *texto = tarjeta->findChild<QLabel *>("texto");
        QList<std::tuple<bool, bool, QString>> vistos;
        connect(&editor->sesion(), &SesionGuion::importandoCambiado, this, [&] {
            vistos.append({editor->sesion().importando(), tarjeta->isVisible(), texto->text()});
        });

        Tareas::esperar(editor->sesion().importar("fountain", ruta));
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.first(), std::make_tuple(true, true, QStringLiteral("Importando…")));
        QCOMPARE(std::get<1>(vistos.last()), false);
        QVERIFY(E::textos(editor->sesion().renglones()).contains("EXT. MUELLE - NOCHE"));
    }

    // A notice shows whole inside the row: on one line while it fits, on more when it is longer
    // than the row is wide or breaks lines itself.
    void elAvisoBreveSeVeEntero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("unaLinea");
        const QString proyecto = u"Se creó el proyecto «La casa de las monedas» con este guion y "
                                 "se abrió en el navegador."_s;
        const QString mucho = proyecto
            + u" También está en tu lista de Brivane, con sus momentos y su logline, y sus "
              "cambios se verán la próxima vez que abras el guion desde cualquier equipo."_s;
        QTest::newRow("corto") << u"Hecho."_s << 1000 << true;
        QTest::newRow("largo en una ventana ancha") << proyecto << 1600 << true;
        QTest::newRow("más largo que la fila") << mucho << 1000 << false;
        QTest::newRow("con su salto de línea")
            << u"Desglose terminado.\nNo hay elementos nuevos."_s << 1000 << false;
    }
    void elAvisoBreveSeVeEntero()
    {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(bool, unaLinea);
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Aviso");
        QVERIFY(editor);
        ventana.resize(ancho, 700);
        QWidget *fila = hijo(*editor, "fila");
        QTRY_VERIFY(fila->width() <= ancho);
        auto *capsula = editor->findChild<CapsulaAviso *>("avisoBreve");
        editor->control().avisar(texto);
        QVERIFY(capsula->isVisible());
        QVERIFY2(fila->rect().contains(capsula->geometry()),
                 qPrintable(u"%1 px row, capsule %2..%3"_s.arg(fila->width())
                                .arg(capsula->x())
                                .arg(capsula->geometry().right())));
        const QFontMetrics medidas(capsula->font());
        const QRect dentro = capsula->rect().marginsRemoved({14, 9, 14, 9});
        const QRect escrito
            = medidas.boundingRect(dentro, Qt::AlignCenter | Qt::TextWordWrap, texto);
        QVERIFY2(dentro.contains(escrito),
                 qPrintable(u"text %1x%2 in %3x%4"_s.arg(escrito.width())
                                .arg(escrito.height())
                                .arg(dentro.width())
                                .arg(dentro.height())));
        QCOMPARE(dentro.height() < 2 * medidas.height(), unaLinea);
    }

    // `avisar` shows its text on the capsule at the bottom centre of the row, fading in; it goes
    // a full wait after the last call.
    void elAvisoBreveSeVaTrasLaUltimaLlamada()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = VentanaDePrueba::abrir(ventana, "Aviso");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QCOMPARE(control.esperaAviso, 4000ms);
        control.esperaAviso = 400ms;
        auto *capsula = editor->findChild<CapsulaAviso *>("avisoBreve");
        QWidget *fila = hijo(*editor, "fila");
        QVERIFY(!capsula->isVisible());

        control.avisar("x");
        QVERIFY(capsula->isVisible());
        QCOMPARE(capsula->texto(), u"x");
        auto *opacidad = qobject_cast<QGraphicsOpacityEffect *>(capsula->graphicsEffect());
        QVERIFY(opacidad);
        QTRY_COMPARE(opacidad->opacity(), 1.0);
        QCOMPARE(capsula->geometry().center().x(), fila->rect().center().x());
        QCOMPARE(capsula->geometry().bottom(), fila->height() - 24 - 1);
        QCOMPARE(capsula->font().pointSizeF(), 12.0);

        control.avisar("x");
        QElapsedTimer desdeLaUltima;
        desdeLaUltima.start();
        QTRY_VERIFY_WITH_TIMEOUT(!capsula->isVisible(), 5000);
        QVERIFY(desdeLaUltima.elapsed() >= 400);
        QCOMPARE(control.avisoBreve.value(), std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_EditorNativoDisposicion)
#include "tst_EditorNativoDisposicion.moc"
