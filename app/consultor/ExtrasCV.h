#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Corvalis;
class QVBoxLayout;
class SesionGuion;

// The cards under a finished answer of the consultant, from the proposals and follow-ups its
// "datos" carry, 12 apart in this order: the paths to follow, a notice, proposed values for the
// project sheet, an action on the script, rewrite versions, a memory to keep, a structure
// milestone, and the project data form under the first answer of an ideas conversation. A
// proposal the writer dealt with is resolved in the message and its card is not shown; a value
// of another type counts as absent, so a malformed entry hides only its own card.
//
// The cards follow the consultant: when the message in its record changes (a proposal resolved,
// a new load), the cards it calls for are laid out again. A card whose own proposal is the same
// stays the widget it was, so what the writer is typing in one card survives another card's
// proposal being resolved; only cards that are new or whose proposal changed are made anew.
class ExtrasCV : public QWidget
{
    Q_OBJECT

public:
    // `datos` is the "datos" record of the answer `m` (empty when it has none).
    ExtrasCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, const QJsonObject &datos,
             QWidget *padre = nullptr);

    // The answer's "datos", empty when it has none or something else.
    static QJsonObject datosDe(const QJsonObject &m);
    // Whether the sheet already holds `valor` as `actual`: both trimmed of spaces and tabs at
    // their ends (line breaks stay).
    static bool mismoValor(const QString &valor, const QString &actual);

    // The cards shown, in order: "caminos", "aviso", "ficha." + field for each sheet proposal,
    // "accion", "reescritura", "recuerdo", "hito" and "datosProyecto".
    const QStringList &tarjetas() const { return m_tarjetas; }

private:
    // The cards the message and the consultant call for now, named as `tarjetas`.
    QStringList decidir() const;
    QStringList caminos() const;
    // The sheet's proposals still open whose value the sheet does not hold yet, as field and
    // value, in order.
    QList<std::pair<QString, QString>> valoresFicha() const;
    void construir();
    // What a card is made from besides the consultant and the session: a card is kept while
    // this stays the same. `valorFicha` is the value a sheet proposal's card shows.
    QJsonValue origen(const QString &tarjeta, const QString &valorFicha) const;
    QWidget *hacer(const QString &tarjeta, const QString &valorFicha);
    // The message in the consultant's record changed: the cards are made again, once control
    // is back in the event loop (a button of the old cards may still be running).
    void seguirMensaje();
    // The path rows wait while a request is sent or an answer is being written.
    void actualizar();

    QPointer<Corvalis> m_cv;
    QPointer<SesionGuion> m_sesion;
    QJsonObject m_m;
    QJsonObject m_datos;
    QVBoxLayout *m_columna;
    QWidget *m_contenido;
    QVBoxLayout *m_pila;
    QStringList m_tarjetas;
    // The cards shown, by name, each with what it was made from.
    QHash<QString, std::pair<QPointer<QWidget>, QJsonValue>> m_vistas;
    // A remake is queued.
    bool m_rehaciendo = false;
};
