// A location's image from the service's private files, through the stand-in: the placeholder and
// the video mark, the shared cache, failures fetched again, and which of two loads is shown when
// the path changes while one is on its way.
#include "locaciones/ImagenLocacion.h"

#include "EntornoSesion.h"
#include "ImagenesPrueba.h"

#include "plataforma/ImagenesPrivadas.h"

#include "RegistroPruebas.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QImage lisa(const QColor &color)
{
    QImage imagen(40, 30, QImage::Format_RGB32);
    imagen.fill(color);
    return imagen;
}

// The view painted over a mid grey, where both the faint placeholder and the white mark show.
QImage pintada(ImagenLocacion &vista)
{
    QImage imagen(vista.size(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(QColor(128, 128, 128));
    QPainter pintor(&imagen);
    vista.render(&pintor, {}, {}, QWidget::DrawChildren);
    return imagen;
}

} // namespace

class tst_ImagenLocacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    void poner(const QString &ruta, const QColor &color)
    {
        m_entorno.servicio.gancho(
            "POST", u"archivos"_s,
            QJsonObject {
                {"ruta", ruta},
                {"base64",
                 QString::fromLatin1(ImagenesPrueba::codificar(lisa(color), "png").toBase64())}});
    }

    qsizetype pedidas(const QString &ruta)
    {
        qsizetype veces = 0;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(u"archivos/"_s, u"GET"_s))
            if (p.toObject().value("ruta").toString() == u"archivos/"_s + ruta)
                ++veces;
        return veces;
    }

    static ClienteAPI api() { return Cuenta::shared().cliente(); }

    std::unique_ptr<ImagenLocacion> vista(const std::optional<QString> &ruta, bool video = false)
    {
        auto resultado = std::make_unique<ImagenLocacion>(ruta, api(), video);
        resultado->resize(160, 120);
        return resultado;
    }

    // Shows the view and waits for the load it starts.
    static bool mostrarYEsperar(ImagenLocacion &vista)
    {
        QSignalSpy cargada(&vista, &ImagenLocacion::cargada);
        vista.show();
        // An image in the cache arrives before `show` returns.
        return !cargada.isEmpty() || cargada.wait(10000);
    }

    static QColor centro(ImagenLocacion &vista)
    {
        const QImage imagen = pintada(vista);
        return imagen.pixelColor(imagen.width() / 2, imagen.height() / 2);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_ImagenLocacion").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void sinRutaMuestraElMarcoYElSimboloDeVideo()
    {
        auto sinRuta = vista(std::nullopt, true);
        sinRuta->show();
        QVERIFY(QTest::qWaitForWindowExposed(sinRuta.get()));
        QVERIFY(!sinRuta->imagen());
        const QImage imagen = pintada(*sinRuta);
        // The placeholder: a faint 4:3 box filling the view, with the play mark in the middle.
        const QColor fondo = imagen.pixelColor(8, 8);
        QVERIFY2(fondo != QColor(128, 128, 128) && qAbs(fondo.lightness() - 128) < 20,
                 qPrintable(fondo.name()));
        const QColor marca = imagen.pixelColor(imagen.width() / 2 - 10, imagen.height() / 2);
        QVERIFY2(marca.lightness() > 150, qPrintable(marca.name()));
        // Without the video mark the middle is the placeholder too.
        sinRuta->setVideo(false);
        QCOMPARE(centro(*sinRuta), fondo);
        QCOMPARE(m_entorno.servicio.peticiones(u"archivos/"_s).size(), 0);
    }

    void unaRutaCargadaNoSePideOtraVez()
    {
        poner(u"locaciones/1/a.png"_s, Qt::red);
        auto primera = vista(u"locaciones/1/a.png"_s);
        QVERIFY(mostrarYEsperar(*primera));
        QVERIFY(primera->imagen());
        QCOMPARE(centro(*primera), QColor(Qt::red));

        auto segunda = vista(u"locaciones/1/a.png"_s);
        QVERIFY(mostrarYEsperar(*segunda));
        QCOMPARE(centro(*segunda), QColor(Qt::red));
        QCOMPARE(pedidas(u"locaciones/1/a.png"_s), 1);
    }

    void unFalloDejaElMarcoYSePideAlMostrarOtraVez()
    {
        auto falta = vista(u"locaciones/1/no.png"_s);
        QVERIFY(mostrarYEsperar(*falta));
        QVERIFY(!falta->imagen());
        QCOMPARE(pedidas(u"locaciones/1/no.png"_s), 1);
        falta->hide();
        poner(u"locaciones/1/no.png"_s, Qt::green);
        QVERIFY(mostrarYEsperar(*falta));
        QCOMPARE(pedidas(u"locaciones/1/no.png"_s), 2);
        QCOMPARE(centro(*falta), QColor(Qt::green));

        // A file that is no image keeps the placeholder.
        m_entorno.servicio.gancho(
            "POST", u"archivos"_s,
            QJsonObject {{"ruta", u"locaciones/1/texto.png"_s},
                         {"base64", QString::fromLatin1(QByteArray("hola").toBase64())}});
        QSignalSpy cargada(falta.get(), &ImagenLocacion::cargada);
        falta->setRuta(u"locaciones/1/texto.png"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cargada.size(), 1, 10000);
        QVERIFY(!falta->imagen());
    }

    void laImagenAnteriorSeQuedaHastaQueLlegaLaNueva()
    {
        poner(u"locaciones/1/a.png"_s, Qt::red);
        poner(u"locaciones/1/b.png"_s, Qt::blue);
        auto imagen = vista(u"locaciones/1/a.png"_s);
        QVERIFY(mostrarYEsperar(*imagen));
        QCOMPARE(centro(*imagen), QColor(Qt::red));

        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "archivos/locaciones/1/b.png"}, {"retener", "b"}});
        QSignalSpy cargada(imagen.get(), &ImagenLocacion::cargada);
        imagen->setRuta(u"locaciones/1/b.png"_s);
        QTRY_COMPARE(pedidas(u"locaciones/1/b.png"_s), 1);
        QCOMPARE(centro(*imagen), QColor(Qt::red));
        m_entorno.servicio.soltar(u"b"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cargada.size(), 1, 10000);
        QCOMPARE(centro(*imagen), QColor(Qt::blue));
    }

    void unaRespuestaDeUnaRutaAnteriorSeIgnora()
    {
        poner(u"locaciones/1/a.png"_s, Qt::red);
        poner(u"locaciones/1/b.png"_s, Qt::blue);
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "archivos/locaciones/1/a.png"}, {"retener", "a"}});
        auto imagen = vista(u"locaciones/1/a.png"_s);
        QSignalSpy cargada(imagen.get(), &ImagenLocacion::cargada);
        imagen->show();
        QTRY_COMPARE(pedidas(u"locaciones/1/a.png"_s), 1);
        imagen->setRuta(u"locaciones/1/b.png"_s);
        QTRY_COMPARE_WITH_TIMEOUT(cargada.size(), 1, 10000);
        QCOMPARE(centro(*imagen), QColor(Qt::blue));

        // The older path's reply lands last: it fills the cache, but the view stays on its path.
        m_entorno.servicio.soltar(u"a"_s);
        QTRY_VERIFY(ImagenesPrivadas::enCache(u"locaciones/1/a.png"_s));
        QCOMPARE(cargada.size(), 1);
        QCOMPARE(centro(*imagen), QColor(Qt::blue));

        // A path of none keeps what is shown and asks for nothing.
        m_entorno.servicio.borrarPeticiones();
        imagen->setRuta(std::nullopt);
        QCOMPARE(centro(*imagen), QColor(Qt::blue));
        QCOMPARE(m_entorno.servicio.peticiones(u"archivos/"_s).size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_ImagenLocacion)
#include "tst_ImagenLocacion.moc"
