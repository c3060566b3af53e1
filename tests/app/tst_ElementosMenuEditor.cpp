#include "menus/ElementosMenuEditor.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "menus/EjecutarMenu.h"
#include "menus/MenusEditor.h"
#include "menus/MotivosMenu.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/RefrescoMenus.h"

#include "RegistroPruebas.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using Contexto = ElementosMenuEditor::Contexto;
using Tipo = ElementoMenuEditor::Tipo;

Q_DECLARE_METATYPE(Contexto)

namespace {

// Every entry of the three tables, submenus' entries included, with the item the rule makes.
struct Fila
{
    const ElementoMenuEditor *elemento;
    ElementosMenuEditor::Item item;
};

void recorrer(const std::vector<ElementoMenuEditor> &elementos, const Contexto &contexto,
              QList<Fila> &filas)
{
    for (const ElementoMenuEditor &elemento : elementos) {
        if (elemento.tipo.caso() == Tipo::Caso::separador)
            continue;
        filas.append({&elemento, ElementosMenuEditor::item(elemento, contexto)});
        if (elemento.tipo.caso() == Tipo::Caso::submenu)
            recorrer(elemento.tipo.elementos(), contexto, filas);
    }
}

QList<Fila> todas(const Contexto &contexto)
{
    QList<Fila> filas;
    recorrer(MenusEditor::archivo(), contexto, filas);
    recorrer(MenusEditor::edicion(), contexto, filas);
    for (const MenusEditor::Menu &menu : MenusEditor::menus())
        recorrer(menu.elementos, contexto, filas);
    return filas;
}

Contexto conControl(bool esDueno = true)
{
    Contexto c;
    c.hayControl = true;
    c.esDueno = esDueno;
    c.haySesion = true;
    return c;
}

const QStringList delServicio {
    u"Estructuras narrativas…"_s,
    u"Sprint de escritura…"_s,
    u"Compartir…"_s,
    u"Modo revisión"_s,
    u"Ver revisiones anteriores"_s,
    u"Corvalis"_s,
    u"Traducir guion"_s,
    u"Locaciones…"_s,
    u"Desglosar automáticamente"_s,
    u"Revisar desglose"_s,
};

// The Edit menu's clipboard entries, which act only in the script's pages.
const QStringList delPortapapeles {
    u"Cortar"_s,
    u"Copiar"_s,
    u"Pegar"_s,
    u"Seleccionar todo"_s,
};

// The keyboard in the script's pages, with text selected and text on the clipboard.
Contexto enLasPaginas()
{
    Contexto c = conControl();
    c.guionEnFoco = true;
    c.haySeleccion = true;
    c.hayTextoParaPegar = true;
    return c;
}

QAction *accionTitulada(const QMenu &menu, const QString &titulo)
{
    for (QAction *accion : menu.findChildren<QAction *>()) {
        if (accion->text() == titulo)
            return accion;
    }
    return nullptr;
}

// An entry that stands for the window's registered action `nombre`.
ElementoMenuEditor registrada(const QString &titulo, const QString &nombre,
                              std::optional<QString> atajo = std::nullopt)
{
    ElementoMenuEditor elemento;
    elemento.titulo = titulo;
    elemento.tipo = Tipo::registrada(nombre);
    elemento.atajo = std::move(atajo);
    return elemento;
}

} // namespace

