#pragma once

// What the editor window's suites share: a local script opened in the main window through the
// navigation state, a named child of a window, and the window preferences back at their defaults.

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "ventana/PreferenciasEditor.h"
#include "texto/VistaGuion.h"

#include <QSettings>
#include <QTest>

namespace VentanaDePrueba {

// Shows `ventana`, creates the local script `nombre` and chooses it; the editor once its pages
// stand, or nothing when that does not happen.
inline EditorNativo *abrir(VentanaPrincipal &ventana, const QString &nombre)
{
    ventana.show();
    if (!QTest::qWaitForWindowActive(&ventana))
        return nullptr;
    Navegacion::shared().setGuion(GuardadoLocal::nuevo(QString(), nombre));
    auto *editor = qobject_cast<EditorNativo *>(ventana.centralWidget());
    if (!editor || !QTest::qWaitFor([editor] { return editor->editor() != nullptr; }, 10000))
        return nullptr;
    return editor;
}

inline QWidget *hijo(const QWidget &padre, const char *nombre)
{
    return padre.findChild<QWidget *>(QLatin1String(nombre));
}

// No stored window preferences: every editor window starts from the defaults.
inline void olvidarPreferencias()
{
    for (const char *clave : {"barrasOcultas", "barraMinutos", "panelEscenasDerecha",
                              "panelEscenasAbierto", "mostrarBarraFormato"})
        QSettings().remove(QLatin1String(clave));
    PreferenciasEditor::shared().releer();
}

// Shows `editor` as the active window and gives its text view the keyboard focus; the view, or
// nothing when the window, its pages or the focus do not come.
inline VistaGuion *enfocarTexto(EditorNativo &editor)
{
    editor.resize(1100, 800);
    editor.show();
    editor.activateWindow();
    if (!QTest::qWaitForWindowActive(&editor))
        return nullptr;
    if (!QTest::qWaitFor([&] { return editor.editor() != nullptr; }, 10000))
        return nullptr;
    VistaGuion &vista = editor.editor()->vista();
    vista.setFocus();
    if (!QTest::qWaitFor([&] { return vista.hasFocus(); }))
        return nullptr;
    return &vista;
}

} // namespace VentanaDePrueba
