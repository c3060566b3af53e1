/*
 * Checks a strip card of the calendar board: its tooltip and marks, its unit label, what it drags,
 * where a drop on it lands, its clicks, its menu and its conflict mark. tablero() builds a board
 * over a calendar made from in-memory rows and a configuration object, and item() picks the strip
 * to show by its id. A FichaItem is then made from that strip and a plain pointer to the board, so
 * the board is declared first and outlives the card. What the card does is read back mostly
 * through the board, by way of its callbacks, signals and selection.
 */
#include "calendario/FichaItem.h"

#include "EscenaConFecha.h"

#include "calendario/FranjaGrupo.h"
#include "calendario/MarcaConflicto.h"
#include "calendario/TableroCalendario.h"
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

FilaEscena fila(const QString &id, const QString &numero, const QString &locacion)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.locacion = locacion;
    return f;
}

// A board over a calendar whose strips read their numbers and texts from `filas`.
std::unique_ptr<TableroCalendario> tablero(const QList<Renglon> &renglones,
                                           const QJsonObject &configuracion,
                                           const QHash<QString, qint64> &octavos,
                                           const QList<FilaEscena> &filas)
{
    auto comun
        = std::make_unique<TableroCalendario>(CalendarioRodaje(renglones, configuracion, octavos));
    QHash<QString, QString> numeros;
    for (const FilaEscena &f : filas)
        numeros.insert(f.id, f.numero);
    // The callback is stored in the board it reads, so it holds a plain pointer: the address stays
    // valid when the unique_ptr is moved to the caller. The rows and numbers are copied into it,
    // because the local map ends with this function and the caller's list may be a temporary.
    TableroCalendario *puntero = comun.get();
    comun->datos = [puntero, filas, numeros](const CalendarioRodaje::Item &item) {
        return DatosStrip::de(item, puntero->cal(), filas, numeros, {});
    };
    comun->filas = filas;
    return comun;
}

// Returns a copy of the strip with that id, or a default Item when there is none. A wrong id
// therefore does not fail here; a test that depends on the strip can compare the id first, as
// laAyuda() does.
CalendarioRodaje::Item item(const TableroCalendario &comun, const QString &id)
{
    for (const CalendarioRodaje::Item &i : comun.cal().todos())
        if (i.id == id)
            return i;
    return {};
}

} // namespace

