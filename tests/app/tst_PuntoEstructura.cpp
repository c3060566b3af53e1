// Structure points and lanes as read from the service's loose records, and how a point's place
// reads.
#include "sesion/PuntoEstructura.h"

#include "sesion/BibliotecaEstructuras.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Malformed text, or JSON whose top level is not an object, yields an empty object. A typo in a
// row would therefore read as a record without keys instead of failing at the parse.
QJsonObject json(const char *texto)
{
    return QJsonDocument::fromJson(texto).object();
}

} // namespace

class tst_PuntoEstructura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every row, failed ones included, so the Spanish locale set for one row cannot
    // change how the next one writes its numbers.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void unPuntoSeLeeClavePorClave_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("desde");
        QTest::addColumn<double>("hasta");
        QTest::addColumn<QString>("rango");

        // With no end given, the end takes the value of the start: 12 gives 12 to 12, and equal
        // ends read as a single percentage.
        QTest::newRow("sin hasta es un momento")
            << json(R"({"etiqueta":"Detonante","desde":12})") << "C" << 12.0 << 12.0 << u"12%"_s;
        QTest::newRow("un tramo lleva raya")
            << json(R"({"desde":25,"hasta":30})") << "C" << 25.0 << 30.0 << u"25–30%"_s;
        // The reversed end is kept as 25 in the field; only the reading drops it. Code that takes
        // hasta from a point cannot assume it is at or after desde.
        QTest::newRow("hasta antes que desde es un momento")
            << json(R"({"desde":30,"hasta":25})") << "C" << 30.0 << 25.0 << u"30%"_s;
        // The field keeps 12.25 and rounding happens only in the text. 12.25 is exact in binary,
        // so this is a true tie and it must go up to 12.3.
        QTest::newRow("un decimal como mucho")
            << json(R"({"desde":12.25})") << "C" << 12.25 << 12.25 << u"12.3%"_s;
        // Both ends go through the default locale: 12.5 gets a decimal comma, while 20 shows no
        // decimals at all.
        QTest::newRow("el decimal en el idioma del usuario")
            << json(R"({"desde":12.5,"hasta":20})") << "es_ES" << 12.5 << 20.0 << u"12,5–20%"_s;
        // The text "5" is not converted. It counts as 0, and the missing end then follows that 0.
        QTest::newRow("un texto no es número")
            << json(R"({"desde":"5"})") << "C" << 0.0 << 0.0 << u"0%"_s;
        // Neither end is clamped on reading, so whoever draws a point must cope with values such
        // as -10 and 130.
        QTest::newRow("fuera de 0 a 100 se guarda tal cual")
            << json(R"({"desde":-10,"hasta":130})") << "C" << -10.0 << 130.0 << u"-10–130%"_s;
    }
    void unPuntoSeLeeClavePorClave()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QString, idioma);
        QFETCH(double, desde);
        QFETCH(double, hasta);
        QFETCH(QString, rango);

        // The locale has to be in force before rango() is called, because the text is made with
        // the default locale of that moment.
        QLocale::setDefault(QLocale(idioma));
        const PuntoEstructura punto = PuntoEstructura::de(registro);
        QCOMPARE(punto.desde, desde);
        QCOMPARE(punto.hasta, hasta);
        QCOMPARE(punto.rango(), rango);
        QCOMPARE(punto.etiqueta, registro.value(u"etiqueta"_s).toString());
    }

    void losCarrilesDeUnaEstructura_data()
    {
        QTest::addColumn<QJsonObject>("registro");
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QList<int>>("puntos");

        // The two sources are not merged: the point at 9 is ignored, leaving counts of 2 and 1 and
        // a total of 3.
        QTest::newRow("carriles no vacíos ganan a puntos")
            << json(R"({"carriles":[{"nombre":"A","puntos":[{"desde":1},{"desde":2}]},
                                     {"nombre":"B","puntos":[{"desde":3}]}],
                        "puntos":[{"desde":9}]})")
            << QStringList {u"A"_s, u"B"_s} << QList<int> {2, 1};
        // An empty lane array counts as no lanes. The loose points then form one lane without a
        // name, here holding two points.
        QTest::newRow("carriles vacíos ceden a puntos")
            << json(R"({"carriles":[],"puntos":[{"desde":9},{"desde":10}]})")
            << QStringList {QString()} << QList<int> {2};
        // With neither key there is no lane at all, not one empty lane.
        QTest::newRow("ni carriles ni puntos")
            << json(R"({"nombre":"Nada"})") << QStringList() << QList<int>();
        // A lane missing its points stays in the list with a count of 0, so lane positions match
        // the record. The name 7 is not text and reads as empty, yet its point still counts.
        QTest::newRow("un carril sin puntos se queda")
            << json(R"({"carriles":[{"nombre":"Vacío"},{"nombre":7,"puntos":[{"desde":5}]}]})")
            << QStringList {u"Vacío"_s, QString()} << QList<int> {0, 1};
    }
    void losCarrilesDeUnaEstructura()
    {
        QFETCH(QJsonObject, registro);
        QFETCH(QStringList, nombres);
        QFETCH(QList<int>, puntos);

        const QList<CarrilEstructura> carriles = CarrilEstructura::de(registro);
        QStringList leidos;
        QList<int> cuentas;
        int total = 0;
        for (const CarrilEstructura &carril : carriles) {
            leidos.append(carril.nombre);
            cuentas.append(int(carril.puntos.size()));
            total += int(carril.puntos.size());
        }
        QCOMPARE(leidos, nombres);
        QCOMPARE(cuentas, puntos);
        // The library's own count is checked against the sum over the lanes read from the same
        // record, so both must apply the same choice between lanes and loose points. No record at
        // all counts as 0.
        QCOMPARE(BibliotecaEstructuras::totalPuntos(registro), total);
        QCOMPARE(BibliotecaEstructuras::totalPuntos(std::nullopt), 0);
    }

    void losDatosNoLlevanDescripcion()
    {
        const CarrilEstructura carril {
            u"Trama"_s,
            {{u"Uno"_s, 10, 20, u"Larga explicación"_s}, {u"Dos"_s, 50, 50, u"Otra"_s}}};
        const QJsonObject datos = carril.datos();
        QCOMPARE(datos.value(u"nombre"_s).toString(), u"Trama"_s);
        const QJsonArray puntos = datos.value(u"puntos"_s).toArray();
        QCOMPARE(puntos.size(), 2);
        // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole
        // list makes the test fail on any extra key, the description included.
        for (const QJsonValue &punto : puntos)
            QCOMPARE(punto.toObject().keys(),
                     (QStringList {u"desde"_s, u"etiqueta"_s, u"hasta"_s}));
        QCOMPARE(puntos.at(0).toObject().value(u"hasta"_s).toDouble(), 20.0);
    }

    void igualdadYHashCubrenLosCuatroCampos()
    {
        const PuntoEstructura base {u"A"_s, 1, 2, u"d"_s};
        // The repeated base collapses into one entry. Each point in the loop differs from it in
        // exactly one field, so a field left out of the comparison would make one of them equal to
        // base.
        QSet<PuntoEstructura> conjunto {base, base};
        for (const PuntoEstructura &otro :
             {PuntoEstructura {u"B"_s, 1, 2, u"d"_s}, PuntoEstructura {u"A"_s, 3, 2, u"d"_s},
              PuntoEstructura {u"A"_s, 1, 4, u"d"_s}, PuntoEstructura {u"A"_s, 1, 2, u"e"_s}}) {
            QVERIFY(!(otro == base));
            conjunto.insert(otro);
        }
        // One base plus four variants.
        QCOMPARE(conjunto.size(), 5);
        // Equal points must hash alike, or a QSet would keep duplicates; the hash is taken from a
        // copy to show that it depends on the values.
        QCOMPARE(qHash(PuntoEstructura(base)), qHash(base));
    }

    void personalizadaSinIdEsLaPrimeraSinId_data()
    {
        QTest::addColumn<QJsonArray>("biblioteca");
        QTest::addColumn<QString>("esperado");

        const QJsonObject conId = json(R"({"id":"e1","nombre":"Con","puntos":[{"desde":1}]})");
        const QJsonObject sinId = json(R"({"nombre":"Sin","carriles":[{"nombre":"Sin"}]})");
        // An id that is a number does not count as an id, so this record is a candidate ahead of
        // sinId, which comes later in the library.
        const QJsonObject idNumero = json(R"({"id":5,"carriles":[{"nombre":"Número"}]})");
        QTest::newRow("la primera sin id de texto")
            << QJsonArray {conId, idNumero, sinId} << u"Número"_s;
        QTest::newRow("todas con id: ninguna") << QJsonArray {conId} << QString();
    }
    void personalizadaSinIdEsLaPrimeraSinId()
    {
        QFETCH(QJsonArray, biblioteca);
        QFETCH(QString, esperado);

        BibliotecaEstructuras estructuras;
        QList<QJsonObject> lista;
        for (const QJsonValue &registro : biblioteca)
            lista.append(registro.toObject());
        estructuras.ponerBiblioteca(lista);
        // The script record names a custom structure but carries no id for it, so the lookup falls
        // to the first library entry that has no text id.
        const QList<CarrilEstructura> carriles
            = estructuras.carriles(json(R"({"estructura_narrativa":"personalizada"})"));
        // When every entry has an id, none is borrowed. The early return also keeps constFirst()
        // below from being called on an empty list.
        if (esperado.isEmpty()) {
            QVERIFY(carriles.isEmpty());
            return;
        }
        QCOMPARE(carriles.size(), 1);
        QCOMPARE(carriles.constFirst().nombre, esperado);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_PuntoEstructura)
#include "tst_PuntoEstructura.moc"
