#include "GrupoVentanasWeb.h"

#include <QLabel>
#include <QVBoxLayout>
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
    auto *nueva = new QWidget;
    nueva->setAttribute(Qt::WA_DeleteOnClose);
    nueva->setObjectName(identificador.toString(QUuid::WithoutBraces));
    nueva->setWindowTitle(QStringLiteral("Tavorline Dravelin"));
    auto *columna = new QVBoxLayout(nueva);
    // The web host that fills these windows is not part of this build: the window says so
    // instead of showing an empty page.
    auto *aviso = new QLabel(tr("Esta ventana mostrará la app web de Tavorline; el navegador "
                                "integrado todavía no forma parte de esta versión."));
    aviso->setWordWrap(true);
    aviso->setAlignment(Qt::AlignCenter);
    columna->addWidget(aviso);
    nueva->resize(900, 700);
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
