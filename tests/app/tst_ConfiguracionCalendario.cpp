/*
 * Drives the calendar settings section with real clicks and keys, and checks the date helpers of
 * CalendarioRodaje directly. A widget test calls mostrar, which copies a draft into m_borrador and
 * builds the section over that same object. It then works controls found by object name and reads
 * m_borrador back to see what was written. The section is destroyed after each test while the
 * draft it works on still exists. The week and date-text tests at the end need no section.
 */
#include "ajustes/ConfiguracionCalendario.h"

#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <memory>

namespace {

// These keys do double duty: they index the draft, and as a suffix they form object names such as
// "fecha-" + prod, so renaming one means renaming the controls too.
const QString prep = QStringLiteral("calendario_fecha_inicio_prep");
const QString prod = QStringLiteral("calendario_fecha_inicio_prod");
const QString finRodaje = QStringLiteral("calendario_fecha_fin_rodaje");
const QString post = QStringLiteral("calendario_fecha_fin_post");
const QString libres = QStringLiteral("calendario_dias_libres_semana");
const QString especiales = QStringLiteral("calendario_dias_especiales");

// Gives the date in the form the section stores it. It has to be the day at UTC: near midnight the
// local day can be one off, and the comparison with the draft would fail.
QString hoyUtc()
{
    return QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
}

} // namespace

// The calendar section on its own, over a draft the test holds: what it shows for a draft and
// what real clicks on its controls write into it.
class tst_ConfiguracionCalendario : public QObject
{
    Q_OBJECT

    QJsonObject m_borrador;
    // Holds the settings file of the run, so nothing reaches the settings of whoever runs the
    // test. The directory is deleted together with the test object.
    QTemporaryDir m_ajustes;
    // Declared after m_borrador so that it is destroyed first, because the section works on that
    // draft and not on a copy.
    std::unique_ptr<ConfiguracionCalendario> m_seccion;

    // The draft must be in m_borrador before the section is built over it, since later checks read
    // the same member. The reference returned is good until the next call or until cleanup.
    ConfiguracionCalendario &mostrar(const QJsonObject &borrador)
    {
        m_borrador = borrador;
        m_seccion = std::make_unique<ConfiguracionCalendario>(m_borrador);
        m_seccion->resize(520, 700);
        m_seccion->show();
        // QVERIFY can't be used here, as it expands to a bare return and this function returns a
        // reference. qFail records the failure instead.
        if (!QTest::qWaitForWindowExposed(m_seccion.get()))
            QTest::qFail("La sección no llegó a mostrarse.", __FILE__, __LINE__);
        return *m_seccion;
    }

    // Searches all descendants by object name and type. It also finds hidden widgets, which is why
    // tests can check that one is not visible; a missing name or another type gives null.
    template<typename T = QWidget>
    T *en(const QString &nombre)
    {
        return m_seccion->findChild<T *>(nombre);
    }

    // Requires the control to exist and be visible, as it must be for a user. A failed check
    // leaves this helper and marks the test as failed, but the calling test goes on to its next
    // line.
    void clic(const QString &nombre)
    {
        QWidget *control = en(nombre);
        QVERIFY2(control, qPrintable(nombre));
        QVERIFY2(control->isVisible(), qPrintable(nombre));
        // A check box reacts over its indicator and label, not over its whole width, so a click at
        // the centre of a wide one could miss. Eight pixels from the left edge lands on the
        // indicator.
        if (qobject_cast<QCheckBox *>(control))
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
        else
            QTest::mouseClick(control, Qt::LeftButton);
    }

