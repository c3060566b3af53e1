/*
 * Finds the dictionary pairs in the given folders, opens them on worker threads and answers
 * spelling questions from those already open. The constructor settles which .aff path each name
 * stands for, and that table does not change afterwards. `preparar` keeps one future per path, so
 * names sharing a file share its opening. `acepta` and `sugerencias` reach a dictionary through
 * `abierto`, which gives none until the future is finished, so checking does not wait for a load;
 * `esperar` is for callers that must.
 */
#include "ServicioOrtografia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMap>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtConcurrent>

#include <hunspell/hunspell.hxx>

struct ServicioOrtografia::Diccionario
{
    std::unique_ptr<Hunspell> hunspell;
    // What the .aff file's SET line names; hunspell reads and answers in it.
    QStringConverter::Encoding codificacion = QStringConverter::Utf8;
    QString nombreCodificacion;

    // Hunspell takes words as bytes in the dictionary's own encoding; `aTexto` is the way back for
    // its guesses.
    QByteArray aBytes(const QString &palabra) const
    {
        if (nombreCodificacion.isEmpty() || codificacion == QStringConverter::Utf8)
            return palabra.toUtf8();
        // A new encoder for each word, since a converter can carry state from one call into the
        // next.
        QStringEncoder codificador(nombreCodificacion.toLatin1().constData());
        if (!codificador.isValid())
            return palabra.toUtf8();
        return codificador.encode(palabra);
    }

    QString aTexto(const std::string &bytes) const
    {
        const QByteArray datos = QByteArray::fromStdString(bytes);
        if (nombreCodificacion.isEmpty() || codificacion == QStringConverter::Utf8)
            return QString::fromUtf8(datos);
        QStringDecoder decodificador(nombreCodificacion.toLatin1().constData());
        if (!decodificador.isValid())
            return QString::fromUtf8(datos);
        return decodificador.decode(datos);
    }
};

namespace {

std::shared_ptr<ServicioOrtografia::Diccionario> abrir(const QString &aff)
{
    // Both files share a stem: "es_MX.aff" loses its last four characters and gains ".dic".
    const QString dic = aff.chopped(4) + QStringLiteral(".dic");
    auto diccionario = std::make_shared<ServicioOrtografia::Diccionario>();
    diccionario->hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                       QFile::encodeName(dic).constData());
    const QString nombre = QString::fromStdString(diccionario->hunspell->get_dict_encoding());
    diccionario->nombreCodificacion = nombre;
    if (const auto codificacion = QStringConverter::encodingForName(nombre.toLatin1().constData()))
        diccionario->codificacion = *codificacion;
    return diccionario;
}

// One digit anywhere is enough, as in "B2"; `isDigit` also takes the decimal digits of other
// scripts, not just 0 to 9.
bool conDigitos(const QString &palabra)
{
    return std::any_of(palabra.cbegin(), palabra.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

ServicioOrtografia::ServicioOrtografia(const QStringList &carpetas, QObject *parent)
    : QObject(parent)
{
    // Regional dictionaries by language, to name the bare language after one of them.
    QMap<QString, QStringList> regionales;
    for (const QString &carpeta : carpetas) {
        const QDir dir(carpeta);
        for (const QString &archivo : dir.entryList({QStringLiteral("*.aff")}, QDir::Files)) {
            const QString nombre = archivo.chopped(4);
            // A name already found in an earlier folder keeps that path, and an .aff without its
            // .dic beside it is passed over.
            if (nombre.isEmpty() || m_archivos.contains(nombre)
                || !dir.exists(nombre + QStringLiteral(".dic")))
                continue;
            m_archivos.insert(nombre, dir.filePath(archivo));
            // "es_MX" has its underscore at 2 and is filed under "es". A name without one, or
            // starting with one, has no language to file it under.
            const qsizetype raya = nombre.indexOf(u'_');
            if (raya > 0)
                regionales[nombre.left(raya)].append(nombre);
        }
    }
    for (auto it = regionales.begin(); it != regionales.end(); ++it) {
        const QString &idioma = it.key();
        if (m_archivos.contains(idioma))
            continue;
        // Sorting makes the choice independent of the order the folders gave. For "en" the name
        // tried first is "en_EN"; with only "en_GB" and "en_US" installed, "en" stands for
        // "en_GB".
        QStringList nombres = it.value();
        nombres.sort();
        const QString propio = idioma + u'_' + idioma.toUpper();
        m_archivos.insert(idioma,
                          m_archivos.value(nombres.contains(propio) ? propio : nombres.first()));
    }
    // Names whose files are the same files (Debian links every Spanish region to es_ES) share
    // one path, and so one opening: a dictionary in memory is several megabytes.
    QHash<QString, QString> porContenido;
    for (auto it = m_archivos.begin(); it != m_archivos.end(); ++it) {
        const QString &aff = it.value();
        // The canonical paths have their links resolved. Both files go into the key, because one
        // .aff may serve two different word lists.
        const QString clave = QFileInfo(aff).canonicalFilePath() + u'\n'
            + QFileInfo(aff.chopped(4) + QStringLiteral(".dic")).canonicalFilePath();
        const auto primero = porContenido.constFind(clave);
        // Only values are replaced during the walk, not keys, so the iterator stays valid.
        if (primero == porContenido.cend())
            porContenido.insert(clave, aff);
        else
            it.value() = *primero;
    }
    m_disponibles = m_archivos.keys();
    m_disponibles.sort();
}

ServicioOrtografia::~ServicioOrtografia()
{
    // A dictionary still opening is let finish: its thread holds only its own copy.
    for (auto &abriendo : m_abriendo)
        abriendo.waitForFinished();
}

ServicioOrtografia &ServicioOrtografia::shared()
{
    // Kept for the life of the process, past the application object: it holds nothing to save,
    // and freeing the word tables of the open dictionaries took some 15 ms of every exit. The
    // shared pool's threads, which open dictionaries, are joined when the application object
    // goes.
    static ServicioOrtografia *servicio = new ServicioOrtografia(carpetasDelSistema());
    return *servicio;
}

QStringList ServicioOrtografia::carpetasDelSistema()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

void ServicioOrtografia::preparar(const QStringList &nombres)
{
    for (const QString &nombre : nombres) {
        const QString aff = m_archivos.value(nombre);
        // The path is the key, not the name: once "es" has started a file, "es_ES" pointing to the
        // same one starts nothing.
        if (aff.isEmpty() || m_abriendo.contains(aff))
            continue;
        QFuture<std::shared_ptr<Diccionario>> apertura = QtConcurrent::run(abrir, aff);
        m_abriendo.insert(aff, apertura);
        auto *vigia = new QFutureWatcher<std::shared_ptr<Diccionario>>(this);
        // Connected before `setFuture`, so that an opening that ends at once is still reported.
        // The signal goes out for every name of the file, including those nobody asked for.
        connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, aff] {
            vigia->deleteLater();
            for (auto it = m_archivos.cbegin(); it != m_archivos.cend(); ++it)
                if (it.value() == aff)
                    Q_EMIT cargado(it.key());
        });
        vigia->setFuture(apertura);
    }
}

