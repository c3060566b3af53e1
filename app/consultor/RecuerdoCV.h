#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Corvalis;
class QHBoxLayout;
class QLabel;

// The card of a memory the consultant proposes in an answer: the question with the scope in
// force, the proposed text, "Recordar", a switch to each other scope the record offers, and "No".
// The scope the writer switches to lives in the card and sends nothing; "Recordar" saves the
// memory with it and "No" resolves the proposal without saving. The message's extras show the
// card while the proposal is not resolved.
class RecuerdoCV : public QWidget
{
    Q_OBJECT

public:
    RecuerdoCV(Corvalis &cv, const QJsonObject &mensaje, const QJsonObject &recuerdo,
               QWidget *padre = nullptr);

    // The phrase of a scope in the question: "en todos tus guiones", "en toda la serie", else
    // "en este guion".
    static QString texto(const QString &alcance);

    // The scope the writer chose in the card; none until a switch is pressed.
    const std::optional<QString> &alcance() const { return m_alcance; }
    // The scope in force: the writer's, else the proposal's when it is a text, else "guion".
    QString alcanceVigente() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The question and the switches for the scope in force.
    void mostrar();
    void elegir(const QString &alcance);

    QPointer<Corvalis> m_cv;
    QJsonObject m_mensaje;
    QJsonObject m_recuerdo;
    std::optional<QString> m_alcance;
    // What the buttons shown were made for: the scope in force and the scopes offered.
    QString m_hechoPara;
    QLabel *m_pregunta;
    QHBoxLayout *m_botones;
};
