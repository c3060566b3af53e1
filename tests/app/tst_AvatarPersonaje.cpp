// The character's round picture against the stand-in service: which photo it shows, from
// where, and which addresses it refuses to fetch.
#include "personajes/AvatarPersonaje.h"

#include "EntornoSesion.h"

#include "almacen/FotosLocales.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using E = EntornoSesion;

namespace {

// Encodes a solid 20 by 20 square in memory. PNG is lossless, so the colour read back from the
// avatar can be compared exactly with the one given here.
QByteArray png(const QColor &color)
{
    QImage imagen(20, 20, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray datos;
    QBuffer buffer(&datos);
    // The buffer has to be open for writing before the save; otherwise nothing reaches datos and
    // the upload would carry no image.
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return datos;
}

// The circle behind the initials.
const QRgb gris = QColor::fromRgbF(0.92, 0.92, 0.92).rgb();

// Reads the shared account at each call, so a test gets a client with the server and token in
// force at that moment.
ClienteAPI cliente()
{
    return ClienteAPI(Cuenta::shared().servidor(), Cuenta::shared().token());
}

} // namespace

class tst_AvatarPersonaje : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    QString m_codigo;

    // Uploads the photo to the current test's script and waits for the answer. Callers then pass
    // its ruta as a private photo or its url as a web address.
    FotoElemento subir(const QByteArray &datos)
    {
        return Tareas::esperar(cliente().subirFotoElemento(m_codigo, datos, "foto.jpg"));
    }

    // Shows the avatar, waits for its load and gives the colour inside the circle, left of
    // where the initials are drawn.
    QRgb colorTrasCargar(AvatarPersonaje &avatar)
    {
        // The spy is attached before show(), since a signal sent while the avatar is being shown
        // would otherwise be missed. The 0 of the early returns is fully transparent, so it equals
        // none of the opaque colours the tests expect and a load that never ends fails the
        // comparison.
        QSignalSpy cargas(&avatar, &AvatarPersonaje::cargada);
        avatar.show();
        if (!QTest::qWaitForWindowExposed(&avatar))
            return 0;
        // A photo of the local store loads at once, while the avatar is being shown.
        if (cargas.isEmpty() && !cargas.wait(10000))
            return 0;
        // For a 64-pixel avatar this is the point (12, 32), 20 pixels left of the centre and so
        // within the circle's radius of 32.
        return avatar.grab().toImage().pixel(avatar.width() / 5, avatar.height() / 2);
    }

    qsizetype pedidosDeArchivos() { return m_entorno.servicio.peticiones("archivos/").size(); }
    qsizetype pedidosDeMedios() { return m_entorno.servicio.peticiones("medios/").size(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_AvatarPersonaje").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA"});
        // Files written here would outlive the test that made them, so the folder is emptied for
        // each one; it has to be created again before writing.
        QDir(FotosLocales::carpeta()).removeRecursively();
    }

    void conLasDosClavesMuestraLaFotoLocalSinPedirNada()
    {
        // The private photo is blue and the local one red, so the colour painted tells which
        // source won.
        const FotoElemento privada = subir(png(Qt::blue));
        QVERIFY(QDir().mkpath(FotosLocales::carpeta()));
        QFile local(QDir(FotosLocales::carpeta()).filePath("ana.png"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(png(Qt::red));
        local.close();
        // Clears the log after the upload, so that the count below covers just what the avatar
        // asks for.
        m_entorno.servicio.borrarPeticiones();
        // The local path names another folder, yet the file lies directly in the photo folder: the
        // avatar must find it by its file name, ana.png.
        const QJsonObject entrada {{"id", "r1"},
                                   {"categoria", "Reparto"},
                                   {"nombre", "ANA"},
                                   {"fotoRuta", privada.ruta},
                                   {"fotoLocal", "otra/carpeta/ana.png"}};
        AvatarPersonaje avatar("ANA", std::nullopt, 64, entrada, cliente());
        QCOMPARE(colorTrasCargar(avatar), QColor(Qt::red).rgb());
        QVERIFY(avatar.conFoto());
        QCOMPARE(pedidosDeArchivos(), 0);
    }

    void sinElArchivoLocalPideElPrivado()
    {
        const FotoElemento privada = subir(png(Qt::blue));
        m_entorno.servicio.borrarPeticiones();
        const QJsonObject entrada {
            {"id", "r1"}, {"fotoRuta", privada.ruta}, {"fotoLocal", "no-esta.png"}};
        AvatarPersonaje avatar("ANA", std::nullopt, 64, entrada, cliente());
        QCOMPARE(colorTrasCargar(avatar), QColor(Qt::blue).rgb());
        QCOMPARE(pedidosDeArchivos(), 1);
    }

    void unaEntradaSinFotoNoMiraLaDireccionWeb()
    {
        const FotoElemento publica = subir(png(Qt::green));
        m_entorno.servicio.borrarPeticiones();
        // The address is valid and its photo is green, but an entry is present and names no photo.
        // The entry decides: the circle stays grey and nothing under medios/ is requested.
        AvatarPersonaje avatar("ANA", publica.url, 64, QJsonObject {{"id", "r1"}}, cliente());
        QCOMPARE(colorTrasCargar(avatar), gris);
        QVERIFY(!avatar.conFoto());
        QCOMPARE(pedidosDeMedios(), 0);
        QCOMPARE(avatar.iniciales(), "A");
    }

    void sinEntradaCargaLaDireccionWeb()
    {
        const FotoElemento publica = subir(png(Qt::green));
        AvatarPersonaje avatar("ANA", publica.url, 64, std::nullopt, std::nullopt);
        QCOMPARE(colorTrasCargar(avatar), QColor(Qt::green).rgb());
        QVERIFY(avatar.conFoto());
        // A plain request: the account's token never goes to an address from shared data.
        const QJsonArray pedidos = m_entorno.servicio.peticiones("medios/");
        QCOMPARE(pedidos.size(), 1);
        QVERIFY(
            !pedidos.first().toObject().value("cabeceras").toObject().contains("authorization"));
    }

    void unaDireccionQueNoEsWebOGrandeDejaLasIniciales_data()
    {
        QTest::addColumn<QString>("cual");
        QTest::newRow("archivo") << "file";
        QTest::newRow("6 MB") << "grande";
    }
    void unaDireccionQueNoEsWebOGrandeDejaLasIniciales()
    {
        QFETCH(QString, cual);
        QString direccion = QStringLiteral("file:///etc/passwd");
        if (cual == u"grande") {
            // The bytes are appended after a complete PNG, which would still decode as green, so
            // the size is what has to cause the refusal.
            QByteArray grande = png(Qt::green);
            grande.append(QByteArray(6 * 1024 * 1024, 'x'));
            direccion = subir(grande).url;
        }
        AvatarPersonaje avatar("ANA LUZ", direccion, 64, std::nullopt, std::nullopt);
        // Grey rather than 0 also shows that the load is reported as finished when the address is
        // refused.
        QCOMPARE(colorTrasCargar(avatar), gris);
        QVERIFY(!avatar.conFoto());
        QCOMPARE(avatar.iniciales(), "AL");
    }
};

REGISTRAR_PRUEBA(tst_AvatarPersonaje)
#include "tst_AvatarPersonaje.moc"
