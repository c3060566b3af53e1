/*
 * Exercises MiniaturaFoto against a simulated service, telling the local copy from the remote one
 * by colour. The environment is started once and reset before each test, so every test plants its
 * own photos. Planting must come before building the widget, which may start loading at once.
 * Tests that expect a download then wait for the cargada signal before they look at the image, and
 * request counts show whether the service was asked.
 */
#include "desglose/MiniaturaFoto.h"

#include "EntornoSesion.h"
#include "ImagenesPrueba.h"

#include "almacen/FotosLocales.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The round thumbnail against the stand-in: which copy it shows and when it asks the service.
class tst_MiniaturaFoto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    void ponerEnServicio(const QString &ruta, const QImage &imagen)
    {
        // PNG is lossless, so a test can compare the colour that comes back exactly.
        m_entorno.servicio.gancho(
            "POST", u"archivos"_s,
            QJsonObject {
                {"ruta", ruta},
                {"base64",
                 QString::fromLatin1(ImagenesPrueba::codificar(imagen, "png").toBase64())}});
    }

    // Counting only GET leaves out the POST that plants the photo.
    qsizetype pedidas() { return m_entorno.servicio.peticiones(u"archivos/"_s, u"GET"_s).size(); }

    static QImage lisa(const QColor &color)
    {
        QImage imagen(40, 40, QImage::Format_RGB32);
        imagen.fill(color);
        return imagen;
    }

    // Waits for the thumbnail's load to end.
    static bool cargada(QSignalSpy &senal) { return senal.size() > 0 || senal.wait(10000); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MiniaturaFoto").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void sinNadaNoPide()
    {
        MiniaturaFoto miniatura(std::nullopt, std::nullopt);
        QCOMPARE(miniatura.size(), QSize(20, 20));
        QVERIFY(!miniatura.imagen());
        QCOMPARE(pedidas(), 0);
    }

    void laCopiaLocalGana()
    {
        ponerEnServicio(u"fotos/9.png"_s, lisa(Qt::blue));
        const QString local
            = FotosLocales::guardar(ImagenesPrueba::codificar(lisa(Qt::red), "jpeg"));
        MiniaturaFoto miniatura(u"fotos/9.png"_s, local);
        QVERIFY(miniatura.imagen());
        // JPEG is lossy, so red is checked by a threshold rather than by equality.
        QVERIFY(miniatura.imagen()->pixelColor(20, 20).red() > 200);
        QCOMPARE(pedidas(), 0);
    }

    void sinCopiaLocalVaAlServicio()
    {
        ponerEnServicio(u"fotos/10.png"_s, lisa(Qt::blue));
        MiniaturaFoto miniatura(u"fotos/10.png"_s, u"no-existe.jpg"_s);
        // The spy is attached after construction, so it only sees a signal emitted later than the
        // constructor.
        QSignalSpy senal(&miniatura, &MiniaturaFoto::cargada);
        QVERIFY(cargada(senal));
        QVERIFY(miniatura.imagen());
        QCOMPARE(miniatura.imagen()->pixelColor(20, 20), QColor(Qt::blue));
        QCOMPARE(pedidas(), 1);
    }

    // A 400×100 photo fills the circle, cut at both sides: its centre third shows, not its ends.
    void unaFotoAnchaLlenaElCirculo()
    {
        QImage ancha(400, 100, QImage::Format_RGB32);
        ancha.fill(Qt::green);
        {
            // The inner block destroys the painter, ending its work on the image before it is
            // encoded.
            QPainter pintor(&ancha);
            // Red covers columns 0–99 and 300–399. Filling a 20-pixel circle scales the photo to
            // 80×20 and keeps source columns 150–249, all green; squashing it instead would put
            // red at x = 1 and 18.
            pintor.fillRect(0, 0, 100, 100, Qt::red);
            pintor.fillRect(300, 0, 100, 100, Qt::red);
        }
        ponerEnServicio(u"fotos/11.png"_s, ancha);
        MiniaturaFoto miniatura(u"fotos/11.png"_s, std::nullopt);
        QSignalSpy senal(&miniatura, &MiniaturaFoto::cargada);
        QVERIFY(cargada(senal));
        const QImage dibujo = miniatura.grab().toImage();
        // The grab is in device pixels: at a ratio of 2 it is 40 wide, and point (18, 10) reads
        // pixel (36, 20).
        const qreal escala = dibujo.width() / 20.0;
        const auto en = [&](int x, int y) {
            return dibujo.pixelColor(int(x * escala), int(y * escala));
        };
        // Centre and the left and right edges of the middle row: all green.
        QCOMPARE(en(10, 10), QColor(Qt::green));
        QCOMPARE(en(1, 10), QColor(Qt::green));
        QCOMPARE(en(18, 10), QColor(Qt::green));
        // Outside the circle, the corners stay clear.
        QVERIFY(en(0, 0).alpha() < 255 || en(0, 0) != QColor(Qt::green));
    }
};

REGISTRAR_PRUEBA(tst_MiniaturaFoto)
#include "tst_MiniaturaFoto.moc"
