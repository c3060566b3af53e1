#include "ElementosMenuEditor.h"

#include "editor/CampoDeTexto.h"
#include "editor/ControlEditor.h"
#include "menus/EjecutarMenu.h"
#include "menus/MenusEditor.h"
#include "menus/MotivosMenu.h"
#include "menus/TeclasAtajo.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/AccionesEditor.h"
#include "ventana/RefrescoMenus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace {

// A title marked for translation; it is translated where it is shown.
QString fuente(const char *texto)
{
    return QString::fromUtf8(texto);
}

// The entries a local script shows disabled: they need the service.
bool necesitaElServicio(const ElementoMenuEditor::Tipo &tipo)
{
    return tipo.caso() == ElementoMenuEditor::Tipo::Caso::registrada
        && QStringList {QStringLiteral("revisionesAnteriores"),
                        QStringLiteral("compartir"),
                        QStringLiteral("estructuras"),
                        QStringLiteral("archivo.compartidos"),
                        QStringLiteral("sprint"),
                        QStringLiteral("alternarRevision"),
                        QStringLiteral("corvalis"),
                        QStringLiteral("desglosarIa"),
                        QStringLiteral("revisarDesgloseIa"),
                        QStringLiteral("traducir"),
                        QStringLiteral("locaciones")}
               .contains(tipo.id());
}

// Only the file actions depend on the user's role; hidden entries leave no gap.
bool mostrado(const QString &nombre, const ElementosMenuEditor::Contexto &c)
{
    if (nombre == u"archivo.papelera")
        return !c.hayControl || c.esDueno;
    if (nombre == u"archivo.renombrar")
        return !(c.hayControl && c.haySesion && c.soloLectura);
    if (nombre == u"archivo.compartidos")
        return c.hayControl && !c.esDueno;
    return true;
}

// The six titles that follow the editor's state; the table's own title otherwise, and always
// without the controller (or session) the state would come from.
QString titulo(const ElementoMenuEditor &elemento, const ElementosMenuEditor::Contexto &c)
{
    const bool conSesion = c.hayControl && c.haySesion;
    const QString &nombre = elemento.tipo.id();
    if (nombre == u"indiceEscenas" && c.hayControl && c.indiceMostrado)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar índice de escenas"));
    if (nombre == u"barraFormato" && c.hayControl && c.mostrarBarraFormato)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Ocultar la barra de formato"));
    if (nombre == u"marcador" && c.hayControl && c.hayMarcadorEnCursor)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Eliminar marcador de escena"));
    if (nombre == u"notasVisibles" && conSesion && !c.notasVisibles)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Mostrar notas"));
    if (nombre == u"barraMinutos" && !c.barraMinutos)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Mostrar barra de minutos estimados"));
    if (nombre == u"alternarRevision" && conSesion && c.revisionActiva)
        return fuente(QT_TRANSLATE_NOOP("MenusEditor", "Salir del modo revisión"));
    return elemento.titulo;
}

// Why a clipboard entry cannot act on what has the keyboard now; empty when it can, or when the
// entry is none of them. They act only where their keys do: in the script's pages and in a text
// field.
QString motivoDelPortapapeles(const QString &nombre, const ElementosMenuEditor::Contexto &c)
{
    const bool cambia = nombre == u"cortar" || nombre == u"pegar";
    const bool leeSeleccion = nombre == u"cortar" || nombre == u"copiar";
    if (!cambia && !leeSeleccion && nombre != u"seleccionarTodo")
        return QString();
    if (!c.hayControl || !(c.guionEnFoco || c.campoEnFoco))
        return MotivosMenu::sinTextoEnFoco();
    if (cambia && c.guionEnFoco && !c.guionEditable)
        return MotivosMenu::guionDeSoloLectura();
    if (cambia && c.campoEnFoco && !c.campoEditable)
        return MotivosMenu::campoDeSoloLectura();
    if (leeSeleccion && !c.haySeleccion)
        return c.guionEnFoco ? MotivosMenu::sinSeleccion() : MotivosMenu::sinSeleccionEnElCampo();
    if (nombre == u"pegar" && !c.hayTextoParaPegar)
        return MotivosMenu::portapapelesVacio();
    return QString();
}

