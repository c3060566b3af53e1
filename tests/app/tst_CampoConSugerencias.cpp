#include "desglose/CampoConSugerencias.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTest>

// The suggestion field with real keys on the offscreen platform.
class tst_CampoConSugerencias : public QObject
{
    Q_OBJECT

    QStringList m_guardados;

    CampoConSugerencias *campo(QWidget &ventana, const QString &valor,
                               const QStringList &sugerencias, bool vaciar)
    {
        auto *c = new CampoConSugerencias(
            QStringLiteral("Título"), valor, sugerencias, vaciar,
            [this](const QString &t) { m_guardados.append(t); }, &ventana);
        ventana.show();
        ventana.activateWindow();
        if (!QTest::qWaitForWindowActive(&ventana))
            return nullptr;
        c->setFocus();
        return c;
    }

private Q_SLOTS:
    void init() { m_guardados.clear(); }

    void returnGuardaSoloLoQueCambia_data()
    {
        QTest::addColumn<bool>("vaciar");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("guardados");
        QTest::addColumn<QString>("queda");
        QTest::newRow("edición: Sur") << false << "Sur" << QStringList {"Sur"} << "Sur";
        QTest::newRow("edición: el mismo valor con un blanco")
            << false << "Norte " << QStringList {} << "Norte ";
        QTest::newRow("adición: dos blancos no guardan") << true << "  " << QStringList {} << "  ";
        QTest::newRow("adición: Mesa recortada y vacía")
            << true << " Mesa " << QStringList {"Mesa"} << "";
    }

    void returnGuardaSoloLoQueCambia()
    {
        QFETCH(bool, vaciar);
        QFETCH(QString, escrito);
        QFETCH(QStringList, guardados);
        QFETCH(QString, queda);
        QWidget ventana;
        CampoConSugerencias *c = campo(ventana, QStringLiteral("Norte"), {}, vaciar);
        QVERIFY(c);
        c->clear();
        QTest::keyClicks(c, escrito);
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(m_guardados, guardados);
        QCOMPARE(c->text(), queda);
    }

    void perderElFocoGuardaTrasLaEspera()
    {
        QWidget ventana;
        CampoConSugerencias *c = campo(ventana, QStringLiteral("Norte"), {}, false);
        QVERIFY(c);
        auto *otro = new QLineEdit(&ventana);
        otro->show();
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        otro->setFocus();
        QVERIFY(m_guardados.isEmpty());
        QTRY_COMPARE(m_guardados, QStringList {QString()});
    }

    void ofreceHastaOchoQueContienenLoEscrito()
    {
        QWidget ventana;
        QStringList sugerencias;
        for (int i = 0; i < 12; ++i)
            sugerencias.append(QStringLiteral("Casa %1").arg(i));
        sugerencias.append(QStringLiteral("Barca"));
        CampoConSugerencias *c = campo(ventana, QString(), sugerencias, false);
        QVERIFY(c);
        QTest::keyClicks(c, "ca");
        QCompleter *completador = c->completer();
        QTRY_VERIFY(completador->popup()->isVisible());
        QCOMPARE(completador->completionCount(), 13);
        QCOMPARE(completador->maxVisibleItems(), 8);
        // A pick commits once, although the Return that picked it reaches the field as well.
        QTest::keyClick(completador->popup(), Qt::Key_Down);
        QTest::keyClick(completador->popup(), Qt::Key_Return);
        QTRY_COMPARE(m_guardados, QStringList {"Casa 0"});
        QCOMPARE(c->text(), QStringLiteral("Casa 0"));
    }
};

QTEST_MAIN(tst_CampoConSugerencias)
#include "tst_CampoConSugerencias.moc"
