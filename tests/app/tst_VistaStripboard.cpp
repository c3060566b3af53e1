#include "tiras/VistaStripboard.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "HojaCalculo.h"
#include "LectorCsv.h"
#include "LimiteTamano.h"
#include "PdfPrueba.h"

#include "aplicacion/Areas.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "impresion/PdfReporte.h"
#include "menus/EjecutarMenu.h"
#include "tiras/ColumnaTiras.h"
#include "tiras/ExportarStripboard.h"
#include "tiras/TiraStrip.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/TamanoHoja.h"
#include "VersionEstricta.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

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

// Scene a without a unit, scene b of the second unit; a third unit has no scenes.
QJsonArray dosEscenas()
{
    return QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA", {{"resumen", "Entra Ana"}}),
                       linea("ea1", "action", "Ana pone la mesa."),
                       linea("eb", "scene_heading", "EXT. CALLE - NOCHE",
                             {{"unidad", "u_2"}, {"scriptDay", "2"}, {"tiempoRodaje", "1:15"}}),
                       linea("eb1", "action", "Llueve.")};
}

QJsonObject configuracion(const QJsonValue &formato = {})
{
    QJsonObject c {
        {"unidades",
         QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                     QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}},
                     QJsonObject {{"id", "u_3"}, {"nombre", "Tercera"}, {"abreviatura", "3U"}}}}};
    if (!formato.isUndefined())
        c.insert("formato_exportacion_reportes", formato);
    return c;
}

// The run of a program that reads what the board wrote; its output, or why there is none.
struct Lectura
{
    QByteArray salida;
    QString falta;
};

Lectura leerCon(const QString &programa, const QStringList &argumentos, const QString &hogar = {})
{
    QProcess proceso;
    if (!hogar.isEmpty()) {
        // Its own profile folder, so a running office or another suite never interferes.
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"HOME"_s, hogar);
        proceso.setProcessEnvironment(entorno);
    }
    proceso.start(programa, argumentos);
    if (!proceso.waitForStarted(30000))
        return {{}, programa + u" no está instalado"_s};
    if (!proceso.waitForFinished(240000))
        return {{}, programa + u" no terminó"_s};
    return {proceso.readAllStandardOutput(), {}};
}

const QStringList titulos {u"#"_s,         u"Pág"_s,  u"INT/EXT"_s, u"Locación / resumen"_s,
                           u"Día guion"_s, u"Cast"_s, u"Tiempo"_s};

} // namespace

