#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDateTimeEdit;
class QPushButton;

// When a location photo was taken, as the text "yyyy-MM-ddTHH:mm" in the place's wall-clock time
// (the machine's zone), to the minute. While the text reads as a date it shows a date and time
// picker with a clear button; otherwise a link that sets the current date and time. Every change
// goes to the owner at once through `guardado`; the field keeps no copy of its own and shows
// what the owner gives back.
class FechaFoto : public QWidget
{
    Q_OBJECT

public:
    using Reloj = std::function<QDateTime()>;

    explicit FechaFoto(const std::optional<QString> &valor, QWidget *parent = nullptr);

    void setValor(const std::optional<QString> &valor);
    std::optional<QString> valor() const { return m_valor; }

    // The clock "Poner fecha y hora" reads; the machine's by default.
    void setReloj(Reloj reloj);

    // The date a text names, read by its first 16 characters ("2024-05-12T14:33:20" is 14:33);
    // none when they do not read as a date and time.
    static std::optional<QDateTime> leer(const std::optional<QString> &valor);
    static QString escribir(const QDateTime &fecha);

Q_SIGNALS:
    // The new date text, or none when the date was cleared (never an empty text).
    void guardado(const std::optional<QString> &fecha);

private:
    friend class tst_FechaFoto;

    std::optional<QString> m_valor;
    Reloj m_reloj;
    QDateTimeEdit *m_selector = nullptr;
    QPushButton *m_borrar = nullptr;
    QPushButton *m_poner = nullptr;
};
