/*
 * Splits a scene heading into prefix, location and time of day, and derives the index's colour key
 * and length text from such values. `analizar` returns its three parts in upper case, and
 * `claveColor` relies on that, since its comparisons are case-sensitive. The functions keep no
 * state apart from constant tables.
 */
#include "produccion/FilaEscena.h"

#include "produccion/Desglose.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

namespace {

// Spaces and tabs, never line breaks: a heading's parts keep a break a writer put inside them.
QString sinBlancosLaterales(const QString &texto)
{
    auto blanco = [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r';
    };
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString limpio(const QString &parte)
{
    // Takes off one final period with whatever blanks or line breaks follow it, so "Casa." becomes
    // "CASA".
    static const QRegularExpression puntoFinal(QStringLiteral("\\.\\s*$"));
    QString texto = sinBlancosLaterales(parte);
    texto.remove(puntoFinal);
    return texto.toUpper();
}

} // namespace

QString FilaEscena::octavosTexto() const
{
    return octavosTexto(octavos);
}

FilaEscena::Encabezado FilaEscena::analizar(const QString &texto)
{
    const QString recortado = texto.trimmed();

    Encabezado partes;
    QString resto = recortado;
    const Desglose::Prefijo prefijo = Desglose::prefijo(recortado);
    // Without a prefix the whole text is read as location and time, and `prefijo` stays empty.
    if (prefijo.hay()) {
        partes.prefijo
            = sinBlancosLaterales(recortado.mid(prefijo.inicio, prefijo.fin - prefijo.inicio))
                  .toUpper();
        resto = recortado.mid(prefijo.fin);
    }

    // Drops the period and blanks left over after the prefix: ". CASA" becomes "CASA".
    qsizetype inicio = 0;
    while (inicio < resto.size() && (resto.at(inicio) == u'.' || resto.at(inicio).isSpace()))
        ++inicio;
    resto = resto.mid(inicio);

    // The last separator splits, so a location may hold others: "CASA - COCINA - NOCHE" gives
    // "CASA - COCINA" and "NOCHE". Without one, the time stays empty.
    const qsizetype guion = resto.lastIndexOf(QStringLiteral(" - "));
    if (guion < 0) {
        partes.locacion = limpio(resto);
    } else {
        partes.locacion = limpio(resto.left(guion));
        partes.tiempo = limpio(resto.mid(guion + 3));
    }
    return partes;
}

QString FilaEscena::claveColor(const QString &prefijo, const QString &tiempo)
{
    QString lado = QStringLiteral("OTRO");
    if (prefijo.startsWith(u"INT"))
        lado = QStringLiteral("INT");
    else if (prefijo.startsWith(u"EXT"))
        lado = QStringLiteral("EXT");

    // First rule that holds; "NOCHE" before "DÍA", so «DÍA Y NOCHE» is night.
    static const QList<std::pair<QString, QString>> reglas {
        {QStringLiteral("NOCHE"), QStringLiteral("NOCHE")},
        {QStringLiteral("ANOCHECER"), QStringLiteral("NOCHE")},
        {QStringLiteral("TARDE"), QStringLiteral("TARDE")},
        {QStringLiteral("DÍA"), QStringLiteral("DIA")},
        {QStringLiteral("DIA"), QStringLiteral("DIA")},
        {QStringLiteral("AMANECER"), QStringLiteral("DIA")},
    };
    QString momento = QStringLiteral("OTRO");
    // The match is on any part of the text: "ATARDECER" holds "TARDE" and gives that value. An
    // empty time stays "OTRO".
    for (const auto &[contiene, valor] : reglas) {
        if (tiempo.contains(contiene)) {
            momento = valor;
            break;
        }
    }
    return lado + u'-' + momento;
}

QString FilaEscena::octavosTexto(qint64 octavos)
{
    // 13 eighths are 1 page and 5 over, "1 5/8"; 16 give "2", and 0 gives "0/8".
    const qint64 paginas = octavos / 8;
    const qint64 resto = octavos % 8;
    if (paginas == 0)
        return QStringLiteral("%1/8").arg(resto);
    if (resto == 0)
        return QString::number(paginas);
    return QStringLiteral("%1 %2/8").arg(paginas).arg(resto);
}

QHash<QString, QString> numerosEscenas(const QList<FilaEscena> &filas)
{
    QHash<QString, QString> numeros;
    for (const FilaEscena &fila : filas)
        if (!numeros.contains(fila.id))
            numeros.insert(fila.id, fila.numero);
    return numeros;
}
