/*
 * Qt Test cases that check how breakdown elements move between a script session, its catalogue and
 * the marks the editor shows. Each test creates a new two-scene script on the test service and
 * opens it as a session; the first also builds a visible editor on top, while the other two work
 * with sessions alone. Changes go in as functions that edit the lines and the catalogue in place,
 * and results are read back from the session's lines, catalogue and version counter. Session data
 * changed locally is checked at once, but the view's marks are mostly polled, since they may
 * follow later.
 */
#include "editor/EditorTexto.h"

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using E = EntornoSesion;

namespace {

// Two scenes, each with a line naming a clock.
const QJsonArray dosEscenas {
    QJsonObject {{"id", "h1"}, {"tipo", "scene_heading"}, {"texto", "INT. CASA - DÍA"}},
    QJsonObject {{"id", "a1"}, {"tipo", "action"}, {"texto", "Ana mira el reloj."}},
    QJsonObject {{"id", "h2"}, {"tipo", "scene_heading"}, {"texto", "INT. TIENDA - NOCHE"}},
    QJsonObject {{"id", "a2"}, {"tipo", "action"}, {"texto", "Un Reloj antiguo."}},
};

// Member order matters: the editor is built from the session and the control, so it is declared
// last, which also destroys it first.
struct Paginas
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;

    // Takes ownership of the session. The parameter is null after the move, so the editor has to
    // be built from the member.
    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        editor->resize(900, 700);
        editor->show();
    }

    VistaGuion &vista() const { return editor->vista(); }

    // Turns a block number and an offset into a document position. A block number out of range
    // gives an invalid block at position 0, so the result would silently be the offset alone.
    int posicionEn(int bloque, int desplazamiento) const
    {
        return vista().documento()->findBlockByNumber(bloque).position() + desplazamiento;
    }

    // An unknown id and a line without elements both give an empty array, so an empty result alone
    // does not prove that the line exists.
    QJsonArray elementosDe(const QString &id) const
    {
        for (const Renglon &r : sesion->renglones()) {
            if (r.id == id)
                return r.resto.value("elementosDesglose").toArray();
        }
        return {};
    }
};

// The name is lower case while the second scene says "Reloj", so the mark expected there also
// proves that case is ignored.
bool agregarReloj(qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    return Desglose::agregarPorNombre("Props", "reloj", indice, renglones, catalogo);
}

} // namespace

