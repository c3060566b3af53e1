#pragma once

#include "BannerEditando.h"
#include "EntradaMenu.h"
#include "produccion/CalendarioRodaje.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <functional>

class VentanaEditor;
class QMenu;
class QWidget;

// The context menu of a strip card in the calendar window, as data: built from the clicked strip,
// the calendar and what the window holds (selection, whether it can be edited, scene numbers and
// eighths), each entry a calendar change through the controller or a request to the window.
// Entries that move, pin, archive, assign or delete act on the whole selection when the clicked
// strip is part of one of two or more strips; ordering, editing and duplicating act on the clicked
// strip alone, and banners never join a selection.
class MenuStrip
{
    Q_DECLARE_TR_FUNCTIONS(MenuStrip)

public:
    // What the menu reads from its window and asks of it.
    struct Ventana
    {
        QSet<QString> seleccion;
        bool editable = false;
        QHash<QString, QString> numeros;
        QHash<QString, qint64> octavos;
        QPointer<VentanaEditor> control;
        // Where alerts stand; without one, the active window.
        QPointer<QWidget> padre;
        std::function<void()> vaciarSeleccion;
        std::function<void(const BannerEditando &)> editarBanner;
        // What a double click on the card does: the scene's breakdown sheet.
        std::function<void(const CalendarioRodaje::Item &)> editar;
    };

    MenuStrip(CalendarioRodaje::Item item, const CalendarioRodaje &cal, Ventana ventana);

    // The strips the selection-wide entries act on: every selected strip when the clicked one is
    // among two or more selected, else the clicked strip alone.
    QStringList objetivos() const;
    QList<EntradaMenu> entradas() const;
    // The entries as a menu owned by `padre`, gone once it closes.
    QMenu *menu(QWidget *padre) const;

private:
    QList<EntradaMenu> deBanner() const;
    QList<EntradaMenu> deEscena() const;
    QList<EntradaMenu> deUnidades() const;
    // Runs one calendar change; whether it ran (no session or a reader's session: it did not).
    bool cambiar(const std::function<void(CalendarioRodaje &)> &cambio) const;
    void duplicar() const;
    void vaciarSeleccion() const;

    CalendarioRodaje::Item m_item;
    CalendarioRodaje m_cal;
    Ventana m_ventana;
    QList<QJsonObject> m_unidades;
};
