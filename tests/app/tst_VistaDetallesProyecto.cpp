#include "ajustes/VistaDetallesProyecto.h"

#include "EntornoSesion.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "menus/EjecutarMenu.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using E = EntornoSesion;

namespace {

const QStringList escena {"INT. CASA - DIA", "Ana entra."};

// The recorded request keeps its body as text under "cuerpo". Text that is not a JSON object gives
// an empty object, so a later value() yields undefined, which differs from an explicit null.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Looks a descendant up by object name and type, so renaming a widget in the sheet breaks these
// tests. The result is null when the name or the type does not match. The default QWidget is
// enough for checks of visibility or enabled state.
template<typename T = QWidget>
T *control(const QWidget &hoja, const char *nombre)
{
    return hoja.findChild<T *>(QLatin1String(nombre));
}

// Replaces the field's content through key events: select all, delete, then type. A failed QVERIFY
// returns only from this helper, and the calling test carries on.
void escribir(QLineEdit *campo, const QString &texto)
{
    QVERIFY(campo);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Backspace);
    if (texto.isEmpty())
        return;
    // One key event for the whole text, so letters beyond ASCII arrive as typed.
    QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, texto, Qt::NoModifier);
}

// Picks the row with that label from the picker's popup, by keyboard.
void elegir(QComboBox *lista, const QString &etiqueta)
{
    QVERIFY(lista);
    const int destino = lista->findText(etiqueta);
    QVERIFY(destino >= 0);
    lista->setFocus();
    // A stored code without a row leaves the index at -1, so Home first gives the arrow keys a row
    // to start from.
    if (lista->currentIndex() < 0)
        QTest::keyClick(lista, Qt::Key_Home);
    // One of the two loops runs, depending on which side the target lies. Both rely on each key
    // press moving the index; a list that ignored the keys would never end them.
    while (lista->currentIndex() < destino)
        QTest::keyClick(lista, Qt::Key_Down);
    while (lista->currentIndex() > destino)
        QTest::keyClick(lista, Qt::Key_Up);
}

} // namespace

