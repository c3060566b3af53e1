#include "editor/EditorNativo.h"

#include "EntornoSesion.h"

#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Navegacion.h"
#include "aplicacion/RefrescoMenus.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/AnfitrionHojas.h"
#include "editor/CapsulaAviso.h"
#include "editor/ControlEditor.h"
#include "editor/LlaveControlEditor.h"
#include "editor/PreferenciasEditor.h"
#include "lectores/LectorGuion.h"
#include "plataforma/ColoresWeb.h"
#include "texto/EditorTexto.h"
#include "texto/Paginacion.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;
using namespace std::chrono_literals;

namespace {

QString ruta(const QString &codigo)
{
    return codigo.mid(QStringLiteral("archivo:").size());
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

EditorNativo *editorDe(const VentanaPrincipal &ventana)
{
    return qobject_cast<EditorNativo *>(ventana.centralWidget());
}

QWidget *hijo(const QWidget &padre, const char *nombre)
{
    return padre.findChild<QWidget *>(QLatin1String(nombre));
}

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

// The editor window: opening its script, the pending import, its states and notices, and
// closing with the last keystroke kept; through the main window and `Navegacion`.
class tst_EditorNativo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EditorNativo").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        for (const char *clave : {"barrasOcultas", "barraMinutos", "panelEscenasDerecha",
                                  "panelEscenasAbierto", "mostrarBarraFormato"})
            QSettings().remove(QLatin1String(clave));
        PreferenciasEditor::shared().releer();
    }

    // A local script opened in the main window through the navigation state.
    EditorNativo *abrirEnLaVentana(VentanaPrincipal &ventana, const QString &nombre)
    {
        ventana.show();
        if (!QTest::qWaitForWindowActive(&ventana))
            return nullptr;
        Navegacion::shared().setGuion(GuardadoLocal::nuevo(QString(), nombre));
        EditorNativo *editor = editorDe(ventana);
        if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    // A scene typed with real keys in a local script is there after closing and reopening it,
    // and its file reads back with it.
    void escribirCerrarYReabrirUnGuionLocal()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Cocina"));
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));

        Navegacion::shared().setGuion(codigo);
        QPointer<EditorNativo> editor = editorDe(ventana);
        QVERIFY(editor);
        QCOMPARE(editor->sesion().codigo(), codigo);
        QTRY_VERIFY(editor->editor());
        QCOMPARE(editor->sesion().estado(), SesionGuion::Estado::listo());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());

        QTest::keyClicks(vista.viewport(), "INT. COCINA - NOCHE");
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), "Marta cuenta monedas.");
        QCOMPARE(parrafos(vista), QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));

        // Leaving the script closes the window at once, before the hand-back's wait is over.
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(E::textosDelArchivo(ruta(codigo)),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));

        Navegacion::shared().setGuion(codigo);
        editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor());
        QCOMPARE(E::textos(editor->sesion().renglones()),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));
        QCOMPARE(parrafos(editor->editor()->vista()),
                 QStringList({"INT. COCINA - NOCHE", "Marta cuenta monedas."}));
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
    }

    // A cloud script opens from the service and its window's title names it.
    void abreUnGuionDeLaNube()
    {
        const QString codigo
            = m_entorno.crearGuion({"INT. CASA - DIA", "Ana entra."}, {{"titulo", "La casa"}});
        EditorNativo editor(codigo);
        editor.show();
        QCOMPARE(editor.findChild<QWidget *>("cargando")->isVisible(), true);
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        QCOMPARE(parrafos(editor.editor()->vista()),
                 QStringList({"INT. CASA - DIA", "Ana entra."}));
        QCOMPARE(editor.windowTitle(), u"La casa | Tavorline Dravelin");
    }

    // A script that cannot be opened shows why, builds no pages, and still closes its session.
    void unGuionQueNoAbreMuestraElError()
    {
        const QString codigo
            = QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        auto editor = std::make_unique<EditorNativo>(codigo);
        editor->show();
        QTRY_VERIFY(editor->findChild<QWidget *>("error")->isVisible());
        QCOMPARE(editor->findChild<QLabel *>("titulo")->text(), u"No se pudo abrir el guion");
        QVERIFY(!editor->findChild<QLabel *>("detalle")->text().isEmpty());
        QCOMPARE(editor->findChild<QLabel *>("detalle")->text(), editor->sesion().estado().texto);
        QVERIFY(!editor->editor());
        editor.reset();
    }

    // A pending import for this script is taken once the opening ends, even a failed one, and
    // goes to the PDF import for "pdf" and to the other import otherwise; one for another script
    // is left for that script's window.
    void laImportacionPendiente_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("paraOtro");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QStringList>("alertas");
        const QStringList minimo {QString()};
        QTest::newRow("fountain") << "fountain" << false << true
                                  << QStringList({"INT. PATIO - DIA", "Luis corre."})
                                  << QStringList();
        QTest::newRow("pdf") << "pdf" << false << true << minimo
                             << QStringList(
                                    "Error, el archivo no se pudo importar. Probablemente esté "
                                    "dañado, protegido, o no tenga texto seleccionable (un PDF "
                                    "escaneado como imagen no se puede leer).");
        QTest::newRow("para otro guion") << "fountain" << true << true << minimo << QStringList();
        QTest::newRow("la apertura falla")
            << "fountain" << false << false << QStringList() << QStringList();
    }
    void laImportacionPendiente()
    {
        QFETCH(QString, formato);
        QFETCH(bool, paraOtro);
        QFETCH(bool, abre);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, alertas);
        const QString codigo = abre
            ? GuardadoLocal::nuevo(QString(), QStringLiteral("Patio"))
            : QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        // A fountain text; the PDF import cannot read it as a PDF.
        const QString archivo = m_entorno.locales.filePath("importar." + formato);
        QFile escrito(archivo);
        QVERIFY(escrito.open(QIODevice::WriteOnly));
        escrito.write("INT. PATIO - DIA\n\nLuis corre.\n");
        escrito.close();
        const Navegacion::Importacion pendiente {formato, QUrl::fromLocalFile(archivo)};
        Navegacion::shared().setGuion(paraOtro ? QStringLiteral("archivo:/otro.guion") : codigo);
        Navegacion::shared().setImportarAlAbrir(pendiente);

        EditorNativo editor(codigo);
        QStringList recibidas;
        editor.sesion().setAlertaImportacion(
            [&](const QString &texto) { recibidas.append(texto); });
        editor.show();
        QTRY_VERIFY(editor.sesion().estado() != SesionGuion::Estado::cargando());
        if (paraOtro) {
            QTest::qWait(50);
            QCOMPARE(Navegacion::shared().importarAlAbrir(), std::optional(pendiente));
        } else {
            QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        }
        QTRY_COMPARE_WITH_TIMEOUT(recibidas, alertas, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor.sesion().renglones()), textos, 10000);
        if (abre)
            QTRY_COMPARE(parrafos(editor.editor()->vista()), textos);
    }

    // The session's notice appears in an alert; closing the alert clears it.
    void elAvisoDeLaSesionSeMuestraYSeBorra()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Aviso"));
        EditorNativo editor(codigo);
        editor.show();
        QTRY_VERIFY(editor.editor());
        editor.sesion().setAviso(QStringLiteral("Algo pasó."));
        QMessageBox *alerta = editor.findChild<QMessageBox *>("aviso");
        QVERIFY(alerta);
        QTRY_VERIFY(alerta->isVisible());
        QCOMPARE(alerta->windowTitle(), u"Tavorline");
        QCOMPARE(alerta->text(), u"Algo pasó.");
        QCOMPARE(alerta->buttons().size(), 1);
        QCOMPARE(alerta->buttons().constFirst()->text(), u"Aceptar");
        alerta->buttons().constFirst()->click();
        QCOMPARE(editor.sesion().aviso(), std::nullopt);
    }

    // ---- Bars and the main row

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
        EditorNativo *editor = abrirEnLaVentana(ventana, "Barras");
        QVERIFY(editor);
        QCOMPARE(barrasVisibles(*editor), barras);
    }

    // A change of either preference rearranges every open editor window at once.
    void dosVentanasSeReordenanALaVez()
    {
        VentanaPrincipal ventana;
        EditorNativo *primero = abrirEnLaVentana(ventana, "Una");
        QVERIFY(primero);
        EditorNativo segundo(GuardadoLocal::nuevo(QString(), "Otra"));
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
        EditorNativo *editor = abrirEnLaVentana(ventana, "Enfoque");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QWidget *barras = hijo(*editor, "barras");
        QWidget *fila = hijo(*editor, "fila");
        QWidget *paginas = editor->editor();
        QTest::mouseMove(paginas, paginas->rect().center());

        control.enfoque = true;
        QCOMPARE(barrasVisibles(*editor), QStringList());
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

        QWidget *barraNegra = hijo(*editor, "barraNegra");
        QTRY_VERIFY(barraNegra->height() > 0);
        QTest::mouseMove(barraNegra, barraNegra->rect().center());
        QVERIFY(barras->isVisible());
        QTest::mouseMove(paginas, paginas->rect().center());
        QTRY_VERIFY(!barras->isVisible());
        QVERIFY(!control.menusEnfoque);
    }

    // The pointer entering the strip after focus mode ended shows no bars.
    void laEsperaDelEnfoqueNoSeCancelaPeroMiraElEnfoque()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Espera");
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
        EditorNativo *editor = abrirEnLaVentana(ventana, "Fila");
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QCOMPARE(filaVisible(*editor), QStringList {"paginas"});

        PreferenciasEditor::shared().setPanelEscenasDerecha(true);
        control.ponerIndiceAbierto(true);
        control.panelRevisiones = true;
        control.panelNotas = true;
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
        QVERIFY(!control.panelNotas);
        QCOMPARE(filaVisible(*editor),
                 QStringList({"indiceEscenas", "divisorIndice", "paginas", "divisorRevisiones",
                              "panelRevisiones"}));
    }

    // The row's width is the controller's `anchoEditor`, when shown and after every resize.
    void elAnchoDelEditorSigueALaFila()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Ancho");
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
        EditorNativo *editor = abrirEnLaVentana(ventana, "Indice");
        QVERIFY(editor);
        VistaGuion &vista = editor->editor()->vista();
        // The first pagination of the opening is over before counting.
        QTRY_VERIFY(vista.paginasEnOrden());
        QTest::qWait(Paginacion::espera * 3);
        int paginaciones = 0;
        const auto anterior = vista.alPaginar;
        vista.alPaginar = [&paginaciones, anterior](int hojas) {
            ++paginaciones;
            anterior(hojas);
        };

        editor->control().ponerIndiceAbierto(true);
        QTRY_COMPARE(paginaciones, 1);
        QTest::qWait(Paginacion::espera * 3);
        QCOMPARE(paginaciones, 1);

        editor->control().ponerIndiceAbierto(false);
        QTest::qWait(Paginacion::espera * 3);
        QCOMPARE(paginaciones, 1);
    }

    // ---- Overlays

    // A real PDF import shows the card "Importando PDF…" over the row until it ends.
    void laTarjetaDeImportacionDuraLoQueLaImportacion()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Faro");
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

    // `avisar` shows its text on the capsule at the bottom centre of the row, fading in; it goes
    // a full wait after the last call.
    void elAvisoBreveSeVaTrasLaUltimaLlamada()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Aviso");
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

    // ---- Menus and the window as a whole

    // The signature of a fresh script starts with "-" and has eleven fields; toggling the format
    // bar changes its fifth field and the shared signature once; two windows with the same
    // values give the same signature.
    void laFirmaDeMenus()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Firma");
        QVERIFY(editor);
        const QStringList campos = editor->firmaMenus().split(u'|');
        QCOMPARE(campos.size(), 11);
        QCOMPARE(campos.first(), u"-");
        QCOMPARE(campos.mid(1),
                 QStringList({"false", "true", "false", "false", "false", "false", "false", "false",
                              "anclado", "false"}));
        QCOMPARE(RefrescoMenus::shared().firma(), editor->firmaMenus());

        QSignalSpy cambios(&RefrescoMenus::shared(), &RefrescoMenus::firmaCambiada);
        editor->control().ponerMostrarBarraFormato(true);
        QCOMPARE(cambios.count(), 1);
        QCOMPARE(RefrescoMenus::shared().firma().split(u'|').at(4), u"true");
        QCOMPARE(RefrescoMenus::shared().firma(), editor->firmaMenus());

        EditorNativo otro(GuardadoLocal::nuevo(QString(), "Otra firma"));
        otro.show();
        QTRY_VERIFY(otro.editor());
        QCOMPARE(otro.firmaMenus(), editor->firmaMenus());
    }

    // The controller of the editor in the active window is published for the menus; a sheet
    // over that window keeps it; another window takes its place; hiding withdraws it.
    void laLlaveDelControlSigueALaVentanaActiva()
    {
        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Llave");
        QVERIFY(editor);
        LlaveControlEditor &llave = LlaveControlEditor::shared();
        QTRY_COMPARE(llave.control(), &editor->control());

        editor->control().calendarioAbierto = true;
        QDialog *hoja = editor->hojas().mostrada("calendario");
        QVERIFY(hoja);
        QVERIFY(QTest::qWaitForWindowActive(hoja));
        QCOMPARE(llave.control(), &editor->control());
        editor->control().calendarioAbierto = false;

        QSignalSpy cambios(&llave, &LlaveControlEditor::controlCambiado);
        auto otro = std::make_unique<EditorNativo>(GuardadoLocal::nuevo(QString(), "Otra llave"));
        otro->show();
        otro->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(otro.get()));
        QTRY_COMPARE(llave.control(), &otro->control());
        QVERIFY(cambios.count() >= 1);

        otro->hide();
        QVERIFY(llave.control() != &otro->control());
        ventana.activateWindow();
        QTRY_COMPARE(llave.control(), &editor->control());
        otro.reset();
        QCOMPARE(llave.control(), &editor->control());

        Navegacion::shared().setGuion(std::nullopt);
        QTRY_COMPARE(llave.control(), nullptr);
    }

    // The window and its sheets keep a light palette under a dark desktop, and the loading state
    // sits on the canvas colour.
    void laVentanaEsClaraConUnEscritorioOscuro()
    {
        const QPalette antes = QApplication::palette();
        QPalette oscura = antes;
        for (const auto rol : {QPalette::Window, QPalette::Base, QPalette::Button})
            oscura.setColor(rol, QColor(30, 30, 32));
        for (const auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            oscura.setColor(rol, QColor(232, 232, 234));
        QApplication::setPalette(oscura);
        auto restaurar = qScopeGuard([&] { QApplication::setPalette(antes); });

        EditorNativo cargando(GuardadoLocal::nuevo(QString(), "Lienzo"));
        QWidget *pantalla = hijo(cargando, "cargando");
        QVERIFY(pantalla->autoFillBackground());
        QCOMPARE(pantalla->palette().color(QPalette::Window), Web::colorLienzo());
        QCOMPARE(Web::colorLienzo(), QColor::fromRgbF(0.831f, 0.831f, 0.847f));

        VentanaPrincipal ventana;
        EditorNativo *editor = abrirEnLaVentana(ventana, "Claro");
        QVERIFY(editor);
        QVERIFY(editor->palette().color(QPalette::Window).lightness() > 200);
        QVERIFY(editor->palette().color(QPalette::WindowText).lightness() < 80);
        QVERIFY(hijo(*editor, "barraNegra")->palette().color(QPalette::Window).lightness() > 200);
        editor->control().reportesAbiertos = true;
        QDialog *hoja = editor->hojas().mostrada("reportes");
        QVERIFY(hoja);
        QVERIFY(hoja->palette().color(QPalette::Window).lightness() > 200);
        // A change of the desktop's colours afterwards leaves it light.
        QApplication::setPalette(oscura);
        QVERIFY(editor->palette().color(QPalette::Window).lightness() > 200);
    }

    // The title page lies over the whole window in every state, until its "Cerrar".
    void laPortadaCubreLaVentanaEnCualquierEstado()
    {
        const QString codigo
            = QStringLiteral("archivo:") + m_entorno.locales.filePath("no-esta.guion");
        EditorNativo editor(codigo);
        editor.resize(800, 600);
        editor.control().portadaAbierta = true;
        QWidget *portada = hijo(editor, "portada");
        QCOMPARE(editor.sesion().estado(), SesionGuion::Estado::cargando());
        QVERIFY(portada->isVisibleTo(&editor));

        editor.show();
        QTRY_VERIFY(hijo(editor, "error")->isVisible());
        QVERIFY(portada->isVisible());
        QCOMPARE(portada->geometry(), editor.rect());
        QCOMPARE(editor.childAt(editor.rect().center()) == portada
                     || portada->isAncestorOf(editor.childAt(editor.rect().center())),
                 true);
        QTest::mouseClick(portada->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
        QVERIFY(!editor.control().portadaAbierta);
        QVERIFY(!portada->isVisible());
    }
};

QTEST_MAIN(tst_EditorNativo)
#include "tst_EditorNativo.moc"
