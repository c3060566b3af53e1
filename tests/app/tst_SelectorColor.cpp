#include "editor/SelectorColor.h"

#include "editor/ControlEditor.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QColorDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString resaltado = QStringLiteral("background-color");

// One colour control over a text view holding one action line.
struct Ventana
{
    ControlEditor control;
    QWidget ventana;
    VistaGuion *vista;
    SelectorColor *selector;
    QList<Renglon> renglones {Renglon(QStringLiteral("e00000001"), QStringLiteral("action"),
                                      {Tramo {QStringLiteral("Marta cuenta monedas."), {}}})};

    explicit Ventana(const QString &propiedad)
    {
        auto *columna = new QVBoxLayout(&ventana);
        selector = new SelectorColor(control, propiedad);
        vista = new VistaGuion;
        columna->addWidget(selector, 0, Qt::AlignLeft);
        columna->addWidget(vista);
        vista->mostrar(renglones);
        control.vista = vista;
        ventana.resize(700, 400);
        ventana.show();
    }

    void seleccionar(int desde, int largo)
    {
        QTextCursor cursor(vista->documento());
        cursor.setPosition(desde);
        cursor.setPosition(desde + largo, QTextCursor::KeepAnchor);
        vista->ponerCursor(cursor);
    }

    QList<Tramo> tramos() { return vista->leerRenglones(renglones).at(0).tramos; }

    QWidget *abrir()
    {
        if (!selector->abierto())
            QTest::mouseClick(selector, Qt::LeftButton);
        return selector->popover();
    }

    // The swatches of the open popover, by colour text, in grid order.
    QList<QAbstractButton *> muestras() const
    {
        QList<QAbstractButton *> lista;
        if (QWidget *popover = selector->popover()) {
            for (auto *b : popover->findChildren<QAbstractButton *>("muestra"))
                lista.append(b);
        }
        return lista;
    }
    QStringList colores() const
    {
        QStringList lista;
        for (QAbstractButton *b : muestras())
            lista.append(b->property("colorTexto").toString());
        return lista;
    }
    QAbstractButton *muestra(const QString &color) const
    {
        for (QAbstractButton *b : muestras()) {
            if (b->property("colorTexto").toString() == color)
                return b;
        }
        return nullptr;
    }

    // Closes the custom colour dialog and the popover with Escape, as a user would.
    void cerrarConEscape()
    {
        if (auto *dialogo = selector->findChild<QColorDialog *>(); dialogo && dialogo->isVisible())
            QTest::keyClick(dialogo, Qt::Key_Escape);
        if (QWidget *popover = selector->popover())
            QTest::keyClick(popover, Qt::Key_Escape);
    }

    // Picks `color` in the custom colour dialog of a freshly opened popover, then closes both.
    bool usarPozo(const QString &color)
    {
        QWidget *popover = abrir();
        if (!popover)
            return false;
        auto *personalizado = popover->findChild<QPushButton *>("personalizado");
        QTest::mouseClick(personalizado, Qt::LeftButton);
        auto *dialogo = selector->findChild<QColorDialog *>();
        if (!dialogo || !dialogo->isVisible()
            || dialogo->testOption(QColorDialog::ShowAlphaChannel))
            return false;
        // The user's pick in the dialog's own controls.
        dialogo->setCurrentColor(QColor(color));
        cerrarConEscape();
        return !selector->abierto();
    }
};

QString clave(const QString &propiedad)
{
    return propiedad == resaltado ? QStringLiteral("coloresResaltadoRecientes")
                                  : QStringLiteral("coloresTextoRecientes");
}

} // namespace

