#include "reportes/VistaDisenadorReporte.h"

#include "ServicioPrueba.h"

#include "plataforma/Flujo.h"
#include "reportes/LienzoDisenoReporte.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_VistaDisenadorReporte : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;
    ServicioPrueba m_servicio;
    ServicioPrueba::Usuario m_ana;
    // Declared last, so it is destroyed before the service and the settings directory it works
    // with.
    std::unique_ptr<VistaDisenadorReporte> m_vista;

    static DisenoReporte castList() { return *DisenoReporte::predeterminado(Reporte::castList); }

    // Shows the view without running it modally, so the test keeps control and can read result()
    // later. A second call replaces the earlier view.
    VistaDisenadorReporte &abrir(Reporte reporte = Reporte::castList)
    {
        m_vista = std::make_unique<VistaDisenadorReporte>(reporte);
        m_vista->show();
        return *m_vista;
    }

    LienzoDisenoReporte *lienzo() { return m_vista->findChild<LienzoDisenoReporte *>(); }

    // Gives the field's index in the current design, which also picks its box on the canvas, or -1
    // when no field has that key. campo and centro pass the index on unchecked, so they need a key
    // that is in the design.
    qsizetype posicion(const QString &clave)
    {
        const QList<CampoReporte> &campos = m_vista->m_diseno.campos;
        for (qsizetype i = 0; i < campos.size(); ++i) {
            if (campos.at(i).clave == clave)
                return i;
        }
        return -1;
    }

    const CampoReporte &campo(const QString &clave)
    {
        return m_vista->m_diseno.campos.at(posicion(clave));
    }

    QPoint centro(const QString &clave)
    {
        return lienzo()->caja(posicion(clave)).center().toPoint();
    }

    // A real press, move and release on the canvas, `camino` pixels away from the box's centre.
    void arrastrar(const QString &clave, QPoint camino)
    {
        // Taken once before the press, since the box may follow the mouse and later points must be
        // measured from where the drag began.
        const QPoint desde = centro(clave);
        QTest::mousePress(lienzo(), Qt::LeftButton, {}, desde);
        QTest::mouseMove(lienzo(), desde + camino / 2);
        QTest::mouseMove(lienzo(), desde + camino);
        QTest::mouseRelease(lienzo(), Qt::LeftButton, {}, desde + camino);
    }

    void guardarLocal(const DisenoReporte &diseno, Reporte reporte = Reporte::castList)
    {
        QSettings almacen;
        DisenoReporte::guardar(diseno, reporte, almacen);
    }

    void enElServicio(const DisenoReporte &diseno)
    {
        // The JSON bytes are parsed back so that the body nests an object and not a string of
        // JSON.
        m_servicio.gancho(
            "POST", u"disenos-reporte"_s,
            QJsonObject {{"usuario", m_ana.id},
                         {"tipo", "cast-list"},
                         {"diseno", QJsonDocument::fromJson(*diseno.json()).object()}});
    }

    QPushButton *boton(const QString &texto)
    {
        for (QPushButton *b : m_vista->findChildren<QPushButton *>()) {
            if (b->text() == texto)
                return b;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        // Format, path and names are set before a default QSettings is built, so reads and writes
        // land in the temporary directory and not in the settings of whoever runs the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_VistaDisenadorReporte"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QVERIFY2(m_servicio.iniciar(), qPrintable(m_servicio.error()));
        QSettings().setValue(u"servidor"_s, m_servicio.base().toString());
        QCOMPARE(Cuenta::shared().servidor(), m_servicio.base());
    }

    void init()
    {
        m_servicio.reiniciar();
        m_ana = m_servicio.crearUsuario({{"nombre", "Ana"}});
        Cuenta::shared().setToken(m_ana.token);
        QSettings ajustes;
        // The settings last for the whole run, so a design saved by one test would otherwise be
        // loaded by the next. allKeys returns a separate list, which makes removing inside the
        // loop possible.
        for (const QString &clave : ajustes.allKeys()) {
            if (clave.startsWith(u"disenoReporte"))
                ajustes.remove(clave);
        }
    }

    void cleanup()
    {
        m_vista.reset();
        // The fetch started on opening ends while the stand-in still answers, before the next
        // test empties it.
        QTRY_VERIFY_WITH_TIMEOUT(
            ClienteAPI::sesionCompartida()->findChildren<QNetworkReply *>().isEmpty(), 10000);
    }

    void elPasoDeArrastreEsUnaFuncionPura_data()
    {
        QTest::addColumn<QPointF>("inicio");
        QTest::addColumn<QPointF>("traslacion");
        QTest::addColumn<bool>("reticula");
        QTest::addColumn<QPointF>("destino");
        // Snapping takes the nearest multiple of 5: 37 / 5 = 7.4 gives 35, while the halfway 37.5
        // / 5 = 7.5 goes up to 40.
        QTest::newRow("37 a 35") << QPointF(37, 0) << QPointF() << true << QPointF(35, 0);
        QTest::newRow("37.5 a 40") << QPointF(37.5, 0) << QPointF() << true << QPointF(40, 0);
        QTest::newRow("-2.5 a 0") << QPointF(-2.5, 0) << QPointF() << true << QPointF(0, 0);
        // Without the grid the scale alone counts: 37 + 13.5 / 1.35 = 47 and 3 + 27 / 1.35 = 23.
        QTest::newRow("sin retícula")
            << QPointF(37, 3) << QPointF(13.5, 27) << false << QPointF(47, 23);
        // The field is 60 wide in a row of 545, so its left edge stops at 545 - 60 = 485, although
        // 5000 / 1.35 would carry it past 3700.
        QTest::newRow("a la derecha")
            << QPointF(400, 0) << QPointF(5000, 0) << true << QPointF(485, 0);
        QTest::newRow("hacia abajo no hay tope")
            << QPointF(0, 0) << QPointF(0, 1350) << true << QPointF(0, 1000);
    }

    void elPasoDeArrastreEsUnaFuncionPura()
    {
        QFETCH(QPointF, inicio);
        QFETCH(QPointF, traslacion);
        QFETCH(bool, reticula);
        QFETCH(QPointF, destino);
        QCOMPARE(VistaDisenadorReporte::posicionArrastrada(inicio, traslacion, 60, reticula),
                 destino);
    }

    void elLienzoTieneElTamanoDeLaFila()
    {
        abrir();
        // A whole row is 545 * 1.35 = 735.75 pixels, which fits in the 740 of the scroll area.
        QCOMPARE(m_vista->findChild<QScrollArea *>()->size(), QSize(740, 260));
        QVERIFY(lienzo()->width() >= qRound(545 * 1.35));
        QCOMPARE(lienzo()->caja(posicion(u"nombre"_s)).left(), 25 * 1.35);
    }

    void unCampoArrastradoSeQuedaDentroDeLaFila()
    {
        abrir();
        QCOMPARE(campo(u"sets"_s).ancho, 60.0);
        // 600 pixels are about 444 units, enough to reach the right limit of 545 - 60 = 485.
        arrastrar(u"sets"_s, QPoint(600, 0));
        QCOMPARE(campo(u"sets"_s).left, 485.0);
        QCOMPARE(m_vista->m_seleccion, u"sets"_s);
        // Empty again after the release, so the next drag starts from the field's new place and
        // not from the old one.
        QCOMPARE(m_vista->m_inicio, std::nullopt);
        arrastrar(u"sets"_s, QPoint(-2000, -300));
        QCOMPARE(campo(u"sets"_s).left, 0.0);
        QCOMPARE(campo(u"sets"_s).top, 0.0);
        // 27 pixels are 20 units, so the left edge goes from 25 to 45, already on the grid.
        arrastrar(u"nombre"_s, QPoint(27, 27));
        QCOMPARE(campo(u"nombre"_s).left, 45.0);
        QCOMPARE(campo(u"nombre"_s).top, 20.0);
    }

    void unClicAjustaALaReticula_data()
    {
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("esperado");
        QTest::newRow("37") << 37.0 << 35.0;
        QTest::newRow("37.5") << 37.5 << 40.0;
    }

    // A press and release without movement still passes through the snapping step, so a field
    // stored off the grid moves to the nearest multiple of 5.
    void unClicAjustaALaReticula()
    {
        QFETCH(qreal, left);
        QFETCH(qreal, esperado);
        DisenoReporte diseno = castList();
        // Index 1 is "nombre" in the default cast list; the checks below look the field up by that
        // key.
        diseno.campos[1].left = left;
        guardarLocal(diseno);
        abrir();
        QCOMPARE(campo(u"nombre"_s).left, left);
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        QCOMPARE(campo(u"nombre"_s).left, esperado);
        QCOMPARE(m_vista->m_seleccion, u"nombre"_s);
    }

    void sinReticulaUnClicNoMueve()
    {
        DisenoReporte diseno = castList();
        diseno.campos[1].left = 37;
        guardarLocal(diseno);
        abrir();
        // The grid is on when the view opens; this turns it off before the field is touched.
        m_vista->m_ajustar->click();
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        QCOMPARE(campo(u"nombre"_s).left, 37.0);
    }

    void unClicEnElFondoQuitaLaSeleccion()
    {
        abrir();
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        QVERIFY(m_vista->m_grupoCampo->isVisible());
        // x is 735 - 2 = 733, just inside the right edge. y is 27, still within the default row of
        // 22 * 1.35 = 29.7 pixels, at a spot no field covers.
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, QPoint(int(545 * 1.35) - 2, 27));
        QCOMPARE(m_vista->m_seleccion, std::nullopt);
        QVERIFY(!m_vista->m_grupoCampo->isVisible());
    }

    void unAltoDeFilaEscritoDeCuatroQuedaEnDiez()
    {
        abrir();
        QDoubleSpinBox *alto = m_vista->m_altoFila;
        alto->setFocus();
        // Selecting the old number makes the typed 4 replace it. Return then commits the text, and
        // the minimum raises it to 10 in both the box and the design.
        alto->selectAll();
        QTest::keyClicks(alto, u"4"_s);
        QTest::keyClick(alto, Qt::Key_Return);
        QCOMPARE(m_vista->m_diseno.altoFila, 10.0);
        QCOMPARE(alto->value(), 10.0);
        QVERIFY(lienzo()->height() >= qRound(10 * 1.35));
    }

    void elAnchoVaDeDiezA545DeCincoEnCinco()
    {
        abrir();
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        QSpinBox *ancho = m_vista->m_ancho;
        QCOMPARE(ancho->value(), 130);
        ancho->setFocus();
        // The arrow key moves by the step of 5, while setValue is cut to the range: 3 becomes 10,
        // and 900 becomes 545, the full row width.
        QTest::keyClick(ancho, Qt::Key_Up);
        QCOMPARE(campo(u"nombre"_s).ancho, 135.0);
        ancho->setValue(3);
        QCOMPARE(campo(u"nombre"_s).ancho, 10.0);
        ancho->setValue(900);
        QCOMPARE(campo(u"nombre"_s).ancho, 545.0);
    }

    void quitarYVolverAPonerUnCampo()
    {
        abrir();
        QVERIFY(m_vista->m_todos->isVisibleTo(m_vista.get()));
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        QCOMPARE(m_vista->m_mostrarEtiqueta->text(),
                 u"Mostrar etiqueta («Nombre») antes del valor"_s);
        QTest::mouseClick(m_vista->m_quitar, Qt::LeftButton);
        // Removing hides the field but keeps its entry in the design, which is why it comes back
        // below at its old left edge of 25.
        QCOMPARE(campo(u"nombre"_s).visible, false);
        QCOMPARE(m_vista->m_seleccion, std::nullopt);
        QVERIFY(!m_vista->m_todos->isVisibleTo(m_vista.get()));
        QPushButton *mas = boton(u"+ Nombre"_s);
        QVERIFY(mas);
        // The available fields wrap in a flow.
        QVERIFY(qobject_cast<Flujo *>(mas->parentWidget()->layout()));
        QTest::mouseClick(mas, Qt::LeftButton);
        QCOMPARE(campo(u"nombre"_s).visible, true);
        QCOMPARE(campo(u"nombre"_s).left, 25.0);
        QCOMPARE(m_vista->m_seleccion, u"nombre"_s);
        QVERIFY(!boton(u"+ Nombre"_s));
    }

    void guardarElPredeterminadoEnviaDelete()
    {
        DisenoReporte otro = castList();
        otro.altoFila = 50;
        guardarLocal(otro);
        abrir();
        QTest::mouseClick(boton(u"Restaurar por defecto"_s), Qt::LeftButton);
        QCOMPARE(m_vista->m_diseno, castList());
        QTest::mouseClick(m_vista->m_guardar, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_vista->result(), int(QDialog::Accepted), 10000);
        QVERIFY(!m_vista->isVisible());
        // A design equal to the default is kept as no design at all: the service gets a DELETE and
        // the local key goes away.
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte/cast-list"_s, u"DELETE"_s).size(), 1);
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s, u"PUT"_s).size(), 0);
        QVERIFY(!QSettings().contains(u"disenoReporte.cast-list"_s));
    }

    void unGuardadoRechazadoLoDiceYDejaGuardarOtraVez()
    {
        abrir();
        // The move makes the design differ from the default, so saving sends a PUT, which is set
        // up next to fail with 500.
        arrastrar(u"nombre"_s, QPoint(27, 0));
        m_servicio.fallar({{"metodo", "PUT"},
                           {"ruta", "yo/disenos-reporte/cast-list"},
                           {"estado", 500},
                           {"cuerpo", QJsonObject {{"message", "Servicio caído."}}}});
        QTest::mouseClick(m_vista->m_guardar, Qt::LeftButton);
        QLabel *error = m_vista->m_textoError;
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QVERIFY2(error->text().startsWith(u"Se guardó en este equipo, pero no en Tavorline: "_s),
                 qPrintable(error->text()));
        QVERIFY(error->text().contains(u"Servicio caído."_s));
        QVERIFY(m_vista->m_guardar->isEnabled());
        QCOMPARE(m_vista->m_guardar->text(), u"Guardar"_s);
        QVERIFY(m_vista->isVisible());
        // Kept on this computer all the same.
        QCOMPARE(DisenoReporte::leer(Reporte::castList, QSettings()), m_vista->m_diseno);
    }

    void sinSesionSeGuardaAquiYSeCierra()
    {
        // Cleared before opening, so the view never sees a logged-in user. init sets a token again
        // for the next test.
        Cuenta::shared().setToken(std::nullopt);
        abrir();
        arrastrar(u"nombre"_s, QPoint(27, 0));
        const DisenoReporte editado = m_vista->m_diseno;
        QTest::mouseClick(m_vista->m_guardar, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_vista->result(), int(QDialog::Accepted), 10000);
        QCOMPARE(DisenoReporte::leer(Reporte::castList, QSettings()), editado);
        QCOMPARE(m_servicio.peticiones(u"yo/disenos-reporte"_s).size(), 0);
    }

    void elDisenoDelServicioSeMuestraSiNadaEstaElegido()
    {
        DisenoReporte otro = castList();
        otro.altoFila = 70;
        enElServicio(otro);
        abrir();
        // The view opens with the default design and replaces it when the fetch ends, updating the
        // height control as well.
        QTRY_COMPARE_WITH_TIMEOUT(m_vista->m_diseno, otro, 10000);
        QCOMPARE(m_vista->m_altoFila->value(), 70.0);
    }

    void unDisenoQueLlegaTardeNoPisaUnCampoElegido()
    {
        DisenoReporte otro = castList();
        otro.altoFila = 70;
        enElServicio(otro);
        // Asks for a delay without an error status: one second leaves time to pick a field before
        // the design arrives.
        m_servicio.fallar(
            {{"metodo", "GET"}, {"ruta", "yo/disenos-reporte/cast-list"}, {"retrasoMs", 1000}});
        abrir();
        QTest::mouseClick(lienzo(), Qt::LeftButton, {}, centro(u"nombre"_s));
        const DisenoReporte enPantalla = m_vista->m_diseno;
        // 22 is the default height, which shows that the design with 70 has not reached the screen
        // yet.
        QCOMPARE(enPantalla.altoFila, 22.0);
        // The fetch is adopted into the settings in any case; the screen stays as it is.
        QTRY_COMPARE_WITH_TIMEOUT(DisenoReporte::leer(Reporte::castList, QSettings()),
                                  std::optional<DisenoReporte>(otro), 10000);
        QCOMPARE(m_vista->m_diseno, enPantalla);
        QCOMPARE(m_vista->m_seleccion, u"nombre"_s);
    }
};

REGISTRAR_PRUEBA(tst_VistaDisenadorReporte)
#include "tst_VistaDisenadorReporte.moc"
