#include "modelo/LineasImportadas.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An action, or a transition where the text ends in "A:" as a transition's does.
Renglon linea(const QString &id, const QString &texto, QJsonObject resto = {})
{
    const QString tipo = texto.endsWith(u" A:"_s) ? u"transition"_s : u"action"_s;
    return Renglon(id, tipo, {Tramo {texto, {}}}, {}, resto);
}

// The script's lines, "s0", "s1"… by place.
QList<Renglon> delGuion(const QStringList &textos)
{
    QList<Renglon> lineas;
    for (qsizetype i = 0; i < textos.size(); ++i)
        lineas.append(linea(u"s%1"_s.arg(i), textos.at(i)));
    return lineas;
}

// A file's lines, "f0", "f1"… by place unless a text says its id after a "|".
QList<Renglon> delArchivo(const QStringList &textos)
{
    QList<Renglon> lineas;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const QStringList partes = textos.at(i).split(u'|');
        lineas.append(linea(partes.value(1, u"f%1"_s.arg(i)), partes.at(0)));
    }
    return lineas;
}

QStringList textos(const QList<Renglon> &lineas)
{
    QStringList lista;
    for (const Renglon &l : lineas)
        lista.append(l.texto());
    return lista;
}

} // namespace

// A file laid over the open script's lines: which of them it keeps, and under which ids.
class tst_LineasImportadas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Where the file keeps one of two equal lines, the script's line it keeps is the one whose
    // neighbours the file keeps too, so the note left on it stays with what it was about: a file
    // that drops the first of two equal speeches keeps the second one's cue, one that adds a
    // speech before an equal one gives its cue a line of its own, and a line that reads with
    // what came before it stays with that.
    void unaLineaRepetidaSeQuedaConSusVecinos_data()
    {
        QTest::addColumn<QStringList>("guion");
        QTest::addColumn<QStringList>("archivo");
        // The script's line with the note, and where the file puts it.
        QTest::addColumn<int>("conNota");
        QTest::addColumn<int>("dondeQueda");
        QTest::newRow("se quita el primero de dos parlamentos al empezar")
            << QStringList {u"ANA"_s, u"Hola."_s, u"ANA"_s, u"Adiós."_s}
            << QStringList {u"ANA"_s, u"Adiós."_s} << 2 << 0;
        QTest::newRow("se quita el primero de dos parlamentos en medio")
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s,  u"Hola."_s, u"ANA"_s,
                            u"Adiós."_s,          u"Sale."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s, u"Adiós."_s, u"Sale."_s} << 3 << 1;
        QTest::newRow("se quita el segundo de dos parlamentos")
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s,  u"Hola."_s, u"ANA"_s,
                            u"Adiós."_s,          u"Sale."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s, u"Hola."_s, u"Sale."_s} << 1 << 1;
        QTest::newRow("se añade un parlamento delante de otro igual")
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s, u"Adiós."_s, u"Sale."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"ANA"_s,  u"Hola."_s, u"ANA"_s,
                            u"Adiós."_s,          u"Sale."_s}
            << 1 << 3;
        QTest::newRow("se quita la primera de dos escenas iguales")
            << QStringList {u"INT. CASA - DÍA"_s, u"Llueve."_s, u"INT. CASA - DÍA"_s, u"Escampa."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"Escampa."_s} << 2 << 0;
        QTest::newRow("una transición va con lo anterior")
            << QStringList {u"Ana sale."_s, u"CORTE A:"_s, u"Beto entra."_s, u"CORTE A:"_s}
            << QStringList {u"Ana sale."_s, u"CORTE A:"_s} << 1 << 1;
        QTest::newRow("se quita una escena que acaba con la transición de la anterior")
            << QStringList {u"INT. CASA - DÍA"_s,    u"Ana sale."_s,    u"CORTE A:"_s,
                            u"EXT. CALLE - DÍA"_s,   u"Beto entra."_s,  u"CORTE A:"_s,
                            u"INT. COCHE - NOCHE"_s, u"Cae la noche."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"Ana sale."_s, u"CORTE A:"_s,
                            u"INT. COCHE - NOCHE"_s, u"Cae la noche."_s}
            << 2 << 2;
        QTest::newRow("la transición de la escena que se quita se va con ella")
            << QStringList {u"INT. CASA - DÍA"_s,    u"Ana sale."_s,    u"CORTE A:"_s,
                            u"EXT. CALLE - DÍA"_s,   u"Beto entra."_s,  u"CORTE A:"_s,
                            u"INT. COCHE - NOCHE"_s, u"Cae la noche."_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"Ana sale."_s, u"CORTE A:"_s,
                            u"INT. COCHE - NOCHE"_s, u"Cae la noche."_s}
            << 5 << -1;
    }
    void unaLineaRepetidaSeQuedaConSusVecinos()
    {
        QFETCH(QStringList, guion);
        QFETCH(QStringList, archivo);
        QFETCH(int, conNota);
        QFETCH(int, dondeQueda);
        QList<Renglon> lineas = delGuion(guion);
        const QJsonArray nota {QJsonObject {{u"id"_s, u"n1"_s}, {u"texto"_s, u"¿Seguro?"_s}}};
        lineas[conNota].resto.insert(u"notas"_s, nota);

        const QList<Renglon> despues = LineasImportadas::sobre(lineas, delArchivo(archivo), lineas);

        QCOMPARE(textos(despues), archivo);
        // -1: the line with the note is one the file drops.
        if (dondeQueda >= 0)
            QCOMPARE(despues.at(dondeQueda).id, lineas.at(conNota).id);
        for (qsizetype k = 0; k < despues.size(); ++k)
            QCOMPARE(despues.at(k).resto.contains(u"notas"_s), k == dondeQueda);
        // Each line of the script the file keeps is one, and in order.
        const QList<std::pair<qsizetype, qsizetype>> pares
            = LineasImportadas::iguales(lineas, delArchivo(archivo));
        for (qsizetype p = 0; p < pares.size(); ++p) {
            QCOMPARE(lineas.at(pares.at(p).first).texto(), archivo.at(pares.at(p).second));
            if (p > 0) {
                QVERIFY(pares.at(p).first > pares.at(p - 1).first);
                QVERIFY(pares.at(p).second > pares.at(p - 1).second);
            }
        }
    }

    // A line of the file that is no line of the script keeps the id the file gave it, unless a
    // line the script keeps, or an earlier line of the file, has it already: then it gets one of
    // its own, and no two lines share an id.
    void unaLineaDelArchivoConUnIdTomadoTieneUnoPropio_data()
    {
        QTest::addColumn<QStringList>("guion");
        QTest::addColumn<QStringList>("archivo");
        // The file's lines that are new, which keep their ids.
        QTest::addColumn<QList<int>>("conSuId");
        QTest::newRow("el id de una línea que se queda")
            << QStringList {u"INT. CASA - DÍA"_s, u"Llueve."_s}
            << QStringList {u"INT. CASA - DÍA|s0"_s, u"Truena.|s0"_s, u"Llueve.|s1"_s}
            << QList<int> {};
        QTest::newRow("el id de una línea que se quita")
            << QStringList {u"INT. CASA - DÍA"_s, u"Llueve."_s}
            << QStringList {u"INT. CASA - DÍA|s0"_s, u"Truena.|s1"_s} << QList<int> {1};
        QTest::newRow("dos líneas nuevas con un mismo id")
            << QStringList {u"INT. CASA - DÍA"_s}
            << QStringList {u"INT. CASA - DÍA"_s, u"Truena.|f9"_s, u"Graniza.|f9"_s}
            << QList<int> {1};
    }
    void unaLineaDelArchivoConUnIdTomadoTieneUnoPropio()
    {
        QFETCH(QStringList, guion);
        QFETCH(QStringList, archivo);
        QFETCH(QList<int>, conSuId);
        const QList<Renglon> lineas = delGuion(guion);
        const QList<Renglon> delFichero = delArchivo(archivo);
        const QList<std::pair<qsizetype, qsizetype>> pares
            = LineasImportadas::iguales(lineas, delFichero);

        const QList<Renglon> despues = LineasImportadas::sobre(lineas, delFichero, lineas);

        QCOMPARE(textos(despues), textos(delFichero));
        QSet<QString> ids;
        for (const Renglon &l : despues)
            ids.insert(l.id);
        QCOMPARE(ids.size(), despues.size());
        QSet<qsizetype> conservadas;
        for (const auto &[i, j] : pares) {
            QCOMPARE(despues.at(j).id, lineas.at(i).id);
            conservadas.insert(j);
        }
        for (qsizetype j = 0; j < despues.size(); ++j) {
            if (conservadas.contains(j))
                continue;
            QVERIFY2(!despues.at(j).id.isEmpty(), qPrintable(archivo.at(j)));
            QCOMPARE(despues.at(j).id == delFichero.at(j).id, conSuId.contains(int(j)));
        }
    }

    // A long script of repeated cues and answers, with one line written anew near each end: the
    // file keeps every other line, each the script's line at its place, whatever its length.
    // A long run of equal lines with no text found once on each side around it (both ends
    // changed) and one line more or less on one side: its lines are the script's lines still, in
    // order, as many as the smaller side has.
    void unaTiradaDeLineasIgualesSeConservaSinTextoUnico_data()
    {
        QTest::addColumn<int>("iguales");
        // Where the file adds (> 0) or drops (< 0) one of the equal lines: before the first,
        // or after the last.
        QTest::addColumn<int>("cambio");
        QTest::newRow("una más al final") << 2000 << 1;
        QTest::newRow("una más al principio") << 2000 << 2;
        QTest::newRow("una menos") << 2000 << -1;
    }
    void unaTiradaDeLineasIgualesSeConservaSinTextoUnico()
    {
        QFETCH(int, iguales);
        QFETCH(int, cambio);
        QStringList guion {u"EL FARO"_s};
        for (int i = 0; i < iguales; ++i)
            guion.append(u"ANA"_s);
        guion.append(u"FIN"_s);
        QStringList archivo = guion;
        archivo.first() = u"EL FARO, SEGUNDA VERSIÓN"_s;
        archivo.last() = u"FIN."_s;
        if (cambio == 1)
            archivo.insert(archivo.size() - 1, u"ANA"_s);
        else if (cambio == 2)
            archivo.insert(1, u"ANA"_s);
        else
            archivo.removeAt(1);

        const QList<std::pair<qsizetype, qsizetype>> pares
            = LineasImportadas::iguales(delGuion(guion), delArchivo(archivo));

        QCOMPARE(pares.size(), qsizetype(cambio > 0 ? iguales : iguales - 1));
        for (qsizetype p = 0; p < pares.size(); ++p) {
            QCOMPARE(guion.at(pares.at(p).first), u"ANA"_s);
            QCOMPARE(archivo.at(pares.at(p).second), u"ANA"_s);
            if (p > 0) {
                QVERIFY(pares.at(p).first > pares.at(p - 1).first);
                QVERIFY(pares.at(p).second > pares.at(p - 1).second);
            }
        }
    }

    void unGuionLargoConservaCadaLineaRepetida_data()
    {
        QTest::addColumn<int>("lineas");
        QTest::newRow("1.500") << 1500;
        QTest::newRow("4.400") << 4400;
        QTest::newRow("20.000") << 20000;
    }
    void unGuionLargoConservaCadaLineaRepetida()
    {
        QFETCH(int, lineas);
        const QStringList escena {u"INT. COCINA - DÍA"_s,
                                  u"Ana cruza la sala %1."_s,
                                  u"ANA"_s,
                                  u"Sí."_s,
                                  u"BETO"_s,
                                  u"¿Vienes a las %1?"_s,
                                  u"ANA"_s,
                                  u"No."_s,
                                  u"Se miran."_s,
                                  u"Sale."_s};
        QStringList guion;
        for (int i = 0; i < lineas; ++i) {
            const QString &texto = escena.at(i % escena.size());
            guion.append(texto.contains(u"%1") ? texto.arg(i / escena.size()) : texto);
        }
        QStringList archivo = guion;
        const QList<int> cambiadas {1, lineas - 9};
        for (const int i : cambiadas)
            archivo[i] += u" Despacio."_s;

        const QList<std::pair<qsizetype, qsizetype>> pares
            = LineasImportadas::iguales(delGuion(guion), delArchivo(archivo));

        QCOMPARE(pares.size(), qsizetype(lineas - cambiadas.size()));
        for (const auto &[i, j] : pares) {
            QCOMPARE(i, j);
            QVERIFY(!cambiadas.contains(int(i)));
        }
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_LineasImportadas)
#include "tst_LineasImportadas.moc"
