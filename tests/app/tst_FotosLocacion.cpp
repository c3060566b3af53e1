// A location's photos and videos tab offscreen, against the stand-in service on loopback with
// real clicks: the count and the cards, uploads of real files one at a time (photos recompressed
// with their camera tags, the sample videos of tests/datos/videos as MP4 with a poster), the
// changes of one item, and the day of the sun diagram. What reached the service is read from the
// stand-in's log, multipart bodies included.
#include "locaciones/FotosLocacion.h"

#include "BibliotecasCargadas.h"
#include "EntornoSesion.h"
#include "EntornoWeb.h"
#include "EscritorioPrueba.h"

#include "almacen/FotosLocales.h"
#include "almacen/Locaciones.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/ExifFoto.h"
#include "locaciones/FechaFoto.h"
#include "locaciones/ImagenLocacion.h"
#include "locaciones/VistaExifFoto.h"
#include "plataforma/ModuloVideo.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGeoCoordinate>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <cmath>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

// The data rows carry these optional types through QVariant, which needs them known as meta-types.
// The macro has to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The tests write this id out in their paths, such as "5/fotos", so changing it here means
// changing them too.
constexpr qint64 idLocacion = 5;

QString video(const QString &nombre)
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/videos/") + nombre;
}

// id and ruta are inserted last and win over the same keys in extra.
QJsonObject foto(qint64 id, const QString &ruta, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"ruta"_s, ruta);
    return extra;
}

// An item counts as a video because it has videoRuta; its ruta is then the poster. For id 2 these
// are locaciones/2.mp4 and locaciones/2.jpg.
QJsonObject unVideo(qint64 id)
{
    return foto(id, u"locaciones/%1.jpg"_s.arg(id),
                {{"videoRuta", u"locaciones/%1.mp4"_s.arg(id)}});
}

// One part of a multipart body as the stand-in logged it.
struct Parte
{
    // Empty when the part's headers give no filename, as for plain form fields.
    QString archivo;
    QByteArray datos;
};

// The log keeps a body either as base64 or as text, and the base64 form is preferred when present.
// Image and video bytes would not survive the text form.
QByteArray cuerpoDe(const QJsonObject &peticion)
{
    return peticion.contains(u"cuerpoBase64")
        ? QByteArray::fromBase64(peticion.value(u"cuerpoBase64").toString().toLatin1())
        : peticion.value(u"cuerpo").toString().toUtf8();
}

// The part of the field `campo` of a logged multipart request; none when it has none.
std::optional<Parte> parteDe(const QJsonObject &peticion, const QByteArray &campo)
{
    const QString tipo = peticion.value(u"cabeceras").toObject().value(u"content-type").toString();
    const QString prefijo = u"multipart/form-data; boundary="_s;
    if (!tipo.startsWith(prefijo))
        return std::nullopt;
    // In the body each delimiter is the header's boundary with two dashes in front.
    const QByteArray limite = "--" + tipo.mid(prefijo.size()).toLatin1();
    const QByteArray cuerpo = cuerpoDe(peticion);
    const QRegularExpression nombreArchivo(u"filename=\"([^\"]*)\""_s);
    qsizetype desde = cuerpo.indexOf(limite);
    while (desde >= 0) {
        // A part lies between the end of one delimiter and the start of the next. The closing
        // delimiter has none after it, so the loop stops there instead of reading the trailing
        // dashes as a part.
        const qsizetype inicio = desde + limite.size();
        const qsizetype hasta = cuerpo.indexOf(limite, inicio);
        if (hasta < 0)
            break;
        const QByteArray trozo = cuerpo.mid(inicio, hasta - inicio);
        // A blank line ends the part's headers; the 4 skipped below are its two CR LF pairs.
        const qsizetype finCabeceras = trozo.indexOf("\r\n\r\n");
        if (finCabeceras >= 0) {
            const QByteArray cabeceras = trozo.left(finCabeceras);
            // The closing quote is part of the search, so the field "foto" does not match
            // filename="foto.jpg" in another part's headers.
            if (cabeceras.contains(QByteArray("name=\"" + campo + "\""))) {
                QByteArray datos = trozo.mid(finCabeceras + 4);
                // The last line break belongs to the delimiter that follows, not to the data. Just
                // one is removed, so data that itself ends in a line break stays whole.
                if (datos.endsWith("\r\n"))
                    datos.chop(2);
                return Parte {nombreArchivo.match(QString::fromUtf8(cabeceras)).captured(1), datos};
            }
        }
        desde = hasta;
    }
    return std::nullopt;
}

// A flat colour is enough, since the tests recognise these images by their size.
QByteArray png(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    imagen.save(&salida, "PNG");
    return bytes;
}

// The image with a camera's tags written into it by exiv2; with `conLugar`, the camera's position
// too: 19° 25′ 57.43″ N, 99° 7′ 59.55″ W.
QByteArray conEtiquetas(const QByteArray &imagen, bool conLugar = false)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Exiv2::Image::AutoPtr archivo = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte *>(imagen.constData()), long(imagen.size()));
#pragma GCC diagnostic pop
    Exiv2::ExifData datos;
    datos["Exif.Image.Make"] = "Acme";
    datos["Exif.Image.Model"] = "Z9";
    datos["Exif.Photo.DateTimeOriginal"] = "2024:05:01 14:30:00";
    if (conLugar) {
        datos["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        // Degrees, minutes and seconds are stored as fractions, so 5743/100 is 57.43 seconds. The
        // sign of the coordinate comes from the N or W reference, not from these numbers.
        datos["Exif.GPSInfo.GPSLatitude"] = "19/1 25/1 5743/100";
        datos["Exif.GPSInfo.GPSLongitudeRef"] = "W";
        datos["Exif.GPSInfo.GPSLongitude"] = "99/1 7/1 5955/100";
    }
    archivo->setExifData(datos);
    archivo->writeMetadata();
    // writeMetadata puts the tagged file into the exiv2 image's own storage, so the result is read
    // from there and not from the bytes passed in. The seek matters because read starts at the
    // current position.
    Exiv2::BasicIo &io = archivo->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf leido = io.read(long(io.size()));
    // The bytes are copied into the QByteArray here because leido releases its buffer on return.
    return QByteArray(reinterpret_cast<const char *>(leido.pData_), int(leido.size_));
}

QString rutaFoto(const QString &nombre)
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/fotos/") + nombre;
}

} // namespace

