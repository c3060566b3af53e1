#pragma once

#include "escenas/TablaEscenas.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class VentanaEditor;
class DetalleEscena;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

// The scene index beside the pages: the scenes of the open script as a compact table, filtered to
// bookmarked scenes or scenes with open notes, a click moving the text to a scene, and the detail
// of the selected scene below the table.
//
// The panel shows `VentanaEditor::filasEscenas` as the editor refreshes it after each pagination
// and never computes rows itself. Its side, width and table share are user settings
// ("panelEscenasDerecha", "panelEscenasAncho", "panelEscenasFraccionTabla"), written on every
// change and shared by every editor window; filters and selection live while the panel is open.
class PanelIndiceEscenas : public QWidget
{
    Q_OBJECT

public:
    static constexpr double anchoMinimo = 320;
    static constexpr double fraccionMaximaEditor = 0.45; // of the editor area's width
    static constexpr int anchoAsa = 6;
    static constexpr int altoDivisor = 7;
    static constexpr int altoMinimo = 120; // of the table and of the detail
    static constexpr double fraccionMinima = 0.15;
    static constexpr double fraccionMaxima = 0.85;

    PanelIndiceEscenas(VentanaEditor &control, const QMap<QString, QString> &colores,
                       QWidget *padre = nullptr);
    ~PanelIndiceEscenas() override;

    // The scene-type colours by colour key, as the script's settings give them.
    void ponerColores(const QMap<QString, QString> &colores);

    // The width shown: the user's width, or until there is one the width the columns need,
    // within the editor's share; never narrower than every column whole beside the scene column's
    // heading, but never wider than the pages leave it (`VentanaEditor::anchoLibreIndice`), where
    // the time column gives way to the scene column. Never narrower than `anchoMinimo`, nor than
    // the scene column's minimum (the letters that tell the sets apart) with the time column
    // given way and the INT/EXT column whole.
    double anchoMostrado() const;
    // The width limited to the editor's share, and the table height for a body height.
    static double anchoLimitado(double ancho, double anchoEditor);
    static int altoTabla(int altoCuerpo, double fraccion);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    friend class tst_PanelIndiceEscenas;
    friend class tst_MenusDelEditorNativo;
    class Asa;
    class Divisor;
    class Cuerpo;

    QWidget *construirTitulo();
    // A column heading and the row column it stands over.
    struct Titulo
    {
        QLabel *etiqueta;
        int ColumnasEscenas::*columna;
        QString texto;
        int margen; // the clear space at its right
        int ancho; // what the heading needs, its clear space included
    };

    QWidget *construirColumnas();
    // The columns fitted to the rows and the headings, given to the rows and the headings.
    void actualizarColumnas();
    // The headings over the columns as the rows lay them out at the panel's width.
    void colocarTitulos();
    // The panel's width with these columns and a scene column `locacion` wide, never narrower
    // than its heading.
    int anchoColumnas(const ColumnasEscenas &columnas, int locacion) const;
    // What the list's scroll bar takes of the rows' width while it shows.
    int anchoBarra() const;
    // What the pages and the other side panels leave the index.
    double anchoLibre() const;
    void actualizarFilas();
    void actualizarBotones();
    void actualizarAncho();
    void colocarAsa();
    void elegir(const QString &id);
    // The list's current row on the chosen scene again once the rows are new, so the arrow keys
    // go on from it.
    void seguirSeleccionada();
    void mostrarDetalle();
    // Closing the panel ends its filters and selection; the detail saves as it goes.
    void reiniciar();

    void arrastrarAncho(std::optional<double> desplazamiento);
    void arrastrarDivisor(std::optional<double> desplazamiento);

    QPointer<VentanaEditor> m_control;
    QMap<QString, QString> m_colores;
    std::optional<double> m_ancho; // the user's, once set
    double m_fraccionTabla;
    std::optional<double> m_anchoAlEmpezar;
    std::optional<double> m_fraccionAlEmpezar;
    bool m_soloMarcadores = false;
    bool m_soloNotas = false;
    std::optional<QString> m_seleccionada;

    ModeloFilasEscenas *m_modelo;
    QToolButton *m_marcadores = nullptr;
    QToolButton *m_notas = nullptr;
    QToolButton *m_lado = nullptr;
    Cuerpo *m_cuerpo = nullptr;
    QStackedWidget *m_tabla = nullptr;
    QListView *m_lista = nullptr;
    QWidget *m_columnas = nullptr;
    QList<Titulo> m_titulos;
    int m_minimoLocacion = 0;
    ColumnasEscenas m_anchos;
    QLabel *m_sinFilas = nullptr;
    QStackedWidget *m_areaDetalle = nullptr;
    QLabel *m_sinDetalle = nullptr;
    QPointer<DetalleEscena> m_detalle;
    Asa *m_asa = nullptr;
};
