/*
 * Tests the canvas that draws a screenplay's sheets, note and proposal cards, scene numbers,
 * bookmarks and revision marks around the text. Ventana joins a real view and canvas with test
 * drawing and data objects, whose callbacks the tests set to decide which cards exist and how they
 * look. A call to pintar paints the canvas into an image and rebuilds its lists of cards,
 * bookmarks and asterisks; the tests then read the pixels or the lists and click at the recorded
 * frames. Data changed after a paint therefore shows up in the lists after the next one.
 */
#include "LienzoPrueba.h"

#include "editor/ControlEditor.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString encabezado = QStringLiteral("e00000001");
const QString accion = QStringLiteral("e00000002");

Renglon renglon(const QString &id, const QString &tipo, const QString &texto)
{
    return Renglon(id, tipo, {Tramo {texto, {}}});
}

// One line of each kind the tests need, short enough for one sheet. The last line's id, e00000004,
// carries the proposal in the click test.
QList<Renglon> escena()
{
    return {
        renglon(encabezado, QStringLiteral("scene_heading"), QStringLiteral("INT. COCINA - NOCHE")),
        renglon(accion, QStringLiteral("action"), QStringLiteral("Marta cuenta monedas.")),
        renglon(QStringLiteral("e00000003"), QStringLiteral("character"), QStringLiteral("MARTA")),
        renglon(QStringLiteral("e00000004"), QStringLiteral("dialogue"),
                QStringLiteral("No alcanza."))};
}

// The id doubles as the content. An open note has no resuelta key at all; a resolved one holds an
// object there, and the canvas then gives it no card.
QJsonObject nota(const QString &id, bool resuelta = false)
{
    QJsonObject registro {{QStringLiteral("id"), id}, {QStringLiteral("contenido"), id}};
    if (resuelta)
        registro.insert(QStringLiteral("resuelta"), QJsonObject {{QStringLiteral("por"), 1}});
    return registro;
}

// Cards of a fixed size, as the notes part would draw them.
QRectF tarjetaFija(QPainter &pintor, const QPointF &en)
{
    // The returned frame is what the canvas keeps for clicks and for placing the next card, so it
    // must match the painted area.
    const QRectF marco(en, QSizeF(172.5, 40));
    pintor.fillRect(marco, Qt::yellow);
    return marco;
}

// The window of the test: the text view and a field that can take the focus away from it.
struct Ventana
{
    // Declared first: the canvas reads them until the window takes it down.
    DibujoLienzoPrueba dibujo;
    DatosLienzoPrueba datos;
    QWidget ventana;
    QLineEdit *campo = new QLineEdit(&ventana);
    VistaGuion *vista = new VistaGuion(&ventana);
    Lienzo *lienzo = nullptr;

    explicit Ventana(QSize tamano = QSize(1400, 800))
    {
        auto *disposicion = new QVBoxLayout(&ventana);
        disposicion->addWidget(campo);
        disposicion->addWidget(vista);
        ventana.resize(tamano);
        lienzo = new Lienzo(*vista); // the scene owns it
        lienzo->ponerDibujoHoja(&dibujo);
        lienzo->ponerDibujoTarjetas(&dibujo);
        lienzo->ponerDatos(&datos);
    }
};

// Draws the whole canvas once, which rebuilds its click lists; one pixel per point.
QImage pintar(Lienzo &lienzo)
{
    // The canvas's corner lands on the image's, so the tests use canvas coordinates directly as
    // pixel positions. The transparent fill lets a test tell unpainted places by an alpha of 0.
    const QRectF todo = lienzo.boundingRect();
    QImage imagen(todo.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    lienzo.scene()->render(&pintor, QRectF(imagen.rect()), todo);
    return imagen;
}

// Looks for an exact match, so it suits flat fills, not blended edges. The zone grows to whole
// pixels and is cut to the image; a zone outside it has no pixels and gives false.
bool hayColor(const QImage &imagen, const QRectF &zona, const QColor &color)
{
    const QRect r = zona.toAlignedRect().intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (imagen.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// Ink is a pixel darker than mid grey and more than half opaque. The alpha test is needed because
// an unpainted transparent pixel reads as black, with a grey of 0.
bool hayTinta(const QImage &imagen, const QRectF &zona)
{
    const QRect r = zona.toAlignedRect().intersected(imagen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(imagen.pixel(x, y)) < 128 && qAlpha(imagen.pixel(x, y)) > 128)
                return true;
        }
    }
    return false;
}

// Scrolls the point into view before mapping it, since the mapping depends on the scroll position.
// The wait before the press is longer than the double-click interval, so two calls in a row count
// as two single clicks.
void clic(VistaGuion &vista, const QPointF &enLienzo)
{
    vista.centerOn(enLienzo);
    const int pausa = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20;
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.mapFromScene(enLienzo), pausa);
}

