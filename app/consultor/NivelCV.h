#pragma once

#include <QAbstractButton>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <optional>

class AccionesEditor;
class Corvalis;
class DeslizadorAmbar;
class Emergente;
class QAction;
class QLabel;
class QVBoxLayout;

// The analysis level of the compose box: a pill with the level in force, which opens a popover
// above itself with a stepped slider, one button per level offered and a line that tells the chosen
// level from the recommended one. It works on the "ideas" levels in ideas mode and on the "chat"
// levels otherwise (the diagnosis mode shares them). Everything it shows comes from `Corvalis`;
// a choice goes to `elegirNivel`, and the popover is open exactly while the window's action
// `ControlCorvalis::nivel` is checked.
class NivelCV : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int anchoPopover = 288;

    NivelCV(Corvalis &cv, AccionesEditor &acciones, QWidget *padre = nullptr);
    ~NivelCV() override;

    // The level list the control works on.
    QString lista() const;
    // The popover while it is shown (nothing before the first opening).
    QWidget *popover() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The offered levels, the key in force and the level it names, as read now.
    struct Estado
    {
        QList<QJsonObject> niveles;
        QString actual;
        std::optional<qsizetype> elegido;
    };
    Estado estado() const;

    // Shows the level in force on the pill and in the popover.
    void actualizar();
    // Opens or closes the popover as its action says.
    void seguirAccion();
    void colocarPopover();
    // Builds the popover's slider and buttons for `niveles`.
    void construir(const QList<QJsonObject> &niveles);
    // The writer moved the slider or pressed a button: the level at `posicion`, when it has a key.
    void elegirPosicion(qsizetype posicion);

    QPointer<Corvalis> m_cv;
    QPointer<QAction> m_accion;
    Emergente *m_popover = nullptr;
    QWidget *m_contenido = nullptr;
    DeslizadorAmbar *m_deslizador = nullptr;
    QList<QAbstractButton *> m_botones;
    QLabel *m_descripcion = nullptr;
    // The levels the popover was built for: another list rebuilds it.
    std::optional<QList<QJsonObject>> m_construidos;
};
