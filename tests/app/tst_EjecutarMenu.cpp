#include "menus/EjecutarMenu.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "VentanaDePrueba.h"

#include "almacen/ErrorArchivo.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/Areas.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "editor/HistorialFoco.h"
#include "menus/VistaAtajos.h"
#include "servicio/ErrorAPI.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <functional>

using E = EntornoSesion;
using Tipo = ElementoMenuEditor::Tipo;

namespace {

// Chooses the entry that names `nombre`, for `control`'s window or with none: the window's
// action, or the application's commands that need no window, registered afresh with
// `abrirVentana`.
void ejecutar(const char *nombre, ControlEditor *control,
              const EjecutarMenu::AbrirVentana &abrirVentana = {})
{
    AccionesEditor generales;
    EjecutarMenu::registrarGenerales(generales, abrirVentana);
    EjecutarMenu::ejecutar(Tipo::registrada(QString::fromLatin1(nombre)), control, &generales);
}

// An entry that names the window's registered action `nombre`.
void elegir(const char *nombre, ControlEditor *control)
{
    EjecutarMenu::ejecutar(Tipo::registrada(QString::fromLatin1(nombre)), control, nullptr);
}

// The names of the commands (neither sheets nor panels) registered in `acciones`.
QStringList comandos(const AccionesEditor &acciones)
{
    QStringList nombres;
    for (const QAction *accion : acciones.todas()) {
        if (!accion->isCheckable())
            nombres.append(accion->objectName());
    }
    return nombres;
}

QStringList parrafos(const VistaGuion &vista)
{
    QStringList lista;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next())
        lista.append(b.text());
    return lista;
}

// Selects from `inicio` to `fin` in one paragraph; equal ends put the caret there.
void seleccionar(VistaGuion &vista, int bloque, int inicio, int fin)
{
    const int base = vista.documento()->findBlockByNumber(bloque).position();
    QTextCursor cursor(vista.documento());
    cursor.setPosition(base + inicio);
    cursor.setPosition(base + fin, QTextCursor::KeepAnchor);
    vista.ponerCursor(cursor);
}

const QStringList escena {"INT. CASA - DIA", "Ana entra."};

// Shows the editor of a local script, waits for its pages and types a scene into it with real
// keys; the session has the scene once this is true.
bool abrirConEscena(EditorNativo &editor)
{
    VistaGuion *enfocada = VentanaDePrueba::enfocarTexto(editor);
    if (!enfocada)
        return false;
    VistaGuion &vista = *enfocada;
    QTest::keyClicks(vista.viewport(), escena.at(0));
    QTest::keyClick(vista.viewport(), Qt::Key_Return);
    QTest::keyClicks(vista.viewport(), escena.at(1));
    if (parrafos(vista) != escena)
        return false;
    return QTest::qWaitFor([&] { return E::textos(editor.sesion().renglones()) == escena; }, 10000);
}

// The window's sheets and panels (open while their action is checked) and the controller's other
// Boolean state, by name.
using Bandera = std::function<bool(const ControlEditor &)>;
#define BANDERA(nombre) \
    { \
        QStringLiteral(#nombre), [](const ControlEditor &c) { \
            return c.nombre.value(); \
        } \
    }