// The project details sheet over a real editor window: what it loads from the session, what it
// accepts as a running time and what "Guardar" sends to the stand-in or writes to a local file.
class tst_VistaDetallesProyecto : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window under test. Another abrir() replaces it, so a sheet pointer from the earlier
    // call must not be used afterwards.
    std::unique_ptr<EditorNativo> m_editor;

    // Returns null when the editor does not appear in time or the sheet is not shown, so callers
    // check the pointer first. On a second call the new editor is built before the assignment
    // destroys the old one.
    VistaDetallesProyecto *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        // The inner editor is not there as soon as the window is shown, and the menu command must
        // wait for it.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        EjecutarMenu::ejecutar(
            ElementoMenuEditor::Tipo::registrada(QStringLiteral("detallesProyecto")),
            &m_editor->control(), {});
        auto *hoja = qobject_cast<VistaDetallesProyecto *>(
            m_editor->hojas().mostrada(QStringLiteral("detallesProyecto")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    // Asks the host by key instead of keeping a sheet pointer, so it can still be called once the
    // sheet has closed.
    bool hojaAbierta() const
    {
        return m_editor->hojas().mostrada(QStringLiteral("detallesProyecto")) != nullptr;
    }

    QJsonArray parches(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo), "PATCH");
    }

    // Types the running time and saves; the body the stand-in received.
    QJsonObject guardarCon(const QString &codigo, VistaDetallesProyecto &hoja,
                           const QString &duracion)
    {
        escribir(control<QLineEdit>(hoja, "duracion"), duracion);
        QTest::mouseClick(control<QPushButton>(hoja, "guardar"), Qt::LeftButton);
        // The sheet closing is the sign that the save succeeded. On a timeout the empty object
        // makes the caller's comparisons fail, even those that expect null.
        if (!QTest::qWaitFor([this] { return !hojaAbierta(); }, 10000))
            return {};
        const QJsonArray enviados = parches(codigo);
        // A test may save the same script twice, so the last PATCH is the one that belongs to this
        // call.
        return enviados.isEmpty() ? QJsonObject() : cuerpoDe(enviados.last());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaDetallesProyecto").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    // The editor goes first, then the script held by the shared Navegacion object, which outlives
    // the test and would otherwise carry over into the next one.
    void cleanup()
    {
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void cargaLosDetallesDeLaSesion()
    {
        VistaDetallesProyecto *hoja
            = abrir(m_entorno.crearGuion(escena,
                                         {{"numeroTratamiento", "2º borrador"},
                                          {"formato", "serie"},
                                          {"tipoProyecto", "telenovela"},
                                          {"duracionMinutos", 45}}));
        QVERIFY(hoja);
        QCOMPARE(hoja->width(), 440);
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QCOMPARE(control<QLineEdit>(*hoja, "numero")->text(), u"2º borrador");
        QCOMPARE(control<QLineEdit>(*hoja, "numero")->placeholderText(), u"ej. 1er borrador");
        QCOMPARE(control<QComboBox>(*hoja, "formato")->currentText(), u"Serie");
        // A code the table lacks selects nothing.
        QCOMPARE(control<QComboBox>(*hoja, "tipo")->currentIndex(), -1);
        // Row 0 means that no value is set. That is a different state from index -1, which means a
        // stored code has no row.
        QCOMPARE(control<QComboBox>(*hoja, "tipo")->itemText(0), u"Selecciona…");
        QCOMPARE(control<QLineEdit>(*hoja, "duracion")->text(), u"45");
        QVERIFY(!control(*hoja, "mensaje")->isVisible());
        QCOMPARE(control<QPushButton>(*hoja, "guardar")->text(), u"Guardar");
    }

    // Both ends of the range, 1 and 600, are accepted. The QJsonValue column lets one table hold
    // numbers and the null that a blank field sends.
    void laDuracionSeLeeComoNumeroEntero_data()
    {
        QTest::addColumn<QString>("duracion");
        QTest::addColumn<QJsonValue>("enviada");
        QTest::newRow("con espacios") << " 90 " << QJsonValue(90);
        QTest::newRow("con signo") << "+90" << QJsonValue(90);
        QTest::newRow("uno") << "1" << QJsonValue(1);
        QTest::newRow("seiscientos") << "600" << QJsonValue(600);
        QTest::newRow("vacía") << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("sólo espacios") << "   " << QJsonValue(QJsonValue::Null);
    }
    void laDuracionSeLeeComoNumeroEntero()
    {
        QFETCH(QString, duracion);
        // The script starts at 30, which no row expects, so an unchanged value cannot pass, and
        // the blank rows have to replace a real number.
        const QString codigo = m_entorno.crearGuion(escena, {{"duracionMinutos", 30}});
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        const QJsonObject cuerpo = guardarCon(codigo, *hoja, duracion);
        QTEST(cuerpo.value("duracionMinutos"), "enviada");
        QVERIFY(cuerpo.contains("duracionMinutos"));
    }

    // 0 and 601 lie just outside the range, "9 0" has a space inside the number, and the twenty
    // nines exceed 64 bits. All of them must give the same message.
    void unaDuracionFueraDeRangoNoSeGuarda_data()
    {
        QTest::addColumn<QString>("duracion");
        for (const char *texto :
             {"0", "601", "-5", "1.5", "noventa", "9 0", "99999999999999999999"})
            QTest::newRow(texto) << texto;
    }
    void unaDuracionFueraDeRangoNoSeGuarda()
    {
        QFETCH(QString, duracion);
        const QString codigo = m_entorno.crearGuion(escena);
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        escribir(control<QLineEdit>(*hoja, "duracion"), duracion);
        auto *mensaje = control<QLabel>(*hoja, "mensaje");
        QVERIFY(mensaje->isVisible());
        QCOMPARE(mensaje->text(), u"La duración va de 1 a 600 minutos.");
        auto *guardar = control<QPushButton>(*hoja, "guardar");
        QVERIFY(!guardar->isEnabled());
        // Return in the field is another way to submit, and it must be refused just like the
        // disabled button.
        QTest::keyClick(control<QLineEdit>(*hoja, "duracion"), Qt::Key_Return);
        QVERIFY(hojaAbierta());
        QCOMPARE(parches(codigo).size(), 0);
        escribir(control<QLineEdit>(*hoja, "duracion"), "60");
        QVERIFY(!mensaje->isVisible());
        QVERIFY(guardar->isEnabled());
    }

    void elNumeroSeRecortaYSeCorta_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QJsonValue>("enviado");
        // The text is 49 letters plus an "e" with a combining accent: 51 code units but 50 visible
        // characters. With "z" added, only the "z" may be cut; a cut at 50 code units would lose
        // the accent.
        const QString cincuenta = QString(49, u'a') + QStringLiteral("e\u0301");
        QTest::newRow("51 caracteres") << cincuenta + "z" << QJsonValue(cincuenta);
        QTest::newRow("sólo espacios") << "    " << QJsonValue(QJsonValue::Null);
        QTest::newRow("con espacios") << "  Final  " << QJsonValue("Final");
    }
    void elNumeroSeRecortaYSeCorta()
    {
        QFETCH(QString, numero);
        const QString codigo = m_entorno.crearGuion(escena);
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        escribir(control<QLineEdit>(*hoja, "numero"), numero);
        // The 90 plays no part in the check; guardarCon needs a valid running time, or the save
        // would be blocked.
        const QJsonObject cuerpo = guardarCon(codigo, *hoja, "90");
        QTEST(cuerpo.value("numeroTratamiento"), "enviado");
    }

    // "Selecciona…" sends null; a code the table lacks goes back as it came.
    void losSelectoresEnvianSuCodigo()
    {
        const QString codigo
            = m_entorno.crearGuion(escena, {{"formato", "serie"}, {"tipoProyecto", "telenovela"}});
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(control<QComboBox>(*hoja, "formato"), "Selecciona…");
        QCOMPARE(hoja->formato(), QString());
        const QJsonObject cuerpo = guardarCon(codigo, *hoja, "");
        QCOMPARE(cuerpo.value("formato"), QJsonValue(QJsonValue::Null));
        QCOMPARE(cuerpo.value("tipoProyecto"), QJsonValue("telenovela"));

        // Opening again builds a new editor, so the sheet shows what the first save stored: the
        // null format comes back as row 0, not as -1.
        hoja = abrir(codigo);
        QVERIFY(hoja);
        QCOMPARE(control<QComboBox>(*hoja, "formato")->currentIndex(), 0);
        elegir(control<QComboBox>(*hoja, "formato"), "Largometraje");
        elegir(control<QComboBox>(*hoja, "tipo"), "Animación");
        const QJsonObject segundo = guardarCon(codigo, *hoja, "");
        QCOMPARE(segundo.value("formato"), QJsonValue("largometraje"));
        QCOMPARE(segundo.value("tipoProyecto"), QJsonValue("animacion"));
        QCOMPARE(m_editor->sesion().tipoProyecto(), QJsonValue("animacion"));
    }

    void mientrasGuardaDiceGuardando()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        // The 800 ms delay keeps the request pending long enough to see the busy state. The checks
        // after the click do not wait, so the button has to change during the click itself.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo)},
                                   {"estado", 200},
                                   {"cuerpo", QJsonObject {}},
                                   {"retrasoMs", 800},
                                   {"veces", 1}});
        auto *guardar = control<QPushButton>(*hoja, "guardar");
        QTest::mouseClick(guardar, Qt::LeftButton);
        QCOMPARE(guardar->text(), u"Guardando…");
        QVERIFY(!guardar->isEnabled());
        QVERIFY(control(*hoja, "cancelar")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
    }

    void unRechazoDejaLaHojaAbierta()
    {
        const QString codigo = m_entorno.crearGuion(escena, {{"numeroTratamiento", "Uno"}});
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        // The 500 reply is used once, and its message must reach the session's notice.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo)},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No se pudo."}}},
                                   {"veces", 1}});
        escribir(control<QLineEdit>(*hoja, "numero"), "Dos");
        QTest::mouseClick(control<QPushButton>(*hoja, "guardar"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->sesion().aviso().has_value(), 10000);
        QVERIFY(m_editor->sesion().aviso()->contains("No se pudo."));
        QVERIFY(hojaAbierta());
        // After a refusal the two sides differ on purpose: the sheet keeps the typed "Dos" for
        // another try, while the session stays at the stored "Uno".
        QCOMPARE(control<QLineEdit>(*hoja, "numero")->text(), u"Dos");
        QCOMPARE(m_editor->sesion().numeroTratamiento(), u"Uno");
        // Waits here because the button may recover a little after the notice appears.
        QTRY_VERIFY(control<QPushButton>(*hoja, "guardar")->isEnabled());
        QCOMPARE(control<QPushButton>(*hoja, "guardar")->text(), u"Guardar");
    }

    void unLectorSoloPuedeCancelar()
    {
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // Beto owns the script and opens it once before the token changes to Ana's, whose role is
        // "lector". The change must come before abrir(), or the sheet would open with the owner's
        // rights.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(!control(*hoja, "numero")->isEnabled());
        QVERIFY(!control(*hoja, "formato")->isEnabled());
        QVERIFY(!control(*hoja, "duracion")->isEnabled());
        QVERIFY(!control(*hoja, "guardar")->isEnabled());
        QTest::mouseClick(control<QPushButton>(*hoja, "cancelar"), Qt::LeftButton);
        QTRY_VERIFY(!hojaAbierta());
        // Cancelling must also clear the action's open mark, not just hide the sheet.
        QVERIFY(!m_editor->control().acciones().abierta(u"detallesProyecto"));
        QCOMPARE(parches(codigo).size(), 0);
    }

    // A local script takes the details at once and writes them into its file.
    void enUnGuionLocalCierraEnseguidaYLoGuardaElArchivo()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Detalles"));
        VistaDetallesProyecto *hoja = abrir(codigo);
        QVERIFY(hoja);
        escribir(control<QLineEdit>(*hoja, "numero"), "Tercero");
        elegir(control<QComboBox>(*hoja, "formato"), "Cortometraje");
        escribir(control<QLineEdit>(*hoja, "duracion"), "12");
        QTest::mouseClick(control<QPushButton>(*hoja, "guardar"), Qt::LeftButton);
        // Checked without waiting: with no server reply to wait for, the sheet closes within the
        // click.
        QVERIFY(!hojaAbierta());
        QCOMPARE(m_editor->sesion().numeroTratamiento(), u"Tercero");
        QCOMPARE(m_editor->sesion().duracionMinutos(), std::optional<int>(12));

        // The code of a local script is "archivo:" followed by its path, so dropping the prefix
        // gives the file to read.
        const QString ruta = codigo.mid(QStringLiteral("archivo:").size());
        // Reads the file afresh on each call. If it cannot be opened, the empty object lets the
        // polling comparison try again.
        const auto leido = [ruta] {
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly))
                return QJsonObject();
            return LectorGuion::leer(archivo.readAll());
        };
        // The file is written some time after the session changes, hence the long wait. The next
        // two checks do not wait, so they count on the details being written together.
        QTRY_COMPARE_WITH_TIMEOUT(leido().value("numeroTratamiento"), QJsonValue("Tercero"), 15000);
        QCOMPARE(leido().value("formato"), QJsonValue("cortometraje"));
        QCOMPARE(leido().value("duracionMinutos"), QJsonValue(12));
        QCOMPARE(m_entorno.servicio.peticiones(QString(), "PATCH").size(), 0);
    }

    // Parsing and validity are separate answers. "-0" parses to 0 and the 64-bit maximum to
    // itself, yet both are out of range; one more than that maximum is no number at all. Empty
    // text is no number but valid, as it clears the value. Tabs and no-break spaces are trimmed, a
    // line break is not.
    void minutos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("minutos"); // -1: no number
        QTest::addColumn<bool>("valida");
        QTest::newRow("tabuladores") << "\t90\t" << qint64(90) << true;
        QTest::newRow("espacio sin corte") << "\u00a090" << qint64(90) << true;
        QTest::newRow("salto de línea") << "90\n" << qint64(-1) << false;
        QTest::newRow("signo menos") << "-0" << qint64(0) << false;
        QTest::newRow("máximo de 64 bits")
            << "9223372036854775807" << qint64(9223372036854775807) << false;
        QTest::newRow("más allá de 64 bits") << "9223372036854775808" << qint64(-1) << false;
        QTest::newRow("vacío") << "" << qint64(-1) << true;
    }
    void minutos()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, minutos);
        const std::optional<std::int64_t> leidos = VistaDetallesProyecto::minutos(texto);
        // The -1 in the table stands for an empty optional, so this table cannot describe text
        // that parses to a negative number.
        QCOMPARE(leidos.has_value(), minutos >= 0);
        if (leidos)
            QCOMPARE(qint64(*leidos), minutos);
        QTEST(VistaDetallesProyecto::duracionValida(texto), "valida");
    }
};

REGISTRAR_PRUEBA(tst_VistaDetallesProyecto)
#include "tst_VistaDetallesProyecto.moc"
