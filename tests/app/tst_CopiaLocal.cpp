/*
 * Checks CopiaLocal against real files: records are saved as JSON under a name derived from a
 * code, then read back, listed and deleted, and the folder is inspected after each stage. The
 * environment is redirected to a temporary directory before the first test, and each test or data
 * row then works in a folder of its own, so no result depends on what another left behind. Small
 * helpers read and write raw bytes without going through CopiaLocal, which lets the tests plant
 * damaged or older files and look at what was really stored.
 */
#include "almacen/CopiaLocal.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Needed for the data tables: QTest stores and fetches a CopiaLocal column through its meta type.
Q_DECLARE_METATYPE(CopiaLocal)

namespace {

// JSON written with single quotes, so the tables read without escapes.
QByteArray json(const char *texto)
{
    // Each apostrophe becomes a double quote, so {'estado':'e'} turns into {"estado":"e"} and no
    // text in the tables can hold an apostrophe of its own.
    return QByteArray(texto).replace('\'', '"');
}

// Replaces the whole content of the file, whose folder must already exist. A failed QVERIFY marks
// the test as failed but returns only from this helper, so the caller runs on.
void escribir(const QString &ruta, const QByteArray &datos)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(datos);
}

// A file that can't be opened gives the same empty array as an empty one, so comparing with
// non-empty bytes also proves that the file exists.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// Returns the top-level keys in alphabetical order, which is why expected lists are written that
// way. Content that is not a JSON object gives an empty list.
QStringList clavesDe(const QString &ruta)
{
    QStringList claves = QJsonDocument::fromJson(leer(ruta)).object().keys();
    claves.sort();
    return claves;
}

// Sets every field the tests use except codigo, since the code is passed to guardar separately.
// The explicit length of guion is 14 bytes of JSON text plus 3 raw ones; without it the array
// would end at the zero byte.
CopiaLocal copiaCompleta()
{
    CopiaLocal copia;
    copia.generacion = QStringLiteral("g7");
    // This is 2^53 + 1; a double would round it to 9007199254740992 and the comparison after the
    // round trip would fail.
    copia.base = 9007199254740993; // above 2^53: must not pass through a double
    copia.estado = QStringLiteral("AQID");
    copia.pendientes = {QStringLiteral("AQ=="), QStringLiteral("Ag==")};
    // Not UTF-8, with a zero byte: the record's bytes must come back exactly.
    copia.guion = QByteArray("{\"titulo\":\"x\"}\x00\xff\xfe", 17);
    copia.sinAcceso = true;
    return copia;
}

} // namespace

class tst_CopiaLocal : public QObject
{
    Q_OBJECT

