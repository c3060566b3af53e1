#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The profile-field setup of a script's character sheets, read from what the collaboration
// core's normaliser answers and stored in the script configuration under "personajes".
struct ConfigPersonajes
{
    struct Campo
    {
        QString id;
        QString etiqueta;
        // "corto" (one line) or "largo".
        QString tipo = QStringLiteral("corto");
        bool visible = true;
        // Added by a writer; a base field has a fixed label.
        bool propio = false;

        bool operator==(const Campo &) const = default;
        static Campo de(const QJsonObject &registro);
    };

    QList<Campo> campos;
    // Whether the sheet shows each optional section, by key ("arco", "relaciones", "voz").
    QMap<QString, bool> secciones;

    bool operator==(const ConfigPersonajes &) const = default;

    static ConfigPersonajes de(const QJsonObject &registro);
    // The record stored in the configuration: a base field as {"id", "visible"}, a custom one
    // with its label and type too; never "propio".
    QJsonObject guardado() const;

    static QString etiquetaBase(const QString &id);
    // The rows the sheet lays the fields out in: two consecutive long fields other than "bio"
    // share a row, every other field has its own.
    static QList<QList<Campo>> filasCampos(const QList<Campo> &campos);
};
