#include "consultor/CambioFichaCV.h"

#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/EstiloCV.h"
#include "consultor/ExtrasCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

// Answer 5, proposing "Terror, Western" for the genres.
QJsonObject mensajeCon(const QJsonArray &ficha)
{
    return {{"id", 5},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", "Propongo."},
            {"datos", QJsonObject {{"ficha", ficha}}}};
}

QJsonArray generos()
{
    return {QJsonObject {{"campo", "generos"}, {"valor", "Terror, Western"}}};
}

// A sheet whose "generos" is labelled `etiqueta` (no label when undefined) and holds "Drama".
QJsonObject ficha(const QJsonValue &etiqueta)
{
    QJsonObject campos {{"formato", "Formato"}};
    if (!etiqueta.isUndefined())
        campos.insert("generos", etiqueta);
    return {{"campos", campos}, {"datos", QJsonObject {{"generos", "Drama"}}}};
}

QJsonObject mensajeDe(const Corvalis &corvalis)
{
    for (const QJsonObject &uno : corvalis.mensajes()) {
        if (uno.value("id") == QJsonValue(5))
            return uno;
    }
    return {};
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

bool visible(const QWidget &tarjeta, const char *nombre)
{
    QWidget *uno = tarjeta.findChild<QWidget *>(nombre);
    return uno && uno->isVisibleTo(&tarjeta);
}

} // namespace

