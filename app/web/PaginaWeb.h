#pragma once

#include <QPointer>
#include <QWebEnginePage>

class Navegador;
class PuenteMensajes;
class QWebChannel;

// The page of one web host, in the shared profile. It carries the page's end of the message
// bridge: a web channel in a world of its own, out of reach of the page's scripts.
class PaginaWeb : public QWebEnginePage
{
    Q_OBJECT

public:
    PaginaWeb(Navegador &navegador, QObject *padre = nullptr);
    ~PaginaWeb() override;

    Navegador *navegador() const { return m_navegador.data(); }
    PuenteMensajes &puente() const { return *m_puente; }

private:
    QPointer<Navegador> m_navegador;
    QWebChannel *m_canal = nullptr;
    PuenteMensajes *m_puente = nullptr;
};
