// The location forms' fields, typed into with real keys and left with real focus changes: when
// they hand a value to their owner, what they hand, and when they take the owner's value.
#include "locaciones/CamposLocacion.h"

#include "RegistroPruebas.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Values of these types travel through QVariant, both in the data columns and in the signal
// arguments a spy records, so both optionals are declared to Qt's metatype system.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_CamposLocacion : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_ventana;
    // Belongs to m_ventana, so it is valid only from mostrar() until cleanup() destroys the
    // window.
    QLineEdit *m_otro = nullptr;

    // A window with the field and another field to move the focus to; the field has the focus.
    template<typename Campo>
    Campo *mostrar(Campo *campo)
    {
        // The window becomes the owner of the field passed in, even when activation fails below.
        // Tests create fields with a bare new and must not delete them.
        m_ventana = std::make_unique<QWidget>();
        auto *columna = new QVBoxLayout(m_ventana.get());
        campo->setParent(m_ventana.get());
        m_otro = new QLineEdit(m_ventana.get());
        columna->addWidget(campo);
        columna->addWidget(m_otro);
        m_ventana->show();
        // Focus changes and key handling need an active window. The null result lets the calling
        // test stop at its QVERIFY instead of failing later on a missing focus event.
        if (!QTest::qWaitForWindowActive(m_ventana.get()))
            return nullptr;
        return campo;
    }

    // A field has either a single-line input or a multi-line editor, and a null m_linea means the
    // editor is in use. The cast gives both branches of the conditional a common type, since the
    // two widget pointers don't convert to each other.
    static QWidget *entrada(CampoLocacion &campo)
    {
        return campo.m_linea ? static_cast<QWidget *>(campo.m_linea) : campo.m_editor;
    }

    // Everything in the input replaced by `texto`, typed; a line break is the Return key.
    static void reescribir(QWidget *entrada, const QString &texto)
    {
        entrada->setFocus();
        // Ctrl+A and Backspace empty the input the way a user would, so the field sees edits and
        // not a programmatic setText(). With an empty `texto` the split below yields one empty
        // string and the input simply stays empty.
        QTest::keyClick(entrada, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(entrada, Qt::Key_Backspace);
        const QStringList lineas = texto.split(u'\n');
        // Return goes between pieces only: "Casa \n" splits into "Casa " and "", so Return is
        // pressed once and nothing is typed after it. In a single-line field that Return would
        // commit the value.
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            if (i > 0)
                QTest::keyClick(entrada, Qt::Key_Return);
            QTest::keyClicks(entrada, lineas.at(i));
        }
    }

    // Leaves the field by a real focus change, which is what makes it commit its text. It needs a
    // prior mostrar().
    void salir() { m_otro->setFocus(); }

