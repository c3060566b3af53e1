#pragma once

#include "ConfigPersonajes.h"
#include "Personaje.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The state of one characters window, created with it and forgotten with it. The window's
// pieces read the fields and write them; whoever writes announces it with `cambiado`, so every
// view reading the state draws again.
class EstadoPersonajes : public QObject
{
    Q_OBJECT

public:
    enum class Vista { ficha, comparar };
    enum class Panel { campos, pdf };

    // A new arc moment or relation being written, with its error text.
    struct Borrador
    {
        QString primero;
        QString texto;
        QString error;

        bool operator==(const Borrador &) const = default;
    };
    struct ArcoPropuesto
    {
        QList<Personaje::Momento> momentos;
        QString nota;
    };

    explicit EstadoPersonajes(QObject *padre = nullptr)
        : QObject(padre)
    { }

    QList<Personaje> lista;
    ConfigPersonajes config = ConfigPersonajes::de({});
    QList<QJsonObject> filas;
    std::optional<QString> sel;
    QString busqueda;
    Vista vista = Vista::ficha;
    std::optional<Panel> panel;
    // The scene and text of a new moment.
    std::optional<Borrador> momentoNuevo;
    // The other character and text of a new relation.
    std::optional<Borrador> relacionNueva;
    bool vozTodas = false;
    // "quien" or "arco" while an assistant request is on its way.
    std::optional<QString> iaCargando;
    QString iaError;
    QString iaErrorArco;
    bool faltaConsentimiento = false;
    QHash<QString, QHash<QString, QString>> sugerencias;
    QHash<QString, ArcoPropuesto> arcoPropuesto;
    QStringList elegidos;
    QString modoJuntos = QStringLiteral("dos");
    QJsonObject comparacion;
    bool pdfTodos = true;
    QStringList marcados;
    QMap<QString, bool> incluir {
        {QStringLiteral("datos"), true}, {QStringLiteral("quien"), true},
        {QStringLiteral("arco"), true},  {QStringLiteral("relaciones"), true},
        {QStringLiteral("voz"), false},  {QStringLiteral("foto"), true},
        {QStringLiteral("pagina"), true}};
    QString pdfError;

    // The characters the list shows: those whose name holds the search text as typed, upper-cased,
    // or whose actor, upper-cased, holds it.
    QList<Personaje> filtrada() const;

Q_SIGNALS:
    void cambiado();
};
