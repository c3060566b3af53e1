#include "LecturaRenglones.h"

#include "EstiloGuion.h"
#include "SugerenciasGuion.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

using namespace EstiloGuion;

const QString claveSalto = QStringLiteral("saltoPaginaForzado");
const QString claveOmitida = QStringLiteral("omitida");
const QString claveGrupo = QStringLiteral("grupoDialogoDual");
const QString claveLado = QStringLiteral("ladoDialogoDual");

struct Parrafo
{
    QTextBlock bloque;
    // The empty last paragraph of a text that ends with a line break, or of an empty text.
    bool finalVacio = false;
    int largo = 0; // characters without the paragraph's break
    QString id;
    QString tipo;
};

struct Banderas
{
    bool salto = false;
    bool omitida = false;
    std::optional<QString> grupo;
    std::optional<QString> lado;
};

std::optional<QString> textoSiHay(const QTextFormat &formato, Clave clave)
{
    const QVariant valor = formato.property(clave);
    if (valor.typeId() != QMetaType::QString)
        return std::nullopt;
    return valor.toString();
}

bool verdadero(const QJsonObject &resto, const QString &clave)
{
    const QJsonValue valor = resto.value(clave);
    return valor.isBool() && valor.toBool();
}

std::optional<QString> textoDe(const QJsonObject &resto, const QString &clave)
{
    const QJsonValue valor = resto.value(clave);
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

void escribirId(QTextBlock bloque, const QString &id)
{
    QTextBlockFormat cambio;
    cambio.setProperty(renglonId, id);
    QTextCursor(bloque).mergeBlockFormat(cambio);
}

// 1. One record per paragraph. A paragraph that lost its id gets one now and keeps it.
QList<Parrafo> parrafos(QTextDocument &documento)
{
    QList<Parrafo> lista;
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        const QTextBlockFormat formato = bloque.blockFormat();
        Parrafo parrafo;
        parrafo.bloque = bloque;
        parrafo.largo = bloque.length() - 1;
        parrafo.finalVacio = parrafo.largo == 0 && !bloque.next().isValid();
        parrafo.tipo = textoSiHay(formato, renglonTipo).value_or(QStringLiteral("action"));
        if (const auto id = textoSiHay(formato, renglonId); id && !id->isEmpty()) {
            parrafo.id = *id;
        } else {
            parrafo.id = Renglon::nuevoId();
            escribirId(bloque, parrafo.id);
        }
        lista.append(parrafo);
    }
    return lista;
}

// 3. Where more paragraphs than lines share an id, the longest keep it (the earlier on a tie).
void separarIds(QList<Parrafo> &lista, const QHash<QString, QList<int>> &anterioresPorId)
{
    QHash<QString, QList<int>> porId;
    for (qsizetype i = 0; i < lista.size(); ++i)
        porId[lista.at(i).id].append(int(i));
    for (auto it = porId.cbegin(); it != porId.cend(); ++it) {
        const QList<int> &grupo = it.value();
        const qsizetype conservan = std::max<qsizetype>(1, anterioresPorId.value(it.key()).size());
        if (grupo.size() <= conservan)
            continue;
        QList<int> orden = grupo;
        std::stable_sort(orden.begin(), orden.end(),
                         [&](int a, int b) { return lista.at(a).largo > lista.at(b).largo; });
        const QSet<int> nuevos(orden.cbegin() + conservan, orden.cend());
        for (const int indice : grupo) {
            if (!nuevos.contains(indice))
                continue;
            Parrafo &parrafo = lista[indice];
            parrafo.id = Renglon::nuevoId();
            escribirId(parrafo.bloque, parrafo.id);
        }
    }
}

QList<Tramo> tramosDe(const Parrafo &parrafo)
{
    QList<Tramo> tramos;
    for (auto it = parrafo.bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        QString texto = pedazo.text();
        texto.replace(QChar::LineSeparator, u'\n');
        tramos.append(Tramo {texto, formato(pedazo.charFormat(), parrafo.tipo)});
    }
    return Renglon::fusionar(tramos);
}

