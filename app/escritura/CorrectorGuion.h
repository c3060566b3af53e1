#pragma once

#include "texto/VistaGuion.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextLayout>

#include <optional>

class ServicioOrtografia;
class SesionGuion;

// The spell checker of one editor window. It checks the words of the window's text view against
// the script's languages, leaves alone the words accepted (in the script and in the user's
// personal dictionary), underlines the misspellings on screen and answers the context menu, the
// review sheet and the spelling sheets. The dictionaries are the machine's (`ServicioOrtografia`).
//
// One language that maps to an installed dictionary checks with that dictionary; none or several
// switch to "automatic identification": a word is a misspelling only when no active dictionary
// accepts it (with none mapped, every installed one is active). With no language at all nothing
// is checked. Numbers, words holding a digit, the scene-heading and continuation marks and a
// capital standing alone are never misspellings.
class CorrectorGuion
    : public QObject
    , public VistaGuion::Corrector
{
    Q_OBJECT

public:
    using Rango = VistaGuion::Rango;

    explicit CorrectorGuion(QObject *parent = nullptr);
    CorrectorGuion(ServicioOrtografia &servicio, QObject *parent = nullptr);
    ~CorrectorGuion() override;

    // Words always accepted, in their three letter-case forms.
    static const QStringList reservadas;
    // The capitals A to Z and À to Ö standing alone.
    static const QStringList &letrasSueltas();

    // The installed dictionary a stored language code stands for: "es-mx" is es_MX, else es.
    static std::optional<QString> idiomaDelMac(const QString &codigo,
                                               const QStringList &disponibles);
    // The word as stored, with its first letter in capitals, and all in capitals.
    static QStringList ignoradas(const QSet<QString> &palabras);
    // The words of a text, by the platform's word boundaries: "CONT'D" is one word.
    static QList<Rango> palabras(const QString &texto);

    // The script's languages, its underline setting as now in force, and its own setting, to
    // which focus mode brings the first back.
    QStringList idiomas {QStringLiteral("es-mx")};
    bool subrayado = true;
    bool subrayadoGuion = true;

    VistaGuion *vista() const { return m_vista; }
    const QSet<QString> &aceptadas() const { return m_aceptadas; }

    // Ties the checker to the window's view and session: their settings, accepted words,
    // personal dictionary and the other writers' accepted words, now and on every settings
    // change.
    void vincular(SesionGuion &sesion, VistaGuion &vista);
    // Only the view, for a checker without a session.
    void setVista(VistaGuion *vista);

    // Pushes the current settings to the checking and redraws every underline.
    void aplicar();
    // Trims and lower-cases each word, accepts the non-empty ones, and applies.
    void aceptar(const QStringList &palabras);
    void aceptar(const QString &palabra) override { aceptar(QStringList {palabra}); }
    // Into the personal dictionary of the session it is tied to, and accepted in its script for
    // everyone; nothing before `vincular`.
    void agregarAlDiccionario(const QString &palabra) override;
    void aceptarEnGuion(const QString &palabra) override;
    // Forgets an accepted word (a removal from the personal dictionary), then applies.
    void olvidar(const QString &palabra);

    bool esError(const QString &palabra) const override;
    // The misspelled ranges of the view's whole text, ascending, leaving out omitted scenes.
    // Waits for the dictionaries to open.
    QList<Rango> errores();
    QStringList sugerencias(const QString &palabra, int hasta) const override;
    QStringList sugerencias(const Rango &para, int hasta) const;

    // What `aplicar` last put in force: the dictionaries checked against, whether the view
    // underlines.
    const QStringList &activos() const { return m_activos; }
    bool identificacionAutomatica() const { return m_automatica; }
    bool subrayando() const { return m_subrayando; }

Q_SIGNALS:
    // `aplicar` ran: views that list the misspellings may look again.
    void aplicado();

private:
    friend class tst_CorrectorGuion;

    QList<QTextLayout::FormatRange> decorar(const QTextBlock &bloque);
    QList<Rango> erroresEn(const QString &texto);
    bool esErrorGuardado(const QString &palabra);
    bool todosListos() const;

    ServicioOrtografia &m_servicio;
    QPointer<VistaGuion> m_vista;
    QPointer<SesionGuion> m_sesion;
    QSet<QString> m_aceptadas;
    QSet<QString> m_ignoradas;
    QStringList m_activos;
    bool m_automatica = true;
    bool m_subrayando = false;
    // The answers since the last `aplicar`: by word, and the underlines by paragraph text.
    QHash<QString, bool> m_respuestas;
    QHash<QString, QList<Rango>> m_porParrafo;
    QMetaObject::Connection m_alCambiar;
};
