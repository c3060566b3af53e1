#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

// A JSON list of element records held as its text, with where each record lies in it. The host
// keeps the lists it gives the core and the content it reads from it this way, so that a new
// version of a long list is read, compared and written again only where it differs: a keystroke
// in a 20,000-line script costs the line it changed and a pass of memory comparison over the
// rest, not the splitting of every record.
//
// Records are split as the host reads them (braces and brackets outside strings), without
// checking the JSON inside them: the core does that.
class ListaRegistros
{
public:
    // Where two versions of a list differ: the records [desde, hasta) of the earlier one became
    // `nuevos` records from `desde` on in the later one; those around them are the same bytes.
    struct Diferencia
    {
        qsizetype desde = 0;
        qsizetype hasta = 0;
        qsizetype nuevos = 0;
    };

    // The JSON array of objects that starts at `desde` of `texto` (after any blanks); nullopt
    // when there is none there. What follows the array is not looked at.
    static std::optional<ListaRegistros> de(QByteArray texto, qsizetype desde = 0);

    const QByteArray &texto() const { return m_texto; }
    qsizetype size() const { return m_tramos.size(); }
    QByteArrayView registro(qsizetype indice) const;
    // Just past the list's "]".
    qsizetype fin() const { return m_fin; }

    // The list that `nuevo` holds, when `nuevo` is a later version of this list's text: only
    // the part where the two texts differ is split again, and `diferencia` receives which of the
    // records it spans. nullopt when `nuevo` holds no list, or when the part split again is not
    // valid UTF-8 (the rest, equal to this text, is taken to be).
    std::optional<ListaRegistros> leerTras(QByteArray nuevo, Diferencia *diferencia) const;

    // Replaces the records [desde, hasta) by `nuevos`, each one object's JSON text, and, when
    // `trasLista` is given, what follows the list's "]" by it. Writes the text once.
    void reemplazar(qsizetype desde, qsizetype hasta, const QList<QByteArray> &nuevos,
                    const QByteArray *trasLista = nullptr);

private:
    // Bytes [desde, hasta) of one record in the text.
    struct Tramo
    {
        qsizetype desde;
        qsizetype hasta;
    };

    // Where a reading of records stopped: at the list's "]" (`cerrada`) or at the "{" of a
    // record it was told to leave.
    struct Lectura
    {
        qsizetype parada;
        bool cerrada;
    };

    ListaRegistros() = default;
    static std::optional<Lectura> leerDesde(QByteArrayView texto, qsizetype i, bool primero,
                                            QList<Tramo> &tramos,
                                            const std::function<bool(qsizetype)> &parar);
    // The first record whose end lies past `posicion`.
    qsizetype primeroTras(qsizetype posicion) const;

    QByteArray m_texto;
    QList<Tramo> m_tramos;
    // Where the reading of the text starts; just past "[" and at "]".
    qsizetype m_desde = 0;
    qsizetype m_apertura = 0;
    qsizetype m_cierre = 0;
    qsizetype m_fin = 0;
};
