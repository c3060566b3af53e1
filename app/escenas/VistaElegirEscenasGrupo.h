#pragma once

#include "ventana/VentanaEditor.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SesionGuion;

// The sheet that picks the scenes of one scene group, for a new group or for an existing one.
// While the user ticks, scenes of another group and scenes that cannot join the situation of the
// first ticked scene (in script order) are disabled, their reason as tooltip; the calendar's own
// refusal after "Listo" shows in orange and keeps the sheet open.
class VistaElegirEscenasGrupo : public QDialog
{
    Q_OBJECT

public:
    VistaElegirEscenasGrupo(EdicionGrupo edicion, SesionGuion &sesion, VentanaEditor &control,
                            QHash<QString, QString> numeros, QWidget *padre = nullptr);

    const QSet<QString> &elegidas() const { return elegidas_; }
    const std::optional<QString> &aviso() const { return aviso_; }
    // Writes the choice as the group; closes unless the calendar refused it.
    void listo();

private:
    void reconstruir();
    void recalcular();
    void alCambiarItem(QListWidgetItem *item);

    EdicionGrupo edicion_;
    QPointer<SesionGuion> sesion_;
    QPointer<VentanaEditor> control_;
    QHash<QString, QString> numeros_;
    QSet<QString> elegidas_;
    std::optional<QString> aviso_;
    QListWidget *lista_ = nullptr;
    QLabel *etiquetaAviso_ = nullptr;
    QLabel *cuenta_ = nullptr;
    QPushButton *botonListo_ = nullptr;
    bool recalculando_ = false;
};
