#include "modelo/EdicionRenglon.h"

#include "modelo/CambioTexto.h"
#include "modelo/Renglon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <tuple>
#include <utility>

QByteArray EdicionesTexto::json() const
{
    if (!lista)
        return {};
    QJsonArray entradas;
    for (const EdicionRenglon &edicion : *lista) {
        QJsonArray entrada {edicion.id, qint64(edicion.desde), qint64(edicion.quitados),
                            edicion.texto};
        if (!edicion.nuevas.isEmpty())
            entrada.append(QJsonArray::fromStringList(edicion.nuevas));
        entradas.append(entrada);
    }
    return QJsonDocument(entradas).toJson(QJsonDocument::Compact);
}

EdicionesTexto EdicionesTexto::seguidaDe(const EdicionesTexto &despues) const
{
    if (!lista || !despues.lista)
        return {};
    // `despues` names the lines by the ids they were handed back with here, and its own new lines
    // by the names it gave them; the core, holding only these edits, knows the former by the
    // names these edits left them with.
    QSet<QString> propias;
    const auto nombre = [&](const QString &id) {
        return propias.contains(id) ? id : nombres.value(id, id);
    };
    EdicionesTexto juntas {*lista, {}};
    for (EdicionRenglon edicion : *despues.lista) {
        edicion.id = nombre(edicion.id);
        for (const QString &nueva : std::as_const(edicion.nuevas))
            propias.insert(nueva);
        juntas.lista->append(edicion);
    }
    juntas.nombres = nombres;
    for (auto it = despues.nombres.cbegin(); it != despues.nombres.cend(); ++it)
        juntas.nombres.insert(it.key(), nombre(it.value()));
    return juntas;
}

namespace {

// A text of lines joined by "\n", a break inside a line written as U+2028, as the view's edits
// hold it.
QString unidas(const QList<Renglon> &renglones)
{
    QString texto;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (i > 0)
            texto.append(u'\n');
        texto.append(QString(renglones.at(i).texto()).replace(u'\n', QChar::LineSeparator));
    }
    return texto;
}

enum class Clase { palabra, espacio, otro };

// How many UTF-16 units the character at `i` takes.
qsizetype paso(QStringView texto, qsizetype i)
{
    return texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()
        ? 2
        : 1;
}

Clase claseEn(QStringView texto, qsizetype i)
{
    const QChar c = texto.at(i);
    if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return Clase::otro;
    if (c.isSpace())
        return Clase::espacio;
    const char32_t punto
        = paso(texto, i) == 2 ? QChar::surrogateToUcs4(c, texto.at(i + 1)) : char32_t(c.unicode());
    if (QChar::isLetterOrNumber(punto) || QChar::isMark(punto) || punto == U'_')
        return Clase::palabra;
    return Clase::otro;
}

// The pieces `texto` reads as: runs of word characters, runs of spaces, and every other character
// (a line break among them) alone.
QList<QStringView> piezas(QStringView texto)
{
    QList<QStringView> lista;
    qsizetype i = 0;
    while (i < texto.size()) {
        const Clase clase = claseEn(texto, i);
        qsizetype j = i + paso(texto, i);
        if (clase != Clase::otro) {
            while (j < texto.size() && claseEn(texto, j) == clase)
                j += paso(texto, j);
        }
        lista.append(texto.mid(i, j - i));
        i = j;
    }
    return lista;
}

bool partePar(QStringView texto, qsizetype i)
{
    return i > 0 && i < texto.size() && texto.at(i).isLowSurrogate()
        && texto.at(i - 1).isHighSurrogate();
}

// Whether a piece of `texto` ends at `i`: no word or run of spaces goes on across it, and no
// surrogate pair is cut.
bool finDePieza(QStringView texto, qsizetype i)
{
    if (i <= 0 || i >= texto.size())
        return true;
    if (partePar(texto, i))
        return false;
    const qsizetype previo
        = i >= 2 && texto.at(i - 1).isLowSurrogate() && texto.at(i - 2).isHighSurrogate() ? i - 2
                                                                                          : i - 1;
    const Clase antes = claseEn(texto, previo);
    return antes != claseEn(texto, i) || antes == Clase::otro;
}

