#pragma once

#include <QObject>

class QWidget;

// Keeps dialog titles whole: the window manager elides a title that does not fit the frame
// ("Tavor…avelin"), so a dialog shown narrower than its title plus the frame's buttons is
// widened to hold it, never past its screen.
class TitulosEnteros : public QObject
{
    Q_OBJECT

public:
    // Installs one filter on the application; later calls do nothing.
    static void instalar();

    // The width a window needs for its title to read whole in the frame's title bar.
    static int anchoPara(const QWidget &ventana);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    using QObject::QObject;
};
