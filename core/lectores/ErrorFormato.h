#pragma once

#include "comun/Error.h"

// A file that cannot be read as the format it claims to be (".guion", Final Draft, ...). The
// description is the Spanish sentence shown to the user.
class ErrorFormato : public Error
{
public:
    explicit ErrorFormato(QString descripcion)
        : Error(std::move(descripcion))
    { }
};
