// The one writer every file goes through: a file is written whole or the one there stays, the
// temporary file never survives, and the reason reads as a sentence.
#include "comun/GuardadoSeguro.h"

#include "LimiteTamano.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
    }
    void lasRazonesSeDicenEnPalabras()
    {
        QFETCH(QString, caso);
        QFETCH(QString, razon);
        QTemporaryDir carpeta;
        QString ruta = carpeta.filePath(u"no-existe/guion.pdf"_s);
        if (caso == u"carpeta") {
            ruta = carpeta.filePath(u"guion.pdf"_s);
            QVERIFY(QDir().mkpath(ruta));
        }
        QCOMPARE(GuardadoSeguro::escribir(ruta, "x"), std::optional<QString>(razon));
        QCOMPARE(GuardadoSeguro::guardar(ruta, "x"),
                 std::optional<QString>(u"No se pudo guardar «guion.pdf»: "_s + razon));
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

REGISTRAR_PRUEBA_SIN_GUI(tst_GuardadoSeguro)
#include "tst_GuardadoSeguro.moc"
