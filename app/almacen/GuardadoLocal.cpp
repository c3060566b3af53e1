#include "GuardadoLocal.h"

#include "colaboracion/DocumentoNucleo.h"
#include "colaboracion/NucleoColaboracion.h"
#include "comun/GuardadoSeguro.h"
#include "comun/PapeleraSegura.h"
#include "plataforma/Archivos.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("GuardadoLocal", texto);
}

const QString prefijoId = QStringLiteral("archivo:");
const QString extension = QStringLiteral(".guion");
const QString nombrePapelera = QStringLiteral(".Papelera");
// When each script entered the local trash, by file name. Linux records no "date added", and a
// moved file keeps its modification date, so without this an old script would leave the trash
// the moment it entered it. The leading dot keeps it out of the trash listing.
const QString nombreIndice = QStringLiteral(".borrados.json");
constexpr int diasEnPapelera = 30;
// How many numbered names a search for a free one tries. A folder holds a few scripts of one
// name, not thousands: past this many, something other than a full folder is answering, and the
// search fails with a reason rather than go on for ever.
constexpr int nombresPorProbar = 10000;

void remapear(const QString &anterior, const QString &nuevo)
{
    Q_EMIT GuardadoLocal::avisador().remapeado(anterior, nuevo);
}

QString idDe(const QString &ruta)
{
    return prefijoId + ruta;
}

QString unir(const QString &carpeta, const QString &nombre)
{
    if (carpeta.endsWith(u'/'))
        return carpeta + nombre;
    return carpeta + u'/' + nombre;
}

// The root as an absolute path without a trailing "/", links left as they are.
QString raiz()
{
    return QDir::cleanPath(QFileInfo(GuardadoLocal::carpeta()).absoluteFilePath());
}

QString rutaPapelera()
{
    return unir(raiz(), nombrePapelera);
}

bool esGuion(const QFileInfo &info)
{
    return info.suffix().toLower() == QLatin1String("guion");
}

// Links resolved when the path exists; otherwise only made absolute and clean.
QString resuelta(const QString &ruta)
{
    const QFileInfo info(ruta);
    const QString canonica = info.canonicalFilePath();
    return canonica.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonica;
}

void crearConPadres(const QString &carpeta)
{
    errno = 0;
    if (QDir().mkpath(carpeta))
        return;
    throw ErrorArchivo::deSistema(errno != 0 ? errno : EIO);
}

void moverOFallar(const QString &origen, const QString &destino)
{
    if (const int error = Archivos::moverSinReemplazar(origen, destino))
        throw ErrorArchivo::deSistema(error);
}

QString numerado(const QString &base, int numero)
{
    return numero == 1 ? base : base + QStringLiteral(" (%1)").arg(numero);
}

ErrorArchivo sinNombreLibre(const QString &nombre)
{
    return ErrorArchivo(
        QCoreApplication::translate("GuardadoLocal",
                                    "No queda ningún nombre libre para «%1» en esta carpeta.")
            .arg(nombre));
}

// The free names of a base in a folder: "base<sufijo>.guion", "base<sufijo> (2).guion" … A base
// too long for the file system (a long title) is cut before the rest, which stays whole.
QString candidato(const QString &carpeta, const QString &base, int numero,
                  const QString &sufijo = {})
{
    const QString cola = sufijo + numerado({}, numero) + extension;
    const qsizetype cabe = GuardadoSeguro::maximoBytesNombre - QFile::encodeName(cola).size();
    return unir(carpeta, GuardadoSeguro::recortarNombre(base, cabe) + cola);
}

// The first number whose name is free (see `candidato`).
int libre(const QString &carpeta, const QString &base, const QString &sufijo = {})
{
    for (int numero = 1; numero <= nombresPorProbar; ++numero) {
        if (!Archivos::existe(candidato(carpeta, base, numero, sufijo)))
            return numero;
    }
    throw sinNombreLibre(base + sufijo);
}

// Moves a file to the first free name; a name taken between the check and the move is skipped.
QString moverALibre(const QString &archivo, const QString &carpeta, const QString &base)
{
    for (int numero = 1; numero <= nombresPorProbar; ++numero) {
        const QString ruta = candidato(carpeta, base, numero);
        if (Archivos::existe(ruta))
            continue;
        const int error = Archivos::moverSinReemplazar(archivo, ruta);
        if (error == EEXIST)
            continue;
        if (error != 0)
            throw ErrorArchivo::deSistema(error);
        return ruta;
    }
    throw sinNombreLibre(base);
}