#define HOJA(nombre) \
    { \
        QStringLiteral(#nombre), [](const ControlEditor &c) { \
            return c.acciones().abierta(QStringLiteral(#nombre)); \
        } \
    }
const QMap<QString, Bandera> &banderas()
{
    static const QMap<QString, Bandera> mapa {
        HOJA(configuracion),
        HOJA(revisionesAnteriores),
        HOJA(panelNotas),
        HOJA(detallesProyecto),
        HOJA(elementos),
        HOJA(locaciones),
        HOJA(escenasAgrupadas),
        HOJA(sides),
        BANDERA(agendaPedida),
        HOJA(stripboard),
        HOJA(calendario),
        HOJA(stripboardCalendario),
        HOJA(dayOutOfDays),
        HOJA(reportes),
        HOJA(compartir),
        HOJA(estadisticas),
        HOJA(estructuras),
        HOJA(personajes),
        HOJA(modoRevision),
        HOJA(encabezados),
        HOJA(marcaAgua),
        HOJA(portada),
        HOJA(atajos),
        HOJA(configOrtografia),
        HOJA(diccionarioPersonal),
        HOJA(revisarOrtografia),
        HOJA(indiceEscenas),
        {QStringLiteral("busquedaAbierta"),
         [](const ControlEditor &c) {
             return c.busqueda->abierta();
         }},
        {QStringLiteral("mostrarBarraFormato"),
         [](const ControlEditor &c) {
             return c.mostrarBarraFormato();
         }},
    };
    return mapa;
}
#undef BANDERA
#undef HOJA

QString texto(bool valor)
{
    return valor ? QStringLiteral("true") : QStringLiteral("false");
}

// What one row of the action table reads after each run.
struct Lector
{
    EditorNativo &editor;
    int guardados = 0;

    QString leer(const QString &lectura) const
    {
        ControlEditor &control = editor.control();
        SesionGuion &sesion = editor.sesion();
        const VistaGuion &vista = editor.editor()->vista();
        const QString nombre = lectura.section(u':', 1);
        if (lectura.startsWith(u"bandera:"))
            return texto(banderas().value(nombre)(control));
        if (lectura.startsWith(u"ajuste:")) {
            const QVariant valor = QSettings().value(nombre);
            return valor.isValid() ? valor.toString() : QStringLiteral("-");
        }
        if (lectura == u"peticionElemento")
            return control.peticionElemento.value() ? control.peticionElemento.value()->texto
                                                    : QStringLiteral("-");
        if (lectura == u"guardados")
            return QString::number(guardados);
        if (lectura == u"guion")
            return Navegacion::shared().guion().value_or(QStringLiteral("-"));
        if (lectura == u"salto")
            return texto(EstiloGuion::verdadero(
                vista.documento()->findBlock(vista.cursor().position()).blockFormat(),
                EstiloGuion::saltoForzado));
        if (lectura == u"omitida")
            return texto(EstiloGuion::verdadero(vista.documento()->begin().blockFormat(),
                                                EstiloGuion::omitida));
        if (lectura == u"marcador")
            return texto(control.hayMarcadorEnCursor());
        if (lectura == u"numero")
            return sesion.renglones().value(0).resto.value(u"numero_escena").toString();
        if (lectura == u"nota")
            return control.notaNueva.value() ? control.notaNueva.value()->texto
                                             : QStringLiteral("-");
        if (lectura == u"notasVisibles")
            return texto(sesion.configuracion().notasVisibles);
        return QStringLiteral("?");
    }
};

// One row per action that this build makes available: the caret or selection it runs at (block,
// start, end), what it reads, and what those read after the first and after the second run.
struct Fila
{
    Tipo accion;
    QList<int> cursor;
    QStringList lecturas;
    QStringList primera;
    QStringList segunda;
};

QList<Fila> tabla()
{
    const QList<int> encabezado {0, 0, 0};
    const QList<int> accion {1, 0, 0};
    auto bandera = [&](const char *comando, const char *nombre) {
        return Fila {Tipo::registrada(QString::fromLatin1(comando)),
                     accion,
                     {QStringLiteral("bandera:") + QLatin1String(nombre)},
                     {"true"},
                     {"true"}};
    };
    // A sheet opens at the first choice and stays open at the second.
    auto hoja = [&](const char *nombre) {
        return Fila {Tipo::registrada(QString::fromLatin1(nombre)),
                     accion,
                     {QStringLiteral("bandera:") + QLatin1String(nombre)},
                     {"true"},
                     {"true"}};
    };
    return {
        {Tipo::registrada(QStringLiteral("guardar")), accion, {"guardados"}, {"1"}, {"2"}},
        {Tipo::registrada(QStringLiteral("guiones")), accion, {"guion"}, {"-"}, {"-"}},
        {Tipo::registrada(QStringLiteral("saltoDePagina")), accion, {"salto"}, {"true"}, {"true"}},
        {Tipo::registrada(QStringLiteral("barraFormato")),
         accion,
         {"bandera:mostrarBarraFormato", "ajuste:mostrarBarraFormato"},
         {"true", "true"},
         {"false", "false"}},
        {Tipo::registrada(QStringLiteral("omitirEscena")), accion, {"omitida"}, {"true"}, {"true"}},
        {Tipo::registrada(QStringLiteral("marcador")), accion, {"marcador"}, {"true"}, {"false"}},
        {Tipo::registrada(QStringLiteral("numeroEscena")), encabezado, {"numero"}, {"7"}, {"7"}},
        {Tipo::registrada(QStringLiteral("nota")), {1, 0, 3}, {"nota"}, {"Ana"}, {"Ana"}},
        {Tipo::registrada(QStringLiteral("panelNotas")),
         accion,
         {"bandera:panelNotas"},
         {"true"},
         {"false"}},
        hoja("detallesProyecto"),
        {Tipo::registrada(QStringLiteral("modoNoche")),
         accion,
         {"ajuste:modoNoche"},
         {"true"},
         {"false"}},
        hoja("configuracion"),
        hoja("encabezados"),
        hoja("marcaAgua"),
        {Tipo::registrada(QStringLiteral("indiceEscenas")),
         accion,
         {"bandera:indiceEscenas", "ajuste:panelEscenasAbierto"},
         {"true", "true"},
         {"false", "false"}},
        {Tipo::registrada(QStringLiteral("barraMinutos")),
         accion,
         {"ajuste:barraMinutos"},
         {"false"},
         {"true"}},
        hoja("portada"),
        {Tipo::registrada(QStringLiteral("notasVisibles")),
         accion,
         {"notasVisibles"},
         {"false"},
         {"true"}},
        hoja("atajos"),
        bandera("alternarRevision", "modoRevision"),
        hoja("revisionesAnteriores"),
        hoja("compartir"),
        hoja("estadisticas"),
        hoja("estructuras"),
        hoja("personajes"),
        bandera("buscar", "busquedaAbierta"),
        hoja("reportes"),
        hoja("revisarOrtografia"),
        hoja("configOrtografia"),
        hoja("diccionarioPersonal"),
        {Tipo::registrada(QStringLiteral("anadirElemento")),
         {1, 0, 3},
         {"peticionElemento"},
         {"Ana"},
         {"Ana"}},
        hoja("elementos"),
        hoja("escenasAgrupadas"),
        hoja("sides"),
        hoja("stripboard"),
        hoja("calendario"),
        hoja("stripboardCalendario"),
        hoja("dayOutOfDays"),
    };
}

// The available commands that their own tests cover: they need focus, the stand-in or an alert.
bool conPruebaPropia(const QString &nombre)
{
    static const QStringList nombres {
        QStringLiteral("nuevoGuion"),
        QStringLiteral("imprimir"),
        QStringLiteral("dialogoDual"),
        QStringLiteral("deshacer"),
        QStringLiteral("rehacer"), // undo and redo: deshacer() below
        QStringLiteral("modoEnfoque"), // focus mode: tst_ModoEnfoque
        QStringLiteral("sprint"), // writing sprints: tst_VistasSprint
        QStringLiteral("leerEnVozAlta"), // reading aloud: tst_PanelLectura
        QStringLiteral("agendarStrips"), // scheduling: tst_AgendaDesdeElMenu
        QStringLiteral("corvalis"), // the consultant's panel: tst_PanelCorvalis
        // The clipboard in the pages, from the main window's bar: tst_MenusDelEditorNativo
        QStringLiteral("cortar"),
        QStringLiteral("copiar"),
        QStringLiteral("pegar"),
        QStringLiteral("seleccionarTodo"),
        // The assistant's sheets, on the stand-in: tst_HojasNexvia, tst_VistaRevisionIa
        QStringLiteral("desglosarIa"),
        QStringLiteral("revisarDesgloseIa"),
        QStringLiteral("sugerenciasIa"),
        QStringLiteral("traducir"),
    };
    // The File actions (tst_ArchivoGuion) and the exports (tst_Exportar, tst_PdfGuion).
    return nombres.contains(nombre) || nombre.startsWith(u"archivo.")
        || nombre.startsWith(u"exportar.");
}

QMessageBox *alertaVisible()
{
    for (QWidget *ventana : QApplication::topLevelWidgets()) {
        auto *alerta = qobject_cast<QMessageBox *>(ventana);
        if (alerta && alerta->isVisible())
            return alerta;
    }
    return nullptr;
}

// Everything an action could change, for comparing before and after.
QStringList estado(EditorNativo &editor)
{
    QStringList lista;
    for (auto it = banderas().cbegin(); it != banderas().cend(); ++it)
        lista.append(it.key() + u'=' + texto(it.value()(editor.control())));
    QSettings ajustes;
    for (const QString &clave : ajustes.allKeys())
        lista.append(clave + u'=' + ajustes.value(clave).toString());
    const Navegacion &navegacion = Navegacion::shared();
    lista.append(navegacion.guion().value_or(QStringLiteral("-")));
    lista.append(texto(navegacion.web()));
    lista.append(E::textos(editor.sesion().renglones()));
    lista.append(parrafos(editor.editor()->vista()));
    lista.append(texto(editor.sesion().configuracion().notasVisibles));
    return lista;
}

} // namespace

// The editor's menu actions on a real editor window: the flags and user defaults they write,
// undo that follows the keyboard focus, night mode, new scripts, notes visibility and revision
// mode against the stand-in service, web actions and the shortcuts sheet.
class tst_EjecutarMenu : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_EjecutarMenu").isEmpty(), "entorno"); }
    void init()
    {
        m_entorno.reiniciar();
        QSettings ajustes;
        for (const char *clave : {"modoNoche", "barraMinutos", "panelEscenasAbierto",
                                  "mostrarBarraFormato", "modoGuardado"})
            ajustes.remove(QLatin1String(clave));
        Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setWeb(false);
        Navegacion::shared().setAccionWebPendiente(std::nullopt);
    }
    void cleanup()
    {
        while (QMessageBox *alerta = alertaVisible())
            delete alerta;
    }

    // Every available action, run twice in a real editor: the flag it raises, the default it
    // writes or the change it makes to the script.
    void cadaAccionDisponible_data()
    {
        QTest::addColumn<int>("fila");
        const QList<Fila> filas = tabla();
        for (qsizetype i = 0; i < filas.size(); ++i)
            QTest::newRow(qPrintable(filas.at(i).accion.id())) << int(i);
    }
    void cadaAccionDisponible()
    {
        QFETCH(int, fila);
        const Fila datos = tabla().at(fila);
        const QString codigo = GuardadoLocal::nuevo(QString(), QStringLiteral("Casa"));
        EscritorioPrueba escritorio;
        escritorio.escribirSiempre([](const EscritorioPrueba::Pregunta &) {
            return std::optional<QString>(QStringLiteral("7"));
        });
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        QVERIFY(abrirConEscena(editor));
        ControlEditor &control = editor.control();
        Lector lector {editor};
        QObject::connect(&control, &ControlEditor::guardadoPedido, &control,
                         [&lector] { ++lector.guardados; });
        Navegacion::shared().setGuion(codigo);
        seleccionar(editor.editor()->vista(), datos.cursor.at(0), datos.cursor.at(1),
                    datos.cursor.at(2));

        auto leidas = [&] {
            QStringList lista;
            for (const QString &lectura : datos.lecturas)
                lista.append(lector.leer(lectura));
            return lista;
        };
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        EjecutarMenu::ejecutar(datos.accion, &control, &generales);
        QTRY_COMPARE(leidas(), datos.primera);
        EjecutarMenu::ejecutar(datos.accion, &control, &generales);
        QTRY_COMPARE(leidas(), datos.segunda);
        QCOMPARE(escritorio.alertas(), QStringList());
        QCOMPARE(escritorio.pedidosDeTexto().size(), datos.accion.id() == u"numeroEscena" ? 2 : 0);
    }

    // The table above and the tests of their own together cover exactly the available
    // commands of a window and of the application.
    void laTablaCubreLasAccionesDisponibles()
    {
        ControlEditor control;
        SesionGuion sesion(QStringLiteral("archivo:/tmp/no-existe.guion"));
        Areas::registrar(control, sesion);
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        QStringList disponibles;
        for (const AccionesEditor *acciones : {&control.acciones(), &generales}) {
            for (const QString &nombre : comandos(*acciones)) {
                if (acciones->motivo(nombre).isEmpty() && !disponibles.contains(nombre))
                    disponibles.append(nombre);
            }
        }
        QStringList cubiertas;
        // The sheets and panels are the window's, not commands: the menu walk of
        // tst_BarraComandos opens each of them.
        for (const Fila &fila : tabla()) {
            if (disponibles.contains(fila.accion.id()))
                cubiertas.append(fila.accion.id());
        }
        for (const QString &nombre : std::as_const(disponibles)) {
            if (conPruebaPropia(nombre))
                cubiertas.append(nombre);
        }
        QVERIFY(disponibles.size() > 30);
        disponibles.sort();
        cubiertas.sort();
        QCOMPARE(cubiertas, disponibles);
    }

    // With no editor window, the editor's own actions change nothing; night mode and the minutes
    // bar still switch their user defaults.
    void sinEditorSoloCambianLosAjustesGenerales()
    {
        EditorNativo editor(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
        Areas::registrar(editor.control(), editor.sesion());
        QVERIFY(abrirConEscena(editor));
        QVERIFY(!QApplication::focusWidget()
                || !qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        const QStringList antes = estado(editor);
        const QStringList generales {QStringLiteral("nuevoGuion"), QStringLiteral("guiones"),
                                     QStringLiteral("modoNoche"), QStringLiteral("barraMinutos")};
        const QStringList acciones = comandos(editor.control().acciones());
        QVERIFY(acciones.contains(QStringLiteral("exportar.pdf")));
        QVERIFY(acciones.contains(QStringLiteral("archivo.duplicar")));
        for (const QString &accion : acciones) {
            if (!generales.contains(accion))
                ejecutar(qPrintable(accion), nullptr);
        }
        EjecutarMenu::ejecutar(Tipo::separador(), &editor.control(), nullptr);
        EjecutarMenu::ejecutar(Tipo::submenu({}), &editor.control(), nullptr);
        QCOMPARE(estado(editor), antes);

        ejecutar("modoNoche", nullptr);
        ejecutar("barraMinutos", nullptr);
        QCOMPARE(QSettings().value("modoNoche").toString(), u"true");
        QCOMPARE(QSettings().value("barraMinutos").toString(), u"false");
        ejecutar("modoNoche", nullptr);
        ejecutar("barraMinutos", nullptr);
        QCOMPARE(QSettings().value("modoNoche").toString(), u"false");
        QCOMPARE(QSettings().value("barraMinutos").toString(), u"true");
    }

    // A web action names itself as pending before the main window switches to the web editor.
    void unaAccionWebQuedaPendienteAntesDeCambiarALaWeb()
    {
        Navegacion &navegacion = Navegacion::shared();
        QStringList orden;
        auto pendiente = connect(&navegacion, &Navegacion::accionWebPendienteCambiada, this, [&] {
            orden.append(QStringLiteral("pendiente ")
                         + navegacion.accionWebPendiente().value_or(QStringLiteral("-")));
        });
        auto web = connect(&navegacion, &Navegacion::webCambiado, this,
                           [&] { orden.append(QStringLiteral("web ") + texto(navegacion.web())); });
        QSignalSpy cambiosWeb(&navegacion, &Navegacion::webCambiado);

        EjecutarMenu::ejecutar(Tipo::web(QStringLiteral("x")), nullptr, nullptr);

        disconnect(pendiente);
        disconnect(web);
        QCOMPARE(orden, QStringList({"pendiente x", "web true"}));
        QCOMPARE(cambiosWeb.size(), 1);
    }

    void deshacer_data();
    void deshacer();
    void sinEditorDeshaceElCampoConFoco();
    void modoNoche_data();
    void modoNoche();
    void barraMinutos_data();
    void barraMinutos();
    void nuevoGuion_data();
    void nuevoGuion();
    void notasVisibles_data();
    void notasVisibles();
    void modoRevision_data();
    void modoRevision();
    void atajosAbreLaHojaYEscapeLaCierra();
    void imprimirAbreElDialogoSobreLaVentana();
    void dialogoDual();
};

// Undo follows the keyboard focus: a text field of a sheet over the editor undoes its own typing
// and leaves the script alone; with the caret in the script, the session takes the scene back,
// step by step.
void tst_EjecutarMenu::deshacer_data()
{
    QTest::addColumn<bool>("enHoja");
    QTest::newRow("un campo de una hoja") << true;
    QTest::newRow("el texto del guion") << false;
}

void tst_EjecutarMenu::deshacer()
{
    QFETCH(bool, enHoja);
    EditorNativo editor(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
    Areas::registrar(editor.control(), editor.sesion());
    editor.resize(1100, 800);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
    VistaGuion &vista = editor.editor()->vista();
    ControlEditor &control = editor.control();
    const QStringList vacio = E::textos(editor.sesion().renglones());

    if (!enHoja) {
        vista.setFocus();
        QTRY_VERIFY(vista.hasFocus());
        // The heading typed, Enter and the line typed are three steps: each edge of Enter hands
        // back the step before it.
        QTest::keyClicks(vista.viewport(), escena.at(0));
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        const QStringList conEncabezado = E::textos(editor.sesion().renglones());
        QTest::keyClicks(vista.viewport(), escena.at(1).left(1));
        const QStringList conEnter = E::textos(editor.sesion().renglones());
        QTest::keyClicks(vista.viewport(), escena.at(1).mid(1));
        QVERIFY(QApplication::focusWidget() == &vista
                || vista.isAncestorOf(QApplication::focusWidget()));

        for (const QStringList &tras : {conEnter, conEncabezado, vacio}) {
            elegir("deshacer", &control);
            QTRY_COMPARE(E::textos(editor.sesion().renglones()), tras);
            QTRY_COMPARE(parrafos(vista), tras);
        }
        for (const QStringList &tras : {conEncabezado, conEnter, escena}) {
            elegir("rehacer", &control);
            QTRY_COMPARE(E::textos(editor.sesion().renglones()), tras);
            QTRY_COMPARE(parrafos(vista), tras);
        }
        return;
    }

    QVERIFY(abrirConEscena(editor));
    // A sheet as the editor window presents one: window-modal, opened without a modal loop.
    QDialog hoja(&editor);
    hoja.setWindowModality(Qt::WindowModal);
    auto *campo = new QLineEdit(&hoja);
    (new QVBoxLayout(&hoja))->addWidget(campo);
    hoja.open();
    QVERIFY(QTest::qWaitForWindowActive(&hoja));
    campo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, "hola");
    QCOMPARE(campo->text(), u"hola");

    elegir("deshacer", &control);
    QCOMPARE(campo->text(), QString());
    elegir("rehacer", &control);
    QCOMPARE(campo->text(), u"hola");
    // The session's history moves at once when asked, so nothing asked it.
    QCOMPARE(E::textos(editor.sesion().renglones()), escena);
    QCOMPARE(parrafos(vista), escena);
}

// With no editor window, undo and redo still reach the focused field.
void tst_EjecutarMenu::sinEditorDeshaceElCampoConFoco()
{
    QWidget ventana;
    auto *campo = new QLineEdit(&ventana);
    ventana.show();
    ventana.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    campo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, "hola");

    HistorialFoco::deshacer(nullptr);
    QCOMPARE(campo->text(), QString());
    HistorialFoco::rehacer(nullptr);
    QCOMPARE(campo->text(), u"hola");
}

// Night mode writes the opposite of the mode in force, which is off while drawing for print,
// and announces the change once.
void tst_EjecutarMenu::modoNoche_data()
{
    QTest::addColumn<bool>("imprimiendo");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("ausente") << false << QVariant() << "true";
    QTest::newRow("de noche") << false << QVariant(true) << "false";
    QTest::newRow("de día") << false << QVariant(false) << "true";
    QTest::newRow("de noche imprimiendo") << true << QVariant(true) << "true";
}

void tst_EjecutarMenu::modoNoche()
{
    QFETCH(bool, imprimiendo);
    QFETCH(QVariant, guardado);
    QFETCH(QString, escrito);
    if (guardado.isValid())
        QSettings().setValue("modoNoche", guardado);
    Q_EMIT EstiloGuion::avisoModoNoche().cambiado();
    // A window whose script is being drawn for print.
    std::unique_ptr<EditorNativo> editor;
    ControlEditor *control = nullptr;
    if (imprimiendo) {
        editor = std::make_unique<EditorNativo>(
            GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
        Areas::registrar(editor->control(), editor->sesion());
        QVERIFY(abrirConEscena(*editor));
        editor->editor()->vista().ponerModoPintura({true, false});
        control = &editor->control();
    }
    QSignalSpy avisos(&EstiloGuion::avisoModoNoche(), &AvisoModoNoche::cambiado);

    ejecutar("modoNoche", control);

    QCOMPARE(QSettings().value("modoNoche").toString(), escrito);
    QCOMPARE(avisos.size(), 1);
}

// The minutes bar counts as shown until the default says otherwise, and its notice fires once.
void tst_EjecutarMenu::barraMinutos_data()
{
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("ausente") << QVariant() << "false";
    QTest::newRow("mostrada") << QVariant(true) << "false";
    QTest::newRow("oculta") << QVariant(false) << "true";
    QTest::newRow("no es un booleano") << QVariant(7) << "false";
}

void tst_EjecutarMenu::barraMinutos()
{
    QFETCH(QVariant, guardado);
    QFETCH(QString, escrito);
    if (guardado.isValid())
        QSettings().setValue("barraMinutos", guardado);
    QSignalSpy avisos(&EstiloGuion::avisoBarraMinutos(), &AvisoBarraMinutos::cambiado);
    bool leidoAlAvisar = true;
    connect(
        &EstiloGuion::avisoBarraMinutos(), &AvisoBarraMinutos::cambiado, this,
        [&] { leidoAlAvisar = EstiloGuion::barraMinutos(); }, Qt::SingleShotConnection);

    ejecutar("barraMinutos", nullptr);

    QCOMPARE(QSettings().value("barraMinutos").toString(), escrito);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(texto(leidoAlAvisar), escrito);
}

// A new script goes where new scripts go, becomes the main window's script and brings that
// window forward; a failure shows its description in an alert and changes nothing.
void tst_EjecutarMenu::nuevoGuion_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("falla");
    QTest::addColumn<bool>("sinSesion");
    QTest::newRow("local") << true << false << false;
    QTest::newRow("en la nube") << false << false << false;
    QTest::newRow("local sin carpeta posible") << true << true << false;
    QTest::newRow("la nube falla") << false << true << false;
    // Nobody to keep it on the service: it is made on this computer, and the user is told.
    QTest::newRow("en la nube sin sesión") << false << false << true;
}

void tst_EjecutarMenu::nuevoGuion()
{
    QFETCH(bool, local);
    QFETCH(bool, falla);
    QFETCH(bool, sinSesion);
    if (sinSesion) {
        Cuenta::shared().setToken(std::nullopt);
        QSettings().remove("avisoGuionesSinCuenta");
    }
    QString descripcion;
    if (local) {
        QSettings().setValue("modoGuardado", "local");
        if (falla) {
            // The local folder would have to live inside a file.
            QFile archivo(m_entorno.locales.filePath("archivo"));
            QVERIFY(archivo.open(QIODevice::WriteOnly));
            archivo.close();
            QSettings().setValue("carpetaLocal", QString(archivo.fileName() + "/guiones"));
            try {
                GuardadoLocal::nuevo(QString());
            } catch (const ErrorArchivo &error) {
                descripcion = error.descripcion();
            }
            QVERIFY(!descripcion.isEmpty());
        }
    } else if (falla) {
        m_entorno.servicio.fallar({{"metodo", "POST"},
                                   {"ruta", "guiones"},
                                   {"estado", 500},
                                   {"cuerpo", QJsonObject {{"message", "sin cupo"}}}});
        descripcion = ErrorAPI::http(500, QStringLiteral("sin cupo")).descripcion();
    }
    QStringList abiertas;
    const QString antes = Navegacion::shared().guion().value_or(QStringLiteral("-"));

    ejecutar("nuevoGuion", nullptr, [&abiertas](const QString &id) { abiertas.append(id); });

    if (falla) {
        QTRY_VERIFY(alertaVisible());
        QCOMPARE(alertaVisible()->text(), descripcion);
        QCOMPARE(Navegacion::shared().guion().value_or(QStringLiteral("-")), antes);
        QCOMPARE(abiertas, QStringList());
        QSettings().setValue("carpetaLocal", m_entorno.locales.path());
        return;
    }
    QTRY_COMPARE(abiertas, QStringList {"principal"});
    const QString codigo = Navegacion::shared().guion().value_or(QString());
    if (sinSesion) {
        QTRY_VERIFY(alertaVisible());
        QCOMPARE(alertaVisible()->objectName(), QStringLiteral("avisoSinCuenta"));
    } else {
        QVERIFY(!alertaVisible());
    }
    if (local || sinSesion) {
        QVERIFY(codigo.startsWith(u"archivo:"));
        const QFileInfo archivo(codigo.mid(QStringLiteral("archivo:").size()));
        QVERIFY(archivo.exists());
        QCOMPARE(archivo.absolutePath(), QFileInfo(m_entorno.locales.path()).absoluteFilePath());
        QCOMPARE(m_entorno.peticiones("guiones", "POST"), 0);
    } else {
        QVERIFY(!codigo.isEmpty());
        QCOMPARE(m_entorno.peticiones("guiones", "POST"), 1);
        QVERIFY(m_entorno.servicio.gancho("GET", E::ruta(codigo)).isObject());
    }
}

// Notes visibility is the script's setting: the service hears of it, and when it refuses, the
// setting comes back and the brief notice says why.
void tst_EjecutarMenu::notasVisibles_data()
{
    QTest::addColumn<bool>("falla");
    QTest::newRow("el servicio acepta") << false;
    QTest::newRow("el servicio rechaza") << true;
}

void tst_EjecutarMenu::notasVisibles()
{
    QFETCH(bool, falla);
    const QString codigo = m_entorno.crearGuion(escena);
    EditorNativo editor(codigo);
    Areas::registrar(editor.control(), editor.sesion());
    editor.show();
    QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
    QVERIFY(editor.sesion().configuracion().notasVisibles);
    if (falla)
        m_entorno.servicio.fallar({{"metodo", "PATCH"},
                                   {"ruta", E::ruta(codigo, "/configuracion")},
                                   {"estado", 403},
                                   {"cuerpo", QJsonObject {{"message", "sin permiso"}}}});

    ejecutar("notasVisibles", &editor.control());

    QTRY_COMPARE(m_entorno.peticiones(E::ruta(codigo, "/configuracion"), "PATCH"), 1);
    const QJsonObject cuerpo
        = QJsonDocument::fromJson(m_entorno.servicio.peticiones(E::ruta(codigo, "/configuracion"))
                                      .last()
                                      .toObject()
                                      .value("cuerpo")
                                      .toString()
                                      .toUtf8())
              .object();
    QCOMPARE(cuerpo.value("cambios").toObject(), QJsonObject({{"notas_visibles", false}}));
    if (falla) {
        QTRY_COMPARE(
            editor.control().avisoBreve.value(),
            std::optional(ErrorAPI::http(403, QStringLiteral("sin permiso")).descripcion()));
        QVERIFY(editor.sesion().configuracion().notasVisibles);
    } else {
        QTRY_VERIFY(!editor.sesion().configuracion().notasVisibles);
        QCOMPARE(editor.control().avisoBreve.value(), std::nullopt);
    }
}

// "Modo revisión" leaves an active, unpaused revision at once; otherwise it opens its sheet and
// sends nothing.
void tst_EjecutarMenu::modoRevision_data()
{
    QTest::addColumn<QJsonObject>("revision");
    QTest::addColumn<int>("peticiones");
    QTest::addColumn<bool>("hoja");
    QTest::newRow("activa") << QJsonObject {{"colorRevision", "azul"}, {"revisionPausada", false}}
                            << 1 << false;
    QTest::newRow("en pausa") << QJsonObject {{"colorRevision", "azul"}, {"revisionPausada", true}}
                              << 0 << true;
    QTest::newRow("sin revisión") << QJsonObject {} << 0 << true;
}

void tst_EjecutarMenu::modoRevision()
{
    QFETCH(QJsonObject, revision);
    QFETCH(int, peticiones);
    QFETCH(bool, hoja);
    const QString codigo = m_entorno.crearGuion(escena, revision);
    EditorNativo editor(codigo);
    Areas::registrar(editor.control(), editor.sesion());
    editor.show();
    QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
    const QString ruta = E::ruta(codigo, "/modo-revision");

    ejecutar("alternarRevision", &editor.control());

    QCOMPARE(editor.control().acciones().abierta(u"modoRevision"), hoja);
    if (peticiones > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(m_entorno.peticiones(ruta, "PATCH"), peticiones, 10000);
        QTRY_VERIFY(editor.sesion().revisionPausada());
    }
    QCOMPARE(m_entorno.peticiones(ruta), peticiones);
    QCOMPARE(editor.control().acciones().abierta(u"modoRevision"), hoja);
}

// "Atajos de teclado" raises the flag; the editor window presents the sheet, 560 by 600, and Escape
// closes it and lowers the flag.
void tst_EjecutarMenu::atajosAbreLaHojaYEscapeLaCierra()
{
    EditorNativo editor(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
    Areas::registrar(editor.control(), editor.sesion());
    QVERIFY(abrirConEscena(editor));
    ControlEditor &control = editor.control();

    elegir("atajos", &control);

    QVERIFY(control.acciones().abierta(u"atajos"));
    QPointer<VistaAtajos> hoja
        = qobject_cast<VistaAtajos *>(editor.hojas().mostrada(QStringLiteral("atajos")));
    QVERIFY(hoja);
    QTRY_VERIFY(hoja->isVisible());
    QCOMPARE(hoja->windowModality(), Qt::WindowModal);
    QCOMPARE(hoja->size(), QSize(560, 600));
    // The desktop hands the keyboard to a sheet that opens; the offscreen platform needs asking.
    hoja->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), hoja.data());
    QVERIFY(hoja->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!control.acciones().abierta(u"atajos"));
    QTRY_VERIFY(!hoja);
}

