// The story day of each scene as the assistant proposed it and the user left it, with the
// wardrobe and make-up entries per character and day.

#include "DesgloseIa.h"

#include <QSet>

#include <algorithm>

namespace DesgloseIa {

namespace {

using Desglose::comoTexto;

const QString claveDia = QStringLiteral("scriptDay");
const QString prefijoFlashback = QStringLiteral("FB");

struct Dia
{
    QString texto;
    // The text is a number, after an optional "FB", in its stored form.
    bool valido = false;
};

Dia limpiar(const QString &dia)
{
    QString compacto = dia.toUpper();
    compacto.remove(u' ');
    const bool flashback = compacto.startsWith(prefijoFlashback);
    const QStringView numero = QStringView(compacto).mid(flashback ? prefijoFlashback.size() : 0);
    const std::optional<qint64> valor = entero(numero);
    if (!valor)
        return Dia {compacto, false};
    const QString limpio = (flashback ? prefijoFlashback : QString()) + QString::number(*valor);
    // A negative number is cleaned but is still no day.
    return Dia {limpio, *valor >= 0};
}

// The per-day wardrobe table.
struct Fila
{
    QString categoria;
    QString abreviatura;
};

const QList<Fila> &filasVestuario()
{
    static const QList<Fila> filas {
        {QStringLiteral("Wardrobe"), QStringLiteral("W")},
        {QStringLiteral("Maquillaje/Peinados"), QStringLiteral("MP")},
    };
    return filas;
}

// Names ordered by code point once canonically composed, the same on every machine.
void ordenar(QStringList &nombres)
{
    QList<std::pair<QList<uint>, QString>> claves;
    for (const QString &nombre : std::as_const(nombres))
        claves.append({nombre.normalized(QString::NormalizationForm_C).toUcs4(), nombre});
    std::stable_sort(claves.begin(), claves.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    nombres.clear();
    for (const auto &[clave, nombre] : std::as_const(claves))
        nombres.append(nombre);
}

// The cast of the scene by name in capitals, each once: the name of its catalogue item, else the
// element's own words.
QStringList reparto(const Renglon &encabezado, const QHash<QString, QString> &nombresPorId)
{
    QStringList nombres;
    for (const QJsonObject &elemento : Desglose::elementos(encabezado)) {
        if (comoTexto(elemento.value(u"categoria")) != u"Reparto")
            continue;
        std::optional<QString> nombre;
        if (const std::optional<QString> id = comoTexto(elemento.value(u"catalogoId"))) {
            const auto item = nombresPorId.constFind(*id);
            if (item != nombresPorId.constEnd())
                nombre = *item;
        }
        if (!nombre)
            nombre = comoTexto(elemento.value(u"texto")).value_or(QString());
        const QString mayusculas = nombre->toUpper();
        if (!nombres.contains(mayusculas))
            nombres.append(mayusculas);
    }
    ordenar(nombres);
    return nombres;
}

// The "nombre" of the first item with each id, for the items whose name is text.
QHash<QString, QString> nombresDelCatalogo(const QList<QJsonObject> &catalogo)
{
    QHash<QString, QString> nombres;
    QSet<QString> vistos;
    for (const QJsonObject &item : catalogo) {
        const std::optional<QString> id = comoTexto(item.value(u"id"));
        if (!id || vistos.contains(*id))
            continue;
        vistos.insert(*id);
        if (const std::optional<QString> nombre = comoTexto(item.value(u"nombre")))
            nombres.insert(*id, *nombre);
    }
    return nombres;
}

QString itemPara(const Fila &fila, const QString &nombre, QList<QJsonObject> &catalogo)
{
    if (const std::optional<QJsonObject> item
        = Desglose::buscar(fila.categoria, nombre, catalogo)) {
        if (const std::optional<QString> id = comoTexto(item->value(u"id")))
            return *id;
    }
    const QString id = Renglon::nuevoId();
    catalogo.append(QJsonObject {{QStringLiteral("id"), id},
                                 {QStringLiteral("categoria"), fila.categoria},
                                 {QStringLiteral("nombre"), nombre}});
    return id;
}

} // namespace

QString limpiarScriptDay(const QString &dia)
{
    return limpiar(dia).texto;
}

void aplicarScriptDays(const QMap<QString, QString> &dias, bool vestuario,
                       QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    // The days, written only where the scene has none: a proposal never replaces a day.
    if (!dias.isEmpty()) {
        for (Renglon &renglon : renglones) {
            if (renglon.tipo != u"scene_heading")
                continue;
            const auto propuesto = dias.constFind(renglon.id);
            if (propuesto == dias.constEnd())
                continue;
            const Dia dia = limpiar(*propuesto);
            if (!comoTexto(renglon.resto.value(claveDia)).value_or(QString()).isEmpty())
                continue;
            if (dia.valido)
                renglon.resto.insert(claveDia, dia.texto);
        }
    }

    // The wardrobe and make-up entries of every scene with a day, old or new.
    if (!vestuario)
        return;
    // Only wardrobe and make-up items are added below, so the cast's names hold for every scene.
    const QHash<QString, QString> nombresPorId = nombresDelCatalogo(catalogo);
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        if (renglones.at(i).tipo != u"scene_heading")
            continue;
        const QString dia = comoTexto(renglones.at(i).resto.value(claveDia)).value_or(QString());
        if (dia.isEmpty())
            continue;
        const QStringList nombres = reparto(renglones.at(i), nombresPorId);
        for (const QString &nombre : nombres) {
            for (const Fila &fila : filasVestuario()) {
                const QString entrada = fila.abreviatura + QStringLiteral(" - ") + nombre
                    + QStringLiteral(" - ") + dia;
                const QString id = itemPara(fila, entrada, catalogo);
                Desglose::agregarReferencia(i, id, fila.categoria, entrada, renglones);
            }
        }
    }
}

} // namespace DesgloseIa
