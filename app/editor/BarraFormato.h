#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ControlEditor;

// The format bar of the tool bar: font and size menus, the text and highlight colour controls,
// bold, italic, underline and "Limpiar". Each hands one change of the run formatting to the
// window's text view, which applies it to the selection; without a text view nothing happens.
class BarraFormato : public QWidget
{
    Q_OBJECT

public:
    struct Nombrado
    {
        QString nombre;
        QString valor;
    };
    // The font menu: the name shown and the "font-family" value set.
    static QList<Nombrado> fuentes();
    // The size menu, in points.
    static QList<int> tamanos();
    // The highlight palette: name and colour text, in grid order.
    static QList<Nombrado> resaltados();

    explicit BarraFormato(ControlEditor &control, QWidget *padre = nullptr);

private:
    void aplicar(const QString &propiedad, const std::optional<QString> &valor);
    void alternar(const QString &propiedad);
    void limpiar();

    QPointer<ControlEditor> m_control;
};