// The general stripboard opened through the editor's flag, on a cloud script of the stand-in.
class tst_VistaStripboard : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<EditorNativo> m_editor;
    QTemporaryDir m_carpeta;
    QSize m_ventana {1200, 900};
    QJsonArray m_contenido;
    // The script's settings when a case needs others than the three units.
    std::optional<QJsonObject> m_configuracion;

    VistaStripboard *abrir(const QJsonValue &formato = {})
    {
        QJsonObject extra {{"configuracion", m_configuracion.value_or(configuracion(formato))},
                           {"titulo", "Mi Guión: Acto 1"},
                           {"contenido", m_contenido.isEmpty() ? dosEscenas() : m_contenido},
                           {"dueno", m_entorno.ana.id}};
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(m_ventana);
        m_editor->show();
        if (!QTest::qWaitForWindowExposed(m_editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 20000))
            return nullptr;
        if (!QTest::qWaitFor([this] { return !m_editor->control().filasActuales().isEmpty(); },
                             20000))
            return nullptr;
        // As the Production menu's "Stripboard General…" does.
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("stripboard")),
                               &m_editor->control(), {});
        auto *vista = qobject_cast<VistaStripboard *>(
            m_editor->hojas().mostrada(QStringLiteral("stripboard")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    static QPushButton *boton(QWidget *vista, const QString &texto)
    {
        for (QPushButton *b : vista->findChildren<QPushButton *>()) {
            if (b->text() == texto)
                return b;
        }
        return nullptr;
    }

    static QStringList ids(const VistaStripboard &vista)
    {
        QStringList lista;
        for (const Strip &s : vista.strips())
            lista.append(s.fila.id);
        return lista;
    }

    // Strips of the open script's two scenes as if scene a ran five eighths on page 3 and b
    // eleven eighths after it: a dark blue scene type for a, a pale yellow one for b.
    QList<Strip> stripsEnLaPagina3() const
    {
        FilaEscena a;
        a.id = u"ea"_s;
        a.numero = u"1"_s;
        a.pagina = 3;
        a.octavos = 5;
        a.prefijo = u"INT."_s;
        a.tiempo = u"DÍA"_s;
        a.locacion = u"CASA"_s;
        a.clave = u"int-dia"_s;
        FilaEscena b = a;
        b.id = u"eb"_s;
        b.numero = u"2"_s;
        b.octavos = 11;
        b.prefijo = u"EXT."_s;
        b.tiempo = u"NOCHE"_s;
        b.locacion = u"CALLE"_s;
        b.clave = u"ext-noche"_s;
        const SesionGuion &sesion = m_editor->sesion();
        return Strip::de({a, b}, sesion.renglones(), sesion.catalogoDesglose(),
                         {{u"int-dia"_s, u"#1e3a8a"_s}, {u"ext-noche"_s, u"#fef08a"_s}});
    }

    // Exports `strips` through the board's export with the save panel answering `destino`;
    // what the panel proposed.
    QString exportarA(const QList<Strip> &strips, const QString &destino)
    {
        EscritorioPrueba escritorio;
        escritorio.responder(destino);
        ExportarStripboard::general(&m_editor->sesion(), strips);
        return escritorio.nombres().value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QVERIFY2(m_entorno.iniciar("tst_VistaStripboard").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_editor.reset(); }

    // Three units give a picker; a scene without a unit counts for the first only; a unit
    // without scenes shows the empty text and no export.
    void unidades()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QVERIFY(vista->m_unidades->isVisible());
        QCOMPARE(ids(*vista), QStringList({u"ea"_s, u"eb"_s}));
        QVERIFY(!vista->m_vacio->isVisible());
        QVERIFY(boton(vista, u"Exportar PDF"_s)->isVisible());

        vista->m_unidades->setFocus();
        const auto elegir = [vista](const QString &id) {
            const int objetivo = vista->m_unidades->findData(id);
            while (vista->m_unidades->currentIndex() < objetivo)
                QTest::keyClick(vista->m_unidades, Qt::Key_Down);
        };
        elegir(u"u_1"_s);
        QTRY_COMPARE(ids(*vista), QStringList({u"ea"_s}));
        QVERIFY(vista->tira(u"ea"_s));
        QVERIFY(!vista->tira(u"eb"_s));
        elegir(u"u_2"_s);
        QTRY_COMPARE(ids(*vista), QStringList({u"eb"_s}));
        elegir(u"u_3"_s);
        QTRY_VERIFY(vista->m_vacio->isVisible());
        QCOMPARE(vista->m_vacio->text(), u"Sin escenas todavía."_s);
        QVERIFY(!boton(vista, u"Exportar PDF"_s)->isVisible());
    }

    // Settings without units, or with entries that name none, give one default unit: no picker,
    // every strip shown.
    void sinUnidadesNoHaySelector_data()
    {
        QTest::addColumn<QJsonObject>("ajustes");
        QTest::newRow("sin unidades") << QJsonObject {};
        QTest::newRow("unidades sin id ni nombre")
            << QJsonObject {{"unidades", QJsonArray {QJsonObject {{"color", "#ff0000"}}, 7}}};
    }
    void sinUnidadesNoHaySelector()
    {
        QFETCH(QJsonObject, ajustes);
        m_configuracion = ajustes;
        VistaStripboard *vista = abrir();
        m_configuracion.reset();
        QVERIFY(vista);
        QVERIFY(!vista->m_unidades->isVisible());
        QCOMPARE(ids(*vista), QStringList({u"ea"_s, u"eb"_s}));
        QVERIFY(vista->tira(u"ea"_s) && vista->tira(u"eb"_s));
    }

    // Of sixty scenes only those in view have rows; scrolling makes the rest, and rows once made
    // stay with their scene.
    void filasPerezosas()
    {
        QJsonArray contenido;
        for (int i = 0; i < 60; ++i) {
            contenido.append(
                linea(u"e%1"_s.arg(i), "scene_heading", u"INT. CASA %1 - DÍA"_s.arg(i)));
            contenido.append(linea(u"e%1a"_s.arg(i), "action", "Algo pasa."));
        }
        m_contenido = contenido;
        VistaStripboard *vista = abrir();
        m_contenido = {};
        QVERIFY(vista);
        QTRY_COMPARE(vista->strips().size(), 60);
        TiraStrip *primera = vista->tira(u"e0"_s);
        QVERIFY(primera);
        QVERIFY(!vista->tira(u"e59"_s));
        QScrollBar *barra = vista->m_columna->verticalScrollBar();
        barra->setValue(barra->maximum());
        QTRY_VERIFY(vista->tira(u"e59"_s));
        QVERIFY(vista->tira(u"e59"_s)->isVisible());
        QCOMPARE(vista->tira(u"e0"_s), primera);
        QVERIFY(!primera->isVisible());
    }

    // Escape closes the board and clears the editor's flag.
    void escapeCierra()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QPointer<VistaStripboard> vigilada(vista);
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!m_editor->control().acciones().abierta(u"stripboard"));
        QTRY_VERIFY(!vigilada || !vigilada->isVisible());
    }

    // The board fits the editor's window, 40 px in on each axis, within 640×460 and 940×680.
    void tamano_data()
    {
        QTest::addColumn<QSize>("ventana");
        QTest::addColumn<QSize>("hoja");
        QTest::newRow("1000×700") << QSize(1000, 700) << QSize(940, 660);
        QTest::newRow("600×400") << QSize(600, 400) << QSize(640, 460);
        QTest::newRow("1200×900") << QSize(1200, 900) << QSize(940, 680);
    }
    void tamano()
    {
        QFETCH(QSize, ventana);
        QFETCH(QSize, hoja);
        m_ventana = ventana;
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QCOMPARE(vista->size(), hoja);
        m_ventana = QSize(1200, 900);
    }

    // Built from the production menu's entry; a double click on a strip opens that scene's
    // breakdown sheet over the board, and closing the sheet leaves the board open.
    void dobleClicAbreLaHoja()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QVERIFY(m_editor->control().acciones().abierta(u"stripboard"));
        TiraStrip *b = vista->tira(u"eb"_s);
        QVERIFY(b);
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 6));
        QTRY_VERIFY(vista->hoja());
        QCOMPARE(vista->hoja()->escenaId(), u"eb"_s);
        QCOMPARE(vista->hoja()->parentWidget(), vista);
        QTRY_VERIFY(vista->hoja()->isVisible());
        QPointer<VistaHojaBreakdown> hoja = vista->hoja();
        hoja->close();
        QTRY_VERIFY(!hoja);
        QVERIFY(vista->isVisible());
        QVERIFY(m_editor->control().acciones().abierta(u"stripboard"));
    }

    // Several changes of the session in one turn of the event loop rebuild the board once, on
    // the next turn.
    void cambiosSeJuntanEnUnaReconstruccion()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        const int antes = vista->m_reconstrucciones;
        for (const QString &resumen : {u"Uno"_s, u"Dos"_s}) {
            m_editor->control().cambiarEscena(
                u"eb"_s, [resumen](qsizetype i, QList<Renglon> &renglones, QList<QJsonObject> &) {
                    renglones[i].resto.insert(u"resumen"_s, resumen);
                    return true;
                });
        }
        QCOMPARE(vista->m_reconstrucciones, antes);
        QVERIFY(vista->m_programado);
        QTRY_COMPARE(vista->tira(u"eb"_s)->strip().escena.resto.value(u"resumen"),
                     QJsonValue(u"Dos"_s));
        QVERIFY(!vista->m_programado);
    }

    // Without an editor window the screen's free area stands for it: 1440 by 875 leaves room
    // for the whole 940 by 680.
    void tamanoSinVentana()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1440, 875));
        QCOMPARE(TamanoHoja::tamano(940, 680, nullptr), QSize(940, 680));
    }

    // The CSV of «Mi Guión: Acto 1» opened in the spreadsheet: the seven titles in order, and
    // the page with the length in one cell.
    void csvEnLaHojaDeCalculo()
    {
        VistaStripboard *vista = abrir(u"csv"_s);
        QVERIFY(vista);
        const QString csv = m_carpeta.filePath(u"calc.csv"_s);
        QCOMPARE(exportarA(stripsEnLaPagina3(), csv), u"mi-guion-acto-1-stripboard-general.csv"_s);
        QTRY_VERIFY(QFile::exists(csv));
        QFile archivo(csv);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const auto leidas = LectorCsv::leer(QString::fromUtf8(archivo.readAll()));
        QVERIFY(leidas && leidas->size() == 3);

        const std::variant<HojaCalculo::Filas, QString> calc
            = HojaCalculo::leer(csv, m_carpeta.filePath(u"calc"_s));
        if (const QString *falta = std::get_if<QString>(&calc))
            QSKIP(qPrintable(*falta));
        QList<QStringList> filas;
        for (const QList<HojaCalculo::Celda> &fila : std::get<HojaCalculo::Filas>(calc)) {
            filas.append(QStringList());
            for (const HojaCalculo::Celda &celda : fila)
                filas.last().append(celda.texto);
        }
        QCOMPARE(filas.size(), 3);
        QCOMPARE(filas.at(0), titulos);
        QCOMPARE(filas.at(1).value(1), u"Pág 3\n5/8"_s);
        QCOMPARE(filas.at(1).value(3), u"CASA\nEntra Ana"_s);
        QCOMPARE(filas.at(2).value(1), u"Pág 3\n1 3/8"_s);
        QCOMPARE(filas.at(2).value(4), u"2"_s);
    }

    // Anything but "csv" exactly makes a PDF: its text read by another program holds the report's
    // title, the seven titles in order and "—" where a scene has no script day, cast or time;
    // drawn at 72 dpi, the strip's row is filled with the strip's colour.
    void pdfLeidoPorOtros_data()
    {
        QTest::addColumn<QJsonValue>("formato");
        QTest::newRow("CSV") << QJsonValue(u"CSV"_s);
        QTest::newRow("3") << QJsonValue(3);
        QTest::newRow("ninguno") << QJsonValue(QJsonValue::Undefined);
    }
    // The board is drawn to PDF on a worker: with the only worker held, the window's event loop
    // keeps turning and the file waits; once the worker is free the file is written.
    void elPdfSeDibujaFueraDeLaVentana()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QThreadPool &trabajadores = PdfReporte::hilos();
        const int antes = trabajadores.maxThreadCount();
        trabajadores.setMaxThreadCount(1);
        QSemaphore enMarcha;
        QSemaphore soltar;
        trabajadores.start([&] {
            enMarcha.release();
            soltar.acquire();
        });
        enMarcha.acquire();
        const auto restaurar = qScopeGuard([&] {
            soltar.release();
            trabajadores.waitForDone();
            trabajadores.setMaxThreadCount(antes);
        });

        int vueltas = 0;
        QTimer reloj;
        connect(&reloj, &QTimer::timeout, this, [&vueltas] { ++vueltas; });
        reloj.start(0);
        const QString pdf = m_carpeta.filePath(u"en-otro-hilo.pdf"_s);
        exportarA(stripsEnLaPagina3(), pdf);
        QTRY_VERIFY(vueltas >= 20);
        QVERIFY(!QFile::exists(pdf));

        soltar.release();
        QTRY_VERIFY(QFileInfo(pdf).size() > 0);
        QFile archivo(pdf);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba leido(archivo.readAll());
        QVERIFY(leido.valido());
        QVERIFY(leido.texto(0).contains(u"Stripboard General"_s));
    }

    void pdfLeidoPorOtros()
    {
        QFETCH(QJsonValue, formato);
        VistaStripboard *vista = abrir(formato);
        QVERIFY(vista);
        const QString pdf = m_carpeta.filePath(u"tabla-%1.pdf"_s.arg(QTest::currentDataTag()));
        QCOMPARE(exportarA(stripsEnLaPagina3(), pdf), u"mi-guion-acto-1-stripboard-general.pdf"_s);
        QTRY_VERIFY(QFile::exists(pdf));

        const Lectura texto = leerCon(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        if (!texto.falta.isEmpty())
            QSKIP(qPrintable(texto.falta + u" (poppler-utils)"_s));
        const QString leido = QString::fromUtf8(texto.salida);
        qsizetype desde = leido.indexOf(u"Stripboard General"_s);
        QVERIFY2(desde >= 0, qPrintable(leido));
        for (const QString &titulo : titulos) {
            const qsizetype en = leido.indexOf(titulo, desde);
            QVERIFY2(en > desde, qPrintable(titulo + u" fuera de orden en:\n"_s + leido));
            desde = en;
        }
        // Scene a has no script day, no cast and no time: three dashes on its first line; b
        // has only no cast.
        const QStringList lineas = leido.split(u'\n');
        const auto lineaDe = [&lineas](const QString &locacion) {
            for (const QString &l : lineas) {
                if (l.contains(locacion))
                    return l;
            }
            return QString();
        };
        QCOMPARE(lineaDe(u"CASA"_s).count(u"—"_s), 3);
        QCOMPARE(lineaDe(u"CALLE"_s).count(u"—"_s), 1);

        QFile archivo(pdf);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba leida(archivo.readAll());
        QVERIFY(leida.valido());
        const QRectF casa = leida.cajaDe(0, u"CASA"_s);
        QVERIFY(!casa.isEmpty());
        const QImage pagina = leida.imagen(0);
        // Just inside the left margin, level with the location: the row's fill.
        const QColor fondo = pagina.pixelColor(QPoint(40, qRound(casa.center().y())));
        const QColor azul(0x1e, 0x3a, 0x8a);
        QVERIFY2(std::abs(fondo.red() - azul.red()) <= 3
                     && std::abs(fondo.green() - azul.green()) <= 3
                     && std::abs(fondo.blue() - azul.blue()) <= 3,
                 qPrintable(fondo.name()));
    }

    // Ctrl+Z on the board, outside any field, undoes the editor's last change.
    void deshacer()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        TiraStrip *b = vista->tira(u"eb"_s);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), u"Llueve"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto resumen = [this] {
            for (const Renglon &r : m_editor->sesion().renglones()) {
                if (r.id == u"eb")
                    return r.resto.value(u"resumen");
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        QTRY_COMPARE(resumen(), QJsonValue(u"Llueve"_s));
        vista->tira(u"eb"_s)->setFocus();
        QTest::keyClick(vista->tira(u"eb"_s), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(resumen().isUndefined());
        QTRY_VERIFY(!vista->tira(u"eb"_s)->strip().escena.resto.contains(u"resumen"));
    }

    // Ctrl+Z and Ctrl+Shift+Z typed on a focused strip are the window's undo and redo actions,
    // once each: of two summaries written with the keys only the last goes back, and comes again.
    void lasTeclasDeUnaTiraDeshacenUnaSolaVez()
    {
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        AccionesEditor &acciones = m_editor->control().acciones();
        QSignalSpy deshechos(acciones.accion(u"deshacer"), &QAction::triggered);
        QSignalSpy rehechos(acciones.accion(u"rehacer"), &QAction::triggered);
        const auto resumen = [this](const QString &id) {
            for (const Renglon &r : m_editor->sesion().renglones()) {
                if (r.id == id)
                    return r.resto.value(u"resumen");
            }
            return QJsonValue(QJsonValue::Undefined);
        };
        // F2 on a strip edits its summary; Return keeps what the field holds then.
        const auto escribir = [vista](const QString &id, const QString &texto) {
            TiraStrip *tira = vista->tira(id);
            tira->setFocus();
            QTest::keyClick(tira, Qt::Key_F2);
            auto *campo = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!campo)
                return QString();
            QTest::keyClicks(campo, texto);
            const QString escrito = campo->text();
            QTest::keyClick(campo, Qt::Key_Return);
            return escrito;
        };
        QCOMPARE(escribir(u"eb"_s, u"Llueve"_s), u"Llueve"_s);
        QTRY_COMPARE(resumen(u"eb"_s), QJsonValue(u"Llueve"_s));
        // The Return that keeps a summary opens nothing over the board.
        QCOMPARE(vista->hoja(), nullptr);
        QTRY_VERIFY(vista->tira(u"ea"_s));
        const QString deAna = escribir(u"ea"_s, u" y sale"_s);
        QVERIFY(deAna.endsWith(u" y sale"_s));
        QTRY_COMPARE(resumen(u"ea"_s), QJsonValue(deAna));
        QCOMPARE(vista->hoja(), nullptr);
        // The board is the window in front, as the desktop makes an opened sheet; the offscreen
        // platform needs asking.
        vista->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), vista);
        QTRY_VERIFY(vista->tira(u"eb"_s));
        TiraStrip *tira = vista->tira(u"eb"_s);
        tira->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tira);

        QTest::keyClick(tira, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(deshechos.size(), 1);
        QTRY_COMPARE(resumen(u"ea"_s), QJsonValue(u"Entra Ana"_s));
        QCOMPARE(resumen(u"eb"_s), QJsonValue(u"Llueve"_s));

        QTRY_VERIFY(vista->tira(u"eb"_s));
        tira = vista->tira(u"eb"_s);
        tira->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tira);
        QTest::keyClick(tira, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rehechos.size(), 1);
        QCOMPARE(deshechos.size(), 1);
        QTRY_COMPARE(resumen(u"ea"_s), QJsonValue(deAna));
        QCOMPARE(resumen(u"eb"_s), QJsonValue(u"Llueve"_s));
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("raiz");
        QTest::newRow("acentos y signos") << u"Mi Guión: Acto 1"_s << u"mi-guion-acto-1"_s;
        QTest::newRow("solo guiones") << u"---"_s << u"guion"_s;
        QTest::newRow("sin letras latinas") << u"剧本"_s << u"guion"_s;
        QTest::newRow("sin título") << ExportarStripboard::titulo(QString()) << u"sin-titulo"_s;
    }
    void nombres()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, raiz);
        QCOMPARE(ExportarStripboard::raiz(titulo), raiz);
    }

    void formato_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<QString>("formato");
        QTest::newRow("csv") << QJsonValue(u"csv"_s) << u"csv"_s;
        QTest::newRow("CSV") << QJsonValue(u"CSV"_s) << u"pdf"_s;
        QTest::newRow("número") << QJsonValue(3) << u"pdf"_s;
        QTest::newRow("ninguno") << QJsonValue() << u"pdf"_s;
    }
    void formato()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(QString, formato);
        QJsonObject c;
        if (!valor.isNull())
            c.insert("formato_exportacion_reportes", valor);
        QCOMPARE(ExportarStripboard::formato(c), formato);
    }

    // The button writes the board: CSV with the seven titles and the page cell whole; PDF bytes
    // otherwise; a cancelled panel writes nothing; an unwritable place is reported.
    void exportar()
    {
        QString propuesto;
        QString tipo;
        std::optional<QString> destino;
        EscritorioPrueba escritorio;
        escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            propuesto = pedido.nombre;
            tipo = pedido.sufijo;
            return destino;
        });
        const QStringList &alertas = escritorio.alertas();

        VistaStripboard *vista = abrir(u"csv"_s);
        QVERIFY(vista);
        destino = m_carpeta.filePath(u"tabla"_s);
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(propuesto, u"mi-guion-acto-1-stripboard-general.csv"_s);
        QCOMPARE(tipo, u"csv"_s);
        QFile csv(*destino + u".csv");
        QTRY_VERIFY(csv.exists());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        const QString cabecera = texto.section(u"\r\n"_s, 0, 0);
        QVERIFY(cabecera.endsWith(u"#,Pág,INT/EXT,Locación / resumen,Día guion,Cast,Tiempo"_s));
        // The page and the length share one quoted cell.
        QVERIFY(texto.contains(u"\"Pág 1\n"_s));
        QVERIFY(texto.contains(u"Entra Ana"_s));
        QVERIFY(texto.contains(u",2,—,1:15"_s));

        destino = std::nullopt;
        const int antes = QDir(m_carpeta.path()).count();
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(QDir(m_carpeta.path()).count(), antes);

        // A path under a plain file cannot be written by anyone.
        destino = csv.fileName() + u"/x.csv"_s;
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QTRY_COMPARE(alertas.size(), 1);
        QVERIFY(alertas.first().startsWith(u"No se pudo exportar: "_s));
    }

    void exportarPdf()
    {
        std::optional<QString> destino = m_carpeta.filePath(u"tabla.pdf"_s);
        EscritorioPrueba escritorio;
        escritorio.responder(destino);
        VistaStripboard *vista = abrir();
        QVERIFY(vista);
        QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
        QCOMPARE(escritorio.nombres().value(0), u"mi-guion-acto-1-stripboard-general.pdf"_s);
        QFile pdf(*destino);
        QTRY_VERIFY(pdf.exists());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // The board's export on a disk that fills up partway, as CSV and as PDF: the earlier file
    // stays, the alert names the file and why, and nothing else is left in the folder.
    void unDiscoLlenoDejaElArchivoAnterior_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("csv") << u"csv"_s;
        QTest::newRow("pdf") << u"pdf"_s;
    }
    void unDiscoLlenoDejaElArchivoAnterior()
    {
        QFETCH(QString, formato);
        QTemporaryDir carpeta;
        const QString nombre = u"tabla."_s + formato;
        const QString ruta = carpeta.filePath(nombre);
        {
            QFile anterior(ruta);
            QVERIFY(anterior.open(QIODevice::WriteOnly));
            anterior.write("antes");
        }
        EscritorioPrueba escritorio;
        escritorio.responder(ruta);
        const QStringList &alertas = escritorio.alertas();
        VistaStripboard *vista = abrir(formato);
        QVERIFY(vista);
        {
            LimiteTamano lleno(20);
            QTest::mouseClick(boton(vista, u"Exportar PDF"_s), Qt::LeftButton);
            QTRY_COMPARE(alertas.size(), 1);
        }
        QCOMPARE(alertas.first(),
                 u"No se pudo exportar: No se pudo guardar «"_s + nombre
                     + u"»: El archivo es más grande de lo que el disco permite."_s);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), QByteArray("antes"));
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {nombre});
    }
};

int main(int argc, char **argv)
{
    exigirVersionEstricta();
    // Without an editor window the board sizes itself to the screen: the suite's offscreen screen
    // is a laptop's 1440 by 875 rather than the platform's default.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" DRAVELIN_DATOS_PRUEBA "/pantalla-1440x875.json");
    QApplication aplicacion(argc, argv);
    aplicacion.setAttribute(Qt::AA_Use96Dpi, true);
    tst_VistaStripboard prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_VistaStripboard.moc"
