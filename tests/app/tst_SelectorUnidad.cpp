#include "desglose/SelectorUnidad.h"

#include "ventana/AccionesEditor.h"

#include "DetalleDesglose.h"

#include "RegistroPruebas.h"

#include <QAbstractItemView>
#include <QTest>

using namespace Qt::StringLiterals;

// The unit picker in the scene detail, over a real session, chosen with real clicks.
class tst_SelectorUnidad : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<DetalleDesglose> m_d;

    SelectorUnidad *selector() const { return m_d->detalle->findChild<SelectorUnidad *>(); }

    static QStringList entradas(const QComboBox &combo)
    {
        QStringList lista;
        for (int i = 0; i < combo.count(); ++i)
            lista.append(combo.itemText(i).isEmpty() && combo.itemData(i).isNull()
                             ? u"-"_s
                             : combo.itemText(i));
        return lista;
    }

    // Opens the picker's list with a click, walks to the entry of that title with the arrow
    // keys and takes it with Return.
    static bool elegir(QComboBox &combo, const QString &titulo)
    {
        const int indice = combo.findText(titulo);
        if (indice < 0)
            return false;
        QTest::mouseClick(&combo, Qt::LeftButton);
        QAbstractItemView *lista = combo.view();
        if (!QTest::qWaitForWindowExposed(lista->window()))
            return false;
        for (int paso = 0; paso < combo.count() && lista->currentIndex().row() != indice; ++paso)
            QTest::keyClick(lista, lista->currentIndex().row() < indice ? Qt::Key_Down : Qt::Key_Up);
        if (lista->currentIndex().row() != indice)
            return false;
        QTest::keyClick(lista, Qt::Key_Return);
        return true;
    }

    void ponerUnidad(const QJsonValue &unidad)
    {
        m_d->sesion->cambiarDesglose([unidad](QList<Renglon> &renglones, QList<QJsonObject> &) {
            renglones[0].resto.insert(u"unidad"_s, unidad);
            return true;
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_SelectorUnidad").isEmpty(), "entorno"); }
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

    // The stored value designates a unit by id, name or abbreviation; anything else is the main.
    void muestraLaUnidadDeLaEscena_data()
    {
        QTest::addColumn<QJsonValue>("unidad");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("la abreviatura 2U") << QJsonValue(u"2U"_s) << u"Segunda"_s;
        QTest::newRow("el id") << QJsonValue(u"u_2"_s) << u"Segunda"_s;
        QTest::newRow("un número") << QJsonValue(2) << u"Primera"_s;
        QTest::newRow("ninguna conocida") << QJsonValue(u"3U"_s) << u"Primera"_s;
    }

    void muestraLaUnidadDeLaEscena()
    {
        QFETCH(QJsonValue, unidad);
        QFETCH(QString, mostrada);
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), false, 300, 0));
        ponerUnidad(unidad);
        QTRY_COMPARE(selector()->currentText(), mostrada);
        QCOMPARE(selector()->currentData().toString(),
                 mostrada == u"Segunda" ? u"u_2"_s : u"u_1"_s);
    }

    // Choosing a unit stores its id; the main unit removes the key.
    void elegirUnaUnidad()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), false, 300, 0));
        SelectorUnidad *s = selector();
        QCOMPARE(entradas(*s),
                 (QStringList {u"Primera"_s, u"Segunda"_s, u"-"_s, u"Editar unidades…"_s}));
        QVERIFY(elegir(*s, u"Segunda"_s));
        QTRY_COMPARE(m_d->encabezado().value(u"unidad"), QJsonValue(u"u_2"_s));
        QTRY_COMPARE(s->currentText(), u"Segunda"_s);
        QVERIFY(elegir(*s, u"Primera"_s));
        QTRY_VERIFY(!m_d->encabezado().contains(u"unidad"));
        QCOMPARE(s->currentText(), u"Primera"_s);
    }

    // "Editar unidades…" opens the settings at the units and leaves the scene's unit alone.
    void editarUnidadesAbreLaConfiguracion()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, false), false, 300, 0));
        ponerUnidad(u"2U"_s);
        SelectorUnidad *s = selector();
        QTRY_COMPARE(s->currentText(), u"Segunda"_s);
        QVERIFY(!m_d->control.acciones().abierta(u"configuracion"));
        QVERIFY(elegir(*s, u"Editar unidades…"_s));
        QTRY_VERIFY(m_d->control.acciones().abierta(u"configuracion"));
        QCOMPARE(m_d->control.seccionConfiguracion.value(), std::optional<QString>(u"unidades"_s));
        QCOMPARE(m_d->encabezado().value(u"unidad"), QJsonValue(u"2U"_s));
        QCOMPARE(s->currentText(), u"Segunda"_s);
    }

    // A reader gets the units without the way into the settings.
    void soloLecturaSinEditarUnidades()
    {
        QVERIFY(m_d->abrir(DetalleDesglose::crear(m_entorno, true), false));
        QVERIFY(m_d->sesion->soloLectura());
        QCOMPARE(entradas(*selector()), (QStringList {u"Primera"_s, u"Segunda"_s}));
    }
};

REGISTRAR_PRUEBA(tst_SelectorUnidad)
#include "tst_SelectorUnidad.moc"
