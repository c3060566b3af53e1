/*
 * Checks that a session fetches the cast's availability from the service and that its conflicts
 * for a calendar strip follow from it. Tests plant an availability document through the service's
 * hook, refresh the session, and pass the session's availability and catalogue to conflictos
 * together with a strip and a date. The order matters, since the session sees a planted document
 * only after a refresh. The id "c-ana" ties the scene's cast, the catalogue entry and the
 * availability together, so it has to be the same in all three.
 */
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"

#include "EntornoSesion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

using Estado = Disponibilidad::Estado;

// Ana, in the catalogue, is cast in the first scene; the second scene has nobody.
bool ponerReparto(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    renglones[0].resto.insert(
        u"elementosDesglose"_s,
        QJsonArray {
            QJsonObject {{"categoria", "Reparto"}, {"catalogoId", "c-ana"}, {"texto", "Ana"}}});
    // The script starts without a catalogue, so this becomes its only entry. The name is written
    // "Ana" here, while conflicts report it as "ANA".
    catalogo.append(QJsonObject {{"id", "c-ana"}, {"categoria", "Reparto"}, {"nombre", "Ana"}});
    return true;
}

// Builds an availability document with one mark, filed under the catalogue id and then the date.
// The mark "no" on 2025-03-05 is what the tests expect to read back as noDisponible.
QJsonObject anaEl5(const QString &marca)
{
    return QJsonObject {
        {"reparto",
         QJsonObject {{"porId", QJsonObject {{"c-ana", QJsonObject {{"2025-03-05", marca}}}}}}}};
}

CalendarioRodaje::Item item(CalendarioRodaje::Tipo tipo, std::optional<QString> escenaId)
{
    CalendarioRodaje::Item i;
    // Matches none of the script's lines, so a strip can be tied to its scene only through
    // escenaId.
    i.id = u"d-copia"_s;
    i.tipo = tipo;
    i.escenaId = std::move(escenaId);
    // The strip carries this date in every test, even in the "sin fecha" row. That row passes no
    // date to conflictos and expects no conflicts, so the argument decides and not this field.
    i.fecha = u"2025-03-05"_s;
    return i;
}

// The expected answer when Ana is cast and marked "no": the first list is empty and the second
// names her with her state.
const Disponibilidad::Conflictos anaNoPuede {{}, {{u"ANA"_s, Estado::noDisponible}}};

} // namespace

