#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// The home's empty-state message: an optional symbol, a text and an optional detail, centred.
// With a symbol the text is large and the message stands well apart; without, it is a quiet line.
class Vacio : public QWidget
{
    Q_OBJECT

public:
    Vacio(const QString &texto, const std::optional<QString> &detalle = std::nullopt,
          const std::optional<QString> &icono = std::nullopt, QWidget *parent = nullptr);
};
