// The library's trashes: what a trash command acts on, moving scripts to this computer's trash and
// the service's, and the service's trash with its dates, notice, restoring, emptying and deleting
// for good, against the stand-in service and real files.
#include "almacen/Biblioteca.h"

#include "AlertasPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"

#include "almacen/CopiaLocal.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Recientes.h"
#include "almacen/Sincronizacion.h"
#include "servicio/Cuenta.h"

#include "RegistroPruebas.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "Tareas.h"

using namespace Qt::StringLiterals;

namespace {

// Order is kept, so comparing the result checks the order of the scripts as well as which ones are
// there.
QStringList ids(const QList<GuionResumen> &guiones)
{
    QStringList lista;
    for (const GuionResumen &guion : guiones)
        lista.append(guion.id);
    return lista;
}

// Takes the first argument of each emission, which for errorNuevo is the message. The signal must
// have at least one argument, as first() may not be called on an empty list.
QStringList textos(const QSignalSpy &espia)
{
    QStringList lista;
    for (const QList<QVariant> &senal : espia)
        lista.append(senal.first().toString());
    return lista;
}

// Noon UTC, n days after 1 January 2026, so dia(1) is 2 January at 12:00. The fixed zone makes the
// value the same on any computer.
QDateTime dia(int n)
{
    return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(12, 0), Qt::UTC);
}

} // namespace

