/*
 * Checks the column of undated items against a board built in memory: tablero() turns scene
 * numbers and banner ids into a calendar, and a PorAsignar is then built on the raw pointer to
 * that board. Input arrives through menu actions, mouse events and drag events sent to the list's
 * viewport. Results are read from the board's signals, its `soltar` callback and its hover mark,
 * as the column asks for changes through the board. Settings such as `editable` and `estadoNexvia`
 * are set before the column is built, and the board is declared first so that it outlives the
 * column.
 */
#include "calendario/PorAsignar.h"

#include "EscenaConFecha.h"

#include "calendario/FichaItem.h"
#include "calendario/TableroCalendario.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A board whose scenes carry the given numbers, in script order, with banners after them.
std::unique_ptr<TableroCalendario> tablero(const QStringList &numeros,
                                           const QStringList &banners = {})
{
    QList<Renglon> renglones;
    QList<FilaEscena> filas;
    QHash<QString, QString> porId;
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        // The id comes from the position and not from the number, so h0 is the first scene given
        // and two scenes with the same number would still differ.
        const QString id = u"h"_s + QString::number(i);
        renglones.append(escenaConFecha(id));
        FilaEscena fila;
        fila.id = id;
        fila.numero = numeros.at(i);
        filas.append(fila);
        porId.insert(id, numeros.at(i));
    }
    QJsonArray registros;
    // A banner's id doubles as its text, so a test can recognise it by either.
    for (const QString &banner : banners)
        registros.append(QJsonObject {{"id", banner}, {"texto", banner}});
    auto comun = std::make_unique<TableroCalendario>(
        CalendarioRodaje(renglones, QJsonObject {{"calendario_banners", registros}}, {}));
    // The callback is stored inside the board itself, so it holds a plain pointer. The board stays
    // at the same heap address when the unique_ptr is handed to the caller, and the pointer
    // remains good as long as the board lives.
    TableroCalendario *puntero = comun.get();
    // The rows and the id table are captured by copy because the locals end with this function.
    // The calendar is instead asked for at each call, so the data follow its current state.
    comun->datos = [puntero, filas, porId](const CalendarioRodaje::Item &item) {
        return DatosStrip::de(item, puntero->cal(), filas, porId, {});
    };
    comun->filas = filas;
    return comun;
}

} // namespace

