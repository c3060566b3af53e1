#pragma once

#include "modelo/Tramo.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One script line: a screenplay element with its identity, type, formatted runs and the whole
// element record it came from. Lines travel to and from the collaboration core as element
// records: {"id", "tipo", "texto", optional "html", plus extra attributes other parts define}.
//
// The line model does no HTML itself: the caller passes the two conversions (normally backed by
// the collaboration core). They are only called when a line really needs them, so plain lines,
// most of a script, cost no call.
struct Renglon
{
    // HTML to runs; nothing when the HTML cannot be read.
    using TramosDeHtml = std::function<std::optional<QList<Tramo>>(const QString &html)>;
    // Runs to HTML; nothing on failure.
    using HtmlDeTramos = std::function<std::optional<QString>(const QList<Tramo> &tramos)>;

    QString id;
    QString tipo;
    QList<Tramo> tramos;
    // The element's HTML, kept verbatim when the runs read from it could not stand in for it.
    std::optional<QString> htmlCrudo;
    // The text the line was built with; tells `elemento` whether the text changed since.
    QString textoOriginal;
    // The whole element record the line was built from; carries every extra attribute.
    QJsonObject resto;

    Renglon() = default;
    Renglon(QString id, QString tipo, QList<Tramo> tramos, std::optional<QString> htmlCrudo = {},
            QJsonObject resto = {});
    Renglon(const QJsonObject &elemento, const TramosDeHtml &tramosDeHtml);

    QJsonObject elemento(const HtmlDeTramos &htmlDeTramos) const;

    // The concatenation of the runs' texts.
    QString texto() const;

    // `textoOriginal` takes no part in equality.
    bool operator==(const Renglon &otro) const;

    // Drops empty runs and joins neighbours of equal style; never returns an empty list.
    static QList<Tramo> fusionar(const QList<Tramo> &tramos);
    // "e" and 8 characters from a-z0-9, drawn from the system's secure random source.
    static QString nuevoId();
    // The nine element types, in display order.
    static const QStringList &tipos();
    // The type a new line takes after Enter at the end of a line of the given type.
    static const QHash<QString, QString> &siguienteAlEnter();

    // The line-break conventions at the core's HTML boundary: a break inside a line travels as
    // "\n" in runs and as "<br>" in HTML.
    // Every "<br>", "<BR />" and the like becomes "\n", before HTML is parsed into runs.
    static QString saltosAntesDeLeer(const QString &html);
    // Every "\n" in the runs becomes U+E000, before runs are turned into HTML...
    static QList<Tramo> saltosAntesDeEscribir(QList<Tramo> tramos);
    // ...and every U+E000 in the HTML that comes back becomes "<br>".
    static QString saltosDespuesDeEscribir(QString html);
    // The runs as unstyled HTML: escaped text with "<br>" for each break.
    static QString htmlPlano(const QList<Tramo> &tramos);
};

// How many lines two versions of a script's lines share at their start, and then at their end
// (never counting a line of the shared start again): what lies between is all that changed.
struct ExtremosIguales
{
    qsizetype inicio = 0;
    qsizetype fin = 0;
};
ExtremosIguales extremosIguales(const QList<Renglon> &antes, const QList<Renglon> &despues);
