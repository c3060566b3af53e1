// The local photo store: the compressor, saving, loading and deleting by name, and the clean-up
// of photos nothing names, over real files in a temporary data folder.
#include "almacen/FotosLocales.h"

#include "ImagenesPrueba.h"
#include "LimiteTamano.h"

#include "almacen/CopiaLocal.h"
#include "almacen/ErrorArchivo.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace ImagenesPrueba;

namespace {

// The format is recognised from the bytes themselves. Bytes that cannot be decoded give a null
// image of size 0x0, so a later size comparison fails instead of crashing.
QImage leer(const QByteArray &datos)
{
    return QImage::fromData(datos);
}

// JPEG is lossy, so pixels are compared with a margin: each channel may differ by up to 39 (200
// passes for an expected 239, 199 does not). Alpha is ignored.
bool parecido(QRgb pixel, QColor color)
{
    return qAbs(qRed(pixel) - color.red()) < 40 && qAbs(qGreen(pixel) - color.green()) < 40
        && qAbs(qBlue(pixel) - color.blue()) < 40;
}

// Creates missing parent folders first, so tests can name nested paths directly. A failure aborts
// the whole run through qFatal, since a QVERIFY in here would return from this helper only and let
// the test go on without its file.
void escribir(const QString &ruta, const QByteArray &datos)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
        qFatal("no se pudo escribir %s", qPrintable(ruta));
}

// A photo in `carpeta` last changed `dias` days ago.
QString foto(const QString &carpeta, const QString &nombre, double dias)
{
    const QString ruta = carpeta + u'/' + nombre;
    escribir(ruta, "jpeg");
    // The file is opened again because setFileTime needs an open file, and in ReadWrite mode
    // because that keeps the content just written. The date goes last: writing afterwards would
    // move it back to now.
    QFile archivo(ruta);
    archivo.open(QIODevice::ReadWrite);
    // The offset is in seconds: 31 days become -2678400.
    archivo.setFileTime(QDateTime::currentDateTimeUtc().addSecs(qint64(-dias * 86400)),
                        QFileDevice::FileModificationTime);
    return ruta;
}

} // namespace

// Every test works inside one temporary home, with its own folders for scripts, offline copies and
// photos below it. The clean-up is given those three folders, while saving, loading and deleting
// by name use the store's own folder, which initTestCase moves into the same home.
class tst_FotosLocales : public QObject
{
    Q_OBJECT

    QTemporaryDir m_casa;
    // These three paths are set again by init before each test and are passed to the clean-up
    // explicitly.
    QString m_guiones;
    QString m_copias;
    QString m_fotos;
    QStringList m_tiradas;

    // Stands in for the action that discards a photo: it notes the bare file name in m_tiradas and
    // leaves the file on disk. The returned function holds this, so it must not outlive the test
    // object.
    FotosLocales::Tirar anotar()
    {
        return [this](const QString &ruta) {
            m_tiradas.append(QFileInfo(ruta).fileName());
        };
    }

