#pragma once

#include "sesion/Corvalis.h"

#include <QObject>
#include <QPointer>

class VentanaEditor;

// The consultant's side of one editor window: it lends the script's consultant (owned by the
// session) what only the window knows, the caret's scene, the scene rows and the page count, and
// takes its notices and its jumps to a line. The window's start-up makes one when it ties the
// consultant to the window; it withdraws itself from the consultant when it goes.
class ControlCorvalis
    : public QObject
    , public Corvalis::Ventana
{
    Q_OBJECT

public:
    ControlCorvalis(Corvalis &cv, VentanaEditor &control, QObject *padre = nullptr);
    ~ControlCorvalis() override;

    Corvalis *cv() const { return m_cv; }
    // The window it stands for; none once the window is gone.
    VentanaEditor *control() const { return m_control; }

    std::optional<QString> escenaDelCursor() const override;
    std::optional<QList<QJsonObject>> filasIndice() override;
    int paginas() const override;
    void ir(const QString &id) override;
    void avisar(const QString &texto) override;

private:
    QPointer<Corvalis> m_cv;
    QPointer<VentanaEditor> m_control;
};
