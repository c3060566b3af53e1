#include "calendario/OpcionesGrupo.h"

#include "AlertasPrueba.h"
#include "EscritorioPrueba.h"
#include "GuionCalendario.h"

#include "RegistroPruebas.h"

#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
namespace G = GuionCalendario;

namespace {

// e1, e2 and e4 at the same house by night, e3 in the park, e5 at the house again.
const QStringList encabezados {u"INT. CASA - NOCHE"_s, u"INT. CASA - NOCHE"_s,
                               u"EXT. PARQUE - NOCHE"_s, u"INT. CASA - NOCHE"_s,
                               u"INT. CASA - NOCHE"_s};

const QHash<QString, QString> numeros {{u"e1"_s, u"12"_s},
                                       {u"e2"_s, u"13"_s},
                                       {u"e3"_s, u"14"_s},
                                       {u"e4"_s, u"15"_s},
                                       {u"e5"_s, u"16"_s}};

// Each list made into a group of its own, in one calendar change.
ControlEditor::CambioCalendario agrupar(const QList<QStringList> &grupos)
{
    return [grupos](CalendarioRodaje &c) {
        for (const QStringList &ids : grupos)
            c.agrupar(ids, numeros);
    };
}

} // namespace

// The group section of a strip's menu over real sessions on the stand-in service: its entries
// for each kind of strip, and each button as one calendar change.
class tst_OpcionesGrupo : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // Opens the section's entries in a real popup menu and clicks `titulo`.
    static bool pulsar(const OpcionesGrupo &opciones, const QString &titulo)
    {
        auto *menu = new QMenu;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        opciones.agregarA(*menu);
        menu->popup(QPoint(100, 100));
        return G::elegir(G::menuAbierto(), titulo);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_OpcionesGrupo").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        m_escritorio.reiniciar();
    }

    // What the section offers: separating buttons in script order and "Desagrupar" for a
    // grouped strip, "Agrupar escenas" for two ids or more, one divider either way.
    void lasEntradas_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("titulos");
        const QStringList grupo {u"—"_s, u"Separar escena 12"_s, u"Separar escena 13"_s,
                                 u"Separar escena 15"_s, u"Desagrupar"_s};
        QTest::newRow("agrupado solo") << u"e1"_s << QStringList {u"e1"_s} << grupo;
        QTest::newRow("agrupado en una seleccion") << u"e1"_s << QStringList {u"e1"_s, u"e5"_s}
                                                   << grupo + QStringList {u"Agrupar escenas"_s};
        QTest::newRow("suelto solo") << u"e3"_s << QStringList {u"e3"_s} << QStringList();
        QTest::newRow("suelto en una seleccion") << u"e5"_s << QStringList {u"e3"_s, u"e5"_s}
                                                 << QStringList {u"—"_s, u"Agrupar escenas"_s};
    }

    void lasEntradas()
    {
        QFETCH(QString, strip);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, titulos);
        QList<Renglon> renglones;
        for (const QJsonValue &valor : G::contenido(encabezados))
            renglones.append(Renglon(valor.toObject(), {}));
        CalendarioRodaje cal(renglones, {}, {});
        QVERIFY(!cal.agrupar({u"e1"_s, u"e2"_s, u"e4"_s}, numeros));
        const std::optional<CalendarioRodaje::Item> item = G::strip(cal, strip);
        QVERIFY(item);
        ControlEditor control;
        const OpcionesGrupo opciones(*item, ids, numeros, {}, &control);
        QMenu menu;
        opciones.agregarA(menu);
        // The menu drops a divider that opens it; the section's own list starts with it.
        QStringList enElMenu = G::titulos(menu);
        QCOMPARE(QStringList(titulos.mid(titulos.value(0) == u"—" ? 1 : 0)), enElMenu);
        QStringList enLista;
        for (const EntradaMenu &entrada : opciones.entradas())
            enLista.append(entrada.separador ? u"—"_s : entrada.titulo);
        QCOMPARE(enLista, titulos);
    }

    // A member with no number shown gives the separating button with nothing after its words.
    void unMiembroSinNumero()
    {
        QList<Renglon> renglones;
        for (const QJsonValue &valor : G::contenido(encabezados))
            renglones.append(Renglon(valor.toObject(), {}));
        CalendarioRodaje cal(renglones, {}, {});
        QVERIFY(!cal.agrupar({u"e1"_s, u"e2"_s}, numeros));
        QHash<QString, QString> sinE2 = numeros;
        sinE2.remove(u"e2"_s);
        ControlEditor control;
        QStringList titulos;
        for (const EntradaMenu &entrada :
             OpcionesGrupo(*G::strip(cal, u"e1"_s), {u"e1"_s}, sinE2, {}, &control).entradas())
            titulos.append(entrada.titulo);
        QCOMPARE(titulos,
                 (QStringList {QString(), u"Separar escena 12"_s, u"Separar escena "_s,
                               u"Desagrupar"_s}));
    }

    // "Agrupar escenas" clicked in a real menu: a refusal is shown and keeps the selection
    // (`listo` is not called); a grouping runs as one change and calls `listo`.
    void agruparEscenas_data()
    {
        QTest::addColumn<QList<QStringList>>("antes");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("alerta");
        QTest::newRow("dos grupos")
            << QList<QStringList> {{u"e1"_s, u"e2"_s}, {u"e4"_s, u"e5"_s}}
            << QStringList {u"e1"_s, u"e4"_s}
            << u"Esos strips ya están en grupos distintos: separa uno antes de juntarlos."_s;
        QTest::newRow("otra locacion")
            << QList<QStringList>() << QStringList {u"e2"_s, u"e3"_s}
            << u"La escena 14 es en otra locación (PARQUE). Sólo se agrupan fragmentos de la "
               u"misma situación."_s;
        QTest::newRow("se agrupan")
            << QList<QStringList>() << QStringList {u"e1"_s, u"e2"_s, u"e4"_s} << QString();
    }

    void agruparEscenas()
    {
        QFETCH(QList<QStringList>, antes);
        QFETCH(QStringList, ids);
        QFETCH(QString, alerta);
        const QString codigo
            = G::crear(m_entorno, encabezados, {}, false,
                       antes.isEmpty() ? ControlEditor::CambioCalendario() : agrupar(antes));
        QVERIFY(!codigo.isEmpty());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        const QList<Renglon> lineasAntes = sesion->renglones();
        const CalendarioRodaje cal = G::calendario(*sesion);
        bool listo = false;
        const OpcionesGrupo opciones(*G::strip(cal, ids.first()), ids, numeros, {}, &control,
                                     [&listo] { listo = true; });
        auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(pulsar(opciones, u"Agrupar escenas"_s));
        if (!alerta.isEmpty()) {
            QTRY_VERIFY(vista->mostrada);
            QCOMPARE(vista->texto, alerta);
            QVERIFY(!listo);
            QCOMPARE(sesion->renglones(), lineasAntes);
            return;
        }
        QTRY_VERIFY(listo);
        QVERIFY(!vista->mostrada);
        vista->retirada = true;
        // The lines change at once; the group's record once the configuration is saved.
        QTRY_COMPARE(G::calendario(*sesion).miembros(u"e1"_s), ids);
        // One change: a single undo takes every member out again.
        sesion->cambiarHistorial(false);
        QTRY_COMPARE(G::calendario(*sesion).miembros(u"e1"_s), QStringList {u"e1"_s});
    }

    // Separating one member and dissolving the group, each from a real menu, as calendar
    // changes that call no `listo`.
    void separarYDesagrupar()
    {
        const QString codigo
            = G::crear(m_entorno, encabezados, {}, false, agrupar({{u"e1"_s, u"e2"_s, u"e4"_s}}));
        QVERIFY(!codigo.isEmpty());
        auto sesion = E::abrir(codigo);
        ControlEditor control;
        control.sesion = sesion.get();
        QCOMPARE(G::calendario(*sesion).miembros(u"e1"_s),
                 (QStringList {u"e1"_s, u"e2"_s, u"e4"_s}));
        bool listo = false;
        const auto opciones = [&] {
            return OpcionesGrupo(*G::strip(G::calendario(*sesion), u"e1"_s), {u"e1"_s}, numeros, {},
                                 &control, [&listo] { listo = true; });
        };
        QVERIFY(pulsar(opciones(), u"Separar escena 13"_s));
        QTRY_COMPARE(G::calendario(*sesion).miembros(u"e1"_s), (QStringList {u"e1"_s, u"e4"_s}));
        QVERIFY(!G::calendario(*sesion).grupoDe(u"e2"_s));

        QVERIFY(pulsar(opciones(), u"Desagrupar"_s));
        QTRY_VERIFY(!G::calendario(*sesion).grupoDe(u"e1"_s));
        QVERIFY(!G::calendario(*sesion).grupoDe(u"e4"_s));
        QVERIFY(!listo);
    }

    // A reader's change never runs: "Agrupar escenas" shows no alert, even over strips of two
    // groups, changes nothing and calls `listo`. A controller without a session does the same.
    void sinCambioNoHayAlerta_data()
    {
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("lector") << true;
        QTest::newRow("sin sesion") << false;
    }

    void sinCambioNoHayAlerta()
    {
        QFETCH(bool, soloLectura);
        const QString codigo = G::crear(m_entorno, encabezados, {}, soloLectura,
                                        agrupar({{u"e1"_s, u"e2"_s}, {u"e4"_s, u"e5"_s}}));
        QVERIFY(!codigo.isEmpty());
        auto sesion = E::abrir(codigo);
        QCOMPARE(sesion->soloLectura(), soloLectura);
        ControlEditor control;
        if (soloLectura)
            control.sesion = sesion.get();
        const QList<Renglon> lineasAntes = sesion->renglones();
        QCOMPARE(G::calendario(*sesion).miembros(u"e4"_s), (QStringList {u"e4"_s, u"e5"_s}));
        bool listo = false;
        const OpcionesGrupo opciones(*G::strip(G::calendario(*sesion), u"e1"_s), {u"e1"_s, u"e4"_s},
                                     numeros, {}, &control, [&listo] { listo = true; });
        auto vista = AlertasPrueba::responder(m_escritorio);
        QVERIFY(pulsar(opciones, u"Agrupar escenas"_s));
        QTRY_VERIFY(listo);
        QVERIFY(!vista->mostrada);
        vista->retirada = true;
        QCOMPARE(sesion->renglones(), lineasAntes);
    }
};

REGISTRAR_PRUEBA(tst_OpcionesGrupo)
#include "tst_OpcionesGrupo.moc"
