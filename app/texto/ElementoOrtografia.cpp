/*
 * Connects the action's triggered signal to elegir(), which runs the callback given at
 * construction, or nothing when it is empty.
 */
#include "ElementoOrtografia.h"

ElementoOrtografia::ElementoOrtografia(const QString &titulo, std::function<void()> alElegir,
                                       QObject *parent)
    : QAction(titulo, parent)
    , m_alElegir(std::move(alElegir))
{
    connect(this, &QAction::triggered, this, &ElementoOrtografia::elegir);
}

void ElementoOrtografia::elegir()
{
    if (m_alElegir)
        m_alElegir();
}
