#include "editor/ControlEditor.h"

#include "EntornoSesion.h"

#include "texto/CoordinadorEditor.h"
#include "texto/EditorTexto.h"
#include "texto/VistaGuion.h"

#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using E = EntornoSesion;

namespace {

struct Paginas
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    QStringList alertas;

    explicit Paginas(std::unique_ptr<SesionGuion> abierta)
        : sesion(std::move(abierta))
        , editor(std::make_unique<EditorTexto>(*sesion, control))
    {
        control.alertar = [this](const QString &mensaje) {
            alertas.append(mensaje);
        };
    }

    VistaGuion &vista() const { return editor->vista(); }

    void seleccionar(int bloque, int desde, int hasta) const
    {
        const int inicio = vista().documento()->findBlockByNumber(bloque).position();
        QTextCursor cursor(vista().documento());
        cursor.setPosition(inicio + desde);
        cursor.setPosition(inicio + hasta, QTextCursor::KeepAnchor);
        vista().ponerCursor(cursor);
    }
};

} // namespace

// Adding the selection as a breakdown element, from the controller and from the text's menu,
// on a real session.
class tst_ControlEditorElementos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_ControlEditorElementos").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void anadirElemento_data()
    {
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("bloque");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("alerta");
        const QString sinTexto
            = QStringLiteral("Selecciona un texto en el guion antes de añadir un elemento.");
        QTest::newRow("en escena") << QStringList {"INT. CASA - DIA", "Una mesa roja."} << 1 << 3
                                   << 9 << "mesa" << QString();
        QTest::newRow("sin selección") << QStringList {"INT. CASA - DIA", "Una mesa roja."} << 1
                                       << 3 << 3 << QString() << sinTexto;
        QTest::newRow("antes de escena")
            << QStringList {"Una mesa roja.", "INT. CASA - DIA"} << 0 << 4 << 8 << QString()
            << QStringLiteral("Este texto no pertenece a ninguna escena todavía — agrega un "
                              "encabezado de escena antes de usar \"Añadir elemento\".");
    }

    void anadirElemento()
    {
        QFETCH(QStringList, textos);
        QFETCH(int, bloque);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, texto);
        QFETCH(QString, alerta);
        Paginas p(E::abrir(m_entorno.crearGuion(textos)));
        if (!textos.first().startsWith(u"INT.")) {
            // The stand-in's first line is a heading: make it action, as the user would.
            p.seleccionar(0, 0, 0);
            p.vista().cambiarTipo(QStringLiteral("action"));
            p.editor->coordinador().vaciar();
            QCOMPARE(p.sesion->renglones().at(0).tipo, QStringLiteral("action"));
        }
        p.seleccionar(bloque, desde, hasta);
        p.control.anadirElemento();
        if (alerta.isEmpty()) {
            QVERIFY(p.alertas.isEmpty());
            QVERIFY(p.control.peticionElemento.value());
            QCOMPARE(p.control.peticionElemento.value()->texto, texto);
            QCOMPARE(p.control.peticionElemento.value()->escenaId, p.sesion->renglones().at(0).id);
        } else {
            QCOMPARE(p.alertas, QStringList {alerta});
            QVERIFY(!p.control.peticionElemento.value());
        }
    }

    // A selection in a script one may edit offers "Añadir elemento", which files the request; no
    // consultant item is offered while the consultant is not installed.
    void elMenuDeLaSeleccionAnade()
    {
        Paginas p(E::abrir(m_entorno.crearGuion({"INT. CASA - DIA", "Una mesa roja."})));
        p.seleccionar(1, 4, 8);
        std::unique_ptr<QMenu> menu = p.vista().menuPropio(p.vista().cursor().position());
        QStringList titulos;
        for (const QAction *accion : menu->actions())
            titulos.append(accion->text());
        QCOMPARE(titulos.first(), QStringLiteral("Añadir elemento"));
        QVERIFY(!titulos.contains(QStringLiteral("Preguntar al Corvalis")));
        menu->actions().first()->trigger();
        QVERIFY(p.control.peticionElemento.value());
        QCOMPARE(p.control.peticionElemento.value()->texto, QStringLiteral("mesa"));
        QCOMPARE(p.control.escenaDelCursor(), std::optional(p.sesion->renglones().at(0).id));
    }
};

QTEST_MAIN(tst_ControlEditorElementos)
#include "tst_ControlEditorElementos.moc"
