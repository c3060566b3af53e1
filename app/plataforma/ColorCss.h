#pragma once

#include <QColor>
#include <QString>

// A colour as a style-sheet value, "rgba(r, g, b, a)", for widgets styled with Qt style sheets.
inline QString colorCss(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}
