// An update from anyone who can write to the service: given to `aplicar` on an open document
// with formatted text, and as a state to `abrir`. A refusal must leave the document as it was,
// and the document must always give its state.
#include "Objetivo.h"

#include "colaboracion/NucleoColaboracion.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    static NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
    static const QString estado = nucleo.semilla(
        R"([{"id":"a","tipo":"action","texto":"Ana sale.","html":"<b>Ana</b> sale."},)"
        R"({"id":"b","tipo":"dialogue","texto":"Hola."}])",
        "[]");
    const QString actualizacion = QString::fromLatin1(Objetivo::bytes(datos, largo).toBase64());

    const int documento = nucleo.abrir(estado, QStringList());
    const QByteArray antes = nucleo.contenido(documento);
    try {
        nucleo.aplicar(documento, actualizacion);
        nucleo.propiasPendientes(documento);
    } catch (const ErrorJS &) {
        // A refusal leaves the document as it was, and still able to give its state.
        if (nucleo.contenido(documento) != antes)
            std::abort();
    }
    nucleo.estado(documento);
    nucleo.cerrar(documento);

    Objetivo::sinFallos([&] { nucleo.cerrar(nucleo.abrir(actualizacion, QStringList())); });
    return 0;
}
