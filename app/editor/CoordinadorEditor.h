#pragma once

#include "modelo/EdicionRenglon.h"
#include "modelo/Renglon.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>

class ControlEditor;
class SesionGuion;
class VistaGuion;

// The companion of one `EditorTexto`: what the bridge remembers between two update passes (the
// session versions it last applied) and the hand-back of typed text to the session.
//
// Typing marks the text view edited and calls `programar`; 0.35 s after the last change
// `vaciar` reads the paragraphs back into lines and gives them to `SesionGuion::editar`. The
// session and the controller call `vaciar` themselves before any operation that must see the
// latest text (closing, import, export, undo, breakdown changes). Main thread only.
//
// The pause hands back what was typed, so that other writers see it soon; it does not end the
// undo step. A hand-back goes on with the last one's step when the user only typed on at the end
// of the word that one left open (see `sigueLaPalabra`), however long the pause between the
// keys, or when another change of the lines cut a burst of typing that went on within the pause
// (`vaciarAntesDeCambio`).
//
// The view is never behind the session: every change of the lines that is not the view's own
// hands the view's edits in first and then shows the new lines (`mostrar`), in the same call. So
// each hand-back is made on the document as it stands, and names its version
// (`versionNucleo`).
//
// It holds the session, the controller and the text view weakly: the editor window owns them,
// and a hand-back that fires after one of them is gone does nothing.
class CoordinadorEditor : public QObject
{
    Q_OBJECT
    // Holds a hand-back back until another writer's change has come in.
    friend class tst_DosVistasConcurrentes;
    // Hold the pause off, so that only the steps' own edges hand back.
    friend class tst_EditorTexto;

public:
    static constexpr std::chrono::milliseconds espera {350};

    CoordinadorEditor(SesionGuion &sesion, ControlEditor &control, QObject *padre = nullptr);
    ~CoordinadorEditor() override;

    QPointer<SesionGuion> sesion;
    QPointer<ControlEditor> control;
    QPointer<VistaGuion> vista;
    // The session's `versionRemota` whose lines the text view shows, and the core's version of
    // the document they are (`SesionGuion::versionNucleo`): the one the view's edits are made on.
    int versionMostrada = 0;
    qint64 versionNucleo = 0;
    // The session's `versionConfiguracion` and `versionRevision` last applied.
    int versionConfiguracion = 0;
    int versionRevision = 0;

    // (Re)starts the 0.35 s wait; every text change restarts it.
    void programar();
    // Hands the edited text to the session now, if there is any.
    void vaciar();
    // The same before another change of the lines comes in (a merge, an undo, a tool): when the
    // user goes on typing within the wait, the next hand-back joins this one's undo step, so one
    // undo takes the burst back whole.
    void vaciarAntesDeCambio();
    bool hayPendiente() const { return pendiente_.isActive(); }
    // Shows the session's lines in the text view now (the session calls it in the very call that
    // changes them, after handing the view's edits in). A previous revision on screen keeps them
    // back until the viewing ends.
    void mostrar();
    // Before the text view changes its text (`VistaGuion::cambioEmpieza`): a command is a step
    // of the history of its own, and so is what comes after it, so the step before either is
    // handed back first and no burst goes on across it.
    void antesDeCambiar(bool orden);

    // Words of the lines: maximal runs of non-whitespace characters, summed over the lines.
    static qint64 contarPalabras(const SesionGuion &sesion);

private:
    // Where the last hand-back left a word being typed: its line, by the id the view hands it
    // back with, and the column right after its last character; and the `versionMostrada` then,
    // for lines shown since (a merge, an undo) put other text around that column.
    struct PalabraAbierta
    {
        QString renglon;
        qsizetype columna = 0;
        int version = 0;
    };
    // The word the edits leave open at their end: the last one put in characters, the last of
    // them no blank, in one line.
    std::optional<PalabraAbierta> palabraAlFinal(const EdicionesTexto &ediciones) const;
    // Whether the edits only type on at the end of the word the last hand-back left open: each
    // puts characters in and takes none out, right after the one before it, from that word's
    // end, with the same lines on screen. They may end the word with blanks; a word begun after
    // a blank is a step of its own.
    bool sigueLaPalabra(const EdicionesTexto &ediciones) const;

    // `contarPalabras` after each hand-back, counting again only the lines that differ from
    // those counted last time.
    qint64 palabrasDe(const QList<Renglon> &renglones);
    QList<Renglon> contados_;
    QList<qint64> palabrasPorRenglon_;

    QTimer pendiente_;
    // Whether the next hand-back goes on with the last one's undo step: the burst a hand-back cut
    // goes on while keys come before its pause (`rafaga_`) ends.
    bool seguirPaso_ = false;
    QTimer rafaga_;
    std::optional<PalabraAbierta> palabra_;
    // The last change of the view was a command.
    bool trasOrden_ = false;
};
