#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PaginaWeb;

// The object a page's bridge world reaches through the web channel: the messages the web app
// posts to "tavorlineMenus" and "imprimir" arrive here as JSON text {"nombre", "cuerpo"}, with
// the origin of the document that posted them. Only the page's main frame carries the bridge,
// and a message counts only when both that origin and the page's address are the service's
// origin (scheme, host and port).
class PuenteMensajes : public QObject
{
    Q_OBJECT

public:
    explicit PuenteMensajes(PaginaWeb &pagina);

    // Whether `url` is of the service's origin (the account's base URL).
    static bool delServicio(const QUrl &url);

public Q_SLOTS:
    void recibir(const QString &origen, const QString &mensaje);
    // Sent by the bridge's world itself, once per document of the main frame: a page that
    // replaces its document (not a same-document change of address) starts without menus.
    void documentoNuevo();

Q_SIGNALS:
    // Every message that arrived, and whether it counted.
    void recibido(const QString &nombre, bool aceptado);

private:
    QPointer<PaginaWeb> m_pagina;
};
