// The login window on Linux when the browser cannot be opened: a real alert on the offscreen
// platform, driven by real mouse clicks.
#include "plataforma/HojaNavegador.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QMessageBox *alertaAbierta()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (auto *alerta = qobject_cast<QMessageBox *>(ventana); alerta && alerta->isVisible())
            return alerta;
    }
    return nullptr;
}

const QUrl direccion(u"https://t.test/oauth/autorizar?redirect_uri=tavorline://auth&state=S1"
                     "&code_challenge=C1&code_challenge_method=S256"_s);

} // namespace

class tst_HojaNavegador : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sinNavegadorSeAvisaConLaDireccionParaCopiar()
    {
        QList<QUrl> pedidas;
        HojaNavegador hoja([&](const QUrl &url) {
            pedidas.append(url);
            return false;
        });
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);

        hoja.abrir(direccion);
        QCOMPARE(pedidas, QList<QUrl> {direccion});
        QCOMPARE(fallidas.size(), 1);
        QCOMPARE(fallidas.first().first().toString(), Cuenta::textoSinNavegador());

        QMessageBox *alerta = nullptr;
        QTRY_VERIFY((alerta = alertaAbierta()));
        QCOMPARE(alerta->text(), u"No se pudo abrir el navegador para iniciar sesión."_s);
        QVERIFY(alerta->informativeText().contains(direccion.toString(QUrl::FullyEncoded)));
        QPushButton *copiar = nullptr;
        for (QAbstractButton *boton : alerta->buttons()) {
            if (boton->text() == u"Copiar dirección"_s)
                copiar = qobject_cast<QPushButton *>(boton);
        }
        QVERIFY(copiar);

        QApplication::clipboard()->clear();
        QTest::mouseClick(copiar, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), direccion.toString(QUrl::FullyEncoded));
        QTRY_VERIFY(!alertaAbierta());
    }

    void conNavegadorNoHayAlerta()
    {
        HojaNavegador hoja([](const QUrl &) { return true; });
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);
        hoja.abrir(direccion);
        QCoreApplication::processEvents();
        QCOMPARE(fallidas.size(), 0);
        QVERIFY(!alertaAbierta());
    }
};

REGISTRAR_PRUEBA(tst_HojaNavegador)
#include "tst_HojaNavegador.moc"
