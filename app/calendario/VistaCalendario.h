#pragma once

#include "BannerEditando.h"
#include "CalendarioRodaje.h"
#include "VistaRevisarCambio.h"
#include "editor/FilaEscena.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class ControlEditor;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SesionGuion;
class TableroCalendario;

// The shooting calendar of one open script, shown over the editor window while the controller's
// `calendarioAbierto` is set. It holds what its parts share (shown month, selection, the sheets it
// presents) and runs every change through the controller as one calendar change. The unscheduled
// column lists its strips and writes banners; the month grid shows the days and their strips, and
// both take strips dragged between them.
class VistaCalendario : public QDialog
{
    Q_OBJECT

public:
    VistaCalendario(SesionGuion &sesion, ControlEditor &control, QWidget *padre = nullptr);

    // The calendar as stored, built afresh on every read.
    CalendarioRodaje cal() const;
    QHash<QString, qint64> octavos() const;
    QHash<QString, QString> numeros() const;
    bool editable() const;

    int anio() const { return m_anio; }
    int mes() const { return m_mes; }
    const QSet<QString> &seleccion() const { return m_seleccion; }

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
    // The move waiting in the review sheet, while it is shown.
    const std::optional<RevisionMovimiento> &revision() const { return m_revision; }

public Q_SLOTS:
    void abrirAgenda();
    void abrirConfiguracion();
    void cerrarCalendario();
    // Deletes the selected duplicates; scenes are refused with an alert and stay.
    void borrarSeleccion();
    // The archive sheet, listing the archived strips of the calendar as it stands.
    void abrirArchivo();
    // Opens the banner editor on `banner`; saving or deleting is one calendar change.
    void editarBanner(const BannerEditando &banner);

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
    void revisar(const RevisionMovimiento &revision);

    SesionGuion &m_sesion;
    QPointer<ControlEditor> m_control;
    QList<FilaEscena> m_filas;
    int m_anio = 2026;
    int m_mes = 1;
    QSet<QString> m_seleccion;
    bool m_abierta = false;
    bool m_reconstruccionPendiente = false;

    QLabel *m_estadisticas;
    QPushButton *m_stripboard;
    QPushButton *m_archivo;
    QVBoxLayout *m_cuerpo;
    QWidget *m_contenido = nullptr;
    TableroCalendario *m_tablero = nullptr;
    std::optional<RevisionMovimiento> m_revision;
};
