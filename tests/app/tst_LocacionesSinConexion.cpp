/*
 * Drives the offline store through local edits, its file on disk and sync passes against a test
 * service on the same machine. Most tests follow one path: take a copy of the service's locations,
 * edit through the store, let another user change the service behind it, wait for sincronizar or
 * resolver, and check the queue, the conflicts, the file and the requests received. The copy has
 * to come first, because edits made without one are dropped. Service state, folder and script are
 * made anew before each test, so tests do not depend on one another.
 */
#include "almacen/LocacionesSinConexion.h"

#include "EntornoSesion.h"

#include "comun/Error.h"
#include "servicio/ErrorAPI.h"

#include "RegistroPruebas.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// The message expected for an operation that the service's answer gives no result for.
const QString mensajeGenerico = u"Un cambio de una locación no se pudo guardar."_s;

// A missing file, broken JSON and a file whose top level is no object all give an empty object.
QJsonObject leerJson(const QString &ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(archivo.readAll()).object();
}

// The raw content, used to show that a file was not changed. A missing file gives an empty array.
QByteArray bytes(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// A failed QVERIFY leaves only this function, so the test goes on, though it is marked as failed.
// The file is closed when `archivo` goes out of scope, so the data is on disk before a store reads
// it.
void escribir(const QString &ruta, const QByteArray &datos)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(datos);
}

// Turns the store's list into an array, so that it can be compared with table columns and with
// what the file holds.
QJsonArray arreglo(const QList<QJsonObject> &lista)
{
    QJsonArray salida;
    for (const QJsonObject &objeto : lista)
        salida.append(objeto);
    return salida;
}

// A change of the table: [id, clave] clears the field, [id, clave, valor] sets it.
void aplicar(LocacionesSinConexion &almacen, const QJsonArray &cambios)
{
    for (const QJsonValue &cambio : cambios) {
        const QJsonArray partes = cambio.toArray();
        // A third element that is null is still a value: [5, "nulo", null] passes an optional
        // holding null, while [5, "nulo"] passes an empty optional. The tables use both forms of
        // clearing.
        const std::optional<QJsonValue> valor
            = partes.size() > 2 ? std::optional(partes.at(2)) : std::nullopt;
        almacen.cambiar(partes.at(0).toInteger(), partes.at(1).toString(), valor);
    }
}

} // namespace

