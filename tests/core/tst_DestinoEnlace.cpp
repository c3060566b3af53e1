/*
 * Table-driven checks of two functions of Destinos: one sorts a link as inside, outside or a
 * disallowed Google address relative to the server's URL, the other tells by yes or no whether a
 * link suits the system. Qt Test runs each `_data` function first, then calls the slot of the same
 * name once per row, which fetches the columns by name and compares a single result. The rows
 * share no state, so a new case is just one more row.
 */
#include "web/DestinoEnlace.h"

#include "RegistroPruebas.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets QVariant carry the enum, which addColumn and QFETCH need to store it in a table and read it
// back.
Q_DECLARE_METATYPE(DestinoEnlace)

class tst_DestinoEnlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clasifica_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<DestinoEnlace>("destino");
        const QString https = u"https://www.tavorline.com/"_s;
        const QString local = u"http://127.0.0.1:8123/"_s;
        QTest::newRow("misma página")
            << https << u"https://www.tavorline.com/pro"_s << DestinoEnlace::dentro;
        QTest::newRow("http en el 80")
            << https << u"http://www.tavorline.com/pro"_s << DestinoEnlace::fuera;
        // The port equals the https default, 443, so host and port both match the server; the
        // scheme alone puts the link outside.
        QTest::newRow("http con 443 explícito")
            << https << u"http://www.tavorline.com:443/pro"_s << DestinoEnlace::fuera;
        QTest::newRow("https en el puerto de un servidor http")
            << u"http://127.0.0.1:8080/"_s << u"https://127.0.0.1:8080/pro"_s
            << DestinoEnlace::fuera;
        QTest::newRow("http en el puerto de un servidor http")
            << u"http://127.0.0.1:8080/"_s << u"HTTP://127.0.0.1:8080/pro"_s
            << DestinoEnlace::dentro;
        // QUrl::port() gives -1 for the server and 443 for this link, so the two agree only once
        // the scheme's default port is filled in.
        QTest::newRow("https con 443 explícito")
            << https << u"https://www.tavorline.com:443/"_s << DestinoEnlace::dentro;
        QTest::newRow("host en mayúsculas")
            << https << u"https://WWW.Tavorline.COM/pro"_s << DestinoEnlace::dentro;
        QTest::newRow("esquema en mayúsculas")
            << https << u"HTTPS://www.tavorline.com/pro"_s << DestinoEnlace::dentro;
        QTest::newRow("otro host") << https << u"https://ejemplo.test/"_s << DestinoEnlace::fuera;
        QTest::newRow("subdominio")
            << https << u"https://app.tavorline.com/"_s << DestinoEnlace::fuera;
        // This row and the next three have no host to match against the server, yet count as
        // inside.
        QTest::newRow("data") << https << u"data:text/html,<p>hola</p>"_s << DestinoEnlace::dentro;
        QTest::newRow("blob") << https << u"blob:https://www.tavorline.com/1234"_s
                              << DestinoEnlace::dentro;
        QTest::newRow("about") << https << u"about:blank"_s << DestinoEnlace::dentro;
        QTest::newRow("javascript") << https << u"javascript:void(0)"_s << DestinoEnlace::dentro;
        QTest::newRow("mailto") << https << u"mailto:ana@tavorline.com"_s << DestinoEnlace::fuera;
        QTest::newRow("ftp") << https << u"ftp://www.tavorline.com/"_s << DestinoEnlace::fuera;
        // QUrl leaves the scheme empty here; the link is not resolved against the server, so the
        // matching host is not enough.
        QTest::newRow("sin esquema")
            << https << u"//www.tavorline.com/pro"_s << DestinoEnlace::fuera;
        QTest::newRow("google") << https << u"https://accounts.google.com/o/oauth2/auth"_s
                                << DestinoEnlace::googleNoPermitido;
        QTest::newRow("google en mayúsculas")
            << https << u"https://Accounts.Google.com/"_s << DestinoEnlace::googleNoPermitido;
        QTest::newRow("local mismo puerto")
            << local << u"http://127.0.0.1:8123/pro"_s << DestinoEnlace::dentro;
        QTest::newRow("local otro puerto")
            << local << u"http://127.0.0.1:8124/pro"_s << DestinoEnlace::fuera;
        // No port means 80 under http, which differs from the server's 8123.
        QTest::newRow("local sin puerto")
            << local << u"http://127.0.0.1/pro"_s << DestinoEnlace::fuera;
    }
    void clasifica()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, enlace);
        QFETCH(DestinoEnlace, destino);
        // The link goes first and the server second, the reverse of the column order; both are
        // QUrl, so a swap would still compile.
        QCOMPARE(Destinos::de(QUrl(enlace), QUrl(servidor)), destino);
    }

    void esquemasParaElSistema_data()
    {
        QTest::addColumn<QString>("enlace");
        QTest::addColumn<bool>("sistema");
        QTest::newRow("https") << u"https://ejemplo.test/"_s << true;
        // QUrl lowercases the scheme when parsing, so capitals must not change the answer.
        QTest::newRow("http") << u"HTTP://ejemplo.test/"_s << true;
        QTest::newRow("mailto") << u"mailto:a@b.test"_s << true;
        QTest::newRow("tel") << u"tel:+34600000000"_s << true;
        QTest::newRow("ftp") << u"ftp://ejemplo.test/"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    }
    void esquemasParaElSistema()
    {
        QFETCH(QString, enlace);
        QFETCH(bool, sistema);
        QCOMPARE(Destinos::paraElSistema(QUrl(enlace)), sistema);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DestinoEnlace)
#include "tst_DestinoEnlace.moc"
