#include "editor/CuadroZoom.h"

#include "editor/ControlEditor.h"

#include "RegistroPruebas.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The field beside another one that takes the focus when clicked.
struct Ventana
{
    ControlEditor control;
    QWidget ventana;
    CuadroZoom *cuadro;
    QLineEdit *otro;

    Ventana()
    {
        auto *fila = new QHBoxLayout(&ventana);
        cuadro = new CuadroZoom(control);
        otro = new QLineEdit;
        fila->addWidget(cuadro);
        fila->addWidget(otro);
        ventana.show();
    }
};

int porcentaje(const ControlEditor &control)
{
    return qRound(control.zoom() * 100);
}

// Clicks into the field and replaces its text by `texto`, typed key by key.
void escribir(CuadroZoom *cuadro, const QString &texto)
{
    QTest::mouseClick(cuadro, Qt::LeftButton);
    QTest::keyClick(cuadro, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(cuadro, Qt::Key_Backspace);
    QTest::keyClicks(cuadro, texto);
}

} // namespace

// The zoom percentage field with real keys and clicks: what it commits, when, and that it never
// writes over what is being typed.
class tst_CuadroZoom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
    }
    void init() { QSettings().remove("zoomEditor"); }

    void muestraElZoomConCifrasDeIgualAncho()
    {
        Ventana v;
        v.control.establecerZoom(87);
        QCOMPARE(v.cuadro->text(), "87");
        QCOMPARE(v.cuadro->width(), 46);
        QVERIFY(v.cuadro->alignment() & Qt::AlignRight);
        QCOMPARE(v.cuadro->placeholderText(), QString());
        const QFontMetrics medidas(v.cuadro->font());
        for (QChar cifra : QStringLiteral("023456789"))
            QCOMPARE(medidas.horizontalAdvance(cifra), medidas.horizontalAdvance(u'1'));
    }

    // Typed text and Return: the zoom it sets and what the field reads afterwards.
    void intro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("zoom");
        QTest::newRow("120") << "120" << 120;
        QTest::newRow("300 se limita") << "300" << 250;
        QTest::newRow("5 se limita") << "5" << 15;
        QTest::newRow("85.5 se redondea") << "85.5" << 86;
        QTest::newRow("espacios alrededor") << "  120 " << 120;
        QTest::newRow("con signo de por ciento") << "85%" << 100;
        QTest::newRow("con coma") << "8,5" << 100;
        QTest::newRow("vacío") << "" << 100;
        QTest::newRow("letras") << "doble" << 100;
        QTest::newRow("separador de miles") << "1,200" << 100;
    }
    void intro()
    {
        QFETCH(QString, texto);
        QFETCH(int, zoom);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        v.control.establecerZoom(60);
        escribir(v.cuadro, texto);
        QCOMPARE(v.cuadro->text(), texto);
        QTest::keyClick(v.cuadro, Qt::Key_Return);
        QCOMPARE(porcentaje(v.control), zoom);
        QCOMPARE(v.cuadro->text(), QString::number(zoom));
    }

    // The reading itself, including white space the keys above cannot type into the field.
    void lectura_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<double>>("numero");
        QTest::newRow("tabuladores") << "\t120\t" << std::optional<double>(120);
        QTest::newRow("salto de línea") << "\n120" << std::optional<double>();
        QTest::newRow("salto al final") << "120\n" << std::optional<double>();
        QTest::newRow("decimal") << "85.5" << std::optional<double>(85.5);
        QTest::newRow("coma") << "8,5" << std::optional<double>();
        QTest::newRow("sólo espacios") << "  " << std::optional<double>();
    }
    void lectura()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<double>, numero);
        QCOMPARE(CuadroZoom::leer(texto), numero);
    }

    // Clicking elsewhere commits like Return.
    void salirDelCampoConfirma()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        escribir(v.cuadro, "300");
        QCOMPARE(porcentaje(v.control), 85);
        QTest::mouseClick(v.otro, Qt::LeftButton);
        QVERIFY(v.otro->hasFocus());
        QCOMPARE(porcentaje(v.control), 250);
        QCOMPARE(v.cuadro->text(), "250");
    }

    // While the field has the focus, a zoom change from elsewhere leaves the typed text alone;
    // without the focus, the field follows it.
    void unCambioDeZoomNoPisaLoQueSeEscribe()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.ventana));
        escribir(v.cuadro, "14");
        v.control.establecerZoom(200);
        QCOMPARE(v.cuadro->text(), "14");
        QTest::keyClicks(v.cuadro, "0");
        QTest::keyClick(v.cuadro, Qt::Key_Return);
        QCOMPARE(porcentaje(v.control), 140);

        QTest::mouseClick(v.otro, Qt::LeftButton);
        v.control.establecerZoom(70);
        QCOMPARE(v.cuadro->text(), "70");
    }
};

REGISTRAR_PRUEBA(tst_CuadroZoom)
#include "tst_CuadroZoom.moc"
