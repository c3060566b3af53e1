#pragma once

#include "texto/VistaGuion.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <optional>

class CorrectorGuion;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// The spelling review sheet: the first misspelling left in the script, in its context, with its
// guesses and a replacement field; changing it, changing every misspelled occurrence, accepting
// it for this script or adding it to the personal dictionary. Every action ends with a fresh scan,
// so the sheet always works on the first misspelling left.
//
// Another writer's edit can rebuild the text while the sheet is open: "Cambiar" and "Cambiar
// todas" scan again first and replace only ranges that still hold the word shown.
class VistaRevisarOrtografia : public QDialog
{
    Q_OBJECT

public:
    using Rango = VistaGuion::Rango;

    static constexpr int ancho = 460;

    // The three parts of a misspelling's snippet: up to 30 characters on each side, an
    // ellipsis where the text was cut, line breaks as spaces.
    struct Contexto
    {
        QString antes;
        QString palabra;
        QString despues;

        bool operator==(const Contexto &) const = default;
    };

    explicit VistaRevisarOrtografia(CorrectorGuion &corrector, QWidget *padre = nullptr);

    static Contexto contexto(const QString &texto, const Rango &rango);

    const QList<Rango> &errores() const { return m_errores; }
    std::optional<Rango> actual() const;
    const QStringList &sugerencias() const { return m_sugerencias; }
    QString reemplazo() const;

    // Scans again, then shows the first misspelling left with its guesses.
    void recalcular();

private:
    friend class tst_VistaRevisarOrtografia;

    QString textoDeVista() const;
    QString palabra(const Rango &rango) const;
    void mostrar();
    void cambiar();
    void cambiarTodas();
    void ignorar();
    void agregar();

    QPointer<CorrectorGuion> m_corrector;
    QList<Rango> m_errores;
    int m_indice = 0;
    QStringList m_sugerencias;
    // The word as it read when shown: what a change still expects to find.
    QString m_palabra;

    QLabel *m_cuenta;
    QLabel *m_ninguno;
    QWidget *m_cuerpo;
    QTextEdit *m_contexto;
    QWidget *m_filaSugerencias;
    QHBoxLayout *m_sugerenciasLayout;
    QLineEdit *m_reemplazo;
    QPushButton *m_cambiar;
    QPushButton *m_cambiarTodas;
};