// The editor menus' items: which entries show, with which title, enabled or not, with which
// shortcut, as the editor's state says; and a real menu that follows that state.
class tst_ElementosMenuEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_ajustes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ajustes.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_ajustes.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_ElementosMenuEditor"_s);
    }
    void init() { QSettings().clear(); }

    // Which entries hide and which of those shown are disabled, over every table and submenu.
    void ocultosYDeshabilitados_data()
    {
        QTest::addColumn<Contexto>("contexto");
        QTest::addColumn<QStringList>("ocultos");
        QTest::addColumn<QStringList>("deshabilitados");

        // Without the keyboard in the script's pages the clipboard entries cannot act.
        QTest::newRow("sin controlador")
            << Contexto() << QStringList {u"Quitar de Compartidos conmigo"_s} << delPortapapeles;
        QTest::newRow("dueño") << conControl() << QStringList {u"Quitar de Compartidos conmigo"_s}
                               << delPortapapeles;
        QTest::newRow("compartido con él")
            << conControl(false) << QStringList {u"Enviar guion a la papelera"_s}
            << delPortapapeles;
        Contexto lectura = conControl(false);
        lectura.soloLectura = true;
        QTest::newRow("sólo lectura")
            << lectura << QStringList {u"Renombrar…"_s, u"Enviar guion a la papelera"_s}
            << delPortapapeles;
        Contexto lecturaSinSesion = conControl();
        lecturaSinSesion.haySesion = false;
        lecturaSinSesion.soloLectura = true;
        QTest::newRow("sólo lectura sin sesión")
            << lecturaSinSesion << QStringList {u"Quitar de Compartidos conmigo"_s}
            << delPortapapeles;
        Contexto local = conControl();
        local.esLocal = true;
        QTest::newRow("guion local") << local << QStringList {u"Quitar de Compartidos conmigo"_s}
                                     << delServicio + delPortapapeles;
        Contexto localAjeno = conControl(false);
        localAjeno.esLocal = true;
        QTest::newRow("guion local que no es suyo")
            << localAjeno << QStringList {u"Enviar guion a la papelera"_s}
            << delServicio + delPortapapeles + QStringList {u"Quitar de Compartidos conmigo"_s};
        Contexto localSinSesion = conControl();
        localSinSesion.haySesion = false;
        localSinSesion.esLocal = true;
        QTest::newRow("local sin sesión")
            << localSinSesion << QStringList {u"Quitar de Compartidos conmigo"_s}
            << delPortapapeles;

        // In the pages, each clipboard entry needs what it acts on.
        QTest::newRow("en las páginas")
            << enLasPaginas() << QStringList {u"Quitar de Compartidos conmigo"_s} << QStringList();
        Contexto sinSeleccion = enLasPaginas();
        sinSeleccion.haySeleccion = false;
        QTest::newRow("en las páginas sin selección")
            << sinSeleccion << QStringList {u"Quitar de Compartidos conmigo"_s}
            << QStringList {u"Cortar"_s, u"Copiar"_s};
        Contexto sinTexto = enLasPaginas();
        sinTexto.hayTextoParaPegar = false;
        QTest::newRow("en las páginas sin nada que pegar")
            << sinTexto << QStringList {u"Quitar de Compartidos conmigo"_s}
            << QStringList {u"Pegar"_s};
        Contexto soloLeer = enLasPaginas();
        soloLeer.guionEditable = false;
        QTest::newRow("en páginas de sólo lectura")
            << soloLeer << QStringList {u"Quitar de Compartidos conmigo"_s}
            << QStringList {u"Cortar"_s, u"Pegar"_s};
        // In a text field the same, of the field, whatever the script allows.
        Contexto enUnCampo = enLasPaginas();
        enUnCampo.guionEnFoco = false;
        enUnCampo.campoEnFoco = true;
        enUnCampo.guionEditable = false;
        QTest::newRow("en un campo, con el guion de sólo lectura")
            << enUnCampo << QStringList {u"Quitar de Compartidos conmigo"_s} << QStringList();
        Contexto campoSinSeleccion = enUnCampo;
        campoSinSeleccion.haySeleccion = false;
        QTest::newRow("en un campo sin selección")
            << campoSinSeleccion << QStringList {u"Quitar de Compartidos conmigo"_s}
            << QStringList {u"Cortar"_s, u"Copiar"_s};
        Contexto campoDeLectura = enUnCampo;
        campoDeLectura.campoEditable = false;
        QTest::newRow("en un campo de sólo lectura")
            << campoDeLectura << QStringList {u"Quitar de Compartidos conmigo"_s}
            << QStringList {u"Cortar"_s, u"Pegar"_s};
        Contexto sinControl;
        sinControl.guionEnFoco = true;
        sinControl.haySeleccion = true;
        sinControl.hayTextoParaPegar = true;
        QTest::newRow("sin controlador, nada en las páginas")
            << sinControl << QStringList {u"Quitar de Compartidos conmigo"_s} << delPortapapeles;
    }
    void ocultosYDeshabilitados()
    {
        QFETCH(Contexto, contexto);
        QFETCH(QStringList, ocultos);
        QFETCH(QStringList, deshabilitados);
        QStringList ocultosVistos;
        QStringList deshabilitadosVistos;
        for (const Fila &fila : todas(contexto)) {
            if (!fila.item.mostrado)
                ocultosVistos.append(fila.elemento->titulo);
            if (fila.item.mostrado && !fila.item.habilitado)
                deshabilitadosVistos.append(fila.elemento->titulo);
        }
        ocultosVistos.sort();
        ocultos.sort();
        deshabilitadosVistos.sort();
        deshabilitados.sort();
        QCOMPARE(ocultosVistos, ocultos);
        QCOMPARE(deshabilitadosVistos, deshabilitados);
    }

    // A disabled clipboard entry says why: first that the keyboard is elsewhere, then that the
    // script is only for reading (for the two that change it), then what it lacks.
    void losMotivosDelPortapapeles_data()
    {
        QTest::addColumn<Contexto>("contexto");
        QTest::addColumn<QStringList>("motivos"); // Cortar, Copiar, Pegar, Seleccionar todo

        const QString fuera = MotivosMenu::sinTextoEnFoco();
        Contexto lejos = enLasPaginas();
        lejos.guionEnFoco = false;
        lejos.guionEditable = false;
        lejos.haySeleccion = false;
        QTest::newRow("fuera de las páginas") << lejos << QStringList {fuera, fuera, fuera, fuera};
        Contexto vacio = enLasPaginas();
        vacio.guionEditable = false;
        vacio.haySeleccion = false;
        vacio.hayTextoParaPegar = false;
        QTest::newRow("sólo lectura, sin selección ni nada que pegar")
            << vacio
            << QStringList {MotivosMenu::guionDeSoloLectura(), MotivosMenu::sinSeleccion(),
                            MotivosMenu::guionDeSoloLectura(), QString()};
        Contexto sinNada = enLasPaginas();
        sinNada.haySeleccion = false;
        sinNada.hayTextoParaPegar = false;
        QTest::newRow("sin selección ni nada que pegar")
            << sinNada
            << QStringList {MotivosMenu::sinSeleccion(), MotivosMenu::sinSeleccion(),
                            MotivosMenu::portapapelesVacio(), QString()};
        Contexto campo = enLasPaginas();
        campo.guionEnFoco = false;
        campo.campoEnFoco = true;
        campo.haySeleccion = false;
        campo.hayTextoParaPegar = false;
        QTest::newRow("en un campo sin selección ni nada que pegar")
            << campo
            << QStringList {MotivosMenu::sinSeleccionEnElCampo(),
                            MotivosMenu::sinSeleccionEnElCampo(), MotivosMenu::portapapelesVacio(),
                            QString()};
        campo.campoEditable = false;
        QTest::newRow("en un campo de sólo lectura, sin selección ni nada que pegar")
            << campo
            << QStringList {MotivosMenu::campoDeSoloLectura(), MotivosMenu::sinSeleccionEnElCampo(),
                            MotivosMenu::campoDeSoloLectura(), QString()};
    }
    void losMotivosDelPortapapeles()
    {
        QFETCH(Contexto, contexto);
        QFETCH(QStringList, motivos);
        QStringList vistos;
        for (const QString &titulo : delPortapapeles) {
            const auto fila
                = std::find_if(MenusEditor::edicion().cbegin(), MenusEditor::edicion().cend(),
                               [&titulo](const auto &e) { return e.titulo == titulo; });
            QVERIFY2(fila != MenusEditor::edicion().cend(), qPrintable(titulo));
            const ElementosMenuEditor::Item item = ElementosMenuEditor::item(*fila, contexto);
            QCOMPARE(item.habilitado, item.motivo.isEmpty());
            vistos.append(item.motivo);
        }
        QCOMPARE(vistos, motivos);
    }

    // Six titles follow the editor's state; every other entry keeps the table's title.
    void losTitulosQueSiguenAlEstado_data()
    {
        QTest::addColumn<Contexto>("contexto");
        QTest::addColumn<QStringList>("cambios"); // "table title → shown title"

        QTest::newRow("sin controlador") << Contexto() << QStringList();
        Contexto todo;
        todo.mostrarBarraFormato = true;
        todo.hayMarcadorEnCursor = true;
        todo.indiceMostrado = true;
        todo.notasVisibles = false;
        todo.revisionActiva = true;
        QTest::newRow("sin controlador, nada cuenta") << todo << QStringList();
        Contexto sinBarra;
        sinBarra.barraMinutos = false;
        QTest::newRow("barra de minutos oculta, sin controlador")
            << sinBarra
            << QStringList {
                   u"Ocultar barra de minutos estimados → Mostrar barra de minutos estimados"_s};
        Contexto conTodo = conControl();
        conTodo.mostrarBarraFormato = true;
        conTodo.hayMarcadorEnCursor = true;
        conTodo.indiceMostrado = true;
        conTodo.notasVisibles = false;
        conTodo.revisionActiva = true;
        conTodo.barraMinutos = false;
        QTest::newRow("los seis")
            << conTodo
            << QStringList {
                   u"Insertar marcador de escena → Eliminar marcador de escena"_s,
                   u"Ocultar barra de minutos estimados → Mostrar barra de minutos estimados"_s,
                   u"Ocultar notas → Mostrar notas"_s,
                   u"Mostrar la barra de formato → Ocultar la barra de formato"_s,
                   u"Mostrar índice de escenas → Ocultar índice de escenas"_s,
                   u"Modo revisión → Salir del modo revisión"_s,
               };
        Contexto sinSesion = conTodo;
        sinSesion.haySesion = false;
        sinSesion.barraMinutos = true;
        QTest::newRow("sin sesión: notas y revisión no cambian")
            << sinSesion
            << QStringList {
                   u"Insertar marcador de escena → Eliminar marcador de escena"_s,
                   u"Mostrar la barra de formato → Ocultar la barra de formato"_s,
                   u"Mostrar índice de escenas → Ocultar índice de escenas"_s,
               };
    }
    void losTitulosQueSiguenAlEstado()
    {
        QFETCH(Contexto, contexto);
        QFETCH(QStringList, cambios);
        QStringList vistos;
        for (const Fila &fila : todas(contexto)) {
            if (fila.item.titulo != fila.elemento->titulo)
                vistos.append(fila.elemento->titulo + u" → "_s + fila.item.titulo);
        }
        QCOMPARE(vistos, cambios);
    }

    // A shortcut text becomes the entry's shortcut only when it parses and has Command or
    // Control; a separator and a submenu have none.
    void elAtajoDeUnaEntrada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("conAtajo");
        QTest::newRow("cmd+p") << u"cmd+p"_s << true;
        QTest::newRow("ctrl+alt+s") << u"ctrl+alt+s"_s << true;
        QTest::newRow("sólo mayúsculas") << u"shift+x"_s << false;
        QTest::newRow("sólo opción") << u"alt+x"_s << false;
        QTest::newRow("no se entiende") << u"hyper+x"_s << false;
    }
    void elAtajoDeUnaEntrada()
    {
        QFETCH(QString, texto);
        QFETCH(bool, conAtajo);
        const ElementosMenuEditor::Item item
            = ElementosMenuEditor::item(registrada(u"X"_s, u"imprimir"_s, texto), Contexto());
        QCOMPARE(item.atajo.has_value(), conAtajo);
        if (conAtajo)
            QCOMPARE(item.atajo, Atajo::desdeTexto(texto));
    }

    // A web entry of an editor table is never enabled: the native editor cannot perform it.
    void unaEntradaWebEstaDeshabilitada()
    {
        ElementoMenuEditor web;
        web.titulo = u"Web"_s;
        web.tipo = Tipo::web(u"menuArchivo:x()"_s);
        QVERIFY(!ElementosMenuEditor::item(web, Contexto()).habilitado);
        QVERIFY(!ElementosMenuEditor::item(web, conControl()).habilitado);
    }

    // In a real menu, entries inside a submenu follow the same rules, and what the dispatcher
    // cannot do in this build is disabled too.
    void elMenuSigueAlControladorYSuSesion()
    {
        const std::vector<ElementoMenuEditor> elementos {
            registrada(u"Deshacer"_s, u"deshacer"_s, u"cmd+z"_s),
            registrada(u"Buscar y reemplazar..."_s, u"buscar"_s, u"cmd+f"_s),
            ElementoMenuEditor {
                QUuid::createUuid(), u"Dentro"_s,
                Tipo::submenu({
                    registrada(u"Compartir…"_s, u"compartir"_s),
                    registrada(u"Quitar de Compartidos conmigo"_s, u"archivo.compartidos"_s),
                    registrada(u"Enviar guion a la papelera"_s, u"archivo.papelera"_s),
                    registrada(u"Mostrar índice de escenas"_s, u"indiceEscenas"_s),
                }),
                std::nullopt},
        };
        QMenu menu;
        auto *elementosMenu = new ElementosMenuEditor(menu, elementos, nullptr);
        QAction *deshacer = accionTitulada(menu, u"Deshacer"_s);
        QAction *buscar = accionTitulada(menu, u"Buscar y reemplazar..."_s);
        QAction *compartir = accionTitulada(menu, u"Compartir…"_s);
        QAction *quitar = accionTitulada(menu, u"Quitar de Compartidos conmigo"_s);
        QAction *papelera = accionTitulada(menu, u"Enviar guion a la papelera"_s);
        QAction *indice = accionTitulada(menu, u"Mostrar índice de escenas"_s);
        QVERIFY(deshacer && buscar && compartir && quitar && papelera && indice);
        QCOMPARE(deshacer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

        // Without a controller every entry is enabled by the rule; the dispatcher's refusals
        // still show.
        QVERIFY(!quitar->isVisible());
        QVERIFY(papelera->isVisible());
        // A registered action can always act as far as the menu knows; its area says otherwise.
        QVERIFY(deshacer->isEnabled());
        QCOMPARE(buscar->isEnabled(), ControlEditor().acciones().motivo(u"buscar").isEmpty());
        QVERIFY(compartir->isEnabled());

        // A local script that is not the user's: inside the submenu too.
        ControlEditor control;
        SesionGuion local(u"archivo:/tmp/no-existe.guion"_s);
        control.sesion = &local;
        control.esDueno = false;
        elementosMenu->setControl(&control);
        QVERIFY(quitar->isVisible());
        QVERIFY(!quitar->isEnabled());
        QVERIFY(!papelera->isVisible());
        QVERIFY(!compartir->isEnabled());

        // The controller's toggles change titles at once.
        control.acciones().abrir(QStringLiteral("indiceEscenas"));
        QCOMPARE(indice->text(), u"Ocultar índice de escenas"_s);

        // A new signature makes the items read the controller again.
        control.esDueno = true;
        RefrescoMenus::shared().setFirma(QUuid::createUuid().toString());
        QVERIFY(!quitar->isVisible());
        QVERIFY(papelera->isVisible());

        // Menus that need an editor hide every item while they have none.
        elementosMenu->setPresentes(false);
        QVERIFY(!deshacer->isVisible());
        QVERIFY(!menu.actions().at(2)->isVisible());
        elementosMenu->setPresentes(true);
        QVERIFY(deshacer->isVisible());
    }

    // What the window's area says it cannot do (`ponerMotivo`) disables the entry with that
    // reason, in the item and on the window's action alike, and choosing it does nothing; the
    // application's commands stand in while no window is in front.
    void elMotivoDeUnComandoEsElDeSuArea_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("hoja");
        QTest::newRow("corvalis") << u"corvalis"_s << QString() << false;
        QTest::newRow("traducir") << u"traducir"_s << QString() << true;
        QTest::newRow("traducir, con un motivo del área")
            << u"traducir"_s
            << u"Este asistente de Nexvia todavía no está en esta versión de la aplicación."_s
            << true;
        QTest::newRow("desglosar") << u"desglosarIa"_s << QString() << true;
        QTest::newRow("buscar") << u"buscar"_s << QString() << false;
        QTest::newRow("modo noche") << u"modoNoche"_s << QString() << false;
    }
    void elMotivoDeUnComandoEsElDeSuArea()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, motivo);
        QFETCH(bool, hoja);
        const std::vector<ElementoMenuEditor> elementos {registrada(u"Entrada"_s, nombre)};
        QMenu menu;
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        auto *elementosMenu = new ElementosMenuEditor(menu, elementos, &generales);
        QAction *item = menu.actions().first();
        ControlEditor control;
        SesionGuion sesion(u"archivo:/tmp/no-existe.guion"_s);
        Areas::registrar(control, sesion);
        if (!motivo.isEmpty())
            control.acciones().ponerMotivo(nombre, motivo);
        elementosMenu->setControl(&control);
        QAction *deLaVentana = control.acciones().accion(nombre);
        QVERIFY(deLaVentana);
        QCOMPARE(item->isEnabled(), motivo.isEmpty());
        QCOMPARE(item->statusTip(), motivo);
        // Without a tooltip of its own an action's tooltip is its text.
        QCOMPARE(item->toolTip(), motivo.isEmpty() ? item->text() : motivo);
        QCOMPARE(deLaVentana->isEnabled(), motivo.isEmpty());
        QCOMPARE(deLaVentana->statusTip(), motivo);
        QCOMPARE(control.acciones().motivo(nombre), motivo);
        // A sheet's entry opens it, which checks its action; any other entry triggers its action.
        QSignalSpy elegida(deLaVentana, hoja ? &QAction::toggled : &QAction::triggered);
        item->trigger();
        const auto abierta = [](const QList<QVariant> &senal) {
            return senal.first().toBool();
        };
        const qsizetype veces
            = hoja ? std::count_if(elegida.cbegin(), elegida.cend(), abierta) : elegida.size();
        QCOMPARE(veces, motivo.isEmpty() ? 1 : 0);

        // Without a window, night mode is the application's command.
        if (nombre == u"modoNoche") {
            elementosMenu->setControl(nullptr);
            const bool antes = QSettings().value(u"modoNoche"_s).toBool();
            item->trigger();
            QCOMPARE(QSettings().value(u"modoNoche"_s).toBool(), !antes);
            QCOMPARE(elegida.size(), 1);
        }
    }

    // Switching the minutes bar renames its entry through the notice, without a signature.
    void laBarraDeMinutosRenombraSuEntrada()
    {
        QMenu menu;
        const std::vector<ElementoMenuEditor> elementos {
            registrada(u"Ocultar barra de minutos estimados"_s, u"barraMinutos"_s)};
        AccionesEditor generales;
        EjecutarMenu::registrarGenerales(generales, {});
        new ElementosMenuEditor(menu, elementos, &generales);
        QAction *barra = menu.actions().first();
        QCOMPARE(barra->text(), u"Ocultar barra de minutos estimados"_s);
        barra->trigger();
        QCOMPARE(QSettings().value(u"barraMinutos"_s).toBool(), false);
        QCOMPARE(barra->text(), u"Mostrar barra de minutos estimados"_s);
        QSettings().setValue(u"barraMinutos"_s, true);
        Q_EMIT EstiloGuion::avisoBarraMinutos().cambiado();
        QCOMPARE(barra->text(), u"Ocultar barra de minutos estimados"_s);
    }

    // An entry whose state disables it does nothing even when its action is triggered before
    // the menu caught up (a shortcut typed between a change and the next update).
    void unaEntradaDeshabilitadaNoHaceNada()
    {
        const std::vector<ElementoMenuEditor> elementos {
            registrada(u"Compartir…"_s, u"compartir"_s)};
        QMenu menu;
        auto *elementosMenu = new ElementosMenuEditor(menu, elementos, nullptr);
        ControlEditor control;
        elementosMenu->setControl(&control);
        QAction *compartir = menu.actions().first();
        QVERIFY(compartir->isEnabled());
        // The session arrives without any signal the menu hears.
        SesionGuion local(u"archivo:/tmp/no-existe.guion"_s);
        control.sesion = &local;
        compartir->trigger();
        QVERIFY(!control.acciones().abierta(u"compartir"));
        // Once up to date it shows disabled.
        menu.aboutToShow();
        QVERIFY(!compartir->isEnabled());
    }
};

REGISTRAR_PRUEBA(tst_ElementosMenuEditor)

#include "tst_ElementosMenuEditor.moc"
