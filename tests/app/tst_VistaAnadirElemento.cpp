/*
 * Tests how selected script text becomes a breakdown element of a scene. The work has two steps: a
 * selection makes ControlEditor publish a request with the text and its scene, or raise an alert;
 * then the request and a category change the catalogue and the scene's elements. Paginas joins
 * session, control and editor and answers questions from a queue, while the dialog tests drive
 * VistaAnadirElemento with a click or a key. Results are read from the session, where an unchanged
 * versionDesglose shows that nothing was written.
 */
#include "desglose/VistaAnadirElemento.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

const QString sinTexto = u"Selecciona un texto en el guion antes de añadir un elemento."_s;
const QString sinEscena = u"Este texto no pertenece a ninguna escena todavía — agrega un "
                          u"encabezado de escena antes de usar \"Añadir elemento\"."_s;

// An editor over a real session, with the alerts and questions answered by the test.
struct Paginas
{
    // Member order matters: the editor is built from the session and the control, so it is
    // declared after them and destroyed before them.
    EscritorioPrueba escritorio;
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    // Each question as one text: its message, a blank line and its detail.
    QStringList preguntas;
    // The button each question gets, by index; "Cancelar" when none is left.
    QList<int> respuestas;

    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        // The handler keeps this, so the object must stay at one address; abrir therefore hands it
        // out by pointer. With three buttons and no answer queued it returns 3 - 1 = 2, the last
        // one.
        escritorio.elegirSiempre([this](const EscritorioPrueba::Pregunta &pregunta) {
            preguntas.append(pregunta.mensaje + u"\n\n" + pregunta.detalle);
            return respuestas.isEmpty() ? int(pregunta.botones.size()) - 1 : respuestas.takeFirst();
        });
    }

    VistaGuion &vista() const { return editor->vista(); }

    // Offsets count from the start of the block and are turned into document positions. Equal
    // offsets leave a bare cursor with no selection; otherwise the anchor stays at desde and the
    // cursor ends at hasta.
    void seleccionar(int bloque, int desde, int hasta) const
    {
        const int inicio = vista().documento()->findBlockByNumber(bloque).position();
        QTextCursor cursor(vista().documento());
        cursor.setPosition(inicio + desde);
        cursor.setPosition(inicio + hasta, QTextCursor::KeepAnchor);
        vista().ponerCursor(cursor);
    }

    // Keeps the catalogue's order, which the tests rely on to tell the first item of a name from
    // one added later.
    QList<QJsonObject> deCategoria(const QString &categoria) const
    {
        QList<QJsonObject> lista;
        for (const QJsonObject &item : sesion->catalogoDesglose()) {
            if (item.value(u"categoria").toString() == categoria)
                lista.append(item);
        }
        return lista;
    }

    // linea is an index into the session's lines and must exist. A line without the field gives an
    // empty array, so a scene with no elements needs no special case.
    QJsonArray elementos(int linea = 0) const
    {
        return sesion->renglones().at(linea).resto.value(u"elementosDesglose").toArray();
    }

    // Builds the request directly, without a selection. The scene is the script's first line, so
    // the tests that use it start with a heading; a test about another scene replaces escenaId.
    PeticionElemento peticion(const QString &texto) const
    {
        return {QUuid::createUuid(), texto, sesion->renglones().at(0).id};
    }
};

// The catalogue abrir starts from: one item, c1, against which the name matches are tested.
const QJsonArray pistola {
    QJsonObject {{"id", "c1"}, {"categoria", "Props"}, {"nombre", "Pistola"}}};

// The expected question quotes the text as requested, spaces and capitals included, and not the
// catalogue's name. Both values go in through one arg call, so a %2 inside the text would not be
// replaced.
QString pregunta(const QString &texto, const QString &categoria)
{
    return u"¿Es el mismo elemento?\n\nYa existe \"%1\" en %2. ¿Es el mismo elemento (se agregará "
           u"también a esta escena) o uno distinto que sólo coincide en el nombre?"_s.arg(
               texto, categoria);
}

} // namespace

