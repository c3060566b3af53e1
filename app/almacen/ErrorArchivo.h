#pragma once

#include "comun/Error.h"
#include "comun/GuardadoSeguro.h"

#include <QCoreApplication>

// A failure of the file system while working on local scripts. The description is a sentence in
// the interface's language, which the caller shows as it is.
class ErrorArchivo : public Error
{
public:
    explicit ErrorArchivo(QString descripcion)
        : Error(std::move(descripcion))
    { }

    // The failure of the C library call that set `numero` (errno), in the words of every other
    // failure of the disk: the system's own text comes in the system's language.
    static ErrorArchivo deSistema(int numero)
    {
        return ErrorArchivo(GuardadoSeguro::razon(numero));
    }

    // A name that cannot name a file here: empty, or hidden by its leading dot.
    static ErrorArchivo nombreInvalido()
    {
        return ErrorArchivo(
            QCoreApplication::translate("ErrorArchivo", "El nombre del archivo no es válido."));
    }
};
