#pragma once

#include <QObject>

// The window preferences every editor window shares: whether the tool bar and the duration bar
// are hidden ("barrasOcultas", default false), whether the scene index stands right of the pages
// ("panelEscenasDerecha", default false) and whether the duration bar is shown ("barraMinutos",
// default true). A stored value that is missing or not a Boolean reads as the default.
//
// Writes go through this one shared object, so every open editor window rearranges at once. One
// instance on the main thread, made on first use; it reads the user settings when it is made.
class PreferenciasEditor : public QObject
{
    Q_OBJECT

public:
    static PreferenciasEditor &shared();

    bool barrasOcultas() const { return m_barrasOcultas; }
    bool panelEscenasDerecha() const { return m_panelEscenasDerecha; }
    bool barraMinutos() const { return m_barraMinutos; }

    // Each write also stores the value under its key; an equal value emits nothing.
    void setBarrasOcultas(bool ocultas);
    void setPanelEscenasDerecha(bool derecha);
    void setBarraMinutos(bool mostrar);

    // Reads the three keys again, for a change made to the settings behind this object's back.
    void releer();

Q_SIGNALS:
    void barrasOcultasCambiado();
    void panelEscenasDerechaCambiado();
    void barraMinutosCambiado();

private:
    PreferenciasEditor();

    bool m_barrasOcultas = false;
    bool m_panelEscenasDerecha = false;
    bool m_barraMinutos = true;
};
