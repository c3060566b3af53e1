#include "EntornoSesion.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Areas.h"
#include "editor/AvisoEnfoque.h"
#include "editor/CapsulaAviso.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "menus/EjecutarMenu.h"
#include "menus/ElementoMenuEditor.h"
#include "sesion/SesionGuion.h"
#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/OpcionesEnfoque.h"
#include "ventana/PrefsEnfoque.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

Renglon renglon(int indice, const QString &tipo, const QString &texto)
{
    return Renglon(QStringLiteral("e%1").arg(indice, 8, 10, QLatin1Char('0')), tipo,
                   {Tramo {texto, {}}}, {}, {});
}

// Text above the first heading, then three scenes of a heading and two actions each.
QList<Renglon> tresEscenas()
{
    QList<Renglon> lista {renglon(0, QStringLiteral("action"), QStringLiteral("Antes de todo."))};
    for (int escena = 0; escena < 3; ++escena) {
        const int base = 1 + escena * 3;
        lista.append(renglon(base, QStringLiteral("scene_heading"),
                             QStringLiteral("INT. LUGAR %1 - DÍA").arg(escena + 1)));
        lista.append(renglon(base + 1, QStringLiteral("action"), QStringLiteral("Algo pasa.")));
        lista.append(renglon(base + 2, QStringLiteral("action"), QStringLiteral("Y termina.")));
    }
    return lista;
}

QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// The darkest grey of the view's pixels over a paragraph's first line.
int masOscuro(VistaGuion &vista, const QImage &imagen, int parrafo)
{
    const int posicion = vista.documento()->findBlockByNumber(parrafo).position();
    const std::optional<QRectF> marco = vista.disposicion()->marcoRenglon(posicion);
    if (!marco)
        return -1;
    const QRect area = vista.mapFromScene(marco->translated(vista.origenTexto()))
                           .boundingRect()
                           .intersected(imagen.rect());
    int minimo = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            minimo = std::min(minimo, qGray(imagen.pixel(x, y)));
    }
    return minimo;
}

} // namespace

