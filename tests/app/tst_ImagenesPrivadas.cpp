#include "plataforma/ImagenesPrivadas.h"

#include "EntornoSesion.h"
#include "ImagenesPrueba.h"

#include "servicio/ClienteAPI.h"

#include "RegistroPruebas.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage lisa(const QColor &color)
{
    QImage imagen(8, 8, QImage::Format_RGB32);
    imagen.fill(color);
    return imagen;
}

} // namespace

// Private files as images, through the stand-in: what is cached, under which key, and for whom.
class tst_ImagenesPrivadas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    void poner(const QString &ruta, const QByteArray &datos)
    {
        m_entorno.servicio.gancho(
            "POST", u"archivos"_s,
            QJsonObject {{"ruta", ruta}, {"base64", QString::fromLatin1(datos.toBase64())}});
    }

    std::optional<QImage> imagen(const QString &ruta)
    {
        const Cuenta &cuenta = Cuenta::shared();
        // A new client is built from the shared account on each call, so a token changed in
        // mid-test is used by the next load.
        return Tareas::esperar(
            ImagenesPrivadas::imagen(ruta, ClienteAPI(cuenta.servidor(), cuenta.token())));
    }

    qsizetype pedidas(const QString &ruta)
    {
        qsizetype veces = 0;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(u"archivos/"_s, u"GET"_s)) {
            // The comparison is on the whole path and is case sensitive, so requests for similar
            // paths are not mixed up.
            if (p.toObject().value("ruta").toString() == u"archivos/"_s + ruta)
                ++veces;
        }
        return veces;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_ImagenesPrivadas").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void laSegundaVezNoPide()
    {
        poner(u"fotos/1.png"_s, ImagenesPrueba::codificar(lisa(Qt::red), "png"));
        const std::optional<QImage> primera = imagen(u"fotos/1.png"_s);
        QVERIFY(primera);
        QCOMPARE(primera->pixelColor(2, 2), QColor(Qt::red));
        const std::optional<QImage> segunda = imagen(u"fotos/1.png"_s);
        QVERIFY(segunda);
        QCOMPARE(*segunda, *primera);
        QCOMPARE(pedidas(u"fotos/1.png"_s), 1);
    }

    void losFallosSeReintentan_data()
    {
        QTest::addColumn<QByteArray>("primero");
        QTest::newRow("404") << QByteArray();
        QTest::newRow("no es imagen") << QByteArray("solo texto");
    }

    void losFallosSeReintentan()
    {
        QFETCH(QByteArray, primero);
        // The null array of the first row means that nothing is put, so the path does not exist;
        // the other row puts bytes that cannot be decoded.
        if (!primero.isNull())
            poner(u"fotos/2.png"_s, primero);
        QVERIFY(!imagen(u"fotos/2.png"_s));
        QVERIFY(!ImagenesPrivadas::enCache(u"fotos/2.png"_s));
        poner(u"fotos/2.png"_s, ImagenesPrueba::codificar(lisa(Qt::green), "png"));
        const std::optional<QImage> luego = imagen(u"fotos/2.png"_s);
        QVERIFY(luego);
        QCOMPARE(luego->pixelColor(1, 1), QColor(Qt::green));
        // One request for the failure and one for the good file: a failed load must leave nothing
        // that would answer the second.
        QCOMPARE(pedidas(u"fotos/2.png"_s), 2);
    }

    void lasClavesSonExactas()
    {
        // The three paths differ only in case or in a final slash. Each has its own colour, so a
        // shared key would show as a wrong colour.
        const QStringList rutas {u"a/b"_s, u"a/B"_s, u"a/b/"_s};
        const QList<QColor> colores {Qt::red, Qt::green, Qt::blue};
        for (qsizetype i = 0; i < rutas.size(); ++i)
            poner(rutas.at(i), ImagenesPrueba::codificar(lisa(colores.at(i)), "png"));
        for (qsizetype i = 0; i < rutas.size(); ++i) {
            const std::optional<QImage> leida = imagen(rutas.at(i));
            QVERIFY(leida);
            QCOMPARE(leida->pixelColor(0, 0), colores.at(i));
        }
        for (const QString &ruta : rutas)
            QCOMPARE(pedidas(ruta), 1);
    }

    void otraCuentaEmpiezaDeCero()
    {
        poner(u"fotos/3.png"_s, ImagenesPrueba::codificar(lisa(Qt::red), "png"));
        QVERIFY(imagen(u"fotos/3.png"_s));
        QVERIFY(ImagenesPrivadas::enCache(u"fotos/3.png"_s));
        Cuenta::shared().setToken(QString());
        // Removing the token is enough to make the entry unreachable, before another account signs
        // in.
        QVERIFY(!ImagenesPrivadas::enCache(u"fotos/3.png"_s));
        Cuenta::shared().setToken(m_entorno.beto.token);
        QVERIFY(imagen(u"fotos/3.png"_s));
        // The second account fetches the file itself, hence two requests for one path.
        QCOMPARE(pedidas(u"fotos/3.png"_s), 2);
    }

    void unaRutaConPuntosNoPide()
    {
        // The path is refused before a request is made, so the count stays at zero.
        QVERIFY(!imagen(u"fotos/../secreto.png"_s));
        QCOMPARE(m_entorno.servicio.peticiones(u"archivos/"_s).size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_ImagenesPrivadas)
#include "tst_ImagenesPrivadas.moc"
