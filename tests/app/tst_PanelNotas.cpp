/*
 * Checks that notes and proposed changes stored on script lines appear in the notes panel, and
 * that clicking its buttons changes the script as expected. A test describes its lines as JSON,
 * has them created through the service, opens them in a session and places an editor and a panel
 * on that session. Clicks go in through the panel; results are read back from its tabs and cards,
 * from the session's lines and, for reports, from the service. The environment with its accounts
 * is shared and reset before each test, and the account token must be set before a session is
 * opened.
 */
#include "notas/PanelNotas.h"

#include "EntornoSesion.h"

#include "ventana/AccionesEditor.h"
#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>

using E = EntornoSesion;

namespace {

// Builds a line with one unformatted run of text. Notes and proposals travel in resto under the
// keys "notas", "propuesta" and "propuestasNuevas".
Renglon linea(const QString &id, const QString &texto, const QJsonObject &resto = {},
              const QString &tipo = QStringLiteral("action"))
{
    return Renglon(id, tipo, {Tramo {texto, {}}}, std::nullopt, resto);
}

// A note counts as resolved through the presence of the "resuelta" object, which also names who
// resolved it; an open note lacks the key altogether.
QJsonObject nota(const QString &id, const QString &contenido, bool resuelta = false)
{
    QJsonObject n {
        {"id", id}, {"contenido", contenido}, {"autorNombre", "Carla"}, {"autorId", 999}};
    if (resuelta)
        n.insert("resuelta", QJsonObject {{"porId", 999}, {"porNombre", "Carla"}});
    return n;
}

// The id is "ep" plus the first seven characters of the text: "Entra Ana, tarde." gives "epEntra
// A". Texts used in one script should differ within those seven characters to keep their ids
// apart.
QJsonObject cambio(const QString &texto, qint64 autor)
{
    return {{"id", QString("ep" + texto.left(7))},
            {"tipo", "cambio"},
            {"texto", texto},
            {"autorId", autor},
            {"autorNombre", "Alguien"}};
}

// Proposes a whole new line after the one that carries it. With an empty id the key is left out,
// which is how the tests make an entry that can't be resolved.
QJsonObject nueva(const QString &id, const QString &texto)
{
    QJsonObject entrada {{"texto", texto}, {"elTipo", "action"}, {"autorId", 999}};
    if (!id.isEmpty())
        entrada.insert("id", id);
    return entrada;
}

// The editor's pages and the notes panel beside them, on one session.
struct Ventana
{
    // Declared first so that it is destroyed last: the editor and the panel are built on
    // references to the session and to control, and members go in reverse order.
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    std::unique_ptr<PanelNotas> panel;