// A clipboard entry chosen with the keyboard in a text field: the field's own operation, as its
// key would run it. False for any other entry.
bool actuarEnElCampo(const QString &nombre, QWidget *campo)
{
    if (nombre == u"cortar")
        CampoDeTexto::cortar(campo);
    else if (nombre == u"copiar")
        CampoDeTexto::copiar(campo);
    else if (nombre == u"pegar")
        CampoDeTexto::pegar(campo);
    else if (nombre == u"seleccionarTodo")
        CampoDeTexto::seleccionarTodo(campo);
    else
        return false;
    return true;
}

// Every menu shortcut needs Command or Control; one without is no shortcut at all.
std::optional<Atajo> atajo(const ElementoMenuEditor &elemento)
{
    if (!elemento.atajo)
        return std::nullopt;
    std::optional<Atajo> leido = Atajo::desdeTexto(*elemento.atajo);
    if (!leido || !(leido->comando || leido->control))
        return std::nullopt;
    return leido;
}

} // namespace

ElementosMenuEditor::Contexto ElementosMenuEditor::Contexto::de(const ControlEditor *control,
                                                                QWidget *teclado)
{
    Contexto contexto;
    contexto.barraMinutos = EstiloGuion::barraMinutos();
    if (!control)
        return contexto;
    contexto.hayControl = true;
    contexto.esDueno = control->esDueno;
    contexto.mostrarBarraFormato = control->mostrarBarraFormato();
    contexto.hayMarcadorEnCursor = control->hayMarcadorEnCursor();
    contexto.indiceMostrado = control->acciones().abierta(u"indiceEscenas");
    // The pages first: the script view is no text field, but a field inside it would be its own.
    const VistaGuion *vista = control->vista;
    QWidget *campo = CampoDeTexto::enFoco(teclado);
    if (vista && teclado && (teclado == vista || vista->isAncestorOf(teclado))) {
        contexto.guionEnFoco = true;
        contexto.haySeleccion = vista->cursor().hasSelection();
        contexto.guionEditable = vista->editable();
    } else if (campo) {
        contexto.campoEnFoco = true;
        contexto.haySeleccion = CampoDeTexto::haySeleccion(campo);
        contexto.campoEditable = CampoDeTexto::editable(campo);
    }
    // The clipboard is read only where a paste could go.
    if (contexto.guionEnFoco || contexto.campoEnFoco) {
        const QMimeData *datos = QApplication::clipboard()->mimeData();
        contexto.hayTextoParaPegar = datos && !datos->text().isEmpty();
    }
    const SesionGuion *sesion = control->sesion;
    if (!sesion)
        return contexto;
    contexto.haySesion = true;
    contexto.soloLectura = sesion->soloLectura();
    contexto.esLocal = sesion->esLocal();
    contexto.notasVisibles = sesion->configuracion().notasVisibles;
    contexto.revisionActiva = sesion->colorRevision().has_value() && !sesion->revisionPausada();
    return contexto;
}

ElementosMenuEditor::Item ElementosMenuEditor::item(const ElementoMenuEditor &elemento,
                                                    const Contexto &contexto)
{
    Item resultado;
    resultado.titulo = elemento.titulo;
    switch (elemento.tipo.caso()) {
    case ElementoMenuEditor::Tipo::Caso::separador:
        resultado.titulo.clear();
        return resultado;
    case ElementoMenuEditor::Tipo::Caso::submenu:
        return resultado;
    case ElementoMenuEditor::Tipo::Caso::web:
        resultado.atajo = atajo(elemento);
        resultado.habilitado = false;
        resultado.motivo = MotivosMenu::soloWeb();
        return resultado;
    case ElementoMenuEditor::Tipo::Caso::registrada:
        resultado.mostrado = mostrado(elemento.tipo.id(), contexto);
        resultado.titulo = titulo(elemento, contexto);
        resultado.atajo = atajo(elemento);
        break;
    }
    if (const QString motivo = motivoDelPortapapeles(elemento.tipo.id(), contexto);
        !motivo.isEmpty()) {
        resultado.habilitado = false;
        resultado.motivo = motivo;
        return resultado;
    }
    resultado.habilitado = !(contexto.hayControl && contexto.haySesion && contexto.esLocal
                             && necesitaElServicio(elemento.tipo));
    if (!resultado.habilitado) {
        resultado.motivo = elemento.tipo.id() == u"archivo.compartidos"
            ? MotivosMenu::noEstaEnCompartidos()
            : MotivosMenu::sinServicio(elemento.tipo.id());
    }
    return resultado;
}

