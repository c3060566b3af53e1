#include "almacen/LocacionesSinConexion.h"

#include "almacen/Locaciones.h"
#include "comun/Error.h"
#include "comun/GuardadoSeguro.h"
#include "servicio/ClienteAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include <QCoroSignal>

#include <algorithm>

namespace {

const QString subruta = QStringLiteral("sin-conexion");
const QString claveCopia = QStringLiteral("copia");
const QString clavePendientes = QStringLiteral("pendientes");
const QString claveConflictos = QStringLiteral("conflictos");
const QString claveLocaciones = QStringLiteral("locaciones");
const QString claveLocacion = QStringLiteral("locacion");
const QString claveValores = QStringLiteral("valores");
const QString claveBase = QStringLiteral("base");
const QString claveRangos = QStringLiteral("rangos");
const QString claveRango = QStringLiteral("rango");
const QString claveDesde = QStringLiteral("desde");
const QString claveHasta = QStringLiteral("hasta");
const QString claveEstado = QStringLiteral("estado");
const QString claveMensaje = QStringLiteral("mensaje");
const QString claveClave = QStringLiteral("clave");
const QString claveTuyo = QStringLiteral("tuyo");
const QString claveServidor = QStringLiteral("servidor");
const QString claveResultados = QStringLiteral("resultados");

// A list of objects, or nothing at all: a list holding anything else counts as no list.
QList<QJsonObject> objetos(const QJsonValue &valor)
{
    if (!valor.isArray())
        return {};
    QList<QJsonObject> lista;
    for (const QJsonValue &elemento : valor.toArray()) {
        if (!elemento.isObject())
            return {};
        lista.append(elemento.toObject());
    }
    return lista;
}

QJsonArray arreglo(const QList<QJsonObject> &lista)
{
    QJsonArray salida;
    for (const QJsonObject &objeto : lista)
        salida.append(objeto);
    return salida;
}

std::optional<QJsonValue> presente(const QJsonObject &objeto, const QString &clave)
{
    const auto it = objeto.constFind(clave);
    if (it == objeto.constEnd())
        return std::nullopt;
    return it.value();
}

// Blanks are the spaces of every kind and the tab; line breaks are not blanks.
bool esBlanco(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString sinBlancos(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && esBlanco(texto.at(fin - 1)))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString normal(const std::optional<QJsonValue> &valor)
{
    if (!valor)
        return {};
    switch (valor->type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return valor->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String:
        return sinBlancos(valor->toString());
    case QJsonValue::Double:
        // Whole numbers without a fraction or an exponent, as the service writes them: 5.0 is
        // "5" and 1000000 is not "1e+06".
        if (const std::optional<qint64> entero = Locaciones::entero(*valor))
            return QString::number(*entero);
        return QString::number(valor->toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor->toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor->toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString mensajeDe(const QJsonObject &resultado)
{
    const QJsonValue mensaje = resultado.value(claveMensaje);
    if (mensaje.isString())
        return mensaje.toString();
    return LocacionesSinConexion::tr("Un cambio de una locación no se pudo guardar.");
}

// Result i of a batch; a reply with fewer results than operations failed the rest.
QJsonObject resultadoDe(const QList<QJsonObject> &resultados, qsizetype i)
{
    if (i < resultados.size())
        return resultados.at(i);
    return QJsonObject {{claveEstado, QStringLiteral("error")}};
}

QString desdeDe(const QJsonValue &rango)
{
    const QJsonValue desde = rango.toObject().value(claveDesde);
    return desde.isString() ? desde.toString() : QString();
}

} // namespace

LocacionesSinConexion::LocacionesSinConexion(const QString &codigo, const QString &carpeta,
                                             QObject *parent)
    : QObject(parent)
    , m_codigo(codigo)
    , m_archivo(carpeta + u'/' + QString(codigo).replace(u'/', u'_') + QStringLiteral(".json"))
{
    QFile archivo(m_archivo);
    if (!archivo.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return;
    const QJsonObject objeto = documento.object();
    const QJsonValue copia = objeto.value(claveCopia);
    if (copia.isObject())
        m_copia = copia.toObject();
    m_pendientes = objetos(objeto.value(clavePendientes));
    m_conflictos = objetos(objeto.value(claveConflictos));
}

QString LocacionesSinConexion::carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavorline Dravelin/locaciones-sin-conexion");
}

bool LocacionesSinConexion::hayPendientes(const QString &carpeta)
{
    const QDir dir(carpeta);
    if (!dir.exists())
        return false;
    const QFileInfoList archivos
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : archivos) {
        QFile archivo(info.filePath());
        if (!archivo.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll());
        if (!documento.isObject())
            continue;
        const QJsonValue pendientes = documento.object().value(clavePendientes);
        if (pendientes.isArray() && !pendientes.toArray().isEmpty())
            return true;
    }
    return false;
}

bool LocacionesSinConexion::mismo(const std::optional<QJsonValue> &a,
                                  const std::optional<QJsonValue> &b)
{
    return normal(a) == normal(b);
}

QList<QJsonObject> LocacionesSinConexion::locaciones() const
{
    return m_copia ? objetos(m_copia->value(claveLocaciones)) : QList<QJsonObject>();
}

QList<QJsonObject> LocacionesSinConexion::grupos() const
{
    return m_copia ? objetos(m_copia->value(QStringLiteral("grupos"))) : QList<QJsonObject>();
}

bool LocacionesSinConexion::puedeEditar() const
{
    if (!m_copia)
        return false;
    const QJsonValue puede = m_copia->value(QStringLiteral("puedeEditar"));
    return puede.isBool() && puede.toBool();
}

QSet<qint64> LocacionesSinConexion::porSubir() const
{
    QSet<qint64> ids;
    for (const QJsonObject &operacion : m_pendientes) {
        if (const std::optional<qint64> id = Locaciones::entero(operacion.value(claveLocacion)))
            ids.insert(*id);
    }
    return ids;
}

qsizetype LocacionesSinConexion::indiceLocacion(qint64 id) const
{
    const QList<QJsonObject> lista = locaciones();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (Locaciones::entero(lista.at(i).value(u"id")) == id)
            return i;
    }
    return -1;
}

std::optional<QJsonValue> LocacionesSinConexion::valor(qint64 id, const QString &clave) const
{
    const qsizetype indice = indiceLocacion(id);
    if (indice < 0)
        return std::nullopt;
    const QJsonValue valores = locaciones().at(indice).value(claveValores);
    if (!valores.isObject())
        return std::nullopt;
    const std::optional<QJsonValue> encontrado = presente(valores.toObject(), clave);
    if (!encontrado || encontrado->isNull())
        return std::nullopt;
    return encontrado;
}

void LocacionesSinConexion::cambiar(qint64 id, const QString &clave,
                                    const std::optional<QJsonValue> &valor)
{
    if (!puedeEditar())
        return;
    const qsizetype indice = indiceLocacion(id);
    if (indice < 0)
        return;
    const std::optional<QJsonValue> anterior = this->valor(id, clave);
    // An empty text clears the field; a text of blanks is a value of its own.
    std::optional<QJsonValue> nuevo = valor;
    if (nuevo
        && (nuevo->isNull() || nuevo->isUndefined()
            || (nuevo->isString() && nuevo->toString().isEmpty())))
        nuevo.reset();
    if (mismo(anterior, nuevo))
        return;
    const QJsonValue guardado = nuevo.value_or(QJsonValue(QJsonValue::Null));
    const QJsonValue previo = anterior.value_or(QJsonValue(QJsonValue::Null));

    // The copy: the record keeps its place in the list.
    QJsonArray lista = m_copia->value(claveLocaciones).toArray();
    QJsonObject registro = lista.at(indice).toObject();
    QJsonObject valores = registro.value(claveValores).toObject();
    valores.insert(clave, guardado);
    registro.insert(claveValores, valores);
    lista.replace(indice, registro);
    m_copia->insert(claveLocaciones, lista);

    // The location's field operation, unless a batch has it out: what the service already got
    // cannot take the edit, so it goes into a new operation behind the batch.
    bool unida = false;
    for (qsizetype i = m_enCamino; i < m_pendientes.size(); ++i) {
        QJsonObject &operacion = m_pendientes[i];
        if (Locaciones::entero(operacion.value(claveLocacion)) != id
            || !operacion.contains(claveValores))
            continue;
        QJsonObject nuevos = operacion.value(claveValores).toObject();
        nuevos.insert(clave, guardado);
        operacion.insert(claveValores, nuevos);
        // "base" keeps the value from before the field's first offline change.
        QJsonObject base = operacion.value(claveBase).toObject();
        if (!base.contains(clave))
            base.insert(clave, previo);
        operacion.insert(claveBase, base);
        unida = true;
        break;
    }
    if (!unida) {
        m_pendientes.append(QJsonObject {{claveLocacion, id},
                                         {claveBase, QJsonObject {{clave, previo}}},
                                         {claveValores, QJsonObject {{clave, guardado}}}});
    }
    guardar();
    Q_EMIT copiaCambiada();
    Q_EMIT pendientesCambiados();
}

void LocacionesSinConexion::agregarRango(qint64 id, const QString &desde, const QString &hasta)
{
    if (!puedeEditar())
        return;
    const qsizetype indice = indiceLocacion(id);
    if (indice < 0)
        return;
    const auto [primero, ultimo] = std::minmax(desde, hasta);
    const QJsonObject rango {{claveDesde, primero}, {claveHasta, ultimo}};

    QJsonArray lista = m_copia->value(claveLocaciones).toArray();
    QJsonObject registro = lista.at(indice).toObject();
    // "rangos" of another kind counts as none.
    QList<QJsonValue> rangos;
    for (const QJsonValue &existente : registro.value(claveRangos).toArray())
        rangos.append(existente);
    rangos.append(rango);
    // Stable: ranges that start the same day keep their order, the new one after them.
    std::stable_sort(rangos.begin(), rangos.end(), [](const QJsonValue &a, const QJsonValue &b) {
        return desdeDe(a) < desdeDe(b);
    });
    QJsonArray ordenados;
    for (const QJsonValue &r : rangos)
        ordenados.append(r);
    registro.insert(claveRangos, ordenados);
    lista.replace(indice, registro);
    m_copia->insert(claveLocaciones, lista);

    m_pendientes.append(QJsonObject {{claveLocacion, id}, {claveRango, rango}});
    guardar();
    Q_EMIT copiaCambiada();
    Q_EMIT pendientesCambiados();
}

QCoro::Task<std::optional<QStringList>> LocacionesSinConexion::sincronizar(ClienteAPI api)
{
    QPointer<LocacionesSinConexion> yo(this);
    // One pass at a time: a removal by count from the front of the queue assumes that the batch
    // is still there, which a second pass would break.
    while (yo && yo->m_sincronizando)
        co_await qCoro(yo.data(), &LocacionesSinConexion::sincronizandoCambiado);
    if (!yo)
        co_return std::nullopt;
    m_sincronizando = true;
    Q_EMIT sincronizandoCambiado();
    const std::optional<QStringList> mensajes = co_await pasada(std::move(api));
    if (yo) {
        m_sincronizando = false;
        Q_EMIT yo->sincronizandoCambiado();
    }
    co_return mensajes;
}

QCoro::Task<std::optional<QStringList>> LocacionesSinConexion::pasada(ClienteAPI api)
{
    QPointer<LocacionesSinConexion> yo(this);
    const QString codigo = m_codigo;
    QStringList mensajes;

    // The batch: the whole queue as it stands now.
    if (!m_pendientes.isEmpty()) {
        const QList<QJsonObject> lote = m_pendientes;
        const QJsonObject cuerpo {{QStringLiteral("operaciones"), arreglo(lote)}};
        m_enCamino = lote.size();
        QJsonObject respuesta;
        try {
            respuesta = co_await api.locaciones(QStringLiteral("POST"), codigo, subruta, cuerpo);
        } catch (const Error &) {
            // Not delivered: queue, copy and conflicts stay as they were, the file too.
            if (yo)
                yo->m_enCamino = 0;
            co_return std::nullopt;
        }
        if (!yo)
            co_return std::nullopt;
        m_enCamino = 0;

        const QList<QJsonObject> resultados = objetos(respuesta.value(claveResultados));
        bool conflictosNuevos = false;
        for (qsizetype i = 0; i < lote.size(); ++i) {
            const QJsonObject &operacion = lote.at(i);
            const QJsonObject resultado = resultadoDe(resultados, i);
            const QJsonValue estado = resultado.value(claveEstado);
            if (estado == QStringLiteral("ok"))
                continue;
            if (estado != QStringLiteral("conflicto")) {
                mensajes.append(mensajeDe(resultado));
                continue;
            }
            // The fields the service holds another value for; those where it holds the user's
            // own value anyway are no conflict.
            const QJsonObject valores = operacion.value(claveValores).toObject();
            QJsonArray quedan;
            for (QJsonObject entrada : objetos(resultado.value(claveConflictos))) {
                const QJsonValue clave = entrada.value(claveClave);
                if (clave.isString() && valores.contains(clave.toString()))
                    entrada.insert(claveTuyo, valores.value(clave.toString()));
                if (!mismo(presente(entrada, claveTuyo), presente(entrada, claveServidor)))
                    quedan.append(entrada);
            }
            if (quedan.isEmpty())
                continue;
            const QJsonValue locacion = operacion.value(claveLocacion);
            m_conflictos.append(QJsonObject {
                {claveLocacion, Locaciones::entero(locacion) ? locacion : QJsonValue(0)},
                {claveConflictos, quedan}});
            conflictosNuevos = true;
        }
        // Every operation of the batch leaves, whatever its result; those added meanwhile stay.
        m_pendientes.remove(0, std::min(lote.size(), m_pendientes.size()));
        guardar();
        Q_EMIT pendientesCambiados();
        if (conflictosNuevos)
            Q_EMIT conflictosCambiados();
    }

    // Edits made while the batch was out go first: the refresh would hide them.
    if (!m_pendientes.isEmpty())
        co_return mensajes;
    QJsonObject copia;
    try {
        copia = co_await api.locaciones(QStringLiteral("GET"), codigo, subruta);
    } catch (const Error &) {
        co_return mensajes;
    }
    if (!yo)
        co_return mensajes;
    // The same holds for edits made during the refresh: the copy keeps them until the next pass
    // sends them and fetches a copy that has them.
    if (!m_pendientes.isEmpty())
        co_return mensajes;
    m_copia = copia;
    guardar();
    Q_EMIT copiaCambiada();
    co_return mensajes;
}

QCoro::Task<> LocacionesSinConexion::resolver(QMap<qint64, QJsonObject> mios, ClienteAPI api)
{
    QPointer<LocacionesSinConexion> yo(this);
    QList<qint64> ids;
    QJsonArray operaciones;
    for (auto it = mios.cbegin(); it != mios.cend(); ++it) {
        ids.append(it.key());
        operaciones.append(QJsonObject {{claveLocacion, it.key()},
                                        {claveBase, QJsonObject()},
                                        {claveValores, it.value()},
                                        {QStringLiteral("forzar"), true}});
    }

    // The locations whose forced values the service refused keep their conflicts.
    QSet<qint64> rechazadas;
    QStringList mensajes;
    if (!operaciones.isEmpty()) {
        const QJsonObject cuerpo {{QStringLiteral("operaciones"), operaciones}};
        const QJsonObject respuesta
            = co_await api.locaciones(QStringLiteral("POST"), m_codigo, subruta, cuerpo);
        if (!yo)
            co_return;
        // A reply without results settles everything.
        if (respuesta.value(claveResultados).isArray()) {
            const QList<QJsonObject> resultados = objetos(respuesta.value(claveResultados));
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const QJsonObject resultado = resultadoDe(resultados, i);
                if (resultado.value(claveEstado) == QStringLiteral("ok"))
                    continue;
                rechazadas.insert(ids.at(i));
                const QString mensaje = mensajeDe(resultado);
                if (!mensajes.contains(mensaje))
                    mensajes.append(mensaje);
            }
        }
    }

    // Every other conflict is settled, those of locations not named too: a field left on the
    // service's value is settled by sending nothing.
    QList<QJsonObject> quedan;
    for (const QJsonObject &conflicto : std::as_const(m_conflictos)) {
        if (rechazadas.contains(Locaciones::entero(conflicto.value(claveLocacion)).value_or(0)))
            quedan.append(conflicto);
    }
    m_conflictos = quedan;
    guardar();
    Q_EMIT conflictosCambiados();
    if (!mensajes.isEmpty())
        throw Error(mensajes.join(u'\n'));
}

void LocacionesSinConexion::guardar() const
{
    QJsonObject objeto {{clavePendientes, arreglo(m_pendientes)},
                        {claveConflictos, arreglo(m_conflictos)}};
    if (m_copia)
        objeto.insert(claveCopia, *m_copia);
    const QByteArray datos = QJsonDocument(objeto).toJson(QJsonDocument::Compact);
    // A folder or a file that cannot be written loses nothing: the state stays in memory and the
    // next change writes it all again. The file holds contacts and addresses: its owner's only.
    QDir().mkpath(QFileInfo(m_archivo).absolutePath());
    GuardadoSeguro::escribir(m_archivo, datos, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
