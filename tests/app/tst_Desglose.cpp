/*
 * Feeds script configurations to the reader of shooting units and compares the ids that come back,
 * order included. When the unidades key is absent, is not a list or holds no valid record, one
 * default unit must appear instead of an empty list. For those rows the test also compares the
 * default record field by field.
 */
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject unidad(const QJsonValue &id, const QJsonValue &nombre)
{
    return {{"id", id}, {"nombre", nombre}, {"abreviatura", "X"}, {"color", "#000"}};
}

} // namespace

// The breakdown's fixed tables and the shooting units of a script configuration.
class tst_Desglose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unidades_data()
    {
        QTest::addColumn<QJsonObject>("configuracion");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("sin clave") << QJsonObject {} << QStringList {"u_1"};
        QTest::newRow("lista vacía")
            << QJsonObject {{"unidades", QJsonArray {}}} << QStringList {"u_1"};
        QTest::newRow("no es una lista")
            << QJsonObject {{"unidades", QJsonObject {{"id", "u_a"}}}} << QStringList {"u_1"};
        // A record needs a non-empty nombre. Dropping the only one leaves nothing, which brings in
        // the default unit.
        QTest::newRow("la única sin nombre")
            << QJsonObject {{"unidades", QJsonArray {unidad("u_a", "")}}} << QStringList {"u_1"};
        // Of five entries, the one with an empty id, the one whose nombre is the number 3 and the
        // bare string are dropped. The rest keep list order, u_b before u_a, unsorted.
        QTest::newRow("las válidas en su orden")
            << QJsonObject {{"unidades",
                             QJsonArray {unidad("u_b", "B"), unidad("", "Sin id"), unidad("u_c", 3),
                                         "texto", unidad("u_a", "A")}}}
            << QStringList {"u_b", "u_a"};
    }
    void unidades()
    {
        QFETCH(QJsonObject, configuracion);
        QStringList ids;
        const QList<QJsonObject> lista = Desglose::unidades(configuracion);
        for (const QJsonObject &registro : lista)
            ids.append(registro.value("id").toString());
        QTEST(ids, "ids");
        // No row supplies u_1 itself, so this id can only come from the default.
        if (ids == QStringList {"u_1"}) {
            QCOMPARE(lista.first(),
                     QJsonObject({{"id", "u_1"},
                                  {"nombre", "1ª unidad"},
                                  {"abreviatura", "1U"},
                                  {"color", "#71717a"}}));
        }
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Desglose)
#include "tst_Desglose.moc"
