#include "consultor/TemporadaCV.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/ComponentesCV.h"
#include "consultor/DiagnosticoCV.h"
#include "consultor/EstiloCV.h"
#include "consultor/PanelCorvalis.h"
#include "consultor/TextoCV.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "servicio/Cuenta.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QWheelEvent>

using E = EntornoSesion;
using namespace ConsultorPrueba;
using namespace Qt::StringLiterals;

// Stands for the browser.
class NavegadorTemporada : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> abiertas;

public Q_SLOTS:
    void abrir(const QUrl &url) { abiertas.append(url); }
};

namespace {

// A season finding about the scene whose heading's line id is `escena`: "h1" to "h3" stand in
// the script, and no heading is numbered 99, so "h9" names none.
QJsonObject hallazgo(const QJsonValue &id, const QString &titulo, const QString &escena = u"h1"_s,
                     const QJsonObject &mas = {})
{
    QJsonObject uno {{"titulo", titulo},
                     {"explicacion", "Se pierde el hilo de la deuda."},
                     {"escenas", QJsonArray {QJsonObject {{"n", "99"}, {"id", escena}}}}};
    if (!id.isUndefined())
        uno.insert("id", id);
    for (auto it = mas.begin(); it != mas.end(); ++it)
        uno.insert(it.key(), it.value());
    return uno;
}

QJsonObject temporada(const QJsonArray &hallazgos, const QJsonObject &mas = {})
{
    QJsonObject t {{"id", 2}, {"temporada", "Temporada 2"}, {"hallazgos", hallazgos}};
    for (auto it = mas.begin(); it != mas.end(); ++it)
        t.insert(it.key(), it.value());
    return t;
}

// The object names of what the open body stacks, in order.
QStringList partes(const CuerpoTemporada &cuerpo)
{
    QStringList lista;
    for (int i = 0; i < cuerpo.columna()->count(); ++i) {
        if (QWidget *parte = cuerpo.columna()->itemAt(i)->widget())
            lista.append(parte->objectName());
    }
    return lista;
}

// The finding rows of the open body, in order.
QList<QWidget *> filas(const CuerpoTemporada &cuerpo)
{
    QList<QWidget *> lista;
    for (int i = 0; i < cuerpo.columna()->count(); ++i) {
        QWidget *parte = cuerpo.columna()->itemAt(i)->widget();
        if (parte && parte->objectName() == u"hallazgo")
            lista.append(parte);
    }
    return lista;
}

// What a row says of its note: "ya", "boton" or "".
QString estadoNota(const QWidget &fila)
{
    if (fila.findChild<QLabel *>(u"yaEsNota"_s))
        return u"ya"_s;
    if (fila.findChild<QAbstractButton *>(u"agregarNota"_s))
        return u"boton"_s;
    return {};
}

QStringList estadosNota(const CuerpoTemporada &cuerpo)
{
    QStringList lista;
    for (QWidget *fila : filas(cuerpo))
        lista.append(estadoNota(*fila));
    return lista;
}

QString textoDeEtiqueta(const QWidget &dentro, const QString &nombre)
{
    auto *etiqueta = dentro.findChild<QLabel *>(nombre);
    return etiqueta ? etiqueta->text() : QString();
}

// The closing line as it reads.
QString cierre(const CuerpoTemporada &cuerpo)
{
    auto *linea = cuerpo.findChild<QLabel *>(u"cierre"_s);
    return linea ? QTextDocumentFragment::fromHtml(linea->text()).toPlainText() : QString();
}

QString renglonDelCursor(const VistaGuion &vista)
{
    return vista.cursor().block().blockFormat().property(EstiloGuion::renglonId).toString();
}

// The season notes on line `renglonId`.
qsizetype notasTemporadaEn(const SesionGuion &sesion, const QString &renglonId)
{
    qsizetype cuantas = 0;
    for (const Renglon &renglon : sesion.renglones()) {
        if (renglon.id != renglonId)
            continue;
        for (const QJsonValue &nota : renglon.resto.value("notas").toArray()) {
            if (nota.toObject().value("corvalis").toObject().contains("temporadaId"))
                ++cuantas;
        }
    }
    return cuantas;
}

// Clicks `boton` once it is laid out, as a user would find it.
bool pulsar(QAbstractButton *boton)
{
    QPointer<QAbstractButton> cual(boton);
    if (!QTest::qWaitFor([&] { return cual && cual->isVisible() && !cual->size().isEmpty(); }))
        return false;
    QTest::mouseClick(cual, Qt::LeftButton);
    return true;
}

} // namespace

