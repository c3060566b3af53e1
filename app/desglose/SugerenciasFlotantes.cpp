/*
 * Shares one suggestion list among the fields of a container. Fields announce themselves with
 * publicar() and withdraw with retirar(); both end in actualizar(), which picks one field, fills
 * the list from it and places it. A choice in the list goes back to the field in m_mostrado.
 * Scrolling the container repeats the placement, and an event filter keeps the list on top.
 */
#include "SugerenciasFlotantes.h"

#include "CampoConSugerencias.h"
#include "ListaSugerencias.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

// Calling this again on the same container does nothing. Only direct children are searched, so a
// host belonging to a nested container does not count.
void sugerenciasFlotantes(QWidget *contenedor)
{
    if (contenedor
        && !contenedor->findChild<AnfitrionSugerencias *>(QString(), Qt::FindDirectChildrenOnly))
        new AnfitrionSugerencias(contenedor);
}

AnfitrionSugerencias::AnfitrionSugerencias(QWidget *contenedor)
    : QObject(contenedor)
    , m_contenedor(contenedor)
    , m_lista(new ListaSugerencias(contenedor))
{
    setObjectName(QStringLiteral("anfitrionSugerencias"));
    connect(m_lista, &ListaSugerencias::elegida, this, [this](int indice) {
        if (m_mostrado)
            m_mostrado->elegir(indice);
    });
    // Children added later would otherwise stack above the list.
    contenedor->installEventFilter(this);
    // Scrolling moves the field under a list that is not part of the scrolled content.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(contenedor)) {
        for (QScrollBar *barra : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(barra, &QScrollBar::valueChanged, this, &AnfitrionSugerencias::actualizar);
    }
}

// The search begins at the widget itself, so a container finds its own host.
AnfitrionSugerencias *AnfitrionSugerencias::de(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *anfitrion
            = w->findChild<AnfitrionSugerencias *>(QString(), Qt::FindDirectChildrenOnly))
            return anfitrion;
    }
    return nullptr;
}

void AnfitrionSugerencias::publicar(CampoConSugerencias *campo)
{
    if (!m_publicados.contains(campo))
        m_publicados.append(campo);
    actualizar();
}

void AnfitrionSugerencias::retirar(CampoConSugerencias *campo)
{
    m_publicados.removeAll(campo);
    // Fields destroyed without withdrawing have left null pointers behind.
    m_publicados.removeAll(nullptr);
    actualizar();
}

void AnfitrionSugerencias::actualizar()
{
    m_publicados.removeAll(nullptr);
    // When several fields publish at once, the first in the focus chain wins.
    CampoConSugerencias *elegido = nullptr;
    // The focus chain is a ring, so coming back to the container ends the walk. With A and B
    // published and a chain of C, B, A, the list goes to B.
    for (QWidget *w = m_contenedor->nextInFocusChain(); w && w != m_contenedor && !elegido;
         w = w->nextInFocusChain()) {
        for (const QPointer<CampoConSugerencias> &campo : std::as_const(m_publicados)) {
            if (campo == w)
                elegido = campo;
        }
    }
    // A published field that the walk did not meet can still be chosen, earliest published first.
    if (!elegido && !m_publicados.isEmpty())
        elegido = m_publicados.constFirst();
    m_mostrado = elegido;
    // mapTo() below requires the container to be an ancestor of the field.
    if (!elegido || !m_contenedor->isAncestorOf(elegido)) {
        m_lista->hide();
        return;
    }
    m_lista->mostrar(elegido->coincidencias(), elegido->resaltada());
    m_lista->move(elegido->mapTo(m_contenedor, QPoint(0, elegido->height() + 2)));
    m_lista->show();
    m_lista->raise();
}

bool AnfitrionSugerencias::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_contenedor && evento->type() == QEvent::ChildAdded && m_lista->isVisible())
        m_lista->raise();
    // The event is observed, not consumed.
    return QObject::eventFilter(objeto, evento);
}
