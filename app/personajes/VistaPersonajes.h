#pragma once

#include "EstadoPersonajes.h"
#include "MarcasCarril.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class ControlEditor;
class ListaPersonajes;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SesionGuion;

// The characters window of one open script, shown as a sheet of its editor window. It keeps its
// state in step with the script through the collaboration core, refreshing whenever the script's
// content, cast or configuration moves, and offers the operations its pieces share.
class VistaPersonajes : public QDialog
{
    Q_OBJECT

public:
    VistaPersonajes(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

    EstadoPersonajes &estado() { return m_e; }
    SesionGuion &sesion() const { return m_sesion; }
    ControlEditor &control() const { return m_control; }

    // Reloads rows, characters and setup from the core and keeps `elegir` (else the selection)
    // selected when it is still in the list, else the first character.
    void refrescar(const std::optional<QString> &elegir = std::nullopt);
    void comparar();
    // Closes the window, then takes the script's caret to the scene.
    void irAEscena(const QString &id);
    // One cast change of the character.
    void escribir(const QString &nombre, const QJsonObject &claves);
    QString nuevoId();
    // Changes the setup in the window at once and stores it in the script configuration.
    void cambiarConfig(const std::function<void(ConfigPersonajes &)> &cambio);
    // Esc: a side panel, then a new moment or relation, then the comparison, then the window.
    void escape();
    // The first lane of the script's narrative structure, as the core's character calls take it.
    std::optional<QJsonObject> carril() const;
    // The marks of the structure's first two lanes; lanes after them are not drawn.
    QList<MarcasCarril> lineas() const;
    // Closes the window, then opens the project elements window once it has gone.
    void verEnElementos();

    void abrirComparar();
    void alternar(EstadoPersonajes::Panel panel);
    void elegir(const QString &nombre);

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    friend class tst_VistaPersonajes;

    void cerrar();
    void mostrar();
    QCoro::Task<> escribirConfiguracion();
    QCoro::Task<> cargarEstructuras();

    SesionGuion &m_sesion;
    ControlEditor &m_control;
    EstadoPersonajes m_e;
    bool m_mostrada = false;
    // The setup waiting to be stored while an earlier one is on its way; only the newest is kept.
    std::optional<QJsonObject> m_configPorGuardar;
    bool m_guardandoConfig = false;

    QPushButton *m_volver = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_resumen = nullptr;
    QPushButton *m_comparar = nullptr;
    QPushButton *m_exportar = nullptr;
    QPushButton *m_personalizar = nullptr;
    QStackedWidget *m_cuerpo = nullptr;
    ListaPersonajes *m_lista = nullptr;
    QScrollArea *m_desplazable = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_textoPanel = nullptr;
};
