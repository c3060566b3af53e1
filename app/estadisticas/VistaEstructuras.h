#pragma once

#include "estadisticas/EditorEstructura.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <optional>

class EditorEstructura;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;

// The "Estructuras narrativas" sheet of a script: chooses the structure whose points the script
// shows as markers (none, a template of the service or one of the user's own), sums the choice
// up, and creates, edits and deletes the user's own structures inline. It keeps only what is
// being edited and the last error; everything else is read from the session's configuration and
// library whenever they change, and it loads the library each time it is shown.
class VistaEstructuras : public QDialog
{
    Q_OBJECT

public:
    explicit VistaEstructuras(SesionGuion &sesion, QWidget *padre = nullptr);
    ~VistaEstructuras() override;

    // "Dos líneas de tiempo: A y B." for two lanes or more (an unnamed lane is "sin nombre");
    // nothing for fewer.
    static QString textoLineas(const QList<CarrilEstructura> &carriles);
    // "7 puntos", or "7 puntos en dos líneas de tiempo" for a structure of several lanes.
    static QString textoPuntos(const QJsonObject &estructura);

    // From the configuration: the chosen key, the chosen custom structure, and the chooser's tag
    // ("" for none, a template's key, "personalizada:" and an id).
    std::optional<QString> clave() const;
    std::optional<QJsonObject> activa() const;
    QString seleccion() const;

    const std::optional<BorradorEstructura> &borrador() const { return m_borrador; }
    const std::optional<QString> &error() const { return m_error; }

    // A tag of the chooser chosen: the editor closes, then both keys are written.
    void elegir(const QString &etiqueta);
    void nueva();
    void editar();
    void cancelar();
    QCoro::Task<> guardar();
    QCoro::Task<> eliminar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    friend class tst_VistaEstructuras;

    QCoro::Task<> cargar();
    QCoro::Task<> elegirCon(std::optional<QString> clave, std::optional<QString> id);
    void llenarSelector();
    void mostrar();
    void ponerBorrador(std::optional<BorradorEstructura> borrador);
    void ponerError(const QString &texto);

    SesionGuion &m_sesion;
    std::optional<BorradorEstructura> m_borrador;
    std::optional<QString> m_error;
    // Requests under way: their buttons wait, so a double press sends one request.
    bool m_guardando = false;
    bool m_eliminando = false;

    QComboBox *m_selector = nullptr;
    QLabel *m_descripcion = nullptr;
    QLabel *m_lineas = nullptr;
    QWidget *m_tarjeta = nullptr;
    QLabel *m_nombreTarjeta = nullptr;
    QLabel *m_puntosTarjeta = nullptr;
    QPushButton *m_editar = nullptr;
    QPushButton *m_eliminar = nullptr;
    QVBoxLayout *m_columna = nullptr;
    QPointer<EditorEstructura> m_editor;
    QPushButton *m_nueva = nullptr;
    QLabel *m_textoError = nullptr;
};
