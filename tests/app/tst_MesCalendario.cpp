#include "calendario/MesCalendario.h"

#include "AlertasPrueba.h"
#include "ArrastreSistema.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VistaCalendarioPrueba.h"

#include "agenda/PropuestaMostrada.h"
#include "ajustes/ConfiguracionCalendario.h"
#include "calendario/CeldaDia.h"
#include "calendario/FichaItem.h"
#include "calendario/PorAsignar.h"
#include "calendario/TableroCalendario.h"
#include "calendario/VistaCalendario.h"
#include "calendario/VistaRevisarCambio.h"
#include "desglose/HojasDesglose.h"
#include "desglose/VistaHojaBreakdown.h"
#include "editor/ControlEditor.h"
#include "produccion/PatronesFecha.h"
#include "produccion/ProduccionGuion.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDrag>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Ana, in the catalogue, is cast in the first scene; the others have nobody.
bool ponerReparto(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    renglones[0].resto.insert(
        u"elementosDesglose"_s,
        QJsonArray {
            QJsonObject {{"categoria", "Reparto"}, {"catalogoId", "c-ana"}, {"texto", "Ana"}}});
    catalogo.append(QJsonObject {{"id", "c-ana"}, {"categoria", "Reparto"}, {"nombre", "Ana"}});
    return true;
}

// Production starts on Monday 3 March 2025; Sunday is the weekly day off (the default); the 1st
// is a holiday before the start, the 10th a day off, the 11th a travel day, the 12th a holiday.
const QJsonObject configuracion {
    {"calendario_fecha_inicio_prod", "2025-03-03"},
    {"calendario_dias_especiales",
     QJsonObject {{"2025-03-01", "feriado"},
                  {"2025-03-10", "libre"},
                  {"2025-03-11", "viaje"},
                  {"2025-03-12", "feriado"}}},
    {"calendario_banners",
     QJsonArray {QJsonObject {{"id", "b1"}, {"texto", "Traslado"}, {"fecha", QJsonValue()}}}}};

FilaEscena fila(const QString &id, const QString &numero, const QString &locacion)
{
    FilaEscena f;
    f.id = id;
    f.numero = numero;
    f.locacion = locacion;
    f.octavos = 8;
    return f;
}

QColor mezcla(const QColor &base, const QColor &encima)
{
    const qreal a = encima.alphaF();
    return QColor::fromRgbF(float(encima.redF() * a + base.redF() * (1 - a)),
                            float(encima.greenF() * a + base.greenF() * (1 - a)),
                            float(encima.blueF() * a + base.blueF() * (1 - a)));
}

bool parecido(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
        && std::abs(a.blue() - b.blue()) <= 2;
}

// A drag arriving over `destino` and dropped at `punto`, as the window system delivers it:
// enter, move, drop. Whether the drop was taken.
bool soltarEn(QWidget *destino, const QPoint &punto, const QMimeData *datos)
{
    QDragEnterEvent entra(punto, Qt::MoveAction, datos, Qt::LeftButton, {});
    QApplication::sendEvent(destino, &entra);
    QDragMoveEvent mueve(punto, Qt::MoveAction, datos, Qt::LeftButton, {});
    QApplication::sendEvent(destino, &mueve);
    QDropEvent suelta(QPointF(punto), Qt::MoveAction, datos, Qt::LeftButton, {});
    QApplication::sendEvent(destino, &suelta);
    return suelta.isAccepted();
}

} // namespace

