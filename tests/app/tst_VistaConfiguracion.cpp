/*
 * Opens real editor windows on freshly seeded scripts and works the settings sheet with clicks and
 * typed keys. A typical test goes through abrir, which creates the window and raises the sheet,
 * finds the controls by object name and reads the sheet's draft before saving. After "Guardar" it
 * looks at where the values went: the recorded PATCH bodies, the live session, the pages,
 * QSettings or a local file. Window, service records and two QSettings keys are shared between
 * tests, so init and cleanup put them back. The sheet is deleted when it closes, so a pointer to
 * it must not be used after that.
 */
#include "ajustes/VistaConfiguracion.h"

#include "EntornoSesion.h"

#include "ajustes/ConfiguracionCalendario.h"
#include "ajustes/PozoColor.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "menus/EjecutarMenu.h"
#include "produccion/DayOutOfDays.h"
#include "produccion/Desglose.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"
#include "ventana/OpcionesEnfoque.h"

#include "RegistroPruebas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNativeGestureEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using E = EntornoSesion;
using Seccion = VistaConfiguracion::Seccion;

namespace {

const QStringList escena {"INT. CASA - DIA", "Ana entra."};

// The service keeps the body as text. One that cannot be parsed becomes an empty object, so a
// comparison with the expected keys fails instead of crashing.
QJsonObject cuerpoDe(const QJsonValue &peticion)
{
    return QJsonDocument::fromJson(peticion.toObject().value("cuerpo").toString().toUtf8())
        .object();
}

// Searches the whole tree under the sheet by object name and type. Without a match it gives null,
// which tests use on purpose to state that a control is absent. The default type is enough where
// only clicking, visibility or the enabled state matters.
template<typename T = QWidget>
T *control(const QWidget &hoja, const QString &nombre)
{
    return hoja.findChild<T *>(nombre);
}

// A switch reacts only on its box and its text: the click goes near its leading edge.
void clic(QWidget *widget)
{
    // QVERIFY leaves only this helper: the test is marked as failed, but the caller goes on with
    // its next line. The same holds for the helpers below.
    QVERIFY(widget);
    // Without a point mouseClick hits the centre, which in a check box stretched wider than its
    // text lies outside the part that reacts.
    if (qobject_cast<QCheckBox *>(widget))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    else
        QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks the section's row in the sidebar.
void elegir(const VistaConfiguracion &hoja, Seccion seccion)
{
    auto *lista = control<QListWidget>(hoja, "secciones");
    QVERIFY(lista);
    // Rows follow the order of secciones(), so the index there is the row. A section missing from
    // that list gives -1 and stops here.
    const int fila = int(VistaConfiguracion::secciones().indexOf(seccion));
    QVERIFY(fila >= 0);
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect rectangulo = lista->visualItemRect(lista->item(fila));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, rectangulo.center());
}

// Replaces a field's text by typing, as a user would.
void escribir(QLineEdit *campo, const QString &texto)
{
    QVERIFY(campo);
    // The keys go through the field's own handling, so length limits and edit signals act as they
    // do for a user. The draft therefore passes through each partial text, the empty one included,
    // and an empty `texto` just clears the field.
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

// Clicks the well and answers its colour dialog with `color`.
void elegirColor(PozoColor *pozo, const QColor &color)
{
    QVERIFY(pozo);
    clic(pozo);
    // The click returns with the dialog already open instead of blocking until it is answered, so
    // the dialog can be filled in from here. It must not offer transparency.
    QColorDialog *dialogo = pozo->dialogo();
    QVERIFY(dialogo);
    QVERIFY(!dialogo->testOption(QColorDialog::ShowAlphaChannel));
    dialogo->setCurrentColor(color);
    dialogo->accept();
}

} // namespace

// The script settings sheet over a real editor window: what it shows, what its controls store in
// the draft, and what "Guardar" sends to the stand-in service or writes to a local file.
class tst_VistaConfiguracion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    // Owns the window, and with it the sheet that abrirHoja returns as a plain pointer. It is
    // released in cleanup, also after a failed test.
    std::unique_ptr<EditorNativo> m_editor;

    // Replaces any earlier window. The text editor appears some time after the window is shown, so
    // up to ten seconds are given for editor() to stop being null; false means that it did not
    // come.
    bool abrirEditor(const QString &codigo)
    {
        m_editor = std::make_unique<EditorNativo>(codigo);
        Areas::registrar(m_editor->control(), m_editor->sesion());
        m_editor->resize(1000, 700);
        m_editor->show();
        return QTest::qWaitFor([this] { return m_editor->editor() != nullptr; }, 10000);
    }

    // Raises the sheet as the "Configuración..." action does, after a tool's section request.
    VistaConfiguracion *abrirHoja(std::optional<QString> seccion = std::nullopt)
    {
        // The section has to be set before the action runs, because the sheet reads the request
        // while opening. With no section given the request is cleared and the sheet starts on its
        // first one.
        ControlEditor &c = m_editor->control();
        c.seccionConfiguracion = seccion;
        c.acciones().abrir(QStringLiteral("configuracion"));
        auto *hoja = qobject_cast<VistaConfiguracion *>(
            m_editor->hojas().mostrada(QStringLiteral("configuracion")));
        // Null when the host shows no sheet of this type or when its window is not exposed in
        // time. Clicks are sent only after this, to a sheet that is really on screen.
        if (!hoja || !QTest::qWaitForWindowExposed(hoja))
            return nullptr;
        return hoja;
    }

    // The usual way in: window first, then sheet. Either step failing gives null, so callers check
    // the result before using it.
    VistaConfiguracion *abrir(const QString &codigo, std::optional<QString> seccion = std::nullopt)
    {
        return abrirEditor(codigo) ? abrirHoja(seccion) : nullptr;
    }

    // Asks the window's host and not a kept pointer, which would dangle once the sheet has closed.
    bool hojaAbierta() const
    {
        return m_editor->hojas().mostrada(QStringLiteral("configuracion")) != nullptr;
    }

    // The configuration requests recorded for this script, refused ones included; an empty array
    // means nothing was sent.
    QJsonArray parches(const QString &codigo)
    {
        return m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"), "PATCH");
    }