Banderas banderasDe(const Parrafo &parrafo)
{
    const QTextBlockFormat formato = parrafo.bloque.blockFormat();
    Banderas banderas;
    banderas.salto = verdadero(formato, saltoForzado);
    // The empty last paragraph only stands for typing to come: it cannot be an omitted heading.
    banderas.omitida = !parrafo.finalVacio && verdadero(formato, omitida);
    banderas.grupo = textoSiHay(formato, grupoDual);
    banderas.lado = textoSiHay(formato, ladoDual);
    return banderas;
}

// The runs of a line as the text shows them: the bold of a bold type is the type's own.
QList<Tramo> mostrados(const Renglon &renglon)
{
    QList<Tramo> tramos = renglon.tramos;
    if (negrita().contains(renglon.tipo)) {
        for (Tramo &tramo : tramos)
            tramo.formato.remove(QStringLiteral("font-weight"));
    }
    return Renglon::fusionar(tramos);
}

bool coincide(const QJsonObject &resto, const Banderas &banderas)
{
    return verdadero(resto, claveSalto) == banderas.salto
        && verdadero(resto, claveOmitida) == banderas.omitida
        && textoDe(resto, claveGrupo) == banderas.grupo
        && textoDe(resto, claveLado) == banderas.lado;
}

void ponerBanderas(QJsonObject &resto, const Banderas &banderas)
{
    if (banderas.salto)
        resto.insert(claveSalto, true);
    else
        resto.remove(claveSalto);
    if (banderas.omitida)
        resto.insert(claveOmitida, true);
    else if (resto.contains(claveOmitida))
        resto.insert(claveOmitida, false);
    if (banderas.grupo) {
        resto.insert(claveGrupo, *banderas.grupo);
        if (banderas.lado)
            resto.insert(claveLado, *banderas.lado);
        else
            resto.remove(claveLado);
    } else {
        resto.remove(claveGrupo);
        resto.remove(claveLado);
    }
}

// 4. One paragraph as a line, reusing its previous line whole when nothing it shows changed.
Renglon renglonDe(const Parrafo &parrafo, const Renglon *anterior)
{
    const QList<Tramo> tramos = tramosDe(parrafo);
    const Banderas banderas = banderasDe(parrafo);
    if (anterior && anterior->tipo == parrafo.tipo && mostrados(*anterior) == tramos
        && coincide(anterior->resto, banderas))
        return *anterior;
    Renglon renglon(parrafo.id, parrafo.tipo, tramos, anterior ? anterior->htmlCrudo : std::nullopt,
                    anterior ? anterior->resto : QJsonObject());
    renglon.textoOriginal = anterior ? anterior->textoOriginal : QString();
    ponerBanderas(renglon.resto, banderas);
    return renglon;
}

} // namespace

namespace LecturaRenglones {

QList<Renglon> leer(QTextDocument &documento, const QList<Renglon> &anteriores,
                    const std::optional<QPair<qint64, QString>> &autor,
                    const QHash<QString, QJsonObject> &nuevasSinId)
{
    // 2. The previous lines by id, in their order.
    QHash<QString, QList<int>> anterioresPorId;
    for (qsizetype i = 0; i < anteriores.size(); ++i)
        anterioresPorId[anteriores.at(i).id].append(int(i));

    QList<Parrafo> lista = parrafos(documento);
    separarIds(lista, anterioresPorId);

    QHash<QString, int> vistos;
    QList<Renglon> renglones;
    renglones.reserve(lista.size());
    for (const Parrafo &parrafo : std::as_const(lista)) {
        // The n-th paragraph with an id answers to the n-th previous line with it.
        const int visto = vistos[parrafo.id]++;
        const QList<int> candidatos = anterioresPorId.value(parrafo.id);
        const Renglon *anterior
            = visto < candidatos.size() ? &anteriores.at(candidatos.at(visto)) : nullptr;
        std::optional<Renglon> sugerido = SugerenciasGuion::leerSugerencia(
            parrafo.bloque, parrafo.id, parrafo.tipo, anterior, autor);
        renglones.append(sugerido ? std::move(*sugerido) : renglonDe(parrafo, anterior));
    }
    return SugerenciasGuion::agruparNuevas(renglones, anteriores, autor, nuevasSinId);
}

} // namespace LecturaRenglones
