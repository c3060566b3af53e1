#include "notas/PanelRevisiones.h"

#include "EntornoSesion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "notas/AvisoRevision.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;

namespace {

// No two of these lists share a line, so comparing the paragraphs on display is enough to tell
// which version is shown.
const QStringList actuales {"INT. CASA - DIA", "Ana entra."};
const QStringList delBar {"INT. BAR - NOCHE", "Bebe."};
const QStringList deLaPlaya {"EXT. PLAYA - DIA", "Nada."};

// Walks the blocks of the document on display in order, so a comparison covers the number of
// paragraphs as well as their text.
QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

// Searches the whole tree under padre and gives null if nothing matches. The parent matters: the
// panel and the banner each have a button named "versionActual".
QPushButton *boton(const QWidget &padre, const QString &nombre)
{
    return padre.findChild<QPushButton *>(nombre);
}

// The button of a named child: a revision card's buttons are named alike.
QPushButton *enTarjeta(const PanelRevisiones &panel, const QString &id, const char *nombre)
{
    QWidget *tarjeta = panel.findChild<QWidget *>(QStringLiteral("tarjeta-") + id);
    // Null stands for a missing card as well as for a missing button.
    return tarjeta ? tarjeta->findChild<QPushButton *>(QLatin1String(nombre)) : nullptr;
}

// Samples the middle pixel of the label's pixmap, away from the circle's edge. Call it once the
// list is loaded, since the card is taken as present.
QColor centroDelCirculo(const PanelRevisiones &panel, const QString &id)
{
    QWidget *tarjeta = panel.findChild<QWidget *>(QStringLiteral("tarjeta-") + id);
    const QImage imagen = tarjeta->findChild<QLabel *>("color")->pixmap().toImage();
    return imagen.pixelColor(imagen.rect().center());
}

// A reply counts for as long as it is a child of the shared session, so one that has finished but
// is not yet deleted still counts as pending.
bool sinPeticionesEnCurso()
{
    return ClienteAPI::sesionCompartida()->findChildren<QNetworkReply *>().isEmpty();
}

} // namespace

