#include "GuardadoSeguro.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("GuardadoSeguro", texto);
}

// A file descriptor that is closed on every way out, and a temporary name that is removed
// unless the file was renamed into place.
class Temporal
{
public:
    ~Temporal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_nombre.isEmpty())
            ::unlink(m_nombre.constData());
    }

    // Creates a new file with a name no one has, in `carpeta`. The errno of the failure, or 0.
    int crear(const QString &carpeta, const QString &base)
    {
        for (int intento = 0; intento < 100; ++intento) {
            const QString sufijo = QString::number(QRandomGenerator::global()->generate(), 36);
            const QByteArray nombre
                = QFile::encodeName(carpeta + u"/." + base + u'.' + sufijo + u".tmp");
            // 0666 as any new file gets, narrowed by the user's umask.
            const int fd
                = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_nombre = nombre;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }
    const QByteArray &nombre() const { return m_nombre; }

    // The errno of a failed close; the descriptor is gone either way.
    int cerrar()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    // The file now has its place: nothing to remove any more.
    void soltar() { m_nombre.clear(); }

private:
    int m_fd = -1;
    QByteArray m_nombre;
};

mode_t modoDe(QFileDevice::Permissions permisos)
{
    mode_t modo = 0;
    if (permisos & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        modo |= S_IRUSR;
    if (permisos & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        modo |= S_IWUSR;
    if (permisos & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        modo |= S_IXUSR;
    if (permisos & QFileDevice::ReadGroup)
        modo |= S_IRGRP;
    if (permisos & QFileDevice::WriteGroup)
        modo |= S_IWGRP;
    if (permisos & QFileDevice::ExeGroup)
        modo |= S_IXGRP;
    if (permisos & QFileDevice::ReadOther)
        modo |= S_IROTH;
    if (permisos & QFileDevice::WriteOther)
        modo |= S_IWOTH;
    if (permisos & QFileDevice::ExeOther)
        modo |= S_IXOTH;
    return modo;
}

// Every byte, or the errno of why not. A write may take fewer bytes than asked without an error
// (a size limit reached halfway): the next one then says why.
int escribirTodo(int fd, const QByteArray &datos)
{
    const char *resto = datos.constData();
    qsizetype faltan = datos.size();
    while (faltan > 0) {
        const ssize_t escritos = ::write(fd, resto, static_cast<size_t>(faltan));
        if (escritos < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (escritos == 0)
            return EIO;
        resto += escritos;
        faltan -= escritos;
    }
    return 0;
}

} // namespace

namespace GuardadoSeguro {

std::optional<QString> escribir(const QString &ruta, const QByteArray &datos,
                                QFileDevice::Permissions permisos)
{
    QFileInfo info(ruta);
    // A link is written through, as editors do: the link stays and its target gets the bytes.
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        info = QFileInfo(info.symLinkTarget());
    const QString destino = info.absoluteFilePath();
    if (info.isDir())
        return razon(EISDIR);

    Temporal temporal;
    // The name is cut so that the temporary one stays within the file system's limit.
    if (const int error = temporal.crear(info.absolutePath(), info.fileName().left(100)))
        return razon(error);

    // Set before the rename, so the file is never readable with looser permissions.
    struct stat anterior;
    if (permisos) {
        if (::fchmod(temporal.fd(), modoDe(permisos)) != 0)
            return razon(errno);
    } else if (::stat(QFile::encodeName(destino).constData(), &anterior) == 0) {
        if (::fchmod(temporal.fd(), anterior.st_mode & 07777) != 0)
            return razon(errno);
    }

    if (const int error = escribirTodo(temporal.fd(), datos))
        return razon(error);
    // A disk that takes the bytes into its cache may still fail to store them.
    if (::fsync(temporal.fd()) != 0)
        return razon(errno);
    if (const int error = temporal.cerrar())
        return razon(error);
    if (::rename(temporal.nombre().constData(), QFile::encodeName(destino).constData()) != 0)
        return razon(errno);
    temporal.soltar();
    // Without this, a power loss may roll the rename back.
    sincronizarCarpeta(info.absolutePath());
    return std::nullopt;
}

QString aviso(const QString &ruta, const QString &razon)
{
    return tr("No se pudo guardar «%1»: %2").arg(QFileInfo(ruta).fileName(), razon);
}

std::optional<QString> guardar(const QString &ruta, const QByteArray &datos,
                               QFileDevice::Permissions permisos)
{
    const std::optional<QString> fallo = escribir(ruta, datos, permisos);
    if (!fallo)
        return std::nullopt;
    return aviso(ruta, *fallo);
}

QString razon(int numeroError)
{
    switch (numeroError) {
    case ENOSPC:
        return tr("No queda espacio en el disco.");
    case EFBIG:
        return tr("El archivo es más grande de lo que el disco permite.");
    case EDQUOT:
        return tr("Se agotó el espacio que el disco te asigna.");
    case EACCES:
    case EPERM:
        return tr("No tienes permiso para escribir en esa carpeta.");
    case EROFS:
        return tr("El disco es de solo lectura.");
    case ENOENT:
    case ENOTDIR:
        return tr("La carpeta no existe.");
    case EISDIR:
        return tr("Ya hay una carpeta con ese nombre.");
    case EIO:
        return tr("El disco no respondió al escribir.");
    default:
        return tr("No se pudo escribir en el disco (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(numeroError)));
    }
}

void sincronizarCarpeta(const QString &ruta)
{
    const int carpeta
        = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta < 0)
        return;
    ::fsync(carpeta);
    ::close(carpeta);
}

} // namespace GuardadoSeguro
