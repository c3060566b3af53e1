#include "tiras/TableroProduccion.h"

#include "EntornoSesion.h"

#include "editor/ControlEditor.h"
#include "produccion/ProduccionGuion.h"
#include "tiras/VistaDayOutOfDays.h"
#include "tiras/VistaStripboard.h"
#include "tiras/VistaStripboardCalendario.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Three scenes; the first two shot on 5 and 6 March 2025, the third not yet placed.
QJsonArray contenido()
{
    QJsonArray lineas;
    for (const auto &[id, tipo, texto, fecha] :
         {std::tuple {"h1", "scene_heading", "INT. CASA - DÍA", "2025-03-05"},
          std::tuple {"a1", "action", "Ana entra.", ""},
          std::tuple {"h2", "scene_heading", "EXT. PARQUE - NOCHE", "2025-03-06"},
          std::tuple {"h3", "scene_heading", "INT. BAR - DÍA", ""}}) {
        QJsonObject linea {{"id", id}, {"tipo", tipo}, {"texto", texto}};
        if (*fecha) {
            linea.insert("fechaRodaje", fecha);
            linea.insert("ordenCalendario", 1);
        }
        lineas.append(linea);
    }
    return lineas;
}

FilaEscena fila(const QString &id, const QString &numero)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.octavos = 8;
    return f;
}

// Ana joins the cast of the first scene, in the lines and the catalogue at once.
bool anaEnLaPrimera(qsizetype indice, QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    renglones[indice].resto.insert(
        u"elementosDesglose"_s,
        QJsonArray {
            QJsonObject {{"categoria", "Reparto"}, {"catalogoId", "c-ana"}, {"texto", "Ana"}}});
    catalogo.append(QJsonObject {{"id", "c-ana"}, {"categoria", "Reparto"}, {"nombre", "Ana"}});
    return true;
}

} // namespace

// What the three production boards share, each board over a real session on the stand-in
// service: however many notices one change of the script sends (the lines, the catalogue, the
// production model's announcement), the board shows it after exactly one rebuild.
class tst_TableroProduccion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<ControlEditor> m_control;

    std::unique_ptr<TableroProduccion> abrir(const QString &tablero)
    {
        std::unique_ptr<TableroProduccion> vista;
        if (tablero == u"general")
            vista = std::make_unique<VistaStripboard>(*m_sesion, *m_control);
        else if (tablero == u"calendario")
            vista = std::make_unique<VistaStripboardCalendario>(*m_sesion, *m_control);
        else
            vista = std::make_unique<VistaDayOutOfDays>(*m_sesion, *m_control);
        vista->show();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    // Waits until the model has told of the change and whatever rebuild its notice asked for
    // has run.
    static bool asentado(const TableroProduccion &vista, const QSignalSpy &anuncios)
    {
        return !anuncios.isEmpty() && !vista.m_programado;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_TableroProduccion").isEmpty(), "entorno");
    }

    void init()
    {
        m_entorno.reiniciar();
        const QString codigo
            = m_entorno.servicio
                  .gancho(
                      "POST", u"guiones"_s,
                      QJsonObject {{"dueno", m_entorno.ana.id},
                                   {"titulo", "Plan"},
                                   {"configuracion",
                                    QJsonObject {{"calendario_fecha_inicio_prod", "2025-03-03"}}},
                                   {"contenido", contenido()}})
                  .toObject()
                  .value("codigo")
                  .toString();
        m_sesion = E::abrir(codigo);
        QVERIFY(m_sesion);
        // The availability the opening asked for is in before any board counts its rebuilds.
        Tareas::esperar(m_sesion->refrescarDisponibilidad());
        m_control = std::make_unique<ControlEditor>();
        m_control->sesion = m_sesion.get();
        m_control->filasEscenas = QList<FilaEscena> {fila(u"h1"_s, u"1"_s), fila(u"h2"_s, u"2"_s),
                                                     fila(u"h3"_s, u"3"_s)};
    }

    void cleanup()
    {
        m_control.reset();
        m_sesion.reset();
    }

    // A breakdown edit changes the lines and the catalogue in one step: the catalogue's notice
    // comes at once, the model's on a later turn. Stored settings reach the board only through
    // the model. Either way one rebuild shows the change, and the units stored with the
    // settings fill the picker.
    void unCambioUnaReconstruccion_data()
    {
        QTest::addColumn<QString>("tablero");
        QTest::addColumn<QString>("cambio");
        for (const char *tablero : {"general", "calendario", "dayOutOfDays"}) {
            for (const char *cambio : {"desglose", "configuracion"})
                QTest::addRow("%s, %s", tablero, cambio) << tablero << cambio;
        }
    }

    void unCambioUnaReconstruccion()
    {
        QFETCH(QString, tablero);
        QFETCH(QString, cambio);
        std::unique_ptr<TableroProduccion> vista = abrir(tablero);
        QVERIFY(vista);
        QTRY_VERIFY(!vista->m_programado);
        const int antes = vista->m_reconstrucciones;
        QSignalSpy anuncios(&m_sesion->produccion(), &ProduccionGuion::cambiada);

        if (cambio == u"desglose") {
            m_control->cambiarEscena(u"h1"_s, anaEnLaPrimera);
            QCOMPARE(m_sesion->catalogoDesglose().size(), 1);
        } else {
            const QJsonArray unidades {
                QJsonObject {{"id", "u_1"}, {"nombre", "Primera"}, {"abreviatura", "1U"}},
                QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}, {"abreviatura", "2U"}}};
            Tareas::esperar(m_sesion->cambiarConfiguracion(QJsonObject {{"unidades", unidades}}));
        }
        QTRY_VERIFY(asentado(*vista, anuncios));
        QCOMPARE(vista->m_reconstrucciones, antes + 1);
        if (cambio == u"configuracion") {
            QCOMPARE(vista->m_unidades->count(), 3);
            QCOMPARE(vista->m_unidades->itemText(2), u"Segunda"_s);
            QVERIFY(vista->m_unidades->isVisible());
        }
    }

    // While the board is held (a drag of its own rows runs), the notices of a change wait: the
    // rows stay as they were, and letting go rebuilds once.
    void unaRetencionJuntaLosAvisos()
    {
        std::unique_ptr<TableroProduccion> vista = abrir(u"calendario"_s);
        QVERIFY(vista);
        QTRY_VERIFY(!vista->m_programado);
        const int antes = vista->m_reconstrucciones;
        QSignalSpy anuncios(&m_sesion->produccion(), &ProduccionGuion::cambiada);
        vista->retener(true);
        m_control->cambiarEscena(u"h1"_s, anaEnLaPrimera);
        QTRY_VERIFY(!anuncios.isEmpty());
        QVERIFY(!vista->m_programado);
        QCOMPARE(vista->m_reconstrucciones, antes);
        vista->retener(false);
        QVERIFY(vista->m_programado);
        QTRY_VERIFY(!vista->m_programado);
        QCOMPARE(vista->m_reconstrucciones, antes + 1);
    }
};

REGISTRAR_PRUEBA(tst_TableroProduccion)
#include "tst_TableroProduccion.moc"
