#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

class EscrituraGuion;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The sheet that starts a writing sprint: a preset length or one of the writer's own from 1 to
// 240 minutes ("tú eliges"), and whether a sound plays at the end. Each showing starts from the
// tracker's preferences.
class VistaInicioSprint : public QDialog
{
    Q_OBJECT

public:
    VistaInicioSprint(EscrituraGuion &escritura, QWidget *padre = nullptr);

    // The length to start with: the typed one while "tú eliges" is on, else the preset.
    std::optional<int> elegidos() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void actualizar();
    void empezar();

    QPointer<EscrituraGuion> m_escritura;
    int m_minutos = 25;
    bool m_otra = false;
    QList<QPushButton *> m_presets;
    QPushButton *m_tuEliges = nullptr;
    QLineEdit *m_otraMinutos = nullptr;
    QCheckBox *m_sonido = nullptr;
    QPushButton *m_empezar = nullptr;
};
