#include "consultor/MemoriasCV.h"

#include "AlertasPrueba.h"
#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "Tareas.h"
#include "VentanaDePrueba.h"

#include "consultor/ComponentesCV.h"
#include "consultor/PanelCorvalis.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using E = EntornoSesion;
using namespace ConsultorPrueba;

namespace {

QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

QJsonObject memoria(const QJsonValue &id, const QString &texto, const QJsonValue &alcance)
{
    QJsonObject una {{"texto", texto}, {"alcance", alcance}};
    if (!id.isUndefined())
        una.insert("id", id);
    return una;
}

// The sheet shown over the window, once it is up.
MemoriasCV *hojaDe(const QWidget &editor)
{
    for (MemoriasCV *hoja : editor.findChildren<MemoriasCV *>()) {
        if (hoja->isVisible())
            return hoja;
    }
    return nullptr;
}

QList<QPushButton *> pestanas(const MemoriasCV &hoja)
{
    QList<QPushButton *> lista;
    for (QPushButton *boton : hoja.findChildren<QPushButton *>()) {
        if (boton->objectName().startsWith("pestana-"))
            lista.append(boton);
    }
    return lista;
}

QStringList etiquetas(const MemoriasCV &hoja)
{
    QStringList lista;
    for (QPushButton *pestana : pestanas(hoja))
        lista.append(pestana->text());
    return lista;
}

QPushButton *pestana(const MemoriasCV &hoja, const QString &etiqueta)
{
    for (QPushButton *boton : pestanas(hoja)) {
        if (boton->text() == etiqueta)
            return boton;
    }
    return nullptr;
}

// The rows listed, by text; "-" when the list says it has none.
QStringList listadas(const MemoriasCV &hoja)
{
    QStringList lista;
    for (QWidget *fila : hoja.findChildren<QWidget *>("memoria"))
        lista.append(fila->findChild<QLabel *>("texto")->text());
    if (lista.isEmpty() && hoja.findChild<QLabel *>("vacia"))
        lista.append("-");
    return lista;
}

QToolButton *papeleraDe(const MemoriasCV &hoja, const QString &texto)
{
    for (QWidget *fila : hoja.findChildren<QWidget *>("memoria")) {
        if (fila->findChild<QLabel *>("texto")->text() == texto)
            return fila->findChild<QToolButton *>("borrar");
    }
    return nullptr;
}

// Clicks `boton` once the sheet has laid it out, as a user would find it.
bool pulsar(QAbstractButton *boton)
{
    QPointer<QAbstractButton> cual(boton);
    if (!QTest::qWaitFor([&] { return cual && cual->isVisible() && !cual->size().isEmpty(); }))
        return false;
    QTest::mouseClick(cual, Qt::LeftButton);
    return true;
}

} // namespace

// The consultant's memories sheet, presented by the panel over a real editor window while its
// action is checked, against the stand-in service; real clicks and keys.
class tst_MemoriasCV : public QObject
{
    Q_OBJECT

    // The application's alerts, questions and panels are answered here.
    EscritorioPrueba m_escritorio;

    EntornoSesion m_entorno;

