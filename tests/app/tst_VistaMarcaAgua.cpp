#include "ajustes/VistaMarcaAgua.h"

#include "EntornoSesion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "menus/EjecutarMenu.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using E = EntornoSesion;

namespace {

const QStringList escena {"INT. CASA - DIA", "Ana entra."};

// A recorded request keeps its body as a JSON string under "cuerpo", so it has to be parsed a
// second time. A missing or malformed body gives an empty object, which fails the comparison
// instead of crashing.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Searches by objectName through all descendants and returns null when the name is missing or the
// widget is not a T. The default QWidget is enough for clicks and visibility; name the type to
// reach its own members.
template<typename T = QWidget>
T *control(const QWidget &hoja, const char *nombre)
{
    return hoja.findChild<T *>(QLatin1String(nombre));
}

void clic(QWidget *widget)
{
    // A failure here returns only from this helper: the test is marked as failed, but the caller
    // carries on with its next line.
    QVERIFY(widget);
    // mouseClick aims at the centre by default, which in a stretched check box can fall outside
    // the area that reacts. Eight pixels from the left edge lands on the indicator.
    if (qobject_cast<QCheckBox *>(widget))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

// The watermark sheet over a real editor of a service script: what it loads, who sees the
// forensic switch, and what "Guardar" sends to the stand-in.
class tst_VistaMarcaAgua : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window under test. The sheet is looked up through it, so a pointer from abrir()
    // must not be used after this is reset or replaced.
    std::unique_ptr<EditorNativo> m_editor;

    VistaMarcaAgua *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        // The editor control appears only after the script has loaded, so the event loop has to
        // run before the menu command can act on it. Null from this helper makes the caller's
        // QVERIFY(hoja) stop the test.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("marcaAgua")),
                               &m_editor->control(), {});
        auto *hoja = qobject_cast<VistaMarcaAgua *>(
            m_editor->hojas().mostrada(QStringLiteral("marcaAgua")));
        // Visibility checks and simulated input need a sheet that is really on screen.
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    bool hojaAbierta() const
    {
        return m_editor->hojas().mostrada(QStringLiteral("marcaAgua")) != nullptr;
    }

    QJsonArray parches(const QString &codigo)
    {
        // Callers that take first() must wait for the save to finish beforehand, because first()
        // on an empty array is invalid.
        return m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH");
    }

    QJsonObject configuracionDelServicio(const QString &codigo)
    {
        // Reads the configuration back from the service, not from the editor's session. A missing
        // level yields an empty object, so an absent key compares as undefined.
        return m_entorno.servicio.gancho("GET", E::ruta(codigo))
            .toObject()
            .value("registro")
            .toObject()
            .value("configuracion")
            .toObject();
    }

