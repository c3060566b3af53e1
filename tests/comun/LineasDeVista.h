#pragma once

#include "modelo/ZonaEditada.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One edit of the text view in line terms, as the view logs it for the collaboration core: at
// line `id` (as the view's lines read just before it), from UTF-16 offset `desde`, `quitados`
// characters removed (a line break counts as one, so removing past a line's end joins the next
// line to it), then `texto` inserted, each "\n" in it a line break whose new line is named by
// `nuevas` in order (or a fresh id when the list runs short).
struct Edicion
{
    QString id;
    qsizetype desde = 0;
    qsizetype quitados = 0;
    QString texto;
    QStringList nuevas = {};
};

// One writer's lines as its text view holds them between two hand-backs, and what the view hands
// the core with them: the log of its edits since the last hand-back, oldest first, and the
// stretches those edits wrote in each line, gathered as the view gathers them (the text before
// and after the change's range kept, what is equal at both ends of it trimmed).
class LineasDeVista
{
public:
    // From the element records the core reads.
    explicit LineasDeVista(const QJsonArray &elementos);

    // Makes the edit in the lines and logs it; a new line takes the type "action".
    void editar(const Edicion &edicion);
    void editar(const QList<Edicion> &ediciones);
    // A change of the line's type alone: no edit of the text, so nothing in the log.
    void cambiarTipo(const QString &id, const QString &tipo);

    // The place of `desde` in line `id` in the whole text, its lines joined by "\n".
    qsizetype posicion(const QString &id, qsizetype desde) const;
    QString texto(const QString &id) const;
    QStringList textos() const;
    QStringList ids() const;
    // Whether it holds changes not handed back yet.
    bool pendiente() const { return m_pendiente; }

    // What a hand-back passes: the element records in order, the stretches and the log (a JSON
    // array of [id, desde, quitados, texto] or [id, desde, quitados, texto, nuevas]).
    QByteArray registros() const;
    const ZonasEditadas &zonas() const { return m_zonas; }
    QByteArray ediciones() const;
    // The hand-back is done: the log and the stretches start again.
    void devuelta();

private:
    QList<QJsonObject> m_lineas;
    QJsonArray m_ediciones;
    ZonasEditadas m_zonas;
    bool m_pendiente = false;

    qsizetype indice(const QString &id) const;
    void anotarLinea(const QString &id, const QString &antes, const QString &despues,
                     qsizetype fijoAlInicio, qsizetype fijoAlFinal);
};

Q_DECLARE_METATYPE(Edicion)
