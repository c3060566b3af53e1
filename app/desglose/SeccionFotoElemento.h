#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class SesionGuion;

// The photo of one catalogue item in the element editor: a rounded preview and the buttons to
// choose another photo or remove it. Both act at once, apart from the editor's Save and Cancel.
// The preview follows the item's photo keys, whoever changes them.
class SeccionFotoElemento : public QWidget
{
    Q_OBJECT

public:
    // The categories whose items take a photo.
    static const QStringList conFoto;

    SeccionFotoElemento(SesionGuion &sesion, std::optional<QString> catalogoId,
                        QWidget *padre = nullptr);

    bool subiendo() const { return m_subiendo; }
    const std::optional<QImage> &foto() const { return m_foto; }

Q_SIGNALS:
    // A failure to tell under the form.
    void fallo(const QString &mensaje);
    void fotoCambiada();

private:
    QCoro::Task<> cambiarFoto();
    QCoro::Task<> quitarFoto();
    // The item's "fotoRuta" and "fotoLocal", when text.
    std::optional<QString> clave(const char *nombre) const;
    void actualizar();
    QCoro::Task<> cargar();
    void setFoto(std::optional<QImage> foto);
    void setSubiendo(bool subiendo);

    QPointer<SesionGuion> m_sesion;
    std::optional<QString> m_catalogoId;
    std::optional<QImage> m_foto;
    bool m_subiendo = false;
    // "fotoRuta|fotoLocal" of the preview shown or being loaded; a later load supersedes an
    // earlier one through the generation.
    std::optional<QString> m_claveCargada;
    quint64 m_generacion = 0;

    QLabel *m_previa = nullptr;
    QPushButton *m_cambiar = nullptr;
    QPushButton *m_quitar = nullptr;

    friend class tst_VistaEditarElemento;
};
