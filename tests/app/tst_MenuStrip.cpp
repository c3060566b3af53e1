#include "calendario/MenuStrip.h"

#include "AlertasPrueba.h"
#include "EscritorioPrueba.h"
#include "GuionCalendario.h"

#include "calendario/BannerVista.h"
#include "calendario/FichaItem.h"
#include "calendario/VistaCalendario.h"
#include "desglose/HojasDesglose.h"
#include "ventana/AnfitrionHojas.h"
#include "produccion/Desglose.h"

#include "RegistroPruebas.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
namespace G = GuionCalendario;

namespace {

// The window's strip cards.
using Ficha = FichaItem;

const QString dia = u"2025-11-04"_s;
const QJsonObject inicio {{"calendario_fecha_inicio_prod", "2025-11-03"}};

const QJsonArray dosUnidades {QJsonObject {{"id", "u_1"}, {"nombre", "Principal"}},
                              QJsonObject {{"id", "u_2"}, {"nombre", "Segunda"}}};

const QStringList cuatroEscenas {u"INT. CASA - NOCHE"_s, u"INT. CASA - NOCHE"_s,
                                 u"EXT. PARQUE - DÍA"_s, u"INT. OFICINA - DÍA"_s};

// The strips of a calendar that are archived, pinned, in the unscheduled column, and each
// scene's unit.
QStringList archivados(const CalendarioRodaje &cal)
{
    QStringList ids;
    for (const CalendarioRodaje::Item &item : cal.todos())
        if (item.archivado)
            ids.append(item.id);
    return ids;
}

QStringList fijadas(const CalendarioRodaje &cal)
{
    QStringList ids;
    for (const CalendarioRodaje::Item &item : cal.todos())
        if (cal.fijado(item))
            ids.append(item.id);
    return ids;
}

QStringList columna(const CalendarioRodaje &cal)
{
    QStringList ids;
    for (const CalendarioRodaje::Item &item : cal.items(std::nullopt))
        ids.append(item.id);
    return ids;
}

QStringList unidades(const CalendarioRodaje &cal)
{
    QStringList ids;
    for (const CalendarioRodaje::Item &item : cal.todos())
        if (item.tipo == CalendarioRodaje::Tipo::escena)
            ids.append(cal.unidadDe(item, {}));
    return ids;
}

// The configuration `base` with the arrays a calendar change left, as the session saves them.
QJsonObject guardada(QJsonObject base, const CalendarioRodaje &cal)
{
    const QJsonObject cambios = cal.cambiosConfiguracion();
    for (auto it = cambios.begin(); it != cambios.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QStringList titulos(const QList<EntradaMenu> &entradas)
{
    QStringList lista;
    for (const EntradaMenu &entrada : entradas)
        lista.append(entrada.separador ? u"—"_s : entrada.titulo);
    return lista;
}

} // namespace

// The context menu of the calendar's strip cards: what it offers for each kind of strip, as data,
// and what its entries do when a user picks them from the real menu of a card in the calendar
// window, over a real session on the stand-in service.
class tst_MenuStrip : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A calendar of seven scenes made by the calendar's own operations: e1 and e2 grouped (as
    // 12 and 14), e3 unscheduled, e4 on a day, e5 pinned on the second unit, e6 and e7 grouped
    // with no number for e7; a duplicate of e3 and two banners, one on the day.
    static CalendarioRodaje muestra(const QJsonArray &unidades)
    {
        QList<Renglon> renglones;
        const QStringList encabezados {u"INT. CASA - NOCHE"_s, u"INT. CASA - NOCHE"_s,
                                       u"INT. CASA - NOCHE"_s, u"INT. CASA - NOCHE"_s,
                                       u"INT. CASA - NOCHE"_s, u"EXT. PARQUE - DÍA"_s,
                                       u"EXT. PARQUE - DÍA"_s};
        for (const QJsonValue &valor : G::contenido(encabezados))
            renglones.append(Renglon(valor.toObject(), {}));
        const QJsonObject base {
            {"unidades", unidades},
            {"calendario_duplicados",
             QJsonArray {QJsonObject {{"id", "d1"}, {"escenaId", "e3"}, {"sufijo", "A"}}}},
            {"calendario_banners",
             QJsonArray {
                 QJsonObject {{"id", "b-col"}, {"texto", "Comida"}, {"fecha", QJsonValue()}},
                 QJsonObject {{"id", "b-dia"}, {"texto", "Traslado"}, {"fecha", dia}}}}};
        CalendarioRodaje cal(renglones, base, {});
        cal.agrupar({u"e1"_s, u"e2"_s}, numeros());
        cal.agrupar({u"e6"_s, u"e7"_s}, numeros());
        cal.mover({u"e4"_s}, dia);
        cal.alternarFijado({u"e5"_s});
        if (unidades.size() > 1)
            cal.asignarUnidad(u"e5"_s, u"u_2"_s, Desglose::unidades(base));
        return CalendarioRodaje(cal.renglones, guardada(base, cal), {});
    }

    static QHash<QString, QString> numeros()
    {
        return {{u"e1"_s, u"12"_s}, {u"e2"_s, u"14"_s}, {u"e3"_s, u"15"_s},
                {u"e4"_s, u"16"_s}, {u"e5"_s, u"17"_s}, {u"e6"_s, u"18"_s}};
    }

    // A calendar window over Ana's script of `encabezados`, its controller, and the cards.
    struct Ventana
    {
        std::unique_ptr<SesionGuion> sesion;
        ControlEditor control;
        // The editor window's sheet host, which makes a scene's breakdown sheet.
        QWidget editor;
        AnfitrionHojas hojas {&editor};
        std::unique_ptr<VistaCalendario> vista;

        Ficha *ficha(const QString &id) const
        {
            for (Ficha *f : vista->findChildren<Ficha *>())
                if (f->item().id == id)
                    return f;
            return nullptr;
        }

        // The card once a rebuilt window shows it.
        Ficha *visible(const QString &id) const
        {
            Ficha *f = ficha(id);
            return f && f->isVisible() ? f : nullptr;
        }

        // Selects `ids` with a click and Ctrl+clicks, as a user does.
        bool seleccionar(const QStringList &ids) const
        {
            for (qsizetype i = 0; i < ids.size(); ++i) {
                if (!QTest::qWaitFor([&] { return visible(ids.at(i)) != nullptr; }, 5000))
                    return false;
                QTest::mouseClick(visible(ids.at(i)), Qt::LeftButton,
                                  i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier);
                if (!QTest::qWaitFor(
                        [&] { return ficha(ids.at(i)) && ficha(ids.at(i))->seleccionada(); }, 5000))
                    return false;
            }
            return vista->seleccion() == QSet<QString>(ids.cbegin(), ids.cend());
        }

        // Right-clicks the card of `id` and gives the menu once it is the open popup.
        QMenu *menuDe(const QString &id) const
        {
            if (!QTest::qWaitFor([&] { return visible(id) != nullptr; }, 5000))
                return nullptr;
            Ficha *f = visible(id);
            // Through the window, as the platform delivers it: only that path turns a right
            // press into a context menu request.
            QTest::mouseClick(f->window()->windowHandle(), Qt::RightButton, {},
                              f->mapTo(f->window(), f->rect().center()));
            return G::menuAbierto();
        }

        CalendarioRodaje cal() const { return G::calendario(*sesion); }
    };

    // `soloLectura`: Beto's script, which Ana reads.
    std::unique_ptr<Ventana> abrir(const QStringList &encabezados, QJsonObject configuracion = {},
                                   const ControlEditor::CambioCalendario &preparar = {},
                                   bool soloLectura = false)
    {
        for (auto it = inicio.begin(); it != inicio.end(); ++it)
            configuracion.insert(it.key(), it.value());
        const QString codigo
            = G::crear(m_entorno, encabezados, configuracion, soloLectura, preparar);
        if (codigo.isEmpty())
            return nullptr;
        auto ventana = std::make_unique<Ventana>();
        ventana->sesion = E::abrir(codigo);
        ventana->control.sesion = ventana->sesion.get();
        ventana->control.ponerAnfitrionHojas(&ventana->hojas);
        HojasDesglose::registrar(ventana->control, *ventana->sesion);
        ventana->vista = std::make_unique<VistaCalendario>(*ventana->sesion, ventana->control);
        ventana->vista->setAnfitrion(&ventana->hojas);
        ventana->vista->show();
        if (!QTest::qWaitForWindowExposed(ventana->vista.get()))
            return nullptr;
        return ventana;
    }

    // The calendar the service's document and the session's configuration make.
    CalendarioRodaje delServicio(const Ventana &ventana)
    {
        return CalendarioRodaje(G::lineasDelServicio(m_entorno, ventana.sesion->codigo()),
                                ventana.sesion->datosConfiguracion(), {});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MenuStrip").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }
    void cleanup()
    {
        if (QWidget *abierto = QApplication::activePopupWidget())
            abierto->close();
    }

    // The entries for each kind of strip, in order, "—" for a divider.
    void elMenuComoTabla_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("seleccion");
        QTest::addColumn<QJsonArray>("unidades");
        QTest::addColumn<QStringList>("titulos");
        const QString fijar = u"Fijar (Nexvia no lo mueve)"_s;
        QTest::newRow("banner en la columna")
            << u"b-col"_s << true << QStringList() << QJsonArray()
            << QStringList {u"Editar banner"_s, u"Duplicar"_s, u"Mover a Archivo"_s, u"—"_s,
                            u"Borrar banner"_s};
        QTest::newRow("banner en un dia")
            << u"b-dia"_s << true << QStringList() << QJsonArray()
            << QStringList {u"Editar banner"_s,   u"Duplicar"_s, u"Mover a Por asignar"_s,
                            u"Mover a Archivo"_s, u"—"_s,        u"Borrar banner"_s};
        QTest::newRow("banner de solo lectura") << u"b-dia"_s << false << QStringList()
                                                << QJsonArray() << QStringList {u"Editar banner"_s};
        QTest::newRow("escena en la columna")
            << u"e3"_s << true << QStringList() << QJsonArray()
            << QStringList {u"Subir"_s, u"Bajar"_s, u"Editar"_s,          u"Duplicar"_s,
                            u"—"_s,     fijar,      u"Mover al archivo"_s};
        QTest::newRow("escena en un dia") << u"e4"_s << true << QStringList() << QJsonArray()
                                          << QStringList {u"Mover a Por asignar"_s,
                                                          u"Subir"_s,
                                                          u"Bajar"_s,
                                                          u"Editar"_s,
                                                          u"Duplicar"_s,
                                                          u"—"_s,
                                                          fijar,
                                                          u"Mover al archivo"_s};
        QTest::newRow("escena de solo lectura")
            << u"e4"_s << false << QStringList() << QJsonArray() << QStringList {u"Editar"_s};
        QTest::newRow("escena fijada")
            << u"e5"_s << true << QStringList() << QJsonArray()
            << QStringList {u"Subir"_s, u"Bajar"_s,  u"Editar"_s,          u"Duplicar"_s,
                            u"—"_s,     u"Soltar"_s, u"Mover al archivo"_s};
        QTest::newRow("agrupada") << u"e1"_s << true << QStringList() << QJsonArray()
                                  << QStringList {u"Subir"_s,
                                                  u"Bajar"_s,
                                                  u"Editar"_s,
                                                  u"—"_s,
                                                  u"Separar escena 12"_s,
                                                  u"Separar escena 14"_s,
                                                  u"Desagrupar"_s,
                                                  u"—"_s,
                                                  fijar,
                                                  u"Mover al archivo"_s};
        QTest::newRow("agrupada en una seleccion de dos")
            << u"e1"_s << true << QStringList {u"e1"_s, u"e3"_s} << QJsonArray()
            << QStringList {u"Subir"_s,
                            u"Bajar"_s,
                            u"Editar"_s,
                            u"—"_s,
                            u"Separar escena 12"_s,
                            u"Separar escena 14"_s,
                            u"Desagrupar"_s,
                            u"Agrupar escenas"_s,
                            u"—"_s,
                            fijar,
                            u"Mover al archivo"_s};
        QTest::newRow("miembro sin numero") << u"e6"_s << true << QStringList() << QJsonArray()
                                            << QStringList {u"Subir"_s,
                                                            u"Bajar"_s,
                                                            u"Editar"_s,
                                                            u"—"_s,
                                                            u"Separar escena 18"_s,
                                                            u"Separar escena "_s,
                                                            u"Desagrupar"_s,
                                                            u"—"_s,
                                                            fijar,
                                                            u"Mover al archivo"_s};
        QTest::newRow("duplicado")
            << u"d1"_s << true << QStringList() << QJsonArray()
            << QStringList {u"Subir"_s, u"Bajar"_s, u"Editar"_s,           u"Duplicar"_s,
                            u"—"_s,     fijar,      u"Mover al archivo"_s, u"—"_s,
                            u"Borrar"_s};
        QTest::newRow("dos unidades")
            << u"e5"_s << true << QStringList() << dosUnidades
            << QStringList {u"Subir"_s,  u"Bajar"_s,           u"Editar"_s,    u"Duplicar"_s,
                            u"—"_s,      u"Principal"_s,       u"Segunda ✓"_s, u"—"_s,
                            u"Soltar"_s, u"Mover al archivo"_s};
        QTest::newRow("dos unidades, la primera")
            << u"e3"_s << true << QStringList() << dosUnidades
            << QStringList {u"Subir"_s, u"Bajar"_s,           u"Editar"_s,  u"Duplicar"_s,
                            u"—"_s,     u"Principal ✓"_s,     u"Segunda"_s, u"—"_s,
                            fijar,      u"Mover al archivo"_s};
        QTest::newRow("una unidad guardada")
            << u"e3"_s << true << QStringList() << QJsonArray {dosUnidades.at(1)}
            << QStringList {u"Subir"_s, u"Bajar"_s, u"Editar"_s,          u"Duplicar"_s,
                            u"—"_s,     fijar,      u"Mover al archivo"_s};
    }

    void elMenuComoTabla()
    {
        QFETCH(QString, strip);
        QFETCH(bool, editable);
        QFETCH(QStringList, seleccion);
        QFETCH(QJsonArray, unidades);
        QFETCH(QStringList, titulos);
        const CalendarioRodaje cal = muestra(unidades);
        const std::optional<CalendarioRodaje::Item> item = G::strip(cal, strip);
        QVERIFY(item);
        MenuStrip::Ventana ventana;
        ventana.seleccion = QSet<QString>(seleccion.cbegin(), seleccion.cend());
        ventana.editable = editable;
        ventana.numeros = numeros();
        QCOMPARE(::titulos(MenuStrip(*item, cal, ventana).entradas()), titulos);
    }

    // The targets: the whole selection when the clicked strip is in one of two or more, else the
    // clicked strip alone.
    void losObjetivos_data()
    {
        QTest::addColumn<QStringList>("seleccion");
        QTest::addColumn<QStringList>("objetivos");
        QTest::newRow("sin seleccion") << QStringList() << QStringList {u"e3"_s};
        QTest::newRow("solo ella") << QStringList {u"e3"_s} << QStringList {u"e3"_s};
        QTest::newRow("entre tres")
            << QStringList {u"e1"_s, u"e3"_s, u"e4"_s} << QStringList {u"e1"_s, u"e3"_s, u"e4"_s};
        QTest::newRow("fuera de la seleccion")
            << QStringList {u"e1"_s, u"e4"_s} << QStringList {u"e3"_s};
    }

    void losObjetivos()
    {
        QFETCH(QStringList, seleccion);
        QFETCH(QStringList, objetivos);
        const CalendarioRodaje cal = muestra({});
        MenuStrip::Ventana ventana;
        ventana.seleccion = QSet<QString>(seleccion.cbegin(), seleccion.cend());
        QStringList dados = MenuStrip(*G::strip(cal, u"e3"_s), cal, ventana).objetivos();
        dados.sort();
        QCOMPARE(dados, objetivos);
    }

    // "Duplicar" from a real menu: a copy while letters are left; the 27th of one scene shows
    // the alert and adds nothing; with the controller's session gone nothing is shown.
    void duplicar_data()
    {
        QTest::addColumn<int>("existentes");
        QTest::addColumn<bool>("conSesion");
        QTest::addColumn<QString>("alerta");
        QTest::newRow("con letras libres") << 3 << true << QString();
        QTest::newRow("la numero 27")
            << 26 << true << u"Esta escena ya tiene todos los duplicados posibles (A–Z)."_s;
        QTest::newRow("sin sesion") << 26 << false << QString();
    }

    void duplicar()
    {
        QFETCH(int, existentes);
        QFETCH(bool, conSesion);
        QFETCH(QString, alerta);
        QJsonArray duplicados;
        for (int i = 0; i < existentes; ++i)
            duplicados.append(QJsonObject {
                {"id", u"d%1"_s.arg(i)}, {"escenaId", "e1"}, {"sufijo", QString(QChar(u'A' + i))}});
        const QString codigo = G::crear(m_entorno, {u"INT. CASA - NOCHE"_s},
                                        {{"calendario_duplicados", duplicados}});
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        if (conSesion)
            control.sesion = sesion.get();
        const CalendarioRodaje cal = G::calendario(*sesion);
        MenuStrip::Ventana ventana;
        ventana.editable = true;
        ventana.control = &control;
        QMenu *menu = MenuStrip(*G::strip(cal, u"e1"_s), cal, ventana).menu(nullptr);
        menu->popup(QPoint(100, 100));
        auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(G::elegir(G::menuAbierto(), u"Duplicar"_s));
        if (!alerta.isEmpty()) {
            QTRY_VERIFY(vista->mostrada);
            QCOMPARE(vista->texto, alerta);
        } else if (conSesion) {
            QTRY_COMPARE(G::calendario(*sesion).duplicados.size(), existentes + 1);
            QCOMPARE(G::calendario(*sesion).duplicados.last().value(u"sufijo").toString(),
                     QString(QChar(u'A' + existentes)));
        }
        // Nothing else comes: the copies stay as they were, or one more.
        QTRY_VERIFY(E::quieta(*sesion));
        QVERIFY(!vista->mostrada || !alerta.isEmpty());
        vista->retirada = true;
        QCOMPARE(G::calendario(*sesion).duplicados.size(),
                 existentes + (alerta.isEmpty() && conSesion ? 1 : 0));
    }

    // Three selected strips: the menu of one of them archives all three in one edit that
    // reaches the service, and empties the selection.
    void archivarLaSeleccion()
    {
        auto v = abrir(cuatroEscenas);
        QVERIFY(v);
        QVERIFY(v->seleccionar({u"e1"_s, u"e2"_s, u"e3"_s}));
        const QString codigo = v->sesion->codigo();
        QTRY_VERIFY(E::quieta(*v->sesion));
        const qsizetype ediciones = G::ediciones(m_entorno, codigo);

        QVERIFY(G::elegir(v->menuDe(u"e2"_s), u"Mover al archivo"_s));
        QTRY_VERIFY(v->vista->seleccion().isEmpty());
        QCOMPARE(archivados(v->cal()), (QStringList {u"e1"_s, u"e2"_s, u"e3"_s}));
        QTRY_VERIFY(E::quieta(*v->sesion));
        QTRY_COMPARE(G::ediciones(m_entorno, codigo), ediciones + 1);
        QCOMPARE(archivados(delServicio(*v)), (QStringList {u"e1"_s, u"e2"_s, u"e3"_s}));
        // Their cards leave the column.
        QTRY_VERIFY(!v->ficha(u"e1"_s) && !v->ficha(u"e2"_s) && !v->ficha(u"e3"_s));
        QVERIFY(v->ficha(u"e4"_s));
    }

    // Two strips selected on a day of the month grid: "Mover a Por asignar" from one card's
    // menu takes both off the day, to the end of the column, and leaves the selection.
    void moverAPorAsignarDesdeUnDia()
    {
        auto v = abrir(cuatroEscenas, {}, [](CalendarioRodaje &c) {
            c.mover({u"e1"_s, u"e2"_s}, dia);
        });
        QVERIFY(v);
        QVERIFY(v->seleccionar({u"e1"_s, u"e2"_s}));
        QMenu *menu = v->menuDe(u"e2"_s);
        QVERIFY(menu);
        QCOMPARE(G::titulos(*menu).first(), u"Mover a Por asignar"_s);
        QVERIFY(G::elegir(menu, u"Mover a Por asignar"_s));
        QTRY_VERIFY(v->cal().items(dia).isEmpty());
        const QStringList enColumna = columna(v->cal());
        QCOMPARE(enColumna.mid(0, 2), (QStringList {u"e3"_s, u"e4"_s}));
        QCOMPARE(QSet<QString>(enColumna.cbegin() + 2, enColumna.cend()),
                 (QSet<QString> {u"e1"_s, u"e2"_s}));
        QCOMPARE(v->vista->seleccion().size(), 2);
    }

    // A reader's window: a scene's card offers only "Editar", a banner's only "Editar banner",
    // even on a day and in a group.
    void unLectorSoloEdita()
    {
        auto v = abrir(
            cuatroEscenas,
            {{"calendario_banners",
              QJsonArray {QJsonObject {{"id", "b-dia"}, {"texto", "Comida"}, {"fecha", dia}}}}},
            [](CalendarioRodaje &c) {
                c.agrupar({u"e1"_s, u"e2"_s}, numeros());
                c.mover({u"e1"_s}, dia);
            },
            true);
        QVERIFY(v);
        QVERIFY(v->sesion->soloLectura());
        QVERIFY(!v->vista->editable());
        for (const QString &id : {u"e1"_s, u"e3"_s}) {
            QMenu *menu = v->menuDe(id);
            QVERIFY(menu);
            QCOMPARE(G::titulos(*menu), QStringList {u"Editar"_s});
            menu->close();
        }
        QMenu *menu = v->menuDe(u"b-dia"_s);
        QVERIFY(menu);
        QCOMPARE(G::titulos(*menu), QStringList {u"Editar banner"_s});
        menu->close();
    }

    // The menu of a strip outside the selection acts on that strip alone.
    void fueraDeLaSeleccion()
    {
        auto v = abrir(cuatroEscenas);
        QVERIFY(v);
        QVERIFY(v->seleccionar({u"e1"_s, u"e2"_s, u"e3"_s}));
        QVERIFY(G::elegir(v->menuDe(u"e4"_s), u"Mover al archivo"_s));
        QTRY_COMPARE(archivados(v->cal()), QStringList {u"e4"_s});
    }

    // "Subir" moves the clicked strip alone, one place up in its column, and keeps the
    // selection; on the first strip it changes nothing.
    void subirSoloLaPulsada()
    {
        auto v = abrir(cuatroEscenas);
        QVERIFY(v);
        QCOMPARE(columna(v->cal()), (QStringList {u"e1"_s, u"e2"_s, u"e3"_s, u"e4"_s}));
        QVERIFY(v->seleccionar({u"e2"_s, u"e3"_s, u"e4"_s}));
        QVERIFY(G::elegir(v->menuDe(u"e3"_s), u"Subir"_s));
        QTRY_COMPARE(columna(v->cal()), (QStringList {u"e1"_s, u"e3"_s, u"e2"_s, u"e4"_s}));
        QCOMPARE(v->vista->seleccion().size(), 3);

        QVERIFY(G::elegir(v->menuDe(u"e1"_s), u"Subir"_s));
        QTRY_VERIFY(E::quieta(*v->sesion));
        QCOMPARE(columna(v->cal()), (QStringList {u"e1"_s, u"e3"_s, u"e2"_s, u"e4"_s}));
    }

    // A unit entry sets the unit of all three selected strips and keeps the selection; the
    // clicked strip's unit carries the tick.
    void unaUnidadParaLaSeleccion()
    {
        auto v = abrir(cuatroEscenas, {{"unidades", dosUnidades}});
        QVERIFY(v);
        QVERIFY(v->seleccionar({u"e1"_s, u"e2"_s, u"e3"_s}));
        QMenu *menu = v->menuDe(u"e1"_s);
        QVERIFY(menu);
        QVERIFY(G::titulos(*menu).contains(u"Principal ✓"_s));
        QVERIFY(G::elegir(menu, u"Segunda"_s));
        QTRY_COMPARE(unidades(v->cal()), (QStringList {u"u_2"_s, u"u_2"_s, u"u_2"_s, u"u_1"_s}));
        QCOMPARE(v->vista->seleccion().size(), 3);
    }

    // Pins follow the clicked strip: an unpinned one among pinned ones offers to pin and pins
    // all three; a pinned one then offers "Soltar" and releases all three.
    void fijarYSoltarLaSeleccion()
    {
        auto v = abrir(cuatroEscenas, {}, [](CalendarioRodaje &c) {
            c.alternarFijado({u"e1"_s});
            c.alternarFijado({u"e3"_s});
        });
        QVERIFY(v);
        QCOMPARE(fijadas(v->cal()), (QStringList {u"e1"_s, u"e3"_s}));
        QVERIFY(v->seleccionar({u"e1"_s, u"e2"_s, u"e3"_s}));
        QMenu *menu = v->menuDe(u"e2"_s);
        QVERIFY(menu);
        QVERIFY(!G::titulos(*menu).contains(u"Soltar"_s));
        QVERIFY(G::elegir(menu, u"Fijar (Nexvia no lo mueve)"_s));
        QTRY_COMPARE(fijadas(v->cal()), (QStringList {u"e1"_s, u"e2"_s, u"e3"_s}));
        QCOMPARE(v->vista->seleccion().size(), 3);

        menu = v->menuDe(u"e1"_s);
        QVERIFY(menu);
        QVERIFY(!G::titulos(*menu).contains(u"Fijar (Nexvia no lo mueve)"_s));
        QVERIFY(G::elegir(menu, u"Soltar"_s));
        QTRY_VERIFY(fijadas(v->cal()).isEmpty());
    }

    // Deleting a selection of a duplicate and a scene removes the duplicate, keeps the scene
    // and empties the selection.
    void borrarUnDuplicadoYUnaEscena()
    {
        auto v = abrir(
            cuatroEscenas,
            {{"calendario_duplicados",
              QJsonArray {QJsonObject {{"id", "d1"}, {"escenaId", "e1"}, {"sufijo", "A"}}}}});
        QVERIFY(v);
        QVERIFY(v->seleccionar({u"d1"_s, u"e2"_s}));
        QMenu *menu = v->menuDe(u"d1"_s);
        QVERIFY(menu);
        QCOMPARE(menu->actions().last()->text(), u"Borrar"_s);
        QVERIFY(G::elegir(menu, u"Borrar"_s));
        QTRY_VERIFY(v->cal().duplicados.isEmpty());
        QVERIFY(G::strip(v->cal(), u"e2"_s));
        QVERIFY(v->vista->seleccion().isEmpty());
    }

    // The banner entries from a real menu, each one change on the clicked banner: a copy right
    // after it on its day, back to the column, into the archive, or gone.
    void lasEntradasDeUnBanner_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QStringList>("delDia");
        QTest::addColumn<QStringList>("columna");
        QTest::addColumn<QStringList>("archivados");
        QTest::newRow("duplicar") << u"Duplicar"_s << QStringList {u"b-dia"_s, u"copia"_s, u"e1"_s}
                                  << QStringList() << QStringList();
        QTest::newRow("a por asignar") << u"Mover a Por asignar"_s << QStringList {u"e1"_s}
                                       << QStringList {u"b-dia"_s} << QStringList();
        QTest::newRow("al archivo") << u"Mover a Archivo"_s << QStringList {u"e1"_s}
                                    << QStringList() << QStringList {u"b-dia"_s};
        QTest::newRow("borrar") << u"Borrar banner"_s << QStringList {u"e1"_s} << QStringList()
                                << QStringList();
    }

