#include "tiras/VistaStripboardCalendario.h"

#include "EscritorioPrueba.h"
#include "PdfPrueba.h"
#include "StripboardCalendarioPrueba.h"

#include "calendario/BannerVista.h"
#include "calendario/MarcaConflicto.h"
#include "desglose/CampoConSugerencias.h"
#include "reportes/DisenoReporte.h"
#include "tiras/ColumnaTiras.h"
#include "tiras/TiraStrip.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace StripboardCalendarioPrueba;

namespace {

// Forty scenes, two a day from 1 March 2024: LUGAR 00 to LUGAR 39.
QJsonArray escenasLargas()
{
    QJsonArray contenido;
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString fecha = QDate(2024, 3, 1).addDays(i / 2).toString(Qt::ISODate);
        contenido.append(linea(u"e"_s + n, "scene_heading", u"INT. LUGAR "_s + n + u" - DÍA"_s,
                               dia(fecha, i % 2 + 1)));
        contenido.append(linea(u"a"_s + n, "action", u"Algo pasa."_s));
    }
    return contenido;
}

// Two units; the BAR scene is shot by the second.
Guion dosUnidades()
{
    Guion g;
    g.contenido = escenas();
    QJsonObject bar = g.contenido.at(4).toObject();
    bar.insert("unidad", "u_2");
    g.contenido.replace(4, bar);
    g.configuracion.insert(
        "unidades",
        QJsonArray {QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                    QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}}});
    return g;
}