    // Takes over the session, which must not be null. The parameter has been moved from by the
    // time the widgets are built, so they are given the member.
    explicit Ventana(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
        , panel(std::make_unique<PanelNotas>(*sesion, control))
    {
        editor->resize(900, 600);
        editor->show();
        panel->resize(PanelNotas::ancho, 700);
        panel->show();
    }

    QTabBar *pestanas() const { return panel->findChild<QTabBar *>("pestanas"); }

    QStringList textosPestanas() const
    {
        QStringList textos;
        for (int i = 0; i < pestanas()->count(); ++i)
            textos.append(pestanas()->tabText(i));
        return textos;
    }

    // Clicks the middle of the tab as a user would. The index must exist: 0 is open, 1 is
    // resolved, and 2 is there only while the suggestions tab is shown.
    void elegir(int pestana) const
    {
        QTest::mouseClick(pestanas(), Qt::LeftButton, {}, pestanas()->tabRect(pestana).center());
    }

    // New cards are shown and laid out from the event loop; the old ones are hidden at once and
    // deleted later.
    static void asentar()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The cards or rows shown now, in order.
    QList<QWidget *> tarjetas(const char *nombre) const
    {
        // Without this, cards built by the last click might not be laid out yet, and their y would
        // be meaningless for the sort.
        asentar();
        QList<QWidget *> lista;
        for (QWidget *w : panel->findChildren<QWidget *>(QLatin1String(nombre))) {
            // Replaced cards are still children until they are deleted, so findChildren returns
            // them too; being hidden is what tells them apart.
            if (!w->isHidden())
                lista.append(w);
        }
        // findChildren follows the object tree, not the screen. Sorting by y lets the tests say
        // "first card" and mean the top one.
        std::sort(lista.begin(), lista.end(),
                  [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return lista;
    }

    // Gives object names in child order, hidden buttons included. An empty list therefore means
    // that the card has no buttons at all, not merely none in sight.
    static QStringList botones(const QWidget *tarjeta)
    {
        QStringList nombres;
        for (const QPushButton *b : tarjeta->findChildren<QPushButton *>())
            nombres.append(b->objectName());
        return nombres;
    }

    static void pulsar(const QWidget *dentro, const char *nombre)
    {
        QTest::mouseClick(dentro->findChild<QPushButton *>(QLatin1String(nombre)), Qt::LeftButton);
    }

    // Text of the empty-list message on show, or a null string when there is none. It settles
    // first, as old messages linger hidden just like old cards.
    QString vacio() const
    {
        asentar();
        for (const QLabel *l : panel->findChildren<QLabel *>("vacio")) {
            if (!l->isHidden())
                return l->text();
        }
        return {};
    }
};

} // namespace

// The notes panel on a real session against the stand-in service, with real clicks.
class tst_PanelNotas : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Creates a script owned by Ana and returns its code. Owner, title and content are inserted
    // last and win over the same keys in extra, which is meant for further fields such as "roles".
    QString crearGuion(const QList<Renglon> &lineas, QJsonObject extra = {})
    {
        QJsonArray contenido;
        for (const Renglon &renglon : lineas)
            contenido.append(renglon.elemento([](const QList<Tramo> &) { return std::nullopt; }));
        extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Prueba");
        extra.insert("contenido", contenido);
        const QString codigo = m_entorno.servicio.gancho("POST", "guiones", extra)
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        // Opened and closed once here, so the session a test opens is never the script's first.
        E::abrir(codigo)->cerrar();
        return codigo;
    }

    // Returns null if the panel's window never gets exposed, so each caller checks the result
    // before using it.
    std::unique_ptr<Ventana> abrir(const QList<Renglon> &lineas)
    {
        auto ventana = std::make_unique<Ventana>(E::abrir(crearGuion(lineas)));
        return QTest::qWaitForWindowExposed(ventana->panel.get()) ? std::move(ventana) : nullptr;
    }

    // Counts the requests that report a resolved proposal of this script; the test with the
    // service expects none for a withdrawal and exactly one for an acceptance.
    qsizetype informes(const QString &codigo)
    {
        return m_entorno.peticiones(E::ruta(codigo, "/propuesta-resuelta"), "POST");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_PanelNotas").isEmpty(), "entorno"); }
    // Runs before each test function, so requests and accounts changed by one test don't carry
    // over to the next.
    void init() { m_entorno.reiniciar(); }

    void sinNotasNiPropuestas()
    {
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading")});
        QVERIFY(v);
        // With no proposals the third tab is missing altogether, rather than shown with a zero.
        QCOMPARE(v->textosPestanas(), QStringList({"Abiertas (0)", "Resueltas (0)"}));
        QCOMPARE(v->vacio(), "No hay notas abiertas.");
        v->elegir(1);
        QCOMPARE(v->panel->filtro(), "resueltas");
        QCOMPARE(v->vacio(), "Todavía no hay notas resueltas.");
    }

    // Resolving a note moves it to the resolved tab at once, with both counts.
    void resolverMueveLaNota()
    {
        // Two open notes, one already resolved and one proposal on the same line give the starting
        // counts 2, 1 and 1.
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                        linea("e1", "Entra Ana.",
                              {{"notas",
                                QJsonArray {nota("n1", "¿Quién?"), nota("n2", "Ok."),
                                            nota("n3", "Hecho.", true)}},
                               {"propuesta", cambio("Entra Ana, tarde.", 999)}})});
        QVERIFY(v);
        QCOMPARE(v->textosPestanas(),
                 QStringList({"Abiertas (2)", "Resueltas (1)", "Sugerencias (1)"}));
        QCOMPARE(v->tarjetas("tarjetaNota").size(), 2);

        // Cards are fetched anew for each step, because resolving a note rebuilds the list and
        // earlier pointers may refer to hidden cards.
        Ventana::pulsar(v->tarjetas("tarjetaNota").at(0), "resolver");
        QCOMPARE(v->textosPestanas(),
                 QStringList({"Abiertas (1)", "Resueltas (2)", "Sugerencias (1)"}));
        QCOMPARE(v->tarjetas("tarjetaNota").size(), 1);
        // The note is marked in place: n1 is still the first entry of the array and now carries
        // the name of the account that resolved it.
        const QJsonObject resuelta
            = v->sesion->renglones().at(1).resto.value("notas").toArray().at(0).toObject();
        QCOMPARE(resuelta.value("resuelta").toObject().value("porNombre").toString(), "Ana");

        v->elegir(1);
        const QList<QWidget *> resueltas = v->tarjetas("tarjetaNota");
        QCOMPARE(resueltas.size(), 2);
        // n1 comes before n3, so the resolved list follows the order in the script and not the
        // time of resolving.
        QCOMPARE(resueltas.at(0)->findChild<QLabel *>("resueltaPor")->text(), "Resuelta por Ana");
        Ventana::pulsar(resueltas.at(0), "reabrir");
        QCOMPARE(v->textosPestanas(),
                 QStringList({"Abiertas (2)", "Resueltas (1)", "Sugerencias (1)"}));
    }

