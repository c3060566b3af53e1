// The library's folders, moves, renames and posters, and the once-per-run clean-up of local
// photos: real files in a temporary home, the stand-in service and its request log, the real file
// chooser and alerts on the offscreen platform.
#include "almacen/Biblioteca.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "ImagenesPrueba.h"

#include "almacen/CopiaLocal.h"
#include "almacen/FotosLocales.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Recientes.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "Tareas.h"

#include <mutex>

using namespace Qt::StringLiterals;

using namespace ImagenesPrueba;

namespace {

// The ids come out in list order, so an equality check against a QStringList covers the order too.
QStringList ids(const QList<GuionResumen> &guiones)
{
    QStringList lista;
    for (const GuionResumen &guion : guiones)
        lista.append(guion.id);
    return lista;
}

// Noon UTC, n days after 1 January 2026. Entries given different days can be told apart once their
// ids have changed.
QDateTime dia(int n)
{
    return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(12, 0), Qt::UTC);
}

// JPEG is lossy, so white may come back slightly off 255. Each channel is accepted from 241 up.
bool blanco(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

} // namespace

// Most tests act on the shared store and then look for the effect outside it: in the files, in the
// saved entries and in the service's request log. The shared store outlives each test, so init has
// to reset what it holds in memory as well as what is saved.
class tst_BibliotecaCarpetas : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;
    // Holds the pictures offered to the chooser, apart from the store of photos that init deletes.
    QTemporaryDir m_imagenes;

    // The id is "archivo:" plus the path, so mid(8) in the tests gives back the path.
    QString local(const QString &titulo, const QString &carpeta = {})
    {
        return GuardadoLocal::nuevo(carpeta, titulo);
    }

    // Ends the program on failure because QVERIFY leaves the function without a value and so does
    // not fit in one that returns a QString. A partial write counts as a failure too.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        const QString ruta = m_imagenes.filePath(nombre);
        QFile salida(ruta);
        if (!salida.open(QIODevice::WriteOnly) || salida.write(datos) != datos.size())
            qFatal("no se pudo escribir %s", qPrintable(ruta));
        return ruta;
    }

    // Chooses the file in the real chooser the operation opens.
    void ponerPoster(const QString &id, const QString &ruta)
    {
        // The answer has to be arranged before the operation starts, since the chooser opens while
        // cambiarImagen is running. An empty path stands for cancelling.
        const auto filtros = AlertasPrueba::elegirArchivo(m_escritorio, ruta);
        Tareas::esperar(Biblioteca::shared().cambiarImagen(id));
        // The filters are filled in when the chooser appears, so an empty list would mean that it
        // was not shown.
        QVERIFY(!filtros->isEmpty());
    }

    // Posters are recorded by bare file name; the folder is added here when a test needs the file.
    static QString rutaFoto(const QString &nombre)
    {
        return FotosLocales::carpeta() + u'/' + nombre;
    }

    // A photo in the store, last changed `dias` days ago.
    static QString fotoVieja(const QString &nombre, double dias)
    {
        // The content is not a real picture, and need not be: the clean-up tests depend on the
        // file's name and age.
        QDir().mkpath(FotosLocales::carpeta());
        QFile archivo(rutaFoto(nombre));
        archivo.open(QIODevice::WriteOnly);
        archivo.write("jpeg");
        // Written out first: a later flush would make it new again.
        archivo.close();
        // setFileTime needs an open file, hence the second opening. With dias at 31 the time goes
        // back 31 * 86400 = 2678400 seconds.
        archivo.open(QIODevice::ReadWrite);
        archivo.setFileTime(QDateTime::currentDateTimeUtc().addSecs(qint64(-dias * 86400)),
                            QFileDevice::FileModificationTime);
        return rutaFoto(nombre);
    }

    // Follows the freedesktop.org layout, where trashed files lie under Trash/files in the user's
    // data directory, here "datos".
    QString papeleraDelSistema(const QString &nombre) const
    {
        return m_entorno.ajustes.filePath(u"datos/Trash/files/"_s + nombre);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_imagenes.isValid());
        // Set before the environment starts, so that code looking up the home directory finds the
        // temporary one and not the real one.
        qputenv("HOME", QFile::encodeName(m_entorno.ajustes.path()));
        QVERIFY2(m_entorno.iniciar(u"tst_BibliotecaCarpetas"_s).isEmpty(), "entorno");
        QVERIFY(QDir().mkpath(m_entorno.ajustes.filePath(u"datos"_s)));
        // init deletes this folder with everything in it. If it lay outside the temporary
        // directory, this check would fail and Qt Test would stop before reaching init.
        QVERIFY(FotosLocales::carpeta().startsWith(m_entorno.ajustes.path()));
    }

    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        for (const char *clave : {"recientes", "fijados", "postersLocales"})
            QSettings().remove(QLatin1String(clave));
        // The whole folder goes, not just its files, because one test checks that cancelling does
        // not create it.
        QDir(FotosLocales::carpeta()).removeRecursively();
        Biblioteca &biblioteca = Biblioteca::shared();
        // Removing the saved key does not empty the map that the shared store already holds in
        // memory.
        biblioteca.setPostersLocales({});
        // Reloads after the reset so that the lists match the emptied folders. The error and the
        // request log are cleared afterwards, so what this load leaves behind does not reach the
        // test.
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setError(std::nullopt);
        m_entorno.servicio.borrarPeticiones();
    }

    // The number depends on what the parent folder already holds: the second folder at the top
    // becomes "Nueva carpeta 2", while the first one inside "Nueva carpeta" needs no number.
    void unaSegundaCarpetaNuevaLlevaElNumeroDos()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        QSignalSpy arbol(&biblioteca, &Biblioteca::carpetasMacCambiadas);

        QCOMPARE(biblioteca.nuevaCarpeta(QString()), std::optional<QString>(u"Nueva carpeta"_s));
        QCOMPARE(biblioteca.nuevaCarpeta(QString()), std::optional<QString>(u"Nueva carpeta 2"_s));
        // Folder ids are paths relative to the scripts folder, with a slash between levels.
        QCOMPARE(biblioteca.nuevaCarpeta(u"Nueva carpeta"_s),
                 std::optional<QString>(u"Nueva carpeta/Nueva carpeta"_s));

        QCOMPARE(arbol.size(), 3);
        // Three folders were made, but the list holds the two at the top; the nested one shows up
        // in the hijas of its parent.
        QCOMPARE(biblioteca.carpetasMac().size(), 2);
        QCOMPARE(biblioteca.carpetasMac().first().id, u"Nueva carpeta"_s);
        QVERIFY(biblioteca.carpetasMac().first().hijas);
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
    }

    void renombrarUnaCarpetaLlevaRecientesFijadosYPosters()
    {
        // The script lies two levels down, so the rename of "a" has to reach through "b". The
        // neighbour ab.guion begins with the same letter but is outside the folder, and must keep
        // its entry.
        const QString dentro = local(u"x"_s, u"a/b"_s);
        const QString vecino = local(u"ab"_s);
        // Only the renamed part of the path changes: a/b/x.guion becomes c/b/x.guion.
        const QString despues = u"archivo:"_s + GuardadoLocal::carpeta() + u"/c/b/x.guion"_s;
        Recientes::escribir({{dentro, dia(1)}, {vecino, dia(2)}});
        Biblioteca &biblioteca = Biblioteca::shared();
        biblioteca.alternarFijado(dentro);
        biblioteca.setPostersLocales({{dentro, u"foto.jpg"_s}});

        const std::optional<QString> nueva
            = Tareas::esperar(biblioteca.renombrarCarpeta(u"a"_s, u"c"_s));

        QCOMPARE(nueva, std::optional<QString>(u"c"_s));
        QVERIFY(QFileInfo::exists(despues.mid(8)));
        const QMap<QString, QDateTime> esperados {{despues, dia(1)}, {vecino, dia(2)}};
        QCOMPARE(Recientes::leer(), esperados);
        QCOMPARE(biblioteca.fijados(), QStringList {despues});
        QCOMPARE(biblioteca.postersLocales(), Biblioteca::Posters({{despues, u"foto.jpg"_s}}));
        // Reloaded.
        QVERIFY(ids(biblioteca.locales()).contains(despues));
        QCOMPARE(biblioteca.carpetasMac().first().id, u"c"_s);
        // One request for the scripts means that the rename ended in exactly one reload.
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"GET"_s), 1);
    }

    // A name starting with a dot would make a hidden folder, and one made of spaces has nothing
    // left once trimmed. Both are refused with the same text.
    void unNombreDeCarpetaNoValidoEsElErrorYNoRecarga_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("oculto") << u".x"_s;
        QTest::newRow("vacío") << u"   "_s;
    }
    void unNombreDeCarpetaNoValidoEsElErrorYNoRecarga()
    {
        QFETCH(QString, nombre);
        const QString dentro = local(u"x"_s, u"a"_s);
        Recientes::escribir({{dentro, dia(1)}});
        Biblioteca &biblioteca = Biblioteca::shared();

        const std::optional<QString> nueva
            = Tareas::esperar(biblioteca.renombrarCarpeta(u"a"_s, nombre));

        QCOMPARE(nueva, std::nullopt);
        QCOMPARE(biblioteca.error(),
                 std::optional<QString>(u"El nombre del archivo no es válido."_s));
        // No request at all, so a refused name returns before the reload. The folder and the
        // recent entry stay as they were.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QCOMPARE(Recientes::leer().keys(), QStringList {dentro});
        QVERIFY(QFileInfo::exists(dentro.mid(8)));
    }

    // Covers three cases in turn: a local script that moves, a cloud script that is ignored, and a
    // destination that does not exist.
    void moverUnGuionLocalLoLlevaConSusEntradasYUnoDeLaNubeNoSeMueve()
    {
        const QString guion = local(u"Cocina"_s);
        // Creates the destination; moving to a folder that is missing is an error, as the last
        // part shows.
        QVERIFY(Biblioteca::shared().nuevaCarpeta(QString()));
        Recientes::escribir({{guion, dia(3)}});
        Biblioteca &biblioteca = Biblioteca::shared();
        const QString despues
            = u"archivo:"_s + GuardadoLocal::carpeta() + u"/Nueva carpeta/Cocina.guion"_s;

        Tareas::esperar(biblioteca.mover(guion, u"Nueva carpeta"_s));

        QVERIFY(QFileInfo::exists(despues.mid(8)));
        QCOMPARE(Recientes::leer().keys(), QStringList {despues});
        QCOMPARE(ids(biblioteca.locales()), QStringList {despues});

        const QString nube = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        // Clears what creating the script logged, so the zero below speaks for mover alone.
        m_entorno.servicio.borrarPeticiones();
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);
        // A cloud script has no place in the local folders, so the call ends without a request, a
        // reload or an error to show.
        Tareas::esperar(biblioteca.mover(nube, u"Nueva carpeta"_s));
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QCOMPARE(cargas.size(), 0);

        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);
        // The failure is announced once and the script stays in the folder where it was.
        Tareas::esperar(biblioteca.mover(despues, u"no-existe"_s));
        QCOMPARE(nuevos.size(), 1);
        QVERIFY(QFileInfo::exists(despues.mid(8)));
    }

    // Titles are trimmed before they are compared: "  Casa \n" equals "Casa", and a title of
    // blanks becomes empty. Both kinds of script must skip the rename in both cases.
    void renombrarSinCambioOEnBlancoNoHaceNada_data()
    {
        QTest::addColumn<bool>("enLaNube");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("nube, igual") << true << u"  Casa \n"_s;
        QTest::newRow("nube, en blanco") << true << u" \n\t"_s;
        QTest::newRow("local, igual") << false << u"Casa "_s;
        QTest::newRow("local, en blanco") << false << u""_s;
    }
    void renombrarSinCambioOEnBlancoNoHaceNada()
    {
        QFETCH(bool, enLaNube);
        QFETCH(QString, titulo);
        const QString id = enLaNube
            ? m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}})
            : local(u"Casa"_s);
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        // The store holds just this one script, so the first is the one created above; the next
        // line confirms it.
        const GuionResumen guion = biblioteca.todos().constFirst();
        QCOMPARE(guion.id, id);
        m_entorno.servicio.borrarPeticiones();
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);

        Tareas::esperar(biblioteca.renombrar(guion, titulo));

        // Neither a request nor a reload: the call returns before trying anything.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QCOMPARE(cargas.size(), 0);
        QCOMPARE(ids(biblioteca.todos()), QStringList {id});
    }

    void renombrarUnGuionDeLaNubeCambiaSuTitulo()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(biblioteca.renombrar(biblioteca.guiones().first(), u"  Patio\n"_s));

        // The log keeps each request's body as text, so it is parsed again before comparing.
        // Matching the whole object also proves that no field other than the trimmed title is
        // sent.
        const QJsonArray cambios
            = m_entorno.servicio.peticiones(EntornoSesion::ruta(codigo), u"PATCH"_s);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(cambios.first()[u"cuerpo"].toString().toUtf8()).object(),
                 QJsonObject({{"titulo", "Patio"}}));
        // The new title is seen in the store's own list with no further load made by the test.
        QCOMPARE(biblioteca.guiones().first().titulo, u"Patio"_s);
    }

    void unRechazoDelServicioMuestraSuMensajeSinCodigo()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", "Casa"}});
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        // The 403 carries a message meant for the user, which must appear as it is, without the
        // "Error 403:" that would come before it in the style of other failures.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", EntornoSesion::ruta(codigo)},
                                   {"estado", 403},
                                   {"cuerpo", QJsonObject {{"message", "No puedes cambiarlo."}}}});
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);

        Tareas::esperar(biblioteca.renombrar(biblioteca.guiones().first(), u"Patio"_s));

        QCOMPARE(nuevos.size(), 1);
        QCOMPARE(nuevos.first().first().toString(), u"No puedes cambiarlo."_s);
        // The library reloads after the attempt all the same.
        QCOMPARE(cargas.size(), 1);
    }

    void renombrarUnGuionLocalLlevaSusEntradasYNoPisaOtro()
    {
        const QString guion = local(u"Casa"_s);
        const QString otro = local(u"Patio"_s);
        Recientes::escribir({{guion, dia(1)}});
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        // Looks the script up by id each time, because an attempt to rename reloads the list. An
        // unknown id gives an empty summary.
        auto resumen = [&biblioteca](const QString &id) {
            for (const GuionResumen &g : biblioteca.locales()) {
                if (g.id == id)
                    return g;
            }
            return GuionResumen();
        };
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);

        // The title is taken by the other script in the same folder. The rename is refused and
        // both files stay.
        Tareas::esperar(biblioteca.renombrar(resumen(guion), u"Patio"_s));
        QCOMPARE(nuevos.size(), 1);
        QCOMPARE(nuevos.first().first().toString(),
                 u"Ya hay un guion con ese nombre en esta carpeta."_s);
        QVERIFY(QFileInfo::exists(guion.mid(8)) && QFileInfo::exists(otro.mid(8)));

        // The old script is still listed under its first id after the refusal, so it can be looked
        // up again and renamed to a free title.
        Tareas::esperar(biblioteca.renombrar(resumen(guion), u"Salón"_s));
        const QString nuevo = u"archivo:"_s + GuardadoLocal::carpeta() + u"/Salón.guion"_s;
        QVERIFY(QFileInfo::exists(nuevo.mid(8)));
        QCOMPARE(Recientes::leer().keys(), QStringList {nuevo});
        QVERIFY(ids(biblioteca.locales()).contains(nuevo));
        QCOMPARE(m_entorno.servicio.peticiones(u"guiones/"_s).size(), 0);
    }

    void unPosterDePieSeGuardaDerechoYSinMetadatos()
    {
        const QString guion = local(u"Casa"_s);
        // The picture is 4000 by 3000 with an orientation tag of 6, which in Exif means that it
        // must be turned a quarter to be upright, giving 3000 by 4000.
        const QString ruta
            = archivo(u"foto.jpg"_s, jpegConOrientacion(ImagenesPrueba::paisaje(4000, 3000), 6));

        ponerPoster(guion, ruta);

        Biblioteca &biblioteca = Biblioteca::shared();
        QVERIFY(biblioteca.postersLocales().contains(guion));
        const QString nombre = biblioteca.postersLocales().value(guion);
        QFile guardado(rutaFoto(nombre));
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        const QByteArray jpeg = guardado.readAll();
        // The turn is applied to the pixels, so the tag must be gone; a viewer that obeyed it
        // would turn the picture a second time.
        QVERIFY(!jpeg.contains("Exif"));
        const QImage imagen = QImage::fromData(jpeg);
        // The longer side is brought down to 1600: 3000 * 1600 / 4000 = 1200.
        QCOMPARE(imagen.size(), QSize(1200, 1600));
        // A quarter turn the wrong way would give the same size, so the colour near the top edge
        // checks the direction.
        QVERIFY(qRed(imagen.pixel(600, 200)) > 200 && qBlue(imagen.pixel(600, 200)) < 60);
        QCOMPARE(FotosLocales::imagen(nombre).size(), QSize(1200, 1600));
        // The settings hold the file name under the script's id, not a path.
        QCOMPARE(QSettings().value(u"postersLocales"_s).toMap().value(guion).toString(), nombre);
    }

    void unPngTransparenteQuedaSobreBlancoYElAnteriorSeBorraDespues()
    {
        const QString guion = local(u"Casa"_s);
        ponerPoster(
            guion,
            archivo(u"primero.png"_s, codificar(QImage(40, 60, QImage::Format_RGB32), "png")));
        Biblioteca &biblioteca = Biblioteca::shared();
        const QString anterior = biblioteca.postersLocales().value(guion);
        QVERIFY(QFileInfo::exists(rutaFoto(anterior)));
        QImage transparente(80, 120, QImage::Format_ARGB32);
        transparente.fill(Qt::transparent);
        // Leaves an opaque black square from (30, 50) to (49, 69) on a fully transparent picture,
        // so both kinds of pixel can be checked after saving.
        QPainter(&transparente).fillRect(30, 50, 20, 20, Qt::black);
        // When the new name is recorded, the old photo is still there.
        std::optional<bool> anteriorAlRegistrar;
        connect(&biblioteca, &Biblioteca::postersLocalesCambiados, this,
                [&] { anteriorAlRegistrar = QFileInfo::exists(rutaFoto(anterior)); });

        ponerPoster(guion, archivo(u"segundo.png"_s, codificar(transparente, "png")));

        // The lambda refers to local variables and the shared store outlives them, so the
        // connection must end before the test does.
        disconnect(&biblioteca, &Biblioteca::postersLocalesCambiados, this, nullptr);
        QCOMPARE(anteriorAlRegistrar, std::optional<bool>(true));
        const QString nuevo = biblioteca.postersLocales().value(guion);
        QVERIFY(nuevo != anterior);
        QVERIFY(!QFileInfo::exists(rutaFoto(anterior)));
        const QImage imagen = FotosLocales::imagen(nuevo);
        // A picture smaller than the limit keeps its size; it is not enlarged.
        QCOMPARE(imagen.size(), QSize(80, 120));
        // JPEG has no transparency, so the empty area must be painted white. These two points lie
        // near opposite corners, outside the square; (40, 60) below lies inside it.
        QVERIFY(blanco(imagen.pixel(3, 3)));
        QVERIFY(blanco(imagen.pixel(76, 116)));
        QVERIFY(!blanco(imagen.pixel(40, 60)));
    }

    void loQueNoEsImagenAvisaYCancelarNoHaceNada()
    {
        const QString guion = local(u"Casa"_s);
        Biblioteca &biblioteca = Biblioteca::shared();
        // The name ends in .png, so the filter accepts it, but the content is text and decoding it
        // fails.
        const QString texto = archivo(u"notas.png"_s, "no soy una imagen");
        const auto filtros = AlertasPrueba::elegirArchivo(m_escritorio, texto);
        // The alert comes once the chooser has closed.
        const auto alerta = AlertasPrueba::responder(m_escritorio);

        Tareas::esperar(biblioteca.cambiarImagen(guion));

        QVERIFY(filtros->first().startsWith(u"Imágenes ("_s));
        QVERIFY(filtros->first().contains(u"*.png"_s));
        QVERIFY(filtros->first().contains(u"*.jpg"_s));
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"No se pudo leer esa imagen."_s);
        QVERIFY(biblioteca.postersLocales().isEmpty());

        // An empty path cancels the chooser: no entry is recorded.
        ponerPoster(guion, QString());
        QVERIFY(biblioteca.postersLocales().isEmpty());
        // Neither attempt may leave even the empty folder behind; init had removed it.
        QVERIFY(!QFileInfo::exists(FotosLocales::carpeta()));
    }

    // The poster of a cloud script is sent to the service, not kept on this computer, so no local
    // entry may appear.
    void unPosterDeLaNubeSubeComoParteImagen()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        QImage imagen(300, 200, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);

        ponerPoster(codigo, archivo(u"nube.png"_s, codificar(imagen, "png")));

        const QJsonArray subidas
            = m_entorno.servicio.peticiones(EntornoSesion::ruta(codigo, u"/imagen"_s), u"POST"_s);
        QCOMPARE(subidas.size(), 1);
        // The body is binary, so the log gives it in base64.
        const QByteArray cuerpo
            = QByteArray::fromBase64(subidas.first()[u"cuerpoBase64"].toString().toLatin1());
        QVERIFY(cuerpo.contains("Content-Disposition: form-data; name=\"imagen\"; "
                                "filename=\"imagen.jpg\""));
        // FF D8 FF is how a JPEG begins: the chosen PNG was converted before being sent.
        QVERIFY(cuerpo.contains("\xFF\xD8\xFF"));
        Biblioteca &biblioteca = Biblioteca::shared();
        QVERIFY(biblioteca.guiones().first().imagen);
        QVERIFY(biblioteca.postersLocales().isEmpty());
    }

    void unaSubidaFallidaAvisaConSuDescripcion()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", EntornoSesion::ruta(codigo, u"/imagen"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Lleno"}}}});
        QImage imagen(30, 20, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        const QString ruta = archivo(u"falla.png"_s, codificar(imagen, "png"));
        const auto filtros = AlertasPrueba::elegirArchivo(m_escritorio, ruta);
        // A failed upload is told in an alert, so its answer is arranged in advance along with the
        // chooser's. Here the text does include the status code.
        const auto alerta = AlertasPrueba::responder(m_escritorio);

        Tareas::esperar(Biblioteca::shared().cambiarImagen(codigo));

        QCOMPARE(alerta->texto, u"Error 500: Lleno"_s);
        QVERIFY(!filtros->isEmpty());
    }

    void quitarElPosterLocalDeUnoDeLaNubeNoTocaElServicio()
    {
        // The script has an image in the service and is about to get a local poster too.
        // quitarImagen removes the local one first, and a second call is needed for the other.
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"imagen", "x.jpg"}});
        Biblioteca &biblioteca = Biblioteca::shared();
        QImage imagen(30, 20, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        const QString nombre = FotosLocales::guardar(codificar(imagen, "png"));
        biblioteca.setPostersLocales({{codigo, nombre}});
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(biblioteca.quitarImagen(codigo));

        QVERIFY(!QFileInfo::exists(rutaFoto(nombre)));
        QVERIFY(biblioteca.postersLocales().isEmpty());
        QVERIFY(QSettings().value(u"postersLocales"_s).toMap().isEmpty());
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);

        // Without a local poster the service's goes.
        Tareas::esperar(biblioteca.quitarImagen(codigo));
        QCOMPARE(
            m_entorno.servicio.peticiones(EntornoSesion::ruta(codigo, u"/imagen"_s), u"DELETE"_s)
                .size(),
            1);
        // The list in the store already reflects the deletion.
        QCOMPARE(biblioteca.guiones().first().imagen, std::nullopt);
    }

    void olvidarElPosterLocalBorraLaFotoYLaEntrada()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        QImage imagen(30, 20, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        const QString nombre = FotosLocales::guardar(codificar(imagen, "png"));
        // The same bytes are saved twice on purpose: each call makes its own file, so deleting one
        // must leave the other.
        const QString otra = FotosLocales::guardar(codificar(imagen, "png"));
        biblioteca.setPostersLocales(
            {{u"archivo:/a.guion"_s, nombre}, {u"archivo:/b.guion"_s, otra}});

        biblioteca.olvidarPosterLocal(u"archivo:/a.guion"_s);
        // An id without a poster is accepted and changes nothing.
        biblioteca.olvidarPosterLocal(u"archivo:/nada.guion"_s);

        QVERIFY(!QFileInfo::exists(rutaFoto(nombre)));
        QVERIFY(QFileInfo::exists(rutaFoto(otra)));
        QCOMPARE(biblioteca.postersLocales(), Biblioteca::Posters({{u"archivo:/b.guion"_s, otra}}));
        QCOMPARE(Biblioteca().postersLocales(), biblioteca.postersLocales());
    }

    // Off the main thread, once per run: old photos nothing names go to the desktop's Trash.
    void laLimpiezaDeFotosCorreUnaVezFueraDelHiloPrincipal()
    {
        const QString guion = local(u"Casa"_s);
        GuardadoLocal::aLaPapelera(local(u"Tirado"_s).mid(8));
        QFile tirado(GuardadoLocal::carpeta() + u"/.Papelera/Tirado.guion"_s);
        QVERIFY(tirado.open(QIODevice::Append));
        // The photo's name appears just as text inside a script in the local trash. That is enough
        // to keep the photo, since the script could still be restored.
        tirado.write("<!-- en-papelera.jpg -->");
        tirado.close();
        CopiaLocal copia;
        // The state of a copy is base64, so the name is not visible in the stored text; the
        // clean-up has to decode the state to find it.
        copia.estado = QString::fromLatin1(QByteArray("..en-copia.jpg..").toBase64());
        QVERIFY(!copia.guardar(u"c1"_s, CopiaLocal::carpeta()));
        // Of the five photos this is the one that must go: 31 days old and named nowhere. At 29
        // days the next one is too recent, which puts the age limit between the two, and the other
        // three are old but in use.
        const QString vieja = fotoVieja(u"vieja.jpg"_s, 31);
        const QString reciente = fotoVieja(u"reciente.jpg"_s, 29);
        const QString poster = fotoVieja(u"poster.jpg"_s, 31);
        const QString enPapelera = fotoVieja(u"en-papelera.jpg"_s, 31);
        const QString enCopia = fotoVieja(u"en-copia.jpg"_s, 31);
        Biblioteca biblioteca;
        biblioteca.setPostersLocales({{guion, u"poster.jpg"_s}});
        std::mutex cerrojo;
        QList<QThread *> hilos;
        // Takes the place of the step that discards a photo, to note the thread it runs on, and
        // then discards the photo for real. It runs off the main thread, hence the mutex around
        // the list.
        biblioteca.m_tirarFoto = [&](const QString &ruta) {
            {
                const std::lock_guard<std::mutex> guarda(cerrojo);
                hilos.append(QThread::currentThread());
            }
            FotosLocales::aLaPapeleraDelSistema(ruta);
        };

        QFuture<void> limpieza = biblioteca.limpiarFotos();
        // Set as soon as the call returns, not when the work ends, so a second call made meanwhile
        // would also find it set.
        QVERIFY(biblioteca.fotosLimpias);
        // Waited for without `waitForFinished`, which would run a task not started yet here.
        QTRY_VERIFY_WITH_TIMEOUT(limpieza.isFinished(), 20000);

        // One call to the hook means one photo discarded.
        QCOMPARE(hilos.size(), 1);
        QVERIFY(hilos.first() != QThread::currentThread());
        QVERIFY(!QFileInfo::exists(vieja));
        QVERIFY(QFileInfo::exists(papeleraDelSistema(u"vieja.jpg"_s)));
        for (const QString &queda : {reciente, poster, enPapelera, enCopia})
            QVERIFY2(QFileInfo::exists(queda), qPrintable(queda));

        // A second call in the same run does nothing.
        const QString otra = fotoVieja(u"otra.jpg"_s, 40);
        QFuture<void> segunda = biblioteca.limpiarFotos();
        QVERIFY(segunda.isFinished());
        QVERIFY(QFileInfo::exists(otra));
        QCOMPARE(hilos.size(), 1);
    }

    void unaCarpetaDeGuionesQueFaltaNoDejaTirarNada()
    {
        const QString vieja = fotoVieja(u"vieja.jpg"_s, 31);
        // With the scripts folder missing, there is no way to tell which photos the scripts use.
        // An empty result must not be read as "none in use", so even an old photo with no mention
        // stays.
        QSettings().setValue(u"carpetaLocal"_s, m_entorno.locales.filePath(u"no-existe"_s));
        Biblioteca biblioteca;

        const QFuture<void> limpieza = biblioteca.limpiarFotos();
        QTRY_VERIFY_WITH_TIMEOUT(limpieza.isFinished(), 20000);

        // Put back before the last check, because a failing QVERIFY leaves the test at once and
        // the wrong folder would stay set.
        QSettings().setValue(u"carpetaLocal"_s, m_entorno.locales.path());
        QVERIFY(QFileInfo::exists(vieja));
    }

    // The folder itself goes and its script lands directly in .Papelera: a/x.guion becomes
    // .Papelera/x.guion. The recent entry follows to the new path.
    void eliminarUnaCarpetaMandaSusGuionesALaPapeleraLocal()
    {
        const QString dentro = local(u"x"_s, u"a"_s);
        Recientes::escribir({{dentro, dia(1)}});
        Biblioteca &biblioteca = Biblioteca::shared();

        Tareas::esperar(biblioteca.eliminarCarpeta(u"a"_s));

        QVERIFY(!QFileInfo::exists(GuardadoLocal::carpeta() + u"/a"_s));
        QCOMPARE(biblioteca.papeleraMac().size(), 1);
        // The trash directory exists by now but does not count as a folder of scripts.
        QVERIFY(biblioteca.carpetasMac().isEmpty());
        QCOMPARE(Recientes::leer().keys(),
                 QStringList {u"archivo:"_s + GuardadoLocal::carpeta() + u"/.Papelera/x.guion"_s});
    }
};

// The .moc include after it supplies the meta-object of the class, needed because Q_OBJECT is used
// inside a .cpp.
REGISTRAR_PRUEBA(tst_BibliotecaCarpetas)
#include "tst_BibliotecaCarpetas.moc"
