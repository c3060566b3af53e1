#pragma once

#include "inicio/TiposInicio.h"
#include "servicio/RegistrosServicio.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class BarraInicio;
class BienvenidaApp;
class QAction;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class VistaPapelera;

// The home window: what the main window shows while no script is open. A sidebar of sections
// (with the local folder tree and the sync footer) beside a scrolling column that shows the
// chosen section's header and its scripts as a grid or a list, or the greeting for "Todos". Its
// toolbar items (search, grid or list, order, new script, sign-in) live in the main window's
// toolbar while the home is there. While nobody is signed in and the first-run welcome has not
// been passed, the welcome covers it all.
//
// The chosen section and folder, the order, the layout and the groups' expansion are stored
// settings; the search is not. The library reloads when the home shows, every minute while it
// shows, when the application becomes active and after each browser sign-in.
class Inicio : public QWidget
{
    Q_OBJECT

public:
    explicit Inicio(QWidget *parent = nullptr);
    ~Inicio() override;

    // The home on screen, if any: the menu bar's "Nuevo guion" runs the home's own action.
    static Inicio *mostrado();

    // Puts the toolbar items into `barra`; they leave it with the home.
    void colocarEnBarra(QToolBar *barra);
    // The welcome covers the home; the main window hides its toolbar meanwhile.
    bool cubierta() const;

    DestinoBarra destino() const;
    void setDestino(const DestinoBarra &destino);

    // Creates a script where the chosen section says (on the service, or a local file in the
    // chosen folder) and opens it. Signed out, it is a local file whatever the section.
    QCoro::Task<> nuevoGuion();

Q_SIGNALS:
    void cubiertaCambiada();

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    friend class tst_Inicio;
    friend class tst_InicioCarpetas;

    // How long the home waits between reloads while it shows.
    static std::chrono::milliseconds s_intervaloRecarga;

    static bool esNube(SeccionInicio seccion);
    static bool esGeneral(SeccionInicio seccion);
    // New scripts of the general sections go where the local-storage setting says; with nobody
    // signed in, every new script is local.
    static bool nuevoEnLaNube(SeccionInicio seccion);

    QList<GuionResumen> deLaSeccion(SeccionInicio seccion, bool filtrar) const;
    QHash<QString, Proyecto> proyectoDe() const;

    void crearHerramientas();
    void programarRedibujo();
    void redibujar();
    void redibujarBarra();
    void redibujarDetalle();
    QWidget *cabeceraDeSeccion() const;
    QWidget *cuerpo(QVBoxLayout *columna);
    void actualizarHerramientas();
    void actualizarBienvenida();
    void continuarSinCuenta();
    void comprobarCarpeta();
    void avisar(const QString &texto);
    void setSeccion(SeccionInicio seccion);
    void setCarpetaMac(const QString &carpeta);
    QCoro::Task<> alMostrarse();

    // The local folders of the sidebar (InicioCarpetas.cpp). A folder is its path relative to
    // the local scripts folder; the empty path is the root, the "Guiones" row. The chosen folder
    // follows a rename, and falls back to the parent when it is deleted.

    // "Nueva carpeta", and for a folder "Renombrar…" and "Eliminar carpeta…". The caller shows
    // the menu; it deletes itself once closed.
    QMenu *menuCarpeta(const QString &ruta);
    // Creates a folder inside `en`, chooses it and asks for its name.
    void nuevaCarpeta(const QString &en);
    QCoro::Task<> renombrar(QString ruta);
    QCoro::Task<> eliminarCarpeta(QString ruta);
    // Of the texts dropped on a folder row, the ids of scripts of the local library, in order.
    // Any program can drop a text: an id naming a file elsewhere, in the local trash or that is
    // not a script is left out, as are the service's ids.
    static QStringList admitidos(const QStringList &textos);
    // Moves the admitted scripts into the folder one after another, each move awaiting the
    // library's reload. False, and nothing done, when none is admitted.
    bool soltar(const QStringList &textos, const QString &en);
    // Sends the folder choice from `antes` to `despues` when it lies in it or is it.
    void seguirCarpeta(const QString &antes, const QString &despues);
    QCoro::Task<> recargarEnBucle();

    QString m_busqueda;
    Orden m_orden;
    SeccionInicio m_seccion;
    bool m_tavorlineAbierto = true;
    bool m_macAbierto = true;
    QString m_carpetaMac;
    bool m_comoLista = false;
    bool m_bienvenidaVista = false;

    BarraInicio *m_barra = nullptr;
    QSplitter *m_division = nullptr;
    QScrollArea *m_detalle = nullptr;
    QWidget *m_columna = nullptr;
    QPointer<BienvenidaApp> m_bienvenidaApp;
    bool m_cubierta = false;

    QList<QAction *> m_herramientas;
    QLineEdit *m_campoBusqueda = nullptr;
    QAction *m_accionVista = nullptr;
    QToolButton *m_cuadricula = nullptr;
    QToolButton *m_lista = nullptr;
    QAction *m_accionOrden = nullptr;
    QToolButton *m_botonOrden = nullptr;
    QAction *m_accionNuevo = nullptr;
    QToolButton *m_botonNuevo = nullptr;
    QAction *m_accionIniciar = nullptr;

    QPointer<VistaPapelera> m_papelera;
    // Folder operations under way: until they end, a chosen folder that vanished from the disk
    // is theirs to follow, not the check's to drop.
    int m_cambiosDeCarpeta = 0;

    QTimer m_redibujo;
    QTimer m_recarga;
};
