#pragma once

#include "texto/VistaGuion.h"

#include <functional>
#include <optional>

// Suggestion mode's gate and Backspace as a test sets them: a part left unset lets every change
// through, or leaves Backspace to the view.
struct ModoSugerenciaPrueba : VistaGuion::ModoSugerencia
{
    std::function<bool(int inicio, int largo, const std::optional<QString> &reemplazo)>
        interceptarDe;
    std::function<bool()> borrarDe;

    bool interceptar(int inicio, int largo, const std::optional<QString> &reemplazo) override
    {
        return interceptarDe ? interceptarDe(inicio, largo, reemplazo) : true;
    }
    bool borrar(bool alInicio) override { return borrarDe ? borrarDe() : alInicio; }
};
