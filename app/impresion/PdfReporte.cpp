#include "PdfReporte.h"

namespace PdfReporte {

bool Documento::operator==(const Documento &otro) const
{
    // QImage compares pixels, which is what two documents drawing the same header means.
    return tituloGuion == otro.tituloGuion && tituloReporte == otro.tituloReporte
        && horizontal == otro.horizontal && logo == otro.logo && logoDerecha == otro.logoDerecha;
}

} // namespace PdfReporte
