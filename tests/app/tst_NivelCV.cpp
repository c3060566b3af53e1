#include "consultor/NivelCV.h"

#include "consultor/ControlCorvalis.h"
#include "sesion/Corvalis.h"
#include "ventana/AccionesEditor.h"
#include "ventana/DeslizadorAmbar.h"

#include "RegistroPruebas.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QJsonObject nivel(const QJsonValue &clave, const QString &nombre, bool recomendado = false,
                  const QJsonValue &relativo = QJsonValue::Undefined)
{
    QJsonObject entrada {{"clave", clave}, {"nombre", nombre}};
    if (recomendado)
        entrada.insert("recomendado", true);
    if (!relativo.isUndefined())
        entrada.insert("relativo", relativo);
    return entrada;
}

// Three chat levels, the second recommended; one ideas level.
QJsonObject registroTres()
{
    return {{"niveles",
             QJsonObject {{"chat",
                           QJsonArray {nivel("rapido", "Rápido", false, "Más breve"),
                                       nivel("estandar", "Estándar", true, "Equilibrado"),
                                       nivel("profundo", "Profundo", false)}},
                          {"ideas", QJsonArray {nivel("libre", "Libre", true)}}}}};
}

QMap<QString, QString> elegidos()
{
    return Corvalis::elegidos();
}

} // namespace

