#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class ControlEditor;
class EditorTexto;
class QLabel;
class QMessageBox;
class QStackedLayout;
class SesionGuion;

// The native editor window of one script: it owns the window's script session and controller
// (and is the only place that creates them), opens the script when first shown, takes an import
// the application left pending for this script, and closes the session when it goes away.
//
// It shows a loading state, the error state "No se pudo abrir el guion" with the session's
// message, or the pages (`EditorTexto`); the session's notices appear in an alert. The main
// window makes a new one, with a new session, for every script it shows natively.
class EditorNativo : public QWidget
{
    Q_OBJECT

public:
    explicit EditorNativo(const QString &codigo, QWidget *padre = nullptr);
    // Runs the closing action if it has not run yet.
    ~EditorNativo() override;

    SesionGuion &sesion() const { return *sesion_; }
    ControlEditor &control() const { return *control_; }
    // The pages, once the script is open; nothing before.
    EditorTexto *editor() const { return editor_; }

    // The closing action: hands the last typed text to the session and closes it. Runs once;
    // the window shows nothing editable afterwards.
    void cerrar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QCoro::Task<> abrir();
    QCoro::Task<> importarPendiente();
    QCoro::Task<> tareaCodigo();
    void mostrarEstado();
    void mostrarAviso();
    void actualizarTitulo();

    SesionGuion *sesion_;
    ControlEditor *control_;
    QStackedLayout *estados_;
    QWidget *cargando_;
    QWidget *error_;
    QLabel *mensajeError_;
    EditorTexto *editor_ = nullptr;
    QPointer<QMessageBox> alerta_;
    bool abierto_ = false;
    bool cerrado_ = false;
    // A new run of the script-code task makes the one before it stop at its next step.
    quint64 generacionCodigo_ = 0;
};
