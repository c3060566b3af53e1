/*
 * Checks ReportesDatos by building it from a small ready-made production, changed in memory where
 * a case needs it, and comparing its answers with literal values. Lists of strips, day lines and
 * groups are first flattened to short strings by the helpers, so one comparison covers order,
 * numbers and eighths together. Expected dates and closing texts are in Spanish and depend on a
 * language setting shared by the whole process, which is set before the first test and put back
 * after each one. The last test runs over a larger production and checks totals instead of
 * details.
 */
#include "ProduccionPrueba.h"

#include "produccion/ReportesDatos.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

ReportesDatos datosDe(const ProduccionPrueba &p)
{
    // The calendar gets an empty map of eighths, so the day total that
    // unaFilaRepetidaCuentaLaPrimera reads through cal() cannot come from this argument.
    return ReportesDatos(CalendarioRodaje(p.renglones, p.configuracion, {}), p.filas, p.catalogo,
                         p.colores, p.titulo);
}

// "3/4" for scene 3 of 4 eighths; days separated by " | ".
QString describir(const QList<ReportesDatos::Agendado> &agendados)
{
    QStringList dias;
    // Starts empty so that the first strip opens the first day. That strip needs a date that is
    // not empty, or dias.last() would run on an empty list.
    QString fecha;
    for (const ReportesDatos::Agendado &a : agendados) {
        // Only the previous date is compared, so a date that came back later would open a second
        // group and a wrong order would show in the string.
        if (a.fecha != fecha) {
            dias.append(QString());
            fecha = a.fecha;
        }
        // The reference is taken after the append, which could move the strings, and is used only
        // until the next turn of the loop.
        QString &dia = dias.last();
        dia += (dia.isEmpty() ? u""_s : u", "_s) + a.numero() + u'/' + QString::number(a.octavos());
    }
    return dias.join(u" | ");
}

// Strips by number, banners by their text, the end of a day as "fin <date>".
QString describir(const QList<ReportesDatos::Linea> &lineas)
{
    QStringList partes;
    for (const ReportesDatos::Linea &linea : lineas) {
        // The two get_if calls try a strip and a banner; whatever is left must be a Fin, because
        // std::get throws on another alternative.
        if (const auto *a = std::get_if<ReportesDatos::Agendado>(&linea))
            partes.append(a->numero());
        else if (const auto *banner = std::get_if<QJsonObject>(&linea))
            partes.append(banner->value("texto").toString());
        else
            partes.append(u"fin "_s + std::get<ReportesDatos::Fin>(linea).fecha);
    }
    return partes.join(u", ");
}

QString idioma(const QString &codigo)
{
    // AppleLanguages is the macOS preference for an application's languages. QSettings keeps it
    // beyond the test that writes it, so a test that changes it has to rely on cleanup() to return
    // to Spanish.
    QSettings().setValue(u"AppleLanguages"_s, QStringList {codigo});
    return codigo;
}

// Finds the strip of scenes 12 and 14 by the id of its first scene. The strip is returned by
// value, so a caller may pass a temporary ReportesDatos.
ReportesDatos::Agendado delGrupo(const ReportesDatos &datos)
{
    for (const ReportesDatos::Agendado &a : datos.agendados()) {
        if (a.item.escenaId == u"s12")
            return a;
    }
    // qFatal ends the process and does not return, so no value is needed after it.
    qFatal("the group strip is not scheduled");
}

QStringList nombres(const QList<ReportesDatos::Grupo> &grupos)
{
    QStringList lista;
    // The three texts go into a single arg() call, so a marker such as %2 inside a name is not
    // filled with the next text. The eighths are printed unreduced, two pages being 16/8, and the
    // dates follow the current language.
    for (const ReportesDatos::Grupo &g : grupos)
        lista.append(QStringLiteral("%1 %2-%3 %4d %5/8")
                         .arg(g.nombre, g.inicio, g.fin)
                         .arg(g.dias)
                         .arg(g.octavos));
    return lista;
}

} // namespace

// The columns of a QTest table store their values as metatypes. The macro specialises a Qt
// template, so it stands outside the anonymous namespace and ahead of the data functions that use
// the type.
Q_DECLARE_METATYPE(std::optional<QString>)