QString sinSeparadores(QString nombre)
{
    nombre.replace(u'/', u'-').replace(u':', u'-');
    return nombre;
}

// Whether the UTF-16 unit at `i` is half of a surrogate pair whose other half is missing. Such a
// unit has no UTF-8 form: the file system's encoding writes U+FFFD in its place, and toUtf8 a "?".
bool esSuplenteSuelto(QStringView texto, qsizetype i)
{
    const QChar unidad = texto[i];
    if (unidad.isHighSurrogate())
        return i + 1 == texto.size() || !texto[i + 1].isLowSurrogate();
    if (unidad.isLowSurrogate())
        return i == 0 || !texto[i - 1].isHighSurrogate();
    return false;
}

// Control characters become "-" in a file's name. The system reads a name only up to a NUL, so
// with one the file would land under a shorter name, without its extension, and every longer
// name would seem taken. A lone surrogate becomes "-" too: on disk it would be U+FFFD, so the
// file would be listed under another name than the one it was made with.
QString sinControles(QString nombre)
{
    for (qsizetype i = 0; i < nombre.size(); ++i) {
        if (nombre[i].category() == QChar::Other_Control || esSuplenteSuelto(nombre, i))
            nombre[i] = u'-';
    }
    return nombre;
}

QString limpiarTitulo(const std::optional<QString> &titulo)
{
    return sinSeparadores(titulo && !titulo->isEmpty()
                              ? *titulo
                              : QCoreApplication::translate("GuardadoLocal", "Sin título"));
}

// The name of a new script's file, from its title. A leading dot would hide the file, and the
// library lists no hidden file: an imported ".notas.fountain" would vanish.
QString nombreDeTitulo(const QString &titulo)
{
    QString nombre = sinControles(titulo);
    for (qsizetype i = 0; i < nombre.size() && nombre.at(i) == u'.'; ++i)
        nombre[i] = u'-';
    return nombre;
}

QString limpiarNombre(const QString &nombre)
{
    const QString limpio = sinControles(sinSeparadores(nombre.trimmed()));
    if (limpio.isEmpty() || limpio.startsWith(u'.'))
        throw ErrorArchivo::nombreInvalido();
    return limpio;
}

// Characters XML 1.0 cannot hold (most control characters, lone surrogates) are left out, as the
// exporter of ".guion" files does; tabs and line breaks are written as references so that the
// reader's attribute normalisation keeps them.
QString paraAtributoXml(const QString &texto)
{
    QString escrito;
    escrito.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar caracter = texto[i];
        const char16_t unidad = caracter.unicode();
        if (esSuplenteSuelto(texto, i))
            continue;
        if (unidad == u'&')
            escrito += QLatin1String("&amp;");
        else if (unidad == u'"')
            escrito += QLatin1String("&quot;");
        else if (unidad == u'<')
            escrito += QLatin1String("&lt;");
        else if (unidad == u'\t' || unidad == u'\n' || unidad == u'\r')
            escrito += QStringLiteral("&#%1;").arg(int(unidad));
        else if (unidad >= 0x20 && unidad != 0xFFFE && unidad != 0xFFFF)
            escrito += caracter;
    }
    return escrito;
}

QByteArray guionMinimo(const QString &titulo)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Guion version=\"1\" plataforma=\"\"><Metadatos titulo=\"")
        + paraAtributoXml(titulo).toUtf8()
        + QByteArrayLiteral("\"/><Contenido><Elemento tipo=\"scene_heading\"><Texto></Texto>"
                            "</Elemento></Contenido></Guion>");
}

void escribirAtomico(const QString &ruta, const QByteArray &datos)
{
    if (const std::optional<QString> fallo = Archivos::guardarAtomico(ruta, datos))
        throw ErrorArchivo(*fallo);
}

