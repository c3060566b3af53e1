#include "AnfitrionCuenta.h"

#include <QtGlobal>

namespace {

// The replacement in effect; none for the bare one. Read and written on the GUI thread only.
const AnfitrionCuenta *s_anfitrionPuesto = nullptr;

} // namespace

const AnfitrionCuenta &AnfitrionCuenta::actual()
{
    static const AnfitrionCuenta ninguno;
    return s_anfitrionPuesto ? *s_anfitrionPuesto : ninguno;
}

AnfitrionCuenta::Reemplazo::Reemplazo(const AnfitrionCuenta &otro)
    : m_puesto(&otro)
    , m_anterior(s_anfitrionPuesto)
{
    s_anfitrionPuesto = &otro;
}

AnfitrionCuenta::Reemplazo::~Reemplazo()
{
    // Ended out of order, the one put back would be a replacement that no longer exists.
    if (s_anfitrionPuesto != m_puesto)
        qFatal("AnfitrionCuenta::Reemplazo: a replacement ended before the one put in after it");
    s_anfitrionPuesto = m_anterior;
}
