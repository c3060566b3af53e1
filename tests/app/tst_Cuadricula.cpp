// The grid of script cards, offscreen with real mouse events: its adaptive columns, clicks that
// open or select, the pin star, dragging, renaming, and building only the cards in view.
#include "inicio/Cuadricula.h"

#include "EntornoSesion.h"

#include "almacen/Biblioteca.h"
#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "almacen/Sincronizacion.h"
#include "inicio/CampoNombre.h"
#include "inicio/TarjetaGuion.h"
#include "inicio/TiposInicio.h"

#include "RegistroPruebas.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The title takes what follows the last slash: a gives "Guion a", and a path ending in
// /Cocina.guion gives "Guion Cocina.guion".
QList<GuionResumen> guiones(const QStringList &ids)
{
    QList<GuionResumen> lista;
    for (const QString &id : ids) {
        GuionResumen guion;
        guion.id = id;
        guion.titulo = u"Guion "_s + id.section(u'/', -1);
        guion.rol = u"propietario"_s;
        lista.append(guion);
    }
    return lista;
}

// Compares channel by channel and ignores alpha. The limit is strict: with the default 30, a red
// of 229 matches 200 but 230 does not.
bool parecido(QRgb pixel, const QColor &color, int tolerancia = 30)
{
    return qAbs(qRed(pixel) - color.red()) < tolerancia
        && qAbs(qGreen(pixel) - color.green()) < tolerancia
        && qAbs(qBlue(pixel) - color.blue()) < tolerancia;
}

} // namespace

// Each test builds its own Cuadricula, but the selection, the pins, the open script and the sync
// state live in shared objects that outlast it. init() resets the first three between tests; a
// test that writes a local copy has to remove it itself.
class tst_Cuadricula : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // A point of card `indice` in viewport coordinates, `enTarjeta` from its top-left corner.
    static QPoint punto(const Cuadricula &cuadricula, int indice, const QPointF &enTarjeta)
    {
        // celda() answers in content coordinates, so the scroll offset is taken away: a card at
        // 1000 with the bar at 400 is at 600 in the viewport, where the mouse events are sent.
        return (cuadricula.celda(indice).topLeft() + enTarjeta
                - QPointF(0, cuadricula.verticalScrollBar()->value()))
            .toPoint();
    }

    // Relative to the card, and dependent on the column width, so it has to be asked for after the
    // grid has its final size.
    static QPointF centroPortada(const Cuadricula &cuadricula)
    {
        return TarjetaGuion::geometria(cuadricula.anchoColumna()).portada.center();
    }

    // Grabbing paints the viewport, so each call reflects the current state. Tests read its pixels
    // at viewport coordinates, which match the image at a device pixel ratio of 1.
    static QImage foto(Cuadricula &cuadricula) { return cuadricula.viewport()->grab().toImage(); }

