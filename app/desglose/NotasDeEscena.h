#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class VentanaEditor;
class QVBoxLayout;

// The notes written on the lines of one scene, heading first, resolved ones struck through; a
// click opens the note. Follows the session's lines while it is shown.
class NotasDeEscena : public QWidget
{
    Q_OBJECT

public:
    NotasDeEscena(const QString &escenaId, VentanaEditor &control, QWidget *padre = nullptr);

private:
    void construir();

    QString m_escenaId;
    QPointer<VentanaEditor> m_control;
    QVBoxLayout *m_lista;
};
