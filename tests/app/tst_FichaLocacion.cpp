// The location sheet offscreen, against the stand-in's location records, geocoder and tiles on
// loopback, with real clicks, keys and focus changes: what each field, picker and menu sends and
// what the sheet tells the window; deletion with its confirmation; the tab kept across sheets;
// the sun diagram's place and day; and a record without an id, which sends nothing.
#include "locaciones/FichaLocacion.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EntornoWeb.h"
#include "EscritorioPrueba.h"

#include "almacen/Locaciones.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/ClimaLocacion.h"
#include "locaciones/CostosLocacion.h"
#include "locaciones/FotosLocacion.h"
#include "locaciones/HospitalCercano.h"
#include "locaciones/MapaLocacion.h"
#include "locaciones/VistaDiagramaSolar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Where the search test's answer lies, and the centre from which the hospital test places its own
// hit.
const QGeoCoordinate cdmx(19.4326, -99.1332);

// The device's time zone for the length of one test, as the C library reads it from TZ.
class ZonaDelEquipo
{
public:
    // The old value is read in the initialiser list, before qputenv() overwrites it. Whether TZ
    // existed is kept apart, because the text alone does not tell an unset variable from an empty
    // one.
    explicit ZonaDelEquipo(const QByteArray &zona)
        : m_habia(qEnvironmentVariableIsSet("TZ"))
        , m_antes(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        // The C library may keep the zone it read earlier; tzset() makes it read TZ again.
        tzset();
    }
    // Puts TZ back whatever way the test is left, a failed check included, and removes it if it
    // was not there: an empty TZ is not the same as none.
    ~ZonaDelEquipo()
    {
        if (m_habia)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_habia;
    QByteArray m_antes;
};

// The sun chart of a diagram, painted.
QImage arco(const VistaDiagramaSolar &diagrama)
{
    // A new QImage holds undefined pixels, so it is filled first; otherwise two equal charts could
    // compare as different. The fixed size lets images of separate diagrams be compared.
    QImage imagen(420, 200, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::black);
    QPainter pintor(&imagen);
    diagrama.pintarArco(pintor, imagen.width());
    return imagen;
}

// Clicks the entry shown as `texto` in the menu that `boton` opens, with the pointer. False when
// the menu had no such entry.
bool elegirEnMenu(QToolButton *boton, const QString &texto)
{
    // The button's menu runs its own event loop inside the click, so the choice has to be queued
    // before clicking; the zero timer fires once that loop runs. The flag is shared so that it
    // still exists if the timer fires after the function has returned.
    auto elegido = std::make_shared<bool>(false);
    QTimer::singleShot(0, boton, [texto, elegido] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *accion : menu->actions()) {
            // The text as the menu shows it, without mnemonics.
            if (accion->iconText() == texto) {
                *elegido = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
                return;
            }
        }
        // Without this the menu would stay open when the entry is missing, and the click that
        // opened it would not return.
        menu->close();
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    return *elegido;
}

// Works on a copy, so the caller's object stays as it was. Where both have a key, extra wins: a
// record with a = 1 and an extra with a = 2 give a = 2.
QJsonObject con(QJsonObject registro, const QJsonObject &extra)
{
    for (auto i = extra.begin(); i != extra.end(); ++i)
        registro.insert(i.key(), i.value());
    return registro;
}

} // namespace

