/*
 * Hands the message to the base class, where `mensaje()` reads it back.
 */
#include "ErrorIa.h"

ErrorIa::ErrorIa(QString mensaje, bool faltaConsentimiento)
    : Error(std::move(mensaje))
    , m_faltaConsentimiento(faltaConsentimiento)
{ }
