#include "sesion/Corvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "almacen/EnVivoGuion.h"
#include "editor/EditorNativo.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// A piece of answer `mensaje` of script `guion`.
QJsonObject pieza(const QJsonValue &seq, const QJsonValue &texto, const QJsonValue &mensaje = 9,
                  const QJsonValue &guion = 57)
{
    QJsonObject evento {{"guionId", guion}, {"mensajeId", mensaje}, {"tipo", "texto"}};
    if (!seq.isUndefined())
        evento.insert("seq", seq);
    if (!texto.isUndefined())
        evento.insert("texto", texto);
    return evento;
}

QJsonObject evento(const QJsonValue &tipo, const QJsonValue &mensaje = 9,
                   const QJsonValue &guion = 57)
{
    QJsonObject uno {{"guionId", guion}, {"mensajeId", mensaje}};
    if (!tipo.isUndefined())
        uno.insert("tipo", tipo);
    return uno;
}

QJsonObject sin(QJsonObject evento, const QString &clave)
{
    evento.remove(clave);
    return evento;
}

// The open sockets of the relay that have joined `canal`.
int suscritos(EntornoSesion &entorno, const QString &canal)
{
    int cuantos = 0;
    for (const QJsonValue &socket : entorno.relevo.estado().value("sockets").toArray()) {
        if (!socket.toObject().value("abierta").toBool())
            continue;
        for (const QJsonValue &unido : socket.toObject().value("canales").toArray()) {
            if (unido.toObject().value("canal").toString() == canal)
                ++cuantos;
        }
    }
    return cuantos;
}

} // namespace

