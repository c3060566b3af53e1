// Thumbnails: which content a script shows, loading its poster from each source (the local photo
// store, the service's private files, a project poster's address fetched once per run with the
// token only for the service's own host), and titles fitted by shrinking, then cutting.
#include "inicio/PortadaGuion.h"

#include "EntornoSesion.h"
#include "ImagenesPrueba.h"

#include "almacen/Biblioteca.h"
#include "almacen/FotosLocales.h"
#include "inicio/HojaPortada.h"
#include "inicio/TextoAjustado.h"

#include "RegistroPruebas.h"

#include <QFontMetricsF>
#include <QNetworkReply>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "Tareas.h"

using namespace Qt::StringLiterals;

namespace {

using Contenido = PortadaGuion::Contenido;

// The defaults describe an owner's script with no image, so a test names only what it varies. The
// title is fixed because no check here depends on it.
GuionResumen guion(const QString &id, const QString &rol = u"propietario"_s,
                   std::optional<QString> imagen = std::nullopt)
{
    GuionResumen resumen;
    resumen.id = id;
    resumen.titulo = u"Casa"_s;
    resumen.rol = rol;
    resumen.imagen = std::move(imagen);
    return resumen;
}

// A nullopt poster gives a project that exists but has no picture, a case kept apart from having
// no project at all. The title "Serie" is the one laPrimeraFuenteQueHayGana() expects back in the
// content.
Proyecto proyecto(std::optional<QUrl> poster)
{
    Proyecto serie;
    serie.titulo = u"Serie"_s;
    serie.poster = std::move(poster);
    return serie;
}

// Reduces a content to one word that a data row can hold. The sheet is tested first, then the
// sources in the order url, local, ruta, so "servicio" also tells that neither of the other two
// was set. Content that is not the sheet and has no source gives "vacío".
QString tipo(const Contenido &contenido)
{
    if (contenido.tipo == Contenido::Tipo::hoja)
        return u"hoja"_s;
    if (contenido.fuente.url)
        return u"proyecto"_s;
    if (contenido.fuente.local)
        return u"local"_s;
    if (contenido.fuente.ruta)
        return u"servicio"_s;
    return u"vacío"_s;
}

} // namespace

class tst_PortadaGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // An image stored by the stand-in: its public address ("medios/…").
    QUrl medio()
    {
        // The upload needs a script to belong to, so each call creates a new one.
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        QImage imagen(60, 90, QImage::Format_RGB32);
        imagen.fill(Qt::darkRed);
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        return QUrl(Tareas::esperar(
            api.subirImagenGuion(codigo, ImagenesPrueba::codificar(imagen, "jpeg"))));
    }

    // Matches by path alone and ignores the host, so a url renamed to localhost still finds its
    // requests. The log keeps paths without the leading slash, hence mid(1): "/medios/a.jpg" is
    // looked up as "medios/a.jpg".
    QJsonArray pedidos(const QUrl &url)
    {
        QJsonArray lista;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones()) {
            if (peticion[u"ruta"].toString() == url.path().mid(1))
                lista.append(peticion);
        }
        return lista;
    }

