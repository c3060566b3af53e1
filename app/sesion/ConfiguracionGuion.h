#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The typed view of a script's settings dictionary, with a default for every setting. Built from
// the dictionary whenever it is replaced; a missing or malformed value gives its default, so
// building never fails.
struct ConfiguracionGuion
{
    bool mostrarNumeros = false;
    QString posicionNumeros = QStringLiteral("ambos");
    QString modoNumeracion = QStringLiteral("intermedias");
    bool notasVisibles = true;
    bool mostrarNumeroPagina = true;
    bool autoguardado = true;
    QString formatoReportes = QStringLiteral("pdf");
    QMap<QString, QString> coloresTipoEscena;
    QStringList idiomasOrtografia {QStringLiteral("es-mx")};
    bool subrayadoOrtografia = true;
    bool subrayadoDesglose = true;
    QMap<QString, QString> coloresDesglose;
    QStringList palabrasGuion;
    // Continuation labels at a speech's page break; absent when switched off.
    std::optional<QString> textoMas = QStringLiteral("(MORE)");
    std::optional<QString> textoContd = QStringLiteral("(CONT'D)");

    ConfiguracionGuion();
    explicit ConfiguracionGuion(const QJsonObject &datos);

    bool operator==(const ConfiguracionGuion &) const = default;

    // The default strip colour of each scene type, keyed "INT-DIA", "EXT-NOCHE" and so on.
    static const QMap<QString, QString> &coloresPorDefecto();
};
