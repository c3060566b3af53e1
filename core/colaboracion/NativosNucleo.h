#pragma once

#include <QByteArray>

#include <jsc/jsc.h>

#include <memory>

// What the collaboration core's host gives the JavaScript engine besides the core itself: the
// browser facilities the core's libraries need and JavaScriptCore lacks, and the conversions of
// strings across the boundary that they and the host share.
namespace NativosNucleo {

template<typename T>
struct SoltarObjeto
{
    void operator()(T *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
// A GLib object reference released with its owner.
template<typename T>
using Ref = std::unique_ptr<T, SoltarObjeto<T>>;

// Strings cross the boundary as UTF-8 bytes with a length, never as C strings, so U+0000
// survives both ways. No bytes when the conversion itself threw; the exception stays pending in
// the context.
QByteArray bytesDe(JSCValue *valor);
JSCValue *cadenaJs(JSCContext *contexto, const QByteArray &utf8);

// Installs crypto.getRandomValues, btoa, atob and TextDecoder (UTF-8) as globals of the context,
// before the core is evaluated.
void instalar(JSCContext *contexto);

} // namespace NativosNucleo
