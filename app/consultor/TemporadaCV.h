#pragma once

#include "ComponentesCV.h"

#include <QAbstractButton>
#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class AccionesEditor;
class Corvalis;
class QAction;
class QLabel;
class QVBoxLayout;

// The body of the season card: its findings in a column that is as tall as they are, up to
// `altoMaximo`, and scrolls beyond that.
class CuerpoTemporada : public AreaHastaAlto
{
    Q_OBJECT

public:
    static constexpr int altoMaximo = 320;

    explicit CuerpoTemporada(QWidget *padre = nullptr);

    // The column the body's rows go in.
    QVBoxLayout *columna() const { return m_columna; }
    // Takes every row out; they go once the event loop is back, so a button may empty the body
    // from its own click.
    void vaciar();

private:
    QVBoxLayout *m_columna;
};

// The consultant's diagnosis of the episode against its whole season, at the top of the panel:
// a header that tells how many findings there are and opens or closes the card, and, open, the
// episode's closing hook, one row per finding with the means to write it as a script note, and a
// footer that writes them all or opens the whole diagnosis on the service.
//
// Open or closed is the window's action `ControlCorvalis::temporada`, so it outlives the card;
// the note states are the consultant's `notasTemporada`. The card keeps nothing else: the panel
// hands it each new season record, and it redraws its body only when what the body shows changed.
class TemporadaCV : public QWidget
{
    Q_OBJECT

public:
    static constexpr QColor violeta50 {245, 243, 255};
    static constexpr QColor violeta200 {221, 214, 254};
    static constexpr QColor violeta600 {124, 58, 237};
    static constexpr QColor violeta800 {91, 33, 182};
    static constexpr QColor violeta950 {46, 16, 101};
    // "Ya es nota".
    static constexpr QColor verdeNota {4, 120, 87};

    // `t` is the consultant's season record.
    TemporadaCV(Corvalis &cv, const QJsonObject &t, AccionesEditor &acciones,
                QWidget *padre = nullptr);

    // A newer season record.
    void ponerTemporada(const QJsonObject &t);

    // The header's title for a season record with `hallazgos` findings.
    static QString titulo(const QJsonObject &t, qsizetype hallazgos);
    // The label of the hook's strength; "" for one it does not know.
    static QString fuerza(const QJsonValue &gancho);
    // The label of a finding's type: the findings' table, else the type itself; "" without one.
    static QString tipo(const QJsonValue &tipo);

    // The row of one finding.
    QWidget *hallazgo(const QJsonObject &h);

    QAbstractButton *cabecera() const { return m_cabecera; }
    // Nothing while the card is closed.
    CuerpoTemporada *cuerpo() const { return m_cuerpo; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // What the body shows, as one comparable text.
    QString firma() const;
    // Brings the header up to date, and the body when what it shows changed.
    void actualizar();
    void armarCuerpo();
    QWidget *lineaCierre(const QJsonObject &gancho) const;
    QWidget *pie();

    QPointer<Corvalis> m_cv;
    QPointer<QAction> m_accion;
    QJsonObject m_t;
    QAbstractButton *m_cabecera;
    QLabel *m_titulo;
    QLabel *m_verOcultar;
    CuerpoTemporada *m_cuerpo = nullptr;
    QString m_firma;
};
