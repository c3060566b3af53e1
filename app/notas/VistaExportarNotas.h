#pragma once

#include "notas/ExportarNotas.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class VentanaEditor;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class SesionGuion;

// The sheet that exports the notes of the open script as a PDF: which notes and how they are
// grouped, then a preview in the default PDF viewer or a file where the save panel says. The
// options are remembered between uses, from the moment a preview or an export starts.
class VistaExportarNotas : public QDialog
{
    Q_OBJECT

public:
    VistaExportarNotas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    const ExportarNotas::Opciones &opciones() const { return opciones_; }
    bool trabajando() const { return trabajando_; }
    // Builds the PDF and previews it (`ver`) or saves it.
    QCoro::Task<> exportar(bool ver);

Q_SIGNALS:
    // After each export, with the file written (empty when none was).
    void exportado(const QString &ruta);

private:
    void actualizar();

    QPointer<SesionGuion> sesion_;
    QPointer<VentanaEditor> control_;
    ExportarNotas::Opciones opciones_;
    bool trabajando_ = false;
    QLabel *subtitulo_ = nullptr;
    QButtonGroup *que_ = nullptr;
    QButtonGroup *orden_ = nullptr;
    QCheckBox *resumen_ = nullptr;
    QCheckBox *respuestas_ = nullptr;
    QCheckBox *corvalis_ = nullptr;
    QPushButton *ver_ = nullptr;
    QPushButton *exportar_ = nullptr;
};
