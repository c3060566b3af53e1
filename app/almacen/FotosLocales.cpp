#include "FotosLocales.h"

#include "almacen/CopiaLocal.h"
#include "almacen/ErrorArchivo.h"
#include "comun/GuardadoSeguro.h"
#include "comun/PapeleraSegura.h"
#include "plataforma/FotoHeic.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("FotosLocales", texto);
}

constexpr int calidadJpeg = 82;

// The file a stored name stands for: its last path component inside the folder. A value whose
// last component could name the folder itself or its parent stands for nothing.
std::optional<QString> rutaDe(const QString &nombre)
{
    const QString ultimo = nombre.section(u'/', -1);
    if (ultimo.isEmpty() || ultimo == u"." || ultimo == u"..")
        return std::nullopt;
    return FotosLocales::carpeta() + u'/' + ultimo;
}

std::optional<QByteArray> leerTodo(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    return archivo.readAll();
}

// Every ".guion" file (extension in any case) under `carpeta`, hidden files and folders
// included. Nothing when the folder, or any folder below it, cannot be listed: a script there
// might name a photo. Linked folders are not followed, so a link cannot make the walk endless.
std::optional<QStringList> guionesBajo(const QString &carpeta)
{
    QStringList guiones;
    QStringList porRecorrer {carpeta};
    while (!porRecorrer.isEmpty()) {
        const QString actual = porRecorrer.takeLast();
        const QFileInfo info(actual);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            return std::nullopt;
        const QFileInfoList entradas = QDir(actual).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entrada : entradas) {
            if (entrada.isDir() && !entrada.isSymLink())
                porRecorrer.append(entrada.filePath());
            else if (entrada.suffix().compare(u"guion", Qt::CaseInsensitive) == 0)
                guiones.append(entrada.filePath());
        }
    }
    return guiones;
}

// Base64 read strictly: a text with anything outside the alphabet (a letter beyond Latin-1
// included, which becomes "?") is no data.
std::optional<QByteArray> decodificado(const QString &texto)
{
    QByteArray::FromBase64Result resultado
        = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!resultado)
        return std::nullopt;
    return std::move(resultado.decoded);
}

// The texts that may name a photo: every script file and, of every offline copy, its state and
// its unsent updates, decoded. Nothing when one of them cannot be read. A copies folder that
// does not exist holds no copy.
std::optional<QList<QByteArray>> referencias(const QString &guiones, const QString &copias)
{
    QList<QByteArray> textos;
    const std::optional<QStringList> archivos = guionesBajo(guiones);
    if (!archivos)
        return std::nullopt;
    for (const QString &ruta : *archivos) {
        std::optional<QByteArray> contenido = leerTodo(ruta);
        if (!contenido)
            return std::nullopt;
        textos.append(std::move(*contenido));
    }

    const QFileInfoList entradas
        = QDir(copias).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entrada : entradas) {
        // Compared with its case: the copies are written in lower case, so anything else is not
        // one of them.
        if (entrada.suffix() != u"json")
            continue;
        const std::optional<QByteArray> contenido = leerTodo(entrada.filePath());
        if (!contenido)
            return std::nullopt;
        const std::optional<CopiaLocal> copia = CopiaLocal::decodificar(*contenido);
        if (!copia)
            return std::nullopt;
        if (std::optional<QByteArray> estado = decodificado(copia->estado))
            textos.append(std::move(*estado));
        for (const QString &pendiente : copia->pendientes) {
            if (std::optional<QByteArray> actualizacion = decodificado(pendiente))
                textos.append(std::move(*actualizacion));
        }
    }
    return textos;
}

} // namespace

namespace FotosLocales {

QString carpeta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tavorline Dravelin/Fotos");
}

