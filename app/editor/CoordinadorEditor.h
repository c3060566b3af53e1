#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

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
// It holds the session, the controller and the text view weakly: the editor window owns them,
// and a hand-back that fires after one of them is gone does nothing.
class CoordinadorEditor : public QObject
{
    Q_OBJECT
    // Holds a hand-back back until another writer's change has come in.
    friend class tst_DosVistasConcurrentes;

public:
    static constexpr std::chrono::milliseconds espera {350};

    CoordinadorEditor(SesionGuion &sesion, ControlEditor &control, QObject *padre = nullptr);
    ~CoordinadorEditor() override;

    QPointer<SesionGuion> sesion;
    QPointer<ControlEditor> control;
    QPointer<VistaGuion> vista;
    // The session's `versionRemota` whose lines the text view shows, and their `lectura`: the
    // reading the view's edits are made in.
    int versionMostrada = 0;
    qint64 lecturaMostrada = 0;
    // The session's `versionConfiguracion` and `versionRevision` last applied.
    int versionConfiguracion = 0;
    int versionRevision = 0;

    // (Re)starts the 0.35 s wait; every text change restarts it.
    void programar();
    // Hands the edited text to the session now, if there is any.
    void vaciar();
    // The same in the middle of the user's typing (another writer's change is to be shown): when
    // the user goes on typing within the wait, the next hand-back joins this one's undo step, so
    // one undo takes the burst back whole.
    void vaciarAMitad();
    bool hayPendiente() const { return pendiente_.isActive(); }

    // Words of the lines: maximal runs of non-whitespace characters, summed over the lines.
    static qint64 contarPalabras(const SesionGuion &sesion);

private:
    QTimer pendiente_;
    // Whether the next hand-back goes on with the last one's undo step: the burst a hand-back cut
    // goes on while keys come before its pause (`rafaga_`) ends.
    bool seguirPaso_ = false;
    QTimer rafaga_;
};