private Q_SLOTS:
    // iniciar() returns an empty text when the environment is ready; anything else stops the whole
    // class here.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_Cuadricula"_s).isEmpty(), "entorno"); }

    void init()
    {
        for (const char *clave : {"recientes", "fijados"})
            QSettings().remove(QLatin1String(clave));
        Biblioteca::shared().setSeleccion({});
        // The second toggle undoes the first, so x does not stay among the pins that later tests
        // compare as a whole list.
        Biblioteca::shared().alternarFijado(u"x"_s);
        Biblioteca::shared().alternarFijado(u"x"_s);
        Navegacion::shared().setGuion(std::nullopt);
    }

    void lasColumnasSeAdaptanAlAncho_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<qreal>("anchoColumna");
        // The narrowest width for three columns: 3 × 172 plus two gaps of 22 is 560.
        QTest::newRow("tres de 172 y sus huecos") << 3 * 172 + 2 * 22 << 3 << 172.0;
        // The 40 points left over from 560 are shared out, so each column grows to (600 - 44) / 3,
        // about 185.3.
        QTest::newRow("tres ensanchadas") << 600 << 3 << (600.0 - 44) / 3;
        // Three columns would need 560, so two remain; an even share would be (540 - 22) / 2 =
        // 259, which the limit of 230 cuts down.
        QTest::newRow("dos que ya no crecen") << 540 << 2 << 230.0;
        QTest::newRow("una que ya no crece") << 300 << 1 << 230.0;
        // Five columns need 948 and six would need 1142, so five share the width at 182.4 each.
        QTest::newRow("cinco") << 1000 << 5 << (1000.0 - 88) / 5;
    }
    void lasColumnasSeAdaptanAlAncho()
    {
        QFETCH(int, ancho);
        QFETCH(int, columnas);
        QFETCH(qreal, anchoColumna);
        Cuadricula cuadricula;
        // Two scripts are enough even for the five-column case, because the count comes from the
        // width and not from how many cards there are.
        cuadricula.setGuiones(guiones({u"a"_s, u"b"_s}), {}, false);
        cuadricula.resize(ancho, 900);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        // The expected widths are worked out from the full width, so a frame or scroll bar taking
        // part of it would upset them.
        QCOMPARE(cuadricula.viewport()->width(), ancho);

        QCOMPARE(cuadricula.columnas(), columnas);
        QCOMPARE(cuadricula.anchoColumna(), anchoColumna);
        // Held at the leading edge, 22 points apart.
        QCOMPARE(cuadricula.celda(0).left(), 0.0);
        if (columnas > 1)
            QCOMPARE(cuadricula.celda(1).left(), anchoColumna + 22);
        else
            QCOMPARE(cuadricula.celda(1).top(), cuadricula.celda(0).bottom() + 28);
    }

    void ctrlClicMarcaSinAbrirYUnClicLimpiaYAbre()
    {
        Cuadricula cuadricula;
        cuadricula.setGuiones(guiones({u"a"_s, u"b"_s, u"c"_s}), {}, false);
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        // Just inside the card's left edge, halfway down the cover, where the selection frame is
        // painted. The check that follows shows that it is not amber beforehand, so the later
        // change comes from the click.
        const QPointF borde(1.5, centroPortada(cuadricula).y());
        QVERIFY(!parecido(foto(cuadricula).pixel(punto(cuadricula, 0, borde)), Marca::ambar()));

        QTest::mouseClick(cuadricula.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          punto(cuadricula, 0, centroPortada(cuadricula)));

        QCOMPARE(Biblioteca::shared().seleccion(), QSet<QString> {u"a"_s});
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QVERIFY(parecido(foto(cuadricula).pixel(punto(cuadricula, 0, borde)), Marca::ambar()));

        // A plain click on another card does two things at once: it drops the mark on a and opens
        // b.
        QTest::mouseClick(cuadricula.viewport(), Qt::LeftButton, Qt::NoModifier,
                          punto(cuadricula, 1, centroPortada(cuadricula)));

        QVERIFY(Biblioteca::shared().seleccion().isEmpty());
        QCOMPARE(Navegacion::shared().guion(), std::optional<QString>(u"b"_s));
        QVERIFY(!parecido(foto(cuadricula).pixel(punto(cuadricula, 0, borde)), Marca::ambar()));
    }

    void laEstrellaFijaSinAbrirNiSeleccionarYSeVeSiFijadaOEncima()
    {
        Cuadricula cuadricula;
        cuadricula.setGuiones(guiones({u"a"_s, u"b"_s, u"c"_s}), {}, false);
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        const TarjetaGuion::Geometria g = TarjetaGuion::geometria(cuadricula.anchoColumna());
        // Inside the star's dark disc, beside its glyph.
        const QPointF disco = g.estrella.center() + QPointF(0, 11);
        // Takes a new picture on every call, so the same point can be checked again after a hover
        // or a pin.
        auto oscuro = [&](int indice) {
            return qGray(foto(cuadricula).pixel(punto(cuadricula, indice, disco))) < 160;
        };
        QVERIFY(!oscuro(2));

        QTest::mouseMove(cuadricula.viewport(), punto(cuadricula, 2, centroPortada(cuadricula)));
        // tarjeta() returns null for a card that has not been built, hence the check before
        // encima().
        QTRY_VERIFY(cuadricula.tarjeta(u"c"_s) && cuadricula.tarjeta(u"c"_s)->encima());
        QTRY_VERIFY(oscuro(2));
        // The star lies within the card, so the click must be taken by the star alone: the lines
        // below confirm that it neither opens nor selects.
        QTest::mouseClick(cuadricula.viewport(), Qt::LeftButton, Qt::NoModifier,
                          punto(cuadricula, 2, g.estrella.center()));

        QCOMPARE(Biblioteca::shared().fijados(), QStringList {u"c"_s});
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QVERIFY(Biblioteca::shared().seleccion().isEmpty());

        // Away from it, a pinned card keeps its star; an unpinned one shows none.
        QTest::mouseMove(cuadricula.viewport(), punto(cuadricula, 0, centroPortada(cuadricula)));
        QTRY_VERIFY(!cuadricula.tarjeta(u"c"_s)->encima());
        QVERIFY(oscuro(2));
        QVERIFY(!oscuro(1));
        // Card a is not pinned either; its star shows because the mouse now rests on it.
        QVERIFY(oscuro(0));
        QVERIFY(cuadricula.tarjeta(u"c"_s)->conEstrella(true));
        QVERIFY(!cuadricula.tarjeta(u"b"_s)->conEstrella(false));

        // Once more: unpinned.
        QTest::mouseMove(cuadricula.viewport(), punto(cuadricula, 2, centroPortada(cuadricula)));
        // Pinning has not moved c from index 2, so the same point still hits its star.
        QTest::mouseClick(cuadricula.viewport(), Qt::LeftButton, Qt::NoModifier,
                          punto(cuadricula, 2, g.estrella.center()));
        QVERIFY(Biblioteca::shared().fijados().isEmpty());
    }

    void soloLasTarjetasLocalesSeArrastran()
    {
        // The archivo: prefix and a path in the local folder make this id a local script; nube1
        // has neither.
        const QString local = u"archivo:"_s + GuardadoLocal::carpeta() + u"/Cocina.guion"_s;
        Cuadricula cuadricula;
        cuadricula.setGuiones(guiones({local, u"nube1"_s}), {}, false);
        QStringList arrastrados;
        // Takes the place of the real drag, which would wait for a drop: it notes the id and
        // reports the drag as done.
        cuadricula.m_arrastrar = [&](QWidget *, const QString &id, const QPixmap &) {
            arrastrados.append(id);
            return true;
        };
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));

        for (int indice : {0, 1}) {
            const QPoint desde = punto(cuadricula, indice, centroPortada(cuadricula));
            QTest::mousePress(cuadricula.viewport(), Qt::LeftButton, Qt::NoModifier, desde);
            // The move covers 60 points counting both axes, well past Qt's default distance of 10
            // for starting a drag.
            QTest::mouseMove(cuadricula.viewport(), desde + QPoint(30, 30));
            QTest::mouseRelease(cuadricula.viewport(), Qt::LeftButton, Qt::NoModifier,
                                desde + QPoint(30, 30));
        }

        QCOMPARE(arrastrados, QStringList {local});
        // The caller owns the data, so it is held in a unique_ptr. For an id that cannot be
        // dragged the result is null and there is nothing to free.
        std::unique_ptr<QMimeData> datos(Arrastrable::datos(local));
        QCOMPARE(datos->text(), local);
        QVERIFY(!Arrastrable::datos(u"nube1"_s));
        // A drag opens nothing.
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
    }

    // The badge's and the star's texts are their tooltips.
    void lasAyudasDeLaInsigniaYLaEstrella()
    {
        Cuadricula cuadricula;
        cuadricula.setGuiones(guiones({u"nube1"_s}), {}, true);
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        const TarjetaGuion::Geometria g = TarjetaGuion::geometria(cuadricula.anchoColumna());
        // Sends the help event straight to the viewport, which avoids waiting for the hover delay.
        // With no tooltip on screen it returns an empty text, so an old one is not mistaken for an
        // answer.
        auto ayuda = [&](const QPointF &enTarjeta) {
            const QPoint lugar = punto(cuadricula, 0, enTarjeta);
            QHelpEvent evento(QEvent::ToolTip, lugar, cuadricula.viewport()->mapToGlobal(lugar));
            QApplication::sendEvent(cuadricula.viewport(), &evento);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };

        QCOMPARE(ayuda(g.insignia.center()), u"En Tavorline"_s);
        // The star of an unpinned card shows only under the mouse, so the card is hovered before
        // its text is asked for.
        QTest::mouseMove(cuadricula.viewport(), punto(cuadricula, 0, centroPortada(cuadricula)));
        QTRY_VERIFY(cuadricula.tarjeta(u"nube1"_s)->encima());
        QCOMPARE(ayuda(g.estrella.center()), u"Fijar"_s);
        Biblioteca::shared().alternarFijado(u"nube1"_s);
        QCOMPARE(ayuda(g.estrella.center()), u"Quitar de Fijados"_s);
        // Undoes the pin, which is kept in the shared library and not in this grid.
        Biblioteca::shared().alternarFijado(u"nube1"_s);
    }

    // For assistive technologies each card is an item: its title, then its badge and its line.
    void cadaTarjetaEsUnElementoConSuInsigniaYSuLinea()
    {
        CopiaLocal copia;
        // The two pending entries are what the badge counts as "2 cambios sin enviar". The copy
        // must be on disk before refrescar(), which makes the shared sync state take it up.
        copia.estado = u"AAAA"_s;
        copia.pendientes = {u"BBBB"_s, u"CCCC"_s};
        QVERIFY(!copia.guardar(u"nube1"_s, CopiaLocal::carpeta()));
        Sincronizacion::shared().refrescar();
        QList<GuionResumen> lista = guiones({u"nube1"_s, u"nube2"_s});
        // An empty title, to see the name that the card falls back to.
        lista[1].titulo.clear();
        Cuadricula cuadricula;
        cuadricula.setGuiones(lista, {}, true);
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        Biblioteca::shared().setSeleccion({u"nube2"_s});

        QAccessibleInterface *accesible
            = QAccessible::queryAccessibleInterface(cuadricula.viewport());
        QVERIFY(accesible);
        QCOMPARE(accesible->role(), QAccessible::List);
        QCOMPARE(accesible->childCount(), 2);
        QAccessibleInterface *primera = accesible->child(0);
        QCOMPARE(primera->role(), QAccessible::ListItem);
        QCOMPARE(primera->text(QAccessible::Name), u"Guion nube1"_s);
        QCOMPARE(primera->text(QAccessible::Description), u"2 cambios sin enviar"_s);
        QVERIFY(!primera->state().selected);
        // The accessible items obtained earlier are kept and read again after setGuiones, so they
        // must follow the new data of their card. The owner's role adds no line, while lector
        // does.
        QList<GuionResumen> conFecha = lista;
        conFecha[0].rol = u"lector"_s;
        // 7260 seconds back: the extra minute keeps the time clear of the two-hour boundary, so
        // the text reads 2 hours.
        conFecha[1].actualizado
            = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 60).toString(Qt::ISODate);
        cuadricula.setGuiones(conFecha, {}, true);
        QCOMPARE(primera->text(QAccessible::Description),
                 u"2 cambios sin enviar. Lector · 2 cambios sin enviar"_s);
        QAccessibleInterface *segunda = accesible->child(1);
        QCOMPARE(segunda->text(QAccessible::Description), u"En Tavorline. Editado hace 2 horas"_s);
        cuadricula.setGuiones(lista, {}, true);
        QCOMPARE(segunda->text(QAccessible::Name), u"Sin título"_s);
        QCOMPARE(segunda->text(QAccessible::Description), u"En Tavorline"_s);
        QVERIFY(segunda->state().selected);
        QCOMPARE(accesible->indexOfChild(segunda), 1);
        // rect() and childAt() both use screen coordinates, so the centre of an item can be passed
        // on without conversion.
        QCOMPARE(accesible->childAt(segunda->rect().center().x(), segunda->rect().center().y()),
                 segunda);
        Biblioteca::shared().setSeleccion({});
        // init() does not delete local copies, so this one is removed here and the sync state
        // refreshed; otherwise nube1 would still have pending changes in later tests.
        CopiaLocal::eliminar(u"nube1"_s, CopiaLocal::carpeta());
        Sincronizacion::shared().refrescar();
    }

    void renombrarPoneElCampoSobreElTituloYEscapeLoQuita()
    {
        Cuadricula cuadricula;
        cuadricula.setGuiones(guiones({u"a"_s, u"b"_s}), {}, false);
        cuadricula.resize(600, 700);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));

        cuadricula.renombrar(u"b"_s);

        CampoNombre *campo = cuadricula.findChild<CampoNombre *>();
        QVERIFY(campo && campo->isVisible());
        QCOMPARE(campo->text(), u"Guion b"_s);
        QVERIFY(cuadricula.tarjeta(u"b"_s)->editando());
        // The title's rectangle is relative to the card, so it is moved to the card's place. No
        // scroll correction is needed, as the two cards fit without scrolling.
        const QRectF titulo = TarjetaGuion::geometria(cuadricula.anchoColumna())
                                  .titulo.translated(cuadricula.celda(1).topLeft());
        QVERIFY(campo->geometry().contains(titulo.center().toPoint()));

        QTest::keyClick(campo, Qt::Key_Escape);
        QVERIFY(!cuadricula.tarjeta(u"b"_s)->editando());
        // Editing ends at once, but the field may be destroyed later from the event loop, so its
        // disappearance is waited for.
        QTRY_VERIFY(!cuadricula.findChild<CampoNombre *>());
    }

    void soloSeConstruyenLasTarjetasALaVista()
    {
        QStringList ids;
        for (int i = 0; i < 2000; ++i)
            ids.append(u"g%1"_s.arg(i));
        Cuadricula cuadricula;
        cuadricula.resize(1180, 820);
        cuadricula.setGuiones(guiones(ids), {}, false);
        cuadricula.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadricula));
        // Painting is forced before counting, because an exposed window does not guarantee that
        // the cards in view have been built.
        foto(cuadricula);

        const int porFila = cuadricula.columnas();
        const qreal fila = TarjetaGuion::geometria(cuadricula.anchoColumna()).alto + 28;
        // The two extra rows cover those cut off at the top and bottom edges. If a row measured
        // 300, the result would be int(2.73) + 2 = 4.
        const int filasALaVista = int(820 / fila) + 2;
        QVERIFY(cuadricula.tarjetasConstruidas() > 0);
        QVERIFY2(cuadricula.tarjetasConstruidas() <= porFila * filasALaVista,
                 qPrintable(QString::number(cuadricula.tarjetasConstruidas())));
        QVERIFY(!cuadricula.tarjeta(u"g1999"_s));

        // Set again with the same scripts, the cards built stay; a changed script is rebuilt.
        TarjetaGuion *primera = cuadricula.tarjeta(u"g0"_s);
        QList<GuionResumen> otraVez = guiones(ids);
        otraVez[1].titulo = u"Otro"_s;
        cuadricula.setGuiones(otraVez, {}, false);
        QCOMPARE(cuadricula.tarjeta(u"g0"_s), primera);
        // The card with the changed title has been dropped and is not there until the next paint.
        QVERIFY(!cuadricula.tarjeta(u"g1"_s));

        cuadricula.verticalScrollBar()->setValue(cuadricula.verticalScrollBar()->maximum());
        foto(cuadricula);
        QVERIFY(cuadricula.tarjeta(u"g1999"_s));
        // The bound is doubled because cards built at the top may still be alive beside those at
        // the end; it stays far below 2000 all the same.
        QVERIFY(cuadricula.tarjetasConstruidas() <= 2 * porFila * filasALaVista);
    }
};

REGISTRAR_PRUEBA(tst_Cuadricula)
#include "tst_Cuadricula.moc"
