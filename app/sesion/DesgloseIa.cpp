// Reading the assistant's suggestions against the script: the scene map, the suggestions still
// valid and their underlines in the editor.

#include "DesgloseIa.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace DesgloseIa {

namespace {

using Desglose::comoTexto;

// Each line's position and the position of its scene's heading (-1 before the first heading),
// by line id, built in one pass: the editor asks for the marks on every refresh. A repeated id
// holds its last line, in both.
struct Entrada
{
    qsizetype posicion = 0;
    qsizetype escena = -1;
};
using Indice = QHash<QString, Entrada>;

Indice indizar(const QList<Renglon> &renglones)
{
    Indice indice;
    indice.reserve(renglones.size());
    qsizetype actual = -1;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const Renglon &renglon = renglones.at(i);
        if (renglon.tipo == u"scene_heading")
            actual = i;
        indice.insert(renglon.id, Entrada {i, actual});
    }
    return indice;
}

// Where a still-valid suggestion stands.
struct Lugar
{
    qsizetype renglon = 0;
    qsizetype escena = 0;
    QString texto;
    // The line's plain text and where the words were found in it.
    QString textoRenglon;
    qsizetype inicio = 0;
};

// Reads each suggestion against the lines; the spellings of a scene are gathered the first time
// a suggestion of that scene asks for them.
class Filtro
{
public:
    explicit Filtro(const QList<Renglon> &renglones)
        : m_renglones(renglones)
        , m_indice(indizar(renglones))
    { }

    std::optional<Lugar> lugar(const QJsonObject &sugerencia)
    {
        // The line exists.
        const std::optional<QString> elementoId = comoTexto(sugerencia.value(u"elementoId"));
        if (!elementoId)
            return std::nullopt;
        const auto entrada = m_indice.constFind(*elementoId);
        if (entrada == m_indice.constEnd())
            return std::nullopt;
        // It has words...
        std::optional<QString> texto = comoTexto(sugerencia.value(u"texto"));
        if (!texto)
            return std::nullopt;
        // ...that the line still holds, in whatever capitals.
        Lugar lugar;
        lugar.renglon = entrada->posicion;
        lugar.textoRenglon = m_renglones.at(lugar.renglon).texto();
        lugar.inicio = lugar.textoRenglon.indexOf(*texto, 0, Qt::CaseInsensitive);
        if (lugar.inicio < 0)
            return std::nullopt;
        // The line lies inside a scene.
        if (entrada->escena < 0)
            return std::nullopt;
        lugar.escena = entrada->escena;
        // The scene does not hold the words already, under any element. The words themselves
        // are not trimmed: the spellings are.
        if (grafias(lugar.escena).contains(texto->toLower()))
            return std::nullopt;
        lugar.texto = std::move(*texto);
        return lugar;
    }

private:
    const QSet<QString> &grafias(qsizetype escena)
    {
        auto hallada = m_grafias.find(escena);
        if (hallada != m_grafias.end())
            return *hallada;
        QStringList lista;
        for (const QJsonObject &elemento : Desglose::elementos(m_renglones.at(escena)))
            Desglose::textosEnMinusculas(elemento, lista);
        return *m_grafias.insert(escena, QSet<QString>(lista.cbegin(), lista.cend()));
    }

    const QList<Renglon> &m_renglones;
    Indice m_indice;
    QHash<qsizetype, QSet<QString>> m_grafias;
};

// Whether lower-casing changes the text's length in UTF-16 code units. Only letters outside
// ASCII can (İ becomes two units), so most lines are answered without a copy.
bool cambiaAlBajar(const QString &texto)
{
    const bool ascii
        = std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return !ascii && texto.toLower().size() != texto.size();
}

} // namespace

std::optional<qint64> entero(QStringView texto)
{
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == u'+' || texto.at(i) == u'-')) {
        negativo = texto.at(i) == u'-';
        ++i;
    }
    if (i == texto.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr qint64 minimo = std::numeric_limits<qint64>::min();
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digito = c - u'0';
        if (valor < (minimo + digito) / 10)
            return std::nullopt;
        valor = valor * 10 - digito;
    }
    if (!negativo) {
        if (valor == minimo)
            return std::nullopt;
        return -valor;
    }
    return valor;
}

QHash<QString, qsizetype> escenas(const QList<Renglon> &renglones)
{
    const Indice indice = indizar(renglones);
    QHash<QString, qsizetype> mapa;
    mapa.reserve(indice.size());
    for (auto it = indice.cbegin(); it != indice.cend(); ++it) {
        if (it->escena >= 0)
            mapa.insert(it.key(), it->escena);
    }
    return mapa;
}

QList<QJsonObject> vigentes(const QList<QJsonObject> &sugerencias, const QList<Renglon> &renglones)
{
    QList<QJsonObject> lista;
    if (sugerencias.isEmpty())
        return lista;
    Filtro filtro(renglones);
    for (const QJsonObject &sugerencia : sugerencias) {
        if (filtro.lugar(sugerencia))
            lista.append(sugerencia);
    }
    return lista;
}

Desglose::Marcas marcas(const QList<QJsonObject> &sugerencias, const QList<Renglon> &renglones,
                        const QMap<QString, QString> &colores)
{
    Desglose::Marcas resultado;
    if (sugerencias.isEmpty())
        return resultado;
    Filtro filtro(renglones);
    for (const QJsonObject &sugerencia : sugerencias) {
        const std::optional<Lugar> lugar = filtro.lugar(sugerencia);
        if (!lugar)
            continue;
        const std::optional<QString> id = comoTexto(sugerencia.value(u"id"));
        if (!id)
            continue;
        // Positions count UTF-16 code units of the line as it stands; where lower-casing changes
        // the length (İ becomes two units), the editor's search would not land on the same place.
        if (cambiaAlBajar(lugar->textoRenglon))
            continue;
        const QString categoria = comoTexto(sugerencia.value(u"categoria")).value_or(QString());
        Desglose::Marca marca;
        marca.inicio = int(lugar->inicio);
        marca.largo = int(lugar->texto.size());
        marca.itemId = *id;
        marca.escenaId = renglones.at(lugar->escena).id;
        marca.color = colores.value(categoria, QStringLiteral("#000000"));
        marca.dentro = 0;
        marca.buscado = lugar->texto.toLower();
        marca.sugerencia = true;
        resultado[renglones.at(lugar->renglon).id].append(std::move(marca));
    }
    return resultado;
}

QString nombre(const QJsonObject &sugerencia)
{
    const QString propio = comoTexto(sugerencia.value(u"nombre")).value_or(QString());
    if (!propio.isEmpty())
        return propio;
    return comoTexto(sugerencia.value(u"texto")).value_or(QString());
}

} // namespace DesgloseIa
