#pragma once

#include "modelo/Renglon.h"
#include "produccion/Desglose.h"

#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class ControlEditor;
class CoordinadorEditor;
class EscrituraGuion;
class SesionGuion;

// Where the editor window shows the script: the text view (a scroll area over its own scene)
// with the page canvas behind the text, tied to the window's session and controller.
//
// It builds the view once, installs every callback between the text view, the canvas, the
// controller and the session, and brings the view up to date in one update pass after any
// change it reads (the session's versions, rights and lines, the controller's zoom, suggestion
// mode and previous revision) has settled. The text typed in the view goes back to the session
// through the coordinator's 0.35 s hand-back and never comes back into the view; lines that
// change in the session for any other reason reach the view in the very call that changes them
// (`CoordinadorEditor::mostrar`), so no key is ever typed into a text the script has left; the
// pass then only repaints and repaginates.
//
// The view never starts pagination itself: this bridge asks for it after showing lines, after
// edits and after settings changes, and fans each result out to the canvas, the controller and
// the scene rows (`alPaginar`).
//
// The callbacks it installs hold the objects they use weakly and do nothing once one is gone.
class EditorTexto : public QWidget
{
    Q_OBJECT

public:
    EditorTexto(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);
    ~EditorTexto() override;

    VistaGuion &vista() const { return *m_vista; }
    Lienzo &lienzo() const { return *m_lienzo; }
    CoordinadorEditor &coordinador() const { return *m_coordinador; }

    // The ids of the assistant's pending breakdown suggestions. The bridge does not read them
    // yet; a change only asks for an update pass.
    void ponerSugerenciasIa(const QStringList &ids);

    // Where the breakdown marks come from, given the lines and the category colours: the
    // catalogue's elements (shown while the script's settings ask for underlines) and the
    // assistant's pending suggestions, whose lists follow the catalogue's on each line. The
    // breakdown and the assistant install them; with neither the text has no marks.
    using FuenteMarcas = std::function<Desglose::Marcas(const QList<Renglon> &renglones,
                                                        const QMap<QString, QString> &colores)>;
    FuenteMarcas marcasCatalogo;
    FuenteMarcas marcasAsistente;

    // The update pass, now. Signals ask for it through `programarActualizacion`, which runs it
    // once on the next turn of the event loop however many of them fired.
    void actualizar();
    void programarActualizacion();

    // The narrowest width that shows the sheets whole across at the zoom on screen; what the
    // side panels of the row leave the pages should not be less.
    int anchoPaginas() const { return m_anchoPaginas; }

Q_SIGNALS:
    void anchoPaginasCambiado();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construir();
    void instalarLlamadas();
    void observar();
    void aplicarZoom();
    void alPaginar(int hojas);
    void ponerMarcasRevision();
    void ponerTramosGrupos(int hojas);
    bool viendoRevision() const;

    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    VistaGuion *m_vista = nullptr;
    Lienzo *m_lienzo = nullptr;
    CoordinadorEditor *m_coordinador = nullptr;
    // What the canvas draws and reads, handed to it in `construir`.
    std::unique_ptr<Lienzo::DibujoHoja> m_dibujoHoja;
    std::unique_ptr<Lienzo::DibujoTarjetas> m_dibujoTarjetas;
    std::unique_ptr<Lienzo::Datos> m_datosLienzo;
    // The menu items of the controller, handed to the text view.
    std::unique_ptr<VistaGuion::AccionesMenu> m_accionesMenu;
    QStringList m_sugerenciasIa;
    // The writing tracker a long paste paused, until the paste has gone in.
    QPointer<EscrituraGuion> m_escrituraEnPegado;
    bool m_actualizacionPedida = false;
    int m_anchoPaginas = 0;
};
