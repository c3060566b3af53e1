#pragma once

#include "reportes/DisenoReporte.h"

#include <QDialog>
#include <QPointF>

#include <QCoroTask>

#include <optional>

class LienzoDisenoReporte;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QScrollArea;

// The sheet in which the user arranges one row of a positional report: the row on a dotted
// canvas with a box per visible field to drag into place, and a side panel for the row height,
// grid snapping, the selected field (bold, label, alignment, width, removal) and the hidden
// fields to add back. Saving keeps the layout on this computer and on the service; it then
// applies to that report in every script.
class VistaDisenadorReporte : public QDialog
{
    Q_OBJECT

public:
    static constexpr qreal escala = 1.35;

    explicit VistaDisenadorReporte(Reporte reporte, QWidget *padre = nullptr);

    // Where a dragged field goes, in layout points: from `inicio` by `traslacion` screen
    // pixels, snapped to the 5-point grid when asked (halves away from zero), kept inside the
    // row's width and below its top. Nothing limits it downwards.
    static QPointF posicionArrastrada(QPointF inicio, QPointF traslacion, qreal ancho,
                                      bool reticula);

    QCoro::Task<> guardar();
    void done(int resultado) override;

private:
    friend class tst_VistaDisenadorReporte;

    std::optional<qsizetype> indice() const;
    void arrastrar(qsizetype campo, QPointF traslacion);
    void mostrarCampo(qsizetype campo);
    void quitarSeleccionado();
    void restaurar();
    QCoro::Task<> traer();
    void refrescar();
    void refrescarDisponibles();
    template<class Cambio>
    void cambiarSeleccionado(Cambio cambio);

    const Reporte m_reporte;
    DisenoReporte m_diseno;
    std::optional<QString> m_seleccion;
    bool m_reticula = true;
    std::optional<QPointF> m_inicio;
    bool m_guardando = false;
    std::optional<QString> m_error;
    bool m_cerrada = false;

    LienzoDisenoReporte *m_lienzo;
    QScrollArea *m_desplazamiento;
    QDoubleSpinBox *m_altoFila;
    QCheckBox *m_ajustar;
    QGroupBox *m_grupoCampo;
    QLabel *m_nombreCampo;
    QPushButton *m_quitar;
    QCheckBox *m_negrita;
    QCheckBox *m_mostrarEtiqueta;
    QComboBox *m_alineacion;
    QSpinBox *m_ancho;
    QLabel *m_textoAncho;
    QWidget *m_disponibles;
    QLabel *m_todos;
    QLabel *m_textoError;
    QPushButton *m_guardar;
};
