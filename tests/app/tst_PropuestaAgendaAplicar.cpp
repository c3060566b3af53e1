/*
 * Checks what happens when a proposal is written into a calendar. The table test builds a small
 * calendar and a hand-made proposal, applies it, and reads the outcome back as one short string,
 * so each row shows a rule as text. A longer test then takes the whole route: a session on a local
 * document, a proposal assembled by the scheduling engine, its application through the editor
 * controller, the saved configuration and an undo. Both apply the same proposal to two equal
 * calendars, because the result must depend on nothing but the proposal and the calendar.
 */
#include "produccion/PropuestaAgenda.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "ProduccionPrueba.h"

#include "comun/JsonIgual.h"
#include "editor/ControlEditor.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using Item = CalendarioRodaje::Item;
using E = EntornoSesion;

namespace {

// Two consecutive dates used as the source and target days throughout the table.
const QString diaA = u"2025-03-03"_s;
const QString diaB = u"2025-03-04"_s;

Renglon escena(const QString &id, QJsonObject resto = {})
{
    return Renglon(id, u"scene_heading"_s, {Tramo {u"INT. CASA - DÍA"_s, {}}}, {}, resto);
}

// The date and order replace any that resto already carries; its other keys, such as a group or a
// pin, are kept.
QJsonObject en(const QString &fecha, qint64 orden, QJsonObject resto = {})
{
    resto.insert(u"fechaRodaje"_s, fecha);
    resto.insert(u"ordenCalendario"_s, orden);
    return resto;
}

// Date and order are JSON values, so a banner can carry a fractional order such as -0.5, which
// places it between whole positions.
QJsonObject banner(const QString &id, const QString &texto, const QJsonValue &fecha,
                   const QJsonValue &orden)
{
    return {{u"id"_s, id}, {u"texto"_s, texto}, {u"fecha"_s, fecha}, {u"orden"_s, orden}};
}

// A day (none: the column) as "id:orden" in day order.
QString dia(const CalendarioRodaje &cal, const std::optional<QString> &fecha)
{
    // Goes through items(), so the text shows both the sequence the calendar gives and the stored
    // number. Two strips with the same order are thus visible as a tie.
    QStringList partes;
    for (const Item &item : cal.items(fecha))
        partes.append(item.id + u':' + QString::number(item.orden));
    return partes.join(u' ');
}

// Gives Undefined both when no line has the id and when the line lacks the key, so an expected "-"
// does not tell the two apart.
QJsonValue clave(const CalendarioRodaje &cal, const QString &id, const QString &nombre)
{
    for (const Renglon &r : cal.renglones) {
        if (r.id == id)
            return r.resto.value(nombre);
    }
    return QJsonValue(QJsonValue::Undefined);
}

// Keeps an absent key ("-") distinct from an explicit null, since the two kinds of record lose
// their date differently. A line break is written as \n to be readable in a row, and a number
// comes out as empty text.
QString textoDe(const QJsonValue &valor)
{
    if (valor.isUndefined())
        return u"-"_s;
    if (valor.isNull())
        return u"null"_s;
    return valor.toString().replace(u'\n', u"\\n"_s);
}

// What a row starts from: the calendar that will be changed and the proposal to apply to it.
// Preparar is a function, and not a ready value, so that a fresh copy can be built for the second
// application.
struct Caso
{
    CalendarioRodaje cal;
    PropuestaAgenda propuesta;
};
using Preparar = std::function<Caso()>;
using Observar = std::function<QString(const CalendarioRodaje &)>;

// No date means a return to the column of unscheduled strips.
AgendaRodaje::Asignacion a(const std::optional<QString> &fecha, int orden = 0)
{
    return {fecha, orden};
}

// The durations case: four lines with 1:30, 0:00, "90" and no time, 75.6 minutes proposed for
// each, and a summary for the one without a time.
Caso tiempos(bool guardar)
{
    Caso caso {CalendarioRodaje({escena(u"t1"_s, {{u"tiempoRodaje"_s, u"1:30"_s}}),
                                 escena(u"t2"_s, {{u"tiempoRodaje"_s, u"0:00"_s}}),
                                 escena(u"t3"_s, {{u"tiempoRodaje"_s, u"90"_s}}), escena(u"t4"_s)},
                                {}, {}),
               {}};
    // The four lines get the same proposed duration, so differences in the result come from the
    // time each line already had.
    for (const QString &id : {u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s})
        caso.propuesta.duraciones.insert(id, {75, 75.6, {}, u"base"_s});
    caso.propuesta.resumenes.insert(u"t4"_s, u"Llegan."_s);
    caso.propuesta.guardarDuraciones = guardar;
    return caso;
}

QString observarTiempos(const CalendarioRodaje &cal)
{
    QStringList partes;
    for (const QString &id : {u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s})
        partes.append(textoDe(clave(cal, id, u"tiempoRodaje"_s)));
    return partes.join(u' ') + u" / " + textoDe(clave(cal, u"t4"_s, u"resumen"_s));
}

// Each line as id, type, text and extra attributes. The history's read-back repeats the
// element's own "id", "tipo" and "texto" among the attributes; they are no calendar value.
QStringList atributos(const QList<Renglon> &renglones)
{
    // Serialises the attributes to compact JSON. QJsonObject keeps its keys sorted, so equal
    // attributes give equal text whatever order they were set in.
    QStringList lista;
    for (const Renglon &r : renglones) {
        QJsonObject resto = r.resto;
        for (const char *clave : {"id", "tipo", "texto"})
            resto.remove(QLatin1String(clave));
        lista.append(r.id + u'|' + r.tipo + u'|' + r.texto() + u'|'
                     + QString::fromUtf8(QJsonDocument(resto).toJson(QJsonDocument::Compact)));
    }
    return lista;
}

// Strict equality over lines, banners and duplicates, ids and orders included; groups are not
// compared.
bool iguales(const CalendarioRodaje &x, const CalendarioRodaje &y)
{
    return x.renglones == y.renglones && x.banners == y.banners && x.duplicados == y.duplicados;
}

} // namespace

