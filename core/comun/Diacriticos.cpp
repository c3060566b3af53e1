/*
 * Decomposes text so that accents part from their letters: ñ becomes n plus U+0303, and the mark
 * is dropped.
 */
#include "Diacriticos.h"

namespace Diacriticos {

QString quitar(const QString &texto)
{
    const QString descompuesto = texto.normalized(QString::NormalizationForm_D);
    QString plano;
    plano.reserve(descompuesto.size());
    for (const QChar c : descompuesto) {
        if (c.category() != QChar::Mark_NonSpacing)
            plano.append(c);
    }
    return plano;
}

} // namespace Diacriticos