// Writes a new minimal script titled `titulo` followed by `sufijo` into a folder path, under a
// free name made from them, and returns its id. A title too long for a file's name loses its
// end, never the suffix.
QString crearGuion(const QString &enCarpeta, const QString &titulo, const QString &sufijo)
{
    const QString destino = GuardadoLocal::urlDeCarpeta(enCarpeta);
    // The reason alone ("El disco es de solo lectura.") says neither what failed nor where: the
    // sentence before it does.
    try {
        crearConPadres(destino);
        const QString base = nombreDeTitulo(titulo);
        const int numero = libre(destino, base, sufijo);
        const QString ruta = candidato(destino, base, numero, sufijo);
        // The file's name may have been cut or changed; the title inside is whole.
        escribirAtomico(ruta, guionMinimo(numerado(titulo + sufijo, numero)));
        return idDe(ruta);
    } catch (const ErrorArchivo &error) {
        throw ErrorArchivo(QCoreApplication::translate(
                               "GuardadoLocal", "No se pudo crear el guion en la carpeta «%1»: %2")
                               .arg(QDir::toNativeSeparators(destino), error.descripcion()));
    }
}

GuionResumen resumenDe(const QFileInfo &info)
{
    GuionResumen resumen;
    resumen.id = idDe(info.filePath());
    resumen.titulo = info.completeBaseName();
    resumen.rol = QStringLiteral("propietario");
    resumen.archivado = false;
    resumen.canal = QString();
    resumen.tieneDocumento = true;
    if (const QDateTime fecha = info.lastModified(); fecha.isValid())
        resumen.actualizado = fecha.toUTC().toString(Qt::ISODate);
    return resumen;
}

