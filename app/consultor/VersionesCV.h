#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class BotonCV;
class Corvalis;
class SesionGuion;

// The rewrite card under an answer: one row per proposed version of the passage, in screenplay
// layout, with "Reemplazar" to put it into the script; a bar to ask for other versions or to
// discard the proposal; and the question the consultant asks back, with "Responder".
//
// A reader sees the versions without "Reemplazar" and without the four ways of asking again,
// but keeps "Descartar" and "Responder". The buttons follow the consultant: "Reemplazar" waits
// while a request is sent, the bar and "Responder" also while an answer is being written.
class VersionesCV : public QWidget
{
    Q_OBJECT

public:
    // `r` is the "reescritura" record of the answer `m`.
    VersionesCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, const QJsonObject &r,
                QWidget *padre = nullptr);

    // A row of the card, with a hairline along its top when `raya`.
    class Fila : public QWidget
    {
    public:
        explicit Fila(bool raya, QWidget *padre = nullptr);
        bool raya() const { return m_raya; }

    protected:
        void paintEvent(QPaintEvent *evento) override;

    private:
        bool m_raya;
    };

    // The version rows, in order, and the action bar (null without versions).
    const QList<Fila *> &versiones() const { return m_versiones; }
    Fila *barra() const { return m_barra; }

private:
    // The buttons' states from the consultant's.
    void actualizar();

    QPointer<Corvalis> m_cv;
    QList<Fila *> m_versiones;
    Fila *m_barra = nullptr;
    // Those that wait for a request being sent, and those that also wait for an answer being
    // written.
    QList<QWidget *> m_mientrasEnvia;
    QList<QWidget *> m_mientrasResponde;
};