bool ServicioOrtografia::listo(const QString &nombre) const
{
    // An unknown name looks up an empty path, which `preparar` never stores, so it is not ready,
    // just like a name whose opening was not requested.
    const auto apertura = m_abriendo.constFind(m_archivos.value(nombre));
    return apertura != m_abriendo.cend() && apertura->isFinished();
}

// Blocks the calling thread. Names without a dictionary are passed over here too, so they cannot
// hold it up.
void ServicioOrtografia::esperar(const QStringList &nombres)
{
    preparar(nombres);
    for (const QString &nombre : nombres) {
        const auto apertura = m_abriendo.find(m_archivos.value(nombre));
        if (apertura != m_abriendo.end())
            apertura->waitForFinished();
    }
}

const ServicioOrtografia::Diccionario *ServicioOrtografia::abierto(const QString &nombre) const
{
    const auto apertura = m_abriendo.constFind(m_archivos.value(nombre));
    // The order matters: `result` would block on an unfinished future, and a future that ended
    // without a result has nothing to give.
    if (apertura == m_abriendo.cend() || !apertura->isFinished() || apertura->resultCount() == 0)
        return nullptr;
    // The pointer outlives the temporary shared pointer because the future in `m_abriendo` keeps
    // its own, and entries are not removed while the service lives.
    return apertura->result().get();
}

bool ServicioOrtografia::acepta(const QString &palabra, const QStringList &nombres) const
{
    if (palabra.isEmpty() || conDigitos(palabra))
        return true;
    bool alguno = false;
    for (const QString &nombre : nombres) {
        const Diccionario *diccionario = abierto(nombre);
        if (!diccionario)
            continue;
        // Tells "every open dictionary refused the word" from "no dictionary could be asked"; only
        // the first makes the word wrong.
        alguno = true;
        if (diccionario->hunspell->spell(diccionario->aBytes(palabra).toStdString()))
            return true;
    }
    return !alguno;
}

// Earlier names have priority: with `hasta` at 5, if the first dictionary gives three guesses, the
// second can add only two new ones. With no dictionary open the list is empty.
QStringList ServicioOrtografia::sugerencias(const QString &palabra, const QStringList &nombres,
                                            int hasta) const
{
    QStringList lista;
    if (palabra.isEmpty() || hasta <= 0)
        return lista;
    for (const QString &nombre : nombres) {
        const Diccionario *diccionario = abierto(nombre);
        if (!diccionario)
            continue;
        for (const std::string &guess :
             diccionario->hunspell->suggest(diccionario->aBytes(palabra).toStdString())) {
            const QString texto = diccionario->aTexto(guess);
            if (!texto.isEmpty() && !lista.contains(texto))
                lista.append(texto);
            if (lista.size() >= hasta)
                return lista;
        }
    }
    return lista;
}
