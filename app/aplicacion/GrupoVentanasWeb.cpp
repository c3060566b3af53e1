#include "GrupoVentanasWeb.h"

#include "web/VentanaWeb.h"

#include <QMainWindow>
#include <QWidget>

GrupoVentanasWeb::GrupoVentanasWeb(QObject *parent)
    : QObject(parent)
{ }

GrupoVentanasWeb::~GrupoVentanasWeb()
{
    for (const QPointer<QWidget> &ventana : std::as_const(m_ventanas))
        delete ventana.data();
}

QWidget *GrupoVentanasWeb::abrir(const QUuid &identificador)
{
    if (QWidget *abierta = ventana(identificador)) {
        abierta->show();
        abierta->raise();
        abierta->activateWindow();
        return abierta;
    }
    auto *nueva = new QMainWindow;
    nueva->setAttribute(Qt::WA_DeleteOnClose);
    nueva->setObjectName(identificador.toString(QUuid::WithoutBraces));
    nueva->setWindowTitle(QStringLiteral("Tavorline Dravelin"));
    VentanaWeb *contenido = VentanaWeb::aparte(identificador);
    nueva->setCentralWidget(contenido);
    if (!contenido->navegador()) {
        // Nothing to show: the main window has come forward, and this one goes.
        delete nueva;
        return nullptr;
    }
    if (m_equipar)
        m_equipar(*nueva, contenido->navegador());
    nueva->resize(1000, 720);
    m_ventanas.insert(identificador, nueva);
    nueva->show();
    return nueva;
}

QWidget *GrupoVentanasWeb::ventana(const QUuid &identificador) const
{
    return m_ventanas.value(identificador).data();
}

int GrupoVentanasWeb::cantidad() const
{
    int abiertas = 0;
    for (const QPointer<QWidget> &ventana : m_ventanas)
        abiertas += ventana ? 1 : 0;
    return abiertas;
}
