/*
 * Checks the marks beside scenes that belong to a group, first as numbers and then as pixels. The
 * first test feeds GruposEscenas::tramos() with scene positions, the end of the text, a sheet
 * count, the script's lines and the settings, and compares the spans it returns. The second hands
 * one span to GruposEscenas::dibujar() on a blank image and samples the bar, the band and the
 * label. The builders at the top keep each row down to what differs in it.
 */
#include "texto/GruposEscenas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTest>

using Franja = GruposEscenas::Tramo;
using Escenas = QList<Paginacion::Escena>;
using Tramos = QList<Franja>;

// QTest carries the columns through QVariant, so the list types have to be known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Escenas)
Q_DECLARE_METATYPE(Tramos)

namespace {

// Scene headings by id; the ids in `grupo` carry "g1", those in `omitidas` are omitted.
QList<Renglon> lineas(const QStringList &ids, const QStringList &grupo,
                      const QStringList &omitidas = {})
{
    // Membership and omission live in each line's extra JSON, as "grupoEscenas" and "omitida". An
    // id in neither list gets an empty object.
    QList<Renglon> lista;
    for (const QString &id : ids) {
        QJsonObject resto;
        if (grupo.contains(id))
            resto.insert("grupoEscenas", "g1");
        if (omitidas.contains(id))
            resto.insert("omitida", true);
        lista.append(
            Renglon(id, "scene_heading", {Tramo {"INT. CASA - DIA", {}}}, std::nullopt, resto));
    }
    return lista;
}

QJsonObject configuracion(QJsonObject grupo
                          = {{"id", "g1"}, {"nombre", "Casa"}, {"color", "#86efac"}},
                          QJsonObject opciones = {})
{
    // The group goes in as the one entry of "grupos_escenas", replacing any such key in
    // `opciones`; the other switches pass through untouched.
    opciones.insert("grupos_escenas", QJsonArray {grupo});
    return opciones;
}

Franja tramo(qreal y, qreal alto, const QString &color = "#86efac",
             std::optional<QString> posicion = std::nullopt, const QString &nombre = "Casa")
{
    // Without a position the span has no label at all, and `nombre` is ignored. That differs from
    // a label with an empty name, which the row "sin nombre" expects.
    Franja t {y, alto, color, std::nullopt};
    if (posicion)
        t.etiqueta = qMakePair(nombre, *posicion);
    return t;
}

} // namespace

