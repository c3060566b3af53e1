/*
 * Stores the shared signature before signalling, so listeners read the new one.
 */
#include "RefrescoMenus.h"

RefrescoMenus &RefrescoMenus::shared()
{
    static RefrescoMenus unico;
    return unico;
}

void RefrescoMenus::setFirma(const QString &firma)
{
    if (firma == m_firma)
        return;
    m_firma = firma;
    Q_EMIT firmaCambiada();
}
