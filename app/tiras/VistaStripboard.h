#pragma once

#include "TableroProduccion.h"
#include "produccion/Strip.h"

class ColumnaTiras;
class VentanaEditor;
class QLabel;
class QPushButton;
class SesionGuion;
class TiraStrip;

// The general stripboard: one strip per scene or scene group, in script order, optionally
// narrowed to one shooting unit. The rows it was opened with stay; their values follow the
// session.
class VistaStripboard : public TableroProduccion
{
    Q_OBJECT
    friend class tst_VistaStripboard;

public:
    VistaStripboard(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // The strips the chosen unit lets through, rebuilt from the session's current values.
    QList<Strip> strips() const;
    // The row made for a scene; rows are made as they scroll into view.
    TiraStrip *tira(const QString &escenaId) const;

private:
    void construir();
    void mostrar() override;

    QList<FilaEscena> m_filas;

    QPushButton *m_exportar = nullptr;
    ColumnaTiras *m_columna = nullptr;
    QLabel *m_vacio = nullptr;
    QList<Strip> m_mostradas;
    QList<QJsonObject> m_unidadesMostradas;
};
