// A location's costs and availability against the stand-in service, with real clicks: ranges
// chosen on the month, joined at once and replaced by the service's list, removed; costs and
// hours saved one key at a time; and what a failure or a read-only record leaves.
#include "locaciones/CostosLocacion.h"

#include "EntornoSesion.h"

#include "almacen/Locaciones.h"
#include "calendario/MesCalendario.h"
#include "locaciones/CamposLocacion.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
using Rango = CostosLocacion::Rango;

// Test tables look their cells up by metatype, so addColumn and QFETCH on optional numbers and on
// range lists need these two declarations to compile.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QList<CostosLocacion::Rango>)

namespace {

// Two ranges with free days between them, May 6 to 19. A new range can therefore touch both, as
// May 4 to 21 does, or fit between them. The ids matter too: the removal test deletes 101 by path
// and expects 102 to stay.
const QJsonArray dosRangos {
    QJsonObject {{"id", 101}, {"desde", "2024-05-01"}, {"hasta", "2024-05-05"}},
    QJsonObject {{"id", 102}, {"desde", "2024-05-20"}, {"hasta", "2024-05-25"}}};

} // namespace

class tst_CostosLocacion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Code of the script preparar created last. Request paths are built from it, so ruta and the
    // helpers that use it only make sense after preparar.
    QString m_codigo;
    // The view receives this as a raw pointer, so the session has to outlive the window.
    std::unique_ptr<SesionGuion> m_sesion;
    // Owns the view through Qt's parent link. Replacing or resetting it also destroys the view
    // that mostrar returned.
    std::unique_ptr<QWidget> m_ventana;
    // Each avisar emission, including one that carries no text, so an isEmpty() check means the
    // signal did not fire at all.
    QList<std::optional<QString>> m_avisos;
    QList<QJsonObject> m_cambiadas;
    // "cambiada" and "aviso" in the order they came.
    QStringList m_orden;

    // A cloud script with one location record, opened; the record as the stand-in stored it.
    QJsonObject preparar(QJsonObject registro)
    {
        // The service picks the script's code, so it is read from the reply and not chosen here.
        // The script belongs to ana.
        m_codigo = m_entorno.servicio
                       .gancho("POST", u"guiones"_s,
                               QJsonObject {{"dueno", m_entorno.ana.id},
                                            {"titulo", "Costos"},
                                            {"contenido", E::elementos({u"A"_s})}})
                       .toObject()
                       .value(u"codigo")
                       .toString();
        // The record was taken by value, so these inserts leave the caller's object alone. They
        // also replace any catalogoId or nombre the caller had set; a test can vary the other
        // keys.
        registro.insert(u"catalogoId"_s, u"c-casa"_s);
        registro.insert(u"nombre"_s, u"Casa"_s);
        const QJsonArray guardados
            = m_entorno.servicio
                  .gancho("POST", u"locaciones"_s,
                          QJsonObject {{"codigo", m_codigo}, {"locaciones", QJsonArray {registro}}})
                  .toObject()
                  .value(u"locaciones")
                  .toArray();
        // Opened once the script and its location are stored, so the session starts on a script
        // that already has the record.
        m_sesion = E::abrir(m_codigo);
        // The stored version is what the tests need: it carries the id from which they build the
        // request paths.
        return guardados.at(0).toObject();
    }

    // Returns null when the window does not get exposed in time, which is why each caller checks
    // the pointer before using it. A second call within a test destroys the earlier view, and
    // pointers to it must not be used afterwards.
    CostosLocacion *mostrar(const QJsonObject &ficha)
    {
        // The assignment deletes any previous window together with its view, which is how a test
        // imitates leaving the tab and coming back.
        m_ventana = std::make_unique<QWidget>();
        auto *columna = new QVBoxLayout(m_ventana.get());
        auto *vista = new CostosLocacion(ficha, m_sesion.get(), m_ventana.get());
        columna->addWidget(vista);
        connect(vista, &CostosLocacion::avisar, this, [this](const std::optional<QString> &aviso) {
            m_avisos.append(aviso);
            m_orden.append(u"aviso"_s);
        });
        // As the sheet does: the saved record comes back to the view.
        connect(vista, &CostosLocacion::cambiada, this, [this, vista](const QJsonObject &ficha) {
            // Recorded before setFicha runs, so anything the view emits while taking the record
            // back lands after this entry in m_orden.
            m_cambiadas.append(ficha);
            m_orden.append(u"cambiada"_s);
            vista->setFicha(ficha);
        });
        m_ventana->resize(720, 900);
        m_ventana->show();
        // Clicks, focus and the isVisible() checks in the tests depend on a window that is really
        // on screen.
        if (!QTest::qWaitForWindowExposed(m_ventana.get()))
            return nullptr;
        return vista;
    }

    // Steps month by month, since cambiarMes moves relative to the month shown. Year times 12 plus
    // month gives consecutive numbers across New Year: December 2023 is 24288 and January 2024 is
    // 24289. From March 2026 (24315) to May 2024 (24293) the first loop runs 22 times and the
    // second not at all. Each call must change anio() and mes() at once, or the loops would not
    // end.
    static void irA(CostosLocacion &vista, int anio, int mes)
    {
        while (vista.anio() * 12 + vista.mes() > anio * 12 + mes)
            vista.cambiarMes(-1);
        while (vista.anio() * 12 + vista.mes() < anio * 12 + mes)
            vista.cambiarMes(1);
    }

    // Buttons are found by object name, "dia-" plus the ISO date, so the month has to be brought
    // into view with irA first. Null means that no button has that name.
    static QPushButton *dia(CostosLocacion &vista, const QString &fecha)
    {
        return vista.findChild<QPushButton *>(u"dia-"_s + fecha);
    }

    // True says that the day's button exists and was sent a click, not that the view reacted. The
    // read-only test relies on this: its clicks return true and still choose nothing.
    static bool clic(CostosLocacion &vista, const QString &fecha)
    {
        QPushButton *boton = dia(vista, fecha);
        if (!boton)
            return false;
        // The corner of the cell, away from its number: the whole cell takes the click.
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(2, 2));
        return true;
    }

    // One button for each range that has an id. A range just joined locally has none, so the
    // number of buttons also tells whether the service's list has arrived.
    static QList<QPushButton *> botonesQuitar(CostosLocacion &vista)
    {
        return vista.findChildren<QPushButton *>(u"quitarRango"_s);
    }

    // Path under this script's locations. With an empty text it ends in "/locaciones/", which the
    // tests use to ask for requests to locations in general.
    QString ruta(const QString &resto) const
    {
        return E::ruta(m_codigo, u"/locaciones/"_s + resto);
    }

    // Bodies sent to exactly this path, in the order the service lists the requests. A request
    // whose body is empty or not a JSON object still counts, as an empty object, so the size of
    // the list is the number of requests.
    QList<QJsonObject> cuerpos(const QString &resto, const QString &metodo)
    {
        QList<QJsonObject> lista;
        // The path is compared again in the loop, so that a longer one such as
        // ".../disponibilidad/101" is not counted with ".../disponibilidad".
        for (const QJsonValue &p : m_entorno.servicio.peticiones(ruta(resto), metodo)) {
            const QJsonObject peticion = p.toObject();
            if (peticion.value(u"ruta").toString() == ruta(resto))
                lista.append(QJsonDocument::fromJson(peticion.value(u"cuerpo").toString().toUtf8())
                                 .object());
        }
        return lista;
    }

    // Whether the script's availability was read after the last `metodo` request to `resto`:
    // the calendars follow the service's record after each change of ranges.
    bool disponibilidadLeidaTras(const QString &metodo, const QString &resto)
    {
        // The whole log is needed, without a filter, because the answer depends on how requests to
        // two different paths are ordered.
        const QJsonArray todas = m_entorno.servicio.peticiones();
        qsizetype ultima = -1;
        for (qsizetype i = 0; i < todas.size(); ++i) {
            const QJsonObject p = todas.at(i).toObject();
            if (p.value(u"metodo").toString() == metodo
                && p.value(u"ruta").toString() == ruta(resto))
                ultima = i;
        }
        // Without the change request there is nothing to follow, so this is false too. A negated
        // check therefore needs other proof that the request was sent.
        if (ultima < 0)
            return false;
        // The search starts after the last matching request. With POST, GET, POST in the log the
        // answer is false until another GET arrives, so an earlier read cannot stand for the
        // latest change.
        for (qsizetype i = ultima + 1; i < todas.size(); ++i) {
            const QJsonObject p = todas.at(i).toObject();
            if (p.value(u"metodo").toString() == u"GET"
                && p.value(u"ruta").toString() == E::ruta(m_codigo, u"/disponibilidad"_s))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar returns the reason it failed, or an empty text when it worked. Failing here
        // stops the whole class, since no test can run without the service.
        const QString fallo = m_entorno.iniciar(u"tst_CostosLocacion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    // Qt Test runs this before each test and each row of a table, so requests and signals counted
    // in one row do not carry over to the next.
    void init()
    {
        m_entorno.reiniciar();
        m_avisos.clear();
        m_cambiadas.clear();
        m_orden.clear();
    }
    // Runs after a failed check as well. The window goes first because its view still holds the
    // raw session pointer.
    void cleanup()
    {
        m_ventana.reset();
        m_sesion.reset();
    }

    void losRangosSeUnenSoloSiSeSolapan_data()
    {
        QTest::addColumn<QList<Rango>>("antes");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QList<Rango>>("despues");
        const QList<Rango> dos {{101, u"2024-05-01"_s, u"2024-05-05"_s},
                                {102, u"2024-05-20"_s, u"2024-05-25"_s}};
        // May 4 to 21 shares days with both ranges, so the three become one from the earliest
        // start, May 1, to the latest end, May 25. The result has no id, because the service has
        // not stored it yet.
        QTest::newRow("uno que toca a los dos")
            << dos << u"2024-05-04"_s << u"2024-05-21"_s
            << QList<Rango> {{std::nullopt, u"2024-05-01"_s, u"2024-05-25"_s}};
        // May 6 follows May 5 but shares no day with it, so the ranges stay apart. The new one is
        // appended at the end, not sorted in by date.
        QTest::newRow("contiguo, aparte")
            << dos << u"2024-05-06"_s << u"2024-05-08"_s
            << QList<Rango> {
                   dos.at(0), dos.at(1), {std::nullopt, u"2024-05-06"_s, u"2024-05-08"_s}};
        // The dates of the second range do not change, yet its id 102 is dropped: a joined range
        // is a new one. The range that was not touched keeps 101.
        QTest::newRow("dentro de uno")
            << dos << u"2024-05-21"_s << u"2024-05-22"_s
            << QList<Rango> {dos.at(0), {std::nullopt, u"2024-05-20"_s, u"2024-05-25"_s}};
        QTest::newRow("sin rangos")
            << QList<Rango>() << u"2024-05-09"_s << u"2024-05-09"_s
            << QList<Rango> {{std::nullopt, u"2024-05-09"_s, u"2024-05-09"_s}};
    }
    void losRangosSeUnenSoloSiSeSolapan()
    {
        QFETCH(QList<Rango>, antes);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QList<Rango>, despues);
        QCOMPARE(CostosLocacion::unir(antes, desde, hasta), despues);
    }

    // Reading is lenient: each element of the array yields a range, even a malformed one, and what
    // cannot be read is left empty instead of dropping the element.
    void leerRangosYDiasDentro()
    {
        // Only the first element is whole. An id given as text ("4") or with a fraction (2.5) is
        // read as no id, a date given as a number becomes an empty text, and the bare 7 gives a
        // range with nothing in it.
        const QJsonArray lista {
            QJsonObject {{"id", 3}, {"desde", "2024-05-01"}, {"hasta", "2024-05-03"}},
            QJsonObject {{"id", "4"}, {"desde", 5}, {"hasta", "2024-05-09"}},
            QJsonObject {{"id", 2.5}, {"desde", "2024-06-10"}, {"hasta", "2024-06-01"}},
            QJsonValue(7)};
        const QList<Rango> rangos = CostosLocacion::leerRangos(lista);
        QCOMPARE(rangos,
                 (QList<Rango> {{3, u"2024-05-01"_s, u"2024-05-03"_s},
                                {std::nullopt, QString(), u"2024-05-09"_s},
                                {std::nullopt, u"2024-06-10"_s, u"2024-06-01"_s},
                                {std::nullopt, QString(), QString()}}));
        // Anything other than an array, here an object, counts as having no ranges.
        QVERIFY(CostosLocacion::leerRangos(QJsonObject {{"id", 1}}).isEmpty());
        // The last day belongs to the range.
        QVERIFY(CostosLocacion::dentro(u"2024-05-03"_s, rangos));
        // Only the first range is passed. The second has no start and ends on May 9, so it could
        // take in May 4 and spoil the check.
        QVERIFY(!CostosLocacion::dentro(u"2024-05-04"_s, rangos.mid(0, 1)));
        // A range that ends before it starts holds no day.
        QVERIFY(!CostosLocacion::dentro(u"2024-06-05"_s, rangos.mid(2, 1)));
    }

    // The rule is strict: a JSON number, or a text that is wholly a number with a period.
    // Everything else in the table is no value, not zero, so the field can be shown empty.
    void unCostoGuardadoSeLeeComoNumero_data()
    {
        QTest::addColumn<QJsonValue>("valor");
        QTest::addColumn<std::optional<double>>("numero");
        QTest::newRow("número") << QJsonValue(12) << std::optional(12.0);
        QTest::newRow("texto con punto") << QJsonValue(u"12.5"_s) << std::optional(12.5);
        QTest::newRow("texto con coma") << QJsonValue(u"12,5"_s) << std::optional<double>();
        QTest::newRow("espacio delante") << QJsonValue(u" 12.5"_s) << std::optional<double>();
        QTest::newRow("espacio detrás") << QJsonValue(u"12.5 "_s) << std::optional<double>();
        QTest::newRow("vacío") << QJsonValue(QString()) << std::optional<double>();
        // Neither 1234 nor 1.234: a comma is not accepted as a thousands mark or as a decimal one.
        QTest::newRow("miles con coma") << QJsonValue(u"1,234"_s) << std::optional<double>();
        QTest::newRow("booleano") << QJsonValue(true) << std::optional<double>();
        QTest::newRow("ausente") << QJsonValue(QJsonValue::Undefined) << std::optional<double>();
    }
    void unCostoGuardadoSeLeeComoNumero()
    {
        QFETCH(QJsonValue, valor);
        QFETCH(std::optional<double>, numero);
        QCOMPARE(CostosLocacion::numero(valor), numero);
    }

    // Weeks start on Sunday. The last column counts all the empty cells, before and after the
    // days. February 2024 starts on a Thursday: 4 empty cells and 29 days make 33, and 2 more
    // complete 35, hence 6.
    void elMesTieneSusSemanas_data()
    {
        QTest::addColumn<int>("anio");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("vaciasAlPrincipio");
        QTest::addColumn<int>("vacias");
        QTest::newRow("febrero bisiesto") << 2024 << 2 << 29 << 4 << 6;
        QTest::newRow("febrero común") << 2023 << 2 << 28 << 3 << 7;
        // February 2015 starts on a Sunday and has 28 days, so it fills four weeks exactly and
        // needs no empty cell.
        QTest::newRow("febrero de cuatro semanas") << 2015 << 2 << 28 << 0 << 0;
        // March 2025 starts on a Saturday: 6 empty cells and 31 days make 37, so a sixth week is
        // needed and 5 more cells complete 42.
        QTest::newRow("marzo de seis semanas") << 2025 << 3 << 31 << 6 << 11;
    }
    void elMesTieneSusSemanas()
    {
        QFETCH(int, anio);
        QFETCH(int, mes);
        QFETCH(int, dias);
        QFETCH(int, vaciasAlPrincipio);
        QFETCH(int, vacias);
        // Called for the session the view needs. The view itself gets a bare record, since only
        // the month matters here.
        preparar({});
        CostosLocacion *vista = mostrar(QJsonObject {{"id", 7}});
        QVERIFY(vista);
        irA(*vista, anio, mes);
        const auto *calendario = vista->findChild<MesCalendario *>(u"mesDisponibilidad"_s);
        QVERIFY(calendario);
        qsizetype botones = 0;
        for (QPushButton *boton : calendario->findChildren<QPushButton *>())
            if (boton->objectName().startsWith(u"dia-"))
                ++botones;
        QCOMPARE(botones, dias);
        QCOMPARE(calendario->vaciasAlPrincipio(), vaciasAlPrincipio);
        QCOMPARE(calendario->findChildren<QWidget *>(u"vacia"_s).size(), vacias);
        // Checks the table as well as the view: each row must add up to whole weeks, as 29 + 6 =
        // 35 does.
        QCOMPARE((dias + vacias) % 7, 0);
    }

    void dosClicsCreanUnRangoOrdenado_data()
    {
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("segundo");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::newRow("el final antes")
            << u"2024-05-10"_s << u"2024-05-03"_s << u"2024-05-03"_s << u"2024-05-10"_s;
        QTest::newRow("un solo día")
            << u"2024-05-15"_s << u"2024-05-15"_s << u"2024-05-15"_s << u"2024-05-15"_s;
    }
    // The first click only marks a start. The second completes the range, puts the two dates in
    // order and sends it, so clicking May 10 and then May 3 gives May 3 to 10.
    void dosClicsCreanUnRangoOrdenado()
    {
        QFETCH(QString, primero);
        QFETCH(QString, segundo);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        const QJsonObject ficha = preparar({});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        const QString id = QString::number(*Locaciones::id(ficha));

        QVERIFY(clic(*vista, primero));
        QCOMPARE(vista->desdeElegido(), std::optional(primero));
        QVERIFY(
            vista->findChild<QLabel *>(u"indicacion"_s)
                ->text()
                .contains(u"Inicio elegido: "_s + primero + u" — haz click en el día final."_s));
        QVERIFY(clic(*vista, segundo));
        QVERIFY(!vista->desdeElegido());
        // Compared without waiting: the range is shown before the service replies, and for that
        // reason has no id yet.
        QCOMPARE(vista->rangos(), (QList<Rango> {{std::nullopt, desde, hasta}}));

        QTRY_COMPARE(cuerpos(id + u"/disponibilidad"_s, u"POST"_s),
                     (QList<QJsonObject> {{{"desde", desde}, {"hasta", hasta}}}));
        // The service's list, with its id, replaces the local one; the calendars read the
        // availability again.
        QTRY_VERIFY(vista->rangos().constFirst().id.has_value());
        QTRY_VERIFY(disponibilidadLeidaTras(u"POST"_s, id + u"/disponibilidad"_s));
        // Once the id has arrived the range can be removed, so its button appears.
        QCOMPARE(botonesQuitar(*vista).size(), 1);
        QVERIFY(m_avisos.isEmpty());
    }

    void unRangoQueSolapaSeUneEnSeguida()
    {
        const QJsonObject ficha = preparar({{"disponibilidad", dosRangos}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        QCOMPARE(botonesQuitar(*vista).size(), 2);
        const QString id = QString::number(*Locaciones::id(ficha));

        QVERIFY(clic(*vista, u"2024-05-04"_s));
        QVERIFY(clic(*vista, u"2024-05-21"_s));
        // At once, before any reply: one joined range, without a remove button.
        QCOMPARE(vista->rangos(),
                 (QList<Rango> {{std::nullopt, u"2024-05-01"_s, u"2024-05-25"_s}}));
        // Removal names the range by its id in the path, and the joined range has none until the
        // service replies.
        QCOMPARE(botonesQuitar(*vista).size(), 0);
        // The request carries the days clicked, May 4 to 21, not the joined range shown. The
        // service joins on its side, and its reply starts on May 1 too.
        QTRY_COMPARE(cuerpos(id + u"/disponibilidad"_s, u"POST"_s),
                     (QList<QJsonObject> {{{"desde", "2024-05-04"}, {"hasta", "2024-05-21"}}}));
        // A button needs an id, so waiting for it is waiting for the service's list. The checks
        // after it then look at that list and not at the local one.
        QTRY_COMPARE(botonesQuitar(*vista).size(), 1);
        QCOMPARE(vista->rangos().size(), 1);
        QCOMPARE(vista->rangos().constFirst().desde, u"2024-05-01"_s);
        QTRY_VERIFY(disponibilidadLeidaTras(u"POST"_s, id + u"/disponibilidad"_s));
    }

    void unRangoPuedeCruzarDeMes()
    {
        const QJsonObject ficha = preparar({});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        QVERIFY(clic(*vista, u"2024-05-30"_s));
        // Changing the month must keep the chosen start, or the next click would begin a new range
        // instead of ending this one.
        vista->cambiarMes(1);
        QCOMPARE(vista->desdeElegido(), std::optional(u"2024-05-30"_s));
        QVERIFY(clic(*vista, u"2024-06-02"_s));
        // The list is tested for emptiness first because constFirst() on an empty list is not
        // allowed.
        QTRY_VERIFY(!vista->rangos().isEmpty() && vista->rangos().constFirst().id.has_value());
        QVERIFY(CostosLocacion::dentro(u"2024-06-01"_s, vista->rangos()));
        vista->cambiarMes(-1);
        QVERIFY(CostosLocacion::dentro(u"2024-05-31"_s, vista->rangos()));
        QVERIFY(dia(*vista, u"2024-05-31"_s));
    }

    void quitarBorraEseRango()
    {
        const QJsonObject ficha = preparar({{"disponibilidad", dosRangos}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        const QString id = QString::number(*Locaciones::id(ficha));
        // No irA before this: the remove buttons are there whatever month is shown.
        QList<QPushButton *> quitar = botonesQuitar(*vista);
        QCOMPARE(quitar.size(), 2);
        // The first button belongs to the first range of the record, 101, as the path of the
        // DELETE below confirms.
        QTest::mouseClick(quitar.at(0), Qt::LeftButton);
        // Nothing changes before the reply.
        QCOMPARE(vista->rangos().size(), 2);
        QTRY_COMPARE(vista->rangos().size(), 1);
        QCOMPARE(vista->rangos().constFirst().id, std::optional<qint64>(102));
        QCOMPARE(
            m_entorno.servicio.peticiones(ruta(id + u"/disponibilidad/101"_s), u"DELETE"_s).size(),
            1);
        QTRY_VERIFY(disponibilidadLeidaTras(u"DELETE"_s, id + u"/disponibilidad/101"_s));
    }

    void unPostFallidoDejaElRangoUnidoYAvisa()
    {
        const QJsonObject ficha = preparar({{"disponibilidad", dosRangos}});
        const QString id = QString::number(*Locaciones::id(ficha));
        // Set up after preparar, because the path needs the record's id, and before the clicks
        // that send the request.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", ruta(id + u"/disponibilidad"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Sin servicio."}}}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        QVERIFY(clic(*vista, u"2024-05-04"_s));
        QVERIFY(clic(*vista, u"2024-05-21"_s));
        QTRY_COMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.constFirst()->contains(u"Sin servicio."_s));
        // The range added locally is not taken back after the failure. It stays joined and without
        // an id, so it has no remove button either.
        QCOMPARE(vista->rangos(),
                 (QList<Rango> {{std::nullopt, u"2024-05-01"_s, u"2024-05-25"_s}}));
        // The notice above proves that the POST was sent and answered, so false here means that no
        // read of the availability followed it.
        QVERIFY(!disponibilidadLeidaTras(u"POST"_s, id + u"/disponibilidad"_s));
    }

    void soloLecturaNoEligeDias()
    {
        const QJsonObject ficha = preparar({{"soloLectura", true}, {"disponibilidad", dosRangos}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        // The day buttons exist in a read-only record too, so both clicks return true; the checks
        // below show that they had no effect.
        QVERIFY(clic(*vista, u"2024-05-10"_s));
        QVERIFY(clic(*vista, u"2024-05-12"_s));
        QVERIFY(!vista->desdeElegido());
        QCOMPARE(vista->rangos().size(), 2);
        QCOMPARE(m_entorno.servicio.peticiones(ruta(QString()), u"POST"_s).size(), 0);
    }

    void unaVistaNuevaLeeLosRangosDeLaFicha()
    {
        const QJsonObject ficha = preparar({{"disponibilidad", dosRangos}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        irA(*vista, 2024, 6);
        QVERIFY(clic(*vista, u"2024-06-10"_s));
        QVERIFY(clic(*vista, u"2024-06-11"_s));
        // June 10 to 11 overlaps neither stored range, so it is added as a third.
        QTRY_COMPARE(vista->rangos().size(), 3);

        // Leaving the tab and coming back: today's month, no start, the sheet's record.
        CostosLocacion *otra = mostrar(ficha);
        QVERIFY(otra);
        QCOMPARE(otra->rangos(), CostosLocacion::leerRangos(dosRangos));
        QCOMPARE(otra->anio(), QDate::currentDate().year());
        QCOMPARE(otra->mes(), QDate::currentDate().month());
    }

    void sinIdNoSeEnviaNada()
    {
        preparar({});
        // A record without an id has no path to send to, neither for ranges nor for costs.
        CostosLocacion *vista = mostrar(QJsonObject {{"nombre", "Sin número"}});
        QVERIFY(vista);
        irA(*vista, 2024, 5);
        QVERIFY(clic(*vista, u"2024-05-10"_s));
        QVERIFY(clic(*vista, u"2024-05-12"_s));
        vista->guardar({{"moneda", "USD"}});
        // One notice for the range and one for guardar. Choosing the first day adds none of its
        // own.
        QCOMPARE(
            m_avisos,
            (QList<std::optional<QString>> {Locaciones::avisoSinId(), Locaciones::avisoSinId()}));
        // No method is given, so reads count as well as writes.
        QCOMPARE(m_entorno.servicio.peticiones(ruta(QString())).size(), 0);
    }

    void sinCostosLosCamposVacios()
    {
        const QJsonObject ficha = preparar({});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        QCOMPARE(vista->m_precio->m_linea->text(), QString());
        QCOMPARE(vista->m_precioExtra->m_linea->text(), QString());
        QCOMPARE(vista->m_moneda->texto(), QString());
        // A record without a unit shows "Por día", while the other fields stay empty.
        QCOMPARE(vista->m_unidad->currentText(), u"Por día"_s);
        QVERIFY(!vista->m_permiso->isChecked());
        for (const auto &[ventana, campos] : vista->m_horarios) {
            QVERIFY(campos.first->m_sinHora->isVisible());
            QVERIFY(campos.second->m_sinHora->isVisible());
        }

        // Stored values: a price as text with a period, a unit of its own, one-element hours.
        CostosLocacion *guardada = mostrar(
            QJsonObject {{"id", ficha.value(u"id")},
                         {"costos",
                          QJsonObject {{"precio", "1500.5"},
                                       {"precioHoraExtra", "1500,5"},
                                       {"precioUnidad", "semana"},
                                       {"permisoFilmacionRequerido", true},
                                       {"horarios",
                                        QJsonObject {{"acceso", QJsonArray {"07:00", "18:30"}},
                                                     {"rodaje", QJsonArray {"09:00"}},
                                                     {"montaje", QJsonArray {1, 2}}}}}}});
        QVERIFY(guardada);
        // The expected text is made with the field's own locale, so the test does not depend on
        // the decimal sign of the machine.
        QCOMPARE(guardada->m_precio->m_linea->text(),
                 CampoNumero::formatear(1500.5, guardada->m_precio->locale()));
        // "1500,5" has a comma, so it is read as no value, the same rule the table for numero
        // checks.
        QCOMPARE(guardada->m_precioExtra->m_linea->text(), QString());
        // A unit that is not in the list leaves nothing selected. Falling back to "Por día" would
        // show a unit the record does not have.
        QCOMPARE(guardada->m_unidad->currentIndex(), -1);
        QVERIFY(guardada->m_permiso->isChecked());
        // Reads a window's two fields as the user sees them. "--:--" is this test's own mark for a
        // field whose time selector is hidden because it has no hour.
        const auto horas = [guardada](int i) {
            const auto &[desde, hasta] = guardada->m_horarios.at(i).second;
            const auto mostrada = [](CampoHora *campo) {
                return campo->m_selector->isVisible()
                    ? campo->m_selector->time().toString(u"HH:mm"_s)
                    : u"--:--"_s;
            };
            return QStringList {mostrada(desde), mostrada(hasta)};
        };
        QCOMPARE(horas(0), (QStringList {u"07:00"_s, u"18:30"_s}));
        QCOMPARE(horas(1), (QStringList {u"--:--"_s, u"--:--"_s}));
        // The single "09:00" stored for rodaje serves as both start and end.
        QCOMPARE(horas(2), (QStringList {u"09:00"_s, u"09:00"_s}));
    }

    // Each edit must send a PATCH with just the key that changed, so that saving one field cannot
    // overwrite the others. The edits go one after another, and each waits for its request before
    // the list of bodies is read.
    void cadaCambioDeCostoEnviaUnaClave()
    {
        const QJsonObject ficha
            = preparar({{"costos",
                         QJsonObject {{"precio", 150},
                                      {"moneda", "MXN"},
                                      {"horarios",
                                       QJsonObject {{"acceso", QJsonArray {"07:29", "18:00"}}}}}}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        const QString costos = QString::number(*Locaciones::id(ficha)) + u"/costos"_s;

        QLineEdit *precio = vista->m_precio->m_linea;
        precio->setFocus();
        // Select all, delete, and Return to finish the editing, which is what sends the value.
        QTest::keyClick(precio, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(precio, Qt::Key_Backspace);
        QTest::keyClick(precio, Qt::Key_Return);
        // An emptied price is sent as null, whereas the emptied currency below is sent as an empty
        // text.
        QTRY_COMPARE(cuerpos(costos, u"PATCH"_s),
                     (QList<QJsonObject> {{{"precio", QJsonValue::Null}}}));
        // The saved record comes first and the notice second, so whoever hears "Guardado" already
        // has the new record.
        QTRY_COMPARE(m_orden, (QStringList {u"cambiada"_s, u"aviso"_s}));
        QCOMPARE(m_avisos.constFirst(), std::optional(u"Guardado"_s));

        auto *moneda = vista->m_moneda->findChild<QLineEdit *>();
        moneda->setFocus();
        QTest::keyClick(moneda, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(moneda, Qt::Key_Backspace);
        QTest::keyClick(moneda, Qt::Key_Return);
        QTRY_COMPARE(cuerpos(costos, u"PATCH"_s).size(), 2);
        QCOMPARE(cuerpos(costos, u"PATCH"_s).at(1), (QJsonObject {{"moneda", ""}}));
        // Its reply first: leaving the field before the saved value comes back ends its editing
        // once more, and that would send the currency again.
        QTRY_COMPARE(m_cambiadas.size(), 2);

        QTimeEdit *acceso = vista->m_horarios.at(0).second.first->m_selector;
        acceso->setFocus();
        // Up changes the section that is current. With the minutes selected 07:29 becomes 07:30;
        // on the hour it would become 08:29 and the body below would not match.
        acceso->setCurrentSection(QDateTimeEdit::MinuteSection);
        QTest::keyClick(acceso, Qt::Key_Up);
        QTRY_COMPARE(cuerpos(costos, u"PATCH"_s).size(), 3);
        // The request uses a flat key for one end of the window, although the record nests both
        // ends under horarios. The end hour, 18:00, is not sent.
        QCOMPARE(cuerpos(costos, u"PATCH"_s).at(2),
                 (QJsonObject {{"horarioAccesoDesde", "07:30"}}));
        QTRY_COMPARE(m_cambiadas.size(), 3);
        // The reply is the whole record, with the window nested as the service keeps it.
        QCOMPARE(m_cambiadas.constLast()
                     .value(u"costos")
                     .toObject()
                     .value(u"horarios")
                     .toObject()
                     .value(u"acceso")
                     .toArray()
                     .first()
                     .toString(),
                 u"07:30"_s);
    }

    // A cost that could not be saved goes back to the stored value, unlike a range, which stays
    // after its failure.
    void unPatchFallidoVuelveAlValorGuardado()
    {
        const QJsonObject ficha = preparar({{"costos", QJsonObject {{"precioUnidad", "hora"}}}});
        const QString costos = QString::number(*Locaciones::id(ficha)) + u"/costos"_s;
        // Two failures, one for the unit and one for the permit, the two requests this test sends.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", ruta(costos)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No se guardó."}}},
                                   {"veces", 2}});
        CostosLocacion *vista = mostrar(ficha);
        QVERIFY(vista);
        QCOMPARE(vista->m_unidad->currentText(), u"Por hora"_s);
        vista->m_unidad->setFocus();
        QTest::keyClick(vista->m_unidad, Qt::Key_Down);
        // The choice shows at once, before the reply, so the later return to "Por hora" is a real
        // change back.
        QCOMPARE(vista->m_unidad->currentText(), u"Por día"_s);
        QTRY_COMPARE(m_avisos.size(), 1);
        QVERIFY(m_avisos.constFirst()->contains(u"No se guardó."_s));
        // By the time the notice is seen, the stored unit must be showing again.
        QCOMPARE(vista->m_unidad->currentText(), u"Por hora"_s);

        QTest::mouseClick(vista->m_permiso, Qt::LeftButton);
        QTRY_COMPARE(m_avisos.size(), 2);
        QVERIFY(!vista->m_permiso->isChecked());
        // A failed save must not announce a changed record, or the sheet would take a value the
        // service does not have.
        QVERIFY(m_cambiadas.isEmpty());
        // Both attempts did reach the service, in order and with one key each. The second does not
        // carry the unit that failed before it.
        QCOMPARE(cuerpos(costos, u"PATCH"_s),
                 (QList<QJsonObject> {{{"precioUnidad", "dia"}},
                                      {{"permisoFilmacionRequerido", true}}}));
    }
};

REGISTRAR_PRUEBA(tst_CostosLocacion)
#include "tst_CostosLocacion.moc"
