#pragma once

#include "impresion/PdfReporte.h"

#include <QCoroTask>

class SesionGuion;

// The report logo of a script put on a document about to be drawn.
namespace LogoDocumento {

// The document with the script's report logo (fetched once per address) and its side applied;
// a session that ends while the logo is fetched leaves the side as it was.
QCoro::Task<PdfReporte::Documento> conLogo(SesionGuion &sesion, PdfReporte::Documento documento);

} // namespace LogoDocumento
