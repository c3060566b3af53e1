#include "produccion/PropuestaAgenda.h"

#include "CalendarioHostil.h"

#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The proposal's reads and writes, which look strips, records and lines up by id through
// indexes, give what a plain walk of the lists gives: the walk is written out here, step by step
// as the proposal's rules say, and both run on small calendars with every oddity a hand-edited
// configuration can hold.
namespace referencia {

using Item = CalendarioRodaje::Item;
using Tipo = CalendarioRodaje::Tipo;
using CambioFecha = CalendarioRodaje::CambioFecha;

QString tr(const char *texto)
{
    return QCoreApplication::translate("PropuestaAgenda", texto);
}

std::optional<QString> texto(const QJsonValue &valor)
{
    return valor.isString() ? std::optional<QString>(valor.toString()) : std::nullopt;
}

const Renglon *primeraLinea(const CalendarioRodaje &cal, const QString &id)
{
    for (const Renglon &r : cal.renglones) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool esEncabezado(const Renglon &r)
{
    return r.tipo == u"scene_heading";
}

std::optional<QJsonObject> grupoDe(const CalendarioRodaje &cal, const QString &escenaId)
{
    const Renglon *linea = primeraLinea(cal, escenaId);
    if (!linea || linea->resto.value(u"omitida"_s) == QJsonValue(true))
        return std::nullopt;
    const std::optional<QString> id = texto(linea->resto.value(u"grupoEscenas"_s));
    if (!id)
        return std::nullopt;
    for (const QJsonObject &registro : cal.grupos) {
        if (texto(registro.value(u"id"_s)) == id
            && registro.value(u"ignorado"_s) != QJsonValue(true))
            return registro;
    }
    return std::nullopt;
}

QHash<QString, QStringList> miembrosPorGrupo(const CalendarioRodaje &cal)
{
    QHash<QString, QStringList> porGrupo;
    for (const Renglon &renglon : cal.renglones) {
        if (!esEncabezado(renglon))
            continue;
        if (const std::optional<QJsonObject> grupo = grupoDe(cal, renglon.id))
            porGrupo[grupo->value(u"id"_s).toString()].append(renglon.id);
    }
    porGrupo.removeIf([](const auto &entrada) { return entrada.value().size() < 2; });
    return porGrupo;
}

QStringList miembros(const CalendarioRodaje &cal, const QString &escenaId)
{
    if (const std::optional<QJsonObject> grupo = grupoDe(cal, escenaId)) {
        const QStringList lista = miembrosPorGrupo(cal).value(grupo->value(u"id"_s).toString());
        if (!lista.isEmpty())
            return lista;
    }
    return {escenaId};
}

QList<qsizetype> indicesDeMiembros(const CalendarioRodaje &cal, const QString &id)
{
    QList<qsizetype> indices;
    for (const QString &miembro : miembros(cal, id)) {
        for (qsizetype i = 0; i < cal.renglones.size(); ++i) {
            if (cal.renglones.at(i).id == miembro && esEncabezado(cal.renglones.at(i))) {
                indices.append(i);
                break;
            }
        }
    }
    return indices;
}

bool fijado(const CalendarioRodaje &cal, const Item &item)
{
    switch (item.tipo) {
    case Tipo::escena:
        for (const QString &miembro : item.miembros) {
            const Renglon *linea = primeraLinea(cal, miembro);
            if (linea && CalendarioRodaje::bandera(linea->resto.value(u"fijadoCalendario"_s)))
                return true;
        }
        return false;
    case Tipo::duplicado: {
        const std::optional<QJsonObject> propio
            = CalendarioRodaje::registro(cal.duplicados, item.id);
        return propio && CalendarioRodaje::bandera(propio->value(u"fijado"_s));
    }
    case Tipo::banner:
        return false;
    }
    return false;
}

QString unidadDe(const CalendarioRodaje &cal, const Item &item, const QList<QJsonObject> &unidades)
{
    const QList<QJsonObject> lista
        = unidades.isEmpty() ? Desglose::unidades(cal.configuracion) : unidades;
    QJsonValue valor(QJsonValue::Undefined);
    const std::optional<QJsonObject> propio = item.tipo == Tipo::duplicado
        ? CalendarioRodaje::registro(cal.duplicados, item.id)
        : std::nullopt;
    if (propio && propio->contains(u"unidad"_s)) {
        valor = propio->value(u"unidad"_s);
    } else if (item.escenaId) {
        if (const Renglon *linea = primeraLinea(cal, *item.escenaId))
            valor = linea->resto.value(u"unidad"_s);
    }
    return texto(Desglose::unidad(valor, lista).value(u"id"_s)).value_or(QString());
}

QJsonObject *primero(QList<QJsonObject> &lista, const QString &id)
{
    for (QJsonObject &registro : lista) {
        if (texto(registro.value(u"id"_s)) == id)
            return &registro;
    }
    return nullptr;
}

void poner(CalendarioRodaje &cal, const QString &id, const CambioFecha &fecha,
           std::optional<qint64> orden = {})
{
    const bool esEscena
        = std::any_of(cal.renglones.cbegin(), cal.renglones.cend(),
                      [&id](const Renglon &r) { return r.id == id && esEncabezado(r); });
    if (esEscena) {
        for (const qsizetype indice : indicesDeMiembros(cal, id)) {
            QJsonObject &resto = cal.renglones[indice].resto;
            if (fecha.cambia() && fecha.fecha())
                resto.insert(u"fechaRodaje"_s, *fecha.fecha());
            else if (fecha.cambia())
                resto.remove(u"fechaRodaje"_s);
            if (orden)
                resto.insert(u"ordenCalendario"_s, *orden);
        }
        return;
    }
    QJsonObject *registro = primero(cal.duplicados, id);
    if (!registro)
        registro = primero(cal.banners, id);
    if (!registro)
        return;
    if (fecha.cambia())
        registro->insert(u"fecha"_s,
                         fecha.fecha() ? QJsonValue(*fecha.fecha()) : QJsonValue(QJsonValue::Null));
    if (orden)
        registro->insert(u"orden"_s, *orden);
}

QList<Item> movibles(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones)
{
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    std::optional<QString> unidad;
    if (unidades.size() >= 2) {
        if (opciones.unidad)
            unidad = opciones.unidad;
        else if (unidades.first().value(u"id"_s).isString())
            unidad = unidades.first().value(u"id"_s).toString();
    }
    QList<Item> lista;
    for (const Item &item : cal.todos()) {
        if (item.tipo == Tipo::banner || item.archivado || fijado(cal, item))
            continue;
        if (!opciones.todo() && item.fecha)
            continue;
        if (unidad && unidadDe(cal, item, unidades) != *unidad)
            continue;
        lista.append(item);
    }
    return lista;
}

int metaOctavos(const QJsonObject &configuracion)
{
    const QJsonValue valor = configuracion.value(u"calendario_meta_octavos"_s);
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 24;
    return int(std::clamp(valor.toDouble(), -2147483648.0, 2147483647.0));
}

QList<AgendaRodaje::Dia> diasDe(const CalendarioRodaje &cal, double minutosTotales,
                                const std::optional<QString> &ultimaFija)
{
    const std::optional<QString> inicioTexto
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_inicio_prod"_s));
    if (!inicioTexto)
        return {};
    const std::optional<QDateTime> inicio = CalendarioRodaje::dia(*inicioTexto);
    if (!inicio)
        return {};
    const std::optional<QString> fin
        = CalendarioRodaje::fechaDe(cal.configuracion.value(u"calendario_fecha_fin_rodaje"_s));
    const double capacidad = double(cal.capacidadJornada());
    const double minutos = std::isfinite(minutosTotales) && minutosTotales > 0 ? minutosTotales : 0;
    const double necesarios = std::ceil(minutos / (capacidad * 0.8)) + 5;
    const int meta = metaOctavos(cal.configuracion);
    QList<AgendaRodaje::Dia> lista;
    bool anteriorAgregado = false;
    for (int i = 0; i < 730; ++i) {
        const QDate fecha = inicio->date().addDays(i);
        if (!fecha.isValid())
            break;
        const QString texto = CalendarioRodaje::texto(QDateTime(fecha, QTime(0, 0), Qt::UTC));
        if (fin) {
            if (*fin < texto)
                break;
        } else if (lista.size() >= necesarios && (!ultimaFija || *ultimaFija < texto)) {
            break;
        }
        if (*inicioTexto > texto || cal.tipoDia(texto)) {
            anteriorAgregado = false;
            continue;
        }
        double minutosBanners = 0;
        for (const Item &item : cal.items(texto)) {
            if (item.tipo != Tipo::banner)
                continue;
            const std::optional<QJsonObject> registro
                = CalendarioRodaje::registro(cal.banners, item.id);
            if (!registro || CalendarioRodaje::esComida(*registro))
                continue;
            const QJsonValue tiempo = registro->value(u"tiempoEstimado"_s);
            minutosBanners += double(CalendarioRodaje::minutos(
                tiempo.isString() ? std::optional<QString>(tiempo.toString()) : std::nullopt));
        }
        lista.append(AgendaRodaje::Dia {texto, std::max(capacidad - minutosBanners, 30.0),
                                        capacidad, meta, anteriorAgregado});
        anteriorAgregado = true;
    }
    return lista;
}

template<typename Valor>
QStringList clavesOrdenadas(const QHash<QString, Valor> &mapa)
{
    QStringList claves = mapa.keys();
    claves.sort();
    return claves;
}

Renglon *primeraLineaMutable(CalendarioRodaje &cal, const QString &id)
{
    for (Renglon &r : cal.renglones) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool vacioSinEspacios(const QString &texto)
{
    return std::all_of(texto.cbegin(), texto.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t'; });
}

void aplicar(const PropuestaAgenda &p, CalendarioRodaje &cal)
{
    QSet<QString> tocados;
    const QList<Item> todos = cal.todos();
    for (const QString &id : clavesOrdenadas(p.asignaciones)) {
        const AgendaRodaje::Asignacion &asignacion = p.asignaciones[id];
        const auto item = std::find_if(todos.cbegin(), todos.cend(),
                                       [&id](const Item &i) { return i.id == id; });
        if (asignacion.fecha)
            tocados.insert(*asignacion.fecha);
        if (item == todos.cend())
            continue;
        if (item->fecha)
            tocados.insert(*item->fecha);
        poner(cal, id, CambioFecha::hacia(asignacion.fecha));
        if (!asignacion.fecha && item->tipo == Tipo::escena) {
            for (const qsizetype indice : indicesDeMiembros(cal, id))
                cal.renglones[indice].resto.remove(u"fechaRodaje"_s);
        }
    }
    if (p.guardarDuraciones) {
        for (const QString &id : clavesOrdenadas(p.duraciones)) {
            Renglon *linea = primeraLineaMutable(cal, id);
            if (!linea
                || CalendarioRodaje::minutos(texto(linea->resto.value(u"tiempoRodaje"_s))) != 0)
                continue;
            const double minutos = p.duraciones[id].minutos;
            if (std::isfinite(minutos))
                linea->resto.insert(
                    u"tiempoRodaje"_s,
                    CalendarioRodaje::tiempo(qint64(std::clamp(minutos, 0.0, 9.0e15))));
        }
    }
    for (const QString &id : clavesOrdenadas(p.resumenes)) {
        Renglon *linea = primeraLineaMutable(cal, id);
        if (linea && vacioSinEspacios(texto(linea->resto.value(u"resumen"_s)).value_or(QString())))
            linea->resto.insert(u"resumen"_s, p.resumenes[id]);
    }
    const QSet<QString> quitar(p.bannersQuitar.cbegin(), p.bannersQuitar.cend());
    QList<QJsonObject> actualizados;
    for (QJsonObject registro : std::as_const(cal.banners)) {
        const QString id = texto(registro.value(u"id"_s)).value_or(QString());
        if (quitar.contains(id))
            continue;
        const auto titulo = p.bannersTexto.constFind(id);
        if (titulo != p.bannersTexto.constEnd())
            registro.insert(u"texto"_s, *titulo);
        actualizados.append(registro);
    }
    QHash<QString, double> ordenesNuevos;
    for (const QJsonObject &registro : p.banners) {
        actualizados.append(registro);
        const std::optional<QString> id = texto(registro.value(u"id"_s));
        if (!id || ordenesNuevos.contains(*id))
            continue;
        const QJsonValue orden = registro.value(u"orden"_s);
        ordenesNuevos.insert(
            *id, orden.isDouble() && std::isfinite(orden.toDouble()) ? orden.toDouble() : 0.0);
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha"_s)))
            tocados.insert(*fecha);
    }
    cal.banners = actualizados;
    for (const QJsonObject &registro : std::as_const(cal.banners)) {
        const std::optional<QString> id = texto(registro.value(u"id"_s));
        if (!id || !p.ordenesBanners.contains(*id))
            continue;
        if (const std::optional<QString> fecha
            = CalendarioRodaje::fechaDe(registro.value(u"fecha"_s)))
            tocados.insert(*fecha);
    }
    QStringList fechas(tocados.cbegin(), tocados.cend());
    fechas.sort();
    for (const QString &fecha : std::as_const(fechas)) {
        const QList<Item> delDia = cal.items(fecha);
        QList<QPair<double, QString>> claves;
        for (const Item &item : delDia) {
            const double viejo = double(item.orden) + 1000;
            double clave = viejo;
            if (item.tipo == Tipo::banner)
                clave = ordenesNuevos.value(item.id, p.ordenesBanners.value(item.id, viejo));
            else if (p.ordenes.contains(item.id))
                clave = double(p.ordenes.value(item.id));
            else if (p.asignaciones.contains(item.id))
                clave = p.asignaciones.value(item.id).orden;
            claves.append({clave, item.id});
        }
        std::stable_sort(claves.begin(), claves.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < claves.size(); ++i)
            poner(cal, claves.at(i).second, CambioFecha::igual(), i);
    }
}

double redondeado(double valor)
{
    return std::round(valor);
}

QJsonObject bannerNuevo(const QString &texto, const QString &tiempo, const QString &color,
                        const QString &fecha, const QJsonValue &orden, const QString &marca)
{
    QJsonObject banner;
    banner.insert(u"id"_s, QString(u"b"_s + Renglon::nuevoId()));
    banner.insert(u"texto"_s, texto);
    banner.insert(u"tiempoEstimado"_s, tiempo);
    banner.insert(u"color"_s, color);
    banner.insert(u"fecha"_s, fecha);
    banner.insert(u"orden"_s, orden);
    banner.insert(marca, true);
    return banner;
}

QList<QJsonObject> bannersDelDia(const CalendarioRodaje &cal, const QList<Item> &delDia)
{
    QList<QJsonObject> lista;
    for (const Item &item : delDia) {
        if (item.tipo != Tipo::banner)
            continue;
        if (const std::optional<QJsonObject> registro
            = CalendarioRodaje::registro(cal.banners, item.id))
            lista.append(*registro);
    }
    return lista;
}

PropuestaAgenda::Armado
armar(const CalendarioRodaje &cal, const PropuestaAgenda::Opciones &opciones, qint64 semilla,
      const QHash<QString, PropuestaAgenda::Duracion> &duraciones,
      const QHash<QString, QString> &resumenes, const QHash<QString, FilaEscena> &filas,
      const QList<QJsonObject> &catalogo,
      const QHash<QString, AgendaRodaje::Coordenadas> &coordenadas,
      const PropuestaAgenda::Textos &textos, const PropuestaAgenda::Disponible &disponible,
      const PropuestaAgenda::Motor &motor)
{
    // The movable strips, or why there are none.
    const QList<Item> moviles = movibles(cal, opciones);
    if (moviles.isEmpty()) {
        return {std::nullopt,
                opciones.todo() ? tr("No hay strips que se puedan mover: todos están fijados.")
                                : tr("No hay strips por asignar.")};
    }
    QSet<QString> idsMoviles;
    for (const Item &item : moviles)
        idsMoviles.insert(item.id);

    // The unit to schedule, as the movable strips were chosen.
    const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
    std::optional<QString> unidad;
    if (unidades.size() >= 2) {
        if (opciones.unidad)
            unidad = opciones.unidad;
        else
            unidad = texto(unidades.first().value(u"id"));
    }

    // The fixed strips the engine must leave where they are, then the movable ones.
    const QList<Item> todos = cal.todos();
    QList<Item> lista;
    for (const Item &item : todos) {
        if (item.tipo == Tipo::banner || item.archivado || idsMoviles.contains(item.id)
            || !item.fecha)
            continue;
        if (unidad && unidadDe(cal, item, unidades) != *unidad)
            continue;
        lista.append(item);
    }
    const qsizetype fijos = lista.size();
    lista.append(moviles);

    // Scene positions among the headings.
    QHash<QString, int> posiciones;
    int posicion = 0;
    for (const Renglon &r : cal.renglones) {
        if (r.tipo == u"scene_heading" && !posiciones.contains(r.id))
            posiciones.insert(r.id, posicion);
        if (r.tipo == u"scene_heading")
            ++posicion;
    }

    // The engine's strips.
    QList<AgendaRodaje::Strip> strips;
    QHash<QString, Item> itemDe;
    QHash<QString, AgendaRodaje::Strip> stripPorId;
    double total = 0;
    std::optional<QString> ultimaFija;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const Item &item = lista.at(i);
        const AgendaRodaje::Strip strip
            = PropuestaAgenda::stripDe(cal, item, duraciones, filas, catalogo, coordenadas,
                                       posiciones, !idsMoviles.contains(item.id));
        strips.append(strip);
        itemDe.insert(item.id, item);
        stripPorId.insert(item.id, strip);
        total += strip.minutos;
        if (i < fijos && (!ultimaFija || *ultimaFija < *item.fecha))
            ultimaFija = item.fecha;
    }

    // The shooting days.
    const QList<AgendaRodaje::Dia> dias = diasDe(cal, total, ultimaFija);
    if (dias.isEmpty()) {
        return {std::nullopt,
                tr("No hay días de rodaje entre el inicio y el fin del rodaje (sin "
                   "días libres, de viaje ni feriados).")};
    }

    // The engine run; fixed strips are never asked about.
    const AgendaRodaje::Disponible preguntar
        = [&itemDe, &idsMoviles, &disponible](const QString &id, const QString &fecha) {
              const auto item = itemDe.constFind(id);
              if (item == itemDe.constEnd() || !idsMoviles.contains(id))
                  return true;
              return !disponible || disponible(*item, fecha);
          };
    const AgendaRodaje::Resultado resultado = (motor ? motor : PropuestaAgenda::motor())(
        strips, dias, preguntar, opciones.prioridad, semilla);

    PropuestaAgenda propuesta;
    propuesta.semilla = semilla;
    propuesta.duraciones = duraciones;
    propuesta.resumenes = resumenes;
    propuesta.guardarDuraciones = opciones.guardarDuraciones;

    // Assignments; a dated strip the engine could not place keeps its date.
    QSet<QString> tocados;
    for (const Item &item : moviles) {
        const auto asignacion = resultado.asignaciones.constFind(item.id);
        if (asignacion == resultado.asignaciones.constEnd())
            continue;
        if (!asignacion->fecha && item.fecha)
            continue;
        propuesta.asignaciones.insert(item.id, *asignacion);
        if (asignacion->fecha && asignacion->fecha != item.fecha)
            tocados.insert(*asignacion->fecha);
    }
    // The days strips leave are reordered too.
    if (opciones.todo()) {
        for (const Item &item : moviles) {
            if (item.fecha && propuesta.asignaciones.contains(item.id))
                tocados.insert(*item.fecha);
        }
    }

    // Meal length: a huge stored value saturates, anything not a number is the default.
    const QJsonValue comidaValor = cal.configuracion.value(u"calendario_comida_minutos");
    const qint64 comida
        = comidaValor.isDouble() ? std::max<qint64>(CalendarioRodaje::entero(comidaValor), 0) : 60;

    QStringList fechasTocadas(tocados.cbegin(), tocados.cend());
    fechasTocadas.sort();
    for (const QString &fecha : std::as_const(fechasTocadas)) {
        // The day's strips in the engine's order.
        QList<QPair<int, QString>> porOrden;
        for (auto it = resultado.asignaciones.cbegin(); it != resultado.asignaciones.cend(); ++it) {
            if (it->fecha == fecha && stripPorId.contains(it.key()))
                porOrden.append({it->orden, it.key()});
        }
        std::sort(porOrden.begin(), porOrden.end());
        QStringList delDia;
        for (const auto &[orden, id] : std::as_const(porOrden))
            delDia.append(id);

        const QList<Item> itemsDelDia = cal.items(fecha);
        const QList<QJsonObject> banners = bannersDelDia(cal, itemsDelDia);

        // Meals inside long days.
        QList<QJsonObject> comidasExistentes;
        QStringList comidasAntesDe;
        if (opciones.comidas && comida > 0) {
            for (const QJsonObject &banner : banners) {
                if (CalendarioRodaje::esComida(banner))
                    comidasExistentes.append(banner);
            }
            QList<AgendaRodaje::EscenaComida> escenas;
            for (const QString &id : std::as_const(delDia)) {
                const AgendaRodaje::Strip &strip = stripPorId[id];
                escenas.append({id, strip.minutos, strip.momento});
            }
            const AgendaRodaje::Comidas repartidas
                = AgendaRodaje::repartirComidas(escenas, AgendaRodaje::limiteComida);
            QStringList nuevoOrden;
            for (const QString &id : repartidas.orden) {
                if (stripPorId.contains(id))
                    nuevoOrden.append(id);
            }
            delDia = nuevoOrden;
            comidasAntesDe = repartidas.comidasAntesDe;
        }

        // Strip orders.
        for (qsizetype i = 0; i < delDia.size(); ++i) {
            propuesta.ordenes.insert(delDia.at(i), i);
            const auto asignacion = propuesta.asignaciones.find(delDia.at(i));
            if (asignacion != propuesta.asignaciones.end())
                asignacion->orden = int(i);
        }

        // Meals: existing ones move before their strip, missing ones are made.
        for (qsizetype k = 0; k < comidasAntesDe.size(); ++k) {
            const double p = double(std::max<qsizetype>(delDia.indexOf(comidasAntesDe.at(k)), 0));
            const std::optional<QString> existente = k < comidasExistentes.size()
                ? texto(comidasExistentes.at(k).value(u"id"))
                : std::nullopt;
            if (existente) {
                propuesta.ordenesBanners.insert(*existente, p - 0.5);
                continue;
            }
            propuesta.banners.append(bannerNuevo(textos.comida, CalendarioRodaje::tiempo(comida),
                                                 QStringLiteral("#8b5e3c"), fecha, p - 0.5,
                                                 QStringLiteral("comida")));
        }

        // Other banners keep their relative place, just before a strip.
        const double m = double(std::max<qsizetype>(itemsDelDia.size(), 1));
        const double n = double(delDia.size());
        for (const QJsonObject &banner : banners) {
            const std::optional<QString> id = texto(banner.value(u"id"));
            if (!id || propuesta.ordenesBanners.contains(*id))
                continue;
            qsizetype j = 0;
            for (qsizetype i = 0; i < itemsDelDia.size(); ++i) {
                if (itemsDelDia.at(i).id == *id) {
                    j = i;
                    break;
                }
            }
            propuesta.ordenesBanners.insert(*id, redondeado(double(j) / m * n) - 0.25);
        }
    }

    // Shooting-day headers.
    if (opciones.diasRodaje) {
        QSet<QString> conStrips;
        for (const Item &item : todos) {
            if (item.tipo == Tipo::banner || item.archivado)
                continue;
            const auto asignacion = propuesta.asignaciones.constFind(item.id);
            const std::optional<QString> fecha
                = asignacion != propuesta.asignaciones.constEnd() ? asignacion->fecha : item.fecha;
            if (fecha)
                conStrips.insert(*fecha);
        }
        QStringList numeradas(conStrips.cbegin(), conStrips.cend());
        numeradas.sort();
        for (const QJsonObject &banner : cal.banners) {
            const std::optional<QString> fecha = texto(banner.value(u"fecha"));
            if (!fecha || banner.value(u"archivado") == QJsonValue(true)
                || !PropuestaAgenda::esDiaRodaje(banner) || conStrips.contains(*fecha))
                continue;
            if (const std::optional<QString> id = texto(banner.value(u"id")))
                propuesta.bannersQuitar.append(*id);
        }
        for (qsizetype i = 0; i < numeradas.size(); ++i) {
            const QString &fecha = numeradas.at(i);
            QString titulo = textos.dia;
            titulo.replace(QStringLiteral(":numero"), QString::number(i + 1));
            std::optional<QJsonObject> encabezado;
            for (const QJsonObject &banner : bannersDelDia(cal, cal.items(fecha))) {
                if (PropuestaAgenda::esDiaRodaje(banner)) {
                    encabezado = banner;
                    break;
                }
            }
            const std::optional<QString> id
                = encabezado ? texto(encabezado->value(u"id")) : std::nullopt;
            if (id) {
                if (texto(encabezado->value(u"texto")) != titulo)
                    propuesta.bannersTexto.insert(*id, titulo);
                propuesta.ordenesBanners.insert(*id, -1);
                continue;
            }
            propuesta.banners.append(bannerNuevo(titulo, QString(), QStringLiteral("#3f3f46"),
                                                 fecha, -1, QStringLiteral("diaRodaje")));
        }
    }

    // Figures of the touched days.
    double octavos = 0;
    for (const AgendaRodaje::ResumenDia &resumen : resultado.resumenDias) {
        if (!tocados.contains(resumen.fecha))
            continue;
        if (!propuesta.primerDia)
            propuesta.primerDia = resumen.fecha;
        propuesta.ultimoDia = resumen.fecha;
        ++propuesta.dias;
        octavos += double(resumen.octavos);
        if (resumen.larga)
            ++propuesta.jornadasLargas;
        propuesta.mudanzas += resumen.locaciones - 1;
    }
    propuesta.octavosPorDia = propuesta.dias > 0 ? octavos / propuesta.dias : 0;
    for (qsizetype i = 0; i < resultado.resumenDias.size(); ++i) {
        const AgendaRodaje::ResumenDia &resumen = resultado.resumenDias.at(i);
        const bool siguienteTocado = i + 1 < resultado.resumenDias.size()
            && tocados.contains(resultado.resumenDias.at(i + 1).fecha);
        if (resumen.descansoSiguiente && (tocados.contains(resumen.fecha) || siguienteTocado))
            ++propuesta.descansos;
    }
    for (const AgendaRodaje::Espera &espera : resultado.espera) {
        if (propuesta.espera.size() >= 5)
            break;
        if (espera.espera <= 0)
            continue;
        std::optional<QString> nombre;
        for (const QJsonObject &registro : catalogo) {
            if (texto(registro.value(u"id")) == espera.id) {
                nombre = texto(registro.value(u"nombre"));
                break;
            }
        }
        if (!nombre) {
            const QString prefijo = QStringLiteral("nombre:");
            nombre = espera.id.startsWith(prefijo) ? espera.id.mid(prefijo.size()) : espera.id;
        }
        propuesta.espera.append(
            {DayOutOfDays::nombrePropio(*nombre), espera.trabaja, espera.espera});
    }
    propuesta.firma = PropuestaAgenda::firmaDe(cal);
    for (const Item &item : moviles) {
        const auto asignacion = propuesta.asignaciones.constFind(item.id);
        if (asignacion != propuesta.asignaciones.constEnd() && asignacion->fecha
            && asignacion->fecha != item.fecha)
            ++propuesta.movidos;
    }
    for (const AgendaRodaje::SinLugar &sinLugar : resultado.sinLugar) {
        const Item item = itemDe.value(sinLugar.id);
        const auto fila = item.escenaId ? filas.constFind(*item.escenaId) : filas.constEnd();
        propuesta.sinLugar.append({sinLugar.id, fila != filas.constEnd() ? fila->numero : QString(),
                                   sinLugar.motivo, item.fecha.has_value()});
    }
    return {propuesta, std::nullopt};
}

} // namespace referencia

namespace {

using Item = CalendarioRodaje::Item;

QStringList descritos(const QList<Item> &items)
{
    QStringList lista;
    for (const Item &item : items) {
        lista.append(item.id + u'|' + QString::number(int(item.tipo)) + u'|'
                     + item.fecha.value_or(u"-"_s) + u'|' + QString::number(item.orden) + u'|'
                     + item.miembros.join(u','));
    }
    return lista;
}

// New banners carry random ids: numbered in order, two proposals compare.
PropuestaAgenda numerada(PropuestaAgenda propuesta)
{
    for (qsizetype i = 0; i < propuesta.banners.size(); ++i)
        propuesta.banners[i].insert(u"id"_s, QString(u"nuevo-"_s + QString::number(i)));
    return propuesta;
}

PropuestaAgenda::Opciones opciones(const QString &alcance, std::optional<QString> unidad,
                                   bool diasRodaje)
{
    PropuestaAgenda::Opciones o;
    o.alcance = alcance;
    o.unidad = std::move(unidad);
    o.diasRodaje = diasRodaje;
    return o;
}

const PropuestaAgenda::Textos textos {u"COMIDA"_s, u"Día :numero"_s};

} // namespace

class tst_PropuestaAgendaReferencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void igualQueRecorrerLasListas_data()
    {
        QTest::addColumn<int>("escenas");
        QTest::addColumn<int>("duplicados");
        QTest::addColumn<int>("banners");
        QTest::addColumn<bool>("rarezas");
        for (quint32 semilla = 1; semilla <= 10; ++semilla) {
            for (const bool rarezas : {false, true}) {
                QTest::addRow("semilla %u%s", semilla, rarezas ? " con rarezas" : "")
                    << int(20 + semilla * 7) << int(semilla * 9) << int(semilla * 11) << rarezas;
            }
        }
    }
    void igualQueRecorrerLasListas()
    {
        QFETCH(int, escenas);
        QFETCH(int, duplicados);
        QFETCH(int, banners);
        QFETCH(bool, rarezas);
        const quint32 semilla = quint32(escenas * 31 + duplicados + (rarezas ? 7 : 0));
        const CalendarioHostil::Calendario c
            = CalendarioHostil::crear({escenas, duplicados, banners, rarezas, semilla});
        const CalendarioRodaje &cal = c.cal;
        QHash<QString, FilaEscena> filas;
        for (const FilaEscena &fila : c.filas)
            filas.insert(fila.id, fila);

        // Groups and members, for every heading.
        for (const Renglon &r : cal.renglones) {
            if (r.tipo != u"scene_heading")
                continue;
            QCOMPARE(cal.miembros(r.id), referencia::miembros(cal, r.id));
            QCOMPARE(cal.indicesDeMiembros(r.id), referencia::indicesDeMiembros(cal, r.id));
        }
        QCOMPARE(cal.miembrosPorGrupo(), referencia::miembrosPorGrupo(cal));
        const QList<QJsonObject> unidades = Desglose::unidades(cal.configuracion);
        for (const Item &item : cal.todos()) {
            QCOMPARE(cal.fijado(item), referencia::fijado(cal, item));
            QCOMPARE(cal.unidadDe(item, unidades), referencia::unidadDe(cal, item, unidades));
        }

        for (const QString &alcance : {u"todo"_s, u"por-asignar"_s}) {
            for (const std::optional<QString> &unidad :
                 {std::optional<QString>(), std::optional(u"u2"_s)}) {
                const PropuestaAgenda::Opciones o = opciones(alcance, unidad, unidad.has_value());
                QCOMPARE(descritos(PropuestaAgenda::movibles(cal, o)),
                         descritos(referencia::movibles(cal, o)));

                const PropuestaAgenda::Armado nuevo
                    = PropuestaAgenda::armar({.cal = cal,
                                              .opciones = o,
                                              .filas = filas,
                                              .catalogo = c.catalogo,
                                              .textos = textos,
                                              .motor = CalendarioHostil::motorEnTurno()});
                const PropuestaAgenda::Armado viejo
                    = referencia::armar(cal, o, 1, {}, {}, filas, c.catalogo, {}, textos, {},
                                        CalendarioHostil::motorEnTurno());
                QCOMPARE(nuevo.fallo, viejo.fallo);
                QCOMPARE(nuevo.propuesta.has_value(), viejo.propuesta.has_value());
                if (!nuevo.propuesta)
                    continue;
                PropuestaAgenda propuesta = numerada(*nuevo.propuesta);
                QVERIFY(propuesta == numerada(*viejo.propuesta));

                // With durations and summaries to write, applied to two copies.
                const QStringList escenasMovidas
                    = PropuestaAgenda::sinTiempo(cal, PropuestaAgenda::movibles(cal, o));
                propuesta.duraciones = PropuestaAgenda::duracionesDe(cal, escenasMovidas, filas);
                for (const QString &id : PropuestaAgenda::sinResumen(cal, cal.todos()))
                    propuesta.resumenes.insert(id, u"Resumen de "_s + id);
                CalendarioRodaje aplicado = cal;
                propuesta.aplicar(aplicado);
                CalendarioRodaje esperado = cal;
                referencia::aplicar(propuesta, esperado);
                QCOMPARE(aplicado.renglones, esperado.renglones);
                QCOMPARE(aplicado.duplicados, esperado.duplicados);
                QCOMPARE(aplicado.banners, esperado.banners);
                QCOMPARE(aplicado.cambiosConfiguracion(), esperado.cambiosConfiguracion());
            }
        }

        for (const double minutos : {0.0, 600.0, 50000.0}) {
            for (const std::optional<QString> &ultima :
                 {std::optional<QString>(), std::optional(CalendarioHostil::fecha(40))}) {
                QVERIFY(PropuestaAgenda::diasDe(cal, minutos, ultima)
                        == referencia::diasDe(cal, minutos, ultima));
            }
        }
    }
};

REGISTRAR_PRUEBA(tst_PropuestaAgendaReferencia)
#include "tst_PropuestaAgendaReferencia.moc"
