/*
 * Keeps a table from identifier to top-level window through guarded pointers, so a window that
 * deletes itself on closing leaves a null entry, not a dangling one. Opening looks there first and
 * builds a window only when the entry is absent or null.
 */
#include "GrupoVentanasWeb.h"

#include "plataforma/Colocacion.h"
#include "plataforma/ModuloWeb.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

GrupoVentanasWeb::GrupoVentanasWeb(QObject *parent)
    : QObject(parent)
{ }

GrupoVentanasWeb::~GrupoVentanasWeb()
{
    // The windows are created without a parent, so those still open are deleted here; a closed
    // one's entry is null.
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
    ModuloWeb &web = ModuloWeb::cargar();
    QWidget *contenido = web.ventanaAparte(identificador);
    nueva->setCentralWidget(contenido);
    AnfitrionWeb *anfitrion = web.anfitrion(contenido);
    if (!anfitrion) {
        // Nothing to show: the main window has come forward, and this one goes.
        delete nueva;
        return nullptr;
    }
    if (m_equipar)
        m_equipar(*nueva, anfitrion);
    nueva->resize(1000, 720);
    Colocacion::sobre(*nueva, QApplication::activeWindow());
    // Replaces the null entry a closed window may have left under this identifier.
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
    // Closed windows keep their entries: three opened and one closed gives 2.
    for (const QPointer<QWidget> &ventana : m_ventanas)
        abiertas += ventana ? 1 : 0;
    return abiertas;
}