    QTemporaryDir casa_;
    // Only a path: init does not create the folder. Tests that plant files by hand call mkpath
    // first, while guardar creates it by itself.
    QString carpeta_;

private Q_SLOTS:
    // Has to run before the first call to CopiaLocal::carpeta(), whose expected path lies under
    // XDG_DATA_HOME. If it fails, QTest runs none of the tests.
    void initTestCase()
    {
        QVERIFY(casa_.isValid());
        qputenv("HOME", QFile::encodeName(casa_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(casa_.filePath(QStringLiteral("datos"))));
    }

    void init()
    {
        // The row's tag keeps rows of one test apart. Without a data table the tag is null and
        // adds nothing to the name.
        carpeta_ = casa_.filePath(QStringLiteral("copias-") + QTest::currentTestFunction()
                                  + QString::fromLatin1(QTest::currentDataTag()));
    }

    void laCarpetaEstaEnLosDatosDeLaAplicacionYNoSeCrea()
    {
        QCOMPARE(CopiaLocal::carpeta(),
                 casa_.filePath(QStringLiteral("datos/Tavorline Dravelin/sin-conexion")));
        // The other tests pass their own folder, so this one could exist only if asking for the
        // path had created it.
        QVERIFY(!QFileInfo::exists(CopiaLocal::carpeta()));
    }

    void idaYVueltaEscribeSoloLasClavesPresentes_data()
    {
        QTest::addColumn<CopiaLocal>("copia");
        QTest::addColumn<QStringList>("claves");

        // Leaves pendientes empty, yet its key is expected: an empty list is written, while unset
        // optional fields are left out.
        CopiaLocal minima;
        minima.estado = QStringLiteral("AQID");
        QTest::newRow("solo estado y pendientes")
            << minima << QStringList {"codigo", "estado", "pendientes"};
        QTest::newRow("todas") << copiaCompleta()
                               << QStringList {"base",  "codigo",     "estado",   "generacion",
                                               "guion", "pendientes", "sinAcceso"};
        // A false sinAcceso is left out just like an unset guion, so the seven keys of the full
        // record drop to five.
        CopiaLocal conAcceso = copiaCompleta();
        conAcceso.sinAcceso = false;
        conAcceso.guion.reset();
        QTest::newRow("sin acceso falso y sin guion")
            << conAcceso << QStringList {"base", "codigo", "estado", "generacion", "pendientes"};
    }

    void idaYVueltaEscribeSoloLasClavesPresentes()
    {
        QFETCH(CopiaLocal, copia);
        QFETCH(QStringList, claves);

        copia.guardar(QStringLiteral("abc"), carpeta_);
        const QString ruta = carpeta_ + QStringLiteral("/abc.json");
        QCOMPARE(clavesDe(ruta), claves);
        QVERIFY2(!leer(ruta).contains('\n'), "compact JSON");

        const auto leida = CopiaLocal::leer(QStringLiteral("abc"), carpeta_);
        QVERIFY(leida);
        // The code reached the file as an argument of guardar, so the original still lacks it
        // while the record read back has it.
        copia.codigo = QStringLiteral("abc");
        QCOMPARE(*leida, copia);

        // Read and written back, the file holds the same keys again.
        leida->guardar(QStringLiteral("abc"), carpeta_);
        QCOMPARE(clavesDe(ruta), claves);
        QCOMPARE(*CopiaLocal::leer(QStringLiteral("abc"), carpeta_), copia);
    }

    // Puts the required keys after optional ones and adds an unknown key, which must be ignored. A
    // null base has to come back unset, not as zero.
    void lasClavesSeLeenEnCualquierOrdenYNullEsAusente()
    {
        const auto copia = CopiaLocal::decodificar(
            json("{'sinAcceso':null,'pendientes':['u1'],'otra':{'x':1},'guion':null,"
                 "'generacion':null,'base':null,'codigo':null,'estado':'e'}"));
        QVERIFY(copia);
        QCOMPARE(copia->estado, QStringLiteral("e"));
        QCOMPARE(copia->pendientes, QStringList {QStringLiteral("u1")});
        QVERIFY(!copia->codigo && !copia->generacion && !copia->base && !copia->guion);
        QVERIFY(!copia->sinAcceso);
    }

    // Each row breaks one rule. Only estado and pendientes are required, but an optional key of
    // the wrong type rejects the whole record instead of being dropped.
    void loQueNoEsUnaCopia_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::newRow("sin estado") << json("{'pendientes':[]}");
        QTest::newRow("sin pendientes") << json("{'estado':'e'}");
        QTest::newRow("estado nulo") << json("{'estado':null,'pendientes':[]}");
        QTest::newRow("pendientes como texto") << json("{'estado':'e','pendientes':'u'}");
        // One bad element is enough: the valid 'u' before it does not save the list.
        QTest::newRow("pendiente no texto") << json("{'estado':'e','pendientes':['u',1]}");
        QTest::newRow("base decimal") << json("{'estado':'e','pendientes':[],'base':1.5}");
        QTest::newRow("base texto") << json("{'estado':'e','pendientes':[],'base':'3'}");
        QTest::newRow("generacion numero") << json("{'estado':'e','pendientes':[],'generacion':3}");
        // Spaces and '!' lie outside the base64 alphabet, so decoding must be strict; a lenient
        // decoder would skip them and yield wrong bytes.
        QTest::newRow("guion no base64")
            << json("{'estado':'e','pendientes':[],'guion':'no es base64!'}");
        QTest::newRow("guion numero") << json("{'estado':'e','pendientes':[],'guion':1}");
        QTest::newRow("sinAcceso texto")
            << json("{'estado':'e','pendientes':[],'sinAcceso':'true'}");
        QTest::newRow("codigo numero") << json("{'estado':'e','pendientes':[],'codigo':7}");
        // The element would be a valid record by itself, but the top level must be an object.
        QTest::newRow("lista") << json("[{'estado':'e','pendientes':[]}]");
        QTest::newRow("cortado") << json("{'estado':'e','pendien");
        QTest::newRow("vacio") << QByteArray();
    }

