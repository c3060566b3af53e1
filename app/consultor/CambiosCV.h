#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class BotonAmbar;
class BotonTexto;
class Corvalis;
class PulgarCV;
class QJsonObject;
class QLabel;

// The card of the scenes changed, added or deleted since the last analysis, below the
// conversation: how many, a way to review only those that changed or to analyse everything
// again, and a mark that dismisses it until the changes differ. It shows only in the diagnosis
// mode, with a diagnosis, no analysis under way, changes that were not dismissed and at least one
// scene among them; otherwise it takes no space.
class CambiosCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr QColor contorno {253, 230, 138};

    explicit CambiosCV(Corvalis &cv, QWidget *padre = nullptr);

    // The changed or new scenes and the deleted ones that the diagnosis lists.
    static std::pair<qsizetype, qsizetype> cuentas(const QJsonObject &diagnostico);
    // The card's sentence for those counts.
    static QString mensaje(qsizetype cambiadas, qsizetype borradas);

    QLabel *texto() const { return m_texto; }
    BotonAmbar *revisar() const { return m_revisar; }
    BotonTexto *analizar() const { return m_analizar; }
    PulgarCV *descartar() const { return m_descartar; }
    QWidget *botones() const { return m_botones; }

private:
    // Shows or hides the card and brings its texts up to date; nothing is remade, so a click
    // that hides it is never on a deleted button.
    void actualizar();

    QPointer<Corvalis> m_cv;
    QWidget *m_tarjeta;
    QLabel *m_texto;
    BotonAmbar *m_revisar;
    BotonTexto *m_analizar;
    PulgarCV *m_descartar;
    QWidget *m_botones;
};
