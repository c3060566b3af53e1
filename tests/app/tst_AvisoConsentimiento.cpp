// The consent notice: what it shows, in which order and on which box, and that a tick only
// reaches the caller, with the script's assistant loaded on the stand-in service on loopback.
#include "asistente/AvisoConsentimiento.h"

#include "EntornoSesion.h"

#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

const QString fijo = u"Anthropic no usa este texto para entrenar sus modelos. No se envía el "
                     u"título, tu nombre ni tus notas."_s;
const QString casilla = u"Acepto que el texto de este guion se envíe a Anthropic para "
                        u"procesarlo."_s;

// The texts of the notice's rows, top to bottom.
QStringList filas(AvisoConsentimiento &aviso)
{
    QStringList lista;
    QLayout *columna = aviso.layout();
    for (int i = 0; i < columna->count(); ++i) {
        QWidget *fila = columna->itemAt(i)->widget();
        if (!fila || !fila->isVisibleTo(&aviso))
            continue;
        if (auto *etiqueta = qobject_cast<QLabel *>(fila))
            lista.append(etiqueta->text());
        else if (auto *boton = qobject_cast<QAbstractButton *>(fila))
            lista.append(u"[ ] "_s + boton->text());
    }
    return lista;
}

// A click on the box itself, at its left edge.
void marcar(QCheckBox *boton)
{
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
}

} // namespace

class tst_AvisoConsentimiento : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_AvisoConsentimiento"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    void muestraElDetalleSoloCuandoSeDa_data()
    {
        QTest::addColumn<std::optional<QString>>("detalle");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("sin detalle")
            << std::optional<QString>() << QStringList {fijo, u"[ ] "_s + casilla};
        const QString detalle = u"Para eso, el texto de estas escenas se envía a Anthropic."_s;
        QTest::newRow("con detalle")
            << std::optional(detalle) << QStringList {detalle, fijo, u"[ ] "_s + casilla};
    }
    void muestraElDetalleSoloCuandoSeDa()
    {
        QFETCH(std::optional<QString>, detalle);
        QFETCH(QStringList, esperado);
        AvisoConsentimiento aviso(false, detalle);
        aviso.resize(440, aviso.heightForWidth(440));
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));

        QCOMPARE(filas(aviso), esperado);
        QCOMPARE(aviso.findChild<QLabel *>(u"detalle"_s) != nullptr, detalle.has_value());
        QVERIFY(!aviso.acepto());
    }

    // A 10-point margin, 8 between rows, and a rounded box of a light grey under them.
    void seDibujaSobreUnaCajaGrisRedondeada()
    {
        AvisoConsentimiento aviso(false, u"Detalle."_s);
        aviso.resize(440, aviso.heightForWidth(440));
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));

        auto *columna = qobject_cast<QVBoxLayout *>(aviso.layout());
        QVERIFY(columna);
        QCOMPARE(columna->contentsMargins(), QMargins(10, 10, 10, 10));
        QCOMPARE(columna->spacing(), 8);
        auto *detalle = aviso.findChild<QLabel *>(u"detalle"_s);
        QCOMPARE(detalle->geometry().topLeft(), QPoint(10, 10));

        const QImage imagen = aviso.grab().toImage();
        const QRgb gris = QColor::fromRgbF(0.96, 0.96, 0.96).rgb();
        QCOMPARE(imagen.pixel(5, aviso.height() / 2), gris);
        QCOMPARE(imagen.pixel(aviso.width() - 5, 5), gris);
        QCOMPARE(imagen.pixel(5, 5), gris);
        // The corners are rounded off: the very corner is not the box.
        QVERIFY(imagen.pixel(0, 0) != gris);
        QVERIFY(imagen.pixel(aviso.width() - 1, aviso.height() - 1) != gris);
    }

    // The caller's value and nothing else: the assistant keeps no consent and asks nothing.
    void marcarSoloCambiaElValorDelQueLlama()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        auto sesion = E::abrir(codigo);
        Nexvia &nexvia = sesion->nexvia();
        Tareas::esperar(nexvia.cargar(sesion.get()));
        QVERIFY(!nexvia.consentido());
        m_entorno.servicio.borrarPeticiones();

        bool acepto = false;
        AvisoConsentimiento aviso(acepto);
        QSignalSpy cambios(&aviso, &AvisoConsentimiento::aceptoCambiado);
        connect(&aviso, &AvisoConsentimiento::aceptoCambiado, this,
                [&acepto](bool valor) { acepto = valor; });
        aviso.resize(440, aviso.heightForWidth(440));
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));
        auto *boton = aviso.findChild<QCheckBox *>(u"acepto"_s);
        QVERIFY(boton);

        marcar(boton);
        QVERIFY(acepto);
        QVERIFY(aviso.acepto());
        marcar(boton);
        QVERIFY(!acepto);
        QCOMPARE(cambios.size(), 2);

        // The caller showing its value back is not a tick of the user's.
        aviso.setAcepto(true);
        QVERIFY(aviso.acepto());
        QCOMPARE(cambios.size(), 2);

        // Let anything that might have left reach the stand-in before reading its log.
        Tareas::esperar(nexvia.leerDesglose());
        QVERIFY(!nexvia.consentido());
        // The session may read its own script meanwhile; of the assistant's paths only that
        // read went out.
        const QJsonArray pedidas = m_entorno.servicio.peticiones(E::ruta(codigo, u"/ia"_s));
        QCOMPARE(pedidas.size(), 1);
        QCOMPARE(pedidas.first().toObject().value("metodo").toString(), u"GET");
        QCOMPARE(pedidas.first().toObject().value("consulta").toString(), u"sugerencias=1");
    }
};

REGISTRAR_PRUEBA(tst_AvisoConsentimiento)
#include "tst_AvisoConsentimiento.moc"
