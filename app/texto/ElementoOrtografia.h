#pragma once

#include <QAction>

#include <functional>

// An item of the text's context menu that runs its own action when chosen: a guess, "Añadir al
// diccionario", "Omitir".
class ElementoOrtografia : public QAction
{
    Q_OBJECT

public:
    ElementoOrtografia(const QString &titulo, std::function<void()> alElegir,
                       QObject *parent = nullptr);

    // Runs the action; choosing the item does the same.
    void elegir();

private:
    std::function<void()> m_alElegir;
};
