#pragma once

#include "comun/Error.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

// A keyboard shortcut as the web app and the editor's menu tables write it: modifier words and a
// key joined by "+", such as "cmd+shift+z". How a shortcut becomes a key on this desktop is the
// application's business; this is only the text's meaning.
struct Atajo
{
    // In lower case, as written: one character or a key name ("enter", "f5").
    QString tecla;
    bool comando = false; // "cmd"
    bool mayusculas = false; // "shift"
    bool opcion = false; // "alt"
    bool control = false; // "ctrl"

    bool operator==(const Atajo &) const = default;

    // Nothing for a text that breaks the grammar: a key without modifiers, a text ending in "+"
    // after its modifiers, or a modifier word other than "cmd", "shift", "alt" and "ctrl".
    // Letter case does not matter and a repeated modifier counts once.
    static std::optional<Atajo> desdeTexto(QStringView texto);

    // From one JSON text value at `ruta`. A value that is not a text, or a text that breaks the
    // grammar, throws `ErrorDatosCorruptos`; the latter reads "Atajo: " and the text.
    static Atajo desdeJson(const QJsonValue &valor, const QString &ruta);
};

// A value of the page's menus that cannot mean what its key says. `ruta` names the value in the
// menus text ("[0].items[2].atajo").
class ErrorDatosCorruptos : public Error
{
public:
    ErrorDatosCorruptos(QString ruta, const QString &descripcion)
        : Error(descripcion)
        , m_ruta(std::move(ruta))
    { }

    const QString &ruta() const noexcept { return m_ruta; }

private:
    QString m_ruta;
};
