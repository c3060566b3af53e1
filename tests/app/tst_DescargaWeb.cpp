#include "web/DescargaWeb.h"
#include "web/Navegador.h"
#include "web/PaginaWeb.h"

#include "EntornoWeb.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

class tst_DescargaWeb : public QObject
{
    Q_OBJECT

    EntornoWeb m_entorno;
    std::unique_ptr<Navegador> m_navegador;
    std::unique_ptr<QTemporaryDir> m_destinos;

    struct Pedido
    {
        QString carpeta;
        QString nombre;
    };
    QList<Pedido> m_pedidos;
    std::optional<QString> m_eleccion;

    static QByteArray leer(const QString &ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    void ir(const QString &ruta)
    {
        m_navegador->pagina()->load(m_entorno.servicio.base().resolved(QUrl(ruta)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(u"tst_DescargaWeb"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        DescargaWeb::usarElegirDestino(
            [this](QWidget *, const QString &carpeta, const QString &nombre) {
                m_pedidos.append({carpeta, nombre});
                return m_eleccion;
            });
    }
    void cleanupTestCase() { DescargaWeb::usarElegirDestino({}); }
    void init()
    {
        m_entorno.reiniciar();
        m_pedidos.clear();
        m_destinos = std::make_unique<QTemporaryDir>();
        QVERIFY(m_destinos->isValid());
        m_navegador = std::make_unique<Navegador>();
        QSignalSpy cargada(m_navegador->pagina(), &QWebEnginePage::loadFinished);
        ir(u"pro"_s);
        QVERIFY(cargada.wait(20000));
    }
    void cleanup() { m_navegador.reset(); }

    void unAdjuntoSeGuardaDondeSeElige()
    {
        const QString ruta = m_destinos->filePath(u"acto.pdf"_s);
        m_eleccion = ruta;
        ir(u"pro/descargas/acto.pdf"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_pedidos.size(), 1, 20000);
        QCOMPARE(m_pedidos.at(0).nombre, u"acto.pdf"_s);
        QCOMPARE(m_pedidos.at(0).carpeta,
                 QStandardPaths::standardLocations(QStandardPaths::DownloadLocation).value(0));
        QTRY_COMPARE_WITH_TIMEOUT(leer(ruta), QByteArray("%PDF-1.4\n% acto.pdf\n"), 20000);
        QCOMPARE(m_navegador->aviso(), std::nullopt);
        // The page stays where it was.
        QCOMPARE(m_navegador->pagina()->url().path(), u"/pro"_s);
    }

    void unTipoQueNoSeMuestraSeDescarga()
    {
        const QString ruta = m_destinos->filePath(u"datos.bin"_s);
        m_eleccion = ruta;
        ir(u"pro/binario"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_pedidos.size(), 1, 20000);
        QCOMPARE(m_pedidos.at(0).nombre, u"binario"_s);
        QTRY_COMPARE_WITH_TIMEOUT(leer(ruta), QByteArray::fromHex("00010203feff"), 20000);
    }

    void unArchivoQueYaEstaSeReemplaza()
    {
        const QString ruta = m_destinos->filePath(u"acto.pdf"_s);
        QFile viejo(ruta);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("versión vieja, más larga que la nueva descarga, para notar un resto");
        viejo.close();
        m_eleccion = ruta;
        ir(u"pro/descargas/acto.pdf"_s);
        QTRY_COMPARE_WITH_TIMEOUT(leer(ruta), QByteArray("%PDF-1.4\n% acto.pdf\n"), 20000);
        // No copy under another name either.
        QCOMPARE(QDir(m_destinos->path()).entryList(QDir::Files), QStringList {u"acto.pdf"_s});
    }

    void unaCarpetaConEseNombreNoSeToca()
    {
        QDir destinos(m_destinos->path());
        QVERIFY(destinos.mkpath(u"acto.pdf/escenas"_s));
        QFile dentro(destinos.filePath(u"acto.pdf/escenas/uno.txt"_s));
        QVERIFY(dentro.open(QIODevice::WriteOnly));
        dentro.write("uno");
        dentro.close();
        m_eleccion = destinos.filePath(u"acto.pdf"_s);
        QSignalSpy aviso(m_navegador.get(), &Navegador::avisoCambiado);
        ir(u"pro/descargas/acto.pdf"_s);
        QVERIFY(aviso.wait(20000));
        QCOMPARE(*m_navegador->aviso(),
                 u"No se pudo descargar: ya hay una carpeta con ese nombre."_s);
        QVERIFY(QFileInfo(destinos.filePath(u"acto.pdf"_s)).isDir());
        QCOMPARE(leer(destinos.filePath(u"acto.pdf/escenas/uno.txt"_s)), QByteArray("uno"));
    }

    void cancelarNoGuardaNada()
    {
        m_eleccion = std::nullopt;
        ir(u"pro/descargas/acto.pdf"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_pedidos.size(), 1, 20000);
        // A later load shows the engine has moved on; nothing was written anywhere.
        QSignalSpy cargada(m_navegador->pagina(), &QWebEnginePage::loadFinished);
        ir(u"login"_s);
        QVERIFY(cargada.wait(20000));
        QVERIFY(QDir(m_destinos->path()).isEmpty());
        QCOMPARE(m_navegador->aviso(), std::nullopt);
    }

    void unCuerpoCortadoEsUnAviso()
    {
        m_entorno.servicio.fallar(
            {{"metodo", "GET"},
             {"ruta", "pro/descargas/corto.pdf"},
             {"anunciados", 4000},
             {"enviados", 100},
             {"cabeceras",
              QJsonObject {{"Content-Type", "application/pdf"},
                           {"Content-Disposition", "attachment; filename=corto.pdf"}}}});
        m_eleccion = m_destinos->filePath(u"corto.pdf"_s);
        QSignalSpy aviso(m_navegador.get(), &Navegador::avisoCambiado);
        ir(u"pro/descargas/corto.pdf"_s);
        QVERIFY(aviso.wait(30000));
        QCOMPARE(*m_navegador->aviso(),
                 u"No se pudo descargar: el servidor no entregó el archivo completo."_s);
    }
};

PRUEBA_WEB_MAIN(tst_DescargaWeb)
#include "tst_DescargaWeb.moc"