// The card of a proposed sheet value under an answer, in the extras of a real consultant loaded
// from the stand-in service: its heading, accepting, editing, discarding and a save that fails;
// what was saved and resolved is read from the service's log. Real clicks and keys.
class tst_CambioFichaCV : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A window of a new script whose record holds the sheet `hoja` and answer 5 proposing
    // `propuestas`, loaded.
    std::unique_ptr<EditorNativo> abrirCargado(QString &codigo, const QJsonObject &hoja,
                                               const QJsonArray &propuestas = generos())
    {
        codigo = crearGuion(m_entorno);
        ponerRegistro(m_entorno, codigo,
                      {{"consentido", true},
                       {"ficha", hoja},
                       {"mensajes", QJsonArray {mensajeCon(propuestas)}}});
        auto editor = abrirVentana(codigo);
        if (editor)
            Tareas::esperar(consultor(*editor).cargar());
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

    // The extras of answer 5 as the record holds it, shown.
    static std::unique_ptr<ExtrasCV> extras(EditorNativo &editor)
    {
        Corvalis &cv = consultor(editor);
        const QJsonObject m = mensajeDe(cv);
        auto vista = std::make_unique<ExtrasCV>(cv, &editor.sesion(), m, ExtrasCV::datosDe(m));
        vista->resize(380, 600);
        vista->show();
        return vista;
    }

    // The sheet's saves, as field and value, in order.
    QList<std::pair<QString, QString>> guardados(const QString &codigo)
    {
        QList<std::pair<QString, QString>> lista;
        for (const QJsonValue &peticion : pedidosCorvalis(m_entorno, codigo, "/ficha", "PATCH")) {
            const QJsonObject cuerpo
                = QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                      .object();
            lista.append({cuerpo.value("campo").toString(), cuerpo.value("valor").toString()});
        }
        return lista;
    }

    // The keys resolved on the service for answer 5, in order.
    QStringList resueltas(const QString &codigo)
    {
        QStringList lista;
        for (const QJsonValue &peticion :
             pedidosCorvalis(m_entorno, codigo, "/mensajes/5/propuesta-resuelta", "POST")) {
            lista.append(
                QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
                    .object()
                    .value("clave")
                    .toString());
        }
        return lista;
    }

    void fallarUnaVez(const QString &codigo)
    {
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Caído."}}},
                                   {"veces", 1}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_CambioFichaCV").isEmpty(), "entorno"); }
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // The heading names the field by its label in the sheet, else by its key.
    void encabezado_data()
    {
        QTest::addColumn<QJsonValue>("etiqueta");
        QTest::addColumn<QString>("encabezado");
        QTest::newRow("con etiqueta") << QJsonValue("Géneros") << "Para la ficha · Géneros";
        QTest::newRow("sin etiqueta")
            << QJsonValue(QJsonValue::Undefined) << "Para la ficha · generos";
        QTest::newRow("etiqueta que no es texto") << QJsonValue(3) << "Para la ficha · generos";
    }
    void encabezado()
    {
        QFETCH(QJsonValue, etiqueta);
        QFETCH(QString, encabezado);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha(etiqueta));
        QVERIFY(editor);
        auto vista = extras(*editor);
        QCOMPARE(vista->tarjetas(), QStringList {"ficha.generos"});
        auto *card = vista->findChild<CambioFichaCV *>();
        QVERIFY(card);
        QCOMPARE(card->encabezado()->text(), encabezado);
        QCOMPARE(card->findChild<QLabel *>("valor")->text(), "Terror, Western");
        QVERIFY(visible(*card, "propuesta"));
        QVERIFY(!visible(*card, "editor"));
        QCOMPARE(card->borde(), EstiloCV::gris200);
        QCOMPARE(card->fondo(), QColor(Qt::white));
    }

    // Each proposed field has its own card, in the answer's order.
    void unaTarjetaPorCampo()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"),
                                   {QJsonObject {{"campo", "formato"}, {"valor", "Serie"}},
                                    QJsonObject {{"campo", "generos"}, {"valor", "Terror"}}});
        QVERIFY(editor);
        auto vista = extras(*editor);
        QCOMPARE(vista->tarjetas(), (QStringList {"ficha.formato", "ficha.generos"}));
        const QList<CambioFichaCV *> tarjetas = vista->findChildren<CambioFichaCV *>();
        QCOMPARE(tarjetas.size(), 2);
        QCOMPARE(tarjetas.at(0)->encabezado()->text(), "Para la ficha · Formato");
        QCOMPARE(tarjetas.at(0)->findChild<QLabel *>("valor")->text(), "Serie");
        QCOMPARE(tarjetas.at(1)->encabezado()->text(), "Para la ficha · Géneros");
        QCOMPARE(tarjetas.at(1)->findChild<QLabel *>("valor")->text(), "Terror");
    }

    // "Editar" opens the field with the proposed value; "Cancelar" shows the proposal again, and
    // nothing went to the service.
    void editarYCancelar()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        auto vista = extras(*editor);
        auto *card = vista->findChild<CambioFichaCV *>();
        QVERIFY(card);
        QVERIFY(pulsar(card->findChild<BotonTexto *>("editar")));
        QVERIFY(visible(*card, "editor"));
        QVERIFY(!visible(*card, "propuesta"));
        QCOMPARE(card->edicion()->toPlainText(), "Terror, Western");
        QCOMPARE(card->editando().value_or("(ninguno)"), "Terror, Western");
        QTest::keyClicks(card->edicion(), " y algo");
        QCOMPARE(card->editando().value_or("(ninguno)"), "Terror, Western y algo");

        QVERIFY(pulsar(card->findChild<BotonTexto *>("cancelar")));
        QVERIFY(!card->editando());
        QVERIFY(visible(*card, "propuesta"));
        QVERIFY(!visible(*card, "editor"));
        QCOMPARE(card->findChild<QLabel *>("valor")->text(), "Terror, Western");
        // Editing again starts from the proposal, not from what was typed.
        QVERIFY(pulsar(card->findChild<BotonTexto *>("editar")));
        QCOMPARE(card->edicion()->toPlainText(), "Terror, Western");
        QCoreApplication::processEvents();
        QVERIFY(guardados(codigo).isEmpty());
        QVERIFY(resueltas(codigo).isEmpty());
    }

    // "Editar", a new text and "Guardar en la ficha": that text is saved, then the proposal is
    // resolved and the card goes. An emptied field saves "".
    void guardarLoEditado_data()
    {
        QTest::addColumn<QString>("escrito");
        QTest::newRow("otro texto") << "Noir";
        QTest::newRow("vacío") << "";
    }
    void guardarLoEditado()
    {
        QFETCH(QString, escrito);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<CambioFichaCV> card = vista->findChild<CambioFichaCV *>();
        QVERIFY(card);
        QVERIFY(pulsar(card->findChild<BotonTexto *>("editar")));
        card->edicion()->selectAll();
        QTest::keyClick(card->edicion(), Qt::Key_Backspace);
        QTest::keyClicks(card->edicion(), escrito);
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("guardar")));

        QTRY_COMPARE(resueltas(codigo), QStringList {"ficha.generos"});
        QCOMPARE(guardados(codigo), (QList<std::pair<QString, QString>> {{"generos", escrito}}));
        QCOMPARE(corvalis.valorFicha("generos"), escrito);
        QVERIFY(corvalis.resuelta(mensajeDe(corvalis), "ficha.generos"));
        QTRY_VERIFY(!card);
        QCOMPARE(vista->tarjetas(), QStringList());
    }

    // "Aceptar" saves the proposed value as it came, then resolves it.
    void aceptar()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<CambioFichaCV> card = vista->findChild<CambioFichaCV *>();
        QVERIFY(pulsar(card->findChild<BotonAmbar *>("aceptar")));
        QTRY_COMPARE(resueltas(codigo), QStringList {"ficha.generos"});
        QCOMPARE(guardados(codigo),
                 (QList<std::pair<QString, QString>> {{"generos", "Terror, Western"}}));
        QCOMPARE(corvalis.valorFicha("generos"), "Terror, Western");
        QTRY_VERIFY(!card);
    }

    // A save that fails: its alert, the card as it was (editing or not), the proposal open; the
    // next try goes through.
    void unGuardadoQueFalla_data()
    {
        QTest::addColumn<bool>("editando");
        QTest::newRow("Aceptar") << false;
        QTest::newRow("Guardar en la ficha") << true;
    }
    void unGuardadoQueFalla()
    {
        QFETCH(bool, editando);
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<CambioFichaCV> card = vista->findChild<CambioFichaCV *>();
        QVERIFY(card);
        QAbstractButton *guardar = card->findChild<BotonAmbar *>("aceptar");
        if (editando) {
            QVERIFY(pulsar(card->findChild<BotonTexto *>("editar")));
            QTest::keyClicks(card->edicion(), ", Noir");
            guardar = card->findChild<BotonAmbar *>("guardar");
        }

        fallarUnaVez(codigo);
        const auto alerta = AlertasPrueba::responder(m_escritorio);
        QVERIFY(pulsar(guardar));
        QTRY_VERIFY(alerta->mostrada);
        QVERIFY2(alerta->texto.contains("Caído."), qPrintable(alerta->texto));
        QTRY_COMPARE(guardados(codigo).size(), 1);
        QVERIFY(card);
        QCOMPARE(visible(*card, "editor"), editando);
        QCOMPARE(visible(*card, "propuesta"), !editando);
        if (editando)
            QCOMPARE(card->edicion()->toPlainText(), "Terror, Western, Noir");
        QCOMPARE(corvalis.valorFicha("generos"), "Drama");
        QVERIFY(!corvalis.resuelta(mensajeDe(corvalis), "ficha.generos"));
        QVERIFY(resueltas(codigo).isEmpty());
        QCOMPARE(vista->tarjetas(), QStringList {"ficha.generos"});

        QVERIFY(pulsar(guardar));
        QTRY_COMPARE(resueltas(codigo), QStringList {"ficha.generos"});
        QCOMPARE(guardados(codigo).size(), 2);
        QCOMPARE(guardados(codigo).at(1).second,
                 editando ? "Terror, Western, Noir" : "Terror, Western");
        QTRY_VERIFY(!card);
    }

    // "Descartar" resolves the proposal and saves nothing.
    void descartar()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        auto vista = extras(*editor);
        QPointer<CambioFichaCV> card = vista->findChild<CambioFichaCV *>();
        QVERIFY(pulsar(card->findChild<BotonTexto *>("descartar")));
        QTRY_COMPARE(resueltas(codigo), QStringList {"ficha.generos"});
        QTRY_VERIFY(!card);
        QVERIFY(guardados(codigo).isEmpty());
        QCOMPARE(corvalis.valorFicha("generos"), "Drama");
        QCOMPARE(vista->tarjetas(), QStringList());
    }

    // No button waits for a save: while one is on its way, each can be pressed again, and two
    // presses send two saves.
    void ningunBotonSeDeshabilita()
    {
        QString codigo;
        auto editor = abrirCargado(codigo, ficha("Géneros"));
        QVERIFY(editor);
        auto vista = extras(*editor);
        QPointer<CambioFichaCV> card = vista->findChild<CambioFichaCV *>();
        QVERIFY(card);
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/corvalis/ficha")},
                                   {"retener", "ficha"},
                                   {"veces", 2}});
        auto *aceptar = card->findChild<BotonAmbar *>("aceptar");
        QVERIFY(pulsar(aceptar));
        QVERIFY(pulsar(aceptar));
        QTRY_COMPARE(guardados(codigo).size(), 2);
        for (QAbstractButton *boton : card->findChildren<QAbstractButton *>())
            QVERIFY2(boton->isEnabled(), qPrintable(boton->objectName()));
        m_entorno.servicio.soltar("ficha");
        QTRY_VERIFY(!card);
        QTRY_COMPARE(resueltas(codigo).size(), 2);
    }
};

REGISTRAR_PRUEBA(tst_CambioFichaCV)
#include "tst_CambioFichaCV.moc"