ElementosMenuEditor::ElementosMenuEditor(QMenu &menu,
                                         const std::vector<ElementoMenuEditor> &elementos,
                                         AccionesEditor *generales, QAction *antes)
    : QObject(&menu)
    , m_generales(generales)
{
    MotivosMenu::mostrarMotivos(menu);
    agregar(menu, elementos, antes, true);
    connect(&RefrescoMenus::shared(), &RefrescoMenus::firmaCambiada, this,
            &ElementosMenuEditor::actualizar);
    connect(&EstiloGuion::avisoBarraMinutos(), &AvisoBarraMinutos::cambiado, this,
            &ElementosMenuEditor::actualizar);
    connect(&menu, &QMenu::aboutToShow, this, &ElementosMenuEditor::actualizar);
    // The clipboard entries follow the keyboard: they act on the pages or on a text field, and
    // are disabled anywhere else. The update is queued: a widget being destroyed gives its focus
    // up, and the pages it may belong to are read once it is gone.
    m_teclado = QApplication::focusWidget();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (!qobject_cast<QMenuBar *>(ahora) && !qobject_cast<QMenu *>(ahora))
            m_teclado = ahora;
    });
    connect(qApp, &QApplication::focusChanged, this, &ElementosMenuEditor::actualizar,
            Qt::QueuedConnection);
    actualizar();
}

ElementosMenuEditor::~ElementosMenuEditor() = default;

void ElementosMenuEditor::agregar(QMenu &menu, const std::vector<ElementoMenuEditor> &elementos,
                                  QAction *antes, bool primerNivel)
{
    for (const ElementoMenuEditor &elemento : elementos) {
        QAction *accion = nullptr;
        switch (elemento.tipo.caso()) {
        case ElementoMenuEditor::Tipo::Caso::separador:
            accion = menu.insertSeparator(antes);
            break;
        case ElementoMenuEditor::Tipo::Caso::submenu: {
            auto *submenu = new QMenu(&menu);
            MotivosMenu::mostrarMotivos(*submenu);
            accion = menu.insertMenu(antes, submenu);
            agregar(*submenu, elemento.tipo.elementos(), nullptr, false);
            connect(submenu, &QMenu::aboutToShow, this, &ElementosMenuEditor::actualizar);
            break;
        }
        case ElementoMenuEditor::Tipo::Caso::web:
        case ElementoMenuEditor::Tipo::Caso::registrada:
            accion = new QAction(&menu);
            // Which of the window's actions the item stands for, for whoever walks the menus.
            if (elemento.tipo.caso() == ElementoMenuEditor::Tipo::Caso::registrada)
                accion->setProperty("accion", elemento.tipo.id());
            menu.insertAction(antes, accion);
            TeclasAtajo::aplicar(*accion, atajo(elemento));
            connect(accion, &QAction::triggered, this, [this, &elemento] { elegir(elemento); });
            break;
        }
        m_entradas.append({&elemento, accion, primerNivel});
        if (primerNivel)
            m_acciones.append(accion);
    }
}

QList<QAction *> ElementosMenuEditor::elegibles() const
{
    QList<QAction *> lista;
    for (const Entrada &entrada : m_entradas) {
        const ElementoMenuEditor::Tipo::Caso caso = entrada.elemento->tipo.caso();
        if (caso != ElementoMenuEditor::Tipo::Caso::separador
            && caso != ElementoMenuEditor::Tipo::Caso::submenu)
            lista.append(entrada.accion);
    }
    return lista;
}

ControlEditor *ElementosMenuEditor::control() const
{
    return m_control;
}

void ElementosMenuEditor::setControl(ControlEditor *control)
{
    for (const QMetaObject::Connection &conexion : std::as_const(m_conexionesControl))
        disconnect(conexion);
    m_conexionesControl.clear();
    m_control = control;
    if (control) {
        m_conexionesControl = {
            connect(&control->acciones().panel(QStringLiteral("indiceEscenas")), &QAction::toggled,
                    this, &ElementosMenuEditor::actualizar),
            connect(control, &ControlEditor::mostrarBarraFormatoCambiado, this,
                    &ElementosMenuEditor::actualizar),
            connect(control, &QObject::destroyed, this, &ElementosMenuEditor::actualizar,
                    Qt::QueuedConnection),
        };
    }
    actualizar();
}