private Q_SLOTS:
    // Runs after every test and every data row, so each row starts with its own window and field.
    void cleanup() { m_ventana.reset(); }

    // alEscribir lists what is saved while the field still has the focus, and alSalir what leaving
    // it adds. Every row starts from the value "Casa".
    void unTextoSeGuardaRecortadoSiCambia_data()
    {
        QTest::addColumn<bool>("largo");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("conReturn");
        QTest::addColumn<QStringList>("alEscribir");
        QTest::addColumn<QStringList>("alSalir");
        // Trimmed, this is "Casa" again, equal to the current value, so nothing is saved.
        QTest::newRow("solo espacios de más")
            << false << u"  Casa  "_s << false << QStringList() << QStringList();
        QTest::newRow("otro texto")
            << false << u"Casa roja "_s << false << QStringList() << QStringList {u"Casa roja"_s};
        // Emptying the field is a change like any other and is saved as one empty string, unlike
        // the rows that expect an empty list.
        QTest::newRow("vaciado") << false << QString() << false << QStringList()
                                 << QStringList {QString()};
        // Return commits at once in a single-line field. The empty last column checks that leaving
        // afterwards doesn't save the same text twice.
        QTest::newRow("Return guarda")
            << false << u"Casa azul"_s << true << QStringList {u"Casa azul"_s} << QStringList();
        // The trailing space and the line break are both trimmed, which leaves "Casa" and no save.
        QTest::newRow("varias líneas, solo espacios")
            << true << u"Casa \n"_s << false << QStringList() << QStringList();
        // The test types "rota" after Return, so the saved text is "Casa\nrota", and it is saved
        // only on leaving.
        QTest::newRow("Return es un salto de línea")
            << true << u"Casa"_s << true << QStringList() << QStringList {u"Casa\nrota"_s};
    }
    void unTextoSeGuardaRecortadoSiCambia()
    {
        QFETCH(bool, largo);
        QFETCH(QString, escrito);
        QFETCH(bool, conReturn);
        QFETCH(QStringList, alEscribir);
        QFETCH(QStringList, alSalir);

        CampoLocacion *campo = mostrar(new CampoLocacion(u"Nombre"_s, u"Casa"_s, {}, largo, 3, {}));
        QVERIFY(campo);
        QSignalSpy guardados(campo, &CampoLocacion::guardado);
        // The owner stores what it gets and gives it back, as the forms do.
        connect(campo, &CampoLocacion::guardado, campo, &CampoLocacion::setValor);
        reescribir(entrada(*campo), escrito);
        // In the long editor, the text typed after Return proves that the key inserted a line
        // break and didn't end the edit.
        if (conReturn) {
            QTest::keyClick(entrada(*campo), Qt::Key_Return);
            if (largo)
                QTest::keyClicks(entrada(*campo), u"rota"_s);
        }
        // Reads the spy at each call, so the second use below sees the earlier saves as well as
        // the new ones.
        const auto textos = [&guardados] {
            QStringList lista;
            for (const QList<QVariant> &senal : guardados)
                lista.append(senal.at(0).toString());
            return lista;
        };
        QCOMPARE(textos(), alEscribir);
        if (largo && conReturn)
            QCOMPARE(campo->texto(), u"Casa\nrota"_s);
        salir();
        // The spy accumulates, so the expected list is the saves made while typing followed by
        // those made on leaving. For "Return guarda" that is still just "Casa azul".
        QCOMPARE(textos(), alEscribir + alSalir);
    }

    // A value set by the owner during an edit must neither replace the typed text nor move the
    // cursor: typing " campo" afterwards still continues "Casa de".
    void elValorDelDuenoEsperaAQueElCampoSeSuelte()
    {
        CampoLocacion *campo = mostrar(new CampoLocacion(u"Nombre"_s, u"Casa"_s));
        QVERIFY(campo);
        reescribir(entrada(*campo), u"Casa de"_s);
        campo->setValor(u"Granero"_s);
        QCOMPARE(campo->texto(), u"Casa de"_s);
        QTest::keyClicks(entrada(*campo), u" campo"_s);
        QCOMPARE(campo->texto(), u"Casa de campo"_s);

        // Leaving saves the typed text; the owner's value shows once it changes again.
        QSignalSpy guardados(campo, &CampoLocacion::guardado);
        salir();
        QCOMPARE(guardados.size(), 1);
        QCOMPARE(guardados.at(0).at(0).toString(), u"Casa de campo"_s);
        QCOMPARE(campo->texto(), u"Casa de campo"_s);
        // The owner first accepts the saved text. This makes the "Granero" that follows a new
        // change, although the same word was already passed during the edit, and the field now
        // shows it because the focus is elsewhere.
        campo->setValor(u"Casa de campo"_s);
        QCOMPARE(campo->texto(), u"Casa de campo"_s);
        campo->setValor(u"Granero"_s);
        QCOMPARE(campo->texto(), u"Granero"_s);
    }

    // The minimums grow by 22 per row over a base of 34: 3 rows give 66 + 34 = 100, 10 give 254
    // and 12 give 298. The maximum is 260 until the minimum passes it, and from then on both are
    // equal, as with 12 rows.
    void elEditorLargoTieneSuAltura_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<int>("maximo");
        QTest::newRow("3 líneas") << 3 << 100 << 260;
        QTest::newRow("10 líneas") << 10 << 254 << 260;
        QTest::newRow("12 líneas") << 12 << 298 << 298;
    }
    void elEditorLargoTieneSuAltura()
    {
        QFETCH(int, filas);
        QFETCH(int, minimo);
        QFETCH(int, maximo);
        CampoLocacion *campo
            = mostrar(new CampoLocacion(u"Notas"_s, {}, {}, true, filas, u"Para el equipo"_s));
        QVERIFY(campo);
        QCOMPARE(campo->m_marco->minimumHeight(), minimo);
        QCOMPARE(campo->m_marco->maximumHeight(), maximo);
        // The layout picks the actual height, so only its range is checked.
        QVERIFY(campo->m_marco->height() >= minimo && campo->m_marco->height() <= maximo);
        // The help line is there, wrapping, under the label.
        const QList<QLabel *> rotulos = campo->findChildren<QLabel *>();
        // One label is the field's name and the other the help text. They are told apart by child
        // order, so a label added before the help would shift the index used below.
        QCOMPARE(rotulos.size(), 2);
        QVERIFY(rotulos.at(1)->wordWrap());
    }

    // Numbers show at most two decimals, without trailing zeros, using the locale's own
    // separators: 12.357 becomes "12.36", and 1234.5 is "1,234.5" or "1.234,5".
    void unNumeroSeEscribeEnElIdiomaDelUsuario_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entero") << u"es_MX"_s << 12.0 << u"12"_s;
        QTest::newRow("una cifra") << u"es_MX"_s << 12.5 << u"12.5"_s;
        QTest::newRow("redondeado a dos") << u"es_MX"_s << 12.357 << u"12.36"_s;
        QTest::newRow("miles") << u"es_MX"_s << 1234.5 << u"1,234.5"_s;
        QTest::newRow("coma decimal") << u"de_DE"_s << 1234.5 << u"1.234,5"_s;
    }
    void unNumeroSeEscribeEnElIdiomaDelUsuario()
    {
        QFETCH(QString, idioma);
        QFETCH(double, numero);
        QFETCH(QString, texto);
        auto *campo = new CampoNumero(u"Precio"_s, numero);
        // The field is built first and gets its locale afterwards, so it has to rewrite text it
        // already shows. Setting the locale explicitly also keeps the test independent of the
        // machine's language.
        campo->setLocale(QLocale(idioma));
        QVERIFY(mostrar(campo));
        QCOMPARE(campo->m_linea->text(), texto);
    }

    // In the guardados column, an empty list means nothing was saved, while a list holding
    // `ninguno` means one save that clears the number.
    void unNumeroSeLeeAlConfirmar_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<std::optional<double>>("valor");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<QList<std::optional<double>>>("guardados");
        QTest::addColumn<QString>("mostrado");
        using Lista = QList<std::optional<double>>;
        // A typed empty optional is needed because each value streamed into a row must have
        // exactly the column's type, which std::nullopt hasn't.
        const std::optional<double> ninguno;
        QTest::newRow("con puntos de miles")
            << u"de_DE"_s << ninguno << u"1.234,5"_s << Lista {1234.5} << u"1.234,5"_s;
        QTest::newRow("vacío sin valor")
            << u"es_MX"_s << ninguno << QString() << Lista {} << QString();
        QTest::newRow("vaciado") << u"es_MX"_s << std::optional(150.0) << QString()
                                 << Lista {ninguno} << QString();
        // Text that can't be read as a number is dropped on leaving: the field goes back to "150"
        // and the owner hears nothing.
        QTest::newRow("ilegible") << u"es_MX"_s << std::optional(150.0) << u"abc"_s << Lista {}
                                  << u"150"_s;
        // The comparison is between numbers, not texts: "150.00" reads as 150, so nothing is saved
        // and the display returns to its usual form.
        QTest::newRow("el mismo") << u"es_MX"_s << std::optional(150.0) << u"150.00"_s << Lista {}
                                  << u"150"_s;
    }
    void unNumeroSeLeeAlConfirmar()
    {
        QFETCH(QString, idioma);
        QFETCH(std::optional<double>, valor);
        QFETCH(QString, escrito);
        QFETCH(QList<std::optional<double>>, guardados);
        QFETCH(QString, mostrado);
        auto *campo = new CampoNumero(u"Precio"_s, valor);
        campo->setLocale(QLocale(idioma));
        QVERIFY(mostrar(campo));
        QList<std::optional<double>> recibidos;
        connect(campo, &CampoNumero::guardado, this,
                [&recibidos](std::optional<double> numero) { recibidos.append(numero); });
        campo->m_linea->setFocus();
        QTest::keyClick(campo->m_linea, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo->m_linea, Qt::Key_Backspace);
        QTest::keyClicks(campo->m_linea, escrito);
        salir();
        QCOMPARE(recibidos, guardados);
        QCOMPARE(campo->m_linea->text(), mostrado);
    }

    void unNumeroSigueAlIdiomaQueCambia()
    {
        auto *campo = new CampoNumero(u"Precio"_s, 1234.5);
        campo->setLocale(QLocale(u"es_MX"_s));
        QVERIFY(mostrar(campo));
        QCOMPARE(campo->m_linea->text(), u"1,234.5"_s);
        // The field is left first, so the locale changes while nobody is editing it.
        salir();
        campo->setLocale(QLocale(u"de_DE"_s));
        QCOMPARE(campo->m_linea->text(), u"1.234,5"_s);
        // Return commits too, read in the new locale.
        QSignalSpy guardados(campo, &CampoNumero::guardado);
        campo->m_linea->setFocus();
        // Typing over the selection replaces it, so no Backspace is needed here.
        QTest::keyClick(campo->m_linea, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo->m_linea, u"2,5"_s);
        QTest::keyClick(campo->m_linea, Qt::Key_Return);
        QCOMPARE(guardados.size(), 1);
        QCOMPARE(guardados.at(0).at(0).value<std::optional<double>>(), std::optional(2.5));
    }

    // An empty `hora` means the row expects the button for no time. An absent value, an empty
    // string, unreadable text and an out-of-range time must all end there.
    void unaHoraSeMuestraSiSeLee_data()
    {
        QTest::addColumn<std::optional<QString>>("valor");
        QTest::addColumn<QString>("hora");
        QTest::newRow("con segundos") << std::optional(u"18:30:00"_s) << u"18:30"_s;
        QTest::newRow("corta") << std::optional(u"07:05"_s) << u"07:05"_s;
        QTest::newRow("vacía") << std::optional(QString()) << QString();
        QTest::newRow("no es hora") << std::optional(u"x"_s) << QString();
        QTest::newRow("fuera de rango") << std::optional(u"25:99"_s) << QString();
        QTest::newRow("ninguna") << std::optional<QString>() << QString();
    }
    void unaHoraSeMuestraSiSeLee()
    {
        QFETCH(std::optional<QString>, valor);
        QFETCH(QString, hora);
        CampoHora *campo = mostrar(new CampoHora(valor));
        QVERIFY(campo);
        // isVisible() is true only inside a shown window, which mostrar() has ensured. The
        // selector and the clear button appear together, and the no-time button takes their place.
        QCOMPARE(campo->m_selector->isVisible(), !hora.isEmpty());
        QCOMPARE(campo->m_borrar->isVisible(), !hora.isEmpty());
        QCOMPARE(campo->m_sinHora->isVisible(), hora.isEmpty());
        if (!hora.isEmpty())
            QCOMPARE(campo->m_selector->time().toString(u"HH:mm"_s), hora);
        else
            QCOMPARE(campo->m_sinHora->text(), u"--:--"_s);
    }

    void unaHoraSeGuardaAlMomento()
    {
        CampoHora *campo = mostrar(new CampoHora(std::nullopt));
        QVERIFY(campo);
        QList<std::optional<QString>> guardados;
        connect(campo, &CampoHora::guardado, this,
                [&guardados](const std::optional<QString> &hora) { guardados.append(hora); });

        // With no time set, one click saves 08:00 as the starting time.
        QTest::mouseClick(campo->m_sinHora, Qt::LeftButton);
        QCOMPARE(guardados, (QList<std::optional<QString>> {u"08:00"_s}));
        // The field shows what its owner gives back, not what it saved.
        QVERIFY(campo->m_sinHora->isVisible());

        // A value coming from the owner updates the display without being saved back, so the count
        // stays at 1.
        campo->setValor(u"18:30:00"_s);
        QVERIFY(campo->m_selector->isVisible());
        QCOMPARE(guardados.size(), 1);
        campo->m_selector->setFocus();
        // The Up key steps the current section. With the minutes selected, 18:30 becomes 18:31 and
        // is saved at once, without leaving the field and without seconds.
        campo->m_selector->setCurrentSection(QDateTimeEdit::MinuteSection);
        QTest::keyClick(campo->m_selector, Qt::Key_Up);
        QCOMPARE(guardados.size(), 2);
        QCOMPARE(guardados.at(1), std::optional(u"18:31"_s));

        QTest::mouseClick(campo->m_borrar, Qt::LeftButton);
        QCOMPARE(guardados.size(), 3);
        // Clearing hands over an absent value, not an empty string.
        QCOMPARE(guardados.at(2), std::optional<QString>());
        campo->setValor(std::nullopt);
        QVERIFY(campo->m_sinHora->isVisible());
        QVERIFY(!campo->m_selector->isVisible());
    }
};

REGISTRAR_PRUEBA(tst_CamposLocacion)
#include "tst_CamposLocacion.moc"
