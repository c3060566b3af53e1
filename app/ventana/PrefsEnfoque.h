#pragma once

#include <QJsonObject>
#include <QString>

// The focus-mode options of the user, as the service stores them under "modoEnfoque": seven keys,
// each with the field's value. A missing key or a value of another kind keeps the default, and
// "atenuar" takes only one of its three values.
struct PrefsEnfoque
{
    bool configurado = false;
    QString atenuar = QStringLiteral("escena"); // "escena", "renglon" or "nada"
    bool renglonCentrado = true;
    bool ocultarNotas = true;
    bool ocultarDesglose = true;
    bool ocultarOrtografia = false;
    bool mostrarSprint = false;

    PrefsEnfoque() = default;
    explicit PrefsEnfoque(const QJsonObject &datos);

    // All seven keys, always.
    QJsonObject datos() const;

    bool operator==(const PrefsEnfoque &) const = default;
};
