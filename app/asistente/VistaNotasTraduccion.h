#pragma once

#include <QDialog>
#include <QPointer>

class Nexvia;
class QLabel;
class QVBoxLayout;

// The translator's notes on a finished translation: the language, then the notes as a list. The
// sheet keeps nothing of its own; however it closes ("Entendido", Escape, its window's close), the
// notes are marked as seen, and the assistant drops them.
class VistaNotasTraduccion : public QDialog
{
    Q_OBJECT

public:
    explicit VistaNotasTraduccion(Nexvia &fa, QWidget *padre = nullptr);

    // The notes the assistant holds, in order; none when "notas" is not a list of texts.
    QStringList notas() const;

private:
    friend class tst_AvisoTraduccion;

    void refrescar();

    QPointer<Nexvia> m_fa;
    QLabel *m_introduccion = nullptr;
    QWidget *m_filas = nullptr;
    QVBoxLayout *m_lista = nullptr;
};
