#include "SegundoClic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

class TragaSegundoClic : public QObject
{
public:
    explicit TragaSegundoClic(quint64 instante)
        : QObject(qApp)
        , m_instante(instante)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *clic = static_cast<QMouseEvent *>(evento);
            const quint64 pasado = clic->timestamp() - m_instante;
            if (clic->timestamp() >= m_instante
                && pasado < quint64(QApplication::doubleClickInterval())) {
                m_tragando = true;
                return true;
            }
            terminar();
            return QObject::eventFilter(objeto, evento);
        }
        case QEvent::MouseButtonRelease:
            if (m_tragando) {
                terminar();
                return true;
            }
            return QObject::eventFilter(objeto, evento);
        default:
            return QObject::eventFilter(objeto, evento);
        }
    }

private:
    void terminar()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    quint64 m_instante;
    bool m_tragando = false;
};

QPointer<TragaSegundoClic> s_actual;

} // namespace

void SegundoClic::tragarTras(const QMouseEvent &abre)
{
    if (s_actual) {
        qApp->removeEventFilter(s_actual);
        s_actual->deleteLater();
    }
    s_actual = new TragaSegundoClic(abre.timestamp());
}
