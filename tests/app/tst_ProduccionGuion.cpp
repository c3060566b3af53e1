#include "produccion/ProduccionGuion.h"

#include "ajustes/ConfiguracionCalendario.h"
#include "calendario/CeldaDia.h"
#include "calendario/MesCalendario.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/ReportesDatos.h"
#include "produccion/StripboardCalendario.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Renglon encabezado(const QString &id, const QString &texto, const std::optional<QString> &fecha)
{
    Renglon r(id, u"scene_heading"_s, {Tramo {texto, {}}});
    if (fecha)
        r.resto.insert(u"fechaRodaje"_s, *fecha);
    return r;
}

FilaEscena fila(const QString &id, const QString &numero, qint64 octavos)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.octavos = octavos;
    return f;
}

// Monday 7 December 2026 is the first shooting day; Sundays are off unless marked otherwise.
QJsonObject configuracion(const QJsonObject &especiales = {})
{
    QJsonObject c {{"calendario_fecha_inicio_prod", "2026-12-07"},
                   {"calendario_dias_libres_semana", QJsonArray {0}}};
    if (!especiales.isEmpty())
        c.insert(u"calendario_dias_especiales"_s, especiales);
    return c;
}

} // namespace

// The session's production model: what it caches, when it says it changed, and the day numbers,
// month titles and end-of-day lines every production view takes from it.
class tst_ProduccionGuion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

    void usarIdioma(const QString &idioma)
    {
        QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_ProduccionGuion"_s);
    }
    void cleanup()
    {
        QSettings().remove(u"AppleLanguages"_s);
        QLocale::setDefault(QLocale::system());
    }

    // Reads build on first use and follow every input at once; the changes of one turn are
    // announced once, and a value equal to the one held announces nothing.
    void unAvisoPorVuelta()
    {
        ProduccionGuion modelo;
        QSignalSpy avisos(&modelo, &ProduccionGuion::cambiada);
        modelo.setRenglones({encabezado(u"e1"_s, u"INT. CASA - DÍA"_s, std::nullopt)});
        modelo.setConfiguracion(configuracion());
        modelo.setFilas({fila(u"e1"_s, u"1"_s, 12)});
        QCOMPARE(modelo.calendario().items(std::nullopt).size(), 1);
        QCOMPARE(modelo.calendario().octavos.value(u"e1"_s), 12);

        modelo.setRenglones({encabezado(u"e1"_s, u"INT. CASA - DÍA"_s, u"2026-12-08"_s)});
        // The read right after a change already sees it, before any announcement.
        QVERIFY(modelo.calendario().items(std::nullopt).isEmpty());
        QCOMPARE(modelo.calendario().items(u"2026-12-08"_s).size(), 1);
        QCOMPARE(avisos.size(), 0);
        QTRY_COMPARE(avisos.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(avisos.size(), 1);

        modelo.setConfiguracion(configuracion());
        modelo.setFilas({fila(u"e1"_s, u"1"_s, 12)});
        QCoreApplication::processEvents();
        QCOMPARE(avisos.size(), 1);
    }

    // The first row of a scene id gives its eighths and number, as the scene index lists it.
    void elPrimerRenglonDecide()
    {
        ProduccionGuion modelo;
        modelo.setFilas(
            {fila(u"a"_s, u"1"_s, 3), fila(u"b"_s, u"2"_s, 9), fila(u"a"_s, u"7"_s, 40)});
        QCOMPARE(modelo.octavos().value(u"a"_s), 3);
        QCOMPARE(modelo.numeros().value(u"a"_s), u"1"_s);
        QCOMPARE(modelo.numeros().value(u"b"_s), u"2"_s);
        modelo.setFilas({fila(u"a"_s, u"5"_s, 16)});
        QCOMPARE(modelo.octavos().value(u"a"_s), 16);
        QVERIFY(!modelo.numeros().contains(u"b"_s));
    }

    // Only days strips may be placed on are shooting days. Days off, travel days and weekly days
    // off take no number and the next working day carries on the count; a holiday is worked.
    void numeroDeDia_data()
    {
        QTest::addColumn<QJsonObject>("especiales");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<qint64>("numero"); // 0: none

        QTest::newRow("primer día") << QJsonObject {} << u"2026-12-07"_s << qint64(1);
        QTest::newRow("sábado") << QJsonObject {} << u"2026-12-12"_s << qint64(6);
        QTest::newRow("domingo libre") << QJsonObject {} << u"2026-12-13"_s << qint64(0);
        QTest::newRow("lunes tras el domingo") << QJsonObject {} << u"2026-12-14"_s << qint64(7);
        QTest::newRow("tres semanas") << QJsonObject {} << u"2026-12-28"_s << qint64(19);
        QTest::newRow("antes del inicio") << QJsonObject {} << u"2026-12-06"_s << qint64(0);
        QTest::newRow("sin fecha") << QJsonObject {} << u"mañana"_s << qint64(0);
        const QJsonObject miercolesLibre {{"2026-12-09", "libre"}};
        QTest::newRow("día libre") << miercolesLibre << u"2026-12-09"_s << qint64(0);
        QTest::newRow("tras un día libre") << miercolesLibre << u"2026-12-10"_s << qint64(3);
        const QJsonObject viaje {{"2026-12-08", "viaje"}};
        QTest::newRow("tras un viaje") << viaje << u"2026-12-14"_s << qint64(6);
        const QJsonObject domingoFeriado {{"2026-12-13", "feriado"}};
        QTest::newRow("domingo feriado") << domingoFeriado << u"2026-12-13"_s << qint64(7);
        QTest::newRow("tras el feriado") << domingoFeriado << u"2026-12-14"_s << qint64(8);
        const QJsonObject fueraDelTramo {{"2026-12-20", "libre"}, {"2026-12-01", "viaje"}};
        QTest::newRow("marcas fuera del tramo") << fueraDelTramo << u"2026-12-14"_s << qint64(7);
    }
    void numeroDeDia()
    {
        QFETCH(QJsonObject, especiales);
        QFETCH(QString, fecha);
        QFETCH(qint64, numero);
        ProduccionGuion modelo;
        modelo.setConfiguracion(configuracion(especiales));
        const std::optional<qint64> esperado
            = numero ? std::optional<qint64>(numero) : std::nullopt;
        QCOMPARE(modelo.numeroDeDia(fecha), esperado);
        // The count the rule describes, walked out day by day.
        if (esperado) {
            qint64 contados = 0;
            for (QDate d(2026, 12, 7); d <= QDate::fromString(fecha, Qt::ISODate); d = d.addDays(1))
                if (modelo.calendario().puedeAgendar(d.toString(Qt::ISODate)))
                    ++contados;
            QCOMPARE(contados, numero);
        }
    }

    // With a Sunday off between two shooting days, the calendar cell, the day out of days, the
    // scheduled stripboard's end-of-day row and the report's end-of-day line give one number to
    // each date.
    void unNumeroEnTodasLasVistas()
    {
        usarIdioma(u"es"_s);
        ProduccionGuion modelo;
        modelo.setConfiguracion(configuracion());
        modelo.setRenglones({encabezado(u"e0"_s, u"INT. BAR - DÍA"_s, u"2026-12-07"_s),
                             encabezado(u"e1"_s, u"INT. CASA - DÍA"_s, u"2026-12-12"_s),
                             encabezado(u"e2"_s, u"EXT. PLAYA - NOCHE"_s, u"2026-12-14"_s)});
        modelo.setFilas(
            {fila(u"e0"_s, u"1"_s, 6), fila(u"e1"_s, u"2"_s, 8), fila(u"e2"_s, u"3"_s, 4)});
        const CalendarioRodaje &cal = modelo.calendario();

        QCOMPARE(CeldaDia::linea(cal, u"2026-12-14"_s)->texto.section(u" · "_s, 0, 0), u"Día 7"_s);
        QCOMPARE(CeldaDia::linea(cal, u"2026-12-12"_s)->texto.section(u" · "_s, 0, 0), u"Día 6"_s);
        QVERIFY(!CeldaDia::linea(cal, u"2026-12-13"_s));

        // The chart shows the calendar's number on each shooting date; a working day without
        // strips and the Sunday show none.
        const QList<DayOutOfDays::Columna> columnas = DayOutOfDays::columnas(cal);
        QCOMPARE(columnas.size(), 8);
        QCOMPARE(columnas.at(0).numeroDia, std::optional<int>(1));
        QVERIFY(!columnas.at(2).numeroDia);
        QCOMPARE(columnas.at(5).numeroDia, std::optional<int>(6));
        QVERIFY(!columnas.at(6).numeroDia);
        QVERIFY(columnas.at(6).sinRodaje);
        QCOMPARE(columnas.at(7).numeroDia, std::optional<int>(7));

        const QString tira = StripboardCalendario::finDeDia(u"2026-12-14"_s, cal, {}, {});
        QVERIFY2(tira.startsWith(u"Fin del Día 7 de rodaje. - "_s), qPrintable(tira));
        const ReportesDatos datos(cal, modelo.filas(), {}, {}, u"Prueba"_s);
        QCOMPARE(datos.finDeDia(u"2026-12-14"_s), tira);
        QCOMPARE(datos.finDeDia(u"2026-12-12"_s).section(u" - "_s, 0, 0),
                 u"Fin del Día 6 de rodaje."_s);
        QCOMPARE(modelo.numeroDeDia(u"2026-12-12"_s), std::optional<qint64>(6));
    }

    // Month titles and weekday names come from the interface language, never from the system's
    // locale: under the C locale (LANG=C.UTF-8) the settings' month, the calendar's month and the
    // model agree.
    void idiomaDeLaInterfaz_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QLocale>("sistema");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("iniciales");
        QTest::addColumn<QString>("lunes");

        const QStringList es {u"D"_s, u"L"_s, u"M"_s, u"X"_s, u"J"_s, u"V"_s, u"S"_s};
        const QStringList en {u"S"_s, u"M"_s, u"T"_s, u"W"_s, u"T"_s, u"F"_s, u"S"_s};
        QTest::newRow("es, C") << u"es"_s << QLocale::c() << u"Diciembre 2026"_s << es << u"lun"_s;
        QTest::newRow("es, es_ES") << u"es"_s << QLocale(QLocale::Spanish, QLocale::Spain)
                                   << u"Diciembre 2026"_s << es << u"lun"_s;
        QTest::newRow("en, C") << u"en"_s << QLocale::c() << u"December 2026"_s << en << u"Mon"_s;
        QTest::newRow("en, es_ES") << u"en"_s << QLocale(QLocale::Spanish, QLocale::Spain)
                                   << u"December 2026"_s << en << u"Mon"_s;
    }
    void idiomaDeLaInterfaz()
    {
        QFETCH(QString, idioma);
        QFETCH(QLocale, sistema);
        QFETCH(QString, titulo);
        QFETCH(QStringList, iniciales);
        QFETCH(QString, lunes);
        usarIdioma(idioma);
        QLocale::setDefault(sistema);

        QCOMPARE(ProduccionGuion::tituloMes(2026, 12), titulo);
        QCOMPARE(MesCalendario::titulo(2026, 12), titulo);
        QStringList vistas;
        for (int dia = 0; dia < 7; ++dia)
            vistas.append(ProduccionGuion::diaSemanaInicial(dia));
        QCOMPARE(vistas, iniciales);
        QVERIFY2(ProduccionGuion::diaSemanaCorto(1).startsWith(lunes),
                 qPrintable(ProduccionGuion::diaSemanaCorto(1)));

        // The settings section opens on the production start's month.
        QJsonObject borrador {{"calendario_fecha_inicio_prod", "2026-12-07"}};
        ConfiguracionCalendario seccion(borrador);
        QLabel *mes = seccion.findChild<QLabel *>(u"tituloMes"_s);
        QVERIFY(mes);
        QCOMPARE(mes->text(), titulo);
        QStringList cabecera;
        for (QLabel *etiqueta :
             seccion.findChild<QWidget *>(u"miniMes"_s)->findChildren<QLabel *>())
            if (iniciales.contains(etiqueta->text()))
                cabecera.append(etiqueta->text());
        QCOMPARE(cabecera.mid(0, 7), iniciales);
    }
};

REGISTRAR_PRUEBA(tst_ProduccionGuion)
#include "tst_ProduccionGuion.moc"
