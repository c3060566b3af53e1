#pragma once

#include "comun/Error.h"

// The refusal of a request to the service's AI features (status 422). Its description is the
// text to show; `faltaConsentimiento` says that the user must first consent to the script's text
// being sent to the AI provider, so the caller leads to that step instead of showing the text.
class ErrorIa : public Error
{
public:
    ErrorIa(QString mensaje, bool faltaConsentimiento);

    const QString &mensaje() const noexcept { return descripcion(); }
    bool faltaConsentimiento() const noexcept { return m_faltaConsentimiento; }

private:
    bool m_faltaConsentimiento;
};
