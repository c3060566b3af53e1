#pragma once

// A cloud script of scene headings on the stand-in service, the session that edits it through a
// controller, and the way a test picks an entry of a popup menu: what the suites of the calendar's
// menus share.

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "produccion/CalendarioRodaje.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QTest>

#include <memory>

namespace GuionCalendario {

// Heading lines "e1", "e2", … with the given texts, each followed by one action line.
inline QJsonArray contenido(const QStringList &encabezados)
{
    QJsonArray lista;
    for (qsizetype i = 0; i < encabezados.size(); ++i) {
        const QString id = QStringLiteral("e%1").arg(i + 1);
        lista.append(
            QJsonObject {{"id", id}, {"tipo", "scene_heading"}, {"texto", encabezados.at(i)}});
        lista.append(QJsonObject {{"id", QString(id + QStringLiteral("a"))},
                                  {"tipo", "action"},
                                  {"texto", "Pasa algo."}});
    }
    return lista;
}

// Ana's script, or Beto's shared with Ana as a reader; `preparar` is the owner's first calendar
// change (groups, dates), and it has reached the service before Ana opens the script; empty
// when it never did.
inline QString crear(EntornoSesion &entorno, const QStringList &encabezados,
                     const QJsonObject &configuracion = {}, bool soloLectura = false,
                     const ControlEditor::CambioCalendario &preparar = {})
{
    QJsonObject extra {{"titulo", "Calendario"},
                       {"contenido", contenido(encabezados)},
                       {"configuracion", configuracion}};
    extra.insert("dueno", soloLectura ? entorno.beto.id : entorno.ana.id);
    if (soloLectura)
        extra.insert("roles", QJsonObject {{QString::number(entorno.ana.id), "lector"}});
    const QString codigo
        = entorno.servicio.gancho("POST", "guiones", extra).toObject().value("codigo").toString();
    if (soloLectura || preparar) {
        if (soloLectura)
            Cuenta::shared().setToken(entorno.beto.token);
        std::unique_ptr<SesionGuion> suya = EntornoSesion::abrir(codigo);
        if (preparar) {
            ControlEditor control;
            control.sesion = suya.get();
            const qsizetype parches
                = entorno.servicio
                      .peticiones(EntornoSesion::ruta(codigo, QStringLiteral("/configuracion")),
                                  "PATCH")
                      .size();
            const ControlEditor::ResultadoCalendario hecho
                = control.cambiarCalendario({}, preparar);
            const bool llego = QTest::qWaitFor(
                [&] {
                    return EntornoSesion::quieta(*suya)
                        && (!hecho.conConfiguracion
                            || entorno.servicio
                                    .peticiones(EntornoSesion::ruta(
                                                    codigo, QStringLiteral("/configuracion")),
                                                "PATCH")
                                    .size()
                                > parches);
                },
                20000);
            if (!llego)
                return {};
        }
        suya->cerrar();
        Cuenta::shared().setToken(entorno.ana.token);
    }
    return codigo;
}

// The edits the service's shared document has logged.
inline qsizetype ediciones(EntornoSesion &entorno, const QString &codigo)
{
    return entorno.documentoDelServicio(codigo).value("log").toArray().size();
}

// The lines of the service's shared document, as the edits it logged leave them.
inline QList<Renglon> lineasDelServicio(EntornoSesion &entorno, const QString &codigo)
{
    const QJsonObject documento = entorno.documentoDelServicio(codigo);
    QStringList actualizaciones;
    for (const QJsonValue &entrada : documento.value("log").toArray())
        actualizaciones.append(entrada.toObject().value("actualizacion").toString());
    const QByteArray contenido = NucleoColaboracion::compartido()->contenido(
        documento.value("estado").toString(), actualizaciones);
    QList<Renglon> lineas;
    for (const QJsonValue &elemento :
         QJsonDocument::fromJson(contenido).object().value("elementos").toArray())
        lineas.append(Renglon(elemento.toObject(), {}));
    return lineas;
}

inline CalendarioRodaje calendario(const SesionGuion &sesion)
{
    return CalendarioRodaje(sesion.renglones(), sesion.datosConfiguracion(), {});
}

inline std::optional<CalendarioRodaje::Item> strip(const CalendarioRodaje &cal, const QString &id)
{
    for (const CalendarioRodaje::Item &item : cal.todos())
        if (item.id == id)
            return item;
    return std::nullopt;
}

// The titles of a menu's entries, a separator as "—".
inline QStringList titulos(const QMenu &menu)
{
    QStringList lista;
    for (const QAction *accion : menu.actions())
        lista.append(accion->isSeparator() ? QStringLiteral("—") : accion->text());
    return lista;
}

// The open popup menu, once it is the application's active popup; null when none comes.
inline QMenu *menuAbierto()
{
    if (!QTest::qWaitFor(
            [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
            5000))
        return nullptr;
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Clicks the entry titled `titulo` of the open menu as a user would; false when there is none.
inline bool elegir(QMenu *menu, const QString &titulo)
{
    if (!menu)
        return false;
    for (QAction *accion : menu->actions()) {
        if (!accion->isSeparator() && accion->text() == titulo) {
            QTest::mouseMove(menu, menu->actionGeometry(accion).center());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
            return true;
        }
    }
    return false;
}

} // namespace GuionCalendario
