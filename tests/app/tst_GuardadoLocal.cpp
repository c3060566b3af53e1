/*
 * Exercises the local store of scripts on real files inside a throwaway home folder: creating,
 * naming, listing, renaming, moving, trashing, restoring and purging. initTestCase() redirects the
 * environment and the settings there once, and init() gives each test row its own root. The tests
 * call GuardadoLocal's static functions and then look at the disk, at the returned ids and at the
 * remaps its notifier announced. There are two trashes: the store's own, inside the root and new
 * for each row, and the desktop's, which the whole run shares, so file names that reach it must
 * not clash between tests.
 */
#include "almacen/ErrorArchivo.h"
#include "almacen/GuardadoLocal.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using GuardadoLocal::Carpeta;

namespace {

// A script's id is this prefix followed by the absolute path of its file.
const QString prefijo = QStringLiteral("archivo:");

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// Creates the missing parent folders and replaces what the file held. A QVERIFY that fails in here
// marks the test as failed but returns only from this helper, not from the test.
void escribir(const QString &ruta, const QByteArray &datos = "x")
{
    QVERIFY(QDir().mkpath(QFileInfo(ruta).path()));
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(datos);
}

// The macro is a string literal from the build, joined to the subfolder at compile time.
QString fixture(const QString &nombre)
{
    return QStringLiteral(DRAVELIN_DATOS_PRUEBA "/almacen/") + nombre;
}

// Cuts by length alone, without looking at the prefix, so it must be given an id and not a plain
// path.
QString rutaDe(const QString &id)
{
    return id.mid(prefijo.size());
}

// Entries that begin with a dot are left out because QDir::Hidden is not asked for; the store's
// own trash inside the root therefore never adds to these counts.
QStringList nombres(const QString &carpeta)
{
    QStringList lista
        = QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    return lista;
}

// A folder without subfolders has no list at all rather than an empty one, and the comparison of
// folders tells the two apart.
Carpeta hoja(const QString &id)
{
    return {id, std::nullopt};
}

Carpeta rama(const QString &id, QList<Carpeta> hijas)
{
    return {id, std::move(hijas)};
}

} // namespace

// Each test may assume an empty root, cleared settings and no recorded remaps, because init() runs
// before every data row. What lasts for the whole run is the temporary home, and with it the
// desktop's Trash.
class tst_GuardadoLocal : public QObject
{
    Q_OBJECT

    QTemporaryDir casa_;
    // Named anew in init() but not created there: the store or the test has to make it.
    QString raiz_;
    // Old and new id of every remap announced since init(), in order of arrival.
    QList<QPair<QString, QString>> remapeos_;

    QString papelera() const { return raiz_ + QStringLiteral("/.Papelera"); }
    // Follows from XDG_DATA_HOME pointing at "datos": the desktop's Trash keeps its files in
    // Trash/files below it, and a record for each in Trash/info.
    QString papeleraDelSistema() const
    {
        return casa_.filePath(QStringLiteral("datos/Trash/files"));
    }