QFileInfoList entradas(const QString &carpeta, QDir::Filters filtros)
{
    return QDir(carpeta).entryInfoList(filtros | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Visits everything under a folder, hidden entries included, parents before their contents.
// Links to folders are visited but not entered.
void recorrerTodo(const QString &carpeta, const std::function<void(const QFileInfo &)> &visitar)
{
    const auto todas = entradas(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QFileInfo &entrada : todas) {
        visitar(entrada);
        if (entrada.isDir() && !entrada.isSymLink())
            recorrerTodo(entrada.filePath(), visitar);
    }
}

void listarEn(const QString &carpeta, QList<GuionResumen> &guiones)
{
    for (const QFileInfo &entrada : entradas(carpeta, QDir::Files | QDir::Dirs)) {
        if (entrada.isDir() && !entrada.isSymLink())
            listarEn(entrada.filePath(), guiones);
        else if (entrada.isFile() && esGuion(entrada))
            guiones.append(resumenDe(entrada));
    }
}

// Removes a tree that holds only folders; rmdir never takes a file with it.
void quitarCarpetasVacias(const QString &carpeta)
{
    for (const QFileInfo &hija : entradas(carpeta, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        quitarCarpetasVacias(hija.filePath());
    errno = 0;
    if (!QDir().rmdir(carpeta))
        throw ErrorArchivo::deSistema(errno != 0 ? errno : EIO);
}

// The file browser's order. The C locale would compare digits as text, so it gives way to a
// real one there.
QCollator collatorCarpetas()
{
    QLocale idioma;
    if (idioma.language() == QLocale::C)
        idioma = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(idioma);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

QJsonObject leerIndice()
{
    QFile archivo(unir(rutaPapelera(), nombreIndice));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(archivo.readAll()).object();
}

// Best effort: when the index cannot be written, the time of the move itself (the file's status
// change time) still tells when the script entered the trash.
void escribirIndice(const QJsonObject &indice)
{
    Archivos::guardarAtomico(unir(rutaPapelera(), nombreIndice),
                             QJsonDocument(indice).toJson(QJsonDocument::Compact));
}

void anotarEnIndice(const QString &nombre, const std::optional<QDateTime> &fecha)
{
    QJsonObject indice = leerIndice();
    if (fecha)
        indice.insert(nombre, fecha->toUTC().toString(Qt::ISODateWithMs));
    else if (indice.contains(nombre))
        indice.remove(nombre);
    else
        return;
    escribirIndice(indice);
}

QDateTime fechaDeBorrado(const QJsonObject &indice, const QFileInfo &entrada,
                         const QDateTime &ahora)
{
    const QDateTime anotada
        = QDateTime::fromString(indice.value(entrada.fileName()).toString(), Qt::ISODateWithMs);
    if (anotada.isValid())
        return anotada;
    if (const QDateTime movida = entrada.metadataChangeTime(); movida.isValid())
        return movida;
    if (const QDateTime editada = entrada.lastModified(); editada.isValid())
        return editada;
    return ahora;
}

// Whole days from one moment to another on the local calendar: 23:00 to 01:00 the next day is
// no day yet.
qint64 diasEntre(const QDateTime &desde, const QDateTime &hasta)
{
    const QDateTime inicio = desde.toLocalTime();
    const QDateTime fin = hasta.toLocalTime();
    qint64 dias = inicio.date().daysTo(fin.date());
    if (dias > 0 && inicio.addDays(dias) > fin)
        --dias;
    else if (dias < 0 && inicio.addDays(dias) < fin)
        ++dias;
    return dias;
}

// Renames a file to another spelling of its own name on a file system that ignores letter case,
// where the target "exists" because it is the file itself. Goes through a hidden name.
int cambiarMayusculas(const QString &archivo, const QString &destino)
{
    const QString intermedio = unir(QFileInfo(archivo).path(),
                                    u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (const int error = Archivos::moverSinReemplazar(archivo, intermedio))
        return error;
    const int error = Archivos::moverSinReemplazar(intermedio, destino);
    if (error != 0)
        Archivos::moverSinReemplazar(intermedio, archivo);
    return error;
}

} // namespace

namespace GuardadoLocal {

size_t qHash(const Carpeta &carpeta, size_t semilla)
{
    size_t valor = qHashMulti(semilla, carpeta.id, carpeta.hijas.has_value());
    if (carpeta.hijas)
        valor = qHashRange(carpeta.hijas->cbegin(), carpeta.hijas->cend(), valor);
    return valor;
}

NombreOcupado::NombreOcupado()
    : Error(QCoreApplication::translate("GuardadoLocal",
                                        "Ya hay un guion con ese nombre en esta carpeta."))
{ }

Avisador &avisador()
{
    static QPointer<Avisador> avisador;
    if (!avisador)
        avisador = new Avisador(QCoreApplication::instance());
    return *avisador;
}

QString carpeta()
{
    const QString elegida = QSettings().value(QStringLiteral("carpetaLocal")).toString();
    if (!elegida.isEmpty())
        return elegida;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Tavorline Dravelin");
}

bool activo()
{
    return QSettings().value(QStringLiteral("modoGuardado")).toString() == QLatin1String("local");
}

QString urlDeCarpeta(const QString &ruta)
{
    return ruta.isEmpty() ? raiz() : unir(raiz(), ruta);
}

QString relativa(const QString &carpeta)
{
    QString prefijo = resuelta(raiz());
    if (!prefijo.endsWith(u'/'))
        prefijo += u'/';
    const QString dada = resuelta(carpeta);
    if (!dada.startsWith(prefijo))
        return {};
    QString ruta = dada.mid(prefijo.size());
    while (ruta.endsWith(u'/'))
        ruta.chop(1);
    return ruta;
}

QString nuevo(const QString &enCarpeta, const std::optional<QString> &titulo)
{
    return crearGuion(enCarpeta, limpiarTitulo(titulo), QString());
}

QString rescatar(NucleoColaboracion &nucleo, const QString &estado, const QStringList &pendientes,
                 const QJsonObject &datos)
{
    const DocumentoNucleo temporal(nucleo, nucleo.abrir(estado, pendientes));
    const QString texto
        = nucleo.exportar(temporal, QStringLiteral("guion"),
                          QJsonDocument(datos).toJson(QJsonDocument::Compact), true);
    const QString titulo = datos.value(QStringLiteral("titulo")).toString();
    // The suffix says the work in the file never reached the service: a long title gives way to
    // it.
    const QString ruta
        = crearGuion(QString(), sinSeparadores(titulo), QStringLiteral(" (sin enviar)"))
              .mid(prefijoId.size());
    if (const std::optional<QString> fallo = Archivos::guardarAtomico(ruta, texto.toUtf8())) {
        // The new script would stand empty under a title that says the work is in it.
        QFile::remove(ruta);
        throw ErrorArchivo(*fallo);
    }
    return ruta;
}

QList<GuionResumen> listar()
{
    QList<GuionResumen> guiones;
    listarEn(raiz(), guiones);
    return guiones;
}

QList<Carpeta> carpetas(const QString &enCarpeta)
{
    QList<Carpeta> lista;
    for (const QFileInfo &entrada :
         entradas(urlDeCarpeta(enCarpeta), QDir::Dirs | QDir::NoSymLinks)) {
        if (!entrada.suffix().isEmpty())
            continue;
        Carpeta carpeta;
        carpeta.id
            = enCarpeta.isEmpty() ? entrada.fileName() : enCarpeta + u'/' + entrada.fileName();
        if (auto hijas = carpetas(carpeta.id); !hijas.isEmpty())
            carpeta.hijas = std::move(hijas);
        lista.append(std::move(carpeta));
    }
    const QCollator collator = collatorCarpetas();
    const auto nombre = [](const Carpeta &c) {
        return c.id.mid(c.id.lastIndexOf(u'/') + 1);
    };
    std::stable_sort(lista.begin(), lista.end(), [&](const Carpeta &a, const Carpeta &b) {
        return collator.compare(nombre(a), nombre(b)) < 0;
    });
    return lista;
}

QString crearCarpeta(const QString &enCarpeta)
{
    const QString padre = urlDeCarpeta(enCarpeta);
    const QString base = tr("Nueva carpeta");
    for (int numero = 1; numero <= nombresPorProbar; ++numero) {
        const QString nombre = numero == 1 ? base : base + u' ' + QString::number(numero);
        if (Archivos::existe(unir(padre, nombre)))
            continue;
        crearConPadres(unir(padre, nombre));
        return enCarpeta.isEmpty() ? nombre : enCarpeta + u'/' + nombre;
    }
    throw sinNombreLibre(base);
}

QString renombrarCarpeta(const QString &ruta, const QString &nombre)
{
    const QString limpio = limpiarNombre(nombre);
    const qsizetype barra = ruta.lastIndexOf(u'/');
    const QString nueva = barra < 0 ? limpio : ruta.left(barra) + u'/' + limpio;
    if (nueva == ruta)
        return ruta;
    moverOFallar(urlDeCarpeta(ruta), urlDeCarpeta(nueva));
    return nueva;
}

void eliminarCarpeta(const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    const QString carpeta = urlDeCarpeta(ruta);

    QStringList guiones;
    recorrerTodo(carpeta, [&](const QFileInfo &entrada) {
        if ((!entrada.isDir() || entrada.isSymLink()) && esGuion(entrada))
            guiones.append(entrada.filePath());
    });
    for (const QString &guion : std::as_const(guiones))
        aLaPapelera(guion);

    bool soloCarpetas = true;
    recorrerTodo(carpeta, [&](const QFileInfo &entrada) {
        soloCarpetas = soloCarpetas && entrada.isDir() && !entrada.isSymLink();
    });
    if (soloCarpetas) {
        quitarCarpetasVacias(carpeta);
        return;
    }
    if (const std::optional<QString> fallo = PapeleraSegura::tirar(carpeta))
        throw ErrorArchivo(*fallo);
}

bool esDeLaBiblioteca(const QString &archivo)
{
    const QFileInfo info(archivo);
    if (!info.isFile() || !esGuion(info))
        return false;
    const QString canonica = info.canonicalFilePath();
    const QString base = QFileInfo(raiz()).canonicalFilePath();
    if (canonica.isEmpty() || base.isEmpty() || !canonica.startsWith(base + u'/'))
        return false;
    const QStringList partes = canonica.mid(base.size() + 1).split(u'/');
    return std::none_of(partes.cbegin(), partes.cend(),
                        [](const QString &parte) { return parte.startsWith(u'.'); });
}

QString mover(const QString &archivo, const QString &aCarpeta)
{
    const QFileInfo info(archivo);
    const QString destino = urlDeCarpeta(aCarpeta);
    const QString actual = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!actual.isEmpty() && actual == QFileInfo(destino).canonicalFilePath())
        return idDe(archivo);
    if (!QFileInfo(destino).isDir())
        throw ErrorArchivo::deSistema(ENOENT);
    return idDe(moverALibre(archivo, destino, info.completeBaseName()));
}

QString duplicar(const QString &archivo)
{
    const QFileInfo info(archivo);
    const QString sufijo = u' ' + tr("(copia)");
    QFile original(archivo);
    for (int numero = 1; numero <= nombresPorProbar; ++numero) {
        const QString ruta = candidato(info.path(), info.completeBaseName(), numero, sufijo);
        if (Archivos::existe(ruta))
            continue;
        // QFile::copy never replaces an existing file; a name taken meanwhile is skipped.
        if (original.copy(ruta))
            return idDe(ruta);
        if (!Archivos::existe(ruta))
            throw ErrorArchivo(original.errorString());
    }
    throw sinNombreLibre(info.completeBaseName() + sufijo);
}

QString renombrar(const QString &archivo, const QString &nombre)
{
    const QString limpio = limpiarNombre(nombre);
    const QString destino = unir(QFileInfo(archivo).path(), limpio + extension);
    if (destino == archivo)
        return archivo;
    int error = Archivos::moverSinReemplazar(archivo, destino);
    const bool mismoNombre = destino.compare(archivo, Qt::CaseInsensitive) == 0;
    if (error == EEXIST && mismoNombre && Archivos::mismoArchivo(archivo, destino))
        error = cambiarMayusculas(archivo, destino);
    if (error == EEXIST)
        throw NombreOcupado();
    if (error != 0)
        throw ErrorArchivo::deSistema(error);
    return destino;
}

void aLaPapelera(const QString &archivo)
{
    const QString papelera = rutaPapelera();
    crearConPadres(papelera);
    const QString enPapelera
        = moverALibre(archivo, papelera, QFileInfo(archivo).completeBaseName());
    anotarEnIndice(QFileInfo(enPapelera).fileName(), QDateTime::currentDateTimeUtc());
    remapear(idDe(archivo), idDe(enPapelera));
}

QList<ElementoPapelera> enPapelera()
{
    const QString papelera = rutaPapelera();
    QJsonObject indice = leerIndice();
    const QJsonObject indiceLeido = indice;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();

    QList<ElementoPapelera> lista;
    QStringList presentes;
    for (const QFileInfo &entrada : entradas(papelera, QDir::Files)) {
        if (!esGuion(entrada))
            continue;
        presentes.append(entrada.fileName());
        const QDateTime borrado = fechaDeBorrado(indice, entrada, ahora);
        const qint64 restantes = diasEnPapelera - diasEntre(borrado, ahora);
        if (restantes >= 1) {
            lista.append({idDe(entrada.filePath()), entrada.completeBaseName(), borrado,
                          static_cast<int>(std::min<qint64>(restantes, INT_MAX)), std::nullopt});
            continue;
        }
        // A purge that fails leaves the script listed, with the last day shown, and is tried
        // again at the next listing.
        if (!PapeleraSegura::tirar(entrada.filePath())) {
            presentes.removeLast();
            continue;
        }
        lista.append(
            {idDe(entrada.filePath()), entrada.completeBaseName(), borrado, 1, std::nullopt});
    }
    for (const QString &nombre : indice.keys()) {
        if (!presentes.contains(nombre))
            indice.remove(nombre);
    }
    if (indice != indiceLeido)
        escribirIndice(indice);

    std::stable_sort(
        lista.begin(), lista.end(),
        [](const ElementoPapelera &a, const ElementoPapelera &b) { return a.borrado > b.borrado; });
    return lista;
}

void restaurar(const QString &archivo)
{
    const QString destino = raiz();
    crearConPadres(destino);
    const QString restaurado = moverALibre(archivo, destino, QFileInfo(archivo).completeBaseName());
    if (QFileInfo(QFileInfo(archivo).path()).fileName() == nombrePapelera)
        anotarEnIndice(QFileInfo(archivo).fileName(), std::nullopt);
    remapear(idDe(archivo), idDe(restaurado));
}

void vaciarPapelera()
{
    for (const ElementoPapelera &elemento : enPapelera()) {
        if (!elemento.id.startsWith(prefijoId))
            continue;
        if (const std::optional<QString> fallo
            = PapeleraSegura::tirar(elemento.id.mid(prefijoId.size()))) {
            throw ErrorArchivo(*fallo);
        }
    }
}

void eliminar(const QString &archivo)
{
    if (const std::optional<QString> fallo = PapeleraSegura::tirar(archivo))
        throw ErrorArchivo(*fallo);
}

} // namespace GuardadoLocal