    // Runs the clean-up with the recording action and a limit of 30 days, which is why the tests
    // use ages of 29 and 31 days to fall on either side of it.
    void limpiar(const QSet<QString> &posters = {})
    {
        FotosLocales::limpiarHuerfanas(m_guiones, m_copias, posters, 30, m_fotos, anotar());
    }

private Q_SLOTS:
    // The environment has to point into the temporary home before the store is asked for its
    // folder, because the standard data location is derived from it.
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        qputenv("HOME", QFile::encodeName(m_casa.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u".local/share"_s)));
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_FotosLocales"_s);
        // This check protects real data: init deletes this folder with everything in it before
        // each test. When it fails in initTestCase, no test function runs.
        QVERIFY(FotosLocales::carpeta().startsWith(m_casa.path()));
        // The folder does not follow the organisation and application names set just above; it has
        // a fixed name under the data location.
        QCOMPARE(FotosLocales::carpeta(),
                 m_casa.filePath(u".local/share/Tavorline Dravelin/Fotos"_s));
    }

    void init()
    {
        // The store's folder starts out absent, which lets a test check that a refused photo does
        // not even create it.
        QDir(FotosLocales::carpeta()).removeRecursively();
        // The data tag is part of the path, so each row of a data-driven test gets folders of its
        // own. Without a tag the text is just the function name.
        const QString raiz = m_casa.filePath(QString::fromLatin1(QTest::currentTestFunction())
                                             + QString::fromUtf8(QTest::currentDataTag()));
        m_guiones = raiz + u"/guiones"_s;
        m_copias = raiz + u"/sin-conexion"_s;
        m_fotos = raiz + u"/fotos"_s;
        QDir().mkpath(m_guiones);
        QDir().mkpath(m_copias);
        QDir().mkpath(m_fotos);
        m_tiradas.clear();
    }

    void unaFotoDePieSeGuardaDerechaYSinMetadatos()
    {
        // A landscape grid whose tag says to turn it a quarter clockwise to see it.
        const QByteArray datos = jpegConOrientacion(paisaje(4000, 3000), 6);
        // QBuffer takes a pointer to non-const bytes; the cast is harmless here because the buffer
        // is opened for reading only.
        QBuffer original(const_cast<QByteArray *>(&datos));
        original.open(QIODevice::ReadOnly);
        // Checks the test's own input first. If the orientation tag were missing, the picture
        // would arrive upright and the rest would say nothing about turning it.
        QCOMPARE(QImageReader(&original).transformation(), QImageIOHandler::TransformationRotate90);

        const std::optional<QByteArray> jpeg = FotosLocales::comprimir(datos, 1600);

        QVERIFY(jpeg);
        QBuffer buffer;
        // The data must be set while the buffer is closed; setData does nothing on an open one.
        buffer.setData(*jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader lector(&buffer);
        QCOMPARE(lector.format(), QByteArray("jpeg"));
        // The turn has to be in the pixels now. If the tag had survived as well, viewers would
        // turn the picture a second time.
        QCOMPARE(lector.transformation(), QImageIOHandler::TransformationNone);
        QVERIFY(!jpeg->contains("Exif"));
        const QImage imagen = leer(*jpeg);
        // 4000x3000 turned a quarter is 3000x4000, and a longest side of 1600 means a factor of
        // 0.4, hence 1200x1600.
        QCOMPARE(imagen.size(), QSize(1200, 1600));
        // What was the left of the grid is now the top.
        QVERIFY(parecido(imagen.pixel(600, 300), Qt::red));
        QVERIFY(parecido(imagen.pixel(600, 1300), Qt::blue));
    }

    void elLadoMayorNuncaPasaDelLimiteNiSeAgranda_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("esperado");
        // The longest side decides the factor, whichever it is: 1600/4000 = 0.4 takes 3000 to
        // 1200, and in the next row 1600/3200 = 0.5 takes 1000 to 500. The last row is already
        // within the limit and must come out unchanged.
        QTest::newRow("grande") << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("alta") << QSize(1000, 3200) << QSize(500, 1600);
        QTest::newRow("pequeña") << QSize(800, 600) << QSize(800, 600);
    }
    void elLadoMayorNuncaPasaDelLimiteNiSeAgranda()
    {
        QFETCH(QSize, original);
        QFETCH(QSize, esperado);
        const std::optional<QByteArray> jpeg = FotosLocales::comprimir(
            codificar(paisaje(original.width(), original.height()), "png"), 1600);
        QVERIFY(jpeg);
        QCOMPARE(leer(*jpeg).size(), esperado);
    }

    void loTransparenteQuedaBlanco()
    {
        QImage transparente(100, 100, QImage::Format_ARGB32);
        transparente.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the image is free to be
        // encoded afterwards. The square covers pixels 40 to 59 in both directions.
        QPainter(&transparente).fillRect(40, 40, 20, 20, Qt::black);

        const std::optional<QByteArray> jpeg
            = FotosLocales::comprimir(codificar(transparente, "png"), 1600);

        QVERIFY(jpeg);
        const QImage imagen = leer(*jpeg);
        // Qt::transparent is black with zero alpha, so merely dropping the alpha channel, which
        // JPEG lacks, would make these corners black. White shows that the picture was laid over a
        // white ground.
        QVERIFY(parecido(imagen.pixel(5, 5), Qt::white));
        QVERIFY(parecido(imagen.pixel(95, 95), Qt::white));
        QVERIFY(parecido(imagen.pixel(50, 50), Qt::black));
    }

    void loQueNoEsImagenNoSeComprimeNiSeGuarda()
    {
        // The two calls report the same failure differently: comprimir returns nothing, guardar
        // throws.
        QCOMPARE(FotosLocales::comprimir("esto no es una imagen", 1600), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, FotosLocales::guardar("esto no es una imagen"));
        QVERIFY(!QFileInfo::exists(FotosLocales::carpeta()));
    }

    void guardarDaUnNombreNuevoCadaVezYSeLeePorNombre()
    {
        const QByteArray datos = codificar(paisaje(200, 100), "png");

        const QString primero = FotosLocales::guardar(datos);
        const QString segundo = FotosLocales::guardar(datos);

        // The name is a UUID in lower-case hexadecimal without braces, plus the extension.
        const QRegularExpression forma(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                       "[0-9a-f]{12}\\.jpg$"_s);
        QVERIFY2(forma.match(primero).hasMatch(), qPrintable(primero));
        QVERIFY(forma.match(segundo).hasMatch());
        // The same bytes saved twice give two photos, so deleting one by name cannot take away the
        // other.
        QVERIFY(primero != segundo);
        QVERIFY(QFileInfo::exists(FotosLocales::carpeta() + u'/' + primero));
        QCOMPARE(FotosLocales::imagen(primero).size(), QSize(200, 100));
        // Only the last component of a path counts.
        QCOMPARE(FotosLocales::imagen(u"/otra/parte/"_s + segundo).size(), QSize(200, 100));
        QVERIFY(FotosLocales::imagen(u"no-existe.jpg"_s).isNull());
    }

    void losBytesDeUnaFotoSeLeenTalCualPorNombre()
    {
        const QString nombre = FotosLocales::guardar(codificar(paisaje(30, 20), "png"));
        QFile archivo(FotosLocales::carpeta() + u'/' + nombre);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray enDisco = archivo.readAll();
        QVERIFY(!enDisco.isEmpty());

        // The comparison is with the file as it lies on disk, not with the PNG passed to guardar,
        // since saving compresses it into a JPEG.
        QCOMPARE(FotosLocales::datos(nombre), enDisco);
        // Only the last component of a path counts.
        QCOMPARE(FotosLocales::datos(u"/otra/parte/"_s + nombre), enDisco);
        QCOMPARE(FotosLocales::datos(u"no-existe.jpg"_s), std::optional<QByteArray>());
        // Names that stand for the folder itself, its parent, or no file at all.
        QVERIFY(QDir().mkpath(FotosLocales::carpeta() + u"/carpeta.jpg"_s));
        // The last component of these is empty ("" and "x/"), "." or "..", and "carpeta.jpg" is
        // the folder just created under a name a photo could have. Each must give no value, not an
        // empty array.
        for (const QString &raro : {u""_s, u"."_s, u".."_s, u"a/.."_s, u"x/"_s, u"carpeta.jpg"_s})
            QVERIFY2(!FotosLocales::datos(raro), qPrintable(raro));
    }

    void quitarBorraSoloLaFotoDeEseNombre()
    {
        const QString nombre = FotosLocales::guardar(codificar(paisaje(20, 10), "png"));
        const QString otra = FotosLocales::guardar(codificar(paisaje(20, 10), "png"));

        FotosLocales::quitar(u"no-existe.jpg"_s);
        // If one of these reached the disk as a path, it would mean the photo folder or its
        // parent. The next check makes sure the folder is still there.
        for (const QString &raro : {u""_s, u"."_s, u".."_s, u"a/.."_s, u"x/"_s})
            FotosLocales::quitar(raro);
        QVERIFY(QFileInfo(FotosLocales::carpeta()).isDir());
        QVERIFY(FotosLocales::imagen(u".."_s).isNull());

        // The leading folders are dropped, so this deletes the photo of that name in the store and
        // nothing under /tmp.
        FotosLocales::quitar(u"/tmp/cualquiera/"_s + nombre);
        QVERIFY(!QFileInfo::exists(FotosLocales::carpeta() + u'/' + nombre));
        QVERIFY(QFileInfo::exists(FotosLocales::carpeta() + u'/' + otra));
    }

    void laLimpiezaTiraSoloLasViejasQueNadieNombra()
    {
        // Each photo stands for one rule. All are past the limit except reciente.jpg, so what
        // keeps the others is either being named somewhere or, for .oculta.jpg, which nothing
        // names, being a hidden file.
        foto(m_fotos, u"vieja.jpg"_s, 31);
        foto(m_fotos, u"reciente.jpg"_s, 29);
        foto(m_fotos, u"poster.jpg"_s, 31);
        foto(m_fotos, u".oculta.jpg"_s, 31);
        foto(m_fotos, u"en-papelera.jpg"_s, 31);
        foto(m_fotos, u"en-subcarpeta.jpg"_s, 31);
        foto(m_fotos, u"en-mayusculas.jpg"_s, 31);
        foto(m_fotos, u"en-estado.jpg"_s, 31);
        foto(m_fotos, u"en-pendiente.jpg"_s, 31);
        foto(m_fotos, u"en-otro-campo.jpg"_s, 31);
        foto(m_fotos, u"en-json-mayusculas.jpg"_s, 31);
        // A script in the hidden bin folder still counts as naming its photos, so restoring it
        // would not leave it without them. Subfolders and an upper-case extension count too.
        escribir(m_guiones + u"/.Papelera/Viejo.guion"_s, "<Guion>en-papelera.jpg</Guion>");
        escribir(m_guiones + u"/serie/Uno.guion"_s, "<Guion>en-subcarpeta.jpg</Guion>");
        escribir(m_guiones + u"/DOS.GUION"_s, "<Guion>en-mayusculas.jpg</Guion>");
        // Only script files are searched: a mention in a text file does not save vieja.jpg.
        escribir(m_guiones + u"/notas.txt"_s, "vieja.jpg");
        CopiaLocal copia;
        // The name is hidden inside Base64, so a plain text search of the copy's file would miss
        // it; the field has to be decoded first. The same goes for the pending changes.
        copia.estado = QString::fromLatin1(QByteArray("..en-estado.jpg..").toBase64());
        // The first entry cannot be decoded cleanly, and it must not stop the search from reaching
        // the second.
        copia.pendientes
            = {u"no es base64 !"_s, QString::fromLatin1(QByteArray("en-pendiente.jpg").toBase64())};
        // The copy's script field is not searched, so this photo is discarded although its name is
        // there.
        copia.guion = QByteArray("{\"foto\":\"en-otro-campo.jpg\"}");
        QVERIFY(!copia.guardar(u"c1"_s, m_copias));
        // Unlike scripts, copies are matched by a lower-case extension only, so this file saves
        // nothing.
        escribir(m_copias + u"/otra.JSON"_s, "en-json-mayusculas.jpg");

        limpiar({u"poster.jpg"_s});

        // The order in which photos are discarded is not part of the contract, so the names are
        // sorted before comparing.
        m_tiradas.sort();
        QCOMPARE(
            m_tiradas,
            QStringList({u"en-json-mayusculas.jpg"_s, u"en-otro-campo.jpg"_s, u"vieja.jpg"_s}));
    }

    // Whatever might name a photo and cannot be read keeps every photo where it is.
    void loQueNoSePuedeLeerNoDejaTirarNada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("un guion ilegible") << u"guion"_s;
        QTest::newRow("una copia que no es copia") << u"copia"_s;
        QTest::newRow("sin carpeta de guiones") << u"sin guiones"_s;
    }
    void loQueNoSePuedeLeerNoDejaTirarNada()
    {
        QFETCH(QString, caso);
        // There has to be an old candidate, because without one the clean-up has no reason to read
        // anything.
        foto(m_fotos, u"vieja.jpg"_s, 31);
        escribir(m_guiones + u"/Bueno.guion"_s, "<Guion/>");
        if (caso == u"guion") {
            // A link to nothing: there is a script there, and it cannot be read.
            QVERIFY(QFile::link(m_guiones + u"/no-existe"_s, m_guiones + u"/Roto.guion"_s));
        } else if (caso == u"copia") {
            escribir(m_copias + u"/c1.json"_s, "{no es una copia");
        } else {
            // A missing scripts folder is not the same as an empty one. Taken as empty, it would
            // leave vieja.jpg unnamed and have it discarded.
            QVERIFY(QDir(m_guiones).removeRecursively());
        }

        limpiar();

        QCOMPARE(m_tiradas, QStringList());
    }

    void sinCarpetaDeFotosOSinCandidatasNoLeeNada()
    {
        // Without a candidate, an unreadable script would not matter: nothing is read.
        QVERIFY(QFile::link(m_guiones + u"/no-existe"_s, m_guiones + u"/Roto.guion"_s));
        // One day old is well within the 30 days, so the folder holds a photo but no candidate.
        foto(m_fotos, u"nueva.jpg"_s, 1);
        limpiar();
        // A photo folder that does not exist must also pass quietly.
        QVERIFY(QDir(m_fotos).removeRecursively());
        limpiar();
        QCOMPARE(m_tiradas, QStringList());
    }

    // The default action puts the photo in the desktop's Trash, from where it can come back.
    void laAccionPorOmisionLlevaALaPapeleraDelSistema()
    {
        const QString ruta = foto(m_fotos, u"vieja.jpg"_s, 31);
        // The last argument is left out on purpose, so the default action runs instead of the
        // recorder.
        FotosLocales::limpiarHuerfanas(m_guiones, m_copias, {}, 30, m_fotos);
        QVERIFY(!QFileInfo::exists(ruta));
        // The desktop's Trash lies under XDG_DATA_HOME, which initTestCase moved into the
        // temporary home, so the user's real one is not touched.
        QVERIFY(QFileInfo::exists(m_casa.filePath(u".local/share/Trash/files/vieja.jpg"_s)));
    }

    // A disk that fills up while the photo is written: no photo of that name, nothing half
    // written in the folder, and the reason in the error.
    void unDiscoLlenoNoDejaFotoAMedias()
    {
        const QByteArray datos = codificar(paisaje(400, 300), "png");
        // The compressed photo must be larger than the 500 bytes allowed below, or the write would
        // succeed and the test would prove nothing.
        QVERIFY(FotosLocales::comprimir(datos, FotosLocales::ladoGuardado)->size() > 500);
        QVERIFY(QDir().mkpath(FotosLocales::carpeta()));
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // show up in the later comparison.
        const QStringList antes
            = QDir(FotosLocales::carpeta())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        std::optional<QString> fallo;
        {
            // The limit has a block of its own, which ends before the checks run. The error text
            // is copied out because the exception does not live past its handler.
            LimiteTamano lleno(500);
            try {
                FotosLocales::guardar(datos);
            } catch (const ErrorArchivo &error) {
                fallo = error.descripcion();
            }
        }
        QVERIFY(fallo);
        // Only the two ends of the message are compared, since guardar makes up a new name on
        // every call.
        QVERIFY2(fallo->startsWith(u"No se pudo guardar «"_s), qPrintable(*fallo));
        QVERIFY2(fallo->endsWith(u"»: El archivo es más grande de lo que el disco permite."_s),
                 qPrintable(*fallo));
        QCOMPARE(QDir(FotosLocales::carpeta())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 antes);
    }

    // Without a Trash to move to, an orphaned photo stays where it is and nothing lands in the
    // working folder.
    void sinPapeleraLaFotoHuerfanaSeQueda()
    {
        const QString ruta = foto(m_fotos, u"sin-papelera.jpg"_s, 31);
        // An ordinary file is put where a folder would be needed: nothing can be created below it,
        // so the data location, and the Trash in it, cannot exist.
        const QString tapon = m_casa.filePath(u"tapon"_s);
        escribir(tapon, "x");
        const QByteArray datos = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(tapon + u"/datos"_s));
        QTemporaryDir trabajo;
        const QString antes = QDir::currentPath();
        // The working folder becomes a fresh empty one, so any stray file written to a relative
        // path can be seen there.
        QVERIFY(QDir::setCurrent(trabajo.path()));
        FotosLocales::limpiarHuerfanas(m_guiones, m_copias, {}, 30, m_fotos);
        // The working folder and the environment go back before the results are checked: a failed
        // QVERIFY returns at once, and later tests run in the same process.
        QDir::setCurrent(antes);
        if (datos.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datos);
        QVERIFY(QFileInfo::exists(ruta));
        QVERIFY(QDir(trabajo.path()).isEmpty());
        QFile::remove(ruta);
        QFile::remove(tapon);
    }
};

REGISTRAR_PRUEBA(tst_FotosLocales)
#include "tst_FotosLocales.moc"