    void loQueNoEsUnaCopia()
    {
        QFETCH(QByteArray, datos);
        QVERIFY(!CopiaLocal::decodificar(datos));

        // Read by the one rule, such a file is no copy, yet its name is still listed.
        QVERIFY(QDir().mkpath(carpeta_));
        escribir(carpeta_ + QStringLiteral("/s1.json"), datos);
        QVERIFY(!CopiaLocal::leer(QStringLiteral("s1"), carpeta_));
        // No code can be taken from such content, so the listing falls back to the file name
        // without its extension.
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList {QStringLiteral("s1")});
    }

    // Saving over an unreadable file must first move that file aside, because it may hold pending
    // entries that exist nowhere else.
    void unaCopiaDanadaSeApartaSinPerderla()
    {
        QVERIFY(QDir().mkpath(carpeta_));
        const QString ruta = carpeta_ + QStringLiteral("/a_b.json");
        const QByteArray danada = json("{'estado':'e','pendientes':['sin enviar'");
        escribir(ruta, danada);
        // Occupies the first set-aside name, so the damaged file has to take the next one,
        // ".corrupta.2", without overwriting this.
        escribir(ruta + QStringLiteral(".corrupta"), "otra anterior");

        copiaCompleta().guardar(QStringLiteral("a/b"), carpeta_);

        QCOMPARE(leer(ruta + QStringLiteral(".corrupta")), QByteArray("otra anterior"));
        QCOMPARE(leer(ruta + QStringLiteral(".corrupta.2")), danada);
        const auto nueva = CopiaLocal::leer(QStringLiteral("a/b"), carpeta_);
        QVERIFY(nueva);
        QCOMPARE(nueva->estado, copiaCompleta().estado);
        // The moved-aside files are not copies of anything.
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList {QStringLiteral("a/b")});

        // A sound copy is simply replaced, nothing set aside.
        CopiaLocal otra = copiaCompleta();
        otra.estado = QStringLiteral("BBBB");
        otra.guardar(QStringLiteral("a/b"), carpeta_);
        QCOMPARE(CopiaLocal::leer(QStringLiteral("a/b"), carpeta_)->estado, otra.estado);
        // 3 is the next free number, where a file set aside by the second save would have landed.
        QVERIFY(!QFileInfo::exists(ruta + QStringLiteral(".corrupta.3")));
    }

    void unCodigoConBarraSobreviveEnElArchivo()
    {
        // The result of guardar tests as false when the save went well.
        QVERIFY(!copiaCompleta().guardar(QStringLiteral("a/b"), carpeta_));
        QVERIFY(QFileInfo::exists(carpeta_ + QStringLiteral("/a_b.json")));
        // The file name alone would give "a_b"; the slash comes back from the "codigo" stored
        // inside.
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList {QStringLiteral("a/b")});
        QVERIFY(CopiaLocal::leer(QStringLiteral("a/b"), carpeta_));
        // The file of "a/b", asked for by another code, is not that code's copy.
        QVERIFY(!CopiaLocal::leer(QStringLiteral("a_b"), carpeta_));

        // An older file without "codigo" is listed by its name.
        escribir(carpeta_ + QStringLiteral("/c_d.json"), json("{'estado':'e','pendientes':[]}"));
        // With no "codigo" inside to contradict it, the file answers to the code whose name it
        // bears, here "c/d", although the listing can only say "c_d".
        QVERIFY(CopiaLocal::leer(QStringLiteral("c/d"), carpeta_));
        QStringList codigos = CopiaLocal::codigos(carpeta_);
        codigos.sort();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(codigos, (QStringList {QStringLiteral("a/b"), QStringLiteral("c_d")}));
    }

    // "/" becomes "_" in a file name and "_" becomes "%5F", so "a/b" lives in a_b.json and "a_b"
    // in a%5Fb.json. The last row uses a code that already looks escaped and must still not land
    // on the file of "a_b". Both orders are tried because the second save must not displace the
    // first.
    void losCodigosConBarraYConGuionBajoNoCompartenArchivo_data()
    {
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("segundo");
        QTest::newRow("barra primero") << QStringLiteral("a/b") << QStringLiteral("a_b");
        QTest::newRow("guion bajo primero") << QStringLiteral("a_b") << QStringLiteral("a/b");
        QTest::newRow("porcentaje") << QStringLiteral("a%5Fb") << QStringLiteral("a_b");
    }
    void losCodigosConBarraYConGuionBajoNoCompartenArchivo()
    {
        QFETCH(QString, primero);
        QFETCH(QString, segundo);
        CopiaLocal uno = copiaCompleta();
        // The two lists differ in content and length, so a record served under the wrong code
        // would show.
        uno.pendientes = {QStringLiteral("de uno")};
        CopiaLocal dos = copiaCompleta();
        dos.pendientes = {QStringLiteral("de dos"), QStringLiteral("y otra")};
        QVERIFY(!uno.guardar(primero, carpeta_));
        QVERIFY(!dos.guardar(segundo, carpeta_));
        QVERIFY(CopiaLocal::nombreArchivo(primero) != CopiaLocal::nombreArchivo(segundo));

        QCOMPARE(CopiaLocal::leer(primero, carpeta_)->pendientes, uno.pendientes);
        QCOMPARE(CopiaLocal::leer(segundo, carpeta_)->pendientes, dos.pendientes);
        QStringList codigos = CopiaLocal::codigos(carpeta_);
        codigos.sort();
        QStringList esperados {primero, segundo};
        esperados.sort();
        QCOMPARE(codigos, esperados);

        // With a shared file, this would take the first record away too.
        CopiaLocal::eliminar(segundo, carpeta_);
        QCOMPARE(CopiaLocal::leer(primero, carpeta_)->pendientes, uno.pendientes);
        QVERIFY(!CopiaLocal::leer(segundo, carpeta_));
    }

    void unaCopiaConElNombreAnteriorSigueLeyendose()
    {
        // Written before "_" was escaped: "a_b" lived in a_b.json, the name "a/b" now uses.
        QVERIFY(QDir().mkpath(carpeta_));
        const QString anterior = carpeta_ + QStringLiteral("/a_b.json");
        escribir(anterior, json("{'codigo':'a_b','estado':'e','pendientes':['sin enviar']}"));
        QCOMPARE(CopiaLocal::leer(QStringLiteral("a_b"), carpeta_)->pendientes,
                 QStringList {QStringLiteral("sin enviar")});
        // The name fits "a/b", but the "codigo" inside says "a_b", and that decides.
        QVERIFY(!CopiaLocal::leer(QStringLiteral("a/b"), carpeta_));
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList {QStringLiteral("a_b")});

        // "a/b" needs that name: the older copy moves to its own name first, whole.
        QVERIFY(!copiaCompleta().guardar(QStringLiteral("a/b"), carpeta_));
        QCOMPARE(CopiaLocal::leer(QStringLiteral("a_b"), carpeta_)->pendientes,
                 QStringList {QStringLiteral("sin enviar")});
        QVERIFY(QFileInfo::exists(carpeta_ + QStringLiteral("/a%5Fb.json")));
        QCOMPARE(CopiaLocal::leer(QStringLiteral("a/b"), carpeta_)->estado, copiaCompleta().estado);

        // Writing an older copy again moves it to its own name as well.
        QVERIFY(QFile::remove(carpeta_ + QStringLiteral("/a%5Fb.json")));
        // By now a_b.json holds the record of "a/b", so it goes too before an older file is
        // planted under that name.
        QVERIFY(QFile::remove(anterior));
        escribir(anterior, json("{'codigo':'a_b','estado':'e','pendientes':[]}"));
        QVERIFY(!copiaCompleta().guardar(QStringLiteral("a_b"), carpeta_));
        // Left in place, the older file would be a second one claiming the code "a_b".
        QVERIFY(!QFileInfo::exists(anterior));
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList {QStringLiteral("a_b")});
    }

    void soloCuentanLosArchivosJsonEnMinusculas()
    {
        // A directory with a fitting name must not be listed. The same call also creates carpeta_
        // for the files below.
        QVERIFY(QDir().mkpath(carpeta_ + QStringLiteral("/w.json")));
        const QByteArray copia = json("{'estado':'e','pendientes':[]}");
        escribir(carpeta_ + QStringLiteral("/x.json"), copia);
        escribir(carpeta_ + QStringLiteral("/y.JSON"), copia);
        escribir(carpeta_ + QStringLiteral("/z.txt"), copia);
        escribir(carpeta_ + QStringLiteral("/.oculta.json"), copia);
        QStringList codigos = CopiaLocal::codigos(carpeta_);
        codigos.sort();
        // Hidden files count, and only the final ".json" is cut off, so the leading dot stays in
        // ".oculta".
        QCOMPARE(codigos, (QStringList {QStringLiteral(".oculta"), QStringLiteral("x")}));
    }

    void unaCarpetaQueNoExisteNoListaNadaYGuardarLaCrea()
    {
        // Not even carpeta_ exists yet, so guardar has to create the whole chain of folders.
        const QString profunda = carpeta_ + QStringLiteral("/a/b");
        QCOMPARE(CopiaLocal::codigos(profunda), QStringList());
        QVERIFY(!CopiaLocal::leer(QStringLiteral("x"), profunda));
        copiaCompleta().guardar(QStringLiteral("x"), profunda);
        QCOMPARE(CopiaLocal::codigos(profunda), QStringList {QStringLiteral("x")});
    }

    // Saves twice because creating a file and replacing one could each leave a temporary file or
    // wider permissions behind.
    void laCopiaSoloLaLeeSuDuenoYNoDejaTemporales()
    {
        copiaCompleta().guardar(QStringLiteral("x"), carpeta_);
        copiaCompleta().guardar(QStringLiteral("x"), carpeta_);
        const QFile::Permissions permisos
            = QFile::permissions(carpeta_ + QStringLiteral("/x.json"));
        QVERIFY(permisos.testFlag(QFile::ReadOwner) && permisos.testFlag(QFile::WriteOwner));
        const QFile::Permissions ajenos = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(permisos & ajenos, QFile::Permissions());
        // Hidden files are included so that a temporary file with a leading dot would show up too.
        QCOMPARE(QDir(carpeta_).entryList(QDir::Files | QDir::Hidden),
                 QStringList {QStringLiteral("x.json")});
    }

    void eliminarQuitaLaCopiaYApartaUnaDanada()
    {
        copiaCompleta().guardar(QStringLiteral("a/b"), carpeta_);
        CopiaLocal::eliminar(QStringLiteral("a/b"), carpeta_);
        QVERIFY(!QFileInfo::exists(carpeta_ + QStringLiteral("/a_b.json")));
        // Deleting again, or in a folder that does not exist, must be harmless.
        CopiaLocal::eliminar(QStringLiteral("a/b"), carpeta_);
        CopiaLocal::eliminar(QStringLiteral("x"), carpeta_ + QStringLiteral("/no-existe"));
        QCOMPARE(CopiaLocal::codigos(carpeta_), QStringList());

        // Not JSON, so eliminar must set the bytes aside instead of destroying them. The folder is
        // still there from the save above.
        escribir(carpeta_ + QStringLiteral("/x.json"), "danada");
        CopiaLocal::eliminar(QStringLiteral("x"), carpeta_);
        QVERIFY(!QFileInfo::exists(carpeta_ + QStringLiteral("/x.json")));
        QCOMPARE(leer(carpeta_ + QStringLiteral("/x.json.corrupta")), QByteArray("danada"));
    }
};

// The .moc include has to follow the class: Q_OBJECT is used in a .cpp, so its generated code must
// be compiled in this same unit.
REGISTRAR_PRUEBA_SIN_GUI(tst_CopiaLocal)
#include "tst_CopiaLocal.moc"
