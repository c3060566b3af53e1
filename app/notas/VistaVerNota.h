#pragma once

#include "ventana/VentanaEditor.h"

#include <QDialog>
#include <QJsonObject>
#include <optional>

class Avatar;
class EditorNota;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The thread of one note: who wrote it and when, its excerpt and text, the replies, and what the
// user's rights allow (edit, reply, resolve or reopen, delete). The note is never copied: it is
// looked up in its line on every change of the script's lines, so the sheet follows its own
// writes and a collaborator's, and turns into a bare "Nota" when the note is gone.
class VistaVerNota : public QDialog
{
    Q_OBJECT

public:
    VistaVerNota(const NotaAbierta &abierta, VentanaEditor &control, QWidget *padre = nullptr);

    // The note as the line holds it now.
    std::optional<QJsonObject> nota() const;
    // Reads the note again and shows it as it is.
    void refrescar();

private:
    void cambiar(const std::function<void(QList<QJsonObject> &)> &cambio);
    void responder();
    void resolver(bool resolver);
    void guardarCambios();
    void actualizarBotones();
    void llenarRespuestas(const QJsonObject &nota);

    NotaAbierta m_abierta;
    VentanaEditor &m_control;
    bool m_lleno = false;

    QLabel *m_vacia;
    QWidget *m_cuerpo;
    Avatar *m_avatar;
    QLabel *m_nombre;
    QLabel *m_edad;
    QLabel *m_resuelta;
    QLabel *m_cita;
    EditorNota *m_contenido;
    QLabel *m_lectura;
    QWidget *m_respuestas;
    QVBoxLayout *m_listaRespuestas;
    QWidget *m_filaRespuesta;
    EditorNota *m_respuesta;
    QPushButton *m_responder;
    QLabel *m_sinSesion;
    QPushButton *m_borrar;
    QPushButton *m_resolver;
    QPushButton *m_guardar;
    QPushButton *m_cerrar;
};
