#pragma once

#include "TableroProduccion.h"
#include "produccion/DayOutOfDays.h"

#include <QCoroTask>

#include <optional>

class CalendarioRodaje;
class VentanaEditor;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SesionGuion;
class TablaDayOutOfDays;

// The Day Out of Days window over the editor: one row group at a time (the cast, a breakdown
// category, the sets or the shooting units) against the shooting days, with manual marks on
// free days and the chart's CSV and PDF exports. It keeps no data: everything is derived again
// from the session after its lines or configuration change.
class VistaDayOutOfDays : public TableroProduccion
{
    Q_OBJECT

public:
    VistaDayOutOfDays(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    QString etiqueta() const { return m_etiqueta; }
    TablaDayOutOfDays *tabla() const { return m_tabla; }

    void exportarCsv();
    void exportarPdf();
    // Stores a mark on a row's day, or removes it when `clave` is none.
    void marcar(int fila, int columna, const std::optional<QString> &clave);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    CalendarioRodaje calendario() const;
    std::optional<QString> unidadEfectiva() const;
    void mostrar() override;
    void abrirMarcas(int fila, int columna, const QPoint &global);

    QString m_etiqueta = QStringLiteral("Reparto");

    QListWidget *m_lista = nullptr;
    QLabel *m_titulo = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_csv = nullptr;
    QStackedWidget *m_contenido = nullptr;
    QLabel *m_vacio = nullptr;
    QScrollArea *m_desplazable = nullptr;
    TablaDayOutOfDays *m_tabla = nullptr;
};
