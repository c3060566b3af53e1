/*
 * Writes a Day Out of Days report in two forms: CSV text and a printable document. csv() takes
 * finished rows and columns and puts all the days in one wide table. documento() works them out
 * from the calendar, has paginas() split the day indices into pages and tablaDePagina() build one
 * table for each, with the totals on the last page only. Both forms share the same totals titles
 * and values, so those two lists must keep the same length and order.
 */
#include "DayOutOfDaysExportar.h"

#include "comun/Idioma.h"
#include "produccion/CalendarioRodaje.h"
#include "reportes/CsvReporte.h"

#include <QCoreApplication>
#include <QLocale>

namespace DayOutOfDays {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("DayOutOfDays", texto);
}

// The seven totals titles, in column order; "Hold" and "Total" are the same in every language.
QStringList titulosTotales()
{
    return {tr("Días de trabajo"),  QStringLiteral("Hold"), tr("Viaje"),
            tr("Festivos"),         tr("Inicio"),           tr("Final"),
            QStringLiteral("Total")};
}

// The values follow the order of titulosTotales(); moving one here without moving its title would
// put numbers under the wrong heading.
QStringList totales(const Fila &fila)
{
    return {QString::number(fila.diasTrabajo),
            QString::number(fila.hold),
            QString::number(fila.viaje),
            QString::number(fila.festivos),
            fila.inicio,
            fila.fin,
            QString::number(fila.total())};
}

// CsvReporte::celda() adds the quotes and formula guard to each field, so callers pass raw text.
// Records end in a bare LF, unlike the CR LF of CsvReporte::bytes().
QString registro(const QStringList &campos)
{
    QStringList escritos;
    escritos.reserve(campos.size());
    for (const QString &campo : campos)
        escritos.append(CsvReporte::celda(campo));
    return escritos.join(u',') + u'\n';
}

// The column indices of each page. The last page also carries the totals, so it holds at most
// `ultimaMaximo` days; a longer last run gives up its tail as a page of its own.
QList<QList<int>> paginas(int dias, int porPagina, int ultimaMaximo)
{
    // `porPagina` must be positive, or the loop would not advance. No days give no pages.
    QList<QList<int>> resultado;
    for (int inicio = 0; inicio < dias; inicio += porPagina) {
        QList<int> pagina;
        for (int i = inicio; i < std::min(dias, inicio + porPagina); ++i)
            pagina.append(i);
        resultado.append(pagina);
    }
    // With 30 days, 18 to a page and 10 on the last, the first split gives 18 and 12. As 12 is
    // over 10, the final 10 move to a new page, leaving pages of 18, 2 and 10. One split is enough
    // because the tail has exactly `ultimaMaximo` days.
    if (!resultado.isEmpty() && resultado.last().size() > ultimaMaximo) {
        QList<int> &larga = resultado.last();
        // The tail is copied before the page shrinks, and the append comes last because it may
        // move the list's storage and leave `larga` dangling.
        const QList<int> cola = larga.mid(larga.size() - ultimaMaximo);
        larga.resize(larga.size() - ultimaMaximo);
        resultado.append(cola);
    }
    return resultado;
}

PdfReporte::Tabla tablaDePagina(const QList<int> &indices, bool ultima,
                                const QList<Columna> &columnas, const QList<Fila> &filas)
{
    PdfReporte::Tabla tabla;
    tabla.tamano = 7.5;
    // The built-in header is turned off because the headings take three rows of their own, added
    // below as ordinary rows.
    tabla.sinEncabezado = true;
    tabla.columnas.append({QString(), 150, Qt::AlignLeft});
    for (qsizetype i = 0; i < indices.size(); ++i)
        tabla.columnas.append({QString(), 34.5, Qt::AlignHCenter});
    if (ultima)
        for (const QString &titulo : titulosTotales())
            tabla.columnas.append({titulo, 32, Qt::AlignHCenter});

    const QColor gris = QColor::fromRgbF(0.95, 0.95, 0.95);
    // Blank cells fill the totals columns in the second and third heading rows; the 7 must match
    // the number of titles in titulosTotales().
    const QStringList vacias(ultima ? 7 : 0, QString());
    QStringList mes {QCoreApplication::translate("DayOutOfDays", "Mes/Día")};
    QStringList semana {QCoreApplication::translate("DayOutOfDays", "Día")};
    QStringList rodaje {QCoreApplication::translate("DayOutOfDays", "Día de rodaje")};
    for (int i : indices) {
        const Columna &columna = columnas.at(i);
        mes.append(columna.mesDia);
        semana.append(diaSemana(columna.fecha));
        rodaje.append(columna.numeroDia ? QString::number(*columna.numeroDia) : QString());
    }
    if (ultima)
        mes.append(titulosTotales());
    tabla.filas.append({mes, gris, std::nullopt, true, false});
    tabla.filas.append({semana + vacias, gris, std::nullopt, false, false});
    tabla.filas.append({rodaje + vacias, gris, std::nullopt, false, false});

    for (const Fila &fila : filas) {
        QStringList celdas {fila.idVisible + QStringLiteral(". ") + fila.nombre};
        // The indices count from the first day of the whole report, not of the page. A row with
        // fewer cells than there are days gets blanks, which keeps its totals in their columns.
        for (int i : indices)
            celdas.append(i < fila.celdas.size() ? fila.celdas.at(i).codigo : QString());
        if (ultima)
            celdas.append(totales(fila));
        tabla.filas.append({celdas, std::nullopt, std::nullopt, false, false});
    }
    return tabla;
}

} // namespace

