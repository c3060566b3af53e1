// One editable text of a character sheet, typed into with real keys: when it hands its text to
// its owner, and how it sizes itself.
#include "personajes/CampoFicha.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// m_escritos collects what the field hands over, and m_pendiente is the timer of its delayed
// write. By default each edit leads to a write half a second later; with alConfirmar typing starts
// no timer and the text goes out when the focus leaves.
class tst_CampoFicha : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_ventana;
    // Belongs to m_ventana, so it is valid only until that window is replaced or reset.
    QLineEdit *m_otro = nullptr;
    QStringList m_escritos;

    // A window with the field and another field to move the focus to.
    CampoFicha *mostrar(const QString &valor, CampoFicha::Opciones opciones = {})
    {
        // A second call in one test destroys the previous window along with its field, so older
        // pointers must not be used after it.
        m_ventana = std::make_unique<QWidget>();
        auto *columna = new QVBoxLayout(m_ventana.get());
        auto *campo = new CampoFicha(
            valor, opciones, [this](const QString &texto) { m_escritos.append(texto); },
            m_ventana.get());
        m_otro = new QLineEdit(m_ventana.get());
        columna->addWidget(campo);
        columna->addWidget(m_otro);
        m_ventana->show();
        if (!QTest::qWaitForWindowActive(m_ventana.get()))
            return nullptr;
        campo->setFocus();
        return campo;
    }

    // The inner one-line or multi-line widget. Keys and focus checks go to it, not to the field
    // that wraps it.
    static QWidget *editor(CampoFicha &campo) { return campo.editor(); }
    static bool pendiente(CampoFicha &campo) { return campo.m_pendiente->isActive(); }

