/*
 * Checks which server addresses Web accepts, which one it falls back to and which URLs it counts
 * as that server's own. Web reads the address from the "servidor" setting, so the suite first
 * redirects QSettings to a temporary folder. The setting is then the shared state of the tests:
 * init clears it, and a test writes it before asking Web.
 */
#include "web/Web.h"

#include "RegistroPruebas.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_Web : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        // The format, path and names must be in place before the first QSettings(), which takes
        // its file from them; otherwise the tests would clear and write settings outside the
        // temporary folder.
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Web"_s);
    }
    // Qt Test calls init before each data row, so an address stored by one row can't reach the
    // next.
    void init() { QSettings().clear(); }

    void servidorValido_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valido");
        QTest::newRow("https") << u"https://tavorline.example/"_s << true;
        QTest::newRow("https con camino") << u"https://t.example/base"_s << true;
        QTest::newRow("http loopback") << u"http://127.0.0.1:8000/"_s << true;
        QTest::newRow("http localhost") << u"http://LocalHost:3000"_s << true;
        QTest::newRow("http .test") << u"http://tavorline.test/"_s << true;
        QTest::newRow("http .TEST") << u"http://Tavorline.TEST/"_s << true;
        QTest::newRow("http otro") << u"http://tavorline.example/"_s << false;
        // The suffix must be the whole last label: ".testing" merely begins like ".test", so plain
        // http stays refused.
        QTest::newRow("http .testing") << u"http://a.testing/"_s << false;
        QTest::newRow("sin host") << u"https:///camino"_s << false;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/"_s << false;
        QTest::newRow("archivo") << u"file:///tmp"_s << false;
    }
    void servidorValido()
    {
        QFETCH(QString, url);
        QFETCH(bool, valido);
        QCOMPARE(Web::servidorValido(QUrl(url)), valido);
    }

    void elServidorSaleDelAjusteSoloSiEsValido_data()
    {
        QTest::addColumn<QVariant>("ajuste");
        QTest::addColumn<QString>("servidor"); // empty: production
        QTest::newRow("sin ajuste") << QVariant() << QString();
        QTest::newRow("válido") << QVariant(u"http://127.0.0.1:9/"_s) << u"http://127.0.0.1:9/"_s;
        QTest::newRow("no válido") << QVariant(u"http://tavorline.example/"_s) << QString();
        QTest::newRow("no es una URL") << QVariant(u"http://[::1"_s) << QString();
        // A QVariant holding an empty string is still valid, so this row does write the setting,
        // unlike "sin ajuste", which leaves it absent.
        QTest::newRow("vacío") << QVariant(QString()) << QString();
    }
    void elServidorSaleDelAjusteSoloSiEsValido()
    {
        QFETCH(QVariant, ajuste);
        QFETCH(QString, servidor);
        if (ajuste.isValid())
            QSettings().setValue(u"servidor"_s, ajuste);
        QCOMPARE(Web::servidor(), servidor.isEmpty() ? Web::produccion() : QUrl(servidor));
        QCOMPARE(Web::produccion().scheme(), u"https"_s);
    }

    void esDelServidor_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("del");
        QTest::newRow("misma dirección") << u"http://127.0.0.1:9/pro/x"_s << true;
        QTest::newRow("otro host") << u"http://localhost:9/"_s << false;
        QTest::newRow("otro puerto") << u"http://127.0.0.1:10/"_s << false;
        QTest::newRow("sin puerto") << u"http://127.0.0.1/"_s << false;
        QTest::newRow("otro esquema") << u"https://127.0.0.1:9/"_s << false;
    }
    void esDelServidor()
    {
        QFETCH(QString, url);
        QFETCH(bool, del);
        // Plain http on a loopback address passes servidorValido; a refused address would make Web
        // fall back to produccion and the rows would compare against that.
        QSettings().setValue(u"servidor"_s, u"http://127.0.0.1:9/"_s);
        QCOMPARE(Web::esDelServidor(QUrl(url)), del);
    }

    void esDelServidorIgnoraLasMayusculasDelHost()
    {
        QSettings().setValue(u"servidor"_s, u"https://Tavorline.example/"_s);
        QVERIFY(Web::esDelServidor(QUrl(u"https://tavorline.EXAMPLE/otra"_s)));
        // Ports are compared as written: an explicit 443 differs from no port, although it is the
        // https default.
        QVERIFY(!Web::esDelServidor(QUrl(u"https://tavorline.example:443/"_s)));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Web)
#include "tst_Web.moc"
