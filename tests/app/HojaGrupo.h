/*
 * Takes a test from an empty service to an open breakdown sheet. `abrir` comes first: it posts the
 * script, lets its owner prepare it when Ana is only a reader, and opens the editor window as Ana.
 * `agrupar` and `abrirHoja` then work through that window's control and session, and `elementos`
 * and `tieneLista` read the result back from the session's lines.
 */
#pragma once

// An editor window on a cloud script of eight scenes in one kitchen, and a breakdown sheet window
// over it: what the suites of the group's breakdown sheet share. Groups are made as the groups
// window makes them, through the shooting calendar's operations.

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "produccion/CalendarioRodaje.h"
#include "ventana/AnfitrionHojas.h"

#include <QJsonArray>
#include <QTest>
#include <QUuid>

#include <memory>

class HojaGrupo
{
public:
    // Held by reference, so the environment must outlive this object.
    EntornoSesion &entorno;
    std::unique_ptr<EditorNativo> editor;
    QString codigo;

    explicit HojaGrupo(EntornoSesion &e)
        : entorno(e)
    { }

    // Scenes count from 1: scene 3 is "e3", and its action line is "e3a".
    static QString id(int escena) { return QStringLiteral("e%1").arg(escena); }

    static QJsonArray ochoEscenas()
    {
        QJsonArray lista;
        for (int i = 1; i <= 8; ++i) {
            lista.append(QJsonObject {
                {"id", id(i)}, {"tipo", "scene_heading"}, {"texto", "INT. COCINA - DÍA"}});
            lista.append(QJsonObject {{"id", QString(id(i) + QStringLiteral("a"))},
                                      {"tipo", "action"},
                                      {"texto", "Cocinan."}});
        }
        return lista;
    }

    // Ana's script of eight scenes, or Beto's shared with Ana as a reader; `semilla` is the
    // owner's first breakdown edit, and a reader's script is grouped by Beto when `grupo` is given.
    bool abrir(bool soloLectura = false, const SesionGuion::CambioDesglose &semilla = {},
               const QStringList &grupo = {})
    {
        QJsonObject extra {{"titulo", "Cocina"}, {"contenido", ochoEscenas()}};
        if (soloLectura) {
            extra.insert("dueno", entorno.beto.id);
            extra.insert("roles", QJsonObject {{QString::number(entorno.ana.id), "lector"}});
        } else {
            extra.insert("dueno", entorno.ana.id);
        }
        codigo = entorno.servicio.gancho("POST", "guiones", extra)
                     .toObject()
                     .value("codigo")
                     .toString();
        if (soloLectura) {
            // Ana is only a reader here, so the preparation runs signed in as Beto, the owner.
            Cuenta::shared().setToken(entorno.beto.token);
            {
                // The inner block ends Beto's session before the account goes back to Ana.
                // `control` is declared after `suya` and so is destroyed first, while the session
                // it points to still exists.
                std::unique_ptr<SesionGuion> suya = EntornoSesion::abrir(codigo);
                ControlEditor control;
                control.sesion = suya.get();
                if (semilla)
                    suya->cambiarDesglose(semilla);
                if (!grupo.isEmpty() && !agrupar(control, *suya, grupo, QStringLiteral("Cocina")))
                    return false;
                // The group's record reaches the service's settings, its lines the core's log.
                const QString ruta = EntornoSesion::ruta(codigo, QStringLiteral("/configuracion"));
                // The settings request is awaited only when a group was made; without one, an
                // empty outgoing queue is enough.
                if (!QTest::qWaitFor(
                        [&] {
                            return suya->porEnviar().isEmpty()
                                && (grupo.isEmpty()
                                    || !entorno.servicio.peticiones(ruta, "PATCH").isEmpty());
                        },
                        20000))
                    return false;
                suya->cerrar();
            }
            Cuenta::shared().setToken(entorno.ana.token);
        }
        // Created only now, with Ana's token back in the account, so that the window opens the
        // script as her.
        editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(editor->control(), editor->sesion());
        editor->resize(1200, 900);
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            return false;
        if (!QTest::qWaitFor([this] { return editor->editor() != nullptr; }, 20000))
            return false;
        // On Ana's own script the seed goes through the window's session; for a reader's script
        // Beto has already applied it above.
        if (semilla && !soloLectura)
            sesion().cambiarDesglose(semilla);
        // True only once the control has scene rows, so a test can use them straight away.
        return QTest::qWaitFor([this] { return !control().filasActuales().isEmpty(); }, 20000);
    }

