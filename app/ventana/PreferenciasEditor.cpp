/*
 * Keeps three Boolean window preferences in memory and in the user settings. A setter stores the
 * value, updates the field and then emits that field's signal, while `releer` goes the other way,
 * from the settings to the fields, and signals only the differences. The duration bar is also tied
 * to the style sheet's notice, which leads back into `releer`.
 */
#include "PreferenciasEditor.h"

#include "texto/EstiloGuion.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString claveBarrasOcultas = QStringLiteral("barrasOcultas");
const QString claveDerecha = QStringLiteral("panelEscenasDerecha");
const QString claveMinutos = QStringLiteral("barraMinutos");

// The ini back end reads a stored Boolean back as the text it wrote; any other value counts as
// absent.
bool leer(const QSettings &ajustes, const QString &clave, bool porDefecto)
{
    const QVariant valor = ajustes.value(clave);
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool();
    if (valor.typeId() == QMetaType::QString) {
        if (valor.toString() == QLatin1String("true"))
            return true;
        if (valor.toString() == QLatin1String("false"))
            return false;
    }
    return porDefecto;
}

// The value is stored even when the field already holds it, so a default that was never saved
// becomes an explicit entry: setting the duration bar to true with no key present writes it and
// emits nothing.
void escribir(bool &campo, bool valor, const QString &clave, PreferenciasEditor *yo,
              void (PreferenciasEditor::*senal)())
{
    QSettings().setValue(clave, valor);
    if (campo == valor)
        return;
    campo = valor;
    Q_EMIT(yo->*senal)();
}

} // namespace

PreferenciasEditor &PreferenciasEditor::shared()
{
    static PreferenciasEditor unico;
    return unico;
}

PreferenciasEditor::PreferenciasEditor()
{
    releer();
    // The menus switch the duration bar through the style sheet's notice, as they do night mode.
    connect(&EstiloGuion::avisoBarraMinutos(), &AvisoBarraMinutos::cambiado, this,
            &PreferenciasEditor::releer);
}

void PreferenciasEditor::releer()
{
    // All three values are read before the first signal, but the fields change one by one: a
    // listener of `barrasOcultasCambiado` may still see the old values of the other two.
    const QSettings ajustes;
    const bool ocultas = leer(ajustes, claveBarrasOcultas, false);
    const bool derecha = leer(ajustes, claveDerecha, false);
    const bool minutos = leer(ajustes, claveMinutos, true);
    if (ocultas != m_barrasOcultas) {
        m_barrasOcultas = ocultas;
        Q_EMIT barrasOcultasCambiado();
    }
    if (derecha != m_panelEscenasDerecha) {
        m_panelEscenasDerecha = derecha;
        Q_EMIT panelEscenasDerechaCambiado();
    }
    if (minutos != m_barraMinutos) {
        m_barraMinutos = minutos;
        Q_EMIT barraMinutosCambiado();
    }
}

void PreferenciasEditor::setBarrasOcultas(bool ocultas)
{
    escribir(m_barrasOcultas, ocultas, claveBarrasOcultas, this,
             &PreferenciasEditor::barrasOcultasCambiado);
}

void PreferenciasEditor::setPanelEscenasDerecha(bool derecha)
{
    escribir(m_panelEscenasDerecha, derecha, claveDerecha, this,
             &PreferenciasEditor::panelEscenasDerechaCambiado);
}

void PreferenciasEditor::setBarraMinutos(bool mostrar)
{
    // Taken beforehand because `escribir` overwrites the field.
    const bool antes = m_barraMinutos;
    escribir(m_barraMinutos, mostrar, claveMinutos, this,
             &PreferenciasEditor::barraMinutosCambiado);
    // The notice also runs this object's `releer`. The new value is already stored and in the
    // field by now, so that pass finds no difference in it and emits no second
    // `barraMinutosCambiado`.
    if (antes != mostrar)
        Q_EMIT EstiloGuion::avisoBarraMinutos().cambiado();
}