// Adding a selected text as a breakdown element: the request, the category chooser and the
// decision, on a real session against the stand-in service.
class tst_VistaAnadirElemento : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // extra is taken by value, so adding the catalogue does not touch the caller's object; a
    // catalogue already in it is replaced.
    std::unique_ptr<Paginas> abrir(const QStringList &textos, QJsonObject extra = {})
    {
        extra.insert("catalogo", pistola);
        return std::make_unique<Paginas>(E::abrir(m_entorno.crearGuion(textos, extra)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaAnadirElemento").isEmpty(), "entorno");
    }
    // Qt Test runs this before each test function and each data row, so a script or catalogue
    // changed by one test does not reach the next.
    void init() { m_entorno.reiniciar(); }

    void laPeticion_data()
    {
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("alerta");
        QTest::newRow("solo el cursor") << 1 << 4 << 4 << QString() << sinTexto;
        // Offsets 4 to 7 cover three of the four spaces after "Saca": there is a selection, but it
        // counts as no text.
        QTest::newRow("solo blancos") << 1 << 4 << 7 << QString() << sinTexto;
        QTest::newRow("en el encabezado") << 0 << 5 << 9 << u"CASA"_s << QString();
        // Offsets 0 to 9 take "Una", the line separator, "mesa" and the space after it. The
        // expected text shows the separator turned into a space and the trailing blank removed.
        QTest::newRow("a través de un salto suave") << 2 << 0 << 9 << u"Una mesa"_s << QString();
    }

    void laPeticion()
    {
        QFETCH(int, bloque);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, texto);
        QFETCH(QString, alerta);
        auto p = abrir({"INT. CASA - DIA", "Saca    la PISTOLA.", "Una\u2028mesa roja."});
        p->seleccionar(bloque, desde, hasta);
        p->control.anadirElemento();
        if (alerta.isEmpty()) {
            QVERIFY(p->escritorio.alertas().isEmpty());
            const std::optional<PeticionElemento> peticion = p->control.peticionElemento.value();
            QVERIFY(peticion);
            QCOMPARE(peticion->texto, texto);
            QCOMPARE(peticion->escenaId, p->sesion->renglones().at(0).id);
        } else {
            QCOMPARE(p->escritorio.alertas(), QStringList {alerta});
            QVERIFY(!p->control.peticionElemento.value());
        }
    }

    void antesDelPrimerEncabezadoNoHayEscena()
    {
        auto p = abrir({"Una mesa roja.", "INT. CASA - DIA"});
        // The stand-in's first line is a heading: make it action, as the user would.
        p->seleccionar(0, 0, 0);
        p->vista().cambiarTipo(u"action"_s);
        // The session is read after this call, and the next check makes sure that the new type has
        // reached it before the selection is tried.
        p->editor->coordinador().vaciar();
        QCOMPARE(p->sesion->renglones().at(0).tipo, u"action"_s);
        // Selects "mesa", so the text is valid and the alert can come only from the missing scene.
        // The heading below it does not count.
        p->seleccionar(0, 4, 8);
        p->control.anadirElemento();
        QCOMPARE(p->escritorio.alertas(), QStringList {sinEscena});
        QVERIFY(!p->control.peticionElemento.value());
    }

    void enSoloLecturaNoHaceNada()
    {
        const QString codigo = m_entorno.crearGuion(
            {"INT. CASA - DIA", "Saca la PISTOLA."},
            {{"dueno", m_entorno.beto.id},
             {"catalogo", pistola},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "comentador"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        // Beto, the owner, opens and closes the script before the token passes to Ana, whose role
        // in it is comentador. The check on soloLectura confirms the setup before anything is
        // tried.
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        Paginas p(E::abrir(codigo));
        QVERIFY(p.sesion->soloLectura());
        // Offsets 8 to 15 are exactly "PISTOLA"; a valid selection shows that the silence comes
        // from the read-only session and not from an empty text.
        p.seleccionar(1, 8, 15);
        p.control.anadirElemento();
        QVERIFY(p.escritorio.alertas().isEmpty());
        QVERIFY(!p.control.peticionElemento.value());
        const int version = p.sesion->versionDesglose();
        // The second step is tried on its own too, with a name the catalogue lacks, so in a
        // writable session it would not stop at a question.
        p.control.anadirElemento(p.peticion(u"Mesa"_s), u"Props"_s);
        QCOMPARE(p.sesion->versionDesglose(), version);
        QVERIFY(p.preguntas.isEmpty());
    }

    // «  PISTOLA » matches «Pistola» in Props: the scene does not refer to it yet, so the user
    // is asked; "Es el mismo" links the scene to that item.
    void elMismoNombreEnLaCategoriaPregunta()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        p->respuestas = {0};
        p->control.anadirElemento(p->peticion(u"  PISTOLA "_s), u"Props"_s);
        QCOMPARE(p->preguntas, QStringList {pregunta(u"  PISTOLA "_s, u"Props"_s)});
        QCOMPARE(p->deCategoria(u"Props"_s).size(), 1);
        QCOMPARE(p->elementos().size(), 1);
        QCOMPARE(p->elementos().at(0).toObject().value("catalogoId"), QJsonValue("c1"));
        // The stored text loses the outer spaces but keeps its capitals, while the question above
        // quoted it untrimmed.
        QCOMPARE(p->elementos().at(0).toObject().value("texto"), QJsonValue("PISTOLA"));
    }

    void otraCategoriaCreaUnItemNuevo()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        // Names are matched within a category: Props already has a "Pistola", yet Wardrobe does
        // not, so a new item is made without asking and the scene points to its id.
        p->control.anadirElemento(p->peticion(u"PISTOLA"_s), u"Wardrobe"_s);
        QVERIFY(p->preguntas.isEmpty());
        const QList<QJsonObject> vestuario = p->deCategoria(u"Wardrobe"_s);
        QCOMPARE(vestuario.size(), 1);
        QCOMPARE(vestuario.first().value("nombre"), QJsonValue("PISTOLA"));
        QCOMPARE(p->elementos().at(0).toObject().value("catalogoId"),
                 vestuario.first().value("id"));
        QCOMPARE(p->deCategoria(u"Props"_s).size(), 1);
    }

    void yaAgregadoSinGrafiaNuevaAvisa()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        p->respuestas = {0};
        p->control.anadirElemento(p->peticion(u"PISTOLA"_s), u"Props"_s);
        const int version = p->sesion->versionDesglose();
        // The scene now holds "PISTOLA", which differs from "pistola" in case alone, so there is
        // no new spelling to store. The alert uses the catalogue's name, and the question count
        // stays at 1.
        p->control.anadirElemento(p->peticion(u"pistola"_s), u"Props"_s);
        QCOMPARE(p->escritorio.alertas(),
                 QStringList {u"\"Pistola\" ya está agregado a esta escena."_s});
        QCOMPARE(p->sesion->versionDesglose(), version);
        QCOMPARE(p->preguntas.size(), 1);
    }

    // The scene refers to the item under another text: the selection becomes a further spelling.
    void yaAgregadoConOtraGrafiaLaSuma()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca el arma, la PISTOLA."});
        // Writes the element straight into the scene, so that it refers to c1 as "arma" and the
        // name "Pistola" comes in through the catalogue alone.
        p->sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &) {
            renglones[0].resto.insert(u"elementosDesglose"_s,
                                      QJsonArray {QJsonObject {{"id", "el1"},
                                                               {"catalogoId", "c1"},
                                                               {"categoria", "Props"},
                                                               {"texto", "arma"}}});
            return true;
        });
        p->control.anadirElemento(p->peticion(u"PISTOLA"_s), u"Props"_s);
        QVERIFY(p->escritorio.alertas().isEmpty());
        QVERIFY(p->preguntas.isEmpty());
        QCOMPARE(p->elementos().size(), 1);
        // textos holds the further spellings, so "arma", kept in texto, is not repeated in it.
        QCOMPARE(p->elementos().at(0).toObject().value("textos"),
                 QJsonValue(QJsonArray {"PISTOLA"}));
    }

    void esDistintoCreaOtroYLuegoGanaElPrimero()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA.", "EXT. PATIO - NOCHE"});
        p->respuestas = {1};
        p->control.anadirElemento(p->peticion(u"Pistola"_s), u"Props"_s);
        const QList<QJsonObject> props = p->deCategoria(u"Props"_s);
        QCOMPARE(props.size(), 2);
        QCOMPARE(props.at(0).value("nombre"), props.at(1).value("nombre"));
        // The new item comes after c1 in the catalogue, and the scene must point to it and not to
        // the old one of the same name.
        QCOMPARE(p->elementos().at(0).toObject().value("catalogoId"), props.at(1).value("id"));

        // Another scene: the question again, and "the same" means the first item.
        p->respuestas = {0};
        PeticionElemento otra = p->peticion(u"pistola"_s);
        otra.escenaId = p->sesion->renglones().at(2).id;
        p->control.anadirElemento(otra, u"Props"_s);
        QCOMPARE(p->preguntas.size(), 2);
        // Two items now match "pistola"; the answer 0 links the first in catalogue order, c1, even
        // though the other was added last.
        QCOMPARE(p->elementos(2).at(0).toObject().value("catalogoId"), QJsonValue("c1"));
    }

    void cancelarNoEscribe()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        const int version = p->sesion->versionDesglose();
        // Index 2 is the third button, which leaves the version, and with it the catalogue and the
        // scene, as they were.
        p->respuestas = {2};
        p->control.anadirElemento(p->peticion(u"Pistola"_s), u"Props"_s);
        QCOMPARE(p->preguntas.size(), 1);
        QCOMPARE(p->sesion->versionDesglose(), version);
        QVERIFY(p->elementos().isEmpty());
    }

    // A real click on a category: the chooser is gone before the question shows.
    void elegirCierraAntesDePreguntar()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        QWidget ventana;
        ventana.show();
        auto *vista = new VistaAnadirElemento(p->peticion(u"pistola"_s), p->control, &ventana);
        vista->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog deletes itself on closing, so the question handler looks at it through a
        // QPointer, which turns null instead of dangling.
        QPointer<VistaAnadirElemento> debil(vista);
        // Starts as true so that the test also fails if the question never comes. The handler set
        // below replaces the one of Paginas, which is why preguntas is not used here.
        bool abiertaAlPreguntar = true;
        p->escritorio.elegirSiempre([&](const EscritorioPrueba::Pregunta &) {
            abiertaAlPreguntar = debil && debil->isVisible();
            return 0;
        });
        vista->open();
        QVERIFY(QTest::qWaitForWindowExposed(vista));
        QCOMPARE(vista->width(), 420);
        auto *props = vista->findChild<QAbstractButton *>(u"categoria-Props"_s);
        QVERIFY(props);
        QVERIFY(!vista->findChild<QAbstractButton *>(u"categoria-Locaciones"_s));
        QTest::mouseClick(props, Qt::LeftButton);
        // Waits with the event loop running, because the addition may come after the click has
        // returned.
        QTRY_COMPARE(p->elementos().size(), 1);
        QVERIFY(!abiertaAlPreguntar);
        QCOMPARE(p->elementos().at(0).toObject().value("catalogoId"), QJsonValue("c1"));
    }

    void escapeCierraSinAnadir()
    {
        auto p = abrir({"INT. CASA - DIA", "Saca la PISTOLA."});
        VistaAnadirElemento vista(p->peticion(u"pistola"_s), p->control);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        const int version = p->sesion->versionDesglose();
        QTest::keyClick(&vista, Qt::Key_Escape);
        QVERIFY(!vista.isVisible());
        QCOMPARE(vista.result(), int(QDialog::Rejected));
        // Gives work left in the event queue a chance to run, so a late addition would show in the
        // version compared next.
        QCoreApplication::processEvents();
        QCOMPARE(p->sesion->versionDesglose(), version);
        QVERIFY(p->preguntas.isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_VistaAnadirElemento)
#include "tst_VistaAnadirElemento.moc"
