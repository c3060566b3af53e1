#include "calendario/CeldaDia.h"

#include "calendario/FichaItem.h"
#include "calendario/TableroCalendario.h"
#include "produccion/CalendarioRodaje.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Renglon escena(const QString &id, const std::optional<QString> &fecha,
               const std::optional<QString> &tiempo)
{
    Renglon renglon;
    renglon.id = id;
    renglon.tipo = u"scene_heading"_s;
    if (fecha)
        renglon.resto.insert(u"fechaRodaje"_s, *fecha);
    if (tiempo)
        renglon.resto.insert(u"tiempoRodaje"_s, *tiempo);
    return renglon;
}

// Production starts on Friday 1 March 2024 and Sunday is the weekly day off, so Monday the 4th is
// shooting day 3; the workday is the default 12 hours less the meal: 11:00.
QJsonObject configuracion(const QJsonArray &banners = {})
{
    return QJsonObject {{"calendario_fecha_inicio_prod", "2024-03-01"},
                        {"calendario_banners", banners}};
}

} // namespace

// One day cell of the month grid: its shooting-day line, its strips and its drops.
class tst_CeldaDia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The line under the day number: only the day once banners alone fill it, red without the
    // warning when they pass the workday; the time and eighths with scenes, the warning when
    // they pass it, "≈" when any time is estimated.
    void laLineaDelDia_data()
    {
        QTest::addColumn<QList<Renglon>>("renglones");
        QTest::addColumn<QJsonArray>("banners");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("excede");
        const QString dia = u"2024-03-04"_s;
        QTest::newRow("solo banners sobre la capacidad")
            << QList<Renglon> {escena(u"h1"_s, std::nullopt, u"6:30"_s)}
            << QJsonArray {QJsonObject {{"id", "b1"},
                                        {"texto", "Traslado"},
                                        {"tiempoEstimado", "12:00"},
                                        {"fecha", dia}}}
            << u"Día 3"_s << true;
        QTest::newRow("dos escenas de mas")
            << QList<Renglon> {escena(u"h1"_s, dia, u"6:30"_s), escena(u"h2"_s, dia, u"7:00"_s)}
            << QJsonArray() << u"Día 3 · ⚠ 13:30 · 2 4/8"_s << true;
        QTest::newRow("una estimada")
            << QList<Renglon> {escena(u"h1"_s, dia, u"6:30"_s), escena(u"h2"_s, dia, std::nullopt)}
            << QJsonArray() << u"Día 3 · ≈10:15 · 2 4/8"_s << false;
    }

    void laLineaDelDia()
    {
        QFETCH(QList<Renglon>, renglones);
        QFETCH(QJsonArray, banners);
        QFETCH(QString, texto);
        QFETCH(bool, excede);
        const CalendarioRodaje cal(renglones, configuracion(banners),
                                   {{u"h1"_s, 12}, {u"h2"_s, 8}});
        const std::optional<CeldaDia::Linea> linea = CeldaDia::linea(cal, u"2024-03-04"_s);
        QVERIFY(linea);
        QCOMPARE(linea->texto, texto);
        QCOMPARE(linea->excede, excede);
        QCOMPARE(linea->ayuda, u"Jornada: 11:00 de trabajo"_s);

        TableroCalendario tablero(cal);
        CeldaDia celda(u"2024-03-04"_s, &tablero);
        auto *etiqueta = celda.findChild<QLabel *>(u"linea"_s);
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->text(), texto);
        QCOMPARE(etiqueta->toolTip(), u"Jornada: 11:00 de trabajo"_s);
        QCOMPARE(etiqueta->palette().color(etiqueta->foregroundRole()) == QColor(255, 59, 48),
                 excede);
    }

    // No line before the production start or without one.
    void sinLineaAntesDelInicio()
    {
        const QList<Renglon> renglones {escena(u"h1"_s, u"2024-02-28"_s, u"1:00"_s)};
        const CalendarioRodaje cal(renglones, configuracion(), {});
        QVERIFY(!CeldaDia::linea(cal, u"2024-02-28"_s));
        const CalendarioRodaje sinInicio(renglones, {}, {});
        QVERIFY(!CeldaDia::linea(sinInicio, u"2024-03-04"_s));
        TableroCalendario tablero(cal);
        CeldaDia celda(u"2024-02-28"_s, &tablero);
        QVERIFY(!celda.findChild<QLabel *>(u"linea"_s));
        // The day number turns to the tertiary colour before the start.
        QCOMPARE(celda.findChild<QLabel *>(u"numero"_s)->foregroundRole(),
                 QPalette::PlaceholderText);
        QCOMPARE(celda.fichas().size(), 1);
        QVERIFY(!celda.fichas().first()->grande());
    }

    void elNumeroDelDia_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<int>("numero");
        QTest::newRow("dos cifras") << u"2024-03-14"_s << 14;
        QTest::newRow("con cero") << u"2024-03-04"_s << 4;
        QTest::newRow("sin numero") << u"2024-03-xy"_s << 0;
    }

    void elNumeroDelDia()
    {
        QFETCH(QString, fecha);
        QFETCH(int, numero);
        QCOMPARE(CeldaDia::numero(fecha), numero);
    }

    // The strips of the day, in day order, as small cards.
    void lasFichasDelDia()
    {
        const QString dia = u"2024-03-04"_s;
        QList<Renglon> renglones {escena(u"h1"_s, dia, u"1:00"_s), escena(u"h2"_s, dia, u"1:00"_s)};
        renglones[0].resto.insert(u"ordenCalendario"_s, 1);
        renglones[1].resto.insert(u"ordenCalendario"_s, 0);
        const CalendarioRodaje cal(renglones, configuracion(), {});
        TableroCalendario tablero(cal);
        CeldaDia celda(dia, &tablero);
        QStringList ids;
        for (FichaItem *ficha : celda.fichas())
            ids.append(ficha->item().id);
        QStringList esperado;
        for (const CalendarioRodaje::Item &item : cal.items(dia))
            esperado.append(item.id);
        QCOMPARE(ids, esperado);
        QCOMPARE(ids.size(), 2);
    }

    // A drag over the cell makes it the target; leaving clears the target only while it is
    // still this cell's; a drop hands the texts, the date and no strip to the board.
    void arrastrarSobreLaCelda()
    {
        const CalendarioRodaje cal({escena(u"h1"_s, std::nullopt, std::nullopt)}, configuracion(),
                                   {});
        TableroCalendario tablero(cal);
        QList<std::tuple<QStringList, std::optional<QString>, std::optional<QString>>> soltados;
        tablero.soltar = [&soltados](const QStringList &textos, const std::optional<QString> &fecha,
                                     const std::optional<QString> &antes) {
            soltados.append({textos, fecha, antes});
            return true;
        };
        CeldaDia celda(u"2024-03-05"_s, &tablero);
        celda.resize(140, 130);
        QMimeData datos;
        datos.setText(u"h1"_s);
        QDragEnterEvent entra(QPoint(10, 60), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&celda, &entra);
        QVERIFY(entra.isAccepted());
        QCOMPARE(tablero.sobre(), std::optional(u"2024-03-05"_s));
        // Another cell took the target: leaving this one keeps it there.
        tablero.setSobre(u"2024-03-06"_s);
        QDragLeaveEvent sale;
        QApplication::sendEvent(&celda, &sale);
        QCOMPARE(tablero.sobre(), std::optional(u"2024-03-06"_s));
        QDragEnterEvent otra(QPoint(10, 60), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&celda, &otra);
        QDragLeaveEvent deNuevo;
        QApplication::sendEvent(&celda, &deNuevo);
        QCOMPARE(tablero.sobre(), std::nullopt);

        QDragEnterEvent vuelve(QPoint(10, 60), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&celda, &vuelve);
        QDropEvent suelta(QPointF(10, 60), Qt::MoveAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&celda, &suelta);
        QVERIFY(suelta.isAccepted());
        QCOMPARE(soltados.size(), 1);
        QCOMPARE(std::get<0>(soltados.first()), QStringList {u"h1"_s});
        QCOMPARE(std::get<1>(soltados.first()), std::optional(u"2024-03-05"_s));
        QCOMPARE(std::get<2>(soltados.first()), std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_CeldaDia)
#include "tst_CeldaDia.moc"
