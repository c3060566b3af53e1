#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>

class Contenido;
class Navegador;

// The hosts the web app opened, waiting for the window that will show them: a window of the
// web group adopts the host under its identifier and removes the entry. (Apart from the
// collaboration record of unsent changes, which is another thing.)
namespace PendientesWeb {

QHash<QUuid, QPointer<Navegador>> &ventanas();

} // namespace PendientesWeb

// The content of a window that shows the web app: the main window's web editor of a cloud
// script (`guion`), or an extra window for a host the web app opened (`aparte`). It creates or
// adopts its host once, sets the host's window callbacks and shows it through `Contenido`.
// A window whose origin cannot be served (no code; no host under the identifier) brings the
// main window forward and asks to be closed (`sinOrigen`).
class VentanaWeb : public QWidget
{
    Q_OBJECT

public:
    static VentanaWeb *guion(const QString &codigo, QWidget *padre = nullptr);
    static VentanaWeb *aparte(const QUuid &identificador, QWidget *padre = nullptr);

    // The web editor's page of a script: the base URL with "pro/dravelin/" and the code.
    static QUrl direccionGuion(const QUrl &servidor, const QString &codigo);

    // None when the origin could not be served.
    Navegador *navegador() const;
    Contenido *contenido() const { return m_contenido; }

Q_SIGNALS:
    void sinOrigen();

private:
    explicit VentanaWeb(QWidget *padre);
    void mostrar(Navegador *navegador);
    void fallar();

    QPointer<Navegador> m_navegador;
    Contenido *m_contenido = nullptr;
};
