// The web module loaded on demand, in a program that links only the application's library (as
// the application itself does): nothing of the web engine is in the process until a web view is
// needed, and the first map brings the module in from beside the library and works through it.
#include "plataforma/MapaWeb.h"
#include "plataforma/ModuloWeb.h"

#include "BibliotecasCargadas.h"
#include "VersionEstricta.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_ModuloWeb : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        // The tiles go nowhere: the map page is ready without them.
        QSettings().setValue(u"tl.mapas.teselas"_s, u"http://127.0.0.1:9/{z}/{x}/{y}.png"_s);
    }

    void sinVistaWebNoHayMotorWeb()
    {
        QVERIFY(!ModuloWeb::cargado());
        QVERIFY(!bibliotecaCargada("libDravelinWeb"));
        QVERIFY(!bibliotecaCargada("libQt6WebEngineCore"));
    }

    void elPrimerMapaCargaElModuloYFuncionaConEl()
    {
        auto mapa = std::make_unique<MapaWeb>();
        QVERIFY(ModuloWeb::cargado());
        QVERIFY(bibliotecaCargada("libDravelinWeb"));
        QVERIFY(bibliotecaCargada("libQt6WebEngineCore"));
        QVERIFY(mapa->vista());

        // The page reaches the map's bridge over the module's web channel.
        QSignalSpy listo(mapa.get(), &MapaWeb::listo);
        mapa->resize(400, 300);
        mapa->show();
        QVERIFY(QTest::qWaitForWindowExposed(mapa.get()));
        QVERIFY(mapa->estaListo() || listo.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(mapa->limites().isValid(), 20000);
    }
};

// As the application's own main: the web engine, loaded after the application object exists,
// needs the shared graphics contexts asked for before it.
int main(int argc, char *argv[])
{
    exigirVersionEstricta();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication aplicacion(argc, argv);
    aplicacion.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ModuloWeb prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_ModuloWeb.moc"
