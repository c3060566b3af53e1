#pragma once

#include "produccion/CalendarioRodaje.h"
#include "produccion/Desglose.h"
#include "produccion/Disponibilidad.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class CajaCategoria;
class VentanaEditor;
class QGridLayout;
class SesionGuion;

// The elements section of a scene's breakdown sheet: one box per category (never the
// locations), each listing the scene's rows with a link to the element editor, a way to take a
// row out and a field to add elements by name; cast members not available on a day the scene is
// shot carry the conflict badge. It refreshes in place, so a name being typed survives.
class ElementosHoja : public QWidget
{
    Q_OBJECT

public:
    using Conflicto = std::pair<QString, Disponibilidad::Conflictos>;

    ElementosHoja(QString escenaId, SesionGuion &sesion, VentanaEditor &control,
                  QWidget *padre = nullptr);

    // Reads the scene, catalogue, colours, calendar and availability again.
    void refrescar();

    // The first date the scene is shot on which the cast member is not marked available, with the
    // conflict to show; nothing when every date is marked "si", the scene is not scheduled or the
    // person has no marks. `todos` are the strips of one calendar, read once per refresh.
    static std::optional<Conflicto> conflictoReparto(const Desglose::ItemEscena &item,
                                                     const QString &escenaId,
                                                     const QList<CalendarioRodaje::Item> &todos,
                                                     const Disponibilidad &disponibilidad);

private:
    void construir();
    void agregar(const QString &categoria, const QString &nombre);
    void quitar(const Desglose::ItemEscena &item);
    QColor color(const QString &categoria) const;

    QString m_escenaId;
    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QGridLayout *m_rejilla = nullptr;
    QHash<QString, CajaCategoria *> m_cajas;
};