    // "Responder" opens the note sheet on the note; without comment rights there is nothing to
    // press but the resolution still shows.
    void responderYSinDerechos()
    {
        // Roles are keyed by the account id written as text. Beto may only read, while Ana, the
        // owner, needs no entry.
        const QString codigo = crearGuion(
            {linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
             linea("e1", "Entra Ana.",
                   {{"notas", QJsonArray {nota("n1", "¿Quién?"), nota("n2", "Hecho.", true)}}})},
            {{"roles", QJsonObject {{QString::number(m_entorno.beto.id), "lector"}}}});
        {
            // The block closes the session and destroys Ana's window before the token changes, so
            // the second session is opened as Beto.
            Ventana v(E::abrir(codigo));
            QVERIFY(QTest::qWaitForWindowExposed(v.panel.get()));
            Ventana::pulsar(v.tarjetas("tarjetaNota").at(0), "responder");
            // The sheet is told both the note's id and the id of the line that holds it.
            QCOMPARE(v.control.notaAbierta.value(), std::optional(NotaAbierta {"n1", "e1"}));
            v.sesion->cerrar();
        }
        Cuenta::shared().setToken(m_entorno.beto.token);
        Ventana lector(E::abrir(codigo));
        QVERIFY(QTest::qWaitForWindowExposed(lector.panel.get()));
        QVERIFY(!lector.control.permisosNotas.puedeComentar);
        QCOMPARE(Ventana::botones(lector.tarjetas("tarjetaNota").at(0)), QStringList());
        lector.elegir(1);
        const QWidget *resuelta = lector.tarjetas("tarjetaNota").at(0);
        QCOMPARE(Ventana::botones(resuelta), QStringList());
        QCOMPARE(resuelta->findChild<QLabel *>("resueltaPor")->text(), "Resuelta por Carla");
        lector.sesion->cerrar();
    }