// Breakdown elements seen in the editor: their marks in the text follow the catalogue and the
// script's settings, the context menu removes them, and another client's additions arrive.
class tst_EditorDesglose : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    QString crearGuion()
    {
        return m_entorno.servicio
            .gancho("POST", "guiones",
                    QJsonObject {{"dueno", m_entorno.ana.id},
                                 {"titulo", "Desglose"},
                                 {"contenido", dosEscenas}})
            .toObject()
            .value("codigo")
            .toString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EditorDesglose").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void unElementoSeSubrayaEnSuEscenaYSeQuitaDesdeElMenu()
    {
        Paginas paginas(E::abrir(crearGuion()));
        // Waits for one block per line; before the text is loaded, the check for no marks would
        // prove nothing.
        QTRY_COMPARE(paginas.vista().documento()->blockCount(), 4);
        QVERIFY(paginas.vista().marcasDesglose().isEmpty());

        paginas.control.cambiarEscena("h2", agregarReloj);
        QCOMPARE(paginas.elementosDe("h2").size(), 1);
        const QString itemId = paginas.elementosDe("h2").at(0).toObject().value("id").toString();
        QTRY_VERIFY(!paginas.vista().marcasDesglose().isEmpty());
        const Desglose::Marcas marcas = paginas.vista().marcasDesglose();
        // Only the scene that lists it: the clock of the first scene stays plain.
        QCOMPARE(marcas.keys(), QStringList {"a2"});
        const Desglose::Marca marca = marcas.value("a2").value(0);
        // In "Un Reloj antiguo." the word starts after the three characters of "Un " and has five
        // letters.
        QCOMPARE(marca.inicio, 3);
        QCOMPARE(marca.largo, 5);
        QCOMPARE(marca.color, "#9333ea");
        QCOMPARE(marca.escenaId, "h2");
        QCOMPARE(marca.itemId, itemId);
        QCOMPARE(paginas.vista().marcaDesglose(paginas.posicionEn(3, 5)), marca);
        // Offset 14 falls inside "reloj" in "Ana mira el reloj.", which covers 12 to 16.
        QVERIFY(!paginas.vista().marcaDesglose(paginas.posicionEn(1, 14)));

        // The same spelling again stores nothing.
        const int version = paginas.sesion->versionDesglose();
        // Earlier changes may still be queued, so the size is compared with this one and not with
        // zero.
        const qsizetype enviados = paginas.sesion->porEnviar().size();
        paginas.control.cambiarEscena("h2", agregarReloj);
        QCOMPARE(paginas.sesion->versionDesglose(), version);
        QCOMPARE(paginas.sesion->porEnviar().size(), enviados);

        Tareas::esperar(
            paginas.sesion->cambiarConfiguracion({{"desglose_subrayado_activo", false}}));
        QTRY_VERIFY(paginas.vista().marcasDesglose().isEmpty());
        Tareas::esperar(
            paginas.sesion->cambiarConfiguracion({{"desglose_subrayado_activo", true}}));
        QTRY_COMPARE(paginas.vista().marcasDesglose(), marcas);

        // The caller owns the returned menu. Offset 4 lies inside the marked word.
        std::unique_ptr<QMenu> menu(paginas.vista().menuPropio(paginas.posicionEn(3, 4)));
        QVERIFY(menu);
        QAction *quitar = nullptr;
        for (QAction *accion : menu->actions()) {
            if (accion->text() == "Quitar elemento")
                quitar = accion;
        }
        QVERIFY(quitar);
        // Connected before the trigger, so that exactly one change is counted.
        QSignalSpy desglose(paginas.sesion.get(), &SesionGuion::versionDesgloseCambiada);
        quitar->trigger();
        QCOMPARE(desglose.size(), 1);
        QVERIFY(paginas.elementosDe("h2").isEmpty());
        QTRY_VERIFY(paginas.vista().marcasDesglose().isEmpty());
        // The catalogue keeps the item.
        QCOMPARE(paginas.sesion->catalogoDesglose().size(), 1);

        // Undo has to bring back the same item id, because the marks compared below include it.
        paginas.control.deshacer(false);
        QCOMPARE(paginas.elementosDe("h2").size(), 1);
        QCOMPARE(paginas.elementosDe("h2").at(0).toObject().value("id").toString(), itemId);
        QTRY_COMPARE(paginas.vista().marcasDesglose(), marcas);
    }

    void deshacerYRehacerMuevenElCatalogo()
    {
        auto sesion = E::abrir(crearGuion());
        sesion->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            return Desglose::agregarPorNombre("Props", "Llave", 0, renglones, catalogo);
        });
        QCOMPARE(sesion->catalogoDesglose().size(), 1);
        const int version = sesion->versionDesglose();

        // Undo and redo each raise the version by one; it does not return to its earlier value.
        sesion->cambiarHistorial(false);
        QCOMPARE(sesion->versionDesglose(), version + 1);
        QVERIFY(sesion->catalogoDesglose().isEmpty());
        sesion->cambiarHistorial(true);
        QCOMPARE(sesion->versionDesglose(), version + 2);
        QCOMPARE(sesion->catalogoDesglose().value(0).value("nombre").toString(), "Llave");
    }

    void loQueAgregaOtroClienteLlegaAlCatalogo()
    {
        const QString codigo = crearGuion();
        auto primera = E::abrir(codigo, E::rapidas);
        QVERIFY(primera->catalogoDesglose().isEmpty());
        auto segunda = E::abrir(codigo, E::rapidas);
        // Read before the second session's addition, so a higher value means that something new
        // arrived.
        const int version = primera->versionDesglose();

        segunda->cambiarDesglose([](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            return Desglose::agregarPorNombre("Props", "Llave", 0, renglones, catalogo);
        });
        QTRY_VERIFY_WITH_TIMEOUT(E::quieta(*segunda), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(primera->versionDesglose() > version, 10000);
        const QList<QJsonObject> catalogo = primera->catalogoDesglose();
        QCOMPARE(catalogo.size(), 1);
        QCOMPARE(catalogo.first().value("nombre").toString(), "Llave");
        // The addition used index 0, so the first heading must carry the element as well as the
        // catalogue.
        QCOMPARE(primera->renglones().first().resto.value("elementosDesglose").toArray().size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_EditorDesglose)
#include "tst_EditorDesglose.moc"
