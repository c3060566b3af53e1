/*
 * Types, clicks and moves the focus in a text field with suggestions, and collects in m_guardados
 * each text the field hands to its save callback. campo() puts the field in the caller's window,
 * waits until that window is active and focuses the field. A commit can come from Return, from a
 * pick in the list or the menu, or from losing the focus, which the field checks after a delay
 * timed by m_esperaFoco. Comparing the whole of m_guardados shows both what was saved and that it
 * was saved once.
 */
#include "desglose/CampoConSugerencias.h"

#include "desglose/ListaSugerencias.h"

#include "RegistroPruebas.h"

#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The suggestion field with real keys on the offscreen platform.
class tst_CampoConSugerencias : public QObject
{
    Q_OBJECT

    QStringList m_guardados;

    // The window is the field's parent and deletes it. With vaciar the field adds entries and
    // empties itself after a commit; without it the field edits one value and keeps the text.
    // Returns null if the window never becomes active, as focus changes would then not reach the
    // field.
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
        // The text is compared without its outer blanks: "Norte " trims to the stored "Norte", so
        // nothing is saved, and the typed blank stays in the field.
        QTest::newRow("edición: el mismo valor con un blanco")
            << false << "Norte " << QStringList {} << "Norte ";
        // Blanks alone trim to nothing, which is not an entry to add; with no commit the field is
        // not emptied either.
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
        // Empties the field through a real key press. When editing, an empty text is a valid new
        // value and is saved, unlike the blanks typed when adding.
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        otro->setFocus();
        // Right after the focus moves nothing may be saved yet; the commit belongs to the delayed
        // check.
        QVERIFY(m_guardados.isEmpty());
        // A list holding one empty string, which tells a single commit of an empty text apart from
        // no commit at all.
        QTRY_COMPARE(m_guardados, QStringList {QString()});
    }

    void coincidencias_data()
    {
        QTest::addColumn<QStringList>("sugerencias");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList tres {u"Casa"_s, u"Barca"_s, u"Carro"_s};
        // "Casa" and "Carro" start with "ca"; "Barca" has it at the end, so it drops to last
        // although it was given second.
        QTest::newRow("las que empiezan por lo escrito primero")
            << tres << u"ca"_s << QStringList {u"Casa"_s, u"Carro"_s, u"Barca"_s};
        QTest::newRow("mayúsculas, acento y un blanco delante no cuentan")
            << tres << u" CÁ"_s << QStringList {u"Casa"_s, u"Carro"_s, u"Barca"_s};
        // Picking "Café" would change nothing but the accent, so an entry equal to the typed text
        // after folding is left out. The next row shows that longer entries remain.
        QTest::newRow("igual salvo acentos no se ofrece")
            << QStringList {u"Café"_s} << u"cafe"_s << QStringList {};
        QTest::newRow("solo la más larga")
            << QStringList {u"Café"_s, u"Cafetería"_s} << u"cafe"_s << QStringList {u"Cafetería"_s};
        // "La casa" is given first but merely contains "cas"; the two that start with it go ahead,
        // in their given order.
        QTest::newRow("el orden dado dentro de cada grupo")
            << QStringList {u"La casa"_s, u"Casa"_s, u"Casa Vieja"_s} << u"cas"_s
            << QStringList {u"Casa"_s, u"Casa Vieja"_s, u"La casa"_s};
        QStringList doce;
        for (int i = 0; i < 12; ++i)
            doce.append(u"Casa %1"_s.arg(i));
        // The list is cut at eight entries, here "Casa 0" to "Casa 7".
        QTest::newRow("doce que empiezan igual: las ocho primeras")
            << doce << u"ca"_s << doce.mid(0, 8);
        // Blanks inside the text are matched as they are, so the tab does not match the space in
        // "Casa Vieja". At the end, as in the next row, it is trimmed away.
        QTest::newRow("un tabulador dentro de lo escrito cuenta")
            << QStringList {u"Casa Vieja"_s, u"Casa\tVieja"_s} << u"casa\tv"_s
            << QStringList {u"Casa\tVieja"_s};
        QTest::newRow("un tabulador al final no cuenta")
            << tres << u"ca\t"_s << QStringList {u"Casa"_s, u"Carro"_s, u"Barca"_s};
        QTest::newRow("las repetidas se quedan")
            << QStringList {u"Mesa"_s, u"Mesa"_s} << u"me"_s << QStringList {u"Mesa"_s, u"Mesa"_s};
        // Text that trims to nothing offers no entries, rather than matching them all.
        QTest::newRow("nada escrito, nada") << tres << u"  "_s << QStringList {};
    }

    void coincidencias()
    {
        QFETCH(QStringList, sugerencias);
        QFETCH(QString, escrito);
        QFETCH(QStringList, esperadas);
        QCOMPARE(CampoConSugerencias::coincidencias(escrito, sugerencias), esperadas);
    }

    // The arrows move the highlight within the list and stop at its ends; with nothing
    // highlighted Up starts at the last entry and Down at the first.
    void lasFlechasRecorrenLaLista()
    {
        QWidget ventana;
        ventana.resize(400, 300);
        CampoConSugerencias *c
            = campo(ventana, QString(), {u"Casa"_s, u"Barca"_s, u"Carro"_s}, true);
        QVERIFY(c);
        QTest::keyClicks(c, "ca");
        QVERIFY(c->lista());
        QCOMPARE(c->lista()->entradas(), (QStringList {u"Casa"_s, u"Carro"_s, u"Barca"_s}));
        // Typing opens the list but highlights nothing, which is the state that sends the first Up
        // to the last entry.
        QCOMPARE(c->resaltada(), std::nullopt);
        QTest::keyClick(c, Qt::Key_Up);
        QCOMPARE(c->resaltada(), std::optional<int>(2));
        QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(c->resaltada(), std::optional<int>(2));
        // From entry 2 the three presses go to 1, to 0, and then stay at 0 instead of wrapping
        // round.
        QTest::keyClick(c, Qt::Key_Up);
        QTest::keyClick(c, Qt::Key_Up);
        QTest::keyClick(c, Qt::Key_Up);
        QCOMPARE(c->resaltada(), std::optional<int>(0));
        QCOMPARE(c->lista()->resaltada(), std::optional<int>(0));
        // Typing afresh drops the old highlight, so the first Down lands on 0 again and the second
        // on 1, "Carro". Return then commits that entry and not the typed "ca".
        c->clear();
        QTest::keyClicks(c, "ca");
        QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(c->resaltada(), std::optional<int>(0));
        QTest::keyClick(c, Qt::Key_Down);
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(m_guardados, QStringList {u"Carro"_s});
        QCOMPARE(c->text(), QString());
        QVERIFY(!c->lista());
    }

    // Outside a host the list hangs in the field's window, 26 px below its top, above the rest.
    void laListaCuelgaDelCampoEnSuVentana()
    {
        QWidget ventana;
        ventana.resize(400, 300);
        // Just 30 px high, while the list starts at 5 + 26 = 31. As a child of this widget the
        // list would be clipped away, so it has to belong to the window.
        auto *arriba = new QWidget(&ventana);
        arriba->setGeometry(0, 0, 400, 30);
        CampoConSugerencias *c = campo(ventana, QString(), {u"Casa"_s}, true);
        QVERIFY(c);
        // Qt hides a widget when its parent changes, so the field must be shown and focused again
        // before typing.
        c->setParent(arriba);
        c->setGeometry(10, 5, 200, 22);
        c->show();
        c->setFocus();
        // Created after the field's parent, so it stacks above it and covers the place where the
        // list opens.
        auto *abajo = new QWidget(&ventana);
        abajo->setGeometry(0, 30, 400, 200);
        abajo->show();
        QTest::keyClicks(c, "c");
        ListaSugerencias *lista = c->lista();
        QVERIFY(lista);
        QCOMPARE(lista->parentWidget(), &ventana);
        QCOMPARE(lista->pos(), QPoint(10, 5 + 26));
        // childAt() gives the topmost visible child at the point, so getting the list back proves
        // it was raised over abajo.
        QCOMPARE(ventana.childAt(lista->geometry().center()), lista);
        // If the list took the focus, further keys would miss the field and its focus check would
        // start.
        QVERIFY(c->hasFocus());
    }

    // Escape hides a showing list and keeps the text; without a list it reaches the dialog,
    // which closes.
    void escapeSoloSeQuedaConLista()
    {
        QDialog dialogo;
        auto *columna = new QVBoxLayout(&dialogo);
        // Built without campo(), because the window has to be a dialog that closes on Escape.
        // addWidget() gives the field its parent.
        auto *c = new CampoConSugerencias(u"Título"_s, QString(), {u"Casa"_s}, false,
                                          [this](const QString &t) { m_guardados.append(t); });
        columna->addWidget(c);
        QSignalSpy rechazado(&dialogo, &QDialog::rejected);
        dialogo.show();
        dialogo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        c->setFocus();
        QTest::keyClicks(c, "ca");
        QVERIFY(c->lista());
        QTest::keyClick(c, Qt::Key_Escape);
        QVERIFY(!c->lista());
        QCOMPARE(c->text(), u"ca"_s);
        QVERIFY(dialogo.isVisible());
        QCOMPARE(rechazado.size(), 0);
        // With no list to hide, the field lets the key through, and QDialog answers an unhandled
        // Escape with reject().
        QTest::keyClick(c, Qt::Key_Escape);
        QCOMPARE(rechazado.size(), 1);
        QVERIFY(!dialogo.isVisible());
    }

    // A pick with the mouse commits once, although the focus may leave the field meanwhile.
    void elegirConElRatonGuardaUnaVez()
    {
        QWidget ventana;
        ventana.resize(400, 300);
        CampoConSugerencias *c
            = campo(ventana, u"Norte"_s, {u"Casa"_s, u"Barca"_s, u"Carro"_s}, false);
        QVERIFY(c);
        auto *otro = new QLineEdit(&ventana);
        otro->move(0, 250);
        otro->show();
        c->clear();
        QTest::keyClicks(c, "ca");
        ListaSugerencias *lista = c->lista();
        QVERIFY(lista);
        // The rectangle is in the list's own coordinates. For "ca" the order is Casa, Carro,
        // Barca, so entry 1 is "Carro".
        QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rectEntrada(1).center());
        QCOMPARE(m_guardados, QStringList {u"Carro"_s});
        QCOMPARE(c->text(), u"Carro"_s);
        otro->setFocus();
        // Makes sure the wait has begun; otherwise the check below would pass at once without the
        // delayed commit having had its chance.
        QVERIFY(c->m_esperaFoco.isActive());
        // Past the field's focus check, which must not commit again.
        QTRY_VERIFY(!c->m_esperaFoco.isActive());
        QCOMPARE(m_guardados, QStringList {u"Carro"_s});
    }

    // The menu beside the field lists every suggestion, unfiltered; it shows only with some.
    void elMenuOfreceLosGuardados()
    {
        QWidget ventana;
        CampoConSugerencias *sin = campo(ventana, u"Norte"_s, {}, false);
        QVERIFY(sin);
        auto *botonSin = sin->findChild<QToolButton *>(u"elegirGuardado"_s);
        QVERIFY(botonSin);
        // isHidden() reads the button's own state, whatever its window does. The button exists
        // from the start and is merely hidden while there are no suggestions.
        QVERIFY(botonSin->isHidden());
        sin->ponerSugerencias({u"Sur"_s, u"Este"_s, u"Sur"_s});
        QVERIFY(!botonSin->isHidden());
        QCOMPARE(botonSin->toolTip(), u"Elegir uno ya guardado"_s);
        // Sends the signal a menu gives before it opens, so entries made at that moment exist
        // without a popup on screen. The repeated "Sur" is kept, hence three.
        Q_EMIT sin->m_menu->aboutToShow();
        const QList<QAction *> acciones = sin->m_menu->actions();
        QCOMPARE(acciones.size(), 3);
        QCOMPARE(acciones.at(1)->text(), u"Este"_s);
        acciones.at(1)->trigger();
        QCOMPARE(m_guardados, QStringList {u"Este"_s});
        QCOMPARE(sin->text(), u"Este"_s);
    }

    // A new stored value replaces the text only while nobody types in the field.
    void unValorNuevoNoPisaLoQueSeEscribe()
    {
        QWidget ventana;
        CampoConSugerencias *c = campo(ventana, u"Norte"_s, {}, false);
        QVERIFY(c);
        c->clear();
        QTest::keyClicks(c, "Su");
        // Arrives while the field has the focus and uncommitted text, so it must not show.
        c->ponerValor(u"Oeste"_s);
        QCOMPARE(c->text(), u"Su"_s);
        auto *otro = new QLineEdit(&ventana);
        otro->show();
        otro->setFocus();
        QTRY_COMPARE(m_guardados, QStringList {u"Su"_s});
        // The value that came while typing is older than the committed text.
        QTRY_VERIFY(!c->m_esperaFoco.isActive());
        QCOMPARE(c->text(), u"Su"_s);
        // Without the focus nothing is being typed, and the same value now replaces the text at
        // once.
        c->ponerValor(u"Oeste"_s);
        QCOMPARE(c->text(), u"Oeste"_s);
    }

    // What the owner stores for a committed text (cleaned up, or a fallback for an emptied
    // field) shows once the focus leaves, without another commit.
    void loGuardadoSeMuestraAlSalir()
    {
        QWidget ventana;
        CampoConSugerencias *c = campo(ventana, u"Norte"_s, {}, false);
        QVERIFY(c);
        auto *otro = new QLineEdit(&ventana);
        otro->show();
        c->clear();
        QTest::keyClicks(c, "fb 1");
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(m_guardados, QStringList {u"fb 1"_s});
        // Comes after the commit, unlike the value in the test above that came before it. So it is
        // the newer of the two and replaces the text on leaving.
        c->ponerValor(u"FB1"_s);
        QCOMPARE(c->text(), u"fb 1"_s);
        otro->setFocus();
        QTRY_COMPARE(c->text(), u"FB1"_s);
        // "fb 1" still differs from the stored "FB1" when the focus leaves, yet it was already
        // committed and must not be saved twice.
        QCOMPARE(m_guardados, QStringList {u"fb 1"_s});
    }

    // A field destroyed while it waits to check the focus does nothing.
    void unCampoDestruidoDuranteLaEsperaNoGuarda()
    {
        QWidget ventana;
        CampoConSugerencias *c = campo(ventana, u"Norte"_s, {}, false);
        QVERIFY(c);
        auto *otro = new QLineEdit(&ventana);
        otro->show();
        c->clear();
        QTest::keyClicks(c, "Sur");
        otro->setFocus();
        // Deleted directly while its focus check is pending; the window drops the child and will
        // not delete it again.
        delete c;
        // A wait as long as the field's, and then some: the check it would have run is due.
        QTimer despues;
        despues.setSingleShot(true);
        QSignalSpy vencido(&despues, &QTimer::timeout);
        despues.start(400);
        // wait() runs the event loop, without which a pending check could never fire and the test
        // would prove nothing.
        QVERIFY(vencido.wait());
        QVERIFY(m_guardados.isEmpty());
    }
};

REGISTRAR_PRUEBA(tst_CampoConSugerencias)
#include "tst_CampoConSugerencias.moc"