// Needed for the two function types to travel in the data columns of aplicar_data().
Q_DECLARE_METATYPE(Preparar)
Q_DECLARE_METATYPE(Observar)

// Writing a proposal into a calendar: days renumbered, banners removed, retitled and added, and
// the times and summaries a line lacks.
class tst_PropuestaAgendaAplicar : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    // iniciar() answers with the text of a failure, empty when there is none. If this check fails,
    // QTest skips the test functions of the class.
    void initTestCase()
    {
        const QString fallo = m_entorno.iniciar(QStringLiteral("tst_PropuestaAgendaAplicar"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    }
    void init() { m_entorno.reiniciar(); }

    void aplicar_data()
    {
        QTest::addColumn<Preparar>("preparar");
        QTest::addColumn<Observar>("observar");
        QTest::addColumn<QString>("esperado");
        // Shared by the rows that touch both days, with a bar between them. An empty day leaves
        // nothing on its side of the bar.
        const Observar dosDias = [](const CalendarioRodaje &cal) -> QString {
            return dia(cal, diaA) + u" | " + dia(cal, diaB);
        };

        // Both the day that loses a strip and the one that gains it are renumbered from 0. In A,
        // orders 0 and 5 close up to 0 and 1. In B, x1 enters with key 0 and y0, which the
        // proposal does not mention, competes with its own 4 and follows.
        QTest::newRow("de A a B, ambos desde 0") << Preparar([] {
            Caso caso {
                CalendarioRodaje({escena(u"x0"_s, en(diaA, 0)), escena(u"x1"_s, en(diaA, 3)),
                                  escena(u"x2"_s, en(diaA, 5)), escena(u"y0"_s, en(diaB, 4))},
                                 {}, {}),
                {}};
            caso.propuesta.asignaciones = {{u"x1"_s, a(diaB)}};
            caso.propuesta.ordenes = {{u"x1"_s, 0}};
            return caso;
        }) << dosDias << u"x0:0 x2:1 | x1:0 y0:1"_s;

        // The assignment names g1 alone, yet both lines of the group lose their date. Lines have
        // the key removed, while the duplicate keeps it with a null value, hence the different
        // marks in the expected text.
        QTest::newRow("grupo y duplicado vuelven a la columna") << Preparar([] {
            const QJsonObject grupo {{u"grupoEscenas"_s, u"g"_s}};
            Caso caso {CalendarioRodaje(
                           {escena(u"g1"_s, en(diaA, 0, grupo)),
                            escena(u"g2"_s, en(diaA, 0, grupo)), escena(u"s3"_s, en(diaB, 0))},
                           {{u"grupos_escenas"_s, QJsonArray {QJsonObject {{u"id"_s, u"g"_s}}}},
                            {u"calendario_duplicados"_s,
                             QJsonArray {QJsonObject {{u"id"_s, u"d"_s},
                                                      {u"escenaId"_s, u"s3"_s},
                                                      {u"fecha"_s, diaA},
                                                      {u"orden"_s, 1}}}}},
                           {}),
                       {}};
            caso.propuesta.asignaciones = {{u"g1"_s, a(std::nullopt)}, {u"d"_s, a(std::nullopt)}};
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString {
            return textoDe(clave(cal, u"g1"_s, u"fechaRodaje"_s)) + u' '
                + textoDe(clave(cal, u"g2"_s, u"fechaRodaje"_s)) + u' '
                + textoDe(CalendarioRodaje::registro(cal.duplicados, u"d"_s)->value(u"fecha"_s));
        }) << u"- - null"_s;

        // A valid time of the line wins over the proposed one. 0:00 and "90" count as missing,
        // just like no time, and are replaced. The 75.6 minutes are written as 1:15 and not as
        // 1:16.
        QTest::newRow("tiempos: el válido se queda")
            << Preparar([] { return tiempos(true); }) << Observar(observarTiempos)
            << u"1:30 1:15 1:15 1:15 / Llegan."_s;
        // Turning off guardarDuraciones leaves all the times as they were, even the unusable ones.
        // Summaries do not depend on that option and are still written.
        QTest::newRow("tiempos sin guardar, resumen igual")
            << Preparar([] { return tiempos(false); }) << Observar(observarTiempos)
            << u"1:30 0:00 90 - / Llegan."_s;

        // Spaces and tabs count as a missing summary, and so does a value that is not text, such
        // as 7. A lone line break counts as content and is kept, like real text.
        QTest::newRow("resúmenes: espacios sí, salto de línea no") << Preparar([] {
            Caso caso {CalendarioRodaje({escena(u"r1"_s, {{u"resumen"_s, u"  \t "_s}}),
                                         escena(u"r2"_s, {{u"resumen"_s, u"Texto"_s}}),
                                         escena(u"r3"_s, {{u"resumen"_s, u"\n"_s}}),
                                         escena(u"r4"_s, {{u"resumen"_s, 7}})},
                                        {}, {}),
                       {}};
            for (const QString &id : {u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s})
                caso.propuesta.resumenes.insert(id, u"Nuevo"_s);
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString {
            QStringList partes;
            for (const QString &id : {u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s})
                partes.append(textoDe(clave(cal, id, u"resumen"_s)));
            return partes.join(u'|');
        }) << u"Nuevo|Texto|\\n|Nuevo"_s;

        // Banner h is both to be removed and to be retitled. It must end up gone, with the new
        // title neither bringing it back nor causing a failure; k shows that retitling works for
        // the rest.
        QTest::newRow("quitar gana a retitular") << Preparar([] {
            Caso caso {CalendarioRodaje({},
                                        {{u"calendario_banners"_s,
                                          QJsonArray {banner(u"h"_s, u"Día 1"_s, diaA, 0),
                                                      banner(u"k"_s, u"Día 5"_s, diaB, 0)}}},
                                        {}),
                       {}};
            caso.propuesta.bannersQuitar = {u"h"_s};
            caso.propuesta.bannersTexto = {{u"h"_s, u"Día 9"_s}, {u"k"_s, u"Día 2"_s}};
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString {
            QStringList partes;
            for (const QJsonObject &b : cal.banners)
                partes.append(b.value(u"id"_s).toString() + u'=' + b.value(u"texto"_s).toString());
            return partes.join(u' ');
        }) << u"k=Día 2"_s;

        // The negative orders put both new banners ahead of the scene with key 0, and -1 comes
        // before -0.5. The list holds them the other way round, so it is the order that decides.
        // The final numbers are whole and start at 0.
        QTest::newRow("encabezado antes que la comida") << Preparar([] {
            Caso caso {CalendarioRodaje(
                           {escena(u"x0"_s, en(diaA, 0)), escena(u"x1"_s, en(diaA, 1))}, {}, {}),
                       {}};
            caso.propuesta.banners
                = {banner(u"M"_s, u"COMIDA"_s, diaA, -0.5), banner(u"H"_s, u"Día 1"_s, diaA, -1)};
            caso.propuesta.ordenes = {{u"x0"_s, 0}, {u"x1"_s, 1}};
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString { return dia(cal, diaA); })
                                                        << u"H:0 M:1 x0:2 x1:3"_s;

        // The arrival of q touches the day, so its pinned strips are renumbered too. Key 1
        // replaces p's own 0, which would otherwise tie with q. The strip p2 has no key, uses its
        // own 1 and follows p.
        QTest::newRow("fijada en un día tocado, por su clave") << Preparar([] {
            const QJsonObject fijada {{u"fijadoCalendario"_s, true}};
            Caso caso {CalendarioRodaje({escena(u"p"_s, en(diaA, 0, fijada)),
                                         escena(u"p2"_s, en(diaA, 1, fijada)), escena(u"q"_s)},
                                        {}, {}),
                       {}};
            caso.propuesta.asignaciones = {{u"q"_s, a(diaA, 0)}};
            caso.propuesta.ordenes = {{u"q"_s, 0}, {u"p"_s, 1}};
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString { return dia(cal, diaA); })
                                                               << u"q:0 p:1 p2:2"_s;

        // The assignment names a strip the calendar does not have. Nothing is added, but its date
        // still counts as touched, so orders 4 and 7 become 0 and 1.
        QTest::newRow("una tira desaparecida renumera su fecha") << Preparar([] {
            Caso caso {CalendarioRodaje(
                           {escena(u"y0"_s, en(diaB, 4)), escena(u"y1"_s, en(diaB, 7))}, {}, {}),
                       {}};
            caso.propuesta.asignaciones = {{u"ya-no-existe"_s, a(diaB)}};
            return caso;
        }) << dosDias << u" | y0:0 y1:1"_s;

        // The column is not renumbered, unlike a day. The strips arrive with their own orders, as
        // u2 shows by keeping 1 although its assignment says 0, and ties with the strips already
        // there remain.
        QTest::newRow("órdenes que chocan en la columna se quedan") << Preparar([] {
            Caso caso {CalendarioRodaje({escena(u"u1"_s, en(diaA, 0)), escena(u"u2"_s, en(diaA, 1)),
                                         escena(u"c0"_s, {{u"ordenCalendario"_s, 0}}),
                                         escena(u"c1"_s, {{u"ordenCalendario"_s, 1}})},
                                        {}, {}),
                       {}};
            caso.propuesta.asignaciones = {{u"u1"_s, a(std::nullopt)}, {u"u2"_s, a(std::nullopt)}};
            return caso;
        }) << Observar([](const CalendarioRodaje &cal) -> QString {
            return dia(cal, std::nullopt);
        }) << u"u1:0 c0:0 u2:1 c1:1"_s;

        // A day no assignment mentions keeps its gaps: 3 and 9 are not closed up to 0 and 1.
        QTest::newRow("una propuesta vacía no cambia nada") << Preparar([] {
            return Caso {CalendarioRodaje({escena(u"x0"_s, en(diaA, 3)), escena(u"x1"_s)},
                                          {{u"calendario_banners"_s,
                                            QJsonArray {banner(u"b"_s, u"Nota"_s, diaA, 9)}}},
                                          {}),
                         {}};
        }) << Observar([](const CalendarioRodaje &cal) -> QString {
            return dia(cal, diaA) + u" | " + dia(cal, std::nullopt);
        }) << u"x0:3 b:9 | x1:0"_s;
    }
    void aplicar()
    {
        QFETCH(Preparar, preparar);
        QFETCH(Observar, observar);
        QFETCH(QString, esperado);
        Caso caso = preparar();
        // Changes the calendar in place, which is why the comparison below needs a second one
        // built from scratch.
        caso.propuesta.aplicar(caso.cal);
        QCOMPARE(observar(caso.cal), esperado);
        // The same proposal on a second calendar of the same lines gives the same calendar.
        Caso otro = preparar();
        // Uses the proposal already applied, and not the one in otro, so it also shows that
        // applying a proposal does not use it up.
        caso.propuesta.aplicar(otro.cal);
        QVERIFY(iguales(caso.cal, otro.cal));
    }

    // A proposal built by the real engine on the small production, applied on a local copy of
    // it through the editor controller: one edit of the lines, one save of the changed arrays,
    // and one undo takes the lines back.
    void unaPropuestaRealEnUnaCopiaLocal()
    {
        ProduccionPrueba produccion = ProduccionPrueba::pequena();
        const QString ruta = QDir(m_entorno.locales.path()).filePath(u"Produccion.guion"_s);
        {
            // The braces around this block destroy the QFile before the session opens the same
            // path, which closes it and flushes what was written.
            QFile archivo(ruta);
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                          "  <Contenido>\n"
                          "    <Elemento tipo=\"scene_heading\"><Texto>INT. CASA - DIA</Texto>"
                          "</Elemento>\n  </Contenido>\n</Guion>\n");
        }
        auto sesion = E::abrir(u"archivo:"_s + ruta);
        QVERIFY(!sesion->soloLectura());
        // Replaces the single scene of the file with the lines and catalogue of the production.
        sesion->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            renglones = produccion.renglones;
            catalogo = produccion.catalogo;
            return true;
        });
        // The configuration is set before anything reads it back: the calendars below are built
        // from datosConfiguracion().
        Tareas::esperar(sesion->cambiarConfiguracion(produccion.configuracion));
        // Read from the session and not from the production, since this is the state the undo has
        // to return to.
        const QList<Renglon> antes = sesion->renglones();
        QCOMPARE(antes.size(), produccion.renglones.size());

        // The same rows feed two maps by line id: the eighths go into the calendar, the full rows
        // to the assembly of the proposal.
        QHash<QString, qint64> octavos;
        QHash<QString, FilaEscena> filas;
        for (const FilaEscena &fila : std::as_const(produccion.filas)) {
            octavos.insert(fila.id, fila.octavos);
            filas.insert(fila.id, fila);
        }
        const CalendarioRodaje cal(antes, sesion->datosConfiguracion(), octavos);
        PropuestaAgenda::Opciones opciones;
        // Off by default, so it has to be asked for here.
        opciones.diasRodaje = true;
        // Motor takes five arguments and agendar() seven, so this lambda fixes the last two.
        const PropuestaAgenda::Motor motor
            = [](const QList<AgendaRodaje::Strip> &s, const QList<AgendaRodaje::Dia> &d,
                 const AgendaRodaje::Disponible &disponible, AgendaRodaje::Prioridad prioridad,
                 qint64 semilla) {
                  return AgendaRodaje::agendar(s, d, disponible, prioridad, semilla, 300, 600000);
              };
        // Designated initialisers must follow the order in which the fields are declared, so a new
        // field has to be placed accordingly.
        const PropuestaAgenda::Armado armado
            = PropuestaAgenda::armar({.cal = cal,
                                      .opciones = opciones,
                                      .filas = filas,
                                      .catalogo = produccion.catalogo,
                                      .textos = {u"COMIDA"_s, u"Día :numero"_s},
                                      .motor = motor});
        // Armado carries either a proposal or the text of a failure. This check has to precede the
        // dereference below and prints that text if there is no proposal.
        QVERIFY2(armado.propuesta, qPrintable(armado.fallo.value_or(QString())));
        const PropuestaAgenda propuesta = *armado.propuesta;
        // An empty proposal would change nothing and make the comparisons that follow meaningless.
        QVERIFY(!propuesta.asignaciones.isEmpty());

        // One calendar is a copy and the other is built anew from the session, so equal results do
        // not rest on state shared through copying.
        CalendarioRodaje primera = cal;
        CalendarioRodaje segunda(antes, sesion->datosConfiguracion(), octavos);
        propuesta.aplicar(primera);
        propuesta.aplicar(segunda);
        QVERIFY(iguales(primera, segunda));
        QVERIFY(primera.renglones != antes);

        EscritorioPrueba escritorio;
        ControlEditor control;
        // The controller gets a pointer it does not own. The session is declared earlier in the
        // function and is therefore destroyed after it.
        control.sesion = sesion.get();
        // Filled inside the callback, because the calendar being edited is within reach there, and
        // read after the proposal has been applied so that it holds the resulting changes.
        QJsonObject cambios;
        const ControlEditor::ResultadoCalendario hecho
            = control.cambiarCalendario(octavos, [&](CalendarioRodaje &c) {
                  propuesta.aplicar(c);
                  cambios = c.cambiosConfiguracion();
              });
        QVERIFY(hecho.ejecutado);
        // The result must report a configuration save exactly when there were changed arrays to
        // send.
        QCOMPARE(hecho.conConfiguracion, !cambios.isEmpty());
        // Only the arrays the proposal changed travel.
        QStringList cambiadas;
        // Compares one array of the original configuration with the calendar after applying. A key
        // the configuration lacks reads as an empty array, so it does not count as changed while
        // the calendar's list is empty too.
        const auto comparar = [&](const QString &clave, const QList<QJsonObject> &ahora) {
            QJsonArray arreglo;
            for (const QJsonObject &registro : ahora)
                arreglo.append(registro);
            if (!JsonIgual::iguales(produccion.configuracion.value(clave).toArray(), arreglo))
                cambiadas.append(clave);
        };
        // These three calls run in alphabetical order of their keys. QJsonObject::keys() returns
        // them sorted, and the QCOMPARE below compares the two lists position by position.
        comparar(u"calendario_banners"_s, primera.banners);
        comparar(u"calendario_duplicados"_s, primera.duplicados);
        comparar(u"grupos_escenas"_s, primera.grupos);
        QVERIFY(!cambiadas.isEmpty());
        QCOMPARE(cambios.keys(), cambiadas);
        // The lines are checked at once, against the calendar worked out locally before the
        // controller was involved.
        QCOMPARE(sesion->renglones(), primera.renglones);
        // The configuration arrives later than the lines, so this keeps processing events until
        // the number of banners matches, for at most 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(
            sesion->datosConfiguracion().value(u"calendario_banners"_s).toArray().size(),
            primera.banners.size(), 10000);
        // Checked after the wait, so that an alert raised while saving would be noticed as well.
        QVERIFY(escritorio.alertas().isEmpty());

        sesion->cambiarHistorial(false);
        // Compared through atributos(), because lines read back from the history repeat some keys
        // among their attributes and would not equal the earlier ones directly.
        QCOMPARE(atributos(sesion->renglones()), atributos(antes));
    }
};

REGISTRAR_PRUEBA(tst_PropuestaAgendaAplicar)
#include "tst_PropuestaAgendaAplicar.moc"