void ElementosMenuEditor::setPresentes(bool presentes)
{
    m_presentes = presentes;
    actualizar();
}

void ElementosMenuEditor::seguirSesion(SesionGuion *sesion)
{
    if (sesion == m_sesion)
        return;
    for (const QMetaObject::Connection &conexion : std::as_const(m_conexionesSesion))
        disconnect(conexion);
    m_conexionesSesion.clear();
    m_sesion = sesion;
    if (!sesion)
        return;
    // Queued: the editor bridge updates the controller (its owner flag) from the same signals.
    for (auto senal : {&SesionGuion::rolCambiado, &SesionGuion::soloLecturaCambiado,
                       &SesionGuion::colorRevisionCambiado, &SesionGuion::revisionPausadaCambiada,
                       &SesionGuion::configuracionCambiada, &SesionGuion::estadoCambiado})
        m_conexionesSesion.append(
            connect(sesion, senal, this, &ElementosMenuEditor::actualizar, Qt::QueuedConnection));
}

void ElementosMenuEditor::actualizar()
{
    seguirSesion(m_control ? m_control->sesion.data() : nullptr);
    const Contexto contexto = Contexto::de(m_control, m_teclado);
    for (const Entrada &entrada : std::as_const(m_entradas)) {
        const ElementoMenuEditor &elemento = *entrada.elemento;
        if (elemento.tipo.caso() == ElementoMenuEditor::Tipo::Caso::separador) {
            entrada.accion->setVisible(m_presentes || !entrada.primerNivel);
            continue;
        }
        const Item calculado = item(elemento, contexto);
        const QString texto = MenusEditor::traducir(calculado.titulo);
        entrada.accion->setText(texto);
        entrada.accion->setVisible(calculado.mostrado && (m_presentes || !entrada.primerNivel));
        // What this build lacks comes first: uploading the script would not bring it.
        const QString falta = faltante(elemento.tipo);
        const QString motivo = falta.isEmpty() ? calculado.motivo : falta;
        MotivosMenu::explicar(*entrada.accion, motivo);
        entrada.accion->setEnabled(calculado.habilitado && falta.isEmpty());
        // The window's own action holds the same state, for whatever else reaches it.
        if (QAction *registrada = this->registrada(elemento.tipo)) {
            registrada->setText(texto);
            if (registrada->shortcuts().isEmpty())
                registrada->setShortcuts(entrada.accion->shortcuts());
            AccionesEditor::explicar(*registrada, motivo);
        }
    }
}

QString ElementosMenuEditor::faltante(const ElementoMenuEditor::Tipo &tipo) const
{
    if (tipo.caso() != ElementoMenuEditor::Tipo::Caso::registrada)
        return QString();
    if (m_control && m_control->acciones().accion(tipo.id()))
        return m_control->acciones().motivo(tipo.id());
    return m_generales ? m_generales->motivo(tipo.id()) : QString();
}

QAction *ElementosMenuEditor::registrada(const ElementoMenuEditor::Tipo &tipo) const
{
    if (tipo.caso() != ElementoMenuEditor::Tipo::Caso::registrada)
        return nullptr;
    return EjecutarMenu::accion(tipo.id(), m_control, m_generales);
}

void ElementosMenuEditor::elegir(const ElementoMenuEditor &elemento)
{
    // The state may have moved since the last update: the rule of this moment decides.
    const Contexto contexto = Contexto::de(m_control, m_teclado);
    const Item calculado = item(elemento, contexto);
    if (!calculado.mostrado || !calculado.habilitado || !faltante(elemento.tipo).isEmpty())
        return;
    // The registered clipboard commands are the pages'; a field has operations of its own.
    if (contexto.campoEnFoco
        && actuarEnElCampo(elemento.tipo.id(), CampoDeTexto::enFoco(m_teclado)))
        return;
    EjecutarMenu::ejecutar(elemento.tipo, m_control, m_generales);
}
