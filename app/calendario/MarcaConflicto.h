#pragma once

#include "produccion/Disponibilidad.h"

#include <QAbstractButton>
#include <QPointer>

class QLabel;

// The small red "!" beside a scheduled strip whose cast or location is in conflict on the strip's
// date. A click opens a popup that says which; the popup closes as popups do (a click elsewhere,
// Escape). The caller hands in the conflicts it computed; the badge computes nothing.
class MarcaConflicto : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool abierto READ abierto NOTIFY abiertoCambiado)

public:
    MarcaConflicto(QString fecha, Disponibilidad::Conflictos conflictos, QWidget *padre = nullptr);

    const QString &fecha() const { return m_fecha; }
    const Disponibilidad::Conflictos &conflictos() const { return m_conflictos; }
    bool abierto() const { return m_abierto; }

    // The popup's line: the long date, " — " and every conflict.
    QString linea() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void abiertoCambiado(bool abierto);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void abrir();
    void setAbierto(bool abierto);

    QString m_fecha;
    Disponibilidad::Conflictos m_conflictos;
    bool m_abierto = false;
    QPointer<QWidget> m_popup;

    friend class tst_MarcaConflicto;
};