// Focus mode in a real editor window, its options read from and saved to the stand-in service.
class tst_ModoEnfoque : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A shown editor of a local script holding `tresEscenas`, its options read.
    std::unique_ptr<EditorNativo> abrirEditor(bool esperarPrefs = true)
    {
        auto editor = std::make_unique<EditorNativo>(
            GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1100, 800);
        editor->show();
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return editor->editor() != nullptr; }, 10000))
            return nullptr;
        editor->editor()->vista().mostrar(tresEscenas());
        if (esperarPrefs
            && !QTest::qWaitFor([&] { return editor->control().prefsEnfoqueCargadas(); }, 10000))
            return nullptr;
        return editor;
    }

    QJsonArray guardados() { return m_entorno.servicio.peticiones("yo/preferencias", "PATCH"); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ModoEnfoque").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    // The bright range over a fixture with text above the first heading and three scenes.
    void rangoResaltado_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("desdeParrafo"); // the selection, by paragraph and offset
        QTest::addColumn<int>("desdeOffset");
        QTest::addColumn<int>("hastaParrafo");
        QTest::addColumn<int>("primero"); // the bright paragraphs, first and one past the last
        QTest::addColumn<int>("finParrafo"); // -1: to the end of the text
        QTest::newRow("sobre el primer encabezado") << "escena" << 0 << 3 << 0 << 0 << 1;
        QTest::newRow("en un encabezado") << "escena" << 4 << 0 << 4 << 4 << 7;
        QTest::newRow("en la última escena") << "escena" << 8 << 2 << 8 << 7 << -1;
        QTest::newRow("al final del texto") << "escena" << 9 << 10 << 9 << 7 << -1;
        QTest::newRow("renglón con selección") << "renglon" << 2 << 4 << 5 << 2 << 3;
    }
    void rangoResaltado()
    {
        QFETCH(QString, modo);
        QFETCH(int, desdeParrafo);
        QFETCH(int, desdeOffset);
        QFETCH(int, hastaParrafo);
        QFETCH(int, primero);
        QFETCH(int, finParrafo);
        VistaGuion vista;
        vista.mostrar(tresEscenas());
        const QTextDocument &documento = *vista.documento();
        QTextCursor cursor(vista.documento());
        cursor.setPosition(documento.findBlockByNumber(desdeParrafo).position() + desdeOffset);
        cursor.setPosition(documento.findBlockByNumber(hastaParrafo).position() + 1,
                           QTextCursor::KeepAnchor);
        vista.ponerCursor(cursor);
        vista.ponerAtenuarEnfoque(modo);
        const int largo = documento.characterCount() - 1;
        const int inicio = documento.findBlockByNumber(primero).position();
        int fin = finParrafo < 0 ? largo : documento.findBlockByNumber(finParrafo).position();
        if (modo == u"renglon")
            fin = documento.findBlockByNumber(primero).next().position();
        QCOMPARE(vista.rangoResaltadoEnfoque(), VistaGuion::Rango({inicio, fin - inicio}));
        QCOMPARE(vista.resaltadoEnfoque(), vista.rangoResaltadoEnfoque());
    }

    void sinTextoNadaResalta()
    {
        VistaGuion vista;
        vista.mostrar({});
        vista.ponerAtenuarEnfoque(QStringLiteral("escena"));
        QCOMPARE(vista.rangoResaltadoEnfoque(), std::nullopt);
    }

    // Stored values of the wrong kind fall back to their defaults; the dictionary has all seven
    // keys.
    void prefsLeidas()
    {
        const PrefsEnfoque raras(QJsonObject {
            {"atenuar", "pagina"}, {"renglonCentrado", "no"}, {"mostrarSprint", true}});
        QCOMPARE(raras.atenuar, QStringLiteral("escena"));
        QCOMPARE(raras.renglonCentrado, true);
        QCOMPARE(raras.mostrarSprint, true);
        PrefsEnfoque prefs;
        prefs.atenuar = QStringLiteral("nada");
        prefs.ocultarDesglose = false;
        QCOMPARE(prefs.datos().size(), 7);
        QCOMPARE(PrefsEnfoque(prefs.datos()), prefs);
    }

    // With nothing stored the menu entry asks for the first-time sheet; confirmed options go out
    // once, and entering takes the window full screen and back to the state it had.
    void entrarYSalir()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        QCOMPARE(control.prefsEnfoque.value(), PrefsEnfoque());
        editor->showMaximized();
        QTRY_VERIFY(editor->isMaximized());

        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("modoEnfoque")),
                               &control, {});
        QVERIFY(control.avisoEnfoque);
        QVERIFY(!control.enfoque);

        control.avisoEnfoque = false;
        control.guardarPrefsEnfoque(control.prefsEnfoque);
        QTRY_COMPARE_WITH_TIMEOUT(guardados().size(), 1, 10000);
        QCOMPARE(cuerpoDe(guardados().at(0)).value("modoEnfoque").toObject().value("configurado"),
                 true);

        control.entrarEnfoque();
        QVERIFY(control.enfoque);
        QVERIFY(editor->isFullScreen());
        VistaGuion &vista = editor->editor()->vista();
        QCOMPARE(vista.atenuarEnfoque(), std::optional<QString>(QStringLiteral("escena")));
        QVERIFY(vista.renglonCentrado);

        // Esc, a real key on the text, leaves and gives the window back maximised.
        vista.setFocus();
        QTest::keyClick(vista.viewport(), Qt::Key_Escape);
        QVERIFY(!control.enfoque);
        QTRY_VERIFY(!editor->isFullScreen());
        QVERIFY(editor->isMaximized());
        QCOMPARE(vista.atenuarEnfoque(), std::nullopt);
        QVERIFY(!vista.renglonCentrado);
    }

    // Entered from outside the text (here with the focus on the scene index), focus mode hides
    // the index and hands the keys to the text: the first Esc leaves, and the index is back.
    void elIndiceSeVaYElPrimerEscSale()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        control.guardarPrefsEnfoque(control.prefsEnfoque);
        control.acciones().abrir(QStringLiteral("indiceEscenas"));
        QWidget *indice = editor->findChild<QWidget *>(QStringLiteral("indiceEscenas"));
        QVERIFY(indice);
        QTRY_VERIFY(indice->isVisible());
        QWidget *filas = indice->findChild<QWidget *>(QStringLiteral("filas"));
        QVERIFY(filas);
        filas->setFocusPolicy(Qt::StrongFocus);
        filas->setFocus();
        QTRY_VERIFY(filas->hasFocus());
        QVERIFY(!editor->editor()->vista().hasFocus());

        control.entrarEnfoque();
        QVERIFY(control.enfoque);
        QTRY_VERIFY(!indice->isVisible());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!control.enfoque);
        QTRY_VERIFY(indice->isVisible());
    }

    // The first request shows the sheet with the options in force; Esc leaves everything as it
    // was, Return saves the options once and enters about 0.3 s later.
    void laHojaDeLaPrimeraVez()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        const auto modoEnfoque
            = ElementoMenuEditor::Tipo::registrada(QStringLiteral("modoEnfoque"));

        EjecutarMenu::ejecutar(modoEnfoque, &control, {});
        AvisoEnfoque *aviso = nullptr;
        QTRY_VERIFY((aviso = editor->findChild<AvisoEnfoque *>()) && aviso->isVisible());
        QCOMPARE(aviso->width(), 480);
        OpcionesEnfoque &opciones = aviso->opciones();
        QVERIFY(opciones.findChild<QRadioButton *>("atenuar_escena")->isChecked());
        QVERIFY(opciones.findChild<QCheckBox *>("renglonCentrado")->isChecked());
        QVERIFY(!opciones.findChild<QCheckBox *>("mostrarSprint")->isChecked());
        QVERIFY(opciones.findChild<QCheckBox *>("ocultarNotas")->isChecked());
        QVERIFY(!opciones.findChild<QCheckBox *>("ocultarOrtografia")->isChecked());
        auto *nada = opciones.findChild<QRadioButton *>("atenuar_nada");
        QTest::mouseClick(nada, Qt::LeftButton, {}, QPoint(6, nada->height() / 2));
        QCOMPARE(opciones.prefs().atenuar, QStringLiteral("nada"));
        QTest::keyClick(aviso, Qt::Key_Escape);
        QTRY_VERIFY(!control.avisoEnfoque);
        QCOMPARE(control.prefsEnfoque.value(), PrefsEnfoque());
        QVERIFY(!control.enfoque);

        EjecutarMenu::ejecutar(modoEnfoque, &control, {});
        QTRY_VERIFY((aviso = editor->findChild<AvisoEnfoque *>()) && aviso->isVisible());
        QVERIFY(aviso->opciones().findChild<QRadioButton *>("atenuar_escena")->isChecked());
        QTest::keyClick(aviso, Qt::Key_Return);
        QTRY_VERIFY(!control.avisoEnfoque);
        QVERIFY(control.prefsEnfoque.value().configurado);
        QVERIFY(!control.enfoque);
        QTRY_VERIFY_WITH_TIMEOUT(control.enfoque, 5000);
        QVERIFY(editor->isFullScreen());
        QTRY_COMPARE_WITH_TIMEOUT(guardados().size(), 1, 10000);
        QCOMPARE(cuerpoDe(guardados().at(0)).value("modoEnfoque").toObject().value("configurado"),
                 true);
        control.salirEnfoque();
        QVERIFY(!editor->isFullScreen());
    }

    // On screen, a line of another scene is drawn at a quarter of its alpha: its darkest pixel
    // is no darker than a quarter of black over the white sheet, while the caret's scene keeps
    // its ink.
    void otraEscenaSeVeAtenuada()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor cursor(vista.documento());
        cursor.setPosition(vista.documento()->findBlockByNumber(2).position());
        vista.ponerCursor(cursor);
        PrefsEnfoque prefs;
        prefs.configurado = true;
        prefs.renglonCentrado = false;
        control.prefsEnfoque = prefs;
        control.entrarEnfoque();
        QVERIFY(control.enfoque);
        vista.disposicion()->asegurar();
        QTRY_VERIFY(vista.viewport()->isVisible());
        const QImage imagen = vista.viewport()->grab().toImage();
        const int brillante = masOscuro(vista, imagen, 2);
        const int atenuado = masOscuro(vista, imagen, 5);
        QVERIFY2(brillante >= 0 && brillante < 100, qPrintable(QString::number(brillante)));
        QVERIFY2(atenuado > 150 && atenuado < 255, qPrintable(QString::number(atenuado)));

        // The caret moving to another scene swaps the two in place: the paragraphs keep their
        // places, as a full layout would put them.
        auto marcos = [&vista] {
            QList<QRectF> lista;
            for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
                lista.append(vista.disposicion()->marcoRenglon(b.position()).value_or(QRectF()));
            return lista;
        };
        const QList<QRectF> antes = marcos();
        cursor.setPosition(vista.documento()->findBlockByNumber(5).position());
        vista.ponerCursor(cursor);
        vista.disposicion()->asegurar();
        QCOMPARE(marcos(), antes);
        const QImage despues = vista.viewport()->grab().toImage();
        QVERIFY2(masOscuro(vista, despues, 5) < 100, "la escena nueva no se ilumina");
        QVERIFY2(masOscuro(vista, despues, 2) > 150, "la escena anterior no se atenúa");
        vista.refrescarTodo();
        vista.disposicion()->asegurar();
        QCOMPARE(marcos(), antes);
        control.salirEnfoque();
    }

    // A window already full screen stays so; leaving full screen from outside ends focus mode
    // once, without toggling the window back.
    void pantallaCompletaAjena()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        PrefsEnfoque prefs;
        prefs.configurado = true;
        control.prefsEnfoque = prefs;

        editor->showFullScreen();
        QTRY_VERIFY(editor->isFullScreen());
        control.alternarEnfoque();
        QVERIFY(control.enfoque);
        QVERIFY(!control.enfoqueEnPantallaCompleta);
        control.alternarEnfoque();
        QVERIFY(!control.enfoque);
        QVERIFY(editor->isFullScreen());

        editor->showNormal();
        QTRY_VERIFY(!editor->isFullScreen());
        QSignalSpy cambios(&control, &ControlEditor::enfoqueCambiado);
        control.alternarEnfoque();
        QVERIFY(editor->isFullScreen());
        editor->showNormal();
        QVERIFY(!control.enfoque);
        QCOMPARE(cambios.size(), 2);
        QVERIFY(!editor->isFullScreen());
    }

    // Options saved while on change the bright range at once; two quick saves reach the service
    // in order and it keeps the second.
    void guardarMientrasActivo()
    {
        auto editor = abrirEditor();
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        VistaGuion &vista = editor->editor()->vista();
        QTextCursor cursor(vista.documento());
        cursor.setPosition(vista.documento()->findBlockByNumber(5).position());
        vista.ponerCursor(cursor);
        PrefsEnfoque prefs;
        control.guardarPrefsEnfoque(prefs);
        control.entrarEnfoque();
        QVERIFY(control.enfoque);
        const int escena = vista.documento()->findBlockByNumber(4).position();
        QCOMPARE(vista.resaltadoEnfoque()->inicio, escena);

        prefs.atenuar = QStringLiteral("renglon");
        control.guardarPrefsEnfoque(prefs);
        QCOMPARE(vista.resaltadoEnfoque(), vista.parrafoEn(cursor.position()));
        prefs.ocultarNotas = false;
        control.guardarPrefsEnfoque(prefs);

        // A save waiting behind one on its way is replaced by a newer one, so the quick saves
        // may go out as two or three requests, but the newest always goes last.
        const auto notasGuardadas = [&](qsizetype i) {
            return cuerpoDe(guardados().at(i))
                .value("modoEnfoque")
                .toObject()
                .value("ocultarNotas");
        };
        QTRY_VERIFY_WITH_TIMEOUT(!guardados().isEmpty()
                                     && notasGuardadas(guardados().size() - 1) == QJsonValue(false),
                                 10000);
        for (qsizetype i = 0; i + 1 < guardados().size(); ++i)
            QCOMPARE(notasGuardadas(i), QJsonValue(true));
        const Cuenta &cuenta = Cuenta::shared();
        const QJsonObject guardadas
            = Tareas::esperar(ClienteAPI(cuenta.servidor(), cuenta.token()).preferenciasEnfoque());
        QCOMPARE(PrefsEnfoque(guardadas).ocultarNotas, false);
        QCOMPARE(PrefsEnfoque(guardadas).atenuar, QStringLiteral("renglon"));
        control.salirEnfoque();
    }

    // With the bars away the saved state cannot be seen: a file that cannot be written is told in
    // the brief notice over the pages while that lasts, and the keys stay with the text.
    void unArchivoQueNoSePuedeGuardarSeVeSinLasBarras()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Taller"));
        const QString archivo = codigo.mid(QStringLiteral("archivo:").size());
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.resize(1100, 800);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        ControlEditor &control = editor.control();
        QTRY_VERIFY_WITH_TIMEOUT(control.prefsEnfoqueCargadas(), 10000);
        SesionGuion &sesion = editor.sesion();
        SesionGuion::EsperasGuardado esperas;
        esperas.guardado = std::chrono::milliseconds(1);
        sesion.setEsperasGuardado(esperas);
        control.guardarPrefsEnfoque(control.prefsEnfoque);
        // The pointer rests over the pages, away from the strip whose touch brings the bars.
        VistaGuion &vista = editor.editor()->vista();
        QTest::mouseMove(vista.viewport(), vista.viewport()->rect().center());
        control.entrarEnfoque();
        QVERIFY(control.enfoque);
        QWidget *barras = editor.findChild<QWidget *>(QStringLiteral("barras"));
        QVERIFY(barras);
        QVERIFY(!barras->isVisible());
        QTRY_VERIFY(vista.hasFocus());
        auto *capsula = editor.findChild<CapsulaAviso *>(QStringLiteral("avisoBreve"));
        QVERIFY(capsula);

        QTest::keyClicks(QApplication::focusWidget(), "INT. TALLER - DÍA");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Suena el torno");
        QTRY_COMPARE(EntornoSesion::textosDelArchivo(archivo),
                     QStringList({"INT. TALLER - DÍA", "Suena el torno"}));

        // No write can replace a folder, whoever runs the program.
        const auto limpiar = qScopeGuard([&] { QDir().rmdir(archivo); });
        QVERIFY(QFile::remove(archivo));
        QVERIFY(QDir().mkdir(archivo));
        QTest::keyClicks(QApplication::focusWidget(), " y la sierra");
        QTRY_VERIFY(sesion.falloArchivo());
        QTRY_VERIFY(capsula->isVisible());
        QCOMPARE(capsula->texto(), *sesion.falloArchivo());
        QVERIFY(capsula->texto().startsWith(u"No se pudo guardar el archivo: "));
        QVERIFY(!barras->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(vista.hasFocus());

        QVERIFY(QDir().rmdir(archivo));
        QTest::keyClicks(QApplication::focusWidget(), ".");
        QTRY_COMPARE(EntornoSesion::textosDelArchivo(archivo),
                     QStringList({"INT. TALLER - DÍA", "Suena el torno y la sierra."}));
        QTRY_VERIFY(!capsula->isVisible());
        control.salirEnfoque();
    }

    // With nobody signed in the options have nowhere to come from: the editor asks the service
    // nothing and the options in memory stand.
    void sinCuentaNoSePidenLasOpciones()
    {
        Cuenta &cuenta = Cuenta::shared();
        const std::optional<QString> token = cuenta.token();
        QVERIFY(token);
        cuenta.setToken(std::nullopt);
        auto editor = abrirEditor(false);
        const bool leyendo = editor && editor->control().leyendoPrefsEnfoque();
        cuenta.setToken(token);
        QVERIFY(editor);
        QVERIFY(!leyendo);
        QVERIFY(!editor->control().prefsEnfoqueCargadas());
        QCOMPARE(editor->control().prefsEnfoque.value(), PrefsEnfoque());
        QCOMPARE(m_entorno.servicio.peticiones("yo/preferencias", "GET").size(), 0);
    }

    // Until the account's options are read, confirmed options apply here but are not sent; the
    // next toggle reads them again.
    void sinLecturaNoSeGuarda()
    {
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "yo/preferencias"}, {"estado", 500}, {"veces", 1}});
        auto editor = abrirEditor(false);
        QVERIFY(editor);
        ControlEditor &control = editor->control();
        // The read starts with the text view and is over once the failure is handled.
        QTRY_VERIFY_WITH_TIMEOUT(!control.leyendoPrefsEnfoque(), 10000);
        QVERIFY(!control.prefsEnfoqueCargadas());

        PrefsEnfoque prefs;
        prefs.atenuar = QStringLiteral("nada");
        control.guardarPrefsEnfoque(prefs);
        QCOMPARE(control.prefsEnfoque.value().atenuar, QStringLiteral("nada"));

        control.alternarEnfoque();
        QTRY_VERIFY_WITH_TIMEOUT(control.prefsEnfoqueCargadas(), 10000);
        QCOMPARE(m_entorno.servicio.peticiones("yo/preferencias", "GET").size(), 2);
        QCOMPARE(guardados().size(), 0);
        control.salirEnfoque();
    }
};

REGISTRAR_PRUEBA(tst_ModoEnfoque)
#include "tst_ModoEnfoque.moc"
