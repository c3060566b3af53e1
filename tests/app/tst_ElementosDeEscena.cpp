#include "desglose/ElementosDeEscena.h"

#include "DetalleDesglose.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QStringList titulos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions())
        lista.append(accion->text());
    return lista;
}

} // namespace

// The scene's elements as chips in the scene detail, over a real session, with real clicks.
class tst_ElementosDeEscena : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<DetalleDesglose> m_d;

    ElementosDeEscena *elementos() const { return m_d->detalle->findChild<ElementosDeEscena *>(); }

    QList<QToolButton *> fichas(const QString &categoria) const
    {
        QWidget *entrada = elementos()->findChild<QWidget *>(categoria);
        return entrada ? entrada->findChildren<QToolButton *>(u"ficha"_s) : QList<QToolButton *>();
    }

    QStringList nombres(const QString &categoria) const
    {
        QStringList lista;
        for (QToolButton *ficha : fichas(categoria))
            lista.append(ficha->toolTip());
        return lista;
    }

    // Opens a chip's menu with a click and picks one of its items.
    // The key goes to the menu only once it is the open popup: on a loaded machine the timer can
    // run before the menu's own loop has shown it.
    static void elegirCuandoSeAbra(QPointer<QMenu> menu, const QString &titulo)
    {
        if (!menu)
            return;
        if (QApplication::activePopupWidget() != menu) {
            QTimer::singleShot(10, menu, [menu, titulo] { elegirCuandoSeAbra(menu, titulo); });
            return;
        }
        for (QAction *accion : menu->actions()) {
            if (accion->text() == titulo) {
                menu->setActiveAction(accion);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    }
    static void elegir(QToolButton *ficha, const QString &titulo)
    {
        elegirCuandoSeAbra(ficha->menu(), titulo);
        // The chip opens its menu on the press; the change it makes may replace the chip.
        const QPoint centro = ficha->rect().center();
        QPointer<QToolButton> sigue(ficha);
        QWidget *ventana = ficha->window();
        const QPoint enVentana = ficha->mapTo(ventana, centro);
        QTest::mousePress(ficha, Qt::LeftButton, {}, centro);
        if (sigue)
            QTest::mouseRelease(sigue, Qt::LeftButton, {}, centro);
        else
            QTest::mouseRelease(ventana, Qt::LeftButton, {}, enVentana);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_ElementosDeEscena").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_d = std::make_unique<DetalleDesglose>();
    }
    void cleanup()
    {
        m_d->cerrar();
        m_d.reset();
    }

    // Chips by category, never the location; each category led by its coloured dot and name.
    void fichasPorCategoria()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true));
        ElementosDeEscena *e = elementos();
        QVERIFY(e);
        QCOMPARE(nombres(u"Props"_s),
                 (QStringList {u"Reloj de bolsillo"_s, u"Llave inglesa"_s, u"Mesa de cocina"_s,
                               u"Fotografía vieja"_s}));
        QCOMPARE(nombres(u"Varios"_s), QStringList {u"Guardia"_s});
        QVERIFY(!e->findChild<QWidget *>(u"Locaciones"_s));
        QWidget *props = e->findChild<QWidget *>(u"Props"_s);
        QVERIFY(props->findChild<QLabel *>() != nullptr);
        QCOMPARE(props->findChild<QLabel *>()->text(), u"Props:"_s);
        QCOMPARE(e->color(u"Props"_s), QColor(u"#9333ea"_s));
        QWidget *punto = props->findChild<QWidget *>(u"puntoCategoria"_s);
        QVERIFY(punto);
        QCOMPARE(punto->size(), QSize(7, 7));
        for (QToolButton *ficha : fichas(u"Props"_s))
            QVERIFY(ficha->width() <= 240);
    }

    // In a 300-px detail the chips wrap; at 600 they fit on one line again.
    void lasFichasSeReacomodan()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true, 300));
        const QList<QToolButton *> props = fichas(u"Props"_s);
        QCOMPARE(props.size(), 4);
        QTRY_VERIFY(props.last()->y() > props.first()->y());
        m_d->ventana.resize(700, 800);
        QTRY_COMPARE(props.last()->y(), props.first()->y());
    }

    // A chip shows its whole name when the panel has room for it, and cuts only what passes its
    // 240 px, with an ellipsis.
    void elNombreCabeSiHayLugar_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("entero");
        QTest::newRow("corto, panel ancho") << u"maleta roja"_s << 700 << true;
        QTest::newRow("corto, panel estrecho") << u"maleta roja"_s << 300 << true;
        QTest::newRow("letras anchas") << u"MMWW mmww"_s << 700 << true;
        QTest::newRow("acentos") << u"Pañuelo de seda ámbar"_s << 700 << true;
        QTest::newRow("más largo que una ficha")
            << u"Maleta de cuero marrón con las iniciales del abuelo grabadas en la tapa"_s << 700
            << false;
    }
    void elNombreCabeSiHayLugar()
    {
        QFETCH(QString, nombre);
        QFETCH(int, ancho);
        QFETCH(bool, entero);
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true, ancho));
        m_d->sesion->cambiarDesglose([nombre](QList<Renglon> &renglones,
                                              QList<QJsonObject> &catalogo) {
            catalogo.append(QJsonObject {{"id", "p9"}, {"categoria", "Props"}, {"nombre", nombre}});
            QJsonArray lista = renglones[0].resto.value(u"elementosDesglose").toArray();
            lista.append(QJsonObject {
                {"id", "el9"}, {"categoria", "Props"}, {"catalogoId", "p9"}, {"texto", nombre}});
            renglones[0].resto.insert(u"elementosDesglose"_s, lista);
            return true;
        });
        QTRY_COMPARE(fichas(u"Props"_s).size(), 5);
        QToolButton *ficha = fichas(u"Props"_s).last();
        QCOMPARE(ficha->toolTip(), nombre);
        if (entero) {
            QTRY_COMPARE(ficha->text(), nombre);
            QCOMPARE(ficha->width(), ficha->sizeHint().width());
        } else {
            QTRY_VERIFY(ficha->text().endsWith(u'…'));
            QVERIFY(nombre.startsWith(ficha->text().chopped(1)));
            QCOMPARE(ficha->width(), 240);
        }
    }

    // "Quitar de la escena" on the security chip clears only that reference.
    void quitarUnaReferencia()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true));
        const QJsonObject antes = m_d->encabezado();
        const QList<QToolButton *> varios = fichas(u"Varios"_s);
        QCOMPARE(varios.size(), 1);
        QCOMPARE(titulos(*varios.first()->menu()),
                 (QStringList {u"Editar elemento"_s, u"Quitar de la escena"_s}));
        elegir(varios.first(), u"Quitar de la escena"_s);
        QTRY_VERIFY(!m_d->encabezado().contains(u"seguridadCatalogoId"));
        QJsonObject esperado = antes;
        esperado.remove(u"seguridadCatalogoId"_s);
        QCOMPARE(m_d->encabezado(), esperado);
        QCOMPARE(m_d->sesion->catalogoDesglose().size(), 6);
        QTRY_VERIFY(fichas(u"Varios"_s).isEmpty());
        QCOMPARE(fichas(u"Props"_s).size(), 4);
    }

    // A list entry goes from the scene's list; the catalogue keeps the item.
    void quitarUnaEntradaDeLaLista()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true));
        elegir(fichas(u"Props"_s).at(1), u"Quitar de la escena"_s);
        QTRY_COMPARE(m_d->encabezado().value(u"elementosDesglose").toArray().size(), 3);
        QTRY_COMPARE(
            nombres(u"Props"_s),
            (QStringList {u"Reloj de bolsillo"_s, u"Mesa de cocina"_s, u"Fotografía vieja"_s}));
        QCOMPARE(m_d->encabezado().value(u"seguridadCatalogoId"), QJsonValue(u"v1"_s));
        QCOMPARE(m_d->sesion->catalogoDesglose().size(), 6);
    }

    // "Editar elemento" asks the controller to edit that item.
    void editarElemento()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), true));
        elegir(fichas(u"Props"_s).at(2), u"Editar elemento"_s);
        QTRY_VERIFY(m_d->control.elementoEditando.value().has_value());
        const ElementoEditando pedido = *m_d->control.elementoEditando.value();
        QCOMPARE(pedido.catalogoId, std::optional<QString>(u"p2"_s));
        QCOMPARE(pedido.categoria, u"Props"_s);
        QCOMPARE(pedido.nombre, u"Mesa de cocina"_s);
        QVERIFY(!pedido.id.isNull());
    }

    // A reader's chips offer only "Editar elemento".
    void soloLecturaSoloEditar()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, true), false));
        QVERIFY(m_d->sesion->soloLectura());
        const QList<QToolButton *> todas = fichas(u"Props"_s) + fichas(u"Varios"_s);
        QCOMPARE(todas.size(), 5);
        for (QToolButton *ficha : todas)
            QCOMPARE(titulos(*ficha->menu()), QStringList {u"Editar elemento"_s});
    }

    // A scene whose only element is its location has none to show.
    void soloLaLocacionEsNinguno()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), false, 300, 0));
        m_d->sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            catalogo.append(
                QJsonObject {{"id", "l1"}, {"categoria", "Locaciones"}, {"nombre", "Casa"}});
            renglones[0].resto.insert(u"locacionCatalogoId"_s, u"l1"_s);
            return true;
        });
        QTRY_VERIFY(elementos()->findChild<QLabel *>(u"sinElementos"_s));
        QCOMPARE(elementos()->findChild<QLabel *>(u"sinElementos"_s)->text(),
                 u"Sin elementos agregados todavía."_s);
    }
};

REGISTRAR_PRUEBA(tst_ElementosDeEscena)
#include "tst_ElementosDeEscena.moc"
