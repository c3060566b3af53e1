/*
 * Closes the document through its core, unless the handle was emptied.
 */
#include "DocumentoNucleo.h"

#include "colaboracion/NucleoColaboracion.h"

void DocumentoNucleo::cerrar() noexcept
{
    if (m_nucleo)
        m_nucleo->cerrar(m_documento);
    m_nucleo = nullptr;
}
