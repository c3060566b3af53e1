// Signing in through the user's browser on Linux, as a person meets it: the desktop's opener
// that finds no browser (a real opener program that fails, and the test desktop), the alert with
// the address to copy, the welcome's copy button while the attempt waits, and a keychain that
// will not keep the session, all on the offscreen platform with real clicks against the
// stand-in service.
#include "EscritorioPrueba.h"
#include "NavegadorPrueba.h"
#include "ServicioPrueba.h"
#include "inicio/BienvenidaApp.h"
#include "plataforma/HojaNavegador.h"
#include "servicio/AnfitrionCuenta.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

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

QPushButton *botonDe(const QMessageBox &alerta, const QString &texto)
{
    for (QAbstractButton *boton : alerta.buttons()) {
        if (boton->text() == texto)
            return qobject_cast<QPushButton *>(boton);
    }
    return nullptr;
}

// A message box without an escape button ignores a close: each one is dismissed as its own
// button would, then goes.
void cerrarAlertas()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        if (auto *alerta = qobject_cast<QMessageBox *>(ventana)) {
            alerta->done(QMessageBox::Ok);
            alerta->deleteLater();
        }
    }
}

const QUrl direccion(u"https://t.test/oauth/autorizar?redirect_uri=tavorline://auth&state=S1"
                     "&code_challenge=C1&code_challenge_method=S256"_s);

// A store that refuses every entry the way the desktop's Secret Service does when it has no
// unlocked keyring, or none at all: qtkeychain's code with the service's own English detail.
class LlaveroQueRechaza : public Llavero::AlmacenMemoria
{
public:
    LlaveroQueRechaza(int codigo, QString detalle)
        : m_codigo(codigo)
        , m_detalle(std::move(detalle))
    { }
    void anadir(const QString &, const QString &) override
    {
        throw ErrorLlavero(m_codigo, m_detalle);
    }

private:
    int m_codigo;
    QString m_detalle;
};

} // namespace

