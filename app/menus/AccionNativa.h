#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// One command of the native editor that the menu dispatcher performs, as the editor's menus name
// it; the window's sheets, panels, undo and redo are actions of its `AccionesEditor` instead. Two
// cases carry a text key that the editor bridge reads (an export format, a file action); the
// others carry nothing.
// Two actions are equal when their cases are and, for the keyed cases, their keys too.
class AccionNativa
{
public:
    // The declared order is the menus' order of reference: keep it when adding a case.
    enum class Caso {
        exportar,
        archivo,
        nuevoGuion,
        guardar,
        guiones,
        saltoDePagina,
        barraFormato,
        buscar,
        omitirEscena,
        marcador,
        numeroEscena,
        nota,
        anadirElemento,
        sprint,
        modoNoche,
        barraMinutos,
        modoEnfoque,
        imprimir,
        notasVisibles,
        modoRevision,
        leerEnVozAlta,
        corvalis,
        traducir,
        desglosarIa,
        revisarDesgloseIa,
        sugerenciasIa,
        agendarStrips,
        dialogoDual,
    };

    // A case without a key; `exportar` and `archivo` built this way carry an empty key.
    AccionNativa(Caso caso)
        : m_caso(caso)
    { }

    static AccionNativa exportar(const QString &formato) { return {Caso::exportar, formato}; }
    static AccionNativa archivo(const QString &accion) { return {Caso::archivo, accion}; }

    Caso caso() const { return m_caso; }
    // The export format or file-action key; empty for every other case.
    const QString &clave() const { return m_clave; }

    // The case's own name ("deshacer", "exportar"), for logs and test tables.
    QString nombre() const;
    // Every case in declared order, the keyed ones with an empty key.
    static QList<AccionNativa> todas();

    bool operator==(const AccionNativa &otra) const
    {
        return m_caso == otra.m_caso && m_clave == otra.m_clave;
    }

private:
    AccionNativa(Caso caso, const QString &clave)
        : m_caso(caso)
        , m_clave(clave)
    { }

    Caso m_caso;
    QString m_clave;
};

// One entry of an editor menu table: what it shows, what choosing it does and its shortcut text
// in the web app's grammar ("cmd+shift+n").
struct ElementoMenuEditor
{
    // What an entry does when chosen. A submenu and a separator do nothing by themselves.
    class Tipo
    {
    public:
        enum class Caso { accion, registrada, web, submenu, separador };

        static Tipo accion(const AccionNativa &accion) { return Tipo(Caso::accion, accion); }
        // The action registered under `nombre` in the window's `AccionesEditor`: a sheet, a
        // panel, undo or redo.
        static Tipo registrada(const QString &nombre)
        {
            Tipo tipo(Caso::registrada, AccionNativa::Caso::guardar);
            tipo.m_id = nombre;
            return tipo;
        }
        // An action that only the service's web editor performs, named by its id there.
        static Tipo web(const QString &id)
        {
            Tipo tipo(Caso::web, AccionNativa::Caso::guardar);
            tipo.m_id = id;
            return tipo;
        }
        static Tipo submenu(std::vector<ElementoMenuEditor> elementos)
        {
            Tipo tipo(Caso::submenu, AccionNativa::Caso::guardar);
            tipo.m_elementos = std::move(elementos);
            return tipo;
        }
        static Tipo separador() { return Tipo(Caso::separador, AccionNativa::Caso::guardar); }

        Caso caso() const { return m_caso; }
        // Only meaningful for `accion`.
        const AccionNativa &accionNativa() const { return m_accion; }
        // The web action's id for `web`, the registered action's name for `registrada`.
        const QString &id() const { return m_id; }
        // Only meaningful for `submenu`.
        const std::vector<ElementoMenuEditor> &elementos() const { return m_elementos; }

        bool operator==(const Tipo &otro) const;

    private:
        Tipo(Caso caso, const AccionNativa &accion)
            : m_caso(caso)
            , m_accion(accion)
        { }

        Caso m_caso;
        AccionNativa m_accion;
        QString m_id;
        std::vector<ElementoMenuEditor> m_elementos;
    };

    QUuid id = QUuid::createUuid(); // tells the entry apart from its siblings
    QString titulo; // a localisation key whose Spanish text is the key itself
    Tipo tipo = Tipo::separador();
    std::optional<QString> atajo;
};

inline bool ElementoMenuEditor::Tipo::operator==(const Tipo &otro) const
{
    if (m_caso != otro.m_caso)
        return false;
    switch (m_caso) {
    case Caso::accion:
        return m_accion == otro.m_accion;
    case Caso::registrada:
    case Caso::web:
        return m_id == otro.m_id;
    case Caso::submenu:
        if (m_elementos.size() != otro.m_elementos.size())
            return false;
        for (std::size_t i = 0; i < m_elementos.size(); ++i) {
            const ElementoMenuEditor &a = m_elementos[i];
            const ElementoMenuEditor &b = otro.m_elementos[i];
            if (a.titulo != b.titulo || a.atajo != b.atajo || !(a.tipo == b.tipo))
                return false;
        }
        return true;
    case Caso::separador:
        return true;
    }
    return false;
}
