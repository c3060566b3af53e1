#pragma once

// What the consultant's suites share: a script with several scenes on the stand-in service, its
// editor window offscreen with the consultant tied to it, the consultant's record as the stand-in
// answers it, and a reload timer the test moves by hand.

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "comun/Temporizador.h"
#include "consultor/ControlCorvalis.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "sesion/Corvalis.h"
#include "sesion/Nexvia.h"
#include "ventana/AccionesEditor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

namespace ConsultorPrueba {

// A reload timer that never fires by itself: it keeps the last wait it was armed for, and
// `vencer` ends an armed wait as the clock would. (No signal of its own: no Q_OBJECT, so no
// suite needs its moc.)
class TemporizadorDeMano : public Temporizador
{
public:
    void iniciar(std::chrono::milliseconds espera) override
    {
        m_espera = espera;
        m_activo = true;
    }
    void detener() override { m_activo = false; }
    bool activo() const override { return m_activo; }

    // The armed wait in milliseconds; nothing while none is armed.
    std::optional<qint64> armado() const
    {
        return m_activo ? std::optional(qint64(m_espera.count())) : std::nullopt;
    }
    void vencer()
    {
        if (!m_activo)
            return;
        m_activo = false;
        Q_EMIT vencido();
    }

private:
    std::chrono::milliseconds m_espera {0};
    bool m_activo = false;
};

inline QJsonObject escena(const QString &id, const QString &texto,
                          const std::optional<QString> &numero = std::nullopt)
{
    QJsonObject linea {{"id", id}, {"tipo", "scene_heading"}, {"texto", texto}};
    if (numero)
        linea.insert("numero_escena", *numero);
    return linea;
}

inline QJsonObject accion(const QString &id, const QString &texto)
{
    return QJsonObject {{"id", id}, {"tipo", "action"}, {"texto", texto}};
}

// Three scenes: "h1" unnumbered, "h2" numbered 12a, "h3" unnumbered (the third heading).
inline QJsonArray tresEscenas()
{
    return QJsonArray {escena("h1", "INT. COCINA - DIA"),
                       accion("a1", "Marta cuenta monedas."),
                       escena("h2", "EXT. PATIO - NOCHE", QStringLiteral("12a")),
                       accion("a2", "Llueve sobre la ropa tendida."),
                       escena("h3", "INT. SALON - NOCHE"),
                       accion("a3", "Nadie enciende la luz.")};
}

// A cloud script of Ana's with those lines; `roles` gives other users theirs ({"id": "lector"}).
inline QString crearGuion(EntornoSesion &entorno, const QJsonArray &contenido = tresEscenas(),
                          const QJsonObject &roles = {})
{
    QJsonObject datos {
        {"dueno", entorno.ana.id}, {"titulo", "Consultor"}, {"contenido", contenido}};
    if (!roles.isEmpty())
        datos.insert("roles", roles);
    return entorno.servicio.gancho("POST", "guiones", datos).toObject().value("codigo").toString();
}

// Merges `registro` into what the consultant's GET answers `usuario` (the owner when none).
inline void ponerRegistro(EntornoSesion &entorno, const QString &codigo,
                          const QJsonObject &registro, std::optional<qint64> usuario = std::nullopt)
{
    QJsonObject datos {{"codigo", codigo}, {"registro", registro}};
    if (usuario)
        datos.insert("usuario", *usuario);
    entorno.servicio.gancho("POST", "corvalis", datos);
}

// The script's editor window, shown offscreen, once its pages stand and its start-up has tied the
// consultant to it (and, for a cloud script, has read the assistant's state); `reloj`, when given,
// becomes the consultant's reload timer before anything loads. Nothing when the window does not get
// there.
inline std::unique_ptr<EditorNativo> abrirVentana(const QString &codigo,
                                                  TemporizadorDeMano *reloj = nullptr)
{
    auto editor = std::make_unique<EditorNativo>(codigo);
    Areas::registrar(editor->control(), editor->sesion());
    Corvalis &corvalis = editor->sesion().corvalis();
    if (reloj)
        corvalis.usarTemporizador(reloj);
    editor->resize(1000, 700);
    editor->show();
    const bool listo = QTest::qWaitFor(
        [&] {
            const SesionGuion &sesion = editor->sesion();
            return editor->editor() != nullptr && corvalis.ventana() != nullptr
                && (sesion.esLocal() || !sesion.nexvia().estado().isEmpty());
        },
        10000);
    return listo ? std::move(editor) : nullptr;
}

// No script's consultant was left open by an earlier test.
inline void olvidarConsultor()
{
    QSettings ajustes;
    for (const QString &clave : ajustes.allKeys()) {
        if (clave.startsWith(u"tl.ia.corvalis."))
            ajustes.remove(clave);
    }
}

inline Corvalis &consultor(const EditorNativo &editor)
{
    return editor.sesion().corvalis();
}

// The window's actions, the consultant's panels and sheets among them (`ControlCorvalis`).
inline AccionesEditor &acciones(const EditorNativo &editor)
{
    return editor.control().acciones();
}

// The requests to the consultant's path of the script (and below it), in order.
inline QJsonArray pedidosCorvalis(EntornoSesion &entorno, const QString &codigo,
                                  const QString &resto = {}, const QString &metodo = {})
{
    return entorno.servicio.peticiones(EntornoSesion::ruta(codigo, "/corvalis" + resto), metodo);
}

} // namespace ConsultorPrueba
