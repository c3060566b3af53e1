// When a location photo was taken: what the field shows for each stored text, and what it hands
// its owner when the picker changes, the date is cleared or set to now.
#include "locaciones/FechaFoto.h"

#include "RegistroPruebas.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Registers the type with Qt's meta-type system, through which addColumn() and QFETCH carry the
// optional texts of the data table.
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_FechaFoto : public QObject
{
    Q_OBJECT

    std::unique_ptr<FechaFoto> m_campo;
    // What guardado delivered since the last mostrar(), oldest first. An entry without a value
    // stands for a cleared date, which is not the same as an empty text.
    QList<std::optional<QString>> m_guardados;

    // The field belongs to m_campo, so the pointer handed out dies at the next mostrar() or at
    // cleanup(). It is null when the window was not exposed in time; callers check it themselves,
    // since QVERIFY returns without a value and cannot be used in here.
    FechaFoto *mostrar(const std::optional<QString> &valor)
    {
        m_guardados.clear();
        m_campo = std::make_unique<FechaFoto>(valor);
        connect(m_campo.get(), &FechaFoto::guardado, this,
                [this](const std::optional<QString> &fecha) { m_guardados.append(fecha); });
        m_campo->show();
        if (!QTest::qWaitForWindowExposed(m_campo.get()))
            return nullptr;
        return m_campo.get();
    }

private Q_SLOTS:
    void cleanup() { m_campo.reset(); }

    void muestraElSelectorSoloSiLeeUnaFecha_data()
    {
        QTest::addColumn<std::optional<QString>>("valor");
        QTest::addColumn<QDateTime>("fecha");
        QTest::newRow("fecha y hora")
            << std::optional(u"2024-05-12T14:33"_s) << QDateTime(QDate(2024, 5, 12), QTime(14, 33));
        // Seconds are read but not kept: 14:33:20 must come out as 14:33:00.
        QTest::newRow("con segundos") << std::optional(u"2024-05-12T14:33:20"_s)
                                      << QDateTime(QDate(2024, 5, 12), QTime(14, 33));
        // An invalid QDateTime marks a text the field must not read as a date. A day without a
        // time counts as one, and so do the present but empty text, 30 February and the missing
        // value in the rows below.
        QTest::newRow("sin hora") << std::optional(u"2024-05-12"_s) << QDateTime();
        QTest::newRow("vacía") << std::optional(QString()) << QDateTime();
        QTest::newRow("no es fecha") << std::optional(u"mañana a las 5"_s) << QDateTime();
        QTest::newRow("fecha imposible") << std::optional(u"2024-02-30T10:00"_s) << QDateTime();
        QTest::newRow("ninguna") << std::optional<QString>() << QDateTime();
    }
    void muestraElSelectorSoloSiLeeUnaFecha()
    {
        QFETCH(std::optional<QString>, valor);
        QFETCH(QDateTime, fecha);
        FechaFoto *campo = mostrar(valor);
        QVERIFY(campo);
        QCOMPARE(campo->toolTip(), u"Fecha y hora en que se tomó la foto"_s);
        QCOMPARE(campo->m_selector->isVisible(), fecha.isValid());
        QCOMPARE(campo->m_borrar->isVisible(), fecha.isValid());
        QCOMPARE(campo->m_poner->isVisible(), !fecha.isValid());
        if (fecha.isValid()) {
            // The wall-clock time of the machine's zone.
            QCOMPARE(campo->m_selector->dateTime(), fecha);
            // QDateTime equality compares instants, so the line above would also pass for the same
            // moment held in UTC; the time spec needs its own check.
            QCOMPARE(campo->m_selector->dateTime().timeSpec(), Qt::LocalTime);
        } else {
            QCOMPARE(campo->m_poner->text(), u"Poner fecha y hora"_s);
        }
        QVERIFY(m_guardados.isEmpty());
    }

    void cadaCambioDelSelectorSeGuarda()
    {
        FechaFoto *campo = mostrar(u"2024-05-12T14:33"_s);
        QVERIFY(campo);
        campo->m_selector->setFocus();
        campo->m_selector->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(campo->m_selector, Qt::Key_Up);
        QCOMPARE(m_guardados, (QList<std::optional<QString>> {u"2024-05-12T15:33"_s}));
        campo->m_selector->setCurrentSection(QDateTimeEdit::MinuteSection);
        // Minute 33 down to 0 takes 33 presses, and with the hour step before them that makes 34
        // saves. Entry 1 is the first minute step, 15:32, and the last one is 15:00.
        for (int minuto = 33; minuto > 0; --minuto)
            QTest::keyClick(campo->m_selector, Qt::Key_Down);
        // One save per step, each at once.
        QCOMPARE(m_guardados.size(), 34);
        QCOMPARE(m_guardados.at(1), std::optional(u"2024-05-12T15:32"_s));
        QCOMPARE(m_guardados.constLast(), std::optional(u"2024-05-12T15:00"_s));
    }

    void borrarGuardaNingunaNuncaTextoVacio()
    {
        FechaFoto *campo = mostrar(u"2024-05-12T14:33"_s);
        QVERIFY(campo);
        QTest::mouseClick(campo->m_borrar, Qt::LeftButton);
        QCOMPARE(m_guardados.size(), 1);
        QVERIFY(!m_guardados.constFirst().has_value());
        // It shows what the owner gives back.
        QVERIFY(campo->m_selector->isVisible());
        // The field stays on the old date until its owner calls setValor(), which the test does
        // here in the owner's place.
        campo->setValor(std::nullopt);
        QVERIFY(campo->m_poner->isVisible());
        QVERIFY(!campo->m_selector->isVisible());
    }

    void ponerFechaTomaElRelojAlMinuto()
    {
        FechaFoto *campo = mostrar(std::nullopt);
        QVERIFY(campo);
        // Fixes the clock at 09:05:41, so the saved text 09:05 shows that the seconds are cut off,
        // not rounded.
        campo->setReloj([] { return QDateTime(QDate(2025, 3, 3), QTime(9, 5, 41)); });
        QTest::mouseClick(campo->m_poner, Qt::LeftButton);
        QCOMPARE(m_guardados, (QList<std::optional<QString>> {u"2025-03-03T09:05"_s}));
        campo->setValor(m_guardados.constFirst());
        QVERIFY(campo->m_selector->isVisible());
        QCOMPARE(campo->m_selector->dateTime(), QDateTime(QDate(2025, 3, 3), QTime(9, 5)));
        // Showing the owner's value saves nothing.
        QCOMPARE(m_guardados.size(), 1);
    }
};

REGISTRAR_PRUEBA(tst_FechaFoto)
#include "tst_FechaFoto.moc"
