/*
 * Reduces a text to lower-case ASCII letters, digits and single dashes, with a fixed word for an
 * empty result.
 */
#include "NombreArchivo.h"

#include "comun/Diacriticos.h"

#include <QRegularExpression>

namespace NombreArchivo {

QString slug(const QString &texto)
{
    QString plano = Diacriticos::quitar(texto).toCaseFolded().toLower();
    static const QRegularExpression otros(QStringLiteral("[^a-z0-9]+"));
    plano.replace(otros, QStringLiteral("-"));
    // Trims the dashes left by signs at either end: "(Acto 2)" is "-acto-2-" here and ends as
    // "acto-2".
    while (plano.startsWith(u'-'))
        plano.remove(0, 1);
    while (plano.endsWith(u'-'))
        plano.chop(1);
    return plano.isEmpty() ? QStringLiteral("guion") : plano;
}

} // namespace NombreArchivo
