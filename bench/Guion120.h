#pragma once

#include "lectores/LectorFountain.h"
#include "modelo/Renglon.h"

#include <QFile>
#include <QJsonValue>

// The yardstick script (a feature-length script of about 120 pages) shared by the benchmarks.

// Its Fountain bytes, read once; empty when the file is missing.
inline const QByteArray &guion120Bytes()
{
    static const QByteArray bytes = [] {
        QFile archivo(QStringLiteral(DRAVELIN_DATOS_BANCO "/guion120.fountain"));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }();
    return bytes;
}

// Its lines, read once. Emphasis HTML is not needed by the view benchmarks: the plain text of each
// element stands in for its runs.
inline const QList<Renglon> &guion120()
{
    static const QList<Renglon> renglones = [] {
        QList<Renglon> lista;
        const auto sinHtml = [](const QString &) {
            return std::optional<QList<Tramo>>();
        };
        for (const QJsonValue &elemento : LectorFountain::leer(guion120Bytes()))
            lista.append(Renglon(elemento.toObject(), sinHtml));
        return lista;
    }();
    return renglones;
}