// The month grid and its drops, inside the calendar window over a real session whose
// availability comes from the stand-in service. On the offscreen platform no system drag runs
// (QDrag::exec returns at once), so the drop side gets the events the window system would send;
// under Xvfb (the _x11 run) a real press, move and release drives the whole drag.
class tst_MesCalendario : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<ControlEditor> m_control;
    // The editor window's sheet host, which makes a scene's breakdown sheet.
    std::unique_ptr<QWidget> m_ventanaHojas;
    std::unique_ptr<AnfitrionHojas> m_hojas;

    CalendarioRodaje calendario() const
    {
        return CalendarioRodaje(m_sesion->renglones(), m_sesion->datosConfiguracion(), {});
    }

    QStringList delDia(const std::optional<QString> &fecha) const
    {
        QStringList ids;
        for (const CalendarioRodaje::Item &item : calendario().items(fecha))
            ids.append(item.id);
        return ids;
    }

    void mover(const QStringList &ids, const std::optional<QString> &fecha)
    {
        QVERIFY(m_control->cambiarCalendario({}, [&](CalendarioRodaje &c) { c.mover(ids, fecha); })
                    .ejecutado);
        QTRY_COMPARE(delDia(fecha).mid(delDia(fecha).size() - ids.size()), ids);
    }

    std::unique_ptr<VistaCalendario> abrirVista()
    {
        auto vista = std::make_unique<VistaCalendario>(*m_sesion, *m_control);
        vista->setAnfitrion(m_hojas.get());
        vista->show();
        if (!QTest::qWaitForWindowExposed(vista.get()))
            return nullptr;
        return vista;
    }

    static MesCalendario *mes(const VistaCalendario &vista)
    {
        return vista.findChild<MesCalendario *>();
    }

    static FichaItem *ficha(const QWidget &dentro, const QString &id)
    {
        for (FichaItem *f : dentro.findChildren<FichaItem *>())
            if (f->item().id == id)
                return f;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MesCalendario").isEmpty(), "entorno"); }

    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        QJsonArray contenido;
        for (const auto &[id, tipo, texto] :
             {std::tuple {"h1", "scene_heading", "INT. CASA - DÍA"},
              std::tuple {"a1", "action", "Ana entra."},
              std::tuple {"h2", "scene_heading", "EXT. PARQUE - NOCHE"},
              std::tuple {"h3", "scene_heading", "INT. BAR - DÍA"}})
            contenido.append(QJsonObject {{"id", id}, {"tipo", tipo}, {"texto", texto}});
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Plan"},
                                                        {"configuracion", configuracion},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        m_sesion = E::abrir(codigo);
        m_sesion->cambiarDesglose(ponerReparto);
        m_entorno.servicio.gancho(
            "POST", E::ruta(codigo, u"/disponibilidad"_s),
            QJsonObject {
                {"disponibilidad",
                 QJsonObject {
                     {"reparto",
                      QJsonObject {{"porId",
                                    QJsonObject {{"c-ana",
                                                  QJsonObject {{"2025-03-05", "no"},
                                                               {"2025-03-06", "si"}}}}}}}}}});
        Tareas::esperar(m_sesion->refrescarDisponibilidad());
        m_control = std::make_unique<ControlEditor>();
        m_control->sesion = m_sesion.get();
        m_control->filasEscenas = QList<FilaEscena> {fila(u"h1"_s, u"4"_s, u"CASA"_s),
                                                     fila(u"h2"_s, u"12"_s, u"PARQUE"_s),
                                                     fila(u"h3"_s, u"14"_s, u"BAR"_s)};
        m_ventanaHojas = std::make_unique<QWidget>();
        m_hojas = std::make_unique<AnfitrionHojas>(m_ventanaHojas.get());
        m_control->ponerAnfitrionHojas(m_hojas.get());
        HojasDesglose::registrar(*m_control, *m_sesion);
    }

    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(ventana))
                ventana->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_hojas.reset();
        m_ventanaHojas.reset();
        m_control.reset();
        m_sesion.reset();
    }

    // June 2024 begins on a Saturday: six empty places before day 1. The chevrons cross years
    // both ways, and the title and weekday names follow the interface language.
    void laCuadriculaYSuNavegacion()
    {
        TableroCalendario tablero(calendario());
        MesCalendario junio(2024, 6, &tablero);
        junio.show();
        QCOMPARE(junio.vaciasAlPrincipio(), 6);
        QCOMPARE(junio.celdas().size(), 30);
        QCOMPARE(junio.celdas().first()->fecha(), u"2024-06-01"_s);
        QCOMPARE(MesCalendario::diasSemana().size(), 7);
        QCOMPARE(MesCalendario::diasSemana().first(), PatronesFecha::diaSemanaCorto(0));
        const QString junioTexto = PatronesFecha::tituloMes(2024, 6);
        QCOMPARE(junio.tituloMostrado(), junioTexto.left(1).toUpper() + junioTexto.mid(1));
        QVERIFY(junio.tituloMostrado().endsWith(u" 2024"_s));
        for (QWidget *vacia : junio.findChildren<QWidget *>(u"vacia"_s))
            QVERIFY(vacia->minimumHeight() >= 120);

        MesCalendario enero(2025, 1, &tablero);
        enero.show();
        QSignalSpy cambios(&enero, &MesCalendario::mesCambiado);
        QTest::mouseClick(enero.findChild<QToolButton *>(u"mesAnterior"_s), Qt::LeftButton);
        QCOMPARE(std::pair(enero.anio(), enero.mes()), std::pair(2024, 12));
        QCOMPARE(cambios.last(), (QList<QVariant> {2024, 12}));
        QVERIFY(enero.celda(u"2024-12-31"_s));
        QTest::mouseClick(enero.findChild<QToolButton *>(u"mesSiguiente"_s), Qt::LeftButton);
        QCOMPARE(std::pair(enero.anio(), enero.mes()), std::pair(2025, 1));
        QCOMPARE(MesCalendario::mesMovido(2025, 12, 1), std::pair(2026, 1));
        QCOMPARE(MesCalendario::titulo(2025, 13), QString());
    }

    // The settings' month and the review's month are this grid too: the chevrons move them,
    // the weekday names stand over their columns, and a real click on a day, which the window
    // routes to the widget under the pointer, picks that day: the settings mark it with the
    // chosen kind, the review puts it under review. The day's widget is brought up to date in
    // place.
    void unaHojaEligeUnDiaConUnClic_data()
    {
        QTest::addColumn<QString>("hoja");
        QTest::newRow("configuración") << u"configuracion"_s;
        QTest::newRow("revisión") << u"revision"_s;
    }

    void unaHojaEligeUnDiaConUnClic()
    {
        QFETCH(QString, hoja);
        QJsonObject borrador {{"calendario_fecha_inicio_prod", "2025-02-10"}};
        std::unique_ptr<QWidget> ventana;
        if (hoja == u"configuracion") {
            ventana = std::make_unique<ConfiguracionCalendario>(borrador);
        } else {
            RevisionMovimiento revision;
            revision.ids = {u"h1"_s};
            revision.numeros = {u"4"_s};
            revision.fechaPedida = u"2025-02-26"_s;
            ventana = std::make_unique<VistaRevisarCambio>(
                revision, m_sesion.get(), calendario(),
                [](const QString &, const std::optional<QString> &) {});
        }
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
        auto *grilla = ventana->findChild<MesCalendario *>();
        QVERIFY(grilla);
        QCOMPARE(std::pair(grilla->anio(), grilla->mes()), std::pair(2025, 2));
        QTest::mouseClick(grilla->findChild<QToolButton *>(u"mesSiguiente"_s), Qt::LeftButton);
        QCOMPARE(std::pair(grilla->anio(), grilla->mes()), std::pair(2025, 3));
        QCOMPARE(grilla->tituloMostrado(), MesCalendario::titulo(2025, 3));
        QCOMPARE(grilla->vaciasAlPrincipio(), 6);

        // Thursday 13 March, a working day.
        const QString fecha = u"2025-03-13"_s;
        QWidget *dia = grilla->dia(fecha);
        QVERIFY(dia);
        QPoint punto;
        QTRY_VERIFY([&] {
            punto = dia->mapTo(ventana.get(), dia->rect().center());
            return ventana->childAt(punto) == dia;
        }());
        QList<QLabel *> nombres;
        for (QLabel *etiqueta : grilla->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (etiqueta->objectName() != u"tituloMes")
                nombres.append(etiqueta);
        QCOMPARE(nombres.size(), 7);
        const QLabel *jueves = nombres.at(4);
        QCOMPARE(jueves->text(), ProduccionGuion::diaSemanaInicial(4));
        const int centro = jueves->mapTo(ventana.get(), jueves->rect().center()).x();
        QVERIFY2(std::abs(centro - punto.x()) <= 1,
                 qPrintable(u"%1 ≠ %2"_s.arg(centro).arg(punto.x())));

        QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, {}, punto);
        QCOMPARE(grilla->dia(fecha), dia);
        if (hoja == u"configuracion") {
            QCOMPARE(borrador.value(u"calendario_dias_especiales").toObject(),
                     (QJsonObject {{fecha, "feriado"}}));
            QCOMPARE(static_cast<QPushButton *>(dia)->text(), u"13\n🎉"_s);
            QVERIFY(dia->property("especial").toBool());
        } else {
            QCOMPARE(static_cast<VistaRevisarCambio *>(ventana.get())->fecha(), fecha);
            QCOMPARE(dia->property("marco").toString(), u"fecha"_s);
            QCOMPARE(grilla->dia(u"2025-03-12"_s)->property("marco").toString(), QString());
        }
    }

    // The window opens on the start month and keeps the month the chevrons chose. The seven
    // columns are equal, whatever the days hold.
    void laVentanaGuardaElMes()
    {
        mover({u"h1"_s, u"h2"_s, u"h3"_s}, u"2025-03-05"_s);
        auto vista = abrirVista();
        QVERIFY(vista);
        QVERIFY(mes(*vista));
        QCOMPARE(mes(*vista)->anio(), 2025);
        QCOMPARE(mes(*vista)->mes(), 3);
        QTRY_COMPARE(mes(*vista)->celda(u"2025-03-05"_s)->fichas().size(), 3);
        // Equal within a point: the free space may not split evenly.
        const auto iguales = [&vista] {
            QList<int> anchos;
            for (int dia = 2; dia <= 8; ++dia)
                anchos.append(
                    mes(*vista)->celda(u"2025-03-%1"_s.arg(dia, 2, 10, QChar(u'0')))->width());
            const auto [menor, mayor] = std::minmax_element(anchos.begin(), anchos.end());
            return *menor > 0 && *mayor - *menor <= 1;
        };
        QTRY_VERIFY(iguales());
        QTest::mouseClick(mes(*vista)->findChild<QToolButton *>(u"mesSiguiente"_s), Qt::LeftButton);
        QCOMPARE(vista->mes(), 4);
        QVERIFY(mes(*vista)->celda(u"2025-04-30"_s));
    }

    // Each day type on its own fill, drawn into an image: a holiday orange at 10 %, a travel
    // day cyan at 12 %, a holiday before the start the primary colour at 3 % with its mark
    // kept, and the cell under a drag orange at 18 %.
    void losRellenosDelDia_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QColor>("relleno");
        QTest::addColumn<bool>("primario");
        QTest::addColumn<qreal>("opacidad");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<bool>("bajoArrastre");
        QTest::newRow("feriado") << u"2025-03-12"_s << QColor(255, 149, 0) << false << 0.10
                                 << u"🎉"_s << false;
        QTest::newRow("viaje") << u"2025-03-11"_s << QColor(50, 173, 230) << false << 0.12
                               << u"✈️"_s << false;
        QTest::newRow("libre") << u"2025-03-10"_s << QColor() << true << 0.14 << u"🚫"_s << false;
        QTest::newRow("semana") << u"2025-03-09"_s << QColor() << true << 0.07 << u"💤"_s << false;
        QTest::newRow("feriado antes del inicio")
            << u"2025-03-01"_s << QColor() << true << 0.03 << u"🎉"_s << false;
        QTest::newRow("bajo un arrastre")
            << u"2025-03-12"_s << QColor(255, 149, 0) << false << 0.18 << u"🎉"_s << true;
    }

    void losRellenosDelDia()
    {
        QFETCH(QString, fecha);
        QFETCH(QColor, relleno);
        QFETCH(bool, primario);
        QFETCH(qreal, opacidad);
        QFETCH(QString, marca);
        QFETCH(bool, bajoArrastre);
        auto vista = abrirVista();
        QVERIFY(vista);
        MesCalendario *grilla = mes(*vista);
        CeldaDia *laborable = grilla->celda(u"2025-03-13"_s);
        CeldaDia *celda = grilla->celda(fecha);
        QVERIFY(laborable && celda);
        QCOMPARE(celda->findChild<QLabel *>(u"marca"_s)->text(), marca);
        if (bajoArrastre) {
            // A real drag entering the cell marks it as the target.
            QMimeData datos;
            datos.setText(u"h2"_s);
            QDragEnterEvent entra(QPoint(10, 60), Qt::MoveAction, &datos, Qt::LeftButton, {});
            QApplication::sendEvent(celda, &entra);
            QCOMPARE(vista->tablero()->sobre(), std::optional(fecha));
        }
        const QImage base = laborable->grab().toImage();
        const QImage imagen = celda->grab().toImage();
        const QPoint punto(imagen.width() - 10, imagen.height() - 10);
        QColor color = primario ? celda->palette().color(QPalette::WindowText) : relleno;
        color.setAlphaF(float(opacidad));
        const QColor esperado = mezcla(base.pixelColor(punto), color);
        QVERIFY2(parecido(imagen.pixelColor(punto), esperado),
                 qPrintable(imagen.pixelColor(punto).name() + u" ≠ "_s + esperado.name()));
        if (bajoArrastre) {
            QDragLeaveEvent sale;
            QApplication::sendEvent(celda, &sale);
            QCOMPARE(vista->tablero()->sobre(), std::nullopt);
        }
    }

    // "Insertar banner" only on working days and holidays from the start on, while the window
    // can be edited; on other days the menu is empty. Chosen, it opens a new banner on that day.
    void insertarBanner_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("ofrece");
        QTest::newRow("laborable") << u"2025-03-13"_s << true << true;
        QTest::newRow("feriado") << u"2025-03-12"_s << true << true;
        QTest::newRow("viaje") << u"2025-03-11"_s << true << false;
        QTest::newRow("libre") << u"2025-03-10"_s << true << false;
        QTest::newRow("semana") << u"2025-03-09"_s << true << false;
        QTest::newRow("antes del inicio") << u"2025-03-01"_s << true << false;
        // A reader's session and a previewed proposal both leave the window not editable.
        QTest::newRow("sin edicion") << u"2025-03-13"_s << false << false;
    }

    void insertarBanner()
    {
        QFETCH(QString, fecha);
        QFETCH(bool, editable);
        QFETCH(bool, ofrece);
        TableroCalendario tablero(calendario());
        tablero.editable = editable;
        MesCalendario grilla(2025, 3, &tablero);
        grilla.show();
        CeldaDia *celda = grilla.celda(fecha);
        std::unique_ptr<QMenu> menu(celda->menu());
        QStringList textos;
        for (QAction *accion : menu->actions())
            textos.append(accion->text());
        QCOMPARE(textos, ofrece ? QStringList {u"Insertar banner"_s} : QStringList());
        if (!ofrece)
            return;
        QList<std::optional<QString>> pedidos;
        connect(&tablero, &TableroCalendario::nuevoBannerPedido, this,
                [&pedidos](const std::optional<QString> &dia) { pedidos.append(dia); });
        menu->actions().first()->trigger();
        QCOMPARE(pedidos, (QList<std::optional<QString>> {fecha}));
    }

    // While a proposal is previewed the grid shows it, offers no banner and takes no drop.
    void unaPropuestaNoSeEdita()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        vista->propuesta().setValor(VistaCalendarioPrueba::propuestaPara(
            vista->calGuardado(), {{u"h2"_s, u"2025-03-06"_s}}));
        QVERIFY(!vista->editable());
        QTRY_VERIFY(mes(*vista) && mes(*vista)->celda(u"2025-03-06"_s)
                    && mes(*vista)->celda(u"2025-03-06"_s)->fichas().size() == 1);
        CeldaDia *celda = mes(*vista)->celda(u"2025-03-13"_s);
        std::unique_ptr<QMenu> menu(celda->menu());
        QVERIFY(menu->isEmpty());
        QMimeData datos;
        datos.setText(u"h3"_s);
        QVERIFY(!soltarEn(celda, QPoint(10, 60), &datos));
        QCOMPARE(vista->tablero()->sobre(), std::nullopt);
        QVERIFY(delDia(u"2025-03-13"_s).isEmpty());
        QVERIFY(!vista->findChild<PorAsignar *>()->findChild<QPushButton *>(u"nuevoBanner"_s));
    }

    // The selected strips dropped before the first of them land at the end of the day, at once.
    void soltarAntesDeSiMismasVaAlFinal()
    {
        mover({u"h2"_s, u"h3"_s, u"b1"_s}, u"2025-03-06"_s);
        auto vista = abrirVista();
        QVERIFY(vista);
        QTRY_VERIFY(ficha(*vista, u"h2"_s));
        QTest::mouseClick(ficha(*vista, u"h2"_s), Qt::LeftButton);
        QTRY_COMPARE(vista->seleccion(), QSet<QString> {u"h2"_s});
        QTRY_VERIFY(ficha(*vista, u"h3"_s) && ficha(*vista, u"h2"_s)->seleccionada());
        QTest::mouseClick(ficha(*vista, u"h3"_s), Qt::LeftButton, Qt::ControlModifier);
        QTRY_VERIFY(ficha(*vista, u"h3"_s) && ficha(*vista, u"h3"_s)->seleccionada());
        FichaItem *destino = ficha(*vista, u"h2"_s);
        std::unique_ptr<QMimeData> datos(destino->datosArrastre());
        QCOMPARE(TableroCalendario::ids({datos->text()}), (QStringList {u"h2"_s, u"h3"_s}));
        QVERIFY(soltarEn(destino, QPoint(10, 2), datos.get()));
        QTRY_COMPARE(delDia(u"2025-03-06"_s), (QStringList {u"b1"_s, u"h2"_s, u"h3"_s}));
        QVERIFY(!vista->revision());
    }

    // A travel day takes no strips: the alert says so and nothing moves.
    void unDiaDeViajeNoTomaStrips()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        QMimeData datos;
        datos.setText(u"h2"_s);
        auto alerta = AlertasPrueba::responder(m_escritorio);
        QVERIFY(!soltarEn(mes(*vista)->celda(u"2025-03-11"_s), QPoint(10, 60), &datos));
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto,
                 u"No se pueden agendar escenas ni banners en un día libre o de "
                 u"viaje."_s);
        QVERIFY(delDia(u"2025-03-11"_s).isEmpty());
        QCOMPARE(vista->tablero()->sobre(), std::nullopt);
    }

    // Texts that name no strip are refused without a word; "a,,b" names two strips.
    void textosAjenos()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        QMimeData ajeno;
        ajeno.setText(u"https://example.org/nada"_s);
        auto alerta = AlertasPrueba::responder(m_escritorio);
        QVERIFY(!soltarEn(mes(*vista)->celda(u"2025-03-07"_s), QPoint(10, 60), &ajeno));
        QVERIFY(!alerta->mostrada);
        alerta->retirada = true;
        QCOMPARE(TableroCalendario::ids({u"h2,,h3"_s}), (QStringList {u"h2"_s, u"h3"_s}));
        QMimeData dos;
        dos.setText(u"h2,,h3"_s);
        QVERIFY(soltarEn(mes(*vista)->celda(u"2025-03-07"_s), QPoint(10, 60), &dos));
        QTRY_COMPARE(delDia(u"2025-03-07"_s), (QStringList {u"h2"_s, u"h3"_s}));
    }

    // Dropped on the column, a scene with a conflict elsewhere loses its date without review
    // and goes last.
    void laColumnaNoRevisa()
    {
        mover({u"h1"_s}, u"2025-03-06"_s);
        auto vista = abrirVista();
        QVERIFY(vista);
        QTRY_VERIFY(ficha(*mes(*vista), u"h1"_s));
        std::unique_ptr<QMimeData> datos(ficha(*mes(*vista), u"h1"_s)->datosArrastre());
        auto *lista = vista->findChild<PorAsignar *>()->findChild<QScrollArea *>(u"lista"_s);
        QVERIFY(
            soltarEn(lista->viewport(), QPoint(20, lista->viewport()->height() - 10), datos.get()));
        QTRY_COMPARE(delDia(std::nullopt).last(), u"h1"_s);
        QVERIFY(!vista->revision());
        QVERIFY(!vista->findChild<VistaRevisarCambio *>());
    }

    // A banner dropped with a scene whose actor cannot work that day goes to the review with
    // both ids and only the scene's number; nothing moves until it is confirmed.
    void unConflictoPasaPorLaRevision()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        QMimeData datos;
        datos.setText(u"b1,h1"_s);
        QVERIFY(soltarEn(mes(*vista)->celda(u"2025-03-05"_s), QPoint(10, 60), &datos));
        auto *revision = qobject_cast<VistaRevisarCambio *>(vista->revision());
        QVERIFY(revision);
        QCOMPARE(revision->revision().ids, (QStringList {u"b1"_s, u"h1"_s}));
        QCOMPARE(revision->revision().numeros, QStringList {u"4"_s});
        QCOMPARE(revision->revision().fechaPedida, u"2025-03-05"_s);
        QCOMPARE(revision->revision().antesDe, std::nullopt);
        QTRY_VERIFY(revision->isVisible());
        QVERIFY(delDia(u"2025-03-05"_s).isEmpty());
    }

    // While an earlier revision is on show, drops onto days move at once.
    void conUnaRevisionAnteriorNoSeRevisa()
    {
        m_control->vistaRevision = RevisionAnterior {};
        auto vista = abrirVista();
        QVERIFY(vista);
        QMimeData datos;
        datos.setText(u"h1"_s);
        QVERIFY(soltarEn(mes(*vista)->celda(u"2025-03-05"_s), QPoint(10, 60), &datos));
        QVERIFY(!vista->revision());
        QTRY_COMPARE(delDia(u"2025-03-05"_s), QStringList {u"h1"_s});
    }

    // A double click on a scene's card opens the scene's breakdown sheet over the window.
    void unDobleClicAbreLaHojaDeLaEscena()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        QTRY_VERIFY(ficha(*vista, u"h2"_s));
        QTest::mouseDClick(ficha(*vista, u"h2"_s), Qt::LeftButton);
        VistaHojaBreakdown *hoja = nullptr;
        QTRY_VERIFY((hoja = vista->findChild<VistaHojaBreakdown *>()) && hoja->isVisible());
        QCOMPARE(hoja->escenaId(), u"h2"_s);
    }

    // A press on a card of the column, moved past the drag distance and released on 5 March,
    // carries both selected strips there in their former order; the cell is the drag target
    // while the drag hovers over it. Offscreen, QDrag::exec returns at once and the drop side
    // gets the window system's events from here; on X11 the whole drag is real.
    void unArrastreDeLaColumnaAlDia()
    {
        auto vista = abrirVista();
        QVERIFY(vista);
        QTRY_VERIFY(ficha(*vista, u"h2"_s) && ficha(*vista, u"h3"_s));
        QTest::mouseClick(ficha(*vista, u"h2"_s), Qt::LeftButton);
        QTRY_VERIFY(ficha(*vista, u"h2"_s) && ficha(*vista, u"h2"_s)->seleccionada());
        QTest::mouseClick(ficha(*vista, u"h3"_s), Qt::LeftButton, Qt::ControlModifier);
        QTRY_VERIFY(ficha(*vista, u"h3"_s) && ficha(*vista, u"h3"_s)->seleccionada());

        FichaItem *origen = ficha(*vista, u"h3"_s);
        CeldaDia *celda = mes(*vista)->celda(u"2025-03-05"_s);
        const QPoint desde = origen->rect().center();
        QPoint hasta;
        // The rebuilt grid is laid out on a later turn; until then its cells stand elsewhere.
        QTRY_VERIFY([&] {
            hasta = celda->mapTo(vista.get(), QPoint(20, celda->height() - 15));
            QWidget *debajo = vista->childAt(hasta);
            return debajo && (debajo == celda || celda->isAncestorOf(debajo));
        }());
        QList<std::optional<QString>> objetivos;
        bool soltado = false;
        const auto soltar = [&] {
            if (soltado)
                return;
            soltado = true;
            QTest::mouseRelease(vista.get(), Qt::LeftButton, {}, hasta);
        };
        const bool sistema = QGuiApplication::platformName() == u"xcb";
        connect(vista->tablero(), &TableroCalendario::sobreCambiado, this, [&] {
            objetivos.append(vista->tablero()->sobre());
            if (sistema && vista->tablero()->sobre() == u"2025-03-05")
                QTimer::singleShot(0, vista.get(), soltar);
        });

        if (sistema) {
            // The drag runs its own loop: the rest of the gesture is queued before it starts.
            // The button goes up once the day has taken the drag, however long the display
            // takes; a drag that never gets there is let go after a while.
            QTimer::singleShot(50, vista.get(), [&] {
                QTest::mouseMove(vista.get(), hasta - QPoint(5, 5));
                QTest::mouseMove(vista.get(), hasta);
                QTimer::singleShot(20000, vista.get(), soltar);
            });
        }
        QTest::mousePress(origen, Qt::LeftButton, {}, desde);
        QTest::mouseMove(origen, desde + QPoint(QApplication::startDragDistance() + 4, 0));
        if (QGuiApplication::platformName() != u"xcb") {
            // No drag ran; the click never happened either, so the selection stands.
            QTest::mouseRelease(origen, Qt::LeftButton, {}, desde);
            QCOMPARE(vista->seleccion(), (QSet<QString> {u"h2"_s, u"h3"_s}));
            std::unique_ptr<QMimeData> datos(origen->datosArrastre());
            QVERIFY(soltarEn(celda, celda->mapFrom(vista.get(), hasta), datos.get()));
        }
        QTRY_COMPARE(delDia(u"2025-03-05"_s), (QStringList {u"h2"_s, u"h3"_s}));
        QVERIFY(objetivos.contains(std::optional(u"2025-03-05"_s)));
        QCOMPARE(vista->tablero()->sobre(), std::nullopt);
        QVERIFY(!vista->revision());
    }

    // Escape during a drag cancels it: nothing moves, the hover mark goes, the window stays.
    void escapeCancelaElArrastre()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("Only a system drag runs its own loop to cancel; this runs under Xvfb.");
        auto vista = abrirVista();
        QVERIFY(vista);
        QTRY_VERIFY(ficha(*vista, u"h2"_s));
        FichaItem *origen = ficha(*vista, u"h2"_s);
        CeldaDia *celda = mes(*vista)->celda(u"2025-03-07"_s);
        QPoint hasta;
        QTRY_VERIFY([&] {
            hasta = celda->mapTo(vista.get(), QPoint(20, celda->height() - 15));
            QWidget *debajo = vista->childAt(hasta);
            return debajo && (debajo == celda || celda->isAncestorOf(debajo));
        }());
        // Escape goes once the day has taken the drag, however long the display takes to hand
        // it over; a drag that never gets there is cancelled after a while so the test fails
        // instead of waiting for ever.
        bool sobreLaCelda = false;
        bool cancelado = false;
        const auto cancelar = [&] {
            if (cancelado)
                return;
            cancelado = true;
            QTest::keyClick(vista.get(), Qt::Key_Escape);
            QTest::mouseRelease(vista.get(), Qt::LeftButton, {}, hasta);
        };
        connect(vista->tablero(), &TableroCalendario::sobreCambiado, this, [&] {
            if (vista->tablero()->sobre() != u"2025-03-07")
                return;
            sobreLaCelda = true;
            QTimer::singleShot(0, vista.get(), cancelar);
        });
        QTimer::singleShot(50, vista.get(), [&] {
            llevarArrastre(*vista, hasta, [&] { return sobreLaCelda || cancelado; });
            QTimer::singleShot(20000, vista.get(), cancelar);
        });
        const QPoint desde = origen->rect().center();
        QTest::mousePress(origen, Qt::LeftButton, {}, desde);
        QTest::mouseMove(origen, desde + QPoint(QApplication::startDragDistance() + 4, 0));
        QTRY_COMPARE(vista->tablero()->sobre(), std::nullopt);
        QVERIFY(sobreLaCelda);
        QVERIFY(delDia(u"2025-03-07"_s).isEmpty());
        QVERIFY(vista->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_MesCalendario)
#include "tst_MesCalendario.moc"