// "Print" opens the print dialog modal to the editor's window, with the job named after the
// script; cancelling it prints nothing and leaves the editor on screen.
void tst_EjecutarMenu::imprimirAbreElDialogoSobreLaVentana()
{
    EditorNativo editor(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
    Areas::registrar(editor.control(), editor.sesion());
    QVERIFY(abrirConEscena(editor));

    ejecutar("imprimir", &editor.control());

    QPrintDialog *dialogo = nullptr;
    QTRY_VERIFY((dialogo = editor.findChild<QPrintDialog *>()));
    QTRY_VERIFY(dialogo->isVisible());
    QCOMPARE(dialogo->windowModality(), Qt::WindowModal);
    QCOMPARE(dialogo->printer()->docName(), u"Casa");
    QPointer<QPrintDialog> vivo(dialogo);
    dialogo->reject();
    QTRY_VERIFY(!vivo);
    QVERIFY(!editor.editor()->vista().modoPintura().imprimiendo);
}

// "Dual dialogue" on the action line shows why no pair was made in the window's alert; on the
// first of two character cues typed with the keys it makes the pair, which reaches the session.
void tst_EjecutarMenu::dialogoDual()
{
    EscritorioPrueba escritorio;
    EditorNativo editor(GuardadoLocal::nuevo(QString(), QStringLiteral("Casa")));
    Areas::registrar(editor.control(), editor.sesion());
    QVERIFY(abrirConEscena(editor));
    ControlEditor &control = editor.control();
    VistaGuion &vista = editor.editor()->vista();

    ejecutar("dialogoDual", &control);
    QCOMPARE(escritorio.alertas(),
             QStringList {QStringLiteral(
                 "Para crear un Diálogo dual, primero pon el cursor en la línea del PRIMER "
                 "Personaje de los dos que van a hablar al mismo tiempo.")});

    // A cue and its speech, twice: Tab makes the new action line a cue, Enter after a cue
    // opens its speech, and Enter after a speech an action line.
    for (const QString &nombre : {QStringLiteral("ANA"), QStringLiteral("LUIS")}) {
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClick(&vista, Qt::Key_Tab);
        QTest::keyClicks(vista.viewport(), nombre);
        QTest::keyClick(vista.viewport(), Qt::Key_Return);
        QTest::keyClicks(vista.viewport(), QStringLiteral("Hola."));
    }
    const QStringList esperados = escena + QStringList {"ANA", "Hola.", "LUIS", "Hola."};
    QCOMPARE(parrafos(vista), esperados);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(vista.viewport(), Qt::Key_Up);
    QCOMPARE(vista.cursor().blockNumber(), 2);

    ejecutar("dialogoDual", &control);
    QCOMPARE(escritorio.alertas().size(), 1);
    const auto lados = [&editor] {
        QStringList lista;
        for (const Renglon &r : editor.sesion().renglones())
            lista.append(r.resto.value(QStringLiteral("ladoDialogoDual")).toString());
        return lista;
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        lados(), (QStringList {"", "", "izquierda", "izquierda", "derecha", "derecha"}), 10000);
}

#include "tst_EjecutarMenu.moc"

REGISTRAR_PRUEBA(tst_EjecutarMenu)
