// The one writer every file goes through: a file is written whole or the one there stays, the
// temporary file never survives, and the reason reads as a sentence.
#include "comun/GuardadoSeguro.h"

#include "LimiteTamano.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

void escribirDirecto(const QString &ruta, const QByteArray &datos)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
        qFatal("no se pudo preparar %s", qPrintable(ruta));
}

QByteArray bytes(qsizetype cuantos)
{
    QByteArray datos(cuantos, Qt::Uninitialized);
    for (qsizetype i = 0; i < cuantos; ++i)
        datos[i] = char('a' + i % 26);
    return datos;
}

mode_t modo(const QString &ruta)
{
    struct stat datos;
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? (datos.st_mode & 07777) : 0;
}

QStringList contenido(const QTemporaryDir &carpeta)
{
    return QDir(carpeta.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// This program run again as a writer that stops halfway: the size limit makes its second write
// fail with SIGXFSZ once 64 KiB of the temporary file are written, and the handler, inside the
// write, says so on stdout and waits there to be killed.
constexpr rlim_t escritoAntesDeParar = 64 * 1024;

void pararEscritorAMedias(int)
{
    static const char aviso[] = "escribiendo\n";
    [[maybe_unused]] const ssize_t escrito = ::write(STDOUT_FILENO, aviso, sizeof aviso - 1);
    for (;;)
        ::pause();
}

int escritorParadoAMedias(const char *ruta)
{
    struct sigaction accion
    {
    };
    accion.sa_handler = pararEscritorAMedias;
    ::sigaction(SIGXFSZ, &accion, nullptr);
    rlimit limite {};
    ::getrlimit(RLIMIT_FSIZE, &limite);
    limite.rlim_cur = escritoAntesDeParar;
    ::setrlimit(RLIMIT_FSIZE, &limite);
    GuardadoSeguro::escribir(QString::fromLocal8Bit(ruta), bytes(1024 * 1024));
    // Reached only if the write was not stopped.
    return 1;
}

} // namespace

class tst_GuardadoSeguro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escribeTodoYReemplazaLoQueHabia_data()
    {
        QTest::addColumn<bool>("habia");
        QTest::addColumn<qsizetype>("tamano");
        QTest::newRow("nuevo") << false << qsizetype(10);
        QTest::newRow("reemplaza") << true << qsizetype(10);
        QTest::newRow("vacío") << true << qsizetype(0);
        QTest::newRow("más que un búfer") << true << qsizetype(300000);
    }
    void escribeTodoYReemplazaLoQueHabia()
    {
        QFETCH(bool, habia);
        QFETCH(qsizetype, tamano);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"guion.pdf"_s);
        if (habia)
            escribirDirecto(ruta, "viejo");
        const QByteArray datos = bytes(tamano);

        QCOMPARE(GuardadoSeguro::escribir(ruta, datos), std::nullopt);

        QCOMPARE(leer(ruta), datos);
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {u"guion.pdf"_s});
    }

    // A disk that fills up partway: the limit falls inside the first block, inside a later
    // block, or on the very byte where the data ends minus one.
    void unDiscoLlenoDejaElArchivoAnterior_data()
    {
        QTest::addColumn<qsizetype>("tamano");
        QTest::addColumn<rlim_t>("limite");
        QTest::newRow("pocos bytes") << qsizetype(5000) << rlim_t(100);
        QTest::newRow("escritura corta") << qsizetype(100000) << rlim_t(95000);
        QTest::newRow("falta un byte") << qsizetype(20000) << rlim_t(19999);
        QTest::newRow("nada cabe") << qsizetype(10) << rlim_t(0);
    }
    void unDiscoLlenoDejaElArchivoAnterior()
    {
        QFETCH(qsizetype, tamano);
        QFETCH(rlim_t, limite);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"guion.pdf"_s);
        escribirDirecto(ruta, "viejo");

        std::optional<QString> fallo;
        {
            LimiteTamano lleno(limite);
            fallo = GuardadoSeguro::escribir(ruta, bytes(tamano));
        }

        QVERIFY(fallo);
        QCOMPARE(*fallo, u"El archivo es más grande de lo que el disco permite."_s);
        QCOMPARE(leer(ruta), QByteArray("viejo"));
        QCOMPARE(
            QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {u"guion.pdf"_s});
    }

    void lasRazonesSeDicenEnPalabras_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("razon");
        QTest::newRow("sin carpeta") << u"sin carpeta"_s << u"La carpeta no existe."_s;
        QTest::newRow("una carpeta con ese nombre")
            << u"carpeta"_s << u"Ya hay una carpeta con ese nombre."_s;
        QTest::newRow("un nombre demasiado largo")
            << u"largo"_s << u"El nombre del archivo es demasiado largo."_s;
    }
    void lasRazonesSeDicenEnPalabras()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QTemporaryDir carpeta;
        QString ruta = carpeta.filePath(u"no-existe/guion.pdf"_s);
        QString nombre = u"guion.pdf"_s;
        if (caso == u"carpeta") {
            ruta = carpeta.filePath(nombre);
            QVERIFY(QDir().mkpath(ruta));
        } else if (caso == u"largo") {
            // One byte past the limit of a name.
            nombre = QString(GuardadoSeguro::maximoBytesNombre - 3, u'a') + u".pdf"_s;
            ruta = carpeta.filePath(nombre);
        }
        QCOMPARE(GuardadoSeguro::escribir(ruta, "x"), std::optional<QString>(razon));
        QCOMPARE(GuardadoSeguro::guardar(ruta, "x"),
                 std::optional<QString>(u"No se pudo guardar «"_s + nombre + u"»: "_s + razon));
        QCOMPARE(contenido(carpeta), caso == u"carpeta" ? QStringList {nombre} : QStringList {});
    }

    // Any name the file system takes can be written, however many bytes its letters need: the
    // temporary name beside it is cut to fit, between two letters, and a dead writer's temporary
    // file of such a name is still found and swept.
    void unNombreLargoEnBytesSeEscribe_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::newRow("1 byte") << u"a"_s;
        QTest::newRow("2 bytes") << u"ñ"_s;
        QTest::newRow("3 bytes") << u"脚"_s;
        QTest::newRow("4 bytes") << u"🎬"_s;
    }
    void unNombreLargoEnBytesSeEscribe()
    {
        QFETCH(QString, letra);
        const qsizetype porLetra = letra.toUtf8().size();
        // As many letters as fit before ".pdf" in the longest name there is.
        const QString nombre
            = letra.repeated((GuardadoSeguro::maximoBytesNombre - 4) / porLetra) + u".pdf"_s;
        QVERIFY(QFile::encodeName(nombre).size() > GuardadoSeguro::maximoBytesNombre - 4);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(nombre);
        // What a writer that died halfway left, under the name the writer gives its temporary file.
        const QString muerto = u"."_s
            + GuardadoSeguro::recortarNombre(nombre, GuardadoSeguro::maximoBytesNombre - 13)
            + u".1a2b.tmp"_s;
        escribirDirecto(carpeta.filePath(muerto), "restos");

        QCOMPARE(GuardadoSeguro::escribir(ruta, "guion"), std::nullopt);
        QCOMPARE(leer(ruta), QByteArray("guion"));
        QCOMPARE(contenido(carpeta), QStringList {nombre});
    }

    // A name is cut to a budget of bytes between two letters, never inside one, and as late as
    // the budget allows.
    void unNombreSeRecortaEntreLetras_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<QString>("recortado");
        QTest::newRow("cabe entero") << u"Guion.pdf"_s << qsizetype(9) << u"Guion.pdf"_s;
        QTest::newRow("ASCII") << u"Guion.pdf"_s << qsizetype(5) << u"Guion"_s;
        QTest::newRow("no parte una ñ") << u"Año"_s << qsizetype(2) << u"A"_s;
        QTest::newRow("tras una ñ") << u"Año"_s << qsizetype(3) << u"Añ"_s;
        QTest::newRow("no parte un ideograma") << u"a脚本"_s << qsizetype(6) << u"a脚"_s;
        QTest::newRow("no parte un emoji") << u"🎬🎬"_s << qsizetype(7) << u"🎬"_s;
        QTest::newRow("nada") << u"ñ"_s << qsizetype(1) << QString();
        // Between characters as a reader sees them: an emoji sequence joined by ZWJ, a flag of two
        // regional indicators or a letter with a combining accent goes whole or not at all.
        QTest::newRow("no parte una familia") << u"a👨\u200D👩\u200D👧b"_s << qsizetype(18) << u"a"_s;
        QTest::newRow("tras una familia")
            << u"a👨\u200D👩\u200D👧b"_s << qsizetype(19) << u"a👨\u200D👩\u200D👧"_s;
        QTest::newRow("no parte una bandera") << u"🇪🇸🇪🇸"_s << qsizetype(12) << u"🇪🇸"_s;
        QTest::newRow("no parte un acento combinado") << u"ae\u0301"_s << qsizetype(3) << u"a"_s;
        // Only a first character longer than the whole budget is cut inside.
        QTest::newRow("un caracter mas largo que el nombre")
            << u"e\u0301\u0301\u0301b"_s << qsizetype(5) << u"e\u0301\u0301"_s;
    }
    void unNombreSeRecortaEntreLetras()
    {
        QFETCH(QString, nombre);
        QFETCH(qsizetype, bytes);
        QFETCH(QString, recortado);
        QCOMPARE(GuardadoSeguro::recortarNombre(nombre, bytes), recortado);
    }

    void losPermisosSeConservanOSeFijan()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"lista.csv"_s);
        escribirDirecto(ruta, "viejo");
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0640) == 0);
        QCOMPARE(GuardadoSeguro::escribir(ruta, "nuevo"), std::nullopt);
        QCOMPARE(modo(ruta), mode_t(0640));

        QCOMPARE(GuardadoSeguro::escribir(ruta, "otro",
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 std::nullopt);
        QCOMPARE(modo(ruta), mode_t(0600));
        QCOMPARE(leer(ruta), QByteArray("otro"));
    }

    // A writer killed in the middle of a save (a real process, stopped inside its write and
    // killed with SIGKILL) leaves its temporary file, private to its owner although the file it
    // replaces is not. The next save of that destination removes it; a save while the writer
    // still lives leaves it alone.
    void unEscritorMuertoNoDejaSuTemporal()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"copia.json"_s);
        escribirDirecto(ruta, "viejo");
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0644) == 0);

        QProcess escritor;
        escritor.start(QCoreApplication::applicationFilePath(),
                       {u"tst_GuardadoSeguro"_s, u"--escritor-parado"_s, ruta});
        QVERIFY(escritor.waitForStarted());
        const auto matar = qScopeGuard([&escritor] {
            if (escritor.state() != QProcess::NotRunning) {
                ::kill(pid_t(escritor.processId()), SIGKILL);
                escritor.waitForFinished();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(escritor.canReadLine() || escritor.state() == QProcess::NotRunning,
                                 60000);
        QCOMPARE(escritor.readLine(), QByteArray("escribiendo\n"));

        const QStringList aMedias = contenido(carpeta);
        QCOMPARE(aMedias.size(), 2);
        QCOMPARE(aMedias.at(1), u"copia.json"_s);
        const QString temporal = carpeta.filePath(aMedias.at(0));
        QVERIFY2(aMedias.at(0).startsWith(u".copia.json.") && aMedias.at(0).endsWith(u".tmp"),
                 qPrintable(aMedias.at(0)));
        QCOMPARE(QFileInfo(temporal).size(), qint64(escritoAntesDeParar));
        QCOMPARE(modo(temporal), mode_t(0600));

        QCOMPARE(GuardadoSeguro::escribir(ruta, "durante"), std::nullopt);
        QCOMPARE(contenido(carpeta), aMedias);
        QCOMPARE(leer(ruta), QByteArray("durante"));
        QCOMPARE(modo(ruta), mode_t(0644));

        QCOMPARE(::kill(pid_t(escritor.processId()), SIGKILL), 0);
        QVERIFY(escritor.waitForFinished());
        QCOMPARE(escritor.exitStatus(), QProcess::CrashExit);
        QCOMPARE(contenido(carpeta), aMedias);

        QCOMPARE(GuardadoSeguro::escribir(ruta, "después",
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 std::nullopt);
        QCOMPARE(contenido(carpeta), QStringList {u"copia.json"_s});
        QCOMPARE(leer(ruta), QByteArray("después"));
        QCOMPARE(modo(ruta), mode_t(0600));
    }

    // Only names of the writer's own pattern for that destination are swept: a stale one goes,
    // files that merely look alike stay.
    void soloSeBarrenLosTemporalesDeEseDestino_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("barrido");
        QTest::newRow("el suyo") << u".guion.fountain.1a2b3c.tmp"_s << true;
        QTest::newRow("sufijo de siete") << u".guion.fountain.1z141z3.tmp"_s << true;
        QTest::newRow("sufijo de uno") << u".guion.fountain.0.tmp"_s << true;
        QTest::newRow("sufijo de ocho") << u".guion.fountain.1z141z3a.tmp"_s << false;
        QTest::newRow("sufijo en mayúsculas") << u".guion.fountain.1A2B.tmp"_s << false;
        QTest::newRow("sin sufijo") << u".guion.fountain.tmp"_s << false;
        QTest::newRow("de otro destino") << u".guion.fountain.bak.1a2b.tmp"_s << false;
        QTest::newRow("de otro nombre") << u".notas.txt.1a2b.tmp"_s << false;
        QTest::newRow("sin punto delante") << u"guion.fountain.1a2b.tmp"_s << false;
        QTest::newRow("otra terminación") << u".guion.fountain.1a2b.temp"_s << false;
    }
    void soloSeBarrenLosTemporalesDeEseDestino()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, barrido);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"guion.fountain"_s);
        escribirDirecto(carpeta.filePath(nombre), "restos");
        QCOMPARE(GuardadoSeguro::escribir(ruta, "nuevo"), std::nullopt);
        QCOMPARE(QFile::exists(carpeta.filePath(nombre)), !barrido);
        QCOMPARE(leer(ruta), QByteArray("nuevo"));
    }

    // A temporary name that is a link or a folder is no writer's file: nothing is followed or
    // removed.
    void unEnlaceOUnaCarpetaConNombreDeTemporalSeQuedan()
    {
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(u"guion.fountain"_s);
        const QString ajeno = carpeta.filePath(u"ajeno.txt"_s);
        escribirDirecto(ajeno, "de otro");
        QVERIFY(QFile::link(ajeno, carpeta.filePath(u".guion.fountain.abc.tmp"_s)));
        QVERIFY(QDir(carpeta.path()).mkdir(u".guion.fountain.def.tmp"_s));
        QCOMPARE(GuardadoSeguro::escribir(ruta, "nuevo"), std::nullopt);
        QCOMPARE(contenido(carpeta),
                 (QStringList {u".guion.fountain.abc.tmp"_s, u".guion.fountain.def.tmp"_s,
                               u"ajeno.txt"_s, u"guion.fountain"_s}));
        QCOMPARE(leer(ajeno), QByteArray("de otro"));
    }

    // The link stays a link; the file it names gets the bytes.
    void unEnlaceSeEscribeEnSuDestino()
    {
        QTemporaryDir carpeta;
        const QString destino = carpeta.filePath(u"real.txt"_s);
        const QString enlace = carpeta.filePath(u"enlace.txt"_s);
        escribirDirecto(destino, "viejo");
        QVERIFY(QFile::link(destino, enlace));
        QCOMPARE(GuardadoSeguro::escribir(enlace, "nuevo"), std::nullopt);
        QVERIFY(QFileInfo(enlace).isSymLink());
        QCOMPARE(leer(destino), QByteArray("nuevo"));
    }
};

// Run with "--escritor-parado <ruta>", the program is the writer that
// `unEscritorMuertoNoDejaSuTemporal` kills.
// clang-format off
DRAVELIN_REGISTRAR_PRUEBA(tst_GuardadoSeguro, QCoreApplication,
    if (argc == 3 && qstrcmp(argv[1], "--escritor-parado") == 0)
        return escritorParadoAMedias(argv[2]);)
// clang-format on
#include "tst_GuardadoSeguro.moc"