    // Writes when a trashed script entered the trash, as if it had gone there that long ago.
    void fecharBorrado(const QString &nombre, const QDateTime &fecha)
    {
        // The trash keeps an index from file name to the moment of deletion. Rewriting one entry
        // ages a script without waiting.
        const QString ruta = papelera() + QStringLiteral("/.borrados.json");
        QJsonObject indice = QJsonDocument::fromJson(leer(ruta)).object();
        // The script must have gone through aLaPapelera() first; a misspelt name would otherwise
        // just add an entry nobody reads.
        QVERIFY(indice.contains(nombre));
        indice.insert(nombre, fecha.toUTC().toString(Qt::ISODateWithMs));
        escribir(ruta, QJsonDocument(indice).toJson());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(casa_.isValid());
        // The variables are set before the store is first used, so that neither the documents
        // folder nor the desktop's Trash resolves to the real user's.
        qputenv("HOME", QFile::encodeName(casa_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(casa_.filePath(QStringLiteral("datos"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa_.filePath(QStringLiteral("config"))));
        // The desktop's Trash lives in the data folder, which a user's account always has.
        QVERIFY(QDir().mkpath(casa_.filePath(QStringLiteral("datos"))));
        // QSettings() without arguments finds its file by these two names, so the test and the
        // store open the same settings.
        QCoreApplication::setOrganizationName(QStringLiteral("Tavorline"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_GuardadoLocal"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           casa_.filePath(QStringLiteral("ajustes")));
        // Connected once for the whole run; init() empties the list between tests. With `this` as
        // context the connection ends with the test object.
        connect(&GuardadoLocal::avisador(), &GuardadoLocal::Avisador::remapeado, this,
                [this](const QString &anterior, const QString &nuevo) {
                    remapeos_.append({anterior, nuevo});
                });
    }

    void init()
    {
        // Drops the save mode and the folder left by the previous row.
        QSettings().clear();
        // Function name and data tag make the root unique, so files of an earlier row cannot take
        // a name this one expects to be free.
        raiz_ = casa_.filePath(QStringLiteral("raiz-") + QTest::currentTestFunction()
                               + QString::fromUtf8(QTest::currentDataTag()));
        QSettings().setValue(QStringLiteral("carpetaLocal"), raiz_);
        remapeos_.clear();
    }

    void laRaizEsLaCarpetaElegidaOLaDeDocumentos()
    {
        QCOMPARE(GuardadoLocal::carpeta(), raiz_);
        // Asking for the root only names it. Listing the scripts and the trash must then cope with
        // a folder that is not there and return nothing.
        QVERIFY(!QFileInfo::exists(raiz_));
        QCOMPARE(GuardadoLocal::listar(), QList<GuionResumen>());
        QCOMPARE(GuardadoLocal::enPapelera(), QList<ElementoPapelera>());

        const QString documentos = casa_.filePath(QStringLiteral("Documents/Tavorline Dravelin"));
        // An empty setting and an absent one both fall back to the documents folder, which is not
        // created by asking either.
        QSettings().setValue(QStringLiteral("carpetaLocal"), QString());
        QCOMPARE(GuardadoLocal::carpeta(), documentos);
        QSettings().remove(QStringLiteral("carpetaLocal"));
        QCOMPARE(GuardadoLocal::carpeta(), documentos);
        QVERIFY(!QFileInfo::exists(documentos));

        // An empty relative path stands for the root itself, without a trailing slash.
        QCOMPARE(GuardadoLocal::urlDeCarpeta(QString()), documentos);
        QCOMPARE(GuardadoLocal::urlDeCarpeta(QStringLiteral("a/b")), documentos + "/a/b");
    }

    void elModoLocalSoloConElTextoLocal_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("activo");
        QTest::newRow("sin valor") << QVariant() << false;
        QTest::newRow("web") << QVariant(QStringLiteral("web")) << false;
        QTest::newRow("local") << QVariant(QStringLiteral("local")) << true;
        // The comparison is case sensitive: only the exact text "local" turns the mode on.
        QTest::newRow("Local") << QVariant(QStringLiteral("Local")) << false;
    }

    void elModoLocalSoloConElTextoLocal()
    {
        QFETCH(QVariant, valor);
        QFETCH(bool, activo);
        // The invalid variant stands for a key that was never written, so nothing is stored in
        // that row.
        if (valor.isValid())
            QSettings().setValue(QStringLiteral("modoGuardado"), valor);
        QCOMPARE(GuardadoLocal::activo(), activo);
    }

    void tresGuionesSinTituloTomanNombresLibres()
    {
        const QStringList esperados {QStringLiteral("nuevo-sin-titulo.guion"),
                                     QStringLiteral("nuevo-sin-titulo-2.guion"),
                                     QStringLiteral("nuevo-sin-titulo-3.guion")};
        const QStringList archivos {QStringLiteral("Sin título.guion"),
                                    QStringLiteral("Sin título (2).guion"),
                                    QStringLiteral("Sin título (3).guion")};
        for (qsizetype i = 0; i < archivos.size(); ++i) {
            // The second script gets an empty title and the other two none at all; both must end
            // as "Sin título", sharing one numbering.
            const std::optional<QString> titulo = i == 1 ? std::optional(QString()) : std::nullopt;
            const QString id = GuardadoLocal::nuevo(QString(), titulo);
            QCOMPARE(id, prefijo + raiz_ + u'/' + archivos[i]);
            QCOMPARE(leer(rutaDe(id)), leer(fixture(esperados[i])));
        }
        // nombres() returns the folder sorted, and "Sin título (2)" comes before "Sin
        // título.guion" because a space sorts before a dot.
        QStringList enOrden = archivos;
        enOrden.sort();
        QCOMPARE(nombres(raiz_), enOrden);
        // The reader of ".guion" files takes the new file as a script with that title.
        const QJsonObject leido
            = LectorGuion::leer(leer(raiz_ + QStringLiteral("/") + archivos[2]));
        // The number is part of the title written inside the file, not just of the file's name.
        QCOMPARE(leido.value(QStringLiteral("titulo")).toString(),
                 QStringLiteral("Sin título (3)"));
    }

    void elTituloSeLimpiaEnElNombreYSeEscapaDentro()
    {
        // The folder a/b does not exist yet and is made on the way. In the file name "/" and ":"
        // turn into "-", while &, quotes and angle brackets stay as they are; inside the file the
        // title is kept whole and escaped, which the fixture checks byte by byte.
        const QString id = GuardadoLocal::nuevo(QStringLiteral("a/b"),
                                                QStringLiteral("Tom & \"Jerry\" <3> el /final:"));
        QCOMPARE(id, prefijo + raiz_ + QStringLiteral("/a/b/Tom & \"Jerry\" <3> el -final-.guion"));
        QCOMPARE(leer(rutaDe(id)), leer(fixture(QStringLiteral("nuevo-escapado.guion"))));

        const QString acto = GuardadoLocal::nuevo(QString(), QStringLiteral("Acto 1/2: final"));
        QCOMPARE(QFileInfo(rutaDe(acto)).fileName(), QStringLiteral("Acto 1-2- final.guion"));
    }

    // A title too long for a file name still makes a script: its file's name is cut between two
    // letters to fit the file system's limit, number and extension included, and the title
    // written inside the file stays whole.
    void unTituloLargoDaUnNombreQueCabe_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::newRow("1 byte") << QStringLiteral("a");
        QTest::newRow("2 bytes") << QStringLiteral("ñ");
        QTest::newRow("3 bytes") << QStringLiteral("脚");
        QTest::newRow("4 bytes") << QStringLiteral("🎬");
    }
    void unTituloLargoDaUnNombreQueCabe()
    {
        QFETCH(QString, letra);
        // 300 letters are 300, 600, 900 or 1200 bytes according to the row, so each row is over
        // the limit of 255.
        const QString titulo = letra.repeated(300);
        // The second script with the same title has to give up further letters to make room for "
        // (2)".
        for (const QString &esperado : QStringList {titulo, titulo + QStringLiteral(" (2)")}) {
            const QString ruta = rutaDe(GuardadoLocal::nuevo(QString(), titulo));
            const QString nombre = QFileInfo(ruta).fileName();
            QVERIFY(QFile::encodeName(nombre).size() <= 255);
            // The cut must not waste room. A letter takes at most 4 bytes, so no more than 3 can
            // be left over: for "ñ", 124 letters are 248 bytes and ".guion" brings the name to
            // 254.
            QVERIFY(QFile::encodeName(nombre).size() > 255 - 4);
            QVERIFY2(nombre.endsWith(QStringLiteral(".guion")), qPrintable(nombre));
            // Without its number the file's base name must be a beginning of the title; half a
            // letter at the cut would break that.
            QVERIFY(titulo.startsWith(
                QFileInfo(ruta).completeBaseName().remove(QStringLiteral(" (2)"))));
            // Whole in the file (its reader then keeps the first 255 letters, as of any title).
            const QByteArray metadatos = "<Metadatos titulo=\"" + esperado.toUtf8() + "\"/>";
            QVERIFY(leer(ruta).contains(metadatos));
        }
        QCOMPARE(nombres(raiz_).size(), 2);
    }

    // A file's name made from a title is one the library lists: control characters and leading
    // dots become "-", and a long name is cut between characters as a reader sees them, before
    // what follows it (" (copia)" of a duplicate, the extension) so that stays whole. The title
    // inside the file keeps all that XML can hold.
    void unTituloDaUnNombreQueLaBibliotecaLista_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("copia");
        QTest::addColumn<QString>("dentro");
        const QString a = QStringLiteral("a");
        const QString familia = QStringLiteral("👨\u200D👩\u200D👧"); // 18 bytes
        const QString bandera = QStringLiteral("🇪🇸"); // two code points, 8 bytes
        const QString eAcentuada = QStringLiteral("e\u0301"); // a letter and its accent, 3 bytes
        // A name has 249 bytes before ".guion", and a copy's 241 before " (copia).guion".
        const auto fila = [](const char *etiqueta, const QString &titulo, const QString &nombre,
                             const QString &copia, const QString &dentro) {
            // Adds both endings here, so that the rows give only the part of the name that depends
            // on the title.
            QTest::newRow(etiqueta) << titulo << QString(nombre + QStringLiteral(".guion"))
                                    << QString(copia + QStringLiteral(" (copia).guion")) << dentro;
        };
        // The NUL becomes "-" in the file name but vanishes from the title inside, since XML has
        // no way to hold it.
        fila("NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("ab-cd"),
             QStringLiteral("ab-cd"), QStringLiteral("abcd"));
        fila("NUL al final", QStringLiteral("ab") + QChar(0), QStringLiteral("ab-"),
             QStringLiteral("ab-"), QStringLiteral("ab"));
        fila("saltos de linea y tabulador", QStringLiteral("Uno\nDos\tTres"),
             QStringLiteral("Uno-Dos-Tres"), QStringLiteral("Uno-Dos-Tres"),
             QStringLiteral("Uno\nDos\tTres"));
        fila("escape", QStringLiteral("\x1b[1mNegrita"), QStringLiteral("-[1mNegrita"),
             QStringLiteral("-[1mNegrita"), QStringLiteral("[1mNegrita"));
        // These controls are replaced in the name, yet XML allows them, so the title inside keeps
        // them.
        fila("DEL y controles C1", QStringLiteral("a\u007Fb\u0085c"), QStringLiteral("a-b-c"),
             QStringLiteral("a-b-c"), QStringLiteral("a\u007Fb\u0085c"));
        // A lone surrogate has no UTF-8 form: on disk it would read U+FFFD. XML cannot hold it
        // either.
        const QChar alto(0xD800);
        const QChar bajo(0xDC00);
        fila("suplente alto suelto", QStringLiteral("ab") + alto + QStringLiteral("cd"),
             QStringLiteral("ab-cd"), QStringLiteral("ab-cd"), QStringLiteral("abcd"));
        fila("suplente bajo suelto al final", QStringLiteral("ab") + bajo, QStringLiteral("ab-"),
             QStringLiteral("ab-"), QStringLiteral("ab"));
        fila("suplentes en orden inverso", QString(bajo) + alto + QStringLiteral("z"),
             QStringLiteral("--z"), QStringLiteral("--z"), QStringLiteral("z"));
        // A proper pair between two lone halves must survive: only the loose ones become "-".
        fila("par de suplentes entre sueltos", alto + QStringLiteral("🎬") + bajo,
             QStringLiteral("-🎬-"), QStringLiteral("-🎬-"), QStringLiteral("🎬"));
        fila("punto inicial", QStringLiteral(".notas"), QStringLiteral("-notas"),
             QStringLiteral("-notas"), QStringLiteral(".notas"));
        fila("puntos iniciales", QStringLiteral("...y después"), QStringLiteral("---y después"),
             QStringLiteral("---y después"), QStringLiteral("...y después"));
        fila("solo dos puntos", QStringLiteral(".."), QStringLiteral("--"), QStringLiteral("--"),
             QStringLiteral(".."));
        fila("punto en medio", QStringLiteral("a.b"), QStringLiteral("a.b"), QStringLiteral("a.b"),
             QStringLiteral("a.b"));
        // 245 letters and ".guion" make 251 bytes and fit uncut. The copy must also hold "
        // (copia)", so its base stops at 241: 241 + 8 + 6 = 255.
        fila("largo", a.repeated(245), a.repeated(245), a.repeated(241), a.repeated(245));
        // 240 letters and the 18 bytes of the family make 258, over 249. The family goes as a
        // whole, with what follows it, although 9 bytes would still be free; cutting inside would
        // leave a different emoji.
        fila("familia en el corte", a.repeated(240) + familia + QStringLiteral("fin"),
             a.repeated(240), a.repeated(240), a.repeated(240) + familia + QStringLiteral("fin"));
        // 244 + 8 = 252 does not fit in 249, and keeping only the first of the flag's two code
        // points would show a stray letter.
        fila("bandera en el corte", a.repeated(244) + bandera, a.repeated(244), a.repeated(241),
             a.repeated(244) + bandera);
        // The bare "e" would fit exactly, at 249 bytes, but its accent would not. They are one
        // character to a reader, so both go.
        fila("acento en el corte", a.repeated(248) + eAcentuada, a.repeated(248), a.repeated(241),
             a.repeated(248) + eAcentuada);
        // 240 + 3 = 243 fits the script's own name but not the 241 of its copy, so here the accent
        // is lost in the copy alone.
        fila("acento en el corte de la copia", a.repeated(240) + eAcentuada,
             a.repeated(240) + eAcentuada, a.repeated(240), a.repeated(240) + eAcentuada);
    }
    void unTituloDaUnNombreQueLaBibliotecaLista()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        QFETCH(QString, copia);
        QFETCH(QString, dentro);
        const QString id = GuardadoLocal::nuevo(QString(), titulo);
        QCOMPARE(id, prefijo + raiz_ + u'/' + nombre);
        const QString idCopia = GuardadoLocal::duplicar(rutaDe(id));
        QCOMPARE(idCopia, prefijo + raiz_ + u'/' + copia);

        QStringList listados;
        for (const GuionResumen &guion : GuardadoLocal::listar())
            listados.append(guion.id);
        // The order of the listing is not part of this check, so both sides are sorted.
        listados.sort();
        QStringList esperados {id, idCopia};
        esperados.sort();
        QCOMPARE(listados, esperados);
        QCOMPARE(nombres(raiz_).size(), 2);
        const QJsonObject leido = LectorGuion::leer(leer(rutaDe(id)));
        // Read back through the script reader, which proves that the file is well formed whatever
        // the title held.
        QCOMPARE(leido.value(QStringLiteral("titulo")).toString(), dentro);
    }

    // Every name but the first seemed taken to a title with a NUL, so the second script of such
    // a title never came. Each now gets its own file, and both are listed.
    void dosGuionesDeUnTituloConNulTomanNombresLibres()
    {
        const QString titulo = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        const QString primero = GuardadoLocal::nuevo(QString(), titulo);
        const QString segundo = GuardadoLocal::nuevo(QString(), titulo);
        QCOMPARE(primero, prefijo + raiz_ + QStringLiteral("/ab-cd.guion"));
        QCOMPARE(segundo, prefijo + raiz_ + QStringLiteral("/ab-cd (2).guion"));
        QStringList titulos;
        for (const GuionResumen &guion : GuardadoLocal::listar())
            titulos.append(guion.titulo);
        titulos.sort();
        // The listing takes its titles from the file names, hence "ab-cd", although inside the
        // file the title is "abcd".
        QCOMPARE(titulos, (QStringList {QStringLiteral("ab-cd"), QStringLiteral("ab-cd (2)")}));
    }

    // A folder where every numbered name of a base is taken ends the search with a reason, and
    // nothing is written or moved.
    void laBusquedaDeUnNombreLibreTieneFin()
    {
        const QString lleno = raiz_ + QStringLiteral("/Lleno");
        QVERIFY(QDir().mkpath(lleno));
        // Takes "Guion.guion" and then "Guion (2).guion" up to "Guion (10000).guion", the whole
        // range the search goes through.
        for (int numero = 1; numero <= 10000; ++numero) {
            QFile archivo(lleno + QStringLiteral("/Guion")
                          + (numero == 1 ? QString() : QStringLiteral(" (%1)").arg(numero))
                          + QStringLiteral(".guion"));
            QVERIFY(archivo.open(QIODevice::WriteOnly));
        }
        const QString razon
            = QStringLiteral("No queda ningún nombre libre para «Guion» en esta carpeta.");

        QString descripcion;
        // If nothing were thrown, the description would stay empty and the comparison after it
        // would fail.
        try {
            GuardadoLocal::nuevo(QStringLiteral("Lleno"), QStringLiteral("Guion"));
        } catch (const ErrorArchivo &error) {
            descripcion = error.descripcion();
        }
        // Creating wraps the reason in a sentence that names the folder; moving, further down,
        // reports the bare reason.
        QCOMPARE(descripcion,
                 QStringLiteral("No se pudo crear el guion en la carpeta «%1»: %2")
                     .arg(QDir::toNativeSeparators(lleno), razon));

        const QString suelto = raiz_ + QStringLiteral("/Guion.guion");
        escribir(suelto, "suelto");
        descripcion.clear();
        try {
            GuardadoLocal::mover(suelto, QStringLiteral("Lleno"));
        } catch (const ErrorArchivo &error) {
            descripcion = error.descripcion();
        }
        QCOMPARE(descripcion, razon);
        // The script that could not be moved is still in its place with its contents, and the full
        // folder has neither gained nor lost a file.
        QCOMPARE(leer(suelto), QByteArray("suelto"));
        QCOMPARE(nombres(lleno).size(), 10000);
    }

    // The failures of renaming and moving read in the interface's language, never in the
    // system's.
    void unFalloAlRenombrarSeDiceEnEspanol_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("descripcion");
        const QString largo = QStringLiteral("El nombre del archivo es demasiado largo.");
        // 200 "ñ" are 400 bytes, well over a file system's usual 255. Unlike creating from a
        // title, renaming does not shorten the name: it fails and says so.
        QTest::newRow("guion con un nombre largo")
            << "renombrar" << QStringLiteral("ñ").repeated(200) << largo;
        // For a folder there is no extension to add, so 256 one-byte letters are just one too
        // many.
        QTest::newRow("carpeta con un nombre largo")
            << "renombrarCarpeta" << QStringLiteral("b").repeated(256) << largo;
        QTest::newRow("carpeta sobre otra")
            << "renombrarCarpeta" << QStringLiteral("Ocupada")
            << QStringLiteral("Ya hay un archivo o una carpeta con ese nombre.");
        // In this row `nombre` is the destination folder and not a new name.
        QTest::newRow("a una carpeta que no existe")
            << "mover" << QStringLiteral("No existe") << QStringLiteral("La carpeta no existe.");
    }
    void unFalloAlRenombrarSeDiceEnEspanol()
    {
        QFETCH(QString, operacion);
        QFETCH(QString, nombre);
        QFETCH(QString, descripcion);
        // The script sits inside Carpeta, so the same set-up serves for renaming the script,
        // renaming its folder and moving the script out.
        const QString archivo = raiz_ + QStringLiteral("/Carpeta/Borrador.guion");
        escribir(archivo, "mio");
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("/Ocupada")));

        QString dicha;
        try {
            if (operacion == u"renombrar")
                GuardadoLocal::renombrar(archivo, nombre);
            else if (operacion == u"renombrarCarpeta")
                GuardadoLocal::renombrarCarpeta(QStringLiteral("Carpeta"), nombre);
            else
                GuardadoLocal::mover(archivo, nombre);
            // Reached only if no exception came. It ends the test here, with a clearer message
            // than an empty description would give.
            QFAIL("the operation did not fail");
        } catch (const ErrorArchivo &error) {
            dicha = error.descripcion();
        }
        QCOMPARE(dicha, descripcion);
        // Whichever operation failed, the script must still be at its first path with its
        // contents.
        QCOMPARE(leer(archivo), QByteArray("mio"));
    }

    // A new script that cannot be written says, in the app's words, what failed and where, and
    // then the reason; nothing is left behind.
    void unGuionNuevoQueNoSePuedeEscribirDiceQueFallo_data()
    {
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("un archivo donde va la carpeta") << false;
        QTest::newRow("carpeta de sólo lectura") << true;
    }

    void unGuionNuevoQueNoSePuedeEscribirDiceQueFallo()
    {
        QFETCH(bool, soloLectura);
        const QString carpeta = raiz_ + QStringLiteral("/Cerrada");
        if (soloLectura) {
            QVERIFY(QDir().mkpath(carpeta));
            // Readable and enterable but not writable, so the folder exists and only the creation
            // of the file in it is refused.
            QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // Puts a plain file where the folder should go, so the folder cannot be made.
            escribir(carpeta);
        }
        // Gives back the write permission on every way out, a failed check or a skip included, so
        // that the temporary home can be removed at the end.
        const auto abrir = qScopeGuard([&] {
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // The superuser writes in any folder: only a real refusal makes the case.
        if (soloLectura && QFile(carpeta + QStringLiteral("/prueba")).open(QIODevice::WriteOnly))
            QSKIP("this user writes in read-only folders");

        const QStringList antes = QDir(raiz_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QString descripcion;
        try {
            GuardadoLocal::nuevo(QStringLiteral("Cerrada"), QStringLiteral("Uno"));
        } catch (const ErrorArchivo &error) {
            descripcion = error.descripcion();
        }
        const QString inicio = QStringLiteral("No se pudo crear el guion en la carpeta «%1»: ")
                                   .arg(QDir::toNativeSeparators(carpeta));
        // The system's reason varies, so only the app's own beginning is compared; the next check
        // asks that something follows it.
        QVERIFY2(descripcion.startsWith(inicio), qPrintable(descripcion));
        QVERIFY2(descripcion.size() > inicio.size(), qPrintable(descripcion)); // the reason
        // Not even a half-made folder may remain beside the others.
        QCOMPARE(QDir(raiz_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        if (soloLectura)
            QCOMPARE(QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
    }

    void listarRecorreLaRaizSinLoOculto()
    {
        // Two of these files should be listed: this one and Dos.GUION, since the extension counts
        // in any letter case and subfolders are searched. The rest fall out for their extension,
        // for a leading dot in their name or for lying in a hidden folder, the trash among them.
        escribir(raiz_ + QStringLiteral("/Uno.guion"));
        escribir(raiz_ + QStringLiteral("/a/b/Dos.GUION"));
        escribir(raiz_ + QStringLiteral("/a/notas.txt"));
        escribir(raiz_ + QStringLiteral("/.oculta/Tres.guion"));
        escribir(raiz_ + QStringLiteral("/.Cuatro.guion"));
        escribir(raiz_ + QStringLiteral("/.Papelera/Cinco.guion"));
        // The 250 milliseconds are there to be dropped: the summary is expected to read 10:00:00Z.
        const QDateTime fecha(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC);
        QFile uno(raiz_ + QStringLiteral("/Uno.guion"));
        QVERIFY(uno.open(QIODevice::ReadWrite));
        QVERIFY(uno.setFileTime(fecha, QFileDevice::FileModificationTime));
        uno.close();

        QList<GuionResumen> lista = GuardadoLocal::listar();
        // Sorted by title here, because this test does not lay down the order of the listing.
        std::sort(lista.begin(), lista.end(),
                  [](const GuionResumen &a, const GuionResumen &b) { return a.titulo < b.titulo; });
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[0].id, prefijo + raiz_ + QStringLiteral("/a/b/Dos.GUION"));
        QCOMPARE(lista[0].titulo, QStringLiteral("Dos"));
        const GuionResumen &primero = lista[1];
        QCOMPARE(primero.id, prefijo + raiz_ + QStringLiteral("/Uno.guion"));
        QCOMPARE(primero.titulo, QStringLiteral("Uno"));
        // These fields have fixed values for a script on disk: its user owns it, and it is neither
        // archived nor tied to a channel. The file holds just "x", so the summary does not need
        // readable contents.
        QCOMPARE(primero.rol, QStringLiteral("propietario"));
        QCOMPARE(primero.archivado, false);
        QCOMPARE(primero.canal, QString());
        QCOMPARE(primero.tieneDocumento, true);
        QCOMPARE(primero.actualizado, std::optional(QStringLiteral("2024-05-01T10:00:00Z")));
        QCOMPARE(primero.imagen, std::nullopt);
    }

    void lasCarpetasSeOrdenanComoEnElNavegadorDeArchivos()
    {
        // Folders with a dot in their name are expected to be missing from the tree, "a.b" as well
        // as the hidden ones, and so is the plain file added after them.
        for (const char *ruta : {"Escena 10", "Escena 2/b", "Escena 2/A", "alfa", "Beta/c/d", "a.b",
                                 ".oculta", ".Papelera"}) {
            QVERIFY(QDir().mkpath(raiz_ + u'/' + QString::fromUtf8(ruta)));
        }
        escribir(raiz_ + QStringLiteral("/archivo"));

        // The order ignores letter case, so alfa comes before Beta and A before b, and it reads
        // numbers as numbers, so Escena 2 comes before Escena 10.
        const QList<Carpeta> esperado {
            hoja(QStringLiteral("alfa")),
            rama(QStringLiteral("Beta"),
                 {rama(QStringLiteral("Beta/c"), {hoja(QStringLiteral("Beta/c/d"))})}),
            rama(QStringLiteral("Escena 2"),
                 {hoja(QStringLiteral("Escena 2/A")), hoja(QStringLiteral("Escena 2/b"))}),
            hoja(QStringLiteral("Escena 10")),
        };
        const QList<Carpeta> arbol = GuardadoLocal::carpetas(QString());
        QCOMPARE(arbol, esperado);
        // Equal trees need equal hashes, nested folders included, for them to work as keys.
        QCOMPARE(qHash(arbol[1]), qHash(esperado[1]));
        // Asking for a subfolder returns its children with paths still relative to the root:
        // "Beta/c", not "c".
        QCOMPARE(GuardadoLocal::carpetas(QStringLiteral("Beta")), esperado[1].hijas.value());
        QCOMPARE(GuardadoLocal::carpetas(QStringLiteral("no-existe")), QList<Carpeta>());
        // Two folders differ when only their subfolders do.
        QVERIFY(!(hoja(QStringLiteral("x")) == rama(QStringLiteral("x"), {hoja("x/y")})));
    }

    void laRutaRelativaResuelveLosEnlaces()
    {
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("/a/b")));
        const QString enlace = casa_.filePath(QStringLiteral("enlace-a"));
        // A link outside the root that leads into it; the path through it must come out the same
        // as the direct one.
        QVERIFY(QFile::link(raiz_ + QStringLiteral("/a"), enlace));

        QCOMPARE(GuardadoLocal::relativa(raiz_ + QStringLiteral("/a/b")), QStringLiteral("a/b"));
        QCOMPARE(GuardadoLocal::relativa(enlace + QStringLiteral("/b")), QStringLiteral("a/b"));
        // The root and a path outside it both give an empty string, so the result alone does not
        // tell one from the other.
        QCOMPARE(GuardadoLocal::relativa(raiz_), QString());
        QCOMPARE(GuardadoLocal::relativa(casa_.path()), QString());
        // A sibling whose name merely begins like the root is not under it.
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("-otra")));
        QCOMPARE(GuardadoLocal::relativa(raiz_ + QStringLiteral("-otra")), QString());
    }

    void lasCarpetasNuevasSeNumeranSinParentesis()
    {
        // Folders are numbered "Nueva carpeta 2", whereas scripts take "(2)".
        QCOMPARE(GuardadoLocal::crearCarpeta(QString()), QStringLiteral("Nueva carpeta"));
        QCOMPARE(GuardadoLocal::crearCarpeta(QString()), QStringLiteral("Nueva carpeta 2"));
        // Missing parents are made too, and the result is the path relative to the root.
        QCOMPARE(GuardadoLocal::crearCarpeta(QStringLiteral("x/y")),
                 QStringLiteral("x/y/Nueva carpeta"));
        QVERIFY(QFileInfo(raiz_ + QStringLiteral("/Nueva carpeta 2")).isDir());
        QVERIFY(QFileInfo(raiz_ + QStringLiteral("/x/y/Nueva carpeta")).isDir());
    }

    void renombrarUnaCarpeta()
    {
        escribir(raiz_ + QStringLiteral("/a/b/Guion.guion"));
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("/a/ocupada")));

        // The spaces around are trimmed first. What is left is the present name, so this is not a
        // clash with itself and the path returns unchanged.
        QCOMPARE(GuardadoLocal::renombrarCarpeta(QStringLiteral("a/b"), QStringLiteral(" b ")),
                 QStringLiteral("a/b"));
        // A slash in the new name becomes "-" and does not move the folder deeper. Only the last
        // part of the path changes.
        QCOMPARE(GuardadoLocal::renombrarCarpeta(QStringLiteral("a/b"), QStringLiteral("c/d")),
                 QStringLiteral("a/c-d"));
        QVERIFY(QFileInfo::exists(raiz_ + QStringLiteral("/a/c-d/Guion.guion")));
        // Renaming onto an existing, even empty, folder never replaces it.
        QVERIFY_THROWS_EXCEPTION(
            ErrorArchivo,
            GuardadoLocal::renombrarCarpeta(QStringLiteral("a/c-d"), QStringLiteral("ocupada")));
        QVERIFY(QFileInfo::exists(raiz_ + QStringLiteral("/a/c-d/Guion.guion")));
        QCOMPARE(GuardadoLocal::renombrarCarpeta(QStringLiteral("a"), QStringLiteral("z")),
                 QStringLiteral("z"));
        // A leading dot is refused here instead of being replaced as in a title: the folder would
        // drop out of the tree.
        QVERIFY_THROWS_EXCEPTION(
            ErrorArchivo,
            GuardadoLocal::renombrarCarpeta(QStringLiteral("z"), QStringLiteral(".z")));
    }

    void renombrarUnGuion_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("resultado"); // file name, or the error expected
        // Space at the ends, line breaks included, is trimmed; a line break inside the name
        // becomes "-", as a later row shows.
        QTest::newRow("espacios alrededor") << QStringLiteral("  Final \n") << "Final.guion";
        QTest::newRow("barra y dos puntos") << QStringLiteral("a/b:c") << "a-b-c.guion";
        QTest::newRow("mismo nombre") << QStringLiteral("Borrador") << "Borrador.guion";
        // A change of letter case alone must go through, also where the file system would find the
        // old file under the new name.
        QTest::newRow("solo mayusculas") << QStringLiteral("BORRADOR") << "BORRADOR.guion";
        QTest::newRow("vacio") << QStringLiteral("  ") << "invalido";
        QTest::newRow("con punto") << QStringLiteral(".oculto") << "invalido";
        // The system would read the name only up to the NUL: a file without its extension.
        QTest::newRow("con NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                 << "a-b.guion";
        QTest::newRow("con salto de linea dentro") << QStringLiteral("a\nb") << "a-b.guion";
        QTest::newRow("de otro guion") << QStringLiteral("Otro") << "ocupado";
        QTest::newRow("de otro guion en otra caja") << QStringLiteral("borrador2") << "ocupado";
        QTest::newRow("de una carpeta") << QStringLiteral("Carpeta") << "ocupado";
    }

    void renombrarUnGuion()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, resultado);
        const QString archivo = raiz_ + QStringLiteral("/Borrador.guion");
        escribir(archivo, "mio");
        escribir(raiz_ + QStringLiteral("/Otro.guion"), "otro");
        escribir(raiz_ + QStringLiteral("/Borrador2.guion"), "dos");
        // A folder that carries the extension, so that renaming the script to "Carpeta" meets it.
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("/Carpeta.guion")));
        if (QTest::currentDataTag() == QByteArrayLiteral("de otro guion en otra caja")) {
            // On a file system that tells letter case apart these are two scripts.
            escribir(raiz_ + QStringLiteral("/borrador2.guion"), "dos minusculas");
            // Where letter case matters, the target is another script and not the same one with
            // other capitals. The rename has to be refused and both files must keep their
            // contents.
            QVERIFY_THROWS_EXCEPTION(
                GuardadoLocal::NombreOcupado,
                GuardadoLocal::renombrar(raiz_ + QStringLiteral("/Borrador2.guion"), nombre));
            QCOMPARE(leer(raiz_ + QStringLiteral("/borrador2.guion")),
                     QByteArray("dos minusculas"));
            QCOMPARE(leer(raiz_ + QStringLiteral("/Borrador2.guion")), QByteArray("dos"));
            return;
        }

        if (resultado == QLatin1String("invalido")) {
            QVERIFY_THROWS_EXCEPTION(ErrorArchivo, GuardadoLocal::renombrar(archivo, nombre));
        } else if (resultado == QLatin1String("ocupado")) {
            // Caught by hand rather than with the macro because the message is checked too.
            try {
                GuardadoLocal::renombrar(archivo, nombre);
                QFAIL("renamed onto a taken name");
            } catch (const GuardadoLocal::NombreOcupado &error) {
                QCOMPARE(error.descripcion(),
                         QStringLiteral("Ya hay un guion con ese nombre en esta carpeta."));
            }
            QCOMPARE(leer(raiz_ + QStringLiteral("/Otro.guion")), QByteArray("otro"));
        } else {
            const QString destino = raiz_ + u'/' + resultado;
            // Renaming returns the plain path, whereas moving and duplicating return an id with
            // its prefix.
            QCOMPARE(GuardadoLocal::renombrar(archivo, nombre), destino);
            QCOMPARE(leer(destino), QByteArray("mio"));
            return;
        }
        // Both kinds of refusal come down to here: the script keeps its old name and its contents.
        QCOMPARE(leer(archivo), QByteArray("mio"));
    }

    void moverAOtraCarpetaTomaUnNombreLibre()
    {
        const QString archivo = raiz_ + QStringLiteral("/a/Guion.guion");
        escribir(archivo, "movido");
        escribir(raiz_ + QStringLiteral("/b/Guion.guion"), "quieto");

        // Moving to the folder it is already in does nothing. A search for a free name would find
        // the script itself in the way and make it "Guion (2)".
        QCOMPARE(GuardadoLocal::mover(archivo, QStringLiteral("a")), prefijo + archivo);
        QCOMPARE(nombres(raiz_ + QStringLiteral("/a")),
                 QStringList {QStringLiteral("Guion.guion")});

        // Here the name is taken by another script, so the moved one is numbered and the one
        // already there stays untouched.
        const QString id = GuardadoLocal::mover(archivo, QStringLiteral("b"));
        QCOMPARE(id, prefijo + raiz_ + QStringLiteral("/b/Guion (2).guion"));
        QCOMPARE(leer(rutaDe(id)), QByteArray("movido"));
        QCOMPARE(leer(raiz_ + QStringLiteral("/b/Guion.guion")), QByteArray("quieto"));
        QVERIFY(!QFileInfo::exists(archivo));

        // Moving does not create the destination, unlike making a new script in a missing folder.
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo,
                                 GuardadoLocal::mover(rutaDe(id), QStringLiteral("no-existe")));
        // A move tells of the new id through its return value alone; the trash and the restoring
        // announce theirs as a remap.
        QVERIFY(remapeos_.isEmpty());
    }

    void duplicarCopiaJuntoAlOriginal()
    {
        const QString archivo = raiz_ + QStringLiteral("/Guion.guion");
        escribir(archivo, "contenido");
        const QString copia = GuardadoLocal::duplicar(archivo);
        QCOMPARE(copia, prefijo + raiz_ + QStringLiteral("/Guion (copia).guion"));
        // The number comes after "(copia)", since it is the copy's name that is taken.
        QCOMPARE(GuardadoLocal::duplicar(archivo),
                 prefijo + raiz_ + QStringLiteral("/Guion (copia) (2).guion"));
        QCOMPARE(leer(rutaDe(copia)), QByteArray("contenido"));
        QCOMPARE(leer(archivo), QByteArray("contenido"));
    }

    void unGuionBorradoHoyTieneTreintaDias()
    {
        const QString archivo = raiz_ + QStringLiteral("/a/Viejo.guion");
        escribir(archivo);
        // Put in the trash by hand, so it has no entry in the index. It also takes the plain name,
        // which sends the script trashed below to "Viejo (2)".
        escribir(raiz_ + QStringLiteral("/.Papelera/Viejo.guion"), "ya estaba");
        // Last edited two years ago: the trash counts from the move, not from the edit.
        QFile viejo(archivo);
        // The file is opened for writing because its time can only be set on an open file.
        QVERIFY(viejo.open(QIODevice::ReadWrite));
        QVERIFY(viejo.setFileTime(QDateTime::currentDateTimeUtc().addYears(-2),
                                  QFileDevice::FileModificationTime));
        viejo.close();
        const QDateTime antes = QDateTime::currentDateTimeUtc();

        GuardadoLocal::aLaPapelera(archivo);

        const QString enPapelera = papelera() + QStringLiteral("/Viejo (2).guion");
        QVERIFY(QFileInfo::exists(enPapelera));
        // Exactly one remap, from the old id to the new one, so that whoever holds the old id can
        // follow the script.
        QCOMPARE(remapeos_,
                 (QList<QPair<QString, QString>> {{prefijo + archivo, prefijo + enPapelera}}));
        QList<ElementoPapelera> lista = GuardadoLocal::enPapelera();
        QCOMPARE(lista.size(), 2);
        // Both entries are from almost the same moment, so either may come first; the swap puts
        // the trashed one at index 0.
        if (lista[0].id != prefijo + enPapelera)
            lista.swapItemsAt(0, 1);
        QCOMPARE(lista[0].id, prefijo + enPapelera);
        QCOMPARE(lista[0].titulo, QStringLiteral("Viejo (2)"));
        QCOMPARE(lista[0].diasRestantes, 30);
        QCOMPARE(lista[0].imagen, std::nullopt);
        // One second of slack allows for clocks and formats that round the time down.
        QVERIFY(lista[0].borrado >= antes.addSecs(-1));
        QVERIFY(lista[0].borrado <= QDateTime::currentDateTimeUtc());
        // Put there by other means: the move's own time stands in for the date added.
        QCOMPARE(lista[1].id, prefijo + papelera() + QStringLiteral("/Viejo.guion"));
        QCOMPARE(lista[1].diasRestantes, 30);
        // Nothing in the trash shows among the scripts.
        QCOMPARE(GuardadoLocal::listar(), QList<GuionResumen>());
    }

    void losDiasRestantesCuentanDesdeElBorrado_data()
    {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<int>("restantes"); // 0: purged
        // The days left are 30 less the whole days gone by: 29 days ago leaves 1, and at 30 the
        // script is purged.
        QTest::newRow("hoy") << 0 << 30;
        QTest::newRow("hace 29 dias") << 29 << 1;
        QTest::newRow("hace 30 dias") << 30 << 0;
        QTest::newRow("hace 31 dias") << 31 << 0;
    }

    void losDiasRestantesCuentanDesdeElBorrado()
    {
        QFETCH(int, diasAtras);
        QFETCH(int, restantes);
        const QString archivo = raiz_ + QStringLiteral("/Guion.guion");
        escribir(archivo, "borrado");
        GuardadoLocal::aLaPapelera(archivo);
        // The extra minute puts each date safely past the whole day, so the result does not hang
        // on the milliseconds the test takes.
        fecharBorrado(QStringLiteral("Guion.guion"),
                      QDateTime::currentDateTime().addDays(-diasAtras).addSecs(-60));

        const QList<ElementoPapelera> lista = GuardadoLocal::enPapelera();
        const QString purgado = papeleraDelSistema() + QStringLiteral("/Guion.guion");
        if (restantes > 0) {
            QCOMPARE(lista.size(), 1);
            QCOMPARE(lista[0].diasRestantes, restantes);
            QVERIFY(!QFileInfo::exists(purgado));
            return;
        }
        // Listing the trash is also what purges it: the call above moved the expired script to the
        // desktop's Trash, contents intact.
        QCOMPARE(lista, QList<ElementoPapelera>());
        QVERIFY(!QFileInfo::exists(papelera() + QStringLiteral("/Guion.guion")));
        QCOMPARE(leer(purgado), QByteArray("borrado"));
        // Emptied, so the next row's script gets the same name in the desktop's Trash.
        QVERIFY(QFile::remove(purgado));
        QVERIFY(QFile::remove(
            casa_.filePath(QStringLiteral("datos/Trash/info/Guion.guion.trashinfo"))));
    }

    // A script whose 30 days are over stays listed, with its last day, when the desktop's Trash
    // cannot take it (the data folder lies under a plain file), and nothing lands in the working
    // folder; a later listing that can reach the Trash moves it there.
    void unaPurgaSinPapeleraDejaElGuionListado()
    {
        const QString archivo = raiz_ + QStringLiteral("/Guion.guion");
        escribir(archivo, "borrado");
        GuardadoLocal::aLaPapelera(archivo);
        fecharBorrado(QStringLiteral("Guion.guion"), QDateTime::currentDateTime().addDays(-40));
        const QString enPapelera = papelera() + QStringLiteral("/Guion.guion");
        QTemporaryDir trabajo;
        // A plain file used as if it were a folder: nothing can be created below it, not even by
        // the superuser.
        const QString tapon = trabajo.filePath(QStringLiteral("tapon"));
        escribir(tapon, "");
        const QByteArray datos = qgetenv("XDG_DATA_HOME");
        const QString directorio = QDir::currentPath();
        QList<ElementoPapelera> lista;
        {
            // Restores both at the end of the block, before the second listing, and also if a
            // check in between fails; the later tests need the same Trash and working folder.
            const auto volver = qScopeGuard([&] {
                qputenv("XDG_DATA_HOME", datos);
                QDir::setCurrent(directorio);
            });
            qputenv("XDG_DATA_HOME", QFile::encodeName(tapon + QStringLiteral("/datos")));
            // The working folder is changed to an empty one so that a file written to a relative
            // path by mistake would show up there.
            QVERIFY(QDir::setCurrent(trabajo.path()));
            lista = GuardadoLocal::enPapelera();
        }
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista[0].id, QStringLiteral("archivo:") + enPapelera);
        // Ten days overdue would give -10; what is shown never falls below 1 while the script is
        // still there.
        QCOMPARE(lista[0].diasRestantes, 1);
        QCOMPARE(leer(enPapelera), QByteArray("borrado"));
        // Hidden entries are asked for as well, so that a stray dot folder would be noticed.
        QCOMPARE(
            QDir(trabajo.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {QStringLiteral("tapon")});

        // With the Trash within reach again, the same call now purges the script and lists
        // nothing.
        QCOMPARE(GuardadoLocal::enPapelera(), QList<ElementoPapelera>());
        const QString purgado = papeleraDelSistema() + QStringLiteral("/Guion.guion");
        QCOMPARE(leer(purgado), QByteArray("borrado"));
        QVERIFY(QFile::remove(purgado));
        QVERIFY(QFile::remove(
            casa_.filePath(QStringLiteral("datos/Trash/info/Guion.guion.trashinfo"))));
    }

    void laPapeleraSeOrdenaDeLoMasReciente()
    {
        for (const char *nombre : {"A", "B", "C"}) {
            const QString archivo = raiz_ + u'/' + QString::fromLatin1(nombre) + ".guion";
            escribir(archivo);
            GuardadoLocal::aLaPapelera(archivo);
        }
        const QDateTime ahora = QDateTime::currentDateTime();
        // The dates are unlike the order of trashing, A, B, C, so the result can come only from
        // the index: B one day ago, C two, A three.
        fecharBorrado(QStringLiteral("A.guion"), ahora.addDays(-3));
        fecharBorrado(QStringLiteral("B.guion"), ahora.addDays(-1));
        fecharBorrado(QStringLiteral("C.guion"), ahora.addDays(-2));
        QStringList titulos;
        for (const ElementoPapelera &elemento : GuardadoLocal::enPapelera())
            titulos.append(elemento.titulo);
        QCOMPARE(titulos, (QStringList {"B", "C", "A"}));
    }

    void restaurarDevuelveALaRaiz()
    {
        const QString archivo = raiz_ + QStringLiteral("/sub/Guion.guion");
        escribir(archivo, "restaurado");
        escribir(raiz_ + QStringLiteral("/Guion.guion"), "en la raiz");
        GuardadoLocal::aLaPapelera(archivo);
        const QString enPapelera = papelera() + QStringLiteral("/Guion.guion");
        // Forgets the remap from the trashing, so that only the one from the restore is compared.
        remapeos_.clear();

        GuardadoLocal::restaurar(enPapelera);

        // The script came from "sub" but returns to the root, where its name is taken, so it is
        // numbered and the script already there stays as it was.
        const QString restaurado = raiz_ + QStringLiteral("/Guion (2).guion");
        QCOMPARE(leer(restaurado), QByteArray("restaurado"));
        QCOMPARE(leer(raiz_ + QStringLiteral("/Guion.guion")), QByteArray("en la raiz"));
        QCOMPARE(remapeos_,
                 (QList<QPair<QString, QString>> {{prefijo + enPapelera, prefijo + restaurado}}));
        QCOMPARE(GuardadoLocal::enPapelera(), QList<ElementoPapelera>());
    }

    void vaciarYEliminarVanALaPapeleraDelSistema()
    {
        for (const char *nombre : {"Vaciado1", "Vaciado2"}) {
            const QString archivo = raiz_ + u'/' + QString::fromLatin1(nombre) + ".guion";
            escribir(archivo);
            GuardadoLocal::aLaPapelera(archivo);
        }
        // Emptying does not destroy the scripts: both are then found in the desktop's Trash.
        GuardadoLocal::vaciarPapelera();
        QCOMPARE(GuardadoLocal::enPapelera(), QList<ElementoPapelera>());
        QVERIFY(QFileInfo::exists(papeleraDelSistema() + QStringLiteral("/Vaciado1.guion")));
        QVERIFY(QFileInfo::exists(papeleraDelSistema() + QStringLiteral("/Vaciado2.guion")));

        const QString archivo = raiz_ + QStringLiteral("/Eliminado.guion");
        escribir(archivo);
        // Skips the store's own trash and goes straight to the desktop's. A second call finds no
        // file and must throw rather than pass in silence.
        GuardadoLocal::eliminar(archivo);
        QVERIFY(!QFileInfo::exists(archivo));
        QVERIFY(QFileInfo::exists(papeleraDelSistema() + QStringLiteral("/Eliminado.guion")));
        QVERIFY_THROWS_EXCEPTION(ErrorArchivo, GuardadoLocal::eliminar(archivo));
    }

    void eliminarUnaCarpetaConSoloGuionesLaQuitaDelTodo()
    {
        // Nothing but scripts and empty folders, with one script hidden and one level down. Such a
        // folder has nothing else to keep, so it can disappear once its scripts are in the store's
        // trash.
        escribir(raiz_ + QStringLiteral("/a/Uno.guion"));
        escribir(raiz_ + QStringLiteral("/a/b/.Dos.guion"));
        QVERIFY(QDir().mkpath(raiz_ + QStringLiteral("/a/c/d")));

        GuardadoLocal::eliminarCarpeta(QStringLiteral("a"));

        QVERIFY(!QFileInfo::exists(raiz_ + QStringLiteral("/a")));
        // The emptied folder is removed outright and does not show up in the desktop's Trash.
        QVERIFY(!QFileInfo::exists(papeleraDelSistema() + QStringLiteral("/a")));
        QStringList titulos;
        for (const ElementoPapelera &elemento : GuardadoLocal::enPapelera())
            titulos.append(elemento.titulo);
        titulos.sort();
        QCOMPARE(titulos, (QStringList {QStringLiteral("Uno")}));
        // The hidden script went to the trash too, though the trash does not list it.
        QVERIFY(QFileInfo::exists(papelera() + QStringLiteral("/.Dos.guion")));
    }

    void eliminarUnaCarpetaConOtrosArchivosLaMandaALaPapeleraDelSistema()
    {
        escribir(raiz_ + QStringLiteral("/Otra/Uno.guion"));
        // One file that is no script is enough to change the outcome: the folder goes to the
        // desktop's Trash with the photo inside.
        escribir(raiz_ + QStringLiteral("/Otra/foto.jpg"), "foto");

        GuardadoLocal::eliminarCarpeta(QStringLiteral("Otra"));

        QVERIFY(!QFileInfo::exists(raiz_ + QStringLiteral("/Otra")));
        QCOMPARE(leer(papeleraDelSistema() + QStringLiteral("/Otra/foto.jpg")), QByteArray("foto"));
        // The script was taken out first and waits in the store's own trash, from where it can be
        // restored.
        QCOMPARE(GuardadoLocal::enPapelera().size(), 1);

        // The root is never deleted.
        GuardadoLocal::eliminarCarpeta(QString());
        QVERIFY(QFileInfo(raiz_).isDir());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_GuardadoLocal)
#include "tst_GuardadoLocal.moc"
