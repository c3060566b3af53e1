#include "CopiaLocal.h"

#include "plataforma/Archivos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// Where the copy was kept before "_" was escaped: every "/" replaced by "_", nothing else.
QString rutaAnterior(const QString &codigo, const QString &carpeta)
{
    return carpeta + u'/' + QString(codigo).replace(u'/', u'_') + QStringLiteral(".json");
}

// The code a file name stands for when the file itself does not say: the escapes of the current
// rule undone; a name without any is an older file's, listed as it is.
QString codigoDeNombre(const QString &nombre)
{
    if (!nombre.contains(u'%'))
        return nombre;
    QString codigo;
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        const QStringView resto = QStringView(nombre).mid(i);
        if (resto.startsWith(u"%25")) {
            codigo += u'%';
            i += 2;
        } else if (resto.startsWith(u"%5F")) {
            codigo += u'_';
            i += 2;
        } else {
            codigo += nombre.at(i) == u'_' ? QChar(u'/') : nombre.at(i);
        }
    }
    return codigo;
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

std::optional<CopiaLocal> leerRuta(const QString &ruta)
{
    const auto datos = leerArchivo(ruta);
    return datos ? CopiaLocal::decodificar(*datos) : std::nullopt;
}

// A file without a code is an older copy, taken for the code its name was made from.
bool esDe(const CopiaLocal &copia, const QString &codigo)
{
    return !copia.codigo || *copia.codigo == codigo;
}

// A copy of another code at the path `codigo` writes to was named by the older rule (its code
// holds "_"): it moves to its own current name first, and is never overwritten. False when it is
// still in the way.
bool dejarSitio(const QString &codigo, const QString &ruta, const QString &carpeta)
{
    const std::optional<CopiaLocal> ocupante = leerRuta(ruta);
    if (!ocupante || esDe(*ocupante, codigo))
        return true;
    return Archivos::moverSinReemplazar(ruta, rutaDe(*ocupante->codigo, carpeta)) == 0;
}

} // namespace

QString CopiaLocal::carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavorline Dravelin/sin-conexion");
}

QString CopiaLocal::nombreArchivo(const QString &codigo)
{
    QString nombre;
    for (const QChar c : codigo) {
        if (c == u'%')
            nombre += QStringLiteral("%25");
        else if (c == u'_')
            nombre += QStringLiteral("%5F");
        else
            nombre += c == u'/' ? QChar(u'_') : c;
    }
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

std::optional<QString> CopiaLocal::guardar(const QString &codigo, const QString &carpeta) const
{
    QDir().mkpath(carpeta);
    CopiaLocal copia = *this;
    copia.codigo = codigo;
    const QByteArray datos = copia.codificar();

    const QString ruta = rutaDe(codigo, carpeta);
    if (!dejarSitio(codigo, ruta, carpeta))
        return QCoreApplication::translate("CopiaLocal", "Otra copia ocupa su archivo.");
    if (!apartarSiDanada(ruta))
        return QCoreApplication::translate("CopiaLocal", "No se pudo apartar la copia dañada.");
    if (auto fallo
        = Archivos::guardarAtomico(ruta, datos, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fallo;

    // The same copy under the name it had before is superseded now.
    const QString anterior = rutaAnterior(codigo, carpeta);
    if (anterior != ruta) {
        const std::optional<CopiaLocal> vieja = leerRuta(anterior);
        if (vieja && vieja->codigo == codigo)
            QFile::remove(anterior);
    }
    return std::nullopt;
}

std::optional<CopiaLocal> CopiaLocal::leer(const QString &codigo, const QString &carpeta)
{
    const QString ruta = rutaDe(codigo, carpeta);
    const QString anterior = rutaAnterior(codigo, carpeta);
    // A copy kept under the name it had before "_" was escaped is still found there.
    const bool nueva = Archivos::existe(ruta);
    std::optional<CopiaLocal> copia = leerRuta(nueva || anterior == ruta ? ruta : anterior);
    if (copia && !esDe(*copia, codigo))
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
        const std::optional<CopiaLocal> copia = leerRuta(entrada.filePath());
        const QString codigo
            = copia && copia->codigo ? *copia->codigo : codigoDeNombre(nombre.chopped(5));
        // A code whose older file has not been replaced yet is still listed once.
        if (!resultado.contains(codigo))
            resultado.append(codigo);
    }
    return resultado;
}

void CopiaLocal::eliminar(const QString &codigo, const QString &carpeta)
{
    for (const QString &ruta : {rutaDe(codigo, carpeta), rutaAnterior(codigo, carpeta)}) {
        // Another code's copy that happens to carry this name is not touched.
        if (const std::optional<CopiaLocal> copia = leerRuta(ruta); copia && !esDe(*copia, codigo))
            continue;
        // A damaged copy is set aside rather than deleted: its unsent edits may still be
        // recovered.
        if (apartarSiDanada(ruta))
            QFile::remove(ruta);
    }
}
