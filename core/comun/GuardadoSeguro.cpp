#include "GuardadoSeguro.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("GuardadoSeguro", texto);
}

// The temporary file of a destination named `base` is ".<base>.<suffix>.tmp" in the same folder,
// the suffix 1 to 7 characters of [0-9a-z] (a random 32-bit number in base 36).
constexpr qsizetype bytesAlrededorDeLaBase = 13;

// The `base` of a destination's temporary files: its name, cut so that the temporary one stays
// within the file system's limit. The writer and the sweep of dead writers' files both use it.
QString baseTemporal(const QString &nombre)
{
    return GuardadoSeguro::recortarNombre(
        nombre, GuardadoSeguro::maximoBytesNombre - bytesAlrededorDeLaBase);
}

QByteArray nombreTemporal(const QString &carpeta, const QString &base, const QString &sufijo)
{
    return QFile::encodeName(carpeta + u"/." + base + u'.' + sufijo + u".tmp");
}

bool esTemporalDe(const QByteArray &nombre, const QByteArray &base)
{
    const QByteArray inicio = '.' + base + '.';
    const QByteArray fin = ".tmp";
    if (nombre.size() <= inicio.size() + fin.size() || !nombre.startsWith(inicio)
        || !nombre.endsWith(fin))
        return false;
    const QByteArray sufijo = nombre.mid(inicio.size(), nombre.size() - inicio.size() - fin.size());
    if (sufijo.isEmpty() || sufijo.size() > 7)
        return false;
    return std::all_of(sufijo.cbegin(), sufijo.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Whether the open file `fd` is still the one named `nombre`.
bool mismoArchivo(int fd, const QByteArray &nombre)
{
    struct stat abierto;
    struct stat nombrado;
    return ::fstat(fd, &abierto) == 0 && ::lstat(nombre.constData(), &nombrado) == 0
        && abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino;
}

// Removes the temporary files that writers of the same destination left behind when they died
// halfway (a crash, a kill, a power loss). A writer holds an exclusive lock on its temporary file
// from the moment it is named until it has been renamed into place, and the system drops the lock
// when the writer dies, however it dies: a file whose lock can be taken belongs to no live writer
// and goes; one whose lock is held is being written right now and stays. Only names of the
// writer's own pattern for this destination are looked at, never another program's files.
void barrerTemporales(const QString &carpeta, const QString &base)
{
    const QByteArray ruta = QFile::encodeName(carpeta);
    const QByteArray propio = QFile::encodeName(base);
    DIR *dir = ::opendir(ruta.constData());
    if (!dir)
        return;
    while (const dirent *entrada = ::readdir(dir)) {
        const QByteArray nombre(entrada->d_name);
        if (!esTemporalDe(nombre, propio))
            continue;
        const QByteArray completo = ruta + '/' + nombre;
        // Not followed if it is a link, and not waited on if it is a pipe.
        const int fd = ::open(completo.constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat datos;
        // The name is checked again under the lock: another sweeper may have removed the file
        // and a new writer taken the name meanwhile.
        if (::fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode)
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && mismoArchivo(fd, completo))
            ::unlink(completo.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// A file descriptor that is closed on every way out, and a temporary name that is removed
// unless the file was renamed into place.
class Temporal
{
public:
    ~Temporal()
    {
        if (!m_nombre.isEmpty())
            ::unlink(m_nombre.constData());
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_cerrojo >= 0)
            ::close(m_cerrojo);
    }

    // Creates a new file with a name no one has, in `carpeta`, readable and writable by its owner
    // alone, and locked (see `barrerTemporales`). The errno of the failure, or 0.
    int crear(const QString &carpeta, const QString &base)
    {
        for (int intento = 0; intento < 100; ++intento) {
            const QString sufijo = QString::number(QRandomGenerator::global()->generate(), 36);
            const QByteArray nombre = nombreTemporal(carpeta, base, sufijo);
            // 0600 from the start: nobody else can open the file while it holds part of the
            // bytes, whatever mode it gets once whole.
            const int fd = ::open(nombre.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                if (errno != EEXIST)
                    return errno;
                continue;
            }
            int bloqueo = 0;
            do
                bloqueo = ::flock(fd, LOCK_EX);
            while (bloqueo != 0 && errno == EINTR);
            // A sweeper that opened the name before the lock was taken may have removed it: the
            // name is then no longer this file's, and another one is made. On a file system
            // without locks the file stays unlocked; no sweeper can lock it there either, so
            // none removes it.
            if (bloqueo == 0 && !mismoArchivo(fd, nombre)) {
                ::close(fd);
                continue;
            }
            // The lock lives with the open file, and this second descriptor keeps it after the
            // first is closed, until the file has its place.
            m_cerrojo = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (m_cerrojo < 0) {
                const int error = errno;
                ::unlink(nombre.constData());
                ::close(fd);
                return error;
            }
            m_fd = fd;
            m_nombre = nombre;
            return 0;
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
    int m_cerrojo = -1;
    QByteArray m_nombre;
};

// How many UTF-16 units of `texto`, from its start, take at most `bytes` bytes on disk, counted
// by code point so that a surrogate pair is never split. Names are UTF-8 on disk (what
// QFile::encodeName gives); a lone surrogate counts as the three bytes of its replacement. The
// bytes the units take go to `usados` when given.
qsizetype unidadesQueCaben(QStringView texto, qsizetype bytes, qsizetype *usados = nullptr)
{
    qsizetype suma = 0;
    qsizetype unidades = 0;
    while (unidades < texto.size()) {
        const char32_t punto = texto.at(unidades).isHighSurrogate() && unidades + 1 < texto.size()
                && texto.at(unidades + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(texto.at(unidades), texto.at(unidades + 1))
            : char32_t(texto.at(unidades).unicode());
        const qsizetype largo = punto < 0x80 ? 1 : punto < 0x800 ? 2 : punto < 0x10000 ? 3 : 4;
        if (suma + largo > bytes)
            break;
        suma += largo;
        unidades += QChar::requiresSurrogates(punto) ? 2 : 1;
    }
    if (usados)
        *usados = suma;
    return unidades;
}

// The mode a new file gets when nothing else decides: 0666 narrowed by the umask, read without
// changing it (setting it to read it would race with other threads creating files).
mode_t modoNuevo()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly)) {
        for (QByteArray linea = estado.readLine(); !linea.isEmpty(); linea = estado.readLine()) {
            if (!linea.startsWith("Umask:"))
                continue;
            bool leida = false;
            const uint mascara = linea.mid(6).trimmed().toUInt(&leida, 8);
            if (leida)
                return 0666 & ~mode_t(mascara);
        }
    }
    return 0644;
}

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

    const QString base = baseTemporal(info.fileName());
    barrerTemporales(info.absolutePath(), base);
    Temporal temporal;
    if (const int error = temporal.crear(info.absolutePath(), base))
        return razon(error);

    if (const int error = escribirTodo(temporal.fd(), datos))
        return razon(error);
    // A disk that takes the bytes into its cache may still fail to store them.
    if (::fsync(temporal.fd()) != 0)
        return razon(errno);

    // The file's own mode, set once it is whole and before it takes the destination's name.
    mode_t modo = 0;
    struct stat anterior;
    if (permisos)
        modo = modoDe(permisos);
    else if (::stat(QFile::encodeName(destino).constData(), &anterior) == 0)
        modo = anterior.st_mode & 07777;
    else
        modo = modoNuevo();
    if (::fchmod(temporal.fd(), modo) != 0)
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
    case EEXIST:
        return tr("Ya hay un archivo o una carpeta con ese nombre.");
    case EIO:
        return tr("El disco no respondió al escribir.");
    case ENAMETOOLONG:
        return tr("El nombre del archivo es demasiado largo.");
    default:
        return tr("No se pudo escribir en el disco (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(numeroError)));
    }
}

QString recortarNombre(const QString &nombre, qsizetype bytes)
{
    if (unidadesQueCaben(nombre, bytes) == nombre.size())
        return nombre;
    // The cut falls between characters as a reader sees them, so that a flag, an emoji sequence
    // or a letter with a combining accent never loses its tail.
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, nombre);
    qsizetype fin = 0;
    qsizetype usados = 0;
    for (qsizetype siguiente = limites.toNextBoundary(); siguiente != -1;
         siguiente = limites.toNextBoundary()) {
        const QStringView caracter = QStringView(nombre).sliced(fin, siguiente - fin);
        qsizetype suyos = 0;
        if (unidadesQueCaben(caracter, bytes - usados, &suyos) < caracter.size()) {
            // A first character longer than the whole budget (a letter under hundreds of marks)
            // is cut inside, rather than leave a name with nothing before its extension.
            if (fin == 0)
                return nombre.left(unidadesQueCaben(caracter, bytes));
            break;
        }
        usados += suyos;
        fin = siguiente;
    }
    return nombre.left(fin);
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
