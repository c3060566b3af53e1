#include "PapeleraSegura.h"

#include "comun/GuardadoSeguro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool existe(const QString &ruta)
{
    struct stat datos;
    return ::lstat(QFile::encodeName(ruta).constData(), &datos) == 0;
}

std::optional<dev_t> dispositivo(QString ruta)
{
    // The nearest folder that exists: the Trash may not have been made yet.
    for (;;) {
        struct stat datos;
        if (::stat(QFile::encodeName(ruta).constData(), &datos) == 0)
            return datos.st_dev;
        const QString padre = QFileInfo(ruta).absolutePath();
        if (padre == ruta)
            return std::nullopt;
        ruta = padre;
    }
}

QString papeleraDelUsuario()
{
    const QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return datos.isEmpty() ? QString() : datos + QStringLiteral("/Trash");
}

bool crearPrivada(const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    if (::mkdir(nombre.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(ruta).isDir() && ::access(nombre.constData(), W_OK | X_OK) == 0;
}

// The user's Trash with its two folders, made when missing. False when it cannot be, as when the
// data folder cannot be written: Qt would then fall back to the working folder.
bool prepararPapeleraDelUsuario(const QString &papelera)
{
    if (!QDir().mkpath(QFileInfo(papelera).absolutePath()))
        return false;
    return crearPrivada(papelera) && crearPrivada(papelera + QStringLiteral("/files"))
        && crearPrivada(papelera + QStringLiteral("/info"));
}

// Whether `destino` sits in a Trash's "files" folder with its record beside it in "info": the
// user's Trash, or a volume's ".Trash-<uid>" or ".Trash/<uid>".
bool enPapeleraReal(const QString &destino)
{
    const QFileInfo info(destino);
    if (!info.isAbsolute() || !existe(destino))
        return false;
    const QFileInfo archivos(info.absolutePath());
    if (archivos.fileName() != QStringLiteral("files"))
        return false;
    const QString raiz = archivos.absolutePath();
    if (!QFileInfo::exists(raiz + QStringLiteral("/info/") + info.fileName()
                           + QStringLiteral(".trashinfo"))) {
        return false;
    }
    const QString delUsuario = papeleraDelUsuario();
    if (!delUsuario.isEmpty()
        && QFileInfo(raiz).canonicalFilePath() == QFileInfo(delUsuario).canonicalFilePath()) {
        return true;
    }
    const QFileInfo carpeta(raiz);
    const QString uid = QString::number(::getuid());
    return carpeta.fileName() == QStringLiteral(".Trash-") + uid
        || (carpeta.fileName() == uid
            && QFileInfo(carpeta.absolutePath()).fileName() == QStringLiteral(".Trash"));
}

// Undoes a move that did not reach a real Trash: the file goes back, its record goes away, and
// folders the move made in the working folder are removed when empty.
void deshacer(const QString &ruta, const QString &destino, bool habiaArchivos, bool habiaInfo)
{
    if (!existe(ruta) && existe(destino))
        ::rename(QFile::encodeName(destino).constData(), QFile::encodeName(ruta).constData());
    const QFileInfo info(destino);
    const QString raiz = QFileInfo(info.absolutePath()).absolutePath();
    QFile::remove(raiz + QStringLiteral("/info/") + info.fileName() + QStringLiteral(".trashinfo"));
    if (!habiaArchivos)
        QDir().rmdir(QStringLiteral("files"));
    if (!habiaInfo)
        QDir().rmdir(QStringLiteral("info"));
}

} // namespace

namespace PapeleraSegura {

QString sinPapelera()
{
    return QCoreApplication::translate("PapeleraSegura",
                                       "La papelera del escritorio no está disponible.");
}

std::optional<QString> tirar(const QString &ruta)
{
    if (!existe(ruta))
        return GuardadoSeguro::razon(ENOENT);

    // A file on the home's volume goes to the user's Trash, which must exist before Qt is asked;
    // one on another volume goes to that volume's own, which Qt finds or makes.
    const QString delUsuario = papeleraDelUsuario();
    if (delUsuario.isEmpty())
        return sinPapelera();
    const std::optional<dev_t> deLaRuta = dispositivo(QFileInfo(ruta).absolutePath());
    const std::optional<dev_t> deLaPapelera = dispositivo(delUsuario);
    if (deLaRuta == deLaPapelera && !prepararPapeleraDelUsuario(delUsuario))
        return sinPapelera();

    const bool habiaArchivos = existe(QStringLiteral("files"));
    const bool habiaInfo = existe(QStringLiteral("info"));
    QFile archivo(ruta);
    if (!archivo.moveToTrash())
        return QCoreApplication::translate("PapeleraSegura", "No se pudo mover a la papelera.");
    const QString destino = archivo.fileName();
    if (!existe(ruta) && enPapeleraReal(destino))
        return std::nullopt;
    deshacer(ruta, QFileInfo(destino).absoluteFilePath(), habiaArchivos, habiaInfo);
    return sinPapelera();
}

} // namespace PapeleraSegura
