#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QPushButton;
class QVBoxLayout;
class SesionGuion;

// The sheet from which the user starts Nexvia's breakdown ("desglose") or breakdown revision
// ("revision") of the open script. It keeps no job of its own: it reads the script's assistant
// and shows, chosen again at each change of it, the running job's progress (with the stop for
// whoever started it), the service's refusal, or the job's options with the consent box. The
// options live in the user's settings, shared by every script; the tick of the consent box,
// the start under way and the last error live only as long as one presentation.
class VistaDesglosarIa : public QDialog
{
    Q_OBJECT

public:
    // `tipo` "revision" is a revision; anything else a breakdown.
    VistaDesglosarIa(QString tipo, SesionGuion &sesion, QWidget *padre = nullptr);

    const QString &tipo() const { return m_tipo; }
    bool esRevision() const;
    // The start button's label: "Desglosar" or "Revisar", with "Aceptar y …" while the script
    // has no consent.
    QString boton() const;

    // Starts the job: asks before replacing unreviewed results, records the consent when it is
    // missing, closes the sheet and hands the request to the assistant without waiting for it.
    // A consent that fails stays on the sheet as its error.
    QCoro::Task<> iniciar();

private:
    friend class tst_VistaDesglosarIa;

    // Builds the face again from what the assistant says now.
    void refrescar();
    QWidget *avance(const QJsonObject &registro);
    QWidget *rechazo(const QString &impedimento);
    QWidget *opciones();
    // The start button follows the tick, the start under way and the consent.
    void actualizarBoton();
    // The job request from the stored options: a revision asks for nothing more than the props.
    QJsonObject pedido() const;

    QString m_tipo;
    QPointer<SesionGuion> m_sesion;
    bool m_acepto = false;
    bool m_enviando = false;
    std::optional<QString> m_error;
    QVBoxLayout *m_columna = nullptr;
    QPointer<QWidget> m_contenido;
    QPointer<QPushButton> m_empezar;
};
