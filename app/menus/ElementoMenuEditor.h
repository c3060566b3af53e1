#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// One entry of an editor menu table: what it shows, what choosing it does and its shortcut text
// in the web app's grammar ("cmd+shift+n").
struct ElementoMenuEditor
{
    // What an entry does when chosen. A submenu and a separator do nothing by themselves.
    class Tipo
    {
    public:
        enum class Caso { registrada, web, submenu, separador };

        // The action registered under `nombre` in the window's `AccionesEditor`, or in the
        // application's commands that need no window: a command, a sheet or a panel.
        static Tipo registrada(const QString &nombre)
        {
            Tipo tipo(Caso::registrada);
            tipo.m_id = nombre;
            return tipo;
        }
        // An action that only the service's web editor performs, named by its id there.
        static Tipo web(const QString &id)
        {
            Tipo tipo(Caso::web);
            tipo.m_id = id;
            return tipo;
        }
        static Tipo submenu(std::vector<ElementoMenuEditor> elementos)
        {
            Tipo tipo(Caso::submenu);
            tipo.m_elementos = std::move(elementos);
            return tipo;
        }
        static Tipo separador() { return Tipo(Caso::separador); }

        Caso caso() const { return m_caso; }
        // The web action's id for `web`, the registered action's name for `registrada`.
        const QString &id() const { return m_id; }
        // Only meaningful for `submenu`.
        const std::vector<ElementoMenuEditor> &elementos() const { return m_elementos; }

        bool operator==(const Tipo &otro) const;

    private:
        explicit Tipo(Caso caso)
            : m_caso(caso)
        { }

        Caso m_caso;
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
