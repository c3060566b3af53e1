#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonValue;

// The typed, read-only view of the statistics dictionary the collaboration core computes. Built
// from the dictionary each time a tab is drawn: it reads every key once, never fails, and takes a
// default for every missing or mistyped value.
class Estadisticas
{
    Q_DECLARE_TR_FUNCTIONS(Estadisticas)

public:
    struct Personaje
    {
        QString nombre;
        qint64 palabras = 0; // dialogue words
        qint64 escenas = 0;
        std::optional<QString> genero;

        bool operator==(const Personaje &) const = default;
    };

    struct Fila
    {
        QString id;
        QString numero;
        QString locacion;
        QString intExt;
        QString momento;
        qint64 octavos = 0;
        qint64 pagina = 0;

        bool operator==(const Fila &) const = default;
    };

    struct Set
    {
        QString nombre;
        qint64 apariciones = 0;

        bool operator==(const Set &) const = default;
    };

    // Scenes per heading code.
    struct Cuenta
    {
        QString codigo;
        double valor = 0;

        bool operator==(const Cuenta &) const = default;
    };

    struct Coocurrencia
    {
        QString a;
        QString b;
        qint64 veces = 0;

        bool operator==(const Coocurrencia &) const = default;
    };

    Estadisticas() = default;
    explicit Estadisticas(const QJsonObject &datos);

    QList<Personaje> personajes;
    qint64 palabrasAccion = 0;
    qint64 palabrasDialogo = 0;
    qint64 totalPalabras = 0;
    qint64 totalEscenas = 0;
    qint64 conDialogo = 0;
    qint64 sinDialogo = 0;
    double promedioOctavos = 0;
    std::optional<QJsonObject> masLarga;
    std::optional<QJsonObject> masCorta;
    QList<Cuenta> porIntExt; // largest first
    QList<Cuenta> porMomento; // largest first
    QList<Fila> filas;
    QStringList hallazgos;
    QList<Coocurrencia> coocurrencia;
    QList<Set> sets; // most scenes first
    qint64 setsUnaVez = 0;
    double concentracionTop3 = 0; // 0 to 1
    QHash<QString, QStringList> porEscena; // scene id -> character names

    // The rows that pass every non-empty set, in row order. Character names in `personajes` are
    // expected upper-cased; the names listed per scene are upper-cased before the lookup.
    QList<Fila> filtrar(const QSet<QString> &intExt, const QSet<QString> &momento,
                        const QSet<QString> &personajes) const;

    static QString nombreIntExt(const QString &codigo);
    static QString nombreMomento(const QString &codigo);
    static QString nombreGenero(const std::optional<QString> &genero);

    // A name the script writes in capitals as the tabs show it: lower case under the Spanish
    // locale, each blank-separated word capitalised ("CASA DE JUAN" -> "Casa De Juan").
    static QString nombreMostrado(const QString &nombre);

    // A JSON number (or Boolean) truncated toward zero, held to the 64-bit range; 0 for any
    // other kind, digits in a text too.
    static qint64 entero(const QJsonValue &valor);
    // A JSON number's value, 0 for any other kind.
    static double flotante(const QJsonValue &valor);
    // The nearest whole number, halves away from zero, held to the 64-bit range (NaN gives 0).
    static qint64 redondear(double valor);
};