private Q_SLOTS:
    // iniciar() returns a text, and an empty one means the environment started.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_PortadaGuion"_s).isEmpty(), "entorno"); }

    void init()
    {
        // The local posters live in the shared Biblioteca, outside m_entorno, and need their own
        // reset. The request log is cleared last so that nothing done by the reset is counted.
        m_entorno.reiniciar();
        Biblioteca::shared().setPostersLocales({});
        m_entorno.servicio.borrarPeticiones();
    }

    void laPrimeraFuenteQueHayGana_data()
    {
        QTest::addColumn<bool>("conProyecto");
        QTest::addColumn<bool>("posterProyecto");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("imagen");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("el del proyecto sobre todo")
            << true << true << true << u"f.jpg"_s << u"proyecto"_s;
        QTest::newRow("el local sobre el del servicio")
            << true << false << true << u"f.jpg"_s << u"local"_s;
        QTest::newRow("el del servicio") << false << false << false << u"f.jpg"_s << u"servicio"_s;
        QTest::newRow("proyecto sin póster") << true << false << false << QString() << u"vacío"_s;
        QTest::newRow("nada: la hoja") << false << false << false << QString() << u"hoja"_s;
        QTest::newRow("imagen vacía: la hoja") << false << false << false << u""_s << u"hoja"_s;
    }
    void laPrimeraFuenteQueHayGana()
    {
        QFETCH(bool, conProyecto);
        QFETCH(bool, posterProyecto);
        QFETCH(bool, local);
        QFETCH(QString, imagen);
        QFETCH(QString, esperado);
        // Two optionals are nested here: the outer one says whether the script has a project, the
        // inner one whether that project has a poster.
        const std::optional<Proyecto> delGuion = conProyecto
            ? std::optional(proyecto(posterProyecto ? std::optional(QUrl(u"http://x.test/p.jpg"_s))
                                                    : std::nullopt))
            : std::nullopt;
        QMap<QString, QString> locales;
        if (local)
            locales.insert(u"g"_s, u"foto.jpg"_s);
        // A null string in the table stands for no image. An empty string that is not null goes
        // through as a present value, so elegir() has to handle it itself.
        const std::optional<QString> ruta = imagen.isNull() ? std::nullopt : std::optional(imagen);

        const Contenido contenido
            = PortadaGuion::elegir(guion(u"g"_s, u"propietario"_s, ruta), delGuion, locales, {});

        QCOMPARE(tipo(contenido), esperado);
        // The project's title goes with the content even when the picture comes from another
        // source, as in the row where the local photo wins.
        QCOMPARE(contenido.proyecto, conProyecto && esperado != u"hoja" ? u"Serie"_s : QString());
    }

    void escritoPorSoloEnLosDeLaNubeDelUsuario_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("conAutor");
        QTest::newRow("propio de la nube") << u"g"_s << u"propietario"_s << true;
        QTest::newRow("compartido") << u"g"_s << u"editor"_s << false;
        QTest::newRow("local") << u"archivo:/g/a.guion"_s << u"propietario"_s << false;
    }
    void escritoPorSoloEnLosDeLaNubeDelUsuario()
    {
        QFETCH(QString, id);
        QFETCH(QString, rol);
        QFETCH(bool, conAutor);
        Usuario ana;
        ana.nombre = u"Ana Pérez"_s;
        const Contenido contenido = PortadaGuion::elegir(guion(id, rol), std::nullopt, {}, ana);
        // Without an author the field must be nullopt, not an empty name.
        QCOMPARE(contenido.autor, conAutor ? std::optional(u"Ana Pérez"_s) : std::nullopt);
    }

    void unaFotoLocalSeLeeDelAlmacen()
    {
        QImage imagen(40, 60, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        const QString nombre = FotosLocales::guardar(ImagenesPrueba::codificar(imagen, "png"));
        // The map goes from script id to the name guardar() gave the stored photo.
        Biblioteca::shared().setPostersLocales({{u"archivo:/g/a.guion"_s, nombre}});
        PortadaGuion portada(guion(u"archivo:/g/a.guion"_s), std::nullopt);
        QSignalSpy cambios(&portada, &PortadaGuion::cambiada);

        portada.cargar();

        // There is no wait: a local photo is read within cargar(), which announces it once before
        // returning.
        QCOMPARE(portada.poster().imagen().size(), QSize(40, 60));
        QCOMPARE(cambios.size(), 1);
        // The poster removed, the sheet again.
        Biblioteca::shared().setPostersLocales({});
        // No second cargar() is needed, since the content follows the change in Biblioteca.
        QCOMPARE(portada.contenido().tipo, Contenido::Tipo::hoja);
    }

    void unaImagenDelServicioLlegaPorSusArchivosPrivados()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        QImage imagen(30, 45, QImage::Format_RGB32);
        imagen.fill(Qt::darkBlue);
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        const FotoElemento foto = Tareas::esperar(
            api.subirFotoElemento(codigo, ImagenesPrueba::codificar(imagen, "jpeg"), u"f.jpg"_s));
        PortadaGuion portada(guion(codigo, u"propietario"_s, foto.ruta), std::nullopt);
        QSignalSpy cambios(&portada, &PortadaGuion::cambiada);

        portada.cargar();

        // Unlike a local photo, this one arrives through the event loop, so the test has to wait
        // for the signal.
        QVERIFY(cambios.wait(5000));
        QCOMPARE(portada.poster().imagen().size(), QSize(30, 45));
        QCOMPARE(m_entorno.servicio.peticiones(u"archivos/"_s).size(), 1);
        // A second thumbnail of the same file asks nothing.
        PortadaGuion otra(guion(codigo, u"propietario"_s, foto.ruta), std::nullopt);
        otra.cargar();
        QTRY_COMPARE(otra.poster().imagen().size(), QSize(30, 45));
        QCOMPARE(m_entorno.servicio.peticiones(u"archivos/"_s).size(), 1);
    }

    void elPosterDelProyectoSeTraeUnaVezYConTokenSoloDelServicio()
    {
        const QUrl url = medio();
        // Drops the script creation and upload that medio() has just made.
        m_entorno.servicio.borrarPeticiones();
        const Proyecto serie = proyecto(url);
        PortadaGuion una(guion(u"g1"_s), serie);
        PortadaGuion otra(guion(u"g2"_s), serie);
        QSignalSpy cambios(&otra, &PortadaGuion::cambiada);

        una.cargar();
        // Both loads start before the event loop runs, so the second asks while the first download
        // is still pending and must share it.
        otra.cargar();

        QTRY_VERIFY(!una.poster().imagen().isNull());
        QTRY_VERIFY(!otra.poster().imagen().isNull());
        PortadaGuion luego(guion(u"g3"_s), serie);
        luego.cargar();
        // Checked without waiting: once the poster is held, cargar() has it ready on return.
        QVERIFY(!luego.poster().imagen().isNull());
        const QJsonArray pedidas = pedidos(url);
        QCOMPARE(pedidas.size(), 1);
        QVERIFY(pedidas.first()[u"cabeceras"][u"authorization"].toString().startsWith(u"Bearer "));

        // Another poster under another name of the same machine is another host: the token
        // stays home. (The cache goes by path, so it is another file.)
        QUrl otroHost = medio();
        otroHost.setHost(u"localhost"_s);
        PortadaGuion ajena(guion(u"g4"_s), proyecto(otroHost));
        ajena.cargar();
        QTRY_VERIFY(!ajena.poster().imagen().isNull());
        const QJsonArray deFuera = pedidos(otroHost);
        QCOMPARE(deFuera.size(), 1);
        // Undefined means the header was not sent at all, which is stricter than an empty value.
        QVERIFY(deFuera.first()[u"cabeceras"][u"authorization"].isUndefined());
    }

    void unaDescargaFallidaDejaElMarcador()
    {
        QUrl roto = m_entorno.servicio.base();
        roto.setPath(u"/medios/no-existe.jpg"_s);
        PortadaGuion portada(guion(u"g"_s), proyecto(roto));
        portada.cargar();
        // The image is null from the start, so the final check means something only after a
        // request has really gone out and its reply has been handled.
        QTRY_COMPARE(pedidos(roto).size(), 1);
        // Its answer taken in: no reply of the shared session is left.
        QTRY_VERIFY(ClienteAPI::sesionCompartida()->findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(portada.poster().imagen().isNull());
    }

    // The floor is 70% of the starting size: 20 px may go down to 14.
    void unTituloLargoEncogeHastaSetentaPorCientoYLuegoSeCorta()
    {
        QFont fuente;
        fuente.setPixelSize(20);
        const TextoAjustado::Ajuste corto = TextoAjustado::ajustar(u"Casa"_s, fuente, 200, 3);
        QCOMPARE(corto.fuente.pixelSize(), 20);
        QCOMPARE(corto.lineas, QStringList {u"Casa"_s});

        const QString largo = u"Una noche muy larga en la casa del faro"_s;
        // The exact size depends on the installed font, so only the limits are checked: at most
        // three lines and no less than 14 px.
        const TextoAjustado::Ajuste encogido = TextoAjustado::ajustar(largo, fuente, 160, 3);
        QVERIFY(encogido.lineas.size() <= 3);
        QVERIFY(encogido.fuente.pixelSize() >= 14);

        // Even at 14 px this text cannot fit two lines of 80, so both lines are used and the last
        // ends in an ellipsis.
        const TextoAjustado::Ajuste cortado
            = TextoAjustado::ajustar(largo + u" y todo lo que pasó después"_s, fuente, 80, 2);
        QCOMPARE(cortado.fuente.pixelSize(), 14);
        QCOMPARE(cortado.lineas.size(), 2);
        QVERIFY(cortado.lineas.last().endsWith(u"…"_s));

        // A zero-width space after each underscore lets a name without spaces break there.
        QCOMPARE(TextoAjustado::conCortes(u"mi_guion_final"_s), u"mi_\u200Bguion_\u200Bfinal"_s);
        // The width holds "mi_guion_" plus 2 px of slack, so "final" must move to the next line.
        const TextoAjustado::Ajuste guiones = TextoAjustado::ajustar(
            TextoAjustado::conCortes(u"mi_guion_final"_s), fuente,
            QFontMetricsF(fuente).horizontalAdvance(u"mi_guion_"_s) + 2, 3);
        // The invisible break marks are removed before comparing.
        QCOMPARE(QString(guiones.lineas.first()).remove(QChar(0x200B)), u"mi_guion_"_s);
    }

    // The sheet and the poster draw on their own: the sheet's paper, the poster's dark gradient.
    void laHojaYElPosterSePintan()
    {
        QImage lienzo(200, 300, QImage::Format_ARGB32);
        lienzo.fill(Qt::transparent);
        PortadaGuion hoja(guion(u"archivo:/a.guion"_s), std::nullopt);
        {
            // The inner block ends the painter before the pixels are read and before another one
            // opens on the same image.
            QPainter pintor(&lienzo);
            hoja.pintar(pintor, QRectF(0, 0, 200, 300), false, false, true);
        }
        // QColor built from a pixel ignores its alpha, so only the colour is compared.
        QCOMPARE(QColor(lienzo.pixel(100, 20)).rgb(), HojaPortada::papel().rgb());
        // A project without a poster gives the empty placeholder. It is painted over the sheet
        // without clearing the canvas, so the dark pixel shows that it covers the paper, and the
        // corner check holds for both drawings.
        PortadaGuion vacia(guion(u"g"_s), proyecto(std::nullopt));
        {
            QPainter pintor(&lienzo);
            vacia.pintar(pintor, QRectF(0, 0, 200, 300), false, true, true);
        }
        QVERIFY(qGray(lienzo.pixel(100, 20)) < 70);
        // Rounded corners: the very corner stays clear.
        QVERIFY(qAlpha(lienzo.pixel(0, 0)) < 64);
    }
};

REGISTRAR_PRUEBA(tst_PortadaGuion)
#include "tst_PortadaGuion.moc"
