#include "SegundoClic.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace {

// Watches the application's mouse events after the click that opened a script, until the one
// click that could complete a double-click with it has gone by.
class TragaSegundoClic : public QObject
{
public:
    TragaSegundoClic(quint64 instante, QPointF donde)
        : QObject(qApp)
        , m_instante(instante)
        , m_donde(donde)
    {
        qApp->installEventFilter(this);
    }

    void terminar()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (completaElDobleClic(*static_cast<QMouseEvent *>(evento))) {
                m_tragando = true;
                return true;
            }
            // Any other press is a click of its own, and ends the watch.
            terminar();
            break;
        case QEvent::MouseButtonRelease:
            if (m_tragando) {
                // The release of the swallowed press: the first receiver to see it (the window,
                // which would pass it on to its widget) keeps it.
                terminar();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    // The desktop's own rule for a double-click: soon enough after the first click's release
    // and close enough to where it was.
    bool completaElDobleClic(const QMouseEvent &clic) const
    {
        const QStyleHints *pistas = QGuiApplication::styleHints();
        if (clic.timestamp() < m_instante
            || clic.timestamp() - m_instante >= quint64(pistas->mouseDoubleClickInterval()))
            return false;
        const QPointF distancia = clic.globalPosition() - m_donde;
        return distancia.manhattanLength() <= pistas->mouseDoubleClickDistance();
    }

    quint64 m_instante;
    QPointF m_donde;
    bool m_tragando = false;
};

QPointer<TragaSegundoClic> s_actual;

} // namespace

void SegundoClic::tragarTras(const QMouseEvent &abre)
{
    if (s_actual)
        s_actual->terminar();
    s_actual = new TragaSegundoClic(abre.timestamp(), abre.globalPosition());
}
