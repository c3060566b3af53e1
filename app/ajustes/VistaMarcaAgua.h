#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SesionGuion;

// The watermark sheet: whether the sheets show a large diagonal text, which text, and, for the
// script's owner only, the forensic mark the service puts into every PDF of the script. It loads
// the values when it opens and, on "Guardar", sends the ones that differ from the configuration.
class VistaMarcaAgua : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 440;

    explicit VistaMarcaAgua(SesionGuion &sesion, QWidget *padre = nullptr);

    QCoro::Task<> guardar();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    bool esPropietario() const;
    void refrescar();

    QPointer<SesionGuion> m_sesion;
    std::optional<QString> m_error;
    bool m_cargada = false;

    QCheckBox *m_activa;
    QLineEdit *m_texto;
    QWidget *m_forense;
    QCheckBox *m_interruptorForense;
    QLabel *m_textoError;
};
