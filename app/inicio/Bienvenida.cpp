/*
 * Builds the greeting and the date line as translated strings from the values passed in; no clock
 * is read and no state is kept, but the date line asks Idioma for the current language.
 */
#include "Bienvenida.h"

#include "comun/Idioma.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace Bienvenida {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Bienvenida", texto);
}

} // namespace

QString saludo(int hora, const std::optional<Usuario> &usuario)
{
    QString texto = hora < 12 ? tr("Buenos días")
        : hora < 19           ? tr("Buenas tardes")
                              : tr("Buenas noches");
    if (!usuario)
        return texto;
    // Empty parts are skipped, so "  Ana  Ruiz" yields "Ana" and a name made of spaces adds
    // nothing, not even the comma.
    const QStringList palabras = usuario->nombre.split(u' ', Qt::SkipEmptyParts);
    if (!palabras.isEmpty())
        texto += QStringLiteral(", ") + palabras.first();
    return texto;
}

QString subtitulo(const QDate &fecha, const std::optional<qint64> &palabrasHoy)
{
    const bool ingles = Idioma::actual() == u"en";
    const QLocale idioma(ingles ? QLocale::English : QLocale::Spanish);
    QString dia = idioma.toString(
        fecha, ingles ? QStringLiteral("dddd, MMMM d") : QStringLiteral("dddd, d 'de' MMMM"));
    // An invalid date formats to an empty string, which has no first letter to change.
    if (!dia.isEmpty())
        dia[0] = dia.at(0).toUpper();
    QStringList piezas {dia};
    if (palabrasHoy && *palabrasHoy > 0) {
        piezas.append(*palabrasHoy == 1 ? tr("1 palabra hoy")
                                        : tr("%1 palabras hoy").arg(*palabrasHoy));
    }
    return piezas.join(QStringLiteral(" · "));
}

} // namespace Bienvenida
