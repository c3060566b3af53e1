#pragma once

#include "ventana/PrefsEnfoque.h"

#include <QWidget>

class QCheckBox;
class QRadioButton;

// The focus-mode options: what stays bright, the centred line, the sprint clock and what hides
// while writing. Every control writes straight into `prefs()`; saving is its owner's business.
// `configurado` and `ocultarDesglose` pass through unchanged.
class OpcionesEnfoque : public QWidget
{
    Q_OBJECT

public:
    explicit OpcionesEnfoque(const PrefsEnfoque &prefs, QWidget *padre = nullptr);

    const PrefsEnfoque &prefs() const { return m_prefs; }

Q_SIGNALS:
    void prefsCambiadas();

private:
    QCheckBox *interruptor(const QString &texto, const char *nombre, bool PrefsEnfoque::*campo);

    PrefsEnfoque m_prefs;
};
