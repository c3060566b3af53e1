#pragma once

#include "comun/Error.h"

// An answer of the collaboration core that is not the JSON its reader expects, or a JSON argument
// that cannot be read or written.
class ErrorJSON : public Error
{
public:
    explicit ErrorJSON(const QString &detalle)
        : Error(QStringLiteral("JSON no válido: ") + detalle)
    { }
};
