/*
 * Makes the panel's computed colours and its fonts. `voz` and `guion` each build one font on the
 * first call and hand out that same object, while `sistema` starts from the application's current
 * font each time.
 */
#include "EstiloCV.h"

#include <QApplication>

namespace EstiloCV {

namespace {

// Equal channels give an opaque grey: level 0.85 is about 217 of 255.
QColor blanco(double nivel)
{
    return QColor::fromRgbF(float(nivel), float(nivel), float(nivel));
}

} // namespace

QColor contornoChip()
{
    return blanco(0.85);
}

QColor contornoAnillo()
{
    return blanco(0.82);
}

QColor etiquetaAmbar()
{
    return QColor::fromRgbF(0, 0, 0, 0.9f);
}

const QFont &voz()
{
    static const QFont letra = [] {
        QFont f;
        // "P052" is the URW face metric-compatible with Palatino that fonts-urw-base35 installs.
        f.setFamilies({QStringLiteral("Iowan Old Style"), QStringLiteral("P052")});
        // Guides the substitute when neither family is installed.
        f.setStyleHint(QFont::Serif);
        f.setPointSizeF(15);
        return f;
    }();
    return letra;
}

const QFont &guion()
{
    static const QFont letra = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSizeF(13);
        return f;
    }();
    return letra;
}

QFont sistema(qreal puntos, QFont::Weight peso)
{
    QFont f = QApplication::font();
    f.setPointSizeF(puntos);
    f.setWeight(peso);
    return f;
}

} // namespace EstiloCV
