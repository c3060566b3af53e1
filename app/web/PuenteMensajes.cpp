/*
 * Receives the text messages a page sends over the web channel, checks where they come from, and
 * hands the known ones to the page's host or to printing.
 */
#include "PuenteMensajes.h"

#include "web/Imprenta.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"

#include "servicio/Cuenta.h"
#include "web/Web.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

PuenteMensajes::PuenteMensajes(PaginaWeb &pagina)
    : QObject(&pagina)
    , m_pagina(&pagina)
{
    setObjectName(u"puente"_s);
}

bool PuenteMensajes::delServicio(const QUrl &url)
{
    return Web::mismoOrigen(url, Cuenta::shared().servidor());
}

void PuenteMensajes::recibir(const QString &origen, const QString &mensaje)
{
    // Text that is not a JSON object yields an empty one, so the name is empty and neither branch
    // below matches.
    const QJsonObject objeto = QJsonDocument::fromJson(mensaje.toUtf8()).object();
    const QString nombre = objeto.value(u"nombre").toString();
    // The page's present address and the origin sent with the message must both pass.
    const bool aceptado
        = m_pagina && delServicio(m_pagina->url()) && delServicio(QUrl(origen, QUrl::StrictMode));
    // Emitted before the early return, so listeners hear of refused messages too.
    Q_EMIT recibido(nombre, aceptado);
    if (!aceptado)
        return;
    Navegador *navegador = m_pagina->navegador();
    if (!navegador)
        return;
    // The body of a menu notice means nothing: the host reads the menus itself.
    if (nombre == u"tavorlineMenus")
        navegador->leerMenus();
    // A print message is a dictionary; anything else prints nothing.
    else if (nombre == u"imprimir" && objeto.value(u"cuerpo").isObject())
        Imprenta::imprimir(*navegador, objeto.value(u"cuerpo").toObject());
}

void PuenteMensajes::documentoNuevo()
{
    if (Navegador *navegador = m_pagina ? m_pagina->navegador() : nullptr)
        navegador->documentoNuevo();
}
