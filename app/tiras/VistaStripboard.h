#pragma once

#include "produccion/Strip.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class ColumnaTiras;
class ControlEditor;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;
class TiraStrip;
class VistaHojaBreakdown;

// The general stripboard: one strip per scene or scene group, in script order, optionally
// narrowed to one shooting unit. The rows it was opened with stay; their values follow the
// session.
class VistaStripboard : public QDialog
{
    Q_OBJECT
    friend class tst_VistaStripboard;

public:
    VistaStripboard(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

    // The strips the chosen unit lets through, rebuilt from the session's current values.
    QList<Strip> strips() const;
    QString unidad() const { return m_unidad; }
    VistaHojaBreakdown *hoja() const;
    // The row made for a scene; rows are made as they scroll into view.
    TiraStrip *tira(const QString &escenaId) const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void construir();
    // Coalesces the session's change notices into one rebuild per event-loop turn.
    void programar();
    void reconstruir();
    void abrirHoja(const QString &escenaId);

    QPointer<SesionGuion> m_sesion;
    QPointer<ControlEditor> m_control;
    QList<FilaEscena> m_filas;
    QString m_unidad;
    bool m_programado = false;
    // Rebuilds so far; the suite checks that change notices are gathered.
    int m_reconstrucciones = 0;

    QComboBox *m_unidades = nullptr;
    QPushButton *m_exportar = nullptr;
    ColumnaTiras *m_columna = nullptr;
    QLabel *m_vacio = nullptr;
    QList<Strip> m_mostradas;
    QList<QJsonObject> m_unidadesMostradas;
    QPointer<VistaHojaBreakdown> m_hoja;
};
