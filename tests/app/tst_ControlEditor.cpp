/*
 * Checks ControlEditor, the state and commands behind the script editor: zoom, brief notices,
 * proposals, notes, bookmarks, scene numbers and jumps to a point of the structure. Tests of plain
 * state use a bare ControlEditor and read QSettings, which is redirected to a temporary folder and
 * cleared before each test. Tests that edit lines use the Editor struct. There a command reads the
 * cursor from the view, asks for a line through the installed reader and sends its change as a
 * signal, which the struct applies to its own list. Alerts and questions go to EscritorioPrueba,
 * where the tests inspect or answer them.
 */
#include "EscritorioPrueba.h"

#include "ventana/AccionesEditor.h"
#include "editor/ControlEditor.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Ids of the lines at blocks 1 and 2 of the test script. cursorEn takes the block number, while
// linea takes the id.
const QString encabezado = QStringLiteral("e00000001");
const QString accion = QStringLiteral("e00000002");

// Builds a line with a single unformatted run of text. Extra fields such as the scene number,
// notes or proposals go in resto.
Renglon renglon(const QString &id, const QString &tipo, const QString &texto,
                const QJsonObject &resto = {})
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// The script of the test and the links the editor bridge would install over it.
struct Editor
{
    ControlEditor control;
    VistaGuion vista;
    // The order matters, as tests address lines by block number. Block 0 lies before the first
    // scene heading, for the bookmark test, and the three spaces after "Marta" are there for the
    // note test.
    QList<Renglon> renglones {
        renglon(QStringLiteral("e00000000"), QStringLiteral("action"), QStringLiteral("Antes.")),
        renglon(encabezado, QStringLiteral("scene_heading"), QStringLiteral("INT. COCINA - NOCHE"),
                {{QStringLiteral("numero_escena"), QStringLiteral("12A")}}),
        renglon(accion, QStringLiteral("action"), QStringLiteral("Marta   cuenta monedas."))};
    EscritorioPrueba escritorio;
    // Counts the changes applied, so that a test can tell a command that wrote nothing from one
    // that wrote the same value.
    int cambios = 0;

    // The lambdas capture this, so an Editor must stay where it was built and not be copied or
    // moved.
    Editor()
    {
        vista.mostrar(renglones);
        control.vista = &vista;
        // Hands out a copy of the line, or nothing for an unknown id. Changes have to go through
        // the signal below.
        control.ponerLectorRenglon([this](const QString &id) -> std::optional<Renglon> {
            for (const Renglon &r : std::as_const(renglones)) {
                if (r.id == id)
                    return r;
            }
            return std::nullopt;
        });
        // The signal carries a function and not a new line: it is run on the live entry of the
        // list, so fields it does not touch are kept. An unknown id changes and counts nothing.
        QObject::connect(&control, &ControlEditor::cambioRenglonPedido,
                         [this](const QString &id, const ControlEditor::CambioRenglon &cambio) {
                             for (Renglon &r : renglones) {
                                 if (r.id == id) {
                                     cambio(r);
                                     ++cambios;
                                     return;
                                 }
                             }
                         });
    }

    // The id must exist, because the search result is dereferenced unchecked. The reference is to
    // the live line, so it shows changes already applied.
    const Renglon &linea(const QString &id) const
    {
        return *std::find_if(renglones.cbegin(), renglones.cend(),
                             [&](const Renglon &r) { return r.id == id; });
    }

    // Turns a block and column into a document position. With a length, the anchor stays at the
    // column and the cursor ends after the selection.
    void cursorEn(int bloque, int columna, int seleccion = 0)
    {
        QTextCursor cursor(vista.documento());
        cursor.setPosition(vista.documento()->findBlockByNumber(bloque).position() + columna);
        if (seleccion > 0)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, seleccion);
        vista.ponerCursor(cursor);
    }
};

} // namespace

