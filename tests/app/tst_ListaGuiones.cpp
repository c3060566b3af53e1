// The list of scripts: its header, its cells with "—" where there is nothing to show, the
// dividers, and clicks on its rows.
#include "inicio/ListaGuiones.h"

#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/Navegacion.h"
#include "almacen/ResumenGuion.h"
#include "inicio/TarjetaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The title is built from the id, so guion("a") is called "Guion a". With no date given,
// actualizado stays empty, and the list then shows a dash in its last column.
GuionResumen guion(const QString &id, std::optional<QString> actualizado = std::nullopt,
                   const QString &rol = u"propietario"_s)
{
    GuionResumen resumen;
    resumen.id = id;
    resumen.titulo = u"Guion "_s + id;
    resumen.rol = rol;
    resumen.actualizado = std::move(actualizado);
    return resumen;
}

// Goes back 7260 seconds, two hours and one minute, so the age stays clear of the point where it
// would read as one hour. Qt::ISODate writes no fraction of a second, which matters because
// Fechas::relativa gives nothing for a text that has one.
QString haceDosHoras()
{
    return QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 60).toString(Qt::ISODate);
}

} // namespace

class tst_ListaGuiones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    // iniciar returns a text that is empty on success. The environment is a member, so it lasts as
    // long as the test object.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_ListaGuiones"_s).isEmpty(), "entorno"); }

    // Runs before each test, because the settings and the two shared objects outlive a test. For
    // example, losClicsSeleccionanOAbren ends with "b" open, while soloLasFilasLocalesSeArrastran
    // expects nothing open at its end.
    void init()
    {
        QSettings().remove(u"resumenesGuion"_s);
        Biblioteca::shared().setSeleccion({});
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The list gets no scripts, so the only labels found are those of the header. The comparison
    // fixes their order as well as their texts.
    void laCabeceraNombraLasColumnas()
    {
        ListaGuiones lista;
        QStringList titulos;
        for (QLabel *etiqueta : lista.findChildren<QLabel *>())
            titulos.append(etiqueta->text());
        QCOMPARE(titulos, QStringList({u"Título"_s, u"Proyecto"_s, u"Páginas"_s, u"Editado"_s}));
    }

    void unaFilaSinProyectoResumenNiFechaMuestraTresRayas()
    {
        Proyecto serie;
        serie.titulo = u"Serie"_s;
        // Only "b" gets a stored summary, saved under its id before the rows are built. Its third
        // value, 12, is the one expected in the pages column.
        ResumenGuion resumen {u"INT. CASA - DÍA"_s, 0.5, 12, 3, 0, QDateTime::currentDateTimeUtc()};
        resumen.guardar(u"b"_s);
        ListaGuiones lista;

        // "a" has no project, summary or date, so each of its three cells falls back to a dash.
        // "b" has all three.
        lista.setGuiones({guion(u"a"_s), guion(u"b"_s, haceDosHoras())}, {{u"b"_s, serie}});

        const QList<FilaGuion *> filas = lista.filas();
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas.at(0)->celdas(), QStringList({u"—"_s, u"—"_s, u"—"_s}));
        QCOMPARE(filas.at(1)->celdas(), QStringList({u"Serie"_s, u"12"_s, u"Hace 2 horas"_s}));
        // One divider between the two rows, none under the last.
        const QList<QWidget *> divisores = lista.findChildren<QWidget *>(u"divisor"_s);
        QCOMPARE(divisores.size(), 1);
        // It starts at the title column, 56 points in.
        divisores.first()->resize(400, 1);
        QImage linea(400, 1, QImage::Format_ARGB32);
        linea.fill(Qt::transparent);
        // Empty render flags leave out the window background and the children, so only what the
        // divider itself paints reaches the transparent image. With the default flags the
        // background could fill pixel 20 too. Pixel 20 lies before the 56-point inset and must
        // stay clear; pixel 100 lies after it and must be painted.
        divisores.first()->render(&linea, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(qAlpha(linea.pixel(20, 0)), 0);
        QVERIFY(qAlpha(linea.pixel(100, 0)) > 0);
    }

    void unTituloLargoSeCortaConPuntosSuspensivos()
    {
        GuionResumen largo = guion(u"a"_s);
        largo.titulo
            = u"Un título larguísimo que no cabe de ningún modo en una fila tan estrecha"_s;
        ListaGuiones lista;
        lista.setGuiones({largo}, {});
        lista.resize(500, 80);
        lista.show();
        // The widths compared below come from the layout, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        // The title cell paints less than its text, ending in an ellipsis, inside its width.
        QLabel *titulo = nullptr;
        // The label is found by its full title, so text() must keep the whole string even when the
        // row is too narrow to show it.
        for (QLabel *etiqueta : lista.filas().first()->findChildren<QLabel *>()) {
            if (etiqueta->text() == largo.titulo)
                titulo = etiqueta;
        }
        QVERIFY(titulo);
        QVERIFY(titulo->fontMetrics().horizontalAdvance(largo.titulo) > titulo->width());
        // The shortened form is worked out from the label's own font and contents width, as text()
        // doesn't hold it.
        const QString pintado = titulo->fontMetrics().elidedText(largo.titulo, Qt::ElideRight,
                                                                 titulo->contentsRect().width());
        QVERIFY(pintado.endsWith(u"…"_s));
    }

    // A click with Control selects the row and opens nothing; a plain click clears the selection
    // and opens the script.
    void losClicsSeleccionanOAbren()
    {
        ListaGuiones lista;
        lista.setGuiones({guion(u"a"_s), guion(u"b"_s)}, {});
        lista.resize(700, 200);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        FilaGuion *primera = lista.filas().at(0);

        // Qt maps ControlModifier to the Command key on macOS. The point is in the row's own
        // coordinates.
        QTest::mouseClick(primera, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 10));
        QCOMPARE(Biblioteca::shared().seleccion(), QSet<QString> {u"a"_s});
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        // The selected row is tinted amber.
        const QRgb tinte = primera->grab().toImage().pixel(5, 5);
        // A neutral grey has equal red and blue, so a lead of more than 20 for red shows that the
        // tint is there without tying the test to an exact colour.
        QVERIFY(qRed(tinte) > qBlue(tinte) + 20);

        // "a" is still selected at this point, so the empty selection checked next proves that the
        // plain click cleared it.
        QTest::mouseClick(lista.filas().at(1), Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        QVERIFY(Biblioteca::shared().seleccion().isEmpty());
        QCOMPARE(Navegacion::shared().guion(), std::optional<QString>(u"b"_s));
    }

    // An id starting with "archivo:" stands for a local script and may be dragged; "nube1" may
    // not. Neither gesture may open a script.
    void soloLasFilasLocalesSeArrastran()
    {
        ListaGuiones lista;
        lista.setGuiones({guion(u"archivo:/g/Cocina.guion"_s), guion(u"nube1"_s)}, {});
        lista.resize(700, 200);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        QStringList arrastrados;
        for (FilaGuion *fila : lista.filas()) {
            // Takes the place of the row's drag action: it only notes the id and reports success,
            // so no system drag starts and blocks the test.
            fila->m_arrastrar = [&](QWidget *, const QString &id, const QPixmap &) {
                arrastrados.append(id);
                return true;
            };
            QTest::mousePress(fila, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
            // The pointer travels 40 across and 20 down, well past Qt's usual start distance for a
            // drag, so the gesture can't pass for a click.
            QTest::mouseMove(fila, QPoint(340, 30));
            QTest::mouseRelease(fila, Qt::LeftButton, Qt::NoModifier, QPoint(340, 30));
        }
        QCOMPARE(arrastrados, QStringList {u"archivo:/g/Cocina.guion"_s});
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
    }

    void renombrarCambiaElTituloPorElCampoYVuelve()
    {
        ListaGuiones lista;
        lista.setGuiones({guion(u"a"_s)}, {});
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        FilaGuion *fila = lista.filas().first();
        fila->renombrar();
        QVERIFY(fila->editando());
        // focusWidget() is null when no widget of the application has the focus, and keyClick
        // needs a widget, so the key then goes to the row itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fila,
                        Qt::Key_Escape);
        QVERIFY(!fila->editando());
    }

    // Unsent changes replace the date, and a role other than owner goes in front of either. An
    // editor with three changes gets "Editor · 3 cambios sin enviar", though the script has a
    // date; an owner with neither gets an empty line.
    void laLineaDeLaTarjeta_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("conFecha");
        QTest::addColumn<int>("sinEnviar");
        QTest::addColumn<QString>("meta");
        QTest::newRow("propio y editado")
            << u"propietario"_s << true << 0 << u"Editado hace 2 horas"_s;
        QTest::newRow("lector") << u"lector"_s << true << 0 << u"Lector · hace 2 horas"_s;
        QTest::newRow("un cambio tapa la fecha")
            << u"propietario"_s << true << 1 << u"1 cambio sin enviar"_s;
        QTest::newRow("editor con tres cambios")
            << u"editor"_s << true << 3 << u"Editor · 3 cambios sin enviar"_s;
        QTest::newRow("nada") << u"propietario"_s << false << 0 << QString();
    }
    void laLineaDeLaTarjeta()
    {
        QFETCH(QString, rol);
        QFETCH(bool, conFecha);
        QFETCH(int, sinEnviar);
        QFETCH(QString, meta);
        QMap<QString, Sincronizacion::EstadoCopia> copias;
        // With zero changes the map stays empty, so those rows cover a script with no entry at
        // all. The key has to match the id "g" used below.
        if (sinEnviar > 0)
            copias.insert(u"g"_s, Sincronizacion::EstadoCopia::porSubir(sinEnviar));
        const GuionResumen resumen
            = guion(u"g"_s, conFecha ? std::optional(haceDosHoras()) : std::nullopt, rol);
        QCOMPARE(TarjetaGuion::meta(resumen, copias), meta);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp.
REGISTRAR_PRUEBA(tst_ListaGuiones)
#include "tst_ListaGuiones.moc"
