#pragma once

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

#include <optional>

class QDialog;
class QWidget;

// The web app's script dialogs and file chooser, as native dialogs on the window of the view
// (window-modal), or application-modal when the view is in no window. The engine asks for
// their answers synchronously: each runs a nested event loop until the user ends it.
namespace DialogosWeb {

// Runs `dialogo` over `ventana` (none: over the whole application) and returns its result code.
int mostrar(QDialog &dialogo, QWidget *ventana);

void alerta(QWidget *ventana, const QString &mensaje);
// True exactly when "Aceptar" ends it.
bool confirmar(QWidget *ventana, const QString &mensaje);
// The field's text when "Aceptar" ends it; nothing for any other ending.
std::optional<QString> preguntar(QWidget *ventana, const QString &mensaje,
                                 const QString &predeterminado);
// Several files, or folders, when the page asks for them; none when cancelled.
QStringList elegirArchivos(QWidget *ventana, QWebEnginePage::FileSelectionMode modo,
                           const QStringList &anteriores);

} // namespace DialogosWeb
