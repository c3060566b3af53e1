// What the structure draws above and below a presence strip: the lettered marks of the second
// lane, a row of acts per lane and the legend of every mark, laid out at a known width.
#include "personajes/ActosEstructura.h"
#include "personajes/LeyendaPuntos.h"
#include "personajes/MarcasAbajo.h"
#include "personajes/MarcasArriba.h"
#include "personajes/PuntosEstructura.h"

#include "RegistroPruebas.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Positions are percentages of the strip. Equal ends make a mark, as in 25 to 25; different ends
// make an act, as in 25 to 75.
PuntoEstructura punto(const char *etiqueta, double desde, double hasta)
{
    return {.etiqueta = etiqueta, .desde = desde, .hasta = hasta};
}

// Mixes both kinds on purpose: two acts, two labelled marks and one mark without a label at 40,
// which must get neither a number nor a place in the legend.
const CarrilEstructura actos {"Actos",
                              {punto("Planteamiento", 0, 25), punto("Giro", 25, 25),
                               punto("Nudo", 25, 75), punto("", 40, 40), punto("Clímax", 90, 90)}};
const CarrilEstructura viaje {"Viaje", {punto("Umbral", 10, 10), punto("Regreso", 80, 80)}};

// The paragraphs of the legend as plain text.
QStringList parrafos(const LeyendaPuntos &leyenda)
{
    QStringList textos;
    for (QTextBlock b = leyenda.documento().begin(); b.isValid(); b = b.next())
        textos.append(b.text());
    return textos;
}

// The colour of the legend's text at a position of its first paragraph.
QColor colorEn(const LeyendaPuntos &leyenda, int posicion, int parrafo = 0)
{
    // Fragment positions count from the start of the document, so the block's own position is
    // taken off to compare them with an offset inside the paragraph. An offset beyond the text
    // gives an invalid colour.
    const QTextBlock bloque = leyenda.documento().findBlockByNumber(parrafo);
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (posicion >= f.position() - bloque.position()
            && posicion < f.position() - bloque.position() + f.length())
            return f.charFormat().foreground().color();
    }
    return {};
}

} // namespace

class tst_MarcasAbajo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conUnCarrilSoloHayActosGrisesYLeyendaSinNombre()
    {
        const QList<MarcasCarril> lineas = MarcasCarril::de({actos});
        MarcasAbajo abajo(lineas);
        abajo.resize(400, abajo.sizeHint().height());
        abajo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&abajo));
        // Nothing lettered above the acts with one lane.
        QVERIFY(!abajo.puntos());
        QCOMPARE(abajo.actos().size(), 1);
        ActosEstructura *fila = abajo.actos().first();
        QCOMPARE(fila->color(), abajo.palette().color(QPalette::PlaceholderText));
        QCOMPARE(fila->height(), 16);
        // At 400 wide, the act from 0 to 25 covers x 0 to 100, and the one from 25 to 75 starts at
        // 100 and is 200 wide. The marks add no cells.
        QCOMPARE(fila->celdas(), (QList<QRectF> {QRectF(0, 0, 100, 16), QRectF(100, 0, 200, 16)}));
        QCOMPARE(parrafos(*abajo.leyenda()), QStringList {"1 Giro   2 Clímax"});
        // In "1 Giro", offset 0 is the number, which keeps the lane's colour even with a single
        // lane, and offset 2 is the first letter of the label, in grey.
        QCOMPARE(colorEn(*abajo.leyenda(), 0), QColor("#b45309"));
        QCOMPARE(colorEn(*abajo.leyenda(), 2), abajo.palette().color(QPalette::PlaceholderText));
        // The acts row sits at the top, the legend 4 points under it.
        QCOMPARE(abajo.leyenda()->y(), 16 + 4);
    }

    void conDosCarrilesLasLetrasVanAbajoYCadaCarrilConSuColor()
    {
        // Both widgets are built from the same lanes: the one above takes the numbered marks of
        // the first, the one below the lettered marks of the second.
        const QList<MarcasCarril> lineas = MarcasCarril::de({actos, viaje});
        MarcasArriba arriba(lineas);
        QVERIFY(arriba.puntos());
        arriba.resize(400, 16);
        arriba.show();
        QVERIFY(QTest::qWaitForWindowExposed(&arriba));
        // Giro at 25 % of 400 is x 100 and Clímax at 90 % is 360; y 8 is the middle of the 16 high
        // row. The unlabelled mark at 40 % would be at 160 and is absent.
        QCOMPARE(arriba.puntos()->centros(), (QList<QPointF> {QPointF(100, 8), QPointF(360, 8)}));

        MarcasAbajo abajo(lineas);
        abajo.resize(400, abajo.sizeHint().height());
        abajo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&abajo));
        QVERIFY(abajo.puntos());
        QCOMPARE(abajo.puntos()->centros(), (QList<QPointF> {QPointF(40, 8), QPointF(320, 8)}));
        QCOMPARE(abajo.actos().at(0)->color(), QColor("#b45309"));
        // The second lane has no acts: its row takes no room.
        QVERIFY(!abajo.actos().at(1)->isVisible());
        QCOMPARE(parrafos(*abajo.leyenda()),
                 (QStringList {"ACTOS   1 Giro   2 Clímax", "VIAJE   A Umbral   B Regreso"}));
        // Offset 0 of the second paragraph falls on the lane's name, which carries that lane's
        // colour.
        QCOMPARE(colorEn(*abajo.leyenda(), 0, 1), QColor("#0369a1"));
        // The lettered marks now take the top 16 and a gap of 4, so the acts start at 20 instead
        // of 0.
        QCOMPARE(abajo.actos().at(0)->y(), 16 + 4);
    }

    void unCarrilSinNombreEmpiezaPorSuPrimeraMarca()
    {
        // With two lanes each paragraph opens with its lane's name; an empty name must leave no
        // blank space before the first number.
        LeyendaPuntos leyenda(MarcasCarril::de({{"", actos.puntos}, viaje}));
        QCOMPARE(parrafos(leyenda),
                 (QStringList {"1 Giro   2 Clímax", "VIAJE   A Umbral   B Regreso"}));
    }

    void sinMarcasNiActosNoOcupaSitio()
    {
        // An act and a mark, both without a label: neither is enough to make a row or a legend
        // appear.
        const QList<MarcasCarril> lineas
            = MarcasCarril::de({{"Sin etiquetas", {punto("", 0, 50), punto("", 60, 60)}}});
        MarcasAbajo abajo(lineas);
        abajo.resize(300, 100);
        abajo.show();
        // The parent has to be on screen first, because a child of a hidden widget is never
        // visible and the checks below would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowExposed(&abajo));
        QVERIFY(abajo.leyenda()->vacia());
        QVERIFY(!abajo.leyenda()->isVisible());
        QVERIFY(!abajo.actos().first()->isVisible());
        QCOMPARE(abajo.sizeHint().height(), 0);
        MarcasArriba arriba({});
        QVERIFY(!arriba.puntos());
        QCOMPARE(arriba.height(), 0);
    }

    void laLeyendaSeParteEnVariasLineasSiNoCabe()
    {
        LeyendaPuntos leyenda(MarcasCarril::de({actos}));
        // The heights are only compared with each other, so the result does not hang on the font:
        // 2000 leaves ample room, while 40 forces the text to wrap.
        const int ancha = leyenda.heightForWidth(2000);
        QVERIFY(ancha > 0);
        QVERIFY(leyenda.heightForWidth(40) > ancha);
    }
};

REGISTRAR_PRUEBA(tst_MarcasAbajo)
#include "tst_MarcasAbajo.moc"
