// The typed stretches of a line, gathered change by change as the text view reports its contents
// changes: where they join, how they move, and how many of the line's earlier characters each
// replaced.
#include "modelo/ZonaEditada.h"

#include "RegistroPruebas.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// One contents change: at `posicion`, `quitados` characters made way for `agregados` new ones.
struct Cambio
{
    qsizetype posicion;
    qsizetype quitados;
    qsizetype agregados;
};

// Whether the stretches lead from `antes` to `despues`: the text between them is the earlier
// text's own, each takes the place of as many earlier characters as it says, and they are in
// order and apart.
bool llevan(const ZonaEditada &zona, const QString &antes, const QString &despues)
{
    qsizetype enAntes = 0;
    qsizetype enDespues = 0;
    for (const RangoEditado &r : zona) {
        if (r.desde < enDespues || r.hasta < r.desde || r.quitados < 0)
            return false;
        const qsizetype entre = r.desde - enDespues;
        if (antes.mid(enAntes, entre) != despues.mid(enDespues, entre))
            return false;
        enAntes += entre + r.quitados;
        enDespues = r.hasta;
    }
    return antes.size() - enAntes == despues.size() - enDespues
        && antes.mid(enAntes) == despues.mid(enDespues);
}

} // namespace

Q_DECLARE_METATYPE(QList<Cambio>)
Q_DECLARE_METATYPE(ZonaEditada)

class tst_ZonaEditada : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotarJuntaLoQueSeTocaYMueveLoDemas_data()
    {
        QTest::addColumn<QList<Cambio>>("cambios");
        QTest::addColumn<ZonaEditada>("esperada");
        QTest::newRow("una palabra tecla a tecla")
            << QList<Cambio> {{4, 0, 1}, {5, 0, 1}, {6, 0, 1}} << ZonaEditada {{4, 7, 0}};
        QTest::newRow("dos sitios, el segundo detrás")
            << QList<Cambio> {{3, 0, 2}, {10, 0, 2}} << ZonaEditada {{3, 5, 0}, {10, 12, 0}};
        QTest::newRow("dos sitios, el segundo delante mueve al primero")
            << QList<Cambio> {{10, 0, 2}, {3, 0, 2}} << ZonaEditada {{3, 5, 0}, {12, 14, 0}};
        QTest::newRow("borrar a un lado de lo escrito")
            << QList<Cambio> {{5, 0, 3}, {2, 3, 0}} << ZonaEditada {{2, 5, 3}};
        // Backspace over the two characters typed and one of the line's own.
        QTest::newRow("retroceso más allá de lo escrito")
            << QList<Cambio> {{5, 0, 2}, {6, 1, 0}, {5, 1, 0}, {4, 1, 0}}
            << ZonaEditada {{4, 4, 1}};
        // A change of format reports its characters as replaced: two of the line's and the
        // three typed ones.
        QTest::newRow("formato sobre lo escrito y lo de antes")
            << QList<Cambio> {{5, 0, 3}, {3, 5, 5}} << ZonaEditada {{3, 8, 2}};
        QTest::newRow("borrar lo que separa dos sitios")
            << QList<Cambio> {{2, 0, 1}, {6, 0, 1}, {3, 3, 0}} << ZonaEditada {{2, 4, 3}};
        QTest::newRow("escribir dentro de lo escrito")
            << QList<Cambio> {{2, 0, 4}, {4, 0, 2}} << ZonaEditada {{2, 8, 0}};
    }

    void anotarJuntaLoQueSeTocaYMueveLoDemas()
    {
        QFETCH(QList<Cambio>, cambios);
        QFETCH(ZonaEditada, esperada);
        ZonaEditada zona;
        for (const Cambio &c : cambios)
            Zonas::anotar(zona, c.posicion, c.quitados, c.agregados);
        QCOMPARE(zona, esperada);
    }

    // Whatever the changes, the stretches they leave describe the line's change exactly.
    void losTramosExplicanCualquierSerieDeCambios()
    {
        QRandomGenerator azar(11);
        for (int serie = 0; serie < 2000; ++serie) {
            const QString antes
                = QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(azar.bounded(27));
            QString texto = antes;
            ZonaEditada zona;
            for (int k = azar.bounded(1, 8); k > 0; --k) {
                const qsizetype posicion = azar.bounded(int(texto.size()) + 1);
                const qsizetype quitados = azar.bounded(int(texto.size() - posicion) + 1) % 4;
                const qsizetype agregados = azar.bounded(4);
                // A change of format gives back the same characters.
                const QString agregado = azar.bounded(5) == 0
                    ? texto.mid(posicion, quitados)
                    : QString(agregados, QChar(u'A' + azar.bounded(26)));
                texto.replace(posicion, quitados, agregado);
                Zonas::anotar(zona, posicion, quitados, agregado.size());
            }
            QVERIFY2(
                llevan(zona, antes, texto),
                qPrintable(QStringLiteral("serie %1: «%2» → «%3»").arg(serie).arg(antes, texto)));
            for (qsizetype i = 1; i < zona.size(); ++i)
                QVERIFY(zona.at(i).desde > zona.at(i - 1).hasta);
        }
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_ZonaEditada)
#include "tst_ZonaEditada.moc"
