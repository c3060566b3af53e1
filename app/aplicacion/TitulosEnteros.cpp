#include "TitulosEnteros.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

namespace {

// The frame's icon and buttons, and the title bar's own margins, on the usual desktops.
constexpr int marcoDelTitulo = 160;

} // namespace

void TitulosEnteros::instalar()
{
    static TitulosEnteros *filtro = nullptr;
    if (filtro || !qApp)
        return;
    filtro = new TitulosEnteros(qApp);
    qApp->installEventFilter(filtro);
}

int TitulosEnteros::anchoPara(const QWidget &ventana)
{
    // Title bars are usually drawn in a bold face of about the interface's size.
    QFont letra = QApplication::font();
    letra.setBold(true);
    return QFontMetrics(letra).horizontalAdvance(ventana.windowTitle()) + marcoDelTitulo;
}

bool TitulosEnteros::eventFilter(QObject *objeto, QEvent *evento)
{
    static bool dentro = false;
    if (dentro || evento->type() != QEvent::Show)
        return false;
    auto *dialogo = qobject_cast<QDialog *>(objeto);
    if (!dialogo || !dialogo->isWindow() || dialogo->windowTitle().isEmpty())
        return false;
    // The dialog takes its show first: a message box fixes its size there. The frame appears
    // only after this event, so the widened size is the one the user sees.
    dentro = true;
    QCoreApplication::sendEvent(dialogo, evento);
    dentro = false;
    int ancho = anchoPara(*dialogo);
    if (const QScreen *pantalla = dialogo->screen())
        ancho = std::min(ancho, pantalla->availableGeometry().width());
    if (dialogo->width() < ancho) {
        if (dialogo->minimumWidth() == dialogo->maximumWidth())
            dialogo->setFixedWidth(ancho);
        else if (dialogo->maximumWidth() >= ancho)
            dialogo->resize(ancho, dialogo->height());
    }
    return true;
}
