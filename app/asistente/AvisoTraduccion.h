#pragma once

#include <QPointer>
#include <QWidget>

class Nexvia;
class QHBoxLayout;
class QJsonObject;
class QLabel;

// The card over the bottom leading corner of the editor that follows a translation job: while it
// runs, its progress and a stop button; once it is over, how it ended, with "Abrir traducción"
// when the copy can be opened and a close button when the notice may go. It keeps nothing of its
// own: it shows the assistant's translation record, and is hidden while there is none.
class AvisoTraduccion : public QWidget
{
    Q_OBJECT

public:
    enum class Caso { ninguno, enCurso, lista, porReponer, fallida };

    explicit AvisoTraduccion(Nexvia &fa, QWidget *padre = nullptr);

    // Which face the record asks for, in the order they are tried.
    Caso caso() const;
    // Red for a job whose "estado" is "error", whatever it shows.
    bool conError() const;

    // At most 420 wide with its margin, within its parent; as high as its text then needs.
    QSize sizeHint() const override;

Q_SIGNALS:
    // It came, went or changed its content: the window places it again.
    void cambiado();

private:
    friend class tst_AvisoTraduccion;

    void refrescar();
    QWidget *contenido(Caso caso, const QJsonObject &registro);

    QPointer<Nexvia> m_fa;
    QWidget *m_tarjeta = nullptr;
    QHBoxLayout *m_fila = nullptr;
    QLabel *m_icono = nullptr;
    QPointer<QWidget> m_contenido;
};
