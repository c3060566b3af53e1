#pragma once

#include "editor/ControlEditor.h"
#include "editor/EditorTexto.h"

#include "EntornoSesion.h"

#include <QHBoxLayout>
#include <QWidget>

#include <memory>

// Ana's and Beto's editors, each on its own session of the script `codigo` on the stand-in
// service, side by side in one window, so the keyboard goes to either without activating.
struct DosEditores
{
    explicit DosEditores(const QString &codigo)
        : sesionAna(EntornoSesion::abrir(codigo, EntornoSesion::rapidas))
        , sesionBeto(EntornoSesion::abrir(codigo, EntornoSesion::rapidas))
        , ana(new EditorTexto(*sesionAna, controlAna))
        , beto(new EditorTexto(*sesionBeto, controlBeto))
    {
        auto *fila = new QHBoxLayout(&ventana);
        fila->addWidget(ana);
        fila->addWidget(beto);
        ventana.resize(1800, 700);
        ventana.show();
        ventana.activateWindow();
    }

    std::unique_ptr<SesionGuion> sesionAna;
    std::unique_ptr<SesionGuion> sesionBeto;
    ControlEditor controlAna;
    ControlEditor controlBeto;
    QWidget ventana;
    // Owned by the window.
    EditorTexto *ana;
    EditorTexto *beto;
};
