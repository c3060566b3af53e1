#include "PaginaWeb.h"

#include "web/Navegador.h"
#include "web/PerfilWeb.h"
#include "web/PuenteMensajes.h"

#include <QWebChannel>
#include <QWebEngineScript>

PaginaWeb::PaginaWeb(Navegador &navegador, QObject *padre)
    : QWebEnginePage(&Web::perfil(), padre)
    , m_navegador(&navegador)
    , m_canal(new QWebChannel(this))
    , m_puente(new PuenteMensajes(*this))
{
    m_canal->registerObject(m_puente->objectName(), m_puente);
    setWebChannel(m_canal, QWebEngineScript::ApplicationWorld);
}

PaginaWeb::~PaginaWeb() = default;
