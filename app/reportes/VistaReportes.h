#pragma once

#include "impresion/PdfReporte.h"
#include "reportes/Reporte.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

#include "produccion/FilaEscena.h"

class VentanaEditor;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QVBoxLayout;
class ReportesDatos;
class SesionGuion;

// The "Reportes y Strips" window of one script: every production output the script can give (the
// two stripboards, the ten reports, the day-out-of-days chart per row group), each viewed in the
// default application or saved where the user says, as PDF or as CSV by the script's setting.
class VistaReportes : public QDialog
{
    Q_OBJECT

public:
    enum class Tipo { pdf, csv };

    VistaReportes(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);
    ~VistaReportes() override;

    // "strips", "reportes" or "dood".
    QString pestana() const { return m_pestana; }
    void setPestana(const QString &pestana);
    bool trabajando() const { return m_trabajando; }
    // The script exports its reports as CSV.
    bool csv() const;
    // The report data of this moment.
    ReportesDatos datos() const;

    QCoro::Task<> exportar(Reporte reporte, bool ver);
    QCoro::Task<> exportarTodos(bool ver);
    QCoro::Task<> exportarDood(QString etiqueta, bool ver);
    // The PDF of the document `hacer` lays out, with the script's logo, delivered as `nombre`;
    // the window is working from the call until the PDF is written, and when viewed, until the
    // viewer has it.
    QCoro::Task<> pdf(std::function<PdfReporte::Documento()> hacer, QString nombre, bool ver);
    // Viewed, ends when the desktop's viewer (or the application's own) has the file.
    QCoro::Task<> entregar(QByteArray bytes, QString nombre, Tipo tipo, bool ver);

Q_SIGNALS:
    // After each delivery, with the file written (empty when none was).
    void entregado(const QString &ruta);

protected:
    void showEvent(QShowEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void rehacerFilas();
    QWidget *agregarFila(const QString &titulo, bool habilitado, bool negrita,
                         std::function<void()> personalizar, std::function<void(bool)> accion,
                         const QString &nombre);
    void agregarReporte(Reporte reporte);
    void setTrabajando(bool trabajando);
    void avisar(const QString &mensaje);
    QCoro::Task<> traerDisenos();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QString m_pestana = QStringLiteral("reportes");
    QList<FilaEscena> m_filas;
    bool m_trabajando = false;
    // Cleared when the window closes, which ends the layout fetch after its current request.
    std::shared_ptr<bool> m_abierta = std::make_shared<bool>(false);
    // Set while a viewed PDF waits for its viewer; cleared by whichever comes first, the
    // viewer's answer or a change of the focused window.
    std::shared_ptr<bool> m_mostrando;

    QLabel *m_formato = nullptr;
    QButtonGroup *m_pestanas = nullptr;
    QWidget *m_lista = nullptr;
    QVBoxLayout *m_columna = nullptr;
    QWidget *m_ocupado = nullptr;
};
