#include "Locaciones.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Locaciones {

namespace {

const QString claveLocacion = QStringLiteral("locacionCatalogoId");

// The states in display order with their names, which go through the "Locaciones" context.
struct Estado
{
    const char *clave;
    const char *nombre;
};
const Estado tablaEstados[] = {
    {"candidata", QT_TRANSLATE_NOOP("Locaciones", "Candidata")},
    {"visitada", QT_TRANSLATE_NOOP("Locaciones", "Visitada")},
    {"seleccionada", QT_TRANSLATE_NOOP("Locaciones", "Seleccionada")},
    {"confirmada", QT_TRANSLATE_NOOP("Locaciones", "Confirmada")},
    {"descartada", QT_TRANSLATE_NOOP("Locaciones", "Descartada")},
};

// The position of the first entry whose "id" is that text; -1 when there is none.
qsizetype indiceDe(const QList<QJsonObject> &catalogo, const QString &catalogoId)
{
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        if (texto(catalogo.at(i).value(u"id")) == catalogoId)
            return i;
    }
    return -1;
}

bool crear(const QJsonObject &operacion, const QString &catalogoId, QList<QJsonObject> &catalogo)
{
    // An entry of any category with that id keeps its name and category.
    if (indiceDe(catalogo, catalogoId) >= 0)
        return false;
    const std::optional<QString> nombre = texto(operacion.value(u"nombre"));
    if (!nombre)
        return false;
    catalogo.append(QJsonObject {{QStringLiteral("id"), catalogoId},
                                 {QStringLiteral("categoria"), QStringLiteral("Locaciones")},
                                 {QStringLiteral("nombre"), *nombre}});
    return true;
}

bool renombrar(const QJsonObject &operacion, const QString &catalogoId,
               QList<QJsonObject> &catalogo)
{
    const qsizetype indice = indiceDe(catalogo, catalogoId);
    if (indice < 0)
        return false;
    const std::optional<QString> nombre = texto(operacion.value(u"nombre"));
    if (!nombre || texto(catalogo.at(indice).value(u"nombre")) == nombre)
        return false;
    // Whatever the entry held under "nombre" gives way; its other keys stay.
    catalogo[indice].insert(QStringLiteral("nombre"), *nombre);
    return true;
}

// "duplicados" as a set of ids, without the target. A list that holds anything but texts counts
// as no list. The empty text is left out: lines without a location and entries without an id
// carry no id, and a merge must not sweep them up.
QSet<QString> duplicadosDe(const QJsonObject &operacion, const QString &catalogoId)
{
    const QJsonValue valor = operacion.value(u"duplicados");
    if (!valor.isArray())
        return {};
    const QJsonArray lista = valor.toArray();
    QSet<QString> duplicados;
    duplicados.reserve(lista.size());
    for (const QJsonValue &elemento : lista) {
        if (!elemento.isString())
            return {};
        duplicados.insert(elemento.toString());
    }
    duplicados.remove(catalogoId);
    duplicados.remove(QString());
    return duplicados;
}

bool fusionar(const QJsonObject &operacion, const QString &catalogoId, QList<Renglon> &renglones,
              QList<QJsonObject> &catalogo)
{
    const QSet<QString> duplicados = duplicadosDe(operacion, catalogoId);
    if (duplicados.isEmpty())
        return false;
    // Every line, whatever its type: a location may be named outside its scene heading too. The
    // list is read through a const view so that it is copied only when a line changes.
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        const std::optional<QString> actual
            = texto(std::as_const(renglones).at(i).resto.value(claveLocacion));
        if (actual && duplicados.contains(*actual))
            renglones[i].resto.insert(claveLocacion, catalogoId);
    }
    catalogo.removeIf([&duplicados](const QJsonObject &entrada) {
        const std::optional<QString> id = texto(entrada.value(u"id"));
        return id && duplicados.contains(*id);
    });
    // The target need not exist and keeps its name; the merge counts as a change even when
    // nothing carried a duplicate, as the service asked for it.
    return true;
}