QString diaSemana(const QString &fecha)
{
    const std::optional<QDateTime> dia = CalendarioRodaje::dia(fecha);
    if (!dia)
        return {};
    // The day name follows the application's language, not the system's; a date that cannot be
    // read has already returned an empty text.
    return QLocale(Idioma::actual()).dayName(dia->date().dayOfWeek(), QLocale::ShortFormat);
}

QString csv(const QList<Fila> &filas, const QList<Columna> &columnas)
{
    QStringList encabezado {QStringLiteral("ID"), tr("Nombre")};
    for (const Columna &columna : columnas)
        encabezado.append(columna.mesDia);
    encabezado.append(titulosTotales());
    QString texto = registro(encabezado);
    for (const Fila &fila : filas) {
        QStringList campos {fila.idVisible, fila.nombre};
        // Cells are written as they come, without padding, so the totals line up with their titles
        // only if a row has one cell for each column.
        for (const Celda &celda : fila.celdas)
            campos.append(celda.codigo);
        campos.append(totales(fila));
        texto += registro(campos);
    }
    return texto;
}

PdfReporte::Documento documento(const QString &etiqueta, const QString &nombre,
                                const QString &titulo, const CalendarioRodaje &cal,
                                const QList<QJsonObject> &catalogo,
                                const std::optional<QString> &unidad)
{
    PdfReporte::Documento documento;
    documento.tituloGuion = titulo;
    documento.tituloReporte = QStringLiteral("Day Out of Days — ") + nombre;
    const QJsonValue orientacion = cal.configuracion.value(u"day_out_of_days_orientacion_pdf");
    // Landscape is the default: a missing setting or one that is not a string counts as landscape,
    // and any other string gives portrait.
    documento.horizontal = !orientacion.isString() || orientacion.toString() == u"landscape";

    const QList<Columna> dias = columnas(cal);
    const QList<Fila> lista = filas(etiqueta, cal, catalogo, unidad);
    if (lista.isEmpty()) {
        documento.bloques.append(PdfReporte::Texto {
            QCoreApplication::translate("DayOutOfDays",
                                        "Todavía no hay nada agendado en el Calendario."),
            9, false, QColor(142, 142, 147)});
        return documento;
    }
    // Days that fit beside the name and, on the last page, the totals: 346 and 166 of the
    // printable widths 720 and 540, at 34.5 a day.
    const int porPagina = documento.horizontal ? 18 : 12;
    // The name takes 150 and the seven totals 7 × 32 = 224, so ten days bring the last page to 719
    // of 720 and four days to 512 of 540. Changing a width in tablaDePagina() means working these
    // limits out again.
    const int ultimaMaximo = documento.horizontal ? 10 : 4;
    const QList<QList<int>> grupos = paginas(int(dias.size()), porPagina, ultimaMaximo);
    for (qsizetype p = 0; p < grupos.size(); ++p) {
        if (p > 0)
            documento.bloques.append(PdfReporte::SaltoDePagina {});
        // Only the last group gets the totals, the same page that paginas() kept within
        // `ultimaMaximo`.
        documento.bloques.append(tablaDePagina(grupos.at(p), p == grupos.size() - 1, dias, lista));
    }
    return documento;
}

} // namespace DayOutOfDays