// Where the spans of grouped scenes stand beside the text, and how they are drawn.
class tst_GruposEscenas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tramos_data()
    {
        QTest::addColumn<Escenas>("escenas");
        QTest::addColumn<qreal>("fin");
        QTest::addColumn<int>("hojas");
        QTest::addColumn<QList<Renglon>>("renglones");
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<Tramos>("esperados");

        const Escenas tres {{0, "a"}, {200, "b"}, {400, "c"}};
        // "c" belongs to the group but is omitted, so "a" is its only shown member, and a single
        // member draws nothing.
        QTest::newRow("un miembro mostrado")
            << tres << qreal(600) << 1 << lineas({"a", "b", "c"}, {"a", "c"}, {"c"})
            << configuracion() << Tramos {};
        // A span starts 4 above its heading and ends 4 above the next one: "a" runs from -4 to
        // 196. The omitted "b" still bounds it, though the count is 2 and not 3. The last span
        // ends 4 above `fin`: 396 + 200 = 596.
        QTest::newRow("omitida no cuenta")
            << tres << qreal(600) << 1 << lineas({"a", "b", "c"}, {"a", "b", "c"}, {"b"})
            << configuracion()
            << Tramos {tramo(-4, 200, "#86efac", "1 de 2"), tramo(396, 200, "#86efac", "2 de 2")};
        // Scene "a" runs from 496 to 996 over a page break. Its first piece stops at 654 and the
        // next resumes at 822, past the gap between the sheets' text. Only the first piece carries
        // the label.
        QTest::newRow("salto de página")
            << Escenas {{500, "a"}, {1000, "b"}} << qreal(1200) << 2
            << lineas({"a", "b"}, {"a", "b"}) << configuracion()
            << Tramos {tramo(496, 654 - 496, "#86efac", "1 de 2"), tramo(822, 996 - 822),
                       tramo(996, 200, "#86efac", "2 de 2")};
        // "a" runs from -4 to 827. After the break just 822 to 827 would be left, a piece 5 high,
        // which is too short and is dropped.
        QTest::newRow("pedazo corto") << Escenas {{0, "a"}, {831, "b"}} << qreal(1000) << 2
                                      << lineas({"a", "b"}, {"a", "b"}) << configuracion()
                                      << Tramos {tramo(-4, 658, "#86efac", "1 de 2"),
                                                 tramo(827, 996 - 827, "#86efac", "2 de 2")};
        // A count of zero sheets must still give spans, uncut.
        QTest::newRow("cero hojas")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 0 << lineas({"a", "b"}, {"a", "b"})
            << configuracion()
            << Tramos {tramo(-4, 100, "#86efac", "1 de 2"), tramo(96, 200, "#86efac", "2 de 2")};
        // The text ends at 50, above the heading of "b" at 100, so its span would have negative
        // height and is left out. "b" still counts as a member: "a" stays "1 de 2".
        QTest::newRow("el fin sobre el encabezado")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(50) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion() << Tramos {tramo(-4, 100, "#86efac", "1 de 2")};
        // With both the tint and the label switched off there is nothing left to draw, so no spans
        // are returned.
        QTest::newRow("sin opciones")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion(
                   {{"id", "g1"}, {"color", "#86efac"}},
                   {{"grupos_escenas_resaltar", false}, {"grupos_escenas_etiqueta", false}})
            << Tramos {};
        // Switching off the tint empties the colour but keeps the spans, since they still carry
        // the labels.
        QTest::newRow("sin tinte")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion({{"id", "g1"}, {"nombre", "Casa"}, {"color", "#86efac"}},
                             {{"grupos_escenas_resaltar", false}})
            << Tramos {tramo(-4, 100, "", "1 de 2"), tramo(96, 200, "", "2 de 2")};
        QTest::newRow("sin etiqueta")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion({{"id", "g1"}, {"nombre", "Casa"}, {"color", "#86efac"}},
                             {{"grupos_escenas_etiqueta", false}})
            << Tramos {tramo(-4, 100), tramo(96, 200)};
        QTest::newRow("sin nombre")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion({{"id", "g1"}, {"color", "#86efac"}})
            << Tramos {tramo(-4, 100, "#86efac", "1 de 2", ""),
                       tramo(96, 200, "#86efac", "2 de 2", "")};
        // A group without a colour gives no spans, even though it has a name to show.
        QTest::newRow("sin color")
            << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1 << lineas({"a", "b"}, {"a", "b"})
            << configuracion({{"id", "g1"}, {"nombre", "Casa"}}) << Tramos {};
        QTest::newRow("ignorado") << Escenas {{0, "a"}, {100, "b"}} << qreal(300) << 1
                                  << lineas({"a", "b"}, {"a", "b"})
                                  << configuracion(
                                         {{"id", "g1"}, {"color", "#86efac"}, {"ignorado", true}})
                                  << Tramos {};
    }
    void tramos()
    {
        QFETCH(Escenas, escenas);
        QFETCH(qreal, fin);
        QFETCH(int, hojas);
        QFETCH(QList<Renglon>, renglones);
        QFETCH(QJsonObject, config);
        QFETCH(Tramos, esperados);
        QCOMPARE(GruposEscenas::tramos(escenas, fin, hojas, renglones, config), esperados);
    }

    // The band takes the group's colour faintly, its bar at full strength, both from the left
    // margin's edge; a colour that does not parse draws no band.
    void dibujar_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("banda");
        QTest::newRow("verde") << "#86efac" << true;
        // Not a colour name Qt knows, so the colour is invalid when parsed.
        QTest::newRow("ilegible") << "verdoso" << false;
        QTest::newRow("sin tinte") << "" << false;
    }
    void dibujar()
    {
        QFETCH(QString, color);
        QFETCH(bool, banda);
        QImage imagen(700, 900, QImage::Format_ARGB32);
        imagen.fill(Qt::white);
        const QRectF hoja(20, 10, 612, 792);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter pintor(&imagen);
            // 82 is where the text's y = 0 falls on the image. The span therefore covers y 182 to
            // 382, and the probes below read it at 282, halfway down.
            GruposEscenas::dibujar(
                pintor, {Franja {100, 200, color, qMakePair(QString("Casa"), QString("1 de 2"))}},
                82, hoja);
        }
        // The bar, 2.25 pt wide at the band's left edge, and the faint band beside it.
        const QColor barra = imagen.pixelColor(int(hoja.left() + 93.6 + 1), 82 + 100 + 100);
        const QColor fondo = imagen.pixelColor(int(hoja.left() + 300), 82 + 100 + 100);
        if (banda) {
            // The bar covers x 113.6 to 115.85, so pixel 114 lies wholly inside it and shows the
            // pure colour, with no blending at an edge.
            QCOMPARE(barra, QColor("#86efac"));
            QVERIFY(fondo != QColor(Qt::white));
            // The faint band keeps the hue of the group: #86efac has more green than red, and so
            // has its mix with white.
            QVERIFY(fondo.green() > fondo.red());
        } else {
            QCOMPARE(barra, QColor(Qt::white));
            QCOMPARE(fondo, QColor(Qt::white));
        }
        // The label stands in the left margin in every case.
        bool tinta = false;
        // Scans the label's area, x 30 to 105 and y 200 to 225, for any pixel that is not white.
        // This does not depend on the font or on the exact shape of the letters.
        for (int x = int(hoja.left() + 10.8); x < int(hoja.left() + 86.4) && !tinta; ++x)
            for (int y = 82 + 100 + 18; y < 82 + 100 + 44 && !tinta; ++y)
                tinta = imagen.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(tinta);
    }
};

REGISTRAR_PRUEBA(tst_GruposEscenas)
#include "tst_GruposEscenas.moc"
