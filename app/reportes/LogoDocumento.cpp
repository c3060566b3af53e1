/*
 * Puts the logo image and its side on a report document, suspending while the session supplies the
 * image.
 */
#include "LogoDocumento.h"

#include "sesion/SesionGuion.h"

#include <QPointer>

namespace LogoDocumento {

QCoro::Task<PdfReporte::Documento> conLogo(SesionGuion &sesion, PdfReporte::Documento documento)
{
    // The session may end during the await, so afterwards it is reached only through this guarded
    // pointer.
    QPointer<SesionGuion> viva(&sesion);
    documento.logo = co_await sesion.imagenLogoReportes();
    if (viva)
        documento.logoDerecha = viva->logoReportes().derecha;
    co_return documento;
}

} // namespace LogoDocumento