// The ends `prefijo` and `sufijo` that `a` and `b` share, cut back in each text the change still
// removes or puts characters in: the start of what changes never falls inside a word (a word
// changed, even at its end, is replaced whole), and what is kept after it starts where a word
// does (a word deleted with a space goes with the space after it, as the view deletes a word, so
// the space before stays between its neighbours). A text the change leaves alone at that end (a
// join's, whose two words now touch) says nothing. Going back can give a text characters to
// change, so until both ends hold.
std::pair<qsizetype, qsizetype> hastaPiezas(QStringView a, QStringView b, qsizetype prefijo,
                                            qsizetype sufijo)
{
    const auto cambia = [&](QStringView texto) {
        return texto.size() > prefijo + sufijo;
    };
    const auto cabeInicio = [&](QStringView texto) {
        return !cambia(texto) || finDePieza(texto, prefijo);
    };
    const auto cabeFinal = [&](QStringView texto) {
        return !cambia(texto) || CambioTexto::comienzoDePalabra(texto, texto.size() - sufijo);
    };
    for (bool movido = true; movido;) {
        movido = false;
        while (prefijo > 0 && !(cabeInicio(a) && cabeInicio(b))) {
            --prefijo;
            movido = true;
        }
        while (sufijo > 0 && !(cabeFinal(a) && cabeFinal(b))) {
            --sufijo;
            movido = true;
        }
    }
    return {prefijo, sufijo};
}

// Past this many pairs of pieces compared, the middle is replaced whole.
constexpr qsizetype topeComparacion = 4'000'000;

// The lines as the edits change them, and the edits.
struct Registro
{
    QStringList nombres;
    QStringList textos;
    QList<EdicionRenglon> ediciones;
    // The line every later edit starts in or after, and where it starts.
    qsizetype linea = 0;
    qsizetype inicio = 0;

    // At `lugar` of the lines' joined text, `quitados` characters removed and `texto` put in.
    void editar(qsizetype lugar, qsizetype quitados, const QString &texto)
    {
        while (lugar > inicio + textos.at(linea).size()) {
            inicio += textos.at(linea).size() + 1;
            ++linea;
        }
        const qsizetype desde = lugar - inicio;
        qsizetype j = linea;
        qsizetype fin = desde + quitados;
        while (fin > textos.at(j).size()) {
            fin -= textos.at(j).size() + 1;
            ++j;
        }
        const QStringList partes = texto.split(u'\n');
        QStringList nuevos {textos.at(linea).left(desde) + partes.at(0)};
        QStringList nombresNuevos {nombres.at(linea)};
        QStringList nuevas;
        for (qsizetype k = 1; k < partes.size(); ++k) {
            nuevos.append(partes.at(k));
            nuevas.append(Renglon::nuevoId());
            nombresNuevos.append(nuevas.constLast());
        }
        nuevos.last().append(QStringView(textos.at(j)).mid(fin));
        ediciones.append({nombres.at(linea), desde, quitados, texto, nuevas});
        textos.remove(linea, j - linea + 1);
        nombres.remove(linea, j - linea + 1);
        for (qsizetype k = 0; k < nuevos.size(); ++k) {
            textos.insert(linea + k, nuevos.at(k));
            nombres.insert(linea + k, nombresNuevos.at(k));
        }
    }
};

} // namespace

