/*
 * Turns a parsed menu shortcut into the Qt key sequences that trigger it. A shortcut text is
 * parsed by Atajo::desdeTexto first, then both routes meet in the same function, which needs
 * Command or Control and a key that tecla can resolve; otherwise the list is empty. aplicar passes
 * that list on as it is, so an absent or unusable shortcut leaves the action with no keys.
 */
#include "TeclasAtajo.h"

#include "comun/Grafemas.h"

#include <QAction>
#include <QHash>

namespace TeclasAtajo {

namespace {

// The lookup is exact and case-sensitive: "Enter" misses the table and, not being a single
// character, yields no key.
const QHash<QString, Qt::Key> &teclasConNombre()
{
    static const QHash<QString, Qt::Key> nombres {
        {QStringLiteral("enter"), Qt::Key_Return},
        {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("esc"), Qt::Key_Escape},
        {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("space"), Qt::Key_Space},
        // The backward delete key, which this desktop calls Backspace.
        {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("delete"), Qt::Key_Backspace},
        {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},
    };
    return nombres;
}

} // namespace

std::optional<Qt::Key> tecla(const Atajo &atajo)
{
    const auto nombrada = teclasConNombre().constFind(atajo.tecla);
    // Both calls return the same static table, which is what makes comparing these two iterators
    // valid.
    if (nombrada != teclasConNombre().cend())
        return *nombrada;
    // One user-perceived character that is one code point once composed: Qt names a printable
    // key by its upper-case code point ("a" and "A" are Key_A, ";" is Key_Semicolon).
    const QString compuesto = atajo.tecla.normalized(QString::NormalizationForm_C);
    if (Grafemas::contar(compuesto) != 1)
        return std::nullopt;
    const QList<uint> puntos = compuesto.toUcs4();
    // One perceived character can still be several code points, such as a flag emoji, and no
    // single Qt::Key stands for that. Testing the size first also keeps first() off an empty list.
    if (puntos.size() != 1 || !QChar::isPrint(puntos.first()))
        return std::nullopt;
    // "ñ" (U+00F1) becomes U+00D1, which is Key_Ntilde.
    return static_cast<Qt::Key>(QChar::toUpper(puntos.first()));
}

QList<QKeySequence> secuencias(const std::optional<Atajo> &atajo)
{
    if (!atajo || !(atajo->comando || atajo->control))
        return {};
    const std::optional<Qt::Key> clave = tecla(*atajo);
    if (!clave)
        return {};
    // Command and Control both land on this one modifier, so a shortcut naming both gives the same
    // sequence as one naming either.
    Qt::KeyboardModifiers modificadores = Qt::ControlModifier;
    if (atajo->opcion)
        modificadores |= Qt::AltModifier;
    if (atajo->mayusculas)
        modificadores |= Qt::ShiftModifier;
    QList<QKeySequence> lista {QKeySequence(QKeyCombination(modificadores, *clave))};
    if (*clave == Qt::Key_Return)
        lista.append(QKeySequence(QKeyCombination(modificadores, Qt::Key_Enter)));
    // Ctrl+Shift+; ends up with three sequences, in this order: Ctrl+Shift+;, Ctrl+Shift+: and
    // Ctrl+:.
    if (*clave == Qt::Key_Semicolon && atajo->mayusculas) {
        // Desktops report the shifted key either with Shift still held or without it.
        lista.append(QKeySequence(QKeyCombination(modificadores, Qt::Key_Colon)));
        lista.append(
            QKeySequence(QKeyCombination(modificadores & ~Qt::ShiftModifier, Qt::Key_Colon)));
    }
    return lista;
}

QList<QKeySequence> secuencias(const std::optional<QString> &texto)
{
    if (!texto)
        return {};
    return secuencias(Atajo::desdeTexto(*texto));
}

void aplicar(QAction &accion, const std::optional<Atajo> &atajo)
{
    accion.setShortcuts(secuencias(atajo));
}

} // namespace TeclasAtajo