// The analysis level pill and its popover over a consultant whose record is set by hand: what it
// shows of the offered levels, what a press, a drag or a button stores, and how the popover opens
// and closes with its action of the window. Real clicks and drags, offscreen.
class tst_NivelCV : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;
    std::unique_ptr<Corvalis> m_cv;
    // The window's actions, the popover's among them.
    std::unique_ptr<AccionesEditor> m_acciones;
    std::unique_ptr<QWidget> m_ventana;
    NivelCV *m_nivel = nullptr;
    QPushButton *m_otro = nullptr;

    // The pill in a window beside another button, shown and active.
    bool mostrar(const std::optional<QJsonObject> &registro, const QString &modo = u"chat"_s)
    {
        m_cv = std::make_unique<Corvalis>();
        m_cv->modo = modo;
        m_cv->cv = registro;
        m_acciones = std::make_unique<AccionesEditor>();
        m_ventana = std::make_unique<QWidget>();
        auto *fila = new QHBoxLayout(m_ventana.get());
        m_nivel = new NivelCV(*m_cv, *m_acciones, m_ventana.get());
        m_otro = new QPushButton(u"Otro"_s, m_ventana.get());
        fila->addWidget(m_nivel);
        fila->addStretch(1);
        fila->addWidget(m_otro);
        m_ventana->resize(400, 60);
        // Room above for the popover.
        m_ventana->move(100, 500);
        m_ventana->show();
        return QTest::qWaitForWindowActive(m_ventana.get());
    }

    QWidget *popover() const { return m_nivel ? m_nivel->popover() : nullptr; }

    // Presses the pill as the pointer would, through the window.
    void pulsarPastilla()
    {
        const QPoint centro = m_nivel->mapTo(m_ventana.get(), m_nivel->rect().center());
        QTest::mouseClick(m_ventana->windowHandle(), Qt::LeftButton, {}, centro);
    }

    bool abrir()
    {
        pulsarPastilla();
        return QTest::qWaitFor([this] { return popover() && popover()->isVisible(); });
    }

    // The popover's widget named `nombre` in the content it shows now (a content replaced a
    // moment ago may still be waiting to go).
    template<class T>
    T *visible(const QString &nombre) const
    {
        for (QWidget *contenido : popover()->findChildren<QWidget *>(u"contenidoNivel"_s)) {
            if (contenido->isVisibleTo(popover()))
                return contenido->findChild<T *>(nombre);
        }
        return nullptr;
    }
    DeslizadorAmbar *deslizador() const { return visible<DeslizadorAmbar>(u"deslizadorNivel"_s); }
    QList<QAbstractButton *> botones() const
    {
        QList<QAbstractButton *> lista;
        for (int i = 0;; ++i) {
            auto *boton = visible<QAbstractButton>(u"nivel%1"_s.arg(i));
            if (!boton)
                return lista;
            lista.append(boton);
        }
    }
    QLabel *descripcion() const { return visible<QLabel>(u"descripcionNivel"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_NivelCV"_s);
    }
    void init() { QSettings().remove(Corvalis::claveNiveles); }
    void cleanup()
    {
        m_ventana.reset();
        m_cv.reset();
        m_nivel = nullptr;
    }

    // Diagnosis mode works on the chat levels, and a choice there is stored for the chat and the
    // analysis; ideas mode has its own list.
    void enDiagnosticoLosNivelesDelChat()
    {
        QVERIFY(mostrar(registroTres(), u"diagnostico"_s));
        QCOMPARE(m_nivel->lista(), u"chat"_s);
        QCOMPARE(m_nivel->text(), u"Estándar"_s);
        QVERIFY(abrir());
        QCOMPARE(botones().size(), 3);
        QCOMPARE(botones().at(2)->text(), u"Profundo"_s);

        QTest::mouseClick(botones().at(2), Qt::LeftButton);
        QCOMPARE(elegidos(),
                 (QMap<QString, QString> {{"chat", "profundo"}, {"diagnostico", "profundo"}}));
        QCOMPARE(m_nivel->text(), u"Profundo"_s);
        QCOMPARE(deslizador()->valor(), 2.0);
        // A choice does not close the popover.
        QVERIFY(popover()->isVisible());
        QVERIFY(m_acciones->abierta(ControlCorvalis::nivel));

        m_cv->modo = u"ideas"_s;
        QCOMPARE(m_nivel->lista(), u"ideas"_s);
        QCOMPARE(m_nivel->text(), u"Libre"_s);
        QCOMPARE(botones().size(), 1);
        QTest::mouseClick(botones().at(0), Qt::LeftButton);
        QCOMPARE(elegidos().value("ideas"), u"libre"_s);
        QCOMPARE(elegidos().value("chat"), u"profundo"_s);
    }

    // Three levels with the second recommended: "Recomendado" under that one alone, three stops,
    // and dragging the thumb to the end chooses the third.
    void tresNivelesYUnArrastre()
    {
        QVERIFY(mostrar(registroTres()));
        QVERIFY(abrir());
        const QList<QAbstractButton *> lista = botones();
        QCOMPARE(lista.size(), 3);
        for (int i = 0; i < 3; ++i) {
            auto *marca = lista.at(i)->findChild<QLabel *>(u"recomendado"_s);
            QCOMPARE(marca != nullptr, i == 1);
        }
        auto *marca = lista.at(1)->findChild<QLabel *>(u"recomendado"_s);
        auto *nombre = lista.at(1)->findChild<QLabel *>(u"nombreNivel"_s);
        QCOMPARE(marca->text(), u"Recomendado"_s);
        QVERIFY(marca->mapTo(popover(), QPoint(0, 0)).y()
                >= nombre->mapTo(popover(), QPoint(0, nombre->height())).y());
        // Equal shares of the row.
        QVERIFY(qAbs(lista.at(0)->width() - lista.at(1)->width()) <= 1);
        QVERIFY(qAbs(lista.at(1)->width() - lista.at(2)->width()) <= 1);

        DeslizadorAmbar *barra = deslizador();
        QCOMPARE(barra->minimo(), 0.0);
        QCOMPARE(barra->maximo(), 2.0);
        QCOMPARE(barra->paso(), 1.0);
        QCOMPARE(barra->valor(), 1.0);
        const int y = barra->height() / 2;
        QTest::mousePress(barra, Qt::LeftButton, {}, QPoint(qRound(barra->centroPulgar()), y));
        for (int x = qRound(barra->centroPulgar()); x <= barra->width() + 10; x += 4)
            QTest::mouseMove(barra, QPoint(x, y));
        QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(barra->width() + 10, y));
        QCOMPARE(elegidos().value("chat"), u"profundo"_s);
        QCOMPARE(m_nivel->text(), u"Profundo"_s);
        QCOMPARE(barra->valor(), 2.0);
    }

    // With one level the slider still has two stops; the second chooses nothing and the thumb
    // goes back to the level in force.
    void unSoloNivel()
    {
        QVERIFY(mostrar(QJsonObject {
            {"niveles", QJsonObject {{"chat", QJsonArray {nivel("unico", "Único")}}}}}));
        QVERIFY(abrir());
        DeslizadorAmbar *barra = deslizador();
        QCOMPARE(barra->minimo(), 0.0);
        QCOMPARE(barra->maximo(), 1.0);
        QTest::mouseClick(barra, Qt::LeftButton, {},
                          QPoint(barra->width() - 1, barra->height() / 2));
        QVERIFY(elegidos().isEmpty());
        QCOMPARE(barra->valor(), 0.0);
        QCOMPARE(botones().size(), 1);
        // A level nobody recommends and nobody chose: none is in force.
        QCOMPARE(m_nivel->text(), u"Estándar"_s);
    }

    // The description line: none for the recommended level, the chosen one's "relativo" with a
    // full stop, a lone full stop without it; a level without a text key cannot be chosen.
    void laDescripcion_data()
    {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("texto");
        QTest::newRow("el recomendado") << "estandar" << false << QString();
        QTest::newRow("otro") << "rapido" << true << "Más breve.";
        QTest::newRow("sin relativo") << "profundo" << true << ".";
    }
    void laDescripcion()
    {
        QFETCH(QString, elegido);
        QFETCH(bool, visible);
        QFETCH(QString, texto);
        QSettings().setValue(Corvalis::claveNiveles, QVariantMap {{"chat", elegido}});
        QVERIFY(mostrar(registroTres()));
        QVERIFY(abrir());
        QCOMPARE(descripcion()->isVisible(), visible);
        if (visible)
            QCOMPARE(descripcion()->text(), texto);
    }

    void unNivelSinClaveSeVePeroNoSeElige()
    {
        QVERIFY(mostrar(QJsonObject {
            {"niveles",
             QJsonObject {{"chat", QJsonArray {nivel("a", "Uno", true), nivel(7, "Siete")}}}}}));
        QVERIFY(abrir());
        QCOMPARE(botones().size(), 2);
        QCOMPARE(botones().at(1)->text(), u"Siete"_s);
        QTest::mouseClick(botones().at(1), Qt::LeftButton);
        QVERIFY(elegidos().isEmpty());
        DeslizadorAmbar *barra = deslizador();
        QTest::mouseClick(barra, Qt::LeftButton, {},
                          QPoint(barra->width() - 1, barra->height() / 2));
        QVERIFY(elegidos().isEmpty());
        QCOMPARE(m_nivel->text(), u"Uno"_s);
    }

    // No record yet: "Estándar", a two-stop slider and no buttons.
    void sinRegistro()
    {
        QVERIFY(mostrar(std::nullopt));
        QCOMPARE(m_nivel->text(), u"Estándar"_s);
        QVERIFY(abrir());
        QCOMPARE(deslizador()->maximo(), 1.0);
        QVERIFY(botones().isEmpty());
        QVERIFY(!descripcion()->isVisible());
        QCOMPARE(popover()->findChild<QLabel *>(u"tituloNivel"_s)->text(), u"Nivel de análisis"_s);
    }

    // The popover is 288 wide and stands above the pill; a click outside closes it and unchecks
    // its action, and the press on the pill that closes it does not open it again.
    void seAbreArribaYSeCierraFuera()
    {
        QVERIFY(mostrar(registroTres()));
        QVERIFY(!m_acciones->abierta(ControlCorvalis::nivel));
        QVERIFY(abrir());
        QVERIFY(m_acciones->abierta(ControlCorvalis::nivel));
        QCOMPARE(popover()->width(), NivelCV::anchoPopover);
        QVERIFY(popover()->windowFlags().testFlag(Qt::Popup));
        const QRect pastilla(m_nivel->mapToGlobal(QPoint(0, 0)), m_nivel->size());
        QCOMPARE(popover()->geometry().bottom() + 1, pastilla.top());

        const QPoint fuera = m_otro->mapTo(m_ventana.get(), m_otro->rect().center());
        QTest::mouseClick(m_ventana->windowHandle(), Qt::LeftButton, {}, fuera);
        QTRY_VERIFY(!popover()->isVisible());
        QVERIFY(!m_acciones->abierta(ControlCorvalis::nivel));

        QVERIFY(abrir());
        pulsarPastilla();
        QTRY_VERIFY(!popover()->isVisible());
        QVERIFY(!m_acciones->abierta(ControlCorvalis::nivel));
        QCoreApplication::processEvents();
        QVERIFY(!popover()->isVisible());

        // The action alone opens and closes it too.
        m_acciones->abrir(ControlCorvalis::nivel);
        QTRY_VERIFY(popover()->isVisible());
        m_acciones->cerrar(ControlCorvalis::nivel);
        QTRY_VERIFY(!popover()->isVisible());
    }

    // The slider tells assistive technology what it is and which level it stands on.
    void elDeslizadorSeLlamaNivelDeAnalisis()
    {
        QVERIFY(mostrar(registroTres()));
        QVERIFY(abrir());
        QAccessibleInterface *accesible = QAccessible::queryAccessibleInterface(deslizador());
        QVERIFY(accesible);
        QCOMPARE(accesible->text(QAccessible::Name), u"Nivel de análisis"_s);
        QCOMPARE(accesible->text(QAccessible::Value), u"Estándar"_s);
        accesible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(elegidos().value("chat"), u"profundo"_s);
        QCOMPARE(accesible->text(QAccessible::Value), u"Profundo"_s);
    }
};

REGISTRAR_PRUEBA(tst_NivelCV)
#include "tst_NivelCV.moc"