// Most tests work on the shared library, and the files, settings and account also outlive a single
// test, so init has to bring all of them back to a known start.
class tst_BibliotecaPapelera : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // The result is a library id, "archivo:" followed by the file's path. Tests that need the path
    // itself drop those 8 characters with mid(8).
    QString local(const QString &titulo) { return GuardadoLocal::nuevo(QString(), titulo); }

    // A cloud script of Ana's with an offline copy on disk.
    QString nubeConCopia(const QString &titulo)
    {
        const QString codigo = m_entorno.crearGuion({u"INT. CASA - DÍA"_s}, {{"titulo", titulo}});
        CopiaLocal copia;
        copia.estado = u"AAAA"_s;
        // guardar gives a true value when it fails. The helper returns a string, so QVERIFY, which
        // leaves with a bare return, cannot be used here; qFatal stops the run instead.
        if (copia.guardar(codigo, CopiaLocal::carpeta()))
            qFatal("no se pudo escribir la copia");
        return codigo;
    }

    // A script of Beto's that Ana may edit.
    QString compartido(const QString &titulo)
    {
        // The owner is Beto and Ana appears only among the roles. Her id is turned into text
        // because JSON object keys are strings.
        return m_entorno.crearGuion(
            {u"INT. CASA - DÍA"_s},
            {{"titulo", titulo},
             {"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "editor"}}}});
    }

    // A copy counts only if it can be read back, not merely because a file with its name exists.
    static bool hayCopia(const QString &codigo)
    {
        return CopiaLocal::leer(codigo, CopiaLocal::carpeta()).has_value();
    }

    // Counts the DELETE requests on this script's own route since the log was last emptied, so
    // scripts trashed in the same operation are told apart.
    qsizetype borrados(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(EntornoSesion::ruta(codigo), u"DELETE"_s).size();
    }

    // The method and path of every request since the log was emptied, in order.
    QStringList registro()
    {
        QStringList lista;
        for (const QJsonValue &peticion : m_entorno.servicio.peticiones())
            lista.append(peticion[u"metodo"].toString() + u' ' + peticion[u"ruta"].toString());
        // Gives entries such as "GET papelera", the form in which the expected sequences are
        // written.
        return lista;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The desktop's Trash is the one of this home's data folder.
        qputenv("HOME", QFile::encodeName(m_entorno.ajustes.path()));
        QVERIFY2(m_entorno.iniciar(u"tst_BibliotecaPapelera"_s).isEmpty(), "entorno");
        // The data folder must exist beforehand; the tests of the local trash later look for
        // discarded files under its Trash/files.
        QVERIFY(QDir().mkpath(m_entorno.ajustes.filePath(u"datos"_s)));
    }

    // The order matters. The service is reset before the library loads from it, the error is
    // cleared after the load, which could have set one, and the request log is emptied last so
    // that the load's own requests are not counted in the test.
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        // These settings are stored outside the library object, so an entry from an earlier test
        // would still be found if it were not removed.
        for (const char *clave : {"recientes", "fijados", "postersLocales"})
            QSettings().remove(QLatin1String(clave));
        Biblioteca &biblioteca = Biblioteca::shared();
        // The selection belongs to the shared library and would otherwise decide what the next
        // test's trash command acts on.
        biblioteca.setSeleccion({});
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setError(std::nullopt);
        m_entorno.servicio.borrarPeticiones();
    }

    void paraPapeleraTomaLaSeleccionYDejaLoAjeno_data()
    {
        QTest::addColumn<bool>("desdeSeleccionado");
        QTest::addColumn<QStringList>("esperados");
        // The rows use short keys because the real ids exist only once the test has created the
        // scripts. The cloud script is expected before the local one although the selection is set
        // the other way round.
        QTest::newRow("un guion de la selección") << true << QStringList {u"nube"_s, u"local"_s};
        QTest::newRow("uno fuera de la selección") << false << QStringList {u"otro"_s};
    }
    void paraPapeleraTomaLaSeleccionYDejaLoAjeno()
    {
        QFETCH(bool, desdeSeleccionado);
        QFETCH(QStringList, esperados);
        // Maps each row's key to the id just created, so that the expected list can be translated
        // below.
        const QMap<QString, QString> codigos {{u"local"_s, local(u"Cocina"_s)},
                                              {u"nube"_s, nubeConCopia(u"Nube"_s)},
                                              {u"ajeno"_s, compartido(u"Ajeno"_s)},
                                              {u"otro"_s, nubeConCopia(u"Otro"_s)}};
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setSeleccion({codigos[u"local"_s], codigos[u"nube"_s], codigos[u"ajeno"_s]});

        // Asking from a selected script takes the whole selection without the shared one: local,
        // nube and ajeno give nube and local. Asking from otro, which is not selected, takes otro
        // alone and ignores the selection.
        const QList<GuionResumen> lista
            = biblioteca.paraPapelera(desdeSeleccionado ? codigos[u"ajeno"_s] : codigos[u"otro"_s]);

        QStringList esperadosIds;
        for (const QString &clave : std::as_const(esperados))
            esperadosIds.append(codigos[clave]);
        QCOMPARE(ids(lista), esperadosIds);
        // A shared script alone is nothing the user may trash.
        biblioteca.setSeleccion({});
        // With nothing selected the command looks at this one script, and the result is an empty
        // list rather than an error.
        QVERIFY(biblioteca.paraPapelera(codigos[u"ajeno"_s]).isEmpty());
    }

    void tresSeleccionadosConUnoAjenoMandanDosCadaUnoASuPapelera()
    {
        const QString archivo = local(u"Cocina"_s);
        const QString nube = nubeConCopia(u"Nube"_s);
        const QString ajeno = compartido(u"Ajeno"_s);
        // The local script is given an entry among the recents to see what becomes of it when its
        // file moves.
        Recientes::escribir({{archivo, dia(1)}});
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        biblioteca.setSeleccion({archivo, nube, ajeno});
        // The log is emptied after the setup so that the DELETE counts below belong to the move
        // alone.
        m_entorno.servicio.borrarPeticiones();
        // The answer is planted before the move starts, because the move waits for the question.
        // The returned object keeps what the alert showed.
        const auto alerta = AlertasPrueba::responder(m_escritorio, u"Mover a la papelera"_s);

        Tareas::esperar(biblioteca.mandarAPapelera(biblioteca.paraPapelera(archivo)));

        QVERIFY(alerta->mostrada);
        // Three scripts are selected, but paraPapelera has already left out Beto's, so the
        // question speaks of 2.
        QCOMPARE(alerta->texto, u"¿Mover 2 guiones a la papelera?"_s);
        QCOMPARE(alerta->informativo, u"Puedes recuperarlos desde la Papelera durante 30 días."_s);
        QCOMPARE(borrados(nube), 1);
        QCOMPARE(borrados(ajeno), 0);
        // Once the service has accepted the script into its trash, the offline copy is removed
        // from this computer.
        QVERIFY(!hayCopia(nube));
        const QString enPapelera = GuardadoLocal::carpeta() + u"/.Papelera/Cocina.guion"_s;
        QVERIFY(QFileInfo::exists(enPapelera));
        // mid(8) drops "archivo:" from the id to get the path where the file used to be.
        QVERIFY(!QFileInfo::exists(archivo.mid(8)));
        // The recents entry follows the file: its key changes from the old path to the one inside
        // .Papelera, and no entry for the old path remains.
        QCOMPARE(Recientes::leer().keys(), QStringList {u"archivo:"_s + enPapelera});
        // The selection is cleared, as it would otherwise still name scripts that have left the
        // lists.
        QVERIFY(biblioteca.seleccion().isEmpty());
        // Reloaded: the service's lists without the trashed script, the local trash with its file.
        QCOMPARE(ids(biblioteca.guiones()), QStringList {ajeno});
        QVERIFY(biblioteca.locales().isEmpty());
        QCOMPARE(biblioteca.papeleraMac().size(), 1);
        QCOMPARE(biblioteca.error(), std::nullopt);
    }

    // Each script in the order given, to its own trash; a failure is told and the next goes on.
    void unaListaMezcladaSeTrataEnOrdenYUnFalloNoParaALosDemas()
    {
        // The cloud script that fails comes first and a local one stands between the two cloud
        // ones, so the test would notice both stopping at a failure and handling each kind in a
        // group of its own.
        const QString falla = nubeConCopia(u"Falla"_s);
        const QString perdido = local(u"Perdido"_s);
        const QString bien = nubeConCopia(u"Bien"_s);
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        const QList<GuionResumen> lista = biblioteca.todos();
        QList<GuionResumen> enOrden;
        for (const QString &id : {falla, perdido, bien}) {
            for (const GuionResumen &guion : lista) {
                if (guion.id == id)
                    enOrden.append(guion);
            }
        }
        // Makes sure that each of the three was found, as a missing one would make the checks
        // below mean something else.
        QCOMPARE(enOrden.size(), 3);
        // The local file is gone before its turn comes.
        QVERIFY(QFile::remove(perdido.mid(8)));
        // The failure is tied to the route of "Falla", so the DELETE for "Bien" still reaches the
        // service normally.
        m_entorno.servicio.fallar({{"metodo", "DELETE"},
                                   {"ruta", EntornoSesion::ruta(falla)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó"}}}});
        // A spy is needed because error() holds one value, while this move reports two failures
        // one after the other.
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);
        AlertasPrueba::responder(m_escritorio, u"Mover a la papelera"_s);

        Tareas::esperar(biblioteca.mandarAPapelera(enOrden));

        const QStringList avisos = textos(nuevos);
        QCOMPARE(avisos.size(), 2);
        // The text joins the script's title, the status and the message from the service's answer.
        QCOMPARE(avisos.at(0), u"No se pudo mover «Falla» a la papelera: Error 500: Se cayó"_s);
        // Only the beginning is compared; the reason that follows comes from the failed file move
        // and is left open.
        QVERIFY2(avisos.at(1).startsWith(u"No se pudo mover «Perdido» a la papelera: "_s),
                 qPrintable(avisos.at(1)));
        // The service still has this script outside its trash, so its offline copy must stay;
        // removing the copy before the answer would lose it here.
        QVERIFY(hayCopia(falla));
        QVERIFY(!hayCopia(bien));
        QCOMPARE(borrados(bien), 1);
        // After the reload only the script that failed is still listed; "Bien" is in the service's
        // trash.
        QCOMPARE(ids(biblioteca.guiones()), QStringList {falla});
    }

    void unoSinTituloSePreguntaPorSinTituloYCancelarNoMandaNada()
    {
        const QString codigo = nubeConCopia(QString());
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        m_entorno.servicio.borrarPeticiones();
        // Cancelling is an answer to the same question, so the alert still appears and its text
        // can be checked.
        const auto alerta = AlertasPrueba::responder(m_escritorio, u"Cancelar"_s);

        Tareas::esperar(biblioteca.mandarAPapelera(biblioteca.paraPapelera(codigo)));

        // A single script is named in the question instead of counted, and an empty title is
        // replaced by "Sin título".
        QCOMPARE(alerta->texto, u"¿Mover «Sin título» a la papelera?"_s);
        // The log is completely empty, so cancelling sends no DELETE and does not reload the lists
        // either.
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        QVERIFY(hayCopia(codigo));
        QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
    }

    void unaListaVaciaNoPreguntaNada()
    {
        // An answer is planted although none should be needed: if the question did come up it
        // would be answered, and mostrada would show it.
        const auto alerta = AlertasPrueba::responder(m_escritorio, u"Mover a la papelera"_s);
        Tareas::esperar(Biblioteca::shared().mandarAPapelera({}));
        // Nothing came up to answer.
        QVERIFY(!alerta->mostrada);
        // The planted answer was not used by any alert, so it is marked as withdrawn.
        alerta->retirada = true;
        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
    }

    void lasFechasDeLaPapeleraSeLeenConYSinMilesimas()
    {
        m_entorno.servicio.fallar(
            {{"metodo", "GET"},
             {"ruta", "papelera"},
             {"estado", 200},
             {"cuerpo",
              QJsonObject {
                  {"guiones",
                   QJsonArray {QJsonObject {{"id", "a"},
                                            {"titulo", "Con"},
                                            {"borrado", "2026-03-04T05:06:07.250Z"},
                                            {"diasRestantes", 12},
                                            {"imagen", "fotos/a.jpg"}},
                               QJsonObject {{"id", "b"},
                                            {"titulo", "Sin"},
                                            {"borrado", "2026-03-04T05:06:07Z"},
                                            {"diasRestantes", 3}},
                               QJsonObject {{"id", "c"}, {"titulo", "Rara"}, {"borrado", "ayer"}},
                               QJsonObject {{"id", "d"}, {"titulo", "Ninguna"}}}}}}});
        Biblioteca &biblioteca = Biblioteca::shared();
        // Taken before the load to give a lower limit for dates filled in with the current time.
        const QDateTime antes = QDateTime::currentDateTimeUtc();

        Tareas::esperar(biblioteca.cargarPapeleraWeb());

        const QList<ElementoPapelera> papelera = biblioteca.papeleraWeb();
        QCOMPARE(papelera.size(), 4);
        QCOMPARE(papelera.at(0).id, u"a"_s);
        // The 250 milliseconds must survive; the second entry, without a fraction, is read as the
        // same second exactly.
        QCOMPARE(papelera.at(0).borrado,
                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC));
        QCOMPARE(papelera.at(0).diasRestantes, 12);
        QCOMPARE(papelera.at(0).imagen, std::optional<QString>(u"fotos/a.jpg"_s));
        QCOMPARE(papelera.at(1).borrado, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        // A missing image is the absence of a value, not an empty string.
        QCOMPARE(papelera.at(1).imagen, std::nullopt);
        // An unreadable or missing date does not drop the entry. It gets the current time, which
        // must lie between the moment before the load and now.
        for (int i : {2, 3}) {
            QVERIFY(papelera.at(i).borrado >= antes);
            QVERIFY(papelera.at(i).borrado <= QDateTime::currentDateTimeUtc());
        }
        QVERIFY(biblioteca.papeleraWebCargada());
        QCOMPARE(biblioteca.avisoPapelera(), std::nullopt);
    }

    void sinPapeleraEnElServicioQuedaElAvisoYNingunError()
    {
        Biblioteca &biblioteca = Biblioteca::shared();
        // The 404 has no body, so the status alone has to lead to the notice.
        m_entorno.servicio.fallar({{"metodo", "GET"}, {"ruta", "papelera"}, {"estado", 404}});
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);

        Tareas::esperar(biblioteca.cargarPapeleraWeb());

        QCOMPARE(biblioteca.avisoPapelera(),
                 std::optional<QString>(u"La papelera de Tavorline todavía no está disponible "
                                        "en la app. Mientras, está en la web."_s));
        QVERIFY(biblioteca.papeleraWeb().isEmpty());
        // The trash counts as loaded even though the service has none, so the empty list is a
        // final answer and not a load still to come.
        QVERIFY(biblioteca.papeleraWebCargada());
        QCOMPARE(biblioteca.error(), std::nullopt);
        // No emission is checked as well as no stored error, since an error set and then cleared
        // would leave error() empty.
        QCOMPARE(nuevos.size(), 0);

        // Another failure keeps the list and is the error; the notice goes.
        const QString codigo = nubeConCopia(u"Tirado"_s);
        // Creates a script that is already in the trash, without going through the library.
        m_entorno.servicio.gancho(
            "POST", u"guiones"_s,
            QJsonObject {{"dueno", m_entorno.ana.id}, {"titulo", "Viejo"}, {"papelera", true}});
        Tareas::esperar(biblioteca.cargarPapeleraWeb());
        QCOMPARE(biblioteca.papeleraWeb().size(), 1);
        QCOMPARE(biblioteca.avisoPapelera(), std::nullopt);
        m_entorno.servicio.fallar({{"metodo", "GET"},
                                   {"ruta", "papelera"},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Roto"}}}});
        Tareas::esperar(biblioteca.cargarPapeleraWeb());
        QCOMPARE(biblioteca.error(), std::optional<QString>(u"Error 500: Roto"_s));
        // The entry from the previous load is still there: a failed load sets the error but does
        // not empty the list.
        QCOMPARE(biblioteca.papeleraWeb().size(), 1);
        QVERIFY(!codigo.isEmpty());
    }

    void sinCuentaNoSePideLaPapelera()
    {
        // A fresh library is used because the shared one may already be marked as loaded from an
        // earlier test.
        Biblioteca biblioteca;
        // The account is shared by the whole process, so the tests that follow depend on init to
        // sign Ana in again.
        Cuenta::shared().setToken(std::nullopt);

        Tareas::esperar(biblioteca.cargarPapeleraWeb());

        QCOMPARE(m_entorno.servicio.peticiones().size(), 0);
        // Without an account the call returns without asking, and so the trash must not pass for
        // loaded.
        QVERIFY(!biblioteca.papeleraWebCargada());
        QCOMPARE(biblioteca.error(), std::nullopt);
    }

    // Each operation on the service's trash asks for the trash again, in the order stated.
    void restaurarVaciarYEliminarVuelvenAPedirLaPapelera_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QStringList>("orden");
        // %1 stands for the script's code, known only once the test has created it. Restoring goes
        // on to reload the library, whose first request is the projects.
        QTest::newRow("restaurar")
            << u"restaurar"_s
            << QStringList {u"POST guiones/%1/restaurar"_s, u"GET papelera"_s, u"GET proyectos"_s};
        QTest::newRow("vaciar") << u"vaciar"_s
                                << QStringList {u"DELETE papelera"_s, u"GET papelera"_s};
        QTest::newRow("eliminar") << u"eliminar"_s
                                  << QStringList {u"DELETE guiones/%1/definitivo"_s,
                                                  u"GET papelera"_s};
    }
    void restaurarVaciarYEliminarVuelvenAPedirLaPapelera()
    {
        QFETCH(QString, operacion);
        QFETCH(QStringList, orden);
        const QString codigo
            = m_entorno.servicio
                  .gancho("POST", u"guiones"_s,
                          QJsonObject {
                              {"dueno", m_entorno.ana.id}, {"titulo", "Viejo"}, {"papelera", true}})
                  .toObject()
                  .value("codigo")
                  .toString();
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargarPapeleraWeb());
        QCOMPARE(biblioteca.papeleraWeb().size(), 1);
        const ElementoPapelera elemento = biblioteca.papeleraWeb().first();
        // Emptied after loading the trash, so that the log begins with the operation's own first
        // request.
        m_entorno.servicio.borrarPeticiones();

        // The argument of vaciarPapelera chooses the trash: true is the service's, false the one
        // on this computer.
        if (operacion == u"restaurar")
            Tareas::esperar(biblioteca.restaurar(elemento));
        else if (operacion == u"vaciar")
            Tareas::esperar(biblioteca.vaciarPapelera(true));
        else
            Tareas::esperar(biblioteca.eliminar(elemento));

        QStringList esperado;
        // arg is called only where there is a marker, because on a string without one Qt prints a
        // warning.
        for (const QString &paso : std::as_const(orden))
            esperado.append(paso.contains(u"%1"_s) ? paso.arg(codigo) : paso);
        const QStringList hecho = registro();
        // Only the beginning of the log is compared, since the reload after restoring makes
        // further requests that this test does not put in order.
        QCOMPARE(hecho.mid(0, esperado.size()), esperado);
        QVERIFY(biblioteca.papeleraWeb().isEmpty());
        QCOMPARE(biblioteca.error(), std::nullopt);
        // Restoring must bring the script back to the library's list. The other two operations do
        // not change that list, so they must not ask for it.
        if (operacion == u"restaurar")
            QCOMPARE(ids(biblioteca.guiones()), QStringList {codigo});
        else
            QVERIFY(!hecho.contains(u"GET guiones"_s));
    }

    void unFalloAlRestaurarEsElErrorYLaPapeleraSePideIgual()
    {
        const QString codigo
            = m_entorno.servicio
                  .gancho("POST", u"guiones"_s,
                          QJsonObject {
                              {"dueno", m_entorno.ana.id}, {"titulo", "Viejo"}, {"papelera", true}})
                  .toObject()
                  .value("codigo")
                  .toString();
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargarPapeleraWeb());
        // Only the restoring fails; the request for the trash that follows is answered normally.
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", EntornoSesion::ruta(codigo, u"/restaurar"_s)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No"}}}});
        QSignalSpy nuevos(&biblioteca, &Biblioteca::errorNuevo);
        m_entorno.servicio.borrarPeticiones();

        Tareas::esperar(biblioteca.restaurar(biblioteca.papeleraWeb().first()));

        QCOMPARE(textos(nuevos), QStringList {u"Error 500: No"_s});
        // The script is still in the service's trash, and the list loaded after the failure shows
        // it.
        QCOMPARE(biblioteca.papeleraWeb().size(), 1);
        // The trash is asked for once even though the restoring failed, so the list matches the
        // service whatever the outcome.
        QCOMPARE(m_entorno.peticiones(u"papelera"_s, u"GET"_s), 1);
    }

    void laPapeleraLocalRestauraVaciaYElimina()
    {
        const QString uno = local(u"Uno"_s);
        const QString dos = local(u"Dos"_s);
        const QString tres = local(u"Tres"_s);
        // The files are put in the trash behind the library's back, so it sees them only after the
        // load below.
        for (const QString &id : {uno, dos, tres})
            GuardadoLocal::aLaPapelera(id.mid(8));
        Biblioteca &biblioteca = Biblioteca::shared();
        Tareas::esperar(biblioteca.cargar());
        QCOMPARE(biblioteca.papeleraMac().size(), 3);
        // Looks an entry up by file name. The slash before the name makes the whole name match,
        // and an unknown name gives an empty entry, with which the operation would not produce the
        // expected counts.
        auto elemento = [&biblioteca](const QString &nombre) {
            for (const ElementoPapelera &e : biblioteca.papeleraMac()) {
                if (e.id.endsWith(u'/' + nombre + u".guion"_s))
                    return e;
            }
            return ElementoPapelera();
        };

        Tareas::esperar(biblioteca.restaurar(elemento(u"Uno"_s)));
        // The id is equal to the one from before the trash, so the file has gone back to its
        // original path.
        QCOMPARE(ids(biblioteca.locales()), QStringList {uno});
        QCOMPARE(biblioteca.papeleraMac().size(), 2);

        Tareas::esperar(biblioteca.eliminar(elemento(u"Dos"_s)));
        QCOMPARE(biblioteca.papeleraMac().size(), 1);
        // Deleting for good from the local trash does not erase the file: it goes on to the
        // desktop's Trash, under the data folder.
        QVERIFY(QFileInfo::exists(m_entorno.ajustes.filePath(u"datos/Trash/files/Dos.guion"_s)));

        Tareas::esperar(biblioteca.vaciarPapelera(false));
        QVERIFY(biblioteca.papeleraMac().isEmpty());
        // Emptying treats the remaining file in the same way, so it too can be found in the
        // desktop's Trash.
        QVERIFY(QFileInfo::exists(m_entorno.ajustes.filePath(u"datos/Trash/files/Tres.guion"_s)));
        // The local trash is handled entirely on disk, without a single request about the
        // service's trash.
        QCOMPARE(m_entorno.servicio.peticiones(u"papelera"_s).size(), 0);
    }

    // Without a desktop Trash (the data folder lies under a plain file, which stops the
    // superuser too), deleting for good, emptying the trash and deleting a folder each leave the
    // file where it was, say why, and put nothing in the working folder.
    void sinPapeleraDelEscritorioNadaSeMueve_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::newRow("eliminar") << u"eliminar"_s;
        QTest::newRow("vaciar") << u"vaciar"_s;
        QTest::newRow("carpeta") << u"carpeta"_s;
    }
    void sinPapeleraDelEscritorioNadaSeMueve()
    {
        QFETCH(QString, operacion);
        Biblioteca &biblioteca = Biblioteca::shared();
        // The path of the file that must still exist after the refused operation, whichever of the
        // three it is.
        QString queda;
        QString carpeta;
        if (operacion == u"carpeta") {
            // Folders are named by their path under the library's root.
            carpeta = GuardadoLocal::crearCarpeta(QString());
            // The folder holds a file that is not a script, to see that everything inside stays
            // when the folder cannot be discarded.
            queda = QDir(GuardadoLocal::carpeta()).filePath(carpeta + u"/notas.txt"_s);
            QFile notas(queda);
            QVERIFY(notas.open(QIODevice::WriteOnly));
            notas.write("notas");
        } else {
            GuardadoLocal::aLaPapelera(local(u"Sin papelera"_s).mid(8));
            Tareas::esperar(biblioteca.cargar());
            QCOMPARE(biblioteca.papeleraMac().size(), 1);
            // The file is already in the local trash, and that is where it must remain.
            queda = biblioteca.papeleraMac().first().id.mid(8);
        }
        QTemporaryDir trabajo;
        const QString tapon = trabajo.filePath(u"tapon"_s);
        {
            // The inner block closes the file before its path is used as an obstacle.
            QFile archivo(tapon);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
        }
        // The environment variable and the working folder belong to the whole process, so both are
        // kept to be put back afterwards.
        const QByteArray datos = qgetenv("XDG_DATA_HOME");
        const QString directorio = QDir::currentPath();
        QSignalSpy errores(&biblioteca, &Biblioteca::errorNuevo);
        {
            // A guard is used because a failed QVERIFY returns from the middle of the block;
            // without it the next tests would run with the blocked data folder.
            const auto volver = qScopeGuard([&] {
                qputenv("XDG_DATA_HOME", datos);
                QDir::setCurrent(directorio);
            });
            // No folder can be created beneath a plain file, so the desktop's Trash under this
            // path cannot be made.
            qputenv("XDG_DATA_HOME", QFile::encodeName(tapon + u"/datos"_s));
            // The working folder becomes one that holds only the obstacle, so anything written to
            // a relative path would show up there.
            QVERIFY(QDir::setCurrent(trabajo.path()));
            if (operacion == u"eliminar")
                Tareas::esperar(biblioteca.eliminar(biblioteca.papeleraMac().first()));
            else if (operacion == u"vaciar")
                Tareas::esperar(biblioteca.vaciarPapelera(false));
            else
                Tareas::esperar(biblioteca.eliminarCarpeta(carpeta));
        }

        // Exactly one message, the same for the three operations.
        QCOMPARE(textos(errores),
                 QStringList {u"La papelera del escritorio no está disponible."_s});
        QVERIFY(QFileInfo::exists(queda));
        // Hidden entries are listed too, so a stray folder whose name begins with a dot would also
        // be noticed.
        QCOMPARE(
            QDir(trabajo.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {u"tapon"_s});
        // The entry stays in the library's list as well as on disk, so the user can try again. A
        // deleted folder has no entry in the trash to check.
        if (operacion != u"carpeta")
            QCOMPARE(biblioteca.papeleraMac().size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_BibliotecaPapelera)
#include "tst_BibliotecaPapelera.moc"