std::optional<QByteArray> comprimir(const QByteArray &datos, int ladoMaximo)
{
    if (ladoMaximo < 1)
        return std::nullopt;
    QBuffer entrada;
    entrada.setData(datos);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada);
    lector.setAutoTransform(true);
    // Decoded at the reduced size where the format allows it (JPEG does), so a large photo never
    // becomes a full-size bitmap. The bound holds whichever way the photo turns.
    const QSize original = lector.size();
    if (original.isValid() && std::max(original.width(), original.height()) > ladoMaximo)
        lector.setScaledSize(original.scaled(ladoMaximo, ladoMaximo, Qt::KeepAspectRatio));
    QImage imagen = lector.read();
    // No image plugin of Qt reads HEIC here.
    if (imagen.isNull() && FotoHeic::es(datos))
        imagen = FotoHeic::imagen(datos);
    if (imagen.isNull())
        return std::nullopt;
    if (std::max(imagen.width(), imagen.height()) > ladoMaximo)
        imagen
            = imagen.scaled(ladoMaximo, ladoMaximo, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // A fresh opaque image: transparent areas become white, and nothing of the original's
    // metadata (orientation, texts, colour profile) comes along.
    QImage lienzo(imagen.size(), QImage::Format_RGB32);
    lienzo.fill(Qt::white);
    {
        QPainter pintor(&lienzo);
        pintor.drawImage(0, 0, imagen);
    }
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&salida, "jpeg");
    escritor.setQuality(calidadJpeg);
    if (!escritor.write(lienzo))
        return std::nullopt;
    return salida.data();
}

QString sinFormato()
{
    return tr("No se pudo abrir el archivo porque no tiene el formato correcto.");
}

QString guardar(const QByteArray &datos)
{
    const std::optional<QByteArray> jpeg = comprimir(datos, ladoGuardado);
    if (!jpeg)
        throw ErrorArchivo(sinFormato());
    const QString destino = carpeta();
    if (!QDir().mkpath(destino))
        throw ErrorArchivo(tr("No se pudo crear la carpeta de las fotos."));
    const QString nombre
        = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".jpg");
    if (const std::optional<QString> fallo
        = GuardadoSeguro::guardar(destino + u'/' + nombre, *jpeg))
        throw ErrorArchivo(*fallo);
    return nombre;
}

QImage imagen(const QString &nombre)
{
    const std::optional<QString> ruta = rutaDe(nombre);
    if (!ruta || !QFileInfo(*ruta).isFile())
        return {};
    return QImage(*ruta);
}

std::optional<QByteArray> datos(const QString &nombre)
{
    const std::optional<QString> ruta = rutaDe(nombre);
    if (!ruta || !QFileInfo(*ruta).isFile())
        return std::nullopt;
    return leerTodo(*ruta);
}

void quitar(const QString &nombre)
{
    const std::optional<QString> ruta = rutaDe(nombre);
    if (!ruta)
        return;
    const QFileInfo info(*ruta);
    if (info.isFile() || info.isSymLink())
        QFile::remove(*ruta);
}

void aLaPapeleraDelSistema(const QString &ruta)
{
    // The clean-up runs unseen; a photo that could not go stays and is tried at the next run.
    if (const std::optional<QString> fallo = PapeleraSegura::tirar(ruta))
        qWarning("foto huérfana: %s", qUtf8Printable(*fallo));
}

void limpiarHuerfanas(const QString &guiones, const QString &copias, const QSet<QString> &posters,
                      double dias, const QString &fotos, const Tirar &tirar)
{
    const QDir carpetaFotos(fotos);
    if (!carpetaFotos.exists())
        return;
    const QFileInfoList entradas = carpetaFotos.entryInfoList(QDir::Files, QDir::Name);
    const QDateTime corte
        = QDateTime::currentDateTimeUtc().addMSecs(-qint64(dias * 86400.0 * 1000.0));

    QList<QFileInfo> candidatas;
    for (const QFileInfo &entrada : entradas) {
        if (posters.contains(entrada.fileName()))
            continue;
        // A date that cannot be read counts as now: such a photo is never thrown away.
        const QDateTime modificada = entrada.lastModified();
        if (modificada.isValid() && modificada < corte)
            candidatas.append(entrada);
    }
    // Nothing else is read unless some photo might go.
    if (candidatas.isEmpty())
        return;

    const std::optional<QList<QByteArray>> textos = referencias(guiones, copias);
    if (!textos)
        return;
    for (const QFileInfo &candidata : std::as_const(candidatas)) {
        const QByteArray nombre = candidata.fileName().toUtf8();
        const bool nombrada
            = std::any_of(textos->cbegin(), textos->cend(),
                          [&nombre](const QByteArray &texto) { return texto.contains(nombre); });
        if (!nombrada)
            tirar(candidata.filePath());
    }
}

} // namespace FotosLocales