// A test calls preparar to create the script and its record on the service and open a session,
// then mostrar to put the tab in a window. It acts by real clicks and checks three places: the
// cards, the signals collected in m_avisos and m_cambiadas, and the requests logged by the
// service. The service runs for the whole class, while its state and the collected signals are
// cleared before each test.
class tst_FotosLocacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Takes the place of the desktop: it answers file panels and questions with what a test queued
    // beforehand, records what was opened or asked, and supplies the current time.
    EscritorioPrueba m_escritorio;
    // Lives as long as the class, so a later test that writes foto1.png again replaces the earlier
    // file.
    QTemporaryDir m_archivos;
    QString m_codigo;
    // The tab receives this as a plain pointer, so the session must outlive the window. cleanup
    // resets them in that order, and the order of these two members does the same on destruction.
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<QWidget> m_ventana;
    QList<std::optional<QString>> m_avisos;
    // Records announced by the tab, oldest first. Its growth is how the tests know that a change
    // or a batch has finished.
    QList<QJsonObject> m_cambiadas;

    // A cloud script with one location record (id 5 unless it says otherwise), opened; the record
    // as the stand-in stored it.
    QJsonObject preparar(QJsonObject registro = {})
    {
        // The script is created through the service's hook and not through the application, and
        // the code it returns is part of the paths checked later.
        m_codigo = m_entorno.servicio
                       .gancho("POST", u"guiones"_s,
                               QJsonObject {{"dueno", m_entorno.ana.id},
                                            {"titulo", "Fotos"},
                                            {"contenido", E::elementos({u"A"_s})}})
                       .toObject()
                       .value(u"codigo")
                       .toString();
        // An id given by the test is kept, even an unusable one such as the text "5", which
        // sinNumeroEnteroNoSeEnviaNada needs.
        if (!registro.contains(u"id"))
            registro.insert(u"id"_s, idLocacion);
        registro.insert(u"catalogoId"_s, u"c-casa"_s);
        registro.insert(u"nombre"_s, u"Casa"_s);
        const QJsonArray guardados
            = m_entorno.servicio
                  .gancho("POST", u"locaciones"_s,
                          QJsonObject {{"codigo", m_codigo}, {"locaciones", QJsonArray {registro}}})
                  .toObject()
                  .value(u"locaciones")
                  .toArray();
        m_sesion = E::abrir(m_codigo);
        // The stored record is returned, not the one sent, so the tab starts from what the service
        // holds.
        return guardados.at(0).toObject();
    }

    // Needs the session opened by preparar. Returns null when the window does not appear, which
    // the tests check before they use the view.
    FotosLocacion *mostrar(const QJsonObject &ficha)
    {
        m_ventana = std::make_unique<QWidget>();
        auto *columna = new QVBoxLayout(m_ventana.get());
        auto *vista = new FotosLocacion(ficha, m_sesion.get(), m_ventana.get());
        columna->addWidget(vista);
        connect(vista, &FotosLocacion::avisar, this,
                [this](const std::optional<QString> &aviso) { m_avisos.append(aviso); });
        // As the sheet does: the service's record comes back to the tab.
        connect(vista, &FotosLocacion::cambiada, this, [this, vista](const QJsonObject &ficha) {
            // The record is noted and handed back to the tab in the same call, so a wait that sees
            // m_cambiadas grow resumes after setFicha has returned.
            m_cambiadas.append(ficha);
            vista->setFicha(ficha);
        });
        m_ventana->resize(760, 900);
        m_ventana->show();
        if (!QTest::qWaitForWindowExposed(m_ventana.get()))
            return nullptr;
        return vista;
    }

    // The cards in layout order, which is the order of the record's list. Tests fetch them again
    // after a record change instead of keeping the pointers.
    static QList<QWidget *> tarjetas(FotosLocacion &vista)
    {
        QList<QWidget *> lista;
        for (int i = 0; i < vista.m_celdas->count(); ++i)
            lista.append(vista.m_celdas->itemAt(i)->widget());
        return lista;
    }

    static QString texto(FotosLocacion &vista) { return vista.m_cuenta->text(); }

    // False for a null card and for a button that is missing or hidden, so a caller can retry it
    // until the card is ready.
    static bool clic(QWidget *tarjeta, const QString &nombre)
    {
        auto *boton = tarjeta ? tarjeta->findChild<QPushButton *>(nombre) : nullptr;
        if (!boton || !boton->isVisible())
            return false;
        QTest::mouseClick(boton, Qt::LeftButton);
        return true;
    }

    QString ruta(const QString &resto) const
    {
        return E::ruta(m_codigo, u"/locaciones/"_s + resto);
    }

    // The logged requests to exactly that path (any method when none is given), in order.
    QList<QJsonObject> peticionesA(const QString &resto, const QString &metodo = {})
    {
        // The service's lookup also returns requests to longer paths, which registro relies on.
        // The exact comparison here keeps a search for "5" from picking up "5/fotos".
        QList<QJsonObject> lista;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta(resto), metodo))
            if (p.toObject().value(u"ruta").toString() == ruta(resto))
                lista.append(p.toObject());
        return lista;
    }

    // A body that is empty or not a JSON object gives an empty object, the same as a body of {}.
    static QJsonObject json(const QJsonObject &peticion)
    {
        return QJsonDocument::fromJson(cuerpoDe(peticion)).object();
    }

    // "metodo ruta" of every request below the location's path, in order.
    QStringList registro()
    {
        QStringList lista;
        const QString base = ruta(QString());
        for (const QJsonValue &p : m_entorno.servicio.peticiones(base)) {
            const QJsonObject peticion = p.toObject();
            // base ends in a slash, and cutting one character less keeps it: the entry reads "POST
            // /5/fotos", without the script's part of the path.
            lista.append(peticion.value(u"metodo").toString() + u' '
                         + peticion.value(u"ruta").toString().mid(base.size() - 1));
        }
        return lista;
    }

    // Returns the full path, or an empty string when the file could not be opened or written
    // whole. Empty data is valid: zero bytes written equals a size of zero.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        const QString destino = m_archivos.filePath(nombre);
        QFile salida(destino);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(datos) != datos.size())
            return {};
        return destino;
    }

    // Chooses those files in the add panel and waits until the batch's record came back.
    bool subir(FotosLocacion &vista, const QStringList &rutas)
    {
        // The count is taken before the click so that a record from an earlier change does not end
        // the wait.
        const qsizetype antes = m_cambiadas.size();
        // The answer has to be queued first, because the click opens the file panel at once.
        m_escritorio.responderVarios(rutas);
        QTest::mouseClick(vista.m_agregar, Qt::LeftButton);
        // The record comes back even when none of the files could be sent, so this also works for
        // the failing uploads. The minute allowed covers batches that contain a video.
        return QTest::qWaitFor([&] { return m_cambiadas.size() > antes; }, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Mexico City keeps UTC−6 all year since 2022.
        qputenv("TZ", "America/Mexico_City");
        // Makes the C library reread TZ. It runs before the environment starts, because the
        // expected dates are in this zone: a video made at 14:30 UTC must show 08:30.
        tzset();
        // iniciar returns a message, empty on success, which becomes the text of the failure.
        const QString fallo = m_entorno.iniciar(u"tst_FotosLocacion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QVERIFY(m_archivos.isValid());
    }
    void init()
    {
        // With the service, the desktop and both lists cleared, the tests can compare absolute
        // counts such as one notice or no requests.
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
        m_avisos.clear();
        m_cambiadas.clear();
    }
    void cleanup()
    {
        // The window goes first because the tab inside it holds a pointer to the session.
        m_ventana.reset();
        m_sesion.reset();
    }

    void laCuentaYLasTarjetas_data()
    {
        QTest::addColumn<QJsonValue>("fotos");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<int>("cuantas");
        // An undefined value means the key is left out of the record, as opposed to the empty list
        // of the next row.
        QTest::newRow("sin fotos")
            << QJsonValue(QJsonValue::Undefined) << u"Sin fotos todavía."_s << 0;
        QTest::newRow("lista vacía") << QJsonValue(QJsonArray {}) << u"Sin fotos todavía."_s << 0;
        // A value of the wrong type is treated as no photos, not as an error.
        QTest::newRow("no es lista") << QJsonValue(u"muchas"_s) << u"Sin fotos todavía."_s << 0;
        QTest::newRow("dos y dos") << QJsonValue(QJsonArray {
            foto(1, u"locaciones/1.jpg"_s), unVideo(2), foto(3, u"locaciones/3.jpg"_s), unVideo(4)})
                                   << u"2 fotos · 2 videos"_s << 4;
        // The count leaves out a kind that has no items: no "0 fotos" in front of the videos.
        QTest::newRow("tres videos")
            << QJsonValue(QJsonArray {unVideo(1), unVideo(2), unVideo(3)}) << u"3 videos"_s << 3;
        // The count of one item is the translation's business: not checked here.
        QTest::newRow("una") << QJsonValue(QJsonArray {foto(1, u"locaciones/1.jpg"_s)}) << QString()
                             << 1;
    }
    void laCuentaYLasTarjetas()
    {
        QFETCH(QJsonValue, fotos);
        QFETCH(QString, cuenta);
        QFETCH(int, cuantas);
        QJsonObject registro;
        if (!fotos.isUndefined())
            registro.insert(u"fotos"_s, fotos);
        FotosLocacion *vista = mostrar(preparar(registro));
        QVERIFY(vista);
        if (!cuenta.isEmpty())
            QCOMPARE(texto(*vista), cuenta);
        QCOMPARE(vista->m_agregar->text(), u"+ Agregar fotos o videos"_s);
        QVERIFY(vista->m_agregar->isEnabled());
        const QList<QWidget *> lista = tarjetas(*vista);
        QCOMPARE(lista.size(), cuantas);
        for (qsizetype i = 0; i < lista.size(); ++i) {
            // Three columns, in the list's order.
            int fila = -1, columna = -1, filas = 0, columnas = 0;
            vista->m_celdas->getItemPosition(int(i), &fila, &columna, &filas, &columnas);
            QCOMPARE(fila, int(i / 3));
            QCOMPARE(columna, int(i % 3));
            // With a single item there is nothing to choose: no badge and no button.
            auto *insignia = lista.at(i)->findChild<QLabel *>(u"principal"_s);
            auto *hacer = lista.at(i)->findChild<QPushButton *>(u"hacerPrincipal"_s);
            // From two items on, the first card has the badge and the others the button. With four
            // items, card 0 is the main one and cards 1 to 3 offer to replace it.
            QCOMPARE(insignia != nullptr, cuantas >= 2 && i == 0);
            QCOMPARE(hacer != nullptr, cuantas >= 2 && i > 0);
            if (insignia)
                QCOMPARE(insignia->text(), u"★ Principal"_s);
            if (hacer)
                QCOMPARE(hacer->text(), u"☆ Hacer principal"_s);
            QVERIFY(lista.at(i)->findChild<QPushButton *>(u"quitarFoto"_s));
            QCOMPARE(lista.at(i)->findChild<QPushButton *>(u"verDiagrama"_s)->text(),
                     u"☀ Ver diagrama solar"_s);
            auto *exif = lista.at(i)->findChild<QPushButton *>(u"verExif"_s);
            QCOMPARE(exif->text(), u"EXIF"_s);
            QCOMPARE(exif->toolTip(), u"Datos de la cámara y dónde se tomó"_s);
            QVERIFY(lista.at(i)->findChild<ImagenLocacion *>()->height() <= 220);
        }
    }

    void unaTarjetaMuestraLoQueSuFotoTrae()
    {
        // One item has no image, one is a video without a date and one has a date, so each card
        // must show its own item's data and not a neighbour's.
        FotosLocacion *vista = mostrar(preparar(
            {{"fotos",
              QJsonArray {QJsonObject {{"id", 1}, {"descripcion", "Fachada"}}, unVideo(2),
                          foto(3, u"locaciones/3.jpg"_s, {{"tomadaEn", "2024-05-01T14:30"}})}}}));
        QVERIFY(vista);
        const QList<QWidget *> lista = tarjetas(*vista);
        QCOMPARE(lista.size(), 3);
        // A photo without "ruta" shows the placeholder.
        QCOMPARE(lista.at(0)->findChild<ImagenLocacion *>()->ruta(), std::nullopt);
        QCOMPARE(lista.at(0)->findChild<CampoLocacion *>()->valor(), u"Fachada"_s);
        QCOMPARE(lista.at(0)->findChild<QLineEdit *>()->placeholderText(),
                 u"Descripción (opcional)"_s);
        // A video's card shows the poster; the MP4's path is not used as an image.
        QCOMPARE(lista.at(1)->findChild<ImagenLocacion *>()->ruta(), u"locaciones/2.jpg"_s);
        QCOMPARE(lista.at(2)->findChild<FechaFoto *>()->valor(), u"2024-05-01T14:30"_s);
        QCOMPARE(lista.at(1)->findChild<FechaFoto *>()->valor(), std::nullopt);
    }

    void tresArchivosSeSubenUnoTrasOtroYLuegoSeLeeLaFicha()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QStringList rutas;
        // The widths 41, 42 and 43 identify the files when the order of the uploads is checked at
        // the end.
        for (int i = 1; i <= 3; ++i)
            rutas.append(archivo(u"foto%1.png"_s.arg(i), png(40 + i, 30)));
        // Each upload waits for the test, so every step of the counter shows.
        for (int i = 1; i <= 3; ++i)
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", ruta(u"5/fotos"_s)},
                                       {"retener", u"subida%1"_s.arg(i)},
                                       {"veces", 1}});
        m_escritorio.responderVarios(rutas);
        QTest::mouseClick(vista->m_agregar, Qt::LeftButton);
        QCOMPARE(m_escritorio.aperturas().size(), 1);
        QVERIFY(m_escritorio.aperturas().constFirst().filtro.contains(u"*.mov"));
        QVERIFY(m_escritorio.aperturas().constFirst().filtro.contains(u"*.png"));
        // The counter includes the upload in progress, so it reads 3 until the first one finishes,
        // and the button stays disabled throughout.
        QCOMPARE(vista->m_agregar->text(), u"Subiendo 3…"_s);
        QVERIFY(!vista->m_agregar->isEnabled());
        // The first upload is being held, so a second request here would mean that files go up in
        // parallel.
        QTRY_COMPARE(peticionesA(u"5/fotos"_s, u"POST"_s).size(), 1);

        m_entorno.servicio.soltar(u"subida1"_s);
        QTRY_COMPARE(vista->m_agregar->text(), u"Subiendo 2…"_s);
        QVERIFY(!vista->m_agregar->isEnabled());
        QTRY_COMPARE(peticionesA(u"5/fotos"_s, u"POST"_s).size(), 2);
        m_entorno.servicio.soltar(u"subida2"_s);
        QTRY_COMPARE(vista->m_agregar->text(), u"Subiendo 1…"_s);
        QTRY_COMPARE(peticionesA(u"5/fotos"_s, u"POST"_s).size(), 3);
        // The third upload is still held. The record is read once after the whole batch, so there
        // must be no GET yet.
        QCOMPARE(peticionesA(u"5"_s, u"GET"_s).size(), 0);
        m_entorno.servicio.soltar(u"subida3"_s);
        // Three uploads announce one changed record, not three.
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QCOMPARE(vista->m_agregar->text(), u"+ Agregar fotos o videos"_s);
        QVERIFY(vista->m_agregar->isEnabled());
        QCOMPARE(
            registro(),
            QStringList({u"POST /5/fotos"_s, u"POST /5/fotos"_s, u"POST /5/fotos"_s, u"GET /5"_s}));
        QVERIFY(m_avisos.isEmpty());
        // The panel's order is the upload's.
        const QList<QJsonObject> subidas = peticionesA(u"5/fotos"_s, u"POST"_s);
        // The indexes start at 0 here, so the expected width is 41 + i. It also shows that small
        // images are recompressed as JPEG without being resized.
        for (int i = 0; i < 3; ++i) {
            const QImage enviada = QImage::fromData(parteDe(subidas.at(i), "foto")->datos, "JPEG");
            QCOMPARE(enviada.width(), 41 + i);
        }
        QCOMPARE(tarjetas(*vista).size(), 3);
        QCOMPARE(texto(*vista), u"3 fotos"_s);
    }

    void unaSubidaFallidaAvisaYSigueConLaSiguiente()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QStringList rutas;
        for (int i = 1; i <= 3; ++i)
            rutas.append(archivo(u"foto%1.png"_s.arg(i), png(40 + i, 30)));
        // saltar lets the first request through and veces limits the failure to one, so the second
        // of the three uploads is the one that fails.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", ruta(u"5/fotos"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Disco lleno."}}},
                                   {"saltar", 1},
                                   {"veces", 1}});
        QVERIFY(subir(*vista, rutas));
        QCOMPARE(m_avisos.size(), 1);
        QVERIFY2(m_avisos.constFirst()->contains(u"Disco lleno."_s),
                 qPrintable(*m_avisos.constFirst()));
        // The failed upload is not retried and does not stop the batch: three files, three
        // requests.
        QCOMPARE(peticionesA(u"5/fotos"_s, u"POST"_s).size(), 3);
        QCOMPARE(peticionesA(u"5"_s, u"GET"_s).size(), 1);
        // The first and the third are on the service.
        const QJsonArray fotos = m_cambiadas.constLast().value(u"fotos").toArray();
        QCOMPARE(fotos.size(), 2);
        QCOMPARE(tarjetas(*vista).size(), 2);
        // A failed file has to be taken off the counter too, or the button would stay disabled.
        QCOMPARE(vista->subiendo(), 0);
        QVERIFY(vista->m_agregar->isEnabled());
    }

    void unArchivoDeTextoSeTomaPorFotoYNoSeEnvia()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        // An extension that is not a video's sends the file down the photo path, where decoding
        // fails before a request is made.
        QVERIFY(subir(*vista, {archivo(u"notas.txt"_s, "Llevar cables.\n")}));
        QCOMPARE(m_avisos.size(), 1);
        QCOMPARE(*m_avisos.constFirst(),
                 u"No se pudo abrir el archivo porque no tiene el formato correcto."_s);
        // The record is read after the batch even though nothing was uploaded, and that reading is
        // what lets subir return.
        QCOMPARE(registro(), QStringList {u"GET /5"_s});
    }

    void unArchivoQueNoSePuedeLeerAvisaConSuNombre()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        // The path is inside the temporary directory but no file was written there. Just the name
        // is looked for, since the rest of the message is not checked here.
        QVERIFY(subir(*vista, {m_archivos.filePath(u"no-esta.jpg"_s)}));
        QCOMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.constFirst()->contains(u"no-esta.jpg"_s));
        QCOMPARE(registro(), QStringList {u"GET /5"_s});
    }

    void unArchivoVacioAvisaConSuNombre()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        // An empty file opens without error, so it needs a notice of its own, different from the
        // one for an unreadable file.
        QVERIFY(subir(*vista, {archivo(u"vacia.jpg"_s, QByteArray())}));
        QCOMPARE(m_avisos.size(), 1);
        QCOMPARE(*m_avisos.constFirst(), u"«vacia.jpg» está vacío: no tiene ninguna imagen."_s);
        QCOMPARE(registro(), QStringList {u"GET /5"_s});
    }

    void unaFotoGrandeSeEnviaReducidaConLasEtiquetasDelOriginal()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        const QByteArray original = conEtiquetas(png(3000, 2000));
        // The expected tags come from the original file, read with the application's own reader,
        // so what is tested is that they survive the recompression.
        const QJsonObject esperado = ExifFoto::leer(original);
        // Without tags the comparison below would hold between two empty objects and prove
        // nothing.
        QVERIFY(!esperado.isEmpty());
        QVERIFY(esperado.value(u"fecha").isString());
        QVERIFY(subir(*vista, {archivo(u"grande.png"_s, original)}));
        QVERIFY(m_avisos.isEmpty());

        const QList<QJsonObject> subidas = peticionesA(u"5/fotos"_s, u"POST"_s);
        QCOMPARE(subidas.size(), 1);
        const std::optional<Parte> jpeg = parteDe(subidas.constFirst(), "foto");
        QVERIFY(jpeg);
        QCOMPARE(jpeg->archivo, u"foto.jpg"_s);
        // FF D8 are the two bytes that open a JPEG file; the original was a PNG.
        QVERIFY(jpeg->datos.startsWith("\xFF\xD8"));
        // The longer side is brought down to 2400 and the shape kept: 3000 × 2000 times 0.8 is
        // 2400 × 1600.
        QCOMPARE(QImage::fromData(jpeg->datos, "JPEG").size(), QSize(2400, 1600));
        QVERIFY(!parteDe(subidas.constFirst(), "video"));
        const QJsonObject exif
            = QJsonDocument::fromJson(parteDe(subidas.constFirst(), "exif")->datos).object();
        QCOMPARE(exif, esperado);
        QCOMPARE(QString::fromUtf8(parteDe(subidas.constFirst(), "tomadaEn")->datos),
                 esperado.value(u"fecha").toString());
    }

    void unVideoGiradoSeEnviaComoMp4ConSuPosterFechaYDuracion()
    {
        // Nothing of FFmpeg is in the process before the first video: the video module brings it.
        QVERIFY(!ModuloVideo::cargado());
        // Libraries stay in the process once loaded and Qt Test runs the slots in the order they
        // are declared, so this test has to come before the other one that uploads a video.
        QVERIFY(!bibliotecaCargada("libavcodec"));
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QVERIFY(subir(*vista, {video(u"girado.mov"_s)}));
        QVERIFY(m_avisos.isEmpty());
        QVERIFY(ModuloVideo::cargado());
        QVERIFY(bibliotecaCargada("libDravelinVideo"));
        QVERIFY(bibliotecaCargada("libavcodec"));
        const QList<QJsonObject> subidas = peticionesA(u"5/fotos"_s, u"POST"_s);
        QCOMPARE(subidas.size(), 1);
        const QJsonObject exif
            = QJsonDocument::fromJson(parteDe(subidas.constFirst(), "exif")->datos).object();
        // The duration is sent in whole seconds.
        QCOMPARE(exif.value(u"duracion"), QJsonValue(1));
        // The creation date, 14:30 at UTC, as the clock here showed it.
        QCOMPARE(exif.value(u"fecha"), QJsonValue(u"2024-05-01T08:30"_s));
        QCOMPARE(QString::fromUtf8(parteDe(subidas.constFirst(), "tomadaEn")->datos),
                 u"2024-05-01T08:30"_s);
        const QImage poster
            = QImage::fromData(parteDe(subidas.constFirst(), "foto")->datos, "JPEG");
        // The poster is taller than wide, 48 × 64: the recording's rotation is applied to the
        // image and not left to a tag.
        QCOMPARE(poster.size(), QSize(48, 64));
        // A red pixel near the middle of the top edge tells the right turn from the opposite one,
        // which the size alone would not. The limits are loose because JPEG shifts colours
        // slightly.
        QVERIFY(qRed(poster.pixel(24, 2)) > 200 && qBlue(poster.pixel(24, 2)) < 80);
        const std::optional<Parte> mp4 = parteDe(subidas.constFirst(), "video");
        QVERIFY(mp4);
        QCOMPARE(mp4->archivo, u"video.mp4"_s);
        // An MP4 file begins with a four-byte length followed by the box type, so bytes 4 to 7
        // must read "ftyp".
        QCOMPARE(mp4->datos.mid(4, 4), QByteArray("ftyp"));
        // The card is a video now.
        QVERIFY(m_cambiadas.constLast().value(u"fotos")[0][u"videoRuta"].isString());
        QCOMPARE(tarjetas(*vista).size(), 1);
    }

    void unVideoSinFechaNoEnviaFecha()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QVERIFY(subir(*vista, {video(u"corto-mayusculas.MP4"_s)}));
        QVERIFY(m_avisos.isEmpty());
        const QList<QJsonObject> subidas = peticionesA(u"5/fotos"_s, u"POST"_s);
        QCOMPARE(subidas.size(), 1);
        // With no creation date in the file the field is left out entirely, instead of sending
        // today's date or an empty value.
        QVERIFY(!parteDe(subidas.constFirst(), "tomadaEn"));
        const QJsonObject exif
            = QJsonDocument::fromJson(parteDe(subidas.constFirst(), "exif")->datos).object();
        // The exif part still goes along, with the duration as its one entry.
        QCOMPARE(exif, QJsonObject({{"duracion", 1}}));
        QFile original(video(u"corto-mayusculas.MP4"_s));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // This file is already an MP4 and is sent byte for byte. Its upper-case extension must
        // still be recognised as a video's.
        QCOMPARE(parteDe(subidas.constFirst(), "video")->datos, original.readAll());
    }

    void hacerPrincipalPideAlServicioYMuestraSuOrden()
    {
        FotosLocacion *vista = mostrar(preparar(
            {{"fotos",
              QJsonArray {foto(11, u"locaciones/11.jpg"_s), foto(12, u"locaciones/12.jpg"_s)}}}));
        QVERIFY(vista);
        QVERIFY(clic(tarjetas(*vista).at(1), u"hacerPrincipal"_s));
        QTRY_COMPARE(m_cambiadas.size(), 1);
        // There is no GET afterwards: the new order comes from the answer to the POST itself,
        // unlike after a deletion.
        QCOMPARE(registro(), QStringList {u"POST /5/fotos/12/principal"_s});
        QCOMPARE(json(peticionesA(u"5/fotos/12/principal"_s).constFirst()), QJsonObject());
        const QList<QWidget *> lista = tarjetas(*vista);
        // The cards now follow the record that came back, with 12 first, and the badge and the
        // button have changed places with them.
        QCOMPARE(lista.at(0)->findChild<ImagenLocacion *>()->ruta(), u"locaciones/12.jpg"_s);
        QCOMPARE(lista.at(1)->findChild<ImagenLocacion *>()->ruta(), u"locaciones/11.jpg"_s);
        QVERIFY(lista.at(0)->findChild<QLabel *>(u"principal"_s));
        QVERIFY(lista.at(1)->findChild<QPushButton *>(u"hacerPrincipal"_s));
    }

    void quitarConfirmadoBorraYLeeLaFicha()
    {
        FotosLocacion *vista = mostrar(preparar(
            {{"fotos",
              QJsonArray {foto(11, u"locaciones/11.jpg"_s), foto(12, u"locaciones/12.jpg"_s)}}}));
        QVERIFY(vista);
        // Queued before the click, since the question is answered as soon as it is asked.
        m_escritorio.contestar(u"Quitar"_s);
        QVERIFY(clic(tarjetas(*vista).at(0), u"quitarFoto"_s));
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QCOMPARE(m_escritorio.vistos(), QStringList {u"alerta: ¿Quitar esta foto?"_s});
        // The deletion is followed by a reading of the record, and the single cambiada comes from
        // that reading.
        QCOMPARE(registro(), QStringList({u"DELETE /5/fotos/11"_s, u"GET /5"_s}));
        QCOMPARE(tarjetas(*vista).size(), 1);
        QCOMPARE(tarjetas(*vista).at(0)->findChild<ImagenLocacion *>()->ruta(),
                 u"locaciones/12.jpg"_s);
        QVERIFY(m_avisos.isEmpty());
    }

    void quitarCanceladoNoEnviaNada()
    {
        FotosLocacion *vista = mostrar(preparar({{"fotos", QJsonArray {unVideo(11)}}}));
        QVERIFY(vista);
        m_escritorio.contestar(u"Cancelar"_s);
        QVERIFY(clic(tarjetas(*vista).at(0), u"quitarFoto"_s));
        // The question is awaited first; checking straight away could find no requests just
        // because the click had not yet taken effect.
        QTRY_COMPARE(m_escritorio.vistos().size(), 1);
        // The same question for a video.
        QCOMPARE(m_escritorio.vistos(), QStringList {u"alerta: ¿Quitar esta foto?"_s});
        QCOMPARE(registro(), QStringList());
        QCOMPARE(m_cambiadas.size(), 0);
    }

    void laDescripcionYLaFechaSeGuardanEnLaFoto()
    {
        FotosLocacion *vista = mostrar(preparar(
            {{"fotos",
              QJsonArray {foto(11, u"locaciones/11.jpg"_s, {{"tomadaEn", "2024-05-01T14:30"}})}}}));
        QVERIFY(vista);
        auto *linea = tarjetas(*vista).at(0)->findChild<QLineEdit *>();
        linea->setFocus();
        // The spaces typed around the text must not reach the service or the field, as the checks
        // below show.
        QTest::keyClicks(linea, u"  Entrada norte "_s);
        QTest::keyClick(linea, Qt::Key_Return);
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QCOMPARE(tarjetas(*vista).at(0)->findChild<CampoLocacion *>()->valor(), u"Entrada norte"_s);

        QPushButton *borrar = nullptr;
        // The button is found by its accessible name, which a screen reader also uses, so renaming
        // it breaks this search.
        for (auto *boton : tarjetas(*vista).at(0)->findChildren<QPushButton *>())
            if (boton->accessibleName() == u"Quitar la fecha")
                borrar = boton;
        QVERIFY(borrar && borrar->isVisible());
        QTest::mouseClick(borrar, Qt::LeftButton);
        // The second change starts after the first record came back, so both counts and the order
        // of the two requests are fixed.
        QTRY_COMPARE(m_cambiadas.size(), 2);
        const QList<QJsonObject> cambios = peticionesA(u"5/fotos/11"_s, u"PATCH"_s);
        QCOMPARE(cambios.size(), 2);
        // A change sends just the field that was edited, so saving the description cannot
        // overwrite the date.
        QCOMPARE(json(cambios.at(0)), QJsonObject({{"descripcion", "Entrada norte"}}));
        // Removing the date sends an explicit null; leaving the key out would not tell the service
        // to clear it.
        QCOMPARE(json(cambios.at(1)), QJsonObject({{"tomadaEn", QJsonValue::Null}}));
        QCOMPARE(tarjetas(*vista).at(0)->findChild<FechaFoto *>()->valor(), std::nullopt);
    }

    void unCambioFallidoAvisaYNoCambiaLaFicha()
    {
        FotosLocacion *vista = mostrar(preparar(
            {{"fotos",
              QJsonArray {foto(11, u"locaciones/11.jpg"_s), foto(12, u"locaciones/12.jpg"_s)}}}));
        QVERIFY(vista);
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", ruta(u"5/fotos/12/principal"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Sin servicio."}}},
                                   {"veces", 1}});
        QVERIFY(clic(tarjetas(*vista).at(1), u"hacerPrincipal"_s));
        QTRY_COMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.constFirst()->contains(u"Sin servicio."_s));
        // A refused change produces the service's message and no record, so the cards keep their
        // order with 11 first.
        QCOMPARE(m_cambiadas.size(), 0);
        QCOMPARE(tarjetas(*vista).at(0)->findChild<ImagenLocacion *>()->ruta(),
                 u"locaciones/11.jpg"_s);
    }

    void sinNumeroEnteroNoSeEnviaNada_data()
    {
        QTest::addColumn<QJsonValue>("idLocacion");
        QTest::addColumn<QJsonValue>("idFoto");
        // The id must be a whole number: the text "5" is not converted, a missing id is not
        // guessed and 12.5 is not rounded.
        QTest::newRow("locación sin id") << QJsonValue(u"5"_s) << QJsonValue(12);
        QTest::newRow("foto sin id") << QJsonValue(5) << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("foto con id fraccionario") << QJsonValue(5) << QJsonValue(12.5);
    }
    void sinNumeroEnteroNoSeEnviaNada()
    {
        QFETCH(QJsonValue, idLocacion);
        QFETCH(QJsonValue, idFoto);
        // Built by hand because foto() inserts an id in whatever it returns.
        QJsonObject segunda {{"ruta", "locaciones/12.jpg"}};
        if (!idFoto.isUndefined())
            segunda.insert(u"id"_s, idFoto);
        FotosLocacion *vista = mostrar(
            preparar({{"id", idLocacion},
                      {"fotos", QJsonArray {foto(11, u"locaciones/11.jpg"_s), segunda}}}));
        QVERIFY(vista);
        QVERIFY(clic(tarjetas(*vista).at(1), u"hacerPrincipal"_s));
        // Compared without waiting: the ids are checked during the click, before a request could
        // be made.
        QCOMPARE(m_avisos.size(), 1);
        QCOMPARE(*m_avisos.constFirst(), Locaciones::avisoSinId());
        QCOMPARE(registro(), QStringList());
        QCOMPARE(m_cambiadas.size(), 0);
    }

    void elDiagramaSolarAbreElDiaDeLaFoto_data()
    {
        QTest::addColumn<QJsonValue>("tomadaEn");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<std::optional<double>>("hora");
        // The hour is a decimal number, so 14:30 becomes 14.5.
        QTest::newRow("con hora") << QJsonValue(u"2024-05-01T14:30"_s) << u"2024-05-01"_s
                                  << std::optional(14.5);
        QTest::newRow("solo el día")
            << QJsonValue(u"2024-05-01"_s) << u"2024-05-01"_s << std::optional<double>();
        // 23:30 here is already 05:30 of the next day at Greenwich.
        QTest::newRow("sin fecha, hoy aquí")
            << QJsonValue(QJsonValue::Undefined) << u"2024-05-01"_s << std::optional<double>();
        QTest::newRow("nula") << QJsonValue(QJsonValue::Null) << u"2024-05-01"_s
                              << std::optional<double>();
    }
    void elDiagramaSolarAbreElDiaDeLaFoto()
    {
        QFETCH(QJsonValue, tomadaEn);
        QFETCH(QString, fecha);
        QFETCH(std::optional<double>, hora);
        // The clock is set late in the evening on purpose, at an hour when the local day and the
        // UTC day differ.
        m_escritorio.setAhora(QDateTime(QDate(2024, 5, 1), QTime(23, 30)));
        // Confirms the premise of the rows without a date: a day taken from UTC would give
        // 2024-05-02 and fail them.
        QCOMPARE(m_escritorio.ahora().toUTC().date(), QDate(2024, 5, 2));
        QJsonObject item = foto(11, u"locaciones/11.jpg"_s);
        // An undefined value leaves the key out, while null is inserted as it is; both must lead
        // to today's date.
        if (!tomadaEn.isUndefined())
            item.insert(u"tomadaEn"_s, tomadaEn);
        FotosLocacion *vista = mostrar(
            preparar({{"latitud", 19.43}, {"longitud", -99.13}, {"fotos", QJsonArray {item}}}));
        QVERIFY(vista);
        QVERIFY(clic(tarjetas(*vista).at(0), u"verDiagrama"_s));
        // The chosen day and hour are held here while the sheet is open and are empty again after
        // it closes.
        QVERIFY(vista->m_diagrama.has_value());
        QCOMPARE(vista->m_diagrama->fecha, fecha);
        QCOMPARE(vista->m_diagrama->hora, hora);
        QDialog *hoja = vista->m_hojaDiagrama;
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        QCOMPARE(hoja->width(), 560);
        QCOMPARE(hoja->findChild<QDateEdit *>(u"fechaDiagramaSolar"_s)->date(),
                 QDate::fromString(fecha, Qt::ISODate));
        // Its own close button closes the sheet.
        auto *cerrar = hoja->findChild<QPushButton *>(u"cerrarDiagramaSolar"_s);
        QVERIFY(cerrar && cerrar->isVisible());
        QTest::mouseClick(cerrar, Qt::LeftButton);
        // Closing is awaited because the sheet may go away only when the event loop turns; the
        // view's pointer to it then reads null.
        QTRY_VERIFY(!vista->m_hojaDiagrama);
        QVERIFY(!vista->m_diagrama.has_value());
    }

    void elDiaYLaHoraDelDiagrama_data()
    {
        QTest::addColumn<std::optional<QString>>("tomadaEn");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<std::optional<double>>("hora");
        QTest::newRow("hora y minutos")
            << std::optional(u"2024-05-01T14:30"_s) << u"2024-05-01"_s << std::optional(14.5);
        // Midnight is a real hour, 0.0, and must not be confused with having no hour.
        QTest::newRow("medianoche")
            << std::optional(u"2024-05-01T00:00"_s) << u"2024-05-01"_s << std::optional(0.0);
        // Anything but two numbers for hours and minutes gives no hour, yet the day before the T
        // is still used. The next rows reach the same result with letters in both places or in
        // one.
        QTest::newRow("con segundos") << std::optional(u"2024-05-01T14:30:15"_s) << u"2024-05-01"_s
                                      << std::optional<double>();
        QTest::newRow("no son números")
            << std::optional(u"2024-05-01Tab:cd"_s) << u"2024-05-01"_s << std::optional<double>();
        QTest::newRow("uno de dos")
            << std::optional(u"2024-05-01T14:xx"_s) << u"2024-05-01"_s << std::optional<double>();
        QTest::newRow("solo el día")
            << std::optional(u"2024-05-01"_s) << u"2024-05-01"_s << std::optional<double>();
        // With no date at all the day is the one passed as today, 2030-12-31 in the call below.
        QTest::newRow("sin fecha")
            << std::optional<QString>() << u"2030-12-31"_s << std::optional<double>();
    }
    void elDiaYLaHoraDelDiagrama()
    {
        QFETCH(std::optional<QString>, tomadaEn);
        QFETCH(QString, fecha);
        QFETCH(std::optional<double>, hora);
        QCOMPARE(FotosLocacion::diagramaDe(tomadaEn, QDate(2030, 12, 31)),
                 (FotosLocacion::Diagrama {fecha, hora}));
    }

    void laHojaExifDevuelveLaFichaYSeCierra()
    {
        FotosLocacion *vista
            = mostrar(preparar({{"latitud", 19.43},
                                {"longitud", -99.13},
                                {"fotos",
                                 QJsonArray {foto(11, u"locaciones/11.jpg"_s,
                                                  {{"exif", QJsonObject {{"camara", "Z9"}}}})}}}));
        QVERIFY(vista);
        QVERIFY(clic(tarjetas(*vista).at(0), u"verExif"_s));
        // A QPointer turns null when the sheet is destroyed, which is how its closing is seen
        // further down.
        QPointer<VistaExifFoto> hoja = vista->m_exif;
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        // Sets a position directly on the sheet, without going through its map.
        hoja->poner(QGeoCoordinate(19.4, -99.1));
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QTRY_VERIFY(!hoja);
        // Latitude and longitude travel together in one PATCH, with no other field of the photo.
        QCOMPARE(json(peticionesA(u"5/fotos/11"_s, u"PATCH"_s).constFirst()),
                 QJsonObject({{"latitud", 19.4}, {"longitud", -99.1}}));
        QCOMPARE(m_cambiadas.constFirst().value(u"fotos")[0][u"latitud"].toDouble(), 19.4);
    }

    // The place a photo was taken is its camera's position: after the upload, the metadata sheet
    // shows it with its marker's coordinates and the hint to move it.
    void elLugarDeLaFotoEsElDeSuCamara()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QVERIFY(subir(*vista, {archivo(u"con-lugar.png"_s, conEtiquetas(png(64, 48), true))}));
        QVERIFY(m_avisos.isEmpty());
        const QJsonObject subida = m_cambiadas.constLast().value(u"fotos")[0].toObject();
        // 19 + 25/60 + 57.43/3600 = 19.4326194 and 99 + 7/60 + 59.55/3600 = 99.1332083. West is
        // negative, hence the addition in the next check.
        QVERIFY(std::abs(subida.value(u"latitud").toDouble() - 19.4326194) < 1e-6);
        QVERIFY(std::abs(subida.value(u"longitud").toDouble() + 99.1332083) < 1e-6);

        // The card of the record read back shows once the event loop turns.
        QTRY_VERIFY(clic(tarjetas(*vista).value(0), u"verExif"_s));
        QPointer<VistaExifFoto> hoja = vista->m_exif;
        QVERIFY(hoja);
        QTRY_VERIFY(hoja->isVisible());
        auto *coordenadas = hoja->findChild<QLabel *>(u"coordenadas"_s);
        QVERIFY(coordenadas);
        QVERIFY(coordenadas->isVisible());
        // The sheet rounds to five decimals: 19.4326194 shows as 19.43262 and -99.1332083 as
        // -99.13321.
        QCOMPARE(coordenadas->text(), u"19.43262, -99.13321"_s);
        QVERIFY(hoja->findChild<QPushButton *>(u"quitarUbicacion"_s)->isVisible());
        // Only visible labels count, since the sheet may keep the text for a photo without a place
        // and simply hide it.
        bool sinUbicacion = false;
        for (const QLabel *etiqueta : hoja->findChildren<QLabel *>())
            sinUbicacion
                |= etiqueta->isVisible() && etiqueta->text().startsWith(u"Sin ubicación"_s);
        QVERIFY(!sinUbicacion);
    }

    // A phone's HEIC photo, decoded by libheif: it goes up as a JPEG of what it shows, with its
    // camera's tags, date and place read from its Exif block.
    void unaFotoHeicSeLeeConSusEtiquetas()
    {
        FotosLocacion *vista = mostrar(preparar());
        QVERIFY(vista);
        QFile fuente(rutaFoto(u"camara.heic"_s));
        QVERIFY(fuente.open(QIODevice::ReadOnly));
        // The copy gets an upper-case extension, as phones name their files, so the recognition
        // must not depend on case.
        QVERIFY(subir(*vista, {archivo(u"IMG_0420.HEIC"_s, fuente.readAll())}));
        // value(0) and value_or keep the message valid when the list is empty, which is the
        // expected case.
        QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.value(0).value_or(QString())));
        QVERIFY(m_escritorio.aperturas().constFirst().filtro.contains(u"*.heic"));

        const QList<QJsonObject> subidas = peticionesA(u"5/fotos"_s, u"POST"_s);
        QCOMPARE(subidas.size(), 1);
        const QImage enviada
            = QImage::fromData(parteDe(subidas.constFirst(), "foto")->datos, "JPEG");
        QCOMPARE(enviada.size(), QSize(64, 48));
        // Blue on the left, sand on the right, as the photo shows.
        const QColor izquierda = enviada.pixelColor(2, 24);
        const QColor derecha = enviada.pixelColor(61, 24);
        // The margins of 60 leave room for JPEG loss while still telling the two halves apart.
        // Swapped halves would mean that the image was mirrored or turned.
        QVERIFY2(izquierda.blue() > izquierda.red() + 60, qPrintable(izquierda.name()));
        QVERIFY2(derecha.red() > derecha.blue() + 60, qPrintable(derecha.name()));

        const QJsonObject exif
            = QJsonDocument::fromJson(parteDe(subidas.constFirst(), "exif")->datos).object();
        QCOMPARE(exif.value(u"camara").toString(), u"Acme X100"_s);
        QCOMPARE(exif.value(u"fecha").toString(), u"2024-05-12T14:33"_s);
        QVERIFY(std::abs(exif.value(u"latitud").toDouble() - 19.4326194) < 1e-6);
        QVERIFY(std::abs(exif.value(u"longitud").toDouble() + 99.1332083) < 1e-6);
        QCOMPARE(QString::fromUtf8(parteDe(subidas.constFirst(), "tomadaEn")->datos),
                 u"2024-05-12T14:33"_s);
        QCOMPARE(tarjetas(*vista).size(), 1);
        // The date is checked in the request and again on the card, so it must also come back in
        // the record read after the upload.
        QCOMPARE(tarjetas(*vista).at(0)->findChild<FechaFoto *>()->valor(), u"2024-05-12T14:33"_s);
    }
};

// The metadata sheet holds a web map.
REGISTRAR_PRUEBA_WEB(tst_FotosLocacion)
#include "tst_FotosLocacion.moc"
