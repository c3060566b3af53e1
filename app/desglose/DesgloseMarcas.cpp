// The breakdown elements a scene's text names, found by searching each line of the scene for the
// spellings of the elements its heading lists. The text carries no tags of its own.

#include "Desglose.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <limits>

namespace Desglose {

namespace {

struct Buscado
{
    QString clave; // the element's "id", or empty
    QString color;
    QString texto; // lowercased
};

struct Hallazgo
{
    qsizetype inicio;
    qsizetype fin;
    const Buscado *buscado;
};

QList<Buscado> buscadosDe(const Renglon &encabezado, const QMap<QString, QString> &colores)
{
    QList<Buscado> lista;
    const QJsonValue valor = encabezado.resto.value(u"elementosDesglose");
    if (!valor.isArray())
        return lista;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (!entrada.isObject())
            continue;
        const QJsonObject elemento = entrada.toObject();
        const QString clave = comoTexto(elemento.value(u"id")).value_or(QString());
        const QString categoria = comoTexto(elemento.value(u"categoria")).value_or(QString());
        const QString color = colores.value(categoria, QStringLiteral("#000000"));
        for (const QString &texto : textos(elemento))
            lista.append(Buscado {clave, color, texto.toLower()});
    }
    return lista;
}

QList<Marca> marcasDeLinea(const QString &texto, const QString &escenaId,
                           const QList<Buscado> &buscados)
{
    const QString minusculas = texto.toLower();
    // Offsets found in the lowercased text must hold for the text itself.
    if (minusculas.size() != texto.size())
        return {};

    QList<Hallazgo> hallazgos;
    for (const Buscado &buscado : buscados) {
        qsizetype desde = 0;
        while (desde < minusculas.size()) {
            const qsizetype en = minusculas.indexOf(buscado.texto, desde, Qt::CaseSensitive);
            if (en < 0)
                break;
            hallazgos.append(Hallazgo {en, en + buscado.texto.size(), &buscado});
            desde = en + buscado.texto.size();
        }
    }
    if (hallazgos.isEmpty())
        return {};
    std::stable_sort(hallazgos.begin(), hallazgos.end(), [](const Hallazgo &a, const Hallazgo &b) {
        return a.inicio != b.inicio ? a.inicio < b.inicio : a.fin > b.fin;
    });

    struct Abierta
    {
        qsizetype fin;
        QSet<QString> claves;
    };
    QList<Abierta> pila {Abierta {std::numeric_limits<qsizetype>::max(), {}}};
    QList<Marca> marcas;
    for (const Hallazgo &hallazgo : std::as_const(hallazgos)) {
        while (pila.size() > 1 && pila.last().fin <= hallazgo.inicio)
            pila.removeLast();
        const Abierta &arriba = pila.last();
        if (hallazgo.fin > arriba.fin || arriba.claves.contains(hallazgo.buscado->clave))
            continue;
        Marca marca;
        marca.inicio = int(hallazgo.inicio);
        marca.largo = int(hallazgo.fin - hallazgo.inicio);
        marca.itemId = hallazgo.buscado->clave;
        marca.escenaId = escenaId;
        marca.color = hallazgo.buscado->color;
        marca.dentro = int(pila.size() - 1);
        marca.buscado = hallazgo.buscado->texto;
        marcas.append(marca);
        QSet<QString> claves = arriba.claves;
        claves.insert(hallazgo.buscado->clave);
        pila.append(Abierta {hallazgo.fin, std::move(claves)});
    }
    return marcas;
}

} // namespace

Marcas marcas(const QList<Renglon> &renglones, const QMap<QString, QString> &colores)
{
    Marcas resultado;
    QString escenaId;
    QList<Buscado> buscados;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo == u"scene_heading") {
            escenaId = renglon.id;
            buscados = buscadosDe(renglon, colores);
            continue;
        }
        if (buscados.isEmpty())
            continue;
        QList<Marca> propias = marcasDeLinea(renglon.texto(), escenaId, buscados);
        if (!propias.isEmpty())
            resultado.insert(renglon.id, std::move(propias));
    }
    return resultado;
}

} // namespace Desglose
