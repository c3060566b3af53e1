#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTimer;

// One editable text of a character sheet: a one-line field or a multi-line editor that hands its
// text to its owner half a second after the typing stops, or at once when the user confirms
// (Return in the one-line field, or leaving the field). It writes nothing itself.
class CampoFicha : public QWidget
{
    Q_OBJECT

public:
    struct Opciones
    {
        bool largo = false;
        // Lines the multi-line editor shows at least.
        int lineas = 3;
        bool editable = true;
        // Hands the text over only on confirming, never after a pause.
        bool alConfirmar = false;
        QString sugerido;
        // At most this many user-perceived characters, cut while typing; 0 for no limit.
        int maximo = 0;
    };

    CampoFicha(const QString &valor, const Opciones &opciones,
               std::function<void(const QString &)> escribir, QWidget *padre = nullptr);

    // The stored text as the owner knows it now; shown only while the field has no focus, so a
    // change from another writer never replaces what the user is typing.
    void setValor(const QString &valor);
    QString texto() const;
    // The owner's action may change with each redraw: the field keeps its text and pending
    // write and hands them to the new action.
    void setEscribir(std::function<void(const QString &)> escribir);
    // Moves the field under another parent without the move counting as leaving the field;
    // gives whether the field had the keyboard focus, to be handed back with `enfocar`.
    bool llevarA(QWidget *padre);
    void enfocar();

    // The multi-line editor's height for a text of `alto` points: at least lineas × 18 + 12, at
    // most 260, and 260 when those two cross.
    static int altura(int lineas, double alto);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_CampoFicha;

    void cambio();
    void recortar();
    void confirmar();
    void ajustarAltura();
    QWidget *editor() const;

    QString m_valor;
    Opciones m_opciones;
    std::function<void(const QString &)> m_escribir;
    QLineEdit *m_linea = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    // The delayed hand-over; stopping it drops the write.
    QTimer *m_pendiente = nullptr;
    bool m_poniendo = false;
    bool m_mudando = false;
};
