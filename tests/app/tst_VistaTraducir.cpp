// The translation sheet over a real session whose assistant is loaded from the stand-in service
// on loopback: the options it asks for, what each of their shapes shows and allows, the consent
// box, and the start with what it sends, with real clicks and keys.
#include "asistente/VistaTraducir.h"

#include "EntornoSesion.h"

#include "asistente/AvisoConsentimiento.h"
#include "sesion/Nexvia.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using E = EntornoSesion;

namespace {

// The sheet marks its refusals and errors by this exact text colour, and rojos() compares against
// it with no tolerance, so a change of shade in the sheet empties the lists the tests expect.
const QColor rojo(255, 59, 48);

// The service offers a level with only a key and a name. These descriptions are the sheet's own,
// picked by the key, so the three texts must match the sheet's word for word.
const QString descripcionLigero
    = u"Rápida y económica. Para darte una idea o tener un primer borrador."_s;
const QString descripcionEstandar
    = u"Buena para leer y compartir: cuida el sentido y que los diálogos suenen naturales."_s;
const QString descripcionMaximo
    = u"La más fina, para entregar: cuida cada matiz. Es la que más tarda."_s;

// Gives the first child of type T that is not hidden inside the sheet, or null. With no name, any
// child of that type counts. Visibility is judged relative to the sheet, so a widget inside a
// hidden block is skipped even if it was not hidden itself.
template<typename T>
T *visible(QWidget *hoja, const QString &nombre = {})
{
    for (T *w : hoja->findChildren<T *>(nombre)) {
        if (w->isVisibleTo(hoja))
            return w;
    }
    return nullptr;
}

// The red texts the sheet shows now, in order.
QStringList rojos(QWidget *hoja)
{
    // Empty labels are left out, so a red label kept in the layout without text does not count as
    // a message.
    QStringList lista;
    for (QLabel *etiqueta : hoja->findChildren<QLabel *>()) {
        if (etiqueta->isVisibleTo(hoja) && !etiqueta->text().isEmpty()
            && etiqueta->palette().color(QPalette::WindowText) == rojo)
            lista.append(etiqueta->text());
    }
    return lista;
}

// Gives the text of the named label, or a null string when it is absent or hidden. QString
// compares null and empty as equal, so an expected QString() accepts both a missing label and a
// blank one.
QString textoDe(QWidget *hoja, const QString &nombre)
{
    auto *etiqueta = visible<QLabel>(hoja, nombre);
    return etiqueta ? etiqueta->text() : QString();
}

QJsonObject idioma(const char *clave, const char *nombre)
{
    return {{"clave", clave}, {"nombre", nombre}};
}
QJsonObject nivel(const char *clave, const char *nombre)
{
    return {{"clave", clave}, {"nombre", nombre}};
}

// The order matters to the steps: one press of Down in the destination combo moves from "en" to
// "fr", and in the origin combo, which starts at automatic detection, two presses reach "en".
const QJsonArray idiomas {idioma("es", "Español"), idioma("en", "Inglés"), idioma("fr", "Francés")};

// Builds the options answer: the fixed languages, "en" as destination, and whatever extra fields
// the row gives.
QJsonObject opciones(const QJsonArray &niveles, QJsonObject resto = {})
{
    resto.insert("idiomas", idiomas);
    resto.insert("destino", "en");
    // An empty list leaves the field out altogether. That also lets a row pass its own malformed
    // "niveles" through the extra fields without it being overwritten here.
    if (!niveles.isEmpty())
        resto.insert("niveles", niveles);
    return resto;
}

// A click on the consent box's own square.
void pulsarCasilla(QAbstractButton *boton)
{
    QVERIFY(boton);
    // Without a point, mouseClick would press the centre of the widget. Six pixels from the left
    // edge at mid height falls on the square itself.
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
}

} // namespace

