/*
 * Implements the parts of the window interface that need no concrete editor, mostly by delegating.
 */
#include "VentanaEditor.h"

#include "comun/ValorAjuste.h"
#include "sesion/SesionGuion.h"

#include <QSettings>

VentanaEditor::VentanaEditor(QObject *padre)
    : QObject(padre)
{ }

VentanaEditor::~VentanaEditor() = default;

ProduccionGuion *VentanaEditor::produccion() const
{
    // `sesion` is a QPointer, so a destroyed session also gives null here.
    return sesion ? &sesion->produccion() : nullptr;
}

QString VentanaEditor::octavosTexto(qint64 octavos)
{
    return FilaEscena::octavosTexto(octavos);
}

std::optional<bool> VentanaEditor::ajusteBooleano(const QVariant &valor)
{
    return ValorAjuste::booleano(valor);
}

bool VentanaEditor::zoomAlPellizcar()
{
    // An entry that does not read as a Boolean counts as on, like a missing one.
    return ajusteBooleano(QSettings().value(QStringLiteral("zoomAlPellizcar"))).value_or(true);
}
