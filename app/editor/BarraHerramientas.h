#pragma once

#include <QPointer>
#include <QWidget>

class BarraFormato;
class ControlEditor;
class CuadroZoom;
class DeslizadorAmbar;
class QToolButton;
class SesionGuion;

// The light 44-pt bar under the status bar of an editor window. In its centre, the element-type
// menu of the caret's line and, while the user turned it on and the script may be edited, the
// format bar; at its right end, the writing-sprint clock's place and the zoom controls: zoom out,
// the amber slider, zoom in and the percentage field. Every zoom control goes through the
// controller's one clamping rule.
class BarraHerramientas : public QWidget
{
    Q_OBJECT

public:
    static constexpr int alto = 44; // pt

    BarraHerramientas(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QWidget *construirCentro();
    QWidget *construirZoom();
    void mostrarTipo();
    void mostrarPermisos();
    void mostrarZoom();
    void cambiarTipo(const QString &tipo);

    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    QToolButton *m_tipo = nullptr;
    QWidget *m_regla = nullptr;
    BarraFormato *m_formato = nullptr;
    DeslizadorAmbar *m_deslizador = nullptr;
    CuadroZoom *m_cuadro = nullptr;
};