private Q_SLOTS:
    void init() { m_escritos.clear(); }
    void cleanup() { m_ventana.reset(); }

    void tresTeclasSeEscribenUnaVezMedioSegundoDespues_data()
    {
        QTest::addColumn<bool>("largo");
        QTest::newRow("una línea") << false;
        QTest::newRow("varias líneas") << true;
    }
    void tresTeclasSeEscribenUnaVezMedioSegundoDespues()
    {
        QFETCH(bool, largo);
        CampoFicha *campo = mostrar({}, {.largo = largo});
        QVERIFY(campo);
        QTest::keyClicks(editor(*campo), "abc");
        QVERIFY(m_escritos.isEmpty());
        QVERIFY(pendiente(*campo));
        QCOMPARE(campo->m_pendiente->interval(), 500);
        // One entry, not "a", "ab" and "abc": the three keys share a single delayed write that
        // carries the final text.
        QTRY_COMPARE(m_escritos, QStringList {"abc"});
        QVERIFY(!pendiente(*campo));
    }

    void unMaximoCortaMientrasSeEscribe_data()
    {
        QTest::addColumn<bool>("largo");
        QTest::newRow("una línea") << false;
        QTest::newRow("varias líneas") << true;
    }
    void unMaximoCortaMientrasSeEscribe()
    {
        QFETCH(bool, largo);
        CampoFicha *campo
            = mostrar(QStringLiteral("abc"), {.largo = largo, .alConfirmar = true, .maximo = 5});
        QVERIFY(campo);
        // Puts the cursor after "abc", so that typing appends. In a multi-line editor End alone
        // stops at the end of the line, and Ctrl is needed for the end of the text.
        QTest::keyClick(editor(*campo), Qt::Key_End, largo ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(editor(*campo), "defgh");
        // Three letters plus "defgh" would be eight; with a maximum of 5, "de" fits and "fgh" is
        // dropped.
        QCOMPARE(campo->texto(), "abcde");
        m_otro->setFocus();
        // Checked without polling: this field writes as soon as the focus leaves.
        QCOMPARE(m_escritos, QStringList {"abcde"});
    }

    void moverElCampoNoCuentaComoSalirDeEl()
    {
        CampoFicha *campo = mostrar({}, {.alConfirmar = true});
        QVERIFY(campo);
        QTest::keyClicks(editor(*campo), "ab");
        QWidget otroPadre;
        otroPadre.show();
        // Moving a widget to another window takes its focus away, which would look like leaving
        // the field and write "ab" if the move were not told apart.
        QVERIFY(campo->llevarA(&otroPadre));
        QVERIFY(m_escritos.isEmpty());
        campo->show();
        campo->enfocar();
        QCOMPARE(campo->texto(), "ab");
        // otroPadre is a local and would delete the field as its child at the end of the test;
        // moving it back leaves that to m_ventana.
        campo->llevarA(m_ventana.get());
    }

    void returnAntesDelMedioSegundoEscribeUnaVez()
    {
        CampoFicha *campo = mostrar({});
        QVERIFY(campo);
        QTest::keyClicks(editor(*campo), "ab");
        QTest::keyClick(editor(*campo), Qt::Key_Return);
        QCOMPARE(m_escritos, QStringList {"ab"});
        // The delayed write is gone: nothing more comes.
        QVERIFY(!pendiente(*campo));
    }

    void confirmarElTextoGuardadoCancelaLaEscrituraPendiente()
    {
        CampoFicha *campo = mostrar("Ana");
        QVERIFY(campo);
        QTest::keyClick(editor(*campo), Qt::Key_End);
        QTest::keyClicks(editor(*campo), "s");
        QVERIFY(pendiente(*campo));
        // The text is back to the stored "Ana", but the write started by the "s" may still be
        // waiting. Return has to stop it and, with nothing changed, write nothing itself.
        QTest::keyClick(editor(*campo), Qt::Key_Backspace);
        QCOMPARE(campo->texto(), "Ana");
        QTest::keyClick(editor(*campo), Qt::Key_Return);
        QVERIFY(!pendiente(*campo));
        QVERIFY(m_escritos.isEmpty());
    }

    void soloAlConfirmarEscribeAlPerderElFoco()
    {
        CampoFicha *campo = mostrar({}, {.largo = true, .alConfirmar = true});
        QVERIFY(campo);
        QTest::keyClicks(editor(*campo), "abc");
        QVERIFY(!pendiente(*campo));
        QVERIFY(m_escritos.isEmpty());
        m_otro->setFocus();
        QTRY_VERIFY(m_otro->hasFocus());
        QCOMPARE(m_escritos, QStringList {"abc"});
    }

    void unValorNuevoEsperaAQueElCampoPierdaElFoco()
    {
        CampoFicha *campo = mostrar("viejo");
        QVERIFY(campo);
        // The value is held back only for a focused editor, so the test has to be sure of the
        // focus before it sends one.
        QTRY_VERIFY(editor(*campo)->hasFocus());
        campo->setValor("de otro");
        QCOMPARE(campo->texto(), "viejo");
        m_otro->setFocus();
        QTRY_VERIFY(m_otro->hasFocus());
        campo->setValor("otra vez");
        QCOMPARE(campo->texto(), "otra vez");
    }

    void alturaDelCampoLargo()
    {
        CampoFicha *campo = mostrar({}, {.largo = true, .lineas = 3});
        QVERIFY(campo);
        QCOMPARE(editor(*campo)->height(), 66);
        // 260 is the ceiling, reached here by the number of lines and in the next check by the
        // second argument. With 100 the result is 112, which exceeds the 66 of three lines and
        // stays under the ceiling.
        QCOMPARE(CampoFicha::altura(14, 0), 260);
        QCOMPARE(CampoFicha::altura(3, 400), 260);
        QCOMPARE(CampoFicha::altura(3, 100), 112);
        // In a multi-line field Return adds a line instead of committing, so six of them make
        // seven lines, more than the three asked for.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(editor(*campo), Qt::Key_Return);
        QVERIFY(editor(*campo)->height() > 66);
        QVERIFY(editor(*campo)->height() <= 260);
    }

    void sinEditarNoHaySugerencia_data()
    {
        QTest::addColumn<bool>("largo");
        QTest::newRow("una línea") << false;
        QTest::newRow("varias líneas") << true;
    }
    void sinEditarNoHaySugerencia()
    {
        QFETCH(bool, largo);
        CampoFicha *campo
            = mostrar({}, {.largo = largo, .editable = false, .sugerido = "Qué quiere"});
        QVERIFY(campo);
        QVERIFY(!editor(*campo)->isEnabled());
        m_otro->setFocus();
        QTRY_VERIFY(m_otro->hasFocus());
        QTest::mouseClick(editor(*campo), Qt::LeftButton);
        QTest::keyClicks(editor(*campo), "x");
        QVERIFY(!editor(*campo)->hasFocus());
        QCOMPARE(campo->texto(), QString());
        // Just one of the two casts succeeds, depending on largo; the other gives null and its
        // check is skipped.
        if (auto *linea = qobject_cast<QLineEdit *>(editor(*campo)))
            QVERIFY(linea->placeholderText().isEmpty());
        if (auto *texto = qobject_cast<QPlainTextEdit *>(editor(*campo)))
            QVERIFY(texto->placeholderText().isEmpty());
        // The counterpart with editing allowed, where the suggestion must show. It replaces the
        // window, so campo is gone from here on.
        CampoFicha *editable = mostrar({}, {.largo = largo, .sugerido = "Qué quiere"});
        if (auto *linea = qobject_cast<QLineEdit *>(editor(*editable)))
            QCOMPARE(linea->placeholderText(), "Qué quiere");
        if (auto *texto = qobject_cast<QPlainTextEdit *>(editor(*editable)))
            QCOMPARE(texto->placeholderText(), "Qué quiere");
    }
};

REGISTRAR_PRUEBA(tst_CampoFicha)
#include "tst_CampoFicha.moc"
