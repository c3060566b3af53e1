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

Parrafo parrafoDe(const QTextBlock &bloque)
{
    const QTextBlockFormat formato = bloque.blockFormat();
    Parrafo parrafo;
    parrafo.bloque = bloque;
    parrafo.largo = bloque.length() - 1;
    parrafo.finalVacio = parrafo.largo == 0 && !bloque.next().isValid();
    parrafo.tipo = textoSiHay(formato, renglonTipo).value_or(QStringLiteral("action"));
    parrafo.id = textoSiHay(formato, renglonId).value_or(QString());
    return parrafo;
}

// 1. One record per paragraph of [desde, hasta), those without an id left without one.
QList<Parrafo> parrafos(const QTextDocument &documento, int desde, int hasta)
{
    QList<Parrafo> lista;
    lista.reserve(hasta - desde);
    QTextBlock bloque = documento.findBlockByNumber(desde);
    for (int k = desde; k < hasta && bloque.isValid(); ++k, bloque = bloque.next())
        lista.append(parrafoDe(bloque));
    return lista;
}

// A paragraph that lost its id gets one now and keeps it.
void darIds(QList<Parrafo> &lista)
{
    for (Parrafo &parrafo : lista) {
        if (!parrafo.id.isEmpty())
            continue;
        parrafo.id = Renglon::nuevoId();
        escribirId(parrafo.bloque, parrafo.id);
    }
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

// Each paragraph as a line: the n-th paragraph with an id answers to the n-th previous line
// with it.
QList<Renglon> leerParrafos(const QList<Parrafo> &lista, const QList<Renglon> &anteriores,
                            const QHash<QString, QList<int>> &anterioresPorId,
                            const std::optional<QPair<qint64, QString>> &autor)
{
    QHash<QString, int> vistos;
    QList<Renglon> renglones;
    renglones.reserve(lista.size());
    for (const Parrafo &parrafo : lista) {
        const int visto = vistos[parrafo.id]++;
        const QList<int> candidatos = anterioresPorId.value(parrafo.id);
        const Renglon *anterior
            = visto < candidatos.size() ? &anteriores.at(candidatos.at(visto)) : nullptr;
        std::optional<Renglon> sugerido = SugerenciasGuion::leerSugerencia(
            parrafo.bloque, parrafo.id, parrafo.tipo, anterior, autor);
        renglones.append(sugerido ? std::move(*sugerido) : renglonDe(parrafo, anterior));
    }
    return renglones;
}

const QString clavePropuesta = QStringLiteral("propuesta");
const QString claveNuevas = QStringLiteral("propuestasNuevas");
const QString claveMarcaNueva = QStringLiteral("__propuestaNueva");

// Proposals are read with the lines around them (`SugerenciasGuion::agruparNuevas`).
bool conPropuestas(const Renglon &renglon)
{
    return renglon.resto.contains(clavePropuesta) || renglon.resto.contains(claveNuevas)
        || renglon.resto.contains(claveMarcaNueva);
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

    QList<Parrafo> lista = parrafos(documento, 0, documento.blockCount());
    darIds(lista);
    separarIds(lista, anterioresPorId);
    return SugerenciasGuion::agruparNuevas(leerParrafos(lista, anteriores, anterioresPorId, autor),
                                           anteriores, autor, nuevasSinId);
}

std::optional<Lectura> lecturaDe(const QList<Renglon> &leidas)
{
    Lectura lectura;
    lectura.renglones = leidas;
    lectura.ids.reserve(leidas.size());
    for (const Renglon &renglon : leidas) {
        qsizetype &veces = lectura.ids[renglon.id];
        if (++veces > 1 || conPropuestas(renglon))
            return std::nullopt;
    }
    return lectura;
}

std::optional<QList<Renglon>> leerCambiados(QTextDocument &documento,
                                            const QList<Renglon> &anteriores, Lectura &previa,
                                            int desde, int hasta,
                                            const std::optional<QPair<qint64, QString>> &autor)
{
    const QList<Renglon> &leidas = previa.renglones;
    const qsizetype n = leidas.size();
    const int bloques = documento.blockCount();
    // The changed paragraphs [desde, hasta) stand where the lines [desde, hastaLeidas) were read.
    const qsizetype hastaLeidas = n - (bloques - hasta);
    if (desde < 0 || hasta < desde || hasta > bloques || hastaLeidas < desde
        || anteriores.size() != n)
        return std::nullopt;
    // The previous lines answer to the lines read, one by one, as `leer` pairs them by id: each
    // id is once among them. Lines that came or went since (a merge not shown yet) pair others.
    for (qsizetype k = 0; k < n; ++k) {
        if (anteriores.at(k).id != leidas.at(k).id)
            return std::nullopt;
    }
    for (qsizetype k = desde; k < hastaLeidas; ++k) {
        if (conPropuestas(anteriores.at(k)))
            return std::nullopt;
    }

    // 1-4 for the changed paragraphs, whose ids no other paragraph has: they pair only with the
    // previous lines in their place.
    QList<Parrafo> lista = parrafos(documento, desde, hasta);
    QHash<QString, qsizetype> quitados;
    for (qsizetype k = desde; k < hastaLeidas; ++k)
        ++quitados[leidas.at(k).id];
    for (const Parrafo &parrafo : std::as_const(lista)) {
        if (!parrafo.id.isEmpty() && previa.ids.value(parrafo.id) > quitados.value(parrafo.id))
            return std::nullopt;
    }
    darIds(lista);
    QHash<QString, QList<int>> anterioresPorId;
    for (qsizetype k = desde; k < hastaLeidas; ++k)
        anterioresPorId[anteriores.at(k).id].append(int(k));
    separarIds(lista, anterioresPorId);
    const QList<Renglon> cambiadas = leerParrafos(lista, anteriores, anterioresPorId, autor);
    if (std::any_of(cambiadas.cbegin(), cambiadas.cend(), conPropuestas))
        return std::nullopt;

    // A paragraph that did not change still shows the line read from it. Where the previous line
    // shows the same, `leer` gives back the previous line; otherwise the paragraph is read.
    QList<Renglon> renglones;
    renglones.reserve(n - (hastaLeidas - desde) + cambiadas.size());
    const auto sinCambio = [&](qsizetype k, int bloque) {
        const Renglon &anterior = anteriores.at(k);
        const Renglon &leida = leidas.at(k);
        if (anterior.tipo == leida.tipo && anterior.tramos == leida.tramos
            && anterior.resto == leida.resto) {
            renglones.append(anterior);
            return true;
        }
        if (conPropuestas(anterior))
            return false;
        const Parrafo parrafo = parrafoDe(documento.findBlockByNumber(bloque));
        if (SugerenciasGuion::leerSugerencia(parrafo.bloque, parrafo.id, parrafo.tipo, &anterior,
                                             autor))
            return false;
        renglones.append(renglonDe(parrafo, &anterior));
        return true;
    };
    for (qsizetype k = 0; k < desde; ++k) {
        if (!sinCambio(k, int(k)))
            return std::nullopt;
    }
    renglones.append(cambiadas);
    for (qsizetype k = hastaLeidas; k < n; ++k) {
        if (!sinCambio(k, int(k - hastaLeidas + hasta)))
            return std::nullopt;
    }

    // The reading to go on from: the changed lines' ids in place of those they replaced.
    for (qsizetype k = desde; k < hastaLeidas; ++k) {
        const auto veces = previa.ids.find(leidas.at(k).id);
        if (veces != previa.ids.end() && --veces.value() <= 0)
            previa.ids.erase(veces);
    }
    bool unicos = true;
    for (const Renglon &renglon : cambiadas)
        unicos = ++previa.ids[renglon.id] == 1 && unicos;
    previa.renglones = renglones;
    if (!unicos)
        previa.valida = false;
    return renglones;
}

} // namespace LecturaRenglones
