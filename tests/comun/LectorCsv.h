#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A strict reader of comma-separated text as the common format defines it: a field is either
// bare (no comma, quote, CR or LF in it) or wholly quoted with inner quotes doubled, and a
// record ends at a line break (LF or CR LF) outside quotes. Anything else is refused, so a test
// sees exactly how many cells another program would find.
namespace LectorCsv {

inline std::optional<QList<QStringList>> leer(const QString &texto)
{
    QList<QStringList> registros;
    QStringList registro;
    QString campo;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool pendiente = false;
    while (i < n) {
        if (texto.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (texto.at(i) == u'"') {
                    if (i + 1 < n && texto.at(i + 1) == u'"') {
                        campo += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += texto.at(i++);
            }
        } else {
            while (i < n && texto.at(i) != u',' && texto.at(i) != u'\n' && texto.at(i) != u'\r') {
                if (texto.at(i) == u'"')
                    return std::nullopt;
                campo += texto.at(i++);
            }
        }
        registro.append(campo);
        campo.clear();
        pendiente = true;
        if (i >= n)
            break;
        if (texto.at(i) == u',') {
            ++i;
            if (i >= n)
                registro.append(QString());
            continue;
        }
        if (texto.at(i) == u'\r') {
            if (i + 1 >= n || texto.at(i + 1) != u'\n')
                return std::nullopt;
            ++i;
        }
        if (texto.at(i) != u'\n')
            return std::nullopt;
        ++i;
        registros.append(registro);
        registro.clear();
        pendiente = false;
    }
    if (pendiente)
        registros.append(registro);
    return registros;
}

} // namespace LectorCsv
