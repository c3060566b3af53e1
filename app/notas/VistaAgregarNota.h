#pragma once

#include "ventana/VentanaEditor.h"

#include <QDialog>
#include <functional>

class EditorNota;
class QLabel;
class QPushButton;

// The "Añadir nota" sheet: the quoted excerpt, a field for the note and "Guardar", which hands the
// trimmed text to `guardar` and closes. Without a signed-in user there is nobody to sign the note:
// "Guardar" stays disabled and says why, and the text stays in the field.
class VistaAgregarNota : public QDialog
{
    Q_OBJECT

public:
    VistaAgregarNota(const NotaPendiente &pendiente, std::function<void(const QString &)> guardar,
                     bool conUsuario, QWidget *padre = nullptr);

private:
    void actualizar();
    void enviar();

    std::function<void(const QString &)> m_guardar;
    bool m_conUsuario;
    EditorNota *m_contenido;
    QPushButton *m_guardarBoton;
};
