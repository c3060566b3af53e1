/*
 * Shows real dialogs on screen and checks the width TitulosEnteros leaves them with.
 * initTestCase() calls instalar() once for the suite, and the tests then only show dialogs, so the
 * widening has to come from that installation. The expected width comes from anchoPara(), which
 * keeps the checks free of pixel counts that depend on the font.
 */
#include "aplicacion/TitulosEnteros.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

// Dialogs shown narrower than their title are widened so the window manager's title bar holds
// it whole; wider ones and untitled ones keep their size.
class tst_TitulosEnteros : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TitulosEnteros::instalar(); }

    void unAvisoAnchoParaSuTitulo()
    {
        // The very short text leaves the long title as the thing that decides the width.
        QMessageBox aviso(QMessageBox::Warning, u"Tavorline Dravelin"_s, u"No."_s,
                          QMessageBox::Ok);
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));
        QVERIFY2(aviso.width() >= TitulosEnteros::anchoPara(aviso),
                 qPrintable(u"%1 < %2"_s.arg(aviso.width()).arg(TitulosEnteros::anchoPara(aviso))));
        // Its own layout still fills the width it was given.
        QAbstractButton *ok = aviso.button(QMessageBox::Ok);
        QVERIFY(aviso.rect().contains(ok->geometry()));
    }

    void unaHojaEstrechaSeEnsancha_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("ensanchada");
        // At 150 the title does not fit and the width becomes anchoPara(); at 700 it stays 700,
        // and without a title even 150 is kept.
        QTest::newRow("estrecha") << u"Agendar con Nexvia"_s << 150 << true;
        QTest::newRow("ya ancha") << u"Agendar con Nexvia"_s << 700 << false;
        QTest::newRow("sin título") << QString() << 150 << false;
    }
    void unaHojaEstrechaSeEnsancha()
    {
        QFETCH(QString, titulo);
        QFETCH(int, ancho);
        QFETCH(bool, ensanchada);
        QDialog hoja;
        hoja.setWindowTitle(titulo);
        hoja.resize(ancho, 120);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        if (ensanchada)
            QCOMPARE(hoja.width(), TitulosEnteros::anchoPara(hoja));
        else
            QCOMPARE(hoja.width(), ancho);
        // The height given to resize() has to survive in all three rows.
        QCOMPARE(hoja.height(), 120);
    }
};

REGISTRAR_PRUEBA(tst_TitulosEnteros)
#include "tst_TitulosEnteros.moc"
