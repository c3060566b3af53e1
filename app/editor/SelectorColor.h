#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <optional>

class ControlEditor;
class QColorDialog;

// The colour control of the format bar for one run property, "color" (text colour) or
// "background-color" (highlight): a button showing its symbol over a bar in the last colour
// chosen with it, and a popover of swatches (the highlight palette, the custom colours used
// lately, black for the text) with a custom colour dialog. A swatch or "Sin resaltado" sets or
// removes the property on the text view's selection and closes the popover; every colour the
// dialog passes through is applied at once, and the last one is remembered among the recent
// colours when the popover goes away.
class SelectorColor : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int anchoPopover = 170; // pt
    static constexpr int maximoRecientes = 4;

    SelectorColor(ControlEditor &control, const QString &propiedad, QWidget *padre = nullptr);
    ~SelectorColor() override;

    // "#" and six lower-case hexadecimal digits of `color` in sRGB, each channel rounded with
    // halves away from zero; black for a colour that has no sRGB form.
    static QString hex(const QColor &color);

    const QString &propiedad() const { return m_propiedad; }
    bool abierto() const { return m_abierto; }
    const std::optional<QString> &actual() const { return m_actual; }
    // The colour the bar under the symbol is filled with, and where that bar lies.
    QColor colorBarra() const;
    QRectF barra() const;
    // The popover while it is open; nothing otherwise.
    QWidget *popover() const;
    // The stored recent colours of this property, newest first.
    QStringList recientes() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void alternar();
    void abrir();
    void cerrar();
    void alDesaparecer();
    void construirContenido();
    QWidget *fila(const QStringList &colores);
    void elegir(const QString &color);
    void quitar();
    void abrirPersonalizado();
    void usarPersonalizado(const QColor &color);
    void recordarPersonalizado();
    void aplicar(const std::optional<QString> &valor);
    QString clave() const;

    QPointer<ControlEditor> m_control;
    QString m_propiedad;
    bool m_abierto = false;
    std::optional<QString> m_actual;
    QColor m_personalizado = Qt::red;
    bool m_usoPersonalizado = false;
    QWidget *m_popover = nullptr;
    QPointer<QColorDialog> m_dialogo;
};