// The earlier revisions of a service script in its editor window: the panel's cards, viewing one
// read-only under the banner, the way back, and what restoring and copying ask of the stand-in.
class tst_PanelRevisiones : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Null until a test opens the window; aviso() and vista() go through it, so they are only for
    // use after that.
    std::unique_ptr<EditorNativo> m_editor;
    // The code of the script made by the current test; the service routes checked below are built
    // from it.
    QString m_codigo;

    // A script in revision set "rosa" whose base differs from its lines (so it carries marks),
    // with two earlier revisions.
    void crear(QJsonObject extra = {})
    {
        // The base reuses the id of the first current line and changes only its text, from DIA to
        // NOCHE, so the two are the same element with a difference to mark.
        QJsonArray base;
        base.append(QJsonObject {{"id", E::elementos(actuales).at(0).toObject().value("id")},
                                 {"tipo", "scene_heading"},
                                 {"texto", "INT. CASA - NOCHE"}});
        // insert() replaces an existing key, so these three values win over the caller's, while
        // other keys such as "roles" pass through untouched.
        extra.insert("colorRevision", "rosa");
        extra.insert("baseRevision", base);
        extra.insert("numeroTratamiento", "");
        m_codigo = m_entorno.crearGuion(actuales, extra);
        // The counts 1 and 3 lead to the singular and the plural wording of the restore question.
        // They are given values, not derived from this two-entry list. "r3" has no "hex", which is
        // the case that must give a white circle.
        const QJsonArray lista {
            QJsonObject {{"id", "r1"},
                         {"nombre", "Azul"},
                         {"fecha", "3 feb 2026"},
                         {"hex", "#cfe2ff"},
                         {"posteriores", 1}},
            QJsonObject {
                {"id", "r3"}, {"nombre", "Verde"}, {"fecha", "1 ene"}, {"posteriores", 3}}};
        // The contents are keyed by the ids used in the list. This has to come after crearGuion(),
        // because the route contains the new script's code, and before the panel asks for its
        // list.
        m_entorno.servicio.gancho("POST", E::ruta(m_codigo, "/revisiones"),
                                  QJsonObject {{"revisiones", lista},
                                               {"contenidos",
                                                QJsonObject {{"r1", E::elementos(delBar)},
                                                             {"r3", E::elementos(deLaPlaya)}}}});
    }

    // Opens the editor with the panel shown and its list loaded.
    PanelRevisiones *abrir()
    {
        // The QTest check macros leave the function with a plain return, which does not fit a
        // function that returns a value. A timeout is therefore reported as a null pointer, and
        // each caller checks it with QVERIFY.
        m_editor = std::make_unique<EditorNativo>(m_codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1200, 800);
        m_editor->show();
        // editor() stays null for a while after the window is shown, and vista() dereferences it,
        // so nothing else may run before this wait ends.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        m_editor->control().acciones().abrir(QStringLiteral("revisionesAnteriores"));
        auto *panel = m_editor->findChild<PanelRevisiones *>("panelRevisiones");
        // The optional is empty until the list has arrived, which sets "not loaded" apart from
        // "loaded with no revisions".
        if (!panel || !QTest::qWaitFor([panel] { return panel->revisiones().has_value(); }, 10000))
            return nullptr;
        return panel;
    }

    AvisoRevision *aviso() const { return m_editor->findChild<AvisoRevision *>("avisoRevision"); }
    // Needs the editor that abrir() waits for; tests that open the window themselves wait for it
    // in the same way.
    VistaGuion &vista() const { return m_editor->editor()->vista(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_PanelRevisiones").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    // Runs after failed tests too. The navigation must end up empty because the restore and copy
    // tests wait for it to hold a script, and a value left by an earlier test would end that wait
    // at once.
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // A card shows its revision read-only under the banner, without the current set's marks;
    // the banner's "Versión actual" brings the script back, marks and all.
    void unaTarjetaMuestraSuRevision()
    {
        crear();
        PanelRevisiones *panel = abrir();
        QVERIFY(panel);
        QCOMPARE(panel->revisiones()->size(), 2);
        QVERIFY(!aviso()->isVisible());
        // A revision's circle takes its colour; one without a colour is white.
        QCOMPARE(centroDelCirculo(*panel, "r1"), QColor("#cfe2ff"));
        QCOMPARE(centroDelCirculo(*panel, "r3"), QColor(Qt::white));
        QCOMPARE(panel->findChild<QLabel *>("subtitulo")->text(), u"La que estás editando");
        Lienzo &lienzo = m_editor->editor()->lienzo();
        // The marks have to be seen first; otherwise finding none later could just mean they had
        // not been loaded yet.
        QTRY_VERIFY_WITH_TIMEOUT(!lienzo.marcasRevision.isEmpty(), 10000);

        QTest::mouseClick(enTarjeta(*panel, "r1", "ver"), Qt::LeftButton);

        // The view is set only once the content has come from the service, hence the long wait.
        // The text, the read-only state and the banner are then waited for one by one.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->control().vistaRevision.value().has_value(), 10000);
        QCOMPARE(m_editor->control().vistaRevision.value()->id, u"r1");
        QTRY_COMPARE(parrafos(vista()), delBar);
        QTRY_VERIFY(!vista().editable());
        QTRY_VERIFY(aviso()->isVisible());
        QCOMPARE(aviso()->findChild<QLabel *>("texto")->text(),
                 u"Viendo una revisión anterior · Azul");
        QTRY_VERIFY_WITH_TIMEOUT(lienzo.marcasRevision.isEmpty(), 10000);
        // The owner may restore it; anyone may copy it.
        QVERIFY(enTarjeta(*panel, "r1", "restaurarA"));
        QVERIFY(enTarjeta(*panel, "r1", "crearCopia"));
        // Only "r1" is being viewed, and the card of "r3" does not offer the actions.
        QVERIFY(!enTarjeta(*panel, "r3", "crearCopia"));

        QTest::mouseClick(boton(*aviso(), "versionActual"), Qt::LeftButton);

        // Checked without waiting: the click itself must clear the view, while the document and
        // its marks may follow later.
        QVERIFY(!m_editor->control().vistaRevision.value());
        QTRY_COMPARE(parrafos(vista()), actuales);
        QTRY_VERIFY(vista().editable());
        QVERIFY(!aviso()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!lienzo.marcasRevision.isEmpty(), 10000);
    }

    // "Versión actual" while a revision's content is still on its way: when it arrives it
    // changes nothing.
    void laVersionActualGanaAUnaCargaLenta()
    {
        crear();
        PanelRevisiones *panel = abrir();
        QVERIFY(panel);
        // Holds back the next request for this content by 800 ms, once, which leaves time to click
        // "Versión actual" before the answer arrives.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(m_codigo, "/revisiones/r1/contenido")},
                                   {"retrasoMs", 800},
                                   {"veces", 1}});

        QTest::mouseClick(enTarjeta(*panel, "r1", "ver"), Qt::LeftButton);
        // The request must have reached the service before the next click, or there would be no
        // late answer to ignore.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.peticiones(E::ruta(m_codigo, "/revisiones/r1/contenido")), qsizetype(1),
            10000);
        QTest::mouseClick(boton(*panel, "versionActual"), Qt::LeftButton);
        // The checks below are that nothing changed, so they mean something only after the late
        // reply is over. Posted events are flushed as well, so that work queued by the reply has
        // had its turn.
        QTRY_VERIFY_WITH_TIMEOUT(sinPeticionesEnCurso(), 10000);
        QCoreApplication::sendPostedEvents();

        QVERIFY(!m_editor->control().vistaRevision.value());
        QCOMPARE(parrafos(vista()), actuales);
        QVERIFY(!aviso()->isVisible());

        // Of two clicks, the last one decides, whatever order the contents come in.
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", E::ruta(m_codigo, "/revisiones/r1/contenido")},
                                   {"retrasoMs", 800},
                                   {"veces", 1}});
        // The delay was good for one request, so it has been set again. The content of "r1" now
        // takes at least 800 ms and that of "r3" is not held back, so the first click's answer is
        // the one expected last; "r3" must still be shown.
        QTest::mouseClick(enTarjeta(*panel, "r1", "ver"), Qt::LeftButton);
        QTest::mouseClick(enTarjeta(*panel, "r3", "ver"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(sinPeticionesEnCurso(), 10000);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_editor->control().vistaRevision.value()->id, u"r3");
        QTRY_COMPARE(parrafos(vista()), deLaPlaya);
    }

    void restaurarPideConfirmacion_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        // With "posteriores" at 1 the only later revision is the one being edited, so the message
        // is in the singular and gives no number.
        QTest::newRow("una posterior")
            << "r1"
            << "Restaurar a «Azul»"
            << "Esta revisión vuelve a ser la vigente. La revisión posterior (la que estás "
               "editando) se borra: va a la papelera, de donde puedes recuperarla durante 30 "
               "días.";
        // With "posteriores" at 3 the message gives the number and says that the revision being
        // edited is among them.
        QTest::newRow("tres posteriores")
            << "r3"
            << "Restaurar a «Verde»"
            << "Esta revisión vuelve a ser la vigente. Las 3 revisiones posteriores (incluida la "
               "que estás editando) se borran: van a la papelera, de donde puedes recuperarlas "
               "durante 30 días.";
    }
    // The owner's restore asks first; "Restaurar" opens the script the service answers with.
    void restaurarPideConfirmacion()
    {
        // Only the id is fetched here; the other two columns are read by name in the QTEST lines.
        QFETCH(QString, id);
        crear();
        PanelRevisiones *panel = abrir();
        QVERIFY(panel);
        // The restore button belongs to the card being viewed, so the revision has to be opened
        // first.
        QTest::mouseClick(enTarjeta(*panel, id, "ver"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(enTarjeta(*panel, id, "restaurarA"), 10000);

        QTest::mouseClick(enTarjeta(*panel, id, "restaurarA"), Qt::LeftButton);

        // The click must return while the question is open, so the box cannot run a blocking loop
        // of its own. The cast gives null both for no dialog and for one of another type, and the
        // next line catches either.
        auto *alerta = qobject_cast<QMessageBox *>(panel->confirmacion());
        QVERIFY(alerta);
        QTRY_VERIFY(alerta->isVisible());
        QTEST(alerta->text(), "titulo");
        QTEST(alerta->informativeText(), "mensaje");
        QPushButton *restaurar = alerta->findChild<QPushButton *>("restaurar");
        QVERIFY(restaurar);
        QCOMPARE(alerta->buttonRole(restaurar), QMessageBox::DestructiveRole);
        QTest::mouseClick(restaurar, Qt::LeftButton);

        const QString ruta = E::ruta(m_codigo, "/revisiones/" + id + "/restaurar");
        // A script in the navigation is the sign that the answer was handled; only then is it
        // useful to count the requests. The script must be a different one from that being edited.
        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        QCOMPARE(m_entorno.peticiones(ruta, "POST"), qsizetype(1));
        QVERIFY(*Navegacion::shared().guion() != m_codigo);
    }

    // Someone who is not the owner may only make a new script from the revision shown.
    void quienNoEsDuenoSoloCopia()
    {
        // Roles are keyed by user id, and JSON keys are strings, hence the conversion.
        crear({{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "editor"}}}});
        // The token is changed before the window opens, so the script and its revisions are loaded
        // as Beto and not as the owner.
        Cuenta::shared().setToken(m_entorno.beto.token);
        PanelRevisiones *panel = abrir();
        QVERIFY(panel);
        QTest::mouseClick(enTarjeta(*panel, "r1", "ver"), Qt::LeftButton);
        // Waiting for the copy button first shows that the card has its actions, so the missing
        // restore button on the next line is not just a card still being filled.
        QTRY_VERIFY_WITH_TIMEOUT(enTarjeta(*panel, "r1", "crearCopia"), 10000);
        QVERIFY(!enTarjeta(*panel, "r1", "restaurarA"));

        QTest::mouseClick(enTarjeta(*panel, "r1", "crearCopia"), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        QCOMPARE(m_entorno.peticiones(E::ruta(m_codigo, "/revisiones/r1/copia"), "POST"),
                 qsizetype(1));
    }

    // Closing the panel while a revision is shown brings the current version back.
    void cerrarElPanelVuelveALaVersionActual()
    {
        crear();
        PanelRevisiones *panel = abrir();
        QVERIFY(panel);
        QTest::mouseClick(enTarjeta(*panel, "r3", "ver"), Qt::LeftButton);
        // The older text must be on display before closing, or finding the current text afterwards
        // would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(parrafos(vista()), deLaPlaya, 10000);

        QTest::mouseClick(boton(*panel, "cerrar"), Qt::LeftButton);

        QVERIFY(!m_editor->control().acciones().abierta(u"revisionesAnteriores"));
        QVERIFY(!m_editor->control().vistaRevision.value());
        QTRY_COMPARE(parrafos(vista()), actuales);
        QVERIFY(!aviso()->isVisible());
        QVERIFY(!panel->isVisible());
    }

    void avisoDeRevisionBloqueada_data()
    {
        // The object goes into the script as it is; the two flags say which banner buttons must be
        // visible for it.
        QTest::addColumn<QJsonObject>("bloqueada");
        QTest::addColumn<bool>("restaurar");
        QTest::addColumn<bool>("vigente");
        QTest::newRow("todo") << QJsonObject {{"puedeRestaurar", true}, {"vigente", "VIGENTE1"}}
                              << true << true;
        QTest::newRow("sin permiso")
            << QJsonObject {{"puedeRestaurar", false}, {"vigente", "VIGENTE1"}} << false << true;
        // An empty object still marks the script as locked: the banner appears, with neither
        // button.
        QTest::newRow("nada") << QJsonObject {} << false << false;
    }
    // A locked older revision says so; its buttons follow what the service allows.
    void avisoDeRevisionBloqueada()
    {
        QFETCH(QJsonObject, bloqueada);
        QFETCH(bool, vigente);
        m_codigo = m_entorno.crearGuion(actuales, {{"revisionBloqueada", bloqueada}});
        // Opened by hand because abrir() would also show the revisions panel, which plays no part
        // here.
        m_editor = std::make_unique<EditorNativo>(m_codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->editor(), 10000);

        QTRY_VERIFY(aviso()->isVisible());
        QCOMPARE(aviso()->findChild<QLabel *>("texto")->text(),
                 u"Esta es una revisión anterior: es de sólo lectura.");
        QTEST(boton(*aviso(), "restaurar")->isVisible(), "restaurar");
        QCOMPARE(boton(*aviso(), "abrirVigente")->isVisible(), vigente);
        // "Versión actual" leaves a revision viewed inside its own script; here the script itself
        // is the older revision, so there is nothing to go back to.
        QVERIFY(!boton(*aviso(), "versionActual")->isVisible());
        if (vigente) {
            QTest::mouseClick(boton(*aviso(), "abrirVigente"), Qt::LeftButton);
            QCOMPARE(Navegacion::shared().guion(), std::optional<QString>("VIGENTE1"));
        }
    }

    // The service names only its own scripts: a code that names a file here opens nothing.
    void unCodigoDeArchivoNoSeAbre()
    {
        m_codigo = m_entorno.crearGuion(
            actuales, {{"revisionBloqueada", QJsonObject {{"vigente", "archivo:/etc/hosts"}}}});
        m_editor = std::make_unique<EditorNativo>(m_codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->editor(), 10000);
        // The button is offered even for this code; the refusal comes on the click, which leaves
        // the navigation empty and puts a message in the session.
        QTRY_VERIFY(boton(*aviso(), "abrirVigente")->isVisible());

        QTest::mouseClick(boton(*aviso(), "abrirVigente"), Qt::LeftButton);

        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(m_editor->sesion().aviso(),
                 std::optional<QString>("El servicio respondió con un guion que no se puede "
                                        "abrir."));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
REGISTRAR_PRUEBA(tst_PanelRevisiones)
#include "tst_PanelRevisiones.moc"