class tst_ControlEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        // Must come before any QSettings() is built, as the controls read and write their state
        // through the default store.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
    }
    // Runs before each test and data row. Without it the zoom stored by one row would be the
    // starting zoom of the next.
    void init() { QSettings().clear(); }

    void valoresIniciales()
    {
        ControlEditor control;
        QCOMPARE(control.tipoActual.value(), QStringLiteral("action"));
        QCOMPARE(control.hojas.value(), 1);
        QCOMPARE(control.zoom(), 0.85);
        QCOMPARE(control.anchoEditor.value(), 1200.0);
        QVERIFY(!control.acciones().abierta(u"indiceEscenas"));
        QVERIFY(!control.mostrarBarraFormato());
        QVERIFY(control.esDueno);
        QCOMPARE(control.prefsEnfoque.value(), PrefsEnfoque(QJsonObject()));
        QVERIFY(!control.avisoBreve.value());
        QVERIFY(ControlEditor::zoomAlPellizcar());
    }

    void establecerZoom_data()
    {
        QTest::addColumn<std::optional<double>>("porcentaje");
        QTest::addColumn<double>("zoom");
        const double infinito = std::numeric_limits<double>::infinity();
        // No value means 100 %. Other values are percentages, rounded to a whole one and held
        // between 15 and 250.
        QTest::newRow("nada") << std::optional<double>() << 1.0;
        QTest::newRow("12") << std::optional<double>(12) << 0.15;
        QTest::newRow("300") << std::optional<double>(300) << 2.5;
        // A half rounds up: 84.5 gives 85 %, while 84.4 gives 84 %.
        QTest::newRow("84.5") << std::optional<double>(84.5) << 0.85;
        QTest::newRow("84.4") << std::optional<double>(84.4) << 0.84;
        // Not a number is treated like no value, because it can't be compared with the limits.
        // Infinities do compare, and end at the nearest limit.
        QTest::newRow("no es un número") << std::optional<double>(std::nan("")) << 1.0;
        QTest::newRow("infinito") << std::optional<double>(infinito) << 2.5;
        QTest::newRow("menos infinito") << std::optional<double>(-infinito) << 0.15;
        QTest::newRow("negativo") << std::optional<double>(-40) << 0.15;
    }
    void establecerZoom()
    {
        QFETCH(std::optional<double>, porcentaje);
        QFETCH(double, zoom);
        ControlEditor control;
        control.establecerZoom(porcentaje);
        QCOMPARE(control.zoom(), zoom);
        // Stored at once, and read back by the next window.
        QCOMPARE(QSettings().value(QStringLiteral("zoomEditor")).toDouble(), zoom);
        ControlEditor siguiente;
        QCOMPARE(siguiente.zoom(), zoom);
    }

    void zoomGuardadoIlegibleDaElDeSiempre()
    {
        // A text like this converts to 0, which would end up at the minimum of 0.15. The expected
        // 0.85 shows that it is taken as unreadable.
        QSettings().setValue(QStringLiteral("zoomEditor"), QStringLiteral("grande"));
        QCOMPARE(ControlEditor().zoom(), 0.85);
    }

    void cadaEscrituraSeGuarda()
    {
        ControlEditor control;
        QSignalSpy zoom(&control, &ControlEditor::zoomCambiado);
        // 0.85 is already the current zoom, so no signal is sent, but the value is still written
        // to the settings.
        control.ponerZoom(0.85);
        QCOMPARE(zoom.count(), 0);
        QCOMPARE(QSettings().value(QStringLiteral("zoomEditor")).toDouble(), 0.85);
        control.acciones().abrir(QStringLiteral("indiceEscenas"));
        control.ponerMostrarBarraFormato(true);
        // A second control built over the same store stands in for the next window.
        ControlEditor siguiente;
        QVERIFY(siguiente.acciones().abierta(u"indiceEscenas"));
        QVERIFY(siguiente.mostrarBarraFormato());
    }

    void seguirAmpliacion_data()
    {
        QTest::addColumn<double>("zoomAntes");
        QTest::addColumn<double>("ampliacion");
        QTest::addColumn<double>("zoom");
        // The rows fit a zoom of three quarters of the magnification: 1.16 gives 0.87, so nothing
        // changes, and 1.2 gives 0.9.
        QTest::newRow("menos de un punto") << 0.87 << 1.16 << 0.87;
        QTest::newRow("90 %") << 0.87 << 1.2 << 0.9;
        // 5.0 would be a zoom of 3.75 and 0.1 one of 0.075, so both are held at the limits.
        QTest::newRow("hasta el máximo") << 1.0 << 5.0 << 2.5;
        QTest::newRow("hasta el mínimo") << 1.0 << 0.1 << 0.15;
    }
    void seguirAmpliacion()
    {
        QFETCH(double, zoomAntes);
        QFETCH(double, ampliacion);
        QFETCH(double, zoom);
        ControlEditor control;
        control.ponerZoom(zoomAntes);
        control.seguirAmpliacion(ampliacion);
        QCOMPARE(control.zoom(), zoom);
    }

    void zoomAlPellizcar_data()
    {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<bool>("pellizca");
        // An invalid variant means that the key is not written at all. Pinching is on unless false
        // is stored, and an unclear text leaves it on as well.
        QTest::newRow("ausente") << QVariant() << true;
        QTest::newRow("falso") << QVariant(false) << false;
        QTest::newRow("verdadero") << QVariant(true) << true;
        QTest::newRow("otra cosa") << QVariant(QStringLiteral("quizá")) << true;
    }
    void zoomAlPellizcar()
    {
        QFETCH(QVariant, guardado);
        QFETCH(bool, pellizca);
        if (guardado.isValid())
            QSettings().setValue(QStringLiteral("zoomAlPellizcar"), guardado);
        QCOMPARE(ControlEditor::zoomAlPellizcar(), pellizca);
    }

    void octavosTexto_data()
    {
        QTest::addColumn<int>("octavos");
        QTest::addColumn<QString>("texto");
        // Zero has no whole part to show, so the fraction is written out. Exact multiples of 8
        // show the whole number alone.
        QTest::newRow("0") << 0 << "0/8";
        QTest::newRow("1") << 1 << "1/8";
        QTest::newRow("8") << 8 << "1";
        QTest::newRow("9") << 9 << "1 1/8";
        QTest::newRow("15") << 15 << "1 7/8";
        QTest::newRow("16") << 16 << "2";
        // 100 is 12 times 8 plus 4. The fraction is left in eighths and not reduced to 1/2.
        QTest::newRow("100") << 100 << "12 4/8";
        QTest::newRow("-3") << -3 << "-3/8";
        // Division truncates towards zero, so -11 splits into -1 and -3, and both parts carry the
        // sign.
        QTest::newRow("-11") << -11 << "-1 -3/8";
        QTest::newRow("-16") << -16 << "-2";
    }
    void octavosTexto()
    {
        QFETCH(int, octavos);
        QTEST(ControlEditor::octavosTexto(octavos), "texto");
    }

    void elAvisoSeVaTrasElUltimo()
    {
        // The first notice's wait is too long to end within the test: the notice goes only
        // because the second call starts the wait over, with the length it has then. No
        // interval of real time decides what this sees.
        ControlEditor control;
        control.esperaAviso = std::chrono::hours(1);
        control.avisar(QStringLiteral("primero"));
        // Gives pending events a chance to run: the first notice must still be there with its
        // hour-long wait.
        QCoreApplication::processEvents();
        QCOMPARE(control.avisoBreve.value(), std::optional<QString>(QStringLiteral("primero")));
        control.esperaAviso = std::chrono::milliseconds(50);
        control.avisar(QStringLiteral("segundo"));
        QCOMPARE(control.avisoBreve.value(), std::optional<QString>(QStringLiteral("segundo")));
        // The ten seconds are an upper bound for a slow machine. The check passes as soon as the
        // notice is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!control.avisoBreve.value(), 10000);
    }

    void elAvisoDuraCuatroSegundos()
    {
        ControlEditor control;
        // The previous test replaces this wait, so the default is checked on its own.
        QCOMPARE(control.esperaAviso, std::chrono::milliseconds(4000));
    }

    void menuPropuestaSinSesionVacio()
    {
        ControlEditor control;
        // Without a session the caller still gets a menu object, just with no actions in it.
        std::unique_ptr<QMenu> menu = control.menuPropuesta(accion, std::nullopt);
        QVERIFY(menu->actions().isEmpty());
    }

    void opcionesPropuesta_data()
    {
        using O = ControlEditor::OpcionPropuesta;
        QTest::addColumn<bool>("soloLectura");
        QTest::addColumn<bool>("puedeComentar");
        QTest::addColumn<QString>("elementoId");
        QTest::addColumn<std::optional<QString>>("propuestaId");
        QTest::addColumn<QList<O>>("opciones");
        // Whoever can edit gets all four options, whoever wrote the proposal. A reader gets at
        // most the withdrawal of their own, and needs the right to comment for it.
        const QList<O> todas {O::aceptar, O::rechazar, O::aceptarTodas, O::rechazarTodas};
        const std::optional<QString> ninguna;
        QTest::newRow("lector con comentarios, propia")
            << true << true << "propia" << ninguna << QList<O> {O::retirar};
        QTest::newRow("lector con comentarios, ajena")
            << true << true << "ajena" << ninguna << QList<O> {};
        QTest::newRow("lector sin comentarios, propia")
            << true << false << "propia" << ninguna << QList<O> {};
        QTest::newRow("editor, propia") << false << false << "propia" << ninguna << todas;
        QTest::newRow("editor, ajena") << false << false << "ajena" << ninguna << todas;
        // A new line's proposal is found by its id, and its own author counts.
        QTest::newRow("nueva ajena en renglón propio")
            << true << true << "propia" << std::optional<QString>(QStringLiteral("p2"))
            << QList<O> {};
        QTest::newRow("nueva propia en renglón ajeno")
            << true << true << "ajena" << std::optional<QString>(QStringLiteral("p1"))
            << QList<O> {O::retirar};
        // An unknown id falls back to the line's own proposal.
        QTest::newRow("id desconocido")
            << true << true << "propia" << std::optional<QString>(QStringLiteral("p9"))
            << QList<O> {O::retirar};
        // Without a proposal there is no author, which is not this user.
        QTest::newRow("renglón inexistente") << true << true << "otro" << ninguna << QList<O> {};
    }
    void opcionesPropuesta()
    {
        using O = ControlEditor::OpcionPropuesta;
        QFETCH(bool, soloLectura);
        QFETCH(bool, puedeComentar);
        QFETCH(QString, elementoId);
        QFETCH(std::optional<QString>, propuestaId);
        QFETCH(QList<O>, opciones);
        auto propuesta = [](qint64 autor) {
            return QJsonObject {{QStringLiteral("autorId"), autor}};
        };
        // A proposal for a new line is stored on an existing line, in an array, and has an id by
        // which it can be found.
        auto nuevas = [&](qint64 autor, const QString &id) {
            QJsonObject entrada = propuesta(autor);
            entrada.insert(QStringLiteral("id"), id);
            return QJsonArray {entrada};
        };
        // The authors are crossed: each line has its own proposal from one user and a new-line
        // proposal from the other. Looking at the wrong one would give the opposite answer.
        const QList<Renglon> renglones {
            renglon(QStringLiteral("propia"), QStringLiteral("action"), QStringLiteral("a"),
                    {{QStringLiteral("propuesta"), propuesta(7)},
                     {QStringLiteral("propuestasNuevas"), nuevas(8, QStringLiteral("p2"))}}),
            renglon(QStringLiteral("ajena"), QStringLiteral("action"), QStringLiteral("b"),
                    {{QStringLiteral("propuesta"), propuesta(8)},
                     {QStringLiteral("propuestasNuevas"), nuevas(7, QStringLiteral("p1"))}})};
        // The last argument, 7, is the current user, the author of the proposals named as own in
        // the rows.
        QCOMPARE(ControlEditor::opcionesPropuesta(renglones, elementoId, propuestaId, soloLectura,
                                                  puedeComentar, 7),
                 opciones);
    }

    void agregarNota_data()
    {
        QTest::addColumn<bool>("puedeComentar");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("largo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("alertas");
        QTest::newRow("selección") << true << 2 << 0 << 5 << "Marta" << 0;
        // Columns 5 to 9 hold the three spaces and "cu". The blanks are trimmed, so the note
        // quotes "cu".
        QTest::newRow("recorta los blancos") << true << 2 << 5 << 5 << "cu" << 0;
        // Nothing is left after trimming, which is answered with the same single alert as an empty
        // selection.
        QTest::newRow("sólo espacios") << true << 2 << 5 << 3 << "" << 1;
        QTest::newRow("nada seleccionado") << true << 2 << 0 << 0 << "" << 1;
        // Without the right to comment the command ends silently, although there is a valid
        // selection: no note and no alert.
        QTest::newRow("sin derecho a comentar") << false << 2 << 0 << 5 << "" << 0;
    }
    void agregarNota()
    {
        QFETCH(bool, puedeComentar);
        QFETCH(int, bloque);
        QFETCH(int, columna);
        QFETCH(int, largo);
        QFETCH(QString, texto);
        QFETCH(int, alertas);
        Editor e;
        e.control.permisosNotas.puedeComentar = puedeComentar;
        e.cursorEn(bloque, columna, largo);
        e.control.agregarNota();
        QCOMPARE(e.escritorio.alertas().size(), alertas);
        // An empty expected text means that no pending note was created, so there is nothing
        // further to compare.
        if (texto.isEmpty()) {
            QVERIFY(!e.control.notaNueva.value());
            return;
        }
        const NotaPendiente nota = *e.control.notaNueva.value();
        QCOMPARE(nota.renglonId, accion);
        QCOMPARE(nota.texto, texto);
        QVERIFY(!nota.id.isNull());
    }

    void guardarNota()
    {
        Editor e;
        const NotaPendiente pendiente {QUuid::createUuid(), accion, QStringLiteral("Marta")};
        e.control.usuario = Usuario {7, QStringLiteral("Ana"), {}, {}};
        // An empty content is not saved, and no change is even requested.
        e.control.guardarNota(pendiente, QString());
        QCOMPARE(e.cambios, 0);
        // Blanks do count as content and are stored as typed, without trimming. Notes are
        // appended, so this one comes first.
        e.control.guardarNota(pendiente, QStringLiteral("  "));
        e.control.guardarNota(pendiente, QStringLiteral("Revisar"));
        const QJsonArray notas = e.linea(accion).resto.value(u"notas").toArray();
        QCOMPARE(notas.size(), 2);
        QCOMPARE(notas.at(0).toObject().value(u"contenido").toString(), QStringLiteral("  "));
        const QJsonObject ultima = notas.at(1).toObject();
        QCOMPARE(ultima.value(u"contenido").toString(), QStringLiteral("Revisar"));
        // texto is the passage quoted from the line, and contenido is what the user wrote about
        // it.
        QCOMPARE(ultima.value(u"texto").toString(), QStringLiteral("Marta"));
        QCOMPARE(ultima.value(u"autorId").toInteger(), 7);
        QCOMPARE(ultima.value(u"autorNombre").toString(), QStringLiteral("Ana"));
        QVERIFY(!ultima.value(u"id").toString().isEmpty());
        const QString fecha = ultima.value(u"fecha").toString();
        QVERIFY(fecha.endsWith(u'Z'));
        QVERIFY(QDateTime::fromString(fecha, Qt::ISODateWithMs).isValid());
        // The part after the dot must be like "123Z", so the date is stored at UTC with
        // milliseconds.
        QCOMPARE(fecha.section(u'.', 1).size(), 4); // three digits and the Z

        // Without a user nothing is written.
        e.control.usuario.reset();
        e.control.guardarNota(pendiente, QStringLiteral("Otra"));
        QCOMPARE(e.linea(accion).resto.value(u"notas").toArray().size(), 2);
    }

    void cambiarNotasGuardaAunVacia()
    {
        Editor e;
        // The function receives the list of notes to change in place. The result is written back
        // even when it is empty, so the line ends up with an empty array where it had no key.
        e.control.cambiarNotas(accion, [](QList<QJsonObject> &notas) { notas.clear(); });
        QVERIFY(e.linea(accion).resto.value(u"notas").isArray());
        QVERIFY(e.linea(accion).resto.value(u"notas").toArray().isEmpty());
    }

    void marcadorDosVecesLoQuita()
    {
        Editor e;
        // The cursor is in the action line, but the bookmark goes to the heading of the scene that
        // contains it.
        e.cursorEn(2, 3);
        QVERIFY(!e.control.hayMarcadorEnCursor());
        e.control.alternarMarcador();
        QCOMPARE(e.linea(encabezado).resto.value(u"marcador"), QJsonValue(true));
        QVERIFY(e.control.hayMarcadorEnCursor());
        e.control.alternarMarcador();
        // Switching the bookmark off removes the key and does not store false.
        QVERIFY(!e.linea(encabezado).resto.contains(u"marcador"));
        QVERIFY(e.escritorio.alertas().isEmpty());

        // Before the first scene heading there is nothing to mark.
        e.cursorEn(0, 1);
        e.control.alternarMarcador();
        QCOMPARE(e.escritorio.alertas(),
                 QStringList {QStringLiteral(
                     "Coloca el cursor dentro de una escena antes de insertar un marcador.")});
    }

    void editarNumeroEscena_data()
    {
        QTest::addColumn<std::optional<QString>>("respuesta");
        QTest::addColumn<QJsonValue>("guardado");
        QTest::newRow("número") << std::optional<QString>(QStringLiteral(" \t14B\t "))
                                << QJsonValue(QStringLiteral("14B"));
        // A blank answer deletes the number by storing null: the key itself stays in the line, as
        // the test checks for every row.
        QTest::newRow("vacío borra con null")
            << std::optional<QString>(QStringLiteral("  ")) << QJsonValue(QJsonValue::Null);
        // An empty optional is a cancelled dialog, which must leave the 12A in place, unlike a
        // blank answer.
        QTest::newRow("cancelado") << std::optional<QString>() << QJsonValue(QStringLiteral("12A"));
    }
    void editarNumeroEscena()
    {
        QFETCH(std::optional<QString>, respuesta);
        QFETCH(QJsonValue, guardado);
        Editor e;
        QString preguntado;
        e.escritorio.escribirSiempre([&](const EscritorioPrueba::Pregunta &pedido) {
            // Message and detail are joined so that one comparison covers both. The detail is the
            // current number, offered for editing.
            preguntado = pedido.mensaje + u'|' + pedido.detalle;
            return respuesta;
        });
        e.cursorEn(1, 2);
        e.control.editarNumeroEscena();
        QCOMPARE(preguntado, QStringLiteral("Número de escena:|12A"));
        QVERIFY(e.linea(encabezado).resto.contains(u"numero_escena"));
        QCOMPARE(e.linea(encabezado).resto.value(u"numero_escena"), guardado);
    }

    void editarNumeroFueraDelEncabezado()
    {
        Editor e;
        bool preguntado = false;
        e.escritorio.escribirSiempre([&](const EscritorioPrueba::Pregunta &) {
            preguntado = true;
            return std::optional<QString>();
        });
        // Unlike the bookmark, the scene number is not looked up from inside the scene: on an
        // action line the user gets an alert and is not asked anything.
        e.cursorEn(2, 2);
        e.control.editarNumeroEscena();
        QVERIFY(!preguntado);
        QCOMPARE(e.escritorio.alertas(),
                 QStringList {QStringLiteral("Pon el cursor en un encabezado de escena primero.")});
    }

    void filasActualesSinVistaDaLasGuardadas()
    {
        ControlEditor control;
        const QList<FilaEscena> filas {FilaEscena {encabezado, QStringLiteral("1")}};
        control.filasEscenas = filas;
        // With no view to compute rows from, the stored ones are returned as they are.
        QCOMPARE(control.filasActuales(), filas);
    }

    // Going to a point of a 90-minute structure on a canvas of 40 or 50 sheets: a sheet past the
    // written ones moves nothing; the point's sheet comes to the top, at any zoom.
    void irAMomento_data()
    {
        QTest::addColumn<int>("hojas");
        QTest::addColumn<double>("desde");
        QTest::addColumn<std::optional<int>>("objetivo");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("hoja"); // -1: nothing moves

        // 50 % of 90 is sheet 45. With 40 sheets that one does not exist, and the view stays where
        // it is.
        QTest::newRow("40 hojas: la 45 no está escrita")
            << 40 << 50.0 << std::optional(90) << 1.0 << -1;
        QTest::newRow("50 hojas: la 45") << 50 << 50.0 << std::optional(90) << 1.0 << 45;
        QTest::newRow("50 hojas a 1.5: la 45") << 50 << 50.0 << std::optional(90) << 1.5 << 45;
        // 100 % of 50 would be sheet 50, but counting from 0 the last one is 49, so the jump is
        // held there.
        QTest::newRow("al 100 % del objetivo: la última")
            << 50 << 100.0 << std::optional(50) << 1.0 << 49;
        QTest::newRow("sin objetivo") << 50 << 50.0 << std::optional<int>() << 1.0 << -1;
        // A target of 0 is treated like no target and does not jump to the first sheet.
        QTest::newRow("objetivo 0") << 50 << 50.0 << std::optional(0) << 1.0 << -1;
    }
    void irAMomento()
    {
        QFETCH(int, hojas);
        QFETCH(double, desde);
        QFETCH(std::optional<int>, objetivo);
        QFETCH(qreal, zoom);
        QFETCH(int, hoja);

        QWidget ventana;
        auto *disposicion = new QVBoxLayout(&ventana);
        auto *vista = new VistaGuion(&ventana);
        disposicion->addWidget(vista);
        // The window is lower than one sheet, so the view has to scroll, and the scroll position
        // can be measured.
        ventana.resize(1000, 700);
        auto *lienzo = new Lienzo(*vista);
        lienzo->ponerHojas(hojas);
        vista->ponerZoom(zoom);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        ControlEditor control;
        control.vista = vista;
        // The control keeps its own count of sheets, so it must be set to the same number as the
        // canvas.
        control.hojas = hojas;
        // Top edge of the visible area in scene coordinates, so that the expected position is the
        // same at any zoom.
        const auto arriba = [vista] {
            return vista->mapToScene(vista->viewport()->rect().topLeft()).y();
        };
        const qreal antes = arriba();

        control.irAMomento({QStringLiteral("Punto"), desde, desde, {}}, objetivo);

        if (hoja < 0) {
            QCOMPARE(arriba(), antes);
            return;
        }
        // Sheets follow each other every 828 units after a margin of 16: sheet 45 starts at 16 +
        // 37260 = 37276.
        const qreal esperado = 16 + hoja * 828.0;
        // Scrolling moves by whole pixels, and a pixel is 1/zoom scene units, so the position may
        // be off by that much: about 0.67 at a zoom of 1.5.
        QVERIFY2(std::abs(arriba() - esperado) <= 1.0 / zoom,
                 qPrintable(QStringLiteral("%1 en vez de %2").arg(arriba()).arg(esperado)));
        // Nothing without the text view.
        control.vista = nullptr;
        // This asks for the start of the script, so a view that still obeyed would leave the sheet
        // reached above.
        control.irAMomento({QStringLiteral("Punto"), 0, 0, {}}, objetivo);
        QVERIFY(std::abs(arriba() - esperado) <= 1.0 / zoom);
    }

private:
    // Keeps the folder of the settings file for the whole run and deletes it with the test object.
    QTemporaryDir m_carpeta;
};

REGISTRAR_PRUEBA(tst_ControlEditor)
#include "tst_ControlEditor.moc"
