#pragma once

#include "plataforma/Marca.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

#include <optional>

// The small values the home window's views share: the sidebar's sections, the order of the
// lists, what the sidebar points at and the home's own colours.

// A section of the home sidebar. Its raw value is the case's own name; the home window stores
// the chosen one by it.
class SeccionInicio
{
public:
    enum Caso {
        todos,
        recientes,
        fijados,
        webMios,
        webCompartidos,
        webPapelera,
        macGuiones,
        macPapelera
    };

    constexpr SeccionInicio(Caso caso = todos)
        : m_caso(caso)
    { }

    // Every section, in the sidebar's order.
    static const QList<SeccionInicio> &todas();
    // Exactly one of the eight raw values; anything else is no section.
    static std::optional<SeccionInicio> desdeCrudo(const QString &crudo);

    constexpr Caso caso() const { return m_caso; }
    QString crudo() const;
    // The section's name as the sidebar shows it, translated.
    QString titulo() const;
    // The two trash sections.
    bool esPapelera() const { return m_caso == webPapelera || m_caso == macPapelera; }

    friend constexpr bool operator==(SeccionInicio a, SeccionInicio b) = default;

private:
    Caso m_caso;
};

size_t qHash(SeccionInicio seccion, size_t semilla = 0);

// The order of the home lists. Its raw values are the Spanish labels of the sort menu, which is
// what is stored; only `etiqueta` is translated.
class Orden
{
public:
    enum Caso { editado, titulo };

    constexpr Orden(Caso caso = editado)
        : m_caso(caso)
    { }

    static const QList<Orden> &todos();
    // "Último editado" or "Título"; any other text is no order.
    static std::optional<Orden> desdeCrudo(const QString &crudo);

    constexpr Caso caso() const { return m_caso; }
    QString crudo() const;
    QString etiqueta() const;

    friend constexpr bool operator==(Orden a, Orden b) = default;

private:
    Caso m_caso;
};

// What the sidebar points at: a section, or a folder of the local scripts folder given by its
// path relative to the root.
struct DestinoBarra
{
    enum class Tipo { seccion, carpeta };

    static DestinoBarra deSeccion(SeccionInicio seccion) { return {Tipo::seccion, seccion, {}}; }
    static DestinoBarra deCarpeta(QString ruta) { return {Tipo::carpeta, {}, std::move(ruta)}; }

    Tipo tipo = Tipo::seccion;
    // Meaningful for a section only.
    SeccionInicio seccion;
    // Meaningful for a folder only.
    QString carpeta;

    bool operator==(const DestinoBarra &otro) const;
};

size_t qHash(const DestinoBarra &destino, size_t semilla = 0);
