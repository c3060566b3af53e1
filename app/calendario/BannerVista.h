#pragma once

#include "BannerEditando.h"
#include "produccion/CalendarioRodaje.h"

#include <QDialog>
#include <QJsonObject>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The small sheet in which a banner is written or edited. It changes no calendar: it builds the
// banner record and hands it to `guardar`, or hands the banner's id to `borrar`; the opener runs
// them as calendar changes.
class BannerVista : public QDialog
{
    Q_OBJECT

public:
    using Guardar = std::function<void(const QJsonObject &)>;
    using Borrar = std::function<void(const QString &)>;

    BannerVista(BannerEditando editando, CalendarioRodaje cal, Guardar guardar, Borrar borrar,
                QWidget *padre = nullptr);

    const BannerEditando &editando() const { return m_editando; }

    // The stored time text of the two fields: empty when both are; otherwise whole hours (a
    // sign is read, negative or oversized hours count as 0), ":", and minutes held to 0–59.
    static QString tiempoDe(const QString &horas, const QString &minutos);

public Q_SLOTS:
    // Validates and saves: blank text does nothing; a date that takes no strips is refused with
    // an alert and the sheet stays open.
    void aceptar();

private:
    void elegirColor(bool delTexto);
    void setAutomatico(bool automatico);
    void refrescar();

    BannerEditando m_editando;
    CalendarioRodaje m_cal;
    Guardar m_guardar;
    Borrar m_borrar;

    QLineEdit *m_texto;
    QLineEdit *m_horas;
    QLineEdit *m_minutos;
    QToolButton *m_color;
    QToolButton *m_colorTexto;
    QCheckBox *m_automatico;
    QPushButton *m_guardarBoton;
};
