#include "reportes/VistaLogoReportes.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "PdfPrueba.h"

#include "editor/ControlEditor.h"
#include "reportes/LogoRemoto.h"
#include "reportes/VistaReportes.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// PNG loses nothing, so the plain colour can be compared exactly after the image has been uploaded
// and downloaded again.
QByteArray png(QColor color, QSize tamano = {8, 4})
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "PNG");
    return bytes;
}

void clic(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Needs both the row's property and its visible mark, so the two cannot disagree unnoticed. A null
// row gives false, which means that a negated check also passes when the row does not exist.
bool activa(QWidget *fila)
{
    return fila && fila->property("activo").toBool()
        && fila->findChild<QLabel *>(u"marca"_s)->isVisible();
}

// The service records the body of a request as text. A body that is missing or is not a JSON
// object gives an empty object, which then fails the comparison with the expected one.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Where the red of a logo lies on a page drawn at one pixel per point: its box.
QRect rojoEn(const QImage &pagina)
{
    // Starts null and grows to take in every pixel that is nearly pure red. Red at (10, 5) and
    // (12, 7) gives a box of 3 by 3 from (10, 5). With no red at all it stays null, which callers
    // detect with isEmpty().
    QRect caja;
    for (int y = 0; y < pagina.height(); ++y) {
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                caja |= QRect(x, y, 1, 1);
        }
    }
    return caja;
}

} // namespace