    // Both accessors dereference `editor`, which is null until `abrir` has created it.
    ControlEditor &control() const { return editor->control(); }
    SesionGuion &sesion() const { return editor->sesion(); }

    // Groups the scenes as the groups window does, names the group and waits until the
    // configuration holds it.
    static bool agrupar(ControlEditor &control, SesionGuion &sesion, const QStringList &escenas,
                        const QString &nombre)
    {
        // Scene numbers by line id, for all eight scenes and not just the grouped ones: "e3" maps
        // to "3".
        QHash<QString, QString> numeros;
        for (int i = 1; i <= 8; ++i)
            numeros.insert(id(i), QString::number(i));
        // Carries the outcome out of the change below: a value means the grouping was refused, and
        // the function returns false without waiting.
        std::optional<QString> motivo;
        control.cambiarCalendario({}, [&](CalendarioRodaje &c) {
            motivo = c.editarGrupo(std::nullopt, escenas, numeros);
            // The new group is found through its first scene, as its id is not known here.
            // `escenas` must therefore not be empty.
            if (const std::optional<QJsonObject> grupo = c.grupoDe(escenas.first()))
                c.cambiarGrupo(grupo->value("id").toString(), nombre, std::nullopt);
        });
        if (motivo)
            return false;
        // The calendar is rebuilt from the session on each pass, so the check sees what the
        // session holds and not the object edited above. Grouping "e1", "e2" and "e3" passes once
        // the group of "e1" has the name and three members.
        return QTest::qWaitFor(
            [&] {
                const CalendarioRodaje c(sesion.renglones(), sesion.datosConfiguracion(), {});
                const std::optional<QJsonObject> grupo = c.grupoDe(escenas.first());
                return grupo && grupo->value("nombre") == QJsonValue(nombre)
                    && c.miembros(escenas.first()).size() == escenas.size();
            },
            20000);
    }

    bool agrupar(const QStringList &escenas, const QString &nombre = QStringLiteral("Cocina"))
    {
        return agrupar(control(), sesion(), escenas, nombre);
    }

    VistaHojaBreakdown *abrirHoja(const QString &escenaId)
    {
        // A fresh id makes each request differ from the last, even for the same scene.
        control().hojaBreakdown = HojaPedida {QUuid::createUuid(), escenaId};
        auto *vista = qobject_cast<VistaHojaBreakdown *>(
            editor->hojas().mostrada(QStringLiteral("hojaBreakdown")));
        // The cast gives null when no sheet is shown under that name or when it is of another
        // type, and the caller then gets null.
        if (!vista || !QTest::qWaitForWindowExposed(vista))
            return nullptr;
        return vista;
    }

    // An empty array can mean no such scene, no list or an empty list; `tieneLista` tells the last
    // case apart.
    QJsonArray elementos(int escena) const
    {
        for (const Renglon &r : sesion().renglones()) {
            if (r.id == id(escena))
                return r.resto.value(QStringLiteral("elementosDesglose")).toArray();
        }
        return {};
    }

    // Checks for the key and not its content, so a scene whose list is present but empty still
    // counts.
    bool tieneLista(int escena) const
    {
        for (const Renglon &r : sesion().renglones()) {
            if (r.id == id(escena))
                return r.resto.contains(QStringLiteral("elementosDesglose"));
        }
        return false;
    }

    static QStringList titulos(const QTabBar &barra)
    {
        QStringList lista;
        for (int i = 0; i < barra.count(); ++i)
            lista.append(barra.tabText(i));
        return lista;
    }
};
