#pragma once

#include "ventana/VentanaEditor.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SeccionFotoElemento;
class SesionGuion;

// The sheet that edits one item of the breakdown catalogue: name, ID, description, cost and
// currency, and for cast the actor and gender; the photo for the categories that take one; and
// deleting the item, which removes it from every scene. Save touches the catalogue only.
class VistaEditarElemento : public QDialog
{
    Q_OBJECT

public:
    // A modal yes-or-no question: the message, its detail and the destructive button's title.
    using Confirmar
        = std::function<bool(const QString &mensaje, const QString &detalle, const QString &boton)>;

    VistaEditarElemento(ElementoEditando editando, SesionGuion &sesion, QWidget *padre = nullptr);

    const ElementoEditando &editando() const { return m_editando; }
    // Replaced where no user can answer.
    Confirmar confirmar;

    void guardar();
    void borrar();

private:
    void cargar();
    void seguirSoloLectura();
    void setError(const QString &error);
    // The item edited, found by its id (an item without a text id stands for no id).
    static qsizetype indiceItem(const QList<QJsonObject> &catalogo,
                                const std::optional<QString> &id);

    ElementoEditando m_editando;
    QPointer<SesionGuion> m_sesion;

    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_personajeId = nullptr;
    QLineEdit *m_actor = nullptr;
    QComboBox *m_genero = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    QLineEdit *m_costo = nullptr;
    QComboBox *m_moneda = nullptr;
    SeccionFotoElemento *m_foto = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_borrar = nullptr;
    QPushButton *m_guardar = nullptr;

    friend class tst_VistaEditarElemento;
};
