#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

class VentanaEditor;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class SesionGuion;
class VistaHojaBreakdown;

// What the production boards over the editor share (the general and the scheduled stripboard,
// the day out of days): a window-modal sheet titled as its header, the header's pieces (the unit
// picker, the export buttons, "Cerrar"), one rebuild per turn of the event loop for whatever the
// production model, the breakdown catalogue and the read-only state announce, and a scene's
// breakdown sheet opened over the board, one at a time. Each board lays the pieces out and says
// what a rebuild shows.
class TableroProduccion : public QDialog
{
    Q_OBJECT
    friend class tst_TableroProduccion;

public:
    // The unit the board is narrowed to; empty for every unit.
    QString unidad() const { return m_unidad; }
    // The breakdown sheet opened from the board, while it is open.
    VistaHojaBreakdown *hoja() const;

protected:
    TableroProduccion(const QString &titulo, SesionGuion &sesion, VentanaEditor &control,
                      QWidget *padre = nullptr);

    // Reads the session and the model again and shows what they hold.
    virtual void mostrar() = 0;

    // Shows the current values now.
    void reconstruir();
    // One rebuild on the next turn of the event loop, however many notices arrive before it.
    void programar();
    // While held (a drag of the board's own rows runs), notices wait; letting go rebuilds once
    // when one came meanwhile.
    void retener(bool retenido);

    // The header row: the window title in bold, `escala` times the usual size, then room for
    // what the board adds to its right.
    QHBoxLayout *cabecera(qreal escala);
    // The unit picker, made once; choosing a unit narrows the board to it and rebuilds.
    QComboBox *selectorUnidades();
    // Fills the picker with "Todas las unidades" and each unit by name. The chosen unit stays
    // while it is still one and is cleared otherwise; the picker shows only with two units or
    // more.
    void llenarUnidades(const QList<QJsonObject> &unidades);
    // A header button that Return never presses.
    QPushButton *boton(const QString &texto);
    QPushButton *botonCerrar();
    // The line shown in place of an empty board.
    QLabel *aviso(const QString &texto);

    // Opens the scene's breakdown sheet over the board, unless one is open already.
    void abrirHoja(const QString &escenaId);

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QString m_unidad;
    QComboBox *m_unidades = nullptr;
    bool m_programado = false;
    // Rebuilds so far; the suites check that notices are gathered.
    int m_reconstrucciones = 0;

private:
    void alCambiarProduccion();

    bool m_retenido = false;
    bool m_pendiente = false;
    // The production model's version the board last showed.
    quint64 m_versionMostrada = 0;
    QPointer<VistaHojaBreakdown> m_hoja;
};
