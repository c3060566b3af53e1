#pragma once

#include <QFrame>
#include <QJsonObject>

#include <functional>

// A banner's row on the scheduled stripboard: its text on its colour, and its estimated time in
// an hours and a minutes field that store as they commit. A double click anywhere on the row
// opens the banner editor.
class FilaBanner : public QFrame
{
    Q_OBJECT

public:
    // Receives the hours and the minutes texts to store.
    using Guardar = std::function<void(const QString &horas, const QString &minutos)>;

    // `registro` is the stored banner, empty when there is none; the fields are disabled unless
    // `editable`.
    FilaBanner(const QJsonObject &registro, bool editable, Guardar guardar,
               std::function<void()> abrir, QWidget *padre = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    std::function<void()> m_abrir;
};
