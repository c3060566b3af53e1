#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class Nexvia;
class QAction;
class QLabel;
class QPushButton;
class QToolButton;

// The assistant's place in the editor's top bar: while a breakdown job is being started or runs,
// a dark capsule with a spinner, the job's progress and, for whoever started it, a stop mark;
// while results wait for review, an amber button with their count that opens the review. It
// decides by itself what to show, and hides when there is nothing.
class PastillasNexvia : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor zinc800 {39, 39, 42};
    static inline const QColor ambar {251, 191, 36};

    // `revisar` is the window's action of the review sheet, which the results button opens.
    PastillasNexvia(Nexvia &fa, QAction &revisar, QWidget *padre = nullptr);

    // The capsule's label and help text for a progress record. "hechos" and "total" are read as
    // whole numbers, 0 when absent or not numbers; a record whose "mio" is absent counts as the
    // user's own.
    static QString texto(const QJsonObject &registro);
    static QString ayuda(const QJsonObject &registro);

    // The record the capsule shows: the running job's, or while a start is under way a
    // provisional one of that kind; none without either.
    std::optional<QJsonObject> registro() const;
    // Whether it shows anything: a capsule, the results button or both.
    bool hayAlgo() const { return m_hayAlgo; }

Q_SIGNALS:
    // The slot that holds it comes and goes with it, so an empty one takes no room in the bar.
    void hayAlgoCambiado(bool hayAlgo);

private:
    friend class tst_PastillasNexvia;

    void refrescar();

    QPointer<Nexvia> m_fa;
    QPointer<QAction> m_revisar;
    QWidget *m_capsula = nullptr;
    QLabel *m_texto = nullptr;
    QToolButton *m_detener = nullptr;
    QPushButton *m_resultados = nullptr;
    bool m_hayAlgo = false;
};
