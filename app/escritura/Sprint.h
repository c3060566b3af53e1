#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One timed writing sprint. Times are milliseconds since 1970 (UTC).
struct Sprint
{
    QString id;
    // The number of the script it was started in; none for a script without one.
    std::optional<qint64> guionId;
    QString guionTitulo;
    int minutos = 0;
    double inicio = 0;
    // The planned end, moved later by each pause.
    double fin = 0;
    // Present exactly while paused.
    std::optional<double> pausaDesde;
    bool sonido = true;
    // Hidden by the user; it keeps running and counting.
    bool oculto = false;
    qint64 agregadas = 0;
    qint64 borradas = 0;
    qint64 segundos = 0;
    // The scene headings touched, in order of first touch, at most `maximoEscenas`.
    QStringList escenas;
    // Present exactly once it has ended.
    std::optional<double> terminadoEn;
    // It ran out while no tracker of its user was running.
    bool cerrada = false;
    // Counted as completed in the pending activity.
    bool contado = false;

    bool operator==(const Sprint &) const = default;

    static constexpr qsizetype maximoEscenas = 300;

    // A new sprint starting at `ahora`; its id is `ahora` in base 36 followed by a random
    // number in base 36.
    static Sprint nuevo(int minutos, std::optional<qint64> guionId, QString guionTitulo,
                        bool sonido, double ahora);

    // The stored form: the sixteen fields by name, the three optional ones left out when absent.
    QJsonObject aJson() const;
    // None unless every required field is there with its type.
    static std::optional<Sprint> desdeJson(const QJsonObject &datos);

    // The lengths offered for a new sprint, in minutes.
    static QList<int> duraciones();
    // "24:05" under an hour, "1:02:03" from an hour on; whole seconds rounded up, negatives as 0.
    static QString formatoTiempo(double ms);
    // A length typed by the user: the whole text (spaces and tabs trimmed) as a C-locale number,
    // rounded half away from zero, from 1 to 240; none for anything else.
    static std::optional<int> minutosValidos(const QString &texto);
};

Q_DECLARE_METATYPE(Sprint)
