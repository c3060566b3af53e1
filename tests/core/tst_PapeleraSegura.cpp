// The one way to the desktop's Trash: a move counts only when the file left its place and sits
// in a real Trash; without one, the file stays and nothing lands in the working folder.
#include "comun/PapeleraSegura.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void crear(const QString &ruta, const QByteArray &datos = "guion")
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size())
        qFatal("no se pudo preparar %s", qPrintable(ruta));
}

QStringList contenido(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class tst_PapeleraSegura : public QObject
{
    Q_OBJECT

    QTemporaryDir m_casa;
    QString m_trabajo;
    QString m_archivos;

private Q_SLOTS:
    void initTestCase()
    {
        // The home is the one the files live under, so the user's Trash is the one used.
        QVERIFY(m_casa.isValid());
        qputenv("HOME", QFile::encodeName(m_casa.path()));
        m_trabajo = m_casa.filePath(u"trabajo"_s);
        m_archivos = m_casa.filePath(u"documentos"_s);
        QVERIFY(QDir().mkpath(m_trabajo));
        QVERIFY(QDir().mkpath(m_archivos));
        QVERIFY(QDir::setCurrent(m_trabajo));
    }
    void init() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s))); }
    void cleanup() { QDir(m_casa.filePath(u"datos"_s)).removeRecursively(); }

    void unArchivoOUnaCarpetaLleganALaPapelera_data()
    {
        QTest::addColumn<bool>("carpeta");
        QTest::newRow("archivo") << false;
        QTest::newRow("carpeta") << true;
    }
    void unArchivoOUnaCarpetaLleganALaPapelera()
    {
        QFETCH(bool, carpeta);
        const QString ruta = m_archivos + u"/Viejo"_s;
        if (carpeta) {
            QVERIFY(QDir().mkpath(ruta));
            crear(ruta + u"/dentro.guion"_s);
        } else {
            crear(ruta);
        }

        QCOMPARE(PapeleraSegura::tirar(ruta), std::nullopt);

        QVERIFY(!QFileInfo::exists(ruta));
        const QString papelera = m_casa.filePath(u"datos/Trash"_s);
        QCOMPARE(contenido(papelera + u"/files"_s), QStringList {u"Viejo"_s});
        QCOMPARE(contenido(papelera + u"/info"_s), QStringList {u"Viejo.trashinfo"_s});
        QVERIFY(contenido(m_trabajo).isEmpty());
    }

    // The data folder lies under a plain file, so no Trash can be made there, not even by root.
    void sinPapeleraElArchivoSeQuedaYSeDiceElMotivo()
    {
        const QString tapon = m_casa.filePath(u"tapon"_s);
        crear(tapon);
        qputenv("XDG_DATA_HOME", QFile::encodeName(tapon + u"/datos"_s));
        const QString ruta = m_archivos + u"/Sin papelera.guion"_s;
        crear(ruta, "intacto");

        const std::optional<QString> fallo = PapeleraSegura::tirar(ruta);

        QCOMPARE(fallo,
                 std::optional<QString>(u"La papelera del escritorio no está disponible."_s));
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(archivo.readAll(), QByteArray("intacto"));
        QVERIFY(contenido(m_trabajo).isEmpty());
        QVERIFY(QFile::remove(tapon));
    }

    void loQueNoExisteNoSeTira()
    {
        QVERIFY(PapeleraSegura::tirar(m_archivos + u"/no-existe"_s));
        QVERIFY(!QFileInfo::exists(m_casa.filePath(u"datos/Trash/files/no-existe"_s)));
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_PapeleraSegura)
#include "tst_PapeleraSegura.moc"
