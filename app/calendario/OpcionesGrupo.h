#pragma once

#include "EntradaMenu.h"
#include "produccion/CalendarioRodaje.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class VentanaEditor;
class QMenu;
class QWidget;

// The scene-group section of a strip's context menu: take single scenes out of the strip's
// group, dissolve the group, or group the strips in `ids`. Each button is one calendar change
// through the controller. The calendar's strip menu and the stripboard's row menu both carry it.
class OpcionesGrupo
{
    Q_DECLARE_TR_FUNCTIONS(OpcionesGrupo)

public:
    using Listo = std::function<void()>;

    // `ids`: the strips "Agrupar escenas" joins (the selection when the strip is part of one of
    // two or more, else the strip alone). `listo` runs after a grouping that was not refused.
    // `ventana` is where a refusal's alert stands; without one, the active window.
    OpcionesGrupo(CalendarioRodaje::Item item, QStringList ids, QHash<QString, QString> numeros,
                  QHash<QString, qint64> octavos, VentanaEditor *control, Listo listo = {},
                  QWidget *ventana = nullptr);

    // The section's entries, starting with its divider; none for an ungrouped strip alone.
    QList<EntradaMenu> entradas() const;
    // The same entries added at the end of `menu`.
    void agregarA(QMenu &menu) const;

    void separar(const QString &escenaId) const;
    void desagrupar() const;
    // Groups `ids`; a refusal is shown in an alert and leaves `listo` uncalled.
    void agrupar() const;

private:
    CalendarioRodaje::Item m_item;
    QStringList m_ids;
    QHash<QString, QString> m_numeros;
    QHash<QString, qint64> m_octavos;
    QPointer<VentanaEditor> m_control;
    Listo m_listo;
    QPointer<QWidget> m_ventana;
};
