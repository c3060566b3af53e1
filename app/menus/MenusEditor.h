#pragma once

#include "menus/ElementoMenuEditor.h"

#include <QString>

#include <vector>

// The native editor's menus, as data: the entries that go into the File and Edit menus and the
// editor's five menus of its own. Each table is built once, on first use, and never changes, so
// its entries' ids last for the process. Titles are translation keys whose source is the Spanish
// text itself; `traducir` gives what the user reads.
namespace MenusEditor {

struct Menu
{
    QString titulo;
    std::vector<ElementoMenuEditor> elementos;
};

const std::vector<ElementoMenuEditor> &archivo();
const std::vector<ElementoMenuEditor> &edicion();
// "Insertar", "Documento", "Formato y Herramientas", "Proyecto" and "Nexvia", in the order of
// the menu bar.
const std::vector<Menu> &menus();

// A title of these tables in the interface language.
QString traducir(const QString &titulo);

} // namespace MenusEditor
