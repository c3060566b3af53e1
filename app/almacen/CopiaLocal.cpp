#include "CopiaLocal.h"

#include "almacen/Archivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>

namespace {

const QString claveCodigo = QStringLiteral("codigo");
const QString claveGeneracion = QStringLiteral("generacion");
const QString claveBase = QStringLiteral("base");
const QString claveEstado = QStringLiteral("estado");
const QString clavePendientes = QStringLiteral("pendientes");
const QString claveGuion = QStringLiteral("guion");
const QString claveSinAcceso = QStringLiteral("sinAcceso");

QString rutaDe(const QString &codigo, const QString &carpeta)
{
    return carpeta + u'/' + CopiaLocal::nombreArchivo(codigo);
}

bool ausente(const QJsonObject &objeto, const QString &clave)
{
    return !objeto.contains(clave) || objeto.value(clave).isNull();
}

// An optional text: false when present with another type.
bool leerTexto(const QJsonObject &objeto, const QString &clave, std::optional<QString> &destino)
{
    if (ausente(objeto, clave))
        return true;
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isString())
        return false;
    destino = valor.toString();
    return true;
}

bool leerEntero(const QJsonObject &objeto, const QString &clave, std::optional<qint64> &destino)
{
    if (ausente(objeto, clave))
        return true;
    const QJsonValue valor = objeto.value(clave);
    if (!valor.isDouble())
        return false;
    const double numero = valor.toDouble();
    if (!std::isfinite(numero) || std::trunc(numero) != numero)
        return false;
    const qint64 entero = valor.toInteger();
    if (static_cast<double>(entero) != numero)
        return false;
    destino = entero;
    return true;
}

bool leerPendientes(const QJsonValue &valor, QStringList &destino)
{
    if (!valor.isArray())
        return false;
    for (const QJsonValue &pendiente : valor.toArray()) {
        if (!pendiente.isString())
            return false;
        destino.append(pendiente.toString());
    }
    return true;
}

bool leerGuion(const QJsonObject &objeto, std::optional<QByteArray> &destino)
{
    if (ausente(objeto, claveGuion))
        return true;
    const QJsonValue valor = objeto.value(claveGuion);
    if (!valor.isString())
        return false;
    auto bytes = QByteArray::fromBase64Encoding(valor.toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return false;
    destino = *std::move(bytes);
    return true;
}

std::optional<QByteArray> leerArchivo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    return archivo.readAll();
}

// A copy that does not decode may still hold the only record of unsent edits: it goes aside as
// "<name>.corrupta" (".corrupta.2", ".corrupta.3" … when taken) and is never overwritten. False
// when it is still in the way.
bool apartarSiDanada(const QString &ruta)
{
    if (!Archivos::existe(ruta))
        return true;
    if (const auto datos = leerArchivo(ruta); datos && CopiaLocal::decodificar(*datos))
        return true;
    const QString apartada = ruta + QStringLiteral(".corrupta");
    for (int numero = 1;; ++numero) {
        const QString destino = numero == 1 ? apartada : apartada + u'.' + QString::number(numero);
        const int error = Archivos::moverSinReemplazar(ruta, destino);
        if (error != EEXIST)
            return error == 0;
    }
}

} // namespace

QString CopiaLocal::carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavorline Dravelin/sin-conexion");
}

QString CopiaLocal::nombreArchivo(const QString &codigo)
{
    QString nombre = codigo;
    nombre.replace(u'/', u'_');
    return nombre + QStringLiteral(".json");
}

QByteArray CopiaLocal::codificar() const
{
    QJsonObject objeto;
    if (codigo)
        objeto.insert(claveCodigo, *codigo);
    if (generacion)
        objeto.insert(claveGeneracion, *generacion);
    if (base)
        objeto.insert(claveBase, *base);
    objeto.insert(claveEstado, estado);
    objeto.insert(clavePendientes, QJsonArray::fromStringList(pendientes));
    if (guion)
        objeto.insert(claveGuion, QString::fromLatin1(guion->toBase64()));
    if (sinAcceso)
        objeto.insert(claveSinAcceso, true);
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact);
}

std::optional<CopiaLocal> CopiaLocal::decodificar(const QByteArray &datos)
{
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(datos, &error);
    if (error.error != QJsonParseError::NoError || !documento.isObject())
        return std::nullopt;
    const QJsonObject objeto = documento.object();

    CopiaLocal copia;
    const QJsonValue estado = objeto.value(claveEstado);
    if (!estado.isString())
        return std::nullopt;
    copia.estado = estado.toString();
    if (!leerPendientes(objeto.value(clavePendientes), copia.pendientes))
        return std::nullopt;
    if (!leerTexto(objeto, claveCodigo, copia.codigo)
        || !leerTexto(objeto, claveGeneracion, copia.generacion)
        || !leerEntero(objeto, claveBase, copia.base) || !leerGuion(objeto, copia.guion)) {
        return std::nullopt;
    }
    if (!ausente(objeto, claveSinAcceso)) {
        const QJsonValue sinAcceso = objeto.value(claveSinAcceso);
        if (!sinAcceso.isBool())
            return std::nullopt;
        copia.sinAcceso = sinAcceso.toBool();
    }
    return copia;
}

void CopiaLocal::guardar(const QString &codigo, const QString &carpeta) const
{
    QDir().mkpath(carpeta);
    CopiaLocal copia = *this;
    copia.codigo = codigo;
    const QByteArray datos = copia.codificar();

    const QString ruta = rutaDe(codigo, carpeta);
    if (!apartarSiDanada(ruta))
        return;
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return;
    // Set on the temporary file before the rename, so the copy is never readable by others.
    archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (archivo.write(datos) != datos.size()) {
        archivo.cancelWriting();
        return;
    }
    archivo.commit();
}

std::optional<CopiaLocal> CopiaLocal::leer(const QString &codigo, const QString &carpeta)
{
    const auto datos = leerArchivo(rutaDe(codigo, carpeta));
    if (!datos)
        return std::nullopt;
    auto copia = decodificar(*datos);
    if (copia && copia->codigo && *copia->codigo != codigo)
        return std::nullopt;
    return copia;
}

QStringList CopiaLocal::codigos(const QString &carpeta)
{
    const QDir dir(carpeta);
    QStringList resultado;
    const QFileInfoList entradas = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &entrada : entradas) {
        const QString nombre = entrada.fileName();
        if (entrada.suffix() != QLatin1String("json") || nombre.size() <= 5)
            continue;
        std::optional<CopiaLocal> copia;
        if (const auto datos = leerArchivo(entrada.filePath()))
            copia = decodificar(*datos);
        resultado.append(copia && copia->codigo ? *copia->codigo : nombre.chopped(5));
    }
    return resultado;
}

void CopiaLocal::eliminar(const QString &codigo, const QString &carpeta)
{
    // A damaged copy is set aside rather than deleted: its unsent edits may still be recovered.
    const QString ruta = rutaDe(codigo, carpeta);
    if (apartarSiDanada(ruta))
        QFile::remove(ruta);
}
