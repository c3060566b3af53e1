/*
 * Checks three pieces of the chart that need nothing but their arguments: the table of day codes,
 * the codes a script stores over it, and the capitalising of names. The table test pins keys,
 * values and order together, and the two table-driven tests feed one row at a time and compare the
 * result with that row's expected column.
 */
#include "produccion/DayOutOfDays.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

// The day codes of the day-out-of-days chart: the fixed table and a script's own codes.
class tst_DayOutOfDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laTablaTieneNueveCodigosEnOrden()
    {
        // Keys and values are gathered in table order and compared as whole lists, so moving an
        // entry fails just as changing one does.
        QStringList claves;
        QStringList valores;
        for (const DayOutOfDays::Abreviatura &abreviatura : DayOutOfDays::abreviaturas()) {
            claves.append(abreviatura.clave);
            valores.append(abreviatura.valor);
        }
        QCOMPARE(claves,
                 QStringList({"inicio", "reten", "pickup", "feriado", "trabajo", "fin",
                              "viaje_dood", "ensayo_dood", "prueba_vestuario_dood"}));
        QCOMPARE(valores, QStringList({"S", "H", "P", "/", "W", "F", "TR", "R", "FT"}));
        QCOMPARE(DayOutOfDays::abreviaturas().last().titulo, u"Prueba de vestuario");
    }

    void siglas_data()
    {
        QTest::addColumn<QJsonValue>("guardadas");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("sigla");
        // A null here means the setting is absent: siglas() leaves the key out of the
        // configuration for it.
        QTest::newRow("sin clave") << QJsonValue() << "trabajo"
                                   << "W";
        QTest::newRow("propia") << QJsonValue(QJsonObject {{"trabajo", "T"}}) << "trabajo"
                                << "T";
        QTest::newRow("propia vacía") << QJsonValue(QJsonObject {{"trabajo", ""}}) << "trabajo"
                                      << "W";
        QTest::newRow("otra fila propia") << QJsonValue(QJsonObject {{"fin", "X"}}) << "trabajo"
                                          << "W";
        // One value that is not text discards the whole stored map: "T" is valid for "trabajo",
        // yet the 3 under "fin" brings back "W".
        QTest::newRow("un valor que no es texto")
            << QJsonValue(QJsonObject {{"trabajo", "T"}, {"fin", 3}}) << "trabajo"
            << "W";
        QTest::newRow("no es un mapa") << QJsonValue(QJsonArray {"T"}) << "trabajo"
                                       << "W";
    }
    void siglas()
    {
        QFETCH(QJsonValue, guardadas);
        QFETCH(QString, clave);
        QJsonObject configuracion;
        if (!guardadas.isUndefined() && !guardadas.isNull())
            configuracion.insert("day_out_of_days_abreviaturas", guardadas);
        const QMap<QString, QString> siglas = DayOutOfDays::siglas(configuracion);
        // The result has all nine codes whatever was stored, because stored ones replace defaults
        // and do not stand instead of the table.
        QCOMPARE(siglas.size(), 9);
        QTEST(siglas.value(clave), "sigla");
    }

    void nombrePropio_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("mayúsculas") << QStringLiteral("ANA MARÍA") << QStringLiteral("Ana María");
        QTest::newRow("minúsculas") << QStringLiteral("ana maría") << QStringLiteral("Ana María");
        QTest::newRow("espacios dobles y en los extremos")
            << QStringLiteral("  casa  de ANA ") << QStringLiteral("  Casa  De Ana ");
        QTest::newRow("vacío") << QString() << QString();
        // Neither the apostrophe, the hyphen nor the tab starts a new word, so "brien", "smith"
        // and "jr" stay in lower case.
        QTest::newRow("solo el espacio separa")
            << QStringLiteral("o'brien-smith\tjr") << QStringLiteral("O'brien-smith\tjr");
        // The capital of "ß" is two letters, so the result can be longer than the name.
        QTest::newRow("una letra que crece") << QStringLiteral("ßeta") << QStringLiteral("SSeta");
        // This letter takes two UTF-16 units; raising the case of one unit at a time would leave
        // it unchanged.
        QTest::newRow("fuera del plano básico")
            << QStringLiteral("\U00010428IX") << QStringLiteral("\U00010400ix");
    }

    void nombrePropio()
    {
        QFETCH(QString, nombre);
        QTEST(DayOutOfDays::nombrePropio(nombre), "esperado");
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_DayOutOfDays)
#include "tst_DayOutOfDays.moc"