// The colour control with real clicks and keys: the popover's swatches and what choosing them
// does to the selection, the recent colours it keeps in a temporary settings file, and the
// conversion of a colour to its text.
class tst_SelectorColor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QSettings().remove("modoNoche");
    }
    void init()
    {
        QSettings().remove("coloresTextoRecientes");
        QSettings().remove("coloresResaltadoRecientes");
    }

    void hex_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("texto");
        QTest::newRow("rojo puro") << QColor(Qt::red) << "#ff0000";
        QTest::newRow("gris a medias") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << "#808080";
        QTest::newRow("desde HSV") << QColor::fromHsv(240, 255, 255) << "#0000ff";
        QTest::newRow("sin forma sRGB") << QColor() << "#000000";
    }
    void hex()
    {
        QFETCH(QColor, color);
        QFETCH(QString, texto);
        QCOMPARE(SelectorColor::hex(color), texto);
    }

    // The popovers' contents: the text colour's recent colours then black; the highlight's
    // "Sin resaltado", its palette and, once there are any, its recent colours.
    void elPopoverOfreceSusMuestras_data()
    {
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<QStringList>("guardados");
        QTest::addColumn<QStringList>("muestras");
        const QStringList paleta {"#ffff00", "#b6d7a8", "#a4c2f4", "#f9cb9c",
                                  "#f4b6c2", "#d9d2e9", "#cfe2f3", "#d9d9d9"};
        QTest::newRow("texto sin recientes") << "color" << QStringList() << QStringList {"#000000"};
        QTest::newRow("texto con recientes") << "color" << QStringList {"#112233", "#445566"}
                                             << QStringList {"#112233", "#445566", "#000000"};
        QTest::newRow("resaltado sin recientes") << resaltado << QStringList() << paleta;
        QTest::newRow("resaltado con recientes")
            << resaltado << QStringList {"#112233"} << paleta + QStringList {"#112233"};
    }
    void elPopoverOfreceSusMuestras()
    {
        QFETCH(QString, propiedad);
        QFETCH(QStringList, guardados);
        QFETCH(QStringList, muestras);
        QSettings().setValue(clave(propiedad), guardados);
        Ventana v(propiedad);
        QWidget *popover = v.abrir();
        QVERIFY(popover);
        QCOMPARE(popover->width(), SelectorColor::anchoPopover);
        QCOMPARE(v.colores(), muestras);
        for (QAbstractButton *m : v.muestras())
            QCOMPARE(m->size(), QSize(22, 22));
        QCOMPARE(bool(popover->findChild<QPushButton *>("sinResaltado")), propiedad == resaltado);
        QVERIFY(popover->findChild<QPushButton *>("personalizado"));
    }

    // A swatch's tooltip: the palette's name for its colour, "Negro" for black, else the text.
    void lasAyudasDeLasMuestras_data()
    {
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("amarillo reciente en el texto") << "color"
                                                       << "#ffff00"
                                                       << "Amarillo";
        QTest::newRow("amarillo reciente en el resaltado") << resaltado << "#ffff00"
                                                           << "Amarillo";
        QTest::newRow("otro reciente") << "color"
                                       << "#123456"
                                       << "#123456";
        QTest::newRow("ilegible") << "color"
                                  << "azulado"
                                  << "azulado";
    }
    void lasAyudasDeLasMuestras()
    {
        QFETCH(QString, propiedad);
        QFETCH(QString, color);
        QFETCH(QString, ayuda);
        QSettings().setValue(clave(propiedad), QStringList {color, "#000001"});
        Ventana v(propiedad);
        v.abrir();
        const QList<QAbstractButton *> muestras = v.muestras();
        // The recent grid comes after the palette in the highlight popover.
        QAbstractButton *reciente = muestras.at(propiedad == resaltado ? 8 : 0);
        QCOMPARE(reciente->toolTip(), ayuda);
        if (propiedad != resaltado)
            QCOMPARE(muestras.last()->toolTip(), "Negro");
    }

    // An unreadable colour text draws a black swatch.
    void unColorIlegibleSeDibujaNegro()
    {
        QSettings().setValue(clave("color"), QStringList {"azulado"});
        Ventana v("color");
        v.abrir();
        QAbstractButton *muestra = v.muestra("azulado");
        QVERIFY(muestra);
        const QImage imagen = muestra->grab().toImage();
        const QColor centro = imagen.pixelColor(imagen.width() / 2, imagen.height() / 2);
        QCOMPARE(centro, QColor(Qt::black));
    }

    // A stored list that is not a list of texts reads as empty.
    void unaListaGuardadaDeOtroTipoSeLeeVacia()
    {
        QSettings().setValue(clave("color"), QVariantMap {{"a", "#112233"}});
        Ventana v("color");
        QCOMPARE(v.selector->recientes(), QStringList());
        v.abrir();
        QCOMPARE(v.colores(), QStringList {"#000000"});
    }

    // A swatch chosen with nothing selected changes no text, but the button's bar takes the
    // colour and the popover closes.
    void unaMuestraSinSeleccionSoloCambiaElBoton()
    {
        Ventana v(resaltado);
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        v.seleccionar(3, 0);
        v.abrir();
        QTest::mouseClick(v.muestra("#a4c2f4"), Qt::LeftButton);
        QVERIFY(!v.selector->abierto());
        QVERIFY(!v.selector->popover());
        QCOMPARE(v.selector->actual(), "#a4c2f4");
        QCOMPARE(v.selector->colorBarra(), QColor("#a4c2f4"));
        const QImage imagen = v.selector->grab().toImage();
        const QPointF enBarra = v.selector->barra().center() * imagen.devicePixelRatio();
        QCOMPARE(imagen.pixelColor(enBarra.toPoint()), QColor("#a4c2f4"));
        QVERIFY(!v.vista->editado);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
        QCOMPARE(v.selector->recientes(), QStringList());
    }

    // Without a text view the choices only change the control's own state.
    void sinVistaSoloCambiaElControl()
    {
        Ventana v("color");
        v.seleccionar(0, 5);
        v.control.vista = nullptr;
        v.abrir();
        QTest::mouseClick(v.muestra("#000000"), Qt::LeftButton);
        QVERIFY(!v.selector->abierto());
        QCOMPARE(v.selector->actual(), "#000000");
        QVERIFY(!v.vista->editado);
        QVERIFY(v.usarPozo("#336699"));
        QCOMPARE(v.selector->actual(), "#336699");
        QVERIFY(!v.vista->editado);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
    }

    // On a selection a swatch sets the property; "Sin resaltado" takes it away and empties the
    // bar.
    void unaMuestraYSinResaltadoSobreLaSeleccion()
    {
        Ventana v(resaltado);
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        v.seleccionar(0, 5);
        v.abrir();
        QTest::mouseClick(v.muestra("#ffff00"), Qt::LeftButton);
        QCOMPARE(v.tramos().first(),
                 (Tramo {QStringLiteral("Marta"), {{resaltado, QStringLiteral("#ffff00")}}}));

        QWidget *popover = v.abrir();
        QTest::mouseClick(popover->findChild<QPushButton *>("sinResaltado"), Qt::LeftButton);
        QVERIFY(!v.selector->abierto());
        QCOMPARE(v.selector->actual(), std::nullopt);
        QCOMPARE(v.selector->colorBarra().alpha(), 0);
        QCOMPARE(v.tramos(), QList<Tramo>({Tramo {QStringLiteral("Marta cuenta monedas."), {}}}));
    }

    // Colours picked in the custom dialog are applied at once and remembered when the popover
    // goes away: newest first, once each, at most four; black only for the highlight. Swatches
    // never change the list.
    void losColoresRecientes_data()
    {
        QTest::addColumn<QString>("propiedad");
        QTest::addColumn<QStringList>("pasos"); // "pozo:#rrggbb" or "muestra:#rrggbb"
        QTest::addColumn<QStringList>("recientes");
        QTest::newRow("usado dos veces queda una, delante")
            << "color" << QStringList {"pozo:#112233", "pozo:#445566", "pozo:#112233"}
            << QStringList {"#112233", "#445566"};
        QTest::newRow("el quinto saca al más viejo")
            << "color"
            << QStringList {"pozo:#111111", "pozo:#222222", "pozo:#333333", "pozo:#444444",
                            "pozo:#555555"}
            << QStringList {"#555555", "#444444", "#333333", "#222222"};
        QTest::newRow("el negro no se guarda para el texto")
            << "color" << QStringList {"pozo:#112233", "pozo:#000000"} << QStringList {"#112233"};
        QTest::newRow("el negro se guarda para el resaltado")
            << resaltado << QStringList {"pozo:#112233", "pozo:#000000"}
            << QStringList {"#000000", "#112233"};
        QTest::newRow("las muestras no cambian la lista")
            << resaltado
            << QStringList {"pozo:#112233", "pozo:#445566", "muestra:#ffff00", "muestra:#112233"}
            << QStringList {"#445566", "#112233"};
        QTest::newRow("el negro de la rejilla no se guarda")
            << "color" << QStringList {"pozo:#112233", "muestra:#000000"}
            << QStringList {"#112233"};
    }
    void losColoresRecientes()
    {
        QFETCH(QString, propiedad);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, recientes);
        Ventana v(propiedad);
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        for (const QString &paso : std::as_const(pasos)) {
            const QString color = paso.section(u':', 1);
            v.seleccionar(0, 5);
            if (paso.startsWith(u"pozo")) {
                QVERIFY2(v.usarPozo(color), qPrintable(paso));
            } else {
                v.abrir();
                QAbstractButton *muestra = v.muestra(color);
                QVERIFY2(muestra, qPrintable(paso));
                QTest::mouseClick(muestra, Qt::LeftButton);
                QVERIFY(!v.selector->abierto());
            }
            // Every pick reaches the selection at once.
            QCOMPARE(v.tramos().first(), (Tramo {QStringLiteral("Marta"), {{propiedad, color}}}));
            QCOMPARE(v.selector->actual(), color);
        }
        QCOMPARE(v.selector->recientes(), recientes);
        QCOMPARE(QSettings().value(clave(propiedad)).toStringList(), recientes);
    }

    // While the custom dialog is open every colour it passes through is applied and the popover
    // counts as open; the colour is remembered only once it goes away.
    void elPozoAplicaAlMomentoYRecuerdaAlCerrar()
    {
        Ventana v("color");
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        v.seleccionar(0, 5);
        QWidget *popover = v.abrir();
        QTest::mouseClick(popover->findChild<QPushButton *>("personalizado"), Qt::LeftButton);
        auto *dialogo = v.selector->findChild<QColorDialog *>();
        QVERIFY(dialogo);
        QVERIFY(!dialogo->isModal());
        dialogo->setCurrentColor(QColor("#123456"));
        QCOMPARE(v.tramos().first().formato.value("color"), "#123456");
        dialogo->setCurrentColor(QColor("#654321"));
        QCOMPARE(v.tramos().first().formato.value("color"), "#654321");
        QVERIFY(v.selector->abierto());
        QCOMPARE(v.selector->recientes(), QStringList());

        v.cerrarConEscape();
        QVERIFY(!v.selector->abierto());
        QCOMPARE(v.selector->recientes(), QStringList {"#654321"});
    }
};

REGISTRAR_PRUEBA(tst_SelectorColor)
#include "tst_SelectorColor.moc"
