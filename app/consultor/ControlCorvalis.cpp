#include "ControlCorvalis.h"

#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

ControlCorvalis::ControlCorvalis(Corvalis &cv, VentanaEditor &control, QObject *padre)
    : QObject(padre)
    , m_cv(&cv)
    , m_control(&control)
{
    cv.usarVentana(this);
}

ControlCorvalis::~ControlCorvalis()
{
    if (m_cv && m_cv->ventana() == this)
        m_cv->usarVentana(nullptr);
}

std::optional<QString> ControlCorvalis::escenaDelCursor() const
{
    return m_control ? m_control->escenaDelCursor() : std::nullopt;
}

std::optional<QList<QJsonObject>> ControlCorvalis::filasIndice()
{
    return m_control ? m_control->filasIndice() : std::nullopt;
}

int ControlCorvalis::paginas() const
{
    return m_control ? m_control->hojas.value() : 0;
}

void ControlCorvalis::ir(const QString &id)
{
    if (m_control && m_control->vista)
        m_control->vista->ir(id);
}

void ControlCorvalis::avisar(const QString &texto)
{
    if (m_control)
        m_control->avisar(texto);
}