    // A script of Beto's shared with Ana in `rol`, seeded by Beto's first opening.
    QString guionDeBeto(const QString &rol, const QJsonObject &configuracion = {})
    {
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}},
             {"configuracion", configuracion}});
        // Opening as Beto and then returning to Ana's token matters: the editor that abrir()
        // creates afterwards must run as the guest, not as the owner.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        return codigo;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_VistaMarcaAgua").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        m_editor.reset();
        // Navigation is a singleton that outlives the editor, so it is cleared after every test,
        // including failed ones.
        Navegacion::shared().setGuion(std::nullopt);
    }

    void cargaYAtenuaElTexto()
    {
        // The stored text is loaded even though the mark is off; only editing is blocked until the
        // box is ticked.
        VistaMarcaAgua *hoja = abrir(m_entorno.crearGuion(
            escena,
            {{"configuracion",
              QJsonObject {{"marca_agua_activa", false}, {"marca_agua_texto", "COPIA"}}}}));
        QVERIFY(hoja);
        QCOMPARE(hoja->width(), 440);
        QVERIFY(!control<QCheckBox>(*hoja, "activa")->isChecked());
        auto *texto = control<QLineEdit>(*hoja, "texto");
        QCOMPARE(texto->text(), u"COPIA");
        QCOMPARE(texto->placeholderText(), u"ej. BORRADOR");
        QVERIFY(!texto->isEnabled());
        clic(control(*hoja, "activa"));
        QVERIFY(texto->isEnabled());
        QVERIFY(control(*hoja, "forense")->isVisible()); // Ana owns the script
        QVERIFY(control(*hoja, "guardar")->isEnabled());
    }

    // The owner's switch reaches the stand-in; keys the configuration lacked are written with
    // the sheet's values on the first save.
    void elDuenoGuardaLaMarcaForense()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaMarcaAgua *hoja = abrir(codigo);
        QVERIFY(hoja);
        clic(control(*hoja, "interruptorForense"));
        clic(control(*hoja, "guardar"));
        // The sheet closes once the save is done, so after this wait the request is already
        // recorded and first() below is valid.
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        QCOMPARE(
            cuerpoDe(parches(codigo).first()).value("cambios").toObject(),
            QJsonObject(
                {{"marca_agua_activa", false}, {"marca_agua_texto", ""}, {"marca_forense", true}}));
        QCOMPARE(configuracionDelServicio(codigo).value("marca_forense"), QJsonValue(true));
    }

    void sinCambiosNoSeEnviaNada()
    {
        const QString codigo = m_entorno.crearGuion(escena,
                                                    {{"configuracion",
                                                      QJsonObject {{"marca_agua_activa", true},
                                                                   {"marca_agua_texto", "BORRADOR"},
                                                                   {"marca_forense", false}}}});
        VistaMarcaAgua *hoja = abrir(codigo);
        QVERIFY(hoja);
        // Return in the text field confirms like the button. All values equal the stored ones, so
        // the sheet closes with zero PATCH requests.
        QTest::keyClick(control<QLineEdit>(*hoja, "texto"), Qt::Key_Return);
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 0);
    }

    // Someone else's sheet has no forensic switch and never sends the key, so the owner's
    // choice stays.
    void otroUsuarioNoTocaLaMarcaForense()
    {
        const QString codigo = guionDeBeto("editor", {{"marca_forense", true}});
        VistaMarcaAgua *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(!control(*hoja, "forense")->isVisible());
        // The mark starts off, which leaves the text field disabled; it has to be ticked before
        // the field accepts keys.
        clic(control(*hoja, "activa"));
        QTest::keyClicks(control<QLineEdit>(*hoja, "texto"), "NO COPIAR");
        clic(control(*hoja, "guardar"));
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        const QJsonObject enviados = cuerpoDe(parches(codigo).first()).value("cambios").toObject();
        QCOMPARE(enviados,
                 QJsonObject({{"marca_agua_activa", true}, {"marca_agua_texto", "NO COPIAR"}}));
        QCOMPARE(configuracionDelServicio(codigo).value("marca_forense"), QJsonValue(true));
    }

    void unLectorVeElRechazoEnRojo()
    {
        const QString codigo = guionDeBeto("lector");
        VistaMarcaAgua *hoja = abrir(codigo);
        QVERIFY(hoja);
        // The sheet does not block a reader beforehand. The refusal comes from the service as a
        // 403, and the sheet stays open with the typed text so nothing is lost.
        QVERIFY(control(*hoja, "guardar")->isEnabled());
        clic(control(*hoja, "activa"));
        QTest::keyClicks(control<QLineEdit>(*hoja, "texto"), "MÍO");
        clic(control(*hoja, "guardar"));
        auto *error = control<QLabel>(*hoja, "error");
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->text(), u"Error 403: No tienes permiso para esto.");
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(hojaAbierta());
        QCOMPARE(control<QLineEdit>(*hoja, "texto")->text(), u"MÍO");
        // The script was seeded without this key, so its absence shows that a refused save leaves
        // the session's configuration untouched.
        QVERIFY(!m_editor->sesion().datosConfiguracion().contains("marca_agua_texto"));
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a .cpp file.
REGISTRAR_PRUEBA(tst_VistaMarcaAgua)
#include "tst_VistaMarcaAgua.moc"