// The report data of a small production: which scenes are scheduled and in which order, what a
// day's lines and closing text say, the colours of strips and texts, summaries, groupings, cast
// and breakdown items, extras and dates.
class tst_ReportesDatos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { idioma(u"es"_s); }
    // Runs after every test function and every data row, also when a comparison has failed and
    // left the function early, so an English row cannot affect the texts of the next one.
    void cleanup() { idioma(u"es"_s); }

    void agendadosEnOrdenDeRodaje_data()
    {
        QTest::addColumn<std::optional<QString>>("unidad");
        QTest::addColumn<QString>("esperado");

        // The lunch banner, archived scene 6, unscheduled 11 and 13 and the banner-only day never
        // show; group 12 + 14 is one strip of 3 + 5 eighths, 7B has the eighths of 7.
        QTest::newRow("todas las unidades")
            << std::optional<QString>()
            << u"3/4, 4/2, 5/2 | 7/6, 12 · 14/8, 7B/6, 8/2 | 9/8, 10/8"_s;
        // Scene 8 is the only strip of the second unit; without it day 2 keeps 6 + 8 + 6 eighths.
        QTest::newRow("unidad principal")
            << std::optional(u"u_1"_s) << u"3/4, 4/2, 5/2 | 7/6, 12 · 14/8, 7B/6 | 9/8, 10/8"_s;
        QTest::newRow("segunda unidad") << std::optional(u"u_2"_s) << u"8/2"_s;
        // An unknown unit gives an empty list. Only an absent value stands for all the units.
        QTest::newRow("unidad que no existe") << std::optional(u"u_9"_s) << QString();
    }

    void agendadosEnOrdenDeRodaje()
    {
        QFETCH(std::optional<QString>, unidad);
        QFETCH(QString, esperado);
        QCOMPARE(describir(datosDe(ProduccionPrueba::pequena()).agendados(unidad)), esperado);
    }

    void unaFilaRepetidaCuentaLaPrimera()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The copy keeps the id s3 and differs in number and eighths, so each answer below tells
        // which of the two rows was used. The first one must win both in the row table and in the
        // calendar's totals.
        FilaEscena otra = p.filas.first();
        otra.numero = u"33"_s;
        otra.octavos = 40;
        p.filas.append(otra);
        const ReportesDatos datos = datosDe(p);

        QCOMPARE(datos.filas().value(u"s3"_s).numero, u"3");
        QCOMPARE(datos.agendados().first().numero(), u"3");
        // Day 1: 4 + 2 + 2 eighths, a page; 40 would make it 5 4/8.
        QCOMPARE(datos.cal().octavosDeDia(u"2024-02-05"_s, std::nullopt, {}), 8);
        QVERIFY2(datos.finDeDia(u"2024-02-05"_s).contains(u" - 1 Págs - "),
                 qPrintable(datos.finDeDia(u"2024-02-05"_s)));
    }

    void elGrupoReuneLoDeSusEscenas_data()
    {
        QTest::addColumn<QJsonValue>("tiempo12");
        QTest::addColumn<QJsonValue>("tiempo14");
        QTest::addColumn<QJsonValue>("resumen14");
        QTest::addColumn<QString>("resumen");
        QTest::addColumn<std::optional<QString>>("tiempo");

        // 45 + 80 minutes make 125, written 2:05. The empty summary of scene 14 is left out, so no
        // separator follows the X that scene 12 already has in the production.
        QTest::newRow("X y vacío; 0:45 y 1:20")
            << QJsonValue("0:45") << QJsonValue("1:20") << QJsonValue("") << u"X"_s
            << std::optional(u"2:05"_s);
        QTest::newRow("dos resúmenes") << QJsonValue("0:45") << QJsonValue("1:20")
                                       << QJsonValue("Y") << u"X / Y"_s << std::optional(u"2:05"_s);
        // With no times at all the merged scene must have no time key, which is why the expected
        // value is absent and not an empty text.
        QTest::newRow("sin tiempos: sin clave")
            << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
            << QJsonValue("") << u"X"_s << std::optional<QString>();
        // A word and a bare number both count as 0 minutes, and a total of 0 gives no key either.
        // The summary 7 is not text and is skipped like an empty one.
        QTest::newRow("tiempos ilegibles cuentan 0")
            << QJsonValue("mucho") << QJsonValue(90) << QJsonValue(7) << u"X"_s
            << std::optional<QString>();
        // A missing time adds nothing, and "1:" is read as one hour and no minutes.
        QTest::newRow("uno solo") << QJsonValue(QJsonValue::Undefined) << QJsonValue("1:")
                                  << QJsonValue("") << u"X"_s << std::optional(u"1:00"_s);
    }

    void elGrupoReuneLoDeSusEscenas()
    {
        QFETCH(QJsonValue, tiempo12);
        QFETCH(QJsonValue, tiempo14);
        QFETCH(QJsonValue, resumen14);
        QFETCH(QString, resumen);
        QFETCH(std::optional<QString>, tiempo);

        ProduccionPrueba p = ProduccionPrueba::pequena();
        const auto poner = [](Renglon *linea, const QString &clave, const QJsonValue &valor) {
            // QVERIFY returns from the lambda only: a missing line marks the test as failed, but
            // the calls after it still run.
            QVERIFY(linea);
            // An undefined value in the table means that the scene lacks the key, not that it
            // holds an empty value.
            if (valor.isUndefined())
                linea->resto.remove(clave);
            else
                linea->resto.insert(clave, valor);
        };
        poner(p.linea(u"s12"_s), u"tiempoRodaje"_s, tiempo12);
        poner(p.linea(u"s14"_s), u"tiempoRodaje"_s, tiempo14);
        poner(p.linea(u"s14"_s), u"resumen"_s, resumen14);

        const ReportesDatos::Agendado grupo = delGrupo(datosDe(p));
        QCOMPARE(grupo.numero(), u"12 · 14");
        // 3 eighths of scene 12 and 5 of scene 14.
        QCOMPARE(grupo.octavos(), 8);
        QCOMPARE(grupo.miembros.size(), 2);
        // The merged line keeps the identity of the first scene; only its summary, time and
        // breakdown are gathered from both.
        QCOMPARE(grupo.escena.id, u"s12");
        QCOMPARE(grupo.escena.resto.value("resumen").toString(), resumen);
        const QJsonValue leido = grupo.escena.resto.value("tiempoRodaje");
        // Tells a missing key from an empty text, which toString() alone would turn into the same
        // answer.
        QCOMPARE(leido.isUndefined() ? std::optional<QString>() : std::optional(leido.toString()),
                 tiempo);
        // The members' breakdown, repeated elements kept: two of 12, two of 14.
        QCOMPARE(grupo.escena.resto.value("elementosDesglose").toArray().size(), 4);
        // Other attributes stay those of the strip's own scene.
        QCOMPARE(grupo.escena.resto.value("fechaRodaje").toString(), u"2024-02-06");
    }

    void elDuplicadoLlevaSuLetra()
    {
        // The list needs a name because the iterator found below points into it.
        const QList<ReportesDatos::Agendado> lista
            = datosDe(ProduccionPrueba::pequena()).agendados();
        const auto duplicado = std::find_if(lista.begin(), lista.end(), [](const auto &a) {
            return a.item.tipo == CalendarioRodaje::Tipo::duplicado;
        });
        QVERIFY(duplicado != lista.end());
        // The duplicate of scene 7 adds a letter to its number but takes its 6 eighths whole, and
        // it is scheduled on the same day here.
        QCOMPARE(duplicado->numero(), u"7B");
        QCOMPARE(duplicado->octavos(), 6);
        // Compares the whole line with a fresh copy of the production, so an attribute changed on
        // the way to the strip would show.
        QCOMPARE(duplicado->fecha, u"2024-02-06");
        // A single scene keeps its line as it is.
        QCOMPARE(duplicado->escena, *ProduccionPrueba::pequena().linea(u"s7"_s));
    }

    // Each expected text is the full sequence of a unit. A day ends with one closing line after
    // its last strip, and banners stand at their place among the strips, as the lunch does between
    // scenes 3 and 4.
    void laSecuenciaDeLosDias_data()
    {
        QTest::addColumn<std::optional<QString>>("unidad");
        QTest::addColumn<QString>("esperado");

        // The archived banner and the day holding only a banner never show.
        QTest::newRow("todas las unidades")
            << std::optional<QString>()
            << u"3, COMIDA, 4, 5, fin 2024-02-05, 7, 12 · 14, 7B, 8, fin 2024-02-06, 9, 10, "
               "fin 2024-02-07"_s;
        // Losing scene 8 removes one strip, but day 2 still closes because other strips of the
        // unit remain.
        QTest::newRow("unidad principal")
            << std::optional(u"u_1"_s)
            << u"3, COMIDA, 4, 5, fin 2024-02-05, 7, 12 · 14, 7B, fin 2024-02-06, 9, 10, "
               "fin 2024-02-07"_s;
        // Days of the main unit's strips give nothing for the second, not even their lunch.
        QTest::newRow("segunda unidad") << std::optional(u"u_2"_s) << u"8, fin 2024-02-06"_s;
    }

    void laSecuenciaDeLosDias()
    {
        QFETCH(std::optional<QString>, unidad);
        QFETCH(QString, esperado);
        QCOMPARE(describir(datosDe(ProduccionPrueba::pequena()).secuencia(unidad)), esperado);
    }

    void elFinDelDia_data()
    {
        QTest::addColumn<QJsonValue>("inicio");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<std::optional<QString>>("unidad");
        QTest::addColumn<QString>("esperado");

        // Scenes 9 and 10 have 8 eighths each, 16 in all, which are written as 2 whole pages
        // without a fraction. The start on 5 February makes the 7th day 3.
        QTest::newRow("día 3")
            << QJsonValue("2024-02-05") << u"2024-02-07"_s << std::optional<QString>()
            << u"Fin del Día 3 de rodaje. - Miércoles, 7 de Febrero de 2024 - 2 Págs - "
               "Tiempo estimado: 1:30"_s;
        // 7, 12 · 14 and 7B: 6 + 8 + 6 eighths, 0:30 + 2:05 + 0:30.
        QTest::newRow("día 2, unidad principal")
            << QJsonValue("2024-02-05") << u"2024-02-06"_s << std::optional(u"u_1"_s)
            << u"Fin del Día 2 de rodaje. - Martes, 6 de Febrero de 2024 - 2 4/8 Págs - "
               "Tiempo estimado: 3:05"_s;
        // 4 + 2 + 2 eighths are exactly one page, and the plural "Págs" stays even for 1.
        QTest::newRow("día 1 con su comida")
            << QJsonValue("2024-02-05") << u"2024-02-05"_s << std::optional<QString>()
            << u"Fin del Día 1 de rodaje. - Lunes, 5 de Febrero de 2024 - 1 Págs - "
               "Tiempo estimado: 1:00"_s;
        // Without a usable start the day has no number and the text changes to the plain form; the
        // date, pages and time stay as in the first row.
        QTest::newRow("sin fecha de inicio")
            << QJsonValue(QJsonValue::Undefined) << u"2024-02-07"_s << std::optional<QString>()
            << u"Fin del día de rodaje. - Miércoles, 7 de Febrero de 2024 - 2 Págs - "
               "Tiempo estimado: 1:30"_s;
        // A shooting date earlier than the start gets no number instead of zero or a negative one.
        QTest::newRow("antes del inicio")
            << QJsonValue("2024-03-01") << u"2024-02-07"_s << std::optional<QString>()
            << u"Fin del día de rodaje. - Miércoles, 7 de Febrero de 2024 - 2 Págs - "
               "Tiempo estimado: 1:30"_s;
        // The digits look like a date but the value is a JSON number, and only text is taken as a
        // start.
        QTest::newRow("inicio que no es fecha")
            << QJsonValue(20240205) << u"2024-02-07"_s << std::optional<QString>()
            << u"Fin del día de rodaje. - Miércoles, 7 de Febrero de 2024 - 2 Págs - "
               "Tiempo estimado: 1:30"_s;
    }

    void elFinDelDia()
    {
        QFETCH(QJsonValue, inicio);
        QFETCH(QString, fecha);
        QFETCH(std::optional<QString>, unidad);
        QFETCH(QString, esperado);

        ProduccionPrueba p = ProduccionPrueba::pequena();
        if (inicio.isUndefined())
            p.configuracion.remove(u"calendario_fecha_inicio_prod");
        else
            p.configuracion.insert(u"calendario_fecha_inicio_prod", inicio);
        // The pages and time counted are those of the unit passed here, which is how day 2 gives 2
        // 4/8 for the main unit: 20 eighths, without the 2 of scene 8.
        QCOMPARE(datosDe(p).finDeDia(fecha, unidad), esperado);
    }

    void elColorDeCadaTira_data()
    {
        QTest::addColumn<QString>("escena");
        QTest::addColumn<QColor>("esperado");

        // QColor compares 16-bit components, so the expected grey is made from the same 0.83
        // fractions; an 8-bit grey that looks alike would not be equal.
        const QColor gris = QColor::fromRgbF(0.83f, 0.83f, 0.83f);
        QTest::newRow("amarillo de su tipo") << u"s3"_s << QColor(255, 255, 0);
        QTest::newRow("verde de su tipo") << u"s4"_s << QColor(0, 255, 0);
        // The colour stored for this scene's type is text that names no colour, and the strip
        // falls back to grey just as it does for a type without an entry.
        QTest::newRow("texto que no es color") << u"s7"_s << gris;
        QTest::newRow("clave sin color") << u"s9"_s << gris;
    }

    void elColorDeCadaTira()
    {
        QFETCH(QString, escena);
        QFETCH(QColor, esperado);

        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The row is picked by position, so a row added before it in pequena() would move this
        // change to another scene.
        p.filas[6].clave = u"clave-desconocida"_s; // scene 9
        const ReportesDatos datos = datosDe(p);
        const QList<ReportesDatos::Agendado> lista = datos.agendados();
        const auto agendado = std::find_if(lista.begin(), lista.end(),
                                           [&](const auto &a) { return a.item.id == escena; });
        QVERIFY(agendado != lista.end());
        QCOMPARE(datos.color(*agendado), esperado);
    }

    // The answer is dark text above a luma of 0.6 and white text at or below it, with black kept
    // for an invalid colour.
    void elTextoSobreUnFondo_data()
    {
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("esperado");

        const QColor oscuro(31, 41, 55);
        QTest::newRow("amarillo") << QColor(Qt::yellow) << oscuro;
        QTest::newRow("azul") << QColor(Qt::blue) << QColor(Qt::white);
        // Pure green fixes the weights: with 0.587 for green its luma stays under 0.6 and the text
        // is white, whereas a weight of 0.7152 would make it dark.
        QTest::newRow("verde") << QColor(Qt::green) << QColor(Qt::white);
        // 0.6 on all three components: the luma is exactly the threshold.
        QTest::newRow("luma justo 0.6")
            << QColor::fromRgba64(39321, 39321, 39321) << QColor(Qt::white);
        // 0.6 × 65535 is 39321, so this is the smallest step above the threshold that 16-bit
        // components allow.
        QTest::newRow("apenas por encima") << QColor::fromRgba64(39322, 39322, 39322) << oscuro;
        QTest::newRow("blanco") << QColor(Qt::white) << oscuro;
        QTest::newRow("gris de tira sin color") << QColor::fromRgbF(0.83f, 0.83f, 0.83f) << oscuro;
        // The same yellow as the first row but stored as hue, saturation and value, so it must be
        // converted before its luma is worked out.
        QTest::newRow("de otro espacio de color") << QColor::fromHsv(60, 255, 255) << oscuro;
        QTest::newRow("color inválido") << QColor() << QColor(Qt::black);
    }

    void elTextoSobreUnFondo()
    {
        QFETCH(QColor, fondo);
        QFETCH(QColor, esperado);
        QCOMPARE(ReportesDatos::contraste(fondo), esperado);
    }

    void resumenesPorEntrada()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());

        // The revolver is in both members of the group: the strip counts once.
        const QHash<QString, ReportesDatos::Resumen> props = datos.resumen({u"Props"_s});
        // The summary is keyed by catalogue id, so the torch, a prop without a catalogue entry,
        // does not appear.
        QCOMPARE(props.keys(), QStringList {u"p1"_s});
        QCOMPARE(props.value(u"p1"_s).escenas, QStringList {u"12 · 14"_s});
        QCOMPARE(props.value(u"p1"_s).octavos, 8);
        QCOMPARE(props.value(u"p1"_s).fechas, QStringList {u"2024-02-06"_s});
        QCOMPARE(props.value(u"p1"_s).sets, QStringList {u"AVENIDA"_s});

        // Ana María is in scenes 3 and 7, and so in the duplicate 7B too.
        const ReportesDatos::Resumen ana = datos.resumen({u"Reparto"_s}).value(u"c1"_s);
        // Strips are listed in shooting order and each one counts, the duplicate included, so its
        // 6 eighths are added again. Dates and sets are listed once, although 7 and 7B share both.
        QCOMPARE(ana.escenas, (QStringList {u"3"_s, u"7"_s, u"7B"_s}));
        QCOMPARE(ana.fechas, (QStringList {u"2024-02-05"_s, u"2024-02-06"_s}));
        QCOMPARE(ana.octavos, 4 + 6 + 6);
        QCOMPARE(ana.sets, (QStringList {u"CASA DE ANA"_s, u"CALLE"_s}));
    }

    void resumenPorUnidad_data()
    {
        QTest::addColumn<QStringList>("categorias");
        QTest::addColumn<std::optional<QString>>("unidad");
        QTest::addColumn<QStringList>("entradas");

        // The location is found through the heading's reference.
        QTest::newRow("locaciones, todas")
            << QStringList {u"Locaciones"_s} << std::optional<QString>() << QStringList {u"l1"_s};
        QTest::newRow("locaciones, unidad principal")
            << QStringList {u"Locaciones"_s} << std::optional(u"u_1"_s) << QStringList {u"l1"_s};
        // Scene 8, the only strip of this unit, refers to no catalogued location.
        QTest::newRow("locaciones, segunda unidad")
            << QStringList {u"Locaciones"_s} << std::optional(u"u_2"_s) << QStringList {};
        // Fausto has no cast id but is needed; Carla's scene 4 and Elena's 5 are scheduled.
        QTest::newRow("reparto, todas")
            << QStringList {u"Reparto"_s} << std::optional<QString>()
            << QStringList {u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s, u"c6"_s};
        QTest::newRow("extras") << QStringList {u"Extras"_s} << std::optional<QString>()
                                << QStringList {u"x1"_s};
        // Props listed in scenes are of another category than cast.
        QTest::newRow("categoría sin escenas")
            << QStringList {u"Vehículos"_s} << std::optional<QString>() << QStringList {};
    }

    void resumenPorUnidad()
    {
        QFETCH(QStringList, categorias);
        QFETCH(std::optional<QString>, unidad);
        QFETCH(QStringList, entradas);

        QStringList claves
            = datosDe(ProduccionPrueba::pequena())
                  .resumen(QSet<QString>(categorias.begin(), categorias.end()), unidad)
                  .keys();
        // A QHash returns its keys in no fixed order, so they are sorted before the comparison.
        claves.sort();
        QCOMPARE(claves, entradas);
    }

    void agrupaciones()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());

        // In the prop grouping the group strip's eighths count once per member listing.
        const QStringList porProp
            = nombres(datos.agrupar([&](const auto &a) { return datos.porProp(a); }));
        // Two listings of the revolver in one strip of 8 eighths give 16/8, yet still one day.
        // This differs from resumen(), where the same strip counts once.
        QCOMPARE(porProp,
                 (QStringList {u"Linterna 6 feb 2024-6 feb 2024 1d 8/8"_s,
                               u"Revólver 6 feb 2024-6 feb 2024 1d 16/8"_s}));

        // Only scene 3 carries a catalogued location.
        QCOMPARE(nombres(datos.agrupar([&](const auto &a) { return datos.porLocacion(a); })),
                 QStringList {u"Casa De Ana 5 feb 2024-5 feb 2024 1d 4/8"_s});

        // CASA and Casa are two keys, both named Casa; the second unit's AZOTEA is there too.
        const QStringList porSet = nombres(datos.agrupar(&ReportesDatos::porSet));
        // The groups come sorted by name: Avenida, Azotea, Calle, Casa twice, Casa De Ana and
        // Oficina. Their eighths add up to 8 + 2 + 12 + 2 + 2 + 4 + 16 = 46, the total of all the
        // strips, because a strip has one set.
        QCOMPARE(porSet.size(), 7);
        QCOMPARE(porSet.first(), u"Avenida 6 feb 2024-6 feb 2024 1d 8/8");
        QCOMPARE(porSet.at(1), u"Azotea 6 feb 2024-6 feb 2024 1d 2/8");
        QCOMPARE(porSet.mid(3, 2),
                 (QStringList {u"Casa 5 feb 2024-5 feb 2024 1d 2/8"_s,
                               u"Casa 5 feb 2024-5 feb 2024 1d 2/8"_s}));
        QCOMPARE(porSet.last(), u"Oficina 7 feb 2024-7 feb 2024 1d 16/8");
        // 7 and 7B share the date: one day, both strips' eighths.
        QCOMPARE(porSet.at(2), u"Calle 6 feb 2024-6 feb 2024 1d 12/8");
        QCOMPARE(porSet.at(5), u"Casa De Ana 5 feb 2024-5 feb 2024 1d 4/8");
    }

    void unGrupoDeVariasFechas()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // Scene 9 moves two days earlier while scene 10 stays on the 7th. The group then runs from
        // the 5th to the 7th but counts 2 days, since only dates with a strip count and the 6th
        // has none.
        p.linea(u"s9"_s)->resto.insert(u"fechaRodaje", u"2024-02-05"_s);
        const ReportesDatos datos = datosDe(p);
        QVERIFY(nombres(datos.agrupar(&ReportesDatos::porSet))
                    .contains(u"Oficina 5 feb 2024-7 feb 2024 2d 16/8"_s));
    }

    void repartoEnOrdenDeId()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        QStringList ids;
        for (const QJsonObject &entrada : datos.repartoConId())
            ids.append(entrada.value("personajeId").toString());
        // Fausto has no cast id and is left out.
        QCOMPARE(ids, (QStringList {u"1"_s, u"2"_s, u"3"_s, u"10"_s, u"x"_s}));
    }

    void idsDelRepartoDeUnaEscena_data()
    {
        QTest::addColumn<QStringList>("catalogoIds");
        QTest::addColumn<QStringList>("esperado");

        // The listed entries have the ids 10, 2, x and 1 in that order, so the row shows that the
        // answer is sorted and does not follow the breakdown.
        QTest::newRow("10, 2, x, 1") << QStringList {u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s}
                                     << QStringList {u"1"_s, u"2"_s, u"10"_s, u"x"_s};
        QTest::newRow("repetido una vez")
            << QStringList {u"c1"_s, u"c1"_s, u"c5"_s} << QStringList {u"1"_s, u"3"_s};
        // c6 is in the catalogue without a cast id and "nadie" is not in it; both are skipped
        // without leaving a gap.
        QTest::newRow("sin id y sin entrada")
            << QStringList {u"c6"_s, u"nadie"_s, u"c3"_s} << QStringList {u"2"_s};
        // Each element built by the test says it is cast, but p1 is a prop in the catalogue and
        // must give no id.
        QTest::newRow("una entrada que no es reparto") << QStringList {u"p1"_s} << QStringList {};
    }

    void idsDelRepartoDeUnaEscena()
    {
        QFETCH(QStringList, catalogoIds);
        QFETCH(QStringList, esperado);

        QJsonArray elementos;
        for (const QString &id : catalogoIds)
            elementos.append(QJsonObject {{"categoria", "Reparto"}, {"catalogoId", id}});
        // The scene exists only here, not in the production: castIds needs just its breakdown and
        // the catalogue.
        const Renglon escena(u"e"_s, u"scene_heading"_s, {}, std::nullopt,
                             {{"elementosDesglose", elementos}});
        QCOMPARE(datosDe(ProduccionPrueba::pequena()).castIds(escena), esperado);
    }

    void castIdsDeUnGrupoSonLosDeSusEscenas()
    {
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        // Scenes 12 and 14 are read through their merged breakdown, and the only cast id found
        // there is 10.
        QCOMPARE(datos.castIds(delGrupo(datos).escena), QStringList {u"10"_s});
    }

    void itemsDeUnaEscena_data()
    {
        QTest::addColumn<QString>("escena");
        QTest::addColumn<QStringList>("categorias");
        QTest::addColumn<QStringList>("esperado");

        // Cast asked for alone is numbered and follows the value of the id, so 3 comes before 10.
        QTest::newRow("reparto de 3") << u"s3"_s << QStringList {u"Reparto"_s}
                                      << QStringList {u"3. Ana María"_s, u"10. Bruno"_s};
        // DIEGO's id is x and FAUSTO has none: both after the numbered cast.
        QTest::newRow("reparto de 5") << u"s5"_s << QStringList {u"Reparto"_s}
                                      << QStringList {u"1. Elena"_s, u"x. Diego"_s, u"FAUSTO"_s};
        // The group's merged line: the revolver of both members once, the uncatalogued torch.
        QTest::newRow("props del grupo")
            << u"s12"_s << QStringList {u"Props"_s} << QStringList {u"Revólver"_s, u"Linterna"_s};
        QTest::newRow("notas: la locación referida")
            << u"s3"_s << QStringList {u"Varios"_s, u"Locaciones"_s}
            << QStringList {u"Casa de Ana"_s};
        // When cast is requested together with another category its ids are left out, although
        // this member has one, and the name keeps its capitals.
        QTest::newRow("extras y reparto no numeran")
            << u"s4"_s << QStringList {u"Reparto"_s, u"Extras"_s}
            << QStringList {u"CARLA"_s, u"Figurantes"_s};
    }

    void itemsDeUnaEscena()
    {
        QFETCH(QString, escena);
        QFETCH(QStringList, categorias);
        QFETCH(QStringList, esperado);

        // The scene passed to items() comes from the scheduled strip and not from the production,
        // so that s12 gives the merged breakdown of its group.
        const ReportesDatos datos = datosDe(ProduccionPrueba::pequena());
        const QList<ReportesDatos::Agendado> lista = datos.agendados();
        const auto agendado = std::find_if(lista.begin(), lista.end(),
                                           [&](const auto &a) { return a.item.id == escena; });
        QVERIFY(agendado != lista.end());
        // Turning the categories into a set drops their order, so the order of the result has to
        // come from items() itself.
        QCOMPARE(datos.items(agendado->escena, QSet<QString>(categorias.begin(), categorias.end())),
                 esperado);
    }

    void lasCajasDeLaHoja()
    {
        const QList<ReportesDatos::Caja> &cajas = ReportesDatos::cajasBreakdown();
        QCOMPARE(cajas.size(), 14);
        QCOMPARE(cajas.at(11).titulo, u"Notas");
        QCOMPARE(cajas.at(11).categorias, (QSet<QString> {u"Varios"_s, u"Locaciones"_s}));
        QSet<QString> todas;
        for (const ReportesDatos::Caja &caja : cajas)
            todas.unite(caja.categorias);
        // The union shows that no category was lost from all the boxes. A category put in two
        // boxes would leave the total at 21.
        QCOMPARE(todas.size(), 21);
    }

    // A number counts only at the start of the text, after optional spaces or tabs. Text without a
    // readable number stands for one extra, so 1 is the answer for all the unreadable cases, while
    // a written 0 is kept.
    void cantidadDeExtras_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("cantidad");

        QTest::newRow("espacios, 12 y palabra") << u"  12 figurantes"_s << qint64(12);
        QTest::newRow("tabulador") << u"\t7\t"_s << qint64(7);
        QTest::newRow("sin número") << u"figurantes"_s << qint64(1);
        QTest::newRow("vacío") << QString() << qint64(1);
        QTest::newRow("cero") << u"0"_s << qint64(0);
        // The fraction spoils the whole number: the answer is not 3.
        QTest::newRow("fracción") << u"3½"_s << qint64(1);
        // Only the digits 0 to 9 are read, although the text starts with a digit of another
        // script.
        QTest::newRow("cifras árabes") << u"٣ extras"_s << qint64(1);
        // Too large for 64 bits, so it counts as unreadable and is neither cut to the maximum nor
        // wrapped around.
        QTest::newRow("veinte nueves") << u"99999999999999999999"_s << qint64(1);
        QTest::newRow("el mayor entero")
            << u"9223372036854775807 y más"_s << qint64(9223372036854775807);
        // A line break is not among the blanks skipped in front, unlike the tab above.
        QTest::newRow("salto de línea delante") << u"\n5"_s << qint64(1);
        QTest::newRow("signo") << u"-5"_s << qint64(1);
    }

    void cantidadDeExtras()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, cantidad);
        QCOMPARE(ReportesDatos::cantidadExtras(texto), cantidad);
    }

    void fechas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<std::optional<QString>>("fecha");
        QTest::addColumn<QString>("corta");
        QTest::addColumn<QString>("larga");

        QTest::newRow("es") << u"es"_s << std::optional(u"2024-02-05"_s) << u"5 feb 2024"_s
                            << u"Lunes, 5 de Febrero de 2024"_s;
        QTest::newRow("en") << u"en"_s << std::optional(u"2024-02-05"_s) << u"Feb 5, 2024"_s
                            << u"Monday, February 5, 2024"_s;
        // Month and day may come without their leading zeros and give the same texts.
        QTest::newRow("es, sin ceros") << u"es"_s << std::optional(u"2024-2-5"_s) << u"5 feb 2024"_s
                                       << u"Lunes, 5 de Febrero de 2024"_s;
        QTest::newRow("es, ninguna")
            << u"es"_s << std::optional<QString>() << QString() << QString();
        QTest::newRow("en, vacía") << u"en"_s << std::optional(QString()) << QString() << QString();
        // An incomplete date has no short form, but the long form returns the text as it came, so
        // what was typed is not lost.
        QTest::newRow("es, año y mes")
            << u"es"_s << std::optional(u"2024-02"_s) << QString() << u"2024-02"_s;
        QTest::newRow("es, mañana")
            << u"es"_s << std::optional(u"mañana"_s) << QString() << u"mañana"_s;
        QTest::newRow("en, mañana")
            << u"en"_s << std::optional(u"mañana"_s) << QString() << u"mañana"_s;
    }

    void fechas()
    {
        QFETCH(QString, codigo);
        QFETCH(std::optional<QString>, fecha);
        QFETCH(QString, corta);
        QFETCH(QString, larga);

        // The rows switch between Spanish and English within one process, so both functions must
        // follow the setting as it is at the time of the call.
        idioma(codigo);
        QCOMPARE(ReportesDatos::fechaCorta(fecha), corta);
        // The long form takes a plain text, so an absent date is passed as an empty one and must
        // come back empty.
        QCOMPARE(ReportesDatos::fechaLarga(fecha.value_or(QString())), larga);
    }

    // Wrong types and missing records make the answers smaller; nothing fails.
    void losDatosMalformadosSeSaltan()
    {
        ProduccionPrueba p = ProduccionPrueba::pequena();
        // The line of scene 10 stays in the script; only its row goes, so the two sources
        // disagree.
        p.filas.removeIf([](const FilaEscena &f) { return f.id == u"s10"; });
        p.linea(u"s3"_s)->resto.insert(u"elementosDesglose", u"ANA"_s);
        // Three elements: a number instead of an object, an object whose category is a number, and
        // a correct one. Only the last may count, which gives the single cast id 2 further down.
        p.linea(u"s4"_s)->resto.insert(
            u"elementosDesglose",
            QJsonArray {7, QJsonObject {{"categoria", 5}, {"catalogoId", "c3"}},
                        QJsonObject {{"categoria", "Reparto"}, {"catalogoId", "c3"}}});
        // One entry has no id and the other has a number for it. Neither has a cast id, so the
        // cast list checked at the end keeps its five members.
        p.catalogo.prepend(QJsonObject {{"categoria", "Reparto"}, {"nombre", "SIN ID"}});
        p.catalogo.append(QJsonObject {{"id", 3}, {"categoria", "Reparto"}, {"nombre", "NÚMERO"}});
        // Begins with # like a colour but g is no hexadecimal digit. Scene 3, yellow in
        // elColorDeCadaTira, therefore turns grey.
        p.colores.insert(u"int-dia"_s, u"#ggg"_s);
        const ReportesDatos datos = datosDe(p);

        // Scene 10 has no row: it is no scheduled scene, and day 3 still closes after 9.
        QCOMPARE(describir(datos.agendados()),
                 u"3/4, 4/2, 5/2 | 7/6, 12 · 14/8, 7B/6, 8/2 | 9/8"_s);
        QVERIFY(describir(datos.secuencia()).endsWith(u"9, fin 2024-02-07"));
        // Scene 3's breakdown is no list; scene 4's keeps its records with a text category.
        QCOMPARE(datos.castIds(*p.linea(u"s3"_s)), QStringList {});
        QCOMPARE(datos.castIds(*p.linea(u"s4"_s)), QStringList {u"2"_s});
        QCOMPARE(datos.resumen({u"Reparto"_s}).value(u"c3"_s).escenas, QStringList {u"4"_s});
        // Scene 3 was the first in this member's summary; with its breakdown unreadable it must
        // disappear from it.
        QVERIFY(!datos.resumen({u"Reparto"_s}).value(u"c1"_s).escenas.contains(u"3"_s));
        QCOMPARE(datos.color(datos.agendados().first()), QColor::fromRgbF(0.83f, 0.83f, 0.83f));
        QCOMPARE(datos.repartoConId().size(), 5);
    }

    void laProduccionDeReferencia()
    {
        const ProduccionPrueba p = ProduccionPrueba::grande();
        qsizetype encabezados = 0;
        for (const Renglon &r : p.renglones)
            encabezados += r.tipo == u"scene_heading";
        // Guards the equality below, which a production with few or no headings would meet without
        // proving much.
        QVERIFY(encabezados > 50);
        const ReportesDatos datos = datosDe(p);

        QCOMPARE(datos.cal().fechasConStrips().size(), 24);
        // Every heading of this production is scheduled and none is grouped or duplicated, so
        // strips and headings are equal in number.
        QCOMPARE(datos.agendados().size(), encabezados);
        QCOMPARE(datos.repartoConId().size(), 40);
        const QList<ReportesDatos::Linea> secuencia = datos.secuencia();
        // One closing line for each of the 24 dates, so no day is closed twice or left open.
        QCOMPARE(std::count_if(
                     secuencia.begin(), secuencia.end(),
                     [](const auto &l) { return std::holds_alternative<ReportesDatos::Fin>(l); }),
                 24);
        // 24 dates in a row from Monday 4 March: the three Sundays among them are days off, so
        // the last date is shooting day 21.
        QVERIFY(std::get<ReportesDatos::Fin>(secuencia.last())
                    .texto.startsWith(u"Fin del Día 21 de rodaje."));
        // As many entries as there are cast members, so each of them is needed in at least one
        // scheduled scene.
        QCOMPARE(datos.resumen({u"Reparto"_s}).size(), 40);
    }
};

REGISTRAR_PRUEBA(tst_ReportesDatos)
#include "tst_ReportesDatos.moc"
