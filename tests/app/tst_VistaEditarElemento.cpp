/*
 * Checks the breakdown element editor by typing and clicking in it, then reading the session's
 * catalogue to see what was written. A test creates a script in the service, or a local file,
 * opens a session on it and opens the editor on one catalogue item or on none. Text fields and
 * choices reach the catalogue when the sheet is saved, while photos are written as soon as they
 * are picked or removed. The session's breakdown version serves to prove that a refused action
 * wrote nothing. The editor works on a session it doesn't own, so the session has to outlive it.
 */
#include "desglose/VistaEditarElemento.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "ImagenesPrueba.h"

#include "desglose/SeccionFotoElemento.h"
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Each item sets up a case: BETO's ID has spaces around it, CARLA has a gender and a currency
// outside the offered choices, and the pistol carries an actor and a gender that the Props editor
// doesn't show. The order matters as well, since one test reaches "w1" by its index, 4.
QJsonArray catalogoInicial()
{
    return {
        QJsonObject {{"id", "c1"},
                     {"categoria", "Reparto"},
                     {"nombre", "ANA"},
                     {"personajeId", "1"},
                     {"actor", "Ana Paz"},
                     {"genero", "Mujer"}},
        QJsonObject {
            {"id", "c2"}, {"categoria", "Reparto"}, {"nombre", "BETO"}, {"personajeId", " 3 "}},
        QJsonObject {{"id", "c3"},
                     {"categoria", "Reparto"},
                     {"nombre", "CARLA"},
                     {"genero", "Otro"},
                     {"moneda", "EUR"},
                     {"costo", "10"}},
        QJsonObject {{"id", "p1"},
                     {"categoria", "Props"},
                     {"nombre", "Pistola"},
                     {"personajeId", "7"},
                     {"actor", "nadie"},
                     {"genero", "Hombre"}},
        QJsonObject {{"id", "w1"}, {"categoria", "Wardrobe"}, {"nombre", "Saco"}},
        QJsonObject {{"id", "x1"}, {"categoria", "Extras"}, {"nombre", "Gente"}},
    };
}

// Both scenes list Ana; the first points to the pistol as well.
QJsonArray contenido()
{
    const QJsonObject ana {
        {"id", "ea"}, {"catalogoId", "c1"}, {"categoria", "Reparto"}, {"texto", "ANA"}};
    return {
        QJsonObject {{"id", "h1"},
                     {"tipo", "scene_heading"},
                     {"texto", "INT. CASA - DIA"},
                     {"elementosDesglose",
                      QJsonArray {ana,
                                  QJsonObject {{"id", "ep"},
                                               {"catalogoId", "p1"},
                                               {"categoria", "Props"},
                                               {"texto", "pistola"}}}}},
        QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"texto", "Ana saca la pistola."}},
        QJsonObject {{"id", "h2"},
                     {"tipo", "scene_heading"},
                     {"texto", "EXT. PATIO - NOCHE"},
                     {"elementosDesglose", QJsonArray {ana}}},
    };
}

// Returns a copy, so read the item again after each change. An empty object means the catalogue
// has no item with that id, which is how the deletion test sees that it is gone.
QJsonObject item(const SesionGuion &sesion, const QString &id)
{
    for (const QJsonObject &registro : sesion.catalogoDesglose()) {
        if (registro.value(u"id").toString() == id)
            return registro;
    }
    return {};
}

// Finds a control by type and object name and gives null when there is none. Tests use the null to
// prove that a control isn't offered; those that dereference the result need the control to exist.
template<class T>
T *campo(const QDialog &vista, const QString &nombre)
{
    return vista.findChild<T *>(nombre);
}

// Replaces the whole text through key events, as a user would. The Delete clears the field even
// when the new text is empty, in which case no further keys follow.
void escribir(QLineEdit *linea, const QString &texto)
{
    linea->selectAll();
    QTest::keyClick(linea, Qt::Key_Delete);
    QTest::keyClicks(linea, texto);
}

// Gives the message as the user would see it, or an empty string while the label is hidden.
// isVisibleTo asks about the label relative to the sheet, so the answer doesn't depend on the
// sheet itself still being open.
QString error(const QDialog &vista)
{
    const auto *etiqueta = campo<QLabel>(vista, u"error"_s);
    return etiqueta->isVisibleTo(&vista) ? etiqueta->text() : QString();
}

} // namespace

