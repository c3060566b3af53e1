#pragma once

// What the scheduled stripboard's window suites share: a cloud script on the stand-in opened in
// the editor, and the board shown through the editor's flag.

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "menus/EjecutarMenu.h"
#include "servicio/Cuenta.h"
#include "tiras/VistaStripboardCalendario.h"
#include "ventana/AnfitrionHojas.h"

#include <QJsonArray>
#include <QTest>

namespace StripboardCalendarioPrueba {

inline QJsonObject linea(const QString &id, const QString &tipo, const QString &texto,
                         QJsonObject extra = {})
{
    extra.insert("id", id);
    extra.insert("tipo", tipo);
    extra.insert("texto", texto);
    return extra;
}

inline QJsonObject dia(const QString &fecha, int orden, QJsonObject extra = {})
{
    extra.insert("fechaRodaje", fecha);
    extra.insert("ordenCalendario", orden);
    return extra;
}

// Three CASA scenes and a BAR one over two days, and a lunch banner on the first:
// 2024-02-05: ea, b1, eb; 2024-02-06: ec, ed.
inline QJsonArray escenas()
{
    return QJsonArray {linea("ea", "scene_heading", "INT. CASA - DÍA", dia("2024-02-05", 1)),
                       linea("ea1", "action", "Uno."),
                       linea("eb", "scene_heading", "EXT. CASA - NOCHE", dia("2024-02-05", 3)),
                       linea("eb1", "action", "Dos."),
                       linea("ec", "scene_heading", "INT. BAR - DÍA", dia("2024-02-06", 1)),
                       linea("ec1", "action", "Tres."),
                       linea("ed", "scene_heading", "INT. CASA - NOCHE", dia("2024-02-06", 2)),
                       linea("ed1", "action", "Cuatro.")};
}

inline QJsonObject configuracion()
{
    return {{"calendario_fecha_inicio_prod", "2024-02-05"},
            {"calendario_banners",
             QJsonArray {QJsonObject {{"id", "b1"},
                                      {"texto", "COMIDA"},
                                      {"fecha", "2024-02-05"},
                                      {"orden", 2},
                                      {"tiempoEstimado", "1:00"}}}}};
}

// The script the next `abrir` makes; each field falls back to the fixture above.
struct Guion
{
    QJsonArray contenido = escenas();
    QJsonObject configuracion = StripboardCalendarioPrueba::configuracion();
    QString titulo = QStringLiteral("Calendario");
    QJsonObject disponibilidad;
    // Ana may only read it: Beto owns it and opens it first, so its shared document exists.
    bool lectora = false;
};

class Banco
{
public:
    EntornoSesion entorno;
    std::unique_ptr<EditorNativo> editor;
    QString codigo;

    QString iniciar(const QString &suite) { return entorno.iniciar(suite); }
    void reiniciar() { entorno.reiniciar(); }
    void cerrar() { editor.reset(); }

    // The editor of a new script with its scene rows ready; nothing when that does not happen.
    EditorNativo *abrirEditor(const Guion &guion = {})
    {
        QJsonObject datos {{"configuracion", guion.configuracion},
                           {"titulo", guion.titulo},
                           {"contenido", guion.contenido},
                           {"dueno", entorno.ana.id}};
        if (guion.lectora) {
            datos.insert("dueno", entorno.beto.id);
            datos.insert("roles", QJsonObject {{QString::number(entorno.ana.id), "lector"}});
        }
        codigo = entorno.servicio.gancho("POST", "guiones", datos)
                     .toObject()
                     .value("codigo")
                     .toString();
        if (!guion.disponibilidad.isEmpty())
            entorno.servicio.gancho("POST", EntornoSesion::ruta(codigo, "/disponibilidad"),
                                    QJsonObject {{"disponibilidad", guion.disponibilidad}});
        if (guion.lectora) {
            Cuenta::shared().setToken(entorno.beto.token);
            {
                EditorNativo dueno(codigo);
                Areas::registrar(dueno.control(), dueno.sesion());
                dueno.show();
                if (!QTest::qWaitFor([&dueno] { return dueno.editor() != nullptr; }, 20000))
                    return nullptr;
            }
            Cuenta::shared().setToken(entorno.ana.token);
        }
        editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1200, 900);
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return editor->editor() != nullptr; }, 20000))
            return nullptr;
        if (!QTest::qWaitFor([this] { return !editor->control().filasActuales().isEmpty(); },
                             20000))
            return nullptr;
        return editor.get();
    }

    // The board shown by the editor's "Stripboard…" menu entry.
    VistaStripboardCalendario *mostrar()
    {
        if (!editor)
            return nullptr;
        EjecutarMenu::ejecutar(
            ElementoMenuEditor::Tipo::registrada(QStringLiteral("stripboardCalendario")),
            &editor->control(), {});
        auto *vista = qobject_cast<VistaStripboardCalendario *>(
            editor->hojas().mostrada(QStringLiteral("stripboardCalendario")));
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    VistaStripboardCalendario *abrir(const Guion &guion = {})
    {
        return abrirEditor(guion) ? mostrar() : nullptr;
    }

    QJsonArray banners() const
    {
        return editor->sesion().datosConfiguracion().value(u"calendario_banners").toArray();
    }
};

} // namespace StripboardCalendarioPrueba
