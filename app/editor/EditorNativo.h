#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>

class AnfitrionHojas;
class AnimacionBarras;
class CapsulaAviso;
class ControlEditor;
class EditorPortada;
class EditorTexto;
class SprintFlotante;
class TeclasRetenidas;
class QBoxLayout;
class QLabel;
class QStackedLayout;
class SesionGuion;

// The native editor window of one script: it owns the window's script session and controller
// (and is the only place that creates them), opens the script when first shown, takes an import
// the application left pending for this script, and closes the session when it goes away.
//
// It shows a loading state on the canvas colour, the error state "No se pudo abrir el guion" with
// the session's message, or the editor: the revision banner, the bars (status, tool and duration
// bar; in focus mode only while its menus are shown) and the main row of the scene index, the
// pages and the side panels, each side item after a one-pixel divider. Over the row float the
// find bar, the brief notice (which, in focus mode with the bars away, also tells that the
// script's file cannot be written) and the PDF import card; every sheet of the window opens
// through its sheet host. The window keeps a light palette whatever the desktop's, publishes its
// controller to the menus while it is the active window and keeps the menu signature current.
// What the user types at the window while the script opens goes into the pages once they are
// there (`TeclasRetenidas`). The main window makes a new one, with a new session, for every script
// it shows natively.
class EditorNativo : public QWidget
{
    Q_OBJECT

public:
    explicit EditorNativo(const QString &codigo, QWidget *padre = nullptr);
    // Runs the closing action if it has not run yet.
    ~EditorNativo() override;

    SesionGuion &sesion() const { return *m_sesion; }
    ControlEditor &control() const { return *m_control; }
    // The pages, once the script is open; nothing before.
    EditorTexto *editor() const { return m_editor; }
    // The window's sheets.
    AnfitrionHojas &hojas() const { return *m_hojas; }

    // The closing action: hands the last typed text to the session, stores where the writer
    // stood (`ResumenGuion`) when the script had opened, and closes the session. Runs once;
    // the window shows nothing editable afterwards.
    void cerrar();
    // Asked before the window goes because the user leaves its script: whether it may go, the
    // session's answer (`SesionGuion::alDejar`), which has told the user why when it may not.
    // A closed window may always go; one asked again while it is still answering may not.
    bool dejar();

    // The menu signature: eleven values joined with "|", Booleans as "true" and "false".
    QString firmaMenus() const;

    // How long the pointer must have entered the top strip in focus mode before the bars show.
    std::chrono::milliseconds esperaMenusEnfoque {350};

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QCoro::Task<> abrir();
    QCoro::Task<> importarPendiente();
    QCoro::Task<> tareaCodigo();
    void mostrarEstado();
    void mostrarAviso();
    void mostrarCapsula();
    void actualizarTitulo();
    void publicarControl();
    void publicarFirma();

    // The editor layout, its arrangement and its overlays (EditorNativoDisposicion.cpp).
    void construirEditor();
    void registrarHojas();
    void observarDisposicion();
    void ordenarBarras();
    void ordenarFila();
    void colocarCapas();
    // Gives the controller the row's width and what of it the scene index may take.
    void medirFila();
    void colocarPortada();
    void alEntrarFranja();

    SesionGuion *m_sesion;
    ControlEditor *m_control;
    AnfitrionHojas *m_hojas;
    QStackedLayout *m_estados;
    QWidget *m_cargando;
    QWidget *m_error;
    QLabel *m_mensajeError;
    QWidget *m_portada;
    QPointer<EditorPortada> m_editorPortada;
    EditorTexto *m_editor = nullptr;
    QPointer<QWidget> m_alerta;
    // The keys typed while the script opens, for its pages; beneath any held for something asked
    // for meanwhile.
    std::unique_ptr<TeclasRetenidas> m_teclasAlAbrir;
    bool m_abierto = false;
    bool m_cerrado = false;
    bool m_dejando = false;
    // A new run of the script-code task makes the one before it stop at its next step.
    quint64 m_generacionCodigo = 0;

    // The editor layout, built once the script is ready.
    QWidget *m_areaEditor = nullptr;
    QWidget *m_barras = nullptr;
    QWidget *m_barraNegra = nullptr;
    QWidget *m_barraHerramientas = nullptr;
    QWidget *m_barraDuracion = nullptr;
    AnimacionBarras *m_animacionBarras = nullptr;
    // The next arrangement of the bars slides them: the status bar's chevron asked for it.
    bool m_animarBarras = false;
    QWidget *m_fila = nullptr;
    QBoxLayout *m_disposicionFila = nullptr;
    QWidget *m_indice = nullptr;
    QWidget *m_revisiones = nullptr;
    QWidget *m_notas = nullptr;
    QWidget *m_consultor = nullptr;
    QWidget *m_divisorIndice = nullptr;
    QWidget *m_divisorRevisiones = nullptr;
    QWidget *m_divisorNotas = nullptr;
    QWidget *m_divisorConsultor = nullptr;
    // Overlays, bottom to top.
    SprintFlotante *m_sprintFlotante = nullptr;
    QWidget *m_cuadroBusqueda = nullptr;
    QWidget *m_franjaEnfoque = nullptr;
    QWidget *m_relojSprint = nullptr;
    QWidget *m_panelLectura = nullptr;
    CapsulaAviso *m_capsula = nullptr;
    QWidget *m_avisoTraduccion = nullptr;
    QWidget *m_avisoListoIa = nullptr;
    QWidget *m_tarjetaPdf = nullptr;
    QString m_firma;
};
