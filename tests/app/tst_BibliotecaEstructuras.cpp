// The narrative structure library against the stand-in service: the templates in the reply's
// order, the four changes of a load in order, failures that change nothing, and overlapping loads.
#include "sesion/BibliotecaEstructuras.h"

#include "EntornoSesion.h"
#include "Tareas.h"

#include "comun/Error.h"
#include "servicio/ClienteAPI.h"

#include "RegistroPruebas.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ClienteAPI cliente(const ServicioPrueba &servicio, const QString &token)
{
    return ClienteAPI(servicio.base(), token);
}

// The library's order is kept and an entry without a name gives an empty string, so one comparison
// with this list checks count, order and names together.
QStringList nombres(const QList<QJsonObject> &biblioteca)
{
    QStringList lista;
    for (const QJsonObject &estructura : biblioteca)
        lista.append(estructura.value(u"nombre"_s).toString());
    return lista;
}

} // namespace

// The environment is shared by the tests and reset before each one, while every test builds its
// own library object, so no loaded state passes from one to the next.
class tst_BibliotecaEstructuras : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    // Saves straight through the client, not through a library, so a library under test learns of
    // the structure only at its next load. The missing id asks for a new structure, which is why
    // two calls give two entries.
    void crearPropia(const QString &nombre)
    {
        const QJsonObject punto {{u"etiqueta"_s, u"P"_s}, {u"desde"_s, 10}, {u"hasta"_s, 10}};
        Tareas::esperar(cliente(m_entorno.servicio, m_entorno.ana.token)
                            .guardarEstructura(std::nullopt, nombre, {punto}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The text returned by iniciar is empty on success. A failure here makes QtTest skip the
        // test functions, which could do nothing useful without the service.
        QVERIFY2(m_entorno.iniciar(u"tst_BibliotecaEstructuras"_s).isEmpty(), "entorno");
    }
    // QtTest runs this before each data row too; the failure test needs that, since both of its
    // rows save "Mía" and expect to find it once.
    void init() { m_entorno.reiniciar(); }

    void lasPlantillasVanEnElOrdenDeLaRespuesta()
    {
        // The templates are planted as raw text because a QJsonObject sorts its keys, and the
        // written order zeta, 2, alfa would be lost before it reached the service.
        m_entorno.servicio.gancho(
            "POST", u"estructuras"_s,
            QJsonObject {
                {u"plantillas"_s, uR"({"zeta":{"nombre":"Z","puntos":[{"etiqueta":"a","desde":5}]},
                               "2":{"nombre":"Dos"},"alfa":{"carriles":[{"nombre":"A"},{"nombre":"B"}]},
                               "x":3})"_s}});
        BibliotecaEstructuras biblioteca;
        // The four signals write into one list, which shows their order relative to each other;
        // separate spies would only give counts.
        QStringList senales;
        connect(&biblioteca, &BibliotecaEstructuras::plantillasCambiadas, this,
                [&] { senales.append(u"plantillas"_s); });
        connect(&biblioteca, &BibliotecaEstructuras::ordenCambiado, this,
                [&] { senales.append(u"orden"_s); });
        connect(&biblioteca, &BibliotecaEstructuras::bibliotecaCambiada, this,
                [&] { senales.append(u"biblioteca"_s); });
        connect(&biblioteca, &BibliotecaEstructuras::cargadaCambiada, this,
                [&] { senales.append(u"cargada"_s); });
        const QJsonObject eleccion {{u"estructura_narrativa"_s, u"alfa"_s}};
        // Before a load no template is known, so even a valid choice yields no lanes.
        QVERIFY(biblioteca.carriles(eleccion).isEmpty());

        Tareas::esperar(biblioteca.cargar(cliente(m_entorno.servicio, m_entorno.ana.token)));

        // "2" leads though it was written second: integer-like keys go before text keys, as in a
        // JavaScript object, and the others keep their written order. Plain sorting would give 2,
        // alfa, zeta.
        QCOMPARE(biblioteca.orden(), (QStringList {u"2"_s, u"zeta"_s, u"alfa"_s}));
        // The value of "x" is a number, not an object, so it is left out of both the templates and
        // the order.
        QVERIFY(!biblioteca.plantillas().contains(u"x"_s));
        // The loaded signal comes last, so whoever waits for it has already been told of the other
        // three changes.
        QCOMPARE(senales,
                 (QStringList {u"plantillas"_s, u"orden"_s, u"biblioteca"_s, u"cargada"_s}));
        QVERIFY(biblioteca.cargada());
        // Both lanes of alfa count although neither has points.
        QCOMPARE(biblioteca.carriles(eleccion).size(), 2);
        // zeta has no lanes of its own, only points at its top level; these still come back inside
        // a lane.
        QCOMPARE(biblioteca.carriles({{u"estructura_narrativa"_s, u"zeta"_s}})
                     .constFirst()
                     .puntos.constFirst()
                     .etiqueta,
                 u"a"_s);
    }

    void unFalloDejaLaBibliotecaComoEstaba_data()
    {
        QTest::addColumn<QJsonObject>("fallo");
        QTest::newRow("500") << QJsonObject {{u"estado"_s, 500},
                                             {u"cuerpo"_s, QJsonObject {{u"error"_s, u"no"_s}}}};
        // The status is a success here, so only the unreadable body can tell the library that the
        // load failed.
        QTest::newRow("no es JSON") << QJsonObject {{u"estado"_s, 200}, {u"cuerpo"_s, u"<html>"_s}};
    }
    void unFalloDejaLaBibliotecaComoEstaba()
    {
        QFETCH(QJsonObject, fallo);
        crearPropia(u"Mía"_s);
        BibliotecaEstructuras biblioteca;
        const ClienteAPI api = cliente(m_entorno.servicio, m_entorno.ana.token);
        Tareas::esperar(biblioteca.cargar(api));
        QCOMPARE(nombres(biblioteca.biblioteca()), QStringList {u"Mía"_s});

        // Tying the failure to GET leaves the saving of "Otra" below, on the same service,
        // untouched.
        fallo.insert(u"metodo"_s, u"GET"_s);
        fallo.insert(u"ruta"_s, u"estructuras-narrativas"_s);
        m_entorno.servicio.fallar(fallo);
        // "Otra" now exists in the service but not in the library, so a load that took effect
        // would show it.
        crearPropia(u"Otra"_s);
        // The spies start after the good load, so they count only what the failed one emits.
        QSignalSpy cambios(&biblioteca, &BibliotecaEstructuras::bibliotecaCambiada);
        QSignalSpy cargas(&biblioteca, &BibliotecaEstructuras::cargadaCambiada);
        // esperar passes on exceptions, as the test of the empty id relies on, so this line also
        // checks that the failure does not escape from cargar.
        Tareas::esperar(biblioteca.cargar(api));
        QCOMPARE(nombres(biblioteca.biblioteca()), QStringList {u"Mía"_s});
        QVERIFY(biblioteca.cargada());
        QCOMPARE(cambios.count(), 0);
        QCOMPARE(cargas.count(), 0);
    }

    void unaCargaTardiaNoDeshaceUnaMasNueva()
    {
        crearPropia(u"Vieja"_s);
        crearPropia(u"Nueva"_s);
        // The first load is answered late, with the list as it was before the second structure.
        m_entorno.servicio.fallar(
            {{u"metodo"_s, u"GET"_s},
             {u"ruta"_s, u"estructuras-narrativas"_s},
             {u"retrasoMs"_s, 1500},
             {u"estado"_s, 200},
             {u"cuerpo"_s,
              QJsonObject {
                  {u"plantillas"_s, QJsonObject()},
                  {u"biblioteca"_s,
                   QJsonArray {QJsonObject {{u"id"_s, u"v"_s}, {u"nombre"_s, u"Vieja"_s}}}}}}});
        BibliotecaEstructuras biblioteca;
        const ClienteAPI api = cliente(m_entorno.servicio, m_entorno.ana.token);
        // A QCoro task starts running at the call, not when it is waited for. This load therefore
        // asks first and takes the planted late answer, which serves a single request; the second
        // load gets the real list.
        QCoro::Task<> lenta = biblioteca.cargar(api);
        QCoro::Task<> rapida = biblioteca.cargar(api);
        Tareas::esperar(std::move(rapida));
        QCOMPARE(nombres(biblioteca.biblioteca()), (QStringList {u"Vieja"_s, u"Nueva"_s}));
        Tareas::esperar(std::move(lenta));
        // The late answer held only "Vieja", so applying it would have dropped "Nueva" here.
        QCOMPARE(nombres(biblioteca.biblioteca()), (QStringList {u"Vieja"_s, u"Nueva"_s}));
    }

    void unaCargaTardiaNoDeshaceUnGuardado()
    {
        crearPropia(u"Vieja"_s);
        m_entorno.servicio.fallar(
            {{u"metodo"_s, u"GET"_s},
             {u"ruta"_s, u"estructuras-narrativas"_s},
             {u"retrasoMs"_s, 1500},
             {u"estado"_s, 200},
             {u"cuerpo"_s,
              QJsonObject {
                  {u"plantillas"_s, QJsonObject()},
                  {u"biblioteca"_s,
                   QJsonArray {QJsonObject {{u"id"_s, u"v"_s}, {u"nombre"_s, u"Vieja"_s}}}}}}});
        BibliotecaEstructuras biblioteca;
        const ClienteAPI api = cliente(m_entorno.servicio, m_entorno.ana.token);
        QCoro::Task<> lenta = biblioteca.cargar(api);
        // The newer change is now a save. It brings the library up to date by itself, with no
        // second load, while the first answer is still on its way.
        const std::optional<QString> id = Tareas::esperar(biblioteca.guardar(
            api, std::nullopt, u"Nueva"_s, {CarrilEstructura {QString(), {{u"P"_s, 5, 5, {}}}}}));
        // QVERIFY leaves the test when there is no id, which protects the dereference further
        // down.
        QVERIFY(id);
        QCOMPARE(nombres(biblioteca.biblioteca()), (QStringList {u"Vieja"_s, u"Nueva"_s}));
        Tareas::esperar(std::move(lenta));
        QCOMPARE(nombres(biblioteca.biblioteca()), (QStringList {u"Vieja"_s, u"Nueva"_s}));
        // The chosen structure is found in the newer list.
        QCOMPARE(biblioteca
                     .carriles({{u"estructura_narrativa"_s, u"personalizada"_s},
                                {u"estructura_narrativa_personalizada_id"_s, *id}})
                     .size(),
                 1);
    }

    void eliminarSinIdNoLlamaAlServicio()
    {
        BibliotecaEstructuras biblioteca;
        bool fallo = false;
        try {
            Tareas::esperar(
                biblioteca.eliminar(cliente(m_entorno.servicio, m_entorno.ana.token), QString()));
        } catch (const Error &) {
            fallo = true;
        }
        QVERIFY(fallo);
        // An error alone could also have come from the service's answer; the empty log shows that
        // the refusal happens before anything is sent.
        QVERIFY(m_entorno.servicio.peticiones(u"estructuras-narrativas"_s, u"DELETE"_s).isEmpty());
    }
};

// The moc output is included after this line because a class with Q_OBJECT declared in a .cpp file
// has no header for moc to handle.
REGISTRAR_PRUEBA(tst_BibliotecaEstructuras)
#include "tst_BibliotecaEstructuras.moc"
