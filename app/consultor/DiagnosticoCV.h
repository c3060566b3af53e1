#pragma once

#include "ComponentesCV.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class AccionesEditor;
class Corvalis;
class QAction;
class QVBoxLayout;
class TextoCV;

// An analysis under way in the timeline: the request as the writer's bubble, then the thinking
// dots with who started it and the phase it is in.
class AnalizandoCV : public QWidget
{
    Q_OBJECT

public:
    explicit AnalizandoCV(const QJsonObject &e, QWidget *padre = nullptr);

    // A newer copy of the progress record.
    void actualizar(const QJsonObject &e);

    // The line beside the dots: the author's prefix and the phase.
    static QString fase(const QJsonObject &e);

private:
    void construir();

    QJsonObject m_e;
};

// An analysis that failed in the timeline: the request as the writer's bubble, the failure's card
// with its reason, and the offer to ask for the same analysis again, off while a request is on
// its way.
class AnalisisFallidoCV : public QWidget
{
    Q_OBJECT

public:
    AnalisisFallidoCV(Corvalis &cv, const QJsonObject &e, QWidget *padre = nullptr);

    // A newer copy of the failure record.
    void actualizar(const QJsonObject &e);
    QAbstractButton *botonPedir() const { return m_pedir; }

private:
    void construir();
    void habilitar();

    QPointer<Corvalis> m_cv;
    QJsonObject m_e;
    QAbstractButton *m_pedir = nullptr;
};

// A vote thumb drawn plain: its symbol in its colour, no bezel.
class PulgarCV : public QAbstractButton
{
    Q_OBJECT

public:
    PulgarCV(const QString &simbolo, const QColor &color, const QString &ayuda,
             QWidget *padre = nullptr);

    const QString &simbolo() const { return m_simbolo; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_simbolo;
    QColor m_color;
};

// One finding of a diagnosis as a card: its severity, type and scenes, its title, explanation and
// question, the writer's vote on it and a way to ask about it. A finding one of whose scenes
// changed since the analysis is drawn in blue, "por revisar".
class HallazgoCV : public TarjetaCV
{
    Q_OBJECT

public:
    // The label of every finding type the service knows.
    static const QHash<QString, QString> &tipos();
    // The label of a finding's "tipo": "Escena" for a missing or unknown one.
    static QString etiqueta(const QJsonValue &tipo);
    // The severity dot's colour.
    static QColor colorSeveridad(const QJsonValue &severidad);
    // A scene number as written: a text as itself, a number in its shortest decimal form.
    static QString numeroEscena(const QJsonValue &n);

    static constexpr QColor bordeRevisar {186, 230, 253};
    static constexpr QColor fondoRevisar {240, 249, 255, 102};
    static constexpr QColor rojo {255, 59, 48};
    static constexpr QColor celeste {56, 189, 248};

    HallazgoCV(Corvalis &cv, const QJsonObject &h, QWidget *padre = nullptr);

    PulgarCV *arriba() const { return m_arriba; }
    PulgarCV *abajo() const { return m_abajo; }
    // The explanation, which highlights the search.
    TextoCV *explicacion() const { return m_explicacion; }

private:
    QPointer<Corvalis> m_cv;
    QJsonObject m_h;
    PulgarCV *m_arriba = nullptr;
    PulgarCV *m_abajo = nullptr;
    TextoCV *m_explicacion = nullptr;
};

// The diagnosis in the timeline: the request, who asked for it when another did, the summary in
// the consultant's voice, the narrative-structure card, the findings that still apply and, on
// demand, those whose scenes are gone.
//
// It reads its record, the consultant's findings (against the script as it is now), the search
// and the window's action of the archived findings (`ControlCorvalis::archivados`); `actualizar`
// redraws it when any of them changed.
class DiagnosticoCV : public QWidget
{
    Q_OBJECT

public:
    DiagnosticoCV(Corvalis &cv, const QJsonObject &d, AccionesEditor &acciones,
                  QWidget *padre = nullptr);

    void actualizar(const QJsonObject &d);
    const QJsonObject &registro() const { return m_d; }
    // The archive's button; nothing while no finding is archived.
    QAbstractButton *botonArchivados() const { return m_archivados; }

private:
    // What the view shows depends on, but the search, as one comparable text.
    QString firma() const;
    // The archived findings show: their action is checked.
    bool archivadosVisibles() const;
    void construir();
    void armar();

    QPointer<Corvalis> m_cv;
    QPointer<QAction> m_accionArchivados;
    QJsonObject m_d;
    QString m_firma;
    // The search the texts highlight, and the texts that do: another search only restyles them.
    QString m_resaltar;
    QList<QPointer<TextoCV>> m_resaltables;
    QVBoxLayout *m_columna;
    QAbstractButton *m_archivados = nullptr;
};
