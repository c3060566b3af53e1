#include "aplicacion/GrupoVentanasWeb.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/TavorlineDravelinApp.h"
#include "aplicacion/VentanaPrincipal.h"
#include "servicio/Llavero.h"
#include "web/Navegador.h"
#include "web/VentanaWeb.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QList<QWidget *> ventanasVisibles(const QString &nombre)
{
    QList<QWidget *> encontradas;
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (ventana->objectName() == nombre && ventana->isVisible())
            encontradas.append(ventana);
    }
    return encontradas;
}

} // namespace

class tst_TavorlineDravelinApp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_TavorlineDravelinApp"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }

    void lasVentanasUnicasVuelvenAlFrente()
    {
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        QVERIFY(!QApplication::quitOnLastWindowClosed());

        app.abrirVentana(u"principal"_s);
        QCOMPARE(ventanasVisibles(u"principal"_s), QList<QWidget *> {app.principal()});
        QCOMPARE(app.principal()->size(), QSize(1180, 820));

        app.abrirVentana(u"reportar-problema"_s);
        const QList<QWidget *> reportes = ventanasVisibles(u"reportar-problema"_s);
        QCOMPARE(reportes.size(), 1);
        QWidget *reporte = reportes.first();
        QCOMPARE(reporte->windowTitle(), u"Reportar un problema"_s);
        // Resizable only within what its content allows.
        QVERIFY(reporte->maximumWidth() < 1000);
        QVERIFY(reporte->minimumWidth() > 0);
        // First placed at the centre of the screen.
        const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
        // (The frame's margins are only known once it is shown, hence the tolerance.)
        QVERIFY((reporte->frameGeometry().center() - centro).manhattanLength() <= 8);
        reporte->move(10, 10);
        app.abrirVentana(u"reportar-problema"_s);
        QCOMPARE(ventanasVisibles(u"reportar-problema"_s), reportes);
        QCOMPARE(reporte->pos(), QPoint(10, 10));

        app.abrirAjustes();
        app.abrirAjustes();
        const QList<QWidget *> ajustes = ventanasVisibles(u"ajustes"_s);
        QCOMPARE(ajustes.size(), 1);
        QCOMPARE(ajustes.first()->width(), 480);
    }

    void unaVentanaWebPorIdentificador()
    {
        InstanciaUnica instancia(m_carpeta.filePath(u"instancia"_s));
        TavorlineDravelinApp app(instancia);
        const QUuid uno = QUuid::createUuid();
        const QUuid otro = QUuid::createUuid();
        // Each window shows a host the web app opened, waiting under its identifier.
        PendientesWeb::ventanas().insert(uno, new Navegador);
        PendientesWeb::ventanas().insert(otro, new Navegador);
        app.abrirVentana(uno.toString());
        QVERIFY(!PendientesWeb::ventanas().contains(uno));
        app.abrirVentana(uno.toString(QUuid::WithoutBraces));
        QCOMPARE(app.ventanasWeb().cantidad(), 1);
        QVERIFY(app.ventanasWeb().ventana(uno)->isVisible());
        app.abrirVentana(otro.toString());
        QCOMPARE(app.ventanasWeb().cantidad(), 2);
        app.abrirVentana(u"no-es-un-identificador"_s);
        QCOMPARE(app.ventanasWeb().cantidad(), 2);

        // A closed window leaves the group; opening its identifier again without a host waiting
        // brings the main window forward and opens nothing.
        app.ventanasWeb().ventana(uno)->close();
        QTRY_COMPARE(app.ventanasWeb().cantidad(), 1);
        app.principal()->hide();
        app.abrirVentana(uno.toString());
        QCOMPARE(app.ventanasWeb().cantidad(), 1);
        QVERIFY(app.principal()->isVisible());
    }
};

QTEST_MAIN(tst_TavorlineDravelinApp)

#include "tst_TavorlineDravelinApp.moc"