    // Gives an undefined value when the key is missing. That differs from an empty list, so
    // callers that care test isArray as well.
    QJsonValue libresGuardados() const { return m_borrador.value(libres); }

private Q_SLOTS:
    // The system's locale differs from the interface language (Spanish): the section names
    // weekdays and months in the interface language.
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        // The format, path, organisation and application names must be in place before the first
        // QSettings() below, because a default-built QSettings takes its location from them.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TavorlinePruebas"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_ConfiguracionCalendario"));
        // Goes into the temporary INI file set up above, not into the real preferences of the
        // user.
        QSettings().setValue(QStringLiteral("AppleLanguages"), QStringList {QStringLiteral("es")});
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    }
    // Runs after each test function and after each data row, so no row sees the widgets of the one
    // before.
    void cleanup() { m_seccion.reset(); }

    void sinClavesMuestraLosValoresPorDefecto()
    {
        mostrar({});
        for (const ConfiguracionCalendario::Entrada &fecha : ConfiguracionCalendario::fechas()) {
            QVERIFY(en<QLabel>("sinFecha-" + fecha.clave)->isVisible());
            QCOMPARE(en<QLabel>("sinFecha-" + fecha.clave)->text(), u"Sin fecha");
            QVERIFY(!en("fecha-" + fecha.clave)->isVisible());
            QVERIFY(!en<QCheckBox>("interruptor-" + fecha.clave)->isChecked());
        }
        QList<bool> encendidos;
        // Index 0 is Sunday, as the labels D and L for 0 and 1 confirm below. With no stored list
        // Sunday alone is free.
        for (int dia = 0; dia < 7; ++dia)
            encendidos.append(en<QPushButton>(QStringLiteral("libre-%1").arg(dia))->isChecked());
        QCOMPARE(encendidos, QList<bool>({true, false, false, false, false, false, false}));
        QCOMPARE(en<QPushButton>("libre-0")->text(), u"D");
        QCOMPARE(en<QPushButton>("libre-1")->text(), u"L");
        QCOMPARE(en<QLabel>("jornada")->text(), u"12 horas");
        QCOMPARE(en<QComboBox>("calendario_comida_minutos")->currentText(), u"60 min");
        QCOMPARE(en<QComboBox>("calendario_meta_octavos")->currentText(), u"3");
        // Without a start date the grid opens on the current month, taken from the local clock
        // here and not from UTC.
        const QDate hoy = QDate::currentDate();
        QCOMPARE(m_seccion->anio(), hoy.year());
        QCOMPARE(m_seccion->mes(), hoy.month());
        QVERIFY(!en<QLabel>("errorOrden")->isVisible());
        QVERIFY(en<QPushButton>("tipo-feriado")->isChecked());
        // Showing the defaults must not store them: the draft is still empty, so a missing key
        // keeps meaning that the user has chosen nothing.
        QVERIFY(m_borrador.isEmpty());
    }

    void lasFechasFueraDeOrdenDanSuMensaje_data()
    {
        QTest::addColumn<QJsonObject>("fechas");
        QTest::addColumn<QString>("mensaje");
        const QString primero = "El inicio de rodaje no puede ser antes de la preproducción.";
        const QString segundo = "El fin de posproducción no puede ser antes de la preproducción.";
        QTest::newRow("rodaje antes")
            << QJsonObject {{prep, "2025-03-10"}, {prod, "2025-03-01"}} << primero;
        // Shooting starts after preparation here, so the first rule holds and the message comes
        // from the second one: 1 February is before 10 March.
        QTest::newRow("posproducción antes")
            << QJsonObject {{prep, "2025-03-10"}, {prod, "2025-04-01"}, {post, "2025-02-01"}}
            << segundo;
        // Both rules are broken, but there is one label, and the shooting start takes precedence.
        QTest::newRow("las dos") << QJsonObject {{prep, "2025-03-10"},
                                                 {prod, "2025-03-01"},
                                                 {post, "2025-02-01"}}
                                 << primero;
        // Both rules compare against the preparation date, so without it nothing is reported, even
        // though post ends a year before shooting starts.
        QTest::newRow("sin preparación")
            << QJsonObject {{prod, "2025-03-01"}, {post, "2024-02-01"}} << QString();
        // The comparison is strict: starting on the very day of preparation is allowed.
        QTest::newRow("misma fecha")
            << QJsonObject {{prep, "2025-03-10"}, {prod, "2025-03-10"}} << QString();
        QTest::newRow("fin de rodaje no cuenta")
            << QJsonObject {{prep, "2025-03-10"}, {finRodaje, "2020-01-01"}} << QString();
    }
    void lasFechasFueraDeOrdenDanSuMensaje()
    {
        QFETCH(QJsonObject, fechas);
        QFETCH(QString, mensaje);
        mostrar(fechas);
        QLabel *orden = en<QLabel>("errorOrden");
        // An empty expected message stands for a hidden label. The text is compared just for the
        // rows where the label shows.
        QCOMPARE(orden->isVisible(), !mensaje.isEmpty());
        if (!mensaje.isEmpty())
            QCOMPARE(orden->text(), mensaje);
    }

    // A date switched on takes today at UTC; a pick in the date field stores that day; switched
    // off the key stays with null.
    void unaFechaSeEnciendeEligeYApaga()
    {
        mostrar({});
        QSignalSpy cambios(m_seccion.get(), &ConfiguracionCalendario::borradorCambiado);
        clic("interruptor-" + prod);
        QCOMPARE(m_borrador.value(prod), QJsonValue(hoyUtc()));
        QVERIFY(en("fecha-" + prod)->isVisible());
        QVERIFY(!en("sinFecha-" + prod)->isVisible());

        auto *campo = en<QDateEdit>("fecha-" + prod);
        campo->setFocus();
        // Up steps the section the cursor is in, so the year is chosen first. The step must then
        // store the same day one year later.
        campo->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClick(campo, Qt::Key_Up);
        const QDate siguiente = QDateTime::currentDateTimeUtc().date().addYears(1);
        QCOMPARE(m_borrador.value(prod), QJsonValue(siguiente.toString(Qt::ISODate)));

        clic("interruptor-" + prod);
        QVERIFY(m_borrador.contains(prod));
        QCOMPARE(m_borrador.value(prod), QJsonValue(QJsonValue::Null));
        QVERIFY(en("sinFecha-" + prod)->isVisible());
        // One signal for each write: switching on, stepping the year and switching off.
        QCOMPARE(cambios.size(), 3);
    }

    void losDiasLibresSeGuardanOrdenados_data()
    {
        QTest::addColumn<QJsonObject>("borrador");
        QTest::addColumn<QStringList>("clics");
        QTest::addColumn<QJsonArray>("esperado");
        // The draft starts without a list, so the default Sunday counts as on. Clicking 6 and then
        // 1 adds them out of order, and the stored list comes out sorted as 0, 1, 6.
        QTest::newRow("sábado y lunes")
            << QJsonObject {} << QStringList {"libre-6", "libre-1"} << QJsonArray {0, 1, 6};
        // A value that is not a list is read as the default, so Monday joins Sunday.
        QTest::newRow("ilegible y lunes")
            << QJsonObject {{libres, "domingo"}} << QStringList {"libre-1"} << QJsonArray {0, 1};
        // Elements that are not numbers are dropped one by one and the rest of the list is kept.
        // The default does not come back: 3 stays, 5 is added and 0 is absent.
        QTest::newRow("elementos que no son números")
            << QJsonObject {{libres, QJsonArray {"x", 3, true}}} << QStringList {"libre-5"}
            << QJsonArray {3, 5};
        // The repeated 2 counts once, so a single click turns it off. With all days off the stored
        // list is empty.
        QTest::newRow("todos apagados") << QJsonObject {{libres, QJsonArray {0, 2, 2}}}
                                        << QStringList {"libre-0", "libre-2"} << QJsonArray {};
    }
    void losDiasLibresSeGuardanOrdenados()
    {
        QFETCH(QJsonObject, borrador);
        QFETCH(QStringList, clics);
        mostrar(borrador);
        for (const QString &nombre : clics)
            clic(nombre);
        QTEST(libresGuardados().toArray(), "esperado");
        // toArray gives an empty array for a missing key too. This check proves that the list with
        // no free days was really stored, which keeps it apart from the default.
        QVERIFY(libresGuardados().isArray());
    }

    void elMesPasaDeUnAnioAOtro()
    {
        // The start of shooting decides which month the grid opens on.
        mostrar({{prod, "2024-12-10"}});
        QCOMPARE(en<QLabel>("tituloMes")->text(), u"Diciembre 2024");
        QVERIFY(en("dia-2024-12-10"));
        clic("mesSiguiente");
        QCOMPARE(m_seccion->anio(), 2025);
        QCOMPARE(m_seccion->mes(), 1);
        QCOMPARE(en<QLabel>("tituloMes")->text(), u"Enero 2025");
        // Day cells are named by their date, so a cell of the month left behind must no longer be
        // found under its old name.
        QVERIFY(!en("dia-2024-12-10"));
        QVERIFY(en("dia-2025-01-31"));
        clic("mesAnterior");
        // Two steps back from January 2025 cross the year boundary again and end in November 2024.
        clic("mesAnterior");
        QCOMPARE(en<QLabel>("tituloMes")->text(), u"Noviembre 2024");
    }

    // A click gives the day the chosen kind, replacing another; "Ninguno" removes it.
    void unClicMarcaElDiaConElTipoElegido()
    {
        mostrar({{prod, "2025-01-06"}, {especiales, QJsonObject {{"2025-01-07", "viaje"}}}});
        // The pointer is used again after the clicks below, so marking a day has to update its
        // button in place. Rebuilding the grid on each click would leave it dangling.
        auto *viaje = en<QPushButton>("dia-2025-01-07");
        QCOMPARE(viaje->text(), u"7\n✈️");
        QVERIFY(viaje->property("especial").toBool());
        // 5 January 2025 is a Sunday, free by default. It gets the rest icon but does not count as
        // a special day.
        QCOMPARE(en<QPushButton>("dia-2025-01-05")->text(), u"5\n💤");
        QVERIFY(!en<QPushButton>("dia-2025-01-05")->property("especial").toBool());

        clic("tipo-feriado");
        clic("dia-2025-01-07");
        QCOMPARE(m_borrador.value(especiales).toObject(), QJsonObject({{"2025-01-07", "feriado"}}));
        QCOMPARE(viaje->text(), u"7\n🎉");
        clic("dia-2025-01-07"); // never a toggle
        QCOMPARE(m_borrador.value(especiales).toObject(), QJsonObject({{"2025-01-07", "feriado"}}));

        clic("tipo-ninguno");
        clic("dia-2025-01-07");
        // Removing the last mark leaves an empty object under the key and does not remove the key.
        QVERIFY(m_borrador.value(especiales).isObject());
        QCOMPARE(m_borrador.value(especiales).toObject(), QJsonObject());
        // The second line stays as a blank, so a day without an icon keeps the two-line text of
        // the others.
        QCOMPARE(viaje->text(), u"7\n ");
        QVERIFY(!viaje->property("especial").toBool());
    }

    // An unknown kind still counts as special but has no icon of its own. On Sunday the 5th the
    // rest icon therefore shows through, while Wednesday the 8th has a blank second line.
    void unTipoDesconocidoPintaNaranjaSinIcono()
    {
        mostrar({{prod, "2025-01-06"},
                 {especiales, QJsonObject {{"2025-01-05", "otro"}, {"2025-01-08", "otro"}}}});
        QCOMPARE(en<QPushButton>("dia-2025-01-05")->text(), u"5\n💤");
        QCOMPARE(en<QPushButton>("dia-2025-01-08")->text(), u"8\n ");
        QVERIFY(en<QPushButton>("dia-2025-01-08")->property("especial").toBool());
    }

    void laJornadaAvanzaPorMediasHoras_data()
    {
        QTest::addColumn<QJsonValue>("guardado");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("etiqueta");
        // The stored value is first rounded to a half hour and then stepped: 13.3 becomes 13.5,
        // and half an hour more gives 14.
        QTest::newRow("13.3 arriba") << QJsonValue(13.3) << "jornadaMas" << 14.0 << "14 horas";
        QTest::newRow("12 abajo") << QJsonValue() << "jornadaMenos" << 11.5 << "11.5 horas";
        // 17.9 rounds to 18, which is already the maximum, so the step up stays at 18.
        QTest::newRow("17.9 arriba") << QJsonValue(17.9) << "jornadaMas" << 18.0 << "18 horas";
        // A text is unreadable as hours and counts as the default 12, the same as a missing key.
        QTest::newRow("texto abajo")
            << QJsonValue("doce") << "jornadaMenos" << 11.5 << "11.5 horas";
    }
    void laJornadaAvanzaPorMediasHoras()
    {
        QFETCH(QJsonValue, guardado);
        QFETCH(QString, boton);
        QJsonObject borrador;
        // A null in the row means that the key is left out of the draft, which tests the missing
        // key and not a stored null.
        if (!guardado.isUndefined() && !guardado.isNull())
            borrador.insert("calendario_jornada_horas", guardado);
        mostrar(borrador);
        clic(boton);
        QTEST(m_borrador.value("calendario_jornada_horas").toDouble(), "esperado");
        QTEST(en<QLabel>("jornada")->text(), "etiqueta");
    }

    void laJornadaNoPasaDeSusLimites()
    {
        mostrar({{"calendario_jornada_horas", 18}});
        QVERIFY(!en("jornadaMas")->isEnabled());
        QVERIFY(en("jornadaMenos")->isEnabled());
        // 3.2 rounds to 3 and is then raised to the minimum of 4. The next two show the rounding
        // point: 12.25 goes up to 12.5 and 12.24 goes down to 12.
        QCOMPARE(ConfiguracionCalendario::horasJornada(3.2), 4.0);
        QCOMPARE(ConfiguracionCalendario::horasJornada(12.25), 12.5);
        QCOMPARE(ConfiguracionCalendario::horasJornada(12.24), 12.0);
    }

    // A stored value that is no option selects nothing and stays until the user picks.
    void unValorFueraDeLasOpcionesNoSeElige()
    {
        mostrar({{"calendario_comida_minutos", 50}, {"calendario_meta_octavos", 21}});
        auto *comida = en<QComboBox>("calendario_comida_minutos");
        auto *meta = en<QComboBox>("calendario_meta_octavos");
        QCOMPARE(comida->currentIndex(), -1);
        QCOMPARE(meta->currentIndex(), -1);
        QStringList etiquetas;
        for (int i = 0; i < meta->count(); ++i)
            etiquetas.append(meta->itemText(i));
        QCOMPARE(etiquetas, QStringList({"1", "2", "2 4/8", "3", "3 4/8", "4", "5", "6"}));
        // A change elsewhere in the section must not write the empty choice of the combo box over
        // the stored 50.
        clic("libre-3");
        QCOMPARE(m_borrador.value("calendario_comida_minutos"), QJsonValue(50));

        comida->setFocus();
        // Down moves from no choice to an option. What is stored is the number held as the item's
        // data, not its label.
        QTest::keyClick(comida, Qt::Key_Down);
        QTRY_VERIFY(m_borrador.value("calendario_comida_minutos") != QJsonValue(50));
        QCOMPARE(m_borrador.value("calendario_comida_minutos").toInt(),
                 comida->currentData().toInt());
    }

    void semanasDelMes_data()
    {
        QTest::addColumn<int>("anio");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("despues");
        // 30 days from a Sunday fill 5 rows of 7, that is 35 cells, with none blank before and 5
        // after.
        QTest::newRow("septiembre de 2024 empieza en domingo") << 2024 << 9 << 5 << 0 << 5;
        // Starting on Saturday leaves 6 blanks in front: 6 + 30 + 6 makes 42 cells, or 6 rows.
        QTest::newRow("junio de 2024 empieza en sábado") << 2024 << 6 << 6 << 6 << 6;
        QTest::newRow("febrero de 2026 cabe en cuatro") << 2026 << 2 << 4 << 0 << 0;
        // A month that does not exist gives no weeks, and the test returns before reading any
        // cell.
        QTest::newRow("mes imposible") << 2024 << 13 << 0 << 0 << 0;
    }
    void semanasDelMes()
    {
        QFETCH(int, anio);
        QFETCH(int, mes);
        QFETCH(int, antes);
        QFETCH(int, despues);
        const QList<CalendarioRodaje::Semana> semanas = CalendarioRodaje::semanas(anio, mes);
        QTEST(int(semanas.size()), "filas");
        if (semanas.isEmpty())
            return;
        // The weeks are laid end to end so that blanks can be counted from both ends. An empty
        // optional is a cell outside the month.
        QList<std::optional<QString>> celdas;
        for (const CalendarioRodaje::Semana &semana : semanas)
            celdas.append(QList<std::optional<QString>>(semana.begin(), semana.end()));
        int vaciasAntes = 0;
        // The loop has no bound of its own: it relies on a non-empty month having at least one
        // day.
        while (!celdas.at(vaciasAntes))
            ++vaciasAntes;
        int vaciasDespues = 0;
        while (!celdas.at(celdas.size() - 1 - vaciasDespues))
            ++vaciasDespues;
        QCOMPARE(vaciasAntes, antes);
        QCOMPARE(vaciasDespues, despues);
        QCOMPARE(*celdas.at(antes),
                 QStringLiteral("%1-%2-01").arg(anio).arg(mes, 2, 10, QLatin1Char('0')));
        const int dias = QDate(anio, mes, 1).daysInMonth();
        QCOMPARE(int(celdas.size()) - antes - despues, dias);
    }

    void unTextoDeFecha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("bisiesto") << "2024-02-29"
                                  << "2024-02-29";
        // The text is cut at the hyphens and its pieces are read as numbers, so missing zeros, a
        // plus sign or a doubled hyphen do no harm, and the result is written back in full form.
        QTest::newRow("sin ceros") << "2024-2-29"
                                   << "2024-02-29";
        QTest::newRow("con signo") << "+2024-05-06"
                                   << "2024-05-06";
        QTest::newRow("guiones dobles") << "2024--05-06"
                                        << "2024-05-06";
        // Overflow carries on instead of being rejected: month 13 of 2024 is January 2025, and 29
        // February 2023 is 1 March.
        QTest::newRow("mes que se pasa") << "2024-13-01"
                                         << "2025-01-01";
        QTest::newRow("día que se pasa") << "2023-02-29"
                                         << "2023-03-01";
        QTest::newRow("dos piezas") << "2024-05"
                                    << "";
        // The last piece, "06T10:00", is not a number, so the whole text is refused.
        QTest::newRow("con hora") << "2024-05-06T10:00"
                                  << "";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void unTextoDeFecha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const std::optional<QDateTime> dia = CalendarioRodaje::dia(texto);
        // An empty expected text means that no day comes back. The other rows must give midnight
        // at UTC.
        QCOMPARE(dia.has_value(), !esperado.isEmpty());
        if (!dia)
            return;
        QCOMPARE(dia->timeZone(), QTimeZone::utc());
        QCOMPARE(dia->time(), QTime(0, 0));
        QCOMPARE(CalendarioRodaje::texto(*dia), esperado);
    }

    // A day is its own at UTC, wherever the instant was written.
    void elTextoDeUnInstanteEsSuDiaEnUtc()
    {
        // 23:30 at five hours behind UTC is 04:30 of the next day at UTC, so the text is already
        // in the new year.
        const QDateTime tarde(QDate(2024, 12, 31), QTime(23, 30), QTimeZone(-5 * 3600));
        QCOMPARE(CalendarioRodaje::texto(tarde), u"2025-01-01");
    }
};

REGISTRAR_PRUEBA(tst_ConfiguracionCalendario)
#include "tst_ConfiguracionCalendario.moc"