EdicionesTexto EdicionesTexto::entre(const QList<Renglon> &antes, const QList<Renglon> &despues,
                                     bool mismosIds)
{
    if (antes.isEmpty() || despues.isEmpty())
        return {};
    const QString a = unidas(antes);
    const QString b = unidas(despues);
    Registro registro;
    for (const Renglon &renglon : antes) {
        registro.nombres.append(renglon.id);
        registro.textos.append(QString(renglon.texto()).replace(u'\n', QChar::LineSeparator));
    }

    // What both share at each end stays.
    const qsizetype menor = std::min(a.size(), b.size());
    qsizetype prefijo = 0;
    // A line break is the start of the line after it: one that starts another line in each text
    // is no break both share, so the marker of a line that stays is never taken for another's.
    qsizetype saltos = 0;
    while (prefijo < menor && a.at(prefijo) == b.at(prefijo)) {
        if (mismosIds && a.at(prefijo) == u'\n'
            && antes.at(saltos + 1).id != despues.at(saltos + 1).id)
            break;
        if (a.at(prefijo) == u'\n')
            ++saltos;
        ++prefijo;
    }

    qsizetype sufijo = 0;
    saltos = 0;
    while (sufijo < menor - prefijo && a.at(a.size() - 1 - sufijo) == b.at(b.size() - 1 - sufijo)) {
        if (mismosIds && a.at(a.size() - 1 - sufijo) == u'\n'
            && antes.at(antes.size() - 1 - saltos).id != despues.at(despues.size() - 1 - saltos).id)
            break;
        if (a.at(a.size() - 1 - sufijo) == u'\n')
            ++saltos;
        ++sufijo;
    }
    std::tie(prefijo, sufijo) = hastaPiezas(a, b, prefijo, sufijo);
    const QStringView medioA = QStringView(a).mid(prefijo, a.size() - prefijo - sufijo);
    const QStringView medioB = QStringView(b).mid(prefijo, b.size() - prefijo - sufijo);

    if (!medioA.isEmpty() || !medioB.isEmpty()) {
        const QList<QStringView> pa = piezas(medioA);
        const QList<QStringView> pb = piezas(medioB);
        const qsizetype n = pa.size();
        const qsizetype m = pb.size();
        // The id of the line each break starts, for breaks; nothing for other pieces.
        const auto lineasTras = [](const QList<QStringView> &lista, qsizetype saltosAntes,
                                   const QList<Renglon> &renglones) {
            QStringList ids;
            qsizetype k = saltosAntes;
            for (const QStringView pieza : lista)
                ids.append(pieza == u"\n" ? renglones.at(++k).id : QString());
            return ids;
        };
        const QStringList idsA = lineasTras(pa, QStringView(a).left(prefijo).count(u'\n'), antes);
        const QStringList idsB = lineasTras(pb, QStringView(b).left(prefijo).count(u'\n'), despues);
        const auto iguala = [&](qsizetype i, qsizetype j) {
            return pa.at(i) == pb.at(j) && (!mismosIds || idsA.at(i) == idsB.at(j));
        };
        // The pieces both keep, in order: the longest common run, by a table of suffixes.
        QList<std::pair<qsizetype, qsizetype>> iguales;
        if (n > 0 && m > 0 && n * m <= topeComparacion) {
            QList<quint32> tabla((n + 1) * (m + 1), 0);
            const auto en = [&](qsizetype i, qsizetype j) -> quint32 & {
                return tabla[i * (m + 1) + j];
            };
            for (qsizetype i = n - 1; i >= 0; --i) {
                for (qsizetype j = m - 1; j >= 0; --j) {
                    en(i, j) = iguala(i, j) ? en(i + 1, j + 1) + 1
                                            : std::max(en(i + 1, j), en(i, j + 1));
                }
            }
            for (qsizetype i = 0, j = 0; i < n && j < m;) {
                if (iguala(i, j)) {
                    iguales.append({i, j});
                    ++i;
                    ++j;
                } else if (en(i + 1, j) >= en(i, j + 1)) {
                    ++i;
                } else {
                    ++j;
                }
            }
        }
        iguales.append({n, m});

        // Between two kept pieces, what went and what came is one edit.
        qsizetype lugar = prefijo;
        qsizetype enA = prefijo;
        qsizetype i = 0;
        qsizetype j = 0;
        for (const auto &[hastaI, hastaJ] : std::as_const(iguales)) {
            qsizetype quitados = 0;
            for (; i < hastaI; ++i)
                quitados += pa.at(i).size();
            QString puesto;
            for (; j < hastaJ; ++j)
                puesto.append(pb.at(j));
            enA += quitados;
            // A replaced word takes the spaces after it along (see `CambioTexto::espaciosTras`),
            // whether they are the next piece both keep or the start of the end both share.
            const qsizetype espacios
                = quitados > 0 && !puesto.isEmpty() ? CambioTexto::espaciosTras(a, enA) : 0;
            quitados += espacios;
            puesto.append(QStringView(a).mid(enA, espacios));
            if (quitados > 0 || !puesto.isEmpty())
                registro.editar(lugar, quitados, puesto);
            lugar += puesto.size();
            if (i < n) {
                lugar += pa.at(i).size() - espacios;
                enA += pa.at(i).size();
                ++i;
                ++j;
            }
        }
    }

    EdicionesTexto ediciones {std::move(registro.ediciones), {}};
    for (qsizetype k = 0; k < despues.size() && k < registro.nombres.size(); ++k) {
        if (registro.nombres.at(k) != despues.at(k).id)
            ediciones.nombres.insert(despues.at(k).id, registro.nombres.at(k));
    }
    return ediciones;
}