// Each test follows the same order: abrir() creates the script and its session, ofrecer() sets
// what the service will answer, hoja() shows the sheet, cargada() waits for the answer and dar()
// plays the user's steps. The checks then read both the sheet's widgets and the requests recorded
// by the service.
class tst_VistaTraducir : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Parent of every sheet, shown once for the whole run. The sheets themselves are owned by each
    // test's local pointer, so they are gone before cleanup() drops the session they refer to.
    QWidget m_ventana;
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;

    // Valid only after abrir(), since it goes through the session that abrir() creates.
    Nexvia &nexvia() { return m_sesion->nexvia(); }

    // Ana's script, open in a session whose assistant is loaded; the job's poll waits long
    // enough that only the tests move it on.
    void abrir(bool consentido)
    {
        // The code comes first because the consent, the options and the request paths are all
        // keyed by it.
        m_codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        // The consent is recorded in the service before the session opens and the assistant loads,
        // so the load already finds it.
        if (consentido)
            m_entorno.servicio.gancho("POST", u"agenda"_s,
                                      QJsonObject {{"codigo", m_codigo}, {"consentido", true}});
        m_sesion = E::abrir(m_codigo);
        // Set before loading, so that no poll can be scheduled with the usual wait.
        nexvia().setEsperaSondeo(1h);
        Tareas::esperar(nexvia().cargar(m_sesion.get()));
    }
    // Needs the code from abrir(), and must run before hoja(), because the sheet asks for its
    // options when it is opened.
    void ofrecer(const QJsonObject &opciones)
    {
        m_entorno.servicio.gancho("POST", u"traduccion"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"opciones", opciones}});
    }

    // Shows the sheet with open(), which returns at once, unlike exec(), so the test can go on
    // sending keys. Gives null if the window is never exposed, which callers must check.
    std::unique_ptr<VistaTraducir> hoja()
    {
        auto vista = std::make_unique<VistaTraducir>(*m_sesion, &m_ventana);
        vista->open();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }
    // Once the options are in (or refused, or failed).
    static bool cargada(VistaTraducir &vista)
    {
        // True for a failure as well as for a success, so it only says that the wait is over; the
        // row's expectations tell which of the two happened. False after ten seconds with neither.
        return QTest::qWaitFor([&] { return vista.m_opciones || vista.m_error; }, 10000);
    }

    // Gives the recorded requests for one path of this script. The path is compared again in full
    // because "/ia/traduccion" is also the beginning of "/ia/traduccion/opciones", and the counts
    // must not mix the two.
    QJsonArray pedidos(const QString &resto, const QString &metodo)
    {
        QJsonArray lista;
        for (const QJsonValue &entrada :
             m_entorno.servicio.peticiones(E::ruta(m_codigo, resto), metodo))
            if (entrada.toObject().value("ruta").toString() == E::ruta(m_codigo, resto))
                lista.append(entrada);
        return lista;
    }
    QJsonArray trabajos() { return pedidos(u"/ia/traduccion"_s, u"POST"_s); }
    QJsonArray consentimientos() { return pedidos(u"/ia/consentimiento"_s, u"POST"_s); }

    // The service records the body as text, so it is parsed again here. A body that is not a JSON
    // object gives an empty object.
    static QJsonObject cuerpo(const QJsonValue &entrada)
    {
        return QJsonDocument::fromJson(entrada.toObject().value("cuerpo").toString().toUtf8())
            .object();
    }

    // One step of the user's, by real keys and clicks: "origen↓"/"destino↓" (the next language),
    // "fin" and "inicio" (the slider's ends), "marcar" (the consent box), "pulsar" (the start
    // button, waiting for the start to be over).
    void dar(VistaTraducir &vista, const QString &paso)
    {
        // The arrow is a single character, so dropping the last one leaves the combo's object
        // name: "origen↓" becomes "origen".
        if (paso == u"origen↓" || paso == u"destino↓") {
            auto *combo = visible<QComboBox>(&vista, paso.chopped(1));
            QVERIFY(combo);
            QTest::keyClick(combo, Qt::Key_Down);
        } else if (paso == u"fin" || paso == u"inicio") {
            auto *deslizador = visible<QSlider>(&vista, u"deslizador"_s);
            QVERIFY(deslizador);
            QTest::keyClick(deslizador, paso == u"fin" ? Qt::Key_End : Qt::Key_Home);
        } else if (paso == u"marcar") {
            // Requires the consent notice to be on the sheet, so this step belongs only in rows
            // without prior consent.
            pulsarCasilla(visible<AvisoConsentimiento>(&vista)->findChild<QCheckBox *>());
        } else if (paso == u"pulsar") {
            QTest::mouseClick(visible<QPushButton>(&vista, u"empezar"_s), Qt::LeftButton);
            // Passes at once when the press started nothing, as with a level that has no key, so
            // the same step serves both cases.
            QTRY_VERIFY(!vista.m_enviando);
        } else {
            // A misspelt step fails the row instead of being skipped, which would leave the row
            // testing something else.
            QFAIL(qPrintable(u"paso desconocido: "_s + paso));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_VistaTraducir"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        m_ventana.resize(900, 700);
        m_ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_ventana));
    }
    // Runs before every data row, so faults, offered options and recorded requests do not carry
    // over and each count starts from zero.
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        m_sesion.reset();
        // A sheet left open would be modal over the shared window and could take or block the
        // input of the next row.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // What the options, the consent and the user's steps make the sheet show and allow.
    void laHojaSigueALasOpciones_data()
    {
        QTest::addColumn<QJsonObject>("ofrecidas");
        // "" as offered; "retener": the options never come; "fallarOpciones",
        // "fallarConsentimiento" and "fallarInicio": that request answers 500.
        QTest::addColumn<QString>("montaje");
        QTest::addColumn<bool>("consentido");
        // Steps for dar(), played in order once the options have been dealt with.
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<bool>("bloque");
        QTest::addColumn<bool>("indicador");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("textosRojos");
        // The consent notice: "" absent, "marcado" or "sin marcar".
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("habilitado");
        // How many starts reached the service, counting those it refused.
        QTest::addColumn<int>("pedidosDeTrabajo");

        // The standard level sits in the middle, so starting on it cannot be mistaken for starting
        // on the first or the last.
        const QJsonArray tres {nivel("ligero", "Ligera"), nivel("estandar", "Estándar"),
                               nivel("maximo", "Máxima")};
        // A level may carry its own error, which must block the start only while that level is the
        // chosen one.
        QJsonObject conError = nivel("maximo", "Máxima");
        conError.insert("error", "Tu plan no incluye esta calidad.");

        // Both reasons to refuse apply here, and the exact list of red texts proves that only the
        // impediment is shown.
        QTest::newRow("impedimento y vacío: sólo el impedimento")
            << opciones(tres,
                        {{"impedimento", "Este guion ya se está traduciendo."}, {"vacio", true}})
            << QString() << true << QStringList() << false << false << QString() << QString()
            << QStringList {u"Este guion ya se está traduciendo."_s} << QString() << u"Traducir"_s
            << false << 0;
        QTest::newRow("vacío") << opciones(tres, {{"vacio", true}}) << QString() << true
                               << QStringList() << false << false << QString() << QString()
                               << QStringList {u"El guion todavía no tiene texto que traducir."_s}
                               << QString() << u"Traducir"_s << false << 0;
        QTest::newRow("con estándar: empieza en él")
            << opciones(tres) << QString() << true << QStringList() << true << false
            << u"Estándar"_s << descripcionEstandar << QStringList() << QString() << u"Traducir"_s
            << true << 0;
        QTest::newRow("sin niveles: bloque vacío, deshabilitado")
            << opciones({}) << QString() << true << QStringList() << true << false << QString()
            << QString() << QStringList() << QString() << u"Traducir"_s << false << 0;
        // One element that is not an object discards the whole list, including the valid level
        // before it, so the sheet behaves as if no level had been offered.
        QTest::newRow("niveles que no son registros: ninguno")
            << opciones({}, {{"niveles", QJsonArray {nivel("ligero", "Ligera"), 3}}}) << QString()
            << true << QStringList() << true << false << QString() << QString() << QStringList()
            << QString() << u"Traducir"_s << false << 0;
        QTest::newRow("sin estándar: el primero")
            << opciones({nivel("ligero", "Ligera"), nivel("maximo", "Máxima")}) << QString() << true
            << QStringList() << true << false << u"Ligera"_s << descripcionLigero << QStringList()
            << QString() << u"Traducir"_s << true << 0;
        // Even with a single level the slider has more than one position. End moves it past the
        // only level, where there is no name, no description and nothing to start.
        QTest::newRow("un nivel, al final: ninguno")
            << opciones({nivel("estandar", "Estándar")}) << QString() << true
            << QStringList {u"fin"_s} << true << false << QString() << QString() << QStringList()
            << QString() << u"Traducir"_s << false << 0;
        QTest::newRow("un nivel, al principio")
            << opciones({nivel("estandar", "Estándar")}) << QString() << true
            << QStringList {u"fin"_s, u"inicio"_s} << true << false << u"Estándar"_s
            << descripcionEstandar << QStringList() << QString() << u"Traducir"_s << true << 0;
        // The origin goes from detection to "es" and then to "en", which equals the destination.
        // The level stays shown; only the start is blocked.
        QTest::newRow("mismo idioma a los dos lados")
            << opciones(tres) << QString() << true << QStringList {u"origen↓"_s, u"origen↓"_s}
            << true << false << u"Estándar"_s << descripcionEstandar
            << QStringList {u"Elige un idioma distinto al original."_s} << QString()
            << u"Traducir"_s << false << 0;
        // Same origin as the row above, "en", but the destination moves on to "fr", so the red
        // text goes and the button is enabled again.
        QTest::newRow("otro destino: distintos otra vez")
            << opciones(tres) << QString() << true
            << QStringList {u"origen↓"_s, u"origen↓"_s, u"destino↓"_s} << true << false
            << u"Estándar"_s << descripcionEstandar << QStringList() << QString() << u"Traducir"_s
            << true << 0;
        QTest::newRow("un nivel con error: rojo y deshabilitado")
            << opciones({nivel("estandar", "Estándar"), conError}) << QString() << true
            << QStringList {u"fin"_s} << true << false << u"Máxima"_s << descripcionMaximo
            << QStringList {u"Tu plan no incluye esta calidad."_s} << QString() << u"Traducir"_s
            << false << 0;
        // The button is enabled because the level exists and has no error, yet pressing it sends
        // no job, as there is no key to send. The description is empty for the same reason.
        QTest::newRow("un nivel sin clave: habilitado, no envía nada")
            << opciones({QJsonObject {{"nombre", "Sin clave"}}}) << QString() << true
            << QStringList {u"pulsar"_s} << true << false << u"Sin clave"_s << QString()
            << QStringList() << QString() << u"Traducir"_s << true << 0;
        QTest::newRow("sin consentimiento: aceptar y traducir, deshabilitado")
            << opciones(tres) << QString() << false << QStringList() << true << false
            << u"Estándar"_s << descripcionEstandar << QStringList() << u"sin marcar"_s
            << u"Aceptar y traducir"_s << false << 0;
        QTest::newRow("sin consentimiento, marcado: habilitado")
            << opciones(tres) << QString() << false << QStringList {u"marcar"_s} << true << false
            << u"Estándar"_s << descripcionEstandar << QStringList() << u"marcado"_s
            << u"Aceptar y traducir"_s << true << 0;
        QTest::newRow("antes de las opciones: indicador, deshabilitado")
            << opciones(tres) << u"retener"_s << true << QStringList() << false << true << QString()
            << QString() << QStringList() << QString() << u"Traducir"_s << false << 0;
        QTest::newRow("las opciones fallan: el texto, sin indicador")
            << opciones(tres) << u"fallarOpciones"_s << true << QStringList() << false << false
            << QString() << QString()
            << QStringList {u"No se pudo abrir. Revisa tu conexión e intenta de nuevo."_s}
            << QString() << u"Traducir"_s << false << 0;
        // The consent is sent before the job, so its failure stops the start: no job request goes
        // out, and the box stays ticked for another try.
        QTest::newRow("el consentimiento falla: su texto, la casilla marcada")
            << opciones(tres) << u"fallarConsentimiento"_s << false
            << QStringList {u"marcar"_s, u"pulsar"_s} << true << false << u"Estándar"_s
            << descripcionEstandar << QStringList {u"Error 500: Se cayó."_s} << u"marcado"_s
            << u"Aceptar y traducir"_s << true << 0;
        // Here the consent was accepted and only the job failed. The notice goes, the button
        // returns to its plain text, and the one job request is the refused one.
        QTest::newRow("el inicio falla tras consentir: sin aviso, traducir")
            << opciones(tres) << u"fallarInicio"_s << false
            << QStringList {u"marcar"_s, u"pulsar"_s} << true << false << u"Estándar"_s
            << descripcionEstandar << QStringList {u"Error 500: No hay cupo."_s} << QString()
            << u"Traducir"_s << true << 1;
    }
    void laHojaSigueALasOpciones()
    {
        QFETCH(QJsonObject, ofrecidas);
        QFETCH(QString, montaje);
        QFETCH(bool, consentido);
        QFETCH(QStringList, pasos);
        QFETCH(bool, bloque);
        QFETCH(bool, indicador);
        QFETCH(QString, nombre);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, textosRojos);
        QFETCH(QString, aviso);
        QFETCH(QString, boton);
        QFETCH(bool, habilitado);
        QFETCH(int, pedidosDeTrabajo);

        abrir(consentido);
        ofrecer(ofrecidas);
        const QString rutaOpciones = E::ruta(m_codigo, u"/ia/traduccion/opciones"_s);
        // The faults are set before the sheet opens because the options request leaves on opening.
        // Each applies to one request only, so a later attempt would get the normal answer.
        if (montaje == u"retener")
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", rutaOpciones}, {"retener", "opciones"}, {"veces", 1}});
        else if (montaje == u"fallarOpciones")
            m_entorno.servicio.fallar(
                {{"metodo", "GET"}, {"ruta", rutaOpciones}, {"estado", 500}, {"veces", 1}});
        else if (montaje == u"fallarConsentimiento")
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(m_codigo, u"/ia/consentimiento"_s)},
                                       {"estado", 500},
                                       {"cuerpo", QJsonObject {{"message", "Se cayó."}}},
                                       {"veces", 1}});
        else if (montaje == u"fallarInicio")
            m_entorno.servicio.fallar({{"metodo", "POST"},
                                       {"ruta", E::ruta(m_codigo, u"/ia/traduccion"_s)},
                                       {"estado", 500},
                                       {"cuerpo", QJsonObject {{"message", "No hay cupo."}}},
                                       {"veces", 1}});

        auto vista = hoja();
        QVERIFY(vista);
        // With the answer held back neither options nor error can arrive, so the wait is for the
        // request to reach the service instead.
        if (montaje == u"retener")
            QTRY_COMPARE(m_entorno.servicio.peticiones(rutaOpciones, u"GET"_s).size(), 1);
        else
            QVERIFY(cargada(*vista));
        for (const QString &paso : std::as_const(pasos)) {
            dar(*vista, paso);
            // A QVERIFY that fails inside dar() only leaves dar(). Without this check the
            // remaining steps and comparisons would run on a sheet in the wrong state.
            if (QTest::currentTestFailed())
                return;
        }

        // None of these rows may close the sheet, not even those that press the start button.
        QVERIFY(vista->isVisible());
        QCOMPARE(bool(visible<QWidget>(vista.get(), u"opciones"_s)), bloque);
        QCOMPARE(bool(visible<QProgressBar>(vista.get(), u"cargando"_s)), indicador);
        QCOMPARE(textoDe(vista.get(), u"nombreNivel"_s), nombre);
        QCOMPARE(textoDe(vista.get(), u"descripcion"_s), descripcion);
        QCOMPARE(rojos(vista.get()), textosRojos);
        auto *notaConsentimiento = visible<AvisoConsentimiento>(vista.get());
        QCOMPARE(notaConsentimiento ? notaConsentimiento->findChild<QCheckBox *>()->isChecked()
                         ? u"marcado"_s
                         : u"sin marcar"_s
                                    : QString(),
                 aviso);
        auto *empezar = visible<QPushButton>(vista.get(), u"empezar"_s);
        QVERIFY(empezar);
        QCOMPARE(empezar->text(), boton);
        QCOMPARE(empezar->isEnabled(), habilitado);
        QCOMPARE(trabajos().size(), pedidosDeTrabajo);
        if (montaje == u"fallarInicio") {
            // The consent stays recorded; the job can be tried again.
            QVERIFY(nexvia().consentido());
            QCOMPARE(consentimientos().size(), 1);
        }
        if (montaje == u"retener") {
            // Closed before the options came: they are dropped with the sheet.
            QTest::keyClick(vista.get(), Qt::Key_Escape);
            QVERIFY(!vista->isVisible());
            m_entorno.servicio.soltar(u"opciones"_s);
            // The released answer must have been dealt with before the next checks, or they would
            // pass merely because it had not arrived yet. The sheet is closed but still alive
            // here, so its state can be read.
            QTRY_VERIFY(ClienteAPI::sesionCompartida()->findChildren<QNetworkReply *>().isEmpty());
            QVERIFY(!vista->m_opciones);
            // Looks for the block whether hidden or not: it must never have been built, not just
            // be out of sight.
            QVERIFY(!vista->findChild<QWidget *>(u"opciones"_s));
        }
    }

    // The start sends the chosen languages and level (no origin for automatic detection), then
    // the sheet closes and the assistant follows the job.
    void empezarEnviaLoElegido_data()
    {
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QJsonObject>("enviado");
        // The expected body has no "origen" key at all. The comparison is exact, so an empty or
        // null origin would fail.
        QTest::newRow("detectar el original")
            << QStringList() << QJsonObject {{"destino", "en"}, {"nivel", "estandar"}};
        // One Down leaves automatic detection for "es", the first language, and End goes to the
        // last of the three levels.
        QTest::newRow("el original elegido, otro nivel")
            << QStringList {u"origen↓"_s, u"fin"_s}
            << QJsonObject {{"destino", "en"}, {"nivel", "maximo"}, {"origen", "es"}};
        QTest::newRow("otro destino") << QStringList {u"destino↓"_s, u"inicio"_s}
                                      << QJsonObject {{"destino", "fr"}, {"nivel", "ligero"}};
    }
    void empezarEnviaLoElegido()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QJsonObject, enviado);
        abrir(true);
        ofrecer(opciones(
            {nivel("ligero", "Ligera"), nivel("estandar", "Estándar"), nivel("maximo", "Máxima")}));
        auto vista = hoja();
        QVERIFY(vista);
        QVERIFY(cargada(*vista));
        for (const QString &paso : std::as_const(pasos))
            dar(*vista, paso);
        // Created before the key press so that the closing signal cannot be missed.
        QSignalSpy cerrada(vista.get(), &QDialog::finished);

        // Return must trigger the start button wherever the steps left the focus: on the sheet, a
        // combo or the slider.
        QTest::keyClick(vista.get(), Qt::Key_Return);
        QTRY_COMPARE(cerrada.size(), 1);
        QCOMPARE(cerrada.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(trabajos().size(), 1);
        QCOMPARE(cuerpo(trabajos().first()), enviado);
        // The consent was already recorded in the service by abrir(), so the sheet must not send
        // it again.
        QVERIFY(consentimientos().isEmpty());
        // Still translating, because the hour set in abrir() keeps the first poll from changing
        // the job's state.
        QVERIFY(nexvia().traduciendo());
    }

    // While the start is under way the button says so and takes no second press; Escape closes
    // the sheet without a request.
    void mientrasEmpiezaNoSeEmpiezaOtraVez()
    {
        // No options are set here, so the sheet works with those the service gives by itself.
        abrir(true);
        auto vista = hoja();
        QVERIFY(vista);
        QVERIFY(cargada(*vista));
        // Holds the job's answer under the label "trabajo" until soltar() releases it, which keeps
        // the start under way long enough to look at the button.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(m_codigo, u"/ia/traduccion"_s)},
                                   {"retener", "trabajo"},
                                   {"veces", 1}});
        auto *empezar = visible<QPushButton>(vista.get(), u"empezar"_s);
        QTest::keyClick(vista.get(), Qt::Key_Return);
        // Waits for the request to arrive, so the checks that follow fall between sending and
        // answer.
        QTRY_COMPARE(trabajos().size(), 1);
        QCOMPARE(empezar->text(), u"Empezando…");
        QVERIFY(!empezar->isEnabled());
        // Sent while the first start is still held. The count taken after the sheet closes must
        // remain at one.
        QTest::keyClick(vista.get(), Qt::Key_Return);
        m_entorno.servicio.soltar(u"trabajo"_s);
        QTRY_VERIFY(!vista->isVisible());
        QCOMPARE(trabajos().size(), 1);

        // A second sheet for the same session, opened after the first has closed with its job
        // accepted. Escape must leave the job count as it was.
        auto otra = hoja();
        QVERIFY(otra);
        QVERIFY(cargada(*otra));
        QTest::keyClick(otra.get(), Qt::Key_Escape);
        QVERIFY(!otra->isVisible());
        QCOMPARE(trabajos().size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_VistaTraducir)
#include "tst_VistaTraducir.moc"
