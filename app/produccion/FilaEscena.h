#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One scene of the laid-out script as the scene index shows it: the most shared record of the
// production tools. Rows are computed from the current layout and never stored in the script.
struct FilaEscena
{
    QString id; // the scene heading's line id
    QString numero;
    QString prefijo;
    QString locacion;
    QString tiempo;
    qint64 pagina = 1;
    qint64 octavos = 1; // length in eighths of a page
    bool marcador = false;
    bool notas = false; // a line of the scene carries an open note
    QString clave; // colour key

    // The length as the scene index writes it ("3/8", "2", "1 5/8").
    QString octavosTexto() const;

    bool operator==(const FilaEscena &) const = default;

    // The reading of a scene heading every production tool shares; pure functions of their
    // arguments, so nothing here needs a layout or an editor.
    struct Encabezado
    {
        QString prefijo;
        QString locacion;
        QString tiempo;

        bool operator==(const Encabezado &) const = default;
    };
    // Prefix, location and time of day of a heading's text, each upper-cased.
    static Encabezado analizar(const QString &texto);
    // The colour key ("INT-DIA" … "OTRO-OTRO") of a parsed prefix and time of day.
    static QString claveColor(const QString &prefijo, const QString &tiempo);
    // «3/8», «2», «1 5/8».
    static QString octavosTexto(qint64 octavos);
};

// Scene number by scene id, from scene rows; when two rows share an id the first one's number
// stands.
QHash<QString, QString> numerosEscenas(const QList<FilaEscena> &filas);