class tst_FichaLocacion : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;
    // The script preparar() made last. ruta() builds its paths from it, so preparar() has to come
    // before any look at the requests.
    QString m_codigo;
    std::unique_ptr<SesionGuion> m_sesion;
    // Owns the sheet and m_otro, both of which go with it.
    std::unique_ptr<QWidget> m_ventana;
    // Somewhere else to put the focus, so a field is left as a user leaves it.
    QLineEdit *m_otro = nullptr;
    QList<std::optional<QString>> m_avisos;
    QList<QJsonObject> m_cambiadas;
    int m_borradas = 0;
    // "cambiada", "aviso" and "borrada" in the order they came.
    QStringList m_orden;

    // A cloud script with one location record and the list's extras, opened; the record as the
    // stand-in stored it.
    QJsonObject preparar(QJsonObject registro, const QJsonObject &extras = {})
    {
        // The record gets the name Casa unless the test brings its own, while catalogoId is set in
        // any case.
        m_codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        if (!registro.contains(u"nombre"))
            registro.insert(u"nombre"_s, u"Casa"_s);
        registro.insert(u"catalogoId"_s, u"c-casa"_s);
        QJsonObject cuerpo = con(extras, {{"codigo", m_codigo}});
        cuerpo.insert(u"locaciones"_s, QJsonArray {registro});
        // The hook answers with the records as stored, now with the id that the tests build their
        // request paths from.
        const QJsonArray guardados = m_entorno.servicio.gancho("POST", u"locaciones"_s, cuerpo)
                                         .toObject()
                                         .value(u"locaciones")
                                         .toArray();
        // Opened after the record is in place, so the session starts from a script that already
        // has it.
        m_sesion = E::abrir(m_codigo);
        return guardados.at(0).toObject();
    }

    // The sheet in a window, wired as the locations window wires it: a changed record is shown.
    FichaLocacion *mostrar(const QJsonObject &ficha, const QStringList &tipos = {},
                           const QList<QJsonObject> &biblioteca = {},
                           PestanaFicha *pestana = nullptr)
    {
        // A second call destroys the earlier window together with its sheet, so pointers from the
        // first call must not be used after it.
        m_ventana = std::make_unique<QWidget>();
        auto *columna = new QVBoxLayout(m_ventana.get());
        m_otro = new QLineEdit(m_ventana.get());
        columna->addWidget(m_otro);
        auto *hoja
            = new FichaLocacion(ficha, m_sesion.get(), tipos, biblioteca, pestana, m_ventana.get());
        columna->addWidget(hoja, 1);
        connect(hoja, &FichaLocacion::avisar, this, [this](const std::optional<QString> &aviso) {
            m_avisos.append(aviso);
            m_orden.append(u"aviso"_s);
        });
        connect(hoja, &FichaLocacion::cambiada, this, [this, hoja](const QJsonObject &nueva) {
            m_cambiadas.append(nueva);
            m_orden.append(u"cambiada"_s);
            // Given back while the signal is still being delivered, so a test that sees
            // m_cambiadas grow finds the sheet already on the new record. The entry in m_orden
            // comes first, which keeps the order right even if setFicha() makes the sheet signal
            // again.
            hoja->setFicha(nueva);
        });
        connect(hoja, &FichaLocacion::borrada, this, [this] {
            ++m_borradas;
            m_orden.append(u"borrada"_s);
        });
        m_ventana->resize(900, 1000);
        m_ventana->show();
        // Waits for an active window, not merely an exposed one, since keyboard focus and the
        // leaving of a field depend on it.
        if (!QTest::qWaitForWindowActive(m_ventana.get()))
            return nullptr;
        return hoja;
    }

    static void irA(FichaLocacion &hoja, const QString &pestana)
    {
        QTabBar *barra = hoja.m_barra;
        // Takes the tab's position from the order of pestanas(), so the bar has to show its tabs
        // in the same order as that list.
        const int indice = int(FichaLocacion::pestanas().indexOf(pestana));
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
    }

    // Fields are found by object name. The result is null for an unknown name, and callers such as
    // hacer() pass it on unchecked, so the name has to exist.
    static CampoLocacion *campo(FichaLocacion &hoja, const QString &nombre)
    {
        return hoja.findChild<CampoLocacion *>(nombre);
    }

    // Types `texto` in place of what a one-line field holds, and presses Return.
    static void escribir(CampoLocacion *campo, const QString &texto)
    {
        // Works like a user: select all, delete, type, Return. With Return the field is committed
        // at once, without a change of focus.
        auto *linea = campo->findChild<QLineEdit *>();
        linea->setFocus();
        QTest::keyClick(linea, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(linea, Qt::Key_Backspace);
        QTest::keyClicks(linea, texto);
        QTest::keyClick(linea, Qt::Key_Return);
    }

    // Types `texto` in place of what a multi-line field holds, and leaves the field.
    void escribirLargo(CampoLocacion *campo, const QString &texto)
    {
        // Return would put a new line into this editor, so the field is left by moving the focus
        // to m_otro instead. That is why this helper, unlike escribir(), is not static. An empty
        // text just clears the field.
        auto *editor = campo->findChild<QPlainTextEdit *>();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, texto);
        m_otro->setFocus();
    }

    // Without an argument this is the list itself, and with 12/servicios it is
    // /locaciones/12/servicios below the script; the slash is added here, not by the caller.
    QString ruta(const QString &resto = {}) const
    {
        return E::ruta(m_codigo, resto.isEmpty() ? u"/locaciones"_s : u"/locaciones/"_s + resto);
    }

    // The bodies of the requests made to exactly `resto`, in order.
    QList<QJsonObject> cuerpos(const QString &resto, const QString &metodo)
    {
        QList<QJsonObject> lista;
        // peticiones() can also return requests to longer paths, such as 12/servicios when asked
        // for 12, so each path is compared in full. A body that is not a JSON object comes out as
        // an empty object.
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta(resto), metodo)) {
            const QJsonObject peticion = p.toObject();
            if (peticion.value(u"ruta").toString() == ruta(resto))
                lista.append(QJsonDocument::fromJson(peticion.value(u"cuerpo").toString().toUtf8())
                                 .object());
        }
        return lista;
    }

    // Every request below the script's locations other than reading them.
    qsizetype cambios()
    {
        // Tests compare this total with the number of requests they expect, which also catches a
        // save sent to some other path.
        qsizetype total = 0;
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta()))
            if (p.toObject().value(u"metodo").toString() != u"GET")
                ++total;
        return total;
    }

    QJsonArray busquedas() { return m_entorno.servicio.peticiones(u"geo/search"_s, u"GET"_s); }

    // One of the actions a user takes on the sheet, by name.
    void hacer(FichaLocacion &hoja, const QString &accion)
    {
        if (accion == u"estado") {
            auto *estado = hoja.findChild<QComboBox *>(u"estado"_s);
            // With the focus on the box one key press moves the choice and counts as the user's
            // own: Down goes from Candidata to the next state, Home to the first entry and End to
            // the last.
            estado->setFocus();
            QTest::keyClick(estado, Qt::Key_Down);
        } else if (accion == u"sinEspecificar") {
            auto *intExt = hoja.findChild<QComboBox *>(u"intExt"_s);
            intExt->setFocus();
            QTest::keyClick(intExt, Qt::Key_Home);
        } else if (accion == u"intExtAlFinal") {
            auto *intExt = hoja.findChild<QComboBox *>(u"intExt"_s);
            intExt->setFocus();
            QTest::keyClick(intExt, Qt::Key_End);
        } else if (accion == u"notas") {
            escribirLargo(campo(hoja, u"notas"_s), QString());
        } else if (accion == u"estacionamiento") {
            irA(hoja, u"servicios"_s);
            escribirLargo(campo(hoja, u"estacionamiento"_s), QString());
        } else if (accion == u"telefono") {
            escribir(campo(hoja, u"contacto-telefono"_s), u"555 123 4567"_s);
        } else if (accion == u"conectividad") {
            irA(hoja, u"scouting"_s);
            // The text ends in a blank, and the expected request carries it trimmed, as Cobertura
            // 4G.
            escribirLargo(campo(hoja, u"conectividad"_s), u"Cobertura 4G "_s);
        } else if (accion == u"sugerencia") {
            // A failed check in this helper marks the test as failed but returns from the helper
            // alone, so the caller runs on.
            QVERIFY(
                elegirEnMenu(hoja.findChild<QToolButton *>(u"sugerencias"_s), u"Bosque & río"_s));
        } else if (accion == u"nombre") {
            escribir(campo(hoja, u"nombre"_s), u"Casa nueva"_s);
        } else {
            QFAIL(qPrintable(u"acción desconocida: "_s + accion));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_FichaLocacion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        const QString base = m_entorno.servicio.base().toString();
        QSettings().setValue(u"tl.mapas.teselas"_s, QString(base + u"teselas/{z}/{x}/{y}.png"_s));
        QSettings().setValue(u"tl.mapas.geocodificador"_s, QString(base + u"geo"_s));
        QSettings().setValue(u"tl.mapas.intervaloMs"_s, 0);
        m_avisos.clear();
        m_cambiadas.clear();
        m_borradas = 0;
        m_orden.clear();
    }
    void cleanup()
    {
        // The sheet holds a plain pointer to the session, so the window has to go first.
        m_ventana.reset();
        m_sesion.reset();
        // laFechaDelDiagramaEsLaDelEquipo() replaces the clock of this shared cache; resetting it
        // here works even when that test stops early, and keeps the fixed hour out of later tests.
        ClimaLocacion::cache().setReloj(&QDateTime::currentDateTime);
    }

    void cadaCambioEnviaSuClave_data()
    {
        // registro is the record before the action, accion a name that hacer() knows, resto the
        // path after the record's id and cuerpo the whole body expected, with no key beside the
        // edited one.
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("resto");
        QTest::addColumn<QJsonObject>("cuerpo");
        QTest::newRow("estado") << QJsonObject() << u"estado"_s << QString()
                                << QJsonObject {{"estado", "visitada"}};
        // An unset choice is sent as null, not as an empty text. Leaving the key out would not
        // tell the service that the old value has to go.
        QTest::newRow("sin especificar") << QJsonObject {{"intExt", "ext"}} << u"sinEspecificar"_s
                                         << QString() << QJsonObject {{"intExt", QJsonValue::Null}};
        QTest::newRow("int/ext") << QJsonObject() << u"intExtAlFinal"_s << QString()
                                 << QJsonObject {{"intExt", "int-ext"}};
        // Emptied texts differ by place: the general notes send an empty text, while a field of
        // the services group, in the next row, sends null.
        QTest::newRow("notas vaciadas") << QJsonObject {{"notas", "Portón azul"}} << u"notas"_s
                                        << QString() << QJsonObject {{"notas", ""}};
        QTest::newRow("estacionamiento vaciado")
            << QJsonObject {{"servicios", QJsonObject {{"estacionamiento", "En la calle"}}}}
            << u"estacionamiento"_s << u"/servicios"_s
            << QJsonObject {{"estacionamiento", QJsonValue::Null}};
        // Just the phone goes out, although the record also has a name and an email;
        // elContactoConservaLoQueNoSeEdito() checks that those two survive in the answer.
        QTest::newRow("teléfono")
            << QJsonObject {{"contacto", QJsonObject {{"nombre", "Rosa"}, {"email", "r@t.test"}}}}
            << u"telefono"_s << QString()
            << QJsonObject {{"contacto", QJsonObject {{"telefono", "555 123 4567"}}}};
        QTest::newRow("conectividad")
            << QJsonObject() << u"conectividad"_s << u"/reporte-scouting"_s
            << QJsonObject {{"conectividad", "Cobertura 4G"}};
        QTest::newRow("sugerencia") << QJsonObject() << u"sugerencia"_s << QString()
                                    << QJsonObject {{"tipoLocacion", "Bosque & río"}};
    }
    void cadaCambioEnviaSuClave()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, accion);
        QFETCH(QString, resto);
        QFETCH(QJsonObject, cuerpo);
        const QJsonObject ficha = preparar(registro);
        const QString id = QString::number(*Locaciones::id(ficha));
        FichaLocacion *hoja = mostrar(ficha, {u"Casa"_s, u"Bosque & río"_s}, {});
        QVERIFY(hoja);
        // Without a state the record is a candidate.
        QVERIFY(!ficha.contains(u"estado"));
        QCOMPARE(hoja->findChild<QComboBox *>(u"estado"_s)->currentText(), u"Candidata"_s);

        hacer(*hoja, accion);
        // The list must hold this body and nothing else, so a second save of the same field, say
        // from both Return and the loss of focus, would fail here or in the count of cambios()
        // below.
        QTRY_COMPARE(cuerpos(id + resto, u"PATCH"_s), (QList<QJsonObject> {cuerpo}));
        // The new record is announced before the notice, and the order is fixed: by the time
        // Guardado appears the sheet shows what was saved.
        QTRY_COMPARE(m_orden, (QStringList {u"cambiada"_s, u"aviso"_s}));
        QCOMPARE(cambios(), 1);
        QCOMPARE(m_avisos, (QList<std::optional<QString>> {u"Guardado"_s}));
        // The record the service answered is the one the sheet shows now.
        QCOMPARE(Locaciones::id(m_cambiadas.constFirst()), Locaciones::id(ficha));
        QCOMPARE(hoja->ficha(), m_cambiadas.constFirst());
    }

    void elContactoConservaLoQueNoSeEdito()
    {
        const QJsonObject ficha
            = preparar({{"contacto", QJsonObject {{"nombre", "Rosa"}, {"email", "r@t.test"}}}});
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        escribir(campo(*hoja, u"contacto-telefono"_s), u"5551234"_s);
        QTRY_COMPARE(m_cambiadas.size(), 1);
        // The request carries the phone alone, so the other two values have to come from the
        // service's merged answer and not from the sheet.
        QCOMPARE(
            m_cambiadas.constFirst().value(u"contacto").toObject(),
            (QJsonObject {{"nombre", "Rosa"}, {"email", "r@t.test"}, {"telefono", "5551234"}}));
        QCOMPARE(campo(*hoja, u"contacto-nombre"_s)->texto(), u"Rosa"_s);
        QCOMPARE(campo(*hoja, u"contacto-telefono"_s)->texto(), u"5551234"_s);
    }

    void losAvisosDeCadaGuardado_data()
    {
        // grupo chooses the path: false edits the name and saves to the record itself, true clears
        // a services field and saves to /servicios. cambiada says whether a new record is
        // announced.
        QTest::addColumn<bool>("grupo");
        // The stand-in's reply in place of its own: a status and a body; none to let it answer.
        QTest::addColumn<QJsonObject>("fallo");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("cambiada");
        const QJsonObject nueva {{"nombre", "Casa nueva"}, {"estado", "visitada"}};
        QTest::newRow("con aviso")
            << false
            << QJsonObject {{"estado", 200},
                            {"cuerpo",
                             QJsonObject {{"locacion", nueva},
                                          {"aviso", "Ya hay una locación con ese nombre."}}}}
            << u"Ya hay una locación con ese nombre."_s << true;
        QTest::newRow("sin aviso") << false << QJsonObject() << u"Guardado"_s << true;
        // A success without a usable record still gives a notice but announces nothing; the sheet
        // goes on with the record it had. The next row is the same with a text in place of the
        // object.
        QTest::newRow("sin locación")
            << false << QJsonObject {{"estado", 200}, {"cuerpo", QJsonObject()}} << u"Guardado"_s
            << false;
        QTest::newRow("locación que no es objeto")
            << false
            << QJsonObject {{"estado", 200},
                            {"cuerpo", QJsonObject {{"locacion", "Casa"}, {"aviso", "Revisa."}}}}
            << u"Revisa."_s << false;
        // A group save is answered with the bare record, so an aviso key in it is just one more
        // field and the notice stays Guardado.
        QTest::newRow("grupo con aviso")
            << true
            << QJsonObject {{"estado", 200},
                            {"cuerpo", con(nueva, {{"aviso", "No se lee en un grupo."}})}}
            << u"Guardado"_s << true;
        QTest::newRow("grupo sin aviso") << true << QJsonObject() << u"Guardado"_s << true;
        QTest::newRow("falla") << false
                               << QJsonObject {{"estado", 500},
                                               {"cuerpo",
                                                QJsonObject {{"message", "Sin servicio."}}}}
                               << u"Sin servicio."_s << false;
        QTest::newRow("grupo falla")
            << true
            << QJsonObject {{"estado", 500}, {"cuerpo", QJsonObject {{"message", "Sin servicio."}}}}
            << u"Sin servicio."_s << false;
    }
    void losAvisosDeCadaGuardado()
    {
        QFETCH(bool, grupo);
        QFETCH(QJsonObject, fallo);
        QFETCH(QString, aviso);
        QFETCH(bool, cambiada);
        const QJsonObject ficha
            = preparar({{"servicios", QJsonObject {{"estacionamiento", "En la calle"}}}});
        const QString id = QString::number(*Locaciones::id(ficha));
        const QString resto = grupo ? id + u"/servicios"_s : id;
        if (!fallo.isEmpty())
            m_entorno.servicio.fallar(
                con(fallo, {{"metodo", "PATCH"}, {"ruta", ruta(resto)}, {"veces", 1}}));
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);

        hacer(*hoja, grupo ? u"estacionamiento"_s : u"nombre"_s);
        QTRY_COMPARE(m_avisos.size(), 1);
        QCOMPARE(cuerpos(resto, u"PATCH"_s).size(), 1);
        // Some rows replace the reply but with status 200, so a filled fallo alone does not mean a
        // failure; the status decides. For a real one the service's message needs only to be part
        // of the notice.
        const bool fallida = fallo.value(u"estado").toInt() >= 400;
        if (fallida)
            QVERIFY2(m_avisos.constFirst()->contains(aviso), qPrintable(*m_avisos.constFirst()));
        else
            QCOMPARE(m_avisos.constFirst(), std::optional(aviso));
        if (!cambiada) {
            QVERIFY(m_cambiadas.isEmpty());
            QCOMPARE(hoja->ficha(), ficha);
            return;
        }
        QCOMPARE(m_orden, (QStringList {u"cambiada"_s, u"aviso"_s}));
        // The general save hands on the reply's "locacion"; a group save the whole reply.
        const QJsonObject respuesta = fallo.value(u"cuerpo").toObject();
        if (!fallo.isEmpty())
            QCOMPARE(m_cambiadas.constFirst(),
                     grupo ? respuesta : respuesta.value(u"locacion").toObject());
        else if (grupo)
            QCOMPARE(m_cambiadas.constFirst().value(u"servicios").toObject(),
                     (QJsonObject {{"estacionamiento", QJsonValue::Null}}));
        else
            QCOMPARE(m_cambiadas.constFirst().value(u"nombre").toString(), u"Casa nueva"_s);
    }

    void asociarConLaBiblioteca()
    {
        const QList<QJsonObject> biblioteca {QJsonObject {{"id", 7}, {"nombre", "Casa & patio"}},
                                             QJsonObject {{"id", "8"}}};
        const QJsonObject ficha = preparar({}, {{"biblioteca", QJsonArray {biblioteca.at(0)}}});
        const QString id = QString::number(*Locaciones::id(ficha));
        FichaLocacion *hoja = mostrar(ficha, {}, biblioteca);
        QVERIFY(hoja);
        auto *menu = hoja->findChild<QToolButton *>(u"biblioteca"_s);
        QVERIFY(menu);
        QCOMPARE(menu->text(), u"Asociar con locación de la Biblioteca…"_s);

        QVERIFY(elegirEnMenu(menu, u"Casa & patio"_s));
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QCOMPARE(cuerpos(id + u"/biblioteca"_s, u"POST"_s),
                 (QList<QJsonObject> {{{"bibliotecaId", 7}}}));
        // The reply's record, and no notice.
        QCOMPARE(m_cambiadas.constFirst().value(u"bibliotecaId").toInt(), 7);
        QCOMPARE(m_cambiadas.constFirst().value(u"id"), ficha.value(u"id"));
        QVERIFY(m_avisos.isEmpty());

        // An entry without an integer id is named with no text and associates with 0, which the
        // service does not know.
        QVERIFY(elegirEnMenu(menu, QString()));
        QTRY_COMPARE(m_avisos.size(), 1);
        QCOMPARE(cuerpos(id + u"/biblioteca"_s, u"POST"_s).at(1),
                 (QJsonObject {{"bibliotecaId", 0}}));
        // The refused association gives a notice and no new record, so the count stays at the one
        // from before.
        QCOMPARE(m_cambiadas.size(), 1);
    }

    void losMenusSegunLasListas()
    {
        const QJsonObject ficha = preparar({});
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        // The two buttons treat an empty list differently: the library button is not there at all,
        // the suggestions button stays visible with an empty menu.
        QVERIFY(!hoja->findChild<QToolButton *>(u"biblioteca"_s));
        auto *sugerencias = hoja->findChild<QToolButton *>(u"sugerencias"_s);
        QVERIFY(sugerencias);
        QVERIFY(sugerencias->isVisible());
        QCOMPARE(sugerencias->text(), u"Sugerencias"_s);
        QVERIFY(sugerencias->menu()->actions().isEmpty());
        QVERIFY(!elegirEnMenu(sugerencias, u"Casa"_s));
        QCOMPARE(cambios(), 0);
    }

    void lasEntradasMalFormadasSeLeenVacias_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QStringList>("campos");
        const QStringList contacto {u"contacto-nombre"_s, u"contacto-telefono"_s,
                                    u"contacto-email"_s};
        QTest::newRow("sin contacto") << QJsonObject() << contacto;
        QTest::newRow("contacto de texto") << QJsonObject {{"contacto", "Rosa, 555"}} << contacto;
        QTest::newRow("grupos que no son objetos")
            << QJsonObject {{"servicios", QJsonArray {"En la calle"}}, {"reporteScouting", 5}}
            << QStringList {u"estacionamiento"_s, u"notas_generales"_s, u"conectividad"_s};
        QTest::newRow("textos de otro tipo")
            << QJsonObject {{"nombre", 12},
                            {"notas", QJsonArray {"a"}},
                            {"calle", true},
                            {"servicios",
                             QJsonObject {{"banos", 2}, {"catering", QJsonValue::Null}}}}
            << QStringList {u"nombre"_s, u"notas"_s, u"calle"_s, u"banos"_s, u"catering"_s};
    }
    void lasEntradasMalFormadasSeLeenVacias()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QStringList, campos);
        // The stored record is well formed; the malformed one is given to the sheet alone, with
        // the stored id, so that a wrong save would have a valid path and show up in cambios().
        const QJsonObject ficha = preparar({});
        FichaLocacion *hoja = mostrar(con(registro, {{"id", ficha.value(u"id")}}));
        QVERIFY(hoja);
        // Opening each tab is part of the check: none of them may fail on the odd values or send a
        // correction.
        irA(*hoja, u"servicios"_s);
        irA(*hoja, u"scouting"_s);
        irA(*hoja, u"info"_s);
        for (const QString &nombre : campos) {
            CampoLocacion *leido = campo(*hoja, nombre);
            QVERIFY2(leido, qPrintable(nombre));
            QCOMPARE(leido->texto(), QString());
        }
        QCOMPARE(hoja->findChild<QComboBox *>(u"estado"_s)->currentText(), u"Candidata"_s);
        QCOMPARE(hoja->findChild<QComboBox *>(u"intExt"_s)->currentText(), u"Sin especificar"_s);
        QCOMPARE(cambios(), 0);
    }

    void borrar_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QJsonObject>("fallo");
        // enviados counts DELETE requests and borradas the borrada signals; they differ when the
        // service refuses.
        QTest::addColumn<int>("enviados");
        QTest::addColumn<int>("borradas");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("confirmado") << u"Borrar"_s << QJsonObject() << 1 << 1 << QString();
        QTest::newRow("falla") << u"Borrar"_s
                               << QJsonObject {{"estado", 500},
                                               {"cuerpo",
                                                QJsonObject {{"message", "No se borró."}}}}
                               << 1 << 0 << u"No se borró."_s;
        QTest::newRow("descartado") << u"Cancelar"_s << QJsonObject() << 0 << 0 << QString();
    }
    void borrar()
    {
        QFETCH(QString, boton);
        QFETCH(QJsonObject, fallo);
        QFETCH(int, enviados);
        QFETCH(int, borradas);
        QFETCH(QString, aviso);
        const QJsonObject ficha = preparar({});
        const QString id = QString::number(*Locaciones::id(ficha));
        if (!fallo.isEmpty())
            m_entorno.servicio.fallar(
                con(fallo, {{"metodo", "DELETE"}, {"ruta", ruta(id)}, {"veces", 1}}));
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        auto *borrar = hoja->findChild<QPushButton *>(u"borrarLocacion"_s);
        QCOMPARE(borrar->text(), u"Borrar locación"_s);

        // The answer is arranged before the click, because the confirmation is over by the time
        // the click returns: mostrada is read right after it.
        const std::shared_ptr<AlertasPrueba::Vista> alerta
            = AlertasPrueba::responder(m_escritorio, boton);
        QTest::mouseClick(borrar, Qt::LeftButton);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto, u"¿Borrar esta locación?"_s);
        QCOMPARE(alerta->informativo,
                 u"No borra la entrada del catálogo ni las escenas que ya la usan."_s);

        // A confirmed deletion ends in one signal, borrada or avisar, and that is awaited. After
        // Cancelar nothing is to come, so the events are run once to let a wrong request out
        // before counting.
        if (borradas > 0 || !aviso.isEmpty())
            QTRY_COMPARE(m_orden.size(), 1);
        else
            QCoreApplication::processEvents();
        QCOMPARE(m_entorno.servicio.peticiones(ruta(id), u"DELETE"_s).size(), enviados);
        QCOMPARE(cambios(), enviados);
        QCOMPARE(m_borradas, borradas);
        if (borradas > 0) {
            // The service answered with no body at all.
            QTRY_COMPARE(m_entorno.servicio.peticiones(ruta(id), u"DELETE"_s)
                             .at(0)
                             .toObject()
                             .value(u"estado")
                             .toInt(),
                         204);
        }
        if (aviso.isEmpty()) {
            QVERIFY(m_avisos.isEmpty());
        } else {
            QCOMPARE(m_avisos.size(), 1);
            QVERIFY(m_avisos.constFirst()->contains(aviso));
            // After a refusal the sheet stays open on the same record, so the user can try again.
            QCOMPARE(hoja->ficha(), ficha);
            QVERIFY(hoja->isVisible());
        }
        QVERIFY(m_cambiadas.isEmpty());
    }

    void unaClaveQueNoEsPestanaMuestraInfo()
    {
        const QJsonObject ficha = preparar({});
        PestanaFicha pestana;
        pestana.setClave(u"x"_s);
        FichaLocacion *hoja = mostrar(ficha, {}, {}, &pestana);
        QVERIFY(hoja);
        QCOMPARE(hoja->pestanaMostrada(), u"info"_s);
        QCOMPARE(hoja->m_barra->tabText(hoja->m_barra->currentIndex()), u"Info"_s);
        QVERIFY(campo(*hoja, u"nombre"_s)->isVisible());
        QCOMPARE(campo(*hoja, u"nombre"_s)->findChild<QLineEdit *>()->placeholderText(),
                 u"Ej. Casa de la colonia Roma"_s);
        // Showing it does not rewrite the window's key.
        QCOMPARE(pestana.clave(), u"x"_s);
    }

    void unaFichaNuevaAbreEnLaPestanaQueQuedo()
    {
        const QJsonObject ficha = preparar({});
        PestanaFicha pestana;
        FichaLocacion *hoja = mostrar(ficha, {}, {}, &pestana);
        QVERIFY(hoja);
        QStringList titulos;
        for (int i = 0; i < hoja->m_barra->count(); ++i)
            titulos.append(hoja->m_barra->tabText(i));
        QCOMPARE(titulos,
                 (QStringList {u"Info"_s, u"Fotos"_s, u"Servicios"_s, u"Reporte de scouting"_s,
                               u"Disponibilidad y Costos"_s}));
        irA(*hoja, u"scouting"_s);
        // The click writes the key into pestana, which outlives this sheet and is handed to the
        // next one.
        QCOMPARE(pestana.clave(), u"scouting"_s);
        QVERIFY(campo(*hoja, u"conectividad"_s)->isVisible());
        QVERIFY(!campo(*hoja, u"nombre"_s)->isVisible());

        // Another record: a new sheet with the same key.
        FichaLocacion *otra = mostrar(con(ficha, {{"nombre", "Otra"}}), {}, {}, &pestana);
        // From here on hoja points to a destroyed sheet, since mostrar() has replaced the window
        // that owned it.
        QVERIFY(otra);
        QCOMPARE(otra->pestanaMostrada(), u"scouting"_s);
        QCOMPARE(otra->m_barra->tabText(otra->m_barra->currentIndex()), u"Reporte de scouting"_s);
        QVERIFY(campo(*otra, u"conectividad"_s)->isVisible());
        // The services and scouting forms are no wider than 680.
        QVERIFY(campo(*otra, u"conectividad"_s)->width() <= 680);
    }

    void elDiagramaSinLugar_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<bool>("camino");
        // A latitude held as text is not converted, and without it the numeric longitude is of no
        // use: the chart is the same as with no coordinates.
        QTest::newRow("latitud de texto")
            << QJsonObject {{"latitud", "19.43"}, {"longitud", -99.13}} << false;
        QTest::newRow("sin coordenadas") << QJsonObject() << false;
        QTest::newRow("latitud sin longitud") << QJsonObject {{"latitud", 19.43}} << true;
    }
    void elDiagramaSinLugar()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(bool, camino);
        const QJsonObject ficha = preparar(registro);
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"scouting"_s);
        VistaDiagramaSolar *diagrama = hoja->m_diagrama;
        QVERIFY(diagrama);
        QVERIFY(diagrama->isVisible());
        // No close button.
        QVERIFY(!diagrama->findChild<QPushButton *>(u"cerrarDiagramaSolar"_s));

        // What a diagram given no place draws: the request for a map position; given only a
        // latitude: the day's path, without the sun.
        const QString hoy = ClimaLocacion::hoy();
        const VistaDiagramaSolar sinLugar(std::nullopt, std::nullopt, hoy, std::nullopt, false);
        const VistaDiagramaSolar soloLatitud(19.43, std::nullopt, hoy, std::nullopt, false);
        // The two reference charts must differ, or the comparisons below would prove nothing:
        // exactly one of them has to match, as camino says.
        QVERIFY(arco(sinLugar) != arco(soloLatitud));
        QCOMPARE(arco(*diagrama) == arco(sinLugar), !camino);
        QCOMPARE(arco(*diagrama) == arco(soloLatitud), camino);
        // Nothing about the place to load: no weather was asked for.
        QCoreApplication::processEvents();
        QCOMPARE(m_entorno.peticiones(u"clima"_s), 0);
    }

    void elDiagramaSigueAlLugarDeLaFicha()
    {
        const QJsonObject ficha = preparar({});
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"scouting"_s);
        VistaDiagramaSolar *antes = hoja->m_diagrama;
        QVERIFY(antes);
        // Gaining a latitude changes the place, so a new diagram takes over. antes is compared as
        // an address and must not be dereferenced after this.
        hoja->setFicha(con(ficha, {{"latitud", 19.43}}));
        QVERIFY(hoja->m_diagrama != antes);
        const VistaDiagramaSolar soloLatitud(19.43, std::nullopt, ClimaLocacion::hoy(),
                                             std::nullopt, false);
        QCOMPARE(arco(*hoja->m_diagrama), arco(soloLatitud));
        // The same place again keeps the diagram.
        VistaDiagramaSolar *despues = hoja->m_diagrama;
        // An edit that leaves the place alone keeps the same object, so a diagram in use is not
        // rebuilt by saving notes.
        hoja->setFicha(con(ficha, {{"latitud", 19.43}, {"notas", "Otra nota"}}));
        QCOMPARE(hoja->m_diagrama, despues);
    }

    void laFechaDelDiagramaEsLaDelEquipo()
    {
        // 23:30 of 1 March in UTC−6 is already 2 March at UTC.
        const ZonaDelEquipo zona("CST6");
        const QDateTime ahora(QDate(2025, 3, 2), QTime(5, 30), Qt::UTC);
        // In a POSIX TZ value the number counts hours west of Greenwich, so CST6 is UTC−6 and
        // 05:30 becomes 23:30 of the day before. The check proves that the zone took effect before
        // the sheet relies on it.
        QCOMPARE(ahora.toLocalTime().date(), QDate(2025, 3, 1));
        // Set before the sheet is made, so that the diagram's first day already comes from this
        // clock.
        ClimaLocacion::cache().setReloj([ahora] { return ahora; });
        const QJsonObject ficha = preparar({});
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"scouting"_s);
        auto *fecha = hoja->m_diagrama->findChild<QDateEdit *>(u"fechaDiagramaSolar"_s);
        QVERIFY(fecha);
        QCOMPARE(fecha->date(), QDate(2025, 3, 1));
    }

    void laBusquedaDelMapaGuardaElLugar()
    {
        // The coordinates arrive as text with six decimals and must leave as numbers, 19.4326 and
        // -99.1332. The street is joined from road and house_number into Calle Falsa 123.
        m_entorno.servicio.gancho(
            "POST", u"mapas"_s,
            QJsonObject {{"buscar",
                          QJsonArray {QJsonObject {{"lat", "19.432600"},
                                                   {"lon", "-99.133200"},
                                                   {"address",
                                                    QJsonObject {{"road", "Calle Falsa"},
                                                                 {"house_number", "123"},
                                                                 {"city", "Springfield"}}}}}}});
        const QJsonObject ficha = preparar({});
        const QString id = QString::number(*Locaciones::id(ficha));
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        auto *mapa = hoja->findChild<MapaLocacion *>();
        QVERIFY(mapa);
        auto *direccion = mapa->findChild<QLineEdit *>(u"direccion"_s);
        direccion->setFocus();
        QTest::keyClicks(direccion, u"Calle Falsa 123"_s);
        QTest::keyClick(direccion, Qt::Key_Return);

        QTRY_COMPARE(m_cambiadas.size(), 1);
        // One request carries the typed address, the position and the address parts together, so a
        // save cannot leave a new place beside an old street.
        QCOMPARE(cuerpos(id, u"PATCH"_s),
                 (QList<QJsonObject> {{{"direccion", "Calle Falsa 123"},
                                       {"latitud", 19.4326},
                                       {"longitud", -99.1332},
                                       {"calle", "Calle Falsa 123"},
                                       {"ciudad", "Springfield"}}}));
        QCOMPARE(cambios(), 1);
        QCOMPARE(m_avisos, (QList<std::optional<QString>> {u"Guardado"_s}));
        // The record the service answered reaches the map and the address fields.
        QCOMPARE(mapa->punto(), std::optional(cdmx));
        QCOMPARE(campo(*hoja, u"calle"_s)->texto(), u"Calle Falsa 123"_s);
        QCOMPARE(campo(*hoja, u"ciudad"_s)->texto(), u"Springfield"_s);
    }

    void elHospitalMasCercanoSeGuardaEnServicios()
    {
        // A hit 1000 metres north-east of the location. It has a name but no address, so the name
        // is what gets stored as hospital_direccion.
        const QGeoCoordinate punto = cdmx.atDistanceAndAzimuth(1000, 45);
        m_entorno.servicio.gancho(
            "POST", u"mapas"_s,
            QJsonObject {{"buscar",
                          QJsonArray {QJsonObject {{"lat", punto.latitude()},
                                                   {"lon", punto.longitude()},
                                                   {"category", "amenity"},
                                                   {"type", "hospital"},
                                                   {"name", "Hospital Ángeles"}}}}});
        const QJsonObject ficha
            = preparar({{"latitud", cdmx.latitude()}, {"longitud", cdmx.longitude()}});
        const QString id = QString::number(*Locaciones::id(ficha));
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"servicios"_s);
        auto *hospital = hoja->findChild<HospitalCercano *>();
        QVERIFY(hospital);
        QVERIFY(hospital->isVisible());
        // The quiet listing first, which saves nothing.
        QTRY_COMPARE(hospital->cercanos().size(), 1);
        // The listing is awaited before the click, so that there is something to choose from; the
        // single PATCH counted below then shows that listing sent none.
        auto *masCercano = hospital->findChild<QPushButton *>(u"masCercano"_s);
        QCOMPARE(masCercano->text(), u"📍 Más cercano"_s);
        QTest::mouseClick(masCercano, Qt::LeftButton);

        QTRY_COMPARE(m_cambiadas.size(), 1);
        const QList<QJsonObject> enviados = cuerpos(id + u"/servicios"_s, u"PATCH"_s);
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(enviados.constFirst(),
                 (QJsonObject {{"hospital_direccion", "Hospital Ángeles"},
                               {"hospital_lat", hospital->cercanos().constFirst().lat},
                               {"hospital_lon", hospital->cercanos().constFirst().lon}}));
        QCOMPARE(cambios(), 1);
        QCOMPARE(m_avisos, (QList<std::optional<QString>> {u"Guardado"_s}));
        QCOMPARE(hospital->elegido().has_value(), true);
    }

    void losCostosPasanSusRespuestas()
    {
        const QJsonObject ficha = preparar({});
        const QString id = QString::number(*Locaciones::id(ficha));
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"costos"_s);
        auto *costos = hoja->findChild<CostosLocacion *>();
        QVERIFY(costos);
        QVERIFY(costos->isVisible());
        QLineEdit *moneda = nullptr;
        // The currency box is found by its accessible name, so a change of that name breaks this
        // test.
        for (QLineEdit *linea : costos->findChildren<QLineEdit *>())
            if (linea->accessibleName() == u"Moneda")
                moneda = linea;
        QVERIFY(moneda);
        moneda->setFocus();
        QTest::keyClicks(moneda, u"USD"_s);
        QTest::keyClick(moneda, Qt::Key_Return);
        QTRY_COMPARE(m_orden, (QStringList {u"cambiada"_s, u"aviso"_s}));
        QCOMPARE(cuerpos(id + u"/costos"_s, u"PATCH"_s),
                 (QList<QJsonObject> {{{"moneda", "USD"}}}));
        QCOMPARE(m_cambiadas.constFirst().value(u"costos").toObject().value(u"moneda"),
                 QJsonValue(u"USD"_s));
        QCOMPARE(m_avisos, (QList<std::optional<QString>> {u"Guardado"_s}));
    }

    void lasFotosPasanSusRespuestas()
    {
        const QJsonObject ficha
            = preparar({{"fotos",
                         QJsonArray {QJsonObject {{"id", 11}, {"ruta", "locaciones/11.jpg"}},
                                     QJsonObject {{"id", 12}, {"ruta", "locaciones/12.jpg"}}}}});
        const QString id = QString::number(*Locaciones::id(ficha));
        // Planned for photo 11 alone, so the first click, which goes to photo 12, succeeds and the
        // second one fails.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", ruta(id + u"/fotos/11/principal"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Sin servicio."}}},
                                   {"veces", 1}});
        FichaLocacion *hoja = mostrar(ficha);
        QVERIFY(hoja);
        irA(*hoja, u"fotos"_s);
        auto *fotos = hoja->findChild<FotosLocacion *>();
        QVERIFY(fotos);
        QVERIFY(fotos->isVisible());
        // Looked up anew at each use, since a new record may rebuild the tab and its buttons. With
        // 11 as the main photo the button belongs to 12, and after the change to 11.
        const auto hacerPrincipal = [fotos] {
            return fotos->findChild<QPushButton *>(u"hacerPrincipal"_s);
        };
        QVERIFY(hacerPrincipal());
        QTest::mouseClick(hacerPrincipal(), Qt::LeftButton);
        QTRY_COMPARE(m_cambiadas.size(), 1);
        QCOMPARE(
            m_entorno.servicio.peticiones(ruta(id + u"/fotos/12/principal"_s), u"POST"_s).size(),
            1);
        // The reply as the tab handed it on: the whole record, the chosen photo first.
        QCOMPARE(m_cambiadas.constFirst().value(u"fotos").toArray().at(0).toObject().value(u"id"),
                 QJsonValue(12));
        QVERIFY(m_avisos.isEmpty());

        // The record came back down: the other photo can now be made the main one.
        QTRY_VERIFY(hacerPrincipal());
        QTest::mouseClick(hacerPrincipal(), Qt::LeftButton);
        QTRY_COMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.constFirst()->contains(u"Sin servicio."_s));
        // The failed change announces no record; the count stays at the first one.
        QCOMPARE(m_cambiadas.size(), 1);
    }

    void sinIdNoSeEnviaNada()
    {
        // Needed for an open session alone: its record is not the one shown.
        preparar({});
        const QList<QJsonObject> biblioteca {QJsonObject {{"id", 7}, {"nombre", "Casa Roma"}}};
        // The id is the text 3, not a number, and so counts as none.
        FichaLocacion *hoja
            = mostrar(QJsonObject {{"nombre", "Sin número"}, {"id", "3"}}, {u"Casa"_s}, biblioteca);
        QVERIFY(hoja);
        hacer(*hoja, u"nombre"_s);
        hacer(*hoja, u"estado"_s);
        QVERIFY(elegirEnMenu(hoja->findChild<QToolButton *>(u"sugerencias"_s), u"Casa"_s));
        QVERIFY(elegirEnMenu(hoja->findChild<QToolButton *>(u"biblioteca"_s), u"Casa Roma"_s));
        irA(*hoja, u"servicios"_s);
        escribirLargo(campo(*hoja, u"camerinos"_s), u"Dos"_s);
        irA(*hoja, u"info"_s);
        // No confirmation either: there is nothing to delete.
        const std::shared_ptr<AlertasPrueba::Vista> alerta
            = AlertasPrueba::responder(m_escritorio, u"Borrar"_s);
        QTest::mouseClick(hoja->findChild<QPushButton *>(u"borrarLocacion"_s), Qt::LeftButton);
        QVERIFY(!alerta->mostrada);
        alerta->retirada = true;

        QCoreApplication::processEvents();
        // One notice for each attempt: name, state, suggestion, library, the camerinos field and
        // the delete button make six.
        QCOMPARE(m_avisos, QList<std::optional<QString>>(6, Locaciones::avisoSinId()));
        // Not even a read may go to the locations, so requests of any method are counted here.
        QCOMPARE(m_entorno.servicio.peticiones(ruta()).size(), 0);
        QVERIFY(m_cambiadas.isEmpty());
        QCOMPARE(m_borradas, 0);
        // The picker shows the record's state again.
        QCOMPARE(hoja->findChild<QComboBox *>(u"estado"_s)->currentText(), u"Candidata"_s);
    }
};

REGISTRAR_PRUEBA_WEB(tst_FichaLocacion)
#include "tst_FichaLocacion.moc"
