/*
 * Exercises the sheet that creates, edits and deletes a calendar banner, from typed input to the
 * JSON record it hands back. A test builds a calendar, opens a Sheet on a new or an existing
 * banner, works the widgets found by object name, and then looks at what the save and delete
 * callbacks collected and whether the view closed. Alerts go through the test desktop held by the
 * test class, which is reset before each test function so that no answer carries over.
 */
#include "calendario/BannerVista.h"

#include "AlertasPrueba.h"
#include "EscritorioPrueba.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A calendar of no lines: one stored banner on 5 November 2025, a day since made "libre".
CalendarioRodaje calendario(const QJsonObject &banner = {})
{
    QJsonObject configuracion {
        {u"calendario_fecha_inicio_prod"_s, u"2025-11-03"_s},
        {u"calendario_dias_especiales"_s, QJsonObject {{u"2025-11-05"_s, u"libre"_s}}},
    };
    // Without a banner the key is left out altogether, so sheets for new banners start from a
    // calendar that stores none. A banner keeps the date it was given, if any; only one dated
    // 2025-11-05 falls on the special day.
    if (!banner.isEmpty())
        configuracion.insert(u"calendario_banners"_s, QJsonArray {banner});
    return CalendarioRodaje({}, configuracion, {});
}

// Holds an open view together with what it reported. The two lists are declared before the view,
// so they are built before it and destroyed after it, and its callbacks do not outlive them.
struct Sheet
{
    QList<QJsonObject> guardados;
    QStringList borrados;
    std::unique_ptr<BannerVista> vista;

    // The callbacks capture this, so a Sheet must stay where it was built; the tests keep it as a
    // local and do not move it.
    Sheet(const BannerEditando &editando, const CalendarioRodaje &cal)
        : vista(std::make_unique<BannerVista>(
            editando, cal, [this](const QJsonObject &r) { guardados.append(r); },
            [this](const QString &id) { borrados.append(id); }))
    {
        vista->show();
    }

    // Looks the widget up by type and object name, and gives null when there is none, which is how
    // a test proves that a button is absent.
    template<typename T>
    T *hijo(const QString &nombre) const
    {
        return vista->findChild<T *>(nombre);
    }
    QLineEdit *campo(const QString &nombre) const { return hijo<QLineEdit>(nombre); }
};

} // namespace

class tst_BannerVista : public QObject
{
    Q_OBJECT

    // The application's alerts are answered here.
    EscritorioPrueba m_escritorio;

private Q_SLOTS:
    void init() { m_escritorio.reiniciar(); }
    // Runs after each test function and data row, failed ones included, so an alert left open by
    // one does not reach the next.
    void cleanup()
    {
        for (QWidget *ventana : QApplication::topLevelWidgets())
            if (auto *alerta = qobject_cast<QMessageBox *>(ventana))
                alerta->close();
    }