    // A window of a new script whose record holds `registro`, with the panel open and loaded,
    // and the memories sheet presented.
    std::unique_ptr<EditorNativo> conHoja(QString &codigo, const QJsonObject &registro = {})
    {
        codigo = crearGuion(m_entorno);
        if (!registro.isEmpty())
            ponerRegistro(m_entorno, codigo, registro);
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        if (!editor
            || !QTest::qWaitFor(
                [&] {
                    return editor->findChild<PanelCorvalis *>()
                        && consultor(*editor).cv.value().has_value();
                },
                10000))
            return nullptr;
        acciones(*editor).abrir(ControlCorvalis::memorias);
        if (!QTest::qWaitFor([&] { return hojaDe(*editor) != nullptr; }, 5000))
            return nullptr;
        m_entorno.servicio.borrarPeticiones();
        return editor;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_MemoriasCV").isEmpty(), "entorno"); }
    void init()
    {
        m_escritorio.reiniciar();
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // A window-modal sheet, 480 wide, its list 240 tall, on "general" with an empty field.
    void laHoja()
    {
        QString codigo;
        auto editor = conHoja(codigo);
        QVERIFY(editor);
        MemoriasCV *hoja = hojaDe(*editor);
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QCOMPARE(hoja->width(), MemoriasCV::ancho);
        QCOMPARE(hoja->findChild<QScrollArea *>("lista")->height(), MemoriasCV::altoLista);
        QCOMPARE(hoja->pestana(), "general");
        QCOMPARE(hoja->findChild<QLineEdit *>("campo")->text(), QString());
        QCOMPARE(hoja->findChild<QLineEdit *>("campo")->placeholderText(),
                 "Algo que el Corvalis deba recordar…");
        QCOMPARE(listadas(*hoja), QStringList {"-"});
        QCOMPARE(hoja->findChild<QLabel *>("vacia")->text(), "Todavía no hay memorias aquí.");
    }

    // Outside a series two tabs; in one, three. Each lists only the memories of its scope; a
    // series memory shows nowhere outside a series, and one without a text scope nowhere.
    void pestanasYFiltro_data()
    {
        QTest::addColumn<QJsonValue>("serie");
        QTest::addColumn<QStringList>("pestanas");
        QTest::addColumn<QList<QStringList>>("listas");

        QTest::newRow("fuera de una serie")
            << QJsonValue(QJsonValue::Undefined) << QStringList {"Todos tus guiones", "Este guion"}
            << QList<QStringList> {{"General"}, {"Del guion", "Sin id"}};
        QTest::newRow("serie que no es objeto")
            << QJsonValue(true) << QStringList {"Todos tus guiones", "Este guion"}
            << QList<QStringList> {{"General"}, {"Del guion", "Sin id"}};
        QTest::newRow("en una serie")
            << QJsonValue(QJsonObject {{"id", 4}})
            << QStringList {"Todos tus guiones", "Esta serie", "Este guion"}
            << QList<QStringList> {{"General"}, {"De la serie"}, {"Del guion", "Sin id"}};
    }
    void pestanasYFiltro()
    {
        QFETCH(QJsonValue, serie);
        QFETCH(QStringList, pestanas);
        QFETCH(QList<QStringList>, listas);
        QJsonObject registro {
            {"memorias",
             QJsonArray {memoria(1, "General", "general"), memoria(2, "De la serie", "serie"),
                         memoria(3, "Del guion", "guion"), memoria(4, "Sin alcance", 3),
                         "no es memoria", memoria(QJsonValue::Undefined, "Sin id", "guion"),
                         memoria(6, "Otro", "temporada")}}};
        if (!serie.isUndefined())
            registro.insert("serie", serie);
        QString codigo;
        auto editor = conHoja(codigo, registro);
        QVERIFY(editor);
        MemoriasCV *hoja = hojaDe(*editor);
        QCOMPARE(etiquetas(*hoja), pestanas);
        for (qsizetype i = 0; i < pestanas.size(); ++i) {
            QVERIFY(pulsar(pestana(*hoja, pestanas.at(i))));
            QVERIFY(pestana(*hoja, pestanas.at(i))->isChecked());
            QCOMPARE(listadas(*hoja), listas.at(i));
        }
        // A scope of no table is its own label.
        QCOMPARE(MemoriasCV::etiqueta("temporada"), "temporada");
    }

    // Blank keeps "Guardar" off; the text goes as typed, to the tab's scope; saved, the field
    // empties and the memory is listed.
    void guardarDesdeLaHoja()
    {
        QString codigo;
        auto editor = conHoja(codigo);
        QVERIFY(editor);
        MemoriasCV *hoja = hojaDe(*editor);
        auto *campo = hoja->findChild<QLineEdit *>("campo");
        auto *guardar = hoja->findChild<BotonAmbar *>("guardar");
        QVERIFY(!guardar->isEnabled());
        QTest::keyClicks(campo, "   ");
        QVERIFY(!guardar->isEnabled());
        campo->clear();
        QTest::keyClicks(campo, "  Ana es zurda ");
        QVERIFY(guardar->isEnabled());
        QVERIFY(pulsar(pestana(*hoja, "Este guion")));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_COMPARE(listadas(*hoja), QStringList {"  Ana es zurda "});
        QCOMPARE(campo->text(), QString());
        QVERIFY(!guardar->isEnabled());
        const QJsonArray pedidos = pedidosCorvalis(m_entorno, codigo, "/memorias", "POST");
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(cuerpoDe(pedidos.at(0)),
                 QJsonObject({{"texto", "  Ana es zurda "}, {"alcance", "guion"}}));
    }

    // A failed save keeps the text in the field; Return never saves.
    void fallarYReturn()
    {
        QString codigo;
        auto editor = conHoja(codigo);
        QVERIFY(editor);
        MemoriasCV *hoja = hojaDe(*editor);
        auto *campo = hoja->findChild<QLineEdit *>("campo");
        QTest::keyClicks(campo, "Marta no miente");
        QTest::keyClick(campo, Qt::Key_Return);
        QTest::keyClick(campo, Qt::Key_Enter);
        QVERIFY(hoja->isVisible());
        QCOMPARE(campo->text(), "Marta no miente");
        QVERIFY(acciones(*editor).abierta(ControlCorvalis::memorias));

        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", E::ruta(codigo, "/corvalis/memorias")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Sin memoria."}}},
                                   {"veces", 1}});
        const auto vista = AlertasPrueba::responder(m_escritorio);
        QTest::mouseClick(hoja->findChild<BotonAmbar *>("guardar"), Qt::LeftButton);
        QTRY_VERIFY(vista->mostrada);
        QCOMPARE(vista->texto, "Error 500: Sin memoria.");
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias", "POST").size(), 1);
        QCOMPARE(campo->text(), "Marta no miente");
        QCOMPARE(listadas(*hoja), QStringList {"-"});
    }

    // "Cerrar" and Escape uncheck the action; the next presentation starts again on "general" with
    // an empty field.
    void cerrarYVolver_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cerrar") << false;
        QTest::newRow("Escape") << true;
    }
    void cerrarYVolver()
    {
        QFETCH(bool, escape);
        QString codigo;
        auto editor = conHoja(codigo);
        QVERIFY(editor);
        QPointer<MemoriasCV> hoja = hojaDe(*editor);
        QVERIFY(pulsar(pestana(*hoja, "Este guion")));
        QTest::keyClicks(hoja->findChild<QLineEdit *>("campo"), "A medias");
        if (escape)
            QTest::keyClick(hoja->findChild<QLineEdit *>("campo"), Qt::Key_Escape);
        else
            QTest::mouseClick(hoja->findChild<QPushButton *>("cerrar"), Qt::LeftButton);
        QTRY_VERIFY(!acciones(*editor).abierta(ControlCorvalis::memorias));
        QTRY_VERIFY(!hoja);

        acciones(*editor).abrir(ControlCorvalis::memorias);
        QTRY_VERIFY((hoja = hojaDe(*editor)));
        QCOMPARE(hoja->pestana(), "general");
        QVERIFY(pestana(*hoja, "Todos tus guiones")->isChecked());
        QCOMPARE(hoja->findChild<QLineEdit *>("campo")->text(), QString());
    }

    // The trash deletes the row's memory; the row goes with the service's answer.
    void laPapelera()
    {
        QString codigo;
        auto editor = conHoja(codigo);
        QVERIFY(editor);
        Corvalis &corvalis = consultor(*editor);
        const QJsonArray guardadas
            = m_entorno.servicio
                  .gancho("POST", "corvalis/memorias",
                          QJsonObject {
                              {"codigo", codigo},
                              {"memorias",
                               QJsonArray {memoria(QJsonValue::Undefined, "Una", "general"),
                                           memoria(QJsonValue::Undefined, "Otra", "general")}}})
                  .toObject()
                  .value("memorias")
                  .toArray();
        Tareas::esperar(corvalis.cargar());
        MemoriasCV *hoja = hojaDe(*editor);
        QCOMPARE(listadas(*hoja), QStringList({"Una", "Otra"}));
        m_entorno.servicio.borrarPeticiones();

        QVERIFY(pulsar(papeleraDe(*hoja, "Una")));
        QTRY_COMPARE(listadas(*hoja), QStringList {"Otra"});
        const QString ruta
            = "/memorias/" + QString::number(guardadas.at(0).toObject().value("id").toInteger());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, ruta, "DELETE").size(), 1);
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias").size(), 1);
    }

    // A memory without a whole-number id names no memory of the service's: its trash sends
    // nothing, not a request for memory 0.
    void papeleraSinId()
    {
        QString codigo;
        auto editor = conHoja(codigo,
                              {{"memorias",
                                QJsonArray {memoria(QJsonValue::Undefined, "Sin id", "general"),
                                            memoria("3", "Id de texto", "general"),
                                            memoria(2.5, "Id partido", "general")}}});
        QVERIFY(editor);
        MemoriasCV *hoja = hojaDe(*editor);
        for (const QString &texto : QStringList {"Sin id", "Id de texto", "Id partido"})
            QVERIFY(pulsar(papeleraDe(*hoja, texto)));
        // A request would be on its way by now; a load after the clicks shows nothing else went.
        Tareas::esperar(consultor(*editor).cargar());
        QCOMPARE(pedidosCorvalis(m_entorno, codigo, "/memorias").size(), 0);
        QCOMPARE(listadas(*hoja), QStringList({"Sin id", "Id de texto", "Id partido"}));
    }
};

REGISTRAR_PRUEBA(tst_MemoriasCV)
#include "tst_MemoriasCV.moc"