    void lasEntradasDeUnBanner()
    {
        QFETCH(QString, entrada);
        QFETCH(QStringList, delDia);
        QFETCH(QStringList, columna);
        QFETCH(QStringList, archivados);
        const QJsonObject configuracion {
            {"calendario_banners",
             QJsonArray {QJsonObject {{"id", "b-dia"}, {"texto", "Traslado"}, {"fecha", dia}}}}};
        const QString codigo = G::crear(m_entorno, {u"INT. CASA - NOCHE"_s}, configuracion, false,
                                        [](CalendarioRodaje &c) { c.mover({u"e1"_s}, dia); });
        QVERIFY(!codigo.isEmpty());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        const CalendarioRodaje cal = G::calendario(*sesion);
        QCOMPARE(::columna(cal), QStringList());
        MenuStrip::Ventana ventana;
        ventana.editable = true;
        ventana.control = &control;
        ventana.seleccion = {u"e1"_s};
        MenuStrip(*G::strip(cal, u"b-dia"_s), cal, ventana).menu(nullptr)->popup(QPoint(100, 100));
        QVERIFY(G::elegir(G::menuAbierto(), entrada));

        // The configuration part is saved after the change, on a later turn.
        const auto ids = [&sesion](const std::optional<QString> &fecha) {
            QStringList lista;
            for (const CalendarioRodaje::Item &item : G::calendario(*sesion).items(fecha))
                lista.append(item.id.startsWith(u"b") && item.id != u"b-dia" ? u"copia"_s
                                                                             : item.id);
            return lista;
        };
        QTRY_COMPARE(ids(dia), delDia);
        QCOMPARE(ids(std::nullopt), columna);
        QCOMPARE(::archivados(G::calendario(*sesion)), archivados);
    }

