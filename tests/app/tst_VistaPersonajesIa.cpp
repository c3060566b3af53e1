// The assistant on the character sheet over a real editor, the real collaboration core and the
// stand-in service with scripted replies: what each request sends and when, what its reply
// leaves on the sheet, and the consent notice.
#include "personajes/VistaPersonajes.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "GuionNotacion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "asistente/AvisoConsentimiento.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Nexvia.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using E = EntornoSesion;

namespace {

// ANA speaks in both scenes and is the only character, so the requests under test are about her.
const QStringList escenas {"#INT. CASA - DÍA", "@ANA", "Hola.", "#EXT. PUERTO", "@ANA", "Adiós."};

// Builds a basic field; the flag lets crear hide one of them.
QJsonObject campo(const char *id, const char *tipo, bool visible = true)
{
    return QJsonObject {{"id", id}, {"tipo", tipo}, {"visible", visible}};
}

} // namespace

// A test stores a script with crear, opens the sheet with abrirEditor, scripts the service's next
// reply with responder and presses a section's button. The sheet's state marks the running request
// in iaCargando, so the tests wait for it to clear or for a notice to show. They then compare
// three things: the state in hoja.estado(), the widgets on the sheet and the request log. "quien"
// and "arco" keep separate errors, and several checks confirm that one does not leak into the
// other.
class tst_VistaPersonajesIa : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Made by abrirEditor and dropped in cleanup, so the sheet pointers a test holds end with it.
    std::unique_ptr<EditorNativo> m_editor;
    EscritorioPrueba m_escritorio;

    // ANA has "quiere" holding one space and "defecto" hidden and empty; the other base fields
    // are visible and empty.
    QString crear(const QJsonArray &catalogo = {})
    {
        // The order is checked later: the request has to list the empty visible fields in this
        // same sequence.
        QJsonArray campos {campo("quiere", "largo"), campo("necesita", "largo"),
                           campo("herida", "largo"), campo("defecto", "largo", false),
                           campo("habla", "corto"),  campo("bio", "largo")};
        QJsonObject extra {
            {"dueno", m_entorno.ana.id},
            {"titulo", "Asistente"},
            {"contenido", guionEnNotacion(escenas)},
            {"catalogo", catalogo},
            {"configuracion", QJsonObject {{"personajes", QJsonObject {{"campos", campos}}}}}};
        // The reply's "codigo" identifies the script in later paths. A reply without it yields an
        // empty string.
        return m_entorno.servicio.gancho("POST", "guiones", extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    // A single space counts as something written, so "quiere" must be left out of the request even
    // though it looks blank on screen.
    static QJsonArray conEspacio()
    {
        return QJsonArray {QJsonObject {
            {"id", "r1"}, {"categoria", "Reparto"}, {"nombre", "ANA"}, {"ficha_quiere", " "}}};
    }

    // Pass nube as false for a local script: it makes no consent request, so waiting for one would
    // run to the time limit and return null. Each failed step returns null for the caller's
    // QVERIFY to report.
    VistaPersonajes *abrirEditor(const QString &codigo, bool nube = true)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1100, 750);
        m_editor->show();
        // The index rows have to be there before ANA can be chosen, so an absent or empty list
        // keeps the wait going.
        const auto listo = [this] {
            if (!m_editor->editor())
                return false;
            const std::optional<QList<QJsonObject>> filas = m_editor->control().filasIndice();
            return filas && !filas->isEmpty();
        };
        if (!QTest::qWaitFor(listo, 10000))
            return nullptr;
        // The assistant's consent is read once a cloud script has opened.
        if (nube
            && !QTest::qWaitFor(
                [this] {
                    return !m_entorno.servicio
                                .peticiones(E::ruta(m_editor->sesion().codigo(), "/ia"), "GET")
                                .isEmpty();
                },
                10000))
            return nullptr;
        // Opened only after the waits above, so the sheet starts with the characters loaded and,
        // for a cloud script, with the consent already requested.
        m_editor->control().acciones().abrir(QStringLiteral("personajes"));
        auto *hoja = qobject_cast<VistaPersonajes *>(
            m_editor->hojas().mostrada(QStringLiteral("personajes")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        hoja->elegir("ANA");
        return hoja;
    }

    // Fetched for each lookup, since a reply can change what the sheet contains.
    static QWidget *ficha(VistaPersonajes &hoja) { return hoja.m_desplazable->widget(); }

    // Takes the section's key, "quien" or "arco", and finds the row "ia_quien" or "ia_arco". It
    // returns null when the row is absent, so tests check the button before relying on it.
    static QPushButton *boton(VistaPersonajes &hoja, const char *clave)
    {
        auto *fila = ficha(hoja)->findChild<QWidget *>(QStringLiteral("ia_") + clave);
        return fila ? fila->findChild<QPushButton *>("boton") : nullptr;
    }

    // The next request to that path of the script gets this reply.
    void responder(const QString &codigo, const QString &resto, int estado,
                   const QJsonValue &cuerpo, int retrasoMs = 0)
    {
        // The service's hook for failures doubles as a way to script any reply, including a 200
        // with a chosen body.
        QJsonObject fallo {{"metodo", "POST"},
                           {"ruta", E::ruta(codigo, resto)},
                           {"estado", estado},
                           {"cuerpo", cuerpo}};
        // The key is left out when there is no delay, so an ordinary reply is scripted without it.
        if (retrasoMs > 0)
            fallo.insert("retrasoMs", retrasoMs);
        m_entorno.servicio.fallar(fallo);
    }

    // The log keeps the body as text, so it is parsed here. Text that is not a JSON object gives
    // an empty object, which then fails the comparison in the test.
    QJsonObject cuerpo(const QJsonObject &peticion)
    {
        return QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
    }

    // The error text and the consent notice under a section, when there are.
    static QLabel *errorBajo(VistaPersonajes &hoja)
    {
        // Null while no notice is shown, which lets the tests both wait for an error and confirm
        // that it has gone.
        auto *aviso = ficha(hoja)->findChild<QWidget *>("avisoIa");
        return aviso ? aviso->findChild<QLabel *>("errorIa") : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaPersonajesIa").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }
    // Closes the editor before clearing the script from the navigation state, which outlives each
    // test.
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // Typing still in the editor goes to the service, then a save, then the request, which asks
    // only for the visible empty fields; the proposals show in empty fields and a second reply
    // merges.
    void llenarEnviaGuardaYPideLosCamposVacios()
    {
        const QString codigo = crear(conEspacio());
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        // The button is enabled at the start and has no hint; unGuionLocalNoEnvia covers the
        // disabled case, where there is one.
        QVERIFY(boton(*hoja, "quien"));
        QCOMPARE(boton(*hoja, "quien")->text(), "Llenar con Nexvia");
        QVERIFY(boton(*hoja, "quien")->isEnabled());
        QVERIFY(boton(*hoja, "quien")->toolTip().isEmpty());

        // Typing that the text view has not handed over yet.
        VistaGuion &vista = m_editor->editor()->vista();
        // The keys go to the viewport, which is the widget that receives input in a scrolling
        // view. No wait follows, so the text is still on its way when the button is pressed.
        QTest::keyClicks(vista.viewport(), "Nuevo");
        m_entorno.servicio.borrarPeticiones();
        // The reply also names "quiere", which was not asked for, to see what the sheet does with
        // a proposal for a field that is already written.
        responder(codigo, "/personajes/ia-ficha", 200,
                  QJsonObject {{"sugerencias",
                                QJsonObject {{"necesita", "Perdón"},
                                             {"herida", "Abandono"},
                                             {"quiere", "Nada"}}}});
        QTest::mouseClick(boton(*hoja, "quien"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!hoja->estado().iaCargando, 10000);

        const QJsonArray registro = m_entorno.servicio.peticiones(E::ruta(codigo));
        qsizetype envio = -1, guardado = -1, pedido = -1;
        // For the sends the last index is kept, and for the saves the first. Requiring envio <
        // guardado therefore means that no send came after the first save.
        for (qsizetype i = 0; i < registro.size(); ++i) {
            const QString ruta = registro.at(i).toObject().value("ruta").toString();
            if (ruta.endsWith("/colaboracion/enviar"))
                envio = i;
            else if (ruta.endsWith("/guardar") && guardado < 0)
                guardado = i;
            else if (ruta.endsWith("/personajes/ia-ficha"))
                pedido = i;
        }
        // Starting from -1, a missing send fails the first condition, and a missing save or
        // request breaks the chain after it. For example 0, 1, 2 passes and 0, -1, 2 fails. The
        // whole log is printed on failure.
        QVERIFY2(envio >= 0 && envio < guardado && guardado < pedido,
                 qPrintable(QJsonDocument(registro).toJson()));
        const QJsonObject pedidoCuerpo = cuerpo(registro.at(pedido).toObject());
        QCOMPARE(pedidoCuerpo.value("nombre").toString(), "ANA");
        // Not "quiere" (a space is written) nor "defecto" (hidden).
        QCOMPARE(pedidoCuerpo.value("campos").toArray(),
                 QJsonArray({"necesita", "herida", "habla", "bio"}));
        // The service read the typed text.
        QVERIFY(m_entorno.textosDelServicio(codigo).join("\n").contains("Nuevo"));

        // Proposals show in the empty fields only; the one for "quiere" is kept but not shown.
        QCOMPARE(hoja->estado().sugerencias.value("ANA").value("quiere"), "Nada");
        // Gives an empty string both when the field has no cell and when the cell has no proposal,
        // so comparing with an empty QString means that nothing is proposed on screen.
        auto propuesta = [&](const char *id) -> QString {
            auto *celda = ficha(*hoja)->findChild<QWidget *>(QStringLiteral("campo_") + id);
            auto *texto = celda ? celda->findChild<QLabel *>("propuesta") : nullptr;
            return texto ? texto->text() : QString();
        };
        QCOMPARE(propuesta("necesita"), "Perdón");
        QCOMPARE(propuesta("herida"), "Abandono");
        QCOMPARE(propuesta("quiere"), QString());

        // A second reply replaces only what it names.
        responder(codigo, "/personajes/ia-ficha", 200,
                  QJsonObject {{"sugerencias", QJsonObject {{"herida", "Guerra"}}}});
        QTest::mouseClick(boton(*hoja, "quien"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!hoja->estado().iaCargando, 10000);
        // Polled because the label may follow the state a little later.
        QTRY_COMPARE(propuesta("herida"), "Guerra");
        QCOMPARE(propuesta("necesita"), "Perdón");
    }

    // The reply succeeds but its "sugerencias" is a string instead of an object. It must count as
    // no proposals and be explained to the user, not pass in silence.
    void sinPropuestasLoDice()
    {
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        responder(codigo, "/personajes/ia-ficha", 200, QJsonObject {{"sugerencias", "no"}});
        QTest::mouseClick(boton(*hoja, "quien"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(errorBajo(*hoja), 10000);
        QCOMPARE(errorBajo(*hoja)->text(),
                 "Nexvia no encontró qué proponer para los campos vacíos.");
        QVERIFY(hoja->estado().sugerencias.value("ANA").isEmpty());
    }

    // A refusal for want of consent shows the notice; ticking it records the consent, and the
    // notice and both texts go without asking again.
    void faltaConsentimientoYSeConsiente()
    {
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        // The notice depends on the "consentimiento" flag in the reply's body; the message becomes
        // the error text above it.
        responder(codigo, "/personajes/ia-ficha", 422,
                  QJsonObject {{"message", "Sin permiso"}, {"consentimiento", true}});
        QTest::mouseClick(boton(*hoja, "quien"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(errorBajo(*hoja), 10000);
        QLabel *error = errorBajo(*hoja);
        QCOMPARE(error->text(), "Sin permiso");
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(215, 0, 21));
        // Under "Quién es": the notice sits in that section, before the first field.
        QVERIFY(
            ficha(*hoja)->findChild<QWidget *>("campo_necesita")->mapTo(ficha(*hoja), QPoint()).y()
            > error->mapTo(ficha(*hoja), QPoint()).y());
        auto *aviso = ficha(*hoja)->findChild<AvisoConsentimiento *>();
        QVERIFY(aviso);
        // The refusal came from "quien", so the error of "arco" stays empty.
        QCOMPARE(hoja->estado().iaErrorArco, QString());

        // Counted before ticking and compared at the end: an equal count shows that consenting
        // does not repeat the refused request by itself.
        const qsizetype pedidos
            = m_entorno.servicio.peticiones(E::ruta(codigo, "/personajes"), "POST").size();
        QCheckBox *casilla = aviso->findChild<QCheckBox *>("acepto");
        QVERIFY(!casilla->isChecked());
        // A check box reacts only over its mark and label. It may be stretched wider than those,
        // so the click aims at the left edge instead of the centre.
        QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(8, casilla->height() / 2));
        // The notice leaves the sheet after the service has accepted the consent, so its absence
        // marks the end of the round trip.
        QTRY_VERIFY_WITH_TIMEOUT(!ficha(*hoja)->findChild<AvisoConsentimiento *>(), 10000);
        QCOMPARE(
            m_entorno.servicio.peticiones(E::ruta(codigo, "/ia/consentimiento"), "POST").size(), 1);
        QVERIFY(m_editor->sesion().nexvia().consentido());
        QVERIFY(!errorBajo(*hoja));
        // Both errors are cleared, since the text "Sin permiso" no longer applies.
        QVERIFY(hoja->estado().iaError.isEmpty() && hoja->estado().iaErrorArco.isEmpty());
        QCOMPARE(m_entorno.servicio.peticiones(E::ruta(codigo, "/personajes"), "POST").size(),
                 pedidos);
    }

    // The consent counts once the service has stored it. When that fails, an alert tells the user,
    // the session stays without consent and the earlier error remains in place.
    void unConsentimientoFallidoAlertaYNoCambiaNada()
    {
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        responder(codigo, "/personajes/ia-ficha", 422,
                  QJsonObject {{"message", "Sin permiso"}, {"consentimiento", true}});
        QTest::mouseClick(boton(*hoja, "quien"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ficha(*hoja)->findChild<AvisoConsentimiento *>(), 10000);
        // Scripted for the consent path, after the first refusal has been shown, so that each
        // reply meets its own request.
        responder(codigo, "/ia/consentimiento", 500, QJsonObject {{"message", "Caído"}});
        QCheckBox *casilla = ficha(*hoja)->findChild<QCheckBox *>("acepto");
        QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(8, casilla->height() / 2));
        QTRY_COMPARE_WITH_TIMEOUT(m_escritorio.alertas().size(), 1, 10000);
        QVERIFY(!m_escritorio.alertas().first().isEmpty());
        QVERIFY(!m_editor->sesion().nexvia().consentido());
        QVERIFY(hoja->estado().faltaConsentimiento);
        QCOMPARE(hoja->estado().iaError, "Sin permiso");
        // The click had ticked the box, so finding it unticked shows that the sheet went back to
        // the state before the attempt and lets the user try again.
        QTRY_VERIFY(ficha(*hoja)->findChild<AvisoConsentimiento *>());
        QVERIFY(!ficha(*hoja)->findChild<QCheckBox *>("acepto")->isChecked());
    }

    // Only usable moments become proposals; a reply without any shows its note; a failure keeps
    // the proposals and shows its text under "Arco".
    void proponerArcoTomaLosMomentosUtiles()
    {
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        QVERIFY(boton(*hoja, "arco"));
        QCOMPARE(boton(*hoja, "arco")->text(), "Proponer con Nexvia");
        // With a moment of its own the button sits in the heading, beside any proposal.
        hoja->escribirMomento(*hoja->actual("ANA"), "m1", "l0", "Llega");
        QTRY_COMPARE(hoja->actual("ANA")->arco.size(), 1);
        // Three moments, one usable. The scene given as the number 12 is accepted and kept as the
        // text "12"; the second has an empty scene and the third has no text, so both are dropped.
        responder(codigo, "/personajes/ia-arco", 200,
                  QJsonObject {{"momentos",
                                QJsonArray {QJsonObject {{"escena", 12}, {"texto", "Cae"}},
                                            QJsonObject {{"escena", ""}, {"texto", "x"}},
                                            QJsonObject {{"escena", "e1"}}}},
                               {"nota", "ignorada"}});
        QTest::mouseClick(boton(*hoja, "arco"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ficha(*hoja)->findChild<QWidget *>("propuestasArco"), 10000);
        const EstadoPersonajes::ArcoPropuesto propuesto = hoja->estado().arcoPropuesto.value("ANA");
        QCOMPARE(propuesto.momentos.size(), 1);
        QCOMPARE(propuesto.momentos.first().escena, "12");
        QCOMPARE(propuesto.momentos.first().texto, "Cae");
        // The reply carries no id, so the proposal must have received one on this side.
        QVERIFY(!propuesto.momentos.first().id.isEmpty());
        // The note of the reply is dropped when at least one moment is usable.
        QCOMPARE(propuesto.nota, QString());
        const QJsonObject pedido
            = cuerpo(m_entorno.servicio.peticiones(E::ruta(codigo, "/personajes/ia-arco"), "POST")
                         .first()
                         .toObject());
        // The request names the character and nothing else; unlike the one for "quien" it has no
        // list of fields.
        QCOMPARE(pedido, QJsonObject({{"nombre", "ANA"}}));

        // A failure keeps the proposal and shows its text under "Arco".
        responder(codigo, "/personajes/ia-arco", 500, QJsonObject {{"message", "Roto"}});
        QVERIFY(boton(*hoja, "arco"));
        QTest::mouseClick(boton(*hoja, "arco"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!hoja->estado().iaErrorArco.isEmpty(), 10000);
        QTRY_VERIFY(errorBajo(*hoja));
        // The text on screen is compared with the state's "arco" error, while the one for "quien"
        // has to remain empty.
        QCOMPARE(errorBajo(*hoja)->text(), hoja->estado().iaErrorArco);
        QVERIFY(hoja->estado().iaError.isEmpty());
        QCOMPARE(hoja->estado().arcoPropuesto.value("ANA").momentos.size(), 1);
        // This failure has no "consentimiento" flag, so it must not bring up the consent notice.
        QVERIFY(!hoja->estado().faltaConsentimiento);
    }

    // In the first row the only moment lacks its text, so the service's note is shown. In the
    // second "momentos" is not even a list and there is no note, so the sheet supplies its own
    // sentence.
    void sinMomentoUtilMuestraLaNota_data()
    {
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("nota");
        QTest::newRow("con nota") << QJsonObject {{"momentos",
                                                   QJsonArray {QJsonObject {{"escena", "e1"}}}},
                                                  {"nota", "Apenas aparece."}}
                                  << "Apenas aparece.";
        QTest::newRow("sin nada") << QJsonObject {{"momentos", "no"}}
                                  << "Nexvia no encontró momentos en que cambie.";
    }
    void sinMomentoUtilMuestraLaNota()
    {
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, nota);
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        responder(codigo, "/personajes/ia-arco", 200, respuesta);
        QTest::mouseClick(boton(*hoja, "arco"), Qt::LeftButton);
        // The same container holds proposals and note, so it appears even when there is no moment
        // to offer.
        QTRY_VERIFY_WITH_TIMEOUT(ficha(*hoja)->findChild<QWidget *>("propuestasArco"), 10000);
        QCOMPARE(ficha(*hoja)
                     ->findChild<QWidget *>("propuestasArco")
                     ->findChild<QLabel *>("nota")
                     ->text(),
                 nota);
        QVERIFY(hoja->estado().arcoPropuesto.value("ANA").momentos.isEmpty());
    }

    // While a request runs both buttons are disabled and only its own reads "Leyendo sus
    // escenas…".
    void mientrasPideAmbosBotonesEsperan()
    {
        const QString codigo = crear();
        VistaPersonajes *hoja = abrirEditor(codigo);
        QVERIFY(hoja);
        // The four-second delay keeps the request running long enough to look at the buttons. It
        // ends in a failure, which also shows that an error releases them.
        responder(codigo, "/personajes/ia-arco", 500, QJsonObject {{"message", "Tarde"}}, 4000);
        QTest::mouseClick(boton(*hoja, "arco"), Qt::LeftButton);
        // iaCargando holds the key of the section that asked, which is how just that button
        // changes its text while both are disabled.
        QTRY_VERIFY(hoja->estado().iaCargando == QStringLiteral("arco"));
        QTRY_COMPARE(boton(*hoja, "arco")->text(), "Leyendo sus escenas…");
        QVERIFY(!boton(*hoja, "arco")->isEnabled());
        QCOMPARE(boton(*hoja, "quien")->text(), "Llenar con Nexvia");
        QVERIFY(!boton(*hoja, "quien")->isEnabled());
        // The limit is well above the scripted delay of 4000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!hoja->estado().iaCargando, 15000);
        QVERIFY(boton(*hoja, "arco")->isEnabled());
        QVERIFY(boton(*hoja, "quien")->isEnabled());
    }

    // A local script has no assistant: both buttons are disabled with the hint, and pressing
    // sends nothing.
    void unGuionLocalNoEnvia()
    {
        QTemporaryDir carpeta;
        const QString ruta = QDir(carpeta.path()).filePath("Local.guion");
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                         "  <Contenido>\n";
        // Builds the local file from the same scenes the cloud tests use. The text is escaped
        // because characters such as & or < would otherwise break the XML.
        for (const QJsonValue &linea : guionEnNotacion(escenas)) {
            const QJsonObject l = linea.toObject();
            xml += "    <Elemento tipo=\"" + l.value("tipo").toString().toUtf8() + "\"><Texto>"
                + l.value("texto").toString().toHtmlEscaped().toUtf8() + "</Texto></Elemento>\n";
        }
        xml += "  </Contenido>\n</Guion>\n";
        archivo.write(xml);
        // Closing writes out what is still buffered, so the editor opened next reads the complete
        // file.
        archivo.close();
        // A local script is opened with "archivo:" plus its path in place of a service code, and
        // without the wait for consent.
        VistaPersonajes *hoja = abrirEditor(QStringLiteral("archivo:") + ruta, false);
        QVERIFY(hoja);
        QVERIFY(m_editor->sesion().esLocal());
        // From here on the log should stay empty; the final check covers the whole "guiones" path,
        // as a local script has no code to filter by.
        m_entorno.servicio.borrarPeticiones();
        for (const char *clave : {"quien", "arco"}) {
            QPushButton *b = boton(*hoja, clave);
            QVERIFY(b);
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->toolTip(), "Sube el guion a Tavorline para usar Nexvia.");
            // Qt does not deliver clicks to a disabled button, so pressing it must leave both the
            // state and the log untouched.
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QVERIFY(!hoja->estado().iaCargando);
        QVERIFY(m_entorno.servicio.peticiones("guiones").isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_VistaPersonajesIa)
#include "tst_VistaPersonajesIa.moc"
