// The "Personalizar campos" panel over a real editor, the real collaboration core and the
// stand-in service: adding custom fields and their refusals, deleting them, and the order of the
// writes a deletion makes.
#include "personajes/VistaPersonajes.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionNotacion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using E = EntornoSesion;

namespace {

// One scene with four speakers. The names match the catalogue entries the tests build with
// entrada, and abrir selects ANA, so she has to stay in the script.
const QStringList escenas {
    "#INT. CASA - DÍA", "@ANA", "Uno.", "@BETO", "Dos.", "@EVA", "Tres.", "@LUIS", "Cuatro."};

// Carries no "etiqueta" and no "propio" key, which is what sets a built-in field apart from one
// made by propio. The label seen on screen for these fields therefore does not come from the
// stored setup.
QJsonObject base(const char *id, const char *tipo)
{
    return QJsonObject {{"id", id}, {"tipo", tipo}, {"visible", true}};
}

// Takes QString rather than a literal because rechazos builds its ids and labels from a counter.
QJsonObject propio(const QString &id, const QString &etiqueta)
{
    return QJsonObject {
        {"id", id}, {"tipo", "corto"}, {"visible", true}, {"etiqueta", etiqueta}, {"propio", true}};
}

// The order matters to the tests: "quiere" is first, "herida" sits at index 2 and "bio" is last at
// index 5, so a field added before the biography lands at index 5 and pushes "bio" to 6.
QJsonArray basicos()
{
    return QJsonArray {base("quiere", "largo"),  base("necesita", "largo"), base("herida", "largo"),
                       base("defecto", "largo"), base("habla", "corto"),    base("bio", "largo")};
}

// The caller's keys go in first and the three fixed ones after, so "id", "categoria" and "nombre"
// win over equal keys in claves. The text of a field travels as "ficha_" plus the field's id, so
// {"ficha_pedad01", "30"} gives ANA the text "30" in field "pedad01".
QJsonObject entrada(const char *nombre, const QJsonObject &claves = {})
{
    const QString texto = QString::fromUtf8(nombre);
    QJsonObject e = claves;
    e.insert("id", QString(QStringLiteral("r") + texto));
    e.insert("categoria", "Reparto");
    e.insert("nombre", texto);
    return e;
}

// Answers the alerts of the characters window through the test's desktop while it lives: each
// alert is recorded as its title and message, and its button with that text is pressed.
class Alertas
{
public:
    // The handler captures this object's address and a copy of the button text. It stays installed
    // on the desktop until the destructor clears it, so an alert raised in between is answered
    // without a person.
    Alertas(EscritorioPrueba &escritorio, QString boton)
        : m_escritorio(escritorio)
    {
        escritorio.contestarSiempre([this, boton](const Escritorio::Aviso &alerta) {
            // A warning without buttons is the window's own `alertar`, kept in `alertas()`.
            if (alerta.botones.isEmpty())
                return QString();
            vistas.append(alerta.texto + u'|' + alerta.detalle);
            return boton;
        });
    }
    // Without this the desktop would keep calling a lambda whose captured object is gone.
    ~Alertas() { m_escritorio.contestarSiempre(nullptr); }
    // A copy would leave the handler writing to the original, and its destructor would remove the
    // handler while the original still needs it.
    Alertas(const Alertas &) = delete;
    Alertas &operator=(const Alertas &) = delete;

    // One "title|message" entry per alert that had buttons, in order of appearance. An empty list
    // after an action shows that nothing was asked.
    QStringList vistas;

private:
    // Held by reference for the destructor, so the desktop must outlive this object. The tests
    // create Alertas as a local and the desktop is a member of the test class.
    EscritorioPrueba &m_escritorio;
};

} // namespace