    void lasRespuestasSeDespliegan()
    {
        // The reply has an id and a text but no author; it still counts, and a single one takes
        // the singular label.
        QJsonObject conRespuesta = nota("n1", "¿Quién?");
        conRespuesta.insert("respuestas",
                            QJsonArray {QJsonObject {{"id", "r1"}, {"contenido", "Ana."}}});
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                        linea("e1", "Entra Ana.", {{"notas", QJsonArray {conRespuesta}}})});
        QVERIFY(v);
        QPushButton *ver = v->tarjetas("tarjetaNota").at(0)->findChild<QPushButton *>("respuestas");
        QCOMPARE(ver->text(), "1 respuesta");
        QTest::mouseClick(ver, Qt::LeftButton);
        // The panel remembers unfolded notes by id, which is what lets a rebuilt card come back
        // unfolded. The card is looked up again for that reason, and a second click folds it.
        QVERIFY(v->panel->desplegadas().contains("n1"));
        QVERIFY(v->tarjetas("tarjetaNota").at(0)->findChild<QWidget *>("respuestasDesplegadas"));
        Ventana::pulsar(v->tarjetas("tarjetaNota").at(0), "respuestas");
        QVERIFY(!v->tarjetas("tarjetaNota").at(0)->findChild<QWidget *>("respuestasDesplegadas"));
    }

    // A click on a card outside its buttons takes the text to its line.
    void unClicLlevaALaLinea()
    {
        auto v
            = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"), linea("e1", "Entra Ana."),
                     linea("e2", "Sale Beto.", {{"notas", QJsonArray {nota("n1", "¿Por?")}}})});
        QVERIFY(v);
        QWidget *carta = v->tarjetas("tarjetaNota").at(0);
        // The click lands on the text label inside the card, so the label must not swallow it.
        QTest::mouseClick(carta->findChild<QLabel *>("contenido"), Qt::LeftButton);
        // Script lines and text blocks match one to one: e0, e1 and e2 are blocks 0, 1 and 2. The
        // caret goes to the start of the line.
        QCOMPARE(v->editor->vista().cursor().block().blockNumber(), 2);
        QCOMPARE(v->editor->vista().cursor().positionInBlock(), 0);
    }

    void unaSolaPropuestaNoOfreceTodas()
    {
        auto v
            = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                     linea("e1", "Entra Ana.", {{"propuesta", cambio("Entra Ana, tarde.", 999)}})});
        QVERIFY(v);
        v->elegir(2);
        QCOMPARE(v->panel->filtro(), "sugerencias");
        // The row for accepting everything needs more than one proposal; with three, as in a later
        // test, it is there.
        QCOMPARE(v->tarjetas("todas").size(), 0);
        const QList<QWidget *> filas = v->tarjetas("filaSugerencia");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas.at(0)->findChild<QLabel *>("descripcion")->text(),
                 "Cambiar «Entra Ana.» por «Entra Ana, tarde.»");
        QCOMPARE(filas.at(0)->findChild<QLabel *>("autor")->text(), "Alguien sugiere");
        QCOMPARE(Ventana::botones(filas.at(0)), QStringList({"rechazar", "aceptar"}));

        // Resolving the last proposal keeps the chosen tab, now empty.
        Ventana::pulsar(filas.at(0), "aceptar");
        QCOMPARE(v->sesion->renglones().at(1).texto(), "Entra Ana, tarde.");
        QCOMPARE(v->textosPestanas(),
                 QStringList({"Abiertas (0)", "Resueltas (0)", "Sugerencias (0)"}));
        // The tab must not vanish under the user while it is selected, even though its count has
        // dropped to zero.
        QCOMPARE(v->pestanas()->currentIndex(), 2);
        QCOMPARE(v->vacio(), "No hay sugerencias pendientes.");

        // Another tab chosen, the empty suggestions tab goes.
        v->elegir(0);
        QCOMPARE(v->textosPestanas(), QStringList({"Abiertas (0)", "Resueltas (0)"}));
    }

    // A proposal without author, date or text still has its row.
    void unaPropuestaIncompleta()
    {
        auto v
            = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                     linea("e1", "Entra Ana.", {{"propuesta", QJsonObject {{"tipo", "cambio"}}}})});
        QVERIFY(v);
        v->elegir(2);
        const QList<QWidget *> filas = v->tarjetas("filaSugerencia");
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas.at(0)->findChild<QLabel *>("autor")->text(), "? sugiere");
        QCOMPARE(filas.at(0)->findChild<QLabel *>("iniciales")->text(), "?");
        QCOMPARE(filas.at(0)->findChild<QLabel *>("descripcion")->text(),
                 "Cambiar «Entra Ana.» por «»");
        QCOMPARE(filas.at(0)->findChild<QLabel *>("edad")->text(), QString());
    }

    // "Aceptar todas" on three proposed lines makes three lines in the order shown, one edit each.
    void aceptarTodasEnOrden()
    {
        // All three entries hang on e1. Putting each one directly after e1 would give Tres, Dos,
        // Uno, so each accepted line has to go after the one before it.
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                        linea("e1", "Entra Ana.",
                              {{"propuestasNuevas",
                                QJsonArray {nueva("n1", "Uno."), nueva("n2", "Dos."),
                                            nueva("n3", "Tres.")}}})});
        QVERIFY(v);
        v->elegir(2);
        QCOMPARE(v->tarjetas("filaSugerencia").size(), 3);
        // The spy starts after the script is open, so it counts only the edits made by accepting.
        QSignalSpy ediciones(v->sesion.get(), &SesionGuion::renglonesCambiados);
        Ventana::pulsar(v->tarjetas("todas").at(0), "aceptarTodas");
        QCOMPARE(E::textos(v->sesion->renglones()),
                 QStringList({"INT. CASA - DIA", "Entra Ana.", "Uno.", "Dos.", "Tres."}));
        // The new line takes over the id of its proposal instead of getting a fresh one.
        QCOMPARE(v->sesion->renglones().at(2).id, "n1");
        QCOMPARE(ediciones.count(), 3);
        QCOMPARE(v->vacio(), "No hay sugerencias pendientes.");
    }

    // An entry without an id offers nothing, and the others around it are all accepted.
    void unaEntradaSinIdNoSeResuelve()
    {
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
                        linea("e1", "Entra Ana.",
                              {{"propuestasNuevas",
                                QJsonArray {nueva("n1", "Uno."), nueva({}, "Sin id."),
                                            nueva("n3", "Tres.")}}})});
        QVERIFY(v);
        v->elegir(2);
        const QList<QWidget *> filas = v->tarjetas("filaSugerencia");
        QCOMPARE(filas.size(), 3);
        // The middle row is the entry without an id: it is listed, but has no button to accept or
        // reject it.
        QCOMPARE(Ventana::botones(filas.at(1)), QStringList());
        Ventana::pulsar(v->tarjetas("todas").at(0), "aceptarTodas");
        QCOMPARE(E::textos(v->sesion->renglones()),
                 QStringList({"INT. CASA - DIA", "Entra Ana.", "Uno.", "Tres."}));
        // The leftover sits on "Uno." (index 2), not on e1. Accepting n1 makes a new line, and the
        // entries that followed n1 move on to it; n3 then becomes "Tres." after "Uno.", and the
        // entry without an id stays behind.
        const QJsonArray quedan
            = v->sesion->renglones().at(2).resto.value("propuestasNuevas").toArray();
        QCOMPARE(quedan, QJsonArray({nueva({}, "Sin id.")}));
        QCOMPARE(v->tarjetas("filaSugerencia").size(), 1);
    }

    // The menu's "Aceptar todas" steps over an entry without an id too.
    void resolverTodasSaltaLaEntradaSinId()
    {
        // Works on the session alone, without windows, and mixes both kinds of proposal: new lines
        // on e1 and a changed text on e2.
        auto sesion = E::abrir(crearGuion(
            {linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
             linea("e1", "Entra Ana.",
                   {{"propuestasNuevas", QJsonArray {nueva({}, "Sin id."), nueva("n2", "Dos.")}}}),
             linea("e2", "Sale.", {{"propuesta", cambio("Sale ya.", 999)}})}));
        sesion->resolverTodas(true);
        QCOMPARE(E::textos(sesion->renglones()),
                 QStringList({"INT. CASA - DIA", "Entra Ana.", "Dos.", "Sale ya."}));
        // Here the entry without an id comes before the accepted one, so it stays on e1 instead of
        // moving to the new line.
        QCOMPARE(sesion->renglones().at(1).resto.value("propuestasNuevas").toArray().size(), 1);
        sesion->cerrar();
    }

    void cerrarYVolverEmpiezaDeNuevo()
    {
        auto v = abrir({linea("e0", "INT. CASA - DIA", {}, "scene_heading")});
        QVERIFY(v);
        // The panel is marked as open first, so that the close button and the second opening are
        // real changes of state.
        v->control.acciones().abrir(QStringLiteral("panelNotas"));
        v->elegir(1);
        QTest::mouseClick(v->panel->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
        QVERIFY(!v->control.acciones().abierta(u"panelNotas"));
        v->control.acciones().abrir(QStringLiteral("panelNotas"));
        // The resolved tab was chosen before closing; reopening goes back to the open notes, in
        // the filter and in the tab bar alike.
        QCOMPARE(v->panel->filtro(), "abiertas");
        QCOMPARE(v->pestanas()->currentIndex(), 0);
    }

    // A commenter withdraws their own proposal only; it leaves the owner's lines too, and nobody
    // is told. The owner accepting another of theirs tells the service once.
    void retirarYAceptarConElServicio()
    {
        // Beto wrote the proposals on e1 and e3, someone else the one on e2. The expected buttons
        // follow from that split.
        const qint64 beto = m_entorno.beto.id;
        const QString codigo = crearGuion(
            {linea("e0", "INT. CASA - DIA", {}, "scene_heading"),
             linea("e1", "Entra Ana.", {{"propuesta", cambio("Entra Ana, tarde.", beto)}}),
             linea("e2", "Sale Beto.", {{"propuesta", cambio("Sale Beto, rápido.", 999)}}),
             linea("e3", "Fin.", {{"propuesta", cambio("Fin del día.", beto)}})},
            {{"roles", QJsonObject {{QString::number(beto), "comentador"}}}});
        Cuenta::shared().setToken(m_entorno.beto.token);
        {
            Ventana comentador(E::abrir(codigo));
            // The session is read-only for a commenter, yet withdrawing an own proposal still
            // works. Three proposals are listed, but the row for accepting all is absent without
            // the right to accept.
            QVERIFY(comentador.sesion->soloLectura());
            comentador.elegir(2);
            QCOMPARE(comentador.tarjetas("todas").size(), 0);
            const QList<QWidget *> filas = comentador.tarjetas("filaSugerencia");
            QCOMPARE(filas.size(), 3);
            QCOMPARE(Ventana::botones(filas.at(0)), QStringList({"retirar"}));
            QCOMPARE(Ventana::botones(filas.at(1)), QStringList());
            QCOMPARE(Ventana::botones(filas.at(2)), QStringList({"retirar"}));
            Ventana::pulsar(filas.at(0), "retirar");
            QCOMPARE(comentador.sesion->aviso(), std::nullopt);
            QVERIFY(!comentador.sesion->renglones().at(1).resto.contains("propuesta"));
            QCOMPARE(comentador.tarjetas("filaSugerencia").size(), 2);
            // Waits for the withdrawal to finish its way to the service; Ana's session, opened
            // below, has to find it gone.
            QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*comentador.sesion), 10000);
            // Accepting stays an editor's: the session refuses it with its notice.
            comentador.sesion->resolverPropuesta("e3", std::nullopt, true);
            QVERIFY(comentador.sesion->aviso().has_value());
            QVERIFY(comentador.sesion->renglones().at(3).resto.contains("propuesta"));
            comentador.sesion->cerrar();
        }
        Cuenta::shared().setToken(m_entorno.ana.token);
        // Neither the withdrawal nor the refused acceptance may have sent a report.
        QCOMPARE(informes(codigo), 0);

        auto v = std::make_unique<Ventana>(E::abrir(codigo));
        QVERIFY(!v->sesion->renglones().at(1).resto.contains("propuesta"));
        v->elegir(2);
        const QList<QWidget *> filas = v->tarjetas("filaSugerencia");
        // Left are e2 and e3, so the second row is Beto's "Fin del día.".
        QCOMPARE(filas.size(), 2);
        QCOMPARE(Ventana::botones(filas.at(1)), QStringList({"rechazar", "aceptar"}));
        Ventana::pulsar(filas.at(1), "aceptar");
        QCOMPARE(v->sesion->renglones().at(3).texto(), "Fin del día.");
        // The report leaves some time after the click, so its arrival is awaited rather than
        // checked at once.
        QTRY_COMPARE_WITH_TIMEOUT(informes(codigo), 1, 10000);
        const QJsonArray registrados = m_entorno.servicio.gancho("GET", E::ruta(codigo))
                                           .toObject()
                                           .value("propuestasResueltas")
                                           .toArray();
        // The service has recorded one resolved proposal, under the author of the proposal and not
        // the person who accepted it.
        QCOMPARE(registrados.size(), 1);
        QCOMPARE(registrados.at(0).toObject().value("autor").toInteger(), beto);
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*v->sesion), 10000);
        // Counted again once the session is quiet, which would catch a second report sent late.
        QCOMPARE(informes(codigo), 1);
        v->sesion->cerrar();
    }
};

REGISTRAR_PRUEBA(tst_PanelNotas)
#include "tst_PanelNotas.moc"