// A text dropped on a row as the platform hands a drop to a widget: enter, move, drop. True
// when the row took it.
bool soltarSobre(QWidget *fila, const QString &texto)
{
    QMimeData datos;
    datos.setText(texto);
    const QPoint punto = fila->rect().center();
    QDragEnterEvent entra(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(fila, &entra);
    if (!entra.isAccepted())
        return false;
    QDragMoveEvent mueve(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(fila, &mueve);
    QDropEvent suelta(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(fila, &suelta);
    return suelta.isAccepted();
}

QString lineaDe(QWidget *fila)
{
    auto *fin = fila ? fila->findChild<QLabel *>(u"finDeDia"_s) : nullptr;
    return fin ? fin->text() : QString();
}

} // namespace

// The scheduled stripboard opened through the editor's menu entry, driven by real keys and
// clicks against a cloud script on the stand-in.
class tst_VistaStripboardCalendario : public QObject
{
    Q_OBJECT

    Banco m_banco;

    QPushButton *botonExportar(VistaStripboardCalendario *vista) { return vista->m_exportar; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_banco.iniciar("tst_VistaStripboardCalendario").isEmpty(), "entorno");
    }
    void init()
    {
        m_banco.reiniciar();
        QSettings().remove(u"disenoReporte.stripboard"_s);
    }
    void cleanup() { m_banco.cerrar(); }

    // Rows day by day in shooting order, each day closed by its totals.
    void filas()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QCOMPARE(vista->idsFilas(),
                 QStringList({u"ea"_s, u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"ed"_s,
                              u"fin-2024-02-06"_s}));
        QVERIFY(qobject_cast<TiraStrip *>(vista->fila(u"ea"_s)->findChild<TiraStrip *>()));
        QVERIFY2(
            lineaDe(vista->fila(u"fin-2024-02-05"_s)).startsWith(u"Fin del Día 1 de rodaje. - "_s),
            qPrintable(lineaDe(vista->fila(u"fin-2024-02-05"_s))));
        // One unit: no picker; rows to export.
        QVERIFY(!vista->m_unidades->isVisible());
        QVERIFY(botonExportar(vista)->isVisible());
        QVERIFY(!vista->m_vacio->isVisible());
    }

    // A scene written after the board was shown keeps its place in the day but shows no strip,
    // and takes no room.
    void escenaPosterior()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        m_banco.editor->sesion().cambiarDesglose([](QList<Renglon> &lineas, QList<QJsonObject> &) {
            Renglon nueva = lineas.first();
            nueva.id = u"ez"_s;
            nueva.resto.insert(u"id"_s, u"ez"_s);
            nueva.resto.insert(u"ordenCalendario"_s, 9);
            lineas.append(nueva);
            return true;
        });
        QTRY_VERIFY(vista->idsFilas().contains(u"ez"_s));
        QTRY_VERIFY(vista->fila(u"ez"_s));
        QCOMPARE(vista->fila(u"ez"_s)->height(), 0);
        QVERIFY(!vista->fila(u"ez"_s)->findChild<TiraStrip *>());
        QVERIFY(vista->fila(u"ea"_s)->findChild<TiraStrip *>());
    }

    // A strip whose summary is being typed outlives a redraw brought by someone else's change;
    // the other rows follow the change.
    void resumenEnCursoSobreviveAlRedibujo()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        const QPointer<TiraStrip> tira = vista->fila(u"ea"_s)->findChild<TiraStrip *>();
        QVERIFY(tira);
        QTest::keyClick(tira, Qt::Key_F2);
        QTRY_VERIFY(tira->editandoResumen());
        QTest::keyClicks(QApplication::focusWidget(), u"Llega tarde"_s);
        const QPointer<QWidget> banner = vista->fila(u"b1"_s);
        m_banco.editor->control().cambiarCalendario({}, [](CalendarioRodaje &c) {
            c.guardarBanner({{"id", "b1"}, {"texto", "ALMUERZO"}});
        });
        QTRY_VERIFY(!banner);
        QTRY_VERIFY(vista->fila(u"b1"_s)->findChild<QLabel *>()
                    && vista->fila(u"b1"_s)->findChild<QLabel *>()->text() == u"ALMUERZO"_s);
        QVERIFY(tira);
        QCOMPARE(vista->fila(u"ea"_s)->findChild<TiraStrip *>(), tira.data());
        QVERIFY(tira->editandoResumen());
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), u"Llega tarde"_s);
    }

    // Nothing scheduled: the empty text, and no export button.
    void vacio()
    {
        Guion g;
        g.contenido = QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA"),
                                  linea("ea1", "action", "Uno.")};
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QVERIFY(vista->idsFilas().isEmpty());
        QVERIFY(vista->m_vacio->isVisible());
        QCOMPARE(vista->m_vacio->text(), u"Todavía no hay nada agendado en el Calendario."_s);
        QVERIFY(!botonExportar(vista)->isVisible());
    }

    // Two units: the picker shows; choosing the second narrows the rows, banners go with the
    // days they lose.
    void unidad()
    {
        VistaStripboardCalendario *vista = m_banco.abrir(dosUnidades());
        QVERIFY(vista);
        QVERIFY(vista->m_unidades->isVisible());
        QCOMPARE(vista->m_unidades->count(), 3);
        QCOMPARE(vista->m_unidades->itemText(0), u"Todas las unidades"_s);
        vista->m_unidades->setFocus();
        QTest::keyClick(vista->m_unidades, Qt::Key_End);
        QTRY_COMPARE(vista->idsFilas(), QStringList({u"ec"_s, u"fin-2024-02-06"_s}));
        QTRY_VERIFY(vista->fila(u"ec"_s));
        QVERIFY(!vista->fila(u"ea"_s));
    }

    // Ctrl+F opens the bar with the cursor in the field; blanks find nothing; Return walks the
    // hits, up from the first goes to the last; Ctrl+F hides the bar and keeps the outline;
    // the close button clears it.
    void busqueda()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(vista->m_barra->isVisible());
        QTRY_VERIFY(vista->m_busqueda->hasFocus());
        QTest::keyClicks(vista->m_busqueda, u"   "_s);
        QCOMPARE(vista->m_contador->text(), u"Sin resultados"_s);
        QVERIFY(!vista->actual());
        QTest::keyClick(vista->m_busqueda, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(vista->m_busqueda, u"casa"_s);
        QCOMPARE(vista->hallados(), QStringList({u"ea"_s, u"eb"_s, u"ed"_s}));
        QCOMPARE(vista->m_contador->text(), u"1 de 3"_s);
        QTest::keyClick(vista->m_busqueda, Qt::Key_Return);
        QCOMPARE(vista->actual(), std::optional(u"eb"_s));
        QTest::keyClick(vista->m_busqueda, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(vista->actual(), std::optional(u"ea"_s));
        QTest::mouseClick(vista->m_barra->findChild<QToolButton *>(u"chevron.up"_s),
                          Qt::LeftButton);
        QCOMPARE(vista->actual(), std::optional(u"ed"_s));
        QCOMPARE(vista->m_contador->text(), u"3 de 3"_s);
        QVERIFY(vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));
        QVERIFY(!vista->fila(u"ea"_s)->styleSheet().contains(u"#ff9500"_s));

        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(!vista->m_barra->isVisible());
        QVERIFY(vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));
        QTest::mouseClick(vista->m_buscar, Qt::LeftButton);
        QTRY_VERIFY(vista->m_barra->isVisible());
        QTest::mouseClick(vista->m_barra->findChild<QToolButton *>(u"xmark"_s), Qt::LeftButton);
        QVERIFY(!vista->m_barra->isVisible());
        QVERIFY(!vista->actual());
        QVERIFY(!vista->fila(u"ed"_s)->styleSheet().contains(u"#ff9500"_s));
    }

    // On a long board only the rows in view are made; the current hit scrolls until its row
    // sits in the middle of the list.
    void actualCentradoEnUnaListaLarga()
    {
        Guion g;
        g.contenido = escenasLargas();
        g.configuracion = QJsonObject {{"calendario_fecha_inicio_prod", "2024-03-01"}};
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QCOMPARE(vista->idsFilas().size(), 60);
        QVERIFY(vista->fila(u"e00"_s));
        QVERIFY(!vista->fila(u"e39"_s));

        QTest::keyClick(vista, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(vista->m_busqueda->hasFocus());
        QTest::keyClicks(vista->m_busqueda, u"lugar 25"_s);
        QCOMPARE(vista->hallados(), QStringList {u"e25"_s});
        QTRY_VERIFY(vista->m_columna->centrado()->state() == QAbstractAnimation::Stopped);
        QWidget *fila = vista->fila(u"e25"_s);
        QVERIFY(fila);
        QWidget *ventana = vista->m_columna->viewport();
        const int centro = fila->mapTo(ventana, fila->rect().center()).y();
        QVERIFY2(std::abs(centro - ventana->height() / 2) <= 1,
                 qPrintable(u"%1 / %2"_s.arg(centro).arg(ventana->height())));
        QVERIFY(fila->styleSheet().contains(u"#ff9500"_s));

        vista->m_columna->verticalScrollBar()->setValue(
            vista->m_columna->verticalScrollBar()->maximum());
        QTRY_VERIFY(vista->fila(u"e39"_s));
    }

    // The CSV lists every unit's strips; the PDF of the second unit only its own, under the
    // script's folded title.
    void exportar()
    {
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        QString propuesto;
        QString tipo;
        EscritorioPrueba escritorio;
        escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            propuesto = pedido.nombre;
            tipo = pedido.sufijo;
            return std::optional(carpeta.filePath(pedido.nombre));
        });
        Guion g = dosUnidades();
        g.titulo = u"Mi Guión: Acto 1"_s;
        g.configuracion.insert("formato_exportacion_reportes", "csv");
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QTest::mouseClick(botonExportar(vista), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(carpeta.filePath(u"mi-guion-acto-1-stripboard.csv"_s)));
        QCOMPARE(tipo, u"csv"_s);
        QFile csv(carpeta.filePath(u"mi-guion-acto-1-stripboard.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(csv.readAll());
        QVERIFY2(texto.contains(u"BAR"_s) && texto.contains(u"CASA"_s), qPrintable(texto));
        m_banco.cerrar();

        g.configuracion.remove("formato_exportacion_reportes");
        vista = m_banco.abrir(g);
        QVERIFY(vista);
        vista->m_unidades->setFocus();
        QTest::keyClick(vista->m_unidades, Qt::Key_End);
        QTRY_COMPARE(vista->idsFilas(), QStringList({u"ec"_s, u"fin-2024-02-06"_s}));
        QTest::mouseClick(botonExportar(vista), Qt::LeftButton);
        const QString ruta = carpeta.filePath(u"mi-guion-acto-1-stripboard.pdf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ruta), 20000);
        QCOMPARE(propuesto, u"mi-guion-acto-1-stripboard.pdf"_s);
        QCOMPARE(tipo, u"pdf"_s);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba pdf(archivo.readAll());
        QVERIFY(pdf.valido());
        QString todo;
        for (int i = 0; i < pdf.paginas(); ++i)
            todo += pdf.texto(i) + u' ';
        QVERIFY2(todo.contains(u"BAR"_s) && !todo.contains(u"CASA"_s), qPrintable(todo));
    }

    // A label too wide for its field in the exported PDF breaks between words, and a word too
    // wide for the field is never printed in two pieces: the label ends on it, cut short with
    // an ellipsis, as the strips on screen cut it. The board is exported through its button
    // with the default layout, whose time of day is 45 points wide.
    void exportarUnaEtiquetaQueNoCabeNoParteSusPalabras_data()
    {
        QTest::addColumn<QString>("encabezado");
        QTest::addColumn<QString>("etiqueta"); // of the heading, too wide for its field

        QTest::newRow("la hora, una palabra")
            << u"INT. HABITACIÓN DE ANA - AMANECER"_s << u"AMANECER"_s;
        QTest::newRow("la hora, una palabra con acento")
            << u"EXT. PATIO - CONTINUACIÓN"_s << u"CONTINUACIÓN"_s;
        QTest::newRow("la hora, varias palabras")
            << u"INT. COCINA - MOMENTOS DESPUÉS"_s << u"MOMENTOS DESPUÉS"_s;
        QTest::newRow("el set, una palabra")
            << u"INT. OTORRINOLARINGOLOGÍAELECTROENCEFALOGRAFÍAYNEUMONOULTRAMICROSCÓPICOS - DÍA"_s
            << u"OTORRINOLARINGOLOGÍAELECTROENCEFALOGRAFÍAYNEUMONOULTRAMICROSCÓPICOS"_s;
        QTest::newRow("el set, varias palabras")
            << u"INT. CASA DE LA OTORRINOLARINGOLOGÍAELECTROENCEFALOGRAFÍAYNEUMONOULTRAMICROSCÓPICOS - DÍA"_s
            << u"CASA DE LA OTORRINOLARINGOLOGÍAELECTROENCEFALOGRAFÍAYNEUMONOULTRAMICROSCÓPICOS"_s;
    }
    void exportarUnaEtiquetaQueNoCabeNoParteSusPalabras()
    {
        QFETCH(QString, encabezado);
        QFETCH(QString, etiqueta);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        EscritorioPrueba escritorio;
        escritorio.responderSiempre([&](const Escritorio::Pedido &pedido) {
            return std::optional(carpeta.filePath(pedido.nombre));
        });
        Guion g;
        g.contenido = QJsonArray {linea("ea", "scene_heading", encabezado, dia("2024-02-05", 1)),
                                  linea("ea1", "action", u"Uno."_s)};
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QTest::mouseClick(botonExportar(vista), Qt::LeftButton);
        const QString ruta = carpeta.filePath(u"calendario-stripboard.pdf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ruta) && QFileInfo(ruta).size() > 0, 20000);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const PdfPrueba pdf(archivo.readAll());
        QVERIFY(pdf.valido());
        QStringList impresas;
        for (int i = 0; i < pdf.paginas(); ++i) {
            for (const PdfPrueba::Palabra &palabra : pdf.palabras(i))
                impresas.append(palabra.texto);
        }

        const QChar elipsis(0x2026);
        const QStringList palabras = etiqueta.split(u' ');
        // No piece of a word printed as a word of its own.
        for (const QString &impresa : std::as_const(impresas)) {
            if (palabras.contains(impresa) || impresa.endsWith(elipsis))
                continue;
            for (const QString &palabra : palabras) {
                QVERIFY2(!palabra.contains(impresa),
                         qPrintable(
                             u"«%1» de «%2» en: %3"_s.arg(impresa, palabra, impresas.join(u' '))));
            }
        }
        // The label ends on the word that does not fit, cut short with an ellipsis; the words
        // before it read whole.
        QString cortada;
        for (const QString &impresa : std::as_const(impresas)) {
            if (impresa.endsWith(elipsis) && impresa.size() > 1)
                cortada = impresa.chopped(1);
        }
        QVERIFY2(!cortada.isEmpty(), qPrintable(impresas.join(u' ')));
        qsizetype cortadaEn = -1;
        for (qsizetype i = 0; i < palabras.size() && cortadaEn < 0; ++i) {
            if (palabras.at(i).startsWith(cortada) && cortada.size() < palabras.at(i).size())
                cortadaEn = i;
        }
        QVERIFY2(cortadaEn >= 0, qPrintable(cortada));
        for (const QString &palabra : palabras.first(cortadaEn))
            QVERIFY2(impresas.contains(palabra), qPrintable(palabra));
    }

    // The banner's time fields store through the shared time rule; the rebuilt row reads it
    // back. An untouched field is left out (a null text).
    void horasDelBanner_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("2 y 5") << u"1:00"_s << u"2"_s << u"5"_s << u"2:05"_s;
        QTest::newRow("sin horas, 90") << u"1:00"_s << u""_s << u"90"_s << u"0:59"_s;
        QTest::newRow("x y nada") << u"1:00"_s << u"x"_s << u""_s << u"0:00"_s;
        QTest::newRow("1:30 como horas") << u"2:15"_s << u"1:30"_s << QString() << u"0:15"_s;
        QTest::newRow("negativas") << u"3:20"_s << u"-1"_s << QString() << u"0:20"_s;
    }
    void horasDelBanner()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, horas);
        QFETCH(QString, minutos);
        QFETCH(QString, guardado);
        Guion g;
        QJsonObject banner = g.configuracion.value("calendario_banners").toArray().at(0).toObject();
        banner.insert("tiempoEstimado", inicio);
        g.configuracion.insert("calendario_banners", QJsonArray {banner});
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        const auto campo = [vista](int i) -> QLineEdit * {
            QWidget *fila = vista->fila(u"b1"_s);
            const auto campos = fila ? fila->findChildren<CampoConSugerencias *>()
                                     : QList<CampoConSugerencias *>();
            return campos.size() == 2 ? campos.at(i) : nullptr;
        };
        QVERIFY(campo(0));
        QCOMPARE(campo(0)->text() + u':' + campo(1)->text(), inicio);
        const auto escribir = [&](int i, const QString &texto) {
            QLineEdit *c = campo(i);
            QVERIFY(c);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(c, Qt::Key_Delete);
            QTest::keyClicks(c, texto);
            QTest::keyClick(c, Qt::Key_Return);
        };
        if (!horas.isNull()) {
            escribir(0, horas);
            // The next field works on the rebuilt row, which reads the stored time back.
            QTRY_VERIFY(campo(0) && !campo(0)->hasFocus());
        }
        if (!minutos.isNull())
            escribir(1, minutos);
        QTRY_COMPARE(m_banco.banners().at(0)["tiempoEstimado"], QJsonValue(guardado));
        QTRY_COMPARE(campo(0)->text(), guardado.section(u':', 0, 0));
    }

    // The fill picks a readable text colour unless the banner names its own (an empty
    // expected text colour: the readable one).
    void coloresDelBanner_data()
    {
        QTest::addColumn<QJsonObject>("colores");
        QTest::addColumn<QString>("fondo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("marrón") << QJsonObject {} << u"#a2845e"_s << QString();
        QTest::newRow("blanco") << QJsonObject {{"color", "#ffffff"}} << u"#ffffff"_s << QString();
        QTest::newRow("rojo") << QJsonObject {{"color", "#ffffff"}, {"colorTexto", "#ff0000"}}
                              << u"#ffffff"_s << u"#ff0000"_s;
        QTest::newRow("ilegible") << QJsonObject {{"color", "nada"}, {"colorTexto", "rojo"}}
                                  << u"#a2845e"_s << QString();
    }
    void coloresDelBanner()
    {
        QFETCH(QJsonObject, colores);
        QFETCH(QString, fondo);
        QFETCH(QString, texto);
        Guion g;
        QJsonObject banner = g.configuracion.value("calendario_banners").toArray().at(0).toObject();
        for (auto it = colores.begin(); it != colores.end(); ++it)
            banner.insert(it.key(), it.value());
        g.configuracion.insert("calendario_banners", QJsonArray {banner});
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        const QString estilo = vista->fila(u"b1"_s)->findChild<QFrame *>(u"banner"_s)->styleSheet();
        QVERIFY2(estilo.contains(u"background: "_s + fondo), qPrintable(estilo));
        const QColor legible = Strip::texto(QColor(fondo));
        if (fondo == u"#ffffff")
            QVERIFY(legible.lightness() < 128);
        const QString esperado = texto.isEmpty() ? legible.name() : texto;
        QVERIFY2(estilo.contains(u"QLabel { color: "_s + esperado), qPrintable(estilo));
    }

    // A double click on the banner opens its editor; saving there changes the stored banner.
    void dobleClicAbreElBanner()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        auto *fondo = vista->fila(u"b1"_s)->findChild<QFrame *>(u"banner"_s);
        QVERIFY(fondo);
        QTest::mouseDClick(fondo, Qt::LeftButton, {}, QPoint(20, fondo->height() / 2));
        QTRY_VERIFY(vista->m_banner);
        BannerVista *editor = vista->m_banner;
        QCOMPARE(editor->editando().id, u"b1"_s);
        QCOMPARE(editor->editando().texto, u"COMIDA"_s);
        QTRY_VERIFY(editor->isVisible());
        auto *texto = editor->findChild<QLineEdit *>(u"texto"_s);
        QVERIFY(texto);
        texto->setFocus();
        texto->selectAll();
        QTest::keyClicks(texto, u"ALMUERZO"_s);
        QTest::mouseClick(editor->findChild<QPushButton *>(u"guardar"_s), Qt::LeftButton);
        QTRY_COMPARE(m_banco.banners().at(0)["texto"], QJsonValue(u"ALMUERZO"_s));
        QTRY_VERIFY(!vista->m_banner);
    }

    // Drops as a row receives them (the real drag loop is the X11 suite's): a strip onto day
    // 2's first strip becomes its first and Ctrl+Z takes it back; onto itself, unknown ids or an
    // end-of-day row nothing moves; of "b1,zz" from elsewhere only the banner moves.
    void soltar()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QVERIFY(soltarSobre(vista->fila(u"ec"_s), u"ea"_s));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ea"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QTRY_VERIFY(vista->fila(u"ea"_s));
        // Ctrl+Z is the window's undo action, live in the board in front; the offscreen platform
        // needs asking to put it in front.
        vista->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), vista);
        QTest::keyClick(vista, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"b1"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
        QTRY_VERIFY(vista->fila(u"ec"_s));
        QVERIFY(!soltarSobre(vista->fila(u"ec"_s), u"ec"_s));
        QVERIFY(!soltarSobre(vista->fila(u"ec"_s), u"zz"_s));
        QVERIFY(!soltarSobre(vista->fila(u"fin-2024-02-06"_s), u"ea"_s));
        QVERIFY(soltarSobre(vista->fila(u"ed"_s), u"b1,zz"_s));
        QTRY_COMPARE(vista->idsFilas(),
                     QStringList({u"ea"_s, u"eb"_s, u"fin-2024-02-05"_s, u"ec"_s, u"b1"_s, u"ed"_s,
                                  u"fin-2024-02-06"_s}));
    }

    // A grouped strip's secondary click offers the group's options; "Desagrupar" splits the
    // strip in two. A strip outside any group opens no menu.
    void menuDeGrupo()
    {
        Guion g;
        g.contenido
            = QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA",
                                dia("2024-02-05", 1, {{"grupoEscenas", "g1"}})),
                          linea("ea1", "action", "Uno."),
                          linea("eb", "scene_heading", "INT. CASA - DÍA",
                                dia("2024-02-05", 2, {{"grupoEscenas", "g1"}})),
                          linea("eb1", "action", "Dos."),
                          linea("ec", "scene_heading", "INT. BAR - DÍA", dia("2024-02-06", 1)),
                          linea("ec1", "action", "Tres.")};
        g.configuracion.insert(
            "grupos_escenas",
            QJsonArray {QJsonObject {{"id", "g1"}, {"nombre", "Casa"}, {"color", "#93c5fd"}}});
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        const QStringList antes = vista->idsFilas();
        QVERIFY2(!antes.contains(u"eb"_s), qPrintable(antes.join(u',')));
        const QString grupo = antes.first();

        QStringList ofrecidas;
        bool abierto = false;
        const auto alAbrir = [&](const QString &elegir) {
            QTimer::singleShot(0, [&, elegir] {
                QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                abierto = true;
                ofrecidas.clear();
                QAction *elegida = nullptr;
                for (QAction *a : menu->actions()) {
                    if (a->isSeparator())
                        continue;
                    ofrecidas.append(a->text());
                    if (a->text() == elegir)
                        elegida = a;
                }
                if (elegida)
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(elegida).center());
                else
                    menu->close();
            });
        };
        const auto clicSecundario = [vista](const QString &id) {
            auto *tira = vista->fila(id)->findChild<TiraStrip *>();
            QVERIFY(tira);
            QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(30, 10),
                                     tira->mapToGlobal(QPoint(30, 10)));
            QApplication::sendEvent(tira, &evento);
        };
        alAbrir(u"Desagrupar"_s);
        clicSecundario(grupo);
        QVERIFY(abierto);
        QCOMPARE(ofrecidas,
                 QStringList({u"Separar escena 1"_s, u"Separar escena 2"_s, u"Desagrupar"_s}));
        QTRY_VERIFY(vista->idsFilas().contains(u"eb"_s));

        // Should a menu open after all, this closes it so the test goes on to fail.
        abierto = false;
        QTimer::singleShot(0, vista, [&abierto] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                abierto = true;
                menu->close();
            }
        });
        clicSecundario(u"ec"_s);
        QCoreApplication::processEvents();
        QVERIFY(!abierto);
    }

    // A read-only script: the time fields are off and strips offer no menu; the banner editor
    // still opens.
    void soloLectura()
    {
        Guion g;
        g.lectora = true;
        VistaStripboardCalendario *vista = m_banco.abrir(g);
        QVERIFY(vista);
        QTRY_VERIFY(m_banco.editor->sesion().soloLectura());
        QTRY_VERIFY(vista->fila(u"b1"_s));
        for (CampoConSugerencias *campo :
             vista->fila(u"b1"_s)->findChildren<CampoConSugerencias *>())
            QVERIFY(!campo->isEnabled());
        auto *tira = vista->fila(u"ea"_s)->findChild<TiraStrip *>();
        QVERIFY(tira);
        QCOMPARE(tira->contextMenuPolicy(), Qt::DefaultContextMenu);
        QVERIFY(!soltarSobre(vista->fila(u"ec"_s), u"ea"_s));
        auto *fondo = vista->fila(u"b1"_s)->findChild<QFrame *>(u"banner"_s);
        QTest::mouseDClick(fondo, Qt::LeftButton, {}, QPoint(20, fondo->height() / 2));
        QTRY_VERIFY(vista->m_banner);
    }

    // Showing the board refreshes the availability once and fetches the stripboard layout
    // once; each return to the application refreshes again. A cast member unavailable that
    // day gets the badge once the availability arrives.
    void disponibilidadYDiseno()
    {
        DisenoReporte diseno = *DisenoReporte::predeterminado(Reporte::stripboard);
        diseno.altoFila = 41;
        m_banco.entorno.servicio.gancho(
            "POST", "disenos-reporte",
            QJsonObject {{"usuario", m_banco.entorno.ana.id},
                         {"tipo", "stripboard-calendario"},
                         {"diseno", QJsonDocument::fromJson(*diseno.json()).object()}});
        const QJsonArray elenco {
            QJsonObject {{"id", "x1"}, {"categoria", "Reparto"}, {"texto", "Ana"}}};
        Guion g;
        g.contenido
            = QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA",
                                dia("2024-02-05", 1, {{"elementosDesglose", elenco}})),
                          linea("ea1", "action", "Uno."),
                          linea("eb", "scene_heading", "INT. BAR - DÍA", dia("2024-02-05", 2)),
                          linea("eb1", "action", "Dos.")};
        g.disponibilidad
            = {{"reparto",
                QJsonObject {
                    {"porNombre", QJsonObject {{"ANA", QJsonObject {{"2024-02-05", "no"}}}}}}}};
        QVERIFY(m_banco.abrirEditor(g));
        auto &servicio = m_banco.entorno.servicio;
        const QString disponibilidad = EntornoSesion::ruta(m_banco.codigo, "/disponibilidad");
        const QString rutaDiseno = u"yo/disenos-reporte/stripboard-calendario"_s;
        servicio.borrarPeticiones();
        VistaStripboardCalendario *vista = m_banco.mostrar();
        QVERIFY(vista);
        QTRY_COMPARE_WITH_TIMEOUT(servicio.peticiones(rutaDiseno, "GET").size(), 1, 20000);
        QCOMPARE(servicio.peticiones(disponibilidad, "GET").size(), 1);
        QTRY_COMPARE(DisenoReporte::leer(Reporte::stripboard, QSettings())->altoFila, 41.0);
        QTRY_VERIFY_WITH_TIMEOUT(
            vista->fila(u"ea"_s) && vista->fila(u"ea"_s)->findChild<MarcaConflicto *>(), 20000);
        auto *marca = vista->fila(u"ea"_s)->findChild<MarcaConflicto *>();
        QCOMPARE(marca->pos(), QPoint(4, 4));
        QVERIFY(!vista->fila(u"eb"_s)->findChild<MarcaConflicto *>());

        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(servicio.peticiones(disponibilidad, "GET").size(), 2, 20000);
        QCOMPARE(servicio.peticiones(rutaDiseno, "GET").size(), 1);
    }

    // Closing the board while its availability refresh is on its way stops the task there:
    // the layout is not fetched for a board that is gone.
    void cerrarDetieneLaTarea()
    {
        QVERIFY(m_banco.abrirEditor());
        auto &servicio = m_banco.entorno.servicio;
        const QString disponibilidad = EntornoSesion::ruta(m_banco.codigo, "/disponibilidad");
        const QString rutaDiseno = u"yo/disenos-reporte/stripboard-calendario"_s;
        // The answer must differ from what the session holds, so its arrival shows.
        const QJsonObject ana {{"ANA", QJsonObject {{"2024-02-05", "no"}}}};
        servicio.gancho(
            "POST", disponibilidad,
            QJsonObject {
                {"disponibilidad", QJsonObject {{"reparto", QJsonObject {{"porNombre", ana}}}}}});
        servicio.fallar(QJsonObject {
            {"metodo", "GET"}, {"ruta", disponibilidad}, {"retrasoMs", 1500}, {"veces", 1}});
        servicio.borrarPeticiones();
        QSignalSpy llegada(&m_banco.editor->sesion(), &SesionGuion::disponibilidadCambiada);
        VistaStripboardCalendario *vista = m_banco.mostrar();
        QVERIFY(vista);
        QTRY_COMPARE_WITH_TIMEOUT(servicio.peticiones(disponibilidad, "GET").size(), 1, 20000);
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!m_banco.editor->control().acciones().abierta(u"stripboardCalendario"));
        QVERIFY(llegada.wait(20000));

        // Had the task gone on, its fetch would have left in this same turn, ahead of the
        // round trip that reads the log.
        QCoreApplication::processEvents();
        QCOMPARE(servicio.peticiones(disponibilidad, "GET").size(), 1);
        QCOMPARE(servicio.peticiones(rutaDiseno, "GET").size(), 0);
    }

    // A layout fetch that fails leaves the stored layout and the board as they were.
    void disenoQueFalla()
    {
        DisenoReporte propio = *DisenoReporte::predeterminado(Reporte::stripboard);
        propio.altoFila = 33;
        {
            QSettings almacen;
            DisenoReporte::guardar(propio, Reporte::stripboard, almacen);
        }
        const QString rutaDiseno = u"yo/disenos-reporte/stripboard-calendario"_s;
        m_banco.entorno.servicio.fallar(
            QJsonObject {{"metodo", "GET"}, {"ruta", rutaDiseno}, {"estado", 500}});
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QTRY_COMPARE_WITH_TIMEOUT(m_banco.entorno.servicio.peticiones(rutaDiseno, "GET").size(), 1,
                                  20000);
        QTRY_COMPARE(DisenoReporte::leer(Reporte::stripboard, QSettings())->altoFila, 33.0);
        QCOMPARE(vista->idsFilas().size(), 7);
        QVERIFY(vista->isVisible());
    }

    // Escape closes the board and clears the editor's flag.
    void escapeCierra()
    {
        VistaStripboardCalendario *vista = m_banco.abrir();
        QVERIFY(vista);
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!m_banco.editor->control().acciones().abierta(u"stripboardCalendario"));
    }
};

REGISTRAR_PRUEBA(tst_VistaStripboardCalendario)
#include "tst_VistaStripboardCalendario.moc"