bool aplicarUna(const QJsonObject &operacion, QList<Renglon> &renglones,
                QList<QJsonObject> &catalogo)
{
    const std::optional<QString> catalogoId = texto(operacion.value(u"catalogoId"));
    if (!catalogoId || catalogoId->isEmpty())
        return false;
    const std::optional<QString> accion = texto(operacion.value(u"accion"));
    if (!accion)
        return false;
    if (*accion == u"crear")
        return crear(operacion, *catalogoId, catalogo);
    if (*accion == u"renombrar")
        return renombrar(operacion, *catalogoId, catalogo);
    if (*accion == u"fusionar")
        return fusionar(operacion, *catalogoId, renglones, catalogo);
    return false;
}

} // namespace

const QStringList &estados()
{
    static const QStringList lista = [] {
        QStringList claves;
        for (const Estado &estado : tablaEstados)
            claves.append(QLatin1StringView(estado.clave));
        return claves;
    }();
    return lista;
}

QString nombreEstado(const QString &estado)
{
    // Every text that is not one of the other four keys reads as the first state.
    const Estado *encontrado
        = std::find_if(std::begin(tablaEstados), std::end(tablaEstados),
                       [&estado](const Estado &e) { return estado == QLatin1StringView(e.clave); });
    if (encontrado == std::end(tablaEstados))
        encontrado = std::begin(tablaEstados);
    return QCoreApplication::translate("Locaciones", encontrado->nombre);
}

std::optional<qint64> entero(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return std::nullopt;
    const double numero = valor.toDouble();
    // 2^63 is the first double past the range; every double below it in magnitude fits.
    constexpr double limite = 9223372036854775808.0;
    if (!std::isfinite(numero) || std::trunc(numero) != numero || numero >= limite
        || numero < -limite)
        return std::nullopt;
    // A number parsed as an integer is kept exactly; the double would round past 2^53.
    return valor.toInteger(static_cast<qint64>(numero));
}

std::optional<QString> texto(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

std::optional<double> numero(const QJsonValue &valor)
{
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return std::nullopt;
    return valor.toDouble();
}

std::optional<QGeoCoordinate> punto(const QJsonObject &registro)
{
    const QJsonValue latitud = registro.value(u"latitud");
    const QJsonValue longitud = registro.value(u"longitud");
    if (!latitud.isDouble() || !longitud.isDouble())
        return std::nullopt;
    const QGeoCoordinate coordenada(latitud.toDouble(), longitud.toDouble());
    return coordenada.isValid() ? std::optional(coordenada) : std::nullopt;
}

std::optional<double> decimal(const QJsonValue &valor)
{
    if (valor.isDouble())
        return valor.toDouble();
    const QString texto = valor.toString();
    // `toDouble` would take blanks around the number; the stored text must be the number alone.
    if (texto.isEmpty() || texto.front().isSpace() || texto.back().isSpace())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool leido = false;
    const double numero = c.toDouble(texto, &leido);
    return leido && std::isfinite(numero) ? std::optional(numero) : std::nullopt;
}

std::optional<qint64> id(const QJsonObject &registro)
{
    return entero(registro.value(u"id"));
}

QString avisoSinId()
{
    return QCoreApplication::translate(
        "Locaciones", "A esta locación le falta su número en el servicio; vuelve a abrirla.");
}

bool aplicar(const QList<QJsonObject> &operaciones, QList<Renglon> &renglones,
             QList<QJsonObject> &catalogo)
{
    bool cambio = false;
    for (const QJsonObject &operacion : operaciones) {
        if (aplicarUna(operacion, renglones, catalogo))
            cambio = true;
    }
    return cambio;
}

Resumen resumen(const std::optional<QString> &catalogoId, const QList<Renglon> &renglones,
                const QHash<QString, qint64> &octavos)
{
    Resumen resultado;
    if (!catalogoId)
        return resultado;
    QSet<QString> dias;
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo != u"scene_heading" || renglon.resto.value(u"omitida") == QJsonValue(true)
            || texto(renglon.resto.value(claveLocacion)) != catalogoId)
            continue;
        resultado.escenas.append(renglon);
        resultado.octavos += octavos.value(renglon.id, 0);
        if (const std::optional<QString> fecha = texto(renglon.resto.value(u"fechaRodaje"));
            fecha && !fecha->isEmpty())
            dias.insert(*fecha);
    }
    resultado.jornadas = int(dias.size());
    return resultado;
}

} // namespace Locaciones