// The report logo sheet over a cloud script's session, opened from the reports window, against
// the stand-in service: the library, the choice stored in the script's settings, uploads and
// the logo reaching the report PDFs.
class tst_VistaLogoReportes : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Lasts for the whole class and not for one test, so files written by one data row are still
    // there for the next.
    QTemporaryDir m_archivos;
    // No value stands for a panel that gives no file. The panel's answer reads this at the moment
    // it is asked, so a test sets it before clicking on the upload button.
    std::optional<QString> m_elegido;
    // Opens nothing, and answers the logo's open panel with `m_elegido`.
    EscritorioPrueba m_escritorio;

    // The reports window refers to the session and the control, so it is declared after them and
    // must be destroyed before them.
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<ControlEditor> m_control;
    std::unique_ptr<VistaReportes> m_reportes;

    // Gives an empty path if the file cannot be opened or not all the bytes are written. An
    // existing file of the same name is overwritten.
    QString escribir(const QString &nombre, const QByteArray &datos)
    {
        const QString ruta = m_archivos.filePath(nombre);
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
            return {};
        return ruta;
    }

    // A logo in the library of the signed-in user, as another window would have uploaded it.
    QJsonObject subirAntes(const QByteArray &datos, const QString &nombre)
    {
        // Goes straight to the service with the token of the account in force, without the sheet.
        // The service records this upload too, so a test that counts uploads has to include it.
        const ClienteAPI api(m_entorno.servicio.base(), Cuenta::shared().token());
        return Tareas::esperar(api.subirLogo(datos, nombre));
    }

    // The script's reports window and, from its "Logo" button, the sheet with its library
    // loaded.
    VistaLogoReportes *abrir(const QString &codigo)
    {
        // The window takes the session and the control by reference, so both must exist before it.
        // Any failure from here on returns null, which the tests check before using the sheet.
        m_sesion = E::abrir(codigo);
        m_control = std::make_unique<ControlEditor>();
        m_reportes = std::make_unique<VistaReportes>(*m_sesion, *m_control);
        m_reportes->show();
        if (!QTest::qWaitForWindowExposed(m_reportes.get()))
            return nullptr;
        auto *boton = m_reportes->findChild<QPushButton *>(u"logo"_s);
        if (!boton) {
            qWarning("sin el botón «Logo»");
            return nullptr;
        }
        clic(boton);
        VistaLogoReportes *hoja = nullptr;
        // The sheet is looked up again at each turn because it may not exist right after the
        // click. The wait ends when loading is over, whether or not the library arrived, so a test
        // of a failed load also gets its sheet.
        if (!QTest::qWaitFor(
                [&] {
                    hoja = m_reportes->findChild<VistaLogoReportes *>();
                    return hoja && hoja->isVisible() && !hoja->cargando();
                },
                10000))
            return nullptr;
        return hoja;
    }

    // Whether an upload becomes the script's logo depends on who is signed in, which the
    // session learns after it opens.
    bool conUsuario()
    {
        return QTest::qWaitFor([this] { return m_sesion->usuario().has_value(); }, 10000);
    }

    // The names are "predeterminado", "ninguno" and "biblioteca-" plus the position in logos(),
    // counted from 0. The result is null for a row that does not exist.
    QAbstractButton *fila(VistaLogoReportes &hoja, const QString &nombre)
    {
        return hoja.findChild<QAbstractButton *>(nombre);
    }

    QJsonArray cambiosDeConfiguracion(const QString &codigo)
    {
        // Looks at what the service received and not at the session's state, so an empty list
        // proves that no change was sent.
        return m_entorno.servicio.peticiones(E::ruta(codigo, u"/configuracion"_s), "PATCH");
    }

    // Clicks and waits for the stored choice and the logo read again.
    bool elegirCon(VistaLogoReportes &hoja, QWidget *boton)
    {
        // The spy has to exist before the click, or a signal sent during the click would be
        // missed. The signal also comes after a refused change, so true means finished, not
        // accepted.
        QSignalSpy terminada(&hoja, &VistaLogoReportes::eleccionTerminada);
        clic(boton);
        return terminada.wait(10000);
    }

    // Views a report from the reports window; the first page of its PDF.
    std::unique_ptr<PdfPrueba> ver(const QString &reporte)
    {
        auto *boton = m_reportes->findChild<QWidget *>(u"fila-"_s + reporte)
                          ->findChild<QPushButton *>(u"ver"_s);
        QSignalSpy entregado(m_reportes.get(), &VistaReportes::entregado);
        clic(boton);
        // The report may be delivered during the click itself. wait() only notices signals that
        // come after it is called, so what has already arrived is checked first.
        if (entregado.isEmpty() && !entregado.wait(30000))
            return nullptr;
        // The signal's first argument is the path of the PDF. The bytes are read whole, so the
        // result does not depend on the file afterwards.
        QFile archivo(entregado.first().first().toString());
        if (!archivo.open(QIODevice::ReadOnly))
            return nullptr;
        return std::make_unique<PdfPrueba>(archivo.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VistaLogoReportes"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QVERIFY(m_archivos.isValid());
        // Sends whatever follows this variable to the temporary folder, so the user's own cache
        // neither feeds the tests nor is filled by them.
        qputenv("XDG_CACHE_HOME", m_archivos.filePath(u"cache"_s).toUtf8());
        // Registered once for all the tests: the function reads the member at each request, so a
        // test changes the member and not the answer.
        m_escritorio.responderSiempre([this](const Escritorio::Pedido &) { return m_elegido; });
    }

    void init()
    {
        m_entorno.reiniciar();
        m_elegido.reset();
    }

    void cleanup()
    {
        // The window goes first because it refers to the other two. The session is closed before
        // being destroyed, and may be missing if a test failed before opening one.
        m_reportes.reset();
        m_control.reset();
        if (m_sesion)
            m_sesion->cerrar();
        m_sesion.reset();
    }

    void sinModoMarcaElPredeterminado()
    {
        // The only logo of the account is its default, and the script has no logo setting of its
        // own. The sheet must therefore mark the default row and not the library row, although
        // both stand for the same image.
        const QJsonObject subido = subirAntes(png(Qt::red), u"marca.png"_s);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QCOMPARE(hoja->width(), 420);
        QCOMPARE(hoja->modo(), u"cuenta"_s);
        QVERIFY(activa(fila(*hoja, u"predeterminado"_s)));
        QVERIFY(!activa(fila(*hoja, u"biblioteca-0"_s)));
        QVERIFY(!activa(fila(*hoja, u"ninguno"_s)));
        QCOMPARE(fila(*hoja, u"biblioteca-0"_s)->findChild<QLabel *>(u"detalle"_s)->text(),
                 u"Predeterminado"_s);
        QVERIFY(hoja->findChild<QAbstractButton *>(u"izquierda"_s)->isChecked());
        QVERIFY(!hoja->findChild<QLabel *>(u"error"_s)->isVisible());

        // The default row shows the account's default logo, fetched from its address.
        auto *logo = fila(*hoja, u"predeterminado"_s)->findChild<LogoRemoto *>();
        QCOMPARE(logo->url(), QUrl(subido.value("logo").toObject().value("url").toString()));
        // The image is downloaded after the sheet has loaded, so the end of the library's load
        // does not mean the picture is there yet.
        QTRY_VERIFY_WITH_TIMEOUT(logo->terminado(), 10000);
        QVERIFY(logo->imagen());
        QCOMPARE(logo->imagen()->pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(fila(*hoja, u"ninguno"_s)->findChild<LogoRemoto *>()->simbolo(), u"nosign"_s);

        // "Listo" answers Return.
        QTest::keyClick(hoja, Qt::Key_Return);
        // Waits until the sheet is gone from the window's children: one that was only hidden would
        // still be found, and a later search could return it.
        QTRY_VERIFY(!m_reportes->findChild<VistaLogoReportes *>());
    }

    void unaSubidaDelDuenoQuedaElegida()
    {
        // With another logo already there as the default, the new one takes position 1 and is not
        // the default. The marked row then shows that it was chosen and did not just fall to the
        // account's logo.
        subirAntes(png(Qt::blue), u"azul.png"_s);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(conUsuario());
        m_elegido = escribir(u"rojo.png"_s, png(Qt::red));

        QSignalSpy subida(hoja, &VistaLogoReportes::subidaTerminada);
        QSignalSpy eleccion(hoja, &VistaLogoReportes::eleccionTerminada);
        clic(hoja->findChild<QPushButton *>(u"subir"_s));
        QVERIFY(subida.wait(10000));
        // The choice follows the upload and may have ended while the line above was still waiting,
        // so it waits only if no signal has come yet.
        QVERIFY(!eleccion.isEmpty() || eleccion.wait(10000));
        QVERIFY(!hoja->error());

        // One upload before the sheet, one from it.
        const QJsonArray subidas = m_entorno.servicio.peticiones(u"yo/logos"_s, "POST");
        QCOMPARE(subidas.size(), 2);
        QCOMPARE(hoja->logos().size(), 2);
        const QString nuevo = hoja->logos().at(1).value("ruta").toString();
        QVERIFY(!nuevo.isEmpty());

        // One change of the script's settings naming the new logo, then the logo in force.
        const QJsonArray cambios = cambiosDeConfiguracion(codigo);
        // Mode and path must travel in a single change, so that the service does not get the mode
        // "guion" apart from the logo it refers to.
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(cuerpoDe(cambios.first()).value("cambios").toObject(),
                 QJsonObject({{"logo_modo", "guion"}, {"logo_override_path", nuevo}}));
        QVERIFY(activa(fila(*hoja, u"biblioteca-1"_s)));
        QVERIFY(!activa(fila(*hoja, u"predeterminado"_s)));
        // The session must point to the address of the new logo, since the reports take their logo
        // from there.
        QCOMPARE(m_sesion->logoReportes().url,
                 std::optional(QUrl(hoja->logos().at(1).value("url").toString())));
        // The button has its resting text again and can be used for another upload.
        QCOMPARE(hoja->findChild<QPushButton *>(u"subir"_s)->text(), u"Subir logo"_s);
        QVERIFY(hoja->findChild<QPushButton *>(u"subir"_s)->isEnabled());
    }

    void laPosicionLlegaAlPdf()
    {
        // Large and pure red, so that it can be found on the page by its colour.
        subirAntes(png(Qt::red, {80, 20}), u"rojo.png"_s);
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        clic(hoja->findChild<QPushButton *>(u"listo"_s));
        QTRY_VERIFY(!m_reportes->findChild<VistaLogoReportes *>());

        // The account's default logo, on the left.
        auto izquierda = ver(u"hojasBreakdown"_s);
        QVERIFY(izquierda && izquierda->valido());
        const QRect antes = rojoEn(izquierda->imagen(0));
        QVERIFY2(!antes.isEmpty(), "the logo is drawn");
        // Column 306 divides left from right in this test: here the logo's box must end before it,
        // and after the change to "derecha" it must begin beyond it.
        QVERIFY(antes.right() < 306);
        QVERIFY(antes.bottom() < 60);

        clic(m_reportes->findChild<QPushButton *>(u"logo"_s));
        // The first sheet no longer exists, so the new one is looked up and must finish loading
        // before it is used.
        QTRY_VERIFY(m_reportes->findChild<VistaLogoReportes *>()
                    && !m_reportes->findChild<VistaLogoReportes *>()->cargando());
        hoja = m_reportes->findChild<VistaLogoReportes *>();
        // Waits for the choice to be stored before the report is made again; otherwise the PDF
        // could still be drawn with the former position.
        QVERIFY(elegirCon(*hoja, hoja->findChild<QAbstractButton *>(u"derecha"_s)));
        QVERIFY(hoja->findChild<QAbstractButton *>(u"derecha"_s)->isChecked());
        QCOMPARE(m_sesion->datosConfiguracion().value("logo_posicion"), "derecha");
        QVERIFY(m_sesion->logoReportes().derecha);
        clic(hoja->findChild<QPushButton *>(u"listo"_s));
        QTRY_VERIFY(!m_reportes->findChild<VistaLogoReportes *>());

        auto derecha = ver(u"hojasBreakdown"_s);
        QVERIFY(derecha && derecha->valido());
        const QRect despues = rojoEn(derecha->imagen(0));
        QVERIFY2(!despues.isEmpty(), "the logo is drawn");
        QVERIFY2(despues.left() > 306, qPrintable(QString::number(despues.left())));
        QVERIFY(despues.bottom() < 60);
        // Changing sides moves the logo without altering its size.
        QCOMPARE(despues.size(), antes.size());
    }

    void laSubidaDeOtroNoCambiaElGuion()
    {
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}});
        // The account changes before abrir(), so the session belongs to a person who may edit the
        // script but is not its owner.
        Cuenta::shared().setToken(m_entorno.beto.token);
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(conUsuario());
        // Shows that the account can write. The absence of a settings change below then comes from
        // not being the owner, and not from lacking permission.
        QVERIFY(!m_sesion->soloLectura());
        m_elegido = escribir(u"de-beto.png"_s, png(Qt::green));
        QSignalSpy subida(hoja, &VistaLogoReportes::subidaTerminada);
        clic(hoja->findChild<QPushButton *>(u"subir"_s));
        QVERIFY(subida.wait(10000));
        QCOMPARE(hoja->logos().size(), 1);
        QCOMPARE(m_entorno.servicio.peticiones(u"yo/logos"_s, "POST").size(), 1);
        // The upload reached the account's own library, yet the script received no change and
        // stays on the default logo.
        QVERIFY(cambiosDeConfiguracion(codigo).isEmpty());
        QVERIFY(!m_sesion->datosConfiguracion().contains("logo_modo"));
        QVERIFY(activa(fila(*hoja, u"predeterminado"_s)));
    }

    void unCambioRechazadoVuelveAtras()
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        // Has to be set before the choice: it makes the service answer the settings change of this
        // script with an error.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, u"/configuracion"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No se pudo guardar."}}}});
        // What the rows show the moment the choice is merged, before the service answers.
        QList<bool> ningunoActivo;
        // Runs each time the session's settings change and notes whether the row for no logo is
        // marked. The choice is merged at once, which gives true, and the refusal undoes it, which
        // gives false; so exactly {true, false} is expected.
        connect(m_sesion.get(), &SesionGuion::versionConfiguracionCambiada, hoja,
                [&] { ningunoActivo.append(activa(fila(*hoja, u"ninguno"_s))); });
        QVERIFY(elegirCon(*hoja, fila(*hoja, u"ninguno"_s)));
        QCOMPARE(ningunoActivo, (QList<bool> {true, false}));
        QVERIFY(activa(fila(*hoja, u"predeterminado"_s)));
        QVERIFY(!activa(fila(*hoja, u"ninguno"_s)));
        auto *error = hoja->findChild<QLabel *>(u"error"_s);
        QVERIFY(error->isVisible());
        QVERIFY2(error->text().contains(u"No se pudo guardar."_s), qPrintable(error->text()));
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(Qt::red));
        // The script had no mode before, so going back means that the key is gone, not that it
        // holds some default value.
        QVERIFY(!m_sesion->datosConfiguracion().contains("logo_modo"));
    }

    void unaDireccionFileNoSeLee()
    {
        // A real, readable PNG, so a missing picture can only be due to its address and not to its
        // contents.
        const QString local = escribir(u"local.png"_s, png(Qt::red));
        const QJsonObject servido = subirAntes(png(Qt::blue), u"azul.png"_s);
        const QJsonObject deArchivo {{"ruta", "a"},
                                     {"url", QUrl::fromLocalFile(local).toString()},
                                     {"predeterminado", true}};
        // The second logo keeps the address the service gave it. It shows that in the same list a
        // web address does load.
        const QJsonArray logos {deArchivo, servido.value("logo")};
        // The library as the service might send it: one address outside the web.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", "yo/logos"},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {{"logos", logos}}}});
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QCOMPARE(hoja->logos().size(), 2);
        auto *archivo = fila(*hoja, u"biblioteca-0"_s)->findChild<LogoRemoto *>();
        auto *web = fila(*hoja, u"biblioteca-1"_s)->findChild<LogoRemoto *>();
        // An address that is refused also counts as finished, so the same wait serves for both
        // rows.
        QTRY_VERIFY_WITH_TIMEOUT(archivo->terminado() && web->terminado(), 10000);
        QCOMPARE(archivo->url()->scheme(), u"file"_s);
        QVERIFY(!archivo->imagen());
        // The symbol takes the place of the picture when there is none; a row with a picture has
        // an empty symbol.
        QCOMPARE(archivo->simbolo(), u"photo"_s);
        QVERIFY(web->imagen());
        QCOMPARE(web->simbolo(), QString());
    }

    void unArchivoQueNoSirveNoSeEnvia_data()
    {
        QTest::addColumn<QString>("caso");
        // Tells whether the file must reach the service. Only the link to a real image does, so
        // links are followed and not refused as such.
        QTest::addColumn<bool>("enviado");
        QTest::newRow("6 MB") << u"grande"_s << false;
        QTest::newRow("tubería") << u"fifo"_s << false;
        QTest::newRow("no es imagen") << u"texto"_s << false;
        QTest::newRow("enlace a una imagen") << u"enlace"_s << true;
    }
    void unArchivoQueNoSirveNoSeEnvia()
    {
        QFETCH(QString, caso);
        QFETCH(bool, enviado);
        QString ruta = m_archivos.filePath(caso);
        // The folder is shared by all the rows, and neither mkfifo() nor link() can create a name
        // that already exists.
        QFile::remove(ruta);
        if (caso == u"grande") {
            // Zeros after the end of a PNG do not stop it from being read as an image, so only its
            // size, above 5 MB, can be the reason for the refusal.
            QByteArray datos = png(Qt::red);
            datos.append(QByteArray(6'000'000, '\0'));
            ruta = escribir(caso + u".png"_s, datos);
        } else if (caso == u"fifo") {
            // Opening a pipe for reading normally blocks until something opens it for writing, and
            // nothing does here. The sheet has to refuse it without waiting, or the test would
            // hang.
            QVERIFY(::mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0);
        } else if (caso == u"texto") {
            // The name ends in ".png" but the contents are text, so the extension must not be
            // enough.
            ruta = escribir(caso + u".png"_s, "no soy una imagen");
        } else {
            // The link's own name has no extension, so the file is accepted for what it contains.
            QVERIFY(QFile::link(escribir(u"destino.png"_s, png(Qt::red)), ruta));
        }
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(conUsuario());
        m_elegido = ruta;
        QSignalSpy subida(hoja, &VistaLogoReportes::subidaTerminada);
        QSignalSpy eleccion(hoja, &VistaLogoReportes::eleccionTerminada);
        clic(hoja->findChild<QPushButton *>(u"subir"_s));
        // A file refused on the spot also ends with this signal, perhaps during the click itself,
        // hence the look at what has already come before waiting.
        QVERIFY(!subida.isEmpty() || subida.wait(10000));
        // An upload that went out is chosen for the script.
        if (enviado)
            QVERIFY(!eleccion.isEmpty() || eleccion.wait(10000));
        const QJsonArray subidas = m_entorno.servicio.peticiones(u"yo/logos"_s, "POST");
        // Counts at the service: a refused file must not be sent at all, which the error message
        // alone would not prove.
        QCOMPARE(subidas.size(), enviado ? 1 : 0);
        auto *error = hoja->findChild<QLabel *>(u"error"_s);
        if (enviado) {
            QVERIFY(!error->isVisible());
            // The link's own name goes with the bytes of what it points to.
            QCOMPARE(hoja->logos().size(), 1);
            QCOMPARE(hoja->logos().first().value("nombre").toString(), caso);
        } else {
            QVERIFY(error->isVisible());
            QCOMPARE(error->text(), u"El logo debe ser una imagen de hasta 5 MB."_s);
        }
    }

    void quienSoloLeeSubePeroNoElige()
    {
        const QString codigo = m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        // The role "lector" makes the session read only, so the rows and the position buttons,
        // which would change the script, are disabled.
        QVERIFY(m_sesion->soloLectura());
        QVERIFY(!fila(*hoja, u"predeterminado"_s)->isEnabled());
        QVERIFY(!fila(*hoja, u"ninguno"_s)->isEnabled());
        QVERIFY(!hoja->findChild<QAbstractButton *>(u"derecha"_s)->isEnabled());
        // Uploading adds to the person's own library and not to the script, so it stays available.
        QVERIFY(hoja->findChild<QPushButton *>(u"subir"_s)->isEnabled());
        // A disabled row ignores the click; the check after it confirms that no change reached the
        // service.
        clic(fila(*hoja, u"ninguno"_s));
        QVERIFY(cambiosDeConfiguracion(codigo).isEmpty());
    }

    void unaBibliotecaQueNoLlegaDejaLasOpcionesFijas()
    {
        // Prepared before opening, because the sheet asks for its library as it opens.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", "yo/logos"},
                                   {"estado", 503},
                                   {"cuerpo", QJsonObject {{"message", "Caído."}}}});
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        VistaLogoReportes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(hoja->findChild<QLabel *>(u"error"_s)->isVisible());
        // The two fixed rows do not come from the library, so they remain when it cannot be read,
        // while no library row appears.
        QVERIFY(fila(*hoja, u"predeterminado"_s));
        QVERIFY(fila(*hoja, u"ninguno"_s));
        QVERIFY(!fila(*hoja, u"biblioteca-0"_s));
        // With no library there is no default logo to show, so this row falls back to the same
        // symbol as the one for no logo.
        QCOMPARE(fila(*hoja, u"predeterminado"_s)->findChild<LogoRemoto *>()->simbolo(),
                 u"nosign"_s);
    }
};

REGISTRAR_PRUEBA(tst_VistaLogoReportes)
#include "tst_VistaLogoReportes.moc"
