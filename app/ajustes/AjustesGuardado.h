#pragma once

#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QString;

// The storage section of the settings window: where new scripts are created ("modoGuardado"),
// which folder holds the local scripts ("carpetaLocal") and whether every cloud script keeps an
// offline copy here ("guardarTavorlineEnMac"). Each change is stored in the user defaults at
// once; nothing is written while the user changes nothing.
class AjustesGuardado : public QWidget
{
    Q_OBJECT

public:
    explicit AjustesGuardado(QWidget *padre = nullptr);

Q_SIGNALS:
    // The library should load again: new scripts now go elsewhere, or the local folder changed.
    // The settings window connects it to the library's load, queued so the view does not wait.
    void recargaPedida();
    // Keeping every cloud script here was switched on: one sync run should start now, without
    // uploading local scripts.
    void sincronizacionPedida();

protected:
    // Asks the user for a folder, starting in `inicio`; nothing when the user cancels.
    virtual std::optional<QString> elegirCarpeta(const QString &inicio);

private:
    void elegirModo(int boton, bool marcado);
    void cambiarCarpeta();
    void cambiarGuardarTodos(bool activo);
    void mostrarLeyendaModo();
    void mostrarCarpeta();

    QButtonGroup *modo_ = nullptr;
    QLabel *leyendaModo_ = nullptr;
    // Shown only while nobody is signed in and new scripts would go to the account.
    QLabel *sinCuenta_ = nullptr;
    QWidget *rutaCarpeta_ = nullptr;
    QCheckBox *guardarTodos_ = nullptr;
};
