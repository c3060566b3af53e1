#pragma once

#include "TableroProduccion.h"
#include "produccion/Disponibilidad.h"
#include "produccion/StripboardCalendario.h"

#include <QHash>
#include <QPointer>

#include <memory>

class BannerVista;
class ColumnaTiras;
class VentanaEditor;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SesionGuion;

// The scheduled stripboard: the shooting calendar's strips and banners day by day, each day
// closed by its totals, narrowed to one unit when asked, with a search over numbers, locations,
// summaries and banner texts. Rows are dragged onto one another to reorder the days; banner
// times are typed in place and a double click opens the banner editor.
class VistaStripboardCalendario : public TableroProduccion
{
    Q_OBJECT
    friend class tst_VistaStripboardCalendario;
    friend class tst_ArrastreStripboardCalendario;

public:
    VistaStripboardCalendario(SesionGuion &sesion, VentanaEditor &control,
                              QWidget *padre = nullptr);
    ~VistaStripboardCalendario() override;

    QStringList idsFilas() const;
    QStringList hallados() const { return m_hallados; }
    // The current hit's row id; none without hits.
    std::optional<QString> actual() const;
    // The row's frame once it has scrolled into view; rows out of view are not made.
    QWidget *fila(const QString &id) const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void construir();
    void mostrar() override;
    // The calendar the board shows and exports.
    CalendarioRodaje calendario() const;
    // The frame of the shown row at that index, made when it scrolls into view.
    QWidget *crearMarco(qsizetype indice, QWidget *padre);
    QWidget *crearFila(const StripboardCalendario::Fila &fila, QWidget *padre);
    QWidget *filaBanner(const CalendarioRodaje::Item &item, QWidget *padre);
    QWidget *filaStrip(const StripboardCalendario::Fila &fila, QWidget *padre);
    void alternarBusqueda();
    void buscar();
    void mover(int paso);
    void marcarActual(bool centrar);
    void abrirBanner(const QString &id);
    void menuStrip(const CalendarioRodaje::Item &item, const QPoint &global);
    // Moves the items a dropped text names before `destino` on `fecha`; false when refused.
    bool soltar(const QString &texto, const QString &fecha, const QString &destino);
    StripboardCalendario::Fuentes fuentes() const;
    QHash<QString, qint64> octavos() const;

    QList<FilaEscena> m_filas;
    bool m_mostrada = false;
    // Cleared when the board closes, so the task started on showing it stops there.
    std::shared_ptr<bool> m_abierta = std::make_shared<bool>(false);
    QStringList m_hallados;
    int m_actual = 0;

    // What the shown rows were built from, for the rows made as they scroll into view.
    QList<StripboardCalendario::Fila> m_mostradas;
    StripboardCalendario::Fuentes m_datos;
    MiembrosEscenas m_miembros;
    std::optional<CalendarioRodaje> m_cal;
    // `m_cal->todos()`, taken once per rebuild for the end-of-day rows.
    QList<CalendarioRodaje::Item> m_todos;
    QList<QJsonObject> m_unidadesMostradas;

    QPushButton *m_exportar = nullptr;
    QToolButton *m_buscar = nullptr;
    QWidget *m_barra = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QLabel *m_contador = nullptr;
    ColumnaTiras *m_columna = nullptr;
    QLabel *m_vacio = nullptr;
    QPointer<BannerVista> m_banner;
};