// The availability a session holds and the conflicts it answers, against the stand-in service.
class tst_SesionGuionDisponibilidad : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    void ponerDisponibilidad(const QString &codigo, const QJsonObject &documento)
    {
        // Changes only what the service holds. A session keeps its earlier availability until
        // refrescarDisponibilidad is called.
        m_entorno.servicio.gancho("POST", E::ruta(codigo, u"/disponibilidad"_s),
                                  QJsonObject {{"disponibilidad", documento}});
    }

    std::unique_ptr<SesionGuion> abrirConReparto()
    {
        QJsonArray contenido;
        // The action line sits between the two headings, so the scenes are at positions 0 and 2 of
        // renglones().
        for (const auto &[id, tipo, texto] :
             {std::tuple {"h1", "scene_heading", "INT. CASA - DÍA"},
              std::tuple {"a1", "action", "Ana entra."},
              std::tuple {"h2", "scene_heading", "EXT. PARQUE - NOCHE"}})
            contenido.append(QJsonObject {{"id", id}, {"tipo", tipo}, {"texto", texto}});
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Plan"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        auto sesion = E::abrir(codigo);
        sesion->cambiarDesglose(ponerReparto);
        return sesion;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_SesionGuionDisponibilidad").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void unDuplicadoSeJuzgaPorSuEscena()
    {
        auto sesion = abrirConReparto();
        QCOMPARE(sesion->catalogoDesglose().size(), 1);
        ponerDisponibilidad(sesion->codigo(), anaEl5(u"no"_s));
        // Waits for the fetch to finish; the checks below would otherwise read the availability
        // from before it.
        Tareas::esperar(sesion->refrescarDisponibilidad());
        QCOMPARE(sesion->disponibilidad().porId.value(u"c-ana"_s).value(u"2025-03-05"_s), u"no"_s);

        const QString escena = sesion->renglones().at(0).id;
        const QString otra = sesion->renglones().at(2).id;
        const auto duplicado = item(CalendarioRodaje::Tipo::duplicado, escena);
        QCOMPARE(sesion->produccion().conflictos(duplicado, u"2025-03-05"_s,
                                                 sesion->disponibilidad(),
                                                 sesion->catalogoDesglose()),
                 anaNoPuede);
        // The strip of the scene itself must give the same answer as its duplicate.
        QCOMPARE(sesion->produccion().conflictos(item(CalendarioRodaje::Tipo::escena, escena),
                                                 u"2025-03-05"_s, sesion->disponibilidad(),
                                                 sesion->catalogoDesglose()),
                 anaNoPuede);
        // Same type, same date and same availability, but the second scene has nobody cast. An
        // empty answer here shows that the conflict above came from the scene and not from the
        // date alone.
        QVERIFY(sesion->produccion()
                    .conflictos(item(CalendarioRodaje::Tipo::duplicado, otra), u"2025-03-05"_s,
                                sesion->disponibilidad(), sesion->catalogoDesglose())
                    .vacio());
    }

    void sinConflictos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("conEscena");
        QTest::addColumn<bool>("conFecha");
        // Has both a scene and a date, so only its type can explain the lack of conflicts. The
        // other two rows use a scene strip and take away one of them.
        QTest::newRow("banner") << int(CalendarioRodaje::Tipo::banner) << true << true;
        QTest::newRow("sin escena") << int(CalendarioRodaje::Tipo::escena) << false << true;
        QTest::newRow("sin fecha") << int(CalendarioRodaje::Tipo::escena) << true << false;
    }

    void sinConflictos()
    {
        QFETCH(int, tipo);
        QFETCH(bool, conEscena);
        QFETCH(bool, conFecha);
        auto sesion = abrirConReparto();
        // The same "no" that produces a conflict in unDuplicadoSeJuzgaPorSuEscena, so an empty
        // answer isn't due to missing availability.
        ponerDisponibilidad(sesion->codigo(), anaEl5(u"no"_s));
        Tareas::esperar(sesion->refrescarDisponibilidad());

        const QString escena = sesion->renglones().at(0).id;
        const auto tira
            = item(CalendarioRodaje::Tipo(tipo), conEscena ? std::optional(escena) : std::nullopt);
        const std::optional<QString> fecha
            = conFecha ? std::optional(u"2025-03-05"_s) : std::nullopt;
        const Disponibilidad::Conflictos conflictos = sesion->produccion().conflictos(
            tira, fecha, sesion->disponibilidad(), sesion->catalogoDesglose());
        QVERIFY(conflictos.vacio());
        QCOMPARE(conflictos.texto(), QString());
    }

    void unGuionLocalNoPideNada()
    {
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"Local.guion"_s);
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
            "  <Contenido>\n"
            "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto></Elemento>\n"
            "  </Contenido>\n</Guion>\n");
        // Closing flushes the text to disk before the session reads the file by its path.
        archivo.close();
        auto sesion = E::abrir(u"archivo:"_s + ruta);
        QVERIFY(sesion->esLocal());
        // Forgets the requests made so far, so the count below covers the refresh alone.
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(sesion->refrescarDisponibilidad());
        QCOMPARE(m_entorno.peticiones(u"guiones/"_s), 0);
        // The refresh completes without an error and leaves the default, empty availability.
        QCOMPARE(sesion->disponibilidad(), Disponibilidad());
        const auto tira = item(CalendarioRodaje::Tipo::escena, sesion->renglones().at(0).id);
        QVERIFY(sesion->produccion()
                    .conflictos(tira, u"2025-03-05"_s, sesion->disponibilidad(),
                                sesion->catalogoDesglose())
                    .vacio());
    }

    // The reply of an older document that lands after a newer one must not replace it.
    void unaRespuestaViejaNoPisaLaNueva()
    {
        auto sesion = abrirConReparto();
        const QString codigo = sesion->codigo();
        const QString ruta = E::ruta(codigo, u"/disponibilidad"_s);
        ponerDisponibilidad(codigo, anaEl5(u"no"_s));
        // Makes the service hold back the reply to the next request, so that the first refresh can
        // finish after the second.
        m_entorno.servicio.gancho("POST", ruta + u"/retener"_s, QJsonObject {});

        // The task starts running at once and is kept without waiting, because its reply won't
        // come until it is released.
        QCoro::Task<> vieja = sesion->refrescarDisponibilidad();
        // Waits until the service has the first request in hand. Without it, "si" could be stored
        // before that request arrived, and both replies would carry the new mark.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_entorno.servicio.gancho("POST", ruta + u"/retenidas"_s, QJsonObject {})
                .toObject()
                .value("retenidas")
                .toInt(),
            1, 10000);

        ponerDisponibilidad(codigo, anaEl5(u"si"_s));
        Tareas::esperar(sesion->refrescarDisponibilidad());
        QCOMPARE(sesion->disponibilidad().porId.value(u"c-ana"_s).value(u"2025-03-05"_s), u"si"_s);

        // Created after the new availability has been applied, so it counts only what the late
        // reply causes.
        QSignalSpy cambios(sesion.get(), &SesionGuion::disponibilidadCambiada);
        QCOMPARE(m_entorno.servicio.gancho("POST", ruta + u"/soltar"_s, QJsonObject {})
                     .toObject()
                     .value("soltadas")
                     .toInt(),
                 1);
        // Lets the old refresh run to its end. Otherwise the checks below could pass just because
        // its reply hadn't been handled yet.
        Tareas::esperar(std::move(vieja));
        QCOMPARE(sesion->disponibilidad().porId.value(u"c-ana"_s).value(u"2025-03-05"_s), u"si"_s);
        QCOMPARE(cambios.size(), 0);
    }
};

REGISTRAR_PRUEBA(tst_SesionGuionDisponibilidad)
#include "tst_SesionGuionDisponibilidad.moc"