// One strip card, alone or in a list, driven by real mouse and drag events.
class tst_FichaItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tooltip of a banner, a scene, a pinned estimated duplicate and a grouped strip.
    void laAyuda_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("banner") << u"b1"_s << u"Traslado al set"_s;
        // A stored tiempoRodaje wins over the estimate: h2 has 8 eighths, yet the text is the
        // plain 2:00 with neither the ≈ nor the note about eighths.
        QTest::newRow("escena con tiempo") << u"h2"_s << u"13: PARQUE · 2:00"_s;
        // The duplicate d1 takes number 12 from its scene h1 and adds its suffix A. Its time comes
        // from h1's 3 eighths: 3 / 24 of 660 minutes is 82.5, halfway between 75 and 90, and the
        // expected quarter hour is the upper one, 1:30.
        QTest::newRow("duplicado fijado y estimado")
            << u"d1"_s << u"12A: CASA (duplicado) · ≈1:30 (por sus octavos) · Fijado"_s;
        // Scenes 14 and 15 have one eighth each. Together 2 / 24 of 660 minutes is 55, which is
        // 1:00 in quarter hours; rounding each scene's 27.5 minutes to 30 first would give the
        // same sum.
        QTest::newRow("grupo")
            << u"h3"_s << u"Escenas agrupadas: Boda (14 · 15) · BAR · ≈1:00 (por sus octavos)"_s;
    }

    void laAyuda()
    {
        QFETCH(QString, id);
        QFETCH(QString, ayuda);
        QList<Renglon> renglones {escenaConFecha(u"h1"_s), escenaConFecha(u"h2"_s),
                                  escenaConFecha(u"h3"_s), escenaConFecha(u"h4"_s)};
        renglones[1].resto.insert(u"tiempoRodaje"_s, u"2:00"_s);
        // h3 and h4 share a group and so become one strip, which is looked up under the id of its
        // first scene, h3.
        renglones[2].resto.insert(u"grupoEscenas"_s, u"gboda"_s);
        renglones[3].resto.insert(u"grupoEscenas"_s, u"gboda"_s);
        const QJsonObject configuracion {
            {"calendario_banners",
             QJsonArray {QJsonObject {{"id", "b1"}, {"texto", "Traslado al set"}}}},
            {"calendario_duplicados",
             QJsonArray {QJsonObject {
                 {"id", "d1"}, {"escenaId", "h1"}, {"sufijo", "A"}, {"fijado", true}}}},
            {"grupos_escenas",
             QJsonArray {QJsonObject {{"id", "gboda"}, {"nombre", "Boda"}, {"color", "#ff0000"}}}}};
        // Three eighths of an 11-hour day on a 24-eighth goal make 1:30 in quarter hours.
        auto comun = tablero(
            renglones, configuracion, {{u"h1"_s, 3}, {u"h2"_s, 8}, {u"h3"_s, 1}, {u"h4"_s, 1}},
            {fila(u"h1"_s, u"12"_s, u"CASA"_s), fila(u"h2"_s, u"13"_s, u"PARQUE"_s),
             fila(u"h3"_s, u"14"_s, u"BAR"_s), fila(u"h4"_s, u"15"_s, u"BAR"_s)});
        const CalendarioRodaje::Item strip = item(*comun, id);
        QCOMPARE(strip.id, id);
        FichaItem ficha(strip, true, comun.get());
        QCOMPARE(ficha.toolTip(), ayuda);
        QCOMPARE(FichaItem::ayuda(strip, comun->cal(), comun->datosDe(strip)), ayuda);
        // The marks of the card: "•" on a duplicate, "📌" when pinned, the stripe on a group.
        QCOMPARE(bool(ficha.findChild<QLabel *>(u"duplicado"_s)),
                 strip.tipo == CalendarioRodaje::Tipo::duplicado);
        QCOMPARE(bool(ficha.findChild<QLabel *>(u"fijado"_s)), comun->cal().fijado(strip));
        auto *franja = ficha.findChild<FranjaGrupo *>();
        QCOMPARE(bool(franja), strip.grupo.has_value());
        if (franja) {
            QCOMPARE(franja->relleno(), QColor(255, 0, 0));
            // The stripe has to follow the card's real size: 4 wide and the full height, from the
            // top left corner.
            ficha.resize(200, ficha.sizeHint().height());
            ficha.show();
            QCOMPARE(franja->geometry(), QRect(0, 0, 4, ficha.height()));
        }
    }

    // The unit label stands only on small cards of strips outside the main unit, in a script
    // of two units or more.
    void laEtiquetaDeUnidad_data()
    {
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<bool>("dosUnidades");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("segunda, pequena") << u"u_2"_s << false << true << u"2U"_s;
        QTest::newRow("segunda, grande") << u"u_2"_s << true << true << QString();
        QTest::newRow("primera, pequena") << u"u_1"_s << false << true << QString();
        // Here the strip still names u_2 while the script lists u_1 alone, so neither a label nor
        // a unit is expected.
        QTest::newRow("una sola unidad") << u"u_2"_s << false << false << QString();
    }

    void laEtiquetaDeUnidad()
    {
        QFETCH(QString, unidad);
        QFETCH(bool, grande);
        QFETCH(bool, dosUnidades);
        QFETCH(QString, etiqueta);
        QJsonArray unidades {QJsonObject {
            {"id", "u_1"}, {"nombre", "1ª unidad"}, {"abreviatura", "1U"}, {"color", "#000"}}};
        if (dosUnidades)
            unidades.append(QJsonObject {
                {"id", "u_2"}, {"nombre", "2ª unidad"}, {"abreviatura", "2U"}, {"color", "#0f0"}});
        QList<Renglon> renglones {escenaConFecha(u"h1"_s, u"2024-03-04"_s)};
        renglones[0].resto.insert(u"unidad"_s, unidad);
        const QJsonObject configuracion {{"unidades", unidades}};
        auto comun = tablero(renglones, configuracion, {}, {fila(u"h1"_s, u"1"_s, u"CASA"_s)});
        // The units go in twice: inside the configuration the calendar is built from, and as the
        // board's own list.
        for (const QJsonValue &u : unidades)
            comun->unidades.append(u.toObject());
        FichaItem ficha(item(*comun, u"h1"_s), grande, comun.get());
        auto *marca = ficha.findChild<QLabel *>(u"unidad"_s);
        QCOMPARE(marca ? marca->text() : QString(), etiqueta);
        // unidad() follows the label, not the stored value: it is empty for a large card of u_2 as
        // well.
        QCOMPARE(ficha.unidad().has_value(), !etiqueta.isEmpty());
        if (ficha.unidad())
            QCOMPARE(ficha.unidad()->color, QColor(0, 255, 0));
    }

    // A banner drags alone; a strip drags the whole selection only when it belongs to it with
    // others.
    void loQueSeArrastra()
    {
        QList<Renglon> renglones {escenaConFecha(u"h1"_s), escenaConFecha(u"h2"_s),
                                  escenaConFecha(u"h3"_s)};
        const QJsonObject configuracion {
            {"calendario_banners", QJsonArray {QJsonObject {{"id", "b1"}, {"texto", "Comida"}}}}};
        auto comun = tablero(renglones, configuracion, {}, {});
        const QSet<QString> dos {u"h1"_s, u"h2"_s, u"b1"_s};
        // b1 is itself in the selection of three, so the first check shows that a banner stays
        // alone even then. h3 is outside the selection, and a selection of just h1 gives h1 alone.
        QCOMPARE(FichaItem::arrastrados(item(*comun, u"b1"_s), dos), u"b1"_s);
        QCOMPARE(FichaItem::arrastrados(item(*comun, u"h3"_s), dos), u"h3"_s);
        QCOMPARE(FichaItem::arrastrados(item(*comun, u"h1"_s), {u"h1"_s}), u"h1"_s);
        // The ids travel as one comma-separated text. A QSet has no fixed order, so they are
        // sorted before comparing.
        QStringList juntos = FichaItem::arrastrados(item(*comun, u"h1"_s), dos).split(u',');
        juntos.sort();
        QCOMPARE(juntos, (QStringList {u"b1"_s, u"h1"_s, u"h2"_s}));

        comun->seleccion = {u"h1"_s, u"h2"_s};
        FichaItem ficha(item(*comun, u"h2"_s), true, comun.get());
        // The caller takes ownership of the mime data here. Its text is read back with
        // TableroCalendario::ids(), so writing and reading must agree on the format.
        std::unique_ptr<QMimeData> datos(ficha.datosArrastre());
        QCOMPARE(TableroCalendario::ids({datos->text()}).size(), 2);
        // The drag image: the strip's colours behind its text.
        const DatosStrip colores = comun->datosDe(ficha.item());
        const QImage imagen = FichaItem::arrastre(ficha.item(), colores).toImage();
        QVERIFY(!imagen.isNull());
        // Sampled near the left edge at half height. Compared as rgba() because QColor equality
        // also looks at the colour spec and at 16-bit channels.
        QCOMPARE(imagen.pixelColor(2, imagen.height() / 2).rgba(), colores.fondo.rgba());
    }

    // Where a drop lands on a card: within 11 points of a large card's top before it, lower
    // before the next strip, or at the end after the last one; the limit is 8 on a small card.
    void dondeCaeUnaSuelta_data()
    {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<int>("y");
        QTest::addColumn<std::optional<QString>>("antes");
        // The rows sit on both sides of each limit: 10 and 11 for a large card, 7 and 8 for a
        // small one. At 11 on h1 the strip goes before h2, the next of the day.
        QTest::newRow("grande, 10") << u"h1"_s << true << 10 << std::optional(u"h1"_s);
        QTest::newRow("grande, 11") << u"h1"_s << true << 11 << std::optional(u"h2"_s);
        QTest::newRow("pequena, 7") << u"h1"_s << false << 7 << std::optional(u"h1"_s);
        QTest::newRow("pequena, 8") << u"h1"_s << false << 8 << std::optional(u"h2"_s);
        // h2 is the last strip of its day, since h3 has no date, so the lower part gives no strip
        // to stand before and the drop goes at the end.
        QTest::newRow("ultima, 11")
            << u"h2"_s << true << 11 << std::optional<QString>(std::nullopt);
    }

    void dondeCaeUnaSuelta()
    {
        QFETCH(QString, destino);
        QFETCH(bool, grande);
        QFETCH(int, y);
        QFETCH(std::optional<QString>, antes);
        const QString dia = u"2024-03-04"_s;
        QList<Renglon> renglones {escenaConFecha(u"h1"_s, dia), escenaConFecha(u"h2"_s, dia),
                                  escenaConFecha(u"h3"_s)};
        renglones[0].resto.insert(u"ordenCalendario"_s, 0);
        renglones[1].resto.insert(u"ordenCalendario"_s, 1);
        auto comun = tablero(renglones, {}, {}, {});
        QList<std::pair<std::optional<QString>, std::optional<QString>>> soltados;
        // Takes the place of the real move: it records the day and the strip to stand before, and
        // answers true so that the drop is accepted.
        comun->soltar = [&soltados](const QStringList &, const std::optional<QString> &fecha,
                                    const std::optional<QString> &antesDe) {
            soltados.append({fecha, antesDe});
            return true;
        };
        // The same position is checked twice: first through the static calculation, then through
        // real drag events, which must reach soltar with the same answer.
        QCOMPARE(FichaItem::antesDe(item(*comun, destino), comun->cal(), y, grande), antes);

        FichaItem ficha(item(*comun, destino), grande, comun.get());
        ficha.resize(200, 40);
        ficha.show();
        QMimeData datos;
        datos.setText(u"h3"_s);
        QDragEnterEvent entra(QPoint(20, y), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&ficha, &entra);
        // The enter event alone must already set the hovered day and the mark. The mark is arriba
        // when the strips land before this card, otherwise abajo, also at the end of the day.
        QCOMPARE(comun->sobre(), std::optional(dia));
        // The orange line stands where the strips will land.
        QCOMPARE(ficha.marca(),
                 antes == destino ? FichaItem::Marca::arriba : FichaItem::Marca::abajo);
        QDragMoveEvent mueve(QPoint(20, y), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&ficha, &mueve);
        QDropEvent suelta(QPointF(20, y), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&ficha, &suelta);
        QVERIFY(suelta.isAccepted());
        QCOMPARE(ficha.marca(), FichaItem::Marca::ninguna);
        QCOMPARE(soltados.size(), 1);
        QCOMPARE(soltados.first().first, std::optional(dia));
        QCOMPARE(soltados.first().second, antes);
    }

    // A click asks for the strip alone, Ctrl+click for a toggle; a double click opens it; a
    // press moved past the drag distance is a drag, never a click.
    void losClics()
    {
        QList<Renglon> renglones {escenaConFecha(u"h1"_s)};
        auto comun = tablero(renglones, {}, {}, {fila(u"h1"_s, u"7"_s, u"CASA"_s)});
        QWidget lista;
        auto *pila = new QVBoxLayout(&lista);
        auto *ficha = new FichaItem(item(*comun, u"h1"_s), true, comun.get());
        pila->addWidget(ficha);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        QList<std::pair<QString, bool>> pulsados;
        connect(comun.get(), &TableroCalendario::pulsado, this,
                [&pulsados](const CalendarioRodaje::Item &i, bool alternar) {
                    pulsados.append({i.id, alternar});
                });
        QList<QString> abiertos;
        connect(comun.get(), &TableroCalendario::abrirPedido, this,
                [&abiertos](const CalendarioRodaje::Item &i) { abiertos.append(i.id); });
        QTest::mouseClick(ficha, Qt::LeftButton);
        QTest::mouseClick(ficha, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(pulsados, (QList<std::pair<QString, bool>> {{u"h1"_s, false}, {u"h1"_s, true}}));
        QTest::mouseDClick(ficha, Qt::LeftButton);
        QCOMPARE(abiertos, QList<QString> {u"h1"_s});

        pulsados.clear();
        const QPoint centro = ficha->rect().center();
        QTest::mousePress(ficha, Qt::LeftButton, {}, centro);
        // Offscreen no system drag runs: QDrag::exec comes back at once.
        QTest::mouseMove(ficha, centro + QPoint(QApplication::startDragDistance() + 2, 0));
        // The release is at the very point of the press, so by its position it looks like a click;
        // the move in between is what must rule that out.
        QTest::mouseRelease(ficha, Qt::LeftButton, {}, centro);
        QVERIFY(pulsados.isEmpty());
    }

    // The context menu is asked for on the card and on the board, with the ids it acts on.
    void elMenuSePide()
    {
        QList<Renglon> renglones {escenaConFecha(u"h1"_s), escenaConFecha(u"h2"_s)};
        auto comun = tablero(renglones, {}, {}, {});
        comun->seleccion = {u"h1"_s, u"h2"_s};
        FichaItem ficha(item(*comun, u"h2"_s), false, comun.get());
        ficha.show();
        QList<QStringList> deLaFicha;
        QList<QStringList> delTablero;
        // Both signals are recorded, since one context menu event must reach the listeners of the
        // card and those of the board with the same ids.
        connect(&ficha, &FichaItem::menuPedido, this,
                [&deLaFicha](const CalendarioRodaje::Item &, const QStringList &ids,
                             const QPoint &) { deLaFicha.append(ids); });
        connect(comun.get(), &TableroCalendario::menuPedido, this,
                [&delTablero](const CalendarioRodaje::Item &i, const QStringList &ids,
                              const QPoint &global) {
                    QCOMPARE(i.id, u"h2"_s);
                    QCOMPARE(global, QPoint(40, 50));
                    delTablero.append(ids);
                });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
        QApplication::sendEvent(&ficha, &menu);
        QCOMPARE(deLaFicha, (QList<QStringList> {{u"h1"_s, u"h2"_s}}));
        QCOMPARE(delTablero, deLaFicha);

        // h2 is not part of this selection, so its menu acts on h2 alone and leaves the selected
        // h1 out.
        comun->seleccion = {u"h1"_s};
        FichaItem sola(item(*comun, u"h2"_s), false, comun.get());
        QContextMenuEvent otro(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
        QApplication::sendEvent(&sola, &otro);
        QCOMPARE(delTablero.last(), QStringList {u"h2"_s});
    }

    // A dated strip in conflict carries the red mark; an undated one never does.
    void laMarcaDeConflicto()
    {
        QList<Renglon> renglones {escenaConFecha(u"h1"_s, u"2024-03-04"_s),
                                  escenaConFecha(u"h2"_s)};
        auto comun = tablero(renglones, {}, {}, {});
        // Reports a conflict for whatever strip it is asked about as soon as a date comes with it,
        // so h2 stays unmarked for want of a date, not of a conflict.
        comun->conflictos = [](const CalendarioRodaje::Item &, const std::optional<QString> &f) {
            Disponibilidad::Conflictos conflictos;
            if (f)
                conflictos.anadir({u"ANA"_s, Disponibilidad::Estado::noDisponible});
            return conflictos;
        };
        FichaItem fechada(item(*comun, u"h1"_s), false, comun.get());
        auto *marca = fechada.findChild<MarcaConflicto *>();
        QVERIFY(marca);
        QCOMPARE(marca->fecha(), u"2024-03-04"_s);
        QVERIFY(!marca->abierto());
        FichaItem sinFecha(item(*comun, u"h2"_s), true, comun.get());
        QVERIFY(!sinFecha.findChild<MarcaConflicto *>());
    }
};

REGISTRAR_PRUEBA(tst_FichaItem)
#include "tst_FichaItem.moc"
