#pragma once

#include "HojaBreakdownEscena.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class ControlEditor;
class QVBoxLayout;
class SesionGuion;

// The breakdown sheet window of a scene, opened as a sheet of the editor window. The scene's own
// sheet, alone.
class VistaHojaBreakdown : public QDialog
{
    Q_OBJECT

public:
    VistaHojaBreakdown(QString escenaId, SesionGuion &sesion, ControlEditor &control,
                       QWidget *padre = nullptr);

    const QString &escenaId() const { return m_escenaId; }
    // The scene sheet on show.
    HojaBreakdownEscena *hoja() const { return m_hoja; }

private:
    void mostrarHoja();

    QString m_escenaId;
    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    QVBoxLayout *m_pila;
    QPointer<HojaBreakdownEscena> m_hoja;
};
