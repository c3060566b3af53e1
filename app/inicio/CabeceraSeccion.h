#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// The heading of a block of the home: a serif title and, on the same line at the far end, an
// optional detail shown as given.
class CabeceraSeccion : public QWidget
{
    Q_OBJECT

public:
    CabeceraSeccion(const QString &titulo, const std::optional<QString> &detalle = std::nullopt,
                    QWidget *parent = nullptr);
};
