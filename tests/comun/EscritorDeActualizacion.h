#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The first struct of an update (format 1) that a document of the core made of its own changes:
// the first client its structs name (the highest, the writer's marker number when the change
// wrote a line) and the clock it starts at.
inline std::array<quint64, 2> primerStruct(const QString &actualizacion)
{
    const QByteArray bytes = QByteArray::fromBase64(actualizacion.toLatin1());
    qsizetype i = 0;
    const auto natural = [&bytes, &i]() {
        quint64 n = 0;
        for (int desplazamiento = 0; i < bytes.size() && desplazamiento < 64; desplazamiento += 7) {
            const auto b = quint8(bytes.at(i++));
            n |= quint64(b & 0x7f) << desplazamiento;
            if (b < 0x80)
                break;
        }
        return n;
    };
    natural(); // how many writers' structs
    natural(); // how many structs of the first
    const quint64 cliente = natural();
    return {cliente, natural()};
}

// The writer (yjs client number) of an update that a document of the core made of its own changes
// alone: the first client its structs name, less the offset under which the core writes a
// writer's line markers. yjs places what two writers insert at one place at once by these
// numbers, so a test that must see both placements orders its writers by them.
inline quint64 escritorDeActualizacion(const QString &actualizacion)
{
    return primerStruct(actualizacion)[0] & 0xffffffffu;
}
