#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class VentanaEditor;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class SeccionesEstadisticas;
class SesionGuion;

// The statistics sheet of an editor window: computes the script's statistics once after it
// shows, presents them in tabs, and exports them as the service's PDF. Choosing a scene in the
// tabs closes the sheet and puts the caret on that scene's heading.
class VistaEstadisticas : public QDialog
{
    Q_OBJECT

public:
    VistaEstadisticas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);
    ~VistaEstadisticas() override;

    const std::optional<QJsonObject> &datos() const { return m_datos; }
    bool exportando() const { return m_exportando; }
    const std::optional<QString> &error() const { return m_error; }

    QCoro::Task<> exportarPdf();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void calcular();
    void irA(const QString &escenaId);
    void ponerExportando(bool exportando);
    void ponerError(const std::optional<QString> &error);

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    std::optional<QJsonObject> m_datos;
    bool m_exportando = false;
    std::optional<QString> m_error;
    bool m_calculoPedido = false;

    QLabel *m_textoError;
    QPushButton *m_exportar;
    QProgressBar *m_ocupado;
    QStackedWidget *m_cuerpo;
    QLabel *m_calculando;
    QProgressBar *m_espera;
    SeccionesEstadisticas *m_secciones = nullptr;

    friend class tst_VistaEstadisticas;
};