// The offline locations store against the stand-in service on loopback, its files in a
// temporary folder.
class tst_LocacionesSinConexion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Replaced before each test; destroying the old QTemporaryDir deletes its folder with the
    // files in it.
    std::unique_ptr<QTemporaryDir> m_carpeta;
    QString m_codigo;

    // Each call makes a new client from the service's current address and the token of the test
    // user.
    ClienteAPI api() const { return ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token); }
    QString carpeta() const { return m_carpeta->path(); }
    // Both the batch (POST) and the copy (GET) use this path, so the tests tell them apart by
    // method when they count requests or prepare an answer.
    QString rutaSinConexion() const { return E::ruta(m_codigo, u"/locaciones/sin-conexion"_s); }

    // The script's records on the stand-in: location 5 "Casa" with a phone and notes, and
    // location 6 "Patio".
    void ponerLocaciones(const QJsonArray &locaciones = {})
    {
        // An empty array means the default records, so this helper cannot leave a script without
        // locations. The null field "nulo" is there for the rows that clear a field already null.
        const QJsonArray registros = !locaciones.isEmpty()
            ? locaciones
            : QJsonArray {
                QJsonObject {
                    {"id", 5},
                    {"nombre", "Casa"},
                    {"estado", "visitada"},
                    {"valores",
                     QJsonObject {{"telefono", "x"}, {"notas", "a"}, {"nulo", QJsonValue::Null}}}},
                QJsonObject {{"id", 6}, {"nombre", "Patio"}}};
        m_entorno.servicio.gancho("POST", u"locaciones"_s,
                                  QJsonObject {{"codigo", m_codigo}, {"locaciones", registros}});
    }

    // Sets what the service will answer for this script, without going through the store. The code
    // is inserted last, so it replaces one given in the changes.
    void sinConexion(const QJsonObject &cambios)
    {
        QJsonObject cuerpo = cambios;
        cuerpo.insert(u"codigo"_s, m_codigo);
        m_entorno.servicio.gancho("POST", u"locaciones/sin-conexion"_s, cuerpo);
    }

    // What another user leaves on the service: field values of one location.
    void otroCambia(qint64 id, const QJsonObject &valores)
    {
        // JSON keys are texts, so the id goes in as one: for location 5 the body holds {"valores":
        // {"5": {...}}}.
        sinConexion({{"valores", QJsonObject {{QString::number(id), valores}}}});
    }

    // Every store made here shares the test's folder. A second one for the same code reads the
    // file the first one wrote, as after a restart of the program.
    std::unique_ptr<LocacionesSinConexion> nuevo(const QString &codigo = {})
    {
        return std::make_unique<LocacionesSinConexion>(codigo.isEmpty() ? m_codigo : codigo,
                                                       carpeta());
    }

    // A store that holds the service's copy.
    std::unique_ptr<LocacionesSinConexion> conCopia()
    {
        // With an empty queue a sync pass sends no batch and only fetches the copy.
        auto almacen = nuevo();
        const std::optional<QStringList> mensajes = Tareas::esperar(almacen->sincronizar(api()));
        // QVERIFY returns without a value, so it cannot be used in a function that returns one; a
        // warning is printed and the checks of the test itself then fail.
        if (!mensajes || !mensajes->isEmpty() || !almacen->copia())
            qWarning("la copia no llegó");
        return almacen;
    }

    // The bodies of the offline batches the stand-in received, in order.
    QList<QJsonArray> lotes()
    {
        // Covers the requests recorded since the last reset or borrarPeticiones, so a test that
        // counts batches decides where the count starts.
        QList<QJsonArray> lista;
        for (const QJsonValue &peticion :
             m_entorno.servicio.peticiones(rutaSinConexion(), "POST")) {
            // The service records each body as text, so it has to be parsed again.
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value(u"cuerpo").toString().toUtf8())
                      .object();
            lista.append(cuerpo.value(u"operaciones").toArray());
        }
        return lista;
    }

    // Asks the service directly, so a test can tell what arrived there from what the store shows.
    QJsonObject registroDelServicio(qint64 id)
    {
        return Tareas::esperar(
            api().locaciones(u"GET"_s, m_codigo, QString::number(id), std::nullopt));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // iniciar answers with the text of the failure, and an empty text means that the service
        // is running.
        const QString fallo = m_entorno.iniciar(u"tst_LocacionesSinConexion"_s);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }

    void init()
    {
        // The order matters: the reset comes before the script is created, and the locations are
        // put in last because they need its code.
        m_entorno.reiniciar();
        m_carpeta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_carpeta->isValid());
        m_codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s});
        ponerLocaciones();
    }

    // ---- The file

    void unCodigoConBarraDaSuArchivoSoloParaSuDueno()
    {
        // The slash in the code becomes an underscore, so the file lies directly in the folder and
        // not in a subfolder "guion". Building the store does not create the file yet.
        LocacionesSinConexion almacen(u"guion/7"_s, carpeta());
        QCOMPARE(almacen.archivo(), carpeta() + u"/guion_7.json"_s);
        QVERIFY(!QFile::exists(almacen.archivo()));
        // Settling no conflicts sends nothing and writes the file.
        Tareas::esperar(almacen.resolver({}, api()));
        // With no copy fetched, the file has no "copia" key, while the two lists are written even
        // when empty.
        QCOMPARE(leerJson(almacen.archivo()),
                 QJsonObject({{"pendientes", QJsonArray()}, {"conflictos", QJsonArray()}}));
        // The mask picks the read and write bits of group and others, and none of them may be set.
        QCOMPARE(QFileInfo(almacen.archivo()).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(m_entorno.peticiones(u"guiones/"_s, u"POST"_s), 0);
    }

    void cargarNoTocaElArchivoYUnAlmacenNuevoLoRecupera()
    {
        auto primero = conCopia();
        primero->cambiar(5, u"telefono"_s, u"555"_s);
        // A range is queued along with field edits, so the first pass carries both kinds of
        // operation.
        primero->agregarRango(6, u"2025-05-01"_s, u"2025-05-02"_s);
        // The other user's note is written after the copy was taken, so the edit that follows
        // starts from "a" while the service already holds "del otro".
        otroCambia(5, {{"notas", "del otro"}});
        primero->cambiar(5, u"notas"_s, u"mías"_s);
        // A conflict on the notes; the phone went through. The queue is empty, so the copy is
        // fresh again.
        QVERIFY(Tareas::esperar(primero->sincronizar(api())));
        // Edited after the pass, so the file holds a copy, a conflict and a pending operation at
        // once, and the second store has all three to recover.
        primero->cambiar(6, u"telefono"_s, u"1"_s);
        QCOMPARE(primero->conflictos().size(), 1);
        QCOMPARE(primero->pendientes().size(), 1);

        const QString ruta = primero->archivo();
        // The file is dated 30 days back so that a rewrite would show in its time even if the
        // bytes came out the same.
        const QDateTime antes = QDateTime::currentDateTimeUtc().addDays(-30);
        {
            // The inner block closes the file before the second store opens it.
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::ReadWrite));
            QVERIFY(archivo.setFileTime(antes, QFileDevice::FileModificationTime));
        }
        const QByteArray guardados = bytes(ruta);

        auto segundo = nuevo();
        QCOMPARE(segundo->copia(), primero->copia());
        QCOMPARE(segundo->pendientes(), primero->pendientes());
        QCOMPARE(segundo->conflictos(), primero->conflictos());
        QCOMPARE(bytes(ruta), guardados);
        // Compared in whole seconds, as a file system may keep times less finely than QDateTime
        // does.
        QCOMPARE(QFileInfo(ruta).lastModified().toUTC().toSecsSinceEpoch(),
                 antes.toSecsSinceEpoch());
        // Compact: no indentation.
        QVERIFY(!guardados.contains('\n'));
    }

    // The second column tells whether a copy survives: an empty object still counts as one, while
    // a value of another type does not.
    void unArchivoDanadoDaUnAlmacenVacio_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("conCopia");
        QTest::newRow("no es JSON") << QByteArray("{\"copia\": ") << false;
        QTest::newRow("una lista") << QByteArray("[{\"copia\": {}}]") << false;
        // Each key has a type other than the expected one, so each part is dropped without an
        // error.
        QTest::newRow("tipos ajenos")
            << QByteArray(R"({"copia": 5, "pendientes": {"a": 1}, "conflictos": "x"})") << false;
        // The lists are dropped whole: {} in "pendientes" is an object, but the number beside it
        // voids the list. The copy is judged by itself and kept.
        QTest::newRow("listas con algo que no es objeto")
            << QByteArray(R"({"copia": {}, "pendientes": [{}, 1], "conflictos": [null]})") << true;
    }
    void unArchivoDanadoDaUnAlmacenVacio()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, conCopia);
        // The file is written under the name the store derives from the code, and before the store
        // is built, because it is read on construction.
        const QString ruta = carpeta() + u'/' + m_codigo + u".json"_s;
        escribir(ruta, contenido);
        auto almacen = nuevo();
        QCOMPARE(almacen->copia().has_value(), conCopia);
        QVERIFY(almacen->pendientes().isEmpty());
        QVERIFY(almacen->conflictos().isEmpty());
        QVERIFY(almacen->locaciones().isEmpty());
        // Even the row that keeps a copy cannot edit, because its empty object carries no
        // permission.
        QVERIFY(!almacen->puedeEditar());
        // Loading leaves the damaged file exactly as it was; it is not repaired or emptied.
        QCOMPARE(bytes(ruta), contenido);
    }

    // ---- Changing a field

    void cambiar_data()
    {
        QTest::addColumn<QJsonArray>("cambios");
        QTest::addColumn<QJsonArray>("esperados");

        // Builds the expected operation for location 5: "base" holds what the copy had before the
        // first edit and "valores" the latest edit.
        const auto op = [](const QJsonObject &base, const QJsonObject &valores) {
            return QJsonObject {{"locacion", 5}, {"base", base}, {"valores", valores}};
        };
        QTest::newRow("el mismo valor")
            << QJsonArray {QJsonArray {5, "telefono", "x"}} << QJsonArray();
        // The new text is compared without blanks at its ends, so " x\t" equals the "x" in the
        // copy and nothing is queued.
        QTest::newRow("solo espacios y tabuladores en los extremos")
            << QJsonArray {QJsonArray {5, "telefono", " x\t"}} << QJsonArray();
        // Clearing works with no value or with an empty text, and neither makes an operation when
        // the field is not there.
        QTest::newRow("borrar un campo ausente")
            << QJsonArray {QJsonArray {5, "fax"}, QJsonArray {5, "fax", ""}} << QJsonArray();
        QTest::newRow("borrar un campo nulo")
            << QJsonArray {QJsonArray {5, "nulo"}, QJsonArray {5, "nulo", QJsonValue::Null}}
            << QJsonArray();
        QTest::newRow("id desconocido")
            << QJsonArray {QJsonArray {9, "telefono", "y"}} << QJsonArray();
        // The copy has "x", then "B" and "C" are typed. The base stays "x", the value the service
        // last gave, because "B" never reached it and would look like a conflict.
        QTest::newRow("A, B, C: una operación con la base A")
            << QJsonArray {QJsonArray {5, "telefono", "B"}, QJsonArray {5, "telefono", "C"}}
            << QJsonArray {op({{"telefono", "x"}}, {{"telefono", "C"}})};
        // The copy has no fax, so the base of that field is null. Fields edited later join the
        // operation without touching the bases already noted.
        QTest::newRow("un segundo campo se une con su propia base")
            << QJsonArray {QJsonArray {5, "telefono", "B"}, QJsonArray {5, "fax", "9"},
                           QJsonArray {5, "notas", "b"}}
            << QJsonArray {op({{"telefono", "x"}, {"fax", QJsonValue::Null}, {"notas", "a"}},
                              {{"telefono", "B"}, {"fax", "9"}, {"notas", "b"}})};
        // Going back to the first value does not take the operation out: it stays with "x" as both
        // base and value.
        QTest::newRow("de vuelta a A se queda")
            << QJsonArray {QJsonArray {5, "telefono", "B"}, QJsonArray {5, "telefono", "x"}}
            << QJsonArray {op({{"telefono", "x"}}, {{"telefono", "x"}})};
        // The empty text is turned into null before it is queued, so the service receives a
        // cleared field and not an empty one.
        QTest::newRow("vaciar guarda null")
            << QJsonArray {QJsonArray {5, "telefono", ""}}
            << QJsonArray {op({{"telefono", "x"}}, {{"telefono", QJsonValue::Null}})};
        // Not the empty text, but blank like the absent value: the same by the normal form.
        QTest::newRow("solo espacios en un campo ausente")
            << QJsonArray {QJsonArray {5, "fax", "  "}} << QJsonArray();
        // Operations are kept apart by location, in the order of their first edit. A value can be
        // a boolean as well as a text.
        QTest::newRow("cada locación su operación")
            << QJsonArray {QJsonArray {5, "estado", "confirmada"}, QJsonArray {6, "estado", true}}
            << QJsonArray {op({{"estado", "visitada"}}, {{"estado", "confirmada"}}),
                           QJsonObject {{"locacion", 6},
                                        {"base", QJsonObject {{"estado", QJsonValue::Null}}},
                                        {"valores", QJsonObject {{"estado", true}}}}};
    }
    void cambiar()
    {
        QFETCH(QJsonArray, cambios);
        QFETCH(QJsonArray, esperados);
        auto almacen = conCopia();
        // Read after the copy was saved, so any later difference comes from the edits alone.
        const QByteArray antes = bytes(almacen->archivo());
        // Connected after conCopia, so it counts only signals caused by the edits.
        QSignalSpy pendientes(almacen.get(), &LocacionesSinConexion::pendientesCambiados);
        aplicar(*almacen, cambios);

        QCOMPARE(arreglo(almacen->pendientes()), esperados);
        // An edit that changes nothing must not write the file or announce a change either.
        if (esperados.isEmpty()) {
            QCOMPARE(bytes(almacen->archivo()), antes);
            QCOMPARE(pendientes.size(), 0);
            return;
        }
        QCOMPARE(leerJson(almacen->archivo()).value(u"pendientes").toArray(), esperados);
        // The copy holds the latest values at once, and the store's reads follow it.
        for (const QJsonValue &operacion : esperados) {
            const QJsonObject objeto = operacion.toObject();
            const qint64 id = objeto.value(u"locacion").toInteger();
            const QJsonObject valores = objeto.value(u"valores").toObject();
            for (auto it = valores.begin(); it != valores.end(); ++it) {
                // valor() gives no value for a field that holds null, so value_or(Null) makes a
                // cleared field comparable with the null in the operation.
                const std::optional<QJsonValue> leido = almacen->valor(id, it.key());
                QCOMPARE(leido.value_or(QJsonValue::Null), it.value());
            }
            // A location with a queued edit is also listed as still to be uploaded.
            QVERIFY(almacen->porSubir().contains(id));
        }
    }

    void vaciarGuardaNullEnLaCopia()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u""_s);
        const QJsonObject casa = almacen->locaciones().first();
        // The record keeps the key with a null in it instead of losing it, while valor() reports
        // the same field as absent.
        QVERIFY(casa.value(u"valores").toObject().contains(u"telefono"));
        QVERIFY(casa.value(u"valores").toObject().value(u"telefono").isNull());
        QCOMPARE(almacen->valor(5, u"telefono"_s), std::nullopt);
    }

    void sinPermisoOSinCopiaNadaCambia()
    {
        // This store never synchronised, so it knows no location; edits are dropped and not even a
        // file is created.
        auto sinCopia = nuevo();
        sinCopia->cambiar(5, u"telefono"_s, u"y"_s);
        sinCopia->agregarRango(5, u"2025-05-01"_s, u"2025-05-02"_s);
        QVERIFY(sinCopia->pendientes().isEmpty());
        QVERIFY(!QFile::exists(sinCopia->archivo()));

        // The permission comes with the copy, so it has to be set on the service before the copy
        // is fetched.
        sinConexion({{"puedeEditar", false}});
        auto soloLee = conCopia();
        QVERIFY(!soloLee->locaciones().isEmpty());
        QVERIFY(!soloLee->puedeEditar());
        const QByteArray antes = bytes(soloLee->archivo());
        soloLee->cambiar(5, u"telefono"_s, u"y"_s);
        soloLee->agregarRango(5, u"2025-05-01"_s, u"2025-05-02"_s);
        QVERIFY(soloLee->pendientes().isEmpty());
        // The edit is refused in the copy too, and not only left out of the queue.
        QCOMPARE(soloLee->valor(5, u"telefono"_s), QJsonValue(u"x"_s));
        QCOMPARE(bytes(soloLee->archivo()), antes);
    }

    // ---- Ranges

    void unRangoSeOrdenaYSeEnviaEnOrden()
    {
        ponerLocaciones(QJsonArray {QJsonObject {
            {"id", 5},
            {"nombre", "Casa"},
            {"disponibilidad",
             QJsonArray {
                 QJsonObject {{"id", 101}, {"desde", "2025-05-01"}, {"hasta", "2025-05-01"}},
                 QJsonObject {{"id", 102}, {"desde", "2025-06-01"}, {"hasta", "2025-06-02"}}}}}});
        auto almacen = conCopia();
        // The dates come in reverse and are swapped: the range is kept as 2025-05-01 to
        // 2025-05-10.
        almacen->agregarRango(5, u"2025-05-10"_s, u"2025-05-01"_s);
        almacen->agregarRango(5, u"2025-04-01"_s, u"2025-04-02"_s);

        const QJsonObject nuevo {{"desde", "2025-05-01"}, {"hasta", "2025-05-10"}};
        const QJsonObject otro {{"desde", "2025-04-01"}, {"hasta", "2025-04-02"}};
        const QJsonArray rangos = almacen->locaciones().first().value(u"rangos").toArray();
        // Ranges are shown by starting date. The new one starts on the same day as 101 but ends
        // later, and it comes after it. Those just added have no id yet.
        QCOMPARE(
            rangos,
            QJsonArray(
                {otro, QJsonObject {{"id", 101}, {"desde", "2025-05-01"}, {"hasta", "2025-05-01"}},
                 nuevo,
                 QJsonObject {{"id", 102}, {"desde", "2025-06-01"}, {"hasta", "2025-06-02"}}}));
        // The queue keeps the order of entry and not that of the dates, so the May range goes
        // before the April one. Two ranges of one location stay two operations.
        const QJsonArray esperados {QJsonObject {{"locacion", 5}, {"rango", nuevo}},
                                    QJsonObject {{"locacion", 5}, {"rango", otro}}};
        QCOMPARE(arreglo(almacen->pendientes()), esperados);

        // An empty list means that the pass went through with nothing to report.
        const std::optional<QStringList> mensajes = Tareas::esperar(almacen->sincronizar(api()));
        QCOMPARE(mensajes, QStringList());
        QCOMPARE(lotes(), QList<QJsonArray>({esperados}));
        // The fresh copy has them with the ids the service gave.
        for (const QJsonValue &rango : almacen->locaciones().first().value(u"rangos").toArray())
            QVERIFY(rango.toObject().contains(u"id"));
        // Three, against the four shown before sending: the fresh copy replaces the local ranges
        // with the service's own list instead of adding to them.
        QCOMPARE(almacen->locaciones().first().value(u"rangos").toArray().size(), 3);
    }

    // ---- Synchronising

    void otroCambioElMismoCampoDaUnConflicto()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        // Both edits join one operation, so the conflict on the phone alone also keeps the notes
        // from being applied, and at the end they read "a" and not "b".
        almacen->cambiar(5, u"notas"_s, u"b"_s);
        // The edit was based on "x" but the service now holds "suyo", which is what makes the
        // conflict.
        otroCambia(5, {{"telefono", "suyo"}});
        QSignalSpy conflictos(almacen.get(), &LocacionesSinConexion::conflictosCambiados);

        // A conflict is no error message: the list comes back empty and the conflict is found in
        // conflictos().
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList());
        // Only the field that clashed is listed, with the service's value and the local one side
        // by side to choose from.
        const QJsonObject esperado {
            {"locacion", 5},
            {"conflictos",
             QJsonArray {
                 QJsonObject {{"clave", "telefono"}, {"servidor", "suyo"}, {"tuyo", "mío"}}}}};
        QCOMPARE(almacen->conflictos(), QList<QJsonObject>({esperado}));
        // The spy was connected after the copy was taken, so the one signal belongs to this pass.
        QCOMPARE(conflictos.size(), 1);
        QVERIFY(almacen->pendientes().isEmpty());
        QCOMPARE(leerJson(almacen->archivo()).value(u"conflictos").toArray(),
                 QJsonArray({esperado}));
        // Nothing of the operation applied; the refreshed copy shows the service's values.
        QCOMPARE(almacen->valor(5, u"telefono"_s), QJsonValue(u"suyo"_s));
        QCOMPARE(almacen->valor(5, u"notas"_s), QJsonValue(u"a"_s));
    }

    void unConflictoIgualPorSuFormaNormalNoSeGuarda()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        // The service's value differs from the base "x", but without the blanks at its end it
        // equals the local edit, so there is nothing left to choose.
        otroCambia(5, {{"telefono", "mío \t"}});
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList());
        QVERIFY(almacen->conflictos().isEmpty());
        QVERIFY(almacen->pendientes().isEmpty());
    }

    void lasOperacionesSinResultadoFallanYTodoElLoteSeVa()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"1"_s);
        almacen->agregarRango(5, u"2025-05-01"_s, u"2025-05-02"_s);
        almacen->cambiar(6, u"telefono"_s, u"2"_s);
        // Three operations go out and the prepared answer has one result. The first operation is
        // matched with "ok" and the other two count as failed.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"},
             {"ruta", rutaSinConexion()},
             {"estado", 200},
             {"cuerpo",
              QJsonObject {{"resultados", QJsonArray {QJsonObject {{"estado", "ok"}}}}}}});
        // One message for each operation without a result, so two equal messages are expected and
        // not one.
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())),
                 QStringList({mensajeGenerico, mensajeGenerico}));
        // The failed operations leave the queue along with the good one; they are not kept for
        // another try.
        QVERIFY(almacen->pendientes().isEmpty());
        QVERIFY(leerJson(almacen->archivo()).value(u"pendientes").toArray().isEmpty());
    }

    void unaOperacionQueFallaDaSuMensaje()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"1"_s);
        almacen->cambiar(6, u"telefono"_s, u"2"_s);
        // Makes the service refuse only the operation of location 6, with a text of its own that
        // must reach the caller in place of the generic one.
        m_entorno.servicio.gancho(
            "POST", u"locaciones/sin-conexion/fallo"_s,
            QJsonObject {{"codigo", m_codigo}, {"locacion", 6}, {"mensaje", "Bloqueada."}});
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList({u"Bloqueada."_s}));
        QVERIFY(almacen->pendientes().isEmpty());
        // The refusal of one operation does not undo the other: the phone of location 5 arrived.
        QCOMPARE(registroDelServicio(5).value(u"valores").toObject().value(u"telefono"),
                 QJsonValue(u"1"_s));
    }

    void unaColaSinServicioNoDaListaYNadaCambia()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"1"_s);
        const QList<QJsonObject> pendientes = almacen->pendientes();
        const std::optional<QJsonObject> copia = almacen->copia();
        const QByteArray antes = bytes(almacen->archivo());
        // Stopped only after the copy and the edit are in place, so the pass has something to send
        // and nobody to send it to.
        m_entorno.servicio.detener();

        // No list at all means that the batch could not be sent, which callers must tell apart
        // from an empty list.
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), std::nullopt);
        QCOMPARE(almacen->pendientes(), pendientes);
        QCOMPARE(almacen->copia(), copia);
        QCOMPARE(bytes(almacen->archivo()), antes);
    }

    void sinColaYSinServicioDaUnaListaVaciaYConservaLaCopia()
    {
        auto almacen = conCopia();
        const std::optional<QJsonObject> copia = almacen->copia();
        m_entorno.servicio.detener();
        // With nothing queued the failed refresh loses no edit, so the pass still answers with an
        // empty list and the old copy stays.
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList());
        QCOMPARE(almacen->copia(), copia);
    }

    void unaLecturaVaciaDejaLaCopiaVacia()
    {
        auto almacen = conCopia();
        QVERIFY(almacen->puedeEditar());
        // The service answers the read with 200 and no body, which is a valid answer and not a
        // failure.
        m_entorno.servicio.fallar(
            {{"metodo", "GET"}, {"ruta", rutaSinConexion()}, {"estado", 200}});
        QSignalSpy copia(almacen.get(), &LocacionesSinConexion::copiaCambiada);
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList());
        // The copy is now an empty object and no longer the old one, but it still exists: the
        // optional holds a value.
        QCOMPARE(almacen->copia(), QJsonObject());
        QVERIFY(almacen->locaciones().isEmpty());
        // The permission went with the old copy, so an empty copy does not allow edits.
        QVERIFY(!almacen->puedeEditar());
        QCOMPARE(copia.size(), 1);
        QCOMPARE(leerJson(almacen->archivo()).value(u"copia"), QJsonValue(QJsonObject()));
    }

    // ---- One pass at a time, and edits while a batch is out

    void dosSincronizacionesALaVezEnvianUnSoloLote()
    {
        auto almacen = conCopia();
        // Forgets the read made by conCopia, so the counts at the end belong to the two passes
        // only.
        m_entorno.servicio.borrarPeticiones();
        almacen->cambiar(5, u"telefono"_s, u"1"_s);
        // Neither task is awaited yet, so the second pass begins while the first is still waiting
        // for the service.
        QCoro::Task<std::optional<QStringList>> primera = almacen->sincronizar(api());
        QCoro::Task<std::optional<QStringList>> segunda = almacen->sincronizar(api());
        QCOMPARE(Tareas::esperar(std::move(primera)), QStringList());
        QCOMPARE(Tareas::esperar(std::move(segunda)), QStringList());
        QVERIFY(!almacen->sincronizando());

        // The first pass sends the edit and the second finds nothing left to send, but each one
        // refreshes the copy: one POST and two GETs.
        QCOMPARE(m_entorno.peticiones(rutaSinConexion(), u"POST"_s), 1);
        QCOMPARE(m_entorno.peticiones(rutaSinConexion(), u"GET"_s), 2);
        QCOMPARE(registroDelServicio(5).value(u"valores").toObject().value(u"telefono"),
                 QJsonValue(u"1"_s));
    }

    void unCambioMientrasElLoteVaSeEnviaEnElSiguiente()
    {
        auto almacen = conCopia();
        m_entorno.servicio.borrarPeticiones();
        almacen->cambiar(5, u"telefono"_s, u"C"_s);
        // The service holds back its answer to the batch until soltar("lote"), which leaves time
        // to edit while the pass is under way.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaSinConexion()}, {"retener", "lote"}});
        QCoro::Task<std::optional<QStringList>> pasada = almacen->sincronizar(api());
        // The pass has begun by the time sincronizar returns its task, before anything waits for
        // it.
        QVERIFY(almacen->sincronizando());
        // The batch holds the phone's operation: the new edit goes behind it.
        almacen->cambiar(5, u"telefono"_s, u"D"_s);
        // The operation already sent stays in the queue until its answer comes, with the new edit
        // as a second one behind it.
        QCOMPARE(almacen->pendientes().size(), 2);
        // The answer has to be released before waiting for the pass, which could not end
        // otherwise.
        m_entorno.servicio.soltar(u"lote"_s);
        QCOMPARE(Tareas::esperar(std::move(pasada)), QStringList());

        // The base is "C", the value the batch carries, and not the first "x". When this operation
        // is sent the service already holds "C", so it does not clash with the user's own earlier
        // edit.
        const QJsonObject detras {{"locacion", 5},
                                  {"base", QJsonObject {{"telefono", "C"}}},
                                  {"valores", QJsonObject {{"telefono", "D"}}}};
        // Only the operation that went out with the batch is removed; the edit made meanwhile
        // remains.
        QCOMPARE(almacen->pendientes(), QList<QJsonObject>({detras}));
        // No refresh while the queue holds the edit: the copy keeps it.
        QCOMPARE(m_entorno.peticiones(rutaSinConexion(), u"GET"_s), 0);
        QCOMPARE(almacen->valor(5, u"telefono"_s), QJsonValue(u"D"_s));

        // The next pass sends the remaining edit as a batch of its own.
        QCOMPARE(Tareas::esperar(almacen->sincronizar(api())), QStringList());
        QCOMPARE(lotes().size(), 2);
        QCOMPARE(lotes().last(), QJsonArray({detras}));
        QVERIFY(almacen->conflictos().isEmpty());
        QCOMPARE(registroDelServicio(5).value(u"valores").toObject().value(u"telefono"),
                 QJsonValue(u"D"_s));
    }

    // ---- Resolving

    void resolverSinEleccionesNoEnviaNadaYVaciaLosConflictos()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        otroCambia(5, {{"telefono", "suyo"}});
        Tareas::esperar(almacen->sincronizar(api()));
        QCOMPARE(almacen->conflictos().size(), 1);
        // Clears the requests of the sync pass so that the count after resolver starts at zero.
        m_entorno.servicio.borrarPeticiones();

        // Choosing nothing means accepting the service's values, so the conflicts are dropped
        // without a request.
        Tareas::esperar(almacen->resolver({}, api()));
        QCOMPARE(m_entorno.peticiones(rutaSinConexion()), 0);
        QVERIFY(almacen->conflictos().isEmpty());
        QCOMPARE(leerJson(almacen->archivo()).value(u"conflictos"), QJsonValue(QJsonArray()));
    }

    void dosCamposPropiosDeUnaLocacionVanEnUnaOperacionForzada()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        almacen->cambiar(5, u"notas"_s, u"mías"_s);
        otroCambia(5, {{"telefono", "suyo"}, {"notas", "suyas"}});
        Tareas::esperar(almacen->sincronizar(api()));
        // There is one entry for the location, with both fields in its inner list.
        QCOMPARE(almacen->conflictos().first().value(u"conflictos").toArray().size(), 2);
        m_entorno.servicio.borrarPeticiones();

        const QJsonObject mios {{"telefono", "mío"}, {"notas", "mías"}};
        Tareas::esperar(almacen->resolver({{5, mios}}, api()));
        // The chosen values go out as one operation with an empty base and "forzar", so they
        // replace the service's values instead of being compared with a base again.
        QCOMPARE(
            lotes(),
            QList<QJsonArray>({QJsonArray {QJsonObject {
                {"locacion", 5}, {"base", QJsonObject()}, {"valores", mios}, {"forzar", true}}}}));
        QVERIFY(almacen->conflictos().isEmpty());
        const QJsonObject valores = registroDelServicio(5).value(u"valores").toObject();
        QCOMPARE(valores.value(u"telefono"), QJsonValue(u"mío"_s));
        QCOMPARE(valores.value(u"notas"), QJsonValue(u"mías"_s));
    }

    void unErrorDelServicioConservaLosConflictos()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        otroCambia(5, {{"telefono", "suyo"}});
        Tareas::esperar(almacen->sincronizar(api()));
        // Taken after the pass that made the conflict, so the list and the file can be compared
        // with this state once resolver has failed.
        const QList<QJsonObject> conflictos = almacen->conflictos();
        const QByteArray antes = bytes(almacen->archivo());
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaSinConexion()}, {"estado", 500}});

        // Unlike sincronizar, resolver reports a failed request by throwing, and the caller
        // receives the service's error with its status.
        const std::optional<ErrorAPI> error = Tareas::error<ErrorAPI>(
            almacen->resolver({{5, QJsonObject {{"telefono", "mío"}}}}, api()));
        QVERIFY(error);
        QCOMPARE(error->estado(), 500);
        // The conflict stays in memory and in the file, so the same choice can be sent again
        // later.
        QCOMPARE(almacen->conflictos(), conflictos);
        QCOMPARE(bytes(almacen->archivo()), antes);
    }

    void unaLocacionRechazadaConservaSusConflictosYLaOtraQuedaResuelta()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        almacen->cambiar(6, u"telefono"_s, u"mío"_s);
        otroCambia(5, {{"telefono", "suyo"}});
        otroCambia(6, {{"telefono", "suyo"}});
        Tareas::esperar(almacen->sincronizar(api()));
        QCOMPARE(almacen->conflictos().size(), 2);
        // The entry of location 6 is kept aside now, because it must still be there unchanged
        // after the refusal.
        const QJsonObject delPatio = almacen->conflictos().at(1);
        QCOMPARE(delPatio.value(u"locacion"), QJsonValue(6));
        // The refusal is prepared only after the sync pass, so that location 6 gets its conflict
        // first and is refused when resolving.
        m_entorno.servicio.gancho(
            "POST", u"locaciones/sin-conexion/fallo"_s,
            QJsonObject {{"codigo", m_codigo}, {"locacion", 6}, {"mensaje", "Bloqueada."}});

        const QJsonObject mio {{"telefono", "mío"}};
        // Both choices go in one call. The refusal of one is thrown as an error carrying the
        // service's message, although the other was accepted.
        const std::optional<Error> error
            = Tareas::error<Error>(almacen->resolver({{5, mio}, {6, mio}}, api()));
        QVERIFY(error);
        QCOMPARE(error->descripcion(), u"Bloqueada."_s);
        // The list is updated before the error reaches the caller: location 5 is gone and only the
        // refused one remains, in the file as well.
        QCOMPARE(almacen->conflictos(), QList<QJsonObject>({delPatio}));
        QCOMPARE(leerJson(almacen->archivo()).value(u"conflictos"),
                 QJsonValue(QJsonArray({delPatio})));
        // The accepted value is on the service in spite of the error, while location 6 keeps the
        // other user's value.
        QCOMPARE(registroDelServicio(5).value(u"valores").toObject().value(u"telefono"),
                 QJsonValue(u"mío"_s));
        QCOMPARE(registroDelServicio(6).value(u"valores").toObject().value(u"telefono"),
                 QJsonValue(u"suyo"_s));
    }

    void unaRespuestaSinResultadosLoResuelveTodo()
    {
        auto almacen = conCopia();
        almacen->cambiar(5, u"telefono"_s, u"mío"_s);
        otroCambia(5, {{"telefono", "suyo"}});
        Tareas::esperar(almacen->sincronizar(api()));
        QCOMPARE(almacen->conflictos().size(), 1);
        // An answer with status 200 and no body carries no results. When resolving, that counts as
        // accepted, whereas in a sync pass an operation beyond the end of the results gets the
        // generic message.
        m_entorno.servicio.fallar(
            {{"metodo", "POST"}, {"ruta", rutaSinConexion()}, {"estado", 200}});
        Tareas::esperar(almacen->resolver({{5, QJsonObject {{"telefono", "mío"}}}}, api()));
        QVERIFY(almacen->conflictos().isEmpty());
    }

    // ---- Reading the folder and comparing values

    void hayPendientes_data()
    {
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QList<QByteArray>>("contenidos");
        QTest::addColumn<bool>("esperado");
        // With no names the test does not create the folder, so this row asks about a path that
        // does not exist.
        QTest::newRow("carpeta ausente") << QStringList() << QList<QByteArray>() << false;
        // Files are not chosen by their extension, and a single object in the list is enough, even
        // an empty one.
        QTest::newRow("un x.txt con pendientes")
            << QStringList {u"x.txt"_s} << QList<QByteArray> {R"({"pendientes": [{}]})"} << true;
        // Conflicts wait for a choice by the user and not for an upload, so they do not count as
        // pending.
        QTest::newRow("solo conflictos")
            << QStringList {u"a.json"_s}
            << QList<QByteArray> {R"({"pendientes": [], "conflictos": [{"locacion": 1}]})"}
            << false;
        // A file that cannot be read as JSON is passed over and does not end the search.
        QTest::newRow("un archivo dañado y otro con pendientes")
            << QStringList {u"a.json"_s, u"b.json"_s}
            << QList<QByteArray> {"{", R"({"pendientes": [{"locacion": 1}]})"} << true;
        // An object in place of the list counts as nothing pending, although it is not empty.
        QTest::newRow("pendientes de otro tipo")
            << QStringList {u"a.json"_s} << QList<QByteArray> {R"({"pendientes": {"a": 1}})"}
            << false;
    }
    void hayPendientes()
    {
        QFETCH(QStringList, nombres);
        QFETCH(QList<QByteArray>, contenidos);
        QFETCH(bool, esperado);
        // A subfolder is used because the temporary folder itself always exists.
        const QString dentro = carpeta() + u"/locaciones"_s;
        if (!nombres.isEmpty())
            QVERIFY(QDir().mkpath(dentro));
        for (qsizetype i = 0; i < nombres.size(); ++i)
            escribir(dentro + u'/' + nombres.at(i), contenidos.at(i));
        // Answered from the folder alone, without building a store or knowing the code of a
        // script.
        QCOMPARE(LocacionesSinConexion::hayPendientes(dentro), esperado);
    }

    void mismo_data()
    {
        QTest::addColumn<QJsonValue>("a");
        QTest::addColumn<QJsonValue>("b");
        QTest::addColumn<bool>("esperado");
        // Undefined stands for an absent value.
        const QJsonValue ausente(QJsonValue::Undefined);
        QTest::newRow("ausente y null") << ausente << QJsonValue(QJsonValue::Null) << true;
        // Absent, null and empty text are all the same blank value, which is why clearing an
        // absent field queues nothing.
        QTest::newRow("null y texto vacío")
            << QJsonValue(QJsonValue::Null) << QJsonValue(u""_s) << true;
        QTest::newRow("espacios y tabuladores")
            << QJsonValue(u"x"_s) << QJsonValue(u" x\t"_s) << true;
        // Blanks other than the plain space are taken off too: here a no-break space in front and
        // an em space behind.
        QTest::newRow("espacio duro")
            << QJsonValue(u"x"_s) << QJsonValue(u"\u00a0x\u2003"_s) << true;
        // A line break at the end is kept, so it makes a difference where a space or a tab would
        // not.
        QTest::newRow("salto de línea") << QJsonValue(u"x"_s) << QJsonValue(u"x\n"_s) << false;
        // Numbers are compared by their text, and a whole number has no decimals in it: 5.0 gives
        // "5".
        QTest::newRow("5.0 y \"5\"") << QJsonValue(5.0) << QJsonValue(u"5"_s) << true;
        // The text of a large number is written out in full and not with an exponent such as
        // 1e+06.
        QTest::newRow("un millón") << QJsonValue(1000000) << QJsonValue(u"1000000"_s) << true;
        QTest::newRow("0.1") << QJsonValue(0.1) << QJsonValue(u"0.1"_s) << true;
        QTest::newRow("booleano y texto") << QJsonValue(true) << QJsonValue(u"true"_s) << true;
        QTest::newRow("distintos") << QJsonValue(u"a"_s) << QJsonValue(u"b"_s) << false;
        // Zero is a value: its text is "0", which is not blank.
        QTest::newRow("cero y vacío") << QJsonValue(0) << ausente << false;
    }
    void mismo()
    {
        QFETCH(QJsonValue, a);
        QFETCH(QJsonValue, b);
        QFETCH(bool, esperado);
        // A table column cannot leave a value out, so the undefined value is turned into an empty
        // optional here.
        const auto opcional = [](const QJsonValue &v) {
            return v.isUndefined() ? std::nullopt : std::optional(v);
        };
        QCOMPARE(LocacionesSinConexion::mismo(opcional(a), opcional(b)), esperado);
        // The comparison is repeated with the sides swapped, so each row also checks that the
        // order of the two values does not matter.
        QCOMPARE(LocacionesSinConexion::mismo(opcional(b), opcional(a)), esperado);
    }
};

REGISTRAR_PRUEBA(tst_LocacionesSinConexion)
#include "tst_LocacionesSinConexion.moc"