    // Expected results by row: minutes are padded to two digits, so 2 and 5 give 2:05, and they
    // stop at 59 without carrying, so 75 gives 0:59 and not 1:15. Negative, non-numeric or
    // overflowing input counts as zero. Only when both fields are empty is the time empty too; a
    // lone letter already gives 0:00.
    void elTiempoQueSeEscribe_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("minutos");
        QTest::addColumn<QString>("tiempo");
        QTest::newRow("2 y 5") << u"2"_s << u"5"_s << u"2:05"_s;
        QTest::newRow("sin horas, 75") << QString() << u"75"_s << u"0:59"_s;
        QTest::newRow("letra") << u"x"_s << QString() << u"0:00"_s;
        QTest::newRow("nada") << QString() << QString() << QString();
        QTest::newRow("negativas") << u"-2"_s << u"5"_s << u"0:05"_s;
        QTest::newRow("con signo") << u"+2"_s << u"30"_s << u"2:30"_s;
        QTest::newRow("enormes") << u"99999999999"_s << u"1"_s << u"0:01"_s;
        QTest::newRow("minutos negativos") << u"1"_s << u"-5"_s << u"1:00"_s;
    }

    // Typed into the real fields, then saved with Return in the text field.
    void elTiempoQueSeEscribe()
    {
        QFETCH(QString, horas);
        QFETCH(QString, minutos);
        QFETCH(QString, tiempo);
        Sheet hoja(BannerEditando::nuevoEn(std::nullopt), calendario());
        QTest::keyClicks(hoja.campo(u"horas"_s), horas);
        QTest::keyClicks(hoja.campo(u"minutos"_s), minutos);
        QTest::keyClicks(hoja.campo(u"texto"_s), u"Almuerzo"_s);
        QTest::keyClick(hoja.campo(u"texto"_s), Qt::Key_Return);
        // Checked before first(), which must not be called on an empty list.
        QCOMPARE(hoja.guardados.size(), 1);
        const QJsonObject registro = hoja.guardados.first();
        QCOMPARE(registro.value(u"tiempoEstimado").toString(), tiempo);
        QCOMPARE(registro.value(u"texto").toString(), u"Almuerzo"_s);
        QCOMPARE(registro.value(u"color").toString(), u"#8b5e3c"_s);
        // A missing key reads as undefined, which isNull() does not accept, so the record must
        // carry colorTexto as an explicit null while the text colour is automatic.
        QVERIFY(registro.value(u"colorTexto").isNull());
        // A new banner from the column carries a null date; the sheet closed.
        QVERIFY(registro.contains(u"fecha"));
        QVERIFY(registro.value(u"fecha").isNull());
        QVERIFY(registro.value(u"id").toString().startsWith(u'b'));
        QVERIFY(!hoja.vista->isVisible());
    }

    // Only a time of two pieces fills the fields; 90 and 1:2:3 leave both of them empty.
    void unTiempoGuardadoLlenaLosCampos_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("minutos");
        QTest::newRow("1:30") << u"1:30"_s << u"1"_s << u"30"_s;
        QTest::newRow("sin dos puntos") << u"90"_s << QString() << QString();
        QTest::newRow("tres piezas") << u"1:2:3"_s << QString() << QString();
    }

    void unTiempoGuardadoLlenaLosCampos()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, horas);
        QFETCH(QString, minutos);
        const QJsonObject banner {{u"id"_s, u"b1"_s},
                                  {u"texto"_s, u"Comida"_s},
                                  {u"tiempoEstimado"_s, guardado},
                                  {u"color"_s, u"#112233"_s},
                                  {u"colorTexto"_s, u"#000000"_s},
                                  {u"fecha"_s, QJsonValue()}};
        const CalendarioRodaje cal = calendario(banner);
        // The banner is looked up by id in the same calendar that the sheet receives.
        Sheet hoja(BannerEditando::existente(u"b1"_s, cal), cal);
        QCOMPARE(hoja.hijo<QLabel>(u"titulo"_s)->text(), u"Editar banner"_s);
        QCOMPARE(hoja.campo(u"horas"_s)->text(), horas);
        QCOMPARE(hoja.campo(u"minutos"_s)->text(), minutos);
        QCOMPARE(hoja.campo(u"texto"_s)->text(), u"Comida"_s);
        QTest::mouseClick(hoja.hijo<QPushButton>(u"guardar"_s), Qt::LeftButton);
        QCOMPARE(hoja.guardados.size(), 1);
        const QJsonObject registro = hoja.guardados.first();
        // What the fields show is what is stored again; an existing banner never moves.
        QCOMPARE(registro.value(u"tiempoEstimado").toString(),
                 horas.isEmpty() ? QString() : guardado);
        QVERIFY(!registro.contains(u"fecha"));
        QCOMPARE(registro.value(u"color").toString(), u"#112233"_s);
        QCOMPARE(registro.value(u"colorTexto").toString(), u"#000000"_s);
    }

    void automaticoQuitaOPoneElColorDelTexto()
    {
        Sheet hoja(BannerEditando::nuevoEn(u"2025-11-04"_s), calendario());
        auto *automatico = hoja.hijo<QCheckBox>(u"automatico"_s);
        QVERIFY(automatico->isChecked());
        QTest::mouseClick(automatico, Qt::LeftButton);
        QVERIFY(!automatico->isChecked());
        // Switching automatic off sets white in the edited state at once, before anything is
        // saved.
        QCOMPARE(hoja.vista->editando().colorTexto, std::optional(u"#ffffff"_s));
        QTest::keyClicks(hoja.campo(u"texto"_s), u"Viaje al set"_s);
        QTest::mouseClick(hoja.hijo<QPushButton>(u"guardar"_s), Qt::LeftButton);
        QCOMPARE(hoja.guardados.size(), 1);
        QCOMPARE(hoja.guardados.first().value(u"colorTexto").toString(), u"#ffffff"_s);
        QCOMPARE(hoja.guardados.first().value(u"fecha").toString(), u"2025-11-04"_s);

        const QJsonObject banner {
            {u"id"_s, u"b2"_s}, {u"texto"_s, u"Comida"_s}, {u"colorTexto"_s, u"#000000"_s}};
        const CalendarioRodaje cal = calendario(banner);
        // The opposite direction: a stored text colour opens with the box unchecked, and checking
        // it must save a null under the key instead of dropping the key.
        Sheet otra(BannerEditando::existente(u"b2"_s, cal), cal);
        auto *otroAutomatico = otra.hijo<QCheckBox>(u"automatico"_s);
        QVERIFY(!otroAutomatico->isChecked());
        QTest::mouseClick(otroAutomatico, Qt::LeftButton);
        QTest::mouseClick(otra.hijo<QPushButton>(u"guardar"_s), Qt::LeftButton);
        QCOMPARE(otra.guardados.size(), 1);
        QVERIFY(otra.guardados.first().contains(u"colorTexto"));
        QVERIFY(otra.guardados.first().value(u"colorTexto").isNull());
        // A record without colour starts on the default one.
        QCOMPARE(otra.guardados.first().value(u"color").toString(), u"#8b5e3c"_s);
    }

    void elSelectorDeColorEscribeHex()
    {
        Sheet hoja(BannerEditando::nuevoEn(std::nullopt), calendario());
        // Starts as true so that the final check fails if the dialog was never inspected. It is
        // shared with the callback, which keeps its own reference.
        auto alfa = std::make_shared<bool>(true);
        AlertasPrueba::alAparecer([alfa](QWidget *modal) {
            auto *selector = qobject_cast<QColorDialog *>(modal);
            // A modal window that is not the colour dialog is left alone, and false reports that
            // it was not answered.
            if (!selector)
                return false;
            *alfa = selector->testOption(QColorDialog::ShowAlphaChannel);
            selector->setCurrentColor(QColor(0x12, 0xab, 0xef));
            selector->accept();
            return true;
        });
        QTest::mouseClick(hoja.hijo<QToolButton>(u"color"_s), Qt::LeftButton);
        // The components 0x12, 0xab and 0xef become six lower-case hex digits, with no alpha part.
        QCOMPARE(hoja.vista->editando().color, u"#12abef"_s);
        QVERIFY(!*alfa);
    }

    // The two rows differ in the button only: spaces and a tab keep it disabled, while line breaks
    // enable it. Saving must be refused in both cases.
    void unTextoEnBlanco_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("espacios") << u"   \t "_s << false;
        QTest::newRow("saltos") << u"\n\n"_s << true;
    }

    void unTextoEnBlanco()
    {
        QFETCH(QString, texto);
        QFETCH(bool, habilitado);
        Sheet hoja(BannerEditando::nuevoEn(std::nullopt), calendario());
        auto *guardar = hoja.hijo<QPushButton>(u"guardar"_s);
        QVERIFY(!guardar->isEnabled());
        // insert() puts the line breaks straight into the field, where simulated typing would send
        // them as key presses.
        if (texto.contains(u'\n'))
            hoja.campo(u"texto"_s)->insert(texto);
        else
            QTest::keyClicks(hoja.campo(u"texto"_s), texto);
        QCOMPARE(guardar->isEnabled(), habilitado);
        // Return and the button are separate ways to save, so both are tried; neither may store a
        // record or close the sheet.
        QTest::keyClick(hoja.campo(u"texto"_s), Qt::Key_Return);
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(hoja.guardados.isEmpty());
        QVERIFY(hoja.vista->isVisible());
    }

    // The banner sits on 2025-11-05, which calendario() marks as libre. Saving must raise the
    // alert and leave the sheet open with nothing stored.
    void unDiaLibreRechazaElBanner()
    {
        const QJsonObject banner {
            {u"id"_s, u"b3"_s}, {u"texto"_s, u"Comida"_s}, {u"fecha"_s, u"2025-11-05"_s}};
        const CalendarioRodaje cal = calendario(banner);
        Sheet hoja(BannerEditando::existente(u"b3"_s, cal), cal);
        // Set up before the click, since the alert is raised while the click is being handled.
        const auto alerta = AlertasPrueba::responder(m_escritorio);
        QTest::mouseClick(hoja.hijo<QPushButton>(u"guardar"_s), Qt::LeftButton);
        QVERIFY(alerta->mostrada);
        QCOMPARE(alerta->texto,
                 u"No se pueden agendar escenas ni banners en un día libre o de viaje."_s);
        QVERIFY(hoja.guardados.isEmpty());
        QVERIFY(hoja.vista->isVisible());
    }

    void borrarSoloParaUnBannerQueExiste()
    {
        Sheet nueva(BannerEditando::nuevoEn(std::nullopt), calendario());
        QCOMPARE(nueva.hijo<QLabel>(u"titulo"_s)->text(), u"Nuevo banner"_s);
        QVERIFY(!nueva.hijo<QPushButton>(u"borrar"_s));

        const QJsonObject banner {{u"id"_s, u"b4"_s}, {u"texto"_s, u"Comida"_s}};
        const CalendarioRodaje cal = calendario(banner);
        Sheet hoja(BannerEditando::existente(u"b4"_s, cal), cal);
        QTest::mouseClick(hoja.hijo<QPushButton>(u"borrar"_s), Qt::LeftButton);
        // Deleting reports the id alone, exactly once, and closes the sheet without also saving.
        QCOMPARE(hoja.borrados, QStringList {u"b4"_s});
        QVERIFY(hoja.guardados.isEmpty());
        QVERIFY(!hoja.vista->isVisible());
    }

    // Text is typed first so that there is something to lose: Escape must discard it without
    // reaching either callback.
    void escapeCierraSinGuardar()
    {
        Sheet hoja(BannerEditando::nuevoEn(std::nullopt), calendario());
        QTest::keyClicks(hoja.campo(u"texto"_s), u"Almuerzo"_s);
        QTest::keyClick(hoja.campo(u"texto"_s), Qt::Key_Escape);
        QVERIFY(!hoja.vista->isVisible());
        QVERIFY(hoja.guardados.isEmpty());
        QVERIFY(hoja.borrados.isEmpty());
    }

    // The calendar holds no banners, so b9 cannot be found. The result is still marked as
    // existing, with empty text, the default colour and no date, rather than turning into a new
    // banner.
    void unIdQueYaNoExisteVuelveSinFecha()
    {
        const CalendarioRodaje cal = calendario();
        const BannerEditando editando = BannerEditando::existente(u"b9"_s, cal);
        QVERIFY(!editando.nuevo);
        QVERIFY(editando.texto.isEmpty());
        QCOMPARE(editando.color, u"#8b5e3c"_s);
        QVERIFY(!editando.fecha);
    }
};

REGISTRAR_PRUEBA(tst_BannerVista)
#include "tst_BannerVista.moc"
