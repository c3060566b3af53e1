#include "editor/ControlEditor.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "almacen/EnVivoGuion.h"
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using E = EntornoSesion;
using CambioFecha = CalendarioRodaje::CambioFecha;

namespace {

const QString dia = QStringLiteral("2025-03-05");

// A session and the controller that edits it.
struct Ventana
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;

    explicit Ventana(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
    {
        control.sesion = sesion.get();
    }

    QJsonValue fechaDe(const QString &id) const
    {
        for (const Renglon &r : sesion->renglones()) {
            if (r.id == id)
                return r.resto.value(QStringLiteral("fechaRodaje"));
        }
        return QJsonValue(QJsonValue::Undefined);
    }

    QStringList banners() const
    {
        QStringList ids;
        for (const QJsonValue &b :
             sesion->datosConfiguracion().value(QStringLiteral("calendario_banners")).toArray())
            ids.append(b.toObject().value(QStringLiteral("id")).toString());
        return ids;
    }
};

QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

QJsonObject nuevoBanner()
{
    return {{"id", "bnuevo"}, {"texto", "Traslado"}, {"fecha", dia}};
}

} // namespace

// A calendar change through the editor controller on real sessions of a cloud script: the lines
// go through the shared document, the arrays through the configuration, each only when changed.
class tst_ControlEditorCalendario : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Three scenes, e1, e3 and e5 (the ids of their heading lines), each with an action line.
    QString crearGuion(QJsonObject extra = {})
    {
        QJsonArray contenido;
        for (int i = 0; i < 6; ++i) {
            const bool encabezado = i % 2 == 0;
            contenido.append(
                QJsonObject {{"id", QStringLiteral("e%1").arg(i + 1)},
                             {"tipo", encabezado ? "scene_heading" : "action"},
                             {"texto",
                              encabezado ? QStringLiteral("INT. CASA %1 - DÍA").arg(i / 2 + 1)
                                         : QStringLiteral("Pasa algo.")}});
        }
        if (!extra.contains("dueno"))
            extra.insert("dueno", m_entorno.ana.id);
        extra.insert("titulo", "Calendario");
        extra.insert("contenido", contenido);
        return m_entorno.servicio.gancho("POST", "guiones", extra)
            .toObject()
            .value("codigo")
            .toString();
    }

    QJsonArray cambiosDeConfiguracion(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH");
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_ControlEditorCalendario"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    // A moves the third scene onto a day while B adds a banner to it: each change travels its
    // own way, both end with both, and A's undo takes back only A's move.
    void dosSesionesJuntanSusCambios()
    {
        EscritorioPrueba escritorio;
        const QString codigo = crearGuion();
        Ventana a(E::abrir(codigo, E::rapidas));
        Ventana b(E::abrir(codigo, E::rapidas));
        // Each learns of the other's configuration through its live link.
        QTRY_VERIFY_WITH_TIMEOUT(a.sesion->enVivo() && a.sesion->enVivo()->conectado(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(b.sesion->enVivo() && b.sesion->enVivo()->conectado(), 30000);
        m_entorno.servicio.borrarPeticiones();

        const ControlEditor::ResultadoCalendario deA = a.control.cambiarCalendario(
            {}, [](CalendarioRodaje &c) { c.mover({QStringLiteral("e5")}, dia); });
        const ControlEditor::ResultadoCalendario deB = b.control.cambiarCalendario(
            {}, [](CalendarioRodaje &c) { c.guardarBanner(nuevoBanner()); });
        QVERIFY(deA.ejecutado && !deA.conConfiguracion);
        QVERIFY(deB.ejecutado && deB.conConfiguracion);
        QCOMPARE(a.fechaDe("e5"), QJsonValue(dia));

        QTRY_COMPARE_WITH_TIMEOUT(b.fechaDe("e5"), QJsonValue(dia), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(a.banners(), QStringList {"bnuevo"}, 60000);
        QCOMPARE(b.banners(), QStringList {"bnuevo"});
        const QJsonArray patches = cambiosDeConfiguracion(codigo);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(cuerpoDe(patches.first()).value("cambios").toObject().keys(),
                 QStringList {"calendario_banners"});

        a.sesion->cambiarHistorial(false);
        QCOMPARE(a.fechaDe("e5"), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(a.banners(), QStringList {"bnuevo"});
        QTRY_COMPARE_WITH_TIMEOUT(b.fechaDe("e5"), QJsonValue(QJsonValue::Undefined), 60000);
        QVERIFY(escritorio.alertas().isEmpty());
    }

    // The service refuses the arrays: an alert with its text, the banners as they were, and the
    // lines of the same change still applied.
    void unaConfiguracionRechazadaAlertaYConservaLasLineas()
    {
        EscritorioPrueba escritorio;
        const QString codigo = crearGuion();
        Ventana a(E::abrir(codigo));
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}}});
        const ControlEditor::ResultadoCalendario hecho
            = a.control.cambiarCalendario({}, [](CalendarioRodaje &c) {
                  c.mover({QStringLiteral("e5")}, dia);
                  c.guardarBanner(nuevoBanner());
              });
        QVERIFY(hecho.ejecutado && hecho.conConfiguracion);
        QTRY_COMPARE_WITH_TIMEOUT(escritorio.alertas().size(), 1, 30000);
        QVERIFY2(escritorio.alertas().first().startsWith(QStringLiteral("Error 500: ")),
                 qPrintable(escritorio.alertas().first()));
        QCOMPARE(a.banners(), QStringList());
        QCOMPARE(a.fechaDe("e5"), QJsonValue(dia));
    }

    // A reader's change never runs: nothing reaches the session or the service, and the caller
    // learns it did not run, so it shows nothing.
    void unLectorNoCambiaNada()
    {
        EscritorioPrueba escritorio;
        const QString codigo
            = crearGuion({{"dueno", m_entorno.beto.id},
                          {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // The owner's first opening seeds the shared document.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        Ventana a(E::abrir(codigo));
        QVERIFY(a.sesion->soloLectura());
        const QList<Renglon> antes = a.sesion->renglones();
        m_entorno.servicio.borrarPeticiones();

        bool corrio = false;
        const ControlEditor::ResultadoCalendario hecho
            = a.control.cambiarCalendario({}, [&corrio](CalendarioRodaje &c) {
                  corrio = true;
                  c.mover({QStringLiteral("e5")}, dia);
                  c.guardarBanner(nuevoBanner());
              });
        QVERIFY(!hecho.ejecutado && !hecho.conConfiguracion);
        QVERIFY(!corrio);
        QCOMPARE(a.sesion->renglones(), antes);
        QCOMPARE(cambiosDeConfiguracion(codigo).size(), 0);
        QVERIFY(escritorio.alertas().isEmpty());
    }

    void sinSesionNoCorre()
    {
        ControlEditor control;
        bool corrio = false;
        const ControlEditor::ResultadoCalendario hecho
            = control.cambiarCalendario({}, [&corrio](CalendarioRodaje &) { corrio = true; });
        QVERIFY(!hecho.ejecutado && !corrio);
    }
};

REGISTRAR_PRUEBA(tst_ControlEditorCalendario)
#include "tst_ControlEditorCalendario.moc"