// The unscheduled column over a board, driven by real clicks and drag events.
class tst_PorAsignar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The key is the leading digits padded to eight places, a dot and two digits for the character
    // after them. The padding makes text order agree with numeric order: 00000002 sorts before
    // 00000010, where "2" would sort after "10".
    void elNumeroDeOrden_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("clave");
        QTest::newRow("entero") << u"12"_s << u"00000012.00"_s;
        QTest::newRow("A") << u"12A"_s << u"00000012.01"_s;
        QTest::newRow("B") << u"12B"_s << u"00000012.02"_s;
        // The suffix is the letter's code less 64: A is 65 and gives 01, while a is 97 and gives
        // 33, so lower case sorts after every upper-case letter.
        QTest::newRow("minuscula") << u"12a"_s << u"00000012.33"_s;
        QTest::newRow("grupo") << u"12 · 14"_s << u"00000012.00"_s;
        // With no leading digits the number is 0, and the letter still counts as the suffix.
        QTest::newRow("letra primero") << u"A5"_s << u"00000000.01"_s;
        QTest::newRow("vacio") << QString() << u"00000000.00"_s;
        QTest::newRow("no ascii") << u"7ñ"_s << u"00000007.00"_s;
        QTest::newRow("largo") << u"99999999999"_s << u"99999999999.00"_s;
        // Eleven digits are kept whole, but twenty nines do not fit in 64 bits and fall back to 0.
        QTest::newRow("fuera de rango") << u"99999999999999999999"_s << u"00000000.00"_s;
    }

    void elNumeroDeOrden()
    {
        QFETCH(QString, numero);
        QFETCH(QString, clave);
        QCOMPARE(PorAsignar::numeroOrden(numero), clave);
    }

    // "Por número" from the column's menu: numbers in numeric order, suffixes after, lower-case
    // after upper-case, banners last in their former order.
    void ordenarPorNumero()
    {
        // The numbers come in unsorted and include 12 with three suffixes, so both halves of the
        // key decide part of the order.
        auto comun = tablero({u"13"_s, u"12B"_s, u"2"_s, u"12a"_s, u"10"_s, u"12A"_s, u"12"_s},
                             {u"b-cena"_s, u"b-comida"_s});
        PorAsignar columna(comun.get());
        QList<CalendarioRodaje::ClaveOrden> claves;
        connect(comun.get(), &TableroCalendario::ordenPedido, this,
                [&claves](const CalendarioRodaje::ClaveOrden &clave) { claves.append(clave); });
        auto *boton = columna.findChild<QToolButton *>(u"ordenar"_s);
        QVERIFY(boton);
        QStringList entradas;
        for (QAction *accion : boton->menu()->actions())
            entradas.append(accion->text());
        // The order of the entries matters here, since the next step picks "Por número" as the
        // first action.
        QCOMPARE(entradas,
                 (QStringList {u"Por número"_s, u"Por locación"_s, u"Por set"_s,
                               u"Por tiempo (Día/Noche)"_s}));
        boton->menu()->actions().first()->trigger();
        QCOMPARE(claves.size(), 1);
        // The column only reports the chosen key. The test applies it to a copy of the calendar,
        // so the board's own order is left alone.
        CalendarioRodaje cal = comun->cal();
        cal.ordenarPorAsignar(claves.first());
        QStringList orden;
        // Asking for the items of no date gives the undated ones. A scene is noted by its number
        // and a banner by its id, which lets one list show both.
        for (const CalendarioRodaje::Item &item : cal.items(std::nullopt))
            orden.append(item.tipo == CalendarioRodaje::Tipo::banner ? item.id
                                                                     : comun->datosDe(item).numero);
        QCOMPARE(orden,
                 (QStringList {u"2"_s, u"10"_s, u"12"_s, u"12A"_s, u"12B"_s, u"12a"_s, u"13"_s,
                               u"b-cena"_s, u"b-comida"_s}));
    }

    // An empty column says every scene is scheduled; one with only banners counts 0, shows its
    // banners and offers no scheduling, even when the assistant would.
    void lasColumnasSinEscenas()
    {
        auto vacia = tablero({});
        PorAsignar sinNada(vacia.get());
        QCOMPARE(sinNada.findChild<QLabel *>(u"vacia"_s)->text(),
                 u"Todas las escenas están agendadas."_s);
        QCOMPARE(sinNada.findChild<QLabel *>(u"cuenta"_s)->text(), u"0"_s);

        auto soloBanners = tablero({}, {u"b1"_s});
        // The assistant is switched on here, so the missing button further down can only come from
        // there being no scene to schedule.
        soloBanners->estadoNexvia = {{"agendaActiva", true}};
        PorAsignar banners(soloBanners.get());
        QVERIFY(!banners.findChild<QLabel *>(u"vacia"_s));
        QCOMPARE(banners.findChild<QLabel *>(u"cuenta"_s)->text(), u"0"_s);
        // The banner has its card although the count reads 0: the count is of scenes, not of
        // cards.
        QCOMPARE(banners.fichas().size(), 1);
        QVERIFY(!banners.findChild<QPushButton *>(u"agendarNexvia"_s));
    }

    // "Agendar con Nexvia" only while the assistant says the boolean true under "agendaActiva"
    // and a scene waits; it asks for the scheduling options.
    void agendarConNexvia_data()
    {
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<bool>("visible");
        QTest::newRow("activa") << QJsonObject {{"agendaActiva", true}} << true;
        QTest::newRow("inactiva") << QJsonObject {{"agendaActiva", false}} << false;
        // The text "true" must not pass for the boolean, so this row expects no button.
        QTest::newRow("texto") << QJsonObject {{"agendaActiva", "true"}} << false;
        QTest::newRow("sin clave") << QJsonObject() << false;
    }

    void agendarConNexvia()
    {
        QFETCH(QJsonObject, estado);
        QFETCH(bool, visible);
        auto comun = tablero({u"1"_s});
        comun->estadoNexvia = estado;
        PorAsignar columna(comun.get());
        auto *boton = columna.findChild<QPushButton *>(u"agendarNexvia"_s);
        QCOMPARE(bool(boton), visible);
        if (!boton)
            return;
        QCOMPARE(boton->text(), u"Agendar con Nexvia"_s);
        int pedidas = 0;
        connect(comun.get(), &TableroCalendario::agendaPedida, this, [&pedidas] { ++pedidas; });
        // Showing the column activates its layout, which gives the button its real place and size
        // before the click.
        columna.show();
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(pedidas, 1);
    }

    // Without editing the column hides its menu and buttons, but its cards still drag.
    void sinEdicion()
    {
        auto comun = tablero({u"1"_s, u"2"_s});
        comun->editable = false;
        comun->estadoNexvia = {{"agendaActiva", true}};
        PorAsignar columna(comun.get());
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        QVERIFY(!columna.findChild<QToolButton *>(u"ordenar"_s));
        QVERIFY(!columna.findChild<QPushButton *>(u"nuevoBanner"_s));
        QVERIFY(!columna.findChild<QPushButton *>(u"agendarNexvia"_s));
        QCOMPARE(columna.fichas().size(), 2);
        FichaItem *ficha = columna.fichas().first();
        // The caller owns the returned drag data. Its text is the item's id, the same form the
        // drop test hands to the list.
        std::unique_ptr<QMimeData> datos(ficha->datosArrastre());
        QCOMPARE(datos->text(), ficha->item().id);
        int clics = 0;
        connect(comun.get(), &TableroCalendario::pulsado, this, [&clics] { ++clics; });
        const QPoint centro = ficha->rect().center();
        QTest::mousePress(ficha, Qt::LeftButton, {}, centro);
        // One pixel beyond the platform's drag distance is enough to count as a drag. The release
        // returns to the centre, so only this movement sets the gesture apart from a click, and no
        // click may be reported.
        QTest::mouseMove(ficha, centro + QPoint(0, QApplication::startDragDistance() + 1));
        QTest::mouseRelease(ficha, Qt::LeftButton, {}, centro);
        QCOMPARE(clics, 0);
    }

    // "+ Banner" asks for a banner without a date; a drop on the list hands the texts over with
    // no date and no strip; the hover marks the column, and leaving keeps a day's mark.
    void bannerYSuelta()
    {
        auto comun = tablero({u"1"_s});
        // An empty optional stands for "no date", so the list records both that a request came and
        // that it named no day.
        QList<std::optional<QString>> banners;
        connect(comun.get(), &TableroCalendario::nuevoBannerPedido, this,
                [&banners](const std::optional<QString> &fecha) { banners.append(fecha); });
        QList<std::pair<QStringList, std::optional<QString>>> soltados;
        comun->soltar = [&soltados](const QStringList &textos, const std::optional<QString> &fecha,
                                    const std::optional<QString> &antes) {
            soltados.append({textos, fecha});
            // The strip to insert before is not recorded; it shows only in this result, which is
            // true when none is named.
            return !antes;
        };
        PorAsignar columna(comun.get());
        columna.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columna));
        QTest::mouseClick(columna.findChild<QPushButton *>(u"nuevoBanner"_s), Qt::LeftButton);
        QCOMPARE(banners, (QList<std::optional<QString>> {std::nullopt}));

        // A scroll area receives its drag events on the viewport, so they are sent there and not
        // to the area itself.
        QWidget *vista = columna.findChild<QScrollArea *>(u"lista"_s)->viewport();
        const QPoint abajo(20, vista->height() - 10);
        QMimeData datos;
        datos.setText(u"h0"_s);
        // sendEvent() delivers at once, so the mark can be checked on the following line. The
        // event keeps only a pointer to the data, which must therefore outlive it.
        QDragEnterEvent entra(abajo, Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(vista, &entra);
        QCOMPARE(comun->sobre(), std::optional(TableroCalendario::sinAsignar()));
        // Plays the case where a day has already taken over the mark when the column hears that
        // the pointer left. Clearing it blindly would erase the day's mark, so only the column's
        // own may be removed.
        comun->setSobre(u"2024-03-04"_s);
        QDragLeaveEvent sale;
        QApplication::sendEvent(vista, &sale);
        QCOMPARE(comun->sobre(), std::optional(u"2024-03-04"_s));

        // A fresh drag, since the leave ended the first one. Enter, move and drop follow in the
        // order Qt sends them.
        QDragEnterEvent otra(abajo, Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(vista, &otra);
        QDragMoveEvent mueve(abajo, Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(vista, &mueve);
        QDropEvent suelta(QPointF(abajo), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(vista, &suelta);
        QVERIFY(suelta.isAccepted());
        QCOMPARE(soltados.size(), 1);
        QCOMPARE(soltados.first().first, QStringList {u"h0"_s});
        QCOMPARE(soltados.first().second, std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_PorAsignar)
#include "tst_PorAsignar.moc"