// The element editor on a real session whose catalogue lives in the stand-in's script, driven by
// real keys and clicks.
class tst_VistaEditarElemento : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Holds the photos and other files that the tests offer to the file panel; the directory is
    // deleted along with this object.
    QTemporaryDir m_archivos;

    // Creates a script directly in the service and returns its code. The owner is Ana unless extra
    // names another, while title, content and catalogue are always replaced by the ones here.
    // Other keys, such as the roles, pass through untouched.
    QString crear(QJsonObject extra = {})
    {
        if (!extra.contains("dueno"))
            extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Plan");
        extra.insert("contenido", contenido());
        extra.insert("catalogo", catalogoInicial());
        return m_entorno.servicio.gancho("POST", u"guiones"_s, extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    // Opens the editor on an item, or on an element without one when catalogoId is empty. Category
    // and name are passed apart from the id, so callers must give the ones that match it. The
    // result is null if the window never appears, which the tests check before using it.
    std::unique_ptr<VistaEditarElemento> abrir(SesionGuion &sesion,
                                               std::optional<QString> catalogoId,
                                               const QString &categoria, const QString &nombre)
    {
        auto vista = std::make_unique<VistaEditarElemento>(
            ElementoEditando {QUuid::createUuid(), std::move(catalogoId), categoria, nombre},
            sesion);
        vista->show();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    // Writes the bytes to a file and returns its path, or an empty string if the file can't be
    // opened. The file closes when the function returns, so its content is complete before anyone
    // reads it.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        const QString ruta = m_archivos.filePath(nombre);
        QFile salida(ruta);
        if (!salida.open(QIODevice::WriteOnly))
            return {};
        salida.write(datos);
        return ruta;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_archivos.isValid());
        // iniciar returns its problem as text, so an empty result means that the environment is
        // up.
        QVERIFY2(m_entorno.iniciar("tst_VistaEditarElemento").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void esUnaHojaDe440()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"c1"_s, u"Reparto"_s, u"ANA"_s);
        QVERIFY(vista);
        QCOMPARE(vista->width(), 440);
        QCOMPARE(campo<QLabel>(*vista, u"categoria"_s)->text(), u"Reparto"_s);
        QCOMPARE(campo<QLineEdit>(*vista, u"nombre"_s)->text(), u"ANA"_s);
        QCOMPARE(campo<QLineEdit>(*vista, u"personajeId"_s)->text(), u"1"_s);
        QCOMPARE(campo<QLineEdit>(*vista, u"actor"_s)->text(), u"Ana Paz"_s);
        // Compares the stored data of the choice and not its label, because the data is what
        // matches the catalogue's value.
        QCOMPARE(campo<QComboBox>(*vista, u"genero"_s)->currentData().toString(), u"Mujer"_s);
        QCOMPARE(campo<QComboBox>(*vista, u"moneda"_s)->width(), 80);
        QVERIFY(campo<QPushButton>(*vista, u"borrar"_s));
        // Being the default button lets Return in a text field save the sheet, which the ID test
        // below relies on.
        QVERIFY(campo<QPushButton>(*vista, u"guardar"_s)->isDefault());
    }

    void elIdSeComprueba_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("catalogoId");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("guardado");
        // ANA already has "1" in Reparto, so BETO can't take it. The refused save leaves his
        // stored " 3 " exactly as it was, spaces included.
        QTest::newRow("ocupado en Reparto")
            << u"1"_s << u"c2"_s << u"Reparto"_s
            << u"Ya hay otro elemento de Reparto con el ID \"1\" — elige uno distinto."_s
            << u" 3 "_s;
        // An item doesn't clash with itself, so saving ANA with her own ID again is accepted.
        QTest::newRow("el suyo propio") << u"1"_s << u"c1"_s << u"Reparto"_s << QString() << u"1"_s;
        // The typed " 3 " is trimmed to "3" before it is saved. BETO's stored ID still has its
        // spaces, and the row expects no clash with it.
        QTest::newRow("con espacios alrededor")
            << u" 3 "_s << u"c1"_s << u"Reparto"_s << QString() << u"3"_s;
        // IDs are unique within a category: the pistol in Props has "7", yet the jacket in
        // Wardrobe may use it too.
        QTest::newRow("el de Props en Wardrobe")
            << u"7"_s << u"w1"_s << u"Wardrobe"_s << QString() << u"7"_s;
    }

    void elIdSeComprueba()
    {
        QFETCH(QString, id);
        QFETCH(QString, catalogoId);
        QFETCH(QString, categoria);
        QFETCH(QString, error);
        QFETCH(QString, guardado);
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, catalogoId, categoria,
                           item(*sesion, catalogoId).value("nombre").toString());
        QVERIFY(vista);
        // Taken before typing, so an equal number after a refused save proves that nothing was
        // written to the breakdown.
        const int version = sesion->versionDesglose();
        escribir(campo<QLineEdit>(*vista, u"personajeId"_s), id);
        QTest::keyClick(campo<QLineEdit>(*vista, u"personajeId"_s), Qt::Key_Return);
        // The fetched column named error hides the helper of the same name, hence the leading
        // colons.
        QCOMPARE(::error(*vista), error);
        // The sheet closes on success and stays open when there is a message to show.
        QCOMPARE(vista->isVisible(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(sesion->versionDesglose(), version);
        QCOMPARE(item(*sesion, catalogoId).value("personajeId").toString(), guardado);
    }

    void guardarEscribeLoQueSeVe()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"c3"_s, u"Reparto"_s, u"CARLA"_s);
        QVERIFY(vista);
        // Values outside the choices are offered as they are, and kept.
        QCOMPARE(campo<QComboBox>(*vista, u"genero"_s)->currentText(), u"Otro"_s);
        QCOMPARE(campo<QComboBox>(*vista, u"moneda"_s)->currentText(), u"EUR"_s);
        // The cost is free text: "1.500,00" is stored as typed, not turned into a number. The name
        // and the description lose their outer spaces.
        escribir(campo<QLineEdit>(*vista, u"costo"_s), u"1.500,00"_s);
        escribir(campo<QLineEdit>(*vista, u"nombre"_s), u"  Carla Ruiz "_s);
        QTest::keyClicks(campo<QPlainTextEdit>(*vista, u"descripcion"_s), u"  Vecina  "_s);
        QTest::mouseClick(campo<QPushButton>(*vista, u"guardar"_s), Qt::LeftButton);
        QVERIFY(!vista->isVisible());
        const QJsonObject carla = item(*sesion, u"c3"_s);
        QCOMPARE(carla.value("nombre"), QJsonValue("Carla Ruiz"));
        QCOMPARE(carla.value("costo"), QJsonValue("1.500,00"));
        QCOMPARE(carla.value("descripcion"), QJsonValue("Vecina"));
        QCOMPARE(carla.value("genero"), QJsonValue("Otro"));
        QCOMPARE(carla.value("moneda"), QJsonValue("EUR"));
        // CARLA had no ID and none was typed, so the key stays out instead of being saved as an
        // empty string.
        QVERIFY(!carla.contains("personajeId"));
    }

    void sinEspecificarYGuionQuitanClaves()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"c3"_s, u"Reparto"_s, u"CARLA"_s);
        QVERIFY(vista);
        // Index 0 is the "no value" entry in both lists. Saving it removes the key from the item,
        // while the cost beside it keeps its 10.
        campo<QComboBox>(*vista, u"genero"_s)->setCurrentIndex(0);
        campo<QComboBox>(*vista, u"moneda"_s)->setCurrentIndex(0);
        QCOMPARE(campo<QComboBox>(*vista, u"genero"_s)->currentText(), u"Sin especificar"_s);
        QCOMPARE(campo<QComboBox>(*vista, u"moneda"_s)->currentText(), u"—"_s);
        QTest::mouseClick(campo<QPushButton>(*vista, u"guardar"_s), Qt::LeftButton);
        const QJsonObject carla = item(*sesion, u"c3"_s);
        QVERIFY(!carla.contains("genero"));
        QVERIFY(!carla.contains("moneda"));
        QCOMPARE(carla.value("costo"), QJsonValue("10"));
    }

    void propsNoTocaActorNiGenero()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"p1"_s, u"Props"_s, u"Pistola"_s);
        QVERIFY(vista);
        QVERIFY(!campo<QLineEdit>(*vista, u"actor"_s));
        QVERIFY(!campo<QComboBox>(*vista, u"genero"_s));
        escribir(campo<QLineEdit>(*vista, u"nombre"_s), u"Revolver"_s);
        QTest::mouseClick(campo<QPushButton>(*vista, u"guardar"_s), Qt::LeftButton);
        const QJsonObject pistola = item(*sesion, u"p1"_s);
        QCOMPARE(pistola.value("nombre"), QJsonValue("Revolver"));
        // These keys have no control on a Props sheet, so saving must change the item in place.
        // Building a new one from the visible fields would lose them.
        QCOMPARE(pistola.value("actor"), QJsonValue("nadie"));
        QCOMPARE(pistola.value("genero"), QJsonValue("Hombre"));
    }

    void unNombreEnBlancoNoGuarda()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"w1"_s, u"Wardrobe"_s, u"Saco"_s);
        QVERIFY(vista);
        // Blank characters don't count as a name, so the button goes off. Typing a real name
        // afterwards turns it on again.
        escribir(campo<QLineEdit>(*vista, u"nombre"_s), u" \t "_s);
        QVERIFY(!campo<QPushButton>(*vista, u"guardar"_s)->isEnabled());
        escribir(campo<QLineEdit>(*vista, u"nombre"_s), u"Saco azul"_s);
        QVERIFY(campo<QPushButton>(*vista, u"guardar"_s)->isEnabled());
    }

    void borrarConfirmadoLoQuitaDeLasEscenas()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"c1"_s, u"Reparto"_s, u"ANA"_s);
        QVERIFY(vista);
        QStringList preguntas;
        bool respuesta = false;
        // Takes the place of the confirmation dialog, recording each question and giving the
        // answer held in respuesta. Both locals are captured by reference, so changing respuesta
        // later changes the next answer.
        vista->confirmar
            = [&](const QString &mensaje, const QString &detalle, const QString &boton) {
                  preguntas.append(mensaje + u" | "_s + detalle + u" | "_s + boton);
                  return respuesta;
              };
        // Typed but not saved: the question names "Ana B", as on screen, while the catalogue still
        // says ANA after the refusal.
        escribir(campo<QLineEdit>(*vista, u"nombre"_s), u"Ana B"_s);
        QTest::mouseClick(campo<QPushButton>(*vista, u"borrar"_s), Qt::LeftButton);
        QCOMPARE(preguntas,
                 QStringList {u"¿Borrar \"Ana B\" del catálogo? | Se quitará de todas las escenas "
                              u"donde esté agregado. | Borrar"_s});
        QVERIFY(vista->isVisible());
        QCOMPARE(item(*sesion, u"c1"_s).value("nombre"), QJsonValue("ANA"));

        respuesta = true;
        QTest::mouseClick(campo<QPushButton>(*vista, u"borrar"_s), Qt::LeftButton);
        QVERIFY(!vista->isVisible());
        QVERIFY(item(*sesion, u"c1"_s).isEmpty());
        // Both scene headings pointed to "c1" at the start. Lines without breakdown elements give
        // an empty array and pass through the inner loop unchecked.
        for (const Renglon &renglon : sesion->renglones()) {
            for (const QJsonValue &e : renglon.resto.value(u"elementosDesglose").toArray())
                QVERIFY(e.toObject().value("catalogoId") != QJsonValue("c1"));
        }
    }

    void sinCatalogoNoHayBorrarYGuardarCreaUno()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, std::nullopt, u"Varios"_s, u"farol"_s);
        QVERIFY(vista);
        QVERIFY(!campo<QPushButton>(*vista, u"borrar"_s));
        // With no id to update, saving appends a new item: the size grows by one, and the last
        // entry has the category and name that the sheet was opened with.
        const qsizetype antes = sesion->catalogoDesglose().size();
        QTest::mouseClick(campo<QPushButton>(*vista, u"guardar"_s), Qt::LeftButton);
        QCOMPARE(sesion->catalogoDesglose().size(), antes + 1);
        QCOMPARE(sesion->catalogoDesglose().last().value("nombre"), QJsonValue("farol"));
        QCOMPARE(sesion->catalogoDesglose().last().value("categoria"), QJsonValue("Varios"));
    }

    // Someone deleted the item while the sheet was open: nothing comes back.
    void unItemBorradoMientrasTantoNoVuelve()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"w1"_s, u"Wardrobe"_s, u"Saco"_s);
        QVERIFY(vista);
        sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            Desglose::borrarDelCatalogo(u"w1"_s, renglones, catalogo);
            return true;
        });
        // Both numbers are read after the deletion, so the comparison below covers the save alone.
        const qsizetype antes = sesion->catalogoDesglose().size();
        const int version = sesion->versionDesglose();
        QTest::mouseClick(campo<QPushButton>(*vista, u"guardar"_s), Qt::LeftButton);
        QCOMPARE(::error(*vista), u"Este elemento ya no está en el catálogo."_s);
        QVERIFY(vista->isVisible());
        QCOMPARE(sesion->catalogoDesglose().size(), antes);
        QCOMPARE(sesion->versionDesglose(), version);
    }

    void enSoloLecturaNadaSeEdita()
    {
        const QString codigo
            = crear({{"dueno", m_entorno.beto.id},
                     {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "comentador"}}}});
        // The shared account's token decides who opens the script: first Beto, its owner, and then
        // Ana, who may just comment on it.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        auto sesion = E::abrir(codigo);
        QVERIFY(sesion->soloLectura());
        auto vista = abrir(*sesion, u"p1"_s, u"Props"_s, u"Pistola"_s);
        QVERIFY(vista);
        QVERIFY(campo<QLineEdit>(*vista, u"nombre"_s)->isReadOnly());
        QVERIFY(campo<QPlainTextEdit>(*vista, u"descripcion"_s)->isReadOnly());
        QVERIFY(!campo<QComboBox>(*vista, u"moneda"_s)->isEnabled());
        QVERIFY(!campo<QPushButton>(*vista, u"guardar"_s)->isEnabled());
        QVERIFY(!campo<QPushButton>(*vista, u"borrar"_s)->isEnabled());
        QVERIFY(!campo<QPushButton>(*vista, u"cambiarFoto"_s)->isEnabled());
        // Return would normally save and close the sheet. With the save button disabled it does
        // nothing, so the sheet stays.
        QTest::keyClick(campo<QLineEdit>(*vista, u"nombre"_s), Qt::Key_Return);
        QVERIFY(vista->isVisible());
    }

    void fotoEnLaNube()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"p1"_s, u"Props"_s, u"Pistola"_s);
        QVERIFY(vista);
        auto *seccion = vista->findChild<SeccionFotoElemento *>();
        QVERIFY(seccion);
        QVERIFY(!seccion->foto());
        QVERIFY(!campo<QPushButton>(*vista, u"quitarFoto"_s)->isVisibleTo(vista.get()));
        QVERIFY(!campo<QLabel>(*vista, u"notaLocal"_s));

        // The panel cancelled: nothing changes.
        EscritorioPrueba escritorio;
        // Sets the answer of the file panel and must come before the click that opens it. No value
        // stands for a cancelled panel.
        escritorio.responder(std::nullopt);
        const int version = sesion->versionDesglose();
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        QCOMPARE(sesion->versionDesglose(), version);
        QCOMPARE(::error(*vista), QString());

        const QString png = archivo(
            u"foto.png"_s, ImagenesPrueba::codificar(ImagenesPrueba::paisaje(64, 32), "png"));
        escritorio.responder(png);
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        // The upload finishes in steps: the path appears in the item, then the picture loads in
        // the section, then the sending state ends. Each is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(item(*sesion, u"p1"_s).contains("fotoRuta"), 10000);
        QVERIFY(item(*sesion, u"p1"_s).contains("fotoUrl"));
        QVERIFY(!item(*sesion, u"p1"_s).contains("fotoLocal"));
        QTRY_VERIFY_WITH_TIMEOUT(seccion->foto().has_value(), 10000);
        QTRY_VERIFY(!seccion->subiendo());
        QCOMPARE(campo<QPushButton>(*vista, u"cambiarFoto"_s)->text(), u"Cambiar foto…"_s);
        QVERIFY(campo<QPushButton>(*vista, u"quitarFoto"_s)->isVisibleTo(vista.get()));

        // While another photo is sent, removing would be undone by the upload: not offered.
        const QString anterior = item(*sesion, u"p1"_s).value("fotoRuta").toString();
        escritorio.responder(png);
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        // Checked straight after the click, before the event loop can run again and finish the
        // upload.
        QVERIFY(seccion->subiendo());
        QCOMPARE(campo<QPushButton>(*vista, u"cambiarFoto"_s)->text(), u"Subiendo…"_s);
        QVERIFY(!campo<QPushButton>(*vista, u"cambiarFoto"_s)->isEnabled());
        QVERIFY(!campo<QPushButton>(*vista, u"quitarFoto"_s)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!seccion->subiendo(), 10000);
        // The same picture sent a second time gets a new path, so the path can be used to tell one
        // upload from the next.
        QVERIFY(item(*sesion, u"p1"_s).value("fotoRuta").toString() != anterior);
        QVERIFY(campo<QPushButton>(*vista, u"quitarFoto"_s)->isEnabled());

        // Cancel leaves the photo, which was written at once.
        QTest::mouseClick(campo<QPushButton>(*vista, u"cancelar"_s), Qt::LeftButton);
        QVERIFY(item(*sesion, u"p1"_s).contains("fotoRuta"));

        // A new editor on the same item starts without the picture and loads it from the stored
        // path, so the test waits before removing it.
        auto otra = abrir(*sesion, u"p1"_s, u"Props"_s, u"Pistola"_s);
        auto *suya = otra->findChild<SeccionFotoElemento *>();
        QTRY_VERIFY_WITH_TIMEOUT(suya->foto().has_value(), 10000);
        QTest::mouseClick(campo<QPushButton>(*otra, u"quitarFoto"_s), Qt::LeftButton);
        // The photo keys are gone right after the click, without pressing the save button.
        const QJsonObject sinFoto = item(*sesion, u"p1"_s);
        QVERIFY(!sinFoto.contains("fotoRuta"));
        QVERIFY(!sinFoto.contains("fotoUrl"));
        QVERIFY(!sinFoto.contains("fotoLocal"));
        QVERIFY(!suya->foto());
    }

    void unArchivoQueNoEsImagen()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"w1"_s, u"Wardrobe"_s, u"Saco"_s);
        QVERIFY(vista);
        const QString texto = archivo(u"notas.txt"_s, "no soy una imagen");
        EscritorioPrueba escritorio;
        escritorio.responder(texto);
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        // The message may come after the click returns, so it is waited for. The item must still
        // have no photo path then.
        QTRY_COMPARE(::error(*vista), u"No se pudo leer esa imagen."_s);
        QVERIFY(!item(*sesion, u"w1"_s).contains("fotoRuta"));
    }

    void extrasNoTienenFoto()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"x1"_s, u"Extras"_s, u"Gente"_s);
        QVERIFY(vista);
        QVERIFY(!vista->findChild<SeccionFotoElemento *>());
    }

    void sinCatalogoPideGuardarAntes()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, std::nullopt, u"Props"_s, u"farol"_s);
        QVERIFY(vista);
        // Props can have photos, but a photo needs a catalogue item to be written to. Until the
        // element is saved, a note takes the place of the button.
        QVERIFY(campo<QLabel>(*vista, u"guardaAntes"_s));
        QVERIFY(!campo<QPushButton>(*vista, u"cambiarFoto"_s));
    }

    void fotoEnUnGuionLocal()
    {
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"Local.guion"_s);
        QFile guion(ruta);
        QVERIFY(guion.open(QIODevice::WriteOnly));
        guion.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
            "  <Contenido>\n"
            "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto></Elemento>\n"
            "  </Contenido>\n</Guion>\n");
        // Closed so that the content is on disk before the session reads it. The "archivo:" prefix
        // makes E::abrir open a path instead of a code in the service.
        guion.close();
        auto sesion = E::abrir(u"archivo:"_s + ruta);
        QVERIFY(sesion->esLocal());
        // The file has a scene but no catalogue, so the item is added through the session before
        // the editor opens on it.
        sesion->cambiarDesglose([](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            catalogo.append(
                QJsonObject {{"id", "p9"}, {"categoria", "Props"}, {"nombre", "Farol"}});
            return true;
        });
        auto vista = abrir(*sesion, u"p9"_s, u"Props"_s, u"Farol"_s);
        QVERIFY(vista);
        QCOMPARE(campo<QLabel>(*vista, u"notaLocal"_s)->text(),
                 u"Se guarda en este equipo y se sube a Tavorline junto con el guion."_s);
        const QString png = archivo(
            u"farol.png"_s, ImagenesPrueba::codificar(ImagenesPrueba::paisaje(40, 40), "png"));
        EscritorioPrueba escritorio;
        escritorio.responder(png);
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        // In a local script the photo is kept under fotoLocal, and neither of the two service keys
        // is written.
        QTRY_VERIFY(item(*sesion, u"p9"_s).contains("fotoLocal"));
        QVERIFY(!item(*sesion, u"p9"_s).contains("fotoRuta"));
        QVERIFY(!item(*sesion, u"p9"_s).contains("fotoUrl"));
        auto *seccion = vista->findChild<SeccionFotoElemento *>();
        QTRY_VERIFY(seccion->foto().has_value());
    }

    // A second user copies another script's photo path into an item of theirs and removes it:
    // the file stays, the service said 404, and nothing told the user.
    void unaRutaAjenaNoSeBorra()
    {
        auto sesion = E::abrir(crear());
        auto vista = abrir(*sesion, u"p1"_s, u"Props"_s, u"Pistola"_s);
        const QString png = archivo(
            u"foto.png"_s, ImagenesPrueba::codificar(ImagenesPrueba::paisaje(64, 32), "png"));
        EscritorioPrueba escritorio;
        escritorio.responder(png);
        QTest::mouseClick(campo<QPushButton>(*vista, u"cambiarFoto"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(item(*sesion, u"p1"_s).contains("fotoRuta"), 10000);
        const QString ajena = item(*sesion, u"p1"_s).value("fotoRuta").toString();
        // The editor goes before the session it refers to, and both are closed before the account
        // changes to Beto.
        vista.reset();
        sesion.reset();

        Cuenta::shared().setToken(m_entorno.beto.token);
        auto suya = E::abrir(crear({{"dueno", m_entorno.beto.id}}));
        suya->cambiarDesglose([&ajena](QList<Renglon> &, QList<QJsonObject> &catalogo) {
            // Index 4 is "w1", the jacket, which had no photo of its own.
            catalogo[4].insert(u"fotoRuta"_s, ajena);
            return true;
        });
        // Empties the request log, so the count of one below belongs to the click on the remove
        // button.
        m_entorno.servicio.borrarPeticiones();
        auto editor = abrir(*suya, u"w1"_s, u"Wardrobe"_s, u"Saco"_s);
        QTest::mouseClick(campo<QPushButton>(*editor, u"quitarFoto"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.peticiones(E::ruta(suya->codigo(), u"/elementos/foto"_s), u"DELETE"_s), 1,
            10000);
        // Waits for the status as well as for the request, since the entry can be counted before
        // its answer is known.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio
                .peticiones(E::ruta(suya->codigo(), u"/elementos/foto"_s), u"DELETE"_s)
                .at(0)
                .toObject()
                .value("estado")
                .toInt(),
            404, 10000);
        // The refusal concerns the file alone: the path still leaves Beto's item, and the sheet
        // shows no message.
        QVERIFY(!item(*suya, u"w1"_s).contains("fotoRuta"));
        QCOMPARE(::error(*editor), QString());

        // Ana still reads her file.
        Cuenta::shared().setToken(m_entorno.ana.token);
        // A client with Ana's own token asks for the file directly, without going through a
        // session or an editor.
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        QVERIFY(!Tareas::esperar(api.archivoPrivado(ajena)).isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_VistaEditarElemento)
#include "tst_VistaEditarElemento.moc"
