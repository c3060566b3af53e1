/*
 * Enables or locks controls by a reason, which is shown as tooltip and status tip while it lasts.
 * `explicar` saves the control's own tips in dynamic properties and restores them once the reason
 * is empty, so the saved tips live and die with the control.
 */
#include "MotivosControles.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The control's own tips, kept on it while a reason stands in their place.
constexpr const char *tipPropio = "motivosControles_tipPropio";
constexpr const char *avisoPropio = "motivosControles_avisoPropio";

void explicar(QWidget &control, const QString &motivo)
{
    // A saved empty tip still counts, since a `QVariant` holding an empty string is valid.
    const bool explicado = control.property(tipPropio).isValid();
    if (motivo.isEmpty()) {
        if (!explicado)
            return;
        control.setToolTip(control.property(tipPropio).toString());
        control.setStatusTip(control.property(avisoPropio).toString());
        // An invalid `QVariant` removes the property, so the next reason saves the tips afresh.
        control.setProperty(tipPropio, QVariant());
        control.setProperty(avisoPropio, QVariant());
        return;
    }
    // Saved at the first reason only; a second in a row would store the first as the control's own
    // tip.
    if (!explicado) {
        control.setProperty(tipPropio, control.toolTip());
        control.setProperty(avisoPropio, control.statusTip());
    }
    control.setToolTip(motivo);
    control.setStatusTip(motivo);
}

} // namespace

namespace MotivosControles {

QString soloLectura()
{
    return QCoreApplication::translate("MotivosControles",
                                       "Sólo quien puede editar el guion puede cambiar esto.");
}

void habilitar(QWidget &control, const QString &motivo, bool habilitado)
{
    control.setEnabled(habilitado && motivo.isEmpty());
    explicar(control, motivo);
}

void permitirEscribir(QLineEdit &campo, const QString &motivo)
{
    // Read-only instead of disabled, so the text can still be selected and copied.
    campo.setReadOnly(!motivo.isEmpty());
    explicar(campo, motivo);
}

void permitirEscribir(QTextEdit &campo, const QString &motivo)
{
    campo.setReadOnly(!motivo.isEmpty());
    explicar(campo, motivo);
}

void permitirEscribir(QPlainTextEdit &campo, const QString &motivo)
{
    campo.setReadOnly(!motivo.isEmpty());
    explicar(campo, motivo);
}

} // namespace MotivosControles