// The season card at the top of the consultant panel of an editor window, offscreen, against the
// stand-in service and relay and the real collaboration core, the season put in the record
// through the stand-in: its header and count, the closing hook, each finding's row with its
// scenes, the findings written as script notes, and the open body's height; real clicks.
class tst_TemporadaCV : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    NavegadorTemporada m_navegador;
    QString m_codigo;

    // A window of a new script whose consultant record holds `t` as its season, with the panel
    // open and loaded.
    std::unique_ptr<EditorNativo> ventana(const QJsonObject &t, const QJsonObject &roles = {})
    {
        m_codigo = crearGuion(m_entorno, tresEscenas(), roles);
        ponerRegistro(m_entorno, m_codigo, {{"temporada", t}});
        return abrirPanel();
    }

    std::unique_ptr<EditorNativo> abrirPanel()
    {
        QSettings().setValue(Corvalis::clavePanel + m_codigo, true);
        auto editor = abrirVentana(m_codigo);
        if (!editor || !QTest::qWaitFor([&] { return tarjeta(*editor) != nullptr; }, 10000))
            return nullptr;
        return editor;
    }

    static TemporadaCV *tarjeta(const EditorNativo &editor)
    {
        PanelCorvalis *panel = editor.findChild<PanelCorvalis *>();
        if (!panel || !panel->temporada()->isVisible())
            return nullptr;
        return panel->temporada()->findChild<TemporadaCV *>();
    }

    // Opens the card with a click on its header; its body once it is laid out.
    static CuerpoTemporada *abrir(const EditorNativo &editor)
    {
        TemporadaCV *card = tarjeta(editor);
        if (!card || !pulsar(card->cabecera()))
            return nullptr;
        if (!QTest::qWaitFor([&] { return card->cuerpo() && card->cuerpo()->isVisible(); }))
            return nullptr;
        return card->cuerpo();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_TemporadaCV").isEmpty(), "entorno");
        QDesktopServices::setUrlHandler("http", &m_navegador, "abrir");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("http"); }
    void init()
    {
        m_entorno.reiniciar();
        m_navegador.abiertas.clear();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The header counts the episode's findings under the season's name; with none, a hook alone
    // brings the card, whose body then holds the closing line and the footer.
    void elTituloCuentaLosHallazgos_data()
    {
        QTest::addColumn<QJsonObject>("t");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("cuerpo");

        const QJsonObject gancho {{"gancho", "fuerte"}, {"cierre", "Marta cierra la puerta."}};
        QTest::newRow("ninguno, con gancho")
            << temporada({}, {{"gancho", gancho}})
            << "✨ Diagnóstico de la Temporada 2: sin hallazgos en este episodio"
            << QStringList {"cierre", "pie"};
        QTest::newRow("uno") << temporada({hallazgo("f1", "Marta olvida la deuda")})
                             << "✨ Diagnóstico de la Temporada 2: 1 hallazgo en este episodio"
                             << QStringList {"hallazgo", "pie"};
        QTest::newRow("tres, con gancho")
            << temporada({hallazgo("f1", "Uno"), hallazgo("f2", "Dos"), hallazgo("f3", "Tres")},
                         {{"gancho", gancho}})
            << "✨ Diagnóstico de la Temporada 2: 3 hallazgos en este episodio"
            << QStringList {"cierre", "hallazgo", "hallazgo", "hallazgo", "pie"};
        QTest::newRow("lo que no es hallazgo no cuenta")
            << temporada({hallazgo("f1", "Uno"), "f2", 3})
            << "✨ Diagnóstico de la Temporada 2: 1 hallazgo en este episodio"
            << QStringList {"hallazgo", "pie"};
        QTest::newRow("nombre que no es texto, gancho que no es objeto")
            << temporada({hallazgo("f1", "Uno"), hallazgo("f2", "Dos")},
                         {{"temporada", 2}, {"gancho", "fuerte"}})
            << "✨ Diagnóstico de la : 2 hallazgos en este episodio"
            << QStringList {"hallazgo", "hallazgo", "pie"};
    }
    void elTituloCuentaLosHallazgos()
    {
        QFETCH(QJsonObject, t);
        QFETCH(QString, titulo);
        QFETCH(QStringList, cuerpo);

        auto editor = ventana(t);
        QVERIFY(editor);
        TemporadaCV *card = tarjeta(*editor);
        QCOMPARE(textoDeEtiqueta(*card->cabecera(), u"titulo"_s), titulo);
        QCOMPARE(textoDeEtiqueta(*card->cabecera(), u"verOcultar"_s), u"Ver"_s);
        QVERIFY(!card->cuerpo());
        // The header is the whole width of the card, inside its insets.
        QTRY_COMPARE(card->cabecera()->width(), card->width() - 24);
        QCOMPARE(card->geometry().topLeft(), QPoint(12, 12));
        QCOMPARE(card->width(), PanelCorvalis::ancho - 24);

        CuerpoTemporada *abierto = abrir(*editor);
        QVERIFY(abierto);
        QCOMPARE(partes(*abierto), cuerpo);
    }

    // The closing line: "Cierre:", the strength's label, a full stop and the hook's description.
    void laLineaDeCierre_data()
    {
        QTest::addColumn<QJsonObject>("gancho");
        QTest::addColumn<QString>("linea");

        QTest::newRow("débil") << QJsonObject {{"gancho", "debil"}, {"cierre", "Nadie llama."}}
                               << "Cierre: gancho débil. Nadie llama.";
        QTest::newRow("fuerte") << QJsonObject {{"gancho", "fuerte"}, {"cierre", "Suena el tiro."}}
                                << "Cierre: gancho fuerte. Suena el tiro.";
        QTest::newRow("medio") << QJsonObject {{"gancho", "medio"}, {"cierre", "Llueve."}}
                               << "Cierre: gancho medio. Llueve.";
        QTest::newRow("ninguno") << QJsonObject {{"gancho", "ninguno"}, {"cierre", "Se apaga."}}
                                 << "Cierre: sin gancho. Se apaga.";
        QTest::newRow("fuerza desconocida")
            << QJsonObject {{"gancho", "brutal"}, {"cierre", "Cae el telón."}}
            << "Cierre: . Cae el telón.";
        QTest::newRow("sin fuerza ni cierre") << QJsonObject {} << "Cierre: . ";
        QTest::newRow("sin cierre")
            << QJsonObject {{"gancho", "debil"}, {"cierre", 4}} << "Cierre: gancho débil. ";
    }
    void laLineaDeCierre()
    {
        QFETCH(QJsonObject, gancho);
        QFETCH(QString, linea);

        auto editor = ventana(temporada({}, {{"gancho", gancho}}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QCOMPARE(cierre(*cuerpo), linea);
        QCOMPARE(cuerpo->findChild<QLabel *>(u"cierre"_s)->palette().color(QPalette::WindowText),
                 TemporadaCV::violeta800);
    }

    // One finding that can be a note has its own button and no footer button; pressed, it is
    // written on its scene and says so.
    void unHallazgoSeHaceNota()
    {
        auto editor = ventana(temporada({hallazgo("f1", "Marta olvida la deuda")}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QCOMPARE(estadosNota(*cuerpo), QStringList {"boton"});
        QVERIFY(!cuerpo->findChild<QAbstractButton *>(u"agregarTodas"_s));
        auto *boton = filas(*cuerpo).first()->findChild<QAbstractButton *>(u"agregarNota"_s);
        QCOMPARE(boton->text(), u"Agregar como nota"_s);

        QVERIFY(pulsar(boton));
        QTRY_COMPARE(estadosNota(*tarjeta(*editor)->cuerpo()), QStringList {"ya"});
        QCOMPARE(notasTemporadaEn(editor->sesion(), "h1"), 1);
        QLabel *ya = tarjeta(*editor)->cuerpo()->findChild<QLabel *>(u"yaEsNota"_s);
        QCOMPARE(ya->text(), u"Ya es nota"_s);
        QCOMPARE(ya->palette().color(QPalette::WindowText), TemporadaCV::verdeNota);
    }

    // Two of three findings can be notes: the footer writes all it is given, and the one that
    // has no scene in the script keeps no button.
    void agregarTodasComoNotas()
    {
        auto editor = ventana(temporada({hallazgo("f1", "Marta olvida la deuda", "h1"),
                                         hallazgo("f2", "El patio cambia de dueño", "h2"),
                                         hallazgo("f3", "Una escena que no está", "h9")}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QCOMPARE(estadosNota(*cuerpo), QStringList({"boton", "boton", ""}));
        auto *todas = cuerpo->findChild<BotonTexto *>(u"agregarTodas"_s);
        QVERIFY(todas);
        QCOMPARE(todas->text(), u"Agregar todas como notas"_s);
        QCOMPARE(todas->color(), TemporadaCV::violeta800);

        QVERIFY(pulsar(todas));
        QTRY_COMPARE(estadosNota(*tarjeta(*editor)->cuerpo()), QStringList({"ya", "ya", ""}));
        QCOMPARE(notasTemporadaEn(editor->sesion(), "h1"), 1);
        QCOMPARE(notasTemporadaEn(editor->sesion(), "h2"), 1);
        QVERIFY(!tarjeta(*editor)->cuerpo()->findChild<QAbstractButton *>(u"agregarTodas"_s));
    }

    // A finding whose id is the number 7 is the note the script keeps under "7": a window that
    // opens on that script shows it written, with no button.
    void unIdNumericoYaEsNota()
    {
        const QJsonObject siete = hallazgo(7, "El reloj se para");
        {
            auto primera = ventana(temporada({siete}));
            QVERIFY(primera);
            CuerpoTemporada *cuerpo = abrir(*primera);
            QVERIFY(cuerpo);
            QVERIFY(pulsar(filas(*cuerpo).first()->findChild<QAbstractButton *>(u"agregarNota"_s)));
            QTRY_COMPARE(consultor(*primera).notasTemporada.value().ya, QSet<QString> {"7"});
            QTRY_VERIFY(E::quieta(primera->sesion()));
        }
        olvidarConsultor();

        auto editor = abrirPanel();
        QVERIFY(editor);
        QTRY_COMPARE(consultor(*editor).notasTemporada.value().ya, QSet<QString> {"7"});
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QTRY_COMPARE(estadosNota(*tarjeta(*editor)->cuerpo()), QStringList {"ya"});
    }

    // A finding without an id that can be a key (an object, or none) is never offered as a note,
    // though its scene is in the script.
    void sinClaveNoHayNota()
    {
        auto editor
            = ventana(temporada({hallazgo(QJsonObject {{"x", 1}}, "Con un objeto por id", "h1"),
                                 hallazgo(QJsonValue::Undefined, "Sin id", "h2")}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QCOMPARE(filas(*cuerpo).size(), 2);
        QCOMPARE(estadosNota(*cuerpo), QStringList({"", ""}));
        QVERIFY(!cuerpo->findChild<QAbstractButton *>(u"agregarTodas"_s));
    }

    // A reader's window offers no finding as a note.
    void unLectorNoAgregaNotas()
    {
        const QString beto = QString::number(m_entorno.beto.id);
        m_codigo = crearGuion(m_entorno, tresEscenas(), {{beto, "lector"}});
        const QJsonObject t = temporada(
            {hallazgo("f1", "Marta olvida la deuda", "h1"), hallazgo("f2", "El patio", "h2")});
        ponerRegistro(m_entorno, m_codigo, {{"temporada", t}}, m_entorno.beto.id);
        {
            // The owner's opening makes the script's shared document, which a reader cannot.
            auto suya = abrirVentana(m_codigo);
            QVERIFY(suya);
            QTRY_VERIFY(E::quieta(suya->sesion()));
        }
        Cuenta::shared().setToken(m_entorno.beto.token);
        auto editor = abrirPanel();
        QVERIFY(editor);
        QVERIFY(editor->sesion().soloLectura());
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QCOMPARE(filas(*cuerpo).size(), 2);
        QCOMPARE(estadosNota(*cuerpo), QStringList({"", ""}));
        // Both go on a scene: only the reader's window keeps them from being notes.
        QCOMPARE(consultor(*editor).notasTemporada.value().conEscena, QSet<QString>({"f1", "f2"}));
        QVERIFY(!cuerpo->findChild<QAbstractButton *>(u"agregarTodas"_s));
    }

    // A finding's row: the severity's dot, the type's label, the other episodes, the title, the
    // explanation and the question.
    void laFilaDelHallazgo_data()
    {
        QTest::addColumn<QJsonObject>("mas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("otros");
        QTest::addColumn<QColor>("punto");
        QTest::addColumn<QString>("pregunta");

        QTest::newRow("otros episodios, alta")
            << QJsonObject {{"otros", QJsonArray {"Ep. 2", "Ep. 5"}},
                            {"severidad", "alta"},
                            {"tipo", "gancho"},
                            {"pregunta", "¿Quién paga?"}}
            << "Gancho"
            << "· también en Ep. 2, Ep. 5" << HallazgoCV::rojo << "¿Quién paga?";
        QTest::newRow("tipo desconocido, media")
            << QJsonObject {{"tipo", "otro"}, {"severidad", "media"}} << "otro" << QString()
            << EstiloCV::ambar400 << QString();
        QTest::newRow("sin tipo, baja") << QJsonObject {{"severidad", "baja"}} << QString()
                                        << QString() << HallazgoCV::celeste << QString();
        QTest::newRow("tipo que no es texto, sin severidad")
            << QJsonObject {{"tipo", 4}, {"pregunta", ""}} << QString() << QString()
            << HallazgoCV::celeste << QString();
        QTest::newRow("otros con algo que no es texto")
            << QJsonObject {{"otros", QJsonArray {"Ep. 2", 3, "Ep. 4"}}, {"tipo", "arco"}} << "Arco"
            << "· también en Ep. 2, Ep. 4" << HallazgoCV::celeste << QString();
        QTest::newRow("otros que no es lista, vacía")
            << QJsonObject {{"otros", "Ep. 2"}, {"tipo", "ritmo"}} << "Ritmo" << QString()
            << HallazgoCV::celeste << QString();
        QTest::newRow("otros vacía") << QJsonObject {{"otros", QJsonArray {}}, {"pregunta", 5}}
                                     << QString() << QString() << HallazgoCV::celeste << QString();
    }
    void laFilaDelHallazgo()
    {
        QFETCH(QJsonObject, mas);
        QFETCH(QString, tipo);
        QFETCH(QString, otros);
        QFETCH(QColor, punto);
        QFETCH(QString, pregunta);

        auto editor = ventana(temporada({hallazgo("f1", "Marta olvida la deuda", "h1", mas)}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QWidget *fila = filas(*cuerpo).value(0);
        QVERIFY(fila);
        QCOMPARE(textoDeEtiqueta(*fila, u"tipo"_s), tipo);
        QCOMPARE(fila->findChild<QLabel *>(u"tipo"_s) != nullptr, !tipo.isEmpty());
        QCOMPARE(TemporadaCV::tipo(mas.value("tipo")), tipo);
        QCOMPARE(textoDeEtiqueta(*fila, u"otros"_s), otros);
        QWidget *severidad = fila->findChild<QWidget *>(u"severidad"_s);
        QCOMPARE(severidad->size(), QSize(8, 8));
        QTRY_COMPARE(severidad->grab().toImage().pixelColor(4, 4), punto);
        QCOMPARE(textoDeEtiqueta(*fila, u"titulo"_s), u"Marta olvida la deuda"_s);
        QCOMPARE(fila->findChild<TextoCV *>()->toPlainText(), u"Se pierde el hilo de la deuda."_s);
        QCOMPARE(textoDeEtiqueta(*fila, u"pregunta"_s), pregunta);
        if (auto *linea = fila->findChild<QLabel *>(u"pregunta"_s))
            QCOMPARE(linea->palette().color(QPalette::WindowText), TemporadaCV::violeta800);
    }

    // A scene's pill puts the caret on the heading its entry names; one without an id, or with
    // one that is not a text, leaves the caret where it was; entries that are not objects show
    // no pill.
    void lasPastillasDeEscena()
    {
        const QJsonObject mas {
            {"escenas",
             QJsonArray {QJsonObject {{"n", 12}, {"id", "h2"}}, QJsonObject {{"n", "3"}}, "h1",
                         QJsonObject {{"n", 5}, {"id", QJsonObject {{"x", 1}}}},
                         QJsonObject {{"id", "h3"}}}}};
        auto editor = ventana(temporada({hallazgo("f1", "Marta olvida la deuda", "h1", mas)}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        const QList<PastillaEscena *> pastillas = cuerpo->findChildren<PastillaEscena *>();
        QStringList numeros;
        for (PastillaEscena *pastilla : pastillas)
            numeros.append(pastilla->numero());
        QCOMPARE(numeros, QStringList({"12", "3", "5", ""}));

        VistaGuion &vista = editor->editor()->vista();
        QVERIFY(renglonDelCursor(vista) != u"h2");
        QVERIFY(pulsar(pastillas.at(0)));
        QCOMPARE(renglonDelCursor(vista), u"h2"_s);
        QVERIFY(pulsar(pastillas.at(1)));
        QCOMPARE(renglonDelCursor(vista), u"h2"_s);
        QVERIFY(pulsar(pastillas.at(2)));
        QCOMPARE(renglonDelCursor(vista), u"h2"_s);
        QVERIFY(pulsar(pastillas.at(3)));
        QCOMPARE(renglonDelCursor(vista), u"h3"_s);
    }

    // "Ver" opens the card and "Ocultar" closes it; the state is the consultant's, so a reload
    // of the record, and a card made again, keep it.
    void verYOcultar()
    {
        const QJsonObject t = temporada({hallazgo("f1", "Marta olvida la deuda")});
        auto editor = ventana(t);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::temporada));
        QVERIFY(abrir(*editor));
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::temporada));
        TemporadaCV *card = tarjeta(*editor);
        QCOMPARE(textoDeEtiqueta(*card->cabecera(), u"verOcultar"_s), u"Ocultar"_s);

        // A reload with one more finding: the same card, still open, with both.
        ponerRegistro(m_entorno, m_codigo,
                      {{"temporada",
                        temporada({hallazgo("f1", "Marta olvida la deuda"),
                                   hallazgo("f2", "El patio", "h2")})}});
        Tareas::esperar(corvalis.cargar());
        QCOMPARE(tarjeta(*editor), card);
        QVERIFY(card->cuerpo() && card->cuerpo()->isVisible());
        QTRY_COMPARE(filas(*card->cuerpo()).size(), 2);
        QCOMPARE(textoDeEtiqueta(*card->cabecera(), u"titulo"_s),
                 u"✨ Diagnóstico de la Temporada 2: 2 hallazgos en este episodio"_s);

        // Without a season the card goes; it comes back open.
        ponerRegistro(m_entorno, m_codigo, {{"temporada", QJsonValue::Null}});
        Tareas::esperar(corvalis.cargar());
        QTRY_VERIFY(!tarjeta(*editor));
        ponerRegistro(m_entorno, m_codigo, {{"temporada", t}});
        Tareas::esperar(corvalis.cargar());
        QTRY_VERIFY(tarjeta(*editor));
        card = tarjeta(*editor);
        QCOMPARE(textoDeEtiqueta(*card->cabecera(), u"verOcultar"_s), u"Ocultar"_s);
        QTRY_VERIFY(card->cuerpo() && card->cuerpo()->isVisible());

        QVERIFY(pulsar(card->cabecera()));
        QVERIFY(!acciones(*editor).abierta(ControlCorvalis::temporada));
        QTRY_COMPARE(textoDeEtiqueta(*card->cabecera(), u"verOcultar"_s), u"Ver"_s);
        QVERIFY(!card->cuerpo());
    }

    // Many findings: the body stops at 320 points and scrolls; few: it is as tall as they are.
    void elAltoDelCuerpo()
    {
        QJsonArray muchos;
        for (int i = 1; i <= 12; ++i)
            muchos.append(hallazgo(i, u"Hallazgo %1"_s.arg(i)));
        auto editor = ventana(temporada(muchos));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QTRY_COMPARE(cuerpo->height(), CuerpoTemporada::altoMaximo);
        QScrollBar *barra = cuerpo->verticalScrollBar();
        QTRY_VERIFY(barra->maximum() > 0);
        QVERIFY(barra->isVisible());
        QCOMPARE(barra->value(), 0);
        const QPointF dentro = QRectF(cuerpo->viewport()->rect()).center();
        QWheelEvent rueda(dentro, cuerpo->viewport()->mapToGlobal(dentro), QPoint(),
                          QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cuerpo->viewport(), &rueda);
        QVERIFY(barra->value() > 0);

        ponerRegistro(m_entorno, m_codigo,
                      {{"temporada", temporada({hallazgo("f1", "Marta olvida la deuda")})}});
        Tareas::esperar(consultor(*editor).cargar());
        QTRY_COMPARE(filas(*cuerpo).size(), 1);
        QTRY_VERIFY(cuerpo->height() < CuerpoTemporada::altoMaximo);
        QTRY_COMPARE(cuerpo->height(),
                     cuerpo->widget()->heightForWidth(cuerpo->viewport()->width()));
        QCOMPARE(barra->maximum(), 0);
    }

    // A finding written as a note from a long body leaves the body where the writer had scrolled
    // it.
    void unaNotaNoMueveElCuerpo()
    {
        QJsonArray muchos;
        for (int i = 1; i <= 12; ++i)
            muchos.append(hallazgo(i, u"Hallazgo %1"_s.arg(i)));
        auto editor = ventana(temporada(muchos));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        QScrollBar *barra = cuerpo->verticalScrollBar();
        QTRY_VERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum() / 2);
        const int abajo = barra->value();
        QVERIFY(abajo > 0);

        QWidget *ultima = filas(*cuerpo).last();
        QVERIFY(pulsar(ultima->findChild<QAbstractButton *>(u"agregarNota"_s)));
        QTRY_COMPARE(estadoNota(*filas(*cuerpo).last()), u"ya"_s);
        QTRY_COMPARE(barra->value(), abajo);
        QTest::qWait(0);
        QCOMPARE(barra->value(), abajo);
    }

    // "Ver el diagnóstico completo" opens the season's address when it is the service's; any
    // other does nothing, and without an address there is no button.
    void verElDiagnosticoCompleto_data()
    {
        const QUrl base = m_entorno.servicio.base();
        QUrl otroHost = base;
        otroHost.setHost(u"otro.test"_s);
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<bool>("boton");
        QTest::addColumn<bool>("abre");
        QTest::newRow("del servicio")
            << QJsonValue(base.resolved(QUrl("temporadas/2")).toString()) << true << true;
        QTest::newRow("de otro host")
            << QJsonValue(otroHost.resolved(QUrl("temporadas/2")).toString()) << true << false;
        QTest::newRow("no es texto") << QJsonValue(2) << false << false;
    }
    void verElDiagnosticoCompleto()
    {
        QFETCH(QJsonValue, url);
        QFETCH(bool, boton);
        QFETCH(bool, abre);

        auto editor = ventana(temporada({hallazgo("f1", "Marta olvida la deuda")}, {{"url", url}}));
        QVERIFY(editor);
        CuerpoTemporada *cuerpo = abrir(*editor);
        QVERIFY(cuerpo);
        auto *completo = cuerpo->findChild<BotonTexto *>(u"verCompleto"_s);
        QCOMPARE(completo != nullptr, boton);
        if (!completo)
            return;
        QCOMPARE(completo->text(), u"Ver el diagnóstico completo"_s);
        QCOMPARE(completo->color(), TemporadaCV::violeta600);
        QVERIFY(pulsar(completo));
        if (abre)
            QTRY_COMPARE(m_navegador.abiertas, QList<QUrl> {QUrl(url.toString())});
        // The button's click is handled before it returns: nothing went to the browser.
        QCOMPARE(m_navegador.abiertas.isEmpty(), !abre);
    }
};

REGISTRAR_PRUEBA(tst_TemporadaCV)
#include "tst_TemporadaCV.moc"