// Each test stores a script with crear, opens it with abrir and drives the panel through widgets
// found by object name. Results are read from two places: hoja.estado() for the local setup, which
// changes first, and guardada or the request log for what reached the service, which needs
// polling. init resets the service and the desktop, and cleanup drops the editor, so no test
// depends on the one before it.
class tst_VistaPersonajesCampos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Replaced by abrir and released in cleanup. The VistaPersonajes pointer the tests work with
    // comes from this editor's sheets, so it must not be used after a reset.
    std::unique_ptr<EditorNativo> m_editor;
    EscritorioPrueba m_escritorio;

    // Returns the code the service gave the script, or an empty string if the reply lacks one. The
    // given fields go under configuracion.personajes.campos, the same place guardada reads back.
    QString crear(const QJsonArray &campos, const QJsonArray &catalogo = {})
    {
        QJsonObject extra {
            {"dueno", m_entorno.ana.id},
            {"titulo", "Campos"},
            {"contenido", guionEnNotacion(escenas)},
            {"catalogo", catalogo},
            {"configuracion", QJsonObject {{"personajes", QJsonObject {{"campos", campos}}}}}};
        return m_entorno.servicio.gancho("POST", "guiones", extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    // The window with the panel open, as the header's button opens it.
    VistaPersonajes *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        // The areas are registered before the actions are asked, further down, to open
        // "personajes" by name.
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // Ready means the text editor exists and the index has rows. A missing optional and an
        // empty list both count as not yet loaded, so the window is not opened over a script
        // without characters.
        const auto listo = [this] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        // Failures are reported by returning null, and each caller checks the pointer with
        // QVERIFY. The macro cannot be used here because on failure it returns without a value.
        if (!QTest::qWaitFor(listo, 10000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        auto *hoja = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        // The sheet shows one character at a time, and choosing ANA gives the tests a fixed one.
        hoja->elegir("ANA");
        // The button shows once the session knows the user may write.
        if (!QTest::qWaitFor([hoja] { return hoja->m_personalizar->isVisible(); }, 10000))
            return nullptr;
        hoja->m_personalizar->click();
        return hoja;
    }

    // Called again for nearly each lookup instead of being stored, so a test does not hold on to
    // widgets that a change in the panel may have replaced.
    static QWidget *panel(VistaPersonajes &hoja) { return hoja.m_panelCampos->widget(); }

    // Field ids in the order of the local state. This says nothing about what the service has
    // stored; guardada is for that.
    static QStringList ids(VistaPersonajes &hoja)
    {
        QStringList lista;
        for (const ConfigPersonajes::Campo &c : hoja.estado().config.campos)
            lista.append(c.id);
        return lista;
    }

    // Fills the form but does not submit it, so the caller chooses between the add button and
    // Return. Type index 1 is the one whose data reads "largo". Any earlier text is selected and
    // erased first, so repeated calls do not append.
    static void teclear(VistaPersonajes &hoja, const QString &nombre, bool largo = false)
    {
        auto *tipo = panel(hoja)->findChild<QComboBox *>("nuevoTipo");
        tipo->setCurrentIndex(largo ? 1 : 0);
        auto *campo = panel(hoja)->findChild<QLineEdit *>("nuevoCampo");
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        // Key by key, also the letters beyond ASCII.
        for (const QChar c : nombre)
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The setup the stand-in stores for the script.
    QJsonObject guardada(const QString &codigo)
    {
        // Each call asks the service again. A missing step in the chain gives an empty object
        // rather than an error, so a polling test just tries once more.
        return m_entorno.servicio.gancho("GET", E::ruta(codigo))
            .toObject()
            .value("registro")
            .toObject()
            .value("configuracion")
            .toObject()
            .value("personajes")
            .toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaPersonajesCampos").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }
    // The editor goes first, while the navigation state it worked with is still set. That state is
    // shared by the whole process, so the script is then cleared to keep it out of the next test.
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void agregarPoneElCampoAntesDeLaBiografia()
    {
        const QString codigo = crear(basicos());
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(panel(*hoja));
        teclear(*hoja, "Edad", true);
        QTest::mouseClick(panel(*hoja)->findChild<QPushButton *>("anadirCampo"), Qt::LeftButton);

        const QStringList orden = ids(*hoja);
        // Six basic fields plus the new one: "bio" moves from index 5 to 6 and the new field takes
        // 5.
        QCOMPARE(orden.size(), 7);
        QCOMPARE(orden.at(6), "bio");
        const QString id = orden.at(5);
        // A new id is "p" and six lowercase letters or digits. The hand-made ids in the other
        // tests keep that shape: "pedad01" is "p" plus "edad01".
        QVERIFY2(QRegularExpression("^p[a-z0-9]{6}$").match(id).hasMatch(), qPrintable(id));
        // After adding, the name is emptied but the chosen type stays, ready for another field of
        // the same kind.
        QCOMPARE(panel(*hoja)->findChild<QLineEdit *>("nuevoCampo")->text(), QString());
        QCOMPARE(panel(*hoja)->findChild<QComboBox *>("nuevoTipo")->currentData().toString(),
                 "largo");

        // Stored with its four keys.
        QJsonObject nuevo;
        // The lambda runs anew on each poll and fetches the stored setup again, because the write
        // to the service finishes after the local change.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonValue &c : guardada(codigo).value("campos").toArray())
                    if (c.toObject().value("id").toString() == id)
                        nuevo = c.toObject();
                return !nuevo.isEmpty();
            }(),
            10000);
        // The comparison covers the whole object, so an extra key, such as the "propio" that the
        // fixture's own fields carry, would fail it.
        QCOMPARE(
            nuevo,
            QJsonObject({{"id", id}, {"etiqueta", "Edad"}, {"tipo", "largo"}, {"visible", true}}));

        // The sheet, as opposed to the panel, names each field's cell "campo_" plus its id and
        // marks a custom one after its label.
        hoja->refrescar();
        auto *celda = hoja->m_desplazable->widget()->findChild<QWidget *>("campo_" + id);
        QVERIFY(celda);
        QCOMPARE(celda->findChild<QLabel *>("etiqueta")->text(), "Edad · campo propio");
    }

    // Each row gives how many custom fields to add to the six basic ones, the name to type and the
    // refusal expected. Between them the rows cover blank, full and repeated.
    void rechazos_data()
    {
        QTest::addColumn<int>("propios");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("error");
        QTest::newRow("blanco") << 0 << "  "
                                << "Escribe el nombre del campo.";
        // 6 + 34 = 40 fields. The name also repeats the biography's, yet the expected text is the
        // one about the limit, so the limit has to be checked before duplicates.
        QTest::newRow("cuarenta") << 34 << "Biografía"
                                  << "Ya hay 40 campos: quita alguno antes.";
        // Differs from the built-in label only in its capital letter, so case must be ignored, and
        // built-in names count as taken.
        QTest::newRow("duplicado") << 0 << "biografía"
                                   << "Ya hay un campo con ese nombre.";
        // Matches "Extra 0" once the outer spaces are dropped and case is ignored.
        QTest::newRow("propio repetido") << 1 << " extra 0 "
                                         << "Ya hay un campo con ese nombre.";
    }
    void rechazos()
    {
        QFETCH(int, propios);
        QFETCH(QString, nombre);
        QFETCH(QString, error);
        QJsonArray campos = basicos();
        // The number is padded to five digits: i = 3 gives id "pz00003" with label "Extra 3".
        for (int i = 0; i < propios; ++i)
            campos.append(propio(QStringLiteral("pz%1").arg(i, 5, 10, QChar(u'0')),
                                 QStringLiteral("Extra %1").arg(i)));
        VistaPersonajes *hoja = abrir(crear(campos));
        QVERIFY(hoja);
        const QStringList antes = ids(*hoja);
        teclear(*hoja, nombre);
        auto *campo = panel(*hoja)->findChild<QLineEdit *>("nuevoCampo");
        // Submits with Return, while the adding tests use the button, so both ways in are
        // exercised.
        QTest::keyClick(campo, Qt::Key_Return);
        auto *linea = panel(*hoja)->findChild<QLabel *>("errorCampo");
        QCOMPARE(linea->text(), error);
        // Visibility is asked relative to the panel, so the result does not depend on whether the
        // window itself is showing.
        QVERIFY(linea->isVisibleTo(panel(*hoja)));
        QCOMPARE(ids(*hoja), antes);
        // Typing clears the error line and keeps the typed name.
        campo = panel(*hoja)->findChild<QLineEdit *>("nuevoCampo");
        // Kept exactly as typed, outer spaces included; a refusal must not trim what the user
        // wrote.
        QCOMPARE(campo->text(), nombre);
        QTest::keyClick(campo, Qt::Key_X);
        QVERIFY(!panel(*hoja)->findChild<QLabel *>("errorCampo")->isVisibleTo(panel(*hoja)));
    }

    // A label is stored with at most 60 characters. The same 70 letters are accepted twice,
    // although equal names are refused elsewhere: the typed name has 70 characters and the stored
    // one 60, so they do not match. Two fields can thus share a label, and only the id tells them
    // apart.
    void unNombreLargoSeCortaASesentaYSePuedeRepetir()
    {
        VistaPersonajes *hoja = abrir(crear(basicos()));
        QVERIFY(hoja);
        const QString largo = QString(70, u'a');
        for (int vez = 0; vez < 2; ++vez) {
            teclear(*hoja, largo);
            QTest::mouseClick(panel(*hoja)->findChild<QPushButton *>("anadirCampo"),
                              Qt::LeftButton);
        }
        const QList<ConfigPersonajes::Campo> campos = hoja->estado().config.campos;
        // 6 + 2 = 8, with the additions at 5 and 6 in front of "bio" at 7.
        QCOMPARE(campos.size(), 8);
        QCOMPARE(campos.at(5).etiqueta, QString(60, u'a'));
        QCOMPARE(campos.at(6).etiqueta, QString(60, u'a'));
        QVERIFY(campos.at(5).id != campos.at(6).id);
    }

    // Confirmed, the setup is written first and the texts go only after it.
    void borrarUnCampoEscritoPreguntaYEscribeLaConfiguracionPrimero()
    {
        // Three of the four characters have text in the field and LUIS has none, which is why the
        // question must count 3.
        const QString codigo = crear(QJsonArray(basicos()) << propio("pedad01", "Edad"),
                                     {entrada("ANA", {{"ficha_pedad01", "30"}}),
                                      entrada("BETO", {{"ficha_pedad01", "40"}}),
                                      entrada("EVA", {{"ficha_pedad01", "50"}}), entrada("LUIS")});
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        Alertas alertas(m_escritorio, "Eliminar");
        // Clears the requests made while opening, so the order read below belongs to the deletion
        // alone.
        m_entorno.servicio.borrarPeticiones();
        QVERIFY(panel(*hoja));
        auto *fila = panel(*hoja)->findChild<QWidget *>("fila_pedad01");
        QVERIFY(fila);
        QCOMPARE(fila->findChild<QPushButton *>("eliminar")->toolTip(), "Eliminar");
        QTest::mouseClick(fila->findChild<QPushButton *>("eliminar"), Qt::LeftButton);
        // A text counts as deleted whether its key is gone or left with an empty value.
        QTRY_VERIFY_WITH_TIMEOUT(!hoja->actual("ANA")->campos.contains("pedad01")
                                     || hoja->actual("ANA")->campos.value("pedad01").isEmpty(),
                                 10000);
        QCOMPARE(alertas.vistas,
                 QStringList({"¿Eliminar el campo «Edad»?|3 personajes tienen algo "
                              "escrito ahí y se borrará."}));
        QTRY_VERIFY(hoja->actual("EVA")->campos.value("pedad01").isEmpty());
        QVERIFY(!ids(*hoja).contains("pedad01"));

        // The texts travel after the local change: the order is read once both have arrived.
        qsizetype configuracion = -1, reparto = -1;
        // Each poll forgets the earlier result and scans the whole log, keeping the first request
        // of each kind. A log of configuracion, other, enviar gives 0 and 2, which passes; the
        // reverse gives 2 and 0, which fails.
        const auto leerOrden = [&] {
            const QJsonArray registro = m_entorno.servicio.peticiones(E::ruta(codigo));
            configuracion = reparto = -1;
            for (qsizetype i = 0; i < registro.size(); ++i) {
                const QString ruta = registro.at(i).toObject().value("ruta").toString();
                if (ruta.endsWith("/configuracion") && configuracion < 0)
                    configuracion = i;
                else if (ruta.endsWith("/colaboracion/enviar") && reparto < 0)
                    reparto = i;
            }
            return configuracion >= 0 && reparto >= 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(leerOrden(), 10000);
        QVERIFY(reparto > configuracion);
    }

    void unaConfiguracionRechazadaNoBorraNada()
    {
        const QString codigo = crear(QJsonArray(basicos()) << propio("pedad01", "Edad"),
                                     {entrada("ANA", {{"ficha_pedad01", "30"}}),
                                      entrada("BETO", {{"ficha_pedad01", "40"}})});
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        Alertas alertas(m_escritorio, "Eliminar");
        // The scripted failure covers the setup request alone. Sending texts would still work, so
        // their survival shows that the panel waits for the setup to be accepted before touching
        // them.
        m_entorno.servicio.fallar(
            {{"metodo", "PATCH"}, {"ruta", E::ruta(codigo, "/configuracion")}, {"estado", 500}});
        QTest::mouseClick(panel(*hoja)
                              ->findChild<QWidget *>("fila_pedad01")
                              ->findChild<QPushButton *>("eliminar"),
                          Qt::LeftButton);
        // This is the failure alert, which has no buttons and so never enters alertas.vistas; the
        // single entry there is the question before the deletion.
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.alertas().size(), 1, 10000);
        QCOMPARE(alertas.vistas.size(), 1);
        // The refresh that follows the refusal brings the field back, with its texts.
        hoja->refrescar();
        QTRY_VERIFY(ids(*hoja).contains("pedad01"));
        QCOMPARE(hoja->actual("ANA")->campos.value("pedad01"), "30");
        QCOMPARE(hoja->actual("BETO")->campos.value("pedad01"), "40");
        // Nothing may be left queued either, or the texts would still be erased by a later send.
        QVERIFY(m_editor->sesion().porEnviar().isEmpty());
    }

    // The script has no catalogue entries, so nobody has text in "pmiedo1" and there is nothing to
    // ask about.
    void unCampoVacioSeVaSinPreguntarYLosBasicosNoSeBorran()
    {
        const QString codigo = crear(QJsonArray(basicos()) << propio("pmiedo1", "Miedo"));
        VistaPersonajes *hoja = abrir(codigo);
        QVERIFY(hoja);
        Alertas alertas(m_escritorio, "Eliminar");
        auto *bio = panel(*hoja)->findChild<QWidget *>("fila_bio");
        QVERIFY(bio);
        QVERIFY(!bio->findChild<QPushButton *>("eliminar"));
        // A basic field's row has a disabled button without an icon where a custom one has its
        // delete button.
        QPushButton *hueco = bio->findChild<QPushButton *>("hueco");
        QVERIFY(hueco && !hueco->isEnabled() && hueco->icon().isNull());
        QTest::mouseClick(panel(*hoja)
                              ->findChild<QWidget *>("fila_pmiedo1")
                              ->findChild<QPushButton *>("eliminar"),
                          Qt::LeftButton);
        QTRY_VERIFY(!ids(*hoja).contains("pmiedo1"));
        // Alertas would have confirmed a question and the deletion would have gone through all the
        // same, so this check is what proves none appeared.
        QVERIFY(alertas.vistas.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonValue &c : guardada(codigo).value("campos").toArray())
                    if (c.toObject().value("id").toString() == u"pmiedo1")
                        return false;
                return true;
            }(),
            10000);
    }

    // Moves, visibility and the section switches each change the setup once.
    void moverOcultarYSecciones()
    {
        VistaPersonajes *hoja = abrir(crear(basicos()));
        QVERIFY(hoja);
        // Finds the row again on each use, since moves and visibility changes alter the panel
        // between clicks. The row must exist, because the lookup does not check for null.
        auto boton = [&](const char *fila, const char *nombre) {
            return panel(*hoja)
                ->findChild<QWidget *>(QStringLiteral("fila_") + fila)
                ->findChild<QPushButton *>(nombre);
        };
        // The first row cannot go up and the last cannot go down.
        QVERIFY(!boton("quiere", "subir")->isEnabled());
        QVERIFY(!boton("bio", "bajar")->isEnabled());
        QTest::mouseClick(boton("quiere", "bajar"), Qt::LeftButton);
        QCOMPARE(ids(*hoja).mid(0, 2), QStringList({"necesita", "quiere"}));
        QCOMPARE(boton("herida", "visibilidad")->toolTip(), "Ocultar");
        QTest::mouseClick(boton("herida", "visibilidad"), Qt::LeftButton);
        // "herida" is still at index 2, because the move above swapped only the first two.
        QVERIFY(!hoja->estado().config.campos.at(2).visible);
        QCOMPARE(boton("herida", "visibilidad")->toolTip(), "Mostrar");
        QVERIFY(panel(*hoja)
                    ->findChild<QWidget *>("fila_herida")
                    ->findChild<QLabel *>("etiqueta")
                    ->font()
                    .strikeOut());
        // A hidden field keeps its row in the panel, struck through, but loses its cell on the
        // sheet.
        QVERIFY(!hoja->m_desplazable->widget()->findChild<QWidget *>("campo_herida"));
        auto *voz = panel(*hoja)->findChild<QAbstractButton *>("seccion_voz");
        QVERIFY(voz->isChecked());
        // Clicks near the left edge at mid height instead of at the widget's centre, which is
        // QTest's default.
        QTest::mouseClick(voz, Qt::LeftButton, {}, QPoint(8, voz->height() / 2));
        // The default passed here is true, so a missing key would fail: switching the section off
        // must store an explicit false.
        QCOMPARE(hoja->estado().config.secciones.value("voz", true), false);
    }
};

REGISTRAR_PRUEBA(tst_VistaPersonajesCampos)
#include "tst_VistaPersonajesCampos.moc"