// The consultant's live answer stream: the pieces of each answer applied strictly in order, a gap
// breaking the answer for good, restarts and the load at the end; events of other scripts or of
// another shape dropped. A table of events on a session of the stand-in service, then real
// editor windows that receive them from the stand-in relay on the user's private channel.
class tst_CorvalisEnVivo : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    QString canalPrivado() const
    {
        return EnVivoGuion::prefijoCanalCuenta + QString::number(m_entorno.ana.id);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CorvalisEnVivo").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Sequences of events on the script whose code is "57", and what `vivo` holds after them.
    void aplicaLosEventos_data()
    {
        QTest::addColumn<QList<QJsonObject>>("eventos");
        QTest::addColumn<Corvalis::Vivos>("esperado");
        using V = Corvalis::Vivo;
        using Vs = Corvalis::Vivos;
        const QJsonValue falta(QJsonValue::Undefined);

        QTest::newRow("tres piezas en orden")
            << QList {pieza(1, "Marta "), pieza(2, "no "), pieza(3, "duerme.")}
            << Vs {{9, V {"Marta no duerme.", 3, false}}};
        QTest::newRow("falta la segunda")
            << QList {pieza(1, "Marta "), pieza(3, "duerme.")} << Vs {{9, V {"Marta ", 1, true}}};
        QTest::newRow("la segunda llega tarde")
            << QList {pieza(1, "Marta "), pieza(3, "duerme."), pieza(2, "no ")}
            << Vs {{9, V {"Marta ", 1, true}}};
        QTest::newRow("tras el hueco llega la cuarta")
            << QList {pieza(1, "Marta "), pieza(3, "duerme."), pieza(4, "Fin.")}
            << Vs {{9, V {"Marta ", 1, true}}};
        QTest::newRow("una pieza repetida")
            << QList {pieza(1, "Marta "), pieza(1, "Marta ")} << Vs {{9, V {"Marta ", 1, true}}};
        QTest::newRow("reinicio y de nuevo la primera")
            << QList {pieza(1, "Marta "), pieza(2, "no "), evento("reinicio"), pieza(1, "Otra")}
            << Vs {{9, V {"Otra", 1, false}}};
        QTest::newRow("reinicio de una respuesta rota")
            << QList {pieza(1, "Marta "), pieza(3, "x"), evento("reinicio"), pieza(1, "Otra")}
            << Vs {{9, V {"Otra", 1, false}}};
        QTest::newRow("reinicio sin nada") << QList {evento("reinicio")} << Vs {};
        QTest::newRow("texto sin seq")
            << QList {pieza(falta, "Marta")} << Vs {{9, V {"", 0, true}}};
        QTest::newRow("seq 0") << QList {pieza(0, "Marta")} << Vs {{9, V {"", 0, true}}};
        QTest::newRow("seq negativa") << QList {pieza(-1, "Marta")} << Vs {{9, V {"", 0, true}}};
        QTest::newRow("seq enorme") << QList {pieza(1e30, "Marta")} << Vs {{9, V {"", 0, true}}};
        QTest::newRow("seq como texto") << QList {pieza("1", "Marta")} << Vs {{9, V {"", 0, true}}};
        QTest::newRow("seq con decimales cuenta su parte entera")
            << QList {pieza(1.75, "Marta ")} << Vs {{9, V {"Marta ", 1, false}}};
        QTest::newRow("texto que no es texto") << QList {pieza(1, 5)} << Vs {{9, V {"", 1, false}}};
        QTest::newRow("sin texto, luego texto")
            << QList {pieza(1, falta), pieza(2, "Marta")} << Vs {{9, V {"Marta", 2, false}}};
        QTest::newRow("dos respuestas a la vez")
            << QList {pieza(1, "A", 9), pieza(1, "B", 10), pieza(2, "a", 9)}
            << Vs {{9, V {"Aa", 2, false}}, {10, V {"B", 1, false}}};
        QTest::newRow("guionId como texto")
            << QList {pieza(1, "Marta", 9, "57")} << Vs {{9, V {"Marta", 1, false}}};
        QTest::newRow("otro guion como texto") << QList {pieza(1, "Marta", 9, "58")} << Vs {};
        QTest::newRow("otro guion como número") << QList {pieza(1, "Marta", 9, 58)} << Vs {};
        QTest::newRow("guionId con decimales") << QList {pieza(1, "Marta", 9, 57.5)} << Vs {};
        QTest::newRow("sin guionId") << QList {sin(pieza(1, "Marta"), "guionId")} << Vs {};
        QTest::newRow("guionId que es una lista")
            << QList {pieza(1, "Marta", 9, QJsonArray {57})} << Vs {};
        QTest::newRow("mensajeId como texto") << QList {pieza(1, "Marta", "9")} << Vs {};
        QTest::newRow("mensajeId con decimales") << QList {pieza(1, "Marta", 9.5)} << Vs {};
        QTest::newRow("sin mensajeId") << QList {sin(pieza(1, "Marta"), "mensajeId")} << Vs {};
        QTest::newRow("sin tipo") << QList {sin(pieza(1, "Marta"), "tipo")} << Vs {};
        QTest::newRow("tipo otro") << QList {evento("otro")} << Vs {};
        QTest::newRow("tipo que no es texto") << QList {evento(3)} << Vs {};
        QTest::newRow("datos que no eran un objeto") << QList {QJsonObject {}} << Vs {};
    }
    void aplicaLosEventos()
    {
        QFETCH(QList<QJsonObject>, eventos);
        QFETCH(Corvalis::Vivos, esperado);
        m_entorno.servicio.gancho(
            "POST", "guiones",
            QJsonObject {{"codigo", "57"}, {"dueno", m_entorno.ana.id}, {"titulo", "Cincuenta"}});
        auto sesion = E::abrir(QStringLiteral("57"));
        QCOMPARE(sesion->codigo(), QStringLiteral("57"));
        Corvalis corvalis;
        corvalis.sesion = sesion.get();
        for (const QJsonObject &uno : std::as_const(eventos))
            corvalis.recibirEnVivo(uno);
        QCOMPARE(corvalis.vivo.value(), esperado);
    }

    // An answer's text stops at its cap: a piece that reaches it is taken, one that would go
    // past it breaks the answer, which keeps what it had. Each change is told once; what
    // changes nothing is not told.
    void elTextoSeCortaEnSuTope_data()
    {
        QTest::addColumn<qsizetype>("segunda");
        QTest::addColumn<Corvalis::Vivo>("esperado");
        QTest::addColumn<int>("avisos");
        const qsizetype tope = Corvalis::textoEnVivoMaximo;
        const QString primera(tope - 10, u'a');
        QTest::newRow("hasta el tope")
            << qsizetype(10) << Corvalis::Vivo {primera + QString(10, u'b'), 2, false} << 3;
        QTest::newRow("uno de más") << qsizetype(11) << Corvalis::Vivo {primera, 1, true} << 2;
    }
    void elTextoSeCortaEnSuTope()
    {
        QFETCH(qsizetype, segunda);
        QFETCH(Corvalis::Vivo, esperado);
        QFETCH(int, avisos);
        m_entorno.servicio.gancho(
            "POST", "guiones",
            QJsonObject {{"codigo", "57"}, {"dueno", m_entorno.ana.id}, {"titulo", "Cincuenta"}});
        auto sesion = E::abrir(QStringLiteral("57"));
        Corvalis corvalis;
        corvalis.sesion = sesion.get();
        QSignalSpy cambios(&corvalis, &Corvalis::vivoCambiado);
        corvalis.recibirEnVivo(pieza(1, QString(Corvalis::textoEnVivoMaximo - 10, u'a')));
        corvalis.recibirEnVivo(pieza(2, QString(segunda, u'b')));
        // One more piece: taken only while the answer is whole.
        corvalis.recibirEnVivo(pieza(3, QString()));
        if (!esperado.roto)
            esperado.seq = 3;
        QCOMPARE(corvalis.vivo.value(), (Corvalis::Vivos {{9, esperado}}));
        QCOMPARE(cambios.size(), avisos);
    }

    // At most so many answers are followed at once: the next one is not, while those open keep
    // growing; once one of them restarts and leaves, the next one is followed.
    void lasRespuestasAbiertasTienenTope()
    {
        m_entorno.servicio.gancho(
            "POST", "guiones",
            QJsonObject {{"codigo", "57"}, {"dueno", m_entorno.ana.id}, {"titulo", "Cincuenta"}});
        auto sesion = E::abrir(QStringLiteral("57"));
        Corvalis corvalis;
        corvalis.sesion = sesion.get();
        const qint64 tope = Corvalis::respuestasEnVivoMaximas;
        for (qint64 m = 1; m <= tope; ++m)
            corvalis.recibirEnVivo(pieza(1, u"R%1"_s.arg(m), m));
        QCOMPARE(corvalis.vivo.value().size(), tope);

        QSignalSpy cambios(&corvalis, &Corvalis::vivoCambiado);
        corvalis.recibirEnVivo(pieza(1, "Otra", tope + 1));
        QVERIFY(!corvalis.vivo.value().contains(tope + 1));
        QCOMPARE(cambios.size(), 0);
        corvalis.recibirEnVivo(pieza(2, "+", 1));
        QCOMPARE(corvalis.vivo.value().value(1), (Corvalis::Vivo {"R1+", 2, false}));

        corvalis.recibirEnVivo(evento("reinicio", 2));
        corvalis.recibirEnVivo(pieza(1, "Otra", tope + 1));
        QCOMPARE(corvalis.vivo.value().value(tope + 1), (Corvalis::Vivo {"Otra", 1, false}));
        QCOMPARE(corvalis.vivo.value().size(), tope);
        QCOMPARE(cambios.size(), 3);
    }

    // Without a session nothing is applied: no script to tell the events' own from others'.
    void sinSesionNadaSeAplica()
    {
        Corvalis corvalis;
        corvalis.recibirEnVivo(pieza(1, "Marta"));
        corvalis.recibirEnVivo(evento("listo"));
        QVERIFY(corvalis.vivo.value().isEmpty());
        QVERIFY(!corvalis.cv.value());
    }

    // Opening the consultant ties it to the user's private channel: pieces published by the
    // relay reach `vivo`, as a JSON text (like a real relay) and as an object.
    void lasPiezasLleganPorElRelevo_data()
    {
        QTest::addColumn<QString>("datos");
        QTest::newRow("como texto JSON") << QStringLiteral("texto");
        QTest::newRow("como objeto") << QStringLiteral("objeto");
    }
    void lasPiezasLleganPorElRelevo()
    {
        QFETCH(QString, datos);
        m_entorno.relevo.ajustar({{"datos", datos}});
        const QString codigo = crearGuion(m_entorno);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        QTRY_COMPARE_WITH_TIMEOUT(suscritos(m_entorno, canalPrivado()), 1, 10000);

        QCOMPARE(
            m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(1, "Marta ", 4, codigo)),
            1);
        QTRY_COMPARE(corvalis.vivo.value(),
                     (Corvalis::Vivos {{4, Corvalis::Vivo {"Marta ", 1, false}}}));
        m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(2, "no duerme.", 4, codigo));
        QTRY_COMPARE(corvalis.vivo.value(),
                     (Corvalis::Vivos {{4, Corvalis::Vivo {"Marta no duerme.", 2, false}}}));
    }

    // The hook stays after closing: a closed consultant still follows the pieces, and the end of
    // an answer loads its record once, though no reload is scheduled while it is closed.
    void listoCargaTambienConElPanelCerrado()
    {
        const QString codigo = crearGuion(m_entorno);
        auto *reloj = new TemporizadorDeMano;
        auto editor = abrirVentana(codigo, reloj);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        Tareas::esperar(corvalis.abrir());
        QTRY_COMPARE_WITH_TIMEOUT(suscritos(m_entorno, canalPrivado()), 1, 10000);
        corvalis.cerrar();
        const qsizetype cargasAntes = pedidosCorvalis(m_entorno, codigo, {}, "GET").size();

        m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(1, "Marta", 4, codigo));
        QTRY_COMPARE(corvalis.vivo.value(),
                     (Corvalis::Vivos {{4, Corvalis::Vivo {"Marta", 1, false}}}));

        const QJsonObject terminado {
            {"id", 4}, {"rol", "corvalis"}, {"estado", "listo"}, {"contenido", "Marta no duerme."}};
        ponerRegistro(m_entorno, codigo, {{"mensajes", QJsonArray {terminado}}});
        m_entorno.relevo.publicar(canalPrivado(), "corvalis", evento("listo", 4, codigo));
        QTRY_COMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargasAntes + 1);
        // The load brought the finished answer, which ends its streamed text.
        QTRY_VERIFY(corvalis.vivo.value().isEmpty());
        QCOMPARE(corvalis.mensajes(), QList<QJsonObject> {terminado});
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::panel));

        // A later event, handled after the end's: still one load.
        m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(1, "Otra", 5, codigo));
        QTRY_VERIFY(corvalis.vivo.value().contains(5));
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, {}, "GET").size(), cargasAntes + 1);
        QCOMPARE(reloj->armado(), std::nullopt);
    }

    // Two windows of two scripts of the same user listen on the same private channel: each
    // takes the events of its own script only.
    void cadaVentanaTomaLoDeSuGuion()
    {
        const QString uno = crearGuion(m_entorno);
        const QString otro = crearGuion(m_entorno);
        auto editorUno = abrirVentana(uno);
        auto editorOtro = abrirVentana(otro);
        QVERIFY(editorUno && editorOtro);
        Corvalis &deUno = consultor(*editorUno);
        Corvalis &deOtro = consultor(*editorOtro);
        Tareas::esperar(deUno.abrir());
        Tareas::esperar(deOtro.abrir());
        QTRY_COMPARE_WITH_TIMEOUT(suscritos(m_entorno, canalPrivado()), 2, 10000);

        QCOMPARE(m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(1, "Uno", 4, uno)), 2);
        QTRY_COMPARE(deUno.vivo.value(), (Corvalis::Vivos {{4, Corvalis::Vivo {"Uno", 1, false}}}));
        // Each window handles its frames in order: once the next event of its own script is
        // there, the other script's event before it has been dropped.
        m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(1, "Otro", 6, otro));
        QTRY_COMPARE(deOtro.vivo.value(),
                     (Corvalis::Vivos {{6, Corvalis::Vivo {"Otro", 1, false}}}));
        m_entorno.relevo.publicar(canalPrivado(), "corvalis", pieza(2, "!", 4, uno));
        QTRY_COMPARE(deUno.vivo.value(),
                     (Corvalis::Vivos {{4, Corvalis::Vivo {"Uno!", 2, false}}}));
    }
};

REGISTRAR_PRUEBA(tst_CorvalisEnVivo)
#include "tst_CorvalisEnVivo.moc"
