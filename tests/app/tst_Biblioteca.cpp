#include "inicio/Biblioteca.h"

#include "almacen/GuardadoLocal.h"
#include "aplicacion/Recientes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Tareas.h"

using namespace Qt::StringLiterals;

using Fechas = QMap<QString, QDateTime>;

namespace {

// Distinct dates, so every entry can be told from the others after a move.
QDateTime dia(int n)
{
    return QDateTime(QDate(2026, 1, n), QTime(12, 0), Qt::UTC);
}

} // namespace

// The library store: what it remembers about scripts follows them when they move.
class tst_Biblioteca : public QObject
{
    Q_OBJECT

    QTemporaryDir m_casa;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_casa.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Biblioteca"_s);
    }
    void init() { QSettings().clear(); }

    void remapearMueveLasEntradasDeUnIdODeLoQueHayDebajo_data()
    {
        QTest::addColumn<Fechas>("antes");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<Fechas>("despues");

        QTest::newRow("un archivo")
            << Fechas {{u"archivo:/g/a.guion"_s, dia(1)}, {u"nube1"_s, dia(2)}}
            << u"archivo:/g/a.guion"_s << u"archivo:/g/b.guion"_s
            << Fechas {{u"archivo:/g/b.guion"_s, dia(1)}, {u"nube1"_s, dia(2)}};
        QTest::newRow("una carpeta y lo de debajo; no su vecina de nombre parecido")
            << Fechas {{u"archivo:/g/a/b/x.guion"_s, dia(1)},
                       {u"archivo:/g/a/b"_s, dia(2)},
                       {u"archivo:/g/a/bb.guion"_s, dia(3)}}
            << u"archivo:/g/a/b"_s << u"archivo:/g/a/c"_s
            << Fechas {{u"archivo:/g/a/c/x.guion"_s, dia(1)},
                       {u"archivo:/g/a/c"_s, dia(2)},
                       {u"archivo:/g/a/bb.guion"_s, dia(3)}};
        QTest::newRow("la barra final no cuenta")
            << Fechas {{u"archivo:/g/x/y.guion"_s, dia(1)}, {u"archivo:/g/xy.guion"_s, dia(2)}}
            << u"archivo:/g/x/"_s << u"archivo:/g/z/"_s
            << Fechas {{u"archivo:/g/z/y.guion"_s, dia(1)}, {u"archivo:/g/xy.guion"_s, dia(2)}};
        QTest::newRow("lo movido reemplaza lo que había")
            << Fechas {{u"archivo:/g/a.guion"_s, dia(1)}, {u"archivo:/g/b.guion"_s, dia(5)}}
            << u"archivo:/g/a.guion"_s << u"archivo:/g/b.guion"_s
            << Fechas {{u"archivo:/g/b.guion"_s, dia(1)}};
        QTest::newRow("hacia dentro de sí misma no pierde nada")
            << Fechas {{u"archivo:/g/a"_s, dia(1)}, {u"archivo:/g/a/a"_s, dia(2)}}
            << u"archivo:/g/a"_s << u"archivo:/g/a/a"_s
            << Fechas {{u"archivo:/g/a/a"_s, dia(1)}, {u"archivo:/g/a/a/a"_s, dia(2)}};
    }
    void remapearMueveLasEntradasDeUnIdODeLoQueHayDebajo()
    {
        QFETCH(Fechas, antes);
        QFETCH(QString, anterior);
        QFETCH(QString, nuevo);
        QFETCH(Fechas, despues);
        Recientes::escribir(antes);
        Biblioteca biblioteca;
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        biblioteca.remapear(anterior, nuevo);

        QCOMPARE(Recientes::leer(), despues);
        QCOMPARE(biblioteca.recientes(), despues);
        QCOMPARE(cambios.size(), 1);
    }

    void remapearSinNadaQueMoverNoEscribeNiAvisa()
    {
        const Fechas antes {{u"archivo:/g/a.guion"_s, dia(1)}, {u"nube1"_s, dia(2)}};
        Recientes::escribir(antes);
        Biblioteca biblioteca;
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);

        biblioteca.remapear(u"archivo:/g/otro.guion"_s, u"archivo:/g/b.guion"_s);

        QCOMPARE(Recientes::leer(), antes);
        QCOMPARE(cambios.size(), 0);
    }

    void cargarAvisaQueLaBibliotecaPuedeHaberCambiado()
    {
        Biblioteca biblioteca;
        QSignalSpy cargas(&biblioteca, &Biblioteca::cargada);
        Tareas::esperar(biblioteca.cargar());
        QCOMPARE(cargas.size(), 1);
    }

    // Local storage moves a script into its trash; the shared library follows it.
    void unGuionQueVaALaPapeleraLocalSigueEnRecientes()
    {
        const QString raiz = m_casa.filePath(u"guiones"_s);
        QSettings().setValue(u"carpetaLocal"_s, raiz);
        Biblioteca &biblioteca = Biblioteca::shared();
        QSignalSpy cambios(&biblioteca, &Biblioteca::recientesCambiados);
        const QString id = GuardadoLocal::nuevo(QString(), u"Cocina"_s);
        Recientes::escribir({{id, dia(1)}});

        GuardadoLocal::aLaPapelera(id.mid(u"archivo:"_s.size()));

        const QString enPapelera = u"archivo:"_s + raiz + u"/.Papelera/Cocina.guion"_s;
        QVERIFY(QFileInfo::exists(enPapelera.mid(u"archivo:"_s.size())));
        QCOMPARE(Recientes::leer(), Fechas({{enPapelera, dia(1)}}));
        QCOMPARE(cambios.size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Biblioteca)
#include "tst_Biblioteca.moc"
