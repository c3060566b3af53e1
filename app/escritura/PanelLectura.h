#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class LecturaVozAlta;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The floating read-aloud panel: a header with minimise and close, the transport row with the
// status, and, unless minimised, where to start, the speed, what to read and a voice per speaker.
// It keeps nothing of its own: it shows the window's `LecturaVozAlta` and calls its operations.
class PanelLectura : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ancho = 340; // pt
    static constexpr int altoVoces = 180; // pt, at most, before the speaker list scrolls
    static constexpr int altoMinimoVoces = 60; // pt: two speakers' rows, whatever the room

    explicit PanelLectura(LecturaVozAlta &lectura, QWidget *padre = nullptr);

    // "%.2f×": 1.0 reads "1.00×".
    static QString textoVelocidad(double velocidad);
    // The pickers' entries: every display name once, in ascending order.
    static QStringList nombresDeVoces(const LecturaVozAlta &lectura);

    // The panel is to stand in `alto` points: the speaker list gives up its height first, down to
    // `altoMinimoVoces`, so every text above it keeps all its lines. Zero: no limit.
    void ajustarA(int alto);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    friend class tst_PanelLectura;

    QToolButton *boton(const QString &simbolo, const QString &ayuda);
    void construirCuerpo();
    void mostrarEstado();
    // Tall enough for every text at the panel's width, wrapped ones included.
    void ajustarAlto();
    void mostrarAjustes();
    void mostrarReparto();
    void ponerAltoVoces();
    QWidget *filaVoz(const QString &etiqueta, const QString &hablante);

    QPointer<LecturaVozAlta> m_lectura;
    QToolButton *m_minimizar = nullptr;
    QToolButton *m_reproducir = nullptr;
    QLabel *m_estado = nullptr;
    QWidget *m_cuerpo = nullptr;
    QButtonGroup *m_desde = nullptr;
    QSlider *m_velocidad = nullptr;
    QLabel *m_textoVelocidad = nullptr;
    QList<QPair<QString, QCheckBox *>> m_opciones;
    QScrollArea *m_desplazable = nullptr;
    int m_altoDisponible = 0;
    QVBoxLayout *m_filas = nullptr;
    QList<QPair<QString, QComboBox *>> m_selectores;
    // What the speaker rows were built from; rows are rebuilt only when it changes.
    QStringList m_construidoCon;
};
