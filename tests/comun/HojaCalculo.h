#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// What a spreadsheet program makes of a CSV file: LibreOffice Calc, headless, imports it as
// comma-separated UTF-8 and writes it back as a flat ODS document, which is read cell by cell.
namespace HojaCalculo {

// One cell: its text, lines joined by "\n", and whether it holds a formula.
struct Celda
{
    QString texto;
    bool formula = false;
};

using Filas = QList<QList<Celda>>;

// The rows of the first sheets of a flat ODS document, trailing empty cells and rows left out
// (they are how the format pads a sheet).
Filas filasOds(const QByteArray &xml);

// The rows LibreOffice reads from the CSV file at `csv`; its profile and output go into
// `carpeta`. A text saying why when LibreOffice, or its spreadsheet part, is not installed.
std::variant<Filas, QString> leer(const QString &csv, const QString &carpeta);

} // namespace HojaCalculo
