/*
 * Offers the configured units in a combo box and turns a choice into an edit of the scene's
 * heading. construir() refills the entries from the session's configuration and selects the unit
 * of the heading held in m_escena. alElegir() first puts that selection back, then opens the
 * settings or sends the edit through the controller. The new unit shows once ponerEscena() brings
 * the changed heading.
 */
#include "SelectorUnidad.h"

#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/VentanaEditor.h"

SelectorUnidad::SelectorUnidad(const Renglon &escena, VentanaEditor &control, QWidget *padre)
    : QComboBox(padre)
    , m_control(&control)
    , m_escena(escena)
{
    setObjectName(QStringLiteral("unidad"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Qt emits activated for the user's choices only, so setCurrentIndex() in construir() does not
    // come back as an edit.
    connect(this, &QComboBox::activated, this, &SelectorUnidad::alElegir);
    if (control.sesion) {
        // The units and whether the script can be written both change the entries.
        connect(control.sesion, &SesionGuion::configuracionCambiada, this,
                &SelectorUnidad::construir);
        connect(control.sesion, &SesionGuion::soloLecturaCambiado, this,
                &SelectorUnidad::construir);
    }
    construir();
}

void SelectorUnidad::ponerEscena(const Renglon &escena)
{
    if (escena == m_escena)
        return;
    m_escena = escena;
    construir();
}

void SelectorUnidad::construir()
{
    const SesionGuion *sesion = m_control ? m_control->sesion.data() : nullptr;
    const QList<QJsonObject> unidades
        = Desglose::unidades(sesion ? sesion->datosConfiguracion() : QJsonObject());
    const QString actual
        = Desglose::unidad(m_escena.resto.value(u"unidad"), unidades).value(u"id").toString();
    m_construyendo = true;
    clear();
    for (const QJsonObject &unidad : unidades)
        addItem(unidad.value(u"nombre").toString(), unidad.value(u"id").toString());
    if (sesion && !sesion->soloLectura()) {
        insertSeparator(count());
        addItem(tr("Editar unidades…"), QString::fromLatin1(editar));
    }
    // findData() gives -1 for an id not among the entries, which leaves nothing selected.
    setCurrentIndex(findData(actual));
    m_construyendo = false;
}

void SelectorUnidad::alElegir(int indice)
{
    if (m_construyendo)
        return;
    // Must be read before construir(), which clears the entries that the index refers to.
    const QString valor = itemData(indice).toString();
    // The picker keeps showing the scene's unit until its owner hands it the changed heading.
    construir();
    if (!m_control || !m_control->sesion)
        return;
    if (valor == QLatin1String(editar)) {
        // Set before the action runs, so the section is already in place when the settings open.
        m_control->seccionConfiguracion = QStringLiteral("unidades");
        m_control->acciones().abrir(QStringLiteral("configuracion"));
        return;
    }
    const QList<QJsonObject> unidades = Desglose::unidades(m_control->sesion->datosConfiguracion());
    m_control->cambiarEscena(
        m_escena.id,
        [valor, unidades](qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &) {
            // Comparing the stored value before and after reports a change only when there is one:
            // choosing the unit already stored returns false if it is written back unchanged.
            const QJsonValue antes = renglones.at(indice).resto.value(u"unidad");
            Desglose::asignarUnidad(valor, indice, unidades, renglones);
            return renglones.at(indice).resto.value(u"unidad") != antes;
        });
}