    // "Editar" opens the scene's breakdown sheet over the window; "Editar banner" the banner's
    // editor on the stored banner. A reader's menu offers nothing else.
    void editarDesdeElMenu()
    {
        auto v = abrir(cuatroEscenas,
                       {{"calendario_banners",
                         QJsonArray {QJsonObject {
                             {"id", "b-col"}, {"texto", "Comida"}, {"fecha", QJsonValue()}}}}});
        QVERIFY(v);
        QVERIFY(G::elegir(v->menuDe(u"e2"_s), u"Editar"_s));
        QTRY_VERIFY(v->vista->hojaBreakdown() && v->vista->hojaBreakdown()->isVisible());
        v->vista->hojaBreakdown()->close();
        QTRY_VERIFY(!v->vista->hojaBreakdown() || !v->vista->hojaBreakdown()->isVisible());

        QVERIFY(G::elegir(v->menuDe(u"b-col"_s), u"Editar banner"_s));
        BannerVista *editor = nullptr;
        QTRY_VERIFY((editor = v->vista->findChild<BannerVista *>()) && editor->isVisible());
        QCOMPARE(editor->findChild<QLineEdit *>(u"texto"_s)->text(), u"Comida"_s);
    }

    // A selected id that names no strip changes nothing: the menu archives the strip it was
    // opened on, reports nothing and empties the selection.
    void unaIdQueNoNombraNada()
    {
        const QString codigo = G::crear(m_entorno, cuatroEscenas);
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        const CalendarioRodaje cal = G::calendario(*sesion);
        bool vaciada = false;
        MenuStrip::Ventana ventana;
        ventana.editable = true;
        ventana.control = &control;
        ventana.seleccion = {u"e3"_s, u"fantasma"_s};
        ventana.vaciarSeleccion = [&vaciada] {
            vaciada = true;
        };
        const MenuStrip menu(*G::strip(cal, u"e3"_s), cal, ventana);
        QCOMPARE(menu.objetivos().size(), 2);
        menu.menu(nullptr)->popup(QPoint(100, 100));
        auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(G::elegir(G::menuAbierto(), u"Mover al archivo"_s));
        QVERIFY(vaciada);
        QCOMPARE(archivados(G::calendario(*sesion)), QStringList {u"e3"_s});
        QVERIFY(!vista->mostrada);
        vista->retirada = true;
    }

    // As a menu, the destructive entry comes last behind one separator, with the trash icon.
    void loQueBorraVaAlFinal()
    {
        const CalendarioRodaje cal = muestra({});
        MenuStrip::Ventana ventana;
        ventana.editable = true;
        QMenu *menu = MenuStrip(*G::strip(cal, u"d1"_s), cal, ventana).menu(nullptr);
        const QList<QAction *> acciones = menu->actions();
        QVERIFY(acciones.size() >= 2);
        QCOMPARE(acciones.last()->text(), u"Borrar"_s);
        QVERIFY(!acciones.last()->icon().isNull());
        QVERIFY(acciones.at(acciones.size() - 2)->isSeparator());
        QCOMPARE(G::titulos(*menu).count(u"—"_s), 2);
        delete menu;
    }
};

REGISTRAR_PRUEBA(tst_MenuStrip)
#include "tst_MenuStrip.moc"
