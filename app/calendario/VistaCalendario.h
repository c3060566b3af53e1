#pragma once

#include "BannerEditando.h"
#include "VistaRevisarCambio.h"
#include "ventana/AnfitrionHojas.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/FilaEscena.h"
#include "produccion/PropuestaAgenda.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class BarraPropuestaAgenda;
class ContornoPropuesta;
class VentanaEditor;
class GeneradorAgenda;
class PropuestaMostrada;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;
class TableroCalendario;

// The shooting calendar of one open script, shown over the editor window while the controller's
// "calendario" action is checked. It holds what its parts share (shown month, selection, the sheets
// it presents, the scheduling generator and the proposal being previewed) and runs every change
// through the controller as one calendar change. The month grid shows the days and their strips,
// the unscheduled column the strips without a day, and both take strips dragged between them.
// While a proposal is previewed every part of the window shows the calendar with it applied, and
// nothing there edits.
class VistaCalendario : public QDialog
{
    Q_OBJECT

public Q_SLOTS:
    // A strip card's context menu at `donde`, in global coordinates (VistaCalendarioMenu.cpp).
    void abrirMenu(const CalendarioRodaje::Item &item, const QPoint &donde);

public:
    VistaCalendario(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // The editor window's sheet host, which makes the stripboard and a scene's breakdown sheet
    // that this window presents over itself; without one those two do not open.
    void setAnfitrion(AnfitrionHojas *anfitrion) { m_anfitrion = anfitrion; }

    // The calendar as stored, with the previewed proposal applied to it; built afresh on every
    // read, the script untouched.
    CalendarioRodaje cal() const;
    // The calendar as stored, without any preview.
    CalendarioRodaje calGuardado() const;
    QHash<QString, qint64> octavos() const;
    QHash<QString, QString> numeros() const;
    bool editable() const;

    int anio() const { return m_anio; }
    int mes() const { return m_mes; }
    const QSet<QString> &seleccion() const { return m_seleccion; }
    // Created by the first opening of the scheduling options, kept while the window is open.
    GeneradorAgenda *generador() const { return m_generador; }
    PropuestaMostrada &propuesta() const { return *m_propuesta; }
    // The sheets the window presents, while they are up.
    QDialog *opcionesAgenda() const { return m_opcionesAgenda; }
    QDialog *stripboard() const { return m_hojaStripboard; }
    QDialog *hojaBreakdown() const { return m_hojaBreakdown; }
    QDialog *revision() const { return m_revision; }

    // The production start date when it is set as a non-empty text.
    std::optional<QString> inicioProduccion() const;
    // "N días de rodaje programados · T octavos totales · A octavos/día en promedio".
    static QString estadisticas(const CalendarioRodaje &cal);
    QString lineaEstadisticas() const;

    // The month grid and the unscheduled column (VistaCalendarioMes.cpp).
    // What the grid, the column and the cards share; `sobre` there is the drag target.
    TableroCalendario *tablero();
    // Drops strips (texts of ids joined by ",") on a date, or on the unscheduled column with
    // none, before `antesDe` or at the end: refused when the window cannot be edited, names no
    // strip or the day takes no strips; sent to the move review when a scene would meet an
    // availability conflict; moved at once otherwise. Whether the drop was taken.
    bool soltar(const QStringList &textos, const std::optional<QString> &fecha,
                const std::optional<QString> &antesDe);
    void cambiarMes(int paso);

public Q_SLOTS:
    // Drops the previewed proposal and opens the scheduling options on fresh scene rows.
    void abrirAgenda();
    // Writes the proposal as one calendar change, or refuses through the generator's error when
    // the calendar changed since the proposal was made.
    void aplicarAgenda(const PropuestaAgenda &propuesta);
    void abrirConfiguracion();
    void cerrarCalendario();
    // Deletes the selected duplicates; scenes are refused with an alert and stay.
    void borrarSeleccion();
    // The archive sheet, listing the archived strips of the calendar as it stands.
    void abrirArchivo();
    // Opens the banner editor on `banner`; saving or deleting is one calendar change.
    void editarBanner(const BannerEditando &banner);
    // The stripboard of the calendar, over this window.
    void abrirStripboard();
    // The breakdown sheet of one scene.
    void abrirHojaBreakdown(const QString &escenaId);
    // The review of a move into a conflict; its confirmation moves the strips as one change.
    void revisarMovimiento(const RevisionMovimiento &revision);

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void reconstruir();
    void programarReconstruccion();
    void mostrarHoja(QDialog *hoja);
    void pulsar(const CalendarioRodaje::Item &item, bool alternar);
    void construirMesYColumna(QWidget *contenido);
    void abrirStrip(const CalendarioRodaje::Item &item);
    // The generator and its bar, made once.
    void crearGenerador();
    void marcarPropuesta();

    SesionGuion &m_sesion;
    QPointer<VentanaEditor> m_control;
    QList<FilaEscena> m_filas;
    int m_anio = 2026;
    int m_mes = 1;
    QSet<QString> m_seleccion;
    bool m_abierta = false;
    bool m_reconstruccionPendiente = false;

    QLabel *m_estadisticas;
    QPushButton *m_stripboard;
    QPushButton *m_archivo;
    QVBoxLayout *m_columna;
    QVBoxLayout *m_cuerpo;
    QWidget *m_contenido = nullptr;
    TableroCalendario *m_tablero = nullptr;
    // Holds the body row, so the preview's outline has one widget to follow.
    QWidget *m_marco;
    ContornoPropuesta *m_contorno;
    PropuestaMostrada *m_propuesta;
    GeneradorAgenda *m_generador = nullptr;
    BarraPropuestaAgenda *m_barra = nullptr;
    QPointer<QDialog> m_opcionesAgenda;
    QPointer<AnfitrionHojas> m_anfitrion;
    QPointer<QDialog> m_hojaStripboard;
    QPointer<QDialog> m_hojaBreakdown;
    QPointer<QDialog> m_revision;
    // The calendar with the previewed proposal applied, and what it was built from: the window
    // reads it many times per change, and applying a proposal walks every strip.
    struct Prevista
    {
        QList<Renglon> renglones;
        QJsonObject configuracion;
        QList<FilaEscena> filas;
        PropuestaAgenda propuesta;
        CalendarioRodaje cal;
    };
    mutable std::optional<Prevista> m_prevista;
};
