#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

// The fields every location form is built from. Each shows the value its owner gives it and hands
// an edited value back through `guardado`; it never stores anything itself. The owner stores the
// value and gives the new one back with `setValor`.
//
// Text and number fields save when the edit is committed (Return, or the field losing focus),
// never per keystroke, and only when the edited value differs from the one given.

// A labelled text field, one line or several.
class CampoLocacion : public QWidget
{
    Q_OBJECT

public:
    // `largo` makes a multi-line editor sized for `filas` lines; `prompt` is the placeholder of a
    // one-line field and `ayuda` a help line under the label.
    CampoLocacion(const QString &titulo, const QString &valor, const QString &prompt = {},
                  bool largo = false, int filas = 3, const QString &ayuda = {},
                  QWidget *parent = nullptr);

    // A new value from the owner. While the user is typing in the field their text wins: the new
    // value shows only once it changes again with the field unfocused, or when the field is shown
    // anew. The same value again changes nothing.
    void setValor(const QString &valor);
    QString valor() const { return m_valor; }
    // The text in the field as typed.
    QString texto() const;

    // The multi-line editor's least and greatest height.
    static int altoMinimo(int filas);
    static int altoMaximo(int filas);

Q_SIGNALS:
    // The edited text, trimmed of white space and line breaks at both ends.
    void guardado(const QString &texto);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_CamposLocacion;
    friend class tst_CostosLocacion;

    void enviar();
    void mostrar(const QString &texto);
    bool enfocado() const;

    QString m_valor;
    QLineEdit *m_linea = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QWidget *m_marco = nullptr;
};

// A labelled number in the user's locale, with up to two fraction digits.
class CampoNumero : public QWidget
{
    Q_OBJECT

public:
    CampoNumero(const QString &titulo, std::optional<double> valor, QWidget *parent = nullptr);

    void setValor(std::optional<double> valor);
    std::optional<double> valor() const { return m_valor; }

    // A number as the field shows it in `locale`: 12, 12.5, 12.36, with group separators.
    static QString formatear(double numero, const QLocale &locale);

Q_SIGNALS:
    // The committed number; none when the field was emptied.
    void guardado(std::optional<double> numero);

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    friend class tst_CamposLocacion;
    friend class tst_CostosLocacion;

    void confirmar();
    void mostrar(std::optional<double> numero);

    std::optional<double> m_valor;
    // The number being edited: what the field last showed or read.
    std::optional<double> m_texto;
    QLineEdit *m_linea = nullptr;
};

// A time of day, "HH:mm": a picker with a clear button while there is a time, and a "--:--"
// button that sets 08:00 while there is none. Every change of the picker saves at once.
class CampoHora : public QWidget
{
    Q_OBJECT

public:
    explicit CampoHora(const std::optional<QString> &valor, QWidget *parent = nullptr);

    // Shows exactly what the value says: a stored value with seconds ("18:30:00") shows 18:30,
    // and one that does not read as a time shows "--:--".
    void setValor(const std::optional<QString> &valor);
    std::optional<QString> valor() const { return m_valor; }

Q_SIGNALS:
    // The picked time as "HH:mm", or none when cleared.
    void guardado(const std::optional<QString> &hora);

private:
    friend class tst_CamposLocacion;
    friend class tst_CostosLocacion;

    std::optional<QString> m_valor;
    QTimeEdit *m_selector = nullptr;
    QPushButton *m_borrar = nullptr;
    QPushButton *m_sinHora = nullptr;
};