class tst_HojaNavegador : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    ServicioPrueba m_servicio;
    QTemporaryDir m_carpeta;
    QByteArray m_camino;

    // An opener named "xdg-open" first on the PATH: it writes the address it was given beside
    // itself, then waits for a line on the pipe "suelta" when `espera` is set, and ends with the
    // exit status `salida` (or the one written to the pipe).
    QString ponerAbridor(int salida, bool espera)
    {
        const QString carpeta = m_carpeta.filePath(u"bin"_s);
        QDir().mkpath(carpeta);
        const QString pedida = m_carpeta.filePath(u"pedida"_s);
        const QString suelta = m_carpeta.filePath(u"suelta"_s);
        QFile::remove(pedida);
        QFile::remove(suelta);
        if (espera && ::mkfifo(QFile::encodeName(suelta).constData(), 0600) != 0)
            return {};
        QFile guion(carpeta + u"/xdg-open"_s);
        if (!guion.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        QString texto = u"#!/bin/sh\nprintf '%s' \"$1\" > '"_s + pedida + u"'\n"_s;
        if (espera)
            texto += u"read salida < '"_s + suelta + u"'\nexit \"$salida\"\n"_s;
        else
            texto += u"exit "_s + QString::number(salida) + u'\n';
        guion.write(texto.toUtf8());
        guion.close();
        guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(carpeta) + ':' + m_camino);
        return pedida;
    }

    static QString leer(const QString &ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        m_camino = qgetenv("PATH");
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        m_anfitrion.hojas = [] {
            return std::make_unique<HojaNavegador>();
        };
    }
    void init()
    {
        m_servicio.reiniciar();
        m_servicio.crearUsuario({{"nombre", "Ana"}, {"correo", "ana@t.test"}});
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    void cleanup()
    {
        cerrarAlertas();
        qputenv("PATH", m_camino);
    }
    void cleanupTestCase() { m_servicio.detener(); }

    void sinNavegadorSeAvisaConLaDireccionParaCopiar()
    {
        EscritorioPrueba escritorio;
        escritorio.setAbre(false);
        HojaNavegador hoja;
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);

        hoja.abrir(direccion);
        QTRY_COMPARE(fallidas.size(), 1);
        QCOMPARE(escritorio.abiertas(), QList<QUrl> {direccion});
        QCOMPARE(fallidas.first().first().toString(), Cuenta::textoSinNavegador());

        QMessageBox *alerta = nullptr;
        QTRY_VERIFY((alerta = alertaAbierta()));
        QCOMPARE(alerta->text(), u"No se pudo abrir el navegador para iniciar sesión."_s);
        QVERIFY(alerta->informativeText().contains(direccion.toString(QUrl::FullyEncoded)));
        QPushButton *copiar = botonDe(*alerta, u"Copiar dirección"_s);
        QVERIFY(copiar);

        QApplication::clipboard()->clear();
        QTest::mouseClick(copiar, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), direccion.toString(QUrl::FullyEncoded));
        QTRY_VERIFY(!alertaAbierta());
    }

    void conNavegadorNoHayAlerta()
    {
        EscritorioPrueba escritorio;
        HojaNavegador hoja;
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);
        hoja.abrir(direccion);
        QCOMPARE(escritorio.abiertas(), QList<QUrl> {direccion});
        QCoreApplication::processEvents();
        QCOMPARE(fallidas.size(), 0);
        QVERIFY(!alertaAbierta());
    }

    // The desktop's own opener program: whatever its exit status says about the browser is the
    // answer, however the launch itself went.
    void elAbridorQueFallaDaLaAlerta_data()
    {
        QTest::addColumn<int>("salida");
        QTest::newRow("sin método para abrirla (3)") << 3;
        QTest::newRow("la acción falló (4)") << 4;
    }
    void elAbridorQueFallaDaLaAlerta()
    {
        QFETCH(int, salida);
        const QString pedida = ponerAbridor(salida, false);
        QVERIFY(!pedida.isEmpty());
        HojaNavegador hoja;
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);
        hoja.abrir(direccion);
        QTRY_COMPARE_WITH_TIMEOUT(fallidas.size(), 1, 10000);
        QCOMPARE(leer(pedida), direccion.toString(QUrl::FullyEncoded));
        QTRY_VERIFY(alertaAbierta());
        QVERIFY(
            alertaAbierta()->informativeText().contains(direccion.toString(QUrl::FullyEncoded)));
    }

    // An opener that keeps the browser in the foreground answers only when the browser closes:
    // while it runs nothing has failed.
    void unAbridorQueSigueAbiertoNoEsUnFallo()
    {
        const QString pedida = ponerAbridor(0, true);
        QVERIFY(!pedida.isEmpty());
        HojaNavegador hoja;
        QSignalSpy fallidas(&hoja, &HojaInicioSesion::fallida);
        hoja.abrir(direccion);
        QTRY_COMPARE_WITH_TIMEOUT(leer(pedida), direccion.toString(QUrl::FullyEncoded), 10000);
        QCOMPARE(fallidas.size(), 0);
        QVERIFY(!alertaAbierta());

        QFile suelta(m_carpeta.filePath(u"suelta"_s));
        QVERIFY(suelta.open(QIODevice::WriteOnly));
        suelta.write("3\n");
        suelta.close();
        QTRY_COMPARE_WITH_TIMEOUT(fallidas.size(), 1, 10000);
        QTRY_VERIFY(alertaAbierta());
    }

    // The welcome on a machine whose desktop finds no browser: the alert gives the address, the
    // person opens it in a browser by hand, and the stand-in's answer signs them in.
    void sinNavegadorSeIniciaSesionConLaDireccionCopiada()
    {
        EscritorioPrueba escritorio;
        escritorio.setAbre(false);
        Cuenta cuenta(m_servicio.base());
        BienvenidaApp bienvenida(cuenta, {});
        bienvenida.resize(900, 700);
        bienvenida.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bienvenida));

        QTest::mouseClick(bienvenida.findChild<QPushButton *>(u"iniciar"_s), Qt::LeftButton);
        QMessageBox *alerta = nullptr;
        QTRY_VERIFY((alerta = alertaAbierta()));
        QCOMPARE(escritorio.abiertas().size(), 1);
        QTRY_COMPARE(cuenta.error(), std::optional<QString>(Cuenta::textoSinNavegador()));
        // The welcome keeps the address at hand after the alert has gone.
        auto *copiarBienvenida = bienvenida.findChild<QPushButton *>(u"copiarDireccion"_s);
        QVERIFY(copiarBienvenida && copiarBienvenida->isVisible());

        QApplication::clipboard()->clear();
        QTest::mouseClick(botonDe(*alerta, u"Copiar dirección"_s), Qt::LeftButton);
        const QString copiada = QApplication::clipboard()->text();
        QCOMPARE(copiada, escritorio.abiertas().first().toString(QUrl::FullyEncoded));
        QVERIFY(copiada.startsWith(m_servicio.base().toString()));

        const QString devuelta = NavegadorPrueba::redireccion(QUrl(copiada));
        QVERIFY2(devuelta.startsWith(u"tavorline://auth?"_s), qPrintable(devuelta));
        cuenta.recibir(devuelta);
        QTRY_VERIFY(cuenta.conSesion());
        QCOMPARE(cuenta.error(), std::nullopt);
        QVERIFY(!copiarBienvenida->isVisible());
    }

    // While the welcome waits for a browser that may never show, its address can be copied.
    void mientrasEsperaLaDireccionSePuedeCopiar()
    {
        EscritorioPrueba escritorio;
        Cuenta cuenta(m_servicio.base());
        BienvenidaApp bienvenida(cuenta, {});
        bienvenida.resize(900, 700);
        bienvenida.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bienvenida));
        auto *copiar = bienvenida.findChild<QPushButton *>(u"copiarDireccion"_s);
        QVERIFY(copiar && !copiar->isVisible());

        QTest::mouseClick(bienvenida.findChild<QPushButton *>(u"iniciar"_s), Qt::LeftButton);
        QVERIFY(cuenta.esperandoNavegador());
        QTRY_COMPARE(escritorio.abiertas().size(), 1);
        QVERIFY(copiar->isVisible());
        QApplication::clipboard()->clear();
        QTest::mouseClick(copiar, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(),
                 escritorio.abiertas().first().toString(QUrl::FullyEncoded));
        QCOMPARE(copiar->text(), u"Dirección copiada: pégala en tu navegador"_s);
        QVERIFY(cuenta.esperandoNavegador());
        QVERIFY(!alertaAbierta());
    }

    // A keychain that will not keep the session: the welcome says, in the interface's language,
    // what is missing and what to do, and never shows the service's own English detail.
    void unLlaveroQueRechazaDiceQueHaceFalta_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("falta");
        QTest::newRow("llavero bloqueado o sin colección")
            << int(QKeychain::OtherError)
            << u"Object does not exist at path “/org/freedesktop/secrets/collection/login”"_s
            << u"desbloqueado"_s;
        QTest::newRow("acceso denegado")
            << int(QKeychain::AccessDenied) << u"Access denied"_s << u"desbloqueado"_s;
        QTest::newRow("sin Secret Service")
            << int(QKeychain::NoBackendAvailable)
            << u"The name org.freedesktop.secrets was not provided by any .service files"_s
            << u"no tiene ningún llavero"_s;
    }
    void unLlaveroQueRechazaDiceQueHaceFalta()
    {
        QFETCH(int, codigo);
        QFETCH(QString, detalle);
        QFETCH(QString, falta);
        Llavero::usarAlmacen(std::make_unique<LlaveroQueRechaza>(codigo, detalle));
        EscritorioPrueba escritorio;
        Cuenta cuenta(m_servicio.base());
        BienvenidaApp bienvenida(cuenta, {});
        bienvenida.resize(900, 700);
        bienvenida.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bienvenida));

        QTest::mouseClick(bienvenida.findChild<QPushButton *>(u"iniciar"_s), Qt::LeftButton);
        QTRY_COMPARE(escritorio.abiertas().size(), 1);
        cuenta.recibir(NavegadorPrueba::redireccion(escritorio.abiertas().first()));
        QTRY_VERIFY(cuenta.error().has_value());
        QVERIFY(!cuenta.conSesion());

        const QString texto = *cuenta.error();
        QVERIFY2(texto.contains(u"Secret Service"_s) && texto.contains(falta), qPrintable(texto));
        QVERIFY2(texto.contains(u"vuelve a iniciar sesión"_s), qPrintable(texto));
        QVERIFY2(!texto.contains(detalle), qPrintable(texto));
        const QString leyenda = bienvenida.findChild<QLabel *>(u"leyenda"_s)->text();
        QVERIFY2(leyenda.contains(texto.toHtmlEscaped()), qPrintable(leyenda));
    }
};

REGISTRAR_PRUEBA(tst_HojaNavegador)
#include "tst_HojaNavegador.moc"
