#include "menus/MenuDelEditor.h"

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "menus/ElementosMenuEditor.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QTest>

using E = EntornoSesion;

namespace {

QStringList titulos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions()) {
        if (!accion->isSeparator() && accion->isVisible())
            lista.append(accion->text());
    }
    return lista;
}

QAction *entrada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.actions()) {
        if (accion->text() == titulo)
            return accion;
    }
    return nullptr;
}

} // namespace

// One editor menu following a cloud script's session: its entries change as the session's
// revision changes, without anyone opening the menu.
class tst_MenuDelEditor : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MenuDelEditor").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }

    void elMenuProyectoSigueALaRevision()
    {
        const QString codigo = m_entorno.crearGuion({"INT. CASA - DÍA", "Entra Ana."});
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        MenuDelEditor proyecto(3, {});
        QCOMPARE(proyecto.title(), u"Proyecto");
        proyecto.setControl(&editor.control());
        editor.show();
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        // As the main window does once its editor's script is open: the controller now knows
        // its session.
        proyecto.setControl(&editor.control());

        // A cloud script: the entries that need the service are enabled once the script is open.
        QTRY_VERIFY(entrada(proyecto, "Compartir…")->isEnabled());
        QCOMPARE(titulos(proyecto),
                 QStringList({"Compartir…", "Editar número de escena", "Omitir escena", "Notas",
                              "Escenas agrupadas", "Modo revisión", "Ver revisiones anteriores",
                              "Detalles del proyecto…"}));

        SesionGuion &sesion = editor.sesion();
        QVERIFY(!Tareas::esperar(sesion.cambiarModoRevision(true, QStringLiteral("rosa"))));
        QCOMPARE(sesion.colorRevision(), std::optional<QString>("rosa"));
        QTRY_VERIFY(entrada(proyecto, "Salir del modo revisión"));
        QVERIFY(!entrada(proyecto, "Modo revisión"));

        // Leaving pauses the revision: the entry offers the mode again.
        QVERIFY(!Tareas::esperar(sesion.cambiarModoRevision(false, std::nullopt)));
        QVERIFY(sesion.revisionPausada());
        QTRY_VERIFY(entrada(proyecto, "Modo revisión"));
        QVERIFY(!entrada(proyecto, "Salir del modo revisión"));
        editor.cerrar();
    }
};

REGISTRAR_PRUEBA(tst_MenuDelEditor)

#include "tst_MenuDelEditor.moc"
