#include "ajustes/VistaEncabezados.h"

#include "EntornoSesion.h"

#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "menus/EjecutarMenu.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using E = EntornoSesion;

namespace {

const QStringList escena {"INT. CASA - DIA", "Ana entra."};
// What the right header cell shows when the script has no settings of its own.
const QString porDefecto = QStringLiteral("{revisión}   {página}.");

// The service records a request's body as text, so it is parsed again here. A body that is not a
// JSON object gives an empty one.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Finds a child by type and object name, or null if either does not match. The default type is
// enough for clicking or asking whether a control is enabled.
template<typename T = QWidget>
T *control(const QWidget &hoja, const QString &nombre)
{
    return hoja.findChild<T *>(nombre);
}

// Cells are named zone, hyphen, side: "pie" and "centro" give "pie-centro".
QLineEdit *celda(const QWidget &hoja, const char *zona, const char *lado)
{
    return control<QLineEdit>(hoja, QLatin1String(zona) + u'-' + QLatin1String(lado));
}

// A null widget marks the test as failed, but QVERIFY returns only from this helper and the caller
// goes on.
void clic(QWidget *widget)
{
    QVERIFY(widget);
    // A check box can be much wider than its box and label, and a click on the empty part may not
    // toggle it. It is therefore clicked near the left edge, at half height.
    if (qobject_cast<QCheckBox *>(widget))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

// The header and footer sheet over a real editor of a service script: the cells it loads, where
// the insert buttons put a field, and what "Guardar" sends to the stand-in.
class tst_VistaEncabezados : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Replaced by each call to abrir() and destroyed in cleanup(), so an editor does not outlive
    // its test.
    std::unique_ptr<EditorNativo> m_editor;

    // Returns the sheet once it is exposed, or null if it was not opened. The caller does not own
    // it.
    VistaEncabezados *abrirHoja()
    {
        EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(QStringLiteral("encabezados")),
                               &m_editor->control(), {});
        auto *hoja = qobject_cast<VistaEncabezados *>(
            m_editor->hojas().mostrada(QStringLiteral("encabezados")));
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    VistaEncabezados *abrir(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        // The areas are registered on the new editor's control before the menu command for the
        // sheet is run.
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        // The inner editor appears some time after the window is shown, so it is waited for, up to
        // ten seconds, before opening the sheet.
        if (!QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000))
            return nullptr;
        return abrirHoja();
    }

    bool hojaAbierta() const
    {
        return m_editor->hojas().mostrada(QStringLiteral("encabezados")) != nullptr;
    }