// Waits up to two seconds, letting events run between looks, for a menu to pop up. Returns null if
// none does, so callers check the result before using it.
QMenu *menuAbierto()
{
    QDeadlineTimer limite(2000);
    while (!limite.hasExpired()) {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            return menu;
        QTest::qWait(10);
    }
    return nullptr;
}

QStringList titulos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions())
        lista.append(accion->isSeparator() ? QStringLiteral("-") : accion->text());
    return lista;
}

} // namespace

// The canvas's distances, in points: sheets of 612 by 792, 36 apart, with 32 of margin around them
// and a card column of 195 beside them. Most expected sizes and places below are built from these.
class tst_Lienzo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
    }

    // The height is both margins plus 828 a sheet (792 and the gap of 36) less the gap after the
    // last one: for three sheets 64 + 2484 - 36 = 2512.
    void altoSegunLasHojas_data()
    {
        QTest::addColumn<int>("hojas");
        QTest::addColumn<qreal>("alto");
        QTest::newRow("una") << 1 << 856.0;
        QTest::newRow("tres") << 3 << 2512.0;
        QTest::newRow("diez") << 10 << 2.0 * 32 + 10 * 828 - 36;
    }
    void altoSegunLasHojas()
    {
        QFETCH(int, hojas);
        QFETCH(qreal, alto);
        Ventana v;
        const qreal ancho = v.lienzo->boundingRect().width();
        v.lienzo->ponerHojas(hojas);
        QCOMPARE(v.lienzo->hojas(), hojas);
        QCOMPARE(v.lienzo->boundingRect().height(), alto);
        QCOMPARE(v.lienzo->boundingRect().width(), ancho);
        QCOMPARE(v.vista->scene()->sceneRect(), v.lienzo->boundingRect());
        // The same count again changes nothing.
        v.lienzo->ponerHojas(hojas);
        QCOMPARE(v.lienzo->boundingRect().height(), alto);
    }

    // A view shown and then closed takes its canvas with it; its viewport's last events, sent
    // while the view's base classes take it down, no longer reach the canvas (the sanitizers
    // preset reports the call through the half-destroyed view that this once made).
    void cerrarLaVistaSeLlevaElLienzo()
    {
        Ventana v;
        v.vista->mostrar(
            {renglon(Renglon::nuevoId(), QStringLiteral("action"), QStringLiteral("Entra Ana."))});
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        QPointer<Lienzo> lienzo(v.lienzo);
        QPointer<QWidget> viewport(v.vista->viewport());
        // Deleting the view by hand takes the canvas with it, and both guarded pointers turn null
        // when their objects die. The window no longer lists the view as a child, so its own end
        // does not delete it twice, and it must still be able to lay out the field.
        delete v.vista;
        QVERIFY(lienzo.isNull());
        QVERIFY(viewport.isNull());
        v.ventana.resize(900, 700);
        QVERIFY(v.campo->isVisible());
    }

    void lasHojasSiguenAlTexto()
    {
        Ventana v;
        QList<Renglon> largo;
        // A fresh id for each line keeps the 120 lines distinct. They fill more than one sheet,
        // and the canvas must follow the count that repaginar returns.
        for (int i = 0; i < 120; ++i)
            largo.append(renglon(Renglon::nuevoId(), QStringLiteral("action"),
                                 QStringLiteral("Una linea de accion numero %1.").arg(i)));
        v.vista->mostrar(largo);
        const int hojas = v.vista->repaginar();
        QVERIFY(hojas > 1);
        QCOMPARE(v.lienzo->hojas(), hojas);
        QCOMPARE(v.lienzo->boundingRect().height(), 64.0 + 828 * hojas - 36);
    }

    // The least width is the sheet with both margins, 612 + 64 = 676, and 195 more with the card
    // column, 871. A narrower view falls back on these.
    void anchoYSitioDeLasHojas_data()
    {
        QTest::addColumn<int>("anchoVentana");
        QTest::addColumn<bool>("tarjetas");
        QTest::addColumn<qreal>("anchoMinimo");
        QTest::newRow("estrecha") << 300 << false << 676.0;
        QTest::newRow("estrecha con tarjetas") << 300 << true << 871.0;
        QTest::newRow("ancha") << 1600 << false << 676.0;
        QTest::newRow("ancha con tarjetas") << 1600 << true << 871.0;
    }
    void anchoYSitioDeLasHojas()
    {
        QFETCH(int, anchoVentana);
        QFETCH(bool, tarjetas);
        QFETCH(qreal, anchoMinimo);
        Ventana v(QSize(anchoVentana, 600));
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        v.lienzo->ponerNotasVisibles(tarjetas);

        const qreal visible = v.vista->viewport()->width() / v.vista->transform().m11();
        const qreal ancho = std::max(visible, anchoMinimo);
        QVERIFY(std::abs(v.lienzo->boundingRect().width() - ancho) <= 0.5);
        // The sheet is centred unless that would push the card column off the right side. At a
        // width of 871 with cards the centre is round(129.5) = 130, but the column leaves room for
        // 871 - 612 - 195 - 32 = 32, so x is 32.
        const qreal centro = std::round((ancho - 612) / 2);
        const qreal x = tarjetas ? std::min(centro, ancho - 612 - 195 - 32) : centro;
        QCOMPARE(v.lienzo->xHoja(), std::max(x, 32.0));
        QVERIFY(v.lienzo->xHoja() >= 32);
        // The text starts at the top-left corner of the first sheet's text area.
        QCOMPARE(v.vista->origenTexto(), QPointF(v.lienzo->xHoja() + 108, 32 + 72));
    }

    // A view wide enough for the sheet but not for the card column beside it scrolls sideways
    // only while that column holds a card, and then as far as the card's edge.
    void laColumnaDeTarjetasSoloSeDesplazaConTarjetas()
    {
        Ventana v(QSize(800, 600));
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.dibujo.tarjetaDe = [](QPainter &p, const QJsonObject &, const QPointF &en) {
            return tarjetaFija(p, en);
        };
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        v.lienzo->ponerNotasVisibles(true);
        v.vista->ponerZoom(0.75); // one pixel a point
        QScrollBar *barra = v.vista->horizontalScrollBar();
        // At one pixel a point the view must lie between the two least widths, 676 and 871, or the
        // test would prove nothing about the column.
        QVERIFY(v.vista->viewport()->width() >= 612 + 2 * 32);
        QVERIFY(v.vista->viewport()->width() < 871);
        pintar(*v.lienzo);
        QTRY_VERIFY(!barra->isVisible());

        v.datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {{accion, {nota("n1")}}};
        };
        pintar(*v.lienzo);
        QTRY_VERIFY(barra->isVisible());
        barra->setValue(barra->maximum());
        QCOMPARE(v.lienzo->tarjetas.size(), 1);
        const QRectF carta = v.lienzo->tarjetas.constFirst().marco;
        QVERIFY(v.vista->mapFromScene(carta.topRight()).x() <= v.vista->viewport()->width());

        // Resolved, it leaves nothing to scroll to.
        v.datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {{accion, {nota("n1", true)}}};
        };
        pintar(*v.lienzo);
        QTRY_VERIFY(!barra->isVisible());
    }

    // Whatever the window's height, one page about as tall as the view settles with its scroll
    // bars: neither one's showing brings the other in and out for ever.
    void lasBarrasSeAsientan()
    {
        Ventana v(QSize(800, 900));
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        v.lienzo->ponerNotasVisibles(true);
        v.vista->ponerZoom(0.75); // one pixel a point
        // Counts each showing and hiding of either scroll bar. Returning false lets the event go
        // on to the bar.
        struct Vueltas : QObject
        {
            int cuenta = 0;
            bool eventFilter(QObject *, QEvent *evento) override
            {
                if (evento->type() == QEvent::Show || evento->type() == QEvent::Hide)
                    ++cuenta;
                return false;
            }
        } vueltas;
        v.vista->horizontalScrollBar()->installEventFilter(&vueltas);
        v.vista->verticalScrollBar()->installEventFilter(&vueltas);
        // The page and its margins are 856 pt tall; the heights run across the one where the
        // horizontal bar's height decides whether the vertical one is needed.
        for (int alto = 880; alto <= 960; alto += 2) {
            v.ventana.resize(800, alto);
            // The first 20 rounds of events let the layout settle after the resize; the count is
            // then zeroed, and 50 more must pass without a change. Bars that brought each other in
            // and out would keep adding to it.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            vueltas.cuenta = 0;
            for (int i = 0; i < 50; ++i)
                QCoreApplication::processEvents();
            QVERIFY2(vueltas.cuenta == 0,
                     qPrintable(QStringLiteral("a %1 px las barras cambian %2 veces")
                                    .arg(alto)
                                    .arg(vueltas.cuenta)));
            QVERIFY2(!v.vista->horizontalScrollBar()->isVisible(),
                     qPrintable(QString::number(alto)));
        }
    }

    // Of four notes and one proposal three cards remain: n1, n2 and the proposal. The note vieja
    // is resolved, and n3 hangs on an id the text does not have. The proposal has no id of its
    // own, so its card's id is propuesta: with nothing after the colon.
    void lasTarjetasSeApilan()
    {
        Ventana v;
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {
                {accion, {nota("n1"), nota("vieja", true), nota("n2")}},
                {QStringLiteral("sin-sitio"), {nota("n3")}}};
        };
        v.datos.propuestasDe = [] {
            return QList<Lienzo::ItemPropuesta> {{accion, std::nullopt, {}, QString()}};
        };
        v.dibujo.tarjetaDe = [](QPainter &p, const QJsonObject &, const QPointF &en) {
            return tarjetaFija(p, en);
        };
        v.dibujo.tarjetaPropuestaDe
            = [](QPainter &p, const Lienzo::ItemPropuesta &, const QPointF &en) {
                  return tarjetaFija(p, en);
              };
        v.dibujo.iconoDe = [](QPainter &p, const QRectF &marco) {
            p.fillRect(marco, Qt::blue);
        };
        v.lienzo->ponerNotasVisibles(true);
        pintar(*v.lienzo);

        // Resolved threads and lines without a place give no card; notes before proposals.
        const auto &tarjetas = v.lienzo->tarjetas;
        // tarjetas refers to the canvas's own list, so after each later pintar the same name shows
        // the rebuilt one.
        QCOMPARE(tarjetas.size(), 3);
        QCOMPARE(tarjetas.at(0).notaId, QStringLiteral("n1"));
        QCOMPARE(tarjetas.at(1).notaId, QStringLiteral("n2"));
        QCOMPARE(tarjetas.at(2).notaId, QStringLiteral("propuesta:"));
        // Line positions count from the text's origin; adding it gives the height on the canvas.
        // The first card starts there, and with cards 40 high and 6 apart the next two start at y
        // + 46 and y + 92.
        const qreal y = v.vista->posiciones().value(accion) + v.vista->origenTexto().y();
        QCOMPARE(tarjetas.at(0).marco.top(), y);
        QCOMPARE(tarjetas.at(0).marco.left(), v.lienzo->xHoja() + 612 + 12);
        for (int i = 1; i < tarjetas.size(); ++i)
            QCOMPARE(tarjetas.at(i).marco.top(), tarjetas.at(i - 1).marco.bottom() + 6);

        // Without the column the notes become icons 12 pt apart; proposals keep their card.
        v.lienzo->ponerNotasVisibles(false);
        pintar(*v.lienzo);
        QCOMPARE(tarjetas.size(), 3);
        // The order turns round: the proposal's card now comes first and the icons after it. An
        // icon is a square of 10.5 whose right edge stands 25.2 in from the sheet's, so it starts
        // 576.3 from the sheet's left.
        QCOMPARE(tarjetas.at(0).notaId, QStringLiteral("propuesta:"));
        QCOMPARE(tarjetas.at(1).marco,
                 QRectF(v.lienzo->xHoja() + 612 - 25.2 - 10.5, y, 10.5, 10.5));
        QCOMPARE(tarjetas.at(2).marco.top(), y + 12);

        // Focus mode hides them all.
        v.lienzo->ocultarNotas = true;
        pintar(*v.lienzo);
        QVERIFY(tarjetas.isEmpty());
    }

    void losClicsLleganASuDestino()
    {
        Ventana v;
        ControlEditor control;
        v.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.ventana));
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.datos.menuPropuestaDe
            = [&control](const QString &renglonId, const std::optional<QString> &propuestaId) {
                  return control.menuPropuesta(renglonId, propuestaId);
              };
        QObject::connect(v.lienzo, &Lienzo::notaElegida, &control,
                         [&control](const QString &notaId, const QString &renglonId) {
                             control.notaAbierta = NotaAbierta {notaId, renglonId};
                         });
        v.datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {{accion, {nota("n1")}}};
        };
        v.datos.propuestasDe = [] {
            return QList<Lienzo::ItemPropuesta> {
                {QStringLiteral("e00000004"), QStringLiteral("e00000004"), {}, QString()}};
        };
        v.dibujo.tarjetaDe = [](QPainter &p, const QJsonObject &, const QPointF &en) {
            return tarjetaFija(p, en);
        };
        v.dibujo.tarjetaPropuestaDe
            = [](QPainter &p, const Lienzo::ItemPropuesta &, const QPointF &en) {
                  return tarjetaFija(p, en);
              };
        v.lienzo->ponerNotasVisibles(true);
        v.datos.escenaDe = [](const QString &id) {
            return Lienzo::DatosEscena {id == encabezado};
        };
        QList<Lienzo::MarcaRevision> limpiadas;
        QObject::connect(v.lienzo, &Lienzo::limpiarRevisionPedida,
                         [&](const Lienzo::MarcaRevision &m) { limpiadas.append(m); });
        // The mark names a change in the action line; without one its asterisk would offer no
        // menu. At that line's height it falls on sheet 0, which paginasConCambios then reports.
        const Lienzo::MarcaRevision marca {v.vista->posiciones().value(accion),
                                           {{accion, QStringLiteral("cambio"), 0, 4}}};
        v.lienzo->marcasRevision = {marca};
        QStringList quitados;
        QObject::connect(v.lienzo, &Lienzo::quitarMarcadorPedido,
                         [&](const QString &id) { quitados.append(id); });
        pintar(*v.lienzo);
        QCOMPARE(v.lienzo->asteriscos.size(), 1);
        QCOMPARE(v.lienzo->marcadores.size(), 1);
        QCOMPARE(v.lienzo->tarjetas.size(), 2);
        QCOMPARE(v.lienzo->paginasConCambios(), QSet<int> {0});

        // The asterisk offers clearing its line's revision.
        clic(*v.vista, v.lienzo->asteriscos.constFirst().marco.center());
        QMenu *menu = menuAbierto();
        QVERIFY(menu);
        QCOMPARE(titulos(*menu), QStringList {QStringLiteral("Limpiar revisión en la línea")});
        menu->actions().constFirst()->trigger();
        // Triggering the action does not close the menu, so it is closed by hand; one left open
        // would be what menuAbierto finds after the next click.
        menu->close();
        QCOMPARE(limpiadas, QList<Lienzo::MarcaRevision> {marca});

        // A note card opens its thread.
        clic(*v.vista, v.lienzo->tarjetas.at(0).marco.center());
        QCOMPARE(control.notaAbierta.value(), (NotaAbierta {QStringLiteral("n1"), accion}));

        // A proposal card pops up the controller's proposal menu (empty without a session).
        const std::unique_ptr<QMenu> deLaPropuesta
            = v.lienzo->menuEn(v.lienzo->tarjetas.at(1).marco.center());
        // menuEn hands the menu to the caller without showing it, so a menu with no entries can
        // still be told from no menu at all.
        QVERIFY(deLaPropuesta);
        QVERIFY(deLaPropuesta->actions().isEmpty());

        // The bookmark offers removing it.
        clic(*v.vista, v.lienzo->marcadores.constFirst().marco.center());
        menu = menuAbierto();
        QVERIFY(menu);
        QCOMPARE(titulos(*menu), QStringList {QStringLiteral("Eliminar marcador")});
        menu->actions().constFirst()->trigger();
        menu->close();
        QCOMPARE(quitados, QStringList {encabezado});

        // Anywhere else on a sheet, the text takes the focus.
        v.campo->setFocus();
        QTRY_VERIFY(v.campo->hasFocus());
        // A point in the sheet's left margin: the text starts 108 in, and no clickable frame lies
        // there. The field holds the focus first, so that the change can be seen.
        clic(*v.vista, QPointF(v.lienzo->xHoja() + 20, 32 + 300));
        QTRY_VERIFY(v.vista->hasFocus());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void numerosDeEscena_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<QString>("posicion");
        QTest::addColumn<bool>("izquierda");
        QTest::addColumn<bool>("derecha");
        QTest::newRow("izquierda") << true << "izquierda" << true << false;
        QTest::newRow("derecha") << true << "derecha" << false << true;
        QTest::newRow("ambos") << true << "ambos" << true << true;
        QTest::newRow("ocultos") << false << "ambos" << false << false;
    }
    void numerosDeEscena()
    {
        QFETCH(bool, mostrar);
        QFETCH(QString, posicion);
        QFETCH(bool, izquierda);
        QFETCH(bool, derecha);
        Ventana v;
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.lienzo->configuracion.mostrarNumeros = mostrar;
        v.lienzo->configuracion.posicionNumeros = posicion;
        const QImage imagen = pintar(*v.lienzo);
        const qreal y = v.vista->escenas().constFirst().y + v.vista->origenTexto().y();
        const qreal x = v.lienzo->xHoja();
        // Each strip is 20 wide and stands 43.2 in from its edge of the sheet. The left one ends
        // at 63.2, clear of the text, which starts at 108, so ink found there is the number's.
        QCOMPARE(hayTinta(imagen, QRectF(x + 43.2, y, 20, 13)), izquierda);
        QCOMPARE(hayTinta(imagen, QRectF(x + 612 - 43.2 - 20, y, 20, 13)), derecha);
    }

    void revisionEnLasHojasConCambios()
    {
        Ventana v;
        v.lienzo->ponerHojas(2);
        QList<QPair<int, std::optional<QString>>> encabezados;
        v.dibujo.encabezadosDe = [&](QPainter &, int pagina, const QJsonObject &,
                                     const Lienzo::DatosDocumento &datos, const QRectF &, bool) {
            encabezados.append({pagina, datos.revision});
        };
        v.datos.documentoDe = [] {
            Lienzo::DatosDocumento datos;
            datos.titulo = QStringLiteral("Monedas");
            return datos;
        };
        // Height 928 in the text falls on the second sheet, 928 / 828 rounding down to 1, as pages
        // count from 0. A mark without changes still tints its sheet and gets an asterisk.
        v.lienzo->marcasRevision = {{828 + 100, {}}};
        v.lienzo->colorRevision = QColor(Qt::blue);
        v.lienzo->revisionActiva = true;
        v.lienzo->encabezadoRevision = QStringLiteral("Revisión azul");
        QCOMPARE(v.lienzo->paginasConCambios(), QSet<int> {1});
        const QImage imagen = pintar(*v.lienzo);
        const qreal x = v.lienzo->xHoja();
        // The same spot, 20 in and 400 down, on both sheets: the unchanged one stays white, the
        // changed one takes the revision colour, and it alone is given the revision heading.
        QCOMPARE(imagen.pixelColor(int(x + 20), 32 + 400), QColor(Qt::white));
        QCOMPARE(imagen.pixelColor(int(x + 20), 32 + 828 + 400), QColor(Qt::blue));
        const QList<QPair<int, std::optional<QString>>> esperados {
            {0, std::nullopt}, {1, QStringLiteral("Revisión azul")}};
        QCOMPARE(encabezados, esperados);
        // The asterisk stands 36 pt in from the sheet's right edge, at the mark's height.
        QCOMPARE(v.lienzo->asteriscos.size(), 1);
        QCOMPARE(v.lienzo->asteriscos.constFirst().marco.right(), x + 612 - 36);
        QCOMPARE(v.lienzo->asteriscos.constFirst().marco.top(),
                 828 + 100 + v.vista->origenTexto().y());
    }

    void alImprimirSoloLoQueVaEnElPapel()
    {
        Ventana v;
        v.vista->mostrar(escena());
        v.vista->repaginar();
        int bandas = 0;
        // The group bands are counted, not painted: one call for the screen paint, and still one
        // after the paper paint.
        v.dibujo.gruposDe
            = [&](QPainter &, const QList<GruposEscenas::Tramo> &, qreal, const QRectF &) {
                  ++bandas;
              };
        v.dibujo.tarjetaDe = [](QPainter &p, const QJsonObject &, const QPointF &en) {
            return tarjetaFija(p, en);
        };
        v.datos.notasDe = [] {
            return QList<Lienzo::NotasDeRenglon> {{accion, {nota("n1")}}};
        };
        v.lienzo->ponerNotasVisibles(true);
        v.datos.escenaDe = [](const QString &) {
            return Lienzo::DatosEscena {true};
        };
        pintar(*v.lienzo);
        QCOMPARE(bandas, 1);
        QCOMPARE(v.lienzo->marcadores.size(), 1);
        QCOMPARE(v.lienzo->tarjetas.size(), 1);

        // Copies, not references, because later paints rebuild the lists; the paper image is
        // searched at the places where the screen drew.
        const QRectF marcador = v.lienzo->marcadores.constFirst().marco;
        const QRectF tarjeta = v.lienzo->tarjetas.constFirst().marco;
        v.lienzo->vista().ponerModoPintura({true, false});
        const QImage imagen = pintar(*v.lienzo);
        v.lienzo->vista().ponerModoPintura({});
        QCOMPARE(bandas, 1);
        QVERIFY(!hayColor(imagen, marcador, QColor(245, 158, 11)));
        QVERIFY(!hayColor(imagen, tarjeta, Qt::yellow));
        // No zone around the sheet, no shadow under it.
        QCOMPARE(qAlpha(imagen.pixel(5, 5)), 0);
        // The sheet ends at 32 + 792, so this point is 8 below it, within the bottom margin; an
        // alpha of 0 means nothing was painted there.
        QCOMPARE(qAlpha(imagen.pixel(int(v.lienzo->xHoja() + 300), 32 + 792 + 8)), 0);
        // The screen's click lists stay as the screen drew them.
        QCOMPARE(v.lienzo->marcadores.size(), 1);
        QCOMPARE(v.lienzo->tarjetas.size(), 1);
        // Back in the screen's mode the bookmark and the card return, which shows that the mode
        // left them out and not a change in the data.
        const QImage enPantalla = pintar(*v.lienzo);
        QVERIFY(hayColor(enPantalla, marcador, QColor(245, 158, 11)));
        QVERIFY(hayColor(enPantalla, tarjeta, Qt::yellow));
    }

    // A mark with no changes still gets its asterisk, but menuEn returns null there, so the
    // asterisk does not take the click.
    void sinAccionElAsteriscoDejaPasarElClic()
    {
        Ventana v;
        v.vista->mostrar(escena());
        v.vista->repaginar();
        v.lienzo->marcasRevision = {{v.vista->posiciones().value(accion), {}}};
        pintar(*v.lienzo);
        QCOMPARE(v.lienzo->asteriscos.size(), 1);
        QVERIFY(!v.lienzo->menuEn(v.lienzo->asteriscos.constFirst().marco.center()));
    }

private:
    QTemporaryDir m_carpeta;
};

REGISTRAR_PRUEBA(tst_Lienzo)
#include "tst_Lienzo.moc"
