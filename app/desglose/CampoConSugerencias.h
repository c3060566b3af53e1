#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <functional>

class QCompleter;
class QStringListModel;

// A one-line field for short breakdown texts that tend to repeat: while the user types it offers
// up to 8 stored values containing the typed text, and it commits its text through `guardar` on
// Return, on a pick from the list and when the focus leaves it.
//
// In editing mode it shows a stored value and commits only a text that differs from it; in adding
// mode (`vaciarAlGuardar`) it starts empty, commits only non-blank text and empties itself after.
class CampoConSugerencias : public QLineEdit
{
    Q_OBJECT

public:
    using Guardar = std::function<void(const QString &texto)>;

    CampoConSugerencias(const QString &titulo, const QString &valor, const QStringList &sugerencias,
                        bool vaciarAlGuardar, Guardar guardar, QWidget *padre = nullptr);

    // A new stored value; ignored while the user is typing or in adding mode.
    void ponerValor(const QString &valor);
    void ponerSugerencias(const QStringList &sugerencias);
    // Commits the current text now.
    void confirmar();

protected:
    void focusOutEvent(QFocusEvent *evento) override;

private:
    QString m_valor;
    bool m_vaciarAlGuardar;
    Guardar m_guardar;
    // A pick from the list is being committed; neither Return nor a focus loss commits then.
    bool m_eligio = false;
    QStringListModel *m_modelo;
    QCompleter *m_completador;
};
