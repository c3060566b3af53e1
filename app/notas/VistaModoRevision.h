#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include "ventana/VentanaEditor.h"
#include <QString>

#include <utility>

class QLabel;
class QPushButton;
class SesionGuion;

// The sheet that starts a revision set in a colour, or resumes the script's own set after a
// pause. Picking the script's own colour continues that set; any other colour asks the service
// for a new set, which it works in a copy of the script that then opens here.
class VistaModoRevision : public QDialog
{
    Q_OBJECT

public:
    VistaModoRevision(SesionGuion &sesion, VentanaEditor &control, QWidget *padre = nullptr);

    // The colours offered, by name, with the label shown.
    static const QList<std::pair<QString, QString>> &colores();

    const QString &color() const { return m_color; }
    bool trabajando() const { return m_trabajando; }
    void elegir(const QString &color);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    struct Fila
    {
        QString clave;
        QPushButton *boton;
        QLabel *actual;
        QLabel *marca;
    };

    bool mismoColor() const;
    void refrescar();
    void confirmar();

    QPointer<SesionGuion> m_sesion;
    QPointer<VentanaEditor> m_control;
    QString m_color = QStringLiteral("azul");
    bool m_trabajando = false;
    bool m_mostrada = false;

    QLabel *m_titulo;
    QLabel *m_explicacion;
    QPushButton *m_confirmar;
    QList<Fila> m_filas;
};