    // A script of Beto's shared with Ana in `rol`, seeded by Beto's first opening.
    QString guionDeBeto(const QString &rol, const QJsonObject &configuracion = {})
    {
        // `rol` is Ana's role in a script that belongs to Beto, and `configuracion` is what is
        // stored in it from the start.
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"dueno", m_entorno.beto.id},
             {"roles", QJsonObject {{QString::number(m_entorno.ana.id), rol}}},
             {"configuracion", configuracion}});
        // The account whose token is set owns the next session. Beto opens and closes the script,
        // then Ana's token goes back, so the window a test opens afterwards is Ana's.
        Cuenta::shared().setToken(m_entorno.beto.token);
        E::abrir(codigo)->cerrar();
        Cuenta::shared().setToken(m_entorno.ana.token);
        return codigo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_VistaConfiguracion").isEmpty(), "entorno");
    }
    // Both options live in QSettings, outside the service, so resetting the environment does not
    // touch them. Without their keys they count as switched on, which is the state the tests start
    // from.
    void init()
    {
        m_entorno.reiniciar();
        QSettings().remove("mayusculaInicial");
        QSettings().remove("zoomAlPellizcar");
    }
    void cleanup()
    {
        // The window goes first, while the navigation still names its script; only then is the
        // script cleared, so the next test does not begin with one open.
        m_editor.reset();
        Navegacion::shared().setGuion(std::nullopt);
    }

    // The rules of comparison: a boolean equals a number only as 1 or 0, so true against 1 is no
    // change but true against 2 is; 12 equals 12.0; text never equals a number. Maps and lists are
    // compared in depth under the same rules.
    void cambiosCompara_data()
    {
        QTest::addColumn<QJsonObject>("original");
        QTest::addColumn<QJsonObject>("borrador");
        QTest::addColumn<QJsonObject>("esperado");
        const QJsonObject anidado {{"a", QJsonArray {1, QJsonObject {{"b", true}}}}, {"c", "x"}};
        QTest::newRow("true y 1") << QJsonObject {{"k", true}} << QJsonObject {{"k", 1}}
                                  << QJsonObject {};
        QTest::newRow("false y 0")
            << QJsonObject {{"k", 0}} << QJsonObject {{"k", false}} << QJsonObject {};
        QTest::newRow("true y 0") << QJsonObject {{"k", 0}} << QJsonObject {{"k", true}}
                                  << QJsonObject {{"k", true}};
        QTest::newRow("true y 2") << QJsonObject {{"k", 2}} << QJsonObject {{"k", true}}
                                  << QJsonObject {{"k", true}};
        QTest::newRow("12 y 12.0")
            << QJsonObject {{"k", 12}} << QJsonObject {{"k", 12.0}} << QJsonObject {};
        QTest::newRow("texto y número")
            << QJsonObject {{"k", "1"}} << QJsonObject {{"k", 1}} << QJsonObject {{"k", 1}};
        QTest::newRow("mapa anidado igual")
            << QJsonObject {{"m", anidado}}
            << QJsonObject {{"m",
                             QJsonObject {{"c", "x"},
                                          {"a", QJsonArray {true, QJsonObject {{"b", 1}}}}}}}
            << QJsonObject {};
        // One leaf differs, b being false instead of true, yet the whole map "m" is expected back:
        // changes are told apart by top-level key and never sent as fragments.
        const QJsonObject otro {{"a", QJsonArray {1, QJsonObject {{"b", false}}}}, {"c", "x"}};
        QTest::newRow("mapa anidado distinto")
            << QJsonObject {{"m", anidado}} << QJsonObject {{"m", otro}}
            << QJsonObject {{"m", otro}};
        QTest::newRow("lista más larga")
            << QJsonObject {{"l", QJsonArray {1}}} << QJsonObject {{"l", QJsonArray {1, 2}}}
            << QJsonObject {{"l", QJsonArray {1, 2}}};
        // A key missing from the original is a change even when its value is the default, because
        // the comparison knows nothing of defaults.
        QTest::newRow("clave nueva con su valor por defecto")
            << QJsonObject {} << QJsonObject {{"mostrar_numero_pagina", true}}
            << QJsonObject {{"mostrar_numero_pagina", true}};
        // The comparison follows the draft's keys, so one that is only in the original is not
        // reported: saving cannot remove a stored key.
        QTest::newRow("clave que el borrador no tiene")
            << QJsonObject {{"a", 1}, {"b", 2}} << QJsonObject {{"a", 1}} << QJsonObject {};
        QTest::newRow("nulo y nulo") << QJsonObject {{"k", QJsonValue::Null}}
                                     << QJsonObject {{"k", QJsonValue::Null}} << QJsonObject {};
    }
    void cambiosCompara()
    {
        QFETCH(QJsonObject, original);
        QFETCH(QJsonObject, borrador);
        QTEST(VistaConfiguracion::cambios(original, borrador), "esperado");
    }

    void laHojaTieneSuMarcoYSusSecciones()
    {
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(escena));
        QVERIFY(hoja);
        // The sizes are fixed values of the sheet's layout; a change in the layout has to be made
        // here too.
        QCOMPARE(hoja->size(), QSize(680, 480));
        QVERIFY(hoja->isModal());
        QCOMPARE(hoja->windowModality(), Qt::WindowModal);
        auto *lista = control<QListWidget>(*hoja, "secciones");
        QCOMPARE(lista->width(), 180);
        QStringList titulos;
        for (int i = 0; i < lista->count(); ++i)
            titulos.append(lista->item(i)->text());
        QCOMPARE(
            titulos,
            QStringList({"Página", "Continuaciones", "Color de escena", "Desglose", "Calendario",
                         "Day Out of Days", "Unidades", "Escritura", "Modo enfoque"}));
        QCOMPARE(control<QLabel>(*hoja, "titulo")->text(), u"Página");
        // The notice is for readers of the script; Ana owns this one.
        QVERIFY(!control<QLabel>(*hoja, "avisoSoloLectura")->isVisible());

        elegir(*hoja, Seccion::continuaciones);
        QCOMPARE(hoja->seccion(), Seccion::continuaciones);
        QCOMPARE(control<QLabel>(*hoja, "titulo")->text(), u"Continuaciones");
        // Deselecting the row leaves the section as it was.
        const QRect fila = lista->visualItemRect(lista->item(1));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::ControlModifier, fila.center());
        QCOMPARE(hoja->seccion(), Seccion::continuaciones);
        QCOMPARE(lista->selectedItems().size(), 1);
        QCOMPARE(lista->selectedItems().first()->text(), u"Continuaciones");
    }

    // "Configuración..." of the editor's menus reaches this sheet, and closing it lowers the flag
    // so the same command opens it again.
    void laAccionDelMenuAbreLaHoja()
    {
        QVERIFY(abrirEditor(m_entorno.crearGuion(escena)));
        ControlEditor &c = m_editor->control();
        EjecutarMenu::ejecutar(
            ElementoMenuEditor::Tipo::registrada(QStringLiteral("configuracion")), &c, {});
        // A QPointer, because closing deletes the sheet: it turns null by itself and so also tells
        // when the deletion has happened.
        QPointer<QDialog> hoja = m_editor->hojas().mostrada(QStringLiteral("configuracion"));
        QVERIFY(qobject_cast<VistaConfiguracion *>(hoja.data()));
        QTRY_VERIFY(hoja->isVisible());
        clic(control<QPushButton>(*hoja, "cancelar"));
        QTRY_VERIFY(hoja.isNull());
        // Were the flag still up, the command would count the sheet as open and the second run
        // below would have nothing to raise.
        QVERIFY(!c.acciones().abierta(u"configuracion"));
        EjecutarMenu::ejecutar(
            ElementoMenuEditor::Tipo::registrada(QStringLiteral("configuracion")), &c, {});
        QVERIFY(qobject_cast<VistaConfiguracion *>(
            m_editor->hojas().mostrada(QStringLiteral("configuracion"))));
    }

    void todasLasSeccionesTienenValor_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("titulo");
        for (const char *valor : {"pagina", "continuaciones", "escena", "desglose", "calendario",
                                  "dayOutOfDays", "unidades", "escritura", "enfoque"})
            QTest::newRow(valor) << valor << "";
    }
    void todasLasSeccionesTienenValor()
    {
        QFETCH(QString, valor);
        // The texts are what tools use to ask for a section, so they must survive the trip to the
        // section and back. Case matters: "PAGINA" names none.
        const std::optional<Seccion> seccion = VistaConfiguracion::seccionDe(valor);
        QVERIFY(seccion);
        QCOMPARE(VistaConfiguracion::valor(*seccion), valor);
        QVERIFY(!VistaConfiguracion::seccionDe(valor.toUpper()));
    }

    // A text that names no section, be it unknown or empty, falls back to the first one, "Página",
    // and the sheet opens all the same.
    void abreEnLaSeccionPedidaYLaOlvida_data()
    {
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("escritura") << "escritura"
                                   << "Escritura";
        QTest::newRow("calendario") << "calendario"
                                    << "Calendario";
        QTest::newRow("unidades") << "unidades"
                                  << "Unidades";
        QTest::newRow("desconocida") << "impresora"
                                     << "Página";
        QTest::newRow("vacía") << ""
                               << "Página";
    }
    void abreEnLaSeccionPedidaYLaOlvida()
    {
        QFETCH(QString, pedida);
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(escena), pedida);
        QVERIFY(hoja);
        QTEST(control<QLabel>(*hoja, "titulo")->text(), "titulo");
        // The outer value() reads the property, the inner has_value() the optional in it. The
        // sheet has used up the request, so the next plain opening does not land on the same
        // section again.
        QVERIFY(!m_editor->control().seccionConfiguracion.value().has_value());
    }

    // Typing into "Al pie de la página" on a service script sends that key alone, and the pages
    // show the new label.
    void unaContinuacionLlegaAlServicioYALasPaginas()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::continuaciones);
        escribir(control<QLineEdit>(*hoja, "continuacion_mas_texto"), "(SIGUE)");
        QCOMPARE(hoja->borrador().value("continuacion_mas_texto"), QJsonValue("(SIGUE)"));
        QCOMPARE(parches(codigo).size(), 0); // nothing leaves before "Guardar"

        clic(control<QPushButton>(*hoja, "guardar"));
        // The sheet stays open until the service has answered, so once it is gone the request is
        // already on record and can be read without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        QVERIFY(!m_editor->control().acciones().abierta(u"configuracion"));
        const QJsonArray enviados = parches(codigo);
        QCOMPARE(enviados.size(), 1);
        QCOMPARE(cuerpoDe(enviados.first()).value("cambios").toObject(),
                 QJsonObject({{"continuacion_mas_texto", "(SIGUE)"}}));
        // The pages take the label from the session's configuration, which may reach them after
        // the sheet has closed.
        QTRY_COMPARE(m_editor->editor()->vista().textoMas, std::optional<QString>("(SIGUE)"));
    }

    // The same change as above on a script without a service: the session and the pages behave
    // alike, but the value ends in the file.
    void enUnGuionLocalElArchivoLoGuarda()
    {
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Local"));
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::continuaciones);
        escribir(control<QLineEdit>(*hoja, "continuacion_mas_texto"), "(SIGUE)");
        // Return inside a field saves as the button does.
        QTest::keyClick(control<QLineEdit>(*hoja, "continuacion_mas_texto"), Qt::Key_Return);
        QTRY_VERIFY(!hojaAbierta());
        QTRY_COMPARE(m_editor->editor()->vista().textoMas, std::optional<QString>("(SIGUE)"));

        // A local script's code is "archivo:" followed by the path, so dropping the prefix leaves
        // the file to read.
        const QString ruta = codigo.mid(QStringLiteral("archivo:").size());
        // Reads the file from disk on each call. If it cannot be opened at that moment the result
        // is a null value, which differs from the expected text, so the wait below simply tries
        // again.
        const auto guardado = [ruta] {
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly))
                return QJsonValue();
            return LectorGuion::leer(archivo.readAll())
                .value("configuracion")
                .toObject()
                .value("continuacion_mas_texto");
        };
        // The sheet closes before the file is written, so this comparison gets up to fifteen
        // seconds of its own.
        QTRY_COMPARE_WITH_TIMEOUT(guardado(), QJsonValue("(SIGUE)"), 15000);
    }

    void elCaracter31NoSeQueda()
    {
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(escena));
        QVERIFY(hoja);
        elegir(*hoja, Seccion::continuaciones);
        auto *campo = control<QLineEdit>(*hoja, "continuacion_contd_texto");
        // Twenty-nine letters and an "e" with a combining accent: thirty characters in
        // thirty-one UTF-16 units.
        const QString acento = QStringLiteral("e\u0301");
        escribir(campo, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
        // Sent as one key event so that letter and accent arrive together. keyClicks would send
        // the two units one after the other, and the limit would be judged in between.
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, acento, Qt::NoModifier);
        const QString treinta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012") + acento;
        QCOMPARE(campo->text(), treinta);
        // The field holds thirty characters now, so a plain letter is turned away and both the
        // text and the draft stay as they were. A limit counted in UTF-16 units would already have
        // cut the accent.
        QTest::keyClicks(campo, "Z");
        QCOMPARE(campo->text(), treinta);
        QCOMPARE(hoja->borrador().value("continuacion_contd_texto"), treinta);
    }

    // With the key absent, switching off and on again leaves the key in the draft with the value
    // shown, and it is sent.
    void unInterruptorSinClaveSeEnviaConSuValor()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        auto *caja = control<QCheckBox>(*hoja, "mostrar_numero_pagina");
        QVERIFY(caja->isChecked());
        // Off and on again: the draft ends with true while the original has no such key, and a key
        // new to the original counts as a change. Where the key is already stored as true, the
        // same two clicks send nothing.
        clic(caja);
        clic(caja);
        QVERIFY(caja->isChecked());
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(cuerpoDe(parches(codigo).first()).value("cambios").toObject(),
                 QJsonObject({{"mostrar_numero_pagina", true}}));
    }

    // A value of another type than the control's shows the default and stays as stored until
    // the control is used.
    void unValorDeOtroTipoMuestraElDefecto()
    {
        // A text where a boolean belongs, a number where a text belongs and a list where a map
        // belongs.
        const QJsonObject configuracion {{"mostrar_numero_pagina", "no"},
                                         {"continuacion_mas_texto", 5},
                                         {"colores_tipo_escena", QJsonArray {"#000"}}};
        const QString codigo = m_entorno.crearGuion(escena, {{"configuracion", configuracion}});
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(control<QCheckBox>(*hoja, "mostrar_numero_pagina")->isChecked());
        elegir(*hoja, Seccion::continuaciones);
        QCOMPARE(control<QLineEdit>(*hoja, "continuacion_mas_texto")->text(), u"(MORE)");
        elegir(*hoja, Seccion::escena);
        QCOMPARE(control<PozoColor>(*hoja, "color-INT-DIA")->color(), QColor("#f5f5f0"));
        // Showing the defaults must not write them into the draft. It still equals what is stored,
        // so "Guardar" finds no change and closes without a request.
        QCOMPARE(hoja->borrador(), configuracion);
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 0);
    }

    // The scene number is off in this script, so its position cannot be chosen yet, though the
    // stored "derecha" is already shown as checked.
    void laPosicionSigueAlNumeroDeEscena()
    {
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(
            escena, {{"configuracion", QJsonObject {{"posicion_numero_escena", "derecha"}}}}));
        QVERIFY(hoja);
        QWidget *posicion = control(*hoja, "posicion_numero_escena");
        QVERIFY(!posicion->isEnabled());
        QVERIFY(control<QPushButton>(*hoja, "posicion_numero_escena-derecha")->isChecked());
        clic(control(*hoja, "mostrar_numero_escena"));
        QVERIFY(posicion->isEnabled());
        // The two position buttons exclude each other: choosing one has to release the other.
        clic(control(*hoja, "posicion_numero_escena-izquierda"));
        QCOMPARE(hoja->borrador().value("posicion_numero_escena"), QJsonValue("izquierda"));
        QVERIFY(!control<QPushButton>(*hoja, "posicion_numero_escena-derecha")->isChecked());
    }

    // Without a stored map the wells show the defaults; choosing one stores all twelve.
    void unColorDeEscenaGuardaLasDoce()
    {
        const QString codigo = m_entorno.crearGuion(
            escena, {{"configuracion", QJsonObject {{"mostrar_numero_escena", true}}}});
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::escena);
        auto *pozo = control<PozoColor>(*hoja, "color-EXT-NOCHE");
        QCOMPARE(pozo->color(), QColor("#93c5fd"));
        elegirColor(pozo, QColor(0x12, 0x34, 0x56));
        QCOMPARE(pozo->color(), QColor("#123456"));

        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        const QJsonObject enviados = cuerpoDe(parches(codigo).first()).value("cambios").toObject();
        // The key already stored, mostrar_numero_escena, is unchanged and so stays out of the
        // request.
        QCOMPARE(enviados.keys(), QStringList {"colores_tipo_escena"});
        // Expected is the full table of defaults with one entry replaced: the map is stored whole,
        // so the other eleven are written with the colours that were on show.
        QJsonObject esperado;
        const QMap<QString, QString> &porDefecto = ConfiguracionGuion::coloresPorDefecto();
        for (auto it = porDefecto.constBegin(); it != porDefecto.constEnd(); ++it)
            esperado.insert(it.key(), it.value());
        esperado.insert("EXT-NOCHE", "#123456");
        QCOMPARE(enviados.value("colores_tipo_escena").toObject(), esperado);
        QCOMPARE(m_editor->sesion().configuracion().coloresTipoEscena.value("EXT-NOCHE"),
                 u"#123456");
    }

    void unColorIlegibleSeVeGrisYSoloCambiaElSuyo()
    {
        // One colour that cannot be read, one in short form and the remaining ten missing. They
        // show as grey, as the colour itself and as the default, in that order.
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"configuracion",
              QJsonObject {{"colores_tipo_escena",
                            QJsonObject {{"INT-DIA", "azulado"}, {"EXT-DIA", "#000"}}}}}});
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::escena);
        QCOMPARE(control<PozoColor>(*hoja, "color-INT-DIA")->color(), PozoColor::gris());
        QCOMPARE(control<PozoColor>(*hoja, "color-EXT-DIA")->color(), QColor(Qt::black));
        QCOMPARE(control<PozoColor>(*hoja, "color-INT-NOCHE")->color(), QColor("#c4b5fd"));
        elegirColor(control<PozoColor>(*hoja, "color-INT-DIA"), QColor("#abcdef"));
        // Choosing a colour completes the map to twelve, but stored entries are taken over as they
        // were written: "#000" is not rewritten as "#000000".
        const QJsonObject mapa = hoja->borrador().value("colores_tipo_escena").toObject();
        QCOMPARE(mapa.size(), 12);
        QCOMPARE(mapa.value("INT-DIA"), QJsonValue("#abcdef"));
        QCOMPARE(mapa.value("EXT-DIA"), QJsonValue("#000"));
    }

    void restaurarLoQueYaEraPorDefectoNoEnviaNada()
    {
        QJsonObject porDefecto;
        for (auto it = ConfiguracionGuion::coloresPorDefecto().constBegin();
             it != ConfiguracionGuion::coloresPorDefecto().constEnd(); ++it)
            porDefecto.insert(it.key(), it.value());
        // The defaults are stored explicitly, so restoring them brings the draft back to the
        // original. With no map stored, the key would be new and would be sent.
        const QString codigo = m_entorno.crearGuion(
            escena, {{"configuracion", QJsonObject {{"colores_tipo_escena", porDefecto}}}});
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::escena);
        elegirColor(control<PozoColor>(*hoja, "color-OTRO-OTRO"), QColor("#010203"));
        // Undoes the colour chosen just before, so the draft has really moved away and come back.
        clic(control(*hoja, "restaurarColores"));
        QCOMPARE(hoja->borrador().value("colores_tipo_escena").toObject(), porDefecto);
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(parches(codigo).size(), 0);
    }

    void losColoresDeDesgloseSiguenSusGrupos()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        elegir(*hoja, Seccion::desglose);
        // The groups are laid end to end to give the twenty categories; each needs a well and a
        // readable default colour, since value() on an empty optional throws.
        QStringList enOrden;
        for (const Desglose::Grupo &grupo : Desglose::grupos())
            enOrden += grupo.categorias;
        QCOMPARE(enOrden.size(), 20);
        for (const QString &categoria : enOrden)
            QCOMPARE(control<PozoColor>(*hoja, "color-" + categoria)->color(),
                     EstiloGuion::color(Desglose::colores().value(categoria)).value());
        // As with the scene colours, touching one well stores the complete map.
        elegirColor(control<PozoColor>(*hoja, "color-" + enOrden.last()), QColor("#0a0b0c"));
        const QJsonObject mapa = hoja->borrador().value("colores_desglose").toObject();
        QCOMPARE(mapa.size(), 20);
        QCOMPARE(mapa.value(enOrden.last()), QJsonValue("#0a0b0c"));
    }

    // A reader sees the notice where the script's own options are, changes a personal one and
    // that key alone is sent and accepted.
    void unLectorCambiaSoloLoPersonal()
    {
        const QString codigo = guionDeBeto("lector");
        VistaConfiguracion *hoja = abrir(codigo);
        QVERIFY(hoja);
        QVERIFY(m_editor->sesion().soloLectura());
        QVERIFY(control<QLabel>(*hoja, "avisoSoloLectura")->isVisible());
        QVERIFY(!control(*hoja, "mostrar_numero_pagina")->isEnabled());

        // The notice is hidden here because this section mixes both kinds: the underline is
        // personal and stays usable, while the colours belong to the script and are locked control
        // by control.
        elegir(*hoja, Seccion::desglose);
        QVERIFY(!control<QLabel>(*hoja, "avisoSoloLectura")->isVisible());
        QVERIFY(control(*hoja, "desglose_subrayado_activo")->isEnabled());
        QVERIFY(!control(*hoja, "restaurarColores")->isEnabled());

        elegir(*hoja, Seccion::escritura);
        QVERIFY(!control<QLabel>(*hoja, "avisoSoloLectura")->isVisible());
        auto *autoguardado = control<QCheckBox>(*hoja, "autoguardado_activo");
        QVERIFY(autoguardado->isEnabled());
        // The warning depends on the draft and not on what is saved, so it appears with the click,
        // before "Guardar".
        QVERIFY(!control(*hoja, "advertenciaAutoguardado")->isVisible());
        clic(autoguardado);
        QVERIFY(control(*hoja, "advertenciaAutoguardado")->isVisible());
        // Another key changed by a reader through the draft is left out.
        hoja->poner("mostrar_numero_pagina", false);

        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        const QJsonArray enviados = parches(codigo);
        QCOMPARE(enviados.size(), 1);
        // The draft holds two changes, but for a reader the save lets only personal keys through.
        // The key set through poner also stays out of the session, which still shows page numbers.
        QCOMPARE(cuerpoDe(enviados.first()).value("cambios").toObject(),
                 QJsonObject({{"autoguardado_activo", false}}));
        QVERIFY(!m_editor->sesion().configuracion().autoguardado);
        QVERIFY(m_editor->sesion().configuracion().mostrarNumeroPagina);
    }

    // Goes to the service through the client, without a sheet, so the refusal seen here is the
    // service's own and does not come from locked controls.
    void elServicioRechazaOtraClaveDeUnLector()
    {
        const QString codigo = guionDeBeto("lector");
        const ClienteAPI api(m_entorno.servicio.base(), m_entorno.ana.token);
        const std::optional<ErrorAPI> error = Tareas::error<ErrorAPI>(
            api.cambiarConfiguracion(codigo, {{"mostrar_numero_pagina", false}}));
        QVERIFY(error);
        QCOMPARE(error->estado(), 403);
        // Editing rights are not enough for every key either: an editor who is not the owner gets
        // the same 403 for marca_forense.
        const std::optional<ErrorAPI> forense = Tareas::error<ErrorAPI>(
            ClienteAPI(m_entorno.servicio.base(), m_entorno.ana.token)
                .cambiarConfiguracion(guionDeBeto("editor"), {{"marca_forense", true}}));
        QVERIFY(forense);
        QCOMPARE(forense->estado(), 403);
    }

    void elAvisoNaranjaSigueAlBorrador()
    {
        // The key is stored as true, so switching off and on returns to the original value and
        // leaves no change to send.
        VistaConfiguracion *hoja
            = abrir(m_entorno.crearGuion(
                        escena, {{"configuracion", QJsonObject {{"autoguardado_activo", true}}}}),
                    QStringLiteral("escritura"));
        QVERIFY(hoja);
        auto *caja = control<QCheckBox>(*hoja, "autoguardado_activo");
        QVERIFY(!control(*hoja, "advertenciaAutoguardado")->isVisible());
        clic(caja);
        QVERIFY(control(*hoja, "advertenciaAutoguardado")->isVisible());
        clic(caja);
        QVERIFY(!control(*hoja, "advertenciaAutoguardado")->isVisible());
        QCOMPARE(VistaConfiguracion::cambios(hoja->original(), hoja->borrador()), QJsonObject());
    }

    // A refused save shows the service's message in red and keeps the sheet and its draft; the
    // options of this computer are written all the same, and a second "Guardar" goes through.
    void unFalloSeMuestraYSePuedeReintentar()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("escritura"));
        QVERIFY(hoja);
        // One option of this computer and one of the account's configuration, to see that the
        // failure holds back the second but not the first.
        clic(control(*hoja, "mayusculaInicial"));
        clic(control(*hoja, "autoguardado_activo"));
        // The failure applies to one request only, so the first save is refused and the retry
        // reaches the service normally.
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "No se pudo guardar."}}},
                                   {"veces", 1}});
        clic(control<QPushButton>(*hoja, "guardar"));
        auto *error = control<QLabel>(*hoja, "error");
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QVERIFY(error->text().contains("No se pudo guardar."));
        QCOMPARE(error->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(hojaAbierta());
        // The button has to come back after the failure, or the draft could not be sent again.
        QVERIFY(control<QPushButton>(*hoja, "guardar")->isEnabled());
        QCOMPARE(hoja->borrador().value("autoguardado_activo"), false);
        // Already written although the service refused, and in force for the text view as well;
        // the session, by contrast, keeps its old autosave value until a save is accepted.
        QCOMPARE(QSettings().value("mayusculaInicial").toBool(), false);
        QVERIFY(!VistaGuion::mayusculaInicial());
        QVERIFY(m_editor->sesion().configuracion().autoguardado);

        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY_WITH_TIMEOUT(!hojaAbierta(), 10000);
        // The refused request and the accepted one. The second carries the change again because
        // the draft was kept and the original did not move.
        QCOMPARE(parches(codigo).size(), 2);
        QVERIFY(!m_editor->sesion().configuracion().autoguardado);
    }

    void cancelarNoEscribeNada()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("escritura"));
        QVERIFY(hoja);
        // Two options that live in QSettings and one that goes to the service; Escape has to drop
        // all three.
        clic(control(*hoja, "mayusculaInicial"));
        clic(control(*hoja, "zoomAlPellizcar"));
        clic(control(*hoja, "autoguardado_activo"));
        QTest::keyClick(hoja, Qt::Key_Escape);
        QTRY_VERIFY(!hojaAbierta());
        // init removed the keys, so their absence shows that nothing was written, which a
        // comparison with a default value could not tell.
        QVERIFY(!QSettings().contains("mayusculaInicial"));
        QVERIFY(!QSettings().contains("zoomAlPellizcar"));
        QCOMPARE(parches(codigo).size(), 0);

        // Opening again reads the options afresh.
        QSettings().setValue("zoomAlPellizcar", false);
        // The first sheet is deleted by now, so the pointer is taken anew. The new sheet shows the
        // value just set from outside and none of the choices that were cancelled.
        hoja = abrirHoja(QStringLiteral("escritura"));
        QVERIFY(hoja);
        QVERIFY(!control<QCheckBox>(*hoja, "zoomAlPellizcar")->isChecked());
        QVERIFY(control<QCheckBox>(*hoja, "mayusculaInicial")->isChecked());
        QVERIFY(control<QCheckBox>(*hoja, "autoguardado_activo")->isChecked());
    }

    // Pinch zoom switched off in the sheet holds on the pages at once.
    void elPellizcoSigueAlAjusteGuardado()
    {
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(escena), QStringLiteral("escritura"));
        QVERIFY(hoja);
        clic(control(*hoja, "zoomAlPellizcar"));
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(QSettings().value("zoomAlPellizcar").toBool(), false);

        // Gives a known start: the controller takes a percentage, while both zoom values read back
        // are factors, so 100 becomes 1.0.
        m_editor->control().establecerZoom(100);
        VistaGuion &vista = m_editor->editor()->vista();
        QTRY_COMPARE(vista.zoom(), 1.0);
        const QPointF centro = vista.viewport()->rect().center();
        // A pinch made by hand, with two fingers at the centre of the pages and 0.3 as the change
        // of scale it asks for.
        QNativeGestureEvent pellizco(Qt::ZoomNativeGesture,
                                     QPointingDevice::primaryPointingDevice(), 2, centro, centro,
                                     vista.viewport()->mapToGlobal(centro), 0.3, QPointF());
        // sendEvent delivers before it returns, so the zoom can be compared at once: neither the
        // view nor the controller may have moved.
        QApplication::sendEvent(vista.viewport(), &pellizco);
        QCOMPARE(vista.zoom(), 1.0);
        QCOMPARE(m_editor->control().zoom(), 1.0);
    }

    // The calendar's settings command asks for its section and then opens the sheet.
    void elCalendarioAbreEnSuSeccion()
    {
        // Only the start date is stored. The calendar opens on its month, and months count from 1,
        // so 2025-03-12 gives 3.
        const QString codigo = m_entorno.crearGuion(
            escena,
            {{"configuracion", QJsonObject {{"calendario_fecha_inicio_prod", "2025-03-12"}}}});
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("calendario"));
        QVERIFY(hoja);
        QCOMPARE(hoja->seccion(), Seccion::calendario);
        QVERIFY(!m_editor->control().seccionConfiguracion.value().has_value());
        auto *calendario = control<ConfiguracionCalendario>(*hoja, "configuracionCalendario");
        QVERIFY(calendario);
        QCOMPARE(calendario->mes(), 3);
        QCOMPARE(calendario->anio(), 2025);
        clic(control(*hoja, "libre-6"));
        // Day 0 is free by default without being stored. The first click writes the complete list,
        // the default included, so adding 6 gives [0, 6].
        QCOMPARE(hoja->borrador().value("calendario_dias_libres_semana").toArray(),
                 QJsonArray({0, 6}));
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(cuerpoDe(parches(codigo).first()).value("cambios").toObject(),
                 QJsonObject({{"calendario_dias_libres_semana", QJsonArray {0, 6}}}));
    }

    // Each row pairs a section with one of its controls; a control has to exist and be locked for
    // the row to pass.
    void lasSeccionesDeProduccionSeBloqueanParaUnLector_data()
    {
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("calendario") << "calendario"
                                    << "libre-3";
        QTest::newRow("siglas") << "dayOutOfDays"
                                << "sigla-trabajo";
        QTest::newRow("unidades") << "unidades"
                                  << "anadirUnidad";
    }
    void lasSeccionesDeProduccionSeBloqueanParaUnLector()
    {
        QFETCH(QString, seccion);
        QFETCH(QString, nombre);
        VistaConfiguracion *hoja = abrir(guionDeBeto("lector"), seccion);
        QVERIFY(hoja);
        // These sections belong to the script as a whole, so a reader gets the notice as well as
        // the locked control.
        QVERIFY(control<QLabel>(*hoja, "avisoSoloLectura")->isVisible());
        QWidget *elegido = control(*hoja, nombre);
        QVERIFY(elegido);
        QVERIFY(!elegido->isEnabled());
    }

    void lasSiglasGuardanLasNueve()
    {
        // Two of the nine codes are stored: an empty one, shown as empty with its default as
        // placeholder, and "RT" for reten. The other codes show their defaults.
        const QString codigo
            = m_entorno.crearGuion(escena,
                                   {{"configuracion",
                                     QJsonObject {{"day_out_of_days_abreviaturas",
                                                   QJsonObject {{"fin", ""}, {"reten", "RT"}}}}}});
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("dayOutOfDays"));
        QVERIFY(hoja);
        auto *fin = control<QLineEdit>(*hoja, "sigla-fin");
        QCOMPARE(fin->text(), QString());
        QCOMPARE(fin->placeholderText(), u"F");
        QCOMPARE(fin->width(), 90);
        QCOMPARE(control<QLineEdit>(*hoja, "sigla-reten")->text(), u"RT");
        QCOMPARE(control<QLineEdit>(*hoja, "sigla-trabajo")->text(), u"W");

        auto *trabajo = control<QLineEdit>(*hoja, "sigla-trabajo");
        // Eleven letters typed, ten kept.
        escribir(trabajo, "ABCDEFGHIJK");
        QCOMPARE(trabajo->text(), u"ABCDEFGHIJ");
        // The first change stores all nine codes: the defaults, then the stored "RT", then the
        // text just typed. The empty "fin" is not carried over and gets its default.
        QJsonObject esperado;
        for (const DayOutOfDays::Abreviatura &abreviatura : DayOutOfDays::abreviaturas())
            esperado.insert(abreviatura.clave, abreviatura.valor);
        esperado.insert("reten", "RT");
        esperado.insert("trabajo", "ABCDEFGHIJ");
        QCOMPARE(hoja->borrador().value("day_out_of_days_abreviaturas").toObject(), esperado);
        // The emptied code was read as its default by the first write.
        QCOMPARE(fin->text(), u"F");

        clic(control(*hoja, "restaurarSiglas"));
        QCOMPARE(control<QLineEdit>(*hoja, "sigla-trabajo")->text(), u"W");
        QCOMPARE(control<QLineEdit>(*hoja, "sigla-reten")->text(), u"H");
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        // Restoring differs here from the colours that were stored as defaults: the script held
        // two codes and the draft now holds nine, so there is a change to send.
        QCOMPARE(parches(codigo).size(), 1);
        QCOMPARE(m_editor->sesion()
                     .datosConfiguracion()
                     .value("day_out_of_days_abreviaturas")
                     .toObject()
                     .size(),
                 9);
    }

    // Without stored units the main one shows alone; adding stores it with the new one.
    void unaUnidadNuevaGuardaTambienLaPrincipal()
    {
        const QString codigo = m_entorno.crearGuion(escena);
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("unidades"));
        QVERIFY(hoja);
        QCOMPARE(control<QLineEdit>(*hoja, "unidad-0-nombre")->text(), u"1ª unidad");
        QCOMPARE(control<QLineEdit>(*hoja, "unidad-0-abreviatura")->text(), u"1U");
        QVERIFY(control(*hoja, "unidad-0-principal"));
        // The main unit has no button to remove it, so the list can never become empty from the
        // sheet.
        QVERIFY(!control(*hoja, "unidad-0-quitar"));
        QVERIFY(!control(*hoja, "unidad-1-nombre"));
        QVERIFY(!hoja->borrador().contains("unidades"));

        clic(control(*hoja, "anadirUnidad"));
        // The rows are rebuilt after the click and not during it, so the new one has to be waited
        // for; the draft is complete by then.
        QTRY_VERIFY(control(*hoja, "unidad-1-nombre"));
        const QJsonArray lista = hoja->borrador().value("unidades").toArray();
        QCOMPARE(lista.size(), 2);
        // The main unit is stored exactly as it is derived when nothing is saved, so storing it
        // changes nothing for the rest of the program.
        QCOMPARE(lista.at(0).toObject(), Desglose::unidades({}).first());
        const QJsonObject segunda = lista.at(1).toObject();
        // The id is made up when the unit is added, so only its form can be checked: "u_" and
        // eight lower-case hexadecimal digits.
        QVERIFY(
            QRegularExpression("^u_[0-9a-f]{8}$").match(segunda.value("id").toString()).hasMatch());
        QCOMPARE(segunda.value("nombre"), QJsonValue("2ª unidad"));
        QCOMPARE(segunda.value("abreviatura"), QJsonValue("2U"));
        QCOMPARE(segunda.value("color"), QJsonValue("#16a34a"));
        QCOMPARE(control<PozoColor>(*hoja, "unidad-1-color")->color(), QColor("#16a34a"));
        QVERIFY(control(*hoja, "unidad-1-quitar"));

        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QCOMPARE(cuerpoDe(parches(codigo).first()).value("cambios").toObject().keys(),
                 QStringList {"unidades"});
        QCOMPARE(Desglose::unidades(m_editor->sesion().datosConfiguracion()).size(), 2);
    }

    void laOctavaUnidadVuelveAlPrimerColor()
    {
        VistaConfiguracion *hoja = abrir(m_entorno.crearGuion(escena), QStringLiteral("unidades"));
        QVERIFY(hoja);
        // Seven additions to the main unit make eight. Each new row is awaited before the next
        // click, because adding rebuilds the rows.
        for (int i = 1; i < 8; ++i) {
            clic(control(*hoja, "anadirUnidad"));
            QTRY_VERIFY(control(*hoja, QStringLiteral("unidad-%1-nombre").arg(i)));
        }
        const QJsonArray lista = hoja->borrador().value("unidades").toArray();
        QCOMPARE(lista.size(), 8);
        // A new unit takes its colour by position: 1 gives the second colour and 7 starts the
        // palette again, so seven colours serve in turn.
        QCOMPARE(lista.at(7).toObject().value("color"), QJsonValue("#2563eb"));
        QCOMPARE(lista.at(7).toObject().value("nombre"), QJsonValue("8ª unidad"));
        QCOMPARE(lista.at(1).toObject().value("color"), QJsonValue("#16a34a"));
    }

    // Removing renames nothing; the next unit takes its number from the count.
    void quitarNoRenombraLasDemas()
    {
        // The first unit has a colour and the third has none, which shows as grey without the key
        // being added.
        const QJsonArray guardadas {
            QJsonObject {{"id", "u_1"}, {"nombre", "A"}, {"abreviatura", "A"}, {"color", "#000"}},
            QJsonObject {{"id", "u_2"}, {"nombre", "B"}, {"abreviatura", "B"}, {"extra", 1}},
            QJsonObject {{"id", "u_3"}, {"nombre", "C"}, {"abreviatura", "C"}}};
        VistaConfiguracion *hoja
            = abrir(m_entorno.crearGuion(
                        escena, {{"configuracion", QJsonObject {{"unidades", guardadas}}}}),
                    QStringLiteral("unidades"));
        QVERIFY(hoja);
        QCOMPARE(control<PozoColor>(*hoja, "unidad-2-color")->color(), PozoColor::gris());
        clic(control(*hoja, "unidad-1-quitar"));
        // The row with index 2 disappears because "C" moves up to index 1: names of controls
        // follow the position, not the unit's id.
        QTRY_VERIFY(!control(*hoja, "unidad-2-nombre"));
        QCOMPARE(control<QLineEdit>(*hoja, "unidad-1-nombre")->text(), u"C");
        clic(control(*hoja, "anadirUnidad"));
        QTRY_VERIFY(control(*hoja, "unidad-2-nombre"));
        const QJsonArray lista = hoja->borrador().value("unidades").toArray();
        QCOMPARE(lista.at(0).toObject(), guardadas.at(0).toObject());
        QCOMPARE(lista.at(1).toObject(), guardadas.at(2).toObject());
        // Two units are left, so the next is number 3, even though a third one existed before. The
        // untouched entries are the stored objects, key by key.
        QCOMPARE(lista.at(2).toObject().value("nombre"), QJsonValue("3ª unidad"));
        QCOMPARE(lista.at(2).toObject().value("abreviatura"), QJsonValue("3U"));
    }

    // A name emptied while editing keeps its row, id and colour; saving waits for a name.
    void unNombreVacioDetieneElGuardado()
    {
        const QJsonArray guardadas {
            QJsonObject {{"id", "u_1"}, {"nombre", "Principal"}, {"color", "#000000"}},
            QJsonObject {{"id", "u_9"}, {"nombre", "Drones"}, {"color", "#db2777"}}};
        const QString codigo = m_entorno.crearGuion(
            escena, {{"configuracion", QJsonObject {{"unidades", guardadas}}}});
        VistaConfiguracion *hoja = abrir(codigo, QStringLiteral("unidades"));
        QVERIFY(hoja);
        auto *guardar = control<QPushButton>(*hoja, "guardar");
        auto *nombre = control<QLineEdit>(*hoja, "unidad-1-nombre");
        // With an empty text this only clears the field. The unit stays in the draft with its id,
        // so a name typed later belongs to the same unit.
        escribir(nombre, "");
        QVERIFY(control(*hoja, "unidad-1-nombre"));
        QCOMPARE(control<PozoColor>(*hoja, "unidad-1-color")->color(), QColor("#db2777"));
        QCOMPARE(hoja->borrador().value("unidades").toArray().at(1).toObject().value("id"),
                 QJsonValue("u_9"));
        QVERIFY(!guardar->isEnabled());
        QVERIFY(control(*hoja, "avisoUnidades")->isVisible());
        QCOMPARE(control<QLabel>(*hoja, "avisoUnidades")->text(),
                 u"Cada unidad necesita un nombre.");
        // Return normally saves; with a name missing it must not get past the check that disables
        // the button.
        QTest::keyClick(nombre, Qt::Key_Return);
        QVERIFY(hojaAbierta());

        // Long names keep 40 characters, codes 6.
        QTest::keyClicks(nombre, QString(45, u'n'));
        QCOMPARE(nombre->text(), QString(40, u'n'));
        auto *abreviatura = control<QLineEdit>(*hoja, "unidad-1-abreviatura");
        escribir(abreviatura, "ABCDEFGH");
        QCOMPARE(abreviatura->text(), u"ABCDEF");
        QVERIFY(guardar->isEnabled());
        QVERIFY(!control(*hoja, "avisoUnidades")->isVisible());
        // The main unit cannot be removed, but its colour can be changed like any other.
        elegirColor(control<PozoColor>(*hoja, "unidad-0-color"), QColor("#00ff00"));
        clic(guardar);
        QTRY_VERIFY(!hojaAbierta());
        const QJsonArray enviadas = cuerpoDe(parches(codigo).first())
                                        .value("cambios")
                                        .toObject()
                                        .value("unidades")
                                        .toArray();
        QCOMPARE(enviadas.at(0).toObject().value("color"), QJsonValue("#00ff00"));
        // The unit is still u_9, and the abbreviation it lacked in the stored data has been added
        // by typing it.
        QCOMPARE(enviadas.at(1).toObject(),
                 QJsonObject({{"id", "u_9"},
                              {"nombre", QString(40, u'n')},
                              {"abreviatura", "ABCDEF"},
                              {"color", "#db2777"}}));
    }

    // Two clicks lead back to the starting value and must cause no request; one click causes
    // exactly one.
    void lasOpcionesDeEnfoqueVanALaCuentaSoloSiCambian_data()
    {
        QTest::addColumn<int>("clics");
        QTest::addColumn<int>("guardados");
        QTest::newRow("cambiada y devuelta") << 2 << 0;
        QTest::newRow("cambiada") << 1 << 1;
    }
    void lasOpcionesDeEnfoqueVanALaCuentaSoloSiCambian()
    {
        QFETCH(int, clics);
        QVERIFY(abrirEditor(m_entorno.crearGuion(escena)));
        // The focus options arrive from the account on their own. The sheet is opened after that,
        // so that the value remembered in `antes` is the one the sheet starts from.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->control().prefsEnfoqueCargadas(), 10000);
        VistaConfiguracion *hoja = abrirHoja(QStringLiteral("enfoque"));
        QVERIFY(hoja);
        QVERIFY(control<OpcionesEnfoque>(*hoja, "opcionesEnfoque"));
        const bool antes = m_editor->control().prefsEnfoque.value().renglonCentrado;
        for (int i = 0; i < clics; ++i)
            clic(control(*hoja, "renglonCentrado"));
        clic(control<QPushButton>(*hoja, "guardar"));
        QTRY_VERIFY(!hojaAbierta());
        QFETCH(int, guardados);
        // Options never saved stay unconfirmed: the sheet did not hand them to the controller.
        QCOMPARE(m_editor->control().prefsEnfoque.value().configurado, guardados > 0);
        QTRY_COMPARE(m_entorno.peticiones("yo/preferencias", "PATCH"), guardados);
        // An odd number of clicks turns the option round, an even number leaves it as it was.
        QCOMPARE(m_editor->control().prefsEnfoque.value().renglonCentrado,
                 clics % 2 ? !antes : antes);
    }
};

REGISTRAR_PRUEBA(tst_VistaConfiguracion)
#include "tst_VistaConfiguracion.moc"