    // The PATCH requests sent so far to this script's configuration. Their number shows whether a
    // save reached the service.
    QJsonArray parches(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaEncabezados").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }
    void cleanup()
    {
        // The editor goes first, so it is no longer alive when the current script is cleared from
        // the shared navigation.
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    void sinAjustesMuestraLaCasillaPorDefecto()
    {
        VistaEncabezados *hoja = abrir(m_entorno.crearGuion(escena));
        QVERIFY(hoja);
        QCOMPARE(hoja->width(), 640);
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        QCOMPARE(celda(*hoja, "encabezado", "derecha")->text(), porDefecto);
        // The mask leaves out the vertical alignment bits, which would otherwise spoil the
        // comparison.
        QCOMPARE(celda(*hoja, "encabezado", "derecha")->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(celda(*hoja, "pie", "centro")->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(celda(*hoja, "pie", "izquierda")->placeholderText(), u"Izquierda");
        for (const char *zona : {"encabezado", "pie"})
            for (const char *lado : {"izquierda", "centro"})
                QCOMPARE(celda(*hoja, zona, lado)->text(), QString());
        QCOMPARE(celda(*hoja, "pie", "derecha")->text(), QString());
        QVERIFY(control<QCheckBox>(*hoja, "sinPrimera")->isChecked());
        // No cell is active on opening, although the insert buttons already have a target.
        QVERIFY(!hoja->activa().has_value());
        QCOMPARE(control<QLabel>(*hoja, "explicacion")->text(),
                 u"Escribe lo que quieras en cada casilla e inserta campos que se llenan solos.");
    }

    // The field goes to the end of the cell being edited; before any cell was touched, to the
    // right header cell.
    void unCampoVaALaCasillaActiva()
    {
        VistaEncabezados *hoja = abrir(m_entorno.crearGuion(escena));
        QVERIFY(hoja);
        clic(control(*hoja, "insertar-Fecha"));
        QCOMPARE(celda(*hoja, "encabezado", "derecha")->text(), porDefecto + "{fecha}");

        clic(celda(*hoja, "pie", "izquierda"));
        QCOMPARE(hoja->activa(), std::optional(VistaEncabezados::Casilla {"pie", "izquierda"}));
        // Clicking the button must not change the active cell, or the field would end up somewhere
        // other than the left footer cell.
        clic(control(*hoja, "insertar-Página"));
        QCOMPARE(celda(*hoja, "pie", "izquierda")->text(), u"{página}");
        QTest::keyClicks(celda(*hoja, "pie", "izquierda"), " de ");
        clic(control(*hoja, "insertar-Revisión"));
        QCOMPARE(celda(*hoja, "pie", "izquierda")->text(), u"{página} de {revisión}");
        // zonas() follows both typed and inserted text without waiting for a save.
        QCOMPARE(hoja->zonas().value("pie").value("izquierda"), u"{página} de {revisión}");
    }

    void unaCasillaGuarda200Caracteres()
    {
        VistaEncabezados *hoja = abrir(m_entorno.crearGuion(escena));
        QVERIFY(hoja);
        QLineEdit *campo = celda(*hoja, "encabezado", "centro");
        clic(campo);
        // Pasting tries the limit with one long text: of 250 characters, the first 200 stay.
        QApplication::clipboard()->setText(QString(250, u'x'));
        QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(campo->text(), QString(200, u'x'));
        QCOMPARE(hoja->zonas().value("encabezado").value("centro"), QString(200, u'x'));

        // A field that does not fit whole is not added.
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClick(campo, Qt::Key_Backspace);
        QCOMPARE(campo->text().size(), 198);
        // «{autor}» takes 7 characters and 198 + 7 is 205, over the limit of 200, so the cell
        // stays as it was.
        clic(control(*hoja, "insertar-Autor"));
        QCOMPARE(campo->text(), QString(198, u'x'));
        // Five more deletions leave 193, and 193 + 7 is exactly 200, so the field now fits.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(campo, Qt::Key_Backspace);
        clic(control(*hoja, "insertar-Autor"));
        QCOMPARE(campo->text(), QString(193, u'x') + "{autor}");
    }

    // The first save of a script without settings writes both zones and the switch; a second
    // save without changes sends nothing.
    void elPrimerGuardadoLoEscribeTodo()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaEncabezados *hoja = abrir(codigo);
        QVERIFY(hoja);
        clic(control(*hoja, "guardar"));
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        QCOMPARE(parches(codigo).size(), 1);
        // The first save includes the empty cells and the default text, even though the user
        // changed nothing.
        const QJsonObject esperado {
            {"encabezado",
             QJsonObject {{"izquierda", ""}, {"centro", ""}, {"derecha", porDefecto}}},
            {"pie", QJsonObject {{"izquierda", ""}, {"centro", ""}, {"derecha", ""}}},
            {"encabezado_sin_primera_pagina", true}};
        QCOMPARE(cuerpoDe(parches(codigo).first()).value("cambios").toObject(), esperado);

        // The sheet is opened again on the same editor, now with saved settings. Saving closes it
        // without a request, so the count stays at 1.
        hoja = abrirHoja();
        QVERIFY(hoja);
        clic(control(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 1);

        hoja = abrirHoja();
        QVERIFY(hoja);
        clic(control(*hoja, "sinPrimera"));
        // Return inside a cell saves like the button. Only the switch was changed, so it is the
        // only key sent.
        QTest::keyClick(celda(*hoja, "pie", "centro"), Qt::Key_Return);
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 2);
        QCOMPARE(cuerpoDe(parches(codigo).last()).value("cambios").toObject(),
                 QJsonObject({{"encabezado_sin_primera_pagina", false}}));
    }

    void cancelarNoTocaNada()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaEncabezados *hoja = abrir(codigo);
        QVERIFY(hoja);
        QTest::keyClicks(celda(*hoja, "pie", "centro"), "Algo");
        QTest::keyClick(celda(*hoja, "pie", "centro"), Qt::Key_Escape);
        QTRY_VERIFY(!hojaAbierta());
        // The menu action has to know that the sheet is closed, even when Escape closed it and not
        // the command.
        QVERIFY(!m_editor->control().acciones().abierta(u"encabezados"));
        QCOMPARE(parches(codigo).size(), 0);
        // The typed text reached neither the service nor the session's own copy of the settings.
        QVERIFY(!m_editor->sesion().datosConfiguracion().contains("pie"));
    }

    void unLectorNoPuedeGuardar()
    {
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), "lector"}}}});
        // The script is opened once as beto, its owner, and then the token goes back to ana, who
        // is only a reader.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        VistaEncabezados *hoja = abrir(codigo);
        QVERIFY(hoja);
        QCOMPARE(control<QLabel>(*hoja, "explicacion")->text(),
                 u"Sólo un editor puede cambiarlos.");
        QVERIFY(!control(*hoja, "insertar")->isEnabled());
        QVERIFY(!control(*hoja, "sinPrimera")->isEnabled());
        QVERIFY(!control(*hoja, "guardar")->isEnabled());
        // The cells stay editable; what is typed goes with the sheet.
        QVERIFY(celda(*hoja, "pie", "centro")->isEnabled());
        QTest::keyClicks(celda(*hoja, "pie", "centro"), "Hola");
        QCOMPARE(celda(*hoja, "pie", "centro")->text(), u"Hola");
        QTest::keyClick(celda(*hoja, "pie", "centro"), Qt::Key_Return);
        // With saving disabled, Return must neither send anything nor close the sheet; the cancel
        // button still closes it.
        QVERIFY(hojaAbierta());
        clic(control(*hoja, "cancelar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 0);
    }

    void unFalloSeMuestraEnRojo()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaEncabezados *hoja = abrir(codigo);
        QVERIFY(hoja);
        // The failure is set up once the sheet is open and applies to a single PATCH of this
        // script's configuration.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "Se cayó."}}},
                                   {"veces", 1}});
        QTest::keyClicks(celda(*hoja, "pie", "centro"), "Pie");
        clic(control(*hoja, "guardar"));
        auto *error = control<QLabel>(*hoja, "error");
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QVERIFY(error->text().contains("Se cayó."));
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(Qt::red));
        // After a failed save the sheet stays open with the typed text, so the user can try again
        // without losing it.
        QVERIFY(hojaAbierta());
        QCOMPARE(celda(*hoja, "pie", "centro")->text(), u"Pie");
    }
};

REGISTRAR_PRUEBA(tst_VistaEncabezados)
#include "tst_VistaEncabezados.moc"
