#include "AbridorVentanas.h"

#include <QtGlobal>

namespace {

// The replacement in effect; none for the empty one. Read and written on the GUI thread only.
const AbridorVentanas *s_abridorPuesto = nullptr;

} // namespace

const AbridorVentanas &AbridorVentanas::actual()
{
    static const AbridorVentanas ninguno;
    return s_abridorPuesto ? *s_abridorPuesto : ninguno;
}

AbridorVentanas::Reemplazo::Reemplazo(const AbridorVentanas &otro)
    : m_puesto(&otro)
    , m_anterior(s_abridorPuesto)
{
    s_abridorPuesto = &otro;
}

AbridorVentanas::Reemplazo::~Reemplazo()
{
    // Ended out of order, the one put back would be a replacement that no longer exists.
    if (s_abridorPuesto != m_puesto)
        qFatal("AbridorVentanas::Reemplazo: a replacement ended before the one put in after it");
    s_abridorPuesto = m_anterior;
}
